#pragma once

// One effect instance as the harness hosts it: its parameters object, the controller, the
// transport, the MIDI nodes, the automation recorder and the context fields the process
// procedure receives.

#include "tools/aaxhost/Description.h"

#include "platform/aax/AAX_CEffectParameters.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane::Tools::AaxHost
{

/// One touch, release or set-value request the plug-in sent to the host's automation.
struct AutomationEvent
{
    enum class Kind
    {
        Touch,
        Release,
        SetValue,
    };
    Kind kind = Kind::Touch;
    std::string id;
    double value = 0.0;

    bool operator==(const AutomationEvent&) const = default;
};

/// The host's automation: records every event and answers a set-value request at once with
/// UpdateParameterNormalizedValue on the instance's parameters object. A hosted plug-in's edits
/// arrive on its own thread: recording is serialised (read `events` once those threads stopped).
class AutomationRecorder final : public aax::AAX_IAutomationDelegate
{
public:
    void Attach(aax::AAX_IEffectParameters* parameters) noexcept { mParameters = parameters; }
    aax::AAX_Result TouchParameter(aax::AAX_CParamID id) override;
    aax::AAX_Result ReleaseParameter(aax::AAX_CParamID id) override;
    aax::AAX_Result PostSetValueRequest(aax::AAX_CParamID id, double normalizedValue) override;

    std::vector<AutomationEvent> events;

private:
    void Record(AutomationEvent event);

    std::mutex mMutex;
    aax::AAX_IEffectParameters* mParameters = nullptr;
};

/// The host's side of one instance: a settable sample rate, the latencies the plug-in reported,
/// and the packets posted since the last flush.
class HostController final : public aax::AAX_IController
{
public:
    aax::AAX_Result GetSampleRate(float* sampleRate) const override;
    aax::AAX_Result SetSignalLatency(int32_t samples) override;
    aax::AAX_Result PostPacket(aax::AAX_CFieldIndex field, const void* payload, uint32_t payloadSize) override;
    aax::AAX_IAutomationDelegate* GetAutomationDelegate() override { return &automation; }

    struct Packet
    {
        aax::AAX_CFieldIndex field = 0;
        std::vector<unsigned char> payload;
    };

    float sampleRate = 48000.0f;
    std::vector<int32_t> latencies; ///< every SetSignalLatency, in order
    std::vector<Packet> pendingPackets;
    int32_t postedPacketCount = 0; ///< all packets posted since the instance was made
    AutomationRecorder automation;
};

class HostTransport final : public aax::AAX_ITransport
{
public:
    aax::AAX_Result GetCurrentTempo(double* value) const override;
    aax::AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
    aax::AAX_Result IsTransportPlaying(bool* value) const override;
    aax::AAX_Result GetCurrentNativeSampleLocation(int64_t* value) const override;
    aax::AAX_Result GetCurrentTickPosition(int64_t* value) const override;
    aax::AAX_Result GetCustomTickPosition(int64_t* value, int64_t sampleLocation) const override;

    double tempo = 120.0;
    int32_t meterNumerator = 4;
    int32_t meterDenominator = 4;
    bool playing = false;
    int64_t sampleLocation = 0;
    int64_t ticks = 0;
    int64_t ticksPerSample = 0; ///< custom tick positions: ticks + (location - sampleLocation) * this
};

/// A MIDI node field: the packets of the next block, and the packets the plug-in posted.
class HostMidiNode final : public aax::AAX_IMIDINode
{
public:
    explicit HostMidiNode(HostTransport& transport) : mTransport(transport) {}
    aax::AAX_CMidiStream* GetNodeBuffer() override;
    aax::AAX_Result PostMIDIPacket(aax::AAX_CMidiPacket* packet) override;
    aax::AAX_ITransport* GetTransport() override { return &mTransport; }

    std::vector<aax::AAX_CMidiPacket> incoming; ///< what GetNodeBuffer shows
    std::vector<aax::AAX_CMidiPacket> posted;

private:
    HostTransport& mTransport;
    aax::AAX_CMidiStream mStream;
};

/// An instance: made from a parameters object (owned) and the component it runs. Its context
/// holds one pointer per declared field: the input and output channel arrays (stereo), the
/// private-data blocks (filled by ResetFieldData), the frame count, the MIDI nodes, the sample
/// rate and the data-in packets.
class HostInstance
{
public:
    /// Initializes the parameters object with the controller (at that sample rate) and fills
    /// the private data. `initializeResult` receives Initialize's result.
    HostInstance(std::unique_ptr<aax::AAX_IEffectParameters> parameters, const ComponentRecord& component,
                 aax::AAX_Result& initializeResult, float sampleRate = kDefaultSampleRate);
    ~HostInstance();
    HostInstance(const HostInstance&) = delete;
    HostInstance& operator=(const HostInstance&) = delete;

    aax::AAX_IEffectParameters& Parameters() noexcept { return *mParameters; }
    HostController& Controller() noexcept { return mController; }
    HostTransport& Transport() noexcept { return mTransport; }
    /// The node of that field; null when the field is no MIDI node.
    HostMidiNode* MidiNode(aax::AAX_CFieldIndex field) noexcept;
    /// The channel buffers (two each) of the audio fields.
    std::vector<std::vector<float>>& Inputs() noexcept { return mInputs; }
    std::vector<std::vector<float>>& Outputs() noexcept { return mOutputs; }
    /// The storage of a field (packet, private data, frame count, sample rate); null for none.
    void* FieldData(aax::AAX_CFieldIndex field) noexcept;
    /// The field-pointer array the process procedure receives.
    void** Context() noexcept { return mContext.data(); }
    aax::AAX_CProcessProc ProcessProc() const noexcept { return mProcess; }

    /// A chunk as a host saves it: a record of the size GetChunkSize reports, filled by
    /// GetChunk; the AAX result of the first call that failed.
    aax::AAX_Result SaveChunk(aax::AAX_CTypeID id, std::vector<unsigned char>& record);
    /// Gives a saved record back (SetChunk).
    aax::AAX_Result RestoreChunk(aax::AAX_CTypeID id, std::vector<unsigned char>& record);

    /// Before a block: GenerateCoefficients, then every posted packet copied into its field;
    /// the frame count and the sample rate written. Frames beyond the buffers' capacity are cut.
    void PrepareBlock(int32_t frames);

    /// Largest block the channel buffers hold.
    static constexpr int32_t kMaxFrames = 4096;
    static constexpr float kDefaultSampleRate = 48000.0f;

private:
    std::unique_ptr<aax::AAX_IEffectParameters> mParameters;
    HostController mController;
    HostTransport mTransport;
    std::vector<std::unique_ptr<HostMidiNode>> mMidiNodes;
    std::vector<aax::AAX_CFieldIndex> mMidiNodeFields;
    std::vector<std::vector<float>> mInputs;
    std::vector<std::vector<float>> mOutputs;
    std::vector<float*> mInputPointers;
    std::vector<float*> mOutputPointers;
    std::vector<std::vector<uint64_t>> mFieldBlocks; ///< per field, 8-byte aligned storage
    std::vector<void*> mContext;
    std::vector<FieldRecord> mFields;
    aax::AAX_CProcessProc mProcess = nullptr;
};

/// Runs one block of the instances (all of the same process procedure) in one call, with the
/// array of their contexts. False (nothing called) when they do not share one procedure.
bool ProcessInstances(const std::vector<HostInstance*>& instances, int32_t frames);

} // namespace Corvane::Tools::AaxHost
