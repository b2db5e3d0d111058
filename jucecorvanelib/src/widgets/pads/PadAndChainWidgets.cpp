#include "jucecorvanelib/src/widgets/pads/PadAndChainWidgets.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"
#include "jucecorvanelib/src/widgets/pads/BrunolaWaveDrawer.h"
#include "jucecorvanelib/src/widgets/pads/Cursor.h"
#include "jucecorvanelib/src/widgets/pads/DraggableSlot.h"
#include "jucecorvanelib/src/widgets/pads/DraggableSlotContainer.h"
#include "jucecorvanelib/src/widgets/pads/EffectPedals.h"
#include "jucecorvanelib/src/widgets/pads/JoystickPath.h"
#include "jucecorvanelib/src/widgets/pads/MatrixHighlight.h"
#include "jucecorvanelib/src/widgets/pads/MatrixLine.h"
#include "jucecorvanelib/src/widgets/pads/ModuleManager.h"
#include "jucecorvanelib/src/widgets/pads/StompCable.h"
#include "jucecorvanelib/src/widgets/pads/Stomps.h"
#include "jucecorvanelib/src/widgets/text/TextLayout.h"
#include "jucecorvanelib/src/widgets/pads/VocalFilterComponentXY.h"
#include "jucecorvanelib/src/widgets/pads/VoiceModulator.h"
#include "jucecorvanelib/src/widgets/pads/XYPad.h"
#include "jucecorvanelib/src/widgets/pads/XYParameterPin.h"
#include "jucecorvanelib/src/widgets/cables/StackableCableInput.h"
#include "jucecorvanelib/src/widgets/cables/StackableCableOutput.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

SmartComponent* CreateMatrixLine(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return MatrixLine::Create(element, title, builder.GetMidiAssignmentLookup(), builder.GetShared());
}

/// The content of a text layout is its own text, not child components.
SmartComponent* CreateTextLayout(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                 bool& buildChildren)
{
    buildChildren = false;
    return TextLayout::Create(element, title, builder.GetShared());
}

SmartComponent* CreateDraggableSlotContainer(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                             bool&)
{
    DraggableSlotContainer* container = DraggableSlotContainer::Create(element, title, builder.GetShared());
    container->SetBuilder(&builder);
    return container;
}

} // namespace

void AddPadsWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {"xypad", &CreateWidgetOf<XYPad>},
        {"xyparameterpin", &CreateWidgetOf<XYParameterPin>},
        {"vocalfilter", &CreateWidgetOf<VocalFilterComponentXY>},
        {"joystick-path", &CreateWidgetOf<JoystickPath>},
        {"matrixline", &CreateMatrixLine},
        {"matrixhighlight", &CreateWidgetOf<MatrixHighlight>},
        {"brunola-wavedrawer", &CreateWidgetOf<BrunolaWaveDrawer>},
        {"effect-pedals", &CreateWidgetOf<EffectPedals>},
        {"modulemanager", &CreateWidgetOf<ModuleManager>},
        {"stomps", &CreateWidgetOf<Stomps>},
        {"stomp-cable", &CreateWidgetOf<StompCable>},
        {"draggable_slot_container", &CreateDraggableSlotContainer},
        {"draggable_slot", &CreateWidgetOf<DraggableSlot>},
        {"stackable_cableinput", &CreateWidgetOf<StackableCableInput>},
        {"stackable_cableoutput", &CreateWidgetOf<StackableCableOutput>},
        {"voicemodulator", &CreateWidgetOf<VoiceModulator>},
        {"cursor", &CreateWidgetOf<Cursor>},
        {"text-layout", &CreateTextLayout},
    });
}

} // namespace Corvane::JuceCorvaneLib
