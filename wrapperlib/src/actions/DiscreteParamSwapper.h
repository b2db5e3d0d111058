#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{

class IParamManager;

/// The action of a "discrete_param_swapper" element: one host parameter that the engine uses
/// (the target) stands for several internal parameters (the proxies), one per item of a
/// discrete selector. The selected proxy and the target follow each other; selecting another
/// item hands the target's current value to that item's proxy. Message thread only.
class DiscreteParamSwapper : public IParamAction
{
public:
    /// Reads "selector_param", "target_param" and the "title" of each "proxy_param" child.
    /// Errors throw CException with a "[DISCRETE PARAM SWAPPER] " text (an unknown name, a proxy
    /// count that differs from the selector's item count), and "ParamForcer (<element>) : ..."
    /// for a proxy that is a host parameter.
    static std::unique_ptr<DiscreteParamSwapper> Create(const XmlNode* node, const std::string& elementName,
                                                        const ParamNameResolver& resolve, IParamManager& controller,
                                                        const SShared& constants);

    /// Takes an origin of its own and attaches to the selector, the target and every proxy.
    /// A proxy that is a host parameter throws CException naming `nameForMessages`.
    DiscreteParamSwapper(ParamId selector, ParamId target, std::vector<ParamId> proxies, IParamManager& controller,
                         const std::string& nameForMessages);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    int32_t GetCurrentIndex() const noexcept { return mCurrentIndex; }
    int32_t GetOriginId() const noexcept { return mOriginId; }

private:
    int32_t mCurrentIndex = 0;
    int32_t mProxyCount;
    ParamId mSelector;
    ParamId mTarget;
    std::vector<ParamId> mProxies;
    IParamManager& mController;
    int32_t mOriginId;
};

} // namespace Corvane
