/*
 * Gives a browser controller a panel without a user interface. Filter views are created up front
 * from a list of names and looked up by name, and the controller's calls land in public fields
 * that a test reads afterwards. Queries are answered from fields the test can set, such as the
 * selected rows, or with fixed values. Methods with an empty body accept the call and leave no
 * trace.
 */
#pragma once

// A browser panel of the tests: it holds the named filter lists it was given and records what its
// controller asks of it.

#include "jucecorvanelib/src/PresetBrowser/tests/helpers/BrowserTestHelpers.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::Testing
{

using Names = std::vector<std::string>;

// Keeps the latest names and model it is given; earlier ones are overwritten and calls are not
// counted.
class RecordingActiveFiltersView : public IActiveFiltersView
{
public:
    void SetItems(const std::vector<std::string>& names, int, bool) override { shown = names; }
    void SetModel(ActiveFiltersModel* m) override { model = m; }
    Names shown;
    // Borrowed from the caller and never deleted here.
    ActiveFiltersModel* model = nullptr;
};

/// Records what the browse cursor does to a component.
class RecordingNodeView : public IBrowseNodeView
{
public:
    // Answers what the test has set; the mouse events below do not change it.
    bool IsToggledOn() const override { return toggled; }
    // Shares one log with the mouse events, so a test can check their order, for example "enter"
    // before "lit".
    void SetHighlighted(bool on) override { events.push_back(on ? "lit" : "unlit"); }
    void MouseEnter() override { events.push_back("enter"); }
    void MouseExit() override { events.push_back("exit"); }
    void MouseDown() override { events.push_back("down"); }
    void MouseUp() override { events.push_back("up"); }
    bool toggled = false;
    Names events;
};

/// A browser panel holding the named filter components it was given.
class FakePanel : public IPresetBrowserView
{
public:
    explicit FakePanel(const Names& names)
    {
        // A name given twice ends up with one view, since the second replaces the first in the
        // map.
        for (const std::string& name : names)
            lists[name] = std::make_unique<RecordingListView>();
    }
    void UpdateResultList(bool selectCurrent) override { resultUpdates.push_back(selectCurrent); }
    void ScrollResultListTo(std::int32_t, float) override {}
    void ShowSelectedRow(std::int32_t row, bool) override { shownRow = row; }
    std::vector<std::int32_t> GetSelectedRows() const override { return selectedRows; }
    // Liking a preset named "Pad" logs "Pad+", and unliking it logs "Pad-".
    void SetLikedMark(const PresetDataId& preset, bool liked) override { marks.push_back(preset.name + (liked ? "+" : "-")); }
    void ResetColumnHeaders() override {}
    void OnSelectionChanged() override { ++selectionChanges; }
    void ClearSearchField() override { ++searchCleared; }
    void CloseActiveFiltersDisplay() override {}
    void SetFilterPanelShown(bool shown) override { filterPanelShown.push_back(shown); }
    void CloseFilterPanels() override { ++panelsClosed; }
    void ShowHideResultButton(bool show) override { resultButton.push_back(show); }
    void ShowItemInfo(SmartFilledController* list, int centreX, int centreY, const std::string& name,
                      const std::string& text, const std::string& description, const std::string& imagePath, int width,
                      bool firstInRow, bool lastInRow) override
    {
        itemInfoList = list;
        // Overwritten as a whole at each call. A centre of 40 and 12 with width 100 for the first
        // item of a row ends in "40,12 w100 first".
        itemInfo = {name, text, description, imagePath,
                    std::to_string(centreX) + "," + std::to_string(centreY) + " w" + std::to_string(width) +
                        (firstInRow ? " first" : "") + (lastInRow ? " last" : "")};
    }
    bool IsHomePageShown() const override { return false; }
    bool IsAllSoundsSelected() const override { return true; }
    void LeaveHomePage() override {}
    void StoreHomePageState() override {}
    void RefreshHomePanel() override {}
    void SetInfoLabel(const std::string&) override {}
    void ShowInfoComponent(bool) override {}
    void SetInfoValue(std::int32_t) override {}
    void RepaintInfo() override {}
    bool IsOptionPanelActive(int) const override { return false; }
    void ShowResults() override {}
    void Refresh() override {}
    void EmitUpdate() override { ++updatesEmitted; }
    void ShowMidiActivity() override { ++midiActivity; }
    ISmartFilledView* FindFilterView(const std::string& name) override
    {
        // Uses find and not operator[], which would add an empty entry for an unknown name; such a
        // name gives null.
        const auto it = lists.find(name);
        return it == lists.end() ? nullptr : it->second.get();
    }
    IActiveFiltersView* FindActiveFiltersView(const std::string& name) override
    {
        // Null for another name, or once withActiveFilters is off, which lets a test act as a
        // panel lacking that view.
        return name == "Active Filters" && withActiveFilters ? &active : nullptr;
    }
    IBrowseNodeView* GetNodeView(NodeComponent component) override
    {
        // Just these two nodes have a view; the other components give null.
        return component == NodeComponent::types ? &typesNode : component == NodeComponent::liked ? &likedNode : nullptr;
    }
    RecordingNodeView typesNode;
    RecordingNodeView likedNode;
    bool HasResultList() const override { return true; }
    std::size_t GetHeaderColumnCount() const override { return 3; }
    // The same choices for whichever column is asked, so choice 1 is "Bank" in each of the three.
    std::vector<std::string> GetColumnChoices(std::size_t) const override { return {"Type", "Bank", "Designer"}; }
    void SetColumnChoice(std::size_t column, std::size_t choice) override
    {
        // Choices and titles share one log in call order: choice 1 for column 2 adds "2:1", while
        // a title is added as it is, without its column.
        header.push_back(std::to_string(column) + ":" + std::to_string(choice));
    }
    void SetColumnTitle(std::size_t, const std::string& title) override { header.push_back(title); }
    void SetFavouritesToggle(bool on) override { favourites = on ? 1 : 0; }
    void SetFeaturedToggle(bool on) override { featured = on ? 1 : 0; }
    Names header;
    // -1 means the toggle was not set yet, 0 off and 1 on; the same holds for featured.
    int favourites = -1;
    int featured = -1;

    // Throws std::out_of_range for a name the panel was not given, so a misspelt name fails the
    // test at once, where FindFilterView would return null.
    RecordingListView& List(const std::string& name) { return *lists.at(name); }

    // Owns the views. Pointers handed out by FindFilterView stay valid until the entry is replaced
    // or the panel is destroyed.
    std::map<std::string, std::unique_ptr<RecordingListView>> lists;
    RecordingActiveFiltersView active;
    bool withActiveFilters = true;
    std::vector<std::int32_t> selectedRows;
    std::int32_t shownRow = -2;
    std::vector<bool> resultUpdates;
    int selectionChanges = 0;
    int searchCleared = 0;
    std::vector<bool> filterPanelShown;
    int panelsClosed = 0;
    std::vector<bool> resultButton;
    Names marks;
    int midiActivity = 0;
    int updatesEmitted = 0;
    SmartFilledController* itemInfoList = nullptr;
    Names itemInfo; ///< name, text, description, image, "centre w<width> [first] [last]"
};

} // namespace Corvane::JuceCorvaneLib::Testing
