// The random faders and the parameter sum on sliders built by the real builder road: the
// generated value and its marker, the tooltip texts of the generated value, and the sum kept
// both ways with its offset types and configuration errors.

#include "jucecorvanelib/src/widgets/sliders/features/WithFaderRandomAndTooltip.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithParamSum.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include "basictools/math/mapping/PotardMappingFactory.h"

#include <gtest/gtest.h>

#include <vector>

#include <algorithm>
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
             Case{"", 5, 0.5f, 0.5f, 0.65f, 0.75f},                       // 0.65 falls to step 3 of 0..4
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
        // The marker, in the handle's colour at alpha 76 over the band, sits on the generated
        // value; on the value itself the handle covers it.
        const juce::Point<float> centre = Slider().GetSpanBounds(c.generated, 10.0f).getCentre();
        const juce::Colour pixel = Paint().getPixelAt(
            static_cast<int>(centre.x), std::min(static_cast<int>(centre.y), Slider().getHeight() - 1));
        const juce::Colour expected = c.generated == c.value
                                          ? juce::Colour(0xffff0000u)
                                          : juce::Colour(0x80ffffffu).overlaidWith(juce::Colour(0x4cff0000u));
        EXPECT_NEAR(pixel.getAlpha(), expected.getAlpha(), 2) << c.attributes;
        EXPECT_NEAR(pixel.getRed(), expected.getRed(), 2) << c.attributes;
        EXPECT_NEAR(pixel.getGreen(), expected.getGreen(), 2) << c.attributes;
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
        bool locked = false;
    };
    for (const Case& c : {
             Case{"", 0, 0.005f, 1.0f, ""},
             Case{"", 0, 0.02f, 1.0f, "Generated: 52 / Initial: @"},
             Case{"", 0, 0.02f, 1.0f, "", true}, // locked: always the empty template
             Case{R"(is-octave="1")", 5, 0.1f, 1.0f, ""},  // label 0, the same step as the value
             Case{R"(is-octave="1")", 5, 0.3f, 1.0f, "Generated: 1 / Initial: @"},
             Case{"", 5, 0.25f, 0.0f, "Generated: 2 / Initial: @"},
         })
    {
        ASSERT_EQ(Build(std::string(R"(<softbar title="s" param="200" type="radomfaderandtooltip" )"
                                    R"(fader-size="10" fader-color="ffff0000" off-color="ff0000ff" )") +
                            c.attributes + ">" + kRandomParams +
                            R"(<multiple_params param="203" title="rand-lock"/></softbar>)",
                        [&](WidgetTestBuilder& builder) {
                            if (c.steps > 0)
                                builder.mParameters.mItemCounts[200] = c.steps;
                        }),
                  "");
        Param(200).mMapping = MappingTools::PotardMapper(0.0f, 100.0f, MappingTools::kMappingLinear, 1.0f);
        SetValue(200, 0.5f);
        SetValue(201, c.amount);
        SetValue(202, c.deviationParam);
        SetValue(203, c.locked ? 1.0f : 0.0f);
        // Moving over the slider writes the template its tooltip is made from.
        Slider().mTooltipTemplate = "untouched";
        Slider().mouseMove(At(5, 5, 5, 5));
        EXPECT_EQ(Slider().mTooltipTemplate, c.text) << c.attributes << " " << c.amount << " " << c.locked;
    }
    // A press resets the deviation parameter to its middle, and only 1 switches the off state on.
    Take();
    Gesture({20, 20}, {});
    EXPECT_FLOAT_EQ(Param(202).mValue, 0.5f);
    auto& feature = FeatureOf<WithFaderRandomAndTooltip>();
    // Off, the handle (here on the value itself) is painted in the off colour.
    const juce::Point<float> handle = Slider().GetSpanBounds(0.5f, 10.0f).getCentre();
    for (const auto& [argument, off] : {std::pair{1, true}, std::pair{2, false}, std::pair{1, true}, std::pair{0, false}})
    {
        ASSERT_TRUE(CallSlot<void(int)>(Slider(), "SetOff", argument));
        EXPECT_EQ(feature.mOff, off) << argument;
        const juce::Colour pixel =
            Paint().getPixelAt(static_cast<int>(handle.x), static_cast<int>(handle.y)).withAlpha(juce::uint8(255));
        EXPECT_EQ(pixel, off ? juce::Colour(0xff0000ffu) : juce::Colour(0xffff0000u)) << argument;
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

// The band and the marker only while there is a random amount, the fader is not locked and the
// random colour is not transparent; the band also only while the random background is shown.
// Before its parameter reports, the amount is "rand-default-value".
TEST_F(RandomFeatures, TheBandAndTheMarkerAreDrawnOnlyWhileThereIsSomethingRandom)
{
    struct Case
    {
        const char* what;
        std::string attributes;
        float amount; ///< below 0: the amount parameter never reports
        bool locked;
        int showSlot; ///< the "ShowRandomBackground" argument, -1 for no call
        bool band;
        bool marker;
        juce::uint32 handle = 0xffff0000u; ///< "fader-color"
    };
    for (const Case& c : {
             Case{"random", "", 0.25f, false, -1, true, true},
             Case{"amount 0", "", 0.0f, false, -1, false, false},
             // Without a handle on top, a marker on the value itself would show.
             Case{"amount 0, no handle", "", 0.0f, false, -1, false, false, 0x00000000u},
             Case{"locked", "", 0.25f, true, -1, false, false},
             Case{"transparent colour", R"(rand-color="00000000")", 0.25f, false, -1, false, false},
             Case{"background hidden", R"(show-random-background="0")", 0.25f, false, -1, false, true},
             Case{"slot hides the background", "", 0.25f, false, 0, false, true},
             Case{"slot shows the background", R"(show-random-background="0")", 0.25f, false, 1, true, true},
             Case{"default amount", R"(rand-default-value="0.25")", -1.0f, false, -1, true, true},
         })
    {
        const std::string colour = c.attributes.find("rand-color") == std::string::npos ? R"( rand-color="ff00ff00")" : "";
        ASSERT_EQ(Build(std::string(R"(<softbar title="s" param="200" type="randomfader" fader-size="10" )"
                                    R"(rand-fader-color="ff0000ff" fader-color=")") +
                            juce::String::toHexString(static_cast<int>(c.handle)).paddedLeft('0', 8).toStdString() +
                            "\" " + c.attributes + colour + ">" + kRandomParams +
                            R"(<multiple_params param="203" title="rand-lock"/></softbar>)"),
                  "")
            << c.what;
        Slider().setSize(40, 80);
        SetValue(200, 0.5f);
        if (c.amount >= 0.0f)
        {
            SetValue(201, c.amount);
        }
        SetValue(202, 1.0f);
        SetValue(203, c.locked ? 1.0f : 0.0f);
        if (c.showSlot >= 0)
        {
            ASSERT_TRUE(CallSlot<void(int)>(Slider(), "ShowRandomBackground", c.showSlot)) << c.what;
        }
        // As in the layout case: band on rows 15 to 64, the marker on row 24, the handle on 30 to 49.
        const juce::Image image = Paint();
        EXPECT_EQ(image.getPixelAt(20, 15) == juce::Colour(0xff00ff00u), c.band) << c.what;
        EXPECT_EQ(image.getPixelAt(20, 24) == juce::Colour(0xff0000ffu), c.marker) << c.what;
        EXPECT_EQ(image.getPixelAt(20, 40), juce::Colour(c.handle)) << c.what;
    }
}

// "ResetDeviation" puts the deviation parameter back to its middle; it exists only while a
// deviation parameter is bound.
TEST_F(RandomFeatures, ResetDeviationIsASlotOnlyWithADeviationParameter)
{
    ASSERT_EQ(Build(std::string(R"(<softbar title="s" param="200" type="radomfaderandtooltip" fader-size="10" )"
                                R"(fader-color="ffff0000">)") +
                    kRandomParams + "</softbar>"),
              "");
    SetValue(202, 0.9f);
    ASSERT_TRUE(CallSlot<void()>(Slider(), "ResetDeviation"));
    EXPECT_FLOAT_EQ(Param(202).mValue, 0.5f);

    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="radomfaderandtooltip" fader-size="10" fader-color="ffff0000">)"
                    R"(<multiple_params param="201" title="rand-amount"/></softbar>)"),
              "");
    EXPECT_FALSE(CallSlot<void()>(Slider(), "ResetDeviation"));
}

// The generated value is the handle and the current value its shadow at alpha 51; locked, the
// two swap; a stepped parameter takes each one's colour from "discrete-colors".
// Shown 40 x 80 (layout ratio 2), the handle is 20 rows high: at 0.75 it covers rows 15 to 34, at
// 0.5 rows 30 to 49; the current value's shadow is drawn over it at alpha 51.
TEST_F(RandomFeatures, TheDrawnHandleSnapsToTheStepsOrTheOctave)
{
    struct Case
    {
        const char* attributes;
        int steps;
        float value;
        float deviationParam; ///< amount 0.5: the generated value is value + (2d - 1) / 2
        std::vector<int> handleRows;
        int row;           ///< a row the unsnapped handle would make opaque
        juce::uint8 alpha; ///< its alpha with the snap
    };
    for (const Case& c : {
             Case{"", 5, 0.5f, 0.65f, {16, 33}, 38, 51},             // 0.65 is drawn on step 0.75
             Case{R"(is-octave="1")", 0, 0.3f, 0.8f, {31, 48}, 26, 0}, // 0.6 is drawn at 0.5
         })
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_EQ(Build(std::string(R"(<softbar title="s" param="200" type="radomfaderandtooltip" fader-size="10" )"
                                    R"(fader-color="ffff0000" )") +
                            c.attributes + ">" + kRandomParams +
                            R"(<multiple_params param="203" title="rand-lock"/></softbar>)",
                        [&](WidgetTestBuilder& builder) {
                            if (c.steps > 0)
                                builder.mParameters.mItemCounts[200] = c.steps;
                        }),
                  "");
        Slider().setSize(40, 80);
        SetValue(200, c.value);
        SetValue(201, 0.5f);
        SetValue(202, c.deviationParam);
        SetValue(203, 0.0f);
        const juce::Image image = Paint();
        for (const int row : c.handleRows)
        {
            EXPECT_EQ(image.getPixelAt(20, row), juce::Colour(0xffff0000u)) << row;
        }
        EXPECT_EQ(image.getPixelAt(20, c.row).getAlpha(), c.alpha);
    }
}

TEST_F(RandomFeatures, TheHandleAndItsShadowSwapWhenLockedAndTakeTheStepsColours)
{
    const juce::Colour red(0xffff0000u);
    const juce::Colour green(0xff00ff00u);
    const juce::Colour blue(0xff0000ffu);
    struct Case
    {
        bool locked;
        bool stepped;
        juce::Colour atGenerated; ///< rows 15 to 29: the generated 0.75 only
        juce::Colour atCurrent;   ///< rows 35 to 49: the current 0.5 only
    };
    for (const Case& c : {Case{false, false, red, red.withAlpha(juce::uint8(51))},
                          Case{true, false, red.withAlpha(juce::uint8(51)), red},
                          Case{false, true, blue, green.withAlpha(juce::uint8(51))},
                          Case{true, true, blue.withAlpha(juce::uint8(51)), green}})
    {
        SCOPED_TRACE(std::to_string(c.locked) + " " + std::to_string(c.stepped));
        ASSERT_EQ(
            Build(
                std::string(
                    R"(<softbar title="s" param="200" type="radomfaderandtooltip" fader-size="10" )"
                    R"(fader-color="ffff0000" discrete-colors="ff000001,ff000002,ff00ff00,ff0000ff,ff000005">)") +
                    kRandomParams + R"(<multiple_params param="203" title="rand-lock"/></softbar>)",
                [&](WidgetTestBuilder& builder)
                {
                    if (c.stepped)
                        builder.mParameters.mItemCounts[200] = 5;
                }),
            "");
        Slider().setSize(40, 80);
        SetValue(200, 0.5f);
        SetValue(201, 0.25f);
        SetValue(202, 1.0f);
        SetValue(203, c.locked ? 1.0f : 0.0f);
        const juce::Image image = Paint();
        for (const int row : {16, 28})
        {
            EXPECT_EQ(image.getPixelAt(20, row).getAlpha(), c.atGenerated.getAlpha()) << row;
            EXPECT_EQ(image.getPixelAt(20, row).withAlpha(juce::uint8(255)),
                      c.atGenerated.withAlpha(juce::uint8(255)))
                << row;
        }
        for (const int row : {36, 48})
        {
            EXPECT_EQ(image.getPixelAt(20, row).getAlpha(), c.atCurrent.getAlpha()) << row;
            EXPECT_EQ(image.getPixelAt(20, row).withAlpha(juce::uint8(255)),
                      c.atCurrent.withAlpha(juce::uint8(255)))
                << row;
        }
        EXPECT_EQ(image.getPixelAt(20, 52).getAlpha(), 0);
    }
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
    // Mapped values: the plain values add up, each through its own parameter's mapping, whatever
    // the offset type says (unmapped, the bipolar sum would be 0.8 and the offset back 0.5).
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="parametersum" sum-offset-type="bipolar" )"
                    R"(sum-mapped-values="1"><multiple_params param="201" title="sum-base"/>)"
                    R"(<multiple_params param="202" title="sum-offset"/></softbar>)"),
              "");
    const auto linear = [](float low, float high) {
        return MappingTools::PotardMapper(low, high, MappingTools::kMappingLinear, 1.0f);
    };
    Param(200).mMapping = linear(0.0f, 200.0f);
    Param(201).mMapping = linear(0.0f, 100.0f);
    Param(202).mMapping = linear(-50.0f, 50.0f);
    Param(201).mValue = 0.3f; // 30
    SetValue(202, 0.75f);     // 25
    EXPECT_NEAR(Param(200).mValue, 0.275f, 1e-5) << "55 of 200";
    SetValue(200, 0.3f); // 60: the offset is 30
    EXPECT_NEAR(Param(202).mValue, 0.8f, 1e-5);
    // While a preset loads, the result and the offset both come from the preset: no write back.
    Param(200).mPresetLoading = true;
    SetValue(200, 0.5f);
    EXPECT_NEAR(Param(202).mValue, 0.8f, 1e-5);

    const std::string at = "(jucecorvanelib/src/widgets/sliders/features/WithParamSum:";
    EXPECT_EQ(BuildError(R"(<softbar title="s" param="200" type="parametersum">)"
                         R"(<multiple_params param="201" title="sum-base"/></softbar>)"),
              R"((s) WithParamSum misses multiple-param with title "sum-base" or "sum-offset")" + at + "14)");
    EXPECT_NE(build("upwards"), "");
    EXPECT_EQ(mBuilder->GetLastErrorMessage(), "(s) WithParamSum invalid offset type upwards" + at + "34)");
}

} // namespace
