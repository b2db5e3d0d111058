#pragma once

// A fixed set of effects ("stomps") in a row of slots ("stomps"): each slot parameter's item
// index is the effect in that slot, whose slot view is shown. Choosing for one slot the effect
// another slot holds swaps the two, so every effect stays in exactly one slot. Two parameters,
// "Start Loading Stomps" and "Stop Loading Stomps", bracket a bulk change (a preset load); at
// its end the empty slots get effects no slot holds and the effects left out are reset.
// Slot views are the children named "Effect..." ending in the slot's digit. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Stomps : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kStartLoadingName = "Start Loading Stomps";
    static constexpr const char* kStopLoadingName = "Stop Loading Stomps";

    Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           const std::vector<std::int32_t>& ids, int slotCount, int emptyIndex);

    /// "stomps": "nb-effects" (required), "empty-index" (-1) and the parameters (the slots
    /// first); fewer ids than slots throws CException.
    static Stomps* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Collects the slot views; a name "Effect..." without a final digit throws.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    /// Finds the two loading roles among the bound parameters by name.
    void FindLoadingRoles(const std::vector<std::string>& titles);

    const std::vector<std::vector<SmartComponent*>>& GetSlotViews() const noexcept { return mSlotViews; }
    bool IsLoading() const noexcept { return mLoading; }
    std::int32_t GetStartLoadingParam() const noexcept { return mStartLoadingParam; }
    std::int32_t GetStopLoadingParam() const noexcept { return mStopLoadingParam; }

private:
    int ItemIndexOf(std::int32_t paramId);
    bool AnySlotHolds(int effect);
    void ResetEffectControls(int effect);
    void RefreshDisplay();
    void StopLoading();
    void SlotChanged(std::size_t slot, std::int32_t paramId);

    std::vector<std::vector<SmartComponent*>> mSlotViews;
    int mSlotCount;
    std::vector<std::int32_t> mSlotParams;
    std::vector<std::int32_t> mAllParams;
    std::map<std::int32_t, float> mLastValues;
    bool mReady = false;
    bool mLoading = false;
    std::int32_t mStartLoadingParam = -1;
    std::int32_t mStopLoadingParam = -1;
    int mEmptyIndex;
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
};

} // namespace Corvane::JuceCorvaneLib
