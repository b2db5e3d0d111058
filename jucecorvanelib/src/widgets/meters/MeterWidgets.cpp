#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/meters/LiveClock.h"
#include "jucecorvanelib/src/widgets/meters/VelocityViewer.h"
#include "jucecorvanelib/src/widgets/meters/ImageVuMeter.h"
#include "jucecorvanelib/src/widgets/meters/SoftVuMeter.h"
#include "jucecorvanelib/src/widgets/meters/VuMeter.h"
#include "jucecorvanelib/src/widgets/meters/VuMeterClip.h"
#include "jucecorvanelib/src/widgets/meters/VuMeterPeakDisplay.h"

#include <type_traits>

namespace Corvane::JuceCorvaneLib
{

namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

// Only the soft meter reads its child elements (its colour zones); the builder builds the
// children of the others.
template <class View>
SmartComponent* CreateVuView(UIBuilder& builder, const XmlNode* element, const std::string& title, bool& children)
{
    SmartComponent* view = IVuMeter::Create<View>(element, title, builder.GetShared());
    if constexpr (std::is_same_v<View, SoftVuMeter>)
        children = false;
    return view;
}

template <class Widget>
SmartComponent* CreateWidget(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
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
