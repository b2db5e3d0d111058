// The playlists menu and the new-playlist button on a real library and playlist controller: the
// entries, the context menu and its popups, deletion of the open playlist, the insertion index,
// presets dropped into playlists, the hover that opens a playlist, new names and the export.

#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/tests/helpers/UserLibraryGui.h"

#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistComponent.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Drives the playlists menu and the new-playlist button by calling their mouse, drag and slot
// handlers directly, then checks the controller's state, the popups, the recorded signals and the
// song lists. Menu choices and chosen files come from values or functions that a test sets
// beforehand, so a context-menu action runs through without a real menu or file dialog. Pump
// stands between an action and the checks that depend on its later effects, while checks without
// it show what happens within the call itself. GoogleTest makes a new fixture for each test, so
// playlists renamed or deleted in one test don't reach the next.
class PlaylistsMenuTest : public UserLibraryGui
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(BuildLibrary(), "");
        Pump();
    }
    // Looks the entry up again at each call, so no reference is kept across a rebuild of the menu
    // or a reordering. The reference cast throws std::bad_cast if the item is of another type.
    PlaylistDetailComponent& Entry(std::size_t index) { return dynamic_cast<PlaylistDetailComponent&>(*Menu().GetItem(index)); }
    // Goes through the same click handler as a left click, with only the modifier differing. What
    // happens next depends on menuChoice, which has to be set before the call.
    void RightClick(std::size_t index)
    {
        Menu().onSmartComponentClicked(&Entry(index), DeclarativeUI::MouseOn(Entry(index), {5, 5}, {5, 5},
                                                                             juce::ModifierKeys::rightButtonModifier));
    }
    // A point dy pixels below the top of an entry, with the y taken from the entry's own position.
    // With entries 20 pixels high, On(1) is {10, 25}, which lies in the upper half of the second
    // entry.
    juce::Point<int> On(std::size_t index, int dy = 5) { return {10, Menu().GetItem(index)->getY() + dy}; }
};

TEST_F(PlaylistsMenuTest, ListsThePlaylistsAndIsOneEntryHighWhenEmpty)
{
    ASSERT_EQ(Menu().GetItemCount(), 2u);
    EXPECT_EQ(Entry(0).playlistName, "Live");
    EXPECT_EQ(Entry(1).GetText(), "Studio");
    EXPECT_TRUE(Entry(1).Text().GetEllipsize()) << "long names end in an ellipsis";
    EXPECT_EQ(Menu().getHeight(), 40);
    // The playlists are deleted on the controller and not through the menu, so the list is loaded
    // again and the menu rebuilt before its entries are counted.
    for (const std::string name : {"Live", "Studio"})
        ASSERT_TRUE(playlists->DeletePlaylist(name));
    playlists->LoadPlaylistList();
    Menu().Rebuild(true);
    EXPECT_EQ(Menu().GetItemCount(), 0u);
    // Two entries gave 40 pixels; with none the height stays at one entry's 20 instead of falling
    // to 0.
    EXPECT_EQ(Menu().getHeight(), 20);
}

// The menu's entries take the menu's icon; the new-playlist button has one only with "is-icon".
TEST_F(PlaylistsMenuTest, TheEntriesTakeTheMenusIconAndTheButtonOneWhenAskedFor)
{
    // Builds the page a second time, over the one from SetUp, because the icon text is an
    // attribute of the page.
    ASSERT_EQ(BuildLibrary("icon-text=\"L\""), "");
    Pump();
    ASSERT_EQ(Menu().GetItemCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(Entry(i).GetIcon().mShown) << i;
        EXPECT_EQ(Entry(i).GetIcon().mText, "L") << i;
    }
    struct Case
    {
        const char* attributes;
        bool icon;
    };
    // The button has an icon-text in all three cases. Without "is-icon", or with "0", the text
    // must not get through to the icon, so it is expected to be empty and not merely hidden.
    for (const Case& c : {Case{"", false}, Case{" is-icon=\"0\"", false}, Case{" is-icon=\"1\"", true}})
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_EQ(BuildPage("", std::string("<newplaylistbutton title=\"New Playlist\" x=\"0\" y=\"0\" w=\"60\""
                                            " h=\"20\" icon-text=\"N\"") +
                                    c.attributes + "/>"),
                  "");
        EXPECT_EQ(NewButton().GetIcon().mShown, c.icon);
        EXPECT_EQ(NewButton().GetIcon().mText, c.icon ? "N" : "");
    }
}

TEST_F(PlaylistsMenuTest, AClickOpensThePlaylistAndTheHighlightFollowsIt)
{
    Record<>(Menu(), "OpenPlaylistsView");
    Menu().onSmartComponentClicked(&Entry(1), DeclarativeUI::MouseOn(Entry(1), {5, 5}, {5, 5}));
    Pump();
    EXPECT_EQ(playlists->currentPlaylistName, "Studio");
    EXPECT_TRUE(playlists->playlistShown);
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"OpenPlaylistsView"});
    EXPECT_FALSE(Entry(0).GetToggleState());
    EXPECT_TRUE(Entry(1).GetToggleState());
    // Moves the highlight directly, with no click. Both entries are checked because the old row
    // has to be switched off as well as the new one switched on.
    Menu().SetHighlightedRow(0);
    EXPECT_TRUE(Entry(0).GetToggleState());
    EXPECT_FALSE(Entry(1).GetToggleState());
    CallSlot(Menu(), "ExitPlaylists");
    EXPECT_FALSE(playlists->playlistShown);
}

// Every click also reaches the controller keyboard's playlist check. A right-clicked entry
// leaves its hover look while the menu is up, and a menu dismissed later only shows the
// selection again.
TEST_F(PlaylistsMenuTest, AClickReachesTheKeyboardAndADismissedMenuOnlyRefreshesTheEntries)
{
    struct Keyboard : Testing::RecordingOutputManager
    {
        int checks = 0;
        void CheckPlaylistSelection() override { ++checks; }
    } keyboard;
    manager.output = &keyboard;
    Menu().onSmartComponentClicked(&Entry(1), DeclarativeUI::MouseOn(Entry(1), {5, 5}, {5, 5}));
    EXPECT_EQ(keyboard.checks, 1);
    Pump();
    ASSERT_TRUE(Entry(1).GetToggleState());

    // Keeps the menu's completion callback instead of answering at once, so the test can look at
    // the state while the menu is still up and dismiss it later. The shower captures this local by
    // reference, which is why the previous one is put back before the test ends.
    std::function<void(int)> pending;
    const MenuRunner::Shower previous = MenuRunner::SetShower(
        [&pending](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)> done) {
            pending = std::move(done);
        });
    Record<int>(Entry(0), "MouseHover");
    RightClick(0);
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"MouseHover 0"});
    EXPECT_EQ(keyboard.checks, 2);
    ASSERT_TRUE(pending);
    // Puts both toggle states the wrong way round on purpose. If the callback did nothing, they
    // would stay wrong, so the two checks after it prove that the entries were refreshed from the
    // open playlist, "Studio".
    Entry(0).SetToggleState(true);
    Entry(1).SetToggleState(false);
    // JUCE reports 0 when a popup menu is dismissed without a choice. Nothing may be renamed or
    // deleted, and no popup may open.
    pending(0);
    EXPECT_FALSE(Entry(0).GetToggleState());
    EXPECT_TRUE(Entry(1).GetToggleState());
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live", "Studio"}));
    EXPECT_EQ(playlists->currentPlaylistName, "Studio");
    EXPECT_FALSE(TextPopup().isVisible());
    EXPECT_FALSE(Popup().isVisible());
    MenuRunner::SetShower(previous);
    manager.output = nullptr;
}

// Choices are the one-based positions in the menu: 1 renames, 2 duplicates, 3 deletes and 4
// exports. The steps build on each other: "Live" becomes "Stage", "Studio" is copied to "Studio
// 2", and the copy is deleted again, so the row numbers used below depend on the earlier steps.
TEST_F(PlaylistsMenuTest, TheContextMenuRenamesDuplicatesAndDeletes)
{
    RightClick(0);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(Texts(menus.back()), (std::vector<std::string>{"Rename", "Duplicate", "Delete", "Export"}));

    // A refused rename closes the name popup and shows why.
    menuChoice = 1;
    RightClick(0);
    EXPECT_EQ(TextOf("TextInputPopup Title"), "Rename Playlist");
    EXPECT_EQ(TextPopup().GetTextEntry()->GetText(), "Live");
    Confirm("Studio");
    EXPECT_FALSE(TextPopup().isVisible());
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(TextOf("MessagePopup Message"), "This playlist already exists");
    Popup().ClosePopup();
    // menuChoice is still 1, so this opens the rename prompt again for the same entry, whose name
    // the refusal left unchanged.
    RightClick(0);
    Confirm("Stage");
    Pump();
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Stage", "Studio"}));

    menuChoice = 2;
    RightClick(1);
    EXPECT_EQ(TextOf("TextInputPopup Title"), "Duplicate Playlist");
    Confirm("Studio 2");
    Pump();
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Stage", "Studio", "Studio 2"}));
    // The copy has to carry the same songs with the same preset counts, not just a new name.
    EXPECT_EQ(Songs("Studio 2"), Songs("Studio"));

    // Deleting the open playlist returns to all sounds; another one does not.
    Record<>(Menu(), "OpenAllSoundsView");
    // "Stage" is made the open playlist so that the two deletions differ: "Studio 2" in row 2 is
    // not open and must emit nothing, while "Stage" is open and must emit OpenAllSoundsView.
    playlists->SetCurrentPlaylist("Stage");
    Pump();
    menuChoice = 3;
    RightClick(2);
    EXPECT_EQ(TextOf("MessagePopup Message"), "Are you sure you want to delete Studio 2 ?");
    ClickPopupButton(0);
    Pump();
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{});
    RightClick(0);
    // Button 0 confirmed the deletion above; button 1 leaves "Stage" in the list. The same check
    // also shows that "Studio 2" is gone.
    ClickPopupButton(1); // "Cancel"
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Stage", "Studio"}));
    // Called directly, this deletes without a confirmation popup, so no button is pressed before
    // the list is checked.
    Menu().DeletePlaylist("Stage");
    Pump();
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"OpenAllSoundsView"});
    EXPECT_EQ(PlaylistNames(), std::vector<std::string>{"Studio"});
}

// Three outcomes of one menu choice: a cancelled chooser and a finished export both close the
// popup, and a failed write leaves it open with a message.
TEST_F(PlaylistsMenuTest, ExportWritesTheBundleWhereTheChooserSaysAndCancelClosesThePopup)
{
    menuChoice = 4;
    RightClick(0); // cancelled: nothing chosen
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mTitle, "Export Playlist Live");
    EXPECT_EQ(requests[0].mPatterns, "*.cplst");
    EXPECT_EQ(requests[0].mStart.getFileName(), "Live");
    EXPECT_TRUE(requests[0].mFlags & juce::FileBrowserComponent::saveMode);
    EXPECT_FALSE(Popup().isVisible());

    chosenFile = mTree.Path("out/Live.cplst");
    // The directory is made first, so that this case tests a successful export and not a missing
    // folder.
    juce::File(chosenFile).getParentDirectory().createDirectory();
    RightClick(0);
    EXPECT_TRUE(juce::File(chosenFile).existsAsFile());
    EXPECT_GT(juce::File(chosenFile).getSize(), 0);
    EXPECT_FALSE(Popup().isVisible());

    // A place that cannot be written keeps the error up.
    chosenFile = "/proc/no/Live.cplst";
    RightClick(0);
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(TextOf("MessagePopup Message"), "An error occurred while exporting the bank.");
}

// The popup is already closed again when RightClick returns, so its state has to be read from
// inside the chooser, the one moment when it is up.
TEST_F(PlaylistsMenuTest, ExportShowsAWaitingPopupWhileTheChooserIsUp)
{
    std::string title;
    std::string message;
    bool shown = false;
    const auto previous = FileChooserRunner::SetChooser(
        [&](const FileChooserRunner::Request&, juce::Array<juce::File>&) {
            shown = Popup().isVisible();
            title = TextOf("MessagePopup Title");
            message = TextOf("MessagePopup Message");
            // Returning false is the cancelled case, after which the waiting popup has to close.
            return false;
        });
    menuChoice = 4;
    RightClick(1);
    // The chooser captures locals of this test by reference, so the previous one is restored as
    // soon as the call is over.
    FileChooserRunner::SetChooser(previous);
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, "Export Playlist");
    EXPECT_EQ(message, "Exporting, please wait . . .");
    EXPECT_FALSE(Popup().isVisible());
}

TEST_F(PlaylistsMenuTest, ExportWaitsUnderAnInfoPopupWithoutButtonsAndAFailureShowsAnError)
{
    std::string icon;
    bool buttonShown = true;
    int flags = 0;
    // Reads the popup while it waits, then answers with a path under /proc, where no file can be
    // created. One run therefore covers both the waiting popup and the error that replaces it.
    const auto previous = FileChooserRunner::SetChooser(
        [&](const FileChooserRunner::Request& request, juce::Array<juce::File>& results) {
            icon = Popup().GetTitleIconComponent()->GetText();
            buttonShown = Find<DeclarativeUI::SmartComponent>("MessagePopup Buttons 1").isVisible();
            flags = request.mFlags;
            results.add(juce::File("/proc/no/Live.cplst"));
            return true;
        });
    menuChoice = 4;
    RightClick(0);
    FileChooserRunner::SetChooser(previous);
    EXPECT_EQ(icon, Glyphs::GlyphText(0xE90E)) << "the Info kind";
    EXPECT_FALSE(buttonShown) << "\"Please wait\" is no button to press";
    EXPECT_TRUE(flags & juce::FileBrowserComponent::canSelectFiles);
    EXPECT_TRUE(flags & juce::FileBrowserComponent::warnAboutOverwriting);
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(TextOf("MessagePopup Title"), "Error");
}

// The name prompts of the context menu: their glyph, names of at most 32 allowed characters, a
// Cancel that runs no callback an earlier user left, and a refused duplicate under "Error".
TEST_F(PlaylistsMenuTest, TheNamePromptsShowTheirGlyphRestrictTheNameAndReportRefusals)
{
    for (const auto& [choice, title] : {std::pair{1, "Rename Playlist"}, std::pair{2, "Duplicate Playlist"}})
    {
        // C++17 does not let a lambda capture a structured binding, so the choice is copied into
        // an ordinary variable that the lambda takes by value.
        const int chosen = choice;
        ExpectPlainNamePrompt([&, chosen] {
            menuChoice = chosen;
            RightClick(1);
        }, title, UserPresetsViewBase::kRenameGlyph);
    }

    menuChoice = 2;
    RightClick(1);
    Confirm("Live");
    std::string refusal;
    // Asks the controller for the same refused duplicate to obtain its message. The popup is
    // compared with that text, so the test doesn't depend on the wording. This call is refused too
    // and leaves the list as it was.
    EXPECT_FALSE(playlists->DuplicatePlaylist("Studio", "Live", refusal));
    ASSERT_FALSE(refusal.empty());
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(TextOf("MessagePopup Title"), "Error");
    EXPECT_EQ(TextOf("MessagePopup Message"), refusal);
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live", "Studio"}));
}

TEST_F(PlaylistsMenuTest, LeavingThePlaylistsRedrawsTheMenuWithoutTheHighlight)
{
    Menu().onSmartComponentClicked(&Entry(1), DeclarativeUI::MouseOn(Entry(1), {5, 5}, {5, 5}));
    Pump();
    ASSERT_TRUE(Entry(1).GetToggleState());
    CallSlot(Menu(), "ExitPlaylists");
    Pump();
    EXPECT_FALSE(Entry(1).GetToggleState());
}

TEST_F(PlaylistsMenuTest, AMenuBuiltWithAPlaylistOpenShowsIt)
{
    // The playlist is opened on the controller before the page is built again, and playlistShown
    // is cleared by hand. The new menu must set the flag itself, so a value left over from before
    // can't satisfy the check.
    ASSERT_TRUE(playlists->SetCurrentPlaylist("Studio"));
    Pump();
    playlists->playlistShown = false;
    ASSERT_EQ(BuildLibrary(), "");
    Pump();
    EXPECT_TRUE(playlists->playlistShown);
    EXPECT_TRUE(Entry(1).GetToggleState()) << "the open playlist is highlighted";
    EXPECT_FALSE(Entry(0).GetToggleState());
}

// The toolbar's slots act on the open playlist.
TEST_F(PlaylistsMenuTest, TheCurrentPlaylistSlotsOpenTheirPopupsForTheOpenPlaylist)
{
    playlists->SetCurrentPlaylist("Studio");
    Pump();
    CallSlot(Menu(), "RenameCurrentPlaylist");
    EXPECT_EQ(TextOf("TextInputPopup Title"), "Rename Playlist");
    EXPECT_EQ(TextPopup().GetTextEntry()->GetText(), "Studio");
    // Closes the rename prompt without confirming, so "Studio" keeps its name for the two slots
    // that follow.
    TextPopup().ClosePopup();
    CallSlot(Menu(), "DeleteCurrentPlaylist");
    EXPECT_EQ(TextOf("MessagePopup Message"), "Are you sure you want to delete Studio ?");
    ClickPopupButton(1); // "Cancel"
    // No file has been chosen, so the export ends as cancelled; the recorded request still shows
    // which playlist the slot acted on.
    CallSlot(Menu(), "ExportCurrentPlaylist");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mTitle, "Export Playlist Studio");
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live", "Studio"}));
}

// The index names the entry after which a dragged one lands, and -1 means before the first. With
// 20 pixel entries, y 12 is past the middle of entry 0 and gives 0; y 25 is in the upper half of
// entry 1 and also gives 0; y 35 gives 1. Below the last entry the index stays at 1.
TEST_F(PlaylistsMenuTest, TheInsertionIndexCountsHalvesOfTheEntries)
{
    struct Case
    {
        int y;
        int index;
    };
    for (const Case& c : {Case{2, -1}, Case{12, 0}, Case{25, 0}, Case{35, 1}, Case{45, 1}, Case{500, 1}})
        EXPECT_EQ(Menu().GetInsertionIndex({10, c.y}), c.index) << c.y;
    // Beside the entries the result is -2, kept apart from -1, which is a valid place.
    EXPECT_EQ(Menu().GetInsertionIndex({500, 5}), -2);

    Menu().ShowDraggingLine(0);
    EXPECT_EQ(Menu().GetDraggingLine().getY(), 0);
    EXPECT_TRUE(Menu().GetDraggingLine().isVisible());
    Menu().ShowDraggingLine(500);
    // The line is 3 pixels high and the menu 40, so 37 is the lowest place where it still fits
    // whole.
    EXPECT_EQ(Menu().GetDraggingLine().getBounds(), juce::Rectangle<int>(0, 37, 100, 3));
    CallSlot(Menu(), "DragEnded");
    EXPECT_FALSE(Menu().GetDraggingLine().isVisible());
}

/// The editor's root: the drag container the menu's entries are dragged in.
class DragRoot : public juce::Component, public juce::DragAndDropContainer
{
};

TEST_F(PlaylistsMenuTest, SevenPixelsMakeAnEntryDragWhoseDropReordersThePlaylists)
{
    DragRoot root;
    // JUCE looks for a drag container among the parents of the dragged component, so the test's
    // root is placed inside one for as long as this test runs.
    root.addAndMakeVisible(mRoot);
    // The event carries the press position and a current position dy pixels below it, so dy is
    // exactly the distance dragged.
    const auto drag = [this](std::size_t index, float dy) {
        Button& entry = *Menu().GetItem(index);
        const juce::Point<float> down(10.0f, 10.0f);
        Menu().onSmartComponentMouseDrag(&entry, DeclarativeUI::MouseOn(entry, down.translated(0.0f, dy), down));
    };
    // Runs a whole drop in the order a drag container would: interest, enter, move, drop. An
    // ASSERT in here leaves just the lambda, not the test.
    const auto dropAt = [this](int y) {
        const auto details = Drag(Menu(), {10, y}, PlaylistsMenu::kMenuDragDescription);
        ASSERT_TRUE(Menu().isInterestedInDragSource(details));
        Menu().itemDragEnter(details);
        Menu().itemDragMove(details);
        Menu().itemDropped(details);
        Pump();
    };
    // Six pixels are still a click and leave no focused entry; the seventh starts the drag and
    // selects the entry.
    drag(1, 6.0f);
    EXPECT_EQ(Menu().GetFocusIndex(), -1);
    drag(1, 7.0f);
    EXPECT_EQ(Menu().GetFocusIndex(), 1);
    EXPECT_EQ(Menu().GetSelection(), std::set<int>{1});
    // While an entry is dragged the line marks the insertion place: the top, or centred on an
    // entry's bottom (kept inside the menu).
    for (const auto& [y, line] : {std::pair{2, 0}, std::pair{25, 19}, std::pair{35, 37}})
    {
        Menu().itemDragMove(Drag(Menu(), {10, y}, PlaylistsMenu::kMenuDragDescription));
        EXPECT_TRUE(Menu().GetDraggingLine().isVisible()) << y;
        EXPECT_EQ(Menu().GetDraggingLine().getY(), line) << y;
    }
    dropAt(3); // the upper half of the first entry: before it
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Studio", "Live"}));
    EXPECT_FALSE(Menu().GetDraggingLine().isVisible());

    // After the first drop "Studio" is entry 0, so this drags the same playlist back to the end.
    drag(0, 9.0f);
    dropAt(Menu().getHeight() - 2); // the lower half of the last entry: after it
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live", "Studio"}));
    // The container is local to this test while mRoot belongs to the fixture, so mRoot is taken
    // out before the container is destroyed.
    root.removeChildComponent(&mRoot);
}

TEST_F(PlaylistsMenuTest, ResultPresetsDroppedOnAnEntryAreAppended)
{
    FakePresetSource source;
    // A source that has no presets to give is refused; the same source is accepted once it has
    // paths.
    EXPECT_FALSE(Menu().isInterestedInDragSource(Drag(source, On(1))));
    source.paths = {paths[2], paths[3]};
    ASSERT_TRUE(Menu().isInterestedInDragSource(Drag(source, On(1))));
    Menu().itemDragEnter(Drag(source, On(1)));
    Menu().itemDragMove(Drag(source, On(1)));
    // Presets go into the entry under the pointer, not between entries. y 25 lights entry 1,
    // although the insertion index for that height is 0.
    EXPECT_TRUE(Entry(1).GetToggleState());
    Menu().itemDropped(Drag(source, On(1)));
    EXPECT_FALSE(Menu().IsDropValid());
    // Both presets land in the last song, "End", and the songs before it stay empty.
    EXPECT_EQ(Songs("Studio"), (std::vector<std::string>{"Intro:0", "Middle:0", "End:2"}));
}

TEST_F(PlaylistsMenuTest, PlaylistPresetsDroppedOnAnEmptyPlaylistFirstMakeASong)
{
    std::string name = "Empty";
    std::string error;
    // Made without a first song, so the playlist has nothing that presets could be appended to.
    ASSERT_TRUE(playlists->CreatePlaylist(name, error, false, {}));
    Pump();
    ASSERT_EQ(Menu().GetItemCount(), 3u);
    playlists->SetCurrentPlaylist("Live");
    Pump();
    // Collects the positions of the presets and leaves out the song headers, because the positions
    // in the entry list count both.
    std::set<std::int32_t> presets;
    for (std::size_t k = 0; k < playlists->entries.size(); ++k)
        if (!playlists->entries[k].isSongHeader)
            presets.insert(static_cast<std::int32_t>(k));
    ASSERT_EQ(presets.size(), 2u);
    playlists->CopyEntries(presets);

    ASSERT_EQ(Entry(2).playlistName, "Empty");

    // Another source with the playlist view's description pastes nothing.
    FakePresetSource other;
    other.paths = {paths[0]};
    // The copy buffer is already filled here, so a menu that went by the description alone would
    // have presets to paste. The playlist staying empty shows that the source matters too.
    const auto foreign = Drag(other, On(2), PlaylistsMenu::kPlaylistDragDescription);
    Menu().itemDragMove(foreign);
    Menu().itemDropped(foreign);
    Pump();
    EXPECT_EQ(Songs("Empty"), std::vector<std::string>{});

    // The playlist view, its presets selected, pastes them into a first song.
    PlaylistComponent view("Source", playlists);
    view.Refresh();
    // Highlights one preset, yet two arrive: what is pasted comes from the controller's copy
    // buffer, and the view's selection decides whether presets are being dragged at all.
    view.HighlightEntry(*presets.begin());
    ASSERT_GT(view.GetDraggedPresetCount(), 0u);
    const auto drag = Drag(view, On(2), "DRAG_PRESETS_FROM_PLAYLISTS"); // as the view describes its drags
    Menu().itemDragMove(drag);
    Menu().itemDropped(drag);
    EXPECT_EQ(Songs("Empty"), std::vector<std::string>{"Song 1:2"});
}

TEST_F(PlaylistsMenuTest, PlaylistPresetsDroppedOnAPlaylistWithSongsMakeNoSongAndTheOpenOneIsReloaded)
{
    playlists->SetCurrentPlaylist("Live");
    Pump();
    std::set<std::int32_t> presets;
    for (std::size_t k = 0; k < playlists->entries.size(); ++k)
        if (!playlists->entries[k].isSongHeader)
            presets.insert(static_cast<std::int32_t>(k));
    ASSERT_EQ(presets.size(), 2u);
    playlists->CopyEntries(presets);
    PlaylistComponent view("Source", playlists);
    view.Refresh();
    view.HighlightEntry(*presets.begin());
    ASSERT_EQ(Entry(1).playlistName, "Studio");
    const auto onStudio = Drag(view, On(1), PlaylistsMenu::kPlaylistDragDescription);
    Menu().itemDragMove(onStudio);
    Menu().itemDropped(onStudio);
    Pump();
    // The presets join the existing last song, and no "Song 1" appears as it does for an empty
    // playlist.
    EXPECT_EQ(Songs("Studio"), (std::vector<std::string>{"Intro:0", "Middle:0", "End:2"}));

    // Into the open playlist: its entries are read again.
    const std::size_t entries = playlists->entries.size();
    // Nothing is copied again before this second drop, so it relies on the copy buffer outliving
    // the first one. The entry count is checked without a Pump, as the reload happens within the
    // drop.
    const auto onLive = Drag(view, On(0), PlaylistsMenu::kPlaylistDragDescription);
    Menu().itemDragMove(onLive);
    Menu().itemDropped(onLive);
    EXPECT_EQ(playlists->entries.size(), entries + 2);
}

TEST_F(PlaylistsMenuTest, APresetDragRestingOnAnEntryOpensItsPlaylistOnce)
{
    FakePresetSource source;
    source.paths = {paths[0]};
    Menu().itemDragEnter(Drag(source, On(1)));
    Menu().itemDragMove(Drag(source, On(1)));
    Menu().itemDragMove(Drag(source, {10, 500})); // left before the delay: nothing opens
    // Waits longer than the hover delay, so an opening that had not been called off when the
    // pointer left would show up here.
    Pump(600);
    EXPECT_EQ(playlists->currentPlaylistName, "");

    Menu().itemDragMove(Drag(source, On(1)));
    Pump(600);
    EXPECT_EQ(playlists->currentPlaylistName, "Studio");
    // Clears the name so that a second opening would be visible. The next move is 3 pixels lower
    // on the same entry, and staying there must not open the playlist again.
    playlists->currentPlaylistName.clear();
    Menu().itemDragMove(Drag(source, On(1, 8)));
    Pump(600);
    EXPECT_EQ(playlists->currentPlaylistName, "");
    Menu().itemDragExit(Drag(source, On(1)));
    EXPECT_FALSE(Menu().IsDropValid());
}

TEST_F(PlaylistsMenuTest, TheNewPlaylistButtonProposesTheFirstFreeNameAndStartsWithOneSong)
{
    NewButton().onSmartComponentClicked(&NewButton(), DeclarativeUI::MouseOn(NewButton(), {5, 5}, {5, 5}));
    EXPECT_EQ(TextOf("TextInputPopup Title"), "New Playlist");
    EXPECT_EQ(TextPopup().GetTextEntry()->GetText(), "Playlist 1");
    Confirm("Playlist 1");
    Pump();
    EXPECT_EQ(Songs("Playlist 1"), std::vector<std::string>{"Song 1:0"});

    // "Playlist 1" now exists, so the proposed number moves on to 2.
    NewButton().CreateNewPlaylist({});
    EXPECT_EQ(TextPopup().GetTextEntry()->GetText(), "Playlist 2");
    // A refused name keeps the popup open for another.
    Confirm(" ");
    EXPECT_TRUE(TextPopup().isVisible());
    // A single space is refused with the same message as an empty name. Unlike a refused rename,
    // this leaves the name prompt open under the message.
    EXPECT_EQ(TextOf("MessagePopup Message"), GetNameValidityMessage(CheckNameValidity(""), "Playlist"));
    TextPopup().OnButtonClicked(&Find<DeclarativeUI::SmartComponent>("TextInputPopup Buttons 2")); // "Cancel"
    EXPECT_FALSE(TextPopup().isVisible());

    // Presets dropped on the button go into the new playlist.
    FakePresetSource source;
    source.paths = {paths[3], paths[4]};
    // The button doesn't take itself as a source of presets.
    ASSERT_TRUE(NewButton().isInterestedInDragSource(Drag(NewButton(), {1, 1})) == false);
    NewButton().itemDragEnter(Drag(source, {5, 5}));
    EXPECT_TRUE(NewButton().IsDragHover());
    NewButton().itemDropped(Drag(source, {5, 5}));
    EXPECT_FALSE(NewButton().IsDragHover());
    Confirm("Dropped");
    Pump();
    ASSERT_EQ(Songs("Dropped").size(), 1u);
    // Compares just the part from the colon on, which is the preset count, so the name of the
    // first song doesn't matter here.
    EXPECT_EQ(Songs("Dropped").front().substr(Songs("Dropped").front().find(':')), ":2");
}

// The hover text colour stays from the drag's entry until "DragEnded" or a drop.
/// The real playlist controller, with a song noun that makes "<noun> 1" no valid song name.
class SongRefusingPlaylists : public PlaylistController
{
public:
    using PlaylistController::PlaylistController;
    // The space in front is what makes the first song's name, " Song 1", invalid. The test below
    // expects the kNameSpaceAtEnd message for it, with this noun filled in.
    std::string GetSongNoun(bool plural) const override { return plural ? " Songs" : " Song"; }
};

class NewPlaylistWithoutItsFirstSong : public UserLibraryGui
{
protected:
    // Hands the base fixture a function that creates the playlist controller, so the menu and the
    // button work on this subclass without knowing it. The lambda's return type is spelled out
    // because it returns the derived pointer as the interface's.
    NewPlaylistWithoutItsFirstSong()
        : UserLibraryGui([](PresetLibraryController& library) -> std::unique_ptr<IPlaylistController> {
              return std::make_unique<SongRefusingPlaylists>(library.GetModel(), library.GetPresetManager(), &library,
                                                             true);
          })
    {
    }
    // The page is built here and not in the constructor because GoogleTest's ASSERT macros can't
    // be used in a constructor.
    void SetUp() override
    {
        ASSERT_EQ(BuildLibrary(), "");
        Pump();
    }
};

// The playlist is made even when its first song is refused; the refusal shows under "Error".
TEST_F(NewPlaylistWithoutItsFirstSong, TheRefusedFirstSongShowsAnError)
{
    NewButton().onSmartComponentClicked(&NewButton(), DeclarativeUI::MouseOn(NewButton(), {5, 5}, {5, 5}));
    ASSERT_TRUE(TextPopup().isVisible());
    Confirm("Playlist 1");
    Pump();
    // The refusal of the song doesn't undo the playlist: it exists with no songs, the name prompt
    // is closed, and the error is shown on its own.
    EXPECT_TRUE(playlists->PlaylistExists("Playlist 1"));
    EXPECT_EQ(Songs("Playlist 1"), std::vector<std::string>{});
    EXPECT_FALSE(TextPopup().isVisible());
    ASSERT_TRUE(Popup().isVisible());
    EXPECT_EQ(TextOf("MessagePopup Title"), "Error");
    EXPECT_EQ(TextOf("MessagePopup Message"), GetNameValidityMessage(kNameSpaceAtEnd, " Song"));
}

TEST_F(PlaylistsMenuTest, TheNewPlaylistButtonShowsAPresetDragUntilItEnds)
{
    const juce::Colour normal = NewButton().Text().GetTextColour();
    const juce::Colour hover(0xFF102030u); // the test GUI's button has one colour for both
    // The two colours have to differ, or the checks below would pass whichever of them was shown.
    NewButton().HoverDrawable().Text().SetTextColour(hover);
    ASSERT_NE(normal, hover);
    FakePresetSource source;
    source.paths = {paths[0]};
    NewButton().itemDragEnter(Drag(source, {5, 5}));
    EXPECT_EQ(NewButton().Text().GetTextColour(), hover);
    NewButton().itemDragExit(Drag(source, {5, 5}));
    EXPECT_FALSE(NewButton().IsDragHover());
    // Leaving the button clears the hover flag but keeps the colour; the colour goes back with
    // "DragEnded", when the whole drag is over.
    EXPECT_EQ(NewButton().Text().GetTextColour(), hover);
    CallSlot(NewButton(), "DragEnded");
    EXPECT_EQ(NewButton().Text().GetTextColour(), normal);

    // A move with no enter before it must also switch the hover look on. The drop then restores
    // the colour by itself, without "DragEnded", and opens the name prompt.
    NewButton().itemDragMove(Drag(source, {5, 5}));
    EXPECT_TRUE(NewButton().IsDragHover());
    EXPECT_EQ(NewButton().Text().GetTextColour(), hover);
    NewButton().itemDropped(Drag(source, {5, 5}));
    EXPECT_EQ(NewButton().Text().GetTextColour(), normal);
    EXPECT_EQ(TextOf("TextInputPopup Title"), "New Playlist");
}

TEST_F(PlaylistsMenuTest, TheToolbarsNewPlaylistTakesTheSelectedRowsOrTheCurrentPreset)
{
    List().AddToSelection(RowOf("Alpha"));
    List().AddToSelection(RowOf("Delta"));
    ASSERT_EQ(Panel().GetSelectedRows().size(), 2u);
    // Two or more selected rows are taken as they are, which gives the new song two presets.
    CallSlot(NewButton(), "NewPlaylistFromToolbar");
    Confirm("Two");
    Pump();
    ASSERT_EQ(Songs("Two").size(), 1u);
    EXPECT_EQ(Songs("Two").front().substr(Songs("Two").front().find(':')), ":2");

    // One row or none: the current preset, which this preset manager does not have.
    List().RemoveFromSelection(RowOf("Delta"));
    CallSlot(NewButton(), "NewPlaylistFromToolbar");
    Confirm("Current");
    Pump();
    EXPECT_EQ(Songs("Current"), std::vector<std::string>{"Song 1:0"});

    // A current preset with its file goes into the new playlist.
    ASSERT_TRUE(PresetData::ReadPresetFile(std::filesystem::u8path(paths[2]), manager.GetEditedPreset(), 3));
    CallSlot(NewButton(), "NewPlaylistFromToolbar");
    Confirm("Own");
    Pump();
    ASSERT_EQ(Songs("Own").size(), 1u);
    EXPECT_EQ(Songs("Own").front().substr(Songs("Own").front().find(':')), ":1");
}

class WithoutBrowserController : public ViewsGui
{
protected:
    // Members are constructed before the constructor's body runs, so the address taken here is
    // that of a finished object.
    WithoutBrowserController() { mPresetManager = &bare; }
    Testing::RecordingPresetManager bare; // no browser controller
};

// Neither view is built without the browser controller; the toolbar's slot needs it too, and its
// failure is logged with the button's name instead of leaving the slot.
TEST_F(WithoutBrowserController, TheMenuTheButtonAndTheToolbarSlotNeedIt)
{
    for (const std::string xml : {"<playlistsmenu title=\"Menu\" x=\"0\" y=\"0\" w=\"100\" h=\"20\"/>",
                                  "<newplaylistbutton title=\"New\" x=\"0\" y=\"0\" w=\"60\" h=\"20\"/>"})
    {
        // Build returns the error text, so each view on its own must fail with this message.
        EXPECT_EQ(Build(xml), "The preset Browser Controller hasn't been created yet") << xml;
    }

    Corvane::LogCapture log(Corvane::TempLogConfPath("userlibrary_playlistsmenu_test"), {"gui"});
    // Made directly, because the page builder refuses the button without the controller and its
    // slot could not be reached that way.
    NewPlaylistButton button("New", &bare, nullptr);
    CallSlot(button, "NewPlaylistFromToolbar");
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "RunGuarded",
                                      "New: The preset Browser Controller hasn't been created yet"));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
