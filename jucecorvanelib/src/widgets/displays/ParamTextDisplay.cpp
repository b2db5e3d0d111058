/*
 * Shows the text of one parameter in a component built from an XML element. The factory resolves
 * the parameter id from the element's attributes, constructs the display, fills in its first text
 * and hands it over as a raw pointer. Later refreshes go through UpdateViewFromModel, which reads
 * the text from the controller of the first bound entry, whatever id it was called with.
 */
#include "jucecorvanelib/src/widgets/displays/ParamTextDisplay.h"

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"

#include <memory>

namespace Corvane::JuceCorvaneLib
{

ParamTextDisplay::ParamTextDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

ParamTextDisplay* ParamTextDisplay::Create(const XmlNode* element, const std::string& componentName,
                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    auto display =
        std::make_unique<ParamTextDisplay>(componentName, shared.mParameterControllerGenerator, parameters.mParamId);
    // The constructor sets no text, so the first one is pulled here.
    display->UpdateViewFromModel(parameters.mParamId);
    // Ownership passes to the caller; until this line the unique_ptr frees the display if the
    // update throws.
    return display.release();
}

std::int32_t ParamTextDisplay::GetMainParamId()
{
    // Gives -1 when no parameter is bound; UpdateViewFromModel returns on HasControllers() before
    // it uses the result.
    return GetEntries().empty() ? -1 : GetEntries().front().mParamId;
}

void ParamTextDisplay::UpdateViewFromModel(std::int32_t)
{
    if (!HasControllers())
        return;
    const DeclarativeUI::IParameterController& controller = GetParameterController(GetMainParamId());
    SetText(controller.IsData() ? controller.GetDataText() : controller.GetValueText());
    repaint();
}

namespace
{
DeclarativeUI::SmartComponent* CreateParamText(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                               const std::string& title, bool&)
{
    return ParamTextDisplay::Create(element, title, builder.GetShared());
}
} // namespace

void AddDisplaysWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"paramtext", &CreateParamText}});
}

} // namespace Corvane::JuceCorvaneLib
