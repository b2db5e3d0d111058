/*
 * Copies database rows into C++ containers and values, and brings paths into one written form. The
 * readers share a callback signature and get their target as an untyped pointer, so the caller
 * must pair each reader with the right type. They skip a null target and return 0 to let the query
 * go on.
 */
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

int CollectFirstColumn(void* context, int columns, char** texts, char**)
{
    if (context && columns >= 1 && texts[0])
        static_cast<std::vector<std::string>*>(context)->emplace_back(texts[0]);
    return 0;
}

int CollectCharacteristic(void* context, int columns, char** texts, char**)
{
    // The first name of a category creates its list.
    if (context && columns >= 2 && texts[0] && texts[1])
        (*static_cast<std::map<std::string, std::vector<std::string>>*>(context))[texts[1]].emplace_back(texts[0]);
    return 0;
}

int CollectAllColumns(void* context, int columns, char** texts, char**)
{
    auto* target = static_cast<AllColumns*>(context);
    if (!target)
        return 0;
    if (target->columnCount < 0)
        target->columnCount = columns;
    // NULL texts are left out, so a position in `texts` maps to row and column only while no
    // column is NULL.
    const int taken = std::min(columns, target->columnCount);
    for (int c = 0; c < taken; ++c)
        if (texts[c])
            target->texts.emplace_back(texts[c]);
    return 0;
}

int ReadSingleText(void* context, int columns, char** texts, char**)
{
    // NULL becomes an empty string; a query without rows leaves the target untouched.
    if (context && columns == 1)
        *static_cast<std::string*>(context) = texts[0] ? texts[0] : "";
    return 0;
}

int ReadSingleUnsigned(void* context, int columns, char** texts, char**)
{
    if (!context || columns != 1)
        return 0;
    const char* text = texts[0] ? texts[0] : "";
    const char* end = text + std::strlen(text);
    // from_chars accepts neither leading space nor a plus sign, so both are skipped first: " +42"
    // gives 42. Trailing text is ignored, so "12abc" gives 12, while "-1" throws.
    while (text != end && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (text != end && *text == '+')
        ++text;
    std::uint64_t value = 0;
    const auto [last, error] = std::from_chars(text, end, value);
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("stoul argument out of range");
    if (error != std::errc() || last == text)
        throw std::invalid_argument("invalid stoul argument");
    *static_cast<std::uint64_t*>(context) = value;
    return 0;
}

std::string PathToGenericString(const std::string& path, bool strict)
{
    std::string text = path;
    try
    {
        std::error_code error;
        // The error code covers failed lookups; the catch covers what can still throw, such as
        // building the path.
        const std::filesystem::path resolved = strict ? std::filesystem::canonical(path, error)
                                                      : std::filesystem::weakly_canonical(path, error);
        if (!error && !resolved.empty())
            text = resolved.generic_string();
    }
    catch (...)
    {
        text = path;
    }
    // Outside Windows generic_string keeps backslashes, and an unresolved path still has its own.
    std::replace(text.begin(), text.end(), '\\', '/');
    // Makes "c:/a" and "C:/a" compare equal.
    if (text.size() >= 3 && text[1] == ':' && (text[2] == '/' || text[2] == '\\'))
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace Corvane::JuceCorvaneLib
