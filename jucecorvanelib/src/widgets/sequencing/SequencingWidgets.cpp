#include "jucecorvanelib/src/widgets/sequencing/SequencingWidgets.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"
#include "jucecorvanelib/src/widgets/sequencing/FreeVelocityRoll.h"
#include "jucecorvanelib/src/widgets/sequencing/GLAnimatedImage.h"
#include "jucecorvanelib/src/widgets/sequencing/RivozRoll.h"
#include "jucecorvanelib/src/widgets/sequencing/RivozRuler.h"
#include "jucecorvanelib/src/widgets/sequencing/TranceGateSequencerEditor.h"
#include "jucecorvanelib/src/widgets/sequencing/VelocityRollWithFloatParams.h"

namespace Corvane::JuceCorvaneLib
{

void AddSequencingWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    AddFreeRivozRollWidgetCreators(builder);
    builder.AddWidgetCreators({
        {RivozRoll::kTag, &CreateWidgetOf<RivozRoll>},
        {GLAnimatedImage::kTag, &CreateWidgetOf<GLAnimatedImage>},
        {RivozRuler::kTag, &CreateWidgetOf<RivozRuler>},
        {TranceGateSequencerEditor::kTag, &CreateWidgetOf<TranceGateSequencerEditor>},
        {VelocityRollWithFloatParams::kTag, &CreateWidgetOf<VelocityRollWithFloatParams>},
    });
}

} // namespace Corvane::JuceCorvaneLib
