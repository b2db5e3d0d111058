// The message-thread cost of the product's EQ display, paced as the editor runs it: every pull
// period (20 ms) both streams (the effects chain's input and the equaliser's output, 48 kHz)
// receive a period of sound and are pulled, windowed and transformed (N 16384, hop 8192) onto
// 800 columns; a stream's curve strip is rebuilt for each frame it completes (the frame the
// display then draws), and the equaliser's curve is recomputed once a second with its strip, as
// under a slow automation of a band. The figure is the CPU time of the process per second of
// real time, in % of one core; the goal is under 1 %. The painting itself is not counted.

#include "Goals.h"
#include "RealTimeRun.h"

#include "jucecorvanelib/src/graphics/GLGeometry.h"
#include "jucecorvanelib/src/widgets/analysers/EqualiserAnalyser.h"
#include "jucecorvanelib/src/widgets/streams/IAudioStream.h"
#include "jucecorvanelib/src/widgets/streams/FrequencyAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
using namespace Corvane::JuceCorvaneLib;

constexpr float kRate = 48000.0f;
constexpr double kPullPeriod = 0.02;
constexpr std::size_t kColumns = 800;

/// One period of sound per pull, from a pre-computed loop of noise and tones (what the audio
/// side would have written into the ring meanwhile).
class LoopStream : public IAudioStream
{
public:
    explicit LoopStream(unsigned seed) : mLoop(1 << 16)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
        for (std::size_t i = 0; i < mLoop.size(); ++i)
            mLoop[i] = noise(random) + 0.5f * std::sin(0.05f * static_cast<float>(i));
    }
    void Produce(std::size_t n) { mPending += n; }
    float GetSampleRate() const override { return kRate; }
    std::size_t Read(float* out, std::size_t n) override
    {
        const std::size_t count = std::min(n, mPending);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = mLoop[(mPosition + i) & (mLoop.size() - 1)];
        mPosition += count;
        mPending -= count;
        return count;
    }

private:
    std::vector<float> mLoop;
    std::size_t mPosition = 0;
    std::size_t mPending = 0;
};
} // namespace

int main()
{
    SpectrumAnalysis analysis(2);
    analysis.Settings().mMinFrequency = 20.0f;
    analysis.Settings().mMaxFrequency = 20000.0f;
    analysis.Settings().mTimeAverageMs = 120.0f;
    analysis.SetColumns(kColumns);
    analysis.Configure(kRate);
    LoopStream streams[2] = {LoopStream(1), LoopStream(2)};
    ForceEqValues eq;
    eq.mLowFrequency = 120.0f;
    eq.mLowGain = 4.0f;
    eq.mBellGain = 12.0f;
    eq.mHighGain = -6.0f;
    eq.mHighCurve = 1.0f;
    std::vector<float> frequencies(analysis.GetColumnEdges().begin(), analysis.GetColumnEdges().end() - 1);
    std::vector<float> curve;
    GLPolyline points(kColumns);
    GLPolyline strip;
    const auto perPull = static_cast<std::size_t>(kRate * kPullPeriod);

    int pulls = 0;
    const auto pull = [&] {
        for (std::size_t i = 0; i < 2; ++i)
        {
            streams[i].Produce(perPull);
            if (!analysis.PullStream(i, streams[i]))
                continue;
            const std::vector<float>& db = analysis.GetStream(i).mDb;
            for (std::size_t c = 0; c < kColumns; ++c)
                points[c] = {static_cast<float>(c), std::clamp(db[c], -96.0f, 0.0f)};
            BuildThickLineStrip(points, strip, 1.5f);
        }
        if (pulls++ % 50 == 0)
        {
            eq.mBellGain = eq.mBellGain > 0.0f ? -12.0f : 12.0f;
            EQSpectrum::ComputeForceEqCurve(eq, frequencies, curve);
            for (std::size_t c = 0; c < kColumns; ++c)
                points[c] = {static_cast<float>(c), curve[c]};
            BuildThickLineStrip(points, strip, 2.0f);
        }
    };
    for (int i = 0; i < 20; ++i)
        pull(); // the frames and caches in place, as after the editor's first second
    const bench::RealTimeFigures figures = bench::RunPacedThreeTimes(pull, kPullPeriod, 3.0);
    std::printf("EQ display pull: median %.1f us, 99.9th percentile %.1f us, worst %.1f us\n", figures.medianUs,
                figures.p999Us, figures.worstUs);
    bench::ProgramGoals().Below("spectrum: EQ display's message-thread CPU (2 streams, N 16384 at 48 kHz, 800 columns)",
                                figures.cpuPercent, 1.0, " %");
    return bench::ProgramGoals().ExitCode();
}
