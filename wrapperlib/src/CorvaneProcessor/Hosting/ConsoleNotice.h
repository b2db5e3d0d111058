#pragma once

#include "basictools/log/AudioThreadLog.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace Corvane::WrapperLib
{

/// Lines meant for the standard output that arise on the audio thread, where printing (a system
/// call that may block) is not allowed. The line is formatted into a fixed record (no
/// allocation, no lock) and printed, with a line end, by a thread that may block: the
/// process-data timer's tick. One line waits at a time; a line posted while one waits is
/// dropped (they repeat block after block).
class ConsoleNotice
{
public:
    /// Formats the values (streamed without separators) and keeps the line for the next print,
    /// unless one already waits. Never blocks, never allocates.
    template <typename... Args>
    static void Post(const Args&... values) noexcept
    {
        uint32_t expected = kFree;
        if (!sState.compare_exchange_strong(expected, kWriting, std::memory_order_acquire))
            return;
        sLine = AudioThreadLog::Line();
        (sLine.AppendValue(values), ...);
        sState.store(kReady, std::memory_order_release);
    }

    /// Prints the waiting line to `out` (the standard output unless given) and flushes it; true
    /// when there was one. Any thread that may block.
    static bool PrintPending(std::FILE* out = nullptr) noexcept;

private:
    enum : uint32_t
    {
        kFree,
        kWriting,
        kReady,
        kPrinting,
    };
    static inline constinit std::atomic<uint32_t> sState{kFree};
    static inline constinit AudioThreadLog::Line sLine{};
};

} // namespace Corvane::WrapperLib
