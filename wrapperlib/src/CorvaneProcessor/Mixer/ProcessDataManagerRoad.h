#pragma once

#include "wrapperlib/src/CorvaneProcessor/Mixer/IMixerDataRoad.h"

#include <atomic>

namespace Corvane::WrapperLib
{

class ProcessDataManager;

/// The mixer's process-data road over the plug-in's ProcessDataManager.
class ProcessDataManagerRoad final : public IMixerDataRoad
{
public:
    explicit ProcessDataManagerRoad(ProcessDataManager& manager) noexcept : mManager(manager) {}

    bool SetUpCorvaneProcessData(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& context, uint32_t slot,
                                 PlugInHandler* handler, bool mainInstance) override;
    void SetUpAudio(Steinberg::Vst::ProcessData& host, Processor::CorvaneProcessData& context,
                    PlugInHandler* handler) override;
    bool SetUpParams(Steinberg::Vst::IParameterChanges* changes, Processor::CorvaneProcessData& context, uint32_t slot,
                     PlugInHandler* handler) override;
    void SetUpMidi(Steinberg::Vst::ProcessData& host, Processor::CorvaneProcessData& context, uint32_t slot,
                   PlugInHandler* handler, int32_t* midiMode) override;
    bool TearDownCorvaneProcessData(Processor::CorvaneProcessData& context, Steinberg::Vst::ProcessData& host,
                                    uint32_t slot, PlugInHandler* handler, bool mainInstance) override;
    bool AddParameterPacketOnOutputQueue(const Processor::ParamPacket& packet, uint32_t slot) override;
    uint32_t GetActiveNoteCount(uint32_t slot) const override;
    /// The process-data manager keeps no MIDI-controller value cache yet: the mark lives here.
    bool IsControllerCacheRunning() const override { return mCacheRunning.load(std::memory_order_relaxed); }
    void SetControllerCacheRunning(bool running) override { mCacheRunning.store(running, std::memory_order_relaxed); }
    void MarkProcessingRestart(bool restarted) override;

private:
    ProcessDataManager& mManager;
    std::atomic<bool> mCacheRunning{false};
};

} // namespace Corvane::WrapperLib
