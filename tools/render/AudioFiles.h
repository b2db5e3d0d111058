#pragma once

#include "tools/render/RenderedAudio.h"

#include <string>

namespace Corvane::Tools::Render
{

/// Writes the render as a 24-bit stereo WAV file; false with the reason in `error`.
bool WriteWav(const std::string& path, const RenderedAudio& audio, std::string& error);

/// Writes a PNG picture of the render: the two channels' waveforms above a spectrogram of
/// their sum (logarithmic frequency axis, level in dB relative to full scale), with a title
/// line and time marks. Headless; false with the reason in `error`.
bool WriteRenderPicture(const std::string& path, const RenderedAudio& audio, const std::string& title,
                        std::string& error);

} // namespace Corvane::Tools::Render
