// The spinner in a real window of a virtual X display: one created spinning inside a hidden panel
// turns only once the panel shows, and stops when the panel hides again.

#include "jucecorvanelib/src/widgets/decorators/Spinner.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using test::WaitFor;

TEST(SpinnerDisplay, ASpinnerInAHiddenPanelTurnsOnlyWhileThePanelShows)
{
    VirtualDisplay display("640x480x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    SmartComponent root("root");
    root.setBounds(40, 40, 200, 200);
    test::WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText(R"(<rootnode><components x="0" y="0" w="200" h="200">
        <smartcomponent title="Panel" x="0" y="0" w="200" h="200">
          <smartcomponent title="Inner" x="10" y="10" w="100" h="100">
            <spinner title="S" x="0" y="0" w="20" h="20" period="1" text="*"/>
          </smartcomponent>
        </smartcomponent></components></rootnode>)"))
        << builder.GetLastError();
    auto& spinner = dynamic_cast<Spinner&>(*builder.FindComponent("S"));
    juce::Component& panel = *builder.FindComponent("Panel");
    panel.setVisible(false);
    root.addToDesktop(0);
    root.setVisible(true);
    ASSERT_TRUE(WaitFor([&] { return root.isShowing(); }));
    ASSERT_FALSE(panel.isVisible());
    EXPECT_TRUE(spinner.IsSpinning());
    EXPECT_FALSE(spinner.isTimerRunning()) << "its panel is hidden";

    panel.setVisible(true);
    EXPECT_TRUE(spinner.isShowing());
    EXPECT_TRUE(spinner.isTimerRunning()) << "the panel two levels up shows";
    const float before = spinner.Text().GetRotation();
    spinner.timerCallback(); // one tick of the running timer, without waiting on real time
    EXPECT_NE(spinner.Text().GetRotation(), before) << "and it turns";

    panel.setVisible(false);
    EXPECT_FALSE(spinner.isTimerRunning()) << "hidden again";
    root.removeFromDesktop();
    root.DeleteAllChildren();
}

} // namespace
