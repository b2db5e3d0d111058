#pragma once

#include "basictools/log/CLog.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <type_traits>

namespace Corvane
{

/// Log messages from threads that must not log: the audio thread and the workers that run
/// with it. Formatting and the logger's locks stay off those threads: a message is formatted
/// into a fixed record (no allocation, no lock) and put into a process-wide lock-free queue;
/// a thread that may log (the message thread's timers) drains the queue into CLog.
///
/// Every call site has its own rate limit: one message per site and second at most; the
/// messages dropped meanwhile are counted and reported with the next one that passes. A site
/// declared with AUDIO_THREAD_LOG_EACH has none: each of its messages is queued. A full
/// queue drops the message and counts it too. Nothing here blocks, so any number of threads
/// may post at the same time; Drain may run on any thread that is allowed to log.
///
///     AUDIO_THREAD_LOG("process", CLog::kError, "Trying to send param id -1 to engine");
class AudioThreadLog
{
public:
    static constexpr std::size_t kCapacity = 256;     ///< messages waiting to be written (a power of two)
    static constexpr std::size_t kTextCapacity = 240; ///< bytes of one message, NUL included
    static constexpr int64_t kSiteInterval = 1'000'000'000; ///< nanoseconds between two messages of one site

    /// One call site: its category, level and rate-limit state. Declared static at the site
    /// (constant-initialised, so the audio thread never runs a guarded initialisation).
    struct Site
    {
        constexpr Site(const char* category, int level, bool rateLimited = true, const char* file = nullptr,
                       int line = 0, const char* function = nullptr) noexcept
            : mCategory(category), mLevel(level), mRateLimited(rateLimited), mFile(file), mLine(line),
              mFunction(function)
        {
        }

        const char* mCategory;
        int mLevel;
        bool mRateLimited; ///< false: every message is queued (only a full queue drops one)
        const char* mFile;     ///< source file name of a located site ("File:42 [Function] "), else nullptr
        int mLine;
        const char* mFunction;
        std::atomic<int64_t> mLastPost{INT64_MIN / 2}; ///< steady-clock nanoseconds of the last message posted
        std::atomic<uint32_t> mSuppressed{0};          ///< messages dropped by the rate limit since then
        std::atomic<uint32_t> mEpoch{0};               ///< rate-limit epoch the site last posted in
    };

    /// A message being formatted in place; Append never allocates and truncates silently.
    class Line
    {
    public:
        void Append(std::string_view text) noexcept;
        void Append(const char* text) noexcept { Append(std::string_view(text != nullptr ? text : "(null)")); }
        void Append(char c) noexcept { Append(std::string_view(&c, 1)); }
        void Append(bool value) noexcept { Append(value ? std::string_view("1") : std::string_view("0")); }
        void AppendSigned(int64_t value) noexcept;
        void AppendUnsigned(uint64_t value) noexcept;
        void AppendFloat(double value) noexcept;

        template <typename T>
        void AppendValue(const T& value) noexcept
        {
            if constexpr (std::is_same_v<T, bool>)
                Append(value);
            else if constexpr (std::is_same_v<T, char>)
                Append(value);
            else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
                AppendSigned(static_cast<int64_t>(value));
            else if constexpr (std::is_integral_v<T>)
                AppendUnsigned(static_cast<uint64_t>(value));
            else if constexpr (std::is_enum_v<T>)
                AppendSigned(static_cast<int64_t>(value));
            else if constexpr (std::is_floating_point_v<T>)
                AppendFloat(static_cast<double>(value));
            else
                Append(std::string_view(value));
        }

        const char* Text() const noexcept { return mText.data(); }
        std::size_t Size() const noexcept { return mSize; }

    private:
        std::array<char, kTextCapacity> mText{};
        std::size_t mSize = 0;
    };

    /// The process-wide queue.
    static AudioThreadLog& GetInstance() noexcept;

    /// Formats the values (streamed without separators, like CLog::Log) and queues the message,
    /// unless the site's rate limit or a full queue drops it. Never blocks, never allocates.
    template <typename... Args>
    static void Post(Site& site, const Args&... values) noexcept
    {
        AudioThreadLog& log = GetInstance();
        uint32_t suppressed = 0;
        if (site.mRateLimited && !log.PassesRateLimit(site, suppressed))
            return;
        Line line;
        (line.AppendValue(values), ...);
        if (suppressed != 0)
        {
            line.Append(" (");
            line.AppendUnsigned(suppressed);
            line.Append(" similar messages suppressed)");
        }
        log.Push(site, line);
    }

    /// Writes every queued message to CLog in order; returns how many were written. A second
    /// thread draining at the same time returns 0 at once.
    std::size_t Drain();

    /// Lets the next message of every site through (a new rate-limit epoch); for tests that
    /// check messages one after the other.
    void ResetRateLimits() noexcept { mEpoch.fetch_add(1, std::memory_order_relaxed); }

    /// True while a message waits to be written (a claimed cell counts, written or not).
    bool HasQueued() const noexcept
    {
        return mWritePosition.load(std::memory_order_relaxed) != mReadPosition.load(std::memory_order_relaxed);
    }

    /// Messages lost because the queue was full (since the start of the process).
    uint64_t GetDroppedCount() const noexcept { return mDropped.load(std::memory_order_relaxed); }

    constexpr AudioThreadLog() noexcept = default;
    AudioThreadLog(const AudioThreadLog&) = delete;
    AudioThreadLog& operator=(const AudioThreadLog&) = delete;

private:
    struct Record
    {
        // Sequence of the cell minus the cell's index, so that zero-filled storage is the
        // initial state of the queue (every cell free for the first round).
        std::atomic<std::size_t> mSequenceOffset{0};
        const char* mCategory = nullptr;
        int mLevel = 0;
        const Site* mSite = nullptr; ///< its location, when it has one, is written before the text
        Line mLine;
    };

    bool PassesRateLimit(Site& site, uint32_t& outSuppressed) noexcept;
    void Push(const Site& site, const Line& line) noexcept;

    std::array<Record, kCapacity> mRecords{};
    alignas(64) std::atomic<std::size_t> mWritePosition{0};
    alignas(64) std::atomic<std::size_t> mReadPosition{0};
    std::atomic<uint64_t> mDropped{0};
    std::atomic<uint32_t> mEpoch{0};
    std::mutex mDrainMutex; ///< taken with try_lock by the draining thread only
};

} // namespace Corvane

/// Rate-limited message from a thread that must not log; see Corvane::AudioThreadLog.
#define AUDIO_THREAD_LOG(category, level, ...)                                                     \
    do                                                                                             \
    {                                                                                              \
        static constinit ::Corvane::AudioThreadLog::Site audioThreadLogSite_{(category), (level)}; \
        ::Corvane::AudioThreadLog::Post(audioThreadLogSite_, __VA_ARGS__);                         \
    } while (0)

/// The same, written as a located message like CLOG: "File.cpp:42 [Function] " + values.
#define AUDIO_THREAD_CLOG(category, level, ...)                                                                    \
    do                                                                                                             \
    {                                                                                                              \
        static constinit ::Corvane::AudioThreadLog::Site audioThreadLogSite_{                                      \
            (category), (level), true, ::Corvane::LogDetail::BaseName(__FILE__), __LINE__, __func__};         \
        ::Corvane::AudioThreadLog::Post(audioThreadLogSite_, __VA_ARGS__);                                         \
    } while (0)

/// The same without the rate limit, for a site where every occurrence must be on record; the
/// queue's capacity still bounds what a burst can leave in it.
#define AUDIO_THREAD_LOG_EACH(category, level, ...)                                                        \
    do                                                                                                     \
    {                                                                                                      \
        static constinit ::Corvane::AudioThreadLog::Site audioThreadLogSite_{(category), (level), false}; \
        ::Corvane::AudioThreadLog::Post(audioThreadLogSite_, __VA_ARGS__);                                 \
    } while (0)
