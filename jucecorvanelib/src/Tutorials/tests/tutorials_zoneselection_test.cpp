// The tutorial editor's zone-drawing overlay, headless with synthetic mouse events and a menu
// answered in the test: handles and their order, edits by the edges, new zones in the viewport
// content's coordinates and their file rectangles, the menu's delete and ids, the badges.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/Tutorials/TutoZoneSelection.h"
#include "jucecorvanelib/src/Tutorials/tests/helpers/TutoViewportFixture.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using DeclarativeUI::MouseOn;
using DeclarativeUI::SmartComponent;

namespace
{

class TutoZoneSelectionTest : public ::testing::Test
{
protected:
    TutoZoneSelectionTest()
    {
        mOverlay.setBounds(0, 0, 400, 300);
        // SetShower hands back the shower it replaces, which the destructor puts back. The lambda
        // captures this, so it must not stay installed once the fixture is gone.
        mPrevious = MenuRunner::SetShower(
            [this](const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void(int)> done)
            {
                ++mMenus;
                mLastMenu = Items(menu);
                // An empty queue answers 0, the result for a dismissed menu. The answer leaves the
                // queue before done runs, so a menu opened from within done would take the next
                // one.
                const int answer = mAnswers.empty() ? 0 : mAnswers.front();
                if (!mAnswers.empty())
                    mAnswers.erase(mAnswers.begin());
                done(answer);
            });
    }
    ~TutoZoneSelectionTest() override { MenuRunner::SetShower(mPrevious); }

    // The iterator is told to descend into submenus, so the entries under "Zone ID" follow it in
    // one flat list.
    static std::vector<std::string> Items(const juce::PopupMenu& menu)
    {
        std::vector<std::string> items;
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            items.push_back(it.getItem().text.toStdString());
        return items;
    }
    // Scaling by 1 makes scaledBounds equal to the rectangle passed in, so tests can give zones
    // directly in overlay pixels.
    TutoZone& AddZone(const std::string& id, juce::Rectangle<int> screen)
    {
        TutoZone zone(id, screen);
        zone.Scale(1.0f);
        mOverlay.mZones.push_back(zone);
        return mOverlay.mZones.back();
    }
    void Move(juce::Point<float> at) { mOverlay.mouseMove(MouseOn(mOverlay, at, at, {})); }
    // The press point is kept because Drag and Up must pass it along with the current position, as
    // a real drag event does.
    void Down(juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        mDown = at;
        mOverlay.mouseDown(MouseOn(mOverlay, at, at, mods));
    }
    void Drag(juce::Point<float> at) { mOverlay.mouseDrag(MouseOn(mOverlay, at, mDown)); }
    void Up(juce::Point<float> at) { mOverlay.mouseUp(MouseOn(mOverlay, at, mDown)); }
    // The cursor is compared with each candidate in turn; ParentCursor means that none of the six
    // matched.
    juce::MouseCursor::StandardCursorType Cursor()
    {
        for (const auto type : {juce::MouseCursor::NormalCursor, juce::MouseCursor::DraggingHandCursor,
                                juce::MouseCursor::RightEdgeResizeCursor, juce::MouseCursor::BottomEdgeResizeCursor,
                                juce::MouseCursor::TopEdgeResizeCursor, juce::MouseCursor::LeftEdgeResizeCursor})
            if (mOverlay.getMouseCursor() == juce::MouseCursor(type))
                return type;
        return juce::MouseCursor::ParentCursor;
    }

    TutoZoneSelection mOverlay{"Zones"};
    MenuRunner::Shower mPrevious;
    // Menu results still to be given, taken from the front.
    std::vector<int> mAnswers;
    int mMenus = 0;
    // Item texts of the latest menu only; mMenus counts them all.
    std::vector<std::string> mLastMenu;
    juce::Point<float> mDown;
};

TEST_F(TutoZoneSelectionTest, HandlesFollowTheirOrderAndAThinZoneHasNoInside)
{
    AddZone("", {100, 100, 100, 100});
    // Near the top-left corner the left and top edges overlap: the cursor takes the left edge,
    // the press the top one.
    Move({101.0f, 101.0f});
    EXPECT_EQ(Cursor(), juce::MouseCursor::LeftEdgeResizeCursor);
    Down({101.0f, 101.0f});
    EXPECT_EQ(mOverlay.GetEditMode(), TutoZoneSelection::kTopEdge);
    EXPECT_EQ(Cursor(), juce::MouseCursor::TopEdgeResizeCursor);
    Up({101.0f, 101.0f});
    EXPECT_EQ(mOverlay.GetEditMode(), TutoZoneSelection::kNoEdit);
    // The release resets the cursor although the pointer is still over the corner; the next move
    // picks one again.
    EXPECT_EQ(Cursor(), juce::MouseCursor::NormalCursor);
    // Near the bottom-right corner the right edge comes before the bottom one for both.
    Move({198.0f, 198.0f});
    EXPECT_EQ(Cursor(), juce::MouseCursor::RightEdgeResizeCursor);
    Move({150.0f, 150.0f});
    EXPECT_EQ(Cursor(), juce::MouseCursor::DraggingHandCursor);
    Move({20.0f, 20.0f});
    EXPECT_EQ(Cursor(), juce::MouseCursor::NormalCursor);

    // Ten pixels high: its inside is empty, so it cannot be moved nor get its menu.
    mOverlay.mZones.clear();
    AddZone("1", {100, 100, 100, 10});
    EXPECT_TRUE(mOverlay.GetHandle(mOverlay.mZones[0], TutoZoneSelection::kMove).isEmpty());
    Down({150.0f, 105.0f});
    // The press lies midway between the edges at y 100 and y 110, and the bottom one takes it.
    EXPECT_EQ(mOverlay.GetEditMode(), TutoZoneSelection::kBottomEdge);
    Up({150.0f, 105.0f});
    Down({150.0f, 105.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(mMenus, 0);
    EXPECT_TRUE(mOverlay.IsDrawing()) << "a right press outside every inside only starts a drawing";
}

TEST_F(TutoZoneSelectionTest, EdgesAndMovesApplyTheDragOnceAndNeverGoNegative)
{
    struct Case
    {
        juce::Point<float> press;
        juce::Point<float> drag;
        juce::Rectangle<int> result;
    };
    // Each case starts from {100, 100, 100, 50}, whose right edge is at 200 and bottom at 150. An
    // edge dragged past the opposite one keeps following the mouse while the size stops at 0: the
    // left edge moves by 300 - 96 = 204 to x 304 with width 0.
    const Case cases[] = {
        {{150.0f, 120.0f}, {160.0f, 110.0f}, {110, 90, 100, 50}},  // move
        {{200.0f, 120.0f}, {230.0f, 120.0f}, {100, 100, 130, 50}}, // right edge
        {{150.0f, 150.0f}, {150.0f, 170.0f}, {100, 100, 100, 70}}, // bottom edge
        {{150.0f, 100.0f}, {150.0f, 90.0f}, {100, 90, 100, 60}},   // top edge
        {{150.0f, 100.0f}, {150.0f, 200.0f}, {100, 200, 100, 0}},  // top edge past the bottom
        {{96.0f, 120.0f}, {300.0f, 120.0f}, {304, 100, 0, 50}},    // left edge past the right
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.result.toString().toStdString());
        mOverlay.mZones.clear();
        AddZone("", {100, 100, 100, 50});
        Down(c.press);
        // Two drag events to the same place: the second applies nothing more.
        Drag({(c.press.x + c.drag.x) / 2.0f, (c.press.y + c.drag.y) / 2.0f});
        // After the halfway event only the rest of the offset may be added. The move case gets +5,
        // -5 twice and ends at 110, 90; adding the full offset on top of the first half would give
        // 115, 85.
        Drag(c.drag);
        Drag(c.drag);
        EXPECT_EQ(mOverlay.mZones[0].scaledBounds, c.result);
        Up(c.drag);
        // The offset already applied goes back to zero on release, so the next edit starts its
        // count afresh.
        EXPECT_EQ(mOverlay.GetApplied(), juce::Point<int>());
        EXPECT_EQ(mOverlay.mZones.size(), 1u) << "an edit makes no new zone";
    }
}

TEST_F(TutoZoneSelectionTest, OnlyTheLeftButtonDragsAndReleases)
{
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    AddZone("1", {100, 100, 50, 50});
    Down({125.0f, 125.0f});
    mOverlay.mouseDrag(MouseOn(mOverlay, {135.0f, 125.0f}, mDown, right));
    EXPECT_EQ(mOverlay.mZones[0].scaledBounds, juce::Rectangle<int>(100, 100, 50, 50)) << "a right drag moves nothing";
    // The left release ends the edit begun above, so that the next press starts from a clean
    // state.
    Up({125.0f, 125.0f});

    Down({10.0f, 10.0f});
    // The ignored release leaves the drawing pending, which is why the left release below can
    // still complete it from the same press point.
    mOverlay.mouseUp(MouseOn(mOverlay, {60.0f, 60.0f}, mDown, right));
    EXPECT_EQ(mOverlay.mZones.size(), 1u) << "a right release makes no zone";
    Up({60.0f, 60.0f});
    EXPECT_EQ(mOverlay.mZones.size(), 2u) << "the left release after it does";
}

TEST_F(TutoZoneSelectionTest, ANewZoneIsDrawnFromThePressAndGetsItsFileRectangle)
{
    DeclarativeUI::GLRenderState state;
    mOverlay.SetRenderState(&state);
    state.mUIScale = 2.0f;
    Down({60.0f, 80.0f});
    Up({60.0f, 80.0f});
    EXPECT_TRUE(mOverlay.mZones.empty()) << "a release at the press point";
    // Drawn from bottom right to top left, so the corners have to be sorted: x 10 to 61, y 21 to
    // 80. Halved, that is 5 to 30.5 and 10.5 to 40, widened to whole file pixels as 5 to 31 and 10
    // to 40. Scaling this back by 2 gives the 52 by 60 zone, slightly larger than what was drawn.
    Down({61.0f, 80.0f});
    Up({10.0f, 21.0f});
    ASSERT_EQ(mOverlay.mZones.size(), 1u);
    const TutoZone& zone = mOverlay.mZones[0];
    EXPECT_EQ(zone.scaledBounds, juce::Rectangle<int>(10, 20, 52, 60)) << "(10, 21, 51, 59) at scale 2, whole";
    EXPECT_EQ(zone.bounds, juce::Rectangle<int>(5, 10, 26, 30));
    EXPECT_TRUE(zone.id.empty());
    EXPECT_TRUE(zone.parentId.empty());
    EXPECT_FALSE(mOverlay.IsDrawing());

    // A scale of 0 gives no usable file rectangle; the zone is still added, but both its
    // rectangles are empty.
    state.mUIScale = 0.0f;
    Down({10.0f, 10.0f});
    Up({50.0f, 50.0f});
    ASSERT_EQ(mOverlay.mZones.size(), 2u);
    EXPECT_TRUE(mOverlay.mZones[1].bounds.isEmpty());
    EXPECT_EQ(mOverlay.mZones[1].scaledBounds, juce::Rectangle<int>());
    // The render state is a local that dies before the fixture's overlay, so the overlay must let
    // go of its pointer first.
    mOverlay.SetRenderState(nullptr);
}

TEST_F(TutoZoneSelectionTest, TheMenuDeletesInOrderAndNumbersOrUnnumbersAZone)
{
    AddZone("1", {10, 10, 60, 60});
    AddZone("2", {100, 10, 60, 60});
    AddZone("3", {200, 10, 60, 60});
    mAnswers = {TutoZoneSelection::kDeleteItem};
    // Lands inside zone 2, which spans 100 to 160, so "3" moves down to index 1 and the order of
    // the others is kept.
    Down({130.0f, 40.0f}, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(mMenus, 1);
    EXPECT_EQ(mLastMenu, (std::vector<std::string>{"Delete", "Zone ID", "None", "1", "2", "3", "4", "5", "6", "7",
                                                   "8", "9"}));
    ASSERT_EQ(mOverlay.mZones.size(), 2u);
    EXPECT_EQ(mOverlay.mZones[0].id, "1");
    EXPECT_EQ(mOverlay.mZones[1].id, "3");

    // The id items are consecutive and start at "1", so an offset of 6 selects "7".
    mAnswers = {TutoZoneSelection::kFirstIdItem + 6};
    Down({40.0f, 40.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(mOverlay.mZones[0].id, "7");
    // A menu choice uses up the press, unlike the dismissed menu at the end of this test.
    EXPECT_FALSE(mOverlay.IsDrawing());

    // Starts fully transparent, so a coloured pixel can only come from DrawComponent. The sampled
    // points lie one pixel inside the zones' top-left corners at (10, 10) and (200, 10).
    juce::Image badges(juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g(badges);
        mOverlay.DrawComponent(g);
    }
    EXPECT_EQ(badges.getPixelAt(11, 11), juce::Colour(TutoZoneSelection::kZoneColour)) << "zone 7's badge";
    EXPECT_EQ(badges.getPixelAt(201, 11), juce::Colour(TutoZoneSelection::kZoneColour)) << "zone 3's badge";

    mAnswers = {TutoZoneSelection::kNoIdItem};
    Down({40.0f, 40.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(mOverlay.mZones[0].id.empty());
    // Without clearing, the badge from the first drawing would still be in the image and hide the
    // change.
    badges.clear(badges.getBounds());
    {
        juce::Graphics g(badges);
        mOverlay.DrawComponent(g);
    }
    EXPECT_EQ(badges.getPixelAt(11, 11).getAlpha(), 0) << "no id, no badge";

    // A dismissed menu leaves the zone as it was, and the press starts a drawing.
    mAnswers = {0};
    Down({230.0f, 40.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(mOverlay.mZones.size(), 2u);
    EXPECT_EQ(mOverlay.mZones[1].id, "3");
    EXPECT_TRUE(mOverlay.IsDrawing());
}

TEST_F(TutoZoneSelectionTest, WithoutAViewportTheOverlayDimsItselfButTheZones)
{
    AddZone("", {100, 100, 50, 50});
    // Here the region is the overlay's own area less the zones; (120, 120) falls in the hole left
    // by the zone.
    const juce::RectangleList<int> region = mOverlay.GetDimRegion();
    EXPECT_TRUE(region.containsPoint(juce::Point<int>(10, 10)));
    EXPECT_FALSE(region.containsPoint(juce::Point<int>(120, 120)));
    // With no width there is nothing to dim, whatever zones exist.
    mOverlay.setSize(0, 300);
    EXPECT_TRUE(mOverlay.GetDimRegion().isEmpty());
}

// Over a scrolling main viewport, built from GUI XML.
class TutoZoneSelectionViewportTest : public test::TutoViewportFixture
{
protected:
    TutoZoneSelectionViewportTest() : TutoViewportFixture({"common"}) {}
    bool BuildWith(const std::string& viewport)
    {
        return Build(R"(<tuto_zones_selection title="Zones" x="0" y="0" w="300" h="200" viewport=")" + viewport +
                     R"("/>)");
    }
    // Looked up on every call instead of being cached across builds. The cast is to a reference,
    // so a component of another type throws std::bad_cast.
    TutoZoneSelection& Overlay() { return dynamic_cast<TutoZoneSelection&>(*mBuilder->FindComponent("Zones")); }
};

TEST_F(TutoZoneSelectionViewportTest, ZonesAreKeptInTheContentsCoordinatesAndDrawnWhereTheyWereDrawn)
{
    // An unknown viewport name fails the build, whereas "Side" builds but leaves the overlay
    // without a viewport and logs a warning.
    EXPECT_FALSE(BuildWith("Nowhere"));
    EXPECT_NE(mBuilder->GetLastError().find("Zones: viewport comp Nowhere not found."), std::string::npos)
        << mBuilder->GetLastError();
    ASSERT_TRUE(BuildWith("Side")) << mBuilder->GetLastError();
    EXPECT_EQ(Overlay().GetViewport(), nullptr);
    EXPECT_TRUE(mLog.Contains(TutoZoneSelection::kWrongViewportWarning));

    ASSERT_TRUE(BuildWith("Main Viewport")) << mBuilder->GetLastError();
    TutoZoneSelection& overlay = Overlay();
    EXPECT_EQ(mBuilder->GetTutorialZoneSelection(), &overlay) << "the builder keeps the zone selection";
    ASSERT_EQ(overlay.GetViewport(), &Viewport());
    // Scrolled down by 150, so overlay y and content y differ by that amount: a press at y 100 is
    // stored as 250, and the handle is drawn at 250 - 150 = 100.
    Viewport().GetViewport().setViewPosition(0, 150);
    ASSERT_EQ(overlay.GetViewY(), 150);
    const juce::Point<float> from(20.0f, 100.0f), to(80.0f, 140.0f);
    overlay.mouseDown(MouseOn(overlay, from, from));
    overlay.mouseUp(MouseOn(overlay, to, from));
    ASSERT_EQ(overlay.mZones.size(), 1u);
    EXPECT_EQ(overlay.mZones[0].scaledBounds, juce::Rectangle<int>(20, 250, 60, 40)) << "stored at 100 + 150";
    EXPECT_EQ(overlay.GetHandle(overlay.mZones[0], TutoZoneSelection::kLeftEdge).getY(), 100) << "drawn at 100";
    // The dimmed part is the visible part of the content, less the zone.
    const juce::RectangleList<int> region = overlay.GetDimRegion();
    // The region is in content coordinates, where the visible part begins at y 150. So (10, 160)
    // is dimmed, (30, 260) lies in the zone at 20 to 80 by 250 to 290, and (10, 100) is scrolled
    // out of view.
    EXPECT_TRUE(region.containsPoint(juce::Point<int>(10, 160)));
    EXPECT_FALSE(region.containsPoint(juce::Point<int>(30, 260)));
    EXPECT_FALSE(region.containsPoint(juce::Point<int>(10, 100))) << "above the visible area";
}

} // namespace
