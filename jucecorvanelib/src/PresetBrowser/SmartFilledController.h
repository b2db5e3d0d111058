#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/Database.h"

namespace Corvane::JuceCorvaneLib
{

class PresetBrowserController;
class ISmartFilledView;

/// The configuration of one filter list.
struct FilterListDefinition
{
    /// The taxonomy table whose rows are the items.
    std::string tableName;
    /// The `Preset_Id` column that holds a row's key; empty for the characteristics list.
    std::string keyColumn;
    /// The list's shown name, also its `table_display_name` in `Descriptions`.
    std::string displayName;
    /// The alias the owner's statements give the table.
    std::string alias;
    /// A further column of the table that restricts the items; empty for none. Must be a
    /// column of the schema.
    std::string conditionColumn;
    /// The value compared with `conditionColumn`; bound, never written into the text.
    std::string conditionValue;
    /// 0 " = ", 1 " != ".
    std::int32_t conditionOperator = 0;
    bool sorted = true;
    bool multiSelect = false;

    /// A definition without a condition column.
    static FilterListDefinition Make(const char* table, const char* column, const char* display, const char* alias,
                                     bool sorted, bool multiple)
    {
        FilterListDefinition d;
        d.tableName = table;
        d.keyColumn = column;
        d.displayName = display;
        d.alias = alias;
        d.sorted = sorted;
        d.multiSelect = multiple;
        return d;
    }
};

/// The controller of one filter list: its items from the database, the selection, the names
/// that still lead to presets, and the condition its selection adds to the preset query.
/// Message thread only.
class SmartFilledController
{
public:
    static constexpr const char* kAll = "All";

    SmartFilledController() = default;
    virtual ~SmartFilledController() = default;
    SmartFilledController(const SmartFilledController&) = delete;
    SmartFilledController& operator=(const SmartFilledController&) = delete;

    /// Copies the definition, stores the owner and loads the list's descriptions.
    virtual void Init(const FilterListDefinition& definition, PresetBrowserController* newOwner);
    /// Called by a view that is about to be deleted.
    virtual void ForgetView(ISmartFilledView* view);
    /// Expires when the controller is destroyed: views that outlive it see that it is gone.
    std::weak_ptr<void> GetLifetimeToken() const noexcept { return mLifetime; }
    /// Forgets every view and the home view.
    virtual void ClearViews();
    /// The statement that lists the items: prefix, select, joins, where and the list's own
    /// condition (bound).
    virtual SqlFragment BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where, const std::string& tableAlias,
                                        const SqlFragment& extraColumns, const SqlFragment& prefix);
    /// The column of the list's names in a statement over the presets (the list's table as
    /// `tableAlias`).
    virtual std::string ItemsNameColumn(const std::string& tableAlias) const { return tableAlias + "." + NameColumn(); }
    /// The list's own condition on the presets its items come from (empty: none); nullopt when
    /// the list's operator is neither "=" nor "!=": the items statement then puts the value right
    /// after the column, fails, and no preset gives the list an item.
    virtual std::optional<SqlFragment> ItemsCondition(const std::string& tableAlias) const;
    /// Refills the items from `statement`; with `prune`, drops selected names no longer listed.
    virtual void UpdateItems(const SqlFragment& statement, bool prune);
    /// Stable case-blind sort when the list is sorted.
    virtual void SortItems(std::vector<std::string>& names);
    /// The first image file a view knows for the name.
    virtual std::string GetItemImage(const std::string& name);
    /// Clears the selection.
    virtual void ClearSelection(bool notify);
    /// Gives every view the items.
    virtual void RefreshViews();
    /// Tells the owner that the selection changed.
    virtual void NotifySelectionChanged();
    /// Moves the keyboard focus.
    virtual void SetFocusedIndex(std::int32_t index, float offset);
    /// Toggles the focused item without telling the owner.
    virtual void ToggleFocusedItem();
    virtual std::vector<std::int32_t> GetAvailableIndices();
    virtual std::vector<std::string> GetAvailableNames();
    virtual std::vector<std::int32_t> GetMatchingIndices();
    /// The next available item `step` away (see GetNextAvailableIndexIn).
    virtual std::int32_t GetNextAvailableIndex(std::int32_t index, std::int32_t step, bool clampStep);
    /// The item at `index`; empty when out of range.
    virtual std::string GetItemAt(std::int32_t index) const;
    /// A view's item was chosen; `closeRequested` is the view's close-on-choice setting and
    /// `ctrlHeld` whether the Ctrl key is held (the view reads the modifier keys).
    virtual void OnItemChosen(bool closeRequested, bool ctrlHeld);
    /// The pointer entered an item of a view: the item's text and the centre of its screen
    /// bounds; hands the item's information to the browser view.
    virtual void ShowItemInfo(const std::string& itemText, int centreX, int centreY, int width, bool firstInRow,
                              bool lastInRow);
    /// Called when a single-choice list replaces its selection.
    virtual void OnExclusiveSelection() {}
    /// The index of the first item equal to `name`; -1 when none.
    virtual std::int32_t IndexOfItem(const std::string& name) const;
    /// The condition of the selection: the selected rows' keys joined with `separator`.
    virtual void BuildSelectionCondition(const std::string& separator, SqlFragment& condition, SqlFragment& joins);

    /// Adds a view (once) and fills it.
    void AddView(ISmartFilledView* view);
    /// Shows or hides the views; a disabled list with a selection stays visible, compact.
    void SetEnabled(bool enable);
    /// Shows or hides the "All" item.
    void SetShowAll(bool show, bool onlyInSubLists);
    /// Toggles one name (replacing the selection of a single-choice list unless additive).
    void ToggleItem(const std::string& name, bool additive, bool notify);
    /// Replaces the selection; "All" among the names (while shown) means no selection.
    void SetSelectedNames(const std::vector<std::string>& names, bool notify);
    std::vector<std::string> GetSelectedNames() const;
    void ResetMatchingNames(const std::vector<std::string>& names);
    void SetMatchingNames(const std::set<std::string>& names);
    bool IsMatching(const std::string& name) const { return matching.count(name) != 0; }
    bool IsItemAvailable(const std::string& name, bool allowEmpty) const;
    std::vector<std::int32_t> GetAvailableIndicesOf(const std::vector<std::string>& names, bool allowEmpty) const;
    /// The next available entry of `names` `step` away; stops on "All" when shown; when none
    /// lies in range, the clamped position for an unavailable current name, else `index`.
    std::int32_t GetNextAvailableIndexIn(const std::vector<std::string>& names, std::int32_t index, std::int32_t step,
                                         bool clampStep, bool allowEmpty) const;
    /// The condition that the selected `names` add: "(keyColumn=k1 OR keyColumn=k2)", names bound.
    void BuildKeyIdCondition(const std::string& separator, SqlFragment& condition,
                             const std::vector<std::string>& names);

    PresetBrowserController* owner = nullptr;
    std::vector<ISmartFilledView*> views;
    ISmartFilledView* homeView = nullptr;
    FilterListDefinition definition;
    bool active = true;
    bool enabled = true;
    bool shown = true;
    bool allowEmptyName = true;
    bool showAll = false;
    bool allOnlyInSubLists = false;
    std::int32_t focusedIndex = -1;
    bool useDisplayName = false;
    std::vector<std::string> items;
    std::set<std::string> selected;
    std::set<std::string> matching;
    std::map<std::string, std::string> descriptions;

protected:
    std::shared_ptr<int> mLifetime = std::make_shared<int>(0);

    /// prefix, `head`, the extra columns, " FROM Preset_Id pi ", the joins and the where text.
    static SqlFragment ComposeItemsQuery(const SqlFragment& prefix, const std::string& head,
                                         const SqlFragment& extraColumns, const SqlFragment& joins,
                                         const SqlFragment& where);
    /// The owner's database; null without an owner.
    Database* GetDatabase() const;
    bool ShowsAllInItems() const noexcept { return showAll && !allOnlyInSubLists; }
    /// The name column of the list's table.
    const char* NameColumn() const noexcept { return useDisplayName ? "display_name" : "name"; }
};

/// True when `name` is a table or a column of the preset schema (names that statements may
/// carry as text).
bool IsSchemaIdentifier(const std::string& name);

} // namespace Corvane::JuceCorvaneLib
