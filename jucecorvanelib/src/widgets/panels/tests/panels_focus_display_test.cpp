// The keyboard focus of a top-level panel in a real window on a virtual X display: the panel
// takes it when it opens and gives it back to the component that had it.

#include "jucecorvanelib/src/widgets/panels/ATopLevelComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

using Corvane::JuceCorvaneLib::test::PumpUntil;

namespace
{

// Opens ATopLevelComponent panels inside a real desktop window and checks where the keyboard focus
// goes. Both tests build a GUI under a root, put that root in a window, focus one component, open
// the panel and close it again. The panel records the focused component as its owner on opening
// and gives the focus back on closing, or turns to its keyboard layer when the owner has been
// deleted. Focus changes arrive through the message loop, so each one is awaited with PumpUntil
// before the next step relies on it.
TEST(PanelFocus, FocusReturnsToTheComponentThatHadItAndSurvivesItsDeletion)
{
    // Constructed before JUCE starts and, by reverse destruction, gone after it.
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setBounds(0, 0, 300, 200);
    WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText("<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" "
                                  "w=\"300\" h=\"200\"><smartcomponent title='Field' x='10' y='10' w='80' h='20'/>"
                                  "<smartcomponent title='Other' x='10' y='40' w='80' h='20'/>"
                                  "<toplevel title='Top' x='0' y='0' w='100' h='60'/></components></rootnode>"))
        << builder.GetLastError();
    SmartComponent* field = builder.FindComponent("Field");
    auto* top = dynamic_cast<ATopLevelComponent*>(builder.FindComponent("Top"));
    ASSERT_NE(top, nullptr);

    // The window parents the root without owning it. Declared later, it is destroyed first, while
    // the root on the stack is still alive.
    juce::Component window("window");
    window.setBounds(0, 0, 300, 200);
    window.addAndMakeVisible(root);
    window.addToDesktop(0);
    window.setVisible(true);
    // JUCE gives the focus to a component that wants it, so this has to come before the grab.
    field->setWantsKeyboardFocus(true);
    field->grabKeyboardFocus();
    if (!PumpUntil([&] { return field->hasKeyboardFocus(false); }))
        GTEST_SKIP() << "the virtual display gives the window no keyboard focus";

    SignalRecorder recorder;
    recorder.Connect(*top, "OpenFinished");
    top->OpenComponent();
    EXPECT_TRUE(PumpUntil([&] { return top->hasKeyboardFocus(false); }));
    EXPECT_EQ(top->GetFocusOwner(), field);
    // A re-layout of the showing panel opens it again.
    top->UpdateChildrenBounds();
    // One event comes from OpenComponent and one from the re-layout. The panel itself holds the
    // focus during the second opening, yet the owner must stay the field, or closing would have
    // nothing to return the focus to.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"OpenFinished", "OpenFinished"}));
    EXPECT_EQ(top->GetFocusOwner(), field);
    top->CloseComponent();
    EXPECT_TRUE(PumpUntil([&] { return field->hasKeyboardFocus(false); }));
    EXPECT_EQ(top->GetFocusOwner(), nullptr);

    // The component that had the focus goes while the panel is open: closing forgets it.
    SmartComponent* other = builder.FindComponent("Other");
    other->setWantsKeyboardFocus(true);
    other->grabKeyboardFocus();
    ASSERT_TRUE(PumpUntil([&] { return other->hasKeyboardFocus(false); }));
    top->OpenComponent();
    EXPECT_EQ(top->GetFocusOwner(), other);
    // Deleting the owner has to clear the panel's record at once, before closing, or
    // CloseComponent would work with a pointer to a dead component.
    root.DeleteChild(other);
    EXPECT_EQ(top->GetFocusOwner(), nullptr);
    // With no owner and no keyboard layer set, closing still has to hide the panel. Where the
    // focus lands is left unchecked.
    top->CloseComponent();
    EXPECT_FALSE(top->isVisible());
    window.removeFromDesktop();
}

/// A keyboard layer whose first component is fixed.
class FirstOnlyLayer : public IAccessibilityLayer
{
public:
    // Keeps a plain pointer, so the component has to outlive the use of the layer.
    explicit FirstOnlyLayer(SmartComponent* first) : mFirst(first) {}
    SmartComponent* GetNextComponent(SmartComponent*, bool) override { return nullptr; }
    void SetCurrentComponent(SmartComponent*) override {}
    // Answers for the first component and gives null for the last, so a panel that asked for the
    // wrong end would focus nothing here.
    SmartComponent* GetFirstOrLastComponent(bool first) override { return first ? mFirst : nullptr; }
    SmartComponent* GetShortcutComponent(const std::string&) override { return nullptr; }

private:
    SmartComponent* mFirst;
};

TEST(PanelFocus, WhenTheOwnerIsGoneClosingFocusesTheFirstComponentOfTheKeyboardLayer)
{
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    root.setBounds(0, 0, 300, 200);
    WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText("<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" "
                                  "w=\"300\" h=\"200\"><smartcomponent title='First' x='10' y='10' w='80' h='20'/>"
                                  "<smartcomponent title='Owner' x='10' y='40' w='80' h='20'/>"
                                  "<smartcomponent title='Listed' x='10' y='70' w='80' h='20'/>"
                                  "<toplevel title='Top' x='0' y='0' w='100' h='60'/></components></rootnode>"))
        << builder.GetLastError();
    // JUCE alone would hand the focus to the first focusable child; the layer lists another.
    SmartComponent* first = builder.FindComponent("Listed");
    // This one comes earlier among the children and wants the focus too, so focus on "Listed" at
    // the end can be explained by the layer and not by child order.
    SmartComponent* unlisted = builder.FindComponent("First");
    SmartComponent* owner = builder.FindComponent("Owner");
    auto* top = dynamic_cast<ATopLevelComponent*>(builder.FindComponent("Top"));
    ASSERT_NE(top, nullptr);
    FirstOnlyLayer layer(first);
    top->SetKeyboardLayer(&layer);

    juce::Component window("window");
    window.setBounds(0, 0, 300, 200);
    window.addAndMakeVisible(root);
    window.addToDesktop(0);
    window.setVisible(true);
    unlisted->setWantsKeyboardFocus(true);
    first->setWantsKeyboardFocus(true);
    owner->setWantsKeyboardFocus(true);
    owner->grabKeyboardFocus();
    if (!PumpUntil([&] { return owner->hasKeyboardFocus(false); }))
        GTEST_SKIP() << "the virtual display gives the window no keyboard focus";

    top->OpenComponent();
    ASSERT_TRUE(PumpUntil([&] { return top->hasKeyboardFocus(false); }));
    root.DeleteChild(owner);
    ASSERT_EQ(top->GetFocusOwner(), nullptr);
    // Shows that the focus has not moved there before closing, so the wait below measures the
    // effect of CloseComponent.
    EXPECT_FALSE(first->hasKeyboardFocus(false));
    top->CloseComponent();
    EXPECT_TRUE(PumpUntil([&] { return first->hasKeyboardFocus(false); }));
    // The layer is declared after the root and so is destroyed before it. The panel must let go of
    // the pointer while the layer still exists.
    top->SetKeyboardLayer(nullptr);
    window.removeFromDesktop();
}

} // namespace
