#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Corvane::WrapperLib
{

// Pure builders of the system-exclusive messages of the maker's controller keyboards. Every
// message of that protocol starts with F0 00 7E 5D 7F 42 and ends with F7.

/// The six bytes every keyboard message starts with.
inline constexpr std::array<uint8_t, 6> kKeyboardSysexPrefix{0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42};

/// The 15-byte LED colour message for "RRGGBB" or "RRGGBB,index" (the colour read as JUCE reads
/// hexadecimal: non-digits skipped; the index read as std::stoi reads it, low 8 bits sent). An
/// index that does not start with a decimal number throws std::invalid_argument, one out of the
/// int range std::out_of_range; the output manager's dispatch catches and logs both.
juce::MidiMessage BuildColorStringMessage(const std::string& colour, uint8_t itemId, uint8_t patchId);

/// The 9-byte start of a typed message: the prefix, 00, a and b (7 bits each). `first` is unused.
std::vector<uint8_t> BuildTypedMessagePrefix(uint8_t first, uint8_t a, uint8_t b);

/// For each field in ascending id order: the id's low byte, the text (16 characters at most for
/// ids 1 and 2) and 00.
std::string EncodeTextFields(const std::map<int, std::string>& fields);

/// One screen field of EncodeFourFields.
struct KeyboardScreenField
{
    std::string text;
    uint8_t firstValue = 0;
    uint8_t secondValue = 0;
};

/// 03, then per field i (t = 16 x (i + 1)): t, second value, 00, t + 1, text, 00, t + 2, first value, 00.
std::string EncodeFourFields(const std::array<KeyboardScreenField, 4>& fields);

/// 01 01 index 00 02 text 00.
std::string EncodeIndexedText(uint8_t index, const std::string& text);

/// The text centred in `width` characters (cut to width when longer).
std::string CenterText(const std::string& text, int width);

} // namespace Corvane::WrapperLib
