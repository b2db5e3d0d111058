/*
 * Adapts juce::Viewport in its scrollbars, its wheel handling and its news of the visible area.
 * The scrollbars come from this class's factory, so each can impose its placement again whenever
 * the viewport lays it out. The wheel handler uses up the parts of a move that belong to a
 * scrollable axis and sends the rest to the parent. It reads the flags and step sizes stored by
 * the setters here, so calling the base setters directly would leave those copies out of date.
 */
#include "jucecorvanelib/src/widgets/lists/CorvaneViewport.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

/// A scrollbar that keeps its placement along its edge whatever bounds the viewport gives it.
class CorvaneViewport::PlacedScrollBar : public juce::ScrollBar
{
public:
    explicit PlacedScrollBar(bool vertical) : juce::ScrollBar(vertical), mVertical(vertical) {}

    void SetPlacement(std::optional<Placement> placement)
    {
        mPlacement = placement;
        Apply();
    }
    std::optional<Placement> GetPlacement() const { return mPlacement; }

    void resized() override
    {
        juce::ScrollBar::resized();
        Apply();
    }
    // The viewport's own layout arrives as a move, a resize or both, so both callbacks apply the
    // placement.
    void moved() override { Apply(); }

private:
    void Apply()
    {
        if (!mPlacement || mApplying)
            return;
        // Only the axis along the edge is replaced. Start 40 and length 200 on a vertical bar give
        // y 40 and height 200, with x and width as the viewport set them.
        juce::Rectangle<int> bounds = getBounds();
        if (mVertical)
            bounds = bounds.withY(mPlacement->mStart).withHeight(std::max(mPlacement->mLength, 0));
        else
            bounds = bounds.withX(mPlacement->mStart).withWidth(std::max(mPlacement->mLength, 0));
        if (bounds == getBounds())
            return;
        // setBounds calls moved and resized at once, which would enter Apply again without this
        // flag.
        const juce::ScopedValueSetter<bool> guard(mApplying, true);
        setBounds(bounds);
    }

    const bool mVertical;
    std::optional<Placement> mPlacement;
    bool mApplying = false;
};

CorvaneViewport::CorvaneViewport(const juce::String& name) : juce::Viewport(name)
{
    // The base made its scrollbars before this class's factory was in place.
    recreateScrollbars();
}

CorvaneViewport::~CorvaneViewport() = default;

juce::ScrollBar* CorvaneViewport::createScrollBarComponent(bool isVertical)
{
    return new PlacedScrollBar(isVertical);
}

CorvaneViewport::PlacedScrollBar* CorvaneViewport::Bar(bool vertical)
{
    // Null if the bar is not a PlacedScrollBar; the callers test for it.
    return dynamic_cast<PlacedScrollBar*>(vertical ? &getVerticalScrollBar() : &getHorizontalScrollBar());
}

const CorvaneViewport::PlacedScrollBar* CorvaneViewport::Bar(bool vertical) const
{
    return const_cast<CorvaneViewport*>(this)->Bar(vertical);
}

void CorvaneViewport::SetScrollBarPlacement(bool vertical, std::optional<Placement> placement)
{
    // The placement is stored in the bar itself, so recreating the scrollbars drops it.
    if (PlacedScrollBar* bar = Bar(vertical))
        bar->SetPlacement(placement);
}

std::optional<CorvaneViewport::Placement> CorvaneViewport::GetScrollBarPlacement(bool vertical) const
{
    const PlacedScrollBar* bar = Bar(vertical);
    return bar == nullptr ? std::nullopt : bar->GetPlacement();
}

void CorvaneViewport::AddListener(IListener* listener)
{
    if (listener != nullptr)
        mListeners.insert(listener);
}

void CorvaneViewport::RemoveListener(IListener* listener)
{
    mListeners.erase(listener);
}

void CorvaneViewport::SetScrollBarsShown(bool vertical, bool horizontal, bool verticalWithoutBar,
                                         bool horizontalWithoutBar)
{
    mScrollWithoutBarV = verticalWithoutBar;
    mScrollWithoutBarH = horizontalWithoutBar;
    setScrollBarsShown(vertical, horizontal, verticalWithoutBar, horizontalWithoutBar);
}

void CorvaneViewport::SetSingleStepSizes(int x, int y)
{
    mSingleStepX = x;
    mSingleStepY = y;
    setSingleStepSizes(x, y);
}

bool CorvaneViewport::CanWheelScrollVertically()
{
    return mScrollWithoutBarV || getVerticalScrollBar().isVisible();
}

bool CorvaneViewport::CanWheelScrollHorizontally()
{
    return mScrollWithoutBarH || getHorizontalScrollBar().isVisible();
}

namespace
{
/// A wheel delta as whole pixels: at least one step when it is not 0.
int WheelStep(float delta, int singleStep)
{
    // Zero stays zero, but a tiny delta still moves one pixel. With step 16, delta 0.5 gives 112,
    // and 0.002 gives 0.448, raised to 1.
    if (delta == 0.0f)
        return 0;
    float distance = delta * 14.0f * static_cast<float>(singleStep);
    if (std::abs(distance) < 1.0f)
        distance = distance < 0.0f ? -1.0f : 1.0f;
    return static_cast<int>(distance);
}
} // namespace

void CorvaneViewport::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Holds what the parent will receive; each branch clears the deltas it uses.
    juce::MouseWheelDetails left = wheel;
    const juce::ModifierKeys mods = event.mods;
    // With Alt or Ctrl down nothing scrolls here and the whole move goes to the parent.
    if (!mods.isAltDown() && !mods.isCtrlDown())
    {
        const bool canV = CanWheelScrollVertically();
        const bool canH = CanWheelScrollHorizontally();
        const int stepX = WheelStep(wheel.deltaX, mSingleStepX);
        const int stepY = WheelStep(wheel.deltaY, mSingleStepY);
        juce::Point<int> pos = getViewPosition();
        const juce::Point<int> before = pos;
        // The order matters: a diagonal move is tried on both axes first, then on y alone with x
        // handed on, before the single-axis cases.
        if (stepX != 0 && stepY != 0 && canV && canH)
        {
            pos -= {stepX, stepY};
            left.deltaX = left.deltaY = 0.0f;
        }
        else if (stepX != 0 && stepY != 0 && canV)
        {
            pos.y -= stepY;
            left.deltaY = 0.0f;
        }
        else if (canH && (stepX != 0 || mods.isShiftDown()))
        {
            // With Shift down the vertical wheel drives x, so both deltas count as used.
            pos.x -= mods.isShiftDown() ? stepY : stepX;
            left.deltaX = 0.0f;
            if (mods.isShiftDown())
                left.deltaY = 0.0f;
        }
        else if (canV && stepY != 0)
        {
            pos.y -= stepY;
            left.deltaY = 0.0f;
        }
        // The deltas are already cleared, so a viewport at the end of its range does not start its
        // parent scrolling.
        if (pos != before)
            setViewPosition(pos);
    }
    if (left.deltaX == 0.0f && left.deltaY == 0.0f)
        return;
    if (juce::Component* parent = getParentComponent())
        parent->mouseWheelMove(event.getEventRelativeTo(parent), left);
}

void CorvaneViewport::visibleAreaChanged(const juce::Rectangle<int>& area)
{
    // A listener may remove itself while being told.
    const std::set<IListener*> listeners = mListeners;
    // The second look at mListeners skips a listener that an earlier one removed during this
    // round. One added meanwhile is first told at the next change.
    for (IListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            listener->OnVisibleAreaChanged(area);
}

} // namespace Corvane::JuceCorvaneLib
