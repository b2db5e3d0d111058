// The hover colour of the film-strip slider and of the pad under the real pointer, in a window of a virtual X
// display: it covers the current frame only while an enabled element is under the pointer.

#include "jucecorvanelib/src/widgets/sliders/Joystick.h"
#include "jucecorvanelib/src/widgets/sliders/views/ImageSlider.h"

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ShownOnDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// Checks, on a real window and with a real pointer, that a hover colour is laid over an element's
// frame only when the element is both enabled and under the pointer. Each test describes its
// element as an Element, and the shared template rebuilds it for each case, sets its frame and
// enabled state, moves the pointer, then compares one painted pixel with the expected blend.
class HoverColourPointer : public test::ShownOnDisplay<test::StandAloneFixture, 300, 200>
{
protected:
    // One element kind: its description around the hover colour, the point looked at, and how its frame 1 is shown.
    struct Element
    {
        // The description is cut inside the attribute's quotes: this part ends with the opening
        // quote and `after` starts with the closing one, so the bare hex digits fit between.
        std::string before;
        std::string after;
        // In the view's own coordinates; it serves both as the pointer's target and as the pixel
        // read back.
        juce::Point<int> at;
        std::function<void(DeclarativeUI::IViewControlled&)> showFrameOne;
    };

    // Returns void because the ASSERT macros leave the function on failure, which also skips the
    // remaining cases.
    template <typename View>
    void ExpectHoverColourOnlyOverAnEnabledElement(const Element& element)
    {
        const juce::Colour frame = test::FrameColour(1);
        // Must stay the same colour as the "800000FF" text in the cases: blue at about half
        // opacity, so the frame still shows through.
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
            {"000000FF", true, true, frame}, // a transparent hover colour covers nothing
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.hoverColour) + (c.over ? " over" : " away") + (c.enabled ? "" : " disabled"));
            ASSERT_TRUE(Build(element.before + c.hoverColour + element.after)) << mBuilder->GetLastError();
            View& view = Find<View>();
            ASSERT_TRUE(test::WaitFor([&] { return view.isShowing(); }));
            element.showFrameOne(view);
            view.setEnabled(c.enabled);
            // The disabled case also waits until the pointer is over the view, so a bare frame
            // there comes from the disabled state and not from an absent pointer.
            ASSERT_TRUE(test::MovePointerUntil(c.over ? view.localPointToGlobal(element.at) : juce::Point<int>(5, 5),
                                               [&] { return view.isMouseOver(false) == c.over; }));
            const juce::Colour painted = Paint(view).getPixelAt(element.at.x, element.at.y);
            // Blending may round either way, so each channel may differ by up to 2.
            const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
            EXPECT_TRUE(near(painted.getRed(), c.expected.getRed()) &&
                        near(painted.getGreen(), c.expected.getGreen()) &&
                        near(painted.getBlue(), c.expected.getBlue()) &&
                        near(painted.getAlpha(), c.expected.getAlpha()))
                << painted.toDisplayString(true) << " not " << c.expected.toDisplayString(true);
        }
    }
};

TEST_F(HoverColourPointer, TheFilmStripSliderFillsItsFrame)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    // The disabled case expects the bare frame, hence the fully transparent "disable-color". The
    // point is the middle of the 20 x 20 element.
    ExpectHoverColourOnlyOverAnEnabledElement<ImageSlider>(
        {R"(<imageslider title="s" x="10" y="10" w="20" h="20" param="7" )"
         R"(image="knob/knob_64.png" disable-color="00000000" hover-bg-color=")",
         R"("/>)", {10, 10}, [](DeclarativeUI::IViewControlled& slider) {
             Rec(slider, 0).mValue = 0.0f;
             slider.UpdateViewFromModel(7);
             // A failure here leaves only the lambda; the pixel check still runs.
             ASSERT_EQ(dynamic_cast<ImageSlider&>(slider).GetCurrentFrame(), 1);
         }});
}

TEST_F(HoverColourPointer, ThePadTintsItsShape)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    // The hover drawable's colour, its own or the one it inherits from "bg-color", tints the pad.
    for (const char* colourAttribute : {"hover-bg-color", "bg-color"})
    {
        SCOPED_TRACE(colourAttribute);
        ExpectHoverColourOnlyOverAnEnabledElement<Joystick>(
            {std::string(R"(<joystick title="s" x="10" y="10" w="40" h="40" param="7" )"
                         R"(image="pad/pad_49.png" disable-color="00000000" )") +
                 colourAttribute + "=\"",
             R"("><multiple_params param="8"/></joystick>)", {20, 20}, [](DeclarativeUI::IViewControlled& pad) {
                 // The pad takes two parameters, so both values are set before the single view
                 // update.
                 Rec(pad, 0).mValue = 0.0f;
                 Rec(pad, 1).mValue = 1.0f;
                 pad.UpdateViewFromModel(7);
             }});
    }
}

} // namespace
