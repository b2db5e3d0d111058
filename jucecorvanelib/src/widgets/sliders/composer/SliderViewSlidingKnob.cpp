// The composed sliders of the sliding-thumb knob.

#include "jucecorvanelib/src/widgets/sliders/composer/SliderTypeTable.h"
#include "jucecorvanelib/src/widgets/sliders/views/SlidingKnob.h"

namespace Corvane::JuceCorvaneLib
{

std::span<const SliderTypeEntry> SliderTypesOfSlidingKnob()
{
    return SliderTypeTable<SlidingKnob>::kRows;
}

} // namespace Corvane::JuceCorvaneLib
