// The step sequencer over real step sliders: the free-hand, line and reset tools across steps in
// one gesture per touched step, the right-button drag of one slider, the slots, the length and
// current step, the grid shading, and the refused documents.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/patterns/StepSequencer.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::CallSlot;

constexpr std::int32_t kLength = 2000;
constexpr std::int32_t kCurrent = 2001;
constexpr std::int32_t kFirstStep = 2100;

class StepSequencerTest : public PadChainGui
{
protected:
    /// `steps` sliders 40 wide and 100 high side by side, bound to 2100, 2101, ...
    StepSequencer& Make(int steps, const std::string& attributes = "link=\"false\" accent=\"false\"")
    {
        AddDiscrete(kLength, "Length", steps, steps - 1);
        AddDiscrete(kCurrent, "Current", steps, 0);
        RecordGestures();
        BuildOrFail(Xml(steps, attributes));
        return Find<StepSequencer>("seq");
    }
    static std::string Xml(int steps, const std::string& attributes, int sliders = -1)
    {
        std::string xml = "<step-sequencer title=\"seq\" x=\"0\" y=\"0\" w=\"" + std::to_string(40 * steps) +
                          "\" h=\"100\" max-step=\"" + std::to_string(steps) + "\" min-step=\"1\" " + attributes +
                          "><multiple_params param=\"2000\"/><multiple_params param=\"2001\"/>";
        for (int i = 0; i < (sliders < 0 ? steps : sliders); ++i)
            xml += "<softbar title=\"st" + std::to_string(i) + "\" x=\"" + std::to_string(40 * i) +
                   "\" y=\"0\" w=\"40\" h=\"100\" param=\"" + std::to_string(kFirstStep + i) + "\"/>";
        return xml + "</step-sequencer>";
    }
    ISlider& StepSlider(int i) { return Find<ISlider>("st" + std::to_string(i)); }
    std::vector<float> Values(StepSequencer& seq)
    {
        std::vector<float> values;
        for (std::size_t i = 0; i < seq.GetStepCount(); ++i)
            values.push_back(seq.GetStepValue(i));
        return values;
    }
    static int Count(const Journal& journal, const std::string& prefix)
    {
        return static_cast<int>(std::count_if(journal.begin(), journal.end(),
                                               [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
};

void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "step " << i;
}

TEST_F(StepSequencerTest, TheLineToolRampsBetweenThePressAndTheDragInOneGesturePerStep)
{
    StepSequencer& seq = Make(7);
    ASSERT_TRUE(CallSlot<void(int)>(seq, "SelectCurrentTool", 1));
    TakeGestures();
    ISlider& pressed = StepSlider(2);
    pressed.mouseDown(At(pressed, 20, 90, 20, 90));
    pressed.mouseDrag(At(pressed, 180, 10, 20, 90));
    ExpectValues(Values(seq), {0, 0, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f});
    pressed.mouseDrag(At(pressed, -60, 10, 20, 90));
    // Back left of the press step the ramp turns round.
    ExpectValues(Values(seq), {0.9f, 0.5f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f});
    Journal journal = TakeGestures();
    EXPECT_EQ(Count(journal, "begin"), 7) << "each touched step begins once";
    EXPECT_EQ(Count(journal, "end"), 0) << "nothing ends before the release";
    pressed.mouseUp(At(pressed, -60, 10, 20, 90));
    journal = TakeGestures();
    EXPECT_EQ(Count(journal, "end"), 7);
    EXPECT_EQ(Count(journal, "begin"), 0);
}

TEST_F(StepSequencerTest, FreeHandAndResetToolsWriteTheStepUnderThePointer)
{
    StepSequencer& seq = Make(4);
    ISlider& pressed = StepSlider(1);
    pressed.mouseDown(At(pressed, 10, 25, 10, 25));
    pressed.mouseDrag(At(pressed, 50, 60, 10, 25));
    pressed.mouseUp(At(pressed, 50, 60, 10, 25));
    ExpectValues(Values(seq), {0, 0.75f, 0.4f, 0});
    ASSERT_TRUE(CallSlot<void(int)>(seq, "SelectCurrentTool", 2));
    Click(StepSlider(3), 10, 90);
    EXPECT_NEAR(seq.GetStepValue(3), 0.5f, 1e-6f) << "the default reset value";
    ASSERT_TRUE(CallSlot<void(int)>(seq, "SelectCurrentTool", 7));
    EXPECT_EQ(seq.GetCurrentTool(), 2) << "an unknown tool is ignored";
}

TEST_F(StepSequencerTest, ARightButtonFreeHandDragLeavesTheSliderToItselfUntilTheRelease)
{
    StepSequencer& seq = Make(3);
    ISlider& slider = StepSlider(0);
    EXPECT_TRUE(slider.mDragDisabled) << "the sequencer drives its sliders";
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    slider.mouseDown(At(slider, 10, 50, 10, 50, right));
    EXPECT_EQ(seq.GetCurrentTool(), StepSequencer::kRightDrag);
    EXPECT_FALSE(slider.mDragDisabled);
    slider.mouseDrag(At(slider, 90, 50, 10, 50, right));
    EXPECT_FLOAT_EQ(seq.GetStepValue(2), 0.0f) << "no painting across steps";
    slider.mouseUp(At(slider, 90, 50, 10, 50, right));
    EXPECT_EQ(seq.GetCurrentTool(), StepSequencer::kFreeHand);
    EXPECT_TRUE(slider.mDragDisabled);
}

TEST_F(StepSequencerTest, TheSlotsRotateEraseAndRandomizeEachWriteAnEditOfItsOwn)
{
    StepSequencer& seq = Make(3);
    for (std::size_t i = 0; i < 3; ++i)
        seq.SetStepValue(i, 0.1f * static_cast<float>(i + 1));
    TakeGestures();
    ASSERT_TRUE(CallSlot<void()>(seq, "ShiftRight"));
    ExpectValues(Values(seq), {0.3f, 0.1f, 0.2f});
    const Journal journal = TakeGestures();
    ASSERT_EQ(journal.size(), 9u);
    EXPECT_EQ(journal[0], "begin 2100");
    EXPECT_EQ(journal[2], "end 2100") << "a slot's write is closed at once";
    ASSERT_TRUE(CallSlot<void()>(seq, "ShiftLeft"));
    ASSERT_TRUE(CallSlot<void()>(seq, "ShiftLeft"));
    ExpectValues(Values(seq), {0.2f, 0.3f, 0.1f});
    ASSERT_TRUE(CallSlot<void()>(seq, "EraseAll"));
    ExpectValues(Values(seq), {0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(CallSlot<void()>(seq, "Randomize"));
    for (const float v : Values(seq))
        EXPECT_TRUE(v >= 0.0f && v < 1.0f) << v;
}

TEST_F(StepSequencerTest, LengthAndCurrentStepFollowTheirParameters)
{
    StepSequencer& seq = Make(5);
    SetItem(kCurrent, 3);
    EXPECT_EQ(seq.GetCurrentStep(), 3u);
    SetFromModel(kLength, 0.5f);
    EXPECT_EQ(seq.GetActiveLength(), 3) << "1 + 0.5 x (5 - 1)";
    SetFromModel(kLength, 0.375f);
    EXPECT_EQ(seq.GetActiveLength(), 3) << "2.5 rounds away from zero";
}

TEST_F(StepSequencerTest, SixteenDivisionsDrawEveryFourthLineFull)
{
    StepSequencer& seq = Make(2, "link=\"false\" accent=\"false\" horizontal-grid=\"16\" grid-color=\"#C8FFFFFF\"");
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(seq.GridLineColour(static_cast<std::uint32_t>(i)).getAlpha(), i % 4 == 0 ? 200 : 70) << i;
}

TEST_F(StepSequencerTest, RefusedDocuments)
{
    AddDiscrete(kLength, "Length", 2);
    AddDiscrete(kCurrent, "Current", 2);
    struct Case
    {
        std::string xml;
        std::string message;
    };
    const std::string bare = "link=\"false\" accent=\"false\"";
    for (const Case& c : {
             Case{"<step-sequencer title=\"seq\" max-step=\"1\" min-step=\"1\" " + bare + "/>",
                  "Invalid number of steps, must be at least 2"},
             Case{Xml(2, "accent=\"false\""), "[StepSequencer] Not enough link parameters given"},
             Case{Xml(2, "link=\"false\""), "[StepSequencer] Not enough accent parameters given"},
             Case{Xml(3, bare, 2), "Incompatible number of steps and sliders in sequencer"},
             Case{"<step-sequencer title=\"seq\" min-step=\"1\"/>", "max-step"},
             Case{Xml(2, bare + " horizontal-grid=\"255\""), "horizontal-grid too big"},
         })
    {
        const std::string error = Build(c.xml);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.xml << "\n  gave: " << error;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
