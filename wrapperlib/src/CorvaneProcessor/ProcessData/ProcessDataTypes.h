#pragma once

#include "processor/interface/ProcessorBoundary.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <cstdint>

namespace Corvane::WrapperLib
{

/// The 16-byte MIDI packet of the audio road: status, two data bytes, a spare byte, the sample
/// offset, the length (3 for channel messages) and a spare word (the boundary's 64-bit length).
using CorvaneMIDIPacket = Processor::MidiPacket;
/// The 12-byte parameter packet: id (a processor id on the way in, a global id on the way out),
/// sample offset (`reserved`), value.
using ParameterPacket = Processor::ParamPacket;
/// The 24-byte data packet handed to processors: processor id, size, bytes.
using ProcessorDataPacket = Processor::DataPacket;

/// A value pushed by the user interface for a slot's processor.
struct UiValueRecord
{
    int32_t instrumentId = 0; ///< the slot's instrument when the value was pushed
    uint32_t paramId = 0;     ///< global id
    float value = 0.0f;
};

/// A value that one slot's block produced for another slot's processor.
struct ForwardedValueRecord
{
    uint32_t paramId = 0; ///< global id
    float value = 0.0f;
    int32_t sampleOffset = 0;
};

/// Where the bytes of an output data message live.
enum class MessageStorage : uint8_t
{
    kHeap = 0,     ///< a C-heap block (never from the audio thread)
    kPool = 1,     ///< the queue's byte pool
    kOverflow = 2, ///< one of the queue's pre-allocated overflow blocks
};

/// One output data message of a processor (a data parameter's new bytes, e.g. a tooltip text),
/// on its way from the audio thread to the message thread. 24 bytes like the data packet.
struct OutputDataMessage
{
    uint32_t paramId = 0; ///< global id
    MessageStorage storage = MessageStorage::kHeap;
    uint8_t spare[3] = {0, 0, 0};
    uint64_t size = 0;
    uint8_t* data = nullptr;
};
static_assert(sizeof(OutputDataMessage) == 24);

/// Index of the slots of a process-data block (0 main, 1 Part 1, 2 Part 2, 3 spare).
inline constexpr uint32_t kProcessDataSlots = 4;
/// Slots whose value caches and output queues the message thread serves.
inline constexpr uint32_t kServedSlots = 3;

} // namespace Corvane::WrapperLib
