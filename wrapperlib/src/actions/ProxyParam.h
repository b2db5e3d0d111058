#pragma once

#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/actions/ActionReading.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{

class IParamManager;

/// The action of a "proxy_param" element: keeps its parameters equal. A change of one of them
/// is copied, under the action's own origin, to every other one that holds a different value;
/// equal values are skipped, so one pass ends the propagation. Message thread.
class ProxyParam : public IParamAction
{
public:
    /// Reads the "multiple_params" children. At most one of them may be host-visible. Errors
    /// throw CException: "ParamForcer: unknown param " (without the name), and for a second host parameter
    /// "ParamForcer: Only one param should be vst(usualy the param used by engine) , others
    /// should be internal ".
    static std::unique_ptr<ProxyParam> Create(const XmlNode* node, const std::string& actionName,
                                              const ParamNameResolver& resolve, IParamManager& controller,
                                              const SShared& shared);

    /// Takes its own origin and attaches to every id.
    ProxyParam(std::vector<ParamId> ids, IParamManager& controller);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    const std::vector<ParamId>& GetIds() const noexcept { return mIds; }
    int32_t GetOriginId() const noexcept { return mOriginId; }

private:
    IParamManager& mController;
    std::vector<ParamId> mIds;
    int32_t mOriginId;
};

} // namespace Corvane
