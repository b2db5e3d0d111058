// In a window of a virtual display, the end of a Ctrl zoom drag puts the pointer back where the
// drag began, after the drag moved it away.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

using namespace Corvane::JuceCorvaneLib;
using DeclarativeUI::MouseOn;
using DeclarativeUI::SmartComponent;

using Corvane::JuceCorvaneLib::test::PumpUntil;

namespace
{

TEST(ZoomablePointer, AZoomDragPutsThePointerBackAtItsPress)
{
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setBounds(0, 0, 300, 200);
    WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText(
        "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\"><zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" "
        "w=\"200\" h=\"100\" attached_comp=\"C\"><smartcomponent title=\"C\" x=\"0\" y=\"0\" w=\"400\" h=\"100\" "
        "check-bounds=\"0\"/></zoomablecomponent></components></rootnode>"))
        << builder.GetLastError();
    auto* zoomable = dynamic_cast<ZoomableComponent*>(builder.FindComponent("Z"));
    ASSERT_NE(zoomable, nullptr);

    juce::Component window("window");
    window.setBounds(0, 0, 300, 200);
    window.addAndMakeVisible(root);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(PumpUntil([&] { return window.isShowing(); }));

    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const juce::Point<float> press(50.0f, 50.0f);
    const juce::Point<float> pressOnScreen = zoomable->localPointToGlobal(press);
    zoomable->mouseDown(MouseOn(*zoomable, press, press, ctrl));
    zoomable->mouseDrag(MouseOn(*zoomable, {50.0f, 60.0f}, press, ctrl));
    EXPECT_EQ(zoomable->GetAttachedComponent()->getWidth(), 440);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    source.setScreenPosition(pressOnScreen + juce::Point<float>(30.0f, 40.0f));
    ASSERT_TRUE(PumpUntil([&] { return source.getScreenPosition().getDistanceFrom(pressOnScreen) > 20.0f; }))
        << "the display moves no pointer";
    zoomable->mouseUp(MouseOn(*zoomable, {50.0f, 60.0f}, press, ctrl));
    EXPECT_TRUE(PumpUntil([&] { return source.getScreenPosition().getDistanceFrom(pressOnScreen) < 1.5f; }))
        << source.getScreenPosition().toString() << " instead of " << pressOnScreen.toString();
    root.DeleteAllChildren();
}

} // namespace
