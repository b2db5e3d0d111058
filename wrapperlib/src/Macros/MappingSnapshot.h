#pragma once

// What the audio side computes mapped values from: an immutable copy of the slot tables'
// sources, targets and entries, built on the message thread and republished whenever the
// tables change, and the base values behind a sequence lock.

#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataServices.h"
#include "wrapperlib/src/Macros/MappingRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Corvane::WrapperLib
{

/// Targets one source may drive on the audio side.
inline constexpr size_t kMaxSourceTargets = 108;
/// Base values the audio side sees.
inline constexpr size_t kMaxPublishedBaseValues = 256;

/// One entry driving a target, as the offline computation needs it.
struct OfflineDriver
{
    int32_t source = -1;
    int32_t amountParam = -1;
    int32_t minParam = -1;
    MappingEnvelope envelope;
};

/// A target with its drivers.
struct OfflineTarget
{
    bool boolean = false;  ///< discrete with exactly two items
    bool mappable = false; ///< itself a source (a part macro or a chain)
    std::vector<OfflineDriver> drivers;
};

/// The immutable tables of one publication.
struct MappingSnapshot
{
    std::unordered_map<int32_t, std::vector<int32_t>> sourceTargets;
    std::unordered_map<int32_t, OfflineTarget> targets;
};

/// Base values published by the message thread and copied by the audio thread without a lock.
class PublishedBaseValues
{
public:
    /// Message thread: replaces the published pairs (the first kMaxPublishedBaseValues);
    /// returns how many were published.
    size_t Publish(const BaseValueList& values) noexcept;
    /// Any thread: replaces `out` by the pairs, up to its capacity; never allocates. False, with
    /// `out` empty, when every attempt met a publication: a mix of two is never handed out.
    template <typename Pair>
    bool CopyInto(std::vector<Pair>& out) const noexcept
    {
        for (int attempt = 0; attempt < kReadAttempts; ++attempt)
        {
            const uint32_t before = mSequence.load(std::memory_order_acquire);
            if (before & 1u)
                continue;
            out.clear();
            const uint32_t count = mCount.load(std::memory_order_relaxed);
            for (uint32_t i = 0; i < count && out.size() < out.capacity(); ++i)
                out.push_back(Pair{mIds[i].load(std::memory_order_relaxed), mValues[i].load(std::memory_order_relaxed)});
            std::atomic_thread_fence(std::memory_order_acquire);
            if (mSequence.load(std::memory_order_relaxed) == before)
                return true;
        }
        out.clear();
        return false;
    }

    /// Any thread: the published value of `id`; false when absent. Never allocates.
    bool Find(int32_t id, float& value) const noexcept
    {
        for (int attempt = 0; attempt < kReadAttempts; ++attempt)
        {
            const uint32_t before = mSequence.load(std::memory_order_acquire);
            if (before & 1u)
                continue;
            bool found = false;
            const uint32_t count = mCount.load(std::memory_order_relaxed);
            for (uint32_t i = 0; i < count && !found; ++i)
                if (mIds[i].load(std::memory_order_relaxed) == id)
                {
                    value = mValues[i].load(std::memory_order_relaxed);
                    found = true;
                }
            std::atomic_thread_fence(std::memory_order_acquire);
            if (mSequence.load(std::memory_order_relaxed) == before)
                return found;
        }
        return false;
    }

    static constexpr int kReadAttempts = 64;

protected:
    /// A publication in progress: readers meeting it try again.
    void BeginWrite() noexcept
    {
        mSequence.fetch_add(1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
    }
    void EndWrite() noexcept { mSequence.fetch_add(1, std::memory_order_release); }

private:
    std::atomic<uint32_t> mSequence{0};
    std::atomic<uint32_t> mCount{0};
    std::array<std::atomic<int32_t>, kMaxPublishedBaseValues> mIds{};
    std::array<std::atomic<float>, kMaxPublishedBaseValues> mValues{};
};

/// The audio side's reader of the base values. A read that keeps meeting a publication hands
/// out the last consistent copy, kept in fixed room, and reports it through the audio-thread log.
class BaseValuesReader
{
public:
    /// Replaces `out` (up to its capacity) by the published pairs; false when the last
    /// consistent copy stood in. Never allocates, locks or waits.
    bool CopyInto(const PublishedBaseValues& published, MappedParamValues& out) noexcept;

private:
    std::array<MappedParamValue, kMaxPublishedBaseValues> mLastGood{};
    uint32_t mLastGoodCount = 0;
};

} // namespace Corvane::WrapperLib
