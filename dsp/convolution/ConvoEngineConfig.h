#pragma once

#include "dsp/tables/PartitionLayout.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Corvane::dsp
{

static_assert(sizeof(PartitionSpec) == 24, "a partition table row is three 64-bit words");

/// The layout of a convolution engine: a direct head, then partition groups in response order.
struct ConvoEngineConfig
{
    uint64_t HeadLength = 0;               ///< samples convolved by the head FIR filter
    std::vector<PartitionSpec> Partitions; ///< partition groups in response order
};

/// Maps (impulse-response length, block size, sample rate) to an engine layout.
using EngineConfigFactory = std::function<ConvoEngineConfig(std::size_t length, std::size_t blockSize, float sampleRate)>;

/// The reverb's layout rule: a head of at least `headLimit` samples (and at least two blocks),
/// then the rows of `table` in order until the response is covered; when the table is used up,
/// the last group grows until it is.
ConvoEngineConfig MakeEngineConfig(std::size_t length, std::size_t blockSize, std::size_t headLimit,
                                   std::span<const PartitionSpec> table);

/// Called by every engine worker thread once at its start, with the worker's index.
using ThreadStartHook = std::function<void(std::size_t workerIndex)>;

} // namespace Corvane::dsp
