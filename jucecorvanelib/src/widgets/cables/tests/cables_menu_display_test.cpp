// The cable manager in a real window on a virtual X display: a socket's menu is a real popup
// menu whose chosen item changes the connection, and a socket hidden while the manager shows
// disconnects what it held, unless the parameters are busy loading.

#include "jucecorvanelib/src/widgets/cables/CableManager.h"
#include "jucecorvanelib/src/widgets/tests/helpers/CableTestFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using namespace Corvane::JuceCorvaneLib::test;

void Pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

/// The open popup menu's window (menus are modal components); null when none is open.
juce::Component* OpenMenuWindow()
{
    juce::ModalComponentManager* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent(0) : nullptr;
}

TEST(CableMenus, ARealMenuChangesTheConnectionAndHiddenSocketsDisconnect)
{
    VirtualDisplay display("800x600x24");
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    juce::ScopedJuceInitialiser_GUI juceInit;
    UndoPresetManager presets;
    SmartComponent root("root");
    root.setBounds(50, 50, 400, 200);
    WidgetTestBuilder builder(&presets, nullptr, &root, 0u);
    for (const std::int32_t id : {200, 201, 202})
        builder.mParameters.mItemCounts[id] = 5;
    // Taken off the desktop and emptied before the builder goes, whatever the test's end.
    struct Cleanup
    {
        SmartComponent& root;
        ~Cleanup()
        {
            root.removeFromDesktop();
            root.DeleteAllChildren();
        }
    } cleanup{root};
    ASSERT_TRUE(builder.BuildText(FixtureDocument())) << builder.GetLastError();
    auto& manager = dynamic_cast<CableManager&>(*builder.FindComponent("C"));
    root.addToDesktop(0);
    root.setVisible(true);
    Pump(100);
    ASSERT_TRUE(manager.isShowing());

    auto set = [&](int slot, int index) {
        static_cast<RecordingController&>(manager.GetParameterControllerAt(slot)).mValue =
            StepIndexToNormalized(index, 5);
        manager.UpdateViewFromModel(200 + slot);
    };

    // "C In 2" connected to item2: header, "Sources", a separator and "Remove Connection".
    set(0, 2);
    SmartComponent& input = *builder.FindComponent("C In 2");
    manager.onSmartComponentClicked(&input, MouseOn(input, {5.0f, 5.0f}, {5.0f, 5.0f},
                                                   juce::ModifierKeys::rightButtonModifier));
    // Keys go to the window at once: it may close itself on the virtual display's focus rules
    // once the loop runs.
    juce::Component::SafePointer<juce::Component> menu(OpenMenuWindow());
    ASSERT_NE(menu, nullptr) << "a menu window opened";
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    Pump(200);
    EXPECT_EQ(manager.GetInputIndex(0), 0) << "the chosen removal reached the parameter";
    EXPECT_EQ(OpenMenuWindow(), nullptr);

    // A dismissed real menu changes nothing.
    set(0, 2);
    manager.onSmartComponentClicked(&input, MouseOn(input, {5.0f, 5.0f}, {5.0f, 5.0f},
                                                   juce::ModifierKeys::rightButtonModifier));
    Pump(200);
    juce::PopupMenu::dismissAllActiveMenus();
    Pump(200);
    EXPECT_EQ(manager.GetInputIndex(0), 2);

    // Hiding an output disconnects every input on it; while the main parameter's manager is
    // busy (a slot's GUI built, a preset loading, a state restored), nothing is.
    set(1, 2);
    auto& mainController = static_cast<RecordingController&>(manager.GetParameterControllerAt(0));
    mainController.mManagerBusy = true;
    builder.FindComponent("C Out 2")->setVisible(false);
    EXPECT_EQ(manager.GetInputIndex(0), 2);
    builder.FindComponent("C Out 2")->setVisible(true);
    mainController.mManagerBusy = false;
    presets.mBusy = true; // the preset manager's own flag is not what the widget asks
    builder.FindComponent("C Out 2")->setVisible(false);
    EXPECT_EQ(manager.GetInputIndex(0), 0);
    EXPECT_EQ(manager.GetInputIndex(1), 0);
    presets.mBusy = false;
    set(2, 1);
    builder.FindComponent("C In 1")->setVisible(false);
    EXPECT_EQ(manager.GetInputIndex(2), 0) << "a hidden input lets go of its output";

    // The animation runs on its timer while showing.
    set(1, 3);
    const juce::Point<double> before = manager.GetCable(1)->GetPoint(Cable::kPointCount / 2).position;
    Pump(300);
    EXPECT_GT(manager.GetCable(1)->GetPoint(Cable::kPointCount / 2).position.y, before.y + 1.0) << "it sags";
}

} // namespace
