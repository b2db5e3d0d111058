/*
 * Keeps a button's lit state and a parameter value in step, in both directions. Changes from the
 * model arrive in UpdateViewFromModel, which alters the look through the base class
 * Button::SetToggleState and so never writes back; changes from the user pass through the
 * overriding SetToggleState or the mouse handlers into WriteParameter. A press opens an edit scope
 * that the matching release closes, and parameter writes go through that scope. When the model
 * switches the button off, the reset timer takes over the look until the fade has ended.
 */
#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/xml/XmlConstants.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;
using DeclarativeUI::NormalizedToStepIndex;
using DeclarativeUI::SShared;

// ---- the fade -----------------------------------------------------------------------------

int ButtonTimerReset::TotalTicks() const
{
    // A started tick counts as a whole one: 25 ms gives 2.5 and so 3 ticks, 20 ms gives exactly 2,
    // and 0 gives 0.
    const float ticks = static_cast<float>(mResetPeriodMs) * 0.1f;
    const int whole = static_cast<int>(ticks);
    return whole + (static_cast<float>(whole) != ticks && ticks > 0.0f ? 1 : 0);
}

void ButtonTimerReset::Start()
{
    stopTimer();
    mTicksLeft = TotalTicks();
    // Reads the state still on show, so callers must not switch the button off beforehand; an
    // unlit button starts at 0 and has nothing to fade.
    mStartLevel = mOwner->GetToggleState() ? 1.0f : 0.0f;
    if (mResetPeriodMs > 0)
    {
        mOwner->setAlpha(1.0f);
        startTimer(std::min(mResetPeriodMs, 10));
    }
    else
        mOwner->Button::SetToggleState(false);
}

void ButtonTimerReset::timerCallback()
{
    if (mOwner == nullptr)
        return;
    stopTimer();
    const int total = TotalTicks();
    // Falls linearly with the ticks left: a lit button with a 100 ms period has 10 ticks and shows
    // 0.9, 0.8, 0.7 and so on.
    const float alpha = total > 0 ? static_cast<float>(mTicksLeft - 1) * mStartLevel / static_cast<float>(total) : 0.0f;
    mOwner->setAlpha(alpha);
    if (mTicksLeft > 1)
    {
        // The lower limit keeps the interval positive: with 25 ms and 3 ticks left the difference
        // is 25 - 30 = -5, which becomes 1.
        startTimer(std::max(1, std::min(mResetPeriodMs - 10 * mTicksLeft, 10)));
        --mTicksLeft;
    }
    // The state flips halfway, not at the end: in the 100 ms example the tick reaching 0.4 turns
    // the button off and makes it opaque again. Later ticks repeat this until one tick is left and
    // the timer is not restarted.
    if (alpha < 0.5f)
    {
        mOwner->Button::SetToggleState(false); // the look only: the fade never writes
        mOwner->setAlpha(1.0f);
    }
}

// ---- construction -------------------------------------------------------------------------

ButtonControlled::ButtonControlled(const std::string& name, bool toggleable,
                                   DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId)
    : Button(name, toggleable), IViewControlled(generator, paramId, this)
{
}

ButtonControlled::ButtonControlled(const std::string& name, bool toggleable,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::int32_t>& paramIds)
    : Button(name, toggleable), IViewControlled(generator, paramIds, this)
{
}

ButtonControlled::~ButtonControlled()
{
    // The timer calls back through a raw pointer to this button, so it must be silent before
    // teardown goes on.
    mResetTimer.stopTimer();
}

ButtonControlled* ButtonControlled::Create(const XmlNode* element, const std::string& componentName, SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    const ButtonToggleAttributes toggle = GetToggleAttribute(element, shared);
    auto button = std::make_unique<ButtonControlled>(componentName, toggle.mToggleable,
                                                     shared.mParameterControllerGenerator, parameters.mParamId);
    // The unique_ptr still owns the button here, so an exception from a bad attribute destroys it;
    // only a fully read button is released, and the caller then owns the raw pointer.
    button->SetIconAttributes(element, componentName, shared, toggle, parameters);
    return button.release();
}

void ButtonControlled::SetIconAttributes(const XmlNode* element, const std::string& componentName, SShared& shared,
                                         const ButtonToggleAttributes& toggle,
                                         const DeclarativeUI::ParametersAttributes& parameters)
{
    SetToggleAttributes(toggle);
    const XmlNode* style = shared.GetStyleNode(element);
    const XmlAttribute* isIcon = FindAttribute("is-icon", element, style);
    // The element name "icon-buttoncontrolled" is enough by itself; under another name a true
    // "is-icon" is needed.
    if (XmlName(element) == "icon-buttoncontrolled" ||
        (isIcon != nullptr && GetBoolAttributeOrConstant(isIcon, XmlName(element), shared.mDoubleConstants)))
        Button::SetIconAttributes(GetIconAttribute(element, shared));
    SwitchAttributes record;
    ReadSwitchAttributes(element, shared, record);
    if (record.mShown)
        SetSwitchAttributes(record);
    // The value mapping is read before the binding, tooltip and MIDI link are set up.
    SetButtonControlledAttributes(element, componentName, shared);
    BindFromXml(*this, *this, element, componentName, shared, parameters);
}

void ButtonControlled::DrawComponent(juce::Graphics& g)
{
    Button::DrawComponent(g);
    if (HasControllers() && GetMidiAssignable(GetMainParamId()).Paint(g))
        FillOverlay(g, GetStateImage(GetToggleState()));
}

void ButtonControlled::BindFromXml(Button& button, DeclarativeUI::IViewControlled& view, const XmlNode* element,
                                   const std::string& componentName, SShared& shared,
                                   const DeclarativeUI::ParametersAttributes& parameters)
{
    // Button and view are passed separately, although this class passes itself for both, so the
    // two roles may also belong to different objects.
    view.SetIViewControlledAttributes(element, componentName, shared, parameters, &view, false);
    MidiAssignable::Init(view, shared.mMidiAssignmentLookup, &button);
    DeclarativeUI::ParamTooltipManager::AddComponent(&button, view, shared.mParamTooltipManager, parameters);
}

void ButtonControlled::SetButtonControlledAttributes(const XmlNode* element, const std::string& componentName,
                                                     SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const auto fail = [](const std::string& message, int line) {
        throw CException(message, "Corvane::JuceCorvaneLib::ButtonControlled::SetButtonControlledAttributes", line);
    };
    const std::string prefix = "buttoncontrolled " + componentName + ": ";
    if (const XmlAttribute* invert = FindAttribute("invert", element, style))
    {
        mInvert = GetBoolAttribute(invert, XmlName(element));
        // The on and off values are read further down, so this refresh works with the previous
        // ones; UpdateAfterChildrenLoading refreshes again with the full mapping.
        UpdateViewFromModel(GetMainParamId());
    }
    if (const XmlAttribute* reset = FindAttribute("automatic-reset-ms", element, style))
    {
        mResetTimer.mResetPeriodMs = StringToInt32(std::string(AttributeText(reset)));
        if (shared.mCollectUsedTags)
            shared.mUsedTags.insert(std::string(XmlName(element)) + "_automatic-reset-ms");
    }
    // Reads one end of the mapping, either as a plain value or as a step index, and leaves the
    // field alone when neither attribute is given. The flag "on" affects only the wording of an
    // error.
    const auto readPair = [&](const char* valueName, const char* discreteName, float& field, bool on) {
        const XmlAttribute* value = FindAttribute(valueName, element, style);
        const XmlAttribute* discrete = FindAttribute(discreteName, element, style);
        if (value != nullptr && discrete != nullptr)
            fail(prefix + valueName + " and " + discreteName + " are exclusive.", __LINE__);
        if (value != nullptr)
            field = static_cast<float>(
                *XMLUtils::EvaluateAttribute(valueName, element, style, shared.mDoubleConstants));
        if (discrete == nullptr)
            return;
        // A step index only has meaning against the parameter's own step count, so the controller
        // is needed while the XML is being read.
        IParameterController& controller = GetParameterController(GetMainParamId());
        if (!controller.IsDiscrete())
            fail(prefix + "can't use " + discreteName + (on ? " with non-discrete parameter." : " with non-discrete parameter ") +
                     controller.GetName(),
                 __LINE__);
        const int k = static_cast<int>(*XMLUtils::EvaluateAttribute(discreteName, element, style, shared.mDoubleConstants));
        const int count = controller.GetItemCount();
        // Indices count from 0: a parameter with 4 values accepts 3 but rejects 4.
        if (k >= count)
            fail(prefix + "using " + discreteName + "=\"" + std::to_string(k) + "\" but param has " +
                     std::to_string(count) + " discrete values.",
                 __LINE__);
        field = DeclarativeUI::StepIndexToNormalized(k, count);
    };
    readPair("state-on-value", "state-on-discrete-value", mOnValue, true);
    readPair("state-off-value", "state-off-discrete-value", mOffValue, false);
    if (const XmlAttribute* midiOnly = FindAttribute("midi-only", element, style))
        mMidiOnly = GetBoolAttribute(midiOnly, XmlName(element));
}

const AttributesDescription& ButtonControlled::GetAttributesDescription() const
{
    static const AttributesDescription description("buttoncontrolled", Button::GetAttributesDescription());
    return description;
}

// ---- the parameter ------------------------------------------------------------------------

std::int32_t ButtonControlled::GetMainParamId()
{
    // The first entry alone decides the shown state, even when the button was built with several
    // ids.
    return GetEntries().empty() ? -1 : GetEntries().front().mParamId;
}

float ButtonControlled::GetClampedValue()
{
    if (!HasControllers())
        return 0.0f;
    return std::clamp(GetParameterController(GetMainParamId()).GetNormalizedValue(), 0.0f, 1.0f);
}

void ButtonControlled::UpdateViewFromModel(std::int32_t)
{
    if (!HasControllers())
        return;
    const float v = GetClampedValue();
    IParameterController& controller = GetParameterController(GetMainParamId());
    // A continuous parameter ignores mOnValue here: 0.01 already counts as on, even if a click
    // would write 1.
    bool match = v > 0.0f;
    if (controller.IsDiscrete())
    {
        const int n = controller.GetItemCount();
        // Comparing step indices instead of floats keeps small rounding differences from making
        // the button look off.
        match = NormalizedToStepIndex(mOnValue, n) == NormalizedToStepIndex(v, n);
    }
    const bool state = mInvert ? !match : match;
    // Must come before the look changes, since the old state is what tells a real switch from a
    // repeated notification.
    if (state != GetToggleState())
        EmitParameterValueChanged(v);
    if (state)
    {
        // The base call changes the look without WriteParameter, so a model update does not echo
        // into the parameter. Stopping the timer keeps a fade still under way from turning the
        // button off again.
        Button::SetToggleState(true);
        mResetTimer.stopTimer();
    }
    else
        mResetTimer.Start();
}

void ButtonControlled::SetToggleState(bool on)
{
    // The state has to be set first, because WriteParameter derives its target from
    // GetToggleState.
    Button::SetToggleState(on);
    WriteParameter();
}

void ButtonControlled::WriteParameter()
{
    if (!HasControllers())
        return;
    const bool on = GetToggleState();
    // Inversion swaps the two values: with the defaults, a lit inverted button writes 0 and an
    // unlit one writes 1.
    const float target = (on != mInvert) ? mOnValue : mOffValue;
    const float current = GetClampedValue();
    // Returns on equal values, and also when either is NaN, since both comparisons are then false.
    if (!(current < target || current > target))
        return;
    if (!mMidiOnly)
        GetPressEditScope().SetValueToNotifiedControllers(target, true);
    // Carries the value of the shown state without inversion, so a lit inverted button with
    // default values writes 0 but signals 1.
    EmitParameterValueChangedWithParamId(GetMainParamId(), on ? mOnValue : mOffValue);
}

// ---- mouse --------------------------------------------------------------------------------

bool ButtonControlled::NotifyMouseDown(const juce::MouseEvent& event)
{
    if (!HasControllers())
        return false;
    return GetParameterController(GetMainParamId()).SelectForMidiAssignment(event.mods.isRightButtonDown(), false);
}

void ButtonControlled::mouseDown(const juce::MouseEvent& event)
{
    if (IgnoresDisabledPress())
        return;
    // The result is kept in a member because the press and its release arrive as separate calls.
    mClickConsumed = NotifyMouseDown(event);
    if (mClickConsumed)
        return;
    PressAsParameterButton(event);
}

void ButtonControlled::PressAsParameterButton(const juce::MouseEvent& event)
{
    // Opened before the base handler, which may toggle the button and thereby write the parameter.
    GetPressEditScope().BeginPress();
    Button::mouseDown(event);
    if (IsTriggerOnMouseDown())
        WriteParameter();
}

void ButtonControlled::mouseUp(const juce::MouseEvent& event)
{
    // The scope is handed over because this path returns without reaching the EndPress call in
    // ReleaseAsParameterButton.
    if (EndIgnoredRelease(GetPressEditScope()))
    {
        return;
    }
    ReleaseAsParameterButton(event);
}

void ButtonControlled::ReleaseAsParameterButton(const juce::MouseEvent& event)
{
    const bool before = GetToggleState();
    Button::mouseUp(event);
    // A release that changed the state has written it already; writing again would only
    // repeat the value signal (every time, under "midi-only").
    const bool altReserved = mDebugFlag && event.mods.isAltDown();
    // What remains is a release that left the state alone. If the button stays lit while a
    // continuous parameter stands at 0.5, this write moves it to mOnValue. Toggles that act on
    // mouse down wrote during the press, and Alt is excluded while mDebugFlag is set.
    if (!(IsTriggerOnMouseDown() && IsToggleable()) && !altReserved && GetToggleState() == before)
        WriteParameter();
    // Closed last so that a write made by this release still falls inside the press.
    GetPressEditScope().EndPress();
}

void ButtonControlled::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    // Brings the look in line with the parameter once the whole mapping is known, also when
    // "invert" was absent and no earlier refresh ran here.
    UpdateViewFromModel(GetMainParamId());
}

} // namespace Corvane::JuceCorvaneLib
