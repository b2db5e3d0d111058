#include "jucecorvanelib/src/widgets/patterns/PatternAndHighlightWidgets.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"
#include "jucecorvanelib/src/widgets/patterns/CopyIcon.h"
#include "jucecorvanelib/src/widgets/patterns/DispersionPanel.h"
#include "jucecorvanelib/src/widgets/patterns/HighlightContainer.h"
#include "jucecorvanelib/src/widgets/patterns/HighlightMenu.h"
#include "jucecorvanelib/src/widgets/patterns/OpenGLSlider.h"
#include "jucecorvanelib/src/widgets/patterns/PartialSelector.h"
#include "jucecorvanelib/src/widgets/patterns/RhythmicPatternEditor.h"
#include "jucecorvanelib/src/widgets/patterns/StepSequencer.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

SmartComponent* CreateStepSequencer(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return StepSequencer::Create(element, title, builder.GetMidiAssignmentLookup(), builder.GetShared());
}

SmartComponent* CreateOpenGLSlider(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                   bool& buildChildren)
{
    buildChildren = false;
    return OpenGLSlider::Create(element, title, builder.GetMidiAssignmentLookup(), builder.GetShared()).release();
}

} // namespace

void AddPatternsWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {"step-sequencer", &CreateStepSequencer},
        {"opengl_knob", &CreateOpenGLSlider},
        {"partialselector", &CreateWidgetOf<PartialSelector>},
        {"copyicon", &CreateWidgetOf<CopyIcon>},
        {"rhythmic-pattern-editor", &CreateWidgetOf<RhythmicPatternEditor>},
        {"highlightmenu", &CreateWidgetOf<HighlightMenu>},
        {"highlightcontainer", &CreateWidgetOf<HighlightContainer>},
        {"highlight_overlay", &CreateWidgetOf<HighlightOverlay>},
        {"dispersion_panel", &CreateWidgetOf<DispersionPanel>},
    });
}

} // namespace Corvane::JuceCorvaneLib
