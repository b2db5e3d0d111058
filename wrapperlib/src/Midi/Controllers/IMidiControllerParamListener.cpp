#include "wrapperlib/src/Midi/Controllers/IMidiControllerParamListener.h"

#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "basictools/math/mapping/ValueFormatting.h"
#include "wrapperlib/src/Params/ItemValues.h"

namespace Corvane
{

std::string IMidiControllerParamListener::GetValueText(ParamId id, const ParamValue& value, bool withUnit) const
{
    const ParamDescriptor& descriptor = mController.GetParamDescriptor(id);
    const float normalized = value.GetFloat();
    const std::string suffix = withUnit && !descriptor.mUnit.empty() ? " " + descriptor.mUnit : std::string();

    const std::vector<std::string>& items = descriptor.GetItemList().texts;
    if (!items.empty())
        return items[ItemIndexFromValue(normalized, items.size())] + suffix;
    return FormatFloatValue(descriptor.mMapping.NormalizedToValue(normalized), descriptor.mMapping.GetPrecision()) +
           suffix;
}

} // namespace Corvane
