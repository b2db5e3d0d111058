// The spinner: its step per tick, its timer only while spinning and showing, and the upright
// symbol after it stops.

#include "jucecorvanelib/src/widgets/decorators/Spinner.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/CExceptionCheck.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Drives the ticks by hand, so the expected angles depend on the number of calls and not on
// elapsed time or a message loop.
TEST(Spinner, TurnsByItsStepAndStopsUpright)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component panel; // never on a desktop: never showing
    panel.setBounds(0, 0, 100, 100);
    Spinner spinner("s", 1.0f);
    spinner.setBounds(0, 0, 20, 20);
    panel.addAndMakeVisible(spinner);
    // addAndMakeVisible already made the spinner visible, so it is hidden first to make the next
    // call a real change of visibility. Being visible itself is not enough to start the timer: a
    // parent that is not showing keeps it off.
    spinner.setVisible(false);
    spinner.setVisible(true);
    EXPECT_FALSE(spinner.isTimerRunning()) << "shown inside a panel that is not showing";

    // A period of 1 second holds 1000 / 20 = 50 ticks, so one step is 2 * pi / 50, about 0.12566
    // radians.
    EXPECT_NEAR(spinner.GetStep(), 0.12566f, 1e-5f) << "one turn per second at 20 ms ticks";
    spinner.timerCallback();
    spinner.timerCallback();
    EXPECT_NEAR(spinner.Text().GetRotation(), 0.25133f, 1e-4f);
    // With the two ticks above this makes 52, or about 6.53 radians without wrapping. That is past
    // 2 * pi (about 6.28), so the check below fails unless the angle wraps.
    for (int i = 0; i < 50; ++i)
        spinner.timerCallback();
    EXPECT_LT(spinner.Text().GetRotation(), 2.0f * juce::MathConstants<float>::pi) << "kept within one turn";

    // The symbol turns about its centre (style 0), whatever rotation style its text had.
    spinner.Text().SetRotationStyle(1);
    spinner.timerCallback();
    EXPECT_EQ(spinner.Text().GetRotationStyle(), 0) << "a tick";
    // The tick has just put the style back to 0, so it is set to 1 again; otherwise the check
    // after the stop would pass without SetSpinning doing anything.
    spinner.Text().SetRotationStyle(1);
    spinner.SetSpinning(false);
    EXPECT_EQ(spinner.Text().GetRotationStyle(), 0) << "the stop";
    EXPECT_FALSE(spinner.isTimerRunning());
    EXPECT_EQ(spinner.Text().GetRotation(), 0.0f) << "upright in the middle of a turn";
    spinner.setVisible(false);
    spinner.SetSpinning(true);
    EXPECT_FALSE(spinner.isTimerRunning()) << "hidden";
}

TEST(Spinner, FromTheDocumentAndItsSlot)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setSize(100, 100);
    test::WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                  "<spinner title=\"S\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" period=\"2*0.5\" spinning=\"0\"/>"
                                  "</components></rootnode>"))
        << builder.GetLastError();
    auto* spinner = dynamic_cast<Spinner*>(builder.FindComponent("S"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->IsSpinning());
    // The period is written as an expression, and 2*0.5 gives 1 second, hence the same step as in
    // the test above.
    EXPECT_NEAR(spinner->GetStep(), 0.12566f, 1e-5f);
    SignalSlotEntry slot;
    ASSERT_TRUE(spinner->GetSlot("SetSpinning", slot));
    // any_cast needs the exact stored type and throws on any other, so this line also pins the
    // slot's signature: an int, with 0 for stop and 1 for spin.
    const auto setSpinning = boost::any_cast<std::function<void(int)>>(slot.value);
    setSpinning(1);
    EXPECT_TRUE(spinner->IsSpinning());
    setSpinning(0);
    EXPECT_FALSE(spinner->IsSpinning());
    EXPECT_FALSE(spinner->isTimerRunning());
    root.DeleteAllChildren();

    SmartComponent root2("root");
    root2.setSize(100, 100);
    test::WidgetTestBuilder other(&root2);
    // The same element without its period must make the whole build fail, as there is no default
    // to fall back on.
    EXPECT_FALSE(other.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                 "<spinner title=\"S\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></components></rootnode>"));
    ExpectLocatedText(other.GetLastErrorMessage(), "Attribute (period) required not defined",
                      "jucecorvanelib/src/Utils/XMLUtils");
    root2.DeleteAllChildren();
}

} // namespace
