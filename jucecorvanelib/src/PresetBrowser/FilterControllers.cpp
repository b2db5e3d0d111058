/*
 * Turns preset database queries into the name lists shown by the browser's filters, and turns the
 * names the user selected back into SQL conditions with bound values. A controller's items query
 * goes to UpdateItems, which runs it through Database::execute and caches the names, some of them
 * grouped by type, for the views to be filled from. Types and subtypes work as a pair through
 * `owner`: the selected types decide which subtypes are listed, and a selected subtype replaces
 * its type in the condition. Since views and index lookups read the cached groups, these must be
 * rebuilt before views are refreshed.
 */
#include "jucecorvanelib/src/PresetBrowser/FilterControllers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "basictools/common/Paths.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucecorvanelib/src/PresetBrowser/ISmartFilledView.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using TextRows = std::vector<std::vector<std::string>>;

/// Appends every row, a NULL column as an empty text, with whether each column was set kept in `present`.
struct RowsWithNulls
{
    // Both vectors grow by one entry per row, so `present[r][c]` always tells about `rows[r][c]`;
    // it is what separates SQL NULL from an empty text.
    TextRows rows;
    std::vector<std::vector<bool>> present;
};

// RowCallback whose context must be a RowsWithNulls; the 0 it returns lets the statement go on to
// the next row.
int CollectRowsWithNulls(void* context, int columns, char** texts, char**)
{
    auto& target = *static_cast<RowsWithNulls*>(context);
    std::vector<std::string> row;
    std::vector<bool> present;
    for (int i = 0; i < columns; ++i)
    {
        // Building a std::string from a null pointer is undefined, so a NULL column is stored as
        // "" and marked in `present`.
        row.emplace_back(texts[i] ? texts[i] : "");
        present.push_back(texts[i] != nullptr);
    }
    target.rows.push_back(std::move(row));
    target.present.push_back(std::move(present));
    return 0;
}

// Reads the leading number, so "12 presets" gives 12; a text without one, or beyond the range of
// long, makes std::stol throw and gives 0.
std::int32_t ToInt(const std::string& text)
{
    try
    {
        return static_cast<std::int32_t>(std::stol(text));
    }
    catch (...)
    {
        return 0;
    }
}

/// The entry of `view` keeps its type name and loses its view.
void ForgetTypeView(std::vector<TypeView>& typeViews, const ISmartFilledView* view)
{
    // The entry itself is not erased, so code that walks the type views has to expect a null view.
    for (TypeView& entry : typeViews)
        if (entry.view == view)
            entry.view = nullptr;
}

// Accepts null because ForgetTypeView leaves entries without a view.
void FillView(ISmartFilledView* view, const std::vector<std::string>& names)
{
    if (view)
        view->FillWithNames(names, false, true);
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// RowCallback for the columns name, product id and icons folder; the context must be the
// PacksController being filled. Each column is tested for NULL before use, so an incomplete row
// still contributes what it has.
int ReadPurchasablePackRow(void* context, int columns, char** texts, char**)
{
    if (columns <= 0 || !context)
        return 0;
    auto& packs = *static_cast<PacksController*>(context);
    // A pack name that comes twice keeps the product id of the later row.
    if (columns >= 2 && texts[0] && texts[1])
        packs.productIdByPack[texts[0]] = static_cast<std::int32_t>(std::strtol(texts[1], nullptr, 10));
    // One folder serves all packs: the last row with a non-NULL folder wins.
    if (columns >= 3 && texts[2])
        packs.iconsFolder = texts[2];
    return 0;
}

// Takes what follows the last blank: for "Bass Tone" the blank is at 4 and substr(5) gives "Tone".
// A name without a blank comes back whole, one that ends in a blank gives an empty text.
std::string LastWord(const std::string& name)
{
    const std::size_t blank = name.rfind(' ');
    return blank == std::string::npos ? name : name.substr(blank + 1);
}

// ---------------------------------------------------------------------------------------------
// Characteristics

void FilterCharacteristicsController::ForgetView(ISmartFilledView* view)
{
    SmartFilledController::ForgetView(view);
    ForgetTypeView(typeViews, view);
}

void FilterCharacteristicsController::ClearViews()
{
    // Drops the entries together with their type names, whereas ForgetView only empties the view
    // of an entry.
    SmartFilledController::ClearViews();
    typeViews.clear();
}

// Selects the matching presets in an inner query and joins their characteristics outside it. The
// result columns, characteristic name and then type name, are read by position in UpdateItems, so
// their order must not change. `alias` becomes part of the SQL text and cannot be bound, so it
// must be a fixed word.
SqlFragment FilterCharacteristicsController::BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where,
                                                             const std::string& alias, const SqlFragment& extraColumns,
                                                             const SqlFragment& prefix)
{
    SqlFragment query = ComposeItemsQuery(
        prefix, "SELECT DISTINCT " + alias + ".name, ct.name FROM (SELECT pi.Name AS pName, pi.key_id AS pKey ",
        extraColumns, joins, where);
    // Closes the parenthesis opened in the select text above, so it has to come after the joins
    // and conditions of the inner query.
    query += ") AS res JOIN Preset_Characteristics pc ON res.pKey = pc.preset_key JOIN Characteristics " + alias +
             " ON pc.characteristic_key = " + alias + ".key_id JOIN Characteristics_Types ct ON ct.key_id = " + alias +
             ".type_key ";
    return query;
}

// Fills the flat list and the lists by type from one run of the statement. Without a database both
// end up empty, apart from the kAll entry.
void FilterCharacteristicsController::UpdateItems(const SqlFragment& statement, bool)
{
    items.clear();
    if (ShowsAllInItems())
        items.emplace_back(kAll);
    characteristicsByType.clear();
    if (Database* db = GetDatabase())
    {
        RowsWithNulls rows;
        db->execute(statement, CollectRowsWithNulls, &rows);
        for (std::size_t r = 0; r < rows.rows.size(); ++r)
        {
            const auto& row = rows.rows[r];
            if (row.empty() || !rows.present[r][0])
                continue;
            items.push_back(row[0]);
            // A characteristic whose type is NULL or absent stays in `items` but joins no type's
            // list.
            if (row.size() > 1 && rows.present[r][1])
                characteristicsByType[row[1]].push_back(row[0]);
        }
    }
    // Only the lists by type are sorted here; `items` keeps the order in which the rows came.
    for (auto& [type, names] : characteristicsByType)
        SmartFilledController::SortItems(names);
    ResetMatchingNames(items);
}

void FilterCharacteristicsController::RefreshViews()
{
    for (const auto& [type, names] : characteristicsByType)
        for (const TypeView& entry : typeViews)
            if (entry.name == type)
                FillView(entry.view, GetCharacteristicsOfType(LastWord(entry.name)));
}

// Answers a position among the available indices, not an index into `items`: with available
// indices 0, 2 and 5, the name at item 5 gives 2. An unknown name gives 0, the same answer as the
// first entry.
std::int32_t FilterCharacteristicsController::IndexOfItem(const std::string& name) const
{
    const std::vector<std::int32_t> available = GetAvailableIndicesOf(items, allowEmptyName);
    for (std::size_t i = 0; i < available.size(); ++i)
        if (GetItemAt(available[i]) == name)
            return static_cast<std::int32_t>(i);
    return 0;
}

// Matches presets that have at least one of the selected characteristics. Two selected names give
// "c0.name IN ( ?, ? )" with two bound values.
void FilterCharacteristicsController::BuildSelectionCondition(const std::string&, SqlFragment& condition,
                                                              SqlFragment& joins)
{
    condition = SqlFragment();
    // With nothing selected the condition stays empty, which AppendCondition is documented to
    // skip, and no join is added to the query.
    if (selected.empty())
        return;
    joins += " JOIN Preset_Characteristics pc0 ON pi.key_id = pc0.preset_key JOIN Characteristics c0 ON "
             "pc0.characteristic_key = c0.key_id JOIN Characteristics_Types ct0 ON c0.type_key = ct0.key_id ";
    condition = SqlFragment("c0.name IN ( ");
    condition.Append(BuildPlaceholderList(selected));
    condition += " )";
}

// Replaces an entry only when both the type name and the view's own name match, so one type can
// have several views with different names.
void FilterCharacteristicsController::AddTypeView(const std::string& name, ISmartFilledView* view)
{
    const auto old = std::find_if(typeViews.begin(), typeViews.end(), [&](const TypeView& e) {
        return e.name == name && e.view && view && e.view->GetName() == view->GetName();
    });
    if (old != typeViews.end())
    {
        // Registering the same view again must not take it out of its parent; only a different
        // view being replaced is removed.
        if (old->view != view)
            old->view->RemoveFromParent();
        typeViews.erase(old);
    }
    typeViews.push_back({name, view});
    if (view)
        view->SetController(this);
    FillView(view, GetCharacteristicsOfType(LastWord(name)));
}

std::vector<std::string> FilterCharacteristicsController::GetCharacteristicsOfType(const std::string& type) const
{
    const auto it = characteristicsByType.find(type);
    return it == characteristicsByType.end() ? std::vector<std::string>{} : it->second;
}

// ---------------------------------------------------------------------------------------------
// Subtypes

std::string FilterSubtypesController::FirstSelectedType() const
{
    // `selected` is an ordered set, so this is the first type in sort order, not the one clicked
    // first. The empty answer, for no owner or no selected type, tells the index methods below to
    // fall back on the full list.
    if (!owner || owner->types.selected.empty())
        return {};
    return *owner->types.selected.begin();
}

void FilterSubtypesController::ForgetView(ISmartFilledView* view)
{
    SmartFilledController::ForgetView(view);
    ForgetTypeView(typeViews, view);
}

void FilterSubtypesController::ClearViews()
{
    SmartFilledController::ClearViews();
    typeViews.clear();
}

// Runs the statement twice: the base class handles it for the flat list, then a copy with the type
// name as second column yields the groups.
void FilterSubtypesController::UpdateItems(const SqlFragment& statement, bool prune)
{
    SmartFilledController::UpdateItems(statement, prune);
    subtypesByType.clear();
    SqlFragment grouped = statement;
    // "SELECT DISTINCT x FROM Preset_Id pi" becomes "SELECT DISTINCT x , t.name  FROM Preset_Id
    // pi". The insertion holds no `?`, so the bound values still line up. If the marker is not
    // found, the rows lack the second column and are skipped below.
    const std::size_t from = grouped.text.find(" FROM Preset_Id pi");
    if (from != std::string::npos)
        grouped.text.insert(from, " , t.name ");
    if (Database* db = GetDatabase())
    {
        RowsWithNulls rows;
        db->execute(grouped, CollectRowsWithNulls, &rows);
        for (std::size_t r = 0; r < rows.rows.size(); ++r)
        {
            const auto& row = rows.rows[r];
            if (row.size() < 2 || !rows.present[r][0] || !rows.present[r][1])
                continue;
            // Types are kept in the order of their first row, hence the search through a list of
            // pairs.
            const auto entry = std::find_if(subtypesByType.begin(), subtypesByType.end(),
                                            [&](const auto& e) { return e.first == row[1]; });
            if (entry == subtypesByType.end())
                subtypesByType.emplace_back(row[1], std::vector<std::string>{row[0]});
            else
                entry->second.push_back(row[0]);
        }
    }
    for (auto& [type, names] : subtypesByType)
        SmartFilledController::SortItems(names);
    // Views are filled from `subtypesByType`, which is complete and sorted only at this point.
    RefreshViews();
}

// Refreshes the views tied to one type first, then the general views, whose content depends on the
// current selection. The general views are left alone when there is no owner.
void FilterSubtypesController::RefreshViews()
{
    if (owner)
        for (const std::string& type : owner->types.items)
        {
            const auto entry =
                std::find_if(typeViews.begin(), typeViews.end(), [&](const TypeView& e) { return e.name == type; });
            if (entry != typeViews.end() && entry->view)
                FillView(entry->view, GetSubtypesOf(type));
        }
    if (!owner)
        return;
    for (ISmartFilledView* view : views)
    {
        if (!view)
            continue;
        // The listed types are the selected ones plus those that own a selected subtype. With type
        // A selected and a subtype of B selected, the view gets A's subtypes followed by B's.
        std::vector<std::string> typeList = owner->types.GetSelectedNames();
        for (const std::string& subtype : selected)
        {
            const auto type = FindBuiltInTypeOfSubtype(PresetBrowserController::kInstrumentIndex, subtype);
            if (type && !Contains(typeList, *type))
                typeList.push_back(*type);
        }
        std::vector<std::string> names;
        for (const std::string& type : typeList)
            for (const std::string& subtype : GetSubtypesOf(type))
                names.push_back(subtype);
        // No selected type and no selected subtype means an empty list, which empties the view.
        view->FillWithNames(names, false, true);
    }
}

void FilterSubtypesController::SetFocusedIndex(std::int32_t index, float offset)
{
    // The base class takes the focus first; the hover is then repeated in the view of the first
    // selected type, if it has one.
    SmartFilledController::SetFocusedIndex(index, offset);
    if (typeViews.empty())
        return;
    const std::string type = FirstSelectedType();
    const auto entry =
        std::find_if(typeViews.begin(), typeViews.end(), [&](const TypeView& e) { return e.name == type; });
    if (entry != typeViews.end() && entry->view)
        entry->view->HoverItem(index, offset);
}

// GetAvailableIndices, GetNextAvailableIndex and GetItemAt must all index the same list, the
// subtypes of the first selected type. Changing the list in just one of them would make an index
// name a different subtype.
std::vector<std::int32_t> FilterSubtypesController::GetAvailableIndices()
{
    const std::string type = FirstSelectedType();
    if (type.empty())
        return SmartFilledController::GetAvailableIndices();
    return GetAvailableIndicesOf(GetSubtypesOf(type), allowEmptyName);
}

std::int32_t FilterSubtypesController::GetNextAvailableIndex(std::int32_t index, std::int32_t step, bool clampStep)
{
    const std::string type = FirstSelectedType();
    if (type.empty())
        return SmartFilledController::GetNextAvailableIndex(index, step, clampStep);
    return GetNextAvailableIndexIn(GetSubtypesOf(type), index, step, clampStep, allowEmptyName);
}

std::string FilterSubtypesController::GetItemAt(std::int32_t index) const
{
    const std::string type = FirstSelectedType();
    if (type.empty())
        return SmartFilledController::GetItemAt(index);
    const std::vector<std::string> names = GetSubtypesOf(type);
    // std::clamp needs a lower bound not above the upper one, and an empty list would give the
    // range 0 to -1.
    if (names.empty())
        return {};
    // An index out of range goes to the nearest end: of three names, 7 gives the last and -1 the
    // first.
    return names[static_cast<std::size_t>(std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(names.size()) - 1))];
}

// Holds one view per type: unlike the characteristics, a new view replaces the old one whatever
// its name.
void FilterSubtypesController::AddTypeView(const std::string& type, ISmartFilledView* view)
{
    const auto old =
        std::find_if(typeViews.begin(), typeViews.end(), [&](const TypeView& e) { return e.name == type; });
    if (old != typeViews.end())
    {
        if (old->view && old->view != view)
            old->view->RemoveFromParent();
        typeViews.erase(old);
    }
    typeViews.push_back({type, view});
    if (view)
        view->SetController(this);
    FillView(view, GetSubtypesOf(type));
}

std::vector<std::string> FilterSubtypesController::GetSubtypesOf(const std::string& type) const
{
    const auto entry =
        std::find_if(subtypesByType.begin(), subtypesByType.end(), [&](const auto& e) { return e.first == type; });
    if (entry == subtypesByType.end())
        return {};
    // kAll is put into a copy, so the cached group holds only names from the database. An unknown
    // type returns before this and gets no kAll.
    std::vector<std::string> names = entry->second;
    if (showAll)
        names.insert(names.begin(), kAll);
    return names;
}

// ---------------------------------------------------------------------------------------------
// Types

void FilterTypesController::SortItems(std::vector<std::string>& names)
{
    // Walks the fixed display order and picks the names that are present. A type missing from that
    // order is therefore dropped, and a duplicate appears once.
    std::vector<std::string> ordered;
    for (const std::string& type : InstrumentTypeDisplayOrder())
        if (Contains(names, type))
            ordered.push_back(type);
    names = std::move(ordered);
}

void FilterTypesController::OnExclusiveSelection()
{
    if (!owner)
        return;
    // Subtypes chosen under the previous types would otherwise still narrow the search, so their
    // selection and focus are reset.
    owner->subtypes.SetSelectedNames({}, false);
    owner->subtypes.SetFocusedIndex(0, 0.0f);
}

void FilterTypesController::RefreshViews()
{
    // The subtype views are filled from this controller's items and selection, so they are
    // refreshed along with it.
    SmartFilledController::RefreshViews();
    if (owner)
        owner->subtypes.RefreshViews();
}

// The first selected subtype found decides. While `showAll` is on, kAll stands at the front of the
// list, so selecting it gives false at once: it does not narrow the type.
bool FilterTypesController::HasSelectedSubtype(const std::string& type) const
{
    if (!owner)
        return false;
    const FilterSubtypesController& list = owner->subtypes;
    for (const std::string& subtype : list.GetSubtypesOf(type))
        if (list.selected.count(subtype) != 0)
            return !(subtype == kAll && list.showAll);
    return false;
}

// Joins the condition on types and the one on subtypes with OR. A type with a selected subtype is
// left out of the types part, because its own condition would let in all its presets and undo the
// narrowing. With types A and B and a subtype of B selected, the result is A or that subtype.
void FilterTypesController::BuildSelectionCondition(const std::string& separator, SqlFragment& condition,
                                                    SqlFragment& joins)
{
    condition = SqlFragment();
    std::vector<std::string> names = GetSelectedNames();
    if (owner && !names.empty())
        names.erase(std::remove_if(names.begin(), names.end(), [this](const std::string& t) { return HasSelectedSubtype(t); }),
                    names.end());
    SqlFragment typesPart;
    BuildKeyIdCondition(separator, typesPart, names);
    SqlFragment subtypesPart;
    if (owner)
        owner->subtypes.BuildSelectionCondition(" OR ", subtypesPart, joins);
    if (!typesPart.empty() && !subtypesPart.empty())
    {
        // Merges two parenthesised parts into one: "(a)" and "(b)" become "(a OR b)". This relies
        // on the first part ending, and the second beginning, with exactly its parenthesis; a
        // trailing blank in the first would break the SQL.
        typesPart.text.pop_back();
        typesPart += " OR ";
        subtypesPart.text.erase(0, 1);
    }
    condition = typesPart;
    // The types part stands first in the text, so its values must come first too; Append keeps
    // both in step.
    condition.Append(subtypesPart);
}

// ---------------------------------------------------------------------------------------------
// Variations

SqlFragment FilterVariationsController::BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where,
                                                        const std::string& alias, const SqlFragment& extraColumns,
                                                        const SqlFragment& prefix)
{
    SqlFragment query =
        ComposeItemsQuery(prefix, "SELECT DISTINCT " + ItemsNameColumn(alias) + " as name0 ", extraColumns, joins, where);
    // The base text has a WHERE of its own only when `where` is not empty, so this decides how the
    // extra condition is attached.
    query += where.empty() ? " WHERE " : " AND ";
    query.Append(*ItemsCondition(alias));
    return query;
}

// Hides instruments that have a successor. Two superseded ids give "NOT IN (?, ?)"; with none, the
// list is empty, which SQLite accepts and takes as true. Once the list has entries, a row whose
// instrument_key is NULL is left out as well, as the comparison yields NULL.
std::optional<SqlFragment> FilterVariationsController::ItemsCondition(const std::string&) const
{
    std::vector<std::int64_t> superseded;
    for (const auto& [id, successor] : SuccessorInstruments())
        superseded.push_back(id);
    SqlFragment condition("pi.instrument_key NOT IN (");
    condition.Append(BuildPlaceholderList(superseded));
    condition += ")";
    return condition;
}

std::string FilterVariationsController::GetItemImage(const std::string& name)
{
    return SmartFilledController::GetItemImage(GetCanonicalInstrumentName(name));
}

void FilterVariationsController::BuildSelectionCondition(const std::string& separator, SqlFragment& condition,
                                                         SqlFragment& joins)
{
    // Runs even when its condition is replaced below, because it may also extend `joins`.
    SmartFilledController::BuildSelectionCondition(separator, condition, joins);
    // Applies only when the multi item is the sole selection; together with other names the base
    // condition stands. The assignment replaces text and values at once, so the single `?` keeps a
    // single value.
    if (selected.size() == 1 && *selected.begin() == kMultiItemName)
        condition = SqlFragment("(v.name=? AND pi.instrument_key_part1 != 0 AND pi.instrument_key_part2 != 0)",
                                {std::string(kSonariumVariationName)});
}

// ---------------------------------------------------------------------------------------------
// Sound designers

void FilterDesignersController::UpdateItems(const SqlFragment& statement, bool prune)
{
    // SortItems depends on these counts, so they are rebuilt before the base class handles the new
    // list. The counts cover the whole database, not just the presets that pass the current
    // filters.
    presetCounts.clear();
    if (Database* db = GetDatabase())
    {
        RowsWithNulls rows;
        db->execute("SELECT sd.name, count(pi.key_id) FROM Sound_Designers sd JOIN Preset_Id pi ON pi.sound_designer "
                    "= sd.key_id GROUP BY sd.name ORDER BY count(pi.key_id) DESC;",
                    CollectRowsWithNulls, &rows);
        for (std::size_t r = 0; r < rows.rows.size(); ++r)
            if (rows.rows[r].size() >= 2 && rows.present[r][0] && rows.present[r][1])
                presetCounts.emplace_back(rows.rows[r][0], ToInt(rows.rows[r][1]));
    }
    SmartFilledController::UpdateItems(statement, prune);
}

// Orders designers by falling preset count and drops those below the minimum. If the minimum were
// 5, with A at 10, B at 2 and C not counted, the result would be A, C.
void FilterDesignersController::SortItems(std::vector<std::string>& names)
{
    std::vector<std::string> ordered;
    // `presetCounts` comes sorted from the query, so walking it gives the order without another
    // sort.
    for (const auto& [name, count] : presetCounts)
        if (count >= kMinimumDesignerPresets && Contains(names, name))
            ordered.push_back(name);
    // Names without a count go to the end in their given order; those counted but below the
    // minimum are not brought back.
    for (const std::string& name : names)
        if (std::none_of(presetCounts.begin(), presetCounts.end(), [&](const auto& e) { return e.first == name; }))
            ordered.push_back(name);
    names = std::move(ordered);
}

// ---------------------------------------------------------------------------------------------
// Packs

SqlFragment PacksController::BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where,
                                             const std::string& alias, const SqlFragment& extraColumns,
                                             const SqlFragment& prefix)
{
    SqlFragment query = ComposeItemsQuery(prefix, "SELECT DISTINCT p.name AS packname ", extraColumns, joins, where);
    // In SQLite a comparison yields 0 or 1, so ascending order puts the factory bank, the one row
    // with 1, last. The fragment is appended at the end so that its value follows those of the
    // conditions.
    query.Append(SqlFragment(" ORDER BY packname = ? ASC, LOWER(" + alias + ".factory) DESC, LOWER(p.name) ASC",
                             {std::string(kFactoryBankName)}));
    return query;
}

void PacksController::UpdateItems(const SqlFragment& statement, bool prune)
{
    // Only the product ids are cleared; `iconsFolder` keeps its last value until a row brings
    // another.
    productIdByPack.clear();
    if (Database* db = GetDatabase())
    {
        // The items statement becomes the subquery of IN, so it must yield a single column and
        // must not end in a semicolon. Append carries its bound values along.
        SqlFragment query("SELECT DISTINCT pp.name, pp.product_id, pp.icons_folder FROM Purchasable_Packs pp  WHERE "
                          "pp.name IN (");
        query.Append(statement);
        query += ");";
        db->execute(query, ReadPurchasablePackRow, this);
    }
    SmartFilledController::UpdateItems(statement, prune);
}

// Before the base class looks up the image, copies the pack's icon into the image folder of each
// view that has one. Packs without a product id, or with a name that cannot be a file name, go
// straight to the base lookup.
std::string PacksController::GetItemImage(const std::string& name)
{
    const auto product = productIdByPack.find(name);
    if (product != productIdByPack.end() && !iconsFolder.empty() && IsSafePathComponent(name))
    {
        for (ISmartFilledView* view : views)
        {
            if (!view)
                continue;
            const std::string folder = view->GetImageFolder();
            if (folder.empty())
                continue;
            std::error_code error;
            // The folder is joined as plain text, so it must end with a separator: "icons/" and
            // product 42 give "icons/42.png", copied to the pack's name plus ".png".
            const std::filesystem::path source =
                std::filesystem::u8path(iconsFolder + std::to_string(product->second) + ".png");
            if (!std::filesystem::exists(source, error))
                continue;
            const std::filesystem::path base = std::filesystem::u8path(folder);
            const std::filesystem::path target = base / std::filesystem::u8path(name + ".png");
            // The name comes from the database: the target must stay inside the image folder.
            if (target.parent_path().lexically_normal() != base.lexically_normal() &&
                target.parent_path().lexically_normal() != (base / "").lexically_normal())
                continue;
            // An image already there is kept, and nothing is copied if the check itself failed.
            // The error_code overload reports a failed copy without throwing, so the lookup below
            // still runs.
            if (!std::filesystem::exists(target, error) && !error)
                std::filesystem::copy_file(source, target, error);
        }
    }
    return SmartFilledController::GetItemImage(name);
}

void PacksController::RefreshViews()
{
    for (ISmartFilledView* view : views)
        if (view)
        {
            view->FillWithNames(items, false, true);
            view->UpdateSelectionColour();
        }
    // The home view stays empty when the main factory bank is the only pack, while the other views
    // still list it. The size test comes first because front() needs a non-empty list.
    if (homeView)
        homeView->FillWithNames(items.size() == 1 && IsMainFactoryBank(items.front()) ? std::vector<std::string>{} : items, false, true);
}

// Fills the new view at once from the current items, by the same rule as RefreshViews; the two
// must be changed together. Null detaches the home view.
void PacksController::SetHomeView(ISmartFilledView* view)
{
    homeView = view;
    if (homeView)
    {
        homeView->SetController(this);
        homeView->FillWithNames(items.size() == 1 && IsMainFactoryBank(items.front()) ? std::vector<std::string>{} : items, false, true);
    }
}

} // namespace Corvane::JuceCorvaneLib
