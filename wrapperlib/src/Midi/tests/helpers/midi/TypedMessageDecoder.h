#pragma once

// Reads a typed keyboard message back: the id, then each field's index and its bytes up to the
// zero that ends it. A zero byte value is written as the value and then the end zero, which an
// empty text never is (field indices rise, so no later field has index 0).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::WrapperLib::Testing
{

struct DecodedMessage
{
    uint8_t id = 0;
    std::map<uint8_t, std::vector<uint8_t>> fields;
    bool valid = false;

    bool Has(uint8_t index) const { return fields.count(index) != 0; }
    /// The single byte of a byte field; none when the field is absent or longer.
    std::optional<uint8_t> Byte(uint8_t index) const
    {
        const auto found = fields.find(index);
        if (found == fields.end() || found->second.size() != 1)
            return std::nullopt;
        return found->second.front();
    }
    std::string Text(uint8_t index) const
    {
        const auto found = fields.find(index);
        return found == fields.end() ? std::string() : std::string(found->second.begin(), found->second.end());
    }
};

/// Decodes a typed payload; `valid` is false when a field has no end zero.
inline DecodedMessage DecodeTypedMessage(const std::vector<uint8_t>& bytes)
{
    DecodedMessage message;
    if (bytes.empty())
        return message;
    message.id = bytes[0];
    std::size_t at = 1;
    while (at < bytes.size())
    {
        const uint8_t index = bytes[at++];
        std::vector<uint8_t> content;
        while (at < bytes.size() && bytes[at] != 0)
            content.push_back(bytes[at++]);
        if (at >= bytes.size())
            return message;
        ++at;
        if (content.empty() && at < bytes.size() && bytes[at] == 0)
        {
            content.push_back(0);
            ++at;
        }
        message.fields[index] = std::move(content);
    }
    message.valid = true;
    return message;
}

inline DecodedMessage DecodeTypedMessage(const std::string& bytes)
{
    return DecodeTypedMessage(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

/// The kind of a field as its sender writes it: a byte, a 14-bit value, a colour or a text.
enum class FieldKind
{
    kByte,
    kWide,
    kColour,
    kText,
};

/// Decodes a payload whose field kinds are known (a byte or wide value of 0 is then read as
/// such); a field index missing from `kinds` is read as a text.
inline DecodedMessage DecodeTypedMessage(const std::vector<uint8_t>& bytes, const std::map<uint8_t, FieldKind>& kinds)
{
    DecodedMessage message;
    if (bytes.empty())
        return message;
    message.id = bytes[0];
    std::size_t at = 1;
    while (at < bytes.size())
    {
        const uint8_t index = bytes[at++];
        const auto kind = kinds.find(index);
        std::vector<uint8_t> content;
        if (kind != kinds.end() && kind->second != FieldKind::kText)
        {
            const std::size_t size = kind->second == FieldKind::kByte ? 1 : kind->second == FieldKind::kWide ? 2 : 3;
            if (at + size >= bytes.size() || bytes[at + size] != 0)
                return message;
            content.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
            at += size + 1;
        }
        else
        {
            while (at < bytes.size() && bytes[at] != 0)
                content.push_back(bytes[at++]);
            if (at >= bytes.size())
                return message;
            ++at;
        }
        message.fields[index] = std::move(content);
    }
    message.valid = true;
    return message;
}

/// The 14-bit value of a wide field; none when absent.
inline std::optional<uint16_t> WideOf(const DecodedMessage& message, uint8_t index)
{
    const auto found = message.fields.find(index);
    if (found == message.fields.end() || found->second.size() != 2)
        return std::nullopt;
    return static_cast<uint16_t>((found->second[0] << 7) | found->second[1]);
}

} // namespace Corvane::WrapperLib::Testing
