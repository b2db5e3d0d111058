// The composed sliders of the curve-slope control.

#include "jucecorvanelib/src/widgets/sliders/composer/SliderTypeTable.h"
#include "jucecorvanelib/src/widgets/sliders/views/CurveSlopeSlider.h"

namespace Corvane::JuceCorvaneLib
{

std::span<const SliderTypeEntry> SliderTypesOfCurveSlopeSlider()
{
    return SliderTypeTable<CurveSlopeSlider>::kRows;
}

} // namespace Corvane::JuceCorvaneLib
