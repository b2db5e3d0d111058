// The composed sliders of the picture-centred knob.

#include "jucecorvanelib/src/widgets/sliders/composer/SliderTypeTable.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftImageKnob.h"

namespace Corvane::JuceCorvaneLib
{

std::span<const SliderTypeEntry> SliderTypesOfSoftImageKnob()
{
    return SliderTypeTable<SoftImageKnob>::kRows;
}

} // namespace Corvane::JuceCorvaneLib
