#pragma once

// The logarithmic frequency axis of the response displays: a position 0..1 across the display
// and the frequency it stands for, between a lowest and a highest frequency.

namespace Corvane::JuceCorvaneLib
{

class LogFrequencyRange
{
public:
    LogFrequencyRange() noexcept : LogFrequencyRange(20.0f, 20000.0f) {}
    LogFrequencyRange(float minimum, float maximum) noexcept { Set(minimum, maximum); }

    /// New limits; the logarithms are recomputed.
    void Set(float minimum, float maximum) noexcept;

    /// The position is clamped to 0..1 and the frequency to the limits.
    float PositionToFrequency(float position) const noexcept;
    /// The inverse, clamped to 0..1 (0 for a frequency that is not above zero).
    float FrequencyToPosition(float frequency) const noexcept;

    float GetMin() const noexcept { return mMin; }
    float GetMax() const noexcept { return mMax; }
    float GetLogMin() const noexcept { return mLogMin; }
    /// log10(max) - log10(min).
    float GetLogSpan() const noexcept { return mLogSpan; }

private:
    float mMin = 20.0f;
    float mMax = 20000.0f;
    float mLogMin = 0.0f;
    float mLogSpan = 0.0f;
};

} // namespace Corvane::JuceCorvaneLib
