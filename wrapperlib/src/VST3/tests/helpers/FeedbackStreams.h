#pragma once

// What the audio side would write into a processor's feedback streams, for the display tests.

#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/StreamRingBuffer.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace Corvane::WrapperLib::ControllerTesting
{

/// Pushes `samples` of a 440 Hz sine at half scale (48 kHz) into every feedback stream of the
/// first processor, going on from `phase`.
inline void WriteSound(ProcessDataManager& data, std::size_t samples, std::size_t& phase)
{
    for (StreamRingBuffer& stream : data.GetFeedbackStreams(0))
        for (std::size_t i = 0; i < samples; ++i)
            stream.GetRing()->TryPush(
                0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * double(phase + i) / 48000.0)));
    phase += samples;
}

} // namespace Corvane::WrapperLib::ControllerTesting
