#pragma once

#include "basictools/common/Version.h"
#include "jucecorvanelib/src/Preset/PresetData.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

/// Read flags of PresetData::ReadPresetFile and ReadPresetId.
inline constexpr unsigned kReadCheckFileSystem = 1; ///< name and pack follow the file's place
inline constexpr unsigned kReadApplyFixes = 2;      ///< repairs of older presets after reading

/// Largest preset file read whole; larger files are refused before anything is allocated.
inline constexpr std::uintmax_t kMaxPresetFileBytes = 64u * 1024u * 1024u;
/// Largest favourite side file read.
inline constexpr std::uintmax_t kMaxFactoryEditFileBytes = 4096;

/// Folder of the presets, under the product's ProgramData folder when the resources folder has
/// no "preset" folder beside it.
inline constexpr const char* kPresetsProgramDataSubfolder = "Corvane/Presets";
/// Side files get this suffix appended to the preset file's path text.
inline constexpr const char* kFactoryEditSuffix = ".info";

/// The presets root: <resources folder>/preset when it exists, else
/// <ProgramData>/Corvane/Presets when that exists, else the ProgramData one, created (the
/// resources one only without a ProgramData folder). Logs the choice.
std::string GetPresetsFolder();
/// The same choice for given folders (the singleton's folders are passed by the overload above).
/// An empty resources folder has no "preset" folder: the ProgramData folder is used instead.
std::string GetPresetsFolder(const std::string& resourcesFolder, const std::string& programDataFolder);

/// Folder of the instrument's factory library inside the installed resources:
/// <resources folder>/presets/<instrument>/ holds "Factory" and the featured list.
inline constexpr const char* kFactoryLibraryResourcesSubfolder = "presets";

/// Makes the factory library of the installed resources part of the presets root: the
/// instrument's folder there gets links named "Factory" and "presets.featured.xml" to the
/// resources' ones, so that the database population finds the factory banks where it scans and
/// the files stay in the read-only bundle. A link that leads elsewhere (a moved bundle) is
/// replaced; a real file of that name is left alone, and a real "Factory" folder (the user's own
/// factory presets) leaves the whole presets root alone. The library's playlists are copied once
/// into the instrument's "Playlists" folder (they are the user's to edit). False (logged) when
/// the resources hold no factory library or a link or copy cannot be made.
bool InstallFactoryLibrary(const std::string& presetsFolder, const std::string& resourcesFolder);

/// True when `path`, links followed, lies in the factory library that InstallFactoryLibrary
/// found in the installed resources (read-only: nothing of the user's is written there).
bool IsInInstalledFactoryLibrary(const std::filesystem::path& path);

/// root / "Factory" or "User" / pack / name, when pack and name are safe path components and
/// the result stays under root; none otherwise.
std::optional<std::filesystem::path> GetSafePresetPath(const std::filesystem::path& root, const PresetDataId& id,
                                                       bool factory);

/// The favourite side file of a preset file: parent(D3) / "FactoryEdit" / D3 / D2 / D1' / N
/// ".info" for a path ending D3 / D2 / D1 / N, D1' being "Factory" for "Vintage Factory"; for a
/// preset of the linked factory library (InstallFactoryLibrary) parent(D3) is the presets root it
/// was linked into. None for a path of fewer than four components.
std::optional<std::filesystem::path> GetFactoryEditInfoPath(const std::filesystem::path& presetPath);

/// GetWritableResourcesFolder() + "tmp/defaultpreset[key].pref" (empty without a resources
/// folder); the key counts only for an effect product.
std::string GetDefaultPresetFilePath(const std::string& key);

/// (major, minor) of a version text: the leading (optionally negative) numbers before and after
/// the first '.'; out-of-range numbers read 0. Warns when both read 0.
std::pair<std::int32_t, std::int32_t> ParseMajorMinorVersion(const std::string& text);
/// True when a's (major, minor) is above b's.
bool VersionAStrictlyGreaterThanVersionB(const std::string& a, const std::string& b);

/// Preset-library host version written into multi presets.
inline constexpr const char* kSonariumVersionText = kProductVersionText;
/// For instrument 60: sets the first host version of a factory identity that has none, and the
/// last one when asked.
void StampSonariumVersions(std::int32_t instrumentId, PresetDataId& id, bool stampLast);

/// Test seam: called on every preset read back by the write check, before the comparison.
void SetPresetReadBackHookForTesting(std::function<void(PresetData&)> hook);

} // namespace Corvane::JuceCorvaneLib
