// The split probe: a processor and a controller of their own, connected through the host; a
// first class that is no audio class; parameters of every kind the bridge tells apart; MIDI
// controller assignments; a known state; a latency and restarts on command. Built once per
// vendor name (PROBE_VENDOR).

#include "ProbeRecord.h"

#include "platform/aax/AAXHostNotifier.h"
#include "platform/vst3/PluginFactory.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ustring.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <public.sdk/source/vst/vstcomponentbase.h>
#include <public.sdk/source/vst/vsteditcontroller.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#ifndef PROBE_VENDOR
// Used when the build names no vendor; the text goes into the factory info and both class entries.
#define PROBE_VENDOR "Corvane"
#endif

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Corvane::BridgeHost::Probe;
namespace Probe = Corvane::BridgeHost::Probe;

ProbeRecord gRecord;
// Written by ProbeRestart and read afresh at each latency query, so the host sees a change only
// when it asks again.
std::atomic<int32> gLatency{0};
// getBusCount and getBusInfo both read this; at 0 the event input disappears from the count and
// its info is refused.
std::atomic<int32> gEventInputs{1};
// A set of flag bits, tested at the moment each call is made. A flag must therefore be set before
// the call it is to change: kNoProcessor before the processor is created, kMoreBypasses before the
// controller is initialised.
std::atomic<int32> gVariant{0};

// Keeps the first 32 calls in order while the count goes on rising: after 40 calls the count reads
// 40 and the last 8 are not stored.
void RecordProcessing(int32_t call)
{
    if (gRecord.processingCount < 32)
        gRecord.processing[gRecord.processingCount] = call;
    ++gRecord.processingCount;
}
// Processor and controller write to this one log, so the order of steps between the two objects
// can be read from it. It is bounded at 32 entries in the same way as the processing log.
void RecordTeardown(int32_t call)
{
    if (gRecord.teardownCount < 32)
        gRecord.teardown[gRecord.teardownCount] = call;
    ++gRecord.teardownCount;
}
// Hands one output change to process(). The id and value are written before the flag is raised,
// and process() lowers the flag as it takes them, so one request yields at most one point.
std::atomic<bool> gOutputPending{false};
ParamID gOutputId = 0;
double gOutputValue = 0.0;

const FUID kProcessorId(0x5B1A0001, 0x11112222, 0x33334444, 0x55556666);
const FUID kControllerId(0x5B1A0002, 0x11112222, 0x33334444, 0x55556666);

class ProbeController;
// The controller that last completed initialize(), held without a reference. ProbeRestart reaches
// the host's component handler through it.
ProbeController* gController = nullptr;

/// The editor of the kEditor variant: records what the host does with it and reaches the
/// bridge's host and frame on the tests' command.
class ProbeView final : public IPlugView, public Corvane::AAXHostNotifier
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        // Only these two interfaces are answered. The AAXHostNotifier side of the object cannot be
        // obtained through this query.
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPlugView::iid))
        {
            addRef();
            *obj = static_cast<IPlugView*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++mRefs; }
    // Defined further down because its body needs gView, which is declared after the class.
    uint32 PLUGIN_API release() override;
    tresult PLUGIN_API isPlatformTypeSupported(FIDString) override { return kResultTrue; }
    tresult PLUGIN_API attached(void* parent, FIDString type) override
    {
        ++gRecord.viewAttachments;
        // At most size minus one characters are copied, which leaves the last byte of the field
        // alone as the terminator. A null type is recorded as an empty string.
        std::strncpy(gRecord.viewPlatformType, type != nullptr ? type : "",
                     sizeof gRecord.viewPlatformType - 1);
        gRecord.viewParent = parent;
        return kResultOk;
    }
    tresult PLUGIN_API removed() override
    {
        ++gRecord.viewRemovals;
        return kResultOk;
    }
    tresult PLUGIN_API onWheel(float) override { return kResultFalse; }
    tresult PLUGIN_API onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API onKeyUp(char16, int16, int16) override { return kResultFalse; }
    // The rectangle starts at (10, 20) and not at the origin, so a host must subtract: right minus
    // left gives kViewWidth, while right alone would be 10 too large.
    tresult PLUGIN_API getSize(ViewRect* size) override
    {
        *size = ViewRect(10, 20, 10 + kViewWidth, 20 + kViewHeight);
        return kResultOk;
    }
    tresult PLUGIN_API onSize(ViewRect*) override { return kResultOk; }
    tresult PLUGIN_API onFocus(TBool) override { return kResultOk; }
    tresult PLUGIN_API setFrame(IPlugFrame* frame) override
    {
        // The frame is kept without a reference. Once the host passes null here, ProbeViewResize
        // answers -1.
        mFrame = frame;
        gRecord.viewHasFrame = frame != nullptr;
        return kResultOk;
    }
    tresult PLUGIN_API canResize() override { return kResultFalse; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect*) override { return kResultOk; }

    IPlugFrame* Frame() const noexcept { return mFrame; }

private:
    // Starts at 1, the reference that createView passes on to its caller.
    std::atomic<uint32> mRefs{1};
    IPlugFrame* mFrame = nullptr;
};
// The newest view, held without a reference; the view clears it on its own destruction.
ProbeView* gView = nullptr;
// Owns one real reference while set, which ProbeReleaseHeldView gives back.
ProbeView* gHeldView = nullptr;

uint32 PLUGIN_API ProbeView::release()
{
    // The count is kept in a local because the object may be deleted before the return.
    const uint32 left = --mRefs;
    if (left == 0)
    {
        ++gRecord.viewsDestroyed;
        // Destroying an older view must not clear the pointer to a newer one.
        if (gView == this)
            gView = nullptr;
        delete this;
    }
    return left;
}

// The component half. ComponentBase supplies the reference count, the host context and the peer
// connection; the overrides add a record entry before passing such calls on.
class ProbeProcessor final : public ComponentBase, public IComponent, public IAudioProcessor
{
public:
    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        ++gRecord.componentInitializations;
        // The failing variant returns before the base class receives the context, but the attempt
        // has already been counted.
        if ((gVariant.load() & kComponentFails) != 0)
            return kResultFalse;
        if (auto* host = FUnknownPtr<IHostApplication>(context).getInterface())
        {
            String128 name{};
            host->getName(name);
            // Narrows the host's UTF-16 name to plain characters, bounded by the size of the
            // record's field.
            UString(name, 128).toAscii(gRecord.hostName, sizeof gRecord.hostName);
        }
        return ComponentBase::initialize(context);
    }
    tresult PLUGIN_API terminate() override
    {
        // Logged before the base class runs, so the entry stands whatever result comes back.
        RecordTeardown(kComponentTerminated);
        return ComponentBase::terminate();
    }
    tresult PLUGIN_API connect(IConnectionPoint* other) override
    {
        ++gRecord.connections;
        return ComponentBase::connect(other);
    }
    tresult PLUGIN_API disconnect(IConnectionPoint* other) override
    {
        RecordTeardown(kProcessorDisconnected);
        return ComponentBase::disconnect(other);
    }
    // IComponent
    tresult PLUGIN_API getControllerClassId(TUID classId) override
    {
        // Refusing leaves classId unwritten, and the host learns of no separate controller class.
        if ((gVariant.load() & kNoController) != 0)
            return kResultFalse;
        kControllerId.toTUID(classId);
        return kResultOk;
    }
    tresult PLUGIN_API setIoMode(IoMode) override { return kResultOk; }
    int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) override
    {
        // The audio count is the same for both directions: one main bus, plus one auxiliary bus in
        // that variant. Events exist on the input side only.
        if (type == kAudio)
            return (gVariant.load() & kAuxiliaryBuses) != 0 ? 2 : 1;
        return dir == kInput ? gEventInputs.load() : 0;
    }
    tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override
    {
        // Index 1 is valid only for audio and only in the auxiliary variant. Each other request
        // for a second bus is refused below, before the caller's struct is touched.
        const bool auxiliary = type == kAudio && index == 1 && (gVariant.load() & kAuxiliaryBuses) != 0;
        if ((index != 0 && !auxiliary) || (type == kEvent && (dir == kOutput || gEventInputs.load() == 0)))
            return kInvalidArgument;
        bus = BusInfo{};
        bus.mediaType = type;
        bus.direction = dir;
        // The main audio input has 4 channels, while the auxiliary input and the audio outputs
        // have 2. For the event bus the 16 is its number of MIDI channels.
        bus.channelCount = type == kAudio ? (dir == kInput && !auxiliary ? 4 : 2) : 16;
        bus.busType = auxiliary ? kAux : kMain;
        // Only the auxiliary input starts inactive; the auxiliary output is active by default like
        // the main buses.
        bus.flags = auxiliary && dir == kInput ? 0 : BusInfo::kDefaultActive;
        return kResultOk;
    }
    tresult PLUGIN_API getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override
    {
        if (type == kAudio)
        {
            // Audio buses alone are logged, each with direction, index and new state. Entries stop
            // at 32 but the count does not.
            if (gRecord.activationCount < 32)
                gRecord.activations[gRecord.activationCount] = BusActivation{dir, index, state != 0};
            ++gRecord.activationCount;
        }
        return kResultOk;
    }
    tresult PLUGIN_API setActive(TBool state) override
    {
        // Only switching off belongs to the teardown log; activation leaves no entry.
        if (state == 0)
            RecordTeardown(kDeactivated);
        return kResultOk;
    }
    tresult PLUGIN_API setState(IBStream*) override { return kResultOk; }
    tresult PLUGIN_API getState(IBStream* state) override
    {
        // The component's state is a marker the controller's copy reads back.
        const double marker = 0.625;
        // Writes the raw bytes of one double, the same form setComponentState reads. 0.625 is 5/8
        // and exact in binary, so the copy can be compared for equality. The cast is needed
        // because write() takes a non-const pointer.
        return state->write(const_cast<double*>(&marker), sizeof marker, nullptr);
    }
    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement*, int32, SpeakerArrangement*, int32) override
    {
        // Any arrangement is accepted and none is stored, so the bus layout reported above does
        // not change.
        return kResultOk;
    }
    tresult PLUGIN_API getBusArrangement(BusDirection, int32, SpeakerArrangement& arr) override
    {
        arr = SpeakerArr::kStereo;
        return kResultOk;
    }
    // Only 32-bit samples are accepted, which is why process() writes through channelBuffers32
    // without checking the sample size.
    tresult PLUGIN_API canProcessSampleSize(int32 size) override { return size == kSample32 ? kResultTrue : kResultFalse; }
    uint32 PLUGIN_API getLatencySamples() override
    {
        // Counting the queries shows whether the host asked again after a restart.
        ++gRecord.latencyQueries;
        return static_cast<uint32>(gLatency.load());
    }
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override
    {
        gRecord.setupMaxFrames = setup.maxSamplesPerBlock;
        gRecord.setupSampleRate = setup.sampleRate;
        gRecord.setupMode = setup.processMode;
        // Setup goes into the same log as start and stop, so a test can check that it came before
        // processing began.
        RecordProcessing(kProcessingSetup);
        return kResultOk;
    }
    tresult PLUGIN_API setProcessing(TBool state) override
    {
        // A stop is entered in both logs, as a teardown step and as a processing step; a start
        // enters the processing log only.
        if (state == 0)
            RecordTeardown(kProcessingOff);
        RecordProcessing(state == 0 ? kProcessingStop : kProcessingStart);
        return kResultOk;
    }
    tresult PLUGIN_API process(ProcessData& data) override
    {
        ++gRecord.processCalls;
        gRecord.lastFrames = data.numSamples;
        gRecord.processMode = data.processMode;
        // A block without a context leaves these fields as the last block with one set them.
        if (data.processContext != nullptr)
        {
            gRecord.tempo = data.processContext->tempo;
            gRecord.projectTimeSamples = data.processContext->projectTimeSamples;
            gRecord.contextState = data.processContext->state;
            gRecord.projectTimeMusic = data.processContext->projectTimeMusic;
            gRecord.timeSigNumerator = data.processContext->timeSigNumerator;
            gRecord.timeSigDenominator = data.processContext->timeSigDenominator;
            gRecord.contextSampleRate = data.processContext->sampleRate;
        }
        gRecord.inputBusChannels = data.numInputs > 0 ? data.inputs[0].numChannels : 0;
        // A missing list and an empty list both give 0 here; hasInputEvents tells them apart.
        gRecord.eventCount = data.inputEvents != nullptr ? data.inputEvents->getEventCount() : 0;
        gRecord.hasInputEvents = data.inputEvents != nullptr;
        // eventCount keeps the true number while only the first kMaxRecorded events are stored. A
        // null list gives a count of 0, so the loop never reaches the pointer.
        for (int32 i = 0; i < std::min(gRecord.eventCount, kMaxRecorded); ++i)
        {
            Event e{};
            data.inputEvents->getEvent(i, e);
            RecordedEvent& r = gRecord.events[i];
            // Clears what an earlier block left in this slot. Events other than note on, note off
            // and poly pressure then keep just type, offset and flags.
            r = RecordedEvent{};
            r.type = e.type;
            r.offset = e.sampleOffset;
            r.flags = e.flags;
            if (e.type == Event::kNoteOnEvent)
                r = RecordedEvent{e.type, e.sampleOffset, e.noteOn.channel, e.noteOn.pitch, e.noteOn.velocity, e.flags};
            else if (e.type == Event::kNoteOffEvent)
                r = RecordedEvent{e.type, e.sampleOffset, e.noteOff.channel, e.noteOff.pitch, e.noteOff.velocity, e.flags};
            else if (e.type == Event::kPolyPressureEvent)
                r = RecordedEvent{e.type, e.sampleOffset, e.polyPressure.channel, e.polyPressure.pitch,
                                  e.polyPressure.pressure, e.flags};
        }
        // Reset for each block, so the points describe the latest block alone, unlike the counters
        // that run on.
        gRecord.pointCount = 0;
        IParameterChanges* changes = data.inputParameterChanges;
        // The null test is part of the loop condition, so a block without parameter changes
        // records no points.
        for (int32 q = 0; changes != nullptr && q < changes->getParameterCount(); ++q)
        {
            IParamValueQueue* queue = changes->getParameterData(q);
            for (int32 p = 0; queue != nullptr && p < queue->getPointCount(); ++p)
            {
                // Points from all queues are laid end to end: a queue with 2 points followed by
                // one with 1 fills entries 0, 1 and 2. The id is repeated in each entry because
                // the queue boundary is lost.
                RecordedPoint point{queue->getParameterId(), 0.0, 0};
                queue->getPoint(p, point.offset, point.value);
                if (gRecord.pointCount < kMaxRecorded)
                    gRecord.points[gRecord.pointCount] = point;
                // Counted even when the array is full, so a value above kMaxRecorded shows that
                // points were left out.
                ++gRecord.pointCount;
            }
        }
        // The exchange runs first, so the next block uses up the request even if it carries no
        // output change list.
        if (gOutputPending.exchange(false) && data.outputParameterChanges != nullptr)
        {
            int32 index = 0;
            // index first receives the position of the queue and is then reused by addPoint for
            // the position of the point. The change is placed at sample 0.
            if (IParamValueQueue* queue = data.outputParameterChanges->addParameterData(gOutputId, index))
                queue->addPoint(0, gOutputValue, index);
        }
        // Each channel gets its own constant, 0.25 on the first and 0.5 on the second, so swapped
        // or duplicated channels can be told apart. Only the first output bus is filled.
        for (int32 c = 0; data.numOutputs > 0 && c < data.outputs[0].numChannels; ++c)
            std::fill_n(data.outputs[0].channelBuffers32[c], data.numSamples, 0.25f * static_cast<float>(c + 1));
        return kResultOk;
    }
    uint32 PLUGIN_API getTailSamples() override { return 0; }

    // These macros add IComponent and IAudioProcessor to the interface query, pass other ids to
    // ComponentBase, and send the reference calls of each base to its single count.
    OBJ_METHODS(ProbeProcessor, ComponentBase)
    DEFINE_INTERFACES
        DEF_INTERFACE(IComponent)
        DEF_INTERFACE(IAudioProcessor)
    END_DEFINE_INTERFACES(ComponentBase)
    REFCOUNT_METHODS(ComponentBase)
};

// The controller half. It holds the parameters and the MIDI assignments, logs its teardown beside
// the processor's, and creates the editor view when the variant asks for one.
class ProbeController final : public EditControllerEx1, public IMidiMapping
{
public:
    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        ++gRecord.controllerInitializations;
        // Returns before any parameter exists and before gController is set, so a failed
        // controller is not reachable from ProbeRestart.
        if ((gVariant.load() & kControllerFails) != 0)
            return kResultFalse;
        const tresult result = EditControllerEx1::initialize(context);
        if (result != kResultOk)
            return result;
        // Unit 1 sits below the root and names program list 77; both numbers must match the list
        // created next.
        addUnit(new Unit(USTRING("Programs"), 1, kRootUnitId, 77));
        auto* list = new ProgramList(USTRING("Programs"), 77, 1);
        // Eleven programs, numbered 0 to 10, agree with the 10 steps of the Program parameter
        // below.
        for (int i = 0; i < 11; ++i)
            list->addProgram(USTRING("Program"));
        addProgramList(list);
        // Fixes what the parameters share: no unit label and a default of 0. The id is cast
        // because addParameter takes a signed tag.
        const auto add = [&](const char16* title, int32 flags, ParamID id, int32 steps = 0, UnitID unit = kRootUnitId) {
            parameters.addParameter(title, nullptr, steps, 0.0, flags, static_cast<int32>(id), unit);
        };
        add(STR16("Plain"), ParameterInfo::kCanAutomate, kPlain);
        add(STR16("Read Only"), ParameterInfo::kIsReadOnly, kReadOnly);
        add(STR16("Hidden"), ParameterInfo::kCanAutomate | 0x400, kHidden);
        add(STR16("Other Id"), ParameterInfo::kCanAutomate, kOtherIdValue);
        add(STR16("Bypass"), ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, kBypass, 1);
        // Placed in unit 1, the unit that owns the program list, and not in the root.
        add(STR16("Program"), ParameterInfo::kIsProgramChange, kProgram, 10, 1);
        add(STR16("Mod Wheel"), ParameterInfo::kCanAutomate, kModWheel);
        // The qualifier is needed because Steinberg::Vst has a kPitchBend of its own, the
        // controller number used in getMidiControllerAssignment.
        add(STR16("Pitch Bend"), ParameterInfo::kCanAutomate, Probe::kPitchBend);
        add(STR16("Pressure"), ParameterInfo::kCanAutomate, kPressure);
        // Checked once, during initialisation; changing the variant later does not add these to an
        // existing controller.
        if ((gVariant.load() & kMoreBypasses) != 0)
        {
            add(STR16("Late Bypass"), ParameterInfo::kIsBypass, static_cast<ParamID>(kLateBypass), 1);
            add(STR16("Excluded Bypass"), ParameterInfo::kIsBypass | 0x800,
                static_cast<ParamID>(kExcludedBypass), 1);
        }
        // Set last, so the pointer only ever names a controller whose parameters are complete.
        gController = this;
        return kResultOk;
    }
    tresult PLUGIN_API terminate() override
    {
        RecordTeardown(kControllerTerminated);
        // If a newer controller has taken the pointer, ending this one leaves it in place.
        if (gController == this)
            gController = nullptr;
        return EditControllerEx1::terminate();
    }
    tresult PLUGIN_API connect(IConnectionPoint* other) override
    {
        ++gRecord.connections;
        return EditControllerEx1::connect(other);
    }
    tresult PLUGIN_API disconnect(IConnectionPoint* other) override
    {
        RecordTeardown(kControllerDisconnected);
        return EditControllerEx1::disconnect(other);
    }
    tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) override
    {
        // Only the clearing of the handler is a teardown step; installing one goes unlogged.
        if (handler == nullptr)
            RecordTeardown(kHandlerCleared);
        return EditControllerEx1::setComponentHandler(handler);
    }
    // The host's threads and the bridge's timer reach the values: one at a time.
    ParamValue PLUGIN_API getParamNormalized(ParamID id) override
    {
        const std::lock_guard<std::recursive_mutex> lock(mValues);
        return EditControllerEx1::getParamNormalized(id);
    }
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override
    {
        const std::lock_guard<std::recursive_mutex> lock(mValues);
        // The array keeps the first kMaxRecorded calls, while lastSetId and lastSetValue follow
        // the latest. Values restored by setState pass through here and are counted too.
        if (gRecord.controllerSetValues < kMaxRecorded)
            gRecord.sets[gRecord.controllerSetValues] = RecordedPoint{id, value, 0};
        ++gRecord.controllerSetValues;
        gRecord.lastSetId = id;
        gRecord.lastSetValue = value;
        return EditControllerEx1::setParamNormalized(id, value);
    }
    tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32, UnitID& unitId) override
    {
        // Event input 0 belongs to unit 1 on every channel; other buses have no unit.
        if (type != kEvent || dir != kInput || busIndex != 0)
            return kResultFalse;
        unitId = 1;
        return kResultOk;
    }
    tresult PLUGIN_API setComponentState(IBStream* state) override
    {
        ++gRecord.componentStateCopies;
        double value = 0.0;
        int32 read = 0;
        // A missing stream, a failed read or a short one, such as 4 bytes out of 8, is recorded as
        // -1.0. The processor's marker would read 0.625.
        gRecord.componentStateValue =
            state != nullptr && state->read(&value, sizeof value, &read) == kResultOk && read == sizeof value ? value : -1.0;
        return kResultOk;
    }
    // The state: the plain parameter's value.
    tresult PLUGIN_API getState(IBStream* state) override
    {
        // getParamNormalized takes the same lock again, which works only because the mutex is
        // recursive.
        const std::lock_guard<std::recursive_mutex> lock(mValues);
        double value = getParamNormalized(kPlain);
        return state->write(&value, sizeof value, nullptr);
    }
    tresult PLUGIN_API setState(IBStream* state) override
    {
        const std::lock_guard<std::recursive_mutex> lock(mValues);
        double value = 0.0;
        int32 read = 0;
        // A failed or short read returns before the parameter is changed.
        if (state->read(&value, sizeof value, &read) != kResultOk || read != sizeof value)
            return kResultFalse;
        return setParamNormalized(kPlain, value);
    }
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber number, ParamID& id) override
    {
        // Assignments exist for channel 0 of bus 0 alone; elsewhere id is left unwritten.
        if (busIndex != 0 || channel != 0)
            return kResultFalse;
        // In the moved variant the expression controller drives the mod wheel parameter, and the
        // mod wheel controller itself is then unassigned. A host that reads the assignments again
        // can notice the difference.
        const CtrlNumber modWheel = (gVariant.load() & kMovedModWheel) != 0 ? Steinberg::Vst::kCtrlExpression
                                                                              : Steinberg::Vst::kCtrlModWheel;
        if (number == modWheel)
            id = Probe::kModWheel;
        else if (number == Steinberg::Vst::kAfterTouch)
            id = Probe::kPressure;
        else if (number == Steinberg::Vst::kPitchBend)
            id = Probe::kPitchBend;
        else
            return kResultFalse;
        return kResultOk;
    }
    // Passes on the host's own result, or -1 when no handler is installed.
    int32_t Restart(int32_t flags) { return componentHandler != nullptr ? componentHandler->restartComponent(flags) : -1; }
    IPlugView* PLUGIN_API createView(FIDString name) override
    {
        // Without the editor variant, or for any view name but the standard editor one, there is
        // no view.
        if ((gVariant.load() & kEditor) == 0 || name == nullptr || std::strcmp(name, ViewType::kEditor) != 0)
            return nullptr;
        gView = new ProbeView;
        if ((gVariant.load() & kHeldView) != 0)
        {
            // The count is now 2, so the view outlives the host's release until
            // ProbeReleaseHeldView is called.
            gView->addRef();
            gHeldView = gView;
        }
        return gView;
    }

private:
    // Recursive because getState and setState hold it while calling the locked value methods.
    std::recursive_mutex mValues;

public:

    OBJ_METHODS(ProbeController, EditControllerEx1)
    DEFINE_INTERFACES
        DEF_INTERFACE(IMidiMapping)
    END_DEFINE_INTERFACES(EditControllerEx1)
    REFCOUNT_METHODS(EditControllerEx1)
};

FUnknown* CreateProcessor(void*)
{
    // The class stays listed in the factory, but creating it yields no object.
    if ((gVariant.load() & kNoProcessor) != 0)
        return nullptr;
    // IComponent and IAudioProcessor each derive from FUnknown, so the conversion has to name one
    // of them.
    return static_cast<IAudioProcessor*>(new ProbeProcessor);
}

FUnknown* CreateController(void*)
{
    return static_cast<IEditController*>(new ProbeController);
}

platform::vst3::PluginFactory* gFactory = nullptr;

IPluginFactory* ModuleFactory()
{
    // Either the existing factory gains a reference or a new one is made and registered, so each
    // call hands its caller one reference to release.
    if (gFactory != nullptr && gFactory->TryAddRef())
        return gFactory;
    PFactoryInfo info(PROBE_VENDOR, "https://example.invalid", "", PFactoryInfo::kUnicode);
    gFactory = new platform::vst3::PluginFactory(info, [](platform::vst3::PluginFactory*) { gFactory = nullptr; });
    // Registered first, so index 0 is the controller class and the audio effect is at index 1. A
    // host has to search by category and cannot just take the first entry.
    gFactory->RegisterClass(PClassInfo2(kControllerId.toTUID(), PClassInfo::kManyInstances, kVstComponentControllerClass,
                                        "Probe Controller", 0, "", PROBE_VENDOR, "1.2.3", kVstVersionString),
                            CreateController);
    gFactory->RegisterClass(PClassInfo2(kProcessorId.toTUID(), PClassInfo::kManyInstances, kVstAudioEffectClass,
                                        "Split Probe", 0, "Instrument", PROBE_VENDOR, "1.2.3", kVstVersionString),
                            CreateProcessor);
    return gFactory;
}

/// The module's factory seen through IPluginFactory alone (the kPlainFactory variant); its
/// references are the factory's.
class PlainFactory final : public IPluginFactory
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        // The later factory interfaces are refused, so the host must manage with the basic class
        // info.
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) ||
            FUnknownPrivate::iidEqual(iid, IPluginFactory::iid))
        {
            addRef();
            *obj = static_cast<IPluginFactory*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Counts go to the real factory, so gFactory must exist before this object is handed out.
    uint32 PLUGIN_API addRef() override { return gFactory->addRef(); }
    uint32 PLUGIN_API release() override { return gFactory->release(); }
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override { return gFactory->getFactoryInfo(info); }
    int32 PLUGIN_API countClasses() override { return gFactory->countClasses(); }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override
    {
        return gFactory->getClassInfo(index, info);
    }
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        return gFactory->createInstance(cid, iid, obj);
    }
};
// A static object with no count of its own; releasing it never deletes it.
PlainFactory gPlainFactory;
} // namespace

extern "C" __attribute__((visibility("default"))) IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // Called in both variants: it makes sure gFactory exists and takes the reference that the
    // plain factory's release() gives back.
    IPluginFactory* factory = ModuleFactory();
    return (gVariant.load() & kPlainFactory) != 0 ? static_cast<IPluginFactory*>(&gPlainFactory) : factory;
}

extern "C" __attribute__((visibility("default"))) ProbeRecord* ProbeGetRecord()
{
    return &gRecord;
}

extern "C" __attribute__((visibility("default"))) int32_t ProbeRestart(int32_t flags, int32_t latency)
{
    // Stored before the restart, because the host may query the latency from inside the restart
    // call.
    gLatency = latency;
    return gController != nullptr ? gController->Restart(flags) : -1;
}

extern "C" __attribute__((visibility("default"))) void ProbeOutputChange(uint32_t id, double value)
{
    // The flag must be raised last; otherwise process() could pick up the previous id or value.
    gOutputId = id;
    gOutputValue = value;
    gOutputPending = true;
}

extern "C" __attribute__((visibility("default"))) void ProbeSetEventInputs(int32_t count)
{
    // The host is not told; it sees the new count when it next queries the buses.
    gEventInputs = count;
}

extern "C" __attribute__((visibility("default"))) void ProbeSetVariant(int32_t variant)
{
    // Replaces the whole set of flags, so combined variants are passed in one value and 0 restores
    // the default behaviour.
    gVariant = variant;
}

extern "C" __attribute__((visibility("default"))) int32_t ProbeViewNotify(int32_t parameterIndex,
                                                                          int32_t kind)
{
    // -1 means no view exists or it was given no AAX host. A 0 says only that the call was made.
    if (gView == nullptr || gView->GetAAXHost() == nullptr)
        return -1;
    gView->GetAAXHost()->Notify(parameterIndex, kind);
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t ProbeViewResize(int32_t width, int32_t height)
{
    if (gView == nullptr || gView->Frame() == nullptr)
        return -1;
    // The requested rectangle starts at the origin, so right and bottom equal the width and
    // height. The frame's own answer is returned.
    ViewRect size(0, 0, width, height);
    return gView->Frame()->resizeView(gView, &size);
}

extern "C" __attribute__((visibility("default"))) void ProbeReleaseHeldView()
{
    // This may be the last reference, in which case release() deletes the view and clears gView as
    // well. The pointer is reset afterwards, so a second call does nothing.
    if (gHeldView != nullptr)
        gHeldView->release();
    gHeldView = nullptr;
}
