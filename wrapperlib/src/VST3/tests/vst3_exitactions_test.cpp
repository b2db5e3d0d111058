// What the controller's entry points put back on the way out, an exception included: the
// automation id of a host edit, the host's input pointers of a block, and the units and the
// base's state at terminate.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using platform::vst3::HostProcessData;

// Three tests make an entry point of an initialised controller fail partway, then check what it
// left behind. Each brings its own thrower: a preset manager, an event list or a log sink.
// SetParam lets the exception through to its caller, while process and terminate answer with
// kResultFalse. The test that terminates the controller itself sets terminated, so that TearDown
// does not terminate it a second time.
class ExitActionsTest : public HostedTest
{
protected:
    void SetUp() override
    {
        controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    }
    void TearDown() override
    {
        if (controller && !terminated)
            controller->terminate();
    }

    ControllerPtr controller;
    bool terminated = false;
};

TEST_F(ExitActionsTest, AHostEditThatThrowsGivesTheAutomationIdBack)
{
    const platform::vst3::HostCallLock lock;
    // The edit reaches this override after it has set the automation id, so the throw lands while
    // the id is held. The log checks below rely on that order.
    struct Throwing final : Corvane::JuceCorvaneLib::IPresetManager
    {
        bool IsPresetLoading() const override { throw std::runtime_error("loading state unreadable"); }
    } throwing;
    struct Restore
    {
        BaseController& controller;
        Corvane::JuceCorvaneLib::IPresetManager* presets;
        ~Restore() { BaseControllerTestAccess::SetPresetManager(controller, presets); }
    } restore{*controller, controller->GetPresetManager()};
    const ParamId volume = ProductParamId("Master Volume");
    const ParamId gain = ProductParamId("ConvoReverbWrapper_InputGain");
    LogCapture log({"parameters"});

    BaseControllerTestAccess::SetPresetManager(*controller, &throwing);
    EXPECT_THROW(controller->SetParam(0, volume, 0.25f), std::runtime_error);
    BaseControllerTestAccess::SetPresetManager(*controller, restore.presets);
    EXPECT_TRUE(log.HasMessage("parameters", CLog::kInfo, "Set mParamIdAutomation to " + std::to_string(volume)));
    // The count runs over the whole capture: one reset after the failed edit, two after the good
    // one that follows.
    EXPECT_EQ(log.CountMessage("parameters", CLog::kInfo, "Reset mParamIdAutomation to -1"), 1u);
    // The next host edit, of another parameter, is the one automation follows.
    controller->SetParam(0, gain, 0.25f);
    EXPECT_TRUE(log.HasMessage("parameters", CLog::kInfo, "Set mParamIdAutomation to " + std::to_string(gain)));
    EXPECT_EQ(log.CountMessage("parameters", CLog::kInfo, "Reset mParamIdAutomation to -1"), 2u);
}

/// An empty event list that counts its readers and throws at the read asked for.
class ThrowingEvents : public Steinberg::Vst::IEventList
{
public:
    Steinberg::int32 PLUGIN_API getEventCount() override
    {
        // The count goes up before the comparison, so throwAt = 3 throws at the third read. The
        // default of -1 matches no read.
        if (++reads == throwAt)
            throw std::runtime_error("event list unreadable");
        return 0;
    }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32, Steinberg::Vst::Event&) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override
    {
        return Steinberg::kNoInterface;
    }
    // The object lives on the test's stack, so the counts are constants and release deletes
    // nothing.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    int reads = 0;
    int throwAt = -1;
};

TEST_F(ExitActionsTest, ABlockThatThrowsStillGivesTheHostItsInputsBack)
{
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 128, 48000.0};
    ASSERT_EQ(controller->setupProcessing(setup), Steinberg::kResultOk);
    controller->setActive(true);
    HostProcessData host(1, 128, 48000.0);
    ThrowingEvents events;
    const auto block = [&] {
        Steinberg::Vst::ProcessData& data = host.Begin(128);
        data.inputs[0].channelBuffers32 = data.outputs[0].channelBuffers32; // the host processes in place
        data.inputEvents = &events;
        return controller->process(data);
    };
    // A first block counts the reads of the event list; the last is the controller's own, after
    // the engine's block.
    ASSERT_EQ(block(), Steinberg::kResultOk);
    ASSERT_GT(events.reads, 0);
    // If the first block read the list three times, throwAt becomes 3 and the count restarts at 0,
    // so the second block fails at its third and last read. This needs both blocks to read equally
    // often.
    events.throwAt = events.reads;
    events.reads = 0;
    // The channel array that inputs and outputs share. After the failed block the inputs must
    // point here again, and the controller's own two copy pointers must be null.
    Steinberg::Vst::Sample32** shared = host.Data().outputs[0].channelBuffers32;
    EXPECT_EQ(block(), Steinberg::kResultFalse);
    EXPECT_EQ(events.reads, events.throwAt) << "the error came at the last read";
    EXPECT_EQ(host.Data().inputs[0].channelBuffers32, shared);
    EXPECT_EQ(BaseControllerTestAccess::InputCopyPointers(*controller), (std::array<float*, 2>{nullptr, nullptr}));
    controller->setActive(false);
}

/// The log's output, failing once on the first line of the controller's terminate.
class FailingTerminateLog : public LogCapture
{
public:
    using LogCapture::LogCapture;
    void OnLogLine(const std::string& line) override
    {
        // The line is recorded before the throw, so the capture still holds it.
        LogCapture::OnLogLine(line);
        if (armed && line.find("[terminate]") != std::string::npos)
        {
            // Disarmed before the throw, so that lines logged while the error is handled get
            // through.
            armed = false;
            throw std::runtime_error("log output failed");
        }
    }
    bool armed = true;
};

TEST_F(ExitActionsTest, TerminateAfterAnErrorStillClearsTheUnitsAndEndsTheBase)
{
    // Units and buses must exist beforehand, or the zeros after terminate would prove nothing.
    ASSERT_GT(controller->getUnitCount(), 0);
    ASSERT_GT(controller->getBusCount(Steinberg::Vst::kAudio, Steinberg::Vst::kOutput), 0);
    {
        FailingTerminateLog log({"exit", "internal"});
        EXPECT_EQ(controller->terminate(), Steinberg::kResultFalse);
        EXPECT_FALSE(log.armed) << "the error came before the base terminate ran";
    }
    terminated = true;
    EXPECT_EQ(controller->getUnitCount(), 0);
    EXPECT_EQ(controller->getProgramListCount(), 0);
    EXPECT_EQ(controller->getBusCount(Steinberg::Vst::kAudio, Steinberg::Vst::kOutput), 0) << "the base's buses went";
}

} // namespace
#endif
