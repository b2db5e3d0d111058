// The sound-design window on a virtual X display over a real presets root and database: its
// pages by mode, the toolbar's pack choice and validation through the bar's timer, "CANCEL",
// and the typeahead's suggestion window.

#include "helpers/WindowTestTools.h"

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/sounddesign/controller/tests/helpers/SoundDesignFixture.h"
#include "jucecorvanelib/src/sounddesign/window/BottomInfoBar.h"
#include "jucecorvanelib/src/sounddesign/window/SDLookAndFeel.h"
#include "jucecorvanelib/src/sounddesign/window/SoundDesignerWindow.h"
#include "jucecorvanelib/src/sounddesign/window/TabPresetValidator.h"
#include "jucecorvanelib/src/sounddesign/window/ToolbarSoundDesigner.h"
#include "jucecorvanelib/src/sounddesign/window/TypeaheadEditor.h"

#include <atomic>
#include <thread>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{

// Drives a real SoundDesignerWindow and a TypeaheadEditor on a virtual display and checks what
// they show and when they close. WindowOnScreen owns the shared display and the window of the
// running test; TypeaheadOnScreen builds on it, but puts the typeahead into a bare host component
// instead of opening the window. Timers, posted clicks and focus changes arrive through the JUCE
// message loop, so the tests act, pump until a condition holds, and only then assert. The widgets
// point to the fixture's manager and controller, so they are destroyed before the fixture is torn
// down.
class WindowOnScreen : public SoundDesignFixture
{
protected:
    // The static pointer outlives the suite: TypeaheadOnScreen inherits this method and finds the
    // display already there. Under AddressSanitizer none is created, and SetUp skips every test.
    static void SetUpTestSuite()
    {
#if !defined(__SANITIZE_ADDRESS__)
        // One display for every suite of the program: JUCE keeps its connection to the first.
        if (display == nullptr)
            display = std::make_unique<VirtualDisplay>("1280x1024x24");
#endif
        SoundDesignFixture::SetUpTestSuite();
    }

    // A skip returns before the base SetUp, so a skipped test has no fixture set-up behind it.
    // GoogleTest still calls TearDown then, and a derived SetUp goes on after this one returns, so
    // it has to ask IsSkipped() itself.
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "not under AddressSanitizer";
#else
        if (display == nullptr || !display->IsReady())
            GTEST_SKIP() << "no virtual X display (Xvfb) on this machine";
#endif
        SoundDesignFixture::SetUp();
    }
    void TearDown() override
    {
        // Does nothing when the test was skipped or has already destroyed the window.
        window.reset();
        SoundDesignFixture::TearDown();
    }
    /// The window as the browser toolbar opens it, for a user area of `w` x `h`.
    void Open(int w = 1280, int h = 1024)
    {
        // A second Open in the same test builds the new window before the assignment destroys the
        // old one, so both exist for a moment.
        window = std::make_unique<SoundDesignerWindow>(
            "Sound Design Manager", juce::Colour(0xFFF0F0F0),
            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::maximiseButton |
                juce::DocumentWindow::closeButton,
            true, &manager, false, static_cast<float>(w), static_cast<float>(h));
        window->Initialise();
        // The callback only records the close; the unique_ptr keeps owning the window.
        window->mOnClose = [this] { closed = true; };
        window->setBounds(SoundDesignerWindowBounds(w, h));
        window->setVisible(true);
        // ASSERT_TRUE returns from the function it stands in, so a failure here leaves Open and
        // the calling test carries on.
        ASSERT_TRUE(PumpUntil([&] { return window->isShowing(); }));
    }
    // Needs an open window, since both pointers are followed unchecked. This is the window's own
    // controller, not the fixture's `controller` that the typeahead tests use.
    SoundDesignerModeController& Controller() const { return *window->mController; }
    // Waits for both ends of a job: the controller being idle and the bar having hidden its cancel
    // button. The bar notices the end on its timer, so the task state alone could be idle while
    // the pages still show old results. With no job started it returns at once.
    void WaitIdle()
    {
        ASSERT_TRUE(PumpUntil([&] {
            return Controller().GetTaskState() == Idle && !window->mBottomInfoBar->mCancelButton.isVisible();
        }));
    }

    static inline std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<SoundDesignerWindow> window;
    bool closed = false;
};

TEST_F(WindowOnScreen, PagesByMode)
{
    struct Case
    {
        bool validator;
        juce::StringArray tabs;
    };
    for (const Case& c : {Case{false, {"Validation", "Utilities", "Export"}}, Case{true, {"Validation"}}})
    {
        // Set before Open, so that each window is built with the mode of its case.
        manager.validator = c.validator;
        Open();
        EXPECT_EQ(window->mTabSet->getTabNames(), c.tabs);
        EXPECT_EQ(window->getName(), "Sound Design Manager");
        EXPECT_TRUE(window->isAlwaysOnTop());
        EXPECT_TRUE(window->mToolbar->mValidateButton.isShowing());
        EXPECT_EQ(window->mToolbar->mValidateButton.getButtonText(), "Validate/Refresh");
        window->closeButtonPressed();
        EXPECT_TRUE(closed);
        // The flag is shared by both cases; left set, it would let the second close pass on the
        // first one's result.
        closed = false;
    }
}

TEST_F(WindowOnScreen, APackChosenOnTheValidationPageIsValidatedAndListed)
{
    manager.soundDesignMarker = true;
    Open();
    ToolbarSoundDesigner& toolbar = *window->mToolbar;
    toolbar.mPackBox.RefreshPackItems();
    // The synchronous notification runs the box's change handler inside this call, before WaitIdle
    // takes its first look.
    toolbar.mPackBox.setSelectedId(2, juce::sendNotificationSync); // "Pack B"
    WaitIdle();
    TabPresetValidator& page = *window->mTabSet->GetValidationPage();
    ASSERT_EQ(page.mErrorsContainer.mGroups.size(), 1u) << "rebuilt when the bar announced the end";
    GroupPresetToValidate& group = *page.mErrorsContainer.mGroups[0];
    EXPECT_TRUE(group.mFixAllButton.isShowing());
    EXPECT_EQ(window->mBottomInfoBar->mMessageLabel.getText(), "Pack B is not valid");
    Draw(*window->getContentComponent(), "window-validation.png");

    // On the utilities page a pack choice only loads.
    window->mTabSet->setCurrentTabIndex(1);
    EXPECT_FALSE(toolbar.mValidateButton.isVisible());
    // Emptied by hand, so that a validation started by the next choice would show up as new
    // entries. The list staying empty is the evidence that there was none.
    Controller().mErrors.issues.clear();
    toolbar.mPackBox.setSelectedId(1, juce::sendNotificationSync); // "Pack A"
    WaitIdle();
    EXPECT_EQ(Controller().mCurrentPack, "Pack A");
    EXPECT_TRUE(Controller().mErrors.issues.empty());
    window->mTabSet->setCurrentTabIndex(0);
    EXPECT_TRUE(toolbar.mValidateButton.isVisible());
}

TEST_F(WindowOnScreen, ThePackSelectorRefillsBeforeItsPopupOpens)
{
    Open();
    ComboBoxSoundDesigner& box = window->mToolbar->mPackBox;
    // A second box on the same controller, filled directly, supplies the expected count without
    // writing a number of packs into the test.
    ComboBoxSoundDesigner fresh({}, &Controller());
    fresh.RefreshPackItems();
    // With the box emptied, the entries found after the press can only come from the refill that
    // mouseDown does.
    box.clear(juce::dontSendNotification);
    box.mouseDown(MouseEventOn(box));
    ASSERT_EQ(box.getNumItems(), fresh.getNumItems());
    EXPECT_EQ(box.getItemText(0), "Pack A");
    EXPECT_TRUE(box.isPopupActive());
    box.hidePopup();
}

TEST_F(WindowOnScreen, CancelEndsALongJob)
{
    Open();
    // Written on the job's thread and read by the test, hence atomic.
    std::atomic<bool> cancelled{false};
    Controller().RunTask(
        [&] {
            // The loop ends only on a cancel request, so the job finishing proves that the click
            // reached it. RunTask has to return while this still runs, or the test would never get
            // to the click.
            while (!Controller().IsCancelRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            cancelled = true;
        },
        true);
    BottomInfoBar& bar = *window->mBottomInfoBar;
    ASSERT_TRUE(PumpUntil([&] { return bar.mCancelButton.isShowing(); }));
    // triggerClick only posts the click; the pumping in WaitIdle delivers it.
    bar.mCancelButton.triggerClick();
    WaitIdle();
    EXPECT_TRUE(cancelled);
}

TEST_F(WindowOnScreen, ClosingTheWindowDuringAJobJoinsItFirst)
{
    Open();
    std::atomic<bool> reported{false};
    // A plain pointer taken beforehand, because reset() sets `window` to null before it deletes
    // the object. A job that went through Controller() would then follow a null pointer.
    SoundDesignerModeController* running = window->mController.get();
    running->RunTask(
        [&reported, running] {
            while (!running->IsCancelRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Touches the controller after the cancel request, so the controller has to stay alive
            // until the job has returned.
            running->SetStatus(kStatusWarning, "stopped");
            reported = true;
        },
        true);
    // Nothing else here asks for the cancel, so the destructor has to do it and wait: `reported`
    // is read right afterwards, with no pumping in between.
    window.reset();
    EXPECT_TRUE(reported);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20); // the posted end finds nothing
}

TEST_F(WindowOnScreen, AButtonHoldingTheFocusIsDrawnMoreSaturated)
{
    SDLookAndFeel look;
    // One half leaves room in both directions: times 1.3 it becomes 0.65 and times 0.9 it becomes
    // 0.45. Neither reaches the limit of 1, so the two outcomes stay distinct.
    const juce::Colour background(0xFF408040); // saturation one half
    juce::Component host;
    juce::TextButton button("button"), plain("plain");
    juce::TextEditor inner; // a child of the button
    host.setBounds(100, 100, 200, 100);
    host.addAndMakeVisible(button);
    host.addAndMakeVisible(plain);
    button.addAndMakeVisible(inner);
    button.setBounds(0, 0, 60, 24);
    plain.setBounds(0, 50, 60, 24);
    inner.setBounds(0, 0, 4, 4);
    plain.setWantsKeyboardFocus(true);
    // Keyboard focus needs a native window, so the host goes on the desktop by itself.
    host.addToDesktop(0);
    host.setVisible(true);
    ASSERT_TRUE(PumpUntil([&] { return host.isShowing(); }));
    // Calls the look's drawing method directly and samples the middle of the 60 x 24 background.
    // The highlighted and pressed flags stay false, so the focus is all that differs between the
    // cases.
    const auto centre = [&] {
        juce::Image image(juce::Image::ARGB, 60, 24, true);
        juce::Graphics g(image);
        look.drawButtonBackground(g, button, background, false, false);
        return image.getPixelAt(30, 12);
    };
    struct Case
    {
        const char* why;
        juce::Component* focused;
        float saturation;
    };
    for (const Case& c : {Case{"the button", &button, 1.3f}, Case{"its child", &inner, 1.3f},
                          Case{"another button", &plain, 0.9f}})
    {
        c.focused->grabKeyboardFocus();
        // With `false` a focused child does not count, which keeps the cases for the button and
        // its child apart.
        ASSERT_TRUE(PumpUntil([&] { return c.focused->hasKeyboardFocus(false); })) << c.why;
        EXPECT_EQ(centre(), background.withMultipliedSaturation(c.saturation)) << c.why;
    }
    host.removeFromDesktop();
}

// ---- typeahead ------------------------------------------------------------------------------------------

class TypeaheadOnScreen : public WindowOnScreen
{
protected:
    void SetUp() override
    {
        WindowOnScreen::SetUp();
        // The skip returned only from the base SetUp; without this check the lines below would go
        // on with neither a display nor the fixture's set-up.
        if (IsSkipped())
            return;
        controller->mSameInstrument = true;
        typeahead = std::make_unique<TypeaheadEditor>(controller.get());
        host.setBounds(100, 100, 400, 200);
        host.addAndMakeVisible(*typeahead);
        host.addAndMakeVisible(other);
        // The popup figures in the tests follow from this size: 24 high puts the list 24 below the
        // field's top, and 120 wide makes it 2.5 x 120 = 300 wide.
        typeahead->setBounds(10, 10, 120, 24);
        other.setBounds(10, 100, 100, 24);
        host.addToDesktop(0);
        host.setVisible(true);
        ASSERT_TRUE(PumpUntil([&] { return host.isShowing(); }));
    }
    void TearDown() override
    {
        // Goes first because it points to the fixture's controller; its destructor also takes it
        // out of the host.
        typeahead.reset();
        host.removeFromDesktop();
        WindowOnScreen::TearDown();
    }
    /// Sets the text; its change message comes through the message loop.
    void Type(const juce::String& text)
    {
        typeahead->mEditor.setText(text, true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    // Hands the press straight to the typeahead with the field as the event's component. A press
    // on `other` takes the same route, and that component is what marks it as outside.
    void Click() { typeahead->mouseDown(MouseEventOn(typeahead->mEditor)); }

    juce::Component host;
    juce::TextButton other{"other"};
    std::unique_ptr<TypeaheadEditor> typeahead;
};

TEST_F(TypeaheadOnScreen, SuggestionsFollowTheText)
{
    manager.parameterNames = {"Cutoff", "Filter Cutoff", "Reverb Mix"};
    Click();
    ASSERT_NE(typeahead->mPopup, nullptr) << "an empty text lists every name";
    EXPECT_EQ(typeahead->mPopup->mItems.size(), 3u);
    Type("cut");
    ASSERT_NE(typeahead->mPopup, nullptr);
    // "cut" finds both names, so the match ignores case and need not be at the start.
    EXPECT_EQ(typeahead->mPopup->mItems, (std::vector<std::string>{"Cutoff", "Filter Cutoff"}));
    EXPECT_EQ(typeahead->mPopup->getScreenPosition(), typeahead->getScreenPosition() + juce::Point<int>(0, 24));
    EXPECT_TRUE(typeahead->isTimerRunning());
    // A text without matches ends the timer together with the list, whereas a chosen name leaves
    // the timer to a later tick.
    Type("zz");
    EXPECT_EQ(typeahead->mPopup, nullptr);
    EXPECT_FALSE(typeahead->isTimerRunning());

    // Twenty matches: fifteen rows show, 2.5 times as wide as the field.
    manager.parameterNames.clear();
    for (int i = 0; i < 20; ++i)
        manager.parameterNames.push_back("Param " + std::to_string(i));
    // The field still holds "zz", which would match none of the new names.
    Type("");
    Click();
    ASSERT_NE(typeahead->mPopup, nullptr);
    // 330 pixels for fifteen rows is 22 a row; all twenty would need 440.
    EXPECT_EQ(typeahead->mPopup->getHeight(), 330);
    EXPECT_EQ(typeahead->mPopup->getWidth(), 300);

    // A press elsewhere closes the list.
    typeahead->mouseDown(MouseEventOn(other));
    EXPECT_EQ(typeahead->mPopup, nullptr);
}

TEST_F(TypeaheadOnScreen, DownArrowThenReturnTakesAName)
{
    manager.parameterNames = {"Cutoff", "Filter Cutoff", "Reverb Mix"};
    typeahead->mEditor.grabKeyboardFocus();
    Click();
    Type("cut");
    ASSERT_NE(typeahead->mPopup, nullptr);
    EXPECT_TRUE(typeahead->keyPressed(juce::KeyPress(juce::KeyPress::downKey), &typeahead->mEditor));
    // The focus arrives through the message loop, so the selected row is read only after the wait.
    ASSERT_TRUE(PumpUntil([&] { return typeahead->mPopup->mList.hasKeyboardFocus(true); }));
    EXPECT_EQ(typeahead->mPopup->mList.getSelectedRow(), 0);
    // JUCE's ListBox passes return on to its model for the selected row, here row 0, "Cutoff".
    typeahead->mPopup->mList.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(typeahead->mEditor.getText(), "Cutoff");
    EXPECT_EQ(typeahead->mPopup, nullptr) << "taken without reopening the list";
    // Other keys from the field are the field's.
    EXPECT_FALSE(typeahead->keyPressed(juce::KeyPress('a'), &typeahead->mEditor));

    // The focus going to another control closes the list.
    Type("cut");
    ASSERT_NE(typeahead->mPopup, nullptr);
    other.setWantsKeyboardFocus(true);
    other.grabKeyboardFocus();
    // The timer is left running here, so this asks only that the list goes, not what closes it;
    // the timer test below separates the causes.
    EXPECT_TRUE(PumpUntil([&] { return typeahead->mPopup == nullptr; }));
}

TEST_F(TypeaheadOnScreen, KeysFromTheListGoOnEditingTheField)
{
    manager.parameterNames = {"Cutoff", "Filter Cutoff", "Reverb Mix"};
    typeahead->mEditor.grabKeyboardFocus();
    Click();
    Type("cut");
    ASSERT_NE(typeahead->mPopup, nullptr);
    ASSERT_TRUE(typeahead->keyPressed(juce::KeyPress(juce::KeyPress::downKey), &typeahead->mEditor));
    ASSERT_TRUE(PumpUntil([&] { return typeahead->mPopup->mList.hasKeyboardFocus(true); }));
    // The popup is given as the key's origin, so the typeahead types the character into the field,
    // "cut" becoming "cuto", and hands the focus back. The third KeyPress argument is that
    // character; a key code alone carries none.
    EXPECT_TRUE(typeahead->keyPressed(juce::KeyPress('o', juce::ModifierKeys(), 'o'), typeahead->mPopup.get()));
    EXPECT_EQ(typeahead->mEditor.getText(), "cuto");
    EXPECT_TRUE(PumpUntil([&] { return typeahead->mEditor.hasKeyboardFocus(true); }));
    // Keys from any other component are not the typeahead's.
    EXPECT_FALSE(typeahead->keyPressed(juce::KeyPress('o', juce::ModifierKeys(), 'o'), &other));
    EXPECT_EQ(typeahead->mEditor.getText(), "cuto");
}

TEST_F(TypeaheadOnScreen, TheTimerClosesWhatIsLeftWhenTheFocusOrTheApplicationMovesOn)
{
    manager.parameterNames = {"Cutoff", "Filter Cutoff", "Reverb Mix"};
    bool foreground = true;
    // Replaces the question whether this application is in front, so that the test can flip the
    // answer without a second program.
    typeahead->mIsForegroundProcess = [&] { return foreground; };
    // The focus moves with the timer held, so that only the ticks called here run; the field's
    // focus-loss message that JUCE posts is let through before the next step.
    const auto moveFocus = [&](juce::Component& target, const std::function<bool()>& arrived) {
        const bool ticking = typeahead->isTimerRunning();
        typeahead->stopTimer();
        // The list gets the focus through the down arrow from the field, as it would from a user;
        // other targets take it directly.
        if (&target == typeahead->mPopup.get())
            typeahead->keyPressed(juce::KeyPress(juce::KeyPress::downKey), &typeahead->mEditor);
        else
            target.grabKeyboardFocus();
        const bool moved = PumpUntil(arrived);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        // Restarted only if it was running, so that the helper does not alter what later
        // isTimerRunning checks see.
        if (ticking)
            typeahead->startTimer(TypeaheadEditor::kTimerIntervalMs);
        return moved;
    };
    const auto inField = [&] { return typeahead->mEditor.hasKeyboardFocus(true); };
    const auto inList = [&] { return typeahead->mPopup != nullptr && typeahead->mPopup->mList.hasKeyboardFocus(true); };
    const auto inOther = [&] { return other.hasKeyboardFocus(false); };
    other.setWantsKeyboardFocus(true);
    const auto open = [&] {
        // The field takes the focus before the list opens; otherwise a tick during the pumping in
        // Type could find it elsewhere and close the list.
        ASSERT_TRUE(moveFocus(typeahead->mEditor, inField));
        Click();
        Type("cut");
        ASSERT_NE(typeahead->mPopup, nullptr);
    };
    // List, timer and global mouse listener have to be gone together. Within this test the name
    // hides the fixture's `closed` flag.
    const auto closed = [&](const char* why) {
        SCOPED_TRACE(why);
        EXPECT_EQ(typeahead->mPopup, nullptr);
        EXPECT_FALSE(typeahead->isTimerRunning());
        EXPECT_FALSE(typeahead->IsGlobalMouseListener());
    };

    // The focus in the field or in the list keeps the list.
    open();
    EXPECT_TRUE(typeahead->IsGlobalMouseListener());
    typeahead->timerCallback();
    EXPECT_NE(typeahead->mPopup, nullptr) << "focus in the field";
    ASSERT_TRUE(moveFocus(*typeahead->mPopup, inList));
    typeahead->timerCallback();
    ASSERT_NE(typeahead->mPopup, nullptr) << "focus in the list";
    EXPECT_TRUE(typeahead->isTimerRunning());

    // Another application in front closes everything at the next tick.
    foreground = false;
    // The focus is still in the list, so only the change of application can be what closes it.
    typeahead->timerCallback();
    closed("another application in front");
    foreground = true;

    // A chosen name leaves the timer and the global listener; the tick after the focus left
    // the typeahead ends them.
    open();
    // Row 1 of the two matches for "cut" is "Filter Cutoff".
    typeahead->mPopup->returnKeyPressed(1);
    EXPECT_EQ(typeahead->mEditor.getText(), "Filter Cutoff");
    EXPECT_EQ(typeahead->mPopup, nullptr);
    EXPECT_TRUE(typeahead->isTimerRunning());
    EXPECT_TRUE(typeahead->IsGlobalMouseListener());
    typeahead->timerCallback();
    EXPECT_TRUE(typeahead->isTimerRunning()) << "the focus is still in the field";
    ASSERT_TRUE(moveFocus(other, inOther));
    typeahead->timerCallback();
    closed("the focus went elsewhere");

    // The focus going from the list to another control leaves the list open until the tick.
    open();
    ASSERT_TRUE(moveFocus(*typeahead->mPopup, inList));
    ASSERT_TRUE(moveFocus(other, inOther));
    // moveFocus pumped the loop with the timer stopped, so no focus message closes the list in
    // this case; that is left to the tick.
    ASSERT_NE(typeahead->mPopup, nullptr);
    typeahead->timerCallback();
    closed("the list open, the focus elsewhere");
}

TEST_F(TypeaheadOnScreen, TheInstrumentMessageIsNotTakenOver)
{
    controller->mSameInstrument = false;
    Type("Press");
    Click();
    EXPECT_EQ(StatusText(), typeahead->mNoInstrumentMessage);
    typeahead->UpdateSuggestions();
    ASSERT_NE(typeahead->mPopup, nullptr);
    // Picking the row leaves the typed text as it was, where a row chosen in the earlier tests
    // replaced it.
    typeahead->mPopup->listBoxItemClicked(0, MouseEventOn(*typeahead->mPopup));
    EXPECT_EQ(typeahead->mEditor.getText(), "Press");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
