#pragma once

// A view of one piece of a host block: the events and parameter points that fall inside the
// piece, with their sample offsets re-based to its start. Lets the controller hand blocks longer
// than the mixer takes to it in pieces. Fixed capacity, no allocation; used on the audio thread.

#include "platform/vst3/HostProcessData.h"

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <cstdint>

namespace Corvane::WrapperLib
{

/// The host's events inside [start, start + frames), re-based; read only. Offsets before the
/// block go to the first piece, offsets past its end to the last one's last frame.
class EventSlice final : public Steinberg::Vst::IEventList
{
public:
    PLATFORM_VST3_VALUE_FUNKNOWN
    void Bind(Steinberg::Vst::IEventList* source, int32_t start, int32_t frames, bool lastPiece) noexcept;
    Steinberg::int32 PLUGIN_API getEventCount() override { return mCount; }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }

private:
    static constexpr size_t kMaxEvents = 2048;
    Steinberg::Vst::IEventList* mSource = nullptr;
    int32_t mStart = 0;
    int32_t mFrames = 0;
    int32_t mCount = 0;
    std::array<int32_t, kMaxEvents> mIndices{};
};

/// The host's parameter points inside [start, start + frames), re-based; read only. A queue
/// keeps its id in every piece (with no points outside its own).
class ParameterSlice final : public Steinberg::Vst::IParameterChanges
{
public:
    PLATFORM_VST3_VALUE_FUNKNOWN
    void Bind(Steinberg::Vst::IParameterChanges* source, int32_t start, int32_t frames) noexcept;
    Steinberg::int32 PLUGIN_API getParameterCount() override { return mCount; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        return index >= 0 && index < mCount ? &mQueues[static_cast<size_t>(index)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                  Steinberg::int32&) override
    {
        return nullptr;
    }

private:
    class Queue final : public Steinberg::Vst::IParamValueQueue
    {
    public:
        PLATFORM_VST3_VALUE_FUNKNOWN
        void Bind(Steinberg::Vst::IParamValueQueue* source, int32_t start, int32_t frames) noexcept;
        bool IsEmpty() const noexcept { return mCount == 0; }
        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mSource->getParameterId(); }
        Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }
        Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                               Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue,
                                               Steinberg::int32&) override
        {
            return Steinberg::kResultFalse;
        }

    private:
        Steinberg::Vst::IParamValueQueue* mSource = nullptr;
        int32_t mStart = 0;
        int32_t mFirst = 0;
        int32_t mCount = 0;
    };

    static constexpr size_t kMaxQueues = 1024;
    int32_t mCount = 0;
    std::array<Queue, kMaxQueues> mQueues{};
};

} // namespace Corvane::WrapperLib
