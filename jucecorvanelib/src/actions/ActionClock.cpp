/*
 * Keeps one replaceable time source for its callers and falls back to std::chrono::steady_clock
 * while that source is empty.
 */
#include "jucecorvanelib/src/actions/ActionClock.h"

#include <chrono>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{
ActionClock::Source& CurrentSource()
{
    // Built on first use, so a call made during static initialisation still finds it constructed.
    static ActionClock::Source source;
    return source;
}
} // namespace

std::int64_t ActionClock::NowNs()
{
    if (const Source& source = CurrentSource())
        return source();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ActionClock::Source ActionClock::SetSource(Source source)
{
    return std::exchange(CurrentSource(), std::move(source));
}

} // namespace Corvane::JuceCorvaneLib
