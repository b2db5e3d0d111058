#pragma once

// The "mini_preset_manager" action: a chosen set of parameter values saved to a small XML file
// under keys of the GUI description's choosing, and loaded back. A key may be declared inside
// conditions on the current items of discrete parameters, so a file holds only what matters in
// the current mode. A load is one undo step when the description asks for it; failures show in
// the GUI's message popup. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class IMessagePopup;
}

class MiniPresetManager : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Slots
{
public:
    /// The log channel of the mini presets.
    static constexpr const char* kChannel = "MiniPresetManager";

    struct SaveCondition
    {
        std::int32_t mParamId = -1;
        std::vector<std::string> mValues; ///< item names for which the condition holds
    };
    struct MiniPresetParam
    {
        std::string mKey;
        std::int32_t mParamId = -1;
        std::vector<SaveCondition> mConditions; ///< outermost first
    };
    struct Settings
    {
        std::int32_t mLoadParam = -1;
        std::int32_t mLoadingParam = -1;
        bool mDontReload = false;
        bool mUndoTransaction = false;
        bool mReversedUndo = true;
        std::string mSamplesFolder;
    };

    MiniPresetManager(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                      std::vector<MiniPresetParam> params, Settings settings, DeclarativeUI::SmartComponent* root);

    static MiniPresetManager* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;

    /// The load of a full path (the slots' and the load parameter's road).
    void LoadPresetFrom(const std::string& path);
    /// Reads a file into the parameters: 0, 2 (unreadable) or the last "param"'s result.
    int LoadFile(const std::string& path);
    int ReadAndNotifyValue(const std::string& key, const std::string& value);
    /// Writes the file: 0, 4 or 5 (reported).
    int SaveInternal(const std::string& path);
    bool AreSaveConditionsMet(const MiniPresetParam& param);
    std::string GetValueText(const MiniPresetParam& param);
    /// Shows the message of a result code in the popup (kind error); nothing for other codes.
    void ReportResult(int code, const std::string& path);

    const std::string& GetCurrentPath() const noexcept { return mCurrentPath; }
    const std::vector<MiniPresetParam>& GetParams() const noexcept { return mParams; }

protected:
    /// Starts a saved document: its declaration and root element, null when that fails.
    virtual XmlNode* StartDocument(XmlDom& document);

private:
    void LoadStep(const std::string& path);
    void SetLoadingIndicator(float value);
    std::vector<std::pair<std::string, std::string>> Snapshot();

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::vector<MiniPresetParam> mParams;
    Settings mSettings;
    std::string mResourcesFolder;
    std::string mCurrentPath;
    DeclarativeUI::SmartComponent* mRoot;
    DeclarativeUI::IMessagePopup* mPopup = nullptr;
    bool mPopupLooked = false;
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace Corvane::JuceCorvaneLib
