#pragma once

// The root of the browser page: it finds its named descendants (the result list and its header,
// the search bar, the tab, filter and mode buttons, the filter panels), attaches itself to the
// browser controller as its view, keeps the result list in step with the current preset and
// offers the GUI its signals and slots. It holds no preset data: the controller holds the rows,
// filters, search text and browse mode. Message thread only.

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetsResultList.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetsResultListHeader.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"

#include <boost/signals2.hpp>

#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Button;
class IPresetManager;
class MessagePopup;
class PresetBrowserController;
class SmartFilledController;
class SmartSearchBarPresetBrowser;

class PresetBrowser : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public PresetsResultListHeader::IListener,
                      public PresetsResultList::IListener,
                      public IPresetBrowserView
{
public:
    static constexpr const char* kResultListName = "PRL Body";
    static constexpr const char* kMissingController = kNoBrowserControllerText;
    /// The shared component that shows the product's instrument picture.
    static constexpr const char* kBeautyShotName = "Info Beauty Shot";

    /// Throws std::runtime_error (kMissingController) when the manager has no browser controller.
    PresetBrowser(const std::string& name, IPresetManager* presetManager);
    ~PresetBrowser() override;

    /// The "presetbrowser" element: the panel in the main GUI, a plain component elsewhere.
    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // ---- own operations ----
    virtual void OnResultSelectionChanged();
    /// False while the manager's controller is the store's, showing a pack (both store flags set).
    virtual bool CanBrowse() const;
    void CloseFilterPanels() override;
    virtual void ShowBanksPanel(bool show);

    bool IsAllSoundsSelected() const override;
    bool IsHomePageShown() const override;
    bool IsLikedSoundsSelected() const;
    /// Builds the list rows from the controller's results.
    void FillResultRows(std::vector<SBrowserRow>& rows);
    /// Selects the current preset's row (none for a playlist entry or an excluded bank).
    void UpdateResultListToCurrentPreset();
    /// Emits "NewPresetToDisplay".
    void EmitNewPresetToDisplay(const std::string& text, int value) { mNewPresetToDisplay(text, value); }
    void SelectRowInResultList(int row, bool scroll);
    void ResetSearchAndActiveFilters() override;
    void SelectPackInBrowser(const std::string& name, bool fromUser);
    /// Ends step browsing and sets the browse-mode parameter to filters; with `showExplore`
    /// the filter panels close and, unless the banks or liked view is on, the Explore page is
    /// asked for ("OpenGuiPageExplore").
    void SwitchToFilterMode(bool showExplore);
    /// Emits "SetBankName" with the bank and "SetBankImage" with its image.
    void ShowBankName(const std::string& name);
    void ShowMissingFilesMessage() override;
    void HandleTabSwitch(int tab);
    void SetUserFilter(bool on);
    void FocusSearchBar(bool selectAll) override;
    /// The controller opens the explore page: the next "FocusSearchBar" only clears the flag.
    void SkipNextSearchFocus() noexcept { mSkipNextSearchFocus = true; }

    /// How "Reinstall" opens the product's resources address (the preset manager's product
    /// information).
    void SetUrlLauncher(std::function<void(const juce::URL&)> launcher) { mLaunchUrl = std::move(launcher); }

    PresetBrowserResultList* GetResultList() const noexcept { return mResultList; }
    PresetBrowserResultListHeader* GetResultHeader() const noexcept { return mResultHeader; }
    SmartSearchBarPresetBrowser* GetSearchBar() const noexcept { return mSearchBar; }
    /// The favourites entry of the tags list ("Liked Sounds Button"); null when the page has none.
    Button* GetLikedSoundsButton() const noexcept { return mLikedSoundsButton; }

    // ---- SmartComponent ----
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;

    // ---- ISmartComponentListener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    bool onSmartComponentEscapeKey(DeclarativeUI::SmartComponent* component) override;

    // ---- header and list listeners ----
    void OnColumnOptionChanged(int column, int choice, bool refresh) override;
    void OnSortChanged(int column, int choice, bool descending) override;
    void OnFavoritesToggled(bool on, bool refresh) override;
    void OnFeaturedToggled(bool on, bool refresh) override;
    void OnRowClicked(int row, int clickType) override;
    void OnSelectionChanged(const std::vector<int>& selection) override;
    void OnLikedChanged(const std::map<int, SBrowserRow>& rows) override;

    // ---- IPresetBrowserView ----
    void UpdateResultList(bool selectCurrent) override;
    void ScrollResultListTo(std::int32_t row, float fraction) override;
    void ShowSelectedRow(std::int32_t row, bool notify) override;
    std::vector<std::int32_t> GetSelectedRows() const override;
    void SetLikedMark(const PresetDataId& preset, bool liked) override;
    void ResetColumnHeaders() override;
    void OnSelectionChanged() override { OnResultSelectionChanged(); }
    std::size_t GetHeaderColumnCount() const override;
    std::vector<std::string> GetColumnChoices(std::size_t column) const override;
    void SetColumnChoice(std::size_t column, std::size_t choice) override;
    void SetColumnTitle(std::size_t column, const std::string& title) override;
    bool HasResultList() const override { return mResultList != nullptr; }
    void SetFavouritesToggle(bool on) override;
    void SetFeaturedToggle(bool on) override;
    void ClearSearchField() override;
    void CloseActiveFiltersDisplay() override;
    void SetFilterPanelShown(bool shown) override;
    void FocusResultList() override;
    void FocusResultListFirstRow() override;
    void ShowHideResultButton(bool show) override { mShowHideResultButton(show ? 1 : 0); }
    void LeaveHomePage() override;
    void StoreHomePageState() override { mStoredHomePageShown = IsHomePageShown(); }
    /// The home-page answer kept by the last StoreHomePageState.
    bool GetStoredHomePageState() const noexcept { return mStoredHomePageShown; }
    void OpenGuiPageLiked() override { mOpenGuiPageLiked(); }
    void OpenGuiPageExplore() override { mOpenGuiPageExplore(); }
    void RefreshHomePanel() override;
    void RedrawFilterLists() override;
    void SetInfoLabel(const std::string&) override {}
    void ShowInfoComponent(bool) override {}
    void SetInfoValue(std::int32_t) override {}
    void RepaintInfo() override {}
    bool IsOptionPanelActive(int) const override { return false; }
    void ShowResults() override;
    void Refresh() override;
    void EmitUpdate() override {}
    ISmartFilledView* FindFilterView(const std::string& name) override;
    IActiveFiltersView* FindActiveFiltersView(const std::string& name) override;
    IBrowseNodeView* GetNodeView(NodeComponent) override { return nullptr; }
    void ShowMidiFocus(bool focused) override { changeMidiFocusBtnState(focused ? 1 : 0); }
    void ShowMidiController(const std::string& name) override { changeMidiController(name); }
    void ShowMidiActivity() override { flashMidiLed(); }

private:
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using StringSignal = boost::signals2::signal<void(const std::string&)>;
    using TextIntSignal = boost::signals2::signal<void(const std::string&, int)>;

    void RegisterSignalsAndSlots();
    void BindChildren();
    PresetBrowserController& Controller() const;
    /// Shows or hides the result list, the search bar and the filter buttons.
    void ShowResultComponents(bool show);
    /// One filter's visibility slot; `button` may be null.
    void SetFilterVisible(SmartFilledController& list, Button* button, int visible);
    /// Clears the six filter-visible flags and refills the lists' matching names.
    void ResetFilterVisibility();
    void UpdateHeaderCounts();
    void SetCurrentTag(const std::string& name);
    /// The result rows' count and whether a row index lies among them.
    std::size_t ResultCount() const;
    template <class T> T* Find(const std::string& name) { return dynamic_cast<T*>(GetChild(name, true)); }

    IPresetManager* mPresetManager;
    PresetBrowserController* mController;
    juce::WeakReference<PresetBrowserController::Lifetime> mControllerLifetime;
    MessagePopup* mMessagePopup = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
    Button* mResultMessageButton = nullptr;
    PresetBrowserResultList* mResultList = nullptr;
    PresetBrowserResultListHeader* mResultHeader = nullptr;
    Button* mClearSearchButton = nullptr;
    SmartSearchBarPresetBrowser* mSearchBar = nullptr;
    DeclarativeUI::SmartComponent* mCurrentTagTitle = nullptr;
    DeclarativeUI::SmartComponent* mGridFilterPanel = nullptr;
    DeclarativeUI::SmartComponent* mAnimatedFilterPanel = nullptr;
    Button* mVariationsFilterButton = nullptr;
    Button* mTypesFilterButton = nullptr;
    Button* mCharacteristicsFilterButton = nullptr;
    Button* mPacksFilterButton = nullptr;
    Button* mArtistsFilterButton = nullptr;
    Button* mLikedSoundsButton = nullptr;
    Button* mAllSoundsButton = nullptr;
    Button* mSoundBanksButton = nullptr;
    Button* mHomePageButton = nullptr;
    bool mStoredHomePageShown = false;
    Button* mUserFilterButton = nullptr;
    DeclarativeUI::SmartComponent* mHomePanel = nullptr;
    std::vector<Button*> mFilterButtons;
    std::vector<DeclarativeUI::SmartComponent*> mListenedTo;
    bool mNotifyingSelection = false;
    bool mSkipNextSearchFocus = false;
    /// Ignores the list's selection notifications while the panel selects rows itself.
    bool mSelectingRows = false;
    std::function<void(const juce::URL&)> mLaunchUrl;

    TextIntSignal mNewPresetToDisplay;
    VoidSignal mResultListSelectionChanged;
    IntSignal mShowHideBanksPanel;
    IntSignal mShowHideSearchAndFiltersPanel;
    StringSignal mSetBankName;
    StringSignal mSetBankImage;
    VoidSignal mCloseFilterPanels;
    VoidSignal mOpenGuiPageLibrary;
    VoidSignal mOpenGuiPageExplore;
    VoidSignal mOpenGuiPageInstrument;
    VoidSignal mOpenGuiPageLiked;
    IntSignal mShowHideResultButton;
    VoidSignal mOpenSidePanelSettings;
    VoidSignal mCloseSidePanelSettings;
    IntSignal mHideShowMidiAssignPanel;

public:
    // Emitted by the plug-in controller and the controller-keyboard integration too.
    IntSignal changeMidiFocusBtnState;
    StringSignal changeMidiController;
    IntSignal showLinkMidiControllerBtn;
    VoidSignal flashMidiLed;
};

} // namespace Corvane::JuceCorvaneLib
