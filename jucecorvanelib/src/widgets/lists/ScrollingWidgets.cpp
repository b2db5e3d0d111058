#include "jucecorvanelib/src/widgets/lists/ScrollingWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/SlotViewRoot.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"
#include "jucecorvanelib/src/widgets/lists/BaseViewOpenGLAdapter.h"
#include "jucecorvanelib/src/widgets/lists/BlurableComponent.h"
#include "jucecorvanelib/src/widgets/lists/DynaList.h"
#include "jucecorvanelib/src/widgets/lists/Led.h"
#include "jucecorvanelib/src/widgets/lists/SCList.h"
#include "jucecorvanelib/src/widgets/lists/UndoSystemDisplay.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableHeader.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// The blurable container has no attributes of its own: it is made from the title alone.
DeclarativeUI::SmartComponent* CreateBlurable(DeclarativeUI::UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new BlurableComponent(title);
}
} // namespace

void AddListsWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"led", &CreateWidgetOf<Led>},
                               {"zoomablecomponent", &CreateWidgetOf<ZoomableComponent>},
                               {"zoomableheader", &CreateWidgetOf<ZoomableHeader>},
                               {"sclist", &CreateWidgetOf<SCList>},
                               {"dynalist", &CreateWidgetOf<DynaList>},
                               {"blurable-component", &CreateBlurable},
                               {DeclarativeUI::kSlotViewRootTag, &CreateWidgetOf<BaseViewOpenGLAdapter>}});
    AddUndoSystemWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
