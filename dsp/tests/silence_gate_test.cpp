#include "dsp/tools/SilenceGate.h"

#include <gtest/gtest.h>

#include <vector>

using Corvane::dsp::SilenceGate;

namespace
{
constexpr uint32_t kFrames = 64;

/// One block through a gate that stands for a stage: its input level and output level.
struct Step
{
    float input;
    float output;
    bool skipped; ///< expected: the stage need not run
    bool woke;    ///< expected: this block ended a sleep
    bool atRest = true; ///< the stage's own state, as its owner reads it
};

void RunSteps(SilenceGate& gate, const std::vector<Step>& steps)
{
    std::vector<float> in(kFrames), out(kFrames);
    for (std::size_t s = 0; s < steps.size(); ++s)
    {
        std::fill(in.begin(), in.end(), 0.0f);
        in[kFrames / 2] = steps[s].input; // one sample is enough to wake it
        std::fill(out.begin(), out.end(), steps[s].output);
        const float* inputs[2] = {in.data(), nullptr};
        const float* outputs[1] = {out.data()};
        const bool skipped = gate.Skips(inputs, 2, kFrames);
        EXPECT_EQ(skipped, steps[s].skipped) << "block " << s;
        EXPECT_EQ(gate.Woke(), steps[s].woke) << "block " << s;
        if (!skipped)
            gate.Observe(outputs, 1, kFrames, steps[s].atRest);
    }
}
} // namespace

TEST(SilenceGate, SleepsAfterItsHoldOfSilenceAndWakesOnTheFirstSound)
{
    SilenceGate gate;
    gate.SetHold(3 * kFrames);
    RunSteps(gate, {
                       {0.5f, 0.5f, false, false},  // sound
                       {0.0f, 0.0f, false, false},  // silence: 1, 2, 3 blocks held
                       {0.0f, 0.0f, false, false},
                       {0.0f, 0.0f, false, false},
                       {0.0f, 0.0f, true, false},   // asleep
                       {0.0f, 0.0f, true, false},
                       {1e-30f, 0.0f, false, true}, // any sample wakes it
                       {0.0f, 0.0f, false, false},  // and the hold starts again
                   });
}

TEST(SilenceGate, AnAudibleTailOrAReachingInputKeepsItAwake)
{
    SilenceGate gate;
    gate.SetHold(2 * kFrames);
    const float tail = 2.0f * SilenceGate::kRestLevel;
    const float quiet = 0.5f * SilenceGate::kRestLevel;
    RunSteps(gate, {
                       {0.0f, tail, false, false},  // silent input, tail still above the rest level
                       {0.0f, tail, false, false},
                       {0.0f, tail, false, false},
                       {0.0f, quiet, false, false}, // below it: the hold counts from here
                       {0.2f, 0.0f, false, false},  // sound before the hold is over: no sleep
                       {0.0f, quiet, false, false},
                       {0.0f, quiet, false, false},
                       {0.0f, 0.0f, true, false},
                   });
    gate.Reset();
    RunSteps(gate, {{0.0f, 0.0f, false, false}});
}

TEST(SilenceGate, AStageNotAtRestKeepsItAwake)
{
    SilenceGate gate;
    gate.SetHold(2 * kFrames);
    RunSteps(gate, {
                       {0.0f, 0.0f, false, false, false}, // silent, but an envelope still releases
                       {0.0f, 0.0f, false, false, false},
                       {0.0f, 0.0f, false, false, false},
                       {0.0f, 0.0f, false, false, true}, // at rest: the hold counts from here
                       {0.0f, 0.0f, false, false, true},
                       {0.0f, 0.0f, true, false, true},
                   });
}
