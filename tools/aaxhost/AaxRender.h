#pragma once

// The render mode: a score played through one instance of a module, block by block, into a
// stereo render.

#include "tools/aaxhost/HostInstance.h"
#include "tools/render/MidiScore.h"
#include "tools/render/RenderedAudio.h"

namespace Corvane::Tools::AaxHost
{

struct RenderOptions
{
    int32_t block = 512;
    double tailSeconds = 3.0; ///< at most this long after the last event
};

/// Plays the score's channel messages into the MIDI input node (field 2) at the controller's
/// sample rate, in offline mode ('AXof' before, 'AXox' after); the render ends after the tail.
Render::RenderedAudio RenderScore(HostInstance& instance, const Render::MidiScore& score, const RenderOptions& options);

} // namespace Corvane::Tools::AaxHost
