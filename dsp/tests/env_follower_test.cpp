/*
 * Runs an envelope follower over blocks of constant input and compares its output, auxiliary
 * channels and getters with values worked out by hand. Each test builds its own rig, so parameters
 * and envelope start fresh, but within a test both carry over from block to block. Parameters are
 * set first, then a block is run, and only then is the derived state read. Long runs of blocks let
 * the envelope settle before a steady level is checked.
 */
#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/EnvFollower.h"

#include "helpers/BlockFormat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Corvane::dsp;
using namespace Corvane::test;


/// An envelope follower with one input, one output and two auxiliary channels.
struct Rig
{
    EnvFollower follower{"EnvFollower"};
    AlignedBuffer in{2, kBlockSize};
    AlignedBuffer out{1, kBlockSize};
    AlignedBuffer aux{2, kBlockSize};
    // Members initialize in declaration order, so the buffers must stay above these pointer
    // arrays. The pointers refer to this object's own buffers, and a copied rig would still point
    // into the source.
    float* inputs[2] = {in.Channel(0), in.Channel(1)};
    float* outputs[1] = {out.Channel(0)};
    float* auxOutputs[2] = {aux.Channel(0), aux.Channel(1)};
    ModuleProcessData data;

    Rig()
    {
        data.inputs = inputs;
        // Mono by default, although two input pointers are supplied; the stereo test raises the
        // count.
        data.nbInputs = 1;
        data.outputs = outputs;
        data.nbOutputs = 1;
        data.auxOutputs = auxOutputs;
        data.nbAuxOutputs = 2;
        data.nbFrames = kBlockSize;
        follower.Initialize(kSampleRate, kBlockSize);
    }

    // Writes channel 0 only; channel 1 has to be filled by hand.
    void Fill(float value)
    {
        for (uint32_t i = 0; i < kBlockSize; ++i)
            in.Channel(0)[i] = value;
    }
    // A failed ASSERT returns from this helper only, so the calling test carries on with its next
    // statement.
    void Block() { ASSERT_TRUE(RunModule(follower, data)); }
};

TEST(EnvFollower, WindowLineAndModesFollowTheWindowParameter)
{
    Rig rig;
    EXPECT_EQ(rig.follower.GetParamCount(), 12u);
    EXPECT_EQ(rig.follower.GetWindowLine().length, 4805) << "5 + 100 ms at 48 kHz";
    rig.Block();
    EXPECT_EQ(rig.follower.GetRmsWindowLength(), 480) << "default 10 ms";
    EXPECT_TRUE(rig.follower.IsRmsActive());

    rig.follower.SetParamValue(EnvFollower::kRMSWindowDurationMs, 0.0f);
    rig.Block();
    // A zero duration still gives a window of one sample, and RMS mode turns off.
    EXPECT_EQ(rig.follower.GetRmsWindowLength(), 1);
    EXPECT_FALSE(rig.follower.IsRmsActive());
}

TEST(EnvFollower, PeakEnvelopeRisesWithTheAttackCoefficientAndHolds)
{
    Rig rig;
    rig.follower.SetParamValue(EnvFollower::kRMSWindowDurationMs, 0.0f);
    // Replaces the default gain of sqrt(2), so the envelope settles at the input level itself.
    rig.follower.SetParamValue(EnvFollower::kFixedLinearGain, 1.0f);
    rig.Fill(0.5f);
    rig.Block();
    const float a = rig.follower.GetAttackCoefficient();
    // At 48 kHz, 5 ms is 240 samples, so a = 1 - exp(-5/240), about 0.0206. After 240 samples the
    // envelope has covered 1 - exp(-5), about 99.3%, of the step.
    EXPECT_NEAR(a, 1.0f - std::exp(-5.0f / (0.005f * kSampleRate)), 1e-7f);
    float expected = 0.0f;
    for (uint32_t i = 0; i < kBlockSize; ++i)
    {
        expected += (0.5f - expected) * a;
        ASSERT_NEAR(rig.out.Channel(0)[i], expected, 1e-6f) << i;
    }
    for (int b = 0; b < 200; ++b)
        rig.Block();
    EXPECT_NEAR(rig.follower.GetEnvelope(), 0.5f, 1e-6f);
    rig.Block();
    EXPECT_NEAR(rig.out.Channel(0)[kBlockSize - 1], 0.5f, 1e-6f) << "stays there";

    // Silence releases with the release coefficient, down to exactly 0 below 1e-6.
    rig.Fill(0.0f);
    rig.Block();
    const float r = rig.follower.GetReleaseCoefficient();
    // One release step down from the settled 0.5.
    EXPECT_NEAR(rig.out.Channel(0)[0], 0.5f - 0.5f * r, 1e-6f);
    for (int b = 0; b < 400; ++b)
        rig.Block();
    EXPECT_EQ(rig.follower.GetEnvelope(), 0.0f);
}

TEST(EnvFollower, RmsOfAConstantIsItsLevelTimesTheFixedGain)
{
    Rig rig; // default: 10 ms window, fixed gain sqrt(2)
    rig.Fill(0.5f);
    for (int b = 0; b < 300; ++b)
        rig.Block();
    EXPECT_NEAR(rig.follower.GetEnvelope(), 0.5f * 1.4142135f, 1e-4f);
}

TEST(EnvFollower, ThresholdAtItsMinimumNeverGates)
{
    Rig rig;
    rig.follower.SetParamValue(EnvFollower::kRMSWindowDurationMs, 0.0f);
    rig.follower.SetParamNormalized(EnvFollower::kThresholdActive, 1.0f);
    rig.Fill(0.001f);
    rig.Block();
    EXPECT_FALSE(rig.follower.IsThresholdActive()) << "-120 dB is the minimum";
    EXPECT_GT(rig.follower.GetEnvelope(), 0.0f);

    // 10^(-20/20) = 0.1, far above the 0.001 input even after the default gain of sqrt(2).
    rig.follower.SetParamValue(EnvFollower::kThreshold, -20.0f); // 0.1 linear
    rig.Block();
    EXPECT_TRUE(rig.follower.IsThresholdActive());
    for (int b = 0; b < 400; ++b)
        rig.Block();
    EXPECT_EQ(rig.follower.GetEnvelope(), 0.0f) << "a level below the threshold is gated";
}

TEST(EnvFollower, ControlRateOutputAndFeedbacks)
{
    Rig rig;
    rig.follower.SetParamValue(EnvFollower::kRMSWindowDurationMs, 0.0f);
    rig.follower.SetParamValue(EnvFollower::kFixedLinearGain, 1.0f);
    rig.follower.SetParamValue(EnvFollower::kGain, 6.0f);
    rig.follower.SetParamNormalized(EnvFollower::kConfCntrlRateOutput, 1.0f);
    rig.follower.SetParamNormalized(EnvFollower::kEnableFeedbacks, 1.0f);
    // A marker that must survive the block, showing that control-rate output writes index 0 and
    // leaves index 1 alone.
    rig.out.Channel(0)[1] = 123.0f;
    rig.Fill(0.25f);
    rig.Block();
    // 6 dB is 10^(6/20), about 1.995, so the gained input is about 0.499.
    const float gain = std::pow(10.0f, 0.3f);
    const float first = 0.25f * gain * rig.follower.GetAttackCoefficient();
    EXPECT_NEAR(rig.out.Channel(0)[0], first, 1e-6f) << "the envelope after the first sample";
    EXPECT_EQ(rig.out.Channel(0)[1], 123.0f) << "one value per block";
    EXPECT_NEAR(rig.aux.Channel(0)[10], 0.25f * gain, 1e-6f) << "gained input";
    // The last frame still equals the first value, where an audio-rate envelope would have kept
    // rising.
    EXPECT_NEAR(rig.aux.Channel(1)[kBlockSize - 1], first, 1e-6f);

    // Audio-rate output with clipping.
    rig.follower.SetParamNormalized(EnvFollower::kConfCntrlRateOutput, 0.0f);
    rig.follower.SetParamNormalized(EnvFollower::kConfClipOutput, 1.0f);
    // 24 dB is a factor of about 15.8, so a full-scale input settles far above 1 and both the
    // output and the envelope feedback must clip.
    rig.follower.SetParamValue(EnvFollower::kGain, 24.0f);
    rig.Fill(1.0f);
    for (int b = 0; b < 100; ++b)
        rig.Block();
    EXPECT_EQ(rig.out.Channel(0)[kBlockSize - 1], 1.0f);
    EXPECT_EQ(rig.aux.Channel(1)[kBlockSize - 1], 1.0f);
}

TEST(EnvFollower, StereoAveragesBothChannels)
{
    Rig rig;
    rig.follower.SetParamValue(EnvFollower::kRMSWindowDurationMs, 0.0f);
    rig.follower.SetParamValue(EnvFollower::kFixedLinearGain, 1.0f);
    rig.follower.SetParamNormalized(EnvFollower::kStereoInput, 1.0f);
    rig.data.nbInputs = 2;
    for (uint32_t i = 0; i < kBlockSize; ++i)
    {
        // Opposite signs tell the averaging methods apart: the mean of the magnitudes is (0.2 +
        // 0.6) / 2 = 0.4, while the signed mean would have a magnitude of only 0.2.
        rig.in.Channel(0)[i] = 0.2f;
        rig.in.Channel(1)[i] = -0.6f;
    }
    for (int b = 0; b < 200; ++b)
        rig.Block();
    EXPECT_NEAR(rig.follower.GetEnvelope(), 0.4f, 1e-5f);
}

} // namespace
