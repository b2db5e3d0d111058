/*
 * Checks a three-band equaliser, a low shelf, a middle bell and a high shelf, by running signals
 * through it and comparing the results with closed-form values. The shared fixture writes the band
 * settings, initialises the equaliser and drives it block by block through a harness. Response
 * tests set the measured gain of a tone against decibel figures and against the response computed
 * from the equaliser's own section coefficients. Other tests read section state to follow a gain
 * jump, or look for touched samples, unstable output and allocations.
 */
#include "dsp/eq/KestraneEQ.h"

#include "helpers/BlockFormat.h"
#include "helpers/ModuleHarness.h"
#include "helpers/ModuleStress.h"
#include "helpers/SignalGenerator.h"
#include "helpers/SignalMeasure.h"
#include "platform/audiomath/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

using namespace Corvane::dsp;
using namespace Corvane::test;

namespace
{

struct Band
{
    // Frequency is in Hz and gain in dB. Resonance has two scales: an amount from 0 to 1 for the
    // two shelves, but the Q itself, 0.1 to 12, for the middle bell.
    float frequency, resonance, gain;
};

/// An equaliser with the three bands set by value, initialised and wrapped for measurements.
struct EqFixture
{
    // The values go in ahead of Initialize so that they hold from the first sample; a gain written
    // later glides to its target over several blocks, as the smoothing test shows.
    EqFixture(Band low, Band mid, Band high, float rate = kSampleRate) : rate(rate)
    {
        const Band bands[3] = {low, mid, high};
        for (uint32_t b = 0; b < 3; ++b)
        {
            // Adding the band number works because the parameters are laid out by kind, three
            // frequencies, three resonances, then three gains: b = 2 reaches Frequency3,
            // Resonance3 and Gain3.
            eq.SetParamValue(KestraneEQ::kFrequency1 + b, bands[b].frequency);
            eq.SetParamValue(KestraneEQ::kResonance1 + b, bands[b].resonance);
            eq.SetParamValue(KestraneEQ::kGain1 + b, bands[b].gain);
        }
        eq.Initialize(rate, kBlockSize);
    }

    double MeasuredDb(double frequency)
    {
        // Several tones can be measured on one fixture, as the bell bandwidth test does, so a
        // restart separates each run from the one before.
        eq.Restart(true);
        return Measure::GainAtDb(
            [&](const float* in, float* out, uint32_t n) {
                std::copy(in, in + n, harness.Input(0));
                harness.RunBlock(n);
                std::copy(harness.Output(0), harness.Output(0) + n, out);
            },
            frequency, rate, kBlockSize, 0.2);
    }

    /// The product of the five sections' responses.
    double AnalyticDb(double frequency) const
    {
        // This is z^-1 on the unit circle; at a quarter of the sample rate the angle is -pi/2 and
        // the value is -i.
        const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * frequency / rate);
        std::complex<double> h = 1.0;
        for (uint32_t s = 0; s < KestraneEQ::kSectionCount; ++s)
        {
            const ::platform::audiomath::BiquadCoefficients& k = eq.GetSection(s).coefficients;
            // The formula takes a0 as 1 and adds the feedback terms in the denominator, so it
            // depends on the sign convention of a1 and a2.
            h *= (k.b0 + k.b1 * z1 + k.b2 * z1 * z1) / (1.0 + k.a1 * z1 + k.a2 * z1 * z1);
        }
        return 20.0 * std::log10(std::abs(h));
    }

    float rate;
    // The harness is constructed from the equaliser, so eq has to be declared before it.
    KestraneEQ eq{"KestraneEQ"};
    ModuleHarness harness{eq, 1, 1, kBlockSize};
};

const Band kFlatLow{100.0f, 0.0f, 0.0f};
// A gain of 0 dB makes the band flat. The bell still needs a non-zero resonance, because its Q
// range starts at 0.1.
const Band kFlatMid{1000.0f, 1.0f, 0.0f};
const Band kFlatHigh{8000.0f, 0.0f, 0.0f};
} // namespace

TEST(KestraneEQParams, NamesAndRanges)
{
    KestraneEQ eq("KestraneEQ");
    const char* names[] = {"Frequency1", "Frequency2", "Frequency3", "Resonance1", "Resonance2",
                           "Resonance3", "Gain1",      "Gain2",      "Gain3"};
    ASSERT_EQ(eq.GetParamCount(), 9u);
    const float lows[] = {10, 10, 10, 0, 0.1f, 0, -15, -15, -15};
    const float highs[] = {30000, 30000, 30000, 1, 12, 1, 15, 15, 15};
    for (uint32_t i = 0; i < 9; ++i)
    {
        char text[64];
        ParamNameBuffer buffer(text, sizeof(text));
        eq.GetParameterName(i, buffer);
        EXPECT_EQ(std::string(buffer.View()), std::string("KestraneEQ_") + names[i]);
        EXPECT_FLOAT_EQ(eq.GetParam(i).GetRangeLow(), lows[i]);
        EXPECT_FLOAT_EQ(eq.GetParam(i).GetRangeHigh(), highs[i]);
        EXPECT_FLOAT_EQ(eq.GetParam(i).GetValue(), lows[i]); // value at construction: the minimum
    }
    // Exponential knob law of order 7.6 around the middle of the travel.
    EXPECT_NEAR(eq.GetParam(0).MapValue(0.5f), 10.0f + 29990.0f * (std::exp(3.8f) - 1.0f) / (std::exp(7.6f) - 1.0f),
                0.01f);
}

TEST(KestraneEQResponse, AllGainsZeroIsExactlyTheInput)
{
    // Resonances are non-zero on purpose: zero gain alone has to make the bands transparent,
    // including the shelves' bells, whose gain is a multiple of the shelf gain. The comparison is
    // exact, with no rounding allowed.
    EqFixture f({35.0f, 1.0f, 0.0f}, {700.0f, 5.0f, 0.0f}, {9000.0f, 1.0f, 0.0f});
    const auto in = Signal::Noise(4096, 1.0f, 7);
    const auto out = f.harness.Run({in});
    for (uint32_t k = 0; k < in.size(); ++k)
        ASSERT_EQ(out[0][k], in[k]) << k;
}

TEST(KestraneEQResponse, MagnitudeAtEachBandCentre)
{
    struct Case
    {
        Band low, mid, high;
        double frequency;
        double expectedDb;
    };
    // The shelf's own bell has a gain of -0.9 x resonance x shelf gain. For +15 dB at resonance 1
    // that is -13.5, so 500 Hz ends at -6 dB; for -10 dB it is +9, so 2000 Hz ends at +4 dB.
    const Case cases[] = {
        // Bell: its gain at its frequency.
        {kFlatLow, {1000.0f, 2.0f, 9.0f}, kFlatHigh, 1000.0, 9.0},
        {kFlatLow, {3000.0f, 8.0f, -12.0f}, kFlatHigh, 3000.0, -12.0},
        // Shelves: half their gain at their frequency, the full gain far inside the shelf.
        {{300.0f, 0.0f, 12.0f}, kFlatMid, kFlatHigh, 300.0, 6.0},
        {{300.0f, 0.0f, 12.0f}, kFlatMid, kFlatHigh, 20.0, 12.0},
        {{300.0f, 0.0f, 12.0f}, kFlatMid, kFlatHigh, 10000.0, 0.0},
        {kFlatLow, kFlatMid, {4000.0f, 0.0f, -9.0f}, 4000.0, -4.5},
        {kFlatLow, kFlatMid, {4000.0f, 0.0f, -9.0f}, 20000.0, -9.0},
        // Full shelf resonance and +15 dB: +7.5 dB from the shelf, -13.5 dB from its bell.
        {{500.0f, 1.0f, 15.0f}, kFlatMid, kFlatHigh, 500.0, 7.5 - 13.5},
        {kFlatLow, kFlatMid, {2000.0f, 1.0f, -10.0f}, 2000.0, -5.0 + 9.0},
    };
    for (const Case& c : cases)
    {
        EqFixture f(c.low, c.mid, c.high);
        const double measured = f.MeasuredDb(c.frequency);
        // At 20 Hz and 20 kHz a shelf has only approached its full gain, so those cases get the
        // wider margin.
        const double tolerance = (c.frequency <= 20.0 || c.frequency >= 20000.0) ? 0.2 : 0.02;
        EXPECT_NEAR(measured, c.expectedDb, tolerance) << c.frequency << " Hz";
        // This second check ties the audio path to the coefficients the equaliser reports,
        // independently of the expected table.
        EXPECT_NEAR(f.AnalyticDb(c.frequency), measured, 0.02) << c.frequency << " Hz";
    }
}

TEST(KestraneEQResponse, BellQSetsTheHalfGainBandwidth)
{
    // A bell of quality Q reaches half its dB gain at the warped edges
    // tan(pi f / fs) = tan(pi f0 / fs) (sqrt(1 + 1 / 4Q^2) +- 1 / 2Q).
    for (float q : {0.5f, 2.0f, 8.0f})
    {
        const double f0 = 2000.0;
        EqFixture f(kFlatLow, {static_cast<float>(f0), q, 12.0f}, kFlatHigh);
        // For Q 0.5 the root is 1.414 and the offset 1, giving factors 0.414 and 2.414. Their
        // product is 1, and the edges fall near 832 Hz and 4702 Hz around 2000 Hz.
        const double root = std::sqrt(1.0 + 1.0 / (4.0 * q * q));
        for (double sign : {-1.0, 1.0})
        {
            const double omega = root + sign / (2.0 * q);
            const double edge = kSampleRate / M_PI * std::atan(omega * std::tan(M_PI * f0 / kSampleRate));
            EXPECT_NEAR(f.MeasuredDb(edge), 6.0, 0.03) << "Q " << q << " edge " << edge;
        }
    }
}

TEST(KestraneEQResponse, ShelfResonanceSections)
{
    // Sections run low shelf, its bell, middle bell, high shelf, its bell. With these values the
    // shelf Qs are 0.707 and 0.5535, and the two shelf bells get -9 dB and +3.6 dB.
    EqFixture f({250.0f, 1.0f, 10.0f}, {1000.0f, 3.0f, 4.0f}, {6000.0f, 0.5f, -8.0f});
    EXPECT_FLOAT_EQ(f.eq.GetSection(0).q, 0.4f + 0.307f);
    EXPECT_FLOAT_EQ(f.eq.GetSection(1).gainDb, -0.9f * 1.0f * 10.0f);
    EXPECT_FLOAT_EQ(f.eq.GetSection(2).q, 3.0f);
    EXPECT_FLOAT_EQ(f.eq.GetSection(3).q, 0.4f + 0.307f * 0.5f);
    EXPECT_FLOAT_EQ(f.eq.GetSection(4).gainDb, -0.9f * 0.5f * -8.0f);
    // Resonance 0: the shelf's bell is an identity.
    EqFixture g({250.0f, 0.0f, 10.0f}, kFlatMid, kFlatHigh);
    EXPECT_FLOAT_EQ(g.eq.GetSection(0).q, 0.4f);
    // With b0 = 1 and the remaining numerator terms equal to the feedback terms, numerator and
    // denominator cancel, whatever the bell's frequency and Q.
    const ::platform::audiomath::BiquadCoefficients& k = g.eq.GetSection(1).coefficients;
    EXPECT_EQ(k.b0, 1.0);
    EXPECT_EQ(k.b1, k.a1);
    EXPECT_EQ(k.b2, k.a2);
}

TEST(KestraneEQSmoothing, GainJumpMovesOverTenMillisecondsInBlockSteps)
{
    EqFixture f(kFlatLow, {1000.0f, 1.0f, -15.0f}, kFlatHigh);
    f.harness.RunBlock();
    // The count is taken after one block, so coefficient work done up to then does not enter the
    // comparison below.
    const uint32_t before = f.eq.GetCoefficientUpdateCount();
    f.eq.SetParamValue(KestraneEQ::kGain2, 15.0f);
    std::vector<float> gains;
    for (int b = 0; b < 40; ++b)
    {
        f.harness.RunBlock();
        gains.push_back(f.eq.GetSection(2).gainDb);
    }
    // 0.01 s = 7.5 blocks covers all but e^-5 of the jump.
    EXPECT_LT(gains[3], 14.0f);
    // Index 7 is the eighth block, just past 7.5 blocks. The bound is 15 - 0.225 = 14.775 dB,
    // slightly looser than the 14.8 dB left by e^-5 of the 30 dB jump.
    EXPECT_GT(gains[7], 15.0f - 30.0f * 0.0075f);
    EXPECT_FLOAT_EQ(gains.back(), 15.0f);
    for (std::size_t b = 1; b < gains.size(); ++b)
        ASSERT_GE(gains[b], gains[b - 1]);
    // One update per block while the gain moves, none once it has arrived; other bands still.
    const uint32_t updates = f.eq.GetCoefficientUpdateCount() - before;
    uint32_t moving = 0;
    // The first block has no predecessor in the vector, so it is compared with the starting gain
    // of -15 dB. Updates caused by either shelf would make the two counts differ.
    for (std::size_t b = 0; b < gains.size(); ++b)
        moving += (b == 0 ? gains[b] != -15.0f : gains[b] != gains[b - 1]) ? 1 : 0;
    EXPECT_EQ(updates, moving);
    EXPECT_LT(updates, 40u);
}

TEST(KestraneEQChannels, MonoBlockFiltersOnlyTheLeftChannel)
{
    KestraneEQ eq("KestraneEQ");
    eq.SetParamValue(KestraneEQ::kGain2, 12.0f);
    eq.SetParamValue(KestraneEQ::kFrequency2, 1000.0f);
    eq.Initialize(kSampleRate, kBlockSize);
    ModuleHarness harness(eq, 2, 2, kBlockSize);
    harness.SetChannelCounts(1, 2);
    // The right output is filled with a marker value; finding it intact afterwards shows that the
    // channel was not written at all, which a check for silence could not tell.
    std::fill(harness.Output(1), harness.Output(1) + kBlockSize, 3.0f);
    const auto out = harness.RunConstant({0.5f}, 4);
    EXPECT_NE(out.back(), 0.0f);
    for (uint32_t k = 0; k < kBlockSize; ++k)
        ASSERT_EQ(harness.Output(1)[k], 3.0f);
}

TEST(KestraneEQRobustness, NoNonFiniteOrDenormalOutputAndNoAllocation)
{
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        KestraneEQ eq("KestraneEQ");
        // Doubling the block size at 96 kHz keeps 750 blocks per second, the same as 64 samples at
        // 48 kHz.
        const StressReport report = RunStress(eq, 2, 2, rate, rate > 50000.0f ? 128 : 64);
        EXPECT_TRUE(report.Clean()) << rate << ": " << report.firstProblem << " allocations " << report.allocations;
    }
    {
        // Every band at its top frequency (above half the rate) with full gain and Q stays stable.
        EqFixture f({30000.0f, 1.0f, 15.0f}, {30000.0f, 12.0f, 15.0f}, {30000.0f, 1.0f, 15.0f});
        const auto out = f.harness.Run({Signal::Noise(48000, 1.0f, 3)});
        EXPECT_TRUE(Measure::IsClean(out[0]));
        // The limit of 60 dB is a factor of 1000 in amplitude, a loose ceiling against run-away
        // growth and not an expected level.
        EXPECT_LT(Measure::PeakDb(out[0]), 60.0);
    }
}
