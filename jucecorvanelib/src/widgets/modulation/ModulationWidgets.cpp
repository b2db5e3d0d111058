#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationDragDest.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationDragSource.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationDragTarget.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationEditors.h"
#include "jucecorvanelib/src/widgets/modulation/Ribbon.h"

#include "basictools/common/CException.h"

#include <climits>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

SmartComponent* ModulationDragTarget::Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const std::string view = shared.GetAttribute("view", element, style, "button");
    const int delay = XMLUtils::GetAttributeInt("timer-delay", element, style, 300, shared.mDoubleConstants, INT_MAX);
    if (view == "smartcomponent")
        return new ModulationDragTargetT<SmartComponent>(delay, name);
    if (view == "smartcomponentmousegroup")
        return new ModulationDragTargetT<DeclarativeUI::SmartComponentMouseGroup>(delay, name);
    if (view == "button")
    {
        const ButtonToggleAttributes toggle = Button::GetToggleAttribute(element, shared);
        auto* button = new ModulationDragTargetT<Button>(delay, name, toggle.mToggleable);
        button->SetToggleAttributes(toggle);
        return button;
    }
    throw CException("[ModulationDragTarget] Unsupported view: " + view +
                         ". You might need to implement it in ModulationDragTarget file first.",
                     "Corvane::JuceCorvaneLib::ModulationDragTarget::Create", __LINE__);
}

namespace
{
template <SmartComponent* (*Make)(const std::string&)>
SmartComponent* CreateFromName(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return Make(title);
}

template <SmartComponent* (*Make)(const XmlNode*, const std::string&, DeclarativeUI::SShared&)>
SmartComponent* CreateFromElement(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return Make(element, title, builder.GetShared());
}
} // namespace

void AddModulationWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {"draggable_modulation_container", &CreateFromName<&DraggableModulationContainer::Create>},
        {"modulation_drag_source", &CreateWidgetOf<ModulationDragSource>},
        {"modulation_drag_dest", &CreateWidgetOf<ModulationDragDestComponent>},
        {"modulation-drag-target", &CreateFromElement<&ModulationDragTarget::Create>},
        {"source-editor-with-slots", &CreateWidgetOf<SourceEditorWithSlots>},
        {"destination-editor-with-slots", &CreateWidgetOf<DestinationEditorWithSlots>},
        {"source-editor-with-matrix", &CreateWidgetOf<SourceEditorWithMatrix>},
        {"destination-editor-with-matrix", &CreateWidgetOf<DestinationEditorWithMatrix>},
    });
    AddModulationCurveWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
