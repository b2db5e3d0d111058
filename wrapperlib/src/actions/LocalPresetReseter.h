#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvane
{

class IParamManager;

/// The action of a "local_preset_reseter" element: after each preset change it loads a small
/// XML file of values (a local preset) into a fixed list of float parameters, unless an enabling
/// parameter is below 0.5. Parameter changes themselves are ignored.
class LocalPresetReseter : public IParamListener, public IPresetManager::IListener
{
public:
    /// Reads the "param" children ("name" each), "path-shared", "path" and "reset-enable-param".
    /// The path is resolved in the shared folder under the slot instrument's display name with
    /// version ("path-shared" true) or in the "resources" folder beside the resources folder.
    /// Errors throw CException with a "[LocalPresetReseter] " text or the required-attribute error.
    static std::unique_ptr<LocalPresetReseter> Create(const XmlNode* node, const std::string& actionName,
                                                      const ParamNameResolver& resolve, IParamManager& controller,
                                                      const SShared& shared);

    /// Joins the preset manager's listeners when there is one.
    LocalPresetReseter(IParamManager& controller, std::vector<ParamId> params, std::string path, ParamId enableParam);
    ~LocalPresetReseter() override;

    /// Writes the file's "param" values (in "rootnode", in order) into the declared parameters.
    /// A missing or unreadable file, or a value count that differs from the parameters, is
    /// logged and writes nothing; a "param" without "value" writes nothing, silently.
    void LoadLocalPreset();

    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override {}
    void OnPresetListChanged() override {}
    /// Loads when enabled and no state is restored, or when the host restores the state before
    /// the controller finished initialising.
    void OnCurrentPresetChanged() override;

    const std::string& GetPath() const noexcept { return mPath; }

private:
    IParamManager& mController;
    std::vector<ParamId> mParams;
    std::string mPath; ///< UTF-8, '/' separators
    ParamId mEnableParam;
};

} // namespace Corvane
