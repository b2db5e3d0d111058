// On a virtual X display with OpenGL: the frames the shape screens and traces draw. The grain
// envelope and the LFO cycle lie where their shapes put them, the grain fill fades downwards,
// the circular bands' ring and its rim-bright fill, the feedback trace at its value's row with
// its shader's time following an injected clock, a showing oscilloscope that does not draw
// the same silence twice, the software scope's picture of one period, the trance gate's pulse,
// the LFO's point feedback and fade overlay, and a stream trace's filled audio envelope under its
// value line.

#include "basictools/math/mapping/PotardMapper.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/SourceResources.h"
#include "jucecorvanelib/src/widgets/screens/CircularBandsViewer.h"
#include "jucecorvanelib/src/widgets/screens/FeedbackTracer.h"
#include "jucecorvanelib/src/widgets/screens/GrainShapeScreen.h"
#include "jucecorvanelib/src/widgets/screens/LfoShapeScreen.h"
#include "jucecorvanelib/src/widgets/screens/Oscilloscope.h"
#include "jucecorvanelib/src/widgets/tests/helpers/TestAudioStream.h"
#include "jucecorvanelib/src/widgets/screens/StreamFeedbackTracer.h"
#include "jucecorvanelib/src/widgets/screens/TranceGateShapeScreen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/GLFrameSnapshot.h"
#include "jucecorvanelib/src/widgets/tests/helpers/TestAudioStream.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Fixture that draws real widgets into an OpenGL surface and reads the pixels back. A test fills
// mRows, calls Build, renders with RenderTree and then looks at single pixels or bands of rows.
// Rows count from the top, whereas the widgets' margins and plot heights count from the bottom, so
// expected rows are worked out as the height minus the level.
class ShapeFrames : public GLTreeTest
{
protected:
    int StencilBits() const override { return 8; }

    template <class Widget> Widget& Build(const std::string& element)
    {
        Resources::GetInstance().SetResourcesFolder(SourceResources());
        // The old widgets go before the builder that made them is replaced, because the builder
        // owns the parameter table they were built on. References from an earlier Build are dead
        // after this line.
        root.DeleteAllChildren();
        mBuilder = std::make_unique<test::WidgetTestBuilder>(&root);
        // The rows are copied into the new builder's table before the element is read, so the
        // widgets find their parameters at creation. Changing mRows later has no effect until the
        // next Build; a test that needs a change in between writes to mBuilder->mTable.
        for (const auto& [id, row] : mRows)
            mBuilder->mTable.mRows[id] = row;
        const bool built = mBuilder->BuildText(R"(<rootnode syntax_version="2"><components x="0" y="0" w="320" h="240">)" +
                                               element + "</components></rootnode>");
        EXPECT_TRUE(built) << mBuilder->GetLastError();
        root.NewOpenGLContextCreated();
        // The element under test must have the title w. The cast is to a reference, so an element
        // of another type throws std::bad_cast instead of returning null.
        return dynamic_cast<Widget&>(*mBuilder->FindComponent("w"));
    }
    void TearDown() override
    {
        // The same order as in Build: widgets, then their builder, then the base class, whose root
        // is still needed for the first step.
        root.DeleteAllChildren();
        mBuilder.reset();
        GLTreeTest::TearDown();
    }
    /// The strongest channel value of column x over rows from..to.
    int Strongest(int x, int from, int to, int (*channel)(juce::Colour))
    {
        // Both ends of the range are included, and an empty range reads as 0. Tests pass a band of
        // about five rows around the expected line, since smoothing may spread a thin line over
        // neighbouring rows.
        int best = 0;
        for (int y = from; y <= to; ++y)
            best = std::max(best, channel(Pixel(x, y)));
        return best;
    }
    static int Red(juce::Colour c) { return c.getRed(); }
    static int Green(juce::Colour c) { return c.getGreen(); }
    static int Blue(juce::Colour c) { return c.getBlue(); }
    /// The red of a pure red fill of alpha `alpha` at `top`, 0 at `bottom`, in row `row` over black.
    static float FillRed(int alpha, int row, float top, float bottom)
    {
        // A pure red of alpha a over black reads as a, so the fade can be compared directly. The
        // 0.5 puts the sample at the middle of the row. For alpha 76, row 20 and a plot from 10 to
        // 90: 76 x (90 - 20.5) / 80 = 66.
        return static_cast<float>(alpha) * (bottom - (static_cast<float>(row) + 0.5f)) / (bottom - top);
    }

    std::map<std::int32_t, FakeParameter> mRows;
    std::unique_ptr<test::WidgetTestBuilder> mBuilder;
};

TEST_F(ShapeFrames, GrainEnvelopeAndLfoCycle)
{
    // Nine steps are numbered 0 to 8, so 3 / 8 selects step 3, the Gaussian.
    mRows[900] = {FakeParameter::Kind::Discrete, "Type", 9, 3.0f / 8.0f, 0.0f, {}};
    mRows[901] = {FakeParameter::Kind::Continuous, "Amount", 0, 0.5f, 0.0f, {}};
    mRows[902] = {FakeParameter::Kind::Continuous, "Amount Cont", 0, 0.0f, 0.0f, {}};
    auto& grain = Build<GrainShapeScreen>(R"(<grainshapescreen title="w" x="0" y="0" w="200" h="100" bg-color="#FFFF0000">)"
                            R"(<multiple_params param="900"/><multiple_params param="901"/>)"
                            R"(<multiple_params param="902"/></grainshapescreen>)");
    // A skip inside a helper leaves only that helper, so each test has to look at the flag itself
    // before it reads pixels.
    if (IsSkipped())
        return;
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, 200, 100, "grainshapescreen_frame");
    // The Gaussian peaks at the middle, 10 px under the top (the 10 % margin); outside the plot it
    // lies on the bottom margin.
    EXPECT_GT(Strongest(100, 8, 12, Red), 200);
    // Column 1 is at the far end of the bell, where the curve lies on the bottom margin: 100 - 10
    // = row 90.
    EXPECT_GT(Strongest(1, 88, 92, Red), 200);
    EXPECT_TRUE(ColourIs(Pixel(100, 3), juce::Colours::black)) << "nothing above the curve";
    const int high = Pixel(100, 20).getRed();
    const int low = Pixel(100, 80).getRed();
    EXPECT_GT(high, low) << "the fill fades towards the bottom";
    EXPECT_LT(high, 100) << "at most 30 % of the colour";
    // The colour at alpha 76 on the plot's top line, fading to 0 on its bottom line.
    const float grainTop = 100.0f - grain.GetBottomMargin() - grain.GetPlotHeight();
    // The margins are 10 px at each end, so the plot runs from row 10 to row 90. Both are taken
    // from the screen, so the expected fade follows the shape's own margin.
    const float grainBottom = 100.0f - grain.GetBottomMargin();
    // The expected reds are about 66, 37.5 and 9. Three rows are needed to show that the fade is
    // linear, which the comparison of high and low alone does not.
    for (const int row : {20, 50, 80})
        EXPECT_NEAR(Pixel(100, row).getRed(), FillRed(76, row, grainTop, grainBottom), 3.0f) << row;

    // Build copies every row it finds, so the grain's parameters are removed before the LFO's are
    // put in.
    mRows.clear();
    mRows[910] = {FakeParameter::Kind::Continuous, "Shape", 0, 0.0f, 0.0f, {}};
    // Pure blue lets a single channel stand for the curve, and without the glow no light spreads
    // beyond the line into the rows being read.
    Build<LfoShapeScreen>(R"(<lfoscreen title="w" x="0" y="0" w="200" h="100" fg-color="#FF0000FF" draw-glow="0">)"
                          R"(<multiple_params param="910" title="Shape"/></lfoscreen>)");
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, 200, 100, "lfoscreen_frame");
    // A sine from its minimum: the bottom of the 80 % band at the left, its top half way across.
    EXPECT_GT(Strongest(2, 86, 92, Blue), 180);
    EXPECT_GT(Strongest(100, 8, 12, Blue), 180);
}

TEST_F(ShapeFrames, ADisabledLfoDrawsItsCurveInTheDisabledColour)
{
    mRows[910] = {FakeParameter::Kind::Continuous, "Shape", 0, 0.0f, 0.0f, {}};
    auto& lfo = Build<LfoShapeScreen>(R"(<lfoscreen title="w" x="0" y="0" w="200" h="100" fg-color="#FF0000FF" )"
                                      R"(disable-color="#FFFF0000" draw-glow="0">)"
                                      R"(<multiple_params param="910" title="Shape"/></lfoscreen>)");
    // The screen is disabled after it was built, so the colour has to be chosen when drawing.
    // Enabling it again below must bring the blue back without a new Build.
    lfo.setEnabled(false);
    RenderTree();
    if (IsSkipped())
        return;
    // The sine's top half way across, as in the enabled frame, in red instead of blue.
    EXPECT_GT(Strongest(100, 8, 12, Red), 180);
    // The limit is not 0, which leaves room for some blue from other parts of the screen, but it
    // is far below what the curve itself reaches.
    EXPECT_LT(Strongest(100, 8, 12, Blue), 60);
    lfo.setEnabled(true);
    RenderTree();
    EXPECT_GT(Strongest(100, 8, 12, Blue), 180) << "enabled again: the foreground";
}

TEST_F(ShapeFrames, PendingOpenGLErrorsNameTheScreensOwnSource)
{
    mRows[910] = {FakeParameter::Kind::Continuous, "Shape", 0, 0.0f, 0.0f, {}};
    auto& lfo = Build<LfoShapeScreen>(R"(<lfoscreen title="w" x="0" y="0" w="200" h="100">)"
                                      R"(<multiple_params param="910" title="Shape"/></lfoscreen>)");
    if (IsSkipped())
        return;
    // Returns whether drawing the screen logs a pending OpenGL error under the given source name.
    // It calls RenderOpenGL on the screen itself and not on the tree, so no other element can pick
    // up the error first.
    const auto logsAt = [&](SmartComponent& screen, const std::string& source) {
        LogCapture log({"gui"});
        EXPECT_TRUE(mSurface->RenderFrame([&] {
            // OpenGL keeps error flags until they are read. Older ones are drained here, so that
            // the error found below is the one raised on the next line.
            while (juce::gl::glGetError() != juce::gl::GL_NO_ERROR)
            {
            }
            // The value is no capability, so glEnable raises GL_INVALID_ENUM and changes nothing
            // else. The error is left unread on purpose for the screen to find.
            juce::gl::glEnable(0x1234);
            screen.RenderOpenGL();
        }));
        bool logged = false;
        // Any matching line is enough; other lines in the log do not matter. The colon after the
        // source makes sure the whole name is compared and not just its beginning.
        for (const std::string& line : log.Lines())
            logged = logged || line.find("[OpenGL Error] 1280: GL_INVALID_ENUM at " + source + ": ") != std::string::npos;
        return logged;
    };
    EXPECT_TRUE(logsAt(lfo, "jucecorvanelib/src/widgets/LfoShapeScreen"));

    mRows.clear();
    mRows[900] = {FakeParameter::Kind::Discrete, "Type", 9, 3.0f / 8.0f, 0.0f, {}};
    mRows[901] = {FakeParameter::Kind::Continuous, "Amount", 0, 0.5f, 0.0f, {}};
    mRows[902] = {FakeParameter::Kind::Continuous, "Amount Cont", 0, 0.0f, 0.0f, {}};
    auto& grain = Build<GrainShapeScreen>(R"(<grainshapescreen title="w" x="0" y="0" w="200" h="100">)"
                                          R"(<multiple_params param="900"/><multiple_params param="901"/>)"
                                          R"(<multiple_params param="902"/></grainshapescreen>)");
    // The grain screen reports the name EnvelopeShapeScreen and not its own class name, so a
    // message from it has to be looked for under that name.
    EXPECT_TRUE(logsAt(grain, "jucecorvanelib/src/widgets/EnvelopeShapeScreen"));
}

TEST_F(ShapeFrames, LfoPointFeedbackHoldsTheFedValueUnderTheFadeOverlay)
{
    // A pure sample-and-hold list with "draw-snh" off: only the dot, the zero line and the fade
    // are drawn. The held table is +1 at a quarter of the cycle (row 10); the fed value 0.75 puts
    // the dot at row 30 instead. The Fade setting 0.5 slants the overlay's left edge from the
    // bottom left corner to the middle of the top.
    mRows[970] = {FakeParameter::Kind::Discrete, "Setting", 3, 2.5f / 3.0f, 0.0f, {}};
    mRows[971] = {FakeParameter::Kind::Continuous, "Fade", 0, 0.5f, 0.0f, {}};
    mRows[972] = {FakeParameter::Kind::Continuous, "PhaseFeedback", 0, 0.25f, 0.0f, {}};
    // The phase 0.25 puts the dot at 0.25 x 200 = column 50. The value spans the 80 px band from
    // row 90 up to row 10, so 0.75 is at 90 - 60 = row 30.
    mRows[973] = {FakeParameter::Kind::Continuous, "ValueFeedback", 0, 0.75f, 0.0f, {}};
    auto& screen = Build<LfoShapeScreen>(
        R"(<lfoscreen title="w" x="0" y="0" w="200" h="100" fg-color="#FF00FF00" border-color="#00000000" )"
        R"(fade-color="#FFFF0000" waveforms="SampleAndHold" draw-snh="0" feedback-type="point">)"
        R"(<multiple_params param="970" title="Setting"/><multiple_params param="971" title="Fade"/>)"
        R"(<multiple_params param="972" title="PhaseFeedback"/><multiple_params param="973" title="ValueFeedback"/>)"
        R"(</lfoscreen>)");
    if (IsSkipped())
        return;
    // The overlay is hidden until this slot is called, so the call has to come before the frame is
    // drawn.
    ASSERT_TRUE(CallSlot<void()>(screen, "DisplayFadeCurve"));
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, 200, 100, "lfoscreen_point_fade_frame");
    EXPECT_GT(Strongest(50, 27, 33, Green), 200) << "the dot at the fed value";
    EXPECT_LT(Strongest(50, 5, 15, Green), 40) << "not at the held table's value";
    EXPECT_LT(Strongest(100, 5, 15, Green), 40) << "no curve while pure sample-and-hold is not drawn";
    struct Spot
    {
        int x;
        int y;
        bool faded;
    };
    // The slanted edge runs from column 0 at the bottom to column 100 at the top, so at row y it
    // is near column 100 - y, with the fade to its right. At row 5 the edge is at 95: column 90 is
    // clear and 110 is covered. At row 95 it is at 5, so column 20 is already covered.
    for (const Spot& s : {Spot{20, 5, false}, Spot{90, 5, false}, Spot{110, 5, true}, Spot{20, 95, true},
                          Spot{180, 50, true}, Spot{30, 40, false}})
    {
        EXPECT_EQ(Pixel(s.x, s.y).getRed() > 200, s.faded) << s.x << "," << s.y;
    }
}

TEST_F(ShapeFrames, CircularBandsAndFeedbackTrace)
{
    std::string params;
    // One parameter per band, with the titles Band0 to Band5 matching the nb-bands of the element.
    // Equal values give a regular ring, whose radius is the same in every direction.
    for (int j = 0; j < 6; ++j)
    {
        mRows[920 + j] = {FakeParameter::Kind::Continuous, "Band", 0, 1.0f, 0.0f, {}};
        params += "<multiple_params param=\"" + std::to_string(920 + j) + "\" title=\"Band" + std::to_string(j) + "\"/>";
    }
    Build<CircularBandsViewer>(R"(<circular-bands-view title="w" x="0" y="0" w="200" h="100" nb-bands="6" )"
                               R"(curve-color="#FF00FF00">)" +
                               params + "</circular-bands-view>");
    if (IsSkipped())
        return;
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, 200, 100, "circularbands_frame");
    // All bands at 1: a ring of radius 46 around the centre, its fill brighter at the rim.
    EXPECT_GT(Strongest(100, 2, 6, Green), 200);
    // Row 10 is 40 px from the centre at row 50, just inside the radius of 46. The required
    // difference of 60 shows a real gradient and not mere rounding.
    const int rim = Pixel(100, 10).getGreen();
    const int centre = Pixel(100, 50).getGreen();
    EXPECT_GT(rim, centre + 60) << rim << " / " << centre;
    EXPECT_GT(centre, 0);
    EXPECT_TRUE(ColourIs(Pixel(10, 50), juce::Colours::black)) << "outside the ring";

    mRows.clear();
    // The feedback parameter is of the data kind, with a block of four bytes. The trace in this
    // test does not come from it but from AddSamples.
    mRows[930] = {FakeParameter::Kind::Data, "Feedback", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(4, 0)};
    auto& tracer = Build<FeedbackTracer>(
        R"(<feedbacktracer title="w" x="0" y="0" w="200" h="50" param="930" feedback-history-size="100" )"
        R"(line-thickness="3" line-thickness-relative-to-width="0" pretty="0"/>)");
    std::int64_t now = 0;
    // The clock reads the local variable by reference, so time moves only when the test changes
    // it. The values are nanoseconds: 20'000'000 is 0.02 s.
    tracer.GetShaderClock().SetSource([&now] { return now; });
    // A hundred equal samples fill the whole history of 100, so the trace is a flat line and every
    // column can be checked at the same row.
    tracer.AddSamples(std::vector<float>(100, 0.75f));
    now = 20'000'000;
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, 200, 50, "feedbacktracer_frame");
    EXPECT_FLOAT_EQ(tracer.GetShaderClock().Seconds(), 0.02f);
    // 0.75 on a unipolar trace: a quarter of the way up from the middle of 3 + 44 px, row 25 from the top.
    for (const int x : {20, 100, 150})
        EXPECT_GT(Strongest(x, 23, 27, Red), 180) << x;
    EXPECT_TRUE(ColourIs(Pixel(100, 5), juce::Colours::black));
    // The second frame checks the total time, 0.06 s, and not the 0.04 s since the last frame.
    now = 60'000'000;
    RenderTree();
    EXPECT_FLOAT_EQ(tracer.GetShaderClock().Seconds(), 0.06f) << "the time follows the clock";
}

// The feedback trace's program receives the clock, the widths and the switches of the element
// and the feedback colour as four floats. Each switch has its own on/off pattern over the cases,
// so that no switch can stand in for another.
TEST_F(ShapeFrames, TheFeedbackTracesProgramReceivesItsClockWidthsSwitchesAndColour)
{
    struct Switches
    {
        int pretty, prettyDouble, withAlpha, withAlphaDouble, pulse, bipolar;
    };
    for (const Switches& c : {Switches{1, 0, 1, 0, 1, 0}, Switches{0, 1, 1, 0, 0, 1}, Switches{0, 0, 0, 1, 1, 1}})
    {
        const auto flag = [](int on) { return std::string(on != 0 ? "1" : "0"); };
        mRows[930] = {FakeParameter::Kind::Data, "Feedback", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(4, 0)};
        auto& tracer = Build<FeedbackTracer>(
            R"(<feedbacktracer title="w" x="0" y="0" w="200" h="50" param="930" feedback-history-size="100" )"
            R"(line-thickness="3" line-thickness-relative-to-width="0" glow-size="10" feedback-color="#80336699" )"
            "pretty=\"" + flag(c.pretty) + "\" pretty-double-gradient=\"" + flag(c.prettyDouble) +
            "\" with-alpha=\"" + flag(c.withAlpha) + "\" with-alpha-double-gradient=\"" + flag(c.withAlphaDouble) +
            "\" pulse=\"" + flag(c.pulse) + "\" bipolar=\"" + flag(c.bipolar) + "\"/>");
        if (IsSkipped())
            return;
        std::int64_t now = 0;
        tracer.GetShaderClock().SetSource([&now] { return now; });
        tracer.AddSamples(std::vector<float>{0.2f, 0.8f, 0.4f});
        now = 20'000'000;
        // All fields start at -1, a value that none of the checks accepts. If a uniform's name is
        // not in the program, OpenGL leaves the field untouched and the check fails, where a start
        // at 0 could pass for a switch that is off.
        struct Read
        {
            float time = -1.0f, thickness = -1.0f, glow = -1.0f;
            int switches[6] = {-1, -1, -1, -1, -1, -1};
            float colour[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        } u;
        // A program keeps its uniforms until they are set again, so what is read here is what the
        // drawing of the trace sent last. The reading has to happen inside the frame, where the
        // context is current.
        RenderTree([&] {
            using namespace juce::gl;
            state.UseShaderProgram("common/FeedbackTracer");
            juce::OpenGLShaderProgram* program = state.GetCurrentProgram();
            ASSERT_NE(program, nullptr);
            const GLuint id = program->getProgramID();
            glGetUniformfv(id, glGetUniformLocation(id, "time"), &u.time);
            glGetUniformfv(id, glGetUniformLocation(id, "thickness"), &u.thickness);
            glGetUniformfv(id, glGetUniformLocation(id, "glow_size"), &u.glow);
            // The order must match expectedSwitches below. The names differ from the attributes:
            // white_right carries pretty, curve_gradient_opacity carries pretty-double-gradient,
            // fill_with_alpha carries with-alpha, and fill_gradient_opacity carries
            // with-alpha-double-gradient.
            const char* names[6] = {"white_right", "curve_gradient_opacity", "fill_with_alpha",
                                    "fill_gradient_opacity", "pulse", "bipolar"};
            for (int i = 0; i < 6; ++i)
                glGetUniformiv(id, glGetUniformLocation(id, names[i]), &u.switches[i]);
            glGetUniformfv(id, glGetUniformLocation(id, "color"), u.colour);
            // The trace's program was bound only to be read. The default program is put back, so
            // that the render state does not keep it as the current one.
            state.UseShaderProgram(GLRenderState::kDefaultProgram);
        });
        // The time is the clock's plus a phase offset of a whole number of hundredths below one.
        const float offset = u.time - 0.02f;
        EXPECT_GE(offset, -1e-4f);
        // The largest offset allowed is 0.99, and the limit of 0.995 leaves half a step for
        // rounding. Multiplied by 100, the offset must then be close to a whole number.
        EXPECT_LT(offset, 0.995f);
        EXPECT_NEAR(offset * 100.0f, std::round(offset * 100.0f), 1e-2f);
        // The thickness arrives as 0.8 x 3 = 2.4 and the glow as 10 x 0.6 = 6, so neither
        // attribute reaches the shader unchanged.
        EXPECT_FLOAT_EQ(u.thickness, 0.8f * 3.0f);
        EXPECT_FLOAT_EQ(u.glow, 10.0f * 0.6f);
        const int expectedSwitches[6] = {c.pretty, c.prettyDouble, c.withAlpha, c.withAlphaDouble, c.pulse, c.bipolar};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(u.switches[i], expectedSwitches[i]) << "switch " << i;
        // The attribute gives alpha first, 80 33 66 99, while the shader takes red, green, blue
        // and alpha. Four different values make any swap of channels visible.
        const float expected[4] = {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0x80 / 255.0f};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(u.colour[i], expected[i], 1e-6f) << "red, green, blue, alpha: " << i;
    }
}

// The LFO screen's curve program: the thickness, the glow, polarity and the feedback switches
// per case, and the bottom margin of the 80 % band. ("looped" is not read: the shader leaves it
// unused, so it has no location.)
TEST_F(ShapeFrames, TheLfoCurvesProgramReceivesItsGlowPolarityAndFeedbackKind)
{
    struct Case
    {
        const char* attributes;
        float glow;
        int bipolar, scanner, type;
    };
    // The cases also pin the defaults. The last one sets neither draw-glow nor unipolar and still
    // expects a glow of 6 and a bipolar curve. Only the point kind turns the scanner off;
    // hard-scanner is type 1 and vertical-bar type 2.
    for (const Case& c : {Case{R"(draw-glow="1" feedback-type="point")", 6.0f, 1, 0, 0},
                          Case{R"(draw-glow="0" feedback-type="vertical-bar" unipolar="1")", 0.0f, 0, 1, 2},
                          Case{R"(feedback-type="hard-scanner")", 6.0f, 1, 1, 1}})
    {
        SCOPED_TRACE(c.attributes);
        mRows.clear();
        mRows[910] = {FakeParameter::Kind::Continuous, "Shape", 0, 0.0f, 0.0f, {}};
        Build<LfoShapeScreen>(std::string(R"(<lfoscreen title="w" x="0" y="0" w="200" h="100" )") + c.attributes +
                              R"(><multiple_params param="910" title="Shape"/></lfoscreen>)");
        if (IsSkipped())
            return;
        // Starting from -1 matters here above all for feedback_x0 and feedback_x1, whose expected
        // value is 0: a start at 0 would hide a uniform that was never read.
        struct Read
        {
            float thickness = -1.0f, glow = -1.0f, x0 = -1.0f, x1 = -1.0f, margin = -1.0f;
            int bipolar = -1, curveFeedback = -1, fillFeedback = -1, type = -1;
        } u;
        RenderTree([&] {
            using namespace juce::gl;
            state.UseShaderProgram("common/FunctionTracer");
            juce::OpenGLShaderProgram* program = state.GetCurrentProgram();
            ASSERT_NE(program, nullptr);
            const GLuint id = program->getProgramID();
            glGetUniformfv(id, glGetUniformLocation(id, "thickness"), &u.thickness);
            glGetUniformfv(id, glGetUniformLocation(id, "glow_size"), &u.glow);
            glGetUniformfv(id, glGetUniformLocation(id, "feedback_x0"), &u.x0);
            glGetUniformfv(id, glGetUniformLocation(id, "feedback_x1"), &u.x1);
            glGetUniformfv(id, glGetUniformLocation(id, "margin_bottom"), &u.margin);
            glGetUniformiv(id, glGetUniformLocation(id, "bipolar"), &u.bipolar);
            glGetUniformiv(id, glGetUniformLocation(id, "curve_feedback"), &u.curveFeedback);
            glGetUniformiv(id, glGetUniformLocation(id, "fill_feedback"), &u.fillFeedback);
            glGetUniformiv(id, glGetUniformLocation(id, "feedback_type"), &u.type);
            state.UseShaderProgram(GLRenderState::kDefaultProgram);
        });
        // No case sets line-thickness, so 3 is the default, and unlike in the feedback trace it
        // arrives unscaled.
        EXPECT_FLOAT_EQ(u.thickness, 3.0f);
        EXPECT_FLOAT_EQ(u.glow, c.glow);
        EXPECT_EQ(u.bipolar, c.bipolar);
        // The curve and its fill have a switch each, and both must follow the same kind of
        // feedback.
        EXPECT_EQ(u.curveFeedback, c.scanner);
        EXPECT_EQ(u.fillFeedback, c.scanner);
        EXPECT_EQ(u.type, c.type);
        EXPECT_FLOAT_EQ(u.x0, 0.0f) << "no phase fed yet";
        EXPECT_FLOAT_EQ(u.x1, 0.0f);
        EXPECT_FLOAT_EQ(u.margin, 10.0f) << "(100 - 80) / 2";
    }
}

TEST_F(ShapeFrames, AShowingScopeDrawsSilenceOnceAndTheGlowingTraceAroundTheMiddle)
{
    mRows[940] = {FakeParameter::Kind::Data, "Stream", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(8, 0)};
    mRows[941] = {FakeParameter::Kind::Data, "Frequencies", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(8, 0)};
    auto& scope = Build<OpenGLOscilloscope>(R"(<opengl_oscilloscope title="w" x="0" y="0" w="200" h="100">)"
                                            R"(<multiple_params param="940"/><multiple_params param="941"/>)"
                                            R"(</opengl_oscilloscope>)");
    if (IsSkipped())
        return;
    // The silence rule under test is about a scope on show, so the test stops here if the fixture
    // has not made it visible.
    ASSERT_TRUE(scope.isShowing());
    test::TestAudioStream stream(44100.0f);
    stream.AppendSilence(20000);
    std::int64_t now = 0;
    // The scope is driven by hand: the test moves the clock and calls the timer callback itself,
    // so the number of frames does not depend on real time.
    scope.SetClock([&now] { return now; });
    // The stream enters the table after the scope was built, so the scope has to be told with
    // UpdateViewFromModel for its stream parameter before it can find it.
    mBuilder->mTable.mStreams[940] = &stream;
    scope.UpdateViewFromModel(940);
    ASSERT_TRUE(scope.HasStream());
    // Three ticks at 100 ms each. The first one draws the flat line; the other two find the same
    // silence and must leave the count at 1.
    for (int tick = 0; tick < 3; ++tick)
    {
        now += 100'000'000;
        scope.timerCallback();
    }
    EXPECT_EQ(scope.GetFramesDrawn(), 1) << "silence again is not drawn again";
    stream.AppendSine(441.0f, 0.5f, 20000);
    for (int tick = 0; tick < 3; ++tick)
    {
        now += 100'000'000;
        scope.timerCallback();
    }
    // Only a lower bound is checked, because the sine may be drawn on more than one of the three
    // ticks.
    EXPECT_GE(scope.GetFramesDrawn(), 2);
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, 200, 100, "opengl_oscilloscope_frame");
    int lit = 0;
    // Takes the brightest row of the middle column, since where the sine crosses that column is
    // not what is being tested here.
    for (int y = 0; y < 100; ++y)
        lit = std::max(lit, static_cast<int>(Pixel(100, y).getGreen()));
    EXPECT_GT(lit, 150) << "the trace crosses the middle column";
    // The surface is 320 px wide and the scope only 200, so column 260 shows whether a glow or
    // line leaks past its right edge.
    EXPECT_TRUE(ColourIs(Pixel(260, 50), juce::Colours::black)) << "nothing outside the scope";
}

TEST_F(ShapeFrames, TheSoftwareScopesPictureIsOnePeriodFromTheTrigger)
{
    const float frequency = 100.0f;
    // The parameter carries raw bytes, laid out as eight floats. The first one is set to 100 Hz
    // and the others stay 0.
    std::vector<std::uint8_t> frequencies(8 * sizeof(float), 0);
    std::memcpy(frequencies.data(), &frequency, sizeof(float));
    mRows[945] = {FakeParameter::Kind::Data, "Stream", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(8, 0)};
    mRows[946] = {FakeParameter::Kind::Data, "Frequencies", 0, 0.0f, 0.0f, frequencies};
    auto& scope =
        Build<Oscilloscope>(R"(<oscilloscope title="w" x="0" y="0" w="200" h="100" zoom="1">)"
                            R"(<multiple_params param="945"/><multiple_params param="946"/></oscilloscope>)");
    if (IsSkipped())
        return;
    ASSERT_TRUE(scope.isShowing());
    test::TestAudioStream stream(44100.0f);
    stream.AppendSine(frequency, 0.5f, 20000);
    std::int64_t now = 0;
    scope.SetClock([&now] { return now; });
    mBuilder->mTable.mStreams[945] = &stream;
    scope.UpdateViewFromModel(945);
    ASSERT_TRUE(scope.HasStream());
    // Stops at the first frame drawn, within at most three ticks, so the picture taken below is
    // that first frame.
    for (int tick = 0; tick < 3 && scope.GetFramesDrawn() == 0; ++tick)
    {
        now += 100'000'000;
        scope.timerCallback();
    }
    ASSERT_GE(scope.GetFramesDrawn(), 1);
    // One period of 100 Hz is 0.01 s, or 441 samples at 44100 Hz.
    EXPECT_FLOAT_EQ(scope.GetPeriodSeconds(), 0.01f);
    const juce::Image picture = scope.createComponentSnapshot(scope.getLocalBounds(), true, 1.0f);
    KeepWidgetSnapshot(picture, "oscilloscope_picture");
    // From the rising crossing at the middle row: one period of 0.5 x 50 px over the width.
    const auto traceNear = [&](int x, int row)
    {
        // Allows two rows either way. A bright green with little red tells the trace from the grey
        // read-outs, whose channels are all alike.
        for (int y = row - 2; y <= row + 2; ++y)
        {
            const juce::Colour c = picture.getPixelAt(x, y);
            if (c.getGreen() > 150 && c.getRed() < 90)
                return true;
        }
        return false;
    };
    // The amplitude 0.5 of the 50 px half height is 25 px, so the crest is at row 25 and the
    // trough at row 75. The period starts at the rising crossing, which puts them at columns 50
    // and 150.
    EXPECT_TRUE(traceNear(50, 25)) << "the crest a quarter across";
    EXPECT_TRUE(traceNear(150, 75)) << "the trough three quarters across";
    EXPECT_TRUE(traceNear(100, 50)) << "the crossing half way";
    // These two rule out a picture that starts at the falling crossing, in which crest and trough
    // would change places.
    EXPECT_FALSE(traceNear(50, 75));
    EXPECT_FALSE(traceNear(150, 25));
    // The read-outs in grey at the top left.
    bool grey = false;
    // Both loops end at the first grey pixel. The alpha is checked as well, because a fully
    // transparent pixel can still hold a matching colour.
    for (int y = 10; y < 30 && !grey; ++y)
        for (int x = 10; x < 60 && !grey; ++x)
            grey = ColourIs(picture.getPixelAt(x, y), juce::Colour(0xFFAAAAAAu), 40) &&
                   picture.getPixelAt(x, y).getAlpha() > 0;
    EXPECT_TRUE(grey) << "the sample rate's text";
}
TEST_F(ShapeFrames, AShowingScopeSearchesTheNextTriggerWhereThisOneFallsAfterTheWholePeriodsRead)
{
    const float frequency = 100.0f; // 441 samples a period
    std::vector<std::uint8_t> frequencies(sizeof(float), 0);
    std::memcpy(frequencies.data(), &frequency, sizeof(float));
    mRows[947] = {FakeParameter::Kind::Data, "Stream", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(8, 0)};
    mRows[948] = {FakeParameter::Kind::Data, "Frequencies", 0, 0.0f, 0.0f, frequencies};
    auto& scope =
        Build<Oscilloscope>(R"(<oscilloscope title="w" x="0" y="0" w="200" h="100">)"
                            R"(<multiple_params param="947"/><multiple_params param="948"/></oscilloscope>)");
    if (IsSkipped())
        return;
    ASSERT_TRUE(scope.isShowing());
    // One read of 1000 samples rising through 0 between samples 9 and 10: the trigger at 9.5.
    test::TestAudioStream stream(44100.0f);
    // Ten samples at -1 and then 990 at +1 give a single rising crossing, half way between samples
    // 9 and 10, so only one trigger can be found.
    stream.mSamples.assign(1000, 1.0f);
    std::fill_n(stream.mSamples.begin(), 10, -1.0f);
    std::int64_t now = 0;
    scope.SetClock([&now] { return now; });
    mBuilder->mTable.mStreams[947] = &stream;
    scope.UpdateViewFromModel(947);
    ASSERT_TRUE(scope.HasStream());
    now += 100'000'000;
    scope.timerCallback();
    ASSERT_EQ(scope.GetFramesDrawn(), 1);
    // Two periods, 882 samples, are shorter than the read of 1000, so three are needed. The
    // trigger expected next is at 9.5 + 1323 = 1332.5 from the start of this read, which is 332.5
    // in the following one, rounded down to 332.
    EXPECT_EQ(scope.GetSearchStart(), 332u) << "floor(3 x 441 - 1000 + 9.5)";
}

TEST_F(ShapeFrames, TheTranceGatesPulseAndAStreamTraceUnderItsValueLine)
{
    // Shape 4 at amount 0: a pulse over the first 10 % of the plot, the bottom after it.
    mRows[950] = {FakeParameter::Kind::Discrete, "Type", 5, 1.0f, 0.0f, {}};
    mRows[951] = {FakeParameter::Kind::Continuous, "Amount", 0, 0.0f, 0.0f, {}};
    mRows[952] = {FakeParameter::Kind::Continuous, "Amount Cont", 0, 0.0f, 0.0f, {}};
    auto& gate = Build<TranceGateShapeScreen>(
        R"(<trancegateshapescreen title="w" x="0" y="0" w="200" h="100" bg-color="#FFFF0000">)"
        R"(<multiple_params param="950"/><multiple_params param="951"/><multiple_params param="952"/>)"
        R"(</trancegateshapescreen>)");
    if (IsSkipped())
        return;
    ASSERT_EQ(gate.GetShapeIndex(), 4);
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, 200, 100, "trancegateshapescreen_frame");
    // The plot's edges come from the screen's own margin and height, turned into rows from the
    // top, so the checks follow the shape's layout instead of fixed rows.
    const int top = static_cast<int>(std::lround(100.0f - gate.GetBottomMargin() - gate.GetPlotHeight()));
    const int bottom = static_cast<int>(std::lround(100.0f - gate.GetBottomMargin()));
    // Column 8 is 4 % of the width and inside the 10 % pulse, which is 20 px wide. Column 100 is
    // well past it.
    EXPECT_GT(Strongest(8, top - 2, top + 2, Red), 200) << "on at the start";
    EXPECT_LT(Strongest(100, top - 2, top + 2, Red), 60) << "off further on";
    EXPECT_GT(Strongest(100, bottom - 2, bottom + 2, Red), 200);
    EXPECT_TRUE(ColourIs(Pixel(100, 3), juce::Colours::black)) << "nothing above the plot";
    // Under the pulse the colour at alpha 50 on the plot's top line, fading to 0 on its bottom.
    for (const int row : {top + 10, (top + bottom) / 2, bottom - 10})
        EXPECT_NEAR(Pixel(8, row).getRed(), FillRed(50, row, static_cast<float>(top), static_cast<float>(bottom)), 3.0f)
            << row;

    // A unipolar audio stream at 0.5 fills up to half the usable height; the value stream at
    // 0.25 is a line over it.
    mRows.clear();
    // From here on the gate is no longer usable, because the next Build deletes it.
    mRows[960] = {FakeParameter::Kind::Data, "Audio", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(8, 0)};
    mRows[961] = {FakeParameter::Kind::Data, "Value", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(8, 0)};
    auto& tracer = Build<StreamFeedbackTracer>(
        R"(<streamfeedbacktracer title="w" x="0" y="0" w="200" h="100" nb-audio-streams="1" nb-val-streams="1" )"
        R"(nb-seconds-shown="1" AudioStream0-color="#FF00FF00" AudioStream0-plain="1" ValStream0-color="#FFFF0000" )"
        R"(ValStream0-line-thickness="2"><multiple_params param="960" title="AudioStream0"/>)"
        R"(<multiple_params param="961" title="ValStream0"/></streamfeedbacktracer>)");
    // 400 samples at 200 per second last 2 s, twice the second shown. The constant streams
    // therefore cover the whole width, and each column stands for one sample.
    test::TestAudioStream audio(200.0f);
    test::TestAudioStream value(200.0f);
    audio.mSamples.assign(400, 0.5f);
    value.mSamples.assign(400, 0.25f);
    mBuilder->mTable.mStreams[960] = &audio;
    mBuilder->mTable.mStreams[961] = &value;
    // The streams are in the table only now, after Build, so the tracer is asked to look up its
    // parameters again. Pull then takes the samples, which has to happen before the frame is
    // drawn.
    tracer.UpdateAfterChildrenLoading();
    tracer.Pull();
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, 200, 100, "streamfeedbacktracer_frame");
    const float usable = 90.0f; // 100 px less the default 5 % padding at each end
    const int half = static_cast<int>(std::lround(100.0f - 0.5f * usable));
    // The rows come out as 100 - 45 = 55 for the envelope's top and 100 - 22.5 = 77.5, rounded to
    // 78, for the value line. The line lies inside the green envelope, so finding red there also
    // shows that it is drawn on top.
    const int quarter = static_cast<int>(std::lround(100.0f - 0.25f * usable));
    for (const int x : {20, 100, 180})
    {
        EXPECT_GT(Pixel(x, half + 4).getGreen(), 200) << x << ": inside the envelope";
        EXPECT_LT(Pixel(x, half - 6).getGreen(), 40) << x << ": above it";
        EXPECT_GT(Strongest(x, quarter - 2, quarter + 2, Red), 200) << x << ": the value line";
    }
}
// The stream trace's other frames: the zero line in the element's stroke colour, a mirrored
// envelope drawn again upside down, and a value stream's gradient fill, strongest at the bottom
// and clear towards the top.
TEST_F(ShapeFrames, TheEnvelopeFollowersThresholdBarIsTwoPixelsAtItsLevelUntilHidden)
{
    mRows[800] = {FakeParameter::Kind::Data, "Audio", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(8, 0)};
    mRows[801] = {FakeParameter::Kind::Data, "Out", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(8, 0)};
    mRows[802] = {FakeParameter::Kind::Continuous, "Threshold", 0, 0.0f, 0.0f, {}};
    auto& follower = Build<EnvFollowerVisualizer>(
        R"(<env-follower-visualizer title="w" x="0" y="0" w="200" h="102" threshold-color="#FF00FF00">)"
        R"(<multiple_params param="800" title="audio-in"/><multiple_params param="801" title="env-follower-out"/>)"
        R"(<multiple_params param="802" title="threshold"/></env-follower-visualizer>)");
    // The table holds 0 to 1, and this mapping spreads it over -60 to 0 dB. For half the gain,
    // -6.02 dB, the stored value is (60 - 6.02) / 60 = 0.8997. The mapping is set before the
    // value, so the bar is worked out in dB.
    mBuilder->mTable.mMappings[802] = MappingTools::PotardMapper(-60.0f, 0.0f, MappingTools::kMappingLinear, 1.0f);
    // -6.02 dB: half of the 100 rows above the bar's own 2, the bar over rows 52 to 50 from the bottom.
    mBuilder->mTable.SetValue(802, (60.0f + 20.0f * std::log10(0.5f)) / 60.0f);
    // The level is 0.5 of 102 - 2 = 100 px, so the bar covers 50 to 52 px from the bottom. Counted
    // from the top these are rows 50 and 51, and the rows checked as dark, 48 and 53, leave one
    // row free on either side.
    ASSERT_NEAR(follower.ThresholdBarY(), 50.0f, 1e-3f);
    RenderTree();
    if (IsSkipped())
        return;
    test::KeepFrameSnapshot(*mSurface, 200, 102, "envfollower_threshold_frame");
    for (const int x : {0, 100, 199})
    {
        EXPECT_GT(Pixel(x, 50).getGreen(), 200) << "the bar across the whole width, " << x;
        EXPECT_GT(Pixel(x, 51).getGreen(), 200) << x;
        EXPECT_LT(Pixel(x, 48).getGreen(), 40) << "2 px high, " << x;
        EXPECT_LT(Pixel(x, 53).getGreen(), 40) << x;
    }

    // The slot takes an int, and 0 hides the bar. The level itself is not changed, so the same two
    // rows must now be dark.
    ASSERT_TRUE(CallSlot<void(int)>(follower, "DisplayEnvFollowerThreshold", 0));
    RenderTree();
    EXPECT_LT(Pixel(100, 50).getGreen(), 40) << "hidden";
    EXPECT_LT(Pixel(100, 51).getGreen(), 40);
}

TEST_F(ShapeFrames, TheStreamTracesZeroLineMirrorAndGradientFill)
{
    mRows[960] = {FakeParameter::Kind::Data, "Audio", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(8, 0)};
    mRows[961] = {FakeParameter::Kind::Data, "Value", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(8, 0)};
    test::TestAudioStream audio(200.0f);
    test::TestAudioStream value(200.0f);
    // Builds a new tracer with the given attributes and draws one frame. withAudio adds the stream
    // count and its parameter together, so that the tracer never has one without the other.
    const auto render = [&](const std::string& attributes, bool withAudio) {
        const std::string audioRole = withAudio ? R"(<multiple_params param="960" title="AudioStream0"/>)" : "";
        auto& tracer = Build<StreamFeedbackTracer>(
            std::string(R"(<streamfeedbacktracer title="w" x="0" y="0" w="200" h="100" nb-seconds-shown="1" )") +
            (withAudio ? R"(nb-audio-streams="1" )" : "") + R"(nb-val-streams="1" )" + attributes + ">" + audioRole +
            R"(<multiple_params param="961" title="ValStream0"/></streamfeedbacktracer>)");
        audio.mSamples.assign(400, 0.5f);
        value.mSamples.assign(400, 0.75f);
        // The streams outlive each tracer, and the last Pull has moved their read positions.
        // Without this reset the next tracer would find no new samples and draw an empty trace.
        audio.mRead = value.mRead = 0;
        mBuilder->mTable.mStreams[960] = &audio;
        mBuilder->mTable.mStreams[961] = &value;
        tracer.UpdateAfterChildrenLoading();
        tracer.Pull();
        RenderTree();
    };
    const int line = static_cast<int>(std::lround(100.0f - 0.75f * 90.0f)); // as the value line test above

    // No audio here, so the zero line and the value line can be read without an envelope behind
    // them. The value 0.75 gives 100 - 67.5 = 32.5, rounded to row 33.
    render(R"(border-color="#FF0000FF" ValStream0-color="#FFFF0000" ValStream0-line-thickness="2")", false);
    if (IsSkipped())
        return;
    test::KeepFrameSnapshot(*mSurface, 200, 100, "streamfeedbacktracer_zero_line_frame");
    EXPECT_GT(Pixel(100, 99).getBlue(), 200) << "the zero line, 2 px at the bottom";
    EXPECT_LT(Pixel(100, 96).getBlue(), 40);
    EXPECT_GT(Strongest(100, line - 2, line + 2, Red), 200) << "the value line";
    // Row 90 lies between the two lines. Its darkness is the counterpart to the next frame, where
    // the gradient fills the same area.
    EXPECT_LT(Pixel(100, 90).getRed(), 40) << "no fill without a gradient";

    render(R"(ValStream0-color="#FFFF0000" ValStream0-gradient="1" ValStream0-gradient-alpha="1")", false);
    test::KeepFrameSnapshot(*mSurface, 200, 100, "streamfeedbacktracer_gradient_frame");
    const int low = Pixel(100, 95).getRed();
    // Six rows below the line is still inside the fill but clear of the line itself, which would
    // otherwise be read as full red.
    const int high = Pixel(100, line + 6).getRed();
    EXPECT_GT(low, 200) << "full alpha at the bottom";
    EXPECT_GT(high, 0);
    EXPECT_LT(high, low) << "fading upwards";
    EXPECT_LT(Pixel(100, line - 8).getRed(), 40) << "nothing above the line";

    for (const bool mirror : {false, true})
    {
        SCOPED_TRACE(mirror);
        // The value stream's colour is fully transparent, so the green seen below can only come
        // from the envelope. The last argument brings in the audio stream.
        render(std::string(R"(AudioStream0-color="#FF00FF00" AudioStream0-plain="1" ValStream0-color="#00000000" )") +
                   (mirror ? R"(AudioStream0-mirror="1")" : ""),
               true);
        EXPECT_GT(Pixel(100, 80).getGreen(), 200) << "the envelope up from the bottom";
        // The envelope covers rows 55 to 100, and its mirror covers 0 to 45. Row 20 is therefore
        // lit only with the mirror, while row 80 must stay lit in both cases.
        EXPECT_EQ(Pixel(100, 20).getGreen() > 200, mirror) << "and down from the top when mirrored";
    }

    // An audio stream's line colour outlines the envelope's top edge.
    render(R"(AudioStream0-color="#00000000" AudioStream0-plain="1" AudioStream0-line-color="#FF0000FF" )"
           R"(AudioStream0-line-thickness="2" ValStream0-color="#00000000")",
           true);
    const int edge = static_cast<int>(std::lround(100.0f - 0.5f * 90.0f));
    // Now the envelope's fill is transparent and only its line has a colour. The line lies at the
    // envelope's top, row 55, and row 80 inside must stay dark.
    EXPECT_GT(Strongest(100, edge - 2, edge + 2, Blue), 200) << "the outline";
    EXPECT_LT(Pixel(100, 80).getBlue(), 40) << "not inside the envelope";
}
} // namespace
