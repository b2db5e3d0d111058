// The process paths by interface generation: one host block through the rebufferizer, one
// internal block into the processor. The five paths differ only in the processor operation
// that processes a block, so they share one routine parameterised by that operation.
#include "wrapperlib/src/CorvaneProcessor/Hosting/DenormalsFlushScope.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Corvane::WrapperLib
{

namespace
{
using BlockOperation = bool (*)(IProcessor& processor, CorvaneProcessData& context);

// The five adapters give every process operation the same BlockOperation signature, so one can
// serve as a template argument or as a plain function pointer. The static_cast has no run-time
// check: the processor must really implement the interface named in it. PlugInHandler::Process
// ensures this by choosing the path from mInfo.mVersion.
bool ProcessGeneration2(IProcessor& p, CorvaneProcessData& c)
{
    return static_cast<Processor::IProcessor_V2&>(p).ProcessGen2(&c);
}
bool ProcessGeneration3(IProcessor& p, CorvaneProcessData& c)
{
    return static_cast<Processor::IProcessor_V2&>(p).ProcessGen3(&c);
}
bool ProcessGeneration4(IProcessor& p, CorvaneProcessData& c)
{
    return static_cast<Processor::IProcessor_V2&>(p).ProcessGen4(&c);
}
bool ProcessGeneration6(IProcessor& p, CorvaneProcessData& c)
{
    return static_cast<Processor::IProcessor_V6&>(p).ProcessGen6(&c);
}
bool ProcessGeneration8(IProcessor& p, CorvaneProcessData& c)
{
    return static_cast<Processor::IProcessor_V8&>(p).Process(&c);
}

/// One internal block: denormals flushed for its whole duration, event queues cleared, the
/// block's parameter values set (every value applies to the whole block), MIDI pushed, the
/// block processed, output parameter changes collected with the id offset added.
bool ProcessBlock(const PlugInHandler::ProcessBlockContext& block, CorvaneProcessData& context, BlockOperation process)
{
    // Tested before the dereference below, because the ProcessBlockV2 to ProcessBlockV8 entry
    // points pass the caller's context on unchecked.
    if (block.processor == nullptr)
        return false;
    auto& processor = static_cast<Processor::IProcessor_V2&>(*block.processor);
    const DenormalsFlushScope flush;
    processor.ClearEventQueues();

    for (uint32_t i = 0; i < context.paramsIn.count; ++i)
    {
        const ParamPacket& packet = context.paramsIn.packets[i];
        // Must come before the offset test: 0xFFFFFFFF is not below any offset, so it would
        // otherwise reach the processor as an ordinary id. Only this packet is dropped; the rest
        // of the block goes on.
        if (packet.index == PlugInHandler::kInvalidPacketId)
        {
            AUDIO_THREAD_LOG("process", CLog::kError, "Trying to send param id -1 to engine");
            continue;
        }
        // Ids below the offset belong to another id range and are skipped silently. With an offset
        // of 1000, id 1003 becomes processor id 3, while id 999 would wrap around to 4294967295 in
        // the unsigned subtraction.
        if (packet.index < block.idOffset)
            continue;
        processor.SetParamValue(packet.index - block.idOffset, packet.value);
    }
    // Runs once per internal block, even when no value was set, and before the first MIDI event is
    // pushed.
    processor.OnParamsPushed();
    for (uint32_t i = 0; i < context.midiIn.count; ++i)
        processor.PushMidiEvent(&context.midiIn.packets[i]);

    // The result is kept rather than returned at once, so output changes are collected even when
    // the processor reports failure.
    const bool result = process(processor, context);

    ParamPacket* changes = nullptr;
    int32_t changeCount = 0;
    const bool reported = processor.GetOutputParamChanges(&changes, &changeCount);
    // Reset before the checks, so a refused query, a null array or a count of zero or less leaves
    // an empty list instead of the previous block's entries.
    context.paramsOut.count = 0;
    if (reported && context.paramsOut.packets != nullptr && changes != nullptr && changeCount > 0)
    {
        const auto count = static_cast<uint32_t>(changeCount);
        // The earliest changes win when the list is too long: with a count of capacity + 3, the
        // first entries fill the buffer and the last 3 are logged as lost.
        const uint32_t copied = std::min(count, ProcessDataWithBuffers::kParamOutputCapacity);
        for (uint32_t i = 0; i < copied; ++i)
        {
            // Works on a copy, so adding the offset leaves the processor's own array unchanged.
            // This undoes the subtraction made on input: with an offset of 1000, processor id 3
            // goes out as 1003.
            ParamPacket packet = changes[i];
            if (block.idOffset != 0)
                packet.index += block.idOffset;
            context.paramsOut.packets[i] = packet;
        }
        context.paramsOut.count = copied;
        if (copied < count)
            AUDIO_THREAD_LOG("", CLog::kError, "Failed to push parameters from engine, queue is full. ",
                             count - copied, " packets lost.");
    }
    return result;
}

// Adapts ProcessBlock to the rebufferizer's callback shape. The operation is fixed at compile
// time, so the untyped pointer only has to carry the ProcessBlockContext.
template <BlockOperation Operation>
bool ProcessBlockCallback(void* context, CorvaneProcessData& block)
{
    return ProcessBlock(*static_cast<const PlugInHandler::ProcessBlockContext*>(context), block, Operation);
}

/// One host block of a processor of generation 2 or later.
template <BlockOperation Operation>
bool ProcessHostBlock(Rebufferizer& rebufferizer, CorvaneProcessData& context, IProcessor* processor)
{
    if (processor == nullptr)
        return false;
    const Rebufferizer::RebufferingSettings fixed = rebufferizer.GetRebufferingSettings();
    // Under a strict block size, a host block of any other length is refused before the processor
    // is touched. With a fixed size of 512, a block of 480 frames is logged and returns false, and
    // no data parameter is applied.
    if (rebufferizer.IsStrictBlockSize() && context.nbFrames != fixed.blockSize)
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "Standalone error: called setUpProcessing with a buffer size of ",
                         fixed.blockSize, ", but called process with a buffer size of ", context.nbFrames, ".");
        return false;
    }
    auto& v2 = static_cast<Processor::IProcessor_V2&>(*processor);
    const uint32_t offset = rebufferizer.GetIdOffset();

    // Data parameters are applied once per host block, before any internal block.
    if (context.dataIn.packets != nullptr)
        for (uint32_t i = 0; i < context.dataIn.count; ++i)
        {
            const DataPacket& packet = context.dataIn.packets[i];
            if (packet.index == PlugInHandler::kInvalidPacketId || packet.index < offset)
                continue;
            // SetParamData takes the size by pointer, so it gets a local copy and cannot change
            // the packet's own size through it.
            uint32_t size = static_cast<uint32_t>(packet.size);
            v2.SetParamData(packet.index - offset, packet.data, &size);
        }

    // Both contexts live on this stack frame and are passed on as raw pointers, so they are valid
    // only until this function returns.
    PlugInHandler::ValueReaderContext readerContext{processor, &rebufferizer};
    PlugInHandler::ProcessBlockContext blockContext{offset, processor};
    const bool result = rebufferizer.Process(context, Rebufferizer::ValueReader{&readerContext, &PlugInHandler::ReadProcessorValue},
                                             Rebufferizer::BlockCallback{&blockContext, &ProcessBlockCallback<Operation>});

    DataPacket* events = nullptr;
    int32_t eventCount = 0;
    // Data events are handed over by pointer, not copied, so the context then refers to the array
    // the processor supplied. A negative count becomes 0, since the cast to unsigned would turn it
    // into a huge one.
    if (v2.GetOutputDataEvents(&events, &eventCount))
    {
        context.dataOut.packets = events;
        context.dataOut.count = eventCount > 0 ? static_cast<uint32_t>(eventCount) : 0;
    }
    if (offset != 0 && context.dataOut.packets != nullptr)
        for (uint32_t i = 0; i < context.dataOut.count; ++i)
            context.dataOut.packets[i].index += offset;

    // Without MIDI output the processor is not asked for events, and context.midiOut stays as the
    // caller passed it.
    if (rebufferizer.HasNoMidiOutput())
        return result;

    MidiPacket* midi = nullptr;
    int32_t midiCount = 0;
    const bool reported = v2.GetOutputMidiEvents(&midi, &midiCount);
    context.midiOut.count = 0;
    if (reported && context.midiOut.packets != nullptr && midi != nullptr && midiCount > 0)
    {
        const auto count = static_cast<uint32_t>(midiCount);
        const uint32_t copied = std::min(count, ProcessDataWithBuffers::kMidiOutputCapacity);
        std::copy_n(midi, copied, context.midiOut.packets);
        context.midiOut.count = copied;
        if (copied < count)
            AUDIO_THREAD_LOG("", CLog::kError, "Failed to push Midi Output from engine, queue is full. ",
                             count - copied, " packets lost.");
    }
    return result;
}
} // namespace

bool PlugInHandler::Process(CorvaneProcessData& context)
{
    if (!IsReady())
        return false;
    // A generation without a path of its own takes the nearest lower one: 5 runs through
    // ProcessV4, 7 through ProcessV6 and 9 through ProcessV8.
    switch (mInfo.mVersion)
    {
    case 0:
    case 1:
        // These generations get the host's context directly: no rebuffering, id offset, denormal
        // flushing or output collection by this class.
        return mProcessor->ProcessGen1(&context);
    case 2:
        return ProcessV2(mRebufferizer, context, mProcessor.get());
    case 3:
        return ProcessV3(mRebufferizer, context, mProcessor.get());
    case 4:
    case 5:
        return ProcessV4(mRebufferizer, context, mProcessor.get());
    case 6:
    case 7:
        return ProcessV6(mRebufferizer, context, mProcessor.get());
    case 8:
    case 9:
        return ProcessV8(mRebufferizer, context, mProcessor.get());
    // Any other version, such as 10, fails without a log entry.
    default:
        return false;
    }
}

// The host-block paths are static and take the rebufferizer and processor as arguments, so they
// can also run a pair that is not this handler's own members.
bool PlugInHandler::ProcessV2(Rebufferizer& rebufferizer, CorvaneProcessData& context, IProcessor* processor)
{
    return ProcessHostBlock<&ProcessGeneration2>(rebufferizer, context, processor);
}
bool PlugInHandler::ProcessV3(Rebufferizer& rebufferizer, CorvaneProcessData& context, IProcessor* processor)
{
    return ProcessHostBlock<&ProcessGeneration3>(rebufferizer, context, processor);
}
bool PlugInHandler::ProcessV4(Rebufferizer& rebufferizer, CorvaneProcessData& context, IProcessor* processor)
{
    return ProcessHostBlock<&ProcessGeneration4>(rebufferizer, context, processor);
}
bool PlugInHandler::ProcessV6(Rebufferizer& rebufferizer, CorvaneProcessData& context, IProcessor* processor)
{
    return ProcessHostBlock<&ProcessGeneration6>(rebufferizer, context, processor);
}
bool PlugInHandler::ProcessV8(Rebufferizer& rebufferizer, CorvaneProcessData& context, IProcessor* processor)
{
    return ProcessHostBlock<&ProcessGeneration8>(rebufferizer, context, processor);
}

// Runs a single internal block directly, bypassing the rebufferizer, data parameters, data events
// and MIDI output. The caller supplies the id offset.
bool PlugInHandler::ProcessBlockV2(const ProcessBlockContext& block, CorvaneProcessData& context)
{
    return ProcessBlock(block, context, &ProcessGeneration2);
}
bool PlugInHandler::ProcessBlockV3(const ProcessBlockContext& block, CorvaneProcessData& context)
{
    return ProcessBlock(block, context, &ProcessGeneration3);
}
bool PlugInHandler::ProcessBlockV4(const ProcessBlockContext& block, CorvaneProcessData& context)
{
    return ProcessBlock(block, context, &ProcessGeneration4);
}
bool PlugInHandler::ProcessBlockV6(const ProcessBlockContext& block, CorvaneProcessData& context)
{
    return ProcessBlock(block, context, &ProcessGeneration6);
}
bool PlugInHandler::ProcessBlockV8(const ProcessBlockContext& block, CorvaneProcessData& context)
{
    return ProcessBlock(block, context, &ProcessGeneration8);
}

float PlugInHandler::ReadProcessorValue(void* context, uint32_t id)
{
    const auto* reader = static_cast<const ValueReaderContext*>(context);
    float value = 0.0f;
    if (reader == nullptr || reader->processor == nullptr || reader->rebufferizer == nullptr)
        return value;
    if (reader->processor->GetParamValue(id - reader->rebufferizer->GetIdOffset(), &value))
        return value;
    // A failed read gives 0 rather than `value`, which the processor may have written to before
    // refusing.
    return 0.0f;
}

} // namespace Corvane::WrapperLib
