#pragma once

// The one time source of the timed actions: a steady clock in nanoseconds. Tests replace it,
// then call the actions' timer callbacks themselves, so that every tick sees an exact time.
// Message thread only.

#include <cstdint>
#include <functional>

namespace Corvane::JuceCorvaneLib
{

class ActionClock
{
public:
    using Source = std::function<std::int64_t()>;

    /// Nanoseconds of the current source (the steady clock unless replaced).
    static std::int64_t NowNs();
    /// NowNs in milliseconds.
    static double NowMs() { return static_cast<double>(NowNs()) / 1.0e6; }
    /// Replaces the source and returns the one it replaces; an empty source restores the steady clock.
    static Source SetSource(Source source);
};

} // namespace Corvane::JuceCorvaneLib
