// The comparison table of presets: one column per preset, one row per identity field, metadata
// entry, parameter and data parameter.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "basictools/common/StringUtils.h"
#include "basictools/common/Version.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
/// Instruments whose presets hold parts ("_Slot1_", "_Slot2_").
constexpr std::int32_t kLegacyMultiInstrumentId = 1;

using Cell = std::optional<std::string>;
using Cells = std::vector<Cell>;
/// (display name, parameter key): rows sort by the name first; only the name is written.
using ParamRow = std::pair<std::string, std::string>;

struct ComparisonTable
{
    std::vector<std::string> names;
    std::map<std::string, Cells> info;
    std::map<std::string, Cells> metadata;
    std::map<ParamRow, Cells> parameters;
    std::map<ParamRow, Cells> dataParameters;
    std::map<ParamRow, Cells> addedParameters;
    std::map<ParamRow, Cells> addedDataParameters;
};

bool IsMultiPreset(const PresetDataId& id)
{
    return id.instrumentId == kHostMultiInstrumentId || id.instrumentId == kLegacyMultiInstrumentId;
}

template <typename Key>
void SetComparisonCell(std::size_t column, std::map<Key, Cells>& section, const Key& row, std::string text)
{
    Cells& cells = section[row];
    if (cells.size() < column + 1)
        cells.resize(column + 1);
    cells[column] = std::move(text);
}

template <typename Key>
void RemoveUniformRows(std::map<Key, Cells>& section, std::size_t count)
{
    std::erase_if(section, [count](const auto& row) {
        const Cells& cells = row.second;
        if (std::none_of(cells.begin(), cells.end(), [](const Cell& cell) { return cell.has_value(); }))
            return true;
        return cells.size() == count &&
               std::all_of(cells.begin(), cells.end(), [&](const Cell& cell) { return cell && *cell == *cells.front(); });
    });
}

template <typename Key>
void MoveRowsToAdded(std::map<Key, Cells>& source, std::map<Key, Cells>& target, std::size_t count)
{
    for (auto row = source.begin(); row != source.end();)
    {
        const Cells& cells = row->second;
        if (cells.size() < count || std::any_of(cells.begin(), cells.end(), [](const Cell& cell) { return !cell; }))
        {
            target.emplace(row->first, row->second);
            row = source.erase(row);
        }
        else
            ++row;
    }
}

std::string QuoteCsvCell(const Cell& cell)
{
    return cell ? "\"" + ReplaceAll(*cell, "\"", "\"\"") + "\"" : std::string();
}

std::string QuotedList(const Cells& cells)
{
    std::vector<std::string> quoted;
    quoted.reserve(cells.size());
    for (const Cell& cell : cells)
        quoted.push_back(QuoteCsvCell(cell));
    return stlutils::join(",", quoted.begin(), quoted.end());
}

Cells AsCells(const std::vector<std::string>& texts)
{
    return Cells(texts.begin(), texts.end());
}

const std::string& RowLabel(const std::string& label)
{
    return label;
}

const std::string& RowLabel(const ParamRow& row)
{
    return row.first;
}

template <typename Key>
void WriteComparisonSection(std::ostream& out, const std::string& title, const std::map<Key, Cells>& rows)
{
    out << "\n" << title << "\n";
    for (const auto& [key, cells] : rows)
        out << RowLabel(key) << "," << QuotedList(cells) << "\n";
}

void WriteComparisonTable(std::ostream& out, const ComparisonTable& table, const std::string& title, bool difference)
{
    out << title << "," << QuotedList(AsCells(table.names)) << "\n";
    WriteComparisonSection(out, "Info", table.info);
    WriteComparisonSection(out, "Metadata", table.metadata);
    WriteComparisonSection(out, difference ? "Modified Parameters" : "Parameters", table.parameters);
    if (difference)
        WriteComparisonSection(out, "Added Parameters", table.addedParameters);
    WriteComparisonSection(out, difference ? "Modified Data Parameters" : "Data Parameters", table.dataParameters);
    if (difference)
        WriteComparisonSection(out, "Added Data Parameters", table.addedDataParameters);
}

std::string VariationName(const PresetDataId& id)
{
    const VariationInfo* info = FindVariationInfo(id.instrumentId);
    if (info == nullptr || id.instrumentVariation < 0 ||
        static_cast<std::size_t>(id.instrumentVariation) >= info->names.size())
        return {};
    return info->names[static_cast<std::size_t>(id.instrumentVariation)];
}

void AddInfoColumn(ComparisonTable& table, std::size_t column, const PresetDataId& id)
{
    const auto set = [&](const char* label, std::string text) {
        SetComparisonCell(column, table.info, std::string(label), std::move(text));
    };
    std::vector<std::string> products;
    for (const std::int32_t product : id.productIds)
        products.push_back(std::to_string(product));
    set("Bank", id.pack);
    set("Instrument", id.instrumentId >= 0 ? GetInstrumentNameForIndex(static_cast<std::uint32_t>(id.instrumentId))
                                           : std::string());
    set("Version", id.instrumentVersion);
    set("Variation", VariationName(id));
    set("Sound Designer", id.soundDesigner);
    set("Factory", id.isFactory ? "Yes" : "No");
    set("Favorite", id.isFavorite ? "Yes" : "No");
    set("Mode", id.mode != 0 ? "Multi" : "Single");
    set("Comment", id.comment);
    set("Timestamp", std::to_string(id.timeLastSave));
    set("Store Product Id", stlutils::join(", ", products.begin(), products.end()));

    for (const auto& [key, value] : id.metadata)
    {
        if (key != "Characteristics")
        {
            SetComparisonCell(column, table.metadata, key, value);
            continue;
        }
        for (const std::string& piece : SplitString(value, ";"))
        {
            if (piece.empty())
                continue;
            const std::size_t comma = piece.find(',');
            if (comma == std::string::npos)
                SetComparisonCell(column, table.metadata, piece, std::string());
            else
                SetComparisonCell(column, table.metadata, piece.substr(0, comma), piece.substr(comma + 1));
        }
    }
}

/// The key of a parameter of slot `slot` without its part prefix; none when the key is not one
/// of that slot.
std::optional<std::string> SlotKey(const std::string& key, std::int32_t slot, bool multi)
{
    if (slot == 0)
    {
        if (multi)
            for (const std::int32_t part : {1, 2})
                if (key.rfind(GetSlotName(part, kHostMultiInstrumentId).paramPrefix, 0) == 0)
                    return std::nullopt;
        return key;
    }
    const std::string prefix = GetSlotName(slot, kHostMultiInstrumentId).paramPrefix;
    if (key.rfind(prefix, 0) != 0)
        return std::nullopt;
    return key.substr(prefix.size());
}

} // namespace

std::string SoundDesignerModeController::DataParameterToText(const std::string& key, std::string_view value) const
{
    const auto hexdump = [&] {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text = "(hexdump) ";
        for (const char byte : value)
        {
            const auto bits = static_cast<unsigned char>(byte);
            text += kDigits[bits >> 4];
            text += kDigits[bits & 0x0f];
        }
        return text;
    };
    const bool mapping = key.rfind("__Mapped", 0) == 0 || key.rfind("__HW_Mapped", 0) == 0 ||
                         (key.rfind("Macro", 0) == 0 && key.find("Mapped") != std::string::npos);
    if (mapping)
    {
        if (value.size() < 4)
            return hexdump(); // too short to hold an index
        std::uint32_t bits = 0;
        for (int i = 3; i >= 0; --i)
            bits = (bits << 8) | static_cast<unsigned char>(value[static_cast<std::size_t>(i)]);
        if (static_cast<std::int32_t>(bits) == -1)
            return "None";
        std::string name = mPresetManager != nullptr ? mPresetManager->GetParameterName(bits) : std::string();
        return name.empty() ? std::to_string(bits) : name;
    }
    if (key.find("SampleObject") != std::string::npos)
    {
        const AudioSampleFields sample = mAudioSampleCodec.decode ? mAudioSampleCodec.decode(value) : AudioSampleFields{};
        if (sample.path.empty())
            return "AudioSample()";
        return "AudioSample(\"" + sample.path + "\", " + std::to_string(sample.tag) + ", " +
               std::to_string(sample.folderIndex) + ")";
    }
    const bool binary = std::any_of(value.begin(), value.end(), [](char byte) {
        const auto c = static_cast<unsigned char>(byte);
        return c != 0 && !std::isprint(c) && !std::isspace(c);
    });
    if (binary)
        return hexdump();
    std::string text;
    bool pendingSpace = false;
    for (const char byte : value)
    {
        if (byte == '\0')
        {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace)
            text += ' ';
        pendingSpace = false;
        text += byte;
    }
    return text;
}

void SoundDesignerModeController::ExportPresetsComparison(const fs::path& output, bool compare)
{
    SetStatus(kStatusInProgress, "Exporting to CSV...");
    PresetLibraryController& browser = RequireBrowser();
    // The view and the model belong to the message thread.
    std::vector<std::string> paths;
    bool hasView = false;
    if (!RunOnMessageThread([&] {
            IPresetBrowserView* view = browser.GetBrowserView();
            hasView = view != nullptr;
            if (hasView)
                paths = browser.GetModel().GetFilePaths(view->GetSelectedRows());
        }))
        return;
    if (!hasView)
    {
        SetStatus(kStatusFailure, "Unable to get presets from the result list selection");
        return;
    }
    ExportPresetsComparison(paths, output, compare);
}

void SoundDesignerModeController::ExportPresetsComparison(const std::vector<std::string>& presetPaths,
                                                          const fs::path& output, bool compare)
{
    SetStatus(kStatusInProgress, "Exporting to CSV...");
    if (compare && presetPaths.size() < 2)
    {
        SetStatus(kStatusFailure, "Need to select at least 2 presets in the result list.");
        return;
    }
    if (presetPaths.empty())
    {
        SetStatus(kStatusFailure, "Need to select at least 1 preset in the result list.");
        return;
    }

    ComparisonTable multiTable;
    ComparisonTable part1Table;
    ComparisonTable part2Table;
    std::vector<std::string> allNames;
    std::vector<std::string> failed;
    bool multiRead = false;
    for (std::size_t column = 0; column < presetPaths.size(); ++column)
    {
        const fs::path path = fs::u8path(presetPaths[column]);
        PresetData preset;
        if (!PresetData::ReadPresetFile(path, preset, kReadApplyFixes))
        {
            failed.push_back(path.filename().string());
            continue;
        }
        allNames.push_back(preset.id.name);
        const bool multi = IsMultiPreset(preset.id);
        const auto addColumn = [&](ComparisonTable& table, const PresetDataId& id, std::int32_t slot) {
            table.names.push_back(id.name);
            AddInfoColumn(table, column, id);
            const Version version = ParseVersion(id.instrumentVersion);
            for (const auto& [key, value] : preset.paramValues.AsMap())
                if (const std::optional<std::string> own = SlotKey(key, slot, multi))
                {
                    auto [name, text] = mPresetManager != nullptr
                                            ? mPresetManager->DescribeParameterValue(id.instrumentId, *own, value, version)
                                            : std::pair<std::string, std::string>(*own, std::to_string(value));
                    SetComparisonCell(column, table.parameters, ParamRow(std::move(name), *own), std::move(text));
                }
            for (const auto& [key, value] : preset.textValues.AsMap())
                if (const std::optional<std::string> own = SlotKey(key, slot, multi))
                {
                    std::string name =
                        mPresetManager != nullptr ? mPresetManager->DescribeParameterName(id.instrumentId, *own) : *own;
                    SetComparisonCell(column, table.dataParameters, ParamRow(std::move(name), key),
                                      DataParameterToText(*own, value));
                }
        };
        if (multi)
        {
            multiRead = true;
            for (const PresetDataId& part : preset.parts)
                if (part.instrumentId != 0 && mPresetManager != nullptr)
                    mPresetManager->EnsureInstrumentLoaded(part.instrumentId);
            addColumn(multiTable, preset.id, 0);
            if (!preset.parts.empty() && preset.parts[0].instrumentId != 0)
                addColumn(part1Table, preset.parts[0], 1);
            if (preset.parts.size() >= 2 && preset.parts[1].instrumentId != 0)
                addColumn(part2Table, preset.parts[1], 2);
        }
        else
            addColumn(part1Table, preset.id, 0);
    }
    if (!failed.empty())
    {
        SetStatus(kStatusFailure, "Failed to read " + stlutils::join(", ", failed.begin(), failed.end()));
        return;
    }

    const std::size_t count = allNames.size();
    const bool difference = compare && count == 2;
    if (compare)
    {
        std::vector<ComparisonTable*> tables{&part1Table};
        if (multiRead)
            tables = {&multiTable, &part1Table, &part2Table};
        for (ComparisonTable* table : tables)
        {
            RemoveUniformRows(table->info, count);
            RemoveUniformRows(table->metadata, count);
            RemoveUniformRows(table->parameters, count);
            RemoveUniformRows(table->dataParameters, count);
            if (difference)
            {
                MoveRowsToAdded(table->parameters, table->addedParameters, count);
                MoveRowsToAdded(table->dataParameters, table->addedDataParameters, count);
            }
        }
    }

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        CLOG("common", CLog::kError, "Cannot open ", output.string(), " for the preset comparison");
        SetStatus(kStatusFailure, "Export done");
        return;
    }
    static constexpr const char* kTableSeparator = "\n----------------\n";
    const auto hasNames = [](const ComparisonTable& table) {
        return std::any_of(table.names.begin(), table.names.end(), [](const std::string& name) { return !name.empty(); });
    };
    if (multiRead)
    {
        out << "Preset," << QuotedList(AsCells(allNames)) << kTableSeparator;
        WriteComparisonTable(out, multiTable, "Sonarium Preset", difference);
        if (hasNames(part1Table))
        {
            out << kTableSeparator;
            WriteComparisonTable(out, part1Table, "Part 1 Preset", difference);
        }
        if (hasNames(part2Table))
        {
            out << kTableSeparator;
            WriteComparisonTable(out, part2Table, "Part 2 Preset", difference);
        }
    }
    else
        WriteComparisonTable(out, part1Table, "Preset", difference);
    out.flush();
    if (!out)
    {
        CLOG("common", CLog::kError, "Cannot write ", output.string(), " for the preset comparison");
        SetStatus(kStatusFailure, "Export done");
        return;
    }
    SetStatus(kStatusSuccess, "Export done");
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
