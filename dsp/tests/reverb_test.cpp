/*
 * Checks the convolution reverb from its filters up to whole blocks of audio: rate reducers
 * against hand-worked values, shaping of the response, pre-delay, fades between responses, the
 * request queue of the resource worker, and reading of wav files. Most reverb tests drive a rig
 * that plays the host: it names a response, sets parameters, initializes, then runs blocks and
 * reads the output buffers. A test loader supplies responses of known level, so the output level
 * tells which response is sounding. Settings made before Initialize are in force from the first
 * block; later changes are built on the worker, so tests keep running blocks until the state they
 * wait for appears.
 */
#include "dsp/convolution/ConvolutionReverb.h"
#include "dsp/convolution/Convolver.h"
#include "dsp/convolution/RateReducer.h"
#include "dsp/tables/DecimationFilterDesigns.h"
#include "basictools/tests/helpers/ThreadSwitches.h"
#include "helpers/AllocationGuard.h"
#include "helpers/BlockFormat.h"

#include "libsndfile/tests/helpers/TestWav.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace Corvane::dsp;
using SampleVector = ConvolutionReverb::SampleVector;

namespace
{
using Corvane::test::kSampleRate;

// The sequence depends on n and seed alone, so a test can make again the very samples the loader
// gave the reverb: 3000 samples with seed 3 are the "mono" response, which the shaping test uses
// as its reference.
SampleVector AlignedNoise(std::size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.f, 1.f);
    SampleVector v(n);
    for (float& x : v)
        x = dist(rng);
    return v;
}

/// A reverb that processes whole blocks of its own buffers (stereo in, stereo out).
class ReverbRig
{
public:
    // Inside the initializer list the name block means the parameter, so the buffers get their
    // size whatever the order of the members. They start as silence.
    explicit ReverbRig(uint32_t block = 64) : block(block), inL(block), inR(block), outL(block), outR(block) {}

    void Initialize(float rate)
    {
        reverb.Initialize(rate, block);
    }

    /// One block; inputs and outputs are the rig's buffers.
    void Block(uint32_t inputs = 2, uint32_t outputs = 2, int32_t offline = 1)
    {
        // Pointers to both channels are passed whatever the counts say; inputs and outputs only
        // set the numbers the reverb is told.
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        ModuleProcessData data;
        data.inputs = in;
        data.outputs = out;
        data.nbInputs = inputs;
        data.nbOutputs = outputs;
        data.nbFrames = block;
        data.offline = offline;
        // When PrepareBlock returns false nothing is processed and outL and outR keep the samples
        // of the block before. The flags are cleared only after Process, which still needs to see
        // what changed; a set flag would carry over to the next block.
        if (reverb.PrepareBlock(data))
        {
            reverb.Process(data);
            reverb.SetNeedsUpdate(false);
            reverb.SetAllParamsDirty(false);
        }
    }

    /// Blocks (with short sleeps) until `done` holds; false after a few seconds.
    template <typename Condition>
    bool BlocksUntil(Condition done)
    {
        // The condition is tested before each block and once more after the last, so the output
        // buffers still hold the block that made it true. Blocks move the fades on and the sleeps
        // give the worker time; how many blocks run differs from run to run, so callers must not
        // count on it.
        for (int i = 0; i < 2000; ++i)
        {
            if (done())
                return true;
            Block();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    /// The response to a unit impulse on both inputs, `length` samples.
    std::pair<std::vector<float>, std::vector<float>> ImpulseResponse(std::size_t length)
    {
        // Runs whole blocks and trims the rest: 3000 samples at block 64 take 47 blocks, or 3008
        // samples, of which the last 8 are cut. The reverb is not reset first, so a tail left by
        // earlier input would be added to the result.
        std::vector<float> left, right;
        for (std::size_t start = 0; start < length; start += block)
        {
            std::fill(inL.begin(), inL.end(), 0.f);
            std::fill(inR.begin(), inR.end(), 0.f);
            if (start == 0)
                inL[0] = inR[0] = 1.f;
            Block();
            left.insert(left.end(), outL.begin(), outL.end());
            right.insert(right.end(), outR.begin(), outR.end());
        }
        left.resize(length);
        right.resize(length);
        return {left, right};
    }

    uint32_t block;
    std::vector<float> inL, inR, outL, outR;
    ConvolutionReverb reverb{"Reverb"};
};

/// Loader giving the named response: "a" and "b" are scaled unit impulses, "noise" a stereo
/// noise response, "mono" a mono one, "long" a stereo one of half a second; anything else fails.
struct TestLoader
{
    // May stay null when nobody counts. It is atomic because a loader can be called from the
    // resource worker as well as from the thread that initializes the reverb.
    std::atomic<int>* calls = nullptr;
    // Handed out with every response; when empty, the reverb has no decay data to shape with.
    // Tests fill this struct by position, as in TestLoader{nullptr, data}, so the order of the
    // members matters.
    std::optional<ConvolutionReverb::IrDecayData> decay = std::nullopt;
    float rate = kSampleRate;

    bool operator()(const std::string& name, SampleVector& left, SampleVector& right, float& sampleRate,
                    std::optional<ConvolutionReverb::IrDecayData>& decayOut) const
    {
        // Counted before the name is looked at, so a load that fails counts too.
        if (calls)
            ++*calls;
        sampleRate = rate;
        decayOut = decay;
        if (name == "a" || name == "b" || name == "c")
        {
            // A single sample turns the convolver into a plain gain of 1, 0.5 or 0.25, so with a
            // constant input of 1 the output is the level of the response in use. The right side
            // stays empty, which makes the response mono.
            left.assign(1, name == "a" ? 1.f : (name == "b" ? 0.5f : 0.25f));
            return true;
        }
        if (name == "noise")
        {
            left = AlignedNoise(3000, 1);
            right = AlignedNoise(3000, 2);
            return true;
        }
        if (name == "mono")
        {
            // The right side is left untouched: an empty right vector is what marks a response as
            // mono.
            left = AlignedNoise(3000, 3);
            return true;
        }
        if (name == "long") // long enough for partition groups on the workers
        {
            left = AlignedNoise(24000, 4);
            right = AlignedNoise(24000, 5);
            return true;
        }
        // By now the rate and decay outputs have been written although the load failed, so only
        // the return value tells the caller that there is no response.
        return false;
    }
};

// At kWet 1 the mix law checked further down gives a dry gain of cos(π/2), practically 0, and a
// wet gain of sin(π/2) = 1. What comes out is then the wet path alone.
void SetWetOnly(ConvolutionReverb& reverb)
{
    reverb.SetParamNormalized(ConvolutionReverb::kWet, 1.f);
}
} // namespace

// ---- Rate reducers --------------------------------------------------------------------------

TEST(RateReducer, ConstantInputSettlesToOneBothWays)
{
    // The filters start from silence, so 200 rounds let their transient die out and only the last
    // sample of the last round is compared. At factor 8 a round turns 512 ones into 64 and 64 ones
    // back into 512.
    for (int32_t factor : {2, 4, 6, 8})
    {
        RateReducer reducer(factor, GetDecimationFilterDesign(factor));
        const uint32_t m = 64;
        std::vector<float> ones(m * factor, 1.f), reduced(m), restored(m * factor);
        for (int round = 0; round < 200; ++round)
        {
            reducer.Decimate(ones.data(), reduced.data(), m);
            std::vector<float> constant(m, 1.f);
            reducer.Interpolate(constant.data(), restored.data(), m);
        }
        EXPECT_NEAR(reduced[m - 1], 1.f, 1e-3) << factor;
        EXPECT_NEAR(restored[m * factor - 1], 1.f, 1e-3) << factor;
    }
}

// Both reducers share one design and both start at rest, so their outputs must match bit for bit.
// In place, 256 inputs shrink to 64 outputs at the front of the same buffer, which works only if
// no input is overwritten before it has been filtered.
TEST(RateReducer, DecimatesInPlaceAndResetsToSilence)
{
    RateReducer a(4, GetDecimationFilterDesign(4)), b(4, GetDecimationFilterDesign(4));
    auto input = AlignedNoise(256, 9);
    std::vector<float> separate(64);
    a.Decimate(input.data(), separate.data(), 64);
    SampleVector inPlace = input;
    b.Decimate(inPlace.data(), inPlace.data(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(inPlace[i], separate[i]);

    // After a reset, the next output depends on the new input only.
    RateReducer fresh(4, GetDecimationFilterDesign(4));
    // Reducer a has already filtered noise, so any state that survived Reset would make its output
    // differ from that of the fresh reducer.
    a.Reset();
    auto next = AlignedNoise(256, 10);
    std::vector<float> x(64), y(64);
    a.Decimate(next.data(), x.data(), 64);
    fresh.Decimate(next.data(), y.data(), 64);
    EXPECT_EQ(x, y);
}

// Hand-worked impulse responses of y = x + s1; s1 = b·x − a1·y + s2; s2 = x − a2·y.
// Section A (b 1, a1 0.5, a2 0.25): y[n] = x[n] + x[n−1] + x[n−2] − 0.5·y[n−1] − 0.25·y[n−2]
//   impulse → 1, 0.5, 0.5, −0.375, 0.0625, 0.0625.
// Section B (b 0, a1 −0.5, a2 0) after A: v[n] = w[n] + w[n−2] + 0.5·v[n−1]
//   → 1, 1, 2, 1.125, 1.125, 0.25.
TEST(RateReducer, SectionsFollowTheHandWorkedRecursion)
{
    // A design holds one numerator and two denominators per section, stored one section after the
    // other. The second section is therefore appended: two ends up with numerators {1, 0} and
    // denominators {0.5, 0.25, -0.5, 0}. The numbers are all binary fractions, so the float
    // results are exact and can be compared with EXPECT_EQ.
    DecimationFilterDesign one;
    one.gain = 2.f;
    one.numerators = {1.f};
    one.denominators = {0.5f, 0.25f};
    one.sectionCount = 1;
    DecimationFilterDesign two = one;
    two.numerators.push_back(0.f);
    two.denominators.insert(two.denominators.end(), {-0.5f, 0.f});
    two.sectionCount = 2;

    struct Case
    {
        // Points at one or two above, which outlive the table. Example for the first case: the
        // filtered impulse is 1, 0.5, 0.5, −0.375, 0.0625, 0.0625; samples 0, 2 and 4 are kept and
        // doubled, which gives 2, 1, 0.125. In the late case everything comes one sample later, so
        // 0, 0.5 and −0.375 are kept and give 0, 1, −0.75.
        const DecimationFilterDesign* design;
        std::vector<float> input;      // 6 samples, F = 2
        std::vector<float> decimated;  // the filtered first sample of each pair, times the gain 2
        std::vector<float> restored;   // Interpolate of {1, 0, 0}: the impulse response times F·g = 4
    };
    const std::vector<float> impulse{1.f, 0.f, 0.f, 0.f, 0.f, 0.f}, late{0.f, 1.f, 0.f, 0.f, 0.f, 0.f};
    const Case cases[] = {
        {&one, impulse, {2.f, 1.f, 0.125f}, {4.f, 2.f, 2.f, -1.5f, 0.25f, 0.25f}},
        {&two, impulse, {2.f, 4.f, 2.25f}, {4.f, 4.f, 8.f, 4.5f, 4.5f, 1.f}},
        // The second sample of each pair is filtered too, though never kept.
        {&one, late, {0.f, 1.f, -0.75f}, {4.f, 2.f, 2.f, -1.5f, 0.25f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        RateReducer reducer(2, *c.design);
        std::vector<float> decimated(3);
        reducer.Decimate(c.input.data(), decimated.data(), 3);
        EXPECT_EQ(decimated, c.decimated) << c.design->sectionCount;
        const std::vector<float> pulse{1.f, 0.f, 0.f};
        std::vector<float> restored(6);
        // Runs on the same reducer right after Decimate and still has to give the clean impulse
        // response, so the two directions must keep separate filter states.
        reducer.Interpolate(pulse.data(), restored.data(), 3);
        EXPECT_EQ(restored, c.restored) << c.design->sectionCount;
    }
}

TEST(RateReducer, DecimatorKeepsTheFirstFilteredSampleOfEachGroup)
{
    // b = a1 = a2 = 0: y[n] = x[n] + x[n−2], so a pulse shows at its own sample and two later;
    // output i is 1 only when one of those is the first sample of group i.
    DecimationFilterDesign plain;
    // The gain is left at its default, and the expected ones hold only if that default is 1.
    plain.numerators = {0.f};
    plain.denominators = {0.f, 0.f};
    plain.sectionCount = 1;
    for (int32_t factor : {2, 4, 6, 8})
        for (int32_t at = 0; at < factor; ++at)
        {
            RateReducer reducer(factor, plain);
            std::vector<float> input(static_cast<std::size_t>(factor) * 4, 0.f), output(4);
            // Placing the pulse in group 1 leaves group 0 to show that nothing appears too early,
            // and groups 2 and 3 to catch what comes after.
            input[static_cast<std::size_t>(factor + at)] = 1.f; // in group 1, position at
            reducer.Decimate(input.data(), output.data(), 4);
            std::vector<float> expected(4, 0.f);
            // With factor 4 and position 2 the pulse shows at samples 6 and 8; only 8 starts a
            // group, so output 2 is 1. With factor 2 and position 0 samples 2 and 4 both start
            // groups, so outputs 1 and 2 are 1. With factor 4 and position 1 samples 5 and 7 are
            // both dropped.
            for (const int32_t n : {factor + at, factor + at + 2})
                if (n % factor == 0)
                    expected[static_cast<std::size_t>(n / factor)] = 1.f;
            EXPECT_EQ(output, expected) << factor << " " << at;
        }
}

TEST(RateReducer, UnknownFactorHasNoDesign)
{
    try
    {
        // The fifth argument is the reduction factor. No design exists for 3, so the constructor
        // must throw; the next line is reached only when it does not. The exact text is compared
        // as well, so a different kind of lookup in the constructor would show up here.
        ConvolutionReverb::Convolver reduced(std::vector<float>(10, 1.f), {}, {}, 10, 3, {});
        ADD_FAILURE() << "factor 3 built reducers";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "invalid unordered_map<K, T> key");
    }
    // Factor 0 means full rate: the constructor looks up no design and makes no reducers.
    ConvolutionReverb::Convolver full(std::vector<float>(10, 1.f), {}, {}, 10, 0, {});
    EXPECT_FALSE(full.HasReducers());
}

// ---- Rate choice ----------------------------------------------------------------------------

TEST(ConvolutionReverb, RateReductionFactorFollowsRateAndBlock)
{
    struct Case
    {
        float rate;
        uint32_t block;
        uint64_t factor;
    };
    // Factor 0 stands for no reduction. The 96 kHz rows show that the block size matters as well
    // as the rate: 64 frames give factor 2, 60 frames give none. The last row is a rate just above
    // 50 kHz that still runs in full.
    for (const Case c : {Case{48000.f, 64, 0}, Case{44100.f, 64, 0}, Case{96000.f, 64, 2}, Case{96000.f, 60, 0},
                         Case{192000.f, 128, 4}, Case{88200.f, 64, 2}, Case{176400.f, 128, 4}, Case{50001.f, 64, 0}})
    {
        ReverbRig rig(c.block);
        rig.reverb.SetImpulseLoader(TestLoader{});
        rig.reverb.SetImpulse("noise", 0.f); // selects it without a background build
        rig.Initialize(c.rate);
        // No block has run yet, so this holds only if Initialize itself builds the convolver, on
        // the calling thread.
        ASSERT_TRUE(rig.reverb.HasCurrentConvolver()) << c.rate;
        EXPECT_EQ(rig.reverb.GetDecimationFactor(), c.factor) << c.rate << " Hz, block " << c.block;
    }
}

TEST(ConvolutionReverb, ReducedRateStillPassesTheResponseAtDc)
{
    // A unit impulse response at 48 kHz runs at 48 kHz behind the reducers of a 96 kHz host: DC passes with gain 1.
    ReverbRig rig(64);
    rig.reverb.SetImpulseLoader(TestLoader{});
    rig.reverb.SetImpulse("a", 0.f);
    SetWetOnly(rig.reverb);
    rig.Initialize(96000.f);
    ASSERT_EQ(rig.reverb.GetDecimationFactor(), 2u);
    // A constant input of 1 for 100 blocks is 6400 host samples, about 67 ms, enough for the
    // filters of both directions to settle before the last sample is read.
    std::fill(rig.inL.begin(), rig.inL.end(), 1.f);
    std::fill(rig.inR.begin(), rig.inR.end(), 1.f);
    for (int i = 0; i < 100; ++i)
        rig.Block();
    EXPECT_NEAR(rig.outL.back(), 1.f, 2e-3);
    EXPECT_NEAR(rig.outR.back(), 1.f, 2e-3);
}

// ---- Shaping --------------------------------------------------------------------------------

TEST(ConvolutionReverb, StereoResponseWithoutCrossTermsAndMonoResponseOnBothSides)
{
    // The impulse enters both inputs at once, so a term crossing from one side to the other would
    // add the other channel's noise to the output and break the comparison. The mono response has
    // to appear unchanged on both sides.
    for (const char* name : {"noise", "mono"})
    {
        ReverbRig rig;
        TestLoader loader;
        rig.reverb.SetImpulseLoader(loader);
        rig.reverb.SetImpulse(name, 0.f);
        SetWetOnly(rig.reverb);
        rig.Initialize(kSampleRate);
        SampleVector left, right;
        float rate;
        std::optional<ConvolutionReverb::IrDecayData> decay = std::nullopt;
        // The loader is called directly to get the reference; it also fills rate, which has no
        // value before this call.
        loader(name, left, right, rate, decay);
        if (right.empty())
            right = left;
        const auto [outL, outR] = rig.ImpulseResponse(3000);
        for (std::size_t i = 0; i < 3000; ++i)
        {
            ASSERT_NEAR(outL[i], left[i], 1e-5) << name << " " << i;
            ASSERT_NEAR(outR[i], right[i], 1e-5) << name << " " << i;
        }
    }
}

TEST(ConvolutionReverb, OnceItsTailHasEndedSilenceStaysExactAndTheNextImpulseSoundsAlike)
{
    {
        constexpr int32_t offline = 1; // every partition on this thread: no result is late
        ReverbRig rig;
        TestLoader loader;
        rig.reverb.SetImpulseLoader(loader);
        rig.reverb.SetImpulse("long", 0.f);
        SetWetOnly(rig.reverb);
        rig.Initialize(kSampleRate);
        // Plays one impulse and records the left side for 376 blocks, 24064 samples, just more
        // than the 24000 of the "long" response. It does not reset the reverb, so the second call
        // shows what the silence in between has left behind.
        const auto response = [&] {
            std::vector<float> left;
            for (std::size_t start = 0; start < 24064; start += rig.block)
            {
                std::fill(rig.inL.begin(), rig.inL.end(), 0.f);
                std::fill(rig.inR.begin(), rig.inR.end(), 0.f);
                if (start == 0)
                    rig.inL[0] = rig.inR[0] = 1.f;
                rig.Block(2, 2, offline);
                left.insert(left.end(), rig.outL.begin(), rig.outL.end());
            }
            return left;
        };
        const std::vector<float> first = response();
        // Past the pre-delay line and every group's history (where the partitions' rounding
        // still leaves traces) the reverb is at rest: exact zeros.
        std::fill(rig.inL.begin(), rig.inL.end(), 0.f);
        std::fill(rig.inR.begin(), rig.inR.end(), 0.f);
        // Two seconds of silence, 1500 blocks at 48 kHz. Exact zeros are demanded only from block
        // 1125 on, 1.5 s in, when the traces have had time to leave the histories.
        const std::size_t blocks = 2 * std::size_t(kSampleRate) / rig.block;
        for (std::size_t b = 0; b < blocks; ++b)
        {
            rig.Block(2, 2, offline);
            for (std::size_t i = 0; i < rig.block && b >= blocks * 3 / 4; ++i)
                ASSERT_EQ(rig.outL[i], 0.f) << "block " << b;
        }
        const std::vector<float> second = response();
        float peak = 0.f;
        for (std::size_t i = 0; i < first.size(); ++i)
        {
            peak = std::max(peak, std::fabs(first[i]));
            ASSERT_NEAR(second[i], first[i], 1e-4f) << "sample " << i;
        }
        // Two silent responses would also agree with each other; the peak proves that there was
        // something to compare.
        EXPECT_GT(peak, 0.1f);
    }
}

TEST(ConvolutionReverb, ShapingOfTheResponse)
{
    // The same length and seed as the loader's "mono" response, so this is the unshaped signal
    // that every case is computed from.
    const SampleVector original = AlignedNoise(3000, 3);
    struct Case
    {
        const char* what;
        float lengthFactor, decay, stretch, gainDb;
        std::optional<ConvolutionReverb::IrDecayData> data;
    };
    const std::vector<Case> cases = {
        {"length 0.5 keeps the first half", 0.5f, 1.f, 1.f, 0.f, std::nullopt},
        {"decay 0 falls by 5 nepers per second", 1.f, 0.f, 1.f, 0.f, std::nullopt},
        {"decay 1 with decay data leaves it", 1.f, 1.f, 1.f, 0.f, ConvolutionReverb::IrDecayData{60.f, 0.01f}},
        {"decay 0 with decay data: 20000 dB/s from the onset", 1.f, 0.f, 1.f, 0.f,
         ConvolutionReverb::IrDecayData{60.f, 0.01f}},
        {"gain +6 dB", 1.f, 1.f, 1.f, 6.f, std::nullopt},
    };
    for (const Case& c : cases)
    {
        ReverbRig rig;
        rig.reverb.SetImpulseLoader(TestLoader{nullptr, c.data});
        SetWetOnly(rig.reverb);
        rig.reverb.SetParamValue(ConvolutionReverb::kLengthFactor, c.lengthFactor);
        rig.reverb.SetParamValue(ConvolutionReverb::kDecay, c.decay);
        rig.reverb.SetParamValue(ConvolutionReverb::kIRGain, c.gainDb);
        rig.reverb.SetImpulse("mono", 0.f);
        rig.Initialize(kSampleRate);
        const auto [out, unused] = rig.ImpulseResponse(3000);
        for (std::size_t i = 0; i < 3000; ++i)
        {
            double expected = original[i] * std::pow(10.0, c.gainDb / 20.0);
            // Length 0.5 keeps samples 0 to 1499 and expects silence from 1500 on.
            if (i >= static_cast<std::size_t>(3000 * c.lengthFactor))
                expected = 0;
            // Decay 0 without data: the factor is exp(−5·i/48000), so the last sample, i = 2999,
            // is still at about 0.73 of its level.
            if (!c.data && c.decay != 1.f)
                expected *= std::exp(-5.0 * i / kSampleRate);
            // Sample 480 is the onset of 0.01 s at 48 kHz; before it the response is unchanged.
            // The slope of 60 dB/s in the data is subtracted from the 20000, and −0.115129255 is
            // −ln(10)/20, which turns decibels into an exponent. Each sample past the onset thus
            // loses about 0.415 dB, a factor of 0.953.
            if (c.data && c.decay != 1.f && i >= 480)
                expected *= std::exp((i - 480) * (20000.0 - 60.0) * (-0.115129255 / kSampleRate));
            ASSERT_NEAR(out[i], expected, 1e-5) << c.what << ", sample " << i;
        }
    }
}

TEST(ConvolutionReverb, StretchTwoDoublesTheLengthAtHalfTheLevel)
{
    ReverbRig rig;
    rig.reverb.SetImpulseLoader([](const std::string&, SampleVector& left, SampleVector&, float& rate,
                                   std::optional<ConvolutionReverb::IrDecayData>&) {
        left.assign(4000, 1.f); // a long constant: resampling keeps its level inside
        rate = kSampleRate;
        return true;
    });
    SetWetOnly(rig.reverb);
    rig.reverb.SetParamValue(ConvolutionReverb::kStretch, 2.f);
    rig.reverb.SetImpulse("x", 0.f);
    rig.Initialize(kSampleRate);
    const auto [out, unused] = rig.ImpulseResponse(9000);
    // Stretched to 8000 samples, the response is read at two points well inside and at one past
    // its end. Half the level over twice the length keeps the sum of the samples, 4000, as it was.
    // The wider tolerance inside leaves room for the ripple of the resampling.
    EXPECT_NEAR(out[4000], 0.5f, 0.02f);
    EXPECT_NEAR(out[7000], 0.5f, 0.02f);
    EXPECT_NEAR(out[8500], 0.f, 1e-4);
}

TEST(ConvolutionReverb, WithoutConvolverTheWetPathIsThePreDelayedInputTimesIRGain)
{
    ReverbRig rig;
    rig.reverb.SetParamNormalized(ConvolutionReverb::kWet, 0.5f);
    rig.reverb.SetParamValue(ConvolutionReverb::kIRGain, -6.f);
    rig.Initialize(kSampleRate);
    EXPECT_FALSE(rig.reverb.HasCurrentConvolver());
    rig.inL = std::vector<float>(rig.block, 0.8f);
    rig.inR = std::vector<float>(rig.block, -0.4f);
    rig.Block();
    // The mix keeps equal power: at 0.5 both gains are 0.7071, and −6 dB takes the wet one down to
    // 0.3544. Dry and wet carry the same undelayed signal here and add up to 1.0615, so 0.8 comes
    // out as about 0.849.
    const float dry = std::cos(0.5f * 1.5707964f), wet = std::sin(0.5f * 1.5707964f) * std::pow(10.f, -6.f / 20.f);
    EXPECT_NEAR(rig.outL[10], 0.8f * (dry + wet), 1e-5);
    EXPECT_NEAR(rig.outR[10], -0.4f * (dry + wet), 1e-5);
}

TEST(ConvolutionReverb, PreDelayReadsBetweenSamplesAndPassesBlocksThatStartOrEndBelowTwoSamples)
{
    // Without convolver, fully wet at 0 dB: the output is the pre-delayed input. A ramp input
    // shows the fractional read exactly (the interpolation is exact on a line).
    struct Case
    {
        // The parameter is set in milliseconds, so 10.5 samples become 0.21875 ms at 48 kHz. The
        // 1.5 row is below the limit of two samples and expects the input undelayed.
        float delaySamples;
        float expectedDelay; // 0: the input itself
    };
    for (const Case& c : {Case{10.5f, 10.5f}, Case{2.0f, 2.0f}, Case{1.5f, 0.f}, Case{3.25f, 3.25f}})
    {
        ReverbRig rig;
        SetWetOnly(rig.reverb);
        rig.reverb.SetParamValue(ConvolutionReverb::kPreDelayMs, c.delaySamples * 1000.f / kSampleRate);
        rig.Initialize(kSampleRate);
        for (uint32_t i = 0; i < rig.block; ++i)
            rig.inL[i] = rig.inR[i] = 0.001f * static_cast<float>(i + 1);
        rig.Block();
        // Earlier samples would read from before the ramp began, where it is no longer a straight
        // line. At i = 12 a delay of 10.5 reads position 1.5 and expects 0.001·(13 − 10.5) =
        // 0.0025.
        for (uint32_t i = 12; i < rig.block; ++i)
        {
            const float expected = 0.001f * (static_cast<float>(i + 1) - c.expectedDelay);
            EXPECT_NEAR(rig.outL[i], expected, 2e-5f) << c.delaySamples << " at " << i;
            EXPECT_NEAR(rig.outR[i], expected, 2e-5f) << c.delaySamples << " at " << i;
        }
    }

    // A delay that grows from 0: the block whose first delay is below 2 samples is passed
    // whole, though the delay has passed 2 samples by its end; the input still fills the line.
    ReverbRig rig;
    SetWetOnly(rig.reverb);
    rig.Initialize(kSampleRate);
    rig.inL = std::vector<float>(rig.block, 0.f);
    rig.inR = rig.inL;
    // A silent block at delay 0 comes first, so the change to 10 ms (480 samples) that follows is
    // a glide from 0 and not the starting value.
    rig.Block();
    rig.reverb.SetParamValue(ConvolutionReverb::kPreDelayMs, 10.f);
    for (uint32_t i = 0; i < rig.block; ++i)
        rig.inL[i] = rig.inR[i] = 0.001f * static_cast<float>(i + 1);
    rig.Block();
    for (uint32_t i = 0; i < rig.block; ++i)
        EXPECT_NEAR(rig.outL[i], rig.inL[i], 1e-6f) << i;
    // Later blocks are delayed by the moving delay: no longer the input.
    const std::vector<float> passed = rig.inL;
    // The same ramp is fed in each time, so an undelayed last sample would again be 0.064. The
    // growing delay has to pull it at least 0.001 below that.
    for (int b = 0; b < 3; ++b)
        rig.Block();
    EXPECT_LT(rig.outL.back(), passed.back() - 0.001f);
}

TEST(ConvolutionReverb, LoaderFailureAndBadRateKeepTheCurrentConvolver)
{
    ReverbRig rig;
    rig.reverb.SetImpulseLoader(TestLoader{});
    SetWetOnly(rig.reverb);
    rig.reverb.SetImpulse("a", 0.f);
    rig.Initialize(kSampleRate);
    ASSERT_TRUE(rig.reverb.HasCurrentConvolver());
    // Passing the sample rate instead of 0 asks for a build on the worker. The 30 blocks with
    // sleeps give it time to fail and the reverb time to take up a result, if there were one.
    rig.reverb.SetImpulse("missing", kSampleRate);
    for (int i = 0; i < 30; ++i)
    {
        rig.Block();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(rig.reverb.HasCurrentConvolver());
    EXPECT_FALSE(rig.reverb.HasPendingConvolver());

    // A loader that throws or reports a rate of 0 is logged; the convolver in use stays.
    rig.reverb.SetImpulseLoader([](const std::string& name, SampleVector& left, SampleVector&, float& rate,
                                   std::optional<ConvolutionReverb::IrDecayData>&) -> bool {
        if (name == "throw")
            throw std::runtime_error("broken file");
        // Samples are given and the load reports success, so the rate of 0 is the only thing left
        // to refuse. Every name but "throw" takes this path.
        left.assign(10, 1.f);
        rate = 0.f;
        return true;
    });
    for (const char* name : {"throw", "zero-rate", "\xff\xfe"})
    {
        rig.reverb.SetImpulse(name, kSampleRate);
        for (int i = 0; i < 30; ++i)
        {
            rig.Block();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(rig.reverb.HasCurrentConvolver()) << name;
        EXPECT_FALSE(rig.reverb.HasPendingConvolver()) << name;
    }
}

TEST(ConvolutionReverb, ImpulseNamesUpTo256BytesAndALongerOneRaisesAndChangesNothing)
{
    ReverbRig rig(64);
    std::vector<std::string> asked;
    rig.reverb.SetImpulseLoader([&asked](const std::string& name, SampleVector& left, SampleVector& right,
                                         float& sampleRate, std::optional<ConvolutionReverb::IrDecayData>& decay) {
        asked.push_back(name);
        return TestLoader{}("a", left, right, sampleRate, decay);
    });
    const std::string longest(256, 'x');
    EXPECT_NO_THROW(rig.reverb.SetImpulse(longest, 0.f));
    // The name is refused at the call itself, before anything is stored: the set-up below still
    // asks the loader for the 256-byte name.
    EXPECT_THROW(rig.reverb.SetImpulse(std::string(257, 'y'), 0.f), std::length_error);
    rig.Initialize(kSampleRate);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), longest);
}

// ---- Convolver changes ----------------------------------------------------------------------

class ConvolutionReverbConcurrency : public ::testing::Test
{
protected:
    /// Current convolver "a" (gain 1) heard fully; DC input of 1 on both channels.
    void Start(float fadeBehaviour, float crossfadeSeconds)
    {
        // The fade parameters go in before Initialize, and the 20 blocks then bring the output to
        // the steady level 1 that each test starts from. Fade behaviour 0 crosses from the old
        // response to the new one; 1 fades out and then in.
        rig.reverb.SetImpulseLoader(TestLoader{});
        SetWetOnly(rig.reverb);
        rig.reverb.SetParamValue(ConvolutionReverb::kImpulseFadeBehaviour, fadeBehaviour);
        rig.reverb.SetParamValue(ConvolutionReverb::kEngineCrossfadeDuration, crossfadeSeconds);
        rig.reverb.SetImpulse("a", 0.f);
        rig.Initialize(kSampleRate);
        rig.inL = std::vector<float>(rig.block, 1.f);
        rig.inR = rig.inL;
        for (int i = 0; i < 20; ++i)
            rig.Block();
        ASSERT_NEAR(rig.outL.back(), 1.f, 1e-5);
    }

    ReverbRig rig;
};

TEST_F(ConvolutionReverbConcurrency, CrossFadeToANewResponseAndOnToAThirdQueuedOne)
{
    // Half a second is 375 blocks. After 100 of them the fade is about a quarter done, so the
    // output lies between 1 and 0.5, and at least 275 ms remain for the worker to finish "c"
    // before the fade ends.
    Start(0.f, 0.5f);
    rig.reverb.SetImpulse("b", kSampleRate);
    ASSERT_TRUE(rig.BlocksUntil([&] { return rig.reverb.HasPendingConvolver(); }));
    // Mid-fade: between the two levels.
    for (int i = 0; i < 100; ++i)
        rig.Block();
    EXPECT_LT(rig.outL.back(), 0.99f);
    EXPECT_GT(rig.outL.back(), 0.51f);
    // A third response arriving during the fade waits in the queue, then gets its own fade.
    rig.reverb.SetImpulse("c", kSampleRate);
    ASSERT_TRUE(rig.BlocksUntil([&] { return rig.reverb.HasQueuedConvolver(); }));
    // The queue empties at the moment the first fade ends and "c" takes the pending place, which
    // is why the level read right after it is still that of "b".
    ASSERT_TRUE(rig.BlocksUntil([&] { return !rig.reverb.HasQueuedConvolver(); }));
    EXPECT_TRUE(rig.reverb.HasPendingConvolver());
    EXPECT_NEAR(rig.outL.back(), 0.5f, 0.01f); // the first fade ended on "b"
    ASSERT_TRUE(rig.BlocksUntil([&] { return !rig.reverb.HasPendingConvolver(); }));
    rig.Block();
    EXPECT_NEAR(rig.outL.back(), 0.25f, 1e-5);
    EXPECT_NEAR(rig.outR.back(), 0.25f, 1e-5);
}

TEST_F(ConvolutionReverbConcurrency, FadeOutThenInWithTheNewResponse)
{
    Start(1.f, 0.05f);
    rig.reverb.SetImpulse("b", kSampleRate);
    ASSERT_TRUE(rig.BlocksUntil([&] { return rig.reverb.HasPendingConvolver(); }));
    float lowest = 1.f;
    // Fades to silence with the old response, then up with the new one.
    ASSERT_TRUE(rig.BlocksUntil([&] {
        // The level is read before the pending state is tested, so the block in which the pending
        // convolver disappears counts towards the minimum too.
        lowest = std::min(lowest, rig.outL.back());
        return !rig.reverb.HasPendingConvolver();
    }));
    EXPECT_LT(lowest, 0.05f);
    // The pending place may be empty while the new response is still rising, so the end of the
    // fade is awaited separately. The exact comparison needs the fade to land on 1 and not just
    // near it.
    ASSERT_TRUE(rig.BlocksUntil([&] { return rig.reverb.GetCrossfadeValue() == 1.f; }));
    rig.Block();
    EXPECT_NEAR(rig.outL.back(), 0.5f, 1e-5);
}

TEST_F(ConvolutionReverbConcurrency, UpdateParametersDuringAFadeTakesTheNewestAtOnce)
{
    // A fade of one second lasts 750 blocks, so the level of 0.5 only one block after
    // UpdateParameters cannot come from the fade running out.
    Start(0.f, 1.f);
    rig.reverb.SetImpulse("b", kSampleRate);
    ASSERT_TRUE(rig.BlocksUntil([&] { return rig.reverb.HasPendingConvolver(); }));
    rig.reverb.UpdateParameters(true);
    EXPECT_FALSE(rig.reverb.HasPendingConvolver());
    rig.Block();
    EXPECT_NEAR(rig.outL.back(), 0.5f, 1e-5);
}

TEST_F(ConvolutionReverbConcurrency, DroppedConvolversAreFreedByTheWorker)
{
    Start(0.f, 0.01f);
    for (const char* name : {"b", "a", "b"})
    {
        rig.reverb.SetImpulse(name, kSampleRate);
        ASSERT_TRUE(rig.BlocksUntil([&] { return rig.reverb.HasPendingConvolver(); }));
        // Each fade has to finish before the next name is set, otherwise the new convolver would
        // wait in the queue. Four convolvers are made in all, the first one and three changes, and
        // three of them are dropped.
        ASSERT_TRUE(rig.BlocksUntil([&] { return !rig.reverb.HasPendingConvolver(); }));
    }
    // Only the convolver in use is left once the worker has collected the others.
    ASSERT_TRUE(rig.BlocksUntil([&] { return rig.reverb.GetManagedConvolverCount() == 1; }));
}

TEST_F(ConvolutionReverbConcurrency, AnIdleResourceWorkerSleepsWhileBlocksRun)
{
    Start(0.f, 0.01f);
    // The worker is found by its thread name and exactly one is expected, so no other reverb may
    // be alive in the process at this point.
    const std::vector<int> workers = Corvane::test::WaitForThreadsNamed("Resource worker", 1);
    ASSERT_EQ(workers.size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // asleep by now
    const long before = Corvane::test::VoluntarySwitches(workers[0]);
    for (int b = 0; b < 100; ++b)
    {
        // The third argument 0 makes this a real-time block, unlike the rig's default.
        rig.Block(2, 2, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A worker that looked for work every 10 ms would have woken about ten times.
    EXPECT_LE(Corvane::test::VoluntarySwitches(workers[0]) - before, 1);
    // Woken by a request, it builds at once.
    rig.reverb.SetImpulse("b", kSampleRate);
    EXPECT_TRUE(rig.BlocksUntil([&] { return rig.reverb.HasPendingConvolver(); }));
}

TEST_F(ConvolutionReverbConcurrency, OfflineRendersHearEveryBuildAtTheSameBlock)
{
    // Response changes while a noise signal plays: offline, every render is the same.
    const auto render = [] {
        ReverbRig offline;
        offline.reverb.SetImpulseLoader(TestLoader{});
        SetWetOnly(offline.reverb);
        offline.reverb.SetParamValue(ConvolutionReverb::kEngineCrossfadeDuration, 0.01f);
        offline.reverb.SetImpulse("noise", 0.f);
        offline.Initialize(kSampleRate);
        std::vector<float> out;
        for (int b = 0; b < 400; ++b)
        {
            // Changes fall on blocks 50 and 250 to "mono" and on 150 and 350 to "noise".
            if (b % 100 == 50)
                offline.reverb.SetImpulse(b % 200 == 50 ? "mono" : "noise", kSampleRate);
            // The block number is the seed, so both renders get the same input. The loop has no
            // sleeps: a build heard whenever the worker happened to finish would land on a
            // different block each time and break the exact comparison.
            const SampleVector block = AlignedNoise(offline.block, static_cast<uint32_t>(b));
            std::copy(block.begin(), block.end(), offline.inL.begin());
            std::copy(block.begin(), block.end(), offline.inR.begin());
            offline.Block();
            out.insert(out.end(), offline.outL.begin(), offline.outL.end());
            out.insert(out.end(), offline.outR.begin(), offline.outR.end());
        }
        return out;
    };
    const std::vector<float> first = render();
    EXPECT_EQ(render(), first);
}

namespace
{
/// Stops the worker (Clear) and asks for eleven builds (one IRGain change per block): the
/// requests pile up in the queue.
void AskElevenBuildsWithTheWorkerStopped(ConvolutionReverb& reverb)
{
    // The order matters: Initialize runs before a name is set, so it loads nothing, and Clear then
    // stops the worker, so that each later request stays in the queue. PrepareBlock alone raises
    // the requests; no audio buffers are given and Process is not called.
    reverb.Initialize(kSampleRate, 64);
    reverb.Clear();
    reverb.SetImpulse("a", 0.f);
    for (int i = 0; i < 11; ++i)
    {
        reverb.SetParamValue(ConvolutionReverb::kIRGain, static_cast<float>(i + 1));
        ModuleProcessData data;
        data.nbFrames = 64;
        reverb.PrepareBlock(data);
        reverb.SetAllParamsDirty(false);
    }
}
} // namespace

TEST_F(ConvolutionReverbConcurrency, ElevenRequestsBeforeTheWorkerRunsLoseOne)
{
    {
        std::atomic<int> calls{0};
        ConvolutionReverb reverb("Reverb");
        reverb.SetImpulseLoader(TestLoader{&calls, std::nullopt});
        AskElevenBuildsWithTheWorkerStopped(reverb);
        // The queue holds ten requests; the eleventh finds it full and is dropped without raising
        // an error.
        EXPECT_EQ(reverb.GetWaitingRequestCount(), 10u);
        // Destroyed with requests waiting: nothing is built.
        EXPECT_EQ(calls.load(), 0);
    }
    {
        // The worker started again builds the ten and only them; every set-up builds once more
        // itself, on its own thread.
        std::atomic<int> workerBuilds{0}, setUpBuilds{0};
        // The loader compares thread ids to tell a build made inside Initialize on this thread
        // from one made by the worker.
        const std::thread::id setUpThread = std::this_thread::get_id();
        ConvolutionReverb reverb("Reverb");
        reverb.SetImpulseLoader(
            [&](const std::string& name, SampleVector& left, SampleVector& right, float& sampleRate,
                std::optional<ConvolutionReverb::IrDecayData>& decay)
            {
                ++(std::this_thread::get_id() == setUpThread ? setUpBuilds : workerBuilds);
                return TestLoader{}(name, left, right, sampleRate, decay);
            });
        AskElevenBuildsWithTheWorkerStopped(reverb);
        ASSERT_EQ(workerBuilds.load() + setUpBuilds.load(), 0);
        // The two calls do different things: the first starts the worker on the ten waiting
        // requests, the second waits for them to finish, so that the counts below are final. Each
        // also builds once on this thread, hence two set-up builds.
        reverb.Initialize(kSampleRate, 64); // starts the worker
        reverb.Initialize(kSampleRate, 64); // waits until the queued requests have run
        EXPECT_EQ(workerBuilds.load(), 10);
        EXPECT_EQ(setUpBuilds.load(), 2);
        EXPECT_EQ(reverb.GetWaitingRequestCount(), 0u);
    }
}

TEST_F(ConvolutionReverbConcurrency, PolledUpdatesBuildAtMostOncePerPollingPeriod)
{
    // The worker is stopped (Clear), so every request stays countable in the queue. A shaping
    // parameter changes at every 64-frame block; the polling period is 100 ms = 75 blocks.
    const auto risesOver = [](float behaviour, int blocks, bool changing) {
        ConvolutionReverb reverb("Reverb");
        reverb.SetImpulseLoader(TestLoader{});
        reverb.SetParamValue(ConvolutionReverb::kImpulseUpdateBehaviour, behaviour);
        reverb.SetParamValue(ConvolutionReverb::kImpulseUpdatePollingTime, 100.f);
        reverb.Initialize(kSampleRate, 64);
        reverb.Clear();
        std::vector<int> rises;
        std::size_t waiting = reverb.GetWaitingRequestCount();
        for (int b = 1; b <= blocks; ++b)
        {
            // b % 7 differs from one block to the next, so every block brings a real change.
            // Without changing, only block 1 does.
            if (changing || b == 1)
                reverb.SetParamValue(ConvolutionReverb::kIRGain, static_cast<float>(b % 7));
            ModuleProcessData data;
            data.nbFrames = 64;
            reverb.PrepareBlock(data);
            reverb.SetAllParamsDirty(false);
            if (reverb.GetWaitingRequestCount() > waiting)
                rises.push_back(b);
            waiting = reverb.GetWaitingRequestCount();
        }
        return rises;
    };
    // With the first request no earlier than block 75 and the next 75 later, 160 blocks have room
    // for exactly two; a third could not come before block 225.
    const std::vector<int> polled = risesOver(1.f, 160, true);
    ASSERT_EQ(polled.size(), 2u);
    EXPECT_EQ(polled[1] - polled[0], 75) << "one build per period, however many changes";
    EXPECT_GE(polled[0], 75);
    // One change, then none: a single build at the end of its period.
    EXPECT_EQ(risesOver(1.f, 160, false).size(), 1u);
    // Behaviour 0 asks at once for every change (until the queue of ten is full).
    EXPECT_EQ(risesOver(0.f, 20, true).size(), 10u);
}

TEST_F(ConvolutionReverbConcurrency, NoAllocationOnTheAudioThreadWhileImpulsesChange)
{
    Start(0.f, 0.005f);
    rig.reverb.SetParamValue(ConvolutionReverb::kPreDelayMs, 10.f);
    // Set up only after Start, because Initialize builds a convolver on this thread and has to
    // allocate for it.
    Corvane::test::AllocationGuard guard;
    for (int round = 0; round < 6; ++round)
    {
        rig.reverb.SetImpulse(round % 2 ? "a" : "noise", kSampleRate);
        rig.reverb.SetParamValue(ConvolutionReverb::kIRGain, static_cast<float>(round));
        for (int b = 0; b < 40; ++b)
        {
            // Rounds 0 and 3 run offline and the others in real time, so both ways of taking up a
            // new convolver are covered. A round lasts at least 20 ms, while the fade of 5 ms
            // takes less than four blocks.
            rig.Block(2, 2, round % 3 == 0 ? 1 : 0);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    EXPECT_EQ(guard.Allocations(), 0u);
    EXPECT_EQ(guard.Deallocations(), 0u);
}

// ---- Impulse-response files ------------------------------------------------------------------

namespace
{
// Writes into the test's temporary directory and returns the value that callers use as the path to
// load.
std::string WriteWav(const std::string& name, uint16_t channels, uint32_t frames, uint32_t rate)
{
    return SndfileTest::WriteWav(testing::TempDir() + name, channels, frames, rate);
}
} // namespace

TEST(ConvolutionReverbImpulseFile, ReadsMonoAndStereoFilesAndRefusesOthers)
{
    ConvolutionReverb reverb("Reverb");
    SampleVector left, right;
    float rate = 0.f;
    std::optional<ConvolutionReverb::IrDecayData> decay;

    // The loader is called straight on a reverb that was never initialized: reading a file needs
    // neither a sample rate nor the worker.
    ASSERT_TRUE(reverb.LoadImpulseFile(WriteWav("stereo.wav", 2, 1000, 44100), left, right, rate, decay));
    EXPECT_EQ(rate, 44100.f);
    ASSERT_EQ(left.size(), 1000u);
    ASSERT_EQ(right.size(), 1000u);
    // Sample 612 lies in the second chunk, and its value is (612 % 100) / 100 = 0.12; the right
    // channel runs one step ahead, at 0.13. A chunk lost or read twice would shift both.
    EXPECT_NEAR(left[612], 0.12f, 1e-3);  // spans the 512-frame chunks
    EXPECT_NEAR(right[612], 0.13f, 1e-3);
    EXPECT_FALSE(decay.has_value());

    // Emptied here so that an empty right side afterwards is down to the mono file and not to what
    // the stereo file left.
    left.clear();
    right.clear();
    ASSERT_TRUE(reverb.LoadImpulseFile(WriteWav("mono.wav", 1, 300, 48000), left, right, rate, decay));
    EXPECT_EQ(left.size(), 300u);
    EXPECT_TRUE(right.empty());

    // Three channels and a missing file both come back as false, without an exception.
    EXPECT_FALSE(reverb.LoadImpulseFile(WriteWav("three.wav", 3, 100, 48000), left, right, rate, decay));
    EXPECT_FALSE(reverb.LoadImpulseFile(testing::TempDir() + "missing.wav", left, right, rate, decay));
}

TEST(ConvolutionReverbImpulseFile, FilesLongerThan100SecondsAreCutThereAndCountAsRead)
{
    struct Case
    {
        uint16_t channels;
        uint32_t seconds;
        uint32_t rate;
        // At most 100 s times the rate: 120 s at 48 kHz is cut to 4800000 frames and 120 s at 8
        // kHz to 800000. The 96 s file stays under the limit and is read whole, 96 · 44100 =
        // 4233600 frames.
        std::size_t frames; // read
    };
    ConvolutionReverb reverb("Reverb");
    for (const Case c :
         {Case{1, 120, 48000, 4800000}, Case{2, 96, 44100, 4233600}, Case{2, 120, 8000, 800000}})
    {
        // The process id keeps test runs going on at the same time from writing to each other's
        // files.
        const std::string path =
            WriteWav("impulse_" + std::to_string(getpid()) + "_" + std::to_string(c.seconds) + "s_" +
                         std::to_string(c.rate) + ".wav",
                     c.channels, c.seconds * c.rate, c.rate);
        SampleVector left, right;
        float rate = 0.f;
        std::optional<ConvolutionReverb::IrDecayData> decay;
        EXPECT_TRUE(reverb.LoadImpulseFile(path, left, right, rate, decay))
            << c.seconds << " s at " << c.rate;
        // Removed before the first ASSERT, since a failing ASSERT leaves the test at once and
        // would leave the large file on disk.
        std::remove(path.c_str());
        EXPECT_EQ(rate, static_cast<float>(c.rate));
        ASSERT_EQ(left.size(), c.frames) << c.seconds << " s at " << c.rate;
        ASSERT_EQ(right.size(), c.channels == 2 ? c.frames : 0u);
        // The file's first frames: sample k of channel ch is ((k + ch) % 100) / 100.
        EXPECT_NEAR(left.back(), static_cast<float>((c.frames - 1) % 100) / 100.f, 1e-3);
        if (c.channels == 2)
        {
            // The last frame is frames − 1 and the right channel adds 1, so the pattern index is
            // frames % 100, which is 0 for both stereo files.
            EXPECT_NEAR(right.back(), static_cast<float>(c.frames % 100) / 100.f, 1e-3);
        }
    }
}
