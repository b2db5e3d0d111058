/*
 * Tests the convolution reverb together with its input filters, gains and dry/wet mix. Rig owns a
 * wrapper and its buffers: a test sets parameters, calls Initialize, uses Settle to wait for the
 * convolver, and then runs blocks and looks at the output. Sound is mostly judged by comparison,
 * with two rigs given the same seeded noise and one setting changed, because the reverb's output
 * has no simple closed form. Layout and impulse table cases work on the wrapper's parameters and
 * loader without running audio. The last group covers convolver builds that overlap with playing.
 */
#include "processor/reverb/ConvoReverbWrapper.h"

#include "helpers/BlockFormat.h"
#include "helpers/ModuleHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace Corvane;
using namespace Corvane::Processor;
using Wrapper = ConvoReverbWrapper<1>;
using SampleVector = dsp::ConvolutionReverb::SampleVector;

namespace
{
using Corvane::test::kSampleRate;
using Corvane::test::kBlockSize;
using Corvane::test::ParamName;

// The seed fixes the sequence, so two rigs can be given identical input and their outputs compared
// sample by sample.
std::vector<float> Noise(std::size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.f, 1.f);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(rng);
    return v;
}

/// A wrapper set up at 48 kHz that processes stereo blocks of its own buffers.
struct Rig
{
    // Does not call Initialize. Tests set their parameters first, because the response chosen by
    // then is the one that Initialize prepares.
    Rig()
    {
        // Short convolver changes keep the tests fast.
        wrapper.SetParamValue(dsp::ConvolutionReverb::kEngineCrossfadeDuration, 0.002f);
    }

    // Runs one block from inL and inR into outL and outR. The offline flag makes the reverb wait
    // for its builds, which is why it is the default; 0 behaves like live playing. With one
    // output, outR is not offered to the wrapper.
    void Block(int32_t offline = 1, uint32_t outputs = 2)
    {
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        dsp::ModuleProcessData data;
        data.inputs = in;
        data.outputs = out;
        data.nbInputs = 2;
        data.nbOutputs = outputs;
        data.nbFrames = kBlockSize;
        data.offline = offline;
        dsp::RunModule(wrapper, data);
    }

    /// Blocks until the reverb has settled on a convolver.
    bool Settle()
    {
        // Gives up after 3000 blocks, at least 3 seconds given the 1 ms sleeps, so a stuck build
        // fails the test instead of hanging it.
        for (int i = 0; i < 3000; ++i)
        {
            Block();
            dsp::ConvolutionReverb& reverb = wrapper.GetReverb();
            // Having a convolver is not enough: another may be ready to take over, requested or
            // still fading in. All four conditions together mean that later blocks run on one
            // fixed response.
            if (reverb.HasCurrentConvolver() && !reverb.HasPendingConvolver() && reverb.GetWaitingRequestCount() == 0 &&
                reverb.GetCrossfadeValue() == 1.f)
                return true;
            // Leaves time for builds that run on other threads.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    Wrapper wrapper{MakeBuiltInImpulseTable(), "ConvoReverbWrapper"};
    // Different seeds for left and right, so swapped or summed channels would not compare equal.
    // Block does not change the inputs, so repeated calls feed the same noise until a test
    // replaces it.
    std::vector<float> inL = Noise(kBlockSize, 1), inR = Noise(kBlockSize, 2), outL = std::vector<float>(kBlockSize),
                       outR = std::vector<float>(kBlockSize);
};
} // namespace

// ---- Layout ---------------------------------------------------------------------------------

TEST(ConvoReverbWrapper, ParameterLayoutAndConstructionState)
{
    Wrapper wrapper(MakeBuiltInImpulseTable(), "ConvoReverbWrapper");
    // The reverb's 10 parameters, two filter presets of 18 and the wrapper's own 10.
    ASSERT_EQ(wrapper.GetParamCount(), 56u);
    EXPECT_EQ(ParamName(wrapper, 0), "ConvoReverbWrapper_Wet");
    EXPECT_EQ(ParamName(wrapper, 9), "ConvoReverbWrapper_ImpulseFadeBehaviour");
    // A preset's first 12 parameters belong to its filter and its own start at 12 with "Mode", so
    // 13 is "Freq". The presets themselves start at 10 and 28.
    EXPECT_EQ(ParamName(wrapper, 10 + 13), "ConvoReverbWrapper_InputLPF_Freq");
    EXPECT_EQ(ParamName(wrapper, 28 + 12), "ConvoReverbWrapper_InputHPF_Mode");
    EXPECT_EQ(ParamName(wrapper, Wrapper::kBypass), "ConvoReverbWrapper_Bypass");
    EXPECT_EQ(ParamName(wrapper, Wrapper::kImpulse), "ConvoReverbWrapper_Impulse");

    EXPECT_FLOAT_EQ(wrapper.GetParamNormalized(0), 1.f); // the reverb runs fully wet
    // The mapping setters leave the frequencies at their range minimum.
    EXPECT_FLOAT_EQ(wrapper.GetOwnParam(Wrapper::kLPFFreq - 46).GetValue(), 100.f);
    EXPECT_FLOAT_EQ(wrapper.GetOwnParam(Wrapper::kHPFFreq - 46).GetValue(), 30.f);
    EXPECT_FLOAT_EQ(wrapper.GetOwnParam(Wrapper::kInputGain - 46).GetValue(), 0.f);
    EXPECT_FLOAT_EQ(wrapper.GetReverb().GetParam(dsp::ConvolutionReverb::kStretch).GetRangeLow(), 0.5f);
    // The values run from 0, so a maximum of 12 makes 13 choices, one per built-in response.
    EXPECT_FLOAT_EQ(wrapper.GetOwnParam(Wrapper::kImpulse - 46).GetRangeHigh(), 12.f);
}

TEST(ConvoReverbWrapper, FilterFrequenciesDriveTheFilters)
{
    Wrapper wrapper(MakeBuiltInImpulseTable(), "ConvoReverbWrapper");
    wrapper.SetParamValue(Wrapper::kLPFFreq, 1000.f);
    // Looks at the preset rather than at the wrapper's own knob, so the link between them is what
    // is tested.
    EXPECT_NEAR(wrapper.GetInputLPF().FindParam(13)->GetValue(), 1000.f, 0.5f);
    wrapper.SetParamValue(Wrapper::kHPFFreq, 200.f);
    EXPECT_NEAR(wrapper.GetInputHPF().FindParam(13)->GetValue(), 200.f, 0.5f);
    // The two presets differ in their "Mode" at index 12: 0 for the low-pass and 4 for the
    // high-pass. Index 16 is "Stereo".
    EXPECT_FLOAT_EQ(wrapper.GetInputLPF().FindParam(12)->GetValue(), 0.f);
    EXPECT_FLOAT_EQ(wrapper.GetInputHPF().FindParam(12)->GetValue(), 4.f);
    EXPECT_FLOAT_EQ(wrapper.GetInputHPF().FindParam(16)->GetValue(), 1.f);
}

TEST(ConvoReverbWrapper, RateDivisionAllowedUnlessTheRateIsOddAbove48k)
{
    Wrapper wrapper(MakeBuiltInImpulseTable(), "ConvoReverbWrapper");
    // 96000 is above 48 kHz but halves evenly, while 96001 does not. 47999 is odd too, but needs
    // no division to stay within 48000. The same wrapper is used throughout, so the last case also
    // shows that a refusal is taken back.
    for (auto [rate, allowed] : {std::pair{44100.f, true}, std::pair{48000.f, true}, std::pair{96000.f, true},
                                 std::pair{96001.f, false}, std::pair{47999.f, true}})
    {
        wrapper.MakeProcessSpec(rate, kBlockSize);
        EXPECT_EQ(wrapper.GetReverb().GetAllowDecimation(), allowed) << rate;
        EXPECT_FLOAT_EQ(wrapper.GetReverb().GetMaxInternalRate(), 48000.f);
    }
}

// ---- Built-in impulse responses -------------------------------------------------------------

TEST(ConvoReverbWrapper, ThirteenBuiltInResponsesWithTheirLengthsGainsAndDecays)
{
    struct Expected
    {
        uint64_t frames;
        float gainDb, rate, onset;
    };
    const Expected expected[13] = {
        {94647, 0, 111.64f, 0.018f},  {77794, 0, 103.14f, 0.026f},  {63615, 0, 106.12f, 0.055f},
        {78991, 0, 95.17f, 0.026f},   {88358, 0, 100.91f, 0.025f},  {158205, 0, 47.15f, 0.091f},
        {257267, 0, 23.24f, 0.f},     {69963, 0, 113.77f, 0.029f},  {327827, 0, 20.41f, 0.087f},
        {337450, 0, 18.f, 0.05f},     {158314, -30, 64.67f, 0.f},   {225442, -30, 45.71f, 0.f},
        {407974, -20, 37.75f, 0.094f},
    };
    // Not initialised, since just parameters and the loader are needed here.
    Rig rig;
    ASSERT_EQ(rig.wrapper.GetImpulseTable().size(), 13u);
    uint64_t total = 0;
    for (uint32_t index = 0; index < 13; ++index)
    {
        rig.wrapper.SetParamValue(Wrapper::kImpulse, static_cast<float>(index));
        dsp::ModuleProcessData data;
        // Does the parameter part of a block without any audio: PrepareBlock picks up the new
        // "Impulse" value, and clearing the dirty marks leaves just the next change to be seen in
        // the next round.
        rig.wrapper.PrepareBlock(data);
        rig.wrapper.SetAllParamsDirty(false);
        ASSERT_EQ(rig.wrapper.GetCurrentImpulse(), index);

        SampleVector left, right;
        float rate = 0.f;
        std::optional<dsp::ConvolutionReverb::IrDecayData> decay;
        ASSERT_TRUE(rig.wrapper.LoadBuiltInImpulse("p", left, right, rate, decay));
        const Expected& e = expected[index];
        ASSERT_EQ(left.size(), e.frames) << index;
        ASSERT_EQ(right.size(), e.frames) << index;
        total += left.size();
        EXPECT_EQ(rate, 48000.f);
        ASSERT_TRUE(decay.has_value());
        EXPECT_FLOAT_EQ(decay->DecayRate, e.rate);
        EXPECT_FLOAT_EQ(decay->DecayOnset, e.onset);

        // Unit energy before the gain, so the energy tells the gain; left and right are decorrelated.
        double energyL = 0, energyR = 0, cross = 0;
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            energyL += double(left[i]) * left[i];
            energyR += double(right[i]) * right[i];
            cross += double(left[i]) * right[i];
        }
        // Energy is a power, so the divisor is 10 and not 20: -30 dB gives 0.001 and -20 dB gives
        // 0.01.
        const double expectedEnergy = std::pow(10.0, e.gainDb / 10.0);
        EXPECT_NEAR(energyL / expectedEnergy, 1.0, 1e-3) << index;
        EXPECT_NEAR(energyR / expectedEnergy, 1.0, 1e-3) << index;
        // The correlation is divided by both energies, so the limit of 0.1 means the same for
        // quiet and loud responses.
        EXPECT_LT(std::abs(cross) / std::sqrt(energyL * energyR), 0.1) << index;

        // The envelope falls at the specified rate after the onset: compare two 50 ms windows 0.2 s apart.
        const std::size_t a = static_cast<std::size_t>(e.onset * 48000) + 2400, b = a + 9600;
        double windowA = 0, windowB = 0;
        for (std::size_t i = 0; i < 2400; ++i)
        {
            windowA += double(left[a + i]) * left[a + i];
            windowB += double(left[b + i]) * left[b + i];
        }
        // The rate is in dB per second: 111.64 over 0.2 s is about 22.3 dB. The response is
        // noise-like, so the energy of a short window varies, and 1.5 dB allows for that.
        EXPECT_NEAR(10 * std::log10(windowA / windowB), e.rate * 0.2, 1.5) << index;

        // Deterministic.
        SampleVector again, againRight;
        rig.wrapper.LoadBuiltInImpulse("p", again, againRight, rate, decay);
        EXPECT_EQ(again, left);
    }
    EXPECT_EQ(total, 2345847u);
}

TEST(ConvoReverbWrapper, ImpulseIndexBeyondTheTableIsClamped)
{
    std::vector<BuiltInImpulseResponse> table = MakeBuiltInImpulseTable();
    // The "Impulse" parameter still covers 13 responses, so its value can point past this shorter
    // table.
    table.resize(3);
    Wrapper wrapper(table, "ConvoReverbWrapper");
    wrapper.SetParamValue(Wrapper::kImpulse, 40.f);
    dsp::ModuleProcessData data;
    wrapper.PrepareBlock(data);
    // 40 is beyond the parameter's own maximum of 12 as well; the selection ends on the last entry
    // present, index 2.
    EXPECT_EQ(wrapper.GetCurrentImpulse(), 2u);
    SampleVector left, right;
    float rate;
    std::optional<dsp::ConvolutionReverb::IrDecayData> decay;
    ASSERT_TRUE(wrapper.LoadBuiltInImpulse("p", left, right, rate, decay));
    EXPECT_EQ(left.size(), table[2].frameCount);
}

// ---- Mixing ---------------------------------------------------------------------------------

TEST(ConvoReverbWrapper, SettledBypassPassesTheInputExactly)
{
    Rig rig;
    // A mostly wet mix, so that any reverb still getting through the bypass would break the exact
    // comparison below.
    rig.wrapper.SetParamValue(Wrapper::kDryWetInternal, 0.7f);
    rig.wrapper.SetParamValue(Wrapper::kBypass, 1.f);
    rig.wrapper.Initialize(kSampleRate, kBlockSize);
    // Enough blocks for the change to bypass to finish. Settle is not needed, because the bypassed
    // output does not depend on the convolver.
    for (int i = 0; i < 200; ++i)
        rig.Block();
    EXPECT_EQ(rig.outL, rig.inL);
    EXPECT_EQ(rig.outR, rig.inR);
}

TEST(ConvoReverbWrapper, DryWetZeroIsTheInputAndOneIsTheReverbTimesOutputGain)
{
    Rig rig;
    rig.wrapper.Initialize(kSampleRate, kBlockSize);
    ASSERT_TRUE(rig.Settle());
    rig.Block();
    // The mix is left at its construction value here, and the dry path has to return the input bit
    // for bit.
    EXPECT_EQ(rig.outL, rig.inL);
    EXPECT_EQ(rig.outR, rig.inR);

    // Fully wet: the same reverb state gives outputs in the ratio of the output gains.
    auto wetOutput = [](float outputGainDb) {
        // A new rig per gain gives both runs the same history; changing the gain on one rig would
        // compare different moments of the reverb tail.
        Rig r;
        r.wrapper.SetParamValue(Wrapper::kDryWetInternal, 1.f);
        r.wrapper.SetParamValue(Wrapper::kOutputGain, outputGainDb);
        r.wrapper.Initialize(kSampleRate, kBlockSize);
        EXPECT_TRUE(r.Settle());
        for (int i = 0; i < 5; ++i)
            r.Block();
        return r.outL;
    };
    const auto unity = wetOutput(0.f), quieter = wetOutput(-6.f);
    double energy = 0;
    for (std::size_t i = 0; i < kBlockSize; ++i)
    {
        // -6 dB is a factor of about 0.501.
        EXPECT_NEAR(quieter[i], unity[i] * std::pow(10.f, -6.f / 20.f), 1e-6);
        energy += double(unity[i]) * unity[i];
    }
    // Two silent outputs would also pass the ratio check, so the signal must carry some energy.
    EXPECT_GT(energy, 1e-6);
}

TEST(ConvoReverbWrapper, MonoizeFeedsTheReverbTheMonoSum)
{
    auto wetOnly = [](bool monoize, bool sameInputs) {
        Rig r;
        r.wrapper.SetParamValue(Wrapper::kDryWetInternal, 1.f);
        r.wrapper.SetParamValue(Wrapper::kMonoize, monoize ? 1.f : 0.f);
        r.wrapper.Initialize(kSampleRate, kBlockSize);
        // Settle may need a varying number of blocks. With silent input the reverb's memory is the
        // same however many it takes.
        r.inL.assign(kBlockSize, 0.f); // both rigs start from silence
        r.inR.assign(kBlockSize, 0.f);
        EXPECT_TRUE(r.Settle());
        std::vector<float> result;
        for (int i = 0; i < 5; ++i)
        {
            r.inL = Noise(kBlockSize, 10 + i);
            r.inR = Noise(kBlockSize, 20 + i);
            if (sameInputs)
                for (uint32_t k = 0; k < kBlockSize; ++k)
                    r.inL[k] = r.inR[k] = (r.inL[k] + r.inR[k]) * 0.5f;
            r.Block();
            // Both channels are kept, so a mono feed that reached just one side of the reverb
            // would be noticed.
            result.insert(result.end(), r.outL.begin(), r.outL.end());
            result.insert(result.end(), r.outR.begin(), r.outR.end());
        }
        return result;
    };
    const auto monoized = wetOnly(true, false), summedByHand = wetOnly(false, true);
    ASSERT_EQ(monoized.size(), summedByHand.size());
    for (std::size_t i = 0; i < monoized.size(); ++i)
        ASSERT_NEAR(monoized[i], summedByHand[i], 1e-5) << i;
}

TEST(ConvoReverbWrapper, FilterStageRunsTheSwitchedFiltersInOrderWithTheirModulationInputs)
{
    // Wet output of five noise blocks after a silent settle; `modulated` (3 or 4, 0: none) gets
    // a constant offset, the other extra inputs stay silent.
    auto wetOutput = [](bool lowPass, bool highPass, uint32_t modulated) {
        Rig r;
        r.wrapper.SetParamValue(Wrapper::kDryWetInternal, 1.f);
        r.wrapper.SetParamValue(Wrapper::kLPFOn, lowPass ? 1.f : 0.f);
        r.wrapper.SetParamValue(Wrapper::kHPFOn, highPass ? 1.f : 0.f);
        r.wrapper.Initialize(kSampleRate, kBlockSize);
        r.inL.assign(kBlockSize, 0.f);
        r.inR.assign(kBlockSize, 0.f);
        EXPECT_TRUE(r.Settle());
        // A modulation input is connected when the float before its block is non-zero.
        std::vector<float> dryWet(kBlockSize + 1, 0.f), silent(kBlockSize + 1, 0.f), offset(kBlockSize + 1, 0.5f);
        std::vector<float> result;
        for (int i = 0; i < 5; ++i)
        {
            r.inL = Noise(kBlockSize, 30 + i);
            r.inR = Noise(kBlockSize, 40 + i);
            // Inputs 0 and 1 are the audio, 2 modulates the mix, 3 the low-pass and 4 the
            // high-pass. Input 2 stays unconnected throughout. Rig::Block offers just two inputs,
            // so the block is set up here.
            float* in[5] = {r.inL.data(), r.inR.data(), dryWet.data() + 1,
                            (modulated == 3 ? offset.data() : silent.data()) + 1,
                            (modulated == 4 ? offset.data() : silent.data()) + 1};
            float* out[2] = {r.outL.data(), r.outR.data()};
            dsp::ModuleProcessData data;
            data.inputs = in;
            data.outputs = out;
            data.nbInputs = 5;
            data.nbOutputs = 2;
            data.nbFrames = kBlockSize;
            data.offline = 1;
            dsp::RunModule(r.wrapper, data);
            result.insert(result.end(), r.outL.begin(), r.outL.end());
        }
        return result;
    };
    auto differs = [](const std::vector<float>& a, const std::vector<float>& b) {
        double difference = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            difference += std::abs(double(a[i]) - b[i]);
        // The sum runs over five blocks, so tiny rounding differences stay below the limit while
        // an audible change exceeds it.
        return difference > 1e-3;
    };

    const auto plain = wetOutput(false, false, 0);
    // The filters must first be shown to change the sound at all; otherwise the "no change" rows
    // below would prove nothing.
    EXPECT_TRUE(differs(wetOutput(true, false, 0), plain)) << "the low-pass runs";
    EXPECT_TRUE(differs(wetOutput(false, true, 0), plain)) << "the high-pass runs";
    struct Case
    {
        bool lowPass, highPass;
        uint32_t modulated;
        bool changes; // the modulation input reaches a filter that feeds the reverb
    };
    const Case cases[] = {
        {false, false, 3, false}, {false, false, 4, false}, // no filter, inputs 3 and 4 unused
        {true, false, 3, true},   {true, false, 4, false},  // only the low-pass runs, with input 3
        {false, true, 3, false},  {false, true, 4, true},   // only the high-pass runs, with input 4
        {true, true, 3, true},    {true, true, 4, true},    // the low-pass output feeds the high-pass
    };
    for (const Case& c : cases)
        EXPECT_EQ(differs(wetOutput(c.lowPass, c.highPass, c.modulated), wetOutput(c.lowPass, c.highPass, 0)), c.changes)
            << c.lowPass << c.highPass << " input " << c.modulated;
}

TEST(ConvoReverbWrapper, SingleOutputContextMixesOneChannel)
{
    Rig rig;
    rig.wrapper.SetParamValue(Wrapper::kDryWetInternal, 0.f);
    rig.wrapper.Initialize(kSampleRate, kBlockSize);
    // A marker value: the wrapper must not write to a channel that it was not given.
    rig.outR.assign(kBlockSize, 7.f);
    for (int i = 0; i < 10; ++i)
        rig.Block(1, 1);
    EXPECT_EQ(rig.outL, rig.inL);
    EXPECT_EQ(rig.outR, std::vector<float>(kBlockSize, 7.f));
}

// Fully wet with one output, that output carries the right channel of the stereo reverb: both
// reverb outputs land there, the right one last.
TEST(ConvoReverbWrapper, SingleOutputContextCarriesTheRightWetChannel)
{
    Rig mono, stereo;
    // Identical set-up for both rigs; the number of outputs passed to Block is the one thing that
    // differs later.
    for (Rig* rig : {&mono, &stereo})
    {
        rig->wrapper.SetParamValue(Wrapper::kImpulse, 3.f);
        rig->wrapper.SetParamNormalized(Wrapper::kDryWetInternal, 1.f);
        rig->wrapper.Initialize(kSampleRate, kBlockSize);
        ASSERT_TRUE(rig->Settle());
    }
    float wet = 0.f;
    for (int b = 0; b < 40; ++b)
    {
        // New noise in each block, and the same for both rigs. Left and right differ, so the two
        // wet channels can be told apart.
        const auto left = Noise(kBlockSize, 100 + b), right = Noise(kBlockSize, 200 + b);
        for (Rig* rig : {&mono, &stereo})
        {
            rig->inL = left;
            rig->inR = right;
        }
        mono.Block(1, 1);
        stereo.Block(1, 2);
        for (uint32_t i = 0; i < kBlockSize; ++i)
        {
            // Tracks the largest gap between the stereo channels. If they were equal, the
            // comparison with the right channel would pass for the left one too.
            wet = std::max(wet, std::fabs(stereo.outL[i] - stereo.outR[i]));
            ASSERT_NEAR(mono.outL[i], stereo.outR[i], 1e-6f) << "block " << b << ", sample " << i;
        }
    }
    EXPECT_GT(wet, 1e-3f) << "the two wet channels differ";
}

TEST(ConvoReverbWrapperConcurrency, TheResponseChosenBeforeSetUpIsWholeFromTheFirstBlock)
{
    // Set up with response 3 chosen: the reset's dirty "Impulse" asks for nothing more, so a
    // real-time first block hears the same reverb as an offline one that waits for every build.
    std::vector<float> heard[2];
    // The flag also serves as the index into heard, so 0 holds the real-time run and 1 the offline
    // run.
    for (const int32_t offline : {0, 1})
    {
        Rig rig;
        rig.wrapper.SetParamValue(Wrapper::kImpulse, 3.f);
        rig.wrapper.SetParamNormalized(Wrapper::kDryWetInternal, 1.f);
        rig.wrapper.Initialize(kSampleRate, kBlockSize);
        EXPECT_EQ(rig.wrapper.GetCurrentImpulse(), 3u);
        for (int b = 0; b < 20; ++b)
        {
            // No Settle before this: the first block after Initialize already has to sound
            // complete.
            rig.Block(offline);
            heard[offline].insert(heard[offline].end(), rig.outL.begin(), rig.outL.end());
            // After the first noise block the input is silent, so the other 19 blocks contain just
            // the reverb's tail.
            std::fill(rig.inL.begin(), rig.inL.end(), 0.f);
            std::fill(rig.inR.begin(), rig.inR.end(), 0.f);
            dsp::ConvolutionReverb& reverb = rig.wrapper.GetReverb();
            ASSERT_TRUE(reverb.HasCurrentConvolver());
            EXPECT_FALSE(reverb.HasPendingConvolver()) << "block " << b;
            EXPECT_EQ(reverb.GetWaitingRequestCount(), 0u) << "block " << b;
        }
    }
    // The head of the response is computed in the block itself, in both modes.
    for (std::size_t i = 0; i < heard[0].size(); ++i)
        ASSERT_NEAR(heard[0][i], heard[1][i], 1e-5f) << "sample " << i;
}

// A reset marks "Impulse" dirty; the response it names is built already, so it is not asked
// for again and the reverb does not fade in anew.
TEST(ConvoReverbWrapperConcurrency, AResetKeepsTheBuiltResponse)
{
    Rig rig;
    rig.wrapper.SetParamValue(Wrapper::kImpulse, 3.f);
    rig.wrapper.SetParamNormalized(Wrapper::kDryWetInternal, 1.f);
    rig.wrapper.Initialize(kSampleRate, kBlockSize);
    ASSERT_TRUE(rig.Settle());
    // Covers both kinds of restart on the same rig.
    for (const bool full : {true, false})
    {
        rig.wrapper.Restart(full);
        // A real-time block does not wait for builds, so a repeated request would still be visible
        // as pending or waiting in the checks below.
        rig.Block(0);
        dsp::ConvolutionReverb& reverb = rig.wrapper.GetReverb();
        EXPECT_TRUE(reverb.HasCurrentConvolver());
        EXPECT_FALSE(reverb.HasPendingConvolver());
        EXPECT_EQ(reverb.GetWaitingRequestCount(), 0u);
        // A value of 1 is a finished crossfade; a convolver that had just been swapped in would
        // start lower.
        EXPECT_EQ(reverb.GetCrossfadeValue(), 1.f);
        EXPECT_EQ(rig.wrapper.GetCurrentImpulse(), 3u);
    }
}

TEST(ConvoReverbWrapperConcurrency, SelectingAnotherResponseWhilePlaying)
{
    Rig rig;
    rig.wrapper.SetParamValue(Wrapper::kDryWetInternal, 1.f);
    rig.wrapper.Initialize(kSampleRate, kBlockSize);
    ASSERT_TRUE(rig.Settle());
    // Each index differs from the one before, so every round makes the reverb change its response,
    // going both up and down the table.
    for (float index : {3.f, 12.f, 1.f})
    {
        rig.wrapper.SetParamValue(Wrapper::kImpulse, index);
        // Real-time blocks: the engines' workers run the long partitions.
        for (int b = 0; b < 30; ++b)
        {
            rig.Block(0);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // The 30 blocks above need not complete the change. Settle finishes it with offline blocks
        // before the selection is checked.
        ASSERT_TRUE(rig.Settle());
        EXPECT_EQ(rig.wrapper.GetCurrentImpulse(), static_cast<uint64_t>(index));
    }
}
