// On a virtual X display with OpenGL: one frame of the spectrum analyser per display mode over
// a fed full-scale 30 Hz sine (a hump some ten columns wide on the log axis). At its column the fill modes stand under the curve and
// not over it, the gradient fills the whole column, the plain curve is a line only; a column far
// from the sine has no fill at the peak's height, the pretty alpha fades the fill towards the
// bottom and the flipped curve hangs from the top. Also the grid lines at their pixels, the
// automatic dB range widened by the values drawn, and a transparent stream colour.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/AnalyserTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

constexpr int kSpW = 300;
constexpr int kSpH = 160;

/// The spectrum fixture's GUI, made inside a case once the OpenGL surface exists.
struct ModesGui final : SpectrumGui
{
    using SpectrumGui::Build;
    using SpectrumGui::Connect;
    using SpectrumGui::Find;
    using SpectrumGui::mRoot;
    using SpectrumGui::mStream1;
    void TestBody() override {}
};

class SpectrumModesFrame : public DeclarativeUI::GLTreeTest
{
protected:
    int StencilBits() const override { return 8; }

    /// A 300 x 160 analyser over -120..40 dB (0 dB 40 pixels below the top), green stream,
    /// blue outline, dark grid, fed a full-scale 30 Hz sine.
    Spectrum& Build(const std::string& attributes)
    {
        return BuildElement("<spectrum title=\"s\" x=\"0\" y=\"0\" w=\"300\" h=\"160\" param=\"200\" "
                            "min-frequency=\"20\" max-frequency=\"20000\" min-db=\"-120\" max-db=\"40\" "
                            "grid-color=\"#FF101010\" bold-lines-highlight-color=\"#FF101010\" "
                            "grid-highlight-color=\"#FF101010\" amplitude-labels-color=\"#FF101010\" "
                            "display-amplitude-labels=\"0\" spectrum-color=\"#FF00FF00\" "
                            "spectrum-outline-color=\"#FF0000FF\" " +
                                attributes + "/>",
                            30.0f, 1.0f);
    }

    /// The element shown in the OpenGL tree, fed a sine of `hz` at `amplitude` unless `hz` is 0.
    Spectrum& BuildElement(const std::string& element, float hz, float amplitude)
    {
        mGui = std::make_unique<ModesGui>();
        const std::string error = mGui->Build(element);
        EXPECT_EQ(error, "");
        Spectrum& spectrum = mGui->Find<Spectrum>("s");
        mGui->Connect(spectrum);
        if (hz > 0.0f)
            Feed(spectrum, hz, amplitude);
        root.addAndMakeVisible(mGui->mRoot);
        root.NewOpenGLContextCreated();
        return spectrum;
    }

    void Feed(Spectrum& spectrum, float hz, float amplitude)
    {
        mGui->mStream1.AppendSine(hz, amplitude, 4 * 16384);
        spectrum.PullNow();
    }

    void TearDown() override
    {
        root.removeAllChildren();
        mGui.reset();
        GLTreeTest::TearDown();
    }

    int Green(int x, int y) { return Pixel(x, y).getGreen(); }

    std::unique_ptr<ModesGui> mGui;
};

TEST_F(SpectrumModesFrame, EveryModeFillsWhereItsPartSays)
{
    struct Case
    {
        const char* mAttributes;
        bool mUnder;  // filled 12 px under the peak
        bool mOver;   // filled 12 px over the peak
        bool mFaded;  // the fill fades out towards the bottom
        bool mFlipped;
    };
    const Case cases[] = {
        {"display-mode=\"curve\"", false, false, false, false},
        {"display-mode=\"gradient\"", true, true, false, false},
        {"display-mode=\"curve-gradient\"", true, false, false, false},
        {"display-mode=\"plain-curve\"", true, false, false, false},
        {"display-mode=\"plain-curve\" fill-pretty-alpha=\"1\"", true, false, true, false},
        {"display-mode=\"plain-curve-outlined\"", true, false, false, false},
        {"display-mode=\"curve\" flip-curve=\"1\"", false, false, false, true},
        {"display-mode=\"plain-curve\" flip-curve=\"1\"", true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        Spectrum& spectrum = Build(c.mAttributes);
        if (IsSkipped())
            return;
        RenderTree();
        // The peak's height from the analysed levels.
        const auto x = static_cast<int>(std::lround(spectrum.FrequencyToX(30.0f)));
        const float span = 160.0f;
        const float peakDb = *std::max_element(spectrum.GetAnalysis().GetStream(0).mDb.begin(),
                                               spectrum.GetAnalysis().GetStream(0).mDb.end());
        EXPECT_NEAR(peakDb, 0.0f, 1.0f);
        const int up = static_cast<int>(std::lround((peakDb + 120.0f) / span * kSpH)); // pixels from the bottom
        // Rows top-down: the curve at kSpH - up, or at `up` when flipped; "under" is towards
        // the curve's base (the bottom, or the top when flipped).
        const int row = c.mFlipped ? up : kSpH - up;
        const int towardsBase = c.mFlipped ? -12 : 12;
        int peakX = x;
        for (int dx = -2; dx <= 2; ++dx)
        {
            if (Green(x + dx, row) > Green(peakX, row))
            {
                peakX = x + dx;
            }
        }
        const std::string attributes = c.mAttributes;
        if (attributes.find("outlined") != std::string::npos)
        {
            EXPECT_GT(Pixel(peakX, row).getBlue(), 150) << "the outline lies on the curve";
        }
        else if (attributes.find("\"curve\"") != std::string::npos)
        {
            EXPECT_GT(Green(peakX, row), 150) << "the curve lies at " << row;
        }
        EXPECT_EQ(Green(peakX, row + towardsBase) > 150, c.mUnder) << Pixel(peakX, row + towardsBase).toDisplayString(true);
        EXPECT_EQ(Green(peakX, row - towardsBase) > 60, c.mOver) << Pixel(peakX, row - towardsBase).toDisplayString(true);
        if (c.mFaded)
        {
            EXPECT_GT(Green(peakX, row + towardsBase), 100);
            EXPECT_LT(Green(peakX, kSpH - 3), 40) << "faded out at the bottom";
        }
        // Far from the sine the level is low: nothing at the peak's height but the gradient's
        // faint column.
        const int far = std::min(kSpW - 5, peakX + kSpW / 4);
        EXPECT_LT(Green(far, row + towardsBase), 60) << "the fill follows the curve, column " << far;
        if (attributes == "display-mode=\"gradient\"")
        {
            EXPECT_LT(Green(far, kSpH / 2), Green(peakX, kSpH / 2)) << "the column's alpha follows its level";
        }
    }
}

TEST_F(SpectrumModesFrame, GridLinesSitAtTheirComputedPixels)
{
    const juce::Colour grid(0xFF204060u);
    const juce::Colour bold(0xFF00FF00u);
    // -160..0 dB on 160 pixels, no signal: only the grid is drawn.
    Spectrum& spectrum = BuildElement(
        "<spectrum title=\"s\" x=\"0\" y=\"0\" w=\"300\" h=\"160\" param=\"200\" min-frequency=\"20\" "
        "max-frequency=\"20000\" grid-color=\"#FF204060\" bold-lines-highlight-color=\"#FF00FF00\" "
        "grid-highlight-color=\"#FFFF00FF\" text-fontsize=\"10\"/>",
        0.0f, 0.0f);
    if (IsSkipped())
        return;
    RenderTree();
    // The bold line of the 100 Hz label is 2 pixels wide from its x.
    const float hundred = spectrum.GetAnalysis().GetLabelXs()[0];
    EXPECT_TRUE(DeclarativeUI::ColourIs(Pixel(static_cast<int>(hundred) + 1, 80), bold));
    // -48 dB lies 112 pixels up, the row 47 from the top; a column clear of the vertical lines.
    const std::vector<float> lines = spectrum.GetDbLineYs();
    EXPECT_NE(std::find(lines.begin(), lines.end(), 112.0f), lines.end());
    const auto nearLine = [&](int x) {
        for (const std::vector<float>* xs : {&spectrum.GetAnalysis().GetLineXs(), &spectrum.GetAnalysis().GetLabelXs()})
            for (const float line : *xs)
                if (std::abs(line - static_cast<float>(x)) < 3.0f)
                    return true;
        return false;
    };
    int clear = 60;
    while (nearLine(clear))
        ++clear;
    EXPECT_TRUE(DeclarativeUI::ColourIs(Pixel(clear, 47), grid));
    EXPECT_TRUE(DeclarativeUI::ColourIs(Pixel(clear, 53), juce::Colours::black)) << "between the lines the plot is clear";
}

TEST_F(SpectrumModesFrame, DrawnValuesWidenTheAutomaticRangeUntilAClick)
{
    Spectrum& spectrum = BuildElement("<spectrum title=\"s\" x=\"0\" y=\"0\" w=\"300\" h=\"160\" param=\"200\" "
                                      "db-auto-scale=\"1\" text-fontsize=\"10\"/>",
                                      1000.0f, 1.0f);
    if (IsSkipped())
        return;
    RenderTree();
    const Spectrum::DbRange loud = spectrum.GetVisibleDbRange();
    EXPECT_GT(loud.mTop, -40.0f) << "a full-scale sine";
    EXPECT_LE(loud.mTop, 36.0f);
    EXPECT_GE(loud.mBottom, -280.0f);
    EXPECT_LT(loud.mBottom, loud.mTop - 40.0f);

    // A quieter frame does not narrow the range.
    Feed(spectrum, 1000.0f, 0.001f);
    RenderTree();
    EXPECT_EQ(spectrum.GetVisibleDbRange().mTop, loud.mTop);
    EXPECT_LE(spectrum.GetVisibleDbRange().mBottom, loud.mBottom);

    spectrum.mouseDown(DeclarativeUI::MouseOn(spectrum, {2.0f, 2.0f}, {2.0f, 2.0f}));
    EXPECT_EQ(spectrum.GetVisibleDbRange().mTop, -180.0f);
    EXPECT_EQ(spectrum.GetVisibleDbRange().mBottom, -220.0f);
}

TEST_F(SpectrumModesFrame, TransparentStreamShowsOnlyTheOutlinedMode)
{
    for (const char* mode : {"curve", "gradient", "plain-curve", "curve-gradient", "plain-curve-outlined"})
    {
        SCOPED_TRACE(mode);
        Spectrum& spectrum = Build(std::string("display-mode=\"") + mode + "\"");
        if (IsSkipped())
            return;
        spectrum.SetSpectrumColour("0000FF00");
        RenderTree();
        int streamPixels = 0;
        int outlinePixels = 0;
        for (int y = 0; y < kSpH; ++y)
            for (int x = 0; x < kSpW; ++x)
            {
                const juce::Colour pixel = Pixel(x, y);
                streamPixels += pixel.getGreen() > 0x40 ? 1 : 0;
                outlinePixels += pixel.getBlue() > 0xC0 && pixel.getRed() < 0x40 ? 1 : 0;
            }
        EXPECT_EQ(streamPixels, 0);
        EXPECT_EQ(outlinePixels > 0, std::string(mode) == "plain-curve-outlined");
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
