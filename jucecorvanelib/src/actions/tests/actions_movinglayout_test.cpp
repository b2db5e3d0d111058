// The sliding layouts built by the real builder on a held clock: the animated layout's slides
// after a hide, its deferred shrink and tabbed-group veto, the component animator's toggles and
// reversals, and a whole slide on a real message loop.

#include "jucecorvanelib/src/actions/tests/helpers/ManualActionClock.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/widgets/actions/AnimatedLayout.h"
#include "jucecorvanelib/src/widgets/actions/ComponentAnimator.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::ManualActionClock;
using test::PagesGui;

namespace
{

/// "row", 150 x 20, holding "a", "b", "c", 50 wide side by side.
const std::string kRow = R"(<smartcomponent title="row" x="0" y="0" w="150" h="20">
      <smartcomponent title="a" x="0" y="0" w="50" h="20"/>
      <smartcomponent title="b" x="50" y="0" w="50" h="20"/>
      <smartcomponent title="c" x="100" y="0" w="50" h="20"/></smartcomponent>)";

// Placed below the row so that neither set of components overlaps the other. The two pages share
// one spot, as the pages of a tabbed group do, and exist only to give the "tg" group something to
// control.
const std::string kTabs = R"(<button title="t0" x="0" y="100" w="20" h="20"/><button title="t1" x="30" y="100" w="20" h="20"/>
      <smartcomponent title="p0" x="0" y="130" w="20" h="20"/><smartcomponent title="p1" x="0" y="130" w="20" h="20"/>)";

// `attributes` lands inside the opening tag and `extra` after the three items, so a test can add a
// tabbed group or an unwanted child without rewriting the layout. Every item is fixed-length,
// which keeps each at 50 wide and makes the targets plain sums: 0, 50, 100.
std::string Animated(const std::string& attributes, const std::string& extra = "")
{
    return R"(<animated-layout title="l" component="row" horizontal="true" )" + attributes + ">" +
           R"(<smartcomponent title="a" fixed-length="true"/><smartcomponent title="b" fixed-length="true"/>)"
           R"(<smartcomponent title="c" fixed-length="true"/>)" +
           extra + "</animated-layout>";
}

// Left edges in the order a, b, c. A hidden item is still reported, at the place it was left.
std::vector<int> Xs(PagesGui& gui)
{
    return {gui.Component("a").getX(), gui.Component("b").getX(), gui.Component("c").getX()};
}

/// Ticks every `stepMs` until the timer stops; the x of "b" and "c" after each tick.
std::vector<std::vector<int>> TickToEnd(PagesGui& gui, MovingLayout& layout, ManualActionClock& clock, int stepMs)
{
    // The clock moves before the callback, so each tick sees the new time. The cap of 100 ticks
    // ends the loop even if the timer never stops; the position checks that follow then show the
    // failure instead of a hang. If the timer is not running on entry, the result is empty.
    std::vector<std::vector<int>> positions;
    for (int tick = 0; tick < 100 && layout.isTimerRunning(); ++tick)
    {
        clock.Advance(stepMs);
        layout.timerCallback();
        positions.push_back({gui.Component("b").getX(), gui.Component("c").getX()});
    }
    return positions;
}

// Hiding "a" leaves two items of 50, so "b" heads for 0 and "c" for 50. The row keeps its 150
// until the last tick and only then becomes 100 wide.
TEST(AnimatedLayoutMoves, HidingTheFirstItemSlidesTheOthersAndTheContainerShrinksAtTheEnd)
{
    ManualActionClock clock;
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kRow, Animated(""))) << gui.Error();
    auto& layout = gui.Action<AnimatedLayout>("l");
    EXPECT_EQ(layout.GetDurationMs(), 500);
    EXPECT_EQ(Xs(gui), (std::vector<int>{0, 50, 100}));

    {
        // The capture is limited to this block so that it holds only what the hide logs, not the
        // messages of the build or of the later ticks. The logged widths are running totals, 50
        // after "b" and 100 after "c".
        LogCapture log({"gui"});
        gui.Component("a").setVisible(false);
        // Each shown item's place along the row is logged.
        EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "ResizeLayout", "update width of layout 50 by adding component b"));
        EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "ResizeLayout", "update width of layout 100 by adding component c"));
        EXPECT_FALSE(log.Contains("by adding component a")) << "the hidden item adds nothing";
    }
    EXPECT_EQ(gui.Component("row").getWidth(), 150) << "the shrink waits for the end";
    ASSERT_TRUE(layout.isTimerRunning());
    // The first tick is asked for after 1 ms. That tick marks the start of the slide, and the
    // timer is then restarted at the pace of the steps.
    EXPECT_EQ(layout.getTimerInterval(), 1);
    const std::vector<std::vector<int>> positions = TickToEnd(gui, layout, clock, 100);
    // Positions follow the clock, not the number of ticks: 50 pixels in 500 ms make 10 pixels per
    // 100 ms. The first pair is unmoved because time counts from the first tick. The last pair
    // repeats because one more tick, with both items already in place, is what stops the timer.
    const std::vector<std::vector<int>> expected = {{50, 100}, {40, 90}, {30, 80}, {20, 70}, {10, 60}, {0, 50}, {0, 50}};
    EXPECT_EQ(positions, expected);
    EXPECT_TRUE(layout.GetRecords().empty());
    EXPECT_EQ(gui.Component("row").getWidth(), 100);
    EXPECT_FALSE(gui.Component("a").isVisible());

    // Shown again: the first item jumps, the container grows at once, the others slide back.
    gui.Component("a").setVisible(true);
    EXPECT_EQ(gui.Component("a").getX(), 0);
    EXPECT_EQ(gui.Component("row").getWidth(), 150);
    TickToEnd(gui, layout, clock, 100);
    EXPECT_EQ(Xs(gui), (std::vector<int>{0, 50, 100}));
}

// The lengths 20, 40 and 60 fill the 120 of the row exactly. With "a" hidden, "b" goes to 0 and
// "c" to 40, right after "b", and the 20 pixels set free stay empty at the right end.
TEST(AnimatedLayoutMoves, HidingAnItemOfAFixedWidthLayoutSlidesTheOthersWithoutResharing)
{
    ManualActionClock clock;
    PagesGui gui;
    const std::string row = R"(<smartcomponent title="row" x="0" y="0" w="120" h="20">
      <smartcomponent title="a" x="0" y="0" w="20" h="20"/>
      <smartcomponent title="b" x="20" y="0" w="40" h="20"/>
      <smartcomponent title="c" x="60" y="0" w="60" h="20"/></smartcomponent>)";
    ASSERT_TRUE(gui.Build(row, R"(<animated-layout title="l" component="row" horizontal="true" fixed-width="true">)"
                               R"(<smartcomponent title="a"/><smartcomponent title="b"/><smartcomponent title="c"/>)"
                               "</animated-layout>"))
        << gui.Error();
    auto& layout = gui.Action<AnimatedLayout>("l");
    ASSERT_EQ(Xs(gui), (std::vector<int>{0, 20, 60}));

    gui.Component("a").setVisible(false);
    // Widths are checked before any tick, since a layout that shared out the free space would
    // already have changed them here, and again through the full bounds once the slide is over.
    EXPECT_EQ(gui.Component("b").getWidth(), 40) << "the shown items keep their lengths and only slide";
    EXPECT_EQ(gui.Component("c").getWidth(), 60);
    TickToEnd(gui, layout, clock, 100);
    EXPECT_EQ(gui.Component("b").getBounds(), juce::Rectangle<int>(0, 0, 40, 20));
    EXPECT_EQ(gui.Component("c").getBounds(), juce::Rectangle<int>(40, 0, 60, 20));
}

TEST(AnimatedLayoutMoves, TheFirstItemJumpsAndOthersSlide)
{
    ManualActionClock clock;
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kRow, Animated("")));
    auto& layout = gui.Action<AnimatedLayout>("l");
    // The bounds of the first item are applied within the call and start no timer, which is why
    // both checks come before any tick. The same call on "c" only records a target, so "c" is
    // still at 100 until TickToEnd runs.
    layout.SetItemBounds(&gui.Component("a"), 30, 0, 50, 20);
    EXPECT_EQ(gui.Component("a").getX(), 30);
    EXPECT_FALSE(layout.isTimerRunning());
    layout.SetItemBounds(&gui.Component("c"), 60, 0, 50, 20);
    EXPECT_EQ(gui.Component("c").getX(), 100);
    TickToEnd(gui, layout, clock, 250);
    EXPECT_EQ(gui.Component("c").getX(), 60);
}

// With a tabbed group named, a hide is undone at once and remembered, then applied when the layout
// has no movement left. Code that reads isVisible() right after setVisible(false) therefore still
// gets true.
TEST(AnimatedLayoutMoves, ATabbedGroupVetoesTheHideUntilTheMovementsEnd)
{
    ManualActionClock clock;
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kRow + kTabs,
                          R"(<tabbed_group title="tg"><controller control="t0" component="p0"/>)"
                          R"(<controller control="t1" component="p1"/></tabbed_group>)" +
                              Animated(R"(tabbed-group="tg")")))
        << gui.Error();
    auto& layout = gui.Action<AnimatedLayout>("l");
    gui.Component("b").setVisible(false);
    EXPECT_TRUE(gui.Component("b").isVisible()) << "vetoed";
    // This gives the layout a movement of its own to finish, from 100 to 50. Ticks of 250 ms cover
    // it in a starting tick and two halves, and the end of it releases the held hide of "b".
    layout.SetItemBounds(&gui.Component("c"), 50, 0, 50, 20);
    TickToEnd(gui, layout, clock, 250);
    EXPECT_EQ(gui.Component("c").getX(), 50);
    EXPECT_FALSE(gui.Component("b").isVisible()) << "the requested visibility once every movement ended";
}

// An item changes the timing of the whole layout only when it carries both "time-ms" and "nb-step"
// beside its title; otherwise the defaults of 500 ms and 10 steps stay. A step count of 0 is read
// as 1, which keeps the division of duration by steps defined.
TEST(AnimatedLayoutDocument, TimingChildrenAndRefusedChildren)
{
    struct Case
    {
        const char* what;
        std::string extra;
        int duration;
        int steps;
    };
    const Case cases[] = {
        {"time-ms alone", R"(<smartcomponent title="b" time-ms="300"/>)", 500, 10},
        {"all three", R"(<smartcomponent title="b" time-ms="300" nb-step="3"/>)", 300, 3},
        {"no step", R"(<smartcomponent title="b" time-ms="300" nb-step="0"/>)", 300, 1},
    };
    // Each case builds its own pages, so the timing read from one document cannot carry over into
    // the next. Nothing is ticked here, hence no held clock.
    for (const Case& c : cases)
    {
        PagesGui gui;
        // The layout reader reads the extra child as an item too: name an existing one.
        const std::string actions =
            R"(<animated-layout title="l" component="row" horizontal="true"><smartcomponent title="a"/>)" + c.extra +
            "</animated-layout>";
        ASSERT_TRUE(gui.Build(kRow, actions)) << c.what << gui.Error();
        auto& layout = gui.Action<AnimatedLayout>("l");
        EXPECT_EQ(layout.GetDurationMs(), c.duration) << c.what;
        EXPECT_EQ(layout.GetStepCount(), c.steps) << c.what;
        // The search is by address: the builder must list this very object, not merely some
        // layout.
        const auto& layouts = gui.Builder().GetLayouts();
        EXPECT_NE(std::find(layouts.begin(), layouts.end(), &layout), layouts.end()) << "in the builder's list";
    }
    // A child of another kind makes the whole build fail, and the error text carries both the
    // message and the function that raised it.
    PagesGui gui;
    EXPECT_FALSE(gui.Build(kRow, Animated("", "<group/>")));
    ExpectLocatedText(gui.Error(), "[LAYOUT] Unknown node group", "Corvane::JuceCorvaneLib::AnimatedLayout::Create");
}

TEST(AnimatedLayoutMoves, AStepCountOfZeroMovesInOneStep)
{
    ManualActionClock clock;
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kRow, Animated("")));
    auto& layout = gui.Action<AnimatedLayout>("l");
    layout.SetTiming(500, 0);
    layout.SetItemBounds(&gui.Component("c"), 50, 0, 50, 20);
    // A stopped juce::Timer reports an interval of 0, so the 500 read below can only come from
    // timerCallback starting the timer again.
    layout.stopTimer();
    clock.Advance(1);
    layout.timerCallback();
    EXPECT_EQ(layout.getTimerInterval(), 500) << "restarted at duration / 1";
    // The slide began with the callback above, so one tick of 501 ms goes past the 500 ms
    // duration. The item must stop on its target of 50 and not run beyond it.
    TickToEnd(gui, layout, clock, 501);
    EXPECT_EQ(gui.Component("c").getX(), 50);
}

// The other tests call timerCallback by hand; here JUCE delivers it, which shows that the timer is
// really started and restarted by the layout.
TEST(AnimatedLayoutMoves, ASlideEndsOnARealMessageLoop)
{
    ManualActionClock clock;
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kRow, Animated("")));
    auto& layout = gui.Action<AnimatedLayout>("l");
    gui.Component("a").setVisible(false);
    ASSERT_TRUE(layout.isTimerRunning());
    // The held clock moves on between rounds of the message loop: the slide ends after the
    // callbacks the loop delivers, however fast or slow they come.
    for (int round = 0; round < 300 && layout.isTimerRunning(); ++round)
    {
        clock.Advance(100);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_FALSE(layout.isTimerRunning());
    // "a" is hidden but keeps its x of 0, so it shares that place with "b" after the slide.
    EXPECT_EQ(Xs(gui), (std::vector<int>{0, 0, 50}));
}

/// An animator over "row" (400 x 100) holding "m" at (5, 0), which toggles between x 0 and half the width.
const std::string kMover = R"(<smartcomponent title="row" x="0" y="0" w="400" h="100">
      <smartcomponent title="m" x="5" y="0" w="20" h="20"/></smartcomponent>)";

/// The animator keeps the row's declared width ("fixed-width"); without it the row takes its shown items' width.
std::string RowAnimator(const std::string& item, const std::string& attributes = R"(fixed-width="true")")
{
    // The title "ca" is the one the tests look up, and `item` may hold several children in a row.
    // Passing an empty `attributes` drops the default fixed width, so the row is then sized by its
    // items.
    return R"(<component-animator title="ca" component="row" horizontal="true" )" + attributes + ">" + item +
           "</component-animator>";
}

// The far point is 0.5 of the 400-wide row, x 200, reached in 400 ms, so each 100 ms is worth 50
// pixels. "m" is declared at 5, close enough to the initial point 0 to count as being there, so
// the first toggle goes outwards.
TEST(ComponentAnimatorMoves, ToggleSlidesThereAndBackAndReversesMidway)
{
    ManualActionClock clock;
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kMover, RowAnimator(R"(<smartcomponent title="m" time-ms="400" nb-step="4" final-pos-x="0.5"/>)")))
        << gui.Error();
    auto& animator = gui.Action<ComponentAnimator>("ca");
    SmartComponent& m = gui.Component("m");
    // The slot is reached by its name, the way a connection in a page reaches it, so the name
    // itself is covered by the test.
    const auto animate = [&] { PagesGui::CallSlot<void()>(animator, "animate"); };
    // Runs ms / 100 ticks at most and stops early once the timer does. A call with 1000 therefore
    // means "to the end" for a 400 ms move, while 100 or 200 stops partway through it.
    const auto runTo = [&](int ms)
    {
        for (int t = 0; t < ms && animator.isTimerRunning(); t += 100)
        {
            clock.Advance(100);
            animator.timerCallback();
        }
    };

    animate();
    clock.Advance(1);
    animator.timerCallback();
    EXPECT_EQ(m.getPosition(), juce::Point<int>(0, 0)) << "from the exact initial point";
    runTo(1000);
    EXPECT_EQ(m.getPosition(), juce::Point<int>(200, 0));
    animate();
    runTo(1000);
    EXPECT_EQ(m.getPosition(), juce::Point<int>(0, 0));

    // Halfway out, "animate" sends it back from there, in the time it took.
    animate();
    // This tick, with the clock unmoved, marks the start of the move. Without it the first 100 ms
    // below would be spent on the starting tick, and "m" would be at 50 instead of 100 after
    // runTo(200).
    animator.timerCallback();
    runTo(200);
    EXPECT_EQ(m.getX(), 100);
    // The way back covers 100 pixels in the 200 ms already spent, so one tick brings "m" to 50.
    // Taking the full 400 ms would leave it at 75. The reversal needs no starting tick of its own:
    // time goes on from the current clock.
    animate();
    runTo(100);
    EXPECT_EQ(m.getX(), 50);
    runTo(100);
    EXPECT_EQ(m.getX(), 0);
    // Extra time after the return must change nothing: the toggle ends at 0 and does not set out
    // again.
    runTo(1000);
    EXPECT_FALSE(animator.isTimerRunning());
    EXPECT_EQ(m.getX(), 0);
}

// An animated move also records the target with the container, so a later resize of the row places
// "m" from the new spot. The test compares three identical builds rather than computing the scaled
// position itself.
TEST(ComponentAnimatorMoves, AMoveRecordsThePlacementsOnlyTheToolbarFileAdvances)
{
    ManualActionClock clock;
    // "toolbarfile" (40 wide) and "m" in a 400-wide row; "m" is declared at x 60.
    const std::string row = R"(<smartcomponent title="row" x="0" y="0" w="400" h="100">
      <smartcomponent title="toolbarfile" x="0" y="0" w="40" h="20"/>
      <smartcomponent title="m" x="60" y="10" w="20" h="20"/></smartcomponent>)";
    const std::string animator = RowAnimator(R"(<smartcomponent title="toolbarfile"/><smartcomponent title="m" )"
                                          R"(time-ms="400" nb-step="4" final-pos-x="0.5"/>)");
    PagesGui gui;
    ASSERT_TRUE(gui.Build(row, animator)) << gui.Error();
    // What the container does with "m" placed right after the toolbar file, at its own y.
    PagesGui expected;
    ASSERT_TRUE(expected.Build(row, animator)) << expected.Error();
    // "m" belongs at 0 + 40 = 40, straight after the 40-wide item before it, and keeps its y of
    // 10. The placement has to be recorded before the row is resized, because the resize is what
    // applies it.
    expected.Component("row").SetChildLayoutBounds(&expected.Component("m"), 40, 10, 20, 20);
    expected.Component("row").setSize(800, 100);
    // Without a move the declared place stays recorded.
    PagesGui still;
    ASSERT_TRUE(still.Build(row, animator)) << still.Error();
    still.Component("row").setSize(800, 100);
    // Guards the comparison: if both placements ended at the same point after the resize, the
    // final check would pass even when nothing was recorded.
    ASSERT_NE(expected.Component("m").getPosition(), still.Component("m").getPosition());

    auto& layout = gui.Action<ComponentAnimator>("ca");
    PagesGui::CallSlot<void()>(layout, "animate");
    ASSERT_TRUE(layout.isTimerRunning());
    // No tick has run yet, so "m" can only get its new position from what "animate" recorded at
    // the start of the move.
    gui.Component("row").setSize(800, 100);
    EXPECT_EQ(gui.Component("m").getPosition(), expected.Component("m").getPosition());
    EXPECT_EQ(gui.Component("toolbarfile").getX(), 0);
}

TEST(ComponentAnimatorMoves, AVisibilityChangeWithoutATabbedGroupLeavesTheRowAlone)
{
    ManualActionClock clock;
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kMover, RowAnimator(R"(<smartcomponent title="m"/>)", ""))) << gui.Error();
    // Read after the build, since loading without a fixed width already resizes the row; the
    // declared 400 would be the wrong reference.
    const juce::Rectangle<int> loaded = gui.Component("row").getBounds();
    gui.Component("m").setVisible(false);
    EXPECT_EQ(gui.Component("row").getBounds(), loaded) << "hiding an item re-places nothing";
    gui.Component("row").setVisible(false);
    gui.Component("row").setVisible(true);
    EXPECT_EQ(gui.Component("row").getBounds(), loaded) << "nor does showing the row again";
    EXPECT_FALSE(gui.Action<ComponentAnimator>("ca").isTimerRunning());
}

TEST(ComponentAnimatorMoves, TheLoadSizesTheRowAndATabbedGroupVetoesHides)
{
    ManualActionClock clock;
    {
        PagesGui gui;
        ASSERT_TRUE(gui.Build(kMover, RowAnimator(R"(<smartcomponent title="m"/>)", ""))) << gui.Error();
        // Sized to its shown items at load (its relatively placed items then shrink with it).
        EXPECT_LE(gui.Component("row").getWidth(), 20);
    }
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kRow + kTabs,
                          R"(<tabbed_group title="tg"><controller control="t0" component="p0"/>)"
                          R"(<controller control="t1" component="p1"/></tabbed_group>)" +
                              RowAnimator(R"(<smartcomponent title="a"/><smartcomponent title="b"/>)",
                                          R"(fixed-width="true" tabbed-group="tg")")))
        << gui.Error();
    // The items "a" and "b" add up to 100 only, so 150 shows that the fixed width wins over their
    // sum.
    EXPECT_EQ(gui.Component("row").getWidth(), 150);
    gui.Component("b").setVisible(false);
    EXPECT_TRUE(gui.Component("b").isVisible()) << "vetoed";
    // Only hides are held back; a request to show passes through. The hide of "c" below also
    // passes, because the animator watches just the items listed in it.
    gui.Component("b").setVisible(true);
    EXPECT_TRUE(gui.Component("b").isVisible());
    gui.Component("c").setVisible(false);
    EXPECT_FALSE(gui.Component("c").isVisible()) << "not an item";

    // A vertical animator stacks downwards; each shown item's move is logged.
    PagesGui column;
    // Opened before the build so that the messages are caught whether they are logged at load or
    // by "animate".
    LogCapture log({"gui"});
    ASSERT_TRUE(column.Build(kRow, R"(<component-animator title="ca" component="row" fixed-height="true">)"
                                   R"(<smartcomponent title="b"/><smartcomponent title="c"/></component-animator>)"))
        << column.Error();
    PagesGui::CallSlot<void()>(column.Action<ComponentAnimator>("ca"), "animate");
    auto& animator = column.Action<ComponentAnimator>("ca");
    ASSERT_EQ(animator.GetRecords().size(), 1u) << "b is already at the top";
    // Stacking changes only y: "c" keeps its x of 100 and lands at 20, under the 20-high "b". The
    // logged heights are running totals in the same way, 20 and then 40.
    EXPECT_EQ(animator.GetRecords()[0].mTargetX, 100);
    EXPECT_EQ(animator.GetRecords()[0].mTargetY, 20);
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "AnimateLayout", "update height of layout 20 by adding component b"));
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "AnimateLayout", "update height of layout 40 by adding component c"));
}

// The toggle picks its direction by where the item stands. At 11 pixels from the initial point it
// counts as away, so the move goes back to 0, and it starts from the exact far point 200, not from
// 11.
TEST(ComponentAnimatorMoves, ElevenPixelsAwayCountsAsAwayFromTheInitialPosition)
{
    ManualActionClock clock;
    PagesGui gui;
    ASSERT_TRUE(gui.Build(kMover, RowAnimator(R"(<smartcomponent title="m" time-ms="100" nb-step="1" final-pos-x="0.5"/>)")));
    auto& animator = gui.Action<ComponentAnimator>("ca");
    // Moves "m" behind the animator's back, so the direction must come from the actual position
    // and not from a remembered state.
    gui.Component("m").setTopLeftPosition(11, 0);
    PagesGui::CallSlot<void()>(animator, "animate");
    ASSERT_FALSE(animator.GetRecords().empty());
    EXPECT_EQ(animator.GetRecords().front().mStartX, 200);
    EXPECT_EQ(animator.GetRecords().front().mTargetX, 0);
    // Without all three of "title", "time-ms" and "nb-step" an item gets no toggle positions.
    PagesGui untimed;
    ASSERT_TRUE(untimed.Build(kMover, RowAnimator(R"(<smartcomponent title="m" final-pos-x="0.5"/>)")));
    EXPECT_TRUE(untimed.Action<ComponentAnimator>("ca").GetTogglePositions().empty());
    PagesGui gui2;
    EXPECT_FALSE(gui2.Build(kMover, RowAnimator("<group/>")));
    ExpectLocatedText(gui2.Error(), "[ComponentAnimator] Unknown node group",
                      "Corvane::JuceCorvaneLib::ComponentAnimator::Create");
}

} // namespace
