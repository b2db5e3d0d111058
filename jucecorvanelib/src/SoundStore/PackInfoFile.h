#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace Corvane::JuceCorvaneLib
{
namespace JsonData
{
/// A pack information file: the installed-pack marker in the presets folder and the record
/// of a download in the store's temporary folder.
struct PresetPack
{
    std::string version;
    /// True when the download holds only the pack's preview presets.
    bool is_preview = false;
};

void to_json(nlohmann::json& json, const PresetPack& pack);
void from_json(const nlohmann::json& json, PresetPack& pack);
} // namespace JsonData

/// Reads a pack information file (through the bounded JSON reader); false when it does not
/// exist (silently) or cannot be read (logged by the reader), `out` then left as it was.
bool ReadPackInfoFile(const std::filesystem::path& file, JsonData::PresetPack& out);
/// Writes it through a temporary file; false, logged, on failure (the old file survives).
bool WritePackInfoFile(const std::filesystem::path& file, const JsonData::PresetPack& pack);

} // namespace Corvane::JuceCorvaneLib
