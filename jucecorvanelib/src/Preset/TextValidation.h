#pragma once

// Checks of texts typed by the user or read from attributes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// The characters a user-chosen name may hold (compared byte by byte): preset, bank and artist
/// names, characteristic values and search texts.
inline constexpr std::string_view kAllowedNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
/// The further characters that the type and comment editors accept beside kAllowedNameCharacters.
inline constexpr std::string_view kPresetTextExtraCharacters = "+,;:!?=<>#/\\\"";

/// True when `name` may be used as a configuration name; otherwise false with the message for
/// the user in `message` (left unchanged on success). The length test comes first.
bool ValidateConfigName(std::string_view name, size_t maximumLength, std::string& message);

/// The text without its leading and trailing white space (the classic locale's space class).
std::string TrimSpaces(const std::string& text);

/// True when the whole text is a base-10 integer (sign allowed, no blanks); values beyond the
/// long range still count.
bool IsIntegerText(const std::string& text);

/// Device names no preset, bank or playlist may take (compared in upper case).
inline constexpr std::array<const char*, 22> kReservedDeviceNames{
    "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

/// Validity codes of CheckNameValidity.
enum NameValidity : std::int32_t
{
    kNameValid = 0,
    kNameEmpty = 1,
    kNameSpaceAtEnd = 2,
    kNameDotAtEnd = 3,
    kNameReserved = 4,
    kNameExists = 5,
    kNameBadCharacter = 6,
};

/// The first rule a name breaks, or kNameValid. Names become folder and file names.
std::int32_t CheckNameValidity(const std::string& name);
/// The message that explains a refusal ("This <kind> name ..."); empty for kNameValid.
std::string GetNameValidityMessage(std::int32_t code, const std::string& kind);

} // namespace Corvane::JuceCorvaneLib
