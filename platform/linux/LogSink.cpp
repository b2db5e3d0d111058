/*
 * Keeps the process-wide log sink in one atomic function pointer that is installed, tested and
 * called here.
 */
#include "platform/linux/LogSink.h"

#include <atomic>

namespace platform
{
namespace
{
std::atomic<LogSink::Function> gSink{nullptr};
} // namespace

void LogSink::Install(Function sink) noexcept
{
    gSink.store(sink, std::memory_order_release);
}

bool LogSink::IsInstalled() noexcept
{
    return gSink.load(std::memory_order_acquire) != nullptr;
}

void LogSink::Forward(std::string_view category, int level, const std::string& text)
{
    // Loaded once, so a sink removed between Write's check and this call just drops the line.
    if (const Function sink = gSink.load(std::memory_order_acquire))
        sink(category, level, text);
}

} // namespace platform
