/*
 * Supplies the defaults of a plug-in that is component, processor and controller in one object:
 * bus bookkeeping works here, while processing, state and routing give fixed answers until a
 * derived class overrides them. The shared state is four bus lists, one for each pair of media
 * type and direction. The Add methods append to them, GetBusList picks one, and GetBus does the
 * bounds check for the host calls that name a single bus. A set-up is stored only after
 * canProcessSampleSize has accepted its sample size.
 */
#include "platform/vst3/SingleComponentEffect.h"

namespace platform::vst3
{

using namespace Steinberg;
using namespace Steinberg::Vst;

// Each list is tagged with its media type and direction. GetBusList picks by member and does not
// read these tags, so the pairs here and the choices made there have to agree.
SingleComponentEffect::SingleComponentEffect()
    : mAudioInputs(kAudio, kInput),
      mAudioOutputs(kAudio, kOutput),
      mEventInputs(kEvent, kInput),
      mEventOutputs(kEvent, kOutput)
{
    // Gives GetProcessSetup a defined answer before the host has called setupProcessing; the first
    // accepted set-up replaces all of these values.
    mProcessSetup.processMode = kRealtime;
    mProcessSetup.symbolicSampleSize = kSample32;
    mProcessSetup.maxSamplesPerBlock = 1024;
    mProcessSetup.sampleRate = 44100.0;
}

SingleComponentEffect::~SingleComponentEffect() = default;

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context)
{
    return EditControllerEx1::initialize(context);
}

tresult PLUGIN_API SingleComponentEffect::terminate()
{
    // The buses go while the base class is still initialised. Pointers returned by the Add methods
    // are no longer valid after this unless the caller holds a reference of its own.
    RemoveAllBuses();
    return EditControllerEx1::terminate();
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID /*classId*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode /*mode*/)
{
    return kNotImplemented;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
    const BusList* list = GetBusList(type, dir);
    // An unknown media type counts as zero buses and is not reported as an error.
    return list != nullptr ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index,
                                                     BusInfo& info)
{
    Bus* bus = GetBus(type, dir, index);
    if (bus == nullptr)
        return kInvalidArgument;
    // Written only once the bus is known to exist, so info stays untouched on kInvalidArgument.
    info.mediaType = type;
    info.direction = dir;
    return bus->getInfo(info) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index,
                                                      TBool state)
{
    Bus* bus = GetBus(type, dir, index);
    if (bus == nullptr)
        return kInvalidArgument;
    // This is the bus's own flag; the component's setActive is not involved.
    bus->setActive(state);
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::setActive(TBool /*state*/)
{
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::getState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                             SpeakerArrangement* outputs, int32 numOuts)
{
    // Has to come before the casts to size_t: -1 would become a huge count there and be answered
    // with kResultFalse instead of kInvalidArgument.
    if (numIns < 0 || numOuts < 0)
        return kInvalidArgument;
    // Fewer arrangements than buses are accepted: with two inputs and numIns of 1, the first is
    // set and the second keeps what it had.
    if (static_cast<size_t>(numIns) > mAudioInputs.size() || static_cast<size_t>(numOuts) > mAudioOutputs.size())
        return kResultFalse;
    // A null array is fine for a count of zero. With this the checks are complete before the first
    // write, so a refused call changes no bus.
    if ((numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
        return kInvalidArgument;

    // The downcast relies on the audio lists holding nothing but AudioBus objects. The Add methods
    // see to that; a derived class that fills the protected lists itself has to do the same.
    for (int32 i = 0; i < numIns; ++i)
        static_cast<AudioBus*>(mAudioInputs[static_cast<size_t>(i)].get())->setArrangement(inputs[i]);
    for (int32 i = 0; i < numOuts; ++i)
        static_cast<AudioBus*>(mAudioOutputs[static_cast<size_t>(i)].get())->setArrangement(outputs[i]);
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index,
                                                            SpeakerArrangement& arr)
{
    const AudioBus* bus = GetAudioBus(dir, index);
    if (bus == nullptr)
        return kInvalidArgument;
    arr = bus->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples()
{
    return 0;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup)
{
    // A virtual call, so a derived class that also accepts kSample64 there widens what is stored
    // here without overriding this method.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    mProcessSetup = setup;
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::process(ProcessData& /*data*/)
{
    return kNotImplemented;
}

uint32 PLUGIN_API SingleComponentEffect::getTailSamples()
{
    return kNoTail;
}

uint32 PLUGIN_API SingleComponentEffect::getProcessContextRequirements()
{
    return 0;
}

AudioBus* SingleComponentEffect::AddAudioInput(const tchar* name, SpeakerArrangement arrangement,
                                               BusType busType, int32 flags)
{
    // Passing false makes the IPtr take over the reference that new created. With true the count
    // would be one too high, and clearing the list would never free the bus.
    auto* bus = new AudioBus(name, busType, flags, arrangement);
    mAudioInputs.emplace_back(IPtr<Bus>(bus, false));
    return bus;
}

// Buses are found by position, so the order of the calls fixes the index the host sees: the second
// bus added gets index 1.
AudioBus* SingleComponentEffect::AddAudioOutput(const tchar* name, SpeakerArrangement arrangement,
                                                BusType busType, int32 flags)
{
    auto* bus = new AudioBus(name, busType, flags, arrangement);
    mAudioOutputs.emplace_back(IPtr<Bus>(bus, false));
    return bus;
}

EventBus* SingleComponentEffect::AddEventInput(const tchar* name, int32 channels, BusType busType, int32 flags)
{
    // The channel count is the second argument of this method but the last one of the SDK's
    // constructor.
    auto* bus = new EventBus(name, busType, flags, channels);
    mEventInputs.emplace_back(IPtr<Bus>(bus, false));
    return bus;
}

EventBus* SingleComponentEffect::AddEventOutput(const tchar* name, int32 channels, BusType busType, int32 flags)
{
    auto* bus = new EventBus(name, busType, flags, channels);
    mEventOutputs.emplace_back(IPtr<Bus>(bus, false));
    return bus;
}

void SingleComponentEffect::RemoveAudioBuses() noexcept
{
    mAudioInputs.clear();
    mAudioOutputs.clear();
}

void SingleComponentEffect::RemoveEventBuses() noexcept
{
    mEventInputs.clear();
    mEventOutputs.clear();
}

void SingleComponentEffect::RemoveAllBuses() noexcept
{
    RemoveAudioBuses();
    RemoveEventBuses();
}

BusList* SingleComponentEffect::GetBusList(MediaType type, BusDirection dir) noexcept
{
    // Any direction other than kInput selects the output list, so only the media type can lead to
    // null.
    if (type == kAudio)
        return dir == kInput ? &mAudioInputs : &mAudioOutputs;
    if (type == kEvent)
        return dir == kInput ? &mEventInputs : &mEventOutputs;
    return nullptr;
}

Bus* SingleComponentEffect::GetBus(MediaType type, BusDirection dir, int32 index) noexcept
{
    BusList* list = GetBusList(type, dir);
    // Valid indices run from 0 to size - 1: with one bus, 0 finds it and 1 gives null, as any
    // index does on an empty list.
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size())
        return nullptr;
    return (*list)[static_cast<size_t>(index)].get();
}

AudioBus* SingleComponentEffect::GetAudioBus(BusDirection dir, int32 index) noexcept
{
    // Asking for kAudio alone keeps event buses away from the cast, and casting null gives null,
    // so a failed lookup is passed on.
    return static_cast<AudioBus*>(GetBus(kAudio, dir, index));
}

} // namespace platform::vst3
