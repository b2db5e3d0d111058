#pragma once

// A one-line label whose text, when wider than the label, slides left while the mouse is over
// it (one pixel per tick, after a rest), back and forth with reverse scrolling, and returns to
// its start when the mouse leaves. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class AutoScrollLabel : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr float kDefaultScrollPeriodMs = 60.0f;
    static constexpr float kDefaultScrollDelayMs = 500.0f;

    explicit AutoScrollLabel(const std::string& name);
    ~AutoScrollLabel() override;

    /// "autoscroll-label": "scroll-period" (10..1000 ms), "scroll-delay" (0..2000 ms) and
    /// "reverse-scroll"; an out-of-range number keeps the value in force and logs a warning.
    static AutoScrollLabel* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);
    void ReadScrollAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);

    void SetText(const std::string& text) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void timerCallback() override;

    /// Starts a run from the text's start (nothing, and no timer, when the text fits).
    void StartScrolling();
    /// Stops the run and puts the text back at its start.
    void ResetScrolling();
    /// After a text change: the text goes back to its start, and a run starts again while the
    /// mouse is over the label.
    void RestartScrolling();

    float GetScrollPeriod() const noexcept { return mScrollPeriod; }
    float GetScrollDelay() const noexcept { return mScrollDelay; }
    bool IsReverseScroll() const noexcept { return mReverseScroll; }
    bool NeedsScrolling() const noexcept { return mNeedsScrolling; }
    float GetTextWidth() const noexcept { return mTextWidth; }
    float GetOffset() const noexcept { return mOffset; }

private:
    /// A label given no text rectangle of its own shows its text over its whole rectangle (with
    /// none, the text would draw nothing, and the scrolling would keep its zero height).
    void PlaceUnplacedText();
    /// The text with a space at each end, in the text drawable's font, against the width.
    void MeasureText();
    /// Shifts the text left by -x (ignored, unless 0, while the text fits).
    void SetOffset(float x);

    float mScrollPeriod = kDefaultScrollPeriodMs;
    float mScrollDelay = kDefaultScrollDelayMs;
    bool mReverseScroll = true;
    bool mNeedsScrolling = false;
    float mTextWidth = 0.0f;
    float mOverflow = 0.0f;
    float mRunDuration = 0.0f;
    float mElapsed = 0.0f;
    float mOffset = 0.0f;
    float mDirection = 0.0f;
};

void AddAutoScrollLabelWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
