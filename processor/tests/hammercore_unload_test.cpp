// hammerCore loaded, played and unloaded again and again, as a host does while it scans its
// plug-ins or changes instruments: every cycle gives back what it took. The library and the
// engine library must really leave the process at dlclose (no thread of theirs left running),
// and under AddressSanitizer nothing they allocated may outlive them. Like a plug-in host,
// this program does not link hammerCore's dependencies (FFTW, libresample) itself, so what
// the library leaves inside them is not kept reachable by the program.

#include "basictools/library/SharedLibrary.h"
#include "tools/render/DefaultParameters.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessorHost.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using Corvane::WrapperLib::ProcessorHost;

namespace
{
const std::string kLibrary = HAMMERCORE_LIBRARY;

/// The lines of /proc/self/maps that map a file whose name contains `name`.
std::vector<std::string> MappingsOf(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> found;
    for (std::string line; std::getline(maps, line);)
    {
        const std::size_t file = line.find('/');
        if (file != std::string::npos && line.find(name, file) != std::string::npos)
            found.push_back(line);
    }
    return found;
}

std::size_t ThreadCount()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

/// The thread count once it has come down to `expected` or below, or after a few seconds. A joined
/// thread's /proc entry can outlive the join for a moment (the kernel wakes the joiner before
/// it reaps the task), which a loaded machine makes visible; a thread left running stays.
std::size_t ThreadCountSettledAt(std::size_t expected)
{
    std::size_t count = ThreadCount();
    for (int attempt = 0; attempt < 250 && count > expected; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        count = ThreadCount();
    }
    return count;
}

/// Code mappings of shared libraries that were not in the process at `before`: where the
/// frames of a leak report lie once their library is unloaded ("<unknown module>"): the
/// frame address minus the start plus the offset is the address in that file for addr2line.
std::vector<std::string> LoadedSince(const std::set<std::string>& before)
{
    std::vector<std::string> added;
    for (const std::string& line : MappingsOf(".so"))
        if (line.find(" r-xp ") != std::string::npos && before.count(line.substr(line.find('/'))) == 0)
            added.push_back(line);
    return added;
}

std::set<std::string> LoadedFiles()
{
    std::set<std::string> files;
    for (const std::string& line : MappingsOf("/"))
        files.insert(line.substr(line.find('/')));
    return files;
}

/// One host cycle: load, create, set up at 48 kHz with the product defaults (the engine's
/// model, the effects chain with its reverb), play a note for a few blocks, then terminate
/// and delete the processor and the factory and close the library. The peak of the played
/// blocks; the code mappings the cycle added go to `mappings` when given.
float PlayOneCycle(std::vector<std::string>* mappings = nullptr)
{
    const std::set<std::string> before = LoadedFiles();
    ProcessorHost host;
    EXPECT_TRUE(host.Load(kLibrary)) << host.GetError();
    EXPECT_TRUE(host.SetUp(48000.0f)) << host.GetError();
    std::vector<std::string> problems;
    Corvane::Tools::Render::QueueDefaults(host, Corvane::Tools::Render::ReadDefaultParameters(
                           std::string(TESSARO_SOURCE_DIR) + "/resources/hammerCore.defaults.txt", problems),
                       problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    host.ProcessBlock();
    host.ProcessWhileLoading(4000);
    // Set up again, as a host does when it re-activates the plug-in: the reverb then builds
    // the convolver of the chosen impulse on this thread (its FFT plans included) instead of
    // on its worker some time later, so that every cycle does it before it ends.
    EXPECT_TRUE(host.SetUp(48000.0f)) << host.GetError();
    host.QueueMidi(0x90, 60, 100);
    float peak = 0.0f;
    for (int block = 0; block < 60; ++block)
    {
        host.ProcessBlock();
        for (uint32_t i = 0; i < host.GetBlockSize(); ++i)
            peak = std::max({peak, std::fabs(host.GetOutput(0)[i]), std::fabs(host.GetOutput(1)[i])});
    }
    host.QueueMidi(0x80, 60, 0);
    host.ProcessBlock();
    if (mappings != nullptr)
    {
        const std::vector<std::string> added = LoadedSince(before);
        mappings->insert(mappings->end(), added.begin(), added.end());
    }
    return peak;
}

#if defined(__SANITIZE_ADDRESS__)
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}
#endif
} // namespace

TEST(HammerCoreUnload, EachLoadPlayUnloadCycleGivesBackWhatItTook)
{
    const std::string libraryName = std::filesystem::path(kLibrary).filename().string();
    ASSERT_TRUE(MappingsOf(libraryName).empty()) << "nothing else in this program loads the library";
    ASSERT_TRUE(MappingsOf("libfftw3f").empty())
        << "this program must not hold FFTW itself (one test per process, as ctest runs them)";
    // A thread started and joined first: a sanitizer's runtime starts its own background
    // thread with the program's first one, and that one belongs in the baseline.
    std::thread([] {}).join();
    std::size_t threadsBefore = ThreadCount();
    for (int reading = 0; reading < 20; ++reading) // until the joined thread's entry is gone
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        threadsBefore = std::min(threadsBefore, ThreadCount());
    }

    std::vector<std::string> mappings;
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        EXPECT_GT(PlayOneCycle(&mappings), 1e-3f) << "cycle " << cycle << " sounds";
        EXPECT_TRUE(MappingsOf(libraryName).empty()) << "cycle " << cycle << ": hammerCore stays loaded after dlclose";
        EXPECT_TRUE(MappingsOf("orroengine.so").empty()) << "cycle " << cycle << ": the engine library stays loaded";
        EXPECT_LE(ThreadCountSettledAt(threadsBefore), threadsBefore) << "cycle " << cycle << ": a thread of the library is left behind";
    }

#if defined(__SANITIZE_ADDRESS__)
    // Checked here and not only at exit, so that the failure names this test.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0)
        << "memory allocated while the library was loaded outlived it (leak report above); the "
           "libraries loaded in the cycles, for its <unknown module> frames:"
        << Lines(mappings);
#endif
}

TEST(HammerCoreUnload, AHostThatUsesFftwItselfKeepsPlanningAfterTheLibraryIsGone)
{
    // The host's own FFTW: the same library instance that hammerCore plans with (the planner
    // and its lock are process-wide), reached through its entry points only.
    Corvane::SharedLibrary fftw;
    ASSERT_TRUE(fftw.LoadSystem("libfftw3f.so.3")) << fftw.GetErrorText();
    const auto plan = reinterpret_cast<decltype(&fftwf_plan_dft_r2c_1d)>(fftw.GetSymbol("fftwf_plan_dft_r2c_1d"));
    const auto execute = reinterpret_cast<decltype(&fftwf_execute)>(fftw.GetSymbol("fftwf_execute"));
    const auto destroy = reinterpret_cast<decltype(&fftwf_destroy_plan)>(fftw.GetSymbol("fftwf_destroy_plan"));
    ASSERT_TRUE(plan != nullptr && execute != nullptr && destroy != nullptr);

    EXPECT_GT(PlayOneCycle(), 1e-3f);

    std::vector<float> signal(64, 0.0f);
    std::vector<fftwf_complex> spectrum(33);
    signal[0] = 1.0f;
    fftwf_plan transform = plan(64, signal.data(), spectrum.data(), FFTW_ESTIMATE);
    ASSERT_NE(transform, nullptr);
    execute(transform);
    EXPECT_FLOAT_EQ(spectrum[5][0], 1.0f) << "an impulse has a flat spectrum";
    EXPECT_FLOAT_EQ(spectrum[5][1], 0.0f);
    destroy(transform);
}
