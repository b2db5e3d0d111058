// Where the pointer is left by the release of an unbounded drag on a stand-alone slider, and the
// hover tint under the pointer, in a real window of a virtual X display.

#include "jucecorvanelib/src/widgets/sliders/Slider.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ShownOnDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Shows a stand-alone slider in a window and checks how it treats the system pointer and how it
// paints under it. Each test skips without a virtual display, and each case rebuilds the page and
// waits until the slider is showing, because screen positions are taken from it. The first test
// calls the mouse handlers directly, the second presses a real button, and the third only moves
// the pointer and reads a painted pixel. Pointer changes arrive through the message loop, so the
// tests run it or wait on a condition before checking.
class StandAlonePointer : public test::ShownOnDisplay<test::StandAloneFixture, 300, 200>
{
};

TEST_F(StandAlonePointer, AReleaseAfterAMovePutsThePointerOnTheHandle)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    struct Case
    {
        const char* attributes;
        float dragTo;      ///< y of the drag, the press being at y 50
        bool onTheHandle;  ///< else the pointer stays where it was before the press
    };
    // With the press at y 50, a drag to 20 moves 30 pixels up, while 50 means press and release on
    // the same spot. The last case repeats the first drag with the attribute off, so the jump to
    // the handle is tied to the attribute and not to dragging alone.
    const Case cases[] = {
        {R"(unbounded-drag="1")", 20, true},
        {R"(unbounded-drag="1")", 50, false}, // no drag: nothing moved
        {R"(unbounded-drag="0")", 20, false},
    };
    const juce::Point<int> before(5, 5);
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Build(std::string(R"(<fader title="s" x="10" y="10" w="60" h="100" param="7" )"
                                      R"(style="kVerticalBar" )") +
                          c.attributes + "/>"))
            << mBuilder->GetLastError();
        Slider& slider = Find<Slider>();
        ASSERT_TRUE(test::WaitFor([&] { return slider.isShowing(); }));
        Rec(slider).mValue = 0.1f;
        juce::Desktop::setMousePosition(before);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        // The starting position has to be confirmed, otherwise a pointer that never moved could be
        // mistaken for one the slider left alone.
        ASSERT_EQ(juce::Desktop::getMousePosition(), before);

        // These events are made up and passed straight to the handlers, so the real pointer stays
        // at (5, 5) unless the slider itself moves it.
        slider.mouseDown(MouseOn(slider, {30, 50}, {30, 50}));
        if (c.dragTo != 50.0f)
        {
            slider.mouseDrag(MouseOn(slider, {30, c.dragTo}, {30, 50}));
        }
        slider.mouseUp(MouseOn(slider, {30, c.dragTo}, {30, 50}));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        // The handle is worked out from the value the drag left in the record, so the check does
        // not depend on how many pixels make up a given change of value.
        const juce::Point<int> handle =
            slider.localPointToGlobal(slider.GetHandlePoint(slider.QuantizeValue(Rec(slider).mValue)));
        EXPECT_EQ(juce::Desktop::getMousePosition(), c.onTheHandle ? handle : before)
            << c.attributes << " drag to " << c.dragTo << ", handle " << handle.toString();
    }
}

// An unbounded drag frees the pointer from the screen's edges from a real press on.
TEST_F(StandAlonePointer, AnUnboundedDragFreesThePointerAtThePress)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    test::FakeInput input;
    if (!input.IsReady())
    {
        GTEST_SKIP() << "the X server has no XTest extension";
    }
    for (const bool unbounded : {true, false})
    {
        ASSERT_TRUE(Build(std::string(R"(<fader title="s" x="10" y="10" w="60" h="100" param="7" style="kVerticalBar" )"
                                      R"(unbounded-drag=")") +
                          (unbounded ? "1" : "0") + "\"/>"))
            << mBuilder->GetLastError();
        Slider& slider = Find<Slider>();
        ASSERT_TRUE(test::WaitFor([&] { return slider.isShowing(); }));
        // A real press goes to whatever lies under the pointer, so the slider must already report
        // the hover before the button goes down.
        ASSERT_TRUE(test::MovePointerUntil(slider.localPointToGlobal(juce::Point<int>(30, 50)),
                                           [&] { return slider.isMouseOver(false); }));
        input.Press(slider.localPointToGlobal(juce::Point<int>(30, 50)));
        ASSERT_TRUE(test::WaitFor([&] { return slider.isMouseButtonDown(); }));
        // Read while the button is held and before any drag, so the press alone must have switched
        // the mode. The false round shows that it is not simply on for every slider.
        EXPECT_EQ(juce::Desktop::getInstance().getMainMouseSource().isUnboundedMouseMovementEnabled(), unbounded)
            << unbounded;
        // The button must be up, and seen to be up, before the next round replaces the slider;
        // otherwise the held press would run into the new one.
        input.Release();
        ASSERT_TRUE(test::WaitFor([&] { return !slider.isMouseButtonDown(); }));
    }
}

TEST_F(StandAlonePointer, TheHoverColourTintsTheFrameAndTheCursorOfAnEnabledSliderUnderThePointer)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    // Alpha 0x80 is about half, so the tint mixes evenly with what lies below: orange (255, 165,
    // 0) becomes roughly (127, 82, 128).
    const juce::Colour hover(0x800000FFu);
    const juce::Colour frame = test::FrameColour(33);
    const juce::Colour cursor = juce::Colours::orange;
    struct Case
    {
        // Points into the knob and fader strings below, which therefore have to outlive the table.
        const char* element;
        // Relative to the slider; it is converted to screen coordinates for the pointer but used
        // as it is on the painted image.
        juce::Point<int> at; ///< the pixel read, where the pointer also goes
        bool over;
        bool enabled;
        juce::Colour expected;
    };
    // The disable colour has zero alpha, so a disabled knob is expected to show its plain frame.
    const std::string knob = R"(<knob title="s" x="10" y="10" w="40" h="40" param="7" image="knob/knob_64.png" )"
                             R"(hover-color="800000FF" disable-color="00000000"/>)";
    // The cursor, 50 x 10, lies at y 45 for value 0.5.
    const std::string fader = R"(<fader title="s" x="10" y="10" w="50" h="100" param="7" style="kVerticalFader" )"
                              R"(image="img/cursor.png" hover-color="800000FF"/>)";
    // Each element gets the same three cases: tinted when hovered and enabled, plain when the
    // pointer is away, plain when disabled. The fader is read at y 50, inside the cursor's rows 45
    // to 54; the 45 is half of the 90 pixels of travel (100 less the cursor's 10).
    const Case cases[] = {
        {knob.c_str(), {20, 20}, true, true, frame.overlaidWith(hover)},
        {knob.c_str(), {20, 20}, false, true, frame},
        {knob.c_str(), {20, 20}, true, false, frame},
        {fader.c_str(), {25, 50}, true, true, cursor.overlaidWith(hover)},
        {fader.c_str(), {25, 50}, false, true, cursor},
        {fader.c_str(), {25, 50}, true, false, cursor},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.element) + (c.over ? " over" : " away") + (c.enabled ? "" : " disabled"));
        ASSERT_TRUE(Build(c.element)) << mBuilder->GetLastError();
        Slider& slider = Find<Slider>();
        ASSERT_TRUE(test::WaitFor([&] { return slider.isShowing(); }));
        Rec(slider).mValue = 0.5f;
        slider.UpdateViewFromModel(7);
        slider.setEnabled(c.enabled);
        // Waits for the hover state itself, also in the disabled cases, so a missing tint there
        // comes from the slider being disabled and not from a pointer that has yet to arrive.
        ASSERT_TRUE(test::MovePointerUntil(c.over ? slider.localPointToGlobal(c.at) : juce::Point<int>(5, 5),
                                           [&] { return slider.isMouseOver(false) == c.over; }));
        const juce::Colour painted = Paint(slider).getPixelAt(c.at.x, c.at.y);
        // Blending in 8-bit channels can round differently in the painter and in overlaidWith,
        // hence a tolerance of 2 per channel.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        EXPECT_TRUE(near(painted.getRed(), c.expected.getRed()) && near(painted.getGreen(), c.expected.getGreen()) &&
                    near(painted.getBlue(), c.expected.getBlue()) && near(painted.getAlpha(), c.expected.getAlpha()))
            << painted.toDisplayString(true) << " not " << c.expected.toDisplayString(true);
    }
}

} // namespace
