// Nothing on the audio path allocates or locks: a stream of host blocks with automation, notes,
// user-interface values and data, processor outputs, feedback streams, reported problems and an
// audio preview, run with an allocation counter and a lock detector armed on the audio thread.
#include "helpers/hosting/ProcessDataFixture.h"
#include "helpers/realtime/LockDetector.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/AllocationGuard.h"
#include "helpers/midi/TestAssignmentManager.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/AudioPreviewStreamer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

using namespace HostingTest;

namespace
{
/// A short stereo WAV file at 44.1 kHz (the preview's own rate differs from the host's) in `tree`.
std::string WritePreviewFile(const TempTree& tree)
{
    const std::string path = tree.Path("preview.wav");
    juce::File file(path);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.release(), 44100.0, 2, 16, {}, 0));
    juce::AudioBuffer<float> buffer(2, 44100);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float value = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 44100.0f);
        buffer.setSample(0, i, value);
        buffer.setSample(1, i, value);
    }
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    return path;
}
} // namespace

TEST(AudioPathRealtime, NothingOnTheAudioPathAllocatesOrLocks)
{
    FakeLibrary library;
    library.Control().main.feedback = 1;
    library.Control().outputParamsPerBlock = 3;
    library.Control().outputMidiPerBlock = 2;
    library.Control().outputDataEvents = 1;
    library.Control().outputDataIndex = 4;
    auto handler = MakeBoundHandler(library);

    TestController controller;
    // MIDI learn: CC 7 and CC 8 of channel 1 drive the volume, one of them with a pick-up.
    auto assignments = std::make_unique<Corvane::WrapperLib::MidiTest::TestAssignmentManager>();
    const std::string volume = std::to_string(TestInstrument::kVolume);
    ASSERT_TRUE(assignments->UseConfig(Corvane::WrapperLib::MidiTest::StateText(
        "<assignment controller=\"7\" paramid=\"" + volume + "\" channel=\"0\" takeover=\"hook\"/>"
        "<assignment controller=\"8\" paramid=\"" + volume + "\" channel=\"0\" min=\"0.2\" "
        "non-exclusive-param-assignment=\"1\" takeover=\"scale\"/>")));
    controller.assignments = assignments.get();
    TestSlots slots;
    slots.handlers[0] = handler.get();
    ProcessDataManager manager;
    manager.stopTimer(); // drained by hand below, between the audio blocks
    manager.SetUp(&controller, &slots);
    manager.InitSlot(0);
    manager.SetUpFeedbackStreams(0, 1, 48000.0f);
    TestMixer mixer(manager, slots);
    TestHost host;

    const TempTree tree; // outlives the preview that reads from it
    AudioPreviewStreamer preview(std::make_unique<juce::WavAudioFormat>());
    preview.SetUpProcessing(TestHost::kMaxFrames, 48000.0);
    preview.SetUrl(juce::URL(juce::File(WritePreviewFile(tree))).toString(false).toStdString());
    preview.SetPlaying(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // some read-ahead
    float* outputs[2] = {host.Output(0), host.Output(1)};

    uint64_t allocations = 0;
    uint64_t locks = 0;
    const char* firstLock = nullptr;
    const int frames[] = {64, 128, 100, 1, 512, 37, 256, 63};
    for (int block = 0; block < 160; ++block)
    {
        // Message side (not measured): values, data and notes pushed, the host's block prepared.
        const float value = static_cast<float>(block % 10) / 10.0f;
        manager.PushParamDataToProcessorFromUIThread(TestInstrument::kVolume, &value, sizeof(value));
        const uint8_t bytes[8] = {static_cast<uint8_t>(block)};
        manager.PushParamDataToProcessorFromUIThread(TestInstrument::kTable, bytes, sizeof(bytes));
        const float velocity = block % 2 == 0 ? 0.8f : 0.0f;
        manager.PushParamDataToProcessorFromUIThread(TestInstrument::kFirstKeyboardNote + 60, &velocity, sizeof(velocity));
        const int n = frames[block % 8];
        host.Begin(n);
        host.changes.Add(TestInstrument::kVolume, {{0, 0.1}, {n / 2, 0.9}});
        host.changes.Add(TestInstrument::kMode, {{n - 1, 0.7}});
        host.changes.Add(TestInstrument::kUnbound, {{0, 0.5}}); // reported through the audio-thread log
        host.changes.Add(TestInstrument::kEcho, {{0, 0.5}});
        host.changes.Add(TestInstrument::kAllNotesOff, {{0, 1.0}});
        host.changes.Add(TestInstrument::kFirstHelper + 7, {{0, value}, {n - 1, 1.0 - value}});
        host.changes.Add(TestInstrument::kFirstHelper + 8, {{0, 0.5 * value}});
        if (block % 16 == 5)
        {
            // A learn and a reset of every takeover state, as the controller and the mixer make them.
            assignments->SetMIDICCAssigned(TestInstrument::kMode, 9, 0, false, false);
            assignments->ResetAllTakeoverStates();
        }
        host.inputEvents.NoteOn(0, static_cast<int16_t>(40 + block % 40), 0.7f);
        host.inputEvents.NoteOff(n - 1, static_cast<int16_t>(40 + (block + 39) % 40));
        if (block % 40 == 0)
            for (int i = 0; i < 1100; ++i) // overflow, reported
                host.inputEvents.NoteOn(0, 1, 0.1f);
        if (block == 120)
            preview.SetPlaying(false);

        {
            Corvane::test::AllocationGuard allocationGuard;
            LockDetector lockDetector;
            EXPECT_TRUE(mixer.RunSlot(host, 0));
            preview.MixInto(outputs, 2, n);
            allocations += allocationGuard.Allocations() + allocationGuard.Deallocations();
            if (lockDetector.Calls() != 0 && firstLock == nullptr)
                firstLock = lockDetector.FirstCall();
            locks += lockDetector.Calls();
        }

        if (block % 8 == 7)
        {
            manager.timerCallback();
            preview.ReleaseFinished();
        }
    }
    EXPECT_EQ(allocations, 0u);
    if (LockDetector::Available())
    {
        EXPECT_EQ(locks, 0u) << "first: " << (firstLock != nullptr ? firstLock : "");
    }
    EXPECT_GT(library.Calls(FakeProcessor::kOpProcess).size(), 100u);
    EXPECT_FALSE(controller.edits.empty());
    controller.assignments = nullptr;
}

TEST(AudioPathRealtime, TheDetectorsSeeWhatTheyAreFor)
{
    // Guard against a detector that silently counts nothing.
    uint64_t allocations = 0;
    uint64_t locks = 0;
    {
        Corvane::test::AllocationGuard allocationGuard;
        LockDetector lockDetector;
        auto* vector = new std::vector<int>(100);
        delete vector;
        std::mutex mutex;
        mutex.lock();
        mutex.unlock();
        allocations = allocationGuard.Allocations();
        locks = lockDetector.Calls();
    }
    EXPECT_GT(allocations, 0u);
    if (LockDetector::Available())
    {
        EXPECT_GT(locks, 0u);
    }
}
