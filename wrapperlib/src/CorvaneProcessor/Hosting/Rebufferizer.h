#pragma once

#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessDataWithBuffers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane::WrapperLib
{

using Processor::Info_V6;

/// Cuts the host's blocks (any length) into the fixed internal block of a processor of
/// interface generation 2 or later: gathers audio, MIDI and parameter changes into the
/// processor's block context, calls the block callback once per complete internal block and
/// hands the processor's audio, MIDI output and output parameters back to the host. The output
/// lags the input by one internal block, except in direct mode (fixed rebufferizing enabled,
/// host block = the fixed size, a whole number of internal blocks), where each processed block
/// goes straight to the host.
///
/// Parameter changes: at each internal block's scheduling point the value that every changed
/// parameter has at that position of the host block goes into the block context (linear
/// interpolation between a parameter's points; all changes at the start of a host block reach
/// the processor in order). Values that a call could not deliver in full (a parameter's last
/// point falls after the last scheduling point) are kept in the pending list, stamped with the
/// write stamp, and replayed into the next block whose host input does not carry the
/// parameter; a parameter without a known value is read from the processor once through the
/// value reader.
///
/// Audio thread (or the slot worker) only, under the slot's lock; everything is allocated by
/// Configure. Not copyable.
class Rebufferizer
{
public:
    static constexpr uint32_t kBlockCapacity = 4096;       ///< frames of every buffer block
    static constexpr uint32_t kPendingCapacity = 16384;    ///< entries of the pending list

    /// One known value of the pending list (16 bytes).
    struct PendingParam
    {
        uint32_t id = ~0u;      ///< numbered as in the process context (id offset included)
        int32_t sampleOffset = 0;
        float value = 0.0f;
        uint32_t stamp = 0;     ///< write stamp at the time the value was recorded
    };

    /// Current value of a parameter (context numbering), for parameters without a known value.
    struct ValueReader
    {
        void* context = nullptr;
        float (*read)(void* context, uint32_t id) = nullptr;
    };

    /// Runs one internal block of the processor on the block context.
    struct BlockCallback
    {
        void* context = nullptr;
        bool (*process)(void* context, CorvaneProcessData& block) = nullptr;
    };

    /// Fixed host block size; enabled only below 4096 frames.
    struct RebufferingSettings
    {
        uint32_t blockSize = 0;
        bool enabled = false;
    };

    /// A list of 12-byte parameter packets with its capacity.
    struct PacketOutput
    {
        uint32_t* count = nullptr;
        ParamPacket* packets = nullptr;
        uint32_t capacity = 0;
    };

    /// The pending list as the boundary steps see it.
    struct PendingList
    {
        uint32_t* count = nullptr;
        PendingParam* entries = nullptr;
        uint32_t capacity = 0;
    };

    /// Arguments of the two boundary steps (see AppendBoundaryValues).
    struct BoundaryArguments
    {
        int32_t position = 0;  ///< a: boundary position in samples of the host block
        int32_t window = 0;    ///< b: window length
        int32_t offset = 0;    ///< c: sample offset carried by every produced value
        bool producedCount = false; ///< d: values already produced for this block count as known
        uint32_t knownLimit = 0;    ///< K: entries searched by UpsertBoundaryValues
        uint32_t stamp = 0;         ///< write stamp of values read or appended
        int32_t knownShift = 0;     ///< added to a known entry's offset to place it in the host block
    };

    Rebufferizer();
    Rebufferizer(const Rebufferizer&) = delete;
    Rebufferizer& operator=(const Rebufferizer&) = delete;
    ~Rebufferizer();

    /// Takes the processor's description (block size, channel, feedback, side-chain and MIDI
    /// port counts, generation), sizes the buffer blocks, points both contexts at them, stores
    /// the handler's id offset, and resets. Allocates: controller's thread only.
    void Configure(const Info_V6& info, uint32_t idOffset);
    /// Zeroes the output and feedback blocks, forgets buffered frames and the block transport.
    void Reset() noexcept;
    /// Sets the internal block size and resets the buffered frames and the block transport.
    void SetInternalBlockSize(uint32_t blockSize) noexcept;

    /// Processes one host block; false (nothing processed, a message reported) when the host
    /// context has more inputs or outputs, or other feedback channels, than configured.
    bool Process(CorvaneProcessData& host, ValueReader reader, BlockCallback callback) noexcept;

    /// Boundary step producing into a 12-byte packet list. For each run of equal id in the
    /// sorted host packets, the value at boundary `position` (see the class comment) is
    /// appended as {id, offset, value} while the list has room.
    static void AppendBoundaryValues(const ParamPacket* hostPackets, uint32_t hostCount, PacketOutput output,
                                     PendingList known, const BoundaryArguments& arguments,
                                     ValueReader reader) noexcept;
    /// The same computation recorded into the pending list: an entry among the first K with the
    /// id takes the new offset and value; otherwise {id, offset, value, stamp - 1} is appended
    /// while the list has room.
    static void UpsertBoundaryValues(const ParamPacket* hostPackets, uint32_t hostCount, PendingList known,
                                     const BoundaryArguments& arguments, ValueReader reader) noexcept;

    // ---- State (tests and the handler) ------------------------------------------------------

    void SetRebufferingSettings(RebufferingSettings settings) noexcept { mFixed = settings; }
    RebufferingSettings GetRebufferingSettings() const noexcept { return mFixed; }
    void ResetBufferedFrames() noexcept { mBufferedFrames = 0; }
    uint32_t GetBufferedFrames() const noexcept { return mBufferedFrames; }
    uint8_t GetResetMark() const noexcept { return mResetMark; }
    uint32_t GetInternalBlockSize() const noexcept { return static_cast<uint32_t>(mInfo.mBlockSize); }
    uint32_t GetIdOffset() const noexcept { return mIdOffset; }
    void SetIdOffset(uint32_t offset) noexcept { mIdOffset = offset; }
    const Info_V6& GetInfo() const noexcept { return mInfo; }
    /// Set for processors that report their MIDI output in the block context (generation 8 and
    /// later): the process entry then does not ask for MIDI output separately.
    bool HasNoMidiOutput() const noexcept { return mNoMidiOutput; }
    void SetNoMidiOutput(bool on) noexcept { mNoMidiOutput = on; }
    /// Strict block size (the maker's standalone host): a host block whose length differs from
    /// the fixed size is refused by the process paths instead of being rebuffered. Off by default.
    bool IsStrictBlockSize() const noexcept { return mStrictBlockSize; }
    void SetStrictBlockSize(bool on) noexcept { mStrictBlockSize = on; }
    /// Internal blocks completed in the last call.
    int32_t GetBlockCounter() const noexcept { return mBlockCounter; }
    uint32_t GetWriteStamp() const noexcept { return mWriteStamp; }
    uint32_t GetReadStamp() const noexcept { return mReadStamp; }
    uint32_t GetPendingCount() const noexcept { return mPendingCount; }
    const PendingParam* GetPending() const noexcept { return mPending.get(); }
    ProcessDataWithBuffers& GetProcessorContext() noexcept { return mProcessorContext; }
    ProcessDataWithBuffers& GetHostSideContext() noexcept { return mHostSideContext; }

private:
    /// Channel blocks of 4096 floats in one allocation and the pointers to their starts.
    struct BlockSet
    {
        std::vector<float> storage;
        std::vector<float*> pointers;
        void Resize(uint32_t count);
        void Clear() noexcept;
    };

    /// The host's transport as the internal blocks take it.
    struct HostTransport
    {
        float tempo = 0.0f;
        float position = 0.0f; ///< quarter notes
        bool playing = false;
        float step = 0.0f;     ///< quarter notes per sample
    };

    /// How the current host block is cut.
    struct BlockShape
    {
        bool shortHostBlock = false; ///< shorter than one internal block
        bool direct = false;         ///< each internal block goes straight to the host
        uint32_t hostFrames = 0;
    };

    bool AcceptsHostLayout(const CorvaneProcessData& host) const noexcept;
    /// Channel counts, transport and block size of both contexts; the side-chain count used.
    uint32_t MirrorHostLayout(const CorvaneProcessData& host, uint32_t internal) noexcept;
    HostTransport ReadHostTransport(const CorvaneProcessData& host) const noexcept;
    /// Replays the pending values once they are due; else keeps the read stamp within its lag.
    void ReplayOrCatchUp(bool shortHostBlock, uint32_t frames, uint32_t internal) noexcept;
    /// Completes the internal block with `needed` host frames and runs it.
    void RunInternalBlock(CorvaneProcessData& host, uint32_t needed, uint32_t sideChains, BlockShape shape,
                          const HostTransport& transport, ValueReader reader, BlockCallback callback) noexcept;
    /// Takes the host block's last `remaining` frames into the internal block being filled.
    void BufferPartialBlock(CorvaneProcessData& host, uint32_t remaining, uint32_t sideChains, bool shortHostBlock,
                            ValueReader reader) noexcept;
    void CopyInputs(const CorvaneProcessData& host, uint32_t hostOffset, uint32_t frames, uint32_t sideChains) noexcept;
    void AddMidiSpan(const CorvaneProcessData& host, uint32_t hostOffset, uint32_t frames, bool reachesEnd) noexcept;
    void ScheduleParamChanges(uint32_t hostOffset, bool shortHostBlock, ValueReader reader) noexcept;
    void UpdatePendingParams(uint32_t hostFrames, ValueReader reader) noexcept;
    /// After each span: moves the pending offsets into the host block, records the values at
    /// the span's end, and marks every entry as known from the next frame of the block.
    void UpdatePendingAfterSpan(uint32_t spanLength, ValueReader reader) noexcept;
    void ReplayPending() noexcept;
    bool HostHasParam(uint32_t id) const noexcept;
    void SortHostPackets(const CorvaneProcessData& host) noexcept;
    void Deliver(CorvaneProcessData& source, CorvaneProcessData& host, uint32_t frames, bool consuming) noexcept;
    void CollectBlockOutputs() noexcept;
    void DropReplayedPending() noexcept;

    Info_V6 mInfo;
    BlockSet mInputs;
    BlockSet mSideChains;
    BlockSet mOutputs;
    BlockSet mFeedback;
    ProcessDataWithBuffers mProcessorContext;
    ProcessDataWithBuffers mHostSideContext;
    std::unique_ptr<PendingParam[]> mPending;
    uint32_t mPendingCount = 0;
    std::unique_ptr<ParamPacket[]> mSortedHost;   ///< the host's parameter input sorted by id, offset
    std::unique_ptr<ParamPacket[]> mSortScratch;  ///< merge-sort scratch of the same size
    uint32_t mSortedCount = 0;
    uint32_t mBufferedFrames = 0;
    uint32_t mIdOffset = 0;
    float mBlockTempo = 0.0f;
    float mBlockStartPosition = 0.0f;
    uint8_t mBlockPlaying = 0;
    uint8_t mResetMark = 0; ///< 1 once reset; the block transport bytes' companion in the record
    RebufferingSettings mFixed;
    int32_t mBlockCounter = 0;
    uint32_t mWriteStamp = 1;
    uint32_t mReadStamp = 0;
    uint32_t mHostOffset = 0; ///< position in the current host block (during Process)
    bool mNoMidiOutput = false;
    bool mStrictBlockSize = false;
};

} // namespace Corvane::WrapperLib
