#pragma once

// The "time" of an animated shader: seconds accumulated, in whole microseconds, from a clock of
// nanoseconds between frames. Tests inject their own clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

class ShaderClock
{
public:
    using Source = std::function<std::int64_t()>;

    ShaderClock() : mSource(&SteadyNanoseconds), mLast(mSource()) {}

    void SetSource(Source source)
    {
        mSource = std::move(source);
        mLast = mSource();
    }
    /// Adds the time since the last call and answers the accumulated seconds.
    float Advance()
    {
        const std::int64_t now = mSource();
        mSeconds += static_cast<float>((now - mLast) / 1000) * 0.000001f;
        mLast = now;
        return mSeconds;
    }
    float Seconds() const noexcept { return mSeconds; }

    static std::int64_t SteadyNanoseconds()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    Source mSource;
    std::int64_t mLast;
    float mSeconds = 0.0f;
};

} // namespace Corvane::JuceCorvaneLib
