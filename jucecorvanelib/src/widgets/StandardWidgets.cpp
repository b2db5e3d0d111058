#include "jucecorvanelib/src/widgets/StandardWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"

namespace Corvane::JuceCorvaneLib
{

// Each family keeps its rows beside its classes and adds them here with one call.
void AddStandardWidgetCreators(DeclarativeUI::UIBuilder& /*builder*/)
{
}

} // namespace Corvane::JuceCorvaneLib
