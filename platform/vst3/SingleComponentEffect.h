#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace platform::vst3
{

/// One object that is at once the VST3 component, the audio processor and the edit controller
/// of a plug-in, over the SDK's EditControllerEx1 (which brings ComponentBase, the parameter
/// container, units and program lists).
///
/// A single-component plug-in has one state for both faces: IComponent and IEditController
/// declare getState and setState with the same signatures, and the one pair here serves both
/// (hosts may call both, so a derived class keeps its state self-describing and a second
/// restore harmless). The component names no separate controller class. Only 32-bit samples
/// are processed.
///
/// Not copyable; reference counted like every FObject (create with new, release with release()).
class SingleComponentEffect : public Steinberg::Vst::EditControllerEx1,
                              public Steinberg::Vst::IComponent,
                              public Steinberg::Vst::IAudioProcessor,
                              public Steinberg::Vst::IProcessContextRequirements
{
public:
    SingleComponentEffect();
    ~SingleComponentEffect() override;

    SingleComponentEffect(const SingleComponentEffect&) = delete;
    SingleComponentEffect& operator=(const SingleComponentEffect&) = delete;

    // ---- IPluginBase ---------------------------------------------------------------------------
    /// Initialises the edit-controller side (host context, parameters' base).
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    /// Removes every bus, then terminates the edit-controller side.
    Steinberg::tresult PLUGIN_API terminate() override;

    // ---- IComponent ----------------------------------------------------------------------------
    /// kNotImplemented: the component is its own controller.
    Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
    /// kNotImplemented (one I/O mode).
    Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
    /// Number of buses of the given media type and direction.
    Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type,
                                            Steinberg::Vst::BusDirection dir) override;
    /// Describes a bus; kInvalidArgument for an unknown one.
    Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type,
                                             Steinberg::Vst::BusDirection dir,
                                             Steinberg::int32 index,
                                             Steinberg::Vst::BusInfo& info) override;
    /// kNotImplemented (no routing information).
    Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                                 Steinberg::Vst::RoutingInfo& outInfo) override;
    /// Activates or deactivates a bus; kInvalidArgument for an unknown one.
    Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type,
                                              Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index,
                                              Steinberg::TBool state) override;
    /// kResultOk; derived classes start and stop processing here.
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    /// The one state restore of both faces; kNotImplemented here.
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    /// The one state save of both faces; kNotImplemented here.
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

    // ---- IAudioProcessor -----------------------------------------------------------------------
    /// Applies the host's speaker arrangements to the audio buses: kResultFalse when the host
    /// names more buses than exist, kInvalidArgument for negative counts.
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    /// The speaker arrangement of an audio bus; kInvalidArgument for an unknown one.
    Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir,
                                                    Steinberg::int32 index,
                                                    Steinberg::Vst::SpeakerArrangement& arr) override;
    /// kResultTrue for 32-bit samples only.
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
    /// 0 samples.
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    /// Stores the set-up; kResultFalse (nothing stored) for a sample size other than 32 bits.
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    /// kNotImplemented here.
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    /// kNotImplemented here; derived classes process.
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    /// No tail (0).
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // ---- IProcessContextRequirements ------------------------------------------------------------
    /// No particular process-context fields (0).
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

    // ---- Buses -------------------------------------------------------------------------------
    /// Appends an audio input bus; returns it (owned by the bus list).
    Steinberg::Vst::AudioBus* AddAudioInput(const Steinberg::tchar* name,
                                            Steinberg::Vst::SpeakerArrangement arrangement,
                                            Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                            Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    /// Appends an audio output bus; returns it (owned by the bus list).
    Steinberg::Vst::AudioBus* AddAudioOutput(const Steinberg::tchar* name,
                                             Steinberg::Vst::SpeakerArrangement arrangement,
                                             Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                             Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    /// Appends an event input bus with the given number of channels; returns it.
    Steinberg::Vst::EventBus* AddEventInput(const Steinberg::tchar* name, Steinberg::int32 channels = 16,
                                            Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                            Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    /// Appends an event output bus with the given number of channels; returns it.
    Steinberg::Vst::EventBus* AddEventOutput(const Steinberg::tchar* name, Steinberg::int32 channels = 16,
                                             Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                             Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    /// Removes every audio bus of both directions.
    void RemoveAudioBuses() noexcept;
    /// Removes every event bus of both directions.
    void RemoveEventBuses() noexcept;
    /// Removes every bus.
    void RemoveAllBuses() noexcept;

    /// The bus list of a media type and direction; null for an unknown media type.
    Steinberg::Vst::BusList* GetBusList(Steinberg::Vst::MediaType type,
                                        Steinberg::Vst::BusDirection dir) noexcept;
    /// A bus by media type, direction and index; null when it does not exist.
    Steinberg::Vst::Bus* GetBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                Steinberg::int32 index) noexcept;
    /// An audio bus by direction and index; null when it does not exist.
    Steinberg::Vst::AudioBus* GetAudioBus(Steinberg::Vst::BusDirection dir, Steinberg::int32 index) noexcept;

    /// The last set-up accepted by setupProcessing.
    const Steinberg::Vst::ProcessSetup& GetProcessSetup() const noexcept { return mProcessSetup; }

    // ---- FUnknown ------------------------------------------------------------------------------
    OBJ_METHODS(SingleComponentEffect, Steinberg::Vst::EditControllerEx1)
    DEFINE_INTERFACES
        DEF_INTERFACE(Steinberg::Vst::IComponent)
        DEF_INTERFACE(Steinberg::Vst::IAudioProcessor)
        DEF_INTERFACE(Steinberg::Vst::IProcessContextRequirements)
    END_DEFINE_INTERFACES(Steinberg::Vst::EditControllerEx1)
    REFCOUNT_METHODS(Steinberg::Vst::EditControllerEx1)

protected:
    Steinberg::Vst::ProcessSetup mProcessSetup;  ///< last accepted processing set-up
    Steinberg::Vst::BusList mAudioInputs;        ///< audio input buses, in index order
    Steinberg::Vst::BusList mAudioOutputs;       ///< audio output buses, in index order
    Steinberg::Vst::BusList mEventInputs;        ///< event input buses, in index order
    Steinberg::Vst::BusList mEventOutputs;       ///< event output buses, in index order
};

} // namespace platform::vst3
