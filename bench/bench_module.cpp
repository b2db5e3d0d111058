// The plug-in module as a host loads it (the bundle's strikefront.so, opened by path): the time
// from the factory's createInstance to a finished initialize (goal: under 150 ms), and a host's
// state save and restore, getState then setState with its apply (goal: under 5 ms). Each
// figure is the mean of the iterations, in milliseconds, beside its goal.

#include "platform/linux/KnownFolders.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <benchmark/benchmark.h>

#include "FigureReporter.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

void BM_InstantiateAndInitialize(benchmark::State& state)
{
    Steinberg::Vst::HostApplication host;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        Steinberg::Vst::IComponent* component = CreateInstance();
        if (component == nullptr || component->initialize(&host) != Steinberg::kResultOk)
        {
            state.SkipWithError("the instance could not be made");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        component->terminate();
        component->release();
    }
    state.counters["goal_ms"] = 150.0;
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
} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<bench::GoalCounterReporter>(argc, argv);
}
