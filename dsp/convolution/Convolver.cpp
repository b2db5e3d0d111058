/*
 * Builds the engine for a prepared impulse response and, when the convolution runs at a reduced
 * rate, the pair of reducers that go around it.
 */
#include "dsp/convolution/Convolver.h"

namespace Corvane::dsp
{

ConvolutionReverb::Convolver::Convolver(std::span<const float> left, std::span<const float> right,
                                        std::vector<PartitionSpec> partitions, uint64_t headLength, int32_t factor,
                                        ThreadStartHook threadStartHook)
    : Engine(left, right, std::move(partitions), headLength, std::move(threadStartHook)), mFactor(factor)
{
    // Factor 0 leaves both pointers null, which is what HasReducers reports.
    if (factor == 0)
        return;
    // Each reducer gets its own copy of the design.
    const DecimationFilterDesign& design = GetDecimationFilterDesign(factor);
    ReducerLeft = std::make_unique<RateReducer>(factor, design);
    ReducerRight = std::make_unique<RateReducer>(factor, design);
}

} // namespace Corvane::dsp
