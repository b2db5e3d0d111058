#pragma once

#include "processor/interface/ProcessorBoundary.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Corvane::WrapperLib
{

using Processor::CorvaneProcessData;
using Processor::DataPacket;
using Processor::MidiPacket;
using Processor::MidiPortOutput;
using Processor::ParamPacket;

/// A process context (the per-block record a processor reads) that owns the arrays its
/// packet pointers designate. Everything is allocated once, zero-filled, at construction;
/// nothing grows afterwards, so the audio thread only fills and empties fixed arrays.
/// Channel pointers stay null until the owner sets them up.
class ProcessDataWithBuffers
{
public:
    static constexpr uint32_t kMidiInputCapacity = 1024;
    static constexpr uint32_t kParamInputCapacity = 16384;
    static constexpr uint32_t kDataInputCapacity = 4096;
    static constexpr uint32_t kParamOutputCapacity = 4096;
    static constexpr uint32_t kMidiOutputCapacity = 1024;
    static constexpr uint32_t kSlotMidiOutputCount = 4;       ///< MIDI output ports served
    static constexpr uint32_t kSlotMidiOutputCapacity = 1024; ///< events per port

    /// A port's buffer as GetSlotMidiOutputBuffer gives it.
    struct SlotMidiOutputBuffer
    {
        MidiPortOutput* header = nullptr;
        uint32_t capacity = 0;
        bool valid = false;
    };

    ProcessDataWithBuffers();
    ProcessDataWithBuffers(const ProcessDataWithBuffers&) = delete;
    ProcessDataWithBuffers& operator=(const ProcessDataWithBuffers&) = delete;
    ~ProcessDataWithBuffers();

    CorvaneProcessData& Data() noexcept { return mData; }
    const CorvaneProcessData& Data() const noexcept { return mData; }

    /// Ends the MIDI-output part of a block: MIDI output count 0 and the first (at most 4)
    /// port counts 0. A processor may have pointed the MIDI output lists at its own arrays
    /// during the block; they point at this record's arrays again afterwards. More ports than
    /// 4 are reported (audio-thread log, category "midi").
    static void ClearMidiOutputs(ProcessDataWithBuffers& context) noexcept;

    /// The buffer of MIDI output port `index` of a context, or an invalid result (reported)
    /// for an index at or beyond the context's port count.
    static SlotMidiOutputBuffer GetSlotMidiOutputBuffer(CorvaneProcessData& context, uint32_t index) noexcept;

    /// Parameter packets that still fit: 16384 minus the count, 0 when full.
    static uint32_t GetFreeParameterSlots(const CorvaneProcessData& context) noexcept;

private:
    struct Storage
    {
        std::array<MidiPacket, kMidiInputCapacity> midiInput;
        std::array<ParamPacket, kParamInputCapacity> paramInput;
        std::array<DataPacket, kDataInputCapacity> dataInput;
        std::array<ParamPacket, kParamOutputCapacity> paramOutput;
        std::array<MidiPacket, kMidiOutputCapacity> midiOutput;
        std::array<std::array<MidiPacket, kSlotMidiOutputCapacity>, kSlotMidiOutputCount> portPackets;
        std::array<MidiPortOutput, kSlotMidiOutputCount> ports;
        std::array<MidiPortOutput*, kSlotMidiOutputCount> portPointers;
    };

    void PointAtOwnMidiOutputs() noexcept;

    CorvaneProcessData mData;
    std::unique_ptr<Storage> mStorage;
};

} // namespace Corvane::WrapperLib
