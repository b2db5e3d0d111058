// The film-strip slider's hover colour under the real pointer, in a window of a virtual X display.

#include "jucecorvanelib/src/widgets/sliders/views/ImageSlider.h"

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

// Gives each test a slider in a window that is really on screen, so hover comes from pointer
// events delivered by the display and not from direct mouseEnter calls.
class ImageSliderPointer : public test::ShownOnDisplay<test::StandAloneFixture, 300, 200>
{
};

TEST_F(ImageSliderPointer, TheHoverColourFillsTheFrameOfAnEnabledSliderUnderThePointer)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    const juce::Colour frame = test::FrameColour(1);
    // Alpha 0x80 is 128 of 255, so the fill is a blend: the frame still shows through, and the
    // expected colour depends on both. It must stay equal to the "800000FF" written in the cases.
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
        {"000000FF", true, true, frame}, // a transparent hover colour fills nothing
    };
    // Local to the slider: the middle of its 20 x 20 area, used both as the pointer target and as
    // the pixel read back.
    const juce::Point<int> at(10, 10);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.hoverColour) + (c.over ? " over" : " away") + (c.enabled ? "" : " disabled"));
        // The transparent disable-color keeps the disabled layer from tinting the frame, so the
        // disabled case can expect the plain frame colour.
        ASSERT_TRUE(Build(std::string(R"(<imageslider title="s" x="10" y="10" w="20" h="20" param="7" )"
                                      R"(image="knob/knob_64.png" disable-color="00000000" hover-bg-color=")") +
                          c.hoverColour + R"("/>)"))
            << mBuilder->GetLastError();
        ImageSlider& slider = Find<ImageSlider>();
        ASSERT_TRUE(test::WaitFor([&] { return slider.isShowing(); }));
        // The value is written straight into the field, so the slider is refreshed by hand to pick
        // it up. Value 0 selects frame 1, whose colour the expectations are built from.
        Rec(slider, 0).mValue = 0.0f;
        slider.UpdateViewFromModel(7);
        ASSERT_EQ(slider.GetCurrentFrame(), 1);
        slider.setEnabled(c.enabled);
        // The away point is already in screen coordinates. Waiting on isMouseOver matters for the
        // disabled case too: the pointer is known to be over the slider, so a plain frame there is
        // due to the disabled state.
        ASSERT_TRUE(test::MovePointerUntil(c.over ? slider.localPointToGlobal(at) : juce::Point<int>(5, 5),
                                           [&] { return slider.isMouseOver(false) == c.over; }));
        const juce::Colour painted = Paint(slider).getPixelAt(at.x, at.y);
        // Blending may round differently in the renderer and in overlaidWith, so each channel may
        // differ by up to 2.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        EXPECT_TRUE(near(painted.getRed(), c.expected.getRed()) && near(painted.getGreen(), c.expected.getGreen()) &&
                    near(painted.getBlue(), c.expected.getBlue()) && near(painted.getAlpha(), c.expected.getAlpha()))
            << painted.toDisplayString(true) << " not " << c.expected.toDisplayString(true);
    }
}

} // namespace
