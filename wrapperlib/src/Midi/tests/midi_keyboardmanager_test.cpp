// The keyboard manager: routes by keyboard family, screens, message pacing, popups, soft
// connect, the parameter popup and the LEDs, among recording neighbours and a pumped loop.
#include "helpers/midi/KeyboardTestDoubles.h"
#include "helpers/midi/SysexUIFixture.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Browser.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Format.h"
#include "wrapperlib/src/Midi/KeyboardNeighbours.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::Testing;

namespace
{
// The search runs over bytes, so zero bytes inside a typed message do not cut it short. A needle
// given as a literal does end at its first zero, so it can name only a run of text characters.
// Typed messages hold an id byte and field numbers around their texts, which is why the tests look
// for a text inside one where they don't rebuild the whole message.
bool Contains(const std::string& screen, const std::string& text)
{
    return screen.find(text) != std::string::npos;
}

// Gives the middle of the note's step in a 0 to 1 parameter, not its lower edge. Note 60 becomes
// 60.5 / 128 = 0.47265625, and scaling back by 128 and truncating gives 60 again. With the bare
// quotient a small rounding error downwards could land on note 59.
float NoteValue(int note)
{
    return (static_cast<float>(note) + 0.5f) / 128.0f;
}

// Joins the googletest base with the shared keyboard fixture, so the test bodies reach manager,
// params, keys, calls and browser as their own members. Tests that need other constructor
// arguments, such as another number of LED items, build a KeyboardFixture as a local instead and
// sit in the KeyboardManagerFaults suite.
class KeyboardManagerTest : public ::testing::Test, public KeyboardFixture
{
protected:
    // Building the fixture may already have drawn screens and made calls on the neighbours. Both
    // records are emptied here, so that a test can count from zero and use exact sizes without
    // knowing what the start-up did.
    KeyboardManagerTest()
    {
        TakeScreens();
        calls.calls.clear();
    }
};

// The same manager object serves both halves: the family is looked up when the event is handled,
// not fixed when the manager is built. The first call leaves as plain two-line text, the second,
// after the definition changed, as a typed message whose first byte is its id, 23. One call gives
// one screen, hence exactly two.
TEST_F(KeyboardManagerTest, TheFamilySwitchesAtTheNextEvent)
{
    manager->ShowSplitPoint(60, true);
    UseKeyboard(OutputHWManager::kDVM3Name);
    manager->ShowSplitPoint(60, true);
    const auto screens = TakeScreens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0], "Split Point:\nC3");
    EXPECT_EQ(screens[1][0], 23);
    EXPECT_TRUE(Contains(screens[1], "Split Point : C3"));
}

// The browser's keyboard output: the browser screen is on while the port is locked, and the
// two display-text markers follow the keyboard model.
TEST_F(KeyboardManagerTest, TheBrowserOutputAnswersTheDisplayAndTheKeyboardModel)
{
    // An output that was not bound to a manager has to answer false to these questions and not
    // reach through a null pointer, so both are asked before Bind.
    KeyboardBrowserOutput unbound;
    EXPECT_FALSE(unbound.IsDisplayActive());
    EXPECT_FALSE(unbound.IsEssentialKeyboard());
    KeyboardBrowserOutput browserOutput;
    browserOutput.Bind(manager.get());
    ControllerDefinition essential;
    // This model has no definition among the names the other tests use, so one with only a name is
    // added to the list before the loop below switches to it.
    essential.mName = "Dorvel Vevivudid mk3";
    output.GetControllers().push_back(essential);
    struct Case
    {
        const char* keyboard;
        bool essential;
        bool compact;
    };
    // The two markers exclude each other and neither is the default: one model is essential, one
    // is compact, and both the full-size keyboard and the generic controller are neither. The last
    // two rows guard against deriving one marker as the negation of the other.
    for (const Case& c : {Case{"Dorvel Vevivudid mk3", true, false}, Case{OutputHWManager::kDVM3Name, false, true},
                          Case{OutputHWManager::kDV3Name, false, false}, Case{"Generic MIDI Controller", false, false}})
    {
        SCOPED_TRACE(c.keyboard);
        UseKeyboard(c.keyboard);
        EXPECT_EQ(browserOutput.IsEssentialKeyboard(), c.essential);
        EXPECT_EQ(browserOutput.IsCompactKeyboard(), c.compact);
    }

    // Taken by value, so opening the port does not change the definition kept in the output's
    // list. The output has to be flagged as open and its name has to match the name offered to
    // SetCurrentController. The answer 1 and the non-null port are asserted, because the lock
    // states below mean nothing without an open port.
    ControllerDefinition withPort = output.GetControllerByName(OutputHWManager::kDV3Name);
    withPort.mOpenOutput = true;
    withPort.mOutputNames = {"Dorvel mk3 MIDI"};
    ASSERT_EQ(output.SetCurrentController(withPort, {"Dorvel mk3 MIDI"}, "", ""), 1);
    ASSERT_NE(output.GetCurrentPort(), nullptr);
    // The display counts as active from lock state 2 upwards: 0 and 1 give false, 2 and 3 give
    // true. Both neighbours of the limit are in the list, so a comparison that is off by one fails
    // here.
    for (const auto& [state, active] : {std::pair{0, false}, std::pair{1, false}, std::pair{2, true}, std::pair{3, true}})
    {
        port.lockState = state;
        EXPECT_EQ(browserOutput.IsDisplayActive(), active) << "lock state " << state;
    }
    port.lockState = 1;

    // Refreshing the browser state lets a playlist in use check its current entry first.
    for (const bool playlist : {true, false})
    {
        // Both settings are tried, because CheckPlaylistSelection may ask for the current entry
        // only while a playlist is in use; with none active the browser must not be called for it.
        browser.playlistActive = playlist;
        calls.calls.clear();
        browserOutput.CheckPlaylistSelection();
        EXPECT_EQ(calls.Count("SelectCurrentPlaylistEntry"), playlist ? 1u : 0u) << "playlist " << playlist;
    }
    browser.playlistActive = false;
}

// The page that asks for the split point: only on the keyboard that sets the split, as typed
// message 18 with its two lines.
TEST_F(KeyboardManagerTest, TheSplitPointSettingPage)
{
    // Asked first on the generic controller, where the page has no text form: it must stay silent
    // instead of falling back to a plain text screen.
    manager->ShowSplitPointSetting();
    EXPECT_TRUE(TakeScreens().empty()) << "not on the generic controller";
    UseKeyboard(OutputHWManager::kDVM3Name);
    manager->ShowSplitPointSetting();
    const auto screens = TakeScreens();
    ASSERT_EQ(screens.size(), 1u);
    // The expected message is put together with the same builder that the keyboard code has
    // available and compared byte by byte, so id, field numbers, field order and texts are all
    // covered. The string is made from iterators because the message may hold zero bytes, at which
    // a C string would stop.
    DV3Format::TypedMessage page(18);
    page.SetField(1, DV3Format::FieldValue::Text("Split point setting"))
        .SetField(2, DV3Format::FieldValue::Text("Press a key to set split\nOr release button to edit"));
    const std::vector<uint8_t> bytes = page.Build();
    EXPECT_EQ(screens[0], std::string(bytes.begin(), bytes.end()));
}

TEST_F(KeyboardManagerTest, SplitPointNames)
{
    // The name is the note within the octave plus the octave counted from -2. Note 60 is 5 * 12 +
    // 0, so C and 5 - 2 = 3; note 127 is 10 * 12 + 7, so G and 10 - 2 = 8; note 0 gives C-2. With
    // the split disabled the note no longer matters and the text is "Off".
    for (const auto& [note, enabled, text] : std::vector<std::tuple<uint8_t, bool, const char*>>{
             {60, true, "C3"}, {127, true, "G8"}, {0, true, "C-2"}, {60, false, "Off"}})
    {
        manager->ShowSplitPoint(note, enabled);
        EXPECT_EQ(TakeScreens().back(), std::string("Split Point:\n") + text);
    }
}

TEST_F(KeyboardManagerTest, TextPresetScreen)
{
    // The loaded preset has a type but an empty name, which is the case where the screen invites
    // the player to browse. The star before the text marks the loaded preset; the browsed one
    // further down has a space in that place.
    presets.GetEditedPreset().id.instrumentId = 105;
    manager->ShowCurrentPreset(false);
    // Lines splits a text screen into a map from line number to text, counted from 1. The
    // subscript used here would insert an empty text for a line that was not sent, so such a line
    // shows up as a failed comparison and not as an exception; the tests that use at() get the
    // exception.
    auto lines = Lines(TakeScreens().back());
    EXPECT_EQ(lines[1], "Preset");
    EXPECT_EQ(lines[2], "*Browse to load");

    // All the parts of the text screen are filled here: instrument 73 gives the type name "Rivoz",
    // the subtype goes to the third line, and the favourite flag becomes the "F " of the fourth.
    PresetData browsed;
    browsed.id.name = "Felt";
    browsed.id.instrumentId = 73;
    browsed.id.subtype = "Upright";
    browsed.id.isFavorite = true;
    // The second argument resets the browsing and the third treats the given preset as the loaded
    // one. With both false the manager compares it with the edited preset, finds another one and
    // shows it as browsed.
    manager->OnPresetChanged(browsed, false, false);
    lines = Lines(TakeScreens().back());
    EXPECT_EQ(lines[1], "Rivoz");
    EXPECT_EQ(lines[2], " Felt");
    EXPECT_EQ(lines[3], "Upright");
    EXPECT_EQ(lines[4], "F ");
}

/// One song "Gig" holding "Felt" (entry 1, current) and "Grand" (entry 2, selected).
class GigPlaylist : public JuceCorvaneLib::IPlaylistController
{
public:
    // The base is built without its neighbours, since the screens need only the data members
    // filled in here. The entry list is flat: the song header comes first and its presets follow,
    // so three entries stand for one song with two presets.
    GigPlaylist() : IPlaylistController(nullptr, nullptr, nullptr, true)
    {
        JuceCorvaneLib::PlaylistSong song;
        song.index = 0;
        song.name = "Gig";
        for (const char* name : {"Felt", "Grand"})
        {
            // The index is taken from the size before the preset is pushed, so "Felt" gets 0 and
            // "Grand" gets 1. In the flat entry list they stand one place later, at 1 and 2,
            // because the song header has place 0. currentEntry and highlightedEntry count in the
            // flat list.
            JuceCorvaneLib::PlaylistPresetInfo preset;
            preset.index = static_cast<std::int32_t>(song.presets.size());
            preset.name = name;
            song.presets.push_back(preset);
        }
        songs = {song};
        entries = {{true, song, {}}, {false, {}, song.presets[0]}, {false, {}, song.presets[1]}};
        currentEntry = 1;
        highlightedEntry = 2;
    }
    // The three actions of the interface report failure and change nothing. The playlist tests
    // only read the songs, the entries and the two entry numbers.
    bool PasteCopiedElements(std::int32_t, const std::string&) override { return false; }
    bool LoadEntry(std::int32_t, bool) override { return false; }
    bool Export(const std::string&, const std::string&, const std::string&) override { return false; }
};

// A playlist entry shows its song and entry: the selected one while browsing, else the current
// one; the small keyboard's second field is the song. An entry outside the list shows nothing.
TEST_F(KeyboardManagerTest, PlaylistEntryScreensShowTheSongAndTheEntry)
{
    GigPlaylist playlist;
    browser.playlistActive = true;
    browser.playlistController = &playlist;
    // The loaded preset is "Felt" and the one handed to the manager is "Grand", so whichever name
    // appears tells which source the screen took it from.
    presets.GetEditedPreset().id = PresetDataId("Pack", "Felt", "Keys", "");
    const PresetData other(PresetDataId("Pack", "Grand", "Keys", ""));
    struct Case
    {
        const char* what;
        bool browsing;
        std::int32_t highlighted, current;
        const char *song, *entry;
    };
    // Each row with an entry outside the list pairs it with a valid number in the other place: 7
    // is beyond the three entries while the current entry is 1, and 9 is beyond them while 2 is
    // selected. A screen that fell back to the other entry would show "Gig" and fail.
    for (const Case& c : std::vector<Case>{{"browsing", true, 2, 1, "Gig", "2 Grand"},
                                           {"current", false, 2, 1, "Gig", "1 Felt"},
                                           {"browsing outside", true, 7, 1, "", ""},
                                           {"current outside", false, 2, 9, "", ""}})
    {
        playlist.highlightedEntry = c.highlighted;
        playlist.currentEntry = c.current;
        UseKeyboard("Generic MIDI Controller");
        TakeScreens();
        // Treating the preset as loaded is what turns browsing off, so the flag is the negation of
        // the case's. The assertion after it makes sure the wanted branch was entered before the
        // screen is judged.
        manager->OnPresetChanged(other, false, !c.browsing);
        ASSERT_EQ(manager->IsBrowsingOtherPreset(), c.browsing) << c.what;
        const auto lines = Lines(TakeScreens().back());
        EXPECT_EQ(lines.at(1), c.song) << c.what;
        EXPECT_EQ(lines.at(2), c.entry) << c.what;
        // The text screen repeats the song on its third line, so the first and third must agree,
        // and both must be empty for an entry outside the list.
        EXPECT_EQ(lines.at(3), c.song) << c.what;

        UseKeyboard(OutputHWManager::kDVM3Name);
        // Switching the keyboard may have drawn a screen and started the pacing time. Waiting for
        // that timer and then dropping the screens lets the next preset's messages leave at once,
        // so that index 0 is its content message and not an older one.
        ASSERT_TRUE(WaitForTimers({OutputHWManager::kMessagePacingTimer})) << c.what;
        TakeScreens();
        manager->OnPresetChanged(other, false, !c.browsing);
        const auto screens = TakeScreens();
        ASSERT_FALSE(screens.empty()) << c.what;
        // The right side is true when the expected song is not the empty string. The typed content
        // takes only the song from the playlist; the preset name in it is that of the preset
        // handed over, so "Felt" must be absent even in the row where "Felt" is the current entry.
        EXPECT_EQ(Contains(screens[0], "Gig"), *c.song != 0) << c.what;
        EXPECT_FALSE(Contains(screens[0], "Felt")) << c.what;
    }
}

// A part tab's selection that the part holds already loads nothing: the keyboard stops showing
// the browsed preset and shows the current one as loaded.
TEST_F(KeyboardManagerTest, APartAlreadyLoadedShowsTheCurrentPresetAgain)
{
    // Name and instrument are set on the edited preset, and the browsed one shares the instrument
    // but not the name. The name alone is thus enough to count as another preset.
    presets.GetEditedPreset().id.name = "Grand";
    presets.GetEditedPreset().id.instrumentId = 73;
    PresetData browsed;
    browsed.id.name = "Felt";
    browsed.id.instrumentId = 73;
    manager->OnPresetChanged(browsed, false, false);
    ASSERT_TRUE(manager->IsBrowsingOtherPreset());
    TakeScreens();
    // No load follows in this case, so no later preset change would correct the screen. The
    // manager has to drop the browsed preset itself: the browsing flag goes off, the current
    // preset is the edited one again, and the last screen names "Grand".
    manager->OnPartAlreadyLoaded();
    EXPECT_FALSE(manager->IsBrowsingOtherPreset());
    EXPECT_EQ(manager->GetCurrentPreset().id.name, "Grand");
    const std::vector<std::string> screens = TakeScreens();
    ASSERT_FALSE(screens.empty());
    EXPECT_NE(screens.back().find("Grand"), std::string::npos);
}

// The header over the two key ranges is worked out from the four notes. When the ranges touch, it
// names the edge of part 1 that faces part 2; when they overlap there is no single split and it
// says "Multi Part".
TEST_F(KeyboardManagerTest, PartRangesName)
{
    UseKeyboard(OutputHWManager::kDVM3Name);
    struct Case
    {
        int low1, high1, low2, high2;
        const char* header;
    };
    // In the first row part 1 ends at 59 and part 2 starts at 60, so the header names 59 = 4 * 12
    // + 11, which is B2. In the second row part 1 is the upper one and its facing edge is its
    // lowest note, 60, so C3. In the third the ranges share 60 to 70.
    for (const Case& c : std::vector<Case>{{36, 59, 60, 96, "Split Point: B2"},
                                           {60, 96, 36, 59, "Split Point: C3"},
                                           {36, 70, 60, 96, "Multi Part"}})
    {
        // The order must match keys.notes: low and high of part 1, then low and high of part 2.
        // The content message and the edge numbers of the editing loop follow the same order.
        const int notes[] = {c.low1, c.high1, c.low2, c.high2};
        for (std::size_t i = 0; i < 4; ++i)
            params.SetQuietly(keys.notes[i], NoteValue(notes[i]));
        ASSERT_TRUE(WaitForTimers({OutputHWManager::kMessagePacingTimer})) << c.header;
        TakeScreens();
        manager->ShowPartRangesScreen();
        const auto screens = TakeScreens();
        ASSERT_EQ(screens.size(), 3u) << c.header;
        // The first three bytes are the message id 0x1D, which is 29, the field number 1, and the
        // low note of part 1 as a raw byte. The header and the button bar, id 3, follow as
        // separate messages, hence three in all.
        EXPECT_EQ(screens[0].substr(0, 3), std::string("\x1D\x01") + static_cast<char>(c.low1)) << c.header;
        EXPECT_TRUE(Contains(screens[1], c.header)) << c.header;
        EXPECT_EQ(screens[2][0], 3);
    }

    // While editing, the header names the edge being edited and its note. The header follows
    // the edge and editing flag the screen last stored, not the ones it is asked to show.
    const int notes[] = {36, 59, 60, 96};
    // The notes go back to two touching ranges, since the last row above left them overlapping and
    // the header would then read "Multi Part" where this loop expects a split point.
    for (std::size_t i = 0; i < 4; ++i)
        params.SetQuietly(keys.notes[i], NoteValue(notes[i]));
    ASSERT_TRUE(WaitForTimers({OutputHWManager::kMessagePacingTimer}));
    struct Edit
    {
        int edge;
        bool editing;
        const char* header;
    };
    // Read the table one row behind. The call for edge 1 still has edge 0 stored and shows "Part 1
    // Start: C1"; the call for edge 2 shows the stop of part 1, and so on. The first call that is
    // not editing still shows "Part 2 Stop: C6" from the edge 3 before it, and only the next one
    // returns to the split point. The rows therefore depend on their order.
    for (const Edit& e : std::vector<Edit>{{0, true, "Split Point: B2"},
                                           {1, true, "Part 1 Start: C1"},
                                           {2, true, "Part 1 Stop: B2"},
                                           {3, true, "Part 2 Start: C3"},
                                           {0, false, "Part 2 Stop: C6"},
                                           {0, false, "Split Point: B2"}})
    {
        SCOPED_TRACE(e.header);
        TakeScreens();
        manager->ShowPartRanges(e.edge, e.editing);
        const auto screens = TakeScreens();
        ASSERT_EQ(screens.size(), 3u);
        EXPECT_TRUE(Contains(screens[1], e.header));
        // Unlike the header, the content message carries the edge and the flag of this very call.
        // Fields 1 to 4 are the notes, 5 the edge and 6 the editing flag as 0 or 1, so field n
        // takes values[n - 1].
        DV3Format::TypedMessage content(29);
        const int values[] = {36, 59, 60, 96, e.edge, e.editing ? 1 : 0};
        for (uint8_t field = 1; field <= 6; ++field)
            content.SetField(field, DV3Format::FieldValue::Byte(static_cast<uint8_t>(values[field - 1])));
        const std::vector<uint8_t> built = content.Build();
        EXPECT_EQ(screens[0], std::string(built.begin(), built.end())) << "the edge and flag asked for";
        // Lets the pacing time of this round run out. Otherwise the next round's three messages
        // would be held back and its count would fail.
        ASSERT_TRUE(WaitForTimers({OutputHWManager::kMessagePacingTimer}));
    }
}

// A screen on the small keyboard is three messages, and a burst opens a pacing window. The first
// preset leaves at once; the second comes within the window, is kept, and leaves as its own burst
// of three when the window ends. The two are neither mixed nor merged.
TEST_F(KeyboardManagerTest, TwoScreensWithin33msLeaveAsTwoBursts)
{
    UseKeyboard(OutputHWManager::kDVM3Name);
    PresetData first(PresetDataId("Pack", "First", "Keys", ""));
    PresetData second(PresetDataId("Pack", "Second", "Keys", ""));
    manager->OnPresetChanged(first, false, false);
    manager->OnPresetChanged(second, false, false);
    auto screens = TakeScreens();
    ASSERT_EQ(screens.size(), 3u);
    // Id 31 is the content message for a preset other than the loaded one; the loaded one uses 28.
    // Checking it on the first message also shows that the content goes out before header and
    // button bar.
    EXPECT_EQ(screens[0][0], 31);
    EXPECT_TRUE(Contains(screens[0], "First"));
    ASSERT_TRUE(PumpUntil([&] { return !params.WritesTo(keys.display).empty(); }));
    screens = TakeScreens();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_TRUE(Contains(screens[0], "Second"));
    // Pumps on after the second burst: the queue must have been emptied by it, so nothing is sent
    // a second time.
    Pump(60);
    EXPECT_TRUE(TakeScreens().empty());
}

// A popup covers the main screen for a while and then gives it back without another call. The
// popup text stands on the first and the third line; the screen that returns is the loaded
// preset's, whose type line is "Preset".
TEST_F(KeyboardManagerTest, LikedPopupReturnsToThePreset)
{
    PresetDataId liked;
    liked.name = "Felt";
    ASSERT_TRUE(manager->ShowLiked(true, liked));
    auto lines = Lines(TakeScreens().back());
    EXPECT_EQ(lines[1], "Liked Felt");
    EXPECT_EQ(lines[3], "Liked Felt");
    // Nothing is called here: the next write to the display must come from the popup's own timer.
    // Exactly one screen is allowed, the restored one.
    ASSERT_TRUE(PumpUntil([&] { return !params.WritesTo(keys.display).empty(); }));
    const auto screens = TakeScreens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(Lines(screens[0])[1], "Preset");

    // The list hands out a reference, so the flag is set on the definition in use. With it the
    // manager answers false, which tells the caller that no popup was shown.
    output.GetControllerByName("Generic MIDI Controller").mFlags |= kControllerFlagDontDisplayLikeAnimation;
    EXPECT_FALSE(manager->ShowLiked(false, liked));
}

TEST_F(KeyboardManagerTest, FilterBrowsingAndCategories)
{
    UseKeyboard(OutputHWManager::kDV3Name);
    // The second call changes nothing and must not refresh the filter view again, hence a count of
    // one for two calls.
    manager->SetFilterBrowsing(true);
    manager->SetFilterBrowsing(true);
    EXPECT_EQ(calls.Count("RefreshFilterView"), 1u);

    LogCapture log({"controllers"});
    // An unknown category still clears the filters and leaves a warning, but it does not clear by
    // genre. The known category 1 afterwards does that, and also sets its label and the browser's
    // own category number, which differs from the manager's.
    manager->SetFilterCategory(4);
    EXPECT_EQ(calls.Count("ClearFilters"), 1u);
    EXPECT_EQ(calls.Count("ClearFilters genre"), 0u);
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kWarning, "OutputHWManager - Filter category not implemented : 4"));
    manager->SetFilterCategory(1);
    EXPECT_EQ(calls.Count("ClearFilters genre"), 1u);
    EXPECT_EQ(calls.Count("SetCategoryLabel Genres"), 1u);
    EXPECT_EQ(calls.Count("SetCurrentFilterCategory 4"), 1u);
}

/// A sysex root that records the two state entries the keyboard manager asks of it.
class RecordingSysexRoot : public MidiControllerBrowser
{
public:
    // Holds the log by reference, so the log has to outlive the root. In these tests the log
    // belongs to the fixture and the root is a local. The entries share the prefix "root ", by
    // which a test can pick them out from the browser's calls.
    RecordingSysexRoot(OutputHWManager& manager, CallLog& log) : MidiControllerBrowser("root", manager), mLog(log) {}
    // A single fixed state and a SetState that does nothing: the recorder has no states of its own
    // to move through. What the manager asks for is seen only through the two Enter calls that are
    // logged.
    int32_t GetState() const override { return 0; }
    void SetState(int32_t, bool) override {}
    int GetStateCount() const override { return 1; }
    void EnterBrowsingPresetsState() override { mLog.Add("root EnterBrowsingPresetsState"); }
    void EnterHotswapState() override { mLog.Add("root EnterHotswapState"); }
    // The answer decides who gets the event next. Parameter events are logged and answered with
    // false; button events are answered with takeButtons, so a test can let the root take a button
    // or pass it on to the small keyboard's browser.
    bool HandleEvent(const ControllerEvent& event) override
    {
        if (event.kind == ControllerEvent::kParameterValue)
            mLog.Add("root parameter " + event.parameter.name + " '" + event.parameter.valueText + "' " +
                     std::to_string(event.parameter.value));
        if (event.kind == ControllerEvent::kButton)
        {
            mLog.Add("root button " + std::to_string(event.index) + (event.pressed ? " 1" : " 0"));
            return takeButtons;
        }
        return false;
    }
    void DisplayImpl() override { mLog.Add("root Display"); }

    bool takeButtons = false; ///< answer to button events

private:
    CallLog& mLog;
};

// Leaving filter browsing resets the browsing and sends both the small keyboard's browser and
// the sysex root to hot-swap (a part being added) or to preset browsing; a change of results
// moves only the small keyboard's browser.
TEST_F(KeyboardManagerTest, LeavingFilterBrowsingSetsTheBrowserAndTheSysexRoot)
{
    RecordingSysexRoot root(*manager, calls);
    // The manager keeps a plain pointer while the root is a local of the test. It is therefore set
    // back to nullptr before the root goes out of scope, as the manager belongs to the fixture and
    // lives longer.
    manager->SetSysexRoot(&root);
    struct Case
    {
        const char* keyboard;
        int partBeingAdded;
        const char* rootCall; // nullptr: the root is not told
        int dvm3State;
    };
    // Any part number other than 0 means a part is being added, and selects hot-swap; 1 and 2 are
    // both used. A state of -1 means the small keyboard's browser is not looked at, and the
    // generic controller's row expects no call at all, not even the reset.
    for (const Case& c : {Case{OutputHWManager::kDVM3Name, 0, "root EnterBrowsingPresetsState", DVM3Browser::kBrowsingPresets},
                          Case{OutputHWManager::kDVM3Name, 2, "root EnterHotswapState", DVM3Browser::kAddingOrReplacingPart},
                          Case{OutputHWManager::kDV3Name, 1, "root EnterHotswapState", -1},
                          Case{OutputHWManager::kDV3Name, 0, "root EnterBrowsingPresetsState", -1},
                          Case{"Generic MIDI Controller", 1, nullptr, -1}})
    {
        SCOPED_TRACE(std::string(c.keyboard) + " part " + std::to_string(c.partBeingAdded));
        UseKeyboard(c.keyboard);
        browser.partBeingAdded = c.partBeingAdded;
        // Filter browsing has to be on first, since setting the same value again is ignored. The
        // log is emptied in between, so that only the calls made by leaving are counted.
        manager->SetFilterBrowsing(true);
        calls.calls.clear();
        manager->SetFilterBrowsing(false);
        EXPECT_EQ(calls.Count("ResetBrowsing"), c.rootCall != nullptr ? 1u : 0u);
        // Picks out the calls made on the root. rfind with position 0 can match only at the very
        // start, so it works as a test for the prefix. The whole list is compared, so an extra
        // call on the root fails as well as an absent one.
        const std::vector<std::string> rootCalls = [&] {
            std::vector<std::string> found;
            std::copy_if(calls.calls.begin(), calls.calls.end(), std::back_inserter(found),
                         [](const std::string& call) { return call.rfind("root ", 0) == 0; });
            return found;
        }();
        if (c.rootCall != nullptr)
        {
            EXPECT_EQ(rootCalls, std::vector<std::string>{c.rootCall});
        }
        else
        {
            EXPECT_TRUE(rootCalls.empty());
        }
        if (c.dvm3State >= 0)
        {
            EXPECT_EQ(manager->GetBrowser().GetState().GetId(), c.dvm3State);
        }
    }

    // No browsed preset is shown on these definitions: that alone sends the root to its presets.
    for (const char* keyboard : {OutputHWManager::kDV3Name, OutputHWManager::kDVM3Name})
    {
        // A reference into the output's list, so the changes apply when the keyboard is used
        // below. The input name gives the definition a port, without which changed results are
        // ignored, and the flag keeps the browsed preset from being shown.
        ControllerDefinition& definition = output.GetControllerByName(keyboard);
        definition.mInputNames = {"Dorvel MIDI"};
        definition.mFlags |= kControllerFlagCanSelectFilteringMode;
    }
    UseKeyboard(OutputHWManager::kDV3Name);
    for (const int adding : {0, 1})
    {
        browser.partBeingAdded = adding;
        calls.calls.clear();
        manager->OnBrowserResultsChanged();
        EXPECT_EQ(calls.Count("root EnterHotswapState") + calls.Count("root EnterBrowsingPresetsState"), 0u)
            << "part " << adding;
    }
    manager->SetSysexRoot(nullptr);
    UseKeyboard(OutputHWManager::kDVM3Name);
    for (const int adding : {0, 1})
    {
        browser.partBeingAdded = adding;
        // Each round starts inside the filters, so that reaching either target state proves a
        // move. Left where the last round ended, the browser could already be in the expected
        // state.
        manager->GetBrowser().GoToBrowsingFilters();
        manager->OnBrowserResultsChanged();
        EXPECT_EQ(manager->GetBrowser().GetState().GetId(),
                  adding != 0 ? DVM3Browser::kAddingOrReplacingPart : DVM3Browser::kBrowsingPresets)
            << "part " << adding;
    }
}

// The keyboard's own browser leaving its filter screen: the root is already on its way to the
// state it chose, and the manager must not start another transition from inside that one.
TEST_F(KeyboardManagerTest, LeavingFiltersFromInsideTheRootsTransitionKeepsItsTarget)
{
    UseKeyboard(OutputHWManager::kDV3Name);
    // A real root browser and not the recorder, because the point is the nesting: its SetState
    // runs the leaving of the filter state, which reaches the manager, while the change to the new
    // state is still under way.
    DV3Browser root("browser", *manager);
    manager->SetSysexRoot(&root);
    for (const int adding : {0, 1})
    {
        browser.partBeingAdded = adding;
        // Entering the filters and going straight to the settings. If the manager sent the root to
        // hot-swap or to the presets from inside that call, the root would end there and not in
        // the settings. Both values of partBeingAdded are tried, since each would choose a
        // different wrong target.
        root.SetState(DV3Browser::kBrowsingFilters, false);
        root.SetState(DV3Browser::kKeyboardSettings, false);
        EXPECT_EQ(root.GetState(), DV3Browser::kKeyboardSettings) << "part " << adding;
        // Leaves the settings so that the second round enters the filters from the same state as
        // the first.
        root.SetState(DV3Browser::kBrowsingPresets, false);
    }
    manager->SetSysexRoot(nullptr);
}

/// The fake controller with hardware slot selection switched.
class SlotSelectionController : public FakeKeyboardController
{
public:
    using FakeKeyboardController::FakeKeyboardController;
    // Only this one answer differs from the shared fake, whose constructors are inherited. The
    // flag can be changed from the test before the manager is built.
    bool IsHardwareSlotSelectionEnabled() const override { return enabled; }
    bool enabled = true;
};

// Part selection from the keyboard: only with hardware slot selection; clearing selects slot 0.
TEST_F(KeyboardManagerTest, ControlledPartSelectionAndQuery)
{
    for (const bool enabled : {true, false})
    {
        // This test needs another controller than the fixture's, so it builds its own manager on
        // it. The controller shares the fixture's params, output and call log and gets the same
        // browser and undo doubles. It is declared before the manager that points to it and so is
        // destroyed after it.
        SlotSelectionController slots(params, output, calls);
        slots.browser = &browser;
        slots.undo = &undo;
        slots.enabled = enabled;
        OutputHWManager keyboard(&slots);
        calls.calls.clear();
        keyboard.SelectControlledPart(2);
        // With slot selection on, the order counts: the slot is selected first, then the edited
        // part goes to 0. With it off the list must be empty, so neither half may happen alone.
        EXPECT_EQ(calls.calls, enabled ? (std::vector<std::string>{"SelectSlotFromHardware 2", "SetEditedPart 0"})
                                       : std::vector<std::string>{})
            << "enabled " << enabled;
    }
    calls.calls.clear();
    // Clearing needs no part number: it selects slot 0 on the fixture's own controller. The query
    // that follows only sets the edited part and answers true, without touching the slot
    // selection.
    manager->ClearControlledPart();
    EXPECT_EQ(calls.Count("SelectSlotFromHardware 0"), 1u);
    calls.calls.clear();
    EXPECT_TRUE(manager->QueryBrowserController(2));
    EXPECT_EQ(calls.calls, std::vector<std::string>{"SetEditedPart 2"});
}

// While browsing filters a refresh shows the current entry, only with a filter-list flag and
// only an entry with a name and a category.
TEST_F(KeyboardManagerTest, RefreshWhileBrowsingFilters)
{
    RecordingSysexRoot root(*manager, calls);
    manager->SetSysexRoot(&root);
    std::vector<std::string> shown;
    // The signal is the only way the entry reaches the root here, so the names it carries are
    // collected. The list is emptied for each case and compared as a whole, which also catches an
    // entry sent twice.
    root.filterChanged.connect([&shown](const FilterInfo& entry) { shown.push_back(entry.name); });
    browser.filterBrowsing = true;
    struct Case
    {
        bool flag;
        FilterInfo entry;
        bool shown;
    };
    // The first two rows differ only in the flag, the last two lack the name or the category. Only
    // the second row meets all three conditions.
    for (const Case& c : {Case{false, {"Keys", "Types", "", 0}, false}, Case{true, {"Keys", "Types", "", 0}, true},
                          Case{true, {"", "Types", "", 0}, false}, Case{true, {"Keys", "", "", 0}, false}})
    {
        browser.filterListFlag = c.flag;
        browser.entry = c.entry;
        shown.clear();
        calls.calls.clear();
        manager->RefreshDisplay(true);
        EXPECT_EQ(shown, c.shown ? std::vector<std::string>{"Keys"} : std::vector<std::string>{})
            << c.flag << " '" << c.entry.name << "' '" << c.entry.category << "'";
        EXPECT_EQ(calls.Count("root Display"), 0u) << "no preset screen while browsing filters";
    }
    manager->SetSysexRoot(nullptr);
}

// A change of the undo history refreshes both LEDs.
TEST_F(KeyboardManagerTest, AnUndoHistoryChangeRefreshesBothLeds)
{
    // Both LEDs are available and not pressed, which is written as 0.5. The single call without
    // arguments must write each LED once.
    undo.canUndo = true;
    undo.canRedo = true;
    manager->OnUndoHistoryChanged();
    EXPECT_EQ(WrittenFloats(keys.undoLed), std::vector<float>{0.5f});
    EXPECT_EQ(WrittenFloats(keys.redoLed), std::vector<float>{0.5f});
}

// A new controlled part of a two-part preset on the small keyboard controls that part, unless
// the browser is adding a part.
TEST_F(KeyboardManagerTest, APartSelectionControlsThePartOnlyWhenNoPartIsBeingAdded)
{
    UseKeyboard(OutputHWManager::kDVM3Name);
    // The preset must be a two-part multi, which the assertion checks first. With a preset of one
    // part the browser would have no part to control and the test would pass its second round for
    // the wrong reason.
    PresetData layered = SysexUIFixture::TwoPartPreset("Layered");
    ASSERT_TRUE(layered.id.IsTwoPartMulti());
    presets.GetEditedPreset() = layered;
    params.SetQuietly(keys.mapControllerTab, 0.5f); // part 1
    for (const auto& [adding, controlling] : {std::pair{0, true}, std::pair{1, false}})
    {
        browser.partBeingAdded = adding;
        // Back to preset browsing for each round, because the first round leaves the browser in
        // the controlling state, and the second has to show that it does not get there.
        manager->GetBrowser().GoToBrowsingPresets();
        TakeScreens();
        manager->OnPartSelectionChanged();
        EXPECT_EQ(manager->GetBrowser().GetState().GetId() == DVM3Browser::kControllingPart, controlling) << "part " << adding;
        const auto screens = TakeScreens();
        // The text is looked for in all the messages of the screen, since the rule is that it
        // appears or not, wherever it stands in the burst.
        EXPECT_EQ(std::any_of(screens.begin(), screens.end(), [](const std::string& s) { return Contains(s, "Controlling P1"); }),
                  controlling)
            << "part " << adding;
    }
}

// Leaving the filters from the browse-filters screen: one level back while inside the filter
// tree, else the small keyboard goes back to its presets (or to the part being added).
TEST_F(KeyboardManagerTest, ApplyFilterAndLeave)
{
    struct Case
    {
        const char* name;
        const char* keyboard;
        bool inFilters; // the small keyboard's browser shows the filters
        bool filterBrowsing;
        std::optional<std::string> node;
        int partBeingAdded;
        bool answer;
        bool wentBack;
        int dvm3State; // -1: not checked
    };
    // True is answered only by a DV3 or DVM3 keyboard whose browser shows the filters, with filter
    // browsing off and a node that is not the root. No node at all counts as inside the tree, so
    // it goes one level back too. At the root, or while filter browsing is on, the answer is false
    // and the small keyboard leaves the filters.
    const std::vector<Case> cases{
        {"generic controller", "Generic MIDI Controller", true, false, "Keys", 0, false, false, -1},
        {"small keyboard outside the filters", OutputHWManager::kDVM3Name, false, false, "Keys", 0, false, false,
         DVM3Browser::kBrowsingPresets},
        {"inside the tree", OutputHWManager::kDVM3Name, true, false, "Keys", 0, true, true, DVM3Browser::kBrowsingFilters},
        {"no node", OutputHWManager::kDV3Name, true, false, std::nullopt, 0, true, true, -1},
        {"at the root", OutputHWManager::kDVM3Name, true, false, "Root", 0, false, false, DVM3Browser::kBrowsingPresets},
        {"at the root, adding", OutputHWManager::kDVM3Name, true, false, "Root", 2, false, false,
         DVM3Browser::kAddingOrReplacingPart},
        {"filter browsing", OutputHWManager::kDVM3Name, true, true, "Keys", 0, false, false, DVM3Browser::kBrowsingPresets},
        {"large keyboard at the root", OutputHWManager::kDV3Name, true, false, "Root", 0, false, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UseKeyboard(c.keyboard);
        // The browser object is there on every keyboard, so its state is set for the large
        // keyboard and the generic controller as well. That is what shows that the generic
        // controller is turned away by its family and not by the browser's state.
        if (c.inFilters)
        {
            manager->GetBrowser().GoToBrowsingFilters();
        }
        else
        {
            manager->GetBrowser().GoToBrowsingPresets();
        }
        browser.filterBrowsing = c.filterBrowsing;
        browser.nodeName = c.node;
        browser.partBeingAdded = c.partBeingAdded;
        calls.calls.clear();
        EXPECT_EQ(manager->ApplyFilterAndLeave(), c.answer);
        EXPECT_EQ(calls.Count("GoBackOneFilterLevel"), c.wentBack ? 1u : 0u);
        if (c.dvm3State >= 0)
        {
            EXPECT_EQ(manager->GetBrowser().GetState().GetId(), c.dvm3State);
        }
    }
}

// Slots are numbered 1 and 2. The numbers just outside, 0 and 3, are logged as errors; slot 2 is
// emptied by loading an empty path into it. The total of one call shows that the two refused
// numbers did not reach the browser.
TEST_F(KeyboardManagerTest, RemoveSlotOnlyForParts)
{
    LogCapture log({"controllers"});
    manager->RemoveSlotOnCurrentPreset(0);
    manager->RemoveSlotOnCurrentPreset(3);
    manager->RemoveSlotOnCurrentPreset(2);
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kError, "OutputHWManager - Trying to remove a slot that does not exists : 0"));
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kError, "OutputHWManager - Trying to remove a slot that does not exists : 3"));
    EXPECT_EQ(calls.Count("LoadPresetFromPath 2 '' 3"), 1u);
    EXPECT_EQ(calls.calls.size(), 1u);
}

// Centre puts the same number of spaces on both sides, (width - length) / 2 rounded down. "Rivoz"
// in 14 gets (14 - 5) / 2 = 4 on each side and comes out 13 long, the same as for a width of 13.
// The result can thus be one short of the width. A text longer than the width is cut to it.
TEST_F(KeyboardManagerTest, CentreAndCategoryIcons)
{
    EXPECT_EQ(OutputHWManager::Centre("Rivoz", 14), "    Rivoz    ");
    EXPECT_EQ(OutputHWManager::Centre("Rivoz", 13), "    Rivoz    ");
    EXPECT_EQ(OutputHWManager::Centre(std::string(20, 'x'), 14), std::string(14, 'x'));
    // A category has two icons, chosen by the flag: for "Keys" it is 24 with true and 25 with
    // false. The lookup is case-sensitive, and 0 stands for no icon, which a category may have for
    // one of the two only, as "Template" does.
    EXPECT_EQ(manager->GetCategoryIcon("Keys", true), 24u);
    EXPECT_EQ(manager->GetCategoryIcon("Keys", false), 25u);
    EXPECT_EQ(manager->GetCategoryIcon("keys", false), 0u);
    EXPECT_EQ(manager->GetCategoryIcon("Template", false), 0u);
    EXPECT_EQ(manager->GetCategoryIcon("Template", true), 51u);
}

// The mapping control drives no parameter here, so the popup has no value text of its own to show.
// It falls back to "Unassigned" and the raw controller value: 0.5 * 127 = 63.5, cut to 63.
TEST_F(KeyboardManagerTest, UnassignedMappingControl)
{
    manager->ShowParameter(keys.mappingControl, 0.5f, 7, false, true);
    const auto lines = Lines(TakeScreens().back());
    EXPECT_EQ(lines.at(1), "Unassigned");
    EXPECT_EQ(lines.at(2), "63");
}

// A control that drives another mapping control is followed to the parameter the chain ends on,
// under the last macro's name; macros that drive each other in a ring show nothing.
TEST_F(KeyboardManagerTest, AMappingControlIsShownThroughTheParameterItsChainDrives)
{
    // The second macro has the mapping role too, so the search must not stop at it. Its descriptor
    // name "Macro2" differs from its mapping name "Macro 2", which tells the two sources apart in
    // the assertion.
    ParamDescriptor inner;
    inner.mName = "Macro2";
    inner.SetMappingRole(kRoleMappingParam);
    const ParamId innerMacro = keys.instrument.Add(std::move(inner), false);
    controller.mappingNames = {{keys.mappingControl, "Macro 1"}, {innerMacro, "Macro 2"}};

    // The chain runs from the mapping control to the second macro and on to the cutoff. The title
    // is the name of the last macro before the parameter, so "Macro 2" and neither "Macro 1" nor
    // "Cutoff".
    controller.mappedParams = {{keys.mappingControl, innerMacro}, {innerMacro, keys.cutoff}};
    manager->ShowParameter(keys.mappingControl, 0.5f, 7, false, true);
    const auto screens = TakeScreens();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(Lines(screens.back()).at(1), "Macro 2");

    // The popup above started these timers. Until they have run out another parameter is held
    // back, and the empty screen expected below would then prove nothing about the ring.
    ASSERT_TRUE(WaitForTimers({OutputHWManager::kThrottleTimer, OutputHWManager::kParamRefreshTimer,
                               OutputHWManager::kParamRefreshRepeatTimer}));
    TakeScreens();
    // Each macro now drives the other, so following the links has no natural end. The search has
    // to stop by itself, and the popup stays away.
    controller.mappedParams = {{keys.mappingControl, innerMacro}, {innerMacro, keys.mappingControl}};
    manager->ShowParameter(innerMacro, 0.5f, 7, false, true);
    EXPECT_TRUE(TakeScreens().empty()) << "a ring ends on a mapping control of the main slot";
    // Both maps live in the fixture's controller, so they are emptied before teardown, while the
    // ids they hold still have their meaning.
    controller.mappedParams.clear();
    controller.mappingNames.clear();
}

// A parameter must be marked for display to take the screen. The helper carries the assignable
// flag, asserted first so that the test cannot pass by accident, and still shows nothing; even the
// popup's end timer stays off, so no popup is opened silently.
TEST_F(KeyboardManagerTest, MainSlotParametersAreShownOnlyWithTheDisplayFlag)
{
    // "midiassignable" (on by default) is not the display flag.
    const ParamId helper = keys.instrument.AddFloat("Browse Helper", false, 0.5f);
    ASSERT_TRUE(params.GetParamDescriptor(helper).HasFlag(kFlagMidiAssignable));
    manager->ShowParameter(helper, 0.5f, 7, false, true);
    EXPECT_TRUE(TakeScreens().empty());
    EXPECT_FALSE(manager->isTimerRunning(OutputHWManager::kPopupEndTimer)) << "no popup begins";

    // Makes sure the refused control has no throttle still running, since otherwise the marked
    // parameter would be held back and the second half would fail for another reason.
    ASSERT_TRUE(WaitForTimers({OutputHWManager::kThrottleTimer}));
    manager->ShowParameter(keys.cutoff, 0.5f, 7, false, true);
    const auto screens = TakeScreens();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(Lines(screens.back()).at(1), "Cutoff");
}

// The first parameter takes the screen and closes it to others for a while. The second arrives in
// that time, so the last screen is still the cutoff's. Once the three timers are done the same
// parameter gets through.
TEST_F(KeyboardManagerTest, AnotherParameterWaitsForTheThrottle)
{
    manager->ShowParameter(keys.cutoff, 0.5f, 7, false, true);
    manager->ShowParameter(keys.resonance, 0.5f, 7, false, true);
    EXPECT_EQ(Lines(TakeScreens().back()).at(1), "Cutoff");
    ASSERT_TRUE(WaitForTimers({OutputHWManager::kThrottleTimer, OutputHWManager::kParamRefreshTimer,
                               OutputHWManager::kParamRefreshRepeatTimer}));
    TakeScreens();
    // The last argument is false here, where the other calls pass true, and the value text then
    // ends with a star.
    manager->ShowParameter(keys.resonance, 0.5f, 7, false, false);
    const auto lines = Lines(TakeScreens().back());
    EXPECT_EQ(lines.at(1), "Resonance");
    EXPECT_EQ(lines.at(2).back(), '*');
}

// Some values can be put into words only by the processor. The popup writes the processor's
// parameter index to TOOLTIP_UPDATE, the answer arrives as bytes in TOOLTIP_TEXT, and a timed
// refresh reads it. The two parameters are looked up by name, so they are added to the instrument
// first.
TEST_F(KeyboardManagerTest, TheProcessorValueTextIsAskedForAndShownWhenItArrives)
{
    const ParamId update = keys.instrument.AddFloat("TOOLTIP_UPDATE", false);
    const ParamId text = keys.instrument.AddData("TOOLTIP_TEXT", 16);
    ParamDescriptor drive;
    drive.mName = "Drive";
    // The processor index is what makes this parameter ask; the cutoff and the resonance have none
    // and format their own values.
    drive.mProcessorParamIndex = 42;
    drive.mShownOnKeyboard = true;
    const ParamId driveId = keys.instrument.Add(std::move(drive), false);

    // Before the processor answers, the screen keeps the previous value text.
    manager->ShowParameter(keys.cutoff, 0.5f, 7, false, true);
    // Keeps the value text of the cutoff at 0.5. It is the text the keyboard goes on showing while
    // the processor has not answered, and later the one the resonance must produce by itself at
    // the same value.
    const std::string before = Lines(TakeScreens().back()).at(2);
    ASSERT_TRUE(WaitForTimers({OutputHWManager::kThrottleTimer, OutputHWManager::kParamRefreshTimer,
                               OutputHWManager::kParamRefreshRepeatTimer}));
    TakeScreens();
    announcer.messages.clear();
    manager->ShowParameter(driveId, 0.5f, 7, false, true);
    EXPECT_EQ(WrittenFloats(update), std::vector<float>{42.0f}) << "the request names the processor index";
    const auto shown = Lines(TakeScreens().back());
    EXPECT_EQ(shown.at(1), "Drive");
    EXPECT_EQ(shown.at(2), before);
    // The refresh takes the processor's empty answer as the value text: the message area shows
    // the name alone, the keyboard keeps its last screen.
    ASSERT_TRUE(PumpUntil([&] { return !announcer.messages.empty(); }));
    EXPECT_EQ(announcer.messages.front(), "Drive ");
    const auto refreshed = TakeScreens();
    ASSERT_FALSE(refreshed.empty());
    EXPECT_EQ(Lines(refreshed.back()).at(2), before);

    // The refresh asks again and shows the text up to its first zero byte.
    const char answer[16] = "+6.0 dB";
    params.SetQuietly(text, ParamValue(answer, sizeof(answer)));
    // Every try takes the screens out, so older ones that still carry the previous text are
    // dropped, and the loop goes on until a refresh has drawn the new one.
    ASSERT_TRUE(PumpUntil([&] {
        const auto screens = TakeScreens();
        return !screens.empty() && Lines(screens.back()).at(2) == "+6.0 dB";
    }));
    // At least two requests: the one made with the popup and the one made by the refresh. How many
    // refreshes run before the answer shows is a matter of time, so no exact number is expected.
    EXPECT_GE(WrittenFloats(update).size(), 2u);
    EXPECT_EQ(WrittenFloats(update).back(), 42.0f);

    // A parameter without a processor index formats its own value and asks nothing.
    ASSERT_TRUE(WaitForTimers({OutputHWManager::kThrottleTimer, OutputHWManager::kParamRefreshTimer,
                               OutputHWManager::kParamRefreshRepeatTimer, OutputHWManager::kProcessorTextTimer}));
    const std::size_t requests = WrittenFloats(update).size();
    manager->ShowParameter(keys.resonance, 0.5f, 7, false, true);
    EXPECT_EQ(WrittenFloats(update).size(), requests);
    EXPECT_EQ(Lines(TakeScreens().back()).at(2), before);
}

// With a sysex user interface the popup gets the parameter's record, its name included while the
// processor's value text is still awaited.
TEST_F(KeyboardManagerTest, TheSysexRootGetsTheParameterRecord)
{
    keys.instrument.AddFloat("TOOLTIP_UPDATE", false);
    keys.instrument.AddData("TOOLTIP_TEXT", 16);
    ParamDescriptor drive;
    drive.mName = "Drive";
    drive.mProcessorParamIndex = 42;
    drive.mShownOnKeyboard = true;
    const ParamId driveId = keys.instrument.Add(std::move(drive), false);
    RecordingSysexRoot root(*manager, calls);
    // The tests in which the root has to draw a popup or answer a button mark it as initialized
    // first; those that only look at its state changes or signals leave that out.
    root.MarkInitialized();
    manager->SetSysexRoot(&root);
    calls.calls.clear();
    manager->ShowParameter(driveId, 0.5f, 7, false, true);
    // The value text between the quotes is empty as the processor has not answered, but the name
    // is there already. The number is the 0 to 127 value, 0.5 * 127 cut to 63. No text screen goes
    // out, because the root draws the popup.
    EXPECT_EQ(calls.Count("root parameter Drive '' 63"), 1u);
    EXPECT_TRUE(TakeScreens().empty()) << "the sysex user interface draws the popup";
    manager->SetSysexRoot(nullptr);
}

// The limit is 13 bytes. "Thirteen_byte" has exactly 13 and stays; "Fourteen_bytes" has 14, keeps
// its first 13 and gets three dots, so the shown text is 16 long. The dots are not counted against
// the limit.
TEST_F(KeyboardManagerTest, LongNamesAreCutOnTheSmallKeyboard)
{
    UseKeyboard(OutputHWManager::kDVM3Name);
    for (const auto& [name, shown] : std::vector<std::pair<std::string, std::string>>{
             {"Thirteen_byte", "Thirteen_byte"}, {"Fourteen_bytes", "Fourteen_byte..."}})
    {
        ParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mShownOnKeyboard = true;
        const ParamId id = keys.instrument.Add(std::move(descriptor), false);
        ASSERT_TRUE(WaitForTimers({OutputHWManager::kThrottleTimer, OutputHWManager::kParamRefreshTimer,
                                   OutputHWManager::kParamRefreshRepeatTimer})); // the previous case's
        manager->ShowParameter(id, 1.0f, 7, true, true);
        const std::string screen = TakeScreens().back();
        EXPECT_EQ(screen[0], 20);
        // After the id byte 20 come the field number 1, the text and a zero byte that closes it.
        // The part taken is therefore the shown length plus 2, and including the zero proves that
        // the text ends there and was not cut longer.
        EXPECT_EQ(screen.substr(1, shown.size() + 2), "\x01" + shown + std::string(1, '\0')) << name;
        EXPECT_EQ(screen.back(), 1);
    }
}

// These control kinds do not draw on the keyboard, but the editor's message area still gets the
// parameter from the refresh. Waiting for that message first shows that the control was handled,
// so the empty screen is a decision and not a delay.
TEST_F(KeyboardManagerTest, ControlKindsThatAreNeverPushed)
{
    for (const int kind : {1, 11, 64, 66, 67, 68, 129})
    {
        ASSERT_TRUE(WaitForTimers({OutputHWManager::kParamRefreshTimer, OutputHWManager::kParamRefreshRepeatTimer}));
        announcer.messages.clear();
        manager->ShowParameter(keys.cutoff, 0.25f, kind, false, true);
        ASSERT_TRUE(PumpUntil([&] { return !announcer.messages.empty(); })) << kind;
        EXPECT_TRUE(TakeScreens().empty()) << kind;
        ASSERT_FALSE(announcer.messages.empty()) << kind;
        EXPECT_TRUE(Contains(announcer.messages.front(), "Cutoff")) << kind;
    }
}

// The first argument chooses the undo LED, the second says that its button is pressed. The LED
// shows 0 when nothing can be undone, 0.5 when something can, and 1 while pressed. The last state
// is remembered, so a call that would write the same again writes nothing.
TEST_F(KeyboardManagerTest, UndoLedsAreWrittenOnChangeOnly)
{
    manager->UpdateUndoRedoLED(true, false);
    EXPECT_TRUE(WrittenFloats(keys.undoLed).empty()); // unavailable, as before
    undo.canUndo = true;
    manager->UpdateUndoRedoLED(true, false);
    manager->UpdateUndoRedoLED(true, false);
    EXPECT_EQ(WrittenFloats(keys.undoLed), std::vector<float>{0.5f});
    manager->UpdateUndoRedoLED(true, true);
    EXPECT_EQ(WrittenFloats(keys.undoLed), (std::vector<float>{0.5f, 1.0f}));

    // Without an undo system the LED has to go back to unavailable. The value before was 1.0, so a
    // write of 0.0 is a change and must be seen.
    controller.undo = nullptr; // no undo system: unavailable
    manager->OnUndoHistoryChanged();
    EXPECT_EQ(WrittenFloats(keys.undoLed).back(), 0.0f);
}

// A parameter's name is announced when it changes, only with the accessibility setting on.
TEST_F(KeyboardManagerTest, AnnouncementsFollowTheAccessibilitySetting)
{
    // Off comes first and on second, with a different parameter in each round. A name is announced
    // when it changes, so showing the same one twice could leave the second round silent even with
    // the setting on.
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on ? "accessibility on" : "accessibility off");
        params.SetQuietly(keys.accessibility, on ? 1.0f : 0.0f);
        ASSERT_TRUE(WaitForTimers({OutputHWManager::kThrottleTimer, OutputHWManager::kParamRefreshTimer,
                                   OutputHWManager::kParamRefreshRepeatTimer}));
        announcer.announcements.clear();
        announcer.messages.clear();
        const ParamId id = on ? keys.cutoff : keys.resonance; // a new name each round
        manager->ShowParameter(id, 0.25f, 7, false, true);
        // The message area is filled by the refresh, the same step that announces. Once it has a
        // message the announcement has either been made or been skipped, so an empty list is a
        // final answer.
        ASSERT_TRUE(PumpUntil([&] { return !announcer.messages.empty(); }));
        const std::string value = Lines(TakeScreens().back()).at(2);
        ASSERT_FALSE(value.empty());
        if (on)
        {
            ASSERT_FALSE(announcer.announcements.empty());
            EXPECT_EQ(announcer.announcements.front(), "Cutoff");
        }
        else
        {
            EXPECT_TRUE(announcer.announcements.empty());
        }
    }
}

// The announcements on a clock the test drives, one parameter refresh per step: the name when it
// changes or when more than 2000 ms passed since the last refresh, else the value text when more
// than 300 ms passed. A name is compared without its zero bytes. With the setting off nothing is
// said, and a name change is used up all the same.
TEST_F(KeyboardManagerTest, AnnouncementsFollowTheTimeSinceTheLastRefresh)
{
    // The clock starts at zero and moves only when a step adds to it, so the limits of 300 and
    // 2000 ms can be met exactly. The manager reads it through a reference to this local.
    std::chrono::steady_clock::time_point now{};
    manager->SetClock([&now] { return now; });
    ParamDescriptor zeroByte;
    // The length has to be given, as the string would otherwise end at the zero byte after "Cut".
    // The 7 bytes are three letters, the zero and three letters, and without the zero the name
    // equals "Cutoff".
    zeroByte.mName = std::string("Cut\0off", 7);
    zeroByte.mShownOnKeyboard = true;
    const ParamId cutoffWithZeroByte = keys.instrument.Add(std::move(zeroByte), false);
    params.SetQuietly(keys.accessibility, 1.0f);
    manager->ShowParameter(keys.cutoff, 0.25f, 7, false, true);
    const std::string value = Lines(TakeScreens().back()).at(2);
    ASSERT_FALSE(value.empty());
    struct Step
    {
        const char* what;
        int afterMs;
        ParamId moved; ///< shown before the refresh; kInvalidParamId for none
        bool on;
        std::vector<std::string> said;
    };
    // Both limits are exclusive: 300 ms gives nothing and 301 the value, 2000 the value and 2001
    // the name. Time counts from the last refresh, spoken or not: in the last but one step 100 ms
    // have passed, though far longer since anything was said, so it is silent. "Resonance" is not
    // announced there either, as its change was used up while the setting was off.
    const Step steps[] = {
        {"a new name", 0, kInvalidParamId, true, {"Cutoff"}},
        {"100 ms later", 100, kInvalidParamId, true, {}},
        {"301 ms later", 301, kInvalidParamId, true, {value}},
        {"300 ms later", 300, kInvalidParamId, true, {}},
        {"2001 ms later", 2001, kInvalidParamId, true, {"Cutoff"}},
        {"2000 ms later", 2000, kInvalidParamId, true, {value}},
        {"the name with a zero byte", 0, cutoffWithZeroByte, true, {}},
        {"another name, setting off", 0, keys.resonance, false, {}},
        {"301 ms later, setting off", 301, kInvalidParamId, false, {}},
        {"100 ms later, setting on", 100, kInvalidParamId, true, {}},
        {"2001 ms later, setting on", 2001, kInvalidParamId, true, {"Resonance"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        now += std::chrono::milliseconds(step.afterMs);
        params.SetQuietly(keys.accessibility, step.on ? 1.0f : 0.0f);
        // A new parameter is held back while the last one still has the screen, so the timers are
        // stopped by hand. Waiting for them would run refreshes of its own and spoil the rule of
        // one refresh per step.
        if (step.moved != kInvalidParamId)
        {
            // Another parameter may take the screen, which it is pushed to at once.
            for (const int timer : {OutputHWManager::kThrottleTimer, OutputHWManager::kParamRefreshTimer,
                                    OutputHWManager::kParamRefreshRepeatTimer})
                manager->stopTimer(timer);
            TakeScreens();
            manager->ShowParameter(step.moved, 0.25f, 7, false, true);
            EXPECT_EQ(Lines(TakeScreens().back()).at(1), step.moved == keys.resonance ? "Resonance" : "Cutoff");
        }
        announcer.announcements.clear();
        // The callback is called directly, so each step has exactly one refresh, at the time that
        // the test's clock shows.
        manager->timerCallback(OutputHWManager::kParamRefreshRepeatTimer);
        EXPECT_EQ(announcer.announcements, step.said);
    }

    // Without a preset manager nothing is said.
    params.mPresetManager = nullptr;
    // After 2001 ms the name would be due and the setting is still on, so the silence can come
    // only from the preset manager being null.
    now += std::chrono::milliseconds(2001);
    announcer.announcements.clear();
    manager->timerCallback(OutputHWManager::kParamRefreshRepeatTimer);
    EXPECT_TRUE(announcer.announcements.empty());
    // The preset manager is put back for the teardown, and the timers are stopped so that no
    // refresh asks the clock for a local that has gone.
    params.mPresetManager = &presets;
    for (const int timer : {OutputHWManager::kPopupEndTimer, OutputHWManager::kParamRefreshTimer,
                            OutputHWManager::kParamRefreshRepeatTimer, OutputHWManager::kThrottleTimer})
        manager->stopTimer(timer);
}

// The save LED: on the full-size keyboard only, lit while the preset is still modified since
// the snapshot, 2 while pressed.
TEST_F(KeyboardManagerTest, SaveLedFollowsTheModifiedPreset)
{
    struct Case
    {
        const char* keyboard;
        bool modifiedAtSnapshot;
        bool modifiedNow;
        bool pressed;
        std::vector<float> written;
    };
    // The LED is lit only if the preset was modified at the snapshot and still is now; one of the
    // two is not enough. Pressing brightens a lit LED from 0.5 to 1.0 but does not light a dark
    // one. On the full-size keyboard a dark LED is still written, as 0.0, while other keyboards
    // get no write at all.
    const std::vector<Case> cases{
        {"Generic MIDI Controller", true, true, false, {}},
        {OutputHWManager::kDVM3Name, true, true, false, {}},
        {OutputHWManager::kDV3Name, false, true, false, {0.0f}},
        {OutputHWManager::kDV3Name, true, false, true, {0.0f}},
        {OutputHWManager::kDV3Name, true, true, false, {0.5f}},
        {OutputHWManager::kDV3Name, true, true, true, {1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.keyboard) + " snapshot " + std::to_string(c.modifiedAtSnapshot) + " now " +
                     std::to_string(c.modifiedNow) + " pressed " + std::to_string(c.pressed));
        UseKeyboard(c.keyboard);
        // The order matters: the modified state is set, the snapshot takes it, and only then is it
        // changed to what the LED finds. The writes are emptied last, so that only the LED call
        // counts.
        presets.SetModified(c.modifiedAtSnapshot);
        manager->TakeModifiedSnapshot();
        presets.SetModified(c.modifiedNow);
        params.mWrites.clear();
        manager->UpdateSaveLED(c.pressed);
        EXPECT_EQ(WrittenFloats(keys.saveLed), c.written);
    }
}

// The octave and transpose LEDs take the shifted colour (part + 2) when the plus LED's value is
// above the "0" item, or the minus LED's below it.
TEST_F(KeyboardManagerTest, OctaveLedsShowTheShiftedColour)
{
    UseKeyboard(OutputHWManager::kDV3Name);
    // The shortcuts parameter is added and switched on for this test only, before the LEDs are
    // refreshed. The fixture's instrument does not bring it.
    const ParamId shortcuts = keys.instrument.AddFloat("ControlPartShortcuts", true);
    params.SetQuietly(shortcuts, 1.0f);
    // Looks up an LED parameter by its name on the instrument. A name that is not found becomes
    // the invalid id, for which no write can be recorded, so the comparison below fails instead of
    // passing unnoticed.
    const auto named = [&](const char* name) {
        return ParameterDescriptors::GetParamIdxFromName(keys.instrument.Id(), name).value_or(kInvalidParamId);
    };
    const ParamId minus = named("HWOctaveMinusLEDColor");
    const ParamId plus = named("HWOctavePlusLEDColor");
    const ParamId transposeMinus = named("HWTransposeMinusLEDColor");
    // Items -4 .. 3: 0.5 is the "0" item, 0.8 is 2, 0.2 is -3.
    struct Case
    {
        float octave;
        int part;
        float minusColour;
        float plusColour;
    };
    // Colours are written as quarters. Part 0 has 0 / 4 = 0.0, and shifted (0 + 2) / 4 = 0.5; part
    // 2 has 2 / 4 = 0.5 and shifted 4 / 4 = 1.0. An octave of 0.8 is trunc(6.4) - 4 = 2 and lights
    // the plus side, 0.2 is trunc(1.6) - 4 = -3 and lights the minus side. So 0.5 alone does not
    // say whether a colour is shifted.
    for (const Case& c : {Case{0.5f, 0, 0.0f, 0.0f}, Case{0.8f, 0, 0.0f, 0.5f}, Case{0.2f, 0, 0.5f, 0.0f},
                          Case{0.8f, 2, 0.5f, 1.0f}})
    {
        SCOPED_TRACE("octave " + std::to_string(c.octave) + " part " + std::to_string(c.part));
        params.SetQuietly(keys.octave1, c.octave);
        manager->SetControlledPart(c.part);
        params.mWrites.clear();
        manager->UpdateOctaveTransposeLEDs();
        EXPECT_EQ(WrittenFloats(minus), std::vector<float>{c.minusColour});
        EXPECT_EQ(WrittenFloats(plus), std::vector<float>{c.plusColour});
        // No transpose parameter: never shifted.
        EXPECT_EQ(WrittenFloats(transposeMinus), std::vector<float>{static_cast<float>(c.part) / 4.0f});
    }
}

// The connect event and the explicit call go through the same parameter: 1 for connecting, 0 for
// letting go. Each call gives one write, in order.
TEST_F(KeyboardManagerTest, SoftConnectWritesItsParameter)
{
    manager->OnSoftConnect();
    manager->SendSoftConnect(false);
    EXPECT_EQ(WrittenFloats(keys.sendSoftConnect), (std::vector<float>{1.0f, 0.0f}));
}

// Letting go of the keyboard outside the standalone host asks the open port whether it can still
// speak; a port that cannot gets the soft disconnect.
TEST_F(KeyboardManagerTest, ASoftDisconnectGoesToAPortThatCannotSpeak)
{
    // As the port decides the outcome, a copy of the definition with an open output is made
    // current first and the port is asserted.
    ControllerDefinition withPort = output.GetControllerByName(OutputHWManager::kDV3Name);
    withPort.mOpenOutput = true;
    withPort.mOutputNames = {"Dorvel mk3 MIDI"};
    ASSERT_EQ(output.SetCurrentController(withPort, {"Dorvel mk3 MIDI"}, "", ""), 1);
    ASSERT_NE(output.GetCurrentPort(), nullptr);
    struct Case
    {
        bool canSpeak;
        bool active;
        bool standalone;
        int disconnects;
    };
    // The soft disconnect goes out only when three things meet: the port cannot speak, the
    // keyboard is being let go, and the host is not standalone. Each of the other rows changes
    // just one of the three from that case.
    for (const Case& c : {Case{true, false, false, 0}, Case{false, true, false, 0}, Case{false, false, false, 1},
                          Case{false, false, true, 0}})
    {
        port.canSpeak = c.canSpeak;
        port.softDisconnects = 0;
        controller.standaloneHost = c.standalone;
        manager->SendSoftConnect(c.active);
        EXPECT_EQ(port.softDisconnects, c.disconnects)
            << "can speak " << c.canSpeak << ", active " << c.active << ", standalone " << c.standalone;
    }
    controller.standaloneHost = false;
    port.canSpeak = true;
}

// The second constructor argument leaves out the soft connect parameter. The event must still be
// logged, and the manager may not write to any other parameter in its place.
TEST(KeyboardManagerFaults, SoftConnectWithoutItsParameter)
{
    KeyboardFixture fixture(7, false);
    LogCapture log({"controllers"});
    fixture.manager->OnSoftConnect();
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kDebug, "Received soft connect event"));
    EXPECT_TRUE(fixture.params.mWrites.empty());
}

// The LED has states that belong to seven items. A parameter with eight would put every state at a
// different value, so nothing is written at all and the mismatch is logged. The call is made twice
// because the error is reported each time, not only once.
TEST(KeyboardManagerFaults, PartLedOfEightItemsIsNeverWritten)
{
    KeyboardFixture fixture(8);
    fixture.UseKeyboard(OutputHWManager::kDVM3Name);
    LogCapture log({"midi"});
    fixture.manager->UpdatePartLEDState();
    fixture.manager->UpdatePartLEDState();
    EXPECT_TRUE(fixture.WrittenFloats(fixture.keys.partLed).empty());
    EXPECT_EQ(log.CountMessage("midi", CLog::kError,
                               "OutputHWManager Part button LED States don't match with parameter values items nb for "
                               "HardwarePartLEDControl"),
              2u);
}

// While parts are edited the part LED shows 4, or 5 and 6 while part 1 or 2 is being added.
TEST(KeyboardManagerFaults, PartLedWhileEditingParts)
{
    KeyboardFixture fixture(7);
    fixture.UseKeyboard(OutputHWManager::kDVM3Name);
    ASSERT_TRUE(fixture.manager->GetBrowser().GoToEditingParts());
    // The state goes out divided by the seven items: 4 / 7 while editing only, 5 / 7 and 6 / 7
    // while part 1 or 2 is being added, that is 4 plus the part number.
    for (const auto& [adding, state] : std::vector<std::pair<int, int>>{{0, 4}, {1, 5}, {2, 6}})
    {
        fixture.browser.partBeingAdded = adding;
        fixture.manager->UpdatePartLEDState();
        const std::vector<float> written = fixture.WrittenFloats(fixture.keys.partLed);
        ASSERT_FALSE(written.empty()) << adding;
        EXPECT_FLOAT_EQ(written.back(), static_cast<float>(state) / 7.0f) << adding;
    }
    fixture.browser.partBeingAdded = 0;
}

// Same rule for the screen buttons, whose LED parameter needs four items. The index counts from 0
// while the parameter names count from 1, so button 1 is named HardwareDisplayLEDControl2 in the
// log. With four items, state 2 is written as 2 / 4 = 0.5.
TEST(KeyboardManagerFaults, ScreenButtonLedsOfThreeItemsAreNeverWritten)
{
    KeyboardFixture fixture(7, true, 3);
    LogCapture log({"midi"});
    fixture.manager->SetHardwareScreenButtonLEDState(1, 2);
    EXPECT_TRUE(fixture.WrittenFloats(fixture.keys.screenLeds[1]).empty());
    EXPECT_TRUE(log.HasMessage("midi", CLog::kError,
                               "OutputHWManager hardware screen button LED States don't match with parameter values "
                               "items nb for HardwareDisplayLEDControl2"));

    KeyboardFixture four;
    four.manager->SetHardwareScreenButtonLEDState(1, 2);
    EXPECT_EQ(four.WrittenFloats(four.keys.screenLeds[1]), std::vector<float>{0.5f});
}

// The manager can be alive while its controller has no browser. An exception that escaped from a
// timer callback would leave through the message loop, so the manager has to catch the case itself
// and only log it.
TEST(KeyboardManagerFaults, MissingBrowserControllerInsideTimersIsLogged)
{
    KeyboardFixture fixture;
    fixture.UseKeyboard(OutputHWManager::kDVM3Name);
    fixture.TakeScreens();
    fixture.controller.browser = nullptr;
    LogCapture log({"controllers"});
    EXPECT_NO_THROW(fixture.manager->BrowsePreset(1, true)); // logged; nothing shown
    PresetDataId liked;
    liked.name = "Felt";
    // The popup is put on show and its screen taken out, so that a later screen could come only
    // from the failed load. None may come: the popup keeps its place.
    EXPECT_TRUE(fixture.manager->ShowLiked(true, liked));
    fixture.TakeScreens();
    // Starts the delayed load by hand with a short interval instead of the 300 ms that browsing
    // uses, since browsing itself cannot get that far without a browser controller.
    fixture.manager->startTimer(OutputHWManager::kLoadBrowsedTimer, 10);
    ASSERT_TRUE(KeyboardFixture::PumpUntil(
        [&] { return log.Contains("OutputHWManager::OnPresetChanged: The preset Browser Controller hasn't been created yet"); }));
    EXPECT_TRUE(fixture.TakeScreens().empty()); // the liked popup stays on show
    // Two messages are expected, one from the timer and one from the preset change it sets off: a
    // failure in the first step does not keep the second from being tried.
    EXPECT_TRUE(log.Contains("OutputHWManager::timerCallback: The preset Browser Controller hasn't been created yet"));
    EXPECT_TRUE(log.Contains("OutputHWManager::OnPresetChanged: The preset Browser Controller hasn't been created yet"));
}

// A screen button goes to the sysex user interface first; only when it does not take the button
// does the small keyboard's browser state get it, with the button's LED lit (2) while pressed.
TEST_F(KeyboardManagerTest, ScreenButtonsGoToTheSysexRootFirst)
{
    RecordingSysexRoot root(*manager, calls);
    root.MarkInitialized();
    enum class Root
    {
        none,
        refuses,
        takes
    };
    struct Case
    {
        const char* keyboard;
        Root root;
        int index;
        bool pressed;
        std::size_t likes;      // the browsing state's button 1 toggles the like
        std::vector<float> led; // written to the button's LED
    };
    // Pressed is state 2 and written as 2 / 4 = 0.5, released is state 1 and written as 0.25. The
    // like is toggled on the press only. A root that takes the button leaves the LED untouched,
    // and button 5, beyond the last LED, changes nothing.
    const std::vector<Case> cases{
        {OutputHWManager::kDVM3Name, Root::none, 1, true, 1, {0.5f}},
        {OutputHWManager::kDVM3Name, Root::none, 1, false, 0, {0.25f}},
        {OutputHWManager::kDVM3Name, Root::refuses, 1, true, 1, {0.5f}},
        {OutputHWManager::kDVM3Name, Root::takes, 1, true, 0, {}},
        {OutputHWManager::kDVM3Name, Root::none, 5, true, 0, {}},
        {"Generic MIDI Controller", Root::refuses, 1, true, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.keyboard) + " root " + std::to_string(static_cast<int>(c.root)) + " button " +
                     std::to_string(c.index) + (c.pressed ? " pressed" : " released"));
        UseKeyboard(c.keyboard);
        manager->GetBrowser().GoToBrowsingPresets();
        root.takeButtons = c.root == Root::takes;
        manager->SetSysexRoot(c.root == Root::none ? nullptr : &root);
        calls.calls.clear();
        params.mWrites.clear();
        manager->OnScreenButton(c.index, c.pressed);
        // The root is asked once whenever there is one, also on the generic controller, where its
        // refusal leads nowhere as there is no small keyboard to take the button.
        EXPECT_EQ(calls.Count("root button " + std::to_string(c.index) + (c.pressed ? " 1" : " 0")),
                  c.root == Root::none ? 0u : 1u);
        EXPECT_EQ(calls.Count("ToggleBrowsedPresetLike"), c.likes);
        // All the LEDs are checked, not only that of the button, so a state written to a neighbour
        // is found.
        for (std::size_t led = 0; led < keys.screenLeds.size(); ++led)
            EXPECT_EQ(WrittenFloats(keys.screenLeds[led]),
                      static_cast<int>(led) == c.index ? c.led : std::vector<float>{})
                << "LED " << led;
    }
    manager->SetSysexRoot(nullptr);
}

// The end of the popup (timer 0) gives the keyboard its main screen back and empties the editor's
// message area, also after a control whose popup was never pushed.
TEST_F(KeyboardManagerTest, ThePopupEndRestoresTheMainScreen)
{
    RecordingSysexRoot root(*manager, calls);
    root.MarkInitialized();
    struct Case
    {
        const char* keyboard;
        bool withRoot;
        std::vector<std::string> screens;
        std::size_t rootDisplays;
    };
    // Each family gets its own kind of main screen back. The generic controller has the stored
    // text, the small keyboard its three queued messages, and with a root only its Display is
    // called. What is stored for one kind must not leak to another.
    for (const Case& c : {Case{"Generic MIDI Controller", false, {"Stored"}, 0},
                          Case{OutputHWManager::kDVM3Name, false, {"content", "header", "buttons"}, 0},
                          Case{OutputHWManager::kDV3Name, true, {}, 1}})
    {
        SCOPED_TRACE(c.keyboard);
        UseKeyboard(c.keyboard);
        manager->SetSysexRoot(c.withRoot ? &root : nullptr);
        // The flag true stores the text as the main screen besides sending it. Both kinds of main
        // screen are filled for every keyboard, so the test also shows which of them is chosen.
        manager->SendDisplayText("Stored", true);
        manager->QueueScreenMessages("content", "header", "buttons");
        for (const int timer : {OutputHWManager::kThrottleTimer, OutputHWManager::kParamRefreshTimer,
                                OutputHWManager::kParamRefreshRepeatTimer})
            manager->stopTimer(timer);
        manager->ShowParameter(keys.cutoff, 0.5f, 1, false, true); // kind 1: never pushed
        TakeScreens();
        calls.calls.clear();
        announcer.messages.clear();
        manager->timerCallback(OutputHWManager::kPopupEndTimer);
        EXPECT_EQ(TakeScreens(), c.screens);
        EXPECT_EQ(calls.Count("root Display"), c.rootDisplays);
        // Exactly one message, the empty text, clears the editor's message area. It is due
        // although the control's popup was not pushed to the keyboard.
        EXPECT_EQ(announcer.messages, std::vector<std::string>{""});
    }
    manager->SetSysexRoot(nullptr);
}

// The part LED of the small keyboard: 4 while parts are edited, else the controlled part + 1 for a
// two-part preset and 0 for a single one; RefreshLeds writes it and the four screen-button LEDs.
TEST_F(KeyboardManagerTest, PartLedAndTheLedRefresh)
{
    struct Case
    {
        const char* keyboard;
        bool twoParts;
        float tab;
        bool editingParts;
        std::vector<float> partLed;
    };
    // The tab values 0.0, 0.5 and 0.9 stand for the controlled parts 0, 1 and 2. Part 2 of a
    // two-part preset is state 3, written as 3 / 7. A single preset gives 0 whatever the tab says,
    // and editing gives 4 whichever part is controlled. The large keyboard gets no write.
    for (const Case& c : {Case{OutputHWManager::kDVM3Name, false, 0.5f, false, {0.0f}},
                          Case{OutputHWManager::kDVM3Name, true, 0.0f, false, {1.0f / 7.0f}},
                          Case{OutputHWManager::kDVM3Name, true, 0.5f, false, {2.0f / 7.0f}},
                          Case{OutputHWManager::kDVM3Name, true, 0.9f, false, {3.0f / 7.0f}},
                          Case{OutputHWManager::kDVM3Name, true, 0.5f, true, {4.0f / 7.0f}},
                          Case{OutputHWManager::kDV3Name, true, 0.5f, false, {}}})
    {
        SCOPED_TRACE(std::string(c.keyboard) + (c.twoParts ? " two parts" : " one part") + " tab " +
                     std::to_string(c.tab) + (c.editingParts ? " editing" : ""));
        UseKeyboard(c.keyboard);
        presets.GetEditedPreset() = c.twoParts ? SysexUIFixture::TwoPartPreset("Layered") : PresetData{};
        params.SetQuietly(keys.mapControllerTab, c.tab);
        // The editing state has to be reached, hence the assertion. The other branch leaves it
        // again, as the browser keeps its state from one case to the next.
        if (c.editingParts)
            ASSERT_TRUE(manager->GetBrowser().GoToEditingParts());
        else
            manager->GetBrowser().GoToBrowsingPresets();
        params.mWrites.clear();
        manager->UpdatePartLEDState();
        EXPECT_EQ(WrittenFloats(keys.partLed), c.partLed);

        params.mWrites.clear();
        manager->RefreshLeds();
        EXPECT_EQ(WrittenFloats(keys.partLed), c.partLed);
        for (std::size_t i = 0; i < keys.screenLeds.size(); ++i)
        {
            // The expected value is taken from the button states of the browser, so the test
            // follows whatever buttons the current state offers. A quarter is one step of the four
            // items. Keyboards without a part LED are expected to have no screen LED writes
            // either.
            const std::vector<float> expected =
                c.partLed.empty() ? std::vector<float>{}
                                  : std::vector<float>{static_cast<float>(manager->GetBrowser().GetButtons()[i].ledState) * 0.25f};
            EXPECT_EQ(WrittenFloats(keys.screenLeds[i]), expected) << "screen LED " << i;
        }
    }
    presets.GetEditedPreset() = PresetData{};
}

// The value text of the parameter popup: a list parameter's item, or the mapped value with its
// unit (the two time units shown by their first unit); the fourth line carries the control kind
// and the value byte.
TEST_F(KeyboardManagerTest, ParameterValueTextsOnTheTextScreen)
{
    struct Case
    {
        std::vector<std::string> items;
        std::string unit;
        float x;
        std::string shown;
    };
    // With a list the item is shown and the unit ignored, as in the "Hz" row. At 1.0 a plain 1.0 *
    // 3 would give index 3, one past the end, so the top of the range has to stay on the last
    // item. Without a list 0.25 in the range 0 to 10 is 2.5, with one decimal. "s-ms" keeps "s"
    // and "ms-s_ramp" keeps "ms".
    const std::vector<Case> cases{
        {{"Saw", "Square", "Noise"}, "", 0.0f, "Saw"},
        {{"Saw", "Square", "Noise"}, "Hz", 0.5f, "Square"},
        {{"Saw", "Square", "Noise"}, "", 1.0f, "Noise"},
        {{}, "", 0.5f, "5.0"},
        {{}, "dB", 0.5f, "5.0 dB"},
        {{}, "s-ms", 0.25f, "2.5 s"},
        {{}, "ms-s_ramp", 0.25f, "2.5 ms"},
        {{}, "ms", 0.25f, "2.5 ms"},
        {{}, "sec", 0.25f, "2.5 sec"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        ParamDescriptor descriptor;
        // The name is put together from the unit and the shown text. The descriptors of all the
        // cases stay in the same instrument, so each gets a name of its own.
        descriptor.mName = "Knob " + c.unit + " " + c.shown;
        descriptor.mShownOnKeyboard = true;
        descriptor.mUnit = c.unit;
        descriptor.mMapping.SetRange(0.0f, 10.0f);
        descriptor.mMapping.SetPrecision(1);
        if (!c.items.empty())
        {
            // The list comes from the instrument's table and the descriptor keeps only a pointer
            // to it. A list on the stack would be gone after this block while the parameter is
            // still in use.
            ItemList& list = keys.instrument.Table().NewItemList();
            list.texts = c.items;
            for (std::size_t i = 0; i < c.items.size(); ++i)
                list.processorValues.push_back(static_cast<int32_t>(i));
            descriptor.mDiscrete = true;
            descriptor.mItemList = &list;
        }
        const ParamId id = keys.instrument.Add(std::move(descriptor), false);
        for (const int timer : {OutputHWManager::kThrottleTimer, OutputHWManager::kParamRefreshTimer,
                                OutputHWManager::kParamRefreshRepeatTimer})
            manager->stopTimer(timer);
        // The kind 7 and the value come back on the fourth line, as "c", the byte 7, the value
        // byte and a semicolon. For 0.25 the value byte is 0.25 * 127 = 31.75, cut to 31.
        manager->ShowParameter(id, c.x, 7, false, true);
        const auto screens = TakeScreens();
        ASSERT_EQ(screens.size(), 1u);
        const auto lines = Lines(screens[0]);
        EXPECT_EQ(lines.at(2), c.shown);
        EXPECT_EQ(lines.at(3), "");
        if (c.x > 0.0f) // a value byte 0 would end the line
            EXPECT_EQ(lines.at(4), std::string("c\x07") + static_cast<char>(static_cast<int>(c.x * 127.0f)) + ";");
    }
}

// The small keyboard's typed popup: message 20 for a relative control, 21 for an absolute one.
TEST_F(KeyboardManagerTest, TypedPopupIdFollowsTheControl)
{
    UseKeyboard(OutputHWManager::kDVM3Name);
    // The id is the first byte. The popup is a single message, without the header and button bar
    // that go with the preset screen, so a count of one is part of the rule.
    for (const auto& [relative, id] : {std::pair{true, 20}, std::pair{false, 21}})
    {
        for (const int timer : {OutputHWManager::kThrottleTimer, OutputHWManager::kParamRefreshTimer,
                                OutputHWManager::kParamRefreshRepeatTimer})
            manager->stopTimer(timer);
        manager->ShowParameter(keys.cutoff, 0.5f, 7, relative, true);
        const auto screens = TakeScreens();
        ASSERT_EQ(screens.size(), 1u) << relative;
        EXPECT_EQ(static_cast<int>(screens[0][0]), id);
    }
}

// The keyboard family answers by the current controller definition's name.
TEST_F(KeyboardManagerTest, TheKeyboardFamilyFollowsTheDefinitionName)
{
    struct Case
    {
        const char* keyboard;
        bool marlet;
        bool full;
        bool virelo;
    };
    // Each known name answers yes to one question only, and the generic controller to none, so
    // code that asks all three can treat them as separate branches.
    for (const Case& c : {Case{OutputHWManager::kDVM3Name, true, false, false}, Case{OutputHWManager::kDV3Name, false, true, false},
                          Case{OutputHWManager::kVirelo3Name, false, false, true},
                          Case{"Generic MIDI Controller", false, false, false}})
    {
        SCOPED_TRACE(c.keyboard);
        UseKeyboard(c.keyboard);
        EXPECT_EQ(manager->IsDVM3Keyboard(), c.marlet);
        EXPECT_EQ(manager->IsDV3Keyboard(), c.full);
        EXPECT_EQ(manager->IsVirelo3Keyboard(), c.virelo);
    }
}

// The liked mode and a filter refresh reach the sysex user interface as its two signals; without
// a root nothing happens.
TEST_F(KeyboardManagerTest, LikedModeAndFilterRefreshSignalTheSysexRoot)
{
    // Called before a root is set: the two calls must return without doing anything. No keyboard
    // is needed for this, since the signals depend on the root alone.
    manager->SetLikedMode(true);
    manager->RefreshSysexFilters();
    RecordingSysexRoot root(*manager, calls);
    std::vector<std::string> signals;
    On<void(int)>(root, "LikedModeChanged", [&](int liked) { signals.push_back("liked " + std::to_string(liked)); });
    On<void()>(root, "RefreshFilters", [&] { signals.push_back("refresh"); });
    // The listeners are attached before the root is handed over. The final list has only three
    // entries, so setting the root must not raise either signal by itself.
    manager->SetSysexRoot(&root);
    manager->SetLikedMode(true);
    manager->SetLikedMode(false);
    manager->RefreshSysexFilters();
    EXPECT_EQ(signals, (std::vector<std::string>{"liked 1", "liked 0", "refresh"}));
    manager->SetSysexRoot(nullptr);
}

// Each filter category asks the browser controller for its own filter; an unknown one only
// clears the filters and leaves the browser's category as it was.
TEST_F(KeyboardManagerTest, EachFilterCategorySelectsItsFilter)
{
    LogCapture log({"controllers"});
    // The manager's number is not the browser's: 0 becomes 1, 1 becomes 4 and 3 becomes 0, while 2
    // has a call of its own. The filters are cleared before the new category is selected, and as
    // the lists are compared in order, a swap would fail.
    const std::vector<std::pair<int, std::vector<std::string>>> cases{
        {0, {"ClearFilters", "SetCurrentFilterCategory 1"}},
        {1, {"ClearFilters genre", "SetCategoryLabel Genres", "SetCurrentFilterCategory 4"}},
        {2, {"ClearFilters", "SelectFilterCategory3"}},
        {3, {"ClearFilters", "SetCurrentFilterCategory 0"}},
        {4, {"ClearFilters"}},
    };
    for (const auto& [category, expected] : cases)
    {
        calls.calls.clear();
        manager->SetFilterCategory(category);
        EXPECT_EQ(calls.calls, expected) << "category " << category;
        // The manager remembers the number even when it has no filter for it, so category 4 reads
        // back as 4 although the browser was not told.
        EXPECT_EQ(manager->GetFilterCategory(), category);
    }
    EXPECT_EQ(log.CountMessage("controllers", CLog::kWarning, "OutputHWManager - Filter category not implemented : 4"), 1u);
}

// The part screens of the small keyboard: octave and MIDI channel under the "Editing part"
// header, and the question before part 2 is removed (no header).
TEST_F(KeyboardManagerTest, PartScreensOfTheSmallKeyboard)
{
    UseKeyboard(OutputHWManager::kDVM3Name);
    // Builds the expected content for the octave and channel screens: message 30 with a title and
    // a value. The zero bytes that may lie in it are kept by building the string from iterators.
    const auto twoLines = [](const std::string& line1, const std::string& line2) {
        const std::vector<uint8_t> bytes = DV3Format::TypedMessage(30)
                                               .SetField(1, DV3Format::FieldValue::Text(line1))
                                               .SetField(2, DV3Format::FieldValue::Text(line2))
                                               .Build();
        return std::string(bytes.begin(), bytes.end());
    };
    // Builds the expected header, message 1, whose first field is the icon. These screens have
    // none, which is sent as 0 and not left out.
    const auto header = [](const std::string& text) {
        const std::vector<uint8_t> bytes = DV3Format::TypedMessage(1)
                                               .SetField(1, DV3Format::FieldValue::Byte(0))
                                               .SetField(2, DV3Format::FieldValue::Text(text))
                                               .Build();
        return std::string(bytes.begin(), bytes.end());
    };
    params.SetQuietly(keys.octave1, 0.8f);  // trunc(6.4) - 4
    params.SetQuietly(keys.channel1, 0.0f); // its item "Omni"
    struct Case
    {
        std::function<void()> show;
        std::string content;
        std::string header; // empty: none sent
    };
    // Each case holds the call to make, so one loop can check all the screens. Part 2 has no
    // octave or channel parameter in this fixture and shows "0" for either. The question before
    // removing part 2 has its text in field 1 and a byte in field 3, with no field 2.
    const std::vector<Case> cases{
        {[&] { manager->ShowPartOctaveScreen(1); }, twoLines("Octave", "2"), header("Editing part 1")},
        {[&] { manager->ShowPartOctaveScreen(2); }, twoLines("Octave", "0"), header("Editing part 2")}, // no Slot2 octave
        {[&] { manager->ShowPartChannelScreen(1); }, twoLines("Midi Ch.", "Omni"), header("Editing part 1")},
        {[&] { manager->ShowPartChannelScreen(2); }, twoLines("Midi Ch.", "0"), header("Editing part 2")}, // no Slot2 channel
        {[&] { manager->ShowRemovePart2Screen(); },
         [] {
             const std::vector<uint8_t> bytes = DV3Format::TypedMessage(26)
                                                    .SetField(1, DV3Format::FieldValue::Text("Remove Part 2 ?"))
                                                    .SetField(3, DV3Format::FieldValue::Byte(10))
                                                    .Build();
             return std::string(bytes.begin(), bytes.end());
         }(),
         ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        // Stopping the pacing timer lets the next screen leave at once instead of waiting behind
        // the last one.
        manager->stopTimer(OutputHWManager::kMessagePacingTimer);
        TakeScreens();
        cases[i].show();
        const auto screens = TakeScreens();
        // Content, header and button bar make three messages. The question has no header and so
        // makes two, which is why the button bar is read from the end and not from a fixed place.
        ASSERT_EQ(screens.size(), cases[i].header.empty() ? 2u : 3u) << "case " << i;
        EXPECT_EQ(screens[0], cases[i].content) << "case " << i;
        if (!cases[i].header.empty())
        {
            EXPECT_EQ(screens[1], cases[i].header) << "case " << i;
        }
        EXPECT_EQ(screens.back()[0], 3) << "case " << i << ": the button bar comes last";
    }
    manager->stopTimer(OutputHWManager::kMessagePacingTimer);
    // These screens have no text form: on another keyboard they are dropped.
    UseKeyboard("Generic MIDI Controller");
    manager->ShowPartOctaveScreen(1);
    manager->ShowRemovePart2Screen();
    EXPECT_TRUE(TakeScreens().empty());
}

// Without a sysex user interface an octave or transpose change is a stored two-line text, and
// every screen is cut to the size of "Hardware Display".
TEST_F(KeyboardManagerTest, OctaveTextAndTheDisplaySize)
{
    // The first argument is the part, the third chooses between octave and transpose, and the text
    // is shown as given, sign included. Both texts are stored as the main screen, so the later one
    // replaces the earlier and is what the end of the popup brings back.
    manager->ShowOctaveOrTranspose(1, "+2", false, 1);
    manager->ShowOctaveOrTranspose(2, "-3", true, -1);
    EXPECT_EQ(TakeScreens(), (std::vector<std::string>{"Part 1 Oct:\n+2", "Part 2 Transp:\n-3"}));
    manager->timerCallback(OutputHWManager::kPopupEndTimer);
    EXPECT_EQ(TakeScreens(), std::vector<std::string>{"Part 2 Transp:\n-3"}) << "stored as the main screen";

    // 1030 characters against a display parameter of 1024: the last 6 are cut off and what is left
    // goes out as one screen, not split into two.
    const std::string longText(1030, 'x');
    manager->SendDisplayText(longText, false);
    EXPECT_EQ(TakeScreens(), std::vector<std::string>{longText.substr(0, 1024)});
}

// Browsing with a later load: the entry is loaded 300 ms after the last step, by timer 8.
TEST_F(KeyboardManagerTest, BrowsingLoadsTheEntryWhenItPauses)
{
    // The first argument is the step, forwards or backwards, and the second asks for the load
    // later. Without it the browser is only asked for the entry, and no timer runs.
    manager->BrowsePreset(1, false);
    EXPECT_FALSE(manager->isTimerRunning(OutputHWManager::kLoadBrowsedTimer));
    EXPECT_EQ(calls.Count("GetBrowsedPresetId 1"), 1u);
    manager->BrowsePreset(-1, true);
    EXPECT_TRUE(manager->isTimerRunning(OutputHWManager::kLoadBrowsedTimer));
    EXPECT_EQ(manager->getTimerInterval(OutputHWManager::kLoadBrowsedTimer), 300);
    EXPECT_EQ(calls.Count("LoadBrowsedEntry"), 0u);
    // Calling the callback stands in for the 300 ms. The timer must stop itself there, or the same
    // entry would be loaded again after every further interval.
    manager->timerCallback(OutputHWManager::kLoadBrowsedTimer);
    EXPECT_EQ(calls.Count("LoadBrowsedEntry"), 1u);
    EXPECT_FALSE(manager->isTimerRunning(OutputHWManager::kLoadBrowsedTimer));
}

// A part action: part 0 shows the current preset again; another part starts adding a part, in
// the sysex user interface (hot-swap, with its texts) or in the small keyboard's browser.
TEST_F(KeyboardManagerTest, PartActionsStartAddingAPart)
{
    RecordingSysexRoot root(*manager, calls);
    std::vector<std::string> signals;
    On<void(int)>(root, "HotswappedSlotChanged", [&](int part) { signals.push_back("hotswapped " + std::to_string(part)); });
    On<void(const std::string&)>(root, "SetTextForAddOrReplaceSlot",
                                 [&](const std::string& text) { signals.push_back("slot text " + text); });
    On<void(const std::string&)>(root, "SetTextAddPartButton",
                                 [&](const std::string& text) { signals.push_back("button text " + text); });
    manager->SetSysexRoot(&root);
    UseKeyboard(OutputHWManager::kDV3Name);
    // The text names the part the browser controller reports (not the argument): "Replacing"
    // when the loaded preset has an instrument in that part.
    struct Case
    {
        uint32_t part;
        int partBeingAdded;
        int32_t loadedPart1; ///< the loaded preset's part instruments, 0 for none
        int32_t loadedPart2;
        std::vector<std::string> signals;
        std::size_t hotswaps;
        std::size_t presetBrowsing;
    };
    // Three things decide the texts. The part in them is the one the browser reports: argument 2
    // with report 1 says "Part 1". The word is "Replacing" if the loaded preset has an instrument
    // in that part. The button text comes only when a part is reported. Argument 3 is no slot, so
    // the slot signal is left out, yet the root still goes to hot-swap.
    for (const Case& c : {Case{1, 1, 0, 0, {"hotswapped 1", "slot text Adding Part 1", "button text ADD P2"}, 1, 0},
                          Case{1, 1, 73, 0, {"hotswapped 1", "slot text Replacing Part 1", "button text ADD P2"}, 1, 0},
                          Case{2, 2, 73, 0, {"hotswapped 2", "slot text Adding Part 2", "button text ADD P2"}, 1, 0},
                          Case{2, 2, 0, 73, {"hotswapped 2", "slot text Replacing Part 2", "button text ADD P2"}, 1, 0},
                          Case{2, 1, 0, 73, {"hotswapped 2", "slot text Adding Part 1", "button text ADD P2"}, 1, 0},
                          Case{3, 1, 73, 73, {"slot text Replacing Part 1", "button text ADD P2"}, 1, 0},
                          Case{1, 0, 73, 73, {"hotswapped 1", "slot text Adding Part 0"}, 1, 0},
                          Case{0, 1, 0, 0, {"hotswapped 0"}, 0, 1}})
    {
        SCOPED_TRACE("part " + std::to_string(c.part) + ", adding " + std::to_string(c.partBeingAdded) + ", loaded " +
                     std::to_string(c.loadedPart1) + "/" + std::to_string(c.loadedPart2));
        browser.partBeingAdded = c.partBeingAdded;
        presets.GetEditedPreset().id.instrumentPart1 = c.loadedPart1;
        presets.GetEditedPreset().id.instrumentPart2 = c.loadedPart2;
        signals.clear();
        calls.calls.clear();
        manager->ShowPartAction(c.part);
        // Part 0 shows the current preset again, which sends further signals to the root. Only the
        // first matters here; the assertion before the cut keeps resize from padding an empty
        // list.
        if (c.part == 0)
        {
            ASSERT_FALSE(signals.empty());
            signals.resize(1); // the preset shown again tells the root more
        }
        EXPECT_EQ(signals, c.signals);
        EXPECT_EQ(calls.Count("root EnterHotswapState"), c.hotswaps);
        EXPECT_EQ(calls.Count("root EnterBrowsingPresetsState"), c.presetBrowsing);
    }
    manager->SetSysexRoot(nullptr);
    browser.partBeingAdded = 0;
    presets.GetEditedPreset() = PresetData{};

    // The same action without a root moves the small keyboard's own browser, and part 0 brings it
    // back to the presets.
    UseKeyboard(OutputHWManager::kDVM3Name);
    manager->GetBrowser().GoToBrowsingPresets();
    manager->ShowPartAction(2);
    EXPECT_EQ(manager->GetBrowser().GetState().GetId(), DVM3Browser::kAddingOrReplacingPart);
    manager->ShowPartAction(0);
    EXPECT_EQ(manager->GetBrowser().GetState().GetId(), DVM3Browser::kBrowsingPresets);
}

// While the browser controller reports a part being added, the preset screens say so: the text
// screen's first line names the part and the type, or says "Replace" when the loaded preset has
// an instrument in that part; the small keyboard's header is icon 42 with the part action's text.
TEST_F(KeyboardManagerTest, ThePresetScreensNameThePartBeingAdded)
{
    PresetData browsed;
    browsed.id.name = "Felt";
    browsed.id.instrumentId = 73; // type "Rivoz"
    struct Case
    {
        int partBeingAdded;
        int32_t loadedPart1; ///< the loaded preset's part instruments, 0 for none
        int32_t loadedPart2;
        const char* line1;
    };
    // Whether the word is "Replace" depends on the instrument in the very part being added. With
    // part 1 added and only part 2 filled the line is "Part1 Rivoz"; with part 1 filled it is
    // "Replace". While no part is added the type stands alone, even if both parts are filled.
    for (const Case& c : {Case{0, 73, 73, "Rivoz"}, Case{1, 0, 73, "Part1 Rivoz"}, Case{1, 73, 0, "Replace"},
                          Case{2, 73, 0, "Part2 Rivoz"}, Case{2, 0, 73, "Replace"}})
    {
        SCOPED_TRACE("adding " + std::to_string(c.partBeingAdded) + ", loaded " + std::to_string(c.loadedPart1) + "/" +
                     std::to_string(c.loadedPart2));
        browser.partBeingAdded = c.partBeingAdded;
        presets.GetEditedPreset().id.instrumentPart1 = c.loadedPart1;
        presets.GetEditedPreset().id.instrumentPart2 = c.loadedPart2;
        manager->OnPresetChanged(browsed, false, false);
        const auto screens = TakeScreens();
        ASSERT_FALSE(screens.empty());
        EXPECT_EQ(Lines(screens.back())[1], c.line1);
    }

    presets.GetEditedPreset() = PresetData{};
    UseKeyboard(OutputHWManager::kDVM3Name);
    // The edited preset was emptied above, so the action finds no instrument in part 2 and its
    // text is "Adding Part 2". The manager keeps this text for the header, and the round without a
    // part added must show that it is not used then.
    browser.partBeingAdded = 2;
    manager->ShowPartAction(2); // "Adding Part 2"
    for (const auto& [adding, icon, text] : {std::tuple{0, 0, ""}, std::tuple{2, 42, "Adding Part 2"}})
    {
        SCOPED_TRACE("adding " + std::to_string(adding));
        browser.partBeingAdded = adding;
        manager->stopTimer(OutputHWManager::kMessagePacingTimer);
        TakeScreens();
        manager->OnPresetChanged(browsed, false, false);
        // The header is found by its id 1 among the messages of the burst, so its place does not
        // matter. If none came, the id check that follows stops the round before the fields are
        // read.
        DecodedMessage header;
        for (const std::string& screen : TakeScreens())
            if (const DecodedMessage message = DecodeTypedMessage(screen); message.id == 1)
                header = message;
        ASSERT_EQ(header.id, 1) << "a header was sent";
        EXPECT_EQ(header.Byte(1), std::optional<uint8_t>(static_cast<uint8_t>(icon)));
        EXPECT_EQ(header.Text(2), text);
    }
    manager->stopTimer(OutputHWManager::kMessagePacingTimer);
    browser.partBeingAdded = 0;
}

// A refresh of the preset screen resets the browsing only when no part is being added: the small
// keyboard stays where the part is chosen, and the sysex root is not sent to its presets.
TEST_F(KeyboardManagerTest, ARefreshKeepsTheBrowsingWhileAPartIsBeingAdded)
{
    UseKeyboard(OutputHWManager::kDVM3Name);
    for (const int adding : {0, 1, 2})
    {
        SCOPED_TRACE("adding " + std::to_string(adding));
        browser.partBeingAdded = adding;
        // Every round starts in the part-choosing state, so staying there and leaving it can be
        // told apart.
        manager->GetBrowser().GoToAddingOrReplacingPart();
        ASSERT_EQ(manager->GetBrowser().GetState().GetId(), DVM3Browser::kAddingOrReplacingPart);
        manager->RefreshDisplay(false);
        EXPECT_EQ(manager->GetBrowser().GetState().GetId(),
                  adding == 0 ? DVM3Browser::kBrowsingPresets : DVM3Browser::kAddingOrReplacingPart);
    }
    manager->stopTimer(OutputHWManager::kMessagePacingTimer);

    RecordingSysexRoot root(*manager, calls);
    manager->SetSysexRoot(&root);
    // The same rule for the root: one call that sends it to its presets when no part is added,
    // none while one is.
    for (const int adding : {0, 1})
    {
        browser.partBeingAdded = adding;
        calls.calls.clear();
        manager->RefreshDisplay(true);
        EXPECT_EQ(calls.Count("root EnterBrowsingPresetsState"), adding == 0 ? 1u : 0u) << "adding " << adding;
    }
    manager->SetSysexRoot(nullptr);
    browser.partBeingAdded = 0;
}

// Changed results, with a port on the current definition: the playlist selects its current
// entry, or else the first result is selected when there is none; then the browsed preset is
// shown. A definition without a port does nothing.
TEST_F(KeyboardManagerTest, ChangedResultsSelectAnEntryOnlyWithAPort)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
        bool playlist;
        bool hasCurrentResult;
        int results;
        std::vector<std::string> calls;
    };
    // An input or an output name alone is enough to count as a port. A playlist in use takes
    // precedence over the results; otherwise the first result is selected, provided there is no
    // current one and the list is not empty. The selection has to come before the browsed preset
    // is asked for, since that is what gets shown.
    const Case cases[] = {
        {"no port", {}, {}, false, false, 1, {}},
        {"no port, playlist", {}, {}, true, false, 1, {}},
        {"playlist", {}, {"Out"}, true, false, 1, {"SelectCurrentPlaylistEntry", "GetBrowsedPresetId 0"}},
        {"no current result", {"In"}, {}, false, false, 1, {"SelectFirstResult", "GetBrowsedPresetId 0"}},
        {"a current result", {"In"}, {}, false, true, 1, {"GetBrowsedPresetId 0"}},
        {"no results", {"In"}, {"Out"}, false, false, 0, {"GetBrowsedPresetId 0"}},
    };
    // Changed through the reference, as the generic definition is the one in use. Its names are
    // replaced in every case, so none inherits a port from the case before.
    ControllerDefinition& definition = output.GetControllerByName("Generic MIDI Controller");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        definition.mInputNames = c.inputs;
        definition.mOutputNames = c.outputs;
        browser.playlistActive = c.playlist;
        browser.hasCurrentResult = c.hasCurrentResult;
        browser.resultCount = c.results;
        TakeScreens();
        calls.calls.clear();
        manager->OnBrowserResultsChanged();
        EXPECT_EQ(calls.calls, c.calls);
        EXPECT_EQ(TakeScreens().size(), c.calls.empty() ? 0u : 1u) << "the browsed preset's screen";
    }
    browser.playlistActive = false;
}

// The small keyboard's preset screen: while a part is controlled it names the part; otherwise the
// subtype (or the type) with the type's header icon. A reset of the browsing returns the browser
// to preset browsing first.
TEST_F(KeyboardManagerTest, TheTypedPresetScreenFollowsTheBrowserState)
{
    UseKeyboard(OutputHWManager::kDVM3Name);
    presets.GetEditedPreset() = SysexUIFixture::TwoPartPreset("Layered");
    // Sets part 2 as the controlled one and brings the LED state up to date, so the screen below
    // can name "Part 2". The preset has two parts, without which the browser could not enter the
    // controlling state.
    params.SetQuietly(keys.mapControllerTab, 0.9f); // part 2: LED state 3
    manager->UpdatePartLEDState();
    struct Case
    {
        const char* what;
        bool controlling;
        bool resetBrowsing;
        const char* subtype;
        std::string second;
        std::string third; ///< the bytes of field 3
        int state;         ///< the browser's state afterwards
    };
    // While a part is controlled, field 3 holds the byte 9, the tab character. Otherwise it holds
    // 0x19 = 25, the header icon of the type "Keys". A reset leaves the controlling state before
    // the screen is built, so the second row already shows the type; the third shows the subtype,
    // which takes precedence over the type.
    for (const Case& c : {Case{"controlling", true, false, "", "Controlling Part 2", "\t", DVM3Browser::kControllingPart},
                          Case{"controlling, reset", true, true, "", "Keys", std::string(1, '\x19'), DVM3Browser::kBrowsingPresets},
                          Case{"browsing, subtype", false, false, "Upright", "Upright", std::string(1, '\x19'),
                               DVM3Browser::kBrowsingPresets}})
    {
        SCOPED_TRACE(c.what);
        manager->GetBrowser().GoToBrowsingPresets();
        if (c.controlling)
            ASSERT_TRUE(manager->GetBrowser().GoToControllingPart());
        manager->stopTimer(OutputHWManager::kMessagePacingTimer);
        TakeScreens();
        PresetData shown;
        shown.id.name = "Felt";
        shown.id.instrumentId = 73;
        shown.id.type = "Keys";
        shown.id.subtype = c.subtype;
        // The reset enters preset browsing, and entering it shows the entry that the browser
        // reports. In the reset case this entry gets another name, so a content message that took
        // its text from there would not match the shown preset.
        browser.browsed = shown.id; // the entry that preset browsing shows when it is entered
        if (c.resetBrowsing)
            browser.browsed.name = "Other"; // entering preset browsing must not replace the shown preset
        manager->OnPresetChanged(shown, c.resetBrowsing, false);
        // The content message of this preset (a reset may show the browsed entry first).
        std::vector<std::string> screens = TakeScreens();
        // A reset can draw twice, and the second burst is then held by the pacing. Running the
        // callback by hand releases it, and both bursts are searched together.
        manager->timerCallback(OutputHWManager::kMessagePacingTimer); // what waited for the pace
        for (std::string& later : TakeScreens())
            screens.push_back(std::move(later));
        DecodedMessage content;
        // Content messages have the id 28 or 31, for the loaded or another preset. Only one that
        // carries the name of the shown preset counts, and a later match replaces an earlier one,
        // so the final screen is judged.
        for (const std::string& screen : screens)
            if (const DecodedMessage message = DecodeTypedMessage(screen);
                (message.id == 28 || message.id == 31) && message.Text(1) == manager->GetPresetDisplayName(shown))
                content = message;
        EXPECT_EQ(content.id, 31) << "another preset than the loaded one";
        EXPECT_EQ(content.Text(1), manager->GetPresetDisplayName(shown));
        EXPECT_EQ(content.Text(2), c.second);
        EXPECT_EQ(content.Text(3), c.third);
        EXPECT_EQ(manager->GetBrowser().GetState().GetId(), c.state);
    }
    manager->stopTimer(OutputHWManager::kMessagePacingTimer);
    presets.GetEditedPreset() = PresetData{};
    browser.browsed = {};
}

// The small keyboard refreshes its LEDs when the loaded preset is shown, at most once per 100 ms:
// a change within that time is refreshed when the time is up. Another preset refreshes nothing.
TEST_F(KeyboardManagerTest, ShowingTheLoadedPresetRefreshesTheLedsOncePerWindow)
{
    UseKeyboard(OutputHWManager::kDVM3Name);
    presets.GetEditedPreset() = SysexUIFixture::TwoPartPreset("Layered");
    params.SetQuietly(keys.mapControllerTab, 0.0f); // part 1: LED state 1
    const std::vector<float> partOne{1.0f / 7.0f};
    params.mWrites.clear();
    // The first change finds no window open, refreshes the LEDs at once and opens a window of 100
    // ms. Part 1 is controlled, which is state 1 of 7 on the part LED.
    manager->OnPresetChanged(presets.GetEditedPreset(), false, true);
    EXPECT_EQ(WrittenFloats(keys.partLed), partOne) << "at once";
    EXPECT_TRUE(manager->isTimerRunning(OutputHWManager::kLedTimer));
    EXPECT_EQ(manager->getTimerInterval(OutputHWManager::kLedTimer), 100);

    params.mWrites.clear();
    // The second change falls into the window and only leaves a note that a refresh is due. When
    // the timer fires the note is used up, so the next firing writes nothing. A change can thus be
    // late by the length of the window but is not lost.
    manager->OnPresetChanged(presets.GetEditedPreset(), false, true);
    EXPECT_TRUE(WrittenFloats(keys.partLed).empty()) << "within the window";
    manager->timerCallback(OutputHWManager::kLedTimer);
    EXPECT_EQ(WrittenFloats(keys.partLed), partOne) << "when the window ends";
    params.mWrites.clear();
    manager->timerCallback(OutputHWManager::kLedTimer);
    EXPECT_TRUE(WrittenFloats(keys.partLed).empty()) << "nothing left to refresh";

    // The window has to be closed first. Left open, it would explain the absence of writes by
    // itself, and the check that the timer stays off would fail.
    manager->stopTimer(OutputHWManager::kLedTimer);
    PresetData other;
    other.id.name = "Felt";
    other.id.instrumentId = 73;
    manager->OnPresetChanged(other, false, false);
    ASSERT_TRUE(manager->IsBrowsingOtherPreset());
    EXPECT_TRUE(WrittenFloats(keys.partLed).empty());
    EXPECT_FALSE(manager->isTimerRunning(OutputHWManager::kLedTimer));
    manager->stopTimer(OutputHWManager::kMessagePacingTimer);
    presets.GetEditedPreset() = PresetData{};
}

// Which preset counts as the loaded one when the manager holds a container preset (type 60): its
// first part entry, its own identity for a multi preset, or either part of a two-part preset with
// its part layout, named like the container.
TEST_F(KeyboardManagerTest, ContainerPresetsCompareTheirPartEntries)
{
    // The two parts differ in pack, name and instrument. A third id is part 2 under the name of
    // the container, so that the rule about names can be tested without changing anything else.
    const PresetDataId part1("PackA", "Layered", "Keys", "");
    PresetDataId part1Id = part1;
    part1Id.instrumentId = 73;
    PresetDataId part2Id("PackB", "Other", "Keys", "");
    part2Id.instrumentId = 5;
    PresetDataId sameNamePart2 = part2Id;
    sameNamePart2.name = "Layered";

    // Three kinds of container are built from each other: one part without the multi flag, the
    // multi flag with only one part filled, and a real two-part preset with the layout flag. Each
    // selects another way of comparing.
    PresetData single; // a container of one part, without the multi flag
    single.id.name = "Layered";
    single.id.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
    single.parts = {part1Id};
    PresetData multi = single; // the multi flag, but only one part
    multi.id.mode = 1;
    multi.id.instrumentPart1 = 73;
    PresetData layout = SysexUIFixture::TwoPartPreset("Layered");
    layout.id.auxFlag1 = true;
    layout.parts = {part1Id, part2Id};
    PresetData layoutSameNames = layout;
    layoutSameNames.parts = {part1Id, sameNamePart2};
    PresetData noLayout = layout;
    noLayout.id.auxFlag1 = false;

    const auto withParts = [](PresetDataId id, std::vector<PresetDataId> parts) {
        PresetData preset(id);
        preset.parts = std::move(parts);
        return preset;
    };
    PresetDataId stranger("PackC", "Stranger", "Keys", "");
    stranger.instrumentId = 12;
    struct Case
    {
        const char* what;
        PresetData current;
        PresetData shown;
        bool browsingOther;
    };
    // Entries outweigh the identity: a stranger that lists part 1 first counts as the loaded
    // preset, while part 1 itself with a stranger's entry does not. Without entries the shown id
    // is compared with the container's first part. For a multi preset only its own id counts. With
    // a layout either part counts, if it is named like the container, so "Other" does not.
    for (const Case& c : std::vector<Case>{
             {"same first part entry", single, withParts(stranger, {part1Id}), false},
             {"another first part entry", single, withParts(part1Id, {stranger}), true},
             {"no entries: the first part", single, PresetData(part1Id), false},
             {"no entries: not the container", single, PresetData(single.id), true},
             {"multi: the container", multi, PresetData(multi.id), false},
             {"multi: not its part", multi, PresetData(part1Id), true},
             {"layout: part 1 named like it", layout, PresetData(part1Id), false},
             {"layout: part 2 named otherwise", layout, PresetData(part2Id), true},
             {"layout: part 2 named like it", layoutSameNames, PresetData(sameNamePart2), false},
             {"no layout flag", noLayout, PresetData(part1Id), true}})
    {
        presets.GetEditedPreset() = c.current;
        // Neither a reset nor the loaded flag is given, so the answer can come only from comparing
        // the preset with the edited one.
        manager->OnPresetChanged(c.shown, false, false);
        EXPECT_EQ(manager->IsBrowsingOtherPreset(), c.browsingOther) << c.what;
    }
    presets.GetEditedPreset() = PresetData{};
}

// With a sysex user interface the preset goes to its root: the shown preset while another one is
// browsed, else the loaded one; a reset of the browsing puts the root back to preset browsing.
TEST_F(KeyboardManagerTest, TheSysexRootGetsThePresetToShowAndTheReset)
{
    RecordingSysexRoot root(*manager, calls);
    manager->SetSysexRoot(&root);
    std::vector<int> liked;
    On<void(int)>(root, "LikeChanged", std::function<void(int)>([&](int value) { liked.push_back(value); }));
    // The loaded preset is not a favourite and the browsed one is, so the number in the like
    // signal tells which of the two was sent: 1 for the browsed, 0 for the loaded.
    presets.GetEditedPreset().id.name = "Grand";
    presets.GetEditedPreset().id.instrumentId = 73;
    PresetData browsed;
    browsed.id.name = "Felt";
    browsed.id.instrumentId = 73;
    browsed.id.isFavorite = true;
    struct Case
    {
        bool resetBrowsing;
        bool treatAsLoaded;
        int liked; ///< the shown preset's (1) or the loaded one's (0)
        std::size_t resets;
    };
    // The two flags work independently. The loaded flag alone decides which preset is sent, the
    // reset flag alone whether the root goes back to its presets. The list with one value also
    // says that the preset is sent once, even with a reset.
    for (const Case& c : {Case{false, false, 1, 0u}, Case{true, false, 1, 1u}, Case{false, true, 0, 0u}, Case{true, true, 0, 1u}})
    {
        SCOPED_TRACE(std::to_string(c.resetBrowsing) + " " + std::to_string(c.treatAsLoaded));
        liked.clear();
        calls.calls.clear();
        manager->OnPresetChanged(browsed, c.resetBrowsing, c.treatAsLoaded);
        EXPECT_EQ(liked, std::vector<int>{c.liked});
        EXPECT_EQ(calls.Count("root EnterBrowsingPresetsState"), c.resets);
    }
    manager->SetSysexRoot(nullptr);
    presets.GetEditedPreset() = PresetData{};
}

// A browse entry on each keyboard: the small keyboard's typed entry only while it browses filters;
// the "Virelo 3" text with brackets on the name and the navigation line; other keyboards with
// brackets on the category, left out in a playlist that is not browsing filters.
TEST_F(KeyboardManagerTest, BrowseEntriesOnEachKeyboard)
{
    UseKeyboard(OutputHWManager::kDVM3Name);
    // This local hides the fixture's member of the same name, so parameter ids cannot be reached
    // as keys in the rest of this test.
    const FilterInfo keys{"Keys", "Keys", "", 0};
    manager->GetBrowser().GoToBrowsingPresets();
    manager->stopTimer(OutputHWManager::kMessagePacingTimer);
    TakeScreens();
    // The entry is dropped while the small keyboard browses presets. The assertion after entering
    // the filters, and the empty entry tried next, separate the two reasons for showing nothing.
    manager->ShowBrowseItem(keys);
    EXPECT_TRUE(TakeScreens().empty()) << "not while browsing presets";
    ASSERT_TRUE(manager->GetBrowser().GoToBrowsingFilters());
    manager->stopTimer(OutputHWManager::kMessagePacingTimer);
    TakeScreens();
    manager->ShowBrowseItem({"", "", "", 0});
    EXPECT_TRUE(TakeScreens().empty()) << "an entry without name and category";
    manager->ShowBrowseItem(keys);
    std::vector<std::string> screens = TakeScreens();
    ASSERT_GE(screens.size(), 3u);
    const auto bytes = [](const DV3Format::TypedMessage& message) {
        const std::vector<uint8_t> built = message.Build();
        return std::string(built.begin(), built.end());
    };
    // The entry and its category are both "Keys", yet the icons differ: the content takes 24 and
    // the header 25, the two icons that GetCategoryIcon gives for this category. At least three
    // messages are expected, with the button bar at the end.
    EXPECT_EQ(screens[0], bytes(DV3Format::TypedMessage(27)
                                    .SetField(1, DV3Format::FieldValue::Text("Keys"))
                                    .SetField(3, DV3Format::FieldValue::Byte(24))));
    EXPECT_EQ(screens[1], bytes(DV3Format::TypedMessage(1)
                                    .SetField(1, DV3Format::FieldValue::Byte(25))
                                    .SetField(2, DV3Format::FieldValue::Text("Keys"))));
    EXPECT_EQ(screens.back()[0], 3) << "the button bar";
    manager->stopTimer(OutputHWManager::kMessagePacingTimer);
    manager->GetBrowser().GoToBrowsingPresets();

    // Centring in 14 leaves room for the two brackets on a 16-character line. "Types" gets (14 -
    // 5) / 2 = 4 spaces on each side, 13 characters in all, so with the brackets the line is 15
    // long.
    const std::string bracketedTypes = "<" + OutputHWManager::Centre("Types", 14) + ">";
    const std::string longCategory = "Twenty letters long!";
    struct Case
    {
        const char* keyboard;
        FilterInfo entry;
        bool playlist;
        bool filterBrowsing;
        std::map<int, std::string> lines;
    };
    // The brackets mark what the knob changes: the name on "Virelo 3", the category elsewhere. A
    // star comes before a liked name, an empty name becomes 16 spaces without brackets, and a hint
    // takes the third line from the category. The long category is cut to 14 characters, "Twenty
    // letters". Whole maps are compared, so an unexpected fourth line fails too.
    for (const Case& c : std::vector<Case>{
             {OutputHWManager::kVirelo3Name, {"Felt", "Types", "", 1}, false, false,
              {{1, "Types"}, {2, "<" + OutputHWManager::Centre("*Felt", 14) + ">"}, {3, "Types"}, {4, "i\x01"}}},
             {OutputHWManager::kVirelo3Name, {"", "Types", "Hint", 0}, false, false,
              {{1, "Types"}, {2, std::string(16, ' ')}, {3, "Hint"}, {4, "i\x01"}}},
             {"Generic MIDI Controller", {"Felt", "Types", "", 0}, false, false,
              {{1, bracketedTypes}, {2, OutputHWManager::Centre("Felt", 16)}, {3, bracketedTypes}}},
             {"Generic MIDI Controller", {"Felt", "Types", "", 1}, true, false,
              {{1, "Types"}, {2, OutputHWManager::Centre("*Felt", 16)}, {3, "Types"}}},
             {"Generic MIDI Controller", {"Felt", "Types", "", 0}, true, true,
              {{1, bracketedTypes}, {2, OutputHWManager::Centre("Felt", 16)}, {3, bracketedTypes}}},
             {"Generic MIDI Controller", {"Felt", longCategory, "", 0}, false, false,
              {{1, "<" + longCategory.substr(0, 14) + ">"}, {2, OutputHWManager::Centre("Felt", 16)},
               {3, "<" + longCategory.substr(0, 14) + ">"}}}})
    {
        SCOPED_TRACE(std::string(c.keyboard) + " " + c.entry.name + " " + c.entry.category);
        UseKeyboard(c.keyboard);
        browser.playlistActive = c.playlist;
        browser.filterBrowsing = c.filterBrowsing;
        TakeScreens();
        manager->ShowBrowseItem(c.entry);
        screens = TakeScreens();
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_EQ(Lines(screens[0]), c.lines);
    }
    browser.playlistActive = false;
    browser.filterBrowsing = false;

    // The "Virelo 3" navigation line: "i" and 2 for the second navigation kind, else 1; none
    // without a preset manager.
    struct Navigation
    {
        int kind;
        bool presetManager;
        std::map<int, std::string> lines;
    };
    UseKeyboard(OutputHWManager::kVirelo3Name);
    const std::string felt = "<" + OutputHWManager::Centre("Felt", 14) + ">";
    // Kind 2 alone gives the byte 2; kind 3 gives 1, like the default kind 1 in the rows above.
    // Without a preset manager the line is left out altogether, while the other three lines stay
    // the same.
    for (const Navigation& n : std::vector<Navigation>{{2, true, {{1, "Types"}, {2, felt}, {3, "Types"}, {4, "i\x02"}}},
                                                       {3, true, {{1, "Types"}, {2, felt}, {3, "Types"}, {4, "i\x01"}}},
                                                       {2, false, {{1, "Types"}, {2, felt}, {3, "Types"}}}})
    {
        SCOPED_TRACE("kind " + std::to_string(n.kind) + (n.presetManager ? " with" : " without") + " presets");
        browser.navigationKind = n.kind;
        params.mPresetManager = n.presetManager ? &presets : nullptr;
        TakeScreens();
        manager->ShowBrowseItem({"Felt", "Types", "", 0});
        screens = TakeScreens();
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_EQ(Lines(screens[0]), n.lines);
    }
    params.mPresetManager = &presets;
    browser.navigationKind = 1;
}

// ---- The authored controller definitions ----

TEST(KeyboardControllersFile, LoadsCleanlyAndDrivesTheSmallKeyboard)
{
    // This test runs the shipped definitions against the manager and the output together, down to
    // the bytes on the port, where the tests above look only at the parameters written.
    KeyboardFixture fixture;
    LogCapture log({"midi"});
    const uint32_t instrument = fixture.keys.instrument.Id();
    // Turns a parameter name from the file into an id of the fixture's instrument, looked up in
    // slot 0. A name the instrument does not have becomes -1.
    const auto resolver = [instrument](const std::string& name) {
        const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(instrument, 0, name);
        return id ? static_cast<int>(*id) : -1;
    };
    OutputMidiManager& output = fixture.output;
    // The fixture's own definitions are removed first, so that the names found below can come only
    // from the file. The parameter manager is set before loading.
    output.GetControllers().clear();
    output.SetParamManager(&fixture.params);
    ASSERT_TRUE(output.LoadControllersFile(std::string(TESSARO_RESOURCES_DIR) +
                                               "/controllers/controllers.prefmidi.xml",
                                           resolver));
    EXPECT_FALSE(log.Contains("| error "));
    // The name is compared after the lookup because the lookup returns a reference in any case; an
    // equal name shows that the right definition was found.
    for (const char* name : {"Generic MIDI Controller", OutputHWManager::kDVM3Name, OutputHWManager::kDV3Name,
                             OutputHWManager::kVirelo3Name})
        EXPECT_EQ(output.GetControllerByName(name).mName, name);

    const ControllerDefinition& marlet = output.GetControllerByName(OutputHWManager::kDVM3Name);
    // Connects each parameter that the definition has an action for with the output. After this a
    // write by the manager to one of them leaves as a message on the port.
    for (const auto& [id, action] : marlet.mParamActions)
        fixture.params.AttachParamAction(id, &output);
    ASSERT_EQ(output.SetCurrentController(marlet, {"Dorvel Marlet mk3 MIDI"}, "", ""), 1);
    // Becoming the current controller sends a connect message from the loop. It is waited for and
    // taken out, as it would otherwise be the first of the messages checked below.
    ASSERT_TRUE(KeyboardFixture::PumpUntil([&] { return !fixture.port.messages.empty(); }));
    fixture.port.Take(); // the connect message of the start

    fixture.manager->SendSoftConnect(true);
    fixture.manager->RefreshDisplay(true);
    // Done when the button bar, the last of the screen's three messages, has gone out.
    ASSERT_TRUE(KeyboardFixture::PumpUntil([&] {
        return !fixture.port.messages.empty() && fixture.port.messages.back().size() > 9 &&
               fixture.port.messages.back()[9] == 0x03;
    }));
    const std::vector<std::string> sent = [&] {
        std::vector<std::string> out;
        for (const Bytes& message : fixture.port.Take())
            out.push_back(Hex(message));
        return out;
    }();
    ASSERT_FALSE(sent.empty());
    // The soft connect was asked for before the refresh and has to leave before any screen. Its
    // last byte before the closing F7 is the value 1.
    EXPECT_EQ(sent.front(), "F0 00 7E 5D 7F 42 00 11 0C 01 F7");

    // The expected frame: F0 opens a system exclusive message, the header bytes follow, then the
    // typed message, and F7 closes it. Id 28 is the loaded preset's content, here without a name,
    // so it shows the invitation to browse, with no star in front as on the text screen.
    Bytes screen{0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x00, 0x11, 0x01};
    for (const uint8_t byte : DV3Format::TypedMessage(28)
                                  .SetField(1, DV3Format::FieldValue::Text("Browse to load"))
                                  .SetField(2, DV3Format::FieldValue::Text(""))
                                  .SetField(3, DV3Format::FieldValue::Byte(0))
                                  .Build())
        screen.push_back(byte);
    screen.push_back(0xF7);
    // Searched for anywhere in the list, because LED and header messages may stand before or after
    // it; only the soft connect has a fixed place.
    EXPECT_NE(std::find(sent.begin(), sent.end(), Hex(screen)), sent.end());
    // The screen-button LEDs went out with their state (1) on their own items.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "F0 00 7E 5D 7F 42 02 10 02 20 01 F7"), sent.end());
}

} // namespace
