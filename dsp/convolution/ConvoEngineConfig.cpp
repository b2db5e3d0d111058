/*
 * Walks a running count of covered samples from the head through the table rows to the response's
 * end, which the last partition may overshoot.
 */
#include "dsp/convolution/ConvoEngineConfig.h"

#include <algorithm>

namespace Corvane::dsp
{

ConvoEngineConfig MakeEngineConfig(std::size_t length, std::size_t blockSize, std::size_t headLimit,
                                   std::span<const PartitionSpec> table)
{
    ConvoEngineConfig config;
    if (headLimit >= length)
    {
        config.HeadLength = length;
        return config;
    }
    // May exceed the response length; the engine's SetUp clamps the head to the left response.
    config.HeadLength = std::max<uint64_t>(headLimit, 2 * static_cast<uint64_t>(blockSize));
    if (config.HeadLength >= length)
        return config;

    uint64_t covered = config.HeadLength;
    for (const PartitionSpec& row : table)
    {
        if (row.partitionSize == 0)
            continue;
        // Takes only the partitions still needed: length 1000, head 256 and a row of eight 256s
        // give three, covering 1024.
        for (uint64_t i = 0; i < row.partitionCount && covered < length; ++i)
        {
            if (i == 0)
                config.Partitions.push_back({row.partitionSize, 1, row.workerIndex});
            else
                ++config.Partitions.back().partitionCount;
            covered += row.partitionSize;
        }
        if (covered >= length)
            return config;
    }
    if (!config.Partitions.empty() && config.Partitions.back().partitionSize > 0)
    {
        // Keeps its size and worker: from 4096 of 10000 covered, size 2048 gains three partitions.
        PartitionSpec& last = config.Partitions.back();
        while (covered < length)
        {
            ++last.partitionCount;
            covered += last.partitionSize;
        }
    }
    return config;
}

} // namespace Corvane::dsp
