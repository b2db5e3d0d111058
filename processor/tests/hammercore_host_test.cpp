// hammerCore as the plug-in sees it: the built shared library, opened by absolute path
// (RTLD_NOW | RTLD_LOCAL), its factory, and processors driven through the boundary only.

#include "basictools/library/SharedLibrary.h"
#include "processor/interface/ProcessorBoundary.h"
#include "tools/render/DefaultParameters.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessorHost.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Corvane::Processor;
using Corvane::WrapperLib::ProcessorHost;

namespace
{
const std::string kLibrary = HAMMERCORE_LIBRARY;

/// A processor from the library, set up at `rate` with the product defaults applied.
std::unique_ptr<ProcessorHost> Ready(float rate = 48000.0f)
{
    // The checks in here are EXPECT_ ones because a gtest ASSERT_ returns without a value, which a
    // function returning a pointer cannot do. A failed load is therefore reported while the helper
    // runs on.
    auto host = std::make_unique<ProcessorHost>();
    EXPECT_TRUE(host->Load(kLibrary)) << host->GetError();
    EXPECT_TRUE(host->SetUp(rate)) << host->GetError();
    std::vector<std::string> problems;
    const auto defaults =
        Corvane::Tools::Render::ReadDefaultParameters(std::string(TESSARO_SOURCE_DIR) + "/resources/hammerCore.defaults.txt", problems);
    Corvane::Tools::Render::QueueDefaults(*host, defaults, problems);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Queued defaults travel with a processed block, so one block runs before the processing that
    // covers loading.
    host->ProcessBlock();
    host->ProcessWhileLoading(4000);
    return host;
}

struct Stereo
{
    std::vector<float> left, right;
    // Takes the larger channel over the frames from `from` up to but not including `to`, which is
    // cut to the recorded length. An empty range gives 0. The right channel is indexed by the left
    // one's size, so both must be equally long, as Play leaves them.
    float Peak(std::size_t from = 0, std::size_t to = SIZE_MAX) const
    {
        float peak = 0.0f;
        for (std::size_t i = from; i < std::min(to, left.size()); ++i)
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        return peak;
    }
};

// Processes whole blocks, rounded up: 0.5 s at 48000 Hz in blocks of 64 frames is 375 blocks, or
// 24000 frames. Without `out` the time passes unrecorded, which the tests use to let changes
// settle. Repeated calls with one recording append to it.
void Play(ProcessorHost& host, double seconds, Stereo* out = nullptr)
{
    const auto blocks = static_cast<uint32_t>(std::ceil(seconds * host.GetSampleRate() / host.GetBlockSize()));
    for (uint32_t b = 0; b < blocks; ++b)
    {
        host.ProcessBlock();
        if (out != nullptr)
        {
            out->left.insert(out->left.end(), host.GetOutput(0), host.GetOutput(0) + host.GetBlockSize());
            out->right.insert(out->right.end(), host.GetOutput(1), host.GetOutput(1) + host.GetBlockSize());
        }
    }
}
} // namespace

TEST(HammerCoreHost, TheFactoryCarriesItsTextsAtFixedOffsets)
{
    Corvane::SharedLibrary library;
    ASSERT_TRUE(library.LoadLib(kLibrary)) << library.GetErrorText();
    auto entry = reinterpret_cast<GetProcessorFactoryFunction>(library.GetSymbol(kGetProcessorFactoryName));
    ASSERT_NE(entry, nullptr);
    // This library offers a processor factory only, so the lookup of the other entry point has to
    // come back null.
    EXPECT_EQ(library.GetSymbol(kGetPreProcessorFactoryName), nullptr);
    // The foundation inside the library stays private to it.
    EXPECT_EQ(library.GetSymbol("_Z19GetSharedFolderPathB5cxx11v"), nullptr);
    EXPECT_EQ(library.GetSymbol("_ZN7Corvane9ResourcesC1Ev"), nullptr);

    IProcessorFactory* factory = entry();
    IProcessorFactory* second = entry();
    ASSERT_NE(factory, nullptr);
    EXPECT_NE(factory, second) << "a new factory on every call";
    // The texts are read at raw byte offsets, not through the class, so a changed layout fails
    // here even if both sides compile. Offset 8 leaves room for one 64-bit pointer, and the texts
    // lie 256 bytes apart.
    const char* bytes = reinterpret_cast<const char*>(factory);
    EXPECT_STREQ(bytes + 8, "3.3.4.6366");
    EXPECT_STREQ(bytes + 264, "Corvane");
    EXPECT_STREQ(bytes + 520, "Tessaro3");
    EXPECT_EQ(factory->GetInterfaceVersion(), 9);

    IProcessor* processor = factory->CreateProcessor();
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(processor) % 16, 0u);
    // The static_cast checks nothing at run time; it relies on the factory being of interface
    // version 9, which was compared above.
    auto* v9 = static_cast<IProcessor_V9*>(processor);
    EXPECT_EQ(v9->GetInfoVersion(), 9);
    EXPECT_EQ(v9->GetInfoRecordV6()->mBlockSize, 44);
    // Terminate comes before the delete, and the processor goes before the factory that made it.
    // The caller owns both factories, as each call to the entry point made a new one.
    v9->Terminate();
    delete processor;
    delete second;
    delete factory;
}

TEST(HammerCoreHost, ANoteSoundsInStereoAndDiesAway)
{
    auto host = Ready();
    ASSERT_EQ(host->GetParamCount(), 370u) << "all names read, none twice";
    EXPECT_EQ(host->GetBlockSize(), 64u);
    EXPECT_EQ(host->GetProcessor()->GetLatencySamples(), 64);
    EXPECT_EQ(host->GetProcessorErrorCount(), 0);

    // 0x90 is a MIDI note-on on the first channel, here key 60 at velocity 100; the 0x80 further
    // down is the matching note-off.
    host->QueueMidi(0x90, 60, 100);
    Stereo note;
    Play(*host, 0.5, &note);
    float left = 0.0f, right = 0.0f;
    for (std::size_t i = 0; i < note.left.size(); ++i)
    {
        // The finite check has to stand beside the peaks: std::max(left, NaN) returns left, so a
        // NaN would otherwise leave no trace in them.
        ASSERT_TRUE(std::isfinite(note.left[i]) && std::isfinite(note.right[i]));
        left = std::max(left, std::fabs(note.left[i]));
        right = std::max(right, std::fabs(note.right[i]));
    }
    EXPECT_GT(left, 1e-3f);
    EXPECT_GT(right, 1e-3f);
    EXPECT_NE(note.left, note.right) << "a stereo image, not two copies";

    host->QueueMidi(0x80, 60, 0);
    Stereo release;
    Play(*host, 3.0, &release);
    // Only the last 4800 frames are measured, the final 0.1 s of the 3 s after the release; 1e-4
    // is -80 dB.
    EXPECT_LT(release.Peak(release.left.size() - 4800), 1e-4f);
}

TEST(HammerCoreHost, AFullyBypassedChainHandsOnItsInputUnchanged)
{
    // With every effect bypassed, unity gains and no limiter, the output is the chain's input:
    // the chain's analysis channel (its input's mono sum) equals the output's mono sum exactly.
    auto host = Ready();
    for (const char* bypass : {"Eq Bypass", "Compressor Bypass", "Disto Bypass", "Reverb Bypass"})
        host->QueueParameter(bypass, 1.0f);
    host->QueueParameter("Limiter Enable", 0.0f);
    // The value is normalised. With +12 dB at 1 and a span of 72 dB, 0 dB lies 60 dB above the
    // bottom, at 60/72 or about 0.833.
    host->QueueParameter("Master Volume", 60.0f / 72.0f); // 0 dB
    // The half second before the note gives the bypass and gain changes time to settle; a fade
    // still running would break the exact comparison below.
    Play(*host, 0.5);
    host->QueueMidi(0x90, 67, 110);
    float loudest = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        host->ProcessBlock();
        for (uint32_t i = 0; i < host->GetBlockSize(); ++i)
        {
            const float mono = (host->GetOutput(0)[i] + host->GetOutput(1)[i]) * 0.5f;
            // ASSERT_EQ compares floats exactly, with no rounding allowance. It stops at the first
            // difference, so the message names the block and frame where the two part.
            ASSERT_EQ(host->GetAuxOutput(0)[i], mono) << "block " << b << " frame " << i;
            ASSERT_EQ(host->GetAuxOutput(1)[i], mono) << "block " << b << " frame " << i;
            loudest = std::max(loudest, std::fabs(mono));
        }
    }
    // Two silent signals would also be equal, so the note must have been heard for the comparison
    // to mean something.
    EXPECT_GT(loudest, 1e-3f);
}

TEST(HammerCoreHost, TooltipRequestRoundTrip)
{
    auto host = Ready();
    const int32_t noise = host->FindParam("Orro_KEY_RELEASE_NOISE");
    // The index is fixed here because the request below sends it as a value: a tooltip is asked
    // for by writing the parameter's index, 48, to "ToolTipUpdate".
    ASSERT_EQ(noise, 48);
    host->QueueParameter(static_cast<uint32_t>(noise), 0.0f);
    host->QueueParameter("ToolTipUpdate", static_cast<float>(noise));
    host->ProcessBlock();
    ASSERT_EQ(host->GetReportedData().size(), 1u);
    // The reference points into the host's list for this block, so it is read in full before the
    // next ProcessBlock changes that list.
    const DataPacket& answer = host->GetReportedData().front();
    EXPECT_EQ(answer.index, 369u);
    EXPECT_EQ(answer.size, 256u);
    EXPECT_STREQ(static_cast<const char*>(answer.data), "Off");
    // The hosting path replays a block's last values into the next blocks (the plug-in's
    // rebuffering), so the request may be answered there again; after that, never.
    for (int block = 0; block < 3; ++block)
        host->ProcessBlock();
    // The three blocks before this loop may still repeat the answer; from here on each block must
    // report nothing.
    for (int block = 0; block < 3; ++block)
    {
        host->ProcessBlock();
        EXPECT_TRUE(host->GetReportedData().empty()) << block;
    }
}

TEST(HammerCoreHost, SwitchingTheLimiterFadesOutAndBackIn)
{
    // Both hosts get the same values and the same note at the same time, and only one is switched.
    // Dividing the two levels then cancels the note's own decay and leaves the effect of the
    // switch.
    auto reference = Ready();
    auto switched = Ready();
    for (ProcessorHost* host : {reference.get(), switched.get()})
    {
        host->QueueParameter("Limiter Enable", 1.0f);
        Play(*host, 0.1);
        host->QueueMidi(0x90, 55, 105);
        Play(*host, 0.2);
    }
    switched->QueueParameter("Limiter Enable", 0.0f);
    Stereo a, b;
    Play(*reference, 0.5, &a);
    Play(*switched, 0.5, &b);
    float deepest = 1.0f;
    // Compares the two recordings block by block over the first 4928 frames, which is 0.1 s and
    // two blocks of margin. The floor of 1e-9 keeps a silent reference from causing a division by
    // zero.
    for (std::size_t start = 0; start + 64 <= 4800 + 128; start += 64)
        deepest = std::min(deepest, b.Peak(start, start + 64) / std::max(a.Peak(start, start + 64), 1e-9f));
    EXPECT_LT(deepest, 0.03f) << "silent at the switch, 0.1 s after the change";
    // 9600 frames are 0.2 s at 48000 Hz and 480 more are 10 ms of margin. The window of 4800
    // frames ends at 14880, well inside the 24000 recorded.
    const std::size_t back = 9600 + 480;
    EXPECT_NEAR(b.Peak(back, back + 4800) / a.Peak(back, back + 4800), 1.0f, 0.05f) << "back after 0.2 s";
    EXPECT_EQ(switched->GetParamValue(366), 0.0f) << "Out Limiter Clip while the limiter is out";
}

TEST(HammerCoreHost, SampleRatesOutsideTheRangeAreClamped)
{
    ProcessorHost host;
    ASSERT_TRUE(host.Load(kLibrary)) << host.GetError();
    IProcessor_V9& processor = *host.GetProcessor();
    EXPECT_EQ(processor.GetInfoRecordV6()->mMinSampleRate, 44100.0f);
    EXPECT_EQ(processor.GetInfoRecordV6()->mMaxSampleRate, 192000.0f);
    // A rate outside the limits gets the block size of the nearest limit: 8000 Hz the 64 of 44100
    // Hz, 768000 Hz the 128 of 192000 Hz. The step from 64 to 128 lies above 176400 Hz.
    const std::pair<float, uint32_t> blocks[] = {{8000.0f, 64}, {44100.0f, 64}, {176400.0f, 64}, {192000.0f, 128}, {768000.0f, 128}};
    for (const auto& [rate, block] : blocks)
        EXPECT_EQ(processor.GetInternalBlockSize(rate), block) << rate;

    // One rate below and one above the limits: set-up must accept both, and the note must still
    // sound with finite samples.
    for (float rate : {22050.0f, 384000.0f})
    {
        auto ready = Ready(rate);
        ready->QueueMidi(0x90, 72, 100);
        Stereo out;
        Play(*ready, 0.2, &out);
        EXPECT_GT(out.Peak(), 1e-3f) << rate;
        for (float x : out.left)
            ASSERT_TRUE(std::isfinite(x));
    }
}

TEST(HammerCoreHost, ATuningLibraryInTheCommonFilesFolderIsFoundAndFollowed)
{
    // The process id in the folder name keeps test runs that overlap in time out of each other's
    // files.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("hammercore-mts-" + std::to_string(::getpid()));
    const std::filesystem::path library = root / "CommonFiles" / "MTS-ESP" / "libMTS.so";
    std::filesystem::create_directories(library.parent_path());
    // The copy has to be in place, and the environment variable set, before Ready loads
    // hammerCore, because the tuning library is bound during that load.
    std::filesystem::copy_file(MTS_FAKE_MASTER_LIBRARY, library, std::filesystem::copy_options::overwrite_existing);
    ::setenv("TESSARO_KNOWN_FOLDERS_ROOT", root.c_str(), 1);
    {
        Corvane::SharedLibrary fake; // the same library instance hammerCore loads
        ASSERT_TRUE(fake.LoadLib(library.string())) << fake.GetErrorText();
        auto setPresent = reinterpret_cast<void (*)(bool)>(fake.GetSymbol("FakeMaster_SetPresent"));
        ASSERT_NE(setPresent, nullptr);
        // The flag lives in the shared library instance, so setting it through this handle is seen
        // by hammerCore too.
        setPresent(true);
        auto host = Ready(); // a fresh load of hammerCore binds the tuning library
        host->ProcessBlock();
        EXPECT_EQ(host->GetParamValue(298), 1.0f) << "MTS_HasMaster";
        // Nothing is reloaded here: the next block alone must notice that the master has gone.
        setPresent(false);
        host->ProcessBlock();
        EXPECT_EQ(host->GetParamValue(298), 0.0f);
    }
    ::unsetenv("TESSARO_KNOWN_FOLDERS_ROOT");
    // The inner scope has ended by now, so the host and then the fake library's handle were
    // released before the files are deleted.
    std::filesystem::remove_all(root);
}

TEST(HammerCoreConcurrency, ProcessorsBuiltAndPlayedOnSeveralThreadsAtOnce)
{
    // A host builds spare processors on a thread pool and plays each instrument slot on its own
    // audio thread: the library's shared tables, the engine's one-time set-up and the tuning
    // layer must hold up.
    constexpr int kSlots = 3;
    // The plug-in loads the library once before it builds processors; the threads' own loads
    // then only share it.
    Corvane::SharedLibrary loadedOnce;
    ASSERT_TRUE(loadedOnce.LoadLib(kLibrary)) << loadedOnce.GetErrorText();
    // The vector has its full size before the threads start, and each thread fills only its own
    // element, so no lock is needed and no element moves. The slot number is captured by value
    // because the loop variable goes on changing.
    std::vector<std::unique_ptr<ProcessorHost>> hosts(kSlots);
    std::vector<std::thread> threads;
    for (int s = 0; s < kSlots; ++s)
        threads.emplace_back([&hosts, s] { hosts[s] = Ready(); });
    for (auto& thread : threads)
        thread.join();
    // The joined threads must be dropped, or the second join loop would meet them again, and
    // joining a finished handle throws.
    threads.clear();

    // Each thread writes one float of its own, and the values are read only after the joins.
    std::vector<float> peaks(kSlots, 0.0f);
    for (int s = 0; s < kSlots; ++s)
        threads.emplace_back([&hosts, &peaks, s] {
            ProcessorHost& host = *hosts[s];
            // The slots play keys 48, 55 and 62, so the processors do different work at the same
            // time.
            host.QueueMidi(0x90, uint8_t(48 + 7 * s), 100);
            Stereo out;
            Play(host, 0.3, &out);
            peaks[s] = out.Peak();
        });
    for (auto& thread : threads)
        thread.join();
    for (int s = 0; s < kSlots; ++s)
        EXPECT_GT(peaks[s], 1e-3f) << s;
}
