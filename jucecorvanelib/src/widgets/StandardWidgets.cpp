#include "jucecorvanelib/src/widgets/StandardWidgets.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"
#include "jucecorvanelib/src/widgets/sliders/Sliders.h"
#include "jucecorvanelib/src/widgets/sliders/StandAloneSliderWidgets.h"
#include "jucecorvanelib/src/widgets/actions/WidgetActions.h"
#include "jucecorvanelib/src/widgets/decorators/Flex.h"
#include "jucecorvanelib/src/widgets/decorators/Shadower.h"
#include "jucecorvanelib/src/widgets/decorators/Spinner.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/widgets/panels/StatusBar.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/displays/ParamTextDisplay.h"
#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"
#include "jucecorvanelib/src/widgets/dialogs/CorvaneDialog.h"
#include "jucecorvanelib/src/widgets/files/FileDropTarget.h"
#include "jucecorvanelib/src/widgets/files/FileNavigator.h"
#include "jucecorvanelib/src/widgets/panels/ScaleCornerComponent.h"
#include "jucecorvanelib/src/widgets/panels/PanelWidgets.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/meters/IVuMeter.h"
#include "jucecorvanelib/src/widgets/lists/ScrollingWidgets.h"
#include "jucecorvanelib/src/widgets/messages/MessageManager.h"
#include "jucecorvanelib/src/widgets/dialogs/InputPopups.h"
#include "jucecorvanelib/src/widgets/cables/CableManager.h"
#include "jucecorvanelib/src/widgets/panels/LoggerOutputView.h"
#include "jucecorvanelib/src/widgets/panels/WebBrowser.h"
#include "jucecorvanelib/src/widgets/envelopes/EnvelopeEditor.h"
#include "jucecorvanelib/src/widgets/envelopes/EnvelopeEditorWidgets.h"
#include "jucecorvanelib/src/widgets/curves/CurveEditor.h"
#include "jucecorvanelib/src/widgets/sequencing/FreeVelocityRoll.h"
#include "jucecorvanelib/src/widgets/curves/Histogram.h"
#include "jucecorvanelib/src/widgets/curves/NoteCurveEditor.h"
#include "jucecorvanelib/src/widgets/modulation/Ribbon.h"
#include "jucecorvanelib/src/widgets/curves/VelocityCurveEditor.h"
#include "jucecorvanelib/src/widgets/pads/PadAndChainWidgets.h"
#include "jucecorvanelib/src/widgets/dialogs/SampleMissingPopup.h"
#include "jucecorvanelib/src/widgets/analysers/EqualiserSpectrum.h"
#include "jucecorvanelib/src/widgets/sliders/DoubleSlider.h"
#include "jucecorvanelib/src/widgets/sliders/HoverableSlider.h"
#include "jucecorvanelib/src/widgets/sliders/Joystick.h"
#include "jucecorvanelib/src/widgets/sliders/Scales.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"
#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenWidgets.h"
#include "jucecorvanelib/src/widgets/keyboards/SoftKeyboard.h"
#include "jucecorvanelib/src/widgets/panels/WindowResizerButton.h"
#include "jucecorvanelib/src/widgets/memories/MultiSampleMemory.h"
#include "jucecorvanelib/src/widgets/lists/UndoSystemDisplay.h"
#include "jucecorvanelib/src/widgets/files/CopyBlockComponent.h"
#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"
#include "jucecorvanelib/src/widgets/files/SampleLoader.h"
#include "jucecorvanelib/src/widgets/patterns/PatternAndHighlightWidgets.h"
#include "jucecorvanelib/src/widgets/screens/ScreenWidgets.h"
#include "jucecorvanelib/src/widgets/sequencing/SequencingWidgets.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditors.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewWidgets.h"

namespace Corvane::JuceCorvaneLib
{

// Each family keeps its rows beside its classes and adds them here with one call.
void AddStandardWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    AddSliderWidgetCreators(builder);
    AddImageButtonWidgetCreators(builder);
    DeclarativeUI::AddFlexWidgetCreators(builder);
    AddDecoratorWidgetCreators(builder);
    AddSpinnerWidgetCreators(builder);
    AddButtonWidgetCreators(builder);
    AddDisplayWidgetCreators(builder);
    AddOpenGLRenderedWidgetCreators(builder);
    AddWidgetActionCreators(builder);
    AddTextBoxWidgetCreators(builder);
    AddFileDropTargetWidgetCreators(builder);
    AddFileNavigatorWidgetCreators(builder);
    AddCornerWidgetCreators(builder);
    AddDialogWidgetCreators(builder);
    AddPanelWidgetCreators(builder);
    AddStatusBarWidgetCreators(builder);
    AddMessagePopupWidgetCreators(builder);
    AddMeterWidgetCreators(builder);
    AddScrollingWidgetCreators(builder);
    AddMessageManagerWidgetCreators(builder);
    AddInputPopupWidgetCreators(builder);
    AddCableWidgetCreators(builder);
    AddLoggerOutputWidgetCreators(builder);
    AddWebBrowserWidgetCreators(builder);
    // Multi-point envelope editors.
    AddEnvelopeEditorWidgetCreators(builder);
    // The free rivoz roll and its velocity roll and range display.
    AddFreeRivozRollWidgetCreators(builder);
    // The point-curve editors, plain and over velocity-curve parameters.
    AddPointCurveEditorWidgetCreators(builder);
    // The five-point envelope and the vector-mix path.
    AddEnvelopeWidgetCreators(builder);
    // The modulation curve and the ribbon.
    AddModulationCurveWidgetCreators(builder);
    // The harmonic bar editor.
    AddHistogramWidgetCreators(builder);
    // The curve view and the curve editor over a data parameter.
    AddCurveViewWidgetCreators(builder);
    // The per-note curve over the keyboard.
    AddNoteCurveEditorWidgetCreators(builder);
    // Pads, paths, matrices, drawbars and effect chains, with their sockets, lights, cursor and text layout.
    AddPadAndChainWidgetCreators(builder);
    // Stand-alone sliders ("knob", "fader", "double_...", "hoverable_knob"), joystick, scales.
    AddStandAloneSliderWidgetCreators(builder);
    // The missing-sample popup.
    AddSampleMissingPopupWidgetCreators(builder);
    // Spectrum displays: the analyser, the EQ curves over it, the custom-shaped component.
    AddSpectrumWidgetCreators(builder);
    // The function editor on its data parameter ("paramdata-functioneditor").
    AddFunctionEditorWidgetCreators(builder);
    // Filter response screens and the parametric and multi-band EQ editors.
    AddFilterScreenWidgetCreators(builder);
    // On-screen keyboards.
    AddKeyboardWidgetCreators(builder);
    // Window resizer buttons, the sample memories of the shared components, the undo history,
    // the copy block, the mini file browser and the sample loader.
    AddWindowResizerWidgetCreators(builder);
    AddSampleMemoryCreators(builder);
    AddUndoSystemWidgetCreators(builder);
    AddCopyBlockWidgetCreators(builder);
    AddMiniFileBrowserWidgetCreators(builder);
    AddSampleLoaderWidgetCreators(builder);
    // Step sequencer, OpenGL knob, partial selector, copy icon, rhythmic pattern, highlights,
    // dispersion panel.
    AddPatternAndHighlightWidgetCreators(builder);
    // Effect screens, shape screens, scopes and tracers, graduation scales and parameter labels.
    AddScreenWidgetCreators(builder);
    // Rivoz rolls, ruler, trance-gate editor, animated OpenGL image.
    AddSequencingWidgetCreators(builder);
    // Modulation routing: the drag container, sources, destinations, drag targets and the editors.
    AddModulationWidgetCreators(builder);
    // Sample display and time rulers: zoom ruler, sample markers, waveform and sample viewers,
    // time and synced rulers, the wave-shape display.
    AddSampleViewWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
