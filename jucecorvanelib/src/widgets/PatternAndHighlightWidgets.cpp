#include "jucecorvanelib/src/widgets/PatternAndHighlightWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/WidgetRows.h"
#include "jucecorvanelib/src/widgets/CopyIcon.h"
#include "jucecorvanelib/src/widgets/DispersionPanel.h"
#include "jucecorvanelib/src/widgets/HighlightContainer.h"
#include "jucecorvanelib/src/widgets/HighlightMenu.h"
#include "jucecorvanelib/src/widgets/OpenGLSlider.h"
#include "jucecorvanelib/src/widgets/PartialSelector.h"
#include "jucecorvanelib/src/widgets/RhythmicPatternEditor.h"
#include "jucecorvanelib/src/widgets/StepSequencer.h"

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

void AddPatternAndHighlightWidgetCreators(UIBuilder& builder)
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
