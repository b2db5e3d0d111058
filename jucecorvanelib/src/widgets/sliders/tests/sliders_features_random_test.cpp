// The random faders and the parameter sum on sliders built by the real builder road: the
// generated value and its marker, the tooltip texts of the generated value, and the sum kept
// both ways with its offset types and configuration errors.

#include "jucecorvanelib/src/widgets/sliders/features/WithFaderRandomAndTooltip.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithParamSum.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include "basictools/math/mapping/PotardMappingFactory.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using RandomFeatures = test::SliderFeatureFixture;

const char* const kRandomParams =
    R"(<multiple_params param="201" title="rand-amount"/><multiple_params param="202" title="deviation"/>)";

TEST_F(RandomFeatures, TheGeneratedValueFollowsAmountDeviationAndSteps)
{
    struct Case
    {
        const char* attributes;
        int steps;
        float value;
        float amount;
        float deviationParam; ///< the deviation parameter's value: 2v - 1 is the deviation
        float generated;
    };
    for (const Case& c : {
             Case{"", 5, 0.5f, 0.5f, 1.0f, 1.0f},                         // step 4 of 0..4
             Case{"", 0, 0.5f, 0.5f, 0.75f, 0.75f},                       // scaled by the amount
             Case{R"(scaled-rand-amount="0")", 0, 0.5f, 0.5f, 0.75f, 1.0f}, // clamped
             Case{R"(triangle-random="1")", 0, 0.5f, 0.4f, 0.5f, 0.5f},   // u = 0.5: on the value
         })
    {
        ASSERT_EQ(Build(std::string(R"(<softbar title="s" param="200" type="randomfader" fader-size="10" )"
                                    R"(fader-color="ffff0000" rand-color="80ffffff" )") +
                            c.attributes + ">" + kRandomParams + "</softbar>",
                        [&](WidgetTestBuilder& builder) {
                            if (c.steps > 0)
                                builder.mParameters.mItemCounts[200] = c.steps;
                        }),
                  "");
        SetValue(200, c.value);
        SetValue(201, c.amount);
        SetValue(202, c.deviationParam);
        EXPECT_NEAR(FeatureOf<WithFaderRandom>().GetGeneratedValue(), c.generated, 1e-5) << c.attributes;
        EXPECT_TRUE(Paint().isValid());
    }
    // The marker colour defaults to the handle's at alpha 76.
    EXPECT_EQ(FeatureOf<WithFaderRandom>().mRandomFaderColour.getARGB(), 0x4cff0000u);
    EXPECT_FLOAT_EQ(InverseTriangularCdf(0.5f, 0.0f, 0.0f), 0.0f);
}

TEST_F(RandomFeatures, TheTooltipTellsTheGeneratedValueWhenItDiffers)
{
    struct Case
    {
        const char* attributes;
        int steps;
        float amount;
        float deviationParam;
        const char* text;
    };
    for (const Case& c : {
             Case{"", 0, 0.005f, 1.0f, ""},
             Case{"", 0, 0.02f, 1.0f, "Generated: 52 / Initial: @"},
             Case{R"(is-octave="1")", 5, 0.1f, 1.0f, ""},  // label 0, the same step as the value
             Case{R"(is-octave="1")", 5, 0.3f, 1.0f, "Generated: 1 / Initial: @"},
             Case{"", 5, 0.25f, 0.0f, "Generated: 2 / Initial: @"},
         })
    {
        ASSERT_EQ(Build(std::string(R"(<softbar title="s" param="200" type="radomfaderandtooltip" )"
                                    R"(fader-size="10" fader-color="ffff0000" off-color="ff0000ff" )") +
                            c.attributes + ">" + kRandomParams + "</softbar>",
                        [&](WidgetTestBuilder& builder) {
                            if (c.steps > 0)
                                builder.mParameters.mItemCounts[200] = c.steps;
                        }),
                  "");
        Param(200).mMapping = MappingTools::PotardMapper(0.0f, 100.0f, MappingTools::kMappingLinear, 1.0f);
        SetValue(200, 0.5f);
        SetValue(201, c.amount);
        SetValue(202, c.deviationParam);
        auto& feature = FeatureOf<WithFaderRandomAndTooltip>();
        EXPECT_EQ(feature.GetGeneratedTooltip(), c.text) << c.attributes << " " << c.amount;
        EXPECT_TRUE(Paint().isValid());
    }
    // A press resets the deviation parameter to its middle, and only 1 switches the off state on.
    Take();
    Gesture({20, 20}, {});
    EXPECT_FLOAT_EQ(Param(202).mValue, 0.5f);
    auto& feature = FeatureOf<WithFaderRandomAndTooltip>();
    for (const auto& [argument, off] : {std::pair{1, true}, std::pair{2, false}, std::pair{1, true}, std::pair{0, false}})
    {
        ASSERT_TRUE(CallSlot<void(int)>(Slider(), "SetOff", argument));
        EXPECT_EQ(feature.mOff, off) << argument;
    }
    EXPECT_EQ(feature.GetValueColour(0.5f, juce::Colours::red), juce::Colours::red);
}

// Built 40 high and shown 80 high, the layout ratio is 2 while the UI scale stays 1: band, marker
// and handle thicknesses follow the ratio (fader-size 10 is drawn 20 thick).
TEST_F(RandomFeatures, TheDrawingThicknessFollowsTheLayoutRatio)
{
    const juce::Colour handle(0xffff0000u);
    const juce::Colour band(0xff00ff00u);
    const juce::Colour marker(0xff0000ffu);
    const auto show = [&](const char* type) {
        EXPECT_EQ(Build(std::string(R"(<softbar title="s" param="200" type=")") + type +
                        R"(" fader-size="10" fader-color="ffff0000" rand-color="ff00ff00" )"
                        R"(rand-fader-color="ff0000ff" show-random-background="1">)" +
                        kRandomParams + "</softbar>"),
                  "");
        Slider().setSize(40, 80);
        ASSERT_FLOAT_EQ(Slider().GetScale(), 1.0f);
        SetValue(200, 0.5f);
        SetValue(201, 0.25f);
        SetValue(202, 1.0f);
    };

    // Band from the span at 0.25 to the span at 0.75, rows 15 to 65; the 2-high marker at the
    // generated 0.75 is centred on the 20-high span there (rows 24 and 25).
    show("randomfader");
    juce::Image image = Paint();
    EXPECT_EQ(image.getPixelAt(20, 15), band);
    EXPECT_EQ(image.getPixelAt(20, 64), band);
    EXPECT_EQ(image.getPixelAt(20, 24), marker);
    EXPECT_EQ(image.getPixelAt(20, 22), band);
    EXPECT_EQ(image.getPixelAt(20, 14).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(20, 65).getAlpha(), 0);

    // The handle at the generated 0.75 covers rows 15 to 34.
    show("radomfaderandtooltip");
    image = Paint();
    EXPECT_EQ(image.getPixelAt(20, 15), handle);
    EXPECT_EQ(image.getPixelAt(20, 14).getAlpha(), 0);
}

TEST_F(RandomFeatures, TheSumHoldsBothWays)
{
    const auto build = [&](const char* type) {
        return Build(std::string(R"(<softbar title="s" param="200" type="parametersum" sum-offset-type=")") + type +
                     R"("><multiple_params param="201" title="sum-base"/>)"
                     R"(<multiple_params param="202" title="sum-offset"/></softbar>)");
    };
    struct Case
    {
        const char* type;
        float base;
        float offset;
        float result;      ///< the result the offset gives
        float dragged;     ///< the result then set by the user
        float offsetAfter; ///< the offset that keeps the sum
    };
    for (const Case& c : {Case{"bipolar", 0.3f, 0.75f, 0.8f, 0.9f, 0.8f},
                          Case{"positive", 0.3f, 0.25f, 0.55f, 0.7f, 0.4f},
                          Case{"negative", 0.6f, 0.25f, 0.35f, 0.5f, 0.1f},
                          Case{"bipolar", 0.7f, 1.0f, 1.0f, 0.9f, 0.6f}})
    {
        ASSERT_EQ(build(c.type), "") << c.type;
        Param(201).mValue = c.base;
        SetValue(202, c.offset);
        EXPECT_NEAR(Param(200).mValue, c.result, 1e-5) << c.type;
        EXPECT_EQ(Take().front(), "begin 200") << "the result is written in its own gesture";
        SetValue(200, c.dragged);
        EXPECT_NEAR(Param(202).mValue, c.offsetAfter, 1e-5) << c.type;
        // And forward again from that offset: the same result (one mapping and its inverse).
        SetValue(202, Param(202).mValue);
        EXPECT_NEAR(Param(200).mValue, c.dragged, 1e-5) << c.type;
    }
    EXPECT_NE(Build(R"(<softbar title="s" param="200" type="parametersum">)"
                    R"(<multiple_params param="201" title="sum-base"/></softbar>)")
                  .find(R"((s) WithParamSum misses multiple-param with title "sum-base" or "sum-offset")"),
              std::string::npos);
    EXPECT_NE(build("upwards").find("(s) WithParamSum invalid offset type upwards"), std::string::npos);
}

} // namespace
