#pragma once

// A small round icon standing for one numbered slot of a copy-and-paste workflow ("copyicon"):
// its state (normal, selected, hovered, active) colours its text and the disc behind it, it
// carries the copy and paste tooltips, can hide itself while it takes no part in a copy, and
// blinks when the copy selector picks it. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

class CopyIcon : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    enum State : int
    {
        kNormal = 0,
        kSelected = 1,
        kHovered = 2,
        kActive = 3
    };
    static constexpr int kBlinkMs = 20;

    explicit CopyIcon(const std::string& name);
    ~CopyIcon() override;

    static CopyIcon* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Slot "UpdateStatus": ignored unless `slot` + 1 is the icon's index.
    void UpdateStatus(int slot, int status);
    /// 0 copy mode, 1 paste mode.
    void SetCopyMode(int mode);
    /// The copy selector's start of a blink: three fades toward the active colours.
    void StartBlink();

    void DrawComponent(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void timerCallback() override;

    int GetIndex() const noexcept { return mIndex; }
    int GetState() const noexcept { return mState; }
    int GetMode() const noexcept { return mMode; }
    bool IsAnimating() const noexcept { return mAnimating; }
    juce::Colour GetDarkCircleColour() const noexcept { return mDarkCircle; }
    juce::Colour GetCurrentTextColour() const noexcept { return mCurrentText; }
    juce::Colour GetCurrentCircleColour() const noexcept { return mCurrentCircle; }

private:
    void ApplyStateColours();
    void ApplyColours(juce::Colour text, juce::Colour circle);
    juce::Colour HoverCircleColour();
    void SetTooltipText(const std::string& text);

    int mIndex = 1;
    bool mAnimating = false;
    int mBlinkCycles = 0;
    int mBlinkTicks = 0;
    int mState = kNormal;
    int mMode = 0;
    bool mHover = false;
    bool mShowOnCopy = false;
    bool mPlainStyle = false;
    juce::Colour mDefaultColour{0u};
    juce::Colour mSelectedColour{0u};
    juce::Colour mActiveColour{0u};
    juce::Colour mDefaultCircle{0u};
    /// Both dark circle colours come from "active-circle-color"; the first serves the selected
    /// state and the start of a blink in the active state, the second the active state.
    juce::Colour mDarkCircle{0u};
    juce::Colour mDarkCircleActive{0u};
    juce::Colour mCurrentText{0u};
    juce::Colour mCurrentCircle{0u};
    std::string mCopyTooltip;
    std::string mPasteTooltip;
};

} // namespace Corvane::JuceCorvaneLib
