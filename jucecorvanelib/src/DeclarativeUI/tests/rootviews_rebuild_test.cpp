// A rebuild with the debug window open, on a virtual X display of the test's own (skipped
// without Xvfb): the window comes back and the base view takes the keyboard focus again.

#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Keyboard focus arrives through window events, so the fixture secures the display first and then
// starts JUCE on it. The test opens a plain debug window beside a focusable base view, runs the
// rebuild callback by hand and dispatches messages until the focus has returned. TearDown shuts
// JUCE down while the display member still exists.
class RootViewsRebuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { mJuce.reset(); }

    static bool WaitForFocus(juce::Component& c)
    {
        // Focus changes take effect while messages are dispatched, so the wait pumps the loop in
        // 10 ms slices. It stops as soon as the focus is there, and 200 slices bound it to about
        // two seconds.
        for (int i = 0; i < 200 && !c.hasKeyboardFocus(false); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        return c.hasKeyboardFocus(false);
    }

    VirtualDisplay mDisplay;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
};

TEST_F(RootViewsRebuild, TheBaseViewTakesTheKeyboardFocusBackAfterTheDebugWindowReopens)
{
    SmartComponent root("root");
    TestBuilder builder(nullptr, nullptr, &root, 0);
    builder.SetDebugWindowOpener([](UIBuilder&, bool) {
        return UIBuilder::DebugWindowParts{std::make_unique<juce::DocumentWindow>("debug", juce::Colours::black, 0, true),
                                           nullptr};
    });
    {
        BaseView view(&builder, nullptr, true);
        view.setWantsKeyboardFocus(true);
        view.setBounds(0, 0, 200, 100);
        view.addToDesktop(0);
        view.setVisible(true);
        builder.OpenDebugWindow(false);
        ASSERT_NE(builder.GetDebugWindow(), nullptr);
        EXPECT_FALSE(view.hasKeyboardFocus(false));

        BaseView::RebuildHelper helper;
        helper.SetBaseView(&view);
        // Calling the callback directly leaves out the timer's delay, so the reopened window can
        // be checked on the very next statement.
        helper.timerCallback();
        ASSERT_NE(builder.GetDebugWindow(), nullptr);
        EXPECT_TRUE(WaitForFocus(view));
        builder.CloseDebugWindow();
        view.removeFromDesktop();
    }
}

} // namespace
