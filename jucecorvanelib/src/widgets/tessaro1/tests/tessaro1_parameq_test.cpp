// The legacy EQ display: its maps and response against a biquad evaluated here, the axis
// labels, the handle drags with their gestures, the painting and the refused attributes.

#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedParamEQ.h"
#include "jucecorvanelib/src/widgets/tessaro1/tests/helpers/Tessaro1Fakes.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/widgets/filterScreen/ParamEQEditor.h"
#include "jucecorvanelib/src/widgets/StandardWidgets.h"
#include "jucecorvanelib/src/widgets/tessaro1/LegacyWidgets.h"

#include "basictools/common/CException.h"
#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <complex>
#include <limits>
#include <numeric>
#include <unistd.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Drives the legacy EQ display without a window and compares its numbers, curve, drawing and
// parameter writes with values worked out by hand. A generator stands in as the model: it holds
// the parameter values and a journal of gestures and writes. A fixture builds the display over it,
// so values are either put there before the display is made or followed by an explicit view
// update. Mouse events go the other way, and their effect is read back from the values and the
// journal. Drawing is checked by pixels of a clear image or by a renderer that logs each call. The
// last two tests build their objects themselves, to cover attribute parsing and widget
// registration.
constexpr std::int32_t kFirstId = 700;
// Parameter indices: band 1 frequency, gain, on; band 2 frequency, gain, Q, on; ...
constexpr int kQ2 = 5;
// Index of each band's frequency. The gain follows at +1. Bands 2 and 3 have Q at +2 and the
// switch at +3, while bands 1 and 4 have no Q, so their switch is at +2.
constexpr std::array<int, 4> kFreq{0, 3, 7, 11};
constexpr std::array<int, 4> kOn{2, 6, 10, 13};

// Consecutive ids from kFirstId, so parameter index i has id 700 + i. A count other than the
// default is for checking that the constructor refuses it.
std::vector<std::int32_t> EqIds(int count = DeprecatedParamEQ::kParamCount)
{
    std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
    std::iota(ids.begin(), ids.end(), kFirstId);
    return ids;
}

/// 20 log10 |H(f)| of one band designed here in double precision: the textbook shelving and
/// peak sections (bilinear transform, 44100 Hz), boost or cut by the gain factor.
double ReferenceBandDb(int band, double f, double gain, double q, double ratio)
{
    // The section is designed for the same f at which it is evaluated below, so the result is the
    // response at the band's centre. There a peak gives exactly v, and a shelf gives sqrt((v^2 +
    // 1) / 2): for a factor of 10 that is 20 dB and about 17 dB.
    const double k = std::tan(M_PI * f / 44100.0);
    const double k2 = k * k;
    const bool boost = gain > 1.0;
    // A cut is designed as the boost by the inverse factor and turned over at the end, so 0.1
    // mirrors 10. A gain of exactly 1 takes the cut path with v = 1, where both polynomials are
    // equal and the result is 0 dB.
    const double v = boost ? gain : 1.0 / gain;
    std::array<double, 3> n{};
    std::array<double, 3> d{};
    if (band == 1 || band == 4)
    {
        // Carries the square root of v in the middle term of the numerator. Band 1 puts v on the
        // k2 terms, which lifts the low end; band 4 puts it on the constant terms, which lifts the
        // high end.
        const double s = std::sqrt(2.0 * v) * k;
        d = {1.0 + std::sqrt(2.0) * k + k2, 2.0 * (k2 - 1.0), 1.0 - std::sqrt(2.0) * k + k2};
        n = band == 1 ? std::array<double, 3>{1.0 + s + v * k2, 2.0 * (v * k2 - 1.0), 1.0 - s + v * k2}
                      : std::array<double, 3>{v + s + k2, 2.0 * (k2 - v), v - s + k2};
    }
    else
    {
        // The bandwidth term depends on the ratio of the highest to the lowest frequency. A ratio
        // of 1000 leaves q as it is; 1666 multiplies it by 2^(1 - 3.2217 / 3), about 0.95.
        const double w = 1.0 / (q * std::pow(2.0, 1.0 - std::log10(ratio) / 3.0));
        n = {1.0 + v * w * k + k2, 2.0 * (k2 - 1.0), 1.0 - v * w * k + k2};
        d = {1.0 + w * k + k2, 2.0 * (k2 - 1.0), 1.0 - w * k + k2};
    }
    // Swapping numerator and denominator inverts the response, which turns the boost designed
    // above into the cut that was asked for.
    if (!boost)
        std::swap(n, d);
    // This is the unit delay at f, z to the power of -1, so the coefficients run from the newest
    // sample to the oldest.
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * f / 44100.0);
    const std::complex<double> h = (n[0] + n[1] * z + n[2] * z * z) / (d[0] + d[1] * z + d[2] * z * z);
    return 20.0 * std::log10(std::abs(h));
}

/// A software renderer that keeps what it was asked to draw: filled paths (paint and bounds),
/// one-pixel lines (colour), glyph baselines and where images land.
class PaintLog : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    // The paint is copied when the path is filled, so a later change of colour doesn't alter the
    // entry.
    struct Fill
    {
        juce::FillType mPaint;
        juce::Rectangle<float> mBounds;
    };
    struct Line
    {
        juce::Line<float> mLine;
        juce::Colour mColour;
    };

    explicit PaintLog(const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer(image) {}

    // Keeps a copy of the paint because fillPath and drawLine are not given one. Both read it from
    // here when they log, so the colour has to be set before the shape is drawn.
    void setFill(const juce::FillType& paint) override
    {
        mPaint = paint;
        juce::LowLevelGraphicsSoftwareRenderer::setFill(paint);
    }
    void fillPath(const juce::Path& path, const juce::AffineTransform& transform) override
    {
        // Skips a fill that the base class makes through this method while it draws a line or a
        // glyph. Without this, tests that count fills or index into them would find extra entries.
        if (!mInside)
        {
            // The bounds are taken after the transform passed with the call, so they tell where
            // the shape lands. For a stroke they include the line thickness.
            mFills.push_back({mPaint, path.getBoundsTransformed(transform)});
        }
        juce::LowLevelGraphicsSoftwareRenderer::fillPath(path, transform);
    }
    void drawLine(const juce::Line<float>& line) override
    {
        // Logged before the call is passed on, with the colour of the last setFill.
        mLines.push_back({line, mPaint.colour});
        mInside = true;
        juce::LowLevelGraphicsSoftwareRenderer::drawLine(line);
        mInside = false;
    }
    void drawGlyph(int glyph, const juce::AffineTransform& transform) override
    {
        // The translation part of the glyph's transform is its drawing origin, which is all
        // ExpectCentred needs.
        mGlyphs.emplace_back(transform.getTranslationX(), transform.getTranslationY());
        mInside = true;
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyph, transform);
        mInside = false;
    }
    void drawImage(const juce::Image& image, const juce::AffineTransform& transform) override
    {
        // Logs the target rectangle, not the image's own size, so scaling done by the transform
        // shows in the width and height.
        mImages.push_back(image.getBounds().toFloat().transformedBy(transform));
        juce::LowLevelGraphicsSoftwareRenderer::drawImage(image, transform);
    }

    std::vector<Fill> mFills;
    std::vector<Line> mLines;
    std::vector<juce::Point<float>> mGlyphs; ///< each drawn glyph's left end on the baseline
    std::vector<juce::Rectangle<float>> mImages;

private:
    juce::FillType mPaint;
    // True while the base class draws a line or a glyph; fillPath then passes the path on without
    // logging it.
    bool mInside = false;
};

/// Expects `text` in the 8-point plain font, drawn from glyph `first` on, centred in `box`;
/// gives the index after its last glyph (spaces draw none).
std::size_t ExpectCentred(const std::vector<juce::Point<float>>& glyphs, std::size_t first, const std::string& text,
                          juce::Rectangle<float> box)
{
    const juce::Font font(8.0f, juce::Font::plain);
    // Spaces have no entry in the log, so "-40 db" takes five glyphs, not six. The text should
    // start with a visible character, since the first entry is taken as the left end of the whole
    // string.
    const auto drawn = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
    // Checked before indexing. Giving the end of the log back makes the next label fail in the
    // same way instead of reading past the glyphs.
    if (first + drawn > glyphs.size())
    {
        ADD_FAILURE() << "\"" << text << "\" was not drawn";
        return glyphs.size();
    }
    const juce::Point<float> start = glyphs[first];
    // The left end plus half the string's width must meet the middle of the box.
    EXPECT_NEAR(start.x + font.getStringWidthFloat(text) / 2.0f, box.getCentreX(), 0.05f) << text;
    // The expected baseline is the top of the box, plus half the height left over by the font,
    // plus the ascent. In a box 8 high nothing is left over; in one 10 high the text sits 1 pixel
    // lower.
    EXPECT_NEAR(start.y, box.getY() + (box.getHeight() - font.getHeight()) / 2.0f + font.getAscent(), 0.05f) << text;
    return first + drawn;
}

/// A folder of resources holding a 12 x 20 pin image, the resources folder while it lives.
class PinResources
{
public:
    static constexpr const char* kPin = "parameq_test_pin.png";

    // The process id in the folder's name keeps test processes that run at the same time apart.
    // The previous folder is read in the initialiser list, before the body replaces it.
    PinResources()
        : mFolder(std::filesystem::path(::testing::TempDir()) / ("parameq_pins_" + std::to_string(::getpid()))),
          mPrevious(Resources::GetInstance().GetResourcesFolder())
    {
        std::filesystem::create_directories(mFolder);
        {
            // The inner block closes the stream, so the file is complete before anything loads it.
            juce::Image pin(juce::Image::ARGB, 12, 20, true);
            juce::FileOutputStream out(juce::File((mFolder / kPin).string()));
            EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(pin, out));
        }
        Resources::GetInstance().SetResourcesFolder(mFolder.string() + "/");
    }
    // Puts the old folder back before deleting this one, so the setting doesn't point at a removed
    // folder. The error code overload keeps a failed removal from throwing out of the destructor.
    ~PinResources()
    {
        Resources::GetInstance().SetResourcesFolder(mPrevious);
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

private:
    std::filesystem::path mFolder;
    std::string mPrevious;
};

// Builds a display of 300 x 120 over fourteen parameters for each test. Tests that need other
// attributes, or other values from the start, call Make again, which replaces the display but
// keeps the generator and its values.
class LegacyParamEQ : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // At 0.5 every gain is a factor of 1, so the response is flat until a test changes it. The
        // loops after this one overwrite the switches and the frequencies, so they have to come
        // later.
        for (int i = 0; i < DeprecatedParamEQ::kParamCount; ++i)
            mGenerator.mValues[kFirstId + i] = 0.5f;
        for (const int on : kOn)
            mGenerator.mValues[kFirstId + on] = 1.0f;
        // The handles apart: bands at 0.2, 0.4, 0.6, 0.8.
        for (std::size_t b = 0; b < 4; ++b)
            mGenerator.mValues[kFirstId + kFreq[b]] = 0.2f * static_cast<float>(b + 1);
        Make({});
    }

    void Make(const ParamEQAttributes& attributes, int width = 300, int height = 120)
    {
        // Destroys the old display first. Assigning over it would build the new one while the old
        // one still existed on the same generator.
        mEq.reset();
        mEq = std::make_unique<DeprecatedParamEQ>("eq", attributes, &mGenerator, EqIds());
        // The size given here is the built size, against which later drawing and hit distances are
        // scaled. A test of the scaling therefore builds first and calls setSize afterwards.
        mEq->setBounds(0, 0, width, height);
        mEq->UpdateAfterChildrenLoading();
        // Makes the fill under the curve invisible, so that pixel checks see just the curve, the
        // grid and the labels. A test of the fill has to set the foreground again after Make.
        mEq->Foreground().SetColour(juce::Colours::transparentBlack);
        // Drops whatever building the display left in the journal, so an empty journal later means
        // that the mouse did nothing.
        mGenerator.mJournal.clear();
    }
    // Changes the model first and then tells the display, which reads the value back from the
    // generator.
    void Set(int index, float value)
    {
        mGenerator.Set(kFirstId + index, value);
        mEq->UpdateViewFromModel(kFirstId + index);
    }
    float Value(int index) const { return mGenerator.Value(kFirstId + index); }
    /// Press at `from`, drag to `to`, release.
    void Drag(juce::Point<float> from, juce::Point<float> to,
              juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // All three events carry the press point as the start of the gesture; just the current
        // position changes between them.
        mEq->mouseDown(MouseOn(*mEq, from, from, mods));
        mEq->mouseDrag(MouseOn(*mEq, to, from, mods));
        mEq->mouseUp(MouseOn(*mEq, to, from, mods));
    }
    int Writes() const
    {
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test. Begin and end entries are not counted.
        return static_cast<int>(std::count_if(mGenerator.mJournal.begin(), mGenerator.mJournal.end(),
                                               [](const std::string& l) { return l.rfind("set ", 0) == 0; }));
    }
    juce::Image Paint()
    {
        // The image starts out clear, so a pixel with alpha 0 was not touched by the drawing.
        juce::Image image(juce::Image::ARGB, mEq->getWidth(), mEq->getHeight(), true);
        juce::Graphics g(image);
        mEq->DrawComponent(g);
        return image;
    }
    /// Paints into a log of what was drawn.
    std::unique_ptr<PaintLog> Log()
    {
        mLogImage = juce::Image(juce::Image::ARGB, mEq->getWidth(), mEq->getHeight(), true);
        auto log = std::make_unique<PaintLog>(mLogImage);
        juce::Graphics g(*log);
        mEq->DrawComponent(g);
        return log;
    }
    // Opaque white lets brightness and alpha be read straight from the pixels, and makes the
    // half-transparent grid lines easy to tell from the full colour.
    static ParamEQAttributes White()
    {
        ParamEQAttributes attributes;
        attributes.mColour = juce::Colours::white;
        return attributes;
    }

    // Declared first, so JUCE is running before the display is built and is shut down after it is
    // gone. The generator also comes before the display, which holds a pointer to it.
    juce::ScopedJuceInitialiser_GUI mJuce;
    GestureGenerator mGenerator;
    std::unique_ptr<DeprecatedParamEQ> mEq;
    juce::Image mLogImage;
};

TEST_F(LegacyParamEQ, MapsAndAxisValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values between the table's entries are interpolated linearly: 0.05 is halfway from 20 to
    // 130.105, which gives 75.0525. Values outside 0 to 1 are held at the ends, and NaN gives the
    // lowest frequency.
    const std::pair<double, double> frequencies[] = {
        {0.0, 20.0}, {0.05, 75.0525}, {0.5, 2018.0}, {0.95, 16380.513}, {1.0, 20000.0}, {-0.5, 20.0}, {nan, 20.0}};
    for (const auto& [value, hz] : frequencies)
        EXPECT_NEAR(mEq->ValueToFrequency(value), hz, 1e-3) << value;
    // From the middle up the factor rises by 18 per unit, so 0.75 gives 1 + 0.25 x 18 = 5.5.
    // Inputs outside 0 to 1 stay at 0.1 and 10.
    const std::pair<double, double> gains[] = {{0.5, 1.0}, {0.75, 5.5}, {1.0, 10.0}, {2.0, 10.0}, {0.0, 0.1}, {-1.0, 0.1}};
    for (const auto& [value, factor] : gains)
        EXPECT_NEAR(DeprecatedParamEQ::GainValueToFactor(value), factor, 1e-12) << value;
    // The Q map is not a straight line: the first tenth adds 0.5 and the last one adds 2.
    const std::pair<double, double> qs[] = {{0.0, 1.0}, {0.1, 1.5}, {0.9, 18.0}, {1.0, 20.0}, {-1.0, 1.0}};
    for (const auto& [value, q] : qs)
        EXPECT_NEAR(DeprecatedParamEQ::QValueToQ(value), q, 1e-12) << value;

    // The number is rounded down to one decimal, also below zero: 26.666 becomes 26.6 but -13.333
    // becomes -13.4. A zero decimal is left out, and thousands are shortened with a K.
    const std::pair<double, const char*> labels[] = {
        {20000.0, "20K"}, {1204.197, "1.2K"}, {12.0, "12"},    {-40.0, "-40"}, {-26.666666, "-26.7"},
        {-13.333333, "-13.4"}, {0.0, "0"},  {13.333333, "13.3"}, {26.666666, "26.6"}, {999.99, "999.9"}};
    for (const auto& [value, text] : labels)
        EXPECT_EQ(DeprecatedParamEQ::FormatAxisValue(value), text) << value;
}

TEST_F(LegacyParamEQ, ColumnsMapToBandValuesAndBack)
{
    // 300 wide with the grid: left 35, span 255, 12 Hz to 12 x 1666 Hz.
    const auto columnFrequency = [](double x) { return 12.0 * std::pow(1666.0, (x - 35.0) / 255.0); };
    for (const double x : {60.0, 100.0, 150.0, 200.0, 250.0, 289.0})
    {
        // Checked by going back through ValueToFrequency, so the two maps have to be inverses of
        // each other at these columns.
        const double value = mEq->XToBandValue(x, 1);
        EXPECT_NEAR(mEq->ValueToFrequency(value), columnFrequency(x), columnFrequency(x) * 1e-9) << x;
        // FrequencyToX gives whole columns, so a rounding error just below a boundary would lose
        // one. The factor 1.0001 lifts the frequency clear of it, and is far less than the 2.95 %
        // between two columns.
        EXPECT_NEAR(mEq->FrequencyToX(columnFrequency(x) * 1.0001), x, 0.0) << x;
    }
    // Below the table's first entry and past its last.
    EXPECT_EQ(mEq->XToBandValue(36.0, 1), 0.0);
    // Column 0 lies left of the plot and still gives a value inside the range.
    EXPECT_EQ(mEq->XToBandValue(0.0, 1), 0.0);
    EXPECT_EQ(mEq->XToBandValue(400.0, 1), 1.0);
}

TEST_F(LegacyParamEQ, ResponseAtBandCentresMatchesABiquadEvaluatedHere)
{
    struct Case
    {
        int band;
        float frequency;
        float gain;
        float q;
    };
    // Each band appears once with a boost and once with a cut. The Q entries of bands 1 and 4 are
    // placeholders that are not written.
    const Case cases[] = {{1, 0.2f, 0.8f, 0.0f}, {1, 0.3f, 0.1f, 0.0f}, {2, 0.45f, 0.9f, 0.3f}, {2, 0.5f, 0.2f, 0.7f},
                          {3, 0.6f, 0.7f, 1.0f}, {3, 0.65f, 0.3f, 0.0f}, {4, 0.8f, 0.95f, 0.0f}, {4, 0.7f, 0.05f, 0.0f}};
    for (const Case& c : cases)
    {
        const auto b = static_cast<std::size_t>(c.band - 1);
        // With the other three bands off, the summed response is that of the band under test.
        for (std::size_t other = 0; other < 4; ++other)
            mGenerator.Set(kFirstId + kOn[other], other == b ? 1.0f : 0.0f);
        mGenerator.Set(kFirstId + kFreq[b], c.frequency);
        mGenerator.Set(kFirstId + kFreq[b] + 1, c.gain);
        // Bands 1 and 4 have their switch at this index, so writing the Q of 0 there would turn
        // the band off.
        if (c.band == 2 || c.band == 3)
            mGenerator.Set(kFirstId + kFreq[b] + 2, c.q);
        // The values were written to the generator without telling the display. The test relies on
        // this one update to take in all of them, not just the first id.
        mEq->UpdateViewFromModel(kFirstId);

        const double centre = mEq->BandFrequency(c.band, c.frequency);
        // Gain and Q pass through the display's own maps, whose values MapsAndAxisValues checks,
        // so a difference here points to the filter arithmetic.
        const double expected = ReferenceBandDb(c.band, centre, DeprecatedParamEQ::GainValueToFactor(c.gain),
                                                DeprecatedParamEQ::QValueToQ(c.q), 1666.0);
        EXPECT_NEAR(mEq->GainAt(centre), expected, 1e-6) << "band " << c.band << " at " << centre << " Hz";
    }
}

TEST_F(LegacyParamEQ, FlatResponseIsAStraightLineAtMidHeightWithItsLabels)
{
    Make(White());
    // 120 high with the grid: bottom 14, top 5, plot height 101; 0 dB at 106 - 50.5.
    const juce::Rectangle<float> curve = mEq->GetCurvePath().getBounds();
    // A path through equal values has no height, so its top is also the line's position.
    EXPECT_FLOAT_EQ(curve.getY(), 55.5f);
    EXPECT_FLOAT_EQ(curve.getHeight(), 0.0f);
    const juce::Image image = Paint();
    KeepSnapshot(image, "parameq_flat");
    // Row 55 covers 55 to 56, with the curve's centre line at 55.5.
    EXPECT_GT(image.getPixelAt(140, 55).getBrightness(), 0.9f);
    // Row 75 lies between the gain lines at 55 and 80, and column 140 between the vertical lines
    // at 127 and 150, so nothing should be drawn there.
    EXPECT_EQ(image.getPixelAt(140, 75).getAlpha(), 0);
    // The first label, "12Hz", under the left edge; the last, "20K", under the right one.
    EXPECT_EQ(DeprecatedParamEQ::FormatAxisValue(12.0) + "Hz", "12Hz");
    EXPECT_EQ(DeprecatedParamEQ::FormatAxisValue(20000.0), "20K");
    // Looks for ink in the bottom 8 rows, where the frequency labels stand. The alpha limit passes
    // over faint edge pixels.
    const auto inked = [&image](int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            for (int y = 112; y < 120; ++y)
                if (image.getPixelAt(x, y).getAlpha() > 100)
                    return true;
        return false;
    };
    // The first label's box starts 16 left of column 35 and is 33 wide, which gives 19 to 52. The
    // last one starts at 290 - 28 = 262 and runs on past the right edge of the image.
    EXPECT_TRUE(inked(19, 52));
    EXPECT_TRUE(inked(262, 300));
}

TEST_F(LegacyParamEQ, ANonFlatResponseIsSmoothedByACentredFivePointAverage)
{
    Set(kFreq[1] + 1, 0.95f); // a sharp peak on band 2
    // 300 x 120 with the grid: columns from 36, left 35, span 255, 12 Hz to 12 x 1666 Hz;
    // y = 106 - (40 + dB) x 101 / 80 inside 5..106.
    const auto raw = [this](double x) {
        // The curve before smoothing, with 101 / 80 = 1.2625 pixels per dB: 40 dB is at 5, 0 dB at
        // 55.5 and -40 dB at 106. Anything beyond is held at the plot's edge before the average is
        // taken.
        const double dB = mEq->GainAt(12.0 * std::pow(1666.0, (x - 35.0) / 255.0));
        return std::clamp(106.0 - (40.0 + dB) * 101.0 / 80.0, 5.0, 106.0);
    };
    std::vector<juce::Point<float>> points;
    // Takes the lineTo points alone. The path's start point is another kind of element, so the
    // first point here is column 36.
    for (juce::Path::Iterator it(mEq->GetCurvePath()); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back(it.x1, it.y1);
    ASSERT_GT(points.size(), 200u);
    EXPECT_EQ(points.front().x, 36.0f);
    const int n = static_cast<int>(points.size());
    double largestEffect = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // The number of neighbours on each side shrinks near the ends so that the window stays
        // centred: none for the first and last point, one for the next, then two.
        const int a = std::min({2, i, n - 1 - i});
        double sum = 0.0;
        for (int j = i - a; j <= i + a; ++j)
            sum += raw(points[static_cast<std::size_t>(j)].x);
        const double expected = sum / (2 * a + 1);
        ASSERT_NEAR(points[static_cast<std::size_t>(i)].y, expected, 1e-3) << "column " << points[static_cast<std::size_t>(i)].x;
        largestEffect = std::max(largestEffect, std::abs(expected - raw(points[static_cast<std::size_t>(i)].x)));
    }
    // Without a visible effect somewhere, the loop above would also pass for a curve that was not
    // smoothed at all.
    EXPECT_GT(largestEffect, 0.1) << "the peak is rounded off by the average";
    EXPECT_EQ(points.front().y, static_cast<float>(raw(36.0))) << "the end values stay";
}

TEST_F(LegacyParamEQ, ADisabledDisplayIgnoresTheMouse)
{
    Make(White());
    mEq->setEnabled(false);
    const juce::Point<float> band2 = mEq->HandleCentre(2);
    Drag(band2, band2 + juce::Point<float>(30.0f, -20.0f));
    // Not even a begin may be recorded, since an opened gesture would already reach the host side.
    EXPECT_TRUE(mGenerator.mJournal.empty());
    EXPECT_FLOAT_EQ(Value(kFreq[1]), 0.4f);
    mEq->setEnabled(true);
    // The same drag is repeated as a control: it shows that the press point does hit the handle,
    // so the silence before came from the disabled state.
    Drag(band2, band2 + juce::Point<float>(30.0f, -20.0f));
    EXPECT_GT(Value(kFreq[1]), 0.4f) << "enabled again, the same drag moves the band";
}

TEST_F(LegacyParamEQ, APinImageSetsTheHitDistanceByItsHeight)
{
    // A 20-pixel pin: a press hits within trunc((20 x 0.5 x H / reference)^2) squared pixels,
    // 100 at the built height and 400 at twice it; without the pin, within 3 x point size (30).
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("parameq_pin_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        juce::Image pin(juce::Image::ARGB, 12, 20, true);
        juce::FileOutputStream out(juce::File((folder / "parameq_test_pin.png").string()));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(pin, out));
    }
    const std::string previousResources = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().SetResourcesFolder(folder.string() + "/");
    struct Case
    {
        bool pin;
        int height;
        float offset; // below the handle of band 2
        bool hits;
    };
    // The limit itself still counts as a hit: 10 squared is 100 and 20 squared is 400, while 10.5
    // and 20.5 give 110.25 and 420.25. Without a pin, 5 squared is 25 and within 30, but 6 squared
    // is 36.
    const Case cases[] = {{true, 120, 10.0f, true},  {true, 120, 10.5f, false}, {true, 240, 20.0f, true},
                          {true, 240, 20.5f, false}, {false, 120, 5.0f, true},  {false, 120, 6.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pin) + " " + std::to_string(c.height) + " " + std::to_string(c.offset));
        ParamEQAttributes attributes = White();
        if (c.pin)
            attributes.mPinImage = "parameq_test_pin.png";
        Make(attributes);
        // Resized after building at 120, so the hit distance grows with the ratio of the heights.
        // Building at 240 would make that the reference.
        mEq->setSize(300, c.height);
        const juce::Point<float> at = mEq->HandleCentre(2) + juce::Point<float>(0.0f, c.offset);
        mEq->mouseDown(MouseOn(*mEq, at, at));
        // A selection of -1 means that no handle was hit.
        EXPECT_EQ(mEq->GetSelectedBand(), c.hits ? 2 : -1);
        mEq->mouseUp(MouseOn(*mEq, at, at));
    }
    // The display that loaded the pin goes before the folder is switched back and removed.
    mEq.reset();
    Resources::GetInstance().SetResourcesFolder(previousResources);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(LegacyParamEQ, ThreeGainLinesDrawTheInnerFiveLines)
{
    ParamEQAttributes attributes = White();
    attributes.mDBLines = 3;
    attributes.mFreqLines = 1; // no vertical lines in the way
    Make(attributes);
    // Band 1 alone, a -20 dB shelf up to 20 kHz: the curve runs at y 80.75, off the lines.
    Set(0, 1.0f);
    Set(1, 0.0f);
    // These are positions in kOn, counted from 0, so they switch off bands 2, 3 and 4.
    for (const int band : {1, 2, 3})
        mGenerator.Set(kFirstId + kOn[static_cast<std::size_t>(band)], 0.0f);
    mEq->UpdateViewFromModel(kFirstId);
    const juce::Image image = Paint();
    KeepSnapshot(image, "parameq_db_lines_3");
    // y = floor(106 - (40 / 3 i + 40) x 101 / 80) for i = -2..2; a one-pixel line on a pixel
    // edge covers half of the rows on either side.
    for (const auto& [y, alpha] : std::vector<std::pair<int, int>>{{89, 128}, {72, 128}, {55, 255}, {38, 128}, {21, 128}})
    {
        // A line at 89 covers 88.5 to 89.5, half of row 88 and half of row 89. The grid lines
        // therefore leave an alpha of about 64 in both rows, and the full-colour 0 dB line about
        // 127.
        EXPECT_NEAR(image.getPixelAt(200, y).getAlpha(), alpha / 2, 8) << y;
        EXPECT_NEAR(image.getPixelAt(200, y - 1).getAlpha(), alpha / 2, 8) << y;
    }
    // Row 30 is where the default set of lines has its 20 dB line; with three lines it falls
    // between 21 and 38 and stays clear.
    EXPECT_EQ(image.getPixelAt(200, 30).getAlpha(), 0);
}

TEST_F(LegacyParamEQ, HandleDragsWriteInsideTheirGestures)
{
    Make(White());
    const juce::Point<float> band2 = mEq->HandleCentre(2);

    // Left drag: frequency and gain follow the mouse, inside begin .. end of band 2's ids.
    Drag(band2, band2 + juce::Point<float>(30.0f, -20.0f));
    EXPECT_GT(Value(kFreq[1]), 0.4f);
    // The plot's top is gain 1 and its bottom gain 0, over 101 pixels from 5. A release at y 35.5,
    // for example, gives 1 - 30.5 / 101, about 0.698.
    EXPECT_NEAR(Value(kFreq[1] + 1), 1.0f - (band2.y - 20.0f - 5.0f) / 101.0f, 1e-6);
    ExpectBracketed(mGenerator.mJournal);
    // The gesture opens with band 2's frequency (700 + 3) and closes with its Q (700 + 5), so Q
    // belongs to it even when the left button moves just frequency and gain.
    EXPECT_EQ(mGenerator.mJournal.front(), "begin 703");
    EXPECT_EQ(mGenerator.mJournal.back(), "end 705");
    EXPECT_EQ(mEq->GetSelectedBand(), -1);

    // Right drag upwards on band 2 raises Q from its value at the press, capped at 1.
    mGenerator.mJournal.clear();
    // The left drag moved the handle, so its place has to be asked for again before pressing.
    const juce::Point<float> moved = mEq->HandleCentre(2);
    Drag(moved, moved + juce::Point<float>(0.0f, -30.0f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_NEAR(Value(kQ2), 0.5f + 30.0f / 101.0f, 1e-6);
    // A right drag leaves frequency and gain alone, so the same point still hits the handle.
    // Starting from about 0.797, a rise of 300 / 101 would go far over 1.
    Drag(moved, moved + juce::Point<float>(0.0f, -300.0f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(Value(kQ2), 1.0f);
    ExpectBracketed(mGenerator.mJournal);

    // Right drag on band 1 changes nothing.
    mGenerator.mJournal.clear();
    const juce::Point<float> band1 = mEq->HandleCentre(1);
    Drag(band1, band1 + juce::Point<float>(40.0f, -40.0f), juce::ModifierKeys::rightButtonModifier);
    // Counts writes instead of asking for an empty journal, because the press may still open and
    // close a gesture.
    EXPECT_EQ(Writes(), 0);
    ExpectBracketed(mGenerator.mJournal);

    // Far from every handle: no gesture, and the drag writes nothing.
    mGenerator.mJournal.clear();
    Drag({5.0f, 5.0f}, {150.0f, 60.0f});
    EXPECT_TRUE(mGenerator.mJournal.empty());
}

TEST_F(LegacyParamEQ, BandLimitsKeepTheHandleBetweenTheirFrequencies)
{
    ParamEQAttributes attributes = White();
    // The limits are indexed from 0, so entry 1 belongs to band 2.
    attributes.mBandMin[1] = 100;
    attributes.mBandMax[1] = 400;
    Make(attributes);
    for (const float value : {0.0f, 0.3f, 0.7f, 1.0f})
    {
        const double f = mEq->BandFrequency(2, value);
        EXPECT_GE(f, 100.0);
        EXPECT_LE(f, 400.0);
    }
    const juce::Point<float> start = mEq->HandleCentre(2);
    // The drag goes to column 0, left of the plot, so the stop comes from the band's limit of 100
    // Hz. The drag to column 300 below does the same for 400 Hz.
    Drag(start, {0.0f, start.y});
    EXPECT_FLOAT_EQ(mEq->HandleCentre(2).x, static_cast<float>(mEq->FrequencyToX(100.0)));
    const juce::Point<float> left = mEq->HandleCentre(2);
    Drag(left, {300.0f, left.y});
    EXPECT_FLOAT_EQ(mEq->HandleCentre(2).x, static_cast<float>(mEq->FrequencyToX(400.0)));
}

TEST_F(LegacyParamEQ, NoRoomForAPlotDrawsNothingAndIgnoresTheMouse)
{
    // Narrower than the margins, exactly as wide, lower than them.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{40, 120}, {45, 120}, {300, 18}})
    {
        Make(White(), w, h);
        EXPECT_TRUE(mEq->IsPlotEmpty()) << w << "x" << h;
        const juce::Image image = Paint();
        bool any = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                any = any || image.getPixelAt(x, y).getAlpha() != 0;
        EXPECT_FALSE(any) << w << "x" << h;
        // Presses in the middle, where a handle would be most likely, and moves away; neither may
        // leave an entry in the journal.
        Drag({static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f}, {1.0f, 1.0f});
        EXPECT_TRUE(mGenerator.mJournal.empty()) << w << "x" << h;
    }
}

TEST_F(LegacyParamEQ, TheFrequencyMapRunsThroughItsOwnTable)
{
    // 12 Hz to 20 kHz uses all eleven entries, one per tenth of the value.
    const double table[] = {20.0,     130.105,  319.81,   661.677,   1204.197, 2018.0,
                            3242.058, 5129.896, 8095.801, 12761.026, 20000.0};
    for (int i = 0; i <= 10; ++i)
    {
        EXPECT_NEAR(mEq->ValueToFrequency(i / 10.0), table[i], 1e-9) << i;
    }
    // And back: column 235 (about 4 kHz) lies in the segment from 3242.058 to 5129.896 Hz.
    const double f = 12.0 * std::pow(10.0, std::log10(1666.0) * 200.0 / 255.0);
    // The segment starts at entry 6. About 4036 Hz is 0.42 of the way through it, so the value is
    // (6 + 0.42) / 10, about 0.642. The interpolation runs in hertz, not in its logarithm.
    EXPECT_NEAR(mEq->XToBandValue(235.0, 1), ((f - 3242.058) / (5129.896 - 3242.058) + 6.0) / 10.0, 1e-12);
}

TEST_F(LegacyParamEQ, TheCurveGlowsOrIsStrokedScaledByTheHeight)
{
    // Without the grid: the flat curve first (its glow layers, then the stroke), then the fill.
    struct Case
    {
        bool glow;
        int height; // built at 120
        std::vector<float> widths;
    };
    // The glow layers are 10, 8, 6.5 and 4 times the stroke of 3, drawn from the widest to the
    // narrowest. All widths follow the height, so they are halved at 60 and the stroke is doubled
    // at 240.
    const Case cases[] = {{false, 120, {3.0f}},
                          {false, 240, {6.0f}},
                          {true, 120, {30.0f, 24.0f, 19.5f, 12.0f, 3.0f}},
                          {true, 60, {15.0f, 12.0f, 9.75f, 6.0f, 1.5f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.glow ? "glow " : "plain ") + std::to_string(c.height));
        ParamEQAttributes attributes = White();
        // With the grid on, the frame would be the first fill and shift the layers counted below.
        attributes.mDrawGrid = false;
        attributes.mDrawGlow = c.glow;
        Make(attributes);
        mEq->setSize(300, c.height);
        const std::unique_ptr<PaintLog> log = Log();
        // The gradient fill comes right after the curve's strokes, so it marks where they end.
        const auto gradient = std::find_if(log->mFills.begin(), log->mFills.end(),
                                           [](const PaintLog::Fill& f) { return f.mPaint.isGradient(); });
        ASSERT_NE(gradient, log->mFills.end());
        std::vector<float> widths;
        for (auto f = log->mFills.begin(); f != gradient; ++f)
        {
            // The flat curve has no height of its own, so the height of a stroke's bounds is its
            // width.
            widths.push_back(f->mBounds.getHeight());
        }
        ASSERT_EQ(widths.size(), c.widths.size());
        for (std::size_t i = 0; i < widths.size(); ++i)
        {
            EXPECT_NEAR(widths[i], c.widths[i], 0.01f) << i;
        }
        // The entry before the gradient exists, because the size check above has already required
        // at least one stroke.
        EXPECT_EQ(gradient[-1].mPaint.colour, juce::Colours::white) << "the stroke in the full colour";
        if (c.glow)
        {
            EXPECT_LT(log->mFills.front().mPaint.colour.getAlpha(), 16) << "the glow is faint";
        }
    }
}

TEST_F(LegacyParamEQ, TheFillFadesTheForegroundOutTowardsTheMiddle)
{
    for (const int height : {120, 200})
    {
        SCOPED_TRACE(height);
        Make(White(), 300, height);
        // Set after Make, which leaves the foreground transparent.
        mEq->Foreground().SetColour(juce::Colour(0xC8112233u));
        Set(kFreq[1] + 1, 0.9f); // a boost, so the fill has an area
        const std::unique_ptr<PaintLog> log = Log();
        const auto fill = std::find_if(log->mFills.begin(), log->mFills.end(),
                                       [](const PaintLog::Fill& f) { return f.mPaint.isGradient(); });
        ASSERT_NE(fill, log->mFills.end());
        const juce::ColourGradient& gradient = *fill->mPaint.gradient;
        const auto h = static_cast<float>(height);
        EXPECT_FALSE(gradient.isRadial);
        // The gradient follows the component's height, not the plot's: 30 to 90 at a height of
        // 120, 50 to 150 at 200.
        EXPECT_EQ(gradient.point1, juce::Point<float>(0.0f, 0.25f * h));
        EXPECT_EQ(gradient.point2, juce::Point<float>(0.0f, 0.75f * h));
        ASSERT_EQ(gradient.getNumColours(), 3);
        // The alpha C8 is 200, and half of it is 100, which is 64 in hexadecimal.
        EXPECT_EQ(gradient.getColour(0), juce::Colour(0x64112233u)) << "half the foreground's alpha";
        EXPECT_EQ(gradient.getColour(2), juce::Colour(0x64112233u));
        EXPECT_DOUBLE_EQ(gradient.getColourPosition(1), 0.5);
        EXPECT_EQ(gradient.getColour(1).getAlpha(), 0) << "transparent at the middle";
        // The fill spans the whole component without the grid margins showing in its bounds.
        EXPECT_FLOAT_EQ(fill->mBounds.getX(), 0.0f);
        EXPECT_FLOAT_EQ(fill->mBounds.getRight(), 300.0f);
    }
}

TEST_F(LegacyParamEQ, TheGridDrawsItsLinesFrameAndCentredLabels)
{
    // 300 x 120: left 35, right 10, top 5, bottom 14, plot height 101; 12 Hz to 12 x 1666 Hz in
    // 11 steps; the plot ends at column 290.
    Make(White());
    const std::unique_ptr<PaintLog> log = Log();
    const juce::Colour grid = juce::Colours::white.withAlpha(static_cast<juce::uint8>(128));
    const auto x = [this](int i) { return static_cast<float>(mEq->FrequencyToX(12.0 * std::pow(10.0, std::log10(1666.0) * i / 11.0))); };
    // Ten inner frequency lines and then three inner gain lines. The outermost values get a label
    // but no line, and the frame is logged as a fill.
    ASSERT_EQ(log->mLines.size(), 10u + 3u);
    for (int i = 1; i <= 10; ++i)
    {
        const PaintLog::Line& line = log->mLines[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(line.mLine, juce::Line<float>(x(i), 5.0f, x(i), 106.0f)) << i;
        EXPECT_EQ(line.mColour, grid) << i;
    }
    // The inner gain lines at -20, 0 and 20 dB, the 0 dB line in the full colour.
    const std::pair<float, juce::Colour> gains[] = {{80.0f, grid}, {55.0f, juce::Colours::white}, {30.0f, grid}};
    // The heights are cut to whole pixels: 20 dB is at 106 - 60 x 1.2625 = 30.25, so 30. The lines
    // end at 289, the last column of the plot.
    for (std::size_t i = 0; i < 3; ++i)
    {
        const PaintLog::Line& line = log->mLines[10 + i];
        EXPECT_EQ(line.mLine, juce::Line<float>(35.0f, gains[i].first, 289.0f, gains[i].first)) << i;
        EXPECT_EQ(line.mColour, gains[i].second) << i;
    }
    // The frame: corner 4, line 2, from (35, 5), 290 - 35 - 1.5 wide and 100 high.
    ASSERT_FALSE(log->mFills.empty());
    EXPECT_EQ(log->mFills.front().mPaint.colour, juce::Colours::white);
    const juce::Rectangle<float> frame = log->mFills.front().mBounds;
    // The 2-pixel outline is centred on its rectangle and so reaches 1 pixel further on each side:
    // 35 becomes 34, and 253.5 becomes 255.5 wide.
    EXPECT_NEAR(frame.getX(), 34.0f, 1e-3f);
    EXPECT_NEAR(frame.getY(), 4.0f, 1e-3f);
    EXPECT_NEAR(frame.getWidth(), 255.5f, 1e-3f);
    EXPECT_NEAR(frame.getHeight(), 102.0f, 1e-3f);

    // The labels, frequencies first: 8 high at the bottom, c = 16 left of the line (3 more
    // inside, 12 more for the last, which is wider by the right margin); then the gains, 31 wide.
    std::size_t glyph = 0;
    // The index runs through one log for all labels, so the order of these calls has to match the
    // order of drawing.
    glyph = ExpectCentred(log->mGlyphs, glyph, "12Hz", {x(0) - 16.0f, 112.0f, 33.0f, 8.0f});
    for (int i = 1; i <= 10; ++i)
    {
        const std::string text = DeprecatedParamEQ::FormatAxisValue(12.0 * std::pow(10.0, std::log10(1666.0) * i / 11.0));
        glyph = ExpectCentred(log->mGlyphs, glyph, text, {x(i) - 19.0f, 112.0f, 33.0f, 8.0f});
    }
    glyph = ExpectCentred(log->mGlyphs, glyph, "20K", {x(11) - 28.0f, 112.0f, 43.0f, 8.0f});
    const std::pair<const char*, float> dBs[] = {{"-40 db", 106.0f}, {"-20 db", 80.0f}, {"0 db", 55.0f}, {"20 db", 30.0f}, {"40 db", 5.0f}};
    for (const auto& [text, y] : dBs)
    {
        // Each gain label is centred on its line, from 4 above to 4 below, inside the left margin.
        glyph = ExpectCentred(log->mGlyphs, glyph, text, {0.0f, y - 4.0f, 31.0f, 8.0f});
    }
}

TEST_F(LegacyParamEQ, HandlesAreNumberedDotsOrThePinScaledToTheHeight)
{
    const PinResources pins;
    struct Case
    {
        bool pin;
        int height; // built at 120
        bool band2On;
        float pinSize;
    };
    const Case cases[] = {{false, 120, true, 0.0f}, {false, 120, false, 0.0f}, {true, 120, true, 20.0f},
                          {true, 240, false, 40.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pin ? "pin " : "dots ") + std::to_string(c.height) + (c.band2On ? "" : " band 2 off"));
        ParamEQAttributes attributes = White();
        attributes.mDrawGrid = false; // no labels before the numbers
        if (c.pin)
        {
            attributes.mPinImage = PinResources::kPin;
        }
        // Put in the generator before Make, so the display is built with this state and needs no
        // extra update.
        mGenerator.mValues[kFirstId + kOn[1]] = c.band2On ? 1.0f : 0.0f;
        Make(attributes);
        mEq->setSize(300, c.height);
        const std::unique_ptr<PaintLog> log = Log();
        std::vector<int> bands{1, 3, 4};
        if (c.band2On)
        {
            // Inserted at position 1 to keep the bands in ascending order, which is the order they
            // are expected to be drawn in.
            bands.insert(bands.begin() + 1, 2);
        }
        if (c.pin)
        {
            ASSERT_EQ(log->mImages.size(), bands.size());
            for (std::size_t i = 0; i < bands.size(); ++i)
            {
                // The pin lands in a square as wide as it is high, although the image is 12 x 20.
                // Its side is the image's height times the ratio of the heights, 20 x 240 / 120 =
                // 40.
                const juce::Rectangle<float> expected =
                    juce::Rectangle<float>(c.pinSize, c.pinSize).withCentre(mEq->HandleCentre(bands[i]));
                EXPECT_NEAR(log->mImages[i].getX(), expected.getX(), 1e-3f) << bands[i];
                EXPECT_NEAR(log->mImages[i].getY(), expected.getY(), 1e-3f) << bands[i];
                EXPECT_NEAR(log->mImages[i].getWidth(), c.pinSize, 1e-3f) << bands[i];
                EXPECT_NEAR(log->mImages[i].getHeight(), c.pinSize, 1e-3f) << bands[i];
            }
            EXPECT_TRUE(log->mGlyphs.empty()) << "a pin carries no number";
            continue;
        }
        EXPECT_TRUE(log->mImages.empty());
        // After the curve and the fill: one dot of the point size per band that is on.
        ASSERT_EQ(log->mFills.size(), 2 + bands.size());
        std::size_t glyph = 0;
        for (std::size_t i = 0; i < bands.size(); ++i)
        {
            const juce::Point<float> centre = mEq->HandleCentre(bands[i]);
            // Entries 0 and 1 are the curve's stroke and the fill, so the dots start at 2.
            const PaintLog::Fill& dot = log->mFills[2 + i];
            EXPECT_EQ(dot.mPaint.colour, juce::Colours::white) << bands[i];
            EXPECT_NEAR(dot.mBounds.getWidth(), 10.0f, 1e-3f) << bands[i];
            EXPECT_NEAR(dot.mBounds.getHeight(), 10.0f, 1e-3f) << bands[i];
            EXPECT_NEAR(dot.mBounds.getCentreX(), centre.x, 1e-3f) << bands[i];
            EXPECT_NEAR(dot.mBounds.getCentreY(), centre.y, 1e-3f) << bands[i];
            // The number in a box as wide as the dot and 10 high, 2 pixels below it.
            glyph = ExpectCentred(log->mGlyphs, glyph, std::to_string(bands[i]),
                                  {centre.x - 5.0f, centre.y + 7.0f, 10.0f, 10.0f});
        }
        // Any glyph left over would be a number for a band that is off, or a label that should not
        // be there.
        EXPECT_EQ(glyph, log->mGlyphs.size());
    }
    // The fixture's display outlives this function's locals, so it is destroyed here, while the
    // pin's folder is still in place.
    mEq.reset();
}

TEST_F(LegacyParamEQ, OfTwoHandlesAtTheSamePlaceTheEarlierBandIsHit)
{
    struct Case
    {
        const char* name;
        float freq2; // band values; the gains all 0.5
        float freq3;
        float freq1;
        float on2;
        float dx; // press right of band 2's handle
        int hit;
    };
    // Equal distances go to the lower band, and a band that is off is passed over. In the last
    // case the distance to band 3 is 0 and to band 2 is 1, so the nearer handle wins although both
    // are in reach.
    const Case cases[] = {{"2 and 3 together", 0.5f, 0.5f, 0.2f, 1.0f, 0.0f, 2},
                          {"2 and 3 together, 2 off", 0.5f, 0.5f, 0.2f, 0.0f, 0.0f, 3},
                          {"1 and 2 together", 0.5f, 0.8f, 0.5f, 1.0f, 0.0f, 1},
                          {"3 a column right of 2, pressed on 3", 0.5f, 0.505f, 0.2f, 1.0f, 1.0f, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mGenerator.mValues[kFirstId + kFreq[0]] = c.freq1;
        mGenerator.mValues[kFirstId + kFreq[1]] = c.freq2;
        mGenerator.mValues[kFirstId + kFreq[2]] = c.freq3;
        mGenerator.mValues[kFirstId + kOn[1]] = c.on2;
        Make(White());
        const juce::Point<float> at = mEq->HandleCentre(c.on2 != 0.0f ? 2 : 3) + juce::Point<float>(c.dx, 0.0f);
        if (c.hit == 3 && c.dx != 0.0f)
        {
            // Guards the case itself. A value of 0.505 is 2018 + 0.05 x 1224, about 2079 Hz, which
            // is 3 % higher and so just over one column.
            ASSERT_EQ(mEq->HandleCentre(3).x, mEq->HandleCentre(2).x + 1.0f) << "the handles one column apart";
        }
        mEq->mouseDown(MouseOn(*mEq, at, at));
        EXPECT_EQ(mEq->GetSelectedBand(), c.hit);
        mEq->mouseUp(MouseOn(*mEq, at, at));
    }
}

TEST_F(LegacyParamEQ, ABandIsOnWhenItsOnValueRoundedUpIsNotZero)
{
    // Bands 2 and 3 at the same place: a press there takes band 2 while it is on, else band 3.
    struct Case
    {
        float on2;
        int hit;
    };
    // The value 0.2 is the telling one: rounding to the nearest whole number would turn the band
    // off, rounding up keeps it on.
    const Case cases[] = {{0.0f, 3}, {0.2f, 2}, {0.5f, 2}, {0.7f, 2}, {1.0f, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.on2);
        mGenerator.mValues[kFirstId + kFreq[1]] = 0.5f;
        mGenerator.mValues[kFirstId + kFreq[2]] = 0.5f;
        mGenerator.mValues[kFirstId + kOn[1]] = c.on2;
        Make(White());
        // Both handles share this point, so it can be taken from band 3 whether or not band 2 is
        // on.
        const juce::Point<float> at = mEq->HandleCentre(3);
        mEq->mouseDown(MouseOn(*mEq, at, at));
        EXPECT_EQ(mEq->GetSelectedBand(), c.hit);
        mEq->mouseUp(MouseOn(*mEq, at, at));
    }
}

TEST_F(LegacyParamEQ, AResizeRebuildsTheCurve)
{
    // The flat curve runs from the left margin to the last column before the plot's end
    // (11 pixels in from the right), at the middle of the plot.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{600, 240}, {200, 60}, {300, 120}})
    {
        // The display was built at 300 x 120 and is now just resized, so the curve has to be
        // recalculated without another call to the setup functions.
        mEq->setSize(w, h);
        const juce::Rectangle<float> curve = mEq->GetCurvePath().getBounds();
        EXPECT_FLOAT_EQ(curve.getX(), 35.0f) << w << "x" << h;
        EXPECT_FLOAT_EQ(curve.getRight(), static_cast<float>(w - 11)) << w << "x" << h;
        // The bottom margin of 14 and the total of 19 rows don't scale. At a height of 240 the
        // plot ends at 226 and is 221 high, so the curve lies at 115.5.
        EXPECT_FLOAT_EQ(curve.getY(), static_cast<float>(h - 14) - static_cast<float>(h - 19) / 2.0f) << w << "x" << h;
        EXPECT_FLOAT_EQ(curve.getHeight(), 0.0f) << w << "x" << h;
    }
}

TEST(LegacyParamEQAttributes, BadInputIsRefusedWithAClearError)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    SmartComponent root("root");
    TestBuilder builder(nullptr, nullptr, &root, 0);
    SShared& shared = builder.GetShared();
    // Each entry pairs one faulty element with a part of the message expected for it. The first
    // two show that a single frequency limit is refused whichever of the two it is.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<param-eq max-freq="18000"/>)", "One of the attributes (freq-min or freq-max) is not defined"},
        {R"(<param-eq min-freq="30"/>)", "One of the attributes (freq-min or freq-max) is not defined"},
        {R"(<param-eq pin-image="no_such_pin.png"/>)", "Can't find image no_such_pin.png for param-eq "},
        {R"(<param-eq color="not a colour"/>)", "malformed"},
    };
    for (const auto& [xml, message] : cases)
    {
        const XmlFixture fixture(xml);
        const std::string error = ErrorOf([&] { DeprecatedParamEQ::GetParamEQAttribute(fixture.Root(), shared); });
        // Searches for a part of the text, so the error may carry more detail around it.
        EXPECT_NE(error.find(message), std::string::npos) << xml << ": " << error;
    }
    // The counterpart to the refused cases: both limits together are accepted, and min2 and max2
    // end up at entry 1, band 2.
    const XmlFixture both(R"(<param-eq min-freq="30" max-freq="18000" min2="100" max2="400" draw-grid="0"/>)");
    const ParamEQAttributes attributes = DeprecatedParamEQ::GetParamEQAttribute(both.Root(), shared);
    EXPECT_EQ(attributes.mMinFreq, 30);
    EXPECT_EQ(attributes.mMaxFreq, 18000);
    EXPECT_EQ(attributes.mBandMin[1], 100);
    EXPECT_EQ(attributes.mBandMax[1], 400);
    EXPECT_FALSE(attributes.mDrawGrid);

    GestureGenerator generator;
    // One id too few and one too many; either would shift or lose a parameter, so the constructor
    // throws.
    for (const int count : {13, 15})
        EXPECT_THROW(DeprecatedParamEQ("eq", {}, &generator, EqIds(count)), CException) << count;
}

// The "param-eq" row: the standard widgets build the parametric editor; a builder that adds the
// legacy rows after them, as the product's does, builds the legacy display in a slot GUI of the
// "Tessaro" resources only.
TEST(LegacyParamEQRow, StandardRowsBuildTheEditorAndLegacyRowsTheLegacyDisplay)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    std::string ids;
    // One child element per parameter, with the same ids as in the other tests.
    for (int i = 0; i < DeprecatedParamEQ::kParamCount; ++i)
        ids += "<multiple_params param=\"" + std::to_string(kFirstId + i) + "\"/>";
    juce::TemporaryFile file(".xml");
    file.getFile().replaceWithText("<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" "
                                   "w=\"400\" h=\"300\"><param-eq title=\"eq\" x=\"0\" y=\"0\" w=\"200\" h=\"60\" "
                                   ">" + juce::String(ids) + "</param-eq></components></rootnode>");
    const std::string gui = file.getFile().getFullPathName().toStdString();
    struct Case
    {
        bool legacyRows;
        int slot;
        const char* resources;
        bool legacy;
    };
    // Each of the first, second and fourth cases lacks one condition: the legacy rows, the slot or
    // the resource name. Just the third has all of them.
    for (const Case& c : {Case{false, 1, "Tessaro", false}, Case{true, 0, "Tessaro", false},
                          Case{true, 1, "Tessaro", true}, Case{true, 1, "", false}})
    {
        SCOPED_TRACE(std::to_string(c.slot) + " " + c.resources + (c.legacyRows ? " legacy rows" : ""));
        const bool legacy = c.legacy;
        SmartComponent root("root");
        root.setSize(400, 300);
        TestBuilder builder(nullptr, nullptr, &root, c.slot);
        AddStandardWidgetCreators(builder);
        if (c.legacyRows)
            AddLegacyWidgetCreators(builder);
        ASSERT_TRUE(builder.BuildUI(gui, c.resources, "", false, nullptr)) << builder.GetLastError();
        SmartComponent* eq = builder.FindComponent("eq");
        // One of the two casts must succeed in each case, so a component that was not found fails
        // the test as well.
        EXPECT_EQ(dynamic_cast<DeprecatedParamEQ*>(eq) != nullptr, legacy);
        EXPECT_EQ(dynamic_cast<ParamEQ*>(eq) != nullptr, !legacy);
        // The widgets are deleted while the builder still exists. Left to the end of the scope,
        // the builder would go first, as it was declared after root.
        root.DeleteAllChildren();
    }
}

} // namespace
