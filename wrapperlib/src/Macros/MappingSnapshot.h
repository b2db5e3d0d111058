#pragma once

// What the audio side computes mapped values from: an immutable copy of the slot tables'
// sources, targets and entries, built on the message thread and republished whenever the
// tables change, and the base values behind a sequence lock.

#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataServices.h"
#include "wrapperlib/src/Macros/MappingRecords.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Corvane::WrapperLib
{

/// Targets one source may drive on the audio side.
inline constexpr size_t kMaxSourceTargets = 108;
/// Base values a fresh manager's audio side has room for; the room grows with the list.
inline constexpr size_t kMaxPublishedBaseValues = 256;

/// An object the audio side reads without a lock while the writer replaces it: the writer
/// frees a replaced object only once no reader is counted. Readers hold it for a few
/// microseconds.
template <typename T>
class RetiringPublication
{
public:
    RetiringPublication() = default;
    ~RetiringPublication() { delete mCurrent.exchange(nullptr); }
    RetiringPublication(const RetiringPublication&) = delete;
    RetiringPublication& operator=(const RetiringPublication&) = delete;

    /// Writer: makes `next` the current object and frees the one it replaces.
    void Publish(std::unique_ptr<T> next) noexcept
    {
        T* retired = mCurrent.exchange(next.release(), std::memory_order_seq_cst);
        while (retired && mReaders.load(std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
        delete retired;
    }
    /// Writer: the current object (null before the first publication).
    T* Current() const noexcept { return mCurrent.load(std::memory_order_seq_cst); }

    /// Reader: keeps the current object alive for its lifetime. Never allocates or locks.
    class Hold
    {
    public:
        explicit Hold(const RetiringPublication& publication) noexcept : mReaders(publication.mReaders)
        {
            mReaders.fetch_add(1, std::memory_order_seq_cst);
            mObject = publication.mCurrent.load(std::memory_order_seq_cst);
        }
        ~Hold() { mReaders.fetch_sub(1, std::memory_order_seq_cst); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        T* Get() const noexcept { return mObject; }

    private:
        std::atomic<uint32_t>& mReaders;
        T* mObject = nullptr;
    };

private:
    std::atomic<T*> mCurrent{nullptr};
    mutable std::atomic<uint32_t> mReaders{0};
};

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
    /// Room for `room` pairs, allocated here.
    explicit PublishedBaseValues(size_t room = kMaxPublishedBaseValues)
        : mRoom(room), mIds(new std::atomic<int32_t>[room]()), mValues(new std::atomic<float>[room]())
    {
    }
    size_t Room() const noexcept { return mRoom; }
    /// Writer: replaces the published pairs (as many as the room holds); returns how many were
    /// published.
    size_t Publish(const BaseValueList& values) noexcept;
    /// Any thread: replaces `out` by the pairs, up to its capacity; never allocates. False, with
    /// `out` empty, when every attempt met a publication: a mix of two is never handed out. A
    /// publication that changed the number of pairs while they were being copied is logged.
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
            {
                out.push_back(Pair{mIds[i].load(std::memory_order_relaxed), mValues[i].load(std::memory_order_relaxed)});
            }
            std::atomic_thread_fence(std::memory_order_acquire);
            if (mSequence.load(std::memory_order_relaxed) == before)
            {
                if (out.size() < count)
                {
                    AUDIO_THREAD_LOG("parameters", CLog::kError, "Base values beyond the list's room are ignored: ",
                                     count - out.size(), " of ", count);
                }
                return true;
            }
            const uint32_t now = mCount.load(std::memory_order_relaxed);
            if (now != count)
            {
                AUDIO_THREAD_LOG("parameters", CLog::kError,
                                 "Base Value size change during the process. Previous size was:'", count,
                                 "', new size is:'", now, "'");
            }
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
            {
                if (mIds[i].load(std::memory_order_relaxed) == id)
                {
                    value = mValues[i].load(std::memory_order_relaxed);
                    found = true;
                }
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
    size_t mRoom;
    std::unique_ptr<std::atomic<int32_t>[]> mIds;
    std::unique_ptr<std::atomic<float>[]> mValues;
};

/// The audio side's reader of the base values. A read that keeps meeting a publication hands
/// out the last consistent copy, kept in fixed room, and reports it through the audio-thread log.
class BaseValuesReader
{
public:
    /// Room for the last consistent copy, allocated here.
    explicit BaseValuesReader(size_t room = kMaxPublishedBaseValues) { mLastGood.reserve(room); }
    /// Replaces `out` (up to its capacity) by the published pairs; false when the last
    /// consistent copy stood in. Never allocates, locks or waits.
    bool CopyInto(const PublishedBaseValues& published, MappedParamValues& out) noexcept;
    /// Writer, before the audio side can see the block: the published pairs become the last
    /// consistent copy, so a first read that keeps meeting publications never hands out nothing.
    void Seed(const PublishedBaseValues& published) noexcept { published.CopyInto(mLastGood); }

private:
    MappedParamValues mLastGood;
};

/// Everything the audio side needs for the base values, sized for the list when it was made.
/// The writer publishes a larger block when the list outgrows it.
struct BaseValueBlock
{
    explicit BaseValueBlock(size_t room)
        : published(room), reader(room)
    {
        // The propagation adds the pairs of the targets it walks on top of the copy.
        spare.reserve(room + kMappedValuesCapacity);
    }
    PublishedBaseValues published;
    BaseValuesReader reader; ///< audio side
    /// Audio side: room handed to a destination with less, by exchanging buffers, so the audio
    /// side neither allocates nor frees; the destination's old buffer goes with this block.
    MappedParamValues spare;
};

} // namespace Corvane::WrapperLib
