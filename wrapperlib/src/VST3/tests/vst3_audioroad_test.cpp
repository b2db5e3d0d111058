// The audio and parameter roads as a host drives them in process: set-up, notes in and sound
// out through the real sound-processing library, host automation, edits and gestures reported
// to the host's component handler, and the soft clipper's curve.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/ScopedPresetManager.h"
#include "helpers/controller/ProductTreeRestorer.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/FakeBrowserPanel.h"
#include "helpers/controller/RecordingComponentHandler.h"
#include "helpers/AllocationGuard.h"
#include "helpers/realtime/LockDetector.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

namespace
{
using namespace Corvane::WrapperLib;
using platform::vst3::HostProcessData;

// Plays the host's part against the controller: it hands over blocks, events, parameter changes
// and edits, then checks samples, stored values, result codes and the calls recorded by the
// component handler. The clipper and slice tests work without a controller object; the others
// share a fixture that makes a new controller for each test and shuts it down afterwards. Tests
// that process audio set the rate and block size first, then activate, and deactivate before they
// set up again. Edits that cross threads are polled for under the host call lock, for at most five
// seconds.
TEST(SoftClipTest, FollowsItsCurve)
{
    struct Case
    {
        float in;
        float out;
    };
    // Below the first knee, at about 2.51, samples pass unchanged; above the second, at about
    // 5.45, the output stays at 3.9810717; negative input mirrors positive. The value in between
    // fits a parabola: 4.0 lies 1.4881 past the first knee and the knees are 2.9384 apart, so it
    // loses 1.4881² / (2 × 2.9384) = 0.3768 and gives 3.6232.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{1.0f, 1.0f}, Case{2.5f, 2.5f}, Case{-2.5f, -2.5f},
                          Case{4.0f, 3.6231781f}, Case{-4.0f, -3.6231781f}, Case{6.0f, 3.9810717f},
                          Case{-6.0f, -3.9810717f}, Case{100.0f, 3.9810717f}})
        EXPECT_NEAR(BaseController::SoftClipSample(c.in), c.out, 2e-4f) << c.in;

    // Continuous, with equal slopes, at both knees.
    for (const float knee : {2.5118864f, 5.4502573f})
    {
        const float e = 1e-3f;
        const float below = BaseController::SoftClipSample(knee - e);
        const float at = BaseController::SoftClipSample(knee);
        const float above = BaseController::SoftClipSample(knee + e);
        EXPECT_NEAR(below, at, 2e-3f);
        EXPECT_NEAR(above, at, 2e-3f);
        // Compares the slope just before the knee with the slope just after it. Both are near 1 at
        // the first knee and near 0 at the second; a hard corner there would make them differ by
        // far more than 0.05.
        EXPECT_NEAR((at - below) / e, (above - at) / e, 0.05f) << knee;
    }

    // Every channel of every bus with a buffer; null channels are left alone.
    HostProcessData host(0, 16);
    Steinberg::Vst::ProcessData& data = host.Begin(16);
    for (int frame = 0; frame < 16; ++frame)
    {
        host.Output(0)[frame] = 6.0f;
        host.Output(1)[frame] = -3.0f;
    }
    BaseController::SoftClipOutputs(data);
    EXPECT_FLOAT_EQ(host.Output(0)[15], 3.9810717f);
    // -3.0 lies between the knees, so the expected value is taken from the clipper itself at +3.0,
    // which checks the mirrored half as well.
    EXPECT_NEAR(host.Output(1)[0], -BaseController::SoftClipSample(3.0f), 1e-6f);

    // One sample past the knee (or a NaN) anywhere in a quiet block, the last few samples
    // included, is clipped; the quiet ones pass unchanged.
    for (const float loud : {2.52f, -7.0f, std::numeric_limits<float>::quiet_NaN()})
        for (int position = 0; position < 15; ++position)
        {
            // Fifteen frames are no multiple of 4 or 8, so code that takes several samples at a
            // time would be left with a tail, and the loud sample visits each place in it. The
            // quiet samples run from -0.7 to 0.7, well below the first knee.
            Steinberg::Vst::ProcessData& block = host.Begin(15);
            for (int frame = 0; frame < 15; ++frame)
                host.Output(0)[frame] = host.Output(1)[frame] = frame == position ? loud : 0.1f * float(frame - 7);
            BaseController::SoftClipOutputs(block);
            // The comparison is exact: quiet samples have to come back bit for bit, not just
            // close. For the NaN case it holds only if the clipper turns NaN into a number, since
            // NaN is not equal even to itself.
            for (int channel = 0; channel < 2; ++channel)
                for (int frame = 0; frame < 15; ++frame)
                    EXPECT_EQ(host.Output(channel)[frame],
                              frame == position ? BaseController::SoftClipSample(loud) : 0.1f * float(frame - 7))
                        << loud << " at " << position;
        }
}

// Cuts 8192 frames into two pieces of 4096 and looks at each through its slices. Offsets are
// rebased by the piece's start, so 5000 becomes 904 and 8191 becomes 4095. Events outside the
// block are kept and moved to its edge: -3 is delivered at 0 in the first piece, 9000 at 4095 in
// the last.
TEST(BlockSliceTest, PiecesSeeTheirOwnEventsAndPointsRebased)
{
    platform::vst3::EventList events;
    events.NoteOn(-3, 10, 1.0f);   // before the block: first piece
    events.NoteOn(100, 11, 1.0f);
    events.NoteOn(4096, 12, 1.0f); // second piece, offset 0
    events.NoteOn(9000, 13, 1.0f); // past the block's end: last piece
    platform::vst3::ParameterChanges changes;
    changes.Add(5, {{0, 0.1}, {5000, 0.2}, {8191, 0.3}});
    changes.Add(6, {{10, 0.4}});

    struct Expected
    {
        int32_t start;
        bool last;
        std::vector<std::pair<int16_t, int32_t>> notes; // pitch, offset
        std::vector<std::pair<Steinberg::Vst::ParamID, std::vector<int32_t>>> queues;
    };
    // Parameter 6 has its one point at offset 10, so the second piece must list a single queue,
    // not a second one without points.
    for (const Expected& piece :
         {Expected{0, false, {{10, 0}, {11, 100}}, {{5, {0}}, {6, {10}}}},
          Expected{4096, true, {{12, 0}, {13, 4095}}, {{5, {5000 - 4096, 8191 - 4096}}}}})
    {
        EventSlice eventSlice;
        ParameterSlice parameterSlice;
        // The event slice is told whether its piece is the last, because that piece also takes the
        // events past the end. The parameter slice has no such flag.
        eventSlice.Bind(&events, piece.start, 4096, piece.last);
        parameterSlice.Bind(&changes, piece.start, 4096);
        // Fatal, as are the other count checks: the loops below index the slice by the expected
        // sizes.
        ASSERT_EQ(eventSlice.getEventCount(), static_cast<Steinberg::int32>(piece.notes.size())) << piece.start;
        for (size_t index = 0; index < piece.notes.size(); ++index)
        {
            Steinberg::Vst::Event e{};
            ASSERT_EQ(eventSlice.getEvent(static_cast<Steinberg::int32>(index), e), Steinberg::kResultOk);
            EXPECT_EQ(e.noteOn.pitch, piece.notes[index].first);
            EXPECT_EQ(e.sampleOffset, piece.notes[index].second);
        }
        ASSERT_EQ(parameterSlice.getParameterCount(), static_cast<Steinberg::int32>(piece.queues.size()));
        for (size_t index = 0; index < piece.queues.size(); ++index)
        {
            Steinberg::Vst::IParamValueQueue* queue = parameterSlice.getParameterData(static_cast<Steinberg::int32>(index));
            EXPECT_EQ(queue->getParameterId(), piece.queues[index].first);
            ASSERT_EQ(queue->getPointCount(), static_cast<Steinberg::int32>(piece.queues[index].second.size()));
            for (size_t point = 0; point < piece.queues[index].second.size(); ++point)
            {
                // -1 is no expected offset, so a getPoint that answered OK without writing the
                // offset would still fail.
                Steinberg::int32 offset = -1;
                Steinberg::Vst::ParamValue value = 0.0;
                ASSERT_EQ(queue->getPoint(static_cast<Steinberg::int32>(point), offset, value), Steinberg::kResultOk);
                EXPECT_EQ(offset, piece.queues[index].second[point]);
            }
        }
    }
}

#if defined(HAMMERCORE_LIBRARY)
using namespace Corvane::WrapperLib::ControllerTesting;

// Gives each test an initialized controller with a recording handler, but neither set up for
// processing nor active. Tests that process audio call Setup and setActive themselves.
class AudioRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every case's description has the MIDI activity helper.
        const bool declared = AddToProductKeyboardBlock(
            "<param name=\"MidiEvent\" transmittedtoprocessor=\"0\" savedinstate=\"0\" savedinpreset=\"0\" "
            "ignoreonload=\"1\" notsetmodified=\"1\"/>");
        // Comes before the controller is made, so that the helper is already in the description
        // when initialize runs.
        ASSERT_TRUE(declared);
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        mController->setComponentHandler(&mHandler);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp stopped early, so the controller may never have
        // been made.
        if (mController)
        {
            // Shuts down in the reverse order of the start: inactive first, then without a
            // handler, then terminated. Tests may leave the controller active and rely on this.
            mController->setActive(false);
            mController->setComponentHandler(nullptr);
            mController->terminate();
        }
    }

    /// A GUI description gives the controller its browser, which controller messages need.
    void RestartWithBrowser()
    {
        const std::string gui = ProductTree::Get().Tree().Path("strikefront_gui.xml");
        const bool hadGui = std::filesystem::exists(gui);
        // A GUI file that is already there is used as it is and stays; just the stub written here
        // is removed again at the end.
        if (!hadGui)
            ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        mController->setComponentHandler(nullptr);
        ASSERT_EQ(mController->terminate(), Steinberg::kResultOk);
        // From here on mController is another object. Pointers to managers, the set-up and the
        // assignments of the previous one no longer count, so tests call this before they fetch or
        // configure anything on the controller.
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        mController->setComponentHandler(&mHandler);
        // The stub has to exist while initialize runs. It goes right afterwards so that later
        // tests do not find a GUI they did not ask for.
        if (!hadGui)
            std::filesystem::remove(gui);
    }

    // Hands back the controller's answer for the caller to check. kResultOk does not mean the rate
    // can be played: 32000 Hz is accepted too, and IsSampleRateSupported tells the difference.
    Steinberg::tresult Setup(double rate, Steinberg::int32 maxBlock)
    {
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, maxBlock, rate};
        return mController->setupProcessing(setup);
    }

    /// Plays a note for about a quarter second in blocks of `block` frames; the output peak.
    float PlayNote(HostProcessData& host, Steinberg::int32 block)
    {
        float peak = 0.0f;
        // At 48000 Hz this is 24000 frames after a warm-up of 12000, so 36000 frames run in all,
        // rounded up to whole blocks.
        const int total = static_cast<int>(host.Context().sampleRate / 2);
        const int warmUp = static_cast<int>(host.Context().sampleRate / 4);
        // Block starts are multiples of the block size and the window for the note is one block
        // wide, so exactly one block carries it. With 256 frames at 48000 Hz that is the block
        // starting at 12032, the first start at or after 12000.
        for (int played = 0; played < total + warmUp; played += block)
        {
            host.Begin(block);
            // The engine takes a few blocks after activation before it plays.
            if (played >= warmUp && played < warmUp + block)
                host.inputEvents.NoteOn(0, 60, 0.9f);
            EXPECT_EQ(mController->process(host.Data()), Steinberg::kResultOk);
            // The warm-up counts towards the peak as well. No note-off is sent, so the note may
            // still sound when the caller goes on with the same controller.
            peak = std::max(peak, host.GetOutputPeak());
        }
        return peak;
    }

    /// The host parameter that stands for MIDI controller `cc` on `channel`.
    Steinberg::Vst::ParamID MidiHelper(int channel, int cc) const
    {
        // Each channel has a run of 130 helpers: the 128 MIDI controllers, then aftertouch and
        // pitch bend. Channels count from 0, so controller 7 on channel 2 is the first helper + 2
        // × 130 + 7, or + 267.
        const uint32_t first = mController->GetProductParamDesc().GetFirstMIDICCHelperVstIndex();
        return static_cast<Steinberg::Vst::ParamID>(first + static_cast<uint32_t>(channel) * 130 +
                                                    static_cast<uint32_t>(cc));
    }

    ParamId IdOf(const std::string& name) const { return ProductParamId(name); }

    // The host application and the handler are declared before the controller. Members are
    // destroyed in reverse order, so both outlive it.
    Steinberg::Vst::HostApplication mHostApplication;
    Steinberg::FUnknown* mHost = &mHostApplication;
    RecordingComponentHandler mHandler;
    ControllerPtr mController;
};

TEST_F(AudioRoadTest, NotesPlayToBoundedStereoAtEveryRateAndBlockSize)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const Steinberg::int32 block : {1, 7, 64, 512, 4096, 8192})
        {
            if (block == 1 && rate != 48000.0)
                continue; // one-frame blocks are slow; one rate shows them
            // One controller goes through all the combinations, so changes of rate and block size
            // after playing are covered too. The setActive(false) at the end of each round has to
            // come before the next set-up.
            ASSERT_EQ(Setup(rate, block), Steinberg::kResultOk);
            ASSERT_EQ(mController->setActive(true), Steinberg::kResultOk);
            HostProcessData host(0, block, rate);
            const float peak = PlayNote(host, block);
            EXPECT_GT(peak, 1e-4f) << rate << " Hz, " << block << " frames";
            // The bound is the flat top of the soft clipper, above which no sample should leave
            // the controller. The 1e-4 before it merely tells sound from silence.
            EXPECT_LE(peak, 3.9810717f);
            mController->setActive(false);
        }
}

TEST_F(AudioRoadTest, ZeroFrameBlocksAndUnsupportedRatesStaySilent)
{
    ASSERT_EQ(Setup(48000.0, 512), Steinberg::kResultOk);
    mController->setActive(true);
    HostProcessData host(0, 512, 48000.0);
    // Hosts may send a block without frames just to deliver parameter changes. It has to be
    // accepted and must not be counted as an unsupported rate.
    host.Begin(0);
    host.inputChanges.Add(static_cast<Steinberg::Vst::ParamID>(IdOf("Master Volume")), 0.5);
    EXPECT_EQ(mController->process(host.Data()), Steinberg::kResultOk);
    EXPECT_EQ(mController->GetUnsupportedRateNoticeCount(), 0);

    // Below the engine's range: silence, one notice however often it is set up.
    mController->setActive(false);
    ASSERT_EQ(Setup(32000.0, 512), Steinberg::kResultOk);
    ASSERT_EQ(Setup(32000.0, 512), Steinberg::kResultOk);
    EXPECT_FALSE(mController->IsSampleRateSupported());
    EXPECT_EQ(mController->GetUnsupportedRateNoticeCount(), 1);
    mController->setActive(true);
    HostProcessData low(0, 512, 32000.0);
    // Exactly zero, not just quiet. PlayNote also expects kResultOk for each block, so an
    // unsupported rate shows as silence and not as a processing error.
    EXPECT_EQ(PlayNote(low, 512), 0.0f);

    mController->setActive(false);
    ASSERT_EQ(Setup(48000.0, 512), Steinberg::kResultOk);
    EXPECT_TRUE(mController->IsSampleRateSupported());
    // The supported set-up in between does not reset the count: leaving the range again, this time
    // at the top, raises it from 1 to 2.
    ASSERT_EQ(Setup(400000.0, 512), Steinberg::kResultOk);
    EXPECT_FALSE(mController->IsSampleRateSupported());
    EXPECT_EQ(mController->GetUnsupportedRateNoticeCount(), 2);
}

TEST_F(AudioRoadTest, BusArrangementsNeedTwoSpeakers)
{
    // The latency the engine's processor reports, exactly.
    ASSERT_EQ(Setup(48000.0, 512), Steinberg::kResultOk);
    EXPECT_EQ(mController->getLatencySamples(), 64u);

    using namespace Steinberg::Vst::SpeakerArr;
    struct Case
    {
        std::vector<Steinberg::Vst::SpeakerArrangement> in, out;
        Steinberg::tresult result;
    };
    // An input bus is optional, but one that is offered must be stereo, and so must the output: {}
    // to {kStereo} passes, {kMono} to {kStereo} does not. The case is copied, not taken by const
    // reference, because setBusArrangements wants pointers to non-const arrays.
    for (Case c : {Case{{}, {kStereo}, Steinberg::kResultOk}, Case{{kStereo}, {kStereo}, Steinberg::kResultOk},
                   Case{{kMono}, {kStereo}, Steinberg::kResultFalse}, Case{{}, {kMono}, Steinberg::kResultFalse},
                   Case{{}, {kEmpty}, Steinberg::kResultFalse}, Case{{}, {k51}, Steinberg::kResultFalse}})
        EXPECT_EQ(mController->setBusArrangements(c.in.data(), static_cast<Steinberg::int32>(c.in.size()),
                                                  c.out.data(), static_cast<Steinberg::int32>(c.out.size())),
                  c.result);
}

TEST_F(AudioRoadTest, HostAutomationOfTheMasterVolumeIsHeard)
{
    ASSERT_EQ(Setup(48000.0, 256), Steinberg::kResultOk);
    mController->setActive(true);
    HostProcessData host(0, 256, 48000.0);
    const auto master = static_cast<Steinberg::Vst::ParamID>(IdOf("Master Volume"));
    const float loud = PlayNote(host, 256);
    ASSERT_GT(loud, 1e-4f);

    float peak = 0.0f;
    // The first 20 blocks, 5120 frames or about 107 ms, are not measured, which gives the level
    // time to fall after the volume drops to zero. The limit is a share of the loud peak, so it
    // does not depend on how loud the instrument is.
    for (int block = 0; block < 40; ++block)
    {
        // A new note starts together with the zero volume. Without it a quiet output could simply
        // mean that the earlier note had died away.
        host.Begin(256);
        host.inputChanges.Add(master, 0.0);
        if (block == 0)
            host.inputEvents.NoteOn(0, 64, 0.9f);
        mController->process(host.Data());
        if (block >= 20)
            peak = std::max(peak, host.GetOutputPeak());
    }
    EXPECT_LT(peak, loud * 0.05f);
}

TEST_F(AudioRoadTest, SetParamNormalizedRangesAndEquality)
{
    const ParamId volume = IdOf("Master Volume");
    const auto tag = static_cast<Steinberg::Vst::ParamID>(volume);
    struct Case
    {
        double value;
        Steinberg::tresult result;
        float stored;
    };
    const float initial = mController->GetParamValue(volume);
    // The cases run in order on one parameter, so each stored value builds on the earlier ones.
    // -1.0 is accepted but changes nothing, whereas -0.5 and 1.0001 are refused. The repeated 1.0
    // shows that an equal value is still answered with kResultOk.
    for (const Case& c : {Case{-1.0, Steinberg::kResultOk, initial}, Case{-0.5, Steinberg::kResultFalse, initial},
                          Case{1.0001, Steinberg::kResultFalse, initial}, Case{0.0, Steinberg::kResultOk, 0.0f},
                          Case{1.0, Steinberg::kResultOk, 1.0f}, Case{1.0, Steinberg::kResultOk, 1.0f}})
    {
        EXPECT_EQ(mController->setParamNormalized(tag, c.value), c.result) << c.value;
        EXPECT_FLOAT_EQ(mController->GetParamValue(volume), c.stored) << c.value;
    }
    // Host values reach no host edit call.
    EXPECT_TRUE(mHandler.KindsOf(tag).empty());

    // A parameter with an open gesture ignores host values.
    const platform::vst3::HostCallLock lock;
    mController->BeginEdit(2, volume);
    EXPECT_TRUE(mController->IsParamUnderEdition(volume));
    // The host gets kResultOk although its value is dropped: the parameter keeps the 1.0 of the
    // last case. The same call after EndEdit is applied.
    EXPECT_EQ(mController->setParamNormalized(tag, 0.25), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(mController->GetParamValue(volume), 1.0f);
    mController->EndEdit(2, volume);
    EXPECT_EQ(mController->setParamNormalized(tag, 0.25), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(mController->GetParamValue(volume), 0.25f);
}

// An error inside a host value is reported as an assertion of the controller and answered false.
TEST_F(AudioRoadTest, AnErrorInsideAHostValueIsLoggedAsAnAssertion)
{
    // Makes the controller fail in the middle of a host value, which asks the preset manager
    // whether a preset is loading. The flag picks a standard exception, which carries a text, or a
    // thrown int, which has none, so both kinds of handler are reached.
    struct Throwing final : Corvane::JuceCorvaneLib::IPresetManager
    {
        bool IsPresetLoading() const override
        {
            if (standard)
                throw std::runtime_error("loading state unreadable");
            throw 7;
        }
        bool standard = true;
    } throwing;
    const auto tag = static_cast<Steinberg::Vst::ParamID>(IdOf("Master Volume"));
    const platform::vst3::HostCallLock lock;
    // Declared after the throwing manager so that it ends first, while the object the controller
    // was pointed at still exists.
    const ScopedPresetManager restore(*mController, &throwing);
    LogCapture log({"internal"});
    for (const bool standard : {true, false})
    {
        SCOPED_TRACE(standard ? "standard exception" : "other exception");
        throwing.standard = standard;
        log.Clear();
        EXPECT_EQ(mController->setParamNormalized(tag, 0.5), Steinberg::kResultFalse);
        std::vector<std::string> assertions;
        // The searched text stops at the colon after the file name, so code that moves within that
        // file does not break the test.
        for (const std::string& line : log.Lines())
            if (line.find("assert fail  => false\nat file : BaseControllerParams.cpp:") != std::string::npos)
                assertions.push_back(line);
        ASSERT_EQ(assertions.size(), 1u);
        // The exception's text belongs in the log for the standard exception alone. The thrown int
        // has no text to report, so there the search has to come up empty.
        EXPECT_EQ(assertions[0].find("\nloading state unreadable") != std::string::npos, standard);
    }
}

TEST_F(AudioRoadTest, WidgetEditsReachTheHostAsGestures)
{
    using K = RecordingComponentHandler::Kind;
    const ParamId volume = IdOf("Master Volume");
    const auto tag = static_cast<Steinberg::Vst::ParamID>(volume);

    const platform::vst3::HostCallLock lock; // the editor's calls run on the message thread
    mController->BeginEdit(2, volume);
    EXPECT_TRUE(mController->SetParam(2, volume, 0.3f));
    mController->EndEdit(2, volume);
    EXPECT_EQ(mHandler.KindsOf(tag), (std::vector<K>{K::kBegin, K::kPerform, K::kEnd}));
    for (const auto& call : mHandler.Calls())
        if (call.kind == K::kPerform)
        {
            // A tolerance is needed because the value started as a float: 0.3f widened to double
            // is about 0.3000000119, not 0.3.
            EXPECT_NEAR(call.value, 0.3, 1e-6);
        }

    // The host echoes the edit back: nothing more happens.
    mHandler.Clear();
    EXPECT_EQ(mController->setParamNormalized(tag, static_cast<double>(0.3f)), Steinberg::kResultOk);
    EXPECT_TRUE(mHandler.Calls().empty());

    // A single-shot edit brackets itself.
    EXPECT_TRUE(mController->SetParam(10, volume, 0.6f));
    // The first argument of SetParam decides what the host hears. With 2 the caller opens and
    // closes the gesture itself, with 10 the one call sends begin, perform and end, and with 3
    // nothing is sent.
    EXPECT_EQ(mHandler.KindsOf(tag), (std::vector<K>{K::kBegin, K::kPerform, K::kEnd}));
    // Values from the processor inform nobody.
    mHandler.Clear();
    EXPECT_TRUE(mController->SetParam(3, volume, 0.7f));
    EXPECT_TRUE(mHandler.Calls().empty());
}

TEST_F(AudioRoadTest, GesturesOpenOncePerIdAndCloseOnlyOpenOnes)
{
    using K = RecordingComponentHandler::Kind;
    const ParamId first = IdOf("Master Volume");
    // Takes a host parameter that is sure to differ from the first: id 1, or 2 if the volume
    // itself has id 1.
    const ParamId second = first == 1 ? 2 : 1;
    const auto a = static_cast<Steinberg::Vst::ParamID>(first);
    const auto b = static_cast<Steinberg::Vst::ParamID>(second);

    const platform::vst3::HostCallLock lock;
    mController->BeginEdit(2, first);
    mController->BeginEdit(2, first); // sent once
    mController->BeginEdit(2, second); // the first gesture stays open at the host
    EXPECT_TRUE(mController->IsParamUnderEdition(first));
    EXPECT_TRUE(mController->IsParamUnderEdition(second));
    mController->EndEdit(2, first);
    mController->EndEdit(2, first); // no gesture open: not sent
    mController->EndEdit(2, second);
    EXPECT_EQ(mHandler.KindsOf(a), (std::vector<K>{K::kBegin, K::kEnd}));
    EXPECT_EQ(mHandler.KindsOf(b), (std::vector<K>{K::kBegin, K::kEnd}));
    EXPECT_FALSE(mController->IsParamUnderEdition(first));

    // Internal ids open no host gesture.
    mHandler.Clear();
    const ParamId internal = MakeParamId(0, 0, true);
    mController->BeginEdit(2, internal);
    mController->EndEdit(2, internal);
    EXPECT_TRUE(mHandler.Calls().empty());
}

TEST_F(AudioRoadTest, ThePresetManagersDirectWritesReachTheSlotsValueCache)
{
    const platform::vst3::HostCallLock lock;
    auto* presets = dynamic_cast<PresetManager*>(mController->GetPresetManager());
    ASSERT_NE(presets, nullptr);
    ProcessDataManager* data = mController->GetProcessDataManager();
    ASSERT_NE(data, nullptr);
    const ParamId volume = IdOf("Master Volume");
    // Host and internal parameters lie in separate arrays of the slot's cache, so the test writes
    // one id of each kind.
    const std::optional<ParamId> internal = mController->GetHelperParamId(kHelperKeyboardNote1, 0);
    ASSERT_TRUE(internal.has_value());
    const float stored = mController->GetParamValue(volume);
    presets->SetProcessDataValue(volume, 0.125f);
    presets->SetProcessDataValue(*internal, 0.25f);
    const SlotValueCache& cache = data->GetValueCaches()[0];
    // The range checks are fatal and come first, because the reads below would otherwise run past
    // the end of the arrays.
    ASSERT_LT(GetParamIndexFromParamId(volume), cache.host.size());
    ASSERT_LT(GetParamIndexFromParamId(*internal), cache.internal.size());
    EXPECT_FLOAT_EQ(cache.host[GetParamIndexFromParamId(volume)], 0.125f);
    EXPECT_FLOAT_EQ(cache.internal[GetParamIndexFromParamId(*internal)], 0.25f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(volume), stored) << "the parameter itself is not edited";
}

TEST_F(AudioRoadTest, SetParamFromAWorkerAppliesOnTheMessageThread)
{
    using K = RecordingComponentHandler::Kind;
    const ParamId volume = IdOf("Master Volume");
    // True means that the edit was accepted, not that it has been applied. The worker has already
    // ended when the polling starts.
    std::thread worker([&] { EXPECT_TRUE(mController->SetParam(2, volume, 0.125f)); });
    worker.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        {
            // The lock is taken for each look and released before the sleep, which leaves the
            // message thread room to apply the edit.
            const platform::vst3::HostCallLock lock;
            if (mController->GetParamValue(volume) == 0.125f)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const platform::vst3::HostCallLock lock;
    EXPECT_FLOAT_EQ(mController->GetParamValue(volume), 0.125f);
    const auto calls = mHandler.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, K::kPerform);
    // This thread waits and looks but must not be the one that informed the host. The call before
    // it is a perform without an end, since SetParam with 2 leaves the gesture to its caller.
    EXPECT_NE(calls.back().thread, std::this_thread::get_id());
}

TEST_F(AudioRoadTest, InPlaceBuffersAreCopiedForTheBlockAndRestored)
{
    ASSERT_EQ(Setup(48000.0, 128), Steinberg::kResultOk);
    mController->setActive(true);
    HostProcessData host(1, 128, 48000.0);
    Steinberg::Vst::ProcessData& data = host.Begin(128);
    Steinberg::Vst::Sample32** shared = data.outputs[0].channelBuffers32;
    data.inputs[0].channelBuffers32 = shared; // the host processes in place
    // The 0.5 makes the last check tell something: if the controller left the shared buffers
    // untouched, the peak would read 0.5 and not 0.
    for (int frame = 0; frame < 128; ++frame)
        host.Output(0)[frame] = host.Output(1)[frame] = 0.5f;
    EXPECT_EQ(mController->process(data), Steinberg::kResultOk);
    // The pointer array belongs to the host, so whatever the controller puts in its place for the
    // block, both the array and its channel pointers must be back when process returns.
    EXPECT_EQ(data.inputs[0].channelBuffers32, shared);
    EXPECT_EQ(data.inputs[0].channelBuffers32[0], host.Output(0));
    // The instrument writes its own output over the shared buffers (silence before a note).
    EXPECT_EQ(host.GetOutputPeak(), 0.0f);
}

TEST_F(AudioRoadTest, HostValuesFromTheAudioThreadArePosted)
{
    const ParamId volume = IdOf("Master Volume");
    ASSERT_EQ(Setup(48000.0, 64), Steinberg::kResultOk);
    mController->setActive(true);
    std::thread audio([&] {
        HostProcessData host(0, 64, 48000.0);
        host.Begin(64);
        // The block runs first, so that the host value that follows comes from a thread already
        // known for processing audio.
        mController->process(host.Data());
        EXPECT_EQ(mController->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(volume), 0.375),
                  Steinberg::kResultOk);
    });
    audio.join();
    float value = 0.0f;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // 0.375 is 3/8 and exact in both float and double, so a plain comparison can end the loop and
    // no tolerance is needed afterwards.
    while (std::chrono::steady_clock::now() < deadline && value != 0.375f)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const platform::vst3::HostCallLock lock;
        value = mController->GetParamValue(volume);
    }
    EXPECT_EQ(value, 0.375f);
}

TEST_F(AudioRoadTest, ProcessAllocatesAndLocksNothing)
{
    struct Case
    {
        double rate;
        Steinberg::int32 block;
    };
    // The 8192 frames are twice the piece length of the slice test, and 32000 Hz takes the silent
    // road of an unsupported rate, which has to meet the same demands.
    for (const Case& c : {Case{48000.0, 64}, Case{48000.0, 8192}, Case{32000.0, 512}})
    {
        ASSERT_EQ(Setup(c.rate, c.block), Steinberg::kResultOk);
        mController->setActive(true);
        HostProcessData host(0, c.block, c.rate);
        PlayNote(host, c.block); // warm up
        const auto master = static_cast<Steinberg::Vst::ParamID>(IdOf("Master Volume"));
        uint64_t allocations = 0;
        uint64_t deallocations = 0;
        uint64_t locks = 0;
        for (int block = 0; block < 50; ++block)
        {
            // Every tenth block has no frames but still brings events and a parameter change, so
            // offsets past the end of the block are covered as well.
            host.Begin(block % 10 == 9 ? 0 : c.block);
            host.inputEvents.NoteOn(block % c.block, static_cast<int16_t>(48 + block % 24), 0.7f);
            // Ends the pitch half a cycle away from the one just started: block 0 starts 48 and
            // ends 60, and 48 is ended in block 12. Several notes therefore overlap while the
            // counts are taken.
            host.inputEvents.NoteOff(c.block - 1, static_cast<int16_t>(48 + (block + 12) % 24));
            host.inputChanges.Add(master, 0.5 + 0.01 * (block % 10), block % c.block);
            HostingTest::LockDetector detector;
            // The detector and the guard start after the block has been filled, so what the test's
            // own events and changes allocate is not counted. The totals are checked after the
            // loop, outside the measured stretch.
            Corvane::test::AllocationGuard guard;
            mController->process(host.Data());
            allocations += guard.Allocations();
            deallocations += guard.Deallocations();
            locks += detector.Calls();
        }
        EXPECT_EQ(allocations, 0u) << c.rate << " Hz, " << c.block;
        EXPECT_EQ(deallocations, 0u) << c.rate << " Hz, " << c.block;
        // Zero calls prove something only where the detector can see locks at all.
        if (HostingTest::LockDetector::Available())
        {
            EXPECT_EQ(locks, 0u) << c.rate << " Hz, " << c.block;
        }
        mController->setActive(false);
    }
}

TEST_F(AudioRoadTest, AnEngineSwapInTheBlockAllocatesAndLocksNothing)
{
    ASSERT_EQ(Setup(48000.0, 256), Steinberg::kResultOk);
    PlugInsManager& manager = *mController->GetPlugInsManager();
    // With this kind the new engine waits for a note, so the test decides in which block the
    // transition moves on.
    manager.SetPresetTransitionKind(PlugInsManager::kTransitionSwitchAtFirstNote);
    mController->setActive(true);
    HostProcessData host(0, 256, 48000.0);
    PlayNote(host, 256);
    {
        // A swap requested while the audio thread is away: it times out and stays requested.
        const platform::vst3::HostCallLock lock;
        ASSERT_NE(PrepareMainEngine(*mController), nullptr);
        mController->SwapEngines(BaseController::kProductInstrumentId, 0, 0, 0);
    }
    ASSERT_EQ(mController->GetSlotInfo(0).mSwapState.load(), SlotInfo::kSwapRequested);
    uint64_t allocations = 0;
    uint64_t locks = 0;
    // Block 0 takes up the request, block 1 runs after the slots have been locked and released
    // once, block 2 brings the note the transition waits for, and the remaining blocks let it
    // finish.
    for (int block = 0; block < 8; ++block)
    {
        if (block == 1)
        {
            // This lock and the slot locks are taken and released before the detector starts, so
            // they do not count against the block.
            const platform::vst3::HostCallLock lock;
            mController->LockSlots(true, 0);
            mController->LockSlots(false, 0);
        }
        host.Begin(256);
        if (block == 2)
            host.inputEvents.NoteOn(0, 62, 0.8f);
        HostingTest::LockDetector detector;
        Corvane::test::AllocationGuard guard;
        mController->process(host.Data());
        allocations += guard.Allocations() + guard.Deallocations();
        locks += detector.Calls();
        if (block == 0)
        {
            // The check stands after the counts have been read, so nothing it does itself can add
            // to them.
            EXPECT_EQ(mController->GetSlotInfo(0).mSwapState.load(), SlotInfo::kSwapInProgress);
        }
    }
    // The transition ended (timer 0 may have released the old engine already).
    const int32_t swap = mController->GetSlotInfo(0).mSwapState.load();
    EXPECT_TRUE(swap == SlotInfo::kSwapDone || swap == SlotInfo::kSwapIdle) << swap;
    EXPECT_EQ(allocations, 0u);
    if (HostingTest::LockDetector::Available())
    {
        EXPECT_EQ(locks, 0u);
    }
}

TEST_F(AudioRoadTest, MidiControllersMapToControllerParametersOrHelpers)
{
    Steinberg::Vst::IMidiMapping* mapping = nullptr;
    ASSERT_EQ(mController->queryInterface(Steinberg::Vst::IMidiMapping::iid, reinterpret_cast<void**>(&mapping)),
              Steinberg::kResultOk);
    ASSERT_NE(mapping, nullptr);
    // queryInterface added a reference, which is given back at once. The calls below go through
    // mController, so the interface pointer is not needed any more.
    mapping->release();

    const uint32_t firstHelper = mController->GetProductParamDesc().GetFirstMIDICCHelperVstIndex();
    struct Case
    {
        Steinberg::int32 bus;
        Steinberg::int16 channel;
        Steinberg::int16 cc;
        std::optional<Steinberg::Vst::ParamID> id;
    };
    const auto named = [&](const char* name) { return static_cast<Steinberg::Vst::ParamID>(IdOf(name)); };
    // Sustain and pitch bend on bus 0 have parameters of their own, shared by all channels; on bus
    // 1 the same controller 64 falls back to its helper. Helpers follow channel × 130 +
    // controller, so channel 3, controller 7 is the first helper + 397. The refused cases lie just
    // outside the ranges: controller 130, and channels 16 and -1.
    for (const Case& c : {Case{0, 0, 64, named("VST3_CtrlSustainOnOff")}, Case{0, 5, 64, named("VST3_CtrlSustainOnOff")},
                          Case{0, 0, Steinberg::Vst::kPitchBend, named("VST3_PitchBend")},
                          Case{0, 3, 7, firstHelper + 3 * 130 + 7}, Case{1, 0, 64, firstHelper + 64},
                          Case{0, 0, 130, std::nullopt}, Case{0, 16, 7, std::nullopt}, Case{0, -1, 7, std::nullopt}})
    {
        // Set afresh for each case, so an id left over from the case before cannot pass for an
        // answer.
        Steinberg::Vst::ParamID id = 12345;
        const Steinberg::tresult result = mController->getMidiControllerAssignment(c.bus, c.channel, c.cc, id);
        EXPECT_EQ(result, c.id ? Steinberg::kResultOk : Steinberg::kResultFalse)
            << c.bus << "/" << c.channel << "/" << c.cc;
        if (c.id)
        {
            EXPECT_EQ(id, *c.id) << c.bus << "/" << c.channel << "/" << c.cc;
        }
    }

    // Input-channel setting 2 listens to the second channel only.
    BaseControllerTestAccess::SetMidiChannelIndex(*mController, 2);
    // The setting counts channels from 1 while the mapping counts them from 0: setting 2 refuses
    // channel 0 and answers channel 1 with the first helper + 137.
    Steinberg::Vst::ParamID id = 0;
    EXPECT_EQ(mController->getMidiControllerAssignment(0, 0, 7, id), Steinberg::kResultFalse);
    EXPECT_EQ(mController->getMidiControllerAssignment(0, 1, 7, id), Steinberg::kResultOk);
    EXPECT_EQ(id, firstHelper + 130 + 7);

    // With MPE (lower zone, slide controller 20) the slide, aftertouch and pitch-bend controllers
    // drive the instrument's MPE parameters of their channel, the global channel's on channel 0.
    BaseControllerTestAccess::SetMidiChannelIndex(*mController, 0);
    // The channel setting is back at 0 by now; left at 2 it would let only the second channel
    // through, and the cases below ask about channels 0 to 4.
    mController->SetMpeSettings({true, 0, 20, 15});
    // Controller 74 is the usual MPE slide, but the settings name 20 instead, so 74 on channel 4
    // is an ordinary helper here. On channel 0 pitch bend keeps the parameter it has without MPE,
    // while the slide goes to the global one.
    for (const Case& c : {Case{0, 3, 20, named("MPE_Brightness_3")}, Case{0, 0, 20, named("MPE_GlobalBrightness")},
                          Case{0, 2, Steinberg::Vst::kPitchBend, named("MPE_PitchBend_2")},
                          Case{0, 0, Steinberg::Vst::kPitchBend, named("VST3_PitchBend")},
                          Case{0, 4, Steinberg::Vst::kAfterTouch, named("MPE_Aftertouch_4")},
                          Case{0, 4, 74, firstHelper + 4 * 130 + 74}})
    {
        id = 12345;
        EXPECT_EQ(mController->getMidiControllerAssignment(c.bus, c.channel, c.cc, id), Steinberg::kResultOk)
            << c.channel << "/" << c.cc;
        EXPECT_EQ(id, *c.id) << c.channel << "/" << c.cc;
    }
    mController->SetMpeSettings({});
}

TEST_F(AudioRoadTest, MidiControllerHelpersReachTheirAssignedParameters)
{
    RestartWithBrowser();
    IMidiAssignmentManager* assignments = mController->GetMidiAssignmentManager();
    ASSERT_NE(assignments, nullptr);
    const ParamId volume = IdOf("Master Volume");
    const platform::vst3::HostCallLock lock;
    // Assigns controller 7 on channel 2, counted from 0 as in MidiHelper, so MidiHelper(2, 7)
    // moves the volume and its neighbour MidiHelper(2, 8) stays free.
    ASSERT_TRUE(assignments->SetMIDICCAssigned(volume, 7, 2, false, false));

    // The assigned controller moves the parameter; an unassigned one changes nothing.
    const float before = mController->GetParamValue(volume);
    EXPECT_EQ(mController->setParamNormalized(MidiHelper(2, 8), 0.4), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(mController->GetParamValue(volume), before);
    EXPECT_EQ(mController->setParamNormalized(MidiHelper(2, 7), 0.5), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(mController->GetParamValue(volume), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(mController->getParamNormalized(MidiHelper(2, 7))), 0.5f);

    // MIDI learn, where the instrument has it, takes the message: the parameter stays.
    if (assignments->GetMidiLearnModeParamId() >= 0)
    {
        assignments->SetMidiLearnActive(true);
        EXPECT_EQ(mController->setParamNormalized(MidiHelper(2, 7), 0.9), Steinberg::kResultOk);
        EXPECT_FLOAT_EQ(mController->GetParamValue(volume), 0.5f);
        assignments->SetMidiLearnActive(false);
    }

    // A host value of the parameter marks its controller's helper as holding no value.
    EXPECT_EQ(mController->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(volume), 0.25), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(mController->GetParamValue(volume), 0.25f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(static_cast<ParamId>(MidiHelper(2, 7))), -1.0f);
    // The host reads "no value" as the bottom of its range, never as a value outside it.
    EXPECT_EQ(mController->getParamNormalized(MidiHelper(2, 7)), 0.0);

    // (N)RPN: 99, 98, 6, 38 complete a message, which no controller configuration maps here;
    // data entry alone completes nothing.
    EXPECT_EQ(mController->setParamNormalized(MidiHelper(0, 6), 0.5), Steinberg::kResultOk);
    // Controllers 99 and 98 carry the high and low seven bits of the parameter number. 10.0 /
    // 127.0 is how the MIDI value 10 arrives as a normalized one, so the message addresses number
    // 0 × 128 + 10 = 10.
    EXPECT_EQ(mController->setParamNormalized(MidiHelper(0, 99), 0.0), Steinberg::kResultOk);
    EXPECT_EQ(mController->setParamNormalized(MidiHelper(0, 98), 10.0 / 127.0), Steinberg::kResultOk);
    EXPECT_EQ(mController->setParamNormalized(MidiHelper(0, 6), 0.5), Steinberg::kResultOk);
    // This is the one step answered with kResultFalse: it completes the message, and nothing is
    // mapped to it. The steps before it are merely collected and answered with kResultOk.
    EXPECT_EQ(mController->setParamNormalized(MidiHelper(0, 38), 0.0), Steinberg::kResultFalse);
    EXPECT_FLOAT_EQ(mController->GetParamValue(volume), 0.25f);
}

// NaN passed every range test: a helper stored it, a parameter lost its controller assignment.
TEST_F(AudioRoadTest, NotANumberFromTheHostChangesNoParameterKind)
{
    RestartWithBrowser();
    IMidiAssignmentManager* assignments = mController->GetMidiAssignmentManager();
    ASSERT_NE(assignments, nullptr);
    const ParamId volume = IdOf("Master Volume");
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(assignments->SetMIDICCAssigned(volume, 7, 2, false, false));
    // Gives the assigned helper, and through it the volume, the known value 0.5, which every case
    // below must find unchanged.
    ASSERT_EQ(mController->setParamNormalized(MidiHelper(2, 7), 0.5), Steinberg::kResultOk);
    ASSERT_EQ(mController->setParamNormalized(MidiHelper(0, 6), 0.5), Steinberg::kResultOk);
    struct Case
    {
        const char* kind;
        Steinberg::Vst::ParamID tag;
    };
    // Every ordered comparison with NaN is false, so a check such as value < 0 || value > 1 lets
    // it through. Each kind of parameter is therefore tried, with both signs of NaN.
    for (const Case& c : {Case{"parameter", static_cast<Steinberg::Vst::ParamID>(volume)},
                          Case{"assigned controller helper", MidiHelper(2, 7)}, Case{"free controller helper", MidiHelper(2, 8)},
                          Case{"data entry helper", MidiHelper(0, 6)}})
        for (const double value : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()})
        {
            SCOPED_TRACE(c.kind);
            const double before = mController->getParamNormalized(c.tag);
            const float stored = mController->GetParamValue(static_cast<ParamId>(c.tag));
            EXPECT_EQ(mController->setParamNormalized(c.tag, value), Steinberg::kResultFalse);
            // Exact comparison also catches a NaN that was stored after all, because it would not
            // equal the earlier value or even itself.
            EXPECT_EQ(mController->getParamNormalized(c.tag), before);
            EXPECT_EQ(mController->GetParamValue(static_cast<ParamId>(c.tag)), stored);
            EXPECT_FLOAT_EQ(mController->GetParamValue(volume), 0.5f);
            EXPECT_FALSE(assignments->GetAssignmentsOfParam(volume, false, false).empty());
        }
}

TEST_F(AudioRoadTest, NotesRaiseMidiEventOnTheMessageThread)
{
    // Read before the restart; the id comes from the product description, which the new controller
    // shares, so it remains valid.
    const std::optional<ParamId> midiEvent = mController->GetHelperParamId(kHelperMidiEvent, 0);
    ASSERT_TRUE(midiEvent.has_value()) << "the description declares a MidiEvent helper";
    RestartWithBrowser();
    Corvane::JuceCorvaneLib::PresetBrowserController* browser = mController->GetBrowserController();
    ASSERT_NE(browser, nullptr);
    Corvane::JuceCorvaneLib::Testing::FakePanel panel({"List Packs Filter", "List Types Filter"});
    {
        const platform::vst3::HostCallLock lock;
        browser->setBrowserComponent(&panel);
    }
    ASSERT_EQ(Setup(48000.0, 64), Steinberg::kResultOk);
    mController->setActive(true);
    HostProcessData host(0, 64, 48000.0);
    host.Begin(64);
    host.inputEvents.NoteOn(0, 60, 0.8f);
    // A single block with a single note is processed, so exactly one flash is due at the end.
    mController->process(host.Data());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    float value = 0.0f;
    int flashes = 0;
    // Waits for both signs, since the parameter's value and the browser's flash need not show up
    // in the same look.
    while (std::chrono::steady_clock::now() < deadline && (value != 1.0f || flashes == 0))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const platform::vst3::HostCallLock lock;
        value = mController->GetParamValue(*midiEvent);
        flashes = panel.midiActivity;
    }
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(flashes, 1) << "a played note flashes the browser's MIDI light";
    const platform::vst3::HostCallLock lock;
    browser->SetBrowserShown(false);
}
#endif

} // namespace
