// The composed sliders of the value field.

#include "jucecorvanelib/src/widgets/sliders/composer/SliderTypeTable.h"
#include "jucecorvanelib/src/widgets/sliders/views/TextSlider.h"

namespace Corvane::JuceCorvaneLib
{

std::span<const SliderTypeEntry> SliderTypesOfTextSlider()
{
    return SliderTypeTable<TextSlider>::kRows;
}

} // namespace Corvane::JuceCorvaneLib
