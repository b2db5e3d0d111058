#include "jucecorvanelib/src/MultiColumnBrowser/MultiColumnBrowser.h"

#include "jucecorvanelib/src/MultiColumnBrowser/MCBDispatcher.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBSeparator.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

namespace Corvane::JuceCorvaneLib
{

void AddMultiColumnBrowserCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {MCBSeparator::kTag, &CreateWidgetOf<MCBSeparator>},
        {MCBDispatcher::kTag, &CreateWidgetOf<MCBDispatcher>},
    });
}

} // namespace Corvane::JuceCorvaneLib
