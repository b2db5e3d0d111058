// The attribute table of every element and its named slots.

#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponentShared.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <cctype>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
using SmartComponentShared::kGui;
using VoidSlot = std::function<void()>;
using IntSlot = std::function<void(int)>;
using StringSlot = std::function<void(const std::string&)>;
// Alpha is zero, so this paints nothing, yet its value differs from a default juce::Colour, which
// is 0x00000000. The hover-color setter compares the whole ARGB value with it.
constexpr std::uint32_t kUnsetColour = 0x00FFFFFFu;

/// The effective colour of a state drawable part; the drawables' unset default (transparent
/// black) reads as the table's "not set" colour.
juce::Colour TableColour(juce::Colour colour)
{
    // Only the exact value 0x00000000 is mapped: it comes back as 0x00FFFFFF, while opaque black,
    // 0xFF000000, passes through unchanged.
    return colour.getARGB() == 0u ? juce::Colour(kUnsetColour) : colour;
}

// The holder that the table's setters expect for an element. The cast goes through ADrawable, so
// it yields the element's own drawable part and not the hover or disabled drawable, which are
// holders of their own.
AttributesHolder& MainHolder(SmartComponent& component)
{
    return static_cast<ADrawable&>(component);
}

/// An image entry: the image name stored under the key of that name.
void AddImageAttribute(AttributesDescription& description, const std::string& key)
{
    // Both lambdas capture the key by value because they live on in the table, while the argument
    // is a temporary built from a literal by the callers below.
    AddAccessorAttribute<SmartComponent>(
        description, key, AttributeValue(std::string()),
        [key](const SmartComponent& c) { return c.GetImagePath(key); },
        [key](SmartComponent& c, std::string name) { c.SetImagePath(key, name, true); },
        AttributeInfo::kImagePath);
}
} // namespace

/// The steps of the "smartcomponent" attribute table, in the table's order.
struct SmartComponent::AttributeTableSteps
{
    using C = SmartComponent;
    using J = juce::Component;

    /// The hover and disabled drawables' entries, under their prefixes.
    static void AddStateDrawableAttributes(AttributesDescription& d, const AttributesDescription& base)
    {
        // The lambda leads from the element's holder to the nested drawable, so a setter of a
        // prefixed entry is still called with the main holder, as SetAttributeOrLog does for every
        // entry.
        d.AddMemberAttributes(
            "hover-", [](AttributesHolder& h) -> AttributesHolder& { return detail::OwnerOf<C>(h).mHoverDrawable; },
            base);
        d.AddMemberAttributes(
            "disable-",
            [](AttributesHolder& h) -> AttributesHolder& { return detail::OwnerOf<C>(h).mDisabledDrawable; }, base);
    }

    /// The name, the bounds, the background images and the hover colour.
    static void AddGeometryAndImageAttributes(AttributesDescription& d)
    {
        // The element carries its name twice, in the drawable part and in the JUCE component. The
        // setter writes both to keep them equal; the getter reads the JUCE one, which is also the
        // name the log messages below use.
        AddAccessorAttribute<C>(
            d, "title", AttributeValue(std::string()), [](const C& c) { return c.getName().toStdString(); },
            [](C& c, std::string name) {
                c.ADrawable::SetName(name);
                // The text is UTF-8, so it is converted explicitly; building a juce::String from
                // plain chars is meant for ASCII only.
                c.setName(Utf8ToJuce(name));
            },
            AttributeInfo::kNotCopied);
        // Moves the element along one axis and passes the other three values back unchanged: with
        // bounds (10, 20, 100, 50), x = 30 gives (30, 20, 100, 50).
        AddAccessorAttribute<C>(
            d, "x", AttributeValue(int64_t{0}), [](const C& c) { return c.getX(); },
            [](C& c, int x) { c.setBounds(x, c.getY(), c.getWidth(), c.getHeight()); });
        AddAccessorAttribute<C>(
            d, "y", AttributeValue(int64_t{0}), [](const C& c) { return c.getY(); },
            [](C& c, int y) { c.setBounds(c.getX(), y, c.getWidth(), c.getHeight()); });
        // Width and height go through SetWidth and SetHeight instead of setBounds, the same calls
        // that the slots of those names make, so attribute and slot behave alike.
        AddAccessorAttribute<C>(
            d, "w", AttributeValue(int64_t{0}), [](const C& c) { return c.getWidth(); },
            [](C& c, int w) { c.SetWidth(w); });
        AddAccessorAttribute<C>(
            d, "h", AttributeValue(int64_t{0}), [](const C& c) { return c.getHeight(); },
            [](C& c, int h) { c.SetHeight(h); });
        // The attribute name doubles as the image key. The background-image slots further down use
        // the same keys, so both ways of setting an image reach the same entry.
        AddImageAttribute(d, "bg-image");
        AddImageAttribute(d, "bg-image-hover");
        AddImageAttribute(d, "disable-bg-image");
        AddMemberAttribute(d, "bg-image-margin-x", &C::mImageMarginX, AttributeValue(0.0));
        AddMemberAttribute(d, "bg-image-margin-y", &C::mImageMarginY, AttributeValue(0.0));
        AddMemberAttribute(d, "bg-image-corners", &C::mImageCorners, AttributeValue(false));
        // Besides storing the colour, the setter switches the repaint on mouse activity, without
        // which a hover colour would not show when the mouse enters. It therefore overwrites what
        // "juceRepaintOnMouseActivity" set before; of the two attributes, the one written last
        // decides.
        AddAccessorAttribute<C>(
            d, "hover-color", AttributeValue(juce::Colour(kUnsetColour)),
            [](const C& c) { return TableColour(c.mHoverDrawable.Background().GetColour()); },
            [](C& c, juce::Colour colour) {
                // Only the exact unset value clears the colour. Any other value, even another
                // fully transparent one, counts as a hover colour and turns the repaint on.
                if (colour.getARGB() == kUnsetColour)
                {
                    c.mHoverDrawable.Background().ResetColour();
                    c.SetRepaintOnMouseActivity(false);
                }
                else
                {
                    c.mHoverDrawable.Background().SetColour(colour);
                    c.SetRepaintOnMouseActivity(true);
                }
            });
    }

    /// Enablement, tooltip, disabled colours, link, bounds rules and hit test.
    static void AddStateAttributes(AttributesDescription& d)
    {
        // JUCE's isEnabled() also asks the parents, so this reads true below a disabled parent
        // even when the element's own flag is on. The setter changes the element's own flag only.
        AddAccessorAttribute<C>(
            d, "disable", AttributeValue(false), [](const C& c) { return !c.isEnabled(); },
            [](C& c, bool disabled) { c.setEnabled(!disabled); });
        AddMemberAttribute(d, "tooltip", &C::mTooltip, AttributeValue(std::string()));
        AddMemberAttribute(d, "react-to-mouse-when-disabled", &C::mReactWhenDisabled, AttributeValue(false));
        // The three disabled colours write straight into the disabled drawable. Unlike the hover
        // colour, they touch no repaint switch.
        AddAccessorAttribute<C>(
            d, "bg-disable-color", AttributeValue(juce::Colour(kUnsetColour)),
            [](const C& c) { return TableColour(c.mDisabledDrawable.Background().GetColour()); },
            [](C& c, juce::Colour colour) { c.mDisabledDrawable.SetBackgroundColour(colour); });
        AddAccessorAttribute<C>(
            d, "text-disable-color", AttributeValue(juce::Colour(kUnsetColour)),
            [](const C& c) { return TableColour(c.mDisabledDrawable.Text().GetTextColour()); },
            [](C& c, juce::Colour colour) { c.mDisabledDrawable.SetTextColour(colour); });
        AddAccessorAttribute<C>(
            d, "border-disable-color", AttributeValue(juce::Colour(kUnsetColour)),
            [](const C& c) { return TableColour(c.mDisabledDrawable.Border().GetColour()); },
            [](C& c, juce::Colour colour) { c.mDisabledDrawable.SetBorderColour(colour); });
        // The return type is spelled out because a lambda would otherwise deduce std::string and
        // copy the text on each read.
        AddAccessorAttribute<C>(
            d, "url", AttributeValue(std::string()), [](const C& c) -> const std::string& { return c.GetUrl(); },
            [](C& c, std::string url) { c.SetUrl(url); });
        AddMemberAttribute(d, "tooltip-delay-ms", &C::mTooltipDelayMs, AttributeValue(int64_t{350}));
        AddMemberAttribute(d, "check-bounds", &C::mCheckBounds, AttributeValue(true));
        AddAccessorAttribute<C>(
            d, "should-save-bounds", AttributeValue(true), [](const C& c) { return c.GetShouldSaveBounds(); },
            [](C& c, bool save) { c.SetShouldSaveBounds(save); });
        AddAccessorAttribute<C>(
            d, "alpha-hit-test", AttributeValue(true), [](const C& c) { return c.mAlphaHitTest; },
            [](C& c, bool on) { c.mAlphaHitTest = on; });
        AddMemberAttribute(d, "alpha-hit-test-threshold", &C::mAlphaHitTestThreshold,
                           AttributeValue(0.250980407f));
    }

    /// Mouse interception, visibility, layout mode, buffering and text fitting.
    static void AddMouseAndLayoutAttributes(AttributesDescription& d)
    {
        // JUCE sets the flags for the element and for its children in a single call, so the setter
        // first reads both and passes the other one back. From (true, false), writing false gives
        // (false, false); the child flag is not disturbed.
        AddAccessorAttribute<J>(
            d, "intercept-mouse", AttributeValue(true),
            [](const J& c) {
                bool self = false, children = false;
                c.getInterceptsMouseClicks(self, children);
                return self;
            },
            [](J& c, bool intercept) {
                bool self = false, children = false;
                c.getInterceptsMouseClicks(self, children);
                c.setInterceptsMouseClicks(intercept, children);
            });
        // The counterpart of "intercept-mouse" for the child flag. JUCE's default hit test looks
        // at this flag only when the component itself ignores clicks, so it matters mainly
        // together with "intercept-mouse" set to false.
        AddAccessorAttribute<J>(
            d, "allow-click-on-children", AttributeValue(false),
            [](const J& c) {
                bool self = false, children = false;
                c.getInterceptsMouseClicks(self, children);
                return children;
            },
            [](J& c, bool allow) {
                bool self = false, children = false;
                c.getInterceptsMouseClicks(self, children);
                c.setInterceptsMouseClicks(self, allow);
            });
        // The getter and setter are both inverted: hiding calls CloseOrOpen(1), which closes, and
        // showing calls CloseOrOpen(0). The change takes the route of the open and close slots
        // rather than a bare setVisible. The value is the element's own flag, so a hidden parent
        // does not make it read true.
        AddAccessorAttribute<C>(
            d, "hide", AttributeValue(false), [](const C& c) { return !c.isVisible(); },
            [](C& c, bool hide) { c.CloseOrOpen(hide ? 1 : 0); });
        // This and the next two attributes all write the one layout mode, so the order in which
        // they are set matters. Turning this one off selects kLayoutNone whatever mode was active:
        // "using-scale" on, then "is-resizing" off, ends with no layout mode.
        AddAccessorAttribute<C>(
            d, "is-resizing", AttributeValue(true), [](const C& c) { return c.IsResizing(); },
            [](C& c, bool on) { c.SetLayoutMode(on ? kLayoutRelative : kLayoutNone); });
        AddAccessorAttribute<C>(
            d, "using-scale", AttributeValue(false), [](const C& c) { return c.IsUsingScale(); },
            [](C& c, bool on) {
                // Only true has an effect. If false reset the mode, writing the default value here
                // would wipe out a mode chosen through one of the other two attributes.
                if (on)
                    c.SetLayoutMode(kLayoutScaled);
            });
        AddAccessorAttribute<C>(
            d, "using-desktop-scale", AttributeValue(false), [](const C& c) { return c.IsUsingDesktopScale(); },
            [](C& c, bool on) {
                // As with "using-scale", false leaves the current mode alone; to leave this mode,
                // another layout attribute has to be set.
                if (on)
                    c.SetLayoutMode(kLayoutDesktopScaled);
            });
        // The value is derived from the presence of a cached image, so it also reads true when the
        // image was installed by something other than this setter.
        AddAccessorAttribute<J>(
            d, "save-buffer-to-image", AttributeValue(false), [](const J& c) { return c.getCachedComponentImage() != nullptr; },
            [](J& c, bool on) { c.setBufferedToImage(on); });
        // An opaque JUCE component promises to fill its whole area, since nothing behind it is
        // painted. Turning this on for an element with transparent parts leaves stale pixels
        // there.
        AddAccessorAttribute<J>(
            d, "is-opaque", AttributeValue(false), [](const J& c) { return c.isOpaque(); },
            [](J& c, bool on) { c.setOpaque(on); });
        AddAccessorAttribute<C>(
            d, "fit-height-to-text", AttributeValue(false), [](const C& c) { return c.mFitHeightToText; },
            [](C& c, bool on) { c.SetFitHeightToText(on); });
        AddAccessorAttribute<C>(
            d, "fit-width-to-text", AttributeValue(false), [](const C& c) { return c.mFitWidthToText; },
            [](C& c, bool on) { c.SetFitWidthToText(on); });
        AddMemberAttribute(d, "padding-for-fit-to-text", &C::mTextPadding, AttributeValue(int64_t{0}));
    }

    /// The flex-item entries, the click order and the repaint on mouse activity.
    static void AddFlexItemAttributes(AttributesDescription& d)
    {
        // One row for each plain int field of the flex item. The member pointer lets a single pair
        // of lambdas serve all rows, so a new int field needs only a new row. The default is
        // int64_t, the integer type that the other entries also hand to AttributeValue.
        struct FlexRow
        {
            const char* name;
            int FlexItemAttributes::*field;
            int64_t defaultValue;
        };
        static const FlexRow flexRows[] = {{"flex", &FlexItemAttributes::mFlex, -1},
                                           {"flex-order", &FlexItemAttributes::mOrder, 0},
                                           {"flex-margin-left", &FlexItemAttributes::mMarginLeft, 0},
                                           {"flex-margin-right", &FlexItemAttributes::mMarginRight, 0},
                                           {"flex-margin-top", &FlexItemAttributes::mMarginTop, 0},
                                           {"flex-margin-bottom", &FlexItemAttributes::mMarginBottom, 0},
                                           {"min-width", &FlexItemAttributes::mMinWidth, 0},
                                           {"max-width", &FlexItemAttributes::mMaxWidth, -1},
                                           {"min-height", &FlexItemAttributes::mMinHeight, 0},
                                           {"max-height", &FlexItemAttributes::mMaxHeight, -1},
                                           {"align-self", &FlexItemAttributes::mAlignSelf, 0}};
        for (const FlexRow& row : flexRows)
        {
            // Each pair of lambdas keeps its own copy of the member pointer: for the "min-width"
            // row they read and write c.mFlexItem.mMinWidth. The setter only stores the number and
            // starts no layout by itself.
            const auto field = row.field;
            AddAccessorAttribute<C>(
                d, row.name, AttributeValue(row.defaultValue), [field](const C& c) { return c.mFlexItem.*field; },
                [field](C& c, int value) { c.mFlexItem.*field = value; });
        }
        AddAccessorAttribute<C>(
            d, "force-scale-resize", AttributeValue(true), [](const C& c) { return c.mFlexItem.mForceScaleResize; },
            [](C& c, bool on) { c.mFlexItem.mForceScaleResize = on; });
        AddAccessorAttribute<J>(
            d, "bring-to-front-on-click", AttributeValue(false),
            [](const J& c) { return c.isBroughtToFrontOnMouseClick(); },
            [](J& c, bool on) { c.setBroughtToFrontOnMouseClick(on); });
        // Direct access to the switch that "hover-color" also drives. To keep a value that differs
        // from what the hover colour implies, set this one after it.
        AddAccessorAttribute<C>(
            d, "juceRepaintOnMouseActivity", AttributeValue(false),
            [](const C& c) { return c.mRepaintsOnMouseActivity; },
            [](C& c, bool on) { c.SetRepaintOnMouseActivity(on); });
    }
};

const AttributesDescription& SmartComponent::GetAttributesDescription() const
{
    // Built once, on the first call, and then shared by all elements. C++ makes this
    // initialisation thread-safe. The attribute slots keep pointers to entries of this table, so
    // it must not be changed after it is built.
    static const AttributesDescription description = [] {
        // The base table is reached through a member function, so a temporary drawable is needed
        // to ask for it. The qualified calls select ADrawable's own version.
        const ADrawable drawable;
        AttributesDescription d("smartcomponent", drawable.ADrawable::GetAttributesDescription());
        const AttributesDescription& base = drawable.ADrawable::GetAttributesDescription();
        // The prefixed entries are made from the drawable's table, not from d, so element entries
        // such as "x" or "tooltip" get no "hover-" or "disable-" twin.
        AttributeTableSteps::AddStateDrawableAttributes(d, base);
        AttributeTableSteps::AddGeometryAndImageAttributes(d);
        AttributeTableSteps::AddStateAttributes(d);
        AttributeTableSteps::AddMouseAndLayoutAttributes(d);
        AttributeTableSteps::AddFlexItemAttributes(d);
        return d;
    }();
    return description;
}

// ---- slots ---------------------------------------------------------------------------------------

namespace
{
/// The slots of one background-image key: a name stores the image, an empty one removes the
/// key; then a repaint.
void SetOrRemoveImage(SmartComponent& c, const std::string& key, const std::string& name)
{
    // The repaint follows in both cases and does not depend on whether the new image name was
    // accepted.
    if (name.empty())
        c.RemoveImage(key);
    else
        c.SetImagePath(key, name, true);
    c.repaint();
}
} // namespace

/// A run of capitals stays one word; its last capital starts the next one when lower-case
/// letters follow.
std::string SmartComponent::AttributeNameFromSlotName(std::string_view camel)
{
    std::string name;
    // Plain ASCII comparison, independent of the locale. Digits, punctuation and the bytes of
    // multi-byte characters count as not upper-case and are copied as they are.
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    for (std::size_t i = 0; i < camel.size(); ++i)
    {
        const char c = camel[i];
        if (!upper(c))
        {
            name += c;
            continue;
        }
        // The first letter is lowered without a dash, so "Tooltip" gives "tooltip" and not
        // "-tooltip".
        if (i > 0)
        {
            const bool previousUpper = upper(camel[i - 1]);
            // A dash goes in after a non-capital, or before the last capital of a run. "BgImage"
            // gives "bg-image". In "HTMLText" the T, M and L get none, but the second T has an 'e'
            // after it, so the result is "html-text". A digit counts as a lower-case follower:
            // "AB2" gives "a-b2".
            const bool nextLower = i + 1 < camel.size() && !upper(camel[i + 1]);
            if (!previousUpper || nextLower)
                name += '-';
        }
        name += static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

/// A slot of a fixed name: its argument kind (0 none, 1 int, 2 text) and its call; the tables
/// are static, so an entry outlives every slot made from it.
struct SmartComponent::FixedSlot
{
    const char* name;
    // Decides which signature CreateFixedSlot registers. The call always takes both an int and a
    // text; the one that the kind does not use arrives as 0 or as an empty string.
    int kind;
    std::function<void(SmartComponent&, int, const std::string&)> call;

    /// The slots that set the images, texts and colours.
    static const FixedSlot* FindLookSlot(const std::string& name)
    {
        using S = SmartComponent;
        // The lambdas capture nothing and receive the element as an argument, which is what allows
        // one static table to serve all elements.
        static const FixedSlot slots[] = {
            {"SetImage", 2, [](S& c, int, const std::string& s) { c.SetAndLoadImagePath("image", s); }},
            {"SetBackgroundImage", 2, [](S& c, int, const std::string& s) { SetOrRemoveImage(c, "bg-image", s); }},
            {"SetBackgroundImageHover", 2,
             [](S& c, int, const std::string& s) { SetOrRemoveImage(c, "bg-image-hover", s); }},
            {"SetBackgroundAndHoverImages", 2,
             [](S& c, int, const std::string& s) {
                 // An empty name clears both images. Otherwise the hover image is set only if the
                 // background call returned true, so a refused name does not change the hover
                 // image alone.
                 if (s.empty())
                 {
                     c.RemoveImage("bg-image");
                     c.RemoveImage("bg-image-hover");
                 }
                 else if (c.SetImagePath("bg-image", s, true))
                     c.SetImagePath("bg-image-hover", s, true);
             }},
            {"UpdateOnColorChanged", 0, [](S& c, int, const std::string&) { c.UpdateOnColorChanged(); }},
            {"SetText", 2, [](S& c, int, const std::string& s) { c.SetText(s); }},
            {"SetTextUpperCase", 2,
             [](S& c, int, const std::string& s) {
                 std::string upper = s;
                 // Works byte by byte, so it is meant for ASCII letters. The cast to unsigned char
                 // is required because std::toupper has undefined behaviour for negative values,
                 // which bytes above 127 would be where char is signed.
                 for (char& ch : upper)
                     ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                 c.SetText(upper);
             }},
            {"SetTextColor", 2,
             [](S& c, int, const std::string& s) {
                 c.SetTextColour(ColourFromHexString(s));
                 c.repaint();
             }},
            {"SetTextDisableColor", 2,
             [](S& c, int, const std::string& s) {
                 // Writes the same colour as the "text-disable-color" attribute, followed by a
                 // repaint.
                 c.mDisabledDrawable.SetTextColour(ColourFromHexString(s));
                 c.repaint();
             }},
            {"SetBackgroundColor", 2,
             [](S& c, int, const std::string& s) {
                 c.SetBackgroundColour(ColourFromHexString(s));
                 c.repaint();
             }},
            {"SetBorderColor", 2,
             [](S& c, int, const std::string& s) {
                 c.SetBorderColour(ColourFromHexString(s));
                 c.repaint();
             }},
            {"DisplayBorder", 1,
             [](S& c, int v, const std::string&) {
                 // As in the other int slots that act as switches with v > 0, zero and negative
                 // numbers both mean off.
                 c.SetBorderFlag(v > 0);
                 c.repaint();
             }},
            {"SetForegroundColor", 2,
             [](S& c, int, const std::string& s) {
                 c.Foreground().SetColour(ColourFromHexString(s));
                 c.repaint();
             }},
            {"SetUnderlined", 1,
             [](S& c, int v, const std::string&) {
                 c.Text().SetUnderline(v > 0);
                 c.repaint();
             }},
        };
        return Find(slots, name);
    }

    /// The slots that open, close, size, enable and press the element.
    static const FixedSlot* FindStateSlot(const std::string& name)
    {
        using S = SmartComponent;
        // Some actions appear twice so that signals with different arguments can connect:
        // "OpenComponent" takes a text and ignores it, "OpenComponentVoid" takes nothing.
        // "OpenOrCloseVoid" toggles, because CloseOrOpen(1) closes a visible element. "SetAlpha"
        // scales an int: 255 gives about 1.0 and 128 about 0.502. "SetInterceptMouseClick" gives
        // both mouse flags the same value, while its two longer variants always leave clicks on
        // children allowed.
        static const FixedSlot slots[] = {
            {"OpenComponent", 2, [](S& c, int, const std::string&) { c.OpenComponent(); }},
            {"CloseComponent", 2, [](S& c, int, const std::string&) { c.CloseComponent(); }},
            {"OpenComponentVoid", 0, [](S& c, int, const std::string&) { c.OpenComponent(); }},
            {"CloseComponentVoid", 0, [](S& c, int, const std::string&) { c.CloseComponent(); }},
            {"OpenOrCloseVoid", 0, [](S& c, int, const std::string&) { c.CloseOrOpen(c.isVisible() ? 1 : 0); }},
            {"OpenOrClose", 1, [](S& c, int v, const std::string&) { c.OpenOrClose(v); }},
            {"CloseOrOpen", 1, [](S& c, int v, const std::string&) { c.CloseOrOpen(v); }},
            {"SetHeight", 1, [](S& c, int v, const std::string&) { c.SetHeight(v); }},
            {"SetWidth", 1, [](S& c, int v, const std::string&) { c.SetWidth(v); }},
            {"SimulateMouseClick", 0,
             [](S& c, int, const std::string&) {
                 // A mouse handler may delete the element. The checker holds a weak reference, so
                 // the mouse-up is sent only if the element survived the mouse-down.
                 juce::Component::BailOutChecker checker(&c);
                 const juce::MouseEvent event = MakeDefaultMouseEvent(c);
                 c.mouseDown(event);
                 if (!checker.shouldBailOut())
                     c.mouseUp(event);
             }},
            {"SimulateMouseDown", 0, [](S& c, int, const std::string&) { c.mouseDown(MakeDefaultMouseEvent(c)); }},
            {"SimulateMouseUp", 0, [](S& c, int, const std::string&) { c.mouseUp(MakeDefaultMouseEvent(c)); }},
            {"SimulateMouseHover", 1,
             [](S& c, int v, const std::string&) {
                 juce::Component::BailOutChecker checker(&c);
                 if (v > 0)
                     c.mouseEnter(MakeDefaultMouseEvent(c));
                 else
                     c.mouseExit(MakeDefaultMouseEvent(c));
                 // The enter or exit handler may have deleted the element; everything below still
                 // uses it, so the slot must stop here in that case.
                 if (checker.shouldBailOut())
                     return;
                 c.SetForcedHover(v > 0);
                 // Without repaint on mouse activity a real hover would not redraw either, so the
                 // simulated one follows the same switch.
                 if (c.mRepaintsOnMouseActivity)
                     c.repaint();
             }},
            {"SetEnabled", 1, [](S& c, int v, const std::string&) { c.setEnabled(v > 0); }},
            {"SetDisabled", 1, [](S& c, int v, const std::string&) { c.setEnabled(v <= 0); }},
            {"SetEnabledVoid", 0, [](S& c, int, const std::string&) { c.setEnabled(true); }},
            {"SetDisabledVoid", 0, [](S& c, int, const std::string&) { c.setEnabled(false); }},
            {"SetAlpha", 1, [](S& c, int v, const std::string&) { c.SetAlpha(static_cast<float>(v) * 0.003921569f, false); }},
            {"SetInterceptMouseClick", 1, [](S& c, int v, const std::string&) { c.setInterceptsMouseClicks(v > 0, v > 0); }},
            {"SetInterceptMouseClickAllowClickOnChildren", 1,
             [](S& c, int v, const std::string&) { c.setInterceptsMouseClicks(v > 0, true); }},
            {"SetNotInterceptMouseClickAllowClickOnChildren", 1,
             [](S& c, int v, const std::string&) { c.setInterceptsMouseClicks(v == 0, true); }},
        };
        return Find(slots, name);
    }

    // Exact, case-sensitive search from the top; the first match wins. The array size is deduced,
    // so adding a row needs no count. The result points into a static table and is null when no
    // row has the name.
    template <std::size_t Count> static const FixedSlot* Find(const FixedSlot (&slots)[Count], const std::string& name)
    {
        for (const FixedSlot& slot : slots)
            if (name == slot.name)
                return &slot;
        return nullptr;
    }
};

bool SmartComponent::CreateFixedSlot(const std::string& name)
{
    // The look table is asked first, so it would win if both tables held the same name. When
    // neither has it, false lets CreateSlot go on to its other sources.
    const FixedSlot* entry = FixedSlot::FindLookSlot(name);
    if (entry == nullptr)
        entry = FixedSlot::FindStateSlot(name);
    if (entry == nullptr)
        return false;
    // The slots keep a pointer to the table's function instead of a copy. They also hold a plain
    // this, so they must not be called after the element is destroyed.
    const auto* call = &entry->call;
    switch (entry->kind)
    {
    case 0:
        RegisterSlot<void()>(name, VoidSlot([this, call] { (*call)(*this, 0, {}); }));
        break;
    case 1:
        RegisterSlot<void(int)>(name, IntSlot([this, call](int v) { (*call)(*this, v, {}); }));
        break;
    default:
        RegisterSlot<void(const std::string&)>(
            name, StringSlot([this, call](const std::string& s) { (*call)(*this, 0, s); }));
        break;
    }
    return true;
}

// Looks up an attribute for a generic slot when it is called. The name must match the table
// exactly, as in "bg-image". An unknown or read-only one is logged and gives null, on which the
// callers do nothing.
const AttributeInfo* SmartComponent::FindSettableAttribute(const std::string& slotName, const std::string& attribute) const
{
    const auto& attributes = GetAttributesDescription().GetAttributes();
    const auto it = attributes.find(attribute);
    const std::string component = getName().toStdString();
    if (it == attributes.end())
    {
        CLog::GetInstance().Log(kGui, CLog::kError, "Slot ", slotName, ": attribute '", attribute,
                                "' not found in component ", component);
        return nullptr;
    }
    // The flags are bits that can be combined, so the read-only bit is masked out rather than
    // compared with the whole value.
    if ((it->second.mFlags & AttributeInfo::kReadOnly) != 0)
    {
        CLog::GetInstance().Log(kGui, CLog::kError, "Slot ", slotName, ": attribute '", attribute,
                                "' is read only in component ", component);
        return nullptr;
    }
    return &it->second;
}

// A value that does not fit the attribute (an int past its range, a text for a number) leaves
// it as it is, said once in the log.
void SmartComponent::SetAttributeOrLog(const AttributeInfo& info, const std::string& attribute,
                                       const AttributeValue& value)
{
    // Slots run in the middle of someone else's signal call. Catching here keeps a rejected value
    // from throwing into the code that sent the signal.
    try
    {
        info.mSetter(MainHolder(*this), value);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log(kGui, CLog::kError, "Attribute '", attribute, "' of component ",
                                getName().toStdString(), " left unchanged: ", error.what());
    }
}

bool SmartComponent::CreateAttributeSlot(const std::string& name)
{
    if (name == "SetAttributeInt")
    {
        // These slots take the attribute's name with each call, so a wrong name shows up only then
        // and not when the slot is created. The slot's own name is captured by value for the log
        // message.
        RegisterSlot<void(const std::string&, int)>(
            name, std::function<void(const std::string&, int)>([this, name](const std::string& a, int v) {
                if (const AttributeInfo* info = FindSettableAttribute(name, a))
                    SetAttributeOrLog(*info, a, AttributeValue(static_cast<int64_t>(v)));
            }));
        return true;
    }
    if (name == "SetAttributeDouble")
    {
        RegisterSlot<void(const std::string&, double)>(
            name, std::function<void(const std::string&, double)>([this, name](const std::string& a, double v) {
                if (const AttributeInfo* info = FindSettableAttribute(name, a))
                    SetAttributeOrLog(*info, a, AttributeValue(v));
            }));
        return true;
    }
    if (name == "SetAttributeStr" || name == "SetAttributeColor")
    {
        // Decided once at creation: the two slots share a signature and differ only in whether the
        // text is parsed as a colour or handed on as text.
        const bool colour = name == "SetAttributeColor";
        RegisterSlot<void(const std::string&, const std::string&)>(
            name, std::function<void(const std::string&, const std::string&)>(
                      [this, name, colour](const std::string& a, const std::string& v) {
                          if (const AttributeInfo* info = FindSettableAttribute(name, a))
                              SetAttributeOrLog(*info, a, colour ? AttributeValue(ColourFromHexString(v))
                                                       : AttributeValue(TextReference{&v}));
                      }));
        return true;
    }
    return false;
}

bool SmartComponent::CreateNamedAttributeSlot(const std::string& name)
{
    // Drops the "Set" prefix, which the caller must have checked: substr throws for a name shorter
    // than three characters. "SetBgImageMarginX" becomes "bg-image-margin-x".
    const std::string attribute = AttributeNameFromSlotName(std::string_view(name).substr(3));
    const auto& attributes = GetAttributesDescription().GetAttributes();
    const auto it = attributes.find(attribute);
    const std::string component = getName().toStdString();
    // The attribute is fixed by the slot's name, so a missing or read-only one is found now, and
    // no slot is registered.
    if (it == attributes.end())
    {
        CLog::GetInstance().Log(kGui, CLog::kWarning, "Slot ", name, ": attribute '", attribute,
                                "' not found in component '", component, "'");
        return false;
    }
    if ((it->second.mFlags & AttributeInfo::kReadOnly) != 0)
    {
        CLog::GetInstance().Log(kGui, CLog::kError, "Slot ", name, ": attribute '", attribute,
                                "' is read only in component '", component, "'");
        return false;
    }
    // The description is a static table: the entry outlives the slot.
    const AttributeInfo* info = &it->second;
    // The attribute's type chooses the slot's signature. Bool, Int and Unsigned share an int slot
    // that passes the number on as int64_t; fitting it to the real type is left to the setter, and
    // a value it rejects is logged.
    switch (info->mType)
    {
    case AttributeType::Bool:
    case AttributeType::Int:
    case AttributeType::Unsigned:
        RegisterSlot<void(int)>(name, IntSlot([this, info, attribute](int v) {
                                    SetAttributeOrLog(*info, attribute, AttributeValue(static_cast<int64_t>(v)));
                                }));
        break;
    case AttributeType::Double:
        RegisterSlot<void(double)>(name, std::function<void(double)>([this, info, attribute](double v) {
                                       SetAttributeOrLog(*info, attribute, AttributeValue(v));
                                   }));
        break;
    case AttributeType::String:
        RegisterSlot<void(const std::string&)>(name, StringSlot([this, info, attribute](const std::string& v) {
                                                   SetAttributeOrLog(*info, attribute, AttributeValue(TextReference{&v}));
                                               }));
        break;
    case AttributeType::Colour:
        RegisterSlot<void(const std::string&)>(name, StringSlot([this, info, attribute](const std::string& v) {
                                                   SetAttributeOrLog(*info, attribute, AttributeValue(ColourFromHexString(v)));
                                               }));
        break;
    }
    return true;
}

bool SmartComponent::CreateSlot(const std::string& name)
{
    // The sources are tried in order and the first match wins. Fixed names come first, so
    // "SetTextDisableColor" gets its own slot with a repaint, although it could also be read as
    // the attribute "text-disable-color".
    if (CreateFixedSlot(name))
        return true;

    // Slot names count effects from 1 and the vector from 0, so "ActivateComponentFX_1" switches
    // mEffects[0]. Only effects present at this moment can get a slot.
    if (mEffects)
        for (std::size_t n = 1; n <= mEffects->mEffects.size(); ++n)
            if (name == "ActivateComponentFX_" + std::to_string(n))
            {
                // The slot stores the index, not a pointer to the effect, and checks it again on
                // each call because the effects may have been removed or become fewer since. The
                // repaint happens either way.
                RegisterSlot<void(int)>(name, IntSlot([this, index = n - 1](int v) {
                                            if (mEffects && index < mEffects->mEffects.size())
                                                mEffects->mEffects[index]->SetOn(v > 0);
                                            RepaintAll();
                                        }));
                return true;
            }

    if (name == "TooltipDisplayOnlyParamName")
    {
        RegisterSlot<void(int)>(name, IntSlot([this](int v) { mTooltipOnlyParamName = v > 0; }));
        return true;
    }

    // The bound parameter view, if there is one, is asked after the element's own names but before
    // the attribute rules, so it can claim a name starting with "Set" before that is read as an
    // attribute.
    if (mParameterView != nullptr && static_cast<IRegisterSignalSlotListener&>(*mParameterView).CreateSlot(*this, name))
        return true;

    // The generic attribute slots: the attribute is named at call time.
    if (name == "SetAttributeInt" || name == "SetAttributeDouble" || name == "SetAttributeStr" ||
        name == "SetAttributeColor")
        return CreateAttributeSlot(name);
    // The four generic names must be handled before this line, or "SetAttributeInt" would be
    // looked up as the attribute "attribute-int". The result is final: a "Set" name with no usable
    // attribute returns false without asking the base class.
    if (name.size() > 3 && name.compare(0, 3, "Set") == 0)
        return CreateNamedAttributeSlot(name);
    // Reached by names that do not begin with "Set", and by the bare word "Set", which leaves no
    // attribute name to look up.
    return Slots::CreateSlot(name);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
