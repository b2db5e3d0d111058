// The mouse-group button in a real window of a virtual X display: the pointer over the button
// or over its child keeps the hover look, moving between them changes nothing, leaving both
// clears it.

#include "jucecorvanelib/src/widgets/buttons/ButtonComposer.h"

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using test::FakeInput;
using test::InputDisplay;
using test::Settle;
using test::WaitFor;

TEST(ButtonMouseGroupDisplay, TheHoverHoldsOverTheChildrenAndEndsOutside)
{
    InputDisplay rig;
    SKIP_WITHOUT_INPUT_DISPLAY(rig);
    FakeInput& input = rig.input;
    SmartComponent root("root");
    root.setBounds(40, 40, 300, 200);
    WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText(R"(<rootnode><components x="0" y="0" w="300" h="200">
        <ibutton title="g" type="mousegroup" x="10" y="10" w="120" h="60">
          <smartcomponent title="child" x="60" y="10" w="40" h="40"/>
        </ibutton></components></rootnode>)"))
        << builder.GetLastError();
    auto& button = dynamic_cast<IButton&>(*builder.FindComponent("g"));
    juce::Component& child = *builder.FindComponent("child");
    ASSERT_EQ(child.getParentComponent(), &button);
    root.addToDesktop(0);
    root.setVisible(true);
    ASSERT_TRUE(WaitFor([&] { return root.isShowing(); }));

    const auto moveTo = [&](juce::Component& c, juce::Point<int> local) { input.Move(c.localPointToGlobal(local)); };
    moveTo(root, {280, 180});
    Settle();
    ASSERT_FALSE(button.IsHovered());

    moveTo(button, {10, 30});
    ASSERT_TRUE(WaitFor([&] { return button.isMouseOver(false); }));
    EXPECT_TRUE(WaitFor([&] { return button.IsHovered(); }));
    // Over the child the button itself is not under the pointer, yet it keeps its hover.
    moveTo(child, {20, 20});
    ASSERT_TRUE(WaitFor([&] { return child.isMouseOver(false); }));
    Settle();
    EXPECT_FALSE(button.isMouseOver(false));
    EXPECT_TRUE(button.IsHovered());

    moveTo(root, {280, 180});
    EXPECT_TRUE(WaitFor([&] { return !button.IsHovered(); }));
    root.removeFromDesktop();
    root.DeleteAllChildren();
}

} // namespace
