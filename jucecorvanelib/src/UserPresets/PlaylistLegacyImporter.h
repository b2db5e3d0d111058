#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::UserPresets
{

struct LegacyPreset
{
    std::int32_t index = 0;
    std::string path; ///< Relative to the playlist's folder, later the copied file.
    std::string name;
    std::string uuid;
};

struct LegacyPlaylist
{
    std::int32_t index = 0;
    std::string name;
    std::string notes;
    std::vector<LegacyPreset> presets;
};

struct PresetToMove
{
    std::string source;
    std::string destinationFolder;
    std::string destinationFile;
};

struct LegacyProjectImport
{
    std::string projectName;
    std::vector<PresetToMove> presetsToMove;
};

/// Unique project name -> its playlists.
using LegacyProjectMap = std::map<std::string, std::vector<LegacyPlaylist>>;

/// Converts playlists of the legacy project format ("projects" under the resources folder, one
/// ".cplst" archive per project) into playlists and copies their presets into the presets
/// tree. Synchronous, on the calling thread; every failure is logged and reported as false.
class PlaylistLegacyImporter
{
public:
    /// `resourcesFolder` holds "projects"; `presetsFolder` is the database folder.
    PlaylistLegacyImporter(std::string resourcesFolder, std::string presetsFolder);

    /// True when there was nothing to migrate, or when the projects folder was backed up into
    /// "ProjectsBackup.zip" and removed.
    bool ImportLegacySNV();

    bool GetAvailableProjectsSNV(const std::string& folder, std::vector<std::string>& names) const;
    /// Unpacks the archive into `destination`, refusing entries that would leave it.
    bool UnzipAndRenameProject(const std::string& name, const std::filesystem::path& archive,
                               const std::string& destination) const;
    static bool ParseFromFile(std::vector<LegacyPlaylist>& outInfo, const std::string& file);
    /// Extends the name with " (n)" until no instrument has a playlist folder of that name.
    void GetUniquePlaylistName(std::string& name) const;
    bool UpdatePathPresetToMove(const std::string& concertFolder, std::vector<LegacyPlaylist>& playlists,
                                LegacyProjectImport& record) const;
    static bool CopyPlaylists(const std::vector<PresetToMove>& presets);
    /// Removes the folder; true when it no longer exists. Never throws.
    static bool ClearPath(const std::filesystem::path& folder);
    /// Archives `folder` under the entry root "projects"; false (logged) on any failure.
    static bool BackupFolder(const std::string& zipFile, const std::string& folder);

    const LegacyProjectMap& GetProjects() const noexcept { return mProjects; }

private:
    std::string mResourcesFolder;
    std::string mPresetsFolder;
    LegacyProjectMap mProjects;
};

} // namespace Corvane::JuceCorvaneLib::UserPresets
