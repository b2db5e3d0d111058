#pragma once

// Cutting and repairing UTF-8 text that comes from outside (files, presets, host states).

#include <cstddef>
#include <string>
#include <string_view>

namespace Corvane
{

/// Cuts UTF-8 text to at most `maxBytes` bytes without splitting a character.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

/// The text with every invalid UTF-8 sequence (a cut character, a stray byte) replaced by
/// U+FFFD; valid text is returned as it is.
std::string RepairUtf8(std::string_view text);

/// UTF-8 text as wide text (one wchar_t per code point where wchar_t holds 32 bits, UTF-16
/// otherwise). Text that is not valid UTF-8 throws std::range_error.
std::wstring ToWideString(const std::string& text);

} // namespace Corvane
