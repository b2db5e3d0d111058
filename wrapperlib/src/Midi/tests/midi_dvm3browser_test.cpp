// The smaller keyboard's browser state machine: every state against every event, the button
// layouts and their LED rules, with the keyboard manager and recording neighbours.
#include "helpers/midi/KeyboardTestDoubles.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::Testing;

namespace
{
using BrowserEvent = std::function<bool(DVM3Browser&)>;

// Returns a deferred event. GetState is read when the event runs, not when the table row is built,
// so the press reaches whichever state is current at that moment. The captures are by value, so
// the function outlives this call.
BrowserEvent Button(int index, bool pressed = true)
{
    return [=](DVM3Browser& browser) { return browser.GetState().OnButton(index, pressed); };
}
BrowserEvent EncoderPress(bool pressed = true)
{
    return [=](DVM3Browser& browser) { return browser.GetState().OnEncoderPress(pressed); };
}
// The step count carries its sign: 1 turns forward, -1 back. The second argument of OnEncoderTurn
// is 0.0f in every call of these tests, so only the steps decide the outcome.
BrowserEvent EncoderTurn(int steps)
{
    return [=](DVM3Browser& browser) { return browser.GetState().OnEncoderTurn(steps, 0.0f); };
}

// Joins the GoogleTest life cycle with the keyboard doubles. The doubles record what the browser
// asks of its neighbours in calls, and the tests read that record, the screens taken with
// TakeScreens and the LED values written to the parameters.
class DVM3BrowserTest : public ::testing::Test, public KeyboardFixture
{
protected:
    DVM3BrowserTest()
    {
        UseKeyboard(OutputHWManager::kDVM3Name);
        // The tab value chooses the controlled part: 0.5 gives part 1 and 0.0 gives part 0. With a
        // two-part preset this decides whether button 1 shows "P1" or the like icon, so
        // ButtonLayouts sets it again before every case.
        params.SetQuietly(keys.mapControllerTab, 0.5f); // controlled part 1
    }

    DVM3Browser& Browser() { return manager->GetBrowser(); }

    // Brings the browser into a state through its own go-to, then wipes the traces of the entry,
    // so that a test sees only what its event causes. kEditingPart2 has no case here: asking for
    // it from another state fails the assertion on the id. An ASSERT that fails in this helper
    // ends the helper, not the test that called it.
    void Enter(int state)
    {
        switch (state)
        {
        case DVM3Browser::kBrowsingPresets:
            Browser().GoToBrowsingPresets();
            break;
        case DVM3Browser::kBrowsingFilters:
            Browser().GoToBrowsingFilters();
            break;
        case DVM3Browser::kControllingPart:
            Browser().GoToControllingPart();
            break;
        case DVM3Browser::kAddingOrReplacingPart:
            Browser().GoToAddingOrReplacingPart();
            break;
        case DVM3Browser::kEditingParts:
            Browser().GoToEditingParts();
            break;
        case DVM3Browser::kEditingPart1:
            Browser().GoToEditingPart(1);
            break;
        case DVM3Browser::kRemovePart2:
            Browser().GoToRemovePart2();
            break;
        default:
            break;
        }
        ASSERT_EQ(Browser().GetState().GetId(), state);
        ASSERT_TRUE(WaitForTimers({OutputHWManager::kMessagePacingTimer})); // past the pacing of its screen
        // Entering a state records calls of its own, such as "RefreshFilterView" for the filters.
        // Without this clearing they would satisfy, or break, the counts a test makes after its
        // event.
        calls.calls.clear();
        // Taking the screens empties the queue, so the next TakeScreens returns only what was sent
        // after the entry.
        TakeScreens();
    }
};

// One row of the transition table: the event sent in a state, whether the state must claim it, the
// state that follows, and the neighbour calls that must or must not be seen.
struct Cell
{
    const char* name;
    int state;
    BrowserEvent event;
    bool handled;
    int next;
    // Calls that must be recorded at least once. More than once is accepted, because the entry of
    // the next state may make the same call again.
    std::vector<std::string> expected = {};
    // Calls that must not be recorded at all. They tell apart two ways out of one state, such as
    // applying the filters with button 0 and cancelling them with button 1, which calls
    // "ValidateFilter 0".
    std::vector<std::string> absent = {};
    // Runs after the state is entered and before the event, so it changes what the event meets
    // without changing the entry.
    std::function<void(RecordingBrowser&)> setup = {};
};

TEST_F(DVM3BrowserTest, StateByEventTable)
{
    using B = DVM3Browser;
    // Some rows share state and event and differ only by their setup. Button 0 in the filters
    // leaves for the presets while the node is "Root", but with the node "Types" it goes up one
    // level and stays. Button 1 there returns to the presets, or to adding a part when
    // partBeingAdded is 1.
    const std::vector<Cell> cells = {
        {"presets: 0 opens the filters", B::kBrowsingPresets, Button(0), true, B::kBrowsingFilters, {"RefreshFilterView", "BrowseStep 0"}},
        {"presets: 1 toggles the like", B::kBrowsingPresets, Button(1), true, B::kBrowsingPresets, {"ToggleBrowsedPresetLike"}},
        {"presets: 2 is previous", B::kBrowsingPresets, Button(2), true, B::kBrowsingPresets, {"GetBrowsedPresetId -1"}},
        {"presets: 3 is next", B::kBrowsingPresets, Button(3), true, B::kBrowsingPresets, {"GetBrowsedPresetId 1"}},
        {"presets: release", B::kBrowsingPresets, Button(0, false), false, B::kBrowsingPresets},
        {"presets: encoder press", B::kBrowsingPresets, EncoderPress(), false, B::kBrowsingPresets},
        {"presets: encoder turn", B::kBrowsingPresets, EncoderTurn(1), false, B::kBrowsingPresets},
        {"filters: encoder press validates", B::kBrowsingFilters, EncoderPress(), true, B::kBrowsingFilters, {"ValidateFilter 1"}},
        {"filters: encoder turn browses", B::kBrowsingFilters, EncoderTurn(2), true, B::kBrowsingFilters, {"BrowseFilter 2"}},
        {"filters: 0 applies and leaves", B::kBrowsingFilters, Button(0), true, B::kBrowsingPresets, {"ResetBrowsing"}, {"ValidateFilter 0"}},
        {"filters: 0 goes up a level", B::kBrowsingFilters, Button(0), true, B::kBrowsingFilters, {"GoBackOneFilterLevel"}, {},
         [](RecordingBrowser& browser) { browser.nodeName = "Types"; }},
        {"filters: 1 cancels", B::kBrowsingFilters, Button(1), true, B::kBrowsingPresets, {"ValidateFilter 0", "ResetBrowsing"}},
        {"filters: 1 back to the part", B::kBrowsingFilters, Button(1), true, B::kAddingOrReplacingPart, {"ValidateFilter 0"},
         {"SelectSlotFromHardware 1"},
         [](RecordingBrowser& browser) { browser.partBeingAdded = 1; }},
        {"filters: 2 steps back", B::kBrowsingFilters, Button(2), true, B::kBrowsingFilters, {"BrowseStep -1"}},
        {"filters: 3 steps on", B::kBrowsingFilters, Button(3), true, B::kBrowsingFilters, {"BrowseStep 1"}},
        {"filters: release", B::kBrowsingFilters, Button(1, false), false, B::kBrowsingFilters},
        {"controlling: 0 opens the filters", B::kControllingPart, Button(0), true, B::kBrowsingFilters},
        {"controlling: 1 adds a part", B::kControllingPart, Button(1), true, B::kAddingOrReplacingPart, {"SelectSlotFromHardware 1"}},
        {"controlling: 3 is next", B::kControllingPart, Button(3), true, B::kControllingPart, {"GetBrowsedPresetId 1"}},
        {"controlling: encoder press", B::kControllingPart, EncoderPress(), false, B::kControllingPart},
        {"adding: 0 keeps the controlled part", B::kAddingOrReplacingPart, Button(0), true, B::kBrowsingFilters, {},
         {"SelectSlotFromHardware 0"}},
        {"adding: 1 clears the controlled part", B::kAddingOrReplacingPart, Button(1), true, B::kBrowsingPresets,
         {"SelectSlotFromHardware 0"}},
        {"adding: 2 is previous", B::kAddingOrReplacingPart, Button(2), true, B::kAddingOrReplacingPart, {"GetBrowsedPresetId -1"}},
        {"adding: encoder turn", B::kAddingOrReplacingPart, EncoderTurn(1), false, B::kAddingOrReplacingPart},
        {"parts: encoder release is handled", B::kEditingParts, EncoderPress(false), true, B::kEditingParts},
        {"parts: 0 back to presets", B::kEditingParts, Button(0), true, B::kBrowsingPresets},
        {"parts: 1 edits part 1", B::kEditingParts, Button(1), true, B::kEditingPart1},
        {"parts: 2 edits part 2", B::kEditingParts, Button(2), true, B::kEditingPart2},
        {"parts: 3 removes part 2", B::kEditingParts, Button(3), true, B::kRemovePart2},
        {"part: turn in octave mode", B::kEditingPart1, EncoderTurn(1), true, B::kEditingPart1, {"ChangePartOctave 1 1"}},
        {"part: 0 back to the parts", B::kEditingPart1, Button(0), true, B::kEditingParts, {"SetEditedPart 0"}},
        {"part: 1 adds to the part", B::kEditingPart1, Button(1), true, B::kAddingOrReplacingPart, {"SelectSlotFromHardware 1"}},
        {"part: encoder press", B::kEditingPart1, EncoderPress(), false, B::kEditingPart1},
        {"remove: encoder press", B::kRemovePart2, EncoderPress(), true, B::kRemovePart2},
        {"remove: encoder turn", B::kRemovePart2, EncoderTurn(1), true, B::kRemovePart2},
        {"remove: 0 is no", B::kRemovePart2, Button(0), true, B::kEditingParts},
        {"remove: 1 is yes", B::kRemovePart2, Button(1), true, B::kBrowsingPresets, {"LoadPresetFromPath 2 '' 3"}},
        {"remove: 2 does nothing", B::kRemovePart2, Button(2), true, B::kRemovePart2},
    };
    for (const Cell& cell : cells)
    {
        // Both values steer the filter buttons, and a setup of an earlier row may have changed
        // them. They are put back before Enter so that the entry too runs with the defaults.
        browser.nodeName = "Root";
        browser.partBeingAdded = 0;
        Enter(cell.state);
        if (cell.setup)
            cell.setup(browser);
        // The event must run before the state is read on the next line. Its answer says whether
        // the state claimed the event, which is separate from moving: "remove: 2 does nothing" is
        // handled yet stays where it is.
        EXPECT_EQ(cell.event(Browser()), cell.handled) << cell.name;
        EXPECT_EQ(Browser().GetState().GetId(), cell.next) << cell.name;
        for (const std::string& call : cell.expected)
            EXPECT_GE(calls.Count(call), 1u) << cell.name << ": " << call;
        for (const std::string& call : cell.absent)
            EXPECT_EQ(calls.Count(call), 0u) << cell.name << ": " << call;
        // An event that is not claimed must have no side effect, so the record of calls has to be
        // empty, not merely free of the listed ones.
        if (!cell.handled)
        {
            EXPECT_TRUE(calls.calls.empty()) << cell.name;
        }
        // Each row starts from the preset browsing. A go-to towards the state already current
        // answers false and does nothing, so without this step a row that repeats the last state
        // would skip its entry.
        Browser().GoToBrowsingPresets();
    }
}

// The flag is true for the ids 3, 4 and 5 and false for the others listed. The ids are written as
// numbers, so a change in the order of the state enumeration has to be carried over here.
TEST_F(DVM3BrowserTest, PartEditingLooks)
{
    for (const auto& [state, editing] : std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, false}, {3, true},
                                                                          {4, true}, {5, true}, {7, false}})
    {
        Enter(state);
        EXPECT_EQ(Browser().GetState().ShowsPartEditing(), editing) << state;
    }
}

// Follows the encoder through the two modes of the parts screen. At first a turn only moves the
// selected edge among 0 to 3; after a press the same turn changes the range itself.
TEST_F(DVM3BrowserTest, PartRangeEdgesWrap)
{
    Enter(DVM3Browser::kEditingParts);
    // Starting from edge 1, three single steps give 2, 3 and 0, and one step back from 0 gives 3.
    manager->SetPartRangeEdge(1);
    std::vector<int> edges;
    for (int i = 0; i < 3; ++i)
    {
        Browser().GetState().OnEncoderTurn(1, 0.0f);
        edges.push_back(manager->GetPartRangeEdge());
    }
    EXPECT_EQ(edges, (std::vector<int>{2, 3, 0}));
    Browser().GetState().OnEncoderTurn(-1, 0.0f);
    EXPECT_EQ(manager->GetPartRangeEdge(), 3);
    // Selecting an edge stays inside the keyboard manager: the preset neighbours have not been
    // asked for anything yet.
    EXPECT_TRUE(calls.calls.empty());
    // While the pacing timer runs a screen may be held back. Stopping it and emptying the queue
    // makes sure that the screen taken below comes from the next turn and is sent at once.
    manager->stopTimer(OutputHWManager::kMessagePacingTimer);
    TakeScreens();
    Browser().GetState().OnEncoderTurn(1, 0.0f);
    const auto ranges = TakeScreens();
    ASSERT_FALSE(ranges.empty()) << "each turn shows the ranges again";
    // The first byte of a screen is its content id; 29 is the parts screen, the same id that
    // PartStatesDrawTheirScreenOnEntry expects. The cast keeps the comparison independent of
    // whether char is signed.
    EXPECT_EQ(static_cast<uint8_t>(ranges[0][0]), 29);
    // The press switches to editing the range. The edge selected at this point is 0, since the
    // last turn went on from 3, and the next turn is then passed on as a change to part 1.
    Browser().GetState().OnEncoderPress(true);
    EXPECT_TRUE(manager->IsPartRangeEditing());
    Browser().GetState().OnEncoderTurn(1, 0.0f);
    EXPECT_EQ(calls.Count("ChangePartRange 1"), 1u);
}

// A turn of several steps past the last edge starts again at the first edge.
TEST_F(DVM3BrowserTest, ALongTurnPastTheLastEdgeStartsAtTheFirst)
{
    Enter(DVM3Browser::kEditingParts);
    // The wrap is not a modulo. From 3, two steps reach 5 and land on 0, where a modulo of 4 would
    // give 1; from 2, five steps reach 7 and also land on 0; from 0, two steps back reach -2 and
    // land on 3, not 2.
    for (const auto& [from, steps, to] : {std::tuple{3, 2, 0}, std::tuple{2, 5, 0}, std::tuple{0, -2, 3}})
    {
        manager->SetPartRangeEdge(from);
        Browser().GetState().OnEncoderTurn(steps, 0.0f);
        EXPECT_EQ(manager->GetPartRangeEdge(), to) << from << " " << steps;
    }
}

// Each part state draws its screen when it is entered: the ranges, the octave of the edited part,
// the question before part 2 is removed.
TEST_F(DVM3BrowserTest, PartStatesDrawTheirScreenOnEntry)
{
    struct Case
    {
        int state;
        uint8_t contentId;
        std::string text;
    };
    for (const Case& c : {Case{DVM3Browser::kEditingParts, 29, "Multi Part"}, Case{DVM3Browser::kEditingPart1, 30, "Octave"},
                          Case{DVM3Browser::kRemovePart2, 26, "Remove Part 2 ?"}})
    {
        SCOPED_TRACE(c.text);
        // Starting from the presets makes each go-to below a real transition. Enter is not used
        // for the target state itself, because it would take away the very screen this test looks
        // for.
        Enter(DVM3Browser::kBrowsingPresets);
        // With the pacing timer stopped the entry screen goes out at once, so TakeScreens needs no
        // waiting.
        manager->stopTimer(OutputHWManager::kMessagePacingTimer);
        switch (c.state)
        {
        case DVM3Browser::kEditingParts:
            Browser().GoToEditingParts();
            break;
        case DVM3Browser::kEditingPart1:
            Browser().GoToEditingPart(1);
            break;
        default:
            Browser().GoToRemovePart2();
            break;
        }
        const auto screens = TakeScreens();
        ASSERT_FALSE(screens.empty());
        EXPECT_EQ(static_cast<uint8_t>(screens[0][0]), c.contentId);
        // The id is checked on the first screen only, but the text may be in any of the screens
        // sent, so all of them are searched.
        const bool found = std::any_of(screens.begin(), screens.end(),
                                       [&](const std::string& s) { return s.find(c.text) != std::string::npos; });
        EXPECT_TRUE(found);
    }
}

// Adding or replacing a part takes the modified snapshot and shows the current preset again.
TEST_F(DVM3BrowserTest, AddingAPartTakesTheSnapshotAndShowsTheCurrentPreset)
{
    // The order matters: true comes first, so the second pass shows that a snapshot already taken
    // is replaced by false and not kept.
    for (const bool modified : {true, false})
    {
        Enter(DVM3Browser::kBrowsingPresets);
        presets.SetModified(modified);
        manager->stopTimer(OutputHWManager::kMessagePacingTimer);
        Browser().GoToAddingOrReplacingPart();
        // The snapshot is taken during the go-to, so the modified flag has to be set before it.
        EXPECT_EQ(manager->GetModifiedSnapshot(), modified);
        EXPECT_FALSE(manager->IsBrowsingOtherPreset());
        EXPECT_FALSE(TakeScreens().empty()) << "the current preset is shown";
    }
    presets.SetModified(false);
}

// Editing a part starts in octave mode, and buttons 2 and 3 choose between octave and channel. The
// chosen mode has LED state 2 and the other LED state 1, and the mode decides where an encoder
// turn goes.
TEST_F(DVM3BrowserTest, ChannelLedLightsInChannelMode)
{
    Enter(DVM3Browser::kEditingPart1);
    EXPECT_EQ(Browser().GetButtons()[2].ledState, 2);
    EXPECT_EQ(Browser().GetButtons()[3].ledState, 1);
    Browser().GetState().OnButton(2, true); // already octave mode: nothing
    // Choosing the mode already active must not redraw. This also leaves the queue empty, so the
    // first screen taken further down belongs to the switch to channel mode.
    EXPECT_TRUE(TakeScreens().empty());
    Browser().GetState().OnButton(3, true);
    EXPECT_EQ(Browser().GetButtons()[2].ledState, 1);
    EXPECT_EQ(Browser().GetButtons()[3].ledState, 2);
    // LED state 2 is written to the parameter as 0.5, and state 1 as 0.25 in
    // ButtonsAndTheirLedRules. Only the last value is compared, since earlier writes for this LED
    // remain in the list.
    EXPECT_EQ(WrittenFloats(keys.screenLeds[3]).back(), 0.5f);
    const auto screens = TakeScreens();
    ASSERT_FALSE(screens.empty());
    EXPECT_NE(screens[0].find("Midi Ch."), std::string::npos);
    // In octave mode this turn would give "ChangePartOctave 1 1", as in the transition table. Now
    // it changes the MIDI channel of the same part by the same step.
    Browser().GetState().OnEncoderTurn(1, 0.0f);
    EXPECT_EQ(calls.Count("ChangePartMidiChannel 1 1"), 1u);
}

TEST_F(DVM3BrowserTest, ButtonsAndTheirLedRules)
{
    // Built without LED states; a refresh sends buttons 2 and 3, and 0 and 1 only when changed.
    KeyboardFixture fresh;
    // A second fixture gives LED parameters with no earlier writes, so the lists compared below
    // hold the first refresh and nothing else.
    fresh.UseKeyboard(OutputHWManager::kDVM3Name);
    EXPECT_EQ(fresh.manager->GetBrowser().GetButtons()[0].label, "Types");
    for (const ParamId led : fresh.keys.screenLeds)
        EXPECT_TRUE(fresh.WrittenFloats(led).empty());
    // The refresh draws the same layout again. Buttons 2 and 3 write their LED regardless, while 0
    // and 1 stay silent because their state has not changed since construction.
    fresh.manager->GetBrowser().GetState().Refresh();
    EXPECT_TRUE(fresh.WrittenFloats(fresh.keys.screenLeds[0]).empty());
    EXPECT_TRUE(fresh.WrittenFloats(fresh.keys.screenLeds[1]).empty());
    EXPECT_EQ(fresh.WrittenFloats(fresh.keys.screenLeds[2]), std::vector<float>{0.25f});
    EXPECT_EQ(fresh.WrittenFloats(fresh.keys.screenLeds[3]), std::vector<float>{0.25f});

    LogCapture log({"midi"});
    // An LED state outside the known ones is refused as a whole: the error is logged, and the
    // label "x" does not replace "Types".
    Browser().SetButton(0, false, "x", 5, 0, 4);
    EXPECT_TRUE(log.Contains("LED state 4 does not exist."));
    EXPECT_EQ(Browser().GetButtons()[0].label, "Types");
    // The LED state is valid this time and only the index is out of range, as the four buttons are
    // 0 to 3. The call must simply come back.
    Browser().SetButton(4, false, "x", 5, 0, 1);
    EXPECT_FALSE(Browser().GoToBrowsingPresets()); // already there

    // A liked preset turns button 1 from icon 29 with LED state 1 into icon 28 with LED state 2.
    // The refresh reads the flag again, so no transition is needed to show it.
    browser.browsed.isFavorite = true;
    Browser().GetState().Refresh();
    EXPECT_EQ(Browser().GetButtons()[1].icon, 28);
    EXPECT_EQ(Browser().GetButtons()[1].ledState, 2);
}

TEST_F(DVM3BrowserTest, ReturningFromTheFiltersShowsTheBrowsedPreset)
{
    Enter(DVM3Browser::kBrowsingPresets);
    Browser().GetState().OnButton(0, true);
    // Cleared after the filters have been entered, so the count below can only come from the way
    // back. The argument 0 of "GetBrowsedPresetId" stands for the browsed preset itself, where -1
    // and 1 are its neighbours.
    calls.calls.clear();
    Browser().GetState().OnButton(1, true);
    EXPECT_EQ(Browser().GetState().GetId(), DVM3Browser::kBrowsingPresets);
    EXPECT_GE(calls.Count("GetBrowsedPresetId 0"), 1u);
}

// Entering the preset browsing shows the browsed preset, except on the way back from adding or
// replacing a part, which keeps the current preset shown; the state left runs its exit first.
TEST_F(DVM3BrowserTest, EnteringThePresetsShowsTheBrowsedPresetUnlessBackFromAPart)
{
    // The browsed preset is given a name and an instrument of its own, so that showing it can be
    // told from showing the current one.
    browser.browsed.name = "Bright";
    browser.browsed.instrumentId = 5;
    for (const auto& [from, shown] : {std::pair{DVM3Browser::kBrowsingFilters, true},
                                      std::pair{DVM3Browser::kAddingOrReplacingPart, false}})
    {
        SCOPED_TRACE(from);
        Enter(from);
        // Reporting a preset change puts the current preset back on show. The assertion after it
        // makes sure that the flag starts false, so a true value later can only come from entering
        // the presets.
        manager->OnPresetChanged(manager->GetManagerPreset(), false, false);
        ASSERT_FALSE(manager->IsBrowsingOtherPreset());
        calls.calls.clear();
        // Button 1 leads to the presets from both states, by cancelling the filters or by clearing
        // the controlled part, so one event serves both cases.
        Browser().GetState().OnButton(1, true);
        EXPECT_EQ(Browser().GetState().GetId(), DVM3Browser::kBrowsingPresets);
        EXPECT_EQ(manager->IsBrowsingOtherPreset(), shown);
        if (from == DVM3Browser::kBrowsingFilters)
        {
            const auto exit = std::find(calls.calls.begin(), calls.calls.end(), "ValidateFilter 0");
            const auto enter = std::find(calls.calls.begin(), calls.calls.end(), "GetBrowsedPresetId 0");
            ASSERT_NE(exit, calls.calls.end());
            EXPECT_LT(exit, enter) << "the filters' exit runs before the presets' entry";
        }
    }
}

// Previous and next show the neighbour at once and load it when browsing pauses.
TEST_F(DVM3BrowserTest, PreviousAndNextLoadLater)
{
    for (const int button : {2, 3})
    {
        Enter(DVM3Browser::kBrowsingPresets);
        // The timer may still run from the entry or from the previous button. Stopping it makes
        // the check below prove that this press started it.
        manager->stopTimer(OutputHWManager::kLoadBrowsedTimer);
        Browser().GetState().OnButton(button, true);
        EXPECT_TRUE(manager->isTimerRunning(OutputHWManager::kLoadBrowsedTimer)) << button;
        EXPECT_EQ(calls.Count("LoadBrowsedEntry"), 0u) << button;
    }
    manager->stopTimer(OutputHWManager::kLoadBrowsedTimer);
}

// Without a preset browser controller a browse layout cannot be drawn; the first layout of a new
// keyboard manager gives way to it, and the browser then works once the controller is there.
TEST_F(DVM3BrowserTest, MissingBrowserControllerAtConstruction)
{
    // The pointer is cleared after the fixture has built its own manager, so the first half tests
    // a late loss of the controller and the second half a construction without one.
    controller.browser = nullptr;
    try
    {
        Browser().ShowBrowseButtons(false);
        ADD_FAILURE() << "a browse layout needs the browser controller";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    std::unique_ptr<OutputHWManager> later;
    {
        LogCapture log({"controllers"});
        // Called directly, the layout throws; inside the constructor the same error must end as an
        // information message, so that a keyboard can exist before its preset browser does.
        ASSERT_NO_THROW(later = std::make_unique<OutputHWManager>(&controller));
        EXPECT_TRUE(log.HasMessage("controllers", CLog::kInfo,
                                   "DVM3Browser: first layout not drawn: The preset Browser Controller hasn't been created yet"));
    }
    controller.browser = &browser;
    calls.calls.clear();
    // The go-to is made on the manager built without a controller. It proves that the failed first
    // layout did not leave that browser half set up.
    EXPECT_TRUE(later->GetBrowser().GoToBrowsingFilters());
    EXPECT_GE(calls.Count("RefreshFilterView"), 1u) << "the filters' entry runs: the browser is initialised";
}

// A go-to asked for while a state is being left gives way to the transition under way; a go-to
// made by a state's entry wins, and the outer transition draws nothing after it.
TEST_F(DVM3BrowserTest, TransitionsMadeDuringATransition)
{
    Enter(DVM3Browser::kBrowsingFilters);
    bool asked = false;
    // Starts as true so that the refusal expected below is really the answer of the nested go-to
    // and not the initial value.
    bool granted = true;
    // The hook runs while the double records a call, which puts the nested go-to inside the exit
    // of the filters, where "ValidateFilter 0" is made. The asked flag lets it act once, as later
    // calls may carry the same text.
    calls.onAdd = [&](const std::string& call) {
        if (call == "ValidateFilter 0" && !asked)
        {
            asked = true;
            granted = Browser().GoToEditingParts();
        }
    };
    Browser().GetState().OnButton(1, true);
    // The hook captures local variables by reference, so it is removed as soon as the event is
    // over and before other calls are recorded.
    calls.onAdd = nullptr;
    ASSERT_TRUE(asked);
    EXPECT_FALSE(granted);
    EXPECT_EQ(Browser().GetState().GetId(), DVM3Browser::kBrowsingPresets);

    Enter(DVM3Browser::kBrowsingPresets);
    asked = false;
    // "BrowseStep 0" belongs to the entry of the filters, so this time the go-to is made when the
    // new state is already current. That is why it is granted here and was refused during the
    // exit.
    calls.onAdd = [&](const std::string& call) {
        if (call == "BrowseStep 0" && !asked)
        {
            asked = true;
            granted = Browser().GoToEditingParts();
        }
    };
    Browser().GetState().OnButton(0, true);
    calls.onAdd = nullptr;
    ASSERT_TRUE(asked);
    EXPECT_TRUE(granted);
    EXPECT_EQ(Browser().GetState().GetId(), DVM3Browser::kEditingParts);
    // Had the outer transition gone on drawing after the entry returned, the filter buttons would
    // have covered these, and button 1 would show icon 61 with no label.
    EXPECT_EQ(Browser().GetButtons()[1].label, "P1") << "the parts' buttons stay drawn";
    EXPECT_EQ(Browser().GetButtons()[1].icon, 39);
}

// Every button layout: label, icon, value and LED of the four buttons.
TEST_F(DVM3BrowserTest, ButtonLayouts)
{
    using Layout = std::array<std::tuple<std::string, int, int, int>, 4>; // label, icon, value, LED
    // This preset counts as two parts: the multi instrument id, mode 1 and an instrument for each
    // part. The assertion below checks that before any layout depends on it.
    PresetData twoParts;
    twoParts.id.name = "Layered";
    twoParts.id.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
    twoParts.id.mode = 1;
    twoParts.id.instrumentPart1 = 73;
    twoParts.id.instrumentPart2 = 5;
    ASSERT_TRUE(OutputHWManager::IsTwoPartPreset(twoParts));
    PresetData onePart;
    onePart.id.name = "Grand";
    onePart.id.instrumentId = 73;
    onePart.id.instrumentPart1 = 73;
    // The plain browse layout is the baseline: the other browse cases differ from it in button 0
    // or 1, while the previous and next buttons stay the same throughout.
    const Layout browse{{{"Types", 0, 0, 1}, {"", 29, 0, 1}, {"", 58, 0, 1}, {"", 57, 0, 1}}};
    struct Case
    {
        const char* name;
        std::function<void()> show;
        Layout expected;
    };
    const std::vector<Case> cases{
        {"browse, not liked", [&] { Browser().ShowBrowseButtons(false); }, browse},
        {"browse, liked",
         [&] {
             browser.browsed.isFavorite = true;
             Browser().ShowBrowseButtons(false);
         },
         {{{"Types", 0, 0, 1}, {"", 28, 0, 2}, {"", 58, 0, 1}, {"", 57, 0, 1}}}},
        {"browse, playlist",
         [&] {
             // An active playlist blanks buttons 0 and 1 altogether, with LED state 0, while
             // previous and next remain usable.
             browser.playlistActive = true;
             Browser().ShowBrowseButtons(false);
         },
         {{{"", 0, 0, 0}, {"", 0, 0, 0}, {"", 58, 0, 1}, {"", 57, 0, 1}}}},
        {"browse, two parts, part 1 controlled",
         [&] {
             presets.GetEditedPreset() = twoParts;
             Browser().ShowBrowseButtons(false);
         },
         {{{"Types", 0, 0, 1}, {"P1", 42, 0, 1}, {"", 58, 0, 1}, {"", 57, 0, 1}}}},
        {"browse, two parts, part 0 controlled",
         [&] {
             presets.GetEditedPreset() = twoParts;
             // With part 0 controlled there is no single part to show on button 1, so the two-part
             // preset gets the same layout as a plain one.
             params.SetQuietly(keys.mapControllerTab, 0.0f);
             Browser().ShowBrowseButtons(false);
         },
         browse},
        {"browse, adding part 2 to both parts",
         [&] {
             presets.GetEditedPreset() = twoParts;
             // When both parts exist, adding to part 2 shows "P2" with icon 61 on button 1. With a
             // one-part preset the same button shows icon 10 and no label.
             browser.partBeingAdded = 2;
             Browser().ShowBrowseButtons(false);
         },
         {{{"Types", 0, 0, 1}, {"P2", 61, 0, 1}, {"", 58, 0, 1}, {"", 57, 0, 1}}}},
        {"browse, adding a part to one part",
         [&] {
             presets.GetEditedPreset() = onePart;
             browser.partBeingAdded = 1;
             Browser().ShowBrowseButtons(false);
         },
         {{{"Types", 0, 0, 1}, {"", 10, 0, 1}, {"", 58, 0, 1}, {"", 57, 0, 1}}}},
        {"filters", [&] { Browser().ShowFilterButtons(); },
         {{{"", 2, 0, 1}, {"", 61, 0, 1}, {"", 59, 0, 1}, {"", 60, 0, 1}}}},
        {"parts", [&] { Browser().ShowPartsButtons(); },
         {{{"", 2, 0, 1}, {"P1", 39, 0, 1}, {"P2", 39, 0, 1}, {"P2", 10, 0, 1}}}},
        {"part 2, octave mode", [&] { Browser().ShowPartButtons(2, false, false, 0); },
         {{{"", 2, 0, 1}, {"P2", 42, 0, 1}, {"Oct", 0, 2, 2}, {"Chan", 0, 1, 1}}}},
        {"part 1, alternative, channel mode", [&] { Browser().ShowPartButtons(1, true, false, 1); },
         {{{"", 2, 0, 1}, {"P1", 61, 0, 1}, {"Oct", 0, 1, 1}, {"Chan", 0, 2, 2}}}},
        {"remove part 2", [&] { Browser().ShowRemovePart2Buttons(); },
         {{{"No", 0, 0, 1}, {"Yes", 0, 0, 1}, {"", 0, 0, 0}, {"", 0, 0, 0}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case changes the shared doubles and leaves them changed, so everything that a
        // layout reads is reset before the case runs.
        browser.browsed.isFavorite = false;
        browser.playlistActive = false;
        browser.partBeingAdded = 0;
        presets.GetEditedPreset() = PresetData{};
        params.SetQuietly(keys.mapControllerTab, 0.5f);
        c.show();
        for (std::size_t i = 0; i < 4; ++i)
        {
            const DVM3Browser::Button& button = Browser().GetButtons()[i];
            const auto& [label, icon, value, led] = c.expected[i];
            EXPECT_EQ(button.label, label) << "button " << i;
            EXPECT_EQ(button.icon, icon) << "button " << i;
            EXPECT_EQ(button.value, value) << "button " << i;
            EXPECT_EQ(button.ledState, led) << "button " << i;
        }
    }
    browser.browsed.isFavorite = false;
    browser.playlistActive = false;
    browser.partBeingAdded = 0;
    presets.GetEditedPreset() = PresetData{};
}

} // namespace
