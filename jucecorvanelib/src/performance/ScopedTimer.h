#pragma once

#include "jucecorvanelib/src/performance/IPerformanceManager.h"

#include "basictools/log/CTiming.h"

#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

/// A CTiming on category "timing" that also hands its result, in whole milliseconds with the
/// unit "ms", to the controller's performance recorder when one is given (even when the
/// category is off).
class ScopedTimer : public CTiming
{
public:
    ScopedTimer(std::string name, Performance::IPerformanceManager* recorder, int level = CLog::kInfo)
        : CTiming(std::move(name), level, CTiming::kCategory), mRecorder(recorder)
    {
    }

    ~ScopedTimer() override
    {
        const int64_t elapsed = GetElapsed();
        if (mRecorder == nullptr)
            return;
        try
        {
            mRecorder->SetNamedValue(GetName(), "ms", static_cast<float>(elapsed));
        }
        catch (...)
        {
            // A recorder that cannot store the value loses it; the log line still follows.
        }
    }

private:
    Performance::IPerformanceManager* mRecorder; ///< not owned; may be null
};

} // namespace Corvane::JuceCorvaneLib
