#pragma once

#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Corvane::WrapperLib
{

/// A display line and, optionally, its colour (32-bit ARGB).
struct TextWithColour
{
    std::string text;
    uint32_t colour = 0;
    bool hasColour = false;
};

// The typed payload of the keyboard screens: a message id, then numbered fields of four kinds.
// The payload carries no header or length; the display action of the controller definition
// frames it (every byte masked to 7 bits on the way out).
namespace DV3Format
{

/// One field: a 7-bit value, a 14-bit value, an ARGB colour or a text (a view the caller keeps
/// alive until Build returns).
struct FieldValue
{
    enum Kind : uint32_t
    {
        kByte = 1,
        kWide = 2,
        kColour = 3,
        kText = 4,
    };
    uint32_t kind = kByte;
    uint32_t number = 0; ///< the byte, wide value or colour
    std::string_view text;

    static FieldValue Byte(uint8_t value) noexcept { return {kByte, value, {}}; }
    static FieldValue Wide(uint16_t value) noexcept { return {kWide, value, {}}; }
    static FieldValue Colour(uint32_t argb) noexcept { return {kColour, argb, {}}; }
    static FieldValue Text(std::string_view value) noexcept { return {kText, 0, value}; }
};

/// One keyboard colour channel (0..255) on the wire: trunc(c x 0.4941177 + 1) in single precision, 1..127.
uint8_t ColourChannel(uint32_t channel) noexcept;

/// Collects the fields of one message and builds its bytes.
class TypedMessage
{
public:
    explicit TypedMessage(uint16_t id = 0) : mId(id) {}

    /// Inserts or overwrites field `index`.
    TypedMessage& SetField(uint8_t index, FieldValue value);
    /// Field i = the text, i + 1 = Byte has-colour, and i + 2 = the colour when it has one.
    TypedMessage& SetTextWithColour(uint8_t index, const TextWithColour& line);
    /// The id's low byte, the raw bytes masked, then the fields in ascending index order.
    std::vector<uint8_t> Build() const;

    std::vector<uint8_t>& RawBytes() noexcept { return mRaw; }

private:
    uint16_t mId;
    std::vector<uint8_t> mRaw;
    std::map<uint8_t, FieldValue> mFields;
};

/// The input of ComposePopupItemMessage.
struct PopupItem
{
    std::string_view first;
    std::string_view second;
    uint8_t value = 0;
    std::optional<uint32_t> colour;
    uint16_t id = 0;
};

/// Message 24: the two lines at fields 0 and 3.
std::vector<uint8_t> ComposePopupMessage(const TextWithColour& first, const TextWithColour& second);
/// A popup with a value: each line up to its first line feed, the value, has-colour, the colour.
std::vector<uint8_t> ComposePopupItemMessage(const PopupItem& item);
/// Message index + 1 of a screen button: mode, text count, has-colour, [icon], [colour], both
/// texts cut to 10 bytes.
std::vector<uint8_t> ComposeButtonTextMessage(uint8_t buttonIndex, uint8_t modeCode, std::string_view first,
                                              std::string_view second, std::optional<uint16_t> icon,
                                              std::optional<uint32_t> colour);

/// Icon of a button's "icon" attribute. Besides "edit", "delete", "search" and "validate",
/// "previous" (1), "next" (2), "like" (17) and "liked" (18) are understood.
std::optional<uint16_t> ButtonIconCode(std::string_view name);
/// Icon of an instrument-type name (case-sensitive); 15 for any other name.
uint16_t TypeIconCode(std::string_view name);
/// Icon of an instrument id; none for 0, 59 for ids without their own icon.
std::optional<uint16_t> InstrumentIconCode(uint32_t instrumentId);
/// The text before its first line feed.
std::string_view FirstLine(std::string_view text) noexcept;

/// A list the keyboard shows as a title and a window of at most seven lines, one highlighted
/// (the fourth whenever the list allows it). The keyboard keeps only the lines it was sent and
/// drops the line that leaves its window; the list sends the fewest lines that keep it in step.
/// T is the item payload: std::monostate, or an action answering whether it was handled.
template <typename T> class ListScreen
{
public:
    static constexpr std::size_t kWindowLines = 7;

    struct Item
    {
        std::string text;
        T payload{};
        std::optional<uint16_t> icon;
    };

    /// The visible window [first, end) for highlight `selected` among `count` items.
    struct Window
    {
        std::size_t first = 0;
        std::size_t end = 0;
    };
    static Window WindowOf(std::size_t selected, std::size_t count) noexcept;

    explicit ListScreen(std::string listTitle = {}) : title(std::move(listTitle)) {}

    /// The title and every line of the window, each line with the selection (only while enabled).
    void FullRefresh();
    /// Brings the keyboard from highlight `from` to `to` with as few lines as possible.
    void ScrollMsg(std::size_t from, std::size_t to);
    std::vector<uint8_t> TitleMsg() const;
    std::vector<uint8_t> AppendMsg(std::size_t index, const Item& item, std::optional<uint16_t> selection) const;
    std::vector<uint8_t> PrependMsg(std::size_t index, const Item& item, std::optional<uint16_t> selection) const;
    /// Message 21 with the selection alone.
    std::vector<uint8_t> SelectionMsg(std::size_t selection) const;
    /// Moves the highlight, not past the last item.
    void Select(std::size_t index);
    /// Appends an item; sent at once when enabled and inside the window.
    void AddItem(Item item);
    void Clear();

    std::string title;
    std::optional<uint16_t> titleIcon;
    std::optional<uint16_t> defaultItemIcon;
    std::vector<Item> items;
    bool enabled = true;
    bool anyItemHasIcon = false;
    std::optional<std::size_t> marked;
    std::size_t selected = 0;
    std::function<void(const std::vector<uint8_t>&)> send;
    boost::signals2::signal<void(std::size_t, std::size_t)> selectionChanged;

private:
    std::vector<uint8_t> LineMsg(uint16_t id, std::size_t index, const Item& item,
                                 std::optional<uint16_t> selection) const;
    void Send(const std::vector<uint8_t>& bytes) const
    {
        if (send)
            send(bytes);
    }
};

extern template class ListScreen<std::monostate>;
extern template class ListScreen<std::function<bool()>>;

} // namespace DV3Format
} // namespace Corvane::WrapperLib
