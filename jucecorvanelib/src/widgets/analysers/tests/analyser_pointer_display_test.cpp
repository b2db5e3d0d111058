// In a window of a virtual display, the release of an EQ handle drag leaves the pointer where the
// drag moved it; a press beside every handle leaves it alone too.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"
#include "jucecorvanelib/src/widgets/tests/helpers/AnalyserTestGui.h"

#include <gtest/gtest.h>

#include <memory>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

/// The spectrum fixture's GUI, made inside a case once the display runs.
struct EqGui final : SpectrumGui
{
    using SpectrumGui::Connect;
    using SpectrumGui::ForceEq;
    using SpectrumGui::mRoot;
    void TestBody() override {}
};

TEST(EQSpectrumPointer, AHandleDragLeavesThePointerWhereItWent)
{
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    auto gui = std::make_unique<EqGui>();
    EQSpectrum& eq = gui->ForceEq();
    gui->Connect(eq);
    juce::Component window("window");
    window.setBounds(0, 0, 400, 300);
    window.addAndMakeVisible(gui->mRoot);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(PumpUntil([&] { return window.isShowing(); }));

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> bell = eq.GetHandlePosition(1);
    const juce::Point<float> press{bell.x + 3.0f, 200.0f - bell.y + 2.0f};
    const juce::Point<float> pressOnScreen = eq.localPointToGlobal(press);
    const juce::Point<float> to = press + juce::Point<float>(-100.0f, -40.0f);

    eq.mouseDown(DeclarativeUI::MouseOn(eq, press, press));
    ASSERT_EQ(eq.GetDraggedHandle(), 1);
    eq.mouseDrag(DeclarativeUI::MouseOn(eq, to, press));
    source.setScreenPosition(eq.localPointToGlobal(to));
    ASSERT_TRUE(PumpUntil([&] { return source.getScreenPosition().getDistanceFrom(pressOnScreen) > 50.0f; }))
        << "the display moves no pointer";
    EXPECT_FALSE(source.isUnboundedMouseMovementEnabled()) << "the pointer stays visible during the drag";
    eq.mouseUp(DeclarativeUI::MouseOn(eq, to, press));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_LT(source.getScreenPosition().getDistanceFrom(eq.localPointToGlobal(to)), 1.5f)
        << source.getScreenPosition().toString() << " instead of " << eq.localPointToGlobal(to).toString();

    // A press that misses every handle drags nothing, and its release leaves the pointer.
    const juce::Point<float> corner{2.0f, 2.0f};
    const juce::Point<float> away = eq.localPointToGlobal(juce::Point<float>(300.0f, 150.0f));
    eq.mouseDown(DeclarativeUI::MouseOn(eq, corner, corner));
    ASSERT_EQ(eq.GetDraggedHandle(), -1);
    source.setScreenPosition(away);
    ASSERT_TRUE(PumpUntil([&] { return source.getScreenPosition().getDistanceFrom(away) < 1.5f; }));
    eq.mouseUp(DeclarativeUI::MouseOn(eq, corner, corner));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_LT(source.getScreenPosition().getDistanceFrom(away), 1.5f) << "no handle, no return";
    window.removeChildComponent(&gui->mRoot);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
