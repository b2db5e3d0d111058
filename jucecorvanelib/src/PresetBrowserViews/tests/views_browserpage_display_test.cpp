// The browser page in a window on a virtual X display of the test's own (skipped without Xvfb):
// row drags of the result list through JUCE's real drag and drop (the root view is the
// container, a drop target beside the page reads the dragged presets as the playlist views do),
// the search bar focused by the panel's slot, the preset toolbar's library button focused by the
// toolbar's slot, and the focus handed back from the information viewer.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/SearchGui.h"

#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetInfoViewer.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PeerMouse.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

/// A drop target that reads what the source offers, counting the presets read per drop.
struct PresetDropTarget : juce::Component, juce::DragAndDropTarget
{
    bool isInterestedInDragSource(const SourceDetails&) override { return true; }
    void itemDropped(const SourceDetails& details) override
    {
        auto* source = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
        read.push_back(source == nullptr ? -1 : static_cast<int>(source->ReadDraggedPresets().size()));
    }
    std::vector<int> read;
};

/// The display comes before JUCE's first window, hence before the page's fixture.
struct OwnDisplay
{
    VirtualDisplay display;
};

class BrowserPageOnDisplay : public OwnDisplay, public BrowserPageGui
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
        ASSERT_EQ(BuildPage(), "");
        mView.setBounds(0, 0, 600, 300);
        mView.addAndMakeVisible(mRoot);
        mTarget.setBounds(420, 0, 180, 300);
        mView.addAndMakeVisible(mTarget);
        mView.addToDesktop(0);
        mView.setVisible(true);
        PumpMessages(60);
        for (const char* name : {"StartDraggingPresetList", "StartDraggingPreset", "StartDraggingPresetRestricted",
                                 "PresetDropped"})
            name == std::string("StartDraggingPresetList") ? Record<int>(List(), name) : Record<>(List(), name);
    }
    void TearDown() override
    {
        if (mView.isOnDesktop())
        {
            Send({590, 290});
            PumpMessages(60);
            mView.removeFromDesktop();
        }
        mView.removeAllChildren();
    }
    /// Gives the keyboard focus to `other`, made a child of the drop target; false when the display
    /// gives the window no keyboard focus.
    bool FocusElsewhere(juce::Component& other)
    {
        other.setWantsKeyboardFocus(true);
        mTarget.addAndMakeVisible(other);
        other.setBounds(0, 0, 10, 10);
        other.grabKeyboardFocus();
        return PumpUntil([&other] { return other.hasKeyboardFocus(false); });
    }

    void Send(juce::Point<float> where, bool down = false) { SendPeerMouse(mView, where, down, mTime, 50); }
    /// The middle of `row` in the window's coordinates.
    juce::Point<float> RowPoint(int row)
    {
        return mView.getLocalPoint(&List(), juce::Point<float>(200.0f, row * List().GetRowHeight() + 10.0f));
    }
    /// Presses `row`, drags past the threshold and releases over the drop target; with
    /// `waitForEnd`, runs the message loop until the drag image has gone.
    void DragRowToTarget(int row, bool waitForEnd = true)
    {
        const juce::Point<float> from = RowPoint(row);
        Send(from);
        Send(from, true);
        Send(from + juce::Point<float>(0, 12), true);
        Send({500, 150}, true);
        Send({500, 150});
        if (waitForEnd)
        {
            EXPECT_TRUE(PumpUntil([this] { return !mView.isDragAndDropActive(); }));
        }
    }

    DeclarativeUI::ViewComp mView{"DEVAZ_VIEW_COMP"};
    PresetDropTarget mTarget;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

TEST_F(BrowserPageOnDisplay, SeveralRowsSendOnlyTheListSignalOneRowAllThree)
{
    int afterDrops = 0;
    List().afterDrop = [&afterDrops] { ++afterDrops; };
    List().SetSelectedRows({0, 1, 2}, false);
    DragRowToTarget(1);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"StartDraggingPresetList 3", "PresetDropped"}));
    EXPECT_EQ(mTarget.read, std::vector<int>{3});
    EXPECT_EQ(afterDrops, 1) << "the after-drop action runs once, then is spent";

    // An unselected row drags alone.
    DragRowToTarget(4);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"StartDraggingPresetList 1", "StartDraggingPreset",
                                                       "StartDraggingPresetRestricted", "PresetDropped"}));
    EXPECT_EQ(mTarget.read, (std::vector<int>{3, 1}));
    EXPECT_EQ(List().GetSelection(), (std::vector<int>{0, 1, 2})) << "the selection before the drag remains";
    EXPECT_EQ(afterDrops, 1);
}

// The recommendation slot, run while a drag is under way, neither signals nor scrolls.
TEST_F(BrowserPageOnDisplay, TheRecommendationSlotWaitsForTheDragToEnd)
{
    Record<>(List(), "OpenRecommendation");
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(List().GetSignal("StartDraggingPresetList", entry));
    auto* started = boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value);
    mConnections.emplace_back(started->connect([this](int) { CallSlot(List(), "OpenRecommendation"); }));
    DragRowToTarget(4);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"StartDraggingPresetList 1", "StartDraggingPreset",
                                                       "StartDraggingPresetRestricted", "PresetDropped"}));
    CallSlot(List(), "OpenRecommendation");
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"OpenRecommendation"}) << "after the drop it runs";
}

TEST_F(BrowserPageOnDisplay, ShowAndFocusShowsTheListWithTheKeyboardFocus)
{
    juce::Component other; // where the focus is before
    if (!FocusElsewhere(other))
    {
        GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
    }
    List().setWantsKeyboardFocus(true); // as a GUI that lets the keyboard reach the list declares it
    List().setVisible(false);
    List().ShowAndFocus();
    EXPECT_TRUE(List().isVisible());
    EXPECT_TRUE(PumpUntil([this] { return List().hasKeyboardFocus(false); }));
}

TEST_F(BrowserPageOnDisplay, AnUnreadablePresetIsLoggedAndLeftOutOfTheDrop)
{
    const std::string gone = library->GetModel().results[1].filePath;
    std::filesystem::remove(std::filesystem::u8path(gone));
    List().SetSelectedRows({0, 1}, false);
    LogCapture log({"internal"});
    DragRowToTarget(0);
    EXPECT_EQ(mTarget.read, std::vector<int>{1});
    EXPECT_TRUE(log.Contains("Preset " + gone + " could not be read"));
}

TEST_F(BrowserPageOnDisplay, AListDeletedBeforeItsAfterDropActionRunsNothing)
{
    int ran = 0;
    List().afterDrop = [&ran] { ++ran; };
    DragRowToTarget(2, false);
    EXPECT_EQ(mTarget.read, std::vector<int>{1}) << "dropped";
    mConnections.clear();
    mRoot.DeleteAllChildren(); // a GUI rebuild before the posted action arrives
    EXPECT_TRUE(PumpUntil([this] { return !mView.isDragAndDropActive(); }));
    EXPECT_EQ(ran, 0);
}

TEST_F(BrowserPageOnDisplay, FocusSearchBarGivesTheSearchBarTheKeyboardFocus)
{
    ASSERT_EQ(BuildPage("", "<smartsearchbarpresetbrowser title=\"searchbar\" x=\"0\" y=\"20\" w=\"400\" h=\"20\" "
                            "refresh-delay=\"20\" bg-color=\"FF202020\" text-color=\"FFFFFFFF\"/>" +
                                SearchResultDialogXml()),
              "");
    PumpMessages(60);
    juce::Component other; // where the focus is before
    if (!FocusElsewhere(other))
    {
        GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
    }
    auto& bar = Find<SmartSearchBarPresetBrowser>("searchbar");
    CallSlot(Panel(), "FocusSearchBar", 1);
    EXPECT_TRUE(PumpUntil([&bar] { return bar.GetEditor().hasKeyboardFocus(false); }));
    mTarget.removeChildComponent(&other);
}

TEST_F(BrowserPageOnDisplay, FocusToolbarGivesTheLibraryButtonTheKeyboardFocus)
{
    std::string toolbar = "<browser_toolbar_preset title=\"Toolbar\" x=\"0\" y=\"0\" w=\"400\" h=\"30\">";
    int x = 0;
    for (const char* name : {"Toolbar_Preset_Preset", "Toolbar_Settings_Button", "Toolbar_Preset_Previous",
                             "Toolbar_Preset_Next", "Toolbar_Preset_Favorite", "Toolbar_Preset_Lib"})
    {
        toolbar += std::string("<button title=\"") + name + "\" x=\"" + std::to_string(x) +
                   "\" y=\"0\" w=\"60\" h=\"20\"/>";
        x += 60;
    }
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + toolbar + "</browser_toolbar_preset>"), "");
    PumpMessages(60);
    juce::Component other; // where the focus is before
    if (!FocusElsewhere(other))
    {
        GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
    }
    // The button takes the focus when it wants it (as the accessibility layer makes it), else a
    // parent that wants it does.
    auto& bar = Find<BrowserToolbarPreset>("Toolbar");
    auto& library = Find<Button>("Toolbar_Preset_Lib");
    for (const bool buttonWantsFocus : {true, false})
    {
        library.setWantsKeyboardFocus(buttonWantsFocus);
        bar.setWantsKeyboardFocus(!buttonWantsFocus);
        juce::Component& expected = buttonWantsFocus ? static_cast<juce::Component&>(library) : bar;
        other.grabKeyboardFocus();
        ASSERT_TRUE(PumpUntil([&other] { return other.hasKeyboardFocus(false); }));
        CallSlot(bar, "FocusToolbar");
        EXPECT_TRUE(PumpUntil([&expected] { return expected.hasKeyboardFocus(false); })) << buttonWantsFocus;
        EXPECT_FALSE(other.hasKeyboardFocus(false)) << buttonWantsFocus;
    }
    mTarget.removeChildComponent(&other);
}

// An edit made in the information viewer hands the keyboard focus back to the result list and
// nothing more: the presets edited together stay selected, after a committed edit and after an
// editor left with Escape.
TEST_F(BrowserPageOnDisplay, AnEditInTheViewerGivesTheListTheFocusAndKeepsTheSelection)
{
    ASSERT_EQ(BuildPage("", InfoViewerXml()), "");
    library->RefreshResults(true, true);
    PumpMessages(60);
    auto& viewer = Find<PresetInfoViewer>("Viewer");
    auto& designer = Find<TextBox>("Preset Sound Designer Editor");
    const std::vector<int> rows = {RowOf("Alpha"), RowOf("Beta"), RowOf("Gamma")};
    List().SetSelectedRows(rows, false);
    CallSlot(viewer, "UpdateInfo");
    ASSERT_EQ(viewer.GetShownInfo().keys.size(), 3u);
    ASSERT_TRUE(designer.isEnabled());
    // Whether the list itself accepts the focus is the list's own matter (its focus test).
    List().setWantsKeyboardFocus(true);

    struct Case
    {
        const char* how;
        bool commit;
    };
    for (const Case& c : {Case{"Return", true}, Case{"Escape", false}})
    {
        designer.SetEditMode(true);
        designer.GetEditor().grabKeyboardFocus();
        if (!PumpUntil([&designer] { return designer.GetEditor().hasKeyboardFocus(false); }))
            GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
        designer.GetEditor().setText("");
        designer.GetEditor().insertTextAtCaret("Zed");
        if (c.commit)
        {
            designer.textEditorReturnKeyPressed(designer.GetEditor());
        }
        else
        {
            designer.textEditorEscapeKeyPressed(designer.GetEditor());
        }
        EXPECT_TRUE(PumpUntil([this] { return List().hasKeyboardFocus(false); })) << c.how;
        EXPECT_EQ(List().GetSelection(), rows) << c.how;
        EXPECT_EQ(viewer.GetShownInfo().keys.size(), 3u) << c.how;
    }
    for (int k = 0; k < 3; ++k)
    {
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(paths[static_cast<std::size_t>(k)], preset, 0));
        EXPECT_EQ(preset.id.soundDesigner, "Zed") << paths[static_cast<std::size_t>(k)];
    }
}

// Applying the viewer's changes first commits an editor that still holds the keyboard focus,
// even once it is no longer marked editing.
TEST_F(BrowserPageOnDisplay, ApplyingCommitsTheFocusedEditorFirst)
{
    ASSERT_EQ(BuildPage("", InfoViewerXml()), "");
    library->RefreshResults(true, true);
    PumpMessages(60);
    auto& viewer = Find<PresetInfoViewer>("Viewer");
    auto& designer = Find<TextBox>("Preset Sound Designer Editor");
    List().SetSelectedRows({RowOf("Alpha"), RowOf("Beta")}, false);
    CallSlot(viewer, "UpdateInfo");
    ASSERT_EQ(viewer.GetShownInfo().keys.size(), 2u);
    ASSERT_TRUE(designer.isEnabled());

    designer.SetEditMode(true);
    designer.GetEditor().grabKeyboardFocus();
    if (!PumpUntil([&designer] { return designer.GetEditor().hasKeyboardFocus(false); }))
        GTEST_SKIP() << "the virtual display gives the window no keyboard focus";
    designer.SetEditMode(false);
    ASSERT_TRUE(designer.EditorHasFocus());
    designer.GetEditor().setText("Zed", false);
    viewer.ApplyChanges();
    EXPECT_EQ(designer.GetText(), "Zed");
    for (std::size_t k = 0; k < 2; ++k)
    {
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(paths[k], preset, 0));
        EXPECT_EQ(preset.id.soundDesigner, "Zed") << paths[k];
    }
}

TEST_F(BrowserPageOnDisplay, StoringTheHomePageStateKeepsWhetherTheHomePageIsShowing)
{
    ASSERT_EQ(BuildPage("", "<button title=\"Home Page Button\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                            "<smartcomponent title=\"Home Panel\" x=\"0\" y=\"20\" w=\"100\" h=\"50\"/>"),
              "");
    PumpMessages(60);
    auto& button = Find<Button>("Home Page Button");
    auto& home = Find<DeclarativeUI::SmartComponent>("Home Panel");
    ASSERT_TRUE(home.isShowing());
    struct Case
    {
        bool buttonOn;
        bool panelVisible;
        bool stored;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                          Case{true, true, true}})
    {
        button.SetToggleState(c.buttonOn);
        home.setVisible(c.panelVisible);
        Panel().StoreHomePageState();
        EXPECT_EQ(Panel().GetStoredHomePageState(), c.stored) << c.buttonOn << "/" << c.panelVisible;
    }
    // The kept answer stays until the next store, whatever the page does meanwhile.
    button.SetToggleState(false);
    EXPECT_FALSE(Panel().IsHomePageShown());
    EXPECT_TRUE(Panel().GetStoredHomePageState());
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
