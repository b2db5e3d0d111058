// The function generator built by the real builder: the written sequence of each function
// kind, the range and timing rules, the cycle length from a second parameter, the random kind
// against JUCE's generator and the refused documents.

#include "jucecorvanelib/src/actions/FunctionGenerator.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;
using test::WidgetTestBuilder;

namespace
{

// Steps function generators by calling their timer callback and reads the written value from a
// fake parameter table after each call. The first parameter receives the function; an optional
// second one sets the length of the cycle. Most tests build several documents in turn on the same
// gui, and each build starts its function from the beginning, so the first value read is the one
// for phase 0.
constexpr std::int32_t kTarget = 240;
constexpr std::int32_t kLength = 241;

class FunctionGeneratorTest : public ::testing::Test
{
protected:
    bool Build(const std::string& attributes, int params = 1, float lengthValue = 0.5f)
    {
        // The parameters get consecutive ids from 240. Three rows are present however many are
        // attached, so a document with three parameters is refused for their number and not for a
        // missing one.
        std::string xml = "<function-generator title=\"fg\" " + attributes + ">";
        for (int i = 0; i < params; ++i)
            xml += "<multiple_params param=\"" + std::to_string(kTarget + i) + "\"/>";
        xml += "</function-generator>";
        return mGui.Build("", xml,
                          [&](WidgetTestBuilder& builder)
                          {
                              // The middle row is the one a second parameter reads, so lengthValue
                              // is the starting value for the cycle length.
                              for (int i = 0; i < 3; ++i)
                                  builder.mTable.mRows[kTarget + i] = {FakeParameter::Kind::Continuous, "F", 0,
                                                                       i == 1 ? lengthValue : 0.0f, 0.0f, {}};
                          });
    }
    // Looked up by title on each call, so after another build it gives the generator of the new
    // document.
    FunctionGenerator& Generator() { return mGui.Action<FunctionGenerator>("fg"); }
    /// The values the next `ticks` ticks write.
    std::vector<float> Run(int ticks)
    {
        std::vector<float> values;
        for (int i = 0; i < ticks; ++i)
        {
            // One callback stands for one increment-time, and the value is read before the next
            // callback overwrites it.
            Generator().timerCallback();
            values.push_back(mGui.Builder().mTable.Find(kTarget)->mValue);
        }
        return values;
    }

    PagesGui mGui;
};

TEST_F(FunctionGeneratorTest, EachKindWritesItsSequence)
{
    ASSERT_TRUE(Build(R"(increment-time="10" function-time="100" function-type="square")")) << mGui.Error();
    EXPECT_EQ(Generator().getTimerInterval(), 10);
    // The square kind changes side on each tick, whatever the function time is.
    EXPECT_EQ(Run(3), (std::vector<float>{1.0f, 0.0f, 1.0f}));

    ASSERT_TRUE(Build(R"(increment-time="10" function-time="100" function-type="sine")")) << mGui.Error();
    // 100 ms in increments of 10 ms are 10 steps. Tick 3 is therefore at phase 0.3, where the
    // angle is 0.6 pi.
    EXPECT_EQ(Generator().GetStepCount(), 10);
    const std::vector<float> sine = Run(4);
    EXPECT_FLOAT_EQ(sine[0], 0.5f);
    EXPECT_NEAR(sine[3], 0.5f + 0.5f * std::sin(0.6f * 3.14159265f), 1e-6f);

    ASSERT_TRUE(Build(R"(increment-time="10" function-time="100" function-type="linear" reverse="true"
                          min-val="0.2" max-val="0.8")"))
        << mGui.Error();
    const std::vector<float> ramp = Run(12);
    // The span of 0.6 over ten steps falls by 0.06 a tick: 0.8 at tick 0, 0.5 at tick 5 and 0.2 at
    // tick 10. Both ends are written, so a cycle has eleven values and the twelfth opens the next
    // one.
    for (int t = 0; t <= 10; ++t)
        EXPECT_NEAR(ramp[static_cast<std::size_t>(t)], 0.8f - 0.06f * static_cast<float>(t), 1e-5f) << t;
    EXPECT_FLOAT_EQ(ramp[11], 0.8f) << "the next cycle starts from the top";

    ASSERT_TRUE(Build(R"(increment-time="10" function-time="100" function-type="pure-sine")")) << mGui.Error();
    const std::vector<float> pure = Run(10);
    // The pure kinds are not moved into the range: at phase 0.7 the sine is about -0.95, which is
    // written below the minimum of 0.
    EXPECT_LT(pure[7], 0.0f);
}

TEST_F(FunctionGeneratorTest, EveryKindFollowsItsFormulaAndRestartsFromItsStartValue)
{
    constexpr float lo = 0.2f;
    constexpr float hi = 0.8f;
    constexpr float span = hi - lo;
    constexpr float twoPi = 6.2831855f;
    struct Case
    {
        const char* type;
        bool reverse;
        // A plain function pointer is enough, because the lambdas capture nothing and use
        // constants known at compile time.
        float (*value)(float phase);
        float start; ///< the value written when the next cycle starts
    };
    // The start value is listed apart from the formula because the two can differ. A pure cosine
    // gives the span, 0.6, at phase 0, yet the next cycle begins with the minimum, 0.2; the
    // reversed pure sine gives 0 there but restarts from 0.8. The exponential does not quite
    // arrive: at phase 1 it has covered 1 - exp(-5), about 0.993 of the span.
    const Case cases[] = {
        {"exponential", false, [](float p) { return lo + (1.0f - std::exp(-5.0f * p)) * span; }, lo},
        {"exponential", true, [](float p) { return lo + std::exp(-5.0f * p) * span; }, hi},
        {"sine", false, [](float p) { return (std::sin(twoPi * p) * span + (hi + lo)) * 0.5f; }, lo + span * 0.5f},
        {"cosine", false, [](float p) { return (std::cos(twoPi * p) * span + (hi + lo)) * 0.5f; }, hi},
        {"pure-cosine", false, [](float p) { return std::cos(twoPi * p) * span; }, lo},
        {"pure-sine", true, [](float p) { return std::sin(twoPi * p) * span; }, hi},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + (c.reverse ? " reversed" : ""));
        ASSERT_TRUE(Build(std::string(R"(increment-time="10" function-time="100" min-val="0.2" max-val="0.8" )") +
                          "function-type=\"" + c.type + "\" reverse=\"" + (c.reverse ? "true" : "false") + "\""))
            << mGui.Error();
        const std::vector<float> values = Run(12);
        for (int t = 0; t <= 10; ++t)
            EXPECT_NEAR(values[static_cast<std::size_t>(t)], c.value(static_cast<float>(t) / 10.0f), 1e-5f) << t;
        // The twelfth value belongs to the next cycle, so it is compared with the start value and
        // not with the formula.
        EXPECT_FLOAT_EQ(values[11], c.start);
    }
}

TEST_F(FunctionGeneratorTest, RandomValuesComeFromJucesGenerator)
{
    ASSERT_TRUE(Build(R"(increment-time="10" function-time="100" function-type="random" min-val="0.2" max-val="0.6")"))
        << mGui.Error();
    // The process-wide generator refuses a new seed: a generator started from its seed follows it.
    juce::Random expected(juce::Random::getSystemRandom().getSeed());
    // Each tick draws one number, scaled from 0..1 to 0.2..0.6. The seed has to be copied after
    // the build and before the first tick, because a draw in between would put the two sequences
    // out of step.
    for (const float value : Run(5))
        EXPECT_FLOAT_EQ(value, 0.2f + 0.4f * expected.nextFloat());
}

TEST_F(FunctionGeneratorTest, RangeAndTimingRules)
{
    struct Case
    {
        std::string attributes;
        float minimum;
        float maximum;
        int steps;
    };
    // A maximum without a minimum is ignored and leaves 0..1. Bounds outside 0..1 are pulled back
    // to it, and text after a number is dropped, so "0.25abc" reads as 0.25.
    const Case cases[] = {
        {R"(max-val="0.5")", 0.0f, 1.0f, 10},
        {R"(min-val="-0.5" max-val="2")", 0.0f, 1.0f, 10},
        {R"(min-val="0.25abc" max-val="0.75")", 0.25f, 0.75f, 10},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Build(R"(increment-time="10" function-time="100" function-type="cosine" )" + c.attributes))
            << mGui.Error();
        EXPECT_FLOAT_EQ(Generator().GetMinimum(), c.minimum) << c.attributes;
        EXPECT_FLOAT_EQ(Generator().GetMaximum(), c.maximum) << c.attributes;
    }
    // 100 / 49 is cut to 2 steps. This is the largest whole increment that a function of 100 ms
    // takes, as 50 is refused.
    ASSERT_TRUE(Build(R"(increment-time="49" function-time="100" function-type="sine")")) << mGui.Error();
    EXPECT_EQ(Generator().GetStepCount(), 2);
}

TEST_F(FunctionGeneratorTest, ASecondParameterSetsTheCycleAndShortCyclesBecomeSquare)
{
    // (max-time - increment) x (increment - trunc(v - 1)): 1 ms at 0.5, 2 ms at 0.
    ASSERT_TRUE(Build(R"(increment-time="1" function-time="100" max-time="2" function-type="sine")", 2)) << mGui.Error();
    // At 0.5 the inner term trunc(-0.5) is 0, so the cycle is (2 - 1) x (1 - 0) = 1 ms.
    EXPECT_EQ(Generator().GetFunctionTimeMs(), 1);
    // A cycle of a single step has no room for a sine, and the tick switches the active kind to
    // square.
    Run(1);
    EXPECT_EQ(Generator().GetActiveKind(), FunctionGenerator::Kind::Square);
    // At 0 the inner term is -1, so the cycle becomes (2 - 1) x (1 + 1) = 2 ms. The next tick
    // picks this up and returns to the sine the document asked for.
    mGui.Builder().mTable.SetValue(kLength, 0.0f);
    const float value = Run(1).front();
    EXPECT_EQ(Generator().GetStepCount(), 2);
    EXPECT_EQ(Generator().GetActiveKind(), FunctionGenerator::Kind::Sine);
    // The step count changed in mid-run, and the phase computed from it must still be a finite
    // number.
    EXPECT_TRUE(std::isfinite(value));
}

TEST_F(FunctionGeneratorTest, DocumentsItCannotRunAreRefused)
{
    struct Case
    {
        std::string attributes;
        int params;
        std::string message;
        std::string source = "actions/FunctionGenerator"; ///< empty: the shared boolean reader's
    };
    // A valid function type is added to the cases that are about something else, so that it cannot
    // be the reason for the refusal.
    const std::string sine = R"(function-type="sine" )";
    // The increment must be positive and less than half of the function time, so 50 against 100 is
    // already too long. A minimum without a maximum is refused, although the reverse is accepted.
    const Case cases[] = {
        {R"(function-time="100" )" + sine, 1, "Attribute (increment-time) required not defined"},
        {R"(increment-time="10" )" + sine, 1, "Attribute (function-time) required not defined"},
        {R"(increment-time="50" function-time="100" )" + sine, 1, "Invalid increment time for this action"},
        {R"(increment-time="0" function-time="100" )" + sine, 1, "Invalid increment time for this action"},
        {R"(increment-time="-5" function-time="100" )" + sine, 1, "Invalid increment time for this action"},
        {R"(increment-time="10" function-time="100")", 1, "Attribute (function-type) required not defined"},
        {R"(increment-time="10" function-time="100" function-type="saw")", 1, "Invalid function type : saw"},
        {R"(increment-time="10" function-time="100" reverse="yes" )" + sine, 1,
         "Invalid argument for attribute reverse in node function-generator: required one of 0, false, 1, true "
         "instead of : yes", ""},
        {R"(increment-time="10" function-time="100" min-val="0.2" )" + sine, 1,
         "Attribute (max-val) required not defined"},
        {R"(increment-time="10" function-time="100" min-val="0.6" max-val="0.4" )" + sine, 1,
         "Invalid range : min is higher than max"},
        {R"(increment-time="10" function-time="100" )" + sine, 3,
         "Too many parameters attached to this function, only 2 parameters can be used"},
        {R"(increment-time="10" function-time="100" )" + sine, 0, "FunctionGenerator needs one parameter"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(c.attributes, c.params)) << c.attributes;
        {
            SCOPED_TRACE(::testing::Message() << c.attributes);
            // The text about "reverse" comes from the shared boolean reader, so no source in the
            // generator can be asked for.
            if (c.source.empty())
                ExpectLocatedSomewhere(mGui.Error(), c.message);
            else
                ExpectLocatedText(mGui.Error(), c.message, c.source);
        }
    }
}

} // namespace
