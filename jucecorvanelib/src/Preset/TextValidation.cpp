#include "jucecorvanelib/src/Preset/TextValidation.h"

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
    const char first = text[0];
    if (!((first >= '0' && first <= '9') || first == '-' || first == '+'))
        return false;
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    // A lone sign converts nothing: the end stays at the start.
    return end != text.c_str() && end == text.c_str() + text.size();
}

} // namespace Corvane::JuceCorvaneLib
