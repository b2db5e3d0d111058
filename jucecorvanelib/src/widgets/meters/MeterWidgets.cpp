#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/meters/LiveClock.h"
#include "jucecorvanelib/src/widgets/meters/VelocityViewer.h"
#include "jucecorvanelib/src/widgets/meters/ImageVuMeter.h"
#include "jucecorvanelib/src/widgets/meters/SoftVuMeter.h"
#include "jucecorvanelib/src/widgets/meters/VuMeter.h"
#include "jucecorvanelib/src/widgets/meters/VuMeterClip.h"
#include "jucecorvanelib/src/widgets/meters/VuMeterPeakDisplay.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

// The meters' child elements (colour zones) are their own description, never built.
template <class View>
SmartComponent* CreateVuView(UIBuilder& builder, const XmlNode* element, const std::string& title, bool& children)
{
    children = false;
    return IVuMeter::Create<View>(element, title, builder.GetShared());
}

template <class Widget>
SmartComponent* CreateWidget(UIBuilder& builder, const XmlNode* element, const std::string& title, bool& children)
{
    children = false;
    return Widget::Create(element, title, builder.GetShared());
}

SmartComponent* CreateVelocityViewer(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new VelocityViewer(title);
}
} // namespace

void AddMetersWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({{"softvumeter", &CreateVuView<SoftVuMeter>},
                               {"imagevumeter", &CreateVuView<ImageVuMeter>},
                               {"vumeter", &CreateWidget<VuMeter>},
                               {"vumeterclip", &CreateWidget<VuMeterClip>},
                               {"vumeterpeak", &CreateWidget<VuMeterPeakDisplay>},
                               {VelocityViewer::kTag, &CreateVelocityViewer},
                               {"liveclock", &CreateWidget<LiveClock>}});
}

} // namespace Corvane::JuceCorvaneLib
