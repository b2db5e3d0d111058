#pragma once

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"
#include "processor/interface/ProcessorBoundary.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Corvane::Processor
{

/// The parameter values a processor reports back to the host after a block (model changes,
/// feedback values): a fixed queue of `Capacity` packets in the boundary's own record layout,
/// so the adaptor hands the array to the host as it is.
///
/// Filled and emptied on the audio thread; nothing allocates or locks. A packet that does not
/// fit is dropped, counted and reported through the audio-thread log, every attempt (written
/// to the log by whoever drains it, off the audio thread).
template <uint32_t Capacity>
class OutputPacketManager
{
public:
    /// Queues {index, 0, normalised}. Refused (false, not counted) while refusing is on
    /// (a preset is loading); refused and counted when the queue is full.
    bool Push(uint32_t index, float normalised) noexcept
    {
        if (mRefusing)
            return false;
        if (mCount >= Capacity)
        {
            mDropped.fetch_add(1, std::memory_order_relaxed);
            // The queue's source and line as the maker's support tools know them.
            AUDIO_THREAD_LOG_EACH("audio_engine", CLog::kError, "OutputPacketManager buffer full : ",
                                  "processorsdk/tools/OutputPacketManager", 45);
            return false;
        }
        mPackets[mCount++] = ParamPacket{index, 0, normalised};
        return true;
    }

    /// While on, Push refuses every packet silently.
    void SetRefusing(bool refusing) noexcept { mRefusing = refusing; }

    /// The queued packets (null when empty) and their count.
    ParamPacket* Packets() noexcept { return mCount > 0 ? mPackets.data() : nullptr; }
    uint32_t Count() const noexcept { return mCount; }
    void Clear() noexcept { mCount = 0; }

    /// Packets dropped because the queue was full, since the last call.
    uint32_t TakeDroppedCount() noexcept { return mDropped.exchange(0, std::memory_order_relaxed); }

    static constexpr uint32_t GetCapacity() noexcept { return Capacity; }

private:
    std::array<ParamPacket, Capacity> mPackets{};
    uint32_t mCount = 0;
    bool mRefusing = false;
    std::atomic<uint32_t> mDropped{0};
};

} // namespace Corvane::Processor
