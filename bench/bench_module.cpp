// The plug-in module as a host loads it (the bundle's strikefront.so, opened by path), on a
// machine with 1,000 installed fonts (the library's font list pointed at a folder of them): the
// time from the factory's createInstance to a finished initialize (goal: under 100 ms), a
// host's state save and restore, getState then setState with its apply (goal: under 5 ms), one
// getParamNormalized on a host thread (goal: under 1 us) and the read of every parameter that
// a host makes after a state load (goal: under 5 ms). Each figure is the mean of the
// iterations beside its goal; the instance figure also has the first instance of the fresh
// process and the worst one, each under the same goal. The first instance is reported twice:
// cold, in the first run after the bundle was built (the run records it beside the bench, and
// later runs show the recorded figure), and warm, in a fresh process of this program started
// once the first run is over. Run it alone: a process that made an instance before has no first
// instance to measure.

#include "platform/linux/KnownFolders.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <benchmark/benchmark.h>

#include "FigureReporter.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{
const Steinberg::FUID kAudioModuleCid(0x436F7276, 0x52444841, 0x54657333, 0x50726F63);

/// The module, opened once for the process, with what it writes in a temporary tree.
Steinberg::IPluginFactory* Factory()
{
    static Steinberg::IPluginFactory* factory = [] () -> Steinberg::IPluginFactory* {
        char pattern[] = "/tmp/bench_module_XXXXXX";
        static std::string known = mkdtemp(pattern);
        setenv(platform::kKnownFoldersRootVariable, known.c_str(), 1);
        std::atexit([] { std::filesystem::remove_all(known); });
        // 1,000 font files: links to the system's own, in turn.
        const std::filesystem::path fonts = std::filesystem::path(known) / "fonts";
        std::filesystem::create_directories(fonts);
        std::vector<std::filesystem::path> installed;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/fonts", error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->path().extension() == ".ttf" || it->path().extension() == ".otf")
                installed.push_back(it->path());
        for (size_t index = 0; index < 1000 && !installed.empty(); ++index)
            std::filesystem::create_symlink(installed[index % installed.size()],
                                            fonts / ("face" + std::to_string(index) + installed[index % installed.size()].extension().string()),
                                            error);
        setenv("JUCE_FONT_PATH", fonts.c_str(), 1);
        void* module = dlopen(STRIKEFRONT_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
        {
            std::fprintf(stderr, "cannot open %s: %s\n", STRIKEFRONT_MODULE, dlerror());
            return nullptr;
        }
        reinterpret_cast<bool (*)(void*)>(dlsym(module, "ModuleEntry"))(module);
        return reinterpret_cast<Steinberg::IPluginFactory* (*)()>(dlsym(module, "GetPluginFactory"))();
    }();
    return factory;
}

Steinberg::Vst::IComponent* CreateInstance()
{
    Steinberg::Vst::IComponent* component = nullptr;
    if (Factory() == nullptr ||
        Factory()->createInstance(kAudioModuleCid.toTUID(), Steinberg::Vst::IComponent::iid,
                                  reinterpret_cast<void**>(&component)) != Steinberg::kResultOk)
        return nullptr;
    return component;
}

/// The argument that makes this program measure one first instance, print its milliseconds and end.
constexpr const char* kFirstInstanceOnly = "--first-instance-only";
constexpr double kInstanceGoalMs = 100.0;
constexpr const char* kColdFigure = "first instance in a fresh process, cold: first run after a build (createInstance + initialize)";
constexpr const char* kWarmFigure = "first instance in a fresh process, warm (createInstance + initialize)";

/// createInstance to a finished initialize, in milliseconds; none when the instance fails.
std::optional<double> TimeOneInstance(Steinberg::Vst::HostApplication& host)
{
    const auto start = std::chrono::steady_clock::now();
    Steinberg::Vst::IComponent* component = CreateInstance();
    if (component == nullptr || component->initialize(&host) != Steinberg::kResultOk)
        return std::nullopt;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    component->terminate();
    component->release();
    return ms;
}

/// Where a run records its cold first instance: beside the bench, stamped by its write time.
std::filesystem::path ColdRecordPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").replace_filename("bench_module.cold_first_instance");
}

/// The newest write time of the bundle's binaries (the module and what it loads beside it).
std::filesystem::file_time_type BundleBuildTime()
{
    auto newest = std::filesystem::file_time_type::min();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(STRIKEFRONT_MODULE).parent_path(), error))
        newest = std::max(newest, entry.last_write_time(error));
    return newest;
}

/// The cold figure recorded by the first run after the current build; none when this run is
/// that first run.
std::optional<double> RecordedColdFirstInstance()
{
    std::error_code error;
    const auto recorded = std::filesystem::last_write_time(ColdRecordPath(), error);
    if (error || recorded < BundleBuildTime())
        return std::nullopt;
    double ms = 0.0;
    std::ifstream in(ColdRecordPath());
    return in >> ms ? std::optional<double>(ms) : std::nullopt;
}

/// A first instance measured in a fresh process of this program.
std::optional<double> FirstInstanceInFreshProcess()
{
    const std::string command = std::filesystem::read_symlink("/proc/self/exe").string() + " " + kFirstInstanceOnly;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return std::nullopt;
    double ms = 0.0;
    bool read = false;
    char line[512];
    while (std::fgets(line, sizeof(line), child) != nullptr)
        read = read || std::sscanf(line, "first_instance_ms %lf", &ms) == 1;
    return pclose(child) == 0 && read ? std::optional<double>(ms) : std::nullopt;
}

void ReportFirstInstance(const char* figure, std::optional<double> ms)
{
    if (ms)
        bench::ProgramGoals().Below(figure, *ms, kInstanceGoalMs, " ms");
    else
        bench::ProgramGoals().Unmeasured(figure);
}

void BM_InstantiateAndInitialize(benchmark::State& state)
{
    Steinberg::Vst::HostApplication host;
    const std::optional<double> recordedCold = RecordedColdFirstInstance();
    Factory(); // the module is loaded before a host makes its first instance
    std::vector<double> times;
    for (auto _ : state)
    {
        const std::optional<double> ms = TimeOneInstance(host);
        if (!ms)
        {
            state.SkipWithError("the instance could not be made");
            ReportFirstInstance(recordedCold ? kWarmFigure : kColdFigure, std::nullopt);
            return;
        }
        state.SetIterationTime(*ms / 1e3);
        times.push_back(*ms);
    }
    state.counters["goal_ms"] = kInstanceGoalMs;
    // The first instance of the process pays for what later ones share (the message thread,
    // the font list): it is what a user waits for when a project opens.
    state.counters["first_ms"] = times.front();
    state.counters["worst_ms"] = *std::max_element(times.begin(), times.end());
    if (recordedCold)
    {
        ReportFirstInstance(kColdFigure, recordedCold);
        ReportFirstInstance(kWarmFigure, times.front());
    }
    else
    {
        // This is the first run after the build: its first instance is the cold one.
        std::ofstream(ColdRecordPath()) << times.front() << "\n";
        ReportFirstInstance(kColdFigure, times.front());
        ReportFirstInstance(kWarmFigure, FirstInstanceInFreshProcess());
    }
    bench::ProgramGoals().Below("worst instance (createInstance + initialize)", state.counters["worst_ms"], kInstanceGoalMs, " ms");
}
BENCHMARK(BM_InstantiateAndInitialize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GetStateAndSetState(benchmark::State& state)
{
    Steinberg::Vst::HostApplication host;
    Steinberg::Vst::IComponent* component = CreateInstance();
    if (component == nullptr || component->initialize(&host) != Steinberg::kResultOk)
    {
        state.SkipWithError("the instance could not be made");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state)
    {
        auto* stream = new Steinberg::MemoryStream();
        const bool saved = component->getState(stream) == Steinberg::kResultOk;
        stream->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        const bool restored = component->setState(stream) == Steinberg::kResultOk;
        bytes = static_cast<size_t>(stream->getSize());
        stream->release();
        if (!saved || !restored)
        {
            state.SkipWithError("the state did not round-trip");
            break;
        }
    }
    component->terminate();
    component->release();
    state.counters["state_bytes"] = static_cast<double>(bytes);
    state.counters["goal_ms"] = 5.0;
}
BENCHMARK(BM_GetStateAndSetState)->Unit(benchmark::kMillisecond)->MinTime(1.0);

/// An initialised instance and its edit controller, released at the end of the scope.
struct Instance
{
    Instance()
    {
        component = CreateInstance();
        if (component == nullptr || component->initialize(&host) != Steinberg::kResultOk ||
            component->queryInterface(Steinberg::Vst::IEditController::iid, reinterpret_cast<void**>(&controller)) !=
                Steinberg::kResultOk)
            controller = nullptr;
    }
    ~Instance()
    {
        if (controller != nullptr)
            controller->release();
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Steinberg::Vst::HostApplication host;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
};

/// One read on the bench's thread, a host thread that is not the plug-in's message thread.
void BM_GetParamNormalizedOnHostThread(benchmark::State& state)
{
    Instance instance;
    if (instance.controller == nullptr)
    {
        state.SkipWithError("the instance could not be made");
        return;
    }
    const Steinberg::int32 count = instance.controller->getParameterCount();
    Steinberg::int32 id = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(instance.controller->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id)));
        id = id + 1 < count ? id + 1 : 0;
    }
    state.counters["goal_us"] = 1.0;
}
BENCHMARK(BM_GetParamNormalizedOnHostThread)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

/// What a host does after it restored a state: setState, then every parameter read once; the
/// figure is the reads alone.
void BM_ReadAllParametersAfterStateLoad(benchmark::State& state)
{
    Instance instance;
    if (instance.controller == nullptr)
    {
        state.SkipWithError("the instance could not be made");
        return;
    }
    auto* saved = new Steinberg::MemoryStream();
    instance.component->getState(saved);
    const Steinberg::int32 count = instance.controller->getParameterCount();
    for (auto _ : state)
    {
        saved->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        if (instance.component->setState(saved) != Steinberg::kResultOk)
        {
            state.SkipWithError("the state did not load");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        double sum = 0.0;
        for (Steinberg::int32 id = 0; id < count; ++id)
            sum += instance.controller->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id));
        benchmark::DoNotOptimize(sum);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    saved->release();
    state.counters["parameters"] = static_cast<double>(count);
    state.counters["goal_ms"] = 5.0;
}
BENCHMARK(BM_ReadAllParametersAfterStateLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == kFirstInstanceOnly)
    {
        Steinberg::Vst::HostApplication host;
        Factory();
        const std::optional<double> ms = TimeOneInstance(host);
        if (!ms)
            return 1;
        std::printf("first_instance_ms %f\n", *ms);
        return 0;
    }
    return bench::RunBenchmarks<bench::GoalCounterReporter>(argc, argv);
}
