#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{

/// The host-visible parameters' values as any thread may read them without a lock: one atomic
/// float per host index, written by the parameters themselves on every value change (see
/// VstParam::PublishTo). The table only grows; a grown table keeps the earlier arrays alive,
/// so a reader that loaded one of them a moment ago still reads valid memory.
class HostValueTable
{
public:
    using Slot = std::atomic<float>;

    /// The slot of a host index, growing the table to `count` slots first. Message thread only.
    Slot* Bind(uint32_t index, uint32_t count)
    {
        if (count > mCapacity)
        {
            auto grown = std::make_unique<Slot[]>(count);
            for (uint32_t copied = 0; copied < mCapacity; ++copied)
                grown[copied].store(mCurrent.load(std::memory_order_relaxed)[copied].load(std::memory_order_relaxed),
                                    std::memory_order_relaxed);
            mCurrent.store(grown.get(), std::memory_order_release);
            mArrays.push_back(std::move(grown));
            mCapacity = count;
        }
        return index < mCapacity ? &mArrays.back()[index] : nullptr;
    }

    /// Makes `count` slots readable (after they were bound). Message thread only.
    void Publish(uint32_t count) noexcept { mCount.store(count <= mCapacity ? count : mCapacity, std::memory_order_release); }

    /// The value of a published host index; false for an index outside the published ones.
    bool Read(uint32_t index, float& out) const noexcept
    {
        if (index >= mCount.load(std::memory_order_acquire))
            return false;
        out = mCurrent.load(std::memory_order_acquire)[index].load(std::memory_order_relaxed);
        return true;
    }

private:
    std::atomic<uint32_t> mCount{0};
    std::atomic<Slot*> mCurrent{nullptr};
    uint32_t mCapacity = 0;
    std::vector<std::unique_ptr<Slot[]>> mArrays;
};

} // namespace Corvane
