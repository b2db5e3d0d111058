#include "jucecorvanelib/src/widgets/ScrollingWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/Led.h"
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
} // namespace

void AddScrollingWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"led", &CreateWidget<Led>},
                               {"zoomablecomponent", &CreateWidget<ZoomableComponent>},
                               {"zoomableheader", &CreateWidget<ZoomableHeader>}});
}

} // namespace Corvane::JuceCorvaneLib
