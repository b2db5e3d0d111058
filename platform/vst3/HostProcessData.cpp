/*
 * Builds and serves the data of one audio block as a VST3 host hands it to a processor. Begin
 * opens a block: it moves the time forward, silences the outputs and empties the parameter and
 * event containers; the caller then fills inputs, changes and events and passes on the returned
 * record. That record holds raw pointers into the object's own members, so it is valid only while
 * the object lives. The containers take their memory at construction and report a full state
 * through their return value.
 */
#include "platform/vst3/HostProcessData.h"

#include <algorithm>
#include <cmath>

namespace platform::vst3
{

using Steinberg::int32;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;
namespace Vst = Steinberg::Vst;

// ---- ParameterValueQueue ----------------------------------------------------------------------

ParameterValueQueue::ParameterValueQueue(Vst::ParamID id, size_t capacity) : mId(id)
{
    mPoints.reserve(capacity);
}

tresult ParameterValueQueue::getPoint(int32 index, int32& offset, Vst::ParamValue& value)
{
    if (index < 0 || index >= static_cast<int32>(mPoints.size()) || index == mFailingPoint)
        return kResultFalse;
    offset = mPoints[static_cast<size_t>(index)].first;
    value = mPoints[static_cast<size_t>(index)].second;
    return kResultOk;
}

tresult ParameterValueQueue::addPoint(int32 offset, Vst::ParamValue value, int32& index)
{
    // The limit is the vector's real capacity, which reserve may set above the requested number.
    // Refusing here keeps emplace_back from reallocating.
    if (mPoints.size() == mPoints.capacity())
        return kResultFalse;
    index = static_cast<int32>(mPoints.size());
    mPoints.emplace_back(offset, value);
    return kResultOk;
}

void ParameterValueQueue::Reset(Vst::ParamID id) noexcept
{
    mId = id;
    mPoints.clear();
    // A reused queue must not inherit the refused index of its previous parameter.
    mFailingPoint = -1;
}

// ---- ParameterChanges -------------------------------------------------------------------------

ParameterChanges::ParameterChanges(size_t queueCapacity, size_t pointCapacity)
{
    mQueues.reserve(queueCapacity);
    // Builds every queue now, with its point storage; mCount, not the vector's size, tells how
    // many are in use.
    for (size_t index = 0; index < queueCapacity; ++index)
        mQueues.emplace_back(0, pointCapacity);
}

Vst::IParamValueQueue* ParameterChanges::getParameterData(int32 index)
{
    return index >= 0 ? GetQueue(static_cast<size_t>(index)) : nullptr;
}

Vst::IParamValueQueue* ParameterChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
    // Looks only at the queues in use: those from mCount on may still carry ids and points of an
    // earlier block.
    for (size_t existing = 0; existing < mCount; ++existing)
        if (mQueues[existing].getParameterId() == id)
        {
            index = static_cast<int32>(existing);
            return &mQueues[existing];
        }
    if (mCount == mQueues.size())
        return nullptr;
    index = static_cast<int32>(mCount);
    ParameterValueQueue& queue = mQueues[mCount++];
    // Clear only sets mCount to 0, so the old points are dropped here, when the queue is taken
    // again.
    queue.Reset(id);
    return &queue;
}

bool ParameterChanges::Add(Vst::ParamID id, double value, int32_t offset)
{
    int32 index = 0;
    Vst::IParamValueQueue* queue = addParameterData(id, index);
    // index is reused: it held the queue's position and now receives the point's.
    return queue != nullptr && queue->addPoint(offset, value, index) == kResultOk;
}

bool ParameterChanges::Add(Vst::ParamID id, const std::vector<std::pair<int32_t, double>>& points)
{
    int32 index = 0;
    Vst::IParamValueQueue* queue = addParameterData(id, index);
    if (queue == nullptr)
        return false;
    // Stops at the first refused point; the queue and the points added before it stay. An empty
    // list still leaves a queue without points.
    for (const auto& [offset, value] : points)
        if (queue->addPoint(offset, value, index) != kResultOk)
            return false;
    return true;
}

// ---- EventList --------------------------------------------------------------------------------

tresult EventList::getEvent(int32 index, Vst::Event& e)
{
    if (index < 0 || index >= static_cast<int32>(mEvents.size()) || index == mFailingEvent)
        return kResultFalse;
    e = mEvents[static_cast<size_t>(index)];
    return kResultOk;
}

tresult EventList::addEvent(Vst::Event& e)
{
    if (mEvents.size() == mEvents.capacity())
        return kResultFalse;
    mEvents.push_back(e);
    return kResultOk;
}

bool EventList::NoteOn(int32_t offset, int16_t pitch, float velocity, int16_t channel)
{
    Vst::Event e{};
    e.type = Vst::Event::kNoteOnEvent;
    e.sampleOffset = offset;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    e.noteOn.noteId = -1;
    return addEvent(e) == kResultOk;
}

bool EventList::NoteOff(int32_t offset, int16_t pitch, int16_t channel)
{
    Vst::Event e{};
    e.type = Vst::Event::kNoteOffEvent;
    e.sampleOffset = offset;
    e.noteOff.channel = channel;
    e.noteOff.pitch = pitch;
    e.noteOff.noteId = -1;
    return addEvent(e) == kResultOk;
}

// ---- HostProcessData --------------------------------------------------------------------------

HostProcessData::HostProcessData(int32_t inputBuses, int32_t maxFrames, double sampleRate)
    : mMaxFrames(std::max<int32_t>(maxFrames, 1))
{
    // At least one frame, so the buffers are never empty and their data pointers can be used.
    const auto frames = static_cast<size_t>(mMaxFrames);
    for (size_t c = 0; c < 2; ++c)
    {
        mOutputs[c].assign(frames, 0.0f);
        mOutputPointers[c] = mOutputs[c].data();
        for (size_t b = 0; b < 2; ++b)
        {
            mInputs[b][c].assign(frames, 0.0f);
            mInputPointers[b][c] = mInputs[b][c].data();
        }
    }
    mOutputBus.numChannels = 2;
    mOutputBus.channelBuffers32 = mOutputPointers.data();
    for (size_t b = 0; b < 2; ++b)
    {
        mInputBuses[b].numChannels = 2;
        mInputBuses[b].channelBuffers32 = mInputPointers[b].data();
    }
    mContext.sampleRate = sampleRate;
    mContext.tempo = 120.0;
    mContext.state = Vst::ProcessContext::kTempoValid;
    mData.processMode = Vst::kRealtime;
    mData.symbolicSampleSize = Vst::kSample32;
    mData.numOutputs = 1;
    mData.outputs = &mOutputBus;
    // A request for 3 buses gives 2, a negative one gives 0 and a null inputs pointer.
    mData.numInputs = std::clamp<int32_t>(inputBuses, 0, 2);
    mData.inputs = mData.numInputs > 0 ? mInputBuses.data() : nullptr;
    mData.inputParameterChanges = &inputChanges;
    mData.outputParameterChanges = &outputChanges;
    mData.inputEvents = &inputEvents;
    mData.outputEvents = &outputEvents;
    mData.processContext = &mContext;
    // The first Begin adds this to the sample position, so the first block starts at 0.
    mData.numSamples = 0;
}

Vst::ProcessData& HostProcessData::Begin(int32_t frames)
{
    // Must run before numSamples is overwritten, as it still holds the previous block's length.
    // Begin(512) followed by Begin(256) gives positions 0 and 512.
    mContext.projectTimeSamples += mData.numSamples;
    mData.numSamples = std::clamp<int32_t>(frames, 0, mMaxFrames);
    // Clears the whole buffers, not just this block's frames. Input buffers are left alone and
    // keep their samples from block to block.
    for (auto& channel : mOutputs)
        std::fill(channel.begin(), channel.end(), 0.0f);
    inputChanges.Clear();
    outputChanges.Clear();
    inputEvents.Clear();
    outputEvents.Clear();
    return mData;
}

float HostProcessData::GetOutputPeak() const noexcept
{
    float peak = 0.0f;
    for (const auto& channel : mOutputs)
        for (int32_t frame = 0; frame < mData.numSamples; ++frame)
            peak = std::max(peak, std::fabs(channel[static_cast<size_t>(frame)]));
    return peak;
}

} // namespace platform::vst3
