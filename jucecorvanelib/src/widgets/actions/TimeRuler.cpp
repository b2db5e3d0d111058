#include "jucecorvanelib/src/widgets/actions/TimeRuler.h"

#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

void TimeRuler::SetZoomedWidth(int width)
{
    mInZoomUpdate = true;
    SetWidth(width);
    mInZoomUpdate = false;
}

void TimeRuler::UpdateAfterChildrenLoading()
{
    mBaseWidth = mLastWidth = getWidth();
    mLastHeight = getHeight();
}

void TimeRuler::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int width = getWidth();
    const int height = getHeight();
    if (height == mLastHeight)
    {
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
    mLastWidth = mBaseWidth = width;
    mLastHeight = height;
}

} // namespace Corvane::JuceCorvaneLib
