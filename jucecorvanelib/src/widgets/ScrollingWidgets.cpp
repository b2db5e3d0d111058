#include "jucecorvanelib/src/widgets/ScrollingWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/SlotViewRoot.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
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
/// The row of a widget class with `Create(element, title, shared)`.
template <class Widget>
DeclarativeUI::SmartComponent* CreateWidget(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                            const std::string& title, bool&)
{
    return Widget::Create(element, title, builder.GetShared());
}

/// The blurable container has no attributes of its own: it is made from the title alone.
DeclarativeUI::SmartComponent* CreateBlurable(DeclarativeUI::UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new BlurableComponent(title);
}
} // namespace

void AddScrollingWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"led", &CreateWidget<Led>},
                               {"zoomablecomponent", &CreateWidget<ZoomableComponent>},
                               {"zoomableheader", &CreateWidget<ZoomableHeader>},
                               {"sclist", &CreateWidget<SCList>},
                               {"dynalist", &CreateWidget<DynaList>},
                               {"blurable-component", &CreateBlurable},
                               {DeclarativeUI::kSlotViewRootTag, &CreateWidget<BaseViewOpenGLAdapter>}});
}

} // namespace Corvane::JuceCorvaneLib
