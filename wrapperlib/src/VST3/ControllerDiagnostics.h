#pragma once

#include "basictools/log/CLog.h"
#include "basictools/log/LogAssertion.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane::WrapperLib
{

// The controller's fixed log-line shapes. The condition shape ("Condition failed  => ") and
// variable dumps ("[LOG] ## ") are CLOG_CHECK and CLOG_VARIABLE of the logger, the assertion
// shape is the foundation's LogAssertion; this adds the assertion macro and the entry and exit
// traces.

/// The part of a qualified function name after its last ':'.
std::string_view LastNameComponent(std::string_view qualifiedName) noexcept;

/// "In : " / "Out : " + file + ":" + line + " [" + function + "] " + extra.
void LogEntryTrace(bool entry, std::string_view category, int level, const char* file, int line,
                   std::string_view function, std::string_view extra = {});

/// Appends the decimal text of a signed 32-bit value and returns the text.
std::string& AppendIntToString(std::string& text, int32_t value);

/// The process-wide accessibility setting (kept in "AccessibilityState.txt"); the editor's
/// spoken announcements follow it.
void SetAccessibilitySpeechEnabled(bool on) noexcept;
bool IsAccessibilitySpeechEnabled() noexcept;

} // namespace Corvane::WrapperLib

/// Assertion line (see LogAssertion); execution continues.
#define CONTROLLER_ASSERT(condition, ...)                                                                     \
    do                                                                                                        \
    {                                                                                                         \
        if (!(condition))                                                                                     \
            ::Corvane::LogAssertion(#condition, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__);  \
    } while (0)

/// Entry and exit traces of an entry point, with the object's address or other extra text.
#define CONTROLLER_TRACE_IN(category, level, ...)                                                            \
    ::Corvane::WrapperLib::LogEntryTrace(true, (category), (level), __FILE__, __LINE__,                       \
                                         __func__ __VA_OPT__(, ) __VA_ARGS__)
#define CONTROLLER_TRACE_OUT(category, level, ...)                                                           \
    ::Corvane::WrapperLib::LogEntryTrace(false, (category), (level), __FILE__, __LINE__,                      \
                                         __func__ __VA_OPT__(, ) __VA_ARGS__)
