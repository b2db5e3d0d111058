#pragma once

// The zoomable time ruler. So far it holds what the drag auto-scroll of the envelope editors
// reads and writes: its bounds (its own x, 0 or negative, is the scroll position inside the
// parent that clips it; its width is the zoomed width), the visible width the layout gave it
// and its accumulated scroll offset. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class TimeRuler : public DeclarativeUI::SmartComponent
{
public:
    explicit TimeRuler(const std::string& name) : SmartComponent(name) {}

    /// The unzoomed width: the width the layout gives the ruler, which its parent shows.
    int GetVisibleWidth() const noexcept { return mBaseWidth; }
    /// The accumulated scroll offset: the sum of every scroll step, clamped or not.
    int GetScrollOffset() const noexcept { return mAnchorX; }
    void AddToScrollOffset(int dx) noexcept { mAnchorX += dx; }

    /// The ruler's own change of width (its zoom): the visible width stays.
    void SetZoomedWidth(int width);

    /// Takes the built size as the visible width.
    void UpdateAfterChildrenLoading() override;
    /// A size change that is not the ruler's own is the layout's: its width becomes the visible
    /// width and the scroll offset is rescaled to it.
    void UpdateChildrenBounds() override;

private:
    int mBaseWidth = 0;
    int mAnchorX = 0;
    int mLastHeight = 0;
    int mLastWidth = 0;
    bool mInZoomUpdate = false;
};

} // namespace Corvane::JuceCorvaneLib
