#include "tools/render/RenderReport.h"

#include "platform/audiomath/Decibels.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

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

double AmplitudeToDb(double amplitude)
{
    return ::platform::audiomath::AmplitudeToDb(amplitude, 1e-12);
}

std::function<void(double, double)> MakeProgressPrinter()
{
    const bool terminal = isatty(fileno(stderr)) != 0;
    const auto started = std::chrono::steady_clock::now();
    return [terminal, started](double done, double expected) {
        if (!terminal && std::fmod(done, 5.0) >= 1.0)
            return; // a line every 5 s of audio when the output is a log
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, terminal ? "\r  %6.1f / ~%.1f s  (%.1fx real time)   " : "  %6.1f / ~%.1f s  (%.1fx real time)\n",
                     done, expected, elapsed > 0.0 ? done / elapsed : 0.0);
    };
}

void FinishProgress()
{
    if (isatty(fileno(stderr)) != 0)
        std::fprintf(stderr, "\n");
}

} // namespace Corvane::Tools::Render
