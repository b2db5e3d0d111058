// The multi-column browser in a real window on a virtual X display of the test's own (skipped
// without Xvfb): a click on an item selects it, the pointer over the browser gives it the
// keyboard focus, the arrow keys reach it through the window, and three columns are painted
// (kept as a PNG in the build folder).

#include "helpers/MemoryBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBDispatcher.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PeerMouse.h"

#include <gtest/gtest.h>

#include <memory>

namespace Corvane::JuceCorvaneLib
{
namespace
{

class MCBBrowserOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        mGui = std::make_unique<test::MemoryBrowserGui>();
        ASSERT_EQ(mGui->Build(std::string(test::MemoryBrowserGui::kRoles) +
                                  R"(default-item="Keys/Piano/Grand" animation-duration-ms="0" close-on-click="0")",
                              "Keys[Piano[Grand Upright] Organ] Drums[Kick Snare]"),
                  "");
        mWindow = std::make_unique<juce::Component>();
        mWindow->setBounds(20, 20, 600, 400);
        mGui->mRoot.setBounds(0, 0, 600, 400);
        mWindow->addAndMakeVisible(mGui->mRoot);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        test::PumpMessages(60);
        mGui->Browser().OpenComponent();
        test::PumpMessages(60);
    }
    void TearDown() override
    {
        if (mWindow)
        {
            mWindow->removeAllChildren();
            mWindow->removeFromDesktop();
        }
        mGui.reset();
        mWindow.reset();
    }

    void Click(juce::Point<float> where)
    {
        test::SendPeerMouse(*mWindow, where, false, mTime, 50);
        test::SendPeerMouse(*mWindow, where, true, mTime, 50);
        test::SendPeerMouse(*mWindow, where, false, mTime, 50);
        test::PumpMessages(60);
    }

    VirtualDisplay mDisplay;
    std::unique_ptr<test::MemoryBrowserGui> mGui;
    std::unique_ptr<juce::Component> mWindow;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

TEST_F(MCBBrowserOnDisplay, ClicksFocusKeysAndThreeColumns)
{
    IMCBBrowser& browser = mGui->Browser();
    ASSERT_EQ(browser.GetColumns().size(), 3u);

    // Column 2, row 1: Upright, selected by the click; the browser stays open.
    Click({500.0f, 45.0f});
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Upright");
    EXPECT_EQ(mGui->Text(10), "Keys/Piano/Upright");
    EXPECT_TRUE(browser.isVisible());
    EXPECT_TRUE(browser.hasKeyboardFocus(true)) << "the pointer over the browser gives it the keys";

    // Up through the window's key handling: the pre-selection moves, the selection stays.
    mWindow->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::upKey));
    test::PumpMessages(30);
    EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), "Grand");
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Upright");
    EXPECT_EQ(mGui->Text(13), "Grand");

    const juce::Image shot = mWindow->createComponentSnapshot(mWindow->getLocalBounds());
    juce::File png(juce::String(TESSARO_BINARY_DIR) + "/mcb_three_columns.png");
    png.deleteFile();
    {
        juce::FileOutputStream out(png);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    EXPECT_TRUE(png.existsAsFile());
    EXPECT_EQ(shot.getPixelAt(100, 15).getARGB(), 0xffc00000u) << "Keys, selected in column 0";
    EXPECT_EQ(shot.getPixelAt(300, 15).getARGB(), 0xffc00000u) << "Piano, selected in column 1";
    EXPECT_EQ(shot.getPixelAt(500, 45).getARGB(), 0xffc00000u) << "Upright, selected in column 2";
    EXPECT_EQ(shot.getPixelAt(500, 15).getARGB(), 0xff0000c0u) << "Grand, pre-selected";
    EXPECT_EQ(shot.getPixelAt(100, 45).getARGB(), 0xff202020u) << "Drums, normal";
}

// The pointer entering a list gives its browser the keyboard focus.
TEST_F(MCBBrowserOnDisplay, ThePointerEnteringAListFocusesTheBrowser)
{
    IMCBBrowser& browser = mGui->Browser();
    ASSERT_EQ(browser.GetColumns().size(), 3u);
    juce::Component elsewhere;
    elsewhere.setWantsKeyboardFocus(true);
    elsewhere.setBounds(0, 390, 10, 10);
    mWindow->addAndMakeVisible(elsewhere);
    elsewhere.grabKeyboardFocus();
    test::PumpMessages(30);
    ASSERT_TRUE(elsewhere.hasKeyboardFocus(false));
    ASSERT_FALSE(browser.hasKeyboardFocus(true));
    MCBBrowserListContainer& column = *browser.GetColumns()[1];
    column.mouseEnter(DeclarativeUI::MouseOn(column, {5.0f, 5.0f}, {5.0f, 5.0f}));
    test::PumpMessages(30);
    EXPECT_TRUE(browser.hasKeyboardFocus(true));
    mWindow->removeChildComponent(&elsewhere);
}

// "Next" on screen moves only the pre-selection; once the window has left the screen (the
// browser itself still visible) it selects at once.
TEST_F(MCBBrowserOnDisplay, NextSelectsAtOnceOnlyOffScreen)
{
    ASSERT_EQ(mGui->Build(std::string(test::MemoryBrowserGui::kRoles) +
                              R"(default-item="Keys/Piano/Grand" animation-duration-ms="0" select-on-click="0")",
                          "Keys[Piano[Grand Upright] Organ] Drums[Kick Snare]"),
              "");
    test::MemoryBrowser& browser = mGui->Browser();
    browser.SetOnScreenCheck({}); // the window answers
    browser.OpenComponent();
    test::PumpMessages(30);
    ASSERT_TRUE(browser.isShowing());
    browser.Next();
    ASSERT_NE(browser.GetPreSelectedNode(), nullptr);
    EXPECT_EQ(browser.GetPreSelectedNode()->GetName(), "Upright");
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Grand");

    mWindow->removeFromDesktop();
    ASSERT_TRUE(browser.isVisible());
    ASSERT_FALSE(browser.isShowing());
    browser.Next();
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Upright") << "the step after the selected Grand";
    EXPECT_EQ(mGui->Text(12), "Upright") << "written as the selection";
}

// A layout pass of a dispatcher on screen closes it; off screen it changes nothing.
TEST(MCBDispatcherOnDisplay, ALayoutClosesAShowingDispatcher)
{
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    test::MemoryBrowserGui gui;
    ASSERT_EQ(gui.BuildComponents(R"(<MCBDispatcher title="d" x="0" y="0" w="600" h="300" selected-item="20" )"
                                  R"(default-browser="first">)"
                                  R"(<test-mcbbrowser title="first" x="0" y="0" w="600" h="300"/></MCBDispatcher>)"),
              "");
    auto* dispatcher = dynamic_cast<MCBDispatcher*>(gui.mBuilder->FindComponent("d"));
    ASSERT_NE(dispatcher, nullptr);
    dispatcher->OpenComponent();
    dispatcher->setBounds(0, 0, 500, 300);
    EXPECT_TRUE(dispatcher->isVisible()) << "not showing: stays open";

    juce::Component window;
    window.setBounds(20, 20, 600, 400);
    gui.mRoot.setBounds(0, 0, 600, 400);
    window.addAndMakeVisible(gui.mRoot);
    window.addToDesktop(0);
    window.setVisible(true);
    test::PumpMessages(60);
    ASSERT_TRUE(dispatcher->isShowing());
    dispatcher->setBounds(0, 0, 600, 300);
    EXPECT_FALSE(dispatcher->isVisible());
    window.removeAllChildren();
    window.removeFromDesktop();
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
