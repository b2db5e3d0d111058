// The browser panel's answers to the result list's hearts and to the header's toggles: the
// liked presets after a heart change on several rows, and where the result list stands after a
// toggle; and the information viewer's refusal popup.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "jucecorvanelib/src/PresetBrowserViews/PresetInfoViewer.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

class BrowserPanelMore : public BrowserPageGui
{
protected:
    void SetUp() override { ASSERT_EQ(BuildPage(), ""); }

    /// The result rows as "name" or "name*" for a liked one, in result order.
    std::vector<std::string> Results()
    {
        std::vector<std::string> shown;
        for (const auto& row : library->GetModel().results)
            shown.push_back(row.preset.name + (row.preset.isFavorite ? "*" : ""));
        return shown;
    }
    /// The heart change of the list on `rows`, all to `liked`.
    void ChangeHearts(const std::vector<int>& rows, bool liked)
    {
        std::map<int, SBrowserRow> changed;
        for (const int row : rows)
        {
            SBrowserRow entry;
            entry.liked = liked;
            changed[row] = entry;
        }
        Panel().OnLikedChanged(changed);
    }
};

// In the views that re-sort or filter by the liked flag, each heart change refreshes the results;
// the rows changed are those the user chose, even when an earlier one moved or left the list.
TEST_F(BrowserPanelMore, HeartsOnSeveralRowsChangeThoseRowsAndRefreshTheLikedViews)
{
    ASSERT_EQ(Results(), (std::vector<std::string>{"Alpha", "Beta", "Delta", "Epsilon", "Gamma"}));
    ChangeHearts({0, 1, 3}, true);
    ASSERT_EQ(Results(), (std::vector<std::string>{"Alpha*", "Beta*", "Delta", "Epsilon*", "Gamma"}));

    struct Case
    {
        const char* label;
        bool favoritesFirst;
        int browseMode;
        std::vector<int> rows;
        bool liked;
        std::vector<std::string> results;
    };
    const Case cases[] = {
        {"liked first, a like", true, 0, {3, 4}, true, {"Alpha*", "Beta*", "Delta*", "Epsilon*", "Gamma*"}},
        {"liked first, two unlikes", true, 0, {0, 1}, false, {"Epsilon*", "Alpha", "Beta", "Delta", "Gamma"}},
        {"liked only, two unlikes", false, 1, {0, 1}, false, {"Epsilon*"}},
        {"liked only, the last unlike", false, 1, {2}, false, {"Alpha*", "Beta*"}},
    };
    for (const Case& c : cases)
    {
        PresetBrowserModel& model = library->GetModel();
        // Start from Alpha, Beta and Epsilon liked, in the case's view.
        model.favoritesFirst = false;
        model.browsingMode = 0;
        library->RefreshResults(true, true);
        ChangeHearts({2, 4}, false);
        ChangeHearts({0, 1, 3}, true);
        model.favoritesFirst = c.favoritesFirst;
        model.browsingMode = c.browseMode;
        library->RefreshResults(true, true);

        ChangeHearts(c.rows, c.liked);
        EXPECT_EQ(Results(), c.results) << c.label;
    }
}

// Turning "liked first" or "featured first" on shows the top of the new order, even when the
// list is not refreshed.
TEST_F(BrowserPanelMore, TurningAHeaderToggleOnScrollsTheResultsToTheTop)
{
    auto& zoom = Find<ZoomableComponent>("PRL Zoom");
    zoom.setSize(400, 2 * List().GetRowHeight());
    juce::Viewport& viewport = zoom.GetViewport();
    ASSERT_GT(List().getHeight(), viewport.getViewHeight()) << "the list must be longer than its view";
    const int bottom = List().getHeight() - viewport.getViewHeight();

    struct Case
    {
        const char* label;
        std::function<void(PresetBrowser&)> toggle;
        int top;
    };
    const Case cases[] = {
        {"liked first on, no refresh", [](PresetBrowser& p) { p.OnFavoritesToggled(true, false); }, 0},
        {"liked first on", [](PresetBrowser& p) { p.OnFavoritesToggled(true, true); }, 0},
        // Off, the rebuilt list selects the current preset's row again: none here, so the top.
        {"liked first off", [](PresetBrowser& p) { p.OnFavoritesToggled(false, false); }, 0},
        {"featured first on, no refresh", [](PresetBrowser& p) { p.OnFeaturedToggled(true, false); }, 0},
    };
    for (const Case& c : cases)
    {
        viewport.setViewPosition(0, bottom);
        ASSERT_EQ(viewport.getViewPositionY(), bottom) << c.label;
        c.toggle(Panel());
        EXPECT_EQ(viewport.getViewPositionY(), c.top) << c.label;
    }
}

// A header change re-runs the query only when it asks for a refresh; either way the list is
// rebuilt and the current preset's row is selected again.
TEST_F(BrowserPanelMore, AHeaderChangeRequeriesOnlyOnRefreshAndSelectsTheCurrentPreset)
{
    PresetData current;
    ASSERT_TRUE(PresetData::ReadPresetFile(paths[4], current, 0)); // Epsilon
    manager.SetCurrent(current.id, paths[4]);
    ChangeHearts({RowOf("Epsilon")}, true);

    struct Case
    {
        const char* label;
        std::function<void(PresetBrowser&, bool)> change;
    };
    const Case cases[] = {
        {"third column choice", [](PresetBrowser& p, bool refresh) { p.OnColumnOptionChanged(2, 1, refresh); }},
        {"liked first on", [](PresetBrowser& p, bool refresh) { p.OnFavoritesToggled(true, refresh); }},
        {"liked first off", [](PresetBrowser& p, bool refresh) { p.OnFavoritesToggled(false, refresh); }},
        {"featured first on", [](PresetBrowser& p, bool refresh) { p.OnFeaturedToggled(true, refresh); }},
        {"featured first off", [](PresetBrowser& p, bool refresh) { p.OnFeaturedToggled(false, refresh); }},
    };
    for (const Case& c : cases)
    {
        for (const bool refresh : {false, true})
        {
            SCOPED_TRACE(std::string(c.label) + (refresh ? ", refresh" : ", no refresh"));
            PresetBrowserModel& model = library->GetModel();
            model.browsingMode = 0;
            model.favoritesFirst = false;
            model.sortModifier = false;
            library->RefreshResults(true, true);
            const std::vector<std::string> before = Results();
            ASSERT_EQ(before.size(), 5u);
            List().SetSelectedRows({}, false);
            model.browsingMode = 1; // liked only, seen by the next query only

            c.change(Panel(), refresh);
            EXPECT_EQ(Results(), refresh ? std::vector<std::string>{"Epsilon*"} : before);
            EXPECT_EQ(Panel().GetSelectedRows(), (std::vector<std::int32_t>{RowOf("Epsilon")}));
        }
    }
}

class ViewerRefusal : public BrowserPageGui
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(BuildPage("", InfoViewerXml()), "");
        library->RefreshResults(true, true);
    }
    std::string Text(const std::string& name) { return Find<DeclarativeUI::SmartComponent>(name).GetText(); }
};

// A refused edit shows an information popup with one "Ok" button, even when the shared popup
// last asked a delete question.
TEST_F(ViewerRefusal, ARefusedEditShowsAnInformationPopup)
{
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(paths[0], preset, 0));
    manager.SetCurrent(preset.id, paths[0]);
    List().SetSelectedRows({}, false);
    auto& viewer = Find<PresetInfoViewer>("Viewer");
    CallSlot(viewer, "UpdateInfo");
    CallSlot(viewer, "delete-preset");
    const std::string deleteIcon = Text("MessagePopup Title Icon");

    TextBox& name = Find<TextBox>("Preset Name Editor");
    name.SetEditMode(true);
    name.GetEditor().setText("");
    name.GetEditor().insertTextAtCaret("Beta"); // the name of another preset of the bank
    name.textEditorReturnKeyPressed(name.GetEditor());
    EXPECT_EQ(Text("MessagePopup Title"), "Operation canceled");
    const std::string refusalIcon = Text("MessagePopup Title Icon");
    EXPECT_EQ(Text("MessagePopup Buttons 1"), "Ok");
    EXPECT_FALSE(Find<DeclarativeUI::SmartComponent>("MessagePopup Buttons 2").isVisible());

    Popup().SetType(DeclarativeUI::IMessagePopup::kInfo);
    EXPECT_EQ(refusalIcon, Text("MessagePopup Title Icon"));
    EXPECT_NE(refusalIcon, deleteIcon);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
