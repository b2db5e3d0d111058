#pragma once

#include "basictools/threads/SpscQueue.h"
#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"
#include "wrapperlib/src/Midi/MidiOutputPort.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "basictools/xml/XmlTools.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <unordered_map>
#include <set>
#include <utility>
#include <vector>

namespace Corvane
{
class IParamManager;
}

namespace Corvane::WrapperLib
{

/// One value for the MIDI output, as the audio thread queues it (16 bytes).
struct OutputMidiPacket
{
    int32_t paramId = -1;
    int32_t sampleOffset = 0; ///< not read by the output manager
    float value = 0.0f;
    int32_t extra = 0; ///< the channel of a note, the note of an aftertouch, 0 for a processor output
};
static_assert(sizeof(OutputMidiPacket) == 16);

/// A packet of the message-thread parameter queue (12 bytes).
struct OutputMidiParamPacket
{
    int32_t paramId = -1;
    int32_t unused = 0;
    float value = 0.0f;
};
static_assert(sizeof(OutputMidiParamPacket) == 12);

/// What an action does on the hardware.
enum class OutputMidiActionKind : uint64_t
{
    SetValue = 0,
    SetLed = 1,
    SetLedColor = 2,
    Lcd = 3,
    SendCurrentValues = 4,
    Rpn = 5,
    Nrpn = 6,
    SetValueWide = 7,
    SetLedColorString = 8,
    Connect = 9,
    SetProperty = 10,
    SoftConnect = 11,
};
inline constexpr uint64_t kOutputMidiActionKindCount = 12;

/// The keyword of an action kind in definition files ("set_value" ...); "" beyond the table.
const char* GetOutputMidiActionKeyword(uint64_t kind) noexcept;

/// One thing to send to a controller.
struct OutputMidiAction
{
    OutputMidiActionKind mKind = OutputMidiActionKind::SetValue;
    int mVersion = 1;
    int mParamId = -1;
    int mControl = -1;
    int mSubCommandId = -1;
    int mItemId = -1;
    std::vector<int> mItems;
    std::vector<std::string> mValues;
    int mOnValue = -1;
    int mDiscreteItemCount = 0;
    bool mTransmitFromCC = false;
    bool mTransmitFromRpn = false;
    bool mTransmitFromOther = true;
    int64_t mRuntimeState = 0; ///< steady-clock ns of the last change from a controller not transmitted
    bool mOnlyIfChanged = false;
    bool mAsync = false;
    uint8_t mIndex = 0;
    bool mUseMultipleItems = false;
};

/// Bits of ControllerDefinition::mFlags that the plug-in controller tests.
inline constexpr uint32_t kControllerFlagDisplayValues = 0x1;
inline constexpr uint32_t kControllerFlagCanSelectFilteringMode = 0x2;
inline constexpr uint32_t kControllerFlagDontDisplayLikeAnimation = 0x40;
inline constexpr uint32_t kControllerFlagSingleInstanceLink = 0x200;

/// What one controller understands and where it is connected.
struct ControllerDefinition
{
    std::string mName;
    std::vector<std::string> mOutputNames;
    std::vector<std::string> mInputNames;
    std::unordered_map<int, OutputMidiAction> mParamActions;
    std::unordered_map<int, OutputMidiAction> mControlActions;
    std::vector<OutputMidiAction> mInitActions;
    std::vector<OutputMidiAction> mOnCloseActions;
    bool mOpenOutput = true;
    bool mSynth = false;
    int mMidiForward = 0; ///< 0 none, 1 all, 2 parts
    bool mSubstr = false;
    int mPatchIdSetValues = 0;
    int mPatchIdGlobal = 0;
    uint32_t mFlags = 0;
    bool mSleepBetweenMessages = true;
};

class OutputMidiManager;

/// A handler of the action table: the open port, the action, the value and the manager.
using OutputMidiActionHandler = void (*)(IMidiOutputPort& port, const OutputMidiAction& action,
                                         const ParamValue& value, OutputMidiManager& manager);

/// Sends MIDI to hardware controllers: keeps one controller current with one open port, turns
/// parameter changes into actions on a 1 ms timer (message thread), and forwards what the
/// audio thread queues through the "OutputMidiMgr" worker. Sends to the port are serialised
/// by one spin lock shared by the worker and the message thread.
class OutputMidiManager : public IParamListener, public juce::Timer
{
public:
    static constexpr std::size_t kQueueCapacity = 512;
    /// A parameter's name to its global id, -1 when unknown.
    using ParamNameResolver = std::function<int(const std::string&)>;
    /// The controller the user chose last (the main slot's "MidiController" property), "" when none.
    using StoredControllerName = std::function<std::string()>;
    /// Steady-clock time in nanoseconds (tests inject their own).
    using Clock = std::function<int64_t()>;

    /// Takes the port factory (null: the route of CreateMidiOutputPortFactory, without
    /// callbacks; the plug-in controller passes one made with its own); starts the worker.
    explicit OutputMidiManager(std::unique_ptr<IMidiOutputPortFactory> factory, Clock clock = {});
    /// Stops and joins the worker, then destroys the port before the factory.
    ~OutputMidiManager() override;

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;
    /// Reads every definition of the root, its includes and the common file, then selects the
    /// default controller (or the stored one). False when there is nothing to load; throws on
    /// configuration errors.
    virtual bool LoadMIDIControllers(const XmlNode* root, const std::string& path, const ParamNameResolver& resolver);
    /// LoadMIDIControllers on the file's "rootnode". A configuration error is logged and leaves
    /// no definition (output off); the result is then false.
    virtual bool LoadControllersFile(const std::string& path, const ParamNameResolver& resolver);
    virtual int GetMidiOutputType() const noexcept { return mMidiOutputType; }
    virtual bool ProcessParamQueue();
    virtual bool ProcessAudioParamQueue();
    virtual void MIDIForward();
    /// 0 opening failed, 1 opened, 2 no port asked for (negative index).
    virtual int SetMidiOutput(const ControllerDefinition& definition, const std::string& inputName,
                              const std::string& outputName, int index);
    virtual void RunInitActions(const ControllerDefinition& definition);
    virtual void RunOnCloseActions(const ControllerDefinition& definition);
    virtual void ExecuteAction(const OutputMidiAction& action, const ParamValue& value);
    virtual bool IsEchoDelayElapsed(const ControllerDefinition& definition, const OutputMidiAction& action, int id,
                                    int origin) const;
    virtual bool IsOriginIgnored(int origin) const noexcept;

    void timerCallback() override;

    /// The first definition named exactly `name`; the default definition when none is.
    const ControllerDefinition& GetControllerByName(const std::string& name) const;
    ControllerDefinition& GetControllerByName(const std::string& name);

    // ---- Audio thread: never locks, allocates or waits ----
    /// False (logged through the audio-thread log) when the queue is full.
    bool AddParameterPacketOnAudioMidiOutputQueue(const OutputMidiPacket& packet) noexcept;
    bool AddMidiNoteOnAudioMidiOutputQueue(uint8_t note, uint8_t velocity, bool isNoteOn, uint32_t slot,
                                           uint8_t channel) noexcept;
    bool SendAllNotesOffOnAudioMidiOutputQueue(uint32_t channel) noexcept;
    /// Whether the audio parameter queue or the note queue holds anything.
    bool HasPendingOutput() const noexcept;
    /// Wakes the worker (an atomic exchange and a semaphore release).
    void WakeSender() noexcept;
    /// The note-forwarding flag: the current definition's `midiforward` is not 0.
    bool IsNoteForwardingOn() const noexcept { return mNoteForwarding.load(std::memory_order_acquire); }
    /// 1 forwards notes as they are, 2 sends each part on its own channel.
    int32_t GetMidiForwardMode() const noexcept { return mMidiForwardMode.load(std::memory_order_acquire); }

    /// Gates the rpn and nrpn actions; set after construction.
    void SetRpnNrpnSuspended(bool suspended) noexcept { mRpnNrpnSuspended = suspended; }
    bool IsRpnNrpnSuspended() const noexcept { return mRpnNrpnSuspended; }
    /// How incoming (N)RPN values are read: 1 unsigned 14 bits normalised (the default), 0 signed
    /// 14 bits through the parameter's mapping.
    int32_t GetRpnValueMode() const noexcept { return mRpnValueMode; }
    void SetRpnValueMode(int32_t mode) noexcept { mRpnValueMode = mode; }

    /// Every definition read; the current one is looked up by name.
    std::vector<ControllerDefinition>& GetControllers() noexcept { return mControllers; }
    const std::string& GetCurrentControllerName() const noexcept { return mCurrentControllerName; }
    /// The current controller's `patchid_setvalues` and `patchid_global` (0 when absent).
    int GetPatchIdSetValues() const noexcept { return mPatchIdSetValues; }
    int GetPatchIdGlobal() const noexcept { return mPatchIdGlobal; }
    /// Ends the current controller (on_close actions, pending outputs flushed once) and makes
    /// `definition` current, opening its port among `ports` (the system's MIDI output names).
    /// An empty `outputName` means: find the port. Returns SetMidiOutput's result, or 2 when
    /// the definition names no output.
    virtual int SetCurrentController(const ControllerDefinition& definition, const std::vector<std::string>& ports,
                                     std::string inputName, std::string outputName);
    /// SetCurrentController for the definition named `name` (the default one when none is)
    /// among the system's MIDI outputs; false off the message thread or when it returned 0.
    bool SetCurrentControllerByName(const std::string& name);
    /// The names of the system's MIDI outputs, in the order ports are opened by index.
    virtual std::vector<std::string> GetMidiOutputNames() const;
    /// The controller names of a file and what it includes (includes stay inside the file's
    /// folder, each file is read once, 8 levels at most), the default controller first.
    static std::vector<std::string> ParseControllerNames(const std::string& path, bool isTopLevel);
    /// Appends the definitions of the root's `controller` nodes; messages name `path`.
    void ParseControllerNodes(const XmlNode* root, const std::string& path, const ParamNameResolver& resolver);
    /// Reads the standalone application's port settings.
    void ParseStandaloneNode(const XmlNode* standalone, const XmlAttribute* standaloneOpenAllInputs);
    /// Where LoadMIDIControllers finds the controller the user chose last.
    void SetStoredControllerName(StoredControllerName stored) { mStoredControllerName = std::move(stored); }

    // Standalone port settings, read from the top file.
    bool GetOpenAllInputs() const noexcept { return mOpenAllInputs; }
    bool GetOpenAllOutputs() const noexcept { return mOpenAllOutputs; }
    bool GetEnableMidiOutput() const noexcept { return mEnableMidiOutput; }
    const std::vector<std::string>& GetMidiInputs() const noexcept { return mMidiInputs; }
    const std::vector<std::string>& GetMidiOutputs() const noexcept { return mMidiOutputs; }
    const std::vector<std::string>& GetExcludedMidiInputs() const noexcept { return mExcludedMidiInputs; }
    const std::vector<std::string>& GetExcludedMidiOutputs() const noexcept { return mExcludedMidiOutputs; }
    /// Parameter ids the manager listens to (the plug-in controller fills it after loading).
    std::set<int>& GetListenedParamIds() noexcept { return mListenedParamIds; }

    /// Binds the current definition's control actions (those of `controlNumber`, all when -1)
    /// to the parameters learned on their controller numbers (channel 1) in `current`, the
    /// current configuration, and sets their takeover modes (4 assigned, 0 not) on all channels.
    void BindControlActions(WrapperLib::MidiAssignmentConfig& current, int controlNumber);
    /// Adds an rpn (nrpn) action for every assignment of `map` sent by action whose parameter
    /// has no action in `definition` yet.
    void AddParameterNumberActions(const WrapperLib::MidiAssignmentConfig& fallback, ControllerDefinition& definition,
                                   const WrapperLib::MidiAssignmentConfig::RpnMap& map, bool nrpn);
    /// Appends the names of the definitions whose output port is present (a definition may
    /// appear once per matching port).
    void GetConnectedControllerNames(std::vector<std::string>& out) const;
    /// Selects the controller whose input port is `inputName`; false when none lists it.
    bool SelectControllerForInputPort(const std::string& inputName);
    /// A device of the definition named exactly `name` went away: when it is the current
    /// controller, its pending outputs are flushed and its on_close actions sent with 0.0
    /// (the open port is its). False, nothing sent, otherwise.
    bool ReleaseController(const std::string& name);
    /// How the manager starts listening to a parameter (the plug-in controller attaches it).
    void SetParamAttacher(std::function<void(int)> attach) { mAttachParam = std::move(attach); }
    /// The plug-in controller's parameters: present values, descriptors and item counts for
    /// the definitions and the actions. Null (the default) skips what needs them.
    void SetParamManager(IParamManager* params) noexcept { mParams = params; }
    /// Whether the host is automating a parameter right now; while it is, no change is sent.
    void SetAutomationQuery(std::function<bool()> isAutomating) { mIsAutomating = std::move(isAutomating); }
    IParamManager* GetParamManager() const noexcept { return mParams; }
    /// The plug-in controller's part in a change of controller (each may be empty): `prepare`
    /// runs before the old controller's on_close state is flushed; `selected` once the new one
    /// is current, with or without a port; `opened` after a port opened and its init actions ran.
    struct ControllerChangeHooks
    {
        std::function<void()> prepare;
        std::function<void(const ControllerDefinition&)> selected;
        std::function<void(const std::string&)> opened;
    };
    void SetControllerChangeHooks(ControllerChangeHooks hooks) { mChangeHooks = std::move(hooks); }
    /// The controller's preset-browser mode setter (2 locked, 0 unlocked); none by default.
    void SetBrowserModeSetter(std::function<void(int)> setMode) { mSetBrowserMode = std::move(setMode); }
    /// Mode 2 when the current port exists and its Lock answers true, else mode 0, to the
    /// controller's setter; nothing without one.
    void UpdateBrowserMode();
    /// Sends the present value of every parameter the current definition shows on the hardware
    /// (set_value, set_led, set_value_wide and set_property actions): one per timer tick when
    /// the definition sleeps between messages, else at once.
    void SendCurrentValues();

    /// The output name found by the last selection.
    const std::string& GetSelectedOutputName() const noexcept { return mSelectedOutputName; }
    IMidiOutputPort* GetCurrentPort() noexcept { return mCurrentPort.get(); }
    const std::string& GetInputPortName() const noexcept { return mInputPortName; }
    const std::string& GetOutputPortName() const noexcept { return mOutputPortName; }
    /// What the port factory tells the user when the port `name` cannot be opened (empty
    /// without a factory).
    std::string GetPortUnavailableMessage(const std::string& name) const
    {
        return mPortFactory ? mPortFactory->GetPortUnavailableMessage(name) : std::string();
    }
    /// The pending outputs, oldest first (message thread).
    const std::vector<std::pair<int, ParamValue>>& GetPendingParams() const noexcept { return mPendingParams; }
    const std::unordered_map<int, ParamValue>& GetLastSentValues() const noexcept { return mLastSentValues; }

    /// The rpn and nrpn handlers.
    static void SendRpnAction(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                              OutputMidiManager& manager);
    static void SendNrpnAction(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                               OutputMidiManager& manager);
    /// Fills a cell of the handler table (kind x 3 + version - 1); the system-exclusive builders
    /// of the controller keyboards register theirs here.
    static void SetActionHandler(OutputMidiActionKind kind, int version, OutputMidiActionHandler handler) noexcept;

protected:
    void WaitAndSendQueueDataToOutput();
    /// The worker's first queue; nothing in this system fills it, a subclass may.
    stlutils::SpscQueue<OutputMidiParamPacket, kQueueCapacity>& GetParamQueue() noexcept { return mParamQueue; }

private:
    void RouteAction(OutputMidiAction& action, int id, const ParamValue& value, int origin);
    bool OutputPending(const ControllerDefinition& definition, int id, const ParamValue& value);
    /// Steps 7-9 of a selection: finds the definition's port among `ports` and opens it.
    int OpenControllerOutput(const ControllerDefinition& definition, const std::vector<std::string>& ports,
                             std::string inputName, std::string outputName);
    void DropPort();
    static void SendParameterNumberAction(IMidiOutputPort& port, const OutputMidiAction& action,
                                          const ParamValue& value, OutputMidiManager& manager, bool nrpn);

    std::vector<ControllerDefinition> mControllers;
    std::set<int> mListenedParamIds;
    ControllerDefinition mDefaultDefinition;
    std::atomic<bool> mNoteForwarding{false};
    std::atomic<int32_t> mMidiForwardMode{0};
    int32_t mRpnValueMode = 1;
    bool mRpnNrpnSuspended = true;
    std::unordered_map<int, ParamValue> mLastSentValues;
    std::vector<std::pair<int, ParamValue>> mPendingParams;
    bool mOpenAllInputs = false;
    bool mOpenAllOutputs = false;
    bool mEnableMidiOutput = false;
    std::vector<std::string> mMidiInputs;
    std::vector<std::string> mMidiOutputs;
    std::vector<std::string> mExcludedMidiInputs;
    std::vector<std::string> mExcludedMidiOutputs;
    int mPatchIdSetValues = 0;
    int mPatchIdGlobal = 0;
    StoredControllerName mStoredControllerName;
    std::function<void(int)> mAttachParam;
    IParamManager* mParams = nullptr;
    std::function<bool()> mIsAutomating;
    std::function<void(int)> mSetBrowserMode;
    ControllerChangeHooks mChangeHooks;

    stlutils::SpscQueue<OutputMidiPacket, kQueueCapacity> mAudioParamQueue;
    stlutils::SpscQueue<OutputMidiParamPacket, kQueueCapacity> mParamQueue;
    stlutils::SpscQueue<uint32_t, kQueueCapacity> mMidiNoteQueue;

    std::mutex mWorkerMutex;
    // Producers release the semaphore: a wake between the worker's check and its wait is kept.
    std::binary_semaphore mWorkerWake{0};
    std::atomic<int> mSendLock{0};
    std::atomic<bool> mStopWorker{false};
    std::atomic<bool> mDataReady{false};

    std::string mCurrentControllerName;
    std::string mSelectedOutputName;
    std::string mInputPortName;
    std::string mOutputPortName;
    Clock mClock;
    std::unique_ptr<IMidiOutputPortFactory> mPortFactory;
    std::unique_ptr<IMidiOutputPort> mCurrentPort;
    int mMidiOutputType = 1;
    std::thread mWorkerThread; // last: started once every other member exists
};

} // namespace Corvane::WrapperLib
