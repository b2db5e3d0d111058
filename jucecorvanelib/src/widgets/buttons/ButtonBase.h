#pragma once

// The one two-state button: every button of the GUI is switched and queried through these two
// operations, whatever it looks like.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class ButtonBase : public DeclarativeUI::SmartComponent
{
public:
    explicit ButtonBase(const std::string& name) : SmartComponent(name) {}

    virtual bool GetToggleState() const = 0;
    virtual void SetToggleState(bool state) = 0;
};

/// Clicks `component` as the mouse would: down, then up at its origin, no modifier keys (the
/// release only while the component still exists).
inline void SimulateClick(juce::Component& component)
{
    juce::Component::BailOutChecker checker(&component);
    const juce::MouseEvent event = DeclarativeUI::MakeDefaultMouseEvent(component);
    component.mouseDown(event);
    if (!checker.shouldBailOut())
        component.mouseUp(event);
}

/// Clicks `button` when it exists, is enabled and is not toggled on: a shortcut that opens a
/// page never closes it again.
inline void PressToggleButton(ButtonBase* button)
{
    if (button != nullptr && button->isEnabled() && !button->GetToggleState())
        SimulateClick(*button);
}

} // namespace Corvane::JuceCorvaneLib
