#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"

namespace Corvane::JuceCorvaneLib
{

/// The variation name that the instruments list's "Multi" item stands for.
inline constexpr const char* kSonariumVariationName = "Sonarium";
/// The instruments list item of the presets that use two instrument parts.
inline constexpr const char* kMultiItemName = "Multi";
/// Sound designers with fewer presets are not listed.
inline constexpr std::int32_t kMinimumDesignerPresets = 15;

/// A view registered under a characteristic type or a type name.
struct TypeView
{
    std::string name;
    ISmartFilledView* view = nullptr;
};

/// The characteristics (styles) list: several choices, each a row of its own per preset.
class FilterCharacteristicsController : public SmartFilledController
{
public:
    void ForgetView(ISmartFilledView* view) override;
    void ClearViews() override;
    SqlFragment BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where, const std::string& tableAlias,
                                const SqlFragment& extraColumns, const SqlFragment& prefix) override;
    void UpdateItems(const SqlFragment& statement, bool prune) override;
    void RefreshViews() override;
    /// The index among the available names; 0 when the name is not available.
    std::int32_t IndexOfItem(const std::string& name) const override;
    /// Joins the preset's characteristics and keeps the rows of the selected names (bound); the
    /// result query's grouping makes a preset carry every one of them.
    void BuildSelectionCondition(const std::string& separator, SqlFragment& condition, SqlFragment& joins) override;

    /// Registers the view of one characteristic type (the last word of `name`) and fills it.
    void AddTypeView(const std::string& name, ISmartFilledView* view);
    std::vector<std::string> GetCharacteristicsOfType(const std::string& type) const;

    std::vector<TypeView> typeViews;
    std::map<std::string, std::vector<std::string>> characteristicsByType;
};

/// The subtypes list: one list per type; navigation follows the first selected type.
class FilterSubtypesController : public SmartFilledController
{
public:
    void ForgetView(ISmartFilledView* view) override;
    void ClearViews() override;
    void UpdateItems(const SqlFragment& statement, bool prune) override;
    void RefreshViews() override;
    void SetFocusedIndex(std::int32_t index, float offset) override;
    std::vector<std::int32_t> GetAvailableIndices() override;
    std::int32_t GetNextAvailableIndex(std::int32_t index, std::int32_t step, bool clampStep) override;
    std::string GetItemAt(std::int32_t index) const override;

    /// Registers the subtype view of one type and fills it.
    void AddTypeView(const std::string& type, ISmartFilledView* view);
    /// The subtypes of a type ("All" first when shown); empty for an unknown type.
    std::vector<std::string> GetSubtypesOf(const std::string& type) const;

    std::vector<TypeView> typeViews;
    std::vector<std::pair<std::string, std::vector<std::string>>> subtypesByType;

private:
    /// The first selected name of the owner's types list; empty when none.
    std::string FirstSelectedType() const;
};

/// The instrument types list, in the built-in type order.
class FilterTypesController : public SmartFilledController
{
public:
    void SortItems(std::vector<std::string>& names) override;
    void OnExclusiveSelection() override;
    void RefreshViews() override;
    /// Types with a selected subtype give way to that subtype's term; the rest are OR-ed with it.
    void BuildSelectionCondition(const std::string& separator, SqlFragment& condition, SqlFragment& joins) override;
    /// True when one of the type's subtypes is selected in the owner's subtypes list.
    bool HasSelectedSubtype(const std::string& type) const;
};

/// The instruments (variations) list, by display name.
class FilterVariationsController : public SmartFilledController
{
public:
    SqlFragment BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where, const std::string& tableAlias,
                                const SqlFragment& extraColumns, const SqlFragment& prefix) override;
    std::string ItemsNameColumn(const std::string& tableAlias) const override { return tableAlias + ".display_name"; }
    /// Instruments that a successor supersedes list nothing.
    std::optional<SqlFragment> ItemsCondition(const std::string& tableAlias) const override;
    std::string GetItemImage(const std::string& name) override;
    /// "Multi" alone selects the two-part presets of the umbrella variation.
    void BuildSelectionCondition(const std::string& separator, SqlFragment& condition, SqlFragment& joins) override;
};

/// The sound designers list: designers with most presets first, those with few left out.
class FilterDesignersController : public SmartFilledController
{
public:
    void UpdateItems(const SqlFragment& statement, bool prune) override;
    void SortItems(std::vector<std::string>& names) override;

    std::vector<std::pair<std::string, std::int32_t>> presetCounts;
};

/// A list of the Packs table: bank order with "Factory" last, pack icons, a home view.
class PacksController : public SmartFilledController
{
public:
    SqlFragment BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where, const std::string& tableAlias,
                                const SqlFragment& extraColumns, const SqlFragment& prefix) override;
    std::string ItemsNameColumn(const std::string&) const override { return "p.name"; }
    std::optional<SqlFragment> ItemsCondition(const std::string&) const override { return SqlFragment(); }
    void UpdateItems(const SqlFragment& statement, bool prune) override;
    /// Copies a purchasable pack's icon into the view's image folder once, then asks the views.
    std::string GetItemImage(const std::string& name) override;
    void RefreshViews() override;
    /// Stores the home view and fills it.
    void SetHomeView(ISmartFilledView* view);

    std::map<std::string, std::int32_t> productIdByPack;
    std::string iconsFolder;
};

/// Row reader of the purchasable packs query (name, product id, icons folder); the context is
/// the PacksController. A row without name or product id leaves the map alone; a present icons
/// folder replaces the list's (the last one wins). Always 0.
int ReadPurchasablePackRow(void* context, int columns, char** texts, char** names);

/// The last word of a name (the text after its last blank; the whole name without a blank).
std::string LastWord(const std::string& name);

} // namespace Corvane::JuceCorvaneLib
