// MIDI output ports: our tavrin library through its factory (loopback and partial test
// builds), the route choice, and both routes against the real ALSA sequencer when there is one.
#include "wrapperlib/src/Midi/MidiOutputPorts.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/library/SharedLibrary.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace Corvane;
using namespace Corvane::WrapperLib;

namespace
{
using Bytes = std::vector<uint8_t>;

// The loopback build's read entry, bound beside the factory (the library stays loaded while
// the factory holds it; dlopen of the same path shares the one instance).
struct Loopback
{
    Loopback()
    {
        EXPECT_TRUE(library.LoadLib(TAVRIN_LOOPBACK_LIBRARY));
        read = reinterpret_cast<int (*)(int, unsigned char*, int)>(library.GetSymbol("Tavrin_Test_ReadPort"));
    }
    Bytes Read(int index)
    {
        Bytes bytes(4096);
        bytes.resize(static_cast<std::size_t>(read(index, bytes.data(), static_cast<int>(bytes.size()))));
        return bytes;
    }
    SharedLibrary library;
    int (*read)(int, unsigned char*, int) = nullptr;
};

struct States
{
    std::atomic<int> count{0};
    std::atomic<int> last{-1};
};
} // namespace

TEST(MidiPortsTavrin, LockSpeakAndCallbacksBetweenTwoClients)
{
    Loopback loopback;
    States first;
    States second;
    TavrinPortFactory one([&](int state) { ++first.count; first.last = state; }, TAVRIN_LOOPBACK_LIBRARY);
    TavrinPortFactory two([&](int state) { ++second.count; second.last = state; }, TAVRIN_LOOPBACK_LIBRARY);
    EXPECT_EQ(one.OpenPort("anything"), nullptr);
    std::unique_ptr<IMidiOutputPort> a = one.OpenPort(1);
    std::unique_ptr<IMidiOutputPort> b = two.OpenPort(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetLockState(), 1);
    EXPECT_TRUE(a->CanSpeak());

    EXPECT_TRUE(a->Lock());
    EXPECT_EQ(a->GetLockState(), 2);
    EXPECT_EQ(b->GetLockState(), 3);
    EXPECT_FALSE(b->CanSpeak());
    EXPECT_FALSE(b->Lock());
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(second.last, 0);
    EXPECT_EQ(first.count, 0);
    EXPECT_FALSE(b->SendMessageNow(juce::MidiMessage(0x90, 60, 100)));
    EXPECT_TRUE(a->SendMessageNow(juce::MidiMessage(0x90, 60, 100)));
    EXPECT_EQ(loopback.Read(1), (Bytes{0x90, 60, 100}));

    EXPECT_TRUE(a->Unlock());
    EXPECT_EQ(second.last, 1);
    EXPECT_TRUE(b->CanSpeak());
    EXPECT_TRUE(b->Lock());
    EXPECT_EQ(first.last, 0);
    // Closing the holder tells the others; a closed client hears nothing more.
    const int firstCount = first.count;
    b.reset();
    EXPECT_EQ(first.last, 1);
    EXPECT_EQ(a->GetLockState(), 1);
    a.reset();
    EXPECT_EQ(first.count, firstCount + 1);
}

TEST(MidiPortsTavrin, RefusedIndicesAndTheFirstFailedSendStop)
{
    LogCapture log(TempLogConfPath("midi_ports_test"), {"midi"});
    Loopback loopback;
    TavrinPortFactory factory(nullptr, TAVRIN_LOOPBACK_LIBRARY);
    // The shared port's notice asks for the host's own use of the port to stop.
    EXPECT_EQ(factory.GetPortUnavailableMessage("Keys Out"),
              "To enjoy full controller integration with feedback, please disable the MIDI Port called Keys Out in "
              "the DAW's MIDI Out preferences, then click Retry.");
    EXPECT_EQ(factory.OpenPort(7), nullptr); // the loopback has four outputs
    EXPECT_TRUE(log.Contains("Can't open output midi port 7"));
    EXPECT_EQ(factory.OpenPort(-1), nullptr);

    TavrinPort unopened(-1, factory); // index -1 sends nothing and closes nothing
    EXPECT_FALSE(unopened.SendMessageNow(juce::MidiMessage(0x90, 60, 100)));

    std::unique_ptr<IMidiOutputPort> port = factory.OpenPort(0);
    ASSERT_NE(port, nullptr);
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage(0xB0, 7, 100), 0);
    const uint8_t sysex[] = {0xF0, 0x7D, 0x01, 0xF7};
    buffer.addEvent(juce::MidiMessage(sysex, 4), 1);
    buffer.addEvent(juce::MidiMessage(0x80, 60, 0), 2);
    EXPECT_TRUE(port->SendBuffer(buffer));
    EXPECT_EQ(loopback.Read(0), (Bytes{0xB0, 7, 100, 0xF0, 0x7D, 0x01, 0xF7, 0x80, 60, 0}));

    // Another client locks: the first event fails and the rest are not tried.
    TavrinPortFactory other(nullptr, TAVRIN_LOOPBACK_LIBRARY);
    std::unique_ptr<IMidiOutputPort> holder = other.OpenPort(0);
    ASSERT_TRUE(holder->Lock());
    EXPECT_FALSE(port->SendBuffer(buffer));
    EXPECT_TRUE(loopback.Read(0).empty());
}

TEST(MidiPortsTavrin, ABufferStopsAtItsFirstFailedEvent)
{
    Loopback loopback;
    TavrinPortFactory factory(nullptr, TAVRIN_LOOPBACK_LIBRARY);
    std::unique_ptr<IMidiOutputPort> port = factory.OpenPort(1);
    ASSERT_NE(port, nullptr);
    // The loopback holds 1 MiB: leave room for the 3-byte events but not for the 8-byte one.
    constexpr std::size_t kFill = (std::size_t{1} << 20) - 8;
    std::vector<uint8_t> fill(kFill, 0x01);
    fill.front() = 0xF0;
    fill.back() = 0xF7;
    ASSERT_TRUE(port->SendMessageNow(juce::MidiMessage(fill.data(), static_cast<int>(fill.size()))));
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage(0xB0, 7, 100), 0);
    const uint8_t tooLong[] = {0xF0, 0x7D, 0x01, 0x02, 0x03, 0x04, 0x05, 0xF7};
    buffer.addEvent(juce::MidiMessage(tooLong, 8), 1);
    buffer.addEvent(juce::MidiMessage(0x80, 60, 0), 2);
    EXPECT_FALSE(port->SendBuffer(buffer));

    Bytes sent;
    for (Bytes chunk = loopback.Read(1); !chunk.empty(); chunk = loopback.Read(1))
        sent.insert(sent.end(), chunk.begin(), chunk.end());
    ASSERT_EQ(sent.size(), kFill + 3); // the first event went out, the third was never tried
    EXPECT_EQ(Bytes(sent.end() - 3, sent.end()), (Bytes{0xB0, 7, 100}));
}

TEST(MidiPortsTavrin, APartialLibraryFallsBackToJuceAndQueuesTheMissingFilesTask)
{
    LogCapture log(TempLogConfPath("midi_ports_test"), {"midi"});
    try
    {
        TavrinPortFactory partial(nullptr, TAVRIN_PARTIAL_LIBRARY);
        ADD_FAILURE() << "a library without Tavrin_UnlockPort must be refused";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Could not locate the function Tavrin_UnlockPort\n");
    }
    int tasks = 0;
    std::unique_ptr<IMidiOutputPortFactory> factory =
        CreateMidiOutputPortFactory(nullptr, [&] { ++tasks; }, TAVRIN_PARTIAL_LIBRARY);
    EXPECT_NE(dynamic_cast<JuceMidiOutputPortFactory*>(factory.get()), nullptr);
    EXPECT_TRUE(log.Contains("tavrin.dll not found !"));
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(factory->GetPortUnavailableMessage("X"), "Couldn't open port X.");
    // The JUCE route has no shared port: its lock state is never the locked 1.
    JuceMidiOutputPort juce(nullptr);
    EXPECT_EQ(juce.GetLockState(), 0);
    EXPECT_FALSE(juce.Lock() || juce.Unlock() || juce.CanSpeak() || juce.SendSoftDisconnect());
    EXPECT_FALSE(juce.SendMessageNow(juce::MidiMessage::controllerEvent(1, 7, 0)));
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, 7, 0), 0);
    EXPECT_FALSE(juce.SendBuffer(buffer));
    // An index past the JUCE list opens nothing and says so.
    EXPECT_EQ(factory->OpenPort(100000), nullptr);
    EXPECT_TRUE(log.Contains("Couldn't open port"));

    factory = CreateMidiOutputPortFactory(nullptr, [&] { ++tasks; }, TAVRIN_LOOPBACK_LIBRARY);
    EXPECT_NE(dynamic_cast<TavrinPortFactory*>(factory.get()), nullptr);
    EXPECT_EQ(tasks, 1);
}

TEST(MidiPortsTavrin, APortWithoutAnIndexAsksTheLibraryWhichRefusesIt)
{
    LogCapture log(TempLogConfPath("midi_ports_test"), {"midi"});
    Loopback loopback;
    TavrinPortFactory factory(nullptr, TAVRIN_LOOPBACK_LIBRARY);
    EXPECT_TRUE(log.HasMessage("midi", CLog::kDebug, "Tavrin file loaded succesfully !\n"));
    std::unique_ptr<IMidiOutputPort> open = factory.OpenPort(3);
    ASSERT_NE(open, nullptr);

    TavrinPort unopened(-1, factory);
    EXPECT_FALSE(unopened.Lock());
    EXPECT_FALSE(unopened.Unlock());
    EXPECT_FALSE(unopened.SendSoftDisconnect());
    EXPECT_FALSE(unopened.CanSpeak());
    EXPECT_EQ(unopened.GetLockState(), 0);

    // The library itself: a known client with a negative index, or no client at all, changes
    // nothing and reads as closed.
    SharedLibrary& library = loopback.library;
    const auto lock = reinterpret_cast<bool (*)(int, int)>(library.GetSymbol("Tavrin_LockPort"));
    const auto unlock = reinterpret_cast<bool (*)(int, int)>(library.GetSymbol("Tavrin_UnlockPort"));
    const auto disconnect = reinterpret_cast<bool (*)(int, int)>(library.GetSymbol("Tavrin_SendSoftDisconnect"));
    const auto canSpeak = reinterpret_cast<bool (*)(int, int)>(library.GetSymbol("Tavrin_CanSpeak"));
    const auto lockState = reinterpret_cast<int (*)(int, int)>(library.GetSymbol("Tavrin_GetLockState"));
    const auto openPort =
        reinterpret_cast<int (*)(int, void (*)(void*, bool), void*)>(library.GetSymbol("Tavrin_OpenPort"));
    const auto closePort = reinterpret_cast<bool (*)(int, int)>(library.GetSymbol("Tavrin_ClosePort"));
    ASSERT_TRUE(lock && unlock && disconnect && canSpeak && lockState && openPort && closePort);
    const int client = openPort(3, nullptr, nullptr);
    ASSERT_GE(client, 0);
    for (const int who : {client, -1})
    {
        SCOPED_TRACE(who);
        EXPECT_FALSE(lock(who, -1));
        EXPECT_FALSE(unlock(who, -1));
        EXPECT_FALSE(disconnect(who, -1));
        EXPECT_FALSE(canSpeak(who, -1));
        EXPECT_EQ(lockState(who, -1), 0);
    }
    EXPECT_EQ(lockState(client, 3), 1); // port 3 is still open and unlocked
    EXPECT_TRUE(open->Lock());
    EXPECT_EQ(lockState(client, 3), 3);
    EXPECT_TRUE(closePort(client, 3));
}

namespace
{
// A library double for the factory's entries: it accepts every (client, index), answers a lock
// state of 7, opens every index as client 5 and records each call.
struct MidiPortsLibraryDouble
{
    static inline std::vector<std::string> calls;
    static void Record(const char* entry, int client, int index)
    {
        calls.push_back(std::string(entry) + " " + std::to_string(client) + " " + std::to_string(index));
    }
    static int Open(int index, void (*)(void*, bool), void*)
    {
        Record("open", -1, index);
        return 5;
    }
    template <const char* kEntry>
    static bool Accept(int client, int index)
    {
        Record(kEntry, client, index);
        return true;
    }
    static int LockState(int client, int index)
    {
        Record("state", client, index);
        return 7;
    }
    static void Install(TavrinPortFactory& factory)
    {
        static constexpr char kLock[] = "lock", kUnlock[] = "unlock", kDisconnect[] = "disconnect",
                              kSpeak[] = "speak", kClose[] = "close";
        calls.clear();
        factory.mOpenPort = &Open;
        factory.mLockPort = &Accept<kLock>;
        factory.mUnlockPort = &Accept<kUnlock>;
        factory.mSendSoftDisconnect = &Accept<kDisconnect>;
        factory.mCanSpeak = &Accept<kSpeak>;
        factory.mGetLockState = &LockState;
        factory.mClosePort = &Accept<kClose>;
    }
};
} // namespace

// The port asks the library whatever its index; only the library decides about index -1.
TEST(MidiPortsTavrin, APortWithoutAnIndexLeavesTheAnswersToTheLibrary)
{
    TavrinPortFactory factory(nullptr, TAVRIN_LOOPBACK_LIBRARY);
    MidiPortsLibraryDouble::Install(factory);
    TavrinPort unopened(-1, factory);
    EXPECT_TRUE(unopened.Lock());
    EXPECT_TRUE(unopened.Unlock());
    EXPECT_TRUE(unopened.SendSoftDisconnect());
    EXPECT_TRUE(unopened.CanSpeak());
    EXPECT_EQ(unopened.GetLockState(), 7);
    EXPECT_EQ(MidiPortsLibraryDouble::calls,
              (std::vector<std::string>{"lock -1 -1", "unlock -1 -1", "disconnect -1 -1", "speak -1 -1", "state -1 -1"}));
}

// A port opened at index -1 is not closed when it goes; one with an index is.
TEST(MidiPortsTavrin, OnlyAPortWithAnIndexIsClosedWhenItGoes)
{
    TavrinPortFactory factory(nullptr, TAVRIN_LOOPBACK_LIBRARY);
    MidiPortsLibraryDouble::Install(factory);
    {
        TavrinPort withoutIndex(-1, factory);
        ASSERT_TRUE(withoutIndex.Open());
    }
    EXPECT_EQ(MidiPortsLibraryDouble::calls, (std::vector<std::string>{"open -1 -1"}));
    MidiPortsLibraryDouble::calls.clear();
    {
        TavrinPort indexed(2, factory);
        ASSERT_TRUE(indexed.Open());
    }
    EXPECT_EQ(MidiPortsLibraryDouble::calls, (std::vector<std::string>{"open -1 2", "close 5 2"}));
}

TEST(MidiPortsTavrin, AMissingLibraryIsRefusedWithItsText)
{
    try
    {
        TavrinPortFactory missing(nullptr, "/nonexistent/tavrin_missing.so");
        ADD_FAILURE() << "a library that is not there must be refused";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Cannot locate the Tavrin shared lib");
    }
}

TEST(MidiPortsTavrin, ConnectionCallbacksReachOnlyLivePorts)
{
    Loopback loopback;
    std::atomic<int> calls{0};
    TavrinPortFactory factory([&](int) { ++calls; throw std::runtime_error("no browser"); }, TAVRIN_LOOPBACK_LIBRARY);
    TavrinPortFactory other(nullptr, TAVRIN_LOOPBACK_LIBRARY);
    std::unique_ptr<IMidiOutputPort> port = factory.OpenPort(2);
    std::unique_ptr<IMidiOutputPort> locker = other.OpenPort(2);
    EXPECT_TRUE(locker->Lock()); // the throwing callback is caught
    EXPECT_EQ(calls, 1);

    // The context the library was given: heard while the port lives, ignored once it is gone.
    void* context = dynamic_cast<TavrinPort*>(port.get());
    ASSERT_NE(context, nullptr);
    TavrinPort::ConnectionCallback(context, true);
    EXPECT_EQ(calls, 2);
    port.reset();
    TavrinPort::ConnectionCallback(context, false);
    EXPECT_TRUE(locker->Unlock());
    EXPECT_EQ(calls, 2);
}

// ---- Against the real ALSA sequencer ------------------------------------------------------

namespace
{
// A sequencer client of the test with one writable port that records what reaches it.
class SequencerSink
{
public:
    bool Open()
    {
        if (snd_seq_open(&mSeq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
        {
            mSeq = nullptr;
            return false;
        }
        snd_seq_set_client_name(mSeq, "tessaro test sink");
        mPort = snd_seq_create_simple_port(mSeq, "sink", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        snd_midi_event_new(4096, &mDecoder);
        snd_midi_event_no_status(mDecoder, 1);
        return mPort >= 0;
    }
    ~SequencerSink()
    {
        if (mDecoder != nullptr)
            snd_midi_event_free(mDecoder);
        if (mSeq != nullptr)
            snd_seq_close(mSeq);
    }
    std::string Address() const { return std::to_string(snd_seq_client_id(mSeq)) + ":" + std::to_string(mPort); }
    Bytes Read(std::size_t expected)
    {
        Bytes bytes;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (bytes.size() < expected && std::chrono::steady_clock::now() < end)
        {
            snd_seq_event_t* event = nullptr;
            if (snd_seq_event_input(mSeq, &event) < 0 || event == nullptr)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            unsigned char buffer[4096];
            const long size = snd_midi_event_decode(mDecoder, buffer, sizeof(buffer), event);
            if (size > 0)
                bytes.insert(bytes.end(), buffer, buffer + size);
        }
        return bytes;
    }

private:
    snd_seq_t* mSeq = nullptr;
    snd_midi_event_t* mDecoder = nullptr;
    int mPort = -1;
};

void SendAll(IMidiOutputPort& port)
{
    port.Send(juce::MidiMessage(0x91, 60, 100));
    port.Send(juce::MidiMessage(0xB1, 7, 64));
    const uint8_t sysex[] = {0xF0, 0x7D, 0x10, 0x20, 0xF7};
    port.Send(juce::MidiMessage(sysex, 5));
}
const Bytes kExpected{0x91, 60, 100, 0xB1, 7, 64, 0xF0, 0x7D, 0x10, 0x20, 0xF7};
} // namespace

TEST(MidiPortsAlsa, BothRoutesDeliverTheSameBytesAtTheSameIndex)
{
    SequencerSink sink;
    if (!sink.Open())
        GTEST_SKIP() << "ALSA sequencer (/dev/snd/seq) not available on this machine";
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::Array<juce::MidiDeviceInfo> devices = juce::MidiOutput::getAvailableDevices();
    int index = -1;
    for (int i = 0; i < devices.size(); ++i)
        if (devices[i].identifier.toStdString() == sink.Address())
            index = i;
    ASSERT_GE(index, 0) << "the test's port is not in JUCE's list";

    JuceMidiOutputPortFactory juceFactory;
    std::unique_ptr<IMidiOutputPort> juceRoute = juceFactory.OpenPort(index);
    ASSERT_NE(juceRoute, nullptr);
    SendAll(*juceRoute);
    EXPECT_EQ(sink.Read(kExpected.size()), kExpected);
    // A buffer goes out whole, in order.
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage(0x91, 60, 100), 0);
    buffer.addEvent(juce::MidiMessage(0xB1, 7, 64), 1);
    const uint8_t sysex[] = {0xF0, 0x7D, 0x10, 0x20, 0xF7};
    buffer.addEvent(juce::MidiMessage(sysex, 5), 2);
    EXPECT_TRUE(juceRoute->SendBuffer(buffer));
    EXPECT_EQ(sink.Read(kExpected.size()), kExpected);
    juceRoute.reset();

    TavrinPortFactory tavrinFactory(nullptr, TAVRIN_LIBRARY);
    std::unique_ptr<IMidiOutputPort> tavrinRoute = tavrinFactory.OpenPort(index);
    ASSERT_NE(tavrinRoute, nullptr);
    SendAll(*tavrinRoute);
    EXPECT_EQ(sink.Read(kExpected.size()), kExpected);
}
