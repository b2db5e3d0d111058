#pragma once

// The "mouse_dispatcher" action: the button events of a mask component replayed on the
// components named as its targets, right-button targets first, then left-button ones. The
// action listens to the mask only; a target deleted meanwhile is passed over.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

class MouseDispatcher : public ISmartComponentListener
{
public:
    struct Target
    {
        juce::Component::SafePointer<SmartComponent> mComponent;
        bool mRightButton = false;
    };

    MouseDispatcher(const std::string& name, SmartComponent* mask);

    static MouseDispatcher* Create(const XmlNode* element, const std::string& name, SShared& shared);
    /// The "smartcomponent" children, in document order.
    void GetDispatcherTargets(const XmlNode* element, SShared& shared);

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    const std::vector<Target>& GetTargets() const noexcept { return mTargets; }

private:
    /// `serve` for each live target of the event's buttons: right-button targets, then left.
    void ForEachMatching(const juce::MouseEvent& event, const std::function<void(SmartComponent&)>& serve);

    SmartComponent* mMask = nullptr;
    std::vector<Target> mTargets;
};

} // namespace Corvane::JuceCorvaneLib
