// Binding a slot's parameters to a new engine by name: processor ids recorded in the
// descriptors, current values sent, reserved parameters switched off silently, unknown names
// reported, "PresetLoading" never sent, data parameters, values sent only when modified, the
// all-sounds-off pulse, the loading frame, and the output records that carry processor outputs
// to the message thread.

#include "helpers/DescriptionFixture.h"
#include "helpers/mixer/MixerTestSupport.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace
{
using namespace Corvane::WrapperLib::MixerTesting;

using Corvane::WrapperLib::DescriptionTesting::kReservedHost;
using Corvane::WrapperLib::DescriptionTesting::kReservedInternal;

/// A descriptor table laid out as the description loader leaves it: the declared parameters,
/// then the reserved ones (which no engine knows).
class TableBuilder
{
public:
    TableBuilder()
    {
        static std::atomic<uint32_t> next{61000};
        mInstrument = next++;
        InstrumentParamDescArray::GetInstance().AddInstrument(mInstrument);
        mTable = &InstrumentParamDescArray::GetInstance().Get(mInstrument);
    }

    ParamDescriptor& Host(const std::string& name, const std::string& engineName, float value = 0.5f)
    {
        mHost.push_back(Make(name, engineName));
        mHost.back().mDefaultValue = value;
        return mHost.back();
    }
    ParamDescriptor& Internal(const std::string& name, const std::string& engineName, size_t dataSize = 0)
    {
        mInternal.push_back(Make(name, engineName));
        if (dataSize > 0)
        {
            std::vector<uint8_t> bytes(dataSize, 0x5A);
            mInternal.back().mDefaultValue.SetData(bytes.data(), bytes.size());
        }
        return mInternal.back();
    }

    InstrumentParamDesc& Build()
    {
        for (size_t i = 0; i < kReservedHost; ++i)
            mHost.push_back(Make("Reserved Host " + std::to_string(i), "ReservedHostEngine" + std::to_string(i)));
        for (size_t i = 0; i < kReservedInternal; ++i)
            mInternal.push_back(Make("Reserved Internal " + std::to_string(i), "ReservedEngine" + std::to_string(i)));
        for (size_t i = 0; i < mHost.size(); ++i)
            mTable->AddDescriptor(mHost[i], MakeParamId(0, static_cast<uint32_t>(i), false));
        for (size_t i = 0; i < mInternal.size(); ++i)
            mTable->AddDescriptor(mInternal[i], MakeParamId(0, static_cast<uint32_t>(i), true));
        return *mTable;
    }

private:
    static ParamDescriptor Make(const std::string& name, const std::string& engineName)
    {
        ParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mProcessorParamName = engineName;
        descriptor.mProcessorId = 0;
        return descriptor;
    }

    uint32_t mInstrument = 0;
    InstrumentParamDesc* mTable = nullptr;
    std::vector<ParamDescriptor> mHost;
    std::vector<ParamDescriptor> mInternal;
};

enum EngineParam : uint32_t
{
    kGain = 0,
    kOffset,
    kTrigger,
    kBlobA,
    kBlobB,
    kLazy,
    kFrame,
    kMeter,
    kGuiMeter,
};

TestLayout EngineSpec()
{
    TestLayout processorLayout;
    processorLayout.params = {"Gain", "Offset", "Trigger", "BlobA", "BlobB", "Lazy", "Frame", "Meter", "GuiMeter"};
    return processorLayout;
}

struct BindingRig
{
    BindingRig()
    {
        EXPECT_TRUE(manager.Init(&controller, nullptr, {ProcessorDescriptor{"engine.so", "Engine", 0, true}}));
        FillSlot(manager.GetActiveSlot(0), factory, 0);
    }
    PluginSlot& Slot() { return manager.GetActiveSlot(0); }
    PlugInHandler& Handler() { return *Slot().mHandler; }
    float EngineValue(uint32_t index)
    {
        float value = -1.0f;
        Handler().GetProcessorParamValue(index, value);
        return value;
    }

    TestFactory factory{EngineSpec()};
    FakeController controller;
    PlugInsManager manager;
};

const ParamDescriptor& Named(InstrumentParamDesc& table, const std::string& name)
{
    return table.GetDescriptor(*table.GetParamIdxFromName(name));
}

TEST(ManagerBinding, BindsByNameSendsCurrentValuesAndSwitchesReservedParametersOff)
{
    TableBuilder builder;
    builder.Host("Main Gain", "Gain", 0.8f);
    builder.Host("Main Offset", "Offset", 0.1f);
    builder.Internal("Not Connected", "").mTransmission = kNotTransmitted;
    InstrumentParamDesc& table = builder.Build();
    BindingRig rig;
    TestSlotSource source(table);
    source.Set("Main Gain", 0.25f);

    LogCapture log({"parameters"});
    EXPECT_TRUE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));
    EXPECT_TRUE(log.Contains("[XML] Binding between vst3 and engine parameters OK"));
    EXPECT_FALSE(log.Contains("not found in the engine"));

    EXPECT_EQ(Named(table, "Main Gain").mProcessorParamIndex, static_cast<int32_t>(kGain));
    EXPECT_EQ(Named(table, "Main Offset").mProcessorParamIndex, static_cast<int32_t>(kOffset));
    EXPECT_FLOAT_EQ(rig.EngineValue(kGain), 0.25f);
    EXPECT_FLOAT_EQ(rig.EngineValue(kOffset), 0.1f);
    EXPECT_EQ(Named(table, "Reserved Host 0").mTransmission, kNotTransmitted);
    EXPECT_EQ(Named(table, "Reserved Internal 62").mTransmission, kNotTransmitted);
    EXPECT_FALSE(rig.Slot().mBindingPending);

    // A second binding of the same engine does nothing.
    const size_t calls = rig.factory.mProbe.callCount.load();
    EXPECT_TRUE(rig.manager.BindSlotParameters(rig.Slot(), source));
    EXPECT_EQ(rig.factory.mProbe.callCount.load(), calls);
}

TEST(ManagerBinding, AnUnknownEngineNameIsReportedAndTheOthersStillBind)
{
    TableBuilder builder;
    builder.Host("Ghost", "NoSuchEngineParam");
    builder.Host("Main Gain", "Gain");
    InstrumentParamDesc& table = builder.Build();
    BindingRig rig;
    TestSlotSource source(table);

    LogCapture log({"parameters"});
    EXPECT_FALSE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));
    EXPECT_TRUE(log.Contains("param `NoSuchEngineParam` not found in the engine `TestEngine`. Meaning VST not recognized"));
    EXPECT_TRUE(log.Contains("[XML] Binding between vst3 and engine parameters FAILED for slot 0"));
    EXPECT_EQ(Named(table, "Ghost").mProcessorParamIndex, -1);
    EXPECT_EQ(Named(table, "Ghost").mTransmission, kTransmitToMainProcessor);
    EXPECT_EQ(Named(table, "Main Gain").mProcessorParamIndex, static_cast<int32_t>(kGain));
}

TEST(ManagerBinding, PresetLoadingIsNeverSentAndEmptyNamesStayUnconnected)
{
    TableBuilder builder;
    builder.Host("Loading", "PresetLoading");
    builder.Host("Unnamed", "");
    InstrumentParamDesc& table = builder.Build();
    BindingRig rig;
    TestSlotSource source(table);
    LogCapture log({"parameters"});
    EXPECT_TRUE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));
    EXPECT_EQ(Named(table, "Loading").mTransmission, kNotTransmitted);
    EXPECT_TRUE(log.Contains("the parameter Unnamed did not provide processor_paramname informations and can't be connected"));
}

TEST(ManagerBinding, DataParametersAreSentUnlessIgnoredOnLoad)
{
    TableBuilder builder;
    builder.Internal("Blob Sent", "BlobA", 8);
    builder.Internal("Blob Quiet", "BlobB", 8).SetFlag(kFlagIgnoreOnLoad);
    InstrumentParamDesc& table = builder.Build();
    BindingRig rig;
    TestSlotSource source(table);
    source.mData[source.IdOf("Blob Sent") | static_cast<ParamId>(kInternalParamBit)] = std::vector<uint8_t>(12, 1);
    EXPECT_TRUE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));

    EXPECT_EQ(Named(table, "Blob Quiet").mProcessorParamIndex, static_cast<int32_t>(kBlobB));
    EXPECT_TRUE(rig.factory.mProbe.CallsOf(kBlobB, true).empty());
    const auto sent = rig.factory.mProbe.CallsOf(kBlobA, true);
    ASSERT_FALSE(sent.empty());
    EXPECT_FLOAT_EQ(sent.front().value, 12.0f); // the controller's current data, not the default
}

TEST(ManagerBinding, OptimizedLoadValuesAreResentOnlyWhenModifiedOrDuringTransitions)
{
    TableBuilder builder;
    builder.Host("Lazy Value", "Lazy", 0.3f).SetFlag(kFlagOptimizeLoad);
    InstrumentParamDesc& table = builder.Build();
    BindingRig rig;
    TestSlotSource source(table);
    ASSERT_TRUE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));
    EXPECT_FLOAT_EQ(rig.EngineValue(kLazy), 0.3f); // the first binding sends every value

    const ParamDescriptor& lazy = Named(table, "Lazy Value");
    const auto resend = [&] {
        rig.Handler().SetProcessorParamValue(lazy, 0.9f);
        rig.manager.SetUpSlotParameters(rig.Slot(), false, source);
        return rig.EngineValue(kLazy);
    };
    EXPECT_FLOAT_EQ(resend(), 0.9f); // not modified, no transition: not sent
    rig.manager.SetPresetTransitionKind(PlugInsManager::kTransitionPlayBoth);
    EXPECT_FLOAT_EQ(resend(), 0.3f);
    rig.manager.SetPresetTransitionKind(PlugInsManager::kTransitionNone);
    source.Set("Lazy Value", 0.6f, true);
    EXPECT_FLOAT_EQ(resend(), 0.6f);
}

TEST(ManagerBinding, TheSourcesExtraValuesAreSentLastAndOnlyToSentParameters)
{
    TableBuilder builder;
    builder.Host("Main Gain", "Gain", 0.7f);
    builder.Host("Loading", "PresetLoading");
    InstrumentParamDesc& table = builder.Build();
    struct Case
    {
        const char* what;
        std::vector<std::string> extras; ///< names given an extra value of 0.25
        float lastGain;
    };
    const Case cases[] = {
        {"no extras: the slot's own value", {}, 0.7f},
        {"an extra value comes after the slot's own", {"Main Gain"}, 0.25f},
        {"an unsent parameter or no id sends nothing", {"Loading", ""}, 0.7f},
    };
    for (const Case& row : cases)
    {
        BindingRig rig;
        TestSlotSource source(table);
        for (const std::string& name : row.extras)
            source.mExtras.push_back({name.empty() ? kInvalidParamId : source.IdOf(name), 0.25f});
        ASSERT_TRUE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source)) << row.what;
        const auto sent = rig.factory.mProbe.CallsOf(kGain);
        ASSERT_FALSE(sent.empty()) << row.what;
        EXPECT_FLOAT_EQ(sent.back().value, row.lastGain) << row.what;
        const size_t extraSends = static_cast<size_t>(std::count_if(
            sent.begin(), sent.end(), [](const auto& call) { return call.value == 0.25f; }));
        EXPECT_EQ(extraSends, row.lastGain == 0.25f ? 1u : 0u) << row.what;
    }
}

TEST(ManagerBinding, AllSoundsOffPulsesAndTheLoadingParameterFramesTheValues)
{
    TableBuilder builder;
    builder.Host("VST3_CtrlAllSoundsOff", "Trigger", 0.0f);
    builder.Host("Frame", "Frame", 0.0f);
    builder.Host("Main Gain", "Gain", 0.7f);
    InstrumentParamDesc& table = builder.Build();
    BindingRig rig;
    TestSlotSource source(table);
    source.mLoadingId = source.IdOf("Frame");
    ASSERT_TRUE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));

    const auto pulse = rig.factory.mProbe.CallsOf(kTrigger);
    ASSERT_GE(pulse.size(), 2u);
    EXPECT_FLOAT_EQ(pulse[0].value, 1.0f);
    EXPECT_FLOAT_EQ(pulse[1].value, 0.0f);

    // The frame opens (1.0) before any value and closes (0.0) after the last one.
    const auto frame = rig.factory.mProbe.CallsOf(kFrame);
    ASSERT_GE(frame.size(), 2u);
    EXPECT_FLOAT_EQ(frame.front().value, 1.0f);
    EXPECT_FLOAT_EQ(frame.back().value, 0.0f);
    const auto& calls = rig.factory.mProbe.calls;
    const size_t count = rig.factory.mProbe.callCount.load();
    EXPECT_EQ(calls[0].index, kFrame);
    EXPECT_EQ(calls[count - 1].index, kFrame);
    EXPECT_FLOAT_EQ(calls[count - 1].value, 0.0f);
}

/// A table with one engine-driven output of each kind: "Meter" (primary) and "Gui Meter"
/// (saved, so secondary).
InstrumentParamDesc& BuildMeterTable(TableBuilder& builder)
{
    ParamDescriptor& meter = builder.Host("Meter", "Meter", 0.0f);
    meter.mEngineListener = true;
    meter.ClearFlags();
    builder.Host("Gui Meter", "GuiMeter", 0.0f).mEngineListener = true;
    return builder.Build();
}

/// A slot set up with the meter table.
struct MeterRig
{
    TableBuilder builder;
    BindingRig rig;
    TestSlotSource source{BuildMeterTable(builder)};
};

TEST(ManagerBinding, TheHandlerHearsOfTheBindingOnceTheLoadingFrameHasClosed)
{
    TableBuilder builder;
    builder.Host("Frame", "Frame", 0.0f);
    builder.Host("Main Gain", "Gain", 0.7f);
    InstrumentParamDesc& table = builder.Build();
    BindingRig rig;
    struct Recording : PlugInHandler
    {
        using PlugInHandler::PlugInHandler;
        void OnParametersBound() override { callsThen = probe->callCount.load(); ++times; }
        TestProbe* probe = nullptr;
        size_t callsThen = 0;
        int times = 0;
    };
    auto handler = std::make_unique<Recording>("TestEngine", PlugInsManager::kMainInstrumentId, &rig.factory);
    ASSERT_TRUE(handler->Initialize(false));
    handler->probe = &rig.factory.mProbe;
    Recording& recording = *handler;
    rig.Slot().mHandler = std::move(handler);
    TestSlotSource source(table);
    source.mLoadingId = source.IdOf("Frame");
    ASSERT_TRUE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));
    EXPECT_EQ(recording.times, 1);
    ASSERT_GT(recording.callsThen, 0u);
    const auto& last = rig.factory.mProbe.calls[recording.callsThen - 1];
    EXPECT_EQ(last.index, kFrame); // the loading frame has closed
    EXPECT_FLOAT_EQ(last.value, 0.0f);
}

TEST(ManagerBinding, OutputRecordsFollowTheEngineAndTheEditorsVisibility)
{
    MeterRig meters;
    BindingRig& rig = meters.rig;
    TestSlotSource& source = meters.source;
    ASSERT_TRUE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));

    SlotOutputRecord& front = rig.manager.GetFrontOutputRecord(0);
    ASSERT_EQ(front.mPrimary.size(), 1u);
    ASSERT_EQ(front.mSecondary.size(), 1u);
    EXPECT_EQ(front.mProcessorId, 0);
    EXPECT_EQ(front.mPrimary[0].mParamId, source.IdOf("Meter"));
    EXPECT_EQ(rig.manager.GetBackOutputRecord(0).mPrimary.size(), 1u);

    // The engine drives both; only the primary one is read while the editor is hidden.
    rig.factory.mProbe.callCount = 0;
    const auto engineSets = [&](uint32_t index, float value) {
        Processor::ParamPacket packet{index, 0, value};
        rig.Handler().ApplyParameterPacket(packet);
    };
    engineSets(kMeter, 0.42f);
    engineSets(kGuiMeter, 0.24f);
    EXPECT_TRUE(rig.manager.CollectSlotOutputs(0));
    EXPECT_TRUE(rig.manager.TakeOutputsReady());
    EXPECT_FALSE(rig.manager.TakeOutputsReady());
    EXPECT_FLOAT_EQ(front.mPrimary[0].mValue.GetFloat(), 0.42f);
    EXPECT_FLOAT_EQ(front.mSecondary[0].mValue.GetFloat(), 0.0f);
    rig.controller.guiVisible = true;
    EXPECT_TRUE(rig.manager.CollectSlotOutputs(0));
    EXPECT_FLOAT_EQ(front.mSecondary[0].mValue.GetFloat(), 0.24f);

    // The message thread holding the output lock: the audio thread does not wait for it.
    rig.manager.GetOutputLock(0).LockWithYield();
    EXPECT_FALSE(rig.manager.CollectSlotOutputs(0));
    rig.manager.GetOutputLock(0).Unlock();
    EXPECT_FALSE(rig.manager.CollectSlotOutputs(1));
}

TEST(ManagerBinding, EveryCollectionMarksTheOutputsReady)
{
    MeterRig meters;
    BindingRig& rig = meters.rig;
    TestSlotSource& source = meters.source;
    ASSERT_TRUE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));
    const auto engineSets = [&](uint32_t index, float value) {
        Processor::ParamPacket packet{index, 0, value};
        rig.Handler().ApplyParameterPacket(packet);
    };
    // One audio-thread collection, then a controller tick: the records are swapped when ready.
    const auto collectAndTake = [&] {
        EXPECT_TRUE(rig.manager.CollectSlotOutputs(0));
        if (!rig.manager.TakeOutputsReady())
            return false;
        std::swap(rig.manager.GetFrontOutputRecord(0), rig.manager.GetBackOutputRecord(0));
        return true;
    };
    const auto handed = [&](bool secondary) {
        const SlotOutputRecord& back = rig.manager.GetBackOutputRecord(0);
        return (secondary ? back.mSecondary : back.mPrimary)[0].mValue.GetFloat();
    };

    EXPECT_TRUE(collectAndTake());
    EXPECT_TRUE(collectAndTake()) << "a steady engine is handed over too";
    engineSets(kMeter, 0.42f);
    EXPECT_TRUE(collectAndTake());
    EXPECT_FLOAT_EQ(handed(false), 0.42f);
    // A secondary value changed while the editor was hidden is not read until it shows.
    engineSets(kGuiMeter, 0.24f);
    EXPECT_TRUE(collectAndTake());
    EXPECT_FLOAT_EQ(handed(true), 0.0f);
    rig.controller.guiVisible = true;
    EXPECT_TRUE(collectAndTake());
    EXPECT_FLOAT_EQ(handed(true), 0.24f);
}

} // namespace

namespace
{
TEST(ManagerBinding, ASharedParameterMissingInTheEngineNamesBothIds)
{
    TableBuilder builder;
    builder.Host("Shared Ghost", "NoSuchShared").mTransmission = kTransmitToBoth;
    InstrumentParamDesc& table = builder.Build();
    BindingRig rig;
    TestSlotSource source(table);
    LogCapture log({"parameters"});
    EXPECT_FALSE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));
    EXPECT_TRUE(log.HasMessage("parameters", CLog::kError,
                               "param `NoSuchShared` with flag `SharedByPreAndProcessor` not found in the engine "
                               "`TestEngine`. PreProcessorParamId is: `nullop`. ProcessorParamId is: `-1`"));
}

TEST(ManagerBinding, InitialValuesTheEngineRefusesAreReported)
{
    for (const uint32_t refused : {kGain, kBlobA})
    {
        TableBuilder builder;
        builder.Host("Main Gain", "Gain");
        builder.Internal("Blob Sent", "BlobA", 8);
        InstrumentParamDesc& table = builder.Build();
        BindingRig rig;
        TestSlotSource source(table);
        LogCapture log({"parameters"});
        rig.factory.mProbe.refusedIndex = refused;
        EXPECT_FALSE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));
        const std::string expected =
            refused == kGain ? "set parameter failed for param Main Gain param id " + std::to_string(source.IdOf("Main Gain"))
                             : "set parameter data failed for param Blob Sent param id " +
                                   std::to_string(source.IdOf("Blob Sent") | static_cast<ParamId>(kInternalParamBit));
        EXPECT_TRUE(log.HasMessage("parameters", CLog::kWarning, expected)) << expected;
    }
}

TEST(ManagerBinding, BindingRefusalsWithoutAPreProcessorOrOutsideTheSlots)
{
    TableBuilder builder;
    builder.Host("Pre Only", "Gain").mTransmission = kTransmitToPreProcessor;
    InstrumentParamDesc& table = builder.Build();
    BindingRig rig;
    TestSlotSource source(table);
    LogCapture log({"internal", "parameters"});
    EXPECT_FALSE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));
    EXPECT_TRUE(log.HasMessage("internal", CLog::kError, "could not set bindinginfo of the descriptor "));

    const ParamId id = source.IdOf("Pre Only");
    const uint32_t beyond = rig.manager.GetSlotCount();
    EXPECT_FALSE(rig.manager.InitBindingParamId(rig.Slot(), id, beyond, id, table.GetDescriptor(id), table, source));
    EXPECT_TRUE(log.HasMessage("parameters", CLog::kError,
                               "InitBindingParamId: slot id out of range: " + std::to_string(beyond)));
}

TEST(ManagerBinding, TransitionTriggersAreRegisteredWithTheHandler)
{
    TableBuilder builder;
    builder.Host("Main Gain", "Gain");
    builder.Host("Switch", "Trigger").mTriggersTransition = true;
    InstrumentParamDesc& table = builder.Build();
    BindingRig rig;
    TestSlotSource source(table);
    EXPECT_TRUE(rig.manager.SetUpSlotParameters(rig.Slot(), false, source));
    EXPECT_EQ(rig.Handler().GetTriggerTransitionParams(), (std::unordered_set<uint32_t>{kTrigger}));
}
} // namespace
