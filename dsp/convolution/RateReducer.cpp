/*
 * Runs a cascade of second-order IIR sections to lower and raise one channel's rate. Decimate and
 * Interpolate share the coefficients, but each keeps its own state from call to call, so blocks
 * must arrive in order. Reset clears that history and IsBelow tells whether it has died away.
 */
#include "dsp/convolution/RateReducer.h"

#include <cmath>

#include <algorithm>

namespace Corvane::dsp
{

// Factors below 1 count as 1, so mPhase has at least the one element that Decimate reads.
RateReducer::RateReducer(int32_t factor, const DecimationFilterDesign& design)
    : mFactor(std::max(factor, 1)),
      mGain(design.gain),
      mInterpolationGain(static_cast<float>(std::max(factor, 1)) * design.gain),
      mSectionCount(design.sectionCount)
{
    // A design whose coefficient lists are shorter than its section count keeps the sections it describes.
    const std::size_t usable = std::min<std::size_t>({static_cast<std::size_t>(std::max(design.sectionCount, 0)),
                                                      design.numerators.size(), design.denominators.size() / 2});
    mSectionCount = static_cast<int32_t>(usable);
    mSections.resize(usable);
    // Denominators lie in pairs: section 1 takes elements 2 and 3 as its a1 and a2.
    for (std::size_t i = 0; i < usable; ++i)
        mSections[i] = {design.numerators[i], design.denominators[2 * i], design.denominators[2 * i + 1]};
    mInterpolationState.resize(usable);
    mDecimationState.resize(usable);
    mPhase.assign(static_cast<std::size_t>(mFactor), 0.f);
}

float RateReducer::Filter(const std::vector<Section>& sections, std::vector<State>& states, float x) noexcept
{
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        const Section& c = sections[i];
        State& s = states[i];
        const float y = x + s.s1;
        // Needs the old s2, so s2 may only be updated afterwards.
        s.s1 = c.b * x - c.a1 * y + s.s2;
        s.s2 = x - c.a2 * y;
        x = y;
    }
    return x;
}

void RateReducer::Decimate(const float* source, float* destination, uint32_t m) noexcept
{
    const std::size_t factor = static_cast<std::size_t>(mFactor);
    // The filter is recursive, so samples that are dropped must still pass through it. With F = 2
    // and m = 2, inputs 0 to 3 are filtered and results 0 and 2 are kept.
    for (std::size_t i = 0; i < m; ++i)
    {
        // In place, destination[i] is written after group i (samples i·F ≥ i onwards) was read.
        for (std::size_t j = 0; j < factor; ++j)
            mPhase[j] = Filter(mSections, mDecimationState, source[i * factor + j] * mGain);
        destination[i] = mPhase[0];
    }
}

void RateReducer::Interpolate(const float* source, float* destination, uint32_t m) noexcept
{
    const std::size_t factor = static_cast<std::size_t>(mFactor);
    // Zero-stuffing divides the mean level by F, which the factor in mInterpolationGain makes up.
    // Run in place with F = 2, the first pass would overwrite source[1] before it is read.
    for (std::size_t j = 0; j < m; ++j)
    {
        // Zero-stuffed input, filtered as it is formed.
        const float x = source[j] * mInterpolationGain;
        destination[j * factor] = Filter(mSections, mInterpolationState, x);
        for (std::size_t k = 1; k < factor; ++k)
            destination[j * factor + k] = Filter(mSections, mInterpolationState, 0.f);
    }
}

bool RateReducer::IsBelow(float level) const noexcept
{
    // The negated comparisons make a NaN count as not below.
    for (const std::vector<State>* states : {&mInterpolationState, &mDecimationState})
        for (const State& state : *states)
            if (!(std::fabs(state.s1) < level && std::fabs(state.s2) < level))
                return false;
    for (float value : mPhase)
        if (!(std::fabs(value) < level))
            return false;
    return true;
}

void RateReducer::Reset() noexcept
{
    std::fill(mInterpolationState.begin(), mInterpolationState.end(), State{});
    std::fill(mDecimationState.begin(), mDecimationState.end(), State{});
    std::fill(mPhase.begin(), mPhase.end(), 0.f);
}

} // namespace Corvane::dsp
