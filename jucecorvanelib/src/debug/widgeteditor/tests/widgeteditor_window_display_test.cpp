// The widget editor's window on a virtual X display: the authored GUI builds and shows the
// catalog in a visible window; a GUI without a panel logs the failed build with the file's path
// and leaves the window hidden, for its owner to drop; the close button runs the callback.

#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditor.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorAdvancedPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorCatalogPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorWindow.h"
#include "jucecorvanelib/src/debug/widgeteditor/tests/helpers/WidgetEditorFixture.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/OnVirtualDisplay.h"
#include "jucecorvanelib/src/basics/BasicUIBuilder.h"

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::Debug;

namespace
{

class WidgetEditorWindowDisplay : public test::OnVirtualDisplay<test::WidgetEditorFixture>
{
protected:
    void SetUp() override
    {
        if (display == nullptr)
            GTEST_SKIP() << "no virtual display under the address sanitizer";
    }
};

TEST_F(WidgetEditorWindowDisplay, TheAuthoredGuiOpensTheWindowOnTheCatalog)
{
    AddTemplate("buttons", "a.xml", R"(<smartcomponent title="a" x="0" y="0" w="20" h="20" bg-color="#FFFF0000"/>)");
    auto window = std::make_unique<WidgetEditorWindow>(true, &mContext);
    ASSERT_TRUE(window->IsGuiBuilt());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isAlwaysOnTop());
    EXPECT_EQ(window->getName(), "Widget Editor");
    EXPECT_EQ(window->GetGuiFilePath(), mTree.Root() + "/gui_xml/gui-widget-editor-generated.xml");
    ASSERT_NE(window->GetCatalogPanel(), nullptr);
    ASSERT_NE(window->GetAdvancedPanel(), nullptr);
    EXPECT_EQ(window->GetWidgetEditor()->GetAdvancedPanel(), window->GetAdvancedPanel());
    EXPECT_EQ(window->GetCatalogPanel()->GetVisibleCells().size(), 1u);
    EXPECT_TRUE(window->GetBuilder()->FindComponent("catalog-panel")->isVisible());
    EXPECT_FALSE(window->GetBuilder()->FindComponent("advanced-editor-panel")->isVisible());
    EXPECT_EQ(window->GetWidgetEditor(), window->getContentComponent());
    EXPECT_EQ(window->GetWidgetEditor()->getBounds(), window->getContentComponent()->getBounds());
    EXPECT_EQ(window->getBackgroundColour(), juce::Colour(0xFF1B1B20));
    const int buttons = juce::ComponentPeer::windowHasCloseButton | juce::ComponentPeer::windowHasMinimiseButton |
                        juce::ComponentPeer::windowHasMaximiseButton;
    EXPECT_EQ(window->getDesktopWindowStyleFlags() & buttons, buttons);
    const juce::Displays::Display* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(screen, nullptr);
    EXPECT_LE(window->getBounds().getCentre().getDistanceFrom(screen->userArea.getCentre()), 1) << "centred";

    // What the debug tool does with a pick.
    WidgetEditorAdvancedPanel& panel = *window->GetAdvancedPanel();
    panel.ClearDefinition();
    panel.LoadComponentDefinition("solo");
    panel.ShowDefinition();
    EXPECT_EQ(panel.GetStyles().size(), 2u);

    int closes = 0;
    window->SetCloseCallback([&closes] { ++closes; });
    window->closeButtonPressed();
    EXPECT_EQ(closes, 1);
    window.reset();
    EXPECT_EQ(BasicUIBuilder::GetLiveBuilderCount(), 0);
}

DeclarativeUI::SmartComponent* CreateMainOnly(DeclarativeUI::UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new DeclarativeUI::SmartComponent(title);
}

TEST_F(WidgetEditorWindowDisplay, TheWindowsBuilderKnowsTheRowsOfThePluginsMainBuilder)
{
    ASSERT_NE(mContext.mMain, nullptr);
    mContext.mMain->AddWidgetCreators({{"main-only-widget", &CreateMainOnly}});
    auto window = std::make_unique<WidgetEditorWindow>(true, &mContext);
    ASSERT_TRUE(window->IsGuiBuilt());
    EXPECT_EQ(window->GetBuilder()->FindWidgetCreator("main-only-widget"), &CreateMainOnly);
    window.reset();

    IPresetManager none;
    WidgetEditorWindow alone(true, &none);
    EXPECT_TRUE(alone.IsGuiBuilt()) << "a context without a main builder keeps the basic rows";
    EXPECT_EQ(alone.GetBuilder()->FindWidgetCreator("main-only-widget"), nullptr);
}

TEST_F(WidgetEditorWindowDisplay, AGuiWithoutTheCatalogLogsTheFailureAndStaysHidden)
{
    std::string text = ReadFileToString(mTree.Path("gui_xml/gui-widget-editor-generated.xml"));
    const std::string title = "title=\"catalog-panel\"";
    text.replace(text.find(title), title.size(), "title=\"no-catalog\"");
    const std::string path = mTree.Touch("gui_xml/broken.xml", text);

    LogCapture log({"gui"});
    WidgetEditorWindow window(false, &mContext, path);
    EXPECT_FALSE(window.IsGuiBuilt());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.isAlwaysOnTop());
    EXPECT_EQ(window.GetCatalogPanel(), nullptr);
    EXPECT_TRUE(log.HasLocatedMessage(
        "gui", CLog::kError, "WidgetEditorWindow",
        "Condition failed  => isGuiXmlOK\nin file : WidgetEditor:114\nBuild ui failed for file " + path));
}

} // namespace
