/*
 * Turns log calls into finished lines and sends them to the console or to a log file, according to
 * settings read from log.conf. A message passes the threshold check in IsEnabled, is formatted by
 * Write, goes out through std::cout and is then handed to the listener. File output works by
 * swapping std::cout's buffer, so Write uses the same stream for both destinations. The settings
 * are guarded by mConfigMutex, the stream and its redirection by mWriteMutex; each is released
 * before the other is taken. Opening a file closes the previous one first.
 */
#include "basictools/log/CLog.h"

#include "basictools/common/StringUtils.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/LogFileName.h"
#include "platform/linux/LogSink.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace Corvane
{

namespace
{
// The position in this table is the level number, so the order must match CLog::Level: "except"
// sits at index 5, like kExcept. LevelName and LevelFromName both index it.
constexpr std::array<const char*, 7> kLevelNames = {"debug", "info",   "notice", "warning",
                                                    "error", "except", "assert"};

/// log.conf lines are read up to this length; the rest of a longer line is dropped.
constexpr std::size_t kMaxConfLineLength = 255;

const char* const kColourWarning = "\x1b[1;33m";
const char* const kColourError = "\x1b[1;31m";
const char* const kColourReset = "\x1b[0m";

// compare() clamps the length to the text's own, so a text shorter than the prefix simply compares
// unequal: "PER" does not start with "PERF_".
bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A tick is 100 ns, so 10000 ticks make one millisecond; the division drops the remainder (25000
// ticks give 2). The ticks come from the system clock, so setting that clock changes the result.
std::int64_t MillisecondsSince(std::int64_t startTicks)
{
    return (CLog::NowTicks() - startTicks) / 10000;
}

long CurrentThreadId()
{
    return static_cast<long>(gettid());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// log.conf

LogConfig ParseLogConf(std::istream& in)
{
    return ParseLogConf(in, std::cout);
}

// Lines take effect in file order. DebugAllFlag changes only the categories listed after it, and
// once LogRotate is above 0 a later ExtendedFilename no longer counts.
LogConfig ParseLogConf(std::istream& in, std::ostream& notes)
{
    LogConfig config;
    int debugAll = 0;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.size() > kMaxConfLineLength)
            line.resize(kMaxConfLineLength);
        // getline has already taken the '\n'; what matters is the '\r' of files with CRLF endings,
        // which would otherwise stay on the value and make "error" an unknown level name.
        std::erase_if(line, [](char c) { return c == '\n' || c == '\r'; });

        // Skipping blank lines here also guarantees that line.front() below has a character to
        // read.
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        if (StartsWith(line, "//") || line.front() == '#')
            continue;

        const std::vector<std::string> tokens = SplitString(line, " \t");
        // A setting is exactly one key and one value, so a value containing a space makes the line
        // ill-formed: "OutputFile my log.txt" is reported and ignored.
        if (tokens.size() != 2)
        {
            if (!StartsWith(tokens.front(), "PERF_"))
                notes << "## WARNING : this line is ignored as not well-formed " << line << "\n";
            continue;
        }

        const std::string& key = tokens[0];
        const std::string& value = tokens[1];
        if (StartsWith(key, "PERF_"))
            continue; // performance logger settings

        if (key == "OutputFile")
        {
            notes << "## OutputFile : " << value << "\n";
            config.outputFile = value;
        }
        else if (key == "ExtendedFilename")
        {
            notes << "## ExtendedFilename : " << value << "\n";
            if (config.logRotate == 0) // rotating names carry no time stamp
                config.extendedFilename = LeadingInteger(value) > 0;
        }
        else if (key == "LogRotate")
        {
            notes << "## LogRotate : " << value << "\n";
            config.logRotate = LeadingInteger(value);
            if (config.logRotate > 0)
                config.extendedFilename = false;
        }
        else if (key == "LogInRelease")
        {
            notes << "## LogInRelease : " << value << "\n";
            config.logInRelease = LeadingInteger(value) > 0;
        }
        else if (key == "LogOutputColors")
        {
            notes << "## LogOutputColors : " << value << "\n";
            config.logOutputColors = LeadingInteger(value) > 0;
        }
        else if (key == "DebugAllFlag")
        {
            notes << "## DebugAllFlag : " << value << "\n";
            // stoi throws on text without a leading number and on values out of range; both count
            // as 0, which leaves the flag off.
            try
            {
                debugAll = std::stoi(value, nullptr, 10);
            }
            catch (const std::exception&)
            {
                debugAll = 0;
            }
        }
        else if (key == "CsvFormat")
        {
            notes << "## CsvFormat : " << value << "\n";
            config.csvFormat = LeadingInteger(value) > 0;
        }
        else
        {
            // Any other key is a category; the first line naming it wins.
            const int level = debugAll > 0 ? CLog::kDebug : CLog::LevelFromName(value);
            // With DebugAllFlag above 0 the level written on the line is not looked at.
            // try_emplace leaves an existing entry alone, so "audio debug" followed by "audio
            // error" keeps debug.
            config.categories.try_emplace(key, level);
        }
    }
    return config;
}

LogConfig ParseLogConf(const std::string& path)
{
    std::ifstream in(path);
    if (!in.is_open())
        return {};
    return ParseLogConf(in);
}

// ---------------------------------------------------------------------------------------------
// Standard output's buffer while it is redirected into the log file

class CLog::LockedStreamBuffer final : public std::streambuf
{
public:
    /// Changes the file the buffer forwards to; null discards what is written.
    void SetTarget(std::streambuf* target)
    {
        // The old target is flushed before it is let go, so it must still be alive at this point;
        // CloseOutputFile therefore calls this before it closes the file.
        std::lock_guard<std::mutex> lock(mMutex);
        if (mTarget)
            mTarget->pubsync();
        mTarget = target;
    }

protected:
    // This buffer sets up no put area of its own, so every write reaches xsputn or overflow and
    // passes the lock. Without a target the full count is returned, which keeps the stream from
    // entering an error state.
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mTarget ? mTarget->sputn(text, count) : count;
    }

    // An eof argument carries no character to write; not_eof turns it into a value that reports
    // success.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        std::lock_guard<std::mutex> lock(mMutex);
        return mTarget ? mTarget->sputc(traits_type::to_char_type(c)) : c;
    }

    int sync() override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mTarget ? mTarget->pubsync() : 0;
    }

private:
    std::mutex mMutex;
    std::streambuf* mTarget = nullptr;
};

// ---------------------------------------------------------------------------------------------
// CLog

namespace
{
// The platform layers' lines, while the log exists.
void LogPlatformLine(std::string_view category, int level, const std::string& text)
{
    if (CLog::IsCreated())
        CLog::GetInstance().Log(category, level, text);
}
} // namespace

// clear() drops any error flags std::cout picked up earlier, since a stream in a failed state
// ignores all output. The start time taken here is the zero of the milliseconds column and the
// source of the file name's stamp.
CLog::CLog() : mStartTime(NowTicks()), mFileBuffer(std::make_unique<LockedStreamBuffer>())
{
    std::cout.clear();
    platform::LogSink::Install(&LogPlatformLine);
}

CLog::~CLog()
{
    platform::LogSink::Install(nullptr);
    // Standard output must not keep pointing into a file buffer that dies with the logger.
    CloseOutputFile();
}

std::int64_t CLog::NowTicks() noexcept
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Clamping keeps the index inside the table: -3 gives "debug" and 9 gives "assert".
const char* CLog::LevelName(int level) noexcept
{
    if (level < 0)
        level = 0;
    if (level >= static_cast<int>(kLevelNames.size()))
        level = static_cast<int>(kLevelNames.size()) - 1;
    return kLevelNames[static_cast<std::size_t>(level)];
}

// The match is exact and case-sensitive, so "Warning" is reported as unknown and yields kError.
int CLog::LevelFromName(const std::string& name)
{
    for (std::size_t i = 0; i < kLevelNames.size(); ++i)
        if (name == kLevelNames[i])
            return static_cast<int>(i);
    std::cout << "Log level " << name << " not existing."
              << "\n";
    return kError;
}

// While no output is on, this returns before touching the map, so categories are not added during
// that time. The threshold itself passes: a kWarning message is enabled in a category set to
// kWarning.
bool CLog::IsEnabled(std::string_view category, int level)
{
    if (!mOutputOn.load(std::memory_order_acquire))
        return false;
    {
        // The shared lock must end with this block, because a shared_mutex cannot be upgraded and
        // asking for the exclusive lock below while holding it would deadlock. Known categories
        // are found by string_view, without building a string.
        std::shared_lock<std::shared_mutex> lock(mConfigMutex);
        const auto found = mConfig.categories.find(category);
        if (found != mConfig.categories.end())
            return level >= found->second;
    }
    // First use of this category: add it with the default threshold. Another thread may have
    // added it in between, in which case its entry is kept.
    std::unique_lock<std::shared_mutex> lock(mConfigMutex);
    const auto entry = mConfig.categories.try_emplace(std::string(category), kWarning).first;
    return level >= entry->second;
}

// Gives lines such as "| 1500      | T4321  | audio       | warning | hello". setw pads but never
// cuts, so a category longer than kCategoryWidth pushes the rest of its line to the right.
std::string CLog::FormatLine(std::string_view category, int level, const std::ostringstream& message) const
{
    const auto milliseconds = static_cast<std::int32_t>(MillisecondsSince(mStartTime));
    std::ostringstream line;
    line << std::left << "| " << std::setw(9) << milliseconds << " | T" << std::setw(5) << CurrentThreadId()
         << " | " << std::setw(kCategoryWidth) << category << " | " << std::setw(7) << LevelName(level)
         << " | " << message.view() << '\n';
    return line.str();
}

// Only the message is quoted, with each quote inside it doubled: say "hi" becomes "say ""hi""".
// Commas and line breaks in the message thus stay within one field.
std::string CLog::FormatCsvLine(std::string_view category, int level, const std::ostringstream& message) const
{
    std::string text(message.view());
    std::string quoted;
    quoted.reserve(text.size() + 2);
    for (const char c : text)
    {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    std::ostringstream line;
    line << MillisecondsSince(mStartTime) << ',' << CurrentThreadId() << ',' << category << ','
         << LevelName(level) << ",\"" << quoted << "\"\n";
    return line.str();
}

void CLog::Write(std::string_view category, int level, const std::ostringstream& message)
{
    bool csv = false;
    bool colours = false;
    bool console = false;
    bool file = false;
    {
        // The settings are copied so that mConfigMutex is not held during formatting and output.
        std::shared_lock<std::shared_mutex> lock(mConfigMutex);
        csv = mConfig.csvFormat;
        colours = mConfig.logOutputColors;
        console = mConfig.logInRelease;
        file = mConfig.fileOutputActive;
    }
    const std::string line =
        csv ? FormatCsvLine(category, level, message) : FormatLine(category, level, message);

    {
        std::lock_guard<std::mutex> lock(mWriteMutex);
        // The file may have been closed since the settings were copied, so is_open() is checked
        // again under the write lock; if it was, the line falls through to the console branch.
        if (file && mOutputStream.is_open())
        {
            // std::cout is redirected into the log file here, so this line does not appear on the
            // console as well.
            std::cout << line;
            std::cout.flush();
        }
        else if (console)
        {
            if (colours && level == kWarning)
                std::cout << kColourWarning;
            else if (colours && level == kError)
                std::cout << kColourError;
            std::cout << line;
            if (colours)
                std::cout << kColourReset;
            std::cout.flush();
        }
    }

    // Outside the write lock: the listener may wait for another thread that is logging.
    if (Output* listener = GetListener())
        listener->OnLogLine(line);
}

// Even with an empty or missing configuration file the last part still runs, so the override is
// applied and the output file is closed and opened again.
void CLog::InitLog(const std::string& configPath, const std::string& outputFileOverride,
                   bool reportMissingFile)
{
    if (configPath.empty())
    {
        std::cout << "#### Log conf file empty."
                  << "\n";
    }
    else
    {
        std::cout << std::left;
        std::ifstream probe(configPath);
        if (!probe.is_open())
        {
            if (reportMissingFile)
                std::cout << "Conf file " << configPath << " not found."
                          << "\n";
        }
        else
        {
            LogConfig parsed = ParseLogConf(probe, std::cout);
            // Closing comes before the lock below, because CloseOutputFile takes mConfigMutex
            // itself. Parsing has finished by then, so its notes still went to the previous
            // output.
            CloseOutputFile();
            parsed.fileOutputActive = false;
            std::unique_lock<std::shared_mutex> lock(mConfigMutex);
            // The whole configuration is replaced, including categories added or changed at run
            // time.
            mConfig = std::move(parsed);
            // Console output is standard output here: terminals already understand the colour
            // sequences, and there is no console to attach to or allocate.
        }
    }

    std::string outputFile;
    bool extended = true;
    int rotation = 0;
    {
        // The values are copied out and the lock released, since OpenOutputFile needs the same
        // non-recursive mutex.
        std::unique_lock<std::shared_mutex> lock(mConfigMutex);
        if (!outputFileOverride.empty())
            mConfig.outputFile = outputFileOverride;
        outputFile = mConfig.outputFile;
        extended = mConfig.extendedFilename;
        rotation = mConfig.logRotate;
    }
    OpenOutputFile(outputFile, extended, rotation);
}

// Rotation takes precedence over the time stamp. If the file cannot be opened, fileOutputActive
// stays false, and lines go to the console only when logInRelease is set.
void CLog::OpenOutputFile(const std::string& path, bool extended, int rotationCount)
{
    CloseOutputFile();
    if (!path.empty())
    {
        std::string fullPath = PlaceLogFileOnDesktop(path);
        if (rotationCount > 0)
            fullPath = RotatedLogFilePath(fullPath, rotationCount);
        else if (extended)
            fullPath = StampedLogFilePath(fullPath, mStartTime);

        bool opened = false;
        {
            std::lock_guard<std::mutex> lock(mWriteMutex);
            mOutputStream.open(fullPath, std::ios::out | std::ios::trunc);
            opened = mOutputStream.is_open();
            if (opened)
            {
                std::cout << "#### Redirect stdout to file " << fullPath << "\n";
                std::cout.flush();
                // The target is set before std::cout is switched over, as the buffer discards text
                // while it has none. The notice above still goes to the original output, the one
                // below is written into the file.
                mFileBuffer->SetTarget(mOutputStream.rdbuf());
                mSavedCoutBuffer = std::cout.rdbuf(mFileBuffer.get());
                mOpenedFilePath = fullPath;
                std::cout << "#### Stdout redirected to file " << fullPath << "\n";
                std::cout.flush();
            }
        }
        if (opened)
        {
            std::unique_lock<std::shared_mutex> lock(mConfigMutex);
            mConfig.fileOutputActive = true;
        }
    }
    RefreshOutputFlag();
}

// May be called when nothing is open. A non-null mSavedCoutBuffer is the mark that a redirection
// is in place.
void CLog::CloseOutputFile()
{
    {
        std::lock_guard<std::mutex> lock(mWriteMutex);
        if (mSavedCoutBuffer != nullptr)
        {
            std::cout.flush();
            // Give standard output its own buffer back, unless someone else has replaced ours.
            if (std::cout.rdbuf() == mFileBuffer.get())
                std::cout.rdbuf(mSavedCoutBuffer);
            mSavedCoutBuffer = nullptr;
        }
        // Detaching before close() flushes what is pending; anyone still writing through this
        // buffer afterwards has the text discarded.
        mFileBuffer->SetTarget(nullptr);
        if (mOutputStream.is_open())
            mOutputStream.close();
        // Drops error flags left by a failed open or write, so they do not carry over to the next
        // file.
        mOutputStream.clear();
        mOpenedFilePath.clear();
    }
    {
        std::unique_lock<std::shared_mutex> lock(mConfigMutex);
        mConfig.fileOutputActive = false;
    }
    RefreshOutputFlag();
}

// Must run after each change to either setting, and with mConfigMutex not held by the caller,
// because it locks it here.
void CLog::RefreshOutputFlag()
{
    std::shared_lock<std::shared_mutex> lock(mConfigMutex);
    mOutputOn.store(mConfig.logInRelease || mConfig.fileOutputActive, std::memory_order_release);
}

// Takes mMutex itself, so it must not be called by a thread that already holds GetMutex(). Unlike
// a log.conf line, it overwrites an existing threshold.
void CLog::SetCategoryLevel(const std::string& category, int level)
{
    std::lock_guard<std::mutex> guard(mMutex);
    std::cout << "[LOG] Setting category " << category << " to level " << LevelName(level) << "\n";
    std::unique_lock<std::shared_mutex> lock(mConfigMutex);
    mConfig.categories[category] = level;
}

LogConfig CLog::GetConfig() const
{
    std::shared_lock<std::shared_mutex> lock(mConfigMutex);
    return mConfig;
}

std::string CLog::GetOpenedFilePath() const
{
    std::lock_guard<std::mutex> lock(mWriteMutex);
    return mOpenedFilePath;
}

} // namespace Corvane
