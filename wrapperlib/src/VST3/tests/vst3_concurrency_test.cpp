// The controller's three threads at once on the real sound-processing library: the host's audio
// thread plays blocks with notes and automation, the host's UI thread sets and reads parameters
// and swaps an engine, a worker posts edits and bulk notifications, and the message thread runs
// the posted work, the 20 ms output drain and the release timer.

#include "helpers/controller/ControllerTestSupport.h"

#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
using Clock = std::chrono::steady_clock;

constexpr Steinberg::int32 kBlock = 64;

/// A controller of the product tree set up for real-time blocks of kBlock frames; null when a step fails.
ControllerPtr SetUpController(Steinberg::Vst::HostApplication& host)
{
    ProductTree::Get();
    ControllerPtr controller = MakeController();
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, 48000.0};
    if (controller->initialize(&host) != Steinberg::kResultOk || controller->setupProcessing(setup) != Steinberg::kResultOk)
    {
        ADD_FAILURE() << "the controller could not be set up";
        return nullptr;
    }
    return controller;
}

ParamId IdOf(const char* name)
{
    const std::optional<ParamId> index =
        ParameterDescriptors::GetParamIdxFromName(BaseController::kProductInstrumentId, name);
    EXPECT_TRUE(index.has_value()) << name;
    return index.value_or(0);
}

TEST(ControllerRoadsConcurrency, AudioHostWorkerAndMessageThreadsShareTheController)
{
    Steinberg::Vst::HostApplication host;
    ControllerPtr controller = SetUpController(host);
    ASSERT_TRUE(controller);
    PlugInsManager& manager = *controller->GetPlugInsManager();
    manager.SetPresetTransitionKind(PlugInsManager::kTransitionSwitchAtFirstNote);
    ASSERT_EQ(controller->setActive(true), Steinberg::kResultOk);

    const auto volume = static_cast<Steinberg::Vst::ParamID>(IdOf("Master Volume"));
    const auto sustain = static_cast<Steinberg::Vst::ParamID>(IdOf("VST3_CtrlSustainOnOff"));
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> failed{false};

    std::thread audio([&] {
        platform::vst3::HostProcessData data(0, kBlock, 48000.0);
        for (int block = 0; !stop.load(); ++block)
        {
            data.Begin(block % 17 == 16 ? 0 : kBlock);
            if (block % 8 == 0)
                data.inputEvents.NoteOn(0, static_cast<int16_t>(48 + block % 24), 0.7f);
            if (block % 8 == 4)
                data.inputEvents.NoteOff(0, static_cast<int16_t>(48 + (block - 4) % 24));
            data.inputChanges.Add(sustain, (block / 32) % 2 == 0 ? 0.0 : 1.0);
            if (controller->process(data.Data()) != Steinberg::kResultOk)
                failed = true;
            blocks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    std::thread worker([&] {
        for (int round = 0; !stop.load(); ++round)
        {
            controller->SetParam(2, static_cast<ParamId>(volume), 0.3f + 0.01f * static_cast<float>(round % 20));
            controller->SetParamValueFromAnyThread(2, static_cast<ParamId>(volume), 0.5f);
            if (round % 10 == 0)
                controller->PostParamMessage(3, 1, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    // The host's UI thread: values, reads, and one engine swap taken by the running audio thread
    // (which may be slow to reach its first blocks under a sanitizer on a loaded machine).
    const auto end = Clock::now() + std::chrono::milliseconds(800);
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    bool swapped = false;
    for (int round = 0; Clock::now() < end || (!swapped && Clock::now() < giveUp); ++round)
    {
        EXPECT_EQ(controller->setParamNormalized(volume, 0.2 + 0.001 * (round % 100)), Steinberg::kResultOk);
        const double value = controller->getParamNormalized(volume);
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 1.0);
        if (!swapped && blocks.load() > 50)
        {
            const platform::vst3::HostCallLock lock;
            PrepareMainEngine(*controller);
            controller->SwapEngines(BaseController::kProductInstrumentId, 0, 0, 0);
            controller->GetSlotInfo(0).mEngineSwap = false;
            controller->LockSlots(true, 0);
            controller->LockSlots(false, 0);
            swapped = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Let the transition end and timer 0 release the old engine while everything still runs.
    const auto released = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < released &&
           controller->GetSlotInfo(0).mSwapState.load() != SlotInfo::kSwapIdle)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    audio.join();
    worker.join();

    EXPECT_FALSE(failed.load());
    EXPECT_TRUE(swapped);
    EXPECT_EQ(controller->GetSwapTimeoutCount(), 0);
    EXPECT_EQ(controller->GetSlotInfo(0).mSwapState.load(), SlotInfo::kSwapIdle);
    controller->setActive(false);
    controller->terminate();
}

// The smooth-transition settings change on the message thread (the engine cache, the remote
// console's command) while every audio block reads them.
TEST(ControllerRoadsConcurrency, TransitionSettingsChangeWhileBlocksPlay)
{
    Steinberg::Vst::HostApplication host;
    ControllerPtr controller = SetUpController(host);
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->setActive(true), Steinberg::kResultOk);
    PlugInsManager& manager = *controller->GetPlugInsManager();

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> failed{false};
    std::thread audio([&] {
        platform::vst3::HostProcessData data(0, kBlock, 48000.0);
        while (!stop.load())
        {
            data.Begin(kBlock);
            if (controller->process(data.Data()) != Steinberg::kResultOk)
                failed = true;
            blocks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const uint32_t kinds[] = {PlugInsManager::kTransitionAuto, PlugInsManager::kTransitionNone,
                              PlugInsManager::kTransitionSwitchAtFirstNote, PlugInsManager::kTransitionPlayBoth};
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    for (int round = 0; (round < 200 || blocks.load() < 100) && Clock::now() < giveUp; ++round)
    {
        manager.SetPresetTransitionKind(kinds[round % 4]);
        manager.SetWaitForAsyncLoad(round % 3 == 0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    manager.SetPresetTransitionKind(PlugInsManager::kTransitionNone);
    manager.SetWaitForAsyncLoad(false);
    stop = true;
    audio.join();

    EXPECT_FALSE(failed.load());
    EXPECT_GE(blocks.load(), 100);
    controller->setActive(false);
    controller->terminate();
}

} // namespace
#endif
