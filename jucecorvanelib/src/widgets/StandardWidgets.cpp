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
#include "jucecorvanelib/src/widgets/EQSpectrum.h"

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
    // Spectrum displays: the analyser, the EQ curves over it, the custom-shaped component.
    AddSpectrumWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
