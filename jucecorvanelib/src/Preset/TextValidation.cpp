/*
 * Checks names and number texts typed by a user or read from attributes, without changing the
 * input. The two name checks follow different rules: ValidateConfigName admits only a fixed
 * character list and writes its own message, while CheckNameValidity returns a code that
 * GetNameValidityMessage turns into a sentence.
 */
#include "jucecorvanelib/src/Preset/TextValidation.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

bool ValidateConfigName(std::string_view name, size_t maximumLength, std::string& message)
{
    if (name.size() > maximumLength)
    {
        message = "The name's length cannot exceed " + std::to_string(maximumLength) + " characters";
        return false;
    }
    if (name.empty())
    {
        message = "Please enter a name for this config";
        return false;
    }
    if (name.find_first_not_of(kAllowedNameCharacters) != std::string_view::npos)
    {
        message = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
        return false;
    }
    return true;
}

bool IsIntegerText(const std::string& text)
{
    if (text.empty())
        return false;
    // strtol skips leading white space, so " 5" has to be refused before the call.
    const char first = text[0];
    if (!((first >= '0' && first <= '9') || first == '-' || first == '+'))
        return false;
    char* end = nullptr;
    // Comparing the end with the full size refuses "12a", and also a text with a zero byte inside,
    // where strtol stops early.
    std::strtol(text.c_str(), &end, 10);
    // A lone sign converts nothing: the end stays at the start.
    return end != text.c_str() && end == text.c_str() + text.size();
}

std::int32_t CheckNameValidity(const std::string& name)
{
    if (name.empty())
        return kNameEmpty;
    // Upper case makes "con" match "CON"; the whole name must match, so "Console" passes.
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (std::any_of(kReservedDeviceNames.begin(), kReservedDeviceNames.end(), [&](const char* r) { return upper == r; }))
        return kNameReserved;
    // front and back need the non-empty name ensured above.
    if (name.front() == ' ' || name.back() == ' ')
        return kNameSpaceAtEnd;
    if (name.front() == '.' || name.back() == '.')
        return kNameDotAtEnd;
    // Names become folder and file names.
    if (std::any_of(name.begin(), name.end(), [](char c) {
            // Without the cast, bytes of UTF-8 letters could be negative where char is signed, and
            // would count as control characters.
            const auto u = static_cast<unsigned char>(c);
            return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
        }))
        return kNameBadCharacter;
    return kNameValid;
}

std::string GetNameValidityMessage(std::int32_t code, const std::string& kind)
{
    const std::string start = "This " + kind;
    switch (code)
    {
    case kNameValid: return "";
    case kNameEmpty: return start + " name cannot be empty.";
    case kNameSpaceAtEnd: return start + " name cannot start or end with a space.";
    case kNameDotAtEnd: return start + " name cannot start or end with a dot.";
    case kNameReserved: return start + " name cannot be used because it's reserved by the system.";
    // CheckNameValidity does not return this code, as it looks at the text alone.
    case kNameExists: return start + " already exists.";
    // Also serves kNameBadCharacter.
    default: return start + " name is not allowed.";
    }
}

std::string TrimSpaces(const std::string& text)
{
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto begin = std::find_if_not(text.begin(), text.end(), space);
    if (begin == text.end())
        return {};
    const auto last = std::find_if_not(text.rbegin(), text.rend(), space);
    // base() points one past the last non-space: "  ab " yields positions 2 to 4, hence "ab". An
    // all-blank text must return earlier, or the range would run backwards.
    return std::string(begin, last.base());
}

} // namespace Corvane::JuceCorvaneLib
