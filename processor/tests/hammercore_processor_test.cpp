// The rivoz processor with the real modelling engine, driven through its adaptor in-process.

#include "helpers/HammerCoreHarness.h"

#include "helpers/AllocationGuard.h"
#include "helpers/ModuleHarness.h"
#include "basictools/log/AudioThreadLog.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace Corvane;
using Corvane::Processor::HammerCore;
using Corvane::Processor::OrroEngine;
using Corvane::Processor::HammerCoreTesting::InProcessHost;
using Corvane::Processor::HammerCoreTesting::ProductDefaults;
using Corvane::Processor::HammerCoreTesting::Recording;

namespace
{
// The first three are read back from the engine with GetEngineParam, while the rest are used as
// indexes into the processor's own parameters.
constexpr uint32_t kDiapason = 10;
constexpr uint32_t kMaxVoicesSetting = 57;
constexpr uint32_t kHardLimitSetting = 58;
constexpr uint32_t kSynthMasterVolume = 293;
constexpr uint32_t kPanic = 290;
constexpr uint32_t kPresetLoading = 291;
constexpr uint32_t kGuiVisible = 292;
constexpr uint32_t kVuLeft = 300;
} // namespace

TEST(HammerCoreProcessor, ReportsItsParametersUnderTheirFullNames)
{
    InProcessHost host(48000.0f, false);
    ASSERT_EQ(host.GetParamCount(), 370u);
    const auto& names = host.GetParamNames();
    // A set drops repeated names, so a size of 370 proves that no two parameters share one.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 370u);
    // The samples are spread from the first index to the last. A parameter inserted or lost in
    // between shifts the later names and shows up at the next sample.
    const std::pair<uint32_t, const char*> expected[] = {
        {0, "Orro_SUSTAIN_PEDAL"}, {57, "Velocity Curve_LastActivePointIndex"}, {163, "KestraneEQ_Frequency1"},
        {256, "Eq Bypass"},        {284, "Limiter_GRLimit"},  {285, "VST3_PitchBend"},
        {302, "MPE_PitchBend_0"},  {349, "MPE_Brightness_15"}, {350, "Pitch Center"},
        {367, "MIDI Velocity Feedback"}, {368, "ToolTipUpdate"}, {369, "ToolTipText"},
    };
    for (const auto& [index, name] : expected)
        EXPECT_EQ(names[index], name) << index;
}

TEST(HammerCoreProcessor, PitchCenterAndTransposeSetTheDiapasonWithinItsRange)
{
    struct Case
    {
        float center, transpose, diapason;
    };
    // 1.0594631 is one equal-tempered semitone, the twelfth root of 2. A transpose of 0.5 counts
    // as a whole semitone up, 440 to about 466.16 Hz, and -0.5 as one down, about 415.30 Hz, so
    // halves round away from zero. The octave cases show that only the centre is held to 400..480
    // Hz: the result reaches 960 and 200.
    const Case cases[] = {
        {440.0f, 0.0f, 440.0f},     {440.0f, 0.5f, 440.0f * 1.0594631f}, {440.0f, -0.5f, 440.0f / 1.0594631f},
        {480.0f, 12.0f, 960.0f},    {400.0f, -12.0f, 200.0f},            {415.0f, 3.0f, 415.0f * std::pow(1.0594631f, 3.0f)},
    };
    InProcessHost host;
    for (const Case& c : cases)
    {
        host.SetPlain(HammerCore::kPitchCenter, c.center);
        host.SetPlain(HammerCore::kPitchTranspose, c.transpose);
        host.Run(0.01);
        EXPECT_NEAR(host.Core().GetEngine().GetEngineParam(kDiapason), c.diapason, c.diapason * 1e-5f)
            << c.center << " Hz, " << c.transpose << " semitones";
    }
}

TEST(HammerCoreProcessor, PolyphonySettingsReachTheEngine)
{
    InProcessHost host;
    // The value is a position in a list of voice counts, not a count: 0 means 1 voice, 7 means 48
    // and 11 means 256. The fractional 8.5 must still give a proper count, 64.
    const std::pair<float, float> polyphony[] = {{7.0f, 48.0f}, {11.0f, 256.0f}, {0.0f, 1.0f}, {8.5f, 64.0f}};
    for (const auto& [value, voices] : polyphony)
    {
        host.SetPlain(HammerCore::kMaximumPolyphony, value);
        host.Run(0.01);
        EXPECT_EQ(host.Core().GetEngine().GetEngineParam(kMaxVoicesSetting), voices) << value;
    }
    // Unlike the maximum polyphony, the hard limit is given as the number of voices itself, so 32
    // arrives as 32.
    host.SetPlain(HammerCore::kPolyphonyHardLimit, 32.0f);
    host.Run(0.01);
    EXPECT_EQ(host.Core().GetEngine().GetEngineParam(kHardLimitSetting), 32.0f);
}

TEST(HammerCoreProcessor, ANoteSoundsInStereoAndDiesAwayAfterItsRelease)
{
    InProcessHost host;
    Recording silence;
    host.Run(0.1, &silence);
    // Exactly zero is expected, not merely a low level: an idle instrument must not leave noise or
    // a residue of the reverb.
    EXPECT_EQ(silence.Peak(), 0.0f) << "no note, no sound";

    Recording note;
    host.NoteOn(60, 100);
    host.Run(0.5, &note);
    float leftPeak = 0.0f, rightPeak = 0.0f;
    for (std::size_t i = 0; i < note.left.size(); ++i)
    {
        leftPeak = std::max(leftPeak, std::fabs(note.left[i]));
        rightPeak = std::max(rightPeak, std::fabs(note.right[i]));
    }
    EXPECT_GT(leftPeak, 1e-3f);
    EXPECT_GT(rightPeak, 1e-3f);
    EXPECT_LT(note.Peak(), 1.0f);
    // The feedback shows the velocity as a fraction of 127, here about 0.787, and must return to 0
    // once the key is released, as checked at the end.
    EXPECT_FLOAT_EQ(host.GetParamValue(HammerCore::kMidiVelocityFeedback), 100.0f / 127.0f);

    host.NoteOff(60);
    Recording release;
    host.Run(3.0, &release);
    const std::size_t lastTenth = release.left.size() - 4800;
    EXPECT_LT(release.Peak(lastTenth), 1e-4f) << "the note and the reverb tail have died away";
    EXPECT_EQ(host.GetParamValue(HammerCore::kMidiVelocityFeedback), 0.0f);
}

TEST(HammerCoreProcessor, ANoteInTheFirstBlockSoundsAsOneStruckLater)
{
    // Fresh processors get the product's values (a model other than the start-up one) in their
    // first block, as a host's first process call brings them; one is struck in that same
    // block, the other 0.1 s later.
    constexpr double kLater = 0.1;
    // Element 0 holds the note struck in the first block, element 1 the one struck after the
    // processor has run for a while.
    Recording recordings[2];
    for (const int run : {0, 1})
    {
        InProcessHost host(48000.0f, false);
        std::vector<std::string> warnings;
        // The defaults are only queued here. In run 0 nothing has been processed before NoteOn, so
        // values and note fall into the same block.
        Corvane::Tools::Render::QueueDefaults(host, ProductDefaults(), warnings);
        if (run == 1)
            host.Run(kLater);
        host.NoteOn(60, 100);
        host.Run(0.5, &recordings[run]);
    }
    // The loudness comparison takes the peak of the whole half second and would miss a late start,
    // so the first 480 frames are checked on their own.
    EXPECT_GT(recordings[0].Peak(0, 480), 1e-3f) << "the first note sounds within 10 ms";
    const float first = recordings[0].Peak();
    const float later = recordings[1].Peak();
    // The later note is the divisor below, so it must be known to sound before a ratio in decibels
    // makes sense.
    ASSERT_GT(later, 1e-3f);
    EXPECT_NEAR(20.0f * std::log10(first / later), 0.0f, 1.0f) << "as loud as the later note";
}

TEST(HammerCoreProcessor, AFullyBypassedChainPassesTheEngineOutputBitExactly)
{
    InProcessHost host;
    for (const char* bypass : {"Eq Bypass", "Compressor Bypass", "Disto Bypass", "Reverb Bypass"})
        host.Set(bypass, 1.0f);
    host.Set("Limiter Enable", 0.0f);
    // The comparison is with the engine's outputs 0 and 1 alone, so anything mixed in from the
    // ambient microphones has to be at zero.
    host.Set("Ambient Mics", 0.0f);
    host.SetPlain(HammerCore::kMasterVolume, 0.0f);
    host.Run(0.5); // let every fade settle
    host.NoteOn(64, 90);
    for (int b = 0; b < 50; ++b)
    {
        host.ProcessBlock();
        // The engine's buffers are read after the block that filled them. Equal samples at equal
        // frame indexes mean that the chain neither alters the signal nor delays it.
        const float* close[2] = {host.Core().GetEngineOutput(0), host.Core().GetEngineOutput(1)};
        for (uint32_t i = 0; i < host.GetBlockSize(); ++i)
        {
            ASSERT_EQ(host.GetOutput(0)[i], close[0][i]) << "block " << b << " frame " << i;
            ASSERT_EQ(host.GetOutput(1)[i], close[1][i]) << "block " << b << " frame " << i;
        }
    }
}

TEST(HammerCoreProcessor, SwitchingTheLimiterDipsToSilenceAndComesBack)
{
    // Two processors play the same note; the second switches its limiter in mid-note.
    InProcessHost reference, switched;
    // The limiter is turned off in both and given 0.3 s before the note, so the switch under test
    // is the only change while the note sounds.
    for (InProcessHost* host : {&reference, &switched})
    {
        host->Set("Limiter Enable", 0.0f);
        host->Run(0.3);
        host->NoteOn(57, 110);
        host->Run(0.2);
    }
    EXPECT_FALSE(switched.Core().IsLimiterActive());
    switched.Set("Limiter Enable", 1.0f);
    Recording a, b;
    reference.Run(0.4, &a);
    switched.Run(0.4, &b);

    const std::size_t blockFrames = 64;
    float deepest = 1.0f;
    // The same windows of 64 frames are taken from both recordings, so each ratio shows the fade's
    // gain at that moment and not the decay of the note. The last window ends at frame 4928.
    for (std::size_t start = 0; start + blockFrames <= 4800 + 2 * blockFrames; start += blockFrames)
        deepest = std::min(deepest, b.Peak(start, start + blockFrames) / std::max(a.Peak(start, start + blockFrames), 1e-9f));
    EXPECT_LT(deepest, 0.03f) << "the output fades to silence within 0.1 s";
    EXPECT_GT(b.Peak(0, 64) / a.Peak(0, 64), 0.9f) << "the fade starts from full level";
    EXPECT_TRUE(switched.Core().IsLimiterActive());
    // From 0.2 s on the limited output follows the reference again (the limiter only delays it).
    const std::size_t settled = 9600 + 480;
    // The peak is taken over 0.1 s on both sides, so the small delay of the limiter hardly moves
    // the ratio; the window ends at 14880 of 19200 recorded frames.
    EXPECT_NEAR(b.Peak(settled, settled + 4800) / a.Peak(settled, settled + 4800), 1.0f, 0.05f);
    EXPECT_EQ(switched.GetParamValue(HammerCore::kOutLimiterClip), 0.0f) << "no gain reduction on a moderate note";
}

TEST(HammerCoreProcessor, InteractiveModelAndMicrophoneChangesReportTheirValues)
{
    InProcessHost host;
    // The write of 1 and the write of 0 sit in separate blocks, so the processor sees a load begin
    // and then end.
    host.Set("PresetLoading", 1.0f);
    host.ProcessBlock();
    host.Set("PresetLoading", 0.0f); // a preset load has ended once: changes are now reported
    host.ProcessBlock();

    host.SetPlain(HammerCore::kRivozModel, 1.0f);
    host.ProcessBlock();
    EXPECT_EQ(host.Core().GetCurrentModel(), 1);
    EXPECT_EQ(host.Plain(HammerCore::kMicSetupType), 1.0f);

    // The user's values, then another microphone setup: they stay, but for the stereo width,
    // which the setup's placement brings; each value reported to the host is the one now held.
    float user = 0.31f;
    for (const uint32_t index : HammerCore::kPreservedEngineParams)
    {
        host.Core().SetParamNormalized(index, user);
        user += 0.029f;
    }
    // Index 46 is the stereo width. It is noted before the microphone change, as the one preserved
    // parameter that is expected to move.
    const float userWidth = host.Core().GetParamNormalized(46);
    host.ProcessBlock();
    host.SetPlain(HammerCore::kMicSetupGerman, 1.0f);
    host.ProcessBlock();
    EXPECT_NEAR(host.Plain(HammerCore::kAmbientMics), 0.435f, 1e-5f);
    std::set<uint32_t> reported;
    // A packet is compared with what the core holds now, so an outdated value from midway through
    // the change would fail. Repeats of an index collapse in the set.
    for (const auto& packet : host.GetReportedValues())
    {
        reported.insert(packet.index);
        EXPECT_EQ(packet.value, host.Core().GetParamNormalized(packet.index)) << packet.index;
    }
    // These indexes must be among the reported ones; further packets are allowed.
    for (uint32_t index : {359u, 12u, 46u, 47u, 352u, 350u, 351u, 361u})
        EXPECT_TRUE(reported.count(index)) << index;
    user = 0.31f;
    for (const uint32_t index : HammerCore::kPreservedEngineParams)
    {
        if (index != 46)
        {
            EXPECT_NEAR(host.Core().GetParamNormalized(index), user, 1e-6f) << index;
        }
        // The step also has to run for the skipped index 46, or the later expected values would be
        // one step behind what the first loop wrote.
        user += 0.029f;
    }
    EXPECT_GT(std::fabs(host.Core().GetParamNormalized(46) - userWidth), 1e-3f) << "the setup's stereo width";

    // A model of the grand family brings its own tuning.
    host.SetPlain(HammerCore::kPitchTranspose, 5.0f);
    host.ProcessBlock();
    host.SetPlain(HammerCore::kRivozModel, 3.0f);
    host.ProcessBlock();
    EXPECT_EQ(host.Core().GetCurrentMicKind(), 3);
    EXPECT_EQ(host.Plain(HammerCore::kPitchTranspose), 0.0f);
    // The engine's own tuning may lie outside what the pitch centre can show, so it is held to
    // 400..480 Hz before comparing. With the transpose at 0 the two agree directly.
    EXPECT_NEAR(host.Plain(HammerCore::kPitchCenter), std::clamp(host.Core().GetEngine().GetEngineParam(kDiapason), 400.0f, 480.0f), 1e-3f);
}

// The first set-up applies the chosen model as a reset: here a grand model, whose own state is
// followed by its microphone placement. Every value the host wrote before survives both loads.
TEST(HammerCoreProcessor, TheFirstSetUpKeepsTheHostsValuesThroughTheModelsStates)
{
    // The processor is used without a host here, because the writes must come before the first
    // SetSampleRate, which is where set-up happens.
    Processor::HammerCoreProcessor processor;
    std::vector<std::pair<uint32_t, float>> written;
    float x = 0.31f;
    for (const uint32_t index : HammerCore::kPreservedEngineParams)
    {
        written.emplace_back(index, x);
        x += 0.029f;
    }
    written.insert(written.end(), {{HammerCore::kHammerHardness, 0.83f}, {HammerCore::kPitchCenter, 0.27f},
                                   {HammerCore::kPitchTranspose, 0.64f}});
    for (const auto& [index, value] : written)
        ASSERT_TRUE(processor.SetParamValue(index, value));
    // The model is written as a normalised step: 3/11, about 0.273, must come out as model 3.
    ASSERT_TRUE(processor.SetParamValue(HammerCore::kRivozModel, 3.0f / 11.0f));
    const float rate = 48000.0f;
    ASSERT_TRUE(processor.SetSampleRate(&rate));
    HammerCore& core = processor.GetTree();
    ASSERT_EQ(core.GetCurrentModel(), 3);
    const OrroEngine& engine = core.GetEngine();
    for (const auto& [index, value] : written)
    {
        EXPECT_NEAR(core.GetParamNormalized(index), value, 1e-6f) << index;
        // The list mixes engine parameters with ones that only the processor has. Indexes at or
        // beyond the engine's count have no engine value to compare.
        if (index < engine.GetParamCount())
        {
            const float plain = core.GetPlainValue(index);
            // The tolerance grows with the value: 0.0001 at 0 and about 0.044 at 440.
            EXPECT_NEAR(engine.GetEngineParam(index), plain, 1e-4f * (1.0f + std::fabs(plain)))
                << index << ": the engine plays the host's value";
        }
    }
    processor.Terminate();
}

TEST(HammerCoreProcessor, PanicAndPresetLoadingRestartTheProcessor)
{
    InProcessHost host;
    // The first block clears the update that is pending from set-up; otherwise the checks below
    // could not tell a new request from the old one.
    host.ProcessBlock();
    ASSERT_FALSE(host.Core().NeedsUpdate());
    host.Core().SetParamNormalized(kPanic, 0.4f);
    EXPECT_FALSE(host.Core().NeedsUpdate()) << "below 0.5 nothing happens";
    // Panic acts on each write of 1, not only on a change of value: the second round sends the
    // same 1.0 and must ask for an update again.
    for (int twice = 0; twice < 2; ++twice)
    {
        host.Core().SetParamNormalized(kPanic, 1.0f);
        EXPECT_TRUE(host.Core().NeedsUpdate());
        host.ProcessBlock();
        EXPECT_FALSE(host.Core().NeedsUpdate());
    }
    host.Core().SetParamValue(kPanic, 1.0f);
    EXPECT_FALSE(host.Core().NeedsUpdate()) << "a plain write only stores";

    // Beginning a load only holds packets back. The end of the load, the write of 0, is what
    // requests the update and sets the mark that a preset has been loaded.
    host.Core().SetParamNormalized(kPresetLoading, 1.0f);
    EXPECT_FALSE(host.Core().PushOutputPacket(359, 0.5f)) << "no packets while a preset loads";
    EXPECT_FALSE(host.Core().NeedsUpdate());
    host.Core().SetParamNormalized(kPresetLoading, 0.0f);
    EXPECT_TRUE(host.Core().NeedsUpdate());
    EXPECT_TRUE(host.Core().HasPresetLoadedOnce());
}

TEST(HammerCoreProcessor, TheMeterRunsOnlyWhileShownAndNotOffline)
{
    InProcessHost host;
    host.SetOffline(false);
    host.Set("GUI Visible", 1.0f);
    host.NoteOn(60, 100);
    host.Run(0.2);
    EXPECT_EQ(host.GetParamValue(kVuLeft), 0.0f) << "no preset load has ended yet";
    // Both writes go straight to the core, so a complete preset load passes without a block in
    // between. After it the meter may run.
    host.Core().SetParamNormalized(kPresetLoading, 1.0f);
    host.Core().SetParamNormalized(kPresetLoading, 0.0f);
    host.Run(0.2);
    const float shown = host.GetParamValue(kVuLeft);
    EXPECT_GT(shown, 1e-3f);
    EXPECT_GT(host.GetParamValue(kVuLeft + 1), 1e-3f);

    host.Set("GUI Visible", 0.0f);
    // A short run lets the hidden state take effect before the level is noted. The note is still
    // held, so a meter that went on running would move during the next 0.3 s.
    host.Run(0.01);
    const float frozen = host.GetParamValue(kVuLeft);
    host.Run(0.3);
    EXPECT_EQ(host.GetParamValue(kVuLeft), frozen) << "hidden: the level holds";

    // The window is shown again, and no block runs before the offline switch, so offline alone
    // must keep the level still.
    host.Set("GUI Visible", 1.0f);
    host.SetOffline(true);
    host.Run(0.3);
    EXPECT_EQ(host.GetParamValue(kVuLeft), frozen) << "offline: the level holds";
}

TEST(HammerCoreProcessor, SynthMasterVolumeScalesTheFinalOutput)
{
    InProcessHost reference, quiet;
    quiet.SetPlain(kSynthMasterVolume, -60.0f);
    Recording a, b;
    for (auto [host, recording] : {std::pair{&reference, &a}, std::pair{&quiet, &b}})
    {
        host->Set("Limiter Enable", 0.0f);
        host->Run(0.1);
        host->NoteOn(67, 100);
        host->Run(0.3, recording);
    }
    const std::size_t from = 4800;
    // -60 dB is a factor of 10^(-60/20) = 0.001. The tolerance allows 2 percent of that.
    EXPECT_NEAR(b.Peak(from) / a.Peak(from), 0.001f, 0.00002f);
}

TEST(HammerCoreProcessor, ValueTextSaysOffForSilentNoiseLevels)
{
    InProcessHost host;
    // The buffer starts full of x so that an untouched one would show. The second call must also
    // write: it has to replace the "Off" of the first with an empty text.
    char text[8] = "xxxxxxx";
    host.SetPlain(48, -100.0f);
    host.Core().ValueToText(48, sizeof text, text);
    EXPECT_STREQ(text, "Off");
    host.Core().ValueToText(49, sizeof text, text);
    EXPECT_STREQ(text, "") << "SUSTAIN_PEDAL_NOISE is at -24 dB in the defaults";
    // Two bytes hold one character and the terminator, so "Off" is cut to "O" and the end of the
    // buffer is respected.
    char tiny[2] = "x";
    host.Core().ValueToText(48, sizeof tiny, tiny);
    EXPECT_STREQ(tiny, "O");
}

TEST(HammerCoreProcessor, AFullPacketQueueDropsAndCountsTheRest)
{
    InProcessHost host;
    host.ProcessBlock(); // empties the queue
    auto& queue = host.Core().GetOutputPackets();
    queue.Clear();
    // The queue holds 64 packets. The 65th and 66th are refused and counted, and the 64 already
    // waiting stay.
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(host.Core().PushOutputPacket(350, 0.5f));
    EXPECT_FALSE(host.Core().PushOutputPacket(350, 0.5f));
    EXPECT_FALSE(host.Core().PushOutputPacket(350, 0.5f));
    EXPECT_EQ(queue.TakeDroppedCount(), 2u);
    EXPECT_EQ(queue.Count(), 64u);
}

TEST(HammerCoreProcessor, EveryPushIntoAFullPacketQueueIsLoggedWithItsSourceLine)
{
    InProcessHost host;
    host.ProcessBlock();
    auto& queue = host.Core().GetOutputPackets();
    queue.Clear();
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(host.Core().PushOutputPacket(350, 0.5f));
    // Messages left over from set-up are flushed before the capture begins, so that the line count
    // at the end covers the two refused pushes only.
    AudioThreadLog::GetInstance().Drain();
    LogCapture log({"audio_engine"});
    EXPECT_FALSE(host.Core().PushOutputPacket(350, 0.5f));
    EXPECT_FALSE(host.Core().PushOutputPacket(351, 0.5f));
    // Audio-thread messages wait in a buffer until drained, so without this call the capture would
    // find nothing.
    AudioThreadLog::GetInstance().Drain();
    // The source path and line number follow each other without a separator, and the text must
    // match in full.
    const std::string text = "OutputPacketManager buffer full : processorsdk/tools/OutputPacketManager45";
    EXPECT_EQ(log.CountMessage("audio_engine", CLog::kError, text), 2u) << "each attempt, word for word";
    EXPECT_EQ(log.LineCount(), 2u);
}

TEST(HammerCoreProcessor, BlocksAllocateNothing)
{
    InProcessHost host;
    host.Run(0.5); // the reverb's first impulse is built on its worker meanwhile
    // The writes run before the guard exists, so allocations made in queueing or in looking up
    // names are not counted. The guard then covers ProcessBlock alone, and its count is read while
    // it is still alive.
    auto block = [&host](auto&& writes) {
        writes();
        Corvane::test::AllocationGuard guard;
        host.ProcessBlock();
        return guard.Allocations();
    };
    EXPECT_EQ(block([&] { host.NoteOn(60, 100); host.NoteOn(64, 80); }), 0u);
    EXPECT_EQ(block([&] { host.Set("Orro_SUSTAIN_PEDAL", 1.0f); host.Set("Master Volume", 0.5f); }), 0u);
    EXPECT_EQ(block([&] { host.Set("Limiter Enable", 0.0f); host.Set("Eq Bypass", 1.0f); }), 0u);
    EXPECT_EQ(block([&] { host.Set("ToolTipUpdate", 48.0f); host.NoteOff(60); }), 0u);
    EXPECT_EQ(block([&] { host.Set("Mic Setup American", 0.0f); }), 0u) << "a microphone change";
    EXPECT_EQ(block([&] { host.Set("Panic", 1.0f); }), 0u);
    EXPECT_EQ(block([&] { host.SetPlain(HammerCore::kRivozModel, 5.0f); }), 0u) << "a model change";
    // Plain blocks after all those changes catch allocations that a change puts off to a later
    // block.
    for (int b = 0; b < 100; ++b)
        ASSERT_EQ(block([] {}), 0u) << b;
}

TEST(HammerCoreProcessor, TheLimiterRestingThroughSilenceGivesWhatRunningThroughItGives)
{
    // Two processors alike but for "Limiter Enable": the one without the limiter gives the
    // limiter's input, which a limiter run every block turns into what the other must give.
    InProcessHost limited, plain;
    for (InProcessHost* host : {&limited, &plain})
    {
        host->SetPlain(kSynthMasterVolume, 0.0f); // unity after the limiter
        host->Set("Master Volume", 1.0f);         // +12 dB: the limiter has work
        host->Set("Reverb Bypass", 1.0f);
        host->Set("Limiter Enable", host == &limited ? 1.0f : 0.0f);
        host->Run(0.5);
    }
    Processor::Limiter reference;
    const Processor::Limiter& inside = limited.Core().GetLimiter();
    // The reference limiter must work with the same settings as the one inside, so they are copied
    // across before it is initialised.
    for (uint32_t i = 0; i < inside.GetParamCount(); ++i)
        reference.SetParamNormalized(i, inside.GetParamNormalized(i));
    const uint32_t n = limited.GetBlockSize();
    reference.Initialize(48000.0f, n);
    test::ModuleHarness harness(reference, 2, 2, n);

    float mostReduction = 0.0f;
    bool plainSilent = false;
    // Plays one block on both processors, feeds the output of the plain one to the reference
    // limiter and compares the result with the limited processor. The reference runs in each
    // block, silent or not, and so shows what an uninterrupted limiter gives.
    const auto block = [&] {
        limited.ProcessBlock();
        plain.ProcessBlock();
        plainSilent = true;
        for (uint32_t c = 0; c < 2; ++c)
        {
            float* in = harness.Input(c);
            std::copy(plain.GetOutput(c), plain.GetOutput(c) + n, in);
            // The flag stays true only if each sample of both channels is exactly zero, so a
            // fading tail does not yet count as silence.
            plainSilent = plainSilent && std::all_of(in, in + n, [](float x) { return x == 0.0f; });
        }
        harness.RunBlock();
        // Parameter 13 is the limiter's gain reduction. Its largest value is kept to show at the
        // end that the limiter was at work.
        mostReduction = std::max(mostReduction, reference.GetParamNormalized(13));
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_NEAR(limited.GetOutput(c)[i], harness.Output(c)[i], 1e-6f) << "channel " << c << ", sample " << i;
    };
    // A failed ASSERT_ leaves only the block lambda, not the test, so the loops look for a fatal
    // failure themselves. With 64 frames per block, 0.3 s are 225 blocks.
    const auto run = [&](double seconds) {
        for (uint32_t b = 0; b < static_cast<uint32_t>(seconds * 48000.0 / n) && !testing::Test::HasFatalFailure(); ++b)
            block();
    };

    // The second strike is the telling one: it meets a limiter that has rested through silence,
    // where state lost or left stale would show as a difference.
    for (int strike = 0; strike < 2; ++strike)
    {
        // Five keys at full velocity, with the +12 dB from above, push the level up so that the
        // limiter has to act.
        for (InProcessHost* host : {&limited, &plain})
            for (uint8_t note : {36, 48, 60, 64, 67})
                host->NoteOn(note, 127);
        run(0.3);
        for (InProcessHost* host : {&limited, &plain})
            for (uint8_t note : {36, 48, 60, 64, 67})
                host->NoteOff(note);
        // Until the sound has ended, then longer than the limiter's idle hold but shorter than
        // its release.
        for (int b = 0; b < 48000 * 20 / static_cast<int>(n) && !plainSilent && !HasFatalFailure(); ++b)
            block();
        // The wait above gives up after 20 s, 15000 blocks of 64 frames; without real silence the
        // rest of the test would prove nothing.
        ASSERT_TRUE(plainSilent);
        run(0.3);
    }
    // If the limiter had never reduced the gain, both paths would agree trivially, so real work is
    // demanded.
    EXPECT_GT(mostReduction, 0.1f) << "the limiter reduced the gain by several dB";
}
