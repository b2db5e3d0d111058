/*
 * Shows a time scale that zooms by making the component itself wider than its base width and
 * scrolls by moving it to a negative x. Mouse handlers and slots end in ApplyZoom and ScrollBy,
 * which keep the ruler covering the base width, and EmitZoomChanged reports the visible fraction
 * and its start. ApplyZoom works around an anchor, stored as a fraction of the ruler and an x in
 * the parent. UpdateChildrenBounds uses mInZoomUpdate to tell these width changes from a resize by
 * the layout, which sets a new base width. UpdateAfterChildrenLoading records the first base
 * width, on which the zoom arithmetic depends.
 */
#include "jucecorvanelib/src/widgets/sampleviews/TimeRuler.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewGeometry.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <regex>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kTimeRulerSource = "jucecorvanelib/src/widgets/TimeRuler";

int Trunc(double value)
{
    return TruncateToInt32OrIndefinite(value);
}
} // namespace

TimeRuler::TimeRuler(const std::string& name, float maxTime, int rulerHeight, float defaultZoom)
    : SmartComponent(name), mMaxTime(maxTime), mRulerHeight(rulerHeight), mDefaultZoom(std::max(defaultZoom, 1.0f)),
      mZoomLevels(SampleViews::DefaultRulerLevels())
{
    RegisterSignal("ZoomChanged", &mZoomChangedSignal);
    RegisterSignal("AutoZoomReset", &mAutoZoomResetSignal);
    RegisterSlot<void(double)>("AutoZoom", std::function<void(double)>([this](double f) { AutoZoom(f); }));
    // Zero is not a usable zoom, so ResetZoom takes it as a request for the default.
    RegisterSlot<void()>("ResetZoom", std::function<void()>([this] { ResetZoom(0.0f); }));
    RegisterSlot<void(double, double)>("NewZoom", std::function<void(double, double)>(
                                                      [this](double visible, double start) { SetNewZoom(visible, start); }));
    RegisterSlot<void(double)>("SetMaxValue",
                               std::function<void(double)>([this](double v) { SetMaxValue(static_cast<float>(v)); }));
    RegisterSlot<void(int)>("SetMaxValueInt",
                            std::function<void(int)>([this](int v) { SetMaxValue(static_cast<float>(v)); }));
}

std::unique_ptr<TimeRuler> TimeRuler::Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const XmlAttribute* maxTime = FindAttribute("max_time", element, style);
    const XmlAttribute* rulerHeight = FindAttribute("ruler_height", element, style);
    if (maxTime == nullptr)
        throw CException("Time Ruler - undefined max time value", kTimeRulerSource, __LINE__);
    if (rulerHeight == nullptr)
        throw CException("Time Ruler - undefined ruler height", kTimeRulerSource, __LINE__);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const float time = StringToFloat(std::string(AttributeText(maxTime)));
    // The dereference relies on the null check of the same attribute above.
    const int height = Trunc(*XMLUtils::EvaluateAttribute("ruler_height", element, style, constants));
    const float zoom = static_cast<float>(XMLUtils::EvaluateAttribute("default_zoom", element, style, constants).value_or(1.0));
    auto ruler = std::make_unique<TimeRuler>(name, time, height, zoom);
    ruler->ReadZoomResetOptions(element, style);
    // Both attributes determine mMaxZoom, so a node that carries the two would be ambiguous.
    if (FindAttribute("max-zoom-factor", element, style) != nullptr &&
        FindAttribute("min-time-interval", element, style) != nullptr)
    {
        throw CException("TimeRuler '" + name + "': " + "max-zoom-factor" + " and " + "min-time-interval" +
                             " are mutually exclusive.",
                         kTimeRulerSource, __LINE__);
    }
    const auto maxZoom = XMLUtils::EvaluateAttribute("max-zoom-factor", element, style, constants);
    const auto interval = XMLUtils::EvaluateAttribute("min-time-interval", element, style, constants);
    if (maxZoom)
    {
        ruler->mMaxZoom = Trunc(*maxZoom);
        // A negative interval switches off the recalculation in SetMaxValue, so the fixed factor
        // survives a new maximum.
        ruler->mMinTimeInterval = -1.0f;
    }
    else if (interval)
    {
        ruler->mMinTimeInterval = static_cast<float>(*interval);
        // At the highest zoom the base width then shows about one interval: a maximum of 60 with
        // an interval of 0.5 allows a zoom of 120. The lower bound of 1 covers an interval longer
        // than the whole ruler.
        if (ruler->mMinTimeInterval > 0.0f)
            ruler->mMaxZoom = std::max(1, Trunc(ruler->mMaxTime / ruler->mMinTimeInterval));
    }
    ruler->mDisplayMouse = GetOptionalBoolAttribute("display-mouse", element, style, ruler->mDisplayMouse);
    ruler->ReadTrackpadOptions(element, style);
    if (const XmlAttribute* levels = FindAttribute("specific-zoom-levels", element, style))
    {
        const std::string text = shared.SubstituteConstants(AttributeText(levels));
        // Accepts unsigned decimals separated by commas, with blanks allowed after a comma, such
        // as "0.5, 1, 10". Text that does not match leaves the default levels in place. The
        // expression is static so that it is compiled once.
        static const std::regex kList(R"(([0-9]+(\.[0-9]+)?,\s*)*([0-9]+(\.[0-9]+)?))");
        if (!text.empty() && std::regex_match(text, kList))
            ruler->ParseZoomLevels(text);
    }
    return ruler;
}

void TimeRuler::ReadZoomResetOptions(const XmlNode* element, const XmlNode* style)
{
    // "auto_zoom_reset" counts only beside "zoom_reset"; without the latter both flags keep their
    // values.
    if (FindAttribute("zoom_reset", element, style) == nullptr)
        return;
    mZoomResetOnDoubleClick = GetOptionalBoolAttribute("zoom_reset", element, style, false);
    mAutoZoomReset = GetOptionalBoolAttribute("auto_zoom_reset", element, style, false);
}

void TimeRuler::ReadTrackpadOptions(const XmlNode* element, const XmlNode* style)
{
    mTrackpadScroll = GetOptionalBoolAttribute("trackpad-scroll", element, style, mTrackpadScroll);
    mTrackpadZoom = GetOptionalBoolAttribute("trackpad-zoom", element, style, mTrackpadZoom);
}

void TimeRuler::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    // The component's foreground colour is the fallback for both marker colours.
    const juce::Colour foreground = Foreground().GetColour();
    mMarkerTextColour = GetOptionalColourAttribute("marker-text-color", element, style, foreground, shared);
    mMarkerLineColour = GetOptionalColourAttribute("marker-line-color", element, style, foreground, shared);
}

void TimeRuler::ParseZoomLevels(const std::string& text)
{
    mZoomLevels.clear();
    std::size_t start = 0;
    while (start <= text.size())
    {
        // A missing comma is mapped to the end of the text, so the last number is taken like the
        // others. For "1,5" the pieces start at 0 and 2, then start becomes 4, past the size of 3,
        // and the loop ends.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        mZoomLevels.push_back(StringToFloat(text.substr(start, comma - start)));
        start = comma + 1;
    }
}

void TimeRuler::SetZoomedWidth(int width)
{
    // With the flag set, UpdateChildrenBounds records the new width without making it the base
    // width.
    mInZoomUpdate = true;
    SetWidth(width);
    mInZoomUpdate = false;
}

void TimeRuler::ApplyZoom(float factor)
{
    float z = mZoom * factor;
    // The negated comparison also turns NaN into 1, so the ruler is not made narrower than its
    // base.
    if (!(z > 1.0f))
        z = 1.0f;
    if (z > static_cast<float>(mMaxZoom))
        z = static_cast<float>(mMaxZoom);
    mZoom = z;
    // Computed from the base width rather than the current one, so rounding does not build up over
    // many small zoom steps.
    const int newWidth = Trunc(static_cast<double>(mBaseWidth) * z);
    // Places the anchor fraction back at the anchor's x in the parent. With base width 400, zoom
    // 2, ratio 0.25 and anchor x 100, the width is 800, the anchor lies at 200 inside it, and x
    // becomes -100.
    int x = std::min(0, -Trunc(static_cast<double>(newWidth) * mAnchorRatio - mAnchorX));
    // Keeps the right edge from moving inside the base width; in the example x may not go below
    // -400.
    x = std::max(x, mBaseWidth - newWidth);
    // The flag spans both calls, since either can lead to UpdateChildrenBounds, which would
    // otherwise take the zoomed width as a new base and zoom again.
    mInZoomUpdate = true;
    SetWidth(newWidth);
    setBounds(x, getY(), getWidth(), getHeight());
    mInZoomUpdate = false;
}

void TimeRuler::ScrollBy(int dx)
{
    int x = std::min(0, getX() + dx);
    x = std::max(x, mBaseWidth - getWidth());
    setBounds(x, getY(), getWidth(), getHeight());
    // The anchor moves along, so a zoom later in the same drag is placed against the pointer's new
    // x.
    mAnchorX += dx;
}

void TimeRuler::ResetZoom(float zoom)
{
    // Zero, negative values and NaN all select the default zoom.
    if (!(zoom > 0.0f))
        zoom = mDefaultZoom;
    // ApplyZoom multiplies the current zoom, so starting from 1 makes its factor an absolute
    // value.
    mZoom = 1.0f;
    ApplyZoom(zoom);
    setBounds(0, getY(), getWidth(), getHeight());
    mAnchorRatio = 0.0f;
    mAnchorX = 0;
    EmitZoomChanged();
}

void TimeRuler::EmitZoomChanged()
{
    // A listener may answer the signal by changing the zoom of this ruler again; the flag stops
    // that answer from emitting recursively.
    if (mIsNotifying)
        return;
    mIsNotifying = true;
    const double width = getWidth();
    // Both values are fractions of the full ruler: zoom 2, width 800 and x -100 report a visible
    // part of 0.5 starting at 0.125.
    const double start = width > 0.0 ? -(getX() / width) : 0.0;
    mZoomChangedSignal(1.0 / mZoom, start);
    mIsNotifying = false;
}

void TimeRuler::SetMaxValue(float value)
{
    mMaxTime = value;
    if (mMinTimeInterval > 0.0f)
    {
        mMaxZoom = std::max(1, Trunc(value / mMinTimeInterval));
        // The factor 1 asks for no change of its own; ApplyZoom then cuts the zoom down to the new
        // limit.
        if (static_cast<float>(mMaxZoom) < mZoom)
            ApplyZoom(1.0f);
    }
    repaint();
}

void TimeRuler::SetNewZoom(double visible, double start)
{
    mZoom = 1.0f;
    // The visible fraction is the inverse of the zoom: 0.25 asks for 4. A fraction of 0 gives
    // infinity, which ApplyZoom limits to mMaxZoom.
    ApplyZoom(1.0f / static_cast<float>(visible));
    setBounds(0, getY(), getWidth(), getHeight());
    mAnchorRatio = 0.0f;
    mAnchorX = 0;
    // ScrollBy is relative, so x was put back to 0 first. With width 1600 and start 0.5 the ruler
    // moves 800 pixels left, within the usual limits. Unlike ResetZoom, this method does not emit
    // ZoomChanged.
    ScrollBy(Trunc(-(getWidth() * static_cast<float>(start))));
    repaint();
}

void TimeRuler::AutoZoom(double fraction)
{
    if (fraction == 0.0 || std::isnan(fraction))
        ResetZoom(0.0f);
    else
        ResetZoom(1.0f / static_cast<float>(fraction * static_cast<double>(1.05f)));
}

int TimeRuler::BandHeight() const
{
    // The band is a share of the height, not a fixed size: a ruler height of 20 in a component 200
    // high gives a ratio of 0.1, and a later height of 300 gives a band of 30.
    return Trunc(getHeight() * mRulerHeightRatio);
}

void TimeRuler::UpdateAfterChildrenLoading()
{
    // The base width must be known before ResetZoom below, because ApplyZoom derives the new width
    // and the scroll limits from it.
    mBaseWidth = mLastWidth = getWidth();
    mLastHeight = getHeight();
    // Until the ruler has a height the whole of it is the band.
    mRulerHeightRatio = getHeight() > 0 ? static_cast<float>(mRulerHeight) / static_cast<float>(getHeight()) : 1.0f;
    ResetZoom(0.0f);
}

void TimeRuler::InitAfterAllGUILoaded()
{
    // Repeats the signal that ResetZoom sent during loading, for listeners connected since then.
    EmitZoomChanged();
}

void TimeRuler::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int width = getWidth();
    const int height = getHeight();
    if (height == mLastHeight)
    {
        // A width change made by ApplyZoom or SetZoomedWidth is just remembered; the base width
        // stays as it is.
        if (mInZoomUpdate)
        {
            mLastWidth = width;
            return;
        }
        if (width == mLastWidth)
            return;
    }
    // In 64 bits: a wide ruler scrolled far would overflow the product.
    mAnchorX = mBaseWidth <= 0 ? 0
                               : static_cast<int>(static_cast<std::int64_t>(width) * mAnchorX / mBaseWidth);
    // A resize from outside gives the new base width, and the old zoom is applied to it again:
    // zoom 2 and a new width of 600 lead to a ruler 1200 wide. The last height is stored before
    // ApplyZoom, so the nested call takes the early exit above.
    const float zoom = mZoom;
    mLastWidth = mBaseWidth = width;
    mLastHeight = height;
    mZoom = 1.0f;
    ApplyZoom(zoom);
}

int TimeRuler::DrawBand(juce::Graphics& g)
{
    const int band = BandHeight();
    g.setColour(Background().GetColour());
    g.fillRect(0, 0, getWidth(), band);
    // The font stays set on the graphics context, and the callers draw their labels with it.
    g.setFont(Text().GetFont());
    return band;
}

int RulerLabelWidth(const juce::Font& font, float maxValue)
{
    // One width, measured on the maximum plus 0.25, serves as the box for the labels, so the
    // layout does not depend on each text.
    return static_cast<int>(std::ceil(font.getStringWidthFloat(FormatFixed(maxValue + 0.25, 6))));
}

void PaintRulerTicks(juce::Graphics& g, const RulerPaint& paint, double start, double low, double high,
                     double origin, double pixelsPerUnit, const SampleViews::RulerSteps& steps)
{
    SampleViews::WalkRulerTicks(start, low, high, origin, pixelsPerUnit, steps, [&](const SampleViews::RulerTick& tick) {
        if (tick.labelled)
        {
            g.setColour(paint.text);
            // The box is centred on the tick, so half of it lies to the left; DrawTimeScale widens
            // its range for that reason.
            g.drawText(SampleViews::RulerLabel(tick.value), tick.x - paint.labelWidth / 2, paint.labelTop,
                       paint.labelWidth, paint.labelHeight, juce::Justification::centred, true);
        }
        const int length = tick.labelled ? paint.longTick : paint.shortTick;
        if (length > 0)
        {
            g.setColour(paint.line);
            g.fillRect(tick.x, 0, 1, length);
        }
    });
}

void TimeRuler::DrawTimeScale(juce::Graphics& g)
{
    const int band = DrawBand(g);
    if (mMaxTime == 0.0f)
        return;
    const juce::Font font = Text().GetFont();
    // Uses the zoomed width, so a higher zoom gives more pixels per unit and the step choice can
    // become finer.
    const float pixelsPerUnit = static_cast<float>(getWidth()) / mMaxTime;
    const int quarter = band / 4;
    const int labelHeight = Trunc(font.getHeight() * 1.5f);
    const int labelWidth = RulerLabelWidth(font, mMaxTime);
    const SampleViews::RulerSteps steps =
        SampleViews::ChooseRulerSteps(mZoomLevels, static_cast<float>(labelWidth), pixelsPerUnit);
    const juce::Rectangle<int> clip = g.getClipBounds();
    // The range reaches one label width beyond the clip on both sides, so labels whose tick lies
    // just outside are still painted where they overlap it.
    const float left = static_cast<float>(clip.getX() - labelWidth);
    const float span = std::max(0.0f, static_cast<float>(clip.getWidth() + 2 * labelWidth));
    const float t0 = left / pixelsPerUnit;
    const float t1 = (left + span) / pixelsPerUnit;
    // Rounds the start down and the end up to a major step, limited to 0 and the maximum. With a
    // step of 5, the range 13 to 27 becomes 10 to 30.
    const float first = std::max(0.0f, t0 - std::fmod(t0, steps.major));
    const float last = std::min(mMaxTime, t1 + steps.major - std::fmod(t1, steps.major));
    // Written as a negation so that NaN ends the painting too.
    if (!(first <= last))
        return;
    RulerPaint paint;
    paint.longTick = quarter;
    paint.shortTick = Trunc(0.6 * quarter);
    paint.labelTop = quarter;
    paint.labelHeight = std::min(band - quarter, labelHeight);
    paint.labelWidth = labelWidth;
    paint.text = mMarkerTextColour;
    paint.line = mMarkerLineColour;
    PaintRulerTicks(g, paint, first, first, last, 0.0, pixelsPerUnit, steps);
}

void TimeRuler::DrawComponent(juce::Graphics& g)
{
    DrawTimeScale(g);
}

bool TimeRuler::DragPosition(const juce::MouseEvent& event, int& x, int& y) const
{
    const juce::Point<int> screen = event.getScreenPosition();
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(screen);
    if (display == nullptr)
        return false;
    // With the pointer shown, x is a screen position and y is relative to the ruler. With it
    // unbounded, x is measured from the display's left edge and limited to its width. mouseDrag
    // uses differences, so the origin does not matter as long as one drag keeps to one mode.
    if (mDisplayMouse)
    {
        x = screen.x;
        y = event.getPosition().y;
    }
    else
    {
        x = std::clamp(screen.x - display->totalArea.getX(), 0, display->totalArea.getWidth());
        y = screen.y;
    }
    return true;
}

void TimeRuler::mouseDown(const juce::MouseEvent& event)
{
    const juce::Point<int> press = event.getMouseDownPosition();
    // A press below the band does not start a drag.
    if (press.y >= BandHeight())
        return;
    mIsDragging = true;
    // Stores the pressed point twice: as a fraction of the ruler and as an x in the parent. A
    // press at 300 in a ruler 1200 wide at x -100 gives 0.25 and 200, and ApplyZoom keeps the two
    // together.
    mAnchorRatio = getWidth() > 0 ? static_cast<float>(press.x) / static_cast<float>(getWidth()) : 0.0f;
    mAnchorX = press.x + getX();
    if (!DragPosition(event, mLastMouseX, mLastMouseY))
        return;
    if (!mDisplayMouse)
        event.source.enableUnboundedMouseMovement(true);
}

void TimeRuler::mouseDrag(const juce::MouseEvent& event)
{
    int x = 0;
    int y = 0;
    if (!mIsDragging || !DragPosition(event, x, y))
        return;
    const int dx = x - mLastMouseX;
    const int dy = y - mLastMouseY;
    mLastMouseX = x;
    // The larger movement decides between scrolling and zooming, and equal distances count as
    // zooming.
    if (std::abs(dx) > std::abs(dy))
        ScrollBy(dx);
    else if (!mDragStarted)
    {
        // Until the drag has started, a vertical movement must reach half the band height. This
        // exit leaves mLastMouseY unchanged, so small movements add up to the threshold.
        if (std::abs(dy) < BandHeight() / 2)
        {
            EmitZoomChanged();
            return;
        }
        // Crossing the threshold does not itself zoom, which avoids a jump. Later steps multiply
        // by 1 plus a hundredth of the movement, so 5 pixels down enlarge by 5 percent.
        ApplyZoom(1.0f);
    }
    else
        ApplyZoom(1.0f + 0.01f * static_cast<float>(dy));
    mLastMouseY = y;
    mDragStarted = true;
    EmitZoomChanged();
}

void TimeRuler::mouseUp(const juce::MouseEvent& event)
{
    mIsDragging = false;
    mDragStarted = false;
    if (!mDisplayMouse)
    {
        event.source.enableUnboundedMouseMovement(false);
        // Unbounded movement detaches the pointer from its visible place, so it is returned to
        // where the press happened.
        MoveMouseToPosition(event, event.getMouseDownScreenPosition());
    }
}

void TimeRuler::mouseDoubleClick(const juce::MouseEvent&)
{
    if (!mZoomResetOnDoubleClick)
        return;
    if (mAutoZoomReset)
        mAutoZoomResetSignal();
    else
        ResetZoom(0.0f);
    EmitZoomChanged();
}

void TimeRuler::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (mTrackpadScroll)
    {
        // A horizontal delta of 0.5 scrolls by 150 pixels; fractions of a pixel are dropped.
        ScrollBy(Trunc(wheel.deltaX * 300.0f));
        EmitZoomChanged();
    }
    // Passed on whether or not the ruler scrolled, so the default handling still sees the event.
    Component::mouseWheelMove(event, wheel);
}

void TimeRuler::mouseMagnify(const juce::MouseEvent& event, float scale)
{
    if (mTrackpadZoom)
    {
        // The anchor is set to the pointer before zooming, so the time under it stays in place
        // unless an edge limit applies.
        mAnchorRatio = getWidth() > 0 ? static_cast<float>(event.getPosition().x) / static_cast<float>(getWidth()) : 0.0f;
        mAnchorX = getX() + event.getPosition().x;
        ApplyZoom(scale);
        EmitZoomChanged();
    }
    // The parent receives the gesture in its own coordinates, even when this ruler has already
    // zoomed.
    if (juce::Component* parent = getParentComponent())
        parent->mouseMagnify(event.getEventRelativeTo(parent), scale);
}

} // namespace Corvane::JuceCorvaneLib
