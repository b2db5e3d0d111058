#include "jucecorvanelib/src/widgets/StandardWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/actions/ClickAndDragSelector.h"
#include "jucecorvanelib/src/widgets/actions/Layout.h"
#include "jucecorvanelib/src/widgets/actions/MouseBoundsScroll.h"
#include "jucecorvanelib/src/widgets/actions/MultiEnvAutoZoom.h"
#include "jucecorvanelib/src/widgets/actions/TabbedGroupControllers.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
DeclarativeUI::ISmartComponentListener* CreateLayout(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                     const std::string& title)
{
    auto* layout = new Layout(title, Layout::GetLayoutAttribute(element, title, builder.GetShared()));
    builder.AddLayout(layout);
    return layout;
}
} // namespace

void AddWidgetActionCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddActionCreators({
        {"click_and_drag_selector", &DeclarativeUI::UIBuilder::CreateActionOf<ClickAndDragSelector>},
        {"layout", &CreateLayout},
        {"mouseboundsscroll", &DeclarativeUI::UIBuilder::CreateActionOf<MouseBoundsScroll>},
        {"multienvautozoom", &DeclarativeUI::UIBuilder::CreateActionOf<MultiEnvAutoZoom>},
        {"resizable_tabbed_group", &CreateResizableTabbedGroupAction},
        {"sliding_tabbed_group", &CreateSlidingTabbedGroupAction},
        {"tabbed_group", &CreateTabbedGroupAction},
    });
}

} // namespace Corvane::JuceCorvaneLib
