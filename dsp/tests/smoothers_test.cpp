/*
 * Each smoother is set up, then driven either by Next one sample at a time or by ProcessBlock, and
 * the tests require both forms to give the same curve and to end exactly on the target. Where the
 * forms are compared, one smoother is copied before a target is set, so that both copies start
 * from equal state and coefficients. The delay line tests write a known sequence into a ring and
 * read it back by its distance from the write index, with and without a fraction.
 */
#include "dsp/tools/DelayLine.h"
#include "dsp/tools/Smoothers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace Corvane::dsp;

// The range is the travel that takes the given time, so the step per sample is range / (rate *
// time). The setters come first, because UpdateCoefficients turns their values into that step.
SmootherSRL MakeSrl(float rate, float time, float range)
{
    SmootherSRL smoother(0.0f);
    smoother.SetSampleRate(rate);
    smoother.SetTime(time);
    smoother.SetStride(1);
    smoother.SetRange(range);
    smoother.UpdateCoefficients();
    return smoother;
}

SmootherLPF MakeLpf(double rate, double time)
{
    SmootherLPF smoother(0.0);
    smoother.SetSampleRate(rate);
    smoother.SetTime(time);
    smoother.SetStride(1);
    smoother.UpdateCoefficients();
    return smoother;
}

TEST(SmootherSRL, FullTravelTakesItsTimeAndLandsExactlyOnTheTarget)
{
    SmootherSRL smoother = MakeSrl(48000.0f, 0.2f, 1.0f);
    EXPECT_FLOAT_EQ(smoother.GetIncrement(), 1.0f / 9600.0f);
    smoother.SetTarget(1.0f);
    int steps = 0;
    // The loop compares floats exactly, so it ends early only if the last step lands on 1.0
    // itself; 1/9600 has no exact binary form. The limit of 20000 stops a ramp that misses the
    // target from hanging the test.
    while (smoother.GetCurrent() != 1.0f && steps < 20000)
    {
        smoother.Next();
        ++steps;
    }
    EXPECT_EQ(steps, 9600);
    EXPECT_EQ(smoother.Next(), 1.0f) << "stays on the target";

    // Downwards, by blocks: the block form is the same ramp and stops on the target too.
    smoother.SetTarget(0.0f);
    std::vector<float> block(64);
    float previous = 1.0f;
    // 150 blocks of 64 are 9600 samples, the same travel as upwards. Summed rounding may leave a
    // tiny remainder, so the value is checked with a tolerance first and exactly only after one
    // more block.
    for (int b = 0; b < 150; ++b)
    {
        smoother.ProcessBlock(block.data(), 64);
        for (float v : block)
        {
            EXPECT_LE(v, previous);
            previous = v;
        }
    }
    EXPECT_NEAR(smoother.GetCurrent(), 0.0f, 1e-6f) << "the same travel time, up to float rounding";
    smoother.ProcessBlock(block.data(), 64);
    EXPECT_EQ(block.back(), 0.0f);
    EXPECT_EQ(smoother.GetCurrent(), 0.0f);
}

TEST(SmootherSRL, BlockFormMatchesSteppingAndNeverOvershoots)
{
    // Full travel of 2.0 takes 480 samples, a step of 1/240. The way to 0.37 is then 88.8 steps,
    // so the ramp ends inside the second block and the later blocks check that both forms hold the
    // target.
    SmootherSRL stepped = MakeSrl(48000.0f, 0.01f, 2.0f);
    SmootherSRL blocked = stepped;
    stepped.SetTarget(0.37f);
    blocked.SetTarget(0.37f);
    std::vector<float> block(64);
    for (int b = 0; b < 4; ++b)
    {
        blocked.ProcessBlock(block.data(), 64);
        for (int k = 0; k < 64; ++k)
            EXPECT_NEAR(block[k], stepped.Next(), 1e-5f) << "block " << b << " sample " << k;
    }
    EXPECT_EQ(blocked.GetCurrent(), 0.37f);

    // Zero travel time follows at once.
    SmootherSRL instant = MakeSrl(48000.0f, 0.0f, 1.0f);
    instant.SetTarget(0.8f);
    EXPECT_EQ(instant.Next(), 0.8f);
}

TEST(SmootherLPF, CoversAllButEToTheMinusFiveInItsTimeThenSnaps)
{
    SmootherLPF smoother = MakeLpf(48000.0, 0.01);
    // 0.01 s is 480 samples. Each step leaves exp(-5/480) of the distance, so after 480 steps
    // exp(-5), about 0.0067, remains; the bound of 0.0068 below sits just above it.
    EXPECT_NEAR(smoother.GetCoefficient(), 1.0 - std::exp(-5.0 / 480.0), 1e-15);
    smoother.SetTarget(1.0f);
    float value = 0.0f;
    for (int i = 0; i < 480; ++i)
        value = smoother.Next();
    EXPECT_NEAR(1.0f - value, std::exp(-5.0f), 1e-4f);
    EXPECT_LT(1.0f - value, 0.0068f);

    int steps = 0;
    // Each step covers only a fraction of what is left, so exact equality relies on the final
    // snap. The step limit bounds the loop if no snap happens.
    while (smoother.GetCurrent() != 1.0 && steps < 100000)
    {
        smoother.Next();
        ++steps;
    }
    EXPECT_LT(steps, 100000) << "reaches the target exactly";
    EXPECT_EQ(smoother.Next(), 1.0f);
}

TEST(SmootherLPF, BlockFormMatchesSteppingIncludingTheSnap)
{
    SmootherLPF stepped = MakeLpf(48000.0, 0.002);
    SmootherLPF blocked = stepped;
    stepped.SetTarget(-3.0f);
    blocked.SetTarget(-3.0f);
    std::vector<float> block(64);
    // The time is 96 samples here and 40 blocks are 2560, over 26 times as long, so the snap falls
    // within the run and is compared as well.
    for (int b = 0; b < 40; ++b)
    {
        blocked.ProcessBlock(block.data(), 64);
        for (int k = 0; k < 64; ++k)
            ASSERT_NEAR(block[k], stepped.Next(), 1e-5f) << "block " << b << " sample " << k;
    }
    EXPECT_EQ(blocked.GetCurrent(), -3.0) << "snapped onto the target";
    EXPECT_EQ(block.back(), -3.0f);
}

TEST(SmootherInterpLPF, BlockOfRampLengthEqualsStepping)
{
    SmootherInterpLPF stepped(0.0);
    stepped.SetSampleRate(48000.0);
    stepped.SetTime(0.01);
    stepped.SetStride(1);
    stepped.UpdateCoefficients();
    // The ramp is as long as the block, so one ProcessBlock call finishes one ramp and the ramp
    // value must equal the target after each pass.
    stepped.SetRampLength(64);
    stepped.Jump(0.2f);
    SmootherInterpLPF blocked = stepped;

    std::vector<float> block(64);
    // The repeated 1.0 gives a pass in which the ramp has no way to go while the low pass behind
    // it is still catching up.
    for (float target : {1.0f, 1.0f, -0.5f, 0.25f})
    {
        stepped.SetTarget(target);
        blocked.SetTarget(target);
        blocked.ProcessBlock(block.data(), 64);
        for (int k = 0; k < 64; ++k)
            ASSERT_NEAR(block[k], stepped.Next(), 2e-6f) << "target " << target << " sample " << k;
        EXPECT_EQ(blocked.GetRampValue(), static_cast<double>(target));
        EXPECT_EQ(stepped.GetRampValue(), static_cast<double>(target));
    }
}

TEST(SmootherInterpLPF, JumpAndSetPlaceTheRamp)
{
    SmootherInterpLPF smoother(0.0);
    smoother.SetRampLength(8);
    smoother.Jump(0.5f);
    EXPECT_EQ(smoother.GetCurrent(), 0.5);
    EXPECT_EQ(smoother.GetTarget(), 0.5);
    EXPECT_EQ(smoother.Next(), 0.5f);

    smoother.Set(0.0f, 0.8f);
    EXPECT_EQ(smoother.GetCurrent(), 0.0);
    // The state is double but targets arrive as float, so the expected value is 0.8f widened; the
    // double literal 0.8 would not compare equal.
    EXPECT_EQ(smoother.GetTarget(), static_cast<double>(0.8f));
    smoother.Next();
    EXPECT_NEAR(smoother.GetRampValue(), 0.1, 1e-7) << "one eighth of the way";

    smoother.Set(0.3f, 0.3f); // target equal to current: no ramp
    EXPECT_EQ(smoother.GetRampValue(), static_cast<double>(0.3f));
    EXPECT_EQ(smoother.GetTarget(), static_cast<double>(0.3f));
}

// ---- DelayLineBase ------------------------------------------------------------------------

TEST(DelayLine, FractionalReadHitsTheSamplesAndIsExactOnRamps)
{
    DelayLineBase<float> line;
    line.Resize(16);
    for (int i = 0; i < 40; ++i) // wraps more than twice
        line.Write(static_cast<float>(i));
    // Last written: 39 at delay 1. ReadInterpolated(d, 0) is y[w - d].
    EXPECT_EQ(line.ReadInterpolated(3, 0.0f), 37.0f);
    EXPECT_EQ(line.ReadInterpolated(3, 0.0f), line.Read(3));
    EXPECT_FLOAT_EQ(line.ReadInterpolated(3, 1.0f), 36.0f) << "fraction 1 gives the next older sample";
    for (float x : {0.1f, 0.25f, 0.5f, 0.9f})
        EXPECT_NEAR(line.ReadInterpolated(5, x), 35.0f - x, 1e-4f) << "linear data is interpolated exactly";

    // A smooth signal is followed closely between samples.
    DelayLineBase<float> sine;
    sine.Resize(64);
    const double w = 0.05;
    for (int i = 0; i < 64; ++i)
        sine.Write(static_cast<float>(std::sin(w * i)));
    const float read = sine.ReadInterpolated(10, 0.3f); // between samples 54 and 53
    EXPECT_NEAR(read, std::sin(w * (54 - 0.3)), 1e-5);
}

TEST(DelayLine, SubstituteRangeAndClearReadAsTheirValues)
{
    DelayLineBase<float> line;
    line.Resize(8);
    for (int i = 1; i <= 8; ++i)
        line.Write(static_cast<float>(i));
    EXPECT_EQ(line.GetWriteIndex(), 0);
    line.SetSubstitute(2, 4, -1.0f); // storage indices 2 and 3 hold 3 and 4
    // Eight writes brought the write index back to 0, so Read(6) lands on storage index 8 - 6 = 2
    // and Read(5) on 3. Read(4) lands on index 4 and still gives 5: the end of the range is
    // exclusive.
    EXPECT_EQ(line.Read(6), -1.0f);
    EXPECT_EQ(line.Read(5), -1.0f);
    EXPECT_EQ(line.Read(4), 5.0f);
    // An empty range substitutes nothing, so the reads after Clear show the storage itself.
    line.SetSubstitute(0, 0, 0.0f);
    line.Clear();
    for (int d = 1; d <= 8; ++d)
        EXPECT_EQ(line.Read(d), 0.0f);
    EXPECT_EQ(line.GetFillCount(), 0);
}

} // namespace
