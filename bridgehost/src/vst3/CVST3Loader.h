#pragma once

// The VST3 host context of one hosted plug-in: creates, initialises and connects its processor
// and controller, answers it as its host, prepares buses, events, parameter-change rings and the
// MIDI mapping, sets up and runs its processing per AAX block, turns its edits into AAX touch,
// set and release calls, and brings the processor's output values to the controller every 50 ms.

#include "bridgehost/src/vst3/HostTimer.h"
#include "bridgehost/src/vst3/IFakeHost.h"
#include "bridgehost/src/vst3/ParameterChangeTransfer.h"

#include "platform/vst3/HostProcessData.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <array>
#include <atomic>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane::BridgeHost
{

class CVST3Loader final : public Steinberg::Vst::IHostApplication,
                          public Steinberg::Vst::IComponentHandler,
                          public Steinberg::Vst::IUnitHandler
{
public:
    /// The name the hosted controller recognises the bridge by.
    static constexpr const char* kHostName = "Corvane AAX Wrapper";
    /// Frames announced to the hosted processor: longer AAX blocks are cut into blocks of this size.
    static constexpr int32_t kMaxBlockFrames = 4096;
    static constexpr int32_t kEventCapacity = 2048;
    /// Points one parameter can carry in one block.
    static constexpr size_t kPointCapacity = 256;
    static constexpr int kMidiChannels = 16;
    static constexpr int kMidiControllers = 130; ///< 0-127, channel pressure 128, pitch bend 129
    static constexpr int kChannelPressure = 128;
    static constexpr int kPitchBend = 129;
    using MidiMappingTables = std::array<std::array<int32_t, kMidiControllers>, kMidiChannels>;

    /// Creates the class of `classId` from `factory` (one reference of the factory is released
    /// here) and runs InitPlugin. IsInitialized tells whether that succeeded.
    CVST3Loader(Steinberg::IPluginFactory* factory, const Steinberg::TUID classId, IFakeHostOwner& owner);
    ~CVST3Loader();
    CVST3Loader(const CVST3Loader&) = delete;
    CVST3Loader& operator=(const CVST3Loader&) = delete;

    bool IsInitialized() const noexcept { return mInitialized; }
    bool setupProcessing(bool offline);
    /// Hands over the AAX channel buffers of the next block (inputs and outputs, two each) and
    /// reports the processor's latency as last asked (audio thread: the processor is not asked here).
    void SetAudioBuffers(float* const* inputs, float* const* outputs);
    /// Takes what a restart rebuilt (buses with their event lists, MIDI mapping) at the start of
    /// a block, before the block's MIDI is converted (audio thread).
    void TakeRestartChanges() noexcept;
    /// Runs the processor on `frames` frames of the buffers last handed over.
    void ProcessBlock(int32_t frames);
    /// Moves the processor's output values into the controller (the timer's work).
    void onTimer();

    /// The changes of the next block, filled on the audio thread by the MIDI conversion.
    platform::vst3::EventList* GetInputEvents() noexcept
    {
        return mLayout != nullptr ? mLayout->blockEvents.get() : nullptr;
    }
    platform::vst3::ParameterChanges& GetInputChanges() noexcept { return mBlockChanges; }
    /// Queues a change for the processor's next block (any thread but the audio thread).
    void AddChangeForProcessing(Steinberg::Vst::ParamID id, double value, int32_t offset);
    void SetStateRestored() noexcept { mStateRestored.store(true, std::memory_order_release); }
    bool HasProcessContext() const noexcept { return mProcessData.processContext != nullptr; }
    Steinberg::Vst::ProcessContext& GetProcessContext() noexcept { return mProcessContext; }

    Steinberg::Vst::IAudioProcessor* GetProcessor() const noexcept { return mProcessor; }
    Steinberg::Vst::IEditController* GetController() const noexcept { return mController; }
    /// The mapped parameter of a channel's controller; -1 when none (or no mapping).
    int32_t GetMidiMapping(int channel, int controller) const noexcept;
    bool HasMidiMapping(int channel) const noexcept { return mMidiTables != nullptr && channel >= 0 && channel < kMidiChannels; }
    /// The program-change parameter of a channel and its step count; -1 and 0 for none.
    int32_t GetProgramChangeParameter(int channel, int32_t& stepCount) const noexcept;
    int32_t GetBypassParameterIndex() const noexcept { return mBypassParameterIndex; }
    const std::string& GetBypassParameterID() const noexcept { return mBypassParameterID; }
    int32_t GetChannelMode() const noexcept { return 1; }
    bool IsConnected() const noexcept { return mConnected; }
    bool IsControllerSeparate() const noexcept { return mControllerInitialised; }
    /// Entries a ring of changes has (2 x the hosted parameter count).
    size_t GetRingEntries() const noexcept { return mRingEntries; }
    /// How a restart with 0x4 reads a hosted parameter's value: the host emulation's
    /// GetParameterInfo, false for a parameter that gets no AAX parameter. Without one that
    /// restart sends no value.
    using ParameterValueReader = std::function<bool(int32_t index, float& value)>;
    void SetParameterValueReader(ParameterValueReader reader) { mParameterValueReader = std::move(reader); }
    /// The window timer's period, zero before InitPlugin started it.
    std::chrono::milliseconds GetTimerPeriod() const noexcept
    {
        return mTimer != nullptr ? mTimer->Period() : std::chrono::milliseconds{0};
    }
    /// The activated buses of the current arrangement (bit i = bus index i) and the channels
    /// they carry; all 0 without component.
    struct ActiveBuses
    {
        uint64_t mainInputs = 0;
        uint64_t auxInputs = 0;
        uint64_t mainOutputs = 0;
        int32_t inputChannels = 0;
        int32_t outputChannels = 0;
    };
    ActiveBuses GetActiveBuses() const noexcept;

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;
    // IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    // IUnitHandler
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID) override { return 0; }
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID, Steinberg::int32) override
    {
        return 0;
    }
    // FUnknown: not reference counted, the fake host deletes this object.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    bool InitPlugin();
    void PrepareParameterChanges();
    void PrepareBuses();
    void BuildMidiMapping();
    /// Asks the processor for its latency (setup and latency restarts, never the audio thread:
    /// the plug-in answers under its host-call lock) and reports it.
    void UpdateLatency();
    /// Reports the latency last asked for to the AAX controller.
    void ReportLatency();
    /// One call of the processor on frames [start, start + frames) of a block of `blockFrames`.
    void ProcessChunk(int32_t start, int32_t frames, int32_t blockFrames);

    struct Bus
    {
        std::vector<float*> channels;
        bool main = false;
    };
    /// The buses of one bus arrangement with their buffers: the AAX buffers of the block and the
    /// silent channels and scratch memory of whatever they do not cover; and the event lists of
    /// the event buses the component has (none for a direction without event bus).
    struct BusLayout
    {
        /// The block's input events as they arrive, those of one processor call, the output events.
        std::unique_ptr<platform::vst3::EventList> blockEvents;
        std::unique_ptr<platform::vst3::EventList> inputEvents;
        std::unique_ptr<platform::vst3::EventList> outputEvents;
        std::vector<Bus> inputs;
        std::vector<Bus> outputs;
        std::vector<Steinberg::Vst::AudioBusBuffers> inputBuffers;
        std::vector<Steinberg::Vst::AudioBusBuffers> outputBuffers;
        std::vector<float> silence;
        std::vector<std::vector<float>> scratchOutputs;
        uint64_t mainInputMask = 0;
        uint64_t auxInputMask = 0;
        uint64_t mainOutputMask = 0;
        int32_t inputChannels = 0; ///< of the activated buses
        int32_t outputChannels = 0;
    };
    /// A value rebuilt off the audio thread and taken by it at the start of a block, without
    /// allocating, freeing or locking there: the value it replaces waits in `retired` until
    /// another thread frees it, and none is taken while one waits.
    template <class T> struct AudioHandoff
    {
        std::atomic<T*> pending{nullptr};
        std::atomic<T*> retired{nullptr};
        AudioHandoff() = default;
        AudioHandoff(const AudioHandoff&) = delete;
        AudioHandoff& operator=(const AudioHandoff&) = delete;
        ~AudioHandoff()
        {
            delete pending.load();
            delete retired.load();
        }
        /// Any thread but the audio thread; a pending value not yet taken is replaced.
        void Publish(std::unique_ptr<T> next)
        {
            Reclaim();
            delete pending.exchange(next.release(), std::memory_order_acq_rel);
        }
        /// Any thread but the audio thread.
        void Reclaim() { delete retired.exchange(nullptr, std::memory_order_acq_rel); }
        /// The audio thread: true when `current` was replaced.
        bool Take(std::unique_ptr<T>& current) noexcept
        {
            if (retired.load(std::memory_order_acquire) != nullptr)
                return false;
            T* next = pending.exchange(nullptr, std::memory_order_acq_rel);
            if (next == nullptr)
                return false;
            retired.store(current.release(), std::memory_order_release);
            current.reset(next);
            return true;
        }
    };
    int32_t ActivateBuses(Steinberg::Vst::BusDirection direction, std::vector<Bus>& buses, uint64_t& mainMask,
                          uint64_t& auxMask);
    /// Builds the bus arrangement the component has now (activating its buses) with its event lists.
    std::unique_ptr<BusLayout> BuildBusLayout();
    std::unique_ptr<MidiMappingTables> BuildMidiTables();
    /// Points the process data at the current layout's buffers (audio thread after a swap).
    void UseBusLayout() noexcept;

    IFakeHostOwner& mOwner;
    Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
    Steinberg::Vst::IComponent* mComponent = nullptr;
    Steinberg::Vst::IEditController* mController = nullptr;
    Steinberg::Vst::IUnitInfo* mUnitInfo = nullptr;
    Steinberg::Vst::IMidiMapping* mMidiMapping = nullptr;
    bool mInitialized = false;
    bool mComponentInitialised = false;
    bool mControllerInitialised = false; ///< the controller is an object of its own
    bool mConnected = false;
    bool mProcessing = false;
    int32_t mProcessMode = Steinberg::Vst::kRealtime;
    std::atomic<bool> mStateRestored{false};
    std::atomic<int32_t> mLatency{0};

    Steinberg::Vst::ProcessData mProcessData{};
    Steinberg::Vst::ProcessContext mProcessContext{};
    /// The arrangement the audio thread processes with; a restart's new one waits in the handoff.
    std::unique_ptr<BusLayout> mLayout;
    AudioHandoff<BusLayout> mLayoutHandoff;
    std::array<float*, 2> mAaxInputs{};
    std::array<float*, 2> mAaxOutputs{};

    /// The block's changes as they arrive, and the ones of one processor call.
    platform::vst3::ParameterChanges mBlockChanges{0};
    platform::vst3::ParameterChanges mInputChanges{0};
    platform::vst3::ParameterChanges mOutputChanges{0};

    size_t mRingEntries = 0;
    ParameterChangeTransfer mToProcessor;
    std::mutex mToProcessorProducers; ///< edits and host changes come from several threads
    ParameterValueReader mParameterValueReader;
    std::mutex mTimerPass; ///< one timer pass at a time: the queue from the processor has one reader
    ParameterChangeTransfer mFromProcessor;

    /// Read by the MIDI conversion on the audio thread; a restart's new tables wait in the handoff.
    std::unique_ptr<MidiMappingTables> mMidiTables;
    AudioHandoff<MidiMappingTables> mMidiTablesHandoff;
    std::array<int32_t, kMidiChannels> mProgramChangeParameters{};
    std::array<int32_t, kMidiChannels> mProgramChangeSteps{};
    int32_t mBypassParameterIndex = -1;
    std::string mBypassParameterID;

    std::unique_ptr<HostTimer> mTimer;
};

} // namespace Corvane::BridgeHost
