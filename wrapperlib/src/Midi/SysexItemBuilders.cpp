/*
 * Turns output actions into MIDI system-exclusive messages and sends them to a port. Control
 * enters through the handler table at the end, which holds one row per action kind and one column
 * per message version. A handler converts the float or data in the parameter value into item and
 * value pairs, or into text, and frames the result between F0 and F7. The plain value and LED
 * handlers pass a lambda to shared step functions: the steps decide which items get which value
 * and in what order, the lambda fixes the byte layout. No state is kept between calls, so a group
 * of items is cleared and set afresh each time.
 */
#include "wrapperlib/src/Midi/SysexItemBuilders.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/KeyboardMessageBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Corvane::WrapperLib
{

namespace
{
// SetValueV1 reads this array, while the other builders spell the same four bytes out, so a change
// here has to be repeated in them.
constexpr uint8_t kV1Header[] = {0xF0, 0x00, 0x7E, 0x5D};
constexpr uint8_t kEnd = 0xF7;
constexpr std::size_t kMaxDisplayBytes = 99;
// In MakeItemTextMessageV2 this limit covers the optional item byte as well as the text, so a
// message with an item carries at most 98 text bytes.
constexpr std::size_t kMaxItemTextBytes = 99;

// A message assembled in a fixed local buffer.
template <std::size_t N> class Bytes
{
public:
    void Add(uint8_t byte) noexcept
    {
        // A byte beyond N is dropped silently, which keeps the write inside the array.
        if (mSize < N)
            mData[mSize++] = byte;
    }
    void Add(std::initializer_list<uint8_t> bytes) noexcept
    {
        for (const uint8_t byte : bytes)
            Add(byte);
    }
    // JUCE copies the bytes into the message, so the result outlives this buffer.
    juce::MidiMessage ToMessage() const { return juce::MidiMessage(mData.data(), static_cast<int>(mSize)); }
    void Send(IMidiOutputPort& port) const { port.Send(ToMessage()); }

private:
    std::array<uint8_t, N> mData{};
    std::size_t mSize = 0;
};

// Keeps the low 8 bits. The step through uint32_t makes negative input well defined: 200 stays 200
// and -1 becomes FF.
uint8_t Low(int value) noexcept
{
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFF);
}
// Keeps the low 7 bits, so the result can't be mistaken for a MIDI status byte such as F7: 200
// becomes 72.
uint8_t Mask(int value) noexcept
{
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0x7F);
}
// The subcommand byte of the version-2 value messages: 00 when absent.
uint8_t SubCommandOrZero(const OutputMidiAction& action) noexcept
{
    // Without this test an absent id of -1 would go out as FF instead of 00.
    return action.mSubCommandId < 0 ? 0 : Low(action.mSubCommandId);
}

CLog& Log()
{
    return CLog::GetInstance();
}

/// A parameter value to place on a scale of steps or items. No scale can place a NaN (its
/// conversion to a whole number is undefined): it is logged and read as 0.
double PlaceableValue(float f)
{
    if (!std::isnan(f))
        return static_cast<double>(f);
    Log().Log("midi", CLog::kError, "Output MIDI value is not a number, read as 0");
    return 0.0;
}

// Maps a 0..1 parameter to a whole step from 0 to count - 1. A positive mDiscreteItemCount
// replaces the caller's default step count, 0 selects that default, and a negative one always
// yields 0. With 5 items, 0.5 gives 2.5 and so step 2; with 128 steps, 1.0 gives 128, which is
// clamped to 127.
int ScaledValue(float f, const OutputMidiAction& action, int steps)
{
    if (action.mDiscreteItemCount < 0)
        return 0;
    const int count = action.mDiscreteItemCount != 0 ? action.mDiscreteItemCount : steps;
    const double scaled = std::trunc(PlaceableValue(f) * count);
    // Clamping happens before the cast, since converting an infinite or oversized double to int is
    // undefined.
    return static_cast<int>(std::clamp(scaled, 0.0, static_cast<double>(count - 1)));
}

// Picks a list index by the same scaling as ScaledValue. The count must not be 0, or the upper
// clamp bound would fall below the lower one; callers test for an empty list first. With 3
// entries, 0.5 gives index 1 and 1.0 gives 3, clamped to 2.
std::size_t SelectedIndex(float f, std::size_t count)
{
    const double scaled = std::trunc(PlaceableValue(f) * static_cast<double>(count));
    return static_cast<std::size_t>(std::clamp(scaled, 0.0, static_cast<double>(count - 1)));
}

int OnValue(const OutputMidiAction& action) noexcept
{
    // Negative means unset and falls back to 127; an explicit 0 is kept as a real value.
    return action.mOnValue >= 0 ? action.mOnValue : 127;
}

std::string JoinItems(const std::vector<int>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : ",") + std::to_string(items[i]);
    return text;
}

// The value of a text action: its data bytes, or the 4 bytes of a float.
std::vector<uint8_t> ValueBytes(const ParamValue& value)
{
    if (value.IsData())
        return {value.GetData(), value.GetData() + value.GetSize()};
    const float f = value.GetFloat();
    std::vector<uint8_t> bytes(sizeof f);
    // The bytes keep the host's own byte order.
    std::memcpy(bytes.data(), &f, sizeof f);
    return bytes;
}

// Shared steps of the set-value builders (kinds 0 and 7): `send` (item, value) sends one message.
template <typename Send>
void SetValueSteps(const char* name, const OutputMidiAction& action, const ParamValue& value, int steps, Send send)
{
    const float f = value.GetFloat();
    // A single item id takes precedence over the item list, which is then ignored.
    if (action.mItemId >= 0)
    {
        // A configured on value is sent whatever the parameter is; the scaled parameter is used
        // only when mOnValue is negative.
        const int v = action.mOnValue >= 0 ? action.mOnValue : ScaledValue(f, action, steps);
        Log().Log("midi", CLog::kDebug, name, ": itemid ", action.mItemId, ", value ", v, " (float val: ", f, ")");
        send(action.mItemId, v);
        return;
    }
    if (action.mItems.empty())
        return;
    if (action.mUseMultipleItems)
    {
        Log().Log("midi", CLog::kError, name, ": mUseMultipleItems support not implemented.");
        return;
    }
    const std::size_t selected = SelectedIndex(f, action.mItems.size());
    Log().Log("midi", CLog::kDebug, name, ": set itemids [", JoinItems(action.mItems), "] values to 0.");
    // The selected item is part of this list too, so clearing must come before setting; the other
    // order would switch it off again. Id 0 marks an empty slot and gets no message.
    for (const int item : action.mItems)
        if (item != 0)
            send(item, 0);
    // Selecting an empty slot leaves the whole group at 0. With items 10, 0, 12 and a parameter of
    // 0.5, index 1 is chosen, so only the two clearing messages go out.
    if (const int item = action.mItems[selected]; item != 0)
    {
        Log().Log("midi", CLog::kDebug, name, ": set itemid ", item, " value to ", OnValue(action));
        send(item, OnValue(action));
    }
}

template <typename Send> void SetLedSteps(const OutputMidiAction& action, const ParamValue& value, Send send)
{
    const float f = value.GetFloat();
    const int on = OnValue(action);
    if (action.mItemId >= 0)
    {
        // The threshold is strict: exactly 0.5 sends 0, and so does a NaN, because its comparison
        // is false.
        const int v = f > 0.5f ? on : 0;
        Log().Log("midi", CLog::kDebug, "SetLed: itemid ", action.mItemId, ", LED value ", v, " (float val: ", f, ")");
        send(action.mItemId, v);
        return;
    }
    if (action.mItems.empty())
        return;
    Log().Log("midi", CLog::kDebug, "SetLed: set itemids [", JoinItems(action.mItems), "] LEDs to 0.");
    const std::size_t selected = SelectedIndex(f, action.mItems.size());
    // Same order as in SetValueSteps: clear the group first, then light the one selected item.
    for (const int item : action.mItems)
        if (item != 0)
            send(item, 0);
    if (const int item = action.mItems[selected]; item != 0)
    {
        Log().Log("midi", CLog::kDebug, "SetLed: set itemid ", item, " LED to ", on);
        send(item, on);
    }
}

// The value string of a kind-8 action; null (logged) when it has none to select.
const std::string* SelectColorString(const OutputMidiAction& action, const ParamValue& value)
{
    if (action.mItemId < 0)
        return nullptr;
    if (action.mValues.empty())
    {
        Log().Log("midi", CLog::kError, "SetLedColorString: itemid ", action.mItemId, " names no string");
        return nullptr;
    }
    // The reference, and the pointer returned from it, points into the action, so it stays valid
    // only while mValues is left unchanged.
    const std::string& text = action.mValues[SelectedIndex(value.GetFloat(), action.mValues.size())];
    Log().Log("midi", CLog::kDebug, "SetLedColorString: itemid ", action.mItemId, ", LED color", text);
    return &text;
}
} // namespace

juce::MidiMessage MakeTextMessageV3(uint8_t patch, uint8_t subCommand, std::span<const uint8_t> data)
{
    // The prefix must hold at least one byte, because front() is read below.
    std::vector<uint8_t> bytes = BuildTypedMessagePrefix(0, patch, subCommand);
    bytes.reserve(bytes.size() + data.size() + 1);
    // Masking to 7 bits keeps a data byte such as F7 from ending the message early.
    for (const uint8_t byte : data)
        bytes.push_back(static_cast<uint8_t>(byte & 0x7F));
    bytes.push_back(kEnd);
    // F0 is put in front only when the prefix does not already start with it, so the message never
    // gets two.
    if (bytes.front() != 0xF0)
        bytes.insert(bytes.begin(), 0xF0);
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

juce::MidiMessage MakeItemTextMessageV2(uint8_t command, const std::string& text, uint8_t patch, int item)
{
    // The 10 extra bytes are the nine-byte header and the closing F7.
    Bytes<10 + kMaxItemTextBytes> bytes;
    bytes.Add({0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x04, patch, command});
    std::size_t room = kMaxItemTextBytes;
    // An item of -1 leaves the item byte out and gives its place to the text.
    if (item != -1)
    {
        bytes.Add(Low(item));
        --room;
    }
    for (std::size_t i = 0; i < std::min(room, text.size()); ++i)
        bytes.Add(static_cast<uint8_t>(text[i]));
    bytes.Add(kEnd);
    return bytes.ToMessage();
}

void SetValueV1(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value, OutputMidiManager&)
{
    // The lambda captures by reference, which works because the steps call it before they return
    // and never store it.
    SetValueSteps("SetValue", action, value, 128, [&](int item, int v) {
        Bytes<10> bytes;
        bytes.Add({kV1Header[0], kV1Header[1], kV1Header[2], kV1Header[3], 0x02, 0x02, 0x03, Mask(item), Mask(v), kEnd});
        bytes.Send(port);
    });
}

void SetValueV2(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value, OutputMidiManager& manager)
{
    // Read once before the steps, so each message of a group carries the same patch id.
    const uint8_t patch = Low(manager.GetPatchIdSetValues());
    SetValueSteps("SetValue", action, value, 128, [&](int item, int v) {
        Bytes<12> bytes;
        bytes.Add({0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x02, patch, SubCommandOrZero(action), Low(item), Low(v), kEnd});
        bytes.Send(port);
    });
}

void SetLedV1(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value, OutputMidiManager&)
{
    SetLedSteps(action, value, [&](int item, int v) {
        Bytes<10> bytes;
        bytes.Add({0xF0, 0x00, 0x7E, 0x5D, 0x02, 0x08, 0x03, Mask(item), Mask(v), kEnd});
        bytes.Send(port);
    });
}

void SetLedV2(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value, OutputMidiManager& manager)
{
    // LED messages take the global patch id, whereas SetValueV2 takes the one for set values.
    const uint8_t patch = Low(manager.GetPatchIdGlobal());
    SetLedSteps(action, value, [&](int item, int v) {
        Bytes<12> bytes;
        bytes.Add({0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x02, patch, 0x10, Low(item), Low(v), kEnd});
        bytes.Send(port);
    });
}

void SetLedColorV2(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                   OutputMidiManager& manager)
{
    const uint8_t patch = Low(manager.GetPatchIdGlobal());
    const int colour = OnValue(action);
    const auto send = [&](int item, int v) {
        Bytes<12> bytes;
        bytes.Add({0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x02, patch, 0x11, Low(item), Low(v), kEnd});
        bytes.Send(port);
    };
    const float f = value.GetFloat();
    if (action.mItemId >= 0)
    {
        const int v = f > 0.5f ? colour : 0;
        Log().Log("midi", CLog::kDebug, "SetLedColor: itemid ", action.mItemId, ", LED color", v, " (float val: ", f, ")");
        send(action.mItemId, v);
        return;
    }
    if (action.mItems.empty())
        return;
    Log().Log("midi", CLog::kDebug, "SetLed: set itemids [", JoinItems(action.mItems), "] LEDs color to ", colour);
    // Unlike the other LED steps there is no clearing pass and no selection: each non-zero item
    // gets the colour, and the parameter plays no part.
    for (const int item : action.mItems)
        if (item != 0)
            send(item, colour);
}

void DisplayStringV2(IMidiOutputPort& port, const OutputMidiAction&, const ParamValue& value, OutputMidiManager& manager)
{
    const std::string text = value.IsData() ? std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize())
                                            : std::string();
    Log().Log("midi", CLog::kDebug, "DisplayString: value ", text);
    if (text.empty())
        return;
    const std::size_t nul = text.find('\0');
    // The text may hold two lines split by a NUL. Both lengths serve only to decide whether there
    // is anything to show; they do not shorten what is sent.
    const std::size_t firstLength = std::min<std::size_t>(nul == std::string::npos ? text.size() : nul, 16);
    std::size_t secondLength = 0;
    if (nul != std::string::npos)
    {
        // A NUL in last position is fine, since substr accepts a start equal to the size and
        // returns an empty view.
        const std::string_view rest = std::string_view(text).substr(nul + 1, 16);
        const std::size_t feed = rest.find('\n');
        // A line feed counts towards the second line, so one holding nothing else is still sent. A
        // NUL before it ends the line sooner. For a NUL followed by AB and a line feed, the
        // lengths are 0 and 3.
        secondLength = feed == std::string_view::npos ? rest.size() : feed + 1;
        if (const std::size_t end = rest.find('\0'); end != std::string_view::npos && end < secondLength)
            secondLength = end;
    }
    if (firstLength == 0 && secondLength == 0)
        return;
    Log().Log("midi", CLog::kInfo, "[DisplayString] ", text);
    Bytes<10 + kMaxDisplayBytes> bytes;
    bytes.Add({0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x04, Low(manager.GetPatchIdGlobal()), 0x60});
    // The text goes out from its start with embedded NULs included, cut at 99 bytes to leave room
    // for the closing F7.
    for (std::size_t i = 0; i < std::min(text.size(), kMaxDisplayBytes); ++i)
        bytes.Add(static_cast<uint8_t>(text[i]));
    bytes.Add(kEnd);
    bytes.Send(port);
}

void DisplayStringV3(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                     OutputMidiManager& manager)
{
    const std::vector<uint8_t> data = ValueBytes(value);
    port.Send(MakeTextMessageV3(Low(manager.GetPatchIdGlobal()), Low(action.mSubCommandId), data));
}

void SetValueWideV2(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                    OutputMidiManager& manager)
{
    const uint8_t patch = Low(manager.GetPatchIdSetValues());
    // 16384 steps fill 14 bits, sent as two 7-bit bytes with the high one first. A parameter of
    // 0.5 gives 8192, sent as 40 00, and 1.0 gives 16383, sent as 7F 7F.
    SetValueSteps("SetValueWide", action, value, 16384, [&](int item, int v) {
        Bytes<13> bytes;
        bytes.Add({0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x0A, patch, SubCommandOrZero(action), Low(item), Mask(v >> 7),
                   Mask(v), kEnd});
        bytes.Send(port);
    });
}

void SetLedColorStringV2(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                         OutputMidiManager& manager)
{
    // SelectColorString rejects negative item ids, so the text message built here always contains
    // its item byte.
    if (const std::string* text = SelectColorString(action, value))
        port.Send(MakeItemTextMessageV2(0x16, *text, Low(manager.GetPatchIdGlobal()), action.mItemId));
}

void SetLedColorStringV3(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                         OutputMidiManager& manager)
{
    if (const std::string* text = SelectColorString(action, value))
        port.Send(BuildColorStringMessage(*text, Low(action.mItemId), Low(manager.GetPatchIdGlobal())));
}

// The parameter value is ignored; the message depends only on the action and the global patch id.
void ConnectV3(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue&, OutputMidiManager& manager)
{
    Bytes<11> bytes;
    bytes.Add({0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x00, Low(manager.GetPatchIdGlobal()), Low(action.mSubCommandId),
               Low(action.mItemId), kEnd});
    bytes.Send(port);
}

void SetPropertyV3(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                   OutputMidiManager& manager)
{
    // Computed once and shared by all items; mOnValue is not consulted here.
    const int v = ScaledValue(value.GetFloat(), action, 128);
    const auto send = [&](int item) {
        Bytes<14> bytes;
        bytes.Add({0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x00, Low(manager.GetPatchIdSetValues()), Low(action.mSubCommandId),
                   Low(item), action.mIndex, Low(v), 0x00, kEnd});
        bytes.Send(port);
    };
    if (action.mItemId >= 0)
    {
        send(action.mItemId);
        return;
    }
    if (action.mItems.empty())
        return;
    // The reverse of SetValueSteps: here a list is handled only when mUseMultipleItems is set.
    if (!action.mUseMultipleItems)
    {
        Log().Log("midi", CLog::kError, "SetProperty: Group ids classic behavior not implemented.");
        return;
    }
    // Each item gets the same value, and id 0 is sent like any other instead of being skipped.
    for (const int item : action.mItems)
        send(item);
}

void SoftConnectV3(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                   OutputMidiManager& manager)
{
    // The parameter is taken as a plain number, not scaled from 0..1: 3.7 is sent as 3.
    const int v = static_cast<int>(std::trunc(value.GetFloat()));
    Bytes<11> bytes;
    bytes.Add({0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x00, Low(manager.GetPatchIdGlobal()), Low(action.mSubCommandId),
               Low(v), kEnd});
    bytes.Send(port);
}

const std::array<OutputMidiActionHandler, kOutputMidiActionKindCount * 3>& SysexItemBuilderTable() noexcept
{
    // Rows follow the action kind and columns versions 1 to 3, so a handler sits at kind * 3 +
    // version - 1; SetValueWideV2, kind 7, is at 22. The order must match the kind numbering,
    // because the compiler can't detect swapped rows. A null entry means there is no builder here
    // for that pair, so it must be tested before the call.
    static const std::array<OutputMidiActionHandler, kOutputMidiActionKindCount * 3> table{
        &SetValueV1, &SetValueV2, nullptr,                                  // set_value
        &SetLedV1,   &SetLedV2,   nullptr,                                  // set_led
        nullptr,     &SetLedColorV2, nullptr,                               // set_led_color
        nullptr,     &DisplayStringV2, &DisplayStringV3,                    // lcd
        nullptr,     nullptr,     nullptr,                                  // send_current_values
        nullptr,     nullptr,     nullptr,                                  // rpn (the manager's)
        nullptr,     nullptr,     nullptr,                                  // nrpn (the manager's)
        nullptr,     &SetValueWideV2, nullptr,                              // set_value_wide
        nullptr,     &SetLedColorStringV2, &SetLedColorStringV3,            // set_led_color_string
        nullptr,     nullptr,     &ConnectV3,                               // connect
        nullptr,     nullptr,     &SetPropertyV3,                           // set_property
        nullptr,     nullptr,     &SoftConnectV3};                          // soft_connect
    return table;
}

} // namespace Corvane::WrapperLib
