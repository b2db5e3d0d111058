// The audio side of the MIDI output (queueing values and notes, waking the worker) neither
// allocates nor locks, also while the worker drains and sends.
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "helpers/realtime/LockDetector.h"

#include "helpers/AllocationGuard.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane::WrapperLib;

namespace
{
class CountingPort : public IMidiOutputPort
{
public:
    bool Lock() override { return true; }
    bool Unlock() override { return true; }
    bool SendMessageNow(const juce::MidiMessage&) override { return true; }
    bool SendBuffer(const juce::MidiBuffer&) override { return true; }
    bool SendSoftDisconnect() override { return true; }
    bool CanSpeak() override { return true; }
    int GetLockState() override { return 1; }
};

class OnePort : public IMidiOutputPortFactory
{
public:
    std::unique_ptr<IMidiOutputPort> OpenPort(const std::string&) override { return nullptr; }
    std::unique_ptr<IMidiOutputPort> OpenPort(int) override { return std::make_unique<CountingPort>(); }
    std::string GetPortUnavailableMessage(const std::string&) override { return {}; }
};
} // namespace

TEST(MidiOutputRealtime, ProducersNeitherAllocateNorLock)
{
    juce::ScopedJuceInitialiser_GUI juce;
    OutputMidiManager manager(std::make_unique<OnePort>());
    ControllerDefinition definition;
    definition.mName = "Pad";
    definition.mOutputNames = {"out"};
    definition.mMidiForward = 2;
    ASSERT_EQ(manager.SetCurrentController(definition, {"out"}, "", ""), 1);

    uint64_t allocations = 0;
    uint64_t locks = 0;
    const char* firstLock = nullptr;
    for (int block = 0; block < 5000; ++block)
    {
        Corvane::test::AllocationGuard allocationGuard;
        HostingTest::LockDetector lockDetector;
        for (int i = 0; i < 4; ++i)
        {
            manager.AddParameterPacketOnAudioMidiOutputQueue(OutputMidiPacket{1000001, 0, 0.5f, 0});
            manager.AddMidiNoteOnAudioMidiOutputQueue(static_cast<uint8_t>(60 + i), 100, true, 2, 0);
        }
        manager.SendAllNotesOffOnAudioMidiOutputQueue(1);
        if (manager.HasPendingOutput())
            manager.WakeSender();
        allocations += allocationGuard.Allocations() + allocationGuard.Deallocations();
        if (lockDetector.Calls() != 0 && firstLock == nullptr)
            firstLock = lockDetector.FirstCall();
        locks += lockDetector.Calls();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u) << (firstLock != nullptr ? firstLock : "");
}
