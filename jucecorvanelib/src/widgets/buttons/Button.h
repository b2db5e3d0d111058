#pragma once

// The declarative push and toggle button: label, per-state images, texts and colours, a glyph
// icon and a sliding switch knob drawn over it, named signals for its state and named slots to
// drive it. Message thread only.

#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class PressEditScope;
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

/// The unset colour of a button's state colours: a field holding it is not applied.
inline constexpr juce::uint32 kButtonUnsetColour = 0x00FFFFFFu;

/// What Button::GetToggleAttribute reads and Button::SetToggleAttributes applies; other widgets
/// build one in code (where 0 is transparent black and is applied as such).
struct ButtonToggleAttributes
{
    std::string mOnImage;
    std::string mOnHoverImage;
    std::string mOffImage;
    std::string mDisabledImage;
    std::string mOffHoverImage;
    bool mToggleable = true;
    bool mTriggerOnMouseDown = false;
    bool mRightClickOnly = false;
    bool mLeftClickOnly = false;
    juce::Colour mOnTextColour{0u};
    juce::Colour mHoverTextColour{0u};
    juce::Colour mOnHoverTextColour{kButtonUnsetColour};
    juce::Colour mOnBackgroundColour{0u};
    juce::Colour mOnBorderColour{0u};
    juce::Colour mHoverBorderColour{0u};
    juce::Colour mOnHoverBorderColour{kButtonUnsetColour};
    juce::Colour mOnHoverBackgroundColour{0u};
    /// Read from no attribute: black at alpha 76 (0.3 x 255 rounded to even).
    juce::Colour mFurtherColour1{0x4C000000u};
    juce::Colour mFurtherColour2{0x4C000000u};
    std::string mOnText;
    std::string mOnIconText;
    std::string mHoverText;
    bool mTextGlowPerState = false;
    /// Per "fx<i>" effect: (enabled when off, enabled when on).
    std::vector<std::pair<bool, bool>> mEffectStates;
};

/// The icon glyph of a button: its text, font and box.
struct IconAttributes
{
    bool mShown = false;
    std::string mText;
    std::string mFontName;
    juce::Font mFont;
    float mFontSizeAsRead = 0.0f;
    /// Font height as a fraction of the width once converted; 0 or less: the label's height.
    float mRelativeFontSize = 0.0f;
    bool mSpare = false;
    /// Pixels as read; fractions of the width (x, w) and height (y, h) once converted.
    float mX = 0.0f, mY = 0.0f, mW = 0.0f, mH = 0.0f;
    float mMarginBefore = -1.0f; ///< -1: unset
    float mMarginAfter = -1.0f;  ///< -1: unset
    float mTextMarginAfter = 0.0f;
    bool mVertical = false;
    bool mTextBeforeIcon = false;
    bool mMarginsRelative = true;
    bool mAutomaticLayout = true;
    float mRotation = 0.0f; ///< radians
};

/// Side codes of the switch knob (the drawable's side bits).
enum SwitchSide : int
{
    kSideTop = 1,
    kSideBottom = 2,
    kSideLeft = 4,
    kSideRight = 8
};

/// The sliding knob of a switch button.
struct SwitchAttributes
{
    bool mShown = false;
    float mKnobWidth = 0.0f;
    float mKnobHeight = 0.0f;
    juce::Colour mColour{kButtonUnsetColour};
    juce::Colour mInactiveColour{kButtonUnsetColour};
    bool mInactiveColourGiven = false;
    int mPositionOff = kSideLeft;
    int mPositionOn = kSideRight;
    float mShadowRadius = 0.0f;
    juce::Colour mShadowColour{0x80000000u};
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    float mBorderThickness = 0.0f;
    juce::Colour mBorderColour{kButtonUnsetColour};
};

class Button : public ButtonBase
{
public:
    Button(const std::string& name, bool toggleable);
    ~Button() override;

    /// "button" and "icon-button". Throws CException.
    static Button* Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared);
    static ButtonToggleAttributes GetToggleAttribute(const XmlNode* element, DeclarativeUI::SShared& shared);
    /// Throws CException when an image file is missing.
    void SetToggleAttributes(const ButtonToggleAttributes& attributes);

    // ---- icon and switch ----
    static IconAttributes GetIconAttribute(const XmlNode* element, DeclarativeUI::SShared& shared);
    void SetIconAttributes(const IconAttributes& attributes);
    /// Fills `record` when "switch" is true.
    static void ReadSwitchAttributes(const XmlNode* element, DeclarativeUI::SShared& shared, SwitchAttributes& record);
    void SetSwitchAttributes(const SwitchAttributes& record) { mSwitch = record; }
    void UpdateIconLayout();
    /// Icon text := text; the icon is shown when it is not empty.
    void SetIconText(const std::string& text);
    void DrawIcon(juce::Graphics& g);
    void DrawSwitch(juce::Graphics& g);

    // ---- state ----
    bool GetToggleState() const override { return mOn; }
    void SetToggleState(bool on) override;
    virtual juce::Image GetStateImage(bool on) const;

    void ApplyTextColours(bool on);
    /// Per-state text colours on, with these colours, applied to the current state.
    void SetStateTextColours(juce::Colour on, juce::Colour off);
    /// The text colour while hovered in the off state, applied to the current state.
    void SetHoverTextColour(juce::Colour colour);
    /// The text colour of the on state, per-state text colours on, applied to the current state.
    void SetOnTextColour(juce::Colour colour);
    void ApplyBorderColours(bool on);
    /// The border colour of the on state, per-state borders on, applied to the current state.
    void SetOnBorderColour(juce::Colour colour);
    void SetOnColour(juce::Colour colour);
    /// The background of the off state, per-state backgrounds on; a button that is off takes it at once.
    void SetOffColour(juce::Colour colour);
    /// The background of the on state (SetOnColour); unset until given.
    juce::Colour GetOnColour() const noexcept { return mOnBackgroundColour; }
    /// The background and text colours of the off state, the on-state text colour and the
    /// hover text colour, as last given (unset colours read 0x00FFFFFF).
    juce::Colour GetOffColour() const noexcept { return mOffBackgroundColour; }
    juce::Colour GetOffTextColour() const noexcept { return mOffTextColour; }
    juce::Colour GetOnTextColour() const noexcept { return mOnTextColour; }
    juce::Colour GetHoverTextColour() const noexcept { return mHoverTextColour; }
    /// Takes `from`'s toggle-state look: its state texts, per-state text and background colours
    /// and its icon with the icon texts of both states; applied to the current state.
    void CopyToggleLook(const Button& from);
    void SetTextInactive(const std::string& text);
    void DrawStateImage(juce::Graphics& g, const juce::Image& image);
    bool HasSvgHoverImage() const;

    bool IsToggleable() const noexcept { return mToggleable; }
    /// Toggle or momentary; applying a toggle record leaves this setting alone.
    void SetToggleable(bool on) noexcept { mToggleable = on; }
    bool IsTriggerOnMouseDown() const noexcept { return mTriggerOnMouseDown; }
    bool IsRightClickOnly() const noexcept { return mRightClickOnly; }
    bool IsLeftClickOnly() const noexcept { return mLeftClickOnly; }
    const IconAttributes& GetIcon() const noexcept { return mIcon; }
    const SwitchAttributes& GetSwitch() const noexcept { return mSwitch; }
    const std::vector<std::pair<bool, bool>>& GetEffectStates() const noexcept { return mEffectStates; }
    void SetIconFontFollowsWidth(bool on) noexcept { mIconFontFollowsWidth = on; }
    /// The knob's top-left corner for the current state at the current size and scale.
    juce::Point<float> GetSwitchKnobPosition() const;

    // ---- juce::Component ----
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // ---- SmartComponent ----
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void DrawComponent(juce::Graphics& g) override;
    void DrawBackgroundColour(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    ADrawable& GetCurrentDrawable() override;
    const AttributesDescription& GetAttributesDescription() const override;
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;

protected:
    /// The press is disabled and the component does not react when disabled.
    bool IgnoresDisabledPress() const;
    /// A parameter button's release that is ignored, because the button got disabled while
    /// pressed or MIDI learn took the press, still ends the press in `scope`. Returns whether
    /// the release is ignored.
    bool EndIgnoredRelease(DeclarativeUI::PressEditScope& scope);
    /// The left/right click filter of the toggling rules.
    bool ClickAllowed(const juce::MouseEvent& event) const;
    /// The state swap that Button itself does, without what a derived SetToggleState adds.
    void SetButtonToggleState(bool on) { Button::SetToggleState(on); }
    /// While on, shows the off state's label and icon texts again (the toggle state stays on) and
    /// fits the icon. Setting the toggle state, the toggle record or the on text brings the on
    /// texts back first.
    void ShowOffTexts();
    /// Takes `from`'s icon (text, font name, box and sizes) with its font at `fontHeight`, or at
    /// the label's height when that is not positive, and fits it to this button.
    void CopyIconFrom(const Button& from, float fontHeight);
    /// Draws the state image again with its alpha filled by the current colour, or fills the
    /// bounds when there is no visible image (the learn highlight of parameter buttons).
    void FillOverlay(juce::Graphics& g, const juce::Image& image);

    /// A parameter button's press went to MIDI learn or map mode.
    bool mClickConsumed = false;

private:
    using IntSignal = boost::signals2::signal<void(int)>;
    using VoidSignal = boost::signals2::signal<void()>;

    void SetHoverBackground(juce::Colour colour);
    /// The icon's font size and explicit box from pixels to fractions of the size, once the
    /// button has one (until then the values stay as read).
    void ConvertIconSizes();
    /// The icon font from its name at `height`, or at the label height when `height` is not positive.
    void LoadIconFont(float height);
    static void AddIconAttributes(AttributesDescription& description);
    void SwapTexts(bool on);
    /// Ends ShowOffTexts: the on texts are shown again.
    void ShowOnTextsAgain();
    /// Stores the on text and, while on, shows it at once when it is not empty.
    void SetOnText(const std::string& text);
    void ApplyEffectStates(bool on);
    static bool IsGiven(juce::Colour colour) noexcept { return colour.getARGB() != kButtonUnsetColour; }
    /// The current width in pixels, or 0.
    float Width() const { return static_cast<float>(getWidth()); }

    bool mToggleable;
    bool mOn = false;
    bool mTriggerOnMouseDown = false;
    bool mRightClickOnly = false;
    bool mLeftClickOnly = false;
    bool mTextColoursPerState = false;
    juce::Colour mOffTextColour{kButtonUnsetColour};
    juce::Colour mOnTextColour{kButtonUnsetColour};
    juce::Colour mHoverTextColour{kButtonUnsetColour};
    juce::Colour mOnHoverTextColour{kButtonUnsetColour};
    bool mBackgroundColoursPerState = false;
    bool mBorderColoursPerState = false;
    juce::Colour mOnBackgroundColour{kButtonUnsetColour};
    juce::Colour mOffBackgroundColour{0u};
    juce::Colour mNormalForegroundColour{0u};
    juce::Colour mOnBorderColour{kButtonUnsetColour};
    juce::Colour mOffBorderColour{0u};
    juce::Colour mHoverBorderColour{kButtonUnsetColour};
    juce::Colour mOnHoverBorderColour{kButtonUnsetColour};
    juce::Colour mOffHoverBackgroundColour{kButtonUnsetColour};
    bool mOffHoverBackgroundCaptured = false;
    juce::Colour mOnHoverBackgroundColour{kButtonUnsetColour};
    /// The text colour that SetOnColour gave while on (none: not overridden), and the text
    /// colour it covered.
    std::optional<juce::Colour> mTextColourOverride;
    juce::Colour mTextColourUnderOverride{kButtonUnsetColour};
    std::string mOnText;
    std::string mOffText;
    std::string mOnIconText;
    std::string mOffIconText;
    std::string mHoverText;
    bool mTextGlowPerState = false;
    IconAttributes mIcon;
    bool mIconFontFollowsWidth = true;
    SwitchAttributes mSwitch;
    bool mIconSizesPending = false;
    /// The icon's sizes are fractions already: converting again would shrink them.
    bool mIconSizesConverted = false;
    /// ShowOffTexts is in force: on, with the off texts shown.
    bool mOffTextsWhileOn = false;
    std::vector<std::pair<bool, bool>> mEffectStates;
    /// The toggle signals, created on first request and kept while the button lives (the
    /// registry keeps the first object registered under a name).
    std::unique_ptr<IntSignal> mStateChanged;
    std::unique_ptr<IntSignal> mStateChangedInverted;
    std::unique_ptr<VoidSignal> mToggleOn;
    std::unique_ptr<VoidSignal> mToggleOff;
    std::unique_ptr<IntSignal> mStatus;
    std::unique_ptr<IntSignal> mStatusInverted;
};

/// The button family's rows ("ibutton", "button", "icon-button", the parameter buttons).
void AddButtonsWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
