// The display features on sliders built by the real builder road: the ghost span, the
// secondary parameter (modified press, double-click, marker, tooltip row), the cover at the
// default value and the colour that varies with the value.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithGhost.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithHideOnDefaultValue.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithSecondaryParam.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithVaryingColor.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using DisplayFeatures = test::SliderFeatureFixture;

// The modified press used to reach the secondary parameter. The left button is included because
// the shift flag alone would describe a mouse event with no button down.
const juce::ModifierKeys kShift(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);

// The bar is 200 wide, so value 0.3 falls at x 60 and ghost value 0.8 at x 160. The probe at x 110
// is inside that span, while 40 and 180 lie on either side of it. Background and foreground are
// transparent, so a magenta pixel can only come from the ghost.
TEST_F(DisplayFeatures, TheGhostSpanRunsFromTheValueToTheGhostValue)
{
    ASSERT_EQ(Build(R"(<softbar title="s" w="200" h="20" param="200" horizontal="1" type="ghost"
                        ghost-color="ffff00ff" bg-color="00000000" fg-color="00000000"/>)"),
              "");
    SetValue(200, 0.3f);
    const juce::Colour ghost(0xffff00ffu);
    // Paints once with the ghost cleared, as a baseline showing that the magenta at x 110 comes
    // from the ghost value and nothing else.
    Slider().SetGhostValue(0.0f, -1.0f);
    const juce::Image none = Paint();

    Slider().SetGhostValue(0.0f, 0.8f);
    const juce::Image shown = Paint();
    // Allows a difference of 2 per colour channel and an alpha just below full, so that rounding
    // while painting does not fail the test.
    const auto isGhost = [&](juce::Colour c) {
        return std::abs(c.getRed() - ghost.getRed()) <= 2 && std::abs(c.getBlue() - ghost.getBlue()) <= 2 &&
               c.getGreen() <= 2 && c.getAlpha() >= 250;
    };
    EXPECT_TRUE(isGhost(shown.getPixelAt(110, 10))) << "inside 0.3 .. 0.8";
    EXPECT_FALSE(isGhost(shown.getPixelAt(40, 10)));
    EXPECT_FALSE(isGhost(shown.getPixelAt(180, 10)));
    EXPECT_FALSE(isGhost(none.getPixelAt(110, 10)));

    // The parameter binding delivers a shown-only value (a takeover position) through the
    // widget's two-float hook; -1 clears it.
    DeclarativeUI::IViewControlled& bound = Slider();
    // The first float carries the parameter id, 200, and the second the ghost value.
    bound.ValuesHook(200.0f, 0.6f);
    EXPECT_FLOAT_EQ(Slider().GetGhostValue(), 0.6f);
    bound.ValuesHook(200.0f, -1.0f);
    EXPECT_FLOAT_EQ(Slider().GetGhostValue(), -1.0f);
}

/// Puts parameter `id` of the slider into MIDI learn (assignable, not assigned); its highlight.
juce::Colour Learn(ISlider& slider, std::int32_t id)
{
    // This is a reference into the slider's own state, so the slider stays in learn mode after the
    // function returns and later paints show it. The colour is read last because it has to reflect
    // the kind and mark set just before.
    MidiAssignable& learn = slider.GetMidiAssignable(id);
    learn.SetParent(&slider);
    learn.GetKinds().mMidiAssignable = true;
    learn.GetMarks().mLearnMode = true;
    return learn.GetColour();
}

// Compares all four channels with a tolerance of 2 out of 255, which absorbs rounding when a tint
// is blended over a colour.
bool Near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) <= 2 && std::abs(a.getGreen() - b.getGreen()) <= 2 &&
           std::abs(a.getBlue() - b.getBlue()) <= 2 && std::abs(a.getAlpha() - b.getAlpha()) <= 2;
}

TEST_F(DisplayFeatures, TheGhostSpanAndTheSecondaryMarkerTakeTheirParametersLearnTint)
{
    ASSERT_EQ(Build(R"(<softbar title="s" w="200" h="20" param="200" horizontal="1" type="ghost"
                        ghost-color="ffff00ff" bg-color="00000000" fg-color="00000000"/>)"),
              "");
    SetValue(200, 0.3f);
    Slider().SetGhostValue(0.0f, 0.8f);
    const juce::Colour ghost(0xffff00ffu);
    const juce::Colour tint = Learn(Slider(), 200);
    // A fully transparent tint would leave the ghost colour unchanged under overlaidWith, and the
    // next check would then pass without any tint being painted.
    ASSERT_NE(tint.getAlpha(), 0);
    EXPECT_TRUE(Near(Paint().getPixelAt(110, 10), ghost.overlaidWith(tint))) << Paint().getPixelAt(110, 10).toString();

    // The secondary marker takes the secondary's tint, not the main parameter's.
    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="200" param="200" type="double" show-both-params="1" marker-size="6"
                        secondary-color="ff00ff00" bg-color="00000000" fg-color="00000000">
                        <multiple_params param="201" title="secondary"/></softbar>)"),
              "");
    // The two values are far apart, 0.9 and 0.4, so the marker does not sit at the main
    // parameter's position.
    SetValue(200, 0.9f);
    SetValue(201, 0.4f);
    const juce::Colour secondary(0xff00ff00u);
    // Reads every row at x 10, the middle of the 20 wide bar, so the test need not work out where
    // the marker is painted.
    const auto column = [&] {
        std::vector<juce::Colour> pixels;
        const juce::Image image = Paint();
        for (int y = 0; y < image.getHeight(); ++y)
            pixels.push_back(image.getPixelAt(10, y));
        return pixels;
    };
    // True if at least one pixel of the column is near the colour.
    const auto has = [](const std::vector<juce::Colour>& pixels, juce::Colour c) {
        return std::any_of(pixels.begin(), pixels.end(), [&](juce::Colour p) { return Near(p, c); });
    };
    EXPECT_TRUE(has(column(), secondary));
    Learn(Slider(), 200);
    EXPECT_TRUE(has(column(), secondary)) << "the main parameter's learn leaves the marker alone";
    // The main parameter is still in learn mode from the step before, so the colour found next
    // also shows that the marker picks the secondary's tint when both are learning.
    const juce::Colour secondaryTint = Learn(Slider(), 201);
    const std::vector<juce::Colour> learning = column();
    EXPECT_TRUE(has(learning, secondary.overlaidWith(secondaryTint)));
    // The untinted colour must be gone from the whole column, so a marker that is only partly
    // tinted would fail.
    EXPECT_FALSE(has(learning, secondary));
}

// Follows one shift press through the feature: the press switches the painted index from 0 to 1,
// the drag writes to 201 only, the tooltip highlights its row, and the release restores index 0.
// The same slider is then used for the right button, the control key and the double-click.
TEST_F(DisplayFeatures, AModifiedPressEditsTheSecondaryParameterWithThePlainSensitivity)
{
    const std::string element = R"(<softbar title="s" w="20" h="200" param="200" unbounded-drag="0" type="double"
                                   sensitivity="0.01"><multiple_params param="201" title="secondary"/></softbar>)";
    ASSERT_EQ(Build(element), "");
    auto& feature = FeatureOf<WithSecondaryParam>();
    EXPECT_EQ(feature.GetSecondaryId(), 201);

    // The feature's own row is highlighted only while the secondary is edited (the slider may
    // still mark the last active parameter's row after the release).
    const auto secondaryRowHighlighted = [&]
    {
        std::vector<ParamInfoRow> rows;
        feature.GetTooltipEntries(rows);
        // Any row count other than one also gives true, so a missing row fails the EXPECT_FALSE
        // checks instead of passing as "not highlighted".
        return rows.size() != 1u || rows[0].mHighlighted;
    };
    EXPECT_FALSE(secondaryRowHighlighted()) << "before the press";

    Slider().mouseDown(At(10, 100, 10, 100, kShift));
    // Index 0 is the main parameter, and index 1 is the child declared with multiple_params.
    EXPECT_EQ(Slider().GetPaintedParamIndex(), 1) << "the secondary is shown while edited";
    Slider().mouseDrag(At(10, 90, 10, 100, kShift));
    // The pointer moved up 10 pixels, from y 100 to y 90, and 10 times the sensitivity of 0.01 is
    // 0.1. The main parameter must stay at 0.
    EXPECT_FLOAT_EQ(Param(201).mValue, 0.1f);
    EXPECT_FLOAT_EQ(Param(200).mValue, 0.0f);
    std::vector<ParamInfoRow> rows;
    Slider().FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].mParamId, 201);
    EXPECT_TRUE(rows[1].mHighlighted);
    EXPECT_EQ(rows[1].mTooltipName, "P201");
    // The value 0.1 is shown with three decimals.
    EXPECT_EQ(rows[1].mValueText, "0.100");
    Slider().mouseUp(At(10, 90, 10, 100, kShift));
    EXPECT_EQ(Slider().GetPaintedParamIndex(), 0);
    EXPECT_FALSE(secondaryRowHighlighted()) << "after the release";
    // The right button is a modified press too.
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    Slider().mouseDown(At(10, 100, 10, 100, right));
    EXPECT_EQ(Slider().GetPaintedParamIndex(), 1) << "a right-button press edits the secondary";
    Slider().mouseUp(At(10, 100, 10, 100, right));
    EXPECT_EQ(Slider().GetPaintedParamIndex(), 0);

    // Control keeps the slider's own (fine) sensitivity.
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    // With control held, the feature returns the value that stands for "no sensitivity of my own".
    // Without it, the feature returns the element's 0.01.
    EXPECT_FLOAT_EQ(feature.GetDragSensitivity(At(0, 0, 0, 0, ctrl), 201), kNoDragSensitivity);
    EXPECT_FLOAT_EQ(feature.GetDragSensitivity(At(0, 0, 0, 0), 201), 0.01f);

    // A shift double-click resets the secondary parameter to its own default, not the main one.
    Param(200).mDefault = 0.5f;
    // The two defaults differ, 0.2 against 0.5, so the final value tells which one was used. The
    // 0.9 start makes sure that the reset has something to change.
    Param(201).mDefault = 0.2f;
    Param(201).mValue = 0.9f;
    Take();
    Slider().mouseDoubleClick(At(10, 90, 10, 90, kShift));
    const std::vector<std::string> journal = Take();
    // Without this, an empty journal would pass the loop below with nothing checked.
    ASSERT_FALSE(journal.empty());
    // The search text begins with a space so that it matches the id as a separate word in a line
    // such as "begin 200". No line may mention the main parameter, not even a gesture without a
    // change.
    for (const std::string& line : journal)
        EXPECT_EQ(line.find(" 200"), std::string::npos) << line;
    EXPECT_FLOAT_EQ(Param(201).mValue, 0.2f);

    // Without a "secondary" title the slider is refused.
    EXPECT_EQ(BuildError(R"(<softbar title="s" param="200" type="double"/>)"),
              "(s) WithSecondaryParam requires a multiple-param with title \"secondary\" "
              "(jucecorvanelib/src/widgets/sliders/features/WithSecondaryParam:33)");
}

TEST_F(DisplayFeatures, ShowBothParamsKeepsTheMainPaintedAndFollowsTheSecondaryMarker)
{
    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="200" param="200" unbounded-drag="0" type="double"
                        show-both-params="1" hide-secondary-tooltip="1">
                        <multiple_params param="201" title="secondary"/></softbar>)"),
              "");
    // With both parameters shown, the secondary has its own marker and the painted index no longer
    // needs to switch. The shift press below therefore leaves it at 0, where the previous test
    // sees 1.
    auto& feature = FeatureOf<WithSecondaryParam>();
    SetValue(201, 0.4f);
    EXPECT_FLOAT_EQ(feature.mLastSecondaryValue, 0.4f);
    SetValue(200, 0.7f);
    EXPECT_FLOAT_EQ(feature.mLastSecondaryValue, 0.4f) << "only the secondary moves the marker";
    Slider().mouseDown(At(10, 100, 10, 100, kShift));
    EXPECT_EQ(Slider().GetPaintedParamIndex(), 0);
    Slider().mouseUp(At(10, 100, 10, 100, kShift));
    std::vector<ParamInfoRow> rows;
    Slider().FillParamInfoList(rows);
    // Only the main parameter's row remains, because the element sets hide-secondary-tooltip.
    EXPECT_EQ(rows.size(), 1u) << "no secondary row when hidden";
}

// With both shown, a move of the secondary repaints only the range between its old and new marker.
TEST_F(DisplayFeatures, ShowBothParamsRepaintsFromTheOldToTheNewSecondaryMarker)
{
    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="200" param="200" unbounded-drag="0" type="double"
                        show-both-params="1"><multiple_params param="201" title="secondary"/></softbar>)"),
              "");
    ISlider& slider = Slider();
    // JUCE ignores repaint requests on a component that is not visible, so the spy would record
    // nothing without this.
    slider.setVisible(true);
    auto* spy = new DeclarativeUI::RepaintCounter;
    // JUCE passes a component's repaint areas to its cached image, which lets the spy collect them
    // without a window. The raw pointer is usable only as long as the slider keeps it.
    slider.setCachedComponentImage(spy); // owned by the component
    SetValue(201, 0.2f);
    // Drops the areas recorded while moving to 0.2, so that only the step from 0.2 to 0.7 is
    // measured.
    spy->areas.clear();
    SetValue(201, 0.7f);
    const std::vector<juce::Rectangle<int>> repainted = spy->areas;
    spy->areas.clear();
    // The expected areas come from asking the same slider to repaint that range, so no pixel
    // coordinates are written into the test.
    slider.RepaintRange(0.2f, 0.7f);
    // Two empty lists would compare equal, so the reference must contain something first.
    ASSERT_FALSE(spy->areas.empty());
    EXPECT_EQ(repainted, spy->areas);
}

// The cover depends on two things, the value being at its default and the slider not being
// pressed. The test changes one at a time while probing the centre pixel.
TEST_F(DisplayFeatures, TheCoverHidesTheDefaultInsideTheBorderExceptWhilePressed)
{
    ASSERT_EQ(Build(R"(<slider title="s" w="40" h="40" param="200" unbounded-drag="0" type="hiddenandvarying"
                        hidding-color="ff123456" border="1" border-thickness="3" positive-color="ff000000"/>)"),
              "");
    Param(200).mDefault = 0.5f;
    SetValue(200, 0.5f);
    const juce::Colour cover(0xff123456u);
    EXPECT_EQ(Paint().getPixelAt(20, 20), cover);
    // Pixel (1, 1) lies within the 3 pixel border, which the cover must leave visible.
    EXPECT_NE(Paint().getPixelAt(1, 1), cover) << "inside the border";

    // A press without a drag leaves the value at 0.5, so only the pressed state can remove the
    // cover.
    Slider().mouseDown(At(20, 20, 20, 20));
    EXPECT_NE(Paint().getPixelAt(20, 20), cover) << "shown while pressed";
    Slider().mouseUp(At(20, 20, 20, 20));
    EXPECT_EQ(Paint().getPixelAt(20, 20), cover);

    SetValue(200, 0.6f);
    EXPECT_NE(Paint().getPixelAt(20, 20), cover);

    // Component mode: transparent at the default, opaque elsewhere.
    ASSERT_EQ(Build(R"(<slider title="s" w="40" h="40" param="200" type="hiddenandvarying" hide-component-mode="1"/>)"), "");
    Param(200).mDefault = 0.5f;
    SetValue(200, 0.5f);
    // In this mode the whole component's alpha changes, so the check reads getAlpha instead of a
    // painted pixel.
    EXPECT_FLOAT_EQ(Slider().getAlpha(), 0.0f);
    SetValue(200, 0.2f);
    EXPECT_FLOAT_EQ(Slider().getAlpha(), 1.0f);
}

// Under "reverse" the displayed value (1 - value) is what meets the default; the default itself
// is not turned around.
TEST_F(DisplayFeatures, UnderReverseTheCoverComparesTheDisplayedValueWithTheDefault)
{
    ASSERT_EQ(Build(R"(<slider title="s" w="40" h="40" param="200" unbounded-drag="0" type="hiddenandvarying"
                        reverse="1" hidding-color="ff123456" positive-color="ff000000"/>)"),
              "");
    // The default is deliberately off centre. At 0.5, the value and its reverse would be the same
    // and the test could not tell them apart.
    Param(200).mDefault = 0.25f;
    const juce::Colour cover(0xff123456u);
    SetValue(200, 0.75f);
    EXPECT_EQ(Paint().getPixelAt(20, 20), cover) << "displayed 0.25 is the default";
    SetValue(200, 0.25f);
    EXPECT_NE(Paint().getPixelAt(20, 20), cover) << "displayed 0.75 is not";
}

// Only the painted parameter drives the varying colour; another bound parameter leaves it.
TEST_F(DisplayFeatures, TheVaryingColourFollowsOnlyThePaintedParameter)
{
    ASSERT_EQ(Build(R"(<slider title="s" w="40" h="40" param="200" type="magnetichiddenandvaryingfeedback"
                        neutral-color="ff808080" positive-color="ffff0000" negative-color="ff0000ff">
                        <zone val-from="0" val-to="1"/><multiple_params param="206" title="feedback"/></slider>)"),
              "");
    SetValue(200, 1.0f);
    // Value 1 gives the full positive colour. This baseline is asserted first, because the check
    // after the feedback change only means something if the colour was red before it.
    ASSERT_EQ(Slider().Background().GetColour().getARGB(), 0xffff0000u);
    // Were the feedback value used, 0 would turn the background to the negative blue, so a mix-up
    // would be plainly visible.
    SetValue(206, 0.0f);
    EXPECT_EQ(Slider().Background().GetColour().getARGB(), 0xffff0000u);
}

// The secondary press acts only on the parameter at index 0: an id another feature redirected
// (or any other id) is left alone.
TEST_F(DisplayFeatures, TheSecondaryPressActsOnlyOnTheParameterAtIndexZero)
{
    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="200" param="200" unbounded-drag="0" type="double">
                        <multiple_params param="201" title="secondary"/></softbar>)"),
              "");
    auto& feature = FeatureOf<WithSecondaryParam>();
    // 201 is the secondary itself and 999 is an id that the element does not bind.
    for (int id : {201, 999})
    {
        // A separate variable is passed so that a redirected id would show up in it. An ignored
        // press must return false, keep the id and start no secondary edit.
        int p = id;
        EXPECT_FALSE(feature.OnMouseEvent(kSliderMouseDown, At(10, 100, 10, 100, kShift), p)) << id;
        EXPECT_EQ(p, id);
        EXPECT_EQ(Slider().GetPaintedParamIndex(), 0) << id;
        EXPECT_FALSE(feature.mEditingSecondary) << id;
    }
}

TEST_F(DisplayFeatures, TheVaryingColourInItsTwoModes)
{
    // Alpha mode: origin 0.5, alphas 0.5 .. 1, so 0.75 gives 0.75.
    ASSERT_EQ(Build(R"(<slider title="s" w="40" h="40" param="200" type="hiddenandvarying" bg-color="ff336699"/>)"), "");
    SetValue(200, 0.75f);
    // The distance from the origin is 0.25 out of a range of 0.5, so half way. The alpha is then
    // 0.5 + 0.5 * 0.5 = 0.75, and 0.75 of 255 is 191, or bf in hex. The colour channels stay as in
    // bg-color.
    EXPECT_EQ(Slider().Background().GetColour(), juce::Colour(0xbf336699u));
    SetValue(200, 0.5f);
    // At the origin the alpha is the minimum, 0.5, and 127.5 rounds up to 128.
    EXPECT_EQ(Slider().Background().GetColour().getAlpha(), 128);
    // The range is the larger distance from the origin to an alpha bound: here 0.3 (origin 0.5,
    // alphas 0.2 .. 0.6), so 0.65 is half way and gives 0.4.
    ASSERT_EQ(Build(R"(<slider title="s" w="40" h="40" param="200" type="hiddenandvarying" bg-color="ff336699"
                        min-alpha="0.2" max-alpha="0.6" alpha-origin="0.5"/>)"),
              "");
    SetValue(200, 0.65f);
    // 0.4 of 255 is 102.
    EXPECT_EQ(Slider().Background().GetColour().getAlpha(), 102);

    // Colour mode.
    ASSERT_EQ(Build(R"(<slider title="s" w="40" h="40" param="200" type="hiddenandvarying"
                        neutral-color="ff808080" positive-color="ffff0000" negative-color="ff0000ff"/>)"),
              "");
    struct Case
    {
        float value;
        juce::uint32 colour;
    };
    // 0.5 gives the neutral colour and 1 the full positive one. 0.25 is half way from neutral to
    // negative: red and green fall from 80 to 40 in hex, and blue rises from 80 to bf.
    for (const Case& c : {Case{0.5f, 0xff808080u}, Case{1.0f, 0xffff0000u}, Case{0.25f, 0xff4040bfu}})
    {
        SetValue(200, c.value);
        EXPECT_EQ(Slider().Background().GetColour().getARGB(), c.colour) << c.value;
    }
}

TEST_F(DisplayFeatures, AlphaSettingsOutsideTheirRangesAreRefused)
{
    const std::string at = "(jucecorvanelib/src/widgets/sliders/features/WithVaryingColor:";
    struct Case
    {
        const char* attributes;
        std::string error;
    };
    // The order of the checks shows in the first case: 1.2 also exceeds the default maximum of 1,
    // yet the minimum is the one reported. A maximum below the minimum gives the same message as
    // one above 1. Comparisons with a value that is not a number are false, so a check written as
    // "below 0 or above 1" would accept it; the condition has to be phrased as "inside the range"
    // and then negated.
    for (const Case& c :
         {Case{R"(min-alpha="1.2")", "(s) WithVaryingColor: Invalid min alpha" + at + "42)"},
          Case{R"(min-alpha="0.5" max-alpha="0.4")", "(s) WithVaryingColor: Invalid max alpha" + at + "45)"},
          Case{R"(max-alpha="1.5")", "(s) WithVaryingColor: Invalid max alpha" + at + "45)"},
          Case{R"(alpha-origin="-0.1")", "(s) WithVaryingColor: Invalid alpha origin" + at + "48)"},
          // A value that is not a number fails every range check.
          Case{R"(min-alpha="0/0")", "(s) WithVaryingColor: Invalid min alpha" + at + "42)"},
          Case{R"(max-alpha="0/0")", "(s) WithVaryingColor: Invalid max alpha" + at + "45)"},
          Case{R"(alpha-origin="0/0")", "(s) WithVaryingColor: Invalid alpha origin" + at + "48)"}})
    {
        EXPECT_EQ(BuildError(std::string(R"(<slider title="s" param="200" type="hiddenandvarying" )") +
                             c.attributes + "/>"),
                  c.error)
            << c.attributes;
    }
}

// A rounded drawable gets a rounded cover: the corner stays uncovered, the edges do not.
TEST_F(DisplayFeatures, TheCoverIsRoundedLikeTheSlider)
{
    ASSERT_EQ(Build(R"(<slider title="s" w="40" h="40" param="200" unbounded-drag="0" type="hiddenandvarying"
                        hidding-color="ff123456" rounded-corners-size="10" positive-color="ff000000"/>)"),
              "");
    Param(200).mDefault = 0.5f;
    SetValue(200, 0.5f);
    const juce::Colour cover(0xff123456u);
    const juce::Image image = Paint();
    // The centre and the middles of the top and left edges must be covered, which shows that the
    // cover reaches the slider's bounds. Only the corners, cut by the radius of 10, stay free.
    EXPECT_EQ(image.getPixelAt(20, 20), cover);
    EXPECT_EQ(image.getPixelAt(20, 0), cover);
    EXPECT_EQ(image.getPixelAt(0, 20), cover);
    EXPECT_NE(image.getPixelAt(0, 0), cover) << "the corner is cut";
    EXPECT_NE(image.getPixelAt(39, 39), cover) << "the corner is cut";
}

// Without their attributes the features keep their own colours: a faint white ghost, a white
// secondary marker and a grey cover.
TEST_F(DisplayFeatures, TheColoursWithoutTheirAttributes)
{
    ASSERT_EQ(Build(R"(<softbar title="s" w="200" h="20" param="200" horizontal="1" type="ghost"/>)"), "");
    // An alpha of 3f is 63 out of 255, about a quarter opaque.
    EXPECT_EQ(FeatureOf<WithGhost>().mColour.getARGB(), 0x3fffffffu);
    ASSERT_EQ(Build(R"(<softbar title="s" w="20" h="200" param="200" type="double">
                        <multiple_params param="201" title="secondary"/></softbar>)"),
              "");
    EXPECT_EQ(FeatureOf<WithSecondaryParam>().mColour.getARGB(), 0xffffffffu);
    ASSERT_EQ(Build(R"(<slider title="s" w="40" h="40" param="200" unbounded-drag="0" type="hiddenandvarying"
                        positive-color="ff000000"/>)"),
              "");
    // The feature is fetched again after each Build, since it belongs to the slider just built.
    EXPECT_EQ(FeatureOf<WithHideOnDefaultValue>().mColour.getARGB(), 0xff555555u);
    Param(200).mDefault = 0.5f;
    SetValue(200, 0.5f);
    // The grey has full alpha, so the painted pixel equals it exactly, whatever lies underneath.
    EXPECT_EQ(Paint().getPixelAt(20, 20), juce::Colour(0xff555555u)) << "the cover is painted in it";
}

// Each feature's entries with their announced defaults; "hide-component-mode" has none.
TEST_F(DisplayFeatures, TheDescriptionsAnnounceTheirDefaults)
{
    // Transparent white is the announced default of the three varying colours. An element that
    // sets none of them varies its alpha instead, as the test of the two modes shows.
    const juce::Colour unset(0x00ffffffu);
    struct Case
    {
        const char* element;
        // Each value's C++ type matters as well as its content, since the attribute type is
        // derived from it. That is why the alphas are written as floats and the switches as bools.
        std::vector<std::pair<const char*, AttributeValue>> entries;
    };
    // The hiddenandvarying case has to stay last, because the check after the loop uses the slider
    // that the loop leaves behind.
    const std::vector<Case> cases = {
        {R"(<softbar title="s" param="200" type="ghost"/>)", {{"ghost-color", juce::Colour(0x3fffffffu)}}},
        {R"(<softbar title="s" param="200" type="double"><multiple_params param="201" title="secondary"/></softbar>)",
         {{"show-both-params", false},
          {"secondary-color", juce::Colour(0xffffffffu)},
          {"hide-secondary-tooltip", false}}},
        {R"(<slider title="s" param="200" type="hiddenandvarying"/>)",
         {{"hidding-color", juce::Colour(0xff555555u)},
          {"min-alpha", 0.5f},
          {"max-alpha", 1.0f},
          {"alpha-origin", 0.5f},
          {"positive-color", unset},
          {"neutral-color", unset},
          {"negative-color", unset}}},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Build(c.element), "") << c.element;
        const AttributesDescription& description = Slider().GetAttributesDescription();
        for (const auto& [entry, value] : c.entries)
        {
            const AttributeInfo& info = description.GetAttributeInfo(entry);
            // The types are compared first, so a default of the wrong kind is reported as such and
            // not as a mere difference in value.
            ASSERT_EQ(info.mType, AttributeTypeOf(value)) << entry;
            EXPECT_TRUE(info.mDefault == value) << entry;
        }
    }
    // The slider here is the last one built, of the type that accepts this attribute, so the
    // exception shows that the description leaves it out.
    EXPECT_THROW(Slider().GetAttributesDescription().GetAttributeInfo("hide-component-mode"), std::out_of_range);
}

} // namespace
