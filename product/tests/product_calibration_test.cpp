// The velocity calibrator on the product's controller with the sound processor in process: the
// notes a host plays come back from the processor as "MIDI Velocity Feedback", a run of notes
// takes the calibrator through its steps to Save, and the processor then places what is played
// on the saved curve.

#include "helpers/MessagePump.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "product/RivozController.h"
#include "product/VelocityCalibrator.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::Product::VelocityCalibrator;

std::string Row(const std::string& param, const std::string& title = "")
{
    return "<multiple_params" + (title.empty() ? std::string() : " title=\"" + title + "\"") + " param=\"" + param +
           "\"/>";
}

/// The velocity panel as the product's GUI has it: the curve editor and the calibrator, bound
/// by the description's names.
std::string Gui()
{
    std::string editor;
    for (int i = 1; i <= VelocityCalibrator::kMaxCurvePoints; ++i)
        for (const char* axis : {"X", "Y"})
        {
            const std::string name = "Velocity Curve_Point" + std::string(axis) + std::to_string(i);
            editor += Row(name, name);
        }
    for (int j = 1; j < VelocityCalibrator::kMaxCurvePoints; ++j)
        editor += Row("Velocity Curve_Tension" + std::to_string(j), "Velocity Curve_Tension" + std::to_string(j));
    editor += Row("Velocity Curve_LastActivePointIndex", "EnvelopLastActivePointIndex");

    std::string calibrator = Row("Velocity Curve_LastActivePointIndex") + Row("MIDI Velocity Feedback");
    for (const char* axis : {"X", "Y"})
        for (int i = 1; i <= VelocityCalibrator::kMaxCurvePoints; ++i)
            calibrator += Row("Velocity Curve_Point" + std::string(axis) + std::to_string(i));
    for (int j = 1; j < VelocityCalibrator::kMaxCurvePoints; ++j)
        calibrator += Row("Velocity Curve_Tension" + std::to_string(j));
    calibrator += Row("Velocity Calibration Running") + Row("Velocity Calibration Done");

    return R"(<?xml version="1.0"?><rootnode><components x="0" y="0" w="500" h="150">
  <multisegment title="Velocity Curve Browser Editor" x="0" y="0" w="200" h="150" max-points="20" min-points="2"
                max-tension="1000" segment-color="#FFE2A23A">)" +
           editor + R"(</multisegment>
  <velocitycalibrator title="Cal" x="200" y="0" w="300" h="150">)" +
           calibrator + R"(
    <label title="Cal_Message" x="0" y="0" w="300" h="90"/>
    <label title="Cal_MessageValue" x="0" y="90" w="300" h="20"/>
    <button title="Cal_Next" x="0" y="120" w="140" h="24"/>
    <button title="Cal_Restart" x="150" y="120" w="140" h="24"/>
  </velocitycalibrator>
</components></rootnode>)";
}

/// A normalised note velocity that reaches the processor as the MIDI velocity `midi`.
float NoteVelocity(int midi)
{
    return (static_cast<float>(midi) + 0.5f) / 127.0f;
}

class CalibrationOnTheController : public HostedTest
{
protected:
    void SetUp() override
    {
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", Gui());
        mController = ControllerPtr(new Product::RivozController());
        mController->FindDescriptionFiles("strikefront.so");
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 64, 48000.0};
        ASSERT_EQ(mController->setupProcessing(setup), Steinberg::kResultOk);
        ASSERT_EQ(mController->setActive(true), Steinberg::kResultOk);
    }
    void TearDown() override
    {
        mController->setActive(false);
        mController->terminate();
    }

    float Value(const std::string& name) { return mController->GetParamValue(ProductParamId(name)); }

    /// One block with the given events, then the message thread's turn.
    void Block(const std::function<void(platform::vst3::EventList&)>& events = {})
    {
        mBlocks.Begin(64);
        if (events)
            events(mBlocks.inputEvents);
        mController->process(mBlocks.Data());
        ASSERT_TRUE(MessageLoopTesting::RunMessagesFor(std::chrono::milliseconds(2)));
    }
    /// Blocks until `done` holds (at most two seconds of them); false when it never did.
    bool BlocksUntil(const std::function<bool()>& done)
    {
        const auto holds = [&] {
            const platform::vst3::HostCallLock reading;
            return done();
        };
        for (int block = 0; block < 1500; ++block)
        {
            if (holds())
                return true;
            Block();
        }
        return holds();
    }
    /// A note struck at MIDI velocity `midi` and released once the controller has its velocity
    /// back from the processor; false when it never came back.
    bool Play(int midi)
    {
        Block([&](platform::vst3::EventList& events) { events.NoteOn(0, 60, NoteVelocity(midi)); });
        const float expected = static_cast<float>(midi) / 127.0f;
        const bool back = BlocksUntil([&] { return std::abs(Value("MIDI Velocity Feedback") - expected) < 1e-4f; });
        Block([&](platform::vst3::EventList& events) { events.NoteOff(0, 60); });
        return BlocksUntil([&] { return Value("MIDI Velocity Feedback") == 0.0f; }) && back;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ControllerPtr mController;
    platform::vst3::HostProcessData mBlocks{0, 64, 48000.0};
};

TEST_F(CalibrationOnTheController, PlayedNotesCalibrateTheCurveAndTheProcessorPlaysOnTheSavedOne)
{
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
    }
    auto* calibrator = dynamic_cast<VelocityCalibrator*>(mController->GetMainUIBuilder()->FindComponent("Cal"));
    ASSERT_NE(calibrator, nullptr);
    // The editor's widgets belong to the module's message thread: this thread uses them under the lock.
    const auto step = [&] {
        const platform::vst3::HostCallLock lock;
        return calibrator->GetStep();
    };
    const auto next = [&] {
        const platform::vst3::HostCallLock lock;
        calibrator->Next();
    };
    ASSERT_EQ(step(), VelocityCalibrator::kIdle) << "the default curve has three points";
    ASSERT_TRUE(Play(90)) << "a played note comes back as the processor's velocity feedback";
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_FALSE(calibrator->GetMinimum().has_value()) << "idle, nothing is measured";
    }

    // The run: one note for each limit, four for each average.
    struct Step
    {
        std::int32_t step;
        std::vector<int> notes;
    };
    {
        const platform::vst3::HostCallLock lock;
        calibrator->Restart();
    }
    // The calibrator's switches reach the controller through its message road.
    EXPECT_TRUE(BlocksUntil([&] { return Value("Velocity Calibration Running") == 1.0f; }));
    next();
    for (const Step& s : {Step{VelocityCalibrator::kMinimum, {20}}, Step{VelocityCalibrator::kMaximum, {120}},
                          Step{VelocityCalibrator::kMezzo, {63, 63, 63, 63}},
                          Step{VelocityCalibrator::kRivoz, {40, 40, 40, 40}},
                          Step{VelocityCalibrator::kForte, {83, 83, 83, 83}}})
    {
        ASSERT_EQ(step(), s.step);
        for (const int midi : s.notes)
            ASSERT_TRUE(Play(midi)) << "step " << s.step << ", velocity " << midi;
        next();
    }
    ASSERT_EQ(step(), VelocityCalibrator::kFineTuning);
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_EQ(mController->GetMainUIBuilder()->FindComponent("Cal_Next")->GetText(), "Save");
    }
    next();
    EXPECT_EQ(step(), VelocityCalibrator::kIdle);

    // The controller holds the rewritten curve and both switches.
    const std::vector<std::pair<float, float>> curve = {
        {0.0f, 0.0f},           {20 / 127.0f, 0.0f},  {40 / 127.0f, 0.25f}, {63 / 127.0f, 0.5f},
        {83 / 127.0f, 0.75f}, {120 / 127.0f, 1.0f}, {1.0f, 1.0f}};
    EXPECT_NEAR(Value("Velocity Curve_LastActivePointIndex"), 6.0f / (VelocityCalibrator::kMaxCurvePoints - 1), 1e-6f) << "seven points";
    for (std::size_t k = 0; k < curve.size(); ++k)
    {
        EXPECT_NEAR(Value("Velocity Curve_PointX" + std::to_string(k + 1)), curve[k].first, 1e-5f) << k;
        EXPECT_NEAR(Value("Velocity Curve_PointY" + std::to_string(k + 1)), curve[k].second, 1e-5f) << k;
    }
    EXPECT_TRUE(BlocksUntil([&] { return Value("Velocity Calibration Running") == 0.0f; }));
    EXPECT_EQ(Value("Velocity Calibration Done"), 1.0f);

    // 73 lies halfway between the mezzo and forte points of the saved curve; on the default
    // curve (0, 0.5, 1) it would lie at 0.15 of its segment.
    ASSERT_TRUE(Play(73));
    EXPECT_TRUE(BlocksUntil([&] { return std::abs(Value("Velocity Curve_FeedbackPositionInSegment") - 0.5f) < 1e-3f; }))
        << Value("Velocity Curve_FeedbackPositionInSegment");
    EXPECT_NEAR(Value("Velocity Curve_FeedbackNextPoint"), 4.0f / (VelocityCalibrator::kMaxCurvePoints - 1), 1e-6f) << "towards the forte point";
}

} // namespace
#endif
