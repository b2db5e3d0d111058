#pragma once

// The parameter tooltip manager: which components show parameter tooltips, with the controlled
// view that supplies their rows. It listens to every registered component; showing the
// tooltips is the business of the widget that derives from it.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <unordered_map>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class IViewControlled;
struct ParametersAttributes;

class TooltipManager : public ISmartComponentListener
{
public:
    explicit TooltipManager(std::string name = "TooltipManager") : ISmartComponentListener(std::move(name)) {}

    /// Registers `component` with `manager` (nothing without a manager or when the attributes
    /// ask for no tooltip): the widget takes the attributes' popup (when given) and description
    /// flags; a component not yet registered is added and listened to.
    static void AddComponent(SmartComponent* component, IViewControlled& widget, TooltipManager* manager,
                             const ParametersAttributes& attributes);

    /// The controlled view registered for the component; null when none.
    IViewControlled* FindView(SmartComponent* component) const;
    const std::unordered_map<SmartComponent*, IViewControlled*>& GetComponents() const noexcept { return mComponents; }

    /// A deleted component leaves the map.
    void onSmartComponentDeleted(SmartComponent* component) override;

private:
    std::unordered_map<SmartComponent*, IViewControlled*> mComponents;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
