// The parametric equaliser editor ("param-eq") built from GUI documents: its display model
// (tables, sections, axis), the points and their drags, the band selection, the painting and
// the creation errors.

#include "jucecorvanelib/src/widgets/tests/helpers/MeterTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/filterScreen/ParamEQEditor.h"
#include "jucecorvanelib/src/widgets/filterScreen/ParamEQSections.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using ::testing::HasSubstr;
using Kind = DeclarativeUI::FakeParameter::Kind;

constexpr std::int32_t kFirstEntry = 500; // entry i is parameter 500 + i
constexpr std::int32_t kSelection = kFirstEntry + 18;

class ParamEQEditor : public MeterGui
{
protected:
    ParamEQEditor()
    {
        for (int i = 0; i < 18; ++i)
            mExtraRows[kFirstEntry + i] = {Kind::Continuous, "EQ " + std::to_string(i), 0, 0.5f, 0.5f, {}};
        for (const int on : {2, 6, 10, 14, 17})
            mExtraRows[kFirstEntry + on].mValue = 0.0f;
        mExtraRows[kSelection] = {Kind::Discrete, "Band", 5, 0.0f, 0.0f, {}};
    }

    /// The parameter list of `count` entries from `first` on.
    static std::string Params(int count, std::int32_t first = kFirstEntry)
    {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += "<multiple_params param=\"" + std::to_string(first + i) + "\"/>";
        return list;
    }
    std::string BuildEq(const std::string& attributes, int entries = 18, std::int32_t first = kFirstEntry)
    {
        return Build("<param-eq title=\"eq\" x=\"0\" y=\"0\" w=\"201\" h=\"61\" " + attributes + ">" +
                     Params(entries, first) + "</param-eq>");
    }
    ParamEQ& Eq(const std::string& attributes = "color=\"#FFFFFFFF\"", int entries = 18)
    {
        const std::string error = BuildEq(attributes, entries);
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<ParamEQ>("eq");
    }
    void Set(int entry, float value) { mBuilder->mTable.SetValue(kFirstEntry + entry, value); }
    float Value(int entry) { return mBuilder->mTable.Find(kFirstEntry + entry)->mValue; }
    static juce::MouseEvent On(DraggablePoint& point, juce::Point<float> at, juce::Point<float> down,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return DeclarativeUI::MouseOn(point, at, down, mods);
    }
};

TEST_F(ParamEQEditor, DisplayModelAgainstItsTables)
{
    ParamEQ& eq = Eq();
    // All bands off: flat at 0 dB, every point hidden.
    EXPECT_DOUBLE_EQ(eq.LevelAt(1000.0), 0.0);
    const juce::Rectangle<float> flat = eq.GetCurvePath().getBounds();
    EXPECT_FLOAT_EQ(flat.getHeight(), 0.0f);
    EXPECT_FLOAT_EQ(flat.getY(), static_cast<float>(eq.LevelToY(0.0)));
    for (int band = 0; band < ParamEQ::kBands; ++band)
        EXPECT_FALSE(eq.GetPoint(band).isVisible()) << band;

    // The axis: 12 Hz at the left edge, 20 kHz at the right, levels -30..30 over the plot.
    EXPECT_DOUBLE_EQ(eq.FrequencyToX(12.0), 0.0);
    EXPECT_DOUBLE_EQ(eq.FrequencyToX(20000.0), std::floor(200.0 * std::log(20000.0 / 12.0) / std::log(1666.0)));
    EXPECT_DOUBLE_EQ(eq.LevelToY(30.0), 1.0);
    EXPECT_DOUBLE_EQ(eq.LevelToY(-30.0), 61.0);
    EXPECT_DOUBLE_EQ(eq.LevelToY(45.0), 1.0) << "clamped";
    // Frequency ends and the table between them; Q and its inversion.
    struct Case
    {
        double value;
        double frequency;
    };
    for (const Case c : {Case{0.0, 20.0}, Case{1.0, 20000.0}, Case{0.5, 2018.0}, Case{0.05, 75.0525}, Case{-1.0, 20.0}})
        EXPECT_NEAR(eq.BandFrequency(1, c.value), c.frequency, 1e-3) << c.value;
    EXPECT_DOUBLE_EQ(eq.QOfValue(0.0), 1.0);
    EXPECT_DOUBLE_EQ(eq.QOfValue(0.5), 6.0);
    ParamEQ& inverted = Eq("inverted-q=\"1\"");
    EXPECT_DOUBLE_EQ(inverted.QOfValue(0.0), 20.0);
    EXPECT_DOUBLE_EQ(inverted.QOfValue(1.0), 1.0);
}

TEST_F(ParamEQEditor, APeaksWidthIsOneOverItsQScaledAgainstThreeDecades)
{
    ParamEQ& eq = Eq();
    Set(6, 1.0f);
    Set(4, 1.0f);
    const double centre = eq.BandFrequency(1, 0.5);
    // The axis spans 1666:1, so each Q is scaled by 2^(1 - log10(1666) / 3), about 0.86.
    const double spread = std::pow(2.0, 1.0 - std::log10(1666.0) / 3.0);
    struct Case
    {
        float value;
        double q;
    };
    for (const Case c : {Case{0.5f, 6.0}, Case{0.0f, 1.0}})
    {
        Set(5, c.value);
        const ParamEQSection section = DesignParamEQSection(ParamEQBandKind::kPeak, centre, 10.0, 1.0 / (c.q * spread));
        for (const double ratio : {0.5, 1.5, 3.0})
            EXPECT_NEAR(eq.LevelAt(centre * ratio),
                        -20.0 * std::log10(section.Magnitude(centre * ratio * kParamEQOmegaScale)), 1e-6)
                << "Q " << c.q << " at " << ratio;
    }
}

TEST_F(ParamEQEditor, BandsShapeTheCurve)
{
    ParamEQ& eq = Eq();
    // Peak 1 on at full gain (x10, +20 dB): exactly +20 dB at its centre.
    Set(6, 1.0f);
    Set(4, 1.0f);
    const double centre = eq.BandFrequency(1, 0.5);
    EXPECT_NEAR(eq.LevelAt(centre), 20.0, 1e-6);
    EXPECT_TRUE(eq.GetPoint(1).isVisible());
    EXPECT_EQ(eq.GetPoint(1).getBounds().getCentreX(), static_cast<int>(eq.FrequencyToX(centre)));
    EXPECT_EQ(eq.GetPoint(1).getBounds().getCentreY(), 1) << "gain 1 at the top";
    // A wider Q (lower value) lifts the curve an octave away.
    const double narrow = eq.LevelAt(centre * 2.0);
    Set(5, 0.0f);
    EXPECT_GT(eq.LevelAt(centre * 2.0), narrow + 3.0);
    // Off again: the band drops out of the product and hides its point.
    Set(6, 0.0f);
    EXPECT_DOUBLE_EQ(eq.LevelAt(centre), 0.0);
    EXPECT_FALSE(eq.GetPoint(1).isVisible());

    // The low shelf at gain value 0.25 (x0.55): its level far below the corner.
    Set(2, 1.0f);
    Set(1, 0.25f);
    Set(0, 0.5f);
    EXPECT_NEAR(eq.LevelAt(12.0), 20.0 * std::log10(0.55), 0.05);
    EXPECT_NEAR(eq.LevelAt(19000.0), 0.0, 0.05);

    // The cuts of the other two kinds at the same gain: the high shelf far above its corner,
    // the peak at its centre.
    Set(2, 0.0f);
    Set(17, 1.0f);
    Set(16, 0.25f);
    Set(15, 0.5f);
    EXPECT_NEAR(eq.LevelAt(20000.0), 20.0 * std::log10(0.55), 0.01);
    EXPECT_NEAR(eq.LevelAt(12.0), 0.0, 0.01);
    Set(17, 0.0f);
    Set(6, 1.0f);
    Set(4, 0.25f);
    EXPECT_NEAR(eq.LevelAt(centre), 20.0 * std::log10(0.55), 1e-6);
    EXPECT_LT(eq.LevelAt(centre * 2.0), 0.0);
}

TEST_F(ParamEQEditor, DragsWriteFrequencyGainAndQ)
{
    ParamEQ& eq = Eq();
    Set(6, 1.0f);
    Set(2, 1.0f);
    DraggablePoint& peak = eq.GetPoint(1);
    const juce::Point<float> down{5.0f, 5.0f};
    peak.mouseDown(On(peak, down, down));
    EXPECT_EQ(eq.GetSelectedBand(), 0) << "no selection parameter: nothing selected";
    eq.PointDragged(&peak, 1, {static_cast<int>(eq.FrequencyToX(1204.197)), 16}, On(peak, down, down));
    EXPECT_NEAR(Value(3), 0.4f, 0.01f);
    EXPECT_NEAR(Value(4), 1.0f - 15.0f / 60.0f, 1e-6f);
    // Right drag down by 30 pixels lowers the Q value by 30 / 60 from its press value.
    peak.mouseUp(On(peak, down, down));
    Set(5, 0.8f);
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    peak.mouseDown(On(peak, down, down, right));
    eq.PointDragged(&peak, 1, {40, 40}, On(peak, down + juce::Point<float>(0.0f, 30.0f), down, right));
    EXPECT_NEAR(Value(5), 0.3f, 1e-6f);
    EXPECT_NEAR(Value(3), 0.4f, 0.01f) << "a right drag leaves frequency and gain";
    peak.mouseUp(On(peak, down, down, right));
    // Shelves ignore right drags.
    DraggablePoint& shelf = eq.GetPoint(0);
    const float before = Value(0);
    shelf.mouseDown(On(shelf, down, down, right));
    eq.PointDragged(&shelf, 0, {150, 40}, On(shelf, down + juce::Point<float>(0.0f, 30.0f), down, right));
    shelf.mouseUp(On(shelf, down, down, right));
    EXPECT_FLOAT_EQ(Value(0), before);
    // A double click resets the gain, not with the right button.
    Set(4, 0.9f);
    eq.PointDoubleClicked(&peak, 1, On(peak, down, down, right));
    EXPECT_FLOAT_EQ(Value(4), 0.9f);
    eq.PointDoubleClicked(&peak, 1, On(peak, down, down));
    EXPECT_FLOAT_EQ(Value(4), 0.5f);
}

TEST_F(ParamEQEditor, AFrequencyParameterMappedInHertzGivesItsBandARange)
{
    using MappingTools::PotardMapper;
    mExtraMappings[kFirstEntry + 3] = PotardMapper(100.0f, 1000.0f, MappingTools::kMappingLinear, 1.0f);  // band 1
    mExtraMappings[kFirstEntry + 7] = PotardMapper(1000.0f, 100.0f, MappingTools::kMappingLinear, 1.0f);  // band 2
    mExtraMappings[kFirstEntry + 11] = PotardMapper(-50.0f, 1000.0f, MappingTools::kMappingLinear, 1.0f); // band 3
    ParamEQ& eq = Eq();
    struct Case
    {
        int band;
        double value;
        double frequency;
    };
    // The table's 20..20000 Hz spread over the range; a range downwards or below 0 Hz is none.
    for (const Case& c : {Case{1, 0.0, 100.0}, Case{1, 1.0, 1000.0}, Case{1, 0.5, 100.0 + 900.0 * (2018.0 - 20.0) / 19980.0},
                          Case{2, 1.0, 20000.0}, Case{2, 0.5, 2018.0}, Case{3, 0.0, 20.0}, Case{3, 1.0, 20000.0},
                          Case{4, 0.5, 2018.0}})
        EXPECT_NEAR(eq.BandFrequency(c.band, c.value), c.frequency, 1e-3) << c.band << " " << c.value;

    // The drag inverts it: a pixel is taken back through the range onto the table.
    for (const double v : {0.1, 0.35, 0.5, 0.8})
    {
        const double x = eq.FrequencyToX(eq.BandFrequency(1, v)) + 0.5;
        const double inverse = eq.XToBandValue(1, x);
        EXPECT_NEAR(eq.BandFrequency(1, inverse), eq.XToFrequency(x), 1e-3 * eq.XToFrequency(x)) << v;
    }
    EXPECT_DOUBLE_EQ(eq.XToBandValue(1, eq.FrequencyToX(1500.0)), 1.0) << "above the range: the top";
    EXPECT_DOUBLE_EQ(eq.XToBandValue(1, eq.FrequencyToX(50.0)), 0.0) << "below the range: the bottom";
    Set(6, 1.0f);
    DraggablePoint& peak = eq.GetPoint(1);
    const juce::Point<float> down{5.0f, 5.0f};
    peak.mouseDown(On(peak, down, down));
    eq.PointDragged(&peak, 1, {static_cast<int>(eq.FrequencyToX(2000.0)), 30}, On(peak, down, down));
    peak.mouseUp(On(peak, down, down));
    EXPECT_FLOAT_EQ(Value(3), 1.0f) << "a drag past the range's top writes 1";
}

TEST_F(ParamEQEditor, SelectionParameterAndShortLists)
{
    ParamEQ& eq = Eq("", 19);
    DraggablePoint& third = eq.GetPoint(3);
    const juce::Point<float> down{5.0f, 5.0f};
    third.mouseDown(On(third, down, down));
    third.mouseUp(On(third, down, down));
    EXPECT_EQ(eq.GetSelectedBand(), 3);
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kSelection)->mValue, 0.75f);
    mBuilder->mTable.SetValue(kSelection, 0.5f); // item 2
    EXPECT_EQ(eq.GetSelectedBand(), 2);
    eq.SelectBand(5);
    EXPECT_EQ(eq.GetSelectedBand(), 2);

    // A list shorter than 18: the missing entries are absent, their bands keep the defaults
    // and drags write nothing for them.
    ParamEQ& shortList = Eq("", 5);
    EXPECT_FLOAT_EQ(shortList.GetBandFrequencyValue(4), 0.7f);
    EXPECT_FLOAT_EQ(shortList.GetBandGainValue(4), 0.6f);
    EXPECT_FALSE(shortList.IsBandOn(4));
    EXPECT_FLOAT_EQ(shortList.GetBandQValue(1), 0.5f);
    DraggablePoint& high = shortList.GetPoint(4);
    high.mouseDown(On(high, down, down));
    EXPECT_NO_THROW(shortList.PointDragged(&high, 4, {20, 20}, On(high, down, down)));
    high.mouseUp(On(high, down, down));
    EXPECT_FLOAT_EQ(shortList.GetBandFrequencyValue(4), 0.7f);
}

TEST(ParamEQSectionsTable, ShelfBoostsDisplayTheirInverseGainOnTheirSide)
{
    constexpr double kPi = 3.14159265358979323846;
    struct Case
    {
        ParamEQBandKind kind;
        double gain;
        double w;
        double magnitude;
    };
    for (const Case& c : {Case{ParamEQBandKind::kLowShelf, 4.0, 0.0, 0.25}, Case{ParamEQBandKind::kLowShelf, 4.0, kPi, 1.0},
                          Case{ParamEQBandKind::kHighShelf, 4.0, kPi, 0.25}, Case{ParamEQBandKind::kHighShelf, 4.0, 0.0, 1.0},
                          Case{ParamEQBandKind::kHighShelf, 1.0, kPi, 1.0}, Case{ParamEQBandKind::kLowShelf, 0.25, 0.0, 4.0}})
    {
        const ParamEQSection section = DesignParamEQSection(c.kind, 1000.0, c.gain, 1.0);
        EXPECT_NEAR(section.Magnitude(c.w), c.magnitude, 1e-6)
            << static_cast<int>(c.kind) << " gain " << c.gain << " at " << c.w;
    }
}

TEST(ParamEQSectionsTable, AxisTextsKeepOneFlooredDecimal)
{
    const std::pair<double, const char*> cases[] = {
        {12.0, "12"}, {130.19, "130.1"}, {999.99, "999.9"}, {1000.0, "1K"}, {1250.0, "1.2K"}, {1999.0, "1.9K"}, {20000.0, "20K"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatParamEQAxisValue(value), text) << value;
}

TEST_F(ParamEQEditor, ASelectionFromTheModelIsWrittenBackAsItsBand)
{
    ParamEQ& eq = Eq("", 19);
    // The table keeps the flag of the last write through a controller; the model's own change
    // below makes none.
    mBuilder->mTable.mLastValueNotify = true;
    mBuilder->mTable.SetValue(kSelection, 0.5f); // item 2
    EXPECT_EQ(eq.GetSelectedBand(), 2);
    EXPECT_EQ(mBuilder->mTable.mLastValueNotify, std::optional<bool>(false))
        << "the band's value is written back, without notification";
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kSelection)->mValue, 0.5f);
}

TEST_F(ParamEQEditor, ADragIsOneGesturePerParameter)
{
    mPrepareBuilder = [](WidgetTestBuilder& builder) { builder.mParameters.mRecordGestures = true; };
    ASSERT_EQ(BuildEq("", 18, 700), "");
    ParamEQ& eq = Find<ParamEQ>("eq");
    mBuilder->mParameters.mJournal.clear();
    DraggablePoint& peak = eq.GetPoint(2);
    const juce::Point<float> down{5.0f, 5.0f};
    peak.mouseDown(On(peak, down, down));
    eq.PointDragged(&peak, 2, {50, 20}, On(peak, down, down));
    eq.PointDragged(&peak, 2, {60, 25}, On(peak, down, down));
    peak.mouseUp(On(peak, down, down));
    std::vector<std::string> edits;
    for (const std::string& line : mBuilder->mParameters.mJournal)
        if (line.rfind("begin", 0) == 0 || line.rfind("end", 0) == 0)
            edits.push_back(line);
    EXPECT_EQ(edits, (std::vector<std::string>{"begin 707", "begin 708", "end 707", "end 708"}));
}

TEST_F(ParamEQEditor, OnlyASelectionTheWidgetMakesIsAGesture)
{
    mPrepareBuilder = [](WidgetTestBuilder& builder) {
        builder.mParameters.mRecordGestures = true;
        builder.mParameters.mItemCounts[718] = 5;
    };
    ASSERT_EQ(BuildEq("", 19, 700), "");
    ParamEQ& eq = Find<ParamEQ>("eq");
    const auto gestures = [this] {
        std::vector<std::string> edits;
        for (const std::string& line : std::exchange(mBuilder->mParameters.mJournal, {}))
            if (line.rfind("begin", 0) == 0 || line.rfind("end", 0) == 0 || line.rfind("set 718", 0) == 0)
                edits.push_back(line);
        return edits;
    };
    (void)gestures();
    // The model's change of the selection (item 0 here) is mirrored without a gesture of its own.
    eq.UpdateViewFromModel(718);
    EXPECT_EQ(gestures(), (std::vector<std::string>{"set 718 0.000000"}));
    // A selection the widget makes by itself outside a press is one whole gesture.
    eq.SelectBand(3);
    EXPECT_EQ(gestures(), (std::vector<std::string>{"begin 718", "set 718 0.750000", "end 718"}));
    EXPECT_EQ(eq.GetSelectedBand(), 3);
}

TEST_F(ParamEQEditor, PaintingShowsCurveFillAndGrid)
{
    ParamEQ& eq = Eq("color=\"#FFFF0000\" freq-lines=\"3\" dB-lines=\"2\"");
    Set(10, 1.0f);
    Set(8, 1.0f); // peak 2 at +20 dB, 2018 Hz
    const juce::Image picture = Draw(eq);
    const int x = static_cast<int>(eq.FrequencyToX(2018.0));
    // The curve near the top of the peak (+20 dB, smoothed a little), the fill (a fifth of the
    // alpha) between it and the middle line.
    int curveTop = -1;
    for (int y = 0; y < 61 && curveTop < 0; ++y)
        if (picture.getPixelAt(x, y).getAlpha() > 200)
            curveTop = y;
    EXPECT_GE(curveTop, 8);
    EXPECT_LE(curveTop, 15);
    EXPECT_GT(picture.getPixelAt(x, curveTop).getRed(), 200);
    const juce::Colour fill = picture.getPixelAt(x, 26);
    EXPECT_GT(fill.getRed(), 250) << fill.toString();
    EXPECT_NEAR(fill.getAlpha(), 51, 1) << "a fifth of the colour's alpha";
    // An inner frequency line, dashed in the grid colour (alpha 51), on a flat stretch.
    const int line = static_cast<int>(eq.FrequencyToX(12.0 * std::pow(1666.0, 1.0 / 3.0)));
    int lit = 0;
    for (int y = 2; y < 28; ++y)
        lit += picture.getPixelAt(line, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT(lit, 5);
    EXPECT_LT(lit, 26) << "dashed";

    // "freq-lines" 1: the two end labels only.
    EXPECT_EQ(FormatParamEQAxisValue(12.0) + "Hz", "12Hz");
    EXPECT_EQ(FormatParamEQAxisValue(20000.0), "20K");

    // Resizing rescales the lines and rebuilds the curve.
    eq.setSize(402, 122);
    EXPECT_FLOAT_EQ(eq.HeightRatio(), 2.0f);
    EXPECT_NEAR(eq.GetCurvePath().getBounds().getY(), eq.LevelToY(20.0), 3.0);
    EXPECT_GT(eq.GetCurvePath().getBounds().getWidth(), 300.0f);
}

TEST_F(ParamEQEditor, CreationErrorsDropOnlyTheEditor)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    // The grid-line count is a plain runtime error naming the source; the image error names its function.
    for (const Case& c :
         {Case{"freq-lines=\"0\"", "mNumGridLines must be greater than 0. jucecorvanelib/src/widgets/ParamEQEditor"},
          Case{"pin-image=\"no_such_pin.png\"",
               "Can't find image no_such_pin.png for param-eq (Corvane::JuceCorvaneLib::ParamEQ::GetParamEQAttribute:"}})
    {
        EXPECT_FALSE(BuildEq(c.attributes).empty()) << c.attributes;
        const std::string error = mBuilder->GetLastError();
        const std::size_t from = error.find(" : ");
        ASSERT_NE(from, std::string::npos) << error;
        const std::string text = error.substr(from + 3);
        EXPECT_EQ(text.substr(0, std::string(c.error).size()), c.error) << c.attributes;
        EXPECT_EQ(mBuilder->FindComponent("eq"), nullptr) << c.attributes;
    }
    EXPECT_EQ(mBuilder->GetLastError().find("ParamEQEditor.cpp"), std::string::npos);
    EXPECT_FALSE(BuildEq("freq-lines=\"0\"").empty());
    EXPECT_EQ(mBuilder->GetLastError().substr(mBuilder->GetLastError().find(" : ") + 3),
              "mNumGridLines must be greater than 0. jucecorvanelib/src/widgets/ParamEQEditor")
        << "a runtime error carries no location of its own";
    const std::string built = BuildEq("color=\"not a colour\"");
    EXPECT_THAT(built + " | " + mBuilder->GetLastError(), HasSubstr("malformed"));
    EXPECT_EQ(mBuilder->FindComponent("eq"), nullptr);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
