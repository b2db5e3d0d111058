// The drag-shaping features on sliders built by the real builder road: sensitivity mapped from
// the value, bounds from two other parameters, a reset value of the feature's own; and the step
// grid of the discretisation.

#include "jucecorvanelib/src/widgets/sliders/features/WithDiscretization.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithParamConstrainer.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using DragFeatures = test::SliderFeatureFixture;

TEST_F(DragFeatures, TheSensitivityIsMappedFromTheValue)
{
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    struct Case
    {
        const char* attributes;
        float defaultValue;
        bool canReset;
        float value;
        // The sensitivity expected without a modifier; the loop derives the Ctrl and right button
        // figures from it.
        float sensitivity;
    };
    for (const Case& c : {
             Case{"", 0.5f, true, 0.0f, 0.004f},
             Case{"", 0.5f, true, 0.7f, 0.004f},
             Case{R"(min-sensitivity="0.001" max-sensitivity="0.01")", 0.5f, true, 0.0f, 0.001f},
             Case{R"(min-sensitivity="0.001" max-sensitivity="0.01")", 0.5f, true, 0.5f, 0.0055f},
             Case{R"(min-sensitivity="0.001" max-sensitivity="0.01")", 0.5f, true, 1.0f, 0.01f},
             Case{R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.25f, true, 0.25f, 0.001f},
             Case{R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.25f, true, 0.0f, 0.01f},
             Case{R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.25f, true, 1.0f, 0.01f},
             Case{R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.25f, true, 0.625f, 0.0055f},
             // A non-linear mapping: the square of the value between the two bounds.
             Case{R"x(min-sensitivity="0.001" max-sensitivity="0.01" sensitivity-mapping="X(2)")x", 0.5f, true, 0.5f,
                  0.00325f},
             Case{R"(min-sensitivity="0.001" max-sensitivity="0.01" sensitivity-mapping="reverse")", 0.5f, true, 0.0f,
                  0.01f},
             // Without reset permission the bipolar rule is ignored.
             Case{R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.25f, false, 0.25f,
                  0.00325f},
         })
    {
        ASSERT_EQ(Build(std::string(R"(<softbar title="s" param="200" type="mapped_sensitivity" )") + c.attributes + "/>"), "");
        // Default and reset permission are written after the build and for each case, so no case
        // depends on what the one before it left. The last case needs the permission off: the
        // plain rule gives 0.001 + 0.25 x 0.009 = 0.00325 at 0.25, where the bipolar rule would
        // give 0.001.
        Param(200).mDefault = c.defaultValue;
        Param(200).mCanReset = c.canReset;
        SetValue(200, c.value);
        EXPECT_NEAR(Slider().GetDragSensitivity(At(0, 0, 0, 0), 200), c.sensitivity, 1e-6) << c.attributes << " at " << c.value;
        // Fine dragging divides by 16, so 0.001 becomes 0.0000625. The tolerance shrinks with it,
        // since 1e-6 would let an error of more than one percent through.
        EXPECT_NEAR(Slider().GetDragSensitivity(At(0, 0, 0, 0, ctrl), 200), c.sensitivity / 16.0f, 1e-7) << c.attributes;
        EXPECT_NEAR(Slider().GetDragSensitivity(At(0, 0, 0, 0, right), 200), c.sensitivity / 16.0f, 1e-7)
            << c.attributes << " right button";
    }
    // The error texts are compared whole, including the source name and the number at their end,
    // so a change to either in the message has to be repeated here.
    const std::string at = "(jucecorvanelib/src/widgets/sliders/features/WithMappedSensitivity:";
    EXPECT_EQ(BuildError(R"(<softbar title="s" param="200" type="mapped_sensitivity" min-sensitivity="0"/>)"),
              "(s) WithMappedSensitivity: Invalid min sensitivity" + at + "32)");
    EXPECT_EQ(
        BuildError(R"(<softbar title="s" param="200" type="mapped_sensitivity" max-sensitivity="-1"/>)"),
        "(s) WithMappedSensitivity: Invalid max sensitivity" + at + "37)");
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix check; the rest of the text is left open. The raw string needs its own delimiter
    // because the mapping puts a closing parenthesis right before a quote.
    EXPECT_EQ(BuildError(R"x(<softbar title="s" param="200" type="mapped_sensitivity" sensitivity-mapping="X(a)"/>)x")
                  .rfind("Not well formed mapping tag X(a) - Expected: ", 0),
              0u);
}

// Each bound is the constraining parameter's value moved inwards by its margin: the upper one is
// 201 less 0.1, the lower one 202 plus 0.05. The sum of start and delta is then held between them.
TEST_F(DragFeatures, TheConstrainedValueStaysBetweenItsBounds)
{
    const std::string both = R"(<softbar title="s" param="200" type="constrained" constrain-upper-margin="0.1"
        constrain-lower-margin="0.05"><multiple_params param="201" title="constrain-upper"/>
        <multiple_params param="202" title="constrain-lower"/></softbar>)";
    // The bounds are 1 and 0 until the first update of a constraining parameter.
    ASSERT_EQ(Build(both, [](WidgetTestBuilder& builder) { builder.mParameters.mValues[201] = 0.3f; }), "");
    // Parameter 201 already holds 0.3 from the build, yet 0.5 + 0.3 = 0.8 comes through. Had the
    // stored value counted as a bound, the result would be 0.3 - 0.1 = 0.2, as it is after the
    // update below.
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.5f, 0.3f, 200).mValue, 0.8f);
    SetValue(201, 0.3f);
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.5f, 0.3f, 200).mValue, 0.2f);
    SetValue(201, 0.7f);
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.5f, 0.3f, 200).mValue, 0.6f);
    SetValue(202, 0.6f);
    // The bounds have crossed: the upper one is 0.7 - 0.1 = 0.6 and the lower one 0.6 + 0.05 =
    // 0.65. Which of them is applied last decides the result, so their order matters.
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.5f, 0.3f, 200).mValue, 0.65f) << "the lower bound wins";
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.5f, 0.3f, 201).mValue, 0.8f) << "the constraining parameters move freely";

    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="constrained" constrain-lower-margin="0.1">
        <multiple_params param="202" title="constrain-lower"/></softbar>)"),
              "");
    SetValue(202, 0.2f);
    auto& feature = FeatureOf<WithParamConstrainer>();
    EXPECT_FLOAT_EQ(feature.mUpperBound, 1.0f);
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.9f, 0.3f, 200).mValue, 1.0f) << "the upper bound stays 1";
    // The lower bound is 0.2 + 0.1 = 0.3, and 0.5 - 0.4 = 0.1 is lifted to it.
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.5f, -0.4f, 200).mValue, 0.3f);

    EXPECT_EQ(BuildError(R"(<softbar title="s" param="200" type="constrained"/>)"),
              "(s) WithParamConstrainer requires at least a multiple-param with title \"constrain-upper\" or "
              "\"constrain-lower\"(jucecorvanelib/src/widgets/sliders/features/WithParamConstrainer:17)");
}

// Three values are kept apart so that the journal tells which one was applied: the parameter
// stands at 0.9, its own default is 0.2, and the feature resets to 0.5 unless the attribute names
// another value.
TEST_F(DragFeatures, ADoubleClickResetsToTheFeaturesOwnValueWhileActive)
{
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    struct Case
    {
        bool useCustom;
        bool canReset;
        // The calls expected on the recording parameter, in order. An empty list means that the
        // double click must not even open a gesture.
        std::vector<std::string> journal;
        const char* attributes = "";
        juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier;
    };
    for (const Case& c : {
             Case{true, true, {"begin 200", "set 200 0.500000 notify", "end 200"}},
             Case{false, true, {"begin 200", "set 200 0.200000 notify", "end 200"}},
             Case{true, false, {}},
             Case{true, true, {"begin 200", "set 200 0.250000 notify", "end 200"}, R"(custom-reset-value="0.25")"},
             // With Ctrl held the slider's own handler applies the current value again.
             Case{true, true, {"begin 200", "set 200 0.900000 notify", "end 200"}, R"(custom-reset-value="0.25")", ctrl},
         })
    {
        ASSERT_EQ(Build(std::string(R"(<softbar title="s" param="200" type="customreset" )") + c.attributes + "/>"), "");
        Param(200).mDefault = 0.2f;
        Param(200).mCanReset = c.canReset;
        SetValue(200, 0.9f);
        // The feature is active from the build on, so only the cases that want the parameter's
        // default call the slot.
        if (!c.useCustom)
        {
            ASSERT_TRUE(CallSlot<void(int)>(Slider(), "UseCustomReset", 0));
        }
        // Empties the journal, so that what the setup recorded is not compared with the double
        // click's entries.
        Take();
        Slider().mouseDoubleClick(At(5, 5, 5, 5, c.mods));
        EXPECT_EQ(Take(), c.journal) << c.useCustom << c.canReset << c.attributes << c.mods.isCtrlDown();
    }

    // Switched off and on again (any argument above 0), the feature's own value is back.
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="customreset"/>)"), "");
    Param(200).mDefault = 0.2f;
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "UseCustomReset", 0));
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "UseCustomReset", 2));
    Take();
    Slider().mouseDoubleClick(At(5, 5, 5, 5, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 200", "set 200 0.500000 notify", "end 200"}));
}

// With 5 steps the grid points lie 1 / (5 - 1) = 0.25 apart and the sum goes to the nearest: 0.3 +
// 0.05 = 0.35 is 1.4 spacings and gives 0.25, 0.3 + 0.1 = 0.4 is 1.6 and gives 0.5. Sums outside
// the range end at 0 or 1, and a delta of 0 leaves an off-grid value alone.
TEST_F(DragFeatures, TheStepGridIsCountedFromZeroOnThePlainScale)
{
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="discretized" steps="5"/>)"), "");
    struct Case
    {
        float start;
        float delta;
        float value;
    };
    for (const Case& c : {Case{0.3f, 0.05f, 0.25f}, Case{0.3f, 0.1f, 0.5f}, Case{0.3f, 0.5f, 0.75f},
                          Case{0.9f, 0.2f, 1.0f}, Case{0.1f, -0.2f, 0.0f}, Case{0.3f, 0.0f, 0.3f}})
    {
        const AdjustedValue adjusted = Slider().AdjustValue(c.start, c.delta, 200);
        EXPECT_FLOAT_EQ(adjusted.mValue, c.value) << c.start << " + " << c.delta;
        // A restart is asked for exactly when the value has left its start, so the delta of 0 asks
        // for none.
        EXPECT_EQ(adjusted.mRestart, c.value != c.start) << c.start << " + " << c.delta;
    }

    // 20 .. 20000 in 5 steps: multiples of 4995 from zero, 20 the lowest reachable, 20000 not.
    Param(200).mMapping.SetRange(20.0f, 20000.0f);
    const MappingTools::PotardMapper& mapping = Param(200).mMapping;
    // The last start reaches 1, which is 20000 on the plain scale; that is 4.004 spacings of 4995,
    // so it falls back to 19980. The first lands nearest to the multiple 0, which lies below the
    // range, and is held at 20.
    for (const auto& [start, plain] : {std::pair{0.0f, 20.0f}, std::pair{0.25f, 4995.0f}, std::pair{0.5f, 9990.0f},
                                       std::pair{0.74f, 14985.0f}, std::pair{0.999f, 19980.0f}})
        EXPECT_NEAR(mapping.NormalizedToValue(Slider().AdjustValue(start, 0.001f, 200).mValue), plain, 0.5f) << start;

    // Two steps snap to the ends; one step, none or no "steps" at all: no opinion.
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="discretized" steps="2"/>)"), "");
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.3f, 0.1f, 200).mValue, 0.0f);
    // An exact 1 also relies on the build having put the parameter's range back: on 20 to 20000 a
    // grid counted from zero would stop at 19980, just short of the top.
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.6f, 0.1f, 200).mValue, 1.0f);
    for (const char* steps : {R"( steps="0")", ""})
    {
        ASSERT_EQ(Build(std::string(R"(<softbar title="s" param="200" type="discretized")") + steps + "/>"), "");
        EXPECT_FLOAT_EQ(Slider().AdjustValue(0.3f, 0.05f, 200).mValue, 0.35f) << steps;
    }
    // The slot changes the grid at once.
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="discretized" steps="1"/>)"), "");
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.3f, 0.05f, 200).mValue, 0.35f);
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "SetNbDiscretizationSteps", 3));
    // Three steps lie 0.5 apart, so the same 0.35 that passed untouched with one step now goes to
    // 0.5.
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.3f, 0.05f, 200).mValue, 0.5f);

    // An empty range has no grid: no opinion, never NaN.
    Param(200).mMapping.SetRange(5.0f, 5.0f);
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.3f, 0.05f, 200).mValue, 0.35f);
}

TEST_F(DragFeatures, SnappingOnlyWhileTheNamedModifierIsHeld)
{
    ASSERT_EQ(Build(R"(<softbar title="s" param="200" type="discretized" steps="5" apply-discretization-only-on="shift"/>)"), "");
    EXPECT_EQ(FeatureOf<WithDiscretization>().mOnlyOn, juce::ModifierKeys::shiftModifier);
    // The current modifiers are a static of JUCE shared by the whole process, so they must be put
    // back for later tests. The checks in between are EXPECTs, which carry on after a failure, so
    // the restoring line is still reached.
    const juce::ModifierKeys saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.3f, 0.05f, 200).mValue, 0.35f);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    EXPECT_FLOAT_EQ(Slider().AdjustValue(0.3f, 0.05f, 200).mValue, 0.25f);
    juce::ModifierKeys::currentModifiers = saved;

    // Mid-drag, the slot's new grid applies to the next step.
    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="200" param="200" unbounded-drag="0" type="discretized" steps="5"
                        sensitivity="0.01"/>)"),
              "");
    Slider().mouseDown(At(10, 100, 10, 100));
    Slider().mouseDrag(At(10, 70, 10, 100));
    // Going up 30 pixels at 0.01 each adds 0.3, and the nearest of the five grid points is 0.25.
    EXPECT_FLOAT_EQ(Param(200).mValue, 0.25f);
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "SetNbDiscretizationSteps", 3));
    Slider().mouseDrag(At(10, 40, 10, 100));
    EXPECT_FLOAT_EQ(Param(200).mValue, 0.5f);
    Slider().mouseUp(At(10, 40, 10, 100));
}

} // namespace
