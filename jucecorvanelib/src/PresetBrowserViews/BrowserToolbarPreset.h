#pragma once

// The strip at the top of the editor: it shows the current preset, steps through the presets
// (loading the last selection after a short delay), opens the quick preset list, likes, saves
// and reaches the main menu. It owns no preset data: it reads the preset manager and acts
// through the browser controller. One toolbar serves the main GUI; a part GUI may build another
// that only keeps the name signals, the load requests and the saves. Message thread only.
//
// Its code lives in three files: this class's core (BrowserToolbarPreset.cpp), its two menus
// (BrowserToolbarPresetMenus.cpp) and preset export and import (BrowserToolbarPresetTransfer.cpp).

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetPopupMenu.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/widgets/dialogs/PopupsHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ATopLevelComponent;
class Button;
class PresetBrowser;
class PresetSavePopup;

namespace DeclarativeUI
{
class UIBuilder;
}

class BrowserToolbarPreset : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public IPresetManager::IListener,
                             public SavePopupListener,
                             public PopupsHelper,
                             public juce::MultiTimer,
                             public IBrowserToolbar
{
public:
    static constexpr const char* kMissingController = kNoBrowserControllerText;
    static constexpr const char* kMissingButtons = "Missing at least one mandatory button";
    static constexpr const char* kCorruptedFiles = "Some critical files are corrupted. Please reinstall your plugin.";
    static constexpr const char* kPresetNotFound = "The preset can't be found.";
    static constexpr const char* kSaveFailed = "The preset could not be saved.";
    static constexpr const char* kSavePopupName = "PresetSavePopup";
    static constexpr const char* kInfoBackgroundName = "preset info viewer image background";
    static constexpr const char* kPopupContainerName = "PresetToolbarPopup Container";
    static constexpr const char* kInfoImageName = "PRESET-INFO.png";
    static constexpr const char* kDefaultBackgroundFolder = "Default";
    /// The deferred load after previous/next and the preset list.
    static constexpr int kLoadTimer = 0;
    /// Message popup kinds.
    static constexpr int kPopupError = 4;
    static constexpr int kPopupInfo = 6;

    /// Registers with the preset manager (which may be null in a part GUI without presets).
    BrowserToolbarPreset(const std::string& name, IPresetManager* presetManager, const std::string& extension,
                         bool standalone, std::int32_t hostFamily, std::int32_t partIndex);
    ~BrowserToolbarPreset() override;

    /// Makes the toolbar object from the constructor's arguments (a derived toolbar's own class).
    using Maker = std::function<BrowserToolbarPreset*(const std::string& name, IPresetManager* presetManager,
                                                      const std::string& extension, bool standalone,
                                                      std::int32_t hostFamily, std::int32_t partIndex)>;
    /// The "browser_toolbar_preset" element; `make` builds the object (default: this class).
    /// Outside a part GUI it requires the browser controller (std::runtime_error
    /// kMissingController) and gives it the two extensions.
    static BrowserToolbarPreset* Create(const XmlNode* element, const std::string& name, IPresetManager* presetManager,
                                        DeclarativeUI::SShared& shared, DeclarativeUI::UIBuilder* uiBuilder,
                                        const Maker& make = {});

    // ---- own virtual operations ----
    /// A file with the backup extension met by Import; nothing here.
    virtual void ImportBackupFile(const std::string& path);
    /// The quick preset list, opened from the preset button.
    virtual void OpenPresetPopup(DeclarativeUI::SmartComponent* component);
    virtual void ClosePresetPopup();
    /// The outcome of a queued load: 0 accepted, 1 not found, 2 unreadable or refused.
    void OnPresetLoadResult(int code) override;
    virtual void UpdateFavoriteButton();
    virtual void NotifyPresetName();
    virtual void OnAfterCurrentPresetChanged() {}
    virtual bool IsPlaylistPreset();
    /// A save-as opens the save popup; a plain save stamps the preset and saves it at once.
    void RequestSave(const SaveRequest* request) override;
    virtual void OnBeforeNewPreset() {}
    virtual bool LoadNextOverride() { return false; }
    virtual bool LoadPreviousOverride() { return false; }
    virtual void UpdateBanner();
    virtual void SetInstrumentsImagePath(const std::string& path) { (void)path; }
    /// Emits "Save" with true.
    virtual void EmitSave();

    // The main menu's groups, in the menu's order; each fills `menu`.
    /// Returns whether it added its entry.
    virtual bool AddNewPresetEntry(juce::PopupMenu& menu);
    virtual void AddSaveEntries(juce::PopupMenu& menu);
    virtual void AddDeleteEntry(juce::PopupMenu& menu);
    virtual void AddOpeningPresetEntry(juce::PopupMenu& menu);
    virtual void AddImportExportEntries(juce::PopupMenu& menu);
    virtual void AddResizeEntries(juce::PopupMenu& menu);
    virtual void AddThemeEntries(juce::PopupMenu& menu);
    virtual void AddAudioMidiSettingsEntry(juce::PopupMenu& menu);
    virtual void AddTutorialsEntry(juce::PopupMenu& menu);
    virtual void AddHelpEntries(juce::PopupMenu& menu);
    virtual void AddAboutEntry(juce::PopupMenu& menu);
    virtual void AddDeveloperEntries(juce::PopupMenu& menu);
    virtual void AddCustomEntries(juce::PopupMenu& menu) { (void)menu; }
    virtual void AddTagEntries(juce::PopupMenu& menu, const PresetDataId& preset);
    virtual void AddPlaylistEntries(juce::PopupMenu& menu, const PresetDataId& preset);

    virtual void ShowPresetInfoMenu();
    virtual void FocusLibraryButton();
    /// The sound designer's tool window, `width` x `height` the main display's user area.
    virtual std::unique_ptr<juce::DocumentWindow> CreateSoundDesignerWindow(int width, int height);

    // ---- operations ----
    /// All five mandatory buttons were found; logs an error otherwise.
    bool IsMandatoryButtonsDefined() const;
    void LoadNextPreset();
    void LoadPreviousPreset();
    /// Shows the controller's selected preset and schedules its load.
    void ShowPresetSelection();
    /// The load request of the slot "NewPresetToLoad".
    void LoadPresetRequest(const std::string& path, int part);
    /// The information kind of the message popup with `title` and `text` (no text line when empty).
    void ShowInfoMessage(const std::string& title, const std::string& text);
    /// The text shown for `name` with `suffix` in the preset button's font and width.
    std::string EllipsizedName(const std::string& name, const std::string& suffix) const;
    /// The information viewer's background image for a preset (also without a viewer).
    std::string InfoBackgroundPath(const PresetDataId& preset) const;
    /// The preset the toolbar shows: its part's preset for a part toolbar, else the current one.
    const PresetDataId& GetToolbarCurrentPreset();
    /// The current local time as "%Y%m%d_%Hh%M" (all fields zero when unknown).
    static std::string FormatNowForFileName();

    // Main menu (BrowserToolbarPresetMenus.cpp)
    void ShowSettingsMenu();
    /// The presets that tag and playlist entries act on: the selected rows when two or more are
    /// selected, else the given preset.
    std::vector<std::string> GetMenuTargets(const PresetDataId& preset);
    void ShowOpeningPresetConfirmation();
    bool WriteOpeningPreset();
    /// The name of the variation index in `variations`' name list; empty without a list or for
    /// an index outside it.
    static std::string VariationName(const VariationInfo* variations, std::int32_t index);
    void OpenSoundDesignerWindow();
    void OpenTutorialEditorWindow();
    void RequestGuiRebuild(bool withFlag);

    // Export and import (BrowserToolbarPresetTransfer.cpp)
    void ExportCurrentPreset();
    void ExportBank(const std::string& bank);
    /// Imports one file and reports its failures; true when it was imported.
    bool Import(const std::wstring& path);
    /// Lets the user choose files (`pattern` the preset patterns) and imports each.
    void ImportFiles(const std::string& pattern);

    /// Where "User Manual" and "FAQ" find the product's addresses, and how they open them.
    void SetProductInfoSource(ProductInfoSource source) { mProductInfo = std::move(source); }
    void SetUrlLauncher(std::function<void(const juce::URL&)> launcher) { mLaunchUrl = std::move(launcher); }

    // ---- accessors ----
    std::int32_t GetPartIndex() const noexcept { return mPartIndex; }
    bool IsStandalone() const noexcept { return mStandalone; }
    std::int32_t GetHostFamily() const noexcept { return mHostFamily; }
    Button* GetPresetButton() const noexcept { return mPresetButton; }
    Button* GetSettingsButton() const noexcept { return mSettingsButton; }
    Button* GetNextButton() const noexcept { return mNextButton; }
    Button* GetPreviousButton() const noexcept { return mPreviousButton; }
    Button* GetFavoriteButton() const noexcept { return mFavoriteButton; }
    const std::string& GetPendingPresetPath() const noexcept { return mPendingPresetPath; }
    const std::string& GetImageFolder() const noexcept { return mImageFolder; }
    const std::string& GetBackgroundFolder() const noexcept { return mBackgroundFolder; }
    const std::map<std::string, int>& GetBackgroundCounts() const noexcept { return mBackgroundCounts; }
    const std::string& GetVersionMismatchText() const noexcept { return mVersionMismatchText; }
    int GetPresetLoadDelay() const noexcept { return mPresetLoadDelay; }
    bool IsSaveEnabled() const noexcept { return mEnableSave; }
    bool IsInlineDelete() const noexcept { return mInlineDelete; }
    bool UpdatesFiltersAfterImport() const noexcept { return mUpdateFiltersAfterImport; }
    bool IsUsingPlaylists() const noexcept { return mUsingPlaylists; }
    const juce::File& GetLastFolder() const noexcept { return mLastFolder; }
    PresetPopupMenu* GetPresetPopupMenu() const noexcept { return mPresetPopupMenu.get(); }

    // ---- SmartComponent ----
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ---- ISmartComponentListener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // ---- IPresetManager::IListener ----
    void OnPresetListChanged() override;
    void OnCurrentPresetChanged() override;
    void OnPresetLoadEnded() override;
    void OnPresetStateChanged(const PresetDataId& shown, std::int32_t slot, std::int32_t child) override;

    // ---- SavePopupListener ----
    void PopupSaveOk(const PresetDataId& id, bool fromPopup) override;
    void PopupSaveClosed() override;

    // ---- juce::MultiTimer ----
    void timerCallback(int timerId) override;

    // ---- PopupsHelper ----
    void Init(DeclarativeUI::SShared& shared) override;

    // ---- IBrowserToolbar ----
    void Refresh() override { OnCurrentPresetChanged(); }
    void SetLikeState(bool liked) override;
    bool IsPopupShowing(int popup) const override;

    // ---- the tutorial editor's window ----
    /// Makes the tutorial editor's window over the builder's GUI (the tutorials library, which
    /// builds on this one, gives it): the preset manager, the migration flag and the callback its
    /// close button runs. It registers its controller with the builder.
    using TutorialEditorWindowMaker = std::function<std::unique_ptr<juce::DocumentWindow>(
        DeclarativeUI::UIBuilder& builder, IPresetManager* presetManager, bool migration, std::function<void()> onClose)>;
    static void SetTutorialEditorWindowMaker(TutorialEditorWindowMaker maker);
    juce::DocumentWindow* GetTutorialEditorWindow() const noexcept { return mTutorialEditorWindow.get(); }

protected:
    using VoidSignal = boost::signals2::signal<void()>;
    /// The registry has no bool signature: bool signals carry 0 or 1.
    using BoolSignal = boost::signals2::signal<void(int)>;
    using StringSignal = boost::signals2::signal<void(const std::string&)>;

    /// The browser controller; throws std::runtime_error (kMissingController) without one.
    PresetBrowserController& RequireController() const;
    bool IsMainToolbar() const noexcept { return mPartIndex == 0; }
    /// Shows the message popup with `kind` and `text` (text line shown, fitted) and opens it.
    void ShowPopupMessage(int kind, const std::string& text);
    /// Sets the information viewer's background for a preset.
    void UpdateInfoBackground(const PresetDataId& preset);
    /// Sets the preset button's text and accessible title; `notify` posts a value change.
    void SetPresetButtonText(const std::string& text, const std::string& title, bool notify);
    /// What an export writes and how it is told (BrowserToolbarPresetTransfer.cpp).
    struct ExportJob;
    /// The progress popup, the file dialog and the bundle of what `collect` gives, with the outcome.
    void RunExport(const ExportJob& job, const std::function<std::vector<PresetData>()>& collect);

    IPresetManager* mPresetManager;
    std::int32_t mPartIndex;
    bool mStandalone;
    std::int32_t mHostFamily;
    std::string mExtension;
    PresetBrowser* mBrowserPanel = nullptr;
    Button* mPresetButton = nullptr;
    Button* mSettingsButton = nullptr;
    Button* mNextButton = nullptr;
    Button* mPreviousButton = nullptr;
    Button* mFavoriteButton = nullptr;
    Button* mLibraryButton = nullptr;
    DeclarativeUI::SmartComponent* mBanner = nullptr;
    DeclarativeUI::SmartComponent* mInfoBackground = nullptr;
    ATopLevelComponent* mPresetPopupContainer = nullptr;
    PresetSavePopup* mSavePopup = nullptr;
    std::string mVersionMismatchText;
    std::string mPendingPresetPath;
    PresetDataId mPendingPreset;
    juce::File mLastFolder;
    std::int32_t mSavePartIndex = 0;
    bool mInlineDelete = false;
    bool mUsingPlaylists = true;
    bool mEnableSave = true;
    bool mUpdateFiltersAfterImport = true;
    bool mSkipNextAccessibilityNotice = false;
    bool mAudioSettingsEnabled = false;
    std::string mDebugModeName = "debug";
    int mPresetLoadDelay = 10;
    std::string mImageFolder;
    std::string mBackgroundFolder;
    std::map<std::string, int> mBackgroundCounts;
    std::unique_ptr<PresetPopupMenu> mPresetPopupMenu;
    DeclarativeUI::UIBuilder* mUiBuilder = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
    /// Set while the browser controller the toolbar registered with exists.
    juce::WeakReference<PresetBrowserController::Lifetime> mControllerLifetime;
    std::unique_ptr<juce::DocumentWindow> mSoundDesignerWindow;
    std::unique_ptr<juce::DocumentWindow> mTutorialEditorWindow;
    ProductInfoSource mProductInfo;
    std::function<void(const juce::URL&)> mLaunchUrl;

    BoolSignal mCustomItemClicked;
    VoidSignal mLoadAnyPreset;
    VoidSignal mLoadPreset;
    VoidSignal mLoadPresetMulti;
    BoolSignal mIsPlaylistPresetSignal;
    StringSignal mChangeCurrentPresetName;
    StringSignal mChangeCurrentPresetMultiName;
    VoidSignal mStartLoadPresetMulti;
    VoidSignal mStopLoadPresetMulti;
    VoidSignal mStartLoadPreset;
    VoidSignal mStopLoadPreset;
    VoidSignal mOpenAudioSettings;
    VoidSignal mOpenAbout;
    VoidSignal mTutoClicked;
    VoidSignal mZoomIn;
    VoidSignal mZoomOut;
    VoidSignal mCreateNewPlaylist;
    VoidSignal mDeletePreset;
    VoidSignal mDeletePlaylistPreset;
    VoidSignal mImportSuccessful;
    BoolSignal mSave;
    VoidSignal mSaveDone;
    BoolSignal mIsStandaloneSignal;
    VoidSignal mPresetSelectedInToolbar;
    VoidSignal mPresetLoadedAllDone;

private:
    void RegisterSignalsAndSlots();
    void BindChildren();
    void ScanBackgroundFolders();
    /// The save popup is open.
    bool IsSavePopupShowing() const;
    /// The preset list's choice: selected (the filters cleared first when it lies outside the
    /// results), then shown and loaded as previous/next do.
    void ApplyPresetListChoice();
    template <class T> T* Find(const std::string& name) { return dynamic_cast<T*>(GetChild(name, true)); }
};

} // namespace Corvane::JuceCorvaneLib
