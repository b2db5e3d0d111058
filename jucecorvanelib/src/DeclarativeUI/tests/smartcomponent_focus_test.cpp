// Tab traversal through the keyboard layer (which candidates it accepts) and its shortcuts with real
// keyboard focus, and where the cursor is put back after a drag, in a window on a virtual X display
// of the test's own (skipped without Xvfb).

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "helpers/ElementTestTools.h"
#include "helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <map>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// A layer over a fixed traversal order, without shortcuts.
struct ListLayer : IAccessibilityLayer
{
    // Does not wrap: the last element going forward, the first going back, and an element not in
    // the list all give null. The caller then has to turn to GetFirstOrLastComponent.
    SmartComponent* GetNextComponent(SmartComponent* from, bool forward) override
    {
        const auto it = std::find(order.begin(), order.end(), from);
        if (it == order.end())
            return nullptr;
        if (forward)
            return it + 1 == order.end() ? nullptr : *(it + 1);
        return it == order.begin() ? nullptr : *(it - 1);
    }
    // The element reports candidates it passes over here, so visited lists the rejected ones in
    // order and stays empty when the first candidate is accepted.
    void SetCurrentComponent(SmartComponent* component) override { visited.push_back(component); }
    SmartComponent* GetFirstOrLastComponent(bool first) override
    {
        if (order.empty())
            return nullptr;
        return first ? order.front() : order.back();
    }
    SmartComponent* GetShortcutComponent(const std::string& keyDescription) override
    {
        // Noted before the lookup, so keys without a shortcut are counted as well.
        asked.push_back(keyDescription);
        const auto it = shortcuts.find(keyDescription);
        return it == shortcuts.end() ? nullptr : it->second;
    }

    // The layer owns none of these elements; a test must refill the list before using it again
    // once a listed element is gone.
    std::vector<SmartComponent*> order;
    std::vector<SmartComponent*> visited;
    std::map<std::string, SmartComponent*> shortcuts;
    std::vector<std::string> asked;
};

/// An element whose accessibility handler has the given role and may report the ignored state.
struct AccessibleCandidate : SmartComponent
{
    AccessibleCandidate(juce::AccessibilityRole r, bool ignored) : SmartComponent("Candidate"), role(r), ignoredState(ignored) {}

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        struct Handler : juce::AccessibilityHandler
        {
            Handler(juce::Component& c, juce::AccessibilityRole r, bool i) : juce::AccessibilityHandler(c, r), ignored(i) {}
            juce::AccessibleState getCurrentState() const override
            {
                const juce::AccessibleState state = juce::AccessibilityHandler::getCurrentState();
                // Adds the ignored flag to the normal state and leaves the role alone, so that the
                // two ways of being ignored can be tested separately.
                return ignored ? state.withIgnored() : state;
            }
            bool ignored;
        };
        return std::make_unique<Handler>(*this, role, ignoredState);
    }

    juce::AccessibilityRole role;
    bool ignoredState;
};

class SmartComponentFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first: without a display the set-up stops here, before JUCE and the window are
        // created.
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
        // Has to follow the loop, since addAndMakeVisible has just shown all four elements.
        hidden.setVisible(false);
        layer.order = {&first, &hidden, &second, &third};
        // Gives the window a native peer, without which its children could not take real keyboard
        // focus.
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
    }

    void TearDown() override
    {
        // The window is null when SetUp stopped for want of a display.
        if (mWindow != nullptr)
        {
            // The four elements are fixture members and outlive the window, so they are taken out
            // before it is destroyed. JUCE goes last, after the window.
            mWindow->removeAllChildren();
            mWindow->removeFromDesktop();
        }
        mWindow.reset();
        mJuce.reset();
    }

    /// Runs the message loop until `c` has the focus (or a time-out).
    static bool WaitForFocus(juce::Component& c)
    {
        // Focus arrives through window-system messages, so the loop has to run for it: up to 200
        // turns of 10 ms, about two seconds. Passing false asks for the component itself, not for
        // one of its children.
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
    // Going back from first reaches only hidden, and the layer's first element is hidden as well.
    // Nothing can take the focus, yet the key still counts as handled.
    EXPECT_TRUE(first.keyPressed(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    layer.order = {&first, &second}; // first element now focusable
    // Nothing precedes first now, so the search falls back to the layer's first element, which is
    // first itself. The focus was on second, so its arrival is a visible change.
    EXPECT_TRUE(first.keyPressed(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(WaitForFocus(first));
}

TEST_F(SmartComponentFocus, TheCursorGoesToTheEventOrToTheGivenPoint)
{
    // Gives the new window time to appear before the cursor is placed relative to it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // pressed at (3.4, 4.6) of the element, released at (15.4, 14.6)
    const juce::MouseEvent release = MouseOn(second, {15.4f, 14.6f}, {3.4f, 4.6f});
    second.MoveMouseToPosition(release, std::nullopt);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // The release point counts, not the press, and it is rounded: (15.4, 14.6) becomes (15, 15),
    // where truncation would give (15, 14). The element starts at (20, 20) on the screen, so the
    // cursor lands on (35, 35).
    EXPECT_EQ(juce::Desktop::getMousePosition(), second.localPointToGlobal(juce::Point<int>(15, 15)));

    // A given point is taken as screen coordinates and replaces the event's position.
    second.MoveMouseToPosition(release, juce::Point<int>(150, 90));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(150, 90));
}

TEST_F(SmartComponentFocus, TabAcceptsOnlyCandidatesThatCanReactAndAreNotIgnoredForAccessibility)
{
    mWindow->toFront(true);
    struct Case
    {
        const char* what;
        juce::AccessibilityRole role;
        bool ignoredState;
        bool disabled;
        bool parentDisabled;
        bool reactsWhenDisabled;
        bool focused; ///< the candidate gets the focus; otherwise the search goes on to the next
    };
    const auto unspecified = juce::AccessibilityRole::unspecified;
    const Case cases[] = {
        {"plain", unspecified, false, false, false, false, true},
        {"disabled", unspecified, false, true, false, false, false},
        // JUCE: a component whose own disabled flag is set wants no keyboard focus.
        {"disabled, reacting", unspecified, false, true, false, true, false},
        // Accepted, but JUCE focuses no enabled element in a disabled parent: Tab must not stay there.
        {"in a disabled parent, reacting", unspecified, false, false, true, true, false},
        {"in a disabled parent", unspecified, false, false, true, false, false},
        {"ignored role", juce::AccessibilityRole::ignored, false, false, false, false, false},
        {"ignored state", unspecified, true, false, false, false, false},
        {"ignored role, in a disabled parent, reacting", juce::AccessibilityRole::ignored, false, false, true, true, false},
        {"ignored state, in a disabled parent, reacting", unspecified, true, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A holder between window and candidate allows the candidate's parent to be disabled
        // without disabling first and third, which the search also needs.
        SmartComponent holder("Holder");
        holder.setBounds(40, 40, 40, 40);
        AccessibleCandidate candidate(c.role, c.ignoredState);
        candidate.setBounds(0, 0, 20, 20);
        candidate.setWantsKeyboardFocus(true);
        candidate.SetKeyboardLayer(&layer);
        candidate.SetReactWhenDisabled(c.reactsWhenDisabled);
        candidate.setEnabled(!c.disabled);
        holder.setEnabled(!c.parentDisabled);
        holder.addAndMakeVisible(candidate);
        mWindow->addAndMakeVisible(holder);
        // The list points to a candidate that lives for one pass only, so it is rebuilt here each
        // time, with third behind it to catch the focus when the candidate is refused.
        layer.order = {&first, &candidate, &third};
        layer.visited.clear();

        // The previous pass left the focus elsewhere. Starting from first makes the later wait
        // prove that Tab moved it.
        first.grabKeyboardFocus();
        ASSERT_TRUE(WaitForFocus(first));
        EXPECT_TRUE(first.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
        if (c.focused)
        {
            EXPECT_TRUE(layer.visited.empty()) << "the search ends at the candidate";
            EXPECT_TRUE(WaitForFocus(candidate));
        }
        else
        {
            // Exactly one entry: the candidate was tried once, and the search then ended at third.
            EXPECT_EQ(layer.visited, std::vector<SmartComponent*>{&candidate});
            EXPECT_TRUE(WaitForFocus(third));
        }
        // Both objects end with this pass, so they are unlinked from the window, which lives on.
        holder.removeAllChildren();
        mWindow->removeChildComponent(&holder);
    }
}

TEST_F(SmartComponentFocus, AShortcutFocusesItsElement)
{
    mWindow->toFront(true);
    const juce::KeyPress save('S', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    // The map is keyed by JUCE's text description of the key press, so the element has to ask with
    // the same text for the shortcut to be found.
    layer.shortcuts[save.getTextDescription().toStdString()] = &third;

    EXPECT_TRUE(first.keyPressed(save));
    ASSERT_EQ(layer.asked.size(), 1u);
    // Turning the text back into a key press shows that it kept both modifiers along with the
    // letter.
    EXPECT_EQ(juce::KeyPress::createFromDescription(juce::String(layer.asked[0])), save);
    EXPECT_TRUE(WaitForFocus(third));

    // A key bound to nothing falls through to the element's own keys: none here.
    EXPECT_FALSE(first.keyPressed(juce::KeyPress('q')));
    // The unbound key was looked up too, and the focus stays where the shortcut put it.
    EXPECT_EQ(layer.asked.size(), 2u);
    EXPECT_TRUE(third.hasKeyboardFocus(false));
}
