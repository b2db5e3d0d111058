#pragma once

// The seams between the store controller and its widgets: the store page, its preset result
// list, the pack information viewer and the pack tiles of a pack list. The widgets implement
// them; the controller holds non-owning pointers and treats a missing one as a no-op.

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ISmartFilledView;

/// One row of the store's preset result list.
struct StorePresetRow
{
    std::string presetName;
    std::string bankName;
    std::string typeName;
    std::string soundDesigner;
    std::string instrumentName;
    std::string filePath;
    std::int32_t presetKey = 0;
    bool allowed = false;
};

/// The store's preset result list.
class IStoreResultList
{
public:
    virtual ~IStoreResultList() = default;
    virtual void SetRows(std::vector<StorePresetRow> rows) = 0;
    virtual std::int32_t GetRowCount() const = 0;
    /// The row at `index`; an empty row past the end.
    virtual StorePresetRow GetRow(std::int32_t index) const = 0;
    /// The current row; -1 when none.
    virtual std::int32_t GetCurrentRow() const = 0;
    virtual void SetCurrentRow(std::int32_t row) = 0;
    virtual std::vector<std::int32_t> GetSelectedRows() const = 0;
    /// Makes `row` the only selection.
    virtual void SelectOnly(std::int32_t row, bool notify) = 0;
};

/// The store page.
class IStorePage
{
public:
    virtual ~IStorePage() = default;
    /// A named filter-list view among the page's children; null when absent.
    virtual ISmartFilledView* FindList(const std::string& name) = 0;
    /// The page's "Store Cart List" member; null when absent.
    virtual ISmartFilledView* GetCartList() = 0;
    /// "Store PRL Body"; null when absent.
    virtual IStoreResultList* GetResultList() = 0;
    virtual void EmitSignal(const std::string& name, bool value) = 0;
    virtual void EmitText(const std::string& name, const std::string& text) = 0;
    /// Whether the page is on screen (a minimised window does not count).
    virtual bool IsShowing() const = 0;
    /// Clears the search bar and emits its update; false when the page has none.
    virtual bool ClearSearchBar() = 0;
    virtual void ShowRowComment(std::int32_t row) = 0;
    virtual void RefreshNewBadges() = 0;
    /// Shows the pack collection (or none), with the search-results title when asked.
    virtual void ShowCollection(bool show, bool searchTitle) = 0;
    virtual void SetCartTotal(std::int32_t count, const std::string& total) = 0;
    /// Fills the pack page with the current pack.
    virtual void PreparePackPage() {}
    virtual void SelectFirstStorePreset() {}
    /// Selects the first row of the preset list showing the preset `name`; nothing when none.
    virtual void SelectStorePresetByName(const std::string& /*name*/) {}
    /// Whether the named sub-page ("Store Home Page", ...) is visible.
    virtual bool IsSubPageVisible(const std::string& /*name*/) const { return false; }
    /// The editor's Escape key: closes the page's open panels and tells the GUI to close.
    virtual void CloseOnEscape() {}
};

/// The pack information viewer.
class IPackInfoViewer
{
public:
    virtual ~IPackInfoViewer() = default;
    virtual void SetPackState(std::int32_t state) = 0;
    virtual void SetPackPhase(std::int32_t phase) = 0;
    virtual void SetDownloadProgress(float progress) = 0;
    virtual bool HasProgressBar() const { return true; }
    virtual void HideProgressBar() {}
};

/// The pack tiles of a pack list view.
class IPackTilesView
{
public:
    virtual ~IPackTilesView() = default;
    virtual bool HasActionTemplate() const = 0;
    virtual void ShowPackTileState(std::int32_t item, std::int32_t state, const std::string& name,
                                   bool animate) = 0;
    virtual void SetPackTileProgress(const std::string& name, float progress) = 0;
    virtual void RefreshPackTileDownload(std::int32_t item) = 0;
    /// Shows or hides the "Free" price label of the tiles.
    virtual void ShowFreeLabel(bool show) = 0;
};

} // namespace Corvane::JuceCorvaneLib
