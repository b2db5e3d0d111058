// The harmonic bar editor built from GUI documents: its flags, the tools and their locks, the
// waveform series, the grow animation (stepped by hand), discrete and shifted bars, the
// degenerate sizes and the construction error, and its drawing.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/curves/Histogram.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Bar i is bound to parameter kBar0 + i. Make writes that mapping into the document and Bar reads
// it back, so the two must change together.
constexpr std::int32_t kBar0 = 5000;

class HistogramTest : public PadChainGui
{
protected:
    // Registers 16 parameters, the largest bar count a test asks of Make. A document with more
    // bars would refer to ids that are not registered here.
    HistogramTest()
    {
        for (int i = 0; i < 16; ++i)
            AddContinuous(kBar0 + i, "Harmonic");
    }
    /// `bars` bars over 20 x 100 pixels each.
    Histogram& Make(int bars = 8, const std::string& attributes = "")
    {
        // The width follows the bar count, so bar i spans x = 20i to 20i + 20 and x = 45 lands in
        // bar 2. With a height of 100, a pixel is worth 0.01 and y = 30 stands for 0.7.
        std::string xml = "<histogram title=\"h\" x=\"0\" y=\"0\" w=\"" + std::to_string(20 * bars) +
                          "\" h=\"100\" bars-count=\"" + std::to_string(bars) + "\" fg-color=\"#FFFF0000\" " + attributes + ">";
        for (int i = 0; i < bars; ++i)
            xml += "<multiple_params param=\"" + std::to_string(kBar0 + i) + "\" title=\"b" + std::to_string(i) + "\"/>";
        BuildOrFail(xml + "</histogram>");
        return Find<Histogram>("h");
    }
    // Reads the parameter, not the widget. Histogram::GetValue gives what is shown, which differs
    // from it during the animation and under a shift.
    float Bar(int i) { return Value(kBar0 + i); }
    /// Runs the argument-less slot `name`, as a GUI connection would.
    static void Play(Histogram& h, const std::string& name)
    {
        DeclarativeUI::SignalSlotEntry entry;
        // A failed ASSERT leaves Play and not the calling test, which goes on with its own checks.
        ASSERT_TRUE(h.GetSlot(name, entry)) << name;
        // The cast needs the exact stored type: a slot that takes arguments would make any_cast
        // throw bad_any_cast.
        boost::any_cast<std::function<void()>>(entry.value)();
    }
};

TEST_F(HistogramTest, OnlyOneIsTrueForTheFlags)
{
    // The word "true" does not switch these flags on; "1" does, as the last line of the test
    // shows.
    EXPECT_FALSE(Make(8, "signed=\"true\" feedback-mode=\"true\"").GetSettings().mSigned);
    EXPECT_FALSE(Find<Histogram>("h").GetSettings().mFeedbackMode);
    EXPECT_EQ(Make(8, "signed=\"1\"").GetZeroValue(), 0.5f);
}

TEST_F(HistogramTest, ToolsDrawErasesAndLinesAcrossTheUnlockedBars)
{
    Histogram& h = Make();
    // Clicks outside the component are clamped to the nearest bar, and the level is 1 - y / 100.
    // The 8 bars end at x = 160, so x = 500 still writes bar 7.
    Click(h, 5.0f, 0.0f);
    EXPECT_EQ(Bar(0), 1.0f) << "the very top";
    Click(h, -10.0f, 100.0f);
    EXPECT_EQ(Bar(0), 0.0f) << "left of the component: bar 0, the bottom";
    Click(h, 500.0f, 30.0f);
    EXPECT_NEAR(Bar(7), 0.7f, 1e-6f) << "right of it: the last bar";

    // Restriction 1 leaves the odd harmonics editable, that is the even bar indices. The line
    // therefore skips bars 3 and 5, which are expected at the 0 they have after the rebuild.
    const struct
    {
        int restriction;
        std::vector<float> bars; ///< bars 2 to 6 after the line
    } cases[] = {{0, {0.2f, 0.3f, 0.4f, 0.5f, 0.6f}}, {1, {0.2f, 0.0f, 0.4f, 0.0f, 0.6f}}};
    for (const auto& c : cases)
    {
        Histogram& histogram = Make();
        histogram.SetRestriction(c.restriction);
        histogram.SetTool(Histogram::kLine);
        // From bar 2 at 0.2 (x = 45, y = 80) to bar 6 at 0.6 (x = 125, y = 40): four bars further,
        // so 0.1 more per bar.
        Drag(histogram, {45.0f, 80.0f}, {125.0f, 40.0f});
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(Bar(2 + i), c.bars[static_cast<std::size_t>(i)], 1e-5f) << c.restriction << " bar " << 2 + i;
    }

    Histogram& erase = Make();
    // The starting tool draws: one horizontal drag at y = 10 sets bars 0 to 3 to 0.9, which gives
    // the erasing drag something to clear.
    Drag(erase, {5.0f, 10.0f}, {65.0f, 10.0f});
    EXPECT_NEAR(Bar(3), 0.9f, 1e-6f);
    erase.SetTool(Histogram::kByModifiers);
    // Under kByModifiers the right button erases. The drag starts at x = 25, inside bar 1, so bar
    // 0 must keep its level.
    Drag(erase, {25.0f, 10.0f}, {65.0f, 10.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(Bar(1), 0.0f);
    EXPECT_EQ(Bar(3), 0.0f);
    EXPECT_NEAR(Bar(0), 0.9f, 1e-6f) << "outside the erased span";
}

TEST_F(HistogramTest, TheScaleToolGrowsAndShrinksEveryNonZeroBar)
{
    for (const bool byModifier : {false, true})
    {
        Histogram& h = Make(4);
        Click(h, 5.0f, 50.0f);  // bar 0 at 0.5
        Click(h, 25.0f, 75.0f); // bar 1 at 0.25
        // Left button with alt under kByModifiers has to act exactly like the kScale tool, so both
        // runs share the same expected numbers.
        h.SetTool(byModifier ? Histogram::kByModifiers : Histogram::kScale);
        const juce::ModifierKeys mods = byModifier ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                                                        juce::ModifierKeys::altModifier)
                                                   : juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
        // Up by a fifth of the height: x 1.2; then down by half of it: x 0.5 on top.
        h.mouseDown(At(h, 65.0f, 60.0f, 65.0f, 60.0f, mods));
        h.mouseDrag(At(h, 65.0f, 40.0f, 65.0f, 60.0f, mods));
        EXPECT_NEAR(Bar(0), 0.6f, 1e-5f) << byModifier;
        EXPECT_NEAR(Bar(1), 0.3f, 1e-5f) << byModifier;
        EXPECT_EQ(Bar(2), 0.0f) << "a zero bar stays";
        // The factor is taken from the previous drag event, not from the press. From y = 40 to 90
        // is half the height down, so 0.6 becomes 0.3; measured from the press at y = 60 it would
        // be x 0.7 and give 0.35.
        h.mouseDrag(At(h, 65.0f, 90.0f, 65.0f, 60.0f, mods));
        h.mouseUp(At(h, 65.0f, 90.0f, 65.0f, 60.0f, mods));
        EXPECT_NEAR(Bar(0), 0.3f, 1e-5f) << byModifier;
        EXPECT_NEAR(Bar(1), 0.15f, 1e-5f) << byModifier;
    }
}

TEST_F(HistogramTest, ADoubleClickResetsEvenALockedBarAndTheTooltipNamesTheHarmonic)
{
    // Registers the parameter of bar 2 again with a default of 0.75, so a reset can be told from
    // the 0 of the other bars.
    AddContinuous(kBar0 + 2, "Harmonic", 0.0f, 0.75f);
    Histogram& h = Make(4);
    h.SetRestriction(2); // odd harmonics locked: bar 2 is harmonic 3
    ASSERT_TRUE(h.IsLocked(2));
    // The pointer is at y = 10, where drawing would write 0.9. The expected 0.75 thus proves a
    // reset and not a stroke.
    h.mouseDoubleClick(At(h, 45.0f, 10.0f, 45.0f, 10.0f));
    EXPECT_FLOAT_EQ(Bar(2), 0.75f) << "the default, whatever the lock";

    // A third shows that the tooltip cuts the value to three decimals. The text is built on a
    // mouse move, so each check sends one first.
    SetFromModel(kBar0 + 2, 1.0f / 3.0f);
    h.mouseMove(At(h, 45.0f, 10.0f, 45.0f, 10.0f));
    EXPECT_EQ(h.GetTooltip(), "Harmonic 3 Level: 0.333");
    // The tooltip-text attribute replaces the word "Level"; the harmonic number and the value stay
    // around it.
    Histogram& labelled = Make(4, R"(tooltip-text="Phase")");
    labelled.mouseMove(At(labelled, 5.0f, 10.0f, 5.0f, 10.0f));
    EXPECT_EQ(labelled.GetTooltip(), "Harmonic 1 Phase: 0.000");
}

TEST_F(HistogramTest, AShiftThatIsNoFloatFailsWithTheConversionError)
{
    // The message is compared whole. "half" has no number to read, while 1e60 is well formed but
    // beyond the largest float, about 3.4e38.
    const struct
    {
        const char* shift;
        const char* error;
    } cases[] = {{"half", "invalid stof argument"}, {"1e60", "stof argument out of range"}};
    for (const auto& c : cases)
    {
        // Written out by hand because Make expects the build to succeed. Two bars get two
        // parameters, so the count check cannot be what fails.
        std::string xml =
            std::string(R"(<histogram title="h" x="0" y="0" w="40" h="100" bars-count="2" shift=")") +
            c.shift + "\">";
        for (int i = 0; i < 2; ++i)
            xml += "<multiple_params param=\"" + std::to_string(kBar0 + i) + "\"/>";
        EXPECT_EQ(Build(xml + "</histogram>"), c.error) << c.shift;
    }
}

TEST_F(HistogramTest, RestrictionsLockAllButTheirHarmonics)
{
    // Mode 3 keeps the powers of two, mode 4 three times a power of two, mode 1 the odd harmonics.
    // A mode without a rule, here 9, locks nothing.
    const struct
    {
        int mode;
        std::vector<int> editable; ///< harmonic numbers
    } cases[] = {{3, {1, 2, 4, 8, 16}}, {4, {3, 6, 12}}, {1, {1, 3, 5, 7, 9, 11, 13, 15}}, {9, {}}};
    for (const auto& c : cases)
    {
        Histogram& h = Make(16);
        h.SetRestriction(c.mode);
        std::vector<int> editable;
        for (int i = 0; i < 16; ++i)
            if (!h.IsLocked(i))
                editable.push_back(i + 1);
        // The empty list of mode 9 is not an expected result; the count of 16 is checked in its
        // place.
        if (c.mode == 9)
            EXPECT_EQ(editable.size(), 16u);
        else
            EXPECT_EQ(editable, c.editable) << c.mode;
    }
}

TEST_F(HistogramTest, TheWaveformSeriesIgnoreTheLocks)
{
    // For harmonic n: sawtooth 1 / n, square 1 / n for odd n, triangle 1 / n² for odd n, sine the
    // first alone. Of these four bars the triangle phases move just harmonic 3, to 0.5.
    const struct
    {
        const char* slot;
        std::vector<float> bars;
    } cases[] = {
        {"SawtoothHarmonics", {1.0f, 0.5f, 1.0f / 3.0f, 0.25f}},
        {"TriangleHarmonics", {1.0f, 0.0f, 1.0f / 9.0f, 0.0f}},
        {"SquareHarmonics", {1.0f, 0.0f, 1.0f / 3.0f, 0.0f}},
        {"SineHarmonics", {1.0f, 0.0f, 0.0f, 0.0f}},
        {"TrianglePhases", {0.0f, 0.0f, 0.5f, 0.0f}},
        {"Reset", {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        Histogram& h = Make(4);
        // This locks harmonics 2 and 4. The sawtooth is the case that must write non-zero levels
        // there, 0.5 and 0.25, so it is the one that shows the locks being ignored.
        h.SetRestriction(1);
        Play(h, c.slot);
        EXPECT_EQ((std::vector<float>{Bar(0), Bar(1), Bar(2), Bar(3)}), c.bars) << c.slot;
    }
}

TEST_F(HistogramTest, TheAnimationGrowsTheBarsAndRetargetsOnAChange)
{
    Histogram& h = Make(4);
    Play(h, "SawtoothHarmonics");
    int triggered = 0;
    const auto listening = ListenTo<void()>(h, "AnimationTriggered", [&] { ++triggered; });
    Play(h, "Animate");
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(h.getTimerInterval(), Histogram::kAnimationPeriodMs);
    EXPECT_EQ(h.GetValue(0), 0.0f) << "the bars start from nothing";
    h.timerCallback(); // step 0
    // The easing starts as 8t⁴ with t = step / 10, so step 1 shows 0.0008 of the full bar.
    h.timerCallback(); // step 1: 8 x 0.1^4
    EXPECT_NEAR(h.GetValue(0), 8.0f * 0.0001f, 1e-6f);
    Play(h, "Animate");
    EXPECT_EQ(triggered, 1) << "a running animation is left alone";
    // A model change in mid-run goes back to step 0. Steps 0 to 10 then take 11 ticks; without the
    // restart, steps 2 to 10 would have taken 9.
    SetFromModel(kBar0 + 1, 0.8f);
    int ticks = 0;
    // The limit of 20 ends the loop if the timer fails to stop, and the tick count then fails the
    // test.
    while (h.isTimerRunning() && ticks < 20)
    {
        h.timerCallback();
        ++ticks;
    }
    EXPECT_EQ(ticks, 11) << "the change restarted the easing; it ends on the eleventh tick";
    // Bar 1 lands on the new 0.8 and not on the 0.5 of the sawtooth, while the untouched bar 3
    // reaches its old target.
    EXPECT_EQ(h.GetValue(1), 0.8f);
    EXPECT_EQ(h.GetValue(3), 0.25f);
}

TEST_F(HistogramTest, DiscreteBarsStayInRangeAndAShiftRotatesTheValue)
{
    // Replaces the continuous parameter of bar 0 by one with three values, at 0, 0.5 and 1.
    // Whatever SetBar is given, the written value has to be one of these.
    AddDiscrete(kBar0, "Three", 3, 0);
    Histogram& h = Make(2);
    const struct
    {
        float shown;
        float written;
    } cases[] = {{0.9f, 0.5f}, {0.2f, 1.0f}, {0.5f, 1.0f}}; // the last would be 1.5 unclamped
    for (const auto& c : cases)
    {
        h.SetBar(0, c.shown);
        EXPECT_EQ(Bar(0), c.written) << c.shown;
    }

    Histogram& shifted = Make(2, "shift=\"0.5\"");
    // The click shows 0.25 and the shift of 0.5 is added on writing, so the parameter holds 0.75.
    // GetValue takes the shift off again.
    Click(shifted, 25.0f, 75.0f);
    EXPECT_NEAR(Bar(1), 0.75f, 1e-6f);
    EXPECT_NEAR(shifted.GetValue(1), 0.25f, 1e-6f);
}

TEST_F(HistogramTest, ATwoValuedBarFlipsUnderAHalfShiftAndItsTooltipNamesTheItem)
{
    AddDiscrete(kBar0, "Two", 2, 0);
    Histogram& h = Make(2, "shift=\"0.5\"");
    // With two values the half shift swaps the ends: a stored 1 shows an empty bar. The tooltip
    // still names the stored item, not the shown level.
    const struct
    {
        float value;
        float shown;
        const char* tooltip;
    } cases[] = {{1.0f, 0.0f, "Harmonic 1 Level: item1"}, {0.0f, 1.0f, "Harmonic 1 Level: item0"}};
    for (const auto& c : cases)
    {
        SetFromModel(kBar0, c.value);
        EXPECT_FLOAT_EQ(h.GetValue(0), c.shown) << c.value;
        h.mouseMove(At(h, 5.0f, 10.0f, 5.0f, 10.0f));
        EXPECT_EQ(h.GetTooltip(), c.tooltip);
    }
}

TEST_F(HistogramTest, DegenerateSizesAndTheCountError)
{
    // With no bars there is no bar width to divide by: HitTest has to answer -1, and the click and
    // the drawing must get through without a bar.
    BuildOrFail("<histogram title=\"none\" x=\"0\" y=\"0\" w=\"10\" h=\"100\" bars-count=\"0\"/>");
    Histogram& none = Find<Histogram>("none");
    EXPECT_EQ(none.HitTest(10.0f, 10.0f).first, -1);
    Click(none, 10.0f, 10.0f);
    DrawWidget(none);

    Histogram& narrow = Make(2);
    // Two bars in a width of 0 are the other way to a bar width of 0. The click finds no bar and
    // so writes nothing.
    narrow.setSize(0, 100);
    EXPECT_EQ(narrow.HitTest(10.0f, 10.0f).first, -1);
    Click(narrow, 10.0f, 10.0f);
    EXPECT_EQ(Bar(0), 0.0f);

    ExpectLocatedText(Build("<histogram title=\"h\" w=\"10\" h=\"10\" bars-count=\"3\"><multiple_params param=\"5000\" "
                            "title=\"a\"/></histogram>"),
                      "Histogram: The number of bars is different from the number of parameters", "src/widgets/Histogram");
}

TEST_F(HistogramTest, TheDrawingPutsBarsWhereTheValuesAre)
{
    Histogram& h = Make(4);
    // The function receives the harmonic number from 1, so bar 1 is full and bar 2 stands at one
    // half.
    h.ApplyPreset([](int n) { return 1.0f / static_cast<float>(n); });
    h.SetRestriction(2);
    const juce::Image image = DrawWidget(h);
    KeepWidgetSnapshot(image, "histogram");
    const juce::Colour locked = image.getPixelAt(10, 10);
    EXPECT_GT(locked.getAlpha(), 128) << "bar 1 is full and locked: half its colour over its track";
    EXPECT_LT(locked.getAlpha(), 255);
    // Half of 100 pixels fills y = 50 to 100 of the second slot, so y = 60 is inside the bar and y
    // = 40 is above it.
    EXPECT_EQ(image.getPixelAt(30, 60), juce::Colour(0xFFFF0000u)) << "bar 2 is half high";
    EXPECT_NE(image.getPixelAt(30, 40), juce::Colour(0xFFFF0000u)) << "above it, its track";
    EXPECT_EQ(image.getPixelAt(20, 50).getAlpha(), 0) << "between the bars";
}

TEST_F(HistogramTest, ASignedHistogramDrawsAroundTheMiddleAndFeedbackShowsOnlyMarkers)
{
    // Bar 0 at 0.75 over x 1-18, bar 1 at 0.25 over x 21-38, 100 pixels high.
    const juce::Colour red(0xFFFF0000u);
    // Signed bars run between the middle (y = 50) and their value: 0.75 down from y = 25, 0.25 up
    // from y = 75. In feedback mode a short marker beside the value remains, and the zero line,
    // probed between the bars at x = 20, is gone.
    const struct
    {
        const char* attributes;
        std::vector<std::pair<juce::Point<int>, bool>> pixels; ///< where the solid foreground is, or is not
    } cases[] = {
        {R"(signed="1")",
         {{{10, 27}, true}, {{10, 50}, true}, {{10, 24}, false}, {{10, 52}, false}, {{30, 51}, true},
          {{30, 74}, true}, {{30, 45}, false}, {{30, 76}, false}, {{20, 50}, true}}},
        {R"(signed="1" feedback-mode="1")",
         {{{10, 22}, true}, {{10, 25}, true}, {{10, 21}, false}, {{10, 30}, false}, {{30, 75}, true},
          {{30, 78}, true}, {{30, 74}, false}, {{30, 79}, false}, {{20, 50}, false}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        Histogram& h = Make(2, c.attributes);
        SetFromModel(kBar0, 0.75f);
        SetFromModel(kBar0 + 1, 0.25f);
        const juce::Image image = DrawWidget(h);
        for (const auto& [at, solid] : c.pixels)
        {
            // Only the exact opaque red counts as solid; a blended edge or the track does not. The
            // probes therefore keep a little away from the computed edges.
            EXPECT_EQ(image.getPixelAt(at.x, at.y) == red, solid) << at.toString();
        }
    }
    // The last case was the feedback one, so the widget found here is that histogram. Its value
    // marker lies around y = 25, well below the probe at y = 5.
    const juce::Image feedback = DrawWidget(Find<Histogram>("h"));
    EXPECT_EQ(feedback.getPixelAt(10, 5).getAlpha(), 0) << "no track behind a feedback bar";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
