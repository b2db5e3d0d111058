#include "wrapperlib/src/GUI/DefaultPreset.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace Corvane::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceCorvaneLib::PresetData;

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : path + "/")
    {
        if (c == '/')
        {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
            piece.push_back(c);
    }
    return pieces;
}

/// A featured item's path must stay inside the presets folder.
bool IsConfinedRelativePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\' || fs::path(path).has_root_name())
        return false;
    std::string unified = path;
    std::replace(unified.begin(), unified.end(), '\\', '/');
    const std::vector<std::string> pieces = SplitPath(unified);
    return std::none_of(pieces.begin(), pieces.end(), [](const std::string& piece) { return piece == ".."; });
}

bool IsHiddenName(const std::string& name)
{
    return name.size() > 1 && name.front() == '.';
}

/// The featured list's choice, empty when no item matches; none when the list is missing or broken.
std::optional<std::string> FindFeaturedItem(const std::string& instrumentName,
                                            const std::string& presetsFolder,
                                            const std::string& featuredFileName, const std::string& bank)
{
    const std::string featured = JoinPath({presetsFolder, instrumentName, featuredFileName});
    std::error_code error;
    if (!fs::is_regular_file(featured, error))
        return std::nullopt;
    XmlDom document;
    std::string text;
    const XmlNode* root = nullptr;
    try
    {
        if (!LoadXmlFile(featured, document, text))
            return std::nullopt;
        root = document.first_node();
    }
    catch (const std::exception& failure)
    {
        CLog::GetInstance().Log("init", CLog::kError, "Featured presets file ", featured, " does not parse: ",
                                failure.what());
        return std::nullopt;
    }
    if (root == nullptr)
        return std::nullopt;
    // The instrument whose featured items name other instruments' presets: its first item wins.
    const bool libraryInstrument =
        instrumentName == JuceCorvaneLib::GetInstrumentName(JuceCorvaneLib::kHostMultiInstrumentId, true);
    for (const XmlNode* item = root->first_node("item"); item != nullptr; item = item->next_sibling("item"))
    {
        const XmlAttribute* attribute = item->first_attribute("path");
        if (attribute == nullptr)
            continue;
        const std::string path = attribute->value();
        if (!IsConfinedRelativePath(path))
        {
            CLog::GetInstance().Log("init", CLog::kError, "Featured preset path outside the presets folder skipped: ",
                                    path);
            continue;
        }
        if (libraryInstrument)
            return path;
        const std::vector<std::string> pieces = SplitPath(path);
        if (pieces.size() >= 2 && pieces[0] == instrumentName &&
            (bank.empty() || (pieces.size() >= 3 && pieces[2] == bank)))
            return path;
    }
    return std::string();
}
} // namespace

std::string FindDefaultPresetPath(const std::string& instrumentName, const std::string& presetsFolder,
                                  const std::string& featuredFileName, const std::string& bank)
{
    if (instrumentName.empty())
        return {};
    std::error_code error;
    if (const std::string userDefault = JuceCorvaneLib::GetDefaultPresetFilePath(bank);
        fs::is_regular_file(userDefault, error))
        return userDefault;

    // Only a list without a matching item leads on to the bank folder.
    const std::optional<std::string> featured =
        FindFeaturedItem(instrumentName, presetsFolder, featuredFileName, bank);
    if (!featured || !featured->empty())
        return featured.value_or(std::string());

    // The folder actually listed names the result, so an empty bank gives ".../Factory/Factory/...".
    const std::string bankFolderName = bank.empty() ? std::string("Factory") : bank;
    if (!IsSafePathComponent(instrumentName) || !IsSafePathComponent(bankFolderName))
        return {};
    const fs::path bankFolder = fs::path(presetsFolder) / instrumentName / "Factory" / bankFolderName;
    if (!fs::is_directory(bankFolder, error))
        return {};
    std::vector<std::string> names;
    for (fs::directory_iterator entry(bankFolder, error), end; !error && entry != end; entry.increment(error))
        if (entry->is_regular_file(error))
            names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (!IsHiddenName(name))
            return JoinPath({instrumentName, "Factory", bankFolderName, name});
    return {};
}

bool LoadInitPreset(const std::string& path, const std::string& presetsFolder, PresetData& record)
{
    CLog& log = CLog::GetInstance();
    if (path.empty())
    {
        log.Log("init", CLog::kError, "Load default preset failed - init preset path empty");
        return false;
    }
    // Relative paths are the presets folder's: nothing is read from the working folder.
    std::string tried = path;
    if (!fs::path(path).is_absolute() && !presetsFolder.empty())
        tried = JoinPath({presetsFolder, path});
    std::error_code error;
    const bool exists = fs::path(tried).is_absolute() && fs::is_regular_file(tried, error);
    std::ifstream file;
    if (exists)
        file.open(tried, std::ios::binary);
    if (!file.is_open())
    {
        log.Log("init", CLog::kError, "Load preset failed [File not found] ", "\n", "[LOG] ## ", "initPresetPath", " = ", path, "\n",
                "[LOG] ## ", "path", " = ", tried, "\n", "[LOG] ## ", "presetDBFolder", " = ", presetsFolder);
        return false;
    }
    try
    {
        const std::uintmax_t size = fs::file_size(tried, error);
        if (error || size > JuceCorvaneLib::kMaxPresetFileBytes)
            throw std::runtime_error("preset file too large or unreadable");
        PresetData parsed;
        parsed.ReadFromStream(file);
        parsed.ApplyCompatibilityFixes();
        record = std::move(parsed);
        return true;
    }
    catch (const std::exception& failure)
    {
        log.Log("init", CLog::kError, "Read preset failed : ", failure.what(), " ", "\n", "[LOG] ## ", "initPresetPath",
                " = ", path, "\n", "[LOG] ## ", "path", " = ", tried);
    }
    return false;
}

} // namespace Corvane::WrapperLib
