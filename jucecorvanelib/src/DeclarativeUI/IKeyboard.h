#pragma once

// What every on-screen keyboard offers, and the velocity rule the keyboards share: a key played
// at height y of h plays trunc(clamp(y / h, 1/127, 1) x 127), so never velocity 0 (which would
// read as a release). The note facts themselves live in basictools/common/MidiNotes.h.

#include "basictools/common/MidiNotes.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// The smallest ratio a press gives: one velocity step.
inline constexpr float kMinimumVelocityRatio = 0.007874016f; // 1 / 127

/// trunc(clamp(ratio, 1/127, 1) x 127): 1..127.
inline int VelocityFromRatio(float ratio) noexcept
{
    if (!(ratio > kMinimumVelocityRatio))
        ratio = kMinimumVelocityRatio;
    return static_cast<int>(std::min(ratio, 1.0f) * 127.0f);
}

/// The velocity of a press at `y` on a key `height` high, without any black-key adjustment.
inline int VelocityFromHeight(int y, int height) noexcept
{
    return VelocityFromRatio(height > 0 ? static_cast<float>(y) / static_cast<float>(height) : 1.0f);
}

class IKeyboard
{
public:
    virtual ~IKeyboard() = default;
    /// The velocity of a press at `y` on a key `height` high, 1..127. A black key may be
    /// adjusted for being shorter, unless `noAdjustment` is set.
    virtual int VelocityFromPosition(bool blackKey, bool noAdjustment, int y, int height) = 0;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
