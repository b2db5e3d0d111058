// The EQ display's handles in a real window of a virtual X display: a press on a handle
// switches the mouse to unbounded movement, and the release puts the pointer back where the
// press was; a press beside the handles leaves the mouse as it is.

#include "helpers/FakeInput.h"
#include "helpers/MessageLoop.h"
#include "helpers/SpectrumTestGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

class EqHandlesOnADisplay : public SpectrumGui
{
};

TEST_F(EqHandlesOnADisplay, APressOnAHandleUnboundsTheMouseAndTheReleaseReturnsThePointer)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    FakeInput input;
    if (!input.IsReady())
        GTEST_SKIP() << "the X server has no XTest extension";
    EQSpectrum& eq = ForceEq();
    Connect(eq);
    mRoot.setTopLeftPosition(100, 100);
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    ASSERT_TRUE(WaitFor([&] { return mRoot.isShowing(); }));
    const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();

    const juce::Point<float> bell = eq.GetHandlePosition(1);
    const juce::Point<int> press = eq.localPointToGlobal(juce::Point<float>(bell.x, 200.0f - bell.y)).roundToInt();
    const float frequency = mBuilder->mTable.Find(kEqFirst + 3)->mValue;
    input.Press(press);
    ASSERT_TRUE(WaitFor([&] { return eq.GetDraggedHandle() == 1; }));
    EXPECT_TRUE(mouse.isUnboundedMouseMovementEnabled()) << "while the handle is held";
    input.Move(press + juce::Point<int>(-80, -30));
    EXPECT_TRUE(WaitFor([&] { return mBuilder->mTable.Find(kEqFirst + 3)->mValue < frequency; })) << "the drag moved the bell";
    input.Release();
    ASSERT_TRUE(WaitFor([&] { return eq.GetDraggedHandle() == -1; }));
    EXPECT_FALSE(mouse.isUnboundedMouseMovementEnabled());
    EXPECT_TRUE(WaitFor([&] { return juce::Desktop::getMousePosition() == press; }))
        << "the pointer is back at the press point, not at " << juce::Desktop::getMousePosition().toString();

    // Beside the handles nothing is dragged and the pointer stays where it is let go.
    const juce::Point<int> beside = eq.localPointToGlobal(juce::Point<int>(2, 2));
    input.Press(beside);
    ASSERT_TRUE(WaitFor([&] { return eq.isMouseButtonDown(); }));
    EXPECT_FALSE(mouse.isUnboundedMouseMovementEnabled());
    input.Move(beside + juce::Point<int>(30, 20));
    input.Release();
    ASSERT_TRUE(WaitFor([&] { return !eq.isMouseButtonDown(); }));
    Settle();
    EXPECT_EQ(juce::Desktop::getMousePosition(), beside + juce::Point<int>(30, 20));
    mRoot.removeFromDesktop();
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
