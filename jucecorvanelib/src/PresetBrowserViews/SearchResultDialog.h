#pragma once

// The drop-down under the browser's search bar: while the user types it shows, one row per kind,
// the types, subtypes, styles and banks whose names contain the text. Each value is a small
// label; a click (or Return on it) toggles that value among the browser's filters, and the arrow
// keys move a keyboard selection through the values. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetBrowser/ActiveFiltersModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class PresetBrowserController;
class SmartSearchBarPresetBrowser;

/// One proposed filter value.
class SearchResultComponent : public DeclarativeUI::SmartComponent
{
public:
    SearchResultComponent(ActiveFilter entry, std::size_t index, SmartSearchBarPresetBrowser* searchBar);

    const ActiveFilter& GetEntry() const noexcept { return mEntry; }
    std::size_t GetIndex() const noexcept { return mIndex; }
    void SetIndex(std::size_t index) noexcept { mIndex = index; }

    /// A click applies the value through the search bar.
    void mouseDown(const juce::MouseEvent& event) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    ActiveFilter mEntry;
    std::size_t mIndex;
    SmartSearchBarPresetBrowser* mSearchBar;
};

class SearchResultDialog : public DeclarativeUI::SmartComponent
{
public:
    /// The names the rows and zones are found under, by result row.
    static const std::array<const char*, SearchFilters::kResultRowCount> kResultRowNames;
    static const std::array<const char*, SearchFilters::kResultRowCount> kZoneNames;

    explicit SearchResultDialog(const std::string& name, PresetBrowserController& controller);

    /// The "search-result-dialog" element: "item-bg-color", "item-text-color",
    /// "item-text-color-active" and "search-result-width" (element, then style). Throws
    /// std::runtime_error without the preset manager's browser controller.
    static SearchResultDialog* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Shows the values matching `text` at (x, y) of the parent, `barWidth` wide unless
    /// "search-result-width" says otherwise; hidden when nothing matches.
    void ShowResults(const std::string& text, int x, int y, int barWidth);
    void HideResults();

    void SelectNextRow();
    void SelectPreviousRow();
    void SelectNextItem() { StepItem(true); }
    void SelectPreviousItem() { StepItem(false); }
    /// Draws the selection and the values already in effect in their colours.
    void RefreshItemColours();
    /// Drops the keyboard selection (no item drawn as selected).
    void ClearSelection() noexcept { mHasSelection = false; }

    void SetSearchBar(SmartSearchBarPresetBrowser* bar) noexcept { mSearchBar = bar; }
    bool IsShown() const noexcept { return mShown; }
    const std::vector<SearchResultComponent*>& GetItems() const noexcept { return mItems; }
    bool HasSelection() const noexcept { return mHasSelection; }
    std::size_t GetSelectedIndex() const noexcept { return mSelectedIndex; }
    DeclarativeUI::SmartComponent* GetResultRow(int row) const { return mResultRows[static_cast<std::size_t>(row)]; }
    PresetBrowserController& GetController() const noexcept { return mController; }
    PresetBrowserController* GetStoreController() const noexcept { return mStoreController; }

    bool keyPressed(const juce::KeyPress& key) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void CloseComponent() override;

private:
    /// The names of one kind that match the pattern, as new items.
    void SearchCategory(std::int64_t category, const std::string& text, int limit,
                        std::vector<SearchResultComponent*>& items);
    /// Places the item in its row, or destroys it when it would reach the row's end.
    bool PlaceItem(SearchResultComponent* item);
    /// The result row of the selection, kResultRowCount without one.
    int GetSelectedRow() const;
    void StepItem(bool forward);
    void FocusSelected();
    void FocusSearchBar();
    /// Hides the values when the keyboard focus is no longer in the dialog.
    void HideWhenFocusLeft();

    PresetBrowserController& mController;
    /// The store's controller for the values of the store row; null outside the store.
    PresetBrowserController* mStoreController;
    SmartSearchBarPresetBrowser* mSearchBar = nullptr;
    std::array<DeclarativeUI::SmartComponent*, SearchFilters::kResultRowCount> mResultRows{};
    std::array<DeclarativeUI::SmartComponent*, SearchFilters::kResultRowCount> mZones{};
    std::vector<SearchResultComponent*> mItems;
    std::size_t mSelectedIndex = 0;
    bool mHasSelection = false;
    bool mShown = false;
    int mVisibleRows = 0;
    int mRowHeight = 0;
    int mRowCount = SearchFilters::kResultRowCount;

public:
    // Item look; the colours and the width come from the element.
    int mItemGap = 10;
    int mItemBaseWidth = 30;
    int mItemCharWidth = 16;
    int mItemCornerSize = 10;
    int mItemHeight = 45;
    float mItemFontSize = 28.0f;
    int mItemMaxHeight = 45;
    juce::uint32 mItemBgColour = 0;
    juce::uint32 mItemTextColour = 0;
    juce::uint32 mItemActiveTextColour = 0;
    int mResultWidth = 0;
};

/// The browser controller of the builder's preset manager; throws std::runtime_error "The preset
/// Browser Controller hasn't been created yet" without one.
PresetBrowserController& RequireBrowserController(DeclarativeUI::SShared& shared);

} // namespace Corvane::JuceCorvaneLib
