#include "jucecorvanelib/src/widgets/StandardWidgets.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/actions/WidgetActions.h"
#include "jucecorvanelib/src/widgets/analysers/EqualiserAnalyser.h"
#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/cables/CableManager.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/curves/CurveWidgets.h"
#include "jucecorvanelib/src/widgets/decorators/Shadower.h"
#include "jucecorvanelib/src/widgets/dialogs/CorvaneDialog.h"
#include "jucecorvanelib/src/widgets/displays/ParamTextDisplay.h"
#include "jucecorvanelib/src/widgets/envelopes/EnvelopeEditor.h"
#include "jucecorvanelib/src/widgets/files/FileWidgets.h"
#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenWidgets.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"
#include "jucecorvanelib/src/widgets/keyboards/SoftKeyboard.h"
#include "jucecorvanelib/src/widgets/lists/ScrollingWidgets.h"
#include "jucecorvanelib/src/widgets/memories/MultiSampleMemory.h"
#include "jucecorvanelib/src/widgets/messages/MessageManager.h"
#include "jucecorvanelib/src/widgets/meters/IVuMeter.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditors.h"
#include "jucecorvanelib/src/widgets/pads/PadAndChainWidgets.h"
#include "jucecorvanelib/src/widgets/panels/PanelWidgets.h"
#include "jucecorvanelib/src/widgets/patterns/PatternAndHighlightWidgets.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewWidgets.h"
#include "jucecorvanelib/src/widgets/screens/ScreenWidgets.h"
#include "jucecorvanelib/src/widgets/sequencing/SequencingWidgets.h"
#include "jucecorvanelib/src/widgets/sliders/Sliders.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

namespace Corvane::JuceCorvaneLib
{

// One call per family; each family keeps its rows beside its classes.
void AddStandardWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    AddSlidersWidgetCreators(builder);
    AddButtonsWidgetCreators(builder);
    AddDecoratorsWidgetCreators(builder);
    AddDisplaysWidgetCreators(builder);
    // base: the OpenGL-cached element.
    AddBaseWidgetCreators(builder);
    AddActionsWidgetCreators(builder);
    // text: the text boxes.
    AddTextWidgetCreators(builder);
    AddFilesWidgetCreators(builder);
    AddPanelsWidgetCreators(builder);
    AddDialogsWidgetCreators(builder);
    AddMetersWidgetCreators(builder);
    AddListsWidgetCreators(builder);
    // messages: the message area and its scrolling label.
    AddMessagesWidgetCreators(builder);
    AddComboboxWidgetCreators(builder);
    AddCablesWidgetCreators(builder);
    AddEnvelopesWidgetCreators(builder);
    AddSequencingWidgetCreators(builder);
    AddCurvesWidgetCreators(builder);
    AddModulationWidgetCreators(builder);
    // pads: pads, paths, matrices, drawbars and effect chains, with their sockets, lights, cursor
    // and text layout.
    AddPadsWidgetCreators(builder);
    // analysers: the spectrum analyser, the EQ curves over it, the custom-shaped component.
    AddAnalysersWidgetCreators(builder);
    AddFunctionEditorWidgetCreators(builder);
    AddFilterScreenWidgetCreators(builder);
    AddKeyboardsWidgetCreators(builder);
    // memories: the sample memories of the shared components.
    AddMemoriesWidgetCreators(builder);
    // patterns: step sequencer, OpenGL knob, partial selector, copy icon, rhythmic pattern,
    // highlights, dispersion panel.
    AddPatternsWidgetCreators(builder);
    AddScreensWidgetCreators(builder);
    AddSampleViewsWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
