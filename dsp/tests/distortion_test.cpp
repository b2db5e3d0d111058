/*
 * Checks the distortion module, its static curves and the wrapper that puts a switchable emphasis
 * and de-emphasis around it. The curve tests call the functions directly; the others set
 * parameters, initialise the module and push blocks through a harness, then compare the output
 * with a level worked out from the same curves or from a second chain. Parameters set before
 * initialisation give the starting state, while those set between blocks exercise fades and
 * switches. Block counts rest on 48000 Hz and 64-sample blocks, where 0.1 s is 4800 samples or 75
 * blocks, so a change to either constant means working them out again.
 */
#include "dsp/distortion/DistortionCurves.h"
#include "dsp/distortion/KestraneDisto.h"
#include "dsp/distortion/KestraneDistoWithCurve.h"

#include "helpers/BlockFormat.h"
#include "helpers/ModuleHarness.h"
#include "helpers/ModuleStress.h"
#include "helpers/SignalGenerator.h"
#include "helpers/SignalMeasure.h"
#include "platform/audiomath/Biquad.h"
#include "platform/audiomath/Decibels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace Corvane::dsp;
using namespace Corvane::test;
using DistortionCurves::Overdrive;
using DistortionCurves::SoftTanh;

namespace
{

// Pairs a distortion with a stereo harness. Start is separate from the constructor so that a test
// can set further parameters before Initialize, as the AutoComp and alternative compensation tests
// do.
struct DistoFixture
{
    DistoFixture(float harmonicDb, float overdriveDb, float outputDb = 0.0f)
    {
        disto.SetParamValue(KestraneDisto::kHarmDistGain, harmonicDb);
        disto.SetParamValue(KestraneDisto::kOverdriveGain, overdriveDb);
        disto.SetParamValue(KestraneDisto::kOutputGain, outputDb);
    }
    void Start() { disto.Initialize(kSampleRate, kBlockSize); }

    KestraneDisto disto{"KestraneDisto"};
    // The harness is built from the module, so disto has to stay declared above it: members are
    // constructed in declaration order.
    ModuleHarness harness{disto, 2, 2, kBlockSize};
};
} // namespace

TEST(KestraneDistoParams, NamesAndConstructionValues)
{
    KestraneDistoWithCurve wrapper("KestraneDistoWithCurve");
    const char* names[] = {"KestraneDisto_HarmDistGain", "KestraneDisto_OverdriveGain", "KestraneDisto_OutputGain",
                           "KestraneDisto_HarmDistType", "KestraneDisto_HarmDistTHDLevel",
                           "KestraneDisto_OverdriveTHDLevel", "KestraneDisto_AutoComp", "KestraneDisto_ConfFeedbackOn",
                           "KestraneDisto_ConfAutoCompAlt", "CurveOn"};
    // An assertion rather than an expectation: the loop below indexes the wrapper's parameters up
    // to 9 and must not run if there are fewer.
    ASSERT_EQ(wrapper.GetParamCount(), 10u);
    // The child's nine parameters come first and keep their own prefix behind the wrapper's, as in
    // KestraneDistoWithCurve_KestraneDisto_AutoComp. The wrapper's own CurveOn is last, at index
    // 9, with a single prefix.
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(ParamName(wrapper, i), std::string("KestraneDistoWithCurve_") + names[i]);
    const KestraneDisto& disto = wrapper.GetDisto();
    // In index order. Both drives start at -25 dB, the setting at which the stage tests find the
    // stages off, so a newly built module does not distort.
    const float values[] = {-25, -25, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(disto.GetParam(i).GetValue(), values[i]) << names[i];
    EXPECT_FLOAT_EQ(disto.GetParam(KestraneDisto::kHarmDistType).GetRangeHigh(), 2.0f);
    EXPECT_FLOAT_EQ(disto.GetParam(KestraneDisto::kOutputGain).GetRangeLow(), -30.0f);
    EXPECT_FLOAT_EQ(disto.GetParam(KestraneDisto::kOverdriveGain).GetRangeHigh(), 25.0f);
}

TEST(KestraneDistoCurves, TransferValues)
{
    // The tolerance is tight enough to tell the approximation from the true tanh, which is
    // 0.0996680 at 0.1 and so about 3.7e-5 lower.
    EXPECT_NEAR(SoftTanh(0.1f), 0.0997047f, 1e-7f);
    // Exact equality: at 4 the approximation has reached its limit, where the true tanh would
    // still be 0.99933.
    EXPECT_EQ(SoftTanh(4.0f), 1.0f);
    EXPECT_EQ(SoftTanh(-4.0f), -1.0f);
    // The overdrive curve is asymmetric.
    EXPECT_NEAR(Overdrive(1.0f), 0.0880275f, 1e-6f);
    // The negative half reaches further: 0.152 against 0.088 for the same input size.
    EXPECT_NEAR(Overdrive(-1.0f), -0.1518545f, 1e-6f);
    EXPECT_EQ(Overdrive(0.0f), 0.0f);
    // Input beyond 1404 in either direction is held there, so 5000 and 1404 must give the very
    // same float.
    EXPECT_EQ(Overdrive(5000.0f), Overdrive(1404.0f));
    EXPECT_EQ(Overdrive(-5000.0f), Overdrive(-1404.0f));
    // At the negative limit the curve is an asinh term plus a constant: asinh(1404) is about
    // 7.940, so the sum is -0.8382 - 0.0588 = -0.8970.
    EXPECT_NEAR(Overdrive(-1404.0f), -0.10556014f * std::asinh(1404.0f) - 1.0f / 17.002003f, 1e-5f);

    EXPECT_NEAR(KestraneDisto::OverdriveCompensation(0.0f), ::platform::audiomath::DbToGain(-14.609f), 1e-7f);
    // The compensation falls by 0.4074 dB per dB of drive: at 10 dB it is -4.074 - 14.609 =
    // -18.683 dB, a gain of about 0.1164.
    EXPECT_NEAR(KestraneDisto::OverdriveCompensation(10.0f), ::platform::audiomath::DbToGain((0.039f - 0.4464f) * 10.0f - 14.609f), 1e-7f);
    EXPECT_NEAR(KestraneDisto::HarmonicCompensationDb(0, 0.0f), 0.95002043f, 1e-6f);
    EXPECT_NEAR(KestraneDisto::HarmonicCompensationDb(2, 0.0f), 3.770503f, 1e-6f);
    // Away from 0 dB the compensation is a quotient: 9.248265 / 0.921229 gives about 10.04 dB for
    // type 1 at -10 dB of drive.
    EXPECT_NEAR(KestraneDisto::HarmonicCompensationDb(1, -10.0f),
                (0.95002043f + 8.298245f) / (1.0f - 0.09603872f + 0.017267543f), 1e-5f);
}

TEST(KestraneDistoCurves, HarmonicShapersAreSmoothAndMonotone)
{
    for (uint32_t t = 0; t < KestraneDisto::kTypeCount; ++t)
    {
        const KestraneDisto::HarmonicType& type = KestraneDisto::kHarmonicTypes[t];
        HarmonicShaper shaper(type.positiveThreshold, type.positiveGainDb, type.positiveKnee, type.negativeThreshold,
                              type.negativeGainDb, type.negativeKnee);
        // The middle branch is the tanh approximation itself.
        const float middle = 0.5f * (type.positiveThreshold - type.positiveKnee);
        // Halfway to the lower edge of the positive knee, so clear of the blend. For type 0 that
        // is 0.1132813 / 2 = 0.0566. Equality is exact because this branch has to return the
        // approximation unchanged.
        EXPECT_EQ(shaper(middle), SoftTanh(middle)) << t;
        EXPECT_EQ(shaper(0.0f), 0.0f);
        // Continuous in value and slope through both knees, and rising everywhere.
        const float edges[] = {type.positiveThreshold - type.positiveKnee, type.positiveThreshold + type.positiveKnee,
                               type.negativeKnee - type.negativeThreshold, -type.negativeThreshold - type.negativeKnee};
        // The first two edges bound the positive knee, the last two the negative one. Thresholds
        // and knees are stored as positive sizes, hence the changed signs on the negative side.
        for (float edge : edges)
        {
            // The value check uses points only 2e-6 apart, so a slope near 1 moves the curve far
            // less than the 1e-5 allowed and a step would stand out. The slopes use the full 1e-4,
            // since float rounding divided by a smaller distance would swamp them.
            const float h = 1e-4f;
            EXPECT_NEAR(shaper(edge - h * 0.01f), shaper(edge + h * 0.01f), 1e-5f) << t << " at " << edge;
            const float slopeBelow = (shaper(edge) - shaper(edge - h)) / h;
            const float slopeAbove = (shaper(edge + h) - shaper(edge)) / h;
            // The knees match the outer branches' slopes through the tanh derivative
            // 1 - T^2, which differs slightly from the rational approximation's own.
            EXPECT_NEAR(slopeBelow, slopeAbove, 0.05f) << t << " at " << edge;
        }
        float previous = shaper(-4.0f);
        for (float x = -4.0f; x <= 4.0f; x += 0.001f)
        {
            const float y = shaper(x);
            // Equal neighbours are allowed because the outer branches flatten, and the 1e-6 of
            // slack absorbs float rounding. The assertion ends the test at the first drop instead
            // of reporting thousands of points.
            ASSERT_GE(y, previous - 1e-6f) << t << " at " << x;
            previous = y;
        }
        // Bounded: the outer branches flatten.
        EXPECT_LT(std::fabs(shaper(100.0f)), 1.5f);
        EXPECT_LT(std::fabs(shaper(-100.0f)), 1.5f);
    }
}

TEST(KestraneDistoStages, HarmonicStageMiddleBranchLevel)
{
    // 0.1 through type 0 at 0 dB drive stays in the middle branch (below a - c = 0.1132813):
    // T(0.1) x compensation x output correction; the overdrive stage is off.
    DistoFixture f(0.0f, -25.0f);
    f.Start();
    const auto out = f.harness.RunConstant({0.1f, 0.1f}, 8);
    const float compensation = ::platform::audiomath::DbToGain(0.95002043f);
    // 0.95 dB is a gain of 1.11558, so the expected level is 0.0997047 x 1.11558 x 1.00053, about
    // 0.11129.
    const float expected = 0.0997047f * compensation * 1.00053f;
    for (float sample : out)
        ASSERT_NEAR(sample, expected, 2e-6f);
    EXPECT_FALSE(f.disto.IsHarmonicOff());
    // -25 dB is the bottom of the drive range and switches the stage off instead of merely driving
    // it softly; its meter must then read exactly 0.
    EXPECT_TRUE(f.disto.IsOverdriveOff());
    EXPECT_EQ(f.disto.GetParamNormalized(KestraneDisto::kOverdriveTHDLevel), 0.0f);
}

TEST(KestraneDistoStages, BothStagesOffPassTheInputTimesTheOutputGain)
{
    DistoFixture f(-25.0f, -25.0f, -6.0f);
    f.Start();
    const auto in = Signal::Noise(4096, 0.8f, 11);
    const auto out = f.harness.Run({in, in});
    const float gain = ::platform::audiomath::DbToGain(-6.0f);
    // With both stages off the 1.00053 output correction must not be applied either. This
    // comparison allows only 4 float steps, so that factor would fail it at once.
    for (uint32_t k = 0; k < in.size(); ++k)
        ASSERT_FLOAT_EQ(out[0][k], in[k] * gain) << k;
    EXPECT_EQ(f.disto.GetParamNormalized(KestraneDisto::kHarmDistTHDLevel), 0.0f);
    EXPECT_EQ(f.disto.GetParamNormalized(KestraneDisto::kOverdriveTHDLevel), 0.0f);
}

TEST(KestraneDistoStages, StagesFadeInAndOutOverATenthOfASecond)
{
    DistoFixture f(-25.0f, -25.0f);
    f.Start();
    f.harness.RunConstant({0.05f, 0.05f}, 4);
    EXPECT_TRUE(f.disto.IsHarmonicOff() && f.disto.IsHarmonicSettled());

    // Raising the drive fades the stage in over 0.1 s (75 blocks of 64).
    f.disto.SetParamValue(KestraneDisto::kHarmDistGain, 0.0f);
    // Counts the blocks after which the stage is still moving, which measures the fade without
    // looking at the audio.
    uint32_t fadingBlocks = 0;
    for (int b = 0; b < 100; ++b)
    {
        f.harness.RunConstant({0.05f, 0.05f}, 1);
        fadingBlocks += f.disto.IsHarmonicSettled() ? 0 : 1;
    }
    EXPECT_NEAR(fadingBlocks, 75u, 1u); // 4800 samples of fade (the last step may spill over)
    EXPECT_FALSE(f.disto.IsHarmonicOff());

    // Back to the bottom: the drive settles (5 ms), then the stage fades out and stops.
    f.disto.SetParamValue(KestraneDisto::kHarmDistGain, -25.0f);
    fadingBlocks = 0;
    // 150 blocks are 0.2 s, room for the 240 samples in which the drive settles and the 4800 of
    // the fade that follows.
    for (int b = 0; b < 150; ++b)
    {
        f.harness.RunConstant({0.05f, 0.05f}, 1);
        fadingBlocks += f.disto.IsHarmonicSettled() ? 0 : 1;
    }
    EXPECT_TRUE(f.disto.IsHarmonicOff() && f.disto.IsHarmonicSettled());
    // Only a lower bound, as the drive has to settle before the 75 blocks of fade begin.
    EXPECT_GE(fadingBlocks, 75u);
    // Once the stage has stopped, the input comes through at its own level, with neither
    // compensation nor correction left on it.
    EXPECT_FLOAT_EQ(f.harness.Output(0)[kBlockSize - 1], 0.05f);
}

TEST(KestraneDistoStages, TypeChangeDipsToSilenceAndReturns)
{
    DistoFixture f(0.0f, -25.0f);
    f.Start();
    // 200 blocks are more than enough: the test runs at most 88 (20 + 9 + 1 + 8 + 10 + 40), so the
    // copies in run stay inside the tone.
    const auto tone = Signal::Sine(200.0, kSampleRate, kBlockSize * 200, 0.3f);
    std::vector<float> block(kBlockSize);
    uint32_t position = 0;
    // Feeds the next block of the tone to both channels and returns the left output's peak. Moving
    // position on each time keeps the tone continuous, so no jump in the input disturbs the levels
    // compared below.
    auto run = [&] {
        std::copy(tone.begin() + position, tone.begin() + position + kBlockSize, f.harness.Input(0));
        std::copy(tone.begin() + position, tone.begin() + position + kBlockSize, f.harness.Input(1));
        f.harness.RunBlock();
        position += kBlockSize;
        return Measure::Peak(std::span<const float>(f.harness.Output(0), kBlockSize));
    };
    for (int b = 0; b < 20; ++b)
        run();
    f.disto.SetParamValue(KestraneDisto::kHarmDistType, 2.0f);
    // Fades out within 0.01 s (7.5 blocks), still with the old character.
    bool silent = false;
    for (int b = 0; b < 9 && !silent; ++b)
    {
        run();
        // The last sample of the block is the one to look at, because the fade may reach zero
        // partway through a block: 480 samples are 7.5 blocks.
        silent = f.harness.Output(0)[kBlockSize - 1] == 0.0f;
        if (!silent)
        {
            EXPECT_EQ(f.disto.GetCurrentType(), 0u);
        }
    }
    EXPECT_TRUE(silent);
    // The type may change only once the output is silent, so one more block is run before the new
    // type is expected.
    run();
    EXPECT_EQ(f.disto.GetCurrentType(), 2u);
    // Back to the full level of the new character within another 0.01 s.
    for (int b = 0; b < 8; ++b)
        run();
    double returned = 0.0;
    // A 200 Hz period is 240 samples, so ten blocks (640 samples) span more than two periods and
    // are sure to contain the tone's peaks.
    for (int b = 0; b < 10; ++b)
        returned = std::max(returned, run());
    double later = 0.0;
    for (int b = 0; b < 40; ++b)
        later = std::max(later, run());
    EXPECT_NEAR(returned, later, 0.01 * later);
}

TEST(KestraneDistoStages, AutoCompOffMakesTheOverdriveCompensationOne)
{
    DistoFixture f(-25.0f, 10.0f);
    f.disto.SetParamValue(KestraneDisto::kAutoComp, 1.0f);
    f.Start();
    // A 300 Hz period is 160 samples and the tone has 10240, exactly 64 periods. The second run
    // therefore goes on at the phase where the first one ended.
    const auto tone = Signal::Sine(300.0, kSampleRate, kBlockSize * 160, 0.01f);
    auto on = f.harness.Run({tone, tone});
    // Changed without a restart, so the filter state carries over. The comparison starts at sample
    // 5000, about 0.1 s later, when the switch has settled.
    f.disto.SetParamValue(KestraneDisto::kAutoComp, 0.0f);
    auto off = f.harness.Run({tone, tone});
    // Same state (a periodic input over whole periods), only the compensation differs.
    for (uint32_t k = 5000; k < tone.size(); k += 97)
        ASSERT_NEAR(off[0][k] * KestraneDisto::OverdriveCompensation(10.0f), on[0][k], 2e-6f) << k;
}

TEST(KestraneDistoChannels, FeedbackChannelsEnterTheStagesAndCarryTheirSignalsOut)
{
    // Last frames of constant inputs: audio on 0/1, feedback on 2/3, through a four-channel context.
    struct Run
    {
        float out, feedbackOut;
    };
    // Builds a new module for each call, so no fade or filter state passes from one case to the
    // next. The 16 blocks (1024 samples) let the constant inputs settle before the last frame is
    // read.
    const auto run = [](float harmonicDb, float overdriveDb, bool feedback, float in, float fb) {
        KestraneDisto disto("KestraneDisto");
        disto.SetParamValue(KestraneDisto::kHarmDistGain, harmonicDb);
        disto.SetParamValue(KestraneDisto::kOverdriveGain, overdriveDb);
        disto.SetParamValue(KestraneDisto::kAutoComp, 1.0f);
        disto.SetParamNormalized(KestraneDisto::kConfFeedbackOn, feedback ? 1.0f : 0.0f);
        disto.Initialize(kSampleRate, kBlockSize);
        ModuleHarness harness(disto, 4, 4, kBlockSize);
        const std::vector<float> audio(kBlockSize * 16, in), back(kBlockSize * 16, fb);
        const auto out = harness.Run({audio, audio, back, back});
        // Left and right get the same input in both pairs, so they must agree to the bit.
        EXPECT_EQ(out[0].back(), out[1].back());
        EXPECT_EQ(out[2].back(), out[3].back());
        return Run{out[0].back(), out[2].back()};
    };
    const float compensation = ::platform::audiomath::DbToGain(0.95002043f), correction = 1.00053f;

    // Harmonic stage alone: the feedback joins the driven input, the shaped value goes out.
    const Run harmonic = run(0.0f, -25.0f, true, 0.05f, 0.05f);
    // 0.05 of audio and 0.05 of feedback reach the shaper as 0.1. The audio output carries
    // compensation and correction, about 0.1113, while the feedback output is taken before both,
    // at 0.0997.
    EXPECT_NEAR(harmonic.out, SoftTanh(0.1f) * compensation * correction, 2e-6f);
    EXPECT_NEAR(harmonic.feedbackOut, SoftTanh(0.1f), 2e-6f);
    const Run withoutFeedback = run(0.0f, -25.0f, false, 0.05f, 0.05f);
    EXPECT_NEAR(withoutFeedback.out, SoftTanh(0.05f) * compensation * correction, 2e-6f);
    EXPECT_EQ(withoutFeedback.feedbackOut, 0.0f) << "the feedback outputs are left alone";

    // Overdrive stage alone: its low-passed curve goes out, the audio is that times makeup and
    // compensation.
    const Run overdrive = run(-25.0f, 10.0f, true, 0.05f, 0.05f);
    EXPECT_NE(overdrive.feedbackOut, 0.0f);
    // The makeup factor 17.782795 equals 25 dB. With -18.683 dB of compensation at this drive, the
    // audio lies 6.317 dB above the feedback output, a factor of about 2.069.
    EXPECT_NEAR(overdrive.out, overdrive.feedbackOut * 17.782795f * KestraneDisto::OverdriveCompensation(10.0f),
                1e-5f);
    // Moving the whole 0.1 to the audio input must give the same result, since the stage sees only
    // the sum.
    EXPECT_NEAR(overdrive.feedbackOut, run(-25.0f, 10.0f, true, 0.1f, 0.0f).feedbackOut, 1e-6f)
        << "the feedback is added to the stage input";

    // Both stages off: the feedback is added to the signal and copied out.
    const Run idle = run(-25.0f, -25.0f, true, 0.3f, 0.2f);
    EXPECT_NEAR(idle.out, 0.5f, 1e-6f);
    EXPECT_NEAR(idle.feedbackOut, 0.5f, 1e-6f);
}

TEST(KestraneDistoStages, AlternativeHarmonicCompensationIsTheReciprocalDrive)
{
    // A small input stays on the shaper's near-linear part: with 1 / drive as compensation the
    // level no longer depends on the drive; the usual compensation leaves it dependent.
    const auto level = [](float driveDb, bool alternative) {
        DistoFixture f(driveDb, -25.0f);
        f.disto.SetParamValue(KestraneDisto::kConfAutoCompAlt, alternative ? 1.0f : 0.0f);
        f.Start();
        // 0.2 s is 150 blocks; only the last sample counts, after everything has settled.
        return f.harness.RunConstant({0.001f, 0.001f}, static_cast<uint32_t>(0.2f * kSampleRate / kBlockSize)).back();
    };
    for (float driveDb : {0.0f, 3.0f, 5.0f}) // 5 dB is the top of the range
    {
        EXPECT_NEAR(level(driveDb, true), 0.001f * 1.00053f, 2e-6f) << driveDb;
        // At 0 dB the usual compensation is 0.95 dB, which gives 0.001 x 1.11558 x 1.00053 =
        // 0.001116. That is 1.16e-4 away from the drive-independent level, over twice the margin
        // asked for.
        EXPECT_GT(std::abs(level(driveDb, false) - 0.001f * 1.00053f), 5e-5f) << driveDb;
    }
}

TEST(KestraneDistoMeters, MetersReadTheDriveScaledLevel)
{
    {
        // -40 dB into the harmonic stage at 0 dB drive: (-40 + 60) / 57.5.
        DistoFixture f(0.0f, -25.0f);
        f.Start();
        // 400 blocks are about half a second, which gives the meter time to settle on the constant
        // level.
        f.harness.RunConstant({0.01f, 0.01f}, 400);
        EXPECT_NEAR(f.disto.GetParamNormalized(KestraneDisto::kHarmDistTHDLevel), 20.0f / 57.5f, 0.002f);
    }
    {
        // Near full distortion both meters reach their top.
        DistoFixture f(5.0f, 25.0f);
        f.Start();
        // 0.9 is -0.9 dB, so 5 dB of drive puts it at about +4.1 dB, past the harmonic meter's top
        // of -60 + 57.5 = -2.5 dB. The reading has to stop at 1.
        f.harness.RunConstant({0.9f, 0.9f}, 100);
        EXPECT_FLOAT_EQ(f.disto.GetParamNormalized(KestraneDisto::kHarmDistTHDLevel), 1.0f);
        EXPECT_FLOAT_EQ(f.disto.GetParamNormalized(KestraneDisto::kOverdriveTHDLevel), 1.0f);
    }
    {
        // The overdrive meter spans -60..-26 dB of its drive-scaled input.
        DistoFixture f(-25.0f, -5.0f);
        f.Start();
        f.harness.RunConstant({0.01f, 0.01f}, 400);
        // -40 dB of input and -5 dB of drive meet the meter as -45 dB: 15 / 34 = 0.441.
        EXPECT_NEAR(f.disto.GetParamNormalized(KestraneDisto::kOverdriveTHDLevel), (-45.0f + 60.0f) / 34.0f, 0.003f);
    }
}

TEST(KestraneDistoChannels, MonoBlockProcessesOnlyTheLeftChannel)
{
    DistoFixture f(0.0f, 5.0f);
    f.Start();
    f.harness.SetChannelCounts(1, 2);
    // The right output is filled with a value the module would not produce here, so any write to
    // it in a mono block shows up below.
    std::fill(f.harness.Output(1), f.harness.Output(1) + kBlockSize, 9.0f);
    const auto out = f.harness.RunConstant({0.2f}, 10);
    EXPECT_NE(out.back(), 0.0f);
    for (uint32_t k = 0; k < kBlockSize; ++k)
        ASSERT_EQ(f.harness.Output(1)[k], 9.0f);
}

TEST(KestraneDistoCurve, EmphasisFilters)
{
    KestraneDistoWithCurve wrapper("W");
    wrapper.Initialize(kSampleRate, kBlockSize);
    // Evaluates the filter's transfer function on the unit circle at f. The denominator starts
    // with 1, so the coefficients must already be normalised by a0.
    auto magnitude = [](const ::platform::audiomath::BiquadCoefficients& k, double f) {
        const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / kSampleRate);
        return std::abs((k.b0 + k.b1 * z1 + k.b2 * z1 * z1) / (1.0 + k.a1 * z1 + k.a2 * z1 * z1));
    };
    const ::platform::audiomath::BiquadCoefficients& emphasis = wrapper.GetChild<1>().GetCoefficients();
    const ::platform::audiomath::BiquadCoefficients& deEmphasis = wrapper.GetChild<2>().GetCoefficients();
    // The emphasis is a shelf with an overall factor of 2: 2 x 0.2512 = 0.502 at the bottom and 2
    // at the top.
    EXPECT_NEAR(magnitude(emphasis, 1.0), 2.0 * ::platform::audiomath::DbToGain(-12.0f), 1e-4);
    EXPECT_NEAR(magnitude(emphasis, 20000.0), 2.0, 0.01);
    // 310 Hz is the shelf's midpoint in dB, 6 of the 12 dB down, which gives 2 x 0.5012 = 1.0024.
    EXPECT_NEAR(magnitude(emphasis, 310.0), 2.0 * ::platform::audiomath::DbToGain(-6.0f), 1e-3);
    EXPECT_NEAR(magnitude(deEmphasis, 1.0), 0.5 * ::platform::audiomath::DbToGain(12.0f), 1e-3);
    // The two filters have to be exact inverses along the whole shelf, not just at its ends;
    // otherwise switching the curve on would colour an undistorted signal.
    for (double f : {20.0, 310.0, 1000.0, 15000.0})
        EXPECT_NEAR(magnitude(emphasis, f) * magnitude(deEmphasis, f), 1.0, 1e-9) << f;
}

TEST(KestraneDistoCurve, CurveOffIsThePlainDistortionAndOnIsTransparentForLinearStages)
{
    const auto in = Signal::Noise(kBlockSize * 100, 0.5f, 4);
    {
        KestraneDistoWithCurve wrapper("W");
        wrapper.SetParamValue(KestraneDisto::kHarmDistGain, 2.0f);
        wrapper.SetParamValue(KestraneDisto::kOverdriveGain, 5.0f);
        wrapper.Initialize(kSampleRate, kBlockSize);
        DistoFixture plain(2.0f, 5.0f);
        plain.Start();
        ModuleHarness harness(wrapper, 2, 2, kBlockSize);
        // Compares both channels for bit-exact equality: with the curve off, the wrapper must add
        // no arithmetic of its own to the signal.
        EXPECT_EQ(harness.Run({in, in}), plain.harness.Run({in, in}));
    }
    {
        // Curve on, both stages off: emphasis and de-emphasis cancel.
        KestraneDistoWithCurve wrapper("W");
        // Set before Initialize, so the curve is fully on from the first sample. A fade here would
        // break the cancelling, because the two filters undo each other only when neither is mixed
        // with the plain signal.
        wrapper.SetParamNormalized(KestraneDistoWithCurve::kCurveOn, 1.0f);
        wrapper.Initialize(kSampleRate, kBlockSize);
        ModuleHarness harness(wrapper, 2, 2, kBlockSize);
        const auto out = harness.Run({in, in});
        for (uint32_t k = 0; k < in.size(); ++k)
            ASSERT_NEAR(out[1][k], in[k], 2e-6f) << k;
    }
    {
        // Switching the curve on fades over 0.1 s.
        KestraneDistoWithCurve wrapper("W");
        wrapper.SetParamValue(KestraneDisto::kHarmDistGain, 0.0f);
        wrapper.Initialize(kSampleRate, kBlockSize);
        ModuleHarness harness(wrapper, 2, 2, kBlockSize);
        harness.Run({in, in});
        wrapper.SetParamNormalized(KestraneDistoWithCurve::kCurveOn, 1.0f);
        std::vector<float> fade;
        for (int b = 0; b < 80; ++b)
        {
            harness.RunBlock();
            fade.push_back(wrapper.GetCurveFade());
        }
        // Index 36 is the reading after 37 blocks: 37 x 64 / 4800 = 0.4933.
        EXPECT_NEAR(fade[36], 37.0f * kBlockSize / 4800.0f, 1e-4f);
        // The ramp takes exactly 75 blocks; index 75 is read after the 76th, which leaves a block
        // for rounding. The end value must be exactly 1.
        EXPECT_EQ(fade[75], 1.0f);
        const auto out = harness.Run({in, in});
        EXPECT_TRUE(Measure::IsClean(out[0]));
    }
}

TEST(KestraneDistoCurve, InPlaceBlocksEqualSeparateBuffersWhileTheCurveFades)
{
    constexpr int kBlocks = 200; // the curve fades in from block 10 and out from block 110 (75 blocks each)
    const std::vector<float> signals[2] = {Signal::Noise(kBlockSize * kBlocks, 0.5f, 7),
                                           Signal::Noise(kBlockSize * kBlocks, 0.4f, 8)};
    KestraneDistoWithCurve separate("W");
    KestraneDistoWithCurve inPlace("W");
    for (KestraneDistoWithCurve* wrapper : {&separate, &inPlace})
    {
        wrapper->SetParamValue(KestraneDisto::kHarmDistGain, 3.0f);
        wrapper->SetParamValue(KestraneDisto::kOverdriveGain, 6.0f);
        wrapper->Initialize(kSampleRate, kBlockSize);
    }
    ModuleHarness apart(separate, 2, 2, kBlockSize);
    ModuleHarness shared(inPlace, 2, 2, kBlockSize);
    // Makes each input the same memory as its output. The cross-fades need the plain signal next
    // to the filtered one, so a module that overwrote its input too early would differ from the
    // one with separate buffers.
    for (uint32_t c = 0; c < 2; ++c)
        shared.SetInputPointer(c, shared.Output(c));

    int fadingBlocks = 0;
    for (int block = 0; block < kBlocks; ++block)
    {
        if (block == 10 || block == 110)
            for (KestraneDistoWithCurve* wrapper : {&separate, &inPlace})
                wrapper->SetParamNormalized(KestraneDistoWithCurve::kCurveOn, block == 10 ? 1.0f : 0.0f);
        for (uint32_t c = 0; c < 2; ++c)
        {
            const float* from = signals[c].data() + static_cast<size_t>(block) * kBlockSize;
            std::copy(from, from + kBlockSize, apart.Input(c));
            // Written to the output because that is now the input as well. It has to be refilled
            // for each block, since the previous run replaced it with processed audio.
            std::copy(from, from + kBlockSize, shared.Output(c));
        }
        apart.RunBlock();
        shared.RunBlock();
        const float fade = separate.GetCurveFade();
        fadingBlocks += fade > 0.0f && fade < 1.0f ? 1 : 0;
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t k = 0; k < kBlockSize; ++k)
                ASSERT_EQ(shared.Output(c)[k], apart.Output(c)[k])
                    << "block " << block << " channel " << c << " sample " << k << " fade " << fade;
    }
    // Each fade leaves about 74 blocks ending strictly between 0 and 1, some 148 together. Without
    // this check the comparison could pass with no fade having run.
    EXPECT_GE(fadingBlocks, 140) << "both fades ran";
}

TEST(KestraneDistoCurve, BothCrossFadesFollowThePlainAndEmphasisedPathsSampleBySample)
{
    // A reference chain of separate parts: its own distortion, emphasis and de-emphasis and a
    // linear 0.1 s ramp. While fading, the distortion input is (1 - r) x input + r x emphasised
    // input, and the output is (1 - r) x distortion output + r x de-emphasised output.
    constexpr int kBlocks = 200; // the curve fades in from block 10 and out from block 110 (75 blocks each)
    const std::vector<float> signals[2] = {Signal::Noise(kBlockSize * kBlocks, 0.5f, 11),
                                           Signal::Noise(kBlockSize * kBlocks, 0.4f, 12)};
    KestraneDistoWithCurve wrapper("W");
    wrapper.SetParamValue(KestraneDisto::kHarmDistGain, 3.0f);
    wrapper.SetParamValue(KestraneDisto::kOverdriveGain, 6.0f);
    wrapper.Initialize(kSampleRate, kBlockSize);
    ModuleHarness harness(wrapper, 2, 2, kBlockSize);

    DistoFixture reference(3.0f, 6.0f);
    reference.Start();
    KestraneDistoCurveEmph emphasis;
    KestraneDistoCurveDeEmph deEmphasis;
    emphasis.SetUp(kSampleRate);
    deEmphasis.SetUp(kSampleRate);
    constexpr float kStep = 1.0f / (0.1f * kSampleRate);

    float target = 0.0f;
    float ramp[kBlockSize];
    std::vector<float> emphasised(kBlockSize), distorted(kBlockSize), deEmphasised(kBlockSize);
    int checkedMidFade = 0;
    for (int block = 0; block < kBlocks; ++block)
    {
        if (block == 10 || block == 110)
        {
            target = block == 10 ? 1.0f : 0.0f;
            wrapper.SetParamNormalized(KestraneDistoWithCurve::kCurveOn, target);
        }
        // Has to be read before the block runs, as RunBlock moves the fade on. Taking the start
        // from the wrapper each time also keeps rounding from building up in the reference ramp.
        const float start = wrapper.GetCurveFade();
        for (uint32_t k = 0; k < kBlockSize; ++k)
        {
            // The first sample has already moved by one step, so a block covers 64 / 4800 = 0.0133
            // and its last ramp value is the next block's start.
            const float moved = kStep * static_cast<float>(k + 1);
            // When start and target are equal, the second case applies and max holds the value:
            // with both at 1, max(1 - moved, 1) stays 1.
            ramp[k] = target > start ? std::min(start + moved, target) : std::max(start - moved, target);
        }
        // Off only if the fade neither stands above zero nor is about to rise. The first block of
        // the fade-in starts at 0 but must already pass through the filters.
        const bool curveOff = start == 0.0f && target == 0.0f;
        for (uint32_t c = 0; c < 2; ++c)
        {
            const float* in = signals[c].data() + static_cast<size_t>(block) * kBlockSize;
            std::copy(in, in + kBlockSize, harness.Input(c));
            if (curveOff)
            {
                std::copy(in, in + kBlockSize, reference.harness.Input(c));
                continue;
            }
            emphasis.Process(c, in, emphasised.data(), kBlockSize);
            for (uint32_t k = 0; k < kBlockSize; ++k)
                reference.harness.Input(c)[k] = (1.0f - ramp[k]) * in[k] + ramp[k] * emphasised[k];
        }
        // Both channels' inputs have to be in place first, since one run processes the whole
        // stereo block.
        harness.RunBlock();
        reference.harness.RunBlock();

        for (uint32_t c = 0; c < 2; ++c)
        {
            std::copy(reference.harness.Output(c), reference.harness.Output(c) + kBlockSize,
                      distorted.begin());
            if (!curveOff)
                deEmphasis.Process(c, distorted.data(), deEmphasised.data(), kBlockSize);
            for (uint32_t k = 0; k < kBlockSize; ++k)
            {
                const float expected =
                    curveOff ? distorted[k] : (1.0f - ramp[k]) * distorted[k] + ramp[k] * deEmphasised[k];
                ASSERT_NEAR(harness.Output(c)[k], expected, 1e-5f)
                    << "block " << block << " channel " << c << " sample " << k << " ramp " << ramp[k];
            }
        }
        // Counts blocks around the middle of a fade, where both paths weigh heavily and a wrong
        // mix shows most. By this condition 37 blocks of the rising fade and 39 of the falling one
        // qualify, 76 in all, so 70 leaves some slack.
        if (ramp[0] > 0.25f && ramp[kBlockSize - 1] < 0.75f)
            ++checkedMidFade;
    }
    EXPECT_FLOAT_EQ(wrapper.GetCurveFade(), 0.0f);
    EXPECT_GE(checkedMidFade, 70) << "both fades crossed their middle";
}

TEST(KestraneDistoRobustness, NoNonFiniteOrDenormalOutputAndNoAllocation)
{
    {
        KestraneDisto disto("KestraneDisto");
        // Four channels in and out, so the feedback pair is present in the buffers too.
        const StressReport report = RunStress(disto, 4, 4);
        EXPECT_TRUE(report.Clean()) << report.firstProblem << " allocations " << report.allocations;
    }
    {
        KestraneDistoWithCurve wrapper("KestraneDistoWithCurve");
        // A different sample rate and a longer block, as the fade steps and filter designs depend
        // on the rate.
        const StressReport report = RunStress(wrapper, 4, 4, 44100.0f, 128);
        EXPECT_TRUE(report.Clean()) << report.firstProblem << " allocations " << report.allocations;
    }
    {
        KestraneDistoWithCurve wrapper("KestraneDistoWithCurve");
        // Curve on and both drives at the top of their ranges, the settings that push the levels
        // between the stages highest.
        wrapper.SetParamNormalized(KestraneDistoWithCurve::kCurveOn, 1.0f);
        wrapper.SetParamValue(KestraneDisto::kHarmDistGain, 5.0f);
        wrapper.SetParamValue(KestraneDisto::kOverdriveGain, 25.0f);
        const StressReport report = RunStress(wrapper, 2, 2);
        EXPECT_TRUE(report.Clean()) << report.firstProblem << " allocations " << report.allocations;
    }
}
