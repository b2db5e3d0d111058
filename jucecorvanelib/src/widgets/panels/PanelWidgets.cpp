#include "jucecorvanelib/src/widgets/panels/PanelWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/panels/AWindow.h"
#include "jucecorvanelib/src/widgets/panels/AboutPanel.h"
#include "jucecorvanelib/src/widgets/panels/LoggerOutputView.h"
#include "jucecorvanelib/src/widgets/panels/ScaleCornerComponent.h"
#include "jucecorvanelib/src/widgets/panels/StatusBar.h"
#include "jucecorvanelib/src/widgets/panels/WebBrowser.h"
#include "jucecorvanelib/src/widgets/panels/WindowResizerButton.h"

#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

namespace
{

SmartComponent* CreateTopLevel(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    auto component = std::make_unique<ATopLevelComponent>(title, ATopLevelComponent::kCenterOnOpening);
    component->ReadTopLevelAttributes(element, title, builder.GetShared());
    return component.release();
}

SmartComponent* CreateWindow(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    DeclarativeUI::SShared& shared = builder.GetShared();
    WindowSettings settings = MakeDefaultWindowSettings();
    AWindow::ReadWindowAttributes(element, title, shared, settings);
    auto window = std::make_unique<AWindow>(title, settings);
    window->ReadTopLevelAttributes(element, title, shared);
    return window.release();
}

SmartComponent* CreateAboutPanel(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new AboutPanel(title);
}

} // namespace

void AddPanelsWidgetCreators(UIBuilder& builder)
{
    AddCornerWidgetCreators(builder);
    builder.AddWidgetCreators(
        {{"toplevel", &CreateTopLevel}, {"window", &CreateWindow}, {"aboutpanel", &CreateAboutPanel}});
    AddStatusBarWidgetCreators(builder);
    AddLoggerOutputWidgetCreators(builder);
    AddWebBrowserWidgetCreators(builder);
    AddWindowResizerWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
