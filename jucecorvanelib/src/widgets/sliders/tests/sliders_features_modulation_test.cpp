// The modulation display on sliders built by the real builder road: the range it draws from
// the amount, which drags edit the amount, the amount's dead zones, the polarity and
// assignment slots, its tooltip row, the colour slots' refusal, and a modulation manager that
// registers the widget, rebinds its amount and assigns it.

#include "jucecorvanelib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kShiftLeft(juce::ModifierKeys::shiftModifier |
                                    juce::ModifierKeys::leftButtonModifier);

/// What the modulation manager does with a destination: registers it under its index, binds
/// the amount entry to the selected source's amount parameter, refreshes it and tells whether
/// the source modulates the widget.
struct TestModulationManager
{
    void Register(ModulationManagerDest& dest, std::uint64_t index) { dest.SetDestinationIndex(index); }
    void Select(ModulationManagerDest& dest, ISlider& slider, std::int32_t amountId, bool routed)
    {
        slider.SetParamIdAt(dest.GetModAmountParamIndex(), amountId);
        slider.UpdateViewFromModel(amountId);
        dest.SetHasModulation(routed);
    }
};

class ModulationFeature : public test::SliderFeatureFixture
{
protected:
    /// A horizontal bar of 200 x 20, the amount in parameter 205; `children` add parameters.
    std::string Modulation(const std::string& extra = "", const std::string& children = "",
                           const std::function<void(WidgetTestBuilder&)>& prepare = {})
    {
        return Build(R"(<softbar title="s" param="200" type="modulation" horizontal="1" w="200" h="20" )"
                     R"(unbounded-drag="0" )" +
                         extra + R"(><multiple_params param="205" title="mod-amount"/>)" + children +
                         "</softbar>",
                     prepare);
    }
    WithModulationDisplay& Feature() { return FeatureOf<WithModulationDisplay>(); }
    void Assign() { ASSERT_TRUE(CallSlot<void(int)>(Slider(), "ShowHideModulation", 1)); }
    /// The parameter a drag with these modifiers edits, as the mouse hook leaves it.
    std::int32_t Edited(juce::ModifierKeys mods)
    {
        int id = 200;
        Feature().OnMouseEvent(kSliderMouseDown, At(50, 10, 50, 10, mods), id);
        return id;
    }
};

TEST_F(ModulationFeature, TheRangeFollowsTheAmount)
{
    struct Case
    {
        const char* attributes;
        float amount;
        bool drawn;
        float length;
        juce::uint32 colour;
    };
    for (const Case& c :
         {Case{"", 0.75f, true, 0.5f, 0xFFE88723u},
          Case{R"(mod-reverse="1")", 0.75f, true, -0.5f, 0xFFE88723u},
          Case{R"(mod-range-multiplier="0.5")", 0.25f, true, -0.25f, 0xFFE88723u},
          Case{"", 0.5f, false, 0.0f, 0}, Case{R"(show-empty-amount="1")", 0.5f, true, 0.0f, 0xFFA0A0A0u}})
    {
        ASSERT_EQ(Modulation(c.attributes), "") << c.attributes;
        SetValue(200, 0.2f);
        SetValue(205, c.amount);
        const std::string context = std::string(c.attributes) + " at " + std::to_string(c.amount);
        EXPECT_FALSE(Feature().GetModulationSpan()) << context << ": not assigned, nothing";
        Assign();
        const auto span = Feature().GetModulationSpan();
        ASSERT_EQ(span.has_value(), c.drawn) << context;
        if (!span)
            continue;
        EXPECT_FLOAT_EQ(span->mStart, 0.2f) << context;
        EXPECT_FLOAT_EQ(span->mLength, c.length) << context;
        EXPECT_EQ(span->mColour, juce::Colour(c.colour)) << context;
    }

    // An assigned routing without an amount hides the feedback too; unassigned it shows.
    ASSERT_EQ(Modulation(R"(feedback-color="ff00ff00" marker-size="6")",
                         R"(<multiple_params param="206" title="feedback"/>)"),
              "");
    SetValue(206, 0.7f);
    SetValue(205, 0.5f);
    const auto hasGreen = [&]
    {
        const juce::Image image = Paint();
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt(x, y) == juce::Colour(0xFF00FF00u))
                    return true;
        return false;
    };
    EXPECT_TRUE(hasGreen());
    Assign();
    EXPECT_FALSE(hasGreen());
    // Over a drawn range the feedback shows only with "feedback-over-modulation".
    for (const bool over : {false, true})
    {
        ASSERT_EQ(Modulation(std::string(R"(feedback-color="ff00ff00" marker-size="6" )") +
                                 (over ? R"(feedback-over-modulation="1")" : ""),
                             R"(<multiple_params param="206" title="feedback"/>)"),
                  "");
        SetValue(206, 0.7f);
        SetValue(205, 0.75f);
        Assign();
        EXPECT_EQ(hasGreen(), over) << "feedback-over-modulation " << over;
    }

    // "show-slider-when-assigning": a slider hidden while not assigned shows while a routing is assigned.
    ASSERT_EQ(Modulation(R"(hide-slider-if-not-assigned="1" show-slider-when-assigning="1")",
                         R"(<multiple_params param="207" title="assigned"/>)"),
              "");
    SetValue(207, 0.0f);
    EXPECT_FALSE(Slider().isVisible());
    Assign();
    EXPECT_TRUE(Slider().isVisible());
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "ShowHideModulation", 0));
    EXPECT_FALSE(Slider().isVisible());
    // Shown by its own assigned parameter, the slider stays open when the routing goes.
    SetValue(207, 1.0f);
    ASSERT_TRUE(Slider().isVisible());
    Assign();
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "ShowHideModulation", 0));
    EXPECT_TRUE(Slider().isVisible());

    // An inactive routing takes the inactive colour.
    ASSERT_EQ(Modulation(R"(mod-inactive-color="ff112233")",
                         R"(<multiple_params param="208" title="mod-activated"/>)"),
              "");
    SetValue(205, 0.75f);
    Assign();
    EXPECT_EQ(Feature().GetModulationSpan()->mColour, juce::Colour(0xFF112233u));
    SetValue(208, 1.0f);
    EXPECT_EQ(Feature().GetModulationSpan()->mColour, juce::Colour(0xFFE88723u));

    // Hovered, the inactive colour still wins; the hover colour shows once the routing is active.
    ASSERT_EQ(Modulation(R"(mod-inactive-color="ff112233" mod-hover-color="ff445566")",
                         R"(<multiple_params param="208" title="mod-activated"/>)"),
              "");
    SetValue(205, 0.75f);
    Assign();
    Slider().mouseMove(At(50, 10, 50, 10));
    ASSERT_TRUE(Slider().IsViewHovered());
    EXPECT_EQ(Feature().GetModulationSpan()->mColour, juce::Colour(0xFF112233u));
    SetValue(208, 1.0f);
    EXPECT_EQ(Feature().GetModulationSpan()->mColour, juce::Colour(0xFF445566u));
}

TEST_F(ModulationFeature, AnAssignedParameterUpdateKeepsAnAssignedRoutingShown)
{
    // The slider stays open through the assigned parameter's updates while a routing is assigned.
    ASSERT_EQ(Modulation(R"(hide-slider-if-not-assigned="1" show-slider-when-assigning="1")",
                         R"(<multiple_params param="207" title="assigned"/>)"),
              "");
    SetValue(207, 0.0f);
    Assign();
    SetValue(207, 0.2f);
    EXPECT_TRUE(Slider().isVisible());

    // Hiding the feedback gives the main value back, but an assigned routing keeps the range drawn.
    ASSERT_EQ(Modulation(R"(feedback-hide-main-param="1")", R"(<multiple_params param="207" title="assigned"/>)"),
              "");
    SetValue(207, 1.0f);
    Assign();
    SetValue(207, 0.0f);
    EXPECT_EQ(Slider().GetDisplayMode(), 2);
}

TEST_F(ModulationFeature, TheRangeTakesTheAmountsLearnTintNotTheMainParameters)
{
    ASSERT_EQ(Modulation(R"(mod-color="ff0000ff" bg-color="00000000" fg-color="00000000")"), "");
    SetValue(200, 0.2f);
    SetValue(205, 0.75f);
    Assign();
    const juce::Colour range(0xff0000ffu);
    const auto inside = [&] { return Paint().getPixelAt(90, 10); }; // the range runs from 0.2 to 0.7
    EXPECT_EQ(inside(), range);
    StartLearning(200);
    EXPECT_EQ(inside(), range) << "the main parameter's learn leaves the range alone";
    const juce::Colour tint = StartLearning(205);
    ASSERT_NE(tint.getAlpha(), 0);
    EXPECT_EQ(inside(), range.overlaidWith(tint)) << inside().toString();
}

TEST_F(ModulationFeature, RepaintsOnlyWhenTheDrawnRangeChanges)
{
    ASSERT_EQ(Modulation("", R"(<multiple_params param="206" title="other"/>)"), "");
    RepaintCounter& repaints = RepaintCounter::InstallOn(Slider());
    const auto counted = [&](const auto& action)
    {
        repaints.count = 0;
        action();
        return repaints.count;
    };
    const auto colour = [&](const char* slot, const char* text)
    { ASSERT_TRUE(CallSlot<void(const std::string&)>(Slider(), slot, std::string(text))); };
    const auto polarity = [&](int bipolar) { ASSERT_TRUE(CallSlot<void(int)>(Slider(), "SetAmountPolarity", bipolar)); };

    // Not assigned: neither a colour nor the polarity is drawn.
    SetValue(205, 0.75f);
    EXPECT_EQ(counted([&] { colour("SetModColor", "ff0a0b0c"); }), 0);
    EXPECT_EQ(counted([&] { polarity(1); }), 0);
    polarity(0);

    // Assigning with the main value at its origin repaints only because an amount is set.
    SetValue(200, 0.0f);
    SetValue(205, 0.5f);
    EXPECT_EQ(counted([&] { Assign(); }), 0) << "nothing to draw";
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "ShowHideModulation", 0));
    SetValue(205, 0.75f);
    EXPECT_EQ(counted([&] { Assign(); }), 1) << "an amount to draw";

    SetValue(200, 0.2f);
    struct Case
    {
        const char* what;
        std::function<void()> action;
        int repaints;
    };
    const std::vector<Case> cases = {
        {"the amount moves", [&] { SetValue(205, 0.8f); }, 1},
        {"the same amount again", [&] { SetValue(205, 0.8f); }, 0},
        {"another parameter", [&] { SetValue(206, 0.3f); }, 0},
        {"a new range colour", [&] { colour("SetModColor", "ff010203"); }, 1},
        {"the same range colour", [&] { colour("SetModColor", "ff010203"); }, 0},
        {"a new hover colour", [&] { colour("SetModHoverColor", "ff040506"); }, 1},
        {"a new polarity", [&] { polarity(1); }, 1},
        {"the same polarity", [&] { polarity(1); }, 0},
        {"the amount goes neutral", [&] { SetValue(205, 0.5f); }, 1},
        {"a colour with a neutral amount", [&] { colour("SetModColor", "ff070809"); }, 0},
        {"a hover colour with a neutral amount", [&] { colour("SetModHoverColor", "ff0d0e0f"); }, 0},
        {"a polarity with a neutral amount", [&] { polarity(0); }, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(counted(c.action), c.repaints) << c.what;
    }
}

TEST_F(ModulationFeature, WhichDragEditsTheAmount)
{
    ASSERT_EQ(Modulation(), "");
    EXPECT_EQ(Edited(kLeft), 200) << "not assigned";
    Assign();
    EXPECT_EQ(Edited(kLeft), 205) << "the empty amount mask is always held";
    EXPECT_EQ(Edited(kShiftLeft), 200) << "the base click (Shift) wins";

    // A real drag: 30 pixels to the right move the amount by 30 / 375, in one gesture.
    SetValue(200, 0.2f);
    SetValue(205, 0.6f);
    Take();
    Gesture({50, 10}, {{65, 10}, {80, 10}});
    EXPECT_NEAR(Param(205).mValue, 0.6f + 30.0f / 375.0f, 1e-4);
    EXPECT_EQ(Param(200).mValue, 0.2f);
    const std::vector<std::string> journal = Take();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 205"), 1);
    EXPECT_EQ(journal.back(), "end 205");

    // Ctrl or the right button leaves the slider's own (reversed with "mod-reverse") sensitivity.
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(Feature().GetDragSensitivity(At(0, 0, 0, 0, ctrl), 205), kNoDragSensitivity);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(Feature().GetDragSensitivity(At(0, 0, 0, 0, right), 205), kNoDragSensitivity);
    EXPECT_EQ(Feature().GetDragSensitivity(At(0, 0, 0, 0, kLeft), 200), kNoDragSensitivity);

    ASSERT_EQ(Modulation(R"(mod-amount-click="alt" mod-base-click="any" mod-reverse="1")"), "");
    Assign();
    const juce::ModifierKeys alt(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(Edited(kLeft), 200) << "the amount needs Alt";
    EXPECT_EQ(Edited(alt), 205);
    EXPECT_EQ(Feature().GetDragSensitivity(At(0, 0, 0, 0, alt), 205),
              -WithModulationDisplay::kAmountSensitivity);
    EXPECT_EQ(Feature().GetDragSensitivity(At(0, 0, 0, 0, ctrl), 205), -kNoDragSensitivity);
}

TEST_F(ModulationFeature, TheAmountSticksAtNoneAndAtTheRangeLimits)
{
    struct Case
    {
        float main;
        float start;
        float delta;
        float value;
        bool restart;
    };
    const std::vector<Case> cases = {
        // Through the centre: held at 0.5 for the dead zone, re-anchored once it leaves.
        {0.5f, 0.52f, -0.05f, 0.5f, false},
        {0.5f, 0.52f, -0.2f, 0.395f, true},
        {0.5f, 0.48f, 0.05f, 0.5f, false},
        {0.5f, 0.5f, 0.005f, 0.505f, false},
        {0.5f, 0.5f, 0.02f, 0.52f, true},
        // At the main value 0.5 the range end reaches 1 at the amount 0.75 and holds there.
        {0.5f, 0.7f, 0.1f, 0.75f, false},
        {0.5f, 0.7f, 0.2f, 0.825f, true},
        // ... and 0 at the amount 0.25.
        {0.5f, 0.3f, -0.1f, 0.25f, false},
        // Coming back from beyond a limit holds the amount at the limit for the dead zone.
        {0.5f, 0.2f, 0.1f, 0.25f, false},
        {0.5f, 0.2f, 0.2f, 0.325f, true},
        {0.5f, 0.8f, -0.1f, 0.75f, false},
        // A main value at an end of the scale has no range limit of its own once through the centre.
        {0.01f, 0.5f, 0.5f, 1.0f, true},
        {0.99f, 0.5f, -0.5f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Modulation(), "");
        SetValue(200, c.main);
        const AdjustedValue adjusted = Feature().AdjustValue(c.start, c.delta, 205);
        const std::string context =
            std::to_string(c.main) + ": " + std::to_string(c.start) + " + " + std::to_string(c.delta);
        EXPECT_NEAR(adjusted.mValue, c.value, 1e-5) << context;
        EXPECT_EQ(adjusted.mRestart, c.restart) << context;
    }
    EXPECT_EQ(Feature().AdjustValue(0.3f, 0.1f, 200).mValue, kNoAdjustedValue)
        << "the main parameter is not its";
    ASSERT_EQ(Modulation(R"(mod-dead-zone="0")"), "");
    EXPECT_EQ(Feature().AdjustValue(0.52f, -0.05f, 205).mValue, kNoAdjustedValue) << "no dead zone";
}

TEST_F(ModulationFeature, SlotsTooltipAndSignal)
{
    ASSERT_EQ(Modulation(), "");
    ISlider& slider = Slider();
    Assign();
    for (const auto& [slot, bipolar] :
         {std::pair{"SetAmountBipolar", true}, std::pair{"SetAmountUnipolar", false}})
    {
        ASSERT_TRUE(CallSlot<void()>(slider, slot));
        EXPECT_EQ(Feature().mAmountBipolar, bipolar) << slot;
    }
    SetValue(205, 0.75f);
    ASSERT_TRUE(CallSlot<void(int)>(slider, "SetAmountPolarity", 1));
    EXPECT_TRUE(Feature().GetModulationSpan()->mMirrored);
    ASSERT_TRUE(CallSlot<void(int)>(slider, "SetAmountPolarity", 0));
    EXPECT_FALSE(Feature().GetModulationSpan()->mMirrored);
    ASSERT_TRUE(CallSlot<void(int)>(slider, "ShowHideModulation", 0));
    EXPECT_FALSE(Feature().mAssigned);
    EXPECT_EQ(slider.GetDisplayMode(), 0);

    // Always on: assigned from the start and never unassigned.
    ASSERT_EQ(Modulation(R"(mod-assign-always-on="1")"), "");
    EXPECT_TRUE(Feature().mAssigned);
    EXPECT_EQ(Slider().GetDisplayMode(), 2) << "the range replaces the slider's own span";
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "ShowHideModulation", 0));
    EXPECT_TRUE(Feature().mAssigned);

    // The tooltip row: the amount's text, its sign turned by "mod-reverse".
    for (const bool reverse : {false, true})
    {
        ASSERT_EQ(Modulation(reverse ? R"(mod-reverse="1" mod-color="ff445566")" : R"(mod-color="ff445566")"),
                  "");
        Param(205).mMapping = MappingTools::PotardMapper(-100.0f, 100.0f, MappingTools::kMappingLinear, 1.0f);
        std::vector<ParamInfoRow> rows;
        Feature().GetTooltipEntries(rows);
        EXPECT_TRUE(rows.empty()) << "not assigned";
        Assign();
        for (const float amount : {0.25f, 0.75f, 0.5f})
        {
            SetValue(205, amount);
            const std::string text = Slider().GetParamValueText(205);
            std::string expected = text;
            if (reverse && amount < 0.5f)
                expected = text.substr(1);
            else if (reverse && amount > 0.5f)
                expected = "-" + text;
            rows.clear();
            Feature().GetTooltipEntries(rows);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].mValueText, expected) << reverse << " " << amount;
            EXPECT_EQ(rows[0].mParamId, 205);
            EXPECT_EQ(rows[0].mTooltipName, "P205");
            EXPECT_EQ(rows[0].mColour, juce::Colour(0xFF445566u));
        }
    }

    // A colour slot text that is no number is logged and the colour kept.
    LogCapture log({"gui"});
    ASSERT_TRUE(CallSlot<void(const std::string&)>(Slider(), "SetModColor", std::string("red")));
    ASSERT_TRUE(CallSlot<void(const std::string&)>(Slider(), "SetModHoverColor", std::string("")));
    EXPECT_EQ(Feature().mModColour, juce::Colour(0xFF445566u));
    EXPECT_EQ(Feature().mHoverColour, juce::Colour(0x00FFFFFFu));
    EXPECT_TRUE(log.Contains("SetModColor: not a hexadecimal colour: 'red'"));
    ASSERT_TRUE(CallSlot<void(const std::string&)>(Slider(), "SetModColor", std::string("ff010203")));
    EXPECT_EQ(Feature().mModColour, juce::Colour(0xFF010203u));
}

TEST_F(ModulationFeature, TheManagerRegistersRebindsAndAssigns)
{
    ASSERT_EQ(Modulation(R"(use-dest-index-as-feedback-offset="1" feedback-data-size="4")",
                         R"(<multiple_params param="206" title="feedback"/>)",
                         [](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[206] = 16; }),
              "");
    ISlider& slider = Slider();
    auto& dest = dynamic_cast<ModulationManagerDest&>(slider);
    EXPECT_EQ(dest.GetModAmountParamIndex(), 1);
    EXPECT_EQ(dest.GetSecondaryParamIndex(), -1);
    EXPECT_EQ(dest.GetNeutralModAmount(), 0.5f);
    SignalRecorder signals;
    signals.Connect(slider, "HasModulation");

    TestModulationManager manager;
    manager.Register(dest, 2);
    EXPECT_EQ(Feature().mEffectiveOffset, 8u) << "the destination's four bytes of feedback";
    EXPECT_EQ(Feature().mAssignedByteIndex, 2u);

    // The selected source's amount (305) replaces the widget's and modulates it.
    Param(205).mValue = 0.75f;
    manager.Select(dest, slider, 305, true);
    EXPECT_TRUE(Feature().mAssigned);
    EXPECT_EQ(Feature().GetAmountId(), 305);
    EXPECT_EQ(Edited(kLeft), 305) << "drags now edit the source's amount";
    EXPECT_FLOAT_EQ(Feature().GetModulationSpan()->mLength, 0.5f);
    // A source without a routing to the widget.
    manager.Select(dest, slider, 306, false);
    EXPECT_FALSE(Feature().mAssigned);
    EXPECT_EQ(signals.events,
              (std::vector<std::string>{"HasModulation(1)", "HasModulation(1)", "HasModulation(0)"}));

    // With the assignment as data, the destination's byte tells; a byte beyond the data does not.
    ASSERT_EQ(
        Modulation(
            R"(use-assign-param-as-data="1")",
            R"(<multiple_params param="206" title="feedback"/><multiple_params param="207" title="assigned"/>)",
            [](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[207] = 4; }),
        "");
    auto& other = dynamic_cast<ModulationManagerDest&>(Slider());
    EXPECT_EQ(other.GetAssignedParamIndex(), 3);
    Param(207).mData = {0, 0, 1, 0};
    for (const auto& [index, shown] : {std::pair{2u, true}, std::pair{1u, false}, std::pair{9u, false}})
    {
        manager.Register(other, index);
        Slider().UpdateViewFromModel(207);
        EXPECT_EQ(Feature().mVisible, shown) << index;
    }

    // The data offset moves every destination's bytes along: 2 x 4 + 2.
    ASSERT_EQ(Modulation(R"(use-dest-index-as-feedback-offset="1" feedback-data-size="4" feedback-data-offset="2")",
                         R"(<multiple_params param="206" title="feedback"/>)",
                         [](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[206] = 16; }),
              "");
    manager.Register(dynamic_cast<ModulationManagerDest&>(Slider()), 2);
    EXPECT_EQ(Feature().mEffectiveOffset, 10u);
}

TEST_F(ModulationFeature, HasModulationFollowsTheRoutingsActivation)
{
    ASSERT_EQ(Modulation("", R"(<multiple_params param="208" title="mod-activated"/>)"), "");
    SetValue(208, 1.0f);
    SetValue(205, 0.75f);
    Assign();
    SignalRecorder signals;
    signals.Connect(Slider(), "HasModulation");
    SetValue(208, 0.5f); // off: not above 0.5
    SetValue(208, 1.0f);
    SetValue(208, 0.2f);
    EXPECT_EQ(signals.events,
              (std::vector<std::string>{"HasModulation(0)", "HasModulation(1)", "HasModulation(0)"}));

    // The range is repainted in its other colour when the activation flips, and only then.
    SetValue(208, 1.0f);
    RepaintCounter& repaints = RepaintCounter::InstallOn(Slider());
    for (const auto& [activation, expected] : {std::pair{0.2f, 1}, std::pair{0.1f, 0}, std::pair{0.9f, 1}})
    {
        repaints.count = 0;
        SetValue(208, activation);
        EXPECT_EQ(repaints.count, expected) << activation;
    }
}

TEST_F(ModulationFeature, ANewDestinationIndexForgetsTheFeedbackHistory)
{
    for (const bool followsIndex : {true, false})
    {
        ASSERT_EQ(Modulation(std::string(R"(feedback-data-size="4" feedback-history-size="4" )") +
                                 "use-dest-index-as-feedback-offset=\"" + (followsIndex ? "1" : "0") + "\"",
                             R"(<multiple_params param="206" title="feedback"/>)",
                             [](WidgetTestBuilder& builder) { builder.mParameters.mDataSizes[206] = 16; }),
                  "");
        WithModulationDisplay& feature = Feature();
        feature.mHistory = {0.2f, 0.4f};
        feature.mRecord.mLow = 0.2f;
        feature.mRecord.mHigh = 0.4f;
        feature.mRecord.mValue = 0.3f;
        dynamic_cast<ModulationManagerDest&>(Slider()).SetDestinationIndex(3);
        EXPECT_EQ(feature.mAssignedByteIndex, 3u);
        EXPECT_EQ(feature.mHistory.empty(), followsIndex) << followsIndex;
        // The new offset is drawn at once, but only where the feedback shows.
        RepaintCounter& repaints = RepaintCounter::InstallOn(Slider());
        for (const bool visible : {false, true})
        {
            feature.mVisible = visible;
            repaints.count = 0;
            dynamic_cast<ModulationManagerDest&>(Slider()).SetDestinationIndex(2);
            EXPECT_EQ(repaints.count, followsIndex && visible ? 1 : 0) << followsIndex << " " << visible;
        }
        feature.mHistory.clear();
        dynamic_cast<ModulationManagerDest&>(Slider()).SetDestinationIndex(3);
        const float forgotten = WithFeedback::kNothingYet;
        for (const float field : {feature.mRecord.mLow, feature.mRecord.mHigh, feature.mRecord.mValue})
        {
            EXPECT_EQ(field == forgotten, followsIndex) << followsIndex;
        }
    }
}

// Assigning draws the range only when there is something to draw: a value away from the slider's
// origin (0.5 on a bipolar slider, else 0) or an amount.
TEST_F(ModulationFeature, AssigningRepaintsWhenTheValueLeavesTheOrigin)
{
    struct Case
    {
        bool bipolar;
        float value;
        int repaints;
    };
    for (const Case& c : {Case{false, 0.0f, 0}, Case{false, 0.5f, 1}, Case{true, 0.5f, 0}, Case{true, 0.0f, 1}})
    {
        ASSERT_EQ(Modulation(c.bipolar ? R"(bipolar="1")" : ""), "");
        SetValue(200, c.value);
        SetValue(205, 0.5f);
        RepaintCounter& repaints = RepaintCounter::InstallOn(Slider());
        repaints.count = 0;
        Assign();
        EXPECT_EQ(repaints.count, c.repaints) << c.bipolar << " " << c.value;
    }
}

// The entries after the feedback's, with their announced defaults; the modifier entries read
// modifier words, and "show-slider-when-assigning" has no entry.
TEST_F(ModulationFeature, TheDescriptionAnnouncesItsDefaults)
{
    ASSERT_EQ(Modulation(), "");
    const AttributesDescription& description = Slider().GetAttributesDescription();
    struct Case
    {
        const char* entry;
        AttributeValue value;
    };
    for (const Case& c : {
             Case{"mod-color", juce::Colour(0xffe88723u)},
             Case{"mod-inactive-color", juce::Colour(0xffa0a0a0u)},
             Case{"mod-no-amount-color", juce::Colour(0xffa0a0a0u)},
             Case{"mod-hover-color", juce::Colour(0x00ffffffu)},
             Case{"mod-amount-click", 0},
             Case{"mod-base-click", 1},
             Case{"mod-reverse", false},
             Case{"mod-range-multiplier", 1.0f},
             Case{"mod-dead-zone", 0.075f},
             Case{"show-empty-amount", false},
             Case{"use-dest-index-as-feedback-offset", false},
             Case{"mod-assign-always-on", false},
         })
    {
        const AttributeInfo& info = description.GetAttributeInfo(c.entry);
        ASSERT_EQ(info.mType, AttributeTypeOf(c.value)) << c.entry;
        EXPECT_TRUE(info.mDefault == c.value) << c.entry;
    }
    EXPECT_THROW(description.GetAttributeInfo("show-slider-when-assigning"), std::out_of_range);
    for (const char* entry : {"mod-amount-click", "mod-base-click"})
    {
        const AttributeInfo& info = description.GetAttributeInfo(entry);
        ASSERT_TRUE(info.mParser) << entry;
        EXPECT_EQ(info.mParser("s", "shift").ToInt64(), ParseMouseModifiers("shift")) << entry;
        EXPECT_EQ(info.mParser("s", "alt").ToInt64(), ParseMouseModifiers("alt")) << entry;
        EXPECT_NE(ParseMouseModifiers("shift"), ParseMouseModifiers("alt"));
    }
}

TEST_F(ModulationFeature, MissingAmountFails)
{
    EXPECT_EQ(BuildError(R"(<softbar title="s" param="200" type="modulation"/>)"),
              "(s) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "
              "(jucecorvanelib/src/widgets/sliders/features/WithModulationDisplay:63)");
    EXPECT_NE(Modulation(R"(mod-amount-click="shift+hyper")").find("hyper"), std::string::npos);
}

} // namespace
