/*
 * Shows a disc with text on it, coloured by a state number, and fades both colours on a timer
 * while it blinks. Create reads the colours, flags, index and tooltips from XML, and UpdateStatus
 * and SetCopyMode later move the state and mode. ApplyStateColours turns the state into a current
 * text and disc colour and hands them to the component. Blink and hover paint over that pair
 * without changing it, so the resting look can be restored at the end.
 */
#include "jucecorvanelib/src/widgets/patterns/CopyIcon.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// Red, green and blue times 0.7692308, truncated; alpha kept.
juce::Colour DarkenedCircle(juce::Colour colour)
{
    // The factor is below one, so a result fits its byte again: 255 gives 196.15 and is cut to
    // 196.
    const auto channel = [](juce::uint8 value) {
        return static_cast<juce::uint8>(static_cast<float>(value) * 0.7692308f);
    };
    return juce::Colour(channel(colour.getRed()), channel(colour.getGreen()), channel(colour.getBlue()),
                        colour.getAlpha());
}

/// True when the text's C atoi value is 1; false when absent.
bool AtoiIsOne(const char* name, const XmlNode* element, const XmlNode* style)
{
    // Only a leading number counts: "1" is true, while "true" and "2" are false.
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute != nullptr && std::atoi(std::string(AttributeText(attribute)).c_str()) == 1;
}
} // namespace

CopyIcon::CopyIcon(const std::string& name) : SmartComponent(name)
{
    // The lambda keeps a raw this, so the slot must not be called once the icon is gone.
    RegisterSlot<void(int, int)>("UpdateStatus", [this](int slot, int status) { UpdateStatus(slot, status); });
}

CopyIcon::~CopyIcon()
{
    stopTimer();
}

CopyIcon* CopyIcon::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    auto icon = std::make_unique<CopyIcon>(name);
    const XmlNode* style = shared.GetStyleNode(element);
    const auto colour = [&](const char* attribute) {
        return GetOptionalColourAttribute(attribute, element, style, juce::Colour(0u), shared);
    };
    icon->mDefaultColour = colour("default-color");
    icon->mSelectedColour = colour("selected-color");
    icon->mActiveColour = colour("active-color");
    icon->mDefaultCircle = colour("default-circle-color");
    // Only the darkened form is kept: opaque white becomes 196, 196, 196 at full alpha.
    icon->mDarkCircle = DarkenedCircle(colour("active-circle-color"));
    icon->mDarkCircleActive = icon->mDarkCircle;
    icon->mHover = AtoiIsOne("hover", element, style);
    icon->mShowOnCopy = AtoiIsOne("show-on-copy", element, style);
    if (const std::optional<double> index = XMLUtils::EvaluateAttribute("index", element, style, shared.mDoubleConstants))
        icon->mIndex = std::isfinite(*index) && std::fabs(*index) < 2.0e9 ? static_cast<int>(*index) : 1;
    icon->mPlainStyle = GetOptionalBoolAttribute("sc-style", element, style, false);
    const XmlAttribute* copy = FindAttribute("tooltip-copy", element, style);
    const XmlAttribute* paste = FindAttribute("tooltip-paste", element, style);
    // The tooltips come as a pair: if one is absent or empty, both members stay empty.
    if (copy != nullptr && paste != nullptr)
    {
        std::string copyText = shared.SubstituteConstants(AttributeText(copy));
        std::string pasteText = shared.SubstituteConstants(AttributeText(paste));
        if (!copyText.empty() && !pasteText.empty())
        {
            icon->mCopyTooltip = std::move(copyText);
            icon->mPasteTooltip = std::move(pasteText);
            icon->SetTooltipText(icon->mCopyTooltip);
        }
    }
    return icon.release();
}

void CopyIcon::SetTooltipText(const std::string& text)
{
    GetAttributesDescription().GetAttributeInfo("tooltip").mSetter(static_cast<ADrawable&>(*this),
                                                                    AttributeValue(text));
}

void CopyIcon::UpdateStatus(int slot, int status)
{
    // Slots count from 0 and indices from 1, so slot 0 addresses the icon with index 1.
    if (slot + 1 != mIndex)
        return;
    // Compares the new status with the old state, so it must run before mState is overwritten.
    // Mode 1 keeps the icon open when it leaves the active state.
    if (mShowOnCopy)
    {
        if (status == kActive && mState != kActive)
            OpenComponent();
        else if (status != kActive && mState == kActive && mMode != 1)
            CloseComponent();
    }
    mState = status;
    ApplyStateColours();
    repaint();
}

void CopyIcon::SetCopyMode(int mode)
{
    // Only mode 0 with a copy tooltip goes on to the full reset below; other calls store the mode
    // and may change the tooltip.
    if (mCopyTooltip.empty() || mode != 0)
    {
        if (!mPasteTooltip.empty() && mode == 1)
            SetTooltipText(mState == kActive ? std::string("Cancel Copy/Paste") : mPasteTooltip);
        mMode = mode;
        return;
    }
    // Reads the old state and mode, so it has to come before both are reset.
    if (mShowOnCopy && mState == kActive && mMode != 1)
        CloseComponent();
    mState = kNormal;
    ApplyStateColours();
    repaint();
    SetTooltipText(mCopyTooltip);
    mMode = 0;
}

void CopyIcon::StartBlink()
{
    // A call during a blink neither restarts nor lengthens it.
    mAnimating = true;
    if (!isTimerRunning())
        startTimer(kBlinkMs);
}

juce::Colour CopyIcon::HoverCircleColour()
{
    return HoverDrawable().Background().GetColour();
}

void CopyIcon::ApplyColours(juce::Colour text, juce::Colour circle)
{
    SetTextColour(text);
    SetBackgroundColour(circle);
}

void CopyIcon::ApplyStateColours()
{
    switch (mState)
    {
    case kNormal: mCurrentText = mDefaultColour; mCurrentCircle = mDefaultCircle; break;
    case kSelected: mCurrentText = mSelectedColour; mCurrentCircle = mDarkCircle; break;
    case kHovered: mCurrentText = mDefaultColour; mCurrentCircle = mHover ? HoverCircleColour() : mDefaultCircle; break;
    case kActive: mCurrentText = mActiveColour; mCurrentCircle = mDarkCircleActive; break;
    // UpdateStatus stores any number, and an unknown one makes text and disc fully transparent.
    default: mCurrentText = juce::Colour(0u); mCurrentCircle = juce::Colour(0u); break;
    }
    ApplyColours(mCurrentText, mCurrentCircle);
}

void CopyIcon::DrawComponent(juce::Graphics& g)
{
    if (mPlainStyle)
    {
        SmartComponent::DrawComponent(g);
        return;
    }
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setColour(Background().GetColour());
    // A 100 by 100 icon gets a disc 75 wide, inset by 12.5. The text is drawn afterwards so that
    // it lies on top.
    g.fillEllipse(0.125f * w, 0.125f * h, 0.75f * w, 0.75f * h);
    DrawText(g);
}

void CopyIcon::mouseEnter(const juce::MouseEvent& event)
{
    if (mHover)
    {
        ApplyStateColours();
        // Changes only the shown background; mCurrentCircle is untouched, so mouseExit can bring
        // the state colour back.
        SetBackgroundColour(HoverCircleColour());
    }
    SmartComponent::mouseEnter(event);
}

void CopyIcon::mouseExit(const juce::MouseEvent& event)
{
    if (mHover)
        ApplyStateColours();
    SmartComponent::mouseExit(event);
}

void CopyIcon::timerCallback()
{
    if (!mAnimating)
    {
        stopTimer();
        return;
    }
    // 26 callbacks a cycle: x = 0, 0.04, ..., 0.96, then 1.
    const int tick = mBlinkTicks++;
    float x = static_cast<float>(tick) * 0.04f;
    // The last step sets x to exactly 1, so each fade reaches the full active colours. At 20 ms a
    // callback, a cycle takes about 520 ms.
    if (tick >= 25)
    {
        ++mBlinkCycles;
        mBlinkTicks = 0;
        x = 1.0f;
    }
    // In the active state the current colours already are the active ones and a fade from them
    // would not show, so it starts from the selected colours.
    const bool active = mState == kActive;
    const juce::Colour fromText = active ? mSelectedColour : mCurrentText;
    const juce::Colour fromCircle = active ? mDarkCircle : mCurrentCircle;
    ApplyColours(fromText.interpolatedWith(mActiveColour, x), fromCircle.interpolatedWith(mDarkCircleActive, x));
    // True after the third cycle. The cycle count is cleared here so that the next blink runs its
    // full three fades.
    if (mBlinkCycles > 2)
    {
        stopTimer();
        mBlinkCycles = 0;
        mAnimating = false;
        ApplyColours(mCurrentText, mCurrentCircle);
        if (mShowOnCopy && mState != kActive && mMode != 1)
            CloseComponent();
    }
    repaint();
}

} // namespace Corvane::JuceCorvaneLib
