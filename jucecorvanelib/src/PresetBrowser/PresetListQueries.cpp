// Plain preset and name lists for menus and toolbars, apart from the browser's own results.
#include <algorithm>
#include <string>
#include <vector>

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{

// This mode value switches the mode filter off; every other value, 0 included, is compared with
// pi.mode.
constexpr std::int32_t kAnyMode = 2;
/// A count beyond this (a damaged count) reserves no more.
constexpr std::uint64_t kMaxReservedPresets = 100000;

SqlFragment ModeCondition(std::int32_t mode)
{
    return mode == kAnyMode ? SqlFragment() : SqlFragment(" pi.mode = ?", {std::int64_t{mode}});
}

// Compares with one key and does not expand kHostMultiInstrumentId. GetPresets and
// GetPresetsByTypesAndPacks swap in GetInstrumentFilter where the whole instrument set is meant.
SqlFragment InstrumentCondition(std::int32_t key)
{
    return key == kAnyInstrumentKey ? SqlFragment() : SqlFragment(" pi.instrument_key = ?", {std::int64_t{key}});
}

/// Selector 1 user packs, 2 both, any other value factory packs.
SqlFragment FactoryCondition(std::int32_t selector, const char* alias)
{
    if (selector == 2)
        return {};
    // The alias goes into the text because SQL cannot bind an identifier, so it must come from
    // code. Selector 1 with alias "p" gives " p.factory = 0"; selectors 0 and 5 both give "
    // p.factory = 1".
    return SqlFragment(std::string(" ") + alias + ".factory = " + (selector == 1 ? "0" : "1"));
}

// An empty name means no restriction, so these lists cannot ask for an entry whose name is empty.
// The name is bound as a value, while the column is pasted into the text and must be a constant.
SqlFragment NameCondition(const char* column, const std::string& name)
{
    return name.empty() ? SqlFragment() : SqlFragment(std::string(" ") + column + " = ?", {name});
}

/// The joins that the result list's sort kinds may name beyond the detail joins: the part
/// variations and the featured positions.
SqlFragment SortJoins()
{
    // Outer joins keep presets that have no part variation; an inner join would drop them from the
    // list.
    SqlFragment joins(" LEFT OUTER JOIN Variations v1 ON v1.key_id = pi.instrument_variation_part1_key_id LEFT OUTER "
                      "JOIN Variations v2 ON v2.key_id = pi.instrument_variation_part2_key_id ");
    // This join carries a bound value. Placeholders take their values in text order, so the
    // fragment has to be appended before the conditions, where its text stands.
    joins.Append(SqlFragment(Sql::kJoinFeatured, {std::int64_t{PresetBrowserController::kInstrumentIndex}}));
    return joins;
}

} // namespace

SqlFragment PresetBrowserController::SelectedVariationCondition() const
{
    // The flag decides, not the key: after a deselection mSelectedVariationKey still holds the
    // previous variation's number.
    if (!mVariationSelected)
        return {};
    return SqlFragment(" pi.instrument_variation_key_id = ?", {std::int64_t{mSelectedVariationKey}});
}

// Looks the name up on each call, but refreshes the browser only when the name differs from the
// stored one. An empty name clears the selection. An unknown name is logged and leaves the flag
// false, so SelectedVariationCondition adds no restriction.
void PresetBrowserController::SelectVariation(const std::string& name)
{
    // Must be computed before the next line overwrites the stored name, or no change would ever be
    // seen.
    const bool changed = name != mSelectedVariationName;
    mSelectedVariationName = name;
    if (name.empty())
        mVariationSelected = false;
    else
    {
        // Read as text so that a missing row can be told from a found key: without a row
        // ReadSingleText does not run and the string stays empty.
        std::string key;
        mModel.GetDatabase().execute(SqlFragment("SELECT key_id FROM Variations WHERE name = ? AND instrument_id = ?",
                                                 {name, std::int64_t{kInstrumentIndex}}),
                                     ReadSingleText, &key);
        mVariationSelected = !key.empty();
        if (mVariationSelected)
            mSelectedVariationKey = std::atoi(key.c_str());
        else
            CLOG("preset", CLog::kError, "Could not find variation ", name, " in database !");
    }
    // Key and flag are settled by now, so a query built with SelectedVariationCondition from here
    // on follows the new choice.
    if (changed)
    {
        UpdateSmartFilledControllers(true);
        RefreshResults(true, true);
    }
}

// Builds a count and a record query from the same conditions, then leaves running both to
// RunPresetListQuery. The order follows the sort settings in the model.
std::vector<PresetDataId> PresetBrowserController::GetPresets(std::int32_t mode, std::int32_t instrumentKey)
{
    // The multi instrument stands for the model's whole instrument set. Its filter has two parts:
    // `with` must open both statements, and `condition` goes among the other conditions.
    const InstrumentFilter instrument = instrumentKey == kHostMultiInstrumentId
                                            ? GetInstrumentFilter(mModel.instrumentKeys, true)
                                            : InstrumentFilter{{}, InstrumentCondition(instrumentKey)};
    SqlFragment conditions;
    AppendCondition(conditions, ModeCondition(mode));
    AppendCondition(conditions, SelectedVariationCondition());
    AppendCondition(conditions, mExtraQueryCondition);
    AppendCondition(conditions, SqlFragment(" " + std::string(Sql::kVisibleInBrowser) + " "));
    AppendCondition(conditions, instrument.condition);
    // The metadata join comes and goes with the extra condition, so a list without one does not
    // pay for it.
    const SqlFragment metadata(mExtraQueryCondition.empty() ? std::string() : Sql::kJoinMetadata);

    // The pieces are appended in SQL clause order, which also keeps the bound values in step with
    // their placeholders: first those of the WITH part, then the joins, then the conditions.
    SqlFragment query(instrument.with);
    query += Sql::kPresetDetailColumns + Sql::kFromPresets;
    query.Append(metadata);
    query += Sql::kPresetDetailJoins;
    query.Append(SortJoins());
    query.Append(conditions);
    // One record per preset, even where a join yields several rows for the same key.
    query += " GROUP BY pi.key_id ";
    query += BuildOrderByClause(mModel.favoritesFirst, false, mModel.primarySortKind, mModel.primaryDescending,
                                mModel.secondarySortKind, mModel.secondaryDescending, false);
    // The count leaves out the sort joins, the grouping and the order. It only sizes the vector,
    // so it need not equal the number of records.
    SqlFragment count(instrument.with);
    count += "SELECT COUNT(pi.key_id) " + Sql::kFromPresets;
    count.Append(metadata);
    count += Sql::kPresetDetailJoins;
    count.Append(conditions);
    return RunPresetListQuery("[GetPresets] ", count, query);
}

// Runs the count first to reserve room, then collects the records. The result's length comes from
// the second query alone.
std::vector<PresetDataId> PresetBrowserController::RunPresetListQuery(const char* logPrefix, const SqlFragment& count,
                                                                      const SqlFragment& query)
{
    std::vector<PresetDataId> presets;
    // Stays 0 when the count delivers no usable row; nothing is reserved then and the vector grows
    // as records arrive.
    std::uint64_t rows = 0;
    mModel.GetDatabase().execute(count, ReadSingleUnsigned, &rows);
    // A count of 250000 reserves 100000 entries; further records are still appended, at the cost
    // of reallocation.
    if (rows > presets.capacity())
        presets.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(rows, kMaxReservedPresets)));
    CLog::GetInstance().Log("database", CLog::kDebug, logPrefix, query.text);
    mModel.GetDatabase().execute(query, AppendPresetRecordRow, &presets);
    return presets;
}

// Empty strings and an empty characteristics list mean no restriction. A preset must carry every
// characteristic passed, not just one of them.
std::vector<PresetDataId> PresetBrowserController::GetPresetsByTypesAndPacks(
    std::int32_t mode, const std::string& pack, std::int32_t factorySelector, const std::string& type,
    std::int32_t instrumentKey, const std::string& subtype, const std::vector<std::string>& characteristics,
    bool instrumentSet)
{
    InstrumentFilter instrument{{}, InstrumentCondition(instrumentKey)};
    // Without `instrumentSet` the multi instrument is matched as a plain key, so the list holds
    // only presets stored under that key itself.
    if (instrumentSet && instrumentKey == kHostMultiInstrumentId)
        instrument = GetInstrumentFilter(mModel.instrumentKeys, true);

    SqlFragment conditions;
    AppendCondition(conditions, NameCondition("p.name", pack));
    AppendCondition(conditions, FactoryCondition(factorySelector, "p"));
    AppendCondition(conditions, NameCondition("t.name", type));
    AppendCondition(conditions, NameCondition("st.name", subtype));
    if (!characteristics.empty())
    {
        // IN keeps rows matching at least one name; the HAVING clause below then demands all of
        // them. For "Bright" and "Warm", a preset with only "Bright" counts 1 instead of 2 and
        // drops out. The names must be distinct, because the distinct count is compared with the
        // list's size.
        SqlFragment in(" c.name IN (");
        in.Append(BuildPlaceholderList(characteristics));
        in += ")";
        AppendCondition(conditions, in);
    }
    AppendCondition(conditions, ModeCondition(mode));
    AppendCondition(conditions, SelectedVariationCondition());
    AppendCondition(conditions, SqlFragment(" " + std::string(Sql::kVisibleInBrowser) + " "));
    AppendCondition(conditions, mExtraQueryCondition);
    AppendCondition(conditions, instrument.condition);

    // The tail may begin with a further result column, so it has to follow a SELECT list directly,
    // before any FROM.
    SqlFragment tail;
    if (!characteristics.empty())
        tail += ", COUNT(DISTINCT c.name) AS nbCharacs ";
    tail += Sql::kFromPresets;
    tail += Sql::kPresetDetailJoins;
    if (!mExtraQueryCondition.empty())
        tail += Sql::kJoinMetadata;
    // This join can give a preset several rows, one per matching characteristic, which the
    // grouping below folds together again.
    if (!characteristics.empty())
        tail += Sql::kJoinCharacteristics;
    tail.Append(SortJoins());
    tail.Append(conditions);
    // Grouped by key: each preset carrying all the characteristics gives one record, and presets
    // that share a name stay apart.
    if (!characteristics.empty())
        tail += " GROUP BY pi.key_id HAVING nbCharacs = " + std::to_string(characteristics.size());

    SqlFragment query(instrument.with);
    query += Sql::kPresetDetailColumns;
    query.Append(tail);
    // With characteristics the tail already ends in its own GROUP BY, and a second one would not
    // be valid SQL.
    if (characteristics.empty())
        query += " GROUP BY pi.key_id ";
    query += BuildOrderByClause(mModel.favoritesFirst, false, mModel.primarySortKind, mModel.primaryDescending,
                                mModel.secondarySortKind, mModel.secondaryDescending, false);
    // With characteristics this statement returns two columns, which ReadSingleUnsigned skips, so
    // the list is then built without a reservation.
    SqlFragment count(instrument.with);
    count += "SELECT COUNT(pi.key_id) ";
    count.Append(tail);
    return RunPresetListQuery("[GetPresetsByTypesAndPacks] ", count, query);
}

// The inner joins limit the result to types used by at least one matching preset. The instrument
// key is taken literally here, without expanding the multi instrument.
std::vector<std::string> PresetBrowserController::GetTypeNames(std::int32_t mode, const std::string& pack,
                                                               std::int32_t factorySelector, std::int32_t instrumentKey)
{
    SqlFragment query("SELECT DISTINCT(t.name) FROM Types_V2 t INNER JOIN Preset_Id pi ON pi.type_v2 = t.key_id INNER "
                      "JOIN Packs p ON pi.pack = p.key_id ");
    SqlFragment conditions;
    AppendCondition(conditions, NameCondition("p.name", pack));
    AppendCondition(conditions, FactoryCondition(factorySelector, "p"));
    AppendCondition(conditions, ModeCondition(mode));
    AppendCondition(conditions, InstrumentCondition(instrumentKey));
    AppendCondition(conditions, SelectedVariationCondition());
    AppendCondition(conditions, SqlFragment(" " + std::string(Sql::kVisibleInBrowser) + " "));
    AppendCondition(conditions, mExtraQueryCondition);
    // Joins must precede the conditions, which is why those are gathered apart and appended last.
    // This join also drops presets whose instrument key has no row in Instruments.
    if (instrumentKey != kAnyInstrumentKey)
        query += " INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
    if (!mExtraQueryCondition.empty())
        query += Sql::kJoinMetadata;
    query.Append(conditions);
    query += " ORDER BY LOWER(t.name) ASC";
    std::vector<std::string> names;
    mModel.GetDatabase().execute(query, CollectFirstColumn, &names);
    return names;
}

// Lists packs that hold at least one matching visible preset. Neither the selected variation nor
// the extra condition narrows this list.
std::vector<std::string> PresetBrowserController::GetFilteredPackNames(std::int32_t factorySelector,
                                                                       std::int32_t mode, std::int32_t instrumentKey)
{
    SqlFragment query("SELECT DISTINCT(t.name) FROM Packs t INNER JOIN Preset_Id pi ON pi.pack = t.key_id ");
    SqlFragment conditions;
    AppendCondition(conditions, ModeCondition(mode));
    AppendCondition(conditions, SqlFragment(" " + std::string(Sql::kVisibleInBrowser) + " "));
    AppendCondition(conditions, InstrumentCondition(instrumentKey));
    // FactoryCondition would read an unexpected selector such as -1 as factory packs; here only 0
    // and 1 filter, and any other value lists both kinds. Packs has the alias "t" in this query.
    if (factorySelector == 0 || factorySelector == 1)
        AppendCondition(conditions, FactoryCondition(factorySelector, "t"));
    query.Append(conditions);
    query += " ORDER BY LOWER(t.name) ASC";
    std::vector<std::string> names;
    mModel.GetDatabase().execute(query, CollectFirstColumn, &names);
    return names;
}

} // namespace Corvane::JuceCorvaneLib
