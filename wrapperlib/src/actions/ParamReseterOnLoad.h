#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <memory>
#include <string>

namespace Corvane
{

class IParamManager;

/// The action of a "param_reseter_onload" element: puts one parameter back to its
/// descriptor's reset value each time a preset finishes loading (never during a state restore).
class ParamReseterOnLoad : public IParamAction, public IPresetManager::IListener
{
public:
    /// A missing "param" throws CException; an unknown name gives the invalid id, whose writes
    /// the controller ignores.
    static std::unique_ptr<ParamReseterOnLoad> Create(const XmlNode* node, const std::string& actionName,
                                                      const ParamNameResolver& resolve, IParamManager* controller,
                                                      const SShared& shared);

    /// Registers with the controller's preset manager, when it has one.
    ParamReseterOnLoad(ParamId id, IParamManager* controller);
    /// Leaves the controller's preset manager, when it has one.
    ~ParamReseterOnLoad() override;

    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override {}

    void OnPresetListChanged() override {}
    void OnCurrentPresetChanged() override;

    ParamId GetParam() const noexcept { return mId; }

private:
    ParamId mId;
    IParamManager* mController;
};

} // namespace Corvane
