// Both sample browsers in a real window on a virtual X display: the keyboard focus after opening
// and after a choice, the removal popup over the browser, and a PNG of each browser.

#include "helpers/SampleBrowserGui.h"

#include "jucecorvanelib/src/SampleBrowser/NewSampleBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib
{
namespace
{

using test::PumpUntil;

// Runs both sample browsers in an 800x600 window on a virtual X display and checks what needs a
// real window: keyboard focus, visibility and snapshots. A test touches sample files in a
// temporary tree, builds the browser from markup, calls Show and only then opens the browser.
// Focus and visibility changes arrive through the message loop, so the tests wait for them with
// PumpUntil instead of reading them at once. The fixture owns the window and the GUI helper, and
// TearDown detaches one from the other before either is destroyed.
class SampleBrowserDisplay : public ::testing::Test
{
protected:
    // The order matters: JUCE gives keyboard focus only to a component that is showing, so the
    // window goes on the desktop and is pumped until visible before it grabs the focus. The wait's
    // result is not checked here; a window that never appears shows up in the tests' own
    // assertions.
    void Show()
    {
        mWindow.setBounds(0, 0, 800, 600);
        mGui.mRoot.setBounds(0, 0, 800, 600);
        mWindow.addAndMakeVisible(mGui.mRoot);
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
        PumpUntil([&] { return mWindow.isShowing(); });
        // As the other display tests do: the window takes the keyboard focus for its children.
        mWindow.setWantsKeyboardFocus(true);
        mWindow.toFront(true);
        mWindow.grabKeyboardFocus();
    }
    // Also runs after a skipped test, when Show was never called; both calls then do nothing.
    void TearDown() override
    {
        mWindow.removeAllChildren();
        mWindow.removeFromDesktop();
    }

    // Members are built in this order and destroyed in reverse, so the display exists before JUCE
    // starts and outlives it, and JUCE outlives the components below.
    VirtualDisplay mDisplay{"800x600x24"};
    juce::ScopedJuceInitialiser_GUI mJuce;
    test::SampleBrowserGui mGui;
    juce::Component mWindow{"window"};
};

TEST_F(SampleBrowserDisplay, FirstGenerationFocusClicksAndPopup)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    for (const char* file : {"Factory/Pianos/Felt.wav", "Factory/Pianos/Upright.wav", "Factory/Strings/Cello.wav",
                             "User/Mine/a.wav"})
        mGui.mTree.Touch(file);
    ASSERT_EQ(mGui.Build(R"(param="10" default-sample="Grand")", true, R"(bg-color="#ff202020")",
                         R"(bg-color="#ff202020" border="1" border-thickness="1")"),
              "");
    Show();
    SampleBrowser& browser = mGui.Browser();
    browser.OpenComponent();
    ASSERT_TRUE(PumpUntil([&] { return browser.isShowing(); }));
    ASSERT_TRUE(PumpUntil([&] { return browser.GetCurrentBankList()->hasKeyboardFocus(false); }))
        << "the opened browser gives its bank list the keyboard focus";

    SampleList& samples = *browser.GetSampleList();
    // An assertion, not an expectation, because the next line dereferences index 2, the last of
    // three items.
    ASSERT_EQ(samples.GetItems().size(), 3u);
    samples.ItemClicked(*samples.GetItem(2));
    EXPECT_TRUE(PumpUntil([&] { return browser.hasKeyboardFocus(true); })) << "a choice gives the arrows to the browser";
    mGui.Echo();
    EXPECT_EQ(samples.GetSelectedName(), "Upright");
    // getBounds is relative to the browser's parent, so it crops the window correctly only while
    // that parent sits at the window's origin, as mRoot does at 0,0.
    KeepWidgetSnapshot(mWindow.createComponentSnapshot(browser.getBounds()), "samplebrowser_first_generation");

    browser.ViewBankList(false);
    samples.RequestRemove(*samples.GetItem(0));
    EXPECT_TRUE(PumpUntil([&] { return mGui.Popup().isShowing(); }));
    browser.CloseComponent();
    // Read without pumping, so closing has to hide the browser synchronously.
    EXPECT_FALSE(browser.isVisible());
}

TEST_F(SampleBrowserDisplay, SecondGenerationOpensOnTheLoadedBank)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    for (const char* file : {"Factory/Pianos/Felt.wav", "Factory/Strings/Cello.wav", "User/Mine/a.wav"})
        mGui.mTree.Touch(file);
    ASSERT_EQ(mGui.BuildComponents(
                  R"(<newsamplebrowser title="nb" x="0" y="0" w="700" h="300" param="10" default-bank="Pianos" )"
                  R"(default-user-bank="Mine" default-sample=""><multiple_params param="10" title="sample-path"/>)" +
                  test::NewSampleBrowserChildren("nb", R"(bg-color="#ff202020" use-cue-item="1")") +
                  "</newsamplebrowser>"),
              "");
    Show();
    auto& browser = dynamic_cast<NewSampleBrowser&>(*mGui.mBuilder->FindComponent("nb"));
    const std::string a = mGui.mTree.Path("User/Mine/a.wav");
    // Unlike the dynamic_cast above, which throws on a wrong type, this cast is unchecked:
    // controller 0 must be a RecordingController.
    auto& controller = static_cast<DeclarativeUI::RecordingController&>(browser.GetParameterControllerAt(0));
    controller.mData.assign(a.begin(), a.end());
    // The path has to be in the controller before this call and before opening. The markup's
    // default bank is Pianos, so finding Mine selected shows that the loaded path decided.
    browser.UpdateViewFromModel(10);
    browser.OpenComponent();
    ASSERT_TRUE(PumpUntil([&] { return browser.isShowing(); }));
    EXPECT_EQ(browser.GetCurrentBankList()->GetSelectedName(), "Mine");
    // The selected name here is the full path, while the first-generation list reports a bare name
    // such as Upright.
    EXPECT_EQ(browser.GetSampleList()->GetSelectedName(), a);
    KeepWidgetSnapshot(mWindow.createComponentSnapshot(browser.getBounds()), "samplebrowser_second_generation");

    // The bank list gives back the wants-keyboard-focus flag it had before the browser sent the
    // focus to it, whichever that was.
    NewSampleBankList& banks = *browser.GetCurrentBankList();
    // Both values are tried because a browser that left the flag set would pass with true and fail
    // only with false.
    for (const bool wanted : {true, false})
    {
        banks.setWantsKeyboardFocus(wanted);
        browser.FocusBankList();
        ASSERT_TRUE(PumpUntil([&] { return banks.hasKeyboardFocus(false); })) << wanted;
        mWindow.grabKeyboardFocus();
        // The flag is read only once the focus has really left the list, since that is when it is
        // given back.
        ASSERT_TRUE(PumpUntil([&] { return !banks.hasKeyboardFocus(false); })) << wanted;
        EXPECT_EQ(banks.getWantsKeyboardFocus(), wanted);
    }
    browser.CloseBrowser("");
    EXPECT_FALSE(browser.isVisible());
}

// Opening the second-generation browser and cueing a sample each give the browser itself the
// keyboard focus, so that the arrows step through the samples.
TEST_F(SampleBrowserDisplay, SecondGenerationTakesTheFocusOnOpeningAndOnACue)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    for (const char* file : {"Factory/Pianos/Felt.wav", "Factory/Pianos/Grand.wav", "User/Mine/a.wav"})
        mGui.mTree.Touch(file);
    ASSERT_EQ(mGui.BuildComponents(
                  R"(<newsamplebrowser title="nb" x="0" y="0" w="700" h="300" param="10" default-bank="Pianos" )"
                  R"(default-user-bank="Mine" default-sample=""><multiple_params param="10" title="sample-path"/>)"
                  R"(<multiple_params param="11" title="cue-sample-path"/>)" +
                  test::NewSampleBrowserChildren("nb", R"(use-cue-item="1")") + "</newsamplebrowser>"),
              "");
    Show();
    auto& browser = dynamic_cast<NewSampleBrowser&>(*mGui.mBuilder->FindComponent("nb"));
    browser.OpenComponent();
    ASSERT_TRUE(PumpUntil([&] { return browser.isShowing(); }));
    EXPECT_TRUE(PumpUntil([&] { return browser.hasKeyboardFocus(false); })) << "opened";

    // Moves the focus out of the browser and its children first; otherwise the focus left from
    // opening would satisfy the check after the cue.
    mWindow.grabKeyboardFocus();
    ASSERT_TRUE(PumpUntil([&] { return !browser.hasKeyboardFocus(true); }));
    browser.CueSample(mGui.mTree.Path("Factory/Pianos/Grand.wav"), 0);
    EXPECT_TRUE(PumpUntil([&] { return browser.hasKeyboardFocus(false); })) << "cued";
    browser.CloseBrowser("");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
