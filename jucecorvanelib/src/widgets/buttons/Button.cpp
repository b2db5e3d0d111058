#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/graphics/OnColour.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/PressEditScope.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/ComponentFXStack.h"
#include "jucecorvanelib/src/graphics/IComponentFX.h"

#include "basictools/common/CException.h"
#include "basictools/xml/XmlConstants.h"
#include "basictools/xml/XmlTools.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;

namespace
{
constexpr const char* kToggleAttributeLocation = "Corvane::JuceCorvaneLib::Button::GetToggleAttribute";

bool BoolAttribute(const char* name, const XmlNode* element, const XmlNode* style, bool defaultValue)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute == nullptr ? defaultValue : GetBoolAttribute(attribute, XmlName(element));
}

/// A text attribute with the constants expanded; empty when absent.
std::string ExpandedText(const char* name, const XmlNode* element, const XmlNode* style, const SShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute == nullptr ? std::string() : shared.SubstituteConstants(AttributeText(attribute));
}

/// A state colour: the unset marker when absent; given as the unset marker, a failure.
juce::Colour StateColour(const char* name, int line, const XmlNode* element, const XmlNode* style,
                         const SShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        return juce::Colour(kButtonUnsetColour);
    const juce::Colour colour = GetColourFromAttribute(attribute, shared);
    if (colour.getARGB() == kButtonUnsetColour)
        throw CException("Cannot use transparentwhite colour for attribute " + std::string(name) + " on component " +
                             std::string(XmlName(element)) + "as it is the default value",
                         kToggleAttributeLocation, line);
    return colour;
}

bool EndsWithSvg(const std::string& path)
{
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
}

} // namespace

Button::Button(const std::string& name, bool toggleable) : ButtonBase(name), mToggleable(toggleable) {}

Button::~Button() = default;

// ---- reading and applying -----------------------------------------------------------------

Button* Button::Create(const XmlNode* element, const std::string& componentName, SShared& shared)
{
    const ButtonToggleAttributes attributes = GetToggleAttribute(element, shared);
    auto button = std::make_unique<Button>(componentName, attributes.mToggleable);
    button->SetToggleAttributes(attributes);
    const XmlNode* style = shared.GetStyleNode(element);
    const XmlAttribute* isIcon = FindAttribute("is-icon", element, style);
    if (XmlName(element) == "icon-button" ||
        (isIcon != nullptr && GetBoolAttributeOrConstant(isIcon, XmlName(element), shared.mDoubleConstants)))
        button->SetIconAttributes(GetIconAttribute(element, shared));
    SwitchAttributes record;
    ReadSwitchAttributes(element, shared, record);
    if (record.mShown)
        button->SetSwitchAttributes(record);
    return button.release();
}

ButtonToggleAttributes Button::GetToggleAttribute(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    ButtonToggleAttributes a;
    if (const XmlAttribute* path = FindAttribute("img-path", element, style))
    {
        const std::string p = shared.SubstituteConstants(AttributeText(path));
        const std::string hover = BoolAttribute("no-hover-img", element, style, false) ? "" : "Hover";
        a.mOnImage = p + "On.png";
        a.mOffImage = p + "Off.png";
        a.mOnHoverImage = p + hover + "On.png";
        a.mOffHoverImage = p + hover + "Off.png";
    }
    if (FindAttribute("img-on", element, style) != nullptr)
        a.mOnImage = a.mOnHoverImage = ExpandedText("img-on", element, style, shared);
    if (FindAttribute("img-off", element, style) != nullptr)
        a.mOffImage = a.mOffHoverImage = ExpandedText("img-off", element, style, shared);
    if (FindAttribute("img-disable", element, style) != nullptr)
        a.mDisabledImage = ExpandedText("img-disable", element, style, shared);
    if (FindAttribute("img-hover-off", element, style) != nullptr)
        a.mOffHoverImage = ExpandedText("img-hover-off", element, style, shared);
    if (FindAttribute("img-hover-on", element, style) != nullptr)
        a.mOnHoverImage = ExpandedText("img-hover-on", element, style, shared);

    a.mToggleable = !BoolAttribute("monostable", element, style, false);
    if (!a.mToggleable)
        a.mTriggerOnMouseDown = true;
    a.mRightClickOnly = BoolAttribute("right-click-only", element, style, false);
    a.mLeftClickOnly = BoolAttribute("left-click-only", element, style, false);
    if (a.mRightClickOnly && a.mLeftClickOnly)
        throw CException("Does not support both left-click-only and right-click-only used together.",
                         kToggleAttributeLocation, 1083);
    a.mTriggerOnMouseDown = BoolAttribute("istrigonmousedown", element, style, a.mTriggerOnMouseDown);

    a.mOnText = ExpandedText("text-active", element, style, shared);
    if (const XmlAttribute* iconText = FindAttribute("icon-text-active", element, style))
        a.mOnIconText = std::string(AttributeText(iconText));
    a.mTextGlowPerState = BoolAttribute("text-glow-active", element, style, false);

    a.mOnTextColour = StateColour("text-color-active", 1108, element, style, shared);
    a.mHoverTextColour = StateColour("text-color-hover", 1119, element, style, shared);
    a.mOnHoverTextColour = StateColour("text-color-hover-active", 1130, element, style, shared);
    a.mHoverText = ExpandedText("hover-text", element, style, shared);
    a.mOnBackgroundColour = StateColour("bg-active-color", 1143, element, style, shared);
    a.mOnBorderColour = StateColour("border-active-color", 1155, element, style, shared);
    a.mHoverBorderColour = StateColour("border-hover-color", 1166, element, style, shared);
    a.mOnHoverBorderColour = StateColour("border-hover-active-color", 1177, element, style, shared);
    a.mOnHoverBackgroundColour = StateColour("hover-active-color", 1188, element, style, shared);

    for (int i = 1;; ++i)
    {
        const std::string fx = "fx" + std::to_string(i);
        const XmlAttribute* effect = FindAttribute(fx, element, style);
        if (effect == nullptr || shared.SubstituteConstants(AttributeText(effect)).empty())
            break;
        const std::string f = fx + "-on";
        const auto flag = [&](const std::string& name, bool fallback) {
            const XmlAttribute* attribute = FindAttribute(name, element, style);
            return attribute == nullptr ? fallback
                                        : GetBoolAttributeOrConstant(attribute, XmlName(element), shared.mDoubleConstants);
        };
        const bool v = flag(f, true);
        a.mEffectStates.emplace_back(flag(f + "-state-off", v), flag(f + "-state-on", v));
    }
    return a;
}

void Button::SetToggleAttributes(const ButtonToggleAttributes& a)
{
    ShowOnTextsAgain();
    const std::pair<const char*, const std::string*> images[] = {{"img-on", &a.mOnImage},
                                                                 {"img-off", &a.mOffImage},
                                                                 {"img-hover-on", &a.mOnHoverImage},
                                                                 {"img-hover-off", &a.mOffHoverImage},
                                                                 {"img-disable", &a.mDisabledImage}};
    for (const auto& [key, file] : images)
        if (!file->empty() && !SetImagePath(key, *file, true))
            throw CException("Can't find image for button " + ADrawable::GetName(),
                             "Corvane::JuceCorvaneLib::Button::SetToggleAttributes", 867);
    SetSizeFromImage("img-on");
    SetClickOnMouseDown(a.mTriggerOnMouseDown);
    mTriggerOnMouseDown = a.mTriggerOnMouseDown;

    mTextColoursPerState = true;
    mOnTextColour = a.mOnTextColour;
    ApplyTextColours(mOn);
    mHoverTextColour = a.mHoverTextColour;
    mOnHoverTextColour = a.mOnHoverTextColour;

    SetOnColour(a.mOnBackgroundColour);

    mBorderColoursPerState = true;
    mOnBorderColour = a.mOnBorderColour;
    ApplyBorderColours(mOn);
    mHoverBorderColour = a.mHoverBorderColour;
    mOnHoverBorderColour = a.mOnHoverBorderColour;

    if (mOn)
    {
        // What turning off would bring back under the texts turning on swapped in...
        const bool iconSwapped = mIcon.mShown && (!mOnIconText.empty() || !mOnText.empty());
        const bool labelSwapped = !mOnText.empty() && (!mOnIconText.empty() || !mIcon.mShown);
        const std::string offLabel = labelSwapped ? mOffText : ADrawable::GetText();
        std::string offIcon = mIcon.mText;
        if (iconSwapped)
        {
            offIcon = mOnIconText.empty() ? mOffText : mOffIconText;
        }
        // ...is saved again where turning off will look for it under the new texts.
        mOnText = a.mOnText;
        mOnIconText = a.mOnIconText;
        const bool iconSwaps = mIcon.mShown && (!mOnIconText.empty() || !mOnText.empty());
        const bool labelSwaps = !mOnText.empty() && (!mOnIconText.empty() || !mIcon.mShown);

        // A non-empty on text for the label shows at once; otherwise the label turning off would
        // not bring back is given back now.
        const std::string& label = labelSwaps ? mOnText : offLabel;
        if (labelSwaps)
        {
            mOffText = offLabel;
        }
        if (ADrawable::GetText() != label)
        {
            ADrawable::SetText(label);
        }

        std::string icon = mIcon.mText;
        if (!iconSwaps)
        {
            icon = offIcon; // nothing will swap it back
        }
        else if (mOnIconText.empty())
        {
            mOffText = offIcon; // the on text goes to the icon, at once
            icon = mOnText;
        }
        else
        {
            mOffIconText = offIcon; // the on icon text waits for the next turn-on
        }
        if (icon != mIcon.mText)
        {
            mIcon.mText = icon;
            mIcon.mShown = !mIcon.mText.empty();
            UpdateIconLayout();
        }
    }
    else
    {
        mOnIconText = a.mOnIconText;
        mOnText = a.mOnText;
    }

    mRightClickOnly = a.mRightClickOnly;
    mLeftClickOnly = a.mLeftClickOnly;
    mOnHoverBackgroundColour = a.mOnHoverBackgroundColour;
    mTextGlowPerState = a.mTextGlowPerState;
    Text().SetGlow(mOn);

    mHoverText = a.mHoverText;
    mEffectStates = a.mEffectStates;
}

// ---- state --------------------------------------------------------------------------------

void Button::ApplyEffectStates(bool on)
{
    ComponentFXStack* effects = GetEffects();
    if (effects == nullptr)
        return;
    for (std::size_t i = 0; i < mEffectStates.size() && i < effects->mEffects.size(); ++i)
        effects->mEffects[i]->SetOn(on ? mEffectStates[i].second : mEffectStates[i].first); // turning on drops the cache
}

void Button::SwapTexts(bool on)
{
    const auto swapLabel = [this, on] {
        if (on)
        {
            mOffText = ADrawable::GetText();
            ADrawable::SetText(mOnText);
        }
        else
            ADrawable::SetText(mOffText);
    };
    // The icon text swaps with a saved text: turning on saves it and shows `onText`.
    const auto swapIcon = [this, on](std::string& saved, const std::string& onText) {
        if (on)
        {
            saved = mIcon.mText;
            mIcon.mText = onText;
        }
        else
            mIcon.mText = saved;
        mIcon.mShown = !mIcon.mText.empty();
        UpdateIconLayout();
    };
    if (!mOnIconText.empty())
    {
        if (!mOnText.empty())
            swapLabel();
        if (mIcon.mShown)
            swapIcon(mOffIconText, mOnIconText);
    }
    else if (!mOnText.empty())
    {
        if (mIcon.mShown)
            swapIcon(mOffText, mOnText);
        else
            swapLabel();
    }
}

void Button::ShowOffTexts()
{
    if (!mOn || mOffTextsWhileOn)
        return;
    SwapTexts(false);
    mOffTextsWhileOn = true;
    UpdateIconLayout();
    repaint();
}

void Button::CopyIconFrom(const Button& from, float fontHeight)
{
    mIcon = from.mIcon;
    mIconSizesPending = from.mIconSizesPending;
    mIconSizesConverted = from.mIconSizesConverted;
    LoadIconFont(fontHeight);
    UpdateIconLayout();
    repaint();
}

void Button::ShowOnTextsAgain()
{
    if (!mOffTextsWhileOn)
        return;
    mOffTextsWhileOn = false;
    SwapTexts(true);
}

void Button::SetOnText(const std::string& text)
{
    ShowOnTextsAgain();
    // With the icon shown and no on icon text the on text goes to the icon, not the label. Turning
    // on swapped the label only when there was an on text; otherwise the label shown is still the
    // off text, and it is kept here so turning off brings it back.
    const bool labelSwaps = !mOnIconText.empty() || !mIcon.mShown;
    const bool hadOnText = !mOnText.empty();
    const bool labelSwapped = labelSwaps && hadOnText;
    mOnText = text;
    if (!mOn)
    {
        return;
    }
    if (!labelSwaps)
    {
        // The icon shows the on text. Turning on swapped the icon text only when there was an on
        // text; otherwise the icon still shows its off text, which is kept here for turning off.
        if (mOnText.empty())
        {
            if (hadOnText)
            {
                mIcon.mText = mOffText;
                mIcon.mShown = !mIcon.mText.empty();
                UpdateIconLayout();
            }
            return;
        }
        if (!hadOnText)
        {
            mOffText = mIcon.mText;
        }
        mIcon.mText = mOnText;
        mIcon.mShown = true;
        UpdateIconLayout();
        return;
    }
    // An empty on text is never shown: it would blank the label for good, as turning off swaps
    // texts only with an on text. Clearing the on text shown gives the label back at once, since
    // turning off will not.
    if (mOnText.empty())
    {
        if (labelSwapped)
        {
            ADrawable::SetText(mOffText);
        }
        return;
    }
    if (labelSwaps && !labelSwapped)
    {
        mOffText = ADrawable::GetText();
    }
    ADrawable::SetText(mOnText);
}

void Button::SetToggleState(bool v)
{
    const bool changes = v != mOn;
    if (changes)
        ApplyEffectStates(v);
    if (mOffTextsWhileOn)
    {
        // The off texts are shown already; turning on again shows the on texts.
        mOffTextsWhileOn = false;
        if (v)
        {
            SwapTexts(true);
            repaint();
        }
    }
    else if (changes)
        SwapTexts(v);
    ApplyTextColours(v);
    ApplyBorderColours(v);
    if (mBackgroundColoursPerState)
    {
        SetBackgroundColour(v ? mOnBackgroundColour : mOffBackgroundColour);
        if (!mOffHoverBackgroundCaptured)
        {
            // Only a hover colour of its own counts: the inherited one is the normal background,
            // which at this point already holds the new state's colour.
            const FilledDrawable& hoverBackground = HoverDrawable().Background();
            mOffHoverBackgroundColour =
                hoverBackground.HasOwnColour() ? hoverBackground.GetColour() : juce::Colour(kButtonUnsetColour);
            mOffHoverBackgroundCaptured = true;
        }
        if (v)
            SetHoverBackground(IsGiven(mOnHoverBackgroundColour) ? mOnHoverBackgroundColour : mOnBackgroundColour);
        else
            SetHoverBackground(mOffHoverBackgroundColour);
    }
    if (mTextGlowPerState)
        Text().SetGlow(v);
    if (changes)
    {
        mOn = v;
        Emit(mStateChanged, v ? 1 : 0);
        Emit(mStateChangedInverted, v ? 0 : 1);
        if (v)
            Emit(mToggleOn);
        else
            Emit(mToggleOff);
        ForEachListener([this](DeclarativeUI::ISmartComponentListener& l) { l.onSmartComponentToggled(this); });
        repaint();
    }
    Emit(mStatus, mOn ? 1 : 0);
    Emit(mStatusInverted, mOn ? 0 : 1);
}

void Button::SetHoverBackground(juce::Colour colour)
{
    if (!IsGiven(colour))
    {
        HoverDrawable().Background().ResetColour();
        SetRepaintOnMouseActivity(false);
        return;
    }
    HoverDrawable().SetBackgroundColour(colour);
    SetRepaintOnMouseActivity(true);
}

void Button::ApplyTextColours(bool on)
{
    if (mTextColoursPerState)
        ADrawable::SetTextColour(on ? mOnTextColour : mOffTextColour);
    if (!IsGiven(mHoverTextColour))
        return;
    if (IsGiven(mOnHoverTextColour) && isEnabled() && on)
        HoverDrawable().SetTextColour(mOnHoverTextColour);
    else if (mTextColoursPerState && on)
        HoverDrawable().SetTextColour(mOnTextColour);
    else if (isEnabled())
        HoverDrawable().SetTextColour(mHoverTextColour);
}

void Button::SetStateTextColours(juce::Colour on, juce::Colour off)
{
    mTextColoursPerState = true;
    mOnTextColour = on;
    mOffTextColour = off;
    ApplyTextColours(mOn);
}

void Button::SetOnTextColour(juce::Colour colour)
{
    mTextColoursPerState = true;
    mOnTextColour = colour;
    ApplyTextColours(mOn);
}

void Button::ApplyBorderColours(bool on)
{
    if (mBorderColoursPerState)
        SetBorderColour(on ? mOnBorderColour : mOffBorderColour);
    if (!IsGiven(mHoverBorderColour))
        return;
    if (IsGiven(mOnHoverBorderColour) && isEnabled() && on)
        HoverDrawable().SetBorderColour(mOnHoverBorderColour);
    else if (mBorderColoursPerState && on)
        HoverDrawable().SetBorderColour(mOnBorderColour);
    else if (isEnabled())
        HoverDrawable().SetBorderColour(mHoverBorderColour);
}

void Button::SetOnBorderColour(juce::Colour colour)
{
    mBorderColoursPerState = true;
    mOnBorderColour = colour;
    ApplyBorderColours(mOn);
}

void Button::SetOnColour(juce::Colour colour)
{
    OnStateColours colours{mOnBackgroundColour, mBackgroundColoursPerState, mOnTextColour};
    std::optional<juce::Colour> textColour;
    JuceCorvaneLib::SetOnColour(colours, mOn, *this, textColour, colour);
    mOnBackgroundColour = colours.mFirst;
    mBackgroundColoursPerState = colours.mSet;
    if (!mOn)
        return;
    SetHoverBackground(IsGiven(mOnHoverBackgroundColour) ? mOnHoverBackgroundColour : colour);
    if (textColour)
    {
        // The first override keeps the text colour it covers, to give it back when cleared.
        if (!mTextColourOverride)
        {
            mTextColourUnderOverride = Text().GetTextColour();
        }
        mTextColourOverride = *textColour;
        ADrawable::SetTextColour(*textColour);
    }
    else if (mTextColourOverride)
    {
        // Cleared: the covered colour comes back, unless the text colour was changed since.
        if (Text().GetTextColour() == *mTextColourOverride)
        {
            ADrawable::SetTextColour(mTextColourUnderOverride);
        }
        mTextColourOverride.reset();
    }
}

void Button::SetOffColour(juce::Colour colour)
{
    // Without an on colour of its own the button keeps the one it has now for its on state.
    if (!mBackgroundColoursPerState && !IsGiven(mOnBackgroundColour))
        mOnBackgroundColour = Background().GetColour();
    mBackgroundColoursPerState = true;
    mOffBackgroundColour = colour;
    if (mOn)
        return;
    SetBackgroundColour(colour);
    repaint();
}

void Button::CopyToggleLook(const Button& from)
{
    ShowOnTextsAgain();
    mTextColoursPerState = from.mTextColoursPerState;
    mOnTextColour = from.mOnTextColour;
    mOffTextColour = from.mOffTextColour;
    mBackgroundColoursPerState = from.mBackgroundColoursPerState;
    mOnBackgroundColour = from.mOnBackgroundColour;
    mOffBackgroundColour = from.mOffBackgroundColour;
    mIcon = from.mIcon;
    mOnIconText = from.mOnIconText;
    mOnText = from.mOnText;
    if (mOn && !mOnText.empty())
        ADrawable::SetText(mOnText);
    ApplyTextColours(mOn);
    if (mBackgroundColoursPerState)
        SetBackgroundColour(mOn ? mOnBackgroundColour : mOffBackgroundColour);
    repaint();
}

void Button::SetTextInactive(const std::string& text)
{
    mOffText = text;
    if (!mOn)
        ADrawable::SetText(text);
    repaint();
}

// ---- life cycle ---------------------------------------------------------------------------

void Button::UpdateAfterChildrenLoading()
{
    mOffTextColour = Text().GetTextColour();
    if (!IsGiven(mOnTextColour))
        mOnTextColour = mOffTextColour;
    mOffBackgroundColour = Background().GetColour();
    if (!IsGiven(mOnBackgroundColour))
        mOnBackgroundColour = mOffBackgroundColour;
    mOffBorderColour = Border().GetColour();
    if (!IsGiven(mOnBorderColour))
        mOnBorderColour = mOffBorderColour;
    mNormalForegroundColour = Foreground().GetColour();
    ConvertIconSizes();
    UpdateIconLayout();
}

void Button::InitAfterAllGUILoaded()
{
    Emit(mStatus, mOn ? 1 : 0);
    Emit(mStatusInverted, mOn ? 0 : 1);
}

void Button::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    UpdateIconLayout();
}

ADrawable& Button::GetCurrentDrawable()
{
    if (!mToggleable && mOn)
        return *this;
    return SmartComponent::GetCurrentDrawable();
}

// ---- mouse --------------------------------------------------------------------------------

bool Button::IgnoresDisabledPress() const
{
    return !isEnabled() && !IsReactingWhenDisabled();
}

bool Button::EndIgnoredRelease(DeclarativeUI::PressEditScope& scope)
{
    if (!IgnoresDisabledPress() && !mClickConsumed)
    {
        return false;
    }
    scope.EndPress(); // the gesture of a press held while the button got disabled, or of a press MIDI learn took
    return true;
}

bool Button::ClickAllowed(const juce::MouseEvent& event) const
{
    const bool right = event.mods.isRightButtonDown();
    bool allowed = mRightClickOnly ? right : true;
    if (mLeftClickOnly)
        allowed = allowed && !right;
    return allowed;
}

void Button::mouseDown(const juce::MouseEvent& event)
{
    if (IgnoresDisabledPress())
        return;
    if (mTriggerOnMouseDown && ClickAllowed(event))
        SetToggleState(!mOn);
    SmartComponent::mouseDown(event);
}

void Button::mouseUp(const juce::MouseEvent& event)
{
    if (IgnoresDisabledPress())
        return;
    if (!mToggleable)
        SetToggleState(false);
    // The library's own hover state follows the real pointer only, so the release position
    // counts too.
    const bool over = IsHovered() || getLocalBounds().contains(event.getPosition());
    if (!over && !event.source.isTouch())
        return;
    const bool altReserved = mDebugFlag && event.mods.isAltDown();
    const bool shiftReserved = mShiftClickReserved && event.mods.isShiftDown();
    if (!mTriggerOnMouseDown && mToggleable && !altReserved && !shiftReserved && ClickAllowed(event))
        SetToggleState(!mOn);
    SmartComponent::mouseUp(event);
}

void Button::mouseEnter(const juce::MouseEvent& event)
{
    if ((!mOn && IsGiven(mHoverTextColour)) || (mOn && IsGiven(mOnHoverTextColour)))
    {
        ApplyTextColours(mOn);
        repaint();
    }
    if (IsGiven(mOn ? mOnHoverBorderColour : mHoverBorderColour))
    {
        ApplyBorderColours(mOn);
        repaint();
    }
    const juce::Image hoverOff = GetImage("img-hover-off");
    if ((hoverOff.isValid() && hoverOff != GetImage("img-off")) || HasSvgHoverImage())
        repaint();
    if (!mHoverText.empty())
    {
        HoverDrawable().SetText(mHoverText);
        repaint();
    }
    SmartComponent::mouseEnter(event);
}

void Button::mouseExit(const juce::MouseEvent& event)
{
    const juce::Image hoverOff = GetImage("img-hover-off");
    if (IsGiven(mOn ? mOnHoverTextColour : mHoverTextColour) || IsGiven(mOn ? mOnHoverBorderColour : mHoverBorderColour) ||
        IsGiven(HoverDrawable().Background().GetColour()) || (hoverOff.isValid() && hoverOff != GetImage("img-off")) ||
        HasSvgHoverImage())
        repaint();
    if (!mHoverText.empty())
    {
        const std::string& text = mOn ? mOnText : mOffText;
        if (!text.empty())
            ADrawable::SetText(text);
        repaint();
    }
    SmartComponent::mouseExit(event);
}

void Button::SetHoverTextColour(juce::Colour colour)
{
    mHoverTextColour = colour;
    ApplyTextColours(mOn);
}

bool Button::HasSvgHoverImage() const
{
    const std::string path = GetImagePath("img-hover-off");
    return EndsWithSvg(path) && CorvaneImageManager::GetInstance().GetDrawable(path) != nullptr;
}

bool Button::hitTest(int x, int y)
{
    const bool h = juce::Component::hitTest(x, y);
    if (!IsAlphaHitTest())
        return h;
    const juce::Image image = GetImage(mOn ? "img-on" : "img-off");
    if (image.isValid())
    {
        if (getWidth() <= 0 || getHeight() <= 0)
            return false;
        const int px = static_cast<int>(static_cast<double>(image.getWidth()) / getWidth() * x);
        const int py = static_cast<int>(static_cast<double>(image.getHeight()) / getHeight() * y);
        const float alpha = px >= 0 && px < image.getWidth() && py >= 0 && py < image.getHeight()
                                ? image.getPixelAt(px, py).getFloatAlpha()
                                : 0.0f;
        if (alpha < GetAlphaHitTestThreshold())
            return false;
    }
    else if (Background().GetColour().getAlpha() == 0)
        return false;
    return h;
}

void Button::enablementChanged()
{
    SmartComponent::enablementChanged();
    const bool disabled = !isEnabled();
    if (disabled && HasImage("img-disable"))
        return;
    const bool hovered = IsHovered();
    if (HasImage(mOn ? (hovered ? "img-hover-on" : "img-on") : (hovered ? "img-hover-off" : "img-off")))
        return;
    const juce::Colour a = disabled ? GetDisabledColour() : mNormalForegroundColour;
    if (Foreground().HasOwnColour() && Foreground().GetColour() == a)
    {
        repaint();
        return;
    }
    Foreground().SetColour(a);
    RequestRepaint(Foreground());
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> Button::createAccessibilityHandler()
{
    return CreateAccessibilityHandlerWithRole(juce::AccessibilityRole::button);
}

// ---- drawing ------------------------------------------------------------------------------

juce::Image Button::GetStateImage(bool on) const
{
    if (!isEnabled())
    {
        const juce::Image disabled = GetImage("img-disable");
        if (disabled.isValid())
            return disabled;
    }
    const bool hovered = IsHovered();
    return GetImage(on ? (hovered ? "img-hover-on" : "img-on") : (hovered ? "img-hover-off" : "img-off"));
}

void Button::DrawComponent(juce::Graphics& g)
{
    DrawStateImage(g, GetStateImage(mOn));
}

void Button::DrawStateImage(juce::Graphics& g, const juce::Image& image)
{
    const juce::Rectangle<int> bounds = getLocalBounds();
    if (image.isValid())
    {
        g.drawImage(image, bounds.toFloat());
        if (IsHovered() && !isMouseButtonDown() && isEnabled())
        {
            // The tint is the hover drawable's own background; an inherited one does not tint.
            const FilledDrawable& hoverBackground = HoverDrawable().Background();
            const juce::Colour c =
                hoverBackground.HasOwnColour() ? hoverBackground.GetColour() : juce::Colour(kButtonUnsetColour);
            if (c.getAlpha() > 0)
            {
                g.setColour(c);
                if (CorvaneImageManager::IsImageFullyTransparent(image))
                    g.fillRect(bounds);
                else
                    g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(), true);
            }
        }
        else if (!isEnabled())
        {
            g.setColour(GetDisabledColour());
            g.drawImage(image, bounds.toFloat());
            g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(), true);
        }
    }
    else
    {
        const bool hovered = IsHovered();
        const char* key = !isEnabled() ? "img-disable"
                                       : (mOn ? (hovered ? "img-hover-on" : "img-on")
                                              : (hovered ? "img-hover-off" : "img-off"));
        const std::string path = GetImagePath(key);
        if (EndsWithSvg(path))
            if (juce::Drawable* drawing = CorvaneImageManager::GetInstance().GetDrawable(path))
            {
                const juce::Colour t = Text().GetTextColour();
                const juce::Colour black(0xFF000000u);
                g.setColour(t);
                drawing->replaceColour(black, t);
                drawing->drawWithin(g, bounds.toFloat(), juce::RectanglePlacement::centred, 1.0f);
                drawing->replaceColour(t, black);
            }
    }
    SmartComponent::DrawComponent(g);
    DrawIcon(g);
    DrawSwitch(g);
}

void Button::DrawBackgroundColour(juce::Graphics& g)
{
    if (GetStateImage(mOn).isValid() || isEnabled())
        return;
    if (GetDisabledColour().getARGB() != kButtonUnsetColour)
        FillShape(g, GetDisabledColour());
}

void Button::FillOverlay(juce::Graphics& g, const juce::Image& image)
{
    if (image.isValid() && !CorvaneImageManager::IsImageFullyTransparent(image))
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(), true);
    else
        g.fillRect(0, 0, getWidth(), getHeight());
}

// ---- signals and slots --------------------------------------------------------------------

bool Button::CreateSignal(const std::string& name)
{
    // A signal is made once and kept: the registry holds the first object of a name.
    const auto make = [this, &name](auto& signal) {
        if (!signal)
            signal = std::make_unique<typename std::decay_t<decltype(signal)>::element_type>();
        RegisterSignal(name, signal.get());
        return true;
    };
    if (name == "ToggleStateChanged")
        return make(mStateChanged);
    if (name == "ToggleStateChangedInverted")
        return make(mStateChangedInverted);
    if (name == "ToggleOn")
        return make(mToggleOn);
    if (name == "ToggleOff")
        return make(mToggleOff);
    if (name == "ToggleStatus")
        return make(mStatus);
    if (name == "ToggleStatusInverted")
        return make(mStatusInverted);
    return SmartComponent::CreateSignal(name);
}

bool Button::CreateSlot(const std::string& name)
{
    using Text = const std::string&;
    const auto voidSlot = [this, &name](std::function<void()> f) {
        RegisterSlot<void()>(name, std::move(f));
        return true;
    };
    const auto intSlot = [this, &name](std::function<void(int)> f) {
        RegisterSlot<void(int)>(name, std::move(f));
        return true;
    };
    const auto textSlot = [this, &name](std::function<void(Text)> f) {
        RegisterSlot<void(Text)>(name, [this, f = std::move(f)](Text t) {
            f(t);
            repaint();
        });
        return true;
    };
    const auto colour = [](Text t) { return ColourFromHexString(t); };

    if (name == "SwitchOn")
        return voidSlot([this] { SetToggleState(true); });
    if (name == "SwitchOff")
        return voidSlot([this] { SetToggleState(false); });
    if (name == "InverseToggleState")
        return voidSlot([this] { SetToggleState(!mOn); });
    if (name == "ChangeToggleState")
        return intSlot([this](int v) { SetToggleState(v != 0); });
    if (name == "ChangeToggleStateReversed")
        return intSlot([this](int v) { SetToggleState(v == 0); });
    if (name == "ChangeToggleStateBasedOnMiddle")
    {
        RegisterSlot<void(double)>(name, [this](double v) { SetToggleState(!(v <= 0.5)); });
        return true;
    }
    if (name == "DisplayHoverImage")
        return intSlot([this](int v) {
            SetForcedHover(v > 0);
            repaint();
        });
    if (name == "SetTextInactive")
        return textSlot([this](Text t) { SetTextInactive(t); });
    if (name == "SetTextActive")
        return textSlot([this](Text t) { SetOnText(t); });
    if (name == "SetTextColorInactive" || name == "SetTextColorActive")
    {
        const bool active = name == "SetTextColorActive";
        return textSlot([this, active, colour](Text t) {
            mTextColoursPerState = true;
            (active ? mOnTextColour : mOffTextColour) = colour(t);
            ApplyTextColours(mOn);
        });
    }
    if (name == "SetTextColorHover")
        return textSlot([this, colour](Text t) { mHoverTextColour = colour(t); });
    if (name == "SetBackgroundColorInactive")
        return textSlot([this, colour](Text t) {
            mBackgroundColoursPerState = true;
            mOffBackgroundColour = colour(t);
            if (!mOn)
                SetBackgroundColour(mOffBackgroundColour);
        });
    if (name == "SetBackgroundColorActive")
        return textSlot([this, colour](Text t) { SetOnColour(colour(t)); });
    if (name == "SetBackgroundColorHover")
        return textSlot([this, colour](Text t) {
            SetHoverBackground(colour(t));
            mOffHoverBackgroundColour = colour(t);
        });
    if (name == "SetBorderColorInactive" || name == "SetBorderColorActive")
    {
        const bool active = name == "SetBorderColorActive";
        return textSlot([this, active, colour](Text t) {
            mBorderColoursPerState = true;
            (active ? mOnBorderColour : mOffBorderColour) = colour(t);
            ApplyBorderColours(mOn);
        });
    }
    if (name == "SetIconText")
        return textSlot([this](Text t) { SetIconText(t); });
    if (name == "SetSwitchColor")
        return textSlot([this, colour](Text t) { mSwitch.mColour = colour(t); });
    return SmartComponent::CreateSlot(name);
}

// ---- the attribute table ------------------------------------------------------------------

const AttributesDescription& Button::GetAttributesDescription() const
{
    static const AttributesDescription description = [this] {
        using B = Button;
        using DeclarativeUI::AddAccessorAttribute;
        AttributesDescription d("button", SmartComponent::GetAttributesDescription());
        for (const char* key : {"img-on", "img-off", "img-disable", "img-hover-on", "img-hover-off"})
        {
            const std::string k = key;
            AddAccessorAttribute<B>(
                d, k, AttributeValue(std::string()), [k](const B& b) { return b.GetImagePath(k); },
                [k](B& b, std::string file) { b.SetImagePath(k, file, true); });
        }
        const juce::Colour unset(kButtonUnsetColour);
        AddAccessorAttribute<B>(
            d, "monostable", AttributeValue(false), [](const B& b) { return !b.mToggleable; },
            [](B& b, bool v) { b.mToggleable = !v; });
        AddAccessorAttribute<B>(
            d, "istrigonmousedown", AttributeValue(false), [](const B& b) { return b.mTriggerOnMouseDown; },
            [](B& b, bool v) {
                b.mTriggerOnMouseDown = v;
                b.SetClickOnMouseDown(v);
            });
        AddAccessorAttribute<B>(
            d, "right-click-only", AttributeValue(false), [](const B& b) { return b.mRightClickOnly; },
            [](B& b, bool v) { b.mRightClickOnly = v; });
        AddAccessorAttribute<B>(
            d, "left-click-only", AttributeValue(false), [](const B& b) { return b.mLeftClickOnly; },
            [](B& b, bool v) { b.mLeftClickOnly = v; });
        AddAccessorAttribute<B>(
            d, "text-color-active", AttributeValue(unset), [](const B& b) { return b.mOnTextColour; },
            [](B& b, juce::Colour c) {
                b.mTextColoursPerState = true;
                b.mOnTextColour = c;
                b.ApplyTextColours(b.mOn);
            });
        AddAccessorAttribute<B>(
            d, "text-active", AttributeValue(std::string()), [](const B& b) { return b.mOnText; },
            [](B& b, std::string t) { b.SetOnText(t); });
        const auto colourMember = [&d, unset](const char* name, juce::Colour B::*member) {
            AddAccessorAttribute<B>(
                d, name, AttributeValue(unset), [member](const B& b) { return b.*member; },
                [member](B& b, juce::Colour c) { b.*member = c; });
        };
        colourMember("text-color-hover", &B::mHoverTextColour);
        colourMember("text-color-hover-active", &B::mOnHoverTextColour);
        colourMember("border-hover-color", &B::mHoverBorderColour);
        colourMember("border-hover-active-color", &B::mOnHoverBorderColour);
        colourMember("hover-active-color", &B::mOnHoverBackgroundColour);
        AddAccessorAttribute<B>(
            d, "bg-active-color", AttributeValue(unset), [](const B& b) { return b.mOnBackgroundColour; },
            [](B& b, juce::Colour c) { b.SetOnColour(c); });
        AddAccessorAttribute<B>(
            d, "border-active-color", AttributeValue(unset), [](const B& b) { return b.mOnBorderColour; },
            [](B& b, juce::Colour c) { b.SetOnBorderColour(c); });
        AddAccessorAttribute<B>(
            d, "hover-text", AttributeValue(std::string()), [](const B& b) { return b.mHoverText; },
            [](B& b, std::string t) { b.mHoverText = t; });
        AddAccessorAttribute<B>(
            d, "icon-text-active", AttributeValue(std::string()), [](const B& b) { return b.mOnIconText; },
            [](B& b, std::string t) { b.mOnIconText = t; });
        AddIconAttributes(d);
        return d;
    }();
    return description;
}

} // namespace Corvane::JuceCorvaneLib
