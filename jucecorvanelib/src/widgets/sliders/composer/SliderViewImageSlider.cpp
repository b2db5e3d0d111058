// The composed sliders of the film-strip slider.

#include "jucecorvanelib/src/widgets/sliders/composer/SliderTypeTable.h"
#include "jucecorvanelib/src/widgets/sliders/views/ImageSlider.h"

namespace Corvane::JuceCorvaneLib
{

std::span<const SliderTypeEntry> SliderTypesOfImageSlider()
{
    return SliderTypeTable<ImageSlider>::kRows;
}

} // namespace Corvane::JuceCorvaneLib
