#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace platform
{

/// Where the platform layers write their log lines: a sink the foundation's log installs while
/// it exists. Without one (a program that never creates the log) lines are dropped unformatted.
class LogSink
{
public:
    /// The levels of a line (the foundation's log adds its own above kError).
    enum Level : int
    {
        kDebug = 0,
        kInfo = 1,
        kNotice = 2,
        kWarning = 3,
        kError = 4,
    };

    using Function = void (*)(std::string_view category, int level, const std::string& text);

    /// Installs (or with nullptr removes) the sink.
    static void Install(Function sink) noexcept;
    /// True while a sink is installed.
    static bool IsInstalled() noexcept;

    /// Streams the values with no separators and hands the line to the sink.
    template <typename... Args> static void Write(std::string_view category, int level, const Args&... values)
    {
        if (!IsInstalled())
            return;
        std::ostringstream text;
        (text << ... << values);
        Forward(category, level, text.str());
    }

private:
    static void Forward(std::string_view category, int level, const std::string& text);
};

} // namespace platform
