// MIDI output: action dispatch and routing, the rpn/nrpn bytes, the audio-thread queues and
// the worker that forwards them, against a recording port.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "helpers/ActionsTestHarness.h"
#include "wrapperlib/src/Midi/MidiRPN.h"
#include "wrapperlib/src/Midi/SysexItemBuilders.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/ThreadSwitches.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

using namespace Corvane;
using namespace Corvane::WrapperLib;

namespace
{
using Bytes = std::vector<uint8_t>;

// What every port of one factory sent, message by message (the worker sends too).
struct Recording
{
    // Guards the message list, which the worker's thread and the test's thread both use.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Bytes> messages;
    int opened = 0;
    // Counts Unlock calls over all ports of one factory; tests compare it with an earlier reading
    // rather than with a fixed number.
    int unlocked = 0;

    void Add(const juce::MidiMessage& message)
    {
        std::lock_guard<std::mutex> lock(mutex);
        messages.emplace_back(message.getRawData(), message.getRawData() + message.getRawDataSize());
        changed.notify_all();
    }
    // Returns a copy and leaves the list filled. After five seconds it returns whatever has
    // arrived, so a missing message shows up as a failed comparison instead of a hang. It can also
    // return more than count messages.
    std::vector<Bytes> WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return messages.size() >= count; });
        return messages;
    }
    // Empties the list, so each call shows what was sent since the one before. It does not wait,
    // which suits sends made on the calling thread; for sends of the worker use WaitFor first.
    std::vector<Bytes> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(messages, {});
    }
};

// Stands in for a device: every send succeeds and ends in the shared Recording. The port keeps a
// reference, so the Recording has to outlive the manager that owns the port.
class RecordingPort : public IMidiOutputPort
{
public:
    explicit RecordingPort(Recording& recording) : mRecording(recording) {}
    bool Lock() override { return true; }
    bool Unlock() override
    {
        ++mRecording.unlocked;
        return true;
    }
    bool SendMessageNow(const juce::MidiMessage& message) override
    {
        mRecording.Add(message);
        return true;
    }
    // Splits the buffer into its events, so a buffered send and single sends look alike to the
    // tests. The events' sample positions are not kept.
    bool SendBuffer(const juce::MidiBuffer& buffer) override
    {
        for (const juce::MidiMessageMetadata event : buffer)
            mRecording.Add(event.getMessage());
        return true;
    }
    bool SendSoftDisconnect() override { return true; }
    bool CanSpeak() override { return true; }
    // BrowserModeFollowsTheCurrentPortsLock expects mode 2 for an open port with this fixed lock
    // state.
    int GetLockState() override { return 1; }

private:
    Recording& mRecording;
};

class RecordingFactory : public IMidiOutputPortFactory
{
public:
    explicit RecordingFactory(Recording& recording) : mRecording(recording) {}
    // Opening by name fails here, so a port that opens in these tests was asked for by its index.
    std::unique_ptr<IMidiOutputPort> OpenPort(const std::string&) override { return nullptr; }
    std::unique_ptr<IMidiOutputPort> OpenPort(int index) override
    {
        // Indices up to 3 open and larger ones are refused, which is why the tests use 9 for a
        // device that cannot be opened. Negative indices are not refused here: the manager has to
        // stop them before it asks the factory.
        if (index > 3)
            return nullptr;
        ++mRecording.opened;
        return std::make_unique<RecordingPort>(mRecording);
    }
    std::string GetPortUnavailableMessage(const std::string& name) override { return "Couldn't open port " + name + "."; }

private:
    Recording& mRecording;
};

// Fills the members the tests vary and leaves the others, such as the transmit flags, at their
// defaults. A parameter id of -1 stands for an action without a parameter, as in the init and
// on_close lists.
OutputMidiAction Action(OutputMidiActionKind kind, int version, int paramId, int itemId = -1)
{
    OutputMidiAction action;
    action.mKind = kind;
    action.mVersion = version;
    action.mParamId = paramId;
    action.mItemId = itemId;
    return action;
}

// Gives each test a manager with a recording factory and a clock that stands still until the test
// moves it. The order of the members matters: the manager is declared last, so it is destroyed
// first, while the recording, the clock value and JUCE that it uses still exist.
class OutputMidiTest : public ::testing::Test
{
protected:
    OutputMidiTest()
        : manager(std::make_unique<RecordingFactory>(recording), [this] { return now; })
    {
    }

    // One controller "Pad" whose parameter 10 sends an rpn; the port of index 0 is open.
    void OpenController(OutputMidiAction action, bool sleepBetweenMessages = true)
    {
        ControllerDefinition definition;
        definition.mName = "Pad";
        definition.mSleepBetweenMessages = sleepBetweenMessages;
        definition.mOutputNames = {"Pad Out"};
        // Filed under the action's own parameter id, so a change of that id finds it.
        definition.mParamActions.emplace(action.mParamId, action);
        manager.GetControllers().push_back(definition);
        // Returns 1 when the port was opened. "Pad Out" is entry 1 of the two names, an index the
        // factory accepts. A failing ASSERT leaves only this helper, and the test that called it
        // goes on.
        ASSERT_EQ(manager.SetCurrentController(manager.GetControllerByName("Pad"), {"Synth", "Pad Out"}, "", ""), 1);
        // A new manager holds back rpn and nrpn messages; without this call the tests would see no
        // bytes from them.
        manager.SetRpnNrpnSuspended(false);
    }

    // Has to exist before the manager, whose timer needs JUCE's message manager, and to go after
    // it.
    juce::ScopedJuceInitialiser_GUI juce;
    // The manager's time in nanoseconds, read through the lambda given to its constructor. Adding
    // to it moves the echo window without any real waiting.
    int64_t now = 1'000'000'000;
    Recording recording;
    OutputMidiManager manager;
};

constexpr int kOneMsInNanos = 1'000'000;
} // namespace

TEST_F(OutputMidiTest, ParameterNumberActionsGiveTheirFourControlChanges)
{
    OpenController(Action(OutputMidiActionKind::Rpn, 1, 10, 7));
    manager.ExecuteAction(Action(OutputMidiActionKind::Rpn, 1, 10, 7), ParamValue(1.0f));
    // The low 7 bits leave before the high ones, for the number (0x64, then 0x65) as for the value
    // (0x26, then 0x06). 1.0 becomes 16383, which is 7F and 7F.
    EXPECT_EQ(recording.Take(), (std::vector<Bytes>{{0xB0, 0x64, 0x07}, {0xB0, 0x65, 0x00}, {0xB0, 0x26, 0x7F}, {0xB0, 0x06, 0x7F}}));
    manager.ExecuteAction(Action(OutputMidiActionKind::Nrpn, 2, 10, 7), ParamValue(0.5f));
    // An nrpn differs in the two number controllers, 0x62 and 0x63. 0.5 * 16383 is 8191.5, cut to
    // 8191 = 63 * 128 + 127, so the low byte is 7F and the high one 3F.
    EXPECT_EQ(recording.Take(), (std::vector<Bytes>{{0xB0, 0x62, 0x07}, {0xB0, 0x63, 0x00}, {0xB0, 0x26, 0x7F}, {0xB0, 0x06, 0x3F}}));

    // Suspended as after construction: nothing, but the value counts as sent.
    manager.SetRpnNrpnSuspended(true);
    manager.ExecuteAction(Action(OutputMidiActionKind::Rpn, 1, 10, 7), ParamValue(0.25f));
    EXPECT_TRUE(recording.Take().empty());
    EXPECT_EQ(manager.GetLastSentValues().at(10), ParamValue(0.25f));
}

TEST_F(OutputMidiTest, UnsignedOutputClampsTheValueAndOtherTypesSendZero)
{
    LogCapture log(TempLogConfPath("midi_output_test"), {"midi"});
    // The sender is called directly with this port. No controller is selected, so the manager
    // contributes only its settings: the output type and the suspension, which therefore has to be
    // lifted first.
    RecordingPort port(recording);
    manager.SetRpnNrpnSuspended(false);
    // Parameter number 200: its upper bits go out as 1 through controller 101.
    const OutputMidiAction action = Action(OutputMidiActionKind::Rpn, 1, 10, 200);
    // Each value stands with its low and then its high data byte. Values outside 0..1 go to the
    // nearer end and NaN goes to 0, so no data byte can exceed 7 bits.
    const std::pair<float, Bytes> cases[] = {
        {1.5f, {0x7F, 0x7F}},  {1.0f, {0x7F, 0x7F}}, {-0.5f, {0x00, 0x00}},
        {std::numeric_limits<float>::quiet_NaN(), {0x00, 0x00}}, {0.5f, {0x7F, 0x3F}},
    };
    for (const auto& [value, data] : cases)
    {
        SCOPED_TRACE(value);
        OutputMidiManager::SendRpnAction(port, action, ParamValue(value), manager);
        // 200 = 1 * 128 + 72, hence 72 through controller 100 and 1 through controller 101.
        EXPECT_EQ(recording.Take(), (std::vector<Bytes>{{0xB0, 100, 72}, {0xB0, 101, 1}, {0xB0, 38, data[0]},
                                                        {0xB0, 6, data[1]}}));
    }
    // Looks for one line that has both the head and the tail; the text between them is left open.
    const auto line = [&log](const std::string& head, const std::string& tail) {
        for (const std::string& text : log.Lines())
            if (text.find(head) != std::string::npos && text.ends_with(tail))
                return true;
        return false;
    };
    EXPECT_TRUE(line("==> MSB : 1111111 LSB : 1111111 / Param : 200 / ValueNorm : 1", " / Data Sent : 16383\n"));
    // The log shows the value as it was given, -0.5, beside the clamped data 0.
    EXPECT_TRUE(line("==> MSB : 0000000 LSB : 0000000 / Param : 200 / ValueNorm : -0.5", " / Data Sent : 0\n"));

    // Output type 2 stands for the types that do not convert the value. The base class's own type
    // scales it, and type 0 goes through the descriptor, as
    // OutputTypeZeroConvertsThroughTheDescriptor shows.
    class OtherType : public OutputMidiManager
    {
    public:
        using OutputMidiManager::OutputMidiManager;
        int GetMidiOutputType() const noexcept override { return 2; }
    };
    OtherType other(std::make_unique<RecordingFactory>(recording));
    other.SetRpnNrpnSuspended(false);
    OutputMidiManager::SendNrpnAction(port, action, ParamValue(1.0f), other);
    // The parameter number is sent as usual; only the two data bytes are 0, although the value was
    // 1.0.
    EXPECT_EQ(recording.Take(), (std::vector<Bytes>{{0xB0, 98, 72}, {0xB0, 99, 1}, {0xB0, 38, 0}, {0xB0, 6, 0}}));
}

TEST_F(OutputMidiTest, VersionsAndCellsOutsideTheTableAreLoggedAndSkipped)
{
    LogCapture log(TempLogConfPath("midi_output_test"), {"midi"});
    OpenController(Action(OutputMidiActionKind::Rpn, 1, 10, 7));
    manager.ExecuteAction(Action(OutputMidiActionKind::Rpn, 4, 10, 7), ParamValue(1.0f));
    EXPECT_TRUE(log.Contains("OutputMidiManager: Unknown protocol version '4'"));
    // An unknown version stops the action before the value is recorded, unlike the known version
    // without a handler below.
    EXPECT_EQ(manager.GetLastSentValues().count(10), 0u);
    manager.ExecuteAction(Action(OutputMidiActionKind::SetLed, 3, 11), ParamValue(1.0f));
    EXPECT_TRUE(log.Contains("OutputMidiManager: No action set_led for protocol version 3"));
    EXPECT_EQ(manager.GetLastSentValues().at(11), ParamValue(1.0f)); // still recorded
    EXPECT_TRUE(recording.Take().empty());
    // A kind past the table (the names of kinds 12 to 15 are read from definitions too).
    for (const uint64_t kind : {kOutputMidiActionKindCount, uint64_t{15}})
    {
        // Without clearing, the second pass could find the error line of the first.
        log.Clear();
        manager.ExecuteAction(Action(static_cast<OutputMidiActionKind>(kind), 1, 12), ParamValue(1.0f));
        EXPECT_TRUE(log.HasMessage("midi", CLog::kError, "OutputMidiManager: Unknown action")) << "kind " << kind;
        EXPECT_EQ(manager.GetLastSentValues().count(12), 0u) << "kind " << kind;
    }
    EXPECT_TRUE(recording.Take().empty());
}

TEST_F(OutputMidiTest, AThrowingHandlerIsLoggedAndReleasesTheSendLock)
{
    LogCapture log(TempLogConfPath("midi_output_test"), {"midi"});
    OpenController(Action(OutputMidiActionKind::Rpn, 1, 10, 7));
    // The handler table is static and shared by every manager in the process, so the throwing
    // handler has to be replaced by ConnectV3 again before another test runs.
    OutputMidiManager::SetActionHandler(OutputMidiActionKind::Connect, 3,
                                        [](IMidiOutputPort&, const OutputMidiAction&, const ParamValue&, OutputMidiManager&) {
                                            throw std::invalid_argument("bad colour");
                                        });
    manager.ExecuteAction(Action(OutputMidiActionKind::Connect, 3, 12), ParamValue(1.0f));
    OutputMidiManager::SetActionHandler(OutputMidiActionKind::Connect, 3, &ConnectV3);
    EXPECT_TRUE(log.Contains("bad colour"));
    // Needs the send lock that the throwing handler was called under. Four messages afterwards
    // show that it was given back on the way out of the exception.
    manager.ExecuteAction(Action(OutputMidiActionKind::Rpn, 1, 10, 7), ParamValue(1.0f)); // would spin forever
    EXPECT_EQ(recording.Take().size(), 4u);
}

TEST_F(OutputMidiTest, OriginsDecideWhatIsTransmittedAndWhen)
{
    OpenController(Action(OutputMidiActionKind::Rpn, 1, 10, 7));
    // Changes of origins 0 and 6 are ignored although the action exists and the port is open.
    // Origin 6 is what the worker's own drains notify with.
    manager.ParamChangedNotification(10, ParamValue(1.0f), 0);
    manager.ParamChangedNotification(10, ParamValue(1.0f), 6);
    EXPECT_TRUE(manager.GetPendingParams().empty());
    // While the host automates a parameter, nothing is sent either.
    bool automating = true;
    manager.SetAutomationQuery([&] { return automating; });
    // Origin 1 is normally transmitted, so here the automation query alone holds the change back.
    manager.ParamChangedNotification(10, ParamValue(1.0f), 1);
    EXPECT_TRUE(manager.GetPendingParams().empty());
    automating = false;

    // From a controller without transmitfromcc: recorded, not sent; an echo 30 ms later is
    // dropped, 60 ms later it goes out from the timer, never inside the notification.
    manager.ParamChangedNotification(10, ParamValue(0.5f), 5);
    EXPECT_EQ(manager.GetLastSentValues().at(10), ParamValue(0.5f));
    now += 30 * kOneMsInNanos;
    manager.ParamChangedNotification(10, ParamValue(0.6f), 1);
    EXPECT_TRUE(manager.GetPendingParams().empty());
    now += 30 * kOneMsInNanos;
    // The window counts from the controller's change, now 60 ms ago. Had the echo dropped at 30 ms
    // started it anew, this change would be only 30 ms old and dropped too.
    manager.ParamChangedNotification(10, ParamValue(1.0f), 1);
    ASSERT_EQ(manager.GetPendingParams().size(), 1u);
    EXPECT_TRUE(recording.Take().empty());
    // No message loop runs in this test, so the tick is called by hand. One entry gives the four
    // control changes of an rpn.
    manager.timerCallback();
    EXPECT_EQ(recording.Take().size(), 4u);
    EXPECT_TRUE(manager.GetPendingParams().empty());
}

// The echo of a controller's own change is dropped up to 50 ms inclusive, sent just after.
TEST_F(OutputMidiTest, TheEchoWindowEndsStrictlyAfterFiftyMilliseconds)
{
    OpenController(Action(OutputMidiActionKind::Rpn, 1, 10, 7));
    manager.ParamChangedNotification(10, ParamValue(0.5f), 5);
    // The clock is the fixture's, so the change arrives at the exact end of the window, which no
    // real wait could hit.
    now += 50 * kOneMsInNanos;
    manager.ParamChangedNotification(10, ParamValue(0.6f), 1);
    EXPECT_TRUE(manager.GetPendingParams().empty()) << "at exactly 50 ms";
    now += 1;
    manager.ParamChangedNotification(10, ParamValue(0.7f), 1);
    EXPECT_EQ(manager.GetPendingParams().size(), 1u) << "1 ns later";
}

// Each origin asks its own flag of the action: transmitted changes wait for the timer, others
// are only recorded as sent, and a change refused by "transmitfromother" is not even recorded.
TEST_F(OutputMidiTest, EachOriginIsTransmittedByItsOwnFlag)
{
    // One row: the origin of the change, the three flags of the action, and whether the change
    // should then wait for the timer or be recorded as sent.
    struct Case
    {
        const char* name;
        int origin;
        bool fromCC, fromRpn, fromOther;
        bool pending, recorded;
    };
    // The flags that should not matter are set against the expected result where possible. In the
    // last row both other flags are true, so only the false fromOther can explain the refusal.
    const Case cases[] = {
        {"rpn without transmitfromrpn", 12, false, false, true, false, true},
        {"rpn with transmitfromrpn", 12, false, true, true, true, false},
        {"controller with transmitfromcc", 5, true, false, true, true, false},
        {"editor without transmitfromother", 1, true, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OutputMidiAction action = Action(OutputMidiActionKind::Rpn, 1, 10, 7);
        action.mTransmitFromCC = c.fromCC;
        action.mTransmitFromRpn = c.fromRpn;
        action.mTransmitFromOther = c.fromOther;
        // Drops the previous row's "Pad", so that the name stands for this row's action alone.
        manager.GetControllers().clear();
        OpenController(action);
        // Selecting the controller again must have forgotten the values of the previous row, or
        // the recorded column would prove nothing.
        ASSERT_TRUE(manager.GetLastSentValues().empty());
        manager.ParamChangedNotification(10, ParamValue(0.5f), c.origin);
        EXPECT_EQ(manager.GetPendingParams().size(), c.pending ? 1u : 0u);
        EXPECT_EQ(manager.GetLastSentValues().count(10), c.recorded ? 1u : 0u);
        // Discards what the selection sent by flushing the previous row's pending change, which
        // this test does not look at.
        recording.Take();
    }
}

// A change that is not transmitted makes an asynchronous action's waiting values stale: they go.
TEST_F(OutputMidiTest, AnUntransmittedChangeDropsTheAsyncPendingValues)
{
    OutputMidiAction action = Action(OutputMidiActionKind::Rpn, 1, 10, 7);
    action.mAsync = true;
    OpenController(action);
    manager.ParamChangedNotification(10, ParamValue(0.25f), 1);
    ASSERT_EQ(manager.GetPendingParams().size(), 1u);
    // By default a change from the controller is not transmitted. The 0.25 still waiting is older
    // than the 0.5 the device now shows and would set it back if it were sent.
    manager.ParamChangedNotification(10, ParamValue(0.5f), 5);
    EXPECT_TRUE(manager.GetPendingParams().empty());
    // The tick finds nothing left, so the stale value is gone and not merely hidden from the list.
    manager.timerCallback();
    EXPECT_TRUE(recording.Take().empty());
}

// Without an open port a change is neither queued nor recorded.
TEST_F(OutputMidiTest, WithoutAPortChangesAreIgnored)
{
    ControllerDefinition definition;
    definition.mName = "Pad";
    definition.mOutputNames = {"Pad Out"};
    definition.mParamActions.emplace(10, Action(OutputMidiActionKind::Rpn, 1, 10, 7));
    manager.GetControllers().push_back(definition);
    // No listed device carries the definition's output name, so the result is 2: selected, but
    // without a port. The next check confirms that the controller is current, so the missing port
    // alone explains what follows.
    ASSERT_EQ(manager.SetCurrentController(manager.GetControllerByName("Pad"), {"Other"}, "", ""), 2);
    ASSERT_EQ(manager.GetCurrentControllerName(), "Pad");
    // With a port open, this change would be queued and the next one, from the controller, would
    // be recorded as sent.
    manager.ParamChangedNotification(10, ParamValue(1.0f), 1);
    manager.ParamChangedNotification(10, ParamValue(0.5f), 5);
    EXPECT_TRUE(manager.GetPendingParams().empty());
    EXPECT_TRUE(manager.GetLastSentValues().empty());
}

// Opening another port first releases the lock held on the open one.
TEST_F(OutputMidiTest, OpeningAnotherPortUnlocksTheOpenOne)
{
    OpenController(Action(OutputMidiActionKind::Rpn, 1, 10, 7));
    // Opening the controller may have unlocked ports already, so the test counts from here.
    const int before = recording.unlocked;
    ASSERT_EQ(manager.SetMidiOutput(manager.GetControllerByName("Pad"), "in", "Other Out", 1), 1);
    EXPECT_EQ(recording.unlocked, before + 1);
    // The open port is released before the new one is tried, so the refused index 9 raises the
    // count as well. 0 means that the device could not be opened.
    EXPECT_EQ(manager.SetMidiOutput(manager.GetControllerByName("Pad"), "in", "Gone", 9), 0);
    EXPECT_EQ(recording.unlocked, before + 2);
}

TEST_F(OutputMidiTest, PendingOutputsLeaveOnePerTickAndAsyncCoalesces)
{
    OutputMidiAction action = Action(OutputMidiActionKind::Rpn, 1, 10, 7);
    OpenController(action);
    manager.ParamChangedNotification(10, ParamValue(0.25f), 1);
    manager.ParamChangedNotification(10, ParamValue(1.0f), 1);
    // Without mAsync each change keeps its own entry, even for the same parameter, and the entries
    // leave in the order they came.
    ASSERT_EQ(manager.GetPendingParams().size(), 2u);
    manager.timerCallback();
    EXPECT_EQ(recording.Take().size(), 4u);
    manager.timerCallback();
    // The high data byte 7F belongs to 1.0. The earlier 0.25 would end in 1F, as 4095 = 31 * 128 +
    // 127.
    EXPECT_EQ(recording.Take().back(), (Bytes{0xB0, 0x06, 0x7F}));

    // GetControllerByName returns a reference to the manager's own definition, so the change takes
    // effect without a new selection.
    manager.GetControllerByName("Pad").mParamActions.at(10).mAsync = true;
    manager.ParamChangedNotification(10, ParamValue(0.25f), 1);
    manager.ParamChangedNotification(10, ParamValue(0.5f), 1);
    ASSERT_EQ(manager.GetPendingParams().size(), 1u);
    // An asynchronous action has one waiting entry per parameter, and the newest value replaces
    // the older one.
    EXPECT_EQ(manager.GetPendingParams()[0].second, ParamValue(0.5f));
}

TEST_F(OutputMidiTest, ASelectionFlushesPendingOutputsOnceBeforeDroppingThem)
{
    LogCapture log(TempLogConfPath("midi_output_test"), {"midi"});
    OpenController(Action(OutputMidiActionKind::Rpn, 1, 10, 7));
    recording.Take();
    const uint8_t data[] = {1, 2};
    manager.ParamChangedNotification(10, ParamValue(0.25f), 1);
    // A value made of raw bytes is queued like a number; in the log it appears as "data".
    manager.ParamChangedNotification(10, ParamValue(data, sizeof(data)), 1);
    manager.ParamChangedNotification(10, ParamValue(1.0f), 1);
    ASSERT_EQ(manager.GetPendingParams().size(), 3u);
    // The on_close step's tick and the selection's own tick send one each; the third is dropped.
    ASSERT_EQ(manager.SetCurrentController(manager.GetControllerByName("Pad"), {"Synth", "Pad Out"}, "", ""), 1);
    // Two entries of four control changes each. The raw bytes value sends four as well.
    EXPECT_EQ(recording.Take().size(), 8u);
    EXPECT_TRUE(manager.GetPendingParams().empty());
    EXPECT_TRUE(log.HasMessage("midi", CLog::kInfo, "[OutputMidi] Processing ASYNC param 10 with value 0.250000"));
    EXPECT_TRUE(log.HasMessage("midi", CLog::kInfo, "[OutputMidi] Processing ASYNC param 10 with value data"));
    // The third entry was dropped before any tick handled it, so its value appears in no log line.
    EXPECT_FALSE(log.Contains("with value 1.000000"));
    EXPECT_TRUE(log.HasMessage("midi", CLog::kNotice, "OutputMidiManager::SetCurrentController Device found: Synth"));
    EXPECT_TRUE(log.HasMessage("midi", CLog::kNotice, "OutputMidiManager::SetCurrentController Device found: Pad Out"));
    EXPECT_TRUE(log.HasMessage("midi", CLog::kNotice, "OutputMidiManager::SetMidiOutput Pad Out open device"));
}

TEST_F(OutputMidiTest, OnlyIfChangedSkipsTheSameValueUntilATickClearsTheList)
{
    OutputMidiAction action = Action(OutputMidiActionKind::Rpn, 1, 10, 7);
    action.mOnlyIfChanged = true;
    OpenController(action);
    // Running the action directly records 0.5 as the last value sent, which the next notification
    // is compared with.
    manager.ExecuteAction(action, ParamValue(0.5f));
    recording.Take();
    manager.ParamChangedNotification(10, ParamValue(0.5f), 1);
    // The unchanged value neither sends anything nor stays in the list after the tick.
    manager.timerCallback();
    EXPECT_TRUE(recording.Take().empty());
    EXPECT_TRUE(manager.GetPendingParams().empty());

    // A new selection forgets what was sent: the same value goes out again.
    ASSERT_EQ(manager.SetCurrentController(manager.GetControllerByName("Pad"), {"Synth", "Pad Out"}, "", ""), 1);
    EXPECT_TRUE(manager.GetLastSentValues().empty());
    // Removes whatever the selection itself sent, so that the count below belongs to the new
    // change.
    recording.Take();
    manager.ParamChangedNotification(10, ParamValue(0.5f), 1);
    manager.timerCallback();
    EXPECT_EQ(recording.Take().size(), 4u);
}

TEST_F(OutputMidiTest, ANegativeOrRefusedPortLeavesTheOutputClosed)
{
    LogCapture log(TempLogConfPath("midi_output_test"), {"midi"});
    ControllerDefinition definition;
    definition.mName = "Pad";
    std::vector<int> modes;
    // The setter gives the current browser mode to the plug-in's controller; each call is kept in
    // order.
    manager.SetBrowserModeSetter([&modes](int mode) { modes.push_back(mode); });
    // A negative index means that there is no port to open. The result 2 sets it apart from the 0
    // of a device that was tried and refused. The test factory would accept -1, so the null port
    // shows that it was not used.
    EXPECT_EQ(manager.SetMidiOutput(definition, "in", "out", -1), 2);
    EXPECT_EQ(manager.GetCurrentPort(), nullptr);
    EXPECT_EQ(modes, (std::vector<int>{0})) << "the controller is told: not connected";
    EXPECT_EQ(manager.SetMidiOutput(definition, "in", "Gone", 9), 0);
    EXPECT_TRUE(log.Contains("OutputMidiManager::SetMidiOutput Gone Failed to open device"));
    // Running an action without an open port sends nothing and does not fail.
    manager.ExecuteAction(Action(OutputMidiActionKind::Rpn, 1, 10, 7), ParamValue(1.0f));
    EXPECT_TRUE(recording.Take().empty());
}

TEST_F(OutputMidiTest, SelectionFindsItsPortByNameAndKeepsItOnReselection)
{
    ControllerDefinition definition;
    definition.mName = "Keys";
    definition.mOutputNames = {"Keys"};
    definition.mInputNames = {"Keys In"};
    // Device names only have to contain the definition's name; with false they have to equal it.
    definition.mSubstr = true;
    definition.mMidiForward = 2;
    manager.GetControllers().push_back(definition);

    // Both entries contain the name: the later one is opened.
    EXPECT_EQ(manager.SetCurrentController(definition, {"Keys A", "Keys B", "Other"}, "", ""), 1);
    EXPECT_EQ(manager.GetOutputPortName(), "Keys B");
    EXPECT_EQ(manager.GetSelectedOutputName(), "Keys B");
    // mMidiForward 2 switches forwarding on as part of the selection; it needs no call of its own.
    EXPECT_TRUE(manager.IsNoteForwardingOn());
    EXPECT_EQ(manager.GetMidiForwardMode(), 2);

    // Again with empty names while open: the port names stay when the port is still listed,
    // at any position.
    EXPECT_EQ(manager.SetCurrentController(definition, {"Keys B", "Keys C"}, "", ""), 1);
    EXPECT_EQ(manager.GetOutputPortName(), "Keys B");
    // The name is kept, but the port is opened again: once for each of the two selections.
    EXPECT_EQ(recording.opened, 2);

    // Not listed: no port, the output stays closed.
    ControllerDefinition other = definition;
    other.mName = "Absent";
    other.mSubstr = false;
    EXPECT_EQ(manager.SetCurrentController(other, {"Synth"}, "", ""), 2);
    EXPECT_EQ(manager.GetCurrentPort(), nullptr);
    // "Keys" is listed and matches exactly, so only mOpenOutput keeps the output closed here.
    other.mOpenOutput = false;
    EXPECT_EQ(manager.SetCurrentController(other, {"Keys"}, "", ""), 2);
}

TEST_F(OutputMidiTest, SelectionRunsOnCloseThenInitActions)
{
    ControllerDefinition definition;
    definition.mName = "Pad";
    definition.mOutputNames = {"Pad Out"};
    // The two actions use different parameter numbers, 1 for init and 2 for on_close, so the first
    // byte triple tells which list ran.
    definition.mInitActions.push_back(Action(OutputMidiActionKind::Rpn, 1, -1, 1));
    definition.mOnCloseActions.push_back(Action(OutputMidiActionKind::Nrpn, 1, -1, 2));
    manager.GetControllers().push_back(definition);
    // Has to come before the selection, because the init actions are sent from within it.
    manager.SetRpnNrpnSuspended(false);
    ASSERT_EQ(manager.SetCurrentController(definition, {"Pad Out"}, "", ""), 1);
    std::vector<Bytes> sent = recording.Take();
    // Only the init action was sent: no controller was current before, so there was no on_close
    // list to run.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], (Bytes{0xB0, 0x64, 0x01}));
    EXPECT_EQ(sent[3], (Bytes{0xB0, 0x06, 0x7F})); // init runs with 1.0
    ControllerDefinition none;
    none.mName = "None";
    // Leaving "Pad" runs its on_close actions while its port is still open. The new definition has
    // no output, hence the result 2.
    EXPECT_EQ(manager.SetCurrentController(none, {"Pad Out"}, "", ""), 2);
    sent = recording.Take();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], (Bytes{0xB0, 0x62, 0x02}));
    EXPECT_EQ(sent[3], (Bytes{0xB0, 0x06, 0x00})); // on_close runs with 0.0
    EXPECT_FALSE(manager.IsNoteForwardingOn());
}

TEST_F(OutputMidiTest, TheControllerIsPreparedAfterOnCloseAndToldOfEverySelection)
{
    ControllerDefinition pad;
    pad.mName = "Pad";
    pad.mOutputNames = {"Pad Out"};
    pad.mOnCloseActions.push_back(Action(OutputMidiActionKind::Nrpn, 1, -1, 2));
    manager.GetControllers().push_back(pad);
    manager.SetRpnNrpnSuspended(false);
    std::vector<std::string> calls;
    // The hooks are given in the order prepare, selected, opened, but are called in the order
    // prepare, opened, selected.
    manager.SetControllerChangeHooks({
        [&] { calls.push_back("prepare, " + std::to_string(recording.Take().size()) + " sent before"); },
        [&](const ControllerDefinition& definition) { calls.push_back("selected " + definition.mName); },
        [&](const std::string& name) { calls.push_back("opened " + name); },
    });
    ASSERT_EQ(manager.SetCurrentController(pad, {"Pad Out"}, "", ""), 1);
    // Prepare runs for the first selection too. Nothing was current then, so nothing was sent
    // before it.
    EXPECT_EQ(calls, (std::vector<std::string>{"prepare, 0 sent before", "opened Pad", "selected Pad"}));

    // A definition without an output port is told as well; the on_close actions leave first.
    calls.clear();
    ControllerDefinition none;
    none.mName = "None";
    EXPECT_EQ(manager.SetCurrentController(none, {"Pad Out"}, "", ""), 2);
    // The four messages of Pad's on_close nrpn leave before prepare. No port opens, so the opened
    // hook stays silent.
    EXPECT_EQ(calls, (std::vector<std::string>{"prepare, 4 sent before", "selected None"}));
    calls.clear();
    // "None" has no on_close actions, so nothing precedes prepare this time. The selected hook is
    // called although the definition's port is missing.
    EXPECT_EQ(manager.SetCurrentController(pad, {"Other"}, "", ""), 2) << "no port of the definition";
    EXPECT_EQ(calls, (std::vector<std::string>{"prepare, 0 sent before", "selected Pad"}));
}

TEST_F(OutputMidiTest, ReleaseSendsOnCloseOnlyForTheCurrentController)
{
    ControllerDefinition pad;
    pad.mName = "Pad";
    pad.mOutputNames = {"Pad Out"};
    pad.mOnCloseActions.push_back(Action(OutputMidiActionKind::Nrpn, 1, -1, 2));
    // A copy, so "Keys" has on_close actions of its own: its release is refused because it is not
    // current, not because it has nothing to send.
    ControllerDefinition keys = pad;
    keys.mName = "Keys";
    manager.GetControllers() = {pad, keys};
    manager.SetRpnNrpnSuspended(false);
    ASSERT_EQ(manager.SetCurrentController(pad, {"Pad Out"}, "", ""), 1);
    recording.Take();
    EXPECT_FALSE(manager.ReleaseController("Keys")) << "its bytes would reach the Pad's port";
    EXPECT_FALSE(manager.ReleaseController("Unknown"));
    EXPECT_TRUE(recording.Take().empty());
    // The current controller's on_close actions run with 0.0, as they do when another controller
    // is selected.
    EXPECT_TRUE(manager.ReleaseController("Pad"));
    const std::vector<Bytes> sent = recording.Take();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], (Bytes{0xB0, 0x62, 0x02}));
    EXPECT_EQ(sent[3], (Bytes{0xB0, 0x06, 0x00}));
}

TEST_F(OutputMidiTest, ControlActionsBindToLearnedControllersAndAssignmentsAddActions)
{
    using Config = WrapperLib::MidiAssignmentConfig;
    OpenController(Action(OutputMidiActionKind::Rpn, 1, 10, 7));
    ControllerDefinition& pad = manager.GetControllerByName("Pad");
    // A control action starts without a parameter (-1). It receives one when its control, here 21
    // or 22, has been learned in the assignment configuration.
    OutputMidiAction knob = Action(OutputMidiActionKind::Rpn, 1, -1, 3);
    knob.mControl = 21;
    pad.mControlActions.emplace(21, knob);
    knob.mControl = 22;
    pad.mControlActions.emplace(22, knob);

    Config config;
    config.AssignCC(21, 0, 42, false, false);
    config.AssignCC(21, 9, 46, false, false); // the takeover mode is set on every channel
    std::vector<int> attached;
    manager.SetParamAttacher([&](int id) { attached.push_back(id); });
    // -1 binds every control; a control number, as in the later call with 21, limits the work to
    // that one.
    manager.BindControlActions(config, -1);
    // Controller 21 is assigned twice, to 42 on channel index 0 and to 46 on index 9. The action
    // takes the first, while the takeover mode is set on both.
    EXPECT_EQ(pad.mControlActions.at(21).mParamId, 42);
    // Nothing was learned for control 22, so its action stays without a parameter.
    EXPECT_EQ(pad.mControlActions.at(22).mParamId, -1);
    EXPECT_EQ(config.GetAssignment(21, 5).takeoverMode, 0); // no entry on channel 6
    EXPECT_EQ(config.GetAssignment(21, 0).takeoverMode, 4);
    EXPECT_EQ(config.GetAssignment(21, 9).takeoverMode, 4);
    // The attacher makes the manager listen to a parameter. It is called once for 42 and not for
    // 46, which no action uses.
    EXPECT_EQ(attached, (std::vector<int>{42}));
    manager.BindControlActions(config, 21);
    EXPECT_EQ(attached.size(), 1u); // already listened to

    // A change of 42 now goes out through control 21.
    manager.ParamChangedNotification(42, ParamValue(1.0f), 1);
    manager.timerCallback();
    // The number 3 is the item id of the knob's action, which is now reached through parameter 42.
    EXPECT_EQ(recording.Take().front(), (Bytes{0xB0, 0x64, 0x03}));

    config.AssignNRPN(5, 1, 43, true, true);
    config.AssignNRPN(6, 0, 10, true, true);  // parameter 10 has its action already
    config.AssignNRPN(7, 0, 44, false, true); // not sent by action
    manager.AddParameterNumberActions(config, pad, config.GetNrpnAssignments(), true);
    ASSERT_EQ(pad.mParamActions.count(43), 1u);
    EXPECT_EQ(pad.mParamActions.at(43).mKind, OutputMidiActionKind::Nrpn);
    // The channel index sits above the 14 bits of the number: 5 + 1 * 16384.
    EXPECT_EQ(pad.mParamActions.at(43).mItemId, 5 + 16384);
    EXPECT_TRUE(pad.mParamActions.at(43).mTransmitFromOther);
    // An action that exists already is not replaced: the nrpn assignment of parameter 10 leaves
    // its rpn action in place.
    EXPECT_EQ(pad.mParamActions.at(10).mKind, OutputMidiActionKind::Rpn);
    EXPECT_EQ(pad.mParamActions.count(44), 0u);

    // With the default definition current nothing is bound, not even actions it holds.
    ASSERT_EQ(manager.SetCurrentController(manager.GetControllerByName("nobody"), {}, "", ""), 2);
    ControllerDefinition& fallback = manager.GetControllerByName("nobody");
    fallback.mControlActions.emplace(21, knob);
    Config other;
    other.AssignCC(21, 0, 45, false, false);
    // The default mode is read rather than assumed, so the test checks only that binding did not
    // change it.
    const int takeoverBefore = other.GetAssignment(21, 0).takeoverMode;
    manager.BindControlActions(other, -1);
    EXPECT_EQ(fallback.mControlActions.at(21).mParamId, -1);
    EXPECT_EQ(other.GetAssignment(21, 0).takeoverMode, takeoverBefore);
    EXPECT_EQ(attached.size(), 1u);
}

TEST(OutputMidiPorts, ConnectedNamesAndSelectionByInputPortFollowTheSystemList)
{
    class Listed : public OutputMidiManager
    {
    public:
        using OutputMidiManager::OutputMidiManager;
        // Replaces the system's device list, so the result does not depend on the machine that
        // runs the test.
        std::vector<std::string> GetMidiOutputNames() const override { return mNames; }
        std::vector<std::string> mNames{"Synth", "Pad Out 2", "Keys"};
    };
    juce::ScopedJuceInitialiser_GUI juce;
    LogCapture log(TempLogConfPath("midi_output_test"), {"midi"});
    Recording recording;
    Listed manager(std::make_unique<RecordingFactory>(recording));
    ControllerDefinition pad;
    pad.mName = "Pad";
    pad.mOutputNames = {"Pad Out"};
    pad.mInputNames = {"Pad In"};
    pad.mSubstr = true;
    ControllerDefinition keys;
    keys.mName = "Keys";
    keys.mOutputNames = {"Keys", "Synth"};
    keys.mInputNames = {"Keys", "Synth"};
    manager.GetControllers() = {pad, keys};

    std::vector<std::string> names;
    manager.GetConnectedControllerNames(names);
    // One entry per matching device, in the order of the definitions: "Pad" comes first although
    // "Synth" heads the device list. "Keys" matches two devices and is therefore named twice.
    EXPECT_EQ(names, (std::vector<std::string>{"Pad", "Keys", "Keys"}));
    for (const char* device : {"Synth", "Pad Out 2", "Keys"})
        EXPECT_TRUE(log.HasMessage("midi", CLog::kNotice, std::string("Device found : ") + device)) << device;

    // An input port that belongs to no definition returns false and leaves the selection as it
    // was.
    EXPECT_FALSE(manager.SelectControllerForInputPort("Nobody"));
    EXPECT_EQ(manager.GetCurrentControllerName(), "");
    // "My Pad In" contains "Pad In", which is enough with mSubstr. The output is found in the same
    // way, as "Pad Out 2" contains "Pad Out".
    EXPECT_TRUE(manager.SelectControllerForInputPort("My Pad In"));
    EXPECT_EQ(manager.GetCurrentControllerName(), "Pad");
    EXPECT_EQ(manager.GetOutputPortName(), "Pad Out 2");
    // Keeps the device's full name, not the shorter one of the definition.
    EXPECT_EQ(manager.GetInputPortName(), "My Pad In");

    // No device holds the substring output name: the input's name stands in for it.
    ControllerDefinition drum;
    drum.mName = "Drum";
    drum.mOutputNames = {"Drum Out"};
    drum.mInputNames = {"Drum In"};
    drum.mSubstr = true;
    manager.GetControllers().push_back(drum);
    // The input's name has to be in the list of output devices too, since the manager opens an
    // output under it.
    manager.mNames.push_back("My Drum In");
    EXPECT_TRUE(manager.SelectControllerForInputPort("My Drum In"));
    EXPECT_EQ(manager.GetCurrentControllerName(), "Drum");
    EXPECT_EQ(manager.GetOutputPortName(), "My Drum In");
}

TEST_F(OutputMidiTest, PortSendLogsItsBytes)
{
    LogCapture log(TempLogConfPath("midi_output_test"), {"midi"});
    RecordingPort port(recording);
    EXPECT_TRUE(port.Send(juce::MidiMessage(0xB0, 0x7B, 0x00)));
    // The bytes are written as two lower-case hex digits, each followed by a blank.
    EXPECT_TRUE(log.Contains("b0 7b 00 "));
}

TEST_F(OutputMidiTest, TheWorkerForwardsQueuedNotesAndAllNotesOff)
{
    OpenController(Action(OutputMidiActionKind::Rpn, 1, 10, 7));
    // The last argument is the channel index, 2, which gives the status 0x92. The slot number 1
    // before it plays no part in this mode.
    EXPECT_TRUE(manager.AddMidiNoteOnAudioMidiOutputQueue(60, 100, true, 1, 2));
    EXPECT_TRUE(manager.AddMidiNoteOnAudioMidiOutputQueue(60, 0, false, 1, 2));
    EXPECT_TRUE(manager.SendAllNotesOffOnAudioMidiOutputQueue(1));
    // Queueing alone does not start the worker, so the messages still wait here until the wake
    // below.
    EXPECT_TRUE(manager.HasPendingOutput());
    manager.WakeSender();
    // The bytes arrive from the worker's thread, hence WaitFor instead of Take. The all notes off
    // goes through the same queue and keeps its place behind the notes, on channel index 1.
    EXPECT_EQ(recording.WaitFor(3), (std::vector<Bytes>{{0x92, 0x3C, 0x64}, {0x82, 0x3C, 0x00}, {0xB1, 0x7B, 0x00}}));
}

TEST_F(OutputMidiTest, PartsModeSendsEachPartOnItsOwnChannelAndLogsEachNote)
{
    LogCapture log(TempLogConfPath("midi_output_test"), {"midi"});
    ControllerDefinition definition;
    definition.mName = "Parts";
    definition.mOutputNames = {"Pad Out"};
    definition.mMidiForward = 2;
    manager.GetControllers().push_back(definition);
    ASSERT_EQ(manager.SetCurrentController(manager.GetControllerByName("Parts"), {"Pad Out"}, "", ""), 1);
    // Slot 3 goes out on channel index 2 whatever channel the note came on.
    EXPECT_TRUE(manager.AddMidiNoteOnAudioMidiOutputQueue(60, 100, true, 3, 9));
    // Slot 1 goes to channel index 0, which gives 0x80 for the note off, again regardless of the
    // 9.
    EXPECT_TRUE(manager.AddMidiNoteOnAudioMidiOutputQueue(60, 0, false, 1, 9));
    manager.WakeSender();
    EXPECT_EQ(recording.WaitFor(2), (std::vector<Bytes>{{0x92, 0x3C, 0x64}, {0x80, 0x3C, 0x00}}));
    // The log counts channels from 1, so index 2 reads as channel 3, and note 60 is written as C3.
    EXPECT_TRUE(log.HasMessage("midi", CLog::kDebug, "[MIDIForward] Send Note on C3 Velocity 100 Channel 3"));
}

namespace
{
// Records what the worker's drains notify; a packet for id 99 throws out of the drain.
class NotifiedManager : public Corvane::WrapperLib::OutputMidiManager
{
public:
    using OutputMidiManager::GetParamQueue;
    using OutputMidiManager::OutputMidiManager;

    // Takes the place of the manager's own handling, so nothing is sent and the tests see the
    // plain arguments. It runs on the worker's thread, hence the mutex.
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override
    {
        if (id == 99)
            throw std::runtime_error("drain failed");
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back({id, value.GetFloat(), origin});
        mChanged.notify_all();
    }
    struct Call
    {
        ParamId id;
        float value;
        int32_t origin;
        // Compares the floats exactly. The tests use 0.25, 0.5 and 0.75, which binary floats hold
        // without rounding.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait_for(lock, std::chrono::seconds(5), [&] { return mCalls.size() >= count; });
        return mCalls;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<Call> mCalls;
};
} // namespace

TEST_F(OutputMidiTest, TheWorkerDrainsBothParameterQueuesAndOutlivesAFailedDrain)
{
    LogCapture log(TempLogConfPath("midi_output_test"), {"midi", "message"});
    // Each worker names itself once it runs: first the fixture's, then this manager's.
    const std::size_t workersBefore = Corvane::test::WaitForThreadsNamed("OutputMidiMgr", 1).size();
    NotifiedManager notified(std::make_unique<RecordingFactory>(recording), [this] { return now; });
    EXPECT_EQ(Corvane::test::WaitForThreadsNamed("OutputMidiMgr", workersBefore + 1).size(), workersBefore + 1);

    // The two queues are filled through different doors: this one directly, the other by the call
    // the audio side uses.
    ASSERT_TRUE(notified.GetParamQueue().TryPush(OutputMidiParamPacket{5, 0, 0.25f}));
    ASSERT_TRUE(notified.AddParameterPacketOnAudioMidiOutputQueue(OutputMidiPacket{6, 0, 0.75f, 0}));
    notified.WakeSender();
    // One wake empties both queues, the parameter queue first. Both notify with origin 6, which
    // the base class does not transmit, so a drained value does not go back out to the device.
    EXPECT_EQ(notified.WaitFor(2), (std::vector<NotifiedManager::Call>{{5, 0.25f, 6}, {6, 0.75f, 6}}));

    // A drain that throws is logged; the next wake drains again.
    ASSERT_TRUE(notified.GetParamQueue().TryPush(OutputMidiParamPacket{99, 0, 1.0f}));
    notified.WakeSender();
    // The error is logged on the worker's thread after the exception, and nothing signals it, so
    // the loop below asks for it every millisecond for at most five seconds.
    const auto failed = [&log] {
        return log.HasLocatedMessage("message", CLog::kError, "WaitAndSendQueueDataToOutput",
                                     "OutputMidiManager::WaitAndSendQueueDataToOutput working quit unexpectedly");
    };
    const auto logDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!failed() && std::chrono::steady_clock::now() < logDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(failed());
    // Pushed only after the error was seen, so this packet needs a worker that has survived the
    // exception.
    ASSERT_TRUE(notified.GetParamQueue().TryPush(OutputMidiParamPacket{7, 0, 0.5f}));
    notified.WakeSender();
    EXPECT_EQ(notified.WaitFor(3).back(), (NotifiedManager::Call{7, 0.5f, 6}));
}

TEST_F(OutputMidiTest, FullQueuesRefuseAndLogAndAClosedPortLosesEachMessage)
{
    LogCapture log(TempLogConfPath("midi_output_test"), {"midi", "parameters"});
    // Nothing wakes the worker, so both queues stay full. No controller was opened either, which
    // makes every note fail at the closed port later on.
    for (std::size_t i = 0; i < OutputMidiManager::kQueueCapacity; ++i)
    {
        ASSERT_TRUE(manager.AddParameterPacketOnAudioMidiOutputQueue(OutputMidiPacket{1, 0, 0.5f, 0}));
        ASSERT_TRUE(manager.AddMidiNoteOnAudioMidiOutputQueue(60, 100, true, 1, 0));
    }
    // Each refused packet is logged once (the audio-thread log's rate limit reset in between).
    AudioThreadLog& audioLog = AudioThreadLog::GetInstance();
    for (int i = 0; i < 3; ++i)
    {
        // Identical messages in quick succession would be held back by the rate limit, and the
        // three refusals would not give three lines.
        audioLog.ResetRateLimits();
        EXPECT_FALSE(manager.AddParameterPacketOnAudioMidiOutputQueue(OutputMidiPacket{1, 0, 0.5f, 0}));
    }
    audioLog.ResetRateLimits();
    // All notes off shares the queue of the notes, so it is refused once that queue is full.
    EXPECT_FALSE(manager.SendAllNotesOffOnAudioMidiOutputQueue(0));
    audioLog.ResetRateLimits();
    EXPECT_FALSE(manager.AddMidiNoteOnAudioMidiOutputQueue(61, 100, true, 1, 0));
    // The audio-thread log collects its messages first; draining hands them to the log that the
    // checks below read.
    audioLog.Drain();
    // Each line carries its source location, as a located message of the producer does.
    const auto located = [&log](const std::string& function, const std::string& text) {
        std::size_t count = 0;
        for (const std::string& line : log.Lines())
            if (line.find("OutputMidiManager.cpp:") != std::string::npos &&
                line.ends_with(" [" + function + "] " + text + "\n"))
                ++count;
        return count;
    };
    EXPECT_EQ(located("AddParameterPacketOnAudioMidiOutputQueue", "No more space available in the parameter outputqueue"),
              3u);
    EXPECT_EQ(located("SendAllNotesOffOnAudioMidiOutputQueue", "No more space available in the midi notes outputqueue"),
              1u);
    EXPECT_EQ(located("AddMidiNoteOnAudioMidiOutputQueue", "No more space available in the midi notes outputqueue"), 1u);
    EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "AddParameterPacketOnAudioMidiOutputQueue",
                                      "No more space available in the parameter outputqueue"));

    // The worker takes a message off the queue before it fails to send it: wait for the reports.
    const auto lost = [&log] {
        return log.CountMessage("midi", CLog::kError, "Cannot send midi message. Output port seems closed.");
    };
    manager.WakeSender();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // 512 is the number of notes that filled the queue, each reported once. The parameter packets
    // add nothing, as a change of origin 6 is not sent.
    while (lost() < 512u && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(manager.HasPendingOutput());
    EXPECT_EQ(lost(), 512u);
}

// A worker busy draining takes any number of wakes as one more drain.
TEST(OutputMidiConcurrency, WakesWhileTheWorkerDrainsGiveOneMoreDrain)
{
    class GatedManager : public OutputMidiManager
    {
    public:
        using OutputMidiManager::OutputMidiManager;
        // A test that ends early would leave the worker held at the gate, and the destruction of
        // the manager would then wait for it without end.
        ~GatedManager() override { Open(); }
        // Counts the drain and holds the worker here until Open() is called. The gate never closes
        // again, so later drains pass straight through.
        bool ProcessParamQueue() override
        {
            std::unique_lock<std::mutex> lock(mutex);
            ++drains;
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
            return true;
        }
        // Runs after ProcessParamQueue within a drain, so counting once the base call has returned
        // marks the end of that drain.
        void MIDIForward() override
        {
            OutputMidiManager::MIDIForward();
            std::lock_guard<std::mutex> lock(mutex);
            ++finished;
            changed.notify_all();
        }
        void Open()
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
            changed.notify_all();
        }
        // Returns the real count, which may be higher than the one asked for; the last check of
        // the test relies on this to notice an extra drain.
        int WaitForDrains(int count)
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(5), [&] { return drains >= count; });
            return drains;
        }
        // Waits until `count` drains have ended (no call of this class runs after that).
        int WaitForFinished(int count)
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(5), [&] { return finished >= count; });
            return finished;
        }
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        int drains = 0;
        int finished = 0;
    };

    juce::ScopedJuceInitialiser_GUI juce;
    Recording recording;
    GatedManager manager(std::make_unique<RecordingFactory>(recording));
    manager.WakeSender();
    // The wakes below must come while the worker is inside a drain. Sent any earlier, they could
    // merge with the first one.
    ASSERT_EQ(manager.WaitForDrains(1), 1); // the worker is now inside its drain
    manager.WakeSender();
    manager.WakeSender();
    manager.Open();
    EXPECT_EQ(manager.WaitForFinished(2), 2);
    // Gives a wrongly queued third drain time to begin. The count of 2 is reached already, so the
    // next call returns at once with the current number.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(manager.WaitForDrains(2), 2);
}

// The worker sends while the audio side queues and the manager is destroyed.
TEST(OutputMidiConcurrency, DestructionWhileTheWorkerSendsIsClean)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Recording recording;
    // Repeated because the moment at which the destruction meets the worker differs from round to
    // round.
    for (int round = 0; round < 20; ++round)
    {
        auto manager = std::make_unique<OutputMidiManager>(std::make_unique<RecordingFactory>(recording));
        ControllerDefinition definition;
        definition.mName = "Pad";
        definition.mOutputNames = {"out"};
        ASSERT_EQ(manager->SetCurrentController(definition, {"out"}, "", ""), 1);
        std::thread audio([&] {
            for (int i = 0; i < 200; ++i)
            {
                // The note number follows the loop, 0 to 127 and then from 0 again, so a lost,
                // doubled or swapped message shows in the comparison below.
                manager->AddMidiNoteOnAudioMidiOutputQueue(static_cast<uint8_t>(i & 0x7F), 100, true, 1, 0);
                manager->WakeSender();
            }
        });
        // The producing thread uses the manager and has to end before reset(). The destruction
        // therefore overlaps only with the manager's own worker.
        audio.join();
        manager.reset();
        // Whatever the worker sent before it stopped is the queued notes from the first on,
        // whole and in order; nothing arrives once the manager is gone.
        const std::vector<Bytes> sent = recording.Take();
        // Fewer than 200 is allowed, since the worker may stop with notes still queued.
        ASSERT_LE(sent.size(), 200u) << "round " << round;
        for (std::size_t i = 0; i < sent.size(); ++i)
            ASSERT_EQ(sent[i], (Bytes{0x90, static_cast<uint8_t>(i & 0x7F), 100})) << "round " << round << ", message " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(recording.Take().empty()) << "round " << round;
    }
}

// ---- With the plug-in controller's parameters and a running message loop -----------------

namespace
{
// A set_value handler as the controller keyboards register one: item and 7-bit value as a CC.
void RecordSetValue(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                    OutputMidiManager& manager)
{
    // The pending list shrinks by one per tick: its size tells which tick sends.
    port.Send(juce::MidiMessage::controllerEvent(1, action.mItemId & 0x7F,
                                                 static_cast<int>(manager.GetPendingParams().size())));
    (void)value;
}

// Adds real parameters to the fixture: Level at 0.25, Mode at 0.5 and Other. The instrument is
// declared before the ids and the parameter manager because they are initialized from it, in the
// order of declaration.
class ParamsOutputTest : public OutputMidiTest
{
protected:
    ParamsOutputTest()
        : level(instrument.AddFloat("Level", false, 0.25f)),
          mode(instrument.AddDiscrete("Mode", false, {"a", "b", "c"}, 0.5f)),
          other(instrument.AddFloat("Other", false)), params(instrument.Id())
    {
        // Registered in the shared static table, so the destructor puts SetValueV1 back for the
        // tests that follow.
        OutputMidiManager::SetActionHandler(OutputMidiActionKind::SetValue, 1, &RecordSetValue);
        manager.SetParamManager(&params);
    }
    ~ParamsOutputTest() override { OutputMidiManager::SetActionHandler(OutputMidiActionKind::SetValue, 1, &SetValueV1); }

    // "Pad": set_value on Level (item 20) and on Mode through control 30 (item 22); an rpn on
    // Other and a set_value without parameter are not current values.
    void OpenPad(bool sleepBetweenMessages)
    {
        ControllerDefinition definition;
        definition.mName = "Pad";
        definition.mSleepBetweenMessages = sleepBetweenMessages;
        definition.mOutputNames = {"Pad Out"};
        definition.mParamActions.emplace(level, Action(OutputMidiActionKind::SetValue, 1, level, 20));
        definition.mParamActions.emplace(other, Action(OutputMidiActionKind::Rpn, 1, other, 21));
        OutputMidiAction control = Action(OutputMidiActionKind::SetValue, 1, mode, 22);
        // The action belongs to control 30 and already carries Mode's id, so it needs no binding
        // first.
        control.mControl = 30;
        definition.mControlActions.emplace(30, control);
        definition.mControlActions.emplace(31, Action(OutputMidiActionKind::SetValue, 1, -1, 23));
        manager.GetControllers().push_back(definition);
        ASSERT_EQ(manager.SetCurrentController(manager.GetControllerByName("Pad"), {"Pad Out"}, "", ""), 1);
        manager.SetRpnNrpnSuspended(false);
    }

    // Runs the message loop until the timer has stopped (at most a second).
    void PumpUntilIdle()
    {
        // Goes on while the timer runs or entries wait, for at most 100 turns of 10 ms, so a timer
        // that never stops ends in failed checks instead of a hang.
        for (int i = 0; i < 100 && (manager.isTimerRunning() || !manager.GetPendingParams().empty()); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    Corvane::WrapperLib::ActionsTesting::TestInstrument instrument;
    ParamId level;
    ParamId mode;
    ParamId other;
    Corvane::WrapperLib::ActionsTesting::FakeParamManager params;
};
} // namespace

TEST_F(ParamsOutputTest, CurrentValuesLeaveOnePerTickThroughTheMessageLoop)
{
    OpenPad(true);
    // Only queues, because this controller wants a pause between messages; the timer it starts
    // does the sending.
    manager.SendCurrentValues();
    EXPECT_TRUE(recording.Take().empty()); // nothing inside the call
    // Level and Mode. The rpn on Other and the set_value without a parameter are left out.
    ASSERT_EQ(manager.GetPendingParams().size(), 2u);
    EXPECT_TRUE(manager.isTimerRunning());
    PumpUntilIdle();
    const std::vector<Bytes> sent = recording.Take();
    ASSERT_EQ(sent.size(), 2u);
    // Each tick sent one entry while the other still waited, then none.
    EXPECT_EQ(sent[0][2], 2);
    EXPECT_EQ(sent[1][2], 1);
    // Compared as a set, because the order of the two values is not fixed.
    EXPECT_EQ(std::set<int>({sent[0][1], sent[1][1]}), (std::set<int>{20, 22}));
    EXPECT_FALSE(manager.isTimerRunning());
    EXPECT_EQ(manager.GetLastSentValues().at(level), ParamValue(0.25f));
    EXPECT_EQ(manager.GetLastSentValues().at(mode), ParamValue(0.5f));
}

TEST_F(ParamsOutputTest, CurrentValuesGoAtOnceWithoutSleepAndChangesLeaveFromTheTimer)
{
    OpenPad(false);
    manager.SendCurrentValues();
    // Without the pause both values leave inside the call and nothing is queued.
    EXPECT_EQ(recording.Take().size(), 2u);
    EXPECT_TRUE(manager.GetPendingParams().empty());

    // A change goes out from the loop's timer, never inside the notification.
    manager.ParamChangedNotification(level, ParamValue(0.75f), 1);
    EXPECT_TRUE(recording.Take().empty());
    PumpUntilIdle();
    EXPECT_EQ(recording.Take().size(), 1u);
    EXPECT_FALSE(manager.isTimerRunning());
    EXPECT_EQ(manager.GetLastSentValues().at(level), ParamValue(0.75f));

    // Without the controller's parameters there are no present values to send.
    manager.SetParamManager(nullptr);
    manager.SendCurrentValues();
    EXPECT_TRUE(recording.Take().empty());
}

TEST_F(ParamsOutputTest, OutputTypeZeroConvertsThroughTheDescriptor)
{
    class DescriptorTypeManager : public OutputMidiManager
    {
    public:
        using OutputMidiManager::OutputMidiManager;
        int GetMidiOutputType() const noexcept override { return 0; }
    };
    // The output type is a virtual method, so the fixture's manager cannot be switched over and
    // this test needs its own.
    DescriptorTypeManager typed(std::make_unique<RecordingFactory>(recording));
    ControllerDefinition definition;
    definition.mName = "Synth";
    definition.mOutputNames = {"Synth"};
    ASSERT_EQ(typed.SetCurrentController(definition, {"Synth"}, "", ""), 1);
    typed.SetRpnNrpnSuspended(false);
    const OutputMidiAction rpn = Action(OutputMidiActionKind::Rpn, 1, level, 7);

    typed.ExecuteAction(rpn, ParamValue(0.5f)); // no descriptors: nothing
    EXPECT_TRUE(recording.Take().empty());

    typed.SetParamManager(&params);
    uint16_t data = 0;
    // The expected data comes from the same conversion function, so the test checks the route
    // through the descriptor without fixing the mapping of Level.
    ASSERT_TRUE(ConvertParamToRpnValue(0.5f, params.GetParamDescriptor(level), data));
    typed.ExecuteAction(rpn, ParamValue(0.5f));
    EXPECT_EQ(recording.Take(), (std::vector<Bytes>{{0xB0, 0x64, 0x07},
                                                    {0xB0, 0x65, 0x00},
                                                    {0xB0, 0x26, static_cast<uint8_t>(data & 0x7F)},
                                                    {0xB0, 0x06, static_cast<uint8_t>(data >> 7)}}));
    // The conversion comes before the first send, so a failure leaves no half message with only
    // the parameter number behind.
    typed.ExecuteAction(rpn, ParamValue(2.0f)); // outside the mapping: the conversion fails
    EXPECT_TRUE(recording.Take().empty());
}

TEST_F(OutputMidiTest, BrowserModeFollowsTheCurrentPortsLock)
{
    // Called before a setter exists, which has to be accepted: a manager can be used without the
    // plug-in's controller.
    manager.UpdateBrowserMode(); // no controller setter: nothing happens
    std::vector<int> modes;
    manager.SetBrowserModeSetter([&modes](int mode) { modes.push_back(mode); });
    manager.UpdateBrowserMode();
    OpenController(Action(OutputMidiActionKind::Rpn, 1, 10, 7));
    manager.UpdateBrowserMode();
    // Two entries in all: 0 while no port was open, then 2 for the open port, whose lock state the
    // test port gives as 1.
    EXPECT_EQ(modes, (std::vector<int>{0, 2}));
}
