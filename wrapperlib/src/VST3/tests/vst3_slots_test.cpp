// The alternate parameter set and the reload of a slot's instrument: part slots read a second
// instrument description, values survive a load by list, the sets exchange, lookups on the
// loader's thread see the alternate set, and the main slot prepares an engine for its swap.

#include "helpers/controller/ActionsFile.h"
#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/mixer/FakeLibrary.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/PartInstrument.h"
#include "helpers/controller/ProductTreeRestorer.h"
#include "helpers/controller/RecordingComponentHandler.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "helpers/MacroEngineFixture.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/actions/PolyLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Access = Corvane::WrapperLib::BaseControllerTestAccess;
namespace fs = std::filesystem;

constexpr uint32_t kPartId = 7001;
constexpr uint32_t kBrokenId = 7002;
constexpr uint32_t kMissingId = 7003;
constexpr uint32_t kEnginePartId = 7004; ///< named like the test processor's library
constexpr uint32_t kActingPartId = 7005; ///< its actions file listens to one of its parameters
constexpr uint32_t kUnitPartId = 7006;   ///< the part's description again, with a table of its own

/// A part instrument with one parameter in each list that survives a load.
const std::string kPartDescription =
    PartInstrumentDescription(R"(    <param name="Kept Unless Changed" optimizeload="1"/>
    <param name="Always Kept" savedinstate="0" savedinpreset="0"/>
    <param name="Kept Unless Restored" savedinpreset="0"/>
)");

/// A part instrument with a discrete parameter for the actions of its actions file.
const std::string kActingPartDescription =
    PartInstrumentDescription(R"(    <param name="Part Mode"><item text="One"/><item text="Two"/></param>
)");

/// Part instruments named by the test; the product's own through the controller.
class PartController : public NamedPartController
{
public:
    PartController()
        : NamedPartController({{kPartId, "slots_part"},
                               {kBrokenId, "slots_broken"},
                               {kMissingId, "slots_missing"},
                               {kEnginePartId, "fakeprocessor"},
                               {kActingPartId, "slots_acting"},
                               {kUnitPartId, "slots_unitpart"}})
    {
    }
    void SetPresetManager(IPresetManager* manager) { mPresetManager = manager; }
    void OnSlotSetsSwapped(uint32_t slot) override { mSlotHooks.push_back(slot); }
    std::vector<uint32_t> mSlotHooks;
    /// End-of-load hooks as they ran: 0 for the whole preset's (with whether the takeover
    /// table was already reset then), the part for an empty part's.
    void OnWholePresetLoaded() override
    {
        mLoadHooks.push_back(0);
        mTakeoverResetAtHook = GetMidiAssignmentManager()->GetTakeoverState(0, 10, 0).lastIncoming == -1.0f;
    }
    void OnEmptyPartLoaded(uint32_t part) override { mLoadHooks.push_back(part); }
    std::vector<uint32_t> mLoadHooks;
    bool mTakeoverResetAtHook = false;
};

/// A preset manager whose asynchronous loader runs on one chosen thread.
class LoaderThreadPresetManager : public IPresetManager
{
public:
    int GetPendingLoadStateOnCallingThread() const override
    {
        return std::this_thread::get_id() == mLoaderThread.load() ? 1 : 0;
    }
    std::atomic<std::thread::id> mLoaderThread{};
};

/// An action that notes its destruction.
class NotingAction : public IParamListener
{
public:
    explicit NotingAction(bool& destroyed) : mDestroyed(destroyed) {}
    ~NotingAction() override { mDestroyed = true; }
    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override {}

private:
    bool& mDestroyed;
};

class SlotsTest : public HostedTest
{
protected:
    void SetUp() override
    {
        const TempTree& tree = ProductTree::Get().Tree();
        tree.Touch("slots_part.xml", kPartDescription);
        tree.Touch("slots_unitpart.xml", kPartDescription);
        tree.Touch("fakeprocessor.xml", kPartDescription);
        tree.Touch("slots_broken.xml", "<?xml version=\"1.0\"?><rootnode><vst><param name=");
        mController.reset(new PartController());
        mController->FindDescriptionFiles("strikefront.so");
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        mResources = Resources::GetInstance().GetResourcesFolder();
    }
    void TearDown() override { EXPECT_EQ(mController->terminate(), Steinberg::kResultOk); }

    PartController& Controller() { return static_cast<PartController&>(*mController); }
    /// A host multi preset with these instruments in parts 1 and 2 (0: none).
    static Corvane::JuceCorvaneLib::PresetData HostMulti(uint32_t part1, uint32_t part2)
    {
        Corvane::JuceCorvaneLib::PresetData multi;
        multi.id.name = "Multi";
        multi.id.pack = "Bank";
        multi.id.instrumentId = Corvane::JuceCorvaneLib::kHostMultiInstrumentId;
        multi.parts.resize(2);
        multi.parts[0].instrumentId = static_cast<int32_t>(part1);
        multi.parts[1].instrumentId = static_cast<int32_t>(part2);
        return multi;
    }
    ParamId PartParam(const std::string& name, uint32_t slot = 1)
    {
        const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(kPartId, slot, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(kInvalidParamId);
    }

    ControllerPtr mController;
    std::string mResources;
};

TEST_F(SlotsTest, PartSlotReadsItsInstrument)
{
    // The case plays the host on the message thread: off it, SetParam only posts the write, and
    // the reads below would race the message thread for it.
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(lock.LockWasGained());
    BaseController& controller = *mController;
    {
        LogCapture capture({"timing"});
        controller.ReloadParams(1, static_cast<int32_t>(kPartId));
        EXPECT_TRUE(capture.Contains("Reload params slots_part"));
        // Building the part's parameter objects is timed in its two halves.
        EXPECT_TRUE(capture.Contains("Add internal params"));
        EXPECT_TRUE(capture.Contains("Add vst params"));
    }
    EXPECT_EQ(controller.GetSlotInstrumentId(1), kPartId);
    EXPECT_TRUE(controller.HasParamNamed("Part Level", 1));
    EXPECT_NEAR(controller.GetParamValue(PartParam("Part Level")), 0.5f, 1e-6);
    EXPECT_TRUE(controller.GetSlotInfo(1).mMappingRefresh);
    EXPECT_EQ(Resources::GetInstance().GetResourcesFolder(), mResources);
    // A part's host parameters are not MIDI-learnt.
    for (const ParamDescriptor& descriptor : GetInstrumentParamDesc(kPartId)->GetVstParamDescriptors())
        EXPECT_FALSE(descriptor.HasFlag(kFlagMidiAssignable)) << descriptor.mName;
    // Its preferences live beside its description.
    EXPECT_EQ(fs::path(controller.GetSlotInfo(1).mPreferences.GetFilePath()).lexically_normal(),
              fs::path(ProductTree::Get().Folder() + "tmp/plugin.pref.xml").lexically_normal());

    // The same instrument again, into the current set without a transition: nothing happens.
    controller.SetParam(OriginCode(EditOrigin::kEdit), PartParam("Part Level"), 0.75f);
    {
        LogCapture capture({"timing", "param"});
        controller.ReloadParams(1, static_cast<int32_t>(kPartId));
        EXPECT_FALSE(capture.Contains("Reload params"));
    }
    EXPECT_NEAR(controller.GetParamValue(PartParam("Part Level")), 0.75f, 1e-6);

    // No instrument empties the slot.
    controller.ReloadParams(1, 0);
    EXPECT_EQ(controller.GetSlotInstrumentId(1), 0u);
    EXPECT_FALSE(controller.HasParamNamed("Part Level", 1));
}

TEST_F(SlotsTest, AReloadedPartTellsThePresetManagerWhetherItMakesAPartPreset)
{
    const platform::vst3::HostCallLock lock;
    BaseController& controller = *mController;
    Corvane::JuceCorvaneLib::IPresetManager* presets = controller.GetPresetManager();
    ASSERT_NE(presets, nullptr);
    ASSERT_FALSE(controller.IsPresetManagerFlagSet());
    controller.ReloadParams(1, static_cast<int32_t>(kPartId));
    EXPECT_TRUE(controller.IsPresetManagerFlagSet()) << "an instrument in the part";
    controller.ReloadParams(1, 0);
    EXPECT_FALSE(controller.IsPresetManagerFlagSet()) << "an emptied part";

    // A two-part preset (multi mode, both parts set) stays a multi.
    Corvane::JuceCorvaneLib::PresetData multi = HostMulti(kPartId, kPartId);
    multi.id.mode = 1;
    multi.id.instrumentPart1 = multi.id.instrumentPart2 = static_cast<int32_t>(kPartId);
    presets->SetCurrentPreset(multi, {}, 0);
    controller.ReloadParams(1, static_cast<int32_t>(kPartId));
    EXPECT_FALSE(controller.IsPresetManagerFlagSet());
    controller.ReloadParams(1, 0);

    // Both parts set but not in multi mode: the part makes a part preset.
    multi.id.mode = 0;
    presets->SetCurrentPreset(multi, {}, 0);
    controller.ReloadParams(1, static_cast<int32_t>(kPartId));
    EXPECT_TRUE(controller.IsPresetManagerFlagSet());
    controller.ReloadParams(1, 0);
}

TEST_F(SlotsTest, UnreadableDescriptionsLeaveAnEmptySlot)
{
    BaseController& controller = *mController;
    controller.ReloadParams(2, static_cast<int32_t>(kPartId));
    ASSERT_EQ(controller.GetSlotInstrumentId(2), kPartId);
    {
        LogCapture capture({"param", "description"});
        controller.ReloadParams(2, static_cast<int32_t>(kBrokenId));
        EXPECT_TRUE(capture.Contains("The parameter file '" + ProductTree::Get().Folder() +
                                     "slots_broken.xml' has not been parsed correctly"));
        EXPECT_TRUE(capture.Contains("The processor fullname has not been found in any libpath xml tags for slots_broken"));
    }
    EXPECT_EQ(controller.GetSlotInstrumentId(2), 0u);
    EXPECT_EQ(Resources::GetInstance().GetResourcesFolder(), mResources);
    const auto [ok, path] = controller.LoadInstrumentParams(kMissingId);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(path.empty());
    controller.ReloadParams(2, static_cast<int32_t>(kMissingId));
    EXPECT_EQ(controller.GetSlotInstrumentId(2), 0u);
    EXPECT_EQ(Resources::GetInstance().GetResourcesFolder(), mResources);
    EXPECT_FALSE(controller.LoadInstrumentParams(0).first);
}

TEST_F(SlotsTest, PersistentValuesAndTheExchange)
{
    BaseController& controller = *mController;
    controller.ReloadParams(1, static_cast<int32_t>(kPartId));
    SlotContext pending = Access::PendingContext(controller, 1);
    ASSERT_TRUE(controller.AddParameters(pending, Access::PendingTables(controller), kPartId));

    const auto set = [&](const std::string& name, float current, float alternate) {
        const auto [now, next] = controller.GetParamPair(PartParam(name));
        ASSERT_NE(now, nullptr);
        ASSERT_NE(next, nullptr);
        now->SetParamValue(ParamValue(current), OriginCode(EditOrigin::kEdit), BaseParameter::kNotifyAlways);
        next->SetParamValue(ParamValue(alternate), OriginCode(EditOrigin::kEdit), BaseParameter::kNotifyNever);
        next->SetChangedSinceLastNotification(true);
    };
    const auto alternate = [&](const std::string& name) { return controller.GetParamPair(PartParam(name)).second; };

    // While a state is restored the third list is not carried.
    set("Always Kept", 0.8f, 0.1f);
    set("Kept Unless Restored", 0.6f, 0.2f);
    Access::SetRestoring(controller, true);
    controller.CopyPersistentParams(1);
    Access::SetRestoring(controller, false);
    EXPECT_FLOAT_EQ(alternate("Always Kept")->GetParamValue().GetFloat(), 0.8f);
    EXPECT_FLOAT_EQ(alternate("Kept Unless Restored")->GetParamValue().GetFloat(), 0.2f);

    set("Kept Unless Changed", 0.3f, 0.3f);
    set("Part Level", 0.9f, 0.4f);
    controller.CopyPersistentParams(1);
    EXPECT_FLOAT_EQ(alternate("Kept Unless Restored")->GetParamValue().GetFloat(), 0.6f);
    EXPECT_FALSE(alternate("Kept Unless Changed")->HasChangedSinceLastNotification());
    EXPECT_FLOAT_EQ(alternate("Part Level")->GetParamValue().GetFloat(), 0.4f) << "not in any list";
    set("Kept Unless Changed", 0.3f, 0.7f);
    controller.CopyPersistentParams(1);
    EXPECT_TRUE(alternate("Kept Unless Changed")->HasChangedSinceLastNotification());

    // The same instrument: the exchange keeps the slot's actions (they change sets) and swaps values.
    bool destroyed = false;
    controller.GetSlotInfo(1).mActions.push_back(std::make_unique<NotingAction>(destroyed));
    IParamListener* action = controller.GetSlotInfo(1).mActions.back().get();
    controller.SwapParameterSets(1, true);
    EXPECT_FALSE(destroyed);
    ASSERT_EQ(controller.GetSlotInfo(1, true).mActions.size(), 1u);
    EXPECT_EQ(controller.GetSlotInfo(1, true).mActions.front().get(), action);
    EXPECT_NEAR(controller.GetParamValue(PartParam("Part Level")), 0.4f, 1e-6);
    EXPECT_NEAR(controller.GetParamValue(PartParam("Always Kept")), 0.8f, 1e-6);
    EXPECT_EQ(controller.GetSlotInstrumentId(1), kPartId);

    // Another instrument in the alternate set: the current actions are destroyed first.
    controller.GetSlotInfo(1).mActions.push_back(std::make_unique<NotingAction>(destroyed));
    SlotContext empty = Access::PendingContext(controller, 1);
    ASSERT_TRUE(controller.AddParameters(empty, Access::PendingTables(controller), 0));
    controller.SwapParameterSets(1, true);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(controller.GetSlotInstrumentId(1), 0u);
    EXPECT_EQ(controller.GetSlotInfo(1, true).mInstrumentId, kPartId);
}

TEST_F(SlotsTest, TheLoaderThreadFillsTheAlternateSet)
{
    PartController& controller = Controller();
    LoaderThreadPresetManager manager;
    controller.SetPresetManager(&manager);
    std::thread loader([&] {
        manager.mLoaderThread.store(std::this_thread::get_id());
        controller.ReloadParams(1, static_cast<int32_t>(kPartId));
        EXPECT_EQ(controller.GetSlotInstrumentId(1), kPartId);
        EXPECT_TRUE(controller.HasParamNamed("Part Level", 1));
        manager.mLoaderThread.store(std::thread::id());
    });
    loader.join();
    // The message thread still sees the current set, until the exchange.
    EXPECT_EQ(controller.GetSlotInstrumentId(1), 0u);
    EXPECT_EQ(controller.GetPendingSlotInstrumentId(1), kPartId);
    controller.SwapParameterSets(1, true);
    EXPECT_EQ(controller.GetSlotInstrumentId(1), kPartId);
    EXPECT_TRUE(controller.HasParamNamed("Part Level", 1));
    controller.SetPresetManager(nullptr);
}

// The unit the controller gives a part's parameter lives with the part's parameters: the engine
// binding the process-wide table learns later shows through it, and another instrument in the
// slot brings the table's descriptors back.
TEST_F(SlotsTest, APartsOwnUnitFollowsTheEngineBindingAndGoesWithItsInstrument)
{
    const platform::vst3::HostCallLock lock;
    BaseController& controller = *mController;
    controller.ReloadParams(1, static_cast<int32_t>(kUnitPartId));
    const std::optional<ParamId> level = ParameterDescriptors::GetSlotParamIdFromName(kUnitPartId, 1, "Part Level");
    ASSERT_TRUE(level.has_value());
    const ParamId local = RemoveSlotFromParamId(*level);
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(kUnitPartId);
    const std::string described = table.GetDescriptor(local).mUnit;
    ASSERT_NE(described, "dB");

    controller.SetParamUnit(*level, "dB");
    ASSERT_EQ(controller.GetParamDescriptor(*level).mUnit, "dB");
    // What an engine binding writes into the table.
    const int32_t bound = std::max(table.GetDescriptor(local).mProcessorParamIndex, 0) + 7;
    ASSERT_TRUE(table.SetDescriptorPlugInsBinding(local, std::nullopt, static_cast<uint32_t>(bound)));
    EXPECT_EQ(controller.GetParamDescriptor(*level).mProcessorParamIndex, bound);
    EXPECT_EQ(controller.GetParamDescriptor(*level).mUnit, "dB");
    EXPECT_EQ(table.GetDescriptor(local).mUnit, described);

    controller.ReloadParams(1, static_cast<int32_t>(kPartId));
    controller.ReloadParams(1, static_cast<int32_t>(kUnitPartId));
    EXPECT_EQ(controller.GetParamDescriptor(*level).mUnit, described) << "the new parameters take the table's unit";
}

// A unit given on the loader's thread belongs to the alternate set: the message thread sees it
// once the sets are exchanged.
TEST_F(SlotsTest, AUnitTheLoaderGivesJoinsWithTheAlternateSet)
{
    PartController& controller = Controller();
    LoaderThreadPresetManager manager;
    controller.SetPresetManager(&manager);
    std::thread loader([&] {
        manager.mLoaderThread.store(std::this_thread::get_id());
        controller.ReloadParams(1, static_cast<int32_t>(kPartId));
        const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(kPartId, 1, "Part Level");
        ASSERT_TRUE(id.has_value());
        controller.SetParamUnit(*id, "dB");
        EXPECT_EQ(controller.GetParamDescriptor(*id).mUnit, "dB");
        manager.mLoaderThread.store(std::thread::id());
    });
    loader.join();
    const platform::vst3::HostCallLock lock;
    const ParamId id = PartParam("Part Level");
    EXPECT_TRUE(controller.GetSlotInfo(1).mDescriptorCopies.Empty()) << "the playing set has none";
    controller.SwapParameterSets(1, true);
    EXPECT_EQ(controller.GetParamDescriptor(id).mUnit, "dB");
    controller.SetPresetManager(nullptr);
}

/// A listener that counts its notifications.
class CountingListener : public IParamListener
{
public:
    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override { ++mCount; }
    int mCount = 0;
};

// A whole preset's load that brings a part with another instrument swaps that part in with the
// main slot: its parameters, and the listeners its loader registered on them, are live at once.
// A part the load left alone stays as it is.
TEST_F(SlotsTest, TheMainSlotsExchangeTakesThePartsTheLoaderReloaded)
{
    PartController& controller = Controller();
    LoaderThreadPresetManager manager;
    controller.SetPresetManager(&manager);
    struct Restore
    {
        PartController& controller;
        ~Restore() { controller.SetPresetManager(nullptr); }
    } restore{controller};
    const auto onLoaderThread = [&](const std::function<void()>& work) {
        std::thread loader([&] {
            manager.mLoaderThread.store(std::this_thread::get_id());
            work();
            manager.mLoaderThread.store(std::thread::id());
        });
        loader.join();
    };
    onLoaderThread([&] { controller.ReloadParams(1, static_cast<int32_t>(kPartId)); });
    ASSERT_EQ(controller.GetSlotInstrumentId(1), 0u);
    ASSERT_EQ(controller.GetPendingSlotInstrumentId(1), kPartId);
    const ParamId level = PartParam("Part Level");
    CountingListener loaded;
    onLoaderThread([&] { controller.AttachParamAction(level, &loaded); });

    // As the load's message-thread step does it: with every slot locked against the audio thread.
    controller.LockSlots(true, 0);
    controller.SwapParameterSets(0, true);
    controller.LockSlots(false, 0);
    EXPECT_EQ(controller.GetSlotInstrumentId(1), kPartId);
    EXPECT_EQ(controller.GetSlotInstrumentId(2), 0u);
    BaseParameter* live = controller.GetParamPair(level).first;
    ASSERT_NE(live, nullptr);
    live->SetParamValue(ParamValue(0.7f), OriginCode(EditOrigin::kEdit), BaseParameter::kNotifyAlways);
    EXPECT_EQ(loaded.mCount, 1) << "the listener the loader registered hears the part";
}

/// A part that plays while the loader's thread reloads it and registers a listener on the
/// alternate set, as the actions of an asynchronous load do.
class LoadWhilePlaying : public SlotsTest
{
protected:
    void SetUp() override
    {
        SlotsTest::SetUp();
        mMessageThread.emplace(); // this thread plays the message thread
        mController->ReloadParams(1, static_cast<int32_t>(kPartId));
        mLevel = PartParam("Part Level");
        mLive = mController->GetParamPair(mLevel).first;
        ASSERT_NE(mLive, nullptr);
        mController->AttachParamAction(mLevel, &mPlaying);
        Controller().SetPresetManager(&mLoaderState);
    }
    void TearDown() override
    {
        Controller().SetPresetManager(nullptr);
        mMessageThread.reset();
        SlotsTest::TearDown();
    }
    /// The loader's first step of a load that brings the part again.
    void LoaderStep()
    {
        mLoaderState.mLoaderThread.store(std::this_thread::get_id());
        mController->ReloadParams(1, static_cast<int32_t>(kPartId));
        mController->AttachParamAction(mLevel, &mLoaded);
        mLoaderState.mLoaderThread.store(std::thread::id());
    }
    void Notify(float value)
    {
        mLive->SetParamValue(ParamValue(value), OriginCode(EditOrigin::kEdit), BaseParameter::kNotifyAlways);
    }
    /// The message thread's step: the alternate set is swapped in; then a change of the new set.
    void ExchangeAndNotify()
    {
        mController->SwapParameterSets(1, true);
        BaseParameter* swapped = mController->GetParamPair(mLevel).first;
        ASSERT_NE(swapped, nullptr);
        swapped->SetParamValue(ParamValue(0.9f), OriginCode(EditOrigin::kEdit), BaseParameter::kNotifyAlways);
    }

    std::optional<platform::vst3::HostCallLock> mMessageThread;
    LoaderThreadPresetManager mLoaderState;
    ParamId mLevel = kInvalidParamId;
    BaseParameter* mLive = nullptr;
    CountingListener mPlaying;
    CountingListener mLoaded;
};

TEST_F(LoadWhilePlaying, TheLoadersListenersJoinAtTheExchangeAndThePlayingOnesHearUntilThen)
{
    std::thread loader([this] { LoaderStep(); });
    loader.join();
    Notify(0.3f);
    EXPECT_EQ(mPlaying.mCount, 1) << "the playing part's listener still hears its changes";
    EXPECT_EQ(mLoaded.mCount, 0) << "the alternate set's listener waits for the exchange";

    ExchangeAndNotify();
    EXPECT_EQ(mLoaded.mCount, 1);
    EXPECT_EQ(mPlaying.mCount, 1) << "the rebuilt part's old listeners left with its parameters";
}

class LoadWhilePlayingConcurrency : public LoadWhilePlaying
{
};

TEST_F(LoadWhilePlayingConcurrency, TheMessageThreadNotifiesWhileTheLoaderRegisters)
{
    std::atomic<bool> done{false};
    std::thread loader([&] {
        LoaderStep();
        done = true;
    });
    int notified = 0;
    for (; !done.load() || notified < 20; ++notified)
        Notify(0.01f * static_cast<float>(notified % 100));
    loader.join();
    EXPECT_EQ(mPlaying.mCount, notified);
    EXPECT_EQ(mLoaded.mCount, 0);
    ExchangeAndNotify();
    EXPECT_EQ(mLoaded.mCount, 1);
}

// The loader's first step reads the part's actions file again: the new actions listen on the
// alternate set while the playing part's action and listeners stay live and keep hearing it; the
// exchange replaces the playing registrations by the new actions'.
TEST_F(SlotsTest, TheLoadersActionsListenOnTheAlternateSetUntilTheExchange)
{
    const TempTree& tree = ProductTree::Get().Tree();
    tree.Touch("slots_acting.xml", kActingPartDescription);
    tree.Touch("slots_acting_actions.xml", ActionsXml("<param_splitter param=\"Part Mode\"/>"));
    PartController& controller = Controller();
    const platform::vst3::HostCallLock messageThread; // this thread plays the message thread
    controller.ReloadParams(1, static_cast<int32_t>(kActingPartId));
    ASSERT_EQ(controller.GetSlotInfo(1).mActions.size(), 1u) << "the playing part's splitter";
    const std::optional<ParamId> mode = ParameterDescriptors::GetSlotParamIdFromName(kActingPartId, 1, "Part Mode");
    ASSERT_TRUE(mode.has_value());
    CountingListener playing;
    controller.AttachParamAction(*mode, &playing);
    ASSERT_EQ(Access::ListenerCount(controller, *mode), 2u);
    const auto change = [&](float value) {
        BaseParameter* live = controller.GetParamPair(*mode).first;
        ASSERT_NE(live, nullptr);
        live->SetParamValue(ParamValue(value), OriginCode(EditOrigin::kEdit), BaseParameter::kNotifyAlways);
    };

    LoaderThreadPresetManager loaderState;
    controller.SetPresetManager(&loaderState);
    struct Restore
    {
        PartController& controller;
        ~Restore() { controller.SetPresetManager(nullptr); }
    } restore{controller};
    std::thread loader([&] {
        loaderState.mLoaderThread.store(std::this_thread::get_id());
        controller.ReloadParams(1, static_cast<int32_t>(kActingPartId));
        loaderState.mLoaderThread.store(std::thread::id());
    });
    loader.join();
    ASSERT_EQ(controller.GetSlotInfo(1, true).mActions.size(), 1u) << "the loader's splitter";
    EXPECT_EQ(Access::ListenerCount(controller, *mode, true), 1u) << "the loader's splitter waits on the alternate set";
    EXPECT_EQ(Access::ListenerCount(controller, *mode), 2u) << "the playing part keeps its registrations";
    change(1.0f);
    EXPECT_EQ(playing.mCount, 1);

    controller.SwapParameterSets(1, true);
    EXPECT_EQ(Access::ListenerCount(controller, *mode), 1u) << "the loader's splitter alone is live";
    EXPECT_EQ(Access::ListenerCount(controller, *mode, true), 0u);
    change(0.0f);
    EXPECT_EQ(playing.mCount, 1) << "the playing part's listener left with its parameters";
}

TEST_F(SlotsTest, MainSlotPreparesAnEngineOnlyWithATransition)
{
    BaseController& controller = *mController;
    PlugInsManager* manager = controller.GetPlugInsManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_GT(manager->GetSlotCount(), 0u);

    controller.ReloadParams(0, BaseController::kProductInstrumentId);
    EXPECT_FALSE(manager->GetPreparedSlot(0).HasHandler());

    manager->SetPresetTransitionKind(PlugInsManager::kTransitionSwitchAtFirstNote);
    controller.ReloadParams(0, BaseController::kProductInstrumentId);
    ASSERT_TRUE(manager->GetPreparedSlot(0).HasHandler());
    EXPECT_TRUE(controller.GetSlotInfo(0).mEngineSwap);
    const PlugInHandler* prepared = manager->GetPreparedSlot(0).mHandler.get();
    const PlugInHandler* previous = manager->GetActiveSlot(0).mHandler.get();
    ASSERT_NE(prepared, previous);

    // The exchange puts the prepared engine in the active table.
    controller.SwapParameterSets(0, false);
    EXPECT_EQ(manager->GetActiveSlot(0).mHandler.get(), prepared);
    EXPECT_FALSE(manager->GetPreparedSlot(0).HasHandler());
    EXPECT_FALSE(controller.GetSlotInfo(0).mEngineSwap);
    manager->SetPresetTransitionKind(PlugInsManager::kTransitionNone);
}

TEST_F(SlotsTest, PartSlotPreparesTheEngineNamedByItsLibrary)
{
    BaseController& controller = *mController;
    Corvane::WrapperLib::MixerTesting::AddLibraryFolder(FAKE_PROCESSOR_LIBRARY);
    Corvane::WrapperLib::MixerTesting::AddLibraryFolder(FAKE_PREPROCESSOR_LIBRARY);
    Resources::GetInstance().AddNewResourcesPath(mResources);
    // The main processor's library does not contain the part's name; the part's does.
    PlugInsManager& manager = Access::ReplaceProcessing(
        controller, {ProcessorDescriptor{Corvane::WrapperLib::MixerTesting::FileName(FAKE_PREPROCESSOR_LIBRARY), "Main", 0, true},
                     ProcessorDescriptor{Corvane::WrapperLib::MixerTesting::FileName(FAKE_PROCESSOR_LIBRARY), "Part", 1, false}});
    ASSERT_EQ(manager.GetSlotCount(), 3u);

    {
        LogCapture capture({"timing"});
        controller.ReloadParams(1, static_cast<int32_t>(kEnginePartId));
        EXPECT_TRUE(capture.Contains("Preload engine fakeprocessor"));
    }
    EXPECT_EQ(controller.GetSlotInstrumentId(1), kEnginePartId);
    ASSERT_TRUE(manager.GetPreparedSlot(1).HasHandler());
    EXPECT_EQ(manager.GetPreparedSlot(1).mProcessorId, 1);
    EXPECT_FALSE(manager.GetActiveSlot(1).HasHandler());
    const PlugInHandler* prepared = manager.GetPreparedSlot(1).mHandler.get();

    // The exchange swaps the engine in and tells the part's activity.
    controller.SwapParameterSets(1, false);
    EXPECT_EQ(manager.GetActiveSlot(1).mHandler.get(), prepared);
    EXPECT_FALSE(controller.GetSlotInfo(1).mEngineSwap);

    // Emptying the part leaves an empty engine to swap in.
    controller.ReloadParams(1, 0);
    EXPECT_EQ(controller.GetSlotInstrumentId(1), 0u);
    EXPECT_TRUE(controller.GetSlotInfo(1).mEngineSwap);
    controller.SwapParameterSets(1, false);
    EXPECT_FALSE(manager.GetActiveSlot(1).HasHandler());
}

TEST_F(SlotsTest, MainSlotExchangesItsHostParameters)
{
    BaseController& controller = *mController;
    const auto& host = controller.GetProductParamDesc().GetVstParamDescriptors();
    ParamId id = kInvalidParamId;
    for (uint32_t index = 0; index < host.size() && id == kInvalidParamId; ++index)
        if (host[index].mDefaultValue.IsFloat() && !host[index].mDiscrete && !host[index].mHasStream)
            id = static_cast<ParamId>(index);
    ASSERT_NE(id, kInvalidParamId);
    SlotContext pending = Access::PendingContext(controller, 0);
    ASSERT_TRUE(controller.AddParameters(pending, Access::PendingTables(controller), BaseController::kProductInstrumentId));
    const Steinberg::int32 count = controller.getParameterCount();

    controller.setParamNormalized(static_cast<Steinberg::Vst::ParamID>(id), 0.25);
    BaseParameter* alternate = controller.GetParamPair(id).second;
    ASSERT_NE(alternate, nullptr);
    alternate->SetParamValue(ParamValue(0.875f), OriginCode(EditOrigin::kEdit), BaseParameter::kNotifyNever);

    controller.SwapParameterSets(0, true);
    EXPECT_EQ(controller.getParameterCount(), count);
    EXPECT_EQ(controller.GetParamPair(id).first, alternate);
    EXPECT_NEAR(controller.getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id)), 0.875, 1e-6);
    EXPECT_NEAR(controller.GetParamPair(id).second->GetParamValue().GetFloat(), 0.25f, 1e-6);
    EXPECT_EQ(controller.GetReservedTables().GetHelperId(2, 0), Access::PendingTables(controller).GetHelperId(2, 0));
    controller.SwapParameterSets(0, true);
    EXPECT_NEAR(controller.getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id)), 0.25, 1e-6);
}

TEST_F(SlotsTest, TheSlotHookFollowsEachProcessorSetUp)
{
    const platform::vst3::HostCallLock lock;
    Controller().mSlotHooks.clear();
    SlotContext whole = mController->GetSlotContext(0);
    mController->SetUpSlotProcessors(whole, nullptr);
    EXPECT_EQ(Controller().mSlotHooks, (std::vector<uint32_t>{0, 1, 2})) << "every slot, with or without an instrument";
    Controller().mSlotHooks.clear();
    SlotContext part = mController->GetSlotContext(2);
    mController->SetUpSlotProcessors(part, nullptr);
    EXPECT_EQ(Controller().mSlotHooks, (std::vector<uint32_t>{2}));
}

// A set-up sends the slot poly limiter's enabled overridden values after the slot's own, so the
// engine holds the overriding value. The records are set where the set-up starts sending: the
// limiter is configured (and its records cleared) just before.
TEST_F(SlotsTest, AnOverriddenValueOfThePolyLimiterReachesTheEngineAtItsSetUp)
{
    const platform::vst3::HostCallLock lock;
    BaseController& controller = *mController;
    PlugInsManager* manager = controller.GetPlugInsManager();
    ASSERT_NE(manager, nullptr);
    PlugInHandler* engine = manager->GetActiveHandler(0);
    ASSERT_NE(engine, nullptr);
    PolyLimiter* limiter = controller.GetSlotInfo(0).mPolyLimiter.get();
    ASSERT_NE(limiter, nullptr) << "the product's actions give slot 0 a poly limiter";
    const InstrumentParamDesc& table = controller.GetProductParamDesc();
    const auto& host = table.GetVstParamDescriptors();
    ParamId id = kInvalidParamId;
    for (uint32_t index = 0; index < host.size() && id == kInvalidParamId; ++index)
    {
        const ParamDescriptor& d = host[index];
        if (d.mDefaultValue.IsFloat() && !d.mDiscrete && !d.mHasStream && d.mProcessorParamIndex >= 0 &&
            d.mTransmission == kTransmitToMainProcessor && !d.HasFlag(kFlagIgnoreOnLoad) && !d.HasFlag(kFlagOptimizeLoad))
            id = static_cast<ParamId>(index);
    }
    ASSERT_NE(id, kInvalidParamId);
    const ParamDescriptor& descriptor = table.GetDescriptor(id);
    const float previous = controller.GetParamValue(id);

    struct Records
    {
        PolyLimiter* limiter;
        std::vector<PolyLimiter::OverriddenParam> records;
    } records{limiter, {}};
    PlugInsManager::BindingNotification notification;
    notification.mUserData = &records;
    notification.mEnabled = true;
    notification.mCallback = [](void* data, int step) {
        auto& set = *static_cast<Records*>(data);
        if (step == 0)
            for (size_t index = 0; index < set.records.size(); ++index)
                set.limiter->SetOverriddenParam(index, set.records[index]);
    };
    // A restoring set-up sends the main processor's list (otherwise the pre-processor's).
    const auto engineValueAfterSetUp = [&](float own, std::vector<PolyLimiter::OverriddenParam> overrides) {
        controller.SetParam(2, id, own);
        records.records = std::move(overrides);
        SlotContext whole = controller.GetSlotContext(0);
        Access::SetRestoring(controller, true);
        EXPECT_TRUE(controller.SetUpSlotProcessors(whole, &notification));
        Access::SetRestoring(controller, false);
        float value = -1.0f;
        EXPECT_TRUE(engine->GetProcessorParamValue(static_cast<uint32_t>(descriptor.mProcessorParamIndex), value));
        return value;
    };
    const float high = engineValueAfterSetUp(0.8f, {});
    const float low = engineValueAfterSetUp(0.2f, {});
    ASSERT_NE(high, low) << "the engine holds what it was sent";
    struct Case
    {
        const char* what;
        std::vector<PolyLimiter::OverriddenParam> overrides;
        float expected;
    };
    const Case cases[] = {
        {"an enabled record overrides the slot's value", {{true, id, 0.8f}}, high},
        {"a disabled record is not sent", {{false, id, 0.8f}}, low},
        {"a record of another parameter leaves this one", {{true, id + 1, 0.8f}, {false, id, 0.8f}}, low},
        {"the last enabled record of the id is sent last", {{true, id, 0.5f}, {false, id, 0.2f}, {true, id, 0.8f}}, high},
    };
    for (const Case& row : cases)
        EXPECT_EQ(engineValueAfterSetUp(0.2f, row.overrides), row.expected) << row.what;
    records.records.clear();
    controller.SetParam(2, id, previous);
    SlotContext whole = controller.GetSlotContext(0);
    controller.SetUpSlotProcessors(whole, nullptr);
}

// The end of a load runs the product's hooks before it needs the browser: the whole preset's
// after the takeover reset, an empty part's only for a part the current preset leaves empty.
TEST_F(SlotsTest, TheEndOfALoadRunsTheProductsHookOfItsKind)
{
    const platform::vst3::HostCallLock lock;
    Corvane::JuceCorvaneLib::IPresetManager* presets = mController->GetPresetManager();
    ASSERT_NE(presets, nullptr);
    presets->SetCurrentPreset(HostMulti(kPartId, 0), {}, 0);
    float value = 0.0f;
    mController->GetMidiAssignmentManager()->ApplyTakeoverMode(0, 10, 0, 1, 0.3f, value);

    struct Case
    {
        int32_t index;
        std::vector<uint32_t> hooks;
    };
    const Case cases[] = {{0, {0}}, {1, {}}, {2, {2}}};
    for (const Case& row : cases)
    {
        Controller().mLoadHooks.clear();
        EXPECT_THROW(mController->NotifySlotParams(row.index, 4, {}), std::runtime_error) << "no browser here";
        EXPECT_EQ(Controller().mLoadHooks, row.hooks) << row.index;
    }
    EXPECT_TRUE(Controller().mTakeoverResetAtHook);

    // A preset with fewer part entries leaves the part empty.
    presets->SetCurrentPreset(Corvane::JuceCorvaneLib::PresetData{}, {}, 0);
    Controller().mLoadHooks.clear();
    EXPECT_THROW(mController->NotifySlotParams(1, 4, {}), std::runtime_error);
    EXPECT_EQ(Controller().mLoadHooks, (std::vector<uint32_t>{1}));
}

/// The product with one macro whose mapping family names part 1's parameters, and a part with
/// an engine in slot 1. The processing is the test's own (no process-data road), so every value
/// the controller sends to a processor is reported as undeliverable: the report shows the send.
class MacroSlotsTest : public SlotsTest
{
protected:
    void SetUp() override
    {
        const MacroEngineTesting::MacroParamsText macro = MacroEngineTesting::MacroParams(1, 2, 2);
        // "Chain" is a single-mapping source of the main page.
        ProductTree::Get().Tree().Touch("mapping.pref.xml",
                                        "<?xml version=\"1.0\"?><rootnode><param name=\"Macro1_Mapped\" dest_slot=\"1\"><dest "
                                        "name=\"Part Level\"/></param><param name=\"Chain_Mapped\" dest_slot=\"0\"><dest "
                                        "name=\"Macro Edited\"/></param></rootnode>");
        ASSERT_TRUE(AddToProductHostSection("<param name=\"Macro Edited\"><item text=\"1\"/></param>"
                                            "<param name=\"Chain\" mappable=\"1\" nb_mapping=\"1\" mapping_param=\"Chain_Mapped1\"/>" +
                                            macro.vst) &&
                    AddToProductKeyboardBlock(macro.internal +
                                              "<param name=\"Chain_Mapped1\" is_mapping_param=\"1\" mappable_param=\"Chain\"/>"));
        SlotsTest::SetUp();
        if (HasFatalFailure())
            return;
        BaseController& controller = *mController;
        Corvane::WrapperLib::MixerTesting::AddLibraryFolder(FAKE_PROCESSOR_LIBRARY);
        Corvane::WrapperLib::MixerTesting::AddLibraryFolder(FAKE_PREPROCESSOR_LIBRARY);
        Resources::GetInstance().AddNewResourcesPath(mResources);
        mManager = &Access::ReplaceProcessing(
            controller, {ProcessorDescriptor{Corvane::WrapperLib::MixerTesting::FileName(FAKE_PREPROCESSOR_LIBRARY), "Main", 0, true},
                         ProcessorDescriptor{Corvane::WrapperLib::MixerTesting::FileName(FAKE_PROCESSOR_LIBRARY), "Part", 1, false}});
        const platform::vst3::HostCallLock lock;
        controller.ReloadParams(1, static_cast<int32_t>(kEnginePartId));
        controller.SwapParameterSets(1, false);
        ASSERT_NE(mManager->GetActiveHandler(1), nullptr);
        SlotContext context = controller.GetSlotContext(1);
        controller.SetUpSlotProcessors(context, nullptr);
        ASSERT_FALSE(mManager->GetActiveSlot(1).mBindingPending);
    }
    /// Whether an edit of `id` with `origin` was sent on to the processor.
    bool SentToProcessor(int32_t origin, ParamId id, float value)
    {
        LogCapture capture({"parameters"});
        mController->SetParam(origin, id, value);
        return capture.Contains("Processor: could not process internal paramdata (id:" + std::to_string(id));
    }
    PlugInsManager* mManager = nullptr;
};

// A part parameter a macro drives reaches its engine through the macro's own edit: the macro's
// and the NRPN's writes of it are not sent again; the user's are.
TEST_F(MacroSlotsTest, AMacroDrivenPartParameterIsNotSentForItsMacroOrNrpnEdits)
{
    const platform::vst3::HostCallLock lock;
    BaseController& controller = *mController;
    const std::optional<ParamId> level = ParameterDescriptors::GetSlotParamIdFromName(kEnginePartId, 1, "Part Level");
    ASSERT_TRUE(level.has_value());
    for (const int32_t origin : {2, 11, 12})
        EXPECT_TRUE(SentToProcessor(origin, *level, 0.3f)) << "undriven, origin " << origin;

    ParamMappingMgr* mapping = controller.GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    // The macro's family lives on the main page; the part's reload left the part's current.
    mapping->mCurrentSlot = 0;
    mapping->SetMappingTarget(static_cast<uint32_t>(ProductParamId("Macro1_Value")), static_cast<uint32_t>(*level), 0);
    MacroDrivers drivers;
    mapping->FindMacroOfParam(*level, drivers);
    ASSERT_EQ(drivers.count, 1u) << "the macro drives the part's parameter";

    struct Case
    {
        int32_t origin;
        bool sent;
    };
    for (const Case row : {Case{2, true}, Case{11, false}, Case{12, false}})
        EXPECT_EQ(SentToProcessor(row.origin, *level, 0.6f + 0.1f * static_cast<float>(row.origin % 10)), row.sent)
            << "origin " << row.origin;
    EXPECT_FLOAT_EQ(controller.GetParamValue(*level), 0.8f) << "stored all the same";
}

// A single-mapping source stands for its target: the user's edit of it is not handed to the
// host, a macro's (several entries) is.
TEST_F(MacroSlotsTest, ASingleMappingSourceIsNotPerformEdited)
{
    using Kind = RecordingComponentHandler::Kind;
    RecordingComponentHandler handler;
    const platform::vst3::HostCallLock lock;
    mController->setComponentHandler(&handler);
    struct Case
    {
        const char* name;
        bool performed;
    };
    for (const Case row : {Case{"Chain", false}, Case{"Macro1_Value", true}})
    {
        const ParamId id = ProductParamId(row.name);
        mController->SetParam(2, id, 0.4f);
        const std::vector<Kind> kinds = handler.KindsOf(static_cast<Steinberg::Vst::ParamID>(id));
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::kPerform) == 1, row.performed) << row.name;
        EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.4f) << row.name;
    }
    mController->setComponentHandler(nullptr);
}

// The host sees a gesture on what stands for the edited parameter: a single-mapping source's
// target, and a part parameter's first macro (a part has no host parameters of its own).
TEST_F(MacroSlotsTest, AGestureResolvesToTheTargetOfASingleMappingAndToThePartsMacro)
{
    using Kind = RecordingComponentHandler::Kind;
    RecordingComponentHandler handler;
    const platform::vst3::HostCallLock lock;
    mController->setComponentHandler(&handler);
    ParamMappingMgr* mapping = mController->GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    mapping->mCurrentSlot = 0;
    const ParamId chain = ProductParamId("Chain");
    const ParamId edited = ProductParamId("Macro Edited");
    const ParamId macro = ProductParamId("Macro1_Value");
    const std::optional<ParamId> level = ParameterDescriptors::GetSlotParamIdFromName(kEnginePartId, 1, "Part Level");
    ASSERT_TRUE(level.has_value());
    mapping->SetMappingTarget(static_cast<uint32_t>(chain), static_cast<uint32_t>(edited), 0);
    mapping->SetMappingTarget(static_cast<uint32_t>(macro), static_cast<uint32_t>(*level), 0);
    const auto tag = [](ParamId id) { return static_cast<Steinberg::Vst::ParamID>(id); };

    struct Case
    {
        ParamId edited;
        ParamId host;
    };
    for (const Case row : {Case{chain, edited}, Case{*level, macro}})
    {
        handler.Clear();
        mController->BeginEdit(2, row.edited);
        mController->EndEdit(2, row.edited);
        EXPECT_EQ(handler.KindsOf(tag(row.host)), (std::vector<Kind>{Kind::kBegin, Kind::kEnd})) << row.edited;
        EXPECT_EQ(handler.Calls().size(), 2u) << row.edited;
    }
    mController->setComponentHandler(nullptr);
}

// Emptying a part also drops the main macros' entries, whatever they drive; another
// instrument in the part keeps them.
TEST_F(MacroSlotsTest, EmptyingAPartDropsTheMainMacrosEntries)
{
    const platform::vst3::HostCallLock lock;
    ParamMappingMgr* mapping = mController->GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    mapping->mCurrentSlot = 0;
    const ParamId edited = ProductParamId("Macro Edited");
    mapping->SetMappingTarget(static_cast<uint32_t>(ProductParamId("Macro1_Value")), static_cast<uint32_t>(edited), 0);
    // The target the macro's first entry stores (-1: none).
    const auto stored = [&] {
        const auto data = mController->FindParamData(ProductParamId("Macro1_Mapped1"));
        int32_t target = -1;
        if (data && data->size() >= sizeof(target))
            std::memcpy(&target, data->data(), sizeof(target));
        return target;
    };
    ASSERT_EQ(stored(), static_cast<int32_t>(edited));
    struct Case
    {
        uint32_t instrument;
        int32_t stored;
    };
    for (const Case row : {Case{kPartId, static_cast<int32_t>(edited)}, Case{0u, -1}})
    {
        mController->ReloadParams(1, static_cast<int32_t>(row.instrument));
        ASSERT_EQ(mController->GetSlotInstrumentId(1), row.instrument);
        EXPECT_EQ(stored(), row.stored) << "part instrument " << row.instrument;
    }
}

TEST_F(SlotsTest, FinishingNeedsTheBrowser)
{
    // The announcement that ends a load runs the end-of-load step, which needs the browser;
    // the loading flag comes down all the same.
    IPresetManager& manager = *mController->GetPresetManager();
    Access::SetPresetLoading(*mController, true);
    ASSERT_TRUE(manager.IsPresetLoading());
    try
    {
        mController->NotifySlotParams(0, 4, {});
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    EXPECT_FALSE(manager.IsPresetLoading());
}
// The product's own controller names a part instrument after the instrument table: 28 is
// "Tessaro2", whose description beside the product's is read into the part. No processor's
// library names it, which is reported.
class ProductPartTest : public HostedTest
{
};

TEST_F(ProductPartTest, TheProductControllerReadsAPartInstrumentByItsTableName)
{
    constexpr uint32_t kTableInstrument = 28;
    ProductTree::Get().Tree().Touch("Tessaro2.xml", kPartDescription);
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    {
        const platform::vst3::HostCallLock lock;
        LogCapture capture({"description", "timing"});
        controller->ReloadParams(1, static_cast<int32_t>(kTableInstrument));
        EXPECT_TRUE(capture.HasMessage("description", CLog::kError,
                                       "The processor fullname has not been found in any libpath xml tags for Tessaro2"));
        EXPECT_TRUE(capture.Contains("Reload params Tessaro2"));
        EXPECT_EQ(controller->GetSlotInstrumentId(1), kTableInstrument);
        EXPECT_TRUE(controller->HasParamNamed("Part Level", 1));
    }
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

} // namespace
#endif
