// tessaro-preset-library: turns a preset table (resources/presets/*.csv) into the preset files of
// the product, and for a table with featured presets or songs, its featured list and playlist.
//
//   tessaro-preset-library --description DESCRIPTION.xml --table TABLE.csv --out PRESETS_ROOT
//                          [--kind Factory|User] [--playlist NAME]
//
// Presets go to PRESETS_ROOT/<instrument>/<kind>/<bank>/<name>, the featured list to
// PRESETS_ROOT/<instrument>/presets.featured.xml and the rows' songs, in table order, to the
// playlist NAME in PRESETS_ROOT/<instrument>/Playlists/NAME/. A factory build starts from an empty factory folder, so
// that a preset taken out of the table leaves the product. Every parameter of the sound the
// description saves in presets is written, at its default unless the row sets it. A row that cannot be read stops the
// tool with "TABLE:ROW: reason" and exit code 1; 2 is a usage error.

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "basictools/common/Paths.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "tools/presetlib/PresetTable.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Corvane;
using namespace Corvane::Tools::PresetLibrary;
namespace fs = std::filesystem;

constexpr std::int32_t kDescriptionSlot = 1;

int Usage()
{
    std::cerr << "usage: tessaro-preset-library --description DESCRIPTION.xml --table TABLE.csv --out PRESETS_ROOT"
                 " [--kind Factory|User] [--playlist NAME]\n";
    return 2;
}

/// The parameters of the description as the plug-in reads it; false (the loader's message
/// printed) when it does not load.
bool LoadParameters(const std::string& description, std::deque<TableParameter>& parameters, ParameterLookup& lookup)
{
    WrapperLib::ContentLoader loader(kDescriptionSlot, true, {});
    if (loader.Load(description, nullptr) != MultiThreadLoader::kLoaded)
    {
        std::cerr << description << " does not load:\n" << loader.GetErrorMessage() << "\n";
        return false;
    }
    const InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(kDescriptionSlot);
    for (const auto* list : {&table.GetVstParamDescriptors(), &table.GetInternalParamDescriptors()})
        for (const ParamDescriptor& descriptor : *list)
        {
            if (!descriptor.mDefaultValue.IsFloat())
                continue;
            TableParameter& parameter = parameters.emplace_back();
            parameter.name = descriptor.mName;
            parameter.defaultValue = descriptor.mDefaultValue.GetFloat();
            if (descriptor.mDiscrete)
                parameter.items = descriptor.GetItemList().texts;
            // The preferences (page, size, ...) and the values a load ignores are no part of a sound.
            parameter.savedInPreset = descriptor.HasFlag(kFlagSavedInPreset) && !descriptor.HasFlag(kFlagSavedInPrefFile) &&
                                      !descriptor.HasFlag(kFlagIgnoreOnLoad);
            lookup.emplace(parameter.name, &parameter);
        }
    // Display names second: a display name that is another parameter's name does not hide it.
    std::size_t index = 0;
    for (const auto* list : {&table.GetVstParamDescriptors(), &table.GetInternalParamDescriptors()})
        for (const ParamDescriptor& descriptor : *list)
            if (descriptor.mDefaultValue.IsFloat())
                lookup.emplace(descriptor.mDisplayName, &parameters[index++]);
    return true;
}

std::string EscapeXml(const std::string& text)
{
    std::string out;
    for (const char c : text)
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    return out;
}

/// The featured list: each featured preset's path under the presets root, in featured order.
bool WriteFeaturedList(const fs::path& file, const std::vector<TableRow>& rows, const std::string& instrument)
{
    std::vector<const TableRow*> featured;
    for (const TableRow& row : rows)
        if (row.featured != 0)
            featured.push_back(&row);
    std::sort(featured.begin(), featured.end(), [](const TableRow* a, const TableRow* b) { return a->featured < b->featured; });
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<featured>\n";
    for (const TableRow* row : featured)
        out << "  <item path=\""
            << EscapeXml(JoinPath({instrument, JuceCorvaneLib::kFactoryFolderName, row->bank, row->name}))
            << "\"/>\n";
    out << "</featured>\n";
    return static_cast<bool>(out);
}

/// The factory playlist as a playlist folder: its file with the songs in table order, and in each
/// song's folder one folder per entry (named so that they sort in table order) holding a copy of
/// the preset. The plug-in copies the folder into the user's presets, where it becomes a
/// playlist of the user's, and makes the copies playlist presets.
bool WriteFactoryPlaylist(const fs::path& instrumentFolder, const std::string& name, const std::string& instrument,
                          const std::vector<TableRow>& rows, const std::map<const TableRow*, fs::path>& files)
{
    const fs::path folder = instrumentFolder / JuceCorvaneLib::kPlaylistsFolderName / name;
    std::error_code error;
    fs::remove_all(folder, error);
    std::vector<std::string> songs;
    std::map<std::string, int> entries;
    for (const TableRow& row : rows)
    {
        if (row.song.empty())
            continue;
        if (std::find(songs.begin(), songs.end(), row.song) == songs.end())
            songs.push_back(row.song);
        const int song = static_cast<int>(std::find(songs.begin(), songs.end(), row.song) - songs.begin());
        char uuid[24];
        std::snprintf(uuid, sizeof uuid, "0000-0000-%04x-%04x", static_cast<unsigned>(song), static_cast<unsigned>(entries[row.song]++));
        const fs::path copy = folder / row.song / uuid / row.name;
        fs::create_directories(copy.parent_path(), error);
        fs::copy_file(files.at(&row), copy, fs::copy_options::overwrite_existing, error);
        if (error)
            return false;
    }
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t index = 0; index < songs.size(); ++index)
        list.push_back({{"name", songs[index]}, {"idx", index}, {"presets", nlohmann::json::array()}});
    const nlohmann::json playlist = {{"version", 2}, {"name", name}, {"instrument", instrument}, {"idx", 0}, {"songs", list}};
    std::ofstream out(folder / (name + ".json"), std::ios::binary | std::ios::trunc);
    out << playlist.dump(2) << "\n";
    return static_cast<bool>(out) && !songs.empty();
}

} // namespace

int main(int argc, char** argv)
{
    std::string description, table, out, playlist;
    std::string kind = JuceCorvaneLib::kFactoryFolderName;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const std::string value = argv[++i];
        if (option == "--description")
            description = value;
        else if (option == "--table")
            table = value;
        else if (option == "--out")
            out = value;
        else if (option == "--kind" && (value == JuceCorvaneLib::kFactoryFolderName || value == JuceCorvaneLib::kUserFolderName))
            kind = value;
        else if (option == "--playlist")
            playlist = value;
        else
            return Usage();
    }
    if (description.empty() || table.empty() || out.empty())
        return Usage();

    std::deque<TableParameter> parameters;
    ParameterLookup lookup;
    if (!LoadParameters(description, parameters, lookup))
        return 1;
    std::ifstream tableFile(table, std::ios::binary);
    if (!tableFile)
    {
        std::cerr << table << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << tableFile.rdbuf();
    TableError error;
    const std::optional<std::vector<TableRow>> rows = ReadPresetTable(text.str(), lookup, error);
    if (!rows)
    {
        std::cerr << table << ":" << error.row << ": " << error.reason << "\n";
        return 1;
    }

    const bool factory = kind == JuceCorvaneLib::kFactoryFolderName;
    const std::string instrument = JuceCorvaneLib::GetProductInstrumentName();
    const fs::path instrumentFolder = fs::path(out) / instrument;
    std::error_code removeError;
    if (factory)
        fs::remove_all(instrumentFolder / kind, removeError);
    std::map<const TableRow*, fs::path> files;
    for (const TableRow& row : *rows)
    {
        JuceCorvaneLib::PresetData preset(JuceCorvaneLib::PresetDataId(row.bank, row.name, row.type, row.designer));
        preset.id.instrumentId = JuceCorvaneLib::kProductInstrumentId;
        preset.id.subtype = row.style;
        preset.id.comment = row.comment;
        preset.id.isFactory = factory;
        for (const TableParameter& parameter : parameters)
            if (parameter.savedInPreset)
                preset.paramValues[parameter.name] = parameter.defaultValue;
        for (const auto& [name, value] : row.values)
            preset.paramValues[name] = value;
        const fs::path file = instrumentFolder / kind / row.bank / row.name;
        if (!JuceCorvaneLib::PresetData::WritePresetFile(file, preset))
        {
            std::cerr << "cannot write " << file.string() << "\n";
            return 1;
        }
        files.emplace(&row, file);
    }
    const bool anyFeatured = std::any_of(rows->begin(), rows->end(), [](const TableRow& row) { return row.featured != 0; });
    if (anyFeatured && !WriteFeaturedList(instrumentFolder / "presets.featured.xml", *rows, instrument))
    {
        std::cerr << "cannot write the featured list\n";
        return 1;
    }
    if (!playlist.empty() && !WriteFactoryPlaylist(instrumentFolder, playlist, instrument, *rows, files))
    {
        std::cerr << "cannot write the playlist " << playlist << " (a song needs at least one preset)\n";
        return 1;
    }
    std::cout << rows->size() << " presets written to " << (instrumentFolder / kind).string() << "\n";
    return 0;
}
