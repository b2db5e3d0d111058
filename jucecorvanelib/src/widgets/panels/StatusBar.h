#pragma once

// Status and progress bars: the progress of a long operation, pushed through the slot
// "SetProgress" or followed from a progress parameter (and an optional status text parameter,
// see StatusBarControlled.h). StatusBar shows a JUCE progress bar as its only child; ProgressBar
// draws a horizontal bar with an indeterminate sweep for values outside 0..1; CircularStatusBar
// draws an arc growing clockwise from 12 o'clock. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class IStatusBar : public DeclarativeUI::SmartComponent, public juce::MultiTimer
{
public:
    /// Timer ids: the hide timer (its expiry stops the bar) and the polling timer.
    static constexpr int kHideTimer = 0;
    static constexpr int kPollTimer = 1;

    /// Registers the slot "SetProgress" (double).
    explicit IStatusBar(const std::string& name);
    ~IStatusBar() override;

    /// Stops the hide timer.
    virtual void Stop();
    virtual bool IsRunning() const = 0;
    /// Shows the value that `source` points to (not owned; it must outlive the run), as a
    /// percentage or as `text`. A null source changes nothing.
    virtual void Start(double* source, bool showPercentage, const std::string& text) = 0;

    /// Slot "SetProgress": the bar's own value becomes `value`, shown as a percentage.
    void SetProgress(double value);

    double GetValue() const noexcept { return mValue; }
    const std::string& GetStatusText() const noexcept { return mStatusText; }
    bool IsClosingOnHide() const noexcept { return mCloseOnHide; }
    void SetCloseOnHide(bool close) noexcept { mCloseOnHide = close; }

    /// The drawable's background only.
    void DrawComponent(juce::Graphics& g) override;
    void timerCallback(int timerId) override;

protected:
    /// Stops the bar and closes the component when close on hide is set.
    void CloseWhenClosingOnHide();

    double mValue = 0.0;
    std::string mStatusText;
    bool mCloseOnHide = false;
};

/// A JUCE progress bar as the only child while running.
class StatusBar : public IStatusBar
{
public:
    explicit StatusBar(const std::string& name);
    ~StatusBar() override;

    /// "statusbar" without parameters.
    static StatusBar* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    void Stop() override;
    bool IsRunning() const override { return mDisplay != nullptr; }
    void Start(double* source, bool showPercentage, const std::string& text) override;
    void ReadKindAttributes(const XmlNode*, const XmlNode*, DeclarativeUI::SShared&) {}

    juce::ProgressBar* GetDisplay() const noexcept { return mDisplay.get(); }

private:
    std::unique_ptr<juce::ProgressBar> mDisplay;
};

/// The bars that draw themselves: they follow their value on the polling timer.
class IPollingStatusBar : public IStatusBar
{
public:
    static constexpr int kPollingPeriodMs = 100;

    explicit IPollingStatusBar(const std::string& name);

    void Stop() override;
    bool IsRunning() const override { return mRunning; }
    void Start(double* source, bool showPercentage, const std::string& text) override;

    void visibilityChanged() override;
    void timerCallback(int timerId) override;

    bool IsConcatenatingPercentAndStatus() const noexcept { return mConcatenate; }
    void SetConcatenatePercentAndStatus(bool on) noexcept { mConcatenate = on; }
    const double* GetSource() const noexcept { return mSource; }

    /// 0 <= value <= 1.
    static bool IsInRange(double value) noexcept { return value >= 0.0 && value <= 1.0; }

protected:
    /// The polling timer's tick: follows the source's value.
    void Poll();

private:
    /// The text shown with a percentage: "<text>: " when concatenating a non-empty text, then
    /// the rounded percentage when the value is in range.
    std::string PercentText(double value, const std::string& text) const;
    void UpdatePollingTimer();

    double* mSource = nullptr;
    double mLastValue = 0.0;
    bool mRunning = false;
    bool mShowPercentage = false;
    bool mConcatenate = false;
};

/// A horizontal bar filled from the left; outside 0..1 a segment sweeps across it.
class ProgressBar : public IPollingStatusBar
{
public:
    /// Milliseconds of a steady clock; tests replace it.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t kSweepCycleMs = 2000;

    explicit ProgressBar(const std::string& name);

    /// "progressbar" without parameters.
    static ProgressBar* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);
    /// "full-hide" and "concatenate-percent-and-status".
    void ReadKindAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);

    void DrawComponent(juce::Graphics& g) override;

    /// The filled part, from x start to x end, of a bar `width` wide showing `value`; outside
    /// 0..1 the sweep's segment at `cycleMs` (0..1999) of its cycle.
    static juce::Range<float> FilledSegment(double value, float width, std::int64_t cycleMs);

    bool IsFullHide() const noexcept { return mFullHide; }
    void SetFullHide(bool on) noexcept { mFullHide = on; }
    void SetClock(Clock clock) { mClock = std::move(clock); }

private:
    bool mFullHide = false;
    Clock mClock;
};

/// An arc from 12 o'clock, clockwise over the value's share of the full turn.
class CircularStatusBar : public IPollingStatusBar
{
public:
    explicit CircularStatusBar(const std::string& name);

    /// "circularstatusbar" without parameters.
    static CircularStatusBar* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);
    /// "radius" and "thickness", both required (the style's as fallback).
    void ReadKindAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);

    void DrawComponent(juce::Graphics& g) override;

    float GetRadius() const noexcept { return mRadius; }
    float GetThickness() const noexcept { return mThickness; }

private:
    float mRadius = 0.0f;
    float mThickness = 1.0f;
};

/// The rows "statusbar", "progressbar" and "circularstatusbar": the plain bar when the element
/// names no parameter, the parameter-bound one otherwise.
void AddStatusBarWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
