#pragma once

// The instrument's default ("init") preset: which file it is, and reading it.

#include <string>

namespace Corvane::JuceCorvaneLib
{
struct PresetData;
}

namespace Corvane::WrapperLib
{

/// The file name of the featured-presets list inside an instrument's presets folder.
inline constexpr const char* kFeaturedPresetsFileName = "presets.featured.xml";

/// The default preset's path for a bank: the user's default-preset file when it exists, else the
/// first matching "item" of the featured list (an item path that is absolute or climbs out with
/// ".." is logged and skipped), else the first regular, not hidden, file of the bank's factory
/// folder (relative to the presets folder). Empty when nothing is found or the name is empty.
std::string FindDefaultPresetPath(const std::string& instrumentName, const std::string& presetsFolder,
                                  const std::string& featuredFileName, const std::string& bank);

/// Reads the preset at `path` (a relative path is taken inside the presets folder) into
/// `record`, with the compatibility fixes applied. False (logged on "init") when the path is
/// empty, the file is missing, too large or does not read; `record` is then unchanged.
bool LoadInitPreset(const std::string& path, const std::string& presetsFolder, JuceCorvaneLib::PresetData& record);

} // namespace Corvane::WrapperLib
