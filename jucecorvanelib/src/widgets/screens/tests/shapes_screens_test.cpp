// The shape screens without a display: the LFO's basic shapes, symmetry, morph phase and zero
// line; the grain and trance-gate shapes, margins and shape order; the drags' gestures at 1/600
// per pixel; and their creation errors.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/widgets/screens/GrainShapeScreen.h"
#include "jucecorvanelib/src/widgets/screens/LfoShapeScreen.h"
#include "jucecorvanelib/src/widgets/screens/TranceGateShapeScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Fixture for the LFO screen tests. The ids added in the constructor are the ones the element in
// Screen refers to, and the titles there name the job of each parameter. 300 and 301 set the drawn
// curve, while drags are expected to write 310 and 311 instead, so a drag test never has to allow
// for the curve parameters in its journal.
class LfoScreenTest : public PadChainGui
{
protected:
    LfoScreenTest()
    {
        AddContinuous(300, "Shape");
        // Symmetry starts at 0.5, where both halves of the cycle are equally wide. Tests that
        // leave it alone therefore see the plain shapes, with the sine's peak at sample 50 of 100.
        AddContinuous(301, "Symmetry", 0.5f);
        AddContinuous(302, "Unipolar");
        AddContinuous(303, "Phase");
    }
    LfoShapeScreen& Screen(const std::string& attributes = "")
    {
        // The attributes go straight into the opening tag, so the string has to hold complete name
        // and value pairs. The screen is then looked up by its title L, which is why tests that
        // write their own element keep that title.
        BuildOrFail(R"(<lfoscreen title="L" x="0" y="0" w="100" h="50" )" + attributes +
                    R"(><multiple_params param="300" title="Shape"/><multiple_params param="301" title="Symmetry"/>)"
                    R"(<multiple_params param="302" title="Unipolar"/><multiple_params param="303" title="Phase"/>)"
                    R"(<multiple_params param="310" title="ShapeEdit"/>)"
                    R"(<multiple_params param="311" title="SymmetryEdit"/></lfoscreen>)");
        return Find<LfoShapeScreen>("L");
    }
};

TEST_F(LfoScreenTest, BasicShapesAndTheMorphPhase)
{
    struct Case
    {
        int shape;
        float g, value;
    };
    // g is the position in the cycle, from 0 to 1. The sine follows sin(2 pi g - pi / 2), hence -1
    // at 0 and +1 at 0.5. The square is still high at exactly 0.5 and low at 0.6, so the edge
    // belongs to the first half. Saw starts at +1, and Ramp runs from -1 up to +1.
    for (const Case& c : {Case{LfoShapeScreen::kSine, 0.0f, -1.0f}, Case{LfoShapeScreen::kSine, 0.5f, 1.0f},
                          Case{LfoShapeScreen::kTriangle, 0.25f, 0.0f}, Case{LfoShapeScreen::kTriangle, 0.75f, 0.0f},
                          Case{LfoShapeScreen::kSquare, 0.5f, 1.0f}, Case{LfoShapeScreen::kSquare, 0.6f, -1.0f},
                          Case{LfoShapeScreen::kSampleAndHold, 0.4f, 1.0f}, Case{LfoShapeScreen::kSaw, 0.0f, 1.0f},
                          Case{LfoShapeScreen::kRamp, 0.0f, -1.0f}, Case{LfoShapeScreen::kRamp, 1.0f, 1.0f}})
        EXPECT_NEAR(LfoShapeScreen::ShapeValue(c.shape, c.g), c.value, 1e-5f) << c.shape << " at " << c.g;

    const float n = 100.0f;
    // Sine (0) to Square (2) at 0.25 shifts by (0.5 / 0.75) x n / 4; past half way the sine side decides.
    EXPECT_NEAR(LfoShapeScreen::MorphPhaseShift(0, 2, 0.25f, n), 0.5f / 0.75f * n / 4.0f, 1e-4f);
    // The order of the two shapes matters. From Square to Sine at 0.25 the shift is 0.5 x 25 =
    // 12.5 samples, while the opposite direction above gives about 16.67 for the same position.
    EXPECT_NEAR(LfoShapeScreen::MorphPhaseShift(2, 0, 0.25f, n), 0.5f * n / 4.0f, 1e-4f);
    // With the sine as the target, 0.75 gives the full quarter cycle, 25 of 100 samples. With the
    // square as the target, the same position gives no shift at all. Both are compared exactly,
    // because no rounding is expected once past the half.
    EXPECT_EQ(LfoShapeScreen::MorphPhaseShift(2, 0, 0.75f, n), n / 4.0f);
    EXPECT_EQ(LfoShapeScreen::MorphPhaseShift(0, 2, 0.75f, n), 0.0f);
    // A shift is only wanted between one round and one edged shape. Two round shapes, or two edged
    // ones, already line up with each other and must give exactly 0.
    EXPECT_EQ(LfoShapeScreen::MorphPhaseShift(0, 1, 0.25f, n), 0.0f) << "both round shapes";
    EXPECT_EQ(LfoShapeScreen::MorphPhaseShift(2, 3, 0.25f, n), 0.0f) << "neither";
}

TEST_F(LfoScreenTest, SmoothingIsAOnePoleOverTheCycleTakenWhileSmoothIsTheSetting)
{
    // Item 0 of the three is the setting under which Smooth is read. The steps below depend on the
    // test starting there.
    AddDiscrete(320, "Setting", 3, 0);
    AddContinuous(321, "Smooth");
    // The real value counts: 0.5 reads as 1 here, so s = 0.5.
    mExtraMappings[321] = MappingTools::PotardMapper(0.0f, 2.0f, MappingTools::kMappingLinear, 1.0f);
    BuildOrFail(R"(<lfoscreen title="L" x="0" y="0" w="100" h="50"><multiple_params param="300" title="Shape"/>)"
                R"(<multiple_params param="320" title="Setting"/><multiple_params param="321" title="Smooth"/>)"
                R"(</lfoscreen>)");
    LfoShapeScreen& screen = Find<LfoShapeScreen>("L");
    screen.Compose();
    // This has to be a copy. The later Compose calls change the screen's buffer, and the untouched
    // curve is needed both as the input of the expected filter and as the expected result at the
    // end.
    const std::vector<float> raw = screen.GetDisplayBuffer();
    ASSERT_GT(raw.size(), 10u);
    // The expected filter, with a time constant of s cycles. For 100 samples and s = 0.5, c =
    // exp(-1 / 50) = 0.9802, so each sample closes about 0.0198 of the gap to the input. The state
    // starts at 0 and not at the first sample: a first input of -1 gives about -0.0198.
    const auto smoothed = [&raw](float s) {
        const float c = std::exp(-1.0f / (s * static_cast<float>(raw.size())));
        std::vector<float> out;
        float state = 0.0f;
        for (const float sample : raw)
            out.push_back(state += (sample - state) * (1.0f - c));
        return out;
    };
    // Composes first, so that the comparison sees the parameters as they stand now. An ASSERT in a
    // lambda leaves only the lambda: a wrong size or the first differing sample ends this
    // comparison, and the test goes on with the next step.
    const auto expectBuffer = [&screen](const std::vector<float>& expected, const char* what) {
        screen.Compose();
        const std::vector<float>& buffer = screen.GetDisplayBuffer();
        ASSERT_EQ(buffer.size(), expected.size()) << what;
        for (std::size_t i = 0; i < buffer.size(); ++i)
            ASSERT_NEAR(buffer[i], expected[i], 1e-5f) << what << " at " << i;
    };
    SetFromModel(321, 0.5f);
    expectBuffer(smoothed(0.5f), "smooth 0.5");
    // With another setting selected a change of Smooth is not taken; selecting Smooth again reads it.
    SetItem(320, 1);
    // The item has to change before the value does. Smooth is now 0 in the model, yet the curve
    // must keep the smoothing of 0.5 it had when the item changed.
    SetFromModel(321, 0.0f);
    expectBuffer(smoothed(0.5f), "KeyTrack selected");
    // Going back to item 0 must fetch the current value, 0, without a new change of Smooth. At 0
    // the filter drops out and the curve equals the raw copy.
    SetItem(320, 0);
    expectBuffer(raw, "Smooth selected again, at 0");
}

// One screen goes through all the steps, so every change adds to the ones before it. Sample i of
// the 100 stands for the position i / 100 of the displayed cycle.
TEST_F(LfoScreenTest, SymmetryPhaseAndPolarity)
{
    LfoShapeScreen& screen = Screen();
    screen.Compose();
    ASSERT_EQ(screen.GetDisplayBuffer().size(), 100u);
    EXPECT_NEAR(screen.GetDisplayBuffer()[0], -1.0f, 1e-5f) << "the default list starts with a sine at its minimum";
    EXPECT_NEAR(screen.GetDisplayBuffer()[50], 1.0f, 1e-5f);
    EXPECT_NEAR(screen.ZeroLineY(), 25.0f, 1e-5f) << "bipolar: the middle";

    SetFromModel(301, 0.25f);
    screen.Compose();
    EXPECT_NEAR(screen.GetDisplayBuffer()[25], 1.0f, 1e-4f) << "the first half of the cycle fits in the first quarter";
    // With symmetry 0.25 the first 25 samples cover positions 0 to 0.5. Sample 12 is therefore at
    // 12 / 25 x 0.5 = 0.24, just before the sine's zero crossing, with a value of about -0.063.
    EXPECT_NEAR(screen.GetDisplayBuffer()[12], std::sin(2.0f * juce::MathConstants<float>::pi * 0.24f -
                                                        juce::MathConstants<float>::halfPi),
                1e-3f);

    // Symmetry goes back to 0.5 first, so that the phase is measured alone. The curve then starts
    // at position 0.25, where the sine crosses 0.
    SetFromModel(301, 0.5f);
    SetFromModel(303, 0.25f);
    screen.Compose();
    EXPECT_NEAR(screen.GetDisplayBuffer()[0], 0.0f, 1e-4f) << "a quarter-cycle phase";

    SetFromModel(302, 1.0f);
    EXPECT_TRUE(screen.IsUnipolar());
    // The curve takes 80 % of the 50 px height, which leaves 5 px above and below. Heights count
    // upwards from the bottom edge, so 5 - 3 = 2 lies below the curve's lowest level.
    EXPECT_NEAR(screen.ZeroLineY(), 5.0f - 3.0f, 1e-5f) << "unipolar: the bottom margin less 3 x scale";

    // The shape's last position is the last entry of the list: sample-and-hold only.
    SetFromModel(300, 1.0f);
    screen.Compose();
    EXPECT_EQ(screen.GetSampleAndHoldWeight(), 1.0f);
    const std::vector<float> points = screen.GetCurvePoints();
    // There are two floats for each of the 100 samples, and index 1 is the height of the first
    // one. The phase is still 0.25, where sample-and-hold is at +1, so the point lies at 5 + 40 =
    // 45 px.
    ASSERT_EQ(points.size(), 200u);
    EXPECT_NEAR(points[1], 45.0f, 1e-4f) << "square at +1: the top of the curve's 80 %";
}

// The last two arguments of At repeat the press position in every event of one drag. A sideways
// drag writes 311 only. The distance that counts starts at the event that crosses the 15-pixel
// threshold, not at the press.
TEST_F(LfoScreenTest, DragsMoveTheEditParametersBySixHundredthsOfAPixel)
{
    RecordGestures();
    LfoShapeScreen& screen = Screen();
    const juce::Point<float> down{50.0f, 25.0f};
    screen.mouseDown(At(screen, down.x, down.y, down.x, down.y));
    screen.mouseDrag(At(screen, down.x + 10.0f, down.y, down.x, down.y));
    screen.mouseDrag(At(screen, down.x, down.y + 10.0f, down.x, down.y));
    EXPECT_TRUE(TakeGestures().empty()) << "within the 15-pixel threshold nothing moves";
    // 16 px cross the threshold, and this position becomes the reference. The next two moves are
    // 316 - 16 = 300 px and 616 - 16 = 600 px from it, which at 1/600 per pixel gives 0.5 and 1.0.
    screen.mouseDrag(At(screen, down.x + 16.0f, down.y, down.x, down.y));
    screen.mouseDrag(At(screen, down.x + 316.0f, down.y, down.x, down.y));
    screen.mouseDrag(At(screen, down.x + 616.0f, down.y, down.x, down.y));
    screen.mouseUp(At(screen, down.x + 616.0f, down.y, down.x, down.y));
    const Journal journal = TakeGestures();
    // One begin, three writes and one end. The entries are then matched by their start only, rfind
    // at position 0 being a prefix test, so the further decimals of a written value do not matter.
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(journal.front(), "begin 311");
    EXPECT_EQ(journal[1].rfind("set 311 0.0", 0), 0u) << "the crossing event writes the unchanged value; " << journal[1];
    EXPECT_EQ(journal[2].rfind("set 311 0.5", 0), 0u) << journal[2];
    EXPECT_EQ(journal[3].rfind("set 311 1.0", 0), 0u) << "600 px: the whole range; " << journal[3];
    EXPECT_EQ(journal.back(), "end 311");
}

TEST_F(LfoScreenTest, AnUpwardDragMovesTheShapeEditParameter)
{
    RecordGestures();
    LfoShapeScreen& screen = Screen();
    screen.mouseDown(At(screen, 50.0f, 25.0f, 50.0f, 25.0f));
    // The first move goes down by 16 px, only to cross the threshold. It sets the reference at y =
    // 41 and leaves the value at 0. From 41 up to -259 is 300 px, half of the 600 px range.
    screen.mouseDrag(At(screen, 50.0f, 41.0f, 50.0f, 25.0f));
    screen.mouseDrag(At(screen, 50.0f, -259.0f, 50.0f, 25.0f));
    screen.mouseUp(At(screen, 50.0f, -259.0f, 50.0f, 25.0f));
    const Journal journal = TakeGestures();
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal.front(), "begin 310");
    EXPECT_EQ(journal[1].rfind("set 310 0.0", 0), 0u) << journal[1];
    EXPECT_EQ(journal[2].rfind("set 310 0.5", 0), 0u) << "300 px upwards: half the range; " << journal[2];
    EXPECT_EQ(journal.back(), "end 310");
}

TEST_F(LfoScreenTest, DisablingDuringADragStillEndsItsGesture)
{
    RecordGestures();
    LfoShapeScreen& screen = Screen();
    const juce::Point<float> down{50.0f, 25.0f};
    screen.mouseDown(At(screen, down.x, down.y, down.x, down.y));
    screen.mouseDrag(At(screen, down.x + 16.0f, down.y, down.x, down.y));
    screen.mouseDrag(At(screen, down.x + 316.0f, down.y, down.x, down.y));
    // The screen is disabled while its gesture is open. The release must still get through to
    // close the gesture, even though a disabled screen takes no new drags by default.
    screen.setEnabled(false);
    screen.mouseUp(At(screen, down.x + 316.0f, down.y, down.x, down.y));
    const Journal journal = TakeGestures();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "begin 311");
    EXPECT_EQ(journal.back(), "end 311") << "no begin-edit left open";
}

TEST_F(LfoScreenTest, ADisabledScreenDragsOnlyWhenItReactsToTheMouseWhenDisabled)
{
    struct Case
    {
        const char* attributes;
        std::size_t entries;
    };
    // The four entries of the reacting screen are one begin, the write of the crossing event at 16
    // px, the write at 316 px, and the end. The move of 10 px leaves no entry.
    for (const Case& c : {Case{"", 0u}, Case{R"(react-to-mouse-when-disabled="true")", 4u}})
    {
        RecordGestures();
        LfoShapeScreen& screen = Screen(c.attributes);
        screen.setEnabled(false);
        // The first move stays within 15 pixels of the press: the drag starts from the press.
        const juce::Point<float> down{50.0f, 25.0f};
        screen.mouseDown(At(screen, down.x, down.y, down.x, down.y));
        screen.mouseDrag(At(screen, down.x + 10.0f, down.y, down.x, down.y));
        screen.mouseDrag(At(screen, down.x + 16.0f, down.y, down.x, down.y));
        screen.mouseDrag(At(screen, down.x + 316.0f, down.y, down.x, down.y));
        screen.mouseUp(At(screen, down.x + 316.0f, down.y, down.x, down.y));
        const Journal journal = TakeGestures();
        // An ASSERT is needed here, because the checks below index into the journal and would read
        // past the end of a shorter one.
        ASSERT_EQ(journal.size(), c.entries) << c.attributes;
        if (c.entries != 0u)
        {
            EXPECT_EQ(journal.front(), "begin 311");
            EXPECT_EQ(journal[2].rfind("set 311 0.5", 0), 0u) << journal[2];
            EXPECT_EQ(journal.back(), "end 311");
        }
    }
}

TEST_F(LfoScreenTest, TheLineThicknessIsKeptUnscaled)
{
    EXPECT_FLOAT_EQ(Screen(R"(line-thickness="3")").GetLineThickness(), 3.0f) << "at scale 1";
    DeclarativeUI::GLRenderState state;
    state.mUIScale = 2.0f;
    mRoot.SetRenderState(&state);
    EXPECT_FLOAT_EQ(Screen(R"(line-thickness="3")").GetLineThickness(), 1.5f) << "at scale 2 the drawing doubles it back";
    // The render state is a local variable, while the root belongs to the fixture and lives
    // longer. The widgets go first and the pointer is cleared next, so nothing can reach the state
    // once the test returns.
    mRoot.DeleteAllChildren();
    mRoot.SetRenderState(nullptr);
}

TEST_F(LfoScreenTest, FeedbackDefaultsComeFromTheWidgetWhenRead)
{
    BuildOrFail(R"(<lfoscreen title="L" x="0" y="0" w="100" h="50" fg-color="#FF00FF00">)"
                R"(<multiple_params param="300" title="Shape"/></lfoscreen>)");
    LfoShapeScreen& screen = Find<LfoShapeScreen>("L");
    EXPECT_FLOAT_EQ(screen.GetFeedbackWidth(), 50.0f) << "half the width";
    EXPECT_FLOAT_EQ(screen.FeedbackWidthUniform(), 50.0f);
    // Only the foreground colour is given in the element. The other defaults follow from its size
    // of 100 x 50: 100 / 2 = 50 for the width and 0.08 x 50 = 4 for the point.
    EXPECT_FLOAT_EQ(screen.GetFeedbackPointSize(), 4.0f) << "8 % of the height";
    EXPECT_EQ(screen.GetFeedbackColour(), juce::Colour(0xFF00FF00u)) << "the foreground colour";
    screen.setSize(200, 100);
    EXPECT_FLOAT_EQ(screen.GetFeedbackWidth(), 50.0f) << "kept as read";
    // A negative width is kept as it is and only resolved for the uniform, as 100 / 4 = 25.
    BuildOrFail(R"(<lfoscreen title="L" x="0" y="0" w="100" h="50" feedback-width="-1" feedback-color="#FF0000FF">)"
                R"(<multiple_params param="300" title="Shape"/></lfoscreen>)");
    EXPECT_FLOAT_EQ(Find<LfoShapeScreen>("L").FeedbackWidthUniform(), 25.0f) << "a quarter of W while negative";
    EXPECT_EQ(Find<LfoShapeScreen>("L").GetFeedbackColour(), juce::Colour(0xFF0000FFu));
    // Before its attributes are read, a screen's scanner is a quarter of its width.
    LfoShapeScreen unread("U", nullptr, {}, {});
    unread.setSize(80, 40);
    EXPECT_FLOAT_EQ(unread.GetFeedbackWidth(), -1.0f);
    EXPECT_FLOAT_EQ(unread.FeedbackWidthUniform(), 20.0f);

    // The fade overlay shows between the two slots.
    LfoShapeScreen& faded = Find<LfoShapeScreen>("L");
    EXPECT_FALSE(faded.IsFadeDisplayed());
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(faded, "DisplayFadeCurve"));
    EXPECT_TRUE(faded.IsFadeDisplayed());
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(faded, "HideFadeCurve"));
    EXPECT_FALSE(faded.IsFadeDisplayed());
}

TEST_F(LfoScreenTest, CreationErrors)
{
    std::string many;
    // Thirteen roles are more than the screen accepts. The expected text is about their number,
    // although none of the titles P0 to P12 is used as a role elsewhere in these tests.
    for (int i = 0; i < 13; ++i)
        many += "<multiple_params param=\"" + std::to_string(320 + i) + "\" title=\"P" + std::to_string(i) + "\"/>";
    ExpectLocatedText(Build(R"(<lfoscreen title="L" x="0" y="0" w="100" h="50">)" + many + "</lfoscreen>"),
                      "[LfoShapeScreen] Too many parameters.", "jucecorvanelib/src/widgets/LfoShapeScreen");
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    for (const Case& c : {Case{R"(waveforms="Sine,Sinus")", "L: waveforms: 'Sinus' not found."},
                          Case{R"(feedback-type="ring")", "[FunctionEditor] Unknown feedback type ring"}})
    {
        const std::string error =
            Build(std::string(R"(<lfoscreen title="L" x="0" y="0" w="100" h="50" )") + c.attributes +
                  R"(><multiple_params param="300" title="Shape"/></lfoscreen>)");
        ExpectLocatedText(error, c.error, "jucecorvanelib/src/widgets/LfoShapeScreen");
    }
    // Empty pieces between commas are skipped and the order of the rest is kept, so the list holds
    // two shapes here and not three.
    BuildOrFail(R"(<lfoscreen title="L" x="0" y="0" w="100" h="50" waveforms="Saw,,Ramp" feedback-type="">)"
                R"(<multiple_params param="300" title="Shape"/></lfoscreen>)");
    EXPECT_EQ(Find<LfoShapeScreen>("L").GetWaveforms(), (std::vector<int>{LfoShapeScreen::kSaw, LfoShapeScreen::kRamp}));
    // Only empty pieces: one sine is kept, so the curve still has a shape to draw.
    BuildOrFail(R"(<lfoscreen title="L" x="0" y="0" w="100" h="50" waveforms=",,">)"
                R"(<multiple_params param="300" title="Shape"/></lfoscreen>)");
    LfoShapeScreen& fallback = Find<LfoShapeScreen>("L");
    EXPECT_EQ(fallback.GetWaveforms(), (std::vector<int>{LfoShapeScreen::kSine}));
    // The far end of Shape has to stay inside a list of one entry. The sine must come out with its
    // peak at sample 50.
    SetFromModel(300, 1.0f);
    fallback.Compose();
    ASSERT_EQ(fallback.GetDisplayBuffer().size(), 100u);
    EXPECT_NEAR(fallback.GetDisplayBuffer()[50], 1.0f, 1e-5f);
}

TEST_F(LfoScreenTest, AScreenBuiltOverMovedParametersShowsThemAtOnce)
{
    // The ids are those of the constructor, now with moved values, and are set before the screen
    // exists. No change is sent afterwards, so the screen can only get them by reading the model
    // while it is created.
    AddContinuous(301, "Symmetry", 0.25f);
    AddContinuous(302, "Unipolar", 1.0f);
    LfoShapeScreen& screen = Screen();
    EXPECT_TRUE(screen.IsUnipolar());
    screen.Compose();
    ASSERT_EQ(screen.GetDisplayBuffer().size(), 100u);
    EXPECT_NEAR(screen.GetDisplayBuffer()[25], 1.0f, 1e-4f) << "symmetry 0.25 as set before the screen was built";
}

class EnvelopeShapesTest : public PadChainGui
{
protected:
    // This template hides the Build of the base class, which returns the error text. The tests
    // that expect an error therefore call PadChainGui::Build by its full name. The width of 106
    // puts the middle of the plot on a whole column, 53.
    template <class Screen> Screen& Build(const std::string& tag, int items, const std::string& attributes = "")
    {
        AddDiscrete(400, "Type", items);
        AddContinuous(401, "Amount", 0.5f);
        BuildOrFail("<" + tag + R"( title="S" x="0" y="0" w="106" h="100" )" + attributes +
                    R"(><multiple_params param="400"/><multiple_params param="401"/>)"
                    R"(<multiple_params param="402"/></)" + tag + ">");
        return Find<Screen>("S");
    }
};

TEST_F(EnvelopeShapesTest, GrainShapes)
{
    EXPECT_NEAR(GrainShapeScreen::ShapeLevel(3, 0.5f, 0.5f, 0.5f), 1.0f, 1e-6f);
    EXPECT_GT(GrainShapeScreen::ShapeLevel(3, 1.0f, 0.3f, 0.7f), GrainShapeScreen::ShapeLevel(3, 0.5f, 0.3f, 0.7f))
        << "the Gaussian widens with the amount";
    EXPECT_EQ(GrainShapeScreen::ShapeLevel(4, 0.5f, 0.5f, 0.5f), 1.0f);
    float lowest = 1.0f;
    // Walks the positions in steps of 0.01 with r = 1 - d, as the screens pass them, and keeps the
    // lowest level. Starting from 1 is enough, since the shape's peak is 1.
    for (int i = 0; i <= 100; ++i)
        lowest = std::min(lowest, GrainShapeScreen::ShapeLevel(4, 0.5f, i / 100.0f, 1.0f - i / 100.0f));
    EXPECT_LT(lowest, -0.05f) << "the windowed sinc has negative lobes";
    EXPECT_EQ(GrainShapeScreen::ShapeLevel(9, 0.5f, 0.5f, 0.5f), 0.0f) << "outside the table: flat";

    GrainShapeScreen& screen = Build<GrainShapeScreen>("grainshapescreen", 9);
    EXPECT_FLOAT_EQ(screen.GetBottomMargin(), 10.0f);
    EXPECT_FLOAT_EQ(screen.GetPlotHeight(), 80.0f);
    SetItem(400, 4);
    EXPECT_EQ(screen.GetShapeIndex(), 4);
    // The larger bottom margin comes out of the plot alone: 10 + 80 and 20 + 70 both end at 90, so
    // the top of the plot stays where it is.
    EXPECT_FLOAT_EQ(screen.GetBottomMargin(), 20.0f) << "the sinc's larger margin";
    EXPECT_FLOAT_EQ(screen.GetPlotHeight(), 70.0f);
    SetItem(400, 3);
    const GLPolyline& curve = screen.GetCurve();
    ASSERT_EQ(curve.size(), 107u) << "one point per column and the last edge";
    EXPECT_FLOAT_EQ(curve.front().y, 10.0f) << "outside the plot: the bottom margin";
    EXPECT_NEAR(curve[53].y, 90.0f, 0.1f) << "the Gaussian's peak at the middle";
}

TEST_F(EnvelopeShapesTest, TranceGateShapesAndOrder)
{
    // c = 0.5 makes k = 0: the curved fall is a straight line.
    const float p = (0.5f - 0.001f) / 0.99f;
    // p is solved from c = 0.001 + 0.99 p for c = 0.5, which gives about 0.504. On the straight
    // line the level is simply 1 - d.
    for (float d : {0.0f, 0.25f, 0.5f, 0.9f})
        EXPECT_NEAR(TranceGateShapeScreen::ShapeLevel(1, p, d, 1.0f - d, 0, 100.0f), 1.0f - d, 1e-3f) << d;
    // d is 0 in both calls, so the column index alone decides here. For a width of 100 the pulse
    // covers columns 0 to 9, and column 10 is the first one off.
    EXPECT_EQ(TranceGateShapeScreen::ShapeLevel(4, 0.0f, 0.0f, 1.0f, 9, 100.0f), 1.0f);
    EXPECT_EQ(TranceGateShapeScreen::ShapeLevel(4, 0.0f, 0.0f, 1.0f, 10, 100.0f), 0.0f) << "pulse of 10 % at p = 0";

    TranceGateShapeScreen& screen = Build<TranceGateShapeScreen>("trancegateshapescreen", 3, R"(shape-order="2,0")");
    EXPECT_EQ(screen.GetShapeOrder(), (std::vector<int>{2, 0}));
    EXPECT_EQ(screen.GetShapeIndex(), 2) << "the step the parameter holds once loaded";
    SetItem(400, 1);
    EXPECT_EQ(screen.GetShapeIndex(), 0);
    SetItem(400, 0);
    EXPECT_EQ(screen.GetShapeIndex(), 2);
    SetItem(400, 2);
    EXPECT_EQ(screen.GetShapeIndex(), 0) << "a step past the order's end takes its last entry";
}

TEST_F(EnvelopeShapesTest, VerticalDragsWriteTheContinuousAmountInOneGesture)
{
    RecordGestures();
    GrainShapeScreen& screen = Build<GrainShapeScreen>("grainshapescreen", 9);
    // The press lies far below the 100 px high screen to leave room for 600 px of upward travel.
    // Unlike in the LFO drags, the distance counts from the press itself: 700 to 400 is 300 px and
    // already gives 0.5.
    screen.mouseDown(At(screen, 50.0f, 700.0f, 50.0f, 700.0f));
    screen.mouseDrag(At(screen, 50.0f, 400.0f, 50.0f, 700.0f));
    screen.mouseDrag(At(screen, 80.0f, 400.0f, 50.0f, 700.0f));
    screen.mouseDrag(At(screen, 80.0f, 100.0f, 50.0f, 700.0f));
    // 650 px would be about 1.08, so this move checks the upper limit. It still writes an entry,
    // which makes six: begin, four writes, end.
    screen.mouseDrag(At(screen, 80.0f, 50.0f, 50.0f, 700.0f));
    screen.mouseUp(At(screen, 80.0f, 50.0f, 50.0f, 700.0f));
    const Journal journal = TakeGestures();
    ASSERT_EQ(journal.size(), 6u);
    EXPECT_EQ(journal.front(), "begin 402");
    EXPECT_EQ(journal[1].rfind("set 402 0.5", 0), 0u) << journal[1];
    EXPECT_EQ(journal[2].rfind("set 402 0.5", 0), 0u) << "a sideways move writes the unchanged value; " << journal[2];
    EXPECT_EQ(journal[3].rfind("set 402 1.0", 0), 0u) << "600 px upwards: the whole range; " << journal[3];
    EXPECT_EQ(journal[4].rfind("set 402 1.0", 0), 0u) << "held at the top";
    EXPECT_EQ(journal.back(), "end 402");
}

TEST(ShapeLevels, EveryGrainAndTranceShapeFollowsItsFormula)
{
    // Worked by hand from each shape's formula, with r = 1 - d.
    struct Case
    {
        bool grain;
        int shape;
        float p, d, level;
    };
    // Two rows as examples: grain shape 1 at p = 0.4 rises over the first 0.2 of the plot, so d =
    // 0.1 gives 0.5, and at d = 0.95 the remaining 0.05 / 0.2 gives 0.25. Trance shape 3 at p =
    // 0.2 has ramps 0.42 wide, so d = 0.21 gives 0.5 and d = 0.9 gives 0.1 / 0.42 = 0.238095.
    const Case cases[] = {
        {true, 0, 0.2f, 0.1f, 0.498504f},  {true, 0, 0.2f, 0.6f, 0.500375f},  {true, 1, 0.4f, 0.1f, 0.5f},
        {true, 1, 0.4f, 0.5f, 1.0f},       {true, 1, 0.4f, 0.95f, 0.25f},     {true, 2, 0.4f, 0.05f, 0.146447f},
        {true, 2, 0.4f, 0.5f, 1.0f},       {true, 2, 0.4f, 0.95f, 0.146447f}, {true, 5, 0.5f, 0.3f, 0.023545f},
        {true, 6, 0.5f, 0.3f, 0.217550f},  {true, 7, 0.5f, 0.1f, 0.4f},       {true, 7, 0.5f, 0.5f, 0.183084f},
        {true, 7, 0.5f, 1.0f, 0.0f},       {true, 8, 0.5f, 0.9f, 0.4f},       {true, 8, 0.5f, 0.4f, 0.090649f},
        {true, 3, 0.5f, 0.3f, 0.278749f},  {true, 3, 0.2f, 0.45f, 0.608947f}, {true, 4, 0.5f, 0.3f, -0.089421f},
        {true, 4, 1.0f, 0.45f, 0.636620f}, {true, 4, 0.0f, 0.2f, 0.858393f},  {true, 4, 0.5f, 0.05f, 0.064107f},
        {true, 4, 0.2f, 0.97f, -0.041753f},
        {false, 0, 0.2f, 0.1f, 0.502513f}, {false, 0, 0.2f, 0.6f, 0.499376f}, {false, 1, 0.2f, 0.25f, 0.338940f},
        {false, 2, 0.2f, 0.25f, 0.028032f}, {false, 3, 0.2f, 0.21f, 0.5f},    {false, 3, 0.2f, 0.5f, 1.0f},
        {false, 3, 0.2f, 0.9f, 0.238095f},
    };
    for (const Case& c : cases)
    {
        // The trance function also takes a column and a width. They are fixed at 0 and 100 because
        // the table holds trance shapes 0 to 3; the pulse, shape 4, is checked by column in its
        // own test.
        const float level = c.grain ? GrainShapeScreen::ShapeLevel(c.shape, c.p, c.d, 1.0f - c.d)
                                    : TranceGateShapeScreen::ShapeLevel(c.shape, c.p, c.d, 1.0f - c.d, 0, 100.0f);
        EXPECT_NEAR(level, c.level, 1e-4f) << (c.grain ? "grain " : "trance ") << c.shape << " p " << c.p << " d " << c.d;
    }
}

TEST_F(EnvelopeShapesTest, ShapeOrderErrorsAreWholeAndLocatedInCreate)
{
    AddDiscrete(400, "Type", 5);
    struct Case
    {
        const char* tag;
        const char* order;
        const char* error;
        const char* location;
    };
    // Both lists are one index too long, six for five and ten for nine. The texts differ in what
    // they call the screen: the trance gate uses its class name, the grain screen its tag.
    for (const Case& c :
         {Case{"trancegateshapescreen", "0,1,2,3,4,0",
               "[TranceGateShapeScreen] TranceGateShapeScreen should declare at most 5 shape indexes separated by ',' "
               "in the shape-order attribute",
               "Corvane::JuceCorvaneLib::TranceGateShapeScreen::Create"},
          Case{"grainshapescreen", "0,1,2,3,4,5,6,7,8,0",
               "[GrainShapeScreen] grainshapescreen should declare at most 9 shape indexes separated by ',' in the "
               "shape-order attribute",
               "Corvane::JuceCorvaneLib::GrainShapeScreen::Create"}})
    {
        const std::string error = PadChainGui::Build(std::string("<") + c.tag +
                                                     R"( title="S" x="0" y="0" w="100" h="100" shape-order=")" +
                                                     c.order + R"("><multiple_params param="400"/></)" + c.tag + ">");
        ExpectLocatedText(error, c.error, c.location);
    }
}

TEST_F(EnvelopeShapesTest, ShapeOrderErrors)
{
    AddDiscrete(400, "Type", 5);
    struct Case
    {
        const char* tag;
        const char* order;
        const char* error;
    };
    for (const Case& c :
         {Case{"trancegateshapescreen", "", "[TranceGateShapeScreen] TranceGateShapeScreen should declare at most 5 "
                                            "shape indexes separated by ',' in the shape-order attribute"},
          Case{"trancegateshapescreen", "0,1,2,3,4,0", "should declare at most 5 shape indexes"},
          Case{"grainshapescreen", "0,1,2,3,4,5,6,7,8,0",
               "[GrainShapeScreen] grainshapescreen should declare at most 9 shape indexes"}})
    {
        const std::string error = PadChainGui::Build(std::string("<") + c.tag +
                                                     R"( title="S" x="0" y="0" w="100" h="100" shape-order=")" +
                                                     c.order + R"("><multiple_params param="400"/></)" + c.tag + ">");
        // Looks for a part of the text only, so these cases hold whatever location is put around
        // the message. The exact text and its location are checked in the test above.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
