#include "jucecorvanelib/src/widgets/StandardWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"
#include "jucecorvanelib/src/widgets/sliders/Sliders.h"
#include "jucecorvanelib/src/widgets/Flex.h"
#include "jucecorvanelib/src/widgets/Shadower.h"
#include "jucecorvanelib/src/widgets/Spinner.h"
#include "jucecorvanelib/src/widgets/TextBox.h"
#include "jucecorvanelib/src/widgets/StatusBar.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/displays/ParamTextDisplay.h"
#include "jucecorvanelib/src/widgets/OpenGLRenderedSmartComponent.h"
#include "jucecorvanelib/src/dialogs/CorvaneDialog.h"
#include "jucecorvanelib/src/widgets/FileDropTarget.h"
#include "jucecorvanelib/src/widgets/FileNavigator.h"
#include "jucecorvanelib/src/widgets/ScaleCornerComponent.h"
#include "jucecorvanelib/src/widgets/PanelWidgets.h"
#include "jucecorvanelib/src/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/meters/IVuMeter.h"
#include "jucecorvanelib/src/widgets/ScrollingWidgets.h"
#include "jucecorvanelib/src/widgets/MessageManager.h"
#include "jucecorvanelib/src/dialogs/InputPopups.h"
#include "jucecorvanelib/src/widgets/cables/CableManager.h"
#include "jucecorvanelib/src/widgets/LoggerOutputView.h"
#include "jucecorvanelib/src/widgets/WebBrowser.h"
#include "jucecorvanelib/src/widgets/EnvelopeEditor.h"
#include "jucecorvanelib/src/widgets/EnvelopeEditorWidgets.h"
#include "jucecorvanelib/src/widgets/CurveEditor.h"
#include "jucecorvanelib/src/widgets/FreeVelocityRoll.h"
#include "jucecorvanelib/src/widgets/Histogram.h"
#include "jucecorvanelib/src/widgets/NoteCurveEditor.h"
#include "jucecorvanelib/src/widgets/Ribbon.h"
#include "jucecorvanelib/src/widgets/VelocityCurveEditor.h"
#include "jucecorvanelib/src/widgets/PadAndChainWidgets.h"
#include "jucecorvanelib/src/widgets/DoubleSlider.h"
#include "jucecorvanelib/src/widgets/HoverableSlider.h"
#include "jucecorvanelib/src/widgets/Joystick.h"
#include "jucecorvanelib/src/widgets/sliders/Scales.h"
#include "jucecorvanelib/src/dialogs/SampleMissingPopup.h"
#include "jucecorvanelib/src/widgets/EqualiserSpectrum.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"
#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenWidgets.h"
#include "jucecorvanelib/src/widgets/SoftKeyboard.h"
#include "jucecorvanelib/src/widgets/WindowResizerButton.h"
#include "jucecorvanelib/src/widgets/MultiSampleMemory.h"
#include "jucecorvanelib/src/widgets/UndoSystemDisplay.h"
#include "jucecorvanelib/src/widgets/CopyBlockComponent.h"
#include "jucecorvanelib/src/widgets/MiniFileBrowser.h"
#include "jucecorvanelib/src/widgets/PatternAndHighlightWidgets.h"
#include "jucecorvanelib/src/widgets/ScreenWidgets.h"
#include "jucecorvanelib/src/widgets/sequencing/SequencingWidgets.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditors.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Stand-alone sliders, the joystick pad and the scale editor: one row each, the values through
// their own factories.
template <class Widget>
DeclarativeUI::SmartComponent* CreateStandAloneSlider(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                      const std::string& title, bool& buildChildren)
{
    buildChildren = false;
    return Widget::Create(element, title, builder.GetMidiAssignmentLookup(), builder.GetShared()).release();
}

DeclarativeUI::SmartComponent* CreateScales(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                            const std::string& title, bool&)
{
    return Scales::Create(element, title, builder.GetShared()).release();
}

void AddStandAloneSliderWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"knob", &CreateStandAloneSlider<Slider>},
                               {"fader", &CreateStandAloneSlider<Slider>},
                               {"double_knob", &CreateStandAloneSlider<DoubleSlider>},
                               {"double_fader", &CreateStandAloneSlider<DoubleSlider>},
                               {"hoverable_knob", &CreateStandAloneSlider<HoverableSlider>},
                               {"joystick", &CreateStandAloneSlider<Joystick>},
                               {"scales", &CreateScales}});
}
} // namespace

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
    // the copy block and the mini file browser.
    AddWindowResizerWidgetCreators(builder);
    AddSampleMemoryCreators(builder);
    AddUndoSystemWidgetCreators(builder);
    AddCopyBlockWidgetCreators(builder);
    AddMiniFileBrowserWidgetCreators(builder);
    // Step sequencer, OpenGL knob, partial selector, copy icon, rhythmic pattern, highlights,
    // dispersion panel.
    AddPatternAndHighlightWidgetCreators(builder);
    // Effect screens, shape screens, scopes and tracers, graduation scales and parameter labels.
    AddScreenWidgetCreators(builder);
    // Rivoz rolls, ruler, trance-gate editor, animated OpenGL image.
    AddSequencingWidgetCreators(builder);
    // Modulation routing: the drag container, sources, destinations, drag targets and the editors.
    AddModulationWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
