#pragma once

// What the render tools print around a render: a progress line and the render's levels.

#include "tools/render/RenderedAudio.h"

#include <chrono>
#include <functional>

namespace Corvane::Tools::Render
{

/// Peak and RMS of both channels of a render, linear.
struct RenderLevels
{
    double peak = 0.0;
    double rms = 0.0;
    double seconds = 0.0; ///< length of the render
};

RenderLevels MeasureLevels(const RenderedAudio& audio);

/// What a render sounds like, in two numbers that tell renders of different sounds apart.
struct RenderTone
{
    /// The spectrum's RMS frequency (its second moment), from the energy of the sample-to-sample
    /// difference against the signal's: higher for a brighter sound.
    double brightnessHz = 0.0;
    /// From the loudest 10 ms window to the first later one 60 dB below it (the render's end
    /// when none is): longer for a longer ring or a bigger room.
    double decaySeconds = 0.0;
};

RenderTone MeasureTone(const RenderedAudio& audio);

/// 20 log10 of an amplitude (floored at -240 dB).
double AmplitudeToDb(double amplitude);

/// A progress callback (rendered, expected seconds) that prints to standard error: one
/// updating line on a terminal, a line per 5 s of audio into a log.
std::function<void(double, double)> MakeProgressPrinter();
/// Ends the progress line on a terminal.
void FinishProgress();

} // namespace Corvane::Tools::Render
