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
#include <stdexcept>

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
    Start("AsyncPresetLoader");
}

AsyncPresetLoader::~AsyncPresetLoader()
{
    *mAlive = false;
    StopWorker();
}

bool AsyncPresetLoader::IsLoaderThread() noexcept
{
    return tLoaderThread;
}

bool AsyncPresetLoader::IsMessageThread() noexcept
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

size_t AsyncPresetLoader::GetQueuedCount() const
{
    size_t count = mQueue.Size();
    std::lock_guard lock(mAsideMutex);
    for (const auto& aside : mAside)
        count += aside.has_value() ? 1 : 0;
    return count;
}

void AsyncPresetLoader::RequestLoad(const PresetLoadRequest& request)
{
    try
    {
        if (request.asynchronous != 0)
        {
            Queued queued{request, mNextSequence++};
            const bool counted = request.slot < mQueuedPerSlot.size();
            if (counted)
                mQueuedPerSlot[request.slot].fetch_add(1, std::memory_order_acq_rel);
            // A full queue leaves the request with us.
            if (!mQueue.TryPush(std::move(queued)) && counted)
            {
                mQueuedPerSlot[request.slot].fetch_sub(1, std::memory_order_acq_rel);
                // Full: keep the newest request per slot aside rather than lose the user's choice.
                std::lock_guard lock(mAsideMutex);
                if (request.slot == 0)
                    for (auto& aside : mAside)
                        aside.reset();
                mAside[request.slot] = std::move(queued);
                mHasAside.store(true, std::memory_order_release);
                CLOG("preset", CLog::kNotice, "Preset load queue full: request for slot ", request.slot,
                     " replaces older ones");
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
    if (!IsRunning())
        return;
    mDrain.exchange(true);
    Wake();
    int waited = 0;
    while (IsRunning() && mDrain.load(std::memory_order_acquire))
    {
        if (waited >= kDrainWaitLimitMs)
        {
            CLOG("preset", CLog::kError, "The preset loader did not drop its queue within ", kDrainWaitLimitMs,
                 " ms; loading synchronously anyway");
            break;
        }
        // The worker lowers drain and signals: a state restore waits for the worker's answer, not
        // for a whole step, while a worker that stopped is still noticed within one.
        std::unique_lock lock(mDrainedMutex);
        mDrained.wait_for(lock, std::chrono::milliseconds(5),
                          [this] { return !mDrain.load(std::memory_order_acquire); });
        waited += 5;
    }
}

void AsyncPresetLoader::DiscardPending()
{
    DrainWorker();
    TakeCurrent(PresetLoadRequest{});
}

void AsyncPresetLoader::TakeCurrent(const PresetLoadRequest& request)
{
    std::lock_guard lock(mCurrentMutex);
    mCurrentPath = request.path;
    mCurrentAsynchronous.store(request.asynchronous != 0, std::memory_order_release);
}

std::filesystem::path AsyncPresetLoader::GetCurrentPath() const
{
    std::lock_guard lock(mCurrentMutex);
    return mCurrentPath;
}

void AsyncPresetLoader::DropQueue()
{
    for (Queued queued; mQueue.TryPop(queued);)
        Unqueued(queued.mRequest.slot);
    std::lock_guard lock(mAsideMutex);
    for (auto& aside : mAside)
        aside.reset();
    mHasAside.store(false, std::memory_order_release);
}

void AsyncPresetLoader::Work()
{
    tLoaderThread = true;
    try
    {
        while (!MustStop() && (!mQueue.Empty() || mHasAside.load(std::memory_order_acquire)))
        {
            // Fold everything queued into one request per slot, by the order of the requests.
            std::array<std::optional<Queued>, 3> pending;
            const auto take = [&pending](Queued&& queued) {
                const uint32_t slot = queued.mRequest.slot;
                if (slot >= pending.size())
                    return;
                if (pending[slot] && pending[slot]->mSequence > queued.mSequence)
                    return;
                if (slot == 0)
                {
                    for (auto& entry : pending)
                        if (entry && entry->mSequence < queued.mSequence)
                            entry.reset();
                }
                else if (pending[0] && pending[0]->mSequence > queued.mSequence)
                    return; // a newer whole-preset request cancels it
                pending[slot] = std::move(queued);
            };
            for (Queued queued; mQueue.TryPop(queued);)
            {
                Unqueued(queued.mRequest.slot);
                take(std::move(queued));
            }
            {
                std::lock_guard lock(mAsideMutex);
                for (auto& aside : mAside)
                    if (aside)
                    {
                        take(std::move(*aside));
                        aside.reset();
                    }
                mHasAside.store(false, std::memory_order_release);
            }

            for (auto& entry : pending)
            {
                if (!entry || MustStop())
                    continue;
                mBusy.exchange(true);
                int code = kReady;
                try
                {
                    PresetData record;
                    TakeCurrent(entry->mRequest);
                    code = InitPresetToLoad(entry->mRequest, record, false);
                    if (code == kReady && !FinishLoad(GetRequest(), record))
                        code = kRefused;
                }
                catch (const std::exception& e)
                {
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
    mBusy.exchange(false);
    if (mDrain.load(std::memory_order_acquire))
    {
        DropQueue();
        mDrain.exchange(false);
        std::lock_guard lock(mDrainedMutex); // a waiter is either before its check or inside its wait
        mDrained.notify_all();
    }
}

void AsyncPresetLoader::Unqueued(uint32_t slot) noexcept
{
    if (slot < mQueuedPerSlot.size())
        mQueuedPerSlot[slot].fetch_sub(1, std::memory_order_acq_rel);
}

bool AsyncPresetLoader::IsSuperseded(uint32_t slot) const
{
    if (mQueuedPerSlot[0].load(std::memory_order_acquire) > 0 ||
        (slot < mQueuedPerSlot.size() && mQueuedPerSlot[slot].load(std::memory_order_acquire) > 0))
        return true;
    if (!mHasAside.load(std::memory_order_acquire))
        return false;
    std::lock_guard lock(mAsideMutex);
    return mAside[0].has_value() || (slot < mAside.size() && mAside[slot].has_value());
}

int AsyncPresetLoader::Execute(PresetData& record, const PresetLoadRequest& request,
                               JuceCorvaneLib::IPresetParamWrapper* wrapper)
{
    if (mController == nullptr || MustStop() || wrapper == nullptr)
        return 2;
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
            for (size_t part = 0; part < record.parts.size() && part < 2; ++part)
                mController->ReloadParams(static_cast<uint32_t>(part + 1),
                                          static_cast<uint32_t>(record.parts[part].instrumentId));
        }
    }
    if (MustStop() || IsSuperseded(request.slot))
        return 2;
    const bool loaded = LoadPreset(record, request.slot, *wrapper, mController->IsRestoringState(),
                                   request.asynchronous);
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
