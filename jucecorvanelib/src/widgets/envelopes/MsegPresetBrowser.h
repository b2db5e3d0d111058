#pragma once

// A row of preset buttons for the envelope editors: button i loads preset i of a local preset
// manager into the slot the main parameter selects. Only as many buttons as the layout has slots
// show at a time; two scroll buttons page through the rest. The browser draws nothing itself:
// its slots, buttons and scroll buttons are child components found by name (N the browser's
// name): N_ScrollLeft, N_ScrollRight, N_Slot1.., N_Preset1... Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/actions/LocalPresetManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class IMessagePopup;
}

class MsegPresetBrowser : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public LocalPresetManager::GuiHandler
{
public:
    static constexpr const char* kUndoName = "MSEG Envelope : Preset Load";

    MsegPresetBrowser(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                      std::int32_t mainParamId, int scrollStep, bool indexAtZero, DeclarativeUI::SShared* shared);
    ~MsegPresetBrowser() override;

    static MsegPresetBrowser* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /// Loads preset `index` into the current slot, as a click on its button does.
    void LoadPresetAt(int index);

    /// The first shown index after a left scroll by `step` from `first`: `first` when it is 0,
    /// else first - step, or 0 when the step is not smaller than `first` (a negative step
    /// moves on by its size).
    static std::size_t LeftScrollTarget(std::size_t first, int step) noexcept;
    /// The first shown index after a right scroll by `step` from `first`: `first` when it is
    /// `last`, else the smaller of first + step and `last`, never below 0.
    static std::size_t RightScrollTarget(std::size_t first, int step, std::size_t last) noexcept;

    std::size_t GetFirstShown() const noexcept { return mFirstShown; }
    int GetCurrentSlot() const noexcept { return mCurrentSlot; }
    std::size_t GetSlotCount() const noexcept { return mSlots.size(); }
    std::size_t GetPresetButtonCount() const noexcept { return mPresetButtons.size(); }

private:
    DeclarativeUI::SmartComponent* Child(const std::string& suffix);
    void ShowPage();
    std::size_t LastFirstShown() const noexcept;

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::vector<DeclarativeUI::SmartComponent*> mSlots;
    DeclarativeUI::SmartComponent* mScrollLeft = nullptr;
    DeclarativeUI::SmartComponent* mScrollRight = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mPresetButtons;
    DeclarativeUI::IMessagePopup* mPopup = nullptr;
    std::size_t mFirstShown = 0;
    int mCurrentSlot = 0;
    int mScrollStep = 1;
    bool mIndexAtZero = false;
    DeclarativeUI::SShared* mShared; ///< during the build only
    boost::signals2::signal<void()> mPresetLoaded;
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace Corvane::JuceCorvaneLib
