#include "wrapperlib/src/actions/ProxyParam.h"

#include "basictools/common/CException.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/actions/ParamForcer.h"

#include <algorithm>

namespace Corvane
{

namespace
{
constexpr const char* kProxyParamSource = "actions/ProxyParam";
constexpr int kProxyParamLineUnknownParam = 85;
} // namespace

std::unique_ptr<ProxyParam> ProxyParam::Create(const XmlNode* node, const std::string& /*actionName*/,
                                               const ParamNameResolver& resolve, IParamManager& controller,
                                               const SShared& shared)
{
    std::vector<ParamId> ids =
        ReadMultipleParams(node, resolve, shared, kProxyParamSource, kProxyParamLineUnknownParam);
    const auto hostParams = std::count_if(ids.begin(), ids.end(), [](ParamId id) { return !IsInternalParamId(id); });
    if (hostParams > 1)
        throw CException(
            "ParamForcer: Only one param should be vst(usualy the param used by engine) , others should "
            "be internal ",
            kProxyParamSource, __LINE__);
    return std::make_unique<ProxyParam>(std::move(ids), controller);
}

ProxyParam::ProxyParam(std::vector<ParamId> ids, IParamManager& controller)
    : mController(controller), mIds(std::move(ids)), mOriginId(controller.TakeActionOriginId())
{
    for (const ParamId id : mIds)
        mController.AttachParamAction(id, this);
}

void ProxyParam::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    if (origin == mOriginId)
        return;
    const float incoming = FloatOrZero(value);
    for (const ParamId other : mIds)
    {
        if (other == id || mController.GetParamValue(other) == incoming)
            continue;
        mController.SetParam(mOriginId, other, value);
    }
}

} // namespace Corvane
