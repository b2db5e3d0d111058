// The whole plug-in as a host runs it: the bundle loaded through our host's plug-in hosting
// (tools/vst3host, JUCE's VST3 hosting), an instance prepared in real-time mode at 48 kHz with
// 256-frame host blocks, and the opening of the demo piece played through it, one block per
// block period on a real-time thread (RealTimeRun.h), three runs.
// Figures: CPU time of every thread of the process (the plug-in's message thread, its
// workers, the processor) per second of real time, in % of one core (median of the runs), and
// the host thread's block times (median, 99.9th percentile, worst) in % of the block period.
// Goals: CPU under 15 % of a core; the worst block under 50 % of the period.

#include "tools/render/MidiScore.h"
#include "tools/vst3host/PluginHost.h"

#include "Goals.h"
#include "RealTimeRun.h"

#include "platform/linux/KnownFolders.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Corvane::Tools;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr double kRunSeconds = 8.0;

/// Plays the score from its start, looping it every kRunSeconds, one block per call.
class ScorePlayer
{
public:
    ScorePlayer(juce::AudioPluginInstance& instance, const Render::MidiScore& score)
        : mInstance(instance), mScore(score), mBuffer(2, kBlock)
    {
        mMidi.ensureSize(4096);
    }

    void operator()()
    {
        mBuffer.clear();
        mMidi.clear();
        const auto loop = static_cast<int64_t>(kRunSeconds * kRate);
        for (; mNext < mScore.events.size(); ++mNext)
        {
            const Render::ScoreEvent& event = mScore.events[mNext];
            const auto frame = static_cast<int64_t>(event.seconds * kRate);
            if (frame >= loop)
            {
                mNext = mScore.events.size();
                break;
            }
            if (frame >= mPosition + kBlock)
                break;
            const int offset = static_cast<int>(std::clamp<int64_t>(frame - mPosition, 0, kBlock - 1));
            mMidi.addEvent(juce::MidiMessage(event.status, event.data1, event.data2), offset);
        }
        mInstance.processBlock(mBuffer, mMidi);
        mPosition += kBlock;
        if (mPosition >= loop)
        {
            mPosition = 0;
            mNext = 0;
        }
    }

private:
    juce::AudioPluginInstance& mInstance;
    const Render::MidiScore& mScore;
    juce::AudioBuffer<float> mBuffer;
    juce::MidiBuffer mMidi;
    size_t mNext = 0;
    int64_t mPosition = 0;
};

/// What the plug-in writes goes to a temporary tree, removed at exit.
void UseTemporaryKnownFolders()
{
    char pattern[] = "/tmp/bench_plugin_host_XXXXXX";
    static const std::string root = ::mkdtemp(pattern);
    setenv(platform::kKnownFoldersRootVariable, root.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
}
} // namespace

int main()
{
    UseTemporaryKnownFolders();
    const juce::ScopedJuceInitialiser_GUI juce;
    bench::Goals& goals = bench::ProgramGoals();
    Render::MidiScore score;
    std::string error;
    Vst3Host::PluginHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    if (!Render::ReadMidiScore(DEMO_MIDI, score, error) || !host.Scan(STRIKEFRONT_BUNDLE, error) ||
        (instance = host.CreateInstance(kRate, kBlock, error)) == nullptr)
    {
        std::fprintf(stderr, "bench_plugin_host: %s\n", error.c_str());
        goals.Unmeasured("plug-in in our host, paced");
        return goals.ExitCode();
    }

    ScorePlayer play(*instance, score);
    const double period = kBlock / kRate;
    // A second first: the instance's first notes and its workers start.
    std::vector<double> warmUp;
    bench::RunPaced(play, period, 1.0, warmUp);
    const bench::RealTimeFigures figures = bench::RunPacedThreeTimes(play, period, kRunSeconds);
    instance->releaseResources();
    instance.reset();

    const auto percent = [&](double us) { return 100.0 * us * 1e-6 / period; };
    std::printf("demo opening through the plug-in, %d-frame blocks at %.0f Hz, paced, 3 x %.0f s:\n", kBlock, kRate,
                kRunSeconds);
    std::printf("  CPU of all threads %.2f %% of a core; blocks: median %.1f us, 99.9th percentile %.1f us, worst "
                "%.1f us (%.1f %% of the period)\n",
                figures.cpuPercent, figures.medianUs, figures.p999Us, figures.worstUs, percent(figures.worstUs));
    goals.Below("plug-in in our host, demo paced, CPU of all threads", figures.cpuPercent, 15.0, " %");
    goals.Below("plug-in in our host, demo paced, worst block", percent(figures.worstUs), 50.0, " % of period");
    return goals.ExitCode();
}
