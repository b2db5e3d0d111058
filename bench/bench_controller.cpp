// The controller's own cost per host block: BaseController::process (the host's entry point,
// with its in-place check, MIDI activity scan and soft clipper) against PlugInsMixer::Process
// alone, on the same controller, the product's description and the real hammerCore, with one
// note held. Both are timed in alternating batches within one run; the overhead is reported in
// nanoseconds per block and as a share of the mixer's own cost (goal at 64 frames: under 5 %).

#include "basictools/resources/Resources.h"
#include "platform/linux/KnownFolders.h"
#include "platform/vst3/HostProcessData.h"
#include "wrapperlib/src/CorvaneProcessor/Mixer/PlugInsMixer.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <benchmark/benchmark.h>

#include "FigureReporter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;

constexpr double kRate = 48000.0;

/// The product's files in a temporary folder of the process (the description is read once per
/// process), removed at exit.
const std::string& ProductFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/bench_controller_XXXXXX";
        std::string path = mkdtemp(pattern);
        std::filesystem::create_directories(path + "/known");
        setenv(platform::kKnownFoldersRootVariable, (path + "/known").c_str(), 1);
        for (const char* name : {"strikefront.xml", "strikefront_actions.xml"})
            std::filesystem::copy_file(std::string(TESSARO_RESOURCES_DIR) + "/" + name, path + "/" + name);
        Resources::GetInstance().AddNewResourcesPath(std::filesystem::path(HAMMERCORE_LIBRARY).parent_path().string() +
                                                     "/");
        Resources::GetInstance().AddNewResourcesPath(path + "/");
        static char removed[64];
        std::snprintf(removed, sizeof(removed), "%s", path.c_str());
        std::atexit([] { std::filesystem::remove_all(removed); });
        return path;
    }();
    return folder;
}

/// A controller initialised on them, set up and
/// active at 48 kHz, with a note held.
class ControllerRig
{
public:
    explicit ControllerRig(Steinberg::int32 frames) : mHostData(0, frames, kRate), mFrames(frames)
    {
        ProductFolder();
        mController = new BaseController();
        mController->FindDescriptionFiles("strikefront.so");
        mReady = mController->initialize(&mHost) == Steinberg::kResultOk;
        if (!mReady)
            std::fprintf(stderr, "initialise failed (description %s)\n", mController->GetDescriptionPath().c_str());
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, frames, kRate};
        mReady = mReady && mController->setupProcessing(setup) == Steinberg::kResultOk;
        mController->setActive(true);
        for (int block = 0; block < 200; ++block)
        {
            mHostData.Begin(frames);
            if (block == 100)
                mHostData.inputEvents.NoteOn(0, 60, 0.8f);
            mController->process(mHostData.Data());
        }
        mHostData.Begin(frames);
    }
    ~ControllerRig()
    {
        mController->setActive(false);
        mController->terminate();
        mController->release();
    }

    bool Ready() const noexcept { return mReady; }
    void RunController() { mController->process(mHostData.Data()); }
    void RunMixer() { mController->GetPlugInsMixer()->Process(mHostData.Data(), mController->GetTransitionState()); }
    float* Output() { return mHostData.Output(0); }

private:
    Steinberg::Vst::HostApplication mHost;
    platform::vst3::HostProcessData mHostData;
    Steinberg::int32 mFrames;
    BaseController* mController = nullptr;
    bool mReady = false;
};

void BM_ControllerOverhead(benchmark::State& state)
{
    constexpr int kBatch = 256;
    ControllerRig rig(static_cast<Steinberg::int32>(state.range(0)));
    if (!rig.Ready())
    {
        state.SkipWithError("the controller did not initialise");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double mixerNs = 0.0;
    double controllerNs = 0.0;
    int64_t blocks = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            rig.RunMixer();
        const auto middle = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            rig.RunController();
        const auto end = Clock::now();
        benchmark::DoNotOptimize(rig.Output());
        mixerNs += std::chrono::duration<double, std::nano>(middle - start).count();
        controllerNs += std::chrono::duration<double, std::nano>(end - middle).count();
        blocks += kBatch;
    }
    const double perBlock = blocks > 0 ? (controllerNs - mixerNs) / double(blocks) : 0.0;
    state.counters["mixer_ns_per_block"] = blocks > 0 ? mixerNs / double(blocks) : 0.0;
    state.counters["overhead_ns_per_block"] = perBlock;
    state.counters["overhead_pct_of_mixer"] = mixerNs > 0.0 ? 100.0 * (controllerNs - mixerNs) / mixerNs : 0.0;
    const double periodNs = 1e9 * double(state.range(0)) / kRate;
    state.counters["mixer_pct_of_period"] = blocks > 0 ? 100.0 * mixerNs / double(blocks) / periodNs : 0.0;
}

BENCHMARK(BM_ControllerOverhead)->Arg(64)->Arg(512);

class GoalReporter : public bench::FigureReporter
{
public:
    GoalReporter() : FigureReporter({"overhead_pct_of_mixer", "mixer_pct_of_period"}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* frames : {"64", "512"})
        {
            const std::string run = std::string("BM_ControllerOverhead/") + frames;
            AtMost(std::string("controller overhead, share of the mixer's block, ") + frames + " frames", run,
                   "overhead_pct_of_mixer", 5.0, " %");
            // The real-time budget of one held note: the whole processor's block within half its
            // period, the share the worst block (every key struck at once) is held to.
            AtMost(std::string("mixer block with one note, share of its period, ") + frames + " frames", run,
                   "mixer_pct_of_period", 50.0, " %");
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<GoalReporter>(argc, argv);
}
