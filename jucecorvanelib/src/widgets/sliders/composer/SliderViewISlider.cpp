// The composed sliders of the bare view.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderTypeTable.h"

namespace Corvane::JuceCorvaneLib
{

std::span<const SliderTypeEntry> SliderTypesOfISlider()
{
    return SliderTypeTable<ISlider>::kRows;
}

} // namespace Corvane::JuceCorvaneLib
