// The composed sliders of the code-drawn bar.

#include "jucecorvanelib/src/widgets/sliders/composer/SliderTypeTable.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftBar.h"

namespace Corvane::JuceCorvaneLib
{

std::span<const SliderTypeEntry> SliderTypesOfSoftBar()
{
    return SliderTypeTable<SoftBar>::kRows;
}

} // namespace Corvane::JuceCorvaneLib
