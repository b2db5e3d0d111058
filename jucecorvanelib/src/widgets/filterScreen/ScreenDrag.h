#pragma once

// The drag of the response screens: the pointer moves one value sideways and another up and
// down. A drag first waits until it has gone 15 pixels one way, then keeps to one axis with a
// little hysteresis, and every pixel moves the value by 1/750 of its range.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace Corvane::JuceCorvaneLib
{

class ScreenDrag
{
public:
    static constexpr int kThreshold = 15;
    static constexpr float kPerPixel = 0.0013333333f;
    /// The shape screens' drags move their values faster: 1/600 of the range per pixel.
    static constexpr float kShapePerPixel = 1.0f / 600.0f;

    struct Move
    {
        bool mHorizontal = true;
        int mDelta = 0; ///< pixels along the axis, upwards positive
    };

    void Press(juce::Point<int> at) noexcept
    {
        mLast = at;
        mHorizontal = mVertical = false;
    }

    /// The move of a drag event; none while the drag has not yet left the threshold.
    std::optional<Move> Drag(juce::Point<int> at) noexcept
    {
        if (!mHorizontal && !mVertical)
        {
            // The event that crosses the threshold re-anchors the drag and moves nothing.
            if (std::abs(at.x - mLast.x) > kThreshold)
                mHorizontal = true;
            else if (std::abs(at.y - mLast.y) > kThreshold)
                mVertical = true;
            else
                return std::nullopt;
            mLast = at;
        }
        const int dx = at.x - mLast.x;
        const int dy = mLast.y - at.y;
        const int bias = mHorizontal ? -1 : 2;
        const bool horizontal = std::abs(dx) >= std::abs(dy) + bias;
        mHorizontal = horizontal;
        mVertical = !horizontal;
        mLast = at;
        return Move{horizontal, horizontal ? dx : dy};
    }

    void Release() noexcept { mHorizontal = mVertical = false; }

    /// A normalised value moved by a number of pixels, kept inside 0..1.
    static float Step(float value, int delta) noexcept
    {
        return std::clamp(value + static_cast<float>(delta) * kPerPixel, 0.0f, 1.0f);
    }

    bool IsHorizontal() const noexcept { return mHorizontal; }
    bool IsVertical() const noexcept { return mVertical; }

private:
    juce::Point<int> mLast;
    bool mHorizontal = false;
    bool mVertical = false;
};

} // namespace Corvane::JuceCorvaneLib
