// The browsable velocity editor in real windows on a virtual X display: a curve chosen with the
// keys in the real menu loads, and "Save As" opens the real modal dialog, which stays open on
// a refused name and saves the typed one.

#include "jucecorvanelib/src/widgets/tessaro1/tests/helpers/VelocityBrowserFixture.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/GLTestSurface.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Index 0 is the front of JUCE's modal stack, so a menu or dialog opened last is what comes back;
// with nothing modal the result is null.
juce::Component* TopModal()
{
    juce::ModalComponentManager& modal = *juce::ModalComponentManager::getInstance();
    return modal.getNumModalComponents() > 0 ? modal.getModalComponent(0) : nullptr;
}

// The key goes straight to the target's handler, bypassing the window system's event queue and
// keyboard focus.
void Press(juce::Component& target, int key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        target.keyPressed(juce::KeyPress(key));
}

class VelocityBrowserWindows : public VelocityBrowserTest
{
protected:
    // The display comes before the fixture's JUCE initialiser.
    static void SetUpTestSuite() { sDisplay = new VirtualDisplay("800x600x24"); }
    static void TearDownTestSuite()
    {
        delete sDisplay;
        sDisplay = nullptr;
    }
    // One display serves the whole suite, created before the first test and deleted after the
    // last.
    static VirtualDisplay* sDisplay;
};

VirtualDisplay* VelocityBrowserWindows::sDisplay = nullptr;

TEST_F(VelocityBrowserWindows, ARealMenuLoadsAndARealDialogSaves)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(*sDisplay);
    // These coordinates are all exact in binary floating point, which lets the loaded points be
    // compared with plain equality further down.
    WriteWholeFile(mFactory / "Soft.vel", CurveText({{"0", "0"}, {"0.5", "0.25"}, {"1", "1"}}));
    BrowsableVelocityEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    mRootComponent->setTopLeftPosition(50, 50);
    // Style flags of 0 give a bare window with no title bar or border.
    mRootComponent->addToDesktop(0);
    mRootComponent->setVisible(true);
    // A menu stays up only while one of the program's components has the focus.
    mRootComponent->setWantsKeyboardFocus(true);
    mRootComponent->toFront(true);
    mRootComponent->grabKeyboardFocus();
    GLTestSurface::Pump(100);
    // A watchdog for a stuck modal loop: the pumps after this line add up to 2900 ms, so a normal
    // run is over before 8000 ms.
    juce::Timer::callAfterDelay(8000, [] { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); });

    // The header is not selectable: one step down is the first curve.
    ClickList(*editor);
    GLTestSurface::Pump(300);
    juce::Component* menu = TopModal();
    ASSERT_NE(menu, nullptr) << "the menu is up";
    EXPECT_TRUE(menu->isOnDesktop());
    Press(*menu, juce::KeyPress::downKey);
    Press(*menu, juce::KeyPress::returnKey);
    GLTestSurface::Pump(300);
    EXPECT_EQ(editor->GetCurrentCurveName(), "Soft") << "the choice arrived in the callback";
    EXPECT_EQ(editor->GetCurveEditor()->GetPoints(), (VelocityCurvePoints{{0.0f, 0.0f}, {0.5f, 0.25f}, {1.0f, 1.0f}}));

    bool refusedKeptOpen = false;
    bool topLevel = false;
    // Queued before the menu opens and run by the message loop. The 300 ms pump below uses up most
    // of the 400 ms, so this fires about 100 ms after "Save As" is chosen, when the dialog should
    // be up. Both flags start false, so a missing dialog or field fails the expectations at the
    // end.
    juce::Timer::callAfterDelay(400, [&] {
        // The cast tells the dialog from a menu that might still be the top modal component.
        auto* window = dynamic_cast<CorvaneDialog::TempDialog*>(TopModal());
        topLevel = window != nullptr && window->isOnDesktop() && window->getParentComponent() == nullptr &&
                   window->getName() == "Save current velocity curve";
        if (window == nullptr)
            return;
        auto* dialog = dynamic_cast<OkCancelDialog*>(window->getContentComponent());
        juce::TextEditor* field = dialog == nullptr ? nullptr : dialog->GetField(BrowsableVelocityEditor::kNameField);
        if (field == nullptr)
            return;
        field->setText("..", true);
        Press(*field, juce::KeyPress::returnKey);
        // The second delay lets the refusal be handled before the dialog is checked. The flags are
        // captured by reference, so the test body must still be running when this fires, at about
        // 700 ms.
        juce::Timer::callAfterDelay(300, [&, field] {
            const juce::Component::SafePointer<juce::Component> alive(field);
            refusedKeptOpen = TopModal() != nullptr && dynamic_cast<CorvaneDialog::TempDialog*>(TopModal()) != nullptr;
            if (alive == nullptr)
                return;
            field->setText("Typed", true);
            Press(*field, juce::KeyPress::returnKey);
        });
    });
    ClickList(*editor);
    GLTestSurface::Pump(300);
    menu = TopModal();
    ASSERT_NE(menu, nullptr);
    // With one curve in the list, the first step lands on "Soft" and the second on "Save As".
    Press(*menu, juce::KeyPress::downKey, 2);
    Press(*menu, juce::KeyPress::returnKey);
    // Long enough for both timers, which need roughly another 400 ms, and for the save itself.
    GLTestSurface::Pump(2000);
    EXPECT_TRUE(topLevel) << "the dialog is a top-level window";
    EXPECT_TRUE(refusedKeptOpen) << "\"..\" is refused with the dialog open";
    EXPECT_EQ(TopModal(), nullptr) << "Ok with a good name closes it";
    // The saved text has six decimals where "Soft.vel" had "0.5", so the file is written out from
    // the curve's points and is not a copy of the source.
    EXPECT_EQ(ReadWholeFile(mUser / "Typed.vel"),
              CurveText({{"0.000000", "0.000000"}, {"0.500000", "0.250000"}, {"1.000000", "1.000000"}}));
    EXPECT_FALSE(fs::exists(mUser.parent_path() / ".vel"));
    mRootComponent->removeFromDesktop();
}

} // namespace
