#pragma once

#include "basictools/log/CLog.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{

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

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }

private:
    std::string mConfPath;
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

} // namespace Corvane
