// Row drags of the playlist editing view through JUCE's real drag and drop, in a window on a
// virtual X display of the test's own (skipped without Xvfb): the start threshold, ctrl joining a
// row, presets landing by the half of the row they are dropped on, songs moving before the first;
// an entry of the playlists menu dragged to reorder the playlists; and the keyboard focus handed to
// the results once a tag is chosen.

#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/tests/helpers/UserLibraryGui.h"

#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetsResultList.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistsMenu.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PeerMouse.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

/// The display comes before JUCE's first window, hence before the fixture.
struct OwnDisplay
{
    VirtualDisplay display;
};

class PlaylistRealDrag : public OwnDisplay, public UserLibraryGui
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
        OpenLiveWithEncore();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(BuildGui(), "");
        mView.setBounds(0, 0, 400, 300);
        mView.addAndMakeVisible(mRoot);
        mView.addToDesktop(0);
        mView.setVisible(true);
        PumpMessages(60);
    }
    void TearDown() override
    {
        if (mView.isOnDesktop())
        {
            Send({390, 290});
            PumpMessages(60);
            mView.removeFromDesktop();
        }
        mView.removeAllChildren();
    }

    /// The playlist view, `height` pixels of it shown, at the top of the window.
    static std::string PlaylistXml(int height)
    {
        return "<zoomablecomponent title=\"Playlist View Zoomable\" x=\"0\" y=\"0\" w=\"400\" h=\"" +
               std::to_string(height) + "\" attached_comp=\"Playlist View\" zooming=\"0\"><playlistcomponent"
               " title=\"Playlist View\" x=\"0\" y=\"0\" w=\"400\" h=\"20\"" + std::string(kListStyle) +
               " dragging-line-color=\"FFFF0000\"/></zoomablecomponent>";
    }
    virtual std::string BuildGui() { return Build(SharedPopupsXml() + PlaylistXml(300)); }
    PlaylistComponent& View() { return Find<PlaylistComponent>("Playlist View"); }
    void Send(juce::Point<float> where, bool down = false, int keys = 0)
    {
        SendPeerMouse(mView, where, down, mTime, 50, keys);
    }
    /// A point of row `row`, `dy` below its top, in the window's coordinates.
    juce::Point<float> RowPoint(int row, float dy = 10.0f)
    {
        return mView.getLocalPoint(&View(), juce::Point<float>(200.0f, 20.0f * static_cast<float>(row) + dy));
    }
    /// Presses at `from`, moves `start` pixels down (still pressed), then to `to`, and releases.
    void DragTo(juce::Point<float> from, juce::Point<float> to, int keys = 0)
    {
        // Mouse events take the keyboard's modifiers from the global state, as a held key sets it.
        const juce::ModifierKeys held = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(keys);
        Send(from, false, keys);
        Send(from, true, keys);
        Send(from + juce::Point<float>(0, 8), true, keys);
        Send(to, true, keys);
        Send(to, true, keys);
        Send(to, false, keys);
        juce::ModifierKeys::currentModifiers = held;
        EXPECT_TRUE(PumpUntil([this] { return !mView.isDragAndDropActive(); }));
        PumpMessages(20);
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> names;
        for (const PlaylistEntry& entry : playlists->entries)
            names.push_back(entry.isSongHeader ? "[" + entry.song.name + "]" : entry.preset.name);
        return names;
    }

    DeclarativeUI::ViewComp mView{"DEVAZ_VIEW_COMP"};
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

TEST_F(PlaylistRealDrag, SixPixelsStartNothingSevenADragOfTheRow)
{
    const juce::Point<float> from = RowPoint(3);
    Send(from);
    Send(from, true);
    Send(from + juce::Point<float>(0, 6), true);
    EXPECT_FALSE(mView.isDragAndDropActive());
    Send(from + juce::Point<float>(0, 7), true);
    EXPECT_TRUE(mView.isDragAndDropActive());
    EXPECT_EQ(mView.getCurrentDragDescription().toString(), "DRAG_PRESETS_FROM_PLAYLISTS");
    EXPECT_EQ(View().GetSelection(), std::set<int>{3});
    EXPECT_EQ(View().GetDragSourcePlaylist(), "Live");
    ASSERT_EQ(playlists->copyBuffer.size(), 1u);
    EXPECT_EQ(playlists->copyBuffer[0].preset.name, "Alpha");
    EXPECT_EQ(View().GetDraggedPresetCount(), 1u);

    // Over the lower half of "Gamma": the preset lands after it, in the same playlist.
    Send(RowPoint(6, 15.0f), true);
    Send(RowPoint(6, 15.0f), true);
    EXPECT_TRUE(View().GetDraggingLine().isVisible());
    Send(RowPoint(6, 15.0f));
    EXPECT_TRUE(PumpUntil([this] { return !mView.isDragAndDropActive(); }));
    PumpMessages(20);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[Intro]", "[Middle]", "[End]", "Beta", "[Encore]", "Gamma", "Alpha"}));
    EXPECT_FALSE(View().GetDraggingLine().isVisible());
}

TEST_F(PlaylistRealDrag, ARunningDragIsNotStartedAgainByTheNextMoves)
{
    const juce::Point<float> from = RowPoint(3);
    Send(from);
    Send(from, true);
    Send(from + juce::Point<float>(0, 8), true);
    ASSERT_TRUE(mView.isDragAndDropActive());
    playlists->copyBuffer.clear();
    Send(from + juce::Point<float>(0, 12), true);
    Send(from + juce::Point<float>(0, 14), true);
    EXPECT_TRUE(playlists->copyBuffer.empty()) << "nothing copied for a second drag";
    Send(from + juce::Point<float>(0, 14));
    EXPECT_TRUE(PumpUntil([this] { return !mView.isDragAndDropActive(); }));
}

TEST_F(PlaylistRealDrag, RowsDroppedAfterThePlaylistChangedArePastedIntoTheNewOne)
{
    const std::vector<std::string> live = Rows();
    const juce::Point<float> from = RowPoint(3);
    Send(from);
    Send(from, true);
    Send(from + juce::Point<float>(0, 8), true);
    ASSERT_TRUE(mView.isDragAndDropActive());
    ASSERT_TRUE(playlists->SetCurrentPlaylist("Studio"));
    // The view shows the other playlist once its posted rebuild has run (later on a loaded machine).
    const std::vector<std::string> studio{"[Intro]", "[Middle]", "[End]"};
    ASSERT_TRUE(PumpUntil([&] { return Rows() == studio; }));
    // The lower half of "Intro" in the other playlist.
    Send(RowPoint(0, 15.0f), true);
    Send(RowPoint(0, 15.0f), true);
    Send(RowPoint(0, 15.0f));
    EXPECT_TRUE(PumpUntil([this] { return !mView.isDragAndDropActive(); }));
    const std::vector<std::string> pasted{"[Intro]", "Alpha", "[Middle]", "[End]"};
    PumpUntil([&] { return Rows() == pasted; });
    EXPECT_EQ(Rows(), pasted);
    ASSERT_TRUE(playlists->SetCurrentPlaylist("Live"));
    EXPECT_EQ(Rows(), live) << "the source playlist keeps its row";
}

TEST_F(PlaylistRealDrag, CtrlJoinsTheRowAndTheUpperHalfDropsAfterTheRowAbove)
{
    Send(RowPoint(3));
    Send(RowPoint(3), true);
    Send(RowPoint(3));
    ASSERT_EQ(View().GetSelection(), std::set<int>{3});
    // Upper half of "Gamma": after the row above it, the "Encore" header.
    DragTo(RowPoint(4), RowPoint(6, 4.0f), juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[Intro]", "[Middle]", "[End]", "[Encore]", "Alpha", "Beta", "Gamma"}));
}

// The image of a drag of rows 3 and 4 started on row 4 shows both rows, and keeps the pointer on
// the dragged row where it was taken: row 4 starts 20 pixels down the image (row 3's height). The
// image stays inside the window, as a child of the container.
TEST_F(PlaylistRealDrag, TheDragImageKeepsThePointerWhereItTookTheRowAndStaysInTheWindow)
{
    Send(RowPoint(3));
    Send(RowPoint(3), true);
    Send(RowPoint(3));
    const juce::ModifierKeys held = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    const juce::Point<float> from = RowPoint(4);
    Send(from, false, juce::ModifierKeys::ctrlModifier);
    Send(from, true, juce::ModifierKeys::ctrlModifier);
    // The drag starts 8 pixels down: at (200, 18) in row 4.
    const juce::Point<float> start = from + juce::Point<float>(0, 8);
    Send(start, true, juce::ModifierKeys::ctrlModifier);
    juce::ModifierKeys::currentModifiers = held;
    ASSERT_TRUE(mView.isDragAndDropActive());
    ASSERT_EQ(View().GetSelection(), (std::set<int>{3, 4}));
    juce::Component* image = nullptr;
    for (juce::Component* child : mView.getChildren())
        if (child != &mRoot)
            image = child;
    ASSERT_NE(image, nullptr) << "the drag image is not a child of the window's container";
    EXPECT_FALSE(image->isOnDesktop());
    EXPECT_EQ(image->getBounds().withPosition(0, 0), juce::Rectangle<int>(0, 0, 400, 40));
    const juce::Point<int> taken(200, 20 + 18);
    // The move that started the drag already places the image under the pointer.
    EXPECT_EQ(image->getPosition(), start.roundToInt() - taken);
    const juce::Point<float> to = from + juce::Point<float>(-30, 12);
    Send(to, true);
    EXPECT_EQ(image->getPosition(), to.roundToInt() - taken) << "and follows the pointer";
    Send(to);
    EXPECT_TRUE(PumpUntil([this] { return !mView.isDragAndDropActive(); }));
}

TEST_F(PlaylistRealDrag, ASongDroppedOnTheUpperHalfOfTheFirstRowMovesFirst)
{
    DragTo(RowPoint(2), RowPoint(0, 3.0f));
    EXPECT_EQ(View().GetSelectionKind(), PlaylistComponent::kSongs);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[End]", "Alpha", "Beta", "[Intro]", "[Middle]", "[Encore]", "Gamma"}));
}

// The browser page under the first rows of the playlist view: a result row dragged onto the lower
// half of "Intro" lands in that song.
class ResultRowToPlaylist : public PlaylistRealDrag
{
protected:
    std::string BuildGui() override { return BuildPage("", PlaylistXml(40)); }
};

TEST_F(ResultRowToPlaylist, AResultRowDroppedOnASongLandsInIt)
{
    auto& list = Find<PresetBrowserResultList>("PRL Body");
    ASSERT_GE(list.GetRows().size(), 4u);
    const juce::Point<float> row = mView.getLocalPoint(&list, juce::Point<float>(200.0f, 3 * 20.0f + 10.0f));
    const std::string dragged = library->GetModel().results[3].preset.name;
    DragTo(row, RowPoint(0, 15.0f));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[Intro]", dragged, "[Middle]", "[End]", "Alpha", "Beta", "[Encore]",
                                                "Gamma"}));
}

// The user library's views with the playlists menu ("Live", then "Studio", 20 high each).
class MenuEntryRealDrag : public PlaylistRealDrag
{
protected:
    std::string BuildGui() override { return BuildLibrary(); }
    /// A point of entry `entry`, `dy` below its top, in the window's coordinates.
    juce::Point<float> EntryPoint(int entry, float dy = 10.0f)
    {
        return mView.getLocalPoint(&Menu(), juce::Point<float>(10.0f, 20.0f * static_cast<float>(entry) + dy));
    }
};

TEST_F(MenuEntryRealDrag, AnEntryDragCarriesTheMenusDescriptionAndItsDropReordersThePlaylists)
{
    ASSERT_EQ(Menu().GetItemCount(), 2u);
    ASSERT_EQ(PlaylistNames(), (std::vector<std::string>{"Live", "Studio"}));
    const juce::Point<float> from = EntryPoint(1);
    Send(from);
    Send(from, true);
    Send(from + juce::Point<float>(0, 8), true);
    ASSERT_TRUE(mView.isDragAndDropActive());
    EXPECT_EQ(mView.getCurrentDragDescription().toString(), PlaylistsMenu::kMenuDragDescription);
    EXPECT_EQ(Menu().GetSelection(), std::set<int>{1});

    // The upper half of "Live": "Studio" moves before it.
    Send(EntryPoint(0, 3.0f), true);
    Send(EntryPoint(0, 3.0f), true);
    Send(EntryPoint(0, 3.0f));
    EXPECT_TRUE(PumpUntil([this] { return !mView.isDragAndDropActive(); }));
    PumpUntil([this] { return PlaylistNames().front() == "Studio"; });
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Studio", "Live"}));
}

// The same views shown in the window, for where the keyboard focus goes.
class TagsListOnScreen : public MenuEntryRealDrag
{
};

TEST_F(TagsListOnScreen, ChoosingATagOrTheLikedEntryHandsTheKeyboardFocusToTheResults)
{
    auto& results = Find<PresetBrowserResultList>("PRL Body");
    results.setWantsKeyboardFocus(true); // as a GUI that lets the keyboard reach the list declares it
    mView.setWantsKeyboardFocus(true);
    mView.toFront(true);
    for (const int index : {1, -1})
    {
        SCOPED_TRACE(index);
        mView.grabKeyboardFocus();
        ASSERT_TRUE(PumpUntil([this] { return mView.hasKeyboardFocus(false); }));
        Tags().SelectItem(index);
        EXPECT_TRUE(PumpUntil([&] { return results.hasKeyboardFocus(true); }));
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
