/*
 * Drives the browser controller through fakes and checks what reaches them: a playlist controller,
 * a preset manager, a panel and a toolbar that record calls or play back set answers. Most tests
 * share one fixture, whose browser is initialised over a temporary database and whose fake
 * playlist then gets two names, two songs and four entries. The tests are tables of cases run
 * against that one browser, so state carries over from row to row and each loop first clears or
 * sets the records it will compare. The last test stands apart and checks path arithmetic on a
 * bare model.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/FakeBrowserPanel.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

// The browser's side of the live playlist (opening playlists, songs, stepping through entries), its
// information and toolbar questions, and loads by path for a part.

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Testing::FakePanel;
using Testing::FakePlaylistController;
using Testing::RecordingPresetManager;
using Testing::TestBrowserController;

/// Records what the browser asks of the panel's information components.
class InfoPanel : public FakePanel
{
public:
    InfoPanel() : FakePanel({"List Packs Filter", "List Types Filter"}) {}
    // Calls of different kinds go into one list, so a comparison also checks their order: setting
    // a text must send the label before it shows or hides the component.
    void SetInfoLabel(const std::string& text) override { info.push_back("label " + text); }
    void ShowInfoComponent(bool show) override { info.push_back(show ? "shown" : "hidden"); }
    void SetInfoValue(std::int32_t value) override { info.push_back("value " + std::to_string(value)); }
    void RepaintInfo() override { info.push_back("repaint"); }
    Names info;
};

/// A toolbar whose two popups are showing or not.
class PopupToolbar : public IBrowserToolbar
{
public:
    void Refresh() override {}
    void SetLikeState(bool) override {}
    // Reads as popup 0 gives first, popup 1 gives second, and another index gives false. The &&
    // binds tighter than the conditional, so second is consulted for popup 1 only.
    bool IsPopupShowing(int popup) const override { return popup == 0 ? first : popup == 1 && second; }
    bool first = false;
    bool second = false;
};

/// A playlist of two songs: a header and a preset each.
class LivePlaylistTest : public ::testing::Test
{
protected:
    // JUCE ties its message thread to the thread that first creates the message manager, so it is
    // created here before a fixture builds a browser.
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    // The order of these members matters. The browser takes a path from the tree and a pointer to
    // the manager, and later pointers to the panel and the toolbar; being declared last, it is
    // built after them and destroyed before them.
    TempTree tree;
    InfoPanel panel;
    PopupToolbar toolbar;
    RecordingPresetManager manager;
    TestBrowserController browser{tree.Path("db.db3"), &manager, {}};

    void SetUp() override
    {
        // The browser is initialised before the playlist is filled, so the names, songs and
        // entries below are what the tests find afterwards.
        browser.Init(false);
        FakePlaylistController& playlist = Playlists();
        playlist.SetNames({"Gig", "Rehearsal"});
        playlist.songs.resize(2);
        playlist.entries.resize(4);
        playlist.entries[0].isSongHeader = true;
        playlist.entries[2].isSongHeader = true;
    }

    // Relies on the browser's playlist controller being the fake; with another class the cast
    // gives null, which is dereferenced here.
    FakePlaylistController& Playlists() { return *dynamic_cast<FakePlaylistController*>(browser.GetPlaylistController()); }

    /// Puts the browser in or out of keyboard browsing without touching the playlist's record.
    void SetHardwareBrowsing(bool on)
    {
        // Enters or leaves only when the state differs, so that a table can ask for the same state
        // in successive rows without a second entry or exit.
        if (on && !browser.IsHardwareBrowsing())
        {
            browser.EnterBrowseMode({});
        }
        else if (!on && browser.IsHardwareBrowsing())
        {
            PresetDataId ignored;
            browser.LeaveBrowseMode(ignored, false);
        }
        // A failed ASSERT returns from this helper and not from the test that called it, so the
        // calling loop goes on with its next statement.
        ASSERT_EQ(browser.IsHardwareBrowsing(), on);
    }
};

TEST_F(LivePlaylistTest, PlaylistsAndSongsAreChosenOnlyWithinTheirLists)
{
    FakePlaylistController& playlist = Playlists();
    struct Case
    {
        const char* label;
        std::function<bool()> call;
        bool accepted;
        Names opened;
        // The loop presets 5, an index outside the two songs. A row expecting 5 therefore proves
        // that nothing was written, while opening a playlist is expected to write -1, no song.
        std::int32_t liveSongIndex; // 5: left alone
        std::vector<std::int32_t> stepOffsets;
    };
    const Case cases[] = {
        {"open -1", [&] { return browser.OpenPlaylistAt(-1); }, false, {}, 5, {}},
        {"open 0", [&] { return browser.OpenPlaylistAt(0); }, true, {"Gig"}, -1, {}},
        {"open 1", [&] { return browser.OpenPlaylistAt(1); }, true, {"Rehearsal"}, -1, {}},
        {"open past the list", [&] { return browser.OpenPlaylistAt(2); }, false, {}, 5, {}},
        {"song -1", [&] { return browser.SetLiveSongIndex(-1); }, false, {}, 5, {}},
        {"song 0", [&] { return browser.SetLiveSongIndex(0); }, true, {}, 0, {}},
        {"song 1", [&] { return browser.SetLiveSongIndex(1); }, true, {}, 1, {}},
        {"song past the songs", [&] { return browser.SetLiveSongIndex(2); }, false, {}, 5, {}},
        {"step without entries",
         [&] {
             // With no entries the question must be answered without asking the playlist, which is
             // why this row expects no recorded offset although stepAnswer is true.
             playlist.entries.clear();
             return browser.CanStepInSong(1);
         },
         false, {}, 5, {}},
        {"step the playlist allows", [&] { return browser.CanStepInSong(1); }, true, {}, 5, {1}},
        {"step the playlist refuses",
         [&] {
             playlist.stepAnswer = false;
             return browser.CanStepInSong(-1);
         },
         false, {}, 5, {-1}},
    };
    for (const Case& c : cases)
    {
        // Undoes what the previous row did: a row may empty the entries, refuse the step or move
        // the song index, and the next must not inherit it.
        playlist.opened.clear();
        playlist.stepOffsets.clear();
        playlist.liveSongIndex = 5;
        playlist.entries.resize(4);
        playlist.stepAnswer = true;
        EXPECT_EQ(c.call(), c.accepted) << c.label;
        EXPECT_EQ(playlist.opened, c.opened) << c.label;
        EXPECT_EQ(playlist.liveSongIndex, c.liveSongIndex) << c.label;
        EXPECT_EQ(playlist.stepOffsets, c.stepOffsets) << c.label;
    }
}

// Entries 0 and 2 are song headers. While the keyboard browses, a step without force goes to the
// adjacent song when there are two; otherwise it goes to the adjacent preset entry.
TEST_F(LivePlaylistTest, StepsInTheLivePlaylistGoByEntryOrBySong)
{
    FakePlaylistController& playlist = Playlists();
    playlist.playlistShown = true;
    struct Case
    {
        const char* label;
        bool next;
        bool browsing;
        bool force;
        std::size_t songs;
        std::int32_t selected;
        Names calls;
        // After a "song -" or "next" call the expected index is the one set before the step,
        // because the fake records such calls without moving. After "select 1" it is 1. Without a
        // selection (-1) nobody is told anything.
        Names selections; // what the listeners are told
    };
    // With headers at 0 and 2, going back from entry 2 must give 1. From entry 0 there is nothing
    // before, so no call is made, yet the listeners are still told 0.
    const Case cases[] = {
        {"previous song", false, true, false, 2, 3, {"song -"}, {"3"}},
        {"previous over a header with one song", false, true, false, 1, 3, {"previous"}, {"2"}},
        {"previous forced", false, true, true, 2, 2, {"select 1"}, {"1"}},
        {"previous without browsing", false, false, false, 2, 2, {"select 1"}, {"1"}},
        {"previous at the first entry", false, false, false, 2, 0, {}, {"0"}},
        {"previous without a selection", false, false, false, 2, -1, {}, {}},
        {"next song", true, true, false, 2, 1, {"song +"}, {"1"}},
        {"next with one song", true, true, false, 1, 1, {"next"}, {"1"}},
        {"next forced", true, true, true, 2, 1, {"next"}, {"1"}},
        {"next without browsing", true, false, false, 2, 1, {"next"}, {"1"}},
    };
    for (const Case& c : cases)
    {
        // Sets the mode before the records are cleared, so whatever entering or leaving browsing
        // triggers is not counted as part of the step.
        SetHardwareBrowsing(c.browsing);
        playlist.songs.resize(c.songs);
        playlist.currentEntry = c.selected;
        playlist.calls.clear();
        playlist.selections.clear();
        manager.requests.clear();
        if (c.next)
        {
            browser.SelectNextPreset(c.force);
        }
        else
        {
            browser.SelectPreviousPreset(c.force);
        }
        EXPECT_EQ(playlist.calls, c.calls) << c.label;
        EXPECT_EQ(playlist.selections, c.selections) << c.label;
        EXPECT_TRUE(manager.requests.empty()) << c.label << ": the playlist loads, not the result list";
    }
}

TEST_F(LivePlaylistTest, InformationReachesThePanelAndTheToolbarPopupsAreAsked)
{
    browser.setBrowserComponent(&panel);
    struct InfoCase
    {
        const char* label;
        std::function<void()> call;
        Names info;
    };
    const InfoCase infoCases[] = {
        {"text, component off",
         [&] {
             // The option is set inside the call, so the row holds its own precondition. The label
             // is sent even when the component is off; only its visibility differs.
             browser.browseOptions.infoComponent = false;
             browser.SetInfoText("Cutoff");
         },
         {"label Cutoff", "hidden"}},
        {"text, component on",
         [&] {
             browser.browseOptions.infoComponent = true;
             browser.SetInfoText("Drive 3");
         },
         {"label Drive 3", "shown"}},
        {"value", [&] { browser.SetInfoValue(42); }, {"value 42"}},
        {"repaint", [&] { browser.RepaintInfo(); }, {"repaint"}},
    };
    for (const InfoCase& c : infoCases)
    {
        panel.info.clear();
        c.call();
        EXPECT_EQ(panel.info, c.info) << c.label;
    }
    browser.resetBrowserComponent();
    // The same calls run again with the panel detached. Clearing the record first makes the later
    // emptiness check cover just this second round.
    panel.info.clear();
    for (const InfoCase& c : infoCases)
    {
        EXPECT_NO_THROW(c.call()) << "no panel: " << c.label;
    }
    EXPECT_TRUE(panel.info.empty());

    // Asked before a toolbar is attached: the answer must then be false.
    EXPECT_FALSE(browser.IsToolbarPopupShowing()) << "no toolbar";
    browser.setToolbarComponent(&toolbar);
    struct PopupCase
    {
        bool first;
        bool second;
        bool showing;
    };
    // The four combinations show that the answer is the "or" of popups 0 and 1.
    for (const PopupCase& c : {PopupCase{false, false, false}, PopupCase{true, false, true},
                               PopupCase{false, true, true}, PopupCase{true, true, true}})
    {
        toolbar.first = c.first;
        toolbar.second = c.second;
        EXPECT_EQ(browser.IsToolbarPopupShowing(), c.showing) << c.first << "/" << c.second;
    }
    browser.resetToolbarComponent(&toolbar);
}

// Only a load of the whole preset needs a path; a part load goes on to a request without one, and
// only a whole-preset load clears the live playlist's selection.
TEST_F(LivePlaylistTest, AnEmptyPathIsRefusedOnlyForTheWholePreset)
{
    const std::string file = tree.Touch("Bank/Lead.preset", "x");
    struct Case
    {
        const char* label;
        bool asynchronous;
        std::int32_t part;
        std::string path;
        std::int32_t options;
        bool requested;
        // Differs from the options passed in: 3 arrives as 1, 6 as 4 and 1 as 1, so the bit of
        // value 2 is dropped on the way to the request.
        std::uint32_t readFlags;
        Names calls;
    };
    const Case cases[] = {
        {"whole preset, no path", true, 0, "", 3, false, 0, {}},
        {"part 1, no path", true, 1, "", 3, true, 1, {}},
        {"part 2, no path, at once", false, 2, "", 6, true, 4, {}},
        {"whole preset", true, 0, file, 1, true, 1, {"select -1 only"}},
    };
    FakePlaylistController& playlist = Playlists();
    for (const Case& c : cases)
    {
        manager.requests.clear();
        playlist.calls.clear();
        EXPECT_EQ(browser.LoadPresetFromPath(c.asynchronous, c.part, c.path, c.options), c.requested) << c.label;
        EXPECT_EQ(playlist.calls, c.calls) << c.label;
        // Has to be an ASSERT, because the first request is read below and an empty list would be
        // indexed out of range.
        ASSERT_EQ(manager.requests.size(), c.requested ? 1u : 0u) << c.label;
        if (!c.requested)
        {
            continue;
        }
        const PresetLoadRequest& request = manager.requests[0];
        EXPECT_EQ(request.path.generic_string(), c.path) << c.label;
        EXPECT_EQ(request.slot, static_cast<std::uint32_t>(c.part)) << c.label;
        EXPECT_EQ(request.instrumentId, static_cast<std::uint32_t>(kProductInstrumentId)) << c.label;
        EXPECT_EQ(request.readFlags, c.readFlags) << c.label;
        EXPECT_EQ(request.asynchronous, c.asynchronous ? 1u : 0u) << c.label;
    }
}

// Playlist files store their presets by the path below the presets folder. A folder whose name ends
// in a backslash reads as ending in "/" once separators are made uniform: every component of the
// preset's path below it must still be kept.
TEST(RelativePresetPathTest, AFolderTextEndingInASeparatorKeepsEveryComponent)
{
    TempTree tree;
    // On Linux a backslash is an ordinary character in a file name, so this makes a folder whose
    // name really ends in one.
    const fs::path folder = tree.MakeDir("Library\\");
    PresetBrowserModel model((folder / "db.db3").string(), std::vector<std::string>{});
    // The same folder as text after the separators are made uniform. No folder of this name is
    // made, as the paths are compared as text.
    const std::string uniform = tree.Path("Library/");
    struct Case
    {
        std::string path;
        std::string relative;
    };
    // The third row joins the real folder with "/", which after conversion yields
    // "Library//User/...": the doubled separator must not show up as a leading "/" in the result.
    // The last row lies outside the folder and gives an empty text.
    const Case cases[] = {
        {uniform + "User/Bank/Lead.preset", "User/Bank/Lead.preset"},
        {uniform + "Lead.preset", "Lead.preset"},
        {(folder / "User" / "Bank" / "Lead.preset").string(), "User/Bank/Lead.preset"},
        {tree.Path("Other/Lead.preset"), ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(model.GetRelativePresetPath(c.path), c.relative) << c.path;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
