// Engine swaps, fades and processor outputs of the controller as a host drives it: the swap
// before processing starts, the swap the audio thread performs and its release by timer 0, the
// time-out of a stalled swap, the transition mode of the "auto" kind, and the return road of
// the processors' output values. Also the message listener's kinds.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerPresetAdapter.h"
#include "wrapperlib/src/actions/PolyLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
using platform::vst3::HostProcessData;
using Clock = std::chrono::steady_clock;

/// Every notification of the parameters it watches, with origin and thread.
class SwapParamListener final : public Corvane::IParamListener
{
public:
    struct Change
    {
        ParamId id;
        ParamValue value;
        int32_t origin;
    };
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mChanges.push_back({id, value, origin});
    }
    std::vector<Change> Changes()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mChanges;
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mChanges.clear();
    }

private:
    std::mutex mMutex;
    std::vector<Change> mChanges;
};

/// Counts the unsupported-rate popups the listener asks for.
class PopupCountingController : public BaseController
{
public:
    void ShowUnsupportedSampleRatePopup() override { ++mPopups; }
    std::atomic<int> mPopups{0};
};

template <typename Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline)
    {
        {
            const platform::vst3::HostCallLock lock;
            if (done())
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const platform::vst3::HostCallLock lock;
    return done();
}

class EngineSwapTest : public HostedTest
{
protected:
    void SetUp() override
    {
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, 48000.0};
        ASSERT_EQ(mController->setupProcessing(setup), Steinberg::kResultOk);
        mManager = mController->GetPlugInsManager();
        ASSERT_NE(mManager, nullptr);
    }
    void TearDown() override
    {
        if (mController)
        {
            mController->setActive(false);
            mController->terminate();
        }
    }

    PlugInHandler* PrepareEngine() { return PrepareMainEngine(*mController); }

    /// The host's audio thread, processing blocks until the object goes.
    class RunningAudio
    {
    public:
        explicit RunningAudio(EngineSwapTest& test)
            : mThread([this, &test] {
                  HostProcessData host(0, kBlock, 48000.0);
                  while (!mStop.load())
                  {
                      test.Block(host);
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  }
              })
        {
        }
        ~RunningAudio()
        {
            mStop = true;
            mThread.join();
        }

    private:
        std::atomic<bool> mStop{false};
        std::thread mThread;
    };

    /// Processes one block (with a note when asked).
    void Block(HostProcessData& host, bool note = false)
    {
        host.Begin(kBlock);
        if (note)
            host.inputEvents.NoteOn(0, 60, 0.8f);
        EXPECT_EQ(mController->process(host.Data()), Steinberg::kResultOk);
    }

    int32_t SwapState() const { return mController->GetSlotInfo(0).mSwapState.load(); }
    bool ReleaseTimerRunning() const
    {
        return mController->GetMessageListener().isTimerRunning(BaseControllerMessageListener::kReleaseTimer);
    }

    static constexpr Steinberg::int32 kBlock = 256;
    ControllerPtr mController;
    PlugInsManager* mManager = nullptr;
};

TEST_F(EngineSwapTest, BeforeTheFirstProcessCallTheTablesAreExchangedDirectly)
{
    mManager->SetPresetTransitionKind(PlugInsManager::kTransitionSwitchAtFirstNote);
    PlugInHandler* playing = mManager->GetActiveHandler(0);
    PlugInHandler* prepared = PrepareEngine();
    ASSERT_NE(prepared, nullptr);
    ASSERT_FALSE(mController->IsProcessCalled());

    const platform::vst3::HostCallLock lock;
    mController->SwapEngines(BaseController::kProductInstrumentId, 0, 0, 0);
    EXPECT_EQ(mManager->GetActiveHandler(0), prepared);
    EXPECT_EQ(mManager->GetOutgoingHandler(0), playing);
    EXPECT_EQ(mController->GetSlotInfo(0).mCurrentEngineId, BaseController::kProductInstrumentId);
    EXPECT_EQ(SwapState(), SlotInfo::kSwapIdle);
    EXPECT_FALSE(ReleaseTimerRunning());
    // The new engine waits for the controller's set-up: the audio thread keeps off the slot
    // until the controller has locked and unlocked it.
    EXPECT_TRUE(mManager->GetActiveSlotLock(0).IsWanted());
    mController->LockSlots(true, 0);
    mController->LockSlots(false, 0);
    EXPECT_FALSE(mManager->GetActiveSlotLock(0).IsWanted());
}

TEST_F(EngineSwapTest, AStalledSwapTimesOutAndTimerZeroReleasesTheOldEngineLater)
{
    mManager->SetPresetTransitionKind(PlugInsManager::kTransitionSwitchAtFirstNote);
    ASSERT_EQ(mController->setActive(true), Steinberg::kResultOk);
    HostProcessData host(0, kBlock, 48000.0);
    Block(host);
    PrepareEngine();

    // Processing stalls: the swap is never taken.
    const auto start = Clock::now();
    {
        const platform::vst3::HostCallLock lock;
        mController->SwapEngines(BaseController::kProductInstrumentId, 0, 0, 0);
    }
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(500));
    EXPECT_LT(waited, std::chrono::seconds(3));
    EXPECT_EQ(mController->GetSwapTimeoutCount(), 1);
    EXPECT_EQ(SwapState(), SlotInfo::kSwapRequested);
    EXPECT_TRUE(mController->IsSlotTransitionInProgress());
    ASSERT_NE(mController->GetPresetManager(), nullptr);
    EXPECT_TRUE(mController->GetPresetManager()->IsPresetTransitionInProgress()) << "what the console asks";
    EXPECT_TRUE(WaitFor([&] { return ReleaseTimerRunning(); }));

    // Processing resumes: the swap is made at the block start, the old engine plays until the
    // first note, fades out fast, and timer 0 hands it to the cache.
    Block(host);
    EXPECT_EQ(SwapState(), SlotInfo::kSwapInProgress);
    EXPECT_NE(mManager->GetOutgoingHandler(0), nullptr);
    {
        // The controller's set-up of the new engine lets the audio thread take the slot.
        const platform::vst3::HostCallLock lock;
        mController->LockSlots(true, 0);
        mController->LockSlots(false, 0);
    }
    Block(host, true);
    for (int block = 0; block < 8 && SwapState() == SlotInfo::kSwapInProgress; ++block)
        Block(host);
    EXPECT_TRUE(WaitFor([&] { return SwapState() == SlotInfo::kSwapIdle && !ReleaseTimerRunning(); }));
    EXPECT_FALSE(mController->IsSlotTransitionInProgress());
    EXPECT_EQ(mManager->GetOutgoingHandler(0), nullptr);
    EXPECT_EQ(mController->GetTransitionState().mSlotStates[0], SlotTransitionState::kMainPlays);
}

// A second swap while the first one's old engine still plays: the new engine takes the place
// of the intermediate one, which goes back to the prepared table; the old engine keeps playing.
TEST_F(EngineSwapTest, ASecondSwapDuringATransitionReplacesTheIntermediateEngine)
{
    mManager->SetPresetTransitionKind(PlugInsManager::kTransitionSwitchAtFirstNote);
    ASSERT_EQ(mController->setActive(true), Steinberg::kResultOk);
    HostProcessData host(0, kBlock, 48000.0);
    Block(host);
    PlugInHandler* playing = mManager->GetActiveHandler(0);
    // Processing stalls during each request: the next block takes it.
    const auto swapAtNextBlock = [&](uint32_t engine) {
        {
            const platform::vst3::HostCallLock lock;
            mController->SwapEngines(engine, 0, 0, 0);
        }
        Block(host);
        const platform::vst3::HostCallLock lock;
        mController->LockSlots(true, 0);
        mController->LockSlots(false, 0);
    };
    PlugInHandler* intermediate = PrepareEngine();
    swapAtNextBlock(BaseController::kProductInstrumentId);
    ASSERT_EQ(mManager->GetActiveHandler(0), intermediate);
    ASSERT_EQ(mController->GetTransitionState().mSlotStates[0], SlotTransitionState::kAlternatePlays);

    PlugInHandler* latest = PrepareEngine();
    ASSERT_NE(latest, nullptr);
    constexpr uint32_t kLatestEngine = 77;
    swapAtNextBlock(kLatestEngine);
    EXPECT_EQ(mManager->GetActiveHandler(0), latest);
    EXPECT_EQ(mManager->GetPreparedSlot(0).mHandler.get(), intermediate);
    EXPECT_EQ(mManager->GetOutgoingHandler(0), playing);
    EXPECT_EQ(mController->GetSlotInfo(0).mCurrentEngineId, kLatestEngine);
    EXPECT_EQ(SwapState(), SlotInfo::kSwapInProgress);
    EXPECT_EQ(mController->GetTransitionState().mSlotStates[0], SlotTransitionState::kAlternatePlays);
}

TEST_F(EngineSwapTest, DeactivationDuringATransitionLeavesTheSwapDone)
{
    mManager->SetPresetTransitionKind(PlugInsManager::kTransitionPlayBoth);
    mController->setActive(true);
    HostProcessData host(0, kBlock, 48000.0);
    Block(host);
    PrepareEngine();
    {
        const platform::vst3::HostCallLock lock;
        mController->SwapEngines(BaseController::kProductInstrumentId, 0, 0, 0);
    }
    Block(host);
    ASSERT_EQ(SwapState(), SlotInfo::kSwapInProgress);
    const platform::vst3::HostCallLock lock; // timer 0 waits meanwhile
    mController->setActive(false);
    EXPECT_EQ(SwapState(), SlotInfo::kSwapDone);
    mController->ReleasePendingProcessors();
    EXPECT_EQ(SwapState(), SlotInfo::kSwapIdle);
    EXPECT_EQ(mManager->GetOutgoingHandler(0), nullptr);
}

TEST_F(EngineSwapTest, TheAutoKindSwitchesAtTheFirstNoteOnlyWithThreeEngines)
{
    struct Case
    {
        uint32_t engines; // slots holding an engine before the swap
        uint32_t mode;
    };
    for (const Case& c : {Case{3, PlugInsManager::kTransitionSwitchAtFirstNote}, Case{1, PlugInsManager::kTransitionPlayBoth}})
    {
        mManager->SetPresetTransitionKind(PlugInsManager::kTransitionAuto);
        mController->setActive(true);
        for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
            mController->GetSlotInfo(slot).mCurrentEngineId = slot < c.engines ? 73 : 0;
        PrepareEngine();
        {
            const RunningAudio audio(*this);
            // The swap goes through the audio thread once it processes.
            while (!mController->IsProcessCalled())
                std::this_thread::yield();
            const platform::vst3::HostCallLock lock;
            mController->SwapEngines(BaseController::kProductInstrumentId, 0, 0, 0);
        }
        EXPECT_EQ(mController->GetSwapTimeoutCount(), 0);
        EXPECT_EQ(mController->GetTransitionState().mTransitionMode, c.mode) << c.engines;
        mController->setActive(false);
        const platform::vst3::HostCallLock lock;
        mController->ReleasePendingProcessors();
        mController->LockSlots(true, 0);
        mController->LockSlots(false, 0);
    }
}

TEST_F(EngineSwapTest, AFadeOutRequestIsServedByTheAudioThread)
{
    mController->setActive(true);
    HostProcessData host(0, kBlock, 48000.0);
    Block(host);
    const RunningAudio audio(*this);
    {
        const platform::vst3::HostCallLock lock;
        mController->WaitForSlotFadeOut(0);
    }
    EXPECT_EQ(mController->GetSlotInfo(0).mFadeState.load(), SlotInfo::kSilent);
    // Already silent: returns at once. The quickest of a few calls is timed, so that one
    // preemption on a loaded machine does not pass for a wait.
    const platform::vst3::HostCallLock lock;
    auto quickest = Clock::duration::max();
    for (int call = 0; call < 3; ++call)
    {
        const auto start = Clock::now();
        mController->WaitForSlotFadeOut(0);
        quickest = std::min(quickest, Clock::now() - start);
    }
    EXPECT_LT(quickest, std::chrono::milliseconds(50));
}

// A slot whose fade-out has not ended within the reset's wait is not reported: the load goes on.
TEST_F(EngineSwapTest, ASlotResetThatDoesNotEndInTimeIsNotReported)
{
    mController->setActive(true);
    HostProcessData host(0, kBlock, 48000.0);
    Block(host);
    ControllerPresetAdapter adapter(*mController);
    // No block follows: the requested fade-out is still pending when the wait ends.
    const platform::vst3::HostCallLock lock;
    EXPECT_TRUE(adapter.ResetSlotAndWait(0, std::chrono::milliseconds(100)));
}

// ---- The engine step of a preset's load, as the preset manager calls it ----------------------

struct EngineStepCase
{
    const char* name;
    uint32_t kind;   // the manager's preset transition kind
    bool processing; // the host's audio thread runs
    bool swapped;    // the step swaps the prepared engine in (and answers so)
};

class PresetEngineStep : public EngineSwapTest, public ::testing::WithParamInterface<EngineStepCase>
{
};

// A swap needs a transition and a running audio thread; otherwise the step waits for the
// slot's fade-out, and the prepared engine stays for the exchange of the slot's sets.
TEST_P(PresetEngineStep, SwapsWithATransitionWhileProcessingAndElseWaitsForTheFadeOut)
{
    const EngineStepCase& c = GetParam();
    mManager->SetPresetTransitionKind(c.kind);
    ASSERT_EQ(mController->setActive(true), Steinberg::kResultOk);
    PlugInHandler* playing = mManager->GetActiveHandler(0);
    PlugInHandler* prepared = PrepareEngine();
    ASSERT_NE(prepared, nullptr);
    ControllerPresetAdapter adapter(*mController);
    std::optional<RunningAudio> audio;
    if (c.processing)
    {
        audio.emplace(*this);
        while (!mController->IsProcessCalled())
            std::this_thread::yield();
    }
    const platform::vst3::HostCallLock lock;
    EXPECT_EQ(adapter.LoadSlotEngine(0, BaseController::kProductInstrumentId, false), c.swapped);
    EXPECT_EQ(mManager->GetActiveHandler(0), c.swapped ? prepared : playing);
    EXPECT_EQ(mManager->GetPreparedSlot(0).mHandler.get(), c.swapped ? nullptr : prepared);
    EXPECT_EQ(mController->GetSwapTimeoutCount(), 0);
    const bool waited = c.processing && !c.swapped;
    if (waited)
    {
        EXPECT_EQ(mController->GetSlotInfo(0).mFadeState.load(), SlotInfo::kSilent);
        // Once the slot is locked the load lets it play again.
        adapter.SetSlotTransitionIdle(0);
    }
    if (!c.swapped)
    {
        EXPECT_EQ(mController->GetSlotInfo(0).mFadeState.load(), SlotInfo::kPlaying);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresetEngineStep,
    ::testing::Values(EngineStepCase{"TransitionWhileProcessing", PlugInsManager::kTransitionSwitchAtFirstNote, true, true},
                      EngineStepCase{"NoTransitionWhileProcessing", PlugInsManager::kTransitionNone, true, false},
                      EngineStepCase{"TransitionBeforeProcessing", PlugInsManager::kTransitionSwitchAtFirstNote, false,
                                     false}),
    [](const ::testing::TestParamInfo<EngineStepCase>& info) { return std::string(info.param.name); });

/// A preset load's engine step as the preset manager runs it: the engine step, then the slot
/// locked around the exchange of its sets.
class PresetEngineLoad : public EngineSwapTest
{
protected:
    void SetUp() override
    {
        EngineSwapTest::SetUp();
        mManager->SetPresetTransitionKind(PlugInsManager::kTransitionSwitchAtFirstNote);
        ASSERT_EQ(mController->setActive(true), Steinberg::kResultOk);
        mAudio.emplace(*this);
        while (!mController->IsProcessCalled())
            std::this_thread::yield();
    }
    void TearDown() override
    {
        mAudio.reset();
        EngineSwapTest::TearDown();
    }
    bool Load(uint32_t engine)
    {
        const platform::vst3::HostCallLock lock;
        ControllerPresetAdapter adapter(*mController);
        const bool swapped = adapter.LoadSlotEngine(0, engine, false);
        mController->LockSlots(true, 0);
        mController->SwapParameterSets(0, false);
        mController->LockSlots(false, 0);
        return swapped;
    }

    std::optional<RunningAudio> mAudio;
};

// The swap took the prepared engine: the exchange of the sets that follows keeps it playing
// instead of swapping in what the prepared entry holds after the release.
TEST_F(PresetEngineLoad, TheExchangeOfTheSetsKeepsTheEngineTheSwapTook)
{
    PlugInHandler* prepared = PrepareEngine();
    ASSERT_NE(prepared, nullptr);
    ASSERT_TRUE(Load(BaseController::kProductInstrumentId));
    EXPECT_EQ(mManager->GetActiveHandler(0), prepared);
    EXPECT_FALSE(mController->GetSlotInfo(0).mEngineSwap);
    EXPECT_FALSE(mController->IsPreparedEngineTaken(0));
}

// A second load while the first one's old engine still plays: the intermediate engine goes back
// to the prepared table and the step releases it, so no exchange can bring it back.
TEST_F(PresetEngineLoad, TheStepReleasesThePreparedEntriesAfterItsSwap)
{
    PlugInHandler* intermediate = PrepareEngine();
    ASSERT_TRUE(Load(BaseController::kProductInstrumentId));
    ASSERT_EQ(mManager->GetActiveHandler(0), intermediate);
    PlugInHandler* latest = PrepareEngine();
    ASSERT_NE(latest, nullptr);
    ASSERT_TRUE(Load(BaseController::kProductInstrumentId));
    EXPECT_EQ(mManager->GetActiveHandler(0), latest);
    EXPECT_FALSE(mManager->GetPreparedSlot(0).HasHandler());
    EXPECT_EQ(mController->GetSwapTimeoutCount(), 0);
}

TEST_F(EngineSwapTest, ProcessorOutputsBecomeProcessorEditsWhenTheyChange)
{
    const platform::vst3::HostCallLock lock;
    SlotOutputRecord& back = mManager->GetBackOutputRecord(0);
    ASSERT_FALSE(back.mPrimary.empty() && back.mSecondary.empty()) << "the instrument reports no outputs";
    SwapParamListener listener;
    for (const auto* list : {&back.mPrimary, &back.mSecondary})
        for (const SlotOutputEntry& entry : *list)
            mController->AttachParamAction(entry.mParamId, &listener);
    const auto floatEdits = [&] {
        size_t count = 0;
        for (const auto& change : listener.Changes())
        {
            EXPECT_EQ(change.origin, 3) << change.id;
            count += change.value.IsFloat() ? 1 : 0;
        }
        listener.Clear();
        return count;
    };
    /// Moves every continuous float entry of a list away from its parameter's value.
    const auto move = [&](std::vector<SlotOutputEntry>& entries) {
        size_t moved = 0;
        for (SlotOutputEntry& entry : entries)
            if (entry.mValue.IsFloat() && !mController->GetParamDescriptor(entry.mParamId).mDiscrete)
            {
                entry.mValue.SetFloat(mController->GetParamValue(entry.mParamId) == 0.25f ? 0.75f : 0.25f);
                ++moved;
            }
        return moved;
    };

    // Once the parameters follow the record, equal values make no edit.
    mController->DispatchProcessorOutputs();
    listener.Clear();
    mController->DispatchProcessorOutputs();
    EXPECT_EQ(floatEdits(), 0u);

    // Changed primary values are origin-3 edits; secondary ones only while the editor shows.
    const size_t primary = move(back.mPrimary);
    const size_t secondary = move(back.mSecondary);
    ASSERT_GT(primary + secondary, 0u);
    mController->DispatchProcessorOutputs();
    EXPECT_EQ(floatEdits(), primary);
    BaseControllerTestAccess::SetGuiVisible(*mController, 0, true);
    mController->DispatchProcessorOutputs();
    EXPECT_EQ(floatEdits(), secondary);
    BaseControllerTestAccess::SetGuiVisible(*mController, 0, false);
    for (const auto* list : {&back.mPrimary, &back.mSecondary})
        for (const SlotOutputEntry& entry : *list)
            mController->DetachParamAction(entry.mParamId, &listener);
}

// A discrete output value is an engine position: the parameter takes the item whose processor
// value it is (positions counted by the descriptor's items: the engine declares no value counts).
TEST_F(EngineSwapTest, ADiscreteOutputIsReadAsTheItemOfItsEnginePosition)
{
    const platform::vst3::HostCallLock lock;
    PlugInHandler* engine = mManager->GetActiveHandler(0);
    ASSERT_NE(engine, nullptr);
    const InstrumentParamDesc& table = mController->GetProductParamDesc();
    const auto& host = table.GetVstParamDescriptors();
    constexpr uint32_t kNoCount = 0xFFFFFFF0u;
    ASSERT_EQ(engine->GetConversionSetting(kNoCount), 0u);

    // A discrete parameter of three items or more whose processor positions are all in range
    // (a reordered one when the product has one).
    ParamId id = kInvalidParamId;
    bool reordered = false;
    for (uint32_t index = 0; index < host.size() && !reordered; ++index)
    {
        const ItemList& items = host[index].GetItemList();
        const auto n = static_cast<int32_t>(items.texts.size());
        if (!host[index].mDiscrete || n < 3 || items.processorValues.size() != items.texts.size())
            continue;
        bool inRange = true;
        bool moved = false;
        for (int32_t i = 0; i < n; ++i)
        {
            inRange = inRange && items.processorValues[i] >= 0 && items.processorValues[i] < n;
            moved = moved || items.processorValues[i] != i;
        }
        if (inRange && (id == kInvalidParamId || moved))
        {
            id = static_cast<ParamId>(index);
            reordered = moved;
        }
    }
    ASSERT_NE(id, kInvalidParamId) << "the product has discrete parameters";
    const ItemList& items = table.GetDescriptor(id).GetItemList();
    const auto n = static_cast<uint32_t>(items.texts.size());
    const float previous = mController->GetParamValue(id);
    SwapParamListener listener;
    mController->AttachParamAction(id, &listener);
    for (uint32_t i = 0; i < n; ++i)
    {
        const int32_t position = items.processorValues[i];
        if (position < 0 || position >= static_cast<int32_t>(n))
            continue;
        SCOPED_TRACE(items.texts[i]);
        const float value = static_cast<float>((position + 0.5) / n);
        mController->ApplyProcessorOutput(0, id, ParamValue(value), kNoCount);
        EXPECT_FLOAT_EQ(mController->GetParamValue(id), static_cast<float>(i) / static_cast<float>(n - 1));
        listener.Clear();
        // The same position again converts to the current value: no edit.
        mController->ApplyProcessorOutput(0, id, ParamValue(value), kNoCount);
        EXPECT_TRUE(listener.Changes().empty());
    }
    // Another slot's entry is not this parameter's.
    const float before = mController->GetParamValue(id);
    mController->ApplyProcessorOutput(1, id, ParamValue(0.0f), kNoCount);
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), before);

    mController->DetachParamAction(id, &listener);
    mController->SetParam(2, id, previous);
}

// An edit of an internal parameter that the slot's poly limiter overrides sends the limiter's value:
// the engine ends the next block with the overriding value, not the edited one.
TEST_F(EngineSwapTest, AnEditOfAnOverriddenParameterSendsThePolyLimitersValue)
{
    ASSERT_EQ(mController->setActive(true), Steinberg::kResultOk);
    HostProcessData host(0, kBlock, 48000.0);
    PlugInHandler* engine = mManager->GetActiveHandler(0);
    ASSERT_NE(engine, nullptr);
    PolyLimiter* limiter = mController->GetSlotInfo(0).mPolyLimiter.get();
    ASSERT_NE(limiter, nullptr) << "the product's actions give slot 0 a poly limiter";
    const InstrumentParamDesc& table = mController->GetProductParamDesc();
    const auto& internal = table.GetInternalParamDescriptors();
    ParamId id = kInvalidParamId;
    for (uint32_t index = 0; index < internal.size() && id == kInvalidParamId; ++index)
    {
        const ParamDescriptor& d = internal[index];
        if (d.mDefaultValue.IsFloat() && !d.mDiscrete && !d.mHasStream && d.mProcessorParamIndex >= 0 &&
            d.mTransmission == kTransmitToMainProcessor)
            id = MakeParamId(0, index, true);
    }
    ASSERT_NE(id, kInvalidParamId);
    const auto engineIndex = static_cast<uint32_t>(table.GetDescriptor(id).mProcessorParamIndex);
    const float previous = mController->GetParamValue(id);
    const auto engineValueAfterEdit = [&](float edited, bool overridden) {
        {
            const platform::vst3::HostCallLock lock;
            limiter->SetOverriddenParam(0, {overridden, id, 0.8f});
            mController->SetParam(2, id, edited);
        }
        Block(host);
        float value = -1.0f;
        EXPECT_TRUE(engine->GetProcessorParamValue(engineIndex, value));
        return value;
    };
    const float high = engineValueAfterEdit(0.8f, false);
    const float low = engineValueAfterEdit(0.2f, false);
    ASSERT_NE(high, low) << "the engine holds what it was sent";
    EXPECT_EQ(engineValueAfterEdit(0.2f, true), high) << "the limiter's value";
    EXPECT_EQ(engineValueAfterEdit(0.2f, false), low) << "a disabled record overrides nothing";
    const platform::vst3::HostCallLock lock;
    limiter->SetOverriddenParam(0, {});
    mController->SetParam(2, id, previous);
}

TEST_F(EngineSwapTest, AValueMovedIntoAPostedMessageIsNoLongerTheCallers)
{
    const uint8_t bytes[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    std::thread worker([&] {
        // An unknown id: the messages change nothing when they arrive.
        ParamValue moved(bytes, sizeof bytes);
        EXPECT_TRUE(mController->SetParam(2, kInvalidParamId, std::move(moved)));
        EXPECT_TRUE(moved.IsFloat());
        EXPECT_EQ(moved.GetFloat(), 0.0f);
        ParamValue alsoMoved(bytes, sizeof bytes);
        EXPECT_TRUE(mController->SetParamValueFromAnyThread(2, kInvalidParamId, std::move(alsoMoved)));
        EXPECT_TRUE(alsoMoved.IsFloat());
        const ParamValue kept(bytes, sizeof bytes);
        EXPECT_TRUE(mController->SetParam(2, kInvalidParamId, kept));
        EXPECT_TRUE(kept.IsData()) << "a value the caller keeps is copied";
    });
    worker.join();
}

/// The controller's listener that also keeps what each posted message carried.
class RecordingMessageListener final : public BaseControllerMessageListener
{
public:
    struct Posted
    {
        int32_t kind, a, b;
        ParamValue value;
        bool slotZeroPending; ///< slot 0's refresh flag when the message arrived
    };
    explicit RecordingMessageListener(BaseController& controller)
        : BaseControllerMessageListener(controller), mController(controller)
    {
    }
    void handleMessage(const juce::Message& message) override
    {
        if (const auto* posted = dynamic_cast<const PostMessageToMessageQueue*>(&message))
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mPosted.push_back({posted->mKind, posted->mA, posted->mB, posted->mValue,
                               mController.GetSlotInfo(0).mNotifyPending.load()});
        }
        BaseControllerMessageListener::handleMessage(message);
    }
    std::vector<Posted> Received()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mPosted;
    }

private:
    BaseController& mController;
    std::mutex mMutex;
    std::vector<Posted> mPosted;
};

// The bulk notification from a worker: the refresh flags first, then one message to the
// message thread naming the type, slot 0 and a float 0.0; other kinds carry B = -1 and the value.
TEST_F(EngineSwapTest, ABulkNotificationFromAWorkerPostsSlotZeroAndAZeroFloat)
{
    auto* recorder = new RecordingMessageListener(*mController);
    std::unique_ptr<BaseControllerMessageListener> original;
    {
        const platform::vst3::HostCallLock lock;
        original = BaseControllerTestAccess::SwapMessageListener(
            *mController, std::unique_ptr<BaseControllerMessageListener>(recorder));
        mController->GetSlotInfo(0).mNotifyPending = false;
    }
    std::thread worker([&] {
        mController->PostParamMessage(PostMessageToMessageQueue::kNotifySlots, 1, 0.75f);
        // An unknown id: the write changes nothing when it arrives.
        mController->PostParamMessage(PostMessageToMessageQueue::kSetParam, 2, 0.5f);
    });
    worker.join();
    ASSERT_TRUE(WaitFor([&] { return recorder->Received().size() >= 2; }));
    const std::vector<RecordingMessageListener::Posted> posted = recorder->Received();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(std::make_tuple(posted[0].kind, posted[0].a, posted[0].b),
              std::make_tuple(int32_t(PostMessageToMessageQueue::kNotifySlots), 1, 0));
    EXPECT_TRUE(posted[0].slotZeroPending) << "the flags are set before the message runs";
    ASSERT_TRUE(posted[0].value.IsFloat());
    EXPECT_EQ(posted[0].value.GetFloat(), 0.0f) << "not the value given";
    EXPECT_EQ(std::make_tuple(posted[1].kind, posted[1].a, posted[1].b),
              std::make_tuple(int32_t(PostMessageToMessageQueue::kSetParam), 2, -1));
    ASSERT_TRUE(posted[1].value.IsFloat());
    EXPECT_EQ(posted[1].value.GetFloat(), 0.5f);
    const platform::vst3::HostCallLock lock;
    BaseControllerTestAccess::SwapMessageListener(*mController, std::move(original));
}

TEST_F(EngineSwapTest, MessagesRunOnTheMessageThreadUntilTheListenerIsDetached)
{
    const std::optional<ParamId> index =
        ParameterDescriptors::GetParamIdxFromName(BaseController::kProductInstrumentId, "Master Volume");
    ASSERT_TRUE(index);
    const ParamId volume = *index;
    SwapParamListener listener;
    {
        const platform::vst3::HostCallLock lock;
        mController->AttachParamAction(volume, &listener);
    }

    // Kind 0 and kind 1 from a worker; the value's copy travels with the message.
    std::thread worker([&] {
        EXPECT_TRUE(mController->SetParam(2, volume, 0.25f));
        EXPECT_TRUE(mController->SetParamValueFromAnyThread(2, volume, 0.5f));
        mController->PostParamMessage(3, 1, 0.0f); // bulk notification of type 1
    });
    worker.join();
    ASSERT_TRUE(WaitFor([&] {
        const auto changes = listener.Changes();
        return !changes.empty() && changes.back().origin == 1;
    }));
    std::vector<int32_t> origins;
    for (const auto& change : listener.Changes())
        origins.push_back(change.origin);
    ASSERT_GE(origins.size(), 3u);
    EXPECT_EQ(origins[0], 2);
    EXPECT_EQ(origins[1], 2);
    EXPECT_EQ(origins.back(), 1);
    EXPECT_FALSE(mController->GetSlotInfo(0).mNotifyPending);
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_FLOAT_EQ(mController->GetParamValue(volume), 0.5f);
    }

    // A detached listener drops what still arrives.
    listener.Clear();
    mController->GetMessageListener().Detach();
    std::thread late([&] { mController->SetParam(2, volume, 0.75f); });
    late.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_FLOAT_EQ(mController->GetParamValue(volume), 0.5f);
        mController->DetachParamAction(volume, &listener);
    }
    EXPECT_TRUE(listener.Changes().empty());
}

TEST(ControllerMessageTest, AnUnsupportedRateAsksForThePopupOnce)
{
    ProductTree::Get();
    Steinberg::Vst::HostApplication host;
    ControllerPtr controller(new PopupCountingController());
    controller->FindDescriptionFiles("strikefront.so");
    ASSERT_EQ(controller->initialize(&host), Steinberg::kResultOk);
    auto& counting = static_cast<PopupCountingController&>(*controller);
    for (const double rate : {32000.0, 32000.0, 48000.0, 400000.0})
    {
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, rate};
        controller->setupProcessing(setup);
    }
    EXPECT_EQ(counting.mPopups.load(), 2);
    controller->terminate();
}

} // namespace
#endif
