#include "jucecorvanelib/src/widgets/PadAndChainWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/BrunolaWaveDrawer.h"
#include "jucecorvanelib/src/widgets/Cursor.h"
#include "jucecorvanelib/src/widgets/DraggableSlot.h"
#include "jucecorvanelib/src/widgets/DraggableSlotContainer.h"
#include "jucecorvanelib/src/widgets/EffectPedals.h"
#include "jucecorvanelib/src/widgets/JoystickPath.h"
#include "jucecorvanelib/src/widgets/MatrixHighlight.h"
#include "jucecorvanelib/src/widgets/MatrixLine.h"
#include "jucecorvanelib/src/widgets/ModuleManager.h"
#include "jucecorvanelib/src/widgets/StompCable.h"
#include "jucecorvanelib/src/widgets/Stomps.h"
#include "jucecorvanelib/src/widgets/TextLayout.h"
#include "jucecorvanelib/src/widgets/VocalFilterComponentXY.h"
#include "jucecorvanelib/src/widgets/VoiceModulator.h"
#include "jucecorvanelib/src/widgets/XYPad.h"
#include "jucecorvanelib/src/widgets/XYParameterPin.h"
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

void AddPadAndChainWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {"xypad", &UIBuilder::CreateSharedWidget<XYPad>},
        {"xyparameterpin", &UIBuilder::CreateSharedWidget<XYParameterPin>},
        {"vocalfilter", &UIBuilder::CreateSharedWidget<VocalFilterComponentXY>},
        {"joystick-path", &UIBuilder::CreateSharedWidget<JoystickPath>},
        {"matrixline", &CreateMatrixLine},
        {"matrixhighlight", &UIBuilder::CreateSharedWidget<MatrixHighlight>},
        {"brunola-wavedrawer", &UIBuilder::CreateSharedWidget<BrunolaWaveDrawer>},
        {"effect-pedals", &UIBuilder::CreateSharedWidget<EffectPedals>},
        {"modulemanager", &UIBuilder::CreateSharedWidget<ModuleManager>},
        {"stomps", &UIBuilder::CreateSharedWidget<Stomps>},
        {"stomp-cable", &UIBuilder::CreateSharedWidget<StompCable>},
        {"draggable_slot_container", &CreateDraggableSlotContainer},
        {"draggable_slot", &UIBuilder::CreateSharedWidget<DraggableSlot>},
        {"stackable_cableinput", &UIBuilder::CreateSharedWidget<StackableCableInput>},
        {"stackable_cableoutput", &UIBuilder::CreateSharedWidget<StackableCableOutput>},
        {"voicemodulator", &UIBuilder::CreateSharedWidget<VoiceModulator>},
        {"cursor", &UIBuilder::CreateSharedWidget<Cursor>},
        {"text-layout", &CreateTextLayout},
    });
}

} // namespace Corvane::JuceCorvaneLib
