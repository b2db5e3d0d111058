#pragma once

// A chain of effect positions drawn as pedals joined by patch cables ("effect-pedals"). Position
// 0 shows one of several alternative pedal views, positions 1..N the effect view that each slot
// parameter selects; image cables run into the first occupied position, between consecutive
// occupied ones and out of the last (or one "no stomp" cable when none is occupied), in the
// ordinary or the "direct" variant that the routing parameter selects. An effect stands in one
// slot at most. The widget draws nothing itself: the views are its declared children and the
// cables image children it creates. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The cable images and the slot pitch of an effect pedal chain, read before the widget.
struct EffectPedalsAttributes
{
    std::string mInCableImage;
    std::vector<std::string> mOutCableImages;       ///< one per slot, k = 1..nb-slots
    std::vector<std::string> mDirectOutCableImages; ///< one per slot
    std::vector<std::string> mLinkCableImages;      ///< by span, 1..nb-slots-1
    std::string mNoStompCableImage;
    std::string mNoStompDirectCableImage;
    int mSlotWidth = 0;

    /// "nb-slots" and "slot-width" are required; "nb-slots" must be a decimal integer.
    static EffectPedalsAttributes Read(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
};

class EffectPedals : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /// ids: the routing parameter, the position-0 parameter, then one slot parameter per position.
    EffectPedals(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::int32_t>& ids, EffectPedalsAttributes attributes);

    static EffectPedals* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Sorts the children into pedal and effect views and builds the cables.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    const std::vector<SmartComponent*>& GetPedalViews() const noexcept { return mPedalViews; }
    const std::vector<SmartComponent*>& GetEffectViews() const noexcept { return mEffectViews; }
    const std::vector<int>& GetOccupied() const noexcept { return mOccupied; }
    /// The cables shown now, by name (a direct out cable with " (direct)" after its name).
    std::vector<std::string> GetVisibleCableNames() const;
    int SlotPitch() const;

private:
    SmartComponent* MakeCable(const std::string& name, const std::string& image, const char* missingText);
    void AddCable(SmartComponent* cable, juce::Rectangle<int> bounds, bool atBack);
    int ItemIndexOf(std::int32_t paramId);
    void ChooseCables();
    std::vector<SmartComponent*> AllCables() const;

    EffectPedalsAttributes mAttributes;
    std::vector<SmartComponent*> mPedalViews;
    std::vector<SmartComponent*> mEffectViews;
    float mSlotFraction = 0.0f;
    int mPositionCount;
    std::vector<int> mOccupied;
    std::vector<SmartComponent*> mInCables;
    std::vector<SmartComponent*> mOutCables;
    std::vector<SmartComponent*> mDirectOutCables;
    std::vector<std::vector<SmartComponent*>> mLinkCables;
    SmartComponent* mNoStompCable = nullptr;
    SmartComponent* mNoStompDirectCable = nullptr;
    std::int32_t mRoutingParam = -1;
    std::int32_t mPosition0Param = -1;
    std::vector<std::int32_t> mSlotParams;
};

} // namespace Corvane::JuceCorvaneLib
