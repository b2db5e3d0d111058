#pragma once

#include "basictools/log/CLog.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace Corvane
{

/// A scoped stopwatch for slow steps off the audio thread (loading libraries and descriptions,
/// creating engines, building GUIs): it measures from its construction to its destruction and
/// then logs "<name> : <elapsed> <unit>" on its category at its level. The text is built only
/// when that category and level are on.
class CTiming
{
public:
    CTiming(std::string name, int level = CLog::kInfo, std::string category = kCategory)
        : mName(std::move(name)), mCategory(std::move(category)), mLevel(level), mStart(Now())
    {
    }

    virtual ~CTiming()
    {
        const int64_t elapsed = GetElapsed();
        CLog& log = CLog::GetInstance();
        if (log.IsEnabled(mCategory, mLevel))
            log.Log(mCategory, mLevel, mName, " : ", elapsed, " ", GetUnitText());
    }

    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;

    /// Elapsed time, truncated, in milliseconds (or microseconds). The first call fixes the end
    /// of the measurement; later calls report the same value.
    int64_t GetElapsed() noexcept
    {
        if (mEnd == 0)
            mEnd = Now();
        return (mEnd - mStart) / (mInMilliseconds ? 1000000 : 1000);
    }

    /// "ms" in milliseconds mode, "micros" otherwise.
    virtual const char* GetUnitText() const noexcept { return mInMilliseconds ? "ms" : "micros"; }

    /// Switches the unit to microseconds (false) or back to milliseconds.
    void SetInMilliseconds(bool inMilliseconds) noexcept { mInMilliseconds = inMilliseconds; }

    const std::string& GetName() const noexcept { return mName; }

    static constexpr const char* kCategory = "timing";

protected:
    /// A probe whose measurement started at `startNanos` on the steady clock (see Now).
    CTiming(std::string name, int level, std::string category, int64_t startNanos)
        : mName(std::move(name)), mCategory(std::move(category)), mLevel(level), mStart(startNanos)
    {
    }

    static int64_t Now() noexcept
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    std::string mName;
    std::string mCategory;
    int mLevel;
    bool mInMilliseconds = true;
    int64_t mStart;
    int64_t mEnd = 0; ///< 0 until latched by GetElapsed
};

} // namespace Corvane
