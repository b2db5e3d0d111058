// Dialogs, browsers and menus in real windows on a virtual X display: a modal dialog is a
// top-level window that keys typed into its field and Return answer, a hidden non-modal one goes away, a cancelled
// browser returns, asynchronous menus answer only living widgets, and a dialog whose GUI is
// deleted during its loop leaves nothing behind.

#include "jucecorvanelib/src/widgets/dialogs/BrowserComboboxMessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/CorvaneDialog.h"
#include "jucecorvanelib/src/widgets/dialogs/IBrowserCombobox.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PopupXml.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Runs the JUCE message loop on the calling thread for `ms` milliseconds, so that posted calls,
// timers and window events get delivered between two checks. It needs a running message manager,
// which is why the tests initialise JUCE first.
void Pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

/// An editor stand-in on the desktop holding one dialog.
struct DialogHost
{
    // Takes the dialog over and passes it to `root`, keeping a plain pointer for the tests. The
    // pointer is read with `get()` before `release()` empties `made`; after the `AddChild` call
    // the dialog lives and dies with `root`. The root is on the desktop and visible before the
    // dialog joins it, and the final pump lets the window system catch up.
    explicit DialogHost(std::unique_ptr<CorvaneDialog> made)
    {
        root->setBounds(50, 50, 700, 400);
        root->addToDesktop(0);
        root->setVisible(true);
        dialog = made.get();
        root->addAndMakeVisible(made.get());
        root->AddChild(made.release());
        dialog->UpdateAfterChildrenLoading();
        Pump(50);
    }
    ~DialogHost()
    {
        // `root` is null here when a test has deleted the GUI itself, as
        // TheGuiDeletedDuringTheLoop does.
        if (root != nullptr)
            root->removeFromDesktop();
    }
    std::unique_ptr<SmartComponent> root = std::make_unique<SmartComponent>("root");
    // Not owned: it points into `root` and dangles once `root` is reset.
    CorvaneDialog* dialog = nullptr;
};

/// Ends every modal loop after `ms`, so that a failing case cannot hang the test.
void CancelAllAfter(int ms)
{
    // The cancelled loop returns 0, a result that differs from the -1 and 1 the tests expect, so a
    // dialog ended by this timer fails its check. The timer is not withdrawn when a dialog ends
    // earlier; it still fires if a message loop is running by then.
    juce::Timer::callAfterDelay(ms, [] { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); });
}

TEST(DialogWindows, ModalOkCancelIsATopLevelWindowThatKeysAnswer)
{
    // The display has to be up before JUCE connects to it, so it is declared ahead of `juceInit`.
    // Destruction runs the other way round: JUCE shuts down first, then the display goes. The same
    // order is kept in the other tests.
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    DialogHost host(std::make_unique<OkCancelDialog>("Save", "Name it", [](CorvaneDialog&) { return true; }));
    auto& dialog = static_cast<OkCancelDialog&>(*host.dialog);
    dialog.SetWindowTitle("Save current velocity curve");
    dialog.AddNameField("velcurve", "", "");

    // Filled in by the timer while the dialog is up and checked after the loop, since the window
    // no longer exists by then.
    bool topLevel = false;
    bool overlayShown = false;
    // `ShowModal` blocks until the dialog ends, so whatever must happen while it is open is
    // scheduled beforehand. The captures by reference hold because the locals outlive the loop
    // that runs this callback.
    juce::Timer::callAfterDelay(300, [&] {
        CorvaneDialog::TempDialog* window = dialog.GetWindow();
        // The null test comes first so that a missing window gives false instead of a crash. No
        // parent plus a peer of its own is what makes it a top-level window and not a child of the
        // editor.
        topLevel = window != nullptr && window->isOnDesktop() && window->getPeer() != nullptr &&
                   window->getParentComponent() == nullptr && window->getName() == "Save current velocity curve";
        overlayShown = dialog.GetOverlay().isVisible() && dialog.GetOverlay().getBounds() == host.root->getLocalBounds();
        // The keys as the window's peer hands them to the field.
        juce::TextEditor* field = dialog.GetField("velcurve");
        // The third argument of `KeyPress` is the text character, which is what the editor
        // inserts: 'a', 'b' and '1' in turn make "ab1". The key code alone would not type
        // anything.
        for (const char c : std::string("ab1"))
            field->keyPressed(juce::KeyPress(c, 0, static_cast<juce::juce_wchar>(c)));
        // Return is what ends the modal loop with `kOkButton`; without it the dialog would stay up
        // until the timer cancels it.
        field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    });
    CancelAllAfter(4000);
    EXPECT_EQ(dialog.ShowModal(), OkCancelDialog::kOkButton);
    EXPECT_TRUE(topLevel);
    EXPECT_TRUE(overlayShown);
    // Read after the window has gone, so the dialog has to keep the typed values beyond the life
    // of its window.
    EXPECT_EQ(dialog.GetAttributeValue("velcurve"), "ab1");
    EXPECT_EQ(dialog.GetWindow(), nullptr) << "the window exists only while shown";
    EXPECT_FALSE(dialog.GetOverlay().isVisible());

    // The same dialog is shown a second time, which checks that it can build a new window after
    // the first one was taken down. Closing by the title bar gives -1 and not a button's result.
    juce::Timer::callAfterDelay(200, [&] {
        if (auto* window = dialog.GetWindow())
            window->closeButtonPressed();
    });
    CancelAllAfter(4000);
    EXPECT_EQ(dialog.ShowModal(), -1) << "closed with the window's close button";
    EXPECT_EQ(dialog.GetAttributeValue("velcurve"), "ab1") << "values still filled";
}

/// What a look and feel is asked to draw for a window's title bar.
class TitleBarRecorder : public juce::LookAndFeel_V4
{
public:
    // Draws nothing and notes the arguments together with the clip. `getClipBounds` is relative to
    // the current origin, so a context moved to the bar and clipped to it reports a rectangle
    // starting at (0, 0).
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics& g, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override
    {
        ++mCalls;
        mClip = g.getClipBounds();
        mWidth = w;
        mHeight = h;
        mTitleX = titleSpaceX;
        mTitleWidth = titleSpaceW;
        mIcon = icon;
        mOnLeft = drawTitleTextOnLeft;
    }
    int mCalls = 0;
    juce::Rectangle<int> mClip;
    int mWidth = 0, mHeight = 0, mTitleX = 0, mTitleWidth = 0;
    // Kept for a comparison with null and not dereferenced.
    const juce::Image* mIcon = nullptr;
    bool mOnLeft = false;
};

TEST(DialogWindows, TheTitleIsPaintedInsideTheTitleBarOnTheLeft)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    // This dialog is neither shown nor given a host; it is there because a `TempDialog` is built
    // from one.
    CorvaneDialog dialog("Name", 300, 100, nullptr, false);
    // 320 is an ordinary window, while 8 leaves less room than the title's margins need and so
    // reaches the lower limit of the text width.
    for (const int width : {320, 8})
    {
        TitleBarRecorder look;
        {
            // The inner scope ends the window before `look`, whose address it was given.
            CorvaneDialog::TempDialog window(dialog, juce::Colour(0xFF27272Du));
            window.setLookAndFeel(&look);
            window.setSize(width, 200);
            const juce::Rectangle<int> bar = window.getTitleBarArea();
            ASSERT_LT(bar.getWidth(), width) << "the bar lies inside the border";
            // A software image lets the test paint without depending on a native image type or on
            // a repaint of the real window.
            juce::Image image(juce::Image::ARGB, width, 200, true, juce::SoftwareImageType());
            juce::Graphics g(image);
            // Painting directly makes the title bar call happen now, in this context, so exactly
            // one call can be expected.
            window.paint(g);
            // Detached before the checks, so the window holds no reference to `look` when either
            // is destroyed.
            window.setLookAndFeel(nullptr);
            EXPECT_EQ(look.mCalls, 1);
            EXPECT_EQ(look.mClip, bar.withZeroOrigin()) << "drawn at the bar's origin, clipped to it; width " << width;
            EXPECT_EQ(look.mWidth, bar.getWidth());
            EXPECT_EQ(look.mHeight, bar.getHeight());
            EXPECT_EQ(look.mTitleX, 6);
            // The title keeps 6 pixels free on both sides. A bar 312 wide would leave 312 - 12 =
            // 300 for it; in the window of width 8 the bar is at most 7 wide, 7 - 12 is negative,
            // and the width is held at 1.
            EXPECT_EQ(look.mTitleWidth, std::max(bar.getWidth() - 12, 1));
            EXPECT_EQ(look.mIcon, nullptr);
            EXPECT_TRUE(look.mOnLeft) << "the text on the left";
        }
    }
}

TEST(DialogWindows, VisibilitySignalsFollowTheWindow)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    // `modal` and `alwaysOnTop` are the settings given to the dialog; `background` and
    // `windowOnTop` are what its window must then show. The third case asks for no on-top window
    // yet expects one, because a non-modal dialog's window stays on top regardless, and it takes
    // its colour from the theme instead of the fixed dark one.
    struct Case
    {
        bool modal;
        bool alwaysOnTop;
        juce::Colour background;
        bool windowOnTop;
    };
    for (const Case& c : {Case{true, false, juce::Colour(0xFF27272Du), false},
                          Case{true, true, juce::Colour(0xFF27272Du), true},
                          Case{false, false, AColour::Instance().GetColour(kColourWindowBg), true}})
    {
        SCOPED_TRACE(std::string(c.modal ? "modal" : "non-modal") + (c.alwaysOnTop ? ", on top" : ""));
        DialogHost host(std::make_unique<CorvaneDialog>("Ask", 400, 150, nullptr, c.alwaysOnTop));
        CorvaneDialog& dialog = *host.dialog;
        dialog.SetWindowTitle("Ask something");
        dialog.SetModal(c.modal);
        std::vector<std::string> events;
        // By the time this signal arrives the window must already be named, visible, coloured and,
        // for a modal dialog, in its modal state. The modal condition is skipped for the non-modal
        // case through `!c.modal ||`.
        const auto shown = test::ListenTo<void()>(dialog, "IsVisible", [&] {
            CorvaneDialog::TempDialog* window = dialog.GetWindow();
            const bool ready = window != nullptr && window->getName() == "Ask something" && window->isVisible() &&
                               window->isOnDesktop() && dialog.isVisible() &&
                               window->getBackgroundColour() == c.background &&
                               (!c.modal || window->isCurrentlyModal()) && window->isAlwaysOnTop() == c.windowOnTop;
            events.push_back(ready ? "shown in a named, visible window" : "shown too early");
            // The close is posted, so the signal's handler returns before the dialog is closed.
            // Closing inside the handler is a separate case with its own test. The posted call
            // refers to locals of this loop pass, so it has to run before the pass ends, during
            // `ShowModal` or the pump.
            juce::MessageManager::callAsync([&] {
                dialog.CloseComponent();
                events.push_back(dialog.isVisible() ? "still visible after the close" : "hidden by the close");
            });
        });
        const auto closing = test::ListenTo<void()>(dialog, "ButtonClosePressed", [&] { events.push_back("close"); });
        const auto hidden = test::ListenTo<void()>(dialog, "IsNotVisible", [&] {
            events.push_back(dialog.GetWindow() == nullptr && !dialog.isVisible() ? "hidden, window gone"
                                                                                   : "hidden too early");
        });
        const auto switched =
            test::ListenTo<void()>(dialog, "SwitchToNotVisible", [&] { events.push_back("switched to not visible"); });
        CancelAllAfter(4000);
        // The modal call returns once the dialog has closed. `OpenComponent` returns at once, so
        // the loop is pumped for the posted close and the signals after it.
        if (c.modal)
        {
            EXPECT_EQ(dialog.ShowModal(), -1);
        }
        else
        {
            dialog.OpenComponent();
            Pump(200);
        }
        // The order is the point of the test: "close" comes before "hidden by the close" because
        // the close signal is sent from inside `CloseComponent`, and "hidden, window gone" follows
        // because the window is taken down after that call has returned.
        EXPECT_EQ(events, (std::vector<std::string>{"shown in a named, visible window", "close", "hidden by the close",
                                                    "hidden, window gone", "switched to not visible"}));
        EXPECT_EQ(dialog.GetWindow(), nullptr);
    }
}

TEST(DialogWindows, ASlotOfIsVisibleThatClosesAtOnceEndsTheModalDialog)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    struct Case
    {
        const char* how;
        bool byButton;
        int result;
    };
    for (const Case& c : {Case{"CloseComponent", false, -1}, Case{"a button answering true", true, 1}})
    {
        SCOPED_TRACE(c.how);
        DialogHost host(std::make_unique<CorvaneDialog>("Ask", 400, 150, nullptr, false));
        CorvaneDialog& dialog = *host.dialog;
        // "No" is added first so that "Yes" has index 1. The expected result 1 is then distinct
        // from the 0 of a cancelled loop.
        dialog.AddButton("No", [](CorvaneDialog&) { return false; });
        dialog.AddButton("Yes", [](CorvaneDialog&) { return true; });
        // Closes from within the signal itself, without posting. The request must not be lost if
        // it arrives before the modal loop has begun to wait.
        const auto shown = test::ListenTo<void()>(dialog, "IsVisible", [&] {
            if (c.byButton)
            {
                dialog.buttonClicked(dialog.GetButton(1));
            }
            else
            {
                dialog.CloseComponent();
            }
        });
        bool gone = false;
        const auto hidden = test::ListenTo<void()>(dialog, "IsNotVisible", [&] { gone = dialog.GetWindow() == nullptr; });
        CancelAllAfter(1500); // a lost close would wait for this
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_TRUE(gone);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(DialogWindows, TheWindowIsCentredOnItsReferenceOrTheDesktop)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::Component reference;
    reference.setBounds(100, 120, 300, 200);
    reference.addToDesktop(0);
    reference.setVisible(true);
    Pump(50);
    // Taken from the user area, which leaves out space reserved by panels, and not from the full
    // 800x600 screen.
    const juce::Point<int> desktopCentre =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    struct Case
    {
        const char* what;
        juce::Component* reference;
        bool otherWindowActive; // an off-centre top-level window has the focus
        juce::Point<int> centre;
    };
    // The reference starts at (100, 120) and measures 300x200, so its centre is (100 + 150, 120 +
    // 100) = (250, 220).
    for (const Case& c : {Case{"on the reference", &reference, false, {250, 220}},
                          Case{"on the desktop", nullptr, false, desktopCentre},
                          Case{"on the desktop, not on the active window", nullptr, true, desktopCentre}})
    {
        SCOPED_TRACE(c.what);
        DialogHost host(std::make_unique<CorvaneDialog>("Ask", 200, 100, c.reference, false));
        std::unique_ptr<juce::DocumentWindow> other;
        if (c.otherWindowActive)
        {
            other = std::make_unique<juce::DocumentWindow>("Other", juce::Colours::black, 0);
            other->setUsingNativeTitleBar(false);
            // Its centre is (20 + 120, 30 + 80) = (140, 110), far enough from the middle of the
            // desktop that a dialog centred on the active window would miss the expected point.
            other->setBounds(20, 30, 240, 160);
            other->setVisible(true);
            other->toFront(true);
            // The window system grants activation some time after the request, so this polls for
            // up to 40 x 25 ms = 1 second and stops as soon as the window is active.
            for (int i = 0; i < 40 && juce::TopLevelWindow::getActiveTopLevelWindow() != other.get(); ++i)
                Pump(25);
            ASSERT_EQ(juce::TopLevelWindow::getActiveTopLevelWindow(), other.get()) << "the other window is active";
        }
        CorvaneDialog& dialog = *host.dialog;
        juce::Point<int> centre;
        const auto shown = test::ListenTo<void()>(dialog, "IsVisible", [&] {
            // The centre is read before the close, while the window still exists. If the signal
            // did not come, `centre` would stay at (0, 0) and the checks below would fail.
            centre = dialog.GetWindow()->getBounds().getCentre();
            dialog.CloseComponent();
        });
        CancelAllAfter(1500);
        dialog.ShowModal();
        // One pixel of tolerance covers the rounding when an odd size or an odd remainder is
        // halved.
        EXPECT_LE(std::abs(centre.x - c.centre.x), 1) << centre.toString();
        EXPECT_LE(std::abs(centre.y - c.centre.y), 1) << centre.toString();
    }
    reference.removeFromDesktop();
}

/// The preset browser's combo box as the selector popup sees it: its text box is its child
/// "<name> Text".
class SelectorCombobox : public SmartComponent, public IBrowserCombobox
{
public:
    using SmartComponent::SmartComponent;
    // Looks the child up by name on each call and keeps no pointer. The result is null when there
    // is no such child or when it is not a `TextBox`.
    TextBox* GetTextBox() const override
    {
        auto* self = const_cast<SelectorCombobox*>(this);
        return dynamic_cast<TextBox*>(self->GetChild(getName().toStdString() + " Text", false));
    }
};

// Has the form that `AddWidgetCreators` expects. The title from the markup becomes the component's
// name, from which `GetTextBox` derives the name of its child; the caller receives the new object.
SmartComponent* CreateSelectorCombobox(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new SelectorCombobox(title);
}

/// The display comes up before the fixture's GUI runtime connects to it.
struct DisplayFirst
{
    VirtualDisplay mDisplay{"800x600x24"};
};

// Bases are constructed in the order listed, so `DisplayFirst` must stay ahead of `ButtonFixture`;
// swapping them would start the GUI before there is a display. They are destroyed in reverse, so
// the display goes last.
class SelectorPopupWindows : public DisplayFirst, public test::ButtonFixture
{
};

TEST_F(SelectorPopupWindows, ThePopupTakesTheKeyboardFocusAfterTheDelay)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    // The tag has to be registered before `Build` meets it in the markup.
    mBuilder->AddWidgetCreators({{"selector-combobox", &CreateSelectorCombobox}});
    // The text box must be titled with the selector's own name plus " Text", since that is the
    // name `GetTextBox` searches for.
    const std::string selector = std::string("<selector-combobox title=\"") +
                                 BrowserComboboxMessagePopup::kSelectorName +
                                 "\" x=\"10\" y=\"100\" w=\"280\" h=\"30\"><textbox title=\"" +
                                 BrowserComboboxMessagePopup::kSelectorName +
                                 " Text\" editable=\"1\" x=\"0\" y=\"0\" w=\"280\" h=\"30\"/></selector-combobox>";
    ASSERT_TRUE(Build(test::PopupXml(BrowserComboboxMessagePopup::kTag, "BrowserComboboxMessagePopup", selector)))
        << mBuilder->GetLastError();
    auto& popup = Get<BrowserComboboxMessagePopup>("BrowserComboboxMessagePopup");
    // Keyboard focus needs a real window, so the root goes on the desktop and to the front before
    // the popup opens.
    mRoot.setTopLeftPosition(50, 50);
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    mRoot.toFront(true);
    Pump(100);
    popup.OpenPopup();
    Pump(50);
    // `timerCallback` is public in `juce::Timer`, and the virtual call through that base runs the
    // popup's override at once, with no wait for the real delay.
    juce::Timer& delay = popup;
    delay.timerCallback();
    // The argument false leaves children out, so focus resting in the text box would not count.
    EXPECT_TRUE(popup.hasKeyboardFocus(false)) << "the popup, not its box, holds the focus";
    popup.CloseComponent();
    // The root belongs to the fixture, so it is taken off the desktop and emptied here. `popup`
    // refers to a component in that tree and must not be used after its children are deleted.
    mRoot.removeFromDesktop();
    mRoot.DeleteAllChildren();
}

TEST(DialogWindows, HiddenNonModalDialogIsTakenDown)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    DialogHost host(std::make_unique<CorvaneDialog>("Tuto", 500, 150, nullptr, false));
    CorvaneDialog& dialog = *host.dialog;
    dialog.AddTextEditor("tuto_id", "Tuto ID", "t-1", 75, 150, {});
    dialog.SetModal(false);
    dialog.OpenComponent();
    Pump(100);
    ASSERT_NE(dialog.GetWindow(), nullptr);
    EXPECT_TRUE(dialog.GetWindow()->isVisible());
    EXPECT_TRUE(dialog.GetWindow()->isAlwaysOnTop());
    // `false` sends no change notification, so "t-2" reaches the dialog's value only if the field
    // is read when the window is taken down.
    dialog.GetField("tuto_id")->setText("t-2", false);
    // Hides the window directly, bypassing `CloseComponent`. The window survives this call, and
    // its removal waits for the message loop, which the next pump runs.
    dialog.GetWindow()->setVisible(false);
    EXPECT_NE(dialog.GetWindow(), nullptr) << "never deleted inside its own callbacks";
    Pump(100);
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetAttributeValue("tuto_id"), "t-2");
}

TEST(DialogWindows, AReopenedNonModalDialogOutlivesTheEarlierClose)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    DialogHost host(std::make_unique<CorvaneDialog>("Tuto", 500, 150, nullptr, false));
    CorvaneDialog& dialog = *host.dialog;
    dialog.SetModal(false);
    dialog.OpenComponent();
    Pump(100);
    ASSERT_NE(dialog.GetWindow(), nullptr);
    // Closed and opened again before the message loop hears of the close.
    dialog.CloseComponent();
    // No pump between the two calls, so the first close is still pending when the second window
    // exists. The pump below delivers it, and it must leave the new window alone.
    dialog.OpenComponent();
    Pump(100);
    ASSERT_NE(dialog.GetWindow(), nullptr) << "the close was for the earlier window";
    EXPECT_TRUE(dialog.GetWindow()->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    // The reopened window still goes away when it is hidden in turn.
    dialog.GetWindow()->setVisible(false);
    Pump(100);
    EXPECT_EQ(dialog.GetWindow(), nullptr);
}

TEST(DialogWindows, TheGuiDeletedDuringTheLoop)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    {
        DialogHost host(std::make_unique<OkCancelDialog>("Save", "Name it", [](CorvaneDialog&) { return true; }));
        // Becomes null when the component is deleted, so it can be tested after `host.dialog` has
        // started to dangle.
        const juce::Component::SafePointer<juce::Component> alive(host.dialog);
        // Runs inside `ShowModal`, so the dialog is destroyed while one of its own methods is
        // still on the stack. That method has to return without touching its members again.
        juce::Timer::callAfterDelay(200, [&] {
            host.root->removeFromDesktop();
            host.root.reset(); // the editor goes away with the dialog in it
        });
        CancelAllAfter(4000);
        // The result is not checked; what counts is that the call returns and that the dialog is
        // gone. `host.dialog` must not be used from here on.
        host.dialog->ShowModal();
        EXPECT_EQ(alive, nullptr);
    }
    {
        // What the editor's removal does first: every modal loop ends.
        DialogHost host(std::make_unique<OkCancelDialog>("Save", "Name it", [](CorvaneDialog&) { return true; }));
        CancelAllAfter(200);
        // 0 marks a loop ended from outside, as opposed to the -1 of a dialog the user closed.
        EXPECT_EQ(host.dialog->ShowModal(), 0);
        EXPECT_EQ(host.dialog->GetWindow(), nullptr);
    }
}

TEST(DialogWindows, ATimerCancelsARealFileBrowser)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    bool browserShown = false;
    // `Run` blocks, so the timer first records that something modal is up and then cancels it.
    // Without that record, a browser that failed to open would look the same as a cancelled one.
    juce::Timer::callAfterDelay(300, [&] {
        browserShown = juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    });
    FileChooserRunner::Request request;
    request.mTitle = "Please select a file to load...";
    request.mStart = juce::File::getSpecialLocation(juce::File::tempDirectory);
    juce::Array<juce::File> results;
    EXPECT_FALSE(FileChooserRunner::Run(request, results));
    EXPECT_TRUE(browserShown);
    EXPECT_TRUE(results.isEmpty());
}

TEST(MenuWindows, AsynchronousMenusAnswerLivingWidgetsOnly)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::PopupMenu menu;
    menu.addItem(1, "First");
    menu.addItem(2, "Second");

    {
        // A chosen item through the seam arrives in the callback.
        const auto previous = MenuRunner::SetShower(
            [](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)> done) {
                juce::MessageManager::callAsync([done] { done(2); });
            });
        auto owner = std::make_unique<juce::Component>();
        std::optional<int> chosen;
        MenuRunner::Show(menu, *owner, [&](int id) { chosen = id; });
        EXPECT_FALSE(chosen.has_value()) << "asynchronous";
        Pump(50);
        EXPECT_EQ(chosen, 2);

        std::optional<int> late;
        MenuRunner::Show(menu, *owner, [&](int id) { late = id; });
        owner.reset();
        Pump(50);
        EXPECT_FALSE(late.has_value()) << "none after its widget is deleted";
        // Restored so that the cases below open real menus.
        MenuRunner::SetShower(previous);
    }

    juce::Component owner;
    owner.setBounds(100, 100, 200, 100);
    owner.addToDesktop(0);
    owner.setVisible(true);
    Pump(50);
    // An optional tells an answer of 0, meaning nothing was chosen, apart from no answer at all.
    std::optional<int> dismissed;
    MenuRunner::Show(menu, owner, [&](int id) { dismissed = id; });
    juce::PopupMenu::dismissAllActiveMenus();
    Pump(100);
    EXPECT_EQ(dismissed, 0) << "a real menu dismissed: 0";

    auto doomed = std::make_unique<juce::Component>();
    doomed->setBounds(100, 100, 200, 100);
    doomed->addToDesktop(0);
    doomed->setVisible(true);
    std::optional<int> none;
    MenuRunner::Show(menu, *doomed, [&](int id) { none = id; });
    // Here the widget goes while the real menu is still open. The dismissal then ends a menu with
    // no living widget, and its callback must stay silent instead of reporting 0 as above.
    doomed.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    Pump(100);
    EXPECT_FALSE(none.has_value()) << "a real menu whose widget went first";
    owner.removeFromDesktop();
}

} // namespace
