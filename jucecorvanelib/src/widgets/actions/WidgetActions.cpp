#include "jucecorvanelib/src/widgets/StandardWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/actions/MouseBoundsScroll.h"
#include "jucecorvanelib/src/widgets/actions/MultiEnvAutoZoom.h"

namespace Corvane::JuceCorvaneLib
{

void AddWidgetActionCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddActionCreators({
        {"mouseboundsscroll", &DeclarativeUI::UIBuilder::CreateActionOf<MouseBoundsScroll>},
        {"multienvautozoom", &DeclarativeUI::UIBuilder::CreateActionOf<MultiEnvAutoZoom>},
    });
}

} // namespace Corvane::JuceCorvaneLib
