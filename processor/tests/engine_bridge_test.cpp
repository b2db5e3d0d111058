// The modelling-engine bridge: its commands against a recording engine, its behaviour without
// an engine, and the whole road through the real engine library.

#include "processor/engine/OrroEngine.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "dsp/module/ModuleProcessData.h"
#include "platform/orroengine/data/EngineBlobs.h"
#include "platform/orroengine/tests/RecorderHandle.h"
#include "platform/orroengine/tests/RecordingEngine.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Corvane::dsp::ModuleProcessData;
using Corvane::Processor::OrroEngine;
using orro_test::RecordedCommand;

namespace
{

const std::string kRecorderPath = orro_test::RecorderLibraryPath();

/// Keeps the recording engine loaded for a test, starting from an empty log.
class Recorder : public orro_test::RecorderHandle
{
public:
    Recorder() { if (Ok()) Clear(); }
};

/// One block record with `outputs` caller channels of `frames` frames.
struct Block
{
    // Samples start at -7, a value no test expects, so a channel the bridge never wrote can't pass
    // for silence (0) or for the recorder's rendered output (1 on the first channel).
    Block(uint32_t outputs, uint32_t frames) : buffers(outputs, std::vector<float>(frames, -7.0f))
    {
        for (auto& b : buffers)
            pointers.push_back(b.data());
        // Taken only after the loop, because push_back may move the pointer array. The record
        // points into this object's own vectors, so a copied Block would still refer to the
        // buffers of its source.
        data.outputs = pointers.data();
        data.nbOutputs = outputs;
        data.nbFrames = frames;
    }
    std::vector<std::vector<float>> buffers;
    std::vector<float*> pointers;
    ModuleProcessData data;
};

class OrroEngineBridgeTest : public ::testing::Test
{
protected:
    // A fatal assertion in SetUp makes gtest skip the test body, so no test runs against a
    // recorder that failed to load.
    void SetUp() override { ASSERT_TRUE(recorder.Ok()) << kRecorderPath; }
    Recorder recorder;
};

// Follows the engine's process-wide lifetime across two bridges: the first load initialises it,
// the second only adds an instance, and shutdown waits until both bridges are gone.
TEST_F(OrroEngineBridgeTest, TwoBridgesShareOneGlobalInitAndShutdown)
{
    auto first = std::make_unique<OrroEngine>();
    auto second = std::make_unique<OrroEngine>();
    first->LoadEngineFrom(kRecorderPath);
    second->LoadEngineFrom(kRecorderPath);
    ASSERT_TRUE(first->IsBound());
    ASSERT_TRUE(second->IsBound());

    // Both loads are done by now, so a count of one shows that the second bridge reused the first
    // one's initialisation.
    const auto init = recorder.Commands(orro::kCmdGlobalInit);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_STREQ(init[0].texts[0], "Corvane");
    EXPECT_STREQ(init[0].texts[1], "OrroProcessor");
    EXPECT_STREQ(init[0].texts[2], "1.0.0");
    EXPECT_EQ(init[0].int48, 12);
    EXPECT_EQ(init[0].int52, 64);
    EXPECT_EQ(init[0].int56, 64);
    EXPECT_EQ(init[0].ptr72, reinterpret_cast<void*>(&Corvane::Processor::EngineTraceCallback));

    // The global blob follows the common blob, once.
    const auto data = recorder.Commands(orro::kCmdLoadData);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].ptr0, orro_data::CommonData().data);
    EXPECT_EQ(uint32_t(data[0].int48), orro_data::CommonData().size);
    EXPECT_EQ(data[1].ptr0, orro_data::GlobalData().data);
    // The data blobs carry handle 0, while the instance commands below carry the handle of the
    // instance they address.
    for (const auto& c : data)
        EXPECT_EQ(c.handle, 0u);

    const auto created = recorder.Commands(orro::kCmdCreateInstance);
    const auto callbacks = recorder.Commands(orro::kCmdSetCallback);
    ASSERT_EQ(created.size(), 2u);
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_NE(created[0].ptr0, created[1].ptr0);
    // The ptr0 that comes back from instance creation is the handle used from then on, here for
    // the callback and later for destruction.
    EXPECT_EQ(callbacks[0].handle, reinterpret_cast<uintptr_t>(created[0].ptr0));
    // The bridge's own address is registered as the callback's ptr8, so a bridge has to stay at
    // the same address while its instance exists. Holding the bridges by unique_ptr keeps that
    // address fixed.
    EXPECT_EQ(callbacks[0].ptr8, first.get() != nullptr ? static_cast<void*>(first.get()) : nullptr);
    EXPECT_NE(callbacks[0].ptr0, nullptr);

    // Clear alone destroys the instance, before the bridge object itself goes away, and it touches
    // only the first bridge's handle.
    first->Clear();
    ASSERT_EQ(recorder.Commands(orro::kCmdDestroyInstance).size(), 1u);
    EXPECT_EQ(recorder.Commands(orro::kCmdDestroyInstance)[0].handle, reinterpret_cast<uintptr_t>(created[0].ptr0));
    first.reset();
    // The second bridge is still bound, so a shutdown here would pull the engine away from under
    // it.
    EXPECT_TRUE(recorder.Commands(orro::kCmdGlobalShutdown).empty());
    second->Clear();
    second.reset();
    ASSERT_EQ(recorder.Commands(orro::kCmdGlobalShutdown).size(), 1u);
    EXPECT_FALSE(recorder.Commands(orro::kCmdGlobalShutdown)[0].hadRecord);
}

// Checks two values that come from the same rate by different routes: the rate sent to the engine
// is clamped to 11025..192000, while the guard threshold counts the blocks in 100 ms of the rate
// as asked.
TEST_F(OrroEngineBridgeTest, SetUpClampsTheRateAndSetsTheGuardThreshold)
{
    struct Case
    {
        float rate;
        uint32_t block;
        int32_t sent;
        uint64_t threshold;
    };
    OrroEngine engine;
    engine.LoadEngineFrom(kRecorderPath);
    // Thresholds are rate * 0.1 / block, rounded down: 8000 gives 12.5, so 12, where the clamped
    // 11025 would give 17. 384000 with blocks of 128 gives 300, not the 150 of the clamped rate,
    // and 44100 gives 68.9, so 68.
    for (const Case& c : {Case{8000, 64, 11025, 12}, Case{384000, 128, 192000, 300}, Case{44100, 64, 44100, 68}})
    {
        // Empties the log on each pass, so the single set-up command found below belongs to this
        // case.
        recorder.Clear();
        engine.SetUp(c.rate, c.block);
        const auto setUp = recorder.Commands(orro::kCmdSetUp);
        ASSERT_EQ(setUp.size(), 1u);
        EXPECT_EQ(setUp[0].int48, c.sent);
        EXPECT_EQ(setUp[0].int52, 5);
        EXPECT_EQ(setUp[0].int64, int32_t(c.block));
        EXPECT_EQ(engine.GetThreshold(), c.threshold);
    }
    recorder.Clear();
    engine.Initialize(48000, 64); // set-up, then a forced update: a hard reset of the engine
    const auto reset = recorder.Commands(orro::kCmdReset);
    ASSERT_EQ(reset.size(), 1u);
    // The hard reset carries 1 here; the reset that follows a state load carries 0.
    EXPECT_EQ(reset[0].int48, 1);
    engine.Clear();
}

// A write first asks the engine for its current value and is sent only if the two differ. The
// comparison is with the engine's own reading, so a value the engine changed by itself is noticed
// too.
TEST_F(OrroEngineBridgeTest, ParameterWritesReadFirstAndSkipUnchangedValues)
{
    OrroEngine engine;
    engine.LoadEngineFrom(kRecorderPath);
    recorder.Clear();
    engine.SetParamValue(10, 440.0f);
    auto writes = recorder.Commands(orro::kCmdSetParam);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].int48, 10);
    EXPECT_FLOAT_EQ(writes[0].value, 440.0f);
    EXPECT_EQ(writes[0].int52, 0);
    EXPECT_EQ(writes[0].int56, 0);
    // Exactly one read goes with the write, for the same parameter.
    const auto reads = recorder.Commands(orro::kCmdGetParam);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].int48, 10);
    EXPECT_EQ(reads[0].int52, 0);

    // Emptying the log leaves the recorder's parameter values in place, which is why the repeated
    // 440 below meets an equal reading.
    recorder.Clear();
    engine.SetParamValue(10, 440.0f); // the engine already reports 440
    EXPECT_TRUE(recorder.Commands(orro::kCmdSetParam).empty());
    recorder.Control(1, 8, std::nanf(""), true); // a NaN reading counts as equal
    engine.SetParamValue(8, -6.0f);
    EXPECT_TRUE(recorder.Commands(orro::kCmdSetParam).empty());

    recorder.Clear();
    engine.SetParamNormalized(10, 0.5f); // linear 220..880: 550 Hz
    writes = recorder.Commands(orro::kCmdSetParam);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FLOAT_EQ(writes[0].value, 550.0f);
    engine.Clear();
}

// After a state load the bridge takes its parameter values from the engine, then outputs silence
// until the engine reports the state applied. The first question to the engine waits for the guard
// threshold.
TEST_F(OrroEngineBridgeTest, StateLoadRefreshesParametersAndSilencesUntilApplied)
{
    OrroEngine engine;
    engine.LoadEngineFrom(kRecorderPath);
    engine.Initialize(48000, 64); // threshold: 75 blocks
    // Each value sits a quarter of the way up its range: parameter 7 gets -2400 + 0.25 * 4800 =
    // -1200, and parameter 56 gets 0.25. Values outside a range might not survive the refresh
    // unchanged and would then show up as writes.
    for (uint32_t i = 0; i < 57; ++i) // values inside each parameter's range
    {
        const auto& p = engine.GetParam(i);
        recorder.Control(0, int32_t(i), p.GetRangeLow() + 0.25f * (p.GetRangeHigh() - p.GetRangeLow()), false);
    }
    // Replaces the 385 the loop gave parameter 10. The final true also empties the log: Initialize
    // has already sent a reset, yet only the one from LoadState is counted below.
    recorder.Control(0, 10, 432.0f, true);

    const uint8_t blob[16] = {};
    engine.LoadState(blob, sizeof blob);
    const auto loads = recorder.Commands(orro::kCmdLoadState);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].ptr0, blob);
    EXPECT_EQ(loads[0].int48, 16);
    // That makes 114 reads: one per parameter to fetch the value, and one more from the write
    // path, which finds the value equal and sends nothing.
    EXPECT_EQ(recorder.Commands(orro::kCmdGetParam).size(), 57u * 2); // read, then the equality check
    for (const auto& w : recorder.Commands(orro::kCmdSetParam))
        ADD_FAILURE() << "unexpected write of parameter " << w.int48 << " = " << w.value;
    EXPECT_FLOAT_EQ(engine.GetParam(10).GetValue(), 432.0f);
    EXPECT_FLOAT_EQ(engine.GetParam(56).GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(engine.GetParam(7).GetValue(), -1200.0f);
    const auto resets = recorder.Commands(orro::kCmdReset);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].int48, 0);
    EXPECT_TRUE(engine.IsUpdatingFlag());

    Block block(4, 64);
    // The threshold is 48000 * 0.1 / 64 = 75 blocks, so 74 blocks stay just below it. They must
    // come out as real zeros, since the buffers started at -7.
    for (int i = 0; i < 74; ++i)
    {
        engine.Process(block.data);
        ASSERT_EQ(block.buffers[0][0], 0.0f) << "block " << i;
    }
    EXPECT_TRUE(recorder.Commands(orro::kCmdPollState).empty()) << "not asked during the first 100 ms";
    // These are blocks 75 to 77, the first that may ask the engine. Its answer of 0 keeps the
    // output silent however much time has passed.
    for (int i = 0; i < 3; ++i)
        engine.Process(block.data); // status 0: still updating
    EXPECT_FALSE(recorder.Commands(orro::kCmdPollState).empty());
    EXPECT_EQ(block.buffers[0][0], 0.0f);
    // Status 1 means applied; the index -1 leaves every parameter alone. The log is kept this
    // time.
    recorder.Control(1, -1, 0.0f, false);
    engine.Process(block.data);
    EXPECT_FALSE(engine.IsUpdatingFlag());
    EXPECT_EQ(block.buffers[0][0], 1.0f) << "sound again once the engine reports the state applied";
    engine.Clear();
}

// Settle is the way round the guard time: it polls at once instead of waiting 75 blocks, and
// returns true as long as the update is still pending.
TEST_F(OrroEngineBridgeTest, SettlingAsksTheEngineAtOnceAndEndsAnAppliedUpdate)
{
    OrroEngine engine;
    engine.LoadEngineFrom(kRecorderPath);
    engine.Initialize(48000, 64);
    recorder.Clear(0); // the engine reports the state not yet applied
    // With no update pending, Settle answers false without sending a command, even though the
    // recorder would report status 0.
    EXPECT_FALSE(engine.Settle()) << "nothing pending";
    EXPECT_TRUE(recorder.Commands(orro::kCmdPollState).empty()) << "nothing to ask";

    const uint8_t blob[16] = {};
    engine.LoadState(blob, sizeof blob);
    EXPECT_TRUE(engine.Settle()) << "status 0: still updating";
    EXPECT_EQ(recorder.Commands(orro::kCmdPollState).size(), 1u) << "asked within the grace time";
    recorder.Control(1, -1, 0.0f, false);
    EXPECT_FALSE(engine.Settle());
    EXPECT_FALSE(engine.IsUpdatingFlag());
    Block block(4, 64);
    // No silent blocks follow, because Settle has already ended the update that Process would
    // otherwise wait for.
    engine.Process(block.data);
    EXPECT_EQ(block.buffers[0][0], 1.0f) << "the first block sounds";
    engine.Clear();
}

// The engine renders five channels whatever the caller provides, so the bridge has to supply
// storage for the fifth itself and may not look beyond the caller's four pointers.
TEST_F(OrroEngineBridgeTest, EngineGetsFiveRealChannelsWhenTheCallerGivesFour)
{
    OrroEngine engine;
    engine.LoadEngineFrom(kRecorderPath);
    engine.SetOutputCount(4);
    engine.Initialize(48000, 64);
    recorder.Clear();
    // A plain array of four, with no spare slot: taking a fifth pointer from it would read past
    // its end.
    float* four[4]; // exactly four pointers, as the processor owns them
    std::vector<float> storage[4];
    for (int c = 0; c < 4; ++c)
    {
        storage[c].assign(64, 0.0f);
        four[c] = storage[c].data();
    }
    ModuleProcessData data;
    data.outputs = four;
    data.nbOutputs = 4;
    data.nbFrames = 64;
    data.offline = 1;
    engine.Process(data);
    const auto renders = recorder.Commands(orro::kCmdRender);
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_EQ(renders[0].int48, 64);
    EXPECT_EQ(renders[0].int52, 0) << "offline";
    // The recorder fills channel c with c + 1, so swapped or shared channels would show. Looking
    // at frame 63 proves that the block was rendered to its last frame.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(storage[c][63], float(c + 1));
    engine.Clear();
}

TEST_F(OrroEngineBridgeTest, WithoutAnEngineTheBridgeIsSilentAndCallsNothing)
{
    for (const std::string& path :
         {std::string("/nonexistent/x64/orroengine.so"), std::string("x64/orroengine.so"), std::string(""),
          std::string("/lib/x86_64-linux-gnu/libm.so.6")}) // loads, but has no entry point
    {
        // Names the path in every failure message of this pass.
        SCOPED_TRACE(path);
        OrroEngine engine;
        engine.LoadEngineFrom(path);
        EXPECT_FALSE(engine.IsBound());
        engine.Initialize(48000, 64);
        // From here to the note, each call reaches a bridge with no engine behind it and has to
        // return without effect.
        const uint8_t blob[8] = {};
        engine.LoadState(blob, sizeof blob);
        engine.LoadDataBlob(blob, sizeof blob);
        engine.SetParamValue(10, 440.0f);
        orro::EngineCommand note;
        note.int48 = 60;
        note.value = 1.0f;
        engine.SendCommand(orro::kCmdNoteOn, note);
        // The state load above must not leave an update pending, as no engine would ever report it
        // applied.
        EXPECT_FALSE(engine.IsUpdating());
        Block block(4, 64);
        // Process still owes the caller a complete block, so all four channels turn from -7 to 0.
        engine.Process(block.data);
        for (const auto& b : block.buffers)
            for (float v : b)
                ASSERT_EQ(v, 0.0f);
        engine.Clear();
    }
    // A failed bridge does not count: the next real one still initialises the engine.
    OrroEngine engine;
    engine.LoadEngineFrom(kRecorderPath);
    EXPECT_EQ(recorder.Commands(orro::kCmdGlobalInit).size(), 1u);
    engine.Clear();
}

TEST_F(OrroEngineBridgeTest, AMissingEntryPointIsToldOnTheStandardOutput)
{
    struct Case
    {
        std::string path;
        std::string printed;
    };
    // A library that loads always has a handle here, so the bare "...DLL" line never shows.
    const Case cases[] = {
        {"/lib/x86_64-linux-gnu/libm.so.6", "FAILED TO LOAD AUDIO ENGINE DLL_ENTRY_POINT_NAME\n"},
        {"/nonexistent/x64/orroengine.so", ""}, // the load fails: the loader keeps the reason
        {kRecorderPath, ""},
    };
    for (const Case& c : cases)
    {
        OrroEngine engine;
        // Capturing starts after construction and ends before Clear, so only text printed by the
        // load itself is compared.
        testing::internal::CaptureStdout();
        engine.LoadEngineFrom(c.path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.path;
        engine.Clear();
    }
}

TEST(OrroEngineTraceTest, EngineTracesOfKindTwoAndAboveAreLoggedAsErrors)
{
    // Captures the "dsp" log channel, where the trace callback writes.
    Corvane::LogCapture log({"dsp"});
    Corvane::Processor::EngineTraceCallback(0, "quiet", "kind 0");
    Corvane::Processor::EngineTraceCallback(1, "quiet", "kind 1");
    Corvane::Processor::EngineTraceCallback(2, "voice", "stolen");
    // Null texts are printed as empty ones, so the callback must replace them before formatting.
    // Kind 7 shows that the rule is a lower bound of 2 and not a match on 2.
    Corvane::Processor::EngineTraceCallback(7, nullptr, nullptr);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(log.HasMessage("dsp", Corvane::CLog::kError, "TRACE MSG FROM THE ENGINE: ID voice,    MSG stolen\n"))
        << lines[0];
    EXPECT_TRUE(log.HasMessage("dsp", Corvane::CLog::kError, "TRACE MSG FROM THE ENGINE: ID ,    MSG \n")) << lines[1];
}

TEST_F(OrroEngineBridgeTest, ModuleShapeAndRanges)
{
    OrroEngine engine;
    // Nothing is loaded in this test: name, channel counts and parameter ranges must be available
    // from construction on.
    EXPECT_EQ(engine.GetName(), "Orro");
    EXPECT_EQ(engine.GetNbInputs(), 0u);
    // Five is the engine's own channel count, which is independent of the four that callers pass
    // elsewhere.
    EXPECT_EQ(engine.GetNbOutputs(), 5u);
    EXPECT_EQ(engine.GetParamCount(), 57u);
    struct Range
    {
        uint32_t index;
        float min, max;
    };
    for (const Range& r : {Range{7, -2400, 2400}, Range{10, 220, 880}, Range{35, 0.0156f, 0.5f}, Range{55, 0, 5},
                           Range{0, 0, 1}, Range{53, 0, 1}})
    {
        EXPECT_FLOAT_EQ(engine.GetParam(r.index).GetRangeLow(), r.min) << r.index;
        EXPECT_FLOAT_EQ(engine.GetParam(r.index).GetRangeHigh(), r.max) << r.index;
    }
    EXPECT_EQ(engine.GetParam(0).GetKind(), 0);
    EXPECT_EQ(engine.GetParam(10).GetKind(), 1);
}

// Several first loads race here, so counting the bridges and running the global initialisation
// must happen as one step. Otherwise two threads could both believe they are first.
TEST(OrroEngineBridgeConcurrencyTest, BridgesCreatedOnSeveralThreadsInitialiseOnce)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.Ok());
    // Sized before the threads start, so each thread writes its own slot and the vector never
    // reallocates under them.
    std::vector<std::unique_ptr<OrroEngine>> engines(6);
    std::vector<std::thread> threads;
    for (auto& e : engines)
        threads.emplace_back([&e] {
            e = std::make_unique<OrroEngine>();
            e->LoadEngineFrom(kRecorderPath);
        });
    // All threads must finish before the counts are read, or a late bridge could still be missing
    // from them.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(recorder.Commands(orro::kCmdGlobalInit).size(), 1u);
    EXPECT_EQ(recorder.Commands(orro::kCmdCreateInstance).size(), 6u);
    for (auto& e : engines)
        e->Clear();
    engines.clear();
    // Only the last of the six bridges may trigger the shutdown.
    EXPECT_EQ(recorder.Commands(orro::kCmdGlobalShutdown).size(), 1u);
}

// ---------------------------------------------------------------- through the real engine

double PeakFrequency(const std::vector<float>& x, double rate, double lo, double hi)
{
    // Correlates the signal with a cosine and a sine at f, so f may lie between the bins of an
    // FFT. The result is not normalised and serves only to compare frequencies over the same
    // samples.
    auto magnitude = [&](double f) {
        double re = 0, im = 0;
        const double w = 2 * M_PI * f / rate;
        for (size_t n = 0; n < x.size(); ++n)
        {
            // The Hann window fades both ends of the excerpt, which keeps the abrupt cut from
            // spreading energy that would shift the peak.
            const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(n) / double(x.size()));
            re += hann * x[n] * std::cos(w * double(n));
            im -= hann * x[n] * std::sin(w * double(n));
        }
        return std::hypot(re, im);
    };
    // Magnitudes are never negative, so starting at -1 lets the first candidate win even on
    // silence. Ties keep the earlier frequency, so an empty or silent signal returns lo.
    double best = lo, bestMag = -1;
    for (double f = lo; f <= hi; f += 0.25)
        if (const double m = magnitude(f); m > bestMag)
            bestMag = m, best = f;
    // Each round searches one step of the previous grid to either side: 5 * 0.05 covers the coarse
    // 0.25 Hz, 5 * 0.01 covers 0.05, and 5 * 0.002 covers 0.01.
    for (double step : {0.05, 0.01, 0.002})
    {
        // A fixed copy is needed because best moves inside the loop, and the search bounds must
        // not move with it.
        const double centre = best;
        for (double f = centre - 5 * step; f <= centre + 5 * step; f += step)
            if (const double m = magnitude(f); m > bestMag)
                bestMag = m, best = f;
    }
    return best;
}

// Runs the order a host would use: load the engine, give it its data, fix the output count, set
// up, load a state, wait until it is applied, then play.
TEST(OrroEngineBridgeRealEngineTest, FoundByTheResourceLookupAndPlaysInTune)
{
    OrroEngine engine;
    engine.LoadEngine();
    ASSERT_TRUE(engine.IsBound()) << "x64/orroengine.so not found beside the test";
    const orro_data::Blob grand = orro_data::GrandBodyData();
    engine.LoadDataBlob(grand.data, grand.size);
    engine.SetOutputCount(4);
    engine.Initialize(48000, 64);

    const orro_data::Blob state = orro_data::FullSetupState(0, 1);
    engine.LoadState(state.data, state.size);
    // The bridge's stored values must agree with the engine's own after the load, for each
    // parameter.
    for (uint32_t i = 0; i < 57; ++i)
        EXPECT_FLOAT_EQ(engine.GetParam(i).GetValue(), engine.GetEngineParam(i)) << "parameter " << i;
    EXPECT_FLOAT_EQ(engine.GetParam(orro::kParamHammerHardnessForte).GetValue(), 1.1f) << "the model's hardness";

    Block block(4, 64);
    int blocks = 0;
    // The cap of 1000 blocks turns an engine that never reports the state applied into a failed
    // expectation instead of an endless loop.
    while (engine.IsUpdatingFlag() && blocks < 1000)
    {
        engine.Process(block.data);
        ++blocks;
    }
    EXPECT_EQ(blocks, 75) << "74 silent blocks; in the 75th the engine reports the state applied";

    orro::EngineCommand note;
    note.value = 0.7f;
    // MIDI key 69 is A4, 440 Hz in standard tuning.
    note.int48 = 69;
    engine.SendCommand(orro::kCmdNoteOn, note);
    std::vector<float> left;
    // 750 blocks of 64 frames make one second of sound.
    for (int i = 0; i < 48000 / 64; ++i)
    {
        engine.Process(block.data);
        left.insert(left.end(), block.buffers[0].begin(), block.buffers[0].end());
    }
    // Drops the first 4800 frames, 100 ms of attack, and leaves 0.9 s for the pitch measurement.
    const std::vector<float> steady(left.begin() + 4800, left.end());
    // The range leaves out the neighbouring semitones at about 415 and 466 Hz.
    const double peak = PeakFrequency(steady, 48000, 420, 460);
    // The deviation is in cents; one cent at 440 Hz is about 0.25 Hz, far coarser than the final
    // search step of 0.002 Hz.
    EXPECT_NEAR(1200.0 * std::log2(peak / 440.0), 0.0, 1.0) << peak;

    // The same record is reused, so the note-off still names key 69.
    note.value = 0.0f;
    engine.SendCommand(orro::kCmdNoteOff, note);
    double tail = 0;
    for (int i = 0; i < 2 * 48000 / 64; ++i)
    {
        engine.Process(block.data);
        // Of the two seconds after the release, only the last 75 blocks (100 ms) are measured,
        // which gives the note time to die away.
        if (i >= 2 * 48000 / 64 - 75)
            for (float v : block.buffers[0])
                tail = std::max(tail, double(std::fabs(v)));
    }
    EXPECT_LT(tail, 1e-4) << "the dampers stop the note";
    engine.Clear();
}

} // namespace
