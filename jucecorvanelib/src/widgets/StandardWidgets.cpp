#include "jucecorvanelib/src/widgets/StandardWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"
#include "jucecorvanelib/src/widgets/sliders/Sliders.h"

namespace Corvane::JuceCorvaneLib
{

// Each family keeps its rows beside its classes and adds them here with one call.
void AddStandardWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    AddSliderWidgetCreators(builder);
    AddImageButtonWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
