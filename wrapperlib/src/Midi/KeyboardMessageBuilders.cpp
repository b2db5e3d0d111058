#include "wrapperlib/src/Midi/KeyboardMessageBuilders.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <cmath>
#include <string>

namespace Corvane::WrapperLib
{

namespace
{
uint8_t ToSevenBitChannel(uint32_t channel) noexcept
{
    return static_cast<uint8_t>(std::trunc(static_cast<float>(channel) * 0.49411768f + 1.0f));
}
} // namespace

juce::MidiMessage BuildColorStringMessage(const std::string& colour, uint8_t itemId, uint8_t patchId)
{
    std::string hex = colour;
    int index = 0;
    if (const auto comma = colour.find(','); comma != std::string::npos)
    {
        hex = colour.substr(0, comma);
        // Read as std::stoi reads: leading blanks and a sign allowed, trailing text ignored.
        index = std::stoi(colour.substr(comma + 1));
    }
    const auto rgb = static_cast<uint32_t>(JuceCorvaneLib::Utf8ToJuce(hex).getHexValue32());
    const std::array<uint8_t, 15> bytes{0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x00, patchId, 0x03, itemId,
                                        ToSevenBitChannel((rgb >> 16) & 0xFF), ToSevenBitChannel((rgb >> 8) & 0xFF),
                                        ToSevenBitChannel(rgb & 0xFF), static_cast<uint8_t>(index & 0xFF), 0xF7};
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

std::vector<uint8_t> BuildTypedMessagePrefix(uint8_t /*first*/, uint8_t a, uint8_t b)
{
    std::vector<uint8_t> bytes(kKeyboardSysexPrefix.begin(), kKeyboardSysexPrefix.end());
    bytes.push_back(0x00);
    bytes.push_back(static_cast<uint8_t>(a & 0x7F));
    bytes.push_back(static_cast<uint8_t>(b & 0x7F));
    return bytes;
}

std::string EncodeTextFields(const std::map<int, std::string>& fields)
{
    std::string bytes;
    for (const auto& [id, text] : fields)
    {
        bytes += static_cast<char>(id & 0xFF);
        bytes += (id == 1 || id == 2) ? text.substr(0, 16) : text;
        bytes += '\0';
    }
    return bytes;
}

std::string EncodeFourFields(const std::array<KeyboardScreenField, 4>& fields)
{
    std::string bytes(1, '\x03');
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        const auto t = static_cast<char>(16 * (i + 1));
        bytes += t;
        bytes += static_cast<char>(fields[i].secondValue);
        bytes += '\0';
        bytes += static_cast<char>(t + 1);
        bytes += fields[i].text;
        bytes += '\0';
        bytes += static_cast<char>(t + 2);
        bytes += static_cast<char>(fields[i].firstValue);
        bytes += '\0';
    }
    return bytes;
}

std::string EncodeIndexedText(uint8_t index, const std::string& text)
{
    std::string bytes{'\x01', '\x01', static_cast<char>(index), '\0', '\x02'};
    bytes += text;
    bytes += '\0';
    return bytes;
}

std::string CenterText(const std::string& text, int width)
{
    if (width <= 0)
        return {};
    const auto w = static_cast<std::size_t>(width);
    if (text.size() > w)
        return text.substr(0, w);
    const std::size_t d = w - text.size();
    std::string result(d / 2, ' ');
    result += text;
    result.append(d / 2 + (d % 2), ' ');
    return result;
}

} // namespace Corvane::WrapperLib
