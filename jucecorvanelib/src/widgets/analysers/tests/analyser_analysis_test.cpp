// The spectrum analysis without a component: configuration per sample rate, the FFT layer's
// transform, the level of a sine, the decay of silence and the axis tables.

#include "jucecorvanelib/src/widgets/analysers/LogFrequencyRange.h"
#include "jucecorvanelib/src/widgets/streams/FrequencyAnalysis.h"
#include "jucecorvanelib/src/widgets/streams/SpectrumFFT.h"

#include "jucecorvanelib/src/widgets/tests/helpers/TestAudioStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Settings and the column count go in before Configure, so the tables that the tests read are
// built for all three inputs together.
SpectrumAnalysis Configured(float rate, std::size_t columns, const SpectrumSettings& settings = {})
{
    SpectrumAnalysis analysis(1);
    analysis.Settings() = settings;
    analysis.SetColumns(columns);
    analysis.Configure(rate);
    return analysis;
}

/// The column whose edges hold the frequency.
std::size_t ColumnOf(const SpectrumAnalysis& analysis, float frequency)
{
    // There is one more edge than there are columns, and column c owns edges[c] up to but not
    // including edges[c + 1], so a frequency on a shared edge belongs to the upper column.
    const std::vector<float>& edges = analysis.GetColumnEdges();
    for (std::size_t c = 0; c + 1 < edges.size(); ++c)
        if (edges[c] <= frequency && frequency < edges[c + 1])
            return c;
    // A miss returns a value above every valid column, 801 for 800 columns, so callers can check
    // the result before they index a level with it.
    return edges.size();
}

TEST(SpectrumFFT, MatchesTheDirectTransformInThePackedLayout)
{
    // A real input of 64 samples has 33 distinct bins, 0 to 32, stored as 66 floats of alternating
    // real and imaginary parts, which the output buffer of 68 holds.
    constexpr std::size_t kN = 64;
    SpectrumFFT fft;
    fft.SetSize(kN);
    ASSERT_EQ(fft.GetSize(), kN);
    platform::ipp::AlignedBuffer<float> input(kN);
    platform::ipp::AlignedBuffer<float> output(kN + 4);
    // The sine makes about 3.06 turns in 64 samples and the sawtooth repeats every 7, so neither
    // fits the frame evenly and the energy spreads over the bins instead of leaving most of them
    // near zero.
    for (std::size_t i = 0; i < kN; ++i)
        input[i] = std::sin(0.3f * static_cast<float>(i)) + 0.25f * static_cast<float>(i % 7);
    fft.Forward(input.Data(), output.Data());
    for (std::size_t k = 0; k <= kN / 2; ++k)
    {
        // The reference is the plain sum with a negative exponent and no 1/N factor, kept in
        // double so that its own rounding stays far below the 1e-3 tolerance.
        std::complex<double> sum;
        for (std::size_t i = 0; i < kN; ++i)
            sum += static_cast<double>(input[i]) *
                   std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k * i) / static_cast<double>(kN));
        EXPECT_NEAR(output[2 * k], sum.real(), 1e-3) << k;
        EXPECT_NEAR(output[2 * k + 1], sum.imag(), 1e-3) << k;
    }
    fft.SetSize(0);
    EXPECT_EQ(fft.GetSize(), 0u);
}

TEST(SpectrumAnalysis, ConfiguresFrameHopAndAxisPerSampleRate)
{
    SpectrumSettings follow;
    follow.mWindowFollowsSampleRate = true;
    SpectrumSettings hopMs;
    hopMs.mHopSizeMs = 20.0f;
    SpectrumSettings overlap;
    overlap.mOverlapFactor = 4.0f;
    // A hop is either a duration or a share of the frame: 20 ms at 48 kHz is 960 samples, an
    // overlap of 4 gives 16384 / 4 = 4096, and the defaults take half the frame. Following the
    // rate doubles the frame at 96 kHz but leaves it at 16384 for 32 kHz.
    const struct
    {
        const char* mCase;
        float mRate;
        SpectrumSettings mSettings;
        std::size_t mN;
        std::size_t mHop;
    } cases[] = {{"48 kHz defaults", 48000.0f, {}, 16384, 8192},
                 {"96 kHz following the rate", 96000.0f, follow, 32768, 16384},
                 {"192 kHz following the rate", 192000.0f, follow, 65536, 32768},
                 {"32 kHz following the rate", 32000.0f, follow, 16384, 8192},
                 {"96 kHz fixed", 96000.0f, {}, 16384, 8192},
                 {"hop of 20 ms", 48000.0f, hopMs, 16384, 960},
                 {"overlap 4", 48000.0f, overlap, 16384, 4096}};
    for (const auto& c : cases)
    {
        const SpectrumAnalysis analysis = Configured(c.mRate, 800, c.mSettings);
        EXPECT_EQ(analysis.GetFftSize(), c.mN) << c.mCase;
        EXPECT_EQ(analysis.GetHop(), c.mHop) << c.mCase;
        // The overlap holds the samples that consecutive frames share, the frame less the hop:
        // 15424 for the 20 ms case.
        EXPECT_EQ(analysis.GetStream(0).mOverlap.size(), c.mN - c.mHop) << c.mCase;
        EXPECT_EQ(analysis.GetStream(0).mFrame.size(), 2 * c.mN) << c.mCase;
    }
    const SpectrumAnalysis defaults = Configured(48000.0f, 800);
    // The bin width is 48000 / 16384. The highest usable frequency sits 3 Hz below half the sample
    // rate, and the top of the axis is a separate, lower limit.
    EXPECT_FLOAT_EQ(defaults.GetBinWidth(), 2.9296875f);
    EXPECT_FLOAT_EQ(defaults.GetHighestFrequency(), 23997.0f);
    EXPECT_FLOAT_EQ(defaults.GetTopFrequency(), 22050.0f);
    // A Hann window averages one half, so a gain of 2 restores the level of a sine.
    EXPECT_NEAR(defaults.GetWindowGain(), 2.0f, 1e-3f);
    // a = 1 - e^(-2.2 x hop duration / 70 ms); a hop given in ms is used as given.
    EXPECT_NEAR(defaults.GetSmoothing(), 1.0f - std::exp(-2.2f * 8192.0f / 48.0f / 70.0f), 1e-6f);
    // With the default hop of about 170.7 ms the factor is about 0.995, so a frame nearly replaces
    // the old level; at 20 ms it is about 0.467 and the level moves gradually.
    EXPECT_NEAR(Configured(48000.0f, 800, hopMs).GetSmoothing(), 1.0f - std::exp(-2.2f * 20.0f / 70.0f), 1e-6f);

    SpectrumAnalysis unconfigured(1);
    unconfigured.Configure(0.0f);
    EXPECT_EQ(unconfigured.GetFftSize(), 0u) << "no rate, no analysis";
}

TEST(SpectrumAnalysis, HopTruncatingToZeroTakesWholeFramesOfNewSamples)
{
    SpectrumSettings tiny;
    tiny.mHopSizeMs = 0.001f;
    SpectrumSettings huge;
    huge.mOverlapFactor = 1.0e9f;
    // Both settings ask for less than one sample: 0.001 ms at 48 kHz is 0.048, and 16384 / 1e9 is
    // smaller still. A hop of zero must not let the pull loop complete frames without consuming
    // input.
    for (const SpectrumSettings& settings : {tiny, huge})
    {
        SpectrumAnalysis analysis = Configured(48000.0f, 100, settings);
        EXPECT_EQ(analysis.GetHop(), 0u) << "the hop is truncated, not raised to one sample";
        const std::size_t n = analysis.GetFftSize();
        TestAudioStream stream(48000.0f);
        // Stopping one sample short and then adding it pins the frame boundary exactly; an early
        // frame or a late one would fail one of the two checks.
        stream.AppendSine(1000.0f, 1.0f, n - 1);
        EXPECT_FALSE(analysis.PullStream(0, stream));
        stream.AppendSine(1000.0f, 1.0f, 1);
        EXPECT_TRUE(analysis.PullStream(0, stream)) << "the first frame completes";
        // The next frame needs N new samples: no frame per sample, and no stall either.
        stream.AppendSine(1000.0f, 1.0f, n - 1);
        EXPECT_FALSE(analysis.PullStream(0, stream));
        stream.AppendSine(1000.0f, 1.0f, 1);
        EXPECT_TRUE(analysis.PullStream(0, stream));
        EXPECT_EQ(stream.Unread(), 0u);
    }
}

TEST(SpectrumAnalysis, FullScaleSineReadsZeroDecibelsAtItsColumn)
{
    // At 32 kHz, 1 kHz lies on bin 512 of 16384 points; at 48 kHz a third of a bin off it, where
    // the Hann window loses 0.63 dB.
    const struct
    {
        float mRate;
        float mTolerance;
    } cases[] = {{32000.0f, 0.1f}, {48000.0f, 0.7f}};
    for (const auto& c : cases)
    {
        SpectrumSettings axis;
        axis.mMinFrequency = 20.0f;
        axis.mMaxFrequency = 20000.0f;
        SpectrumAnalysis analysis = Configured(c.mRate, 800, axis);
        TestAudioStream stream(c.mRate);
        // This is twelve hops of 8192 samples, enough for the smoothing to settle on the sine's
        // level before it is read.
        stream.AppendSine(1000.0f, 1.0f, 6 * 16384);
        EXPECT_TRUE(analysis.PullStream(0, stream));
        EXPECT_EQ(stream.Unread(), 0u) << "a pull reads until the stream runs short";
        const std::size_t column = ColumnOf(analysis, 1000.0f);
        // A miss from ColumnOf would index past the end of mDb below, so the test has to stop
        // here.
        ASSERT_LT(column, 800u);
        const SpectrumAnalysis::Stream& levels = analysis.GetStream(0);
        EXPECT_TRUE(levels.mHasSignal);
        // The wider tolerance at 48 kHz makes room for the 0.63 dB window loss, while 0.1 dB at 32
        // kHz tests the scaling itself.
        EXPECT_NEAR(levels.mDb[column], 0.0f, c.mTolerance) << c.mRate;
        EXPECT_LT(levels.mDb[ColumnOf(analysis, 100.0f)], -60.0f) << "far from the sine";
        EXPECT_NEAR(analysis.FrequencyToX(1000.0f), static_cast<float>(column), 2.0f);
    }
}

TEST(SpectrumAnalysis, TiltAddsItsDecibelsPerOctaveFromTheCentreFrequency)
{
    // 2 kHz at 32 kHz lies on bin 1024: one octave above the 1 kHz centre, 3 dB per octave.
    SpectrumSettings axis;
    axis.mMinFrequency = 20.0f;
    axis.mMaxFrequency = 20000.0f;
    axis.mTiltAmount = 3.0f;
    axis.mTiltCentre = 1000.0f;
    SpectrumAnalysis analysis = Configured(32000.0f, 800, axis);
    TestAudioStream stream(32000.0f);
    stream.AppendSine(2000.0f, 1.0f, 6 * 16384);
    EXPECT_TRUE(analysis.PullStream(0, stream));
    const std::size_t column = ColumnOf(analysis, 2000.0f);
    ASSERT_LT(column, 800u);
    // The expected tilt is taken at the column's centre, not at 2 kHz. With 800 columns over three
    // decades a centre lies at most about 0.4 % from the sine, which is roughly 0.02 dB here.
    const float tilt = 3.0f * std::log2(analysis.GetColumnCentres()[column] / 1000.0f);
    EXPECT_NEAR(tilt, 3.0f, 0.1f);
    // An untilted full-scale sine reads 0 dB, so the reading equals the tilt alone.
    EXPECT_NEAR(analysis.GetStream(0).mDb[column], tilt, 0.1f);
}

TEST(SpectrumAnalysis, SilenceDecaysPerFrameAndClearsTheSignalFlag)
{
    SpectrumAnalysis analysis = Configured(48000.0f, 200);
    TestAudioStream stream(48000.0f);
    stream.AppendSine(440.0f, 0.5f, 3 * 16384);
    analysis.PullStream(0, stream);
    std::vector<float> before = analysis.GetStream(0).mSmoothed;
    // Smoothing is new = old x (1 - a) + a x input, so a frame of zeros leaves just this factor,
    // about 0.0047 at the default hop.
    const float keep = 1.0f - analysis.GetSmoothing();
    // Two frames of silence complete once the sine's overlap has gone through.
    stream.AppendSilence(16384);
    analysis.PullStream(0, stream);
    // The snapshot has to wait until the frame holds zeros alone. The first silent hop still
    // shares its frame with 8192 samples of sine, and a level taken then would not be followed by
    // a pure decay.
    before = analysis.GetStream(0).mSmoothed;
    stream.AppendSilence(8192);
    ASSERT_TRUE(analysis.PullStream(0, stream));
    // This is a reference into the analysis, so the checks after the loop see the latest state,
    // whereas the snapshot above is a copy.
    const SpectrumAnalysis::Stream& levels = analysis.GetStream(0);
    for (std::size_t c = 0; c < before.size(); ++c)
        EXPECT_FLOAT_EQ(levels.mSmoothed[c], before[c] * keep) << c;
    EXPECT_TRUE(levels.mHasSignal);
    // The levels shrink by more than a factor of 200 per frame, so 40 is a generous limit that
    // merely ends the loop if the flag never clears.
    for (int frame = 0; frame < 40 && analysis.GetStream(0).mHasSignal; ++frame)
    {
        stream.AppendSilence(8192);
        analysis.PullStream(0, stream);
    }
    EXPECT_FALSE(levels.mHasSignal);
    for (const float db : levels.mDb)
        EXPECT_LE(db, kSpectrumSilenceDb) << "nothing above the silence level";
}

TEST(SpectrumAnalysis, HiddenStreamIsConsumedNotAnalysed)
{
    SpectrumAnalysis analysis = Configured(48000.0f, 100);
    analysis.GetStream(0).mDisplayed = false;
    TestAudioStream stream(48000.0f);
    stream.AppendSine(1000.0f, 1.0f, 4 * 16384);
    // The result reports that frames went by, not that they were analysed: it is true for a hidden
    // stream too, whose samples are read but raise no signal flag.
    EXPECT_TRUE(analysis.PullStream(0, stream));
    EXPECT_EQ(stream.Unread(), 0u);
    EXPECT_FALSE(analysis.GetStream(0).mHasSignal);
}

TEST(SpectrumAxis, LogAxisHasTwentySevenLinesAndThreeLabels)
{
    SpectrumSettings settings;
    settings.mMinFrequency = 20.0f;
    settings.mMaxFrequency = 20000.0f;
    const SpectrumAnalysis analysis = Configured(48000.0f, 800, settings);
    // The lines stand at the one-digit multiples of each decade. 100, 1000 and 10000 are absent
    // because they carry the labels checked below.
    const std::vector<float> expected = {30,   40,   50,   60,   70,   80,   90,    200,   300,   400,   500,   600,   700,  800,
                                         900,  2000, 3000, 4000, 5000, 6000, 7000,  8000,  9000,  20000, 30000, 40000, 50000};
    const std::vector<float>& xs = analysis.GetLineXs();
    ASSERT_EQ(xs.size(), expected.size());
    // Column centres run from 0 to 799, so three decades share 799 pixels, about 266 each. The
    // fast logarithm's error of 0.002 decades is then about 0.53 pixels, hence the tolerance of
    // 0.6.
    const float scale = 799.0f / std::log10(1000.0f);
    for (std::size_t k = 0; k < expected.size(); ++k)
    {
        // The axis uses the fast log10 (within 0.002 decades).
        EXPECT_NEAR(xs[k], std::log10(expected[k] / 20.0f) * scale, 0.6f) << expected[k];
        const bool shortened = expected[k] == 80 || expected[k] == 90 || expected[k] == 800 || expected[k] == 900 ||
                               expected[k] == 8000 || expected[k] == 9000;
        // The shortened lines are the two just below each labelled decade.
        EXPECT_EQ(analysis.GetLineShortened()[k], shortened ? 1.0f : 0.0f) << expected[k];
    }
    EXPECT_GT(xs.back(), 799.0f) << "the last three lines lie right of the plot";
    EXPECT_EQ(analysis.GetLabelTexts(), (std::vector<std::string>{"100Hz", "1kHz", "10kHz"}));
    EXPECT_NEAR(analysis.GetLabelXs()[1], std::log10(50.0f) / 3.0f * 799.0f, 0.6f);
    EXPECT_NEAR(analysis.FrequencyToX(20.0f), 0.0f, 0.05f);
    EXPECT_NEAR(analysis.FrequencyToX(20000.0f), 799.0f, 0.1f);
    // Centres run from the bottom to the top, the edges bound them.
    const std::vector<float>& centres = analysis.GetColumnCentres();
    EXPECT_FLOAT_EQ(centres.front(), 20.0f);
    EXPECT_NEAR(centres.back(), 20000.0f, 2.0f);
    const std::vector<float>& edges = analysis.GetColumnEdges();
    ASSERT_EQ(edges.size(), 801u);
    // The outer edges lie half a step beyond the first and last centres, so frequencies at the
    // very limits still fall inside a column.
    EXPECT_LT(edges.front(), 20.0f);
    EXPECT_GT(edges.back(), 20000.0f);
    EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));
}

TEST(SpectrumAxis, LinearAxisHasSixteenLinesAndFourLabels)
{
    SpectrumSettings settings;
    settings.mLogAxis = false;
    settings.mMaxFrequency = 20000.0f;
    const SpectrumAnalysis analysis = Configured(48000.0f, 500, settings);
    std::vector<float> expected;
    // Multiples of 5 kHz are labels, so 19 candidates less 5, 10 and 15 kHz leave the 16 lines.
    for (int k = 1; k < 20; ++k)
        if (k % 5 != 0)
            expected.push_back(1000.0f * static_cast<float>(k));
    // The linear axis starts at 1 Hz, and its lines and labels are scaled by the full 500 columns,
    // where the log axis uses the columns less one.
    const float scale = 500.0f / (20000.0f - 1.0f);
    ASSERT_EQ(analysis.GetLineXs().size(), 16u);
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(analysis.GetLineXs()[k], (expected[k] - 1.0f) * scale, 1e-2f) << expected[k];
    EXPECT_EQ(analysis.GetLabelTexts(), (std::vector<std::string>{"5kHz", "10kHz", "15kHz", "20kHz"}));
    EXPECT_NEAR(analysis.GetLabelXs()[3], 500.0f, 1e-2f);
    // 10000.5 Hz is midway between 1 and 20000 Hz. FrequencyToX spans 499 here, unlike the lines
    // and labels, so the midpoint is 249.5 and not 250.
    EXPECT_NEAR(analysis.FrequencyToX(10000.5f), 249.5f, 0.05f);
}

TEST(SpectrumAxis, ColumnEdgesLieHalfAStepOutsideTheCentresWithinZeroAndTheHighestFrequency)
{
    // At 48 kHz the highest usable frequency is 23997 Hz.
    const double t = std::log10(22050.0 / 20.0) / 4.0 / 2.0;
    struct Case
    {
        const char* name;
        bool log;
        float min, max;
        std::size_t columns;
        std::vector<double> edges;
    };
    // The half step t is not counted alike on both axes: the log case divides its 3.042 decades by
    // all 4 columns, giving t = 0.380, while the linear cases divide by the columns less one,
    // 19999 / 4 / 2 = 2499.875 for five columns.
    const Case cases[] = {
        // t = 19999 / 4 / 2: the first edge 1 - t is negative, so edge 0 is 0 and the fill starts at 1 + t.
        {"linear from 1 Hz", false, 1.0f, 20000.0f, 5, {0.0, 2500.875, 7500.625, 12500.375, 17500.125, 22499.875}},
        // t = 21050 / 2 / 2: both ends cut, the two inner edges run from g + t to b - t.
        {"linear near the top", false, 1000.0f, 22050.0f, 3, {0.0, 6262.5, 16787.5, 23997.0}},
        // b x 10^t is above 23997: the last edge is cut, the fill runs from g / 10^t to b / 10^t over four points.
        {"log near the top",
         true,
         20.0f,
         22050.0f,
         4,
         {20.0 * std::pow(10.0, -t), 20.0 * std::pow(10.0, 5.0 * t / 3.0), 20.0 * std::pow(10.0, 13.0 * t / 3.0),
          22050.0 / std::pow(10.0, t), 23997.0}},
    };
    for (const Case& c : cases)
    {
        SpectrumSettings settings;
        settings.mLogAxis = c.log;
        settings.mMinFrequency = c.min;
        settings.mMaxFrequency = c.max;
        const SpectrumAnalysis analysis = Configured(48000.0f, c.columns, settings);
        // The cut edges in the table are this very value, so a different limit would make the
        // comparisons below meaningless.
        ASSERT_FLOAT_EQ(analysis.GetHighestFrequency(), 23997.0f);
        const std::vector<float>& edges = analysis.GetColumnEdges();
        ASSERT_EQ(edges.size(), c.edges.size()) << c.name;
        // The tolerance is relative with a small absolute part, because an expected edge of 0
        // would otherwise allow no error at all.
        for (std::size_t e = 0; e < edges.size(); ++e)
            EXPECT_NEAR(edges[e], c.edges[e], 1e-4 * c.edges[e] + 1e-3) << c.name << ", edge " << e;
    }
}

TEST(SpectrumAxis, FastLogIsTheCubicOnTheMantissaPlusTheExponent)
{
    // x = 2^e m with m in [1, 2): ((0.049381733 t - 0.18264623) t + 0.4342945) t + 0.30103 e, t = m - 1.
    struct Case
    {
        float x;
        double t;
        int e;
    };
    // The cases cover exact powers of two, where the cubic vanishes and 8 gives 3 x 0.30103,
    // mantissas inside the interval, and a value below one: 0.3125 = 1.25 x 2^-2.
    for (const Case& c : {Case{1.0f, 0.0, 0}, Case{1.5f, 0.5, 0}, Case{3.5f, 0.75, 1}, Case{8.0f, 0.0, 3},
                          Case{0.3125f, 0.25, -2}, Case{1000.0f, 0.953125, 9}})
    {
        // At t = 1 the cubic sums to 0.30103, the same as one step of the exponent, so the
        // approximation has no jump at powers of two.
        const double expected = ((0.049381733 * c.t - 0.18264623) * c.t + 0.4342945) * c.t + 0.30103 * c.e;
        EXPECT_NEAR(FastLog10(c.x), expected, 2e-6) << c.x;
    }
}

TEST(SpectrumAxis, FastLogFollowsTheLibraryLog)
{
    // This tolerance bounds the error of the approximation against the true logarithm; the 2e-6 of
    // the previous test checks that the formula is computed as written.
    for (const float x : {1.0f, 1.5f, 2.0f, 19.9f, 20.0f, 440.0f, 1000.0f, 22050.0f, 0.001f})
        EXPECT_NEAR(FastLog10(x), std::log10(x), 2e-3f) << x;
    std::vector<float> range(4);
    // With 2 as the third argument the points are evenly spaced in the logarithm, 10, 100, 1000,
    // 10000; with 0 they are evenly spaced in value, 0, 1, 2, 3. Both ends are included.
    FillRange(10.0f, 10000.0f, 2, range.data(), range.size());
    EXPECT_NEAR(range[1], 100.0f, 1e-2f);
    EXPECT_NEAR(range[3], 10000.0f, 1.0f);
    FillRange(0.0f, 3.0f, 0, range.data(), range.size());
    EXPECT_FLOAT_EQ(range[2], 2.0f);
}

// The axis position maps to a frequency on a log scale and both ends stay within the limits,
// also where the power of ten rounds just outside them.
TEST(LogFrequencyRange, PositionToFrequencyStaysWithinTheLimits)
{
    struct Case
    {
        float minimum, maximum, position, frequency;
    };
    // Positions 3 and -2 are clamped to the ends. Halfway is the geometric mean, sqrt(20 x 20000)
    // = 632.46, and a quarter of 10..1000 is 10 x 100^0.25 = 31.62.
    for (const Case& c : {Case{20.0f, 20000.0f, 1.0f, 20000.0f}, Case{20.0f, 20000.0f, 3.0f, 20000.0f},
                          Case{30.0f, 16000.0f, 0.0f, 30.0f}, Case{30.0f, 16000.0f, -2.0f, 30.0f},
                          Case{20.0f, 20000.0f, 0.5f, 632.455532f}, Case{10.0f, 1000.0f, 0.25f, 31.6227766f}})
    {
        const LogFrequencyRange range(c.minimum, c.maximum);
        EXPECT_FLOAT_EQ(range.PositionToFrequency(c.position), c.frequency)
            << c.minimum << ".." << c.maximum << " at " << c.position;
        const float f = range.PositionToFrequency(c.position);
        // EXPECT_FLOAT_EQ accepts a few units in the last place on either side, so a result just
        // above 20000 would pass it; these exact comparisons are what prove the limits hold.
        EXPECT_TRUE(f >= c.minimum && f <= c.maximum) << c.minimum << ".." << c.maximum << " at " << c.position;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
