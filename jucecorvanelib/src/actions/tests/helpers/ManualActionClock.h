#pragma once

// The timed actions' clock held still while alive: time moves only by Advance, and the test
// calls the actions' timer callbacks itself.

#include "jucecorvanelib/src/actions/ActionClock.h"

#include <cstdint>

namespace Corvane::JuceCorvaneLib::test
{

class ManualActionClock
{
public:
    ManualActionClock() : mPrevious(ActionClock::SetSource([this] { return mNowNs; })) {}
    ~ManualActionClock() { ActionClock::SetSource(mPrevious); }
    ManualActionClock(const ManualActionClock&) = delete;
    ManualActionClock& operator=(const ManualActionClock&) = delete;

    void Advance(std::int64_t ms) noexcept { mNowNs += ms * 1000000; }
    void AdvanceNs(std::int64_t ns) noexcept { mNowNs += ns; }

private:
    std::int64_t mNowNs = 1000000000; // not 0, which the movement records read as "not started"
    ActionClock::Source mPrevious;
};

} // namespace Corvane::JuceCorvaneLib::test
