#include "jucecorvanelib/src/widgets/sequencing/SequencingWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/WidgetRows.h"
#include "jucecorvanelib/src/widgets/sequencing/RivozRoll.h"

namespace Corvane::JuceCorvaneLib
{

void AddSequencingWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {RivozRoll::kTag, &CreateWidgetOf<RivozRoll>},
    });
}

} // namespace Corvane::JuceCorvaneLib
