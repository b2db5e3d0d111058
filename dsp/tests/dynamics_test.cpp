#include "dsp/dynamics/Compressor.h"
#include "dsp/dynamics/KestraneCompressor.h"
#include "dsp/dynamics/KestraneGainReductionTable.h"

#include "helpers/AllocationGuard.h"
#include "helpers/BlockFormat.h"
#include "helpers/ModuleHarness.h"
#include "helpers/ModuleStress.h"
#include "helpers/SignalGenerator.h"
#include "helpers/SignalMeasure.h"
#include "platform/audiomath/Biquad.h"
#include "platform/audiomath/Decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace Corvane::dsp;
using namespace Corvane::test;

namespace
{
/// The resolution of a float near 1: one-pole coefficients 1 - exp(-x), computed in float, hold to it.
constexpr float kFloatNearOne = 1.2e-7f;

float Db(float gain)
{
    return 20.0f * std::log10(gain);
}

/// |H(e^jw)| of a biquad at frequency f.
double Magnitude(const ::platform::audiomath::BiquadCoefficients& k, double f, double fs)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((k.b0 + k.b1 * z1 + k.b2 * z2) / (1.0 + k.a1 * z1 + k.a2 * z2));
}

/// Output/input gain in dB after `blocks` blocks of a constant stereo input at `inputDb`.
float SteadyStateGainDb(ModuleHarness& harness, float inputDb, uint32_t blocks)
{
    const float level = ::platform::audiomath::DbToGain(inputDb);
    const std::vector<float> out = harness.RunConstant({level, level}, blocks);
    return Db(out.back() / level);
}

/// A compressor set for tests of its gain computer: full wet, unity gains, instant-ish
/// attack, short release, no level smoothing, unlinked detectors.
struct CompressorFixture
{
    explicit CompressorFixture(float thresholdDb = -20.0f, float ratio = 4.0f)
    {
        compressor.SetParamNormalized(Compressor::kWet, 1.0f);
        compressor.SetParamValue(Compressor::kOutputGain, 0.0f);
        compressor.SetParamValue(Compressor::kThreshold, thresholdDb);
        compressor.SetParamValue(Compressor::kRatio, ratio);
        compressor.SetParamValue(Compressor::kRelease, 1.0f);
    }

    void Start() { compressor.Initialize(kSampleRate, kBlockSize); }

    /// Steady output/input gain in dB for a constant input level.
    float SteadyGainDb(float inputDb, uint32_t blocks = 200) { return SteadyStateGainDb(harness, inputDb, blocks); }

    Compressor compressor{"Comp"};
    ModuleHarness harness{compressor, 8, 2, kBlockSize};
};
} // namespace

// ---- Compressor ---------------------------------------------------------------------

TEST(CompressorParams, NamesAndConstructionValues)
{
    Compressor compressor("Comp");
    const char* names[] = {"ConfOnlyComputeGain", "Wet", "InGainCompensated", "InputGain", "OutputGain", "Attack",
                           "Release", "Threshold", "Ratio", "RatioInfinite", "KneeWidth", "Makeup", "StereoMode",
                           "OutGainReduction", "LevelMeasureSmoothAR", "LevelMeasureAtMs", "LevelMeasureReMs",
                           "LookaheadEnable", "LookaheadTimeMs", "ConfStereo", "SideChain", "GRLimitEnable",
                           "GRLimit"};
    ASSERT_EQ(compressor.GetParamCount(), 23u);
    for (uint32_t i = 0; i < 23; ++i)
        EXPECT_EQ(ParamName(compressor, i), std::string("Comp_") + names[i]);

    struct Expected
    {
        uint32_t index;
        float value;
    };
    const Expected values[] = {{0, 1.0f},   {1, 0.0f},   {2, 0.0f},     {3, 0.0f},  {4, -36.0f}, {5, 0.01f},
                               {6, 1.0f},   {7, -80.0f}, {8, 1.0f},     {9, 0.0f},  {10, 0.0f},  {11, 0.0f},
                               {12, 0.0f},  {13, 0.0f},  {14, 0.0f},    {15, 0.1f}, {16, 1.0f},  {17, 0.0f},
                               {18, 0.01f}, {19, 1.0f},  {20, 0.0f},    {21, 0.0f}, {22, -140.0f}};
    for (const Expected& e : values)
        EXPECT_NEAR(compressor.GetOwnParam(e.index).GetValue(), e.value, 1e-4f) << names[e.index];

    // Level smoother attack and release, then the gain smoother's attack, in this order.
    const auto& callbacks = compressor.GetParamCallbacks();
    ASSERT_EQ(callbacks.size(), 3u);
    EXPECT_EQ(callbacks[0].index, 15u);
    EXPECT_EQ(callbacks[1].index, 16u);
    EXPECT_EQ(callbacks[2].index, 5u);
}

TEST(CompressorCurve, StaticGainReductionTable)
{
    struct Case
    {
        float level, threshold, ratio, knee, expected;
    };
    const Case cases[] = {
        {-10.0f, -20.0f, 4.0f, 0.0f, 7.5f},      // hard knee above the threshold
        {-25.0f, -20.0f, 4.0f, 0.0f, 0.0f},      // below it
        {-20.0f, -20.0f, 4.0f, 10.0f, 0.9375f},  // centre of a 10 dB soft knee
        {-24.0f, -20.0f, 4.0f, 10.0f, 0.0375f},  // inside the knee, below the threshold
        {-26.0f, -20.0f, 4.0f, 10.0f, 0.0f},     // under the knee
        {-10.0f, -20.0f, 4.0f, 10.0f, 7.5f},     // above the knee: the plain slope
        {-10.0f, -20.0f, 1.0f, 0.0f, 0.0f},      // ratio 1
        {0.0f, -20.0f, 0.0f, 0.0f, 20.0f},       // infinite ratio (q = 0)
    };
    for (const Case& c : cases)
    {
        const float slope = c.ratio == 0.0f ? 1.0f : 1.0f - 1.0f / c.ratio;
        EXPECT_NEAR(Compressor::StaticGainReduction(c.level, c.threshold, slope, c.knee), c.expected, 1e-4f)
            << c.level << " dB, knee " << c.knee;
    }
}

TEST(CompressorCurve, SteadyStateLevelsThroughTheModule)
{
    {
        CompressorFixture f(-20.0f, 4.0f);
        f.Start();
        EXPECT_NEAR(f.SteadyGainDb(-10.0f), -7.5f, 0.02f);
        EXPECT_NEAR(f.SteadyGainDb(-30.0f), 0.0f, 0.02f);
    }
    {
        CompressorFixture f(-20.0f, 4.0f);
        f.compressor.SetParamValue(Compressor::kKneeWidth, 10.0f);
        f.Start();
        EXPECT_NEAR(f.SteadyGainDb(-20.0f), -0.9375f, 0.02f);
    }
    {
        // Infinite ratio: the output stays at the threshold.
        CompressorFixture f(-20.0f, 4.0f);
        f.compressor.SetParamNormalized(Compressor::kRatioInfinite, 1.0f);
        f.Start();
        EXPECT_NEAR(f.SteadyGainDb(-5.0f), -15.0f, 0.02f);
    }
    {
        // Ratio 1: only the input and output gains act.
        CompressorFixture f(-20.0f, 1.0f);
        f.compressor.SetParamValue(Compressor::kInputGain, 6.0f);
        f.compressor.SetParamValue(Compressor::kOutputGain, -3.0f);
        f.Start();
        EXPECT_NEAR(f.SteadyGainDb(0.0f), 3.0f, 0.02f);
    }
    {
        // The gain floor bounds the reduction whatever the ratio.
        CompressorFixture f(-40.0f, 4.0f);
        f.compressor.SetParamNormalized(Compressor::kRatioInfinite, 1.0f);
        f.compressor.SetParamNormalized(Compressor::kGRLimitEnable, 1.0f);
        f.compressor.SetParamValue(Compressor::kGRLimit, -6.0f);
        f.Start();
        EXPECT_NEAR(f.SteadyGainDb(0.0f), -6.0f, 0.02f);
    }
}

TEST(CompressorCurve, AutomaticMakeupGain)
{
    {
        // Threshold -20 dB, ratio 4, hard knee: +10.61 dB (x 3.391).
        CompressorFixture f(-20.0f, 4.0f);
        f.compressor.SetParamNormalized(Compressor::kMakeup, 1.0f);
        f.Start();
        EXPECT_NEAR(f.SteadyGainDb(-40.0f), 10.6066f, 0.02f);
        EXPECT_NEAR(f.compressor.GetMakeupGain(), 3.391f, 0.002f);
        // Above the threshold the make-up adds to the static curve.
        EXPECT_NEAR(f.SteadyGainDb(-10.0f), 10.6066f - 7.5f, 0.02f);
    }
    {
        // A threshold inside half the knee takes the knee branch: 0 dBFS lies in the knee
        // (-9..+1 dB), where the reduction is 0.75 x 9^2 / 20 = 3.0375 dB; the make-up is that
        // reduction over sqrt 2 (as 15 dB gives 10.61 dB above): 2.1478 dB.
        CompressorFixture plain(-4.0f, 4.0f);
        plain.compressor.SetParamValue(Compressor::kKneeWidth, 10.0f);
        plain.Start();
        const float reductionAtFullScale = -plain.SteadyGainDb(0.0f);
        EXPECT_NEAR(reductionAtFullScale, 3.0375f, 0.02f);

        CompressorFixture f(-4.0f, 4.0f);
        f.compressor.SetParamValue(Compressor::kKneeWidth, 10.0f);
        f.compressor.SetParamNormalized(Compressor::kMakeup, 1.0f);
        f.Start();
        EXPECT_NEAR(f.SteadyGainDb(-40.0f), 2.1478f, 0.02f);
        EXPECT_NEAR(Db(f.compressor.GetMakeupGain()), reductionAtFullScale / std::sqrt(2.0f), 0.02f);
    }
}

TEST(CompressorGains, CompensationAloneWaitsForAGainChangeOrAReset)
{
    // Threshold -20 dB, ratio 4, input -30 dB: 12 dB of compensation lifts the detected level
    // 2 dB over the threshold (1.5 dB of reduction) and takes the 12 dB off again at the output.
    constexpr float kInputDb = -30.0f;
    constexpr uint32_t kSettled = 600;
    {
        CompressorFixture f(-20.0f, 4.0f);
        f.Start();
        EXPECT_NEAR(f.SteadyGainDb(kInputDb), 0.0f, 0.02f);
        f.compressor.SetParamValue(Compressor::kInGainCompensated, 12.0f);
        EXPECT_NEAR(f.SteadyGainDb(kInputDb, kSettled), 0.0f, 0.02f) << "compensation alone is not applied";
        f.compressor.Restart(false);
        EXPECT_NEAR(f.SteadyGainDb(kInputDb, 4), -1.5f, 0.02f) << "a reset jumps both gains with it";
    }
    {
        CompressorFixture f(-20.0f, 4.0f);
        f.Start();
        f.SteadyGainDb(kInputDb, 4); // the first block after a start takes every parameter
        f.compressor.SetParamValue(Compressor::kInGainCompensated, 12.0f);
        EXPECT_NEAR(f.SteadyGainDb(kInputDb, kSettled), 0.0f, 0.02f);
        // Only the output side takes it with an output-gain change: 6 - 12 dB, input side unchanged.
        f.compressor.SetParamValue(Compressor::kOutputGain, 6.0f);
        EXPECT_NEAR(f.SteadyGainDb(kInputDb, kSettled), -6.0f, 0.02f);
        // An input-gain change brings in the input side: +15 dB in, 5 dB over the threshold.
        f.compressor.SetParamValue(Compressor::kInputGain, 3.0f);
        EXPECT_NEAR(f.SteadyGainDb(kInputDb, kSettled), 15.0f - 3.75f - 6.0f, 0.02f);
    }
}

TEST(CompressorTiming, AttackAndReleaseTimeConstants)
{
    // A step from below the threshold to 20 dB above it, infinite ratio: after the attack
    // time the reduction has covered 1 - 1/e of its way; after the release time back below
    // the threshold, 1/e of it is left.
    CompressorFixture f(-20.0f, 4.0f);
    f.compressor.SetParamNormalized(Compressor::kRatioInfinite, 1.0f);
    f.compressor.SetParamValue(Compressor::kAttack, 10.0f);
    f.compressor.SetParamValue(Compressor::kRelease, 50.0f);
    f.Start();

    const uint32_t quiet = 4800;
    const uint32_t loud = 48000;
    std::vector<float> in(quiet, ::platform::audiomath::DbToGain(-40.0f));
    in.resize(quiet + loud, 1.0f);
    in.resize(quiet + loud + 9600, ::platform::audiomath::DbToGain(-40.0f));
    const auto out = f.harness.Run({in, in});
    auto reduction = [&](uint32_t k) { return -Db(out[0][k] / in[k]); };

    EXPECT_NEAR(reduction(quiet - 1), 0.0f, 1e-3f);
    EXPECT_NEAR(reduction(quiet + 479), 20.0f * (1.0f - std::exp(-1.0f)), 0.05f);
    EXPECT_NEAR(reduction(quiet + loud - 1), 20.0f, 0.01f);
    EXPECT_NEAR(reduction(quiet + loud + 2399), 20.0f * std::exp(-1.0f), 0.05f);
}

TEST(CompressorLookahead, DelaysTheAudioByTheLookaheadTime)
{
    struct Case
    {
        float milliseconds;
        int32_t delay;
    };
    for (const Case& c : {Case{1.0f, 48}, Case{0.01f, 0}, Case{10.0f, 480}})
    {
        // "Wet" 0: the gain is bypassed; the output is the input, delayed.
        Compressor compressor("Comp");
        compressor.SetParamNormalized(Compressor::kLookaheadEnable, 1.0f);
        compressor.SetParamValue(Compressor::kLookaheadTimeMs, c.milliseconds);
        compressor.Initialize(kSampleRate, kBlockSize);
        ModuleHarness harness(compressor, 2, 2, kBlockSize);
        const auto in = Signal::Impulse(1024, 10, 0.5f);
        const auto out = harness.Run({in, in});
        EXPECT_EQ(compressor.GetLookaheadSamples(), c.delay);
        for (uint32_t k = 0; k < 1024; ++k)
            ASSERT_EQ(out[1][k], k == 10u + c.delay ? 0.5f : 0.0f) << c.milliseconds << " ms, sample " << k;
    }
}

TEST(CompressorLookahead, GainRampsDownBeforeTheTransientArrives)
{
    // The gain written for a transient also lowers the gains still waiting in the line, so
    // the gain falls along a straight ramp over the look-ahead before the delayed transient
    // reaches the output, instead of jumping when it arrives.
    CompressorFixture f(-6.0f, 4.0f);
    f.compressor.SetParamNormalized(Compressor::kRatioInfinite, 1.0f);
    f.compressor.SetParamNormalized(Compressor::kStereoMode, 1.0f);
    f.compressor.SetParamNormalized(Compressor::kLookaheadEnable, 1.0f);
    f.compressor.SetParamValue(Compressor::kLookaheadTimeMs, 1.0f);
    f.compressor.SetParamValue(Compressor::kRelease, 200.0f);
    f.Start();
    std::vector<float> in(1000, 0.25f); // below the threshold
    in.resize(4096, 1.0f);              // 6 dB above it from sample 1000
    const auto out = f.harness.Run({in, in});
    for (uint32_t k = 48; k <= 1000; ++k)
        ASSERT_EQ(out[0][k], 0.25f) << k;
    for (uint32_t k = 1001; k < 1048; ++k)
        ASSERT_LT(out[0][k], out[0][k - 1]) << k;
    EXPECT_LT(out[0][1047], 0.25f * 0.55f);
    // The transient itself arrives at 1048, already reduced; the short attack settles it.
    EXPECT_LT(out[0][1048], 0.6f);
    const float ceiling = ::platform::audiomath::DbToGain(-6.0f);
    for (uint32_t k = 1056; k < 4096; ++k)
        ASSERT_LE(out[0][k], ceiling * 1.001f) << k;
}

TEST(CompressorMeter, GainReductionMeterCurve)
{
    EXPECT_FLOAT_EQ(Compressor::GainReductionMeter(0.0f), 0.0f);
    EXPECT_NEAR(Compressor::GainReductionMeter(10.0f), 0.301f, 0.001f);
    EXPECT_NEAR(Compressor::GainReductionMeter(20.0f), 0.521f, 0.001f);
    EXPECT_NEAR(Compressor::GainReductionMeter(40.0f), 0.799f, 0.001f);
    EXPECT_FLOAT_EQ(Compressor::GainReductionMeter(60.0f), 1.0f);
    EXPECT_FLOAT_EQ(Compressor::GainReductionMeter(90.0f), 1.0f);

    CompressorFixture f(-20.0f, 4.0f);
    f.compressor.SetParamNormalized(Compressor::kRatioInfinite, 1.0f);
    f.Start();
    f.SteadyGainDb(-30.0f);
    EXPECT_FLOAT_EQ(f.compressor.GetParamNormalized(Compressor::kOutGainReduction), 0.0f);
    f.SteadyGainDb(0.0f);
    EXPECT_NEAR(f.compressor.GetParamNormalized(Compressor::kOutGainReduction), 0.521f, 0.002f);
}

TEST(CompressorChannels, MonoBlockWritesOnlyTheLeftOutput)
{
    CompressorFixture f(-20.0f, 4.0f);
    f.Start();
    f.harness.SetChannelCounts(1, 2);
    std::fill(f.harness.Output(1), f.harness.Output(1) + kBlockSize, 7.0f);
    std::fill(f.harness.Input(0), f.harness.Input(0) + kBlockSize, 0.5f);
    f.harness.RunBlock();
    EXPECT_NE(f.harness.Output(0)[0], 0.0f);
    for (uint32_t k = 0; k < kBlockSize; ++k)
        ASSERT_EQ(f.harness.Output(1)[k], 7.0f);
}

TEST(CompressorChannels, SideChainDrivesTheDetector)
{
    CompressorFixture f(-20.0f, 4.0f);
    f.compressor.SetParamNormalized(Compressor::kRatioInfinite, 1.0f);
    f.compressor.SetParamNormalized(Compressor::kSideChain, 1.0f);
    f.Start();
    const float quiet = ::platform::audiomath::DbToGain(-40.0f);
    const auto out = f.harness.RunConstant({quiet, quiet, 0, 0, 0, 0, 1.0f, 1.0f}, 100);
    EXPECT_NEAR(Db(out.back() / quiet), -20.0f, 0.02f);

    // Without the side-chain inputs in the block, the main inputs are detected (no crash).
    f.harness.SetChannelCounts(2, 2);
    const auto plain = f.harness.RunConstant({quiet, quiet}, 200);
    EXPECT_NEAR(Db(plain.back() / quiet), 0.0f, 0.02f);
}

TEST(CompressorParams, CoefficientsFollowTheSampleRate)
{
    Compressor compressor("Comp");
    compressor.SetParamValue(Compressor::kAttack, 5.0f);
    // 1 - exp(-1 / (t x fs)) worked out for 0.1 ms, 1 ms and 5 ms; the coefficient is computed
    // in float, so it holds to the float resolution near 1 (about 1.2e-7).
    struct Case
    {
        float rate, attack01ms, release1ms, attack5ms;
    };
    for (const Case& c : {Case{44100.0f, 0.202885837f, 0.0224205747f, 0.00452487914f},
                          Case{96000.0f, 0.0989248943f, 0.0103626011f, 0.0020811647f}})
    {
        compressor.Initialize(c.rate, kBlockSize);
        ModuleHarness harness(compressor, 2, 2, kBlockSize);
        harness.RunBlock();
        EXPECT_NEAR(compressor.GetSmoother<1>().attack, c.attack01ms, kFloatNearOne) << c.rate;
        EXPECT_NEAR(compressor.GetSmoother<1>().release, c.release1ms, kFloatNearOne) << c.rate;
        EXPECT_NEAR(compressor.GetSmoother<0>().attack, c.attack5ms, kFloatNearOne) << c.rate;
    }
    EXPECT_EQ(DynamicsTools::TimeToCoefficient(0.0f, 48000.0f), 1.0f);
    EXPECT_EQ(DynamicsTools::TimeToCoefficient(-3.0f, 48000.0f), 1.0f);
}

// ---- Bus compressor -----------------------------------------------------------------

TEST(KestraneTable, PassesEveryAnchorAndRisesMonotonically)
{
    for (const auto& anchor : KestraneGainReductionCurve::kAnchors)
        EXPECT_EQ(kKestraneGainReductionTable[anchor.index], static_cast<float>(anchor.reductionDb)) << anchor.index;
    EXPECT_EQ(kKestraneGainReductionTable[601], kKestraneGainReductionTable[600]);
    for (std::size_t i = 1; i <= 600; ++i)
        ASSERT_GT(kKestraneGainReductionTable[i], kKestraneGainReductionTable[i - 1]) << i;
    // About 0.6 dB per dB in the middle, flattening toward 60 dB.
    const float middle = (kKestraneGainReductionTable[310] - kKestraneGainReductionTable[290]) / 2.0f;
    const float top = (kKestraneGainReductionTable[600] - kKestraneGainReductionTable[580]) / 2.0f;
    EXPECT_NEAR(middle, 0.6f, 0.05f);
    EXPECT_LT(top, 0.2f);

    EXPECT_FLOAT_EQ(KestraneTableGainReduction(10.0f), 2.9591f);
    EXPECT_FLOAT_EQ(KestraneTableGainReduction(60.0f), 24.44431f);
    EXPECT_FLOAT_EQ(KestraneTableGainReduction(75.0f), 24.44431f);
    EXPECT_FLOAT_EQ(KestraneTableGainReduction(-5.0f), 0.0f);
    EXPECT_FLOAT_EQ(KestraneTableGainReduction(std::nanf("")), 0.0f);
}

namespace
{
struct KestraneFixture
{
    KestraneFixture()
    {
        compressor.SetParamValue(KestraneCompressor::kThreshold, -30.0f);
    }

    void Start() { compressor.Initialize(kSampleRate, kBlockSize); }

    float SteadyGainDb(float inputDb, uint32_t blocks = 400) { return SteadyStateGainDb(harness, inputDb, blocks); }

    KestraneCompressor compressor{"CompKestrane"};
    ModuleHarness harness{compressor, 4, 2, kBlockSize};
};
} // namespace

TEST(KestraneParams, NamesAndConstructionValues)
{
    KestraneCompressor compressor("CompKestrane");
    const char* names[] = {"ConfOnlyComputeGain", "AttackGR", "ReleaseGR", "OutputGain", "Behavior", "Threshold",
                           "StereoMode", "SCExtSource", "SCListen", "SCFilterMode", "SCFilterFreqHP",
                           "SCFilterFreqPres", "SCFilterGain", "SCFilterQ", "DisplayGR1", "DisplayGR2",
                           "InDetectedLevel", "ConfStereo"};
    ASSERT_EQ(compressor.GetParamCount(), 18u);
    for (uint32_t i = 0; i < 18; ++i)
        EXPECT_EQ(ParamName(compressor, i), std::string("CompKestrane_") + names[i]);
    const float values[] = {0, 1, 1, 0, 0, -50, 0, 0, 0, 1, 40, 40, 0, 0.70710677f, -60, -60, -140, 1};
    for (uint32_t i = 0; i < 18; ++i)
        EXPECT_NEAR(compressor.GetOwnParam(i).GetValue(), values[i], 1e-3f) << names[i];
    ASSERT_EQ(compressor.GetParamCallbacks().size(), 2u);
    EXPECT_EQ(compressor.GetParamCallbacks()[0].index, 1u);
    EXPECT_EQ(compressor.GetParamCallbacks()[1].index, 2u);
}

TEST(KestraneCurve, BehaviorScalesTheTableReduction)
{
    // A level 10 dB above the threshold: 2.9591 dB from the table, x 0.16 or x 3.48.
    struct Case
    {
        float behaviour;
        float reduction;
    };
    for (const Case& c : {Case{0.0f, 0.4735f}, Case{1.0f, 10.298f}, Case{0.5f, 2.9591f * (0.5f * 3.32f + 0.16f)}})
    {
        KestraneFixture f;
        f.compressor.SetParamValue(KestraneCompressor::kBehavior, c.behaviour);
        f.Start();
        EXPECT_NEAR(f.SteadyGainDb(-20.0f), -c.reduction, 0.01f) << c.behaviour;
        EXPECT_NEAR(f.compressor.GetOwnParam(KestraneCompressor::kDisplayGR1).GetValue(), -c.reduction, 0.01f);
        EXPECT_NEAR(f.compressor.GetOwnParam(KestraneCompressor::kInDetectedLevel).GetValue(), -20.0f, 0.01f);
        EXPECT_NEAR(f.SteadyGainDb(-35.0f), 0.0f, 0.01f);
    }
}

TEST(KestraneCurve, OutputGainIsTheMakeup)
{
    KestraneFixture f;
    f.compressor.SetParamValue(KestraneCompressor::kOutputGain, 6.0f);
    f.Start();
    EXPECT_NEAR(f.SteadyGainDb(-40.0f), 6.0f, 0.01f);
}

TEST(KestraneDetector, BehaviorAndReleaseSetTheEnvelopeWeights)
{
    struct Case
    {
        float behaviour, release, fast, slow;
        float releaseCoefficient; // 1 - exp(-1 / (release x fs)), to the float resolution near 1
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 0.0f, 0.0206178187f},      // fast envelope alone
        {0.0f, 60.0f, 1.0f, 1.0f, 0.000347161948f},   // both
        {0.0f, 300.0f, 1.0f, 1.0f, 6.94420332e-05f},  // above 60 ms the release no longer matters
        {0.0f, 1.0f, 1.0f, 0.5f, 0.0206178187f},      // r = 0.25
        {0.25f, 60.0f, 1.0f, 0.5f, 0.000347161948f},  // k = 0.5 x 0.5
    };
    for (const Case& c : cases)
    {
        KestraneCompressor compressor("C");
        compressor.SetParamValue(KestraneCompressor::kBehavior, c.behaviour);
        compressor.SetParamValue(KestraneCompressor::kReleaseGR, c.release);
        compressor.Initialize(kSampleRate, kBlockSize);
        ModuleHarness harness(compressor, 2, 2, kBlockSize);
        harness.RunBlock();
        EXPECT_NEAR(compressor.GetFastWeight(), c.fast, 1e-5f) << c.behaviour << " " << c.release;
        EXPECT_NEAR(compressor.GetSlowWeight(), c.slow, 1e-4f) << c.behaviour << " " << c.release;
        EXPECT_NEAR(compressor.GetSmoother<0>().release, c.releaseCoefficient, kFloatNearOne) << c.release;
        EXPECT_FLOAT_EQ(compressor.GetSmoother<2>().attack, 1.0f - std::exp(-719.4244f / kSampleRate));
        EXPECT_FLOAT_EQ(compressor.GetSmoother<2>().release, 1.0f - std::exp(-66.666664f / kSampleRate));
        EXPECT_FLOAT_EQ(compressor.GetSmoother<1>().attack, 1.0f - std::exp(-4.0f / kSampleRate));
    }
}

TEST(KestraneTiming, GainReductionAttackAndRelease)
{
    // Behavior 1 (fast detector), a level 40 dB above the threshold: the detector settles
    // within a few ms, so the reduction follows its own attack and release.
    KestraneFixture f;
    f.compressor.SetParamValue(KestraneCompressor::kBehavior, 1.0f);
    f.compressor.SetParamValue(KestraneCompressor::kAttackGR, 30.0f);
    f.compressor.SetParamValue(KestraneCompressor::kReleaseGR, 100.0f);
    f.Start();
    const float target = KestraneTableGainReduction(30.0f) * 3.48f;
    std::vector<float> in(4800, 0.0f);
    in.resize(4800 + 48000, 1.0f);
    in.resize(4800 + 48000 + 9600, 0.0f);
    std::vector<float> quiet = in;
    for (float& x : quiet)
        x = x == 0.0f ? ::platform::audiomath::DbToGain(-60.0f) : x;
    const auto out = f.harness.Run({quiet, quiet});
    auto reduction = [&](uint32_t k) { return -Db(out[0][k] / quiet[k]); };
    EXPECT_NEAR(reduction(4799), 0.0f, 1e-3f);
    EXPECT_NEAR(reduction(4800 + 1439), target * (1.0f - std::exp(-1.0f)), 0.1f * target);
    EXPECT_NEAR(reduction(4800 + 47999), target, 0.01f);
    // The fast envelope's 15 ms release delays the fall a little; 1/e is left after ~100 ms.
    EXPECT_NEAR(reduction(52800 + 4799), target * std::exp(-1.0f), 0.12f * target);
}

TEST(KestraneSideChain, FilterDesigns)
{
    struct Case
    {
        int mode;
        float frequency, gain, q;
        double at;
        double expectedDb;
    };
    const Case cases[] = {
        {0, 1000.0f, 0.0f, 0.70710677f, 1000.0, -3.0103},  // high-pass: Q at its cutoff
        {0, 200.0f, 0.0f, 2.0f, 200.0, 6.0206},
        {0, 1000.0f, 0.0f, 0.70710677f, 20000.0, 0.0},
        {2, 1000.0f, 6.0f, 0.7f, 1000.0, 6.0},              // peaking: its gain at the centre
        {2, 3000.0f, -15.0f, 0.7f, 3000.0, -15.0},
        {2, 3000.0f, 0.0f, 0.7f, 500.0, 0.0},
    };
    for (const Case& c : cases)
    {
        KestraneCompressor compressor("C");
        compressor.SetParamValue(KestraneCompressor::kSCFilterMode, static_cast<float>(c.mode));
        compressor.SetParamValue(c.mode == 2 ? KestraneCompressor::kSCFilterFreqPres : KestraneCompressor::kSCFilterFreqHP,
                                 c.frequency);
        compressor.SetParamValue(KestraneCompressor::kSCFilterGain, c.gain);
        compressor.SetParamValue(KestraneCompressor::kSCFilterQ, c.q);
        compressor.Initialize(kSampleRate, kBlockSize);
        const double db = 20.0 * std::log10(Magnitude(compressor.GetSideChainCoefficients(), c.at, kSampleRate));
        EXPECT_NEAR(db, c.expectedDb, 0.01) << c.mode << " " << c.frequency << " at " << c.at;
    }

    // The peaking width follows the gain: Q 0.15 at 0 dB, 0.7065 at 6 dB, 6 at 15 dB.
    for (auto [gain, expectedQ] : {std::pair{0.0f, 0.15}, std::pair{6.0f, 0.7065}, std::pair{-15.0f, 6.0}})
    {
        KestraneCompressor compressor("C");
        compressor.SetParamValue(KestraneCompressor::kSCFilterMode, 2.0f);
        compressor.SetParamValue(KestraneCompressor::kSCFilterFreqPres, 1000.0f);
        compressor.SetParamValue(KestraneCompressor::kSCFilterGain, gain);
        compressor.Initialize(kSampleRate, kBlockSize);
        const ::platform::audiomath::BiquadCoefficients& k = compressor.GetSideChainCoefficients();
        const double A = std::pow(10.0, gain / 40.0);
        const double alpha = A * (1.0 - k.a2) / (1.0 + k.a2);
        const double w = 2.0 * M_PI * 1000.0 / kSampleRate;
        EXPECT_NEAR(std::sin(w) / (2.0 * alpha), expectedQ, 0.001) << gain;
    }
}

TEST(KestraneSideChain, ListenOutputsTheDetectorSignal)
{
    const auto low = Signal::Sine(100.0, kSampleRate, 9600, 0.5f);
    {
        // Filter off: the detector signal is the dry input.
        KestraneFixture f;
        f.compressor.SetParamNormalized(KestraneCompressor::kSCListen, 1.0f);
        f.compressor.SetParamValue(KestraneCompressor::kSCFilterFreqHP, 2000.0f);
        f.Start();
        const auto out = f.harness.Run({low, low});
        for (uint32_t k = 0; k < low.size(); ++k)
            ASSERT_EQ(out[0][k], low[k]);
    }
    {
        // High-pass at 2 kHz: a 100 Hz tone is gone from the detector signal.
        KestraneFixture f;
        f.compressor.SetParamNormalized(KestraneCompressor::kSCListen, 1.0f);
        f.compressor.SetParamValue(KestraneCompressor::kSCFilterMode, 0.0f);
        f.compressor.SetParamValue(KestraneCompressor::kSCFilterFreqHP, 2000.0f);
        f.Start();
        const auto out = f.harness.Run({low, low});
        EXPECT_LT(Measure::RmsDb(std::span<const float>(out[0]).subspan(4800)),
                  Measure::RmsDb(low) - 40.0);
    }
}

TEST(KestraneChannels, StereoModeLinksOrSeparatesTheChannels)
{
    for (float mode : {0.0f, 1.0f})
    {
        KestraneFixture f;
        f.compressor.SetParamNormalized(KestraneCompressor::kConfOnlyComputeGain, 1.0f); // read the gains
        f.compressor.SetParamValue(KestraneCompressor::kStereoMode, mode);
        f.compressor.SetParamValue(KestraneCompressor::kBehavior, 1.0f);
        f.Start();
        std::vector<float> left(19200, 0.5f);
        std::vector<float> right(19200, 0.0f);
        const auto gains = f.harness.Run({left, right});
        EXPECT_LT(gains[0].back(), 0.5f);
        if (mode == 0.0f)
            EXPECT_EQ(gains[1].back(), gains[0].back());
        else
            EXPECT_EQ(gains[1].back(), 1.0f);
    }
}

TEST(KestraneChannels, TheDetectorsRestOnlyWhenBothChannelsHaveFallen)
{
    // Unlinked, sound on the right alone: the shown detected level (channel 0) sits at its floor
    // from the start, while the right detector still holds the sound until it has decayed.
    KestraneFixture f;
    f.compressor.SetParamValue(KestraneCompressor::kStereoMode, 1.0f);
    f.Start();
    EXPECT_TRUE(f.compressor.AreDetectorsAtRest());
    f.harness.RunConstant({0.0f, 0.5f}, 50);
    f.harness.RunConstant({0.0f, 0.0f}, 1);
    EXPECT_LE(f.compressor.GetOwnParam(KestraneCompressor::kInDetectedLevel).GetValue(), -140.0f);
    EXPECT_FALSE(f.compressor.AreDetectorsAtRest());
    for (int block = 0; block < 20000 && !f.compressor.AreDetectorsAtRest(); ++block)
        f.harness.RunConstant({0.0f, 0.0f}, 1);
    EXPECT_TRUE(f.compressor.AreDetectorsAtRest());
}

TEST(KestraneChannels, MonoBlockKeepsTheRightMeter)
{
    KestraneFixture f;
    f.Start();
    f.harness.RunConstant({1.0f, 1.0f}, 50);
    const float right = f.compressor.GetParamNormalized(KestraneCompressor::kDisplayGR2);
    f.harness.SetChannelCounts(1, 2);
    std::fill(f.harness.Output(1), f.harness.Output(1) + kBlockSize, 7.0f);
    f.harness.RunConstant({0.01f}, 20);
    EXPECT_EQ(f.compressor.GetParamNormalized(KestraneCompressor::kDisplayGR2), right);
    for (uint32_t k = 0; k < kBlockSize; ++k)
        ASSERT_EQ(f.harness.Output(1)[k], 7.0f);
}

TEST(KestraneSideChain, ExternalSourceWhenSupplied)
{
    KestraneFixture f;
    f.compressor.SetParamNormalized(KestraneCompressor::kSCExtSource, 1.0f);
    f.compressor.SetParamValue(KestraneCompressor::kBehavior, 1.0f);
    f.Start();
    const float quiet = ::platform::audiomath::DbToGain(-40.0f);
    auto out = f.harness.RunConstant({quiet, quiet, 1.0f, 1.0f}, 400);
    EXPECT_LT(Db(out.back() / quiet), -5.0f);
    // Two inputs only (as in the effects chain): the main inputs are detected instead.
    f.harness.SetChannelCounts(2, 2);
    out = f.harness.RunConstant({quiet, quiet}, 400);
    EXPECT_NEAR(Db(out.back() / quiet), 0.0f, 0.01f);
}

// ---- Both -----------------------------------------------------------------------------

TEST(DynamicsRobustness, NoNonFiniteOrDenormalOutputAndNoAllocation)
{
    {
        Compressor compressor("Comp");
        const StressReport report = RunStress(compressor, 8, 2);
        EXPECT_TRUE(report.Clean()) << report.firstProblem << " allocations " << report.allocations;
    }
    {
        // Typical settings, with look-ahead and level smoothing.
        Compressor compressor("Comp");
        compressor.SetParamNormalized(Compressor::kWet, 1.0f);
        compressor.SetParamNormalized(Compressor::kLookaheadEnable, 1.0f);
        compressor.SetParamNormalized(Compressor::kLevelMeasureSmoothAR, 1.0f);
        const StressReport report = RunStress(compressor, 8, 2);
        EXPECT_TRUE(report.Clean()) << report.firstProblem << " allocations " << report.allocations;
    }
    {
        KestraneCompressor compressor("CompKestrane");
        const StressReport report = RunStress(compressor, 4, 2);
        EXPECT_TRUE(report.Clean()) << report.firstProblem << " allocations " << report.allocations;
    }
    {
        KestraneCompressor compressor("CompKestrane");
        compressor.SetParamValue(KestraneCompressor::kSCFilterMode, 2.0f);
        compressor.SetParamValue(KestraneCompressor::kSCFilterGain, 15.0f);
        const StressReport report = RunStress(compressor, 4, 2, 44100.0f, 128);
        EXPECT_TRUE(report.Clean()) << report.firstProblem << " allocations " << report.allocations;
    }
}
