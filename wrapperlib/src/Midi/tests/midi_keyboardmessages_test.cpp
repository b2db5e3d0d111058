// Keyboard system-exclusive messages: the item builders through the output manager's dispatch,
// and the typed screen payloads with their composers and icon tables.
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Format.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Midi/SysexItemBuilders.h"

#include "helpers/midi/RecordingMidiPort.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <sstream>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::Testing;

namespace
{
Bytes FromHex(const std::string& text)
{
    Bytes bytes;
    std::istringstream in(text);
    std::string token;
    while (in >> token)
        bytes.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
    return bytes;
}

std::vector<std::string> HexAll(const std::vector<Bytes>& messages)
{
    std::vector<std::string> out;
    for (const Bytes& message : messages)
        out.push_back(Hex(message));
    return out;
}

struct ActionFields
{
    OutputMidiActionKind kind;
    int version;
    int itemId = -1;
    std::vector<int> items = {};
    bool multiple = false;
    int subCommand = -1;
    int onValue = -1;
    int discrete = 0;
    std::vector<std::string> values = {};
    uint8_t index = 0;
};

OutputMidiAction MakeAction(const ActionFields& fields)
{
    OutputMidiAction action;
    action.mKind = fields.kind;
    action.mVersion = fields.version;
    action.mParamId = 5;
    action.mItemId = fields.itemId;
    action.mItems = fields.items;
    action.mUseMultipleItems = fields.multiple;
    action.mSubCommandId = fields.subCommand;
    action.mOnValue = fields.onValue;
    action.mDiscreteItemCount = fields.discrete;
    action.mValues = fields.values;
    action.mIndex = fields.index;
    return action;
}

ParamValue Data(const std::string& bytes)
{
    return ParamValue(bytes.data(), bytes.size());
}

// A controller "Keys" with patch ids 0x21 (set values) and 0x33 (global) and an open port.
class KeyboardBuildersTest : public ::testing::Test
{
protected:
    KeyboardBuildersTest() : manager(std::make_unique<RecordingMidiPortFactory>(recording))
    {
        ControllerDefinition definition;
        definition.mName = "Keys";
        definition.mOutputNames = {"Keys Out"};
        definition.mPatchIdSetValues = 0x21;
        definition.mPatchIdGlobal = 0x33;
        manager.GetControllers().push_back(definition);
        EXPECT_EQ(manager.SetCurrentController(manager.GetControllerByName("Keys"), {"Keys Out"}, "", ""), 1);
        recording.Take();
    }

    std::vector<std::string> Dispatch(const ActionFields& fields, const ParamValue& value)
    {
        manager.ExecuteAction(MakeAction(fields), value);
        return HexAll(recording.Take());
    }

    juce::ScopedJuceInitialiser_GUI juce;
    PortRecording recording;
    OutputMidiManager manager;
};

struct BuilderCase
{
    const char* name;
    ActionFields fields;
    ParamValue value;
    std::vector<std::string> expected;
};

using ActionKind = OutputMidiActionKind;
const std::string k120(120, 'a');
const float kNotANumber = std::numeric_limits<float>::quiet_NaN();
constexpr const char* kNotANumberText = "Output MIDI value is not a number, read as 0";

TEST_F(KeyboardBuildersTest, GoldenBytesThroughTheDispatch)
{
    const std::string twoWords = std::string("Piano") + '\0' + "Strong";
    const std::vector<BuilderCase> cases = {
        {"value 1.0 is limited to 7F", {ActionKind::SetValue, 1, 9}, 1.0f, {"F0 00 7E 5D 02 02 03 09 7F F7"}},
        {"value 0.999", {ActionKind::SetValue, 1, 9}, 0.999f, {"F0 00 7E 5D 02 02 03 09 7F F7"}},
        {"value 0.5", {ActionKind::SetValue, 1, 9}, 0.5f, {"F0 00 7E 5D 02 02 03 09 40 F7"}},
        {"discrete 3 at 0.5", {.kind = ActionKind::SetValue, .version = 1, .itemId = 9, .discrete = 3}, 0.5f,
         {"F0 00 7E 5D 02 02 03 09 01 F7"}},
        {"discrete 3 at 1.0", {.kind = ActionKind::SetValue, .version = 1, .itemId = 9, .discrete = 3}, 1.0f,
         {"F0 00 7E 5D 02 02 03 09 02 F7"}},
        {"onvalue 0 whatever the value", {.kind = ActionKind::SetValue, .version = 1, .itemId = 9, .onValue = 0}, 1.0f,
         {"F0 00 7E 5D 02 02 03 09 00 F7"}},
        {"led with onvalue 0 stays dark", {.kind = ActionKind::SetLed, .version = 1, .itemId = 9, .onValue = 0}, 1.0f,
         {"F0 00 7E 5D 02 08 03 09 00 F7"}},
        {"list [5, 0, 7] at 0.4 selects item 0", {.kind = ActionKind::SetValue, .version = 1, .items = {5, 0, 7}}, 0.4f,
         {"F0 00 7E 5D 02 02 03 05 00 F7", "F0 00 7E 5D 02 02 03 07 00 F7"}},
        {"list [5, 0, 7] at 0.9 lights 7", {.kind = ActionKind::SetValue, .version = 1, .items = {5, 0, 7}}, 0.9f,
         {"F0 00 7E 5D 02 02 03 05 00 F7", "F0 00 7E 5D 02 02 03 07 00 F7", "F0 00 7E 5D 02 02 03 07 7F F7"}},
        {"multiple items are refused for set_value", {.kind = ActionKind::SetValue, .version = 1, .items = {5}, .multiple = true},
         1.0f, {}},
        {"set_led v2 at exactly 0.5 is off", {ActionKind::SetLed, 2, 0x44}, 0.5f, {"F0 00 7E 5D 7F 42 02 33 10 44 00 F7"}},
        {"set_led v2 above 0.5", {ActionKind::SetLed, 2, 0x44}, 0.51f, {"F0 00 7E 5D 7F 42 02 33 10 44 7F F7"}},
        {"set_value v2 without subcommandid sends 00", {ActionKind::SetValue, 2, 0x44}, 0.5f,
         {"F0 00 7E 5D 7F 42 02 21 00 44 40 F7"}},
        {"connect without subcommandid sends FF", {ActionKind::Connect, 3, 0x44}, 0.0f, {"F0 00 7E 5D 7F 42 00 33 FF 44 F7"}},
        {"led colour list sends the colour to every item",
         {.kind = ActionKind::SetLedColor, .version = 2, .items = {3, 0, 4}, .onValue = 0x25}, 0.0f,
         {"F0 00 7E 5D 7F 42 02 33 11 03 25 F7", "F0 00 7E 5D 7F 42 02 33 11 04 25 F7"}},
        {"wide 1.0", {ActionKind::SetValueWide, 2, 0x44}, 1.0f, {"F0 00 7E 5D 7F 42 0A 21 00 44 7F 7F F7"}},
        {"wide 0.5", {ActionKind::SetValueWide, 2, 0x44}, 0.5f, {"F0 00 7E 5D 7F 42 0A 21 00 44 40 00 F7"}},
        {"wide list on value is 127", {.kind = ActionKind::SetValueWide, .version = 2, .items = {0, 6}}, 1.0f,
         {"F0 00 7E 5D 7F 42 0A 21 00 06 00 00 F7", "F0 00 7E 5D 7F 42 0A 21 00 06 00 7F F7"}},
        {"display v2 keeps the inner NUL", {ActionKind::Lcd, 2}, Data(twoWords),
         {"F0 00 7E 5D 7F 42 04 33 60 50 69 61 6E 6F 00 53 74 72 6F 6E 67 F7"}},
        {"display v2 starting with two NULs sends nothing", {ActionKind::Lcd, 2}, Data(std::string("\0\0ab", 4)), {}},
        {"display v2 of a float sends nothing", {ActionKind::Lcd, 2}, 1.0f, {}},
        {"colour string v3 with extra", {.kind = ActionKind::SetLedColorString, .version = 3, .itemId = 0x12, .values = {"FF8000,3"}},
         0.0f, {"F0 00 7E 5D 7F 42 00 33 03 12 7F 40 01 03 F7"}},
        {"colour string v3 black", {.kind = ActionKind::SetLedColorString, .version = 3, .itemId = 0x12, .values = {"000000"}},
         0.0f, {"F0 00 7E 5D 7F 42 00 33 03 12 01 01 01 00 F7"}},
        {"colour string selects by value",
         {.kind = ActionKind::SetLedColorString, .version = 3, .itemId = 0x12, .values = {"000000", "FF8000,3"}}, 0.75f,
         {"F0 00 7E 5D 7F 42 00 33 03 12 7F 40 01 03 F7"}},
        {"colour string without strings sends nothing", {.kind = ActionKind::SetLedColorString, .version = 3, .itemId = 0x12},
         1.0f, {}},
        {"property over multiple items [3, 4]",
         {.kind = ActionKind::SetProperty, .version = 3, .items = {3, 4}, .multiple = true, .subCommand = 2, .index = 7}, 0.5f,
         {"F0 00 7E 5D 7F 42 00 21 02 03 07 40 00 F7", "F0 00 7E 5D 7F 42 00 21 02 04 07 40 00 F7"}},
        {"property over a plain list is refused", {.kind = ActionKind::SetProperty, .version = 3, .items = {3, 4}}, 0.5f, {}},
        {"soft connect", {.kind = ActionKind::SoftConnect, .version = 3, .subCommand = 0x0C}, 1.0f,
         {"F0 00 7E 5D 7F 42 00 33 0C 01 F7"}},
        // Item numbers above 7F: version 1 keeps their low 7 bits, the later versions their low byte.
        {"value v1 item 85", {ActionKind::SetValue, 1, 0x85}, 0.5f, {"F0 00 7E 5D 02 02 03 05 40 F7"}},
        {"led v1 item 85", {ActionKind::SetLed, 1, 0x85}, 1.0f, {"F0 00 7E 5D 02 08 03 05 7F F7"}},
        {"value v2 item 85", {ActionKind::SetValue, 2, 0x85}, 0.5f, {"F0 00 7E 5D 7F 42 02 21 00 85 40 F7"}},
        {"led v2 item 85", {ActionKind::SetLed, 2, 0x85}, 1.0f, {"F0 00 7E 5D 7F 42 02 33 10 85 7F F7"}},
        {"led colour v2 item 85", {.kind = ActionKind::SetLedColor, .version = 2, .itemId = 0x85, .onValue = 0x25}, 1.0f,
         {"F0 00 7E 5D 7F 42 02 33 11 85 25 F7"}},
        {"property v3 item 85", {.kind = ActionKind::SetProperty, .version = 3, .itemId = 0x85, .subCommand = 2, .index = 7},
         0.5f, {"F0 00 7E 5D 7F 42 00 21 02 85 07 40 00 F7"}},
        {"property over multiple items sends to item 0 too",
         {.kind = ActionKind::SetProperty, .version = 3, .items = {0, 4}, .multiple = true, .subCommand = 2, .index = 7}, 0.5f,
         {"F0 00 7E 5D 7F 42 00 21 02 00 07 40 00 F7", "F0 00 7E 5D 7F 42 00 21 02 04 07 40 00 F7"}},
        {"negative discrete count gives 0", {.kind = ActionKind::SetValue, .version = 1, .itemId = 9, .discrete = -1}, 0.5f,
         {"F0 00 7E 5D 02 02 03 09 00 F7"}},
        {"display v2 with only a second line", {ActionKind::Lcd, 2}, Data(std::string("\0ab", 3)),
         {"F0 00 7E 5D 7F 42 04 33 60 00 61 62 F7"}},
        {"display v2 with only a line feed after the NUL", {ActionKind::Lcd, 2}, Data(std::string("\0\n", 2)),
         {"F0 00 7E 5D 7F 42 04 33 60 00 0A F7"}},
        {"display v3 masks its data", {.kind = ActionKind::Lcd, .version = 3, .subCommand = 0x41}, Data("\x1C\x81"),
         {"F0 00 7E 5D 7F 42 00 33 41 1C 01 F7"}},
        // 1.5f is 3F C0 00 00: its bytes in memory order, each masked.
        {"display v3 of a float sends its 4 bytes", {.kind = ActionKind::Lcd, .version = 3, .subCommand = 0x41}, 1.5f,
         {"F0 00 7E 5D 7F 42 00 33 41 00 00 40 3F F7"}},
    };
    for (const BuilderCase& c : cases)
        EXPECT_EQ(Dispatch(c.fields, c.value), c.expected) << c.name;
}

// The builders' log lines (category "midi") beside their bytes, for the forms the table above
// leaves out: item and list forms of every kind, a given subcommand, the refused lists.
TEST_F(KeyboardBuildersTest, BuildersLogWhatTheySend)
{
    struct LoggedCase
    {
        const char* name;
        ActionFields fields;
        ParamValue value;
        std::vector<std::string> expected;
        std::vector<std::pair<int, std::string>> logged;
    };
    const std::vector<LoggedCase> cases = {
        {"value item", {ActionKind::SetValue, 1, 9}, 0.5f, {"F0 00 7E 5D 02 02 03 09 40 F7"},
         {{CLog::kDebug, "SetValue: itemid 9, value 64 (float val: 0.5)"}}},
        {"value list", {.kind = ActionKind::SetValue, .version = 2, .items = {5, 0, 7}}, 0.9f,
         {"F0 00 7E 5D 7F 42 02 21 00 05 00 F7", "F0 00 7E 5D 7F 42 02 21 00 07 00 F7", "F0 00 7E 5D 7F 42 02 21 00 07 7F F7"},
         {{CLog::kDebug, "SetValue: set itemids [5,0,7] values to 0."}, {CLog::kDebug, "SetValue: set itemid 7 value to 127"}}},
        {"value multiple", {.kind = ActionKind::SetValue, .version = 1, .items = {5}, .multiple = true}, 1.0f, {},
         {{CLog::kError, "SetValue: mUseMultipleItems support not implemented."}}},
        {"value v2 subcommand", {.kind = ActionKind::SetValue, .version = 2, .itemId = 0x44, .subCommand = 0x105}, 0.5f,
         {"F0 00 7E 5D 7F 42 02 21 05 44 40 F7"}, {}},
        {"wide item", {.kind = ActionKind::SetValueWide, .version = 2, .itemId = 0x44, .subCommand = 6}, 0.5f,
         {"F0 00 7E 5D 7F 42 0A 21 06 44 40 00 F7"}, {{CLog::kDebug, "SetValueWide: itemid 68, value 8192 (float val: 0.5)"}}},
        {"wide list", {.kind = ActionKind::SetValueWide, .version = 2, .items = {0, 6}}, 1.0f,
         {"F0 00 7E 5D 7F 42 0A 21 00 06 00 00 F7", "F0 00 7E 5D 7F 42 0A 21 00 06 00 7F F7"},
         {{CLog::kDebug, "SetValueWide: set itemids [0,6] values to 0."}, {CLog::kDebug, "SetValueWide: set itemid 6 value to 127"}}},
        {"wide multiple", {.kind = ActionKind::SetValueWide, .version = 2, .items = {0, 6}, .multiple = true}, 1.0f, {},
         {{CLog::kError, "SetValueWide: mUseMultipleItems support not implemented."}}},
        {"led v1 item", {ActionKind::SetLed, 1, 9}, 1.0f, {"F0 00 7E 5D 02 08 03 09 7F F7"},
         {{CLog::kDebug, "SetLed: itemid 9, LED value 127 (float val: 1)"}}},
        {"led v1 list", {.kind = ActionKind::SetLed, .version = 1, .items = {5, 0, 7}}, 0.9f,
         {"F0 00 7E 5D 02 08 03 05 00 F7", "F0 00 7E 5D 02 08 03 07 00 F7", "F0 00 7E 5D 02 08 03 07 7F F7"},
         {{CLog::kDebug, "SetLed: set itemids [5,0,7] LEDs to 0."}, {CLog::kDebug, "SetLed: set itemid 7 LED to 127"}}},
        {"led v2 list lights the selected item with onvalue",
         {.kind = ActionKind::SetLed, .version = 2, .items = {3, 4}, .onValue = 0x25}, 0.2f,
         {"F0 00 7E 5D 7F 42 02 33 10 03 00 F7", "F0 00 7E 5D 7F 42 02 33 10 04 00 F7", "F0 00 7E 5D 7F 42 02 33 10 03 25 F7"},
         {{CLog::kDebug, "SetLed: set itemids [3,4] LEDs to 0."}, {CLog::kDebug, "SetLed: set itemid 3 LED to 37"}}},
        {"led v2 list whose selected item is 0", {.kind = ActionKind::SetLed, .version = 2, .items = {0, 4}}, 0.2f,
         {"F0 00 7E 5D 7F 42 02 33 10 04 00 F7"}, {{CLog::kDebug, "SetLed: set itemids [0,4] LEDs to 0."}}},
        {"led colour item above 0.5", {.kind = ActionKind::SetLedColor, .version = 2, .itemId = 0x12, .onValue = 0x25}, 0.75f,
         {"F0 00 7E 5D 7F 42 02 33 11 12 25 F7"}, {{CLog::kDebug, "SetLedColor: itemid 18, LED color37 (float val: 0.75)"}}},
        {"led colour item at 0.5", {.kind = ActionKind::SetLedColor, .version = 2, .itemId = 0x12, .onValue = 0x25}, 0.5f,
         {"F0 00 7E 5D 7F 42 02 33 11 12 00 F7"}, {{CLog::kDebug, "SetLedColor: itemid 18, LED color0 (float val: 0.5)"}}},
        {"led colour list", {.kind = ActionKind::SetLedColor, .version = 2, .items = {3, 0, 4}, .onValue = 0x25}, 0.0f,
         {"F0 00 7E 5D 7F 42 02 33 11 03 25 F7", "F0 00 7E 5D 7F 42 02 33 11 04 25 F7"},
         {{CLog::kDebug, "SetLed: set itemids [3,0,4] LEDs color to 37"}}},
        {"colour string v2 selects among the strings",
         {.kind = ActionKind::SetLedColorString, .version = 2, .itemId = 0x12, .values = {"ab", "cd", "ef"}}, 0.5f,
         {"F0 00 7E 5D 7F 42 04 33 16 12 63 64 F7"}, {{CLog::kDebug, "SetLedColorString: itemid 18, LED colorcd"}}},
        {"colour string v2 list sends nothing",
         {.kind = ActionKind::SetLedColorString, .version = 2, .items = {3}, .values = {"ab"}}, 0.5f, {}, {}},
        {"display v2", {ActionKind::Lcd, 2}, Data("Hi"), {"F0 00 7E 5D 7F 42 04 33 60 48 69 F7"},
         {{CLog::kDebug, "DisplayString: value Hi"}, {CLog::kInfo, "[DisplayString] Hi"}}},
        {"connect with subcommandid", {.kind = ActionKind::Connect, .version = 3, .itemId = 0x44, .subCommand = 0x0C}, 0.0f,
         {"F0 00 7E 5D 7F 42 00 33 0C 44 F7"}, {}},
        {"property over a plain list", {.kind = ActionKind::SetProperty, .version = 3, .items = {3, 4}}, 0.5f, {},
         {{CLog::kError, "SetProperty: Group ids classic behavior not implemented."}}},
        // A value that is not a number is read as 0: the first step, item or string.
        {"value item not a number", {ActionKind::SetValue, 1, 9}, kNotANumber, {"F0 00 7E 5D 02 02 03 09 00 F7"},
         {{CLog::kError, kNotANumberText}}},
        {"value list not a number", {.kind = ActionKind::SetValue, .version = 1, .items = {5, 0, 7}}, kNotANumber,
         {"F0 00 7E 5D 02 02 03 05 00 F7", "F0 00 7E 5D 02 02 03 07 00 F7", "F0 00 7E 5D 02 02 03 05 7F F7"},
         {{CLog::kError, kNotANumberText}}},
        {"led list not a number", {.kind = ActionKind::SetLed, .version = 1, .items = {5, 7}}, kNotANumber,
         {"F0 00 7E 5D 02 08 03 05 00 F7", "F0 00 7E 5D 02 08 03 07 00 F7", "F0 00 7E 5D 02 08 03 05 7F F7"},
         {{CLog::kError, kNotANumberText}}},
        {"colour string not a number",
         {.kind = ActionKind::SetLedColorString, .version = 2, .itemId = 0x12, .values = {"ab", "cd"}}, kNotANumber,
         {"F0 00 7E 5D 7F 42 04 33 16 12 61 62 F7"}, {{CLog::kError, kNotANumberText}}},
        {"property not a number", {.kind = ActionKind::SetProperty, .version = 3, .itemId = 0x44, .subCommand = 2, .index = 7},
         kNotANumber, {"F0 00 7E 5D 7F 42 00 21 02 44 07 00 00 F7"}, {{CLog::kError, kNotANumberText}}},
    };
    for (const LoggedCase& c : cases)
    {
        LogCapture log({"midi"});
        EXPECT_EQ(Dispatch(c.fields, c.value), c.expected) << c.name;
        for (const auto& [level, text] : c.logged)
            EXPECT_TRUE(log.HasMessage("midi", level, text)) << c.name << ": " << text;
    }
}

TEST_F(KeyboardBuildersTest, LongTextsAreCut)
{
    const auto display = Dispatch({ActionKind::Lcd, 2}, Data(k120));
    ASSERT_EQ(display.size(), 1u);
    EXPECT_EQ(FromHex(display[0]).size(), 9u + 99u + 1u);

    const auto colour = Dispatch({.kind = ActionKind::SetLedColorString, .version = 2, .itemId = 0x12, .values = {k120}}, 0.0f);
    ASSERT_EQ(colour.size(), 1u);
    const Bytes bytes = FromHex(colour[0]);
    EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + 10)), "F0 00 7E 5D 7F 42 04 33 16 12");
    EXPECT_EQ(bytes.size(), 10u + 98u + 1u);
}

TEST_F(KeyboardBuildersTest, ColourStringWithoutValueStringsIsLoggedOnce)
{
    LogCapture log({"midi"});
    Dispatch({.kind = ActionKind::SetLedColorString, .version = 2, .itemId = 0x12}, 1.0f);
    EXPECT_EQ(log.CountMessage("midi", CLog::kError, "SetLedColorString: itemid 18 names no string"), 1u);
}

// A colour index that is not a number, or beyond int, makes the builder throw: the dispatch
// catches it, logs the action's failure and sends nothing.
TEST_F(KeyboardBuildersTest, ColourStringWithABadIndexIsLoggedAndSendsNothing)
{
    for (const char* colour : {"FF8000,", "FF8000,x", "FF8000,99999999999"})
    {
        LogCapture log({"midi"});
        EXPECT_TRUE(
            Dispatch({.kind = ActionKind::SetLedColorString, .version = 3, .itemId = 0x12, .values = {colour}}, 0.0f)
                .empty())
            << colour;
        // "stoi" is what() of the standard library's exceptions.
        EXPECT_EQ(log.CountMessage("midi", CLog::kError, "OutputMidiManager: action set_led_color_string failed: stoi"), 1u)
            << colour;
    }
}

TEST(KeyboardTextMessages, FramesAndLimits)
{
    const Bytes data{0x01, 0xC1};
    const juce::MidiMessage text = MakeTextMessageV3(0x85, 0x02, data);
    EXPECT_EQ(Hex(Bytes(text.getRawData(), text.getRawData() + text.getRawDataSize())),
              "F0 00 7E 5D 7F 42 00 05 02 01 41 F7");
    const juce::MidiMessage noItem = MakeItemTextMessageV2(0x16, "ab", 0x33, -1);
    EXPECT_EQ(Hex(Bytes(noItem.getRawData(), noItem.getRawData() + noItem.getRawDataSize())),
              "F0 00 7E 5D 7F 42 04 33 16 61 62 F7");
    EXPECT_EQ(MakeItemTextMessageV2(0x16, k120, 0x33, -1).getRawDataSize(), 9 + 99 + 1);
}

// ---- Typed messages ----

std::string Built(const DV3Format::TypedMessage& message)
{
    return Hex(message.Build());
}

TEST(DV3TypedMessage, FieldEncodings)
{
    using DV3Format::FieldValue;
    using DV3Format::TypedMessage;
    struct Case
    {
        const char* name;
        TypedMessage message;
        const char* expected;
    };
    // Text fields are views: the lines outlive the messages that refer to them.
    const TextWithColour plain{"A", 0, false};
    const TextWithColour coloured{"A", 0xFFFFFFFF, true};
    const std::vector<Case> cases = {
        {"id 0 alone", TypedMessage(0), "00"},
        {"colour", TypedMessage(0).SetField(0, FieldValue::Colour(0xFF00BCFA)), "00 00 01 5D 7C 00"},
        {"wide 0x3FFF", TypedMessage(20).SetField(2, FieldValue::Wide(0x3FFF)), "14 02 7F 7F 00"},
        {"wide 0x4000", TypedMessage(20).SetField(2, FieldValue::Wide(0x4000)), "14 02 00 00 00"},
        {"wide 200", TypedMessage(20).SetField(2, FieldValue::Wide(200)), "14 02 01 48 00"},
        {"byte 0x80", TypedMessage(1).SetField(1, FieldValue::Byte(0x80)), "01 01 00 00"},
        {"byte 130", TypedMessage(1).SetField(1, FieldValue::Byte(130)), "01 01 02 00"},
        {"empty text", TypedMessage(1).SetField(4, FieldValue::Text("")), "01 04 00"},
        {"text masked", TypedMessage(1).SetField(4, FieldValue::Text("\xC1z")), "01 04 41 7A 00"},
        {"index order", TypedMessage(1).SetField(3, FieldValue::Byte(3)).SetField(1, FieldValue::Byte(1)),
         "01 01 01 00 03 03 00"},
        {"overwrite", TypedMessage(1).SetField(3, FieldValue::Byte(3)).SetField(3, FieldValue::Byte(4)), "01 03 04 00"},
        {"line without colour", TypedMessage(12).SetTextWithColour(0, plain), "0C 00 41 00 01 00 00"},
        {"line with colour", TypedMessage(12).SetTextWithColour(3, coloured),
         "0C 03 41 00 04 01 00 05 7F 7F 7F 00"},
        {"id low byte only", TypedMessage(0x1FF), "FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Built(c.message), c.expected) << c.name;
    for (const auto& [channel, wire] : std::vector<std::pair<uint32_t, uint8_t>>{{0, 1}, {3, 2}, {128, 64}, {254, 126}, {255, 127}})
        EXPECT_EQ(DV3Format::ColourChannel(channel), wire) << channel;
}

TEST(DV3TypedMessage, ComposersCutTheirTexts)
{
    EXPECT_EQ(Hex(DV3Format::ComposePopupMessage({"A", 0, false}, {"B", 0, false})), "18 00 41 00 01 00 00 03 42 00 04 00 00");
    EXPECT_EQ(Hex(DV3Format::ComposePopupItemMessage({"ab\ncd", "xy", 5, std::nullopt, 28})),
              "1C 00 61 62 00 01 78 79 00 02 05 00 03 00 00");
    EXPECT_EQ(Hex(DV3Format::ComposePopupItemMessage({"a", "", 5, 0xFF000000u, 29})),
              "1D 00 61 00 01 00 02 05 00 03 01 00 04 01 01 01 00");
    EXPECT_EQ(Hex(DV3Format::ComposeButtonTextMessage(2, 1, "abcdefghijkl", "", std::nullopt, std::nullopt)),
              "03 00 01 00 01 01 00 02 00 00 05 61 62 63 64 65 66 67 68 69 6A 00 06 00");
    EXPECT_EQ(Hex(DV3Format::ComposeButtonTextMessage(0, 2, "a", "b", uint16_t{24}, 0xFF000000u)),
              "01 00 02 00 01 02 00 02 01 00 03 18 00 04 01 01 01 00 05 61 00 06 62 00");
}

TEST(DV3TypedMessage, IconTables)
{
    EXPECT_EQ(DV3Format::TypeIconCode("Brass & Winds"), 2);
    EXPECT_EQ(DV3Format::TypeIconCode("Vocal"), 14);
    EXPECT_EQ(DV3Format::TypeIconCode("bass"), 15);
    EXPECT_EQ(DV3Format::TypeIconCode(""), 15);
    EXPECT_EQ(DV3Format::InstrumentIconCode(0), std::nullopt);
    EXPECT_EQ(DV3Format::InstrumentIconCode(60), 18);
    EXPECT_EQ(DV3Format::InstrumentIconCode(97), 88);
    EXPECT_EQ(DV3Format::InstrumentIconCode(10), 59);
    EXPECT_EQ(DV3Format::InstrumentIconCode(500), 59);
    for (const auto& [name, code] : std::vector<std::pair<const char*, uint16_t>>{
             {"edit", 24}, {"delete", 16}, {"search", 22}, {"validate", 15}, {"previous", 1}, {"next", 2}, {"like", 17}, {"liked", 18}})
        EXPECT_EQ(DV3Format::ButtonIconCode(name), code) << name;
    EXPECT_EQ(DV3Format::ButtonIconCode(""), std::nullopt);
    EXPECT_EQ(DV3Format::ButtonIconCode("Edit"), std::nullopt);
}

// The whole type and instrument tables; every instrument id outside the table, up to past the
// last one, gets the fallback icon.
TEST(DV3TypedMessage, IconTablesInFull)
{
    const std::vector<std::pair<const char*, uint16_t>> types{
        {"Bass", 1},     {"Brass & Winds", 2}, {"Drums", 3},     {"Electric Rivoz", 4}, {"Keys", 5},
        {"Lead", 6},     {"Organ", 7},         {"Pad", 8},       {"Rivoz", 9},          {"Sequence", 10},
        {"Sound Effects", 11}, {"Strings", 12}, {"Template", 13}, {"Vocal", 14}};
    for (const auto& [name, code] : types)
        EXPECT_EQ(DV3Format::TypeIconCode(name), code) << name;

    const std::vector<std::pair<uint16_t, std::vector<uint32_t>>> instruments{
        {18, {1, 60}}, {42, {2}},  {39, {3, 94}}, {28, {4, 72}}, {16, {5}},  {48, {6}},  {35, {7, 58}},
        {49, {8}},     {58, {9, 88}}, {56, {11}}, {52, {12}},   {37, {13}}, {33, {14}}, {54, {15}},
        {44, {16, 28, 73}}, {53, {17, 59}}, {24, {18, 38}}, {45, {22}}, {30, {23}}, {31, {25}}, {26, {26}},
        {25, {27}},    {38, {35}}, {55, {36}},    {29, {37}},    {43, {51}}, {57, {52}}, {32, {53}},
        {34, {57}},    {51, {65}}, {40, {66}},    {46, {68}},    {50, {69}}, {36, {70}}, {47, {75}},
        {21, {77}},    {22, {78}}, {20, {82}},    {19, {84}},    {23, {86}}, {17, {87}}, {41, {91}},
        {27, {92}},    {87, {96}}, {88, {97}}};
    std::map<uint32_t, uint16_t> expected;
    for (const auto& [code, ids] : instruments)
        for (const uint32_t id : ids)
            expected[id] = code;
    ASSERT_EQ(expected.size(), 54u);
    EXPECT_EQ(DV3Format::InstrumentIconCode(0), std::nullopt);
    for (uint32_t id = 1; id <= 120; ++id)
    {
        const auto found = expected.find(id);
        EXPECT_EQ(DV3Format::InstrumentIconCode(id), found != expected.end() ? found->second : uint16_t{59}) << id;
    }
}

// Raw bytes go between the id and the fields, each masked to 7 bits.
TEST(DV3TypedMessage, RawBytesAreMaskedBeforeTheFields)
{
    DV3Format::TypedMessage message(0x105);
    message.RawBytes() = {0x81, 0x7F, 0x00};
    message.SetField(2, DV3Format::FieldValue::Byte(5));
    EXPECT_EQ(Built(message), "05 01 7F 00 02 05 00");
}

} // namespace
