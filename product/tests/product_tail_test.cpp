// The instrument's tail as hosts are told it: the release, then the reverb's pre-delay and its
// shaped response; unbounded while the pedal holds the strings.

#include "product/TailLength.h"

#include <gtest/gtest.h>

namespace
{
using Corvane::Product::TailSamples;
using Corvane::Product::TailSettings;

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

struct TailCase
{
    const char* name;
    TailSettings settings;
    double sampleRate;
    uint32_t expected;
};

TailSettings Reverb(uint32_t impulse, float length, float stretch, float preDelayMs, float release = 0.0f)
{
    TailSettings settings;
    settings.reverbHeard = true;
    settings.impulse = impulse;
    settings.lengthFactor = length;
    settings.stretch = stretch;
    settings.preDelayMs = preDelayMs;
    settings.releaseSeconds = release;
    return settings;
}

TEST(ProductTail, ReleaseThenReverb)
{
    TailSettings pedal = Reverb(0, 1.0f, 1.0f, 0.0f, 2.0f);
    pedal.pedalHeld = true;
    TailSettings dry = Reverb(12, 1.0f, 1.0f, 100.0f, 0.5f);
    dry.reverbHeard = false;
    const TailCase cases[] = {
        {"nothing sounds on", TailSettings{}, 48000.0, 0},
        {"release only", dry, 48000.0, 24000},
        // Response 0 has 94,647 frames at 48 kHz: the same frames at 48 kHz, twice at 96 kHz.
        {"whole response", Reverb(0, 1.0f, 1.0f, 0.0f), 48000.0, 94647},
        {"whole response at 96 kHz", Reverb(0, 1.0f, 1.0f, 0.0f), 96000.0, 189294},
        {"release, pre-delay, half of the response", Reverb(12, 0.5f, 1.0f, 250.0f, 1.0f), 48000.0,
         48000 + 12000 + 203987},
        {"the response stretched by 1.5", Reverb(12, 1.0f, 1.5f, 0.0f), 48000.0, 611961},
        {"an impulse index past the table is the last response", Reverb(40, 1.0f, 1.0f, 0.0f), 48000.0, 407974},
        {"held pedal", pedal, 48000.0, kInfinite},
        {"no sample rate yet", Reverb(0, 1.0f, 1.0f, 0.0f, 1.0f), 0.0, 0},
    };
    for (const TailCase& c : cases)
        EXPECT_EQ(TailSamples(c.settings, c.sampleRate, kInfinite), c.expected) << c.name;
}

} // namespace
