// A real press on a slider with "unbounded-drag" frees the pointer from the screen's edges, in a
// window of a virtual X display.

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderTestTools.h"

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"

#include <gtest/gtest.h>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::test;

TEST(SliderUnboundedPressDisplay, APressFreesThePointerOnlyWithUnboundedDrag)
{
    InputDisplay rig;
    SKIP_WITHOUT_INPUT_DISPLAY(rig);
    RecordingGenerator generator;
    for (const bool unbounded : {true, false})
    {
        ISliderAttribute settings;
        settings.mUnboundedDrag = unbounded;
        TestSlider slider("slider", settings, &generator, {7});
        // Each pass has a window of its own place: the GUI library's request to destroy the last
        // one may still wait in its connection while the fake press already reaches the server.
        slider.setBounds(unbounded ? 100 : 300, 60, 80, 200);
        slider.addToDesktop(0);
        slider.setVisible(true);
        ASSERT_TRUE(WaitFor([&] { return slider.isShowing(); }));
        const juce::Point<int> at = slider.localPointToGlobal(juce::Point<int>(40, 100));
        ASSERT_TRUE(MovePointerUntil(at, [&] { return slider.isMouseOver(false); })) << unbounded;
        rig.input.Press(at);
        ASSERT_TRUE(WaitFor([&] { return slider.isMouseButtonDown(); })) << unbounded;
        EXPECT_EQ(juce::Desktop::getInstance().getMainMouseSource().isUnboundedMouseMovementEnabled(), unbounded)
            << unbounded;
        rig.input.Release();
        ASSERT_TRUE(WaitFor([&] { return !slider.isMouseButtonDown(); })) << unbounded;
        slider.removeFromDesktop();
    }
}
