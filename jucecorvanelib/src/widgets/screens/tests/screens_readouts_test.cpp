// The passive effect screens and readouts: the parameter label's text, the reverb box, the
// distortion curve and the graduation ruler's marks, with their creation errors.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/widgets/screens/DistortionScreen.h"
#include "jucecorvanelib/src/widgets/screens/GraduationComponent.h"
#include "jucecorvanelib/src/widgets/screens/ParamLabel.h"
#include "jucecorvanelib/src/widgets/screens/ReverbScreen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// Parameters 7, 8 and 9 stay registered for the whole test, while BuildOne replaces the widget
// under test. Parameter 7 starts at 0.5, the middle of a range, so a label over -12 to 12 reads 0
// before anything moves; 8 and 9 start at 0. A test that needs another starting value overwrites
// the entry before it builds.
class ReadoutTest : public test::ButtonFixture
{
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        mBuilder->mParams[7] = test::ButtonTestParam(0, 0.5f, "Transpose");
        mBuilder->mParams[8] = test::ButtonTestParam(0, 0.0f, "Size");
        mBuilder->mParams[9] = test::ButtonTestParam(0, 0.0f, "Mix");
    }
    // Clears the previous build, builds one element and looks the widget up by its title. The
    // tests finish with one widget before they build the next, so keep no reference across two
    // calls.
    template <class T> T& BuildOne(const std::string& element, const std::string& name)
    {
        Reset();
        // It throws because gtest's ASSERT macros work only in functions that return void. The
        // exception ends the test with the builder's own message, before a widget that was never
        // made is looked up.
        if (!Build(element))
            throw std::runtime_error(mBuilder->GetLastError());
        return Get<T>(name);
    }
};

// The label maps the normalised value onto its bounds and cuts the fraction off: 0.75 gives -12 +
// 0.75 x 24 = 6. The label must follow the parameter after creation as well as read it once.
TEST_F(ReadoutTest, ParamLabelShowsTheTruncatedValueAndItsUnit)
{
    ParamLabel& label = BuildOne<ParamLabel>(
        R"(<param-label title="T" x="0" y="0" w="60" h="20" param="7" min-val="-12" max-val="12" unit="st"/>)", "T");
    EXPECT_EQ(label.GetText(), "0 st") << "the value at creation";
    // Bound to its parameter, the label names no main parameter: the main tooltip row carries none.
    std::vector<DeclarativeUI::ParamInfoRow> rows;
    label.FillMainParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mParamId, -1);
    struct Case
    {
        float value;
        const char* text;
    };
    // 0.49 maps to -12 + 11.76 = -0.24 and must read 0, so the cut goes towards zero; rounding
    // down would show -1.
    for (const Case& c : {Case{0.0f, "-12 st"}, Case{0.49f, "0 st"}, Case{0.5f, "0 st"}, Case{0.75f, "6 st"},
                          Case{1.0f, "12 st"}})
    {
        mBuilder->SetFromElsewhere(7, c.value);
        EXPECT_EQ(label.GetText(), c.text) << c.value;
    }
    // Ranges written downwards count down; without a unit the text ends with the blank.
    EXPECT_EQ(ParamLabel::Format(0.25f, 10, 0, ""), "7 ");
    // The end of a downward range: 10 + 1 x (0 - 10) = 0. In the call before it, 0.25 gives 7.5,
    // which is cut to 7.
    EXPECT_EQ(ParamLabel::Format(1.0f, 10, 0, "dB"), "0 dB");
    // Every step of a 25-step parameter shows its own number, not the one below.
    for (int k = 0; k <= 24; ++k)
        EXPECT_EQ(ParamLabel::Format(static_cast<float>(k) / 24.0f, -12, 12, "st"), std::to_string(k - 12) + " st");
}

TEST_F(ReadoutTest, ParamLabelShowsTheValueOverATextItsElementOrStyleGives)
{
    // The element's own attributes are read after the label is made: a text among them (here from a shared
    // style) would stand in for the value until the parameter first moves.
    Reset();
    // A whole document is built here, because the style has to be declared in its own section
    // ahead of the component that names it.
    ASSERT_TRUE(mBuilder->BuildText(
        R"(<rootnode><predefined-styles><predefined-style title="readout" text="---"/></predefined-styles>)"
        R"(<components x="0" y="0" w="400" h="300"><param-label title="T" x="0" y="0" w="60" h="20" param="7" )"
        R"(min-val="-12" max-val="12" unit="st" predefined-style="readout"/></components></rootnode>)"))
        << mBuilder->GetLastError();
    // No parameter change is sent before this check, so the text can only come from the value read
    // at creation, 0.5 of -12 to 12.
    EXPECT_EQ(Get<ParamLabel>("T").GetText(), "0 st");
}

// The bounds and the unit may come from a shared style, and the unit expands named constants.
TEST_F(ReadoutTest, ParamLabelTakesItsBoundsAndUnitFromItsStyle)
{
    Reset();
    // The constant has to be known before the markup is built, since the style's unit is expanded
    // from it during the build.
    mBuilder->GetShared().AddStringConstant("UNIT", "dB", false);
    ASSERT_TRUE(mBuilder->BuildText(
        R"(<rootnode><predefined-styles><predefined-style title="readout" min-val="0" max-val="10" )"
        R"(unit="UNIT"/></predefined-styles><components x="0" y="0" w="400" h="300">)"
        R"(<param-label title="T" x="0" y="0" w="60" h="20" param="7" predefined-style="readout"/>)"
        R"(</components></rootnode>)"))
        << mBuilder->GetLastError();
    // The parameter stands at 0.5, so bounds 0 and 10 give 5; the unit shows the constant's text,
    // not its name.
    EXPECT_EQ(Get<ParamLabel>("T").GetText(), "5 dB");
}

// Both bounds are required and the lower one is checked first: with neither given, the error names
// min-val. The refused label must not be findable afterwards.
TEST_F(ReadoutTest, ParamLabelNeedsItsBounds)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    for (const Case& c : {Case{"", "Attribute (min-val) required not defined"},
                          Case{"max-val=\"3\"", "Attribute (min-val) required not defined"},
                          Case{"min-val=\"3\"", "Attribute (max-val) required not defined"}})
    {
        Reset();
        // Build is called directly and its result ignored, because BuildOne would throw on the
        // very failure this test wants to read.
        Build(std::string("<param-label title=\"T\" x=\"0\" y=\"0\" w=\"60\" h=\"20\" param=\"7\" ") + c.attributes +
              "/>");
        ExpectLocatedText(mBuilder->GetLastErrorMessage(), c.error, "jucecorvanelib/src/widgets/ParamLabel");
        EXPECT_EQ(mBuilder->FindComponent("T"), nullptr);
    }
}

// Checks the box in three steps: the pure geometry, the fill's alpha, then the pixels drawn from
// the two parameters. The first multiple_params entry is the size and the second the opacity, so
// their order in the markup matters.
TEST_F(ReadoutTest, ReverbBoxFollowsTheSizeAndFillsAtHalfTheOpacity)
{
    struct Case
    {
        float size;
        // Given as x, y, width and height, while the checks compare the right and bottom edges. At
        // size 0.5, that is 12 + 74 = 86 and 10 + 60 = 70.
        juce::Rectangle<float> bounds;
    };
    // Size 0 is a box half the component's size, size 1 fills it (front face from the left edge,
    // back face touching the top).
    // Size 0.5: ws 75, hs 60, the front face at (12, 16) 68 x 54, the back one at
    // trunc(12 + 7 + 6.8) = 25, y 10, trunc(61.2) = 61 wide.
    for (const Case& c : {Case{0.0f, {25.0f, 20.0f, 49.0f, 40.0f}}, Case{0.5f, {12.0f, 10.0f, 74.0f, 60.0f}},
                          Case{1.0f, {0.0f, 0.0f, 100.0f, 80.0f}}})
    {
        // The bounds enclose both faces. At size 0 the right edge is 74 and not 75, because
        // coordinates are truncated to whole pixels; the 0.3 px tolerance is too small to hide
        // such a step.
        const juce::Rectangle<float> bounds = ReverbScreen::BoxPath(100, 80, c.size).getBounds();
        EXPECT_NEAR(bounds.getX(), c.bounds.getX(), 0.3f) << c.size;
        EXPECT_NEAR(bounds.getY(), c.bounds.getY(), 0.3f) << c.size;
        EXPECT_NEAR(bounds.getRight(), c.bounds.getRight(), 0.3f) << c.size;
        EXPECT_NEAR(bounds.getBottom(), c.bounds.getBottom(), 0.3f) << c.size;
    }
    EXPECT_EQ(ReverbScreen::FillAlpha(1.0f), 128);
    EXPECT_EQ(ReverbScreen::FillAlpha(0.0f), 0);
    EXPECT_EQ(ReverbScreen::FillAlpha(-1.0f), 0);
    // NaN needs its own answer, since converting it to an integer is undefined in C++; the fill
    // simply disappears.
    EXPECT_EQ(ReverbScreen::FillAlpha(std::numeric_limits<float>::quiet_NaN()), 0);

    ReverbScreen& screen = BuildOne<ReverbScreen>(
        R"(<reverb-screen title="R" x="0" y="0" w="100" h="80"><multiple_params param="8"/>)"
        R"(<multiple_params param="9"/></reverb-screen>)",
        "R");
    // Both values are moved after the build, so the checks below also prove that the screen
    // listens to each of its parameters.
    mBuilder->SetFromElsewhere(8, 1.0f);
    mBuilder->SetFromElsewhere(9, 1.0f);
    EXPECT_FLOAT_EQ(screen.GetSizeValue(), 1.0f);
    EXPECT_FLOAT_EQ(screen.GetOpacityValue(), 1.0f);
    const juce::Image image = DrawWidget(screen);
    KeepWidgetSnapshot(image, "reverb_screen_full");
    // The front face's left edge is drawn in the default grey; inside both faces the grey at alpha 128.
    EXPECT_NEAR(image.getPixelAt(0, 40).getRed(), 0x80, 2);
    // The outline must be more opaque than the half-transparent fill, which tells an edge pixel
    // from an inside one.
    EXPECT_GT(image.getPixelAt(0, 40).getAlpha(), 128);
    // Filling the two faces one after the other would build up to about 192 here (128 + 128 x
    // 127/255). A value of 128 shows that the overlap is painted a single time.
    EXPECT_NEAR(image.getPixelAt(40, 40).getAlpha(), 128, 2) << "both faces overlap here once";
    mBuilder->SetFromElsewhere(9, 0.0f);
    EXPECT_EQ(DrawWidget(screen).getPixelAt(40, 40).getAlpha(), 0) << "opacity 0 leaves the outline only";

    ReverbScreen& blue = BuildOne<ReverbScreen>(
        R"(<reverb-screen title="B" x="0" y="0" w="100" h="80" color="#FF0000FF"><multiple_params param="8"/>)"
        R"(<multiple_params param="9"/></reverb-screen>)",
        "B");
    // The opacity was left at 0 by the check above, so it has to go back to 1 or the second screen
    // would have no fill to look at.
    mBuilder->SetFromElsewhere(8, 1.0f);
    mBuilder->SetFromElsewhere(9, 1.0f);
    const juce::Image tinted = DrawWidget(blue);
    // The default grey would leave red at 0x80, so 0 proves that the colour attribute replaced it.
    EXPECT_EQ(tinted.getPixelAt(0, 40).getRed(), 0);
    EXPECT_GT(tinted.getPixelAt(0, 40).getBlue(), 0xC0) << "the outline in the node's colour";
    EXPECT_GT(tinted.getPixelAt(40, 40).getBlue(), 0x40) << "and the fill";
    EXPECT_EQ(tinted.getPixelAt(40, 40).getGreen(), 0);
}

// A plain param attribute supplies just one of the two values, and the screen refuses to be
// created instead of running with a default for the other.
TEST_F(ReadoutTest, ReverbScreenNeedsTwoParameters)
{
    Build(R"(<reverb-screen title="Room" x="0" y="0" w="100" h="80" param="8"/>)");
    ExpectLocatedText(mBuilder->GetLastErrorMessage(), "Room: needs two parameters (size, opacity)",
                      "jucecorvanelib/src/widgets/screens/ReverbScreen");
    EXPECT_EQ(mBuilder->FindComponent("Room"), nullptr);
}

// The drive rises from 1 to 6 but not in a straight line: halfway it is 2.6, not 3.5. Values
// outside 0 to 1 are held at the ends, and NaN falls back to the lowest drive so that it can't
// reach the curve's coordinates.
TEST_F(ReadoutTest, DistortionDriveAndCurve)
{
    struct Case
    {
        float value, drive;
    };
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.25f, 1.65f}, Case{0.5f, 2.6f}, Case{1.0f, 6.0f},
                          Case{-0.5f, 1.0f}, Case{3.0f, 6.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 1.0f}})
        EXPECT_NEAR(DistortionScreen::DriveFactor(c.value), c.drive, 1e-5f) << c.value;

    // One point per column; at value 0 the first column is tanh(1) of the way down.
    const juce::Path curve = DistortionScreen::CurvePath(100, 63, 3.0f, 0.0f);
    juce::Path::Iterator it(curve);
    // A JUCE path iterator holds no element until next() has been called, so x1 and y1 are
    // meaningful only after this line.
    ASSERT_TRUE(it.next());
    EXPECT_FLOAT_EQ(it.x1, 0.0f);
    // The height 63 less the inset 3 leaves a span of 60. With tanh(1) = 0.7616 the point lies at
    // 1.7616 x 30 + 3 = 55.85.
    EXPECT_NEAR(it.y1, (std::tanh(1.0f) + 1.0f) * 60.0f * 0.5f + 3.0f, 1e-3f);
    // The count starts at 1 because the next() above has already taken the first point.
    int points = 1;
    while (it.next())
        ++points;
    EXPECT_EQ(points, 100);
    // A component without width has no columns, so the path stays empty.
    EXPECT_EQ(DistortionScreen::CurvePath(0, 63, 3.0f, 0.0f).isEmpty(), true);

    // The odd size gives whole-pixel centre lines, column 50 and row 30, which the pixel checks
    // below rely on.
    DistortionScreen& screen = BuildOne<DistortionScreen>(
        R"(<distortion-screen title="D" x="0" y="0" w="101" h="61" param="8" bg-color="#FF102030" fg-color="#FFE0A030"/>)",
        "D");
    EXPECT_FLOAT_EQ(screen.GetThickness(), 3.0f);
    mBuilder->SetFromElsewhere(8, 0.25f);
    EXPECT_FLOAT_EQ(screen.GetValue(), 0.25f);
    const juce::Image image = DrawWidget(screen);
    KeepWidgetSnapshot(image, "distortion_screen");
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0xFF102030u) << "upper-left quadrant";
    // The background is painted as separate quadrants, so the centre column and row keep alpha 0
    // and whatever lies behind shows through.
    EXPECT_EQ(image.getPixelAt(50, 5).getAlpha(), 0) << "the cross stays unpainted";
    EXPECT_EQ(image.getPixelAt(5, 30).getAlpha(), 0);
    // Row 32 and not 30: the curve's middle is half of the span 61 - 3 = 58, plus the inset 3,
    // which makes 32.
    EXPECT_EQ(image.getPixelAt(50, 32).getARGB(), 0xFFE0A030u) << "the curve crosses the centre";
}

// The inset is used in two ways, truncated in the span but whole in the offset. For 2.5 at value 0
// the first point lies at 1.7616 x 61 / 2 + 2.5 = 56.23; a span of 60.5 would give 55.79, far
// outside the tolerance.
TEST_F(ReadoutTest, DistortionCurveFollowsTheDriveAndTheTruncatedInset)
{
    struct Case
    {
        float inset, value, drive;
        int span;
    };
    // The first column sits tanh(k) of the way down the span H - trunc(m), below the inset m.
    for (const Case& c : {Case{3.0f, 1.0f, 6.0f, 60}, Case{3.0f, 0.5f, 2.6f, 60}, Case{2.5f, 0.0f, 1.0f, 61},
                          Case{2.5f, 0.25f, 1.65f, 61}})
    {
        const juce::Path curve = DistortionScreen::CurvePath(100, 63, c.inset, c.value);
        juce::Path::Iterator it(curve);
        ASSERT_TRUE(it.next());
        EXPECT_NEAR(it.y1, (std::tanh(c.drive) + 1.0f) * static_cast<float>(c.span) * 0.5f + c.inset, 1e-3f)
            << c.inset << " " << c.value;
    }

    // The value the parameter holds when the screen is built is drawn at once.
    mBuilder->mParams[8] = test::ButtonTestParam(0, 0.75f, "Drive");
    DistortionScreen& screen = BuildOne<DistortionScreen>(
        R"(<distortion-screen title="D" x="0" y="0" w="101" h="61" param="8"/>)", "D");
    // Nothing moves the parameter after the build, so 0.75 can only have been read at creation.
    EXPECT_FLOAT_EQ(screen.GetValue(), 0.75f);
}

// Width 1 is the limit where the path has a start and no line at all. Width 0, which gives an
// empty path, is covered with the drive test.
TEST_F(ReadoutTest, DistortionCurveHasOnePointPerColumnDownToASingleOne)
{
    struct Case
    {
        int width;
        int points;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{7, 7}})
    {
        const juce::Path curve = DistortionScreen::CurvePath(c.width, 63, 3.0f, 0.5f);
        int points = 0;
        int lines = 0;
        for (juce::Path::Iterator it(curve); it.next();)
        {
            ++points;
            // Counting the lines apart from the points shows that the curve is one unbroken
            // stroke: a second start in the middle would make the lines fall short of points - 1.
            lines += it.elementType == juce::Path::Iterator::lineTo ? 1 : 0;
        }
        EXPECT_EQ(points, c.points) << c.width;
        EXPECT_EQ(lines, c.points - 1) << c.width << ": one start, then lines";
    }
}

TEST_F(ReadoutTest, DistortionScreenIsPassiveNamesNoMainParameterAndEndsItsCurveFlat)
{
    DistortionScreen& screen = BuildOne<DistortionScreen>(
        R"(<distortion-screen title="D" x="0" y="0" w="101" h="61" param="8" bg-color="#FF102030" fg-color="#FFE0A030"/>)",
        "D");
    EXPECT_FALSE(screen.RepaintsOnMouseActivity()) << "mouse activity does not repaint it";

    // The screen is bound to its parameter but names no main parameter: the main tooltip row carries none.
    std::vector<DeclarativeUI::ParamInfoRow> rows;
    screen.FillMainParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mParamId, -1);

    // At full drive the curve's last point (x 100) lies about 3 px down, almost level: a butt end stops the
    // 3 px stroke at x 100, so the last column keeps the quadrant's colour; a square or round end would cover it.
    mBuilder->SetFromElsewhere(8, 1.0f);
    const juce::Image image = DrawWidget(screen);
    // At drive 6 the right end evaluates to (-1 + 1) x 29 + 3, almost exactly 3. The 3 px stroke
    // then covers 1.5 to 4.5, so row 3 is fully in the curve's colour.
    EXPECT_EQ(image.getPixelAt(99, 3).getARGB(), 0xFFE0A030u) << "the curve";
    EXPECT_EQ(image.getPixelAt(100, 3).getARGB(), 0xFF102030u) << "past the curve's end";
}

TEST_F(ReadoutTest, ReverbScreenReadsBothValuesWhenBuilt)
{
    // The two values differ from each other and from the fixture's 0, so swapped parameters or a
    // value not read at creation would both show.
    mBuilder->mParams[8] = test::ButtonTestParam(0, 0.25f, "Size");
    mBuilder->mParams[9] = test::ButtonTestParam(0, 0.5f, "Mix");
    ReverbScreen& screen = BuildOne<ReverbScreen>(
        R"(<reverb-screen title="R" x="0" y="0" w="100" h="80"><multiple_params param="8"/>)"
        R"(<multiple_params param="9"/></reverb-screen>)",
        "R");
    EXPECT_FLOAT_EQ(screen.GetSizeValue(), 0.25f);
    EXPECT_FLOAT_EQ(screen.GetOpacityValue(), 0.5f);

    // The screen names no main parameter of its own: the main tooltip row carries none.
    std::vector<DeclarativeUI::ParamInfoRow> rows;
    screen.FillMainParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mParamId, -1);
}

TEST_F(ReadoutTest, ReverbScreenJoinsTheParameterTooltipsUnlessTheyAreOff)
{
    // Each std::pair turns its string literal into a plain pointer, so both entries have the same
    // type although the texts differ in length; the braced list needs that.
    for (const auto& [attribute, registered] : {std::pair{"", true}, std::pair{" param-tooltip=\"0\"", false}})
    {
        Reset();
        ASSERT_TRUE(mBuilder->BuildText(
            R"(<rootnode><sharedcomponents><messagemanager x="0" y="0" w="1" h="1"/></sharedcomponents>)"
            R"(<components x="0" y="0" w="400" h="300"><reverb-screen title="R" x="0" y="0" w="100" h="80")" +
            std::string(attribute) +
            R"(><multiple_params param="8"/><multiple_params param="9"/></reverb-screen></components></rootnode>)"))
            << mBuilder->GetLastError();
        ReverbScreen& screen = Get<ReverbScreen>("R");
        const DeclarativeUI::ParamTooltipManager* tooltips = mBuilder->GetShared().mParamTooltipManager;
        ASSERT_NE(tooltips, nullptr);
        // A view that opted out gives null, while a registered one is returned as the very same
        // object.
        EXPECT_EQ(tooltips->FindView(&screen), registered ? &screen : nullptr) << attribute;
    }
}

// The stroke is 3 px at scale 1 and grows with the scale found through the component's owner. The
// render state is attached before the build, so the first layout already uses it.
TEST_F(ReadoutTest, DistortionCrossAndCurveWidenWithTheUiScale)
{
    DeclarativeUI::GLRenderState state;
    state.mUIScale = 2.0f;
    mRoot.SetRenderState(&state);
    DistortionScreen& screen = BuildOne<DistortionScreen>(
        R"(<distortion-screen title="D" x="0" y="0" w="101" h="61" param="8"/>)", "D");
    EXPECT_FLOAT_EQ(screen.GetThickness(), 6.0f);

    // A layout with no drawable owner to take the scale from keeps the last thickness.
    state.mUIScale = 1.0f;
    // The scale is now 1, so a layout that still reached the state would set the thickness to 3.
    // Staying at 6 proves that the old value is kept when there is no owner.
    screen.SetOwnerComponent(nullptr);
    screen.UpdateChildrenBounds();
    EXPECT_FLOAT_EQ(screen.GetThickness(), 6.0f);
    // The screen is taken down first, then the root drops its pointer to the state. The state is a
    // local variable, so the root must not keep its address past the end of this test.
    Reset();
    mRoot.SetRenderState(nullptr);
}

// Builds rulers from an attribute string and compares their marks as pairs of a pixel position and
// a label value. The two are separate results: the factor attribute changes the label and leaves
// the position alone.
class GraduationTest : public ReadoutTest
{
protected:
    // The default height of 100 makes positions easy to read: with no padding and a range of 0 to
    // 1, the value 0.2 stands at 20 px.
    GraduationComponent& Ruler(const std::string& attributes, int w = 40, int h = 100)
    {
        return BuildOne<GraduationComponent>("<graduation title=\"G\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) +
                                                 "\" h=\"" + std::to_string(h) + "\" " + attributes + "/>",
                                             "G");
    }
    struct Mark
    {
        float position, label;
    };
    // The size check comes first and leaves this helper on a mismatch, so the loop never indexes
    // past the expected list. It doesn't end the calling test, which goes on with its next check.
    static void ExpectMarks(const GraduationComponent& ruler, const std::vector<Mark>& expected)
    {
        const auto& marks = ruler.GetGraduations();
        ASSERT_EQ(marks.size(), expected.size());
        for (std::size_t i = 0; i < marks.size(); ++i)
        {
            EXPECT_NEAR(marks[i].mPosition, expected[i].position, 1e-3f) << i;
            EXPECT_NEAR(marks[i].mLabel, expected[i].label, 1e-5f) << i;
        }
    }
};

// A mark is kept only if it is far enough from the last kept one, and the end of the range is
// marked in any case. In the 90 px case, 0.8 would stand at 80 px, just 10 px before the end at
// 90, so it is dropped and the end stays.
TEST_F(GraduationTest, MarksKeepTheirMinimumDistanceAndBothEnds)
{
    // Each skipped value lies only 10 px from the last kept one.
    ExpectMarks(Ruler("style=\"top-to-bottom\""),
                {{0, 0}, {20, 0.2f}, {40, 0.4f}, {60, 0.6f}, {80, 0.8f}, {100, 1}});
    ExpectMarks(Ruler("style=\"bottom-to-top\" factor=\"10\""),
                {{100, 0}, {80, 2}, {60, 4}, {40, 6}, {20, 8}, {0, 10}});
    ExpectMarks(Ruler("style=\"right-to-left\"", 100, 20),
                {{100, 0}, {80, 0.2f}, {60, 0.4f}, {40, 0.6f}, {20, 0.8f}, {0, 1}});
    // The padding comes off both ends: 80 of the 100 px remain for 0 to 2, so a step of 0.5 is 20
    // px and the first mark stands at 10.
    ExpectMarks(Ruler("style=\"top-to-bottom\" min-distance=\"5\" padding=\"10\" mapping-min=\"0\" mapping-max=\"2\" "
                      "graduation-step=\"0.5\""),
                {{10, 0}, {30, 0.5f}, {50, 1}, {70, 1.5f}, {90, 2}});
    // A reversed range steps downwards from its value at position 0.
    ExpectMarks(Ruler("style=\"top-to-bottom\" mapping-min=\"1\" mapping-max=\"0\""),
                {{0, 1}, {20, 0.8f}, {40, 0.6f}, {60, 0.4f}, {80, 0.2f}, {100, 0}});
    // A last mark too close to the end gives way to it.
    ExpectMarks(Ruler("style=\"top-to-bottom\" mapping-max=\"0.9\" graduation-step=\"0.2\"", 40, 90),
                {{0, 0}, {20, 0.2f}, {40, 0.4f}, {60, 0.6f}, {90, 0.9f}});
    EXPECT_TRUE(Ruler("style=\"top-to-bottom\"").GetSubGraduations().empty()) << "sub-marks only when asked";
}

// Sub-marks fill the gaps between main marks and never repeat one. With steps of 0.2 and 0.1 over
// 100 px, the main marks stand at multiples of 20 and the sub-marks halfway, the first at 10.
TEST_F(GraduationTest, SubMarksAndDegenerateSteps)
{
    GraduationComponent& ruler =
        Ruler("style=\"top-to-bottom\" graduation-step=\"0.2\" sub-graduation-step=\"0.1\" min-distance=\"15\"");
    ExpectMarks(ruler, {{0, 0}, {20, 0.2f}, {40, 0.4f}, {60, 0.6f}, {80, 0.8f}, {100, 1}});
    const auto& subs = ruler.GetSubGraduations();
    ASSERT_FALSE(subs.empty());
    EXPECT_NEAR(subs.front(), 10.0f, 1e-3f);
    for (float p : subs)
        EXPECT_NEAR(std::fmod(p, 20.0f), 10.0f, 1e-2f) << "between the main marks: " << p;

    // A step of 0, or one that no longer moves the value (1e-5 is below the float resolution at 1000),
    // marks only the two ends instead of spinning; a fine step that still advances is walked.
    struct Degenerate
    {
        std::string attributes;
        std::vector<Mark> marks;
    };
    // Floats near 1000 lie about 6e-5 apart, so adding 1e-5 changes nothing and a plain loop would
    // never end. Below 1 the spacing is at most 6e-8, so a step of 1e-7 still advances and gives a
    // mark every 15 px; the one at 90 gives way to the end.
    for (const Degenerate& c : {
             Degenerate{"graduation-step=\"0\" sub-graduation-step=\"0\"", {{0, 0}, {100, 1}}},
             Degenerate{"graduation-step=\"0.00001\" mapping-min=\"1000\" mapping-max=\"1001\"",
                        {{0, 1000}, {100, 1001}}},
             Degenerate{"graduation-step=\"0.0000001\"",
                        {{0, 0}, {15, 0.15f}, {30, 0.3f}, {45, 0.45f}, {60, 0.6f}, {75, 0.75f}, {100, 1}}},
         })
    {
        SCOPED_TRACE(c.attributes);
        ExpectMarks(Ruler("style=\"top-to-bottom\" " + c.attributes), c.marks);
    }
    // A sub-step that stops advancing on its walk drops the sub-marks and keeps the main ones.
    GraduationComponent& stalled =
        Ruler("style=\"top-to-bottom\" graduation-step=\"0.2\" "
              "sub-graduation-step=\"0.000000000000000000000000000001\"");
    // The tiny sub-step can be added to 0 but vanishes against a value such as 0.2, so the stall
    // appears only during the walk. The main marks must survive it.
    ExpectMarks(stalled, {{0, 0}, {20, 0.2f}, {40, 0.4f}, {60, 0.6f}, {80, 0.8f}, {100, 1}});
    EXPECT_TRUE(stalled.GetSubGraduations().empty());
}

TEST_F(GraduationTest, RefusedStepsAreLoggedOnce)
{
    struct Case
    {
        std::string attributes;
        std::string message;
    };
    for (const Case& c : {
             Case{"graduation-step=\"0\"", "Graduation component G: unusable graduation-step 0, only both ends are marked"},
             Case{"graduation-step=\"0.00001\" mapping-min=\"1000\" mapping-max=\"1001\"",
                  "Graduation component G: unusable graduation-step"},
             Case{"graduation-step=\"0.2\" sub-graduation-step=\"0.000000000000000000000000000001\"",
                  "Graduation component G: sub-graduation-step"},
         })
    {
        SCOPED_TRACE(c.attributes);
        // The capture has to exist before the ruler is built, because the first layout already
        // reports the step.
        LogCapture log({"gui"});
        GraduationComponent& ruler = Ruler("style=\"top-to-bottom\" " + c.attributes);
        // Lays the ruler out a second time with the same step, which would log the message again
        // if the ruler did not remember having reported it.
        ruler.Layout();
        std::size_t lines = 0;
        for (const std::string& line : log.Lines())
            lines += line.find(c.message) != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1u) << "one clear error, not one per layout";
    }
    LogCapture zero({"gui"});
    Ruler("style=\"top-to-bottom\" graduation-step=\"0\"");
    // The expected function name is "operator()" because the message is logged from inside a
    // lambda; moving that call into a named function changes this text.
    EXPECT_TRUE(zero.HasLocatedMessage("gui", CLog::kError, "operator()",
                                       "Graduation component G: unusable graduation-step 0, only both ends are marked"));
    LogCapture log({"gui"});
    Ruler("style=\"top-to-bottom\" graduation-step=\"0.0000001\"");
    EXPECT_FALSE(log.Contains("Graduation component")) << "a fine step that advances is no error";
}

// Lays out the same ruler twice, first jumping over the marks that are too close and then walking
// every step, and demands identical results. The walk is the reference that the shortcut has to
// match.
TEST_F(GraduationTest, AFineStepSkipsTheCloseMarksWithoutWalkingThem)
{
    struct Case
    {
        std::string attributes;
        int length;
    };
    for (const Case& c : {
             Case{"graduation-step=\"0.0000001\"", 100},
             // 1.5 float spacings above 0.5: each sum there is a tie, rounded to the even float.
             Case{"graduation-step=\"0.00000008940696716308594\"", 100},
             Case{"graduation-step=\"0.000003\" mapping-min=\"-1\" mapping-max=\"1\" min-distance=\"2\"", 290},
             Case{"graduation-step=\"0.0000013\" mapping-min=\"1\" mapping-max=\"0\"", 300},
             Case{"graduation-step=\"0.00002\" mapping-min=\"3\" mapping-max=\"40\" min-distance=\"3\"", 280},
             Case{"graduation-step=\"0.00001\" mapping-type=\"X(2)\" min-distance=\"4\"", 200},
             // Fine sub-steps between coarse main ones.
             Case{"graduation-step=\"0.2\" sub-graduation-step=\"0.0000003\" sub-graduation-min-distance=\"3\"", 200},
             Case{"graduation-step=\"0.25\" sub-graduation-step=\"0.0000007\" mapping-min=\"2\" mapping-max=\"0\"", 150},
         })
    {
        SCOPED_TRACE(c.attributes);
        GraduationComponent& ruler = Ruler("style=\"top-to-bottom\" " + c.attributes, 40, c.length);
        // Both lists are copied, since the second layout renews the ruler's own; references would
        // compare the new marks with themselves.
        const std::vector<GraduationComponent::Graduation> skipped = ruler.GetGraduations();
        const std::vector<float> skippedSubs = ruler.GetSubGraduations();
        // Must be read before the second layout replaces the count. A step of 1e-7 over a range of
        // 1 means ten million values, so staying under 20000 proves that the close ones were
        // jumped over.
        EXPECT_LT(ruler.GetLastLayoutConversions(), 20000u);
        ruler.SetSkipsCloseMarks(false);
        ruler.Layout();
        EXPECT_EQ(skippedSubs, ruler.GetSubGraduations());
        const auto& walked = ruler.GetGraduations();
        ASSERT_EQ(skipped.size(), walked.size());
        // With only the two end marks the comparison would pass without testing the jump, so at
        // least one mark in between is required.
        EXPECT_GE(walked.size(), 3u);
        for (std::size_t i = 0; i < walked.size(); ++i)
        {
            // Exact equality is intended. Repeated float additions gather rounding errors, and the
            // jump has to land on the very sum that the walk reaches, not merely near it.
            EXPECT_EQ(skipped[i].mPosition, walked[i].mPosition) << i;
            EXPECT_EQ(skipped[i].mLabel, walked[i].mLabel) << i;
        }
    }
}

TEST_F(GraduationTest, TheFirstSubMarksStepFromZeroNotFromTheRangeStart)
{
    // 0.5..1.5 over 100 px: the sub-mark before the first step is placed at the value 0.25 itself,
    // which the mapping holds at the ruler's start (from 0.5 it would stand at 25 px).
    GraduationComponent& ruler = Ruler("style=\"top-to-bottom\" mapping-min=\"0.5\" mapping-max=\"1.5\" "
                                       "graduation-step=\"0.5\" sub-graduation-step=\"0.25\"");
    ExpectMarks(ruler, {{0, 0.5f}, {50, 1}, {100, 1.5f}});
    const auto& subs = ruler.GetSubGraduations();
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_NEAR(subs[0], 0.0f, 1e-3f);
}

TEST_F(GraduationTest, LabelsShowTheMappingPrecision)
{
    // The last label, "1" or "1.000", beside its left tick: the decimals widen its text.
    const auto rightmostText = [this](int precision) {
        GraduationComponent& ruler =
            Ruler("style=\"top-to-bottom\" text-color=\"#FFFFFFFF\" graduation-color=\"#FFFF0000\" text-justify=\"l\" "
                  "padding=\"10\" mapping-precision=\"" + std::to_string(precision) + "\"",
                  80, 120);
        EXPECT_EQ(ruler.GetMapper().GetPrecision(), precision);
        EXPECT_EQ(ruler.GetMapper().GetFinePrecision(), precision);
        const juce::Image image = DrawWidget(ruler);
        // Stays at -1 when no text pixel is found, which the check on the plain label below turns
        // into a failure.
        int rightmost = -1;
        // The scan starts at 12, to the right of the tick, and covers the rows around the last
        // mark at 120 - 10 = 110. White text has a high green value and the red ticks have none,
        // so only text counts. Columns are visited from left to right, so the last hit is the
        // rightmost.
        for (int x = 12; x < 80; ++x)
            for (int y = 100; y < 120; ++y)
                if (image.getPixelAt(x, y).getGreen() > 100)
                    rightmost = x;
        return rightmost;
    };
    const int plain = rightmostText(0);
    const int decimals = rightmostText(3);
    // Without this stop a missing label (-1) would make the comparison below pass for almost any
    // second result.
    ASSERT_GT(plain, 0) << "the label is drawn";
    EXPECT_GT(decimals, plain + 10) << "three decimals more";
}

TEST_F(GraduationTest, ANamedParameterGivesItsValueRange)
{
    // The mapping is set on the parameter before the build, because the ruler takes its range from
    // there. A step of 6 in a range of 24 is a quarter of the 100 px, which puts the marks 25 px
    // apart.
    mBuilder->mParams[7].mMapping = MappingTools::PotardMapper(-12.0f, 12.0f, MappingTools::kMappingLinear, 1.0f);
    GraduationComponent& ruler = Ruler("style=\"top-to-bottom\" param=\"7\" graduation-step=\"6\"");
    EXPECT_FLOAT_EQ(ruler.GetMapper().GetMin(), -12.0f);
    EXPECT_FLOAT_EQ(ruler.GetMapper().GetMax(), 12.0f);
    ExpectMarks(ruler, {{0, -12}, {25, -6}, {50, 0}, {75, 6}, {100, 12}});
}

// A named parameter already fixes the range, so each of the three mapping attributes is refused
// beside it, even a mapping-min of 0. An unknown style is refused too, and a refused ruler can't
// be found afterwards.
TEST_F(GraduationTest, CreationErrors)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    const char* const kDefine =
        "Graduation component G: can't define mapping-type, mapping-min or mapping-max if param is defined.";
    for (const Case& c : {Case{"param=\"7\" mapping-type=\"linear\"", kDefine},
                          Case{"param=\"7\" mapping-max=\"2\"", kDefine},
                          Case{"param=\"7\" mapping-min=\"0\"", kDefine},
                          Case{"style=\"sideways\"", "Graduation component G: unknown style 'sideways'."}})
    {
        SCOPED_TRACE(c.attributes);
        Reset();
        Build(std::string("<graduation title=\"G\" x=\"0\" y=\"0\" w=\"40\" h=\"100\" ") + c.attributes + "/>");
        ExpectLocatedText(mBuilder->GetLastErrorMessage(), c.error, "jucecorvanelib/src/widgets/GraduationComponent");
        EXPECT_EQ(mBuilder->FindComponent("G"), nullptr);
    }
}

TEST_F(GraduationTest, DrawsTicksAndLabels)
{
    // The padding of 10 puts the first tick at row 10 and the last at row 110, the rows that the
    // pixel checks below look at.
    GraduationComponent& ruler = Ruler("style=\"top-to-bottom\" text-color=\"#FFFFFFFF\" graduation-color=\"#FFFF0000\" "
                                       "text-justify=\"l\" padding=\"10\"",
                                       40, 120);
    const juce::Image image = DrawWidget(ruler);
    KeepWidgetSnapshot(image, "graduation_left");
    EXPECT_EQ(image.getPixelAt(3, 10).getARGB(), 0xFFFF0000u) << "the first tick, left-justified";
    EXPECT_EQ(image.getPixelAt(38, 10).getAlpha(), 0) << "no tick at the right end";
    bool text = false;
    for (int x = 12; x < 40; ++x)
        for (int y = 100; y < 116; ++y)
            text = text || image.getPixelAt(x, y).getGreen() > 100;
    // Any sufficiently green pixel will do, as the exact glyph shapes depend on the font; the red
    // ticks can't satisfy it.
    EXPECT_TRUE(text) << "the last label beside its tick";

    GraduationComponent& flat = Ruler("style=\"left-to-right\" graduation-line-width=\"30\" draw-text=\"0\" "
                                      "graduation-color=\"#FFFF0000\"",
                                      100, 20);
    const juce::Image row = DrawWidget(flat);
    // The value 0.2 stands at column 20 of the 100 px. The tick is painted in row 1 but not in row
    // 3, although a line width of 30 was asked for.
    EXPECT_EQ(row.getPixelAt(20, 1).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(row.getPixelAt(20, 3).getAlpha(), 0) << "horizontal ticks ignore the line widths";
}

TEST_F(GraduationTest, RightAndCentredTicksStandAtTheirEdges)
{
    struct Case
    {
        const char* justify;
        bool left, right;
    };
    for (const Case& c : {Case{"r", false, true}, Case{"c", true, true}})
    {
        GraduationComponent& ruler =
            Ruler(std::string("style=\"top-to-bottom\" text-color=\"#FFFFFFFF\" graduation-color=\"#FFFF0000\" "
                              "padding=\"10\" text-justify=\"") + c.justify + "\"",
                  40, 120);
        const juce::Image image = DrawWidget(ruler);
        // Comparing the colour match with a flag lets one line check both that a tick is there and
        // that it is absent: "r" has a tick only at the right edge, "c" at both.
        EXPECT_EQ(image.getPixelAt(1, 10).getARGB() == 0xFFFF0000u, c.left) << c.justify << ": a tick at x = 0";
        EXPECT_EQ(image.getPixelAt(38, 10).getARGB() == 0xFFFF0000u, c.right) << c.justify << ": a tick at x = W - b";
    }
}

} // namespace
