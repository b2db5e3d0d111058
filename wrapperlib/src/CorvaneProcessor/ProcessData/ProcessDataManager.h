#pragma once

#include "basictools/threads/WorkerThread.h"
#include "jucecorvanelib/src/Utils/MessageThreadTimer.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessDataWithBuffers.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/OutputMessageQueue.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataServices.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataTypes.h"
#include "basictools/threads/SpscQueue.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/StreamRingBuffer.h"
#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"

#include <juce_events/juce_events.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Corvane
{
class ParamDescriptor;
}

namespace Corvane::WrapperLib
{

class PlugInHandler;

/// Everything that travels between the threads of one instrument instance and its processors:
/// parameter values, data blocks and notes from the user interface to a slot's processor, MIDI
/// from the host, values forwarded from one slot to another, and back the processors' output
/// values, output data, feedback audio and MIDI towards the message thread. Every queue is a
/// single-producer, single-consumer ring allocated once, in one block, when the manager is
/// created; the per-block operations (audio thread, or the mixer's worker for the second part,
/// with the slot's lock held) never allocate, lock or wait, and report problems through the
/// audio-thread log. The manager is also a 20 ms timer on the message thread that drains the
/// outgoing queues and applies what the processors reported. The timer starts with the manager
/// and ticks until it is destroyed, whether or not the blocks left anything for it.
///
/// One controller creates one manager while it sets up processing and keeps it for its life.
class ProcessDataManager : public JuceCorvaneLib::MessageThreadTimer
{
public:
    static constexpr uint32_t kSlots = kProcessDataSlots;
    static constexpr std::size_t kMessageInputCapacity = 4096;
    static constexpr std::size_t kParamInputCapacity = 16384;
    static constexpr std::size_t kForwardedParamCapacity = 1792;
    static constexpr std::size_t kUiMidiCapacity = 1024;
    static constexpr std::size_t kDeferredMidiCapacity = 1024;
    static constexpr std::size_t kParamOutputCapacity = 4096;
    static constexpr std::size_t kDataReturnCapacity = 4096;
    static constexpr int kTimerPeriodMs = 20;
    static constexpr uint32_t kMaxOutputMessagesPerBlock = 256;
    static constexpr uint32_t kMidiPacketCapacity = ProcessDataWithBuffers::kMidiInputCapacity;
    static constexpr uint32_t kParamPacketCapacity = ProcessDataWithBuffers::kParamInputCapacity;
    static constexpr uint32_t kDataPacketCapacity = ProcessDataWithBuffers::kDataInputCapacity;
    /// The product's main instrument, whose descriptors name the all-notes/sounds-off parameters.
    static constexpr uint32_t kProductInstrumentId = JuceCorvaneLib::kProductInstrumentId;

    /// Slot states that the mixer's transition logic sets and SetUpMidi obeys.
    enum SlotState : int32_t
    {
        kSlotHoldFirstNoteOn = 1, ///< a note on is held back (and switches to kSlotDeferAll)
        kSlotDeferAll = 2,        ///< every packet of a deferring path waits in the deferred queue
        kSlotNoteOffsOnly = 4,    ///< only note offs pass
    };

    /// A value known by id and a found flag.
    struct ReservedId
    {
        ParamId id = kInvalidParamId;
        bool found = false;
    };

    /// Per slot: which notes are held.
    struct HeldNotes
    {
        std::array<uint64_t, 2> mask{};
        int32_t count = 0;
    };

    /// MIDI sent back to the host: global mode (0 off, 1 echo slot 0's MIDI input, 2 the
    /// processors' MIDI output, 3 off), per slot mode (0 echo its input, 1 its output, 2 off) and
    /// channel overrides.
    struct MidiToHostSettings
    {
        bool enabled = true;
        int32_t mode = 2;
        std::optional<uint8_t> channelOverride;
        struct Slot
        {
            int32_t mode = 1;
            std::optional<uint8_t> channelOverride;
        };
        std::array<Slot, kProcessDataSlots> slots{};
    };

    using MidiQueue = stlutils::SpscQueue<CorvaneMIDIPacket, kUiMidiCapacity>;
    static_assert(kUiMidiCapacity == kDeferredMidiCapacity, "both MIDI queues share one type");

    /// Every queue of every slot, in one allocation.
    struct Block
    {
        std::array<stlutils::SpscQueue<ProcessorDataPacket, kMessageInputCapacity>, kSlots> messageInput;
        std::array<stlutils::SpscQueue<UiValueRecord, kParamInputCapacity>, kSlots> paramInput;
        std::array<stlutils::SpscQueue<ForwardedValueRecord, kForwardedParamCapacity>, kSlots> forwardedParams;
        std::array<MidiQueue, kSlots> uiMidi;
        std::array<MidiQueue, kSlots> deferredMidi; ///< kDeferredMidiCapacity places
        std::array<OutputMessageQueue, kSlots> messageOutput;
        std::array<stlutils::SpscQueue<ParameterPacket, kParamOutputCapacity>, kSlots> paramOutput;
        std::array<stlutils::SpscQueue<ProcessorDataPacket, kDataReturnCapacity>, kSlots> dataReturn;
        std::array<std::vector<StreamRingBuffer>, kSlots> feedbackStreams;
    };

    ProcessDataManager();
    ~ProcessDataManager() override;
    ProcessDataManager(const ProcessDataManager&) = delete;
    ProcessDataManager& operator=(const ProcessDataManager&) = delete;

    // ---- Set-up (message thread) ----------------------------------------------------------

    /// Binds the controller and the processor manager (a null controller is ignored; a second
    /// call is reported and binds again).
    void SetUp(IProcessDataController* controller, IProcessorSlots* processors);
    /// The bound controller, null before SetUp.
    IProcessDataController* GetController() const noexcept { return mController; }
    /// Refreshes a slot's value caches and reserved ids after an instrument was placed in it.
    void InitSlot(uint32_t slot);
    /// Resizes a slot's feedback streams and gives each the sample rate.
    void SetUpFeedbackStreams(uint32_t slot, uint32_t count, float sampleRate);
    /// Empties a slot's queues (data still queued is freed); with MIDI also its MIDI queues.
    /// Only while the slot is not processed.
    void ResetSlotQueues(uint32_t slot, bool withMidi);

    bool IsSetUp() const noexcept { return mSetUp.load(std::memory_order_acquire); }
    std::vector<StreamRingBuffer>& GetFeedbackStreams(uint32_t slot) { return mBlock->feedbackStreams.at(slot); }
    const HeldNotes& GetHeldNotes(uint32_t slot) const { return mHeldNotes.at(slot); }
    ValueCaches& GetValueCaches() noexcept { return mValueCaches; }
    /// Writes one entry of the value caches (message thread; readers accept either value).
    void SetCachedValue(ParamId id, float value) noexcept
    {
        if (float* cached = CachedValue(id))
            *cached = value;
    }
    MidiToHostSettings& GetMidiToHostSettings() noexcept { return mMidiToHost; }
    /// The host-code switch (off by default): turned on for the Live host codes under a plain
    /// VST3 host.
    void SetHostCodeSwitch(bool on) noexcept { mHostCodeSwitch.store(on, std::memory_order_release); }
    bool IsHostCodeSwitchOn() const noexcept { return mHostCodeSwitch.load(std::memory_order_acquire); }
    Block& GetBlock() noexcept { return *mBlock; }
    ReservedId GetMidiChannelParam() const noexcept { return mMidiChannelParam; }
    bool IsOutputBlocked(uint32_t slot) const noexcept { return mOutputBlocked[slot].load(std::memory_order_acquire); }

    // ---- Per block, before the processor (audio thread) ------------------------------------------

    /// Fills the slot record's audio part and, when asked, its parameter and data packets.
    bool SetUpCorvaneProcessData(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& data, uint32_t slot,
                                 PlugInHandler* handler, bool withParameters);
    /// Buffers, channel counts, frames and feedback streams of the slot record.
    void SetUpAudio(Steinberg::Vst::ProcessData& host, CorvaneProcessData& data, PlugInHandler* handler);
    /// Parameter packets from the user interface, other slots and the host's changes; false when
    /// a host change could not be routed.
    bool SetUpParams(Steinberg::Vst::IParameterChanges* changes, CorvaneProcessData& data, uint32_t slot,
                     PlugInHandler* handler);
    /// The packet(s) of one value for this slot's processor, or its forwarding to another slot.
    bool AddParameterPacketOnAudioEngineQueue(CorvaneProcessData& data, ParamId id, float value, int32_t sampleOffset,
                                              uint32_t slot, PlugInHandler* handler);
    /// Records a value sent towards a processor in the value caches and follows macro links.
    void UpdateParamCache(ParamId id, float value);

    /// The slot record's MIDI packets: deferred ones, user-interface notes, host events.
    void SetUpMidi(Steinberg::Vst::ProcessData& host, CorvaneProcessData& data, uint32_t slot, PlugInHandler* handler,
                   int32_t* slotState);
    /// Moves a queue's packets through the MIDI gate until empty or the state becomes 2.
    void DrainMidiQueue(MidiQueue& queue, uint32_t slot, PlugInHandler* handler, CorvaneProcessData& data,
                        int32_t* slotState);
    /// A host event as a MIDI packet; true when it is to be used.
    static bool SteinbergToCorvaneMIDIPacket(const Steinberg::Vst::Event& event, CorvaneMIDIPacket& packet);
    /// The MIDI gate: held-note accounting, transition rules, append. True for a note on.
    bool AddMidiPacket(uint32_t slot, PlugInHandler* handler, CorvaneProcessData& data,
                       const CorvaneMIDIPacket& packet, int32_t* slotState, bool mayDefer);

    // ---- Per block, after the processor (audio thread) -------------------------------------------

    /// Takes the block's outputs out of the slot record into the queues.
    bool TearDownCorvaneProcessData(CorvaneProcessData& data, Steinberg::Vst::ProcessData& host, uint32_t slot,
                                    PlugInHandler* handler, bool withOutputs);
    /// Queues one output value (global id) for the message thread; false (reported) when full.
    bool AddParameterPacketOnOutputQueue(const ParameterPacket& packet, uint32_t slot);
    /// Note states of a packet list into the note table (and the MIDI output manager).
    void CollectNoteStates(const CorvaneMIDIPacket* packets, uint32_t count, uint32_t instrumentId, uint32_t slot);
    /// A MIDI packet as a host output event; false for messages the host does not take.
    static bool CorvaneToSteinbergMIDIEvent(const CorvaneMIDIPacket& packet, Steinberg::Vst::Event& event,
                                            std::optional<uint8_t> channelOverride);

    // ---- Message thread ---------------------------------------------------------------------------

    /// Every 20 ms: frees consumed data, applies output data and output values (origin 3) and
    /// lets the controller dispatch its other processor outputs.
    void timerCallback() override;

    /// Frees the data of the packets returned by the audio side, at most 4098 per tick (a
    /// counter from 4096, tested before it is decremented); true when some were left.
    template <typename ReturnRing>
    static bool FreeReturnedData(ReturnRing& ring) noexcept
    {
        ProcessorDataPacket returned;
        for (int counter = 4096; ring.TryPop(returned); --counter)
        {
            std::free(returned.data);
            if (counter < 0)
                return true;
        }
        return false;
    }

    /// Hands a value from the user-interface side (message thread or the preset loader's thread)
    /// to a slot's processor: a float or data goes into the slot's queues (directly to the
    /// handler, under the slot's lock, until the host has called process), a keyboard-note
    /// parameter becomes a note on the MIDI queues.
    bool PushParamDataToProcessorFromUIThread(uint32_t id, const void* data, uint32_t size);

protected:
    /// Called by SetUpCorvaneProcessData once the block's counts are cleared, before the audio
    /// buses and parameters are set up.
    virtual void OnSetUpProcessData(uint32_t slot, PlugInHandler* handler, CorvaneProcessData& data,
                                    Steinberg::Vst::ProcessData& host)
    {
    }
    /// Called by SetUpMidi between the two queue drains.
    virtual void OnSetUpMidi(uint32_t slot, PlugInHandler* handler, CorvaneProcessData& data,
                             Steinberg::Vst::ProcessData& host, int32_t* slotState)
    {
    }
    /// Called by TearDownCorvaneProcessData before MIDI goes to the host.
    virtual void OnTearDownMidi(uint32_t slot, CorvaneProcessData& data, Steinberg::Vst::ProcessData& host) {}
    /// Every packet that is not a note passes here; false drops it.
    virtual bool FilterMidi(uint32_t slot, PlugInHandler* handler, CorvaneProcessData& data, uint32_t word,
                            int32_t sampleOffset, bool)
    {
        return true;
    }

private:
    /// What the host's parameter queues of one block are read with.
    struct HostChangeContext
    {
        IMacroMappings* mappings = nullptr;
        IMidiAssignmentManager* assignments = nullptr;
        int64_t firstHelper = -1; ///< first MIDI controller helper (-1: none)
        bool learn = false;       ///< MIDI learn is on: helpers drive nothing
    };
    /// One host queue resolved to the parameter it drives.
    struct HostQueueTarget
    {
        ParamId target = kInvalidParamId;
        const ParamDescriptor* descriptor = nullptr;
        bool helper = false; ///< a MIDI controller helper, through `assignment`
        WrapperLib::MidiCCAssignment assignment;
        int32_t channel = 0;
        int32_t controllerNumber = 0;
    };
    enum class QueueVerdict
    {
        kApply,
        kSkip,
        kError, ///< reported; the block's parameters are then not all applied
    };

    void TakeUiDataValues(CorvaneProcessData& data, uint32_t slot);
    void TakeUiValues(CorvaneProcessData& data, uint32_t slot, PlugInHandler* handler);
    void TakeForwardedValues(CorvaneProcessData& data, uint32_t slot, PlugInHandler* handler);
    HostChangeContext PrepareHostChanges();
    QueueVerdict ResolveHostQueue(ParamId id, const CorvaneProcessData& data, uint32_t slot,
                                  const HostChangeContext& context, HostQueueTarget& resolved);
    /// A helper's point through its assignment; false when the takeover mode holds it back.
    bool MapHelperValue(const HostChangeContext& context, const HostQueueTarget& resolved, float& value);
    void ApplyHostQueue(Steinberg::Vst::IParamValueQueue& queue, int32_t points, CorvaneProcessData& data,
                        uint32_t slot, PlugInHandler* handler, const HostChangeContext& context,
                        const HostQueueTarget& resolved);

    void QueueOutputData(const CorvaneProcessData& data, uint32_t slot, uint32_t instrument);
    void QueueOutputValues(const CorvaneProcessData& data, uint32_t slot, uint32_t instrument,
                           const PlugInHandler& handler);
    void ReturnConsumedData(CorvaneProcessData& data, uint32_t slot);
    void WriteFeedbackStreams(const CorvaneProcessData& data, uint32_t slot);
    void SendMidiToHost(CorvaneProcessData& data, Steinberg::Vst::ProcessData& host, uint32_t slot);
    void ReportSoundingNotes(const CorvaneProcessData& data, uint32_t slot, uint32_t instrument);

    const ParamDescriptor& DescriptorOf(uint32_t instrumentId, ParamId id) const noexcept;
    uint32_t SlotInstrument(uint32_t slot) const;
    bool AppendPacket(CorvaneProcessData& data, uint32_t processorId, int32_t offset, float value) noexcept;
    void AppendUiPacket(CorvaneProcessData& data, const ParamDescriptor& descriptor, PlugInHandler* handler, float value,
                        int32_t offset);
    void PropagateMacros(CorvaneProcessData& data, ParamId id, float value, int32_t sampleOffset, uint32_t slot,
                         PlugInHandler* handler, uint32_t point, uint32_t points, uint32_t& reservationBase,
                         bool& reserved, bool& droppedTargets, const ParamDescriptor& descriptor);
    float* CachedValue(ParamId id) noexcept;
    /// Takes what a slot's processor left, up to the per-tick limits; true when some was left over.
    bool DrainSlot(uint32_t slot);
    bool DirectToHandler(uint32_t slot, const ParamDescriptor& descriptor, const void* data, uint32_t size,
                         bool isFloat);

    std::atomic<bool> mSetUp{false};
    IProcessDataController* mController = nullptr;
    IProcessorSlots* mProcessors = nullptr;
    juce::ScopedJuceInitialiser_GUI mJuceSupport;
    std::unique_ptr<Block> mBlock;
    std::array<std::atomic<bool>, kSlots> mOutputBlocked{};
    MappedParamValues mMacroTargets;
    MappedParamValues mMacroBase;
    std::unique_ptr<MacroScratchMap> mMacroMap1;
    std::unique_ptr<MacroScratchMap> mMacroMap2;
    ValueCaches mValueCaches;
    ReservedId mAllSoundsOff;
    ReservedId mAllNotesOff;
    ReservedId mMainKeyboardNote;
    std::array<ReservedId, kSlots> mKeyboardNote{};
    ReservedId mMidiChannelParam;
    MidiToHostSettings mMidiToHost;
    std::atomic<bool> mHostCodeSwitch{false};
    ReservedId mPolyPressureParam;
    OutputMidiManager* mOutputMidi = nullptr;
    struct NoteEntry
    {
        ParameterPacket packet{kInvalidPacketId, 0, 0.0f};
        uint8_t channel = 0;
    };
    static constexpr uint32_t kInvalidPacketId = 0xFFFFFFFFu;
    std::array<NoteEntry, 128> mNoteTable{};
    std::array<HeldNotes, kSlots> mHeldNotes{};
};

} // namespace Corvane::WrapperLib
