/*
 * Draws an amount as a span starting at the slider's main value and lets a drag edit that amount
 * in place of the main value. The mAssigned flag, changed through SetAssigned, gates drawing,
 * mouse redirection and tooltips. In a drag, OnMouseEvent swaps the parameter id for the amount's,
 * and GetDragSensitivity and AdjustValue recognise that id and apply their own scale and sticking
 * points. InitFromXml must come first, because the other methods use the parameter positions it
 * finds.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithModulationDisplay.h"

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"
#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"

#include "basictools/common/CException.h"

#include <bit>
#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "jucecorvanelib/src/widgets/sliders/features/WithModulationDisplay";
constexpr int kFineModifiers = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::rightButtonModifier;
} // namespace

void WithModulationDisplay::DescribeAttributes(AttributesDescription& d)
{
    using SliderFeatures::AddFeatureMember;
    using Self = WithModulationDisplay;
    WithFeedback::DescribeAttributes(d);
    AddFeatureMember(d, "mod-color", AttributeValue(juce::Colour(0xFFE88723u)), &Self::mModColour);
    AddFeatureMember(d, "mod-inactive-color", AttributeValue(juce::Colour(0xFFA0A0A0u)),
                     &Self::mInactiveColour);
    AddFeatureMember(d, "mod-no-amount-color", AttributeValue(juce::Colour(0xFFA0A0A0u)),
                     &Self::mNoAmountColour);
    AddFeatureMember(d, "mod-hover-color", AttributeValue(juce::Colour(0x00FFFFFFu)), &Self::mHoverColour);
    const auto modifiers = [](std::string_view text, const std::string&)
    { return static_cast<std::int32_t>(ParseMouseModifiers(std::string(text))); };
    AddFeatureMember(d, "mod-amount-click", AttributeValue(0), &Self::mAmountClick);
    AddWordParser(d, "mod-amount-click", modifiers);
    AddFeatureMember(d, "mod-base-click", AttributeValue(1), &Self::mBaseClick);
    AddWordParser(d, "mod-base-click", modifiers);
    AddFeatureMember(d, "mod-reverse", AttributeValue(false), &Self::mModReverse);
    AddFeatureMember(d, "mod-range-multiplier", AttributeValue(1.0f), &Self::mRangeMultiplier);
    AddFeatureMember(d, "mod-dead-zone", AttributeValue(0.075f), &Self::mDeadZone);
    AddFeatureMember(d, "show-empty-amount", AttributeValue(false), &Self::mShowEmptyAmount);
    AddFeatureMember(d, "use-dest-index-as-feedback-offset", AttributeValue(false),
                     &Self::mUseDestIndexAsFeedbackOffset);
    AddFeatureMember(d, "mod-assign-always-on", AttributeValue(false), &Self::mAssignAlwaysOn);
}

void WithModulationDisplay::InitFromXml(const XmlNode* element, const std::string& name,
                                        DeclarativeUI::SShared& shared,
                                        DeclarativeUI::ParametersAttributes& parameters)
{
    // The base class reads its part first because mHideSliderIfNotAssigned, tested further down,
    // is inherited and not set here.
    WithFeedback::InitFromXml(element, name, shared, parameters);
    const SliderFeatures::FeatureXml xml(element, shared);
    mModColour = xml.Colour("mod-color", mModColour);
    mInactiveColour = xml.Colour("mod-inactive-color", mInactiveColour);
    mNoAmountColour = xml.Colour("mod-no-amount-color", mNoAmountColour);
    mHoverColour = xml.Colour("mod-hover-color", mHoverColour);
    mAmountClick = ReadMouseModifiers("mod-amount-click", xml.mElement, xml.mStyle, mAmountClick, shared);
    mBaseClick = ReadMouseModifiers("mod-base-click", xml.mElement, xml.mStyle, mBaseClick, shared);
    mAmountIndex = SliderFeatures::TitlePosition(parameters, "mod-amount");
    if (mAmountIndex < 0)
        throw CException("(" + name +
                             ") : WithModulationDisplay requires a multiple-param with title \"mod-amount\" ",
                         kLocation, __LINE__);
    mActivatedIndex = SliderFeatures::TitlePosition(parameters, "mod-activated");
    mModReverse = xml.Bool("mod-reverse", mModReverse);
    mRangeMultiplier = xml.Float("mod-range-multiplier", mRangeMultiplier);
    mDeadZone = xml.Float("mod-dead-zone", mDeadZone);
    mShowEmptyAmount = xml.Bool("show-empty-amount", mShowEmptyAmount);
    mUseDestIndexAsFeedbackOffset =
        xml.Bool("use-dest-index-as-feedback-offset", mUseDestIndexAsFeedbackOffset);
    mAssignAlwaysOn = xml.Bool("mod-assign-always-on", mAssignAlwaysOn);
    if (mHideSliderIfNotAssigned)
        mShowSliderWhenAssigning = xml.Bool("show-slider-when-assigning", mShowSliderWhenAssigning);
    GetSlider().RegisterSignal("HasModulation", &mHasModulationSignal);
    RegisterSlots();
    // The amount's position and the signal have to be ready by now, since SetAssigned reads the
    // amount and emits. Without "mod-assign-always-on" the call returns at once, because mAssigned
    // starts out false.
    SetAssigned(mAssignAlwaysOn);
}

void WithModulationDisplay::RegisterSlots()
{
    ISlider& slider = GetSlider();
    // The registered lambda outlives this call and keeps the slot name as a bare pointer, so pass
    // only strings with static lifetime, such as literals.
    const auto colourSlot = [&](const char* slot, juce::Colour WithModulationDisplay::*member)
    {
        slider.RegisterSlot<void(const std::string&)>(slot,
                                                      [this, slot, member](const std::string& text)
                                                      {
                                                          const std::optional<juce::Colour> colour =
                                                              SliderFeatures::ParseSlotColour(text, slot);
                                                          if (!colour || *colour == this->*member)
                                                              return;
                                                          this->*member = *colour;
                                                          if (mAssigned && GetAmount() != kNeutralAmount)
                                                              GetSlider().repaint();
                                                      });
    };
    colourSlot("SetModColor", &WithModulationDisplay::mModColour);
    colourSlot("SetModHoverColor", &WithModulationDisplay::mHoverColour);
    slider.RegisterSlot<void()>("SetAmountUnipolar", [this] { SetAmountBipolar(false); });
    slider.RegisterSlot<void()>("SetAmountBipolar", [this] { SetAmountBipolar(true); });
    slider.RegisterSlot<void(int)>("SetAmountPolarity",
                                   [this](int bipolar) { SetAmountBipolar(bipolar != 0); });
    slider.RegisterSlot<void(int)>("ShowHideModulation", [this](int show) { SetAssigned(show != 0); });
}

std::int32_t WithModulationDisplay::GetAmountId()
{
    // Looked up on each call and not cached: the position is fixed, but the parameter bound there
    // changes with the selected source.
    return GetSlider().GetParamIdFromIdx(mAmountIndex);
}

float WithModulationDisplay::GetAmount()
{
    return GetSlider().GetViewValue(GetAmountId());
}

bool WithModulationDisplay::IsActive()
{
    ISlider& slider = GetSlider();
    return mActivatedIndex == -1 || slider.GetViewValue(slider.GetParamIdFromIdx(mActivatedIndex)) > 0.5f;
}

float WithModulationDisplay::SignedAmount()
{
    // An amount of 0.75 gives 0.5, or -0.5 when reversed. The neutral 0.5 gives exactly 0, which
    // is why GetModulationSpan can compare with 0.0f.
    const float s = 2.0f * GetAmount() - 1.0f;
    return mModReverse ? -s : s;
}

float WithModulationDisplay::GetModulatedValue()
{
    ISlider& slider = GetSlider();
    return slider.GetViewValue(slider.GetMainId());
}

float WithModulationDisplay::ScaleModulationLength(float length)
{
    return length;
}

std::optional<WithModulationDisplay::ModulationSpan> WithModulationDisplay::GetModulationSpan()
{
    if (!mAssigned)
        return std::nullopt;
    const float s = SignedAmount();
    if (s == 0.0f && !mShowEmptyAmount)
        return std::nullopt;
    ModulationSpan span;
    // Inactive wins over hover, and hover wins over the two amount colours. A fully transparent
    // hover colour, the default, switches the hover state off.
    if (!IsActive())
        span.mColour = mInactiveColour;
    else if (mHoverColour.getAlpha() != 0 && GetSlider().IsViewHovered())
        span.mColour = mHoverColour;
    else
        span.mColour = s == 0.0f ? mNoAmountColour : mModColour;
    // Unless an override changes it, a value of 0.25 with a signed amount of 0.5 and a multiplier
    // of 1 gives a span from 0.25 to 0.75. A negative amount gives a negative length.
    span.mStart = GetModulatedValue();
    span.mLength = ScaleModulationLength(s * mRangeMultiplier);
    span.mMirrored = mAmountBipolar;
    return span;
}

void WithModulationDisplay::Draw(juce::Graphics& g)
{
    if (!mAssigned)
    {
        WithFeedback::Draw(g);
        return;
    }
    const std::optional<ModulationSpan> span = GetModulationSpan();
    // An assigned routing without an amount shows nothing at all, not even the feedback.
    if (!span)
        return;
    // The amount's own learn highlight over the range (never the main parameter's).
    const std::int32_t amount = GetAmountId();
    const juce::Colour learn = amount == -1 ? juce::Colour(0x00FFFFFFu) : GetSlider().GetLearnColour(amount);
    GetSlider().DrawSpan(g, span->mStart, span->mLength, span->mColour, learn, span->mMirrored);
    if (mOverModulation)
        WithFeedback::Draw(g);
}

bool WithModulationDisplay::OnMouseEvent(int /*type*/, const juce::MouseEvent& event, int& paramId)
{
    if (!mAssigned)
        return false;
    const int down = event.mods.getRawFlags();
    // A mask matches when all its bits are held, whatever else is held, so the default mask of 0
    // matches every gesture and a drag without shift edits the amount. If the amount needs two
    // modifiers and the base only one of them, holding both picks the amount, since 1 >= 2 fails;
    // equal counts go to the base.
    if ((down & mAmountClick) != mAmountClick)
        return false;
    // The base click wins when it is held too and is at least as specific.
    if ((down & mBaseClick) == mBaseClick && std::popcount(static_cast<unsigned>(mBaseClick)) >=
                                                 std::popcount(static_cast<unsigned>(mAmountClick)))
        return false;
    const std::int32_t amountId = GetAmountId();
    if (amountId != -1)
        paramId = amountId;
    return false;
}

float WithModulationDisplay::GetDragSensitivity(const juce::MouseEvent& event, int paramId)
{
    if (!mAssigned || paramId != GetAmountId())
        return kNoDragSensitivity;
    if ((event.mods.getRawFlags() & kFineModifiers) != 0)
        return mModReverse ? -kNoDragSensitivity : kNoDragSensitivity;
    // The sign flips on a reversed slider so that the same mouse movement still pushes the drawn
    // range the same way. At this rate 375 pixels cover the whole amount.
    return mModReverse ? -kAmountSensitivity : kAmountSensitivity;
}

AdjustedValue WithModulationDisplay::AdjustValue(float s0, float d, int paramId)
{
    // A dead zone of 0 turns off both kinds of sticking below, the one at the neutral amount and
    // the one at the ends of the scale.
    if (paramId != GetAmountId() || mDeadZone == 0.0f)
        return {kNoAdjustedValue, false};
    float h = s0 + d;
    bool flag = false;
    bool crossing = true;
    // The neutral amount holds the drag for the dead zone's length.
    if (s0 > kNeutralAmount)
    {
        if (h > kNeutralAmount)
            crossing = false;
        else
        {
            // A step has to overshoot neutral by more than the dead zone to come out on the other
            // side. With the default 0.075, going from 0.52 to 0.48 is held at 0.5 with the flag
            // clear, while going from 0.52 to 0.4 gives 0.475 with the flag set.
            h = std::min(h + mDeadZone, kNeutralAmount);
            flag = h < 0.49f;
        }
    }
    else if (s0 < kNeutralAmount)
    {
        if (h < kNeutralAmount)
            crossing = false;
        else
        {
            h = std::max(h - mDeadZone, kNeutralAmount);
            flag = h > 0.51f;
        }
    }
    else
        flag = std::abs(d) > 0.01f;

    ISlider& slider = GetSlider();
    const float v = slider.GetViewValue(slider.GetMainId());
    // With the base value near an end of the scale, one of the limits below almost coincides with
    // the neutral amount: for v = 0, aLow is 0.5. Returning here keeps a single crossing from
    // being held twice.
    if (crossing && (v < 0.02f || v > 0.98f))
        return {h, flag};

    // So does the amount whose range end reaches an end of the scale (end = v + 2a - 1).
    const bool oldBelow = 2.0f * s0 + v < 1.0f;
    const bool oldAbove = 2.0f * s0 + v > 2.0f;
    bool newBelow = 2.0f * h + v < 1.0f;
    bool newAbove = 2.0f * h + v > 2.0f;
    // These are the amounts at which the range end meets 0 and 1, solved from the formula above:
    // for v = 0.3 they are 0.35 and 0.85.
    const float aLow = (1.0f - v) * 0.5f;
    const float aHigh = 1.0f - v * 0.5f;
    if (newBelow && !oldBelow)
    {
        h = std::min(aLow, h + mDeadZone);
        // The side is judged again after the hold, with a margin of 0.02, so that an amount
        // resting on the limit still counts as on the side it came from despite rounding. For v =
        // 0.3, a step from 0.4 to 0.3 is held at 0.35 and is not below; a step to 0.2 gives 0.275,
        // which is.
        newBelow = 2.0f * h + v - 0.98f < 0.0f;
    }
    else if (!newBelow && oldBelow)
    {
        h = std::max(h - mDeadZone, aLow);
        // Coming back in, the sum 2h + v must reach about 1.02 to count as inside, so an amount
        // held at aLow still counts as below.
        newBelow = 2.0f * h + v - 0.01f < 1.01f;
    }
    else if (newAbove && !oldAbove)
    {
        h = std::max(aHigh, h - mDeadZone);
        newAbove = 2.0f * h + v - 0.01f > 2.01f;
    }
    else if (!newAbove && oldAbove)
    {
        h = std::min(aHigh, h + mDeadZone);
        newAbove = 2.0f * h + v - 0.98f > 1.0f;
    }
    // The flag reports that the step got past a sticking point; it stays clear while the amount is
    // held at one or moves freely between them.
    return {h, flag || oldBelow != newBelow || oldAbove != newAbove};
}

void WithModulationDisplay::GetTooltipEntries(std::vector<DeclarativeUI::ParamInfoRow>& rows)
{
    if (!mAssigned)
        return;
    ISlider& slider = GetSlider();
    DeclarativeUI::ParamInfoRow row;
    row.mParamId = GetAmountId();
    row.mTooltipName = slider.GetParamName(row.mParamId);
    row.mValueText = slider.GetParamValueText(row.mParamId);
    std::string& text = row.mValueText;
    // The sign of the text is turned to agree with the drawn direction: -12 becomes 12 and 12
    // becomes -12. A plain 0 is left alone, so it never reads as -0.
    if (mModReverse && !text.empty())
    {
        if (text.front() == '-')
            text.erase(0, 1);
        else if (std::atof(text.c_str()) > 0.0)
            text.insert(text.begin(), '-');
    }
    row.mColour = mModColour;
    rows.push_back(std::move(row));
}

void WithModulationDisplay::ApplyDisplayMode()
{
    GetSlider().SetDisplayMode(mAssigned || (mVisible && mHideMainParam) ? 2 : 0);
}

void WithModulationDisplay::UpdateViewFromModel(std::int32_t paramId)
{
    WithFeedback::UpdateViewFromModel(paramId);
    ISlider& slider = GetSlider();
    if (mAssignedIndex != -1)
    {
        // Recomputed after the base class has handled the change, because the mode also depends on
        // the inherited mVisible.
        ApplyDisplayMode();
        if (mShowSliderWhenAssigning)
        {
            if (!mAssigned)
                return;
            if (!mVisible)
                slider.OpenComponent();
        }
    }
    if (!mAssigned)
        return;
    const std::int32_t amountId = GetAmountId();
    const bool isActivated = mActivatedIndex != -1 && paramId == slider.GetParamIdFromIdx(mActivatedIndex);
    if (paramId != amountId && !isActivated)
        return;
    const float amount = GetAmount();
    const bool active = IsActive();
    // Only a changed amount or activation repaints, but the signal below goes out on each update
    // that gets this far, changed or not.
    if ((paramId == amountId && amount != mLastAmount) || (isActivated && active != mLastActive))
        slider.repaint();
    mLastAmount = amount;
    mLastActive = active;
    EmitHasModulation(amount != kNeutralAmount && active);
}

void WithModulationDisplay::SetDestinationIndex(std::uint64_t index)
{
    if (mUseDestIndexAsFeedbackOffset)
    {
        // Index 3 with a data size of 4 and a data offset of 16 gives 28. What was gathered at the
        // previous offset belongs to another destination, hence the call to ForgetHistory.
        mEffectiveOffset = index * mDataSize + mDataOffset;
        ForgetHistory();
        if (mVisible)
            GetSlider().repaint();
    }
    mAssignedByteIndex = index;
}

void WithModulationDisplay::SetAssigned(bool assigned)
{
    // Once made, an always-on assignment cannot be taken back. The first call with true still
    // passes, because mAssigned is false then.
    if ((mAssignAlwaysOn && mAssigned) || assigned == mAssigned)
        return;
    mAssigned = assigned;
    ISlider& slider = GetSlider();
    if (mShowSliderWhenAssigning)
    {
        // Closing also needs mVisible to be false, so the end of an assignment does not close a
        // slider that is marked visible for another reason.
        if (mAssigned && !slider.isVisible())
            slider.OpenComponent();
        else if (!mAssigned && slider.isVisible() && !mVisible)
            slider.CloseComponent();
    }
    const bool hasAmount = GetAmount() != kNeutralAmount;
    EmitHasModulation(hasAmount && mAssigned);
    ApplyDisplayMode();
    // The resting value is the middle on a bipolar slider and 0 otherwise. At rest and with a
    // neutral amount, no repaint is requested here.
    const float origin = slider.IsBipolar() ? 0.5f : 0.0f;
    if (slider.GetViewValue(slider.GetPaintedParamId()) != origin || hasAmount)
        slider.repaint();
}

void WithModulationDisplay::SetAmountBipolar(bool bipolar)
{
    if (bipolar == mAmountBipolar)
        return;
    mAmountBipolar = bipolar;
    // Polarity only decides whether the range is mirrored, so with no amount there is nothing to
    // redraw.
    if (mAssigned && GetAmount() != kNeutralAmount)
        GetSlider().repaint();
}

} // namespace Corvane::JuceCorvaneLib
