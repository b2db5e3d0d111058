// The joystick path built from a GUI document over parameters named by their roles: adding and
// removing points, the snap onto the first point, double-clicks, the "Edited" mirrors, the
// reset and random paths, the feedback marker, and the documents it refuses.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/pads/JoystickPath.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Builds joystick paths from small documents, drives them through mouse calls and parameter
// changes, and checks the parameter values and what the path then shows. The fixture's constructor
// registers the parameters, Document() turns their ids into markup, and Path() builds that markup
// and returns the widget. The values live in the fixture, so a test that needs another stored
// state registers the ids again before it calls Path(). Where the order of begin, set and end
// calls matters, a test reads a journal of gestures instead of the values.
constexpr int kN = 8;
// Block bases ten apart: point j uses base + j, so with eight points X takes 400 to 407 and the
// blocks don't overlap. More than ten points would run into the next block.
constexpr std::int32_t kX = 400, kY = 410, kSync = 420, kFree = 430;
constexpr std::int32_t kLast = 440, kEdited = 441, kEditedX = 442, kEditedY = 443, kEditedSync = 444,
                       kEditedFree = 445, kNext = 446, kPosition = 447;

class JoystickPathTest : public PadChainGui
{
protected:
    // The roles are found from these names, so changing one here changes which parameter the path
    // picks. For the rates the third argument is the starting value and the fourth the default,
    // and they differ so that a reset can be told from an untouched value.
    JoystickPathTest()
    {
        for (int j = 0; j < kN; ++j)
        {
            // The first point is named in words and the others by their one-based number, so index
            // 1 is "Point 2" and index 7 is "Point 8".
            const std::string first = j == 0 ? "First Point" : "Point " + std::to_string(j + 1);
            AddContinuous(kX + j, first + " X", 0.5f);
            AddContinuous(kY + j, first + " Y", 0.5f);
            AddContinuous(kSync + j, first + " Rate Synced", 0.3f, 0.25f);
            AddContinuous(kFree + j, first + " Rate UnSynced", 0.3f, 0.75f);
        }
        AddDiscrete(kLast, "Path Last Active Point Index", kN, 0);
        AddDiscrete(kEdited, "Path Edited Point", kN, 0);
        AddContinuous(kEditedX, "Path Edited X");
        AddContinuous(kEditedY, "Path Edited Y");
        AddContinuous(kEditedSync, "Path Edited Rate Synced");
        AddContinuous(kEditedFree, "Path Edited Rate UnSynced");
        AddDiscrete(kNext, "Path Feedback Next Point", kN, 0);
        AddContinuous(kPosition, "Path Feedback Position In Segment");
    }
    static std::string Params(const std::vector<std::int32_t>& ids)
    {
        std::string text;
        for (const std::int32_t id : ids)
            text += "<multiple_params param=\"" + std::to_string(id) + "\"/>";
        return text;
    }
    // X is absent because the element's own param attribute carries 400. Of the other blocks just
    // the first id is listed; the path has to work out the ids of the later points itself.
    static std::vector<std::int32_t> AllRoles()
    {
        return {kY, kSync, kFree, kLast, kEdited, kEditedX, kEditedY, kEditedSync, kEditedFree, kNext, kPosition};
    }
    // A 300-pixel pad with 80-pixel points leaves centres from 40 to 260, so a value v stands at
    // 40 + 220 * v across, and at 40 + 220 * (1 - v) down. The pixel positions in the tests below
    // follow from this.
    std::string Document(const std::string& attributes, const std::vector<std::int32_t>& roles = AllRoles())
    {
        return "<joystick-path title=\"jp\" x=\"0\" y=\"0\" w=\"300\" h=\"300\" param=\"400\" " + attributes + ">" +
               Params(roles) + "</joystick-path>";
    }
    // A second call builds a new document, so the tests take the new reference and leave the
    // earlier one alone.
    JoystickPath& Path(const std::string& attributes = "nb-points=\"8\"")
    {
        BuildOrFail(Document(attributes));
        return Find<JoystickPath>("jp");
    }
    void SetActive(int last) { SetItem(kLast, last); }
};

TEST_F(JoystickPathTest, RolesComeFromTheNamesAndTheBlocksFromTheFirstIds)
{
    JoystickPath& path = Path();
    // PointId takes the block first (0 is X, 1 is Y, 3 is the unsynced rate) and then the point.
    // The ids 407, 413 and 431 are not in the document; they come from the block's first id plus
    // the index.
    EXPECT_EQ(path.PointId(0, 7), kX + 7);
    EXPECT_EQ(path.PointId(1, 3), kY + 3);
    EXPECT_EQ(path.PointId(3, 1), kFree + 1) << "\"Rate UnSynced\" is not taken for \"Rate Synced\"";
    EXPECT_EQ(path.RoleId(JoystickPath::kEditedRateUnSynced), kEditedFree);
    EXPECT_EQ(path.RoleId(JoystickPath::kFeedbackPositionInSegment), kPosition);
    EXPECT_EQ(path.GetSegmentColour(), juce::Colour(0xFF358ABEu));
    EXPECT_EQ(Path(R"(nb-points="8" segment-color="#FF00FF00")").GetSegmentColour(), juce::Colour(0xFF00FF00u));
}

TEST_F(JoystickPathTest, MinPointsOutsideOneToNIsLimitedWithALoggedError)
{
    struct Case
    {
        const char* minPoints;
        int kept;
        bool logged;
    };
    // Both ends of the range are covered from inside and outside: 0 is raised to 1 and 9 is
    // lowered to 8, while 3 and 8 pass unchanged and must log nothing.
    for (const Case& c : {Case{"0", 1, true}, Case{"3", 3, false}, Case{"8", 8, false}, Case{"9", 8, true}})
    {
        // A new capture per pass keeps the message of one case from satisfying the next.
        LogCapture log({"gui"});
        JoystickPath& path = Path(std::string("nb-points=\"8\" min-points=\"") + c.minPoints + "\"");
        EXPECT_EQ(path.GetMinPoints(), c.kept) << c.minPoints;
        bool found = false;
        for (const std::string& line : log.Lines())
            found = found || line.find(std::string("JoystickPath jp: min-points ") + c.minPoints + " is outside 1..8, " +
                                       std::to_string(c.kept) + " is used") != std::string::npos;
        EXPECT_EQ(found, c.logged) << c.minPoints;
    }
}

TEST_F(JoystickPathTest, OnlyThePointAtPtImgIndexShowsThePointImage)
{
    struct Case
    {
        const char* attributes;
        int imagePoint;
    };
    // Valid indices run from 0 to 7, so 8 selects no point, just as leaving the attribute out
    // does; -1 stands for "no point" in the expectations.
    for (const Case& c : {Case{"", -1}, Case{R"(pt-img-index="2")", 2}, Case{R"(pt-img-index="0")", 0},
                          Case{R"(pt-img-index="8")", -1}})
    {
        JoystickPath& path =
            Path(std::string(R"(nb-points="8" diplay-pt-img="1" pt-img="dot.png" )") + c.attributes);
        for (unsigned i = 0; i < 8; ++i)
        {
            EXPECT_EQ(path.GetPoint(i)->GetStyle().mUseImage, static_cast<int>(i) == c.imagePoint)
                << c.attributes << ", point " << i;
            // The image path is handed to the points whether or not they show it; mUseImage alone
            // decides.
            EXPECT_EQ(path.GetPoint(i)->GetStyle().mImagePath, "dot.png") << c.attributes << ", point " << i;
        }
    }
}

TEST_F(JoystickPathTest, PointsAreEightyPixelsTimesTheUiScale)
{
    JoystickPath& plain = Path();
    EXPECT_EQ(plain.GetPoint(0)->getWidth(), 80);
    EXPECT_EQ(plain.GetPoint(0)->getHeight(), 80);

    DeclarativeUI::GLRenderState state;
    state.mUIScale = 0.5f;
    // The render state is in place before the second path is built, and UpdateChildrenBounds then
    // lays the points out with the scale: 80 * 0.5 = 40.
    mRoot.SetRenderState(&state);
    JoystickPath& half = Path();
    half.UpdateChildrenBounds();
    EXPECT_EQ(half.GetPointSize(), 40);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(half.GetPoint(i)->getBounds().getWidth(), 40) << i;
    EXPECT_EQ(half.GetPoint(0)->getHeight(), 40);
    // The state is a local variable, so the children go and the root lets go of the pointer before
    // the test returns.
    mRoot.DeleteAllChildren();
    mRoot.SetRenderState(nullptr);
}

TEST_F(JoystickPathTest, RightClickRemovesDownToTheMinimumAndLeftClickAddsUpToN)
{
    // The last active parameter was registered at 0, yet the path reports index 2, because three
    // points are the minimum and indices count from 0.
    JoystickPath& path = Path("nb-points=\"8\" min-points=\"3\"");
    EXPECT_EQ(path.GetLastActiveIndex(), 2u) << "never fewer than the minimum";
    SetActive(2);
    // The points still stand at 0.5, 0.5 and cover 110 to 190 on both axes, so a click at 250, 250
    // falls on the bare pad and not on a point.
    Click(path, 250, 250, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(Item(kLast), 2) << "three points stay";
    SetActive(3);
    EXPECT_TRUE(path.GetPoint(3)->isVisible());
    Click(path, 250, 250, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(Item(kLast), 2) << "the fourth goes";
    EXPECT_FALSE(path.GetPoint(3)->isVisible());

    // The place 40, 40 is the top-left end of the range for centres, hence X 0 and Y 1. Index 3
    // was the first inactive point, so it is the one that is placed.
    Click(path, 40, 40);
    EXPECT_EQ(Item(kLast), 3) << "a left click adds a point where it was made";
    EXPECT_FLOAT_EQ(Value(kX + 3), 0.0f);
    EXPECT_FLOAT_EQ(Value(kY + 3), 1.0f) << "the top is 1";
    SetActive(7);
    Click(path, 200, 200);
    EXPECT_EQ(Item(kLast), 7) << "all N points are active";
}

TEST_F(JoystickPathTest, DraggedPointsSnapOntoTheFirstUnlessShiftOrTheFirstItself)
{
    JoystickPath& path = Path();
    SetActive(3);
    SetFromModel(kX, 0.3f);
    SetFromModel(kY, 0.7f);
    DraggablePoint& point3 = *path.GetPoint(3);
    // 0.32, 0.68 is within 0.05 of point 0 in both axes.
    const juce::Point<int> near = path.CentreFor(0.32f, 1.0f - 0.68f);
    struct Case
    {
        int index;
        juce::ModifierKeys mods;
        bool snaps;
    };
    // The three cases are a plain drag that snaps, the same drag with shift held, and a drag of
    // index 0, which has no other first point to snap to.
    for (const Case c : {Case{3, juce::ModifierKeys::leftButtonModifier, true},
                         Case{3, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier), false},
                         Case{0, juce::ModifierKeys::leftButtonModifier, false}})
    {
        // Point 0 goes back to 0.3, 0.7 before each drag, since it is the snap target and one case
        // moves it.
        SetFromModel(kX, 0.3f);
        SetFromModel(kY, 0.7f);
        // The component passed is point 3 in each case; the index argument decides which
        // parameters are written.
        path.PointDragged(&point3, c.index, near, At(point3, 1, 1, 0, 0, c.mods));
        const std::int32_t x = kX + c.index;
        const std::int32_t y = kY + c.index;
        if (c.snaps)
        {
            EXPECT_FLOAT_EQ(Value(x), 0.3f);
            EXPECT_FLOAT_EQ(Value(y), 0.7f);
        }
        else
        {
            // The centre is in whole pixels: 0.32 stands at 110.4 and becomes 110, which reads
            // back as 70 / 220 = 0.318. Half a pixel is 0.0023, so 0.004 leaves room for the
            // rounding but not for a snap to 0.3.
            EXPECT_NEAR(Value(x), 0.32f, 0.004f) << c.index;
            EXPECT_NEAR(Value(y), 0.68f, 0.004f) << c.index;
        }
    }
}

TEST_F(JoystickPathTest, DoubleClickCentresOnlyTheFirstPoint)
{
    JoystickPath& path = Path();
    SetActive(2);
    // Points 0 and 1 both start off centre, so the two double-clicks differ in the index alone.
    SetFromModel(kX, 0.1f);
    SetFromModel(kX + 1, 0.1f);
    path.PointDoubleClicked(path.GetPoint(1), 1, At(*path.GetPoint(1), 1, 1, 1, 1));
    EXPECT_FLOAT_EQ(Value(kX + 1), 0.1f);
    path.PointDoubleClicked(path.GetPoint(0), 0, At(*path.GetPoint(0), 1, 1, 1, 1));
    EXPECT_FLOAT_EQ(Value(kX), 0.5f);
    EXPECT_FLOAT_EQ(Value(kY), 0.5f);
}

TEST_F(JoystickPathTest, EditedPointIsWrittenBackAndMirrorsThePickedPoint)
{
    JoystickPath& path = Path();
    // The edited parameter starts at 0. Once there is a second active point the path moves it to 1
    // and writes that to the parameter, not just to its own state.
    SetActive(2);
    EXPECT_EQ(Item(kEdited), 1) << "with points the second becomes the edited one";
    EXPECT_EQ(path.GetEditedIndex(), 1u);
    SetItem(kEdited, 5);
    EXPECT_EQ(Item(kEdited), 2) << "beyond the last active point: written back to it";
    // The link works both ways: a change of the point reaches the "Edited" parameter here, and a
    // change of the "Edited" parameter reaches the point below.
    SetFromModel(kX + 2, 0.9f);
    EXPECT_FLOAT_EQ(Value(kEditedX), 0.9f) << "the edited point's X is mirrored";
    SetFromModel(kEditedY, 0.15f);
    EXPECT_FLOAT_EQ(Value(kY + 2), 0.15f) << "a knob on Edited Y moves the point";
    SetFromModel(kFree + 2, 0.6f);
    EXPECT_FLOAT_EQ(Value(kEditedFree), 0.6f);
    path.PointPressed(path.GetPoint(1), 1, {}, At(*path.GetPoint(1), 1, 1, 1, 1));
    path.PointReleased(path.GetPoint(1), 1, {}, At(*path.GetPoint(1), 1, 1, 1, 1));
    EXPECT_EQ(Item(kEdited), 1) << "a press picks the point";
    // Edited X held 0.9 from point 2, and point 1 still has 0.5, so the two agree just if picking
    // a point refreshes the mirror.
    EXPECT_FLOAT_EQ(Value(kEditedX), Value(kX + 1));
    SetActive(0);
    EXPECT_EQ(Item(kEdited), 0) << "a single point is the edited one";
}

TEST_F(JoystickPathTest, WritesAnsweringTheModelMakeNoGestureOutsideAPress)
{
    // Parameters outside the table journal their gestures; the titles give the roles.
    constexpr std::int32_t kBase = 900;
    // The three index parameters are declared with eight items, so an index is written as index /
    // 7.
    RecordGestures({{kBase + 40, kN}, {kBase + 41, kN}, {kBase + 46, kN}});
    const std::pair<int, const char*> roles[] = {
        {0, "First Point X"},       {10, "First Point Y"},       {20, "First Point Rate Synced"},
        {30, "First Point Rate UnSynced"}, {40, "Path Last Active Point Index"}, {41, "Path Edited Point"},
        {42, "Path Edited X"},      {43, "Path Edited Y"},       {46, "Path Feedback Next Point"},
        {47, "Path Feedback Position In Segment"}};
    std::string list;
    for (const auto& [offset, title] : roles)
        list += "<multiple_params title=\"" + std::string(title) + "\" param=\"" + std::to_string(kBase + offset) + "\"/>";
    // The element has no param attribute here; X stands in the list with the others and is found
    // by its title.
    BuildOrFail(R"(<joystick-path title="jp" x="0" y="0" w="300" h="300" nb-points="8">)" + list + "</joystick-path>");
    // Drops whatever the build itself put in the journal, so the comparisons below start empty.
    JoystickPath& path = Find<JoystickPath>("jp");
    (void)TakeGestures();
    // Lets the test change a controller's stored value without adding a journal entry, and then
    // announce it through UpdateViewFromModel. The cast to a reference throws if the controller is
    // of another type.
    const auto model = [&path](std::int32_t id) -> DeclarativeUI::RecordingController& {
        return dynamic_cast<DeclarativeUI::RecordingController&>(path.GetParameterController(id));
    };

    // More points: the edited point leaves point 0, silently.
    model(kBase + 40).mItemIndex = 2;
    path.UpdateViewFromModel(kBase + 40);
    // Index 1 of eight is 1 / 7 = 0.142857. The entry stands without begin and end, because no
    // user gesture caused it.
    EXPECT_EQ(TakeGestures(), Journal{"set 941 0.142857 notify"});
    // A knob on Edited X moves the edited point, silently.
    model(kBase + 42).mValue = 0.25f;
    path.UpdateViewFromModel(kBase + 42);
    EXPECT_EQ(TakeGestures(), Journal{"set 900 0.250000 notify"});

    // The user's own edit outside a press is a gesture per parameter.
    path.PointDoubleClicked(path.GetPoint(0), 0, At(*path.GetPoint(0), 1, 1, 1, 1));
    // X is closed before Y is opened, so these are two separate gestures, not one around both.
    EXPECT_EQ(TakeGestures(), (Journal{"begin 900", "set 900 0.500000 notify", "end 900", "begin 910",
                                       "set 910 0.500000 notify", "end 910"}));
    // During a press, what answers the model joins the press's gestures.
    const juce::MouseEvent right = At(*path.GetPoint(1), 1, 1, 1, 1, juce::ModifierKeys::rightButtonModifier);
    path.PointPressed(path.GetPoint(1), 1, {}, right);
    path.UpdateViewFromModel(kBase + 42);
    path.PointReleased(path.GetPoint(1), 1, {}, right);
    // The right press lowers the last active index from 2 to 1, or 0.142857. Gestures 940 and 941
    // stay open until the release, while 900 is opened and closed between them by the model's
    // change.
    EXPECT_EQ(TakeGestures(), (Journal{"begin 940", "set 940 0.142857 notify", "begin 941", "set 941 0.142857 notify",
                                       "begin 900", "set 900 0.250000 notify", "end 900", "end 940", "end 941"}));
}

TEST_F(JoystickPathTest, ResetLeavesTheMinimumAndTheFirstPointsDefaultRates)
{
    JoystickPath& path = Path();
    SetActive(5);
    SetFromModel(kX + 3, 0.9f);
    path.ResetPath();
    // No min-points is given here and the path goes down to one point, whose index is 0.
    EXPECT_EQ(Item(kLast), 0);
    for (int j = 0; j < kN; ++j)
    {
        // The rates started at 0.3, so 0.25 and 0.75 can come just from the defaults, and this
        // holds for inactive points too.
        EXPECT_FLOAT_EQ(Value(kSync + j), 0.25f) << j;
        EXPECT_FLOAT_EQ(Value(kFree + j), 0.75f) << j;
    }
    EXPECT_FLOAT_EQ(Value(kX + 3), 0.9f) << "positions are kept";
}

TEST_F(JoystickPathTest, RandomPathHasTwoPointsAtLeastAndNeverMovesTheFirst)
{
    JoystickPath& path = Path();
    struct Case
    {
        std::deque<int> draws;
        int last;
    };
    // The cases are copied because the draws are taken off the queue. A first draw of 0 gives the
    // smallest path, last index 1, and 13 gives the largest, last index 7.
    for (Case c : {Case{{0, 32767, 0, 16384}, 1}, Case{{13, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 7}})
    {
        path.SetRandomSource([&c] {
            // An exhausted queue keeps answering 0, so the lists needn't match the number of draws
            // the path makes.
            const int next = c.draws.empty() ? 0 : c.draws.front();
            if (!c.draws.empty())
                c.draws.pop_front();
            return next;
        });
        path.GenerateRandomPath();
        EXPECT_EQ(Item(kLast), c.last);
        EXPECT_FLOAT_EQ(Value(kX), 0.5f) << "point 0 keeps its place";
    }
    // In the second case the draws right after 13 are zeros, which put the second point at X 0
    // with a synced rate of 0.
    EXPECT_FLOAT_EQ(Value(kX + 1), 0.0f);
    EXPECT_FLOAT_EQ(Value(kSync + 1), 0.0f);
}

TEST_F(JoystickPathTest, MarkerStandsBetweenThePointsTheFeedbackNames)
{
    JoystickPath& path = Path();
    SetActive(2);
    // Points 0 and 1 go to the two top corners, so their segment is the horizontal line y = 40
    // from x = 40 to x = 260.
    SetFromModel(kX, 0.0f);
    SetFromModel(kY, 1.0f);
    SetFromModel(kX + 1, 1.0f);
    SetFromModel(kY + 1, 1.0f);
    SetItem(kNext, 1);
    EXPECT_FALSE(path.MarkerCentre()) << "next point 1 at position 0";
    SetFromModel(kPosition, 0.5f);
    ASSERT_TRUE(path.MarkerCentre());
    // Half of the way from 40 to 260 is 150. The ASSERT above comes first because an empty result
    // must not be dereferenced.
    EXPECT_EQ(*path.MarkerCentre(), juce::Point<float>(150.0f, 40.0f)) << "halfway along the top";
    // The position is still 0.5, so it is next point 0 that takes the marker away: no segment
    // leads to the first point.
    SetItem(kNext, 0);
    EXPECT_FALSE(path.MarkerCentre());

    SetItem(kNext, 1);
    const juce::Image image = Paint(path);
    KeepWidgetSnapshot(image, "joystick_path_marker");
    EXPECT_EQ(image.getPixelAt(150, 40).getARGB(), 0xFF358ABEu) << "the marker";
    // At x = 100 the sample lies between point 0, which ends at 80, and the marker at 150, so it
    // sees the bare segment.
    EXPECT_EQ(image.getPixelAt(100, 40).getARGB(), 0xFF358ABEu) << "the segment";
    // The centre cross: light grey at alpha 89, 4 px wide, across the whole pad.
    for (const auto& [x, y] : {std::pair{148, 250}, std::pair{151, 250}, std::pair{150, 295}, std::pair{40, 148},
                               std::pair{260, 151}})
    {
        const juce::Colour c = image.getPixelAt(x, y);
        EXPECT_NEAR(c.getAlpha(), 89, 2) << x << "," << y;
        // The image stores colours multiplied by alpha, so at alpha 89 one stored step is about
        // 255 / 89 = 2.9 when read back; the tolerance of 3 allows for that.
        EXPECT_NEAR(c.getRed(), 0xD3, 3) << x << "," << y;
        EXPECT_NEAR(c.getBlue(), 0xD3, 3) << x << "," << y;
    }
    EXPECT_EQ(image.getPixelAt(146, 250).getAlpha(), 0) << "no wider";
    EXPECT_EQ(image.getPixelAt(153, 250).getAlpha(), 0) << "no wider";
}

TEST_F(JoystickPathTest, DocumentsWithoutTheirRolesAreRefused)
{
    struct Case
    {
        std::string attributes;
        std::vector<std::int32_t> roles;
        const char* message;
    };
    // The id must be one that AllRoles() lists. For another one, such as kX, find returns end(),
    // which erase must not be given.
    const auto without = [](std::int32_t id) {
        std::vector<std::int32_t> roles = AllRoles();
        roles.erase(std::find(roles.begin(), roles.end(), id));
        return roles;
    };
    for (const Case& c : {Case{"nb-points=\"8\"", without(kY), "JoystickPath mandatory X or Y param missing"},
                          Case{"nb-points=\"8\"", without(kPosition), "JoystickPath mandatory feedback param missing"},
                          Case{"", AllRoles(), "JoystickPath needs at least 1 point (nb-points 0)"}})
    {
        const std::string error = Build(Document(c.attributes, c.roles));
        // The empty attributes mark the one case whose message carries a source location; the
        // other two are compared as whole texts.
        if (c.attributes.empty())
            ExpectLocatedText(error, c.message, "jucecorvanelib/src/widgets/pads/JoystickPath");
        else
            EXPECT_EQ(error, std::string(c.message)) << c.attributes;
    }
    EXPECT_EQ(Build(Document("nb-points=\"8\"", without(kLast))), "") << "the last active index is not required";
    // The role failures are plain logic errors: the builder's text ends with the message, no location.
    EXPECT_FALSE(Build(Document("nb-points=\"8\"", without(kY))).empty());
    // GetLastError belongs to the build just before it, so the failing build is repeated after the
    // successful one above.
    const std::string last = mBuilder->GetLastError();
    const std::string expected = " : JoystickPath mandatory X or Y param missing";
    // Without this check a shorter text would make the subtraction below wrap round, and substr
    // would throw instead of the test failing cleanly.
    ASSERT_GE(last.size(), expected.size());
    EXPECT_EQ(last.substr(last.size() - expected.size()), expected);
}

TEST_F(JoystickPathTest, TheStoredPathIsShownWithoutWritingItBack)
{
    // Registering these ids again before Path() replaces the constructor's values and plays the
    // part of a stored session. Edited X says 0.9 while the edited point, index 2, is at 0.2, so
    // the test can tell which of the two wins on loading.
    AddDiscrete(kLast, "Path Last Active Point Index", kN, 3);
    AddDiscrete(kEdited, "Path Edited Point", kN, 2);
    AddContinuous(kX + 2, "Point 3 X", 0.2f);
    AddContinuous(kEditedX, "Path Edited X", 0.9f);
    JoystickPath& path = Path();
    EXPECT_EQ(path.GetLastActiveIndex(), 3u);
    EXPECT_EQ(Item(kEdited), 2) << "the stored edited point stays";
    EXPECT_EQ(path.GetEditedIndex(), 2u);
    EXPECT_FLOAT_EQ(Value(kX), 0.5f) << "no point takes the stored Edited X";
    EXPECT_FLOAT_EQ(Value(kX + 2), 0.2f);
    EXPECT_FLOAT_EQ(Value(kEditedX), 0.2f) << "the mirror follows the edited point";
    SetActive(4);
    EXPECT_EQ(Item(kEdited), 2) << "a later change of the path is answered as before";
}

TEST_F(JoystickPathTest, ASinglePointPathWritesIndexZeroAndNeverGrows)
{
    // The index parameters get a single item to match nb-points 1, the case where N - 1 is 0 and
    // an index can't be divided by it.
    AddDiscrete(kLast, "Path Last Active Point Index", 1, 0);
    AddDiscrete(kEdited, "Path Edited Point", 1, 0);
    AddDiscrete(kNext, "Path Feedback Next Point", 1, 0);
    JoystickPath& path = Path("nb-points=\"1\"");
    ASSERT_NE(path.GetPoint(0), nullptr);
    Click(path, 40, 40);
    EXPECT_EQ(Item(kLast), 0) << "the only point is already active";
    // A click at 40, 40 stands for X 0, so 0.5 shows that the click neither placed nor moved the
    // point.
    EXPECT_FLOAT_EQ(Value(kX), 0.5f);
    int draws = 0;
    // The source counts its own calls, so a count of 0 proves that the path stopped before the
    // first draw.
    path.SetRandomSource([&draws] { return ++draws; });
    path.GenerateRandomPath();
    EXPECT_EQ(draws, 0) << "no random path without a second point";
    path.ResetPath();
    EXPECT_FLOAT_EQ(Value(kLast), 0.0f) << "index / (N - 1) is 0 when N is 1";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
