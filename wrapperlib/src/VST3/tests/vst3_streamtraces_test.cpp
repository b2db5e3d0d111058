// The stream trace and the oscilloscope over the real controller, as the editor builds them on
// the description's feedback streams: before a processing set-up, and after a new one, the values
// left in the stream parameters read nothing; bound, the trace shows the sound written into the
// process-data manager's streams, and with hammerCore playing a note both views read its sound.

#include "helpers/StandardWidgetsBuilder.h"
#include "helpers/FeedbackStreams.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/widgets/screens/Oscilloscope.h"
#include "jucecorvanelib/src/widgets/screens/StreamFeedbackTracer.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

void DeclareFrequencies()
{
    const bool declared = AddToProductKeyboardBlock(
        "<param name=\"Fixture Scope Frequencies\" datasize=\"8\" transmittedtoprocessor=\"0\"/>\n");
    ASSERT_TRUE(declared);
}

const char* const kTracerDocument = R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="600" h="300">
  <streamfeedbacktracer title="Trace" x="0" y="0" w="300" h="100" nb-audio-streams="2" nb-seconds-shown="1">
    <multiple_params param="Spectrum Stream 1" title="AudioStream0"/>
    <multiple_params param="Spectrum Stream 2" title="AudioStream1"/>
  </streamfeedbacktracer>
  <oscilloscope title="Scope" x="0" y="110" w="300" h="100">
    <multiple_params param="Spectrum Stream 1"/><multiple_params param="Fixture Scope Frequencies"/>
  </oscilloscope></components></rootnode>)";

/// Each stream has one reader: the trace reads the first, the scope the second.
const char* const kPlayedDocument = R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="600" h="300">
  <streamfeedbacktracer title="Trace" x="0" y="0" w="300" h="100" nb-audio-streams="1" nb-seconds-shown="1">
    <multiple_params param="Spectrum Stream 1" title="AudioStream0"/>
  </streamfeedbacktracer>
  <oscilloscope title="Scope" x="0" y="110" w="300" h="100">
    <multiple_params param="Spectrum Stream 2"/><multiple_params param="Fixture Scope Frequencies"/>
  </oscilloscope></components></rootnode>)";

class StreamTracesTest : public HostedTest
{
protected:
    void SetUp() override
    {
        DeclareFrequencies();
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
        mController->terminate();
    }
    static float Highest(const Corvane::JuceCorvaneLib::StreamFeedbackTracer::Stream& stream, int width)
    {
        float top = 0.0f;
        for (int i = 0; i < width; ++i)
            top = std::max(top, stream.mPoints[static_cast<std::size_t>(i)].y);
        return top;
    }

    /// The fixture GUI `document` over the controller.
    void Build(const char* document)
    {
        mRoot.setSize(600, 300);
        mBuilder.emplace(mController->GetPresetManager(), nullptr, &mRoot, 0);
        mBuilder->SetBackReferences(mController.get(), mController->GetParamMappingMgr(), 0);
        juce::TemporaryFile file(".xml");
        file.getFile().replaceWithText(document);
        ASSERT_TRUE(mBuilder->BuildUI(file.getFile().getFullPathName().toStdString(), "", "", false, nullptr))
            << mBuilder->GetLastError();
    }

    ControllerPtr mController;
    UI::SmartComponent mRoot{"root"};
    std::optional<StandardWidgetsBuilder> mBuilder;
};

TEST_F(StreamTracesTest, TheTraceShowsTheStreamedSoundAndStaleValuesReadNothing)
{
    const platform::vst3::HostCallLock lock;
    juce::ScopedJuceInitialiser_GUI juce;
    Build(kTracerDocument);
    StandardWidgetsBuilder& builder = *mBuilder;
    auto* trace = dynamic_cast<Corvane::JuceCorvaneLib::StreamFeedbackTracer*>(builder.FindComponent("Trace"));
    auto* scope = dynamic_cast<Corvane::JuceCorvaneLib::Oscilloscope*>(builder.FindComponent("Scope"));
    ASSERT_NE(trace, nullptr);
    ASSERT_NE(scope, nullptr);
    const ParamId streamId = ProductParamId("Spectrum Stream 1");
    std::int64_t now = 0;
    scope->SetClock([&now] { return now; });

    // No set-up yet: the stream parameters name nothing.
    trace->UpdateAfterChildrenLoading();
    trace->Pull();
    EXPECT_FALSE(trace->GetStreams()[0].mKnown);
    scope->UpdateViewFromModel(streamId);
    EXPECT_FALSE(scope->HasStream());

    ProcessDataManager& data = *mController->GetProcessDataManager();
    data.SetUpFeedbackStreams(0, 2, 48000.0f);
    mController->BindStreamParameters(BaseController::kProductInstrumentId, 0);
    trace->UpdateAfterChildrenLoading();
    scope->UpdateViewFromModel(streamId);
    EXPECT_TRUE(scope->HasStream());
    ASSERT_TRUE(trace->GetStreams()[0].mKnown && trace->GetStreams()[1].mKnown);
    EXPECT_FLOAT_EQ(trace->GetSampleRate(), 48000.0f);

    // Half a second of sound in both streams, pulled every 20 ms: both envelopes rise.
    std::size_t phase = 0;
    for (int pull = 0; pull < 25; ++pull)
    {
        WriteSound(data, 960, phase);
        trace->Pull();
    }
    trace->BuildGeometry();
    for (const auto& stream : trace->GetStreams())
        EXPECT_GT(Highest(stream, 300), 0.4f * 90.0f) << "a sine of amplitude 0.5 over 90 % of the height";

    // A new set-up replaces the streams: the values left in the parameters read nothing.
    data.SetUpFeedbackStreams(0, 8, 48000.0f);
    WriteSound(data, 960, phase);
    trace->Pull();
    EXPECT_FALSE(trace->GetStreams()[0].mKnown);
    now += 20'000'000;
    scope->timerCallback();
    EXPECT_FALSE(scope->HasStream());
}

TEST_F(StreamTracesTest, HammerCorePlaysIntoTheTraceAndTheScope)
{
    const platform::vst3::HostCallLock lock;
    juce::ScopedJuceInitialiser_GUI juce;
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0};
    ASSERT_EQ(mController->setupProcessing(setup), Steinberg::kResultOk);
    ASSERT_EQ(mController->setActive(true), Steinberg::kResultOk);
    Build(kPlayedDocument);
    StandardWidgetsBuilder& builder = *mBuilder;
    auto& trace = dynamic_cast<Corvane::JuceCorvaneLib::StreamFeedbackTracer&>(*builder.FindComponent("Trace"));
    auto& scope = dynamic_cast<Corvane::JuceCorvaneLib::Oscilloscope&>(*builder.FindComponent("Scope"));
    std::int64_t now = 0;
    scope.SetClock([&now] { return now; });
    trace.UpdateAfterChildrenLoading();
    scope.UpdateViewFromModel(ProductParamId("Spectrum Stream 2"));
    ASSERT_TRUE(scope.HasStream());
    ASSERT_TRUE(trace.GetStreams()[0].mKnown);

    // Half a second of a held note, the views pulling every 20 ms as their timers do.
    platform::vst3::HostProcessData host(0, 512, 48000.0);
    float loudest = 0.0f;
    for (int played = 0; played < 48000; played += 512)
    {
        host.Begin(512);
        if (played == 12288)
            host.inputEvents.NoteOn(0, 60, 0.9f);
        ASSERT_EQ(mController->process(host.Data()), Steinberg::kResultOk);
        loudest = std::max(loudest, host.GetOutputPeak());
        if (played % 1024 == 0)
        {
            trace.Pull();
            now += 20'000'000;
            scope.timerCallback();
        }
    }
    ASSERT_GT(loudest, 1e-3f) << "the note was heard";
    trace.BuildGeometry();
    for (const auto& stream : trace.GetStreams())
        EXPECT_GT(Highest(stream, 300), 1.0f) << "the played sound rises above the silent line";
    // Off the screen the scope keeps what it read for its next frame.
    const std::vector<float>& samples = scope.GetSamples();
    ASSERT_FALSE(samples.empty());
    EXPECT_GT(*std::max_element(samples.begin(), samples.end()) - *std::min_element(samples.begin(), samples.end()), 1e-3f)
        << "the scope reads the played signal";
    mController->setActive(false);
}

} // namespace
#endif
