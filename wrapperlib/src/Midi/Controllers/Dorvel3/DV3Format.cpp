/*
 * Turns what a screen wants to show into byte messages for the keyboard, and keeps scrolling lists
 * current with small updates. Callers put numbered fields into a TypedMessage and Build serialises
 * them, cutting field data to seven bits and closing each field with a zero byte. The Compose
 * functions lay out popups and buttons on top of it, and the icon lookups supply codes for their
 * icon fields. ListScreen builds its title and line messages the same way and passes them to Send,
 * choosing between a full redraw and the few lines that a scroll brings into view.
 */
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Format.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace Corvane::WrapperLib::DV3Format
{

namespace
{
// One step above 126/255, so that 255 gives 127 and 0 gives 1.
const float kChannelScale = std::bit_cast<float>(0x3EFCFCFEu);

// MIDI sysex data bytes must stay below 0x80, so the top bit of each character is dropped. ASCII
// passes unchanged, while the two UTF-8 bytes C3 A9 go out as 43 29.
void AppendText(std::vector<uint8_t>& out, std::string_view text)
{
    for (const char c : text)
        out.push_back(static_cast<uint8_t>(static_cast<uint8_t>(c) & 0x7F));
}

// The array size is written out by hand: raise it with each new entry. Too small does not compile,
// and too large leaves blank pairs at the end that would match an empty name.
constexpr std::array<std::pair<std::string_view, uint16_t>, 14> kTypeIcons{{{"Bass", 1},
                                                                            {"Brass & Winds", 2},
                                                                            {"Drums", 3},
                                                                            {"Electric Rivoz", 4},
                                                                            {"Keys", 5},
                                                                            {"Lead", 6},
                                                                            {"Organ", 7},
                                                                            {"Pad", 8},
                                                                            {"Rivoz", 9},
                                                                            {"Sequence", 10},
                                                                            {"Sound Effects", 11},
                                                                            {"Strings", 12},
                                                                            {"Template", 13},
                                                                            {"Vocal", 14}}};

constexpr std::array<std::pair<std::string_view, uint16_t>, 8> kButtonIcons{{{"edit", 24},
                                                                             {"delete", 16},
                                                                             {"search", 22},
                                                                             {"validate", 15},
                                                                             {"previous", 1},
                                                                             {"next", 2},
                                                                             {"like", 17},
                                                                             {"liked", 18}}};

// Several ids may share one code, as 1 and 60 both give 18. The order carries no meaning, since
// the lookup scans from the start.
constexpr std::array<std::pair<uint32_t, uint16_t>, 54> kInstrumentIcons{{
    {1, 18},  {60, 18}, {2, 42},  {3, 39},  {94, 39}, {4, 28},  {72, 28}, {5, 16},  {6, 48},  {7, 35},
    {58, 35}, {8, 49},  {9, 58},  {88, 58}, {11, 56}, {12, 52}, {13, 37}, {14, 33}, {15, 54}, {16, 44},
    {28, 44}, {73, 44}, {17, 53}, {59, 53}, {18, 24}, {38, 24}, {22, 45}, {23, 30}, {25, 31}, {26, 26},
    {27, 25}, {35, 38}, {36, 55}, {37, 29}, {51, 43}, {52, 57}, {53, 32}, {57, 34}, {65, 51}, {66, 40},
    {68, 46}, {69, 50}, {70, 36}, {75, 47}, {77, 21}, {78, 22}, {82, 20}, {84, 19}, {86, 23}, {87, 17},
    {91, 41}, {92, 27}, {96, 87}, {97, 88},
}};
} // namespace

// Without a newline, find returns npos and substr yields the whole text. The result is a view into
// the caller's characters, so it must not outlive them.
std::string_view FirstLine(std::string_view text) noexcept
{
    return text.substr(0, text.find('\n'));
}

// Maps 0..255 to 1..127, so a colour byte never equals the zero that closes a field. For 0xFF792F
// the three channels become 127, 60 and 24: 0x79 is 121, and 121 * 0.4941 + 1 is 60.8, cut to 60.
uint8_t ColourChannel(uint32_t channel) noexcept
{
    return static_cast<uint8_t>(static_cast<uint32_t>(std::trunc(static_cast<float>(channel & 0xFF) * kChannelScale + 1.0f)) &
                                0x7F);
}

// Setting the same index again replaces the earlier value. Returning the message itself lets calls
// be chained.
TypedMessage& TypedMessage::SetField(uint8_t index, FieldValue value)
{
    mFields.insert_or_assign(index, value);
    return *this;
}

// Takes up three consecutive indexes: text, a flag telling whether a colour follows, and the
// colour. The third is left out when there is none, but callers must still keep its index free.
TypedMessage& TypedMessage::SetTextWithColour(uint8_t index, const TextWithColour& line)
{
    SetField(index, FieldValue::Text(line.text));
    SetField(static_cast<uint8_t>(index + 1), FieldValue::Byte(line.hasColour ? 1 : 0));
    if (line.hasColour)
        SetField(static_cast<uint8_t>(index + 2), FieldValue::Colour(line.colour));
    return *this;
}

// Lays out the id, the raw bytes and then each field as index, payload and 0x00. With no raw
// bytes, id 1 and field 0 holding byte 0 give 01 00 00 00.
std::vector<uint8_t> TypedMessage::Build() const
{
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(mId & 0xFF));
    for (const uint8_t byte : mRaw)
        out.push_back(static_cast<uint8_t>(byte & 0x7F));
    for (const auto& [index, field] : mFields)
    {
        out.push_back(static_cast<uint8_t>(index & 0x7F));
        switch (field.kind)
        {
        case FieldValue::kByte:
            out.push_back(static_cast<uint8_t>(field.number & 0x7F));
            break;
        // Splits the number into two seven-bit halves, high one first: 300 becomes 02 2C. Values
        // above 16383 lose their upper bits.
        case FieldValue::kWide:
            out.push_back(static_cast<uint8_t>((field.number >> 7) & 0x7F));
            out.push_back(static_cast<uint8_t>(field.number & 0x7F));
            break;
        case FieldValue::kColour:
            out.push_back(ColourChannel(field.number >> 16));
            out.push_back(ColourChannel(field.number >> 8));
            out.push_back(ColourChannel(field.number));
            break;
        default:
            AppendText(out, field.text);
            break;
        }
        out.push_back(0x00);
    }
    return out;
}

// The second line starts at index 3 because the first one reserves 0 to 2.
std::vector<uint8_t> ComposePopupMessage(const TextWithColour& first, const TextWithColour& second)
{
    return TypedMessage(24).SetTextWithColour(0, first).SetTextWithColour(3, second).Build();
}

// Field 3 announces whether the colour in field 4 is present. Each text is cut at its first
// newline.
std::vector<uint8_t> ComposePopupItemMessage(const PopupItem& item)
{
    TypedMessage message(item.id);
    message.SetField(0, FieldValue::Text(FirstLine(item.first)))
        .SetField(1, FieldValue::Text(FirstLine(item.second)))
        .SetField(2, FieldValue::Byte(item.value))
        .SetField(3, FieldValue::Byte(item.colour ? 1 : 0));
    if (item.colour)
        message.SetField(4, FieldValue::Colour(*item.colour));
    return message.Build();
}

// buttonIndex counts from zero and becomes message ids from 1 up, the same ids that
// DV3Browser::ClearButtons writes to. Both text fields are sent even when empty; field 1 tells how
// many of them hold text, from 0 to 2.
std::vector<uint8_t> ComposeButtonTextMessage(uint8_t buttonIndex, uint8_t modeCode, std::string_view first,
                                              std::string_view second, std::optional<uint16_t> icon,
                                              std::optional<uint32_t> colour)
{
    const auto count = static_cast<uint8_t>((first.empty() ? 0 : 1) + (second.empty() ? 0 : 1));
    TypedMessage message(static_cast<uint16_t>(buttonIndex + 1));
    message.SetField(0, FieldValue::Byte(modeCode))
        .SetField(1, FieldValue::Byte(count))
        .SetField(2, FieldValue::Byte(colour ? 1 : 0));
    if (icon)
        message.SetField(3, FieldValue::Byte(static_cast<uint8_t>(*icon)));
    if (colour)
        message.SetField(4, FieldValue::Colour(*colour));
    // The limit is ten bytes, not ten characters, so a multi-byte UTF-8 character can be cut in
    // the middle.
    message.SetField(5, FieldValue::Text(first.substr(0, 10))).SetField(6, FieldValue::Text(second.substr(0, 10)));
    return message.Build();
}

// The match is exact and case-sensitive. An unknown name gives no code, which lets
// ComposeButtonTextMessage leave out its icon field.
std::optional<uint16_t> ButtonIconCode(std::string_view name)
{
    for (const auto& [key, code] : kButtonIcons)
        if (key == name)
            return code;
    return std::nullopt;
}

// Unlike ButtonIconCode this always yields a code: 15, one past the last table entry, for names
// not listed.
uint16_t TypeIconCode(std::string_view name)
{
    for (const auto& [key, code] : kTypeIcons)
        if (key == name)
            return code;
    return 15;
}

// Id 0 means no icon at all, while a non-zero id missing from the table gets the fallback 59.
std::optional<uint16_t> InstrumentIconCode(uint32_t instrumentId)
{
    if (instrumentId == 0)
        return std::nullopt;
    for (const auto& [id, code] : kInstrumentIcons)
        if (id == instrumentId)
            return code;
    return 59;
}

// ---- ListScreen -----------------------------------------------------------------------------------

template <typename T> typename ListScreen<T>::Window ListScreen<T>::WindowOf(std::size_t selected, std::size_t count) noexcept
{
    // The range is half open. Mid-list it keeps three lines below the selection: with 5 selected
    // of 20, end is 5 + 4 = 9, so index 8 is the last one shown. Selections 0 to 3 all end at 7,
    // so the window stands still at the top, and a shorter list caps end at its size.
    Window window;
    window.end = std::min(count, std::max<std::size_t>(selected, 3) + 4);
    window.first = window.end <= kWindowLines ? 0 : window.end - kWindowLines;
    return window;
}

template <typename T> std::vector<uint8_t> ListScreen<T>::TitleMsg() const
{
    CLog::GetInstance().Log("controllers", CLog::kDebug, "List title ", title, " has side icon: ",
                            defaultItemIcon ? "1" : "0");
    // One icon anywhere in the list, or a default icon, switches the title to id 40, so
    // anyItemHasIcon must be up to date before this is built.
    TypedMessage message(anyItemHasIcon || defaultItemIcon ? 40 : 20);
    message.SetField(0, FieldValue::Text(title));
    if (titleIcon)
        message.SetField(1, FieldValue::Byte(static_cast<uint8_t>(*titleIcon & 0xFF)));
    message.SetField(2, FieldValue::Wide(static_cast<uint16_t>(items.size())));
    return message.Build();
}

template <typename T>
std::vector<uint8_t> ListScreen<T>::LineMsg(uint16_t id, std::size_t index, const Item& item,
                                            std::optional<uint16_t> selection) const
{
    CLog::GetInstance().Log("controllers", CLog::kDebug, "List line ", item.text);
    TypedMessage message(id);
    message.SetField(0, FieldValue::Text(item.text));
    // An item's own icon wins over the list's default.
    const std::optional<uint16_t> icon = item.icon ? item.icon : defaultItemIcon;
    if (icon)
        message.SetField(1, FieldValue::Byte(static_cast<uint8_t>(*icon & 0xFF)));
    message.SetField(2, FieldValue::Byte(marked && *marked == index ? 1 : 0));
    // Left out when the caller passes none, so a batch of lines can carry the selection just once.
    if (selection)
        message.SetField(3, FieldValue::Wide(*selection));
    return message.Build();
}

template <typename T>
std::vector<uint8_t> ListScreen<T>::AppendMsg(std::size_t index, const Item& item, std::optional<uint16_t> selection) const
{
    return LineMsg(21, index, item, selection);
}

template <typename T>
std::vector<uint8_t> ListScreen<T>::PrependMsg(std::size_t index, const Item& item, std::optional<uint16_t> selection) const
{
    return LineMsg(22, index, item, selection);
}

// Shares id 21 with appended lines but holds only the selection field, with no text.
template <typename T> std::vector<uint8_t> ListScreen<T>::SelectionMsg(std::size_t selection) const
{
    TypedMessage message(21);
    message.SetField(3, FieldValue::Wide(static_cast<uint16_t>(selection)));
    return message.Build();
}

// Sends the title first and then every visible line, each carrying the selection. An empty list
// sends the title alone.
template <typename T> void ListScreen<T>::FullRefresh()
{
    if (!enabled)
        return;
    const Window window = WindowOf(selected, items.size());
    CLog::GetInstance().Log("controllers", CLog::kDebug, "Visible range [", std::to_string(window.first), ", ",
                            std::to_string(window.end), "[");
    Send(TitleMsg());
    for (std::size_t index = window.first; index < window.end; ++index)
        Send(AppendMsg(index, items[index], static_cast<uint16_t>(selected)));
}

template <typename T> void ListScreen<T>::ScrollMsg(std::size_t from, std::size_t to)
{
    if (from == to)
        return;
    // After a jump this long the old window is of no use for an incremental update, so everything
    // is redrawn.
    if ((from > to ? from - to : to - from) >= kWindowLines)
    {
        FullRefresh();
        return;
    }
    const Window before = WindowOf(from, items.size());
    const Window after = WindowOf(to, items.size());
    std::optional<uint16_t> selection = static_cast<uint16_t>(to);
    if (to < from && before.first != after.first && before.first > 0)
    {
        // Runs from the line just above the old window upwards, so each prepended line lands above
        // the one before. The test comes before the decrement, which keeps the unsigned index from
        // being used after wrapping when after.first is 0.
        for (std::size_t index = before.first; index-- > after.first;)
        {
            Send(PrependMsg(index, items[index], selection));
            // Only the first line of the batch carries the new selection.
            selection.reset();
        }
        return;
    }
    if (to > from && before.end < after.end)
    {
        for (std::size_t index = before.end; index < after.end; ++index)
        {
            Send(AppendMsg(index, items[index], selection));
            selection.reset();
        }
        return;
    }
    Send(SelectionMsg(to));
}

template <typename T> void ListScreen<T>::Select(std::size_t index)
{
    if (index == selected)
        return;
    const std::size_t old = selected;
    // Past the end the last item is chosen: Select(9) on five items gives 4. An empty list has no
    // last item, so index is stored as given. The field is set before ScrollMsg because a full
    // refresh reads it.
    selected = items.empty() ? index : std::min(index, items.size() - 1);
    ScrollMsg(old, selected);
    selectionChanged(old, selected);
}

template <typename T> void ListScreen<T>::AddItem(Item item)
{
    // Must precede the refresh, as TitleMsg picks its id from this flag.
    if (item.icon)
        anyItemHasIcon = true;
    items.push_back(std::move(item));
    const std::size_t index = items.size() - 1;
    const Window window = WindowOf(selected, items.size());
    // Redraws only when the new item falls inside the window. With selection 0 the window ends at
    // 7, so the eighth item, index 7, sends nothing.
    if (enabled && index >= window.first && index < window.end)
        FullRefresh();
}

// All three fields are reset before the refresh, so an enabled screen gets a title with a count of
// 0. A default icon stays set and still selects title id 40.
template <typename T> void ListScreen<T>::Clear()
{
    items.clear();
    selected = 0;
    anyItemHasIcon = false;
    FullRefresh();
}

// The member templates are defined in this source file, so other files can link only the payload
// types instantiated here. A new payload type needs its own line.
template class ListScreen<std::monostate>;
template class ListScreen<std::function<bool()>>;

} // namespace Corvane::WrapperLib::DV3Format
