// Plain preset and name lists for menus and toolbars, apart from the browser's own results.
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

constexpr std::int32_t kAnyMode = 2;

SqlFragment ModeCondition(std::int32_t mode)
{
    return mode == kAnyMode ? SqlFragment() : SqlFragment(" pi.mode = ?", {std::int64_t{mode}});
}

SqlFragment InstrumentCondition(std::int32_t key)
{
    return key == kAnyInstrumentKey ? SqlFragment() : SqlFragment(" pi.instrument_key = ?", {std::int64_t{key}});
}

/// Selector 1 user packs, 2 both, any other value factory packs.
SqlFragment FactoryCondition(std::int32_t selector, const char* alias)
{
    if (selector == 2)
        return {};
    return SqlFragment(std::string(" ") + alias + ".factory = " + (selector == 1 ? "0" : "1"));
}

SqlFragment NameCondition(const char* column, const std::string& name)
{
    return name.empty() ? SqlFragment() : SqlFragment(std::string(" ") + column + " = ?", {name});
}

/// The joins that the result list's sort kinds may name beyond the detail joins: the part
/// variations and the featured positions.
SqlFragment SortJoins()
{
    SqlFragment joins(" LEFT OUTER JOIN Variations v1 ON v1.key_id = pi.instrument_variation_part1_key_id LEFT OUTER "
                      "JOIN Variations v2 ON v2.key_id = pi.instrument_variation_part2_key_id ");
    joins.Append(SqlFragment(Sql::kJoinFeatured, {std::int64_t{PresetBrowserController::kInstrumentIndex}}));
    return joins;
}

} // namespace

SqlFragment PresetBrowserController::SelectedVariationCondition() const
{
    if (!mVariationSelected)
        return {};
    return SqlFragment(" pi.instrument_variation_key_id = ?", {std::int64_t{mSelectedVariationKey}});
}

void PresetBrowserController::SelectVariation(const std::string& name)
{
    const bool changed = name != mSelectedVariationName;
    mSelectedVariationName = name;
    if (name.empty())
        mVariationSelected = false;
    else
    {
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
    if (changed)
    {
        UpdateSmartFilledControllers(true);
        RefreshResults(true, true);
    }
}

std::vector<PresetDataId> PresetBrowserController::GetPresets(std::int32_t mode, std::int32_t instrumentKey)
{
    return GetPresetsByTypesAndPacks(mode, {}, 2, {}, instrumentKey, {}, {}, true);
}

std::vector<PresetDataId> PresetBrowserController::GetPresetsByTypesAndPacks(
    std::int32_t mode, const std::string& pack, std::int32_t factorySelector, const std::string& type,
    std::int32_t instrumentKey, const std::string& subtype, const std::vector<std::string>& characteristics,
    bool instrumentSet)
{
    InstrumentFilter instrument{{}, InstrumentCondition(instrumentKey)};
    if (instrumentSet && instrumentKey == kHostMultiInstrumentId)
        instrument = GetInstrumentFilter(mModel.instrumentKeys, true);

    SqlFragment conditions;
    AppendCondition(conditions, NameCondition("p.name", pack));
    AppendCondition(conditions, FactoryCondition(factorySelector, "p"));
    AppendCondition(conditions, NameCondition("t.name", type));
    AppendCondition(conditions, NameCondition("st.name", subtype));
    if (!characteristics.empty())
    {
        SqlFragment in(" c.name IN (");
        in.Append(BuildPlaceholderList(characteristics));
        in += ")";
        AppendCondition(conditions, in);
    }
    AppendCondition(conditions, ModeCondition(mode));
    AppendCondition(conditions, SelectedVariationCondition());
    AppendCondition(conditions, SqlFragment(" " + std::string(Sql::kVisibleInBrowser) + " "));
    AppendCondition(conditions, instrument.condition);
    AppendCondition(conditions, mExtraQueryCondition);

    SqlFragment query(instrument.with);
    query += Sql::kPresetDetailColumns;
    if (!characteristics.empty())
        query += ", COUNT(DISTINCT c.name) AS nbCharacs ";
    query += Sql::kFromPresets;
    query += Sql::kPresetDetailJoins;
    if (!characteristics.empty())
        query += Sql::kJoinCharacteristics;
    query.Append(SortJoins());
    if (!mExtraQueryCondition.empty())
        query += Sql::kJoinMetadata;
    query.Append(conditions);
    // Grouped by key, so that every preset carrying all the characteristics gives one record.
    query += characteristics.empty() ? std::string(" GROUP BY pi.key_id ")
                                     : " GROUP BY pi.key_id HAVING nbCharacs = " + std::to_string(characteristics.size());
    query += BuildOrderByClause(mModel.favoritesFirst, false, mModel.primarySortKind, mModel.primaryDescending,
                                mModel.secondarySortKind, mModel.secondaryDescending, false);

    CLOG("database", CLog::kDebug, query.text);
    std::vector<PresetDataId> presets;
    mModel.GetDatabase().execute(query, AppendPresetRecordRow, &presets);
    return presets;
}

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
    if (!mExtraQueryCondition.empty())
        query += Sql::kJoinMetadata;
    query.Append(conditions);
    query += " ORDER BY LOWER(t.name) ASC";
    std::vector<std::string> names;
    mModel.GetDatabase().execute(query, CollectFirstColumn, &names);
    return names;
}

std::vector<std::string> PresetBrowserController::GetFilteredPackNames(std::int32_t factorySelector,
                                                                       std::int32_t mode, std::int32_t instrumentKey)
{
    SqlFragment query("SELECT DISTINCT(t.name) FROM Packs t INNER JOIN Preset_Id pi ON pi.pack = t.key_id ");
    SqlFragment conditions;
    AppendCondition(conditions, ModeCondition(mode));
    AppendCondition(conditions, SqlFragment(" " + std::string(Sql::kVisibleInBrowser) + " "));
    AppendCondition(conditions, InstrumentCondition(instrumentKey));
    if (factorySelector == 0 || factorySelector == 1)
        AppendCondition(conditions, FactoryCondition(factorySelector, "t"));
    query.Append(conditions);
    query += " ORDER BY LOWER(t.name) ASC";
    std::vector<std::string> names;
    mModel.GetDatabase().execute(query, CollectFirstColumn, &names);
    return names;
}

} // namespace Corvane::JuceCorvaneLib
