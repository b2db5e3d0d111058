/*
 * Gives a button one icon per look and picks the one to show from the enabled, hover and toggle
 * state. SetAttributes links the six icons into a parent chain and then reads them from XML;
 * DescribeAttributes exposes the same fields under the same prefixes. PrepareDraw has to run
 * before Draw: it colours, measures and places only the icon CurrentIcon returns, and Draw asks
 * CurrentIcon again, so the button's state must not change between the two.
 */
#include "jucecorvanelib/src/widgets/buttons/features/WithIcon.h"

#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/ADrawable.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cfloat>

namespace Corvane::JuceCorvaneLib
{

using namespace DeclarativeUI;

namespace
{
using Composed = ButtonComposer<IconButton, WithIcon>;

struct IconLook
{
    const char* mPrefix;
    TextDrawable WithIcon::*mMember;
};

// One table for parsing and describing, so the two can't disagree on a prefix or miss a look.
constexpr IconLook kLooks[] = {{"icon-", &WithIcon::mIcon},
                               {"icon-hover-", &WithIcon::mHoverIcon},
                               {"icon-disable-", &WithIcon::mDisableIcon},
                               {"icon-active-", &WithIcon::mActiveIcon},
                               {"icon-hover-active-", &WithIcon::mHoverActiveIcon},
                               {"icon-disable-active-", &WithIcon::mDisableActiveIcon}};
} // namespace

// All four sides give 1 + 2 + 4 + 8 = 15, which names no single side to put the icon on, so it
// throws. The XML path and the described attribute's text parser both come through here.
std::int32_t WithIcon::ParseAutoPosition(const std::string& text)
{
    const int sides = ADrawable::GetSidesFromAttribute(text, "", 1);
    if (sides == 15)
        THROW_CEXCEPTION("[WithIcon] Cannot use '1' as a valid icon-auto-position. Must either be 't', 'b', 'l' or 'r'.");
    return sides;
}

void WithIcon::SetAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    IButton& button = GetButton();
    // The plain icon hangs off the button's text; hover, disabled and active hang off the plain
    // icon, and the last two off the active one. The links are in place before any look is read.
    mIcon.SetParent(&button.Text());
    mHoverIcon.SetParent(&mIcon);
    mDisableIcon.SetParent(&mIcon);
    mActiveIcon.SetParent(&mIcon);
    mHoverActiveIcon.SetParent(&mActiveIcon);
    mDisableActiveIcon.SetParent(&mActiveIcon);
    for (const IconLook& look : kLooks)
        (this->*look.mMember).InitFromXML(element, style, shared, look.mPrefix, true);

    const ConstantsTable& constants = shared.mDoubleConstants;
    mLinkedTextColours =
        GetOptionalBoolAttributeOrConstant("icon-linked-text-colors", element, style, mLinkedTextColours, constants);
    // An absent or empty attribute skips the parser and keeps the current side.
    if (const std::string side = shared.GetAttribute("icon-auto-position", element, style, std::string()); !side.empty())
        mAutoPosition = ParseAutoPosition(side);
    mAutoPositionPadding = XMLUtils::GetFloatAttributeWithMax("icon-auto-position-padding", element, style,
                                                              mAutoPositionPadding, constants, FLT_MAX);
}

void WithIcon::DescribeAttributes(AttributesDescription& description)
{
    const TextDrawable text;
    for (const IconLook& look : kLooks)
    {
        const auto member = look.mMember;
        description.AddMemberAttributes(
            look.mPrefix,
            [member](AttributesHolder& h) -> AttributesHolder& { return detail::OwnerOf<Composed>(h).*member; },
            text.TextDrawable::GetAttributesDescription());
    }
    AddAccessorAttribute<Composed>(
        description, "icon-linked-text-colors", AttributeValue(true),
        [](const Composed& b) { return b.mLinkedTextColours; }, [](Composed& b, bool on) { b.mLinkedTextColours = on; });
    AddAccessorAttribute<Composed>(
        description, "icon-auto-position", AttributeValue(kLeft), [](const Composed& b) { return b.mAutoPosition; },
        [](Composed& b, int side) { b.mAutoPosition = side; });
    // Takes back the default, getter and setter just registered and registers the name again with
    // a parser, so that text passes the same check as in SetAttributes.
    AttributeInfo side = description.GetAttributeInfo("icon-auto-position");
    description.AddAttribute("icon-auto-position", side.mDefault, side.mGetter, side.mSetter,
                             [](const std::string&, std::string_view text) {
                                 return AttributeValue(ParseAutoPosition(std::string(text)));
                             });
    AddAccessorAttribute<Composed>(
        description, "icon-auto-position-padding", AttributeValue(10.0f),
        [](const Composed& b) { return b.mAutoPositionPadding; },
        [](Composed& b, float padding) { b.mAutoPositionPadding = padding; });
}

TextDrawable& WithIcon::CurrentIcon()
{
    const IButton& button = GetButton();
    const bool on = button.GetToggleState();
    // Disabled is tested first, so a disabled button under the mouse still shows a disabled icon.
    if (!button.isEnabled())
        return on ? mDisableActiveIcon : mDisableIcon;
    if (button.IsHovered())
        return on ? mHoverActiveIcon : mHoverIcon;
    return on ? mActiveIcon : mIcon;
}

void WithIcon::PrepareDraw()
{
    IButton& button = GetButton();
    TextDrawable& text = button.GetCurrentDrawable().Text();
    TextDrawable& icon = CurrentIcon();
    if (mLinkedTextColours)
        icon.SetTextColour(text.GetTextColour()); // stores and repaints only on a change
    if (mAutoPosition == 0)
        return;

    const float w = static_cast<float>(button.getWidth());
    const float h = static_cast<float>(button.getHeight());
    // Both get the whole button before measuring, so that the narrowed bounds left by the previous
    // call don't carry over into this one.
    text.SetBounds({0.0f, 0.0f, w, h});
    icon.SetBounds({0.0f, 0.0f, w, h});
    const juce::Rectangle<float> tb = text.GetTextBounds(text.GetDisplayText(), false);
    const juce::Rectangle<float> ib = icon.GetTextBounds(icon.GetDisplayText(), false);
    // A negative padding counts as no gap.
    const float gap = std::max(0.0f, button.GetScale() * mAutoPositionPadding);
    const bool across = mAutoPosition == kLeft || mAutoPosition == kRight;
    const float total = across ? tb.getWidth() + ib.getWidth() + gap : tb.getHeight() + ib.getHeight() + gap;
    // Centres the pair: in a width of 100, text 40, icon 20 and gap 10 make a total of 70 and a
    // margin of 15. If the pair doesn't fit, the margin is 0 and the std::min below shortens the
    // text, not the icon.
    const float m = std::max(0.0f, ((across ? w : h) - total) * 0.5f);

    juce::Rectangle<float> iconBounds, textBounds;
    switch (mAutoPosition)
    {
    case kTop:
        iconBounds = {0.0f, m, w, ib.getHeight()};
        textBounds = {0.0f, m + ib.getHeight() + gap, w, std::min(h - (m + ib.getHeight() + gap), tb.getHeight())};
        break;
    case kBottom:
        textBounds = {0.0f, m, w, std::min(h - 2.0f * m - ib.getHeight(), tb.getHeight())};
        iconBounds = {0.0f, h - m - ib.getHeight(), w, ib.getHeight()};
        break;
    // With those numbers the icon spans 15 to 35 and the text 45 to 85.
    case kLeft:
        iconBounds = {m, 0.0f, ib.getWidth(), h};
        textBounds = {m + ib.getWidth() + gap, 0.0f, std::min(w - (m + ib.getWidth() + gap), tb.getWidth()), h};
        break;
    // The icon is placed from the far edge: in the same example the text spans 15 to 55 and the
    // icon 65 to 85.
    default: // right
        textBounds = {m, 0.0f, std::min(w - 2.0f * m - ib.getWidth(), tb.getWidth()), h};
        iconBounds = {w - m - ib.getWidth(), 0.0f, ib.getWidth(), h};
        break;
    }
    text.SetBounds(textBounds);
    icon.SetBounds(iconBounds);
}

void WithIcon::Draw(juce::Graphics& g)
{
    CurrentIcon().Draw(g);
}

} // namespace Corvane::JuceCorvaneLib
