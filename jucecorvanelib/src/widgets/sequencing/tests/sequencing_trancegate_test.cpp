// The trance-gate editor over its two 32-byte pattern parameters: the step count read from
// "nb-steps", duplicating and rotating, clicks and drags that paint, tie, erase and revert, the
// ring's hit test and the segment colours; the step-gate sequence slots on their own.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/sequencing/StepGateSlots.h"
#include "jucecorvanelib/src/widgets/sequencing/TranceGateSequencerEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// The XML strings below spell these ids out as digits, so a change here has to be made there too.
constexpr std::int32_t kStepsId = 5000, kTiesId = 5001, kCountId = 5002, kCurrentId = 5003;
// The same ARGB values are written in the XML of Make. All five differ, so one pixel is enough to
// tell which state a segment was painted in.
const juce::Colour kOff{0xFF101010u}, kOn{0xFF0000FFu}, kHover{0xFF00FF00u}, kCurrentOn{0xFFFF0000u},
    kCurrentOff{0xFF800000u};

using Pattern = TranceGateSequencerEditor::Pattern;

// Sets up the parameter rows, builds the editor over them and plays mouse gestures by step number
// instead of by pixel. A gesture is Press, then any DragTo calls, then Release; the results are
// read back from the parameter rows through Stored.
class TranceGateGui : public PadChainGui
{
protected:
    /// A 200 x 200 editor "tg" of `count` steps (through "nb-steps" over 31 items).
    TranceGateSequencerEditor& Make(int countItem, const std::string& params = "")
    {
        AddData(kStepsId, "Steps", std::vector<std::uint8_t>(32, 0));
        AddData(kTiesId, "Ties", std::vector<std::uint8_t>(32, 0));
        // Item 0 means 2 steps and item 30 means 32, so the step count is the item plus 2: Make(6)
        // gives 8 steps.
        AddDiscrete(kCountId, "Count", 31, countItem);
        AddDiscrete(kCurrentId, "Current", 32, 0);
        BuildOrFail("<trance-gate-sequencer-editor title=\"tg\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" "
                    "step-off-color=\"0xFF101010\" step-on-color=\"0xFF0000FF\" step-hover-color=\"0xFF00FF00\" "
                    "step-current-color-on=\"0xFFFF0000\" step-current-color-off=\"0xFF800000\">"
                    "<multiple_params title=\"steps\" param=\"5000\"/><multiple_params title=\"ties\" param=\"5001\"/>"
                    "<multiple_params title=\"nb-steps\" param=\"5002\"/>"
                    "<multiple_params title=\"current-step\" param=\"5003\"/>" +
                    params + "</trance-gate-sequencer-editor>");
        return Find<TranceGateSequencerEditor>("tg");
    }
    /// The middle of step i's segment.
    static juce::Point<float> Middle(const TranceGateSequencerEditor& tg, int step)
    {
        // Angles start at twelve o'clock and run clockwise, hence sine for x and minus cosine for
        // y; the half step moves from the segment's edge to its middle. With 8 steps, step 3 is at
        // 3.5 x 45 = 157.5 degrees, which is about (133.7, 181.3) at radius 88 round the centre
        // (100, 100).
        const float angle =
            (static_cast<float>(step) + 0.5f) * juce::MathConstants<float>::twoPi / static_cast<float>(tg.GetStepCount());
        return {100.0f + 88.0f * std::sin(angle), 100.0f - 88.0f * std::cos(angle)};
    }
    void SetPattern(std::int32_t id, const std::vector<std::uint8_t>& bytes)
    {
        // The block is always the full 32 bytes: steps that are not listed become 0, so a call
        // replaces the whole pattern. The copy has no bounds check, so at most 32 bytes may be
        // passed.
        std::vector<std::uint8_t> block(32, 0);
        std::copy(bytes.begin(), bytes.end(), block.begin());
        mBuilder->mTable.SetData(id, block);
    }
    // Takes the first `count` bytes of the parameter row, not the editor's own state, so a match
    // shows that the edit was written out. `count` must not exceed the row's size.
    std::vector<std::uint8_t> Stored(std::int32_t id, std::size_t count) { return {Row(id).mData.begin(), Row(id).mData.begin() + static_cast<std::ptrdiff_t>(count)}; }
    void Press(TranceGateSequencerEditor& tg, int step, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // Kept for the whole gesture: DragTo and Release pass this point on as the place where the
        // button went down.
        mDown = Middle(tg, step);
        tg.mouseDown(At(tg, mDown.x, mDown.y, mDown.x, mDown.y, mods));
    }
    void DragTo(TranceGateSequencerEditor& tg, int step, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const juce::Point<float> p = Middle(tg, step);
        tg.mouseDrag(At(tg, p.x, p.y, mDown.x, mDown.y, mods));
    }
    void Release(TranceGateSequencerEditor& tg, int step, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const juce::Point<float> p = Middle(tg, step);
        tg.mouseUp(At(tg, p.x, p.y, mDown.x, mDown.y, mods));
    }

    static std::vector<std::uint8_t> LengthBytes(std::int32_t length)
    {
        // The four bytes are in the machine's own byte order, as the copy takes the integer's
        // memory as it is.
        std::vector<std::uint8_t> bytes(sizeof(length));
        std::memcpy(bytes.data(), &length, sizeof(length));
        return bytes;
    }

    // Set by Press, so it has no meaning for a DragTo or Release that comes before one.
    juce::Point<float> mDown;
};

// Each round leaves one role out and keeps the other two, so a failure can only be due to the
// dropped one.
TEST_F(TranceGateGui, EachOfTheThreePatternParametersIsRequired)
{
    const std::vector<std::pair<std::string, std::int32_t>> roles = {
        {"steps", kStepsId}, {"ties", kTiesId}, {"nb-steps", kCountId}};
    for (const auto& dropped : roles)
    {
        const std::string& missing = dropped.first;
        AddData(kStepsId, "Steps", std::vector<std::uint8_t>(32, 0));
        AddData(kTiesId, "Ties", std::vector<std::uint8_t>(32, 0));
        AddDiscrete(kCountId, "Count", 31, 6);
        std::string params;
        for (const auto& [role, id] : roles)
            if (role != missing)
            {
                params += "<multiple_params title=\"" + role + "\" param=\"" + std::to_string(id) + "\"/>";
            }
        const std::string error = Build("<trance-gate-sequencer-editor title=\"tg\" x=\"0\" y=\"0\" w=\"200\" "
                                        "h=\"200\">" + params + "</trance-gate-sequencer-editor>");
        // The expected message is the same for all three roles and does not name the one that is
        // absent; the streamed role tells which round failed.
        EXPECT_NE(error.find("tg: Missing required parameter ."), std::string::npos) << missing << ": " << error;
    }
}

TEST_F(TranceGateGui, TheStepCountFollowsNbSteps)
{
    TranceGateSequencerEditor& tg = Make(0);
    EXPECT_EQ(tg.GetStepCount(), 2u);
    // The model value 1.0 is the top of the range, item 30, and so 32 steps.
    SetFromModel(kCountId, 1.0f);
    EXPECT_EQ(tg.GetStepCount(), 32u);
    SetItem(kCountId, 6);
    EXPECT_EQ(tg.GetStepCount(), 8u);
}

TEST_F(TranceGateGui, DuplicatingDoublesUpToSixteenStepsAndRotatingShiftsThePattern)
{
    // The first half doubles 8 steps to 16, the middle part is refused at 17, and the last part
    // rotates a pattern of 4.
    TranceGateSequencerEditor& tg = Make(6);
    SetPattern(kStepsId, {1, 1, 0, 0, 0, 0, 1, 1});
    SetPattern(kTiesId, {1, 0, 0, 0, 0, 0, 1, 1});
    tg.DuplicateSequence();
    EXPECT_EQ(tg.GetStepCount(), 16u);
    // 16 steps are item 14, so the length parameter has moved along with the pattern.
    EXPECT_EQ(Item(kCountId), 14);
    EXPECT_EQ(Row(kCountId).mData, LengthBytes(16)) << "the length published as 4 bytes";
    EXPECT_EQ(Stored(kStepsId, 16), (std::vector<std::uint8_t>{1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1}));
    // The tie of step 7 would have joined the first pass to its copy, so it is cleared there,
    // while its copy at step 15 stays set.
    EXPECT_EQ(Stored(kTiesId, 16), (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1}))
        << "step 7 untied";
    // Item 15 is 17 steps, one more than can be doubled: 34 would not fit in the 32-byte patterns,
    // so both count and steps must stay as they are.
    SetItem(kCountId, 15);
    ASSERT_EQ(tg.GetStepCount(), 17u);
    const std::vector<std::uint8_t> before = Row(kStepsId).mData;
    tg.DuplicateSequence();
    EXPECT_EQ(tg.GetStepCount(), 17u);
    EXPECT_EQ(Row(kStepsId).mData, before);

    SetItem(kCountId, 2);
    ASSERT_EQ(tg.GetStepCount(), 4u);
    SetPattern(kStepsId, {1, 0, 0, 1});
    SetPattern(kTiesId, {});
    // Emptied first, so that the four bytes found after the rotation can only have been written by
    // it.
    Row(kCountId).mData.clear();
    tg.RotateLeft();
    // Step 0 wraps round to step 3, the last of the four. The fifth byte stays 0, which shows that
    // the turn keeps within the step count and not within the 32 bytes.
    EXPECT_EQ(Stored(kStepsId, 5), (std::vector<std::uint8_t>{0, 0, 1, 1, 0}));
    EXPECT_EQ(Row(kCountId).mData, LengthBytes(4)) << "a rotation sends the unchanged length again";
    tg.RotateRight();
    EXPECT_EQ(Stored(kStepsId, 4), (std::vector<std::uint8_t>{1, 0, 0, 1}));
}

// A trigger acts on reaching item 1 and does nothing on going back to 0, so one full press and
// release of such a parameter rotates once.
TEST_F(TranceGateGui, TheRotateTriggersRotateFromTheirFirstStepOn)
{
    constexpr std::int32_t kLeftId = 5004, kRightId = 5005;
    AddDiscrete(kLeftId, "RotateLeft", 2, 0);
    AddDiscrete(kRightId, "RotateRight", 2, 0);
    TranceGateSequencerEditor& tg = Make(2, "<multiple_params title=\"rotate-left\" param=\"5004\"/>"
                                            "<multiple_params title=\"rotate-right\" param=\"5005\"/>");
    ASSERT_EQ(tg.GetStepCount(), 4u);
    SetPattern(kStepsId, {1, 0, 0, 1});
    SetItem(kLeftId, 1);
    EXPECT_EQ(Stored(kStepsId, 4), (std::vector<std::uint8_t>{0, 0, 1, 1}));
    SetItem(kLeftId, 0);
    EXPECT_EQ(Stored(kStepsId, 4), (std::vector<std::uint8_t>{0, 0, 1, 1})) << "index 0 leaves it";
    // The right rotation undoes the left one, which brings back the pattern set at the start.
    SetItem(kRightId, 1);
    EXPECT_EQ(Stored(kStepsId, 4), (std::vector<std::uint8_t>{1, 0, 0, 1}));
}

TEST_F(TranceGateGui, TheRightButtonErasesStepsWithTheirTies)
{
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    TranceGateSequencerEditor& tg = Make(6);
    SetPattern(kStepsId, {1, 1, 1, 1});
    // Tie i joins step i to step i + 1, so these three ties make steps 0 to 3 a single run.
    SetPattern(kTiesId, {1, 1, 1});
    Press(tg, 5, right);
    EXPECT_EQ(tg.GetSteps()[5], 0) << "a right press on an off step turns nothing on";
    Release(tg, 5, right);
    // Erasing step 1 has to clear tie 0, which leads into it, and tie 1, which leads out of it.
    // Tie 2 joins steps 2 and 3, which are both still on, so it stays until the drag reaches step
    // 2.
    Press(tg, 1, right);
    EXPECT_EQ(Stored(kStepsId, 6), (std::vector<std::uint8_t>{1, 0, 1, 1, 0, 0}));
    EXPECT_EQ(Stored(kTiesId, 6), (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0})) << "both ties of step 1 cut";
    DragTo(tg, 2, right);
    EXPECT_EQ(Stored(kStepsId, 6), (std::vector<std::uint8_t>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Stored(kTiesId, 6), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
    Release(tg, 2, right);
    EXPECT_EQ(Stored(kStepsId, 6), (std::vector<std::uint8_t>{1, 0, 0, 1, 0, 0}));
}

// A press on an on step may be the start of a drag, so switching it off waits for the release. A
// step that was off goes on at the press, and the release of that same click must not switch it
// off again.
TEST_F(TranceGateGui, AQuickClickTurnsAnOnStepOffAtRelease)
{
    TranceGateSequencerEditor& tg = Make(6);
    SetPattern(kStepsId, {0, 0, 1});
    Press(tg, 2);
    EXPECT_EQ(tg.GetSteps()[2], 1) << "not yet";
    Release(tg, 2);
    EXPECT_EQ(Stored(kStepsId, 3), (std::vector<std::uint8_t>{0, 0, 0}));
    Press(tg, 5);
    Release(tg, 5);
    EXPECT_EQ(Stored(kStepsId, 6)[5], 1) << "an off step turns on at the press";
}

// Each step the drag reaches goes on and is tied to the one before it: from step 2 to step 4 this
// sets ties 2 and 3, and tie 4 stays clear because the run ends there. Going back gives each step
// left behind its value from before the drag.
TEST_F(TranceGateGui, ADragFromAnOnStepPaintsATiedRunAndDraggingBackReverts)
{
    TranceGateSequencerEditor& tg = Make(6);
    SetPattern(kStepsId, {0, 0, 1});
    Press(tg, 2);
    DragTo(tg, 3);
    DragTo(tg, 4);
    EXPECT_EQ(Stored(kStepsId, 6), (std::vector<std::uint8_t>{0, 0, 1, 1, 1, 0}));
    EXPECT_EQ(Stored(kTiesId, 6), (std::vector<std::uint8_t>{0, 0, 1, 1, 0, 0})) << "one tied run";
    DragTo(tg, 3);
    EXPECT_EQ(Stored(kStepsId, 6), (std::vector<std::uint8_t>{0, 0, 1, 1, 0, 0})) << "step 4 reverted";
    DragTo(tg, 2);
    EXPECT_EQ(Stored(kStepsId, 6), (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Stored(kTiesId, 6), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
    // The release is over the step that was pressed, just as in a click, yet the step stays on
    // because the pointer had been elsewhere in between.
    Release(tg, 2);
    EXPECT_EQ(tg.GetSteps()[2], 1) << "a drag is no click";
}

TEST_F(TranceGateGui, TheHoleMissesTheHitTestAndSegmentsShowTheirColours)
{
    TranceGateSequencerEditor& tg = Make(6);
    EXPECT_FALSE(tg.hitTest(100, 100)) << "the ring's hole";
    // The point is about 139 pixels from the centre, while the ring has to fit within 100.
    EXPECT_FALSE(tg.hitTest(2, 2)) << "a corner";
    const juce::Point<float> middle = Middle(tg, 3);
    EXPECT_TRUE(tg.hitTest(static_cast<int>(middle.x), static_cast<int>(middle.y)));

    SetPattern(kStepsId, {1, 0, 1, 1});
    SetPattern(kTiesId, {0, 0, 1});
    SetItem(kCurrentId, 2);
    // Moves the pointer over step 5, which is off, so the hover colour has to win over the off
    // colour.
    tg.mouseMove(At(tg, Middle(tg, 5).x, Middle(tg, 5).y, 0, 0, juce::ModifierKeys()));
    const juce::Image image = Draw(tg);
    KeepWidgetSnapshot(image, "sequencing_trancegate");
    const auto pixel = [&](int step) {
        const juce::Point<float> p = Middle(tg, step);
        return image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(pixel(0), kOn);
    EXPECT_EQ(pixel(1), kOff);
    // Steps 2 and 3 are tied and painted as one run, but the current colour covers step 2 only;
    // step 3 keeps the plain on colour.
    EXPECT_EQ(pixel(2), kCurrentOn) << "the current step over its run";
    EXPECT_EQ(pixel(3), kOn) << "the rest of the tied run";
    EXPECT_EQ(pixel(5), kHover);
    // The gap between tied steps 2 and 3 is filled by their merged segment.
    const float angle = 3.0f * juce::MathConstants<float>::twoPi / 8.0f;
    // The boundary of steps 2 and 3 lies at 3 x 45 = 135 degrees, near pixel (162, 162). It shows
    // the on colour, not the current one, so the highlight does not spread into the joint.
    EXPECT_EQ(image.getPixelAt(static_cast<int>(100.0f + 88.0f * std::sin(angle)),
                               static_cast<int>(100.0f - 88.0f * std::cos(angle))),
              kOn);
}

// Covers the two pairings that the test before it leaves out: a current step that is off, and a
// hovered step that is on.
TEST_F(TranceGateGui, AnOffCurrentStepAndAHoveredOnStepTakeTheirColours)
{
    TranceGateSequencerEditor& tg = Make(6);
    SetPattern(kStepsId, {1, 0, 1});
    SetItem(kCurrentId, 1);
    tg.mouseMove(At(tg, Middle(tg, 2).x, Middle(tg, 2).y, 0, 0, juce::ModifierKeys()));
    const juce::Image image = Draw(tg);
    const auto pixel = [&](int step) {
        const juce::Point<float> p = Middle(tg, step);
        return image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(pixel(1), kCurrentOff);
    EXPECT_EQ(pixel(2), kHover) << "no step-hover-on-color: the hovered colour as read";
    EXPECT_EQ(pixel(0), kOn);
}

TEST_F(TranceGateGui, TheColourSlotsRecolourTheEditorsOnSteps)
{
    TranceGateSequencerEditor& tg = Make(6);
    SetPattern(kStepsId, {1, 0, 1});
    SetItem(kCurrentId, 2);
    // The slots take the colour as eight hex digits, alpha first and without a 0x prefix, and
    // replace what the attributes had set.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(tg, "SetStepOnColor", std::string("FF123456")));
    ASSERT_TRUE(
        DeclarativeUI::CallSlot<void(const std::string&)>(tg, "SetCurrentStepOnColor", std::string("FF654321")));
    const juce::Image image = Draw(tg);
    const auto pixel = [&](int step) {
        const juce::Point<float> p = Middle(tg, step);
        return image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(pixel(0), juce::Colour(0xFF123456u)) << "an on step";
    EXPECT_EQ(pixel(1), kOff);
    EXPECT_EQ(pixel(2), juce::Colour(0xFF654321u)) << "the current step, on";
}

TEST_F(TranceGateGui, EachColourSlotRepaintsTheEditorOnce)
{
    TranceGateSequencerEditor& tg = Make(6);
    DeclarativeUI::RepaintCounter& repaints = DeclarativeUI::RepaintCounter::InstallOn(tg);
    for (const char* slot : {"SetStepOnColor", "SetCurrentStepOnColor"})
    {
        // Reset in each round, so that every slot is counted alone; exactly one repaint rules out
        // both a stale picture and a doubled request.
        repaints.count = 0;
        ASSERT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(tg, slot, std::string("FF123456"))) << slot;
        EXPECT_EQ(repaints.count, 1) << slot;
    }
}

// ---- the step-gate sequence -------------------------------------------------------------------

struct StepGateProbe
{
    StepGateSequence sequence;
    std::vector<std::string> journal;
    // The hooks keep a pointer to this probe, so they must not be called after it is gone.
    StepGateHooks Hooks()
    {
        StepGateHooks hooks;
        // Notes the length at the moment of the call, so the journal also shows whether the
        // sequence had been updated before it was published.
        hooks.mPublish = [this] { journal.push_back("publish " + std::to_string(sequence.mLength)); };
        hooks.mSetLengthIndex = [this](int index) { journal.push_back("length index " + std::to_string(index)); };
        return hooks;
    }
    // Sets only as many steps as there are flags; the ones after them keep their value.
    void SetOn(std::initializer_list<int> flags)
    {
        int i = 0;
        for (int f : flags)
            sequence.mOn[static_cast<std::size_t>(i++)] = f != 0;
    }
    std::string On(int n) const
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += sequence.mOn[static_cast<std::size_t>(i)] ? '1' : '0';
        return s;
    }
    std::string Ties(int n) const
    {
        std::string s;
        for (int i = 0; i < n; ++i)
        {
            s += sequence.mTie[static_cast<std::size_t>(i)] ? '1' : '0';
        }
        return s;
    }
};

TEST(StepGateSlots, DuplicateCopiesWithoutASeamTieAndRefusesWhatWouldNotFit)
{
    StepGateProbe probe;
    // The four steps double to eight. The tie of step 3 would run into the copy, so it is dropped
    // there and survives only as tie 7, while tie 1 is copied to tie 5.
    probe.sequence.mLength = 4;
    probe.SetOn({1, 0, 1, 1});
    probe.sequence.mTie[1] = true;
    probe.sequence.mTie[3] = true; // the seam
    const StepGateHooks hooks = probe.Hooks();
    ASSERT_TRUE(DuplicateStepSequence(probe.sequence, hooks));
    EXPECT_EQ(probe.sequence.mLength, 8);
    EXPECT_EQ(probe.On(8), "10111011");
    EXPECT_TRUE(probe.sequence.mTie[1]);
    EXPECT_TRUE(probe.sequence.mTie[5]);
    EXPECT_FALSE(probe.sequence.mTie[3]) << "no tie across the seam";
    EXPECT_TRUE(probe.sequence.mTie[7]);
    // The order matters here: the length index goes out first, 8 steps being index 6, and the
    // pattern is published after it with the new length already in place.
    EXPECT_EQ(probe.journal, (std::vector<std::string>{"length index 6", "publish 8"}));

    // A length of 20 whose last-read count lags at 8: the copy would run past the 32 steps.
    StepGateProbe longer;
    // The last-read count of 8 passes the limit of 16, so only the check on the real length can
    // refuse this: 20 + 20 = 40 steps.
    longer.sequence.mLength = 20;
    longer.sequence.mLastReadCount = 8;
    longer.sequence.mOn.fill(true);
    const StepGateSequence before = longer.sequence;
    EXPECT_FALSE(DuplicateStepSequence(longer.sequence, longer.Hooks()));
    EXPECT_EQ(longer.sequence.mLength, 20);
    EXPECT_EQ(longer.sequence.mOn, before.mOn);
    EXPECT_EQ(longer.sequence.mTie, before.mTie);
    EXPECT_TRUE(longer.journal.empty());

    // The count last read from the length parameter decides: above 16 steps nothing is copied.
    StepGateProbe stale;
    // The reverse case: 8 steps would double to 16 and fit, but the last-read count of 17 is above
    // the limit.
    stale.sequence.mLength = 8;
    stale.sequence.mLastReadCount = 17;
    EXPECT_FALSE(DuplicateStepSequence(stale.sequence, stale.Hooks()));
    EXPECT_EQ(stale.sequence.mLength, 8);
    EXPECT_TRUE(stale.journal.empty());
}

TEST(StepGateSlots, RotationsTurnTheFirstLengthStepsAndPublishThroughTheRegisteredSlots)
{
    // Declared before the component, so JUCE is running for as long as the component lives.
    juce::ScopedJuceInitialiser_GUI gui;
    DeclarativeUI::SmartComponent editor("trance gate");
    StepGateProbe probe;
    probe.sequence.mLength = 4;
    probe.SetOn({1, 0, 0, 1});
    // Step 4 is the first one past the length of 4. If a rotation took in more than the length,
    // this flag would move and the fifth digit below would change.
    probe.sequence.mOn[4] = true; // beyond the length: never moves
    probe.sequence.mTie[1] = true; // the ties turn with the steps
    probe.sequence.mTie[4] = true;
    juce::Colour stepOn;
    StepGateHooks hooks = probe.Hooks();
    hooks.mSetStepOnColour = [&](juce::Colour c) { stepOn = c; };
    for (const char* name : {"DuplicateSequence", "RotateLeft", "RotateRight", "SetStepOnColor", "SetCurrentStepOnColor"})
        EXPECT_TRUE(RegisterStepGateSlot(editor, name, probe.sequence, hooks)) << name;
    // An unknown name is refused with false.
    EXPECT_FALSE(RegisterStepGateSlot(editor, "Rotate", probe.sequence, hooks));

    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(editor, "RotateLeft"));
    // The steps 1001 turn to 0011 and the ties 0100 to 1000; the fifth digit is the untouched step
    // 4.
    EXPECT_EQ(probe.On(5), "00111");
    EXPECT_EQ(probe.Ties(5), "10001");
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(editor, "RotateRight"));
    // The first right turn only undoes the left one. The second goes past the start, from 1001 to
    // 1100, and so shows the direction by itself.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(editor, "RotateRight"));
    EXPECT_EQ(probe.On(5), "11001");
    EXPECT_EQ(probe.Ties(5), "00101");
    // One publish for each rotation and no length index, as turning the pattern leaves its length
    // alone.
    EXPECT_EQ(probe.journal, (std::vector<std::string>{"publish 4", "publish 4", "publish 4"}));
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(editor, "SetStepOnColor", std::string("FF00FF00")));
    EXPECT_EQ(stepOn.getARGB(), 0xFF00FF00u);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
