#pragma once

#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/PresetManager/IPresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/IPresetParamWrapper.h"
#include "jucecorvanelib/src/PresetManager/PresetLoadRequest.h"
#include "jucecorvanelib/src/PresetManager/PresetLoader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace juce
{
class Component;
class var;
}

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SmartComponent;
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib
{

class PresetLoader;
class PresetValidationReport;
class IPresetManagerMessageListener;
class IUndoSystem;
class IUndoSystemGetter;
class IOutputHWManager;

/// Appends `value` to the list under `key`, creating a one-element list when the key is absent.
void AppendToMapOfLists(std::map<std::string, std::vector<std::string>>& map, const std::string& key,
                        const std::string& value);

/// The one object through which the editor, the browser, the controller-keyboard code and the
/// host-state code reach presets. The defaults here need no plug-in controller; the plug-in's
/// manager overrides what does. Everything except NotifyListeners belongs to the message thread.
class IPresetManager
{
public:
    /// Receives the manager's notifications, on the message thread unless called "Now".
    class IListener
    {
    public:
        virtual ~IListener() = default;
        /// The set of presets changed; cached lists must be dropped (message 2).
        virtual void OnPresetListChanged() = 0;
        /// The edited preset was replaced or converted (message 1).
        virtual void OnCurrentPresetChanged() = 0;
        /// A preset load finished.
        virtual void OnPresetLoadEnded() {}
        /// The shown identity changed or the preset became modified (message 0).
        virtual void OnPresetStateChanged(const PresetDataId& shown, std::int32_t slot, std::int32_t child)
        {
            (void)shown, (void)slot, (void)child;
        }
    };

    /// The file name of a bank image inside a bundle's file list.
    static constexpr const char* kBankImageTag = kBankImageFileName;

    /// Takes over the preset loader (may be null).
    explicit IPresetManager(std::unique_ptr<PresetLoader> loader = nullptr);
    virtual ~IPresetManager();
    IPresetManager(const IPresetManager&) = delete;
    IPresetManager& operator=(const IPresetManager&) = delete;

    // --- non-virtual operations -------------------------------------------------------------

    /// The browser controller; throws std::runtime_error without one.
    IPresetBrowserController& GetPresetBrowserController() const;
    /// The browser controller or null.
    IPresetBrowserController* FindPresetBrowserController() const noexcept { return mBrowserController.get(); }
    /// Takes over the browser controller.
    void SetPresetBrowserController(std::unique_ptr<IPresetBrowserController> controller);
    /// The preset loader or null.
    PresetLoader* GetPresetLoader() const noexcept { return mPresetLoader.get(); }

    /// Inserts (once) or erases a listener; listeners are not owned.
    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);
    /// Sends message `code` (0 state, 1 current preset, 2 list): at once on the message thread,
    /// else posted to it. Any thread.
    void NotifyListeners(int code);
    /// Calls the listeners at once on the calling thread.
    void NotifyPresetListChangedNow();
    void NotifyCurrentPresetChangedNow();
    /// Runs the dispatch of one message code over a snapshot of the listener set.
    void DispatchMessage(int code);

    /// Gives the edited preset the identity; with a container instrument, in container form.
    void SetCurrentPresetData(const PresetDataId& id, int containerInstrument);
    /// Throws CException when no parameter wrapper is set.
    void CheckPresetParamWrapper() const;
    /// "*" when the edited preset is modified, else "".
    std::string GetModifiedMarker() const { return mModified ? "*" : ""; }
    /// The children of the current part of a container, else the edited preset's parts.
    std::vector<PresetDataId>& GetCurrentSlotParts();
    /// Renames a part (slot 0) or a child of part `slot`.
    void SetPartName(const std::string& name, std::int32_t slot, std::int32_t child);
    /// Copies the parameters of one child of the current part to another.
    bool ConvertChildOfCurrentSlot(int sourceChild, int targetChild);
    /// Loads a preset of the database as a child of the current part.
    bool LoadPresetAsChildOfCurrentSlot(const PresetDataId& id, int sourceChild, int targetChild);
    /// Whether the running instrument versions can load the preset.
    bool CanLoadPresetVersion(const PresetData& preset, int instrument) const;
    /// Whether anything exists at the path an identity would be saved to.
    bool PresetFileExists(const PresetDataId& id) const;
    /// Reads the preset file of an identity through the browser controller, with the name and
    /// bank of the file's place and the repairs of older presets; second is valid.
    std::pair<PresetData, bool> GetPresetDataFromId(const PresetDataId& id) const;

    // --- save checks, saving and import ------------------------------------------------------

    /// Outcome of CheckPresetSaveInfo.
    struct SaveCheck
    {
        bool ok = true;
        std::string title;
        std::string message;
    };
    /// Outcome of SavePresetFileAndUpdatePresetList.
    struct SaveResult
    {
        bool ok = false;
        std::string path; ///< UTF-8, "/" separators.
    };

    /// The checks made before a user save; the first that fails gives its title and message.
    SaveCheck CheckPresetSaveInfo(const PresetDataId& id) const;
    /// Saves a preset under the presets root (or its playlist entry) and records it in the
    /// database; every save ends here.
    SaveResult SavePresetFileAndUpdatePresetList(const PresetData& preset, std::uint32_t slot, bool keepVersions,
                                                 int refreshMode);
    /// Saves a series of presets into one bank; a name clash moves the series to a new bank.
    void AddPresetsToDataBase(std::vector<PresetData>& presets, bool keepVersions);
    /// Makes the identity's name one the database does not hold yet.
    void MakeUniquePresetName(PresetDataId& id) const;
    /// Makes a pack name the database does not hold yet, at most 24 bytes.
    void MakeUniquePackName(std::string& name) const;
    /// The folder temporary preset files are written to.
    std::filesystem::path GetTempPresetFolder() const;
    /// Exports presets into a bundle; the edited preset carries its live parameter values.
    virtual ExportResult ExportPresets(const std::filesystem::path& target, std::vector<PresetData> presets);
    /// Reads a bundle or a preset file into the preset folders (PresetBundle's Import): the
    /// presets go to `imported`, those not written whole to `failed`; additional files only under
    /// the presets root and the browser's content folder. Throws as Import does.
    bool ImportPresets(const std::filesystem::path& file, std::vector<PresetData>& imported,
                       std::vector<PresetDataId>& failed);

    /// The folder under which presets that are not playlist presets are saved.
    std::filesystem::path GetPresetsRoot() const;

    // --- state ---------------------------------------------------------------------------

    PresetData& GetEditedPreset() noexcept { return mEditedPreset; }
    const PresetData& GetEditedPreset() const noexcept { return mEditedPreset; }
    bool IsModified() const noexcept { return mModified; }
    void SetModified(bool modified) noexcept { mModified = modified; }
    const std::filesystem::path& GetCurrentPath() const noexcept { return mCurrentPath; }
    std::int32_t GetLastLoadedSlot() const noexcept { return mLastLoadedSlot; }
    std::int32_t GetCurrentSlot() const noexcept { return mCurrentSlot; }
    const PresetDataId& GetShownId() const noexcept { return mShownId; }
    std::int32_t GetShownSlot() const noexcept { return mShownSlot; }
    std::int32_t GetShownChild() const noexcept { return mShownChild; }
    bool IsBulkSave() const noexcept { return mBulkSave; }
    const std::string& GetResourcesFolder() const noexcept { return mResourcesFolder; }
    /// The parameter wrapper (may be null); setting one deletes the old one.
    IPresetParamWrapper* GetPresetParamWrapper() const noexcept { return mPresetParamWrapper.get(); }
    void SetPresetParamWrapper(std::unique_ptr<IPresetParamWrapper> wrapper);
    /// Shows an identity as the last change (when listeners are registered) and sends message 0.
    void ShowPresetState(const PresetDataId& id, std::int32_t slot, std::int32_t child);
    /// Whether listeners are registered.
    bool HasListeners() const noexcept { return !mListeners.empty(); }
    /// The display name of the current slot's instrument.
    std::string GetCurrentInstrumentName() const
    {
        return GetSlotInstrumentName(mCurrentSlot < 0 ? 0u : static_cast<std::uint32_t>(mCurrentSlot));
    }
    /// Set while a section of the editor loads one of its own presets.
    void SetLocalPresetLoading(bool loading) noexcept { mLocalPresetLoading = loading; }
    bool IsLocalPresetLoading() const noexcept { return mLocalPresetLoading; }

    // --- virtual operations --------------------------------------------------------------

    /// The builder of the plug-in's main GUI (its first slot); null without one.
    virtual DeclarativeUI::UIBuilder* GetUIBuilder() { return nullptr; }
    /// A new builder of the plug-in whose widgets bind to the parameters of GUI slot `slot`, on
    /// `root`; the caller owns it. Null when the manager cannot make one.
    virtual DeclarativeUI::UIBuilder* CreateUIBuilder(std::uint32_t slot, DeclarativeUI::SmartComponent* root)
    {
        (void)slot, (void)root;
        return nullptr;
    }
    virtual bool IsPresetLoadable(const PresetDataId& id) { (void)id; return true; }
    virtual void RefreshPurchasablePacks() {}
    /// A user event of the editor (category, action, label), for the usage records.
    virtual void ReportEvent(const std::string& category, const std::string& action, const std::string& label)
    {
        (void)category, (void)action, (void)label;
    }
    /// Points the audio preview at `url` (a playing preview switches to it, a stopped one only
    /// keeps it); nothing without a preview streamer.
    virtual void PlayDemoSong(const std::string& url) { (void)url; }
    /// Stops the audio preview (it fades out).
    virtual void StopDemoSong() {}
    // The maker's product groups, asked by 32-bit product id (a pack's parent product, say): the
    // store's pack viewer shows no image for a parent in any of them. All false here; the
    // plug-in's preset manager names its ids.
    virtual bool IsProductBundle(std::int32_t productId) const { (void)productId; return false; }
    virtual bool IsControllerKeyboardProduct(std::int32_t productId) const { (void)productId; return false; }
    virtual bool IsKeyboardBundleProduct(std::int32_t productId) const { (void)productId; return false; }
    virtual bool IsLegacyEditionProduct(std::int32_t productId) const { (void)productId; return false; }
    virtual bool IsFreeEditionProduct(std::int32_t productId) const { (void)productId; return false; }
    /// Fills `record` with the product information of `kind` (the views ask for the product's own
    /// instrument, 73): a JSON object whose "ResourcesUrl" is the product's resources page. The
    /// caller reads `record` only when the answer is true. None here.
    virtual bool GetProductInfo(juce::var& record, std::int32_t kind) const
    {
        (void)record, (void)kind;
        return false;
    }
    /// Whether any of the five product groups holds the id.
    bool IsInMakerProductGroup(std::int32_t productId) const
    {
        return IsProductBundle(productId) || IsControllerKeyboardProduct(productId) ||
               IsKeyboardBundleProduct(productId) || IsLegacyEditionProduct(productId) ||
               IsFreeEditionProduct(productId);
    }
    /// A preference of a section (one per instrument slot); false, `value` untouched, when it
    /// does not exist or there is no preferences store.
    virtual bool GetPrefValue(const std::string& name, float& value, std::int32_t section) const
    {
        (void)name, (void)value, (void)section;
        return false;
    }
    /// Writes a preference of a section; with `save` the section's file is written at once.
    /// Nothing without a preferences store.
    virtual void SetPrefValue(const std::string& name, float value, bool save, std::int32_t section)
    {
        (void)name, (void)value, (void)save, (void)section;
    }
    virtual void RefreshBrowserFilters() {}
    virtual bool IsSoundDesignMode() const { return false; }
    virtual void SetSoundDesignMode(bool on) { (void)on; }
    virtual bool HasSoundDesignMarker() const { return false; }
    virtual bool IsValidatorMode() const { return false; }
    /// The product's own checks of a preset with samples during pack validation; issues go into
    /// `errors`. This product has none.
    virtual void ValidateProductPreset(PresetValidationReport& errors, const PresetData& preset)
    {
        (void)errors, (void)preset;
    }
    /// Whether the information viewer leaves out its characteristic set lists.
    virtual bool AreCharacteristicSetsHidden() const { return false; }
    /// Hands the named MIDI controller to the plug-in controller's selection; nothing without a
    /// plug-in controller (none here).
    virtual void SelectMidiController(const std::string& name) { (void)name; }
    /// Has the plug-in controller write its NKS page description to the desktop; false when it
    /// was not written (always without a plug-in controller, as here).
    virtual bool DumpNKSPages() { return false; }
    virtual void SetReservedInternalParam11(float value) { (void)value; }
    virtual void SetReservedInternalParam12Index(float itemIndex) { (void)itemIndex; }
    virtual void ShowOnKeyboardDisplay(const std::string& text) { (void)text; }
    virtual void SetReservedVstParam13(float value) { (void)value; }
    virtual float GetReservedVstParam13() const { return 0.0f; }
    virtual bool IsRestoringState() const { return false; }
    /// Whether the current preset is locked by the preset manager's own rule; this preset
    /// manager locks none.
    virtual bool IsCurrentPresetLocked() const { return false; }
    virtual bool IsLoaderBusy() const { return false; }
    virtual bool IsPresetLoading() const { return false; }
    /// Whether a slot is changing its engine in a preset transition (both may play meanwhile).
    virtual bool IsPresetTransitionInProgress() const { return false; }
    virtual bool IsLoadingOrRestoring() const { return false; }
    virtual void SetLoaderBusy(bool busy) { (void)busy; }
    virtual void SetPresetLoading(bool loading, std::int32_t slot) { (void)loading, (void)slot; }
    virtual bool GetStateFlag() const { return mStateFlag; }
    virtual void SetStateFlag(bool flag) { mStateFlag = flag; }
    /// Set while a preset of the undo history loads.
    bool IsLoadingFromHistory() const noexcept { return mLoadingFromHistory; }
    void SetLoadingFromHistory(bool loading) noexcept { mLoadingFromHistory = loading; }
    virtual void UpdatePresetModeParam(std::int32_t slot) { (void)slot; }
    virtual bool GetProcessingFlag() const { return false; }
    /// Hands the request to the preset loader.
    virtual void RequestPresetLoad(const PresetLoadRequest& request);
    /// Makes a loaded preset (or part) the edited preset and notifies.
    virtual void SetCurrentPreset(const PresetData& preset, const std::filesystem::path& path, std::int32_t slot);
    virtual void SetEditedPresetFavorite(bool favorite) { mEditedPreset.id.isFavorite = favorite; }
    virtual void ClearEditedPresetComment() { mEditedPreset.id.comment.clear(); }
    /// Marks the edited preset modified and updates the shown identity; (-1, 0, -1) shows the whole preset.
    virtual void OnPresetParameterEdited(std::int32_t paramId, std::uint32_t slot, std::int32_t child);
    /// Stores a value for a parameter id in the controller's per-slot value cache; nothing
    /// without a controller or while the controller keeps its cache frozen.
    virtual void SetParamCacheValue(std::int32_t paramId, float value) { (void)paramId, (void)value; }
    /// Synchronous load through the preset loader.
    virtual bool LoadPreset(PresetData& preset, const PresetLoadRequest& request);
    /// Saves a preset built from the parameters; with makeCurrent it becomes the edited preset.
    virtual bool SavePreset(PresetData& preset, std::int32_t slot, bool makeCurrent);
    virtual std::string GetSlotInstrumentName(std::uint32_t slot) const;
    virtual bool ConvertToMulti();
    virtual bool ConvertToSingle(std::int32_t slotToRemove);
    virtual void SetCurrentSlot(std::int32_t slot) { mCurrentSlot = slot; }
    /// Generates the default macros of slot 0, 1 or 2 in the plug-in (one macro or all four);
    /// false without a plug-in controller.
    virtual bool GenerateDefaultMacros(std::int32_t slot, MacroSelector selection)
    {
        (void)slot, (void)selection;
        return false;
    }
    /// Reloads the macro mappings of slot 0, 1 or 2 in the plug-in from their defaults; false
    /// without a plug-in controller.
    virtual bool ResetSlotMacros(std::int32_t slot, MacroSelector selection)
    {
        (void)slot, (void)selection;
        return false;
    }
    /// Loads the mappings of a slot in the plug-in; onDone runs once they are in place.
    virtual bool LoadSlotMappings(std::int32_t slot, std::function<void()> onDone)
    {
        (void)slot, (void)onDone;
        return true;
    }
    /// Unmaps and remaps invalid macro destinations of the plug-in's state; true when anything
    /// was repaired.
    virtual bool RepairMacroMappings() { return false; }
    /// Sets the plug-in's whole state from the preset; false without a plug-in controller or
    /// when the load fails.
    virtual bool LoadPresetIntoPlugin(PresetData& preset)
    {
        (void)preset;
        return false;
    }
    virtual bool ApplyPresetToController(PresetData& preset, int target) { (void)preset, (void)target; return true; }
    virtual PresetData GetCurrentPresetData() { return {}; }
    virtual bool EnsureInstrumentLoaded(std::int32_t instrument) { (void)instrument; return false; }
    virtual void ConvertCurrentEditedPresetFromSingleToMulti(bool applyChildren);
    virtual void ConvertCurrentEditedPresetFromMultiToSingle();
    virtual PresetData BuildPresetFromParameters() { return BuildPresetFromParameters(0); }
    virtual PresetData BuildPresetFromParameters(std::uint32_t slot);
    virtual bool SavePartAsPresetFile(std::filesystem::path& out, std::uint32_t slot);
    virtual bool SaveParametersToPresetFile(std::filesystem::path& out);
    virtual bool SavePresetDataToFile(std::filesystem::path& out, PresetData& preset);
    virtual bool ExtractPartToPresetFile(std::filesystem::path& out, std::uint32_t slot,
                                         const std::filesystem::path& source, bool keepName);
    /// Whether the plug-in controller converts the controller keyboards' system-exclusive files.
    virtual bool CanImportSysEx() const { return false; }
    virtual void ImportSysExPresets(const std::filesystem::path& file, std::vector<PresetData>& presets,
                                    const std::wstring& bankName)
    {
        (void)file, (void)presets, (void)bankName;
    }
    /// Converts the current preset's settings of child `from` into child `to` and applies them, in
    /// one preset change; false when that fails (or without a parameter wrapper).
    virtual bool CopyPresetChild(std::int32_t from, std::int32_t to);
    virtual bool IsControllerOption1() const { return false; }
    virtual bool FindSlotProperty(const std::string& name, std::string& value, std::int32_t slot) const
    {
        (void)name, (void)value, (void)slot;
        return false;
    }
    virtual bool FindSlotValue(const std::string& name, float& value, std::int32_t slot) const
    {
        (void)name, (void)value, (void)slot;
        return false;
    }
    virtual void SetSlotText(const std::string& name, std::string&& value, bool notify, std::int32_t slot)
    {
        (void)name, (void)value, (void)notify, (void)slot;
    }
    virtual void SetSlotText(const std::string& name, const std::string& value, bool notify, std::int32_t slot)
    {
        (void)name, (void)value, (void)notify, (void)slot;
    }
    virtual void SetSlotValue(const std::string& name, float value, bool notify, std::int32_t slot)
    {
        (void)name, (void)value, (void)notify, (void)slot;
    }
    virtual bool GetMidiConfigFlag() const { return false; }
    virtual bool IsControllerOption2() const { return false; }
    virtual void WriteHostMetadata() {}
    virtual IOutputHWManager* GetOutputHWManager() { return nullptr; }
    virtual void ApplyNamedCommand(const std::string& name) { (void)name; }
    virtual bool IsControllerOption3() const { return false; }
    virtual std::string GetParameterNameForDisplayName(const std::wstring& displayName) const;
    virtual void CollectExportFiles(PresetData& preset, std::vector<FileToExport>& files, int flags)
    {
        (void)preset, (void)files, (void)flags;
    }
    virtual void CollectImportFiles(PresetData& preset, std::vector<FileToImport>& files, int flags)
    {
        (void)preset, (void)files, (void)flags;
    }
    virtual std::string GetParameterDisplayName(unsigned id) const;
    virtual std::string GetParameterName(unsigned id) const;
    virtual std::vector<unsigned> GetParameterIdList(std::uint32_t slot) const;
    /// Display name and value text of a stored value.
    virtual std::pair<std::string, std::string> DescribeParameterValue(std::int32_t instrument, const std::string& name,
                                                                       float normalised,
                                                                       const Corvane::Version& version) const;
    virtual std::string DescribeParameterName(std::int32_t instrument, const std::string& name) const
    {
        (void)instrument;
        return name;
    }
    virtual std::vector<unsigned> GetMidiAssignableParameterIds(std::uint32_t slot) const;
    virtual void SetPreviewUrl(const std::string& url) { (void)url; }
    virtual void StopPreviewPlayback() {}
    virtual IUndoSystem* GetUndoSystem() { return nullptr; }
    virtual IUndoSystemGetter* GetUndoSystemGetter() { return nullptr; }
    virtual void StartPresetUndoRecord(std::int32_t slot) { (void)slot; }
    virtual void FinishPresetUndoRecord() {}
    virtual void AbortPresetUndoRecord() {}

    /// The loader's state when the calling thread is the asynchronous loader's worker (1 while it
    /// fills the controller's pending configuration), else 0.
    virtual int GetPendingLoadStateOnCallingThread() const { return 0; }
    /// The browser controller's content folder; throws std::runtime_error without one.
    virtual std::filesystem::path GetBrowserContentFolder() const
    {
        return GetPresetBrowserController().GetContentFolder();
    }

    // --- what the GUI builder reads ---
    /// The browser's instrument list (instrument keys as decimal numbers); null when there is none.
    virtual const std::vector<std::string>* GetInstrumentList() const { return nullptr; }
    /// Set when a GUI rebuild is requested; cleared by the GUI builder at the end of its build.
    bool IsGuiRebuildPending() const noexcept { return mGuiRebuildPending; }
    void SetGuiRebuildPending(bool pending) noexcept { mGuiRebuildPending = pending; }
    /// Set while the browser refreshes after an edit of the information viewer: no preset loads then.
    bool IsEditingPresetInfo() const noexcept { return mEditingPresetInfo; }
    void SetEditingPresetInfo(bool editing) noexcept { mEditingPresetInfo = editing; }
    /// Set while the information viewer's "Save" follows an applied information edit.
    bool IsSavingWithInfo() const noexcept { return mSavingWithInfo; }
    void SetSavingWithInfo(bool saving) noexcept { mSavingWithInfo = saving; }

protected:
    std::set<IListener*> mListeners;                            ///< Not owned.
    std::unique_ptr<IPresetManagerMessageListener> mMessageListener;
    std::filesystem::path mPresetsRoot;                         ///< Empty: the browser's or the default folder.
    std::unique_ptr<IPresetBrowserController> mBrowserController;
    std::unique_ptr<PresetLoader> mPresetLoader;
    PresetData mEditedPreset;
    bool mModified = false;
    std::filesystem::path mCurrentPath;
    std::int32_t mLastLoadedSlot = 0;
    std::int32_t mCurrentSlot = 0;
    std::unique_ptr<IPresetParamWrapper> mPresetParamWrapper;
    bool mBulkSave = false;
    PresetDataId mShownId;
    std::int32_t mShownSlot = 0;
    std::int32_t mShownChild = -1;
    bool mStateFlag = false;
    std::string mResourcesFolder;
    bool mGuiRebuildPending = false;
    bool mEditingPresetInfo = false;
    bool mSavingWithInfo = false;
    bool mLocalPresetLoading = false;
    bool mLoadingFromHistory = false;
};

/// Removes the folder "tmp" under GetPresetsFolder with everything in it; true when anything was removed.
bool RemoveTempPresetFolder();

/// Base of the popup that saves a preset under a new name: prepares the identity to save and
/// runs the checks before the save. Each check answers true when it stopped the save (it showed a
/// message or asked a question).
class PresetSaveAsHelper
{
public:
    explicit PresetSaveAsHelper(IPresetManager& manager, PresetDataId source = {})
        : mManager(manager), mSource(std::move(source))
    {
    }
    virtual ~PresetSaveAsHelper() = default;

    /// A copy of the source stamped with the save time and the factory flag of the mode.
    virtual PresetDataId BuildPresetToSave();
    virtual bool StopOnInvalidPreset(const PresetDataId& id) = 0;
    virtual bool StopOnCaseConflict(const PresetDataId& id) = 0;
    virtual bool StopOnFactoryOverwrite(const PresetDataId& id) = 0;
    virtual bool StopOnOverwrite(const PresetDataId& id) = 0;

protected:
    IPresetManager& mManager;
    PresetDataId mSource;
};

/// Told by the save popup when the user confirmed a save and when the popup closes.
class SavePopupListener
{
public:
    virtual ~SavePopupListener() = default;
    virtual void PopupSaveOk(const PresetDataId& id, bool fromPopup) = 0;
    virtual void PopupSaveClosed() {}
};

} // namespace Corvane::JuceCorvaneLib
