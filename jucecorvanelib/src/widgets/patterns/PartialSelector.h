#pragma once

// A row of item buttons, one per partial ("partialselector"), on the selectable list: each item
// shows by colours or images whether it is the last active one, selected, hovered, normal or
// disabled; the selector follows and writes the last active item and the selection flags, reads
// two groups of disabling flags, and makes items blink, optionally flashing them. Message
// thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/lists/SCList.h"

#include <boost/signals2.hpp>
#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ComponentFlasher;

class PartialSelector : public SCList, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    enum Status : int
    {
        kNormal = 0,
        kSelected = 1,
        kHovered = 2,
        kLastActive = 3
    };
    static constexpr int kBlinkCounters = 12;

    struct Look
    {
        int mItemCount = 12;
        bool mUsesAlphas = false;
        bool mHasImages = false;
        bool mFlashPartial = false;
        juce::Colour mDefaultColour{0u};
        juce::Colour mHoverColour{0u};
        juce::Colour mSelectedColour{0u};
        juce::Colour mActiveColour{0u};
        std::string mImageFolder;
        std::string mDefaultSuffix;
        std::string mSelectedSuffix;
        std::string mDisabledSuffix;
        std::string mActiveSuffix;
    };

    PartialSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::int32_t>& paramIds, const Look& look);
    ~PartialSelector() override;

    /// Throws CException with images but no "partial-default-img".
    static PartialSelector* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event) override;
    void timerCallback() override;

    /// Writes the last active item (-1: none) and every selection flag; as one gesture per
    /// parameter when the user made the change, as plain writes when the editor opens.
    void SetLastActive(int index, bool asGesture = true);
    void UpdateItemStatus(int index);
    void Blink(int index);
    void BlinkActive();

    const Look& GetLook() const noexcept { return mLook; }
    int GetBlinkCounter(int index) const { return mBlink.at(static_cast<std::size_t>(index)); }
    ComponentFlasher* GetFlasher() const noexcept { return mFlasher.get(); }
    /// The image path an item shows for a suffix.
    std::string ImagePath(int index, const std::string& suffix) const;

private:
    float ParamValue(std::size_t position);
    std::int32_t IdAt(std::size_t position) const { return position < mIds.size() ? mIds[position] : -1; }
    SmartComponent* ItemAt(int index) const;
    void OnHover(SmartComponent* component);

    std::vector<std::int32_t> mIds;
    std::unique_ptr<ComponentFlasher> mFlasher;
    boost::signals2::signal<void(int, int)> mItemStatusSignal;
    boost::signals2::signal<void(int)> mLastActiveSignal;
    Look mLook;
    bool mExclusiveActive = false;
    std::vector<juce::Colour> mForegrounds;
    std::vector<juce::Colour> mBackgrounds;
    std::array<int, kBlinkCounters> mBlink{};
};

} // namespace Corvane::JuceCorvaneLib
