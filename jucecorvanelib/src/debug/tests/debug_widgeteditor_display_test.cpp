// The widget editor as the debug tool opens it, on a virtual X display: its button twice opens one
// window (native title bar, not on top), the open flag opens it at once, an Alt-click on a component
// of the main GUI shows that component's definition, the close button forgets the window, and a
// window whose GUI did not build is dropped so that the next click tries again.

#include "jucecorvanelib/src/debug/DebugController.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorAdvancedPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/tests/helpers/WidgetEditorFixture.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/tests/helpers/LogCapture.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::Debug;
using DeclarativeUI::MouseOn;

namespace
{

class WidgetEditorFromTheTool : public test::WidgetEditorFixture
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "not under AddressSanitizer (X client library)";
#endif
        if (!sDisplay.IsReady())
            GTEST_SKIP() << "no virtual X display (Xvfb) on this machine";
    }
    // A display of its own, as the program's other suite has.
    static inline VirtualDisplay sDisplay{"1920x1080x24"};
    static void Click(DebugController& tool, SmartComponent& c, juce::ModifierKeys mods = {})
    {
        tool.onSmartComponentClicked(&c, MouseOn(c, {1, 1}, {1, 1}, mods.withFlags(juce::ModifierKeys::leftButtonModifier)));
    }
};

TEST_F(WidgetEditorFromTheTool, TheButtonTwiceOpensOneWindowThatFollowsThePicks)
{
    DebugController tool(&mContext, false);
    EXPECT_EQ(tool.GetWidgetEditorWindow(), nullptr);
    Click(tool, tool.GetWidgetEditorButton());
    WidgetEditorWindow* window = tool.GetWidgetEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isUsingNativeTitleBar());
    EXPECT_FALSE(window->isAlwaysOnTop());
    Click(tool, tool.GetWidgetEditorButton());
    EXPECT_EQ(tool.GetWidgetEditorWindow(), window) << "one window";

    // An editor component named as one of the main GUI's elements.
    SmartComponent picked("picked");
    Click(tool, picked, juce::ModifierKeys::altModifier);
    EXPECT_EQ(tool.GetSelectedComponent(), &picked);
    WidgetEditorAdvancedPanel& panel = *window->GetAdvancedPanel();
    EXPECT_NE(panel.GetDefinition().find("title=\"picked\""), std::string::npos) << panel.GetDefinition();
    EXPECT_FALSE(panel.GetStyles().empty());
    tool.DeselectComponent();

    window->closeButtonPressed();
    EXPECT_EQ(tool.GetWidgetEditorWindow(), nullptr);
}

TEST_F(WidgetEditorFromTheTool, TheOpenFlagOpensItWithTheTool)
{
    DebugController tool(&mContext, true);
    ASSERT_NE(tool.GetWidgetEditorWindow(), nullptr);
    EXPECT_TRUE(tool.GetWidgetEditorWindow()->IsGuiBuilt());
}

TEST_F(WidgetEditorFromTheTool, AWindowWhoseGuiFailedIsDroppedAndTheNextClickRetries)
{
    const std::string authored = ReadFileToString(mTree.Path("gui_xml/gui-widget-editor-generated.xml"));
    mTree.Touch("gui_xml/gui-widget-editor-generated.xml", "<rootnode><components");
    DebugController tool(&mContext, false);
    {
        LogCapture log({"gui"});
        Click(tool, tool.GetWidgetEditorButton());
        EXPECT_EQ(tool.GetWidgetEditorWindow(), nullptr);
        EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "[Debug Tool] The widget editor's GUI did not build"));
    }
    mTree.Touch("gui_xml/gui-widget-editor-generated.xml", authored);
    Click(tool, tool.GetWidgetEditorButton());
    ASSERT_NE(tool.GetWidgetEditorWindow(), nullptr);
    EXPECT_TRUE(tool.GetWidgetEditorWindow()->isVisible());
}

} // namespace
