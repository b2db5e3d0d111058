/*
 * Keeps one hardware MIDI controller current and sends it the parameter changes, notes and setup
 * actions its definition asks for. Parameter packets and notes from the audio thread wait in
 * queues until WakeSender lets the worker drain them: notes go straight to the port, while
 * parameter changes go through ParamChangedNotification like any other change. RouteAction then
 * decides by origin whether a change is dropped, only recorded as already shown, or added to the
 * pending list that the timer empties. Everything sent for an action ends in ExecuteAction, which
 * picks a handler by kind and version and calls it under the send lock. Changing controller runs
 * the closing actions while the old port is still open, resets the per-controller state, then
 * opens the new port and runs its init actions.
 */
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Midi/SysexItemBuilders.h"

#include "wrapperlib/src/Midi/MidiOutputPorts.h"
#include "wrapperlib/src/Midi/MidiRPN.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include "basictools/library/ThreadName.h"
#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

namespace Corvane::WrapperLib
{

namespace
{
// Indexed by the numeric value of OutputMidiActionKind, so the order must follow the enum: index 4
// is "send_current_values" because SendCurrentValues is 4.
constexpr const char* kKindKeywords[kOutputMidiActionKindCount] = {
    "set_value", "set_led",  "set_led_color", "lcd",     "send_current_values", "rpn",
    "nrpn",      "set_value_wide", "set_led_color_string", "connect", "set_property", "soft_connect"};

constexpr int kVersionCount = 3;
// 50 ms. IsEchoDelayElapsed compares it with the time since a controller last moved the parameter.
constexpr int64_t kEchoDelayNs = 50'000'000;

// One table: kind x 3 + version - 1. The rpn and nrpn cells are filled here, the controller
// keyboards' system-exclusive builders fill theirs.
using HandlerCells = std::array<std::atomic<OutputMidiActionHandler>, kOutputMidiActionKindCount * kVersionCount>;

// Built once, on the first call from any thread, and shared by every manager in the process. A
// cell left null is not an error here; ExecuteAction logs it when an action asks for it.
HandlerCells& HandlerTable()
{
    static HandlerCells& table = [] () -> HandlerCells& {
        static HandlerCells cells{};
        const auto& builders = SysexItemBuilderTable();
        // The builders are copied first, so the rpn and nrpn cells written below replace whatever
        // the builder table holds at those places.
        for (std::size_t cell = 0; cell < builders.size(); ++cell)
            cells[cell] = builders[cell];
        for (int version = 1; version <= kVersionCount; ++version)
        {
            // Rpn is 5, so its versions 1 to 3 land in cells 15, 16 and 17; Nrpn is 6 and takes 18
            // to 20. All three versions share one handler.
            cells[static_cast<std::size_t>(OutputMidiActionKind::Rpn) * kVersionCount + version - 1] =
                &OutputMidiManager::SendRpnAction;
            cells[static_cast<std::size_t>(OutputMidiActionKind::Nrpn) * kVersionCount + version - 1] =
                &OutputMidiManager::SendNrpnAction;
        }
        return cells;
    }();
    return table;
}

int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Releases the send lock on every way out of a handler call.
class SendLockGuard
{
public:
    // Spins until the flag was 0 before the exchange. The lock is not reentrant: code that already
    // holds it on the same thread must not reach another SendLockGuard on it, or it spins forever.
    explicit SendLockGuard(std::atomic<int>& lock) noexcept : mLock(lock)
    {
        while (mLock.exchange(1, std::memory_order_acquire) == 1)
            std::this_thread::yield();
    }
    // The release store pairs with the acquire exchange above, so the next holder sees a port
    // pointer that was replaced under the lock.
    ~SendLockGuard() { mLock.store(0, std::memory_order_release); }
    SendLockGuard(const SendLockGuard&) = delete;
    SendLockGuard& operator=(const SendLockGuard&) = delete;

private:
    std::atomic<int>& mLock;
};
} // namespace

const char* GetOutputMidiActionKeyword(uint64_t kind) noexcept
{
    return kind < kOutputMidiActionKindCount ? kKindKeywords[kind] : "";
}

bool IMidiOutputPort::Send(const juce::MidiMessage& message)
{
    // The dump is built only when debug logging is on, which spares the string work for each
    // message otherwise.
    if (CLog::GetInstance().IsEnabled("midi", CLog::kDebug))
    {
        std::string bytes;
        // Two hex digits, a space and the terminating zero fill the four bytes exactly.
        char pair[4];
        for (int i = 0; i < message.getRawDataSize(); ++i)
        {
            std::snprintf(pair, sizeof(pair), "%02x ", message.getRawData()[i]);
            bytes += pair;
        }
        CLog::GetInstance().Log("midi", CLog::kDebug, bytes);
    }
    return SendMessageNow(message);
}

OutputMidiManager::OutputMidiManager(std::unique_ptr<IMidiOutputPortFactory> factory, Clock clock)
    : mClock(clock ? std::move(clock) : Clock(&SteadyNow)), mPortFactory(std::move(factory))
{
    if (mPortFactory == nullptr)
        mPortFactory = CreateMidiOutputPortFactory(nullptr, nullptr);
    // Started in the body, when every member is already built, because the worker uses the queues
    // and the semaphore at once.
    mWorkerThread = std::thread([this] { WaitAndSendQueueDataToOutput(); });
}

OutputMidiManager::~OutputMidiManager()
{
    stopTimer();
    // Set before the wake, so the worker finds it when it tests the flag after acquire. If
    // mDataReady was already true no new release happens, but the worker still has a wake to
    // consume and tests the stop flag after it.
    mStopWorker.store(true, std::memory_order_release);
    WakeSender();
    // The join must come before the port is reset, since MIDIForward uses the port from the
    // worker.
    if (mWorkerThread.joinable())
        mWorkerThread.join();
    mCurrentPort.reset(); // the port before its factory
    mPortFactory.reset();
}

void OutputMidiManager::DropPort()
{
    SendLockGuard guard(mSendLock); // the worker may be sending on it
    mCurrentPort.reset();
}

void OutputMidiManager::SetActionHandler(OutputMidiActionKind kind, int version, OutputMidiActionHandler handler) noexcept
{
    // For version 0 the unsigned arithmetic wraps, so the index means nothing until the version
    // test below has passed. An out-of-range kind or version is ignored without a log.
    const auto index = static_cast<std::size_t>(kind) * kVersionCount + static_cast<std::size_t>(version - 1);
    if (version >= 1 && version <= kVersionCount && index < HandlerTable().size())
        HandlerTable()[index].store(handler);
}

// ---- Audio thread ------------------------------------------------------------------------

bool OutputMidiManager::AddParameterPacketOnAudioMidiOutputQueue(const OutputMidiPacket& packet) noexcept
{
    // Pushing does not wake the worker. The packet waits until WakeSender is called, so a caller
    // can queue several and wake once. On a full queue the new packet is dropped and the queued
    // ones stay.
    if (!mAudioParamQueue.TryPush(packet))
    {
        AUDIO_THREAD_CLOG("parameters", CLog::kError, "No more space available in the parameter outputqueue");
        return false;
    }
    return true;
}

bool OutputMidiManager::AddMidiNoteOnAudioMidiOutputQueue(uint8_t note, uint8_t velocity, bool isNoteOn, uint32_t slot,
                                                          uint8_t channel) noexcept
{
    uint32_t effectiveChannel = channel;
    // Channels are 0-based here: in mode 2 slot 3 gives 2, which is MIDI channel 3, and the
    // channel argument is ignored.
    if (IsNoteForwardingOn() && GetMidiForwardMode() == 2)
        effectiveChannel = slot - 1; // part n goes out on channel n
    const uint32_t status = (isNoteOn ? 0x90u : 0x80u) | (effectiveChannel & 0x0Fu);
    // Packed with the status in the low byte, the order in which MIDIForward unpacks it. Note 60
    // at velocity 100, on, channel 0 becomes 0x643C90. The masks keep both data bytes below 128.
    const uint32_t message = status | (static_cast<uint32_t>(note & 0x7F) << 8) | (static_cast<uint32_t>(velocity & 0x7F) << 16);
    if (!mMidiNoteQueue.TryPush(message))
    {
        AUDIO_THREAD_CLOG("parameters", CLog::kError, "No more space available in the midi notes outputqueue");
        return false;
    }
    return true;
}

bool OutputMidiManager::SendAllNotesOffOnAudioMidiOutputQueue(uint32_t channel) noexcept
{
    // Controller 123 (0x7B), all notes off, with value 0. Channel 2 gives 0x7BB2. It shares the
    // note queue, so it leaves after the notes queued before it.
    const uint32_t message = (0xB0u | (channel & 0x0Fu)) | (0x7Bu << 8);
    if (!mMidiNoteQueue.TryPush(message))
    {
        AUDIO_THREAD_CLOG("parameters", CLog::kError, "No more space available in the midi notes outputqueue");
        return false;
    }
    return true;
}

bool OutputMidiManager::HasPendingOutput() const noexcept
{
    // Looks at the two queues the audio-thread methods fill; mParamQueue is not counted.
    return !mAudioParamQueue.Empty() || !mMidiNoteQueue.Empty();
}

void OutputMidiManager::WakeSender() noexcept
{
    // Released only on the false -> true edge: the worker clears the flag after each wake, so
    // the semaphore never holds more than one release.
    if (!mDataReady.exchange(true, std::memory_order_acq_rel))
        mWorkerWake.release();
}

// ---- Worker ------------------------------------------------------------------------------

void OutputMidiManager::WaitAndSendQueueDataToOutput()
{
    try
    {
        SetCurrentThreadName("OutputMidiMgr");
        std::unique_lock<std::mutex> lock(mWorkerMutex);
        while (!mStopWorker.load(std::memory_order_acquire))
        {
            // The mutex is given up while waiting, so it is held only during a pass over the
            // queues.
            lock.unlock();
            mWorkerWake.acquire();
            lock.lock();
            // Cleared before the queues are drained. A producer that pushes during the drain then
            // sees false and releases the semaphore again, which gives another pass; clearing
            // afterwards could swallow that wake and leave its data queued until the next one.
            mDataReady.exchange(false, std::memory_order_acq_rel);
            // On a stop the worker leaves without draining, so what is still queued is not sent.
            if (mStopWorker.load(std::memory_order_acquire))
                break;
            try
            {
                ProcessParamQueue();
                ProcessAudioParamQueue();
                MIDIForward();
            }
            catch (...)
            {
                // A failed pass is logged and the loop goes on. The item being handled is lost,
                // and the rest stays queued until the next wake.
                CLOG("message", CLog::kError,
                     "OutputMidiManager::WaitAndSendQueueDataToOutput working quit unexpectedly");
            }
        }
    }
    catch (...)
    {
        CLOG("message", CLog::kError, "OutputMidiManager::WaitAndSendQueueDataToOutput working quit unexpectedly");
    }
}

bool OutputMidiManager::ProcessParamQueue()
{
    OutputMidiParamPacket packet;
    // Nothing is sent from here: ParamChangedNotification filters the change and adds it to the
    // pending list, and the timer does the sending.
    while (mParamQueue.TryPop(packet))
        ParamChangedNotification(packet.paramId, ParamValue(packet.value), 6);
    return true;
}

bool OutputMidiManager::ProcessAudioParamQueue()
{
    OutputMidiPacket packet;
    while (mAudioParamQueue.TryPop(packet))
        ParamChangedNotification(packet.paramId, ParamValue(packet.value), 6);
    return true;
}

void OutputMidiManager::MIDIForward()
{
    uint32_t raw = 0;
    while (mMidiNoteQueue.TryPop(raw))
    {
        // Taken per message, so a thread waiting to send or to swap the port gets a chance between
        // two notes. The port is tested under the lock because DropPort may reset it at any moment
        // before.
        SendLockGuard guard(mSendLock);
        if (mCurrentPort != nullptr)
        {
            const juce::MidiMessage message(static_cast<int>(raw & 0xFF), static_cast<int>((raw >> 8) & 0x7F),
                                            static_cast<int>((raw >> 16) & 0x7F));
            if (CLog::GetInstance().IsEnabled("midi", CLog::kDebug))
                CLog::GetInstance().Log("midi", CLog::kDebug, "[MIDIForward] Send ",
                                        message.getDescription().toStdString());
            mCurrentPort->Send(message);
        }
        else
        {
            // The message has already left the queue, so it is lost rather than kept for a port
            // opened later.
            CLog::GetInstance().Log("midi", CLog::kError, "Cannot send midi message. Output port seems closed.");
        }
    }
}

// ---- Message thread ----------------------------------------------------------------------

const ControllerDefinition& OutputMidiManager::GetControllerByName(const std::string& name) const
{
    for (const ControllerDefinition& definition : mControllers)
        if (definition.mName == name)
            return definition;
    // A miss gives the default definition, never a null. Callers that must tell the two apart
    // compare the address with mDefaultDefinition.
    return mDefaultDefinition;
}

ControllerDefinition& OutputMidiManager::GetControllerByName(const std::string& name)
{
    for (ControllerDefinition& definition : mControllers)
        if (definition.mName == name)
            return definition;
    return mDefaultDefinition;
}

int OutputMidiManager::SetCurrentController(const ControllerDefinition& definitionIn, const std::vector<std::string>& ports,
                                            std::string inputName, std::string outputName)
{
    // The argument may be one of mControllers; the copy keeps it valid whatever runs below.
    const ControllerDefinition definition = definitionIn;
    CLog::GetInstance().Log("midi", CLog::kNotice, "OutputMidiManager::SetCurrentController ", definition.mName);
    // Selecting the current controller again without naming ports keeps the ports in use, provided
    // the output is still in the list. Otherwise the names stay empty and OpenControllerOutput
    // searches.
    if (mCurrentPort != nullptr && definition.mName == mCurrentControllerName && inputName.empty() &&
        outputName.empty() && std::find(ports.begin(), ports.end(), mOutputPortName) != ports.end())
    {
        inputName = mInputPortName;
        outputName = mOutputPortName;
    }
    // Must run while the old name and port are still in place: the actions are looked up by
    // mCurrentControllerName, and ExecuteAction does nothing without a port.
    RunOnCloseActions(GetControllerByName(mCurrentControllerName));
    if (mChangeHooks.prepare)
        mChangeHooks.prepare();
    timerCallback();
    stopTimer();
    // What the flush did not send belongs to the old controller and is discarded, with the timer
    // stopped so that no tick follows.
    mPendingParams.clear();
    // Forgetting the old values makes mOnlyIfChanged actions send their first value to the new
    // controller, even if the old one had received the same.
    mLastSentValues.clear();

    // Set before the port opens, because init actions may run SendCurrentValues, which finds its
    // definition by this name.
    mCurrentControllerName = definition.mName;
    // Atomic because AddMidiNoteOnAudioMidiOutputQueue reads the mode and the flag on the audio
    // thread.
    mMidiForwardMode.store(definition.mMidiForward, std::memory_order_release);
    mNoteForwarding.store(definition.mMidiForward != 0, std::memory_order_release);
    mInputPortName.clear();
    mOutputPortName.clear();
    DropPort();
    mPatchIdSetValues = definition.mPatchIdSetValues;
    mPatchIdGlobal = definition.mPatchIdGlobal;
    const int result = OpenControllerOutput(definition, ports, std::move(inputName), std::move(outputName));
    if (mChangeHooks.selected)
        mChangeHooks.selected(definition);
    return result;
}

int OutputMidiManager::OpenControllerOutput(const ControllerDefinition& definition, const std::vector<std::string>& ports,
                                            std::string inputName, std::string outputName)
{
    // No port is opened, and the old one was already dropped by SetCurrentController, so the
    // controller is current without an output.
    if (!definition.mOpenOutput || definition.mOutputNames.empty())
        return 2;

    int index = -1;
    if (!outputName.empty())
    {
        const auto found = std::find(ports.begin(), ports.end(), outputName);
        // A named port that is not in the list gives -1, which SetMidiOutput answers with 2. There
        // is no fallback to the search below.
        index = found != ports.end() ? static_cast<int>(found - ports.begin()) : -1;
    }
    else
    {
        // The last match in port order wins.
        for (const std::string& port : ports)
        {
            CLog::GetInstance().Log("midi", CLog::kNotice, "OutputMidiManager::SetCurrentController Device found: ", port);
            for (std::size_t i = 0; i < definition.mOutputNames.size(); ++i)
            {
                const std::string& wanted = definition.mOutputNames[i];
                if (port == wanted || (definition.mSubstr && port.find(wanted) != std::string::npos))
                {
                    outputName = port;
                    // The index is that of the first port with this name. With ports A, B, A and A
                    // wanted, the last match is the third port but the index is 0.
                    index = static_cast<int>(std::find(ports.begin(), ports.end(), port) - ports.begin());
                }
                if (i >= definition.mInputNames.size() || port == definition.mInputNames[i] ||
                    (definition.mSubstr && port.find(definition.mInputNames[i]) != std::string::npos))
                    inputName = port;
            }
        }
    }
    mSelectedOutputName = outputName;
    return SetMidiOutput(definition, inputName, outputName, index);
}

bool OutputMidiManager::SetCurrentControllerByName(const std::string& name)
{
    juce::MessageManager* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || !messageManager->isThisTheMessageThread())
        return false;
    // Only 0, a port that failed to open, counts as failure; 2, no port to open, is reported as
    // true.
    return SetCurrentController(GetControllerByName(name), GetMidiOutputNames(), "", "") != 0;
}

void OutputMidiManager::BindControlActions(MidiAssignmentConfig& current, int controlNumber)
{
    ControllerDefinition& definition = GetControllerByName(mCurrentControllerName);
    // The default definition stands for "no controller found", so its actions are left unbound.
    if (&definition == &mDefaultDefinition)
        return;
    using Config = MidiAssignmentConfig;
    for (auto& [control, action] : definition.mControlActions)
    {
        if (controlNumber != -1 && control != controlNumber)
            continue;
        const int paramId = current.GetParamOfCC(control, 0);
        const bool assigned = current.IsCCAssigned(control, 0) && paramId != -1;
        // An unassigned control gets -1, so that ParamChangedNotification no longer matches it to
        // the parameter it had before.
        action.mParamId = assigned ? paramId : -1;
        for (int channel = 0; channel < Config::kNbChannels; ++channel)
            current.SetTakeoverMode(control, channel, assigned ? 4 : 0);
        // insert reports whether the id is new, so a parameter learned on several controls, or
        // bound again later, is attached once.
        if (assigned && mListenedParamIds.insert(paramId).second && mAttachParam)
            mAttachParam(paramId);
    }
}

void OutputMidiManager::AddParameterNumberActions(const MidiAssignmentConfig&,
                                                  ControllerDefinition& definition,
                                                  const MidiAssignmentConfig::RpnMap& map, bool nrpn)
{
    for (const auto& [key, entry] : map)
    {
        // An action already in the definition wins. When rpn and nrpn maps are added in turn and
        // name the same parameter, the first one added stays.
        if (!entry.sendRpnByAction || definition.mParamActions.count(entry.paramId) != 0)
            continue;
        OutputMidiAction action;
        action.mKind = nrpn ? OutputMidiActionKind::Nrpn : OutputMidiActionKind::Rpn;
        action.mVersion = 1;
        action.mParamId = entry.paramId;
        // The map key is the parameter number that SendParameterNumberAction splits into its two
        // 7-bit halves.
        action.mItemId = key;
        action.mOnValue = -1;
        // With both flags off, a change that came from a controller or an NRPN is not sent back;
        // RouteAction only records it.
        action.mTransmitFromCC = false;
        action.mTransmitFromRpn = false;
        action.mTransmitFromOther = true;
        definition.mParamActions.emplace(entry.paramId, action);
    }
}

void OutputMidiManager::GetConnectedControllerNames(std::vector<std::string>& out) const
{
    const std::vector<std::string> devices = GetMidiOutputNames();
    for (const std::string& device : devices)
        CLog::GetInstance().Log("midi", CLog::kNotice, "Device found : ", device);
    for (const ControllerDefinition& definition : mControllers)
        for (const std::string& name : definition.mOutputNames)
            for (const std::string& device : devices)
                if (device == name || (definition.mSubstr && device.find(name) != std::string::npos))
                    out.push_back(definition.mName);
}

bool OutputMidiManager::SelectControllerForInputPort(const std::string& inputName)
{
    const std::vector<std::string> devices = GetMidiOutputNames();
    for (const ControllerDefinition& definition : mControllers)
        for (std::size_t i = 0; i < definition.mInputNames.size(); ++i)
        {
            const std::string& name = definition.mInputNames[i];
            if (inputName != name && !(definition.mSubstr && inputName.find(name) != std::string::npos))
                continue;
            // Inputs and outputs are paired by position in the definition. Input 1 goes with
            // output 1, if there is one.
            std::string outputName = i < definition.mOutputNames.size() ? definition.mOutputNames[i] : std::string();
            if (definition.mSubstr)
            {
                const auto device = std::find_if(devices.begin(), devices.end(), [&](const std::string& d) {
                    return d.find(outputName) != std::string::npos;
                });
                // With substring matching the definition holds only a part of the name, so it is
                // replaced by the full name of the first device containing it. If none does, the
                // input's own name is tried as the output.
                outputName = device != devices.end() ? *device : inputName;
            }
            SetCurrentController(definition, devices, inputName, outputName);
            // True means that a definition lists the input; whether its port opened is not
            // reported.
            return true;
        }
    return false;
}

bool OutputMidiManager::ReleaseController(const std::string& name)
{
    // Another definition's bytes would reach the current controller's port.
    if (name.empty() || name != mCurrentControllerName)
        return false;
    const ControllerDefinition& definition = GetControllerByName(name);
    if (&definition == &mDefaultDefinition)
        return false;
    RunOnCloseActions(definition);
    return true;
}

std::vector<std::string> OutputMidiManager::GetMidiOutputNames() const
{
    return ListJuceMidiOutputNames();
}

int OutputMidiManager::SetMidiOutput(const ControllerDefinition& definition, const std::string& inputName,
                                     const std::string& outputName, int index)
{
    // Returns before any member changes, so a port that is already open stays in use.
    if (index < 0)
    {
        // No port asked for: the controller shows the keyboard as not connected.
        if (mSetBrowserMode)
            mSetBrowserMode(0);
        return 2;
    }
    if (mCurrentPort != nullptr)
        mCurrentPort->Unlock();
    mInputPortName = inputName;
    mOutputPortName = outputName;
    // Opened before the lock is taken, so the worker is not kept spinning while the system opens
    // the device.
    std::unique_ptr<IMidiOutputPort> port = mPortFactory != nullptr ? mPortFactory->OpenPort(index) : nullptr;
    {
        SendLockGuard guard(mSendLock); // the worker may be sending on the old port
        mCurrentPort = std::move(port);
    }
    if (mCurrentPort == nullptr)
    {
        CLog::GetInstance().Log("midi", CLog::kError, "OutputMidiManager::SetMidiOutput ", mOutputPortName, " Failed to open device");
        return 0;
    }
    CLog::GetInstance().Log("midi", CLog::kNotice, "OutputMidiManager::SetMidiOutput ", mOutputPortName, " open device");
    // Needs mCurrentPort in place, since ExecuteAction returns at once without a port. The opened
    // hook follows, when the controller has received its initial state.
    RunInitActions(definition);
    if (mChangeHooks.opened)
        mChangeHooks.opened(mCurrentControllerName);
    return 1;
}

void OutputMidiManager::RunInitActions(const ControllerDefinition& definition)
{
    for (const OutputMidiAction& action : definition.mInitActions)
        ExecuteAction(action, ParamValue(1.0f));
}

void OutputMidiManager::RunOnCloseActions(const ControllerDefinition& definition)
{
    // Runs one timer pass before the closing actions. If the definition sleeps between messages,
    // the pass stops after the first pending entry that sends something; otherwise it sends them
    // all.
    timerCallback();
    for (const OutputMidiAction& action : definition.mOnCloseActions)
        ExecuteAction(action, ParamValue(0.0f));
}

bool OutputMidiManager::IsOriginIgnored(int origin) const noexcept
{
    if (origin == EditOrigin::kTakeoverDisplay || origin == EditOrigin::kHost)
        return true;
    // The query is foreign code and this method is noexcept, so an exception leaving it would end
    // the process. A query that throws counts as not automating.
    try
    {
        return mIsAutomating && mIsAutomating();
    }
    catch (...)
    {
        return false;
    }
}

bool OutputMidiManager::IsEchoDelayElapsed(const ControllerDefinition&, const OutputMidiAction& action, int, int) const
{
    // Strictly greater: a change exactly 50 ms after the controller's own move is still held back.
    return mClock() - action.mRuntimeState > kEchoDelayNs;
}

void OutputMidiManager::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    if (IsOriginIgnored(origin) || mCurrentPort == nullptr)
        return;
    ControllerDefinition& definition = GetControllerByName(mCurrentControllerName);
    if (auto found = definition.mParamActions.find(id); found != definition.mParamActions.end())
        RouteAction(found->second, id, value, origin);
    // This map is keyed by control number, so the parameter has to be searched for. The search
    // stops at the first action bound to it.
    for (auto& [control, action] : definition.mControlActions)
        if (action.mParamId == id)
        {
            RouteAction(action, id, value, origin);
            break;
        }
}

void OutputMidiManager::RouteAction(OutputMidiAction& action, int id, const ParamValue& value, int origin)
{
    bool transmit = false;
    if (origin == EditOrigin::kMidiController)
    {
        transmit = action.mTransmitFromCC;
        // Remembers when the hardware itself moved the parameter. A change from another origin 30
        // ms later is then dropped by the echo test, and one 60 ms later is queued.
        if (!transmit)
            action.mRuntimeState = mClock();
    }
    else if (origin == EditOrigin::kNrpn)
    {
        transmit = action.mTransmitFromRpn;
    }
    else
    {
        if (!action.mTransmitFromOther)
            return;
        transmit = true;
    }

    if (!transmit)
    {
        // The controller already shows this value, so it counts as sent and an mOnlyIfChanged
        // action will not repeat it. An older pending value of an async action is removed, or it
        // would go out later and set the hardware back.
        mLastSentValues[id] = value;
        if (action.mAsync)
            std::erase_if(mPendingParams, [id](const auto& entry) { return entry.first == id; });
        return;
    }
    if (!IsEchoDelayElapsed(GetControllerByName(mCurrentControllerName), action, id, origin))
        return;
    auto pending = std::find_if(mPendingParams.begin(), mPendingParams.end(),
                                [id](const auto& entry) { return entry.first == id; });
    // An async action keeps one entry per parameter: with 0.2 pending, a new 0.7 replaces it and
    // keeps its place in the list. Other actions append, so every step is sent in order.
    if (action.mAsync && pending != mPendingParams.end())
        pending->second = value;
    else
        mPendingParams.emplace_back(id, value);
    // A running timer is left alone, because starting it again would restart its countdown and a
    // stream of changes could keep delaying the output.
    if (!isTimerRunning())
        startTimer(1);
}

bool OutputMidiManager::OutputPending(const ControllerDefinition& definition, int id, const ParamValue& value)
{
    // True only if something was executed and the definition asks for a pause. A skipped,
    // unchanged value therefore costs no timer tick.
    bool counted = false;
    auto output = [&](const OutputMidiAction& action) {
        if (action.mOnlyIfChanged)
            if (auto last = mLastSentValues.find(action.mParamId); last != mLastSentValues.end() && last->second == value)
                return;
        ExecuteAction(action, value);
        counted = counted || definition.mSleepBetweenMessages;
    };
    // The action is looked up again at send time, since an entry holds just the id and the value.
    // An id that no longer has an action sends nothing.
    if (auto found = definition.mParamActions.find(id); found != definition.mParamActions.end())
        output(found->second);
    for (const auto& [control, action] : definition.mControlActions)
        if (action.mParamId == id)
        {
            output(action);
            break;
        }
    return counted;
}

void OutputMidiManager::timerCallback()
{
    // Makes each start a single shot; the timer is started again below only while paced entries
    // may remain.
    stopTimer();
    const ControllerDefinition& definition = GetControllerByName(mCurrentControllerName);
    for (std::size_t i = 0; i < mPendingParams.size(); ++i)
    {
        const int id = mPendingParams[i].first;
        // Copied, and the list is walked by index, because an action that runs SendCurrentValues
        // may append to mPendingParams and move its storage.
        const ParamValue value = mPendingParams[i].second;
        if (OutputPending(definition, id, value))
        {
            if (value.IsFloat())
            {
                char text[64];
                std::snprintf(text, sizeof(text), "%.6f", static_cast<double>(value.GetFloat()));
                CLog::GetInstance().Log("midi", CLog::kInfo, "[OutputMidi] Processing ASYNC param ", id, " with value ", text);
            }
            else
            {
                CLog::GetInstance().Log("midi", CLog::kInfo, "[OutputMidi] Processing ASYNC param ", id, " with value data");
            }
            // One sending entry per tick: three changed parameters of a paced controller need
            // three ticks. Erasing by index stays right even if the action appended entries at the
            // end.
            mPendingParams.erase(mPendingParams.begin() + static_cast<std::ptrdiff_t>(i));
            startTimer(1);
            return;
        }
    }
    mPendingParams.clear();
}

void OutputMidiManager::SendCurrentValues()
{
    if (mParams == nullptr)
        return;
    const ControllerDefinition& definition = GetControllerByName(mCurrentControllerName);
    const bool paced = definition.mSleepBetweenMessages;
    // Values are gathered first: an action run at once may not change the maps walked here.
    std::vector<std::pair<const OutputMidiAction*, ParamValue>> present;
    auto gather = [&](const OutputMidiAction& action) {
        using Kind = OutputMidiActionKind;
        // Only kinds that show a parameter's value take part. Leaving out SendCurrentValues also
        // keeps this method from calling itself through ExecuteAction.
        if (action.mParamId == -1 || (action.mKind != Kind::SetValue && action.mKind != Kind::SetLed &&
                                      action.mKind != Kind::SetValueWide && action.mKind != Kind::SetProperty))
            return;
        try
        {
            // A parameter that cannot be read is logged and left out, and the others are still
            // sent.
            present.emplace_back(&action, mParams->GetParam(static_cast<ParamId>(action.mParamId)).GetParamValue());
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance().Log("midi", CLog::kError, "OutputMidiManager::SendCurrentValues: ", error.what());
        }
    };
    for (const auto& [id, action] : definition.mParamActions)
        gather(action);
    for (const auto& [control, action] : definition.mControlActions)
        gather(action);
    for (const auto& [action, value] : present)
    {
        if (paced)
            mPendingParams.emplace_back(action->mParamId, value);
        else
            ExecuteAction(*action, value);
    }
    if (paced)
    {
        stopTimer();
        startTimer(1);
    }
}

void OutputMidiManager::ExecuteAction(const OutputMidiAction& action, const ParamValue& value)
{
    if (mCurrentPort == nullptr)
        return;
    // Checked before the table is indexed: the version forms part of the index, so version 4 of
    // one kind would otherwise land on version 1 of the next.
    if (action.mVersion < 1 || action.mVersion > kVersionCount)
    {
        CLog::GetInstance().Log("midi", CLog::kError, "OutputMidiManager: Unknown protocol version '", action.mVersion, "'");
        return;
    }
    const auto kind = static_cast<uint64_t>(action.mKind);
    if (kind >= kOutputMidiActionKindCount)
    {
        CLog::GetInstance().Log("midi", CLog::kError, "OutputMidiManager: Unknown action");
        return;
    }
    if (action.mKind == OutputMidiActionKind::SendCurrentValues)
    {
        // Called without the send lock, because it comes back to ExecuteAction for each value and
        // the lock cannot be taken twice by one thread.
        SendCurrentValues();
    }
    else
    {
        const OutputMidiActionHandler handler =
            HandlerTable()[kind * kVersionCount + static_cast<uint64_t>(action.mVersion - 1)].load();
        if (handler == nullptr)
        {
            CLog::GetInstance().Log("midi", CLog::kError, "OutputMidiManager: No action ", kKindKeywords[kind], " for protocol version ",
                 action.mVersion);
        }
        else
        {
            try
            {
                // Inside the try block, so the lock is already released when a catch clause logs
                // the failure.
                SendLockGuard guard(mSendLock);
                handler(*mCurrentPort, action, value, *this);
            }
            catch (const std::exception& error)
            {
                CLog::GetInstance().Log("midi", CLog::kError, "OutputMidiManager: action ", kKindKeywords[kind], " failed: ", error.what());
            }
            catch (...)
            {
                CLog::GetInstance().Log("midi", CLog::kError, "OutputMidiManager: action ", kKindKeywords[kind], " failed");
            }
        }
    }
    // Basis for the mOnlyIfChanged test in OutputPending. Actions refused above, for want of a
    // port or for a bad version or kind, leave no record.
    mLastSentValues[action.mParamId] = value;
}

void OutputMidiManager::SendRpnAction(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                                      OutputMidiManager& manager)
{
    SendParameterNumberAction(port, action, value, manager, false);
}

void OutputMidiManager::SendNrpnAction(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                                       OutputMidiManager& manager)
{
    SendParameterNumberAction(port, action, value, manager, true);
}

void OutputMidiManager::SendParameterNumberAction(IMidiOutputPort& port, const OutputMidiAction& action,
                                                  const ParamValue& value, OutputMidiManager& manager, bool nrpn)
{
    if (manager.mRpnNrpnSuspended)
        return;
    uint16_t data = 0;
    const float normalised = value.IsFloat() ? value.GetFloat() : 0.0f;
    if (manager.GetMidiOutputType() == 1)
    {
        // NaN is turned into 0 first, since clamp would let it through and converting it to an
        // integer is undefined.
        const float clamped = std::isnan(normalised) ? 0.0f : std::clamp(normalised, 0.0f, 1.0f);
        // Scales to 14 bits and cuts the fraction: 0.5 gives 8191, which goes out as 63 in the
        // high half and 127 in the low half.
        data = static_cast<uint16_t>(clamped * 16383.0f);
    }
    else if (manager.GetMidiOutputType() == 0)
    {
        // The parameter's own conversion through its descriptor; without the plug-in
        // controller's descriptors nothing is sent, as for a failed conversion.
        if (manager.mParams == nullptr ||
            !ConvertParamToRpnValue(normalised, manager.mParams->GetParamDescriptor(static_cast<ParamId>(action.mParamId)),
                                    data))
            return;
    }
    if (CLog::GetInstance().IsEnabled("midi", CLog::kNotice))
        CLog::GetInstance().Log("midi", CLog::kNotice, "==> MSB : ", std::bitset<7>(data >> 7).to_string(),
                                " LSB : ", std::bitset<7>(data & 0x7F).to_string(), " / Param : ", action.mItemId,
                                " / ValueNorm : ", normalised, " / Data Sent : ", static_cast<int>(data));
    juce::MidiBuffer buffer;
    const int number = action.mItemId;
    // The parameter number must come before the data, as the receiver applies data to the number
    // last selected. Number 300 is sent as 44 on controller 98 or 100, then 2 on 99 or 101. JUCE
    // counts channels from 1, so this is the first one.
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, nrpn ? 98 : 100, number & 0x7F), 0);
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, nrpn ? 99 : 101, (number >> 7) & 0x7F), 0);
    // The low half of the value goes first, so the high half on controller 6 completes the
    // message.
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, 38, data & 0x7F), 0);
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, 6, (data >> 7) & 0x7F), 0);
    port.SendBuffer(buffer);
}

void OutputMidiManager::UpdateBrowserMode()
{
    if (!mSetBrowserMode)
        return;
    // Lock is asked only when a port exists. The lock is given back by SetMidiOutput before it
    // replaces the port.
    mSetBrowserMode(mCurrentPort != nullptr && mCurrentPort->Lock() ? 2 : 0);
}

} // namespace Corvane::WrapperLib
