/*
 * Drives the limiter and the two-channel peak meter through a ModuleHarness and compares the
 * output and published parameters with values worked out by hand. The limiter cases check its
 * preset, its look-ahead delay, its ceiling, its release and its reset. The meter cases share
 * MeterFixture, which feeds constant blocks and reads the level back from the module's own
 * parameters. Modules are initialised with a rate and block size before blocks are run, and
 * expected times are converted into whole blocks, so the block size enters most of the sums.
 */
#include "processor/limiter/DigitalPPMN.h"
#include "processor/limiter/Limiter.h"

#include "helpers/AllocationGuard.h"
#include "helpers/BlockFormat.h"
#include "helpers/ModuleHarness.h"
#include "helpers/ModuleStress.h"
#include "helpers/SignalGenerator.h"
#include "helpers/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::test;
using dsp::Compressor;

namespace
{
// The linear form of the limiter's -0.3 dB threshold: 10^(-0.015) is about 0.966, so a full-scale
// sample is 0.3 dB over it.
const float kCeiling = std::pow(10.0f, -0.3f / 20.0f);

} // namespace

// ---- Limiter ----------------------------------------------------------------------------

TEST(LimiterParams, CompressorPresetForBrickWallLimiting)
{
    Processor::Limiter limiter;
    ASSERT_EQ(limiter.GetParamCount(), 23u);
    EXPECT_EQ(ParamName(limiter, 0), "Limiter_ConfOnlyComputeGain");
    EXPECT_EQ(ParamName(limiter, 22), "Limiter_GRLimit");
    struct Expected
    {
        uint32_t index;
        float value, low, high;
    };
    // One row per parameter: the value expected straight after construction, then both ends of its
    // range. Values are plain units, not normalised positions.
    const Expected expected[] = {
        {Compressor::kThreshold, -0.3f, -60.0f, 0.0f},      {Compressor::kRatio, 1.0f, 1.0f, 100.0f},
        {Compressor::kAttack, 0.0f, 0.0f, 1000.0f},         {Compressor::kRelease, 500.0f, 0.0f, 1000.0f},
        {Compressor::kOutputGain, 0.0f, -36.0f, 36.0f},     {Compressor::kLevelMeasureAtMs, 0.0f, 0.0f, 1000.0f},
        {Compressor::kLevelMeasureReMs, 50.0f, 0.0f, 1000.0f}, {Compressor::kLookaheadTimeMs, 0.1f, 0.01f, 10.0f},
    };
    for (const Expected& e : expected)
    {
        const dsp::ModuleParam& param = limiter.GetOwnParam(e.index);
        EXPECT_NEAR(param.GetValue(), e.value, 1e-4f) << param.GetName();
        EXPECT_FLOAT_EQ(param.GetRangeLow(), e.low) << param.GetName();
        EXPECT_FLOAT_EQ(param.GetRangeHigh(), e.high) << param.GetName();
    }
    // Re-ranged parameters are linear now.
    EXPECT_NEAR(limiter.GetOwnParam(Compressor::kRatio).MapValue(0.5f), 50.5f, 1e-3f);
    // These are read as normalised positions, so 1 means the top of the range, whatever the number
    // of steps. The streamed index names the one that failed.
    for (uint32_t index : {uint32_t(Compressor::kRatioInfinite), uint32_t(Compressor::kWet), uint32_t(Compressor::kStereoMode),
                           uint32_t(Compressor::kLevelMeasureSmoothAR), uint32_t(Compressor::kLookaheadEnable),
                           Compressor::kConfOnlyComputeGain})
        EXPECT_EQ(limiter.GetParamNormalized(index), 1.0f) << index;
    EXPECT_EQ(limiter.GetParamNormalized(Compressor::kMakeup), 0.0f);
}

TEST(LimiterProcessing, LookAheadOfFourSamplesBelowTheThreshold)
{
    // The 0.1 ms look-ahead is 4.41 samples at 44.1 kHz and 4.8 at 48 kHz. Both must give 4, so
    // the fraction is dropped, not rounded.
    for (float rate : {44100.0f, 48000.0f})
    {
        Processor::Limiter limiter;
        limiter.Initialize(rate, kBlockSize);
        ModuleHarness harness(limiter, 2, 2, kBlockSize);
        const auto left = Signal::Sine(440.0, rate, kBlockSize * 20, 0.5f);
        const auto right = Signal::Noise(kBlockSize * 20, 0.2f, 3);
        const auto out = harness.Run({left, right});
        EXPECT_EQ(limiter.GetLookaheadSamples(), 4);
        for (uint32_t k = 0; k < left.size(); ++k)
        {
            // Exact equality is intended: both inputs peak below 0.966, so the gain has to stay at
            // exactly 1 and the output is the input four samples late. The first four outputs come
            // from the empty delay line.
            ASSERT_EQ(out[0][k], k < 4 ? 0.0f : left[k - 4]) << k;
            ASSERT_EQ(out[1][k], k < 4 ? 0.0f : right[k - 4]) << k;
        }
        EXPECT_EQ(limiter.GetParamNormalized(Compressor::kOutGainReduction), 0.0f);
    }
}

TEST(LimiterProcessing, KeepsItsCeilingOnFullScaleBursts)
{
    struct Case
    {
        float rate;
        float amplitude;
        double frequency; // 0: a constant (a step)
        bool noise;
    };
    const Case cases[] = {
        {48000.0f, 1.0f, 1000.0, false}, {48000.0f, 1.0f, 0.0, false}, {48000.0f, 4.0f, 0.0, false},
        {44100.0f, 2.0f, 0.0, true},     {96000.0f, 1.0f, 60.0, false}, {48000.0f, 1.0f, 0.0, true},
    };
    for (const Case& c : cases)
    {
        Processor::Limiter limiter;
        limiter.Initialize(c.rate, kBlockSize);
        ModuleHarness harness(limiter, 2, 2, kBlockSize);
        const uint32_t length = kBlockSize * 1000;
        std::vector<float> left = c.noise ? Signal::Noise(length, c.amplitude, 17)
                                          : Signal::Burst(length, 3001, 20000, c.amplitude, c.frequency, c.rate);
        if (c.noise)
        {
            // Cuts the noise down to samples 3001 to 23000, the same start and length that are
            // passed to Burst. The odd start puts the onset inside a block instead of on its edge.
            std::fill(left.begin(), left.begin() + 3001, 0.0f);
            std::fill(left.begin() + 23001, left.end(), 0.0f);
        }
        // The right channel is the left one reversed in time, so the two bursts fall at different
        // moments. With 64000 samples the left one covers 3001 to 23000 and the right one 40999 to
        // 60998, and each channel's ceiling is tested while the other is quiet.
        const std::vector<float> right(left.rbegin(), left.rend());
        const auto out = harness.Run({left, right});
        // The factor allows for single-precision rounding and nothing more; a real overshoot
        // fails.
        EXPECT_LE(Measure::Peak(out[0]), kCeiling * (1.0f + 1e-6f)) << c.rate << " " << c.amplitude;
        EXPECT_LE(Measure::Peak(out[1]), kCeiling * (1.0f + 1e-6f)) << c.rate << " " << c.amplitude;
        // It limits rather than mutes: the burst comes through close to the ceiling.
        EXPECT_GT(Measure::Peak(out[0]), kCeiling * 0.9f);
    }
}

TEST(LimiterProcessing, ReportsClippingThroughItsGainReductionMeter)
{
    Processor::Limiter limiter;
    limiter.Initialize(48000.0f, kBlockSize);
    ModuleHarness harness(limiter, 2, 2, kBlockSize);
    // 0.5 is under the threshold, so this gives the meter's resting reading before the clipping
    // blocks.
    harness.RunConstant({0.5f, 0.5f}, 10);
    EXPECT_LT(limiter.GetParamNormalized(Compressor::kOutGainReduction), 0.0016f);
    harness.RunConstant({1.0f, 1.0f}, 2);
    EXPECT_GT(limiter.GetParamNormalized(Compressor::kOutGainReduction), 0.0016f);
    // Recovery follows the 500 ms release: 1/e of the reduction is left after it.
    const float reduction = 0.3f;
    // With 64-sample blocks, 375 of them are 24000 samples, or 500 ms at 48 kHz. The 0.3 dB of
    // reduction caused by full scale should then have shrunk to about 0.110 dB.
    harness.RunConstant({0.1f, 0.1f}, 375);
    const float left = limiter.GetSmoother<0>().state[0];
    EXPECT_NEAR(left, reduction * std::exp(-1.0f), 0.01f);
}

TEST(LimiterProcessing, RestartClearsTheLookAheadLine)
{
    Processor::Limiter limiter;
    limiter.Initialize(48000.0f, kBlockSize);
    ModuleHarness harness(limiter, 2, 2, kBlockSize);
    // Fills the delay line with loud samples and builds up gain reduction. The silent block after
    // the restart would show any sample left in the line.
    harness.RunConstant({2.0f, 2.0f}, 10);
    limiter.Restart(true);
    const auto out = harness.RunConstant({0.0f, 0.0f}, 1);
    for (float sample : out)
        ASSERT_EQ(sample, 0.0f);
    EXPECT_EQ(limiter.GetSmoother<0>().state[0], 0.0f);
}

TEST(LimiterRobustness, NoNonFiniteOrDenormalOutputAndNoAllocation)
{
    Processor::Limiter limiter;
    const StressReport report = RunStress(limiter, 2, 2);
    EXPECT_TRUE(report.Clean()) << report.firstProblem << " allocations " << report.allocations;
}

// ---- Peak meter ---------------------------------------------------------------------------

namespace
{
struct MeterFixture
{
    explicit MeterFixture(float rate = 48000.0f) : rate(rate) { meter.Initialize(rate, kBlockSize); }

    void Run(float left, float right, uint32_t blocks)
    {
        for (uint32_t b = 0; b < blocks; ++b)
        {
            std::fill(harness.Input(0), harness.Input(0) + kBlockSize, left);
            std::fill(harness.Input(1), harness.Input(1) + kBlockSize, right);
            harness.RunBlock();
        }
    }

    // Reads the published parameter, which stops at 1, so levels above 0 dB need GetLevel instead.
    double LevelDb(uint32_t channel) const { return Measure::ToDb(meter.GetParamNormalized(channel)); }

    float rate;
    // The harness is built from the meter, so the meter has to stay declared before it.
    Processor::DigitalPPMN<2> meter{"DigitalPPM"};
    ModuleHarness harness{meter, 2, 0, kBlockSize};
};
} // namespace

TEST(PeakMeter, NamesAndInstantRise)
{
    MeterFixture f;
    ASSERT_EQ(f.meter.GetParamCount(), 2u);
    EXPECT_EQ(ParamName(f.meter, 0), "DigitalPPM_Level1");
    EXPECT_EQ(ParamName(f.meter, 1), "DigitalPPM_Level2");
    // A full-scale impulse on the left reads 1 in the same block; the right stays at 0.
    std::fill(f.harness.Input(0), f.harness.Input(0) + kBlockSize, 0.0f);
    std::fill(f.harness.Input(1), f.harness.Input(1) + kBlockSize, 0.0f);
    // The negative value shows that the meter rectifies, and the last position leaves no later
    // sample in the block over which the reading could decay.
    f.harness.Input(0)[kBlockSize - 1] = -1.0f;
    f.harness.RunBlock();
    EXPECT_EQ(f.meter.GetParamNormalized(0), 1.0f);
    EXPECT_EQ(f.meter.GetParamNormalized(1), 0.0f);
}

TEST(PeakMeter, FallsTwentyDecibelsInOnePointSevenSeconds)
{
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        MeterFixture f(rate);
        f.Run(1.0f, 0.5f, 1);
        EXPECT_NEAR(f.LevelDb(0), 0.0, 1e-6);
        EXPECT_NEAR(f.LevelDb(1), -6.0206, 1e-4);
        // Rounding to whole blocks can miss 1.7 s slightly: with 64-sample blocks, 44.1 kHz gives
        // 1171 blocks, or 1.6994 s. The expected level is therefore computed from the elapsed
        // time.
        const auto blocks = static_cast<uint32_t>(std::lround(1.7 * rate / kBlockSize));
        f.Run(0.0f, 0.0f, blocks);
        const double elapsed = blocks * kBlockSize / static_cast<double>(rate);
        // Single-precision per-sample decay: a few hundredths of a dB over 20 dB.
        EXPECT_NEAR(f.LevelDb(0), -20.0 * elapsed / 1.7, 0.05) << rate;
        EXPECT_NEAR(f.LevelDb(1), -6.0206 - 20.0 * elapsed / 1.7, 0.05) << rate;
    }
}

TEST(PeakMeter, DecaysTowardALowerInputAndClampsAboveFullScale)
{
    MeterFixture f;
    f.Run(0.8f, 2.0f, 1);
    // At 20 dB per 1.7 s, the 12 dB from 0.8 down to 0.2 take about 1.02 s. With 64-sample blocks
    // this run lasts 5 s, so the level has long arrived.
    f.Run(0.2f, 0.0f, 3750);
    EXPECT_NEAR(f.meter.GetParamNormalized(0), 0.2f, 0.002f); // toward the input, not below it
    EXPECT_GE(f.meter.GetParamNormalized(0), 0.2f);

    // A sample of 2 publishes 1, and the level stays above 1 until it has fallen below it.
    MeterFixture g;
    g.Run(2.0f, 0.0f, 1);
    EXPECT_EQ(g.meter.GetParamNormalized(0), 1.0f);
    EXPECT_GT(g.meter.GetLevel(0), 1.0f);
    // A level of 2 is 6.02 dB over full scale and falls 11.76 dB per second, so it crosses 1 after
    // about 0.512 s. At 0.5 s it still reads 1, and at 0.6 s it is near 0.89.
    g.Run(0.0f, 0.0f, static_cast<uint32_t>(0.5 * 48000 / kBlockSize));
    EXPECT_EQ(g.meter.GetParamNormalized(0), 1.0f);
    g.Run(0.0f, 0.0f, static_cast<uint32_t>(0.1 * 48000 / kBlockSize));
    EXPECT_LT(g.meter.GetParamNormalized(0), 1.0f); // 2 x 10^(-0.6 x 20/34 ...) fell below 1
    // UpdateParameters zeroes the levels.
    g.meter.Restart(true);
    // One block of decay takes off only a small fraction of a dB, so an exact 0 here can come only
    // from the restart.
    g.Run(0.0f, 0.0f, 1);
    EXPECT_EQ(g.meter.GetParamNormalized(0), 0.0f);
}

TEST(PeakMeter, NoAllocationAndNoDenormalAfterLongSilence)
{
    MeterFixture f;
    f.Run(1.0f, 1.0f, 1);
    {
        AllocationGuard guard;
        // Two minutes of decay amount to some 1400 dB, far below the smallest float. Repeated
        // multiplication by a factor just under 1 can stall on a denormal through rounding, so the
        // FP_ZERO check below needs the level to be flushed.
        f.Run(0.0f, 0.0f, 120 * 48000 / kBlockSize); // two minutes of silence
        EXPECT_EQ(guard.Allocations(), 0u);
    }
    EXPECT_EQ(f.meter.GetParamNormalized(0), 0.0f);
    EXPECT_EQ(std::fpclassify(f.meter.GetLevel(0)), FP_ZERO);
    // A non-finite input does not freeze the meter.
    f.Run(std::nanf(""), 0.0f, 1);
    // Long enough for even a full-scale reading to fall far below 0.01, while a NaN kept in the
    // level would survive every multiplication.
    f.Run(0.0f, 0.0f, 10000);
    EXPECT_TRUE(std::isfinite(f.meter.GetParamNormalized(0)));
    EXPECT_LT(f.meter.GetParamNormalized(0), 0.01f);
}
