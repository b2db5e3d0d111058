// The features that look at the pointer over the slider, in a real window of a virtual X
// display: the modulation range takes its hover colour while the pointer is over the slider.

#include "jucecorvanelib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ShownOnDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

class HoveredModulationRange : public test::ShownOnDisplay<test::SliderFeatureFixture, 400, 400>
{
protected:
    /// Puts the pointer at (x, y) of the slider, or away from it, and waits until the slider sees it.
    bool PointAt(bool over, juce::Point<int> at)
    {
        ISlider& slider = Slider();
        return test::MovePointerUntil(over ? slider.localPointToGlobal(at) : juce::Point<int>(5, 5),
                                      [&] { return slider.isMouseOver(false) == over; });
    }
};

TEST_F(HoveredModulationRange, TheModulationRangeTakesItsHoverColourUnderThePointer)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    const juce::Colour range(0xff0000ffu);
    const juce::Colour hover(0xff00ff00u);
    struct Case
    {
        const char* hoverAttribute;
        bool over;
        juce::Colour expected;
    };
    const Case cases[] = {
        {R"(mod-hover-color="ff00ff00")", true, hover},
        {R"(mod-hover-color="ff00ff00")", false, range},
        {"", true, range}, // no hover colour (alpha 0): the range keeps its own
    };
    const juce::Point<int> inside(90, 10); // the range runs from 0.2 to 0.7
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.hoverAttribute) + (c.over ? " over" : " away"));
        ASSERT_EQ(Build(std::string(R"(<softbar title="s" param="200" type="modulation" horizontal="1" w="200" h="20" )"
                                    R"(mod-color="ff0000ff" bg-color="00000000" fg-color="00000000" )") +
                            c.hoverAttribute + R"(><multiple_params param="205" title="mod-amount"/></softbar>)"),
                  "");
        ASSERT_TRUE(test::WaitFor([&] { return Slider().isShowing(); }));
        SetValue(200, 0.2f);
        SetValue(205, 0.75f);
        ASSERT_TRUE(CallSlot<void(int)>(Slider(), "ShowHideModulation", 1));
        ASSERT_TRUE(PointAt(c.over, inside));
        EXPECT_EQ(Paint().getPixelAt(inside.x, inside.y), c.expected)
            << Paint().getPixelAt(inside.x, inside.y).toDisplayString(true);
    }
}

} // namespace
