#pragma once

#include "basictools/common/Singleton.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

/// Parsed content of "log.conf"; also the live configuration inside the logger.
struct LogConfig
{
    std::map<std::string, int, std::less<>> categories;
    std::string outputFile;
    int logRotate = 0;
    bool extendedFilename = true;
    bool logInRelease = false;
    bool logOutputColors = true;
    bool fileOutputActive = false;
    bool csvFormat = false;
};

/// Parses a "log.conf" file. Never fails as a whole: bad lines are reported on stdout and skipped.
LogConfig ParseLogConf(const std::string& path);

/// The process-wide logger. Disabled (every IsEnabled false) until a configuration
/// switches console or file output on.
class CLog : public CSingleton<CLog>
{
public:
    enum Level : int
    {
        kDebug = 0,
        kInfo = 1,
        kNotice = 2,
        kWarning = 3,
        kError = 4,
        kExcept = 5,
        kAssert = 6,
    };

    /// Receives every finished line (called on the logging thread).
    class Output
    {
    public:
        virtual void OnLogLine(const std::string& line) = 0;
        virtual ~Output() = default;
    };

    CLog();
    virtual ~CLog();

    /// Formats and writes one message; returns at once when the category/level is disabled.
    template <typename... Args>
    void Log(std::string_view category, int level, const Args&... values)
    {
        if (!IsEnabled(category, level))
            return;
        std::ostringstream message;
        (message << ... << values);
        Write(category, level, message);
    }

    bool IsEnabled(std::string_view category, int level);
    void Write(std::string_view category, int level, const std::ostringstream& message);
    std::string FormatLine(std::string_view category, int level, const std::ostringstream& message) const;
    std::string FormatCsvLine(std::string_view category, int level, const std::ostringstream& message) const;

    /// (Re)configures from a log.conf; the caller holds GetMutex().
    void InitLog(const std::string& configPath, const std::string& outputFileOverride, bool reportMissingFile);
    void SetCategoryLevel(const std::string& category, int level);
    static int LevelFromName(const std::string& name);
    static const char* LevelName(int level);

    void SetListener(Output* listener) { mListener = listener; }
    Output* GetListener() const { return mListener; }
    std::mutex& GetMutex() { return mMutex; }

private:
    friend class CSingleton<CLog>;

    Output* mListener = nullptr;
    LogConfig mConfig;
    std::mutex mMutex;
};

/// Level-4 message with one text.
inline void LogError(std::string_view category, const std::string& text)
{
    CLog::GetInstance().Log(category, CLog::kError, text);
}

namespace corvane_log_detail
{
/// The part of a path after its last '/' or '\'.
constexpr const char* BaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}
} // namespace corvane_log_detail

/// Located message: "File.cpp:42 [Function] " followed by the values.
#define CLOG(category, level, ...)                                                                           \
    do                                                                                                       \
    {                                                                                                        \
        if (CLog::GetInstance().IsEnabled((category), (level)))                                              \
            CLog::GetInstance().Log((category), (level), ::corvane_log_detail::BaseName(__FILE__), ":",      \
                                    __LINE__, " [", __func__, "] ", __VA_ARGS__);                            \
    } while (0)

/// Failed-check message at level 4; execution continues after it.
#define CLOG_CHECK(condition, category, ...)                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            CLog::GetInstance().Log((category), CLog::kError, "Condition failed  => ", #condition,           \
                                    "\nin file : ", ::corvane_log_detail::BaseName(__FILE__), ":", __LINE__, \
                                    "\n", __VA_ARGS__);                                                      \
    } while (0)
