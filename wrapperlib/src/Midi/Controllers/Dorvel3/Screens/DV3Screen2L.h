#pragma once

// The two-line screens of the `Dorvel mk3` keyboard: two text lines with optional colours and up
// to two icons, sent whole as one typed message each time the screen is drawn. The preset
// browsing screen, the parameter-control screens (edit preset, keyboard settings) and the pop-up
// build on it.
//
// Description tags: "dv3_screen2l", "dv3_browse_presets" ("is-hotswap-slot"), "dv3_edit_preset",
// "dv3_keyboard_settings", "dv3_popup" ("event-type": "param-value", "split-point",
// "transpose-event"). Line attributes: "text-l1", "text-l2", "color-l1", "color-l2"; icons
// "icon-left", "icon-right": "edit", "delete", "settings".

#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Format.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::WrapperLib
{

/// A screen of two lines and up to two icons (messages 12, 14, 16, 17).
class DV3Screen2L : public SysexScreen
{
public:
    static constexpr int kSplitShortcutTimer = 1;
    static constexpr int kSplitShortcutRestoreMs = 250;
    static constexpr uint16_t kIconEdit = 77;
    static constexpr uint16_t kIconDelete = 70;
    static constexpr uint16_t kIconSettings = 66;

    DV3Screen2L(std::string name, OutputHWManager& keyboardManager);
    ~DV3Screen2L() override;

    void DisplayImpl() override;
    void UpdateContent(bool) override {}
    /// "text-l1", "text-l2", "color-l1", "color-l2", "icon-left", "icon-right".
    virtual void SetAttributes(const XmlNode* element, SysexShared& shared);

    /// Line 0 or 1, cut at its first line feed; another index logs and changes nothing.
    void SetLineText(int index, std::string_view text);
    void SetLineColor(int index, std::optional<uint32_t> colour);
    TextWithColour GetLine(int index) const;
    /// The keyboard's split-point shortcut shown (> 0) or released; the release is shown 250 ms late.
    void DisplaySplitShortcut(int shown);

    /// The icon code of an "icon-left"/"icon-right" value; none for another value.
    static std::optional<uint16_t> ScreenIconCode(std::string_view name);

    std::optional<uint16_t> GetIconLeft() const noexcept { return mIconLeft; }
    std::optional<uint16_t> GetIconRight() const noexcept { return mIconRight; }
    uint16_t GetSelectedIcon() const noexcept { return mSelectedIcon; }
    bool IsSplitShortcutShown() const noexcept { return mSplitShortcutShown; }

protected:
    void OnTimer(int timerId) override;
    /// The message of the current lines and icons.
    std::vector<uint8_t> BuildScreenMessage() const;

    OutputHWManager& mManager;
    bool mSplitShortcutShown = false;
    TextWithColour mLine1;
    TextWithColour mLine2;
    std::optional<uint16_t> mIconLeft;
    std::optional<uint16_t> mIconRight;
    uint16_t mSelectedIcon = 0;
    bool mParamMode = false;
};

/// The preset the keyboard browses, with the instrument icons of its parts ("dv3_browse_presets").
class DV3BrowsePresetsScreen : public DV3Screen2L
{
public:
    static constexpr const char* kSplitShortcutText = "PRESS A KEY TO SET SPLIT POINT";

    DV3BrowsePresetsScreen(std::string name, OutputHWManager& keyboardManager);

    void SetAttributes(const XmlNode* element, SysexShared& shared) override;
    bool HandleEvent(const ControllerEvent& event) override;
    void UpdateContent(bool andDisplay) override;

    bool IsHotswapSlot() const noexcept { return mIsHotswapSlot; }

private:
    void RefreshName();
    void RefreshContent();

    bool mIsHotswapSlot = false;
    boost::signals2::scoped_connection mPresetConnection;
    boost::signals2::scoped_connection mModifiedConnection;
};

/// A screen that shows a menu title or the value of one parameter of one of several controls.
class DV3ParamControlScreen : public DV3Screen2L
{
public:
    DV3ParamControlScreen(std::string name, OutputHWManager& keyboardManager);

    void OnUIBuilt(SysexShared& shared) override;
    bool HandleEvent(const ControllerEvent& event) override;

    virtual int GetActiveControl() const = 0;
    virtual std::size_t GetControlCount() const = 0;
    virtual void SetActiveControlIndex(int control) = 0;
    /// 0: no parameter active; 1..4 a parameter; GetParamCount() for a control out of range.
    virtual int GetControlActiveParam(int control) const = 0;
    virtual std::size_t GetParamCount() const = 0;
    virtual void SetControlActiveParamIndex(int control, int param) = 0;
    virtual bool IsControlIdle(int control) const = 0;
    virtual std::string GetControlValueText(int control) const = 0;
    virtual void SetControlValueText(int control, const std::string& text) = 0;
    virtual std::string_view GetParamName(int control, int param) const = 0;

protected:
    std::optional<uint32_t> mSavedColour1;
    std::optional<uint32_t> mSavedColour2;
    bool mCloseOnBack = true;
};

/// The shared state of the edit-preset and keyboard-settings screens: an active control, one
/// active parameter and one value text per control.
template <std::size_t Controls> class DV3ControlsScreen : public DV3ParamControlScreen
{
public:
    static constexpr std::size_t kParamCount = 5;

    using DV3ParamControlScreen::DV3ParamControlScreen;

    int GetActiveControl() const override { return mActiveControl; }
    std::size_t GetControlCount() const override { return Controls; }
    void SetActiveControlIndex(int control) override
    {
        if (InRange(control))
            mActiveControl = control;
    }
    int GetControlActiveParam(int control) const override
    {
        return InRange(control) ? mActiveParam[static_cast<std::size_t>(control)] : static_cast<int>(kParamCount);
    }
    std::size_t GetParamCount() const override { return kParamCount; }
    void SetControlActiveParamIndex(int control, int param) override
    {
        if (InRange(control) && param >= 0 && param < static_cast<int>(kParamCount))
            mActiveParam[static_cast<std::size_t>(control)] = param;
    }
    bool IsControlIdle(int control) const override
    {
        return InRange(control) && mActiveParam[static_cast<std::size_t>(control)] == 0;
    }
    std::string GetControlValueText(int control) const override
    {
        return InRange(control) ? mValueText[static_cast<std::size_t>(control)] : std::string();
    }
    void SetControlValueText(int control, const std::string& text) override
    {
        if (!InRange(control) || mValueText[static_cast<std::size_t>(control)] == text)
            return;
        mValueText[static_cast<std::size_t>(control)] = text;
        if (control == mActiveControl)
            SetLineText(0, text);
        Display(true);
    }

protected:
    static bool InRange(int control) noexcept { return control >= 0 && control < static_cast<int>(Controls); }
    /// The menu view (no active parameter) or the parameter view of the active control.
    void ShowControl(uint16_t menuIcon, std::string_view title, const std::string& menuLine2, bool andDisplay);

    int mActiveControl = 0;
    std::array<int, Controls> mActiveParam{};
    std::array<std::string, Controls> mValueText{};
};

/// The preset's part and master controls ("dv3_edit_preset").
class DV3EditPresetScreen : public DV3ControlsScreen<3>
{
public:
    using DV3ControlsScreen::DV3ControlsScreen;
    void UpdateContent(bool andDisplay) override;
    std::string_view GetParamName(int control, int param) const override;
};

/// The keyboard ranges, transpose and octave of the two parts ("dv3_keyboard_settings").
class DV3KeyboardSettingsScreen : public DV3ControlsScreen<2>
{
public:
    DV3KeyboardSettingsScreen(std::string name, OutputHWManager& keyboardManager);
    void UpdateContent(bool andDisplay) override;
    std::string_view GetParamName(int control, int param) const override;
};

/// A screen drawn over the current one, once per request ("dv3_popup").
class DV3Popup : public DV3Screen2L
{
public:
    enum Mode : int
    {
        kPlain = 0,
        kParameterValue = 1,
        kSplitPoint = 2,
        kPartShift = 3,
    };
    static constexpr uint8_t kGlyphDown = 81;
    static constexpr uint8_t kGlyphNone = 82;
    static constexpr uint8_t kGlyphUp = 83;

    DV3Popup(std::string name, OutputHWManager& keyboardManager);

    /// Line attributes, then "event-type".
    void SetAttributes(const XmlNode* element, SysexShared& shared) override;
    bool HandleEvent(const ControllerEvent& event) override;
    void DisplayImpl() override;

    /// The mode of an "event-type" value.
    static int ModeFromEventType(std::string_view type);
    int GetMode() const noexcept { return mMode; }

private:
    int mMode = kPlain;
    bool mAbsolute = false;
    std::string mParamName;
    std::string mValueText;
    uint8_t mValue = 0;
    uint32_t mValueColour = 0;
    uint8_t mSplitNote = 0;
    int32_t mPart = 0;
    std::string mShiftText;
    bool mIsTranspose = false;
    int32_t mDirection = 0;
};

} // namespace Corvane::WrapperLib
