// On a virtual X display with OpenGL: the frame a filter screen draws in the OpenGL pass. The
// curve lies along the computed response, the fill fades out at 15 % of the height, the glow
// lights the pixels beside the curve, the shadows darken 30-pixel bands at the edges, a
// pending OpenGL error is logged by name at the end of the frame, and the lo-fi screen's filter
// curve and Nyquist marker lie where its rate puts them.

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/SourceResources.h"
#include "jucecorvanelib/src/widgets/filterScreen/LoFiFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/MultiModeBiquadScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/tests/helpers/FilterScreenTestGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/GLFrameSnapshot.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/math/mapping/PotardMappingFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using namespace juce::gl;

namespace
{

constexpr int kScreenW = 200;
constexpr int kScreenH = 100;

/// A low-pass screen of 200 x 100 at the top left, over the cutoff and resonance rows of the
/// filter screen fixtures, optionally in front of a white panel.
class FilterScreenFrame : public GLTreeTest
{
protected:
    /// The fill goes through the stencil buffer.
    int StencilBits() const override { return 8; }

    MultiModeBiquadScreen& Build(const std::string& attributes, bool whitePanel = false)
    {
        Resources::GetInstance().SetResourcesFolder(SourceResources());
        root.DeleteAllChildren();
        mBuilder = std::make_unique<test::WidgetTestBuilder>(&root);
        const MappingTools::PotardMapper hertz(0.0f, 20000.0f, MappingTools::kMappingLinear, 1.0f);
        const std::pair<std::int32_t, const char*> rows[] = {{test::kCutoffId, "Cutoff"},
                                                             {test::kCutoffContId, "Cutoff Cont"},
                                                             {test::kResonanceId, "Resonance"},
                                                             {test::kResonanceContId, "Resonance Cont"}};
        std::string roles;
        for (const auto& [id, name] : rows)
        {
            std::string role = name;
            std::replace(role.begin(), role.end(), ' ', '_');
            roles += "<multiple_params param=\"" + std::to_string(id) + "\" title=\"" + role + "\"/>";
            // A cutoff of 10 kHz: the response is flat at 0 dB over the left half.
            const bool cutoff = id == test::kCutoffId || id == test::kCutoffContId;
            const float value = cutoff ? 0.5f : 0.707f;
            mBuilder->mTable.mRows[id] = {FakeParameter::Kind::Continuous, name, 0, value, value, {}};
            if (cutoff)
                mBuilder->mTable.mMappings[id] = hertz;
        }
        const std::string panel = whitePanel ? R"(<opengl-smartcomponent title="Panel" x="0" y="0" w="200" h="100"
                                                 bg-color="#FFFFFFFF" is-resizing="0"/>)"
                                             : "";
        const bool built = mBuilder->BuildText(
            R"(<rootnode syntax_version="2"><components x="0" y="0" w="320" h="240">)" + panel +
            R"(<filterscreen_multimode title="s" x="0" y="0" w="200" h="100" mode="eLP12" with-q="1"
                 dB-scale-min="-40" dB-scale-max="40" fg-color="#FFFF0000" alpha-color="#FF00FF00" )" +
            attributes + ">" + roles + "</filterscreen_multimode></components></rootnode>");
        EXPECT_TRUE(built) << mBuilder->GetLastError();
        root.NewOpenGLContextCreated();
        return dynamic_cast<MultiModeBiquadScreen&>(*mBuilder->FindComponent("s"));
    }

    void TearDown() override
    {
        root.DeleteAllChildren();
        mBuilder.reset();
        GLTreeTest::TearDown();
    }

    /// The row (top down) where the curve crosses column x.
    static int CurveRow(MultiModeBiquadScreen& screen, int x)
    {
        const float up = screen.ValueToY(screen.GetValues()[static_cast<std::size_t>(2 * x)]);
        return kScreenH - static_cast<int>(std::lround(up));
    }
    /// The reddest pixel of column x within a pixel of `row`.
    int RedNear(int x, int row)
    {
        int red = 0;
        for (int y = std::max(0, row - 1); y <= std::min(kScreenH - 1, row + 1); ++y)
            red = std::max(red, static_cast<int>(Pixel(x, y).getRed()));
        return red;
    }

    /// The lo-fi screen over its seven filter parameters at `values` (freq, freq-cont, jitter,
    /// pre-filter on and freq, post-filter on and freq), at a sample rate of 48 kHz.
    LoFiFilterScreen& BuildLoFi(const std::array<float, 7>& values)
    {
        Resources::GetInstance().SetResourcesFolder(SourceResources());
        root.DeleteAllChildren();
        mBuilder = std::make_unique<test::WidgetTestBuilder>(&root);
        const char* const roles[] = {
            "freq",           "freq-cont",       "jitter", "pre-filter-on", "pre-filter-freq",
            "post-filter-on", "post-filter-freq"};
        std::string rows = R"(<multiple_params param="970" title="audio-input"/>)"
                           R"(<multiple_params param="971" title="audio-output"/>)";
        for (std::int32_t id : {970, 971})
            mBuilder->mTable.mRows[id] = {FakeParameter::Kind::Data,      "Stream", 0, 0.0f, 0.0f,
                                          std::vector<std::uint8_t>(8, 0)};
        for (int i = 0; i < 7; ++i)
        {
            mBuilder->mTable.mRows[972 + i] = {
                FakeParameter::Kind::Continuous, roles[i], 0, values[i], values[i], {}};
            rows += "<multiple_params param=\"" + std::to_string(972 + i) + "\" title=\"" + roles[i] + "\"/>";
        }
        mBuilder->mTable.mMappings[972] =
            MappingTools::PotardMapper(0.0f, 48000.0f, MappingTools::kMappingLinear, 1.0f);
        const bool built = mBuilder->BuildText(
            R"(<rootnode syntax_version="2"><components x="0" y="0" w="320" h="240">)"
            R"(<filterscreen_lofi title="l" x="0" y="0" w="200" h="100" min-frequency="20" max-frequency="20000" )"
            R"(nyquist-color="#FFFF0000" filter-curve-color="#FF00FF00" nyquist-thickness="3">)" +
            rows + "</filterscreen_lofi></components></rootnode>");
        EXPECT_TRUE(built) << mBuilder->GetLastError();
        root.NewOpenGLContextCreated();
        return dynamic_cast<LoFiFilterScreen&>(*mBuilder->FindComponent("l"));
    }

    std::unique_ptr<test::WidgetTestBuilder> mBuilder;
};

TEST_F(FilterScreenFrame, TheCurveFollowsTheResponseOverAFillThatFadesOut)
{
    auto& screen = Build(R"(pretty-alpha-amount="1")");
    if (IsSkipped())
        return;
    RenderTree();
    ASSERT_FALSE(screen.GetValues().empty());
    for (const int x : {10, 50, 100, 130, 150, 170, 190})
    {
        const int row = CurveRow(screen, x);
        if (row < 2 || row > kScreenH - 2)
            continue; // the curve has left the scale there
        EXPECT_GT(RedNear(x, row), 180) << "column " << x << " row " << row;
    }
    // Under the flat part (0 dB, the middle row) the green fill, strongest at the top of its
    // ramp and gone below 15 % of the height.
    ASSERT_EQ(CurveRow(screen, 50), kScreenH / 2);
    const int high = Pixel(50, 58).getGreen();
    const int low = Pixel(50, 78).getGreen();
    EXPECT_GT(high, low + 20) << high << " / " << low;
    EXPECT_GT(low, 0);
    EXPECT_TRUE(ColourIs(Pixel(50, 88), juce::Colours::black)) << "below the end of the ramp";
    EXPECT_TRUE(ColourIs(Pixel(50, 30), juce::Colours::black)) << "nothing above the curve";
    EXPECT_TRUE(ColourIs(Pixel(260, 50), juce::Colours::black)) << "nothing outside the screen";
    test::KeepFrameSnapshot(*mSurface, kScreenW, kScreenH, "filterscreen_frame");
}

TEST_F(FilterScreenFrame, AOnePixelLineInTheBackgroundColourMarksZeroDecibels)
{
    auto& screen = Build(R"(bg-color="#FF0000FF")");
    if (IsSkipped())
        return;
    RenderTree();
    // Where the curve has fallen below 0 dB the line stands alone in the middle row.
    const int x = 195;
    ASSERT_GT(CurveRow(screen, x), kScreenH / 2 + 3);
    int blue = 0;
    for (int y = kScreenH / 2 - 1; y <= kScreenH / 2 + 1; ++y)
        blue = std::max(blue, static_cast<int>(Pixel(x, y).getBlue()));
    EXPECT_GT(blue, 200);
    EXPECT_EQ(Pixel(x, kScreenH / 2 - 3).getBlue(), 0) << "one pixel high";
    EXPECT_EQ(Pixel(x, kScreenH / 2 + 2).getBlue(), 0) << "one pixel high";
}

TEST_F(FilterScreenFrame, TheGlowLightsThePixelsBesideTheCurve)
{
    const int beside = kScreenH / 2 - 7; // 7 px above the flat part, clear of the 4 px line
    Build("");
    if (IsSkipped())
        return;
    RenderTree();
    EXPECT_EQ(Pixel(50, beside).getRed(), 0) << "no glow asked for";
    Build(R"(draw-glow="1")");
    RenderTree();
    EXPECT_GT(Pixel(50, beside).getRed(), 10);
    EXPECT_GT(Pixel(50, beside).getRed(), Pixel(50, beside - 15).getRed()) << "it fades with the distance";
    EXPECT_GT(RedNear(50, kScreenH / 2), 180) << "the curve itself on top";
}

TEST_F(FilterScreenFrame, ShadowsDarkenBandsThirtyPixelsDeep)
{
    Build(R"(draw-shadows="1")", true);
    if (IsSkipped())
        return;
    RenderTree();
    // Above the curve the white panel shows; the edges are darkened 30 px deep.
    EXPECT_LT(Pixel(2, 40).getRed(), 200) << "left band";
    EXPECT_LT(Pixel(100, 2).getRed(), 200) << "top band";
    EXPECT_LT(Pixel(197, 40).getRed(), 200) << "right band";
    EXPECT_LT(Pixel(100, 15).getRed(), 250) << "inside the top band";
    EXPECT_GT(Pixel(100, 33).getRed(), 250) << "beyond the top band";
    EXPECT_GT(Pixel(33, 40).getRed(), 250) << "beyond the left band";
    EXPECT_GT(Pixel(166, 40).getRed(), 250) << "beyond the right band";
}

TEST_F(FilterScreenFrame, APendingErrorIsLoggedByNameAtTheEndOfTheFrame)
{
    auto& screen = Build("");
    if (IsSkipped())
        return;
    LogCapture log({"gui"});
    ASSERT_TRUE(mSurface->RenderFrame([&] {
        while (glGetError() != GL_NO_ERROR)
        {
        }
        glEnable(0x1234);
        screen.RenderOpenGL();
    }));
    bool logged = false;
    for (const std::string& line : log.Lines())
        logged = logged || line.find("[OpenGL Error] 1280: GL_INVALID_ENUM at "
                                     "jucecorvanelib/src/widgets/filterScreen/IFilterScreen: ") != std::string::npos;
    EXPECT_TRUE(logged) << ::testing::PrintToString(log.Lines());
}

TEST_F(FilterScreenFrame, TheLoFiScreensCurveAndNyquistMarkerWhereTheRatePutsThem)
{
    // A reduced rate of 8 kHz (Nyquist 4 kHz), the pre-filter on at its Nyquist offset, the
    // post-filter off.
    auto& screen = BuildLoFi({8000.0f / 48000.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0.0f, 0.5f});
    if (IsSkipped())
        return;
    ASSERT_TRUE(screen.IsPreOn());
    screen.timerCallback(); // the marker shows from the first tick after layout
    ASSERT_TRUE(screen.IsNyquistShown());
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, kScreenW, kScreenH, "filterscreen_lofi_frame");

    // The marker: a red column over the whole height at 4 kHz, nothing red beside it.
    const int marker = static_cast<int>(std::floor(screen.FrequencyToX(4000.0f)));
    for (const int y : {5, 50, 95})
        EXPECT_GT(std::max(Pixel(marker, y).getRed(), Pixel(marker - 1, y).getRed()), 200) << y;
    // Beside it at most the grey grid (red no stronger than green).
    for (const int x : {marker - 8, marker + 8})
        EXPECT_LE(Pixel(x, 50).getRed(), Pixel(x, 50).getGreen() + 10) << x;
    // The pre-filter's curve (at a quarter of its alpha while no filter is highlighted): flat at
    // 90 % of the height in its pass band, lower past 4 kHz. Green above red tells it from the grid.
    const auto greenestRow = [&](int x)
    {
        int best = 0;
        int row = -1;
        for (int y = 0; y < kScreenH; ++y)
            if (const int lead = Pixel(x, y).getGreen() - Pixel(x, y).getRed(); lead > best)
            {
                best = lead;
                row = y;
            }
        return best > 30 ? row : -1;
    };
    const int pass = greenestRow(10);
    EXPECT_NEAR(pass, 10, 2) << "the pass band";
    EXPECT_NEAR(greenestRow(60), 10, 2);
    const int stop = greenestRow(std::min(kScreenW - 2, marker + 20));
    EXPECT_TRUE(stop == -1 || stop > pass + 5) << stop << ": past the Nyquist frequency the curve falls";
    EXPECT_TRUE(ColourIs(Pixel(10, 3), juce::Colours::black)) << "nothing above the curve";
}
TEST_F(FilterScreenFrame, TheLoFiPostFilterFillFadesFromAFifthOfItsAlphaAtTheTopToNoneAtFifteenPercent)
{
    // The post-filter alone, its pass band flat over the left of the screen.
    auto& screen = BuildLoFi({8000.0f / 48000.0f, 0.5f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f});
    if (IsSkipped())
        return;
    ASSERT_TRUE(screen.IsPostOn());
    RenderTree();
    test::KeepFrameSnapshot(*mSurface, kScreenW, kScreenH, "filterscreen_lofi_post_fill_frame");
    // Green over the grey grid: the fill's alpha of the curve's 255 at each row (y from the bottom).
    const auto lead = [&](int row) { return Pixel(10, row).getGreen() - Pixel(10, row).getRed(); };
    const auto expected = [](int row) {
        const float y = static_cast<float>(kScreenH) - (static_cast<float>(row) + 0.5f);
        return 51.0f * std::max(0.0f, y - 0.15f * kScreenH) / (0.85f * kScreenH);
    };
    for (const int row : {25, 50, 75})
        EXPECT_NEAR(lead(row), expected(row), 4.0f) << row;
    EXPECT_LE(lead(90), 2) << "nothing below 15 % of the height";
}
} // namespace
