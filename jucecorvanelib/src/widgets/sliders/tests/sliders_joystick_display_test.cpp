// The pad's hover tint under the real pointer, in a window of a virtual X display.

#include "jucecorvanelib/src/widgets/sliders/Joystick.h"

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

namespace
{

// Shows a joystick pad in a 300 by 200 window and checks the colour at its middle while the real
// pointer rests on it or away from it. Each case builds a pad, waits until it is showing, sets the
// values that pick frame 1, then moves the pointer and paints. The plain frame colour is expected
// unless the pointer is over an enabled pad whose hover colour is not transparent.
class JoystickPointer : public test::ShownOnDisplay<test::StandAloneFixture, 300, 200>
{
};

TEST_F(JoystickPointer, TheHoverColourTintsTheShapeOfAnEnabledPadUnderThePointer)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    const juce::Colour frame = test::FrameColour(1);
    const juce::Colour hover(0x800000FFu);
    struct Case
    {
        const char* hoverColour;
        bool over;
        bool enabled;
        juce::Colour expected;
    };
    const Case cases[] = {
        {"800000FF", true, true, frame.overlaidWith(hover)},
        {"800000FF", false, true, frame},
        {"800000FF", true, false, frame},
        {"000000FF", true, true, frame}, // a transparent hover colour tints nothing
    };
    const juce::Point<int> at(20, 20);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.hoverColour) + (c.over ? " over" : " away") + (c.enabled ? "" : " disabled"));
        // The transparent disable-color keeps the disabled case at the plain frame colour, so a
        // hover tint would stand out there.
        ASSERT_TRUE(Build(std::string(R"(<joystick title="s" x="10" y="10" w="40" h="40" param="7" )"
                                      R"(image="pad/pad_49.png" disable-color="00000000" hover-bg-color=")") +
                          c.hoverColour + R"("><multiple_params param="8"/></joystick>)"))
            << mBuilder->GetLastError();
        Joystick& pad = Find<Joystick>();
        ASSERT_TRUE(test::WaitFor([&] { return pad.isShowing(); }));
        Rec(pad, 0).mValue = 0.0f;
        Rec(pad, 1).mValue = 1.0f;
        pad.UpdateViewFromModel(7);
        pad.setEnabled(c.enabled);
        // Local 20, 20 is the middle of the 40 by 40 pad. Pointer events arrive asynchronously, so
        // painting before the hover state has changed could still show the previous one.
        ASSERT_TRUE(test::MovePointerUntil(c.over ? pad.localPointToGlobal(at) : juce::Point<int>(5, 5),
                                           [&] { return pad.isMouseOver(false) == c.over; }));
        const juce::Colour painted = Paint(pad).getPixelAt(at.x, at.y);
        // Blending a half-transparent colour rounds the channels, so a difference of up to 2 out
        // of 255 passes.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        EXPECT_TRUE(near(painted.getRed(), c.expected.getRed()) && near(painted.getGreen(), c.expected.getGreen()) &&
                    near(painted.getBlue(), c.expected.getBlue()) && near(painted.getAlpha(), c.expected.getAlpha()))
            << painted.toDisplayString(true) << " not " << c.expected.toDisplayString(true);
    }
}

} // namespace
