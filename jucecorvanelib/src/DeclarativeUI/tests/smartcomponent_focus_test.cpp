// Tab traversal through the keyboard layer with real keyboard focus, and where the cursor is put
// back after a drag, in a window on a virtual X display of the test's own (skipped without Xvfb).

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "helpers/ElementTestTools.h"
#include "helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// A layer over a fixed traversal order, without shortcuts.
struct ListLayer : IAccessibilityLayer
{
    SmartComponent* GetNextComponent(SmartComponent* from, bool forward) override
    {
        const auto it = std::find(order.begin(), order.end(), from);
        if (it == order.end())
            return nullptr;
        if (forward)
            return it + 1 == order.end() ? nullptr : *(it + 1);
        return it == order.begin() ? nullptr : *(it - 1);
    }
    void SetCurrentComponent(SmartComponent* component) override { visited.push_back(component); }
    SmartComponent* GetFirstOrLastComponent(bool first) override
    {
        if (order.empty())
            return nullptr;
        return first ? order.front() : order.back();
    }
    SmartComponent* GetShortcutComponent(const std::string&) override { return nullptr; }

    std::vector<SmartComponent*> order;
    std::vector<SmartComponent*> visited;
};

class SmartComponentFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        mWindow = std::make_unique<SmartComponent>("Window");
        mWindow->setBounds(10, 10, 200, 100);
        for (auto* e : {&first, &hidden, &second, &third})
        {
            e->setBounds(10, 10, 20, 20);
            e->setWantsKeyboardFocus(true);
            e->SetKeyboardLayer(&layer);
            mWindow->addAndMakeVisible(*e);
        }
        hidden.setVisible(false);
        layer.order = {&first, &hidden, &second, &third};
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
    }

    void TearDown() override
    {
        if (mWindow != nullptr)
        {
            mWindow->removeAllChildren();
            mWindow->removeFromDesktop();
        }
        mWindow.reset();
        mJuce.reset();
    }

    /// Runs the message loop until `c` has the focus (or a time-out).
    static bool WaitForFocus(juce::Component& c)
    {
        for (int i = 0; i < 200 && !c.hasKeyboardFocus(false); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        return c.hasKeyboardFocus(false);
    }

    VirtualDisplay mDisplay;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<SmartComponent> mWindow;
    SmartComponent first{"First"}, hidden{"Hidden"}, second{"Second"}, third{"Third"};
    ListLayer layer;
};

} // namespace

TEST_F(SmartComponentFocus, TabSkipsHiddenAndWrapsToTheFirst)
{
    mWindow->toFront(true);
    EXPECT_TRUE(first.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_TRUE(WaitForFocus(second)); // the hidden element is passed over
    EXPECT_EQ(layer.visited, std::vector<SmartComponent*>{&hidden});

    // Shift+Tab with nothing focusable earlier: the layer's first element.
    layer.order = {&hidden, &first, &second};
    EXPECT_TRUE(first.keyPressed(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    layer.order = {&first, &second}; // first element now focusable
    EXPECT_TRUE(first.keyPressed(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(WaitForFocus(first));
}

TEST_F(SmartComponentFocus, TheCursorGoesBackToThePressOrToTheGivenPoint)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // pressed at (3.4, 4.6) of the element, released at (15, 15)
    const juce::MouseEvent release = MouseOn(second, {15.0f, 15.0f}, {3.4f, 4.6f});
    second.MoveMouseToPosition(release, std::nullopt);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(juce::Desktop::getMousePosition(), second.localPointToGlobal(juce::Point<int>(3, 5)));

    second.MoveMouseToPosition(release, juce::Point<int>(150, 90));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(150, 90));
}
