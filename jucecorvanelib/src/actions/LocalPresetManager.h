#pragma once

// The "localpresetmanager" action: a section of the editor keeps presets of its own. It groups
// parameters into targets (the parameters of one envelope, say), saves a target's values into a
// preset file of its folders, loads a file back into a target as one undo step, lists the
// factory and user presets and removes user presets. Preset browser widgets are its GUI
// handlers: they call its operations and hear when a target's preset name changes. Message
// thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/actions/LocalPresetFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;
class IUndoSystem;

class LocalPresetManager : public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::Slots,
                           public DeclarativeUI::Signals
{
public:
    /// A widget that shows the manager's presets.
    class GuiHandler
    {
    public:
        GuiHandler() = default;
        GuiHandler(const GuiHandler&) = delete;
        GuiHandler& operator=(const GuiHandler&) = delete;
        /// Leaves every manager that bound it, so either may go first.
        virtual ~GuiHandler();
        /// The preset name of `target` changed (a load, a save or a restored parameter).
        virtual void OnPresetNameChanged(int target, const std::string& name) { (void)target, (void)name; }
        /// The manager that bound this handler last; null until then.
        LocalPresetManager* GetLocalPresetManager() const noexcept { return mLocalPresetManager; }

    private:
        friend class LocalPresetManager;
        LocalPresetManager* mLocalPresetManager = nullptr;
        std::vector<LocalPresetManager*> mManagers; ///< every manager that holds it
    };

    /// One entry of a target: a view (all its parameters) or one parameter.
    struct TargetEntry
    {
        DeclarativeUI::IViewControlled* mView = nullptr;
        std::int32_t mParamId = -1;
    };
    struct Target
    {
        std::vector<TargetEntry> mEntries;
        std::int32_t mPresetNameParam = -1; ///< data parameter holding the preset name; -1: none
    };
    struct Settings
    {
        std::string mExtension;
        LocalPresetFolders mFolders;
        std::string mHistoryDescription;
        bool mShowSubfolders = false;
        bool mSaveOnlyShownTargets = false;
        bool mSaveAllTargets = false;
        bool mReverseUndo = false;
        bool mVerboseSave = false;
        int mPrioritaryParam = -1;
        std::string mSampleFolder; ///< prefix of stored file paths; empty without a samples manager
    };

    LocalPresetManager(const std::string& title, IPresetManager* presetManager,
                       DeclarativeUI::IParameterControllerGenerator* generator, std::vector<Target> targets,
                       Settings settings, const std::vector<GuiHandler*>& handlers);
    ~LocalPresetManager() override;

    static LocalPresetManager* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared,
                                      IPresetManager* presetManager);

    bool LoadPreset(int index, int target);
    bool SavePreset(const std::string& name, int target, bool refuseExisting);
    bool RemovePreset(int index);
    int GetErrorCode() const noexcept { return mErrorCode; }
    std::string GetErrorText() const { return GetLocalPresetErrorText(mErrorCode); }
    /// The list entry of a combined index (without its subfolder when subfolders are shown).
    std::string GetPresetNameFromIdx(int index);
    /// The file of a combined index; empty (code 2 or 4) when there is none.
    std::string GetPresetPathFromIdx(int index);
    void RefreshPresetLists();
    void SetTargetPresetName(int target, const std::string& name);
    const std::string& GetTargetPresetName(int target) const;

    const std::vector<std::string>& GetFactoryList() const noexcept { return mFactoryList; }
    const std::vector<std::string>& GetUserList() const noexcept { return mUserList; }
    int GetPresetCount() const noexcept { return static_cast<int>(mFactoryList.size() + mUserList.size()); }
    int GetCurrentTarget() const noexcept { return mCurrentTarget; }
    int GetCurrentPresetIndex() const noexcept { return mCurrentPresetIndex; }
    const Settings& GetSettings() const noexcept { return mSettings; }

    /// Fills the working list with the target's parameters; false (code 1) for a bad target.
    bool InitParamIdsFromTarget(int target);
    /// The working list's parameter ids (filled during a save or load, and by InitParamIdsFromTarget).
    std::vector<std::int32_t> GetWorkingIds() const;

    void UpdateViewFromModel(std::int32_t paramId) override;

private:
    struct WorkingEntry
    {
        std::int32_t mParamId = -1;
        bool mShown = true;
    };

    /// The list entry of a combined index; null (logged, code 2) outside the lists.
    const std::string* FindListEntry(int index);
    bool LoadEntries(int index, int target);
    /// False when the entry is refused (a value that is not finite).
    /// `position` is the entry's place in the working list.
    bool ApplyEntry(int position, const std::string& value);
    std::string ValueText(std::int32_t paramId);
    std::string MappedValueText(std::int32_t paramId);
    void SetLoading(bool loading);

    IPresetManager* mPresetManager;
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::vector<Target> mTargets;
    std::vector<std::string> mTargetPresetNames;
    Settings mSettings;
    std::vector<GuiHandler*> mHandlers;
    std::vector<WorkingEntry> mWorking;
    std::vector<std::string> mFactoryList;
    std::vector<std::string> mUserList;
    int mErrorCode = 0;
    bool mLoading = false;
    int mCurrentTarget = 0;
    int mCurrentPresetIndex = 0;
    boost::signals2::signal<void(int)> mLoadingSignal;
};

} // namespace Corvane::JuceCorvaneLib
