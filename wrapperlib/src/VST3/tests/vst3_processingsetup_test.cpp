// The controller started as a host starts it: the boot and engine-creation figures and the block
// statistics its mixer reports, the engine-cache and multi-core settings each block hands to the
// mixer, processor outputs read with the engine's own value counts, and the lookup and registry
// rules of parameter ids (the not-found texts, widgets registered for parameters that do not
// exist yet).

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/mixer/FakeLibrary.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/performance/IPerformanceManager.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/Params/GuiParamController.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
using Access = Corvane::WrapperLib::BaseControllerTestAccess;
using Clock = std::chrono::steady_clock;
using Corvane::JuceCorvaneLib::Performance::AudioPoint;

template <typename Predicate> bool WaitFor(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = Clock::now() + limit;
    while (!done())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class ProcessingSetUpTest : public HostedTest
{
protected:
    void TearDown() override
    {
        if (mController)
        {
            mController->setActive(false);
            mController->terminate();
        }
    }
    void Start()
    {
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
    }
    /// The named figure of the controller's performance statistics, when it is recorded.
    bool Figure(const std::string& name, std::string& unit, float& value)
    {
        const char* recorded = nullptr;
        if (!mController->GetPerformanceManager()->GetNamedValue(name, recorded, value))
            return false;
        // The unit is kept as its first two characters, not terminated when both are used.
        unit = recorded != nullptr ? std::string(recorded, strnlen(recorded, 2)) : "";
        return true;
    }
    void Block(platform::vst3::HostProcessData& host)
    {
        host.Begin(kBlock);
        EXPECT_EQ(mController->process(host.Data()), Steinberg::kResultOk);
    }

    static constexpr Steinberg::int32 kBlock = 128;
    ControllerPtr mController;
};

TEST_F(ProcessingSetUpTest, TheFirstControllerRecordsWhenItsFirstMessageArrived)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    std::string unit;
    float seconds = -1.0f;
    ASSERT_TRUE(WaitFor([&] { return Figure("Boot first message", unit, seconds); }))
        << "the message posted by the constructor records the figure once the message thread runs it";
    EXPECT_EQ(unit, "s");
    EXPECT_GT(seconds, 0.0f);
}

TEST_F(ProcessingSetUpTest, InitialisationRecordsTheEngineCreationAndTheMixerReportsItsBlocks)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    std::string unit;
    float milliseconds = -1.0f;
    ASSERT_TRUE(Figure("Audio Engine Creation", unit, milliseconds));
    EXPECT_EQ(unit, "ms");
    EXPECT_GE(milliseconds, 0.0f);
    EXPECT_EQ(milliseconds, static_cast<float>(static_cast<int64_t>(milliseconds))) << "whole milliseconds";

    // The mixer reports each block to the controller's own statistics.
    Corvane::JuceCorvaneLib::Performance::IPerformanceManager& statistics = *mController->GetPerformanceManager();
    ASSERT_TRUE(WaitFor([&] { return statistics.IsCapturing(); }));
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, 48000.0};
    ASSERT_EQ(mController->setupProcessing(setup), Steinberg::kResultOk);
    mController->setActive(true);
    platform::vst3::HostProcessData host(0, kBlock, 48000.0);
    for (int block = 0; block < 3; ++block)
        Block(host);
    ASSERT_TRUE(WaitFor([&] { return statistics.CopyAudioHistory(nullptr, 0) >= 3; }));
    AudioPoint last;
    ASSERT_GE(statistics.CopyAudioHistory(&last, 1), 3u);
    EXPECT_EQ(last.mNumSamples, kBlock);
    EXPECT_FLOAT_EQ(last.mSampleRate, 48000.0f);
}

// The engine cache's hold setting travels with every block into the mixer's record.
TEST_F(ProcessingSetUpTest, EachBlockHandsTheEngineCachesHoldSettingToTheMixer)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, 48000.0};
    ASSERT_EQ(mController->setupProcessing(setup), Steinberg::kResultOk);
    mController->setActive(true);
    platform::vst3::HostProcessData host(0, kBlock, 48000.0);
    PlugInsManager& manager = *mController->GetPlugInsManager();
    for (const bool hold : {true, false, true})
    {
        manager.SetWaitForAsyncLoad(hold);
        Block(host);
        EXPECT_EQ(mController->GetTransitionState().mHoldWhileLoading, hold);
    }
    manager.SetWaitForAsyncLoad(false);
}

// Unlocking the main slot takes the "MultiCore" setting (above 0.5: on), which the next block
// hands to the mixer.
TEST_F(ProcessingSetUpTest, UnlockingTheMainSlotTakesTheMultiCoreSetting)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<ParamId> multiCore = mController->GetHelperParamId(kHelperMultiCore, 0);
    ASSERT_TRUE(multiCore.has_value()) << "the product has the helper parameter";
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, 48000.0};
    ASSERT_EQ(mController->setupProcessing(setup), Steinberg::kResultOk);
    mController->setActive(true);
    platform::vst3::HostProcessData host(0, kBlock, 48000.0);
    struct Case
    {
        float value;
        bool on;
    };
    for (const Case row : {Case{0.7f, true}, Case{0.5f, false}, Case{1.0f, true}, Case{0.0f, false}})
    {
        {
            const platform::vst3::HostCallLock lock;
            // Stored silently (a preset lock's origin): no listener of the parameter sees it.
            mController->SetParam(4, *multiCore, row.value);
            EXPECT_EQ(mController->IsMultiCore(), !row.on) << "the setting waits for the unlock, " << row.value;
            mController->LockSlots(true, 0);
            mController->LockSlots(false, 0);
        }
        EXPECT_EQ(mController->IsMultiCore(), row.on) << row.value;
        Block(host);
        EXPECT_EQ(mController->GetTransitionState().mParallelAllowed, row.on) << row.value;
    }
}

// An output value of an engine that declares its own count of values for the parameter is read
// with that count: twice the parameter's items here, so a value between two of the engine's
// positions names another item than the items' count would.
TEST_F(ProcessingSetUpTest, AnOutputIsReadWithTheEnginesValueCountOfItsParameter)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const InstrumentParamDesc& table = mController->GetProductParamDesc();
    const auto& host = table.GetVstParamDescriptors();
    ParamId id = kInvalidParamId;
    for (uint32_t index = 0; index < host.size() && id == kInvalidParamId; ++index)
    {
        const ItemList& items = host[index].GetItemList();
        if (!host[index].mDiscrete || items.texts.size() < 2 || items.processorValues.size() != items.texts.size())
            continue;
        const auto& values = items.processorValues;
        if (std::find(values.begin(), values.end(), 0) != values.end() &&
            std::find(values.begin(), values.end(), 1) != values.end())
            id = static_cast<ParamId>(index);
    }
    ASSERT_NE(id, kInvalidParamId) << "the product has a discrete parameter with engine positions 0 and 1";
    const ItemList& items = table.GetDescriptor(id).GetItemList();
    const auto n = static_cast<int32_t>(items.texts.size());
    const auto itemOf = [&](int32_t position) {
        const auto at = std::find(items.processorValues.begin(), items.processorValues.end(), position);
        return static_cast<float>(at - items.processorValues.begin()) / static_cast<float>(n - 1);
    };

    FakeProcessor::Control& control = MixerTesting::FakeControl(FAKE_PROCESSOR_LIBRARY);
    control.Reset();
    control.main.paramCount = 1;
    std::snprintf(control.main.params[0].name, sizeof(control.main.params[0].name), "Counted");
    control.main.params[0].valueCount = 2 * n;
    MixerTesting::AddLibraryFolder(FAKE_PROCESSOR_LIBRARY);
    PlugInsManager& manager = Access::ReplaceProcessing(
        *mController, {ProcessorDescriptor{MixerTesting::FileName(FAKE_PROCESSOR_LIBRARY), "Main", 0, true}});
    const PlugInHandler* engine = manager.GetActiveHandler(0);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->GetConversionSetting(0), static_cast<uint32_t>(2 * n));

    const platform::vst3::HostCallLock lock;
    mController->SetParam(2, id, itemOf(0));
    // Position 1 of the engine's 2n values; of the items' n it would be position 0.
    mController->ApplyProcessorOutput(0, id, ParamValue(1.5f / static_cast<float>(2 * n)), 0);
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), itemOf(1));
    control.Reset();
}

// ---- Lookups and the registry -----------------------------------------------------------------

/// A widget's controller registered as the widgets register theirs.
class Widget : public GuiParamController
{
public:
    Widget(IParamManager& manager, ParamId id) : GuiParamController(manager, id, nullptr)
    {
        mOrigin = manager.RegisterController(id, this);
    }
    void OnParamChanged(const ParamValue&, const ParamValue&, int32_t) override {}
    void OnParamChangedWithOrigin6(const ParamValue&) override {}
    int32_t Origin() const { return mOrigin; }
};

TEST_F(ProcessingSetUpTest, ALookupThatFindsNothingLogsTheIdAndItsIndex)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const platform::vst3::HostCallLock lock;
    struct Case
    {
        ParamId id;
        const char* index;
    };
    for (const Case row : {Case{kInvalidParamId, "2147483647"}, Case{MakeParamId(1, 12, true), "1000012"},
                           Case{MakeParamId(0, 99999, false), "99999"}})
    {
        LogCapture capture({"internal"});
        const std::string expected = "paraminterface is null \n[LOG] ## inParamId = " + std::to_string(row.id) +
                                     "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = " + row.index;
        EXPECT_THROW(mController->GetParam(row.id), std::out_of_range);
        EXPECT_EQ(capture.CountMessage("internal", Corvane::CLog::kError, expected), 1u) << row.id;
        Widget listener(*mController, kInvalidParamId);
        EXPECT_THROW(mController->AttachParamAction(row.id, &listener), std::out_of_range);
        EXPECT_EQ(capture.CountMessage("internal", Corvane::CLog::kError, expected), 2u) << row.id;
    }
}

// A widget of a parameter that does not exist (yet) is registered for it all the same, and goes
// when it is unregistered; -1 registers nothing. Every registration takes the next origin.
TEST_F(ProcessingSetUpTest, AWidgetIsRegisteredForAnyIdButNone)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const platform::vst3::HostCallLock lock;
    const ParamId missing = MakeParamId(1, 3, false); // slot 1 holds no instrument
    ASSERT_THROW(mController->GetParam(missing), std::out_of_range);
    const ParamId other = MakeParamId(2, 5, true);

    Widget none(*mController, kInvalidParamId);
    EXPECT_EQ(Access::ListenerCount(*mController, kInvalidParamId), 0u);
    {
        Widget waiting(*mController, missing);
        EXPECT_EQ(waiting.Origin(), none.Origin() + 1);
        EXPECT_EQ(Access::ListenerCount(*mController, missing), 1u);
        EXPECT_TRUE(waiting.IsRegisteredFor(missing));

        // Moving it to another missing id registers it there and drops the first.
        mController->ChangeRegisteredController(&waiting, missing, other);
        EXPECT_EQ(Access::ListenerCount(*mController, missing), 0u);
        EXPECT_EQ(Access::ListenerCount(*mController, other), 1u);
        mController->ChangeRegisteredController(&waiting, other, missing);

        LogCapture capture({"internal"});
        mController->UnregisterController(missing, &waiting);
        EXPECT_EQ(Access::ListenerCount(*mController, missing), 0u);
        // The line ends with the writing file and line, and the function.
        const std::regex whole("\\| error   \\| \\n\\[LOG\\] ## inParamId = " + std::to_string(missing) +
                               "\\n\\[LOG\\] ## InternalParamIds::GetParamIndex\\(inParamId\\) = 1000003"
                               "\\nin file : BaseControllerParams\\.cpp:[0-9]+ \\[UnregisterController\\]\\n$");
        const std::vector<std::string> lines = capture.Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return std::regex_search(line, whole); }));
    }
}

} // namespace
#endif
