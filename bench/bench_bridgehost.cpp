// The AAX bridge's process path against the same plug-in hosted directly: the bundle's module
// loaded as a VST3 host loads it (the platform/vst3 process-data helpers) and the bridge loaded
// by our AAX harness, which hosts the same bundle from a relocated "~/.vst3". Both play the
// same chord pattern (three notes every two seconds, released after one and a half) in
// 64-frame blocks at 48 kHz, one block per block period on a real-time thread (RealTimeRun.h),
// three runs each.
// Figures: the median block time of each road, and the bridge's overhead over the direct road
// in % of the direct median; CPU of all threads for both.
// Goal: overhead under 5 %.

#include "DirectPlugin.h"
#include "Goals.h"
#include "RealTimeRun.h"

#include "platform/linux/KnownFolders.h"
#include "platform/vst3/HostProcessData.h"
#include "tools/aaxhost/AaxHost.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace aax = platform::aax;
namespace harness = Corvane::Tools::AaxHost;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 64;
/// The largest block the bridge prepares its plug-in for (its hosting context's).
constexpr int32_t kPreparedFrames = 4096;
constexpr double kRunSeconds = 4.0;
constexpr int64_t kPatternFrames = 2 * 48000;
constexpr int64_t kReleaseFrame = 72000;
constexpr unsigned char kChord[] = {60, 64, 67};

/// The chord's note-ons or note-offs that fall into the block starting at `position`.
template <typename Emit>
void ChordEvents(int64_t position, Emit&& emit)
{
    const int64_t at = position % kPatternFrames;
    for (const int64_t frame : {int64_t{0}, kReleaseFrame})
        if (frame >= at && frame < at + kBlock)
            for (const unsigned char note : kChord)
                emit(static_cast<int32_t>(frame - at), note, frame == 0);
}

struct Figures
{
    bool measured = false;
    bench::RealTimeFigures paced;
};

/// The plug-in's module as a VST3 host runs it: component, processor and controller, the two
/// connected and the controller given the component's state.
Figures RunDirect(const std::string& modulePath)
{
    Figures result;
    bench::DirectPlugin plugin;
    std::string error;
    if (!plugin.Open(modulePath, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return result;
    }
    Steinberg::IPluginFactory* factory = plugin.factory;
    Steinberg::Vst::HostApplication& host = plugin.host;
    Steinberg::Vst::IComponent* component = plugin.component;
    Steinberg::Vst::IAudioProcessor* processor = plugin.processor;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::TUID controllerId{};
    if (component->getControllerClassId(controllerId) == Steinberg::kResultOk &&
        factory->createInstance(controllerId, Steinberg::Vst::IEditController::iid,
                                reinterpret_cast<void**>(&controller)) == Steinberg::kResultOk &&
        controller->initialize(&host) == Steinberg::kResultOk)
    {
        component->queryInterface(Steinberg::Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&componentPoint));
        controller->queryInterface(Steinberg::Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&controllerPoint));
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect(controllerPoint);
            controllerPoint->connect(componentPoint);
        }
        Steinberg::MemoryStream state;
        if (component->getState(&state) == Steinberg::kResultOk)
        {
            state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
            controller->setComponentState(&state);
        }
    }
    // An AAX host never tells the largest block, so the bridge prepares the plug-in for its own
    // largest: the direct road is prepared alike (the reverb's partitions follow that size).
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kPreparedFrames, kRate};
    processor->setupProcessing(setup);
    component->setActive(true);
    processor->setProcessing(true);
    platform::vst3::HostProcessData block(0, kPreparedFrames, kRate);
    int64_t position = 0;
    const auto process = [&] {
        Steinberg::Vst::ProcessData& data = block.Begin(kBlock);
        ChordEvents(position, [&](int32_t offset, unsigned char note, bool on) {
            if (on)
                block.inputEvents.NoteOn(offset, note, 0.8f);
            else
                block.inputEvents.NoteOff(offset, note);
        });
        processor->process(data);
        position += kBlock;
    };
    std::vector<double> warmUp;
    bench::RunPaced(process, kBlock / kRate, 1.0, warmUp);
    result.paced = bench::RunPacedThreeTimes(process, kBlock / kRate, kRunSeconds);
    result.measured = true;
    processor->setProcessing(false);
    component->setActive(false);
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
    }
    for (Steinberg::FUnknown* point : {static_cast<Steinberg::FUnknown*>(componentPoint),
                                       static_cast<Steinberg::FUnknown*>(controllerPoint)})
        if (point != nullptr)
            point->release();
    if (controller != nullptr)
    {
        controller->terminate();
        controller->release();
    }
    return result;
}

/// The bridge in the harness: one instance, its MIDI node fed the same chords, one process
/// call per block.
Figures RunBridge()
{
    Figures result;
    harness::AaxHost host;
    std::string error;
    if (!host.Load(BRIDGEHOST_MODULE, error) || host.Describe() != aax::AAX_SUCCESS ||
        host.GetDescription().effects.empty())
    {
        std::fprintf(stderr, "the bridge does not load: %s\n", error.c_str());
        return result;
    }
    auto instance = host.CreateInstance(host.GetDescription().effects.front(), error, static_cast<float>(kRate));
    harness::HostMidiNode* midi = instance != nullptr ? instance->MidiNode(2) : nullptr;
    if (midi == nullptr)
    {
        std::fprintf(stderr, "no bridge instance: %s\n", error.c_str());
        return result;
    }
    midi->incoming.reserve(16);
    const std::vector<harness::HostInstance*> instances{instance.get()};
    int64_t position = 0;
    const auto process = [&] {
        midi->incoming.clear();
        ChordEvents(position, [&](int32_t offset, unsigned char note, bool on) {
            midi->incoming.push_back(aax::AAX_CMidiPacket{static_cast<aax::AAX_CTimestamp>(offset), 3,
                                                          {static_cast<unsigned char>(on ? 0x90 : 0x80), note,
                                                           static_cast<unsigned char>(on ? 100 : 0), 0},
                                                          false});
        });
        instance->PrepareBlock(kBlock);
        harness::ProcessInstances(instances, kBlock);
        position += kBlock;
    };
    std::vector<double> warmUp;
    bench::RunPaced(process, kBlock / kRate, 1.0, warmUp);
    result.paced = bench::RunPacedThreeTimes(process, kBlock / kRate, kRunSeconds);
    result.measured = true;
    return result;
}

void Print(const char* road, const Figures& figures)
{
    std::printf("%s: blocks median %.1f us, 99.9th percentile %.1f us, worst %.1f us; CPU of all threads %.2f %% of "
                "a core\n",
                road, figures.paced.medianUs, figures.paced.p999Us, figures.paced.worstUs, figures.paced.cpuPercent);
}
} // namespace

int main()
{
    char pattern[] = "/tmp/bench_bridgehost_XXXXXX";
    const std::string known = ::mkdtemp(pattern);
    setenv(platform::kKnownFoldersRootVariable, known.c_str(), 1);
    std::filesystem::create_directories(known + "/UserVst3");
    std::filesystem::create_directory_symlink(STRIKEFRONT_BUNDLE, known + "/UserVst3/strikefront.vst3");
    bench::Goals& goals = bench::ProgramGoals();

    const Figures direct = RunDirect(std::string(STRIKEFRONT_BUNDLE) + "/Contents/x86_64-linux/strikefront.so");
    const Figures bridge = RunBridge();
    std::filesystem::remove_all(known);
    if (!direct.measured || !bridge.measured || !(direct.paced.medianUs > 0.0))
    {
        goals.Unmeasured("bridge process overhead over the plug-in hosted directly");
        return goals.ExitCode();
    }
    std::printf("chord pattern, %d-frame blocks at %.0f Hz, paced, 3 x %.0f s per road:\n", kBlock, kRate,
                kRunSeconds);
    Print("plug-in hosted directly", direct);
    Print("through the AAX bridge ", bridge);
    const double overhead = 100.0 * (bridge.paced.medianUs - direct.paced.medianUs) / direct.paced.medianUs;
    std::printf("bridge overhead: %.2f %% of the direct road's median block\n", overhead);
    goals.Below("AAX bridge process per 64-frame block, overhead over the plug-in hosted directly", overhead, 5.0,
                " %");
    return goals.ExitCode();
}
