/*
 * Runs a playlist controller against real folders, JSON files and database rows and checks what it
 * keeps in memory, what it stores and what it reports. Most tests build playlists through one
 * fixture, act on the controller and compare its lists as short strings. Some operations leave the
 * lists stale, so a reload has to come before the comparison; SQL statements and file changes made
 * directly by a test need one too. Views hear of a change inside the call, while the menu hears of
 * it only after the message loop has run. Two small groups at the end check the choice of an icon
 * file and a comparison of list rows, without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>
#include <tuple>

#include <juce_events/juce_events.h>

#include "helpers/PlaylistTestTree.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Turns the controller's two lists into strings, so that one comparison covers content, order and
// numbering. The helpers read what is in memory; a test that wants the stored state has to reload
// first.
class PlaylistControllerTest : public ::testing::Test, public Testing::PlaylistTestTree
{
protected:
    // The cast to a reference throws std::bad_cast when the object is of another type, so a test
    // stops there instead of going on with a null pointer. It also opens up members that the
    // interface does not offer.
    PlaylistController& Playlists() { return dynamic_cast<PlaylistController&>(*controller->GetPlaylistController()); }

    /// A playlist of songs, each with presets of the given names.
    void Make(const std::string& name, const std::vector<std::pair<std::string, Names>>& songs)
    {
        // CreatePlaylist takes the name by reference and can replace it with a numbered one, so it
        // gets a copy and the calls below go on using the name asked for.
        std::string playlist = name;
        std::string error;
        // A failed ASSERT in a helper leaves only this helper. The calling test goes on, with a
        // playlist that is missing or half filled.
        ASSERT_TRUE(Playlists().CreatePlaylist(playlist, error, false, {})) << error;
        for (const auto& [song, presets] : songs)
        {
            std::string songName = song;
            ASSERT_TRUE(Playlists().AddSong(name, songName, error, false)) << error;
            for (const std::string& preset : presets)
                Playlists().AddPresetFileToSong(Preset(preset), name, song);
        }
        // Loads the entries of the new playlist. After several calls the last one made is the
        // current one, and some tests depend on that order.
        Playlists().SetCurrentPlaylist(name);
    }
    // Shows the stored number and not the position in the vector, so gaps and wrong numbers become
    // visible: a first record with index 1 gives "A@1", not "A@0".
    Names PlaylistNames()
    {
        Names out;
        for (const PlaylistInfo& info : Playlists().playlists)
            out.push_back(info.name + "@" + std::to_string(info.index));
        return out;
    }
    // Headers are put in brackets, which keeps the grouping visible in a flat list: song A with
    // Pad, then an empty song B, gives "[A]", "Pad", "[B]".
    Names EntryNames()
    {
        Names out;
        for (const PlaylistEntry& entry : Playlists().entries)
            out.push_back(entry.isSongHeader ? "[" + entry.song.name + "]" : entry.preset.name);
        return out;
    }
};

TEST_F(PlaylistControllerTest, ReloadingRebuildsTheBrowsersPlaylistsNode)
{
    Make("Gig", {});
    BrowseNode& node = controller->GetRootNode().FindOrAddChild("My Playlists", kBrowseMyPlaylists);
    // Emptied first, so that a name found below can only have come from the reload and not from
    // the creation of the playlist.
    node.ClearChildren();
    Playlists().ReloadPlaylists();
    Names shown;
    for (const auto& child : node.children)
        shown.push_back(child->name);
    EXPECT_EQ(shown, Names{"Gig"});
}

TEST_F(PlaylistControllerTest, TheBrowserControllerMakesTheRealController)
{
    // The pointer form of the cast gives null for a wrong type, which is reported as a failed
    // check here instead of an exception.
    EXPECT_NE(dynamic_cast<PlaylistController*>(controller->GetPlaylistController()), nullptr);
    EXPECT_EQ(Playlists().GetBundleExtension(), ".cplst");
    EXPECT_EQ(Playlists().GetPlaylistNoun(true), "Playlists");
    EXPECT_TRUE(Playlists().GetCurrentPlaylistInfo().empty());
}

TEST_F(PlaylistControllerTest, PlaylistOperationsAndTheirRefusals)
{
    IPlaylistController& c = Playlists();
    std::string error;
    // "N (1)" is taken on purpose: the automatic numbering below has to pass over it and arrive at
    // "N (2)".
    for (const char* name : {"N", "N (1)"})
    {
        std::string n = name;
        ASSERT_TRUE(c.CreatePlaylist(n, error, false, {}));
    }
    std::string unique = "N";
    // With true a taken name is changed in place to a free one. With false the same call is
    // refused, as the first row of the table below shows.
    ASSERT_TRUE(c.CreatePlaylist(unique, error, true, {}));
    EXPECT_EQ(unique, "N (2)");
    for (const char* name : {"S1", "S2"})
    {
        std::string song = name;
        ASSERT_TRUE(c.AddSong("N", song, error, false)) << error;
    }

    struct Refusal
    {
        std::function<bool(std::string&)> call;
        std::string text;
    };
    // Some rows fix the order of the checks. Duplicating "Gone" as "Gone" complains about the
    // equal name although the playlist does not exist, and a preset with an unknown uuid is
    // refused for its new name "a\b" first. The rows with true show that numbering does not repair
    // a forbidden name. The texts are compared exactly, down to capitals and full stops.
    const Refusal refusals[] = {
        {[&](std::string& e) { std::string n = "N"; return c.CreatePlaylist(n, e, false, {}); },
         "This Playlist already exists."},
        {[&](std::string& e) { std::string n = "a/b"; return c.CreatePlaylist(n, e, true, {}); },
         "This Playlist name is not allowed."},
        {[&](std::string& e) { std::string n = ".."; return c.CreatePlaylist(n, e, true, {}); },
         "This Playlist name cannot start or end with a dot."},
        {[&](std::string& e) { return c.DuplicatePlaylist("Gone", "Gone", e); }, "You must select a different name"},
        {[&](std::string& e) { return c.DuplicatePlaylist("Gone", "X", e); },
         "This playlist you try to duplicate does not exist"},
        {[&](std::string& e) { return c.DuplicatePlaylist("N", "N (1)", e); }, "This playlist already exists"},
        {[&](std::string& e) { return c.DuplicatePlaylist("N", " X", e); },
         "This Playlist name cannot start or end with a space."},
        {[&](std::string& e) { return c.RenamePlaylist("Gone", "X", e); }, "This playlist does not exist"},
        {[&](std::string& e) { return c.RenamePlaylist("N", "N (1)", e); }, "This playlist already exists"},
        {[&](std::string& e) { return c.RenameSong("N", "None", "Other", e); }, "This song does not exist"},
        {[&](std::string& e) { return c.RenamePreset("N", "Old", "no-such-uuid", "New", e); },
         "This preset does not exist."},
        {[&](std::string& e) { std::string n = "S1"; return c.AddSong("N", n, e, false); }, "This Song already exists."},
        {[&](std::string& e) { std::string n = " S"; return c.AddSong("N", n, e, true); },
         "This Song name cannot start or end with a space."},
        {[&](std::string& e) { return c.RenameSong("N", "S1", "S2", e); }, "This song already exists"},
        {[&](std::string& e) { return c.RenameSong("N", "S1", "a/b", e); }, "This Song name is not allowed."},
        {[&](std::string& e) { return c.RenamePreset("N", "Old", "no-such-uuid", "a\\b", e); },
         "This Preset name is not allowed."},
    };
    for (const Refusal& refusal : refusals)
    {
        // Without this a call that fails silently could pass with the text of the row before it.
        error.clear();
        EXPECT_FALSE(refusal.call(error));
        EXPECT_EQ(error, refusal.text);
    }
    // None of the refused calls has created, renamed or renumbered a playlist.
    EXPECT_EQ(PlaylistNames(), (Names{"N@0", "N (1)@1", "N (2)@2"}));

    // Equal names are no rename: nothing is checked, a song or preset that is not there included.
    error.clear();
    EXPECT_TRUE(c.RenamePlaylist("N (2)", "N (2)", error)) << error;
    EXPECT_TRUE(c.RenameSong("N", "None", "None", error)) << error;
    EXPECT_TRUE(c.RenamePreset("N", "Old", "no-such-uuid", "Old", error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(PlaylistNames(), (Names{"N@0", "N (1)@1", "N (2)@2"}));

    // The copy goes to the end of the list and becomes the current playlist, which the last
    // deletion in this test relies on.
    ASSERT_TRUE(c.DuplicatePlaylist("N", "Copy", error));
    EXPECT_EQ(c.currentPlaylistName, "Copy");
    // The folder and the JSON file in it both take the new name, while the playlist keeps its
    // number 1.
    ASSERT_TRUE(c.RenamePlaylist("N (1)", "Gig", error));
    EXPECT_TRUE(fs::exists(PlaylistFolder("Gig") / "Gig.json"));
    EXPECT_FALSE(fs::exists(PlaylistFolder("N (1)")));
    EXPECT_EQ(PlaylistNames(), (Names{"N@0", "Gig@1", "N (2)@2", "Copy@3"}));

    // The target is the playlist to go behind, counted before the move, and -1 means the front.
    // Here Copy goes from 3 to the front and the other three move up by one.
    c.MovePlaylist(3, -1);
    EXPECT_EQ(PlaylistNames(), (Names{"Copy@0", "N@1", "Gig@2", "N (2)@3"}));
    // Target 3 is the last of four playlists, so Copy at 0 goes behind it and the order from
    // before the previous move is back.
    c.MovePlaylist(0, 3);
    EXPECT_EQ(PlaylistNames(), (Names{"N@0", "Gig@1", "N (2)@2", "Copy@3"}));
    // Index 7 lies past the four playlists, so the order and the numbers stay as they are.
    c.MovePlaylist(0, 7);
    EXPECT_EQ(PlaylistNames(), (Names{"N@0", "Gig@1", "N (2)@2", "Copy@3"}));

    ASSERT_TRUE(c.DeletePlaylist("Gig"));
    c.LoadPlaylistList();
    // The gap left by Gig at 1 is closed: N (2) goes from 2 to 1 and Copy from 3 to 2.
    EXPECT_EQ(PlaylistNames(), (Names{"N@0", "N (2)@1", "Copy@2"}));
    EXPECT_FALSE(fs::exists(PlaylistFolder("Gig")));
    {
        LogCapture log({"playlists"});
        EXPECT_FALSE(c.DeletePlaylist("Gig"));
        // The text speaks of GetPlaylist(), but the message is located in DeletePlaylist. A second
        // line, a warning, follows for the same refusal.
        EXPECT_TRUE(log.HasLocatedMessage(
            "playlists", CLog::kError, "DeletePlaylist",
            "[PlaylistController] Error : GetPlaylist() called with argument Gig which does not exist."));
        EXPECT_TRUE(log.HasLocatedMessage("playlists", CLog::kWarning, "DeletePlaylist",
                                          "Error: The playlist Gig does not exist"));
    }
    // Copy has been current since it was made, so deleting it also clears the name of the current
    // playlist.
    ASSERT_TRUE(c.DeletePlaylist("Copy"));
    EXPECT_TRUE(c.currentPlaylistName.empty());
}

TEST_F(PlaylistControllerTest, SongsAndPresetsAreEditedThroughTheFile)
{
    Make("Live", {{"A", {"Pad", "Lead"}}, {"B", {}}});
    IPlaylistController& c = Playlists();
    EXPECT_EQ(EntryNames(), (Names{"[A]", "Pad", "Lead", "[B]"}));
    // The first 25 characters end just before the date, which depends on the clock.
    EXPECT_EQ(c.GetCurrentPlaylistInfo().substr(0, 25), "2 Songs - Last updated on");

    std::string error;
    EXPECT_TRUE(c.RenameSong("Live", "A", "A", error));
    ASSERT_TRUE(c.RenameSong("Live", "A", "Intro", error)) << error;
    // The preset is found by its uuid, so renaming its song just before does not matter. The two
    // names in the call are the old and the new one.
    ASSERT_TRUE(c.RenamePreset("Live", "Pad", c.entries[1].preset.uuid, "Warm", error)) << error;
    // The new names show without a reload here, whereas the moves and the preset deletion below
    // are followed by one.
    EXPECT_EQ(EntryNames(), (Names{"[Intro]", "Warm", "Lead", "[B]"}));

    // Moved to -1 the preset lands after the first header instead of leaving the file.
    std::vector<PlaylistEntry> list = c.entries;
    c.MovePresets("Live", list, {c.entries[2].preset}, -1);
    c.ReloadCurrentPlaylist();
    EXPECT_EQ(EntryNames(), (Names{"[Intro]", "Lead", "Warm", "[B]"}));
    // Taken again because the entries have changed order since the first copy; the move works on
    // the list it is handed.
    list = c.entries;
    // Entry 3 is the header of B. Lead at entry 1 goes behind it and so changes from song Intro to
    // song B.
    c.MovePresets("Live", list, {c.entries[1].preset}, 3);
    c.ReloadCurrentPlaylist();
    EXPECT_EQ(EntryNames(), (Names{"[Intro]", "Warm", "[B]", "Lead"}));

    // The numbers are positions in the entry list, headers included, so 1 is Warm and not the
    // second preset.
    c.DeletePresets({1});
    c.ReloadCurrentPlaylist();
    EXPECT_EQ(EntryNames(), (Names{"[Intro]", "[B]", "Lead"}));
    c.DeleteSongs("Live", {c.entries[0].song});
    EXPECT_EQ(EntryNames(), (Names{"[B]", "Lead"}));
    // The rows of both deletions are gone from the database: Warm was removed and Intro had no
    // preset left, so Lead is the one row that stays.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 1);
}

// Preset files go to the end of the last song (a first song when there is none) or to a named
// song at a position; presets deleted from a named playlist leave the copy buffer alone.
TEST_F(PlaylistControllerTest, PresetFilesAreAddedWhereAskedAndDeletedFromANamedPlaylist)
{
    Make("Empty", {});
    // Made after Empty so that Live is current and the additions below show up in its entries.
    Make("Live", {{"A", {"a1"}}, {"B", {"b1"}}});
    PlaylistController& c = Playlists();
    c.AddPresetFilesToPlaylist({Preset("x1"), Preset("x2")}, "Live");
    EXPECT_EQ(EntryNames(), (Names{"[A]", "a1", "[B]", "b1", "x1", "x2"}));
    // The second number is a position within the song. 0 puts p before a1; 9 lies past the end of
    // A, so q goes last in A and does not run over into B.
    c.AddPresetFilesToSong({{Preset("p"), 0}, {Preset("q"), 9}}, "Live", "A");
    EXPECT_EQ(EntryNames(), (Names{"[A]", "p", "a1", "q", "[B]", "b1", "x1", "x2"}));

    c.CopyEntries({2});
    // The path is read before the deletion, because the reload replaces the entries and this
    // preset will no longer be among them.
    const std::string copy = c.entries[2].preset.filePath;
    c.DeletePresetsFromPlaylist("Live", {c.entries[2].preset});
    c.ReloadCurrentPlaylist();
    EXPECT_EQ(EntryNames(), (Names{"[A]", "p", "q", "[B]", "b1", "x1", "x2"}));
    EXPECT_FALSE(fs::exists(copy));
    // DeletePresetsFromPlaylist leaves the copied entry in the buffer, although its file is gone.
    // DeletePresets, which works on the entry list, takes it out in a later test.
    ASSERT_EQ(c.copyBuffer.size(), 1u);
    EXPECT_EQ(c.copyBuffer[0].preset.name, "a1");

    c.AddPresetFilesToPlaylist({Preset("e1")}, "Empty");
    // The presets went into a playlist that is not current, so it has to be made current before
    // its entries can be compared.
    c.SetCurrentPlaylist("Empty");
    EXPECT_EQ(EntryNames(), (Names{"[Song 1]", "e1"}));
}

// Moved songs are renumbered in their new order, in the file and in the rows.
TEST_F(PlaylistControllerTest, MovedSongsAreRenumberedInTheFileAndTheRows)
{
    Make("Live", {{"A", {"a1"}}, {"B", {}}, {"C", {}}});
    IPlaylistController& c = Playlists();
    // MoveSongs puts the new order into the vector it is given, so the test passes a copy and
    // reads the result from it.
    std::vector<PlaylistSong> songs = c.songs;
    // Target 1 is the song to go behind, as with playlists: A leaves 0 and follows B, which moves
    // up to 0, while C stays at 2.
    c.MoveSongs("Live", songs, {c.songs[0]}, 1);
    Names moved;
    for (const PlaylistSong& song : songs)
        moved.push_back(song.name + "@" + std::to_string(song.index));
    EXPECT_EQ(moved, (Names{"B@0", "A@1", "C@2"}));
    c.ReloadCurrentPlaylist();
    EXPECT_EQ(EntryNames(), (Names{"[B]", "[A]", "a1", "[C]"}));
    // The query returns the number itself here and not a count of rows.
    EXPECT_EQ(Rows("SELECT idx FROM Playlist_Songs WHERE name = 'A'"), 1);
    PlaylistFile file("Live", GetProductInstrumentName(), *controller, true, false);
    Names stored;
    for (const auto& song : file.data.songs)
        stored.push_back(song.name + "@" + std::to_string(song.idx));
    // Sorted by name so that the check does not depend on the order in which the file lists its
    // songs; the number after the @ carries the order.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (Names{"A@1", "B@0", "C@2"}));
}

TEST_F(PlaylistControllerTest, InvalidMoveTargetsAreLoggedAndChangeNothing)
{
    Make("Live", {{"A", {"a1"}}, {"B", {}}});
    IPlaylistController& c = Playlists();
    const Names entries = EntryNames();
    const Names playlists = PlaylistNames();
    // The two values lie on either side of what a move accepts. -1 is a legal target, the front,
    // so the first wrong one below it is -2; 9 is past the end of each list.
    for (const std::int32_t target : {-2, 9})
    {
        LogCapture log({"playlists"});
        c.MovePlaylist(0, target);
        // Copied anew in each round, since a move may reorder the vector it is given.
        std::vector<PlaylistSong> songs = c.songs;
        c.MoveSongs("Live", songs, {c.songs[0]}, target);
        std::vector<PlaylistEntry> list = c.entries;
        c.MovePresets("Live", list, {c.entries[1].preset}, target);
        // Reads the entries back from storage, so the comparisons below would also notice a move
        // that was written but not shown in memory.
        c.ReloadCurrentPlaylist();
        const std::string t = std::to_string(target);
        EXPECT_TRUE(log.HasMessage("playlists", CLog::kError, "Trying to move playlist to invalid index " + t));
        EXPECT_TRUE(log.HasMessage("playlists", CLog::kError, "Trying to move songs to invalid index " + t));
        EXPECT_TRUE(log.HasMessage("playlists", CLog::kError, "Trying to move presets to invalid index " + t));
        // This line is logged for a target that is then refused as well, so it does not prove that
        // anything moved.
        EXPECT_TRUE(log.HasMessage("playlists", CLog::kInfo, "Order Presets in playlist Live moving to index " + t));
        EXPECT_EQ(EntryNames(), entries) << t;
        EXPECT_EQ(PlaylistNames(), playlists) << t;
    }
}

namespace
{
/// Records what the controller tells a view and the menu, in order.
struct NotificationLog : IPlaylistController::IView, IPlaylistsMenu
{
    void Refresh() override { events.push_back("Refresh"); }
    void CurrentEntryChanged(std::int32_t entry) override { events.push_back("Current " + std::to_string(entry)); }
    void ShowEntry(std::int32_t entry) override { events.push_back("Show " + std::to_string(entry)); }
    void HighlightEntry(std::int32_t entry) override { events.push_back("Highlight " + std::to_string(entry)); }
    void Rebuild(std::int32_t flag) override { events.push_back("Rebuild " + std::to_string(flag)); }
    // Leaves no event, so a call to it does not appear in the expected sequences.
    void SetHighlightedRow(std::int32_t) override {}
    void CurrentPlaylistChanged() override { events.push_back("MenuCurrent"); }
    // Hands out the events and empties the log in one step, so each check sees just what has
    // happened since the previous one.
    Names Take()
    {
        Names out;
        out.swap(events);
        return out;
    }
    Names events;
};

// Lets the JUCE message loop run for 20 milliseconds so that posted calls are delivered. Without
// it the menu events that the tests wait for would stay in the queue.
void RunPostedMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}
} // namespace

// A playlist moved onto its own position stays there; every playlist is renumbered all the
// same, and the menu is rebuilt one message later.
TEST_F(PlaylistControllerTest, AMoveOntoItsOwnPlaceRenumbersAndRebuildsTheMenuLater)
{
    IPlaylistController& c = Playlists();
    std::string error;
    for (const char* name : {"A", "B", "C"})
    {
        std::string n = name;
        ASSERT_TRUE(c.CreatePlaylist(n, error, false, {})) << error;
    }
    NotificationLog log;
    c.menu = &log;
    // Creating playlists posts messages of its own. They are delivered and thrown away here so
    // that they cannot be taken for the result of the move.
    RunPostedMessages();
    log.Take();
    // Gaps in the numbers: the move writes 0, 1, 2 into the records and the files.
    for (PlaylistInfo& info : c.playlists)
        info.index = info.index * 2 + 1;
    // The loop has numbered A, B and C as 1, 3 and 5. The 3 therefore names B by its number, since
    // the three positions end at 2, and 1 is the position where B already stands.
    c.MovePlaylist(3, 1);
    EXPECT_EQ(PlaylistNames(), (Names{"A@0", "B@1", "C@2"}));
    EXPECT_EQ(log.Take(), Names{}) << "the menu is told only after the move has returned";
    RunPostedMessages();
    EXPECT_EQ(log.Take(), Names{"Rebuild 1"});
    // Reads the list from the database again, to show that 0, 1, 2 were stored and not just set in
    // memory.
    c.LoadPlaylistList();
    EXPECT_EQ(PlaylistNames(), (Names{"A@0", "B@1", "C@2"}));
    // The log is a local object and goes before the fixture's controller does, so the pointer to
    // it is taken back first.
    c.menu = nullptr;
}

// Presets are added only at the end (target -1); a playlist without songs first gets one.
TEST_F(PlaylistControllerTest, PresetsAreAddedAtTheEndOnlyIntoAFirstSongWhenThereIsNone)
{
    Make("Live", {});
    IPlaylistController& c = Playlists();
    // Any preset would do here: target 0 is not the end, so the call adds nothing and does not
    // make the first song either.
    c.AddPresets({Preset("Pad")}, "Live", 0);
    EXPECT_EQ(EntryNames(), Names{});
    c.AddPresets({Preset("Lead"), Preset("Bass")}, "Live", -1);
    EXPECT_EQ(EntryNames(), (Names{"[Song 1]", "Lead", "Bass"}));
}

TEST_F(PlaylistControllerTest, SwitchingTheCurrentPlaylistNotifiesTheViewsAndThenTheMenu)
{
    Make("Live", {{"A", {"Pad"}}, {"B", {}}});
    IPlaylistController& c = Playlists();
    NotificationLog log;
    c.menu = &log;
    // One object serves as both view and menu, so the recorded events give the order across the
    // two.
    c.AddView(&log);
    RunPostedMessages();
    log.Take();

    // Not shown yet: the same name reloads now and tells the menu one message later.
    c.playlistShown = false;
    EXPECT_TRUE(c.SetCurrentPlaylist("Live"));
    EXPECT_EQ(log.Take(), Names{"Refresh"});
    RunPostedMessages();
    // When the current playlist is set, the menu first hears which one is current and then
    // rebuilds. In this test the flag is 0 after such a switch and 1 after the list of playlists
    // was reloaded.
    EXPECT_EQ(log.Take(), (Names{"MenuCurrent", "Rebuild 0"}));
    EXPECT_TRUE(c.playlistShown);

    // Shown: the same name does nothing at all.
    EXPECT_FALSE(c.SetCurrentPlaylist("Live"));
    RunPostedMessages();
    EXPECT_EQ(log.Take(), Names{});

    // A reload finds the loaded entry again by its uuid, with the notifications of a load.
    c.currentUuid = c.entries[1].preset.uuid;
    // Set to a wrong position on purpose: the reload has to work out entry 1 from the uuid alone.
    c.currentEntry = -1;
    c.RefreshEntries();
    EXPECT_EQ(c.currentEntry, 1);
    EXPECT_EQ(log.Take(), (Names{"Refresh", "Show 1", "Highlight 1", "Show 1", "Current 1"}));
    // An unknown uuid leaves the position alone, so 3 stays, and the views get the refresh without
    // the events of a load.
    c.currentUuid = "0000-0000-0000-0000";
    c.currentEntry = 3;
    c.RefreshEntries();
    EXPECT_EQ(c.currentEntry, 3) << "no entry has that uuid";
    EXPECT_EQ(log.Take(), Names{"Refresh"});

    // A change stamps the playlist's rows; only the current playlist is reloaded.
    Db().execute("UPDATE Playlists_V2 SET last_change = 0");
    // All stamps were set to 0 just before, so a value above 0 later on can only come from the
    // notification being tested.
    c.OnPlaylistChanged("Elsewhere");
    EXPECT_EQ(log.Take(), Names{});
    c.OnPlaylistChanged("Live");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE name = 'Live' AND last_change > 0"), 1);
    EXPECT_EQ(log.Take(), Names{"Refresh"});

    // No playlist: the lists are emptied without a reload, the menu only rebuilds.
    EXPECT_TRUE(c.SetCurrentPlaylist(""));
    // Clearing the current playlist resets the entry to -1 but keeps the uuid, unlike
    // LoadEntry(-1), which clears the uuid as well.
    EXPECT_TRUE(c.songs.empty());
    EXPECT_TRUE(c.entries.empty());
    EXPECT_EQ(c.currentEntry, -1);
    EXPECT_EQ(c.currentUuid, "0000-0000-0000-0000") << "the uuid stays";
    EXPECT_EQ(log.Take(), Names{});
    RunPostedMessages();
    EXPECT_EQ(log.Take(), Names{"Rebuild 0"});

    // A new list of playlists: the menu rebuilds one message later; with a view shown and
    // playlists on disk, none is opened.
    c.ReloadPlaylists();
    EXPECT_EQ(log.Take(), Names{});
    RunPostedMessages();
    EXPECT_EQ(log.Take(), Names{"Rebuild 1"});
    EXPECT_FALSE(c.playlists.empty());
    EXPECT_EQ(c.currentPlaylistName, "");
    // The log is about to go out of scope; the controller must not keep it as a view or as its
    // menu.
    c.RemoveView(&log);
    c.menu = nullptr;
}

TEST_F(PlaylistControllerTest, ListPositionsOutsideTheListAndTheInfoLine)
{
    Make("Solo", {{"Only", {}}});
    Make("Empty", {});
    IPlaylistController& c = Playlists();
    ASSERT_EQ(c.playlists.size(), 2u);
    {
        LogCapture log({"playlists"});
        // With two playlists the valid positions are 0 and 1, so these are the nearest wrong ones
        // on each side. The caller gets an empty record with index -1 and not an exception.
        for (const std::int32_t index : {-1, 2})
        {
            const PlaylistInfo info = c.GetPlaylist(index);
            EXPECT_EQ(info.name, "") << index;
            EXPECT_EQ(info.index, -1) << index;
            EXPECT_TRUE(log.HasLocatedMessage("playlists", CLog::kError, "GetPlaylist",
                                              "[PlaylistController] Error : GetPlaylist() called with argument " +
                                                  std::to_string(index) + " when there is only 2 playlists."))
                << index;
        }
    }
    EXPECT_EQ(c.GetPlaylist(1).name, "Empty");

    // Day, month, hour and minute have two digits each and the year four. The numbers are matched
    // by shape since the real time is not known here.
    const std::regex date(" - Last updated on \\d{2}/\\d{2}/\\d{4} - \\d{2}:\\d{2}");
    const std::pair<const char*, const char*> infos[] = {{"Solo", "1 Song"}, {"Empty", "0 Songs"}};
    for (const auto& [playlist, count] : infos)
    {
        c.SetCurrentPlaylist(playlist);
        const std::string info = c.GetCurrentPlaylistInfo();
        EXPECT_TRUE(std::regex_match(info, std::regex(std::string(count) + " - Last updated on .*"))) << info;
        // Cutting off the count leaves " - Last updated on " and the date, and the whole rest has
        // to match. For "1 Song" six characters are cut.
        EXPECT_TRUE(std::regex_match(info.substr(std::strlen(count)), date)) << info;
    }
    // A stamp that is not a time: the line stops before the date and says why.
    Db().execute(SqlFragment("UPDATE Playlists_V2 SET last_change = 'soon' WHERE name = 'Solo'"));
    // The loop ended on Empty, so this is a real switch and Solo is read again. Setting the
    // playlist that is already shown would do nothing.
    c.SetCurrentPlaylist("Solo");
    LogCapture log({"playlists"});
    // "soon" contains no number, so the conversion with std::stoull throws. The text built so far
    // is still returned, count included.
    EXPECT_EQ(c.GetCurrentPlaylistInfo(), "1 Song - Last updated on ");
    EXPECT_TRUE(log.HasLocatedMessage("playlists", CLog::kError, "GetCurrentPlaylistInfo",
                                      "[PlaylistController] Error : GetCurrentPlaylistInfo() could not get the "
                                      "right time stoull"))
        << ::testing::PrintToString(log.Lines());
}

// Every column of the presets query lands in its own field of the entry.
TEST_F(PlaylistControllerTest, APresetEntryCarriesEveryColumnOfItsRow)
{
    // m1 is put into the second song so that its song index, 1, differs from its own index, 0.
    // Mixed-up columns would show.
    Make("Live", {{"Intro", {}}, {"Main", {"m1"}}});
    // The values differ from one another for the same reason. The path filter limits the change to
    // the copies inside Live and leaves the preset they were made from alone.
    Db().execute(SqlFragment("UPDATE Preset_Id SET instrument_key_part1 = 11, instrument_key_part2 = 12, "
                             "instrument_version = '1.2', instrument_version_part1 = '3.4', "
                             "instrument_version_part2 = '5.6' WHERE file_path LIKE '%/Playlists/Live/%'"));
    // Goes through no playlist at all, because setting the one already shown would return without
    // reading the changed rows.
    Playlists().SetCurrentPlaylist("");
    Playlists().SetCurrentPlaylist("Live");
    ASSERT_EQ(EntryNames(), (Names{"[Intro]", "[Main]", "m1"}));
    const PlaylistPresetInfo& p = Playlists().entries[2].preset;
    EXPECT_EQ(std::make_tuple(p.index, p.songIndex, p.songName, p.name, p.typeName, p.subtypeName),
              std::make_tuple(0, 1, std::string("Main"), std::string("m1"), std::string("Lead"), std::string("Solo Lead")));
    EXPECT_EQ(std::make_tuple(p.instrumentKey, p.instrumentKeyPart1, p.instrumentKeyPart2),
              std::make_tuple(73, 11, 12));
    EXPECT_EQ(std::make_tuple(p.instrumentVersion, p.instrumentVersionPart1, p.instrumentVersionPart2),
              std::make_tuple(std::string("1.2"), std::string("3.4"), std::string("5.6")));
    EXPECT_NE(p.filePath.find("/Playlists/Live/Main/"), std::string::npos) << p.filePath;
    // Four groups of four characters and three dashes: 16 + 3 = 19.
    EXPECT_EQ(p.uuid.size(), 19u);
}

// A new song is "Song n" with the smallest n that the current playlist does not hold yet.
TEST_F(PlaylistControllerTest, ANewSongTakesTheFirstFreeNumber)
{
    Make("Set", {{"Song 1", {}}, {"Song 3", {}}, {"Other", {}}});
    IPlaylistController& c = Playlists();
    EXPECT_EQ(c.GetNewSongName(), "Song 2");
    std::string error;
    std::string song = "Song 2";
    // With 1, 2 and 3 taken the next free number is 4. The song called Other does not count.
    ASSERT_TRUE(c.AddSong("Set", song, error, false)) << error;
    EXPECT_EQ(c.GetNewSongName(), "Song 4");
    Make("Empty", {});
    EXPECT_EQ(c.GetNewSongName(), "Song 1") << "the current playlist's songs count";
}

// The encoder's step forward highlights the next preset over song headers, and does nothing
// past the last one; nothing is loaded.
TEST_F(PlaylistControllerTest, HighlightingTheNextPresetSkipsSongHeaders)
{
    Make("Live", {{"A", {"a1"}}, {"B", {}}, {"C", {"c1"}}});
    IPlaylistController& c = Playlists();
    ASSERT_EQ(EntryNames(), (Names{"[A]", "a1", "[B]", "[C]", "c1"}));
    NotificationLog log;
    c.AddView(&log);
    struct Step
    {
        std::int32_t from;
        std::int32_t to;
        Names events;
    };
    // Rows are start, result and events. From -1 the header at 0 is skipped; from 1 the headers at
    // 2 and 3 are, which also passes the empty song B; from 4 there is nothing left, so no event
    // is sent.
    const Step steps[] = {
        {-1, 1, {"Highlight 1", "Show 1"}},
        {1, 4, {"Highlight 4", "Show 4"}},
        {4, 4, {}},
    };
    const std::int32_t current = c.currentEntry;
    for (const Step& step : steps)
    {
        c.highlightedEntry = step.from;
        c.HighlightNextPreset();
        EXPECT_EQ(c.highlightedEntry, step.to) << step.from;
        EXPECT_EQ(log.Take(), step.events) << step.from;
    }
    // Highlighting moves just the selection. The loaded entry has to be the one from before the
    // steps.
    EXPECT_EQ(c.currentEntry, current);
    c.RemoveView(&log);
}

TEST_F(PlaylistControllerTest, SteppingThroughTheLivePlaylist)
{
    Make("Live", {{"A", {"a1", "a2"}}, {"B", {"b1"}}, {"C", {}}});
    PlaylistController& c = Playlists();
    ASSERT_EQ(EntryNames(), (Names{"[A]", "a1", "a2", "[B]", "b1", "[C]"}));

    struct Number
    {
        std::int32_t number;
        bool result;
        std::int32_t entry;
    };
    // The number counts presets through all songs from 0, without headers: a1 is 0, a2 is 1 and b1
    // is 2, which stands at entry 4. Number 3 does not exist, so the call fails and entry 4 stays
    // current.
    for (const Number& n : {Number{0, true, 1}, Number{2, true, 4}, Number{3, false, 4}})
    {
        EXPECT_EQ(c.SelectPresetByNumber(n.number), n.result) << n.number;
        EXPECT_EQ(c.currentEntry, n.entry) << n.number;
    }

    EXPECT_EQ(c.GetCurrentEntryPreset().name, "b1");
    EXPECT_FALSE(c.GetCurrentEntryPreset().filePath.empty());

    // The last preset, then an empty song.
    c.SelectNextPreset();
    // C has no presets, so its header becomes the current entry. The names then read "C" and "No
    // preset".
    EXPECT_EQ(c.currentEntry, 5);
    EXPECT_EQ(c.GetCurrentSongAndPresetNames(), (std::pair<std::string, std::string>{"C", "No preset"}));
    EXPECT_TRUE(c.GetCurrentEntryPreset().filePath.empty()) << "a song header holds no preset";
    c.SelectAdjacentSong(true); // wraps over the empty song to A
    EXPECT_EQ(c.currentEntry, 1);
    // Stepping back from a1 stops on the header of A, whereas HighlightPreviousPreset below passes
    // over headers.
    c.SelectPreviousPreset();
    EXPECT_EQ(c.currentEntry, 0);

    c.SetSelectedEntry(2, false);
    // A is the first song. This call does not wrap round as SelectAdjacentSong does; it clears the
    // highlight to -1.
    c.SelectPreviousSong();
    EXPECT_EQ(c.highlightedEntry, -1);
    c.SetSelectedEntry(1, false);
    c.SelectNextSong();
    EXPECT_EQ(c.highlightedEntry, 4);
    // Entry 3 is the header of B and is passed over, so the highlight goes from b1 at 4 to a2 at
    // 2.
    c.HighlightPreviousPreset();
    EXPECT_EQ(c.highlightedEntry, 2);

    c.LoadEntry(2, true);
    EXPECT_EQ(manager.categoryIndex, 2.0f); // the position parameter follows the current entry
    // The number is the place in the song counted from 1, and the star marks the current entry. a2
    // is second in A, hence "2 *a2".
    EXPECT_EQ(c.GetHighlightedEntryDisplayText(true), "2 *a2");
    EXPECT_EQ(c.GetHighlightedEntryDisplayText(false), "a2");
    c.SetSelectedEntry(1, false);
    EXPECT_EQ(c.GetHighlightedEntryDisplayText(true), "1 a1");
    EXPECT_FALSE(c.LoadEntry(9, false));
    // -1 is accepted as a request for no entry, while 9, past the six rows, is refused.
    EXPECT_TRUE(c.LoadEntry(-1, false));
    EXPECT_TRUE(c.currentUuid.empty());
}

// Loading by song and position, loading the highlighted entry, and the selection kept valid.
TEST_F(PlaylistControllerTest, LoadsBySongOrHighlightRefuseWhatIsNotAPreset)
{
    Make("Live", {{"A", {"a1", "a2"}}, {"B", {"b1"}}, {"C", {}}});
    PlaylistController& c = Playlists();
    ASSERT_EQ(EntryNames(), (Names{"[A]", "a1", "a2", "[B]", "b1", "[C]"}));
    ASSERT_TRUE(c.LoadEntry(2, false));

    struct InSong
    {
        std::int32_t song;
        std::int32_t position;
        bool result;
        std::int32_t current;
    };
    // Songs and positions count from 0. Songs -1 and 3 do not exist, song 2 is the empty C, and A
    // has just positions 0 and 1. These refusals leave entry 2 current. Song 1, position 0 is b1
    // at entry 4, and song 0, position 1 is a2 at entry 2.
    for (const InSong& k : {InSong{-1, 0, false, 2}, InSong{3, 0, false, 2}, InSong{2, 0, false, 2},
                            InSong{0, 2, false, 2}, InSong{0, -1, false, 2}, InSong{1, 0, true, 4},
                            InSong{0, 1, true, 2}})
    {
        EXPECT_EQ(c.SelectPresetInSong(k.song, k.position, false), k.result) << k.song << "/" << k.position;
        EXPECT_EQ(c.currentEntry, k.current) << k.song << "/" << k.position;
    }

    struct Highlighted
    {
        std::int32_t highlight;
        std::int32_t current;
    };
    // Entry 3 is the header of B, 9 lies past the list and -1 means no highlight, so nothing is
    // loaded and a2 at 2 stays current. Entry 4 is b1 and is loaded.
    for (const Highlighted& k : {Highlighted{3, 2}, Highlighted{9, 2}, Highlighted{-1, 2}, Highlighted{4, 4}})
    {
        c.highlightedEntry = k.highlight;
        c.LoadHighlightedEntry();
        EXPECT_EQ(c.currentEntry, k.current) << k.highlight;
        EXPECT_EQ(c.highlightedEntry, k.highlight) << "nothing loaded, nothing highlighted anew";
    }

    // A current preset keeps the highlight; otherwise the first preset row is highlighted.
    struct Valid
    {
        std::int32_t current;
        std::int32_t highlight;
    };
    // Entry 4 is a preset, so highlight 2 survives. Entries 5 and 0 are headers and -1 is none, so
    // the highlight goes to a1 at 1.
    for (const Valid& k : {Valid{4, 2}, Valid{5, 1}, Valid{-1, 1}, Valid{0, 1}})
    {
        c.currentEntry = k.current;
        c.highlightedEntry = 2;
        c.EnsureValidSelection();
        EXPECT_EQ(c.highlightedEntry, k.highlight) << k.current;
    }
    c.currentEntry = 4;
    c.highlightedEntry = 3;
    // The row is still a preset row, but with index -1 it no longer counts as a valid current
    // preset. The highlight moves from the header at 3 to entry 1.
    c.entries[4].preset.index = -1;
    c.EnsureValidSelection();
    EXPECT_EQ(c.highlightedEntry, 1) << "a preset entry without an index";
}

// A view that loads again while it is told about a load is refused; a failed load puts the
// previous entry back and tells no one.
TEST_F(PlaylistControllerTest, ALoadDuringALoadIsRefusedAndAFailedLoadRestoresTheEntry)
{
    Make("Live", {{"A", {"a1", "a2"}}, {"B", {"b1"}}});
    PlaylistController& c = Playlists();
    // Calls LoadEntry from inside the notification that an outer LoadEntry is sending, and keeps
    // the answers for the test to check.
    struct Reentrant : NotificationLog
    {
        PlaylistController* controller = nullptr;
        std::vector<bool> results;
        void CurrentEntryChanged(std::int32_t entry) override
        {
            NotificationLog::CurrentEntryChanged(entry);
            results.push_back(controller->LoadEntry(1, false));
        }
    } view;
    view.controller = &c;
    c.AddView(&view);
    ASSERT_TRUE(c.LoadEntry(2, false));
    // Exactly one answer, and it is false: the inner call was refused, and it did not set off a
    // further notification. The outer load still ends on entry 2 and not on 1.
    EXPECT_EQ(view.results, std::vector<bool>{false});
    EXPECT_EQ(c.currentEntry, 2);
    const std::string uuid = c.currentUuid;
    EXPECT_EQ(uuid, c.entries[2].preset.uuid);

    // The browser refuses loads while the preset info is being edited. The uuid put back is
    // the current one only while the loaded preset is a playlist copy.
    view.Take();
    manager.SetEditingPresetInfo(true);
    for (const std::int32_t marker : {1, 0})
    {
        // With true as second argument the load succeeds even while editing is on; the call with
        // false below is the one that gets refused. This puts entry 2 and its uuid back before
        // each round.
        ASSERT_TRUE(c.LoadEntry(2, true));
        view.Take();
        manager.GetEditedPreset().id.playlistPreset = marker;
        EXPECT_FALSE(c.LoadEntry(4, false)) << marker;
        EXPECT_EQ(c.currentEntry, 2) << marker;
        // Marker 1 gives back the uuid of entry 2; marker 0 leaves it empty, although the entry
        // number is put back both times.
        EXPECT_EQ(c.currentUuid, marker ? uuid : std::string()) << marker;
        EXPECT_EQ(view.Take(), Names{}) << marker;
    }
    manager.SetEditingPresetInfo(false);
    c.RemoveView(&view);
}

TEST_F(PlaylistControllerTest, TheCurrentEntryMarkerFollowsTheConnectedKeyboard)
{
    // Stands in for the connected keyboard. The two answers can be changed between checks, so one
    // object covers all three rows of the table.
    struct Keyboard : Testing::RecordingOutputManager
    {
        bool essential = false;
        bool compact = false;
        bool IsEssentialKeyboard() const override { return essential; }
        bool IsCompactKeyboard() const override { return compact; }
    };
    struct Case
    {
        bool essential;
        bool compact;
        std::string numbered;
        std::string plain;
    };
    Make("Live", {{"A", {"a1", "a2"}}});
    PlaylistController& c = Playlists();
    ASSERT_TRUE(c.LoadEntry(2, true));
    Keyboard keyboard;
    manager.output = &keyboard;
    // With neither property the star stands before the name in the numbered form and is left out
    // of the plain one. The essential keyboard gets no star at all. The compact one gets it at the
    // very front, in both forms.
    for (const Case& k : {Case{false, false, "2 *a2", "a2"}, Case{true, false, "2 a2", "a2"},
                          Case{false, true, "*2 a2", "*a2"}})
    {
        keyboard.essential = k.essential;
        keyboard.compact = k.compact;
        EXPECT_EQ(c.GetHighlightedEntryDisplayText(true), k.numbered) << k.essential << k.compact;
        EXPECT_EQ(c.GetHighlightedEntryDisplayText(false), k.plain) << k.essential << k.compact;
    }
    c.SetSelectedEntry(1, false);
    EXPECT_EQ(c.GetHighlightedEntryDisplayText(true), "1 a1") << "only the current entry is marked";
    // The keyboard is a local object, so the manager's pointer to it is cleared before it goes.
    manager.output = nullptr;
}

// A load shows the highlighted entry and its song on an active keyboard display, and sends
// nothing to a display that is off.
TEST_F(PlaylistControllerTest, ALoadShowsItsEntryOnAnActiveKeyboardDisplay)
{
    struct Display : Testing::RecordingOutputManager
    {
        bool active = false;
        Names sent;
        bool IsDisplayActive() const override { return active; }
        void ShowBrowseTexts(const std::string& item, const std::string& title, const std::string& third,
                             bool flag) override
        {
            sent.push_back(item + "|" + title + "|" + third + "|" + (flag ? "true" : "false"));
        }
    };
    Make("Live", {{"A", {"a1"}}, {"B", {"b1", "b2"}}});
    PlaylistController& c = Playlists();
    Display display;
    manager.output = &display;
    // The load succeeds with the display off; it just sends nothing.
    ASSERT_TRUE(c.LoadEntry(3, true));
    EXPECT_EQ(display.sent, Names{});
    display.active = true;
    ASSERT_TRUE(c.LoadEntry(4, false));
    // b2 is entry 4 but the second preset of B, so the number is 2. The song goes into the title,
    // the third text is empty and the flag is false.
    EXPECT_EQ(display.sent, Names{"2 *b2|B||false"});
    manager.output = nullptr;
}

TEST_F(PlaylistControllerTest, ProgramNumbersSkipAnEmptyFirstSong)
{
    Make("Live", {{"E", {}}, {"A", {"a1"}}});
    // The rows are [E], [A], a1. The empty song takes no number, so number 0 is the a1 at entry 2.
    EXPECT_TRUE(Playlists().SelectPresetByNumber(0));
    EXPECT_EQ(Playlists().currentEntry, 2);
}

// Rows that go to the end of the queries: a song named "", a preset whose type or subtype row
// is gone; and a view that is removed is told nothing more.
TEST_F(PlaylistControllerTest, ReadingSkipsWhatTheQueriesCannotJoinAndRemovedViews)
{
    PlaylistController& c = Playlists();
    std::vector<PlaylistSong> read;
    EXPECT_FALSE(c.LoadSongs("", read));
    EXPECT_TRUE(read.empty());

    // With no playlist at all the browser's node is left as it is.
    BrowseNode& node = controller->GetRootNode().FindOrAddChild("My Playlists", kBrowseMyPlaylists);
    node.ClearChildren();
    // A marker child: if the reload cleared the node even without playlists, this child would be
    // gone.
    node.AddChild("Kept", kBrowsePlaylist, nullptr, nullptr);
    c.ReloadPlaylists();
    ASSERT_EQ(node.children.size(), 1u);
    EXPECT_EQ(node.children[0]->name, "Kept");

    Make("Live", {{"A", {"a1", "a2", "a3"}}});
    ASSERT_EQ(EntryNames(), (Names{"[A]", "a1", "a2", "a3"}));
    // Changes just the copies inside playlists. a1 loses its type and a3 its subtype, which leaves
    // a2 as the one preset that both joins can find.
    Db().execute(SqlFragment("UPDATE Preset_Id SET type_v2 = 9999 WHERE name = 'a1' AND file_path LIKE '%/Playlists/%'"));
    Db().execute(
        SqlFragment("UPDATE Preset_Id SET subtype_v2 = 9999 WHERE name = 'a3' AND file_path LIKE '%/Playlists/%'"));
    c.RefreshEntries();
    EXPECT_EQ(EntryNames(), (Names{"[A]", "a2"}));

    NotificationLog log;
    c.AddView(&log);
    // Removed before the refresh, so the refresh that follows must leave no event in the log.
    c.RemoveView(&log);
    c.RefreshEntries();
    EXPECT_EQ(log.Take(), Names{});
}

TEST_F(PlaylistControllerTest, ForwardingReachesTheKeyboardsPlaylistCheck)
{
    struct Keyboard : Testing::RecordingOutputManager
    {
        int checks = 0;
        void CheckPlaylistSelection() override { ++checks; }
    } keyboard;
    // Called once before the keyboard is attached, which has to work without one. The count of 1
    // below belongs to the second call.
    Playlists().ForwardToBrowserController();
    manager.output = &keyboard;
    Playlists().ForwardToBrowserController();
    EXPECT_EQ(keyboard.checks, 1);
    manager.output = nullptr;
}

// A rename stamps the playlist, equal names included, and rewrites its file; renaming the
// current playlist keeps it current under its new name.
TEST_F(PlaylistControllerTest, RenamesStampThePlaylistAndFollowTheCurrentOne)
{
    Make("Live", {{"A", {}}});
    IPlaylistController& c = Playlists();
    const fs::path file = PlaylistFolder("Live") / "Live.json";
    // A full day back, so that a new write time differs even where the file system keeps coarse
    // times.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(file, old);
    Db().execute(SqlFragment("UPDATE Playlists_V2 SET last_change = 0"));
    std::string error;
    // Equal names succeed without renaming anything, yet the stamp and the file are still written.
    ASSERT_TRUE(c.RenamePlaylist("Live", "Live", error)) << error;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE name = 'Live' AND last_change > 0"), 1);
    EXPECT_NE(fs::last_write_time(file), old) << "the file is written again";

    // Set back to 0, otherwise the stamp from the first rename would satisfy the check after the
    // second.
    Db().execute(SqlFragment("UPDATE Playlists_V2 SET last_change = 0"));
    ASSERT_EQ(c.currentPlaylistName, "Live");
    ASSERT_TRUE(c.RenamePlaylist("Live", "Show", error)) << error;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE name = 'Show' AND last_change > 0"), 1);
    EXPECT_EQ(c.currentPlaylistName, "Show");
    EXPECT_EQ(EntryNames(), Names{"[A]"});
}

TEST_F(PlaylistControllerTest, DeletedSongsLeaveTheOthersIndexes)
{
    Make("Live", {{"A", {"a1"}}, {"B", {}}, {"C", {"c1"}}});
    IPlaylistController& c = Playlists();
    c.DeleteSongs("Live", {c.songs[1]});
    Names songs;
    for (const PlaylistSong& song : c.songs)
        songs.push_back(song.name + "@" + std::to_string(song.index));
    // C keeps its 2 after B at 1 is gone. Gaps between songs stay here, while deleting a playlist
    // closes them and moving songs numbers them anew.
    EXPECT_EQ(songs, (Names{"A@0", "C@2"}));
}

// Placeholders stand for empty slots: they keep their place in the copy buffer, their file
// is never deleted, and a paste inserts them without copying anything.
TEST_F(PlaylistControllerTest, PlaceholdersAreNeitherDeletedNorCopied)
{
    Make("Live", {{"A", {"a1", "a2"}}});
    PlaylistController& c = Playlists();
    // Marked just in memory, in the entry itself; the copy and the deletion below both read it
    // from there.
    c.entries[1].preset.placeholder = true;
    const std::string file = c.entries[1].preset.filePath;
    c.CopyEntries({1});
    c.DeletePresets({1});
    EXPECT_TRUE(fs::exists(file));
    // A deleted preset normally leaves the copy buffer as well. The placeholder stays in it.
    ASSERT_EQ(c.copyBuffer.size(), 1u);
    c.ReloadCurrentPlaylist();
    EXPECT_EQ(EntryNames(), (Names{"[A]", "a2"})) << "the row goes all the same";

    // Points at a file that does not exist: an attempt to copy it would make the paste fail, so
    // the true below shows that none was made.
    c.copyBuffer[0].preset.filePath = (root / "nowhere" / "gone").generic_string();
    EXPECT_TRUE(c.PasteCopiedElements(-2, "Live"));
    c.ReloadCurrentPlaylist();
    // The placeholder leaves no trace after a reload; a2 is still the one preset of A.
    EXPECT_EQ(EntryNames(), (Names{"[A]", "a2"}));
}

// A paste into the playlist it was copied from makes fresh copies with their own uuids.
TEST_F(PlaylistControllerTest, APasteIntoItsOwnPlaylistMakesFreshCopies)
{
    Make("Live", {{"A", {"a1"}}});
    PlaylistController& c = Playlists();
    // A copy of the record, because the reload after the paste replaces the entries.
    const PlaylistPresetInfo original = c.entries[1].preset;
    c.CopyEntries({1});
    // -2 means the end of the playlist for a paste. For a move the same number is an invalid
    // target.
    ASSERT_TRUE(c.PasteCopiedElements(-2, "Live"));
    c.ReloadCurrentPlaylist();
    ASSERT_EQ(EntryNames(), (Names{"[A]", "a1", "a1"}));
    const PlaylistPresetInfo& pasted = c.entries[2].preset;
    EXPECT_NE(pasted.uuid, original.uuid);
    EXPECT_EQ(pasted.uuid.size(), 19u);
    EXPECT_TRUE(std::regex_match(pasted.uuid, std::regex("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}")))
        << pasted.uuid;
    EXPECT_NE(pasted.filePath, original.filePath);
    EXPECT_TRUE(fs::exists(pasted.filePath));
    EXPECT_TRUE(fs::exists(original.filePath));
    // The preset that was copied keeps its place and its uuid; just the pasted one gets new ones.
    EXPECT_EQ(c.entries[1].preset.uuid, original.uuid);
}

// Loading a song header keeps the current entry and tells the views again; -1 clears it
// without a word.
TEST_F(PlaylistControllerTest, LoadingAHeaderOrNothing)
{
    Make("Live", {{"A", {"a1"}}, {"B", {"b1"}}});
    PlaylistController& c = Playlists();
    ASSERT_TRUE(c.LoadEntry(1, true));
    const std::string uuid = c.currentUuid;
    NotificationLog log;
    c.AddView(&log);
    // Returns true although entry 2 is a header. The current entry stays at 1, and the views get
    // the full sequence of a load for entry 1.
    EXPECT_TRUE(c.LoadEntry(2, false));
    EXPECT_EQ(c.currentEntry, 1);
    EXPECT_EQ(c.currentUuid, uuid);
    EXPECT_EQ(log.Take(), (Names{"Show 1", "Highlight 1", "Show 1", "Current 1"}));

    EXPECT_TRUE(c.LoadEntry(-1, false));
    EXPECT_EQ(c.currentEntry, -1);
    EXPECT_TRUE(c.currentUuid.empty());
    EXPECT_EQ(log.Take(), Names{});
    c.RemoveView(&log);
}

TEST_F(PlaylistControllerTest, AdjacentSongsSkipEmptyOnesBothWays)
{
    Make("Live", {{"A", {"a1"}}, {"B", {"b1"}}, {"C", {"c1"}}, {"D", {}}});
    PlaylistController& c = Playlists();
    ASSERT_EQ(EntryNames(), (Names{"[A]", "a1", "[B]", "b1", "[C]", "c1", "[D]"}));
    ASSERT_TRUE(c.LoadEntry(3, true));
    // false goes backwards: from b1 at entry 3 to the first preset of A at entry 1.
    c.SelectAdjacentSong(false);
    EXPECT_EQ(c.currentEntry, 1);
    c.SelectAdjacentSong(false); // wraps over the empty song to C
    EXPECT_EQ(c.currentEntry, 5);

    // Every other song empty: nothing happens at all.
    Make("Lone", {{"A", {"a1"}}, {"B", {}}, {"C", {}}});
    ASSERT_TRUE(c.LoadEntry(1, true));
    NotificationLog log;
    c.AddView(&log);
    // The search goes round past the empty songs and finds no other song with presets. a1 is not
    // loaded again, so the views hear nothing in either direction.
    c.SelectAdjacentSong(true);
    c.SelectAdjacentSong(false);
    EXPECT_EQ(c.currentEntry, 1);
    EXPECT_EQ(log.Take(), Names{});
    c.RemoveView(&log);
}

// The navigation's edges: the current entry stands for -1, highlights past the list stay,
// names of a song with fewer presets, copies of entries outside the list.
TEST_F(PlaylistControllerTest, NavigationAtTheEdgesOfTheList)
{
    Make("Live", {{"A", {"a1", "a2"}}, {"B", {"b1"}}});
    PlaylistController& c = Playlists();
    ASSERT_TRUE(c.LoadEntry(2, true));
    NotificationLog log;
    c.AddView(&log);
    c.NotifyShowEntry(-1);
    EXPECT_EQ(log.Take(), Names{"Show 2"});

    // The highlight is past the six... rows of the list and is neither pulled back into it nor
    // reported.
    c.highlightedEntry = 9;
    c.HighlightPreviousPreset();
    EXPECT_EQ(c.highlightedEntry, 9);
    EXPECT_EQ(log.Take(), Names{});

    // The name is looked up by the preset's index within the song. A has two presets, so index 5
    // finds none and the name is empty; the song is still named.
    c.entries[2].preset.index = 5;
    EXPECT_EQ(c.GetCurrentSongAndPresetNames(), (std::pair<std::string, std::string>{"A", ""}));
    // A negative index means that there is no preset, which gives the same words as for an empty
    // song.
    c.entries[2].preset.index = -1;
    EXPECT_EQ(c.GetCurrentSongAndPresetNames(), (std::pair<std::string, std::string>{"A", "No preset"}));

    // -1 and 99 are outside the list and are left out without spoiling the rest: a1 at entry 1 is
    // copied.
    c.CopyEntries({-1, 1, 99});
    ASSERT_EQ(c.copyBuffer.size(), 1u);
    EXPECT_EQ(c.copyBuffer[0].preset.name, "a1");
    c.RemoveView(&log);
}

// The first song made for added presets takes the new-song name of the current playlist.
TEST_F(PlaylistControllerTest, AFirstSongForAddedPresetsTakesTheNextFreeName)
{
    Make("Empty", {});
    // Made last, so Set is the current playlist when the preset goes into Empty.
    Make("Set", {{"Song 1", {}}});
    IPlaylistController& c = Playlists();
    // Set already holds "Song 1", so the new song in Empty is called "Song 2" although Empty has
    // no songs of its own.
    c.AddPresets({Preset("Pad")}, "Empty", -1);
    c.SetCurrentPlaylist("Empty");
    EXPECT_EQ(EntryNames(), (Names{"[Song 2]", "Pad"}));
}

// Rows of other instruments are looked up in their own instrument's folder.
TEST_F(PlaylistControllerTest, OrphanRowsOfOtherInstrumentsAreLookedUpInTheirFolder)
{
    const std::string other = GetInstrumentName(60, true);
    ASSERT_NE(other, GetProductInstrumentName());
    // Theirs has its folder under the other instrument, Lost under the product. The rows of both
    // carry key 60, so just Theirs is found where the search looks.
    fs::create_directories(root / other / "Playlists" / "Theirs");
    fs::create_directories(PlaylistFolder("Lost"));
    Db().execute(SqlFragment("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES "
                             "('Theirs', 60, 0, '0'), ('Lost', 60, 1, '0')"));
    Playlists().RemoveOrphanPlaylistRows();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE instrument_key = 60 AND name = 'Theirs'"), 1);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE instrument_key = 60 AND name = 'Lost'"), 0)
        << "a folder of the product's own does not count";
}

TEST_F(PlaylistControllerTest, PastePlacesFreshCopiesAndDeletedPresetsLeaveTheBuffer)
{
    Make("Source", {{"S", {"p1"}}});
    Make("Target", {{"A", {"t1"}}, {"B", {"t2"}}});
    PlaylistController& c = Playlists();
    c.SetCurrentPlaylist("Source");
    // Entry 0 is the header of S and is not copied; the buffer holds p1 alone.
    c.CopyEntries({0, 1});
    ASSERT_EQ(c.copyBuffer.size(), 1u);
    const std::string sourceCopy = c.copyBuffer[0].preset.filePath;

    struct Case
    {
        std::int32_t target;
        bool result;
        Names expected;
    };
    // The rows build on one another, since each successful paste adds one more p1 to Target. -2
    // appends at the end. -1 goes behind the first header, and 0 behind entry 0, which is that
    // same header. 9 is past the list, so the paste is refused and the names stay as in the row
    // above.
    const Case cases[] = {
        {-2, true, {"[A]", "t1", "[B]", "t2", "p1"}},
        {-1, true, {"[A]", "p1", "t1", "[B]", "t2", "p1"}},
        {0, true, {"[A]", "p1", "p1", "t1", "[B]", "t2", "p1"}},
        {9, false, {"[A]", "p1", "p1", "t1", "[B]", "t2", "p1"}},
    };
    for (const Case& paste : cases)
    {
        // Source is current during the paste, so the other playlist is filled without being shown.
        // The switch afterwards loads it for the comparison.
        EXPECT_EQ(c.PasteCopiedElements(paste.target, "Target"), paste.result) << paste.target;
        c.SetCurrentPlaylist("Target");
        EXPECT_EQ(EntryNames(), paste.expected) << paste.target;
        c.SetCurrentPlaylist("Source");
    }
    c.SetCurrentPlaylist("Target");
    for (const PlaylistEntry& entry : c.entries)
    {
        if (!entry.isSongHeader)
        {
            // The pasted presets have to be files of their own inside Target and not references
            // into the folder of Source.
            EXPECT_NE(entry.preset.filePath.find("/Target/"), std::string::npos) << entry.preset.filePath;
        }
    }
    EXPECT_TRUE(fs::exists(sourceCopy));

    c.SetCurrentPlaylist("Source");
    c.CopyEntries({1});
    // DeletePresets also takes the deleted preset out of the copy buffer. The buffer is then
    // empty, and a paste with nothing in it returns false.
    c.DeletePresets({1});
    EXPECT_TRUE(c.copyBuffer.empty());
    EXPECT_FALSE(c.PasteCopiedElements(-2, "Target"));
}

// A copy that cannot be made stops the paste: the located line names the source and the
// destination, the half-made folder goes and the target playlist stays as it was.
TEST_F(PlaylistControllerTest, APasteWhoseSourceIsGoneFailsWithALocatedLine)
{
    Make("Source", {{"S", {"p1"}}});
    Make("Target", {{"A", {"t1"}}});
    PlaylistController& c = Playlists();
    c.SetCurrentPlaylist("Source");
    c.CopyEntries({1});
    ASSERT_EQ(c.copyBuffer.size(), 1u);
    const std::string sourceCopy = c.copyBuffer[0].preset.filePath;
    // Just the file goes. The database row and the buffer entry still name it, so the paste gets
    // as far as the copy and fails there.
    ASSERT_TRUE(fs::remove(sourceCopy));
    // The destination is named after the preset, not after the source copy's file.
    c.copyBuffer[0].preset.name = "Renamed";

    LogCapture log({"playlists"});
    EXPECT_FALSE(c.PasteCopiedElements(-2, "Target"));
    // The destination folder carries the name of the song the preset came from, S, although the
    // one song in Target is A.
    const std::string songFolder = (PlaylistFolder("Target") / "S").generic_string();
    // The source path is part of the pattern, so its special characters are escaped first: $&
    // stands for the matched character, which turns a dot into a backslash and a dot. The folder
    // of hex digits and dashes changes from run to run and is matched by its form.
    const std::regex line("PlaylistController\\.cpp:[0-9]+ \\[PasteCopiedElements\\] "
                          "\\[PlaylistController::PasteCopiedElements\\] Failed to copy file : " +
                          std::regex_replace(sourceCopy, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                          " to .*/Target/S/[0-9a-f-]+/Renamed" +
                          " : .+\n");
    const Names lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return std::regex_search(l, line); }))
        << ::testing::PrintToString(lines);
    // The song folder may remain, but the folder made in it for the copy must be gone.
    EXPECT_TRUE(!fs::exists(songFolder) || fs::is_empty(songFolder));
    c.SetCurrentPlaylist("Target");
    EXPECT_EQ(EntryNames(), (Names{"[A]", "t1"}));
}

TEST_F(PlaylistControllerTest, OrphanRowsGoWithTheirFolder)
{
    Make("Live", {{"A", {}}});
    Make("Gone", {{"A", {}}});
    // Removed behind the controller's back, so the rows of Gone are left without a folder.
    fs::remove_all(PlaylistFolder("Gone"));
    // "Playlists/.." does exist on disk, so a plain test for the folder would keep this row. It
    // has to go all the same.
    Db().execute(SqlFragment("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES ('..', 73, 9, '0')"));
    Playlists().RemoveOrphanPlaylistRows();
    Playlists().LoadPlaylistList();
    EXPECT_EQ(PlaylistNames(), (Names{"Live@0"}));
}

// A row without a name cannot be made through the controller; deleting one cleans its rows and
// its stray file and closes the gap it leaves.
TEST_F(PlaylistControllerTest, DeletingANamelessPlaylistCleansItsRowsAndFile)
{
    Db().execute(SqlFragment("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES ('', 73, 0, '0')"));
    // Loaded before Live is made, so that the nameless playlist holds number 0 and Live gets
    // number 1.
    Playlists().LoadPlaylistList();
    Make("Live", {{"A", {}}});
    // An empty name followed by the extension gives ".json", directly in the Playlists folder.
    const fs::path stray = root / GetProductInstrumentName() / "Playlists" / ".json";
    fs::create_directories(stray.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the controller is called.
    std::ofstream(stray) << "{}";
    Playlists().LoadPlaylistList();
    ASSERT_EQ(PlaylistNames(), (Names{"@0", "Live@1"}));

    LogCapture log({"playlists"});
    EXPECT_TRUE(Playlists().DeletePlaylist(""));
    EXPECT_TRUE(log.HasLocatedMessage("playlists", CLog::kWarning, "DeletePlaylist",
                                      "Cleaning an empty playlist. That should not be possible."));
    // Live moves from 1 to 0 in memory during the deletion itself; no reload comes in between.
    EXPECT_EQ(PlaylistNames(), (Names{"Live@0"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE name = ''"), 0);
    EXPECT_FALSE(fs::exists(stray));
    // An empty name joined to the Playlists folder gives that folder itself. This makes sure that
    // the cleaning has not taken the other playlists with it.
    EXPECT_TRUE(fs::exists(PlaylistFolder("Live") / "Live.json"));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib

#include "jucecorvanelib/src/UserPresets/PackIcon.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
TEST(PackIconTest, TheProductIconThenTheDefaultThenNothing)
{
    TempTree tree;
    const std::string folder = tree.MakeDir("icons");
    // Neither file exists yet, so the answer is an empty string and not a path to a missing file.
    EXPECT_EQ(GetPackIconPath(1234, folder), "");
    tree.Touch("icons/default.png");
    EXPECT_EQ(GetPackIconPath(1234, folder), folder + "/default.png");
    tree.Touch("icons/1234.png");
    // Both files exist now, and the one named after the number wins over the default.
    EXPECT_EQ(GetPackIconPath(1234, folder), folder + "/1234.png");

    // Without a folder both candidates are names in the current folder.
    const fs::path before = fs::current_path();
    // The current folder belongs to the whole process, so it is changed just for the three calls.
    // Their results are kept and compared after it has been put back.
    fs::current_path(tree.MakeDir("here"));
    const std::string none = GetPackIconPath(1234, "");
    tree.Touch("here/default.png");
    const std::string fallback = GetPackIconPath(1234, "");
    tree.Touch("here/1234.png");
    const std::string own = GetPackIconPath(1234, "");
    fs::current_path(before);
    EXPECT_EQ(none, "");
    // No slash in front: joining an empty folder and the name with "/" would point to the root of
    // the file system.
    EXPECT_EQ(fallback, "default.png");
    EXPECT_EQ(own, "1234.png");
}
} // namespace
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::JuceCorvaneLib
{
namespace
{
TEST(PlaylistEntryTest, TwoRowsDifferAcrossASongHeaderOnlyAsTwoObjects)
{
    PlaylistEntry header;
    header.isSongHeader = true;
    PlaylistEntry otherHeader = header;
    PlaylistEntry preset;
    PlaylistEntry otherPreset;
    // The members are references, so a row can name the same object twice and its address is kept.
    // With copies, "one header with itself" would turn into two objects and the expected result
    // would be wrong.
    const struct
    {
        const PlaylistEntry& first;
        const PlaylistEntry& second;
        bool expected;
        const char* label;
    } cases[] = {
        {header, header, false, "one header with itself"},
        {preset, preset, false, "one preset with itself"},
        {preset, otherPreset, false, "two presets"},
        {header, preset, true, "header then preset"},
        {preset, header, true, "preset then header"},
        {header, otherHeader, true, "two headers"},
    };
    // otherHeader is a copy of header with equal content and still counts as different, so
    // identity decides once a header is involved. Two separate presets give false.
    for (const auto& c : cases)
        EXPECT_EQ(IsDistinctFromSongHeader(c.first, c.second), c.expected) << c.label;
}
} // namespace
} // namespace Corvane::JuceCorvaneLib
