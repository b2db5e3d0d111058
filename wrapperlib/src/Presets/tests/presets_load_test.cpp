// The two-step preset load on a running message loop: step 1 on the loader's worker fills the
// staging set only, step 2 on the message thread swaps it in and ends the load; synchronous
// loads; folding of queued requests; refusals; shutdown with a second step pending; and a host
// thread loading against the message thread.
#include "helpers/presets/PresetsLoadSupport.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

using namespace Corvane::WrapperLib::PresetsTesting;

namespace
{
constexpr const char* kPitch = "Pitch Center";

class AtomicCountingListener : public IParamListener
{
public:
    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override { ++mCalls; }
    std::atomic<int> mCalls{0};
};

class LoadEndListener : public JuceCorvaneLib::IPresetManager::IListener
{
public:
    void OnPresetListChanged() override {}
    void OnCurrentPresetChanged() override {}
    void OnPresetLoadEnded() override { ++mEnded; }
    int mEnded = 0;
};

class PresetLoad : public ::testing::Test, public LoadFixture
{
protected:
    ParamId Pitch() { return *mController.IdOfName(kPitch); }
    /// First steps off the message thread stop at the gate while it is closed.
    void HoldWorkerAt(Gate& gate)
    {
        mController.mProcessorsReady = true;
        mController.mSettleHook = [&gate] {
            if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
                gate.Pass();
        };
    }
    float Value(int target) { return mController.Find(Pitch(), target)->GetParamValue().GetFloat(); }
    size_t StepTwoCount()
    {
        return static_cast<size_t>(std::count(mController.mJournal.begin(), mController.mJournal.end(), "notify 4"));
    }
    bool HasNamedValue(const std::string& name)
    {
        const char* unit = nullptr;
        float value = 0.0f;
        return mController.mPerformance.GetNamedValue(name, unit, value);
    }
};
} // namespace

TEST_F(PresetLoad, AsynchronousLoadFillsStagingThenSwapsInStepTwo)
{
    const auto path = WritePreset("Grand", {{kPitch, 0.8f}});
    AtomicCountingListener live;
    AtomicCountingListener staging;
    mController.mNotifier.AddListener(Pitch(), &live);
    mController.mNotifier.AddListener(Pitch(), &staging, true);
    LoadEndListener ended;
    mManager->AddListener(&ended);

    // A render reading the live set while step 1 runs sees only the old value.
    std::atomic<bool> rendering{true};
    std::atomic<int> disturbed{0};
    BaseParameter* liveParameter = mController.Find(Pitch(), 0);
    std::thread render([&] {
        while (rendering.load())
            if (liveParameter->GetParamValue().GetFloat() != 0.5f)
                ++disturbed;
    });
    mManager->RequestPresetLoad(Request(path, 0, true));
    const bool stepOneDone = WaitUntil([&] { return mManager->IsStep2Pending(); });
    rendering = false;
    render.join();
    ASSERT_TRUE(stepOneDone);
    EXPECT_EQ(disturbed.load(), 0);
    EXPECT_FLOAT_EQ(Value(0), 0.5f);
    EXPECT_FLOAT_EQ(Value(1), 0.8f);
    EXPECT_EQ(live.mCalls.load(), 0);
    EXPECT_TRUE(mController.mUndoSteps.empty());

    ASSERT_TRUE(PumpUntil([&] { return !mBrowser->mFinished.empty() && !mBrowser->mCodes.empty(); }));
    EXPECT_FLOAT_EQ(Value(0), 0.8f);
    EXPECT_EQ(mController.mNotifier.GetListenerCount(Pitch(), false), 2u) << "staging listeners merged";
    EXPECT_EQ(mController.mNotifier.GetListenerCount(Pitch(), true), 0u);
    EXPECT_EQ(mController.mUndoSteps, (std::vector<std::string>{"Preset Load : Grand"}));
    EXPECT_EQ(ended.mEnded, 1);
    EXPECT_EQ(mController.mRestartNotices, 1);
    EXPECT_EQ(mController.mJournal,
              (std::vector<std::string>{"lock 0", "unlock 0", "notify 4"}));
    EXPECT_EQ(mBrowser->mCodes, (std::vector<int>{0}));
    EXPECT_EQ(mBrowser->mLoaded, (std::vector<std::string>{"Grand"}));
    EXPECT_EQ(mManager->GetEditedPreset().id.name, "Grand");
    EXPECT_FALSE(mController.IsPresetLoading());
    EXPECT_FLOAT_EQ(mController.Find(*mController.IdOfName("PresetLoading"), 0)->GetParamValue().GetFloat(), 0.0f);
    EXPECT_TRUE(HasNamedValue("Load 'Grand' Step 1 Async"));
    EXPECT_TRUE(HasNamedValue("Load 'Grand' Step 2"));
    mManager->RemoveListener(&ended);
    mController.mNotifier.RemoveListener(Pitch(), &live);
    mController.mNotifier.RemoveListener(Pitch(), &staging);
}

TEST_F(PresetLoad, SynchronousLoadRunsBothStepsAtOnce)
{
    const auto path = WritePreset("Upright", {{kPitch, 0.3f}});
    mController.mProcessorsReady = true;
    std::vector<int> loadingStates;
    mController.mSettleHook = [&] { loadingStates.push_back(Loader().GetLoadingState()); };

    mManager->RequestPresetLoad(Request(path, 0, false));
    EXPECT_FLOAT_EQ(Value(0), 0.3f);
    EXPECT_EQ(StepTwoCount(), 1u);
    EXPECT_EQ(mController.mUndoSteps, (std::vector<std::string>{"Preset Load : Upright"}));
    EXPECT_EQ(mBrowser->mFinished, (std::vector<bool>{false}));
    EXPECT_TRUE(mBrowser->mCodes.empty()) << "only queued loads report a code";
    ASSERT_FALSE(loadingStates.empty());
    for (int state : loadingStates)
        EXPECT_EQ(state, 0) << "never busy during a synchronous load";
    EXPECT_TRUE(HasNamedValue("Load 'Upright' Step 1 Sync"));
}

TEST_F(PresetLoad, QueuedRequestsFoldToTheLastPerSlot)
{
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < 20; ++i)
        paths.push_back(WritePreset("P" + std::to_string(i), {{kPitch, 0.01f * static_cast<float>(i)}}));
    const auto hold = WritePreset("Hold", {});
    const auto hold2 = WritePreset("Hold2", {});
    Gate gate;
    HoldWorkerAt(gate);

    // Slot 1, slot 2, then slot 0, all queued behind a running load: only slot 0 loads.
    gate.Close();
    mManager->RequestPresetLoad(Request(hold, 0, true));
    ASSERT_TRUE(gate.WaitForVisitor(std::chrono::seconds(10)));
    EXPECT_EQ(Loader().GetLoadingState(), 1);
    EXPECT_TRUE(Loader().IsBusy());
    mManager->RequestPresetLoad(Request(paths[1], 1, true));
    mManager->RequestPresetLoad(Request(paths[2], 2, true));
    mManager->RequestPresetLoad(Request(paths[0], 0, true));
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return mBrowser->mCodes.size() == 2 && !mManager->IsStep2Pending(); }));
    EXPECT_EQ(mManager->FirstSteps(), (std::vector<std::string>{"Hold", "P0"}));
    EXPECT_EQ(mBrowser->mCodes, (std::vector<int>{0, 0}));
    EXPECT_EQ(Loader().GetLoadingState(), 0);
    EXPECT_FALSE(Loader().IsBusy());

    // A request for slot 3 alone loads and reports nothing.
    mManager->RequestPresetLoad(Request(paths[3], 3, true));
    PumpUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_EQ(mManager->FirstSteps().size(), 2u);
    EXPECT_EQ(mBrowser->mCodes.size(), 2u);

    // Eleven behind a running load (slots 0 x8, 1, 2, then 1 again): the queue keeps the tenth and
    // drops the eleventh without a word; the pass after loads the last kept request per slot.
    gate.Close();
    mManager->RequestPresetLoad(Request(hold2, 0, true));
    ASSERT_TRUE(gate.WaitForVisitor(std::chrono::seconds(10)));
    {
        Corvane::LogCapture log({"preset"});
        const uint32_t slots[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 1};
        for (size_t i = 0; i < std::size(slots); ++i)
        {
            mManager->RequestPresetLoad(Request(paths[i], slots[i], true));
            EXPECT_EQ(Loader().GetQueuedCount(), std::min<size_t>(i + 1, 10)) << i;
        }
        EXPECT_EQ(log.Lines(), std::vector<std::string>{});
    }
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return mBrowser->mCodes.size() == 6 && !mManager->IsStep2Pending(); }));
    const std::vector<std::string> steps = mManager->FirstSteps();
    EXPECT_EQ(std::vector<std::string>(steps.begin() + 2, steps.end()),
              (std::vector<std::string>{"Hold2", "P7", "P8", "P9"}));
    EXPECT_EQ(mBrowser->mCodes, (std::vector<int>(6, 0)));
    EXPECT_EQ(Loader().GetQueuedCount(), 0u);
}

// The second step ends the load (slot notification 4, which lowers the loading flag) before
// the keyboards' screens refresh to the loaded preset.
TEST_F(PresetLoad, TheKeyboardsRefreshAfterTheLoadHasEnded)
{
    struct Keyboards : JuceCorvaneLib::IOutputHWManager
    {
        PresetsTestController* controller = nullptr;
        void ShowPreset(const PresetDataId&) override {}
        void ShowCurrentPreset(bool) override {}
        void ShowBrowseTexts(const std::string&, const std::string&, const std::string&, bool) override {}
        void SelectPart(std::int32_t) override {}
        void UpdatePartLights() override {}
        void CheckPlaylistSelection() override
        {
            controller->mJournal.push_back(std::string("keyboards, loading ") +
                                           (controller->IsPresetLoading() ? "1" : "0"));
        }
        void SetLikedView(bool) override {}
        void SetResultsShown(bool) override {}
        bool StaysAtTopLevel() const override { return false; }
        std::string GetLikedMarker() const override { return {}; }
        void RefreshBrowserLists() override {}
    } keyboards;
    keyboards.controller = &mController;
    mController.mKeyboards = &keyboards;
    const auto path = WritePreset("Grand", {{kPitch, 0.8f}});
    for (bool asynchronous : {false, true})
    {
        SCOPED_TRACE(asynchronous);
        mController.mJournal.clear();
        mManager->RequestPresetLoad(Request(path, 0, asynchronous));
        ASSERT_TRUE(PumpUntil([&] { return StepTwoCount() == 1 && !mManager->IsStep2Pending(); }));
        std::vector<std::string> ends;
        for (const std::string& entry : mController.mJournal)
            if (entry == "notify 4" || entry.rfind("keyboards", 0) == 0)
                ends.push_back(entry);
        EXPECT_EQ(ends, (std::vector<std::string>{"notify 4", "keyboards, loading 0"}));
    }
    mController.mKeyboards = nullptr;
}

// A synchronous request while the worker loads: the worker's running first step gives up
// (no second step), the requests queued behind it are dropped, and the synchronous load runs on
// the calling thread.
TEST_F(PresetLoad, ASynchronousRequestDrainsTheWorker)
{
    const auto running = WritePreset("Running", {{kPitch, 0.2f}});
    const auto queuedPart = WritePreset("QueuedPart", {{kPitch, 0.3f}});
    const auto queuedWhole = WritePreset("QueuedWhole", {{kPitch, 0.4f}});
    const auto sync = WritePreset("Sync", {{kPitch, 0.9f}});
    Gate gate;
    HoldWorkerAt(gate);
    gate.Close();
    mManager->RequestPresetLoad(Request(running, 0, true));
    ASSERT_TRUE(gate.WaitForVisitor(std::chrono::seconds(10)));
    mManager->RequestPresetLoad(Request(queuedPart, 1, true));
    mManager->RequestPresetLoad(Request(queuedWhole, 0, true));
    ASSERT_EQ(Loader().GetQueuedCount(), 2u);

    // The worker goes on once the synchronous request has raised the drain.
    std::atomic<bool> drainSeen{false};
    std::thread opener([&] {
        drainSeen = WaitUntil([&] { return Loader().IsDraining(); });
        gate.Open();
    });
    mManager->RequestPresetLoad(Request(sync, 0, false));
    opener.join();
    EXPECT_TRUE(drainSeen.load());
    EXPECT_FLOAT_EQ(Value(0), 0.9f) << "loaded before the request returned";
    EXPECT_EQ(Loader().GetQueuedCount(), 0u);

    ASSERT_TRUE(PumpUntil([&] { return mBrowser->mCodes.size() == 1 && !mManager->IsStep2Pending(); }));
    PumpUntil([] { return false; }, std::chrono::milliseconds(100)); // nothing else follows
    EXPECT_EQ(mManager->FirstSteps(), (std::vector<std::string>{"Running", "Sync"}));
    EXPECT_FALSE(HasNamedValue("Load 'Running' Step 1 Async")) << "its Execute gave 2 before loading";
    EXPECT_TRUE(HasNamedValue("Load 'Sync' Step 1 Sync"));
    EXPECT_EQ(StepTwoCount(), 1u);
    EXPECT_EQ(mBrowser->mLoaded, (std::vector<std::string>{"Sync"}));
    EXPECT_EQ(mBrowser->mCodes, (std::vector<int>{0})) << "a load given up counts as done";
    EXPECT_EQ(mManager->GetEditedPreset().id.name, "Sync");
    EXPECT_FLOAT_EQ(Value(0), 0.9f);
}

// A queued load reports 1 for a missing preset file and 2 for one that cannot be read; neither
// reaches a first step.
TEST_F(PresetLoad, AQueuedLoadReportsWhyItFailed)
{
    const std::filesystem::path garbled = mTree.Path("presets/Garbled");
    std::ofstream(garbled) << "not a preset";
    const struct
    {
        std::filesystem::path path;
        int code;
    } cases[] = {{mTree.Path("presets/Missing"), 1}, {garbled, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path.string());
        mBrowser->mCodes.clear();
        mManager->RequestPresetLoad(Request(c.path, 0, true));
        ASSERT_TRUE(PumpUntil([&] { return !mBrowser->mCodes.empty(); }));
        EXPECT_EQ(mBrowser->mCodes, (std::vector<int>{c.code}));
    }
    EXPECT_TRUE(mManager->FirstSteps().empty());
    EXPECT_EQ(StepTwoCount(), 0u);
    EXPECT_FLOAT_EQ(Value(0), 0.5f);
}

TEST_F(PresetLoad, WholePresetRequestSupersedesARunningPartLoad)
{
    const auto part = WritePreset("Part", {{kPitch, 0.2f}});
    const auto whole = WritePreset("Whole", {{kPitch, 0.7f}});
    Gate gate;
    HoldWorkerAt(gate);
    gate.Close();
    mManager->RequestPresetLoad(Request(part, 1, true));
    ASSERT_TRUE(gate.WaitForVisitor(std::chrono::seconds(10)));
    mManager->RequestPresetLoad(Request(whole, 0, true));
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return mBrowser->mCodes.size() == 2 && !mManager->IsStep2Pending(); }));
    EXPECT_EQ(mManager->FirstSteps(), (std::vector<std::string>{"Part", "Whole"}));
    EXPECT_EQ(StepTwoCount(), 1u) << "the superseded part load has no second step";
    EXPECT_EQ(mController.mUndoSteps, (std::vector<std::string>{"Preset Load : Whole"}));
    EXPECT_EQ(mBrowser->mCodes, (std::vector<int>{0, 0}));
    EXPECT_FLOAT_EQ(Value(0), 0.7f);
}

TEST_F(PresetLoad, OnlyTheOldestQueuedRequestSupersedesARunningPartLoad)
{
    const auto part = WritePreset("Part", {{kPitch, 0.2f}});
    const auto again = WritePreset("Again", {{kPitch, 0.3f}});
    const auto other = WritePreset("Other", {{kPitch, 0.4f}});
    const auto whole = WritePreset("Whole", {{kPitch, 0.7f}});
    const struct
    {
        const char* what;
        std::vector<std::pair<std::filesystem::path, uint32_t>> queued; ///< behind the running slot-1 load
        bool partLoaded; ///< the running load went on past the superseded check (its step 1 was timed)
        std::vector<std::string> firstSteps;
    } cases[] = {
        {"the oldest is of the same part", {{again, 1}}, false, {"Part", "Again"}},
        // A whole-preset request behind it then cancels the other part's request.
        {"the oldest is of the other part", {{other, 2}, {whole, 0}}, true, {"Part", "Whole"}},
    };
    Gate gate;
    HoldWorkerAt(gate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(HasNamedValue("Load 'Part' Step 1 Async"));
        const size_t stepsBefore = mManager->FirstSteps().size();
        const size_t codesBefore = mBrowser->mCodes.size();
        gate.Close();
        mManager->RequestPresetLoad(Request(part, 1, true));
        ASSERT_TRUE(gate.WaitForVisitor(std::chrono::seconds(10)));
        for (const auto& [path, slot] : c.queued)
            mManager->RequestPresetLoad(Request(path, slot, true));
        gate.Open();
        ASSERT_TRUE(PumpUntil(
            [&] { return mBrowser->mCodes.size() == codesBefore + 2 && !mManager->IsStep2Pending(); }));
        const std::vector<std::string> steps = mManager->FirstSteps();
        EXPECT_EQ(std::vector<std::string>(steps.begin() + static_cast<std::ptrdiff_t>(stepsBefore), steps.end()),
                  c.firstSteps);
        EXPECT_EQ(HasNamedValue("Load 'Part' Step 1 Async"), c.partLoaded);
        EXPECT_EQ(std::vector<int>(mBrowser->mCodes.begin() + static_cast<std::ptrdiff_t>(codesBefore),
                                   mBrowser->mCodes.end()),
                  (std::vector<int>{0, 0}));
    }
    EXPECT_FLOAT_EQ(Value(0), 0.7f);
}

TEST_F(PresetLoad, NewerVersionIsRefusedBeforeAnythingIsWritten)
{
    const auto newer = WritePreset("Future", {{kPitch, 0.9f}}, "3.9.0");
    for (bool asynchronous : {false, true})
    {
        mManager->RequestPresetLoad(Request(newer, 0, asynchronous));
        if (asynchronous)
        {
            ASSERT_TRUE(PumpUntil([&] { return !mBrowser->mCodes.empty(); }));
        }
        EXPECT_FLOAT_EQ(Value(0), 0.5f) << asynchronous;
        EXPECT_FLOAT_EQ(Value(1), 0.5f) << asynchronous;
        EXPECT_EQ(StepTwoCount(), 0u);
    }
    EXPECT_EQ(mBrowser->mCodes, (std::vector<int>{2}));
    EXPECT_NE(mManager->GetEditedPreset().id.name, "Future");
}

TEST_F(PresetLoad, ShutdownWhileAStepTwoIsPending)
{
    const auto first = WritePreset("First", {{kPitch, 0.6f}});
    const auto second = WritePreset("Second", {{kPitch, 0.4f}});
    mManager->RequestPresetLoad(Request(first, 0, true));
    ASSERT_TRUE(WaitUntil([&] { return mManager->IsStep2Pending(); }));
    // The next first step waits for the pending second step, which only the message thread runs.
    mManager->RequestPresetLoad(Request(second, 0, true));
    ASSERT_TRUE(WaitUntil([&] { return mManager->FirstSteps().size() == 2; }));
    const auto start = std::chrono::steady_clock::now();
    mManager->Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    mManager.reset();
    PumpUntil([] { return false; }, std::chrono::milliseconds(100)); // the posted calls find no manager
    EXPECT_EQ(StepTwoCount(), 0u);
    EXPECT_FLOAT_EQ(Value(0), 0.5f);
}

TEST_F(PresetLoad, DiscardingPendingLoadsKeepsAFinishedFirstStepFromApplying)
{
    const auto path = WritePreset("Grand", {{kPitch, 0.8f}});
    mManager->RequestPresetLoad(Request(path, 0, true));
    ASSERT_TRUE(WaitUntil([&] { return mManager->IsStep2Pending(); }));
    ASSERT_TRUE(WaitUntil([&] { return Loader().GetLoadingState() == 0; }));
    // A restored host state supersedes the load: its second step, already posted, does nothing.
    Loader().DiscardPending();
    EXPECT_EQ(Loader().GetCurrentPath(), std::filesystem::path());
    EXPECT_EQ(Loader().GetQueuedCount(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return !mManager->IsStep2Pending(); }));
    EXPECT_FLOAT_EQ(Value(0), 0.5f);
    EXPECT_TRUE(mBrowser->mLoaded.empty());
    EXPECT_NE(mManager->GetEditedPreset().id.name, "Grand");

    // The loader takes new requests afterwards.
    mManager->RequestPresetLoad(Request(path, 0, true));
    ASSERT_TRUE(PumpUntil([&] { return !mBrowser->mLoaded.empty(); }));
    EXPECT_FLOAT_EQ(Value(0), 0.8f);
}

// A restored host state ends the load it supersedes: no second step counts as pending, so a
// load on the message thread right after it runs instead of being taken for that second step.
TEST_F(PresetLoad, ARestoredStateEndsTheLoadItSupersedes)
{
    const auto first = WritePreset("Grand", {{kPitch, 0.8f}});
    const auto second = WritePreset("Upright", {{kPitch, 0.3f}});
    mManager->RequestPresetLoad(Request(first, 0, true));
    ASSERT_TRUE(WaitUntil([&] { return mManager->IsStep2Pending(); }));
    ASSERT_TRUE(WaitUntil([&] { return Loader().GetLoadingState() == 0; }));
    Loader().DiscardPending(); // as the controller's restore does
    mManager->EndLoadForStateRestore();
    EXPECT_FALSE(mManager->IsStep2Pending());
    EXPECT_FALSE(mManager->IsStep2Running());
    EXPECT_FALSE(Loader().IsLoading());

    mManager->RequestPresetLoad(Request(second, 0, false));
    EXPECT_FLOAT_EQ(Value(0), 0.3f);
    EXPECT_EQ(mManager->GetEditedPreset().id.name, "Upright");
    PumpUntil([] { return false; }, std::chrono::milliseconds(50)); // the superseded second step is dropped
    EXPECT_FLOAT_EQ(Value(0), 0.3f);
    EXPECT_EQ(StepTwoCount(), 1u);
}

TEST(PresetLoadConcurrency, HostThreadAgainstTheMessageThread)
{
    LoadFixture fixture;
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(fixture.WritePreset("S" + std::to_string(i), {{kPitch, 0.1f * static_cast<float>(i)}}));
    PresetData hostRecord;
    ASSERT_TRUE(PresetData::ReadPresetFile(paths[5], hostRecord, 1));

    std::atomic<bool> hostDone{false};
    std::thread host([&] {
        for (int i = 0; i < 40; ++i)
        {
            PresetData copy = hostRecord;
            fixture.mManager->LoadPreset(copy, LoadFixture::Request(paths[5], 0, false));
        }
        hostDone = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < 60 && std::chrono::steady_clock::now() < deadline; ++i)
    {
        fixture.mManager->RequestPresetLoad(LoadFixture::Request(paths[static_cast<size_t>(i % 5)], 0, i % 4 != 3));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    const bool finished = PumpUntil([&] { return hostDone.load() && !fixture.mManager->IsStep2Pending() &&
                                                 fixture.Loader().GetQueuedCount() == 0 &&
                                                 fixture.Loader().GetLoadingState() == 0; },
                                    std::chrono::seconds(60));
    if (!finished)
    {
        ADD_FAILURE() << "the loads did not finish: a wait is blocked";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    host.join();
    EXPECT_FALSE(fixture.mController.IsPresetLoading());
    EXPECT_FALSE(fixture.mController.IsLoaderBusy());
}

TEST_F(PresetLoad, ContainerPresetReloadsTheSlotsBeforeItsValues)
{
    PresetData container;
    container.id.name = "Duo";
    container.id.pack = "Bank";
    container.id.instrumentId = 60;
    container.id.mode = 1;
    container.id.instrumentVersion = "5";
    container.parts.resize(2);
    container.parts[0].instrumentId = 73;
    container.parts[1].instrumentId = 12;
    mController.mProcessorsReady = true;
    mController.mProcessingSeen = true;
    PresetLoadRequest request = Request("Duo", 0, false);
    ASSERT_EQ(Loader().Execute(container, request, mManager->GetPresetParamWrapper()), 0);
    EXPECT_EQ(mController.mReloads, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 73}, {1, 73}, {2, 12}}));

    // Without audio running, slot 0 keeps its engine.
    mController.mReloads.clear();
    mController.mProcessingSeen = false;
    ASSERT_EQ(Loader().Execute(container, request, mManager->GetPresetParamWrapper()), 0);
    EXPECT_EQ(mController.mReloads, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 73}, {2, 12}}));
}

// Step 2 loads the engines the preset needs (a container's parts too), settles the processor
// slots, sets the transition to idle only when no engine was reloaded, then tells the slot it
// was loaded.
TEST_F(PresetLoad, StepTwoLoadsTheEnginesAndIdlesOnlyATransitionWithoutOne)
{
    struct Case
    {
        uint32_t slot;
        int32_t instrument;
        bool processorsReady;
        bool engineReloads;
        std::vector<std::string> steps;
        int settles;
        int resets;
    };
    const Case cases[] = {
        {0, 60, true, false, {"engine 0 60", "engine 1 73", "engine 2 12", "idle 0", "loaded 0"}, 1, 0},
        {0, 60, true, true, {"engine 0 60", "engine 1 73", "engine 2 12", "loaded 0"}, 1, 0},
        {0, 73, true, true, {"engine 0 73", "loaded 0"}, 1, 0},
        {1, 73, true, false, {"engine 1 73", "idle 1", "loaded 1"}, 1, 0},
        {2, 12, true, true, {"engine 2 12", "loaded 2"}, 1, 0},
        {1, 73, false, true, {"idle 1", "loaded 1"}, 0, 1},
    };
    for (const Case& test : cases)
    {
        PresetData preset;
        preset.id.name = "Engines";
        preset.id.pack = "Bank";
        preset.id.instrumentId = test.instrument;
        preset.id.mode = test.instrument == 60 ? 1 : 0;
        preset.id.instrumentVersion = "5";
        if (test.instrument == 60)
        {
            preset.parts.resize(2);
            preset.parts[0].instrumentId = 73;
            preset.parts[1].instrumentId = 12;
        }
        mController.mProcessorsReady = true;
        // Step 2 applies only the loader's current request: with nothing pending that is the
        // request without a path.
        PresetLoadRequest request = Request("", test.slot, false);
        ASSERT_EQ(Loader().Execute(preset, request, mManager->GetPresetParamWrapper()), 0) << test.slot;
        Loader().DiscardPending();
        mController.mProcessorsReady = test.processorsReady;
        mController.mEngineReloads = test.engineReloads;
        mController.mEngineSteps.clear();
        const int settles = mController.mSettles;
        const int resets = mController.mResets;
        mManager->LoadPresetStep2(preset, request, false);
        EXPECT_EQ(mController.mEngineSteps, test.steps) << "slot " << test.slot << ", instrument " << test.instrument;
        EXPECT_EQ(mController.mSettles - settles, test.settles) << test.slot;
        EXPECT_EQ(mController.mResets - resets, test.resets) << test.slot;
    }
}

namespace
{
/// A bank of the given names, each with one value.
class NamesBank : public ISysExBankReader
{
public:
    explicit NamesBank(std::vector<std::string> names) : mNames(std::move(names)) {}
    bool Read(const std::filesystem::path&) override { return true; }
    size_t GetCount() const override { return mNames.size(); }
    std::string GetName(size_t index) const override { return mNames[index]; }
    std::map<std::string, float> GetParamValues(size_t index) const override
    {
        return {{kPitch, 0.01f * static_cast<float>(index)}};
    }
    std::map<std::string, std::string> GetTextValues(size_t) const override { return {}; }

private:
    std::vector<std::string> mNames;
};
} // namespace

// After the background population the browser's filter lists are filled again, with the results.
TEST_F(PresetLoad, RefreshingTheFiltersRefiltersTheBrowsersLists)
{
    mManager->RefreshBrowserFilters();
    EXPECT_EQ(mBrowser->mFilterRefreshes, std::vector<bool>{true});
    mManager->SetPresetBrowserController(nullptr);
    mBrowser = nullptr;
    EXPECT_THROW(mManager->RefreshBrowserFilters(), std::runtime_error);
}

// Whether a preset may load is the browser's answer; without a browser every preset may.
TEST_F(PresetLoad, LoadabilityIsTheBrowsersAnswer)
{
    mBrowser->mRefused = "Locked";
    PresetDataId locked;
    locked.name = "Locked";
    PresetDataId open;
    open.name = "Open";
    EXPECT_FALSE(mManager->IsPresetLoadable(locked));
    EXPECT_TRUE(mManager->IsPresetLoadable(open));
    mManager->SetPresetBrowserController(nullptr);
    mBrowser = nullptr;
    EXPECT_TRUE(mManager->IsPresetLoadable(locked));
}

// While the loader holds a request, neither conversion runs; each says why.
TEST_F(PresetLoad, ConversionsAreRefusedDuringALoad)
{
    const auto path = WritePreset("Grand", {{kPitch, 0.8f}});
    Gate gate;
    HoldWorkerAt(gate);
    gate.Close();
    Corvane::LogCapture log({"preset"});
    mManager->RequestPresetLoad(Request(path, 0, true));
    ASSERT_TRUE(gate.WaitForVisitor(std::chrono::seconds(10)));
    const int modeBefore = mManager->GetEditedPreset().id.mode;
    EXPECT_FALSE(mManager->ConvertToMulti());
    EXPECT_FALSE(mManager->ConvertToSingle(2));
    EXPECT_EQ(mManager->GetEditedPreset().id.mode, modeBefore);
    using Corvane::CLog;
    EXPECT_TRUE(log.HasMessage("preset", CLog::kWarning, "Cannot convert to multi during a preset load"));
    EXPECT_TRUE(log.HasMessage("preset", CLog::kWarning, "Cannot come back to single during a preset load"));
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !mBrowser->mCodes.empty() && !mManager->IsStep2Pending(); }));
    EXPECT_TRUE(mManager->ConvertToMulti());
    EXPECT_EQ(mManager->GetEditedPreset().id.mode, 1);
}

// The loading state of slot 0 reaches its reserved parameter, with a log line; other slots
// change the flag only.
TEST_F(PresetLoad, TheLoadingStateOfSlotZeroReachesItsParameter)
{
    using Corvane::CLog;
    Corvane::LogCapture log({"audio_engine"});
    const ParamId loading = *mController.IdOfName("PresetLoading");
    mManager->SetPresetLoading(true, 0);
    EXPECT_TRUE(mController.IsPresetLoading());
    EXPECT_FLOAT_EQ(mController.Find(loading, 0)->GetParamValue().GetFloat(), 1.0f);
    EXPECT_TRUE(log.HasMessage("audio_engine", CLog::kNotice, "[Controller] set param PresetLoading to 1"));
    mManager->SetPresetLoading(false, 0);
    EXPECT_FALSE(mController.IsPresetLoading());
    EXPECT_FLOAT_EQ(mController.Find(loading, 0)->GetParamValue().GetFloat(), 0.0f);
    EXPECT_TRUE(log.HasMessage("audio_engine", CLog::kNotice, "[Controller] set param PresetLoading to 0"));

    log.Clear();
    mManager->SetPresetLoading(true, 1);
    EXPECT_TRUE(mController.IsPresetLoading());
    EXPECT_FLOAT_EQ(mController.Find(loading, 0)->GetParamValue().GetFloat(), 0.0f);
    mManager->SetPresetLoading(false, 1);
    EXPECT_FALSE(log.Contains("set param PresetLoading"));
}

// A slot of the edited container is emptied only once the preset has a name and a pack.
TEST_F(PresetLoad, RemovingASlotOfTheEditedPresetNeedsANameAndAPack)
{
    PresetData& edited = mManager->GetEditedPreset();
    edited.id.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
    edited.id.mode = 1;
    edited.id.instrumentPart1 = 73;
    edited.parts = {PresetDataId(), PresetDataId()};
    edited.parts[0].instrumentId = 73;
    edited.paramValues["_Slot1_Gain"] = 0.5f;
    mManager->RemoveEditedPresetSlot(1);
    EXPECT_EQ(edited.id.instrumentPart1, 73) << "an unnamed preset keeps its slot";
    EXPECT_EQ(edited.paramValues.count("_Slot1_Gain"), 1u);

    edited.id.name = "Multi";
    edited.id.pack = "Bank";
    mManager->RemoveEditedPresetSlot(1);
    EXPECT_EQ(edited.id.instrumentPart1, 0);
    EXPECT_EQ(edited.paramValues.count("_Slot1_Gain"), 0u);
    EXPECT_FALSE(mManager->IsControllerOption4());
}

TEST_F(PresetLoad, SysExBanksAreNamedAndNumbered)
{
    const struct
    {
        std::vector<std::string> names;
        std::vector<std::string> expected;
    } cases[] = {
        {{" Solo:* "}, {"Solo"}},
        {{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "<?>"},
         {"01 A", "02 B", "03 C", "04 D", "05 E", "06 F", "07 G", "08 H", "09 I", "10 J", "11 K", "12 bank"}},
    };
    for (const auto& c : cases)
    {
        mController.mSysExFactory = [&c] { return std::make_unique<NamesBank>(c.names); };
        std::vector<PresetData> presets;
        mManager->ImportSysExPresets(mTree.Path("bank.syx"), presets, L"Imported");
        ASSERT_EQ(presets.size(), c.expected.size());
        for (size_t i = 0; i < presets.size(); ++i)
        {
            EXPECT_EQ(presets[i].id.name, c.expected[i]);
            EXPECT_EQ(presets[i].id.type, "Keys");
            EXPECT_EQ(presets[i].id.subtype, "SysEx");
            EXPECT_EQ(presets[i].id.instrumentId, 73);
        }
        EXPECT_EQ(presets[0].id.pack.rfind("Imported", 0), 0u) << presets[0].id.pack;
    }
}

// The manager hands these straight to the controller; without a controller each answers
// neutrally.
TEST_F(PresetLoad, ForwardsReachTheControllerAndAnswerNeutrallyWithoutOne)
{
    PresetData product;
    product.id.name = "Grand";
    product.id.instrumentId = JuceCorvaneLib::kProductInstrumentId;
    PresetData other = product;
    other.id.name = "Other";
    other.id.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
    std::vector<JuceCorvaneLib::FileToExport> exports;
    std::vector<JuceCorvaneLib::FileToImport> imports;
    struct Getter : JuceCorvaneLib::IUndoSystemGetter
    {
        JuceCorvaneLib::IUndoSystem* GetUndoSystem() override { return nullptr; }
    } undo;
    mController.mUndoGetter = &undo;
    mController.mMidiConfigFlag = true;

    EXPECT_TRUE(mManager->EnsureInstrumentLoaded(73));
    EXPECT_FALSE(mManager->EnsureInstrumentLoaded(0));
    mManager->CollectExportFiles(product, exports, 3);
    mManager->CollectImportFiles(product, imports, 5);
    mManager->CollectExportFiles(other, exports, 3);
    mManager->CollectImportFiles(other, imports, 5);
    mManager->ShowOnKeyboardDisplay("Hello");
    mManager->WriteHostMetadata();
    mManager->ApplyNamedCommand("Panic");
    EXPECT_TRUE(mManager->ApplyPresetToController(product, 1));
    bool done = false;
    EXPECT_TRUE(mManager->LoadSlotMappings(2, [&done] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_TRUE(mManager->GetMidiConfigFlag());
    EXPECT_EQ(mManager->GetUndoSystemGetter(), &undo);
    EXPECT_EQ(mController.mJournal,
              (std::vector<std::string>{"ensure 73", "export Grand 3", "import Grand 5", "display Hello", "metadata",
                                        "command Panic", "apply Grand 1", "mappings 2"}));

    mManager->Shutdown();
    Corvane::WrapperLib::PresetManager alone(nullptr);
    EXPECT_FALSE(alone.EnsureInstrumentLoaded(73));
    EXPECT_FALSE(alone.ApplyPresetToController(product, 1));
    EXPECT_FALSE(alone.LoadSlotMappings(0, {}));
    EXPECT_FALSE(alone.GetMidiConfigFlag());
    EXPECT_FALSE(alone.GetProcessingFlag());
    EXPECT_EQ(alone.GetUndoSystemGetter(), nullptr);
    alone.ShowOnKeyboardDisplay("Hello");
    alone.CollectExportFiles(product, exports, 0);
    alone.GetEditedPreset().id.name = "Edited";
    EXPECT_FALSE(alone.GetCurrentPresetData().IsDifferentFrom(PresetData())) << "a default record";
    alone.Shutdown();
}

// The processing flag is the controller's, read at every call.
TEST_F(PresetLoad, TheProcessingFlagIsTheControllers)
{
    EXPECT_FALSE(mManager->GetProcessingFlag());
    mController.mProcessing = true;
    EXPECT_TRUE(mManager->GetProcessingFlag());
}

// Slot maps: a value written is found again in its slot only; `notify` sends the slot's data to
// the processor, for texts and values alike.
TEST_F(PresetLoad, SlotMapWritesWithNotifySendTheSlotsData)
{
    mManager->SetSlotValue("column", 2.0f, false, 1);
    float value = 0.0f;
    EXPECT_TRUE(mManager->FindSlotValue("column", value, 1));
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_FALSE(mManager->FindSlotValue("column", value, 0));
    EXPECT_TRUE(mController.mJournal.empty());

    mManager->SetSlotValue("column", 3.0f, true, 2);
    mManager->SetSlotText("look", std::string("dark"), true, 1);
    mManager->SetSlotText("quiet", std::string("yes"), false, 0);
    EXPECT_EQ(mController.mJournal, (std::vector<std::string>{"send data 2", "send data 1"}));
    EXPECT_EQ((mController.mSlotProperties[{1, "look"}]), "dark");
    EXPECT_EQ((mController.mSlotProperties[{0, "quiet"}]), "yes");
}

namespace
{
/// Mappings that note the slots chosen and answer whether the user changed a macro.
struct FakeMappings : IPresetMappings
{
    bool HasUserChangedMacros() const override { return changed; }
    void PrepareForPresetLoad() override {}
    void LoadMappingsAfterPresetLoad(uint32_t) override {}
    void SetCurrentSlot(int32_t slot) override { slots.push_back(slot); }
    bool changed = false;
    std::vector<int32_t> slots;
};
} // namespace

// Choosing part n > 0 selects it in the controller, and the mappings follow every choice.
TEST_F(PresetLoad, TheCurrentPartIsSelectedInTheController)
{
    FakeMappings mappings;
    mController.mMappings = &mappings;
    mManager->SetCurrentSlot(2);
    mManager->SetCurrentSlot(0);
    mManager->SetCurrentSlot(1);
    EXPECT_EQ(mController.mJournal, (std::vector<std::string>{"select 2", "select 1"}));
    EXPECT_EQ(mappings.slots, (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(mManager->GetCurrentSlot(), 1);
    mController.mMappings = nullptr;
}

// A parameter saved only once the user changed a macro is stored while the mappings say so and
// left out (and taken out of the record) otherwise, or when there are no mappings at all.
TEST_F(PresetLoad, AMacroDependentParameterIsStoredOnlyWhileTheUserChangedAMacro)
{
    // Pitch stands in for such a parameter for this test; its flag is put back afterwards.
    ParamDescriptor& descriptor = ProductTable().GetDescriptorForCorvaneMandatoryParameter(Pitch());
    const bool wasFlagged = descriptor.HasFlag(kFlagSavedInPresetIfUserChangeMacro);
    descriptor.SetFlag(kFlagSavedInPresetIfUserChangeMacro);
    mController.SetParam(2, Pitch(), 0.7f);
    FakeMappings mappings;
    struct Case
    {
        const char* what;
        bool mappings;
        bool changed;
        bool stored;
    };
    for (const Case& c : {Case{"macros changed", true, true, true}, Case{"macros untouched", true, false, false},
                          Case{"no mappings", false, false, false}})
    {
        SCOPED_TRACE(c.what);
        mappings.changed = c.changed;
        mController.mMappings = c.mappings ? &mappings : nullptr;
        PresetData record;
        record.paramValues[kPitch] = 0.2f;
        mManager->GetPresetParamWrapper()->StoreParam(record, static_cast<unsigned>(Pitch()), 0);
        const auto found = record.paramValues.find(kPitch);
        ASSERT_EQ(found != record.paramValues.end(), c.stored);
        if (c.stored)
        {
            EXPECT_FLOAT_EQ(found->second, 0.7f);
        }
    }
    mController.mMappings = nullptr;
    descriptor.SetFlag(kFlagSavedInPresetIfUserChangeMacro, wasFlagged);
}

// The preset-mode parameter follows the edited preset's mode, or part n's for slot n; a
// single-mode container made current for slot 0 updates slot 1's parameter.
TEST_F(PresetLoad, ThePresetModeParameterFollowsThePresetOrItsPart)
{
    mController.BuildSlot(mController.mSets[0][1], 1, kProduct);
    // The description has no preset-mode parameter: another parameter of each slot stands in.
    const ParamId mode0 = Pitch();
    const ParamId mode1 = *mController.IdOfName(kPitch, 1);
    mController.mReservedVstHook = [&](uint32_t index, uint32_t slot) -> std::optional<ParamId> {
        if (index != kHelperPresetMode || slot > 1)
            return std::nullopt;
        return slot == 0 ? mode0 : mode1;
    };
    const auto value = [&](ParamId id) {
        const BaseParameter* parameter = mController.Find(id, 0);
        return parameter != nullptr ? parameter->GetParamValue().GetFloat() : -1.0f;
    };
    mController.SetParam(2, mode0, 0.5f);
    mController.SetParam(2, mode1, 0.5f);

    PresetData container;
    container.id.name = "Box";
    container.id.pack = "Bank";
    container.id.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
    container.id.mode = 0;
    container.id.instrumentPart1 = JuceCorvaneLib::kProductInstrumentId;
    container.parts = {PresetDataId(), PresetDataId()};
    container.parts[0].instrumentId = JuceCorvaneLib::kProductInstrumentId;
    container.parts[0].mode = 1;
    mManager->SetCurrentPreset(container, "/p/Box", 0);
    EXPECT_FLOAT_EQ(value(mode1), 1.0f) << "slot 1 takes part 1's mode";
    EXPECT_FLOAT_EQ(value(mode0), 0.5f) << "slot 0's parameter is left alone";

    PresetData single;
    single.id.name = "Lead";
    single.id.pack = "Bank";
    single.id.instrumentId = JuceCorvaneLib::kProductInstrumentId;
    single.id.mode = 1;
    mManager->SetCurrentPreset(single, "/p/Lead", 0);
    EXPECT_FLOAT_EQ(value(mode0), 1.0f);
    mManager->GetEditedPreset().id.mode = 0;
    mManager->UpdatePresetModeParam(0);
    EXPECT_FLOAT_EQ(value(mode0), 0.0f);
}

// The sound-design mode is kept and written, as 0 or 1, into the marker file.
TEST_F(PresetLoad, SoundDesignModeIsWrittenToItsFile)
{
    const std::filesystem::path file =
        std::filesystem::u8path(JuceCorvaneLib::GetModeMarkerPath(JuceCorvaneLib::kSoundDesignMarker));
    mManager->SetSoundDesignMode(true);
    EXPECT_TRUE(mManager->IsSoundDesignMode());
    std::ifstream in(file);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "1");
    mManager->SetSoundDesignMode(false);
    EXPECT_FALSE(mManager->IsSoundDesignMode());
    std::ifstream again(file);
    again >> text;
    EXPECT_EQ(text, "0");

    // A marker that cannot be rewritten (a folder in its place): the kept mode changes anyway.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);
    mManager->SetSoundDesignMode(true);
    EXPECT_TRUE(mManager->IsSoundDesignMode());
    EXPECT_TRUE(std::filesystem::is_directory(file));
    std::filesystem::remove(file);
}

// Editing a parameter of a single-mode instrument-60 preset's own level (host-visible or
// internal) turns it multi when the parameter is not saved in the state; a saved one, or a
// parameter of part 1, never does.
TEST_F(PresetLoad, AnUnsavedEditOfASingleHostMultiMakesItMulti)
{
    const auto instrument = static_cast<uint32_t>(JuceCorvaneLib::kHostMultiInstrumentId);
    auto table = std::make_unique<InstrumentParamDesc>();
    for (const bool internal : {false, true})
    {
        ParamDescriptor unsaved;
        unsaved.mName = internal ? "InternalUnsaved" : "Unsaved";
        unsaved.SetFlag(kFlagSavedInState, false);
        table->AddDescriptor(unsaved, MakeParamId(0, 0, internal));
        ParamDescriptor saved;
        saved.mName = internal ? "InternalSaved" : "Saved";
        table->AddDescriptor(saved, MakeParamId(0, 1, internal));
    }
    std::unique_ptr<InstrumentParamDesc> previous =
        InstrumentParamDescArray::GetInstance().Exchange(instrument, std::move(table));

    const struct
    {
        std::int32_t id;
        int mode;
    } cases[] = {{1, 0},
                 {static_cast<std::int32_t>(kParamIdSlotStride), 0},
                 {0, 1},
                 {MakeParamId(0, 1, true), 0},
                 {MakeParamId(1, 0, true), 0},
                 {kInvalidParamId, 0},
                 {MakeParamId(0, 0, true), 1}};
    PresetData& edited = mManager->GetEditedPreset();
    for (const auto& c : cases)
    {
        edited.id.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
        edited.id.mode = 0;
        mManager->OnPresetParameterEdited(c.id, 0, -1);
        EXPECT_EQ(edited.id.mode, c.mode) << c.id;
    }
    InstrumentParamDescArray::GetInstance().Exchange(instrument, std::move(previous));
}

// The reserved setters write slot 0's parameters; the item index becomes index / (items - 1),
// truncated first; an absent parameter is left alone and reads 0.
TEST_F(PresetLoad, ReservedParametersOfSlotZero)
{
    const InstrumentParamDesc& table = ProductTable();
    std::optional<ParamId> list;
    const auto& hosts = table.GetVstParamDescriptors();
    for (size_t i = 0; i < hosts.size() && !list; ++i)
        if (hosts[i].mDiscrete && hosts[i].GetItemList().texts.size() >= 3)
            list = MakeParamId(0, static_cast<uint32_t>(i), false);
    ASSERT_TRUE(list) << "the description has a list parameter";
    const size_t items = table.GetDescriptor(*list).GetItemList().texts.size();
    const ParamId plain = Pitch();
    mController.mReservedInternalHook = [&](uint32_t index, uint32_t slot) -> std::optional<ParamId> {
        if (slot != 0)
            return std::nullopt;
        if (index == kReservedDorvelFilterMode)
            return plain;
        if (index == kReservedDorvelFilterDisplay)
            return *list;
        return std::nullopt;
    };
    mController.mReservedVstHook = [&](uint32_t index, uint32_t slot) -> std::optional<ParamId> {
        return index == 13 && slot == 0 ? std::optional<ParamId>(plain) : std::nullopt;
    };
    const auto value = [&](ParamId id) { return mController.Find(id, 0)->GetParamValue().GetFloat(); };

    mManager->SetReservedInternalParam11(0.25f);
    EXPECT_FLOAT_EQ(value(plain), 0.25f);
    mManager->SetReservedInternalParam12Index(2.0f);
    EXPECT_FLOAT_EQ(value(*list), 2.0f / static_cast<float>(items - 1));
    mManager->SetReservedInternalParam12Index(1.75f);
    EXPECT_FLOAT_EQ(value(*list), 1.0f / static_cast<float>(items - 1)) << "the index is truncated first";
    mManager->SetReservedVstParam13(0.75f);
    EXPECT_FLOAT_EQ(mManager->GetReservedVstParam13(), 0.75f);

    mController.mReservedVstHook = [](uint32_t, uint32_t) -> std::optional<ParamId> { return std::nullopt; };
    mController.mReservedInternalHook = nullptr;
    const int writes = mController.mSetParamCalls.load();
    mManager->SetReservedVstParam13(0.1f);
    mManager->SetReservedInternalParam11(0.1f);
    mManager->SetReservedInternalParam12Index(1.0f);
    EXPECT_EQ(mController.mSetParamCalls.load(), writes);
    EXPECT_FLOAT_EQ(mManager->GetReservedVstParam13(), 0.0f);
    mController.mReservedVstHook = nullptr;
}

// A new preview URL is stored only when it differs and a streamer exists; a playing preview
// restarts with it.
TEST_F(PresetLoad, APreviewUrlIsStoredWhenItChangesAndRestartsAPlayingPreview)
{
    mManager->SetPreviewUrl("a");
    EXPECT_TRUE(mController.mJournal.empty()) << "no streamer";
    mController.mHasStreamer = true;
    mManager->SetPreviewUrl("a");
    mManager->SetPreviewUrl("a");
    mController.mPreviewPlaying = true;
    mManager->SetPreviewUrl("b");
    EXPECT_EQ(mController.mJournal, (std::vector<std::string>{"url a", "url b", "play"}));
}

// A slot-encoded id reaches its slot's internal or host-visible process data at its index,
// only while the processors are ready and direct writes are not suspended.
TEST_F(PresetLoad, ProcessDataValuesGoToTheSlotOfTheirId)
{
    mManager->SetProcessDataValue(MakeParamId(1, 7, false), 0.5f);
    EXPECT_TRUE(mController.mJournal.empty()) << "processors not ready";
    mController.mProcessorsReady = true;
    mManager->SetProcessDataValue(MakeParamId(1, 7, false), 0.5f);
    mManager->SetProcessDataValue(MakeParamId(2, 3, true), 0.25f);
    mController.mDirectWritesSuspended = true;
    mManager->SetProcessDataValue(MakeParamId(0, 1, false), 1.0f);
    EXPECT_EQ(mController.mJournal,
              (std::vector<std::string>{"process 1 host 7 0.500000", "process 2 internal 3 0.250000"}));
}
