/*
 * Holds one VST3 plug-in instance and acts as its host. The constructor creates the processor and
 * controller, and InitPlugin connects them, sizes the queues and builds the bus layout and MIDI
 * tables. ProcessBlock then feeds the processor, in chunks where a block is too long. Parameter
 * changes reach the audio thread through mToProcessor and return through mFromProcessor, which
 * onTimer applies to the controller. A restart builds new layouts and tables on its own thread and
 * publishes them through handoffs; TakeRestartChanges picks them up between blocks and onTimer
 * reclaims what was replaced.
 */
#include "bridgehost/src/vst3/CVST3Loader.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"
#include "platform/aax/AAX_CHostServices.h"

#include <pluginterfaces/base/ustring.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Corvane::BridgeHost
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// On success the result holds a new reference that the caller must release. A null object gives
// null, so calls can be chained without a test in between.
template <typename I>
I* Query(FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(I::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<I*>(result);
}

// Takes the pointer by reference and nulls it, so a second call on the same pointer does nothing.
template <typename I>
void Release(I*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}

void Print(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}
} // namespace

// Takes over one reference to the factory and releases it at the end, whether or not an instance
// could be made. Success shows in mProcessor and mInitialized.
CVST3Loader::CVST3Loader(IPluginFactory* factory, const TUID classId, IFakeHostOwner& owner) : mOwner(owner)
{
    // Filled before the early return, so that GetProgramChangeParameter answers -1 even when there
    // is no plug-in.
    mProgramChangeParameters.fill(-1);
    if (factory == nullptr)
        return;
    void* object = nullptr;
    if (factory->createInstance(classId, IAudioProcessor::iid, &object) == kResultOk)
        mProcessor = static_cast<IAudioProcessor*>(object);
    // A plug-in may implement processor and controller in one object, which this query finds.
    // Otherwise the component names the class of its separate controller, and the factory creates
    // that one.
    mController = Query<IEditController>(mProcessor);
    if (mProcessor != nullptr && mController == nullptr)
    {
        if (IComponent* component = Query<IComponent>(mProcessor))
        {
            TUID controllerId{};
            if (component->getControllerClassId(controllerId) == kResultOk &&
                factory->createInstance(controllerId, IEditController::iid, &object) == kResultOk)
                mController = static_cast<IEditController*>(object);
            component->release();
        }
    }
    if (mProcessor != nullptr)
        mInitialized = InitPlugin();
    factory->release();
}

bool CVST3Loader::InitPlugin()
{
    Print("Init\n");
    mComponent = Query<IComponent>(mProcessor);
    mUnitInfo = Query<IUnitInfo>(mController);
    mMidiMapping = Query<IMidiMapping>(mController);
    if (mComponent == nullptr)
        return false;
    // Set before the call, so the destructor also terminates a component whose initialize failed.
    // mControllerInitialised below follows the same pattern.
    mComponentInitialised = true;
    if (mComponent->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
        return false;
    if (mController != nullptr)
    {
        // Two interface pointers to one object may differ, but COM guarantees that asking for
        // FUnknown gives the same pointer each time. Comparing those tells a separate controller
        // from one that shares the component's object.
        FUnknown* componentIdentity = Query<FUnknown>(mComponent);
        FUnknown* controllerIdentity = Query<FUnknown>(mController);
        const bool separate = componentIdentity != controllerIdentity;
        Release(componentIdentity);
        Release(controllerIdentity);
        // A shared object was already initialised as the component, so a second initialize is made
        // only for a separate controller.
        if (separate)
        {
            mControllerInitialised = true;
            if (mController->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
                return false;
        }
        mController->setComponentHandler(this);
        if (separate)
        {
            IConnectionPoint* componentPoint = Query<IConnectionPoint>(mComponent);
            IConnectionPoint* controllerPoint = Query<IConnectionPoint>(mController);
            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                // The link is made in both directions. mConnected records it, so that the
                // destructor undoes only a link that was made.
                componentPoint->connect(controllerPoint);
                controllerPoint->connect(componentPoint);
                mConnected = true;
            }
            Release(componentPoint);
            Release(controllerPoint);
        }
        // Copies the processor's state into the controller so that both start from the same
        // values. The position has to go back to the start first, because getState left it at the
        // end.
        MemoryStream stream;
        if (mComponent->getState(&stream) == kResultOk)
        {
            stream.seek(0, IBStream::kIBSeekSet, nullptr);
            mController->setComponentState(&stream);
        }
    }
    PrepareParameterChanges();
    PrepareBuses();
    // The callback drains mFromProcessor, so the timer is created only after
    // PrepareParameterChanges has sized that queue.
    if (mTimer == nullptr)
        mTimer = std::make_unique<HostTimer>([this] { onTimer(); });
    BuildMidiMapping();
    return true;
}

void CVST3Loader::PrepareParameterChanges()
{
    const int32 count = mController != nullptr ? mController->getParameterCount() : 0;
    const size_t queues = static_cast<size_t>(std::max<int32>(count, 0));
    // Room for two entries per parameter in each direction: 10 parameters give 20. The count is
    // clamped above, so a negative answer from the plug-in gives 0 and not a huge size.
    mRingEntries = 2 * queues;
    mToProcessor.SetMaxParameters(mRingEntries);
    mFromProcessor.SetMaxParameters(mRingEntries);
    mBlockChanges = platform::vst3::ParameterChanges(queues, kPointCapacity);
    mInputChanges = platform::vst3::ParameterChanges(queues, kPointCapacity);
    mOutputChanges = platform::vst3::ParameterChanges(queues);

    std::vector<ParameterInfo> programChanges;
    mBypassParameterIndex = -1;
    mBypassParameterID.clear();
    for (int32 index = 0; index < count; ++index)
    {
        ParameterInfo info{};
        if (mController->getParameterInfo(index, info) != kResultOk)
            continue;
        if ((info.flags & ParameterInfo::kIsProgramChange) != 0)
            programChanges.push_back(info);
        else if ((info.flags & 0x800) == 0 && (info.flags & ParameterInfo::kIsBypass) != 0)
        {
            // If several parameters match, the last one wins. The id is stored as the index, in
            // line with the rule that index and id are equal.
            mBypassParameterIndex = static_cast<int32_t>(info.id);
            mBypassParameterID = std::to_string(info.id);
        }
    }

    mProgramChangeParameters.fill(-1);
    mProgramChangeSteps.fill(0);
    if (mUnitInfo == nullptr)
        return;
    // Finds the program parameter of each MIDI channel in steps: the channel leads to a unit, the
    // unit has to own a program list, and the first program-change parameter of that unit is
    // taken. A channel where any step fails keeps -1 and 0 steps, and its program changes are
    // ignored.
    for (int channel = 0; channel < kMidiChannels; ++channel)
    {
        UnitID unitId = 0;
        if (mUnitInfo->getUnitByBus(kEvent, kInput, 0, channel, unitId) != kResultOk)
            continue;
        const int32 units = mUnitInfo->getUnitCount();
        for (int32 u = 0; u < units; ++u)
        {
            UnitInfo unit{};
            if (mUnitInfo->getUnitInfo(u, unit) != kResultOk || unit.id != unitId)
                continue;
            if (unit.programListId == kNoProgramListId)
                break;
            const auto found = std::find_if(programChanges.begin(), programChanges.end(),
                                            [&](const ParameterInfo& p) { return p.unitId == unitId; });
            if (found != programChanges.end())
            {
                mProgramChangeParameters[static_cast<size_t>(channel)] = static_cast<int32_t>(found->id);
                mProgramChangeSteps[static_cast<size_t>(channel)] = found->stepCount;
            }
            break;
        }
    }
}

void CVST3Loader::PrepareBuses()
{
    if (mComponent == nullptr)
        return;
    mLayout = BuildBusLayout();
    UseBusLayout();
    mProcessData.symbolicSampleSize = kSample32;
    // ProcessBlock takes a non-null processContext as the sign that the buses are ready. It is set
    // last, and it stays null if InitPlugin fails earlier, when mLayout does not exist yet.
    mProcessData.processContext = &mProcessContext;
}

// Builds a complete new layout without touching mLayout, so restartComponent can call it while the
// audio thread still works with the current one. The buses themselves are activated on the
// component along the way.
std::unique_ptr<CVST3Loader::BusLayout> CVST3Loader::BuildBusLayout()
{
    auto layout = std::make_unique<BusLayout>();
    layout->inputChannels =
        ActivateBuses(kInput, layout->inputs, layout->mainInputMask, layout->auxInputMask);
    uint64_t unusedAux = 0;
    layout->outputChannels = ActivateBuses(kOutput, layout->outputs, layout->mainOutputMask, unusedAux);

    // Every channel the AAX buffers do not cover reads silence or writes scratch memory.
    size_t scratchChannels = 0;
    // Main channels are counted too, since an AAX buffer may be missing for them. A stereo main
    // and a stereo aux output give four scratch buffers, one per channel.
    for (const Bus& bus : layout->outputs)
        scratchChannels += bus.channels.size();
    layout->silence.assign(kMaxBlockFrames, 0.0f);
    layout->scratchOutputs.assign(scratchChannels, std::vector<float>(kMaxBlockFrames, 0.0f));
    layout->inputBuffers.assign(layout->inputs.size(), AudioBusBuffers{});
    layout->outputBuffers.assign(layout->outputs.size(), AudioBusBuffers{});

    // Two lists are kept: blockEvents gathers the events of the whole AAX block, inputEvents holds
    // one chunk's share when the block is split.
    if (mComponent->getBusCount(kEvent, kInput) > 0)
    {
        layout->blockEvents = std::make_unique<platform::vst3::EventList>(kEventCapacity);
        layout->inputEvents = std::make_unique<platform::vst3::EventList>(kEventCapacity);
    }
    if (mComponent->getBusCount(kEvent, kOutput) > 0)
        layout->outputEvents = std::make_unique<platform::vst3::EventList>(kEventCapacity);
    return layout;
}

CVST3Loader::ActiveBuses CVST3Loader::GetActiveBuses() const noexcept
{
    // Before InitPlugin has built a layout the answer is an empty set.
    if (mLayout == nullptr)
        return {};
    return ActiveBuses{mLayout->mainInputMask, mLayout->auxInputMask, mLayout->mainOutputMask,
                       mLayout->inputChannels, mLayout->outputChannels};
}

// The process data points into vectors owned by mLayout, so this has to run again whenever mLayout
// is replaced; otherwise the pointers would refer to the old layout.
void CVST3Loader::UseBusLayout() noexcept
{
    mProcessData.numInputs = static_cast<int32>(mLayout->inputs.size());
    mProcessData.numOutputs = static_cast<int32>(mLayout->outputs.size());
    mProcessData.inputs = mLayout->inputBuffers.empty() ? nullptr : mLayout->inputBuffers.data();
    mProcessData.outputs = mLayout->outputBuffers.empty() ? nullptr : mLayout->outputBuffers.data();
}

int32_t CVST3Loader::ActivateBuses(BusDirection direction, std::vector<Bus>& buses, uint64_t& mainMask,
                                   uint64_t& auxMask)
{
    buses.clear();
    mainMask = 0;
    auxMask = 0;
    int32_t channels = 0;
    const int32 count = mComponent->getBusCount(kAudio, direction);
    for (int32 index = 0; index < count; ++index)
    {
        BusInfo info{};
        // The bus is added even when its info cannot be read, as an empty one, so that positions
        // in the list keep matching the plug-in's bus indices.
        Bus bus;
        if (mComponent->getBusInfo(kAudio, direction, index, info) == kResultOk)
        {
            bus.main = info.busType == kMain;
            bus.channels.assign(static_cast<size_t>(std::max<int32>(info.channelCount, 0)), nullptr);
            // Inputs are activated whether main or aux, such as a side-chain, but of the outputs
            // only main ones. An aux output that the plug-in has on by default is switched off
            // explicitly.
            const bool activate = bus.main || direction == kInput;
            if (activate)
            {
                // Active buses are noted as bits: index 3 sets the value 8. From index 64 on no
                // bit is set, because shifting a 64-bit value that far is undefined; the bus is
                // activated all the same.
                mComponent->activateBus(kAudio, direction, index, true);
                (bus.main ? mainMask : auxMask) |= index < 64 ? uint64_t{1} << index : 0;
                channels += info.channelCount;
            }
            else if ((info.flags & BusInfo::kDefaultActive) != 0)
                mComponent->activateBus(kAudio, direction, index, false);
        }
        buses.push_back(std::move(bus));
    }
    return channels;
}

void CVST3Loader::BuildMidiMapping()
{
    if (mMidiMapping != nullptr)
        mMidiTables = BuildMidiTables();
}

std::unique_ptr<CVST3Loader::MidiMappingTables> CVST3Loader::BuildMidiTables()
{
    if (mMidiMapping == nullptr)
        return nullptr;
    auto tables = std::make_unique<MidiMappingTables>();
    // Asks the plug-in once for each channel and controller, so that the audio thread only needs a
    // table lookup. -1 marks a pair without a parameter, since 0 is a valid id.
    for (int channel = 0; channel < kMidiChannels; ++channel)
        for (int controller = 0; controller < kMidiControllers; ++controller)
        {
            ParamID id = 0;
            (*tables)[static_cast<size_t>(channel)][static_cast<size_t>(controller)] =
                mMidiMapping->getMidiControllerAssignment(0, static_cast<int16>(channel),
                                                          static_cast<CtrlNumber>(controller), id) == kResultOk
                    ? static_cast<int32_t>(id)
                    : -1;
        }
    return tables;
}

int32_t CVST3Loader::GetMidiMapping(int channel, int controller) const noexcept
{
    // Covers a channel without a table as well as a controller out of range, so callers need to
    // test only for -1.
    if (!HasMidiMapping(channel) || controller < 0 || controller >= kMidiControllers)
        return -1;
    return (*mMidiTables)[static_cast<size_t>(channel)][static_cast<size_t>(controller)];
}

int32_t CVST3Loader::GetProgramChangeParameter(int channel, int32_t& stepCount) const noexcept
{
    stepCount = 0;
    if (channel < 0 || channel >= kMidiChannels)
        return -1;
    stepCount = mProgramChangeSteps[static_cast<size_t>(channel)];
    return mProgramChangeParameters[static_cast<size_t>(channel)];
}

bool CVST3Loader::setupProcessing(bool offline)
{
    // VST3 accepts a new setup only while the component is inactive, so it is switched off here
    // and on again after the setup succeeds.
    if (mComponent != nullptr)
        mComponent->setActive(false);
    if (mProcessor == nullptr)
        return false;
    mProcessMode = offline ? kOffline : kRealtime;
    // 44100 stands when there is no AAX controller, when the rate query fails or when it yields 0.
    // kMaxBlockFrames is the largest block promised to the plug-in, which is why ProcessBlock
    // splits longer ones.
    ProcessSetup setup{mProcessMode, kSample32, kMaxBlockFrames, 44100.0};
    if (platform::aax::AAX_IController* controller = mOwner.GetAaxController())
    {
        float rate = 0.0f;
        if (controller->GetSampleRate(&rate) != platform::aax::AAX_SUCCESS)
        {
            platform::aax::AAX_CHostServices::HandleAssertFailure("bridgehost/src/vst3/CVST3Loader", __LINE__,
                                                                  "res == AAX_SUCCESS");
        }
        else if (rate > 0.0f)
        {
            setup.sampleRate = rate;
        }
    }
    else
        CLOG("warning", CLog::kNotice, " Setup hard-coded to 44100");
    if (mProcessor->setupProcessing(setup) != kResultOk)
        return false;
    if (mComponent != nullptr)
        mComponent->setActive(true);
    // Asked after activation, as the latency may depend on the setup just made.
    UpdateLatency();
    return true;
}

// Keeps the first two channels in each direction; ProcessChunk puts silence or scratch memory
// wherever a pointer is null. The pointers belong to the current AAX block and must be set again
// for the next.
void CVST3Loader::SetAudioBuffers(float* const* inputs, float* const* outputs)
{
    for (size_t c = 0; c < 2; ++c)
    {
        mAaxInputs[c] = inputs != nullptr ? inputs[c] : nullptr;
        mAaxOutputs[c] = outputs != nullptr ? outputs[c] : nullptr;
    }
    ReportLatency();
}

void CVST3Loader::UpdateLatency()
{
    if (mProcessor == nullptr)
        return;
    // The value is stored so that ReportLatency, which runs in every block through
    // SetAudioBuffers, can repeat it without asking the plug-in. It is atomic because
    // restartComponent may update it on another thread.
    mLatency.store(static_cast<int32_t>(mProcessor->getLatencySamples()), std::memory_order_release);
    ReportLatency();
}

void CVST3Loader::ReportLatency()
{
    if (platform::aax::AAX_IController* controller = mOwner.GetAaxController(); controller != nullptr && mProcessor)
        controller->SetSignalLatency(mLatency.load(std::memory_order_acquire));
}

void CVST3Loader::ProcessBlock(int32_t frames)
{
    if (mProcessor == nullptr || mProcessData.processContext == nullptr)
        return;
    frames = std::max(frames, 0);
    // Processing is switched on with the first block. The flag also tells the destructor whether
    // there is anything to switch off.
    if (!mProcessing)
    {
        mProcessing = true;
        mProcessor->setProcessing(true);
    }
    ParameterChange change;
    while (mToProcessor.GetNextChange(change))
        mBlockChanges.Add(change.id, change.value, change.offset);
    // After a state restore, what has been gathered for this block is dropped, so that older
    // values do not overwrite the restored ones. The queue is drained first, so entries that were
    // still waiting go as well.
    if (mStateRestored.exchange(false, std::memory_order_acq_rel))
        mBlockChanges.Clear();

    // The song position moves with each chunk and is put back at the end. If the limit were 1024,
    // a block of 2500 frames would run as 1024, 1024 and 452 frames, starting at 0, 1024 and 2048.
    const TSamples blockStart = mProcessContext.projectTimeSamples;
    if (frames <= kMaxBlockFrames)
        ProcessChunk(0, frames, frames);
    else
        for (int32_t start = 0; start < frames; start += kMaxBlockFrames)
        {
            mProcessContext.projectTimeSamples = blockStart + start;
            ProcessChunk(start, std::min(kMaxBlockFrames, frames - start), frames);
        }
    mProcessContext.projectTimeSamples = blockStart;

    // Cleared after processing and not before, since the MIDI points and events of a block are
    // added ahead of this call.
    mBlockChanges.Clear();
    if (mLayout->blockEvents != nullptr)
        mLayout->blockEvents->Clear();
}

void CVST3Loader::TakeRestartChanges() noexcept
{
    // What a restart rebuilt on its own thread comes in here, between two blocks.
    if (mLayoutHandoff.Take(mLayout))
        UseBusLayout();
    mMidiTablesHandoff.Take(mMidiTables);
}

void CVST3Loader::ProcessChunk(int32_t start, int32_t frames, int32_t blockFrames)
{
    // The changes and events of this call: the whole block's, or those inside the chunk (the
    // last chunk also takes those beyond its end), re-based on the chunk's start.
    BusLayout& layout = *mLayout;
    platform::vst3::ParameterChanges* changes = &mBlockChanges;
    platform::vst3::EventList* events = layout.blockEvents.get();
    // A block that fits in one chunk passes its own lists straight on; only a split block pays for
    // copying.
    if (blockFrames > frames)
    {
        const bool first = start == 0;
        const bool last = start + frames == blockFrames;
        // The first chunk also accepts offsets below its start, so that with the rule for the last
        // chunk every change lands in exactly one chunk. For a chunk starting at 1024, an offset
        // of 1500 becomes 476.
        const auto inChunk = [&](int32_t offset) {
            return (offset >= start || first) && (offset < start + frames || last);
        };
        changes = &mInputChanges;
        mInputChanges.Clear();
        for (size_t q = 0; platform::vst3::ParameterValueQueue* queue = mBlockChanges.GetQueue(q); ++q)
            for (const auto& [offset, value] : queue->GetPoints())
                if (inChunk(offset))
                    mInputChanges.Add(queue->getParameterId(), value, std::max(offset - start, 0));
        if (layout.inputEvents != nullptr && layout.blockEvents != nullptr)
        {
            events = layout.inputEvents.get();
            layout.inputEvents->Clear();
            // The event is copied by value, because its offset is changed and the block's list is
            // still needed for the following chunks.
            for (Event e : layout.blockEvents->GetEvents())
                if (inChunk(e.sampleOffset))
                {
                    e.sampleOffset = std::max(e.sampleOffset - start, 0);
                    layout.inputEvents->addEvent(e);
                }
        }
    }

    // Buffers: the AAX channels for the main buses' first two channels, silence and scratch
    // memory for every other channel.
    size_t scratch = 0;
    for (size_t b = 0; b < layout.inputs.size(); ++b)
    {
        Bus& bus = layout.inputs[b];
        AudioBusBuffers& buffers = layout.inputBuffers[b];
        for (size_t c = 0; c < bus.channels.size(); ++c)
        {
            float* aax = bus.main && c < 2 && mAaxInputs[c] != nullptr ? mAaxInputs[c] + start : nullptr;
            bus.channels[c] = aax != nullptr ? aax : layout.silence.data();
        }
        buffers.numChannels = static_cast<int32>(bus.channels.size());
        buffers.channelBuffers32 = bus.channels.empty() ? nullptr : bus.channels.data();
        // A set bit tells the plug-in that the channel is silent. Buses fed from the silence
        // buffer have every bit set; a main bus with a first AAX channel has none.
        buffers.silenceFlags = bus.main && mAaxInputs[0] != nullptr ? 0 : ~uint64_t{0};
    }
    bool mainTaken = false;
    for (size_t b = 0; b < layout.outputs.size(); ++b)
    {
        Bus& bus = layout.outputs[b];
        AudioBusBuffers& buffers = layout.outputBuffers[b];
        // Only the first main output bus writes to the AAX buffers, so a second one cannot
        // overwrite it and goes to scratch memory instead.
        const bool aaxBus = bus.main && !mainTaken;
        mainTaken = mainTaken || bus.main;
        // The scratch index moves on for every channel, used or not, matching the one buffer per
        // channel that BuildBusLayout reserved.
        for (size_t c = 0; c < bus.channels.size(); ++c, ++scratch)
        {
            float* aax = aaxBus && c < 2 && mAaxOutputs[c] != nullptr ? mAaxOutputs[c] + start : nullptr;
            bus.channels[c] = aax != nullptr ? aax : layout.scratchOutputs[scratch].data();
        }
        buffers.numChannels = static_cast<int32>(bus.channels.size());
        buffers.channelBuffers32 = bus.channels.empty() ? nullptr : bus.channels.data();
        buffers.silenceFlags = 0;
    }

    mProcessData.processMode = mProcessMode;
    mProcessData.numSamples = frames;
    mProcessData.inputEvents = events;
    mProcessData.outputEvents = layout.outputEvents.get();
    mProcessData.inputParameterChanges = changes;
    mProcessData.outputParameterChanges = &mOutputChanges;
    // The plug-in adds to these lists, so the results of the previous chunk have to go first.
    mOutputChanges.Clear();
    if (layout.outputEvents != nullptr)
        layout.outputEvents->Clear();
    mProcessor->process(mProcessData);

    // Offsets come back relative to the chunk and are shifted to the whole block. The values wait
    // in mFromProcessor until onTimer gives them to the controller.
    for (size_t q = 0; platform::vst3::ParameterValueQueue* queue = mOutputChanges.GetQueue(q); ++q)
        for (const auto& [offset, value] : queue->GetPoints())
            mFromProcessor.AddChange(queue->getParameterId(), value, offset + start);
}

void CVST3Loader::AddChangeForProcessing(ParamID id, double value, int32_t offset)
{
    // The lock keeps several producers apart, such as editor edits and host automation.
    // ProcessBlock reads the queue without it, so the audio thread does not wait here.
    std::lock_guard<std::mutex> lock(mToProcessorProducers);
    mToProcessor.AddChange(id, value, offset);
}

void CVST3Loader::onTimer()
{
    // The timer thread and a host's own timer call may meet here; never the audio thread.
    std::lock_guard<std::mutex> pass(mTimerPass);
    // What the audio thread replaced is freed here, off its thread.
    mLayoutHandoff.Reclaim();
    mMidiTablesHandoff.Reclaim();
    if (mController == nullptr)
        return;
    // The controller is updated here and not in ProcessChunk, because its setters do not belong on
    // the audio thread.
    ParameterChange change;
    while (mFromProcessor.GetNextChange(change))
        mController->setParamNormalized(change.id, change.value);
}

tresult PLUGIN_API CVST3Loader::getName(String128 name)
{
    UString(name, 128).assign(kHostName);
    return kResultOk;
}

// Creates the two helper objects a plug-in may ask its host for, messages and attribute lists.
// Class and interface id both have to name the same type; any other request leaves null. The
// caller owns the reference it receives.
tresult PLUGIN_API CVST3Loader::createInstance(TUID cid, TUID iid, void** obj)
{
    *obj = nullptr;
    if (FUnknownPrivate::iidEqual(cid, IMessage::iid) && FUnknownPrivate::iidEqual(iid, IMessage::iid))
    {
        *obj = static_cast<IMessage*>(new HostMessage);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(cid, IAttributeList::iid) && FUnknownPrivate::iidEqual(iid, IAttributeList::iid))
    {
        *obj = static_cast<IAttributeList*>(new HostAttributeList);
        return kResultOk;
    }
    return kResultFalse;
}

// Pointers are given out without counting a reference: the loader's lifetime is set by the
// unique_ptr in CFakeHostVST3, not by the plug-in.
tresult PLUGIN_API CVST3Loader::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IHostApplication::iid))
        *obj = static_cast<IHostApplication*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid))
        *obj = static_cast<IComponentHandler*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IUnitHandler::iid))
        *obj = static_cast<IUnitHandler*>(this);
    else
    {
        *obj = nullptr;
        return kNoInterface;
    }
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::beginEdit(ParamID id)
{
    mOwner.TouchParameter(std::to_string(id));
    mOwner.SetNotEditing(false);
    return kResultOk;
}

// An edit in the plug-in's own editor has to reach two places: the AAX parameter through the
// owner, and the processor through the queue, at the start of the next block.
tresult PLUGIN_API CVST3Loader::performEdit(ParamID id, ParamValue value)
{
    mOwner.SetParameterNormalizedValue(std::to_string(id), value);
    AddChangeForProcessing(id, value, 0);
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::endEdit(ParamID id)
{
    mOwner.ReleaseParameter(std::to_string(id));
    mOwner.SetNotEditing(true);
    return kResultOk;
}

// The flags may be combined, so each is handled in turn. The result is kResultOk if at least one
// was recognised and kResultFalse otherwise.
tresult PLUGIN_API CVST3Loader::restartComponent(int32 flags)
{
    tresult result = kResultFalse;
    // The buses with their event lists and the MIDI mapping are rebuilt here and taken by the
    // audio thread at the start of its next block: it may be processing with the current ones.
    if ((flags & kIoChanged) != 0)
    {
        if (mComponent != nullptr)
            mLayoutHandoff.Publish(BuildBusLayout());
        result = kResultOk;
    }
    if ((flags & kParamValuesChanged) != 0)
    {
        const int32 count = mController != nullptr ? mController->getParameterCount() : 0;
        float value = 0.0f;
        // The index is used directly as the parameter's name, relying on index and id being equal.
        // Parameters for which the reader returns false are left out, and without a reader nothing
        // is sent.
        for (int32 index = 0; index < count && mParameterValueReader; ++index)
            if (mParameterValueReader(index, value))
                mOwner.SetParameterNormalizedValue(std::to_string(index), value);
        result = kResultOk;
    }
    if ((flags & kParamTitlesChanged) != 0)
    {
        mOwner.RefreshParameterTitles();
        result = kResultOk;
    }
    if ((flags & kLatencyChanged) != 0)
    {
        // The new latency is stored and reported at once, and later blocks repeat it.
        UpdateLatency();
        result = kResultOk;
    }
    if ((flags & kMidiCCAssignmentChanged) != 0)
    {
        if (mMidiMapping != nullptr)
            mMidiTablesHandoff.Publish(BuildMidiTables());
        result = kResultOk;
    }
    return result;
}

// Undoes the setup in reverse: processing and activation stop first, then the timer, the link
// between the two halves, and the objects themselves.
CVST3Loader::~CVST3Loader()
{
    if (mProcessor != nullptr && mProcessing)
        mProcessor->setProcessing(false);
    if (mComponent != nullptr)
        mComponent->setActive(false);
    Print("Delete\n");
    // The timer's callback uses mController, so it has to stop before the controller is terminated
    // and released.
    if (mTimer != nullptr)
        mTimer->Stop();
    mTimer.reset();
    if (mConnected)
    {
        IConnectionPoint* componentPoint = Query<IConnectionPoint>(mComponent);
        IConnectionPoint* controllerPoint = Query<IConnectionPoint>(mController);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect(controllerPoint);
            controllerPoint->disconnect(componentPoint);
        }
        Release(componentPoint);
        Release(controllerPoint);
    }
    // The handler is removed before terminate, so the controller does not keep a pointer to a
    // loader that is about to disappear.
    if (mController != nullptr)
        mController->setComponentHandler(nullptr);
    if (mControllerInitialised && mController != nullptr)
        mController->terminate();
    if (mComponentInitialised && mComponent != nullptr)
        mComponent->terminate();
    // Each of these pointers holds its own reference, even where several lead to one object, so
    // each is released separately and after terminate.
    Release(mUnitInfo);
    Release(mMidiMapping);
    mMidiTables.reset();
    Release(mController);
    Release(mComponent);
    Release(mProcessor);
}

} // namespace Corvane::BridgeHost
