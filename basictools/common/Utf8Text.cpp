#include "basictools/common/Utf8Text.h"

#include <utf8cpp/utf8.h>

#include <iterator>
#include <stdexcept>

namespace Corvane
{

std::string CutUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    std::size_t cut = maxBytes;
    // Step back over continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut));
}

std::string RepairUtf8(std::string_view text)
{
    if (utf8::is_valid(text.begin(), text.end()))
        return std::string(text);
    std::string repaired;
    repaired.reserve(text.size() + 8);
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
    return repaired;
}

std::wstring ToWideString(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    try
    {
        if constexpr (sizeof(wchar_t) >= 4)
            utf8::utf8to32(text.begin(), text.end(), std::back_inserter(wide));
        else
            utf8::utf8to16(text.begin(), text.end(), std::back_inserter(wide));
    }
    catch (const utf8::exception& error)
    {
        throw std::range_error(std::string("ToWideString: not valid UTF-8 (") + error.what() + ")");
    }
    return wide;
}

} // namespace Corvane
