#pragma once

#include "dsp/module/Module.h"

#include <cstdint>
#include <string>

namespace Corvane::test
{

/// What a stress run saw.
struct StressReport
{
    uint32_t blocks = 0;
    uint32_t nonFiniteBlocks = 0;  ///< blocks with a NaN or infinite output sample
    uint32_t denormalBlocks = 0;   ///< blocks with a denormal output sample
    uint32_t nonFiniteParams = 0;  ///< parameter reads (meters included) that were not finite
    uint64_t allocations = 0;      ///< heap allocations on the block path
    std::string firstProblem;      ///< phase and block of the first problem, empty when none

    bool Clean() const noexcept
    {
        return nonFiniteBlocks == 0 && denormalBlocks == 0 && nonFiniteParams == 0 && allocations == 0;
    }
};

/// Initialises the module (48 kHz unless told otherwise) and runs it through silence,
/// full-scale noise on every input, every parameter at normalised 0, at 1, jumping between 0
/// and 1 every block, random values with the modulation inputs connected, and a long
/// silent tail after noise. The floating-point mode is left as it is (denormals are not
/// flushed), so a denormal that a stage produces reaches its outputs. Parameter writes and
/// blocks run under an allocation guard.
StressReport RunStress(dsp::Module& module, uint32_t nbInputs, uint32_t nbOutputs, float sampleRate = 48000.0f,
                       uint32_t blockSize = 64);

} // namespace Corvane::test
