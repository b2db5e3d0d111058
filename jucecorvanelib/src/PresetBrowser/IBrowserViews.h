#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jucecorvanelib/src/Preset/PresetData.h"

namespace Corvane::JuceCorvaneLib
{

class ISmartFilledView;
class ActiveFiltersModel;
class SmartFilledController;
struct SaveRequest;

/// A component that shows one browse node (the instruments, types, characteristics, banks,
/// artists and liked components of the browser panel).
class IBrowseNodeView
{
public:
    virtual ~IBrowseNodeView() = default;
    /// True while the component's toggle is on.
    virtual bool IsToggledOn() const = 0;
    /// Sets or clears the keyboard highlight; the view repaints.
    virtual void SetHighlighted(bool highlighted) = 0;
    /// The pointer entered or left the component (with an empty event).
    virtual void MouseEnter() = 0;
    virtual void MouseExit() = 0;
    /// A simulated click: mouse down, then mouse up, with an empty event.
    virtual void MouseDown() = 0;
    virtual void MouseUp() = 0;
};

/// The view of the active filters: one button per filter in effect.
class IActiveFiltersView
{
public:
    virtual ~IActiveFiltersView() = default;
    /// Replaces the names shown.
    virtual void SetItems(const std::vector<std::string>& names, int index, bool reset) = 0;
    /// The model the view forwards its clicks to.
    virtual void SetModel(ActiveFiltersModel* model) = 0;
};

/// The browser's toolbar.
class IBrowserToolbar
{
public:
    virtual ~IBrowserToolbar() = default;
    /// Redraws what the toolbar shows of the current preset.
    virtual void Refresh() = 0;
    /// Sets the like button's state.
    virtual void SetLikeState(bool liked) = 0;
    /// Popup 0 or 1 is marked visible and is on screen (or, without a component, its window is
    /// not minimised).
    virtual bool IsPopupShowing(int popup) const = 0;
    /// The outcome of a queued load: 0 accepted, 1 not found, 2 unreadable or refused.
    virtual void OnPresetLoadResult(int code) { (void)code; }
    /// Saves the current preset: a forced save-as asks for its name first.
    virtual void RequestSave(const SaveRequest* request) { (void)request; }
};

/// The tags list of the browser.
class ITagsView
{
public:
    virtual ~ITagsView() = default;
    /// Clears the keyboard highlight of the tags.
    virtual void ClearHighlightedTag() = 0;
    /// Highlights the tag of that display name.
    virtual void HighlightTag(const std::string& displayName) = 0;
    /// Rebuilds the list from its model (`recreate`), then announces the selection.
    virtual void Rebuild(bool recreate) = 0;
    /// Selects the tag at that position of the list, as a click does; nothing outside the list.
    virtual void SelectTag(int index) = 0;
    /// Clears the selected tag and posts an update of the list.
    virtual void ClearSelection() = 0;
};

/// The browser panel as its controller drives it.
class IPresetBrowserView
{
public:
    /// The components that show the top-level browse nodes.
    enum class NodeComponent
    {
        instruments,
        types,
        characteristics,
        banks,
        artists,
        liked,
    };

    virtual ~IPresetBrowserView() = default;

    /// Tells the user that some of the installed files are missing (nothing by default).
    virtual void ShowMissingFilesMessage() {}

    // Result list
    /// Rebuilds the result list from the model's result rows; with `selectCurrent` it then
    /// selects and shows the row of the current preset.
    virtual void UpdateResultList(bool selectCurrent) = 0;
    /// Scrolls the result list to a row, with a fraction of a row.
    virtual void ScrollResultListTo(std::int32_t row, float fraction) = 0;
    /// Selects that row only (none for -1); the selection counter follows.
    virtual void ShowSelectedRow(std::int32_t row, bool notify) = 0;
    /// The selected row indexes.
    virtual std::vector<std::int32_t> GetSelectedRows() const = 0;
    /// Marks the entry of the preset liked or not and repaints it.
    virtual void SetLikedMark(const PresetDataId& preset, bool liked) = 0;
    /// Puts the result list's header columns back to their first choices.
    virtual void ResetColumnHeaders() = 0;
    /// The selection-changed operation (records the rows, tells the preset manager, signals).
    virtual void OnSelectionChanged() = 0;
    /// The result list's header: its columns, a column's choices, the choice and title of a
    /// column; the favourites and featured toggles, which the list re-applies. No result list:
    /// no columns.
    virtual std::size_t GetHeaderColumnCount() const { return 0; }
    virtual std::vector<std::string> GetColumnChoices(std::size_t column) const { (void)column; return {}; }
    virtual void SetColumnChoice(std::size_t column, std::size_t choice) { (void)column, (void)choice; }
    virtual void SetColumnTitle(std::size_t column, const std::string& title) { (void)column, (void)title; }
    virtual bool HasResultList() const { return false; }
    virtual void SetFavouritesToggle(bool on) { (void)on; }
    virtual void SetFeaturedToggle(bool on) { (void)on; }

    // Search and filter panels
    virtual void ClearSearchField() = 0;
    /// After every filter was cleared: the search field and the active-filter list are emptied.
    /// By default only the search field; the controller empties its list itself.
    virtual void ResetSearchAndActiveFilters() { ClearSearchField(); }
    virtual void CloseActiveFiltersDisplay() = 0;
    /// The filter-panel switch.
    virtual void SetFilterPanelShown(bool shown) = 0;
    /// Emits the signals that close the filter panels.
    virtual void CloseFilterPanels() = 0;
    /// The result list takes the keyboard focus (after a click in a filter list).
    virtual void FocusResultList() {}
    /// The result list selects its first row, when it has one, and takes the keyboard focus.
    virtual void FocusResultListFirstRow() {}
    /// The filter panels close and the search bar, when it is showing, takes the keyboard focus
    /// (with its whole text selected when `selectAll`).
    virtual void FocusSearchBar(bool selectAll) { (void)selectAll; }
    /// Emits "ShowHideResultButton".
    virtual void ShowHideResultButton(bool show) = 0;
    /// The item-information operation (the preset browser's own panel does nothing with it).
    virtual void ShowItemInfo(SmartFilledController* list, int centreX, int centreY, const std::string& name,
                              const std::string& text, const std::string& description, const std::string& imagePath,
                              int width, bool firstInRow, bool lastInRow)
    {
        (void)list, (void)centreX, (void)centreY, (void)name, (void)text, (void)description, (void)imagePath;
        (void)width, (void)firstInRow, (void)lastInRow;
    }

    // Home page
    virtual bool IsHomePageShown() const = 0;
    virtual bool IsAllSoundsSelected() const = 0;
    virtual void LeaveHomePage() = 0;
    /// Stores whether the home page is shown.
    virtual void StoreHomePageState() = 0;
    /// Raise the view's "OpenGuiPageLiked" and "OpenGuiPageExplore" (the controller keyboard's
    /// liked filter).
    virtual void OpenGuiPageLiked() {}
    virtual void OpenGuiPageExplore() {}
    virtual void RefreshHomePanel() = 0;
    /// The filter-list components show their lists' items again.
    virtual void RedrawFilterLists() {}

    // Information
    virtual void SetInfoLabel(const std::string& text) = 0;
    virtual void ShowInfoComponent(bool show) = 0;
    virtual void SetInfoValue(std::int32_t value) = 0;
    virtual void RepaintInfo() = 0;

    // MIDI controller
    /// The MIDI-focus flag, the chosen MIDI controller and an incoming MIDI event, shown by the panel.
    virtual void ShowMidiFocus(bool focused) { (void)focused; }
    virtual void ShowMidiController(const std::string& name) { (void)name; }
    virtual void ShowMidiActivity() {}

    /// Option panel 0 or 1 is showing and enabled.
    virtual bool IsOptionPanelActive(int panel) const = 0;
    /// Shows the results (leaving the category pages).
    virtual void ShowResults() = 0;
    /// Refreshes what it shows of the current preset and the results.
    virtual void Refresh() = 0;
    /// Emits the browser's update signal.
    virtual void EmitUpdate() = 0;

    // Binding
    /// The filter-list component of that name (searched recursively), or null.
    virtual ISmartFilledView* FindFilterView(const std::string& name) = 0;
    /// The active-filters component of that name, or null.
    virtual IActiveFiltersView* FindActiveFiltersView(const std::string& name) = 0;
    /// The component that shows a top-level browse node, or null.
    virtual IBrowseNodeView* GetNodeView(NodeComponent component) = 0;
};

/// The controller keyboard's output manager.
class IOutputHWManager
{
public:
    virtual ~IOutputHWManager() = default;
    virtual void ShowPreset(const PresetDataId& preset) = 0;
    virtual void ShowCurrentPreset(bool flag) = 0;
    virtual void ShowBrowseTexts(const std::string& item, const std::string& title, const std::string& extra,
                                 bool isCurrent) = 0;
    virtual void SelectPart(std::int32_t part) = 0;
    virtual void UpdatePartLights() = 0;
    virtual void CheckPlaylistSelection() = 0;
    virtual void SetLikedView(bool on) = 0;
    virtual void SetResultsShown(bool shown) = 0;
    /// Whether browsing stays at the top level when it returns to Root.
    virtual bool StaysAtTopLevel() const = 0;
    /// The marker shown after a liked preset's name.
    virtual std::string GetLikedMarker() const = 0;
    /// Emits the browser-update signal so that the keyboard's lists are rebuilt.
    virtual void RefreshBrowserLists() = 0;
    /// The connected keyboard shows the browser screen.
    virtual bool IsDisplayActive() const { return false; }
    /// The connected keyboard is the essential or the compact model (display-text markers).
    virtual bool IsEssentialKeyboard() const { return false; }
    virtual bool IsCompactKeyboard() const { return false; }
};

} // namespace Corvane::JuceCorvaneLib
