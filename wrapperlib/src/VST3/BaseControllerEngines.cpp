// Engine swaps on both threads, fades around the mixer, processor outputs, linked-parameter
// refresh and the feedback-stream parameters of the controller.

#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/StreamRingBuffer.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/FeedbackAudioStream.h"
#include "wrapperlib/src/actions/ParamLinked.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

namespace Corvane::WrapperLib
{
namespace
{
// Upper bound on how long the message thread waits for the audio thread to pick up a requested
// swap. It covers the pick-up alone, not the fade-out that follows.
constexpr auto kSwapWait = std::chrono::milliseconds(500);
constexpr auto kFadeOutWait = std::chrono::milliseconds(100);
// Period of the timer that runs from a swap request until ReleasePendingProcessors finds no slot
// requested or in progress.
constexpr int kReleaseTimerPeriodMs = 10;

using State = SlotTransitionState;
} // namespace

// ---- Audio thread: transitions and fades around the mixer ----------------------------------

void BaseController::UpdateTransitionStates(uint32_t kind) noexcept
{
    State& state = mTransitionState;
    // An explicit kind is taken over for this and later blocks. With the automatic kind the former
    // mode stays in force until a swap is applied below and the mode is worked out from the loaded
    // engines.
    if (kind != PlugInsManager::kTransitionAuto)
        state.mTransitionMode = kind;
    // These flags describe a single call, so they are cleared even when no slot has a request.
    mBlockFlags.mSwapped.fill(false);
    const uint32_t count = std::min(mPlugInsManager->GetSlotCount(), kMaxInstrumentSlots);
    // The acquire load pairs with the release store in RequestEngineSwaps: once the request is
    // seen here, the requested engine id written before it is visible too.
    const auto requested = [this](uint32_t slot) {
        return mSlots[slot].mSwapState.load(std::memory_order_acquire) == SlotInfo::kSwapRequested;
    };
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        if (!requested(slot))
            continue;
        mBlockFlags.mParametersPushed = false;
        mAnySlotProcessed.store(true, std::memory_order_release);

        // An old engine still waiting for its fade-out goes first; the swap waits for a later block.
        for (uint32_t other = 0; other < count; ++other)
        {
            if (state.mSlotStates[other] != State::kBothPlay)
                continue;
            // An engine already in its fast fade is left to finish. In both cases the method
            // returns with this slot's request still set, so the next call finds it again.
            if (state.mFadeStates[other] != State::kFastFadeOut)
            {
                mSlots[other].mFadeState.store(SlotInfo::kFadingOut, std::memory_order_release);
                mBlockFlags.mParametersPushed = false;
                state.StartFastFade(other);
            }
            return;
        }

        // Slot 0 swaps every requested slot at once; a part swaps alone.
        const uint32_t first = slot == 0 ? 0 : slot;
        // With three slots, a request on slot 0 gives the range 0 to 3 and takes in requests on
        // slots 1 and 2. A request on slot 2 alone gives the range 2 to 3.
        const uint32_t last = slot == 0 ? count : slot + 1;
        // The active entries change: the slots' locks are taken without waiting (a slot the
        // message thread holds keeps its request for a later block).
        uint32_t taken = 0;
        bool available = true;
        // Locking is all or nothing for the range. If slots 0, 1 and 2 are requested and the lock
        // of slot 1 is busy, taken holds just bit 0, the loop stops, no table is changed, and the
        // lock of slot 0 is given back below.
        for (uint32_t k = first; k < last && available; ++k)
            if (requested(k))
            {
                if (mPlugInsManager->GetActiveSlotLock(k).TryLockForAudio())
                    taken |= 1u << k;
                else
                    available = false;
            }
        if (available)
        {
            for (uint32_t k = first; k < last; ++k)
            {
                if (!requested(k))
                    continue;
                // While the main engine plays, the outgoing entry can receive it for a fade. In
                // the other states that entry may still hold an engine from the earlier swap, so
                // it is left alone and just the prepared and active entries are exchanged.
                if (state.mSlotStates[k] == State::kMainPlays)
                {
                    ApplyEngineSwap(k);
                }
                else
                {
                    // A second swap before the first ended: the new engine replaces the
                    // intermediate one, which goes to the prepared table.
                    SwapPluginSlots(mPlugInsManager->GetPreparedSlot(k), mPlugInsManager->GetActiveSlot(k));
                    mSlots[k].mCurrentEngineId = mSlots[k].mRequestedEngineId;
                }
            }
        }
        // Releases exactly the locks recorded in taken, after a swap as well as after a failed
        // attempt, so the early return below leaves none held.
        for (uint32_t k = first; k < last; ++k)
            if ((taken & (1u << k)) != 0)
                mPlugInsManager->GetActiveSlotLock(k).ReleaseFromAudio();
        if (!available)
            return;

        // The count comes after the exchange, so the current ids already include the new engines.
        // With three engines loaded before or after the swap, the new one waits for the first
        // note; with two or fewer on both sides, old and new play together.
        if (kind == PlugInsManager::kTransitionAuto)
        {
            uint32_t previous = 0;
            uint32_t current = 0;
            for (const SlotInfo& info : mSlots)
            {
                previous += info.mPreviousEngineId != 0 ? 1 : 0;
                current += info.mCurrentEngineId != 0 ? 1 : 0;
            }
            state.mTransitionMode = previous > 2 || current > 2 ? PlugInsManager::kTransitionSwitchAtFirstNote
                                                                : PlugInsManager::kTransitionPlayBoth;
        }
        // The requests are cleared last because the loops above still test them to pick their
        // slots. Once slot 0 has handled its range, the outer loop finds those slots no longer
        // requested and does not swap them twice.
        for (uint32_t k = first; k < last; ++k)
        {
            if (!requested(k))
                continue;
            mSlots[k].mSwapState.store(SlotInfo::kSwapInProgress, std::memory_order_release);
            state.mSlotStates[k] = State::kAlternatePlays;
        }
        // Playing both engines needs to know which notes were down at the moment of the swap, so
        // the held notes are copied here. The count is signed at its source and is clamped to zero
        // before the unsigned cast.
        if (state.mTransitionMode == PlugInsManager::kTransitionPlayBoth && mProcessDataManager)
        {
            const ProcessDataManager::HeldNotes& held = mProcessDataManager->GetHeldNotes(slot);
            state.mHeldNotes = held.mask;
            state.mHeldNoteCount = static_cast<uint32_t>(std::max(held.count, 0));
        }
    }
}

// Moves a slot from its playing engine to the prepared one in two exchanges. The caller must hold
// the active slot's lock. With A active, B prepared and nothing outgoing, the first exchange
// leaves A outgoing and the active entry empty; the second makes B active and leaves the prepared
// entry empty.
void BaseController::ApplyEngineSwap(uint32_t slot) noexcept
{
    PlugInsManager& manager = *mPlugInsManager;
    SlotInfo& info = mSlots[slot];
    SlotLock& outgoing = manager.GetOutgoingSlotLock(slot);
    // The outgoing lock is tried, not waited for, since this is the audio thread. If the message
    // thread holds it, the second exchange still runs: the old engine then lands in the prepared
    // entry, and mSwapped stays false for the slot.
    if (outgoing.TryLockForAudio())
    {
        // The engine that played moves to the outgoing table, where the mixer fades it out.
        SwapPluginSlots(manager.GetActiveSlot(slot), manager.GetOutgoingSlot(slot));
        // The new engine is not processed before the controller has locked and unlocked the slot.
        manager.GetActiveSlotLock(slot).RaiseWanted();
        // The old id has to be saved before the requested id overwrites mCurrentEngineId at the
        // end of the method.
        info.mPreviousEngineId = info.mCurrentEngineId;
        outgoing.ReleaseFromAudio();
        mBlockFlags.mSwapped[slot] = true;
        OnEngineMoved(slot);
    }
    SwapPluginSlots(manager.GetPreparedSlot(slot), manager.GetActiveSlot(slot));
    info.mCurrentEngineId = info.mRequestedEngineId;
}

// Turns fade requests from the message thread into the audio thread's own fade state. AdvanceFades
// then lowers the gain block by block.
void BaseController::UpdateFadeStates() noexcept
{
    State& state = mTransitionState;
    const uint32_t count = std::min(mPlugInsManager->GetSlotCount(), kMaxInstrumentSlots);
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        SlotInfo& info = mSlots[slot];
        int32_t fade = info.mFadeState.load(std::memory_order_acquire);
        if (fade == SlotInfo::kFadeOutRequested)
        {
            if (state.mTransitionMode != 0 && state.mSlotStates[slot] == State::kAlternatePlays)
            {
                // The slot is swapping: the request is dropped. A prepared engine takes the
                // active place at once; an empty prepared entry leaves the playing engine alone.
                const uint32_t first = slot == 0 ? 0 : slot;
                const uint32_t last = slot == 0 ? count : slot + 1;
                for (uint32_t k = first; k < last; ++k)
                {
                    mSlots[k].mFadeState.store(SlotInfo::kPlaying, std::memory_order_release);
                    if (mPlugInsManager->GetPreparedSlot(k).HasHandler() &&
                        mPlugInsManager->GetActiveSlotLock(k).TryLockForAudio())
                    {
                        SwapPluginSlots(mPlugInsManager->GetPreparedSlot(k), mPlugInsManager->GetActiveSlot(k));
                        mPlugInsManager->GetActiveSlotLock(k).ReleaseFromAudio();
                    }
                }
                continue;
            }
            info.mFadeState.store(SlotInfo::kFadingOut, std::memory_order_release);
            fade = SlotInfo::kFadingOut;
        }
        // The kNoFade test lets the gain be set to full once per fade. Without it, each block
        // would put the gain back to 1 and the fade would not progress.
        if (fade == SlotInfo::kFadingOut && state.mFadeStates[slot] == State::kNoFade)
        {
            mBlockFlags.mParametersPushed = false;
            state.mGains[slot] = 1.0f;
            state.mFadeStates[slot] = State::kFastFadeOut;
        }
        else if (fade == SlotInfo::kPlaying)
        {
            state.mFadeStates[slot] = State::kNoFade;
        }
    }
}

// Lowers the gain of fading slots by the length of the block and, when a gain reaches zero, ends
// the fade and any transition it belonged to.
void BaseController::AdvanceFades(uint32_t frames) noexcept
{
    State& state = mTransitionState;
    mBlockFlags.mTransitionFinished = false;
    const uint32_t count = std::min(mPlugInsManager->GetSlotCount(), kMaxInstrumentSlots);
    // The exchange succeeds from kSwapInProgress alone, so an idle slot is not reported as done
    // and a newer request is not overwritten.
    const auto finishSwap = [this](uint32_t slot) {
        int32_t expected = SlotInfo::kSwapInProgress;
        mSlots[slot].mSwapState.compare_exchange_strong(expected, SlotInfo::kSwapDone, std::memory_order_acq_rel);
    };
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        SlotInfo& info = mSlots[slot];
        int32_t fade = info.mFadeState.load(std::memory_order_acquire);
        // A fade started through the transition state alone is copied to the slot's shared state
        // here, so that the message thread sees it as well.
        if (fade != SlotInfo::kFadingOut && state.mFadeStates[slot] != State::kNoFade)
        {
            info.mFadeState.store(SlotInfo::kFadingOut, std::memory_order_release);
            fade = SlotInfo::kFadingOut;
        }
        if (fade != SlotInfo::kFadingOut)
            continue;
        const float step = state.mFadeStates[slot] == State::kFastFadeOut ? state.mFastStep : state.mSlowStep;
        // The step is per frame, so the fade's duration does not depend on the block size. With a
        // step of 0.001 and blocks of 512 frames, the gain goes from 1 to 0.488, and the next
        // block would give -0.024, which is clamped to 0.
        state.mGains[slot] = std::max(0.0f, state.mGains[slot] - static_cast<float>(frames) * step);
        if (state.mGains[slot] > 0.0f)
            continue;
        // This store ends the wait in WaitForSlotFadeOut. With a transition mode of 0 there is no
        // swap to finish, and the slot is done for this block.
        info.mFadeState.store(SlotInfo::kSilent, std::memory_order_release);
        if (state.mTransitionMode == 0)
            continue;
        // The old engine is silent: the transition ends and the message thread may release it.
        const bool mainRequested =
            mSlots[0].mSwapState.load(std::memory_order_acquire) == SlotInfo::kSwapRequested;
        // Slot 0 ends the transition of every slot, matching the swap, where a request on slot 0
        // takes the others along. A part ends just its own. While slot 0 has a new request
        // pending, no swap is marked done, so nothing is handed over for release yet.
        if (slot == 0)
        {
            mBlockFlags.mTransitionFinished = true;
            for (uint32_t k = 0; k < count; ++k)
            {
                state.mSlotStates[k] = State::kMainPlays;
                state.mFadeStates[k] = State::kNoFade;
                if (!mainRequested)
                    finishSwap(k);
            }
        }
        else
        {
            state.mSlotStates[slot] = State::kMainPlays;
            state.mFadeStates[slot] = State::kNoFade;
            if (!mainRequested)
                finishSwap(slot);
        }
    }
}

// ---- Message thread: swaps and their release -----------------------------------------------

void BaseController::SwapEngines(uint32_t engine0, uint32_t engine1, uint32_t engine2, int32_t configuration)
{
    // Configuration 1 reads the swap flags from the pending slots, other values from the current
    // ones. Flags on slots 0 and 2 give the mask 1 | 4 = 5.
    const SlotArray& flags = configuration == 1 ? mPendingSlots : mSlots;
    uint32_t slots = 0;
    for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
        if (flags[slot].mEngineSwap)
            slots |= 1u << slot;
    RequestEngineSwaps(slots, {engine0, engine1, engine2}, configuration);
}

// Single-slot form of the request. If the slot's swap flag is not set, the mask is 0 and no engine
// is exchanged.
void BaseController::SwapEngine(uint32_t slot, uint32_t engine, int32_t configuration)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    const SlotArray& flags = configuration == 1 ? mPendingSlots : mSlots;
    std::array<uint32_t, kMaxInstrumentSlots> engines{};
    engines[slot] = engine;
    RequestEngineSwaps(flags[slot].mEngineSwap ? 1u << slot : 0u, engines, configuration);
}

// Message-thread side of a swap. It publishes the requests, waits a bounded time for the audio
// thread to take them and then releases what is already finished. When processing does not run, it
// does the exchange itself.
void BaseController::RequestEngineSwaps(uint32_t slots, const std::array<uint32_t, kMaxInstrumentSlots>& engines,
                                        int32_t /*configuration*/)
{
    const uint32_t count = mPlugInsManager ? std::min(mPlugInsManager->GetSlotCount(), kMaxInstrumentSlots) : 0;
    const auto takesPart = [&](uint32_t slot) { return (slots & (1u << slot)) != 0; };
    if (!IsProcessCalled())
    {
        // The audio thread does not run: the tables are exchanged here, nothing waits.
        for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
        {
            if (!takesPart(slot))
                continue;
            if (slot < count)
            {
                PlugInsManager& manager = *mPlugInsManager;
                SwapPluginSlots(manager.GetActiveSlot(slot), manager.GetOutgoingSlot(slot));
                manager.GetActiveSlotLock(slot).RaiseWanted();
                SwapPluginSlots(manager.GetPreparedSlot(slot), manager.GetActiveSlot(slot));
                // Marks the prepared engine as used, just as the path with a running audio thread
                // does.
                mPreparedEngineTaken[slot].store(true, std::memory_order_release);
            }
            mSlots[slot].mPreviousEngineId = mSlots[slot].mCurrentEngineId;
            mSlots[slot].mCurrentEngineId = engines[slot];
        }
        return;
    }

    for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
        if (takesPart(slot))
            OnEngineSwapRequested(slot);
    if (slots == 0)
        return;
    for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
        if (takesPart(slot))
        {
            // The id and the taken flag must be written before the state. The release store of
            // kSwapRequested publishes them, and the audio thread may act on the slot right after
            // it.
            mSlots[slot].mRequestedEngineId = engines[slot];
            // The audio thread takes the prepared engine from here on, even after a time-out.
            mPreparedEngineTaken[slot].store(slot < count, std::memory_order_release);
            mSlots[slot].mSwapState.store(SlotInfo::kSwapRequested, std::memory_order_release);
        }
    // The timer starts before the wait because an old engine usually still fades when this method
    // returns, and its release has to happen later.
    mMessageListener->startTimer(BaseControllerMessageListener::kReleaseTimer, kReleaseTimerPeriodMs);

    const auto anyRequested = [this] {
        return std::any_of(mSlots.begin(), mSlots.end(), [](const SlotInfo& info) {
            return info.mSwapState.load(std::memory_order_acquire) == SlotInfo::kSwapRequested;
        });
    };
    const auto deadline = std::chrono::steady_clock::now() + kSwapWait;
    // Polls until no slot is left in kSwapRequested. A slot that has moved on to kSwapInProgress
    // counts as taken, so the caller is not held up for the fade.
    while (anyRequested() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (anyRequested())
    {
        ++mSwapTimeouts;
        CLog::GetInstance().Log("internal", CLog::kError, "Timeout before end of engine swap");
    }
    ReleasePendingProcessors();
}

// Collects old engines whose fade has ended. It may be called repeatedly: slots that are idle or
// still swapping are left as they are.
void BaseController::ReleasePendingProcessors()
{
    bool underway = false;
    if (mPlugInsManager)
    {
        PlugInsManager& manager = *mPlugInsManager;
        const uint32_t count = std::min(manager.GetSlotCount(), kMaxInstrumentSlots);
        for (uint32_t slot = 0; slot < count; ++slot)
        {
            const int32_t swap = mSlots[slot].mSwapState.load(std::memory_order_acquire);
            if (swap == SlotInfo::kSwapDone)
            {
                // The engine is moved to a local under the lock and cached or destroyed after it
                // is released. The lock is thus held briefly, and the audio thread's attempt to
                // take it in ApplyEngineSwap rarely fails.
                manager.LockOutgoingSlot(true, slot);
                PluginSlot released;
                if (manager.GetOutgoingSlot(slot).HasHandler())
                    released = std::move(manager.GetOutgoingSlot(slot));
                manager.LockOutgoingSlot(false, slot);
                if (released.HasHandler())
                    manager.AddToCacheOrDestroy(std::move(released));
                // The slot becomes idle after its old engine has left the outgoing entry, which
                // ends the cycle of requested, in progress, done and idle.
                mSlots[slot].mSwapState.store(SlotInfo::kSwapIdle, std::memory_order_release);
            }
            else if (swap == SlotInfo::kSwapRequested || swap == SlotInfo::kSwapInProgress)
            {
                underway = true;
            }
        }
    }
    // The timer goes on while any slot is requested or in progress, since those still have an
    // engine to release later.
    if (!underway && mMessageListener)
        mMessageListener->stopTimer(BaseControllerMessageListener::kReleaseTimer);
}

// Waits for the audio thread to take pending requests, with the same limit as RequestEngineSwaps.
// It returns at once if processing does not run, and on a time-out it leaves the requests set, so
// callers must check the state themselves.
void BaseController::WaitForRequestedSwaps()
{
    if (!IsProcessCalled())
        return;
    const auto anyRequested = [this] {
        return std::any_of(mSlots.begin(), mSlots.end(), [](const SlotInfo& info) {
            return info.mSwapState.load(std::memory_order_acquire) == SlotInfo::kSwapRequested;
        });
    };
    const auto deadline = std::chrono::steady_clock::now() + kSwapWait;
    while (anyRequested() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Empties the prepared entries that no pending swap needs and passes their engines to the cache or
// to destruction.
void BaseController::ReleasePreparedEngines()
{
    if (!mPlugInsManager)
        return;
    PlugInsManager& manager = *mPlugInsManager;
    const uint32_t count = std::min(manager.GetSlotCount(), kMaxInstrumentSlots);
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        // A swap still requested (its wait timed out) takes this prepared engine at a later block.
        if (mSlots[slot].mSwapState.load(std::memory_order_acquire) == SlotInfo::kSwapRequested)
        {
            continue;
        }
        if (!manager.GetPreparedSlot(slot).HasHandler())
        {
            continue;
        }
        // The audio thread reads the prepared table only under the slot lock; the lock also
        // lowers the wanted flag, which a swap may have raised for the set-up still to come.
        SlotLock& lock = manager.GetActiveSlotLock(slot);
        const bool wanted = lock.LockForController() != 0;
        PluginSlot released = std::move(manager.GetPreparedSlot(slot));
        lock.UnlockForController();
        // Puts back the flag lowered by the lock. Without this, the audio thread could process a
        // newly swapped engine before its set-up has taken the lock.
        if (wanted)
        {
            lock.RaiseWanted();
        }
        manager.AddToCacheOrDestroy(std::move(released));
    }
}

// Asks the audio thread to fade a slot out and waits until it is silent or the time limit passes.
// It returns without a result, so a caller cannot tell the two apart.
void BaseController::WaitForSlotFadeOut(uint32_t slot)
{
    if (mRestoring || !IsProcessCalled() || slot >= kMaxInstrumentSlots)
        return;
    std::atomic<int32_t>& fade = mSlots[slot].mFadeState;
    int32_t expected = SlotInfo::kPlaying;
    // Only a playing slot gets a new request. A slot already fading keeps its state and is waited
    // for, and a silent one ends the wait at once.
    fade.compare_exchange_strong(expected, SlotInfo::kFadeOutRequested, std::memory_order_acq_rel);
    const auto fading = [&fade] {
        const int32_t state = fade.load(std::memory_order_acquire);
        return state == SlotInfo::kFadeOutRequested || state == SlotInfo::kFadingOut;
    };
    const auto deadline = std::chrono::steady_clock::now() + kFadeOutWait;
    while (fading() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// ---- Processor outputs ---------------------------------------------------------------------

void BaseController::DispatchProcessorOutputs()
{
    // The exchange reads and clears the flag in one step, so several MIDI events between two calls
    // give one edit. It stands before the preset check and therefore also happens during loading.
    if (mMidiEventPending.exchange(false, std::memory_order_acq_rel))
        if (const std::optional<ParamId> id = GetHelperParamId(kHelperMidiEvent, 0))
            SetParam(OriginCode(EditOrigin::kMidiController), *id, 1.0f);

    if (IsPresetLoading() || !mPlugInsManager)
        return;
    PlugInsManager& manager = *mPlugInsManager;
    manager.FlushPerformanceMeasures();
    const uint32_t count = std::min(manager.GetSlotCount(), kMaxInstrumentSlots);
    if (manager.TakeOutputsReady())
    {
        // All output locks are taken before the first exchange, so the records of the different
        // slots change over as one set. The values are applied after unlocking, which keeps the
        // locks short although edits can take long.
        for (uint32_t slot = 0; slot < count; ++slot)
            manager.GetOutputLock(slot).LockWithYield();
        for (uint32_t slot = 0; slot < count; ++slot)
            std::swap(manager.GetFrontOutputRecord(slot), manager.GetBackOutputRecord(slot));
        for (uint32_t slot = 0; slot < count; ++slot)
            manager.GetOutputLock(slot).Unlock();
    }
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        if (mSlots[slot].mInstrumentId == 0)
            continue;
        // Edits may rebuild the records (a listener that loads another engine): every entry is
        // read again by position.
        const auto apply = [&](bool secondary) {
            for (size_t index = 0;; ++index)
            {
                const SlotOutputRecord& record = manager.GetBackOutputRecord(slot);
                const std::vector<SlotOutputEntry>& entries = secondary ? record.mSecondary : record.mPrimary;
                if (index >= entries.size())
                    break;
                const SlotOutputEntry& entry = entries[index];
                // The value is copied to a local because the edit it triggers may rebuild the
                // records and invalidate the entry reference.
                ParamValue value;
                if (entry.mValue.IsFloat())
                    value.SetFloat(entry.mValue.GetFloat());
                else
                    value.SetData(entry.mValue.GetData(), std::min<size_t>(entry.mByteSize, entry.mValue.GetSize()));
                ApplyProcessorOutput(slot, entry.mParamId, value, entry.mHandlerParamId);
            }
        };
        apply(false);
        // Secondary outputs are applied only while the slot's view is visible.
        if (IsSlotGuiVisible(slot))
            apply(true);
    }
}

// Turns one output of a processor into a parameter edit. Data values are passed on unchanged;
// floats are scaled to the parameter first.
void BaseController::ApplyProcessorOutput(uint32_t slot, ParamId id, const ParamValue& value, uint32_t convertedId)
{
    // The records hold global ids already (the slot's part is in the id).
    if (GetSlotFromParamId(id) != slot)
        return;
    if (!value.IsFloat())
    {
        SetParam(OriginCode(EditOrigin::kProcessor), id, value);
        return;
    }
    const ParamDescriptor& descriptor = GetParamDescriptor(id);
    // The processor's own value count of the parameter, when it declares one, scales the value.
    uint32_t setting = 0;
    // Without an active handler the setting stays 0, and the scaling relies on the descriptor
    // alone.
    if (mPlugInsManager && slot < mPlugInsManager->GetSlotCount())
        if (const PlugInHandler* handler = mPlugInsManager->GetActiveHandler(slot))
            setting = handler->GetConversionSetting(convertedId);
    const float converted = PlugInHandler::ScaleIProcessorValueToParam(descriptor, value.GetFloat(), setting);
    // The back records are walked on every dispatch, even when no new outputs arrived. This test
    // keeps an unchanged value from causing an edit each time.
    if (GetParamValue(id) == converted)
        return;
    SetParam(OriginCode(EditOrigin::kProcessor), id, converted);
}

// ---- Linked parameters ---------------------------------------------------------------------

void BaseController::RefreshSlotLinkedParameters(uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots)
        return;
    SlotContext context = GetSlotContext(slot);
    for (const std::unique_ptr<ParamLinked>& linked : context.mSlot->mLinkedParameters)
    {
        if (!linked)
            continue;
        // The ids are gathered in a local list first, the link parameter ahead of the members, so
        // the notifications do not run while the member list is being iterated.
        std::vector<ParamId> sources;
        if (linked->GetLinkParam() != kInvalidParamId)
            sources.push_back(linked->GetLinkParam());
        for (const LinkedParamEntry& member : linked->GetMembers())
            sources.push_back(member.mId);
        for (const ParamId id : sources)
        {
            // The notification is sent even when no value can be read; -1 then stands for the
            // missing value.
            float value = -1.0f;
            if (id != kInvalidParamId)
                if (const std::optional<float> found = GetParamValueInBlock(context, id))
                    value = *found;
            linked->ParamChangedNotification(id, value, OriginCode(EditOrigin::kLockedValues));
        }
    }
}

// ---- Feedback-stream parameters ------------------------------------------------------------
//
// A stream parameter holds the address of one of the process-data manager's feedback streams
// as 8 bytes. Such a value is only ever written here, never saved, restored, sent to the host
// or taken from outside input (EditParam refuses it), and a reader gets a stream only when the
// address is one of the slot's current streams.

namespace
{
bool IsStreamParameter(const ParamDescriptor& descriptor)
{
    return descriptor.mHasStream;
}
} // namespace

// Writes the address of each feedback stream into the parameter that declares it. The addresses
// point into the manager's vector, so they have to be bound again whenever that vector is rebuilt.
void BaseController::BindStreamParameters(uint32_t instrumentId, uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots || instrumentId == 0 || !mProcessDataManager)
        return;
    const InstrumentParamDesc* table = GetInstrumentParamDesc(instrumentId);
    if (table == nullptr)
        return;
    std::set<int32_t> seen;
    std::vector<StreamRingBuffer>& streams = mProcessDataManager->GetFeedbackStreams(slot);
    SlotContext context = GetSlotContext(slot);
    for (const ParamId param : table->GetStreamParams())
    {
        // A table id carries a flag bit for internal parameters beside its index. An id made of
        // that bit and 5 gives internal = true and index 5, and is checked against the internal
        // list.
        const bool internal = IsInternalParamId(param);
        const uint32_t index = static_cast<uint32_t>(param) & ~kInternalParamBit;
        const size_t listSize =
            internal ? table->GetInternalParamDescriptors().size() : table->GetVstParamDescriptors().size();
        const ParamDescriptor& descriptor = table->GetDescriptor(param);
        // Each stream index may belong to one parameter of the instrument. Indexes 0, 1, 1 throw
        // at the third parameter.
        if (!seen.insert(descriptor.mStreamIndex).second)
            throw CException("Multiple streams define the same id for their \"stream\" attribute.",
                             BaseController::kErrorSource, __LINE__);
        if (index >= listSize)
        {
            CLog::GetInstance().Log("parameters", CLog::kError, "Can't send engine value to controller: param ", param,
                                    " doesn't exist in slot ", slot);
            return;
        }
        const ParamId id = MakeParamId(slot, index, internal);
        if (descriptor.mStreamIndex < 0 || static_cast<size_t>(descriptor.mStreamIndex) >= streams.size())
            continue;
        const StreamRingBuffer* address = &streams[static_cast<size_t>(descriptor.mStreamIndex)];
        uint8_t bytes[sizeof(address)];
        // The pointer itself is copied, not the stream it points to. GetBoundStream reads it back
        // in the same way.
        std::memcpy(bytes, &address, sizeof(address));
        if (BaseParameter* target = GetSlotParameter(id, context))
            target->SetParamValue(ParamValue(bytes, sizeof(bytes)), OriginCode(EditOrigin::kProcessor),
                                  BaseParameter::kNotifyAlways);
    }
}

// Overwrites bound addresses with zero bytes. A null address equals no stream element, so
// GetBoundStream returns null for the parameter afterwards. The process-data manager is not needed
// for this.
void BaseController::ClearStreamParameters(uint32_t instrumentId, uint32_t slot)
{
    if (slot >= kMaxInstrumentSlots || instrumentId == 0)
        return;
    const InstrumentParamDesc* table = GetInstrumentParamDesc(instrumentId);
    if (table == nullptr)
        return;
    SlotContext context = GetSlotContext(slot);
    const uint8_t zeros[sizeof(void*)] = {};
    for (const ParamId param : table->GetStreamParams())
    {
        const uint32_t index = static_cast<uint32_t>(param) & ~kInternalParamBit;
        if (index >= table->GetInternalParamDescriptors().size())
            continue;
        if (BaseParameter* target = GetSlotParameter(MakeParamId(slot, index, true), context))
            target->SetParamValue(ParamValue(zeros, sizeof(zeros)), OriginCode(EditOrigin::kProcessor),
                                  BaseParameter::kNotifyAlways);
    }
}

// Finds the stream bound to a parameter, or returns null if the slot, the manager, the descriptor
// or the stored data does not fit.
StreamRingBuffer* BaseController::GetBoundStream(ParamId id)
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot >= kMaxInstrumentSlots || !mProcessDataManager || !IsStreamParameter(GetParamDescriptor(id)))
        return nullptr;
    const std::optional<std::span<const uint8_t>> data = FindParamData(id);
    // The size must match a pointer exactly before the copy below, which would otherwise read past
    // shorter data.
    if (!data || data->size() != sizeof(StreamRingBuffer*))
        return nullptr;
    const StreamRingBuffer* address = nullptr;
    std::memcpy(&address, data->data(), sizeof(address));
    // The stored address is compared and not dereferenced. The returned pointer comes from the
    // live vector, so an address left over from streams that no longer exist is not followed.
    for (StreamRingBuffer& stream : mProcessDataManager->GetFeedbackStreams(slot))
        if (&stream == address)
            return &stream;
    return nullptr;
}

// Calls read with the stream bound to the parameter and returns true, or returns false without
// calling it. The audio wrapper is a local object, so the callback must not keep the reference
// after it returns.
bool BaseController::VisitAudioStream(ParamId id, const std::function<void(JuceCorvaneLib::IAudioStream&)>& read)
{
    StreamRingBuffer* stream = GetBoundStream(id);
    if (stream == nullptr)
        return false;
    FeedbackAudioStream audio(*stream);
    read(audio);
    return true;
}

} // namespace Corvane::WrapperLib
