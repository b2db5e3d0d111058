/*
 * Presents one piece of a longer host block as if it were a block of its own. Bind picks the
 * source entries that belong to the piece, and the getters read the source again and shift its
 * offsets to the start of the piece. Only indexes are stored, so the source lists must stay alive
 * and unchanged from Bind until the last read. Binding again replaces the earlier selection.
 */
#include "wrapperlib/src/VST3/BlockSlice.h"

#include <algorithm>

namespace Corvane::WrapperLib
{

using Steinberg::int32;

void EventSlice::Bind(Steinberg::Vst::IEventList* source, int32_t start, int32_t frames, bool lastPiece) noexcept
{
    mSource = source;
    mStart = start;
    mFrames = frames;
    mCount = 0;
    if (source == nullptr)
        return;
    const int32 total = source->getEventCount();
    // Stops when mIndices is full; matching events after that are not listed.
    for (int32 index = 0; index < total && static_cast<size_t>(mCount) < kMaxEvents; ++index)
    {
        Steinberg::Vst::Event e{};
        if (source->getEvent(index, e) != Steinberg::kResultOk)
            continue;
        // Offsets before the block go to the first piece, offsets past its end to the last.
        const bool inside = e.sampleOffset >= start || start == 0;
        // With pieces of 512 frames in a block of 1024, an event at 1030 is passed over by the
        // first piece and taken by the last.
        if (inside && (e.sampleOffset < start + frames || lastPiece))
            mIndices[static_cast<size_t>(mCount++)] = index;
    }
}

Steinberg::tresult EventSlice::getEvent(int32 index, Steinberg::Vst::Event& e)
{
    if (mSource == nullptr || index < 0 || index >= mCount)
        return Steinberg::kResultFalse;
    const Steinberg::tresult result = mSource->getEvent(mIndices[static_cast<size_t>(index)], e);
    // With start 512 and 512 frames, offset 1030 becomes 518 and is held at 511. The inner max
    // keeps the upper bound at 0 for an empty piece, since std::clamp needs low <= high.
    if (result == Steinberg::kResultOk)
        e.sampleOffset = std::clamp(e.sampleOffset - mStart, 0, std::max(mFrames - 1, 0));
    return result;
}

void ParameterSlice::Queue::Bind(Steinberg::Vst::IParamValueQueue* source, int32_t start, int32_t frames) noexcept
{
    mSource = source;
    mStart = start;
    mFirst = 0;
    mCount = 0;
    const int32 points = source->getPointCount();
    bool found = false;
    for (int32 index = 0; index < points; ++index)
    {
        int32 offset = 0;
        Steinberg::Vst::ParamValue value = 0.0;
        if (source->getPoint(index, offset, value) != Steinberg::kResultOk)
            continue;
        const bool inside = (offset >= start || (start == 0 && offset < 0)) && offset < start + frames;
        if (inside && !found)
        {
            found = true;
            mFirst = index;
        }
        // The points form one run, which relies on ascending offsets: for 10, 600, 700, 1100 and
        // the piece from 512 to 1023, mFirst is 1 and mCount 2.
        if (inside)
            mCount = index - mFirst + 1;
    }
}

Steinberg::tresult ParameterSlice::Queue::getPoint(int32 index, int32& offset, Steinberg::Vst::ParamValue& value)
{
    if (mSource == nullptr || index < 0 || index >= mCount)
        return Steinberg::kResultFalse;
    const Steinberg::tresult result = mSource->getPoint(mFirst + index, offset, value);
    if (result == Steinberg::kResultOk)
        offset = offset < mStart ? 0 : offset - mStart;
    return result;
}

void ParameterSlice::Bind(Steinberg::Vst::IParameterChanges* source, int32_t start, int32_t frames) noexcept
{
    mCount = 0;
    if (source == nullptr)
        return;
    const int32 total = source->getParameterCount();
    for (int32 index = 0; index < total && static_cast<size_t>(mCount) < kMaxQueues; ++index)
    {
        Steinberg::Vst::IParamValueQueue* queue = source->getParameterData(index);
        if (queue == nullptr)
            continue;
        Queue& slice = mQueues[static_cast<size_t>(mCount)];
        slice.Bind(queue, start, frames);
        // An empty slice is not counted, so the next source queue binds over the same entry.
        if (!slice.IsEmpty())
            ++mCount;
    }
}

} // namespace Corvane::WrapperLib
