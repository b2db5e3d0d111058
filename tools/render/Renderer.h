#pragma once

#include "tools/render/DefaultParameters.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessorHost.h"
#include "tools/render/MidiScore.h"
#include "tools/render/RenderedAudio.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Corvane::Tools::Render
{

using Corvane::WrapperLib::ProcessorHost;

/// The controllers a host maps onto processor parameters (the processor itself only takes
/// notes from the event list): sustain, sostenuto and soft pedal, and the pitch wheel.
struct ControllerMap
{
    int32_t sustain = -1;   ///< CC 64
    int32_t sostenuto = -1; ///< CC 66
    int32_t soft = -1;      ///< CC 67
    int32_t pitchBend = -1; ///< pitch wheel

    /// The engine parameters of the processor behind those controllers (-1 when missing).
    static ControllerMap ForProcessor(const ProcessorHost& processor);
};

struct RenderOptions
{
    double tailCapSeconds = 12.0;   ///< longest render after the last event
    double silenceSeconds = 0.5;    ///< the tail ends after this long below the threshold
    float silenceThreshold = 1e-4f; ///< peak level counted as silence (-80 dBFS)
    /// Called about once per rendered second with (rendered, expected) seconds.
    std::function<void(double, double)> progress;
};

/// Plays `score` through the set-up processor: the defaults first, then per internal block
/// the block's notes as MIDI and its mapped controllers as parameter writes (events fall on
/// the block's start; the processor ignores sample offsets), with denormals flushed around
/// every block. After the last event it keeps rendering until the output stays below the
/// silence threshold (the reverb's tail), at most `tailCapSeconds`.
RenderedAudio RenderScore(ProcessorHost& processor, const MidiScore& score,
                          const std::vector<DefaultParameter>& defaults, const RenderOptions& options,
                          std::vector<std::string>& warnings);

} // namespace Corvane::Tools::Render
