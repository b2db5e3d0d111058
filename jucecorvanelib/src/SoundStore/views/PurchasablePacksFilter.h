#pragma once

// One of the store's pack lists shown as tiles: each item of the bound list becomes a pack tile
// with its name, preset count, baseline, image, "new" mark and prices, and controls cloned from
// templates the GUI declares inside the list (action, busy, remove, download, downloaded mark,
// progress). Tile buttons reach the store controller; the store reports states, progress and
// download marks back through IPackTilesView. Message thread only.

#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"
#include "jucecorvanelib/src/SoundStore/views/IStoreViews.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;
class SoundStoreController;
struct PresetPackShortInfo;

class PurchasablePacksFilter : public SmartFilledComponent, public IPackTilesView
{
public:
    static constexpr const char* kMissingStore = "Can't use PurchasablePacksFilter if there's no SoundStoreController !";

    /// A tile button: the index of its item and what it does (0 action, 1 remove, 2 download).
    class IndexedButton : public Button
    {
    public:
        IndexedButton(const std::string& name, bool toggleable, std::int64_t index, int kind);
        bool hitTest(int x, int y) override;
        std::int64_t GetIndex() const noexcept { return mIndex; }
        int GetKind() const noexcept { return mKind; }

    private:
        std::int64_t mIndex;
        int mKind;
    };

    /// The templates, in the order their controls are built.
    enum Template
    {
        kAction,
        kBusy,
        kDelete,
        kDownload,
        kDownloaded,
        kStatusBar,
        kTemplateCount
    };

    PurchasablePacksFilter(const std::string& name, const FilledItemInfo& info, SoundStoreController& store);

    /// The pack-list element. Throws CException without a store controller or for bad attributes.
    static PurchasablePacksFilter* Create(const XmlNode* element, const std::string& name,
                                          DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    // ---- tiles seam ----
    bool HasActionTemplate() const override { return mTemplates[kAction] != nullptr; }
    void ShowPackTileState(std::int32_t item, std::int32_t state, const std::string& name, bool refreshPrices) override;
    void SetPackTileProgress(const std::string& name, float progress) override;
    void RefreshPackTileDownload(std::int32_t item) override;
    void ShowFreeLabel(bool show) override { mShowFree = show; }

    /// Creates the controls of the item's tile from the templates; none when it has them.
    void BuildPackTileControls(std::size_t index);
    /// The busy indicator of a tile: a spinner turning at the template's speed.
    static std::unique_ptr<DeclarativeUI::SmartComponent> MakeBusyClone(const std::string& name, const DeclarativeUI::SmartComponent& source);
    /// The progress bar of a tile: a circular bar with the template's radius and thickness.
    static std::unique_ptr<DeclarativeUI::SmartComponent> MakeProgressClone(const std::string& name, const DeclarativeUI::SmartComponent& source);
    void FillPackTile(EditableButton& item, const std::string& name, bool selected);
    void ShowPackTilePrices(EditableButton& item, const PresetPackShortInfo& record);
    /// The hover mark of an item: opaque white while `over`, transparent white otherwise.
    void ShowHoverMark(DeclarativeUI::SmartComponent& item, bool over);

    bool IsShowingFree() const noexcept { return mShowFree; }
    DeclarativeUI::SmartComponent* GetTemplate(Template which) const { return mTemplates[which]; }
    juce::Colour GetPriceColour() const noexcept { return mPriceColour; }
    juce::Colour GetBaselineColour() const noexcept { return mBaselineColour; }
    juce::Colour GetNotificationColour() const noexcept { return mNotificationColour; }

    // ---- overrides ----
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    bool CreateSlot(const std::string& name) override;
    void PlaceElement(std::size_t index) override;
    void OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool matching) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

private:
    void FilterBanks(const std::string& text);
    std::int32_t ProductIdOf(const std::string& name);
    /// The tile item a tile button or an item belongs to; null for another component.
    EditableButton* ItemOf(DeclarativeUI::SmartComponent* component) const;

    SoundStoreController& mStore;
    juce::Colour mBaselineColour{0x00FFFFFFu};
    juce::Colour mPriceColour;
    juce::Colour mNotificationColour{0x00000000u};
    bool mCountColourAsBaseline = false;
    bool mShowFree = true;
    std::array<DeclarativeUI::SmartComponent*, kTemplateCount> mTemplates{};
    int mDeleteParentWidth = 0;
    std::string mDelimiterText;
    std::unordered_map<std::string, std::int32_t> mProductIds;
    bool mBuildingControls = false;
};

} // namespace Corvane::JuceCorvaneLib
