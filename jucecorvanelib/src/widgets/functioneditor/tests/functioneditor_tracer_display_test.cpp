// On a virtual X display with OpenGL: the function editor and an ADSR editor with a feedback
// type drawn by the tracer program from the resources. The curve, the ADSR's background and grid
// reach the pixels, and the uniforms the program last received (read back from the driver)
// carry the marker widths, the switched-off feedback and the injected clock.

#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/SourceResources.h"
#include "jucecorvanelib/src/widgets/functioneditor/ADSREnvelope.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionDataBlob.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"
#include "jucecorvanelib/src/widgets/tests/helpers/GLFrameSnapshot.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using namespace juce::gl;

namespace
{

constexpr std::int32_t kDataId = 500;
constexpr int kEditorW = 300;
constexpr int kEditorH = 120;
constexpr std::int32_t kPhaseId = 31;
constexpr std::int32_t kPositionId = 32;

/// The function editor on top (0, 0, 300, 120) and the ADSR editor below it (0, 120, 300, 120).
class TracerFrames : public GLTreeTest
{
protected:
    void SetUp() override
    {
        GLTreeTest::SetUp();
        if (IsSkipped())
            return;
        Resources::GetInstance().SetResourcesFolder(SourceResources());
        mBuilder = std::make_unique<test::WidgetTestBuilder>(&root);
        using Kind = FakeParameter::Kind;
        mBuilder->mTable.mRows[kDataId] = {
            Kind::Data, "Curve", 0, 0.0f, 0.0f,
            EncodeFunctionBlob({{0.0f, 0.2f, 0.5f}, {0.5f, 0.9f, 0.5f}, {1.0f, 0.2f, 0.5f}}, kFunctionBlobSize)};
        std::string roles;
        for (const auto& [id, role] : std::vector<std::pair<std::int32_t, std::string>>{
                 {20, "attack"}, {21, "decay"}, {22, "sustain"}, {23, "release"}})
        {
            mBuilder->mTable.mRows[id] = {Kind::Continuous, role, 0, 0.5f, 0.5f, {}};
            roles += "<multiple_params title=\"" + role + "\" param=\"" + std::to_string(id) + "\"/>";
        }
        // The running envelope: idle until a test moves it.
        mBuilder->mTable.mRows[kPhaseId] = {Kind::Discrete, "phase", 6, 0.0f, 0.0f, {}};
        mBuilder->mTable.mRows[kPositionId] = {Kind::Continuous, "position", 0, 0.5f, 0.5f, {}};
        roles += R"(<multiple_params title="feedback_current_phase" param="31"/>)"
                 R"(<multiple_params title="feedback_phase_position" param="32"/>)";
        ASSERT_TRUE(mBuilder->BuildText(
            R"(<rootnode syntax_version="2"><components x="0" y="0" w="320" h="240">
                 <paramdata-functioneditor title="fe" x="0" y="0" w="300" h="120" curve-color="#FF00FF00">
                   <multiple_params title="function-data" param="500"/></paramdata-functioneditor>
                 <adsrenvelope title="adsr" x="0" y="120" w="300" h="120" point-size="20"
                   feedback-type="smooth-scanner" bg-color="#FF202020" fg-color="#FF00FF00"
                   grid-color="#FFFF0000" horizontal-grid="4">)" +
            roles + "</adsrenvelope></components></rootnode>"))
            << mBuilder->GetLastError();
        mFunction = dynamic_cast<FunctionEditor*>(mBuilder->FindComponent("fe"));
        mADSR = dynamic_cast<ADSREnvelope*>(mBuilder->FindComponent("adsr"));
        ASSERT_NE(mFunction, nullptr);
        ASSERT_NE(mADSR, nullptr);
        root.NewOpenGLContextCreated();
    }
    void TearDown() override
    {
        root.DeleteAllChildren();
        GLTreeTest::TearDown();
    }

    /// The greenest pixel within two pixels of (x, y) (window pixels, y down).
    int GreenNear(int x, int y)
    {
        int green = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                green = std::max(green, static_cast<int>(Pixel(std::clamp(x + dx, 0, kW - 1),
                                                               std::clamp(y + dy, 0, kH - 1)).getGreen()));
        return green;
    }

    struct Uniforms
    {
        float time = -1.0f;
        float feedbackWidth = -1.0f;
        int curveFeedback = -1;
        int fillFeedback = -1;
        float colour[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        float x0 = -1.0f;
        float x1 = -1.0f;
        float thickness = -1.0f;
        float glowSize = -1.0f;
        float marginBottom = -1.0f;
        int feedbackType = -1;
        int bipolar = -1;
        int stereo = -1;
        int fillUnderCurve = -1;
        int alphaFill = -1;
        float feedbackColour[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    };
    /// One frame of `editor` alone, then what the tracer program holds.
    Uniforms RenderAndReadBack(SmartComponent& editor)
    {
        Uniforms u;
        EXPECT_TRUE(mSurface->RenderFrame([&] {
            editor.RenderOpenGL();
            state.UseShaderProgram("common/FunctionTracer");
            juce::OpenGLShaderProgram* program = state.GetCurrentProgram();
            if (program == nullptr)
                return;
            const GLuint id = program->getProgramID();
            glGetUniformfv(id, glGetUniformLocation(id, "time"), &u.time);
            glGetUniformfv(id, glGetUniformLocation(id, "feedback_width"), &u.feedbackWidth);
            glGetUniformiv(id, glGetUniformLocation(id, "curve_feedback"), &u.curveFeedback);
            glGetUniformiv(id, glGetUniformLocation(id, "fill_feedback"), &u.fillFeedback);
            glGetUniformfv(id, glGetUniformLocation(id, "color"), u.colour);
            glGetUniformfv(id, glGetUniformLocation(id, "feedback_x0"), &u.x0);
            glGetUniformfv(id, glGetUniformLocation(id, "feedback_x1"), &u.x1);
            glGetUniformfv(id, glGetUniformLocation(id, "thickness"), &u.thickness);
            glGetUniformfv(id, glGetUniformLocation(id, "glow_size"), &u.glowSize);
            glGetUniformfv(id, glGetUniformLocation(id, "margin_bottom"), &u.marginBottom);
            glGetUniformiv(id, glGetUniformLocation(id, "feedback_type"), &u.feedbackType);
            glGetUniformiv(id, glGetUniformLocation(id, "bipolar"), &u.bipolar);
            glGetUniformiv(id, glGetUniformLocation(id, "stereo"), &u.stereo);
            glGetUniformiv(id, glGetUniformLocation(id, "fill_under_curve"), &u.fillUnderCurve);
            glGetUniformiv(id, glGetUniformLocation(id, "alpha_fill"), &u.alphaFill);
            glGetUniformfv(id, glGetUniformLocation(id, "feedback_color"), u.feedbackColour);
            state.UseShaderProgram(GLRenderState::kDefaultProgram);
        }));
        return u;
    }

    std::unique_ptr<test::WidgetTestBuilder> mBuilder;
    FunctionEditor* mFunction = nullptr;
    ADSREnvelope* mADSR = nullptr;
};

TEST_F(TracerFrames, BothCurvesReachThePixelsOverTheADSRBackgroundAndGrid)
{
    if (IsSkipped())
        return;
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, kEditorW, 2 * kEditorH, "function_editors_frame");

    // The function curve through its middle point (y up in the polyline).
    mFunction->UpdatePolyline();
    ASSERT_GE(mFunction->GetVertexCount(), 2);
    const std::vector<float>& line = mFunction->GetPolyline();
    const int middle = mFunction->GetVertexCount() / 2;
    const auto fx = static_cast<int>(line[static_cast<std::size_t>(2 * middle)]);
    const auto fy = kEditorH - static_cast<int>(line[static_cast<std::size_t>(2 * middle + 1)]);
    EXPECT_GT(GreenNear(fx, fy), 150) << fx << "," << fy;

    // The ADSR: its line half-way along the release, the background elsewhere, a grid line at a
    // quarter of the width.
    const juce::Point<int> sustain = mADSR->GetPoint(3).getBounds().getCentre();
    const juce::Point<int> end = mADSR->GetPoint(4).getBounds().getCentre();
    const juce::Point<int> release = (sustain + end) / 2;
    EXPECT_GT(GreenNear(release.x + 2, kEditorH + release.y), 150) << release.toString();
    const juce::Colour background = Pixel(kEditorW / 2 + 10, kEditorH + 5);
    EXPECT_TRUE(ColourIs(background, juce::Colour(0xFF202020u), 12)) << background.toString();
    const juce::Colour grid = Pixel(kEditorW / 4 + 1, kEditorH + 5);
    EXPECT_GT(grid.getRed(), 200) << grid.toString();
    EXPECT_LT(grid.getGreen(), 100) << grid.toString();
}

TEST_F(TracerFrames, TheProgramReceivesTheMarkerWidthsFeedbackSwitchAndClock)
{
    if (IsSkipped())
        return;
    // The function editor: a tenth of its width, and no feedback while no segment is next.
    const Uniforms function = RenderAndReadBack(*mFunction);
    EXPECT_FLOAT_EQ(function.feedbackWidth, kEditorW * 0.1f);
    EXPECT_EQ(function.curveFeedback, 0);
    EXPECT_EQ(function.fillFeedback, 0);

    // The ADSR editor: a quarter of its width, feedback on, and 16 injected ms between frames.
    std::int64_t now = 2'000'000'000;
    mADSR->SetClock([&now] { return now; });
    const Uniforms first = RenderAndReadBack(*mADSR);
    EXPECT_FLOAT_EQ(first.feedbackWidth, kEditorW / 4.0f);
    EXPECT_EQ(first.curveFeedback, 1);
    EXPECT_EQ(first.fillFeedback, 1);
    now += 16'000'000;
    const Uniforms second = RenderAndReadBack(*mADSR);
    EXPECT_NEAR(second.time - first.time, 0.016f, 1e-4f);

    // The line takes the foreground colour, and the disabled colour while the editor is disabled.
    const auto expectColour = [](const Uniforms& u, juce::Colour c, const char* what) {
        EXPECT_NEAR(u.colour[0], c.getFloatRed(), 1e-3f) << what;
        EXPECT_NEAR(u.colour[1], c.getFloatGreen(), 1e-3f) << what;
        EXPECT_NEAR(u.colour[2], c.getFloatBlue(), 1e-3f) << what;
        EXPECT_NEAR(u.colour[3], c.getFloatAlpha(), 1e-3f) << what;
    };
    expectColour(second, juce::Colour(0xFF00FF00u), "enabled");
    mADSR->SetDisabledColour(juce::Colour(0xFF3060A0u));
    mADSR->setEnabled(false);
    expectColour(RenderAndReadBack(*mADSR), juce::Colour(0xFF3060A0u), "disabled");
    mADSR->setEnabled(true);
}

TEST_F(TracerFrames, TheADSRMarkerAndLineReachTheProgramAsOneX)
{
    if (IsSkipped())
        return;
    // Sustain (item 3 without a delay): the marker sits on the sustain point, both x the same.
    mBuilder->mTable.mRows[kPhaseId].mValue = 3.0f / 5.0f;
    mADSR->UpdateViewFromModel(kPhaseId);
    const float sustainX = static_cast<float>(mADSR->GetPoint(3).getBounds().getCentreX());
    ASSERT_GT(sustainX, 0.0f);
    const Uniforms u = RenderAndReadBack(*mADSR);
    EXPECT_FLOAT_EQ(u.x0, sustainX);
    EXPECT_FLOAT_EQ(u.x1, sustainX);
    // One smooth-scanner line of the default thickness with its glow, on a plain unipolar curve.
    const float scale = mADSR->GetScale();
    EXPECT_FLOAT_EQ(u.thickness, scale * 4.0f);
    EXPECT_FLOAT_EQ(u.glowSize, scale * 6.0f);
    EXPECT_FLOAT_EQ(u.marginBottom, 1.0f);
    EXPECT_EQ(u.feedbackType, 0);
    EXPECT_EQ(u.bipolar, 0);
    EXPECT_EQ(u.stereo, 0);
}

} // namespace

namespace
{

// An ADSR editor of its own: bipolar, with a feedback width and colour given. The tracer stays a
// plain unipolar line filled under the curve, the marker UI scale x the width given,
// in the feedback colour. ("looped", always 0 here, is not read by the program, so the driver
// drops it.)
TEST_F(TracerFrames, TheADSRTracerIgnoresBipolarAndTakesTheGivenWidthAndFeedbackColour)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(mBuilder->BuildText(
        R"(<rootnode syntax_version="2"><components x="0" y="0" w="320" h="240">
             <adsrenvelope title="given" x="0" y="0" w="300" h="120" point-size="20" bipolar="1"
               feedback-type="smooth-scanner" feedback-width="30" feedback-color="#80FF8040">
               <multiple_params title="attack" param="20"/><multiple_params title="decay" param="21"/>
               <multiple_params title="sustain" param="22"/><multiple_params title="release" param="23"/>
               <multiple_params title="feedback_current_phase" param="31"/>
               <multiple_params title="feedback_phase_position" param="32"/>
             </adsrenvelope></components></rootnode>)"))
        << mBuilder->GetLastError();
    auto* given = dynamic_cast<ADSREnvelope*>(mBuilder->FindComponent("given"));
    ASSERT_NE(given, nullptr);
    root.NewOpenGLContextCreated();
    const Uniforms u = RenderAndReadBack(*given);
    EXPECT_FLOAT_EQ(u.feedbackWidth, given->GetScale() * 30.0f);
    EXPECT_EQ(u.bipolar, 0) << "whatever the editor's bipolar";
    EXPECT_EQ(u.fillUnderCurve, 1);
    EXPECT_EQ(u.alphaFill, 1);
    const juce::Colour feedback(0x80FF8040u);
    EXPECT_NEAR(u.feedbackColour[0], feedback.getFloatRed(), 1e-3f);
    EXPECT_NEAR(u.feedbackColour[1], feedback.getFloatGreen(), 1e-3f);
    EXPECT_NEAR(u.feedbackColour[2], feedback.getFloatBlue(), 1e-3f);
    EXPECT_NEAR(u.feedbackColour[3], feedback.getFloatAlpha(), 1e-3f);
}

} // namespace

namespace
{

// The feedback type reaches the program by its number, and without "draw-glow" the line has no glow.
TEST_F(TracerFrames, TheADSRTracerTakesItsFeedbackTypeAndItsGlowSwitch)
{
    if (IsSkipped())
        return;
    const struct
    {
        const char* attributes;
        int feedbackType;
        bool glow;
    } cases[] = {{R"(feedback-type="hard-scanner")", 1, true},
                 {R"(feedback-type="vertical-bar")", 2, true},
                 {R"(feedback-type="smooth-scanner" draw-glow="0")", 0, false}};
    for (const auto& c : cases)
    {
        // The builder keeps the components it built: each case's editor has its own name.
        const std::string title = "typed" + std::to_string(c.feedbackType) + (c.glow ? "g" : "");
        ASSERT_TRUE(mBuilder->BuildText(
            std::string(R"(<rootnode syntax_version="2"><components x="0" y="0" w="320" h="240">)") +
            R"(<adsrenvelope title=")" + title + R"(" x="0" y="0" w="300" h="120" point-size="20" )" +
            c.attributes + ">" +
            R"(<multiple_params title="attack" param="20"/><multiple_params title="decay" param="21"/>
               <multiple_params title="sustain" param="22"/><multiple_params title="release" param="23"/>
               <multiple_params title="feedback_current_phase" param="31"/>
               <multiple_params title="feedback_phase_position" param="32"/>
             </adsrenvelope></components></rootnode>)"))
            << mBuilder->GetLastError();
        auto* typed = dynamic_cast<ADSREnvelope*>(mBuilder->FindComponent(title));
        ASSERT_NE(typed, nullptr);
        root.NewOpenGLContextCreated();
        const Uniforms u = RenderAndReadBack(*typed);
        EXPECT_EQ(u.feedbackType, c.feedbackType) << c.attributes;
        EXPECT_FLOAT_EQ(u.glowSize, c.glow ? typed->GetScale() * 6.0f : 0.0f) << c.attributes;
    }
}

} // namespace
