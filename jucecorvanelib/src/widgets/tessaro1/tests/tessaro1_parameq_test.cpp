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

constexpr std::int32_t kFirstId = 700;
// Parameter indices: band 1 frequency, gain, on; band 2 frequency, gain, Q, on; ...
constexpr int kQ2 = 5;
constexpr std::array<int, 4> kFreq{0, 3, 7, 11};
constexpr std::array<int, 4> kOn{2, 6, 10, 13};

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
    const double k = std::tan(M_PI * f / 44100.0);
    const double k2 = k * k;
    const bool boost = gain > 1.0;
    const double v = boost ? gain : 1.0 / gain;
    std::array<double, 3> n{};
    std::array<double, 3> d{};
    if (band == 1 || band == 4)
    {
        const double s = std::sqrt(2.0 * v) * k;
        d = {1.0 + std::sqrt(2.0) * k + k2, 2.0 * (k2 - 1.0), 1.0 - std::sqrt(2.0) * k + k2};
        n = band == 1 ? std::array<double, 3>{1.0 + s + v * k2, 2.0 * (v * k2 - 1.0), 1.0 - s + v * k2}
                      : std::array<double, 3>{v + s + k2, 2.0 * (k2 - v), v - s + k2};
    }
    else
    {
        const double w = 1.0 / (q * std::pow(2.0, 1.0 - std::log10(ratio) / 3.0));
        n = {1.0 + v * w * k + k2, 2.0 * (k2 - 1.0), 1.0 - v * w * k + k2};
        d = {1.0 + w * k + k2, 2.0 * (k2 - 1.0), 1.0 - w * k + k2};
    }
    if (!boost)
        std::swap(n, d);
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * f / 44100.0);
    const std::complex<double> h = (n[0] + n[1] * z + n[2] * z * z) / (d[0] + d[1] * z + d[2] * z * z);
    return 20.0 * std::log10(std::abs(h));
}

class LegacyParamEQ : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
        mEq.reset();
        mEq = std::make_unique<DeprecatedParamEQ>("eq", attributes, &mGenerator, EqIds());
        mEq->setBounds(0, 0, width, height);
        mEq->UpdateAfterChildrenLoading();
        mEq->Foreground().SetColour(juce::Colours::transparentBlack);
        mGenerator.mJournal.clear();
    }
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
        mEq->mouseDown(MouseOn(*mEq, from, from, mods));
        mEq->mouseDrag(MouseOn(*mEq, to, from, mods));
        mEq->mouseUp(MouseOn(*mEq, to, from, mods));
    }
    int Writes() const
    {
        return static_cast<int>(std::count_if(mGenerator.mJournal.begin(), mGenerator.mJournal.end(),
                                               [](const std::string& l) { return l.rfind("set ", 0) == 0; }));
    }
    juce::Image Paint()
    {
        juce::Image image(juce::Image::ARGB, mEq->getWidth(), mEq->getHeight(), true);
        juce::Graphics g(image);
        mEq->DrawComponent(g);
        return image;
    }
    static ParamEQAttributes White()
    {
        ParamEQAttributes attributes;
        attributes.mColour = juce::Colours::white;
        return attributes;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    GestureGenerator mGenerator;
    std::unique_ptr<DeprecatedParamEQ> mEq;
};

TEST_F(LegacyParamEQ, MapsAndAxisValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> frequencies[] = {
        {0.0, 20.0}, {0.05, 75.0525}, {0.5, 2018.0}, {0.95, 16380.513}, {1.0, 20000.0}, {-0.5, 20.0}, {nan, 20.0}};
    for (const auto& [value, hz] : frequencies)
        EXPECT_NEAR(mEq->ValueToFrequency(value), hz, 1e-3) << value;
    const std::pair<double, double> gains[] = {{0.5, 1.0}, {0.75, 5.5}, {1.0, 10.0}, {2.0, 10.0}, {0.0, 0.1}, {-1.0, 0.1}};
    for (const auto& [value, factor] : gains)
        EXPECT_NEAR(DeprecatedParamEQ::GainValueToFactor(value), factor, 1e-12) << value;
    const std::pair<double, double> qs[] = {{0.0, 1.0}, {0.1, 1.5}, {0.9, 18.0}, {1.0, 20.0}, {-1.0, 1.0}};
    for (const auto& [value, q] : qs)
        EXPECT_NEAR(DeprecatedParamEQ::QValueToQ(value), q, 1e-12) << value;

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
        const double value = mEq->XToBandValue(x, 1);
        EXPECT_NEAR(mEq->ValueToFrequency(value), columnFrequency(x), columnFrequency(x) * 1e-9) << x;
        EXPECT_NEAR(mEq->FrequencyToX(columnFrequency(x) * 1.0001), x, 0.0) << x;
    }
    // Below the table's first entry and past its last.
    EXPECT_EQ(mEq->XToBandValue(36.0, 1), 0.0);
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
    const Case cases[] = {{1, 0.2f, 0.8f, 0.0f}, {1, 0.3f, 0.1f, 0.0f}, {2, 0.45f, 0.9f, 0.3f}, {2, 0.5f, 0.2f, 0.7f},
                          {3, 0.6f, 0.7f, 1.0f}, {3, 0.65f, 0.3f, 0.0f}, {4, 0.8f, 0.95f, 0.0f}, {4, 0.7f, 0.05f, 0.0f}};
    for (const Case& c : cases)
    {
        const auto b = static_cast<std::size_t>(c.band - 1);
        for (std::size_t other = 0; other < 4; ++other)
            mGenerator.Set(kFirstId + kOn[other], other == b ? 1.0f : 0.0f);
        mGenerator.Set(kFirstId + kFreq[b], c.frequency);
        mGenerator.Set(kFirstId + kFreq[b] + 1, c.gain);
        if (c.band == 2 || c.band == 3)
            mGenerator.Set(kFirstId + kFreq[b] + 2, c.q);
        mEq->UpdateViewFromModel(kFirstId);

        const double centre = mEq->BandFrequency(c.band, c.frequency);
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
    EXPECT_FLOAT_EQ(curve.getY(), 55.5f);
    EXPECT_FLOAT_EQ(curve.getHeight(), 0.0f);
    const juce::Image image = Paint();
    KeepSnapshot(image, "parameq_flat");
    EXPECT_GT(image.getPixelAt(140, 55).getBrightness(), 0.9f);
    EXPECT_EQ(image.getPixelAt(140, 75).getAlpha(), 0);
    // The first label, "12Hz", under the left edge; the last, "20K", under the right one.
    EXPECT_EQ(DeprecatedParamEQ::FormatAxisValue(12.0) + "Hz", "12Hz");
    EXPECT_EQ(DeprecatedParamEQ::FormatAxisValue(20000.0), "20K");
    const auto inked = [&image](int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            for (int y = 112; y < 120; ++y)
                if (image.getPixelAt(x, y).getAlpha() > 100)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(19, 52));
    EXPECT_TRUE(inked(262, 300));
}

TEST_F(LegacyParamEQ, ANonFlatResponseIsSmoothedByACentredFivePointAverage)
{
    Set(kFreq[1] + 1, 0.95f); // a sharp peak on band 2
    // 300 x 120 with the grid: columns from 36, left 35, span 255, 12 Hz to 12 x 1666 Hz;
    // y = 106 - (40 + dB) x 101 / 80 inside 5..106.
    const auto raw = [this](double x) {
        const double dB = mEq->GainAt(12.0 * std::pow(1666.0, (x - 35.0) / 255.0));
        return std::clamp(106.0 - (40.0 + dB) * 101.0 / 80.0, 5.0, 106.0);
    };
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it(mEq->GetCurvePath()); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back(it.x1, it.y1);
    ASSERT_GT(points.size(), 200u);
    EXPECT_EQ(points.front().x, 36.0f);
    const int n = static_cast<int>(points.size());
    double largestEffect = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const int a = std::min({2, i, n - 1 - i});
        double sum = 0.0;
        for (int j = i - a; j <= i + a; ++j)
            sum += raw(points[static_cast<std::size_t>(j)].x);
        const double expected = sum / (2 * a + 1);
        ASSERT_NEAR(points[static_cast<std::size_t>(i)].y, expected, 1e-3) << "column " << points[static_cast<std::size_t>(i)].x;
        largestEffect = std::max(largestEffect, std::abs(expected - raw(points[static_cast<std::size_t>(i)].x)));
    }
    EXPECT_GT(largestEffect, 0.1) << "the peak is rounded off by the average";
    EXPECT_EQ(points.front().y, static_cast<float>(raw(36.0))) << "the end values stay";
}

TEST_F(LegacyParamEQ, ADisabledDisplayIgnoresTheMouse)
{
    Make(White());
    mEq->setEnabled(false);
    const juce::Point<float> band2 = mEq->HandleCentre(2);
    Drag(band2, band2 + juce::Point<float>(30.0f, -20.0f));
    EXPECT_TRUE(mGenerator.mJournal.empty());
    EXPECT_FLOAT_EQ(Value(kFreq[1]), 0.4f);
    mEq->setEnabled(true);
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
    const Case cases[] = {{true, 120, 10.0f, true},  {true, 120, 10.5f, false}, {true, 240, 20.0f, true},
                          {true, 240, 20.5f, false}, {false, 120, 5.0f, true},  {false, 120, 6.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pin) + " " + std::to_string(c.height) + " " + std::to_string(c.offset));
        ParamEQAttributes attributes = White();
        if (c.pin)
            attributes.mPinImage = "parameq_test_pin.png";
        Make(attributes);
        mEq->setSize(300, c.height);
        const juce::Point<float> at = mEq->HandleCentre(2) + juce::Point<float>(0.0f, c.offset);
        mEq->mouseDown(MouseOn(*mEq, at, at));
        EXPECT_EQ(mEq->GetSelectedBand(), c.hits ? 2 : -1);
        mEq->mouseUp(MouseOn(*mEq, at, at));
    }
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
    for (const int band : {1, 2, 3})
        mGenerator.Set(kFirstId + kOn[static_cast<std::size_t>(band)], 0.0f);
    mEq->UpdateViewFromModel(kFirstId);
    const juce::Image image = Paint();
    KeepSnapshot(image, "parameq_db_lines_3");
    // y = floor(106 - (40 / 3 i + 40) x 101 / 80) for i = -2..2; a one-pixel line on a pixel
    // edge covers half of the rows on either side.
    for (const auto& [y, alpha] : std::vector<std::pair<int, int>>{{89, 128}, {72, 128}, {55, 255}, {38, 128}, {21, 128}})
    {
        EXPECT_NEAR(image.getPixelAt(200, y).getAlpha(), alpha / 2, 8) << y;
        EXPECT_NEAR(image.getPixelAt(200, y - 1).getAlpha(), alpha / 2, 8) << y;
    }
    EXPECT_EQ(image.getPixelAt(200, 30).getAlpha(), 0);
}

TEST_F(LegacyParamEQ, HandleDragsWriteInsideTheirGestures)
{
    Make(White());
    const juce::Point<float> band2 = mEq->HandleCentre(2);

    // Left drag: frequency and gain follow the mouse, inside begin .. end of band 2's ids.
    Drag(band2, band2 + juce::Point<float>(30.0f, -20.0f));
    EXPECT_GT(Value(kFreq[1]), 0.4f);
    EXPECT_NEAR(Value(kFreq[1] + 1), 1.0f - (band2.y - 20.0f - 5.0f) / 101.0f, 1e-6);
    ExpectBracketed(mGenerator.mJournal);
    EXPECT_EQ(mGenerator.mJournal.front(), "begin 703");
    EXPECT_EQ(mGenerator.mJournal.back(), "end 705");
    EXPECT_EQ(mEq->GetSelectedBand(), -1);

    // Right drag upwards on band 2 raises Q from its value at the press, capped at 1.
    mGenerator.mJournal.clear();
    const juce::Point<float> moved = mEq->HandleCentre(2);
    Drag(moved, moved + juce::Point<float>(0.0f, -30.0f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_NEAR(Value(kQ2), 0.5f + 30.0f / 101.0f, 1e-6);
    Drag(moved, moved + juce::Point<float>(0.0f, -300.0f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(Value(kQ2), 1.0f);
    ExpectBracketed(mGenerator.mJournal);

    // Right drag on band 1 changes nothing.
    mGenerator.mJournal.clear();
    const juce::Point<float> band1 = mEq->HandleCentre(1);
    Drag(band1, band1 + juce::Point<float>(40.0f, -40.0f), juce::ModifierKeys::rightButtonModifier);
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
        Drag({static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f}, {1.0f, 1.0f});
        EXPECT_TRUE(mGenerator.mJournal.empty()) << w << "x" << h;
    }
}

TEST(LegacyParamEQAttributes, BadInputIsRefusedWithAClearError)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    SmartComponent root("root");
    TestBuilder builder(nullptr, nullptr, &root, 0);
    SShared& shared = builder.GetShared();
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
        EXPECT_NE(error.find(message), std::string::npos) << xml << ": " << error;
    }
    const XmlFixture both(R"(<param-eq min-freq="30" max-freq="18000" min2="100" max2="400" draw-grid="0"/>)");
    const ParamEQAttributes attributes = DeprecatedParamEQ::GetParamEQAttribute(both.Root(), shared);
    EXPECT_EQ(attributes.mMinFreq, 30);
    EXPECT_EQ(attributes.mMaxFreq, 18000);
    EXPECT_EQ(attributes.mBandMin[1], 100);
    EXPECT_EQ(attributes.mBandMax[1], 400);
    EXPECT_FALSE(attributes.mDrawGrid);

    GestureGenerator generator;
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
        EXPECT_EQ(dynamic_cast<DeprecatedParamEQ*>(eq) != nullptr, legacy);
        EXPECT_EQ(dynamic_cast<ParamEQ*>(eq) != nullptr, !legacy);
        root.DeleteAllChildren();
    }
}

} // namespace
