// The oscilloscopes without a display: the period from the sounding frequencies (divisors
// dropped, the cap), the trigger level and crossing, the stream seam (a value that names no
// stream reads nothing), the OpenGL bands' geometry at small widths, and the creation errors.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/TestAudioStream.h"
#include "jucecorvanelib/src/widgets/screens/Oscilloscope.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

std::vector<std::uint8_t> Bytes(const std::vector<float>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

class ScopeTest : public PadChainGui
{
protected:
    template <class Scope> Scope& Build(const std::string& tag, int width, const std::vector<float>& frequencies)
    {
        AddData(700, "Stream", std::vector<std::uint8_t>(8, 0));
        AddData(701, "Frequencies", Bytes(frequencies));
        BuildOrFail("<" + tag + R"( title="S" x="0" y="0" w=")" + std::to_string(width) +
                    R"(" h="60" zoom="2"><multiple_params param="700"/><multiple_params param="701"/></)" + tag + ">");
        return Find<Scope>("S");
    }
    /// Binds the stream parameter to `stream` and tells the scope its value changed.
    void Bind(TestAudioStream& stream)
    {
        mBuilder->mTable.mStreams[700] = &stream;
        mBuilder->mTable.SetData(700, std::vector<std::uint8_t>(8, 1));
    }
};

TEST_F(ScopeTest, ThePictureNamesTheSampleRateAndThePeriodWithSixDecimals)
{
    TestAudioStream stream(48000.0f);
    Oscilloscope& scope = Build<Oscilloscope>("oscilloscope", 200, {100.0f, 200.0f});
    Bind(stream);
    const std::array<juce::String, 2> lines = scope.GetInfoLines();
    EXPECT_EQ(lines[0], "Sample rate : 48000.000000 Hz");
    EXPECT_EQ(lines[1], "Period : 0.010000 s");
}

TEST_F(ScopeTest, ThePeriodComesFromTheFrequenciesWithoutTheirDivisorsAndIsCapped)
{
    EXPECT_FLOAT_EQ(*Oscilloscope::PeriodOf(std::vector<float>{100.0f, 200.0f}), 0.01f) << "0.005 divides 0.01";
    EXPECT_FLOAT_EQ(*Oscilloscope::PeriodOf(std::vector<float>{0.0f, 10.0f, -5.0f}), 0.1f);
    EXPECT_FALSE(Oscilloscope::PeriodOf(std::vector<float>{0.0f, -1.0f}).has_value());
    // Two periods that do not divide: one common period built from both, longer than either.
    EXPECT_GT(*Oscilloscope::PeriodOf(std::vector<float>{100.0f, 150.0f}), 0.01f);
    const struct
    {
        std::vector<float> frequencies;
        float period;
    } merges[] = {
        // 1/130 leaves 0.0023077 of 0.01: m = ceil((0.0023077 - 0.0005) x 20 x 130) = 5.
        {{100.0f, 130.0f}, 0.01f + 5.0f / 130.0f},
        // 0.005 leaves 0.0026923 of 1/130, past its half: distance 0.0023077, m = 8.
        {{200.0f, 130.0f}, 1.0f / 130.0f + 8.0f * 0.005f},
        // 1/130 is farther from a multiple than 1/170 and is merged first; 1/170 then adds nothing.
        {{170.0f, 100.0f, 130.0f}, 0.01f + 5.0f / 130.0f},
    };
    for (const auto& c : merges)
        EXPECT_NEAR(*Oscilloscope::PeriodOf(c.frequencies), c.period, 1e-6f)
            << c.frequencies.size() << " " << c.period;

    TestAudioStream stream(44100.0f);
    Oscilloscope& scope = Build<Oscilloscope>("oscilloscope", 200, {100.0f, 200.0f});
    EXPECT_EQ(scope.GetPeriodSamples(), 882) << "0.02 s until a stream is known";
    Bind(stream);
    ASSERT_TRUE(scope.HasStream());
    EXPECT_FLOAT_EQ(scope.GetPeriodSeconds(), 0.01f);
    EXPECT_EQ(scope.GetPeriodSamples(), 441);

    Oscilloscope& capped = Build<Oscilloscope>("opengl_oscilloscope", 200, {10.0f});
    Bind(stream);
    EXPECT_FLOAT_EQ(capped.GetPeriodSeconds(), 0.08f);
    EXPECT_EQ(capped.GetPeriodSamples(), 3528);
}

TEST_F(ScopeTest, TriggerLevelsAndCrossings)
{
    EXPECT_FLOAT_EQ(Oscilloscope::TriggerLevel(0.2f, 0.6f), 0.4f) << "all positive: the middle";
    EXPECT_FLOAT_EQ(Oscilloscope::TriggerLevel(-0.6f, -0.2f), -0.4f) << "all negative";
    EXPECT_FLOAT_EQ(Oscilloscope::TriggerLevel(-0.5f, 0.5f), 0.0f) << "crossing zero";

    const std::vector<float> rising{0.6f, 0.2f, 0.3f, 0.5f, 0.6f};
    EXPECT_FLOAT_EQ(Oscilloscope::FindTrigger(rising, 0), 2.5f) << "0.3 to 0.5 crosses 0.4 half way";
    const std::vector<float> falling{-0.2f, -0.6f, -0.2f, -0.6f};
    EXPECT_FLOAT_EQ(Oscilloscope::FindTrigger(falling, 0), 0.5f);
    const std::vector<float> wave{-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
    EXPECT_FLOAT_EQ(Oscilloscope::FindTrigger(wave, 1), 2.5f) << "from the search start";
    EXPECT_FLOAT_EQ(Oscilloscope::FindTrigger(wave, 5), 0.5f) << "none after it: the first pair";
    EXPECT_FLOAT_EQ(Oscilloscope::FindTrigger(std::vector<float>{0.0f, 0.0f}, 0), 0.0f);
}

TEST_F(ScopeTest, AFrameDropsOnePeriodFromItsTriggerOrTheWholeLastReadIfLonger)
{
    const struct
    {
        float triggerOffset;
        int periodSamples, lastRead;
        std::size_t count, dropped;
    } cases[] = {
        {0.0f, 441, 300, 2000, 441},
        {10.7f, 441, 300, 2000, 451},
        {10.7f, 441, 882, 2000, 882},
        {10.7f, 441, 300, 400, 400}, // never more than there is
    };
    for (const auto& c : cases)
        EXPECT_EQ(Oscilloscope::ConsumedSamples(c.triggerOffset, c.periodSamples, c.lastRead, c.count),
                  c.dropped)
            << c.triggerOffset << " " << c.lastRead << " " << c.count;

    TestAudioStream stream(44100.0f);
    Oscilloscope& scope = Build<Oscilloscope>("oscilloscope", 200, {100.0f}); // 441 samples a period
    std::int64_t now = 0;
    scope.SetClock([&now] { return now; });
    Bind(stream);
    // Each tick the stream holds just the samples given, however long the pause (100 ms) asks for.
    const struct
    {
        std::size_t appended, kept;
    } ticks[] = {
        {882, 882},                                // not above 2 x 441 + 4: nothing is consumed after it
        {882, 1764},                               // a frame: its samples are dropped at the next tick
        {882, 882 + 882},                          // the last read (882) is longer than a period
        {300, 882 + 300},                          // a read shorter than a period
        {300, 1182 - 441 + 300},                   // a period is longer than the last read (300)
    };
    for (const auto& t : ticks)
    {
        stream.AppendSilence(t.appended);
        now += 100'000'000;
        scope.timerCallback();
        EXPECT_EQ(scope.GetSamples().size(), t.kept) << t.appended;
    }
}

TEST_F(ScopeTest, APullAsksForTheSamplesOfThePauseButNoMoreThanOneSecond)
{
    const struct
    {
        std::int64_t pauseNs;
        std::size_t asked;
    } cases[] = {
        {500'000'000, 22050},     // half a second at 44.1 kHz
        {1'000'000'000, 44100},   // one second
        {30'000'000'000, 44100},  // a long pause (a suspended editor): still one second
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pauseNs);
        TestAudioStream stream(44100.0f);
        stream.AppendSilence(100000);
        Oscilloscope& scope = Build<Oscilloscope>("oscilloscope", 200, {100.0f});
        std::int64_t now = 0;
        scope.SetClock([&now] { return now; });
        Bind(stream);
        now += c.pauseNs;
        scope.timerCallback();
        EXPECT_EQ(stream.mRead, c.asked) << "what the stream was asked for and could give";
    }
}

TEST(OscilloscopeSearchStart, TheNextSearchStartsAtTheTriggersPlaceAfterTheWholePeriodsOfTheLastRead)
{
    const struct
    {
        int lastRead, periodSamples;
        float triggerOffset;
        std::uint64_t start;
    } cases[] = {
        {441, 441, 10.5f, 0},                            // a read no longer than a period: from the start
        {300, 441, 10.5f, 0},                            // or shorter
        {882, 441, 10.5f, 10},                           // two whole periods: the trigger's own place
        {500, 441, 10.5f, 392},                          // 2 x 441 - 500 + 10.5
        {1000, 441, 100.7f, 423},                        // 3 x 441 - 1000 + 100.7
        {1000, 441, 300.0f, 182},                        // 623 past one period
        {1000, 0, 10.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Oscilloscope::SearchStartAfter(c.lastRead, c.periodSamples, c.triggerOffset), c.start)
            << c.lastRead << " " << c.triggerOffset;
}

TEST_F(ScopeTest, AValueThatNamesNoStreamReadsNothing)
{
    Oscilloscope& scope = Build<Oscilloscope>("oscilloscope", 200, {100.0f});
    // A preset's or a stale set-up's bytes: not a stream the generator knows.
    mBuilder->mTable.SetData(700, std::vector<std::uint8_t>{0xEF, 0xBE, 0xAD, 0xDE, 0, 0, 0, 0});
    EXPECT_FALSE(scope.HasStream());
    scope.timerCallback();
    EXPECT_EQ(scope.GetFramesDrawn(), 0);

    TestAudioStream stream(44100.0f);
    Bind(stream);
    EXPECT_TRUE(scope.HasStream());
    // The set-up goes away: the next pull finds no stream and stops reading.
    mBuilder->mTable.mStreams.erase(700);
    scope.timerCallback();
    EXPECT_FALSE(scope.HasStream());
}

TEST_F(ScopeTest, OpenGLBandsAtSmallWidths)
{
    struct Case
    {
        int width;
        std::size_t envelope, trace;
    };
    // Width 1: the envelopes get their two end points, the other lists one point (drawing nothing).
    // From 3 to 14 px no segment fits: nothing. 30 px: segments of 2 px.
    for (const Case& c : {Case{1, 2, 1}, Case{3, 0, 0}, Case{14, 0, 0}, Case{30, 16, 29}})
    {
        auto& scope = Build<OpenGLOscilloscope>("opengl_oscilloscope", c.width, {100.0f});
        const OpenGLOscilloscope::Bands bands = scope.BuildBands(3.4f);
        EXPECT_EQ(bands.mEnvelopeTop.size(), c.envelope) << c.width;
        EXPECT_EQ(bands.mEnvelopeCentre.size(), c.envelope) << c.width;
        EXPECT_EQ(bands.mTrace.size(), c.trace) << c.width;
        EXPECT_EQ(bands.mLineTop.size(), c.trace) << c.width;
    }
}

TEST_F(ScopeTest, TheFrequenciesMustBeAData)
{
    AddData(700, "Stream", std::vector<std::uint8_t>(8, 0));
    AddContinuous(702, "Level");
    std::string error = PadChainGui::Build(R"(<oscilloscope title="S" x="0" y="0" w="100" h="60">)"
                                           R"(<multiple_params param="700"/><multiple_params param="702"/></oscilloscope>)");
    ExpectLocatedText(error, "[Oscilloscope] Paremeter used for frequencies data is not a data.",
                      "src/widgets/Oscilloscope");
    error = PadChainGui::Build(R"(<oscilloscope title="S" x="0" y="0" w="100" h="60" param="700"/>)");
    EXPECT_NE(error.find("S: needs a stream parameter and a frequencies parameter"), std::string::npos) << error;
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
