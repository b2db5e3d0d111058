// The single-component probe: processor and controller in one object, which the host must
// initialise once and never connect to itself.

#include "ProbeRecord.h"

#include "platform/vst3/PluginFactory.h"
#include "platform/vst3/SingleComponentEffect.h"

#include <algorithm>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Corvane::BridgeHost::Probe;

// One record serves the whole module: every instance adds to the same counters, and nothing here
// sets them back.
ProbeRecord gRecord;
const FUID kEffectId(0x5B1A0003, 0x11112222, 0x33334444, 0x55556666);

class SingleProbe final : public platform::vst3::SingleComponentEffect
{
public:
    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        // Counted before the base class can refuse, so a failed attempt still shows, and a second
        // call on the same object reads 2.
        ++gRecord.componentInitializations;
        const tresult result = SingleComponentEffect::initialize(context);
        if (result != kResultOk)
            return result;
        // Buses and the parameter are added only once the base class has succeeded.
        AddAudioOutput(STR16("Out"), SpeakerArr::kStereo);
        AddEventInput(STR16("MIDI"));
        parameters.addParameter(STR16("Level"), nullptr, 0, 0.5, ParameterInfo::kCanAutomate, 0);
        return kResultOk;
    }
    tresult PLUGIN_API connect(IConnectionPoint* other) override
    {
        // A host that treats the single object as two halves and joins them raises this above 0.
        ++gRecord.connections;
        return SingleComponentEffect::connect(other);
    }
    tresult PLUGIN_API setProcessing(TBool) override { return kResultOk; }
    tresult PLUGIN_API process(ProcessData& data) override
    {
        ++gRecord.processCalls;
        gRecord.lastFrames = data.numSamples;
        // numOutputs is tested before outputs[0] is read, so a block without output buses touches
        // no buffer.
        for (int32 c = 0; data.numOutputs > 0 && c < data.outputs[0].numChannels; ++c)
            std::fill_n(data.outputs[0].channelBuffers32[c], data.numSamples, 0.5f);
        return kResultOk;
    }
};

FUnknown* CreateEffect(void*)
{
    // Going through IAudioProcessor names one definite path to the FUnknown base.
    return static_cast<IAudioProcessor*>(new SingleProbe);
}

platform::vst3::PluginFactory* gFactory = nullptr;
} // namespace

extern "C" __attribute__((visibility("default"))) IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // A living factory is shared and gains a reference for the caller; if none can be taken, a new
    // one is built below.
    if (gFactory != nullptr && gFactory->TryAddRef())
        return gFactory;
    PFactoryInfo info("Corvane", "https://example.invalid", "", PFactoryInfo::kUnicode);
    // The callback clears the global pointer, so a later call does not reach for a factory that
    // has gone.
    gFactory = new platform::vst3::PluginFactory(info, [](platform::vst3::PluginFactory*) { gFactory = nullptr; });
    gFactory->RegisterClass(PClassInfo2(kEffectId.toTUID(), PClassInfo::kManyInstances, kVstAudioEffectClass,
                                        "Single Probe", 0, "Instrument", "Corvane", "2.0.0", kVstVersionString),
                            CreateEffect);
    return gFactory;
}

extern "C" __attribute__((visibility("default"))) ProbeRecord* ProbeGetRecord()
{
    return &gRecord;
}
