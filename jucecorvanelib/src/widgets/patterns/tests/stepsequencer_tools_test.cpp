// The step sequencer over real step sliders: the free-hand, line and reset tools across steps in
// one gesture per touched step, the right-button drag of one slider or the right-button tool,
// the slots, the length and current step, the grid shading, and the refused documents.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/patterns/StepSequencer.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/Slider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::CallSlot;
using DeclarativeUI::SmartComponent;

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
    /// Link ids 2200.., accent ids 2300.. and the two choice ids 2400, 2401 with these item names,
    /// in the sequencer's order; the length and current-step parameters of `steps` items.
    std::vector<std::int32_t> LinksAccentsAndChoices(int steps, std::vector<std::string> horizontal,
                                                     std::vector<std::string> vertical)
    {
        std::vector<std::int32_t> ids;
        for (const std::int32_t first : {2200, 2300})
            for (int i = 0; i < steps; ++i)
            {
                AddContinuous(first + i, "Step flag " + std::to_string(i));
                ids.push_back(first + i);
            }
        AddDiscrete(2400, "Horizontal", static_cast<int>(horizontal.size()));
        AddDiscrete(2401, "Vertical", static_cast<int>(vertical.size()));
        ids.push_back(2400);
        ids.push_back(2401);
        AddDiscrete(kLength, "Length", steps, steps - 1);
        AddDiscrete(kCurrent, "Current", steps, 0);
        mPrepareBuilder = [horizontal, vertical](WidgetTestBuilder& builder) {
            builder.mTable.mItemNames[2400] = horizontal;
            builder.mTable.mItemNames[2401] = vertical;
        };
        return ids;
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

TEST_F(StepSequencerTest, ADragAwayFromThePressStepSwitchesThePressedSlidersTooltipOffUntilTheRelease)
{
    StepSequencer& seq = Make(5);
    ISlider& pressed = StepSlider(1);
    pressed.mouseDown(At(pressed, 10, 50, 10, 50));
    pressed.mouseDrag(At(pressed, 30, 40, 10, 50));
    EXPECT_TRUE(pressed.IsTooltipEnabled()) << "still on the press step";
    pressed.mouseDrag(At(pressed, 90, 40, 10, 50));
    EXPECT_FALSE(pressed.IsTooltipEnabled());
    EXPECT_TRUE(StepSlider(3).IsTooltipEnabled()) << "only the pressed slider's";
    pressed.mouseDrag(At(pressed, 20, 40, 10, 50));
    EXPECT_FALSE(pressed.IsTooltipEnabled()) << "coming back does not switch it on";
    pressed.mouseUp(At(pressed, 20, 40, 10, 50));
    EXPECT_TRUE(pressed.IsTooltipEnabled());
    ExpectValues(Values(seq), {0, 0.6f, 0, 0.6f, 0});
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

TEST_F(StepSequencerTest, WithTheLineOrResetToolARightButtonPressAppliesThatTool)
{
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    const struct
    {
        int tool;
        juce::Point<float> to; ///< the drag's end, relative to step 1's slider
        std::vector<float> values;
    } cases[] = {
        {1, {100, 10}, {0, 0.1f, 0.5f, 0.9f}}, // the ramp from the press, as with the left button
        {2, {20, 90}, {0, 0.5f, 0, 0}},
    };
    for (const auto& c : cases)
    {
        StepSequencer& seq = Make(4);
        ASSERT_TRUE(CallSlot<void(int)>(seq, "SelectCurrentTool", c.tool));
        ISlider& pressed = StepSlider(1);
        pressed.mouseDown(At(pressed, 20, 90, 20, 90, right));
        EXPECT_EQ(seq.GetCurrentTool(), c.tool) << "no right-button drag of the slider";
        pressed.mouseDrag(At(pressed, c.to.x, c.to.y, 20, 90, right));
        pressed.mouseUp(At(pressed, c.to.x, c.to.y, 20, 90, right));
        ExpectValues(Values(seq), c.values);
        EXPECT_EQ(seq.GetCurrentTool(), c.tool) << "the tool stays selected";
    }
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

TEST_F(StepSequencerTest, TheShiftSlotsRotateTheValuesOfPlainSliderStepsToo)
{
    AddDiscrete(kLength, "Length", 3, 2);
    AddDiscrete(kCurrent, "Current", 3, 0);
    for (std::int32_t i = 0; i < 3; ++i)
        AddContinuous(kFirstStep + i, "Step " + std::to_string(i));
    std::string xml = Xml(3, "link=\"false\" accent=\"false\"");
    for (std::size_t at = xml.find("<softbar "); at != std::string::npos; at = xml.find("<softbar ", at))
        xml.replace(at, 9, "<fader ");
    BuildOrFail(xml);
    StepSequencer& seq = Find<StepSequencer>("seq");
    ASSERT_NE(dynamic_cast<Slider*>(&Find<SmartComponent>("st0")), nullptr) << "the steps are plain sliders";
    for (std::size_t i = 0; i < 3; ++i)
        seq.SetStepValue(i, 0.1f * static_cast<float>(i + 1));
    ExpectValues(Values(seq), {0.1f, 0.2f, 0.3f});
    ASSERT_TRUE(CallSlot<void()>(seq, "ShiftRight"));
    ExpectValues(Values(seq), {0.3f, 0.1f, 0.2f});
    ASSERT_TRUE(CallSlot<void()>(seq, "ShiftLeft"));
    ExpectValues(Values(seq), {0.1f, 0.2f, 0.3f});
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(Value(kFirstStep + static_cast<std::int32_t>(i)), 0.1f * static_cast<float>(i + 1), 1e-5f)
            << "the parameters hold the rotated values";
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

/// Steps 30 wide every 40 px, with the ids after length and current step given in order.
std::string SpacedXml(int steps, const std::string& attributes, const std::vector<std::int32_t>& ids,
                      const std::string& stepAttributes = "")
{
    const int pitch = std::min(40, 400 / steps);
    std::string xml = "<step-sequencer title=\"seq\" x=\"0\" y=\"0\" w=\"" + std::to_string(pitch * steps) +
                      "\" h=\"100\" max-step=\"" + std::to_string(steps) + "\" min-step=\"1\" " + attributes +
                      "><multiple_params param=\"2000\"/><multiple_params param=\"2001\"/>";
    for (const std::int32_t id : ids)
        xml += "<multiple_params param=\"" + std::to_string(id) + "\"/>";
    for (int i = 0; i < steps; ++i)
        xml += "<softbar title=\"st" + std::to_string(i) + "\" x=\"" + std::to_string(pitch * i) + "\" y=\"0\" w=\"" +
               std::to_string(pitch - 10) + "\" h=\"100\" param=\"" + std::to_string(kFirstStep + i) + "\" " +
               stepAttributes +
               "/>";
    return xml + "</step-sequencer>";
}

TEST_F(StepSequencerTest, LinksAccentsTheCurrentStepAndTheGridChoices)
{
    constexpr int kSteps = 4;
    const std::vector<std::int32_t> ids = LinksAccentsAndChoices(kSteps, {"2", "4", "8"}, {"3", "6"});
    BuildOrFail(SpacedXml(kSteps, R"(accent-color="#FFFF0000" current-color="#FF00FF00")", ids));
    StepSequencer& seq = Find<StepSequencer>("seq");
    const auto colourOf = [&](int i) { return Find<SmartComponent>("st" + std::to_string(i)).Foreground().GetColour(); };
    const auto widthOf = [&](int i) { return Find<SmartComponent>("st" + std::to_string(i)).getWidth(); };
    const juce::Colour normal = colourOf(1);

    // A link widens its step to the next step's left edge; unlinking restores the width.
    SetFromModel(2201, 1.0f);
    EXPECT_EQ(widthOf(1), 40);
    EXPECT_EQ(widthOf(0), 30);
    SetFromModel(2201, 0.0f);
    EXPECT_EQ(widthOf(1), 30);

    // Accented steps take the accent colour; the current step its own colour even when accented.
    SetFromModel(2302, 1.0f);
    EXPECT_EQ(colourOf(2), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(colourOf(0), juce::Colour(0xFF00FF00u)) << "the current step";
    SetItem(kCurrent, 2);
    EXPECT_EQ(colourOf(2), juce::Colour(0xFF00FF00u)) << "current even when accented";
    EXPECT_EQ(colourOf(0), normal);

    // The choices follow the accents (positions 10 and 11 for four steps): truncate(count x v).
    SetFromModel(2400, 0.5f);
    EXPECT_EQ(seq.GetHorizontalDivisions(), 4u);
    SetFromModel(2401, 0.99f);
    EXPECT_EQ(seq.GetVerticalDivisions(), 6u);
}

// A layout gives the steps their own widths back; a linked step is stretched again after it, with
// or without "auto-layout", and an unlinked one returns to the width the layout gave it.
TEST_F(StepSequencerTest, ALayoutKeepsTheLinkedStepsStretched)
{
    constexpr int kSteps = 4;
    const struct
    {
        const char* attributes;
        int linkedWidth, ownWidth; ///< step 1's width linked, then unlinked
    } cases[] = {{"", 40, 30}, {R"(auto-layout="true")", 41, 37}};
    for (const auto& c : cases)
    {
        const std::vector<std::int32_t> ids = LinksAccentsAndChoices(kSteps, {"2", "4"}, {"3", "6"});
        BuildOrFail(SpacedXml(kSteps, c.attributes, ids));
        StepSequencer& seq = Find<StepSequencer>("seq");
        const auto widthOf = [&](int i) { return Find<SmartComponent>("st" + std::to_string(i)).getWidth(); };
        seq.UpdateChildrenBounds();
        SetFromModel(2201, 1.0f);
        seq.UpdateChildrenBounds();
        EXPECT_EQ(widthOf(1), c.linkedWidth) << c.attributes;
        EXPECT_EQ(widthOf(0), c.ownWidth) << c.attributes;
        SetFromModel(2201, 0.0f);
        EXPECT_EQ(widthOf(1), c.ownWidth) << c.attributes << ": unlinked";
    }
}

TEST_F(StepSequencerTest, WithSixteenStepsTheChoicesArePositionsThirtyFourAndThirtyFive)
{
    constexpr int kSteps = 16;
    const std::vector<std::int32_t> ids = LinksAccentsAndChoices(kSteps, {"5", "7"}, {"9", "11"});
    BuildOrFail(SpacedXml(kSteps, "", ids));
    StepSequencer& seq = Find<StepSequencer>("seq");
    SetFromModel(2400, 0.75f);
    SetFromModel(2401, 0.25f); // positions 34 and 35
    EXPECT_EQ(seq.GetHorizontalDivisions(), 7u);
    EXPECT_EQ(seq.GetVerticalDivisions(), 9u);
}

TEST_F(StepSequencerTest, WithLinksOnlyALinkIsNeverAGridChoice)
{
    // The formulas put the choices at positions 3 and 4, among the links 2 .. 5: they are not used.
    constexpr int kSteps = 4;
    std::vector<std::int32_t> ids;
    for (int i = 0; i < kSteps; ++i)
        AddDiscrete(2200 + i, "Link " + std::to_string(i), 2), ids.push_back(2200 + i);
    AddDiscrete(kLength, "Length", kSteps, kSteps - 1);
    AddDiscrete(kCurrent, "Current", kSteps, 0);
    BuildOrFail(SpacedXml(kSteps, R"(accent="false" horizontal-grid="8")", ids));
    StepSequencer& seq = Find<StepSequencer>("seq");
    SetFromModel(2201, 1.0f);
    EXPECT_EQ(seq.GetHorizontalDivisions(), 8u) << "the link did not change the grid";
    EXPECT_EQ(Find<SmartComponent>("st1").getWidth(), 40) << "it linked its step";
}

TEST_F(StepSequencerTest, StepsAfterTheActiveLengthAreCoveredAndAutoLayoutSpacesTheSteps)
{
    AddDiscrete(kLength, "Length", 4, 0);
    AddDiscrete(kCurrent, "Current", 4, 0);
    BuildOrFail(SpacedXml(4, R"(link="false" accent="false" draw-gradient="false" auto-layout="true")", {},
                          R"(disable-color="#FF0000FF")"));
    StepSequencer& seq = Find<StepSequencer>("seq");
    seq.UpdateChildrenBounds();
    // Auto-layout: four steps over 160 px with 4 px margins, 37 px each.
    for (int i = 0; i < 4; ++i)
    {
        const juce::Rectangle<int> bounds = Find<SmartComponent>("st" + std::to_string(i)).getBounds();
        EXPECT_EQ(bounds.getX(), 41 * i) << i;
        EXPECT_EQ(bounds.getWidth(), 37) << i;
    }
    const auto over = [&] {
        juce::Image image(juce::Image::ARGB, seq.getWidth(), seq.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        seq.DrawOverChildren(g);
        return image;
    };
    SetFromModel(kLength, 1.0f);
    ASSERT_EQ(seq.GetActiveLength(), 4);
    EXPECT_EQ(over().getPixelAt(140, 20).getAlpha(), 0) << "nothing covered at the full length";
    SetFromModel(kLength, 0.5f);
    ASSERT_EQ(seq.GetActiveLength(), 3) << "1 + 0.5 x 3 = 2.5, away from zero";
    const juce::Image covered = over();
    EXPECT_EQ(covered.getPixelAt(140, 20), juce::Colour(0xFF0000FFu)) << "the fourth step";
    EXPECT_EQ(covered.getPixelAt(100, 20).getAlpha(), 0) << "the third step is active";
}

TEST_F(StepSequencerTest, BehindTheStepsOnlyTheGridAndTheGroupsAreDrawn)
{
    AddDiscrete(kLength, "Length", 2, 1);
    AddDiscrete(kCurrent, "Current", 2, 0);
    BuildOrFail(SpacedXml(2, R"(link="false" accent="false" bg-color="#FFFF0000" horizontal-grid="1")", {},
                          R"(bg-color="#FF00FF00")"));
    StepSequencer& seq = Find<StepSequencer>("seq");
    juce::Image image(juce::Image::ARGB, seq.getWidth(), seq.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        seq.DrawComponent(g);
    }
    // x 35 lies in the gap between the two steps, away from the grid's vertical lines.
    for (int y = 0; y < seq.getHeight(); ++y)
        ASSERT_NE(image.getPixelAt(35, y), juce::Colour(0xFFFF0000u)) << "the sequencer's own background at y " << y;
    EXPECT_EQ(image.getPixelAt(10, 50), juce::Colour(0xFF00FF00u)) << "the group shading behind the first step";
}

TEST_F(StepSequencerTest, GroupsOfFourStepsAlternateFullAndSixtyPercentShading)
{
    AddDiscrete(kLength, "Length", 9, 8);
    AddDiscrete(kCurrent, "Current", 9, 0);
    const struct
    {
        const char* uniform;
        std::vector<int> alphas; // behind steps 0, 3, 4, 7, 8
    } cases[] = {{"false", {255, 255, 153, 153, 255}}, {"true", {255, 255, 255, 255, 255}}};
    for (const auto& c : cases)
    {
        BuildOrFail(SpacedXml(9, std::string(R"(link="false" accent="false" uniform-steps-color=")") + c.uniform + "\"",
                              {}, R"(bg-color="#FF00FF00")"));
        StepSequencer& seq = Find<StepSequencer>("seq");
        juce::Image image(juce::Image::ARGB, seq.getWidth(), seq.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            seq.DrawComponent(g);
        }
        std::vector<int> alphas;
        for (const int step : {0, 3, 4, 7, 8})
            alphas.push_back(image.getPixelAt(40 * step + 10, 50).getAlpha());
        EXPECT_EQ(alphas, c.alphas) << "uniform " << c.uniform;
        const juce::Colour shaded = image.getPixelAt(40 * 4 + 10, 50);
        EXPECT_TRUE(shaded.getGreen() > 240 && shaded.getRed() == 0 && shaded.getBlue() == 0) << "the group colour";
    }
}

TEST_F(StepSequencerTest, OverTheStepsTheAxisTheTrailOfTheCurrentStepAndTheDisabledCover)
{
    AddDiscrete(kLength, "Length", 8, 7);
    AddDiscrete(kCurrent, "Current", 8, 6);
    const std::string attributes =
        R"(link="false" accent="false" axis-color="#FFFF0000" gradient-alpha="1" disable-color="#FF123456")";
    const auto over = [](StepSequencer& seq) {
        juce::Image image(juce::Image::ARGB, seq.getWidth(), seq.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        seq.DrawOverChildren(g);
        return image;
    };
    BuildOrFail(SpacedXml(8, attributes, {}));
    StepSequencer& seq = Find<StepSequencer>("seq");
    ASSERT_EQ(seq.GetCurrentStep(), 6u);
    SetFromModel(kLength, 0.0f);
    SetFromModel(kLength, 1.0f);
    ASSERT_EQ(seq.GetActiveLength(), 8) << "no step is covered";
    juce::Image image = over(seq);
    EXPECT_EQ(image.getPixelAt(60, 50), juce::Colour(0xFFFF0000u)) << "the axis across the middle";
    EXPECT_EQ(image.getPixelAt(60, 44).getAlpha(), 0) << "a plain axis has no glow";
    // The trail runs over the five step widths that end at the current step's right edge (270).
    EXPECT_EQ(image.getPixelAt(100, 20).getAlpha(), 0) << "before the trail";
    EXPECT_LT(image.getPixelAt(125, 20).getAlpha(), 40);
    EXPECT_NEAR(image.getPixelAt(195, 20).getAlpha(), 128, 20);
    EXPECT_GT(image.getPixelAt(268, 20).getAlpha(), 240);
    const juce::Colour trail = image.getPixelAt(268, 20);
    EXPECT_TRUE(trail.getRed() > 240 && trail.getGreen() == 0 && trail.getBlue() == 0) << "in the axis colour";
    EXPECT_EQ(image.getPixelAt(280, 20).getAlpha(), 0) << "after the current step";

    seq.setEnabled(false);
    image = over(seq);
    EXPECT_EQ(image.getPixelAt(60, 20), juce::Colour(0xFF123456u)) << "disabled: covered whole";
    EXPECT_EQ(image.getPixelAt(315, 95), juce::Colour(0xFF123456u));

    BuildOrFail(SpacedXml(8, attributes + R"( glow-on-axis="true" draw-gradient="false")", {}));
    image = over(Find<StepSequencer>("seq"));
    EXPECT_GT(image.getPixelAt(60, 44).getAlpha(), 0) << "the glow around the axis";
    EXPECT_EQ(image.getPixelAt(268, 20).getAlpha(), 0) << "no trail";
}

// The trail's peak alpha is gradient-alpha x 255 to the nearest byte: 0.5 gives 128, not 127.
TEST_F(StepSequencerTest, TheTrailPeaksAtTheRoundedGradientAlpha)
{
    AddDiscrete(kLength, "Length", 8, 7);
    AddDiscrete(kCurrent, "Current", 8, 6);
    BuildOrFail(
        SpacedXml(8, R"(link="false" accent="false" axis-color="#FFFF0000" gradient-alpha="0.5")", {}));
    StepSequencer& seq = Find<StepSequencer>("seq");
    juce::Image image(juce::Image::ARGB, seq.getWidth(), seq.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        seq.DrawOverChildren(g);
    }
    // The same trail painted with a peak byte of 128 and of 127 (from five widths of the current
    // step before its right edge, 270 - 5 x 30, to 270): the widget's is the first.
    const auto trail = [&](std::uint8_t peak)
    {
        juce::Image expected(juce::Image::ARGB, seq.getWidth(), seq.getHeight(), true,
                             juce::SoftwareImageType());
        juce::Graphics g(expected);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x00FFFFFFu), 120.0f, 0.0f,
                                               juce::Colour(0xFFFF0000u).withAlpha(peak), 270.0f, 0.0f,
                                               false));
        g.fillRect(juce::Rectangle<float>(120.0f, 0.0f, 150.0f, 100.0f));
        return expected.getPixelAt(269, 20).getAlpha();
    };
    ASSERT_NE(trail(128), trail(127)) << "the last column tells the two apart";
    EXPECT_EQ(image.getPixelAt(269, 20).getAlpha(), trail(128)) << "the last column of the trail";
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
             // 2^32 + 4 must not wrap to a grid of 4.
             Case{Xml(2, bare + " vertical-grid=\"4294967300\""), "vertical-grid too big: 4294967300"},
         })
    {
        const std::string error = Build(c.xml);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.xml << "\n  gave: " << error;
    }
    for (const Case& c : {
             Case{"<step-sequencer title=\"seq\" max-step=\"1\" min-step=\"1\" " + bare + "/>",
                  "Invalid number of steps, must be at least 2"},
             Case{Xml(2, "accent=\"false\""), "[StepSequencer] Not enough link parameters given"},
             Case{Xml(2, "link=\"false\""), "[StepSequencer] Not enough accent parameters given"},
             Case{Xml(3, bare, 2), "Incompatible number of steps and sliders in sequencer"},
         })
    {
        ExpectLocatedText(Build(c.xml), c.message, "src/widgets/StepSequencer");
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
