// Wake-ups of the idle plug-in: the module loaded from its bundle as a host loads it, one
// instance initialised and activated, no editor. Each thread's context switches are read from
// /proc/self/task (the bench's own thread, which plays the host, is left out):
//   - idle: after processing has stopped and a few seconds have passed, no process calls.
//     Goal: nothing but the process-data timer, whose 50 ticks a second each wake JUCE's
//     timer thread and the message thread, and the preset browser's 5 s status poll:
//     at most 101 wake-ups per second.
//   - silence: process calls of silence, 256 frames at 48 kHz, paced in real time.
//     Goal: under 10 wake-ups per second beside the timer's, under 110.
// Every thread that woke is listed with its name, and each phase's CPU time of the whole
// process (the host's paced loop included) is printed beside it.

#include "RealTimeRun.h"
#include "ThreadCounters.h"

#include "DirectPlugin.h"
#include "Goals.h"
#include "platform/linux/KnownFolders.h"
#include "platform/vst3/HostProcessData.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
constexpr double kRate = 48000.0;
constexpr int32_t kBuffer = 256;
constexpr double kSettleSeconds = 3.0;
constexpr double kMeasureSeconds = 5.0;
/// The process-data timer ticks every 20 ms, waking JUCE's timer thread and then the message thread.
constexpr double kTimerWakeUps = 2 * 1000.0 / 20;

/// Wake-ups per second of every thread but the caller's over `seconds` while `work` runs
/// (called once per buffer period, or never when null); the threads that woke are listed.
template <typename Work>
double WakeUpsPerSecond(const char* phase, double seconds, Work&& work)
{
    const int self = static_cast<int>(syscall(SYS_gettid));
    const auto before = bench::ReadThreadCounters();
    std::vector<double> times;
    const double cpu = bench::RunPaced(work, double(kBuffer) / kRate, seconds, times);
    const auto delta = bench::ThreadCounterDelta(before, bench::ReadThreadCounters());
    unsigned long long switches = 0;
    for (const auto& [tid, counter] : delta)
    {
        if (tid == self || counter.switches == 0)
            continue;
        switches += counter.switches;
        std::printf("%s: thread %d \"%s\": %.1f wake-ups/s\n", phase, tid, counter.name.c_str(),
                    double(counter.switches) / seconds);
    }
    std::printf("%s: %.2f %% of a core for every thread of the process\n", phase, cpu);
    return double(switches) / seconds;
}
} // namespace

int main()
{
    char pattern[] = "/tmp/bench_wakeups_XXXXXX";
    const std::string known = mkdtemp(pattern);
    setenv(platform::kKnownFoldersRootVariable, known.c_str(), 1);
    bench::Goals& goals = bench::ProgramGoals();

    bench::DirectPlugin plugin;
    std::string error;
    if (!plugin.Open(STRIKEFRONT_MODULE, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        goals.Unmeasured("idle plug-in wake-ups");
        return goals.ExitCode();
    }
    Steinberg::Vst::IComponent* component = plugin.component;
    Steinberg::Vst::IAudioProcessor* processor = plugin.processor;
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBuffer, kRate};
    processor->setupProcessing(setup);
    component->setActive(true);
    processor->setProcessing(true);

    platform::vst3::HostProcessData block(0, kBuffer, kRate);
    const auto process = [&] { processor->process(block.Begin(kBuffer)); };
    const auto nothing = [] {};

    // Processing silence, once the plug-in has settled into it.
    WakeUpsPerSecond("settling", kSettleSeconds, process);
    const double silence = WakeUpsPerSecond("silence", kMeasureSeconds, process);
    // Idle: the host stops calling process.
    WakeUpsPerSecond("stopping", kSettleSeconds, nothing);
    const double idle = WakeUpsPerSecond("idle", kMeasureSeconds, nothing);

    std::printf("wake-ups per second of the plug-in's threads: idle %.1f, processing silence %.1f\n", idle, silence);
    goals.AtMost("idle plug-in wake-ups per second (no editor, no process calls)", idle, kTimerWakeUps + 1.0, "/s");
    goals.Below("plug-in wake-ups per second while processing silence", silence, kTimerWakeUps + 10.0, "/s");

    processor->setProcessing(false);
    component->setActive(false);
    std::filesystem::remove_all(known);
    return goals.ExitCode();
}
