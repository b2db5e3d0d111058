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
