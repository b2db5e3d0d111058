#pragma once

#include "basictools/log/CLog.h"

#include <chrono>
#include <string>
#include <utility>

namespace Corvane
{

/// A timing probe for slow operations off the audio thread (loading libraries, creating and
/// destroying engines): it takes the time when created and, when destroyed, logs its label with
/// the elapsed time in category "timing" at the level it was given. Nothing is measured or
/// built when that level is off for "timing".
class CTiming
{
public:
    explicit CTiming(std::string label, int level = CLog::kInfo)
        : mLevel(level), mEnabled(CLog::GetInstance().IsEnabled(kCategory, level))
    {
        if (mEnabled)
        {
            mLabel = std::move(label);
            mStart = std::chrono::steady_clock::now();
        }
    }

    ~CTiming()
    {
        if (!mEnabled)
            return;
        const auto elapsed = std::chrono::steady_clock::now() - mStart;
        const double milliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
        CLog::GetInstance().Log(kCategory, mLevel, mLabel, " : ", milliseconds, " ms");
    }

    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;

    static constexpr const char* kCategory = "timing";

private:
    int mLevel;
    bool mEnabled;
    std::string mLabel;
    std::chrono::steady_clock::time_point mStart;
};

} // namespace Corvane
