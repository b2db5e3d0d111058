/*
 * Implements the status bars in two families that share the entry points Start, Stop and
 * SetProgress. StatusBar hands the followed double to a juce::ProgressBar child, created by Start
 * and destroyed by Stop. The polling bars keep the pointer, compare its value on a timer and
 * repaint themselves, with ProgressBar and CircularStatusBar supplying only the drawing and their
 * attributes. The hide timer ends a run in both families through the virtual Stop, which may also
 * close the component. The creators at the end choose between a plain bar and a parameter-bound
 * one.
 */
#include "jucecorvanelib/src/widgets/panels/StatusBar.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/panels/StatusBarControlled.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;

// ---- IStatusBar -----------------------------------------------------------------------------

IStatusBar::IStatusBar(const std::string& name) : SmartComponent(name)
{
    RegisterSlot<void(double)>("SetProgress", std::function<void(double)>([this](double value) { SetProgress(value); }));
}

IStatusBar::~IStatusBar()
{
    // Timers are stopped directly, since a virtual Stop called from here would no longer reach the
    // derived class.
    stopTimer(kHideTimer);
    stopTimer(kPollTimer);
}

void IStatusBar::Stop()
{
    stopTimer(kHideTimer);
}

void IStatusBar::SetProgress(double value)
{
    // Stored before Start, which is given the member's address and, in the polling bars, reads it
    // at once.
    mValue = value;
    Start(&mValue, true, {});
}

void IStatusBar::DrawComponent(juce::Graphics& g)
{
    DrawBackground(g);
}

void IStatusBar::timerCallback(int timerId)
{
    if (timerId == kHideTimer)
    {
        Stop();
    }
}

// Stops nothing itself: the Stop of StatusBar and that of IPollingStatusBar call it as their last
// step, once their own state is reset.
void IStatusBar::CloseWhenClosingOnHide()
{
    if (mCloseOnHide)
    {
        CloseComponent();
    }
}

// ---- StatusBar ------------------------------------------------------------------------------

StatusBar::StatusBar(const std::string& name) : IStatusBar(name) {}

StatusBar::~StatusBar()
{
    if (mDisplay != nullptr)
    {
        removeChildComponent(mDisplay.get());
    }
}

StatusBar* StatusBar::Create(const XmlNode*, const std::string& title, SShared&)
{
    return new StatusBar(title);
}

void StatusBar::Stop()
{
    IStatusBar::Stop();
    if (mDisplay != nullptr)
    {
        removeChildComponent(mDisplay.get());
        mDisplay.reset();
    }
    CloseWhenClosingOnHide();
}

void StatusBar::Start(double* source, bool showPercentage, const std::string& text)
{
    if (source == nullptr)
    {
        return;
    }
    if (mDisplay != nullptr)
    {
        Stop();
    }
    // The JUCE bar holds a reference to the double and follows it with its own timer, so
    // kPollTimer is not used here. The reference cannot be rebound, hence a new display for each
    // run.
    mDisplay = std::make_unique<juce::ProgressBar>(*source);
    const juce::Colour foreground = Foreground().GetColour();
    // Fully transparent white counts as no colour given and leaves the JUCE bar its default.
    if (foreground != juce::Colour(0x00FFFFFFu))
    {
        mDisplay->setColour(juce::ProgressBar::foregroundColourId, foreground);
    }
    // A JUCE bar shows its percentage until a text is set, so `text` is ignored when the
    // percentage is wanted.
    if (!showPercentage)
    {
        mDisplay->setTextToDisplay(Utf8ToJuce(text));
    }
    mDisplay->setBounds(0, 1, getWidth() - 1, getHeight() - 2);
    // addChildComponent, unlike addAndMakeVisible, leaves visibility alone, so the display has to
    // be made visible separately.
    mDisplay->setVisible(true);
    addChildComponent(mDisplay.get());
}

// ---- IPollingStatusBar ----------------------------------------------------------------------

IPollingStatusBar::IPollingStatusBar(const std::string& name) : IStatusBar(name) {}

void IPollingStatusBar::Stop()
{
    stopTimer(kHideTimer);
    stopTimer(kPollTimer);
    // Cleared so that a later visibility change does not restart the polling. The source pointer
    // stays set, which is why the drawing code tests IsRunning() as well.
    mRunning = false;
    mValue = 0.0;
    CloseWhenClosingOnHide();
}

// For 0.426 and "Loading" this gives "Loading: 43%" when concatenating and "43%" otherwise. Out of
// range, only the prefix or an empty string is left.
std::string IPollingStatusBar::PercentText(double value, const std::string& text) const
{
    std::string shown = mConcatenate && !text.empty() ? text + ": " : std::string();
    if (IsInRange(value))
    {
        shown += std::to_string(std::lround(value * 100.0)) + "%";
    }
    return shown;
}

void IPollingStatusBar::Start(double* source, bool showPercentage, const std::string& text)
{
    if (source == nullptr)
    {
        return;
    }
    // A hide timer left over from an earlier run would otherwise stop the new one.
    stopTimer(kHideTimer);
    stopTimer(kPollTimer);
    mSource = source;
    mRunning = true;
    mLastValue = *source;
    mShowPercentage = showPercentage;
    SetText(showPercentage ? PercentText(mLastValue, text) : text);
    // A hidden bar only records the run; visibilityChanged starts the polling once it is shown.
    if (isVisible())
    {
        // A value pushed in range stays as it is: nothing to follow.
        if (source != &mValue || !IsInRange(mLastValue))
        {
            startTimer(kPollTimer, kPollingPeriodMs);
        }
        repaint();
    }
}

void IPollingStatusBar::UpdatePollingTimer()
{
    if (isVisible() && mRunning)
    {
        // Starting a running timer again would restart its interval, so repeated calls could keep
        // delaying the tick.
        if (!isTimerRunning(kPollTimer))
        {
            startTimer(kPollTimer, kPollingPeriodMs);
        }
    }
    else
    {
        stopTimer(kPollTimer);
    }
}

void IPollingStatusBar::visibilityChanged()
{
    IStatusBar::visibilityChanged();
    UpdatePollingTimer();
}

// Handles both ids itself and does not call the base version.
void IPollingStatusBar::timerCallback(int timerId)
{
    if (timerId == kHideTimer)
    {
        Stop();
    }
    else if (timerId == kPollTimer)
    {
        Poll();
    }
}

void IPollingStatusBar::Poll()
{
    if (mSource == nullptr)
    {
        return;
    }
    const double value = *mSource;
    if (value != mLastValue)
    {
        mLastValue = value;
        // When the value leaves the range, the text is not updated here and only the repaint
        // follows.
        if (mShowPercentage && IsInRange(value))
        {
            SetText(PercentText(value, mStatusText));
        }
        repaint();
    }
    else if (!IsInRange(value))
    {
        repaint(); // the sweep moves on
    }
}

// ---- ProgressBar ----------------------------------------------------------------------------

namespace
{

// The steady clock does not jump when the system time is changed, so the sweep stays even.
std::int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ProgressBar::ProgressBar(const std::string& name) : IPollingStatusBar(name), mClock(&SteadyMilliseconds) {}

ProgressBar* ProgressBar::Create(const XmlNode* element, const std::string& title, SShared& shared)
{
    auto bar = std::make_unique<ProgressBar>(title);
    bar->ReadKindAttributes(element, shared.GetStyleNode(element), shared);
    return bar.release();
}

void ProgressBar::ReadKindAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    mFullHide = GetOptionalBoolAttributeOrConstant("full-hide", element, style, false, shared.mDoubleConstants);
    SetConcatenatePercentAndStatus(GetOptionalBoolAttributeOrConstant(
        "concatenate-percent-and-status", element, style, false, shared.mDoubleConstants));
}

// The sweep is a segment 0.4 of the width long whose right end moves 0.7 widths per second. At
// width 100 it covers 0 to 35 at 500 ms, 30 to 70 at 1000 ms and 65 to 100 at 1500 ms. By 1999 ms
// it has all but left on the right, so the wrap to an empty segment at 0 shows no jump.
juce::Range<float> ProgressBar::FilledSegment(double value, float width, std::int64_t cycleMs)
{
    if (IsInRange(value))
    {
        return {0.0f, std::min(width * static_cast<float>(value), width)};
    }
    const float a = static_cast<float>(cycleMs) * 0.0007f;
    return {std::max(0.0f, (a - 0.4f) * width), std::min(a * width, width)};
}

void ProgressBar::DrawComponent(juce::Graphics& g)
{
    // Skips the background and the text too, so an idle bar with "full-hide" paints nothing.
    if (mFullHide && !IsRunning())
    {
        return;
    }
    DrawBackground(g);
    if (GetSource() != nullptr && IsRunning())
    {
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        const std::int64_t now = mClock ? mClock() : 0;
        // The second modulo keeps a negative clock value in range: -500 becomes 1500.
        const juce::Range<float> segment = FilledSegment(*GetSource(), w, ((now % kSweepCycleMs) + kSweepCycleMs) % kSweepCycleMs);
        // Restores the clip region at the end of this block, so the rounded clip does not cut the
        // text drawn afterwards.
        const juce::Graphics::ScopedSaveState clip(g);
        if (const int corners = GetRoundedCorners(); corners != 0)
        {
            const float size = GetRoundedCornersSize();
            juce::Path rounded;
            // A corner is rounded when either of its two sides is flagged, so kTop alone rounds
            // both upper corners.
            rounded.addRoundedRectangle(0.0f, 0.0f, w, h, size, size, (corners & (kTop | kLeft)) != 0,
                                        (corners & (kTop | kRight)) != 0, (corners & (kBottom | kLeft)) != 0,
                                        (corners & (kBottom | kRight)) != 0);
            g.reduceClipRegion(rounded);
        }
        g.setColour(Foreground().GetColour());
        g.fillRect(juce::Rectangle<float>(segment.getStart(), 0.0f, segment.getLength(), h));
    }
    DrawText(g);
}

// ---- CircularStatusBar ----------------------------------------------------------------------

CircularStatusBar::CircularStatusBar(const std::string& name) : IPollingStatusBar(name) {}

CircularStatusBar* CircularStatusBar::Create(const XmlNode* element, const std::string& title, SShared& shared)
{
    auto bar = std::make_unique<CircularStatusBar>(title);
    bar->ReadKindAttributes(element, shared.GetStyleNode(element), shared);
    return bar.release();
}

void CircularStatusBar::ReadKindAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    // Used as the upper limit for both attributes, so neither is capped. They are stored unscaled;
    // DrawComponent applies the UI scale.
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    mRadius = XMLUtils::GetRequiredAttributeFloat("radius", element, style, shared.mDoubleConstants, "", kNoLimit);
    mThickness = XMLUtils::GetRequiredAttributeFloat("thickness", element, style, shared.mDoubleConstants, "", kNoLimit);
}

void CircularStatusBar::DrawComponent(juce::Graphics& g)
{
    DrawBackground(g);
    if (GetSource() == nullptr || !IsRunning())
    {
        return;
    }
    const double value = *GetSource();
    // An out-of-range value has no arc to show, so the text takes its place; in range the arc is
    // drawn without text.
    if (!IsInRange(value))
    {
        DrawText(g);
        return;
    }
    const float scale = GetScale();
    const float radius = scale * mRadius;
    juce::Path arc;
    // JUCE measures these angles clockwise from the top, so 0 needs no offset and a value of 0.25
    // ends at 3 o'clock.
    arc.addCentredArc(static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f, radius, radius,
                      0.0f, 0.0f, static_cast<float>(value) * juce::MathConstants<float>::twoPi, true);
    g.setColour(Foreground().GetColour());
    // The stroke is centred on the radius: radius 20 and thickness 4 at scale 2 cover 36 to 44
    // pixels from the centre. Butt ends keep the arc from reaching past its angle.
    g.strokePath(arc, juce::PathStrokeType(scale * mThickness, juce::PathStrokeType::mitered,
                                           juce::PathStrokeType::butt));
}

// ---- the tag rows ---------------------------------------------------------------------------

namespace
{

// Bar must offer a static Create for the plain case and ReadKindAttributes for
// StatusBarControlled, which is why StatusBar has an empty one.
template <class Bar>
DeclarativeUI::SmartComponent* CreateStatusBarOfKind(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                     const std::string& title, bool&)
{
    SShared& shared = builder.GetShared();
    DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    if (MainThenListedIds(parameters).empty())
    {
        return Bar::Create(element, title, shared);
    }
    return StatusBarControlled<Bar>::Create(element, title, shared, parameters);
}

} // namespace

void AddStatusBarWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    // Each row instantiates both the plain and the parameter-bound form of its bar, so a new kind
    // has to compile with StatusBarControlled too.
    builder.AddWidgetCreators({{"statusbar", &CreateStatusBarOfKind<StatusBar>},
                               {"progressbar", &CreateStatusBarOfKind<ProgressBar>},
                               {"circularstatusbar", &CreateStatusBarOfKind<CircularStatusBar>}});
}

} // namespace Corvane::JuceCorvaneLib
