#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace Corvane::WrapperLib
{

/// The lock that arbitrates one processor slot between the audio thread, which runs the slot's
/// engine, and the controller's thread, which replaces and reconfigures it.
///
/// The lock word is 0 when free, 1 while the audio thread (or the mixer's second-part worker on
/// its behalf) holds it, 2 while the controller holds it. Beside it sits a wanted flag.
///  - The audio thread never waits: one look at the wanted flag and one compare-and-swap 0 -> 1;
///    when either fails it skips the slot for this block (the fades cover the gap).
///  - The controller raises the wanted flag first, so that the audio thread stops taking the
///    slot, then moves the word 0 -> 2, sleeping 1 ms between attempts, then lowers the flag.
///    Because the audio thread releases what it took at the end of every block, the controller
///    gets the slot at the latest one block after raising the flag.
class SlotLock
{
public:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeldByAudio = 1;
    static constexpr uint32_t kHeldByController = 2;

    SlotLock() = default;
    SlotLock(const SlotLock&) = delete;
    SlotLock& operator=(const SlotLock&) = delete;

    /// Audio side: true when the slot was taken (the word moved 0 -> 1); false, without touching
    /// the word, when the controller wants or holds the slot.
    bool TryLockForAudio() noexcept
    {
        if (mWanted.load(std::memory_order_acquire) != 0)
            return false;
        uint32_t expected = kFree;
        return mWord.compare_exchange_strong(expected, kHeldByAudio, std::memory_order_acquire,
                                             std::memory_order_relaxed);
    }

    /// Audio side: gives the slot back when the audio thread holds it (1 -> 0); a lock held by
    /// the controller is left alone. True when it was released.
    bool ReleaseFromAudio() noexcept
    {
        uint32_t expected = kHeldByAudio;
        return mWord.compare_exchange_strong(expected, kFree, std::memory_order_release, std::memory_order_relaxed);
    }

    /// Controller side: raises the wanted flag, waits (1 ms sleeps) until the word moves 0 -> 2,
    /// lowers the flag. Returns the flag's previous value (non-zero when another controller-side
    /// caller was waiting too).
    uint8_t LockForController() noexcept
    {
        mWanted.exchange(1, std::memory_order_acq_rel);
        uint32_t expected = kFree;
        while (!mWord.compare_exchange_strong(expected, kHeldByController, std::memory_order_acquire,
                                            std::memory_order_relaxed))
        {
            expected = kFree;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return mWanted.exchange(0, std::memory_order_acq_rel);
    }

    /// Raises the wanted flag alone: the audio thread stops taking the slot until the controller
    /// has locked and unlocked it (an engine was just swapped in and still needs its set-up).
    void RaiseWanted() noexcept { mWanted.store(1, std::memory_order_release); }

    /// Controller side: frees the word (exchange with 0) and returns what it held.
    uint32_t UnlockForController() noexcept { return mWord.exchange(kFree, std::memory_order_acq_rel); }

    /// The word as it is now (diagnostics and tests; the value may change at once).
    uint32_t GetState() const noexcept { return mWord.load(std::memory_order_acquire); }
    bool IsWanted() const noexcept { return mWanted.load(std::memory_order_acquire) != 0; }

    /// Sets the word to 0 without any check (set-up, before any thread uses the slot).
    void Reset() noexcept
    {
        mWord.exchange(kFree, std::memory_order_acq_rel);
        mWanted.store(0, std::memory_order_release);
    }

private:
    std::atomic<uint32_t> mWord{kFree};
    std::atomic<uint8_t> mWanted{0};
};

/// The try-lock of a slot's output record: the audio thread tries once (0 -> 1) after the slot's
/// block; the message thread spins with thread yields (the audio thread holds it only for the
/// few reads of one record refresh).
class OutputLock
{
public:
    OutputLock() = default;
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    bool TryLock() noexcept
    {
        uint32_t expected = 0;
        return mWord.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
    }

    void LockWithYield() noexcept
    {
        uint32_t expected = 0;
        while (!mWord.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        {
            expected = 0;
            std::this_thread::yield();
        }
    }

    void Unlock() noexcept { mWord.exchange(0, std::memory_order_release); }

private:
    std::atomic<uint32_t> mWord{0};
};

} // namespace Corvane::WrapperLib
