// The highlighted region on sliders built by the real builder road: created by a double-click
// or for another widget, its ends dragged apart by at least the gap, removed once, each write
// one gesture of the region's data parameter; and the region parameter's size check.

#include "jucecorvanelib/src/widgets/sliders/features/WithHighlightedRegion.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Region = WithHighlightedRegion::Region;

// Builds real sliders from small XML descriptions and checks how their highlighted region is
// created, dragged, removed, painted and signalled, and what a wrong region parameter reports.
// Most tests build a slider, put two floats into parameter 203, set the switch parameters and then
// send mouse events, slots or paints. Results are read back from the parameter's bytes, from the
// parameter journal or from painted pixels. A rebuilt slider starts from fresh parameters, so a
// region and its switches have to be set after the build, and the journal is emptied just before
// the step under test.
class RegionFeature : public test::SliderFeatureFixture
{
protected:
    /// A slider with its region in 8 bytes of parameter 203; editing on through parameter 204.
    std::string Highlighted(int regionSize = 8, const std::string& attributes = "")
    {
        // The extra attributes land inside the opening tag, after the trailing space of the first
        // literal. The callback gives parameter 203 its byte size for the build to see: with 16
        // instead of 8 the build itself returns an error.
        return Build(R"(<softbar title="s" param="200" type="highlight" h="250" unbounded-drag="0" )" + attributes +
                     ">"
                     R"(<multiple_params param="203" title="highlighted-region"/>)"
                     R"(<multiple_params param="204" title="highlight-edit"/></softbar>)",
                     [&](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[203] = regionSize; });
    }
    // Copies the first 8 bytes as two floats, low end first. The parameter must hold at least that
    // many bytes, since the copy does not look at its size.
    Region Stored()
    {
        std::array<float, 2> ends{};
        std::memcpy(ends.data(), Param(203).mData.data(), sizeof(ends));
        return {ends[0], ends[1]};
    }
    // Writes straight into the parameter's bytes, as if the model had changed by itself. The
    // slider learns of it through the UpdateViewFromModel call, so the copy has to come first.
    void Store(Region region)
    {
        const std::array<float, 2> ends{region.first, region.second};
        std::memcpy(Param(203).mData.data(), ends.data(), sizeof(ends));
        Slider().UpdateViewFromModel(203);
    }
    WithHighlightedRegion& Feature() { return FeatureOf<WithHighlightedRegion>(); }
    void DoubleClick()
    {
        // The handler takes the id by reference and may replace it, so it needs a variable. The
        // new value is not used here.
        int id = 200;
        Slider().HandleMouseEvent(kSliderDoubleClick, At(20, 100, 20, 100), id);
    }
    /// The region parameter's writes and gestures since the last call.
    std::vector<std::string> RegionJournal()
    {
        std::vector<std::string> lines;
        // Keeps lines such as "begin 203" or "data 203 8" and drops those of other parameters,
        // such as "set 200 ...". The creation line is skipped because it belongs to the build. The
        // match is on text, so an id that merely starts with 203 would pass as well.
        for (const std::string& line : mBuilder->mParameters.mJournal)
            if (line.find(" 203") != std::string::npos && line.rfind("create", 0) != 0)
                lines.push_back(line);
        // Empties the whole journal, the other parameters' lines included. Calls that ignore the
        // result use this to start from a clean slate.
        mBuilder->mParameters.mJournal.clear();
        return lines;
    }
};

// Compares with a small tolerance because the ends come out of float arithmetic on pixel
// distances.
void ExpectRegion(Region actual, Region expected, const std::string& context)
{
    EXPECT_NEAR(actual.first, expected.first, 1e-5) << context;
    EXPECT_NEAR(actual.second, expected.second, 1e-5) << context;
}

TEST_F(RegionFeature, ADoubleClickOrAnotherWidgetCreatesTheRegion)
{
    struct Case
    {
        bool byDoubleClick;
        float value;
        Region region;
    };
    // A new region is 0.25 wide and starts at the slider's value: 0.3 gives (0.3, 0.55). At 0.8
    // the high end would be 1.05 and stops at 1. There the two ways differ: the default region
    // keeps its low end at 0.8, while the double-click leaves it at 0.95, the minimum gap of 0.05
    // below the top.
    for (const Case& c : {Case{true, 0.3f, {0.3f, 0.55f}}, Case{true, 0.8f, {0.95f, 1.0f}},
                          Case{false, 0.3f, {0.3f, 0.55f}}, Case{false, 0.8f, {0.8f, 1.0f}}})
    {
        ASSERT_EQ(Highlighted(), "");
        // Needed because the new parameter's zeroed bytes count as a region (0, 0), and with a
        // region present nothing would be created.
        Store(WithHighlightedRegion::kNoRegion);
        SetValue(204, 1.0f);
        SetValue(200, c.value);
        RegionJournal();
        if (c.byDoubleClick)
            DoubleClick();
        else
            Feature().AddDefaultHighlight();
        const std::string context = std::string(c.byDoubleClick ? "double-click" : "default") + " at " +
                                    std::to_string(c.value);
        ExpectRegion(Stored(), c.region, context);
        EXPECT_EQ(RegionJournal(), (std::vector<std::string>{"begin 203", "data 203 8", "end 203"})) << context;
    }
    // With a region already there the default one changes nothing.
    SetValue(200, 0.1f);
    // The slider of the last case still holds (0.8, 1). Were a region created now, it would be
    // (0.1, 0.35) and leave lines in the journal.
    Feature().AddDefaultHighlight();
    EXPECT_TRUE(RegionJournal().empty());
}

TEST_F(RegionFeature, WithoutEditRangeNoEventIsClaimed)
{
    // Editing is switched on and a region is stored below, so the attribute alone accounts for the
    // events being refused.
    ASSERT_EQ(Highlighted(8, R"(highlight-edit-range="0")"), "");
    Store({0.3f, 0.5f});
    SetValue(204, 1.0f);
    SetValue(200, 0.5f);
    for (int type : {kSliderMouseDown, kSliderMouseUp, kSliderMouseDrag, kSliderDoubleClick, kSliderWheelDrag,
                     kSliderEnterExit, kSliderMouseMove})
    {
        // Starts again at 200 for each event, so a rewritten id is caught on the event that did
        // it.
        int id = 200;
        EXPECT_FALSE(Feature().OnMouseEvent(type, At(20, 100, 20, 100), id)) << "event type " << type;
        EXPECT_EQ(id, 200) << "event type " << type;
    }
    // A drag then moves the main value and leaves the region.
    RegionJournal();
    Gesture({20, 100}, {{20, 60}, {20, 40}});
    ExpectRegion(Stored(), {0.3f, 0.5f}, "edit range off");
    EXPECT_TRUE(RegionJournal().empty());
    EXPECT_GT(Param(200).mValue, 0.5f) << "the drag is the slider's own";
}

TEST_F(RegionFeature, WithEditRangeReleaseHoverAndMoveActOnTheRegion)
{
    ASSERT_EQ(Highlighted(), "");
    Store({0.3f, 0.5f});
    SetValue(204, 1.0f);
    struct Case
    {
        int type;
        bool claimed;
    };
    // Release, hover and move are left to the slider, on the region's parameter; a press is claimed.
    for (const Case& c : {Case{kSliderMouseUp, false}, Case{kSliderEnterExit, false}, Case{kSliderMouseMove, false},
                          Case{kSliderMouseDown, true}})
    {
        // Reset for each case, because an earlier one has already turned it into 203.
        int id = 200;
        EXPECT_EQ(Feature().OnMouseEvent(c.type, At(20, 100, 20, 100), id), c.claimed) << "event type " << c.type;
        if (!c.claimed)
        {
            EXPECT_EQ(id, 203) << "event type " << c.type;
        }
    }
}

TEST_F(RegionFeature, ARegionStoredBeforeCreationIsShownAndRemovable)
{
    // The data parameter already holds a region (0, 0) when the slider is built; nothing updates it.
    ASSERT_EQ(Highlighted(), "");
    // Drops what the build logged, so the lines read below come from the removal alone.
    RegionJournal();
    ASSERT_TRUE(CallSlot<void()>(Slider(), "RemoveHighlight"));
    // The write shows that the slider knew of the region from its creation; removing an absent
    // region writes nothing.
    EXPECT_EQ(RegionJournal(), (std::vector<std::string>{"begin 203", "data 203 8", "end 203"}));
    ExpectRegion(Stored(), WithHighlightedRegion::kNoRegion, "removed");
}

TEST_F(RegionFeature, DraggedEndsKeepTheGapAndSwitchingEndsRestarts)
{
    ASSERT_EQ(Highlighted(), "");
    Store({0.3f, 0.5f});
    // Without editing switched on, the drags below would not reach the region.
    SetValue(204, 1.0f);
    // The high end down to 0.02 pushes the low end to 0: (0, 0.05).
    Gesture({20, 100}, {{20, 160}, {20, 220}});
    // The travel is 250 px for the full range, so 120 px down is 0.48 and takes the high end from
    // 0.5 to 0.02. The low end would have to be at -0.03 to keep the gap of 0.05; it stops at 0
    // and the high end settles at 0.05.
    ExpectRegion(Stored(), {0.0f, 0.05f}, "high end down");
    // The low end (Shift) up past the top: (0.95, 1).
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    // The first drag changed both ends, so the starting region is put back before the second one.
    Store({0.3f, 0.5f});
    RegionJournal();
    // 235 px up is 0.94, which would take the low end from 0.3 to 1.24. It stops at 0.95, leaving
    // the gap below the high end at 1.
    Gesture({20, 240}, {{20, 120}, {20, 5}}, shift);
    ExpectRegion(Stored(), {0.95f, 1.0f}, "low end up");
    const std::vector<std::string> journal = RegionJournal();
    // The gesture has two drag steps, and both must fall between the same begin and end.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 203"), 1) << "one gesture for the press";
    EXPECT_EQ(journal.back(), "end 203");
    EXPECT_EQ(Param(200).mValue, 0.0f) << "the main value stays";
}

TEST_F(RegionFeature, SwitchingEndsInTheMiddleOfAGestureRestartsFromThere)
{
    ASSERT_EQ(Highlighted(), "");
    Store({0.2f, 0.6f});
    SetValue(204, 1.0f);
    const juce::ModifierKeys plain(juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    // The events are sent one by one because the modifier changes between two drags of the same
    // press. The first two numbers are the current position and the next two the place of the
    // press.
    Slider().mouseDown(At(20, 100, 20, 100, plain));
    Slider().mouseDrag(At(20, 125, 20, 100, plain)); // 25 px: the high end to 0.5
    ExpectRegion(Stored(), {0.2f, 0.5f}, "high end");
    // The pointer moves another 25 px, yet neither end follows: the step that changes ends only
    // takes 150 as the new starting point. Measured from the press instead, the low end would jump
    // by 50 px, or 0.2, down to 0.
    Slider().mouseDrag(At(20, 150, 20, 100, shift)); // now the low end, from where it is
    ExpectRegion(Stored(), {0.2f, 0.5f}, "switched to the low end");
    Slider().mouseDrag(At(20, 175, 20, 100, shift)); // 25 px more: the low end to 0.1
    ExpectRegion(Stored(), {0.1f, 0.5f}, "low end");
    Slider().mouseUp(At(20, 175, 20, 100, shift));

    // A wheel-driven drag moves the end as a mouse drag does.
    Slider().mouseDown(At(20, 100, 20, 100, plain));
    int id = 200;
    // The region is (0.1, 0.5) by now, and 25 px down takes 0.1 off the high end.
    EXPECT_TRUE(Slider().HandleMouseEvent(kSliderWheelDrag, At(20, 125, 20, 100, plain), id));
    ExpectRegion(Stored(), {0.1f, 0.4f}, "wheel drag of the high end");
    Slider().mouseUp(At(20, 125, 20, 100, plain));
}

TEST_F(RegionFeature, RemovingWritesOnceAndEditingNeedsItsParameter)
{
    ASSERT_EQ(Highlighted(), "");
    Store({0.3f, 0.5f});
    RegionJournal();
    ASSERT_TRUE(CallSlot<void()>(Slider(), "RemoveHighlight"));
    // The second call finds no region, so the journal below still holds a single gesture.
    ASSERT_TRUE(CallSlot<void()>(Slider(), "RemoveHighlight"));
    EXPECT_EQ(RegionJournal(), (std::vector<std::string>{"begin 203", "data 203 8", "end 203"}));
    ExpectRegion(Stored(), WithHighlightedRegion::kNoRegion, "removed");

    // Editing off: a double-click is the slider's own, and the region stays absent.
    SetValue(204, 0.0f);
    DoubleClick();
    ExpectRegion(Stored(), WithHighlightedRegion::kNoRegion, "edit off");
    // The expected messages end with the source path and the position of the check in it, so
    // moving either check within that file changes the text to expect.
    const std::string at = "(jucecorvanelib/src/widgets/sliders/features/WithHighlightedRegion:";
    EXPECT_NE(Highlighted(16), "");
    EXPECT_EQ(mBuilder->GetLastErrorMessage(),
              "WithHighlightedRegion: highlighted-region parameter must be a data of "
              "size 8. (min value & max value)s" +
                  at + "27)");
    EXPECT_EQ(BuildError(R"(<softbar title="s" param="200" type="highlight"/>)"),
              "WithHighlightedRegion: Can't find highlighted-region parameter for component s" + at + "23)");
}

/// Whether column 20 of the painted slider shows the highlight colour.
bool ShowsRegion(const juce::Image& image, juce::Colour highlight = juce::Colour(0xffff00ffu))
{
    // The colour must match exactly, so a blended pixel does not count. The tests that paint a bar
    // therefore make its background and foreground fully transparent.
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt(20, y) == highlight)
            return true;
    return false;
}

TEST_F(RegionFeature, WithoutAColourTheRegionIsYellow)
{
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="highlight" h="250" bg-color="00000000"
                        fg-color="00000000">)"
                    R"(<multiple_params param="203" title="highlighted-region"/>)"
                    R"(<multiple_params param="205" title="highlight-on"/></softbar>)",
                    [&](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[203] = 8; }),
              "");
    Store({0.3f, 0.5f});
    SetValue(205, 1.0f);
    // The description names no highlight colour, so opaque yellow is the feature's own default.
    EXPECT_TRUE(ShowsRegion(Paint(), juce::Colour(0xffffff00u)));
}

TEST_F(RegionFeature, HasHighlightFollowsEditingHoverAndTheRegion)
{
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="highlight" h="250" highlight-color="ffff00ff"
                        bg-color="00000000" fg-color="00000000">)"
                    R"(<multiple_params param="203" title="highlighted-region"/>)"
                    R"(<multiple_params param="204" title="highlight-edit"/>)"
                    R"(<multiple_params param="205" title="highlight-on"/>)"
                    R"(<multiple_params param="206" title="highlight-hover"/></softbar>)",
                    [&](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[203] = 8; }),
              "");
    SignalRecorder signal;
    signal.Connect(Slider(), "HasHighlight");
    Store({0.3f, 0.5f});
    SetValue(204, 1.0f);
    EXPECT_TRUE(signal.events.empty()) << "editing needs the region shown";
    EXPECT_FALSE(ShowsRegion(Paint()));
    SetValue(206, 1.0f); // hovered: shown
    EXPECT_TRUE(ShowsRegion(Paint()));
    // Any hover value but 0 counts as hovered, but this one is not enough to show the region for
    // editing, so the signal goes back to 0 here and the step to 0 below adds no event.
    SetValue(206, 0.3f); // still hovered (not 0), no longer shown: editing is off
    SetValue(206, 0.0f);
    EXPECT_FALSE(ShowsRegion(Paint()));
    SetValue(205, 1.0f); // on: shown, and editing follows
    EXPECT_TRUE(ShowsRegion(Paint()));
    Store(WithHighlightedRegion::kNoRegion);
    // In order: hovered at 1, hover down to 0.3, switched on through 205, region removed. The
    // signal needs editing, a region and the region being shown, all together; losing one of them
    // sends 0.
    EXPECT_EQ(signal.events, (std::vector<std::string>{"HasHighlight(1)", "HasHighlight(0)", "HasHighlight(1)",
                                                        "HasHighlight(0)"}));
}

TEST_F(RegionFeature, TheKnobMarksTheEndsWhileEditingAndGlowsWhileHovered)
{
    // The knob draws what the region asks for: end marks (editing and the extremities shown)
    // and the hover glow. Each case is compared with the plain shown region.
    struct Case
    {
        const char* extremities;
        float edit, hover;
        bool differs;
    };
    // The first three cases show that end marks need both the attribute and editing: either one
    // alone leaves the picture as it was. The last has neither, so its difference comes from the
    // hover glow.
    for (const Case& c : {Case{"1", 1.0f, 0.0f, true}, Case{"0", 1.0f, 0.0f, false}, Case{"1", 0.0f, 0.0f, false},
                          Case{"0", 0.0f, 0.3f, true}})
    {
        const std::string context = std::string("extremities ") + c.extremities + ", edit " +
                                    std::to_string(c.edit) + ", hover " + std::to_string(c.hover);
        ASSERT_EQ(Build(std::string(R"(<softknob title="s" param="200" type="highlight" w="100" h="100" radius="0.5" )"
                                    R"(highlight-color="ffff00ff" highlight-display-extremities=")") +
                            c.extremities + R"(">)"
                                            R"(<multiple_params param="203" title="highlighted-region"/>)"
                                            R"(<multiple_params param="204" title="highlight-edit"/>)"
                                            R"(<multiple_params param="205" title="highlight-on"/>)"
                                            R"(<multiple_params param="206" title="highlight-hover"/></softknob>)",
                        [&](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[203] = 8; }),
                  "")
            << context;
        Store({0.3f, 0.7f});
        SetValue(205, 1.0f);
        // Painted with the region on but before editing and hover are set, so that a differing
        // pixel can come from those two alone.
        const juce::Image plain = Paint();
        SetValue(204, c.edit);
        SetValue(206, c.hover);
        const juce::Image shown = Paint();
        int changed = 0;
        for (int x = 0; x < shown.getWidth(); ++x)
            for (int y = 0; y < shown.getHeight(); ++y)
                changed += shown.getPixelAt(x, y) != plain.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(changed > 0, c.differs) << context << ": " << changed << " pixels changed";
    }
}

TEST_F(RegionFeature, TheRegionKeepsItsColourWhileTheValueIsLearning)
{
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="highlight" h="250" highlight-color="ffff00ff"
                        bg-color="00000000" fg-color="00000000">)"
                    R"(<multiple_params param="203" title="highlighted-region"/></softbar>)",
                    [&](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[203] = 8; }),
              "");
    Store({0.3f, 0.5f});
    // A learning colour with zero alpha would be invisible, and the colour check below would then
    // prove nothing.
    ASSERT_NE(StartLearning(200).getAlpha(), 0);
    EXPECT_TRUE(ShowsRegion(Paint()));
}

TEST_F(RegionFeature, OnAReversedSliderTheSwitchesAreReadAsDisplayed)
{
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="highlight" h="250" reverse="1" highlight-color="ffff00ff"
                        bg-color="00000000" fg-color="00000000">)"
                    R"(<multiple_params param="203" title="highlighted-region"/>)"
                    R"(<multiple_params param="205" title="highlight-on"/></softbar>)",
                    [&](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[203] = 8; }),
              "");
    Store({0.3f, 0.5f});
    // With reverse set, a switch parameter is read as 1 minus its stored value, so the stored 1
    // hides the region and the stored 0 shows it.
    SetValue(205, 1.0f); // displayed as 0: off
    EXPECT_FALSE(ShowsRegion(Paint()));
    SetValue(205, 0.0f); // displayed as 1: on
    EXPECT_TRUE(ShowsRegion(Paint()));
}

TEST_F(RegionFeature, WithoutItsSwitchParametersTheRegionIsShownButNeverEdited)
{
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="highlight" h="250" unbounded-drag="0"
                        highlight-color="ffff00ff" bg-color="00000000" fg-color="00000000">)"
                    R"(<multiple_params param="203" title="highlighted-region"/></softbar>)",
                    [&](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[203] = 8; }),
              "");
    SignalRecorder signal;
    signal.Connect(Slider(), "HasHighlight");
    // Clears the zeroed bytes, which would otherwise count as a region (0, 0).
    Store(WithHighlightedRegion::kNoRegion);
    EXPECT_FALSE(ShowsRegion(Paint()));
    Store({0.3f, 0.5f});
    EXPECT_TRUE(ShowsRegion(Paint()));
    RegionJournal();
    // There is no highlight-edit parameter here, so neither the drag nor the double-click may
    // change the region.
    Gesture({20, 100}, {{20, 160}});
    DoubleClick();
    ExpectRegion(Stored(), {0.3f, 0.5f}, "not editable");
    // Only data lines are refused; a begin or end for 203 would not fail the test.
    for (const std::string& line : RegionJournal())
        EXPECT_EQ(line.rfind("data", 0), std::string::npos) << line;
    // Without editing the signal stays silent, even though the region went from absent to shown.
    EXPECT_TRUE(signal.events.empty());
}

} // namespace
