#pragma once

// What the corner grips share: the size limits of the component they resize, how a proposed
// size is brought within them (keeping an aspect ratio when one is set), and how far down the
// screens reach.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

struct CornerConstraints
{
    static constexpr std::int32_t kNoLimit = 0x3FFFFFFF;

    std::int32_t mMinWidth = 0;
    std::int32_t mMaxWidth = kNoLimit;
    std::int32_t mMinHeight = 0;
    std::int32_t mMaxHeight = kNoLimit;
    double mAspectRatio = 0.0; ///< width / height to keep; 0 or less: free

    /// `proposed` with its width and height brought within the limits; with an aspect ratio,
    /// the side that moved less follows the other (compared with `current`'s ratio).
    juce::Rectangle<int> Constrain(juce::Rectangle<int> proposed, juce::Rectangle<int> current) const;
};

/// The lowest bottom edge of the displays' user areas minus the top of `component` on the
/// screen; kNoLimit when there is no display.
std::int32_t AvailableHeightBelowTop(const juce::Component& component);

/// Moves `corner` (keeping its size) so that its bottom-right corner meets `parent`'s.
void PlaceInBottomRightCorner(juce::Component& corner, const juce::Component& parent);

/// A mouse offset from the press, rounded to whole pixels.
juce::Point<int> DragOffset(const juce::MouseEvent& event);

} // namespace Corvane::JuceCorvaneLib
