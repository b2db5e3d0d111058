#include "jucecorvanelib/src/widgets/ScrollingWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/SlotViewRoot.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/WidgetRows.h"
#include "jucecorvanelib/src/widgets/BaseViewOpenGLAdapter.h"
#include "jucecorvanelib/src/widgets/BlurableComponent.h"
#include "jucecorvanelib/src/widgets/DynaList.h"
#include "jucecorvanelib/src/widgets/Led.h"
#include "jucecorvanelib/src/widgets/SCList.h"
#include "jucecorvanelib/src/widgets/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/ZoomableHeader.h"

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

void AddScrollingWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"led", &CreateWidgetOf<Led>},
                               {"zoomablecomponent", &CreateWidgetOf<ZoomableComponent>},
                               {"zoomableheader", &CreateWidgetOf<ZoomableHeader>},
                               {"sclist", &CreateWidgetOf<SCList>},
                               {"dynalist", &CreateWidgetOf<DynaList>},
                               {"blurable-component", &CreateBlurable},
                               {DeclarativeUI::kSlotViewRootTag, &CreateWidgetOf<BaseViewOpenGLAdapter>}});
}

} // namespace Corvane::JuceCorvaneLib
