#pragma once

// The scrolling viewport of the zoomable component: a juce::Viewport that scrolls only along the
// axes it can scroll and hands the rest of a mouse-wheel move to its parent, tells listeners when
// its visible area changes, and can place a scrollbar along part of its edge (beside a pinned
// header). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <set>

namespace Corvane::JuceCorvaneLib
{

class CorvaneViewport : public juce::Viewport
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnVisibleAreaChanged(const juce::Rectangle<int>& area) = 0;
    };

    /// A scrollbar's place along its edge: where it starts and how long it is.
    struct Placement
    {
        int mStart = 0;
        int mLength = 0;
        bool operator==(const Placement&) const = default;
    };

    explicit CorvaneViewport(const juce::String& name = {});
    ~CorvaneViewport() override;

    /// A listener already present is not added twice.
    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);

    /// Viewport::setScrollBarsShown, remembered for the wheel rule.
    void SetScrollBarsShown(bool vertical, bool horizontal, bool verticalWithoutBar, bool horizontalWithoutBar);
    /// Viewport::setSingleStepSizes, remembered for the wheel rule.
    void SetSingleStepSizes(int x, int y);
    bool MayScrollVerticallyWithoutBar() const noexcept { return mScrollWithoutBarV; }
    bool MayScrollHorizontallyWithoutBar() const noexcept { return mScrollWithoutBarH; }
    bool CanWheelScrollVertically();
    bool CanWheelScrollHorizontally();

    /// Places the vertical (or horizontal) scrollbar from `placement.mStart` over `mLength` pixels
    /// along its edge; none gives it back the viewport's whole edge.
    void SetScrollBarPlacement(bool vertical, std::optional<Placement> placement);
    std::optional<Placement> GetScrollBarPlacement(bool vertical) const;

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibleAreaChanged(const juce::Rectangle<int>& area) override;

protected:
    juce::ScrollBar* createScrollBarComponent(bool isVertical) override;

private:
    class PlacedScrollBar;
    PlacedScrollBar* Bar(bool vertical);
    const PlacedScrollBar* Bar(bool vertical) const;

    std::set<IListener*> mListeners;
    bool mScrollWithoutBarV = false;
    bool mScrollWithoutBarH = false;
    int mSingleStepX = 16;
    int mSingleStepY = 16;
};

} // namespace Corvane::JuceCorvaneLib
