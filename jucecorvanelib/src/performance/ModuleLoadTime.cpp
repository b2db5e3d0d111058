/*
 * Measures time from module load on the steady clock: static initialisation stores a start value,
 * later readings subtract it, and wall-clock changes cannot disturb the difference.
 */
#include "jucecorvanelib/src/performance/ModuleLoadTime.h"

#include <chrono>

namespace Corvane::JuceCorvaneLib::Performance
{

int64_t SteadyNanoseconds() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const int64_t ModuleLoadTime = SteadyNanoseconds();

double SecondsSinceModuleLoad() noexcept
{
    return static_cast<double>(SteadyNanoseconds() - ModuleLoadTime) * 1e-9;
}

} // namespace Corvane::JuceCorvaneLib::Performance
