#pragma once

// The store's detail view of the current pack: name, baseline, description, price and preset
// count, the pack image, the names and images of its parent products, an action button with a
// busy indicator and a progress bar, all found by name among its children. The store controller
// keeps it informed of the current pack's action state, phase and download progress. Message
// thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/SoundStore/PresetPackInfo.h"
#include "jucecorvanelib/src/SoundStore/views/IStoreViews.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class Button;
class IPresetManager;
class IStatusBar;
class SimpleFilledComponent;
class SoundStoreController;
class ZoomableComponent;

namespace DeclarativeUI
{
class SShared;
}

class PackInfoViewer : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener,
                       public IPackInfoViewer
{
public:
    static constexpr const char* kMissingStore = "Can't use PackInfoViewer if there's no SoundStoreController !";

    struct Style
    {
        std::string font;
        std::string boldFont;
        juce::Colour text;
        juce::Colour brightText;
    };

    PackInfoViewer(const std::string& name, SoundStoreController& store, Style style);
    ~PackInfoViewer() override;

    /// The viewer element. Throws CException without a store controller or without the
    /// "STORE_FONT" and "STORE_BOLD_FONT" string constants.
    static PackInfoViewer* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                                  IPresetManager* presetManager);

    void SetPackInfo(const PresetPackInfo& pack);
    void ShowPriceAndCount(std::int32_t phase);
    void ShowActionState(std::int32_t state);

    const Style& GetStyle() const noexcept { return mStyle; }

    // ---- viewer seam ----
    void SetPackState(std::int32_t state) override;
    void SetPackPhase(std::int32_t phase) override { ShowPriceAndCount(phase); }
    void SetDownloadProgress(float progress) override;
    bool HasProgressBar() const override { return mStatusBar != nullptr; }
    void HideProgressBar() override;

    // ---- overrides ----
    void OpenComponent() override;
    bool CreateSlot(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

private:

    SoundStoreController& mStore;
    Style mStyle;
    PresetPackShortInfo mPack;
    std::int32_t mPresetCount = 0;

    DeclarativeUI::SmartComponent* mFailure = nullptr;
    DeclarativeUI::SmartComponent* mName = nullptr;
    DeclarativeUI::SmartComponent* mBaseline = nullptr;
    DeclarativeUI::SmartComponent* mDescription = nullptr;
    DeclarativeUI::SmartComponent* mDescriptionShort = nullptr;
    ZoomableComponent* mDescriptionViewport = nullptr;
    DeclarativeUI::SmartComponent* mPrice = nullptr;
    DeclarativeUI::SmartComponent* mCount = nullptr;
    DeclarativeUI::SmartComponent* mIcon = nullptr;
    DeclarativeUI::SmartComponent* mInstruments = nullptr;
    SimpleFilledComponent* mInstrumentIcons = nullptr;
    Button* mActionButton = nullptr;
    IStatusBar* mStatusBar = nullptr;
    DeclarativeUI::SmartComponent* mBusy = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
