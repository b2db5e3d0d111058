// On a virtual X display with OpenGL: one frame of the equaliser's spectrum display over a fed
// 1 kHz sine. The stream's peak stands at its column, the computed curve lies at
// (dB - min) / (max - min) of the height in its colour, and the handles are drawn in their
// style: double circles (two rings; the selected one a wide ring round a disc) or simple
// circles (the selected one a dimmed disc in its border ring, the others small discs).

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/GLFrameSnapshot.h"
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

constexpr int kEqW = 300;
constexpr int kEqH = 160;
const juce::Colour kCurve(0xFFFF0000u);
const juce::Colour kPoints(0xFF00FFFFu);
const juce::Colour kStreamColour(0xFF00FF00u);
const juce::Colour kSelectedFill(0xFFFF00FFu);
const juce::Colour kSelectedBorder(0xFFFFFF00u);

/// The spectrum fixture's GUI, made inside a case once the OpenGL surface exists.
struct EqGui final : SpectrumGui
{
    using SpectrumGui::Build;
    using SpectrumGui::Connect;
    using SpectrumGui::Continuous;
    using SpectrumGui::EqRoles;
    using SpectrumGui::Find;
    using SpectrumGui::mRoot;
    using SpectrumGui::mStream1;
    using SpectrumGui::Named;
    using SpectrumGui::Streams;
    void TestBody() override {}
};

class EQSpectrumFrame : public DeclarativeUI::GLTreeTest
{
protected:
    /// A force-eq display of 300 x 160 at the top left, its bell raised to +12 dB, handle 0
    /// selected through the edited-band row, fed a full-scale 1 kHz sine on stream 1.
    EQSpectrum& Build(const std::string& attributes)
    {
        mGui = std::make_unique<EqGui>();
        mGui->Continuous(kEqFirst + 4, "Bell Gain", 0.9f,
                         MappingTools::PotardMapper(-15.0f, 15.0f, MappingTools::kMappingLinear, 1.0f));
        const std::string error = mGui->Build(
            "<eq_spectrum title=\"e\" x=\"0\" y=\"0\" w=\"300\" h=\"160\" nb-spectrum-streams=\"2\" "
            "filter-curve-type=\"force-eq\" min-frequency=\"20\" max-frequency=\"20000\" edited-band-param=\"1\" "
            "grid-color=\"#FF101010\" bold-lines-highlight-color=\"#FF101010\" grid-highlight-color=\"#FF101010\" "
            "amplitude-labels-color=\"#FF101010\" filter-legend-color=\"#FF101010\" spectrum-color-1=\"#FF00FF00\" spectrum-outline-color-1=\"#FF00FF00\" "
            "spectrum-color-2=\"#FF0000FF\" spectrum-outline-color-2=\"#FF0000FF\" filter-color=\"#FFFF0000\" "
            "filter-control-points-color=\"#FF00FFFF\" filter-control-selected-point-fill-color=\"#FFFF00FF\" "
            "filter-control-selected-point-border-color=\"#FFFFFF00\" " +
            attributes + ">" + EqGui::Streams(2) + EqGui::EqRoles() + EqGui::Named(kEditedBand, "Edited_Band") +
            "</eq_spectrum>");
        EXPECT_EQ(error, "");
        EQSpectrum& eq = mGui->Find<EQSpectrum>("e");
        EXPECT_EQ(eq.getBounds(), juce::Rectangle<int>(0, 0, kEqW, kEqH));
        mGui->Connect(eq);
        mGui->mStream1.AppendSine(1000.0f, 1.0f, 4 * 16384);
        eq.PullNow();
        root.addAndMakeVisible(mGui->mRoot);
        root.NewOpenGLContextCreated();
        return eq;
    }

    void TearDown() override
    {
        root.removeAllChildren();
        mGui.reset();
        GLTreeTest::TearDown();
    }

    /// Whether any pixel of column x within `reach` rows of `row` has the colour.
    bool Near(int x, int row, juce::Colour colour, int reach = 1)
    {
        for (int y = std::max(0, row - reach); y <= std::min(kEqH - 1, row + reach); ++y)
            if (DeclarativeUI::ColourIs(Pixel(x, y), colour, 40))
                return true;
        return false;
    }

    /// The handle's centre in pixels of the frame (top down).
    static juce::Point<int> Centre(EQSpectrum& eq, int handle)
    {
        const juce::Point<float> at = eq.GetHandlePosition(handle);
        return {static_cast<int>(std::lround(at.x)), kEqH - static_cast<int>(std::lround(at.y))};
    }

    std::unique_ptr<EqGui> mGui;
};

TEST_F(EQSpectrumFrame, TheCurveLiesAtItsDecibelsOverTheStreamsPeak)
{
    EQSpectrum& eq = Build("");
    if (IsSkipped())
        return;
    RenderTree();
    const std::vector<float>& curve = eq.GetCurve(0);
    ASSERT_EQ(curve.size(), static_cast<std::size_t>(kEqW));
    const float span = eq.GetFilterMaxDb() - eq.GetFilterMinDb();
    const auto bellColumn = static_cast<int>(std::max_element(curve.begin(), curve.end()) - curve.begin());
    EXPECT_GT(curve[static_cast<std::size_t>(bellColumn)], 11.0f) << "the +12 dB bell";
    int checked = 0;
    for (const int x : {15, 60, 100, bellColumn, 200, 240, 285})
    {
        if (std::abs(x - Centre(eq, 0).x) < 14 || std::abs(x - Centre(eq, 1).x) < 14 || std::abs(x - Centre(eq, 2).x) < 14)
            continue; // under a handle
        const float db = curve[static_cast<std::size_t>(x)];
        const int row = kEqH - static_cast<int>(std::lround((db - eq.GetFilterMinDb()) / span * kEqH));
        EXPECT_TRUE(Near(x, row, kCurve)) << "column " << x << " at " << db << " dB, row " << row;
        EXPECT_FALSE(Near(x, row - 8, kCurve, 2)) << "column " << x << ": the line is 4 px thick";
        ++checked;
    }
    EXPECT_GE(checked, 4);

    // The stream's peak: its highest column stands in the stream colour, well above the level
    // of a column an octave and a half away.
    const Spectrum::StreamLook& look = eq.GetStreamLook(0);
    ASSERT_EQ(look.mPoints.size(), static_cast<std::size_t>(kEqW));
    const auto peak = std::max_element(look.mPoints.begin(), look.mPoints.end(),
                                       [](const auto& a, const auto& b) { return a.y < b.y; });
    const int peakX = static_cast<int>(std::lround(peak->x));
    const int peakRow = kEqH - static_cast<int>(std::lround(peak->y));
    EXPECT_GT(peak->y, 0.6f * kEqH) << "a full-scale sine";
    bool lit = false;
    for (int y = std::max(0, peakRow - 2); y <= std::min(kEqH - 1, peakRow + 4); ++y)
        lit = lit || DeclarativeUI::ColourIs(Pixel(peakX, y), kStreamColour, 60);
    EXPECT_TRUE(lit) << "column " << peakX << " row " << peakRow;
    const int farX = std::min(kEqW - 1, peakX + kEqW / 4);
    EXPECT_LT(look.mPoints[static_cast<std::size_t>(farX)].y, peak->y - 20.0f);
    EXPECT_LT(Pixel(farX, peakRow + 2).getGreen(), 60) << "nothing of the stream that high elsewhere";
    // Stream 2 is silent: nothing in its colour.
    for (const int x : {peakX, farX, 50})
        for (int y = 0; y < kEqH; y += 4)
            ASSERT_FALSE(DeclarativeUI::ColourIs(Pixel(x, y), juce::Colour(0xFF0000FFu), 60)) << x << ", " << y;
    KeepFrameSnapshot(*mSurface, kEqW, kEqH, "eqspectrum_frame");
}

TEST_F(EQSpectrumFrame, HandlesAreDrawnInTheirStyle)
{
    struct Probe
    {
        int mRadius;
        bool mPointsColour;
    };
    struct Case
    {
        const char* mStyle;
        std::vector<Probe> mSelected;   // handle 0, up from its centre
        std::vector<Probe> mUnselected; // handle 2
    };
    // Double circle: the selected one a ring of radius 10 round a disc of radius 4; the others
    // rings of radius 7 and 4, empty inside. Simple circle: the others discs of radius 4.5.
    const Case cases[] = {
        {"double-circle", {{0, true}, {7, false}, {10, true}}, {{0, false}, {4, true}, {7, true}, {10, false}}},
        {"simple-circle", {}, {{0, true}, {7, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mStyle);
        EQSpectrum& eq = Build(std::string("point-style=\"") + c.mStyle + "\" filter-curve-thickness=\"0\"");
        if (IsSkipped())
            return;
        ASSERT_EQ(eq.GetSelectedHandle(), 0);
        RenderTree();
        const auto probe = [&](int handle, const std::vector<Probe>& probes) {
            const juce::Point<int> at = Centre(eq, handle);
            for (const Probe& p : probes)
                EXPECT_EQ(DeclarativeUI::ColourIs(Pixel(at.x, at.y - p.mRadius), kPoints, 40), p.mPointsColour)
                    << "handle " << handle << " at " << at.toString() << ", radius " << p.mRadius << ": "
                    << Pixel(at.x, at.y - p.mRadius).toDisplayString(true);
        };
        probe(0, c.mSelected);
        probe(2, c.mUnselected);
        if (std::string(c.mStyle) == "simple-circle")
        {
            // Not hovered: the fill at half brightness, in the border ring of radius 8.
            const juce::Point<int> at = Centre(eq, 0);
            const juce::Colour dimmed = kSelectedFill.withBrightness(kSelectedFill.getBrightness() * 0.5f);
            EXPECT_TRUE(DeclarativeUI::ColourIs(Pixel(at.x, at.y - 3), dimmed, 12));
            EXPECT_TRUE(DeclarativeUI::ColourIs(Pixel(at.x, at.y - 8), kSelectedBorder, 40));
            EXPECT_FALSE(DeclarativeUI::ColourIs(Pixel(at.x, at.y - 12), kSelectedBorder, 40));
        }
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
