#pragma once

#include "processor/interface/ProcessorBoundary.h"

#include <cstdint>

namespace Steinberg::Vst
{
struct ProcessData;
class IParameterChanges;
} // namespace Steinberg::Vst

namespace Corvane::WrapperLib
{

class PlugInHandler;
class ProcessDataWithBuffers;

/// The per-block operations of the process-data manager that the processor mixer calls on the
/// audio thread (or the second-part worker), with the slot's lock held: filling a slot's process
/// context from the host block and the user-interface queues, and collecting what the processor
/// produced. None of them allocates, locks or waits.
class IMixerDataRoad
{
public:
    virtual ~IMixerDataRoad() = default;

    /// Fills the context's audio part and, for a main instance, its parameter part (the result
    /// of SetUpParams; true without parameters). Clears every packet count first.
    virtual bool SetUpCorvaneProcessData(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& context,
                                         uint32_t slot, PlugInHandler* handler, bool mainInstance) = 0;
    /// Sets up only the audio buses of a context (inputs, outputs, side-chains, feedback, frames).
    virtual void SetUpAudio(Steinberg::Vst::ProcessData& host, Processor::CorvaneProcessData& context,
                            PlugInHandler* handler) = 0;
    /// Turns the host's parameter changes of a slot into parameter and data packets.
    virtual bool SetUpParams(Steinberg::Vst::IParameterChanges* changes, Processor::CorvaneProcessData& context,
                             uint32_t slot, PlugInHandler* handler) = 0;
    /// Fills the context's MIDI input from the host events and the slot's user-interface queue;
    /// may change the slot's MIDI mode (0 to 4, see PlugInsMixer::MidiMode).
    virtual void SetUpMidi(Steinberg::Vst::ProcessData& host, Processor::CorvaneProcessData& context, uint32_t slot,
                           PlugInHandler* handler, int32_t* midiMode) = 0;
    /// Collects the slot's output packets, data and MIDI after processing (outputs of an
    /// alternate instance are discarded).
    virtual bool TearDownCorvaneProcessData(Processor::CorvaneProcessData& context, Steinberg::Vst::ProcessData& host,
                                            uint32_t slot, PlugInHandler* handler, bool mainInstance) = 0;
    /// Queues one parameter packet {global id, offset, value} for the message thread.
    virtual bool AddParameterPacketOnOutputQueue(const Processor::ParamPacket& packet, uint32_t slot) = 0;
    /// Notes currently held on a slot.
    virtual uint32_t GetActiveNoteCount(uint32_t slot) const = 0;
    /// The MIDI-controller value cache follows the host transport: marked running (and reset)
    /// when the host starts playing or renders offline, unmarked when it stops.
    virtual bool IsControllerCacheRunning() const = 0;
    virtual void SetControllerCacheRunning(bool running) = 0;
    /// Called once per block: `restarted` when processing restarts (the transport starts or an
    /// offline render begins), which resets every MIDI takeover state and raises the MIDI
    /// configuration manager's reset flag; otherwise the flag is cleared.
    virtual void MarkProcessingRestart(bool restarted) { (void)restarted; }
};

} // namespace Corvane::WrapperLib
