// RPN/NRPN assembly and conversion, and the byte builders of the controller keyboards' messages.
#include "wrapperlib/src/Midi/KeyboardMessageBuilders.h"
#include "wrapperlib/src/Midi/MidiRPN.h"

#include "basictools/math/mapping/PotardMapper.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

using namespace Corvane;
using namespace Corvane::WrapperLib;

namespace
{
// Copies exactly getRawDataSize() bytes, so a comparison covers the length too, including the F0
// and F7 that frame a sysex message.
std::vector<uint8_t> RawBytes(const juce::MidiMessage& message)
{
    return {message.getRawData(), message.getRawData() + message.getRawDataSize()};
}

// The encoders return text with zero bytes inside it. Going from begin() to end() keeps them,
// where a C string would stop at the first.
std::vector<uint8_t> RawBytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Sets the mapping range and the RPN scale and leaves the other members at their defaults.
ParamDescriptor Descriptor(float min, float max, float scale = 1.0f)
{
    ParamDescriptor descriptor;
    descriptor.mMapping.SetRange(min, max);
    descriptor.mRpnScaleFactor = scale;
    return descriptor;
}
} // namespace

TEST(MidiRPN, AssemblesRpnAndNrpnFromTheirFourControllers)
{
    LogCapture log(TempLogConfPath("midi_messages_test"), {"midi"});
    MidiRPN rpn;
    // Controllers 101 and 100 carry the upper and lower 7 bits of the parameter number, 6 and 38
    // those of the value. The message is valid only in the result of the call that completes the
    // four.
    EXPECT_FALSE(rpn.OnControlChange(101, 0, 0).valid);
    EXPECT_FALSE(rpn.OnControlChange(100, 0, 0).valid);
    EXPECT_FALSE(rpn.OnControlChange(6, 2, 0).valid);
    const MidiRPN::Message pitchBendRange = rpn.OnControlChange(38, 0, 0);
    ASSERT_TRUE(pitchBendRange.valid);
    EXPECT_EQ(pitchBendRange.number, 0);
    // 2 * 128 + 0 = 256.
    EXPECT_EQ(pitchBendRange.value, 256);
    EXPECT_FALSE(pitchBendRange.isNRPN);
    EXPECT_EQ(pitchBendRange.channel, 0);
    EXPECT_TRUE(log.Contains("<== RPN Param MSB : 0 LSB : 0 => 0"));
    EXPECT_TRUE(log.Contains("<== RPN Data  MSB : 2 LSB : 0 => 256"));

    // A lone data entry after a complete message gives nothing.
    EXPECT_FALSE(rpn.OnControlChange(6, 2, 0).valid);

    rpn.OnControlChange(99, 1, 0);
    rpn.OnControlChange(98, 8, 0);
    // The MSB 2 received just before the new parameter number must not pair with this LSB, or 2 *
    // 128 + 5 = 261 would come out here.
    EXPECT_FALSE(rpn.OnControlChange(38, 5, 0).valid);
    EXPECT_FALSE(rpn.OnControlChange(7, 100, 5).valid); // other controllers change nothing, whatever their channel
    // The two data bytes may come in either order. The LSB 5 is waiting already, so this MSB
    // completes 1 * 128 + 5 = 133 for parameter 1 * 128 + 8 = 136.
    const MidiRPN::Message nrpn = rpn.OnControlChange(6, 1, 0);
    ASSERT_TRUE(nrpn.valid);
    EXPECT_EQ(nrpn.number, 136);
    EXPECT_EQ(nrpn.value, 133);
    EXPECT_TRUE(nrpn.isNRPN);
    EXPECT_TRUE(log.Contains("<== NPRN Param MSB : 1 LSB : 8 => 136"));
    EXPECT_TRUE(log.Contains("<== NPRN Data  MSB : 1 LSB : 5 => 133"));
}

TEST(MidiRPN, AChannelChangeClearsTheDataBytesOnly)
{
    MidiRPN rpn;
    rpn.OnControlChange(101, 0, 1);
    rpn.OnControlChange(100, 3, 1);
    rpn.OnControlChange(6, 1, 1);
    EXPECT_FALSE(rpn.OnControlChange(38, 1, 2).valid); // the MSB was on channel 1
    // The LSB 1 that arrived on channel 2 was kept, so only the MSB is needed: 1 * 128 + 1 = 129.
    const MidiRPN::Message message = rpn.OnControlChange(6, 1, 2);
    ASSERT_TRUE(message.valid); // the parameter number survived the change to channel 2
    EXPECT_EQ(message.number, 3);
    EXPECT_EQ(message.value, 129);
    EXPECT_EQ(message.channel, 2);
    // A finished message is handed out by the call that completed it; the state read afterwards is
    // not valid again.
    EXPECT_FALSE(rpn.GetMessage().valid);
}

TEST(MidiRPN, ParameterValuesBecomeFourteenBitTwosComplement)
{
    struct Case
    {
        float min, max, scale, value;
        bool ok;
        uint16_t expected;
    };
    // The value is a normalized position, not a number within min..max: 0.0 in -1..1 gives the
    // lowest output. Negative results read as output minus 16384, so 12288 is -4096, 8192 is -8192
    // and 16383 is -1.
    for (const Case& c : {Case{0, 1, 1, 1.0f, true, 8191}, Case{0, 1, 1, 0.5f, true, 4095}, Case{0, 1, 1, 0.0f, true, 0},
                          Case{0, 1, 1, 0.25f, true, 2048}, Case{-1, 1, 1, 0.25f, true, 12288},
                          Case{-1, 1, 1, 0.0f, true, 8192}, Case{-1, 1, 1, 0.49999f, true, 16383},
                          Case{0, 1, 1.5f, 1.0f, true, 12288},
                          Case{0, 1, 3.0f, 1.0f, false, 0}})
    {
        uint16_t out = 0;
        const ParamDescriptor descriptor = Descriptor(c.min, c.max, c.scale);
        EXPECT_EQ(ConvertParamToRpnValue(c.value, descriptor, out), c.ok) << c.min << ".." << c.max << " " << c.value;
        // After a refusal the output holds no result, so it is compared for accepted values only.
        if (c.ok)
        {
            EXPECT_EQ(out, c.expected) << c.min << ".." << c.max << " " << c.value;
        }
    }
}

TEST(MidiRPN, OutOfRangeValuesAreRefusedWithAWarning)
{
    LogCapture log(TempLogConfPath("midi_messages_test"), {"parameters"});
    // Starts at a recognizable 7, which the last check expects unchanged: a refused conversion
    // does not write its output.
    uint16_t out = 7;
    const ParamDescriptor unit = Descriptor(0, 1);
    EXPECT_FALSE(ConvertParamToRpnValue(-0.1f, unit, out));
    EXPECT_TRUE(log.Contains("Converting param to RPN or NRPN failed due to out of mapping range. Value : -0.1 / Mapping Min : 0 / "
                             "Mapping Max : 1"));
    // NaN compares false with both bounds, so a plain "below min or above max" test would let it
    // through.
    EXPECT_FALSE(ConvertParamToRpnValue(std::numeric_limits<float>::quiet_NaN(), unit, out));
    EXPECT_FALSE(ConvertParamToRpnValue(1.5f, unit, out));
    // A scale that takes the product far beyond 16 bits is refused, not wrapped.
    EXPECT_FALSE(ConvertParamToRpnValue(1.0f, Descriptor(0, 1, 1e9f), out));
    EXPECT_EQ(out, 7);
}

TEST(KeyboardMessages, ColourMessages)
{
    // The third argument is sent before the 0x03 and the second after it. Colour parts are halved
    // to fit 7 bits, FF to 7F, and a zero part goes out as 1. Without a comma the index is 0.
    EXPECT_EQ(RawBytes(BuildColorStringMessage("FF0000", 9, 4)),
              (std::vector<uint8_t>{0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x00, 4, 0x03, 9, 0x7F, 0x01, 0x01, 0x00, 0xF7}));
    // 0x80 is 128, halved to 64; the 3 after the comma follows the three colour bytes.
    EXPECT_EQ(RawBytes(BuildColorStringMessage("00FF80,3", 1, 2)),
              (std::vector<uint8_t>{0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x00, 2, 0x03, 1, 1, 127, 64, 3, 0xF7}));
    // A 0x prefix is accepted and short text counts as the low digits: 0x12 is blue 18, sent as 9.
    EXPECT_EQ(RawBytes(BuildColorStringMessage("0x12,1", 0, 0)),
              (std::vector<uint8_t>{0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x00, 0, 0x03, 0, 1, 1, 9, 1, 0xF7}));
}

// The index after the comma is read as std::stoi reads it (blanks and a sign before it, any text
// after it), and only its low 8 bits are sent; a text without a number, or one beyond int, throws.
TEST(KeyboardMessages, ColourIndexReading)
{
    const struct
    {
        const char* text;
        uint8_t index;
    } readable[] = {{"FF0000,3x", 3}, {"FF0000, 3", 3}, {"FF0000,+3", 3}, {"FF0000,258", 2}, {"FF0000,-1", 0xFF},
                    {"FF0000,12,7", 12}};
    // Byte 13 of the 15 is the index, just before the closing F7. 258 is 256 + 2, so 2 is sent.
    for (const auto& c : readable)
        EXPECT_EQ(RawBytes(BuildColorStringMessage(c.text, 0, 0)).at(13), c.index) << c.text;

    // A comma demands a number after it, while a text with no comma at all is accepted.
    for (const char* text : {"FF0000,", "FF0000,x", "FF0000, x3"})
        EXPECT_THROW(BuildColorStringMessage(text, 0, 0), std::invalid_argument) << text;
    EXPECT_THROW(BuildColorStringMessage("FF0000,99999999999", 0, 0), std::out_of_range);
}

TEST(KeyboardMessages, PrefixAndTextEncoders)
{
    // 0x81 is cut to 0x81 & 0x7F = 0x01, as sysex data bytes must stay below 0x80. The first
    // argument leaves no byte in the result, and no F7 closes the prefix.
    EXPECT_EQ(BuildTypedMessagePrefix(0x55, 0x81, 0x12),
              (std::vector<uint8_t>{0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x00, 0x01, 0x12}));

    const std::string name = "ABCDEFGHIJKLMNOPQRST"; // 20 characters
    std::vector<uint8_t> expected{0x01};
    for (char c : name.substr(0, 16))
        expected.push_back(static_cast<uint8_t>(c));
    // A zero ends each text. Fields leave in ascending key order, so key 1 comes before key 5
    // although it was given second.
    for (uint8_t b : std::vector<uint8_t>{0x00, 0x05, 'a', 'b', 'c', 0x00})
        expected.push_back(b);
    EXPECT_EQ(RawBytes(EncodeTextFields({{5, "abc"}, {1, name}})), expected);
    // Key 2 is cut like key 1; key 3 keeps its whole text.
    EXPECT_EQ(EncodeTextFields({{3, name}, {2, name}}),
              std::string("\x02") + name.substr(0, 16) + '\0' + "\x03" + name + '\0');

    EXPECT_EQ(RawBytes(EncodeIndexedText(7, "Hi")), (std::vector<uint8_t>{1, 1, 7, 0, 2, 'H', 'i', 0}));

    const std::array<KeyboardScreenField, 4> fields{
        KeyboardScreenField{"A", 1, 2}, KeyboardScreenField{"", 3, 4}, KeyboardScreenField{"C", 5, 6},
        KeyboardScreenField{"D", 7, 8}};
    // The upper half of each tag is the field's position from 1, the lower half the part: 0 for
    // the third member, 1 for the text, 2 for the second member. An empty text still sends its tag
    // and the closing zero, as 0x21, 0 shows.
    EXPECT_EQ(RawBytes(EncodeFourFields(fields)),
              (std::vector<uint8_t>{3,    0x10, 2, 0, 0x11, 'A', 0, 0x12, 1, 0, 0x20, 4, 0, 0x21, 0, 0x22, 3, 0,
                                    0x30, 6,    0, 0x31, 'C', 0, 0x32, 5, 0, 0x40, 8, 0, 0x41, 'D', 0, 0x42, 7, 0}));

    // Five blanks are left over: 5 / 2 = 2 go in front and the odd one goes behind.
    EXPECT_EQ(CenterText("abc", 8), "  abc   ");
    // A text wider than the field loses its end, and no blanks are added.
    EXPECT_EQ(CenterText("abc", 2), "ab");
    EXPECT_EQ(CenterText("abc", 4), "abc ");
    EXPECT_EQ(CenterText("abc", 3), "abc");
    EXPECT_EQ(CenterText("abc", 0), "");
}
