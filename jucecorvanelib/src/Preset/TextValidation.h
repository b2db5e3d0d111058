#pragma once

// Checks of texts typed by the user or read from attributes.

#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// The characters a user-chosen name may hold (compared byte by byte).
inline constexpr std::string_view kAllowedNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

/// True when `name` may be used as a configuration name; otherwise false with the message for
/// the user in `message` (left unchanged on success). The length test comes first.
bool ValidateConfigName(std::string_view name, size_t maximumLength, std::string& message);

/// True when the whole text is a base-10 integer (sign allowed, no blanks); values beyond the
/// long range still count.
bool IsIntegerText(const std::string& text);

} // namespace Corvane::JuceCorvaneLib
