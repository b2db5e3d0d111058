// The resizable corner in a real window of a virtual X display: the look-and-feel hears whether
// the pointer is over the corner and whether the button is down on it.

#include "jucecorvanelib/src/widgets/panels/ResizableCornerComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ResizerLook.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using test::FakeInput;
using test::InputDisplay;
using test::ResizerLook;
using test::Settle;
using test::WaitFor;

// The same corner is painted three times, with the pointer away, over it and pressed on it. The
// painting goes into an image, but the mouse state comes from the real window, so the test is
// skipped where no input display is available.
TEST(CornerMouseDisplay, TheResizerIsDrawnWithThePointerOverItAndTheButtonDownOnIt)
{
    InputDisplay rig;
    SKIP_WITHOUT_INPUT_DISPLAY(rig);
    FakeInput& input = rig.input;
    SmartComponent root("root");
    root.setBounds(40, 40, 300, 200);
    WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText(R"(<rootnode><components x="0" y="0" w="300" h="200">
        <smartcomponent title="P" x="10" y="20" w="200" h="100">
          <resizablecornercomponent title="R" x="PW-12" y="PH-10" w="12" h="10" attached_comp="P"/>
        </smartcomponent></components></rootnode>)"))
        << builder.GetLastError();
    auto* corner = dynamic_cast<ResizableCornerComponent*>(builder.FindComponent("R"));
    ASSERT_NE(corner, nullptr);
    ResizerLook look;
    corner->setLookAndFeel(&look);
    root.addToDesktop(0);
    root.setVisible(true);
    ASSERT_TRUE(WaitFor([&] { return root.isShowing(); }));

    // Clearing the record first means each call returns just the calls of one painting: width,
    // height, pointer over, button down.
    const auto drawn = [&] {
        look.mCalls.clear();
        juce::Image image(juce::Image::ARGB, 12, 10, true);
        juce::Graphics g(image);
        corner->DrawComponent(g);
        return look.mCalls;
    };
    using Calls = std::vector<ResizerLook::Call>;

    // The corner covers x 198 to 210 and y 110 to 120 of the root, so (290, 190) is inside the
    // window but well away from it.
    input.Move(root.localPointToGlobal(juce::Point<int>{290, 190}));
    // A pointer that stays away causes no change to wait for, so the events are simply given time
    // to arrive.
    Settle();
    ASSERT_FALSE(corner->isMouseOver());
    EXPECT_EQ(drawn(), (Calls{{12, 10, false, false}})) << "away from the corner";

    input.Move(corner->localPointToGlobal(juce::Point<int>{6, 5}));
    ASSERT_TRUE(WaitFor([&] { return corner->isMouseOver(); }));
    EXPECT_EQ(drawn(), (Calls{{12, 10, true, false}})) << "hovered";

    input.Press(corner->localPointToGlobal(juce::Point<int>{6, 5}));
    ASSERT_TRUE(WaitFor([&] { return corner->isMouseButtonDown(); }));
    EXPECT_EQ(drawn(), (Calls{{12, 10, true, true}})) << "hovered and pressed";
    input.Release();
    EXPECT_TRUE(WaitFor([&] { return !corner->isMouseButtonDown(); }));

    // The look is declared after the root and dies before it, so the corner must let go of it
    // first.
    corner->setLookAndFeel(nullptr);
    root.removeFromDesktop();
    root.DeleteAllChildren();
}

} // namespace
