// In a real window of a virtual X display: the release of a cursor drag puts the pointer back on
// the bar, across the drag direction where the release was.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/pads/Cursor.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ShownOnDisplay.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Fixture for a GUI document shown in a 200 x 100 window, so that local points can be turned into
// screen points and compared with the pointer.
class CursorOnDisplay : public ShownOnDisplay<PadChainGui, 200, 100>
{
};

TEST_F(CursorOnDisplay, AReleasePutsThePointerBackOnTheBar)
{
    // Stands before anything that needs the screen, since the checks below read the position of a
    // real pointer.
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    // Item 2 of the items 0 to 4 is the normalised value 2 / 4 = 0.5, which puts the bar's centre
    // at x 50 of 100.
    AddDiscrete(1700, "Position", 5, 2);
    BuildOrFail("<cursor title=\"cur\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" param=\"1700\" horizontal=\"true\" "
                "cursor-thickness=\"10\"/>");
    Cursor& cursor = Find<Cursor>("cur");
    // Screen coordinates mean something only once the window is up, so the test polls for that
    // first.
    ASSERT_TRUE(WaitFor([&] { return cursor.isShowing(); }));
    ASSERT_FLOAT_EQ(cursor.GetCursorRect().getCentreX(), 50.0f);
    // The press is on the bar's centre line. The release differs from it in y as well, so a result
    // with y 14 can only come from the release.
    const juce::Point<float> press{50.0f, 10.0f};
    const juce::Point<float> release{68.0f, 14.0f};
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<int> away = cursor.localPointToGlobal(release.toInt());
    // The pointer first goes to the release point, 7 pixels from where the bar will stand. That is
    // more than the 1.5 pixels allowed below, so the final check cannot pass unless mouseUp moves
    // the pointer.
    ASSERT_TRUE(MovePointerUntil(away, [&] { return source.getScreenPosition().roundToInt() == away; }));
    cursor.mouseDown(DeclarativeUI::MouseOn(cursor, press, press));
    cursor.mouseDrag(DeclarativeUI::MouseOn(cursor, release, press));
    ASSERT_FLOAT_EQ(cursor.GetCursorRect().getCentreX(), 75.0f) << "68 is nearest to step 3";
    cursor.mouseUp(DeclarativeUI::MouseOn(cursor, release, press));
    // The bar's centre x and the release's y.
    const juce::Point<float> onBar = cursor.localPointToGlobal(juce::Point<float>(75.0f, 14.0f));
    // The move reaches the mouse source with a delay, hence the polling. The tolerance covers
    // rounding to whole pixels.
    EXPECT_TRUE(WaitFor([&] { return source.getScreenPosition().getDistanceFrom(onBar) < 1.5f; }))
        << source.getScreenPosition().toString() << " instead of " << onBar.toString();
}

TEST_F(CursorOnDisplay, AVerticalReleaseAndASelectorReleasePutThePointerOnTheBarToo)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    struct Case
    {
        const char* name;
        const char* xml;
        juce::Point<float> press, release, onBar; // in the cursor
        // True sends the drag through the cursor's listener callbacks, with the selector as the
        // sender, instead of its own mouse methods.
        bool fromSelector;
    };
    const Case cases[] = {
        // 100 high over 5 steps: 68 from the top is nearest to step 1, whose centre is at y 75.
        {"vertical", R"(<cursor title="cur" x="0" y="0" w="20" h="100" param="1700" cursor-thickness="10"/>)",
         {10.0f, 50.0f}, {14.0f, 68.0f}, {14.0f, 75.0f}, false},
        {"selector",
         R"(<cursor title="cur" x="0" y="0" w="100" h="20" param="1700" horizontal="true" cursor-thickness="10">)"
         R"(<smartcomponent title="cur_CursorSelector" x="0" y="5" w="20" h="10"/></cursor>)",
         {50.0f, 10.0f}, {68.0f, 14.0f}, {75.0f, 14.0f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each round sets the parameter back to item 2 and builds a new document, so the cursor
        // has to be looked up again.
        AddDiscrete(1700, "Position", 5, 2);
        BuildOrFail(c.xml);
        Cursor& cursor = Find<Cursor>("cur");
        ASSERT_TRUE(WaitFor([&] { return cursor.isShowing(); }));
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<int> away = cursor.localPointToGlobal(c.release.toInt());
        ASSERT_TRUE(MovePointerUntil(away, [&] { return source.getScreenPosition().roundToInt() == away; }));
        // One event serves as the last drag and as the release, since both happen at the same
        // point.
        const juce::MouseEvent up = DeclarativeUI::MouseOn(cursor, c.release, c.press);
        if (c.fromSelector)
        {
            DeclarativeUI::SmartComponent& selector = Find<DeclarativeUI::SmartComponent>("cur_CursorSelector");
            // The callbacks get events in the selector's coordinates. Centred on 50 the selector
            // stands at (40, 5), so the press at (50, 10) arrives as (10, 5).
            cursor.onSmartComponentMouseDown(&selector, DeclarativeUI::MouseOn(cursor, c.press, c.press).getEventRelativeTo(&selector));
            cursor.onSmartComponentMouseDrag(&selector, up.getEventRelativeTo(&selector));
            // The event is converted again instead of reusing the drag's, because the conversion
            // depends on where the selector stands at the time of the call.
            cursor.onSmartComponentMouseUp(&selector, up.getEventRelativeTo(&selector));
        }
        else
        {
            cursor.mouseDown(DeclarativeUI::MouseOn(cursor, c.press, c.press));
            cursor.mouseDrag(up);
            cursor.mouseUp(up);
        }
        const juce::Point<float> onBar = cursor.localPointToGlobal(c.onBar);
        EXPECT_TRUE(WaitFor([&] { return source.getScreenPosition().getDistanceFrom(onBar) < 1.5f; }))
            << source.getScreenPosition().toString() << " instead of " << onBar.toString();
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
