// The multi-band equaliser display built from GUI documents: the band responses and their
// total, the points and their drags, the grid, the painting and the creation errors.

#include "jucecorvanelib/src/widgets/tests/helpers/MeterTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/filterScreen/MultiBandEQ.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using Kind = DeclarativeUI::FakeParameter::Kind;

// Ids of the table rows the fixture adds. Markup binds a role to a row by its id, and the tests
// read and write the same row through that id.
constexpr std::int32_t kFreqId = 600;
constexpr std::int32_t kGainId = 601;
constexpr std::int32_t kQId = 602;
constexpr std::int32_t kActiveId = 603;
constexpr std::int32_t kEditedId = 610;

// Fixture for one equaliser display. The constructor fills the parameter rows, a test may then
// change rows or mappings, and Eq() builds the markup and returns the display. Changes meant to
// shape the build, such as limits or item counts, go in before Eq(); later changes go through the
// builder's table, as a change from the model would.
class MultiBandDisplay : public MeterGui
{
protected:
    MultiBandDisplay()
    {
        // 0.05 of the linear 0..20000 Hz range is 1000 Hz, the corner or centre frequency the
        // expected values below are worked out for.
        Row(kFreqId, "Freq", 0.05f, MappingTools::PotardMapper(0.0f, 20000.0f, MappingTools::kMappingLinear, 1.0f));
        // 0.7 of the 30 dB span is 21 dB above -15, so the band starts as a +6 dB boost.
        Row(kGainId, "Gain", 0.7f, MappingTools::PotardMapper(-15.0f, 15.0f, MappingTools::kMappingLinear, 1.0f));
        // With the default mapping the Q in the formulas equals the normalised value: 0.7, whose
        // square is the 0.49 used in the expected responses.
        Row(kQId, "Q", 0.7f, {});
        Row(kActiveId, "Active", 1.0f, {});
        // One item suits a display with one band. Tests that bind this row as "EditedBand" set the
        // item count before they build, because it has to equal the number of bands.
        mExtraRows[kEditedId] = {Kind::Discrete, "Edited", 1, 0.0f, 0.0f, {}};
    }
    // Adds or replaces a continuous row. The value is normalised, 0..1, and the mapping turns it
    // into Hz or dB. Calling it again with the same id overwrites both entries, which the scale
    // test relies on in its loop.
    void Row(std::int32_t id, const std::string& name, float value, const MappingTools::PotardMapper& mapping)
    {
        mExtraRows[id] = {Kind::Continuous, name, 0, value, value, {}};
        mExtraMappings[id] = mapping;
    }
    static std::string Role(std::int32_t id, const std::string& role)
    {
        return "<multiple_params param=\"" + std::to_string(id) + "\" title=\"" + role + "\"/>";
    }
    // A peak band with its four usual roles. Every band made here is bound to the same four rows,
    // so two or three of them in one display share frequency, gain, Q and activity.
    static std::string PeakBand()
    {
        return "<band type=\"Peak\">" + Role(kFreqId, "Freq") + Role(kGainId, "Gain") + Role(kQId, "Q") +
               Role(kActiveId, "Active") + "</band>";
    }
    // Returns the builder's error text, empty on success. The height of 101 leaves 100 steps
    // between the top and bottom row, so the 30 dB axis gives round rows: 0 dB at row 50 and +6 dB
    // at row 30.
    std::string BuildEq(const std::string& children, int width = 300, const std::string& attributes = "")
    {
        return Build("<multibandeq title=\"m\" x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"101\" " +
                     attributes + ">" + children + "</multibandeq>");
    }
    // Builds and looks up the display. A build error is thrown with its text, so a test stops
    // there with the reason instead of going on without a display.
    MultiBandEQ& Eq(const std::string& children, int width = 300, const std::string& attributes = "")
    {
        const std::string error = BuildEq(children, width, attributes);
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<MultiBandEQ>("m");
    }
    // The normalised value held in the table, not the mapped one: a band at 1000 Hz reads 0.05
    // here.
    float Value(std::int32_t id) { return mBuilder->mTable.Find(id)->mValue; }
};

// Checks the peak formula at the centre and two octaves below it, then the same gain as a row and
// as a point position. Switching the band off afterwards must flatten the total.
TEST_F(MultiBandDisplay, BandResponsesAndTheirTotal)
{
    MultiBandEQ& eq = Eq(PeakBand());
    Band& band = eq.GetBand(0);
    EXPECT_FLOAT_EQ(band.GetFreq(), 1000.0f);
    EXPECT_NEAR(band.GetGain(), 6.0f, 1e-5f);
    // +6 dB at 1 kHz: the total there is 10^(6/20), drawn at (1 - 21/30) x (H - 1).
    band.SetFrequencies({1000.0f, 250.0f});
    // The magnitudes come out in the order of the frequencies set just before, so index 0 is 1 kHz
    // and index 1 is 250 Hz.
    band.ComputeResponse(false);
    EXPECT_NEAR(band.GetMagnitudes()[0], std::pow(10.0, 6.0 / 20.0), 1e-4);
    // w is the squared frequency ratio, (250/1000)^2 = 0.0625, and g is w over Q squared. At the
    // centre w is 1, the (1 - w) terms vanish and the formula gives a2 itself; at 250 Hz it gives
    // about 1.096.
    const double w = 0.0625, g = w / 0.49, a2 = std::pow(10.0, 6.0 / 20.0);
    EXPECT_NEAR(band.GetMagnitudes()[1], std::sqrt((a2 * g + (1 - w) * (1 - w)) / (g / a2 + (1 - w) * (1 - w))), 1e-5);
    EXPECT_NEAR(eq.MagnitudeToY(static_cast<float>(std::pow(10.0, 0.3))), (1.0f - 21.0f / 30.0f) * 100.0f, 1e-3f);
    // The point sits at the band's frequency and gain.
    const juce::Point<int> centre = eq.GetPoint(0).getBounds().getCentre();
    // The axis is logarithmic from 10 Hz, and 3.4771214 is log10(3000), so it ends at 30 kHz. 1
    // kHz lies two decades in: 299 x 2 / 3.477 is about column 172 of 300.
    EXPECT_NEAR(centre.x, 299.0 * (std::log10(1000.0) - 1.0) / 3.4771214, 1.0);
    EXPECT_NEAR(centre.y, (1.0 - 21.0 / 30.0) * 100.0, 1.0);

    // "Active" at 0.3: the band drops out of the total and its point hides.
    mBuilder->mTable.SetValue(kActiveId, 0.3f);
    EXPECT_FALSE(band.IsActive());
    EXPECT_FALSE(eq.GetPoint(0).isVisible());
    // The totals are rows, not magnitudes. 0 dB lies at (1 - 15/30) x 100 = 50, so with its only
    // band off the whole curve rests on the middle row.
    for (const float y : eq.GetTotals())
        ASSERT_FLOAT_EQ(y, 50.0f);
}

TEST_F(MultiBandDisplay, ShelvesFollowTheirFormulasAndTheWheelMovesQByTheGainsSign)
{
    const auto shelf = [](const char* type) {
        return std::string("<band type=\"") + type + "\">" + Role(kFreqId, "Freq") + Role(kGainId, "Gain") +
               Role(kQId, "Q") + Role(kActiveId, "Active") + "</band>";
    };
    // For shelves a is the square root of the linear gain, 10^(6/40), about 1.41. At the corner w
    // is 1, num equals den and the magnitude is a, which is +3 dB, half of the 6 dB.
    const double a = std::pow(10.0, 6.0 / 40.0), w = 0.0625, q2 = 0.49;
    const double g = a * w / q2, num = (a - w) * (a - w) + g, den = (1 - a * w) * (1 - a * w) + g;
    for (const bool low : {true, false})
    {
        MultiBandEQ& eq = Eq(shelf(low ? "LowShelf" : "HiShelf"));
        Band& band = eq.GetBand(0);
        band.SetFrequencies({250.0f, 1000.0f});
        band.ComputeResponse(false);
        // The high shelf uses the inverse quotient of the low one. At 250 Hz the low shelf is
        // therefore close to its full gain, about 1.99, and the high shelf close to 1.
        EXPECT_NEAR(band.GetMagnitudes()[0], low ? a * std::sqrt(num / den) : a * std::sqrt(den / num), 1e-5) << low;
        EXPECT_NEAR(band.GetMagnitudes()[1], a, 1e-5) << "half the gain at the corner: " << low;
    }

    MultiBandEQ& eq = Eq(PeakBand());
    DraggablePoint& point = eq.GetPoint(0);
    const juce::MouseEvent event = DeclarativeUI::MouseOn(point, {5.0f, 5.0f}, {5.0f, 5.0f});
    juce::MouseWheelDetails wheel{};
    // A wheel step of 0.1 moves the normalised Q by 0.1. The sign depends on isReversed and on
    // whether the band boosts or cuts, so the three calls give 0.8, 0.7 and 0.8.
    wheel.deltaY = 0.1f;
    eq.PointWheelMoved(&point, 0, event, wheel);
    EXPECT_NEAR(Value(kQId), 0.8f, 1e-5f) << "a boost: the wheel's own direction";
    wheel.isReversed = true;
    eq.PointWheelMoved(&point, 0, event, wheel);
    EXPECT_NEAR(Value(kQId), 0.7f, 1e-5f) << "reversed";
    // -6 dB makes the band a cut while the wheel stays reversed. The two sign changes cancel, and
    // Q rises again.
    eq.GetBand(0).SetFreqAndGain(1000.0f, -6.0f);
    eq.PointWheelMoved(&point, 0, event, wheel);
    EXPECT_NEAR(Value(kQId), 0.8f, 1e-5f) << "a cut turns the reversed wheel round again";
}

TEST_F(MultiBandDisplay, ColourSlotsTakeHexadecimalTextAndRefuseTheRest)
{
    MultiBandEQ& eq = Eq(PeakBand());
    using SetText = void(const std::string&);
    // The text is eight hexadecimal digits with alpha first: 8000FF00 is green at alpha 0x80.
    ASSERT_TRUE(DeclarativeUI::CallSlot<SetText>(eq, "SetAlphaColor", std::string("8000FF00")));
    EXPECT_EQ(eq.GetAlphaColour(), juce::Colour(0x8000FF00u));
    ASSERT_TRUE(DeclarativeUI::CallSlot<SetText>(eq, "SetPointsColor", std::string("FF112233")));
    EXPECT_EQ(eq.GetPoint(0).GetStyle().mMainColour, juce::Colour(0xFF112233u));
    // No hexadecimal digit: logged on the message loop, nothing changes (a throw would end the program).
    LogCapture log({"gui"});
    DeclarativeUI::CallSlot<SetText>(eq, "SetAlphaColor", std::string("not hex"));
    DeclarativeUI::CallSlot<SetText>(eq, "SetPointsColor", std::string(""));
    EXPECT_EQ(eq.GetAlphaColour(), juce::Colour(0x8000FF00u));
    EXPECT_EQ(eq.GetPoint(0).GetStyle().mMainColour, juce::Colour(0xFF112233u));
    EXPECT_TRUE(log.Contains("m: SetAlphaColor: not a hexadecimal colour: not hex"));
    EXPECT_TRUE(log.Contains("m: SetPointsColor: not a hexadecimal colour: "));
}

TEST_F(MultiBandDisplay, DragsClampToTheBandLimitsAndMoveQ)
{
    // A narrower frequency and gain range than the axis.
    mExtraMappings[kFreqId] = MappingTools::PotardMapper(100.0f, 5000.0f, MappingTools::kMappingLinear, 1.0f);
    // These limits have to be in place before Eq(). They are narrower than the axis on both sides,
    // so a drag to a corner of the display ends at the band's limit and not at the axis end.
    mExtraMappings[kGainId] = MappingTools::PotardMapper(-12.0f, 12.0f, MappingTools::kMappingLinear, 1.0f);
    MultiBandEQ& eq = Eq(PeakBand());
    DraggablePoint& point = eq.GetPoint(0);
    const juce::Point<float> down{10.0f, 10.0f};
    point.mouseDown(DeclarativeUI::MouseOn(point, down, down));
    // Column 0 stands for 10 Hz and row 100 for -15 dB. Both lie outside the band's ranges, so it
    // stops at 100 Hz and -12 dB, which are normalised 0 in the narrowed mappings.
    eq.PointDragged(&point, 0, {0, 100}, DeclarativeUI::MouseOn(point, down, down));
    point.mouseUp(DeclarativeUI::MouseOn(point, down, down));
    EXPECT_FLOAT_EQ(eq.GetBand(0).GetFreq(), 100.0f);
    EXPECT_FLOAT_EQ(eq.GetBand(0).GetGain(), -12.0f);
    EXPECT_FLOAT_EQ(Value(kFreqId), 0.0f);
    EXPECT_FLOAT_EQ(Value(kGainId), 0.0f);

    // A right drag 60 pixels upwards on a boost lowers the normalised Q by 0.1; on a cut raises it.
    mBuilder->mTable.SetValue(kGainId, 0.75f);
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    point.mouseDown(DeclarativeUI::MouseOn(point, down, down, right));
    // The 60 pixels come from the event's distance to its press position, not from the {0, 0}
    // handed over as the point's position. On this +6 dB boost Q goes from 0.7 to 0.6.
    eq.PointDragged(&point, 0, {0, 0}, DeclarativeUI::MouseOn(point, down - juce::Point<float>(0.0f, 60.0f), down, right));
    point.mouseUp(DeclarativeUI::MouseOn(point, down, down, right));
    EXPECT_NEAR(Value(kQId), 0.6f, 1e-5f);
    // 0.25 of the -12..12 dB range is -6 dB, a cut. The same upward drag now adds 0.1 and brings Q
    // from 0.6 back to 0.7.
    mBuilder->mTable.SetValue(kGainId, 0.25f);
    point.mouseDown(DeclarativeUI::MouseOn(point, down, down, right));
    eq.PointDragged(&point, 0, {0, 0}, DeclarativeUI::MouseOn(point, down - juce::Point<float>(0.0f, 60.0f), down, right));
    point.mouseUp(DeclarativeUI::MouseOn(point, down, down, right));
    EXPECT_NEAR(Value(kQId), 0.7f, 1e-5f);
    // A double click sets 0 dB.
    eq.PointDoubleClicked(&point, 0, DeclarativeUI::MouseOn(point, down, down));
    // 0 dB is the middle of -12..12 dB, hence normalised 0.5.
    EXPECT_FLOAT_EQ(Value(kGainId), 0.5f);
}

// A band's own "FreqControl" parameter takes the frequency writes; the default mappings replace
// the parameters' ranges as the band's limits.
TEST_F(MultiBandDisplay, AFrequencyControlAndTheDefaultMappings)
{
    constexpr std::int32_t kControlId = 620;
    // The control's own mapping starts at 0 Hz while the default range starts at 20 Hz. Normalised
    // by its own mapping, 20 Hz would be 0.001, so the 0 expected below shows which range was
    // used.
    Row(kControlId, "Control", 0.5f, MappingTools::PotardMapper(0.0f, 20000.0f, MappingTools::kMappingLinear, 1.0f));
    MultiBandEQ& eq = Eq("<band type=\"Peak\" default-freq-mapping=\"1\" default-gain-mapping=\"1\">" + Role(kFreqId, "Freq") +
                         Role(kGainId, "Gain") + Role(kQId, "Q") + Role(kActiveId, "Active") +
                         Role(kControlId, "FreqControl") + "</band>");
    DraggablePoint& point = eq.GetPoint(0);
    const juce::Point<float> down{10.0f, 10.0f};
    point.mouseDown(DeclarativeUI::MouseOn(point, down, down));
    // A position far outside the display on both axes, so only the band's limits can determine the
    // result.
    eq.PointDragged(&point, 0, {-1000, 1000}, DeclarativeUI::MouseOn(point, down, down));
    point.mouseUp(DeclarativeUI::MouseOn(point, down, down));
    EXPECT_FLOAT_EQ(eq.GetBand(0).GetFreq(), 20.0f) << "the default 20 Hz .. 20 kHz range";
    EXPECT_FLOAT_EQ(eq.GetBand(0).GetGain(), -15.0f) << "the default -15 .. 15 dB range";
    EXPECT_FLOAT_EQ(Value(kControlId), 0.0f) << "normalised in the default range";
    EXPECT_FLOAT_EQ(Value(kFreqId), 0.05f) << "the frequency parameter itself is not written";
    EXPECT_FLOAT_EQ(Value(kGainId), 0.0f);
}

// The edited-band parameter selects a point, and a press on a point makes its band the edited one.
TEST_F(MultiBandDisplay, ThePressedPointBecomesTheEditedBand)
{
    // Two items for two bands; a differing count makes the creation fail. It has to be set before
    // the build.
    mExtraRows[kEditedId].mItemCount = 2;
    MultiBandEQ& eq = Eq(Role(kEditedId, "EditedBand") + PeakBand() + PeakBand());
    EXPECT_EQ(eq.GetSelectedPoint(), 0);
    DraggablePoint& point = eq.GetPoint(1);
    const juce::Point<float> down{5.0f, 5.0f};
    point.mouseDown(DeclarativeUI::MouseOn(point, down, down));
    point.mouseUp(DeclarativeUI::MouseOn(point, down, down));
    EXPECT_FLOAT_EQ(Value(kEditedId), 1.0f) << "item 1 of 2";
    EXPECT_EQ(eq.GetSelectedPoint(), 1);
    // Written straight to the table with no press, so the selection has to follow the parameter
    // itself.
    mBuilder->mTable.SetValue(kEditedId, 0.0f);
    EXPECT_EQ(eq.GetSelectedPoint(), 0) << "a change from the model";
}

// The scale parameter draws the curve's distance from the middle row scaled by its value.
TEST_F(MultiBandDisplay, TheScaleParameterFlattensTheDrawnCurve)
{
    constexpr std::int32_t kScaleId = 640;
    // The +6 dB peak is 20 rows above middle row 50. Scale 1 keeps it at row 30, and scale 0.5
    // leaves 10 rows, which puts it at row 40.
    for (const auto& [scale, row] : {std::pair{1.0f, 30}, std::pair{0.5f, 40}})
    {
        SCOPED_TRACE(scale);
        Row(kScaleId, "Scale", scale, {});
        MultiBandEQ& eq = Eq(Role(kScaleId, "Scale") + PeakBand(), 300, "border-color=\"#FFFF0000\"");
        const int x = eq.GetPoint(0).getBounds().getCentreX();
        const juce::Image picture = Draw(eq);
        // Accepts red in the expected row or in either neighbour, so a curve drawn one pixel off
        // or spread over two rows still counts.
        const auto redNear = [&](int y) {
            return std::max({picture.getPixelAt(x, y - 1).getRed(), picture.getPixelAt(x, y).getRed(),
                             picture.getPixelAt(x, y + 1).getRed()}) > 150;
        };
        EXPECT_TRUE(redNear(row)) << "the +6 dB peak, 20 px above the middle, times the scale";
        // The other case's row must hold no red, which rules out a curve that ignores the scale.
        EXPECT_FALSE(redNear(row == 30 ? 40 : 30));
    }
}

TEST_F(MultiBandDisplay, GridColumnsAndPainting)
{
    // The curve takes the colour of the element's stroke drawable.
    MultiBandEQ& eq = Eq(PeakBand(), 300, "grid-color=\"#FF00FF00\" border-color=\"#FFFF0000\" alpha-color=\"#FF0000FF\"");
    // The wider layout gives the logarithmic columns room. Columns and frequencies are read only
    // after it, since they belong to the current width.
    eq.setSize(1000, 101);
    ASSERT_EQ(eq.GetMajorGridColumns().size(), 3u);
    const double majors[] = {100.0, 1000.0, 10000.0};
    for (std::size_t i = 0; i < 3; ++i)
    {
        // A grid column is the first one whose frequency reaches the decade, so the column to its
        // left must still be below it.
        const auto c = static_cast<std::size_t>(eq.GetMajorGridColumns()[i]);
        EXPECT_GE(eq.GetFrequencies()[c], majors[i]);
        EXPECT_LT(eq.GetFrequencies()[c - 1], majors[i]);
    }
    EXPECT_GT(eq.GetMinorGridColumns().size(), 20u);

    const juce::Image picture = Draw(eq);
    const auto major = static_cast<int>(eq.GetMajorGridColumns()[0]);
    EXPECT_EQ(picture.getPixelAt(major, 5).getGreen(), 255) << "a major line, full height";
    // Column 10 of 1000 lies near 11 Hz, far enough below the 1 kHz peak for the curve to stay on
    // the 0 dB row.
    EXPECT_GT(picture.getPixelAt(10, 50).getRed(), 200) << "the curve, flat at 0 dB";
    // The fill is strongest at the edges and clear at the middle.
    const int x = static_cast<int>(eq.GetPoint(0).getBounds().getCentreX()) + 3;
    EXPECT_GT(picture.getPixelAt(x, 40).getBlue(), 0);
    // Minor lines carry half the grid colour's alpha.
    int minorColumn = -1;
    // Looks for a minor column that is not also a major one, because a major line there would hide
    // the half alpha being checked.
    for (const int c : eq.GetMinorGridColumns())
        if (std::find(eq.GetMajorGridColumns().begin(), eq.GetMajorGridColumns().end(), c) ==
            eq.GetMajorGridColumns().end())
        {
            minorColumn = c;
            break;
        }
    // Stops here if none was found, since -1 is no column of the picture.
    ASSERT_GT(minorColumn, 0);
    EXPECT_EQ(picture.getPixelAt(major, 5).getAlpha(), 255);
    EXPECT_EQ(picture.getPixelAt(minorColumn, 5).getAlpha(), 128);
    // The halving is in the alpha alone: the colour itself stays almost full green.
    EXPECT_GT(picture.getPixelAt(minorColumn, 5).getGreen(), 240);

    // The foreground colour is not the curve's: without a stroke colour the curve is not drawn.
    MultiBandEQ& plain = Eq(PeakBand(), 300, "fg-color=\"#FFFF0000\"");
    plain.setSize(1000, 101);
    EXPECT_EQ(Draw(plain).getPixelAt(10, 50).getRed(), 0);
}

// Each layout makes every point a square of 64 x the UI scale, truncated, centred on its band.
TEST_F(MultiBandDisplay, PointsAreSquaresOfTheScaledSide)
{
    struct Case
    {
        float scale;
        int side;
    };
    DeclarativeUI::GLRenderState state;
    // The scale reaches the points through the root's render state, so the state is attached
    // before the displays are built.
    mRoot.SetRenderState(&state);
    // 64 x 0.7 is 44.8, which shows the truncation: the side is 44, not 45.
    for (const Case& c : {Case{1.0f, 64}, Case{1.5f, 96}, Case{0.7f, 44}})
    {
        state.mUIScale = c.scale;
        MultiBandEQ& eq = Eq(PeakBand());
        // A width other than the built 300 makes the component lay itself out again; setting an
        // unchanged size would not.
        eq.setSize(400, 101);
        const juce::Rectangle<int> bounds = eq.GetPoint(0).getBounds();
        EXPECT_EQ(bounds.getWidth(), c.side) << c.scale;
        EXPECT_EQ(bounds.getHeight(), c.side) << c.scale;
        EXPECT_NEAR(bounds.getCentreY(), (1.0 - 21.0 / 30.0) * 100.0, 1.0) << "still on the band: " << c.scale;
    }
    // The state is a local of this test. The displays go first and then the root's pointer is
    // cleared, so nothing refers to the state once it is destroyed.
    mRoot.DeleteAllChildren();
    mRoot.SetRenderState(nullptr);
}

// The fill under the curve fades from round(amount x 255) of alpha at the top edge to nothing at
// the middle line; amounts outside 0..1 are held at 0 and 255.
TEST_F(MultiBandDisplay, TheFillFadesFromThePrettyAlphaToClearAtTheMiddle)
{
    struct Case
    {
        const char* amount;
        float alpha;
    };
    // Without the attribute the top alpha is 102, which is 0.4 x 255. An amount of 0.5 gives
    // 127.5, rounded to 128.
    for (const Case& c : {Case{"", 102.0f}, Case{"pretty-alpha-amount=\"0.5\"", 128.0f},
                          Case{"pretty-alpha-amount=\"1.5\"", 255.0f}, Case{"pretty-alpha-amount=\"-0.5\"", 0.0f}})
    {
        SCOPED_TRACE(c.amount);
        MultiBandEQ& eq = Eq(PeakBand(), 300, std::string("alpha-color=\"#FF0000FF\" ") + c.amount);
        const juce::Image picture = Draw(eq);
        // Under the +6 dB peak the fill spans rows 30 to 50 of the 101-row height.
        const int x = eq.GetPoint(0).getBounds().getCentreX() + 3; // beside the 1 kHz grid line
        for (const int y : {34, 40, 46})
        {
            // The fade is measured over the full height at pixel centres and reaches zero at
            // position 0.5. Row 40 gives 40.5/101 = 0.401, so about 0.198 of the top alpha
            // remains: roughly 20 of 102.
            const float position = (static_cast<float>(y) + 0.5f) / 101.0f;
            EXPECT_NEAR(picture.getPixelAt(x, y).getAlpha(), c.alpha * (1.0f - position / 0.5f), 2.5f) << y;
        }
    }
}

// Each case has one reason to fail. The build must report that message with its source location,
// and no component named "m" may exist afterwards.
TEST_F(MultiBandDisplay, CreationErrorsDropOnlyTheDisplay)
{
    struct Case
    {
        std::string children;
        bool editedBand;
        const char* error;
    };
    const std::string three = PeakBand() + PeakBand() + PeakBand();
    mExtraRows[kEditedId].mItemCount = 4;
    // Gives the sixth binding a row of its own, so the band fails for its number of parameters and
    // not for an unknown id.
    mExtraRows[611] = {Kind::Continuous, "Spare", 0, 0.0f, 0.0f, {}};
    // Five bindings are accepted, as the "FreqControl" test shows; the sixth is one too many. The
    // edited-band row merely serves as a fifth parameter here.
    const std::string six = "<band type=\"Peak\">" + Role(kFreqId, "Freq") + Role(kGainId, "Gain") + Role(kQId, "Q") +
                            Role(kActiveId, "Active") + Role(kEditedId, "FreqControl") + Role(611, "Spare") + "</band>";
    const Case cases[] = {
        {"<band type=\"x\">" + Role(kFreqId, "Freq") + Role(kGainId, "Gain") + "</band>", false,
         "[MultiBandEQ] Unknown band type : x."},
        {"<band type=\"Peak\">" + Role(kGainId, "Gain") + "</band>", false, "[MultiBandEQ] Unable to find mandatory parameter(s) : Freq."},
        {"<band type=\"Peak\">" + Role(kFreqId, "Freq") + "</band>", false, "[MultiBandEQ] Unable to find mandatory parameter(s) : Gain."},
        {six, false, "[MultiBandEQ] Too many parameters for a band."},
        {three, true, "multibandeq m: the number of bands (3) must match the number of values in the EditedBand param (4)."},
    };
    for (const Case& c : cases)
    {
        const std::string roles = c.editedBand ? Role(kEditedId, "EditedBand") : "";
        const std::string built =
            Build("<multibandeq title=\"m\" x=\"0\" y=\"0\" w=\"300\" h=\"101\">" + roles + c.children + "</multibandeq>");
        const std::string error = mBuilder->GetLastError();
        // The message may have other text in front of it, so the comparison starts where the
        // expected text is found.
        const std::size_t start = error.find(c.error);
        ASSERT_NE(start, std::string::npos) << error;
        ExpectLocatedText(error.substr(start), c.error, "jucecorvanelib/src/widgets/MultiBandEQ");
        EXPECT_EQ(mBuilder->FindComponent("m"), nullptr) << c.error;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
