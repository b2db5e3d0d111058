/*
 * Carries preset requests from the message thread to a worker and runs the first step of each
 * load. An asynchronous request goes through a bounded queue to Work, which folds what it finds
 * into one load per slot and reports each result code. A synchronous request first has the worker
 * abandon its load and empty its queue, then loads on the calling thread. The drain flag and the
 * push and pop counts tie the two sides together: a running load polls them to learn that it
 * should give up.
 */
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/performance/ScopedTimer.h"
#include "wrapperlib/src/Presets/IPresetController.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::PresetData;
using JuceCorvaneLib::PresetLoadRequest;

namespace
{
thread_local bool tLoaderThread = false;
} // namespace

AsyncPresetLoader::AsyncPresetLoader(JuceCorvaneLib::IPresetManager* manager, IPresetController* controller)
    : PresetLoader(manager), mController(controller)
{
    // Started from the constructor body, when the queue, flags and mutex that the worker uses are
    // already initialized.
    Start("AsyncPresetLoader");
}

AsyncPresetLoader::~AsyncPresetLoader()
{
    *mAlive = false;
    // Joined here because the members are destroyed before the WorkerThread base, and a pass still
    // running would use them.
    StopWorker();
}

bool AsyncPresetLoader::IsLoaderThread() noexcept
{
    // The flag is per thread and set by Work, so it is true on the worker of any loader instance,
    // from its first pass on.
    return tLoaderThread;
}

bool AsyncPresetLoader::IsMessageThread() noexcept
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

void AsyncPresetLoader::RequestLoad(const PresetLoadRequest& request)
{
    try
    {
        if (request.asynchronous != 0)
        {
            // A full queue drops the request.
            if (mQueue.HasRoom())
            {
                // The entry at mPushed is free: the one kQueueCapacity before it has been taken.
                mQueuedSlots[mPushed % kQueueCapacity].store(request.slot, std::memory_order_release);
                // The count advances only with a successful push, which keeps it in step with the
                // pop count: after 12 pushes the next slot is stored at index 2.
                if (mQueue.TryPush(request))
                    ++mPushed;
            }
            Wake();
            return;
        }

        DrainWorker();
        PresetData record;
        TakeCurrent(request);
        if (InitPresetToLoad(request, record, true) == kReady)
            FinishLoad(GetRequest(), record);
    }
    catch (const std::exception& e)
    {
        CLOG("preset", CLog::kError, "Preset load request failed: ", e.what());
    }
    catch (...)
    {
        CLOG("preset", CLog::kError, "Preset load request failed");
    }
}

void AsyncPresetLoader::DrainWorker()
{
    // Without a running worker nobody would lower the flag, so it is not raised at all.
    if (!IsRunning())
        return;
    // Raised before the wake-up, so that a sleeping worker finds it in the pass that follows; a
    // busy one notices it through MustStop.
    mDrain.exchange(true);
    Wake();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainWaitLimitMs);
    while (IsRunning() && mDrain.load(std::memory_order_acquire))
    {
        // A worker inside a first step may wait for a second step only this thread starts: the
        // limit keeps the two waits from holding each other for good.
        if (std::chrono::steady_clock::now() >= limit)
        {
            CLOG("preset", CLog::kError, "The preset loader did not drop its queue within ", kDrainWaitLimitMs,
                 " ms; loading synchronously anyway");
            // The flag stays raised after a time-out, so the worker still empties the queue once
            // it leaves its current step.
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void AsyncPresetLoader::DiscardPending()
{
    // Drained first: a worker still loading could otherwise take its own request as current after
    // the reset below.
    DrainWorker();
    TakeCurrent(PresetLoadRequest{});
}

void AsyncPresetLoader::TakeCurrent(const PresetLoadRequest& request)
{
    // The path needs the lock because other threads copy it; the atomic flag can be read without
    // it.
    std::lock_guard lock(mCurrentMutex);
    mCurrentPath = request.path;
    mCurrentAsynchronous.store(request.asynchronous != 0, std::memory_order_release);
}

std::filesystem::path AsyncPresetLoader::GetCurrentPath() const
{
    std::lock_guard lock(mCurrentMutex);
    return mCurrentPath;
}

bool AsyncPresetLoader::Pop(PresetLoadRequest& request)
{
    if (!mQueue.TryPop(request))
        return false;
    // Counted after a successful pop, so that the count modulo the capacity is the place of the
    // oldest request still queued.
    mPopped.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void AsyncPresetLoader::DropQueue()
{
    for (PresetLoadRequest request; Pop(request);)
    {
    }
}

void AsyncPresetLoader::Work()
{
    tLoaderThread = true;
    try
    {
        // Checked again after each batch, to pick up requests that arrived while it was loading.
        while (!MustStop() && !mQueue.Empty())
        {
            // Fold everything queued, oldest first, into one request per slot: a whole-preset
            // request empties the part slots, a part request replaces its own slot only.
            std::array<std::optional<PresetLoadRequest>, 3> pending;
            for (PresetLoadRequest request; Pop(request);)
            {
                // Slots above 2 have no place in the array and are dropped.
                if (request.slot >= pending.size())
                    continue;
                if (request.slot == 0)
                    for (auto& entry : pending)
                        entry.reset();
                // Queued slots 1, 2, 0, 1 leave the whole-preset request and the last part
                // request; they load in slot order, 0 before 1.
                pending[request.slot] = std::move(request);
            }

            for (auto& entry : pending)
            {
                // Entries skipped on a stop or drain are lost, since they have already left the
                // queue.
                if (!entry || MustStop())
                    continue;
                mBusy.exchange(true);
                int code = kReady;
                try
                {
                    PresetData record;
                    TakeCurrent(*entry);
                    code = InitPresetToLoad(*entry, record, false);
                    if (code == kReady && !FinishLoad(GetRequest(), record))
                        code = kRefused;
                }
                catch (const std::exception& e)
                {
                    // Caught per entry, so that one failed load does not keep the other slots from
                    // loading.
                    CLOG("preset", CLog::kError, "Asynchronous preset load failed: ", e.what());
                    code = kRefused;
                }
                ReportCode(code);
                mBusy.exchange(false);
            }
        }
    }
    catch (const std::exception& e)
    {
        CLOG("preset", CLog::kError, "Preset loader pass failed: ", e.what());
    }
    catch (...)
    {
        CLOG("preset", CLog::kError, "Preset loader pass failed");
    }
    // Repeated here for exceptions that leave the loop before the flag is lowered there.
    mBusy.exchange(false);
    if (mDrain.load(std::memory_order_acquire))
    {
        // Emptied before the flag falls, because the thread waiting in DrainWorker goes on as soon
        // as it reads false.
        DropQueue();
        mDrain.exchange(false);
    }
}

bool AsyncPresetLoader::IsSuperseded(uint32_t slot) const
{
    // With nothing queued, the entry at the pop count is stale or unset and must not be read.
    if (mQueue.Empty())
        return false;
    const uint32_t oldest =
        mQueuedSlots[mPopped.load(std::memory_order_acquire) % kQueueCapacity].load(std::memory_order_acquire);
    // A load of slot 2 gives way to a queued 0 or 2 but not to 1; a whole-preset load gives way
    // only to another one.
    return oldest == 0 || oldest == slot;
}

int AsyncPresetLoader::Execute(PresetData& record, const PresetLoadRequest& request,
                               JuceCorvaneLib::IPresetParamWrapper* wrapper)
{
    if (mController == nullptr || MustStop() || wrapper == nullptr)
        return 2;
    // Checked here and again after each long step, so that an outdated load ends early.
    if (IsSuperseded(request.slot))
        return 2;

    JuceCorvaneLib::ScopedTimer timer("Load '" + record.id.name + "' Step 1 " +
                                          (request.asynchronous != 0 ? "Async" : "Sync"),
                                      mController->GetPerformanceRecorder());
    if (JuceCorvaneLib::IsContainerInstrument(record.id.instrumentId))
    {
        if (request.slot != 0)
            mController->ReloadParams(request.slot,
                                      static_cast<uint32_t>(record.GetInstrumentIdOfSlot(request.slot)));
        else
        {
            if (mController->AreProcessorsReady() && mController->IsProcessingSeen())
                mController->ReloadParams(0, static_cast<uint32_t>(JuceCorvaneLib::kProductInstrumentId));
            // Part 0 belongs to slot 1 and part 1 to slot 2; further parts are ignored.
            for (size_t part = 0; part < record.parts.size() && part < 2; ++part)
                mController->ReloadParams(static_cast<uint32_t>(part + 1),
                                          static_cast<uint32_t>(record.parts[part].instrumentId));
        }
    }
    if (MustStop() || IsSuperseded(request.slot))
        return 2;
    const bool loaded = LoadPreset(record, request.slot, *wrapper, mController->IsRestoringState(),
                                   request.asynchronous);
    // Even a load that succeeded answers 2 if a newer request or a stop overtook it meanwhile.
    if (MustStop() || IsSuperseded(request.slot))
        return 2;
    return loaded ? 0 : 1;
}

void AsyncPresetLoader::ReportCode(int code)
{
    if (IsMessageThread())
    {
        ShowCode(code);
        return;
    }
    // The lambda holds a bare pointer to the loader, hence the alive flag passed along with it.
    JuceCorvaneLib::PostWhileAlive(mAlive, [this, code] {
        try
        {
            ShowCode(code);
        }
        catch (const std::exception& e)
        {
            CLOG("preset", CLog::kError, "Preset load result not shown: ", e.what());
        }
    });
}

void AsyncPresetLoader::ShowCode(int code)
{
    if (mPresetManager == nullptr)
        return;
    mPresetManager->GetPresetBrowserController().ShowLoadResult(code, {});
}

} // namespace Corvane::WrapperLib
