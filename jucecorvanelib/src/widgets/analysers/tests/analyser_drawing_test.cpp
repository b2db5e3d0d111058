// The spectrum's picture, painted in software as the editor shows it where panels cover the
// OpenGL layer: one PNG per display mode, the grid and the labels at their computed pixels, the
// automatic dB range, the flipped curve and the transparent stream colour.

#include "jucecorvanelib/src/widgets/tests/helpers/AnalyserTestGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include "basictools/math/mapping/PotardMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// These match the attributes that Fed sets, so a pixel can be traced back to what painted it.
// kLabels serves both amplitude-labels-color and grid-highlight-color, which is why one ink check
// finds the dB labels as well as the frequency labels. Change a colour here and in Fed together.
const juce::Colour kGrid(0xFF204060u);
const juce::Colour kBold(0xFF00FF00u);
const juce::Colour kLabels(0xFFFF00FFu);
const juce::Colour kStream(0xFFFFC000u);
const juce::Colour kOutline(0xFF0000FFu);

// Fixture for the tests below: Fed builds and feeds a plain spectrum, while tests that need other
// attributes or an equaliser call Build or ForceEq themselves.
class SpectrumDrawing : public SpectrumGui
{
protected:
    /// A 300 x 160 analyser over -160..0 dB, fed a full-scale 1 kHz sine.
    Spectrum& Fed(const std::string& attributes)
    {
        // The caller's attributes go last, just before the closing of the tag, so they must be
        // written as name="value" pairs and should not repeat a name already given here.
        const std::string error = Build(
            "<spectrum title=\"s\" x=\"0\" y=\"0\" w=\"300\" h=\"160\" param=\"200\" min-frequency=\"20\" "
            "max-frequency=\"20000\" grid-color=\"#FF204060\" bold-lines-highlight-color=\"#FF00FF00\" "
            "amplitude-labels-color=\"#FFFF00FF\" grid-highlight-color=\"#FFFF00FF\" spectrum-color=\"#FFFFC000\" "
            "spectrum-outline-color=\"#FF0000FF\" " +
            attributes + "/>");
        // A gtest ASSERT needs a function that returns void, and this one returns a reference, so
        // a build error is thrown and gtest reports it as a failure of the test.
        if (!error.empty())
            throw std::runtime_error(error);
        Spectrum& spectrum = Find<Spectrum>("s");
        // The order counts: the spectrum is connected first, then 65536 samples are appended to
        // the stream, and PullNow takes them in at once, so callers can draw or read levels
        // without waiting for a timer.
        Connect(spectrum);
        mStream1.AppendSine(1000.0f, 1.0f, 4 * 16384);
        spectrum.PullNow();
        return spectrum;
    }

    /// A column of the plot at least 3 pixels from every vertical line.
    static int ClearColumn(const Spectrum& spectrum, int from)
    {
        // Both the plain lines and the label lines are checked, as the bold label lines would
        // spoil a background probe just as much. The distance test is strict: with a line at 61,
        // column 63 is still too near and 64 is accepted.
        const auto near = [&](int x) {
            for (const std::vector<float>* xs : {&spectrum.GetAnalysis().GetLineXs(), &spectrum.GetAnalysis().GetLabelXs()})
                for (const float line : *xs)
                    if (std::abs(line - static_cast<float>(x)) < 3.0f)
                        return true;
            return false;
        };
        int x = from;
        // The search moves right from the start column and has no stop at the plot's width, so the
        // start must have a gap between lines somewhere to its right.
        while (near(x))
            ++x;
        return x;
    }
};

TEST_F(SpectrumDrawing, EveryModeDrawsTheStreamOverTheGrid)
{
    const char* modes[] = {"curve", "gradient", "plain-curve", "curve-gradient", "plain-curve-outlined"};
    for (const char* mode : modes)
    {
        // The component is built anew for each mode, so no geometry or colour carries over from
        // the mode before.
        Spectrum& spectrum = Fed(std::string("display-mode=\"") + mode + "\"");
        const juce::Image image = Draw(spectrum);
        KeepWidgetSnapshot(image, std::string("spectrum_") + mode);
        // At the sine's column the stream's colour (or the outline over it) shows near the top (0 dB).
        const bool outlined = std::string(mode) == "plain-curve-outlined";
        const auto x = static_cast<int>(std::lround(spectrum.FrequencyToX(1000.0f)));
        bool stream = false;
        // The range is 160 dB on 160 pixels, one row per dB, so these 20 rows cover 0 to -20 dB.
        // Five columns are searched because the peak may round to a neighbouring column.
        for (int y = 0; y < 20 && !stream; ++y)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const juce::Colour pixel = image.getPixelAt(x + dx, y);
                // The limits are loose because gradients and antialiased edges blend the stream's
                // colour. Low blue rules out the magenta labels and high red rules out the green
                // and blue-grey lines. The outline has to match exactly and counts in its own mode
                // alone.
                stream = stream || (pixel.getRed() > 0xC0 && pixel.getBlue() < 0x40 && pixel.getAlpha() > 0x40) ||
                         (outlined && pixel == kOutline);
            }
        EXPECT_TRUE(stream) << mode;
    }
}

TEST_F(SpectrumDrawing, GridAndLabelsSitAtTheirComputedPixels)
{
    Spectrum& spectrum = Fed("text-fontsize=\"10\"");
    const juce::Image image = Draw(spectrum);
    KeepWidgetSnapshot(image, "spectrum_grid");
    // The bold line of the 100 Hz label is 2 pixels wide from its x, below the label row.
    const float hundred = spectrum.GetAnalysis().GetLabelXs()[0];
    // The probe takes the second of the line's two pixels, at half height, well away from the
    // label row.
    EXPECT_EQ(image.getPixelAt(static_cast<int>(hundred) + 1, 80), kBold);
    // -48 dB of -160..0 on 160 pixels: the line's pixel row 47 from the top.
    const std::vector<float> lines = spectrum.GetDbLineYs();
    // Line positions count up from the bottom edge: (-48 + 160) / 160 * 160 = 112. In the image,
    // which counts down, that is row 160 - 112 - 1 = 47.
    EXPECT_NE(std::find(lines.begin(), lines.end(), 112.0f), lines.end());
    // Starting at column 60 keeps the probe right of the 30 pixel wide dB labels.
    const int clear = ClearColumn(spectrum, 60);
    EXPECT_EQ(image.getPixelAt(clear, 47), kGrid);
    // The next line down, -60 dB, falls on row 59, so row 53 is midway between two lines.
    EXPECT_EQ(image.getPixelAt(clear, 53).getAlpha(), 0) << "between the lines the plot is clear";
    // Labels every 12 dB from -12 down to -156 (the range ends 0 and -160 skipped), each drawn in
    // its box at the left.
    const std::vector<std::pair<int, int>> labels = spectrum.GetDbLabels();
    // From -12 to -156 in steps of 12 makes 144 / 12 + 1 = 13 labels.
    ASSERT_EQ(labels.size(), 13u);
    EXPECT_EQ(labels.front().first, -12);
    EXPECT_EQ(labels.back().first, -156);
    // Glyph edges are antialiased, so a pixel's alpha is set to full before the colours are
    // compared. Faint pixels are skipped, since their colour is too coarsely rounded to compare
    // exactly.
    const auto inked = [&](juce::Rectangle<int> box, juce::Colour colour) {
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (image.getPixelAt(x, y).getAlpha() > 0x80 && image.getPixelAt(x, y).withAlpha(1.0f) == colour)
                    return true;
        return false;
    };
    // The second value of a label is the top row of its box, counted down from the top of the
    // image. The box is three font sizes wide and one high.
    for (const auto& [level, y] : labels)
        EXPECT_TRUE(inked({0, y, 30, 10}, kLabels)) << level;
    // The frequency labels, on top, centred on their lines.
    EXPECT_TRUE(inked({static_cast<int>(hundred) - 15, 0, 30, 10}, kLabels));
}

TEST_F(SpectrumDrawing, TheExponentialAlphaMappingBendsTheGradientsAlphas)
{
    // Holds the alphas of the first pass, so the pass without the mapping has to run before the
    // one with it.
    std::vector<float> linear;
    for (const bool exponential : {false, true})
    {
        Spectrum& spectrum = Fed(std::string(R"(display-mode="gradient" min-db="-60" alpha-mapping-order="4" )") +
                                 (exponential ? R"(want-exp-alpha-mapping="1")" : ""));
        // The geometry is built directly, without drawing, as the test reads the alphas and no
        // pixels.
        spectrum.BuildStreamGeometry(0);
        const std::vector<float>& alphas = spectrum.GetStreamLook(0).mAlphas;
        const std::vector<float>& levels = spectrum.GetAnalysis().GetStream(0).mDb;
        ASSERT_EQ(alphas.size(), levels.size());
        if (!exponential)
        {
            // Without the mapping, alpha is the level's place in -60..0 dB: -15 dB gives 45 / 60 =
            // 0.75, and anything at or below -60 dB gives 0.
            for (std::size_t j = 0; j < alphas.size(); ++j)
                EXPECT_NEAR(alphas[j], (std::clamp(levels[j], -60.0f, 0.0f) + 60.0f) / 60.0f, 1e-5f) << j;
            linear = alphas;
            continue;
        }
        // The order must equal the alpha-mapping-order attribute above, or the expected alphas
        // follow another curve.
        const MappingTools::ExponentialPotardMapping mapping(4.0f);
        std::size_t bent = 0;
        for (std::size_t j = 0; j < alphas.size(); ++j)
        {
            EXPECT_NEAR(alphas[j], mapping.Map(linear[j]), 1e-5f) << j;
            // Counts alphas that moved visibly. Without this count the comparison above would also
            // pass if the mapping returned its input unchanged.
            bent += std::abs(alphas[j] - linear[j]) > 0.05f ? 1u : 0u;
        }
        EXPECT_GT(bent, 0u) << "some alphas between the ends move";
    }
}

TEST_F(SpectrumDrawing, UnclippedCurvesLeaveTheDbRange)
{
    for (const bool clip : {true, false})
    {
        Spectrum& spectrum = Fed(std::string(R"(display-mode="curve" min-db="-60" max-db="-20" )") +
                                 (clip ? "" : R"(clip-curve-in-bounds="0")"));
        // Both the levels and the points come from the same pull, so index j means the same column
        // in each.
        spectrum.BuildStreamGeometry(0);
        const std::vector<juce::Point<float>>& points = spectrum.GetStreamLook(0).mPoints;
        const std::vector<float>& levels = spectrum.GetAnalysis().GetStream(0).mDb;
        ASSERT_EQ(points.size(), levels.size());
        bool above = false;
        for (std::size_t j = 0; j < points.size(); ++j)
        {
            // The 40 dB range fills 160 pixels, four per dB, counted from the bottom: -40 dB lies
            // at 80 and -20 dB at the top edge, 160. An unclipped level of 0 dB would lie at 240,
            // outside the component.
            const float u = clip ? std::clamp(levels[j], -60.0f, -20.0f) : levels[j];
            EXPECT_NEAR(points[j].y, (u + 60.0f) / 40.0f * 160.0f, 1e-2f) << j;
            // Half a pixel of slack keeps a point clipped exactly to the top edge from counting as
            // above it.
            above = above || points[j].y > 160.5f;
        }
        EXPECT_EQ(above, !clip) << "the sine's column above the top only when unclipped";
    }
}

TEST_F(SpectrumDrawing, BottomLabelsShortenTheLinesFromTheBottomAndLinesCanBeHidden)
{
    Spectrum& spectrum = Fed(R"(text-fontsize="10" frequency-labels-on-top="0")");
    const juce::Image image = Draw(spectrum);
    KeepWidgetSnapshot(image, "spectrum_labels_at_the_bottom");
    const float hundred = spectrum.GetAnalysis().GetLabelXs()[0];
    const auto inked = [&](const juce::Image& picture, juce::Rectangle<int> box) {
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (picture.getPixelAt(x, y).getAlpha() > 0x80 && picture.getPixelAt(x, y).withAlpha(1.0f) == kLabels)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(image, {static_cast<int>(hundred) - 15, 150, 30, 10})) << "the label at the bottom";
    EXPECT_FALSE(inked(image, {static_cast<int>(hundred) - 15, 0, 30, 10})) << "none on top";
    // Row 5 would lie in the label row if the labels were on top, so this shows that the line uses
    // the space they left.
    EXPECT_EQ(image.getPixelAt(static_cast<int>(hundred) + 1, 5), kBold) << "the bold line reaches the top";
    EXPECT_NE(image.getPixelAt(static_cast<int>(hundred) + 1, 155), kBold) << "and stops above the label";
    // 80 Hz is shortened, 200 Hz is not: at the bottom only the full line shows. A one-pixel line
    // between pixels shows in the grid's colour on one of the two, partly covered.
    const auto gridAt = [](const juce::Image& picture, float x, int y) {
        // The line's x may be fractional, so its colour can be split over two columns. The test
        // asks for low red and more blue than green, which holds for the grid colour but not for
        // the green bold lines, the magenta labels or the amber stream.
        for (const int column : {static_cast<int>(x), static_cast<int>(x) + 1})
        {
            const juce::Colour pixel = picture.getPixelAt(column, y);
            if (pixel.getAlpha() > 0x30 && pixel.withAlpha(1.0f).getRed() < 0x40 &&
                pixel.withAlpha(1.0f).getBlue() > pixel.withAlpha(1.0f).getGreen())
                return true;
        }
        return false;
    };
    const std::vector<float>& xs = spectrum.GetAnalysis().GetLineXs();
    // These two checks pin the indices to their frequencies. If the list of lines changes, the
    // test stops here instead of probing the wrong columns.
    ASSERT_EQ(spectrum.GetAnalysis().GetLineShortened()[5], 1.0f) << "80 Hz";
    ASSERT_EQ(spectrum.GetAnalysis().GetLineShortened()[7], 0.0f) << "200 Hz";
    const float eighty = xs[5];
    const float twoHundred = xs[7];
    EXPECT_TRUE(gridAt(image, eighty, 5));
    // Row 151 lies inside the 10 pixel label row at the bottom, rows 150 to 159.
    EXPECT_FALSE(gridAt(image, eighty, 151)) << "shortened by the label height";
    EXPECT_TRUE(gridAt(image, twoHundred, 151));

    // The columns found above are used again here, which works because size and frequency range
    // are unchanged. Row 80 is clear of the label row wherever the labels stand.
    Spectrum& hidden = Fed(R"(text-fontsize="10" display-vertical-lines="0")");
    const juce::Image bare = Draw(hidden);
    // Shows first that the probe finds the line in the earlier picture, so that its absence in the
    // next check means something.
    EXPECT_TRUE(gridAt(image, twoHundred, 80));
    EXPECT_FALSE(gridAt(bare, twoHundred, 80)) << "no vertical line";
    EXPECT_NE(bare.getPixelAt(static_cast<int>(hundred) + 1, 80), kBold) << "no bold label line";
    EXPECT_TRUE(inked(bare, {static_cast<int>(hundred) - 15, 0, 30, 10})) << "the labels stay";
}

TEST_F(SpectrumDrawing, AutomaticRangeStartsAtMinus220To180)
{
    const std::string error =
        Build("<spectrum title=\"s\" x=\"0\" y=\"0\" w=\"300\" h=\"160\" param=\"200\" db-auto-scale=\"1\" text-fontsize=\"10\"/>");
    ASSERT_EQ(error, "");
    Spectrum& spectrum = Find<Spectrum>("s");
    // Nothing has been fed or drawn yet. The 40 dB range on 160 pixels gives four pixels per dB,
    // so -192 dB lies at (-192 + 220) * 4 = 112 from the bottom, -204 at 64 and -216 at 16.
    EXPECT_EQ(spectrum.GetVisibleDbRange().mTop, -180.0f);
    EXPECT_EQ(spectrum.GetVisibleDbRange().mBottom, -220.0f);
    // -180 dB is the top edge (dropped, within a label height of the top), then -192, -204, -216.
    EXPECT_EQ(spectrum.GetDbLineYs(), (std::vector<float>{112.0f, 64.0f, 16.0f}));
}

TEST_F(SpectrumDrawing, DrawnValuesWidenTheAutomaticRangeUntilAClick)
{
    const std::string error =
        Build("<spectrum title=\"s\" x=\"0\" y=\"0\" w=\"300\" h=\"160\" param=\"200\" db-auto-scale=\"1\" text-fontsize=\"10\"/>");
    ASSERT_EQ(error, "");
    Spectrum& spectrum = Find<Spectrum>("s");
    Connect(spectrum);
    mStream1.AppendSine(1000.0f, 1.0f, 4 * 16384);
    spectrum.PullNow();
    // The picture itself is not needed: drawing comes before the range is read because the drawn
    // values are what the range follows.
    Draw(spectrum);
    const Spectrum::DbRange loud = spectrum.GetVisibleDbRange();
    EXPECT_GT(loud.mTop, -40.0f) << "a full-scale sine";
    EXPECT_LE(loud.mTop, 36.0f);
    EXPECT_GE(loud.mBottom, -280.0f);
    // The start range spans exactly 40 dB, so a wider span shows that the range grew rather than
    // merely moved up.
    EXPECT_LT(loud.mBottom, loud.mTop - 40.0f);

    // A quieter frame does not narrow the range.
    mStream1.AppendSine(1000.0f, 0.001f, 4 * 16384);
    // An amplitude of 0.001 is 60 dB below the first sine. The top has to stay exactly where it
    // was, while the bottom may still go lower.
    spectrum.PullNow();
    Draw(spectrum);
    EXPECT_EQ(spectrum.GetVisibleDbRange().mTop, loud.mTop);
    EXPECT_LE(spectrum.GetVisibleDbRange().mBottom, loud.mBottom);

    // A press alone, without release, puts the start range back.
    spectrum.mouseDown(DeclarativeUI::MouseOn(spectrum, {2.0f, 2.0f}, {2.0f, 2.0f}));
    EXPECT_EQ(spectrum.GetVisibleDbRange().mTop, -180.0f);
    EXPECT_EQ(spectrum.GetVisibleDbRange().mBottom, -220.0f);
}

TEST_F(SpectrumDrawing, AClickResetRepaintsTheLabelStripOnlyWhereTheLabelsShowOverCurves)
{
    // With amplitude labels over a curve the 3 x font-size strip is repainted; in the gradient mode or
    // without labels the OpenGL layer is rendered again instead, and no strip is asked for.
    struct Case
    {
        const char* attributes;
        bool strip;
    };
    for (const Case& c : {Case{"", true}, Case{"display-mode=\"gradient\"", false},
                          Case{"display-amplitude-labels=\"0\"", false}})
    {
        const std::string error = Build("<spectrum title=\"s\" x=\"0\" y=\"0\" w=\"300\" h=\"160\" param=\"200\" "
                                         "db-auto-scale=\"1\" text-fontsize=\"10\" " +
                                         std::string(c.attributes) + "/>");
        ASSERT_EQ(error, "") << c.attributes;
        Spectrum& spectrum = Find<Spectrum>("s");
        // Installed after the build and before the press, so repaints caused by setting up are not
        // counted.
        DeclarativeUI::RepaintCounter& repaints = DeclarativeUI::RepaintCounter::InstallOn(spectrum);
        spectrum.mouseDown(DeclarativeUI::MouseOn(spectrum, {2.0f, 2.0f}, {2.0f, 2.0f}));
        // The press itself repaints the whole component (an empty area).
        const juce::Rectangle<int> strip(0, 0, 30, 160);
        // Only areas exactly equal to the strip are counted, so the repaint of the full 300 x 160
        // area does not disturb the result. The strip is 30 wide, three times the font size of 10.
        EXPECT_EQ(std::count(repaints.areas.begin(), repaints.areas.end(), strip), c.strip ? 1 : 0) << c.attributes;
    }
}

TEST_F(SpectrumDrawing, AClickOnTheEqualiserKeepsItsAutomaticRange)
{
    EQSpectrum& eq = ForceEq("db-auto-scale=\"1\" text-fontsize=\"10\"");
    Connect(eq);
    mStream1.AppendSine(1000.0f, 1.0f, 4 * 16384);
    eq.PullNow();
    Draw(eq);
    const Spectrum::DbRange loud = eq.GetVisibleDbRange();
    // The range must have widened before the press. Otherwise it would still be the start range,
    // and a reset could not be told from no change.
    ASSERT_GT(loud.mTop, -40.0f) << "a full-scale sine";
    eq.mouseDown(DeclarativeUI::MouseOn(eq, {2.0f, 2.0f}, {2.0f, 2.0f}));
    eq.mouseUp(DeclarativeUI::MouseOn(eq, {2.0f, 2.0f}, {2.0f, 2.0f}));
    EXPECT_EQ(eq.GetVisibleDbRange().mTop, loud.mTop) << "the handles take the press";
    EXPECT_EQ(eq.GetVisibleDbRange().mBottom, loud.mBottom);
}

TEST_F(SpectrumDrawing, EqualiserLegendIsCentredOnItsLineAgainstTheRightEdge)
{
    // The curves span -30..20 dB on 200 pixels; every 12 dB from 12 down to -24 carries its text.
    EQSpectrum& eq = ForceEq("text-fontsize=\"12\" filter-legend-color=\"#FF00FFFF\"");
    const juce::Image image = Draw(eq);
    KeepWidgetSnapshot(image, "eqspectrum_legend");
    const int width = image.getWidth();
    for (const int level : {12, 0, -12, -24})
    {
        // Four pixels per dB put the lines at rows 32, 80, 128 and 176.
        const int line = (20 - level) * 200 / 50;
        juce::Rectangle<int> ink;
        // The lines are 48 rows apart and the window reaches 14 rows to either side, so it cannot
        // take in the text of a neighbouring level. The ink box grows by one pixel at a time from
        // empty.
        for (int y = std::max(0, line - 14); y < std::min(image.getHeight(), line + 14); ++y)
            for (int x = width - 48; x < width; ++x)
            {
                const juce::Colour pixel = image.getPixelAt(x, y);
                if (pixel.getAlpha() > 0x80 && pixel.getRed() < 0x40 && pixel.getGreen() > 0xC0 && pixel.getBlue() > 0xC0)
                    ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({x, y, 1, 1});
            }
        ASSERT_FALSE(ink.isEmpty()) << level;
        // getRight is one past the last inked column, so this lets at most two empty columns
        // remain at the edge.
        EXPECT_GE(ink.getRight(), width - 2) << level << ": the text ends at the right edge";
        EXPECT_NEAR(ink.getCentreY(), line, 3) << level << ": the text is centred on its line";
    }
}

TEST_F(SpectrumDrawing, TheFillBetweenTwoFiltersGoesWithEitherCurveHidden)
{
    // Two feedback curves at +12 and -12 dB over -30..30: the fill covers the 0 dB row between them.
    constexpr std::int32_t kSecondFeedback = 234;
    Data(kSecondFeedback, "Feedback Two", 0);
    const std::string error =
        Build("<eq_spectrum title=\"e\" x=\"0\" y=\"0\" w=\"100\" h=\"60\" nb-spectrum-streams=\"1\" "
              "nb-filter-feedbacks=\"2\" filter-curve-type=\"feedback\" filter-min-db=\"-30\" filter-max-db=\"30\" "
              "fill-between-filters=\"1,2\" fill-between-filters-color=\"#FF00FF00\">"
              "<multiple_params param=\"200\"/><multiple_params param=\"230\"/><multiple_params param=\"234\"/>"
              "<multiple_params param=\"231\"/></eq_spectrum>");
    ASSERT_EQ(error, "");
    EQSpectrum& eq = Find<EQSpectrum>("e");
    // Sends a flat curve of 100 values, one per pixel column of the 100 wide display, as the raw
    // bytes of the floats.
    const auto send = [&](std::int32_t id, float db) {
        const std::vector<float> values(100, db);
        std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
        std::memcpy(bytes.data(), values.data(), bytes.size());
        mBuilder->mTable.SetData(id, bytes);
    };
    send(kFeedback, 12.0f);
    send(kSecondFeedback, -12.0f);
    // Both curves must be showing first, or a missing fill would say nothing about hiding one of
    // them.
    ASSERT_TRUE(eq.IsCurveDrawn(0) && eq.IsCurveDrawn(1));
    const juce::Colour kFill(0xFF00FF00u);
    // At one pixel per dB the curves lie at rows 18 and 42, so row 30 is in the middle of the
    // fill.
    EXPECT_EQ(Draw(eq).getPixelAt(50, 30), kFill) << "both shown";

    eq.DisplayFilter(2, 0);
    // A fade still running could give a partly transparent fill, which would also differ from
    // kFill and let the next check pass too early.
    ASSERT_TRUE(eq.GetFillFade().IsIdle());
    EXPECT_NE(Draw(eq).getPixelAt(50, 30), kFill) << "a hidden curve takes the fill with it";
}

TEST_F(SpectrumDrawing, FlipMirrorsTheDbLabels)
{
    Spectrum& upright = Fed("text-fontsize=\"10\"");
    const std::vector<std::pair<int, int>> normal = upright.GetDbLabels();
    Spectrum& flipped = Fed("text-fontsize=\"10\" flip-curve=\"1\"");
    const std::vector<std::pair<int, int>> mirrored = flipped.GetDbLabels();
    ASSERT_EQ(normal.size(), mirrored.size());
    // Turning a box upside down makes its old bottom the new top, hence the extra 10 for the
    // label's height: a label at row 20 moves to 160 - 20 - 10 = 130. The pixel of tolerance is
    // for rounding. Both lists must be in the same level order.
    for (std::size_t i = 0; i < normal.size(); ++i)
        EXPECT_NEAR(mirrored[i].second, 160 - normal[i].second - 10, 1) << normal[i].first;
    KeepWidgetSnapshot(Draw(flipped), "spectrum_flipped");
}

TEST_F(SpectrumDrawing, TransparentStreamShowsOnlyTheOutlinedMode)
{
    const char* modes[] = {"curve", "gradient", "plain-curve", "curve-gradient", "plain-curve-outlined"};
    for (const char* mode : modes)
    {
        Spectrum& spectrum = Fed(std::string("display-mode=\"") + mode + "\"");
        // Alpha comes first in the string, so the stream keeps its red, green and blue and loses
        // its opacity alone.
        spectrum.SetSpectrumColour("00FFC000");
        const juce::Image image = Draw(spectrum);
        int streamPixels = 0;
        int outlinePixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::Colour pixel = image.getPixelAt(x, y);
                // Any trace of the stream counts, however faint. The green limit keeps the magenta
                // labels out, and in the outline's test the red limit does the same.
                streamPixels += pixel.getAlpha() > 0 && pixel.getRed() > 0xC0 && pixel.getGreen() > 0x80 ? 1 : 0;
                outlinePixels += pixel.getAlpha() > 0x80 && pixel.getBlue() > 0xC0 && pixel.getRed() < 0x40 ? 1 : 0;
            }
        EXPECT_EQ(streamPixels, 0) << mode;
        // The comparison works both ways: the outline has to appear in its own mode and must be
        // absent from the others.
        EXPECT_EQ(outlinePixels > 0, std::string(mode) == "plain-curve-outlined") << mode;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
