/*
 * Cuts host blocks into internal blocks of one configured size and feeds them to a processor
 * callback. Process walks the host block in spans: a span either completes an internal block,
 * which runs the callback, or stays buffered until the next call. Except in direct mode, the host
 * receives the output of the previous internal block, so output is late by one such block.
 * Parameter points are sorted and evaluated at span boundaries, and a pending list with a read and
 * a write stamp carries values over to later blocks. Configure has to size the channels before
 * Process can use them.
 */
#include "wrapperlib/src/CorvaneProcessor/Hosting/Rebufferizer.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/ConsoleNotice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Corvane::WrapperLib
{

namespace
{
constexpr uint32_t kStampRebaseLimit = 0x80000000u;

/// Appends to a packet list while it has room; false when full.
bool AppendPacket(Processor::PacketList<ParamPacket>& list, uint32_t capacity, const ParamPacket& packet) noexcept
{
    if (list.packets == nullptr || list.count >= capacity)
        return false;
    list.packets[list.count++] = packet;
    return true;
}

/// Where a delivery of events stands in the host block.
struct EventSpan
{
    uint32_t frames = 0;     ///< events before this offset go to the host
    uint32_t hostOffset = 0; ///< position of the delivered frames in the host block
    bool consuming = false;  ///< the rest move up by `frames` (else they stay as they are)
};

/// Hands the events of the first `span.frames` frames to the host's list (their offsets moved
/// to the host block's position) while it has room; when consuming, the rest move up. `Offset`
/// is the packet's offset field: `reserved` of parameter packets, `sampleOffset` of MIDI.
template <auto Offset, typename Packet>
inline void DeliverEvents(Packet* sourcePackets, uint32_t& sourceCount, Packet* hostPackets, uint32_t& hostCount,
                          uint32_t capacity, const EventSpan& span) noexcept
{
    if (sourcePackets == nullptr)
        return;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < sourceCount; ++i)
    {
        Packet packet = sourcePackets[i];
        int32_t& offset = packet.*Offset;
        // Compared as 64-bit signed numbers, because an offset may be negative and would turn into
        // a huge value against the unsigned frame count. Events that find the host's list full are
        // dropped and do not return in a later span.
        if (static_cast<int64_t>(offset) < static_cast<int64_t>(span.frames))
        {
            if (hostPackets != nullptr && hostCount < capacity)
            {
                offset = static_cast<int32_t>(offset + span.hostOffset);
                hostPackets[hostCount++] = packet;
            }
        }
        else if (span.consuming)
        {
            // With 64-frame blocks, an event at offset 50 meets a first span of 36 frames and
            // moves to 14; the next span of 28 frames then delivers it at the host offset plus 14.
            offset = static_cast<int32_t>(offset - span.frames);
            sourcePackets[kept++] = packet;
        }
    }
    if (span.consuming)
        sourceCount = kept;
}

// Groups packets by id and puts the points of one id in time order. The value is left out, so
// writes with the same id and offset count as equal and a stable sort keeps their arrival order.
bool PacketLess(const ParamPacket& a, const ParamPacket& b) noexcept
{
    return a.index < b.index || (a.index == b.index && a.reserved < b.reserved);
}

/// The walk shared by the two boundary steps; `produce(id, value)` records one value.
template <typename Produce>
void ComputeBoundaryValues(const ParamPacket* host, uint32_t hostCount, Rebufferizer::PendingList known,
                           const Rebufferizer::PacketOutput* produced, const Rebufferizer::BoundaryArguments& args,
                           Rebufferizer::ValueReader reader, Produce&& produce) noexcept
{
    // Here a is the position to evaluate, in host frames, and b the length of the window behind it
    // in which a finished ramp still counts. The host packets must already be sorted by id and
    // offset, since each pass takes one run of equal ids.
    const int32_t a = args.position;
    const int32_t b = args.window;
    uint32_t first = 0;
    while (first < hostCount)
    {
        const uint32_t id = host[first].index;
        uint32_t last = first;
        while (last + 1 < hostCount && host[last + 1].index == id)
            ++last;

        // Finds the last point at or before the position; -1 means that the run starts later and
        // the starting value must come from elsewhere.
        int64_t index = -1;
        for (uint32_t j = first; j <= last; ++j)
            if (host[j].reserved <= a)
                index = j;

        // Several writes that all sit at offset 0 are steps rather than a ramp, so their values
        // are passed on in order, which keeps a 1 followed by a 0 from collapsing into the 0. The
        // run is sorted, so testing its two ends covers the points between. The a < b test limits
        // this to positions inside the first window.
        if (last > first && a < b && host[first].reserved == 0 && host[last].reserved == 0)
        {
            for (uint32_t j = first; j <= last; ++j)
                produce(id, host[j].value);
            first = last + 1;
            continue;
        }

        float startValue = 0.0f;
        int32_t startOffset = 0;
        bool found = false;
        if (index >= 0)
        {
            startValue = host[index].value;
            startOffset = host[index].reserved;
            found = true;
        }
        // Known entries count in frames of the internal block; knownShift moves them to host
        // frames so that they can be compared with the host's points.
        if (!found && known.entries != nullptr)
            for (uint32_t k = 0; k < *known.count; ++k)
                if (known.entries[k].id == id)
                {
                    startValue = known.entries[k].value;
                    startOffset = known.entries[k].sampleOffset + args.knownShift;
                    found = true;
                    break;
                }
        // The list is searched from the back because the newest packet of an id is the one in
        // force.
        if (!found && args.producedCount && produced != nullptr && produced->packets != nullptr)
            for (uint32_t k = *produced->count; k-- > 0;)
                if (produced->packets[k].index == id)
                {
                    startValue = produced->packets[k].value;
                    startOffset = produced->packets[k].reserved;
                    found = true;
                    break;
                }
        // As a last resort the reader is asked, and its answer is taken as valid from host frame
        // 0. The entry is stored with the shift taken off, so that adding knownShift again gives
        // 0. When the list is full the value is used but not remembered.
        if (!found)
        {
            startValue = reader.read != nullptr ? reader.read(reader.context, id) : 0.0f;
            startOffset = 0;
            if (known.entries != nullptr && *known.count < known.capacity)
                known.entries[(*known.count)++] =
                    Rebufferizer::PendingParam{id, -args.knownShift, startValue, args.stamp};
        }

        // The order of the tests matters: exact hits on the last point or on the start need no
        // arithmetic, and only a position short of the last point is interpolated. Past the last
        // point its value is still sent within one window. With a window of 64 and a last point at
        // 100, position 128 sends it (100 > 64) and position 192 sends nothing.
        const int32_t u = host[last].reserved;
        if (a == u)
            produce(id, host[last].value);
        else if (a == startOffset)
            produce(id, startValue);
        else if (a < u)
        {
            const ParamPacket& next = host[index >= 0 ? static_cast<uint32_t>(index) + 1 : first];
            if (next.reserved == startOffset)
                produce(id, next.value);
            else
            {
                int32_t o = startOffset;
                if (o >= a && args.producedCount)
                    o -= args.offset;
                // Linear ramp between the start and the next point: from 0.2 at frame 0 to 1.0 at
                // frame 100, position 50 gives 0.2 + 0.8 / 100 * 50 = 0.6. A zero span takes the
                // next value, which avoids a division by zero.
                const float span = static_cast<float>(next.reserved - o);
                if (span == 0.0f)
                    produce(id, next.value);
                else
                    produce(id, startValue + (next.value - startValue) / span * static_cast<float>(a - o));
            }
        }
        else if (u > a - b)
            produce(id, host[last].value);
        first = last + 1;
    }
}
} // namespace

// ---- BlockSet ---------------------------------------------------------------------------------

void Rebufferizer::BlockSet::Resize(uint32_t count)
{
    // One contiguous allocation holds all channels, with channel c starting at c * kBlockCapacity.
    // The pointers are taken after assign because it may move the storage. The spacing does not
    // depend on the internal block size, so SetInternalBlockSize needs no new buffers.
    storage.assign(static_cast<std::size_t>(count) * kBlockCapacity, 0.0f);
    pointers.resize(count);
    for (uint32_t c = 0; c < count; ++c)
        pointers[c] = storage.data() + static_cast<std::size_t>(c) * kBlockCapacity;
}

void Rebufferizer::BlockSet::Clear() noexcept
{
    std::fill(storage.begin(), storage.end(), 0.0f);
}

// ---- Construction and configuration ------------------------------------------------------------

Rebufferizer::Rebufferizer()
    : mPending(std::make_unique<PendingParam[]>(kPendingCapacity)),
      mSortedHost(std::make_unique<ParamPacket[]>(ProcessDataWithBuffers::kParamInputCapacity)),
      mSortScratch(std::make_unique<ParamPacket[]>(ProcessDataWithBuffers::kParamInputCapacity))
{
    mInfo.mMinSampleRate = 44100.0f;
    mInfo.mMaxSampleRate = 384000.0f;
}

Rebufferizer::~Rebufferizer() = default;

void Rebufferizer::Configure(const Info_V6& info, uint32_t idOffset)
{
    mInfo.mParameterNumber = info.mParameterNumber;
    mInfo.mNbOutputs = info.mNbOutputs;
    mInfo.mNbInputs = info.mNbInputs;
    mInfo.mNbAuxOutputs = info.mNbAuxOutputs;
    mInfo.mBlockSize = info.mBlockSize;
    mInfo.mVersion = info.mVersion;
    mInfo.mNbSideChainInputs = info.mNbSideChainInputs;
    mInfo.mReserved = info.mReserved;
    mInfo.mNbMidiOutputPorts = info.mNbMidiOutputPorts;
    mInfo.mMinSampleRate = info.mMinSampleRate;
    mInfo.mMaxSampleRate = info.mMaxSampleRate;

    mInputs.Resize(static_cast<uint32_t>(std::max(0, info.mNbInputs)));
    mSideChains.Resize(static_cast<uint32_t>(std::max(0, info.mNbSideChainInputs)));
    mOutputs.Resize(static_cast<uint32_t>(std::max(0, info.mNbOutputs)));
    mFeedback.Resize(static_cast<uint32_t>(std::max(0, info.mNbAuxOutputs)));

    CorvaneProcessData& processor = mProcessorContext.Data();
    processor.inputs = mInputs.pointers.empty() ? nullptr : mInputs.pointers.data();
    processor.sideChainInputs = mSideChains.pointers.empty() ? nullptr : mSideChains.pointers.data();
    processor.outputs = mOutputs.pointers.empty() ? nullptr : mOutputs.pointers.data();
    processor.auxOutputs = mFeedback.pointers.empty() ? nullptr : mFeedback.pointers.data();

    CorvaneProcessData& hostSide = mHostSideContext.Data();
    hostSide.inputs = nullptr;
    hostSide.sideChainInputs = nullptr;
    // The host side shares the processor's output buffers, so audio needs no copy between the two
    // contexts, unlike the MIDI and parameter lists, which CollectBlockOutputs copies.
    hostSide.outputs = processor.outputs;
    hostSide.auxOutputs = processor.auxOutputs;

    if (info.mNbMidiOutputPorts != 0)
    {
        const auto ports = static_cast<uint32_t>(std::max(0, info.mNbMidiOutputPorts));
        processor.nbMidiPortOutputs = ports;
        hostSide.nbMidiPortOutputs = ports;
        ProcessDataWithBuffers::ClearMidiOutputs(mProcessorContext);
        ProcessDataWithBuffers::ClearMidiOutputs(mHostSideContext);
    }
    mNoMidiOutput = info.mVersion >= 8;
    mIdOffset = idOffset;
    Reset();
}

void Rebufferizer::Reset() noexcept
{
    // Outside direct mode the first frames delivered after a reset come from these cleared
    // buffers, so the host gets silence and not the tail of earlier audio. The pending parameters
    // and their stamps are kept.
    mOutputs.Clear();
    mFeedback.Clear();
    mBufferedFrames = 0;
    mBlockTempo = 0.0f;
    mBlockStartPosition = 0.0f;
    mBlockPlaying = 0;
    mResetMark = 1;
}

// Frames gathered for an unfinished block are abandoned, since their place only has a meaning for
// the old size. Unlike Reset, this leaves the output buffers as they are.
void Rebufferizer::SetInternalBlockSize(uint32_t blockSize) noexcept
{
    mInfo.mBlockSize = static_cast<int32_t>(blockSize);
    mBufferedFrames = 0;
    mBlockTempo = 0.0f;
    mBlockStartPosition = 0.0f;
    mBlockPlaying = 0;
}

// ---- Per host block -----------------------------------------------------------------------------

bool Rebufferizer::Process(CorvaneProcessData& host, ValueReader reader, BlockCallback callback) noexcept
{
    if (!AcceptsHostLayout(host))
        return false;

    const uint32_t internal = static_cast<uint32_t>(std::max(0, mInfo.mBlockSize));
    const uint32_t frames = host.nbFrames;
    // Direct mode needs the host block to match the announced size and to hold whole internal
    // blocks: with nothing buffered, 256 frames run as four blocks of 64 without delay. The zero
    // test stands before the modulo to keep it from dividing by zero.
    const bool direct = mFixed.enabled && frames == mFixed.blockSize && internal != 0 && mFixed.blockSize % internal == 0;
    const uint32_t sideChains = MirrorHostLayout(host, internal);
    const HostTransport transport = ReadHostTransport(host);

    mBlockCounter = 0;
    mHostOffset = 0;
    if (frames == 0 || internal == 0)
        return true;

    // Sorted once per call; ScheduleParamChanges, HostHasParam and the pending updates all rely on
    // this order.
    SortHostPackets(host);
    const bool shortHostBlock = frames < internal;
    uint32_t remaining = frames;
    // Trace with 64-frame internal blocks and a first host block of 100: 64 frames run and 36 stay
    // buffered. The next 100 give 28 to complete that block, run another 64 and leave 8. The
    // buffered count stays below the internal size between passes, so each pass uses up at least
    // one frame and the loop ends.
    while (remaining != 0)
    {
        // Tempo, position and play state are latched when an internal block starts to fill,
        // because a later host call may complete it with a different transport.
        if (mBufferedFrames == 0)
        {
            mBlockTempo = transport.tempo;
            mBlockStartPosition = transport.playing ? transport.position + static_cast<float>(mHostOffset) * transport.step : 0.0f;
            mBlockPlaying = transport.playing ? 1 : 0;
        }
        ReplayOrCatchUp(shortHostBlock, frames, internal);
        // The write stamp counts spans while host blocks are shorter than an internal block, and
        // completed internal blocks otherwise; RunInternalBlock advances it in the second case.
        if (shortHostBlock)
            ++mWriteStamp;

        const uint32_t needed = internal - mBufferedFrames;
        // A completed block passes on the whole internal size, even if this call added only part
        // of it, because the offsets of the pending entries count from the start of the internal
        // block.
        uint32_t spanLength = internal;
        if (remaining >= needed)
        {
            RunInternalBlock(host, needed, sideChains, {shortHostBlock, direct, frames}, transport, reader, callback);
            remaining -= needed;
        }
        else
        {
            spanLength = remaining;
            BufferPartialBlock(host, remaining, sideChains, shortHostBlock, reader);
            remaining = 0;
        }
        UpdatePendingAfterSpan(spanLength, reader);
    }

    DropReplayedPending();
    UpdatePendingParams(frames, reader);
    return true;
}

// ---- Steps of a host block ----------------------------------------------------------------------

inline bool Rebufferizer::AcceptsHostLayout(const CorvaneProcessData& host) const noexcept
{
    // Printed to the standard output, not the log; by the process-data timer, not this thread.
    const auto configuredInputs = static_cast<uint32_t>(std::max(0, mInfo.mNbInputs));
    const auto configuredOutputs = static_cast<uint32_t>(std::max(0, mInfo.mNbOutputs));
    const auto configuredFeedback = static_cast<uint32_t>(std::max(0, mInfo.mNbAuxOutputs));
    // Fewer inputs or outputs than configured are accepted, and the spare channels stay unused.
    // The feedback count has to match exactly.
    if (host.nbInputs > configuredInputs)
    {
        ConsoleNotice::Post("Data input (", host.nbInputs, ") bigger than rebufferizer init (", configuredInputs, ")");
        return false;
    }
    if (host.nbOutputs > configuredOutputs)
    {
        ConsoleNotice::Post("Data output (", host.nbOutputs, ") bigger than rebufferizer init (", configuredOutputs,
                            ")");
        return false;
    }
    if (host.nbAuxOutputs != configuredFeedback)
    {
        ConsoleNotice::Post("Data feedback (", host.nbAuxOutputs, ") not equal to rebufferizer init (",
                            configuredFeedback, ")");
        return false;
    }
    return true;
}

inline uint32_t Rebufferizer::MirrorHostLayout(const CorvaneProcessData& host, uint32_t internal) noexcept
{
    const int32_t generation = mInfo.mVersion;
    const uint32_t sideChains =
        generation >= 4 && host.sideChainInputs != nullptr
            ? std::min(host.nbSideChainInputs, static_cast<uint32_t>(std::max(0, mInfo.mNbSideChainInputs)))
            : 0;
    // The contexts serve at most four MIDI output ports (their pointer arrays hold four).
    const uint32_t slotMidi =
        generation >= 6 ? std::min(host.nbMidiPortOutputs, ProcessDataWithBuffers::kSlotMidiOutputCount) : 0;
    for (ProcessDataWithBuffers* context : {&mProcessorContext, &mHostSideContext})
    {
        CorvaneProcessData& data = context->Data();
        data.legacyTransport = host.legacyTransport;
        if (generation >= 3)
        {
            data.transport = host.transport;
            data.songPosition = host.songPosition;
        }
        data.nbInputs = host.nbInputs;
        data.nbOutputs = host.nbOutputs;
        data.nbAuxOutputs = host.nbAuxOutputs;
        data.nbSideChainInputs = sideChains;
        data.nbMidiPortOutputs = slotMidi;
        data.nbFrames = internal;
    }
    return sideChains;
}

inline Rebufferizer::HostTransport Rebufferizer::ReadHostTransport(const CorvaneProcessData& host) const noexcept
{
    HostTransport transport;
    if (mInfo.mVersion >= 3)
    {
        transport.tempo = host.transport.tempo;
        transport.playing = host.transport.playing != 0;
        transport.position = host.songPosition;
        // The position advances per frame by tempo / 60 / sample rate, about 0.0000417 at tempo
        // 120 and 48000 Hz. Without a positive rate the default step stays, which avoids a
        // division by zero.
        if (host.transport.sampleRate > 0.0f)
            transport.step = (1.0f / 60.0f / host.transport.sampleRate) * transport.tempo;
    }
    else
    {
        transport.tempo = host.legacyTransport.tempo;
        transport.playing = host.legacyTransport.playing != 0;
    }
    return transport;
}

inline void Rebufferizer::ReplayOrCatchUp(bool shortHostBlock, uint32_t frames, uint32_t internal) noexcept
{
    // A replay moves the read stamp to one below the write stamp, which makes this test fail until
    // the write stamp advances again. An entry offset of -1 marks values known from the first
    // frame of a fresh internal block.
    if (mReadStamp != mWriteStamp - 1 && mPendingCount != 0 && mPending[0].sampleOffset == -1)
    {
        ReplayPending();
        mReadStamp = mWriteStamp - 1;
    }
    else if (mBlockCounter == 0)
    {
        // The lag is the number of stamps by which the read stamp may trail. Host blocks of 16
        // frames against 64 give 64 / 16 + 1 = 5; host blocks that are not short use 2. Testing
        // mWriteStamp > lag first keeps the unsigned subtraction from wrapping.
        const uint32_t lag = shortHostBlock ? internal / frames + 1 : 2;
        if (mReadStamp < mWriteStamp && mWriteStamp > lag && mReadStamp < mWriteStamp - lag)
            mReadStamp = mWriteStamp - lag;
    }
}

inline void Rebufferizer::RunInternalBlock(CorvaneProcessData& host, uint32_t needed, uint32_t sideChains,
                                           BlockShape shape, const HostTransport& transport, ValueReader reader,
                                           BlockCallback callback) noexcept
{
    CorvaneProcessData& processor = mProcessorContext.Data();
    CopyInputs(host, mHostOffset, needed, sideChains);
    // With longer host blocks the parameters are settled when an internal block starts to fill, so
    // only a fresh block schedules here. Short host blocks can bring new points with each span and
    // schedule every time.
    if (mBufferedFrames == 0 || shape.shortHostBlock)
        ScheduleParamChanges(mHostOffset, shape.shortHostBlock, reader);
    AddMidiSpan(host, mHostOffset, needed, mHostOffset + needed == shape.hostFrames);
    // This has to come before the callback: it sends out the previous block's frames, and the
    // callback writes its new output into the same buffers.
    if (!shape.direct)
        Deliver(mHostSideContext.Data(), host, needed, true);

    if (mInfo.mVersion >= 3)
    {
        processor.transport.tempo = mBlockTempo;
        processor.songPosition = mBlockStartPosition;
        processor.transport.playing = mBlockPlaying;
    }
    processor.legacyTransport.tempo = mBlockTempo;
    processor.legacyTransport.playing = mBlockPlaying;

    // Detects a jump of the play position inside a block that an earlier call began. With 36
    // frames buffered from position 4.0 at tempo 120 and 48000 Hz, about 4.0015 is expected; a
    // host position of 8.0 puts frame 36 and position 8.0 into the two reserved fields. Only the
    // first block of a call can hold such a join, since the buffered count is 0 after it.
    if (transport.playing && mBufferedFrames > 0 && mBlockCounter == 0 &&
        std::fabs(static_cast<float>(mBufferedFrames) * transport.step + mBlockStartPosition - transport.position) >=
            1e-5f)
    {
        processor.reservedInt = static_cast<int32_t>(mBufferedFrames);
        processor.reservedFloat = transport.position;
    }
    else
    {
        processor.reservedInt = 0;
        processor.reservedFloat = mBlockStartPosition;
    }

    ProcessDataWithBuffers::ClearMidiOutputs(mProcessorContext);
    if (callback.process != nullptr)
        callback.process(callback.context, processor);
    ++mBlockCounter;
    if (!shape.shortHostBlock)
        ++mWriteStamp;

    processor.paramsIn.count = 0;
    processor.midiIn.count = 0;

    if (shape.direct)
        Deliver(processor, host, needed, false);
    else
        CollectBlockOutputs();

    mHostOffset += needed;
    mBufferedFrames = 0;
}

inline void Rebufferizer::BufferPartialBlock(CorvaneProcessData& host, uint32_t remaining, uint32_t sideChains,
                                             bool shortHostBlock, ValueReader reader) noexcept
{
    CopyInputs(host, mHostOffset, remaining, sideChains);
    if (mProcessorContext.Data().paramsIn.count == 0 || shortHostBlock)
        ScheduleParamChanges(mHostOffset, shortHostBlock, reader);
    AddMidiSpan(host, mHostOffset, remaining, true);
    // Uses the buffered count before it grows: the host gets as many old frames as it gives new
    // ones, from the same place in the block.
    Deliver(mHostSideContext.Data(), host, remaining, true);
    mBufferedFrames += remaining;
    mHostOffset += remaining;
}

void Rebufferizer::CopyInputs(const CorvaneProcessData& host, uint32_t hostOffset, uint32_t frames,
                              uint32_t sideChains) noexcept
{
    CorvaneProcessData& processor = mProcessorContext.Data();
    if (host.inputs != nullptr && processor.inputs != nullptr)
        for (uint32_t c = 0; c < host.nbInputs; ++c)
            if (host.inputs[c] != nullptr)
                std::memcpy(processor.inputs[c] + mBufferedFrames, host.inputs[c] + hostOffset, frames * sizeof(float));
    if (host.sideChainInputs != nullptr && processor.sideChainInputs != nullptr)
        for (uint32_t c = 0; c < sideChains; ++c)
            if (host.sideChainInputs[c] != nullptr)
                std::memcpy(processor.sideChainInputs[c] + mBufferedFrames, host.sideChainInputs[c] + hostOffset,
                            frames * sizeof(float));
}

void Rebufferizer::AddMidiSpan(const CorvaneProcessData& host, uint32_t hostOffset, uint32_t frames,
                               bool reachesEnd) noexcept
{
    CorvaneProcessData& processor = mProcessorContext.Data();
    if (host.midiIn.packets == nullptr)
        return;
    const int64_t begin = hostOffset;
    const int64_t end = static_cast<int64_t>(hostOffset) + frames;
    const int64_t hostFrames = host.nbFrames;
    for (uint32_t i = 0; i < host.midiIn.count; ++i)
    {
        if (processor.midiIn.count >= ProcessDataWithBuffers::kMidiInputCapacity)
            break;
        // Offsets are rebased from the host block to the internal one: with 36 frames buffered, an
        // event at 5 in a span starting at 0 lands at 41. An event at or past the end of the host
        // block is pulled to its last frame, and only by the span that reaches the end, so it is
        // added once. For 100 frames, a span starting at 64 with nothing buffered puts it at 100 -
        // 64 - 1 = 35.
        MidiPacket packet = host.midiIn.packets[i];
        const int64_t offset = packet.sampleOffset;
        if (offset >= begin && offset < end)
            packet.sampleOffset = static_cast<int32_t>(offset - begin + mBufferedFrames);
        else if (offset >= hostFrames && reachesEnd)
            packet.sampleOffset = static_cast<int32_t>(mBufferedFrames + hostFrames - begin - 1);
        else
            continue;
        processor.midiIn.packets[processor.midiIn.count++] = packet;
    }
}

void Rebufferizer::CollectBlockOutputs() noexcept
{
    CorvaneProcessData& processor = mProcessorContext.Data();
    CorvaneProcessData& hostSide = mHostSideContext.Data();

    if (processor.midiOut.packets != nullptr && hostSide.midiOut.packets != nullptr)
        for (uint32_t i = 0; i < processor.midiOut.count; ++i)
        {
            if (hostSide.midiOut.count >= ProcessDataWithBuffers::kMidiOutputCapacity)
                break;
            hostSide.midiOut.packets[hostSide.midiOut.count++] = processor.midiOut.packets[i];
        }

    for (uint32_t port = 0; port < hostSide.nbMidiPortOutputs; ++port)
    {
        const auto target = ProcessDataWithBuffers::GetSlotMidiOutputBuffer(hostSide, port);
        if (!target.valid)
            continue;
        if (port >= processor.nbMidiPortOutputs || processor.midiPortOutputs == nullptr ||
            processor.midiPortOutputs[port] == nullptr)
            continue;
        const MidiPortOutput& source = *processor.midiPortOutputs[port];
        for (uint32_t i = 0; i < source.count && source.packets != nullptr; ++i)
        {
            if (target.header->count >= target.capacity)
                break;
            target.header->packets[target.header->count++] = source.packets[i];
        }
    }

    // Parameter reports replace the host side's list, while the MIDI events above are appended to
    // whatever Deliver left there.
    const uint32_t count = std::min(processor.paramsOut.count, ProcessDataWithBuffers::kParamOutputCapacity);
    if (processor.paramsOut.packets != nullptr && hostSide.paramsOut.packets != nullptr)
        std::copy_n(processor.paramsOut.packets, count, hostSide.paramsOut.packets);
    hostSide.paramsOut.count = count;
}

void Rebufferizer::Deliver(CorvaneProcessData& source, CorvaneProcessData& host, uint32_t frames,
                           bool consuming) noexcept
{
    if (host.outputs != nullptr && source.outputs != nullptr)
        for (uint32_t c = 0; c < host.nbOutputs; ++c)
            if (host.outputs[c] != nullptr && source.outputs[c] != nullptr)
                std::memcpy(host.outputs[c] + mHostOffset, source.outputs[c] + mBufferedFrames, frames * sizeof(float));
    if (host.auxOutputs != nullptr && source.auxOutputs != nullptr)
        for (uint32_t c = 0; c < host.nbAuxOutputs; ++c)
            if (host.auxOutputs[c] != nullptr && source.auxOutputs[c] != nullptr)
                std::memcpy(host.auxOutputs[c] + mHostOffset, source.auxOutputs[c] + mBufferedFrames,
                            frames * sizeof(float));

    const EventSpan span{frames, mHostOffset, consuming};
    if (host.midiOut.packets != nullptr)
        DeliverEvents<&MidiPacket::sampleOffset>(source.midiOut.packets, source.midiOut.count, host.midiOut.packets,
                                                 host.midiOut.count, ProcessDataWithBuffers::kMidiOutputCapacity, span);

    const uint32_t ports = std::min(source.nbMidiPortOutputs, host.nbMidiPortOutputs);
    for (uint32_t port = 0; port < ports; ++port)
    {
        if (source.midiPortOutputs == nullptr || host.midiPortOutputs == nullptr ||
            source.midiPortOutputs[port] == nullptr || host.midiPortOutputs[port] == nullptr)
            continue;
        MidiPortOutput& from = *source.midiPortOutputs[port];
        MidiPortOutput& to = *host.midiPortOutputs[port];
        DeliverEvents<&MidiPacket::sampleOffset>(from.packets, from.count, to.packets, to.count,
                                                 ProcessDataWithBuffers::kSlotMidiOutputCapacity, span);
    }

    DeliverEvents<&ParamPacket::reserved>(source.paramsOut.packets, source.paramsOut.count, host.paramsOut.packets,
                                          host.paramsOut.count, ProcessDataWithBuffers::kParamOutputCapacity, span);
}

// ---- Parameter scheduling -------------------------------------------------------------------------

void Rebufferizer::SortHostPackets(const CorvaneProcessData& host) noexcept
{
    const uint32_t count = host.paramsIn.packets != nullptr
                               ? std::min(host.paramsIn.count, ProcessDataWithBuffers::kParamInputCapacity)
                               : 0;
    mSortedCount = count;
    if (count == 0)
        return;
    std::copy_n(host.paramsIn.packets, count, mSortedHost.get());
    // The common case (one run per parameter, points in time order) is already sorted.
    bool sorted = true;
    for (uint32_t i = 1; i < count && sorted; ++i)
        sorted = !PacketLess(mSortedHost[i], mSortedHost[i - 1]);
    if (sorted)
        return;
    // Stable bottom-up merge sort into the pre-allocated scratch: equal (id, offset) keep the
    // order in which they arrived.
    ParamPacket* from = mSortedHost.get();
    ParamPacket* to = mSortScratch.get();
    for (uint32_t width = 1; width < count; width *= 2)
    {
        for (uint32_t left = 0; left < count; left += 2 * width)
        {
            const uint32_t middle = std::min(left + width, count);
            const uint32_t right = std::min(left + 2 * width, count);
            std::merge(from + left, from + middle, from + middle, from + right, to + left, PacketLess);
        }
        std::swap(from, to);
    }
    // Each pass doubles the run length and swaps the two buffers. Three packets take two passes
    // and end in mSortedHost; five take three and end in the scratch, so they are copied back.
    if (from != mSortedHost.get())
        std::copy_n(from, count, mSortedHost.get());
}

bool Rebufferizer::HostHasParam(uint32_t id) const noexcept
{
    const ParamPacket* begin = mSortedHost.get();
    const ParamPacket* end = begin + mSortedCount;
    const ParamPacket* found =
        std::lower_bound(begin, end, id, [](const ParamPacket& packet, uint32_t key) { return packet.index < key; });
    return found != end && found->index == id;
}

void Rebufferizer::ReplayPending() noexcept
{
    CorvaneProcessData& processor = mProcessorContext.Data();
    for (uint32_t k = 0; k < mPendingCount; ++k)
    {
        const PendingParam& entry = mPending[k];
        // Entries at or below the read stamp are no longer due. A parameter that the host itself
        // sends in this call is skipped, so that an old value does not compete with the new
        // points.
        if (entry.stamp <= mReadStamp || HostHasParam(entry.id))
            continue;
        // An offset of -1 becomes 0, the first frame. A full list ends the loop, as later entries
        // would not fit either.
        if (!AppendPacket(processor.paramsIn, ProcessDataWithBuffers::kParamInputCapacity,
                          ParamPacket{entry.id, std::max(0, entry.sampleOffset), entry.value}))
            break;
    }
}

void Rebufferizer::ScheduleParamChanges(uint32_t hostOffset, bool shortHostBlock, ValueReader reader) noexcept
{
    if (mSortedCount == 0)
        return;
    CorvaneProcessData& processor = mProcessorContext.Data();
    BoundaryArguments arguments;
    arguments.position = static_cast<int32_t>(hostOffset);
    arguments.window = mInfo.mBlockSize;
    arguments.offset = 0;
    arguments.producedCount = mBufferedFrames > 0 || (shortHostBlock && processor.paramsIn.count > 0);
    arguments.stamp = mWriteStamp;
    // The last span left the known entries at buffered - 1: they hold from this position on.
    arguments.knownShift = static_cast<int32_t>(hostOffset) - static_cast<int32_t>(mBufferedFrames) + 1;
    // With 36 frames buffered a known entry sits at 35; at host offset 0 the shift is 0 - 36 + 1 =
    // -35, so it is read as holding at host frame 0. The values produced get offset 0, so changes
    // take effect at the start of an internal block.
    AppendBoundaryValues(mSortedHost.get(), mSortedCount,
                         PacketOutput{&processor.paramsIn.count, processor.paramsIn.packets,
                                      ProcessDataWithBuffers::kParamInputCapacity},
                         PendingList{&mPendingCount, mPending.get(), kPendingCapacity}, arguments, reader);
}

void Rebufferizer::UpdatePendingParams(uint32_t hostFrames, ValueReader reader) noexcept
{
    // The last value of every parameter changed in this call, as known at the end of the call:
    // the next block whose host input does not carry the parameter gets it again, so a point
    // after the call's last scheduling position still reaches the processor.
    if (mSortedCount == 0)
        return;
    BoundaryArguments arguments;
    arguments.position = static_cast<int32_t>(hostFrames);
    // One more than the block length, so that a last point anywhere from frame 0 on falls inside
    // the window: for 100 frames the test is offset > 100 - 101 = -1.
    arguments.window = static_cast<int32_t>(hostFrames) + 1;
    arguments.offset = -1;
    arguments.producedCount = false;
    arguments.knownLimit = kPendingCapacity;
    // UpsertBoundaryValues takes one off again, so a new entry is stamped with the current write
    // stamp.
    arguments.stamp = mWriteStamp + 1;
    UpsertBoundaryValues(mSortedHost.get(), mSortedCount, PendingList{&mPendingCount, mPending.get(), kPendingCapacity},
                         arguments, reader);
}

void Rebufferizer::UpdatePendingAfterSpan(uint32_t spanLength, ValueReader reader) noexcept
{
    if (mPendingCount == 0)
        return;
    // The entries' offsets count from the internal block (buffered - 1 is where the last
    // scheduling left them); moved into the host block, they say where each value held, and
    // the values at the span's end replace them. Then every entry is known from the next
    // block's first frame on (-1 after a complete block, which makes it eligible for replay).
    const int32_t shift = static_cast<int32_t>(mHostOffset) - static_cast<int32_t>(spanLength) + 1;
    // For the second block of 64 in a host block, the span ends at host frame 128, the shift is
    // 128 - 64 + 1 = 65, and an entry at -1 becomes 64, the frame where that block began.
    for (uint32_t k = 0; k < mPendingCount; ++k)
        mPending[k].sampleOffset += shift;
    if (mSortedCount != 0)
    {
        BoundaryArguments arguments;
        arguments.position = static_cast<int32_t>(mHostOffset);
        arguments.window = static_cast<int32_t>(spanLength);
        arguments.offset = static_cast<int32_t>(mBufferedFrames) - 1;
        arguments.producedCount = false;
        arguments.knownLimit = mPendingCount;
        arguments.stamp = mWriteStamp + 1;
        UpsertBoundaryValues(mSortedHost.get(), mSortedCount,
                             PendingList{&mPendingCount, mPending.get(), kPendingCapacity}, arguments, reader);
    }
    for (uint32_t k = 0; k < mPendingCount; ++k)
        mPending[k].sampleOffset = static_cast<int32_t>(mBufferedFrames) - 1;
}

void Rebufferizer::DropReplayedPending() noexcept
{
    uint32_t kept = 0;
    for (uint32_t k = 0; k < mPendingCount; ++k)
        if (mPending[k].stamp > mReadStamp)
            mPending[kept++] = mPending[k];
    mPendingCount = kept;
    if (mReadStamp >= kStampRebaseLimit)
    {
        // Only the differences between stamps matter. The entries kept are above the read stamp,
        // so no subtraction goes below zero: read 0x80000000, write 0x80000002 and entry
        // 0x80000001 become 0, 2 and 1.
        for (uint32_t k = 0; k < mPendingCount; ++k)
            mPending[k].stamp -= mReadStamp;
        mWriteStamp -= mReadStamp;
        mReadStamp = 0;
    }
}

void Rebufferizer::AppendBoundaryValues(const ParamPacket* hostPackets, uint32_t hostCount, PacketOutput output,
                                        PendingList known, const BoundaryArguments& arguments,
                                        ValueReader reader) noexcept
{
    ComputeBoundaryValues(hostPackets, hostCount, known, &output, arguments, reader, [&](uint32_t id, float value) {
        if (output.packets != nullptr && *output.count < output.capacity)
            output.packets[(*output.count)++] = ParamPacket{id, arguments.offset, value};
    });
}

void Rebufferizer::UpsertBoundaryValues(const ParamPacket* hostPackets, uint32_t hostCount, PendingList known,
                                        const BoundaryArguments& arguments, ValueReader reader) noexcept
{
    ComputeBoundaryValues(hostPackets, hostCount, known, nullptr, arguments, reader, [&](uint32_t id, float value) {
        const uint32_t limit = std::min(arguments.knownLimit, *known.count);
        for (uint32_t k = 0; k < limit; ++k)
            if (known.entries[k].id == id)
            {
                // An existing entry gets the new offset and value but keeps its stamp, so its age
                // still counts from when it was first recorded.
                known.entries[k].sampleOffset = arguments.offset;
                known.entries[k].value = value;
                return;
            }
        if (*known.count < known.capacity)
            known.entries[(*known.count)++] = PendingParam{id, arguments.offset, value, arguments.stamp - 1};
    });
}

} // namespace Corvane::WrapperLib
