// The effects chain on its own: stage order, bypass cross-fades, restarts, analysis outputs.

#include "processor/chain/RivozEffectsProcessor.h"
#include "processor/synth/PlainValue.h"

#include "helpers/BlockFormat.h"
#include "helpers/ModuleHarness.h"
#include "helpers/SignalGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Corvane;
using Corvane::Processor::RivozEffectsProcessor;

namespace
{
using Corvane::test::kSampleRate;
using Corvane::test::kBlockSize;
using Corvane::test::ParamName;

/// Runs the chain block by block the way the rivoz processor does.
class ChainRunner
{
public:
    // The pointer arrays are filled once from vectors sized just before, so no buffer may be
    // resized afterwards, and a copied runner would still point into the buffers of the one it was
    // copied from. An `auxChannels` of 0 stands for a host that gives no analysis outputs.
    explicit ChainRunner(uint32_t auxChannels = 2) : mAuxCount(auxChannels)
    {
        chain.Initialize(kSampleRate, kBlockSize);
        for (auto* channels : {&mIn, &mOut})
            for (auto& channel : *channels)
                channel.assign(kBlockSize, 0.0f);
        mAux.assign(auxChannels, std::vector<float>(kBlockSize, 0.0f));
        for (uint32_t c = 0; c < 2; ++c)
        {
            mInPointers[c] = mIn[c].data();
            mOutPointers[c] = mOut[c].data();
        }
        for (auto& channel : mAux)
            mAuxPointers.push_back(channel.data());
    }

    /// One block of the given stereo input (kBlockSize frames from `offset`).
    void Block(const std::vector<float>& left, const std::vector<float>& right, std::size_t offset = 0)
    {
        // Past the end of a channel the input is filled with zeros, so a short signal, an empty
        // vector or an offset near the end is allowed; left and right are bounded separately and
        // may differ in length.
        for (uint32_t i = 0; i < kBlockSize; ++i)
        {
            mIn[0][i] = offset + i < left.size() ? left[offset + i] : 0.0f;
            mIn[1][i] = offset + i < right.size() ? right[offset + i] : 0.0f;
        }
        dsp::ModuleProcessData data;
        data.inputs = mInPointers;
        data.nbInputs = 2;
        data.outputs = mOutPointers;
        data.nbOutputs = 2;
        data.auxOutputs = mAuxCount > 0 ? mAuxPointers.data() : nullptr;
        data.nbAuxOutputs = mAuxCount;
        data.nbFrames = kBlockSize;
        data.offline = 1;
        dsp::RunModule(chain, data);
    }

    /// `seconds` of blocks of the signals, from their start.
    void Run(const std::vector<float>& left, const std::vector<float>& right, double seconds)
    {
        // The cast drops a partial block, so a run can be up to one block shorter than asked.
        // Tests that wait for a 0.2 s fade to end therefore run 0.21 or 0.25 s, and ramp checks
        // allow 0.02.
        const std::size_t blocks = static_cast<std::size_t>(seconds * kSampleRate / kBlockSize);
        // The offset wraps at the signal's length, and max() keeps the modulo from dividing by
        // zero on an empty signal. Each call starts again at sample 0 of the signal while the
        // chain keeps its state from the calls before.
        for (std::size_t b = 0; b < blocks; ++b)
            Block(left, right, (b * kBlockSize) % std::max<std::size_t>(left.size(), 1));
    }

    // 1 bypasses a stage and 0 leaves it in. After this call alone the stages still cross-fade
    // over 0.2 s; a test that wants them in place at the first sample calls Restart(true) next.
    void SetBypasses(float eq, float compressor, float distortion, float reverb)
    {
        chain.SetParamNormalized(RivozEffectsProcessor::kEqBypass, eq);
        chain.SetParamNormalized(RivozEffectsProcessor::kCompressorBypass, compressor);
        chain.SetParamNormalized(RivozEffectsProcessor::kDistoBypass, distortion);
        chain.SetParamNormalized(RivozEffectsProcessor::kReverbBypass, reverb);
    }

    float GainReduction() const { return Processor::PlainValueOf(chain, RivozEffectsProcessor::kCompressorGainReduction); }

    const std::vector<float>& In(uint32_t c) const { return mIn[c]; }
    const std::vector<float>& Out(uint32_t c) const { return mOut[c]; }
    const std::vector<float>& Aux(uint32_t c) const { return mAux[c]; }

    RivozEffectsProcessor chain;

private:
    uint32_t mAuxCount;
    std::vector<float> mIn[2], mOut[2];
    std::vector<std::vector<float>> mAux;
    float* mInPointers[2] = {};
    float* mOutPointers[2] = {};
    std::vector<float*> mAuxPointers;
};

const std::vector<float> kNoiseL = test::Signal::Noise(48000, 0.5f, 7);
const std::vector<float> kNoiseR = test::Signal::Noise(48000, 0.5f, 8);
} // namespace

// Names are pinned at chosen indices, so a parameter added or removed in between shifts a name and
// fails here. Other tests rely on that layout through raw numbers, such as 6 to 8 for the
// equaliser gains or the compressor's first index + 5 for its threshold.
TEST(HammerCoreChain, ParameterLayoutAndReconfiguredLaws)
{
    RivozEffectsProcessor chain;
    ASSERT_EQ(chain.GetParamCount(), 99u);
    EXPECT_EQ(ParamName(chain, 0), "KestraneEQ_Frequency1");
    EXPECT_EQ(ParamName(chain, 9), "CompKestrane_ConfOnlyComputeGain");
    EXPECT_EQ(ParamName(chain, 27), "KestraneDistoWithCurve_KestraneDisto_HarmDistGain");
    EXPECT_EQ(ParamName(chain, 37), "ConvoReverbWrapper_Wet");
    EXPECT_EQ(ParamName(chain, 93), "Eq Bypass");
    EXPECT_EQ(ParamName(chain, 97), "Compressor Gain Reduction");
    EXPECT_EQ(ParamName(chain, 98), "FX_Enable");

    struct Law
    {
        uint32_t index;
        float normalised;
        float plain;
    };
    // Ends of the re-ranged laws, and the values the chain sets at construction.
    const Law laws[] = {
        {0, 0.0f, 10.0f},   {0, 1.0f, 22000.0f}, {13, 1.0f, 0.5f},    {27, 0.0f, -25.0f}, {27, 1.0f, 5.0f},
        {28, 0.0f, -25.0f}, {28, 1.0f, -15.0f},  {40, 1.0f, 1.0f},    {41, 0.0f, 0.5f},   {41, 1.0f, 1.5f},
        {39, 1.0f, 200.0f}, {84, 0.0f, 0.0f},    {84, 1.0f, 1.0f},    {97, 1.0f, 50.0f},
    };
    for (const Law& law : laws)
    {
        chain.SetParamNormalized(law.index, law.normalised);
        // The tolerance is relative plus a small absolute part: 22000 may be off by about 2.2,
        // while an expected 0 gets 1e-5 instead of having to match exactly.
        EXPECT_NEAR(Processor::PlainValueOf(chain, law.index), law.plain, std::fabs(law.plain) * 1e-4f + 1e-5f)
            << ParamName(chain, law.index);
    }
    // A second chain, since the loop has overwritten values in the first: its last write to index
    // 84 was 1, where construction is expected to leave 0.
    RivozEffectsProcessor fresh;
    EXPECT_EQ(Processor::PlainValueOf(fresh, 30), 0.0f) << "HarmDistType";
    EXPECT_EQ(Processor::PlainValueOf(fresh, 33), 1.0f) << "AutoComp";
    EXPECT_EQ(fresh.GetParamNormalized(35), 1.0f) << "ConfAutoCompAlt";
    EXPECT_EQ(Processor::PlainValueOf(fresh, 44), 1.0f) << "ImpulseUpdateBehaviour";
    EXPECT_NEAR(fresh.GetParamNormalized(84), 0.0f, 1e-7) << "DryWet_Internal starts dry";
}

// With every stage off nothing may touch the samples, so the output and both analysis mixes are
// compared exactly. Aux 1 is held to the input mix as well, as there is no processing that could
// set it apart from aux 0.
TEST(HammerCoreChain, AllBypassedIsABitExactCopyWithMonoAnalysis)
{
    ChainRunner run;
    run.SetBypasses(1, 1, 1, 1);
    run.chain.Restart(true); // a reset takes the bypasses at once
    for (std::size_t b = 0; b < 20; ++b)
    {
        run.Block(kNoiseL, kNoiseR, b * kBlockSize);
        for (uint32_t i = 0; i < kBlockSize; ++i)
        {
            ASSERT_EQ(run.Out(0)[i], run.In(0)[i]);
            ASSERT_EQ(run.Out(1)[i], run.In(1)[i]);
            const float mono = (run.In(0)[i] + run.In(1)[i]) * 0.5f;
            ASSERT_EQ(run.Aux(0)[i], mono);
            ASSERT_EQ(run.Aux(1)[i], mono);
        }
        ASSERT_EQ(run.GainReduction(), 0.0f);
    }
}

TEST(HammerCoreChain, AnalysisOutputsAreWrittenOnlyWhenTheHostGivesThem)
{
    // With 0 channels the runs pass by completing, as there is no buffer to look at; with 1, aux 0
    // must still be filled although aux 1 is missing.
    for (uint32_t auxChannels : {0u, 1u})
    {
        ChainRunner run(auxChannels);
        run.Run(kNoiseL, kNoiseR, 0.05); // every stage active: must not touch missing channels
        run.SetBypasses(1, 1, 1, 1);
        run.chain.Restart(true);
        run.Run(kNoiseL, kNoiseR, 0.01);
        if (auxChannels == 1)
        {
            EXPECT_EQ(run.Aux(0)[5], (run.In(0)[5] + run.In(1)[5]) * 0.5f);
        }
    }
}

// FX_Enable at 1 drives all stages towards bypass and at 0 brings them back, through 0.2 s ramps
// on which 0 is fully processed and 1 fully bypassed.
TEST(HammerCoreChain, FxEnableFadesEveryStageOutAndBackIn)
{
    ChainRunner run;
    run.chain.SetParamNormalized(RivozEffectsProcessor::kFxEnable, 1.0f);
    run.Run(kNoiseL, kNoiseR, 0.1);
    for (uint32_t s = 0; s < RivozEffectsProcessor::kStageCount; ++s)
    {
        const auto& smoother = run.chain.GetBypassSmoother(RivozEffectsProcessor::Stage(s));
        // The block size cancels out and leaves 0.1 s / 0.2 s = 0.5. The tolerance of 0.02 is
        // worth 4 ms of ramp and takes up the partial block that Run drops.
        EXPECT_NEAR(smoother.GetCurrent(), 0.1f * kSampleRate / kBlockSize * kBlockSize / (0.2f * kSampleRate), 0.02f) << s;
        EXPECT_FALSE(run.chain.IsStageOff(RivozEffectsProcessor::Stage(s)));
    }
    run.Run(kNoiseL, kNoiseR, 0.11);
    for (uint32_t s = 0; s < RivozEffectsProcessor::kStageCount; ++s)
        EXPECT_TRUE(run.chain.IsStageOff(RivozEffectsProcessor::Stage(s))) << s;
    run.Block(kNoiseL, kNoiseR, 640);
    EXPECT_EQ(run.Out(0), run.In(0)) << "every stage off: a copy";

    // Reversing the fade part-way runs the ramp back from where it stood.
    run.chain.SetParamNormalized(RivozEffectsProcessor::kFxEnable, 0.0f);
    // 0.05 s of the 0.2 s ramp takes it down by 0.25, from 1 to 0.75; another 0.05 s upwards
    // brings it back to 1. A ramp that started over from 0 on reversal would stand near 0.25 at
    // the end.
    run.Run(kNoiseL, kNoiseR, 0.05);
    run.chain.SetParamNormalized(RivozEffectsProcessor::kFxEnable, 1.0f);
    // Read before any further block: setting the parameter must not move the ramp by itself, only
    // processing does.
    const float turned = run.chain.GetBypassSmoother(RivozEffectsProcessor::kStageReverb).GetCurrent();
    EXPECT_NEAR(turned, 0.75f, 0.02f);
    run.Run(kNoiseL, kNoiseR, 0.05);
    EXPECT_NEAR(run.chain.GetBypassSmoother(RivozEffectsProcessor::kStageReverb).GetCurrent(), 1.0f, 0.02f);
}

// The parameter is set before the restart, so a reset that took FX_Enable into account would stand
// at 1 here, while the equaliser's own bypass, left untouched, gives 0. From there the ramp sets
// out as usual and reaches 0.1 / 0.2 = 0.5.
TEST(HammerCoreChain, ResetJumpsToTheBypassParametersAloneThenFxEnableRamps)
{
    ChainRunner run;
    run.chain.SetParamNormalized(RivozEffectsProcessor::kFxEnable, 1.0f);
    run.chain.Restart(true);
    EXPECT_EQ(run.chain.GetBypassSmoother(RivozEffectsProcessor::kStageEq).GetCurrent(), 0.0f);
    run.Run(kNoiseL, kNoiseR, 0.1);
    EXPECT_NEAR(run.chain.GetBypassSmoother(RivozEffectsProcessor::kStageEq).GetCurrent(), 0.5f, 0.02f);
}

TEST(HammerCoreChain, AStageFadingBackInStartsFromACleanState)
{
    // A resonant bell rings on after its input stops; re-entering after a full bypass must not
    // bring that ringing back.
    ChainRunner run;
    run.SetBypasses(0, 1, 1, 1);
    run.chain.Restart(true);
    // The values of one band lie three apart: offsets 1, 4 and 7 are its frequency, resonance and
    // gain. The tone below sits at the bell's own 1000 Hz.
    run.chain.SetParamValue(RivozEffectsProcessor::kEqFirst + 1, 1000.0f); // Frequency2
    run.chain.SetParamValue(RivozEffectsProcessor::kEqFirst + 4, 12.0f);   // Resonance2
    run.chain.SetParamValue(RivozEffectsProcessor::kEqFirst + 7, 15.0f);   // Gain2
    const std::vector<float> tone = test::Signal::Sine(1000.0, kSampleRate, 48000, 0.5f);
    const std::vector<float> silence = test::Signal::Silence(48000);
    run.Run(tone, tone, 0.2);

    run.chain.SetParamNormalized(RivozEffectsProcessor::kEqBypass, 1.0f);
    // 0.25 s outlasts the 0.2 s fade. The stage has to be off, as asserted next, because one that
    // is still fading keeps running with its state and could rightly ring on.
    run.Run(tone, tone, 0.25);
    ASSERT_TRUE(run.chain.IsStageOff(RivozEffectsProcessor::kStageEq));

    run.chain.SetParamNormalized(RivozEffectsProcessor::kEqBypass, 0.0f);
    // In this first block the ramp has only just left 1, so the stage's output is weighted by 1 -
    // ramp, close to 0. Leftover ringing would come through tiny, which is why the zeros are
    // demanded exactly and not within a tolerance.
    run.Block(silence, silence);
    for (uint32_t i = 0; i < kBlockSize; ++i)
        ASSERT_EQ(run.Out(0)[i], 0.0f) << "the bell resumed its old state at sample " << i;
}

TEST(HammerCoreChain, StagesFedSilenceSettleToExactZerosAndWakeAsIfJustReset)
{
    // Equaliser, compressor and distortion on (the reverb rests by itself): after the sound
    // stops they come to rest, and the next sound is what a chain reset at that moment gives.
    ChainRunner played, fresh;
    // Both get the same settings with a restart at the end, so they begin alike; `fresh` then
    // processes nothing until the last loop and stands for a chain that was just reset.
    for (ChainRunner* run : {&played, &fresh})
    {
        run->SetBypasses(0, 0, 0, 1);
        run->chain.SetParamValue(RivozEffectsProcessor::kEqFirst + 1, 1000.0f); // Frequency2
        run->chain.SetParamValue(RivozEffectsProcessor::kEqFirst + 4, 12.0f);   // Resonance2
        run->chain.SetParamValue(RivozEffectsProcessor::kEqFirst + 7, 15.0f);   // Gain2
        run->chain.Restart(true);
    }
    const std::vector<float> silence = test::Signal::Silence(48000);
    played.Run(kNoiseL, kNoiseR, 0.3);
    // Only the last block of this second of silence is checked, when the tails have had time to
    // end. Exact zeros tell a stage at rest from one whose tail is merely very small.
    played.Run(silence, silence, 1.0);
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < kBlockSize; ++i)
            ASSERT_EQ(played.Out(c)[i], 0.0f) << "channel " << c << ", sample " << i;

    float peak = 0.0f;
    // Both get the same noise from its first sample, so state that `played` kept from the earlier
    // sound, such as a filter memory or a gain still recovering, would show as a difference.
    for (std::size_t b = 0; b < 200; ++b)
    {
        played.Block(kNoiseL, kNoiseR, b * kBlockSize);
        fresh.Block(kNoiseL, kNoiseR, b * kBlockSize);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < kBlockSize; ++i)
            {
                peak = std::max(peak, std::fabs(fresh.Out(c)[i]));
                ASSERT_NEAR(played.Out(c)[i], fresh.Out(c)[i], 1e-6f) << "block " << b << ", channel " << c;
            }
    }
    // Two silent chains would agree as well, so the comparison counts only if sound came through.
    EXPECT_GT(peak, 0.01f);
}

// The chain's stages run one after the other every block, whatever their input: the reference
// for what the chain gives while equaliser, compressor and distortion are on.
class StagesEveryBlock
{
public:
    // Borrows the stages of `chain`, which must outlive this object and must not be processed
    // itself meanwhile, as both ways of running share the same stage state. Calling the stages
    // directly leaves out the bypass mix and the chain's decision to let a stage rest.
    explicit StagesEveryBlock(RivozEffectsProcessor& chain) : mChain(chain)
    {
        for (auto* channels : {&mA, &mB})
            for (auto& channel : *channels)
                channel.assign(kBlockSize, 0.0f);
        for (uint32_t c = 0; c < 2; ++c)
        {
            mAPointers[c] = mA[c].data();
            mBPointers[c] = mB[c].data();
        }
    }

    // Equaliser to mA, compressor to mB, distortion to `out`: each stage reads the buffer the one
    // before has just filled, so the calls can't be reordered. The reverb has no part in it, so a
    // chain compared with this has to bypass its own. The cast only meets the float** that the
    // block data takes.
    void Block(const float* const* in, float* const* out)
    {
        float* input[2] = {const_cast<float*>(in[0]), const_cast<float*>(in[1])};
        float* output[2] = {out[0], out[1]};
        Run(mChain.GetChild<0>(), input, mAPointers);
        Run(mChain.GetChild<1>(), mAPointers, mBPointers);
        Run(mChain.GetChild<2>(), mBPointers, output);
    }

private:
    template <typename Stage>
    static void Run(Stage& stage, float** in, float** out)
    {
        dsp::ModuleProcessData data;
        data.inputs = in;
        data.nbInputs = 2;
        data.outputs = out;
        data.nbOutputs = 2;
        data.nbFrames = kBlockSize;
        data.offline = 1;
        dsp::RunModule(stage, data);
    }

    RivozEffectsProcessor& mChain;
    std::vector<float> mA[2], mB[2];
    float* mAPointers[2] = {};
    float* mBPointers[2] = {};
};

TEST(HammerCoreChain, StagesThatRestThroughSilenceGiveWhatRunningThroughItGives)
{
    // Sound, a stretch of exact silence shorter or longer than the stages take to come to rest,
    // then sound again: the chain's output is the stages' output run every block.
    // The compressor at its defaults, and compressing hard with its longest release.
    struct Case
    {
        bool hard;
        double silent;
    };
    std::vector<Case> cases;
    // Both compressor settings meet every length, which makes eight cases. Against the 500 ms
    // release of the hard setting, 0.1 and 0.3 s end before that time is up, 0.6 s just after it
    // and 1.5 s long after.
    for (const bool hard : {false, true})
        for (const double silent : {0.1, 0.3, 0.6, 1.5})
            cases.push_back({hard, silent});
    for (const auto [hard, silent] : cases)
    {
        ChainRunner chain, reference;
        for (ChainRunner* run : {&chain, &reference})
        {
            run->SetBypasses(0, 0, 0, 1);
            run->chain.SetParamValue(RivozEffectsProcessor::kEqFirst + 1, 1000.0f); // Frequency2
            run->chain.SetParamValue(RivozEffectsProcessor::kEqFirst + 4, 12.0f);   // Resonance2
            run->chain.SetParamValue(RivozEffectsProcessor::kEqFirst + 7, 15.0f);   // Gain2
            if (hard)
            {
                constexpr uint32_t first = RivozEffectsProcessor::kCompressorFirst;
                run->chain.SetParamValue(first + dsp::KestraneCompressor::kThreshold, -50.0f);
                run->chain.SetParamNormalized(first + dsp::KestraneCompressor::kReleaseGR, 1.0f); // 500 ms
                run->chain.SetParamNormalized(first + dsp::KestraneCompressor::kBehavior, 1.0f);
            }
            run->chain.Restart(true);
        }
        StagesEveryBlock stages(reference.chain);
        const std::size_t soundBlocks = static_cast<std::size_t>(0.3 * kSampleRate / kBlockSize);
        const std::size_t silentBlocks = static_cast<std::size_t>(silent * kSampleRate / kBlockSize);
        const std::vector<float> silence(kBlockSize, 0.0f);
        std::vector<float> expected[2] = {std::vector<float>(kBlockSize), std::vector<float>(kBlockSize)};
        float* expectedPointers[2] = {expected[0].data(), expected[1].data()};
        float peak = 0.0f;
        // Sound, silence, sound: with 0.1 s of silence the loop covers 0.3 + 0.1 + 0.3 = 0.7 s,
        // less the partial blocks. The counter runs on through the silence, so the noise returns
        // at a later offset, wrapped to its length.
        for (std::size_t b = 0; b < 2 * soundBlocks + silentBlocks; ++b)
        {
            const bool sounding = b < soundBlocks || b >= soundBlocks + silentBlocks;
            if (sounding)
                chain.Block(kNoiseL, kNoiseR, (b * kBlockSize) % kNoiseL.size());
            else
                chain.Block(silence, silence);
            // The stages get the samples the chain was just given, so the two can't drift apart in
            // their input.
            const float* in[2] = {chain.In(0).data(), chain.In(1).data()};
            stages.Block(in, expectedPointers);
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < kBlockSize; ++i)
                {
                    peak = std::max(peak, std::fabs(expected[c][i]));
                    ASSERT_NEAR(chain.Out(c)[i], expected[c][i], 1e-6f)
                        << (hard ? "hard, " : "") << silent << " s of silence, block " << b << ", channel " << c << ", sample " << i;
                }
        }
        EXPECT_GT(peak, 0.01f);
        if (hard)
        {
            // Read after the sound has come back: a reduction above 10 shows that the hard cases
            // really did compress.
            EXPECT_GT(chain.GainReduction(), 10.0f);
        }
    }
}

TEST(HammerCoreChain, TheDistortionsMetersFallThroughSilenceAsWhenItRunsEveryBlock)
{
    // Both distortion stages on: their meters are shown, so the stage may rest only once they and
    // their followers have fallen to nothing, and they follow the stage run every block
    // throughout, whether loud or quiet sound returns, soon or long after.
    struct Case
    {
        double silent;
        float level;
    };
    // The level applies to the sound after the silence. Loud noise can cover what a follower still
    // held, whereas at 0.005, about 46 dB down, a wrong remainder can show in the meters. The
    // lengths from 1.3 to 6 s place the return at different points of their fall.
    for (const Case c : {Case{2.0, 1.0f}, Case{1.3, 0.005f}, Case{2.3, 0.005f}, Case{4.0, 0.005f}, Case{6.0, 0.005f}})
    {
        ChainRunner chain, reference;
        for (ChainRunner* run : {&chain, &reference})
        {
            run->SetBypasses(1, 1, 0, 1);
            run->chain.SetParamValue(RivozEffectsProcessor::kDistortionFirst + dsp::KestraneDisto::kHarmDistGain, 0.0f);
            run->chain.SetParamValue(RivozEffectsProcessor::kDistortionFirst + dsp::KestraneDisto::kOverdriveGain, -16.0f);
            run->chain.Restart(true);
        }
        // This child is fed the chain's input directly. That equals what the chain's own
        // distortion receives only because equaliser and compressor are bypassed.
        auto& distortion = reference.chain.GetChild<RivozEffectsProcessor::kStageDistortion>();
        const std::size_t soundBlocks = static_cast<std::size_t>(0.3 * kSampleRate / kBlockSize);
        const std::size_t silentBlocks = static_cast<std::size_t>(c.silent * kSampleRate / kBlockSize);
        const std::vector<float> silence(kBlockSize, 0.0f);
        std::vector<float> quietL(kNoiseL), quietR(kNoiseR);
        for (std::size_t i = 0; i < quietL.size(); ++i)
        {
            quietL[i] *= c.level;
            quietR[i] *= c.level;
        }
        std::vector<float> expected[2] = {std::vector<float>(kBlockSize), std::vector<float>(kBlockSize)};
        float* expectedPointers[2] = {expected[0].data(), expected[1].data()};
        float loudest = 0.0f;
        for (std::size_t b = 0; b < 2 * soundBlocks + silentBlocks; ++b)
        {
            if (b < soundBlocks)
                chain.Block(kNoiseL, kNoiseR, (b * kBlockSize) % kNoiseL.size());
            else if (b < soundBlocks + silentBlocks)
                chain.Block(silence, silence);
            else
                chain.Block(quietL, quietR, (b * kBlockSize) % quietL.size());
            float* in[2] = {const_cast<float*>(chain.In(0).data()), const_cast<float*>(chain.In(1).data())};
            dsp::ModuleProcessData data = dsp::WithChannels({}, in, 2, expectedPointers, 2);
            data.nbFrames = kBlockSize;
            data.offline = 1;
            dsp::RunModule(distortion, data);
            // Compared in each block, through sound and silence alike, so a stage that rested too
            // early would be caught while its meters were still falling, not just once sound
            // returns.
            for (const uint32_t meter : {dsp::KestraneDisto::kHarmDistTHDLevel, dsp::KestraneDisto::kOverdriveTHDLevel})
            {
                const uint32_t index = RivozEffectsProcessor::kDistortionFirst + meter;
                loudest = std::max(loudest, reference.chain.GetParamNormalized(index));
                ASSERT_NEAR(chain.chain.GetParamNormalized(index), reference.chain.GetParamNormalized(index), 1e-6f)
                    << c.silent << " s of silence, level " << c.level << ", meter " << meter << ", block " << b;
            }
            for (uint32_t ch = 0; ch < 2; ++ch)
                for (uint32_t i = 0; i < kBlockSize; ++i)
                    ASSERT_NEAR(chain.Out(ch)[i], expected[ch][i], 1e-6f) << "block " << b << ", channel " << ch;
        }
        // Two meters stuck at 0 would agree in every block, so at least one of them must have
        // risen well above it.
        EXPECT_GT(loudest, 0.3f) << "the meters moved";
    }
}

// Equaliser, compressor and distortion are off, so both analysis mixes match exactly and no gain
// reduction is reported. The reverb does run and mixes dry with wet, so its output is allowed 1e-6
// where the fully bypassed chain has to be exact.
TEST(HammerCoreChain, OnlyTheReverbActiveReadsTheChainInput)
{
    ChainRunner run;
    run.SetBypasses(1, 1, 1, 0);
    run.chain.Restart(true);
    run.Run(kNoiseL, kNoiseR, 0.02);
    EXPECT_EQ(run.Aux(1), run.Aux(0));
    EXPECT_EQ(run.GainReduction(), 0.0f);
    // Dry/wet at its dry end: the reverb's wet path is silent, the output is the input.
    for (uint32_t i = 0; i < kBlockSize; ++i)
        EXPECT_NEAR(run.Out(0)[i], run.In(0)[i], 1e-6f);
}

TEST(HammerCoreChain, OnlyTheEqualiserActiveWritesTheOutputDirectly)
{
    ChainRunner run;
    run.SetBypasses(0, 1, 1, 1);
    run.chain.Restart(true);
    run.Run(kNoiseL, kNoiseR, 0.02);
    // A flat equaliser (all gains at their position 0.5 = 0 dB) leaves the signal nearly as is,
    // and aux 1 is its output.
    for (uint32_t g : {6u, 7u, 8u})
        run.chain.SetParamNormalized(g, 0.5f);
    run.Run(kNoiseL, kNoiseR, 0.05);
    // An exact match holds only if nothing alters the equaliser's output on its way out, be it a
    // later stage or a remaining trace of a bypass mix.
    for (uint32_t i = 0; i < kBlockSize; ++i)
        EXPECT_EQ(run.Aux(1)[i], (run.Out(0)[i] + run.Out(1)[i]) * 0.5f);
}

TEST(HammerCoreChain, CompressorGainReductionIsReportedOnlyWhileItRuns)
{
    ChainRunner run;
    run.SetBypasses(1, 0, 1, 1);
    run.chain.Restart(true);
    run.chain.SetParamValue(RivozEffectsProcessor::kCompressorFirst + 5, -50.0f); // Threshold
    const std::vector<float> loud = test::Signal::Noise(48000, 1.0f, 3);
    run.Run(loud, loud, 0.3);
    const float display = Processor::PlainValueOf(run.chain, RivozEffectsProcessor::kCompressorFirst + 14);
    EXPECT_GT(run.GainReduction(), 1.0f);
    // The chain reports the compressor's display with its sign turned and limited to 0 to 50: a
    // display of -12 reads 12, one of +3 reads 0 and one of -60 reads 50.
    EXPECT_FLOAT_EQ(run.GainReduction(), std::clamp(-display, 0.0f, 50.0f));

    run.chain.SetParamNormalized(RivozEffectsProcessor::kCompressorBypass, 1.0f);
    // The sound stays just as loud, so a reduction frozen at its last value would be seen here.
    run.Run(loud, loud, 0.25);
    ASSERT_TRUE(run.chain.IsStageOff(RivozEffectsProcessor::kStageCompressor));
    EXPECT_EQ(run.GainReduction(), 0.0f);
}

// Sample by sample through a bypass fade: output = (1 - ramp) x stage output + ramp x stage
// input, the ramp rising by 1 / (0.2 s x rate) per sample from the first sample of the fade.
TEST(HammerCoreChain, ABypassFadeMixesStageOutputAndInputSampleBySample)
{
    // `active` supplies the stage output that can't be read from `fading` once it mixes. This
    // works because both get the same settings, restart and input, so their equalisers hold the
    // same state when the fade begins.
    ChainRunner fading, active; // alike but for the equaliser's bypass
    for (ChainRunner* run : {&fading, &active})
    {
        run->SetBypasses(0, 1, 1, 1);
        for (uint32_t g : {6u, 7u, 8u})
            run->chain.SetParamNormalized(g, 0.8f); // boosts: the stage output differs from its input
        run->chain.Restart(true);
        run->Run(kNoiseL, kNoiseR, 0.05);
    }
    fading.chain.SetParamNormalized(RivozEffectsProcessor::kEqBypass, 1.0f);
    const float step = 1.0f / (0.2f * kSampleRate);
    float largestDifference = 0.0f;
    const std::size_t fadeBlocks = static_cast<std::size_t>(0.2f * kSampleRate) / kBlockSize;
    // The division above leaves out a partial block, so two more are run: they take in the end of
    // the ramp and samples after it, where the clamp to 1 leaves the bare input.
    for (std::size_t b = 0; b < fadeBlocks + 2; ++b)
    {
        const std::size_t offset = (b * kBlockSize) % kNoiseL.size();
        fading.Block(kNoiseL, kNoiseR, offset);
        active.Block(kNoiseL, kNoiseR, offset);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < kBlockSize; ++i)
            {
                // The + 1 puts the first sample of the fade at one step and not at 0: with b and i
                // both 0 the ramp is 1 / (0.2 x rate), and it reaches 1 on sample number 0.2 x
                // rate.
                const float ramp = std::min(static_cast<float>(b * kBlockSize + i + 1) * step, 1.0f);
                const float processed = active.Out(c)[i], input = fading.In(c)[i];
                largestDifference = std::max(largestDifference, std::fabs(processed - input));
                ASSERT_NEAR(fading.Out(c)[i], (1.0f - ramp) * processed + ramp * input, 1e-5f)
                    << "block " << b << ", channel " << c << ", sample " << i;
            }
    }
    EXPECT_GT(largestDifference, 0.05f) << "the equaliser changes the signal";
    EXPECT_TRUE(fading.chain.IsStageOff(RivozEffectsProcessor::kStageEq));
}

TEST(HammerCoreChain, ParametersChangedInSilenceGlideAsInAnEqualiserRunEveryBlock)
{
    // The equaliser sleeps through silence; there its gain swings from +15 to -15 dB, long before
    // the sound returns or just before it, with or without its bypass fade starting at the same
    // block. The chain gives what an equaliser run every block gives (mixed with the input by the
    // fade's ramp).
    constexpr uint32_t kGain2 = RivozEffectsProcessor::kEqFirst + 7;
    // With 1 the change falls on the last silent block and the sound meets a glide that has hardly
    // begun; with 40 the glide has had 40 silent blocks to advance. An equaliser whose gain stood
    // still while asleep would come back at the old value.
    struct Case
    {
        std::size_t changeBlocksBeforeSound;
        bool fade;
    };
    for (const Case c : {Case{1, false}, Case{40, false}, Case{1, true}, Case{40, true}})
    {
        ChainRunner gated, reference;
        for (ChainRunner* run : {&gated, &reference})
        {
            run->SetBypasses(0, 1, 1, 1);
            run->chain.SetParamValue(RivozEffectsProcessor::kEqFirst + 1, 1000.0f); // Frequency2
            run->chain.SetParamValue(kGain2, 15.0f);
            run->chain.Restart(true);
        }
        auto& equaliser = reference.chain.GetChild<0>();
        std::vector<float> processed[2] = {std::vector<float>(kBlockSize), std::vector<float>(kBlockSize)};
        float* processedPointers[2] = {processed[0].data(), processed[1].data()};
        const std::size_t soundBlocks = static_cast<std::size_t>(0.3 * kSampleRate / kBlockSize);
        const std::size_t silentBlocks = static_cast<std::size_t>(1.0 * kSampleRate / kBlockSize);
        const std::size_t fadeBlocks = static_cast<std::size_t>(0.2 * kSampleRate / kBlockSize);
        // The sum is the index of the first block where the sound is back, so a count of 1 names
        // the last silent one.
        const std::size_t change = soundBlocks + silentBlocks - c.changeBlocksBeforeSound;
        const std::vector<float> silence(kBlockSize, 0.0f);
        const float step = 1.0f / (0.2f * kSampleRate);
        float largestDifference = 0.0f;
        for (std::size_t b = 0; b < soundBlocks + silentBlocks + fadeBlocks; ++b)
        {
            // The gain changes before block b is processed, so both equalisers glide from the same
            // sample. The bypass goes to `gated` only: `reference` has just its equaliser run
            // directly, and the test works out the fade itself.
            if (b == change)
            {
                gated.chain.SetParamValue(kGain2, -15.0f);
                reference.chain.SetParamValue(kGain2, -15.0f);
                if (c.fade)
                    gated.chain.SetParamNormalized(RivozEffectsProcessor::kEqBypass, 1.0f);
            }
            const bool sounding = b < soundBlocks || b >= soundBlocks + silentBlocks;
            if (sounding)
                gated.Block(kNoiseL, kNoiseR, (b * kBlockSize) % kNoiseL.size());
            else
                gated.Block(silence, silence);
            float* in[2] = {const_cast<float*>(gated.In(0).data()), const_cast<float*>(gated.In(1).data())};
            dsp::ModuleProcessData data = dsp::WithChannels({}, in, 2, processedPointers, 2);
            data.nbFrames = kBlockSize;
            data.offline = 1;
            dsp::RunModule(equaliser, data);
            for (uint32_t ch = 0; ch < 2; ++ch)
                for (uint32_t i = 0; i < kBlockSize; ++i)
                {
                    // Without a fade, or before it starts, the ramp is 0 and the formula below
                    // comes down to the processed signal alone. With the change 40 blocks ahead,
                    // the sound meets a ramp that has already climbed 40 x kBlockSize steps, or
                    // stands at 1.
                    const float ramp = c.fade && b >= change
                                           ? std::min(1.0f, static_cast<float>((b - change) * kBlockSize + i + 1) * step)
                                           : 0.0f;
                    const float input = gated.In(ch)[i];
                    largestDifference = std::max(largestDifference, std::fabs(processed[ch][i] - input));
                    ASSERT_NEAR(gated.Out(ch)[i], (1.0f - ramp) * processed[ch][i] + ramp * input, 1e-5f)
                        << "change " << c.changeBlocksBeforeSound << " blocks before the sound"
                        << (c.fade ? ", fading" : "") << ", block " << b << ", channel " << ch << ", sample " << i;
                }
        }
        EXPECT_GT(largestDifference, 0.05f) << "the equaliser changes the signal";
    }
}
