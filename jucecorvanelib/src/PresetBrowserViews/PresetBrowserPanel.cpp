/*
 * Connects the widgets of the preset browser to the PresetBrowserController, which holds the
 * filters and the results. User actions arrive through named slots and listener callbacks, change
 * the controller or its model and ask for a refresh; UpdateResultList then turns the model's
 * results into rows, in the same order, so that a row number is also a result index. BindChildren
 * finds the widgets by name and makes the panel the controller's view, and InitAfterAllGUILoaded
 * finishes the setup. Two flags, mSelectingRows and mNotifyingSelection, keep selection changes
 * made here from coming back as user actions.
 */
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserPanel.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowserViews/ActiveFiltersComponent.h"
#include "jucecorvanelib/src/PresetBrowser/ISmartFilledView.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartSearchBarPresetBrowser.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <algorithm>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

// Gives null for a null manager, for a manager without a controller and for a controller of
// another type. CanBrowse and UpdateResultListToCurrentPreset call it again to ask the manager for
// what it holds now.
PresetBrowserController* BrowserControllerOf(IPresetManager* manager)
{
    return manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->FindPresetBrowserController())
                              : nullptr;
}

bool IsOn(const Button* button)
{
    return button != nullptr && button->GetToggleState();
}

// A toggle can stay on while its page is hidden. isShowing() also looks at the parents, so such a
// button does not count.
bool IsShownAndOn(const Button* button)
{
    return IsOn(button) && button->isShowing();
}

// Both keys count as sorting by name. OnSortChanged and OnFeaturedToggled use this to decide
// whether the primary key has to move to second place.
bool IsNameSortKey(std::int32_t key)
{
    return key == 1 || key == 6;
}

/// The sort key of the third column's choice: designer, bank, instrument.
std::int32_t ThirdColumnSortKey(int choice)
{
    // The keys do not follow the order of the choices: choice 1 gives 5 and choice 2 gives 4.
    // Another choice gives 0, which lies outside the 3 to 5 that OnColumnOptionChanged takes for a
    // third-column key.
    switch (choice)
    {
    case 0:
        return 3;
    case 1:
        return 5;
    case 2:
        return 4;
    default:
        return 0;
    }
}

// Switches are stored as slot values, 1 for on and 0 for off. Without a manager nothing is stored.
void SetPreference(IPresetManager* manager, const char* name, bool on)
{
    if (manager != nullptr)
        manager->SetSlotValue(name, on ? 1.0f : 0.0f, false, 0);
}

} // namespace

// Throws when the manager is null or has no browser controller, so a panel that exists was built
// with a manager that is not null. mController is a raw pointer and is valid just as long as
// mControllerLifetime is not null.
PresetBrowser::PresetBrowser(const std::string& name, IPresetManager* presetManager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager),
      mController(BrowserControllerOf(presetManager)),
      mControllerLifetime(mController != nullptr ? mController->GetLifetime() : nullptr),
      mLaunchUrl([](const juce::URL& url) { url.launchInDefaultBrowser(); })
{
    if (mController == nullptr)
        throw std::runtime_error(kMissingController);
    // The shown flags belong to the controller, which exists before the panel does, so they may
    // still hold what an earlier panel left. A new panel starts with the filter lists hidden.
    ResetFilterVisibility();
    RegisterSignalsAndSlots();
}

// Takes the panel off whatever it was added to; the casts choose the interface it was registered
// under. The controller is told that the browser is gone only if it still lives and this panel is
// its view, so a panel that never bound does not switch off another one.
PresetBrowser::~PresetBrowser()
{
    if (mResultList != nullptr)
        mResultList->RemoveListener(static_cast<ResultList::IListener*>(this));
    if (mResultHeader != nullptr)
        mResultHeader->RemoveListener(static_cast<ResultListHeader::IListener*>(this));
    for (SmartComponent* component : mListenedTo)
        component->RemoveListener(this);
    // The plug-in may release the preset manager, and its controller with it, before the GUI.
    if (mControllerLifetime != nullptr && mController->GetBrowserView() == this)
        mController->SetBrowserShown(false);
}

// A real panel is made for slot index 0 alone; other slots get an empty component of the same
// name, so lookups by name still find something. Without a parameter controller generator the
// manager is null and the constructor throws.
SmartComponent* PresetBrowser::Create(const XmlNode*, const std::string& name, DeclarativeUI::SShared& shared)
{
    if (shared.mSlotIndex != 0)
        return new SmartComponent(name);
    IPresetManager* manager =
        shared.mParameterControllerGenerator != nullptr ? shared.mParameterControllerGenerator->GetPresetManager() : nullptr;
    auto panel = std::make_unique<PresetBrowser>(name, manager);
    panel->mShared = &shared;
    return panel.release();
}

// Throws instead of returning null, so callers need no test of their own. Slots and listener
// callbacks run in RunGuarded for this reason; code that calls the panel directly gets the
// exception.
PresetBrowserController& PresetBrowser::Controller() const
{
    // The plug-in may release the preset manager's controller before the GUI.
    if (mControllerLifetime == nullptr)
    {
        throw std::runtime_error(kMissingController);
    }
    return *mController;
}

// Store mode alone forbids browsing. When the manager has no controller any more, the answer is
// still true.
bool PresetBrowser::CanBrowse() const
{
    const PresetBrowserController* held = BrowserControllerOf(mPresetManager);
    return held == nullptr || !held->IsInStoreMode();
}

void PresetBrowser::RegisterSignalsAndSlots()
{
    // Signals are registered by the address of the member, so the names below lead straight to the
    // objects that the methods of this panel fire.
    RegisterSignal<void(const std::string&, int)>("NewPresetToDisplay", &mNewPresetToDisplay);
    RegisterSignal<void()>("ResultListSelectionChanged", &mResultListSelectionChanged);
    RegisterSignal<void(int)>("ShowHideBanksPanel", &mShowHideBanksPanel);
    RegisterSignal<void(int)>("ShowHideSearchAndFiltersPanel", &mShowHideSearchAndFiltersPanel);
    RegisterSignal<void(const std::string&)>("SetBankName", &mSetBankName);
    RegisterSignal<void(const std::string&)>("SetBankImage", &mSetBankImage);
    RegisterSignal<void()>("CloseFilterPanels", &mCloseFilterPanels);
    RegisterSignal<void()>("OpenGuiPageLibrary", &mOpenGuiPageLibrary);
    RegisterSignal<void()>("OpenGuiPageExplore", &mOpenGuiPageExplore);
    RegisterSignal<void()>("OpenGuiPageInstrument", &mOpenGuiPageInstrument);
    RegisterSignal<void()>("OpenGuiPageLiked", &mOpenGuiPageLiked);
    RegisterSignal<void(int)>("ShowHideResultButton", &mShowHideResultButton);
    RegisterSignal<void()>("OpenSidePanelSettings", &mOpenSidePanelSettings);
    RegisterSignal<void()>("CloseSidePanelSettings", &mCloseSidePanelSettings);
    RegisterSignal<void(int)>("HideShowMidiAssignPanel", &mHideShowMidiAssignPanel);
    RegisterSignal<void(int)>("ChangeMidiFocusBtnState", &changeMidiFocusBtnState);
    RegisterSignal<void(const std::string&)>("ChangeMidiController", &changeMidiController);
    RegisterSignal<void(int)>("ShowLinkMidiControllerBtn", &showLinkMidiControllerBtn);
    RegisterSignal<void()>("FlashMidiLed", &flashMidiLed);

    // What a slot runs may reach the controller, which the plug-in can release before the GUI: the
    // error is logged and goes no further than the slot.
    const auto guarded = [this](auto body) {
        // Wraps a slot body of any signature in RunGuarded. The body is copied into the returned
        // lambda, so it outlives this method, and `this` has to stay valid as long as the slot can
        // be called.
        return [this, body](auto&&... args) { RunGuarded(getName().toStdString(), [&] { body(args...); }); };
    };
    // The name is ignored and the index alone picks the result. Filter mode comes first, so that a
    // hardware browse is ended before the load.
    RegisterSlot<void(const std::string&, int)>("SetSelectedPreset", guarded([this](const std::string&, int index) {
        SwitchToFilterMode(true);
        Controller().LoadResultAt(index);
    }));
    // Passing false leaves the page that is open as it is; the filters are cleared where the user
    // stands and the list goes back to its top.
    RegisterSlot<void()>("ClearAllFilters", guarded([this] {
        SwitchToFilterMode(false);
        Controller().ClearAllFilters(true);
        if (mResultList != nullptr)
            mResultList->ScrollToRow(0);
        Controller().SpeakText("Clear all filters");
    }));
    // The text is stored before the refresh, which searches with it. A panel without a search bar
    // searches for an empty text. The highlight is removed because its row number may mean another
    // preset afterwards.
    RegisterSlot<void()>("UpdateSearchBar", guarded([this] {
        Controller().SetSearchText(mSearchBar != nullptr ? mSearchBar->GetEditor().getText().toStdString() : std::string());
        Controller().RefreshResults(true, true);
        if (mResultList != nullptr)
            mResultList->SetHighlightedRow(-1);
    }));
    // The guard is for a call that comes while OnResultSelectionChanged is firing its signal.
    // Without it, the row of the current preset would replace the selection the user has just
    // made.
    RegisterSlot<void()>("UpdateResultListToCurrentPreset", guarded([this] {
        if (mNotifyingSelection)
            return;
        UpdateResultListToCurrentPreset();
        mNewPresetToDisplay("", 0);
    }));
    RegisterSlot<void(const std::string&)>("SelectPackInBrowser",
                                           guarded([this](const std::string& name) { SelectPackInBrowser(name, true); }));
    RegisterSlot<void(const std::string&)>("SelectVariation",
                                           guarded([this](const std::string& name) { Controller().SelectVariation(name); }));
    // A current index of -1, or one beyond the results, clears the selection instead of scrolling.
    RegisterSlot<void()>("ScrollToCurrentPresetOnResultList",
                         guarded([this] { SelectRowInResultList(Controller().GetModel().currentIndex, true); }));
    // The shuffle flag sits in the controller and takes effect with the next query, so the refresh
    // has to follow it.
    RegisterSlot<void(int)>("SetRandomPresetMode", guarded([this](int on) {
        Controller().shuffle = on > 0;
        Controller().RefreshResults(true, true);
    }));
    RegisterSlot<void()>("SwitchToFilterModePreset", guarded([this] { SwitchToFilterMode(true); }));
    RegisterSlot<void()>("SetHomeMode", guarded([this] {
        CloseFilterPanels();
        Controller().SetBrowseMode(0, true);
    }));
    // While the home page button is on, this closes the filter panels and leaves the browse mode
    // alone.
    RegisterSlot<void()>("SetExploreMode", guarded([this] {
        CloseFilterPanels();
        if (!IsOn(mHomePageButton))
            Controller().SetBrowseMode(0, IsOn(mSoundBanksButton));
    }));
    RegisterSlot<void()>("SetLikedMode", guarded([this] {
        CloseFilterPanels();
        Controller().SetBrowseMode(1, true);
    }));
    RegisterSlot<void()>("SetTagsMode", guarded([this] {
        CloseFilterPanels();
        Controller().SetBrowseMode(2, true);
    }));
    RegisterSlot<void(int)>("ToggleUserMode", guarded([this](int on) { SetUserFilter(on != 0); }));
    RegisterSlot<void()>("SelectFirstPreset", guarded([this] {
        SwitchToFilterMode(true);
        Controller().LoadResultAt(0);
    }));
    RegisterSlot<void()>("FocusResultList", guarded([this] { FocusResultList(); }));
    // The skip flag works once: SwitchToFilterMode sets it when it leaves the home page, and the
    // next focus request is dropped and clears it. A request made while the home page button is on
    // is dropped in the same way.
    RegisterSlot<void(int)>("FocusSearchBar", guarded([this](int selectAll) {
        if (!mSkipNextSearchFocus && !IsOn(mHomePageButton))
            FocusSearchBar(selectAll != 0);
        else
            mSkipNextSearchFocus = false;
    }));
    RegisterSlot<void(int)>("HandleTabSwitch", guarded([this](int tab) { HandleTabSwitch(tab); }));
    RegisterSlot<void(int)>("SetVariationsFilterVisible",
                            guarded([this](int v) { SetFilterVisible(Controller().variations, nullptr, v); }));
    RegisterSlot<void(int)>("SetTypesFilterVisible", guarded([this](int v) { SetFilterVisible(Controller().types, mTypesFilterButton, v); }));
    RegisterSlot<void(int)>("SetCharacteristicsFilterVisible",
                            guarded([this](int v) { SetFilterVisible(Controller().characteristics, mCharacteristicsFilterButton, v); }));
    RegisterSlot<void(int)>("SetPacksFilterVisible", guarded([this](int v) { SetFilterVisible(Controller().banks, mPacksFilterButton, v); }));
    RegisterSlot<void(int)>("SetDesignersFilterVisible", guarded([this](int v) { SetFilterVisible(Controller().designers, nullptr, v); }));
    RegisterSlot<void(int)>("SetArtistsFilterVisible",
                            guarded([this](int v) { SetFilterVisible(Controller().artists, mArtistsFilterButton, v); }));
    RegisterSlot<void(const std::string&)>("SetCurrentTag", guarded([this](const std::string& name) { SetCurrentTag(name); }));
    // The manager is used without a null test here, which holds because the constructor refuses to
    // build a panel without one.
    RegisterSlot<void(const std::string&)>("SelectMidiController",
                                           guarded([this](const std::string& name) { mPresetManager->SelectMidiController(name); }));
}

// ---- binding ------------------------------------------------------------------------------------

void PresetBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // These two are listened to even when BindChildren returns early. mListenedTo records each
    // component so that the destructor can leave it again.
    for (const char* name : {"filter_button", "sort_button"})
        if (SmartComponent* child = GetChild(name, true))
        {
            child->AddListener(this);
            mListenedTo.push_back(child);
        }
    BindChildren();
    // The header is null when it does not exist or when BindChildren returned early because the
    // controller already had a view.
    if (mResultHeader != nullptr)
    {
        const auto& columns = mResultHeader->GetColumns();
        // Columns 0 and 1 start with their first choice and take its text as title. Column 2 is
        // left out because its choice is a stored preference, written by OnColumnOptionChanged.
        // The second test covers a header with fewer than two columns.
        for (std::size_t k = 0; k < 2 && k < columns.size(); ++k)
        {
            mResultHeader->SetColumnChoice(k, 0);
            if (!columns[k].mOptions.empty())
                mResultHeader->SetColumnTitle(k, columns[k].mOptions.front());
        }
    }
}

void PresetBrowser::BindChildren()
{
    PresetBrowserController& c = Controller();
    // The first panel to bind becomes the view. A later one stops here with its widget pointers
    // still null, which is one reason why the methods below test them.
    if (c.GetBrowserView() != nullptr)
        return;
    const auto listen = [this](SmartComponent* component) {
        if (component != nullptr)
        {
            component->AddListener(this);
            mListenedTo.push_back(component);
        }
    };
    mClearSearchButton = Find<Button>("clear_searchbar_button");
    listen(mClearSearchButton);
    mResultList = Find<PresetBrowserResultList>(kResultListName);
    // The result list is the one widget the panel cannot do without; the others may be missing.
    // The throw comes before the controller is told about the panel, so a panel that failed does
    // not become its view.
    if (mResultList == nullptr)
        throw std::runtime_error("Failed to load mandatory component PRL Body");
    mResultList->AddListener(static_cast<ResultList::IListener*>(this));
    mResultHeader = Find<PresetBrowserResultListHeader>("PRL Header");
    if (mResultHeader != nullptr)
        mResultHeader->AddListener(static_cast<ResultListHeader::IListener*>(this));
    mResultMessageButton = Find<Button>("PRL Message");
    listen(mResultMessageButton);
    mSearchBar = Find<SmartSearchBarPresetBrowser>("searchbar");
    mLikedSoundsButton = Find<Button>("Liked Sounds Button");
    if (mLikedSoundsButton != nullptr)
        mLikedSoundsButton->SetAccessibilityTexts("Liked presets", "Opens the liked presets tab", "", false);
    mAllSoundsButton = Find<Button>("All Sounds Button");
    mSoundBanksButton = Find<Button>("Browser Sound Banks Button");
    mHomePageButton = Find<Button>("Home Page Button");
    mHomePanel = GetChild("Home Panel", true);
    mUserFilterButton = Find<Button>("User Filter Button");
    mCurrentTagTitle = GetChild("Browse Panel Title Current Tag", true);
    mGridFilterPanel = GetChild("Grid Filter Panel", true);
    mAnimatedFilterPanel = GetChild("Animated Filter Panel", true);
    listen(mGridFilterPanel);
    listen(mAnimatedFilterPanel);
    mVariationsFilterButton = Find<Button>("Variations Filter Button");
    mTypesFilterButton = Find<Button>("Types Filter Button");
    mCharacteristicsFilterButton = Find<Button>("Characteristics Filter Button");
    mPacksFilterButton = Find<Button>("Packs Filter Button");
    mArtistsFilterButton = Find<Button>("Artists Filter Button");
    // The list can hold null pointers, since none of these buttons has to exist. The artists
    // button joins it in sound design mode alone; otherwise ShowResultComponents leaves that
    // button's visibility untouched.
    mFilterButtons = {mTypesFilterButton, mVariationsFilterButton, mCharacteristicsFilterButton, mPacksFilterButton};
    if (mPresetManager != nullptr && mPresetManager->IsSoundDesignMode())
        mFilterButtons.push_back(mArtistsFilterButton);

    // From this call on the controller can call back into the panel, so it comes after the widgets
    // are found. The selection is brought in line last, once the preferences are applied.
    c.setBrowserComponent(this);
    c.ApplyResultListPreferences();
    c.SetBrowserShown(true);
    UpdateResultListToCurrentPreset();
}

// Runs when the whole GUI exists, because the message popup and the product image lie outside this
// panel. mShared is set by Create, so a panel made directly skips both.
void PresetBrowser::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    if (mShared != nullptr)
    {
        mMessagePopup = mShared->GetRequiredComponentAs<MessagePopup>("MessagePopup", "", "");
        // The image component is optional. Its path is built from the product's instrument name,
        // so each instrument needs a picture of that name in the folder.
        if (const auto shot = mShared->mComponents.find(kBeautyShotName);
            shot != mShared->mComponents.end() && shot->second != nullptr)
            shot->second->SetImagePath("bg-image",
                                       "__SHARED__/images/qm8_images/bmp/__SIZE__/instruments/" +
                                           GetProductInstrumentName() + ".png",
                                       true);
    }
    if (mPresetManager != nullptr)
        mPresetManager->SetReservedInternalParam11(1.0f); // the browse-mode parameter: filters
    ResetFilterVisibility();
    PresetBrowserController& c = Controller();
    // A tab group turns its first tab on without a toggle signal: the list under it lists its items.
    for (const auto& [button, list] : {std::pair<Button*, SmartFilledController*>{mTypesFilterButton, &c.types},
                                       {mCharacteristicsFilterButton, &c.characteristics},
                                       {mPacksFilterButton, &c.banks},
                                       {mVariationsFilterButton, &c.variations},
                                       {mArtistsFilterButton, &c.artists}})
        if (IsOn(button))
        {
            // The search for a tab that is on stops at the first one, since one list at a time is
            // meant to be shown. The order is types, characteristics, packs, variations, artists;
            // a button that does not exist counts as off.
            SetFilterVisible(*list, button, 1);
            break;
        }
    // These signals fire once without a change, so that the connected MIDI controls start from the
    // state the controller holds.
    changeMidiController(c.midiControllerName);
    showLinkMidiControllerBtn(c.midiLinkButtonShown ? 1 : 0);
    changeMidiFocusBtnState(c.midiFocus ? 1 : 0);
}

// Marks the six filter lists as not shown and then has the controller update its matching names,
// which has to come after the flags. The casts give the list elements one common type.
void PresetBrowser::ResetFilterVisibility()
{
    PresetBrowserController& c = Controller();
    for (SmartFilledController* list : {static_cast<SmartFilledController*>(&c.variations),
                                        static_cast<SmartFilledController*>(&c.types),
                                        static_cast<SmartFilledController*>(&c.characteristics),
                                        static_cast<SmartFilledController*>(&c.banks),
                                        static_cast<SmartFilledController*>(&c.designers), &c.artists})
        list->shown = false;
    c.UpdateSmartFilledMatchingNames();
}

// ---- questions ----------------------------------------------------------------------------------

bool PresetBrowser::IsAllSoundsSelected() const
{
    return IsShownAndOn(mAllSoundsButton);
}

// Asks for both the button and the panel: the button may still be on while the panel is off
// screen, and then the home page does not count as shown.
bool PresetBrowser::IsHomePageShown() const
{
    return mHomePageButton != nullptr && mHomePanel != nullptr && mHomePanel->isShowing() && IsOn(mHomePageButton);
}

bool PresetBrowser::IsLikedSoundsSelected() const
{
    return IsShownAndOn(mLikedSoundsButton);
}

std::size_t PresetBrowser::ResultCount() const
{
    return Controller().GetModel().results.size();
}

// ---- rows and selection -------------------------------------------------------------------------

void PresetBrowser::FillResultRows(std::vector<SBrowserRow>& rows)
{
    // Makes one row for each result, in the order of the results. Loading, liking and selecting
    // use the row number as a result index, so leaving out or moving a row here would make them
    // act on the wrong preset.
    PresetBrowserController& c = Controller();
    PresetBrowserModel& model = c.GetModel();
    rows.reserve(model.results.size());
    // Without a header, or with fewer than three columns, the third text is the sound designer.
    int choice = 0;
    if (mResultHeader != nullptr && mResultHeader->GetColumns().size() >= 3)
        choice = static_cast<int>(mResultHeader->GetColumns()[2].mOptionIndex);
    // The stored preference is checked against the column's choices when applied.
    if (choice < 0 || choice > 2)
        return;
    for (const ResultRow& result : model.results)
    {
        const PresetDataId& id = result.preset;
        SBrowserRow row;
        row.texts[0] = id.name;
        // The type text comes from the model, while the name is taken from the preset id
        // unchanged.
        row.texts[1] = model.GetTypeDisplayText(id);
        row.texts[2] = choice == 0   ? id.soundDesigner
                       : choice == 1 ? id.pack
                                     : c.GetInstrumentNameOfIndex(id.instrumentId);
        row.twoPart = id.IsTwoPartMulti();
        row.liked = id.isFavorite;
        row.featured = result.featured;
        rows.push_back(std::move(row));
    }
}

// Replaces all the rows. With `selectCurrent` the current preset is looked up and selected again,
// which also sets the counts; without it the header shows 0 selected out of all the results.
void PresetBrowser::UpdateResultList(bool selectCurrent)
{
    if (mResultList == nullptr)
        return;
    std::vector<SBrowserRow> rows;
    FillResultRows(rows);
    mResultList->SetRows(std::move(rows));
    if (selectCurrent)
        UpdateResultListToCurrentPreset();
    else if (mResultHeader != nullptr)
        mResultHeader->SetCounts(0, Controller().GetModel().results.size());
}

// Finds the row of the loaded preset, selects it and records it in the model. A preset that is not
// among the results clears the selection but leaves the model's current preset as it was, so a
// filter that hides it does not forget it.
void PresetBrowser::UpdateResultListToCurrentPreset()
{
    // Asks the manager again, since its controller may be gone although the panel is still there.
    if (BrowserControllerOf(mPresetManager) == nullptr)
        throw std::runtime_error(kMissingController);
    PresetBrowserController& c = Controller();
    PresetBrowserModel& model = c.GetModel();
    const PresetDataId current = c.GetCurrentPresetId();
    const std::string path = model.GetPresetFilePath(current, true);
    const auto& results = model.results;
    int row = -1;
    // A preset from a playlist has no row, and neither has a detached preset that was modified. A
    // detached one without changes is still looked up.
    if (current.playlistPreset == 0 && !(current.detached && mPresetManager->IsModified()))
    {
        // The last known index is tried first, which avoids a search through all the results. It
        // is trusted only when it lies in range and the path there matches: after a filter cuts
        // the list to 5 rows, an old index of 12 fails and the search runs.
        const std::int32_t hint = model.currentIndex;
        if (hint >= 0 && static_cast<std::size_t>(hint) < results.size() &&
            results[static_cast<std::size_t>(hint)].filePath == path)
            row = hint;
        else if (c.banks.selected.empty() || c.banks.selected.count(current.pack) != 0)
        {
            // This search runs when no bank is selected or the preset's pack is among the selected
            // ones. Otherwise the results cannot be expected to contain the preset, and the row
            // stays -1.
            const auto found = std::find_if(results.begin(), results.end(),
                                            [&path](const ResultRow& r) { return r.filePath == path; });
            row = found == results.end() ? -1 : static_cast<int>(found - results.begin());
        }
    }
    if (mResultHeader != nullptr)
        mResultHeader->SetCounts(0, results.size());
    SelectRowInResultList(row, true);
    if (row == -1)
        return;
    // An empty path can match a result whose path is empty too, which identifies no preset, so the
    // current one is reset. An instrument id of 0 with a path leaves the model unchanged.
    if (path.empty())
        model.ResetCurrentPreset();
    else if (current.instrumentId != 0)
    {
        model.currentPreset = current;
        model.currentPath = path;
        model.currentIndex = row;
        // The preset now has its row, so a selection that was still waiting is dropped.
        model.pendingSelection = -1;
    }
}

// Selects one row, or nothing when the row is negative or beyond the results. With 5 results, rows
// 0 to 4 are selected and -1 or 5 clears the selection.
void PresetBrowser::SelectRowInResultList(int row, bool scroll)
{
    if (mResultList == nullptr)
        return;
    std::vector<int> rows;
    if (row >= 0 && static_cast<std::size_t>(row) < ResultCount())
        rows.push_back(row);
    // The flag makes OnSelectionChanged ignore the change the list reports during this call, which
    // would otherwise be handled as a choice of the user. Because of that, the model and the
    // header are updated by hand below.
    mSelectingRows = true;
    mResultList->SetSelectedRows(rows, scroll);
    mSelectingRows = false;
    Controller().GetModel().selectedRows.assign(rows.begin(), rows.end());
    if (mResultHeader != nullptr)
        mResultHeader->SetCounts(rows.size(), ResultCount());
}

// SelectRowInResultList works silently, so a caller that wants the signals asks for them with
// `notify`.
void PresetBrowser::ShowSelectedRow(std::int32_t row, bool notify)
{
    SelectRowInResultList(row, true);
    if (notify)
        OnResultSelectionChanged();
}

std::vector<std::int32_t> PresetBrowser::GetSelectedRows() const
{
    if (mResultList == nullptr)
        return {};
    const std::vector<int>& selection = mResultList->GetSelection();
    return {selection.begin(), selection.end()};
}

void PresetBrowser::UpdateHeaderCounts()
{
    if (mResultHeader != nullptr && mResultList != nullptr)
        mResultHeader->SetCounts(mResultList->GetSelection().size(), ResultCount());
}

// Copies the list's selection into the model before any signal fires, so that what is connected to
// the signals reads the new rows.
void PresetBrowser::OnResultSelectionChanged()
{
    if (mResultList != nullptr)
    {
        const std::vector<int>& selection = mResultList->GetSelection();
        Controller().GetModel().selectedRows.assign(selection.begin(), selection.end());
    }
    UpdateHeaderCounts();
    mNewPresetToDisplay("", 0);
    // Marks the time in which the signal runs, so that the UpdateResultListToCurrentPreset slot
    // does nothing if it is reached from here.
    mNotifyingSelection = true;
    mResultListSelectionChanged();
    mNotifyingSelection = false;
}

void PresetBrowser::OnSelectionChanged(const std::vector<int>&)
{
    if (!mSelectingRows)
    {
        RunGuarded(getName().toStdString(), [this] { OnResultSelectionChanged(); });
    }
}

// Left clicks load the preset; other clicks have no effect here. The search bar is told after the
// load.
void PresetBrowser::OnRowClicked(int row, int clickType)
{
    RunGuarded(getName().toStdString(), [&] {
        if (clickType != ResultList::kLeftClick)
            return;
        Controller().LoadResultAt(row);
        if (mSearchBar != nullptr)
            mSearchBar->NotifyPresetChosen(true);
    });
}

// Carries out a like or unlike for several rows at once. The map gives the row numbers with the
// new state of each.
void PresetBrowser::OnLikedChanged(const std::map<int, SBrowserRow>& rows)
{
    RunGuarded(getName().toStdString(), [&] {
        PresetBrowserController& c = Controller();
        PresetBrowserModel& model = c.GetModel();
        // The keys are read before any change: in the liked views each change re-queries the results,
        // which moves the later rows.
        struct Change
        {
            std::string key;
            bool liked;
            bool current;
            int index;
        };
        std::vector<Change> changes;
        for (const auto& [index, row] : rows)
        {
            // The rows come from the list and may be behind the results, so numbers without a
            // result are skipped.
            if (index < 0 || static_cast<std::size_t>(index) >= model.results.size())
            {
                continue;
            }
            // Says by key which preset is meant. If rows 2 and 5 are unliked in the liked view,
            // the former row 5 sits at 4 after the first change, and its key still finds it.
            changes.push_back({std::to_string(model.results[static_cast<std::size_t>(index)].presetKey), row.liked,
                               index == model.currentIndex, index});
        }
        for (const Change& change : changes)
        {
            c.SetFavorite(change.key, change.liked, change.current, change.index, true);
        }
        // Another refresh is needed only where likes decide the content or the order: with
        // favourites first, or in browsing mode 1, which the SetLikedMode slot sets. Elsewhere the
        // repaint is enough.
        if (!rows.empty() && (model.favoritesFirst || model.browsingMode == 1))
            c.RefreshResults(true, true);
        if (mResultList != nullptr)
            mResultList->repaint();
    });
}

// Changes the mark in the rows already shown, without a new query. Presets are matched by name and
// pack, so all rows that share both are marked. The loop stops at the shorter of the two lists in
// case they differ in length.
void PresetBrowser::SetLikedMark(const PresetDataId& preset, bool liked)
{
    if (mResultList == nullptr)
        return;
    const auto& results = Controller().GetModel().results;
    auto& rows = mResultList->GetRows();
    for (std::size_t k = 0; k < results.size() && k < rows.size(); ++k)
        if (results[k].preset.name == preset.name && results[k].preset.pack == preset.pack)
            rows[k].liked = liked;
    mResultList->repaint();
}

void PresetBrowser::ScrollResultListTo(std::int32_t row, float)
{
    if (mResultList != nullptr)
        mResultList->ScrollToRow(row);
}

// Brings the selection in line and repaints. The rows themselves are not rebuilt; UpdateResultList
// does that.
void PresetBrowser::Refresh()
{
    UpdateResultListToCurrentPreset();
    if (mResultList != nullptr)
        mResultList->repaint();
}

// ---- the header ---------------------------------------------------------------------------------

std::size_t PresetBrowser::GetHeaderColumnCount() const
{
    return mResultHeader != nullptr ? mResultHeader->GetColumns().size() : 0;
}

// Returns a copy, and an empty list when the header or the column does not exist.
std::vector<std::string> PresetBrowser::GetColumnChoices(std::size_t column) const
{
    if (mResultHeader == nullptr || column >= mResultHeader->GetColumns().size())
        return {};
    return mResultHeader->GetColumns()[column].mOptions;
}

void PresetBrowser::SetColumnChoice(std::size_t column, std::size_t choice)
{
    if (mResultHeader != nullptr)
        mResultHeader->SetColumnChoice(column, choice);
}

void PresetBrowser::SetColumnTitle(std::size_t column, const std::string& title)
{
    if (mResultHeader != nullptr)
        mResultHeader->SetColumnTitle(column, title);
}

// Sets the model and the button together but starts no query; the caller has to refresh the
// results if they should follow. SetFeaturedToggle works in the same way.
void PresetBrowser::SetFavouritesToggle(bool on)
{
    Controller().GetModel().favoritesFirst = on;
    if (mResultHeader != nullptr && mResultHeader->GetFavoritesButton() != nullptr)
        mResultHeader->GetFavoritesButton()->SetToggleState(on);
}

void PresetBrowser::SetFeaturedToggle(bool on)
{
    Controller().GetModel().sortModifier = on;
    if (mResultHeader != nullptr && mResultHeader->GetFeaturedButton() != nullptr)
        mResultHeader->GetFeaturedButton()->SetToggleState(on);
}

void PresetBrowser::ResetColumnHeaders()
{
    if (mResultHeader != nullptr)
        mResultHeader->ResetSort(0);
}

void PresetBrowser::OnColumnOptionChanged(int column, int choice, bool refresh)
{
    RunGuarded(getName().toStdString(), [&] {
        // The third column is the one whose choice changes what it shows and sorts by, so changes
        // of other columns are ignored.
        if (column != 2)
            return;
        PresetBrowserController& c = Controller();
        PresetBrowserModel& model = c.GetModel();
        const std::int32_t key = ThirdColumnSortKey(choice);
        const auto isColumnKey = [](std::int32_t k) { return k >= 3 && k <= 5; };
        // The new key takes the place the old one had. With designer (3) as primary key, choosing
        // bank makes the primary 5; if the name is primary and designer secondary, the secondary
        // becomes 5. When neither key belongs to this column, the sorting stays as it is.
        if (isColumnKey(model.primarySortKind))
            model.primarySortKind = key;
        else if (isColumnKey(model.secondarySortKind))
            model.secondarySortKind = key;
        if (mPresetManager != nullptr)
            mPresetManager->SetSlotValue(kPrefResultListColumn2Type, static_cast<float>(choice), false, 0);
        c.RefreshResults(refresh, true);
    });
}

// Makes the clicked column the primary key. The sorts that would hide its effect, featured and
// random, are switched off before the one refresh at the end.
void PresetBrowser::OnSortChanged(int column, int choice, bool descending)
{
    RunGuarded(getName().toStdString(), [&] {
        PresetBrowserController& c = Controller();
        PresetBrowserModel& model = c.GetModel();
        const std::int32_t key = column == 0 ? 1 : column == 1 ? 2 : ThirdColumnSortKey(choice);
        // The old primary key becomes the secondary one only when the sort moves between the name
        // and another column. From name (1), a click on column 1 gives primary 2 and secondary 1;
        // a click on the designer column then gives primary 3 and keeps 1, so equal entries stay
        // sorted by name.
        if ((column == 0) != IsNameSortKey(model.primarySortKind))
        {
            model.secondarySortKind = model.primarySortKind;
            model.secondaryDescending = model.primaryDescending;
        }
        model.primarySortKind = key;
        model.primaryDescending = !descending;
        if (mResultHeader != nullptr)
        {
            if (Button* featured = mResultHeader->GetFeaturedButton(); featured != nullptr && model.sortModifier)
            {
                featured->SetToggleState(false);
                // The model's flag and its stored preference are changed in OnFeaturedToggled, so
                // the header is asked to notify once the button is off. The false leaves the query
                // to the refresh below.
                mResultHeader->NotifyFeaturedToggled(featured->GetToggleState(), false);
            }
            // A random order would override the chosen column, so the button and the controller's
            // flag are both cleared.
            if (c.shuffle)
            {
                if (Button* random = mResultHeader->GetRandomButton())
                    random->SetToggleState(false);
                c.shuffle = false;
            }
        }
        model.favoritesFirst = false;
        c.RefreshResults(true, true);
    });
}

// The preference is stored at the end, for on and off alike. Switching on also scrolls to the top,
// where the favourites now are.
void PresetBrowser::OnFavoritesToggled(bool on, bool refresh)
{
    RunGuarded(getName().toStdString(), [&] {
        PresetBrowserController& c = Controller();
        c.GetModel().favoritesFirst = on;
        c.RefreshResults(refresh, true);
        if (on && mResultList != nullptr)
            mResultList->ScrollToRow(0);
        SetPreference(mPresetManager, kPrefResultListFavorites, on);
    });
}

void PresetBrowser::OnFeaturedToggled(bool on, bool refresh)
{
    RunGuarded(getName().toStdString(), [&] {
        PresetBrowserController& c = Controller();
        PresetBrowserModel& model = c.GetModel();
        // Featured sorting works on top of the name order. Another primary key is moved to second
        // place with its direction, and the name takes over; with type (2) as primary, the keys
        // become 1 and 2. Switching featured off does not move them back.
        if (on && !IsNameSortKey(model.primarySortKind))
        {
            model.secondarySortKind = model.primarySortKind;
            model.secondaryDescending = model.primaryDescending;
            model.primarySortKind = 1;
            model.primaryDescending = false;
        }
        model.sortModifier = on;
        if (on && mResultHeader != nullptr)
            mResultHeader->ResetSort(-1);
        c.RefreshResults(refresh, true);
        if (on && mResultList != nullptr)
            mResultList->ScrollToRow(0);
        SetPreference(mPresetManager, kPrefResultListFeatured, on);
    });
}

// ---- clicks and keys ----------------------------------------------------------------------------

void PresetBrowser::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    RunGuarded(getName().toStdString(), [&] {
        if (component == nullptr)
            return;
        // Recognised by its name, because UpdateAfterChildrenLoading keeps no separate pointer to
        // this button.
        if (component->getName() == "filter_button")
        {
            Controller().RefreshResults(true, true);
            return;
        }
        // After the search is cleared the keyboard goes to the results. The search bar leaves its
        // edit mode first.
        if (component == mClearSearchButton && mResultList != nullptr)
        {
            if (mSearchBar != nullptr)
            {
                mSearchBar->SetEditMode(false);
                mSearchBar->GetEditor().moveCaretToEnd();
            }
            mResultList->grabKeyboardFocus();
        }
    });
}

// Answers Escape for the two filter panels and returns false for any other component, which leaves
// the key unhandled here.
bool PresetBrowser::onSmartComponentEscapeKey(SmartComponent* component)
{
    if (component == nullptr || (component != mGridFilterPanel && component != mAnimatedFilterPanel))
        return false;
    // The focus goes back to the first filter button that is on before the panels close, so that
    // it is not left inside a panel that disappears.
    for (Button* button : {mTypesFilterButton, mVariationsFilterButton, mCharacteristicsFilterButton,
                           mPacksFilterButton, mArtistsFilterButton})
        if (IsOn(button))
        {
            button->grabKeyboardFocus();
            break;
        }
    CloseFilterPanels();
    return true;
}

// ---- panels, tabs, filters ----------------------------------------------------------------------

void PresetBrowser::CloseFilterPanels()
{
    // The panels belong to the GUI description and are closed by signals. This first call also
    // brings the search and the filters back in place of the banks panel.
    ShowBanksPanel(false);
    mCloseFilterPanels();
    mShowHideResultButton(0);
}

void PresetBrowser::ShowBanksPanel(bool show)
{
    // The two areas take each other's place, so they are always signalled as a pair with opposite
    // values.
    mShowHideBanksPanel(show ? 1 : 0);
    mShowHideSearchAndFiltersPanel(show ? 0 : 1);
}

// Shows or hides the result list, the search bar and the filter buttons together. The header is
// not included.
void PresetBrowser::ShowResultComponents(bool show)
{
    if (mResultList != nullptr)
        mResultList->setVisible(show);
    if (mSearchBar != nullptr)
        mSearchBar->setVisible(show);
    for (Button* button : mFilterButtons)
        if (button != nullptr)
            button->setVisible(show);
}

// Tabs are counted from the home page when there is one. With it, tab 0 is the home page and tab 2
// has index 1; without it, tab 1 has index 1. Index 1 hides the results if there is a sound banks
// button.
void PresetBrowser::HandleTabSwitch(int tab)
{
    if (mHomePageButton != nullptr && tab == 0)
    {
        ShowResultComponents(false);
        // The call above has hidden the search bar with the rest, but the home page keeps it.
        if (mSearchBar != nullptr)
            mSearchBar->setVisible(true);
        return;
    }
    const int index = mHomePageButton != nullptr ? tab - 1 : tab;
    ShowResultComponents(!(index == 1 && mSoundBanksButton != nullptr));
}

// Switches between browse mode 3 for the user's presets and mode 0. The accessibility text is
// renewed each time because it states the current setting.
void PresetBrowser::SetUserFilter(bool on)
{
    CloseFilterPanels();
    Controller().SetBrowseMode(on ? 3 : 0, true);
    if (mUserFilterButton != nullptr)
        mUserFilterButton->SetAccessibilityTexts(
            on ? "User Filter: On. Currently filters only the user's presets. Press Enter to filter all presets."
               : "User Filter: Off. Currently filters all presets. Press Enter to filter only the user's presets.",
            "", "", true);
}

void PresetBrowser::SetFilterVisible(SmartFilledController& list, Button* button, int visible)
{
    // Showing a list first hides the others, so one at most is shown. Hiding one gives the
    // keyboard focus back to its button, if the caller passed one.
    if (visible != 0)
        ResetFilterVisibility();
    else if (button != nullptr)
        button->grabKeyboardFocus();
    // Read after the reset above, so a list that is asked to show counts as newly shown and is
    // filled again, even if it was open before.
    const bool wasShown = list.shown;
    list.shown = visible != 0;
    if (!wasShown && list.shown)
    {
        // Bound views start compact (the selection only): a shown filter lists all its items.
        list.SetEnabled(list.enabled);
        list.RefreshViews();
    }
}

void PresetBrowser::FocusSearchBar(bool selectAll)
{
    // The panels close before the test, because the search bar may be hidden behind the banks
    // panel and is brought back by this call.
    CloseFilterPanels();
    if (mSearchBar == nullptr || !mSearchBar->isShowing())
        return;
    if (selectAll)
        mSearchBar->FocusAndSelectAll();
    else
        mSearchBar->grabKeyboardFocus();
}

void PresetBrowser::FocusResultList()
{
    // The results are refreshed before the focus moves, so the keyboard lands on current rows.
    Controller().RefreshResults(true, true);
    if (mResultList != nullptr)
        mResultList->ShowAndFocus();
}

void PresetBrowser::FocusResultListFirstRow()
{
    if (mResultList != nullptr)
        mResultList->SelectFirstRowAndFocus();
}

void PresetBrowser::SetCurrentTag(const std::string& name)
{
    // Without a title component the method ends here, and neither the results nor the output's
    // lists are refreshed.
    if (mCurrentTagTitle == nullptr)
        return;
    mCurrentTagTitle->SetText(name == TagsListModel::kLikedSelection ? name + " Presets" : name);
    mCurrentTagTitle->repaint();
    PresetBrowserController& c = Controller();
    // Mode 2 is the one that the SetTagsMode slot sets, where the results depend on the tag. In
    // other modes the title alone changes.
    if (c.GetModel().browsingMode == 2)
        c.RefreshResults(true, true);
    if (IOutputHWManager* output = mPresetManager != nullptr ? mPresetManager->GetOutputHWManager() : nullptr)
        output->RefreshBrowserLists();
}

// Returns browsing to the filters. With `showExplore` it also closes the filter panels and opens
// the explore page, unless the sound banks or liked sounds tab is on, in which case the user stays
// there.
void PresetBrowser::SwitchToFilterMode(bool showExplore)
{
    PresetBrowserController& c = Controller();
    if (c.IsHardwareBrowsing())
    {
        // LeaveBrowseMode needs a preset id to work with, but the one it gets here is not used
        // afterwards.
        PresetDataId focused;
        c.LeaveBrowseMode(focused, false);
    }
    if (mPresetManager != nullptr)
        mPresetManager->SetReservedInternalParam11(1.0f);
    if (!showExplore || c.GetBrowserView() != this)
        return;
    CloseFilterPanels();
    if (IsOn(mSoundBanksButton) || IsOn(mLikedSoundsButton))
        return;
    // Set before the signal, because opening the page can ask for the search focus at once. Coming
    // from the home page, that one request is to be ignored.
    mSkipNextSearchFocus = IsHomePageShown();
    mOpenGuiPageExplore();
}

// Shows one pack as the only filter. An empty name goes the same way but shows no bank name and
// does not open the banks panel.
void PresetBrowser::SelectPackInBrowser(const std::string& name, bool fromUser)
{
    PresetBrowserController& c = Controller();
    SwitchToFilterMode(true);
    // Stops when the list of banks is not filled yet. The switch to filter mode above has taken
    // place even then.
    if (c.banks.items.empty() || c.banks.items.front().empty())
        return;
    // The mode and the old filters are cleared before the pack is toggled, so that it does not
    // combine with an earlier choice.
    c.SetBrowseMode(0, false);
    c.ClearAllFilters(false);
    if (fromUser)
        CloseFilterPanels();
    c.banks.ToggleItem(name, false, true);
    // This comes after CloseFilterPanels, which hides the banks panel; in the other order the
    // panel would be closed again at once.
    ShowBanksPanel(fromUser && !name.empty());
    if (!name.empty())
        ShowBankName(name);
    if (mResultList != nullptr)
    {
        mResultList->UpdateAccessibleTitle(name, false);
        mResultList->ShowAndFocus();
    }
}

void PresetBrowser::ShowBankName(const std::string& name)
{
    mSetBankName(name);
    mSetBankImage(Controller().banks.GetItemImage(name));
}

void PresetBrowser::ResetSearchAndActiveFilters()
{
    if (mSearchBar != nullptr)
    {
        // The controller has emptied its own search text and refreshes the results itself, so
        // the bar starts no search of its own and says once that it is empty. A bar that held
        // text says so through its text change.
        const bool hadText = !mSearchBar->GetText().empty();
        mSearchBar->SetTextBoxText({});
        DeclarativeUI::SignalSlotEntry entry;
        if (hadText)
        {
            // Setting the text has started the bar's refresh timer; stopping it prevents a second
            // search for the same change.
            mSearchBar->stopTimer(SmartSearchBar::kRefreshTimer);
        }
        else if (mSearchBar->GetSignal("IsEmpty", entry))
        {
            // The signal is looked up by name as an untyped value. The pointer form of any_cast
            // gives null for another type instead of throwing, so a signal with a different
            // signature is skipped.
            if (auto* const* isEmpty = boost::any_cast<boost::signals2::signal<void(int)>*>(&entry.value);
                isEmpty != nullptr && *isEmpty != nullptr)
            {
                (**isEmpty)(1);
            }
        }
    }
    // The active filters are emptied and then read again from the browser, so what is still set
    // there shows up.
    ActiveFiltersModel& active = Controller().GetActiveFilters();
    active.Clear();
    active.RefreshFromBrowser();
}

void PresetBrowser::ClearSearchField()
{
    if (mSearchBar != nullptr)
        mSearchBar->ClearSearchBar();
}

void PresetBrowser::CloseActiveFiltersDisplay() {}

// Only hiding is handled here. Asking for a panel to be shown has no effect.
void PresetBrowser::SetFilterPanelShown(bool shown)
{
    if (!shown)
        CloseFilterPanels();
}

void PresetBrowser::RefreshHomePanel()
{
    if (mHomePanel != nullptr)
        mHomePanel->repaint();
}

// Redraws all the filter lists, including the subtypes and browser banks that
// ResetFilterVisibility leaves alone. The shown flags are not changed.
void PresetBrowser::RedrawFilterLists()
{
    PresetBrowserController& c = Controller();
    for (SmartFilledController* list :
         {static_cast<SmartFilledController*>(&c.types), static_cast<SmartFilledController*>(&c.subtypes),
          static_cast<SmartFilledController*>(&c.characteristics), static_cast<SmartFilledController*>(&c.variations),
          static_cast<SmartFilledController*>(&c.designers), static_cast<SmartFilledController*>(&c.banks), &c.artists,
          static_cast<SmartFilledController*>(&c.browserBanks)})
        list->RefreshViews();
}

// The button is switched off directly, without a tab switch, so the results have to be made
// visible here as well.
void PresetBrowser::LeaveHomePage()
{
    if (mHomePageButton != nullptr)
        mHomePageButton->SetToggleState(false);
    ShowResultComponents(true);
}

void PresetBrowser::ShowResults()
{
    ShowResultComponents(true);
}

// Gives null both when no child has this name and when the child is not a filter view, so callers
// need a single test.
ISmartFilledView* PresetBrowser::FindFilterView(const std::string& name)
{
    return dynamic_cast<ISmartFilledView*>(GetChild(name, true));
}

IActiveFiltersView* PresetBrowser::FindActiveFiltersView(const std::string& name)
{
    return dynamic_cast<IActiveFiltersView*>(GetChild(name, true));
}

// ---- the missing-content message ----------------------------------------------------------------

void PresetBrowser::ShowMissingFilesMessage()
{
    // The popup is found in InitAfterAllGUILoaded; a call before that shows nothing.
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->SetType(DeclarativeUI::IMessagePopup::kError);
    mMessagePopup->SetMessage("Some files are missing\nSoftware can be used but you might miss some content.");
    // The address is looked up when the button is pressed, not when the message opens. mLaunchUrl
    // is a function member that the constructor sets to the default browser, and an empty one
    // opens nothing.
    mMessagePopup->SetButton(1, "Reinstall", true, [this] {
        // Only a web address is opened; any other scheme in the record just closes the popup.
        if (const auto url = GetMetadataUrl(mPresetManager, kProductInstrumentId, "ResourcesUrl"); url && mLaunchUrl)
            mLaunchUrl(*url);
        return true;
    }, true);
    mMessagePopup->SetButton(0, "Ok", true, [] { return true; }, true);
    mMessagePopup->OpenPopup();
}

} // namespace Corvane::JuceCorvaneLib
