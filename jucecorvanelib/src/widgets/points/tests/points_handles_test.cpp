// The point style read from elements, and the handles of point editors: a point's reported
// centres, hover animation and drawn colours; a segment's tension under drags; the markers.

#include "jucecorvanelib/src/widgets/points/BendableSegment.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"
#include "jucecorvanelib/src/widgets/points/PointStyle.h"
#include "jucecorvanelib/src/widgets/points/RandomnessMarker.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Runs the reader on a one-element document. The style comes in by value, so a test can pass an
// earlier state and still compare the result against it.
PointStyle Read(const std::string& attributes, PointStyle style = {})
{
    SShared shared;
    // Named constants a document may use for the image folder and for a flag.
    shared.mStringConstants["IMAGES"] = "gui/images";
    // Lets pt-fill="ON" read as true; the string constant above turns "IMAGES/dot.png" into
    // "gui/images/dot.png".
    shared.mDoubleConstants["ON"] = 1.0;
    const XmlFixture xml("<editor " + attributes + "/>");
    ReadPointStyle(style, xml.Root(), shared);
    return style;
}

TEST(PointStyle, DefaultsResetsAndErrors)
{
    PointStyle expected;
    // A fresh struct has shadow size 0 while the reader's default is 1.5. The other defaults
    // agree, so this one change makes the two equal.
    expected.mShadowSize = 1.5f;
    EXPECT_EQ(Read(""), expected) << "a circle, shadow size 1.5, border 2, the constructor's main colour";
    EXPECT_EQ(Read("").mBorderThickness, 2.0f);

    PointStyle square;
    square.mShape = PointStyle::kSquare;
    square.mMainColour = juce::Colour(0xFF112233u);
    square.mRing = true;
    // The capital S matches neither shape name, so the square seen afterwards is the one passed
    // in, not one that was read.
    const PointStyle reread = Read("pt-shape=\"Square\"", square);
    EXPECT_EQ(reread.mShape, PointStyle::kSquare) << "the shape names compare exactly";
    EXPECT_EQ(reread.mMainColour, juce::Colour(0xFF112233u)) << "main colour kept when absent";
    EXPECT_FALSE(reread.mRing) << "other fields go back to their defaults";
    EXPECT_EQ(Read("pt-shape=\"circle\"", square).mShape, PointStyle::kCircle);

    const PointStyle full = Read("pt-shape=\"square\" pt-color=\"#FF102030\" diplay-pt-img=\"1\" pt-img=\"dot.png\" "
                                 "display-pt-shadow=\"true\" pt-shadow-size=\"3\" pt-dot-size=\"0.25\"");
    EXPECT_EQ(full.mShape, PointStyle::kSquare);
    EXPECT_EQ(full.mMainColour, juce::Colour(0xFF102030u));
    EXPECT_TRUE(full.mUseImage);
    EXPECT_EQ(full.mImagePath, "dot.png");
    EXPECT_TRUE(full.mShadow);
    EXPECT_EQ(full.mShadowSize, 3.0f);
    EXPECT_EQ(full.mDotSize, 0.25f);

    EXPECT_NE(ErrorOf([] { Read("pt-color=\"#GG\""); }), "no error") << "a malformed colour is its reader's error";
}

// A second read (an editor re-reading its element) keeps only the two colours from before.
TEST(PointStyle, ARereadKeepsTheColoursAndResetsTheShape)
{
    PointStyle before;
    before.mShape = PointStyle::kSquare;
    before.mFillColour = juce::Colour(0xFF445566u);
    before.mMainColour = juce::Colour(0xFF112233u);
    const PointStyle after = Read("", before);
    EXPECT_EQ(after.mFillColour, juce::Colour(0xFF445566u)) << "an absent fill colour is kept";
    EXPECT_EQ(after.mMainColour, juce::Colour(0xFF112233u));
    EXPECT_EQ(after.mShape, PointStyle::kCircle) << "an absent shape reads as a circle";
}

// Every field but the two colours goes back to its default when its attribute is absent, whatever
// the style held before.
TEST(PointStyle, AnAbsentAttributeResetsItsFieldToTheDefault)
{
    // Each field starts away from its default, so a field the reader failed to reset would show in
    // the comparison of the whole struct.
    PointStyle before;
    before.mShape = PointStyle::kSquare;
    before.mSolidFill = true;
    before.mMainColour = juce::Colour(0xFF112233u);
    before.mFillColour = juce::Colour(0xFF445566u);
    before.mRingColour = juce::Colour(0xFF778899u);
    before.mRing = true;
    before.mImagePath = "old.png";
    before.mUseImage = true;
    before.mShowOnHoverOnly = true;
    before.mShadow = true;
    before.mShadowColour = juce::Colour(0xFF102030u);
    before.mShadowSize = 7.0f;
    before.mShadowX = 3.0f;
    before.mShadowY = -3.0f;
    before.mBorderThickness = 5.0f;
    before.mDotColour = juce::Colour(0xFF203040u);
    before.mDotSize = 0.4f;
    before.mFlatDisc = true;

    PointStyle expected;
    expected.mShadowSize = 1.5f;
    // The two colours are the exception: the reader uses their present values as defaults, so they
    // come through unchanged.
    expected.mMainColour = before.mMainColour;
    expected.mFillColour = before.mFillColour;
    EXPECT_EQ(Read("", before), expected);
}

// The largest float is about 3.4e38, so 1e38 and 3e38 must pass and 1e39 must be refused with an
// error naming the attribute.
TEST(PointStyle, FloatsGoUpToTheLargestFloat)
{
    const std::string e38 = "1" + std::string(38, '0');
    EXPECT_EQ(Read("pt-shadow-size=\"" + e38 + "\"").mShadowSize, 1e38f);
    EXPECT_EQ(Read("pt-border-thickness=\"3" + std::string(38, '0') + "\"").mBorderThickness, 3e38f);
    // One more zero on the 39-digit text makes it 1e39. The digits are written out in full, so no
    // exponent form is involved.
    const std::string e39 = "pt-dot-size=\"" + e38 + "0\"";
    EXPECT_NE(ErrorOf([&] { Read(e39); }).find("attribute pt-dot-size too big"), std::string::npos);
}

// A style given in a predefined style serves every editor naming it; the element's own
// attributes still come first.
TEST(PointStyle, APredefinedStyleGivesTheAttributesTheElementLacks)
{
    SShared shared;
    const XmlFixture styleXml(R"(<predefined-style title="dots" pt-shape="square" pt-fill="1" pt-dot-size="0.5"/>)");
    // The key is the name that the element's predefined-style attribute gives. The node comes from
    // styleXml, which stays in scope until the read is done.
    shared.mPredefinedStyles["dots"] = styleXml.Root();
    // Only the dot size is on both nodes, 0.25 here and 0.5 in the style, so it shows which one
    // comes first; shape and fill can come from the style alone.
    const XmlFixture xml(R"(<editor predefined-style="dots" pt-dot-size="0.25"/>)");
    PointStyle style;
    ReadPointStyle(style, xml.Root(), shared);
    EXPECT_EQ(style.mShape, PointStyle::kSquare);
    EXPECT_TRUE(style.mSolidFill);
    EXPECT_EQ(style.mDotSize, 0.25f) << "the element's own value wins";
}

// Checks one attribute at a time against the whole struct, so an attribute that lands in a wrong
// field, or in two fields, fails as well as one that is ignored.
TEST(PointStyle, EachAppearanceAttributeSetsItsOwnField)
{
    struct Row
    {
        // The attribute as it stands in the element, and the one edit it should make to a default
        // style.
        const char* attribute;
        std::function<void(PointStyle&)> expect;
    };
    const juce::Colour colour(0xFF405060u);
    const Row rows[] = {
        {"pt-fill-color=\"#FF405060\"", [&](PointStyle& s) { s.mFillColour = colour; }},
        {"flat-design=\"1\"", [](PointStyle& s) { s.mFlatDisc = true; }},
        {"pt-fill=\"1\"", [](PointStyle& s) { s.mSolidFill = true; }},
        {"circled-pt=\"1\"", [](PointStyle& s) { s.mRing = true; }},
        {"circled-pt-color=\"#FF405060\"", [&](PointStyle& s) { s.mRingColour = colour; }},
        {"display-pt-on-hover=\"1\"", [](PointStyle& s) { s.mShowOnHoverOnly = true; }},
        {"pt-shadow-color=\"#FF405060\"", [&](PointStyle& s) { s.mShadowColour = colour; }},
        {"pt-shadow-x=\"1.5\"", [](PointStyle& s) { s.mShadowX = 1.5f; }},
        {"pt-shadow-y=\"-2\"", [](PointStyle& s) { s.mShadowY = -2.0f; }},
        {"pt-border-thickness=\"3.5\"", [](PointStyle& s) { s.mBorderThickness = 3.5f; }},
        {"pt-dot-color=\"#FF405060\"", [&](PointStyle& s) { s.mDotColour = colour; }},
        {"pt-img=\"IMAGES/dot.png\"", [](PointStyle& s) { s.mImagePath = "gui/images/dot.png"; }},
        {"pt-fill=\"ON\"", [](PointStyle& s) { s.mSolidFill = true; }},
    };
    // Taken from the reader and not from a fresh struct, because the reader's shadow size is 1.5
    // where the struct has 0.
    const PointStyle defaults = Read("");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.attribute);
        PointStyle expected = defaults;
        row.expect(expected);
        EXPECT_EQ(Read(row.attribute), expected);
    }
}

/// An editor that records what its points and segments report.
class Editor : public SmartComponent, public DraggablePoint::Owner, public BendableSegment::Owner
{
public:
    // The size is the base for the numbers below: centres are clamped to 0..200 by 0..100, and x
    // 190 is the relative position 0.95.
    Editor() : SmartComponent("editor") { setSize(200, 100); }

    void PointDragged(DraggablePoint*, int, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        mDragged.push_back(centre);
    }
    void PointPressed(DraggablePoint*, int, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        mPressed.push_back(centre);
    }
    void PointReleased(DraggablePoint*, int, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        mReleased.push_back(centre);
    }
    void PointWheelMoved(DraggablePoint*, int index, const juce::MouseEvent&, const juce::MouseWheelDetails&) override
    {
        mCalls.push_back("wheel " + std::to_string(index));
    }
    // Reached when a point passes the wheel on to its parent. The different prefix lets a test
    // tell this call from the owner's callback and see their order.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override
    {
        mCalls.push_back("editor wheel " + std::to_string(wheel.deltaY));
    }
    // Throws on an index beyond the list, so mCentresY needs an entry for both end points of a
    // segment: two for segment 0, three for segment 1.
    int GetPointCentreY(int index) override { return mCentresY.at(static_cast<std::size_t>(index)); }
    // Left empty, so the tensions checked below are those the segment holds itself.
    void ApplyTension(int, float, bool, const juce::MouseEvent&) override {}
    void TensionReset(int index) override { mCalls.push_back("reset " + std::to_string(index)); }
    void PlaceSegment(int index) override { mCalls.push_back("place " + std::to_string(index)); }
    void SegmentEditEnded(int index, bool) override { mCalls.push_back("ended " + std::to_string(index)); }
    // Does nothing, so a segment under this editor does not bend on a drag; a test that wants it
    // to bend overrides this and calls DragTension.
    void SegmentDragged(BendableSegment*, int, juce::Point<int>, const juce::MouseEvent&) override {}

    std::vector<juce::Point<int>> mDragged, mPressed, mReleased;
    std::vector<int> mCentresY{50, 50};
    std::vector<std::string> mCalls;
};

// Member order matters: JUCE is started before the editor, a component, is built, and is shut down
// only after the editor is gone. Points made inside a test body are destroyed earlier still.
class PointTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
    Editor mEditor;
};

// The reported centre is the centre at the press plus the mouse travel, clamped to the editor.
// With the command modifier only a quarter of the travel counts.
TEST_F(PointTest, ReportsClampedCentresAndAQuarterWithCtrl)
{
    DraggablePoint point("p", &mEditor, 0, {190, 50});
    mEditor.addAndMakeVisible(point);
    // The point is 26 px square, so its corner lies 13 px from the centre: 190 - 13 = 177 and 50 -
    // 13 = 37.
    EXPECT_EQ(point.getBounds(), juce::Rectangle<int>(177, 37, 26, 26));
    EXPECT_EQ(point.GetRelativePosition(), juce::Point<float>(0.95f, 0.5f));

    // The position (13, 13) is the middle of the point in its own coordinates. The two pairs are
    // where the mouse is and where it went down.
    point.mouseDown(MouseOn(point, {13, 13}, {13, 13}));
    ASSERT_EQ(mEditor.mPressed.size(), 1u);
    EXPECT_EQ(mEditor.mPressed[0], juce::Point<int>(190, 50));
    struct Case
    {
        juce::Point<float> at;
        juce::ModifierKeys mods;
        juce::Point<int> expected;
    };
    // JUCE's commandModifier is Ctrl on Windows and Linux and Cmd on macOS.
    const juce::ModifierKeys ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier;
    // Traced from (190, 50): travel (500, -400) gives (690, -350), clamped to (200, 0). The travel
    // (-10, 7) quartered is (-2.5, 1.75), cut to (-2, 1), hence (188, 51). Cutting the sum 187.5
    // instead would give 187.
    const Case cases[] = {
        {{13 + 500.0f, 13 - 400.0f}, juce::ModifierKeys::leftButtonModifier, {200, 0}}, // far away: the edge
        {{13 - 400.0f, 13 + 80.0f}, juce::ModifierKeys::leftButtonModifier, {0, 100}},
        {{13 - 10.0f, 13 + 7.0f}, juce::ModifierKeys::leftButtonModifier, {180, 57}},
        {{13 - 10.0f, 13 + 7.0f}, ctrl, {188, 51}}, // a quarter, truncated towards zero
    };
    for (const Case& c : cases)
    {
        // The point stays where it is between cases, so each drag is measured from the same press
        // at (190, 50) and the order of the cases does not matter.
        point.mouseDrag(MouseOn(point, c.at, {13, 13}, c.mods));
        EXPECT_EQ(mEditor.mDragged.back(), c.expected);
    }
    EXPECT_EQ(point.getPosition(), juce::Point<int>(177, 37)) << "the owner moves the point, not the drag";
}

TEST_F(PointTest, AReleaseReportsTheClampedCentreAndTheWheelReachesTheEditor)
{
    DraggablePoint point("p", &mEditor, 3, {100, 50});
    mEditor.addAndMakeVisible(point);
    struct Case
    {
        juce::Point<int> topLeft; ///< of the 26-px point
        juce::Point<int> reported;
    };
    // The centre is the top left plus 13: (190, 90) gives (203, 103), reported as (200, 100), and
    // (-40, -30) gives (-27, -17), reported as (0, 0).
    for (const Case& c : {Case{{87, 37}, {100, 50}}, Case{{190, 90}, {200, 100}}, Case{{-40, -30}, {0, 0}}})
    {
        point.setTopLeftPosition(c.topLeft);
        // Press and release at the same spot, so the mouse adds no travel and only the point's own
        // place decides the result.
        point.mouseDown(MouseOn(point, {13, 13}, {13, 13}));
        point.mouseUp(MouseOn(point, {13, 13}, {13, 13}));
        // Must stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(mEditor.mReleased.empty());
        EXPECT_EQ(mEditor.mReleased.back(), c.reported) << "the current centre, inside the editor";
    }

    // The braces zero the fields of this plain struct; without them the rest would be
    // indeterminate.
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.5f;
    point.mouseWheelMove(MouseOn(point, {13, 13}, {13, 13}), wheel);
    EXPECT_EQ(mEditor.mCalls, (std::vector<std::string>{"wheel 3", "editor wheel " + std::to_string(0.5f)}))
        << "the owner hears it, then the parent gets it as well";
}

// Calls the timer callback by hand, so the animation runs without a message loop or real time, and
// each step can be compared.
TEST_F(PointTest, GrowsAndShrinksOnePixelPerTick)
{
    DraggablePoint point("p", &mEditor, 0, {50, 50});
    mEditor.addAndMakeVisible(point);
    // Lays the point out before its diameter is read. At rest that is 0.4 of the 26 px, or 10.4;
    // full size is 15.6, half as much again.
    point.UpdateChildrenBounds();
    EXPECT_FLOAT_EQ(point.GetPointDiameter(), 10.400001f);
    point.mouseEnter(MouseOn(point, {13, 13}, {13, 13}, {}));
    // The exit comes before the first tick, yet the growth still runs to full size before the
    // shrinking starts.
    point.mouseExit(MouseOn(point, {40, 40}, {40, 40}, {}));
    EXPECT_TRUE(point.isTimerRunning());
    std::vector<float> diameters;
    // The count of 50 only ends the loop if the timer fails to stop; the run itself takes 12
    // ticks.
    while (point.isTimerRunning() && diameters.size() < 50)
    {
        point.timerCallback();
        diameters.push_back(point.GetPointDiameter());
    }
    // Five whole pixels lead to 15.4 and the sixth step is cut to end on 15.6. The way back does
    // the same: five whole steps to 10.6, then a short one to 10.4.
    const std::vector<float> expected = {11.400001f, 12.400001f, 13.400001f, 14.400001f, 15.400001f, 15.6f,
                                         14.6f,      13.6f,      12.6f,      11.6f,      10.6f,      10.400001f};
    ASSERT_EQ(diameters.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(diameters[i], expected[i], 1e-4f) << i;
    EXPECT_FALSE(point.IsGrowing());
    EXPECT_FALSE(point.IsShrinking());

    // Entering again during the shrink grows back to full size, then shrinks once more.
    point.mouseEnter(MouseOn(point, {13, 13}, {13, 13}, {}));
    point.mouseExit(MouseOn(point, {40, 40}, {40, 40}, {}));
    // Six ticks reach 15.6 and two more bring it down to about 13.6, so the next enter falls in
    // the middle of a shrink.
    for (int tick = 0; tick < 8; ++tick)
    {
        point.timerCallback();
    }
    ASSERT_LT(point.GetPointDiameter(), 15.0f) << "shrinking";
    point.mouseEnter(MouseOn(point, {13, 13}, {13, 13}, {}));
    std::vector<float> again;
    while (point.isTimerRunning() && again.size() < 50)
    {
        point.timerCallback();
        again.push_back(point.GetPointDiameter());
    }
    // Splits the run at its first largest value. Using peak + 1 as the end below takes the peak
    // itself into the growing half.
    const auto peak = std::max_element(again.begin(), again.end());
    // For a run with no ticks max_element returns end(), which must not be dereferenced.
    ASSERT_NE(peak, again.end());
    EXPECT_NEAR(*peak, 15.6f, 1e-4f) << "full size again";
    EXPECT_TRUE(std::is_sorted(again.begin(), peak + 1)) << "growing first";
    EXPECT_TRUE(std::is_sorted(peak, again.end(), std::greater<float>())) << "then shrinking";
    EXPECT_NEAR(again.back(), 10.4f, 1e-4f) << "back at rest";
}

TEST_F(PointTest, FillColourByHoverAndPlaceholder)
{
    // The style is set before the point is built, because the point is given no style of its own
    // and takes the editor's. Later changes go through ApplyStyle.
    mEditor.mPointStyle.mMainColour = juce::Colour(0xFFFF0000u);
    mEditor.mPointStyle.mFillColour = juce::Colour(PointStyle::kUseMainColour);
    mEditor.mPointStyle.mFlatDisc = true;
    // Without a border the middle of the body can be judged by the fill alone.
    mEditor.mPointStyle.mBorderThickness = 0.0f;
    DraggablePoint point("p", &mEditor, 0, {50, 50});
    point.UpdateChildrenBounds();
    // A software image keeps its pixels in plain memory, so they read back the same whatever the
    // platform draws with. The true clears it to transparent first.
    juce::Image image(juce::Image::ARGB, 26, 26, true, juce::SoftwareImageType());
    {
        // The inner block ends the Graphics before any pixel is read.
        juce::Graphics g(image);
        point.DrawComponent(g);
    }
    const juce::Colour centre = image.getPixelAt(13, 13);
    // The value is about 0.3 of 255. Under the mouse it is 153, or 0.6, and with a solid fill 255.
    EXPECT_EQ(centre.getAlpha(), 76) << "at rest, not solid";
    EXPECT_EQ(centre.getRed(), 255) << "the placeholder fill takes the main colour";
    // The placeholder 0x00FFFFFF is white apart from its alpha, so drawing it as it stands would
    // give green 255. Zero shows it was replaced by the red main colour.
    EXPECT_EQ(centre.getGreen(), 0);

    PointStyle solid = mEditor.mPointStyle;
    solid.mSolidFill = true;
    point.ApplyStyle(solid);
    juce::Image solidImage(juce::Image::ARGB, 26, 26, true, juce::SoftwareImageType());
    {
        juce::Graphics g(solidImage);
        point.DrawComponent(g);
    }
    EXPECT_EQ(solidImage.getPixelAt(13, 13).getAlpha(), 255);
}

TEST_F(PointTest, CentreSettersAndTheHitTest)
{
    DraggablePoint point("p", &mEditor, 0, {50, 50});
    mEditor.addAndMakeVisible(point);
    // Only x changes: the left edge becomes 100 - 13 = 87 while the top stays 37. The relative x
    // is then 100 / 200.
    point.SetCentreX(100);
    EXPECT_EQ(point.getPosition(), juce::Point<int>(87, 37));
    EXPECT_EQ(point.GetRelativePosition(), juce::Point<float>(0.5f, 0.5f));
    // The top becomes 25 - 13 = 12 and the relative y 25 / 100, with x left alone.
    point.SetCentreY(25);
    EXPECT_EQ(point.getPosition(), juce::Point<int>(87, 12));
    EXPECT_EQ(point.GetRelativePosition(), juce::Point<float>(0.5f, 0.25f));
    // An empty owner has no width or height to divide by, so the setters still move the point but
    // must leave the relative position as it was.
    mEditor.setSize(0, 0);
    point.SetCentreX(10);
    point.SetCentreY(20);
    EXPECT_EQ(point.getPosition(), juce::Point<int>(-3, 7)) << "moved";
    EXPECT_EQ(point.GetRelativePosition(), juce::Point<float>(0.5f, 0.25f)) << "kept on an empty owner";

    EXPECT_TRUE(point.hitTest(13, 13));
    // The editor alone is disabled; the point counts as disabled through its parent.
    mEditor.setEnabled(false);
    EXPECT_FALSE(point.hitTest(13, 13)) << "a disabled editor's points take no hits";
    // Switches the option on by its attribute name. The editor stays disabled, so the second hit
    // test differs from the first by this option only.
    point.GetAttributesDescription().GetAttributeInfo("react-to-mouse-when-disabled").mSetter(point, AttributeValue(true));
    EXPECT_TRUE(point.hitTest(13, 13));
}

/// The point drawn into a fresh 26 x 26 image.
juce::Image DrawnPoint(DraggablePoint& point)
{
    // Each call gets a cleared image, so nothing from an earlier drawing shows through. The
    // returned handle shares the pixels that g drew into.
    juce::Image image(juce::Image::ARGB, 26, 26, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    point.DrawComponent(g);
    return image;
}

// The inner dot: a disc of dot size x the point's diameter at its centre, in the dot colour, over
// the fill; none when its size is 0 or its colour transparent.
TEST_F(PointTest, TheInnerDotSitsAtTheCentreOverTheFill)
{
    // White body and red dot: both have red 255, so green alone tells them apart, 0 on the dot and
    // 255 on the body.
    mEditor.mPointStyle.mMainColour = juce::Colour(0xFFFFFFFFu);
    mEditor.mPointStyle.mSolidFill = true;
    mEditor.mPointStyle.mFillColour = juce::Colour(0xFFFFFFFFu);
    DraggablePoint point("p", &mEditor, 0, {50, 50});
    point.UpdateChildrenBounds();
    struct Case
    {
        float size;
        juce::uint32 colour;
        bool dot;
    };
    // At size 0.5 the dot is 5.2 px wide, from 10.4 to 15.6, and covers both tested pixels. The
    // other two cases each switch it off in one way: no size, then no alpha.
    for (const Case& c : {Case{0.5f, 0xFFFF0000u, true}, Case{0.0f, 0xFFFF0000u, false}, Case{0.5f, 0x00FF0000u, false}})
    {
        SCOPED_TRACE(std::to_string(c.size) + " " + juce::String::toHexString(static_cast<int>(c.colour)).toStdString());
        PointStyle style = mEditor.mPointStyle;
        style.mDotSize = c.size;
        style.mDotColour = juce::Colour(c.colour);
        point.ApplyStyle(style);
        const juce::Image image = DrawnPoint(point);
        // Two neighbours on the diagonal, one on each side of the centre at 13, so a dot shifted
        // well to one side is noticed.
        for (const juce::Point<int> at : {juce::Point<int>(12, 12), juce::Point<int>(13, 13)})
        {
            const juce::Colour pixel = image.getPixelAt(at.x, at.y);
            EXPECT_EQ(pixel.getGreen(), c.dot ? 0 : 255) << pixel.toDisplayString(true);
            EXPECT_EQ(pixel.getRed(), 255);
        }
    }
}

// A point's image: a circle draws it clipped to the disc and its border (only with "use image"),
// a square draws it over its side whatever "use image" says.
TEST_F(PointTest, AnImageIsClippedToTheCircleAndFillsTheSquare)
{
    TempTree tree;
    // The resources folder belongs to the whole process, so the old value is kept here and put
    // back at the end for the tests that follow.
    const std::string previousResources = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().SetResourcesFolder(tree.Root());
    // Done after the folder is switched, and again before it is switched back, so images held for
    // one folder are not carried over to the other.
    CorvaneImageManager::DestroyInstance();
    std::filesystem::create_directories(tree.Path("images"));
    {
        juce::Image png(juce::Image::ARGB, 8, 8, true);
        // The temporary Graphics ends with this statement, before the image is encoded.
        juce::Graphics(png).fillAll(juce::Colour(0xFF00FF00u));
        // The stream is buffered and writes out its rest when it is destroyed at the end of this
        // block, so the file is complete before the point is built.
        juce::FileOutputStream out(juce::File(tree.Path("images/dot.png")));
        juce::PNGImageFormat().writeImageToStream(png, out);
    }
    mEditor.mPointStyle.mMainColour = juce::Colour(0xFFFF0000u);
    mEditor.mPointStyle.mImagePath = "images/dot.png";
    DraggablePoint point("p", &mEditor, 0, {50, 50});
    point.UpdateChildrenBounds();
    // Wide limits instead of an exact colour leave room for scaling and edge blending.
    const auto green = [](juce::Colour c) { return c.getGreen() > 200 && c.getRed() < 50 && c.getAlpha() > 200; };

    // The rest diameter 10.4 and border 2: the disc and border span 14.4 px from 5.8.
    PointStyle style = mEditor.mPointStyle;
    style.mUseImage = true;
    point.ApplyStyle(style);
    juce::Image image = DrawnPoint(point);
    EXPECT_TRUE(green(image.getPixelAt(13, 13))) << image.getPixelAt(13, 13).toDisplayString(true);
    // The border runs from y 5.8 to 7.8 here, so pixel row 6 lies in it and shows whether the clip
    // takes it in.
    EXPECT_TRUE(green(image.getPixelAt(13, 6))) << "the border's ring is inside the clip";
    // This pixel is inside the 14.4-px square but 9.2 px from the centre, beyond the radius 7.2.
    // Only a round clip leaves it empty.
    EXPECT_EQ(image.getPixelAt(6, 6).getAlpha(), 0) << "outside the disc";
    EXPECT_EQ(image.getPixelAt(13, 4).getAlpha(), 0);

    style.mUseImage = false;
    point.ApplyStyle(style);
    image = DrawnPoint(point);
    EXPECT_FALSE(green(image.getPixelAt(13, 6))) << "without use-image: the border";

    // The square: its side d from (26 - d) / 2, truncated, unclipped.
    style.mShape = PointStyle::kSquare;
    // The "use image" flag is still false from the step before, which is what shows that a square
    // ignores it.
    point.ApplyStyle(style);
    image = DrawnPoint(point);
    // The start is (26 - 10.4) / 2 = 7.8, cut to 7. Pixel 7 is therefore the first one covered, 16
    // is still inside and 18 is past the end.
    EXPECT_TRUE(green(image.getPixelAt(7, 7))) << image.getPixelAt(7, 7).toDisplayString(true);
    EXPECT_TRUE(green(image.getPixelAt(16, 16)));
    EXPECT_EQ(image.getPixelAt(18, 18).getAlpha(), 0);

    CorvaneImageManager::DestroyInstance();
    Resources::GetInstance().SetResourcesFolder(previousResources);
}

TEST_F(PointTest, HoverAlphaRingShadowAndSquare)
{
    mEditor.mPointStyle.mMainColour = juce::Colour(0xFFFF0000u);
    mEditor.mPointStyle.mFlatDisc = true;
    mEditor.mPointStyle.mBorderThickness = 0.0f;
    DraggablePoint point("p", &mEditor, 0, {50, 50});
    point.UpdateChildrenBounds();
    // Stands in for a mouse over the point, so no enter event or timer is needed.
    point.SetForcedHover(true);
    EXPECT_EQ(DrawnPoint(point).getPixelAt(13, 13).getAlpha(), 153) << "under the mouse";

    PointStyle style = mEditor.mPointStyle;
    style.mShowOnHoverOnly = true;
    point.ApplyStyle(style);
    // Still hovered, so the hover-only style draws as before; the next step drops the hover and
    // the same pixel must be empty.
    EXPECT_EQ(DrawnPoint(point).getPixelAt(13, 13).getAlpha(), 153);
    point.SetForcedHover(false);
    EXPECT_EQ(DrawnPoint(point).getPixelAt(13, 13).getAlpha(), 0) << "shown on hover only";

    // The ring: 23.4 px across at scale 1, in the main colour at 0.6 of its alpha.
    style.mShowOnHoverOnly = false;
    style.mBorderThickness = 2.0f;
    point.ApplyStyle(style);
    // Checks the pixel without a ring first, so what appears there afterwards can only come from
    // mRing.
    EXPECT_EQ(DrawnPoint(point).getPixelAt(12, 1).getAlpha(), 0) << "no ring";
    style.mRing = true;
    point.ApplyStyle(style);
    // The ring's top edge is at (26 - 23.4) / 2 = 1.3, so row 1 is partly covered. That is why the
    // alpha has a tolerance of 12 around 153.
    const juce::Colour ring = DrawnPoint(point).getPixelAt(12, 1);
    EXPECT_NEAR(ring.getAlpha(), 153, 12);
    EXPECT_GE(ring.getRed(), 250) << "the placeholder ring colour is the outline's";
    // A literal placeholder would be white, with green 255.
    EXPECT_EQ(ring.getGreen(), 0);

    // The shadow spreads over 1.5 diameters around the centre, only with a visible main colour.
    style.mRing = false;
    style.mShadow = true;
    style.mShadowSize = 1.5f;
    style.mShadowColour = juce::Colour(0xFF0000FFu);
    point.ApplyStyle(style);
    point.UpdateChildrenBounds();
    // The radius is 1.5 x 10.4 = 15.6. This pixel is about 9.5 px from the centre, outside the
    // body but well within the shadow, while the corner is about 17.7 px away.
    const juce::Colour shadow = DrawnPoint(point).getPixelAt(13, 3);
    EXPECT_GT(shadow.getAlpha(), 40);
    EXPECT_GT(shadow.getBlue(), 200);
    EXPECT_EQ(DrawnPoint(point).getPixelAt(0, 0).getAlpha(), 0) << "beyond the radius";
    // Only the main colour loses its alpha; the shadow colour stays opaque blue, so an empty pixel
    // shows that the main colour decides.
    style.mMainColour = juce::Colour(0x00FF0000u);
    point.ApplyStyle(style);
    EXPECT_EQ(DrawnPoint(point).getPixelAt(13, 3).getAlpha(), 0) << "an invisible point casts no shadow";

    // A square body fills its corners, a circle does not.
    style = mEditor.mPointStyle;
    style.mBorderThickness = 2.0f;
    point.ApplyStyle(style);
    // The pixel is about 6.4 px from the centre, outside the disc's radius of 5.2, so a circle
    // touches it with its outline at most.
    EXPECT_LT(DrawnPoint(point).getPixelAt(8, 8).getAlpha(), 128) << "a circle's outline only grazes the corner";
    style.mShape = PointStyle::kSquare;
    point.ApplyStyle(style);
    EXPECT_EQ(DrawnPoint(point).getPixelAt(8, 8), juce::Colour(0xFFFF0000u)) << "the outline in the main colour";
    EXPECT_EQ(DrawnPoint(point).getPixelAt(13, 13).getAlpha(), 76) << "the body in the fill colour";
}

// A point whose drawable shows its text draws it over the body in the main colour.
TEST_F(PointTest, TheLabelIsDrawnOnlyWhenTheTextIsShown)
{
    // Red text on a green body lets the label be counted by colour alone.
    mEditor.mPointStyle.mMainColour = juce::Colour(0xFFFF0000u);
    mEditor.mPointStyle.mFillColour = juce::Colour(0xFF00FF00u);
    mEditor.mPointStyle.mSolidFill = true;
    mEditor.mPointStyle.mFlatDisc = true;
    mEditor.mPointStyle.mBorderThickness = 0.0f;
    DraggablePoint point("p", &mEditor, 0, {50, 50});
    point.UpdateChildrenBounds();
    const auto redPixels = [&]
    {
        const juce::Image image = DrawnPoint(point);
        int count = 0;
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 26; ++x)
            {
                const juce::Colour c = image.getPixelAt(x, y);
                // Counts a pixel as red only when red is strong and green weak, which leaves out
                // the green body.
                count += c.getAlpha() > 0 && c.getRed() > 128 && c.getGreen() < 128 ? 1 : 0;
            }
        return count;
    };
    // The count before any text is the baseline, so red pixels that belong to the body do not pass
    // for a label.
    const int outline = redPixels();
    point.SetText("8");
    EXPECT_EQ(redPixels(), outline) << "the constructor hides the text";
    point.GetAttributesDescription().GetAttributeInfo("text-display").mSetter(point, AttributeValue(true));
    // Asks for more than three new red pixels and not an exact number, since the glyph's shape
    // depends on the font.
    EXPECT_GT(redPixels(), outline + 3);
}

// Tension is expm1 of the travel divided by 50 px, limited to -0.95..0.95. The sign follows the
// slope, so the same drag upwards bends rising and falling segments in opposite senses.
TEST_F(PointTest, SegmentTensionUnderDrags)
{
    BendableSegment segment("s", &mEditor, 0);
    EXPECT_EQ(segment.getBounds(), juce::Rectangle<int>(0, 0, 26, 38));
    struct Case
    {
        int y0, y1; // the centres of the segment's two points
        float expected;
    };
    // Rising from left to right (the right point higher on screen), falling, and flat.
    const Case cases[] = {{80, 20, std::expm1(-1.0f)}, {20, 80, 0.95f}, {50, 50, std::expm1(-1.0f)}};
    for (const Case& c : cases)
    {
        mEditor.mCentresY = {c.y0, c.y1};
        // A new segment for each case, so its tension starts at 0 and not where the last case
        // ended.
        BendableSegment fresh("s", &mEditor, 0);
        fresh.DragTension(-50.0f, false); // 50 px upwards from the press
        EXPECT_NEAR(fresh.GetTension(), c.expected, 1e-5f) << c.y0 << " -> " << c.y1;
    }
    mEditor.mCentresY = {20, 80};
    // The argument is the whole travel since the press, not a step. So the two calls end at 50 px,
    // a tenth of which is 5 px or expm1(0.1); adding them up to 75 px would give expm1(0.15).
    segment.DragTension(-25.0f, true);
    segment.DragTension(-50.0f, true);
    EXPECT_NEAR(segment.GetTension(), std::expm1(0.1f), 1e-5f) << "fine: a tenth, in two steps";

    segment.SetTension(-3.0f);
    EXPECT_EQ(segment.GetTension(), -0.95f);
    // A double click clears the tension and then tells the owner in a fixed order: reset, place,
    // ended.
    segment.mouseDoubleClick(MouseOn(segment, {13, 19}, {13, 19}));
    EXPECT_EQ(segment.GetTension(), 0.0f);
    EXPECT_EQ(mEditor.mCalls, (std::vector<std::string>{"reset 0", "place 0", "ended 0"}));
}

TEST_F(PointTest, SegmentPressStartsTheDragAndDrawsLightenedDisc)
{
    BendableSegment segment("s", &mEditor, 0);
    // Adds the press callback to the recording editor; the base class already has one, since
    // Editor can be built without overriding it.
    struct Recorder : Editor
    {
        void SegmentPressed(BendableSegment*, int index, juce::Point<int> at, const juce::MouseEvent&) override
        {
            mPresses.push_back({index, at});
        }
        std::vector<std::pair<int, juce::Point<int>>> mPresses;
    } owner;
    BendableSegment pressed("s", &owner, 0);
    // A press reported 10 px below where it went down starts the travel there.
    pressed.mouseDown(MouseOn(pressed, {13, 29}, {13, 19}));
    ASSERT_EQ(owner.mPresses.size(), 1u);
    EXPECT_EQ(owner.mPresses[0].second, juce::Point<int>(13, 29));
    // The -40 counts from y 19, and the start was 10 px below that, so the segment has travelled
    // -40 - 10 = -50 px. Both points are at 50, and a flat segment bends as a rising one.
    pressed.DragTension(-40.0f, false);
    EXPECT_NEAR(pressed.GetTension(), std::expm1(-1.0f), 1e-5f) << "50 px of travel since the press";

    segment.SetColour(juce::Colour(0xFF000000u));
    // Captures the segment by reference, so each call draws it with the settings made since the
    // last one.
    const auto drawn = [&]
    {
        // Same size as the segment, whose centre is (13, 19). Rows 10 and 27 lie equally far above
        // and below it, on the two arrows.
        juce::Image image(juce::Image::ARGB, 26, 38, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        segment.DrawComponent(g);
        return image;
    };
    EXPECT_EQ(drawn().getPixelAt(12, 18), juce::Colour(72, 72, 72)) << "the disc lightened";
    EXPECT_EQ(drawn().getPixelAt(12, 27), juce::Colour(0xFF000000u)) << "the lower arrow";
    EXPECT_EQ(drawn().getPixelAt(12, 10), juce::Colour(0xFF000000u)) << "the upper arrow";
    segment.SetShowArrowsOnHoverOnly(true);
    EXPECT_EQ(drawn().getPixelAt(12, 27).getAlpha(), 0) << "arrows only on hover";
    EXPECT_EQ(drawn().getPixelAt(12, 18), juce::Colour(72, 72, 72));
    // With the hover forced on, the hover-only arrows must come back.
    segment.SetForcedHover(true);
    EXPECT_EQ(drawn().getPixelAt(12, 27), juce::Colour(0xFF000000u));
}

TEST_F(PointTest, SegmentDragsReachTheOwnerWithTheirPosition)
{
    struct Recorder : Editor
    {
        void SegmentDragged(BendableSegment* segment, int index, juce::Point<int> at, const juce::MouseEvent&) override
        {
            mDrags.push_back({index, at});
            // Bends the segment from inside its own callback, as an owner may. The press was at y
            // 19, so at.y - 19 is the travel since then.
            segment->DragTension(static_cast<float>(at.y - 19), false);
        }
        std::vector<std::pair<int, juce::Point<int>>> mDrags;
    } owner;
    // Segment 1 lies between the second and third points, so three centres are needed. All are
    // equal, which gives the sign of a rising segment.
    owner.mCentresY = {50, 50, 50};
    BendableSegment segment("s", &owner, 1);
    segment.mouseDown(MouseOn(segment, {13, 19}, {13, 19}));
    segment.mouseDrag(MouseOn(segment, {13, 9}, {13, 19}));
    // From y 19 to 9 is -10 px, and -10 / 50 = -0.2.
    EXPECT_NEAR(segment.GetTension(), std::expm1(-0.2f), 1e-5f) << "the owner bent it by 10 px";
    // The position lies outside the 38-px segment and must reach the owner unclamped.
    segment.mouseDrag(MouseOn(segment, {14, -31}, {13, 19}));
    using Drags = std::vector<std::pair<int, juce::Point<int>>>;
    EXPECT_EQ(owner.mDrags, (Drags{{1, {13, 9}}, {1, {14, -31}}}));
}

TEST_F(PointTest, MarkerDrawsOnlyBeyondItsCap)
{
    RandomnessMarker marker("m", 0, {50, 50});
    // The size is fixed by hand, because the spreads are fractions of it: 0.8 of 40 px is 32 px.
    marker.setSize(40, 40);
    // Both start as true, so the check below passes only if the marker has turned both off.
    bool clicks = true;
    bool childClicks = true;
    marker.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks || childClicks) << "clicks fall through to the editor";
    const auto paintedPixels = [&]
    {
        juce::Image image(juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            marker.DrawComponent(g);
        }
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    };
    marker.mCapSize = 8.0f;
    EXPECT_EQ(paintedPixels(), 0) << "no spread";
    // The comparison is strict: 0.2 x 40 equals the cap of 8, so nothing is drawn.
    marker.mAmountY = 0.2f; // 8 px: not above the cap
    EXPECT_EQ(paintedPixels(), 0);
    // A span of 32 px puts the tips at y 4 and y 36, 12 px beyond the cap on either side.
    marker.mAmountY = 0.8f;
    EXPECT_GT(paintedPixels(), 20);

    // A horizontal spread alone draws the cone pair left and right of the centre.
    marker.mAmountY = 0.0f;
    // The vertical spread is back at 0, so painted pixels can only come from the horizontal pair.
    marker.mAmountX = 0.8f;
    juce::Image image(juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        marker.DrawComponent(g);
    }
    int left = 0;
    int right = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
            {
                (x < 20 ? left : right) += 1;
            }
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
}

TEST_F(PointTest, AHighlightedMarkerIsStrongerAtItsCentre)
{
    RandomnessMarker marker("m", 0, {50, 50});
    marker.setSize(40, 40);
    marker.mCapSize = 8.0f;
    marker.mAmountY = 0.8f;
    marker.mColour = juce::Colour(0xFF20A0E0u);
    // Paints the same marker with only the flag changed and returns the highest alpha found, which
    // lies close to the cap where the fade begins.
    const auto strongest = [&](bool highlight) {
        marker.mHighlight = highlight;
        juce::Image image(juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            marker.DrawComponent(g);
        }
        int alpha = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                alpha = std::max(alpha, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
        return alpha;
    };
    // The cones fade from the centre colour (alpha 128 highlighted, else 76) to nothing at the
    // tip 16 px away; their nearest pixels lie just outside the 4-px cap.
    const int plain = strongest(false);
    const int highlighted = strongest(true);
    // Guards the division below and makes sure that something was painted at all.
    ASSERT_GT(plain, 0);
    // Both drawings fade over the same distance, so the ratio of the centre alphas, about 1.68,
    // survives at any one pixel. Near the cap, a quarter of the way out, they are roughly 96 and
    // 57.
    EXPECT_NEAR(static_cast<double>(highlighted) / plain, 128.0 / 76.0, 0.1) << highlighted << " / " << plain;
    EXPECT_LE(highlighted, 128);
    // Above 76 is out of reach for a plain marker, whose gradient starts there, so this holds only
    // if the highlight was used.
    EXPECT_GT(highlighted, 76);
}

} // namespace
