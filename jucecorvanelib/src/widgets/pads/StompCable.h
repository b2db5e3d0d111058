#pragma once

// A decorative cable between two stomp slots ("stomp-cable"): it carries the two slot numbers
// it joins and draws like any component.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class StompCable : public DeclarativeUI::SmartComponent
{
public:
    StompCable(const std::string& name, int fromSlot, int toSlot)
        : SmartComponent(name), mFromSlot(fromSlot), mToSlot(toSlot)
    {
    }

    /// "stomp-cable": "from-slot" and "to-slot", both required on the element.
    static StompCable* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    int GetFromSlot() const noexcept { return mFromSlot; }
    int GetToSlot() const noexcept { return mToSlot; }

private:
    int mFromSlot;
    int mToSlot;
};

} // namespace Corvane::JuceCorvaneLib
