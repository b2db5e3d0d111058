/*
 * Keeps a view of a value range as two fractions between 0 and 1 and draws the ticks of that part.
 * A mouse press sets the anchor in Press, and DragTo turns each further step into a pan or a zoom
 * and emits the result. Views from outside enter through the NewZoom slot and SetView, which
 * stores and repaints without emitting, so linked views do not echo each other. ResetZoom does
 * emit; a double click, its slot and the end of loading call it.
 */
#include "jucecorvanelib/src/widgets/sampleviews/ZoomRuler.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewGeometry.h"
#include "jucecorvanelib/src/widgets/sampleviews/TimeRuler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

ZoomRuler::ZoomRuler(const std::string& name) : SmartComponent(name)
{
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSlot<void()>("ResetZoom", std::function<void()>([this] { ResetZoom(); }));
    // The slot carries (length, start) but SetView takes (start, end): 0.5 and 0.25 become the
    // view 0.25 to 0.75.
    RegisterSlot<void(double, double)>("NewZoom", std::function<void(double, double)>([this](double length, double start) {
                                           SetView(start, start + length);
                                       }));
    RegisterSlot<void(double)>("SetMaxValue",
                               std::function<void(double)>([this](double v) { SetMaxValue(static_cast<float>(v)); }));
    RegisterSlot<void(int)>("SetMaxValueInt",
                            std::function<void(int)>([this](int v) { SetMaxValue(static_cast<float>(v)); }));
}

std::unique_ptr<ZoomRuler> ZoomRuler::Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    constexpr double kLargest = std::numeric_limits<double>::max();
    auto ruler = std::make_unique<ZoomRuler>(name);
    ruler->mMaxValue = static_cast<float>(GetDoubleAttribute("max-value", element, style, 10.0, constants, kLargest));
    ruler->SetMaxZoomFactor(GetDoubleAttribute("max-zoom-factor", element, style, 512.0, constants, kLargest));
    ruler->mDisplayMouse = GetOptionalBoolAttributeOrConstant("display-mouse", element, style, false, constants);
    return ruler;
}

void ZoomRuler::SetMaxZoomFactor(double factor)
{
    mMinViewLength = factor <= 0.0 ? 1.0 : 1.0 / factor;
}

void ZoomRuler::Press(int x, int y)
{
    mLastMouseX = x;
    mLastMouseY = y;
    mPressFraction = getWidth() > 0 ? static_cast<double>(x) / getWidth() : 0.0;
}

void ZoomRuler::DragTo(int x, int y)
{
    const int dx = mLastMouseX - x;
    const int dy = y - mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    if (std::abs(dx) > std::abs(dy))
    {
        if (getWidth() <= 0)
            return;
        // A step is measured against the visible length: 80 pixels to the left at width 400 and
        // view 0.25 to 0.75 give 0.1. Both ends move by the same d, cut to the room left at either
        // end, so a pan keeps the length.
        double d = static_cast<double>(dx) / getWidth() * (mViewEnd - mViewStart);
        d = std::min(d, 1.0 - mViewEnd);
        d = std::max(d, -mViewStart);
        mViewStart += d;
        mViewEnd += d;
    }
    else
    {
        const double f = dy * 0.01 + 1.0;
        // An upward step of 100 pixels or more would make the factor zero or negative. It is
        // dropped, but the last position has already moved on, so the next step starts from here.
        if (f <= 0.0)
            return;
        // Both sides of the anchor shrink by the same factor, which keeps the pressed value in
        // place. With view 0 to 1, press fraction 0.25 and 100 pixels down, f is 2, the anchor
        // 0.25 and the new view 0.125 to 0.625. The shortest length is split in the same
        // proportion, so the limit does not shift the anchor either.
        const double m = (mViewEnd - mViewStart) * mPressFraction;
        const double anchor = mViewStart + m;
        const double start = anchor - std::max(m / f, mMinViewLength * mPressFraction);
        const double end = anchor + std::max((mViewEnd - anchor) / f, (1.0 - mPressFraction) * mMinViewLength);
        mViewStart = start > 0.0 ? start : 0.0;
        mViewEnd = end < 1.0 ? end : 1.0;
    }
    EmitView();
    repaint();
}

void ZoomRuler::EmitView()
{
    mZoomChanged(static_cast<float>(mViewEnd - mViewStart), static_cast<float>(mViewStart));
}

void ZoomRuler::ResetZoom()
{
    mViewStart = 0.0;
    mViewEnd = 1.0;
    mZoomChanged(1.0, 0.0);
    repaint();
}

void ZoomRuler::SetView(double start, double end)
{
    mViewStart = start;
    mViewEnd = end;
    repaint();
}

void ZoomRuler::SetMaxValue(float value)
{
    mMaxValue = value;
    repaint();
}

void ZoomRuler::mouseDown(const juce::MouseEvent& event)
{
    const juce::Point<int> press = event.getMouseDownPosition();
    Press(press.x, press.y);
    if (!mDisplayMouse)
        event.source.enableUnboundedMouseMovement(true);
}

void ZoomRuler::mouseDrag(const juce::MouseEvent& event)
{
    // Under unbounded movement the positions go on counting past the screen's edges.
    const juce::Point<int> position = event.getPosition();
    DragTo(position.x, position.y);
}

void ZoomRuler::mouseUp(const juce::MouseEvent& event)
{
    if (mDisplayMouse)
        return;
    event.source.enableUnboundedMouseMovement(false);
    MoveMouseToPosition(event, event.getMouseDownScreenPosition());
}

void ZoomRuler::mouseDoubleClick(const juce::MouseEvent&)
{
    ResetZoom();
}

void ZoomRuler::UpdateAfterChildrenLoading()
{
    ResetZoom();
}

void ZoomRuler::InitAfterAllGUILoaded()
{
    // Announces the view again for slots connected since ResetZoom emitted it in
    // UpdateAfterChildrenLoading.
    EmitView();
    repaint();
}

void ZoomRuler::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    repaint();
}

void ZoomRuler::DrawComponent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(Background().GetColour());
    g.fillRect(0, 0, w, h);
    // Either case would make the divisor of px zero.
    if (mMaxValue == 0.0f || mViewStart == mViewEnd)
        return;
    const juce::Font font = Text().GetFont();
    g.setFont(font);
    // Pixels per unit of value: width 400, view 0.25 to 0.75 and a maximum of 10 give 80, with
    // first at 2.5 and last at 7.5.
    const double px = w / ((mViewEnd - mViewStart) * mMaxValue);
    const int tick = h / 4;
    RulerPaint paint;
    paint.longTick = tick;
    paint.shortTick = static_cast<int>(0.6 * tick);
    paint.labelTop = tick;
    paint.labelWidth = RulerLabelWidth(font, mMaxValue);
    paint.labelHeight = std::min(h - tick, static_cast<int>(font.getHeight() * 1.5f));
    paint.text = paint.line = Foreground().GetColour();
    const SampleViews::RulerSteps steps = SampleViews::ChooseRulerSteps(
        SampleViews::DefaultRulerLevels(), static_cast<float>(paint.labelWidth), static_cast<float>(px));
    const double first = static_cast<double>(mMaxValue) * mViewStart;
    const double last = static_cast<double>(mMaxValue) * mViewEnd;
    // The walk starts on the whole number at or below first, here 2, so ticks stay on the same
    // values while the view pans; first is the origin of the positions.
    PaintRulerTicks(g, paint, std::floor(first), first, last, first, px, steps);
}

} // namespace Corvane::JuceCorvaneLib
