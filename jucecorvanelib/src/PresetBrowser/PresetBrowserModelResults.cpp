// The preset browser model's result list: the query pieces, the rows read, the current preset
// and stepping through the list.
#include <cstdlib>
#include <string>
#include <vector>

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModelRows.h"

namespace Corvane::JuceCorvaneLib
{

using namespace BrowserModelRows;

// ---------------------------------------------------------------------------------------------
// Result query pieces

InstrumentFilter BuildInstrumentFilter(const std::vector<std::string>& instrumentKeys, bool skipSuperseded)
{
    InstrumentFilter filter;
    const auto& successors = SuccessorInstruments();
    auto superseded = [&](std::int64_t id) { return skipSuperseded && successors.count(static_cast<std::int32_t>(id)) > 0; };
    std::vector<std::int64_t> any;
    std::vector<std::int64_t> multi;
    for (const std::string& key : instrumentKeys)
    {
        const SqlValue value = KeyValue(key);
        if (!std::holds_alternative<std::int64_t>(value))
            continue;
        const std::int64_t id = std::get<std::int64_t>(value);
        if (superseded(id))
            continue;
        (id == 26 ? multi : any).push_back(id);
    }
    if (any.empty() && multi.empty())
    {
        filter.condition = SqlFragment("(0=0)");
        return filter;
    }
    if (instrumentKeys.size() == 1)
    {
        filter.condition = SqlFragment(multi.empty() ? "(pi.instrument_key=?)" : "(pi.mode=1 AND pi.instrument_key=?)",
                                       {multi.empty() ? any.front() : multi.front()});
        return filter;
    }
    // The WITH lists carry only integers parsed above, so they are written as numbers.
    auto join = [](const std::vector<std::int64_t>& ids) {
        std::string text;
        for (const std::int64_t id : ids)
            text += (text.empty() ? "" : "),(") + std::to_string(id);
        return text;
    };
    if (!any.empty())
        filter.with = "WITH insts_any AS (VALUES (" + join(any) + ")) ";
    if (!multi.empty())
        filter.with += (filter.with.empty() ? "WITH " : ", ") + std::string("insts_multi AS (VALUES (") + join(multi) + ")) ";
    std::string condition = "((";
    if (!any.empty())
        condition += " (pi.instrument_key IN insts_any) ";
    if (!multi.empty())
        condition += std::string(condition.size() > 2 ? "OR" : "") + " (pi.mode=1 AND pi.instrument_key IN insts_multi) ";
    condition += "))";
    filter.condition = SqlFragment(condition);
    return filter;
}

std::string GetSortExpression(std::int32_t kind, bool descending)
{
    const std::string direction = descending ? " DESC " : " ASC ";
    switch (kind)
    {
    case 1: return "LOWER(pi.name)" + direction;
    case 2: return "LOWER(t.name), LOWER(st.name)" + direction;
    case 3: return "LOWER(sd.name)" + direction;
    case 4:
        return "(CASE WHEN pi.instrument_key_part1 != 0 THEN LOWER(v1.name) ELSE (CASE WHEN pi.instrument_key_part2 != 0 "
               "THEN LOWER(v2.name) ELSE LOWER(i.name) END) END)" +
               direction;
    case 5:
        return "(CASE WHEN pi.sonarium_factory > 0 THEN LOWER('" +
               EscapeSqlString(GetInstrumentTableName(kHostMultiInstrumentId) + " Factory") +
               "') ELSE LOWER(p.name) END)" + direction;
    case 6: return "f.featured_idx DESC, LOWER(pi.name)" + direction;
    default: return "";
    }
}

std::string BuildOrderByClause(bool favoritesFirst, bool sortModifier, std::int32_t primaryKind, bool primaryDescending,
                               std::int32_t secondaryKind, bool secondaryDescending, bool searchFirst)
{
    if (sortModifier && (primaryKind == 1 || primaryKind == 6))
        primaryKind = 6;
    const std::string primary = GetSortExpression(primaryKind, primaryDescending);
    if (primary.empty())
        return "";
    if (sortModifier && (secondaryKind == 1 || secondaryKind == 6))
        secondaryKind = 6;
    const std::string secondary = GetSortExpression(secondaryKind, secondaryDescending);
    if (secondary.empty())
        return " ORDER BY " + primary;
    return std::string(" ORDER BY ") + (searchFirst ? " cast(search_found as text) ASC, " : "") +
           (favoritesFirst ? " favorite DESC, " : "") + primary + ", " + secondary;
}

SqlFragment BuildSearchRankColumn(const std::string& searchText)
{
    if (searchText.empty())
        return {};
    const std::string pattern = MakeLikePattern(searchText);
    return SqlFragment(
        ", CASE WHEN LOWER(pi.name) LIKE ? THEN 1 WHEN LOWER(pi.comment) LIKE ? THEN 2 END search_found ",
        {pattern, pattern});
}

SqlFragment BuildResultSelectHead(const std::string& searchText)
{
    SqlFragment head(Sql::kSelectDistinctPresetColumns);
    head.Append(BuildSearchRankColumn(searchText));
    head += Sql::kFromPresets;
    return head;
}

int AppendResultRow(void* context, int columns, char** texts, char**)
{
    auto* model = static_cast<PresetBrowserModel*>(context);
    if (!model || columns < 26 || columns > 29)
        return 0;
    ResultRow& row = model->results.emplace_back();
    PresetDataId& p = row.preset;
    p.name = ToText(texts[1]);
    p.type = ToText(texts[2]);
    p.pack = ToText(texts[3]);
    row.presetKey = ToInt(texts[4]);
    row.filePath = ToText(texts[5]);
    p.soundDesigner = ToText(texts[6]);
    p.subtype = ToText(texts[8]);
    p.artist = ToText(texts[25]);
    p.instrumentId = ToInt(texts[11]);
    p.isFavorite = ToText(texts[12]) == "1";
    p.isFactory = ToText(texts[13]) == "1";
    p.mode = ToInt(texts[14]);
    row.featured = texts[15] != nullptr;
    p.instrumentVariation = ToInt(texts[16]);
    p.instrumentPart1 = ToInt(texts[17]);
    p.instrumentPart2 = ToInt(texts[18]);
    p.instrumentPart1VariationIdx = ToInt(texts[19]);
    p.instrumentPart2VariationIdx = ToInt(texts[20]);
    p.instrumentVersion = ToText(texts[21]);
    p.instVersionPart1 = ToText(texts[22]);
    p.instVersionPart2 = ToText(texts[23]);
    row.umbrellaFactory = ToText(texts[24]) == "1";
    return 0;
}

int ReadPresetRecordRow(void* context, int columns, char** texts, char**)
{
    auto* p = static_cast<PresetDataId*>(context);
    if (!p)
        return 0;
    auto text = [&](int c) { return c < columns ? ToText(texts[c]) : std::string(); };
    auto number = [&](int c) { return c < columns ? ToInt(texts[c]) : 0; };
    p->name = text(1);
    p->instrumentId = number(2);
    p->instrumentVersion = text(3);
    p->soundDesigner = text(4);
    p->type = text(5);
    p->pack = text(6);
    p->isFavorite = text(7) == "1";
    p->isFactory = text(8) == "1";
    p->comment = text(9);
    p->mode = number(10);
    p->timeLastSave = static_cast<std::uint64_t>(std::strtoull(text(11).c_str(), nullptr, 10));
    p->instrumentVariation = number(12);
    HiddenInBrowserFlag(*p) = number(13) != 0;
    p->subtype = text(14);
    p->artist = text(15);
    p->instrumentPart1 = number(16);
    p->instrumentPart2 = number(17);
    return 0;
}

int AppendPresetRecordRow(void* context, int columns, char** texts, char** names)
{
    auto* records = static_cast<std::vector<PresetDataId>*>(context);
    if (!records)
        return 0;
    return ReadPresetRecordRow(&records->emplace_back(), columns, texts, names);
}

// ---------------------------------------------------------------------------------------------
// Result list, current preset and stepping

void ResultRow::Assign(const std::string& bank, const std::string& name, const std::string& type,
                       const std::string& soundDesigner, std::int32_t mode, std::int32_t instrumentId, std::int32_t part1Id,
                       std::int32_t part2Id, std::int32_t part1Variation, std::int32_t part2Variation,
                       const std::string& version, const std::string& part1Version, const std::string& part2Version,
                       bool favorite, bool factory, bool umbrella, std::int32_t variation, std::int32_t key,
                       const std::string& path, const std::string& subtype, bool isFeatured, const std::string& artistName)
{
    preset.pack = bank;
    preset.name = name;
    preset.type = type;
    preset.soundDesigner = soundDesigner;
    preset.mode = mode;
    preset.instrumentId = instrumentId;
    preset.instrumentPart1 = part1Id;
    preset.instrumentPart2 = part2Id;
    preset.instrumentPart1VariationIdx = part1Variation;
    preset.instrumentPart2VariationIdx = part2Variation;
    preset.instrumentVersion = version;
    preset.instVersionPart1 = part1Version;
    preset.instVersionPart2 = part2Version;
    preset.isFavorite = favorite;
    preset.isFactory = factory;
    umbrellaFactory = umbrella;
    preset.instrumentVariation = variation;
    presetKey = key;
    filePath = path;
    preset.subtype = subtype;
    featured = isFeatured;
    preset.artist = artistName;
}

void PresetBrowserModel::SetCurrentPreset(const ResultRow& row, const std::string& path, std::int32_t index)
{
    if (path.empty())
    {
        ResetCurrentPreset();
        return;
    }
    if (row.preset.instrumentId == 0)
        return;
    currentPreset = row.preset;
    currentPath = path;
    currentIndex = index;
    pendingSelection = -1;
}

void PresetBrowserModel::ResetCurrentPreset()
{
    currentPreset = PresetDataId();
    currentPath.clear();
    currentIndex = -1;
}

std::vector<std::string> PresetBrowserModel::GetFilePaths(const std::vector<std::int32_t>& indexes) const
{
    std::vector<std::string> paths;
    for (const std::int32_t index : indexes)
        if (index >= 0 && static_cast<std::size_t>(index) < results.size())
            paths.push_back(results[static_cast<std::size_t>(index)].filePath);
    return paths;
}

void PresetBrowserModel::ClearResults()
{
    results.clear();
    pendingSelection = -1;
}

std::int32_t PresetBrowserModel::ApplyPendingSelection()
{
    const std::int32_t pending = pendingSelection;
    pendingSelection = -1;
    if (pending == -1)
        return currentIndex;
    if (pending < -1 || static_cast<std::size_t>(pending) >= results.size())
        return -1;
    const ResultRow& row = results[static_cast<std::size_t>(pending)];
    SetCurrentPreset(row, row.filePath, pending);
    pendingSelection = -1;
    return pending;
}

std::int32_t PresetBrowserModel::FindResultIndex(const PresetDataId& record, std::int32_t hint) const
{
    auto matches = [&](const ResultRow& row) { return row.preset.pack == record.pack && row.preset.name == record.name; };
    if (hint >= 0 && static_cast<std::size_t>(hint) < results.size() && matches(results[static_cast<std::size_t>(hint)]))
        return hint;
    for (std::size_t i = 0; i < results.size(); ++i)
        if (matches(results[i]))
            return static_cast<std::int32_t>(i);
    return -1;
}

void PresetBrowserModel::MakeCurrent(std::size_t index)
{
    const ResultRow& row = results[index];
    if (row.preset.instrumentId == 0)
        return;
    currentPreset = row.preset;
    currentPath = row.filePath;
    currentIndex = static_cast<std::int32_t>(index);
    pendingSelection = -1;
}

void PresetBrowserModel::SelectNextResult(std::int32_t start)
{
    if (start < 0)
        return;
    for (std::size_t i = static_cast<std::size_t>(start); i < results.size(); ++i)
        if (!results[i].filePath.empty())
        {
            MakeCurrent(i);
            return;
        }
}

void PresetBrowserModel::SelectPreviousResult(std::int32_t start)
{
    if (start < 0 || static_cast<std::size_t>(start) >= results.size())
        return;
    for (std::int32_t i = start; i >= 0; --i)
        if (!results[static_cast<std::size_t>(i)].filePath.empty())
        {
            MakeCurrent(static_cast<std::size_t>(i));
            return;
        }
}

} // namespace Corvane::JuceCorvaneLib
