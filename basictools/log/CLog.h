#pragma once

#include "basictools/common/Singleton.h"
#include "platform/linux/LogSink.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <string_view>

namespace Corvane
{

/// Parsed content of "log.conf"; also the live configuration inside the logger.
struct LogConfig
{
    /// Threshold level per category (case-sensitive names).
    std::map<std::string, int, std::less<>> categories;
    std::string outputFile;        ///< "OutputFile": empty means no file.
    int logRotate = 0;             ///< "LogRotate": number of rotating files, 0 for none.
    bool extendedFilename = true;  ///< "ExtendedFilename": append the start-time stamp to the file name.
    bool logInRelease = false;     ///< "LogInRelease": console output.
    bool logOutputColors = true;   ///< "LogOutputColors": colour warnings and errors on the console.
    bool fileOutputActive = false; ///< Set only once the output file has been opened.
    bool csvFormat = false;        ///< "CsvFormat": comma-separated lines instead of the aligned form.
};

/// Parses a "log.conf" file. Never fails as a whole: bad lines are reported on standard
/// output and skipped; a file that cannot be read gives the defaults.
LogConfig ParseLogConf(const std::string& path);
/// The same grammar over an already opened stream.
LogConfig ParseLogConf(std::istream& in);
/// The same, with the notes on the keys read and on bad lines written to `notes`.
LogConfig ParseLogConf(std::istream& in, std::ostream& notes);

/// The process-wide logger. Disabled (every IsEnabled false) until a configuration
/// switches console or file output on.
class CLog : public CSingleton<CLog>
{
public:
    enum Level : int
    {
        // The levels the platform layers write with, same values.
        kDebug = platform::LogSink::kDebug,
        kInfo = platform::LogSink::kInfo,
        kNotice = platform::LogSink::kNotice,
        kWarning = platform::LogSink::kWarning,
        kError = platform::LogSink::kError,
        kExcept = 5,
        kAssert = 6,
    };

    /// Width of the category column of the aligned line form.
    static constexpr std::uint8_t kCategoryWidth = 11;

    /// Receives every finished line, final newline included (called on the logging thread).
    class Output
    {
    public:
        virtual void OnLogLine(const std::string& line) = 0;
        virtual ~Output() = default;
    };

    CLog();
    virtual ~CLog();

    /// Formats and writes one message; returns at once, formatting nothing, when the
    /// category/level is disabled. The values are streamed with no separators.
    template <typename... Args> void Log(std::string_view category, int level, const Args&... values)
    {
        if (!IsEnabled(category, level))
            return;
        std::ostringstream message;
        (message << ... << values);
        Write(category, level, message);
    }

    /// True when some output is on and the level reaches the category's threshold.
    /// A category seen for the first time is added with the "warning" threshold.
    bool IsEnabled(std::string_view category, int level);
    /// Formats the line and emits it to the file or the console, then to the listener.
    void Write(std::string_view category, int level, const std::ostringstream& message);
    std::string FormatLine(std::string_view category, int level, const std::ostringstream& message) const;
    std::string FormatCsvLine(std::string_view category, int level, const std::ostringstream& message) const;

    /// (Re)configures from a log.conf; the caller holds GetMutex(). A missing file keeps the
    /// current configuration; a non-empty override replaces the output file name.
    void InitLog(const std::string& configPath, const std::string& outputFileOverride,
                 bool reportMissingFile);
    /// Opens the log file (desktop folder for bare names, rotation or time stamp) and
    /// redirects standard output into it. Any file opened before is dropped first.
    void OpenOutputFile(const std::string& path, bool extended, int rotationCount);
    /// Sets one category's threshold at run time.
    void SetCategoryLevel(const std::string& category, int level);

    /// Level number of a level name; unknown names are reported and give "error".
    static int LevelFromName(const std::string& name);
    /// Name of a level; numbers outside the table are clamped to its ends.
    static const char* LevelName(int level) noexcept;
    /// Current time in 100-ns ticks since 1970-01-01 UTC.
    static std::int64_t NowTicks() noexcept;

    void SetListener(Output* listener) noexcept { mListener.store(listener, std::memory_order_release); }
    Output* GetListener() const noexcept { return mListener.load(std::memory_order_acquire); }
    std::mutex& GetMutex() noexcept { return mMutex; }

    /// Start time of the logger in 100-ns ticks since 1970-01-01 UTC.
    std::int64_t GetStartTime() const noexcept { return mStartTime; }
    /// Copy of the live configuration (categories included).
    LogConfig GetConfig() const;
    /// Full path of the log file in use, empty when no file is open.
    std::string GetOpenedFilePath() const;

private:
    friend class CSingleton<CLog>;

    /// Closes the log file and gives standard output its own buffer back.
    void CloseOutputFile();
    void RefreshOutputFlag();

    int mConsoleOwned = 0; ///< Non-zero when the logger obtained a console of its own.
    std::atomic<Output*> mListener{nullptr};
    const std::int64_t mStartTime;

    LogConfig mConfig; ///< Guarded by mConfigMutex.
    mutable std::shared_mutex
        mConfigMutex; ///< Readers: every log call; writers: (re)configuration, new categories.
    std::atomic<bool> mOutputOn{false}; ///< Console or file output on: the lock-free early out of IsEnabled.

    class LockedStreamBuffer;
    mutable std::mutex mWriteMutex; ///< Serialises the emission of finished lines and the file swaps.
    std::ofstream mOutputStream;
    /// What standard output points at while redirected: forwards to the log file under a lock,
    /// so that other writers to standard output (the performance reports) cannot corrupt it.
    std::unique_ptr<LockedStreamBuffer> mFileBuffer;
    std::string mOpenedFilePath;
    std::streambuf* mSavedCoutBuffer = nullptr; ///< Standard output's own buffer while redirected.

    std::mutex mMutex; ///< Guards (re)configuration and SetCategoryLevel.
};

/// Level-4 message with one text.
inline void LogError(std::string_view category, const std::string& text)
{
    CLog::GetInstance().Log(category, CLog::kError, text);
}

namespace LogDetail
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
} // namespace LogDetail

} // namespace Corvane

/// Located message: "File.cpp:42 [Function] " followed by the values.
#define CLOG(category, level, ...)                                                                                  \
    do                                                                                                              \
    {                                                                                                               \
        if (::Corvane::CLog::GetInstance().IsEnabled((category), (level)))                                          \
            ::Corvane::CLog::GetInstance().Log((category), (level), ::Corvane::LogDetail::BaseName(__FILE__), ":",  \
                                               __LINE__, " [", __func__, "] " __VA_OPT__(, ) __VA_ARGS__);          \
    } while (0)

/// Located message with a fixed location, for lines whose text is checked against a given
/// source name, line and function rather than this build's: "File:42 [Function] " + values.
#define CLOG_AT(category, level, file, line, function, ...)                                                         \
    do                                                                                                              \
    {                                                                                                               \
        if (::Corvane::CLog::GetInstance().IsEnabled((category), (level)))                                          \
            ::Corvane::CLog::GetInstance().Log((category), (level), (file), ":", (line), " [", (function),          \
                                               "] " __VA_OPT__(, ) __VA_ARGS__);                                    \
    } while (0)

/// Failed-check message at level 4; execution continues after it.
#define CLOG_CHECK(condition, category, ...)                                                                        \
    do                                                                                                              \
    {                                                                                                               \
        if (!(condition))                                                                                           \
            ::Corvane::CLog::GetInstance().Log((category), ::Corvane::CLog::kError,                                 \
                                               "Condition failed  => ", #condition, "\nin file : ",                 \
                                               ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__,             \
                                               "\n" __VA_OPT__(, ) __VA_ARGS__);                                    \
    } while (0)

/// Variable dump to append to a message: CLOG(cat, lvl, "text ", CLOG_VARIABLE(count)).
#define CLOG_VARIABLE(variable) "[LOG] ## ", #variable, " = ", (variable)
