// The audio road with the real sound-processing library, loaded by absolute path the way the
// plug-in loads it: discovery, generation-9 dispatch, and sound from notes pushed through the
// process-data manager, with nothing on the audio path allocating or locking.
#include "helpers/HammerCoreInTree.h"
#include "helpers/hosting/ProcessDataFixture.h"
#include "helpers/realtime/LockDetector.h"

#include "helpers/AllocationGuard.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PrePlugInHandler.h"
#include "wrapperlib/src/VST3/FeedbackAudioStream.h"
#include "jucecorvanelib/src/widgets/analysers/EqualiserAnalyser.h"
#include "jucecorvanelib/src/widgets/streams/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

using namespace HostingTest;

#if defined(HAMMERCORE_LIBRARY)

namespace
{
/// "name = value  # comment" lines of the processor's default parameter set.
std::vector<std::pair<std::string, float>> ReadDefaults()
{
    std::vector<std::pair<std::string, float>> defaults;
    std::ifstream file(std::string(TESSARO_SOURCE_DIR) + "/resources/hammerCore.defaults.txt");
    std::string line;
    while (std::getline(file, line))
    {
        line = line.substr(0, line.find('#'));
        const auto equals = line.rfind('=');
        if (equals == std::string::npos)
            continue;
        std::string name = line.substr(0, equals);
        name.erase(name.find_last_not_of(" \t") + 1);
        name.erase(0, name.find_first_not_of(" \t"));
        std::istringstream value(line.substr(equals + 1));
        float number = 0.0f;
        if (!name.empty() && value >> number)
            defaults.emplace_back(name, number);
    }
    return defaults;
}

/// The library stays loaded for the life of the test program, as it does for the life of a
/// plug-in instance: what hammerCore's foundation singletons hold is not released on unload.
ProcessorFactories& LoadedFactories()
{
    static auto* library = new SharedLibrary;
    static auto* factories = new ProcessorFactories(PlugInHandler::LoadProcessorLibrary(*library, HAMMERCORE_LIBRARY));
    return *factories;
}

class HammerCoreRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ProcessorFactories& factories = LoadedFactories();
        ASSERT_NE(factories.processorFactory, nullptr);
        handler = CreatePlugInHandler(Processor::GetFactoryProductText(*factories.processorFactory), TestInstrument::kId,
                                      factories, preHandler);
        ASSERT_TRUE(handler->Initialize(false));
        float rate = 48000.0f;
        ASSERT_TRUE(handler->SetUpProcessing(rate));
        const auto defaults = ReadDefaults();
        ASSERT_FALSE(defaults.empty());
        for (const auto& [name, value] : defaults)
            if (const std::optional<uint32_t> id = handler->FindParamId(name))
                handler->GetProcessor()->SetParamValue(*id, value);

        slots.handlers[0] = handler.get();
        manager.SetUp(&controller, &slots);
        manager.InitSlot(0);
        // The engine loads its model asynchronously; the mixer idles it block by block.
        for (int block = 0; block < 4000; ++block)
        {
            host.Begin(256);
            mixer.RunSlot(host, 0);
            if (!handler->CheckAsyncLoad() && block > 4)
                break;
        }
    }

    float PlayPeak(int blocks)
    {
        float peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            host.Begin(256);
            EXPECT_TRUE(mixer.RunSlot(host, 0));
            for (int i = 0; i < 256; ++i)
            {
                EXPECT_TRUE(std::isfinite(host.Output(0)[i]));
                peak = std::max({peak, std::fabs(host.Output(0)[i]), std::fabs(host.Output(1)[i])});
            }
        }
        return peak;
    }

    std::unique_ptr<PrePlugInHandler> preHandler;
    std::unique_ptr<PlugInHandler> handler;
    TestController controller;
    TestSlots slots;
    ProcessDataManager manager;
    TestMixer mixer{manager, slots};
    TestHost host;
};
} // namespace

TEST_F(HammerCoreRoad, DiscoveredAsAGenerationNineProcessor)
{
    EXPECT_EQ(preHandler, nullptr); // hammerCore has no pre-processor factory
    EXPECT_EQ(handler->GetGeneration(), 9);
    EXPECT_GT(handler->GetParamInfoMap(0).size(), 300u);
    EXPECT_TRUE(handler->FindParamId("ToolTipText").has_value());
    EXPECT_FLOAT_EQ(handler->GetInfo().mMaxSampleRate, 192000.0f);
    EXPECT_EQ(handler->GetRebufferizer().GetInternalBlockSize(), 64u);
    EXPECT_TRUE(handler->GetRebufferizer().HasNoMidiOutput());
}

TEST_F(HammerCoreRoad, NotesPushedThroughTheManagerSound)
{
    EXPECT_LT(PlayPeak(10), 1e-4f); // silent before any note
    const float velocity = 0.8f;
    ASSERT_TRUE(manager.PushParamDataToProcessorFromUIThread(TestInstrument::kFirstKeyboardNote + 60, &velocity,
                                                              sizeof(velocity)));
    EXPECT_GT(PlayPeak(40), 1e-3f);
    EXPECT_EQ(manager.GetHeldNotes(0).count, 1);
    const float release = 0.0f;
    ASSERT_TRUE(manager.PushParamDataToProcessorFromUIThread(TestInstrument::kFirstKeyboardNote + 60, &release,
                                                              sizeof(release)));
    PlayPeak(2);
    EXPECT_EQ(manager.GetHeldNotes(0).count, 0);
}

TEST_F(HammerCoreRoad, HostNotesSoundWithoutAllocatingOrLocking)
{
    uint64_t allocations = 0;
    uint64_t locks = 0;
    const char* firstLock = nullptr;
    float peak = 0.0f;
    for (int block = 0; block < 120; ++block)
    {
        host.Begin(block % 3 == 0 ? 100 : 256);
        if (block % 30 == 0)
            host.inputEvents.NoteOn(5, static_cast<int16_t>(48 + block / 10), 0.9f);
        if (block % 30 == 20)
            host.inputEvents.NoteOff(0, static_cast<int16_t>(48 + (block - 20) / 10));
        {
            Corvane::test::AllocationGuard allocationGuard;
            LockDetector lockDetector;
            ASSERT_TRUE(mixer.RunSlot(host, 0));
            allocations += allocationGuard.Allocations() + allocationGuard.Deallocations();
            if (firstLock == nullptr && lockDetector.Calls() != 0)
                firstLock = lockDetector.FirstCall();
            locks += lockDetector.Calls();
        }
        for (int i = 0; i < host.Data().numSamples; ++i)
            peak = std::max(peak, std::fabs(host.Output(0)[i]));
        if (block % 8 == 7)
            manager.timerCallback();
    }
    EXPECT_GT(peak, 1e-3f);
    EXPECT_EQ(allocations, 0u);
    if (LockDetector::Available())
    {
        EXPECT_EQ(locks, 0u) << "first: " << (firstLock != nullptr ? firstLock : "");
    }
}

TEST_F(HammerCoreRoad, AModelChangeOnTheAudioThreadAllocatesAndLocksNothing)
{
    // A model change applies the model's engine state (the engine's LoadState) inside the
    // block that brings it, and the engine finishes it over the blocks after, while the mixer
    // idles it: all on the audio thread, with nothing allocated or locked.
    const std::optional<uint32_t> model = handler->FindParamId("Rivoz Model");
    ASSERT_TRUE(model.has_value());
    uint64_t allocations = 0;
    uint64_t locks = 0;
    const char* firstLock = nullptr;
    for (const int chosen : {3, 7, 1, 11, 0})
    {
        const float value = static_cast<float>(chosen) / 11.0f;
        for (int block = 0; block < 4000 && (block < 4 || handler->CheckAsyncLoad()); ++block)
        {
            host.Begin(256);
            Corvane::test::AllocationGuard allocationGuard;
            LockDetector lockDetector;
            if (block == 0)
                handler->ApplyParameterPacket(ParamPacket{*model, 0, value}); // the mixer's write
            ASSERT_TRUE(mixer.RunSlot(host, 0));
            allocations += allocationGuard.Allocations() + allocationGuard.Deallocations();
            if (firstLock == nullptr && lockDetector.Calls() != 0)
                firstLock = lockDetector.FirstCall();
            locks += lockDetector.Calls();
        }
        float applied = -1.0f;
        ASSERT_TRUE(handler->GetProcessorParamValue(*model, applied));
        EXPECT_NEAR(applied, value, 1e-6f) << chosen;
        EXPECT_FALSE(handler->CheckAsyncLoad()) << "model " << chosen << " is in force";
    }
    EXPECT_EQ(allocations, 0u);
    if (LockDetector::Available())
    {
        EXPECT_EQ(locks, 0u) << "first: " << (firstLock != nullptr ? firstLock : "");
    }
    const float velocity = 0.8f;
    ASSERT_TRUE(manager.PushParamDataToProcessorFromUIThread(TestInstrument::kFirstKeyboardNote + 60, &velocity,
                                                              sizeof(velocity)));
    EXPECT_GT(PlayPeak(40), 1e-3f) << "the last model plays";
}

// The processor's two feedback streams (the effects chain's input and the equaliser's output)
// analysed as the EQ display analyses them: with the bell at +12 dB, the equaliser's output less
// its input follows the curve the display draws, near the bell and away from it.
TEST_F(HammerCoreRoad, TheFeedbackStreamsShowTheEqualisersResponse)
{
    const std::optional<uint32_t> gain = handler->FindParamId("KestraneEQ_Gain2");
    ASSERT_TRUE(gain.has_value());
    handler->GetProcessor()->SetParamValue(*gain, 0.9f); // +12 dB of -15..15
    ASSERT_EQ(handler->GetFeedbackCount(), 2u);
    manager.SetUpFeedbackStreams(0, handler->GetFeedbackCount(), 48000.0f);
    std::vector<Corvane::WrapperLib::StreamRingBuffer>& streams = manager.GetFeedbackStreams(0);
    ASSERT_EQ(streams.size(), 2u);

    Corvane::JuceCorvaneLib::SpectrumAnalysis analysis(2);
    analysis.Settings().mMinFrequency = 20.0f;
    analysis.Settings().mMaxFrequency = 20000.0f;
    analysis.SetColumns(580);
    analysis.Configure(48000.0f);
    Corvane::WrapperLib::FeedbackAudioStream pre(streams[0]);
    Corvane::WrapperLib::FeedbackAudioStream post(streams[1]);
    // A chord struck again every half second, pulled every 20 ms as the display does.
    for (int block = 0; block < 48000 * 3 / 256; ++block)
    {
        if (block % 94 == 0)
            for (const int note : {48, 55, 60, 64, 67, 72, 79, 84})
            {
                const float velocity = block % 188 == 0 ? 0.9f : 0.0f;
                manager.PushParamDataToProcessorFromUIThread(TestInstrument::kFirstKeyboardNote + note, &velocity,
                                                             sizeof(velocity));
            }
        PlayPeak(1);
        if (block % 4 == 3)
        {
            analysis.PullStream(0, pre);
            analysis.PullStream(1, post);
        }
    }
    ASSERT_TRUE(analysis.GetStream(0).mHasSignal);
    ASSERT_TRUE(analysis.GetStream(1).mHasSignal);

    Corvane::JuceCorvaneLib::ForceEqValues values;
    values.mLowFrequency = 100.0f;
    values.mHighFrequency = 8000.0f;
    values.mBellFrequency = 1000.0f;
    values.mBellGain = 12.0f;
    values.mBellQ = 0.428467f;
    std::vector<float> drawn;
    Corvane::JuceCorvaneLib::EQSpectrum::ComputeForceEqCurve(values, analysis.GetColumnCentres(), drawn);
    for (const float centre : {100.0f, 500.0f, 1000.0f, 2000.0f, 8000.0f})
    {
        // The loudest column within a sixth of an octave of the centre (a column holds a partial).
        const auto x = static_cast<std::size_t>(std::lround(analysis.FrequencyToX(centre)));
        std::size_t best = x;
        for (std::size_t c = x > 8 ? x - 8 : 0; c <= std::min<std::size_t>(x + 8, 579); ++c)
            if (analysis.GetStream(0).mDb[c] > analysis.GetStream(0).mDb[best])
                best = c;
        const float measured = analysis.GetStream(1).mDb[best] - analysis.GetStream(0).mDb[best];
        std::printf("EQ at %.0f Hz (column %zu, %.0f Hz): measured %+.2f dB, drawn %+.2f dB, input %.1f dB\n", centre,
                    best, analysis.GetColumnCentres()[best], measured, drawn[best], analysis.GetStream(0).mDb[best]);
        ASSERT_GT(analysis.GetStream(0).mDb[best], -120.0f) << centre;
        EXPECT_NEAR(measured, drawn[best], 1.5f) << centre;
    }
}

#else

TEST(HammerCoreRoad, NotBuiltInThisTree)
{
    TESSARO_SKIP_WITHOUT_HAMMERCORE();
}

#endif

TEST_F(HammerCoreRoad, TheTimerKeepsTickingThroughSilence)
{
    PlayPeak(4);
    for (int tick = 0; tick < 10; ++tick)
        manager.timerCallback();
    EXPECT_TRUE(manager.isTimerRunning()) << "ticks with nothing new keep the timer";
    EXPECT_LT(PlayPeak(8), 1e-4f);
    manager.timerCallback();
    EXPECT_TRUE(manager.isTimerRunning()) << "blocks of silence keep the timer";
}
