#pragma once

#include "tools/render/MidiScore.h"
#include "tools/render/RenderedAudio.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace Corvane::Tools::Vst3Host
{

struct PluginRenderOptions
{
    int block = 512;                ///< frames per host block
    double tailCapSeconds = 12.0;   ///< longest render after the last event
    double silenceSeconds = 0.5;    ///< the tail ends after this long below the threshold
    float silenceThreshold = 1e-4f; ///< peak level counted as silence (-80 dBFS)
    bool paced = false;             ///< one block per block period, as a host's audio thread calls
    /// Called about once per rendered second with (rendered, expected) seconds.
    std::function<void(double, double)> progress;
};

/// Plays a score through a prepared instance as a host does: each block carries the score's
/// channel messages that fall into it, at their sample offsets. After the last event it keeps
/// playing until the output stays below the silence threshold, at most `tailCapSeconds`.
Render::RenderedAudio RenderScoreThroughPlugin(juce::AudioPluginInstance& instance, const Render::MidiScore& score,
                                               const PluginRenderOptions& options);

} // namespace Corvane::Tools::Vst3Host
