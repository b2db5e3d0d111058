#include "jucecorvanelib/src/widgets/panels/CornerConstraints.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// Truncation toward zero, kept inside the int range (a huge ratio must not overflow).
int Truncated(double value)
{
    constexpr double kLimit = 2147483647.0;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

} // namespace

juce::Rectangle<int> CornerConstraints::Constrain(juce::Rectangle<int> proposed, juce::Rectangle<int> current) const
{
    // The minimum wins over a smaller maximum.
    int w = std::max(mMinWidth, std::min(proposed.getWidth(), mMaxWidth));
    int h = std::max(mMinHeight, std::min(proposed.getHeight(), mMaxHeight));
    const double a = mAspectRatio;
    if (w >= 1 && h >= 1 && a > 0.0)
    {
        const double oldRatio = current.getHeight() < 1
                                    ? 0.0
                                    : std::abs(static_cast<double>(current.getWidth()) / current.getHeight());
        const double newRatio = std::abs(static_cast<double>(w) / h);
        if (oldRatio > newRatio)
        {
            w = Truncated(h * a);
            if (w > mMaxWidth || w < mMinWidth)
            {
                w = std::clamp(w, mMinWidth, std::max(mMinWidth, mMaxWidth));
                h = Truncated(w / a + 0.5);
            }
        }
        else
        {
            h = Truncated(w / a);
            if (h > mMaxHeight || h < mMinHeight)
            {
                h = std::clamp(h, mMinHeight, std::max(mMinHeight, mMaxHeight));
                w = Truncated(h * a + 0.5);
            }
        }
    }
    return proposed.withSize(w, h);
}

std::int32_t AvailableHeightBelowTop(const juce::Component& component)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;
    if (displays.isEmpty())
        return CornerConstraints::kNoLimit;
    int lowest = std::numeric_limits<int>::min();
    for (const auto& display : displays)
        lowest = std::max(lowest, display.userArea.getBottom());
    return lowest - component.localPointToGlobal(juce::Point<int>()).y;
}

void PlaceInBottomRightCorner(juce::Component& corner, const juce::Component& parent)
{
    corner.setTopLeftPosition(parent.getWidth() - corner.getWidth(), parent.getHeight() - corner.getHeight());
}

juce::Point<int> DragOffset(const juce::MouseEvent& event)
{
    const juce::Point<float> offset = event.position - event.mouseDownPosition;
    return {juce::roundToInt(offset.x), juce::roundToInt(offset.y)};
}

} // namespace Corvane::JuceCorvaneLib
