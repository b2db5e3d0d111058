#pragma once

// The eight screen buttons of the `Dorvel mk3` keyboard: an icon or up to two short texts, a
// display mode and a colour, sent as typed messages 1 to 8.
//
// Style names ("style" attribute) and their mode codes (off / on):
//   (none)     0: 1 / 1 without icon, 10 / 12 with icon
//   "toggle"   1: 4 / 6
//   "active"   2: 2 / 3
//   "dimmed"   3: 5 / 7
//   "flash"    4: 5 / 6
//   "on"       5: 3 (11 with icon), the same when on
// Icon names: DV3Format::ButtonIconCode.

#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/Controllers/IMidiControllerParamListener.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane::WrapperLib
{

class IKeyboardController;

/// A screen button of the description ("dv3_button").
class DV3SysexButton : public SysexButton
{
public:
    explicit DV3SysexButton(std::string name);
    ~DV3SysexButton() override;

    /// The style code of a style name; 0 for none or an unknown one.
    static uint32_t StyleCode(std::string_view name);
    /// The display mode of a style, toggle state and icon presence.
    static uint8_t ModeCode(uint32_t style, bool on, bool hasIcon);

    void OnUIBuilt(SysexShared& shared) override;
    void DisplayImpl() override;
    void SetAttributes(const XmlNode* element, SysexShared& shared) override;
    virtual std::string GetText(bool primary) const;

    /// Logs an index of 8 or more.
    void CheckIndex();
    /// The off message of a hidden button.
    void SendOff();

    uint8_t GetModeCode() const { return ModeCode(mStyle, mState, mIcon.has_value()); }

protected:
    /// Whether the button's message (index + 1) is a button message. An index of 8 or more is
    /// logged but still sent, up to message 11: from message 12 on the ids are the keyboard's
    /// screens, which a stray index must not overwrite.
    bool HasValidIndex() const { return mIndex && *mIndex >= 0 && *mIndex + 1 < kFirstScreenMessage; }
    static constexpr int32_t kFirstScreenMessage = 12;

    uint32_t mStyle = 0;
    std::optional<uint16_t> mIcon;
    std::optional<uint16_t> mIconActive;
};

/// A screen button bound to one parameter ("dv3_buttoncontrolled"): its value text, the toggle
/// state from the value, and the encoder while it is on.
class DV3SysexButtonControlled : public DV3SysexButton, public IMidiControllerParamListener
{
public:
    /// Throws CException for an id of -1 and std::out_of_range for a parameter that does not exist.
    DV3SysexButtonControlled(std::string name, ParamId id, OutputHWManager& keyboardManager);
    ~DV3SysexButtonControlled() override;

    void OnUIBuilt(SysexShared& shared) override;
    bool HandleEvent(const ControllerEvent& event) override;
    void SetToggleState(bool on, bool notify) override;
    void SetAttributes(const XmlNode* element, SysexShared& shared) override;
    void OnLongPress() override;
    std::string GetText(bool primary) const override;

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    const std::string& GetShownValueText() const noexcept { return mValueText; }

private:
    void Write(float value);
    float CurrentValue() const;

    IKeyboardController& mKeyboard;
    ParamId mParamId;
    std::string mValueText;
    bool mWithUnit = false;
    bool mParamControlsState = false;
    boost::signals2::signal<void(const std::string&, int)> mSendParamValueAndIndex;
    boost::signals2::signal<void()> mResetControl;
    boost::signals2::scoped_connection mShownConnection;
};

/// The button that follows the keyboard's back button ("dv3_back_button").
class DV3BackButton : public SysexButton
{
public:
    explicit DV3BackButton(std::string name) : SysexButton(std::move(name), std::nullopt) {}
    bool HandleEvent(const ControllerEvent& event) override;
};

} // namespace Corvane::WrapperLib
