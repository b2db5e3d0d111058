#include "basictools/common/Base64.h"

#include <algorithm>

namespace Corvane
{

namespace
{
constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Digit(char c) noexcept
{
    const size_t position = kBase64Alphabet.find(c);
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}
} // namespace

std::string EncodeBase64(std::span<const uint8_t> bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t index = 0; index < bytes.size(); index += 3)
    {
        const size_t left = std::min<size_t>(3, bytes.size() - index);
        uint32_t group = uint32_t{bytes[index]} << 16;
        if (left > 1)
            group |= uint32_t{bytes[index + 1]} << 8;
        if (left > 2)
            group |= bytes[index + 2];
        text.push_back(kBase64Alphabet[(group >> 18) & 0x3f]);
        text.push_back(kBase64Alphabet[(group >> 12) & 0x3f]);
        text.push_back(left > 1 ? kBase64Alphabet[(group >> 6) & 0x3f] : '=');
        text.push_back(left > 2 ? kBase64Alphabet[group & 0x3f] : '=');
    }
    return text;
}

bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out)
{
    uint32_t group = 0;
    int digits = 0;
    size_t position = 0;
    for (; position < text.size() && text[position] != '='; ++position)
    {
        const int digit = Base64Digit(text[position]);
        if (digit < 0)
            return false;
        group = (group << 6) | static_cast<uint32_t>(digit);
        if (++digits == 4)
        {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            digits = 0;
        }
    }
    // A tail of 2 or 3 digits holds 1 or 2 bytes; a single digit holds none and is an error.
    if (digits == 1)
        return false;
    if (digits == 2)
        out.push_back(static_cast<uint8_t>(group >> 4));
    else if (digits == 3)
    {
        out.push_back(static_cast<uint8_t>(group >> 10));
        out.push_back(static_cast<uint8_t>(group >> 2));
    }
    // Only padding may follow.
    for (; position < text.size(); ++position)
        if (text[position] != '=')
            return false;
    return true;
}

} // namespace Corvane
