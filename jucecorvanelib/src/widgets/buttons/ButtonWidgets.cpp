// The tag rows of the button family.

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"
#include "jucecorvanelib/src/widgets/buttons/CircularButton.h"
#include "jucecorvanelib/src/widgets/buttons/ConfirmationButton.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"
#include "jucecorvanelib/src/widgets/buttons/ModulableButton.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

} // namespace

void AddButtonsWidgetCreators(UIBuilder& builder)
{
    AddImageButtonWidgetCreators(builder);
    builder.AddWidgetCreators({{"button", &CreateWidgetOf<Button>},
                               {"icon-button", &CreateWidgetOf<Button>},
                               {"buttoncontrolled", &CreateWidgetOf<ButtonControlled>},
                               {"icon-buttoncontrolled", &CreateWidgetOf<ButtonControlled>},
                               {"circularbutton", &CreateWidgetOf<CircularButton>},
                               {"modbutton", &CreateWidgetOf<ModulableButton>},
                               {ConfirmationButton::kTag, &CreateWidgetOf<ConfirmationButton>}});
}

} // namespace Corvane::JuceCorvaneLib
