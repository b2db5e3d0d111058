/*
 * Builds the SQL that fills the store's pack, genre and subgenre lists, turns their selections
 * into conditions on the preset query, and forwards tile updates to the views. A selection is
 * resolved in two steps: the chosen names are looked up as numeric keys, and the keys then form
 * one parenthesised OR group. The genre and subgenre lists work as a pair through the store
 * pointer that Init sets: the genre list merges the subgenre condition into its own and passes on
 * clearing and refreshing, while the subgenre list works out its shown names from both selections.
 */
#include "jucecorvanelib/src/SoundStore/StoreListControllers.h"

#include <algorithm>
#include <cstdlib>

#include "jucecorvanelib/src/PresetBrowser/ISmartFilledView.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/SoundStore/views/IStoreViews.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
// Row callback for Database::execute; the context must be a std::vector<std::string>, which gains
// the first column of the row.
int CollectFirstColumns(void* context, int columns, char** texts, char**)
{
    // A NULL column comes as a null pointer, from which no string may be built, so that row is
    // skipped and the result can be shorter than the row set.
    if (columns > 0 && texts[0])
        static_cast<std::vector<std::string>*>(context)->emplace_back(texts[0]);
    return 0;
}

/// The kind's clause on the pack table under `alias`; empty for none.
std::string KindClause(PackListKind kind, const std::string& a)
{
    switch (kind)
    {
    // One sign of an offer is enough: a pack with price 29 and base price 49 passes even when its
    // discount text is empty.
    case PackListKind::Promotions:
        return "(" + a + ".is_currently_free = 1 OR " + a + ".discount != '' OR " + a + ".price != " + a +
               ".base_price)";
    // The opposite of the Promotions clause, term by term, so a pack with these columns filled
    // falls in one of the two lists and not in both. A NULL in one of them keeps the pack out
    // here, since the comparison is then not true.
    case PackListKind::RegularPrice:
        return "(" + a + ".is_currently_free = 0 AND " + a + ".discount = '' AND " + a + ".price = " + a +
               ".base_price)";
    case PackListKind::Cart:
        return "(" + a + ".in_cart = 1)";
    case PackListKind::Free:
        return "(" + a + ".is_free = 1)";
    // All and Library end here; the empty text tells BuildItemsQuery to add no condition.
    default:
        return {};
    }
}

// Null views and views of another type are both passed over, because dynamic_cast gives null for
// either.
template <typename Fn> void ForEachTilesView(SmartFilledController& list, Fn fn)
{
    for (ISmartFilledView* view : list.views)
        if (auto* tiles = dynamic_cast<IPackTilesView*>(view))
            fn(*tiles);
}

/// The distinct names of `a` over the packs that match `where`, up to the pack's subgenre links
/// ("ppg"); the caller joins the genre tables.
SqlFragment SelectOverMatchingPacks(const SqlFragment& prefix, const std::string& a,
                                    const SqlFragment& extraColumns, const SqlFragment& joins,
                                    const SqlFragment& where)
{
    // The inner select names the pack table pp, so the joins, condition and extra columns must use
    // that alias. The extra columns follow pp.product_id directly and must bring their own leading
    // comma. DISTINCT is needed because a pack yields one row per subgenre link. The text ends in
    // a space so that the caller can go on with JOIN.
    SqlFragment query(prefix);
    query += "SELECT DISTINCT " + a + ".name FROM (SELECT pp.product_id";
    query.Append(extraColumns);
    query += " FROM Purchasable_Packs pp ";
    query.Append(joins);
    query.Append(where);
    query += ") AS res JOIN Purchasable_Packs_SubGenres ppg ON ppg.product_id = res.product_id ";
    return query;
}

// Position of the first match, or -1 when the name is not listed.
std::int32_t IndexOf(const std::vector<std::string>& items, const std::string& name)
{
    const auto it = std::find(items.begin(), items.end(), name);
    return it == items.end() ? -1 : static_cast<std::int32_t>(it - items.begin());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Pack lists

void PurchasablePacksController::Init(const FilterListDefinition& newDefinition,
                                      PresetBrowserController* newOwner)
{
    PacksController::Init(newDefinition, newOwner);
    // Null for an owner that is no store; BuildSelectionCondition checks for this.
    store = dynamic_cast<SoundStoreController*>(newOwner);
    // Set after the base Init has taken the definition. The statement already orders the packs by
    // issue date, and sorting by name would lose that order.
    definition.sorted = false;
}

// The joins passed in are ignored, as the statement brings its own and thereby offers ppg, sg and
// g to the condition. They are LEFT joins so that a pack without subgenres is still listed, and
// DISTINCT folds the rows of a pack with several.
SqlFragment PurchasablePacksController::BuildItemsQuery(const SqlFragment&, const SqlFragment& where,
                                                        const std::string& a, const SqlFragment& extraColumns,
                                                        const SqlFragment& prefix)
{
    SqlFragment query(prefix);
    query += "SELECT DISTINCT " + a + ".name";
    query.Append(extraColumns);
    query +=
        " FROM " + definition.tableName + " " + a +
        " LEFT JOIN Purchasable_Packs_SubGenres ppg ON ppg.product_id = " + a +
        ".product_id LEFT JOIN SubGenres sg ON sg.key_id = ppg.subgenre_id LEFT JOIN Genres g ON g.key_id = "
        "sg.genre_id ";
    // A non-empty condition brings its own WHERE keyword, so the word is added here just for the
    // empty one.
    if (where.empty())
        query += " WHERE ";
    else
        query.Append(where);
    // True while nothing follows WHERE yet, which decides whether the next term needs AND. With an
    // empty condition, alias a, condition column c and the Cart kind, the text becomes "WHERE a.c
    // = ? AND (a.in_cart = 1)".
    bool first = where.empty();
    if (!definition.conditionColumn.empty())
    {
        // The column name has to be part of the text, since SQL can bind values but not
        // identifiers.
        query.Append(SqlFragment((first ? " " : " AND ") + a + "." + definition.conditionColumn + " = ?",
                                 {KeyValue(definition.conditionValue)}));
        first = false;
    }
    const std::string clause = KindClause(kind, a);
    if (!clause.empty())
    {
        query += (first ? " " : " AND ") + clause;
        first = false;
    }
    // A bare WHERE would be a syntax error, so a condition that is true for each row fills the
    // gap.
    if (first)
        query += " 1=1";
    // The extra term comes first, so the date merely settles its ties. date() drops the time of
    // day, which makes packs issued on the same day equal here.
    query += " ORDER BY " + (extraOrdering.empty() ? std::string() : extraOrdering + ", ") + "date(" + a +
             ".issued_on) DESC";
    return query;
}

void PurchasablePacksController::UpdateItems(const SqlFragment& statement, bool prune)
{
    // Cleared before the database check, so without a database the map is empty instead of holding
    // old ids. It is filled before the items and views are updated, so that code running during
    // the refresh finds the new ids.
    productIdByPack.clear();
    if (Database* db = GetDatabase())
    {
        // Every catalogue row of every instrument, whatever the list shows: a later row of a name
        // replaces an earlier one, and the last row with an icons folder gives the folder.
        const SqlFragment query("SELECT DISTINCT pp.name, pp.product_id, pp.icons_folder FROM Purchasable_Packs pp");
        db->execute(query, ReadPurchasablePackRow, this);
    }
    SmartFilledController::UpdateItems(statement, prune);
    RefreshViews();
}

void PurchasablePacksController::RefreshViews()
{
    PacksController::RefreshViews();
}

void PurchasablePacksController::SetFocusedIndex(std::int32_t index, float offset)
{
    SmartFilledController::SetFocusedIndex(index, offset);
    for (ISmartFilledView* view : views)
        if (view)
            view->ScrollToItem(index);
}

void PurchasablePacksController::BuildSelectionCondition(const std::string& separator, SqlFragment& condition,
                                                         SqlFragment& joins)
{
    // Returns before the reset below, so the caller's condition and joins stay as they were.
    if (!store)
        return;
    condition = SqlFragment();
    if (!selected.empty())
    {
        Database* db = GetDatabase();
        std::vector<std::string> ids;
        if (db)
        {
            SqlFragment query("SELECT product_id FROM " + definition.tableName + " WHERE name IN (");
            query.Append(BuildPlaceholderList(selected));
            query += ")";
            // The same restriction as in the item list, so a pack of the same name outside this
            // list adds no id.
            if (!definition.conditionColumn.empty())
                query.Append(SqlFragment(" AND " + definition.conditionColumn + " = ?",
                                         {KeyValue(definition.conditionValue)}));
            db->execute(query, CollectFirstColumns, &ids);
        }
        SqlFragment ors;
        for (const std::string& id : ids)
        {
            // The ids come back as text; one that KeyValue does not turn into an integer is left
            // out.
            const SqlValue value = KeyValue(id);
            if (!std::holds_alternative<std::int64_t>(value))
                continue;
            // The first id opens the bracket and later ones add the separator. Ids 12 and 40 with
            // " OR " give "(prod_ids.product_id=? OR prod_ids.product_id=?" with 12 and 40 bound;
            // the bracket is closed below.
            ors.Append(SqlFragment((ors.empty() ? "(" : separator) + "prod_ids.product_id=?", {value}));
        }
        // The join is added together with the condition that needs it. It is appended, not
        // assigned, because the caller's joins may already hold text.
        if (!ors.empty())
        {
            ors += ")";
            joins += " LEFT OUTER JOIN Preset_ProductIds prod_ids ON pi.key_id = prod_ids.preset_key ";
            condition = ors;
        }
        return;
    }
    // A condition that is never true, since an empty one would put no limit on the presets.
    if (store->HasStorePage() && store->IsStoreOpen())
        condition = SqlFragment("1=0");
}

// The views address tiles by position, so the name is looked up first and a pack that is not in
// the list is ignored. Tiles views without an action template are left alone.
void UpdatePackTileState(SmartFilledController& list, const std::string& name, std::int32_t state)
{
    const std::int32_t item = IndexOf(list.items, name);
    if (item < 0)
        return;
    ForEachTilesView(list,
                     [&](IPackTilesView& tiles)
                     {
                         if (tiles.HasActionTemplate())
                             tiles.ShowPackTileState(item, state, name, true);
                     });
}

// Passes the name itself, so unlike the two functions around it this one reaches the tiles views
// even when the pack is not among the items.
void SetPackTileProgress(SmartFilledController& list, const std::string& name, float progress)
{
    ForEachTilesView(list, [&](IPackTilesView& tiles) { tiles.SetPackTileProgress(name, progress); });
}

void RefreshPackTileDownload(SmartFilledController& list, const std::string& name)
{
    const std::int32_t item = IndexOf(list.items, name);
    if (item < 0)
        return;
    ForEachTilesView(list, [&](IPackTilesView& tiles) { tiles.RefreshPackTileDownload(item); });
}

// ---------------------------------------------------------------------------------------------
// Genres and subgenres

void FilterGenresController::Init(const FilterListDefinition& newDefinition,
                                  PresetBrowserController* newOwner)
{
    // The statements name the key column with its table's alias; the definition keeps it plain.
    FilterListDefinition plain = newDefinition;
    qualifiedKeyColumn = newDefinition.keyColumn;
    // "sg.genre_id" becomes "genre_id"; a name without a dot is kept whole.
    const std::size_t dot = plain.keyColumn.find('.');
    if (dot != std::string::npos)
        plain.keyColumn = plain.keyColumn.substr(dot + 1);
    SmartFilledController::Init(plain, newOwner);
    store = dynamic_cast<SoundStoreController*>(newOwner);
}

// The condition must come in empty, because the opening bracket is written just for an empty one.
// Keys 3 and 7 of column sg.genre_id with " OR " give "(sg.genre_id=3 OR sg.genre_id=7)". With no
// names, no database or no usable key it stays empty.
void FilterGenresController::BuildQualifiedKeyCondition(const std::string& separator, SqlFragment& condition,
                                                        const std::vector<std::string>& names)
{
    Database* db = GetDatabase();
    if (names.empty() || !db || qualifiedKeyColumn.empty())
        return;
    SqlFragment query("SELECT key_id FROM " + definition.tableName + " WHERE name IN (");
    query.Append(BuildPlaceholderList(names));
    query += ")";
    std::vector<std::string> keys;
    db->execute(query, CollectFirstColumns, &keys);
    for (const std::string& key : keys)
    {
        const SqlValue value = KeyValue(key);
        if (!std::holds_alternative<std::int64_t>(value))
            continue;
        condition += condition.empty() ? "(" : separator;
        // The key is written as digits instead of being bound, so the text can later be cut and
        // merged without moving bound values.
        condition += qualifiedKeyColumn + "=" + std::to_string(std::get<std::int64_t>(value));
    }
    if (!condition.empty())
        condition += ")";
}

// Genres are reached through the subgenre links of the matching packs by inner joins, so a genre
// without such a pack is not listed. The alias must differ from res, ppg and sg, which the
// statement already uses.
SqlFragment FilterGenresController::BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where,
                                                    const std::string& a, const SqlFragment& extraColumns,
                                                    const SqlFragment& prefix)
{
    SqlFragment query = SelectOverMatchingPacks(prefix, a, extraColumns, joins, where);
    query += "JOIN SubGenres sg ON sg.key_id = ppg.subgenre_id JOIN Genres " + a + " ON sg.genre_id = " + a +
             ".key_id";
    return query;
}

// The subgenre class derives from this one, but its override goes straight to
// SmartFilledController, so the forwarded call does not come back here.
void FilterGenresController::ClearSelection(bool notify)
{
    SmartFilledController::ClearSelection(notify);
    if (store)
        store->subgenresController.ClearSelection(notify);
}

void FilterGenresController::RefreshViews()
{
    SmartFilledController::RefreshViews();
    // The subgenres on show depend on the selected genres, so their views must follow whenever
    // these are refreshed.
    if (store)
        store->subgenresController.RefreshViews();
}

// Choosing one genre exclusively drops the subgenre selection. The subgenre list overrides this
// with an empty body, so the reverse does not happen.
void FilterGenresController::OnExclusiveSelection()
{
    if (store)
        store->subgenresController.SetSelectedNames({}, false);
}

void FilterGenresController::BuildSelectionCondition(const std::string& separator, SqlFragment& condition,
                                                     SqlFragment& joins)
{
    condition = SqlFragment();
    std::vector<std::string> genres = GetSelectedNames();
    if (store && !genres.empty())
    {
        const std::vector<std::string> subgenres = store->subgenresController.GetSelectedNames();
        // Drops a genre when one of its own subgenres is selected: its key would match the whole
        // genre, and the OR would undo the narrower choice. With genres A and B and a subgenre of
        // A selected, the key of B and that of the subgenre remain.
        genres.erase(std::remove_if(genres.begin(), genres.end(),
                                    [&](const std::string& genre)
                                    {
                                        const std::vector<std::string> own =
                                            store->GetSubGenresOfGenre(genre);
                                        return std::any_of(
                                            subgenres.begin(), subgenres.end(),
                                            [&](const std::string& s)
                                            { return std::find(own.begin(), own.end(), s) != own.end(); });
                                    }),
                     genres.end());
    }
    SqlFragment genreCondition;
    BuildQualifiedKeyCondition(separator, genreCondition, genres);
    SqlFragment subgenreCondition;
    if (store)
        store->subgenresController.BuildSelectionCondition(" OR ", subgenreCondition, joins);
    if (!genreCondition.empty() && !subgenreCondition.empty())
    {
        // Joins two groups into one by cutting the last bracket of the first and the first bracket
        // of the second: "(sg.genre_id=3)" and "(ppg.subgenre_id=9)" become "(sg.genre_id=3 OR
        // ppg.subgenre_id=9)". This relies on both texts starting and ending with their bracket.
        genreCondition.text.pop_back();
        genreCondition += " OR ";
        subgenreCondition.text.erase(0, 1);
        genreCondition.Append(subgenreCondition);
        condition = genreCondition;
    }
    else
        condition = genreCondition.empty() ? subgenreCondition : genreCondition;
}

// Here the alias stands for SubGenres, and the genre table is joined as g. The inner join leaves
// out a subgenre that has no genre row.
SqlFragment FilterSubgenresController::BuildItemsQuery(const SqlFragment& joins, const SqlFragment& where,
                                                       const std::string& a, const SqlFragment& extraColumns,
                                                       const SqlFragment& prefix)
{
    SqlFragment query = SelectOverMatchingPacks(prefix, a, extraColumns, joins, where);
    query += "JOIN SubGenres " + a + " ON " + a +
             ".key_id = ppg.subgenre_id JOIN Genres g ON g.key_id = " + a + ".genre_id";
    return query;
}

// Adds no join, so the table alias in qualifiedKeyColumn must already be known to the statement
// that takes the condition.
void FilterSubgenresController::BuildSelectionCondition(const std::string& separator, SqlFragment& condition,
                                                        SqlFragment&)
{
    condition = SqlFragment();
    BuildQualifiedKeyCondition(separator, condition, GetSelectedNames());
}

std::vector<std::string> FilterSubgenresController::GetShownNames() const
{
    std::vector<std::string> shown;
    if (!store)
        return shown;
    std::vector<std::string> genres = store->genresController.GetSelectedNames();
    // A selected subgenre brings in its genre even when that genre is not selected, so it stays
    // visible among its siblings. Genres already present are not added again, which would list
    // their subgenres twice.
    for (const std::string& subgenre : GetSelectedNames())
        if (const std::optional<std::string> genre = store->GetGenreOfSubGenre(subgenre))
            if (std::find(genres.begin(), genres.end(), *genre) == genres.end())
                genres.push_back(*genre);
    for (const std::string& genre : genres)
        for (const std::string& subgenre : store->GetSubGenresOfGenre(genre))
            shown.push_back(subgenre);
    return shown;
}

// Fills the views from GetShownNames, not from the items. With no genre and no subgenre selected
// they get an empty list.
void FilterSubgenresController::RefreshViews()
{
    if (!store)
        return;
    const std::vector<std::string> shown = GetShownNames();
    for (ISmartFilledView* view : views)
        if (view)
            view->FillWithNames(shown, false, true);
}

} // namespace Corvane::JuceCorvaneLib
