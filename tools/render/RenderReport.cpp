/*
 * Measures a finished render and prints progress while one runs. MeasureLevels and MeasureTone
 * each make their own pass over the samples and keep no state, while the progress printer carries
 * its start time inside the returned callback.
 */
#include "tools/render/RenderReport.h"

#include "platform/audiomath/Decibels.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Corvane::Tools::Render
{

RenderLevels MeasureLevels(const RenderedAudio& audio)
{
    RenderLevels levels;
    double energy = 0.0;
    for (size_t i = 0; i < audio.left.size(); ++i)
    {
        levels.peak = std::max({levels.peak, double(std::fabs(audio.left[i])), double(std::fabs(audio.right[i]))});
        energy += double(audio.left[i]) * audio.left[i] + double(audio.right[i]) * audio.right[i];
    }
    levels.seconds = audio.sampleRate > 0.0 ? audio.left.size() / audio.sampleRate : 0.0;
    levels.rms = audio.left.empty() ? 0.0 : std::sqrt(energy / (2.0 * audio.left.size()));
    return levels;
}

RenderTone MeasureTone(const RenderedAudio& audio)
{
    RenderTone tone;
    const size_t frames = std::min(audio.left.size(), audio.right.size());
    if (frames < 2 || audio.sampleRate <= 0.0)
        return tone;
    constexpr double kPi = 3.14159265358979323846;
    double energy = 0.0;
    double differenceEnergy = 0.0;
    float previous = 0.5f * (audio.left[0] + audio.right[0]);
    for (size_t i = 1; i < frames; ++i)
    {
        const float mono = 0.5f * (audio.left[i] + audio.right[i]);
        energy += double(mono) * mono;
        differenceEnergy += double(mono - previous) * (mono - previous);
        previous = mono;
    }
    // For a sine of frequency f this yields (rate / pi) * sin(pi * f / rate): 1000 Hz at 48000
    // reads about 999 Hz, and the reading flattens towards the top of the spectrum. Silence skips
    // the division and stays at 0.
    if (energy > 0.0)
        tone.brightnessHz = std::sqrt(differenceEnergy / energy) * audio.sampleRate / (2.0 * kPi);

    const size_t window = std::max<size_t>(1, static_cast<size_t>(audio.sampleRate * 0.01));
    std::vector<double> windows;
    // Only whole windows count; a render shorter than one returns with its brightness set and a
    // decay of 0.
    for (size_t start = 0; start + window <= frames; start += window)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += double(audio.left[i]) * audio.left[i] + double(audio.right[i]) * audio.right[i];
        windows.push_back(sum / (2.0 * window));
    }
    if (windows.empty())
        return tone;
    const size_t loudest = static_cast<size_t>(std::max_element(windows.begin(), windows.end()) - windows.begin());
    const double floor = windows[loudest] * 1e-6; // 60 dB below, in energy
    // At 48000 Hz a window is 480 frames, so a loudest window 10 and a first quiet one 150 give
    // 140 * 480 / 48000 = 1.4 s.
    size_t end = loudest;
    while (end + 1 < windows.size() && windows[end] > floor)
        ++end;
    tone.decaySeconds = double(end - loudest) * double(window) / audio.sampleRate;
    return tone;
}

double AmplitudeToDb(double amplitude)
{
    return ::platform::audiomath::AmplitudeToDb(amplitude, 1e-12);
}

std::function<void(double, double)> MakeProgressPrinter()
{
    const bool terminal = isatty(fileno(stderr)) != 0;
    const auto started = std::chrono::steady_clock::now();
    return [terminal, started](double done, double expected) {
        // Relies on being called about once per second of audio: 5.003 s prints, 6.003 s leaves a
        // remainder of 1.003 and does not.
        if (!terminal && std::fmod(done, 5.0) >= 1.0)
            return; // a line every 5 s of audio when the output is a log
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, terminal ? "\r  %6.1f / ~%.1f s  (%.1fx real time)   " : "  %6.1f / ~%.1f s  (%.1fx real time)\n",
                     done, expected, elapsed > 0.0 ? done / elapsed : 0.0);
    };
}

void FinishProgress()
{
    // The terminal line is redrawn with a carriage return and has no newline of its own.
    if (isatty(fileno(stderr)) != 0)
        std::fprintf(stderr, "\n");
}

} // namespace Corvane::Tools::Render
