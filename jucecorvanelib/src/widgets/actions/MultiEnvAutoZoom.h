#pragma once

// The "multienvautozoom" action: asked on its slot "LastPtPositionAsked", it finds the largest
// last-point position of its envelope editors (a fraction of each editor's width) and sends it
// on "SendLastPtPosition", for a zoom control to use. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/points/DraggablePoint.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class MultiEnvAutoZoom : public DeclarativeUI::Signals,
                         public DeclarativeUI::Slots,
                         public DeclarativeUI::ISmartComponentListener
{
public:
    explicit MultiEnvAutoZoom(const std::string& title);

    /// The action of an element whose "comp" children name the editors, in order; another child,
    /// a "comp" without "name", an unknown component or one that is no point owner throws
    /// CException.
    static MultiEnvAutoZoom* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    /// Appends an editor (nothing for null).
    void AddOwner(DeclarativeUI::SmartComponent* component, DraggablePoint::Owner* owner);
    /// The largest last-point position of the editors still there; 0 without any.
    float LastPointPosition() const;

private:
    struct OwnerEntry
    {
        juce::Component::SafePointer<DeclarativeUI::SmartComponent> component;
        DraggablePoint::Owner* owner = nullptr;
    };
    std::vector<OwnerEntry> mOwners;
    /// The float position, widened: the connector's signatures carry doubles.
    boost::signals2::signal<void(double)> mSendLastPtPosition;
};

} // namespace Corvane::JuceCorvaneLib
