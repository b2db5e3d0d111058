// The composed sliders of the digit-display slider.

#include "jucecorvanelib/src/widgets/sliders/composer/SliderTypeTable.h"
#include "jucecorvanelib/src/widgets/sliders/views/ImageTextSlider.h"

namespace Corvane::JuceCorvaneLib
{

std::span<const SliderTypeEntry> SliderTypesOfImageTextSlider()
{
    return SliderTypeTable<ImageTextSlider>::kRows;
}

} // namespace Corvane::JuceCorvaneLib
