#include "wrapperlib/src/actions/DiscreteParamSwapper.h"

#include "basictools/common/CException.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Corvane
{

namespace
{
// The errors carry these fixed locations: action files are checked against them.
constexpr const char* kSwapperCreateSource = "Corvane::WrapperLib::DiscreteParamSwapper::Create";
constexpr int kSwapperLineUnknownSelector = 64;
constexpr int kSwapperLineUnknownTarget = 70;
constexpr int kSwapperLineUnknownProxy = 79;
constexpr int kSwapperLineProxyCount = 90;
constexpr const char* kSwapperSource = "wrapperlib/src/actions/DiscreteParamSwapper";
constexpr int kSwapperLineHostProxy = 31;
} // namespace

std::unique_ptr<DiscreteParamSwapper> DiscreteParamSwapper::Create(const XmlNode* node, const std::string& elementName,
                                                                   const ParamNameResolver& resolve,
                                                                   IParamManager& controller, const SShared& constants)
{
    const std::string selectorName = constants.GetRequiredAttribute("selector_param", node, nullptr, {});
    const ParamId selector = resolve(selectorName);
    if (selector == kInvalidParamId)
        throw CException("[DISCRETE PARAM SWAPPER] Selector: Unknown Param ID: " + selectorName, kSwapperCreateSource,
                         kSwapperLineUnknownSelector);

    const std::string targetName = constants.GetRequiredAttribute("target_param", node, nullptr, {});
    const ParamId target = resolve(targetName);
    if (target == kInvalidParamId)
        throw CException("[DISCRETE PARAM SWAPPER] Target: Unknown Param ID: " + targetName, kSwapperCreateSource,
                         kSwapperLineUnknownTarget);

    std::vector<ParamId> proxies;
    ForEachExpandedChild(node, constants, "proxy_param", [&](const XmlNode* child) {
        const ParamId proxy = resolve(constants.GetRequiredAttribute("title", child, nullptr, {}));
        if (proxy == kInvalidParamId)
            throw CException("[DISCRETE PARAM SWAPPER]  One of the Proxy Params ID undefined", kSwapperCreateSource,
                             kSwapperLineUnknownProxy);
        proxies.push_back(proxy);
    });

    const size_t itemCount = controller.GetParamDescriptor(selector).GetItemList().texts.size();
    if (itemCount != proxies.size())
        throw CException("[DISCRETE PARAM SWAPPER] You should specify as much proxy_param (" +
                             std::to_string(proxies.size()) + ") as items number in selector_param (" +
                             std::to_string(itemCount) + ")",
                         kSwapperCreateSource, kSwapperLineProxyCount);

    const std::string nameForMessages = constants.ExpandConstants(elementName);
    return std::make_unique<DiscreteParamSwapper>(selector, target, std::move(proxies), controller, nameForMessages);
}

DiscreteParamSwapper::DiscreteParamSwapper(ParamId selector, ParamId target, std::vector<ParamId> proxies,
                                           IParamManager& controller, const std::string& nameForMessages)
    : mProxyCount(static_cast<int32_t>(proxies.size())),
      mSelector(selector),
      mTarget(target),
      mProxies(std::move(proxies)),
      mController(controller),
      mOriginId(controller.TakeActionOriginId())
{
    mController.AttachParamAction(mSelector, this);
    mController.AttachParamAction(mTarget, this);
    for (ParamId proxy : mProxies)
    {
        // A proxy the host could automate would fight the target for the engine's value.
        if (!IsInternalParamId(proxy))
            throw CException("ParamForcer (" + nameForMessages +
                                 ") : Only one param should be vst (usualy the param used by engine), others should be "
                                 "internal",
                             kSwapperSource, kSwapperLineHostProxy);
        mController.AttachParamAction(proxy, this);
    }
}

void DiscreteParamSwapper::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    if (origin == mOriginId)
        return; // our own write coming back
    if (id == mSelector)
    {
        mCurrentIndex = static_cast<int32_t>(ItemIndexFromValue(value.GetFloat(), mProxies.size()));
        if (mProxies.empty())
            return;
        mController.SetParam(mOriginId, mProxies[static_cast<size_t>(mCurrentIndex)],
                             ParamValue(mController.GetParamValue(mTarget)));
    }
    else if (id == mTarget)
    {
        if (!mProxies.empty())
            mController.SetParam(mOriginId, mProxies[static_cast<size_t>(mCurrentIndex)], value);
    }
    else if (!mProxies.empty() && id == mProxies[static_cast<size_t>(mCurrentIndex)])
    {
        mController.SetParam(mOriginId, mTarget, value);
    }
}

} // namespace Corvane
