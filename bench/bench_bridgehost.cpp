// The AAX bridge's process path against the same plug-in hosted directly: the bundle's module
// loaded as a VST3 host loads it (the platform/vst3 process-data helpers) and the bridge loaded
// by our AAX harness, which hosts the same bundle from a relocated "~/.vst3". Both play the
// same chord pattern (three notes every two seconds, released after one and a half) in
// 64-frame blocks at 48 kHz, one block per block period on a real-time thread (RealTimeRun.h).
// Both roads are open side by side and take turns, twelve runs of one second each, so that a
// loaded machine weighs on both alike.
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
constexpr double kRunSeconds = 1.0;
/// Runs per road, the two roads alternating.
constexpr int kRuns = 12;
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

/// The plug-in's module as a VST3 host runs it: component, processor and controller, the two
/// connected and the controller given the component's state.
class DirectRoad
{
public:
    DirectRoad() = default;
    DirectRoad(const DirectRoad&) = delete;
    DirectRoad& operator=(const DirectRoad&) = delete;
    ~DirectRoad()
    {
        if (mActive)
        {
            mPlugin.processor->setProcessing(false);
            mPlugin.component->setActive(false);
        }
        if (mComponentPoint != nullptr && mControllerPoint != nullptr)
        {
            mComponentPoint->disconnect(mControllerPoint);
            mControllerPoint->disconnect(mComponentPoint);
        }
        for (Steinberg::FUnknown* point : {static_cast<Steinberg::FUnknown*>(mComponentPoint),
                                           static_cast<Steinberg::FUnknown*>(mControllerPoint)})
            if (point != nullptr)
                point->release();
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
        }
    }

    bool Open(const std::string& modulePath)
    {
        std::string error;
        if (!mPlugin.Open(modulePath, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        Steinberg::Vst::IComponent* component = mPlugin.component;
        Steinberg::TUID controllerId{};
        if (component->getControllerClassId(controllerId) == Steinberg::kResultOk &&
            mPlugin.factory->createInstance(controllerId, Steinberg::Vst::IEditController::iid,
                                            reinterpret_cast<void**>(&mController)) == Steinberg::kResultOk &&
            mController->initialize(&mPlugin.host) == Steinberg::kResultOk)
        {
            component->queryInterface(Steinberg::Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&mComponentPoint));
            mController->queryInterface(Steinberg::Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&mControllerPoint));
            if (mComponentPoint != nullptr && mControllerPoint != nullptr)
            {
                mComponentPoint->connect(mControllerPoint);
                mControllerPoint->connect(mComponentPoint);
            }
            Steinberg::MemoryStream state;
            if (component->getState(&state) == Steinberg::kResultOk)
            {
                state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
                mController->setComponentState(&state);
            }
        }
        // An AAX host never tells the largest block, so the bridge prepares the plug-in for its
        // own largest: the direct road is prepared alike (the reverb's partitions follow that size).
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kPreparedFrames, kRate};
        mPlugin.processor->setupProcessing(setup);
        component->setActive(true);
        mPlugin.processor->setProcessing(true);
        mActive = true;
        return true;
    }

    void Block()
    {
        Steinberg::Vst::ProcessData& data = mBlock.Begin(kBlock);
        ChordEvents(mPosition, [&](int32_t offset, unsigned char note, bool on) {
            if (on)
                mBlock.inputEvents.NoteOn(offset, note, 0.8f);
            else
                mBlock.inputEvents.NoteOff(offset, note);
        });
        mPlugin.processor->process(data);
        mPosition += kBlock;
    }

private:
    bench::DirectPlugin mPlugin;
    Steinberg::Vst::IEditController* mController = nullptr;
    Steinberg::Vst::IConnectionPoint* mComponentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* mControllerPoint = nullptr;
    /// Buffers of one block: each block starts by zeroing them whole, which the bridge's road
    /// does not pay for.
    platform::vst3::HostProcessData mBlock{0, kBlock, kRate};
    int64_t mPosition = 0;
    bool mActive = false;
};

/// The bridge in the harness: one instance, its MIDI node fed the same chords, one process
/// call per block.
class BridgeRoad
{
public:
    bool Open()
    {
        std::string error;
        if (!mHost.Load(BRIDGEHOST_MODULE, error) || mHost.Describe() != aax::AAX_SUCCESS ||
            mHost.GetDescription().effects.empty())
        {
            std::fprintf(stderr, "the bridge does not load: %s\n", error.c_str());
            return false;
        }
        mInstance = mHost.CreateInstance(mHost.GetDescription().effects.front(), error, static_cast<float>(kRate));
        mMidi = mInstance != nullptr ? mInstance->MidiNode(2) : nullptr;
        if (mMidi == nullptr)
        {
            std::fprintf(stderr, "no bridge instance: %s\n", error.c_str());
            return false;
        }
        mMidi->incoming.reserve(16);
        mInstances.assign(1, mInstance.get());
        return true;
    }

    void Block()
    {
        mMidi->incoming.clear();
        ChordEvents(mPosition, [&](int32_t offset, unsigned char note, bool on) {
            mMidi->incoming.push_back(aax::AAX_CMidiPacket{static_cast<aax::AAX_CTimestamp>(offset), 3,
                                                           {static_cast<unsigned char>(on ? 0x90 : 0x80), note,
                                                            static_cast<unsigned char>(on ? 100 : 0), 0},
                                                           false});
        });
        harness::ProcessInstances(mInstances, kBlock);
        mPosition += kBlock;
    }

private:
    harness::AaxHost mHost;
    std::unique_ptr<harness::HostInstance> mInstance;
    harness::HostMidiNode* mMidi = nullptr;
    std::vector<harness::HostInstance*> mInstances;
    int64_t mPosition = 0;
};

/// The block times and CPU figures of one road over its share of the interleaved runs.
struct RoadRuns
{
    std::vector<double> times;
    std::vector<double> cpu;

    bench::RealTimeFigures Figures()
    {
        bench::RealTimeFigures figures;
        std::sort(times.begin(), times.end());
        std::sort(cpu.begin(), cpu.end());
        if (!times.empty())
        {
            figures.worstUs = times.back() * 1e6;
            figures.p999Us = times[static_cast<std::size_t>(0.999 * double(times.size() - 1))] * 1e6;
            figures.medianUs = times[times.size() / 2] * 1e6;
        }
        if (!cpu.empty())
            figures.cpuPercent = cpu[cpu.size() / 2];
        return figures;
    }
};

void Print(const char* road, const bench::RealTimeFigures& figures)
{
    std::printf("%s: blocks median %.1f us, 99.9th percentile %.1f us, worst %.1f us; CPU of all threads %.2f %% of "
                "a core\n",
                road, figures.medianUs, figures.p999Us, figures.worstUs, figures.cpuPercent);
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

    bench::RealTimeFigures direct;
    bench::RealTimeFigures bridge;
    bool measured = false;
    {
        // Both roads live side by side and take turns, so that a machine whose load drifts
        // weighs on both alike.
        DirectRoad directRoad;
        BridgeRoad bridgeRoad;
        if (directRoad.Open(std::string(STRIKEFRONT_BUNDLE) + "/Contents/x86_64-linux/strikefront.so") &&
            bridgeRoad.Open())
        {
            const auto directBlock = [&] { directRoad.Block(); };
            const auto bridgeBlock = [&] { bridgeRoad.Block(); };
            const bench::RealTimeScope realTime;
            std::vector<double> warmUp;
            bench::RunPaced(directBlock, kBlock / kRate, 1.0, warmUp);
            bench::RunPaced(bridgeBlock, kBlock / kRate, 1.0, warmUp);
            RoadRuns directRuns;
            RoadRuns bridgeRuns;
            const auto blocks = static_cast<std::size_t>(kRunSeconds * kRuns * kRate / kBlock) + 16;
            directRuns.times.reserve(blocks);
            bridgeRuns.times.reserve(blocks);
            for (int run = 0; run < kRuns; ++run)
            {
                directRuns.cpu.push_back(bench::RunPaced(directBlock, kBlock / kRate, kRunSeconds, directRuns.times));
                bridgeRuns.cpu.push_back(bench::RunPaced(bridgeBlock, kBlock / kRate, kRunSeconds, bridgeRuns.times));
            }
            direct = directRuns.Figures();
            bridge = bridgeRuns.Figures();
            measured = true;
        }
    }
    std::filesystem::remove_all(known);
    if (!measured || !(direct.medianUs > 0.0))
    {
        goals.Unmeasured("bridge process overhead over the plug-in hosted directly");
        return goals.ExitCode();
    }
    std::printf("chord pattern, %d-frame blocks at %.0f Hz, paced, %d x %.1f s per road, the roads taking turns:\n",
                kBlock, kRate, kRuns, kRunSeconds);
    Print("plug-in hosted directly", direct);
    Print("through the AAX bridge ", bridge);
    const double overhead = 100.0 * (bridge.medianUs - direct.medianUs) / direct.medianUs;
    std::printf("bridge overhead: %.2f %% of the direct road's median block\n", overhead);
    goals.Below("AAX bridge process per 64-frame block, overhead over the plug-in hosted directly", overhead, 5.0,
                " %");
    return goals.ExitCode();
}
