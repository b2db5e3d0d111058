// The tag rows of the button family.

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"
#include "jucecorvanelib/src/widgets/buttons/CircularButton.h"
#include "jucecorvanelib/src/widgets/buttons/ConfirmationButton.h"
#include "jucecorvanelib/src/widgets/buttons/ModulableButton.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

template <class Widget>
SmartComponent* CreateWidget(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return Widget::Create(element, title, builder.GetShared());
}
} // namespace

void AddButtonWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({{"button", &CreateWidget<Button>},
                               {"icon-button", &CreateWidget<Button>},
                               {"buttoncontrolled", &CreateWidget<ButtonControlled>},
                               {"icon-buttoncontrolled", &CreateWidget<ButtonControlled>},
                               {"circularbutton", &CreateWidget<CircularButton>},
                               {"modbutton", &CreateWidget<ModulableButton>},
                               {ConfirmationButton::kTag, &CreateWidget<ConfirmationButton>}});
}

} // namespace Corvane::JuceCorvaneLib
