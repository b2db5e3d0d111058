// The composed sliders of the code-drawn knob.

#include "jucecorvanelib/src/widgets/sliders/composer/SliderTypeTable.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"

namespace Corvane::JuceCorvaneLib
{

std::span<const SliderTypeEntry> SliderTypesOfSoftKnob()
{
    return SliderTypeTable<SoftKnob>::kRows;
}

} // namespace Corvane::JuceCorvaneLib
