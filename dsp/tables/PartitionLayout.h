#pragma once

#include <array>
#include <cstdint>

namespace Corvane::dsp
{

/// One row of a convolution engine's partition table.
struct PartitionSpec
{
    uint64_t partitionSize = 0;  ///< N, samples per partition
    uint64_t partitionCount = 0; ///< P, partitions of that size
    int64_t workerIndex = -1;    ///< worker thread computing the group; -1 = the calling thread
};

/// The reverb's default partition table, copied by every reverb together with the head limit.
inline constexpr std::array<PartitionSpec, 4> DefaultPartitionLayout{{
    {1024, 4, 0},
    {4096, 8, 0},
    {32768, 8, 1},
    {65536, 8, 1},
}};

/// Longest response head computed directly (without partitions) by default.
inline constexpr uint32_t kDefaultHeadLimit = 2048;

} // namespace Corvane::dsp
