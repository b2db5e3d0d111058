#pragma once

// The host side of a VST3 processing block: parameter changes with their value queues, an event
// list and a block record with stereo buses. Used by wrappers that host the instrument's own
// processor (the VST2 entry points) and by tests that play the host. Every container reserves
// its capacity up front: adding in a block never allocates, a full container refuses.

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::vst3
{

/// Answers FUnknown for an object the host owns by value (no reference counting, no other
/// interface than the one it is handed out as).
#define PLATFORM_VST3_VALUE_FUNKNOWN                                                          \
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override \
    {                                                                                         \
        *obj = nullptr;                                                                       \
        return Steinberg::kNoInterface;                                                       \
    }                                                                                         \
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                              \
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

/// The points (sample offset, normalised value) of one parameter in one block.
class ParameterValueQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    static constexpr size_t kDefaultPointCapacity = 64;

    explicit ParameterValueQueue(Steinberg::Vst::ParamID id = 0, size_t capacity = kDefaultPointCapacity);

    PLATFORM_VST3_VALUE_FUNKNOWN
    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(mPoints.size()); }
    /// kResultFalse for an index out of range (or the test's failing point).
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           Steinberg::Vst::ParamValue& value) override;
    /// Appends a point; kResultFalse when the queue is full.
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 offset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

    /// Empties the queue and gives it a new parameter id; the capacity stays.
    void Reset(Steinberg::Vst::ParamID id) noexcept;
    const std::vector<std::pair<Steinberg::int32, double>>& GetPoints() const noexcept { return mPoints; }
    /// Makes getPoint refuse one index (-1: none), to drive a reader's error path.
    void SetFailingPoint(int index) noexcept { mFailingPoint = index; }

private:
    Steinberg::Vst::ParamID mId;
    std::vector<std::pair<Steinberg::int32, double>> mPoints;
    int mFailingPoint = -1;
};

/// The parameter queues of one block, in the order they were added.
class ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    static constexpr size_t kDefaultQueueCapacity = 128;

    explicit ParameterChanges(size_t queueCapacity = kDefaultQueueCapacity,
                              size_t pointCapacity = ParameterValueQueue::kDefaultPointCapacity);

    PLATFORM_VST3_VALUE_FUNKNOWN
    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(mCount); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    /// The queue of an id: the existing one when the id has one, else a new one (null when full).
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    /// Adds a point to the queue of an id; false when the queues or the queue are full.
    bool Add(Steinberg::Vst::ParamID id, double value, int32_t offset = 0);
    /// Adds a queue with its points (sample offset, normalised value); false when full.
    bool Add(Steinberg::Vst::ParamID id, const std::vector<std::pair<int32_t, double>>& points);
    /// Forgets every queue; capacities stay.
    void Clear() noexcept { mCount = 0; }
    /// The queue at an index, null out of range.
    ParameterValueQueue* GetQueue(size_t index) noexcept { return index < mCount ? &mQueues[index] : nullptr; }

private:
    std::vector<ParameterValueQueue> mQueues;
    size_t mCount = 0;
};

/// The events of one block.
class EventList final : public Steinberg::Vst::IEventList
{
public:
    static constexpr size_t kDefaultCapacity = 4096;

    explicit EventList(size_t capacity = kDefaultCapacity) { mEvents.reserve(capacity); }

    PLATFORM_VST3_VALUE_FUNKNOWN
    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(mEvents.size()); }
    /// kResultFalse for an index out of range (or the test's failing event).
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    /// Appends an event; kResultFalse when the list is full (it never grows in a block).
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

    /// Appends a note-on (note id -1); false when full.
    bool NoteOn(int32_t offset, int16_t pitch, float velocity, int16_t channel = 0);
    /// Appends a note-off (note id -1); false when full.
    bool NoteOff(int32_t offset, int16_t pitch, int16_t channel = 0);
    void Clear() noexcept { mEvents.clear(); }
    const std::vector<Steinberg::Vst::Event>& GetEvents() const noexcept { return mEvents; }
    /// Makes getEvent refuse one index (-1: none), to drive a reader's error path.
    void SetFailingEvent(int index) noexcept { mFailingEvent = index; }

private:
    std::vector<Steinberg::Vst::Event> mEvents;
    int mFailingEvent = -1;
};

/// A host block: a stereo output bus, up to two stereo input buses, a process context, the
/// parameter changes and events in and out, with buffers for blocks of up to a given size.
class HostProcessData
{
public:
    static constexpr int32_t kDefaultMaxFrames = 8192;

    explicit HostProcessData(int32_t inputBuses = 0, int32_t maxFrames = kDefaultMaxFrames,
                             double sampleRate = 44100.0);
    HostProcessData(const HostProcessData&) = delete;
    HostProcessData& operator=(const HostProcessData&) = delete;

    /// Starts a block of `frames` (capped to the buffers): outputs zeroed, changes and events
    /// cleared, the context's sample position advanced by the previous block.
    Steinberg::Vst::ProcessData& Begin(int32_t frames);
    Steinberg::Vst::ProcessData& Data() noexcept { return mData; }
    Steinberg::Vst::ProcessContext& Context() noexcept { return mContext; }
    float* Output(int channel) noexcept { return mOutputs[static_cast<size_t>(channel)].data(); }
    float* Input(int bus, int channel) noexcept
    {
        return mInputs[static_cast<size_t>(bus)][static_cast<size_t>(channel)].data();
    }
    int32_t GetMaxFrames() const noexcept { return mMaxFrames; }
    /// Largest absolute sample of the outputs over the current block.
    float GetOutputPeak() const noexcept;

    ParameterChanges inputChanges;
    ParameterChanges outputChanges;
    EventList inputEvents;
    EventList outputEvents;

private:
    int32_t mMaxFrames;
    Steinberg::Vst::ProcessData mData;
    Steinberg::Vst::ProcessContext mContext{};
    std::array<std::vector<float>, 2> mOutputs;
    std::array<float*, 2> mOutputPointers{};
    Steinberg::Vst::AudioBusBuffers mOutputBus{};
    std::array<std::array<std::vector<float>, 2>, 2> mInputs;
    std::array<std::array<float*, 2>, 2> mInputPointers{};
    std::array<Steinberg::Vst::AudioBusBuffers, 2> mInputBuses{};
};

} // namespace platform::vst3
