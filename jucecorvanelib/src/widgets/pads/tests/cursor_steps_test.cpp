// The stepped cursor built from GUI documents: drags to steps along both directions, the bar and
// overlay geometry, clamping at the edges, one gesture per press, and the refused margins.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/pads/Cursor.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Fixture whose parameter 1700 is read back as a normalised value: item i of n items is i / (n -
// 1), so item 1 of 5 reads 0.25.
class CursorTest : public PadChainGui
{
protected:
    // Builds a lone cursor at item 0. The tests use the returned reference only up to the next
    // build, which makes a new cursor under the same title.
    Cursor& Make(const std::string& attributes, int w, int h, int items)
    {
        AddDiscrete(1700, "Position", items, 0);
        BuildOrFail("<cursor title=\"cur\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) +
                    "\" param=\"1700\" " + attributes + "/>");
        return Find<Cursor>("cur");
    }
    /// A horizontal cursor 100 wide over 5 steps, with its selector child 20 wide at (0, 5).
    Cursor& MakeWithSelector(const std::string& attributes)
    {
        // The child is tied to the cursor by its title, the cursor's own title followed by
        // _CursorSelector. Its y of 5 is kept by the cursor, while its x is replaced by the
        // position.
        AddDiscrete(1700, "Position", 5, 0);
        BuildOrFail("<cursor title=\"cur\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" param=\"1700\" horizontal=\"true\" " +
                    attributes +
                    "><smartcomponent title=\"cur_CursorSelector\" x=\"0\" y=\"5\" w=\"20\" h=\"10\"/></cursor>");
        return Find<Cursor>("cur");
    }
    void DragTo(Cursor& cursor, float x, float y)
    {
        // The press is taken from where the bar stands now, because earlier drags may have moved
        // it. Pressing on its centre keeps any offset between pointer and bar out of the result.
        const juce::Point<float> bar = cursor.GetCursorRect().getCentre();
        Drag(cursor, bar, {x, y});
    }
};

TEST_F(CursorTest, HorizontalDragSnapsToTheNearestStep)
{
    Cursor& cursor = Make("horizontal=\"true\" cursor-color=\"#FFFF0000\"", 100, 20, 5);
    struct Case
    {
        float x;
        float value;
        float centre;
    };
    // Five steps over 100 pixels are 25 apart: 60 / 25 = 2.4 goes to step 2, and 14 / 25 = 0.56
    // goes to step 1. The points 400 and -50 lie outside the cursor and stop at the ends. The
    // cases share one cursor, so each drag begins where the last one left the bar.
    for (const Case c : {Case{60, 0.5f, 50}, Case{100, 1.0f, 100}, Case{400, 1.0f, 100}, Case{-50, 0.0f, 0},
                         Case{14, 0.25f, 25}})
    {
        DragTo(cursor, c.x, 10);
        EXPECT_FLOAT_EQ(Value(1700), c.value) << c.x;
        EXPECT_FLOAT_EQ(cursor.GetCursorRect().getCentreX(), c.centre) << c.x;
    }
    // The overlay covers the part of the track after the position, so it shrinks from the full
    // width to nothing as the value rises.
    SetItem(1700, 0);
    EXPECT_EQ(cursor.GetOverlayRect(), juce::Rectangle<float>(0, 0, 100, 20)) << "position 0: the whole track";
    SetItem(1700, 4);
    EXPECT_FLOAT_EQ(cursor.GetOverlayRect().getWidth(), 0.0f) << "position 1: empty";
}

TEST_F(CursorTest, ATrackWithoutLengthTakesTheEndThePointerIsPast)
{
    // The two margins take up the whole width of 100, which leaves a track of length 0 at x 50. A
    // position cannot be found by dividing by that length, so the side of the pointer decides.
    Cursor& cursor = Make("horizontal=\"true\" margin-left=\"50\" margin-right=\"50\"", 100, 20, 5);
    struct Case
    {
        float x;
        // Chosen to differ from the expected end, so that a drag which does nothing fails the
        // case.
        int startItem;
        float value;
    };
    // The point exactly on the empty track, x 50, counts as the low end.
    for (const Case c : {Case{60, 0, 1.0f}, Case{40, 2, 0.0f}, Case{50, 4, 0.0f}})
    {
        SetItem(1700, c.startItem);
        DragTo(cursor, c.x, 10);
        EXPECT_FLOAT_EQ(Value(1700), c.value) << c.x;
    }
}

TEST_F(CursorTest, VerticalMarginsCountFromTheTop)
{
    // The margin leaves 100 pixels for 10 intervals, from y 10 to y 110. The value falls from top
    // to bottom: y 60 gives (110 - 60) / 100 = 0.5. Measuring from the cursor's own top edge would
    // shift every step by the margin.
    Cursor& cursor = Make("margin-top=\"10\"", 20, 110, 11);
    DragTo(cursor, 10, 10);
    EXPECT_FLOAT_EQ(Value(1700), 1.0f);
    DragTo(cursor, 10, 110);
    EXPECT_FLOAT_EQ(Value(1700), 0.0f);
    DragTo(cursor, 10, 60);
    EXPECT_FLOAT_EQ(Value(1700), 0.5f);
    EXPECT_FLOAT_EQ(cursor.GetCursorRect().getCentreY(), 60.0f);
}

TEST_F(CursorTest, ClampToEdgesKeepsTheBarInsideAndHitsOnlyTheBar)
{
    // Without a cursor-thickness the bar is 5 wide. At value 0 it is centred on x 0 and would
    // reach out to -2.5, so clamping moves it inward and keeps its width.
    Cursor& cursor = Make("horizontal=\"true\" selector-clamp-to-edges=\"true\"", 100, 20, 5);
    EXPECT_EQ(cursor.GetCursorRect(), juce::Rectangle<float>(0, 0, 5, 20)) << "0 .. 5 instead of -2.5 .. 2.5";
    // These two hits belong together: with the bar at 0 to 5, x 2 is on it and x 50 is not. A
    // component below can therefore still receive the mouse on the rest of the track.
    EXPECT_TRUE(cursor.hitTest(2, 10));
    EXPECT_FALSE(cursor.hitTest(50, 10)) << "the rest of the track is not the cursor's";
    Cursor& unclamped = Make("horizontal=\"true\"", 100, 20, 5);
    EXPECT_EQ(unclamped.GetCursorRect(), juce::Rectangle<float>(-2.5f, 0, 5, 20));
}

TEST_F(CursorTest, APressIsOneGestureWhateverTheSteps)
{
    // Declares 1800 with five values and a controller that writes its calls to a journal, so the
    // order of begin, set and end can be compared.
    RecordGestures({{1800, 5}});
    BuildOrFail("<cursor title=\"cur\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" param=\"1800\" horizontal=\"true\"/>");
    Cursor& cursor = Find<Cursor>("cur");
    // Empties the journal, so that nothing recorded during the build is mixed with the press
    // below.
    TakeGestures();
    // The press is at x 0, where the value already is, and therefore leaves only a begin in the
    // journal.
    cursor.mouseDown(At(cursor, 0, 10, 0, 10));
    // 26 / 25 and 27 / 25 both round to step 1, so the second of these moves has nothing to write.
    // The move to 60 goes to step 2.
    cursor.mouseDrag(At(cursor, 26, 10, 0, 10));
    cursor.mouseDrag(At(cursor, 27, 10, 0, 10));
    cursor.mouseDrag(At(cursor, 60, 10, 0, 10));
    cursor.mouseUp(At(cursor, 60, 10, 0, 10));
    EXPECT_EQ(TakeGestures(), (Journal{"begin 1800", "set 1800 0.250000 notify", "set 1800 0.500000 notify", "end 1800"}))
        << "an unchanged step writes nothing";
}

TEST_F(CursorTest, MarginsAcrossTheDragDirectionAreRefused)
{
    AddDiscrete(1700, "Position", 5);
    const char* const source = "Corvane::JuceCorvaneLib::Cursor::SetAttributes";
    // Build is used instead of BuildOrFail because the error text is the result wanted here.
    ExpectLocatedText(
        Build("<cursor title=\"cur\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"1700\" "
              "horizontal=\"true\" margin-top=\"2\"/>"),
        "cur: you cannot use margin-top or margin-bottom attr if cursor drag direction is horizontal",
        source);
    // No horizontal attribute is given, so this also shows that a cursor drags vertically by
    // default.
    ExpectLocatedText(
        Build("<cursor title=\"cur\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"1700\" margin-left=\"2\"/>"),
        "cur: you cannot use margin-left or margin-right attr if cursor drag direction is vertical", source);
}

TEST_F(CursorTest, TheSelectorIsCentredOnThePositionAndClampedWithTheEdges)
{
    struct Case
    {
        const char* attributes;
        int item;
        int x;
    };
    // The selector is 20 wide, so its x is the bar's centre minus 10: item 2 gives 50 - 10 = 40.
    // At the ends this gives -10 and 90, which clamping turns into 0 and 100 - 20 = 80. In the
    // middle clamping changes nothing.
    for (const Case c : {Case{"", 2, 40}, Case{"", 0, -10}, Case{"", 4, 90},
                         Case{"selector-clamp-to-edges=\"true\"", 0, 0},
                         Case{"selector-clamp-to-edges=\"true\"", 4, 80},
                         Case{"selector-clamp-to-edges=\"true\"", 2, 40}})
    {
        SCOPED_TRACE(std::string(c.attributes) + " item " + std::to_string(c.item));
        MakeWithSelector(c.attributes);
        SetItem(1700, c.item);
        const DeclarativeUI::SmartComponent& selector = Find<DeclarativeUI::SmartComponent>("cur_CursorSelector");
        EXPECT_EQ(selector.getX(), c.x);
        EXPECT_EQ(selector.getY(), 5) << "the selector keeps its place across the track";
    }
}

// The vertical counterpart runs the other way: item 0 has its centre at y 100, so the selector's
// top is 100 - 10 = 90 and the bar's is 100 - 2.5 = 97.5. Clamped, they become 80 and 95, because
// each is held inside by its own size.
TEST_F(CursorTest, AVerticalCursorCentresAndClampsAlongItsHeight)
{
    struct Case
    {
        const char* attributes;
        int item;
        int selectorY;
        float barTop;
    };
    // 100 high over 5 steps, value 1 at the top; the bar is 5 high, the selector 20.
    for (const Case c : {Case{"", 2, 40, 47.5f}, Case{"", 0, 90, 97.5f}, Case{"", 4, -10, -2.5f},
                         Case{"selector-clamp-to-edges=\"true\"", 0, 80, 95.0f},
                         Case{"selector-clamp-to-edges=\"true\"", 4, 0, 0.0f},
                         Case{"selector-clamp-to-edges=\"true\"", 2, 40, 47.5f}})
    {
        SCOPED_TRACE(std::string(c.attributes) + " item " + std::to_string(c.item));
        AddDiscrete(1700, "Position", 5, 0);
        BuildOrFail(std::string("<cursor title=\"cur\" x=\"0\" y=\"0\" w=\"20\" h=\"100\" param=\"1700\" ") +
                    c.attributes +
                    "><smartcomponent title=\"cur_CursorSelector\" x=\"5\" y=\"0\" w=\"10\" h=\"20\"/></cursor>");
        Cursor& cursor = Find<Cursor>("cur");
        SetItem(1700, c.item);
        const DeclarativeUI::SmartComponent& selector = Find<DeclarativeUI::SmartComponent>("cur_CursorSelector");
        EXPECT_EQ(selector.getY(), c.selectorY);
        EXPECT_EQ(selector.getX(), 5) << "the selector keeps its place across the track";
        // The bar fills the cursor's width and moves only in y.
        EXPECT_EQ(cursor.GetCursorRect(), juce::Rectangle<float>(0.0f, c.barTop, 20.0f, 5.0f));
    }
}

TEST_F(CursorTest, AHoverOnlySelectorShowsWhileThePointerIsOverTheCursor)
{
    // At item 0 the selector covers x -10 to 10 and y 5 to 15 of the cursor. The points used below
    // are chosen around that area.
    Cursor& cursor = MakeWithSelector("selector-hover-only=\"true\"");
    DeclarativeUI::SmartComponent& selector = Find<DeclarativeUI::SmartComponent>("cur_CursorSelector");
    EXPECT_FALSE(selector.isVisible()) << "hidden after loading";
    cursor.mouseEnter(At(cursor, 5, 10, 5, 10));
    EXPECT_TRUE(selector.isVisible());
    EXPECT_TRUE(cursor.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    // Leaving the cursor's own area is not enough to hide the selector: (5, 10) is inside it, and
    // the pointer may just have moved from the cursor onto its child. Hiding it there would take
    // it away from under the pointer.
    cursor.mouseExit(At(cursor, 5, 10, 5, 10));
    EXPECT_TRUE(selector.isVisible()) << "the pointer still hits the selector";
    cursor.mouseExit(At(cursor, 60, 10, 60, 10));
    EXPECT_FALSE(selector.isVisible()) << "the pointer left bar and selector";
    EXPECT_TRUE(cursor.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
    // From here the events start at the selector, so the cursor hears of them only through its
    // child.
    selector.mouseEnter(At(selector, 5, 5, 5, 5));
    EXPECT_TRUE(selector.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor))
        << "the selector takes the resize pointer too";
    // x 50 is outside the selector's 20 pixels and is 40 in the cursor, so it misses the bar too.
    selector.mouseExit(At(selector, 50, 5, 50, 5));
    EXPECT_TRUE(selector.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(CursorTest, DragsFromTheSelectorStepTheValueAndOneValueDoesNothing)
{
    MakeWithSelector("");
    DeclarativeUI::SmartComponent& selector = Find<DeclarativeUI::SmartComponent>("cur_CursorSelector");
    // With the selector at (-10, 5), its point (10, 5) is the cursor's (0, 10), the centre of the
    // bar. The result would be wrong if selector coordinates were taken for cursor coordinates.
    Drag(selector, {10, 5}, {70, 5}); // 60 to the right of x 0: at 60 in the cursor
    EXPECT_FLOAT_EQ(Value(1700), 0.5f);
    // One value means no interval, so there is no step width to divide the distance by. The drag
    // has to leave the value as it is.
    Cursor& single = Make("horizontal=\"true\"", 100, 20, 1);
    DragTo(single, 80, 10);
    EXPECT_FLOAT_EQ(Value(1700), 0.0f) << "a parameter with one value is not stepped";
}

TEST_F(CursorTest, TheBarIsDrawnOverTheOverlayWithItsCorners)
{
    struct Case
    {
        const char* corner;
        // Expected pixel at the bar's corner. With rounding it is 0, fully transparent, since the
        // overlay starts only at x 50 and cannot show through there.
        juce::uint32 barCorner;
    };
    for (const Case c : {Case{"0", 0xFFFF0000u}, Case{"4", 0u}})
    {
        SCOPED_TRACE(c.corner);
        // The bar spans x 45 .. 55 at value 0.5, the overlay 50 .. 100.
        Cursor& cursor = Make(std::string("horizontal=\"true\" cursor-thickness=\"10\" cursor-color=\"#FFFF0000\" "
                                          "upper-overlay-color=\"#FF0000FF\" cursor-corner-size=\"") +
                                  c.corner + "\"",
                              100, 20, 5);
        SetItem(1700, 2);
        const juce::Image image = Paint(cursor);
        // x 52 lies in both the bar and the overlay, so this pixel shows which is drawn last. x 46
        // is covered by the bar alone.
        EXPECT_EQ(image.getPixelAt(52, 10).getARGB(), 0xFFFF0000u) << "the bar over the overlay";
        EXPECT_EQ(image.getPixelAt(46, 10).getARGB(), 0xFFFF0000u);
        EXPECT_EQ(image.getPixelAt(80, 10).getARGB(), 0xFF0000FFu) << "the overlay";
        EXPECT_EQ(image.getPixelAt(20, 10).getAlpha(), 0) << "before the position: nothing";
        EXPECT_EQ(image.getPixelAt(45, 0).getARGB(), c.barCorner) << "the bar's top left corner";
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
