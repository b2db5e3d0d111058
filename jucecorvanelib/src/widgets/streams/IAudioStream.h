#pragma once

// A stream of audio samples that the sound side produces for a display (spectrum analysers,
// traces). Displays never keep one: they ask the parameter-controller generator for the stream
// of a stream parameter at every pull (IParameterControllerGenerator::VisitAudioStream), so a
// stream replaced by a new processing set-up is never read.

#include <cstddef>

namespace Corvane::JuceCorvaneLib
{

class IAudioStream
{
public:
    virtual ~IAudioStream() = default;

    /// Samples per second; 0 while the stream has no ring yet.
    virtual float GetSampleRate() const = 0;
    /// Copies up to n of the oldest unread samples to `out` and consumes them; returns how many.
    /// Fewer than n means the stream is drained for now. Message thread.
    virtual std::size_t Read(float* out, std::size_t n) = 0;
};

} // namespace Corvane::JuceCorvaneLib
