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

} // namespace Corvane::JuceCorvaneLib
