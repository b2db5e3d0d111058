#pragma once

#include <vector>

namespace Corvane::Tools::Render
{

/// Stereo audio of a render, one vector per channel.
struct RenderedAudio
{
    std::vector<float> left;
    std::vector<float> right;
    double sampleRate = 0.0;
    double scoreSeconds = 0.0; ///< where the score's last event lies
};

} // namespace Corvane::Tools::Render
