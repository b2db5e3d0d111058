#pragma once

// The "relative-positionner" action: keeps one component beside a reference (above, below, left
// or right of it, at a fraction of its own size), optionally with the reference's width or height
// and visibility. Of several rules, the first whose condition component is shown applies; rules
// are applied whenever a watched component moves, resizes or shows, and on "reposition".
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

struct RelativePositionRule
{
    enum Direction : std::int32_t
    {
        kTop = 0,
        kBottom = 1,
        kLeft = 2,
        kRight = 3
    };

    DeclarativeUI::SmartComponent* mReference = nullptr;
    std::int32_t mDirection = kTop;
    float mOffset = 0.0f; ///< a fraction of the positioned component's height (top, bottom) or width
    bool mAdaptSize = false;
    bool mAdaptVisibility = true;
    DeclarativeUI::SmartComponent* mCondition = nullptr; ///< applies only while this one is shown
};

class RelativePositionner : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    /// Reads a "relative-positionner" element; faults throw CException.
    static RelativePositionner* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Registers "reposition" and listens to every rule's reference and condition.
    RelativePositionner(const std::string& name, DeclarativeUI::SmartComponent& component,
                        std::vector<RelativePositionRule> rules);

    /// Applies the first rule that applies.
    void Reposition();

    void onSmartComponentResized(DeclarativeUI::SmartComponent*) override { Reposition(); }
    void onSmartComponentParentChanged(DeclarativeUI::SmartComponent*) override { Reposition(); }
    void onSmartComponentMoved(DeclarativeUI::SmartComponent*) override { Reposition(); }
    void onSmartComponentShown(DeclarativeUI::SmartComponent*, bool) override { Reposition(); }
    void onAllGUILoaded() override { Reposition(); }
    /// Any watched component gone: nothing is applied from then on.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::vector<RelativePositionRule>& GetRules() const noexcept { return mRules; }

private:
    bool Apply(const RelativePositionRule& rule);

    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComponent;
    std::vector<RelativePositionRule> mRules;
    bool mDeleted = false;
};

} // namespace Corvane::JuceCorvaneLib
