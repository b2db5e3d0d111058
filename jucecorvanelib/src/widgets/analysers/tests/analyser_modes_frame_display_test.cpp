// On a virtual X display with OpenGL: one frame of the spectrum analyser per display mode over
// a fed full-scale 30 Hz sine (a hump some ten columns wide on the log axis). At its column the fill modes stand under the curve and
// not over it, the gradient fills the whole column, the plain curve is a line only; a column far
// from the sine has no fill at the peak's height, the pretty alpha fades the fill towards the
// bottom and the flipped curve hangs from the top.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/AnalyserTestGui.h"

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
        mGui = std::make_unique<ModesGui>();
        const std::string error = mGui->Build(
            "<spectrum title=\"s\" x=\"0\" y=\"0\" w=\"300\" h=\"160\" param=\"200\" min-frequency=\"20\" "
            "max-frequency=\"20000\" min-db=\"-120\" max-db=\"40\" grid-color=\"#FF101010\" "
            "bold-lines-highlight-color=\"#FF101010\" grid-highlight-color=\"#FF101010\" "
            "amplitude-labels-color=\"#FF101010\" display-amplitude-labels=\"0\" spectrum-color=\"#FF00FF00\" "
            "spectrum-outline-color=\"#FF0000FF\" " +
            attributes + "/>");
        EXPECT_EQ(error, "");
        Spectrum& spectrum = mGui->Find<Spectrum>("s");
        mGui->Connect(spectrum);
        mGui->mStream1.AppendSine(30.0f, 1.0f, 4 * 16384);
        spectrum.PullNow();
        root.addAndMakeVisible(mGui->mRoot);
        root.NewOpenGLContextCreated();
        return spectrum;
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
            if (Green(x + dx, row) > Green(peakX, row))
                peakX = x + dx;
        const std::string attributes = c.mAttributes;
        if (attributes.find("outlined") != std::string::npos)
            EXPECT_GT(Pixel(peakX, row).getBlue(), 150) << "the outline lies on the curve";
        else if (attributes.find("\"curve\"") != std::string::npos)
            EXPECT_GT(Green(peakX, row), 150) << "the curve lies at " << row;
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
            EXPECT_LT(Green(far, kSpH / 2), Green(peakX, kSpH / 2)) << "the column's alpha follows its level";
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
