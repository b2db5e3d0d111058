// A slider the debug tool has picked moves under a Shift-drag (the tool's mover sees the drag)
// instead of changing its value, for both slider bases; without Shift it drags as usual.

#include "jucecorvanelib/src/widgets/sliders/Slider.h"

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// Counts the drags that reach the element's listeners.
struct DragCounter : ISmartComponentListener
{
    void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) override { ++mDrags; }
    int mDrags = 0;
};

const juce::ModifierKeys kShiftDrag(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kPlainDrag(juce::ModifierKeys::leftButtonModifier);

bool HasWrite(const std::vector<std::string>& journal, std::int32_t id)
{
    const std::string prefix = "set " + std::to_string(id);
    return std::any_of(journal.begin(), journal.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

struct Case
{
    bool selected;
    juce::ModifierKeys mods;
    bool writes;
};
// Picked and Shift held: no write. Picked without Shift, or Shift without a pick: the value moves.
const Case kCases[] = {{true, kShiftDrag, false}, {true, kPlainDrag, true}, {false, kShiftDrag, true}};

class DebugSelectedISlider : public test::SliderFixture
{
};

TEST_F(DebugSelectedISlider, ShiftDragOfAPickedSliderKeepsItsValue)
{
    for (const Case& c : kCases)
    {
        test::TestSlider& slider = Make({}, {7}, 0.2f);
        DragCounter drags;
        slider.AddListener(&drags);
        slider.mDebugSelected = c.selected;
        slider.mouseDown(At(100, 150, 100, 150, c.mods));
        Take();
        slider.mouseDrag(At(100, 100, 100, 150, c.mods));
        const std::vector<std::string> journal = Take();
        EXPECT_EQ(HasWrite(journal, 7), c.writes) << c.selected << " " << c.mods.isShiftDown();
        EXPECT_EQ(c.writes, Controller().mValue != 0.2f) << c.selected;
        EXPECT_EQ(drags.mDrags, 1) << "the drag still reaches the listeners";
        slider.RemoveListener(&drags);
    }
}

class DebugSelectedSlider : public test::StandAloneFixture
{
};

TEST_F(DebugSelectedSlider, ShiftDragOfAPickedSliderKeepsItsValue)
{
    for (const Case& c : kCases)
    {
        ASSERT_TRUE(Build(R"(<knob title="s" x="0" y="0" w="100" h="100" param="7" unbounded-drag="0"/>)"))
            << mBuilder->GetLastError();
        Slider& slider = Find<Slider>();
        DragCounter drags;
        slider.AddListener(&drags);
        slider.mDebugSelected = c.selected;
        slider.mouseDown(MouseOn(slider, {50, 60}, {50, 60}, c.mods));
        Take();
        slider.mouseDrag(MouseOn(slider, {50, 10}, {50, 60}, c.mods));
        EXPECT_EQ(HasWrite(Take(), 7), c.writes) << c.selected << " " << c.mods.isShiftDown();
        EXPECT_EQ(drags.mDrags, 1);
        slider.RemoveListener(&drags);
    }
}

} // namespace
