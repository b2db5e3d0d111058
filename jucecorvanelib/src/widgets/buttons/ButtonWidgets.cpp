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

} // namespace

void AddButtonWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({{"button", &UIBuilder::CreateSharedWidget<Button>},
                               {"icon-button", &UIBuilder::CreateSharedWidget<Button>},
                               {"buttoncontrolled", &UIBuilder::CreateSharedWidget<ButtonControlled>},
                               {"icon-buttoncontrolled", &UIBuilder::CreateSharedWidget<ButtonControlled>},
                               {"circularbutton", &UIBuilder::CreateSharedWidget<CircularButton>},
                               {"modbutton", &UIBuilder::CreateSharedWidget<ModulableButton>},
                               {ConfirmationButton::kTag, &UIBuilder::CreateSharedWidget<ConfirmationButton>}});
}

} // namespace Corvane::JuceCorvaneLib
