#include "jucecorvanelib/src/widgets/sliders/StandAloneSliderWidgets.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/sliders/DoubleSlider.h"
#include "jucecorvanelib/src/widgets/sliders/HoverableSlider.h"
#include "jucecorvanelib/src/widgets/sliders/Joystick.h"
#include "jucecorvanelib/src/widgets/sliders/Scales.h"
#include "jucecorvanelib/src/widgets/sliders/Slider.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Stand-alone sliders, the joystick pad and the scale editor: one row each, the values through
// their own factories.
template <class Widget>
DeclarativeUI::SmartComponent* CreateStandAloneSlider(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                      const std::string& title, bool& buildChildren)
{
    buildChildren = false;
    return Widget::Create(element, title, builder.GetMidiAssignmentLookup(), builder.GetShared()).release();
}

// The joystick pad's own data children ("point" and the like) are passed over by the builder.
DeclarativeUI::SmartComponent* CreateJoystick(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                              const std::string& title, bool&)
{
    return Joystick::Create(element, title, builder.GetMidiAssignmentLookup(), builder.GetShared()).release();
}

DeclarativeUI::SmartComponent* CreateScales(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                            const std::string& title, bool&)
{
    return Scales::Create(element, title, builder.GetShared()).release();
}
} // namespace

void AddStandAloneSliderWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"knob", &CreateStandAloneSlider<Slider>},
                               {"fader", &CreateStandAloneSlider<Slider>},
                               {"double_knob", &CreateStandAloneSlider<DoubleSlider>},
                               {"double_fader", &CreateStandAloneSlider<DoubleSlider>},
                               {"hoverable_knob", &CreateStandAloneSlider<HoverableSlider>},
                               {"joystick", &CreateJoystick},
                               {"scales", &CreateScales}});
}

} // namespace Corvane::JuceCorvaneLib
