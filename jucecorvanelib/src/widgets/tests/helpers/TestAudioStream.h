#pragma once

// An audio stream of the tests: samples appended by the test, read out in order like a ring.

#include "jucecorvanelib/src/widgets/streams/IAudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

class TestAudioStream : public IAudioStream
{
public:
    explicit TestAudioStream(float rate = 48000.0f) : mRate(rate) {}

    float GetSampleRate() const override { return mRate; }
    std::size_t Read(float* out, std::size_t n) override
    {
        const std::size_t count = std::min(n, mSamples.size() - mRead);
        std::copy_n(mSamples.begin() + static_cast<std::ptrdiff_t>(mRead), count, out);
        mRead += count;
        ++mReads;
        return count;
    }

    /// Appends n samples of a sine of that amplitude and frequency (phase continuing).
    void AppendSine(float frequency, float amplitude, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i, ++mPhaseSamples)
            mSamples.push_back(amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency *
                                                                       static_cast<double>(mPhaseSamples) / mRate)));
    }
    void AppendSilence(std::size_t n) { mSamples.insert(mSamples.end(), n, 0.0f); }
    std::size_t Unread() const noexcept { return mSamples.size() - mRead; }

    float mRate;
    std::vector<float> mSamples;
    std::size_t mRead = 0;
    std::size_t mReads = 0;
    std::size_t mPhaseSamples = 0;
};

} // namespace Corvane::JuceCorvaneLib::test
