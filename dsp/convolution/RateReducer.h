#pragma once

#include "dsp/tables/DecimationFilterDesigns.h"

#include <cstdint>
#include <vector>

namespace Corvane::dsp
{

/// Lowers one channel's rate by an integer factor F before the convolution engine and raises
/// the engine's output back after it, through the same IIR low-pass (second-order sections in
/// transposed direct form II) with a separate state per direction. Unity gain at DC both ways.
/// Allocates only at construction.
class RateReducer
{
public:
    RateReducer(int32_t factor, const DecimationFilterDesign& design);

    /// m outputs from F·m inputs: every input is filtered, the first of each group of F is kept.
    /// source may equal destination.
    void Decimate(const float* source, float* destination, uint32_t m) noexcept;
    /// F·m outputs from m inputs: zero-stuffing (scaled by F × gain), then filtering. The buffers
    /// must be distinct.
    void Interpolate(const float* source, float* destination, uint32_t m) noexcept;
    /// Both filter states back to zero.
    void Reset() noexcept;
    /// Every filter state below `level` in magnitude.
    bool IsBelow(float level) const noexcept;

    int32_t GetFactor() const noexcept { return mFactor; }

private:
    struct Section
    {
        float b = 2.f;  // numerator 1 + b·z^-1 + z^-2
        float a1 = 0.f; // denominator 1 + a1·z^-1 + a2·z^-2
        float a2 = 0.f;
    };
    struct State
    {
        float s1 = 0.f;
        float s2 = 0.f;
    };

    static float Filter(const std::vector<Section>& sections, std::vector<State>& states, float x) noexcept;

    int32_t mFactor = 0;
    float mGain = 1.f;
    float mInterpolationGain = 1.f;
    int32_t mSectionCount = 0;
    std::vector<Section> mSections;
    std::vector<State> mInterpolationState;
    std::vector<State> mDecimationState;
    std::vector<float> mPhase; // filtered values of the current group of F inputs
};

} // namespace Corvane::dsp
