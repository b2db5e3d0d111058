#pragma once

#include "dsp/convolution/ConvolutionEngine.h"
#include "dsp/convolution/ConvolutionReverb.h"
#include "dsp/convolution/RateReducer.h"

#include <memory>
#include <span>
#include <vector>

namespace Corvane::dsp
{

/// The unit a reverb builds for one prepared impulse response and swaps as a whole: the
/// engine, plus one rate reducer per channel when the convolution runs at a reduced rate.
class ConvolutionReverb::Convolver
{
public:
    /// factor 0: no reducers. Otherwise the design of that factor (2, 4, 6 or 8; any other
    /// raises std::out_of_range) for both reducers.
    Convolver(std::span<const float> left, std::span<const float> right, std::vector<PartitionSpec> partitions,
              uint64_t headLength, int32_t factor, ThreadStartHook threadStartHook);

    int32_t GetFactor() const noexcept { return mFactor; }
    bool HasReducers() const noexcept { return ReducerLeft != nullptr; }

    ConvolutionEngine Engine;
    std::unique_ptr<RateReducer> ReducerLeft;
    std::unique_ptr<RateReducer> ReducerRight;

private:
    int32_t mFactor = 0;
};

} // namespace Corvane::dsp
