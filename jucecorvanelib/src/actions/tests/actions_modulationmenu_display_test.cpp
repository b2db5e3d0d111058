// The modulation manager's remove menu in a real window on a virtual X display: a right click
// on a destination's select component opens a real popup menu, and the entry chosen with the
// keys removes the assigned source's amount.

#include "jucecorvanelib/src/widgets/actions/ModulationManager.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using namespace Corvane::JuceCorvaneLib::test;

namespace
{

constexpr std::int32_t kAmount = 1000;

TEST(ModulationRemoveMenu, ARightClickOpensARealMenuWhoseRemoveEntryClearsTheAmount)
{
    InputDisplay rig("800x600x24");
    SKIP_WITHOUT_INPUT_DISPLAY(rig);
    FakeInput& input = rig.input;
    SmartComponent root("root");
    root.setBounds(50, 50, 400, 200);
    WidgetTestBuilder builder(&root);
    const DesktopCleanup cleanup(root, [&root] { root.DeleteAllChildren(); });
    auto& rows = builder.mTable.mRows;
    rows[kAmount] = {FakeParameter::Kind::Continuous, "Amount", 0, 0.8f, 0.5f, {}};
    rows[1100] = {FakeParameter::Kind::Discrete, "Source", 2, 0.0f, 0.0f, {}};
    rows[900] = {FakeParameter::Kind::Continuous, "Cutoff", 0, 0.5f, 0.5f, {}};
    builder.mTable.mItemNames[1100] = {"None", "LFO 1"};
    ASSERT_TRUE(builder.BuildText(R"(<rootnode><components x="0" y="0" w="400" h="200">
        <buttoncontrolled title="t0" x="0" y="0" w="20" h="20" param="1100"/>
        <softbar title="d0" x="10" y="40" w="200" h="20" param="900" type="modulation" horizontal="1">
          <multiple_params param="1000" title="mod-amount"/></softbar>
        <smartcomponent title="s0" x="10" y="80" w="60" h="30" bg-color="#FF404040"/>
        </components><actions>
        <modulationmanager title="mm" allow-rm-popup="1">
          <multiple_params title="first-amount" param="1000"/><multiple_params title="current-mod-src" param="1100"/>
          <src title="t0"/><dest title="d0" select="s0"/>
        </modulationmanager></actions></rootnode>)"))
        << builder.GetLastError();
    SmartComponent& select = *builder.FindComponent("s0");
    root.addToDesktop(0);
    root.setVisible(true);
    ASSERT_TRUE(WaitFor([&] { return select.isShowing(); }));

    input.RightClick(select.localPointToGlobal(juce::Point<int>(30, 15)));
    ASSERT_TRUE(WaitFor([] { return OpenMenuWindow() != nullptr; })) << "a menu window opened";
    juce::Component::SafePointer<juce::Component> menu(OpenMenuWindow());
    EXPECT_TRUE(menu->isOnDesktop()) << "the menu is a window of its own";
    // The menu ignores clicks for a moment after it opens.
    Settle();
    Settle();
    // Its items from the top: the "Modulators" header, then "Remove LFO 1".
    std::vector<juce::Component*> items;
    const std::function<void(juce::Component&)> collect = [&](juce::Component& parent)
    {
        for (juce::Component* child : parent.getChildren())
        {
            if (child->getNumChildComponents() == 0 && child->isVisible() && child->getHeight() > 0)
                items.push_back(child);
            collect(*child);
        }
    };
    collect(*menu);
    std::sort(items.begin(), items.end(),
              [&](juce::Component* a, juce::Component* b)
              { return a->getScreenPosition().y < b->getScreenPosition().y; });
    ASSERT_GE(items.size(), 2u);
    // On a loaded machine the menu may still count the first click as too early: click again
    // while it stays open and the amount is unchanged.
    const auto removed = [&] { return builder.mTable.Find(kAmount)->mValue == 0.5f; };
    for (int attempt = 0; attempt < 5 && !removed() && menu != nullptr; ++attempt)
    {
        input.Click(items[1]->localPointToGlobal(items[1]->getLocalBounds().getCentre()));
        WaitFor(removed, 2);
    }
    EXPECT_TRUE(WaitFor(removed)) << builder.mTable.Find(kAmount)->mValue;
    EXPECT_TRUE(WaitFor([] { return OpenMenuWindow() == nullptr; }));
}

} // namespace
