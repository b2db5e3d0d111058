#pragma once

#include "basictools/log/AudioThreadLog.h"
#include "dsp/module/ModuleProcessData.h"
#include "dsp/module/ParamNameBuffer.h"
#include "processor/interface/ProcessorBoundary.h"
#include "processor/synth/SynthProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace Corvane::Processor
{

/// Adapts a module-tree processor (the `Tree`, built on the synth frame) to the host's newest
/// processor interface: description record, MIDI queue, one run of the tree per internal
/// block, parameter access by global index, and two parameters of its own after the tree's:
/// "ToolTipUpdate" (a request for a value's display text) and "ToolTipText" (the 256-byte
/// data parameter that answers it, reported through GetOutputDataEvents).
///
/// Internal blocks are 64 frames, 128 from 192 kHz on; the host cuts its blocks to that size
/// and flushes denormals around each call. Every message of a block takes effect at the
/// block's start. All per-block operations allocate nothing and take no lock.
///
/// `Variant` tags the processor family; it changes nothing here.
template <typename Tree, int Variant>
class DsplibProcessor final : public IProcessor_V9
{
public:
    static constexpr int32_t kInterfaceVersion = 9;
    static constexpr float kMinSampleRate = 44100.0f;
    static constexpr float kMaxSampleRate = 192000.0f;
    static constexpr uint32_t kMidiPacketCapacity = dsp::EventQueue::kCapacity;
    static constexpr uint32_t kTooltipTextSize = 256;

    DsplibProcessor() : IProcessor_V9(MakeInfo())
    {
        mTooltipEvent = DataPacket{};
        mTooltipText.fill('\0');
        if (mInfoRecord->mNbMidiOutputPorts != 0)
        {
            mPortQueues.resize(static_cast<std::size_t>(mInfoRecord->mNbMidiOutputPorts));
            mPortPackets.resize(static_cast<std::size_t>(mInfoRecord->mNbMidiOutputPorts));
        }
        InfoV6().mMaxSampleRate = kMaxSampleRate;
    }

    ~DsplibProcessor() override = default;

    /// The adaptor's two parameters follow the tree's.
    uint32_t TooltipUpdateIndex() const noexcept { return mTree.GetParamCount(); }
    uint32_t TooltipTextIndex() const noexcept { return mTree.GetParamCount() + 1; }
    uint32_t TotalParamCount() const noexcept { return mTree.GetParamCount() + 2; }

    Tree& GetTree() noexcept { return mTree; }
    /// The MIDI queued for the next block.
    const dsp::EventQueue& GetMidiIn() const noexcept { return mMidiIn; }
    bool IsReady() const noexcept { return mReady; }

    // ---- IProcessor -------------------------------------------------------------------

    Info* GetInfo() override { return mInfoRecord; }

    bool ProcessGen1(CorvaneProcessData*) override { return false; }

    /// A set-up that fails (no memory for the buffers) leaves the processor silent, never a
    /// half-prepared tree that processes; the host hears of it through the result and its handler.
    bool SetSampleRate(const float* sampleRate) override
    {
        mReady = true;
        const float rate = ClampRate(sampleRate != nullptr ? *sampleRate : kMaxSampleRate);
        try
        {
            mTree.Initialize(rate, GetInternalBlockSize(rate));
        }
        catch (const std::exception& error)
        {
            mReady = false;
            if (mHandler != nullptr)
                mHandler->LogMessage((std::string("processor set-up failed: ") + error.what()).c_str(),
                                     IProcessorHandler::kLogError);
        }
        DrainAudioThreadLog();
        return mReady;
    }

    bool Terminate() override
    {
        mTree.Clear();
        DrainAudioThreadLog();
        return IProcessor_V9::Terminate();
    }

    bool GetParamValue(uint32_t index, float* value) override
    {
        if (value == nullptr)
            return false;
        if (index == TooltipUpdateIndex())
            return true;
        if (index < TooltipUpdateIndex())
            *value = mTree.GetParamNormalized(index);
        return *value != -1.0f;
    }

    bool SetParamValue(uint32_t index, float value) override
    {
        if (index < TooltipUpdateIndex())
            return mTree.SetParamNormalized(index, value);
        if (index == TooltipUpdateIndex())
        {
            RequestTooltip(value);
            return true;
        }
        return false;
    }

    bool GetParamData(uint32_t index, void* buffer, uint32_t* size) override
    {
        if (index == TooltipTextIndex())
            return true;
        if (index >= TooltipUpdateIndex() || size == nullptr)
            return false;
        const ParamData data = mTree.GetParamData(index);
        if (data.size > 0 && *size >= data.size && buffer != nullptr && data.data != nullptr)
        {
            *size = data.size;
            std::memcpy(buffer, data.data, data.size);
            return true;
        }
        *size = data.size;
        return false;
    }

    bool SetParamData(uint32_t index, const void* data, uint32_t* size) override
    {
        if (index == TooltipTextIndex())
            return true;
        if (index < TooltipUpdateIndex())
            return mTree.SetParamData(index, data, size != nullptr ? *size : 0);
        return false;
    }

    bool GetParamInfo(uint32_t index, ParamInfo* info) override
    {
        if (info == nullptr || index >= TotalParamCount())
            return false;
        if (index == TooltipUpdateIndex())
        {
            CopyName(info, "ToolTipUpdate");
            return true;
        }
        if (index == TooltipTextIndex())
        {
            info->kind = ParamInfo::kKindData;
            info->dataSize = kTooltipTextSize;
            CopyName(info, "ToolTipText");
            return true;
        }

        std::memset(info->name, 0, sizeof(info->name));
        dsp::ParamNameBuffer buffer(info->name, static_cast<uint32_t>(sizeof(info->name)));
        mTree.GetParameterName(index, buffer);
        if (buffer.written == 0)
            return false;
        if (buffer.IsTruncated())
        {
            if (mHandler != nullptr)
            {
                const std::string message = "Param name too long: (" + std::to_string(buffer.required) +
                                            " chars instead of " + "256" + ") : " +
                                            std::string(info->name, std::min<std::size_t>(255, buffer.written));
                mHandler->LogMessage(message.c_str(), IProcessorHandler::kLogError);
            }
            return false;
        }
        const ParamData data = mTree.GetParamData(index);
        if (data.size > 0)
        {
            info->kind = ParamInfo::kKindData;
            info->dataSize = data.size;
        }
        return true;
    }

    bool GetParamIdAndName(uint32_t index, int32_t* id, ParamInfo* info) override
    {
        if (index >= TotalParamCount())
            return false;
        if (id != nullptr)
            *id = static_cast<int32_t>(index);
        return GetParamInfo(index, info);
    }

    // ---- IProcessor_V2 .. V5 ----------------------------------------------------------

    int32_t GetParamCount() override { return static_cast<int32_t>(TotalParamCount()); }

    bool PushMidiEvent(const MidiPacket* packet) override
    {
        if (packet != nullptr)
            mMidiIn.PushShortMessage(packet->status, packet->data1, packet->data2);
        return true;
    }

    bool ClearEventQueues() override
    {
        mMidiIn.count = 0;
        mMidiOut.count = 0;
        for (dsp::EventQueue& queue : mPortQueues)
            queue.count = 0;
        return true;
    }

    bool GetOutputParamChanges(ParamPacket** records, int32_t* count) override
    {
        auto& queue = mTree.GetOutputPackets();
        const uint32_t queued = queue.Count();
        if (records != nullptr)
            *records = queue.Packets();
        if (count != nullptr)
            *count = static_cast<int32_t>(queued);
        queue.Clear();
        return queued > 0;
    }

    bool GetOutputDataEvents(DataPacket** records, int32_t* count) override
    {
        if (mTooltipPending)
        {
            mTooltipEvent = DataPacket{TooltipTextIndex(), 0, kTooltipTextSize, mTooltipText.data()};
            mTooltipPending = false;
            if (records != nullptr)
                *records = &mTooltipEvent;
            if (count != nullptr)
                *count = 1;
            return true;
        }
        // No parameter of the tree reports data: its queue is always empty.
        if (records != nullptr)
            *records = nullptr;
        if (count != nullptr)
            *count = 0;
        return false;
    }

    uint32_t GetInternalBlockSize(float sampleRate) override
    {
        return ClampRate(sampleRate) >= kMaxSampleRate ? 128u : 64u;
    }

    int32_t GetProcessingLatency() override { return mTree.GetProcessingLatency(); }

    // ---- IProcessor_V6 .. V9 ----------------------------------------------------------

    bool ProcessGen6(CorvaneProcessData*) override { return false; }
    Info_V5* GetInfoRecord() override { return mInfoRecord; }
    bool IsLoading() override { return mTree.GetEngine().IsUpdatingFlag(); }
    void Idle() override
    {
        auto& engine = mTree.GetEngine();
        engine.Tick();
        engine.IsUpdating();
    }

    bool Process(CorvaneProcessData* data) override
    {
        if (data == nullptr)
            return false;
        ClearOutputs(*data);
        if (!mReady)
            return true;

        dsp::ModuleProcessData block;
        block.inputs = data->inputs;
        block.nbInputs = data->nbInputs;
        block.sideChainInputs = data->sideChainInputs;
        block.nbSideChainInputs = data->nbSideChainInputs;
        block.outputs = data->outputs;
        block.nbOutputs = data->nbOutputs;
        block.auxOutputs = data->auxOutputs;
        block.nbAuxOutputs = data->nbAuxOutputs;
        block.nbFrames = data->nbFrames;
        block.midiIn = &mMidiIn;
        block.midiOut = &mMidiOut;
        block.tempo = data->transport.tempo;
        block.songPosition = data->songPosition;
        block.playing = data->transport.playing != 0;
        block.offline = data->transport.offline == 1 ? 1 : 0;
        block.reservedInt = data->reservedInt;
        block.reservedFloat = data->reservedFloat;
        dsp::RunModule(mTree, block);

        data->midiOut.count = ConvertMidi(mMidiOut, mMidiOutPackets.data());
        data->midiOut.packets = mMidiOutPackets.data();
        if (data->midiPortOutputs != nullptr)
        {
            const uint32_t ports = std::min<uint32_t>(data->nbMidiPortOutputs, static_cast<uint32_t>(mPortQueues.size()));
            for (uint32_t p = 0; p < ports; ++p)
                if (MidiPortOutput* port = data->midiPortOutputs[p])
                {
                    port->count = ConvertMidi(mPortQueues[p], mPortPackets[p].data());
                    port->packets = mPortPackets[p].data();
                }
        }
        return true;
    }

    Info_V6* GetInfoRecordV6() override { return &InfoV6(); }

private:
    static Info_V6* MakeInfo()
    {
        auto* info = new Info_V6();
        info->mVersion = kInterfaceVersion;
        info->mMinSampleRate = kMinSampleRate;
        info->mMaxSampleRate = 384000.0f; // lowered once construction is complete
        return info;
    }

    Info_V6& InfoV6() noexcept { return static_cast<Info_V6&>(*mInfoRecord); }

    float ClampRate(float rate) noexcept
    {
        const Info_V6& info = InfoV6();
        if (std::isnan(rate))
            return info.mMaxSampleRate;
        if (rate > info.mMaxSampleRate)
            return info.mMaxSampleRate;
        if (rate < info.mMinSampleRate)
            return info.mMinSampleRate;
        return rate;
    }

    static void CopyName(ParamInfo* info, const char* name) noexcept
    {
        std::snprintf(info->name, sizeof(info->name), "%s", name);
    }

    /// Silence in every channel the host lists (its counts are full width: no count wraps).
    static void ClearOutputs(CorvaneProcessData& data) noexcept
    {
        const std::size_t frames = data.nbFrames;
        if (data.outputs != nullptr)
            for (uint32_t c = 0; c < data.nbOutputs; ++c)
                if (data.outputs[c] != nullptr)
                    std::fill_n(data.outputs[c], frames, 0.0f);
        if (data.auxOutputs != nullptr)
            for (uint32_t c = 0; c < data.nbAuxOutputs; ++c)
                if (data.auxOutputs[c] != nullptr)
                    std::fill_n(data.auxOutputs[c], frames, 0.0f);
    }

    /// Short messages of `queue` into `packets` (at most 256), in order; returns the count.
    static uint32_t ConvertMidi(const dsp::EventQueue& queue, MidiPacket* packets) noexcept
    {
        uint32_t written = 0;
        const uint32_t count = std::min(queue.count, dsp::EventQueue::kCapacity);
        for (uint32_t i = 0; i < count && written < kMidiPacketCapacity; ++i)
        {
            const dsp::ModuleEvent& event = queue.events[i];
            if (event.kind != dsp::ModuleEvent::kShortMessage)
                continue;
            packets[written++] = MidiPacket{event.status, event.data1, event.data2, 0, 0, 3};
        }
        return written;
    }

    void RequestTooltip(float value) noexcept
    {
        if (!(value >= 0.0f) || value >= static_cast<float>(TotalParamCount()))
            return;
        mTooltipPending = true;
        mTree.ValueToText(static_cast<uint32_t>(value), kTooltipTextSize, mTooltipText.data());
    }

    /// Messages the audio thread left for the log (dropped output packets, ...), written out
    /// from a call that is allowed to log.
    static void DrainAudioThreadLog() { AudioThreadLog::GetInstance().Drain(); }

    Tree mTree;
    dsp::EventQueue mMidiIn;
    dsp::EventQueue mMidiOut;
    std::vector<dsp::EventQueue> mPortQueues;
    std::array<MidiPacket, kMidiPacketCapacity> mMidiOutPackets{};
    std::vector<std::array<MidiPacket, kMidiPacketCapacity>> mPortPackets;
    DataPacket mTooltipEvent;
    std::array<char, kTooltipTextSize> mTooltipText{};
    bool mTooltipPending = false;
    bool mReady = false;
};

} // namespace Corvane::Processor
