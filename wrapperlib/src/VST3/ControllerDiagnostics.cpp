/*
 * Builds the controller's trace lines, turns integers into text, and holds one process-wide speech
 * flag. The number table is created on first use and shared by later calls.
 */
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace Corvane::WrapperLib
{
namespace
{
std::atomic<bool> gAccessibilitySpeech{false};

const std::array<std::string, 256>& SmallNumberTexts()
{
    static const std::array<std::string, 256> texts = [] {
        std::array<std::string, 256> table;
        for (int value = 0; value < 256; ++value)
            table[static_cast<size_t>(value)] = std::to_string(value);
        return table;
    }();
    return texts;
}
} // namespace

std::string_view LastNameComponent(std::string_view qualifiedName) noexcept
{
    const size_t colon = qualifiedName.find_last_of(':');
    // "Editor::Open" gives "Open"; a name ending in ':' gives an empty view.
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

void LogEntryTrace(bool entry, std::string_view category, int level, const char* file, int line,
                   std::string_view function, std::string_view extra)
{
    CLog& log = CLog::GetInstance();
    // Tested first so that a disabled category costs no formatting.
    if (!log.IsEnabled(category, level))
        return;
    log.Log(category, level, entry ? "In : " : "Out : ", ::Corvane::LogDetail::BaseName(file), ":", line, " [",
            LastNameComponent(function), "] ", extra);
}

std::string& AppendIntToString(std::string& text, int32_t value)
{
    // The magnitude of the smallest value does not fit a signed 32-bit integer.
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0)
    {
        text += '-';
        // Unsigned negation wraps: -2147483648 casts to 2147483648, and 0u minus that is
        // 2147483648 again, the right magnitude.
        magnitude = 0u - magnitude;
    }
    if (magnitude <= 255)
        return text += SmallNumberTexts()[magnitude];
    // Ten characters hold the largest 32-bit magnitude. Digits are filled in from the end, and
    // zero was already handled by the table.
    char buffer[10];
    size_t position = sizeof(buffer);
    while (magnitude != 0)
    {
        buffer[--position] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    return text.append(buffer + position, sizeof(buffer) - position);
}

void SetAccessibilitySpeechEnabled(bool on) noexcept
{
    // Relaxed order is enough for the flag's own value; it publishes no other data.
    gAccessibilitySpeech.store(on, std::memory_order_relaxed);
}

bool IsAccessibilitySpeechEnabled() noexcept
{
    return gAccessibilitySpeech.load(std::memory_order_relaxed);
}

} // namespace Corvane::WrapperLib
