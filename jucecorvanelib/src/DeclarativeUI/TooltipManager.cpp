#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

void TooltipManager::AddComponent(SmartComponent* component, IViewControlled& widget, TooltipManager* manager,
                                  const ParametersAttributes& attributes)
{
    if (manager == nullptr || !attributes.mTooltip || component == nullptr)
        return;
    if (attributes.mTooltipPopup != 2)
        widget.SetTooltipPopup(attributes.mTooltipPopup == 1);
    widget.SetTooltipDescription(attributes.mTooltipDescription);
    if (manager->mComponents.emplace(component, &widget).second)
        component->AddListener(manager);
}

IViewControlled* TooltipManager::FindView(SmartComponent* component) const
{
    const auto it = mComponents.find(component);
    return it == mComponents.end() ? nullptr : it->second;
}

void TooltipManager::onSmartComponentDeleted(SmartComponent* component)
{
    mComponents.erase(component);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
