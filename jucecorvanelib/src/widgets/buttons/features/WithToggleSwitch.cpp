/*
 * Draws a switch's knob, with a separate side for off and on, one drawable per look and an
 * optional shadow. SetAttributes links and reads the six drawables, then places the two base
 * knobs. UpdateBounds refreshes the knob's area and sets its owner component, from which Draw
 * takes the scale. Draw chooses the knob from the button's state on each call.
 */
#include "jucecorvanelib/src/widgets/buttons/features/WithToggleSwitch.h"

#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using namespace DeclarativeUI;

namespace
{
using Composed = ButtonComposer<ToggleSwitch, WithToggleSwitch>;

struct KnobLook
{
    const char* mPrefix;
    ADrawable WithToggleSwitch::*mMember;
};

constexpr KnobLook kLooks[] = {{"switch-", &WithToggleSwitch::mKnob},
                               {"switch-hover-", &WithToggleSwitch::mHoverKnob},
                               {"switch-disable-", &WithToggleSwitch::mDisableKnob},
                               {"switch-active-", &WithToggleSwitch::mActiveKnob},
                               {"switch-hover-active-", &WithToggleSwitch::mHoverActiveKnob},
                               {"switch-disable-active-", &WithToggleSwitch::mDisableActiveKnob}};

// Combined sides aren't refused here; PlaceKnob leaves a knob with such a mask in the top left
// corner.
std::int32_t ParseSide(std::string_view text, const std::string& name)
{
    return ADrawable::GetSidesFromAttribute(std::string(text), name, 1);
}
} // namespace

// The margin is half the smaller free space, so the knob keeps the same distance from its side as
// across it. A 20x20 knob in a 60x30 switch has 40 and 10 free, so the margin is 5: left is (5, 5)
// and right is (40 - 5, 5) = (35, 5).
void WithToggleSwitch::PlaceKnob(ADrawable& knob, std::int32_t side, float width, float height)
{
    const juce::Rectangle<float> bounds = knob.GetBounds();
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();
    const float fw = width - w;
    const float fh = height - h;
    const float m = std::min(fw * 0.5f, fh * 0.5f);
    juce::Point<float> at;
    switch (side)
    {
    case kTop:
    case kLeft:
        at = {m, m};
        break;
    case kBottom:
        at = {m, fh - m};
        break;
    case kRight:
        at = {fw - m, m};
        break;
    default:
        break;
    }
    knob.SetBounds({at.x, at.y, w, h});
}

void WithToggleSwitch::SetAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    IButton& button = GetButton();
    // Just the root of the parent chain gets the repaint handler; the other five lead back to it
    // through their parents.
    mKnob.SetRepaintHandler(&button);
    mHoverKnob.SetParent(&mKnob);
    mDisableKnob.SetParent(&mKnob);
    mActiveKnob.SetParent(&mKnob);
    mHoverActiveKnob.SetParent(&mActiveKnob);
    mDisableActiveKnob.SetParent(&mActiveKnob);
    mKnob.SetArea(button.getBounds().toFloat());
    for (const KnobLook& look : kLooks)
        (this->*look.mMember).InitFromXML(element, style, shared, look.mPrefix, true);
    mKnobShadow.InitDropFromXML(element, style, shared, "switch-");

    const std::string name(XmlName(element));
    if (const std::string side = shared.GetAttribute("switch-pos", element, style, std::string()); !side.empty())
        mSwitchPos = ParseSide(side, name);
    if (const std::string side = shared.GetAttribute("switch-active-pos", element, style, std::string());
        !side.empty())
        mSwitchActivePos = ParseSide(side, name);

    const float w = static_cast<float>(button.getWidth());
    const float h = static_cast<float>(button.getHeight());
    // Needs the knob sizes read from XML above. Only the two base looks are placed; the hover and
    // disabled ones have one of these as parent. UpdateBounds doesn't repeat the placement.
    PlaceKnob(mKnob, mSwitchPos, w, h);
    PlaceKnob(mActiveKnob, mSwitchActivePos, w, h);
}

void WithToggleSwitch::DescribeAttributes(AttributesDescription& description)
{
    const ADrawable drawable;
    for (const KnobLook& look : kLooks)
    {
        const auto member = look.mMember;
        description.AddMemberAttributes(
            look.mPrefix,
            [member](AttributesHolder& h) -> AttributesHolder& { return detail::OwnerOf<Composed>(h).*member; },
            drawable.ADrawable::GetAttributesDescription());
    }
    const std::pair<const char*, std::int32_t WithToggleSwitch::*> sides[] = {
        {"switch-pos", &WithToggleSwitch::mSwitchPos}, {"switch-active-pos", &WithToggleSwitch::mSwitchActivePos}};
    for (const auto& [name, member] : sides)
    {
        // C++17 lambdas can't capture a structured binding, so the pointer is copied into a plain
        // variable first.
        std::int32_t WithToggleSwitch::*field = member;
        // The field itself selects its default: left while off, right while on.
        description.AddAttribute(
            name, AttributeValue(field == &WithToggleSwitch::mSwitchPos ? kLeft : kRight),
            [field](const AttributesHolder& h) {
                return AttributeValue(detail::OwnerOf<Composed>(h).*field);
            },
            [field](AttributesHolder& h, const AttributeValue& v) {
                detail::OwnerOf<Composed>(h).*field = static_cast<std::int32_t>(v);
            },
            [](const std::string& context, std::string_view text) { return AttributeValue(ParseSide(text, context)); });
    }
}

void WithToggleSwitch::UpdateBounds()
{
    IButton& button = GetButton();
    // The owner is looked up only while the knob has none, but the area is refreshed on each call.
    if (IDrawable::FindOwnerComponent(mKnob) == nullptr)
        mKnob.SetOwnerComponent(IDrawable::FindOwnerComponent(button));
    mKnob.SetArea(button.getBounds().toFloat());
}

ADrawable& WithToggleSwitch::CurrentKnob()
{
    const IButton& button = GetButton();
    const bool on = button.GetToggleState();
    // Disabled comes before hover, so the mouse doesn't change a disabled switch's knob.
    if (!button.isEnabled())
        return on ? mDisableActiveKnob : mDisableKnob;
    if (button.IsHovered())
        return on ? mHoverActiveKnob : mHoverKnob;
    return on ? mActiveKnob : mKnob;
}

// The scaled radius is cut to a whole number: 0.6 at scale 1.5 is 0.9, which becomes 0 and shows
// no shadow, while at scale 2 it is 1.2 and does.
bool WithToggleSwitch::ShowsKnobShadow(float scale) const
{
    return mKnobShadow.mEnabled && mKnobShadow.mColour.getAlpha() != 0 &&
           static_cast<int>(scale * mKnobShadow.mRadius) >= 1;
}

void WithToggleSwitch::Draw(juce::Graphics& g)
{
    ADrawable& knob = CurrentKnob();
    const IDrawableOwner* owner = IDrawable::FindOwnerComponent(knob);
    // A knob without an owner is drawn at scale 1.
    const float scale = owner != nullptr ? owner->GetUIScale() : 1.0f;
    // The shadow follows the current knob's outline and is drawn first so that the knob covers it.
    if (ShowsKnobShadow(scale))
        mKnobShadow.DrawForPath(g, knob.GetShape().ToPath(), scale);
    knob.Draw(g);
}

} // namespace Corvane::JuceCorvaneLib
