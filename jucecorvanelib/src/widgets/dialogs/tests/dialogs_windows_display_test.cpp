// Dialogs, browsers and menus in real windows on a virtual X display: a modal dialog is a
// top-level window that keys typed into its field and Return answer, a hidden non-modal one goes away, a cancelled
// browser returns, asynchronous menus answer only living widgets, and a dialog whose GUI is
// deleted during its loop leaves nothing behind.

#include "jucecorvanelib/src/widgets/dialogs/CorvaneDialog.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

void Pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

/// An editor stand-in on the desktop holding one dialog.
struct DialogHost
{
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
        if (root != nullptr)
            root->removeFromDesktop();
    }
    std::unique_ptr<SmartComponent> root = std::make_unique<SmartComponent>("root");
    CorvaneDialog* dialog = nullptr;
};

/// Ends every modal loop after `ms`, so that a failing case cannot hang the test.
void CancelAllAfter(int ms)
{
    juce::Timer::callAfterDelay(ms, [] { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); });
}

TEST(DialogWindows, ModalOkCancelIsATopLevelWindowThatKeysAnswer)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    DialogHost host(std::make_unique<OkCancelDialog>("Save", "Name it", [](CorvaneDialog&) { return true; }));
    auto& dialog = static_cast<OkCancelDialog&>(*host.dialog);
    dialog.SetWindowTitle("Save current velocity curve");
    dialog.AddNameField("velcurve", "", "");

    bool topLevel = false;
    bool overlayShown = false;
    juce::Timer::callAfterDelay(300, [&] {
        CorvaneDialog::TempDialog* window = dialog.GetWindow();
        topLevel = window != nullptr && window->isOnDesktop() && window->getPeer() != nullptr &&
                   window->getParentComponent() == nullptr && window->getName() == "Save current velocity curve";
        overlayShown = dialog.GetOverlay().isVisible() && dialog.GetOverlay().getBounds() == host.root->getLocalBounds();
        // The keys as the window's peer hands them to the field.
        juce::TextEditor* field = dialog.GetField("velcurve");
        for (const char c : std::string("ab1"))
            field->keyPressed(juce::KeyPress(c, 0, static_cast<juce::juce_wchar>(c)));
        field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    });
    CancelAllAfter(4000);
    EXPECT_EQ(dialog.ShowModal(), OkCancelDialog::kOkButton);
    EXPECT_TRUE(topLevel);
    EXPECT_TRUE(overlayShown);
    EXPECT_EQ(dialog.GetAttributeValue("velcurve"), "ab1");
    EXPECT_EQ(dialog.GetWindow(), nullptr) << "the window exists only while shown";
    EXPECT_FALSE(dialog.GetOverlay().isVisible());

    juce::Timer::callAfterDelay(200, [&] {
        if (auto* window = dialog.GetWindow())
            window->closeButtonPressed();
    });
    CancelAllAfter(4000);
    EXPECT_EQ(dialog.ShowModal(), -1) << "closed with the window's close button";
    EXPECT_EQ(dialog.GetAttributeValue("velcurve"), "ab1") << "values still filled";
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
    dialog.GetField("tuto_id")->setText("t-2", false);
    dialog.GetWindow()->setVisible(false);
    EXPECT_NE(dialog.GetWindow(), nullptr) << "never deleted inside its own callbacks";
    Pump(100);
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetAttributeValue("tuto_id"), "t-2");
}

TEST(DialogWindows, TheGuiDeletedDuringTheLoop)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    {
        DialogHost host(std::make_unique<OkCancelDialog>("Save", "Name it", [](CorvaneDialog&) { return true; }));
        const juce::Component::SafePointer<juce::Component> alive(host.dialog);
        juce::Timer::callAfterDelay(200, [&] {
            host.root->removeFromDesktop();
            host.root.reset(); // the editor goes away with the dialog in it
        });
        CancelAllAfter(4000);
        host.dialog->ShowModal();
        EXPECT_EQ(alive, nullptr);
    }
    {
        // What the editor's removal does first: every modal loop ends.
        DialogHost host(std::make_unique<OkCancelDialog>("Save", "Name it", [](CorvaneDialog&) { return true; }));
        CancelAllAfter(200);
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
        MenuRunner::SetShower(previous);
    }

    juce::Component owner;
    owner.setBounds(100, 100, 200, 100);
    owner.addToDesktop(0);
    owner.setVisible(true);
    Pump(50);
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
    doomed.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    Pump(100);
    EXPECT_FALSE(none.has_value()) << "a real menu whose widget went first";
    owner.removeFromDesktop();
}

} // namespace
