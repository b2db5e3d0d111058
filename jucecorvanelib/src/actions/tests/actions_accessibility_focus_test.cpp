// Tab, Shift+Tab and shortcuts through the accessibility layers of a built GUI, with real
// keyboard focus in a window on a virtual X display of the test's own (skipped without Xvfb).

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/UIActionsFakes.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using DeclarativeUI::ActionsBuilder;
using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kGui = R"(<gui><components x="0" y="0" w="100" h="20">
  <smartcomponent title="a" x="0" y="0" w="10" h="10"/><smartcomponent title="b" x="10" y="0" w="10" h="10"/>
  <smartcomponent title="c" x="20" y="0" w="10" h="10"/><smartcomponent title="d" x="30" y="0" w="10" h="10"/>
  <smartcomponent title="e" x="40" y="0" w="10" h="10"/>
</components><actions>
  <accessibilitylayer title="Main Layer">
    <accessibilitylayer title="Second"/>
    <accessibilitylayer title="First"/>
  </accessibilitylayer>
  <accessibilitylayer title="First"><smartcomponent title="b"/><smartcomponent title="a"/></accessibilitylayer>
  <accessibilitylayer title="Second" keep-focus="KEEP">
    <smartcomponent title="c"/><smartcomponent title="d"/><smartcomponent title="e" shortcut="Ctrl+Shift+S"/>
  </accessibilitylayer>
</actions></gui>)";

class AccessibilityFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
        Resources::GetInstance().SetResourcesFolder(DeclarativeUI::kUIBuilderData);
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        mRoot = std::make_unique<SmartComponent>("root");
        mRoot->setBounds(10, 10, 100, 20);
    }

    void TearDown() override
    {
        mBuilder.reset();
        if (mRoot != nullptr)
        {
            mRoot->removeFromDesktop();
            mRoot->DeleteAllChildren();
        }
        mRoot.reset();
        mJuce.reset();
    }

    /// Builds kGui, with the number constant KEEP that "keep-focus" reads, into the window and focuses "a".
    void Show(bool keepFocus)
    {
        mBuilder = std::make_unique<ActionsBuilder>(nullptr, nullptr, mRoot.get(), 0);
        std::string gui = kGui;
        gui.replace(gui.find("<components"), 0,
                    std::string("<constants><double name=\"KEEP\" value=\"") + (keepFocus ? "1" : "0") +
                        "\"/></constants>");
        ASSERT_TRUE(mBuilder->BuildText(gui)) << mBuilder->GetLastError();
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        mRoot->toFront(true);
        Widget("a")->grabKeyboardFocus();
        ASSERT_EQ(Focused(), "a");
    }

    SmartComponent* Widget(const std::string& name) const { return mBuilder->FindComponent(name); }

    /// The name of the component that has the focus once the message loop has run.
    static std::string Focused()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        juce::Component* c = juce::Component::getCurrentlyFocusedComponent();
        return c == nullptr ? std::string("none") : c->getName().toStdString();
    }

    /// Sends a key press to the window, as the windowing system does.
    std::string Press(const juce::KeyPress& key)
    {
        mRoot->getPeer()->handleKeyPress(key);
        return Focused();
    }

    VirtualDisplay mDisplay;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<ActionsBuilder> mBuilder;
};

const juce::KeyPress kTab(juce::KeyPress::tabKey);
const juce::KeyPress kShiftTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

TEST_F(AccessibilityFocus, TabAndShiftTabFollowTheDeclaredOrderAcrossNestedLayers)
{
    Show(false);
    // "First" was declared second inside the main layer, so "Second" (c d e) comes before it (b a).
    std::vector<std::string> forward;
    for (int i = 0; i < 6; ++i)
        forward.push_back(Press(kTab));
    EXPECT_EQ(forward, (std::vector<std::string>{"c", "d", "e", "b", "a", "c"}));
    std::vector<std::string> backward;
    for (int i = 0; i < 6; ++i)
        backward.push_back(Press(kShiftTab));
    EXPECT_EQ(backward, (std::vector<std::string>{"a", "b", "e", "d", "c", "a"}));

    const juce::KeyPress save('S', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    EXPECT_EQ(Press(save), "e");
}

TEST_F(AccessibilityFocus, AKeepFocusLayerKeepsTabInsideAndADeletedComponentPassesTheFocusOn)
{
    Show(true);
    EXPECT_EQ(Press(kTab), "c");
    EXPECT_EQ(Press(kTab), "d");
    EXPECT_EQ(Press(kTab), "e");
    EXPECT_EQ(Press(kTab), "c") << "the layer keeps the focus while its components show";

    Widget("c")->grabKeyboardFocus();
    ASSERT_EQ(Focused(), "c");
    mRoot->DeleteChild(Widget("c"));
    EXPECT_EQ(Focused(), "d") << "the focus moves on before the component leaves";
    EXPECT_EQ(Press(kShiftTab), "e") << "d is first now: the layer wraps backwards instead of reaching c";
}

} // namespace
