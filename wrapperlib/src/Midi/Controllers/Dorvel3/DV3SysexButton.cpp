/*
 * Draws a screen button as one typed message whose id is the button index + 1, and can bind that
 * button to a parameter. SetAttributes stores the style and icons, and each draw combines them
 * with the toggle state to choose the mode, the colour and an icon or text layout. The bound
 * button keeps a cached value text, filled when the UI is built and renewed by parameter
 * notifications, which both drawing and its value signal read. Toggling writes the parameter only
 * when the parameter controls the state; otherwise the encoder edits the value while the button is
 * on.
 */
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3SysexButton.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlConstants.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Format.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/IKeyboardController.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamInterface.h"

namespace Corvane::WrapperLib
{

namespace
{
constexpr const char* kDV3SysexButtonSource = "wrapperlib/src/Midi/Controllers/Dorvel3/DV3SysexButton";

// Throws instead of returning null, so the constructor's initialiser list can bind references
// straight from the result.
IKeyboardController& RequireController(OutputHWManager& manager, const std::string& name)
{
    IKeyboardController* controller = manager.GetController();
    if (controller == nullptr)
        throw CException("DV3SysexButtonControlled - No controller for comp " + name, kDV3SysexButtonSource,
                         __LINE__);
    return *controller;
}

// Constants are expanded before the lookup, so the attribute may hold a constant in place of a
// literal icon name. A missing attribute gives no icon.
std::optional<uint16_t> ReadIcon(const char* attribute, const XmlNode* element, SysexShared& shared)
{
    const XmlAttribute* found = JuceCorvaneLib::FindAttribute(attribute, element, nullptr);
    if (found == nullptr)
        return std::nullopt;
    return DV3Format::ButtonIconCode(shared.ExpandConstants(AttributeText(found)));
}
} // namespace

// ---- DV3SysexButton ---------------------------------------------------------------------------

DV3SysexButton::DV3SysexButton(std::string name) : SysexButton(std::move(name), std::nullopt)
{
    mHidden.connect([this] { SendOff(); });
}

DV3SysexButton::~DV3SysexButton() = default;

uint32_t DV3SysexButton::StyleCode(std::string_view name)
{
    if (name == "on")
        return 5;
    if (name == "active")
        return 2;
    if (name == "toggle")
        return 1;
    if (name == "dimmed")
        return 3;
    if (name == "flash")
        return 4;
    return 0;
}

// Styles 1 to 4 ignore the icon and style 5 ignores the toggle state. Only the default case uses
// both, and only with an icon: style 0 with an icon gives 10 when off and 12 when on, but 1 in
// both states without one.
uint8_t DV3SysexButton::ModeCode(uint32_t style, bool on, bool hasIcon)
{
    switch (style)
    {
    case 1:
        return on ? 6 : 4;
    case 2:
        return on ? 3 : 2;
    case 3:
        return on ? 7 : 5;
    case 4:
        return on ? 6 : 5;
    case 5:
        return hasIcon ? 11 : 3;
    default:
        return hasIcon ? (on ? 12 : 10) : 1;
    }
}

void DV3SysexButton::SetAttributes(const XmlNode* element, SysexShared& shared)
{
    SysexButton::SetAttributes(element, shared);
    mStyle = StyleCode(shared.GetAttribute("style", element, nullptr, ""));
    mIcon = ReadIcon("icon", element, shared);
    mIconActive = ReadIcon("icon-active", element, shared);
    // A button that names only "icon" keeps showing it when switched on.
    if (!mIconActive)
        mIconActive = mIcon;
}

void DV3SysexButton::CheckIndex()
{
    // The index is zero-based while the logged text counts from one, so 7 is the last index
    // accepted here. This only logs; HasValidIndex decides whether a message goes out.
    if (mIndex && (*mIndex < 0 || *mIndex >= 8))
        CLog::GetInstance().Log("midi", CLog::kError, "Condition failed  => ",
                                "[DV3SysexButton] Index assignment must be within 1..8 (inclusive)", "\nin file : ",
                                LogDetail::BaseName(__FILE__), ":", __LINE__, "\n(title=", mName, ")");
}

void DV3SysexButton::OnUIBuilt(SysexShared&)
{
    CheckIndex();
}

std::string DV3SysexButton::GetText(bool primary) const
{
    if (!primary)
        return {};
    // An empty active text falls back to the normal one, so switching on does not blank the label.
    return mState && !mActiveText.empty() ? mActiveText : mText;
}

void DV3SysexButton::SendOff()
{
    if (!mInitialized || !HasValidIndex())
        return;
    // Field 0 carries the mode in the button messages; here it is 0 and no other field follows.
    // The button at index 2 sends message 3.
    SendSysex(DV3Format::TypedMessage(static_cast<uint16_t>(*mIndex + 1))
                  .SetField(0, DV3Format::FieldValue::Byte(0))
                  .Build());
    stopTimer(kRefreshTimer);
}

void DV3SysexButton::DisplayImpl()
{
    if (!HasValidIndex())
        return;
    const bool on = mState;
    const std::optional<uint32_t> colour = on ? GetActiveColour() : GetColour();
    const std::optional<uint16_t> icon = on ? mIconActive : mIcon;
    const uint8_t mode = GetModeCode();
    // The base icon selects the layout in both states, matching GetModeCode, which also looks at
    // mIcon alone.
    if (mIcon)
    {
        DV3Format::TypedMessage message(static_cast<uint16_t>(*mIndex + 1));
        message.SetField(0, DV3Format::FieldValue::Byte(mode));
        // The has-colour flag is sent even without a colour, because field 4 is then left out and
        // the flag tells the two cases apart.
        message.SetField(2, DV3Format::FieldValue::Byte(colour ? 1 : 0));
        if (icon)
            message.SetField(3, DV3Format::FieldValue::Byte(static_cast<uint8_t>(*icon)));
        if (colour)
            message.SetField(4, DV3Format::FieldValue::Colour(*colour));
        SendSysex(message.Build());
        return;
    }
    // The composer takes string views, so the texts returned by value are held in locals until the
    // message is built.
    const std::string first = GetText(true);
    const std::string second = GetText(false);
    SendSysex(DV3Format::ComposeButtonTextMessage(static_cast<uint8_t>(*mIndex), mode, first, second, icon, colour));
}

// ---- DV3SysexButtonControlled -----------------------------------------------------------------

DV3SysexButtonControlled::DV3SysexButtonControlled(std::string name, ParamId id, OutputHWManager& keyboardManager)
    : DV3SysexButton(std::move(name)),
      IMidiControllerParamListener(RequireController(keyboardManager, mName).GetKeyboardParams()),
      mKeyboard(RequireController(keyboardManager, mName)), mParamId(id)
{
    // Checked before attaching: a throwing constructor never runs its destructor, so an action
    // attached earlier would not be detached by it.
    if (id == kInvalidParamId)
        throw CException("DV3SysexButtonControlled - Unknown parameter for comp " + mName,
                         kDV3SysexButtonSource, __LINE__);
    mController.AttachParamAction(id, this);
    RegisterSignal<void(const std::string&, int)>("SendParamValueAndIndex", &mSendParamValueAndIndex);
    RegisterSignal<void()>("ResetControl", &mResetControl);
    // Announces the value again each time a switched-on button is shown, since toggling on is not
    // repeated then.
    mShownConnection = mShown.connect([this] {
        if (!mParamControlsState && mState && mIndex && !mValueText.empty())
            mSendParamValueAndIndex(mValueText, *mIndex);
    });
}

DV3SysexButtonControlled::~DV3SysexButtonControlled()
{
    mController.DetachParamAction(mParamId, this);
}

float DV3SysexButtonControlled::CurrentValue() const
{
    return mController.GetParamValue(mParamId);
}

void DV3SysexButtonControlled::Write(float value)
{
    mController.SetParam(OriginCode(EditOrigin::kEdit), mParamId, ParamValue(value));
}

void DV3SysexButtonControlled::SetAttributes(const XmlNode* element, SysexShared& shared)
{
    DV3SysexButton::SetAttributes(element, shared);
    if (const XmlAttribute* unit = JuceCorvaneLib::FindAttribute("unit", element, nullptr))
        mWithUnit = GetBoolAttributeOrConstant(unit, "unit", shared.mDoubleConstants);
    if (const XmlAttribute* state = JuceCorvaneLib::FindAttribute("param-control-state", element, nullptr))
        mParamControlsState = GetBoolAttributeOrConstant(state, "param-control-state", shared.mDoubleConstants);
}

void DV3SysexButtonControlled::OnUIBuilt(SysexShared&)
{
    CheckIndex();
    // Fills the cache without a signal or a draw. Later notifications compare against this text.
    mValueText = GetValueText(mParamId, ParamValue(CurrentValue()), mWithUnit);
}

std::string DV3SysexButtonControlled::GetText(bool primary) const
{
    if (primary)
        return DV3SysexButton::GetText(true);
    // When the parameter controls the state, the toggle itself shows the value and the second line
    // stays empty.
    return mParamControlsState ? std::string() : mValueText;
}

void DV3SysexButtonControlled::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t)
{
    if (id != mParamId)
        return;
    GuardedSysex("DV3SysexButtonControlled::ParamChangedNotification", [&] {
        if (mParamControlsState)
        {
            // The threshold is strict: 0.5 counts as off and 0.51 as on. SetToggleState uses the
            // same test, and the two must agree.
            SetToggleState(value.GetFloat() > 0.5f, true);
            return;
        }
        std::string text = GetValueText(mParamId, value, mWithUnit);
        // Compares the formatted text, not the number, so a change too small to alter the text
        // causes neither a signal nor a redraw.
        if (text == mValueText)
            return;
        mValueText = std::move(text);
        if (mIndex)
            mSendParamValueAndIndex(mValueText, *mIndex);
        Display(false);
    });
}

void DV3SysexButtonControlled::SetToggleState(bool on, bool notify)
{
    DV3SysexButton::SetToggleState(on, notify);
    if (mParamControlsState)
    {
        // Writes only when the parameter disagrees with the new state. If the parameter already
        // reads 0.8 when its notification switches the button on, it stays 0.8 and is not forced
        // to 1.0.
        if (on != (CurrentValue() > 0.5f))
            Write(on ? 1.0f : 0.0f);
    }
    else if (on && mIndex && !mValueText.empty())
        mSendParamValueAndIndex(mValueText, *mIndex);
}

bool DV3SysexButtonControlled::HandleEvent(const ControllerEvent& event)
{
    // The encoder belongs to this button only while it is visible, on and not controlled by the
    // parameter. In other cases the event goes to the base class.
    if (IsShownInTree() && mState && !mParamControlsState)
    {
        if (event.kind == ControllerEvent::kEncoderTurn)
        {
            mKeyboard.ApplyRelativeChange(mParamId, event.steps, event.fraction);
            return true;
        }
        if (event.kind == ControllerEvent::kEncoderClick)
        {
            mResetControl();
            return true;
        }
    }
    return DV3SysexButton::HandleEvent(event);
}

void DV3SysexButtonControlled::OnLongPress()
{
    DV3SysexButton::OnLongPress();
    // The base handling runs first, then the descriptor's reset value is written, whichever way
    // the button is configured.
    Write(mController.GetParamDescriptor(mParamId).mResetValue);
}

// ---- DV3BackButton ----------------------------------------------------------------------------

bool DV3BackButton::HandleEvent(const ControllerEvent& event)
{
    if (event.kind != ControllerEvent::kBackButton)
        return false;
    // Follows both edges: a press switches the button on and the release switches it off, and both
    // are reported as handled.
    SetToggleState(event.pressed, true);
    return true;
}

} // namespace Corvane::WrapperLib
