// The parameter-bound buttons built from GUI documents: the shown state, the values written
// and their gestures, the fade of a reset, presses taken by MIDI learn, the circular steps
// with wrap and skipped values, the modulable button and the parameter text label.

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"
#include "jucecorvanelib/src/widgets/buttons/CircularButton.h"
#include "jucecorvanelib/src/widgets/buttons/ModulableButton.h"
#include "jucecorvanelib/src/widgets/displays/ParamTextDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"

#include <limits>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
using Journal = std::vector<std::string>;

// Builds a widget from a short GUI document, drives it by clicks or by changes made in the model,
// then compares what the model recorded. mBuilder plays the model: mParams holds the parameters by
// id, and Take hands over the journal of begin, set and end calls recorded since the previous
// Take. Tests therefore call Take once after building or preparing, to drop earlier entries, and
// again after the action under test. Loop tests call Reset before they build again, and the
// parameters entered in SetUp stay usable after it.
class ParameterButtonTest : public test::ButtonFixture
{
protected:
    // The first field of a parameter is its number of discrete values, 0 for a continuous one.
    // Values are normalised, so position i of n is i / (n - 1): "Mode" with 4 values moves in
    // thirds, "Type" with 5 values in quarters, and "Mod Amount" with 2 values is 0 or 1.
    void SetUp() override
    {
        // The base set-up comes first, since the parameters are entered through the fixture's
        // mBuilder.
        ButtonFixture::SetUp();
        mBuilder->mParams[7] = {0, 0.0f, "Tremolo"};
        mBuilder->mParams[8] = {4, 0.0f, "Mode"};
        mBuilder->mParams[9] = {5, 0.0f, "Type"};
        mBuilder->mParams[10] = {2, 0.0f, "Mod Amount"};
        mBuilder->mParams[11] = {4, 0.0f, "Feedback"};
        mBuilder->mParams[12] = {0, 0.0f, "Depth"};
    }
    // Wraps the attributes in one element titled "b", 40 by 20 at the origin, so pixel (20, 10) in
    // the drawing tests is its centre. Returns the built widget as a T.
    template <class T> T& BuildOne(const std::string& tag, const std::string& attributes)
    {
        // A '>' in the attributes means that the caller has closed the start tag and added
        // children. Such a string ends in the closing tag without its last '>', as in:
        // param="7"><multiple_params param="10"/></modbutton. An attribute value containing '>'
        // would be mistaken for children.
        const bool children = attributes.find('>') != std::string::npos;
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and this method has
        // to return a reference. After a failed build the lookup below still runs.
        EXPECT_TRUE(Build("<" + tag + " title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" " + attributes +
                          (children ? ">" : "/>")))
            << mBuilder->GetLastError();
        return Get<T>("b");
    }
    // Reads the value from the model, not the state that the button shows, so a test can tell a
    // write from a mere change of look.
    float Value(std::int32_t id) { return mBuilder->mParams[id].mValue; }
};

TEST_F(ParameterButtonTest, AClickWritesTheOtherStateInOneGesture)
{
    auto& b = BuildOne<ButtonControlled>("buttoncontrolled", "param=\"7\"");
    // Drops whatever the build recorded, so that the journal compared below holds the click alone.
    mBuilder->Take();
    Click(b);
    EXPECT_TRUE(b.GetToggleState());
    EXPECT_EQ(mBuilder->Take(), (Journal{"begin 7", "set 7 1.00", "end 7"}));
    Click(b);
    EXPECT_EQ(mBuilder->Take(), (Journal{"begin 7", "set 7 0.00", "end 7"}));
    // With no press open, the write brings its own begin and end. The same call again is dropped,
    // because the parameter already holds 1.
    b.SetToggleState(true); // a slot's write, outside a press
    EXPECT_EQ(mBuilder->Take(), (Journal{"begin 7", "set 7 1.00", "end 7"}));
    b.SetToggleState(true);
    EXPECT_TRUE(mBuilder->Take().empty()) << "the parameter holds the value already";
}

// Without a discrete on step a value above 0 shows as on, even 0.01 or the out-of-range 1.5, and
// "invert" turns that round. With an on step only that step counts: index 2 of 4 is 2/3, so 1.0,
// which is index 3, shows as off although it is larger.
TEST_F(ParameterButtonTest, TheShownStateFollowsTheModel)
{
    struct Row
    {
        const char* attributes;
        std::int32_t id;
        float value;
        bool on;
    };
    const Row rows[] = {
        {"param=\"7\"", 7, 0.0f, false},          {"param=\"7\"", 7, 0.01f, true},
        {"param=\"7\" invert=\"true\"", 7, 0.0f, true}, {"param=\"7\"", 7, 1.5f, true},
        {"param=\"8\" state-on-discrete-value=\"2\"", 8, 2.0f / 3.0f, true},
        {"param=\"8\" state-on-discrete-value=\"2\"", 8, 1.0f, false},
    };
    for (const Row& row : rows)
    {
        Reset();
        auto& b = BuildOne<ButtonControlled>("buttoncontrolled", row.attributes);
        // Changes the value and notifies the button, as a change from outside would. Assigning
        // mValue alone changes the model without telling the button.
        mBuilder->SetFromElsewhere(row.id, row.value);
        EXPECT_EQ(b.GetToggleState(), row.on) << row.attributes << " at " << row.value;
    }
}

// The on value comes from the step index: 2 of 4 values gives 2 / 3. The second click goes back to
// 0, not to the step below.
TEST_F(ParameterButtonTest, ADiscreteOnStepIsWrittenAndTheOffValueAfterIt)
{
    auto& b = BuildOne<ButtonControlled>("buttoncontrolled", "param=\"8\" state-on-discrete-value=\"2\"");
    EXPECT_FLOAT_EQ(b.mOnValue, 2.0f / 3.0f);
    Click(b);
    EXPECT_FLOAT_EQ(Value(8), 2.0f / 3.0f);
    Click(b);
    EXPECT_FLOAT_EQ(Value(8), 0.0f);
}

TEST_F(ParameterButtonTest, MidiOnlyWritesNothingAndSignalsTheUnswappedValue)
{
    // The on value 0.75 differs from the off value 0, so the value signalled below shows which of
    // the two was sent.
    auto& b = BuildOne<ButtonControlled>("buttoncontrolled", "param=\"7\" midi-only=\"true\" invert=\"true\" "
                                                             "state-on-value=\"0.75\"");
    std::vector<std::pair<int, float>> signalled;
    SignalSlotEntry entry;
    ASSERT_TRUE(b.GetSignal("ParameterValueChangedWithParamId", entry));
    // The entry holds a pointer to the signal, and any_cast throws unless the signature matches
    // exactly. The scoped connection is declared after the vector, so it disconnects before the
    // vector that the lambda fills is destroyed.
    boost::signals2::scoped_connection c =
        boost::any_cast<boost::signals2::signal<void(int, float)>*>(entry.value)->connect(
            [&](int id, float v) { signalled.emplace_back(id, v); });
    mBuilder->Take();
    ASSERT_TRUE(b.GetToggleState()) << "inverted at 0";
    // At value 0 the inverted button shows on, so this click turns it off. A normal inverted write
    // would now be 0.75, but with "midi-only" nothing is written and the signal carries the plain
    // off value 0.
    Click(b); // off: the inverted target is the on value
    EXPECT_TRUE(mBuilder->Take().empty());
    ASSERT_EQ(signalled.size(), 1u);
    EXPECT_EQ(signalled[0], std::make_pair(7, 0.0f)) << "the off value, not swapped by invert";
}

// The gesture opens at the press and stays open until the release. A plain button writes once, at
// the press, and the release only closes the gesture. A momentary one writes a second value before
// the close.
TEST_F(ParameterButtonTest, ATriggerOnPressButtonWritesAtThePressAndNotAgainAtTheRelease)
{
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    struct Row
    {
        const char* attributes;
        juce::ModifierKeys mods;
        Journal atPress;   // after the press
        Journal atRelease; // after the release
        bool onAfter;
    };
    const Row rows[] = {
        {"", left, {"begin 7", "set 7 1.00"}, {"end 7"}, true},
        {"left-click-only=\"true\"", right, {}, {}, false}, // no toggle
        // A momentary trigger is on while held: the on value at the press, the off value at
        // the release, in one gesture.
        {"monostable=\"true\"", left, {"begin 7", "set 7 1.00"}, {"set 7 0.00", "end 7"}, false},
    };
    for (const Row& row : rows)
    {
        Reset();
        // The first row leaves the parameter at 1. Setting 0 before the build makes each row start
        // from an off button, so that its press writes 1.00.
        mBuilder->mParams[7].mValue = 0.0f;
        auto& b = BuildOne<ButtonControlled>(
            "buttoncontrolled", std::string("param=\"7\" istrigonmousedown=\"true\" ") + row.attributes);
        mBuilder->Take();
        b.mouseDown(MouseOn(b, {5.0f, 5.0f}, {5.0f, 5.0f}, row.mods));
        // Taken between press and release, which shows at which edge a call was made. A single
        // check after the release could not tell the two apart.
        EXPECT_EQ(mBuilder->Take(), row.atPress) << row.attributes;
        b.mouseUp(MouseOn(b, {5.0f, 5.0f}, {5.0f, 5.0f}, row.mods));
        EXPECT_EQ(mBuilder->Take(), row.atRelease) << row.attributes;
        EXPECT_EQ(b.GetToggleState(), row.onAfter) << row.attributes;
    }
}

// The signal follows the shown state, not each change of the value. Going to 1.5 turns the button
// on and signals 1.0; going on to 0.5 leaves it on and signals nothing.
TEST_F(ParameterButtonTest, AChangeOfTheShownStateSignalsTheValue)
{
    auto& b = BuildOne<ButtonControlled>("buttoncontrolled", "param=\"7\"");
    std::vector<double> signalled;
    SignalSlotEntry entry;
    ASSERT_TRUE(b.GetSignal("ParameterValueChanged", entry));
    boost::signals2::scoped_connection c = boost::any_cast<boost::signals2::signal<void(double)>*>(entry.value)->connect(
        [&](double v) { signalled.push_back(v); });
    mBuilder->SetFromElsewhere(7, 1.5f);
    mBuilder->SetFromElsewhere(7, 0.5f); // still on
    EXPECT_EQ(signalled, (std::vector<double>{1.0})) << "the clamped value, once per change of state";
}

// One step on a parameter of 5 values is 1 / 4, so a click from 0 gives 0.25. The Alt-click is
// held back only while the debug flag is set; without the flag it steps like a plain click.
TEST_F(ParameterButtonTest, ACircularStepHappensAtThePressWithTriggerOnPressElseAtTheRelease)
{
    struct Row
    {
        const char* attributes;
        juce::ModifierKeys mods;
        bool debugTool;
        float afterPress;
        float afterRelease;
    };
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    const juce::ModifierKeys altLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    const Row rows[] = {
        {"istrigonmousedown=\"true\"", left, false, 0.25f, 0.25f},
        {"", left, false, 0.0f, 0.25f},
        {"", altLeft, true, 0.0f, 0.0f}, // the debug tool's Alt-click
        {"", altLeft, false, 0.0f, 0.25f},
    };
    for (const Row& row : rows)
    {
        Reset();
        auto& b = BuildOne<CircularButton>("circularbutton", std::string("param=\"9\" ") + row.attributes);
        b.mDebugFlag = row.debugTool;
        // Set in the model after the build, without a notification. The step starts from the
        // parameter's value at the time of the click, so this is enough to fix the starting point.
        mBuilder->mParams[9].mValue = 0.0f;
        std::vector<std::pair<int, float>> signalled;
        SignalSlotEntry entry;
        ASSERT_TRUE(b.GetSignal("ParameterValueChangedWithParamId", entry));
        boost::signals2::scoped_connection c =
            boost::any_cast<boost::signals2::signal<void(int, float)>*>(entry.value)->connect(
                [&](int id, float v) { signalled.emplace_back(id, v); });
        b.mouseDown(MouseOn(b, {5.0f, 5.0f}, {5.0f, 5.0f}, row.mods));
        EXPECT_FLOAT_EQ(Value(9), row.afterPress) << row.attributes << " debug " << row.debugTool;
        b.mouseUp(MouseOn(b, {5.0f, 5.0f}, {5.0f, 5.0f}, row.mods));
        EXPECT_FLOAT_EQ(Value(9), row.afterRelease) << row.attributes << " debug " << row.debugTool;
        // A row that ends at 0 made no step and must signal nothing. The others must signal
        // exactly once, whichever edge made the step.
        const bool stepped = row.afterRelease != 0.0f;
        using Signalled = std::vector<std::pair<int, float>>;
        const Signalled expected = stepped ? Signalled{{9, 0.25f}} : Signalled{};
        EXPECT_EQ(signalled, expected) << row.attributes;
    }
}

// The parameter is off at once, but the button goes on showing on while it fades. The state turns
// off in the middle of the fade, and the opacity is back to full at the end.
TEST_F(ParameterButtonTest, AResetFadesOutOverItsTicksAndWritesNothing)
{
    auto& b = BuildOne<ButtonControlled>("buttoncontrolled", "param=\"7\" automatic-reset-ms=\"200\"");
    // The button must be on first, because it is the change from on to off that starts the reset
    // timer.
    mBuilder->SetFromElsewhere(7, 1.0f);
    ASSERT_TRUE(b.GetToggleState());
    mBuilder->Take();
    mBuilder->SetFromElsewhere(7, 0.0f);
    ButtonTimerReset& timer = b.GetResetTimer();
    ASSERT_TRUE(timer.isTimerRunning());
    // 200 ms in 20 ticks makes one tick every 10 ms.
    EXPECT_EQ(timer.mTicksLeft, 20);
    int ticks = 0;
    int offAt = -1;
    // The ticks are called by hand, so no message loop or waiting is needed. The limit of 100 ends
    // the test if the timer never stops itself.
    while (timer.isTimerRunning() && ticks < 100)
    {
        timer.timerCallback();
        ++ticks;
        // Keeps only the first tick at which the button is off. After 10 of 20 ticks the fade
        // stands at half, and tick 11 is the first one past it.
        if (offAt < 0 && !b.GetToggleState())
            offAt = ticks;
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(offAt, 11) << "off once the fade passes half transparency";
    EXPECT_FLOAT_EQ(b.getAlpha(), 1.0f);
    EXPECT_TRUE(mBuilder->Take().empty()) << "the fade never writes the parameter";
}

TEST_F(ParameterButtonTest, APressTakenByMidiLearnChangesNothing)
{
    // Set once before the loop, so it has to hold for both buttons across the Reset calls.
    mBuilder->mTakesPress = true;
    for (const char* tag : {"buttoncontrolled", "circularbutton"})
    {
        Reset();
        // Asked for as the common base Button, so one body serves both tags. Parameter 9 has
        // discrete values, which the circular button needs for its steps.
        auto& b = BuildOne<Button>(tag, "param=\"9\"");
        mBuilder->Take();
        Click(b);
        EXPECT_FALSE(b.GetToggleState()) << tag;
        EXPECT_TRUE(mBuilder->Take().empty()) << tag;
    }
}

// Positions run from 0 to 4 and the value is position / 4. A step moves by "step", then wraps or
// clamps, and goes on past skipped positions. With step 2 and 2 and 3 skipped, 0 goes to 2, which
// is skipped, then to 4, which is written as 1.0.
TEST_F(ParameterButtonTest, CircularStepsWrapClampAndSkip)
{
    struct Row
    {
        const char* attributes;
        float from;
        float written;
    };
    const Row rows[] = {
        {"", 1.0f, 0.0f},                                           // 4 wraps to 0
        {"", 0.25f, 0.5f},                                          // 1 to 2
        {"wrap=\"false\"", 1.0f, 1.0f},                             // clamped at 4
        {"step=\"-1\" values-skipped=\"4\"", 0.0f, 0.75f},          // 0 wraps to 4, skipped, 3
        {"wrap=\"false\" values-skipped=\"4\"", 0.75f, 1.0f},       // the clamped end again
        {"step=\"2\" values-skipped=\"2,3\"", 0.0f, 1.0f},          // 2 and 3 skipped, 4
        {"step=\"-1\" values-skipped=\",4,\"", 0.0f, 0.75f},        // empty pieces left out
    };
    for (const Row& row : rows)
    {
        Reset();
        auto& b = BuildOne<CircularButton>("circularbutton", std::string("param=\"9\" ") + row.attributes);
        // Placed in the model after the build; the click reads it from there as its starting
        // position.
        mBuilder->mParams[9].mValue = row.from;
        mBuilder->Take();
        Click(b);
        char set[32];
        // Built in the journal's own format with two decimals, for example "set 9 0.75".
        std::snprintf(set, sizeof set, "set 9 %.2f", static_cast<double>(row.written));
        // A clamped step is written even when the value stays the same: from 1.0 without wrap the
        // journal still has "set 9 1.00". This differs from SetToggleState, which drops a write of
        // the value already held.
        EXPECT_EQ(mBuilder->Take(), (Journal{"begin 9", set, "end 9"})) << row.attributes << " from " << row.from;
        EXPECT_FLOAT_EQ(Value(9), row.written) << row.attributes << " from " << row.from;
        EXPECT_FALSE(b.GetToggleState()) << "pressed only while held";
    }
}

TEST_F(ParameterButtonTest, AWalkOverEverySkippedPositionEndsAndWritesNothing)
{
    // The arguments are the position, the number of values, the step, whether to wrap, and the
    // skipped positions. With wrap and all five skipped, no position is left to stop at, so the
    // walk has to end by itself and answer -1.
    EXPECT_EQ(CircularButton::NextPosition(0, 5, 1, true, {0, 1, 2, 3, 4}), -1);
    EXPECT_EQ(CircularButton::NextPosition(0, 5, -1, true, {0, 1, 2, 3, 4}), -1);
    // From 2 the walk passes 3 and reaches 4, where the clamp holds it. It returns 4 although 4 is
    // in the skipped set, so -1 does not come from a clamped walk here.
    EXPECT_EQ(CircularButton::NextPosition(2, 5, 1, false, {0, 1, 2, 3, 4}), 4) << "the clamped end is kept";
    auto& b = BuildOne<CircularButton>("circularbutton", "param=\"9\"");
    SignalSlotEntry entry;
    ASSERT_TRUE(b.GetSlot("SetValueSkipped", entry));
    // The entry holds the function by value as void(int, int); any_cast throws if that type
    // differs.
    const auto skip = boost::any_cast<std::function<void(int, int)>>(entry.value);
    for (int i = 0; i < 5; ++i)
        skip(i, 1);
    // The second argument acts as a flag that is compared with 1: 1 adds the position to the
    // skipped set and 5 takes it out. Position 2 is then added again, because the click below
    // needs all five skipped.
    skip(2, 5); // any flag but 1 removes
    EXPECT_EQ(b.GetSkipped().count(2), 0u);
    skip(2, 1);
    mBuilder->Take();
    // Must exist before the click, since it captures what is logged during its lifetime. The click
    // is expected to log an error instead of opening a gesture.
    LogCapture log({"param"});
    Click(b);
    EXPECT_TRUE(mBuilder->Take().empty());
    EXPECT_TRUE(log.HasLocatedMessage("param", CLog::kError, "Step",
                                      "Circular button b: every value of its parameter is skipped; nothing written"));
}

// The number of values is looked up at the click, not kept from the build. A parameter that has
// become continuous has no positions to step through, so the click logs an error and leaves the
// journal empty.
TEST_F(ParameterButtonTest, ACircularClickOnAParameterThatLostItsStepsWritesNothing)
{
    auto& b = BuildOne<CircularButton>("circularbutton", "param=\"9\"");
    mBuilder->mParams[9].mItems = 0; // its value count changed after the button was made
    mBuilder->Take();
    LogCapture log({"param"});
    Click(b);
    EXPECT_TRUE(mBuilder->Take().empty());
    EXPECT_TRUE(log.HasLocatedMessage("param", CLog::kError, "Step", "Parameter is not discrete for circular button"));
}

// Without modulation a click toggles parameter 7, and with it a click toggles parameter 10. The
// button's toggle state belongs to parameter 7, so it stays on while the amount goes up and down.
TEST_F(ParameterButtonTest, AModulatedButtonTogglesItsAmountWithoutAGesture)
{
    auto& b = BuildOne<ModulableButton>("modbutton", "param=\"7\"><multiple_params param=\"10\"/></modbutton");
    // The "param" attribute takes index 0 and the first multiple_params child index 1, which is
    // the modulation amount.
    EXPECT_EQ(b.GetModAmountParamIndex(), 1);
    std::vector<int> reports;
    SignalSlotEntry entry;
    ASSERT_TRUE(b.GetSignal("HasModulation", entry));
    boost::signals2::scoped_connection c =
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect([&](int v) { reports.push_back(v); });

    Click(b); // without modulation: the button's own parameter
    EXPECT_FLOAT_EQ(Value(7), 1.0f);
    b.SetHasModulation(true);
    // Drops the gesture of the first click, so that the journal below shows the modulated click
    // alone.
    mBuilder->Take();
    Click(b);
    EXPECT_EQ(mBuilder->Take(), (Journal{"set 10 1.00"})) << "the amount is written with no begin or end";
    EXPECT_FLOAT_EQ(Value(7), 1.0f) << "the own parameter stays";
    EXPECT_TRUE(b.GetToggleState());
    Click(b);
    EXPECT_FLOAT_EQ(Value(10), 0.0f);

    // The debug tool's Alt-click rule is the own parameter's: a modulated Alt-click toggles the
    // amount whether the tool listens or not.
    const juce::ModifierKeys leftAlt(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    b.mDebugFlag = true;
    Click(b, {5.0f, 5.0f}, leftAlt);
    EXPECT_FLOAT_EQ(Value(10), 1.0f) << "the debug tool does not take a modulated click";
    b.mDebugFlag = false;
    Click(b, {5.0f, 5.0f}, leftAlt);
    EXPECT_FLOAT_EQ(Value(10), 0.0f);
    // Leaves the amount at 1. The 0 reported below therefore comes from switching the modulation
    // off, not from the amount.
    Click(b);

    // Forgets the reports made while the modulation was on. The second switch-off changes nothing
    // and adds no second 0.
    reports.clear();
    b.SetHasModulation(false);
    b.SetHasModulation(false);
    EXPECT_EQ(reports, std::vector<int>{0});
}

// The amount toggles once per click, at the press with trigger-on-press, else at the release;
// the notification of the amount then reports it through "HasModulation".
TEST_F(ParameterButtonTest, AModulatedClickTogglesTheAmountAtTheTriggeringEdgeAndReportsIt)
{
    struct Row
    {
        const char* attributes;
        bool atPress; // the amount toggles at the press, else at the release
    };
    const Row rows[] = {
        {"istrigonmousedown=\"true\" ", true},
        {"", false},
    };
    for (const Row& row : rows)
    {
        // Both starting values are tried, so that a toggle is told from a fixed write: 0 must
        // become 1 and 1 must become 0.
        for (const float from : {0.0f, 1.0f})
        {
            Reset();
            auto& b = BuildOne<ModulableButton>(
                "modbutton", std::string(row.attributes) + "param=\"7\"><multiple_params param=\"10\"/></modbutton");
            mBuilder->mParams[10].mValue = from;
            // Done before the signal is connected, so the report made by switching on is not
            // counted among those compared below.
            b.SetHasModulation(true);
            std::vector<int> reports;
            SignalSlotEntry entry;
            ASSERT_TRUE(b.GetSignal("HasModulation", entry));
            boost::signals2::scoped_connection c = boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
                                                       ->connect([&](int v) { reports.push_back(v); });
            const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
            b.mouseDown(MouseOn(b, {5.0f, 5.0f}, {5.0f, 5.0f}, left));
            // With trigger-on-press the amount has changed already, from 0 to 1 for instance.
            // Otherwise it still has its old value here and changes at the release.
            EXPECT_FLOAT_EQ(Value(10), row.atPress ? 1.0f - from : from) << row.attributes;
            b.mouseUp(MouseOn(b, {5.0f, 5.0f}, {5.0f, 5.0f}, left));
            EXPECT_FLOAT_EQ(Value(10), 1.0f - from) << row.attributes << " once per click";
            // Sends the value that the click has just written back as a notification. Exactly one
            // report is expected in total, so the click must not add one of its own.
            mBuilder->SetFromElsewhere(10, Value(10)); // the host's notification of the amount
            EXPECT_EQ(reports, std::vector<int>{from == 0.0f ? 1 : 0}) << row.attributes;
            EXPECT_FLOAT_EQ(Value(7), 0.0f) << "the own parameter stays";
            EXPECT_FALSE(b.GetToggleState());
        }
    }
}

// Switching modulation on reports at once whether the amount is on; switching it off reports 0
// first, and switching on again reports the amount again.
TEST_F(ParameterButtonTest, SwitchingModulationOnReportsTheAmount)
{
    struct Row
    {
        float amount;
        int report;
    };
    // The report is 0 or 1, not the amount: 0.5 counts as on and reports 1.
    const Row rows[] = {{0.0f, 0}, {0.5f, 1}, {1.0f, 1}};
    for (const Row& row : rows)
    {
        Reset();
        auto& b = BuildOne<ModulableButton>("modbutton", "param=\"7\"><multiple_params param=\"10\"/></modbutton");
        // Set without a notification. The report at switching on therefore has to come from
        // reading the amount at that moment.
        mBuilder->mParams[10].mValue = row.amount;
        std::vector<int> reports;
        SignalSlotEntry entry;
        ASSERT_TRUE(b.GetSignal("HasModulation", entry));
        boost::signals2::scoped_connection c =
            boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect([&](int v) { reports.push_back(v); });
        b.SetHasModulation(true);
        EXPECT_EQ(reports, std::vector<int>{row.report}) << "amount " << row.amount;
        b.SetHasModulation(false);
        b.SetHasModulation(true);
        EXPECT_EQ(reports, (std::vector<int>{row.report, 0, row.report})) << "amount " << row.amount;
    }
}

// Both click paths are checked, since a modulated click goes to the amount and a plain one to the
// button's own parameter. Neither may write or change the look when the press is taken.
TEST_F(ParameterButtonTest, APressTakenByMidiLearnLeavesAModulableButtonAlone)
{
    mBuilder->mTakesPress = true;
    for (const bool modulated : {false, true})
    {
        Reset();
        auto& b = BuildOne<ModulableButton>("modbutton", "param=\"7\"><multiple_params param=\"10\"/></modbutton");
        b.SetHasModulation(modulated);
        mBuilder->Take();
        Click(b);
        EXPECT_TRUE(mBuilder->Take().empty()) << "modulated " << modulated;
        EXPECT_FALSE(b.GetToggleState()) << "modulated " << modulated;
    }
}

// Feedback 1 and 2 disable the button unless it is modulated; modulation switched off while
// the feedback holds disables it again.
TEST_F(ParameterButtonTest, FeedbackStatesSetTheEnablementAndTheTooltipRow)
{
    struct Row
    {
        float feedback;
        int state;
        bool enabled;
        const char* text;
    };
    // The feedback parameter has 4 values, so state n is the value n / 3. States 0 and 3 leave the
    // button usable; 1 and 2 disable it and give the tooltip row its own text.
    const Row rows[] = {
        {0.0f, 0, true, nullptr},
        {1.0f / 3.0f, 1, false, "Off (Controlled by an ASSIGN source)"},
        {2.0f / 3.0f, 2, false, "On (Controlled by an ASSIGN source)"},
        {1.0f, 3, true, nullptr},
    };
    for (const Row& row : rows)
    {
        Reset();
        auto& b = BuildOne<ModulableButton>(
            "modbutton", "param=\"7\"><multiple_params param=\"10\"/><multiple_params param=\"11\"/></modbutton");
        mBuilder->SetFromElsewhere(11, row.feedback);
        ASSERT_EQ(b.GetFeedbackState(), row.state);
        EXPECT_EQ(b.isEnabled(), row.enabled) << row.state;
        // This name hides the table of cases for the rest of the loop body. The loop has bound the
        // table already, so it goes on unaffected.
        std::vector<ParamInfoRow> rows;
        b.FillParamInfoList(rows);
        if (row.text != nullptr)
        {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].mValueText, row.text);
        }
        // Modulation enables the button in every state, since its click then goes to the amount.
        // Switching it off must bring back the enablement of the feedback, which has not changed
        // in the meantime.
        b.SetHasModulation(true);
        EXPECT_TRUE(b.isEnabled()) << row.state;
        b.SetHasModulation(false);
        EXPECT_EQ(b.isEnabled(), row.enabled) << row.state << " after modulation went off";
    }
}

// The modulation colour fills the button only while it is modulated and the amount is on.
TEST_F(ParameterButtonTest, TheModulationColourShowsOnlyWhileTheAmountIsOn)
{
    struct Row
    {
        const char* attributes;
        juce::uint32 colour;
    };
    const Row rows[] = {{"", 0xFFE88723u}, {"mod-color=\"#FF0000FF\" ", 0xFF0000FFu}};
    for (const Row& row : rows)
    {
        Reset();
        auto& b = BuildOne<ModulableButton>(
            "modbutton", std::string(row.attributes) + "param=\"7\"><multiple_params param=\"10\"/></modbutton");
        // Draws a fresh snapshot at each call, so the checks below see the look after the change
        // just made.
        const auto centre = [&b] { return b.createComponentSnapshot(b.getLocalBounds(), true).getPixelAt(20, 10).getARGB(); };
        mBuilder->SetFromElsewhere(10, 1.0f);
        EXPECT_NE(centre(), row.colour) << row.attributes << ": not modulated";
        b.SetHasModulation(true);
        EXPECT_EQ(centre(), row.colour) << row.attributes;
        mBuilder->SetFromElsewhere(10, 0.0f);
        EXPECT_NE(centre(), row.colour) << row.attributes << ": amount off";
        // The amount is on again before the modulation goes off, so the missing colour can only
        // come from the modulation.
        mBuilder->SetFromElsewhere(10, 1.0f);
        b.SetHasModulation(false);
        EXPECT_NE(centre(), row.colour) << row.attributes << ": modulation off";
    }
}

// The binding's attributes are read before the parameter-button ones.
TEST_F(ParameterButtonTest, AModulableButtonReportsItsBindingFaultFirst)
{
    // Both the colour and the reset period are faulty. The first one read stops the build, so the
    // error names the colour and says nothing of the number.
    const std::string error = BuildError(
        "<modbutton title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" param=\"7\" param-tooltip-color=\"nocolour1\" "
        "automatic-reset-ms=\"soon\"><multiple_params param=\"10\"/></modbutton>");
    EXPECT_NE(error.find("nocolour1"), std::string::npos) << error;
    EXPECT_EQ(error.find("invalid stoi argument"), std::string::npos) << error;
}

TEST_F(ParameterButtonTest, AModulatedButtonRefusesParametersOfTheWrongKind)
{
    struct Case
    {
        const char* params;
        const char* error;
    };
    // The cases are a missing amount, a continuous amount (12), an amount of 4 values instead of 2
    // (8), and a feedback of 5 values instead of 4 (9).
    const Case cases[] = {
        {"param=\"7\"/>", "ModulableButton need a param for the on/off value and a param for the modulation."},
        {"param=\"7\"><multiple_params param=\"12\"/></modbutton>", "ModulableButton: Mod Amount must be a On/Off parameter."},
        {"param=\"7\"><multiple_params param=\"8\"/></modbutton>", "ModulableButton: Mod Amount must be a On/Off parameter."},
        {"param=\"7\"><multiple_params param=\"10\"/><multiple_params param=\"9\"/></modbutton>",
         "ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, Note Assigned On, and On."},
    };
    for (const Case& c : cases)
    {
        // Each case closes its own tags completely, final '>' included, unlike the strings given
        // to BuildOne.
        const std::string error = BuildError(std::string("<modbutton title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" ") + c.params);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.params << ": " << error;
    }
}

TEST_F(ParameterButtonTest, FeedbackUnderAnAssignSourceDisablesAndSaysSo)
{
    auto& b = BuildOne<ModulableButton>(
        "modbutton", "param=\"7\"><multiple_params param=\"10\"/><multiple_params param=\"11\"/></modbutton");
    // With 4 values 0.5 lies at 1.5 steps and is taken as index 2, so a value between two steps
    // still gives a definite state.
    mBuilder->SetFromElsewhere(11, 0.5f); // index 2: on under an assignment source
    EXPECT_EQ(b.GetFeedbackState(), 2);
    EXPECT_FALSE(b.isEnabled());
    std::vector<ParamInfoRow> rows;
    b.FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mValueText, "On (Controlled by an ASSIGN source)");
    b.SetHasModulation(true);
    EXPECT_TRUE(b.isEnabled());
    // The same vector is passed again without clearing it. Two rows afterwards, not three, show
    // that the call replaces the contents.
    b.FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 2u);
    // Parameter 7 is still at 0 here, while the feedback state is on. The second row belongs to
    // the amount, which is at 0 and reads "Off".
    EXPECT_EQ(rows[0].mValueText, "On");
    EXPECT_EQ(rows[1].mValueText, "Off");
    EXPECT_EQ(b.GetModulationColour().getARGB(), 0xFFE88723u);
}

// Feedback 2 shows the "img-assigned-on" image, 1 the "img-assigned-off" one, 0 and 3 the
// button's own (here empty) face. The paths go through the named constants; one that expands
// to nothing sets no image, so the face stays.
TEST_F(ParameterButtonTest, AnAssignSourceShowsTheAssignedImages)
{
    for (const auto& [file, argb] : {std::pair{"on.png", 0xFFC00000u}, std::pair{"off.png", 0xFF0000C0u}})
    {
        // The image has the size of the button, 40 by 20, in one flat colour, so the centre pixel
        // tells which image was drawn.
        juce::Image image(juce::Image::ARGB, 40, 20, false);
        image.clear(image.getBounds(), juce::Colour(argb));
        // Lives for one pass of the loop only, so the file is closed before a document refers to
        // it.
        juce::FileOutputStream out(juce::File(Path(file)));
        ASSERT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
    }
    constexpr juce::uint32 kFace = 0x00000000u; // no face of its own: nothing drawn
    struct Row
    {
        const char* images;
        juce::uint32 shown[4]; // the centre pixel for feedback states 0 to 3
    };
    const Row rows[] = {
        {"img-assigned-on=\"${ASSIGNED_ON}\" img-assigned-off=\"${ASSIGNED_OFF}\"",
         {kFace, 0xFF0000C0u, 0xFFC00000u, kFace}},
        {"img-assigned-on=\"${BLANK}\" img-assigned-off=\"${BLANK}\"", {kFace, kFace, kFace, kFace}},
    };
    for (const Row& row : rows)
    {
        Reset();
        // Written out in full because BuildOne has no place for a constants section, which the
        // image paths refer to.
        ASSERT_TRUE(mBuilder->BuildText(
            "<rootnode syntax_version=\"2\"><constants><string name=\"ASSIGNED_ON\" value=\"on.png\"/>"
            "<string name=\"ASSIGNED_OFF\" value=\"off.png\"/><string name=\"BLANK\" "
            "value=\"\"/></constants><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
            "<modbutton title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" " +
            std::string(row.images) +
            " param=\"7\"><multiple_params param=\"10\"/><multiple_params param=\"11\"/></modbutton>"
            "</components></rootnode>"))
            << mBuilder->GetLastError();
        auto& b = Get<ModulableButton>("b");
        // The path must be empty exactly for the row whose images expand to nothing, that is where
        // state 2 shows the bare face.
        EXPECT_EQ(b.GetImagePath("img-assigned-on").empty(), row.shown[2] == kFace) << row.images;
        b.SetHasModulation(true); // enabled whatever the feedback, the amount off: the image alone
        for (int state = 0; state < 4; ++state)
        {
            // State n is sent as n / 3, the exact step of a parameter with 4 values.
            mBuilder->SetFromElsewhere(11, static_cast<float>(state) / 3.0f);
            ASSERT_EQ(b.GetFeedbackState(), state);
            EXPECT_EQ(Render(b).getPixelAt(20, 10).getARGB(), row.shown[state])
                << row.images << ", state " << state;
        }
    }
}

// The learn tint goes over a button that an assign source disabled whenever the learn state
// shows for it, that is when the button still reacts to the mouse while disabled.
TEST_F(ParameterButtonTest, TheLearnTintCoversADisabledModulableButtonThatReacts)
{
    // A lookup that answers {-1, -1} for every id, so the learn state is drawn as for a parameter
    // without an assignment.
    struct NoAssignment : IMidiAssignmentLookup
    {
        std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }
    } noAssignment;
    for (const bool reacts : {true, false})
    {
        Reset();
        auto& b = BuildOne<ModulableButton>(
            "modbutton",
            std::string("bg-color=\"#FF303030\" ") + (reacts ? "react-to-mouse-when-disabled=\"1\" " : "") +
                "param=\"7\"><multiple_params param=\"10\"/><multiple_params param=\"11\"/></modbutton");
        // 1/3 is feedback state 1, which disables the button while it is not modulated.
        mBuilder->SetFromElsewhere(11, 1.0f / 3.0f);
        ASSERT_FALSE(b.isEnabled());
        // Drawn before the learn state is set up and with the button already disabled, so the only
        // difference from the second drawing is the tint.
        const juce::Colour plain = Render(b).getPixelAt(20, 10);
        MidiAssignable& learn = b.GetMidiAssignable(b.GetMainParamId());
        // Three settings work together here: the lookup to ask, the mark that the parameter can be
        // learned, and the learn mode itself.
        learn.SetConfiguration(&noAssignment);
        learn.GetKinds().mMidiAssignable = true;
        learn.GetMarks().mLearnMode = true;
        const juce::Colour tinted = Render(b).getPixelAt(20, 10);
        // The margin of 40 keeps a slight difference in blue from passing as a tint. The
        // comparison works both ways: without the reaction to the mouse the blue must stay within
        // the margin.
        EXPECT_EQ(tinted.getBlue() > plain.getBlue() + 40, reacts) << "reacts " << reacts;
    }
}

// A data parameter shows its stored text, never its value text; a number shows its controller's
// value text, which is also the value of the label's tooltip row.
TEST_F(ParameterButtonTest, TheTextLabelShowsTheParameterText)
{
    mBuilder->mParams[20] = {0, 0.5f, "Threshold", "-12.0 dB"};
    mBuilder->mParams[21] = {0, 0.0f, "Name", "0.00", true, ""};
    // The value text "0.00" is there to be ignored. A label that took the text of a number would
    // show it instead of "Warm pad".
    mBuilder->mParams[22] = {0, 0.0f, "Label", "0.00", true, "Warm pad"};
    ASSERT_TRUE(Build("<paramtext title=\"t\" x=\"0\" y=\"0\" w=\"60\" h=\"20\" param=\"20\"/>"
                      "<paramtext title=\"d\" x=\"0\" y=\"20\" w=\"60\" h=\"20\" param=\"21\"/>"
                      "<paramtext title=\"s\" x=\"0\" y=\"40\" w=\"60\" h=\"20\" param=\"22\"/>"))
        << mBuilder->GetLastError();
    EXPECT_EQ(Get<ParamTextDisplay>("t").GetText(), "-12.0 dB");
    EXPECT_EQ(Get<ParamTextDisplay>("d").GetText(), "");
    EXPECT_EQ(Get<ParamTextDisplay>("s").GetText(), "Warm pad");
    std::vector<ParamInfoRow> rows;
    Get<ParamTextDisplay>("t").FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mValueText, "-12.0 dB") << "the controller's text, with its unit";
    // The text changes before the notification, because the label takes up the new text when the
    // value change reaches it. The other way round it would still read "-12.0 dB".
    mBuilder->mParams[20].mValueText = "-6.0 dB";
    mBuilder->SetFromElsewhere(20, 0.6f);
    EXPECT_EQ(Get<ParamTextDisplay>("t").GetText(), "-6.0 dB");
}

} // namespace

// In MIDI learn every learnable widget is tinted: the circular and modulable buttons over their
// face, the combo box over its box, the slider views over their track, frame or value box, the
// fader over its handle and the modulation range in the learn state of its amount (blue-violet
// over the grey face for a parameter not yet assigned); with learn off the face shows as it is.
TEST_F(ParameterButtonTest, TheLearnTintCoversEveryLearnableWidgetFamily)
{
    struct NoAssignment : IMidiAssignmentLookup
    {
        std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }
    } noAssignment;
    // The same opaque grey is used for each face, so one expected plain colour, 0xFF303030, serves
    // all the cases.
    const std::string face = "bg-color=\"#FF303030\" ";
    // The image slider's strip "face.png" of one frame: its frames are the numbered files.
    for (const char* file : {"face.png", "face1.png"})
    {
        juce::Image image(juce::Image::ARGB, 40, 20, false);
        image.clear(image.getBounds(), juce::Colour(0xFF303030u));
        juce::FileOutputStream out(juce::File(Path(file)));
        ASSERT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
    }
    // The sliders draw on the continuous "Depth"; the fader's handle and the modulation range
    // are the only grey there, over a blue-free track.
    const std::string track = "param=\"12\" bg-color=\"#FF606000\" fg-color=\"#00000000\" horizontal=\"1\" ";
    struct Case
    {
        const char* tag;
        std::string attributes;
        // The sampled point lies off the centre by default and is moved where the part to be
        // tinted lies elsewhere: (4, 10) meets the fader's handle at value 0, (10, 10) the
        // modulation range.
        juce::Point<int> at{30, 10};
        int learnIndex = 0; ///< the bound parameter whose learn mode is switched on
        float amount = 0.0f; ///< the value of the modulation amount (parameter 13)
    };
    const Case cases[] = {
        {"buttoncontrolled", face + "param=\"7\""},
        {"circularbutton", face + "param=\"9\""},
        {"modbutton", face + "param=\"7\"><multiple_params param=\"10\"/></modbutton"},
        {"combobox", face + "param=\"8\""},
        {"slidingknob", face + "param=\"12\" fg-color=\"#FF303030\"", {20, 2}},
        {"imageslider", "param=\"12\" fg-color=\"#00000000\" image=\"face.png\" image-nb=\"1\""},
        {"textslider", face + "param=\"12\""},
        {"softbar", face + "param=\"12\" horizontal=\"1\""},
        {"softbar", track + "type=\"fader\" fader-size=\"20\" fader-color=\"#FF303030\"", {4, 10}},
        {"softbar", track + "type=\"modulation\" mod-assign-always-on=\"1\" mod-color=\"#FF303030\" "
                            "span-thickness=\"1\"><multiple_params param=\"13\" title=\"mod-amount\"/></softbar",
         {10, 10}, 1, 0.75f},
    };
    // Entered before the loop, because the last case binds it as its modulation amount while it is
    // built.
    mBuilder->mParams[13] = {0, 0.0f, "Amount"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.tag) + " " + c.attributes);
        auto& widget = BuildOne<SmartComponent>(c.tag, c.attributes);
        // Sent after the build in every case, also to widgets that are not bound to these
        // parameters, so one body can serve the whole table.
        mBuilder->SetFromElsewhere(12, 0.0f); // the image slider picks its frame
        mBuilder->SetFromElsewhere(13, c.amount);
        auto* view = dynamic_cast<IViewControlled*>(&widget);
        ASSERT_NE(view, nullptr);
        const juce::Colour plain = Render(widget).getPixelAt(c.at.x, c.at.y);
        // Confirms that the point hits the intended part before the tint is judged. On the bare
        // track the later comparisons would say nothing about the handle or range.
        EXPECT_EQ(plain.getARGB(), 0xFF303030u);
        // Index 0 is the widget's own parameter. The modulation case uses index 1, the amount,
        // because its range is tinted by the amount's learn state.
        MidiAssignable& learn = view->GetMidiAssignable(view->GetParamIdFromIdx(c.learnIndex));
        learn.SetConfiguration(&noAssignment);
        learn.GetKinds().mMidiAssignable = true;
        learn.GetMarks().mLearnMode = true;
        const juce::Colour tinted = Render(widget).getPixelAt(c.at.x, c.at.y);
        // The plain blue is 48, so the tinted one must be above 88. The next check asks for blue
        // above red as well, so a mere brightening of the grey would fail.
        EXPECT_GT(tinted.getBlue(), plain.getBlue() + 40) << "tinted towards blue-violet";
        EXPECT_GT(tinted.getBlue(), tinted.getRed() + 20);
        // Only the mode is switched off; the lookup and the learnable mark stay. The pixel must
        // return to exactly the plain colour.
        learn.GetMarks().mLearnMode = false;
        EXPECT_EQ(Render(widget).getPixelAt(c.at.x, c.at.y).getARGB(), plain.getARGB());
        // Clears the widget at the end of the pass, so the next BuildOne can use the title "b"
        // again.
        Reset();
    }
}

// A button disabled while held still ends the gesture its press opened at the release, and
// leaves no press held behind: a later write gets a gesture of its own.
TEST_F(ParameterButtonTest, AReleaseAfterTheButtonGotDisabledEndsThePressGesture)
{
    struct Case
    {
        const char* tag;
        const char* attributes;
        std::int32_t id;
        Journal atPress;
        float later; ///< the value of the write after the release
        Journal laterWrite;
    };
    const Case cases[] = {
        {"buttoncontrolled", "param=\"7\"", 7, {"begin 7", "set 7 1.00"}, 0.0f, {"begin 7", "set 7 0.00", "end 7"}},
        {"circularbutton", "param=\"9\"", 9, {"begin 9", "set 9 0.25"}, 0.5f, {"begin 9", "set 9 0.50", "end 9"}},
        {"modbutton", "param=\"7\"><multiple_params param=\"10\"/></modbutton", 7, {"begin 7", "set 7 1.00"}, 0.0f,
         {"begin 7", "set 7 0.00", "end 7"}},
    };
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        Reset();
        // The trigger attribute goes in front, because the attributes of the modulable case close
        // the start tag and continue with children.
        auto& b = BuildOne<Button>(c.tag, std::string("istrigonmousedown=\"true\" ") + c.attributes);
        auto* view = dynamic_cast<IViewControlled*>(&b);
        ASSERT_NE(view, nullptr);
        mBuilder->Take();
        b.mouseDown(MouseOn(b, {5.0f, 5.0f}, {5.0f, 5.0f}, left));
        EXPECT_EQ(mBuilder->Take(), c.atPress);
        // Disabling comes between press and release, while the gesture opened by the press is
        // still waiting for its end.
        b.setEnabled(false);
        b.mouseUp(MouseOn(b, {5.0f, 5.0f}, {5.0f, 5.0f}, left));
        // The release adds the end and no second value. Without that end the host would be left
        // with an open gesture for this parameter.
        EXPECT_EQ(mBuilder->Take(), (Journal{"end " + std::to_string(c.id)}));
        EXPECT_FALSE(view->GetPressEditScope().IsPressHeld());
        // Were the press still counted as held, this write would be recorded as a bare set, like
        // the one at the press. Its own begin and end show that the scope is free again.
        view->GetPressEditScope().SetParamValue(c.id, c.later);
        EXPECT_EQ(mBuilder->Take(), c.laterWrite);
    }
}

namespace
{

// Under an assignment source the main row names the button's own parameter; the modulation
// adds the amount's row with the amount's id and name.
TEST_F(ParameterButtonTest, TheTooltipRowsNameTheirOwnParameters)
{
    auto& b = BuildOne<ModulableButton>(
        "modbutton", "param=\"7\"><multiple_params param=\"10\"/><multiple_params param=\"11\"/></modbutton");
    // 0.5 is taken as feedback state 2, so the main row is filled under an assignment source and
    // must still carry id 7 and its name.
    mBuilder->SetFromElsewhere(11, 0.5f);
    std::vector<ParamInfoRow> rows;
    b.FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mParamId, 7);
    EXPECT_EQ(rows[0].mParamName, "Tremolo");
    b.SetHasModulation(true);
    b.FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].mParamId, 7);
    EXPECT_EQ(rows[0].mParamName, "Tremolo");
    EXPECT_EQ(rows[1].mParamId, 10);
    EXPECT_EQ(rows[1].mParamName, "Mod Amount");
}

// The parameter button shows an icon under its icon tag or with "is-icon", and a switch with
// "switch"; the modulable button reads neither.
TEST_F(ParameterButtonTest, IconAndSwitchAreReadByTheParameterButtonOnly)
{
    struct Row
    {
        const char* tag;
        const char* attributes;
        bool icon;
        bool sw;
    };
    // The icon text alone shows no icon; it takes the icon tag or "is-icon". Icon and switch do
    // not exclude each other, and the modulable button ignores both attributes even when they are
    // given together.
    const Row rows[] = {
        {"icon-buttoncontrolled", "param=\"7\" icon-text=\"X\"", true, false},
        {"buttoncontrolled", "param=\"7\" is-icon=\"true\" icon-text=\"X\"", true, false},
        {"buttoncontrolled", "param=\"7\" icon-text=\"X\"", false, false},
        {"buttoncontrolled", "param=\"7\" switch=\"true\"", false, true},
        {"buttoncontrolled", "param=\"7\" is-icon=\"true\" icon-text=\"X\" switch=\"true\"", true, true},
        {"modbutton",
         "param=\"7\" is-icon=\"true\" icon-text=\"X\" switch=\"true\"><multiple_params param=\"10\"/></modbutton",
         false, false},
    };
    for (const Row& row : rows)
    {
        Reset();
        // The modulable button is fetched as a ButtonControlled too, so its icon and switch can be
        // read in the same way.
        auto& b = BuildOne<ButtonControlled>(row.tag, row.attributes);
        EXPECT_EQ(b.GetIcon().mShown, row.icon) << row.tag << " " << row.attributes;
        if (row.icon)
        {
            EXPECT_EQ(b.GetIcon().mText, "X") << row.tag << " " << row.attributes;
        }
        EXPECT_EQ(b.GetSwitch().mShown, row.sw) << row.tag << " " << row.attributes;
    }
}

// The description carries the tag of the parameter button, yet still answers for "monostable".
TEST_F(ParameterButtonTest, TheParameterButtonDescribesItselfOverTheButtonsEntries)
{
    auto& b = BuildOne<ButtonControlled>("buttoncontrolled", "param=\"7\"");
    EXPECT_EQ(b.GetAttributesDescription().GetName(), "buttoncontrolled");
    EXPECT_NO_THROW(b.GetAttributesDescription().GetAttributeInfo("monostable"));
}

// A reset period is recorded as used under the tag that carries it, and only when given.
TEST_F(ParameterButtonTest, AResetPeriodIsRecordedAsAUsedFeatureOfItsTag)
{
    struct Row
    {
        const char* tag;
        const char* attributes;
        bool recorded;
    };
    const Row rows[] = {
        {"buttoncontrolled", "param=\"7\" automatic-reset-ms=\"200\"", true},
        {"buttoncontrolled", "param=\"7\"", false},
        {"modbutton",
         "param=\"7\" automatic-reset-ms=\"200\"><multiple_params param=\"10\"/><multiple_params "
         "param=\"11\"/></modbutton",
         true},
    };
    for (const Row& row : rows)
    {
        Reset();
        // Must be set after Reset and before the build, since the use is recorded while the
        // document is read. The second row expects no entry under the key that the first row
        // recorded, so each row needs fresh shared state.
        mBuilder->GetShared().mCollectUsedTags = true;
        BuildOne<ButtonControlled>(row.tag, row.attributes);
        // The key joins tag and attribute, for example "modbutton_automatic-reset-ms", so the same
        // attribute is counted apart for each tag.
        const std::string key = std::string(row.tag) + "_automatic-reset-ms";
        EXPECT_EQ(mBuilder->GetShared().mUsedTags.count(key), row.recorded ? 1u : 0u) << row.attributes;
    }
}

// The factory reads the step as an expression, the wrap and the skipped values through the
// document's named constants; the click is one begin/set/end.
TEST_F(ParameterButtonTest, CircularStepWrapAndSkipComeThroughNamedConstants)
{
    struct Row
    {
        const char* wrap;
        float written;
    };
    const Row rows[] = {
        {"NOWRAP", 0.0f}, // -1 from 0 clamps at 0
        {"YESWRAP", 0.75f}, // -1 from 0 wraps to 4, skipped, 3
    };
    for (const Row& row : rows)
    {
        Reset();
        // STEP and the wrap name stand bare, as names in an expression, while the string constant
        // for the skipped values is put in with ${SKIP}.
        ASSERT_TRUE(mBuilder->BuildText(
            "<rootnode syntax_version=\"2\"><constants><double name=\"STEP\" value=\"-1\"/>"
            "<double name=\"NOWRAP\" value=\"0\"/><double name=\"YESWRAP\" value=\"1\"/>"
            "<string name=\"SKIP\" value=\"4\"/></constants><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
            "<circularbutton title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" param=\"9\" step=\"STEP\" wrap=\"" +
            std::string(row.wrap) + "\" values-skipped=\"${SKIP}\"/></components></rootnode>"))
            << mBuilder->GetLastError();
        auto& b = Get<CircularButton>("b");
        // Starts at position 0, where a step of -1 leaves the range at once, so the result depends
        // on the wrap alone.
        mBuilder->mParams[9].mValue = 0.0f;
        mBuilder->Take();
        Click(b);
        EXPECT_FLOAT_EQ(Value(9), row.written) << row.wrap;
        // The clamped row still writes: its journal has "set 9 0.00" although the parameter was at
        // 0 already.
        EXPECT_EQ(mBuilder->Take(),
                  (Journal{"begin 9", "set 9 " + std::string(row.written == 0.0f ? "0.00" : "0.75"), "end 9"}))
            << row.wrap;
    }
}

} // namespace
