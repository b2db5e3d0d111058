/*
 * Drives a module through a fixed sequence of input and parameter patterns and tallies bad output,
 * bad parameter reads and heap allocations. RunStress initialises the module and then runs the
 * phases through one StressRun, without resetting the module in between, so each phase starts from
 * the state and parameters the previous one left. Phase fills the inputs, runs the block under an
 * AllocationGuard, then lets Check examine the outputs and add to the shared report.
 */
#include "helpers/ModuleStress.h"

#include "helpers/AllocationGuard.h"
#include "helpers/ModuleHarness.h"
#include "helpers/SignalMeasure.h"

#include <cmath>
#include <random>
#include <span>

namespace Corvane::test
{
namespace
{
class StressRun
{
public:
    // The module and the report are held by reference, so both must outlive the run.
    StressRun(dsp::Module& module, uint32_t nbInputs, uint32_t nbOutputs, uint32_t blockSize, StressReport& report)
        : mModule(module), mHarness(module, nbInputs, nbOutputs, blockSize), mNbInputs(nbInputs),
          mNbOutputs(nbOutputs), mBlockSize(blockSize), mReport(report)
    {
    }

    enum class Input
    {
        kSilence,
        kNoise,
    };

    /// `setParams(block)` runs before each block.
    template <typename F>
    void Phase(const char* name, uint32_t blocks, Input input, F&& setParams)
    {
        for (uint32_t b = 0; b < blocks; ++b)
        {
            for (uint32_t c = 0; c < mNbInputs; ++c)
            {
                float* channel = mHarness.Input(c);
                for (uint32_t k = 0; k < mBlockSize; ++k)
                    channel[k] = input == Input::kNoise ? mNoise(mRandom) : 0.0f;
            }
            {
                // The guard covers only the parameter writes and the block itself. Filling the
                // inputs stays before it and Check after it, since Check may build a string and
                // its allocations must not be charged to the module.
                AllocationGuard guard;
                setParams(b);
                mHarness.RunBlock();
                mReport.allocations += guard.Allocations();
            }
            Check(name, b);
        }
    }

    void SetAll(float normalised)
    {
        for (uint32_t i = 0; i < mModule.GetParamCount(); ++i)
            mModule.SetParamNormalized(i, normalised);
    }

    void SetRandom()
    {
        // Positions come from the same generator as the noise, so adding a phase or changing a
        // block count alters the values drawn in later phases.
        std::uniform_real_distribution<float> position(0.0f, 1.0f);
        for (uint32_t i = 0; i < mModule.GetParamCount(); ++i)
            mModule.SetParamNormalized(i, position(mRandom));
    }

    void ConnectModulation(bool connected)
    {
        // Starts at channel 2: the first two inputs are never marked as modulation, and a module
        // with two inputs or fewer is unaffected.
        for (uint32_t c = 2; c < mNbInputs; ++c)
            mHarness.SetModulationInput(c, connected);
    }

private:
    void Check(const char* phase, uint32_t block)
    {
        ++mReport.blocks;
        bool nonFinite = false;
        bool denormal = false;
        for (uint32_t c = 0; c < mNbOutputs; ++c)
        {
            const std::span<const float> out(mHarness.Output(c), mBlockSize);
            // The flags gather over the channels, so a block counts once per kind of problem
            // however many channels show it.
            nonFinite = nonFinite || Measure::HasNonFinite(out);
            denormal = denormal || Measure::HasDenormal(out);
        }
        // Counted per read, not per parameter: one parameter that stays non-finite for 10 blocks
        // adds 10.
        uint32_t badParams = 0;
        for (uint32_t i = 0; i < mModule.GetParamCount(); ++i)
            if (!std::isfinite(mModule.GetParamNormalized(i)))
                ++badParams;
        mReport.nonFiniteBlocks += nonFinite ? 1 : 0;
        mReport.denormalBlocks += denormal ? 1 : 0;
        mReport.nonFiniteParams += badParams;
        // Only the first problem is described, because later ones are often its consequence, such
        // as a NaN that stays in a feedback path.
        if ((nonFinite || denormal || badParams > 0) && mReport.firstProblem.empty())
            mReport.firstProblem = std::string(phase) + " block " + std::to_string(block) +
                                   (nonFinite ? " non-finite output" : "") + (denormal ? " denormal output" : "") +
                                   (badParams > 0 ? " non-finite parameter" : "");
    }

    dsp::Module& mModule;
    ModuleHarness mHarness;
    uint32_t mNbInputs;
    uint32_t mNbOutputs;
    uint32_t mBlockSize;
    StressReport& mReport;
    // The fixed seed makes a failing run repeatable.
    std::mt19937 mRandom{12345};
    std::uniform_real_distribution<float> mNoise{-1.0f, 1.0f};
};
} // namespace

StressReport RunStress(dsp::Module& module, uint32_t nbInputs, uint32_t nbOutputs, float sampleRate,
                       uint32_t blockSize)
{
    StressReport report;
    // Comes before the first block, so the module knows its sample rate and block size when it is
    // run.
    module.Initialize(sampleRate, blockSize);
    StressRun run(module, nbInputs, nbOutputs, blockSize, report);
    // Rounds down to whole blocks: 0.5 s at 48000 Hz in blocks of 64 is 24000 / 64 = 375.
    const auto blocksOf = [&](float seconds) { return static_cast<uint32_t>(seconds * sampleRate / blockSize); };
    const auto keep = [](uint32_t) {};

    run.Phase("silence", blocksOf(0.5f), StressRun::Input::kSilence, keep);
    run.Phase("noise", blocksOf(0.3f), StressRun::Input::kNoise, keep);
    run.Phase("tail after noise", blocksOf(3.0f), StressRun::Input::kSilence, keep);
    // Written at block 0 only; the rest of the phase runs with the settings held.
    run.Phase("all parameters 0", blocksOf(0.2f), StressRun::Input::kNoise, [&](uint32_t b) {
        if (b == 0)
            run.SetAll(0.0f);
    });
    run.Phase("all parameters 1", blocksOf(0.3f), StressRun::Input::kNoise, [&](uint32_t b) {
        if (b == 0)
            run.SetAll(1.0f);
    });
    // The parameters are still at 1 here, so this is the decay with every parameter at its
    // maximum.
    run.Phase("tail at 1", blocksOf(1.0f), StressRun::Input::kSilence, keep);
    // Even blocks write 0 and odd blocks 1, so every parameter moves over its full travel at each
    // block.
    run.Phase("jumps", blocksOf(0.3f), StressRun::Input::kNoise, [&](uint32_t b) { run.SetAll(b % 2 ? 1.0f : 0.0f); });
    run.ConnectModulation(true);
    // New random positions every eighth block leave the module seven blocks to run on each set.
    run.Phase("random with modulation", blocksOf(0.5f), StressRun::Input::kNoise, [&](uint32_t b) {
        if (b % 8 == 0)
            run.SetRandom();
    });
    run.ConnectModulation(false);
    // Keeps the last random set while the inputs are silent and the modulation markers are
    // cleared.
    run.Phase("random tail", blocksOf(3.0f), StressRun::Input::kSilence, keep);
    return report;
}

} // namespace Corvane::test
