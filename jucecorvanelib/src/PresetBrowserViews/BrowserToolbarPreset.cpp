/*
 * Drives a preset toolbar: it shows the current preset, steps through the browser's results, opens
 * the preset list and starts saves. A step or a list choice first changes the browser's model;
 * ShowPresetSelection then shows the new name at once and leaves the load to a short timer, so
 * quick steps end in one load. When the preset manager reports the change, OnCurrentPresetChanged
 * refreshes the button, the browser panel and the outgoing signals. Create builds the object,
 * UpdateAfterChildrenLoading binds the buttons, and InitAfterAllGUILoaded looks up components
 * elsewhere in the interface, so they must run in that order. Button binding, the save popup and
 * the browser panel belong to the main toolbar, which is why so many pointers are tested for null.
 */
#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"
#include "basictools/common/Paths.h"

#include "basictools/common/CException.h"
#include "basictools/common/Fnv1a.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserPanel.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetSavePopup.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/widgets/panels/ATopLevelComponent.h"
#include "jucecorvanelib/src/widgets/keyboards/KeyboardKey.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kLocation = "BrowserToolbarPreset";

// Gives null for a null manager and also when the controller found is of another class. Callers
// choose how to take that: Create and RequireController throw, the destructor just skips its step.
PresetBrowserController* BrowserControllerOf(const IPresetManager* manager)
{
    return manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->FindPresetBrowserController())
                              : nullptr;
}

/// `folder` followed by each of `names` and a "/", made lexically normal.
std::string JoinFolders(const std::string& folder, std::initializer_list<const char*> names)
{
    // Works on the text alone, so the folders need not exist. Each name gets a slash on both sides
    // and the normal form merges the doubles: "/r" with "images" and "bmp" becomes
    // "/r/images//bmp/", then "/r/images/bmp/". The slash at the end stays, and InfoBackgroundPath
    // relies on it when it appends to mBackgroundFolder.
    std::string path = folder;
    for (const char* name : names)
        path += std::string("/") + name + "/";
    return std::filesystem::u8path(path).lexically_normal().generic_string();
}

int TextWidth(const juce::Font& font, const juce::String& text)
{
    // Rounded up so that a fraction of a pixel counts as too wide: a text of 80.2 pixels gives 81
    // and does not fit a width of 80.
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}

// Accepts null because UpdateAfterChildrenLoading returns before binding the buttons when the
// toolbar is not the main one.
void SetOff(Button* button)
{
    if (button != nullptr)
        button->SetToggleState(false);
}

} // namespace

// The manager may be null and is not owned: the toolbar just registers as its listener here and
// unregisters in the destructor, so the manager has to outlive it.
BrowserToolbarPreset::BrowserToolbarPreset(const std::string& name, IPresetManager* presetManager,
                                           const std::string& extension, bool standalone, std::int32_t hostFamily,
                                           std::int32_t partIndex)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager),
      mPartIndex(partIndex), mStandalone(standalone), mHostFamily(hostFamily), mExtension(extension),
      mVersionMismatchText(std::string("This preset can't be opened in this version of ") +
                           GetInstrumentName(kProductInstrumentId, true) + ".\nPlease update to the latest version."),
      mLastFolder(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)),
      mPresetPopupMenu(std::make_unique<PresetPopupMenu>(presetManager, 2, true)),
      mLaunchUrl([](const juce::URL& url) { url.launchInDefaultBrowser(); })
{
    RegisterSignalsAndSlots();
    if (mPresetManager != nullptr)
        mPresetManager->AddListener(this);
}

// Undoes the registrations made in the constructor, BindChildren and UpdateAfterChildrenLoading.
// It uses BrowserControllerOf rather than RequireController, because an exception leaving a
// destructor would end the program.
BrowserToolbarPreset::~BrowserToolbarPreset()
{
    stopTimer(kLoadTimer);
    for (Button* button : {mPresetButton, mSettingsButton, mNextButton, mPreviousButton, mFavoriteButton})
        if (button != nullptr)
            button->RemoveListener(this);
    // mControllerLifetime is filled right after setToolbarComponent, so a toolbar that did not
    // register itself leaves the controller alone.
    if (mControllerLifetime != nullptr)
        if (PresetBrowserController* controller = BrowserControllerOf(mPresetManager))
            controller->resetToolbarComponent(this);
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(this);
}

// Returns a raw pointer that the caller has to take over. `make` may be empty; when given, it
// builds the object instead, which lets a derived toolbar share the attribute reading below.
BrowserToolbarPreset* BrowserToolbarPreset::Create(const XmlNode* element, const std::string& name,
                                                   IPresetManager* presetManager, DeclarativeUI::SShared& shared,
                                                   DeclarativeUI::UIBuilder* uiBuilder, const Maker& make)
{
    const XmlNode* style = shared.GetStyleNode(element);
    // An attribute that is not set comes back as the empty default, so the later code has no
    // separate case for it.
    const auto text = [&](std::string_view attribute) { return shared.GetAttribute(attribute, element, style, {}); };
    const auto flag = [&](std::string_view attribute, bool defaultValue) {
        return GetOptionalBoolAttributeOrConstant(attribute, element, style, defaultValue, shared.mDoubleConstants);
    };
    const std::string extension = text("extension");
    const auto partIndex = static_cast<std::int32_t>(shared.mSlotIndex);
    // Part 0 cannot work without the browser controller, and it is also the one toolbar that sets
    // the library's file extensions. The check comes before the toolbar is built, so the exception
    // leaves nothing to clean up.
    if (partIndex == 0)
    {
        PresetBrowserController* controller = BrowserControllerOf(presetManager);
        if (controller == nullptr)
            throw std::runtime_error(kMissingController);
        if (auto* library = dynamic_cast<PresetLibraryController*>(controller))
        {
            library->presetFileExtension = extension;
            library->secondPresetFileExtension = text("backup-extension");
            // Called after both extensions are stored, so that it sees the new values and not the
            // previous ones.
            library->UpdateImportFilePattern();
        }
    }
    // Held by a unique_ptr until the end, so the toolbar is destroyed if reading one of the
    // attributes below throws.
    std::unique_ptr<BrowserToolbarPreset> toolbar(
        make ? make(name, presetManager, extension, shared.mIsStandalone, shared.mHostFamily, partIndex)
             : new BrowserToolbarPreset(name, presetManager, extension, shared.mIsStandalone, shared.mHostFamily,
                                        partIndex));
    toolbar->mInlineDelete = flag("inline-delete", false);
    toolbar->SetInstrumentsImagePath(text("instruments-img-path"));
    toolbar->mEnableSave = flag("enable-save", true);
    toolbar->mUpdateFiltersAfterImport = flag("update-filters-after-import", true);
    PresetPopupMenu& list = *toolbar->mPresetPopupMenu;
    list.Configure(flag("popup-show-subtype", false), text("popup-shown-characs"),
                   flag("popup-preserve-type-order", true));
    // Splits at commas and drops empty pieces: "Bass,,Lead" gives two entries. Spaces are kept, so
    // "Bass, Lead" stores " Lead", which does not equal the type "Lead" when ApplyPresetListChoice
    // compares them.
    for (juce::String type : juce::StringArray::fromTokens(Utf8ToJuce(text("popup-show-subtype-for-types")), ",", ""))
        if (type.isNotEmpty())
            list.mSubtypeTypes.push_back(type.toStdString());
    toolbar->mUiBuilder = uiBuilder;
    // The delay in milliseconds that ShowPresetSelection gives to startTimer, 10 unless the layout
    // sets another.
    toolbar->mPresetLoadDelay = static_cast<int>(
        XMLUtils::GetAttributeUInt("preset-load-delay", element, style, 10, shared.mDoubleConstants, INT_MAX));
    toolbar->mUsingPlaylists = shared.IsUsingPlaylists();
    // Kept as a pointer and used again in InitAfterAllGUILoaded, so `shared` must still exist
    // then.
    toolbar->mShared = &shared;
    return toolbar.release();
}

// For code that cannot go on without the browser. The controller is looked up anew at each call
// and not cached, and a missing one throws, so call this ahead of changes that must not be left
// half done.
PresetBrowserController& BrowserToolbarPreset::RequireController() const
{
    PresetBrowserController* controller = BrowserControllerOf(mPresetManager);
    if (controller == nullptr)
        throw std::runtime_error(kMissingController);
    return *controller;
}

void BrowserToolbarPreset::RegisterSignalsAndSlots()
{
    // Signals are registered by the address of a member and slots capture `this`, so both are
    // valid just as long as the toolbar. A signal and a slot can share a name: the slot "Save"
    // starts a save, while the signal "Save" is what EmitSave sends out.
    RegisterSignal<void(int)>("CustomItemClicked", &mCustomItemClicked);
    RegisterSignal<void()>("LoadAnyPreset", &mLoadAnyPreset);
    RegisterSignal<void()>("LoadPreset", &mLoadPreset);
    RegisterSignal<void()>("LoadPresetMulti", &mLoadPresetMulti);
    RegisterSignal<void(int)>("IsPlaylistPreset", &mIsPlaylistPresetSignal);
    RegisterSignal<void(const std::string&)>("ChangeCurrentPresetName", &mChangeCurrentPresetName);
    RegisterSignal<void(const std::string&)>("ChangeCurrentPresetMultiName", &mChangeCurrentPresetMultiName);
    RegisterSignal<void()>("StartLoadPresetMulti", &mStartLoadPresetMulti);
    RegisterSignal<void()>("StopLoadPresetMulti", &mStopLoadPresetMulti);
    RegisterSignal<void()>("StartLoadPreset", &mStartLoadPreset);
    RegisterSignal<void()>("StopLoadPreset", &mStopLoadPreset);
    RegisterSignal<void()>("OpenAudioSettings", &mOpenAudioSettings);
    RegisterSignal<void()>("OpenAbout", &mOpenAbout);
    RegisterSignal<void()>("TutoClicked", &mTutoClicked);
    RegisterSignal<void()>("ZoomIn", &mZoomIn);
    RegisterSignal<void()>("ZoomOut", &mZoomOut);
    RegisterSignal<void()>("CreateNewPlaylist", &mCreateNewPlaylist);
    RegisterSignal<void()>("DeletePreset", &mDeletePreset);
    RegisterSignal<void()>("DeletePlaylistPreset", &mDeletePlaylistPreset);
    RegisterSignal<void()>("ImportSuccessful", &mImportSuccessful);
    RegisterSignal<void(int)>("Save", &mSave);
    RegisterSignal<void()>("SaveDone", &mSaveDone);
    RegisterSignal<void(int)>("IsStandalone", &mIsStandaloneSignal);
    RegisterSignal<void()>("PresetSelectedInToolbar", &mPresetSelectedInToolbar);
    RegisterSignal<void()>("PresetLoadedAllDone", &mPresetLoadedAllDone);

    RegisterSlot<void(int)>("SetAudioSettingsEnabled", [this](int value) { mAudioSettingsEnabled = value > 0; });
    RegisterSlot<void()>("ResultListChanged", [] {});
    RegisterSlot<void(const std::string&, int)>("NewPresetToLoad",
                                                [this](const std::string& path, int part) { LoadPresetRequest(path, part); });
    // "Save" and "SaveAs" differ in the first field alone, forceSaveAs; both ask for part 0.
    // RequestSave copies the request, so the local object may end with the call.
    RegisterSlot<void()>("Save", [this] {
        const SaveRequest request{false, 0};
        RequestSave(&request);
    });
    RegisterSlot<void()>("SaveAs", [this] {
        const SaveRequest request{true, 0};
        RequestSave(&request);
    });
    RegisterSlot<void()>("OpenSettingsMenu", [this] { ShowSettingsMenu(); });
    RegisterSlot<void()>("ConvertSingleToMulti", [this] {
        if (mPresetManager != nullptr)
            mPresetManager->ConvertCurrentEditedPresetFromSingleToMulti(true);
    });
    RegisterSlot<void()>("ConvertSingleToMultiWithoutDuplicatingChild", [this] {
        if (mPresetManager != nullptr)
            mPresetManager->ConvertCurrentEditedPresetFromSingleToMulti(false);
    });
    RegisterSlot<void()>("ConvertMultiToSingle", [this] {
        if (mPresetManager != nullptr)
            mPresetManager->ConvertCurrentEditedPresetFromMultiToSingle();
    });
    RegisterSlot<void()>("PresetInfoMenuClicked", [this] { ShowPresetInfoMenu(); });
    // Zero means previous; any other value, negative ones too, means next.
    RegisterSlot<void(int)>("LoadPreviousOrNextPreset", [this](int next) {
        if (next != 0)
            LoadNextPreset();
        else
            LoadPreviousPreset();
    });
    RegisterSlot<void()>("FocusToolbar", [this] { FocusLibraryButton(); });
}

// ---- building ----

void BrowserToolbarPreset::UpdateAfterChildrenLoading()
{
    // mImageFolder has to be set before ScanBackgroundFolders, which builds its path from it.
    // mBackgroundFolder keeps kImageSizeConstant as the size segment, while the scan uses the
    // folder CurrentImageSizeFolder names, so the two paths are not interchangeable.
    mImageFolder = JoinFolders(Resources::GetInstance().GetResourcesFolder(), {"images", "qm8_images", "bmp"});
    mBackgroundFolder = JoinFolders(mImageFolder, {kImageSizeConstant, "preset_bg"});
    ScanBackgroundFolders();
    // The folders are scanned for other toolbars too, since UpdateInfoBackground is not limited to
    // the main one.
    if (!IsMainToolbar())
        return;
    PresetBrowserController& controller = RequireController();
    // Registers before BindChildren, which throws when a button is missing. As mControllerLifetime
    // is set by then, the destructor still takes the toolbar back out of the controller.
    controller.setToolbarComponent(this);
    mControllerLifetime = controller.GetLifetime();
    BindChildren();
}

void BrowserToolbarPreset::ScanBackgroundFolders()
{
    // Counts the subfolders of each type's folder. InfoBackgroundPath turns a count of 3 into one
    // of the names "1", "2" or "3", so the subfolders must be numbered from 1 without gaps.
    const std::filesystem::path folder =
        std::filesystem::u8path(JoinFolders(mImageFolder, {CurrentImageSizeFolder().c_str(), "preset_bg"}));
    std::error_code error;
    // Without the folder the map stays empty and InfoBackgroundPath uses the default background
    // for all types.
    if (!std::filesystem::is_directory(folder, error))
        return;
    for (const auto& type : std::filesystem::directory_iterator(folder, error))
    {
        if (!type.is_directory(error))
            continue;
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(type.path(), error))
            if (entry.is_directory(error))
                ++count;
        // A type without subfolders is stored with 0, which InfoBackgroundPath has to test for.
        // emplace keeps an entry that already exists, so a second scan would not update a count.
        mBackgroundCounts.emplace(type.path().filename().string(), count);
    }
}

void BrowserToolbarPreset::BindChildren()
{
    // The first five buttons are mandatory. The library button and the banner may be missing and
    // are tested where they are used.
    mPresetButton = Find<Button>("Toolbar_Preset_Preset");
    mSettingsButton = Find<Button>("Toolbar_Settings_Button");
    mPreviousButton = Find<Button>("Toolbar_Preset_Previous");
    mNextButton = Find<Button>("Toolbar_Preset_Next");
    mFavoriteButton = Find<Button>("Toolbar_Preset_Favorite");
    mLibraryButton = Find<Button>("Toolbar_Preset_Lib");
    mBanner = GetChild("Toolbar_banner", true);
    // Must come before the loop below, which uses the five pointers without testing them.
    if (!IsMandatoryButtonsDefined())
        throw CException(kMissingButtons, kLocation, __LINE__);
    for (Button* button : {mPresetButton, mSettingsButton, mNextButton, mPreviousButton, mFavoriteButton})
        button->AddListener(this);
    TextDrawable& text = mPresetButton->GetCurrentDrawable().Text();
    // The name on this button can be longer than the button is wide, so shortening is switched on
    // even if the layout left it off.
    if (!text.GetEllipsize())
    {
        text.SetEllipsize(true);
        mPresetButton->repaint();
    }
}

bool BrowserToolbarPreset::IsMandatoryButtonsDefined() const
{
    // Logs the failure itself and leaves the reaction to the caller; BindChildren turns false into
    // an exception.
    if (mPresetButton != nullptr && mSettingsButton != nullptr && mNextButton != nullptr &&
        mPreviousButton != nullptr && mFavoriteButton != nullptr)
        return true;
    CLOG("internal", CLog::kError, "Missing mandatory button in toolbar. ");
    return false;
}

void BrowserToolbarPreset::Init(DeclarativeUI::SShared& shared)
{
    PopupsHelper::Init(shared);
}

void BrowserToolbarPreset::InitAfterAllGUILoaded()
{
    // mShared is set in Create, so a toolbar constructed directly has nothing to look up here and
    // skips the whole step.
    if (mShared == nullptr)
        return;
    DeclarativeUI::SShared& shared = *mShared;
    const auto found = shared.mComponents.find(kInfoBackgroundName);
    mInfoBackground = found != shared.mComponents.end() ? found->second : nullptr;
    if (IsMainToolbar())
    {
        Init(shared);
        mBrowserPanel = dynamic_cast<PresetBrowser*>(RequireController().GetBrowserView());
        mSavePopup = shared.GetRequiredComponentAs<PresetSavePopup>(kSavePopupName, "", "(in BrowserToolbarPreset)");
    }
    // Fills the toolbar for the first time. It has to follow the lookups above, because it
    // refreshes the info background and the browser panel.
    OnPresetListChanged();
    if (isVisible() && mMessagePopup != nullptr && !RequireController().GetModel().IsDatabaseOpen())
        ShowPopupMessage(DeclarativeUI::IMessagePopup::kError, kCorruptedFiles);
    mIsStandaloneSignal(mStandalone ? 1 : 0);
    const auto container = shared.mComponents.find(kPopupContainerName);
    // Stays null when the component is missing or of another class; OpenPresetPopup then shows its
    // own menu instead.
    mPresetPopupContainer =
        container != shared.mComponents.end() ? dynamic_cast<ATopLevelComponent*>(container->second) : nullptr;
}

// ---- previous, next and the deferred load ----

void BrowserToolbarPreset::LoadNextPreset()
{
    // While the save popup is open a step is ignored, as it would load another preset under the
    // one being saved.
    if (IsSavePopupShowing())
        return;
    CLOG("preset", CLog::kNotice, "Load Next Preset - val:", 1);
    PresetBrowserController& controller = RequireController();
    // A derived toolbar that handles the step itself returns true, and neither the browser's model
    // nor the pending load is touched here.
    if (LoadNextOverride())
        return;
    // A negative result means there was no step to make, so the shown name and a load already
    // waiting stay as they are.
    if (controller.StepToNextResult(true) < 0)
        return;
    ShowPresetSelection();
}

void BrowserToolbarPreset::LoadPreviousPreset()
{
    // Mirrors LoadNextPreset: the same guard for the save popup, the same chance to override and
    // the same meaning of a negative result.
    if (IsSavePopupShowing())
        return;
    CLOG("preset", CLog::kNotice, "Load Previous Preset - val:", 1);
    PresetBrowserController& controller = RequireController();
    if (LoadPreviousOverride())
        return;
    if (controller.StepToPreviousResult(true) < 0)
        return;
    ShowPresetSelection();
}

// A missing popup, as on a toolbar that is not the main one, counts as closed, so stepping still
// works there.
bool BrowserToolbarPreset::IsSavePopupShowing() const
{
    // The popup shows and hides itself; its children stay visible while it is closed.
    return mSavePopup != nullptr && mSavePopup->isVisible();
}

// Takes the model's current preset, so callers must update the model first. The name changes at
// once, and the load follows in timerCallback.
void BrowserToolbarPreset::ShowPresetSelection()
{
    PresetBrowserController& controller = RequireController();
    const PresetBrowserModel& model = controller.GetModel();
    // A refused preset changes nothing here: a load that is already waiting keeps its path and its
    // timer.
    if (!controller.MayLoadPreset(model.currentPreset))
        return;
    // Copied, because the model may change again before the timer fires.
    mPendingPresetPath = model.currentPath;
    mPendingPreset = model.currentPreset;
    controller.OnPresetPathShown(mPendingPresetPath);
    CLOG("preset", CLog::kNotice, "PreviousNextReloadTimer Selected : ", mPendingPreset.pack, ",",
         mPendingPreset.name);
    if (mPresetButton != nullptr)
    {
        mPresetButton->SetText(mPendingPreset.name);
        mPresetButton->setTitle(Utf8ToJuce(mPendingPreset.name));
        if (juce::AccessibilityHandler* handler = mPresetButton->getAccessibilityHandler())
        {
            // With the focus on the button a change of its value is enough for a screen reader;
            // without it the name has to be announced outright.
            if (mPresetButton->hasKeyboardFocus(false))
                handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
            else
                juce::AccessibilityHandler::postAnnouncement(Utf8ToJuce(mPendingPreset.name),
                                                             juce::AccessibilityHandler::AnnouncementPriority::medium);
        }
        // The load ends in OnCurrentPresetChanged, which would report the same name a second time.
        // The flag silences that one notice.
        mSkipNextAccessibilityNotice = true;
        mPresetButton->repaint();
    }
    // Restarting the timer merges quick steps: with a delay of 10 ms, steps at 0, 6 and 12 ms lead
    // to one load at about 22 ms, of the last preset.
    stopTimer(kLoadTimer);
    startTimer(kLoadTimer, mPresetLoadDelay);
}

void BrowserToolbarPreset::timerCallback(int timerId)
{
    if (timerId != kLoadTimer)
        return;
    PresetBrowserController& controller = RequireController();
    UpdateInfoBackground(mPendingPreset);
    // Timers repeat until stopped, so without this the same preset would be loaded again after
    // each delay.
    stopTimer(kLoadTimer);
    controller.LoadPresetFromPath(true, 0, mPendingPresetPath, 3);
}

void BrowserToolbarPreset::LoadPresetRequest(const std::string& path, int part)
{
    // Part 0 on the toolbar of another part means that toolbar's own part. On the toolbar of part
    // 3, a request for part 0 loads into 3 and one for part 2 loads into 2; on the toolbar of part
    // 0, part 0 stays 0.
    std::int32_t target = part;
    if (part == 0 && part != mPartIndex)
    {
        // Only the redirected request drops an empty path; the others pass it on to the
        // controller.
        if (path.empty())
            return;
        CLOG("preset", CLog::kNotice, "Preset handed from the part toolbar to the main browser: ", path);
        target = mPartIndex;
    }
    RequireController().LoadPresetFromPath(true, target, path, 3);
}

// ---- the preset list ----

void BrowserToolbarPreset::OpenPresetPopup(SmartComponent*)
{
    if (mPresetButton == nullptr)
        return;
    // A container from the layout takes precedence over the built-in menu and is opened without
    // touching the button's toggle state.
    if (mPresetPopupContainer != nullptr)
    {
        mPresetPopupContainer->OpenComponent();
        return;
    }
    PresetBrowserController& controller = RequireController();
    PresetPopupMenu& list = *mPresetPopupMenu;
    list.mTargetComponent = mPresetButton;
    // Goes in as the entry to mark and comes back as the choice: ApplyPresetListChoice reads
    // mCurrent after the menu closes.
    list.mCurrent = PresetMenuEntry{controller.GetCurrentPresetId(), 0};
    mPresetButton->SetToggleState(true);
    // The callback also runs for a dismissed menu, so the button is released first and the choice
    // is applied for positive answers alone.
    list.ShowPopupMenu(PresetPopupMenu::kByType, true, this, [this](int chosen) {
        SetOff(mPresetButton);
        if (chosen > 0)
            ApplyPresetListChoice();
    });
}

void BrowserToolbarPreset::ApplyPresetListChoice()
{
    PresetBrowserController& controller = RequireController();
    PresetBrowserModel& model = controller.GetModel();
    // Copied, so that the refreshes below cannot change the choice while it is still being
    // applied.
    const PresetMenuEntry chosen = mPresetPopupMenu->mCurrent;
    const std::string path = model.GetPresetFilePath(chosen.id, true);
    // If the browser is browsing and already lists the file, its filters stay as the user set
    // them. Otherwise they are cleared and rebuilt around the chosen preset.
    const bool inResults = model.browsingMode != 0 &&
                           std::any_of(model.results.begin(), model.results.end(),
                                       [&](const ResultRow& row) { return row.filePath == path; });
    if (!inResults)
    {
        controller.ClearAllFilters(true);
        mPresetSelectedInToolbar();
        // Part -1 marks an entry of the browser's results.
        if (chosen.part != -1)
        {
            controller.types.SetSelectedNames({chosen.id.type}, true);
            // The subtype narrows the filter just where the menu shows subtypes, for all types or
            // for this one. With mSubtypeTypes holding "Bass" and mShowSubtypes off, a bass preset
            // filters by type and subtype, a lead preset by type alone.
            const std::vector<std::string>& subtypeTypes = mPresetPopupMenu->mSubtypeTypes;
            if (mPresetPopupMenu->mShowSubtypes ||
                std::find(subtypeTypes.begin(), subtypeTypes.end(), chosen.id.type) != subtypeTypes.end())
                controller.subtypes.SetSelectedNames({chosen.id.subtype}, true);
            // The active filters have to be brought up to date before the results are fetched with
            // them.
            controller.RefreshActiveFilters();
            controller.RefreshResults(true, true);
        }
    }
    // No file path means there is nothing to load, so the current preset is reset. A path with
    // instrument id 0 leaves the model's current preset as it is, and ShowPresetSelection goes on
    // with that one.
    if (path.empty())
        model.ResetCurrentPreset();
    else if (chosen.id.instrumentId != 0)
    {
        model.currentPreset = chosen.id;
        model.currentPath = path;
        // The old index and the waiting selection belong to the previous preset and must not
        // survive next to the new path.
        model.currentIndex = -1;
        model.pendingSelection = -1;
    }
    ShowPresetSelection();
}

void BrowserToolbarPreset::ClosePresetPopup()
{
    if (mPresetPopupContainer != nullptr)
        mPresetPopupContainer->CloseComponent();
}

// ---- saving ----

void BrowserToolbarPreset::RequestSave(const SaveRequest* request)
{
    if (request == nullptr)
        return;
    auto* library = dynamic_cast<PresetLibraryController*>(&RequireController());
    if (library == nullptr)
        return;
    // PrepareSavePreset gets this copy, and forceSaveAs and part are read from it afterwards, not
    // from the caller's request.
    SaveRequest prepared = *request;
    PresetDataId id = library->PrepareSavePreset(prepared);
    // Remembered because PopupSaveOk has no part among its arguments, whether it is called from
    // here or by the popup.
    mSavePartIndex = prepared.part;
    if (prepared.forceSaveAs)
    {
        if (mSavePopup != nullptr)
        {
            // The popup gets `this` to report back to, so the toolbar must outlive an open popup.
            // The preset is set before opening, so the popup does not appear with the previous
            // one.
            mSavePopup->SetPresetToSave(id, this, prepared.part);
            mSavePopup->OpenComponent();
        }
        return;
    }
    // Seconds since the epoch, stamped here just for a direct save.
    id.timeLastSave = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    PopupSaveOk(id, false);
}

void BrowserToolbarPreset::PopupSaveOk(const PresetDataId& id, bool)
{
    bool saved = false;
    // An exception from the controller or the save ends up as saved == false, so it reaches the
    // user through the same message as a plain failure.
    try
    {
        auto* library = dynamic_cast<PresetLibraryController*>(&RequireController());
        saved = library != nullptr && library->SaveCurrentSoundAs(id, static_cast<std::uint32_t>(mSavePartIndex));
    }
    catch (const std::exception& e)
    {
        CLOG("preset", CLog::kError, "save failed: ", e.what());
    }
    if (saved)
    {
        // Sent on success alone, so listeners can take it as proof that SaveCurrentSoundAs
        // returned true.
        mSaveDone();
        return;
    }
    CLOG("preset", CLog::kError, "could not save preset ... ", id.ToString());
    // The user would otherwise believe the preset saved.
    ShowPopupMessage(DeclarativeUI::IMessagePopup::kError, kSaveFailed);
}

void BrowserToolbarPreset::PopupSaveClosed()
{
    SetOff(mNextButton);
    SetOff(mPreviousButton);
}

void BrowserToolbarPreset::EmitSave()
{
    // Saves nothing itself; it just notifies whoever is connected to the "Save" signal.
    mSave(1);
}

// ---- keys and clicks ----

bool BrowserToolbarPreset::keyPressed(const juce::KeyPress& key)
{
    // Returning true marks the key as used. Unknown keys go to the base class, so its own handling
    // keeps working.
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::downKey)
    {
        LoadNextPreset();
        return true;
    }
    if (code == juce::KeyPress::upKey)
    {
        LoadPreviousPreset();
        return true;
    }
    // Alt is excluded because AltGr arrives as Ctrl plus Alt on Windows, and typing with it must
    // not trigger a shortcut.
    const bool command = mods.isCtrlDown() && !mods.isAltDown();
    if (command && (code == 'L' || code == 'l'))
    {
        if (mFavoriteButton != nullptr)
        {
            // A simulated press and release lets the button toggle itself and tell its listeners,
            // so the shortcut takes the same path as a mouse click.
            mFavoriteButton->mouseDown(DeclarativeUI::MakeDefaultMouseEvent(*mFavoriteButton));
            mFavoriteButton->mouseUp(DeclarativeUI::MakeDefaultMouseEvent(*mFavoriteButton));
        }
        return true;
    }
    // The result list interprets the digit. The key counts as used even when there is no list.
    if (command && code >= '1' && code <= '9')
    {
        if (mBrowserPanel != nullptr && mBrowserPanel->GetResultList() != nullptr)
            mBrowserPanel->GetResultList()->keyPressed(key);
        return true;
    }
    return SmartComponent::keyPressed(key);
}

void BrowserToolbarPreset::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Needed for more than form: unbound buttons are null too, so a null component would match
    // mSettingsButton below and then be dereferenced.
    if (component == nullptr)
        return;
    if (component == mSettingsButton)
    {
        // The click has already toggled the button, so the menu opens on the click that switches
        // it on and not on the one that switches it off.
        if (mSettingsButton->GetToggleState())
            ShowSettingsMenu();
    }
    else if (component == mNextButton)
        LoadNextPreset();
    else if (component == mPreviousButton)
        LoadPreviousPreset();
    else if (component == mPresetButton)
        OpenPresetPopup(component);
    else if (component == mFavoriteButton && mBrowserPanel != nullptr)
        RequireController().SetCurrentPresetFavorite(mFavoriteButton->GetToggleState());
}

void BrowserToolbarPreset::FocusLibraryButton()
{
    if (mLibraryButton != nullptr)
        mLibraryButton->grabKeyboardFocus();
}

// ---- what the toolbar shows ----

const PresetDataId& BrowserToolbarPreset::GetToolbarCurrentPreset()
{
    // The caller must have checked mPresetManager. Parts count from 1, so mPartIndex 2 gives
    // parts[1]; index 0, or 3 with two parts, gives the id of the whole preset. The reference
    // points into the edited preset, so don't keep it across a load.
    const PresetData& edited = mPresetManager->GetEditedPreset();
    if (mPartIndex > 0 && static_cast<std::size_t>(mPartIndex) <= edited.parts.size())
        return edited.parts[static_cast<std::size_t>(mPartIndex - 1)];
    return edited.id;
}

bool BrowserToolbarPreset::IsPlaylistPreset()
{
    return mPresetManager != nullptr && GetToolbarCurrentPreset().playlistPreset != 0;
}

void BrowserToolbarPreset::NotifyPresetName()
{
    if (mPresetManager == nullptr)
        return;
    const PresetDataId& preset = GetToolbarCurrentPreset();
    const std::string text = preset.name + mPresetManager->GetModifiedMarker();
    // One of the two name signals fires per call, never both, so a listener interested in each
    // kind of preset has to connect to both.
    if (preset.mode != 0)
        mChangeCurrentPresetMultiName(text);
    else
        mChangeCurrentPresetName(text);
}

void BrowserToolbarPreset::UpdateFavoriteButton()
{
    // Reads the favorite mark of the whole edited preset, even on a part's toolbar, unlike the
    // name, which comes from GetToolbarCurrentPreset.
    if (mFavoriteButton != nullptr && mPresetManager != nullptr)
        mFavoriteButton->SetToggleState(mPresetManager->GetEditedPreset().id.isFavorite);
    // Runs even without a button or a manager's answer to show, and throws when there is no
    // browser controller.
    RequireController().NotifyFavoriteChange(false);
}

void BrowserToolbarPreset::UpdateBanner()
{
    if (mBanner != nullptr)
        mBanner->SetText(GetInstrumentName(kProductInstrumentId, false));
}

void BrowserToolbarPreset::SetPresetButtonText(const std::string& text, const std::string& title, bool notify)
{
    // Requires a bound mPresetButton; both callers test it. `title` is what a screen reader gets
    // and may differ from the visible text, for example by leaving out the modified marker.
    mPresetButton->SetText(text);
    const juce::String accessibleTitle = Utf8ToJuce(title);
    // The title goes to the toolbar itself in one case: the toolbar is on screen but its button is
    // not. Otherwise the button carries it.
    if (mPresetButton->isShowing() || !isShowing())
        mPresetButton->setTitle(accessibleTitle);
    else
        setTitle(accessibleTitle);
    if (notify)
        if (juce::AccessibilityHandler* handler = mPresetButton->getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
    mPresetButton->repaint();
}

std::string BrowserToolbarPreset::EllipsizedName(const std::string& name, const std::string& suffix) const
{
    if (name.empty())
        return name;
    if (mPresetButton == nullptr)
        return name + suffix;
    // Measured with the font the button draws with at present; another font would put the cut in
    // the wrong place.
    const juce::Font font = mPresetButton->GetCurrentDrawable().Text().GetFont();
    const int available = mPresetButton->getWidth();
    const juce::String whole = Utf8ToJuce(name);
    const juce::String marker = Utf8ToJuce(suffix);
    if (available >= TextWidth(font, whole))
        return name + suffix;
    const int length = whole.length();
    if (length < 2)
        return name;
    juce::String candidate;
    // Tries the longest cut first, so the first one that fits keeps the most text. "Warm Pad" has
    // 8 characters and starts with 6: "Warm P...", then "Warm ...", then "Warm...", each followed
    // by the marker. If nothing fits, the loop ends with the dots and the marker alone.
    for (int kept = length - 2; kept >= 0; --kept)
    {
        candidate = whole.substring(0, kept) + "..." + marker;
        if (TextWidth(font, candidate) <= available)
            break;
    }
    return candidate.toStdString();
}

std::string BrowserToolbarPreset::InfoBackgroundPath(const PresetDataId& preset) const
{
    std::string folder = std::string(kDefaultBackgroundFolder) + "/";
    const auto found = mBackgroundCounts.find(preset.type);
    // The hash makes the choice stable: the same name gets the same picture as long as the count
    // is unchanged. With 3 folders, a hash of 11 gives 11 % 3 + 1 = 3. The test for a count above
    // 0 also prevents a division by zero.
    if (found != mBackgroundCounts.end() && found->second > 0)
        folder = JoinPath({preset.type,
                           std::to_string(Fnv1a64(preset.name) % static_cast<std::uint64_t>(found->second) + 1)}) +
                 "/";
    return mBackgroundFolder + folder + kInfoImageName;
}

void BrowserToolbarPreset::UpdateInfoBackground(const PresetDataId& preset)
{
    if (mInfoBackground == nullptr)
        return;
    mInfoBackground->SetImagePath("bg-image", InfoBackgroundPath(preset), false);
    mInfoBackground->repaint();
}

// ---- load results and the preset manager ----

void BrowserToolbarPreset::OnPresetLoadResult(int code)
{
    // Code 0 announces a load that is starting; the matching stop signal comes from
    // OnCurrentPresetChanged. Codes 1 and 2 show an error, but just on a visible toolbar, and
    // other codes are ignored.
    switch (code)
    {
    case 0:
        SetOff(mNextButton);
        SetOff(mPreviousButton);
        mStartLoadPreset();
        break;
    case 1:
        if (isVisible())
            ShowPopupMessage(DeclarativeUI::IMessagePopup::kError, kPresetNotFound);
        break;
    case 2:
        if (isVisible())
            ShowPopupMessage(DeclarativeUI::IMessagePopup::kError, mVersionMismatchText);
        break;
    default:
        break;
    }
}

void BrowserToolbarPreset::OnPresetListChanged()
{
    // Also serves as the first fill in InitAfterAllGUILoaded.
    UpdateBanner();
    OnCurrentPresetChanged();
    UpdateFavoriteButton();
}

void BrowserToolbarPreset::OnCurrentPresetChanged()
{
    if (mPresetManager == nullptr)
        return;
    const PresetDataId& preset = GetToolbarCurrentPreset();
    if (mPresetButton != nullptr)
    {
        SetPresetButtonText(preset.name + mPresetManager->GetModifiedMarker(), preset.name,
                            !mSkipNextAccessibilityNotice);
        // Used up by one change, so a later change that did not start in ShowPresetSelection is
        // reported to screen readers again.
        mSkipNextAccessibilityNotice = false;
    }
    if (IsMainToolbar() && mBrowserPanel != nullptr)
    {
        mBrowserPanel->UpdateResultListToCurrentPreset();
        mBrowserPanel->EmitNewPresetToDisplay({}, 0);
    }
    // Worked out before the signals go out, because `preset` refers to the manager's data and a
    // listener might change it.
    const bool multi = preset.mode != 0;
    // The stop signal precedes the load signals, so listeners leave their loading state before
    // they refresh. LoadAnyPreset then follows for single and multi presets alike.
    mStopLoadPreset();
    if (multi)
        mLoadPresetMulti();
    else
        mLoadPreset();
    mLoadAnyPreset();
    NotifyPresetName();
    mIsPlaylistPresetSignal(IsPlaylistPreset() ? 1 : 0);
    OnAfterCurrentPresetChanged();
    for (juce::Component* component : {static_cast<juce::Component*>(mNextButton),
                                       static_cast<juce::Component*>(mPreviousButton),
                                       static_cast<juce::Component*>(this)})
        if (component != nullptr)
            component->setEnabled(true);
    // Uses the id of the whole preset, so a part's toolbar shows the same background as the main
    // one.
    UpdateInfoBackground(mPresetManager->GetEditedPreset().id);
}

void BrowserToolbarPreset::OnPresetLoadEnded()
{
    mPresetLoadedAllDone();
}

void BrowserToolbarPreset::OnPresetStateChanged(const PresetDataId& shown, std::int32_t slot, std::int32_t child)
{
    // Changes reported while the loader is busy are dropped here rather than queued.
    if (mPresetManager == nullptr || mPresetManager->IsLoaderBusy())
        return;
    if (mPresetButton != nullptr)
    {
        // `shown` is trusted for slot 0 with child -1 alone; for other slots the toolbar looks up
        // its own current preset.
        const PresetDataId& preset = slot == 0 && child == -1 ? shown : GetToolbarCurrentPreset();
        const std::string text = EllipsizedName(preset.name, mPresetManager->GetModifiedMarker());
        // Compares with the text on the button, dots and marker included. An equal text ends the
        // call before the name signals too, so repeated edits of an already marked preset cause no
        // repaint and no notice.
        if (text == mPresetButton->GetCurrentDrawable().GetText())
            return;
        SetPresetButtonText(text, text, true);
    }
    NotifyPresetName();
}

// ---- popups ----

void BrowserToolbarPreset::ShowPopupMessage(int kind, const std::string& text)
{
    // Without a message popup the text is dropped. Type and message are set before opening, so the
    // popup does not appear with its previous content.
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->SetType(kind);
    mMessagePopup->SetMessage(text);
    mMessagePopup->OpenPopup();
}

void BrowserToolbarPreset::SetLikeState(bool liked)
{
    // Changes the button alone and does not tell the controller, unlike a click on it.
    if (mFavoriteButton != nullptr)
        mFavoriteButton->SetToggleState(liked);
}

bool BrowserToolbarPreset::IsPopupShowing(int popup) const
{
    // 0 asks for the save popup and 1 for the preset list container; other numbers, and popups
    // that were not found, give false. isShowing also looks at the parents, so this is stricter
    // than IsSavePopupShowing.
    const SmartComponent* component = popup == 0   ? static_cast<const SmartComponent*>(mSavePopup)
                                      : popup == 1 ? static_cast<const SmartComponent*>(mPresetPopupContainer)
                                                   : nullptr;
    return component != nullptr && component->isVisible() && component->isShowing();
}

} // namespace Corvane::JuceCorvaneLib
