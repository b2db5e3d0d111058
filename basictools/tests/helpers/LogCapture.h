#pragma once

#include "basictools/log/CLog.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string_view>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{

/// A path in the temporary folder for the log configuration of the tests of `name`.
inline std::string TempLogConfPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / (name + "_log_" + std::to_string(::getpid()) + ".conf")).string();
}

/// Switches the logger on (console output, every given category at debug level) for one scope
/// and collects the finished lines, so a test can check what was reported.
///
/// The configuration is written to `confPath` with the process id appended: CTest runs the
/// cases of one program as parallel processes, which must not rewrite each other's file.
class LogCapture : public CLog::Output
{
public:
    LogCapture(const std::string& confPath, const std::vector<std::string>& categories)
        : mConfPath(confPath + "." + std::to_string(getpid()))
    {
        std::ofstream conf(mConfPath);
        conf << "LogInRelease 1\nLogOutputColors 0\n";
        for (const std::string& category : categories)
            conf << category << " debug\n";
        conf.close();
        {
            std::lock_guard<std::mutex> lock(CLog::GetInstance().GetMutex());
            CLog::GetInstance().InitLog(mConfPath, "", true);
        }
        CLog::GetInstance().SetListener(this);
    }

    /// As above, with the configuration in the temporary folder, named after the test program.
    explicit LogCapture(const std::vector<std::string>& categories)
        : LogCapture((std::filesystem::temp_directory_path() / (std::string(program_invocation_short_name) + "_log.conf"))
                         .string(),
                     categories)
    {
    }

    ~LogCapture() override
    {
        CLog::GetInstance().SetListener(nullptr);
        std::ofstream(mConfPath) << "LogInRelease 0\n";
        {
            std::lock_guard<std::mutex> lock(CLog::GetInstance().GetMutex());
            CLog::GetInstance().InitLog(mConfPath, "", true);
        }
        std::remove(mConfPath.c_str());
    }

    void OnLogLine(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }

    /// True when some line contains `text`.
    bool Contains(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return std::any_of(mLines.begin(), mLines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    /// True when a line of `category` at `level` carries exactly `message`.
    bool HasMessage(std::string_view category, int level, std::string_view message)
    {
        return CountMessage(category, level, message) > 0;
    }

    /// Number of lines of `category` at `level` that carry exactly `message`.
    std::size_t CountMessage(std::string_view category, int level, std::string_view message)
    {
        return CountEnding(Columns(category, level) + std::string(message) + "\n");
    }

    /// The same for a located message: "File:line [function] " precedes `message`.
    bool HasLocatedMessage(std::string_view category, int level, std::string_view function, std::string_view message)
    {
        const std::string columns = Columns(category, level);
        const std::string tail = " [" + std::string(function) + "] " + std::string(message) + "\n";
        std::lock_guard<std::mutex> lock(mMutex);
        return std::any_of(mLines.begin(), mLines.end(), [&](const std::string& line) {
            const std::size_t start = line.find(columns);
            return start != std::string::npos && line.size() >= tail.size() &&
                   line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        });
    }

    /// A copy of the lines captured so far, in order.
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

    /// Number of lines captured so far.
    std::size_t LineCount()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines.size();
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }

private:
    /// The category and level columns of the aligned line form, up to the message.
    static std::string Columns(std::string_view category, int level)
    {
        std::ostringstream columns;
        columns << std::left << " | " << std::setw(CLog::kCategoryWidth) << category << " | " << std::setw(7)
                << CLog::LevelName(level) << " | ";
        return columns.str();
    }

    std::size_t CountEnding(const std::string& tail)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return static_cast<std::size_t>(std::count_if(mLines.begin(), mLines.end(), [&](const std::string& line) {
            return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        }));
    }

    std::string mConfPath;
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

} // namespace Corvane
