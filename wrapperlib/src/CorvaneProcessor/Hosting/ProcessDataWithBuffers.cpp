/*
 * Binds the packet lists of a process record to arrays in one heap block, and rebinds the MIDI
 * output lists after a processor has redirected them. The constructor sets the packet pointers up;
 * ClearMidiOutputs restores the MIDI output ones and empties those lists between blocks. The
 * static helpers for a plain context check its counts against the fixed capacities.
 */
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessDataWithBuffers.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Corvane::WrapperLib
{

ProcessDataWithBuffers::ProcessDataWithBuffers() : mStorage(std::make_unique<Storage>())
{
    Storage& s = *mStorage;
    s.paramInput.fill(ParamPacket{0, 0, 0.0f});
    s.dataInput.fill(DataPacket{});
    s.paramOutput.fill(ParamPacket{});
    for (uint32_t port = 0; port < kSlotMidiOutputCount; ++port)
        s.portPointers[port] = &s.ports[port];

    mData.legacyTransport.sampleRate = 44100.0f;
    mData.legacyTransport.tempo = 120.0f;
    mData.transport = mData.legacyTransport;
    mData.midiIn.packets = s.midiInput.data();
    mData.paramsIn.packets = s.paramInput.data();
    mData.dataIn.packets = s.dataInput.data();
    mData.paramsOut.packets = s.paramOutput.data();
    mData.midiPortOutputs = s.portPointers.data();
    PointAtOwnMidiOutputs();
}

ProcessDataWithBuffers::~ProcessDataWithBuffers() = default;

// Both levels are restored, the array of port pointers and each port's packet pointer, since
// either can have been replaced. The counts are left alone.
void ProcessDataWithBuffers::PointAtOwnMidiOutputs() noexcept
{
    Storage& s = *mStorage;
    mData.midiOut.packets = s.midiOutput.data();
    mData.midiPortOutputs = s.portPointers.data();
    for (uint32_t port = 0; port < kSlotMidiOutputCount; ++port)
    {
        s.portPointers[port] = &s.ports[port];
        s.ports[port].packets = s.portPackets[port].data();
    }
}

void ProcessDataWithBuffers::ClearMidiOutputs(ProcessDataWithBuffers& context) noexcept
{
    CorvaneProcessData& data = context.mData;
    // Rebinding comes first so that the counts reset below belong to this record's own ports.
    context.PointAtOwnMidiOutputs();
    data.midiOut.count = 0;
    if (data.nbMidiPortOutputs > kSlotMidiOutputCount)
        AUDIO_THREAD_LOG("midi", CLog::kError, "The engine requires ", data.nbMidiPortOutputs,
                         " slot midi outputs, but ProcessDataWithBuffers supports a maximum of ",
                         kSlotMidiOutputCount);
    // With six ports requested, four are cleared; the other two have no storage here.
    const uint32_t served = std::min(data.nbMidiPortOutputs, kSlotMidiOutputCount);
    for (uint32_t port = 0; port < served; ++port)
        context.mStorage->ports[port].count = 0;
}

ProcessDataWithBuffers::SlotMidiOutputBuffer ProcessDataWithBuffers::GetSlotMidiOutputBuffer(
    CorvaneProcessData& context, uint32_t index) noexcept
{
    // The count is the engine's; the pointer arrays hold kSlotMidiOutputCount ports.
    if (index < std::min(context.nbMidiPortOutputs, kSlotMidiOutputCount) && context.midiPortOutputs != nullptr &&
        context.midiPortOutputs[index] != nullptr)
        return SlotMidiOutputBuffer{context.midiPortOutputs[index], kSlotMidiOutputCapacity, true};
    AUDIO_THREAD_LOG("midi", CLog::kError, "Trying to access a midi output buffer for an unknown slot");
    return SlotMidiOutputBuffer{};
}

uint32_t ProcessDataWithBuffers::GetFreeParameterSlots(const CorvaneProcessData& context) noexcept
{
    // A count at or past the capacity gives 0 instead of wrapping around; a count of 16000 leaves
    // 384.
    return context.paramsIn.count >= kParamInputCapacity ? 0 : kParamInputCapacity - context.paramsIn.count;
}

} // namespace Corvane::WrapperLib
