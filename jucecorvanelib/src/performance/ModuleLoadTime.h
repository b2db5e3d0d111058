#pragma once

#include <cstdint>

namespace Corvane::JuceCorvaneLib::Performance
{

/// Steady-clock nanoseconds taken once when the module was loaded (static initialisation); the
/// first-paint and boot durations are measured from it.
extern const int64_t ModuleLoadTime;

/// Steady-clock nanoseconds now, on the clock of ModuleLoadTime.
int64_t SteadyNanoseconds() noexcept;

/// Seconds from ModuleLoadTime to now.
double SecondsSinceModuleLoad() noexcept;

} // namespace Corvane::JuceCorvaneLib::Performance
