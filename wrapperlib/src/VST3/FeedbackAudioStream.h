#pragma once

// A processor feedback stream as the displays read it: the ring's spin-locked Read and its rate.

#include "jucecorvanelib/src/widgets/streams/IAudioStream.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/StreamRingBuffer.h"

namespace Corvane::WrapperLib
{

class FeedbackAudioStream final : public JuceCorvaneLib::IAudioStream
{
public:
    explicit FeedbackAudioStream(StreamRingBuffer& stream) noexcept : mStream(stream) {}
    float GetSampleRate() const override { return mStream.GetSampleRate(); }
    std::size_t Read(float* out, std::size_t n) override { return mStream.Read(out, n); }

private:
    StreamRingBuffer& mStream;
};

} // namespace Corvane::WrapperLib
