/*
 * Migrates legacy projects in one pass: an archive is unpacked beside itself, its playlist XML is
 * parsed, a project name not yet taken is chosen and the presets are copied into the product's
 * playlists folder. ImportLegacySNV drives the other methods in that order, and they hand their
 * results on through reference parameters. Preset paths are rewritten between parsing and copying,
 * so the playlists kept in mProjects refer to the copies and no longer to the unpacked files. A
 * project that fails one of these steps is logged and left out of mProjects while the loop goes
 * on. The projects folder is archived after the loop and removed only once that archive exists.
 */
#include "jucecorvanelib/src/UserPresets/PlaylistLegacyImporter.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"
#include "jucecorvanelib/src/UserPresets/PlaylistHelpers.h"

namespace Corvane::JuceCorvaneLib::UserPresets
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kPlaylistLegacyImporterSource = "jucecorvanelib/src/UserPresets/PlaylistLegacyImporter";
std::string G(const fs::path& path) { return GenericText(path); }
std::string Q(const fs::path& path) { return QuotedText(path); }
constexpr const char* kCategory = "init";
constexpr const char* kProjectsFolder = "projects";
// Only the presence of this file is tested; its content is not read here.
constexpr const char* kMarkerFile = "project_info.xml";
// Names both the project archive and the concert folder inside the unpacked project, so
// "Tour.cplst" unpacks to "Tour/Tour.cplst/Playlist".
constexpr const char* kArchiveExtension = ".cplst";
// Accepted for the concert folder inside an archive only; the search for projects does not look
// for it.
constexpr const char* kOldConcertExtension = ".snconcert";
constexpr const char* kConcertSubfolder = "Playlist";
constexpr const char* kConcertFile = "plugin.concert.xml";
// Lies in the resources folder and not below "projects", so the backup does not pack itself and
// survives the removal of that folder.
constexpr const char* kBackupFile = "ProjectsBackup.zip";
constexpr const char* kDemoProject = "Demo Playlist";

} // namespace

PlaylistLegacyImporter::PlaylistLegacyImporter(std::string resourcesFolder, std::string presetsFolder)
    : mResourcesFolder(std::move(resourcesFolder)), mPresetsFolder(std::move(presetsFolder))
{
}

// The marker file decides whether there is work. It goes away with the projects folder at the end,
// which makes the next call return at once. When no archive is found or the backup fails, the
// result is false and the folder stays, so a later call starts over.
bool PlaylistLegacyImporter::ImportLegacySNV()
{
    const fs::path projects = fs::path(mResourcesFolder) / kProjectsFolder;
    // Existence checks raise on file-system errors other than a missing entry; the population
    // that runs this migration catches them.
    if (!fs::exists(projects / kMarkerFile))
        return true;
    std::vector<std::string> names;
    if (!GetAvailableProjectsSNV(G(projects), names))
        return false;
    for (const std::string& listed : names)
    {
        // The demo is not converted, but its archive still goes into the backup with the rest of
        // the folder.
        if (listed == kDemoProject)
            continue;
        const fs::path archive = projects / (listed + kArchiveExtension);
        if (!fs::exists(archive))
        {
            CLOG(kCategory, CLog::kError, "[ImportLegacySNV] Can't load project ", listed,
                 ". File not found: ", G(archive));
            continue;
        }
        const fs::path destination = projects / listed;
        // For the project "Tour" this is projects/Tour/Tour.cplst/Playlist. The middle folder has
        // this name only after UnzipAndRenameProject has renamed what the archive contained.
        const fs::path concert = destination / (listed + kArchiveExtension) / kConcertSubfolder;
        // Takes away what an earlier run may have left, so that old files do not mix with the
        // fresh unpack. A folder that does not exist counts as success.
        ClearPath(destination);
        if (!UnzipAndRenameProject(listed, archive, G(destination)))
            continue;
        const fs::path xml = concert / kConcertFile;
        if (!fs::exists(xml))
        {
            CLOG(kCategory, CLog::kError, "[ImportLegacySNV] Can't find ", kConcertFile,
                 " For project: ", G(archive));
            continue;
        }
        std::vector<LegacyPlaylist> playlists;
        if (!ParseFromFile(playlists, G(xml)))
            continue;
        // The archive name stays the key for the paths in the projects folder; only the name in
        // the presets tree and in mProjects is made unique.
        std::string unique = listed;
        GetUniquePlaylistName(unique);
        LegacyProjectImport record;
        record.projectName = unique;
        // The order matters: the first call rewrites the paths in the playlists and collects the
        // copy list, and the second one works through that list. If either fails, the project is
        // not recorded and its unpacked folder is not cleared here.
        if (UpdatePathPresetToMove(G(concert), playlists, record) && CopyPlaylists(record.presetsToMove))
        {
            ClearPath(destination);
            mProjects[unique] = std::move(playlists);
        }
    }
    // Runs even when single projects failed, so their archives are kept in the zip. A failure
    // returns before the removal below and leaves the sources where they are.
    if (!BackupFolder(G(fs::path(mResourcesFolder) / kBackupFile), G(projects)))
        return false;
    return ClearPath(projects);
}

bool PlaylistLegacyImporter::GetAvailableProjectsSNV(const std::string& folder, std::vector<std::string>& names) const
{
    if (!fs::exists(folder))
        CLOG(kCategory, CLog::kError,
             " [ImportLegacySNV::GetAvailableProjectsSNV] Project folder does not exist.", folder);
    else
    {
        // Names are gathered in a local list and appended only after the whole listing succeeded,
        // so an error halfway adds none of them.
        try
        {
            std::vector<std::string> found;
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                if (entry.path().extension() == kArchiveExtension)
                    found.push_back(G(entry.path().filename()).substr(
                        0, entry.path().filename().string().size() - std::string(kArchiveExtension).size()));
            // The listing order of a directory is unspecified; sorting makes the order of the
            // migration, and so the numbering of clashing names, repeatable.
            std::sort(found.begin(), found.end());
            names.insert(names.end(), found.begin(), found.end());
        }
        catch (const fs::filesystem_error& e)
        {
            CLOG(kCategory, CLog::kError,
                 " [ImportLegacySNV::GetAvailableProjectsSNV] Failed to find/create project "
                 "directory: ",
                 e.what());
        }
    }
    if (!names.empty())
        return true;
    CLOG(kCategory, CLog::kError, " [ImportLegacySNV::GetAvailableProjectsSNV] No project detected ",
         folder);
    return false;
}

// The folder inside an archive may carry another name than the archive itself. Unpacking
// "Tour.cplst" may give "Tour/Old.snconcert", which becomes "Tour/Tour.cplst", the place where
// ImportLegacySNV looks for the XML. Only entries directly inside the destination are considered,
// and finding none to rename still returns true.
bool PlaylistLegacyImporter::UnzipAndRenameProject(const std::string& name, const fs::path& archive,
                                                   const std::string& destination) const
{
    std::string first;
    std::string error;
    if (!UnpackArchive(archive, destination, first, error))
    {
        CLOG(kCategory, CLog::kError, " [ImportLegacySNV::UnzipAndRenameProject] Failed to unzip ",
             G(archive), " ERROR CODE : ", error);
        return false;
    }
    try
    {
        // Listed first, renamed afterwards: renaming while the folder is being listed may skip or
        // repeat entries.
        std::vector<fs::path> concerts;
        for (const fs::directory_entry& entry : fs::directory_iterator(destination))
        {
            const std::string extension = entry.path().extension().string();
            if ((extension == kArchiveExtension || extension == kOldConcertExtension) &&
                entry.path().filename() != name)
                concerts.push_back(entry.path());
        }
        // With more than one match, each rename replaces the target left by the one before, so a
        // fixed order is needed for a repeatable result.
        std::sort(concerts.begin(), concerts.end());
        for (const fs::path& entry : concerts)
        {
            const fs::path target = fs::path(destination) / (name + kArchiveExtension);
            CLOG(kCategory, CLog::kNotice, " [ImportLegacySNV::UnzipAndRenameProject] Renaming ",
                 G(entry), " To ", Q(target));
            if (entry == target)
                continue; // already named so
            std::error_code code;
            // A folder cannot be renamed onto a non-empty one: the target it replaces goes first.
            if (fs::is_directory(fs::symlink_status(target, code)))
                fs::remove_all(target, code);
            // Codes from the probe and the removal are dropped, as the target is often just
            // absent. If a non-empty folder could not be removed, the rename below fails and
            // reports it.
            code.clear();
            fs::rename(entry, target, code);
            if (code)
            {
                CLOG(kCategory, CLog::kNotice,
                     " [ImportLegacySNV::UnzipAndRenameProject] Cannot rename imported project "
                     "folder from ",
                     G(entry), " to ", G(target), code.message());
                return false;
            }
        }
    }
    catch (const fs::filesystem_error& e)
    {
        CLOG(kCategory, CLog::kError, " [ImportLegacySNV::UnzipAndRenameProject] ", e.what());
        return false;
    }
    return true;
}

// Reads the playlists in file order and numbers them, and the presets in each, from 0. On false,
// outInfo may still hold the playlists read before the error, so callers must not use it. The
// values are copied into strings, so the result does not depend on the XML document after the
// return.
bool PlaylistLegacyImporter::ParseFromFile(std::vector<LegacyPlaylist>& outInfo, const std::string& file)
{
    outInfo.clear();
    CLOG(kCategory, CLog::kInfo, " [ImportLegacySNV::ParseFromFile] Opening playlist XML file : ",
         file);
    if (!fs::exists(file))
    {
        CLOG(kCategory, CLog::kInfo, " [ImportLegacySNV::ParseFromFile] File not found : ", file);
        return false;
    }
    try
    {
        XmlDom document;
        std::string text;
        XmlNode* root = LoadXmlRootNode(file, document, text);
        if (!root)
        {
            CLOG(kCategory, CLog::kError,
                 " [ImportLegacySNV::ParseFromFile] Error on opening playlist XML file : ", file);
            return false;
        }
        std::int32_t playlistCounter = 0;
        for (XmlNode* node = root->first_node("playlist"); node; node = node->next_sibling("playlist"))
        {
            const XmlAttribute* name = node->first_attribute("name");
            // A missing name gives up the whole file, not just this playlist; the exception is
            // logged below and becomes false. The notes are optional.
            if (!name)
                throw CException(MissingAttributeMessage("name"), kPlaylistLegacyImporterSource, __LINE__);
            LegacyPlaylist playlist;
            playlist.index = playlistCounter++;
            playlist.name = name->value();
            if (const XmlAttribute* notes = node->first_attribute("notes"))
                playlist.notes = notes->value();
            std::int32_t presetCounter = 0;
            for (XmlNode* item = node->first_node("preset"); item; item = item->next_sibling("preset"))
            {
                const XmlAttribute* path = item->first_attribute("path");
                if (!path)
                    throw CException(MissingAttributeMessage("path"), kPlaylistLegacyImporterSource,
                                     __LINE__);
                LegacyPreset preset;
                // The identifier is made here and not read from the file. It later names the
                // preset's own folder, which lets one playlist hold two presets of the same name.
                preset.uuid = GenerateRandomHexId(kPlaylistUuidTemplate);
                preset.path = path->value();
                const XmlAttribute* presetName = item->first_attribute("name");
                const std::size_t slash = preset.path.rfind('/');
                // Without a name attribute the last part of the path serves: "Bank/Lead" gives
                // "Lead", and a path without a slash is taken whole.
                preset.name = presetName ? std::string(presetName->value())
                                         : (slash == std::string::npos ? preset.path : preset.path.substr(slash + 1));
                preset.index = presetCounter++;
                playlist.presets.push_back(std::move(preset));
            }
            outInfo.push_back(std::move(playlist));
        }
    }
    catch (const std::exception& e)
    {
        CLOG(kCategory, CLog::kError,
             "[ImportLegacySNV::ParseFromFile][XML] Error on parse playlist file ", file, " : ",
             e.what());
        return false;
    }
    catch (...)
    {
        CLOG(kCategory, CLog::kError, "[ImportLegacySNV::ParseFromFile][XML] Error on parse playlist file ",
             file);
        return false;
    }
    if (outInfo.empty())
    {
        CLog::GetInstance().Log(kCategory, CLog::kError,
                                "[ImportLegacySNV::ParseFromFile] Failed to parse playlist file, outInfo is empty", file);
        return false;
    }
    return true;
}

// Every rename sets off another pass over all instruments, since the new name may be taken in a
// folder already checked. The counter is not reset and the suffix is added to the current name: if
// the first instrument has "Set" and the second has "Set (1)", the name becomes "Set (1)" and then
// "Set (1) (2)".
void PlaylistLegacyImporter::GetUniquePlaylistName(std::string& name) const
{
    int counter = 0;
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (std::uint32_t j = 0; j < kInstrumentCount; ++j)
        {
            const fs::path folder = fs::path(mPresetsFolder) / GetInstrumentName(j, true) / kPlaylistsFolder;
            if (!fs::exists(folder / name))
                continue;
            std::string candidate;
            do
                candidate = name + " (" + std::to_string(++counter) + ")";
            while (fs::exists(folder / candidate));
            name = candidate;
            changed = true;
        }
    }
}

// Plans the copies without touching the presets tree. A preset goes from concert
// folder/playlist/path to playlists folder/project/playlist/uuid/name. False means that no preset
// could be taken, and the record's copy list is then left as it was.
bool PlaylistLegacyImporter::UpdatePathPresetToMove(const std::string& concertFolder,
                                                    std::vector<LegacyPlaylist>& playlists,
                                                    LegacyProjectImport& record) const
{
    std::vector<PresetToMove> moves;
    for (LegacyPlaylist& playlist : playlists)
        for (LegacyPreset& preset : playlist.presets)
        {
            const std::string source = JoinPath({concertFolder, playlist.name, preset.path});
            PresetData data;
            // These texts come from the XML or the archive name and become parts of the source and
            // destination paths. The check stands before the read in the condition below, so a
            // source that fails it is not opened.
            const bool contained = IsSafePathComponent(playlist.name) && IsSafePathComponent(preset.name) &&
                                   IsSafePathComponent(preset.uuid) && IsSafeRelativePath(preset.path) &&
                                   IsSafePathComponent(record.projectName);
            if (!contained || !PresetData::ReadPresetFile(source, data, kReadCheckFileSystem | kReadApplyFixes))
            {
                CLOG(kCategory, CLog::kWarning, "[ImportLegacySNV::UpdatePathPresetToMove] Preset ",
                     source, " could not be read");
                // The preset stays in its playlist with its path unchanged; only presets on the
                // copy list get the new path.
                continue;
            }
            const fs::path folder = fs::path(mPresetsFolder) / GetProductInstrumentName() / kPlaylistsFolder /
                                    record.projectName / playlist.name / preset.uuid;
            const fs::path file = folder / preset.name;
            moves.push_back({source, G(folder), G(file)});
            preset.path = G(file);
        }
    if (moves.empty())
    {
        CLOG(kCategory, CLog::kWarning,
             "[ImportLegacySNV::UpdatePathPresetToMove] No preset to move from playlists ");
        return false;
    }
    record.presetsToMove = std::move(moves);
    return true;
}

bool PlaylistLegacyImporter::CopyPlaylists(const std::vector<PresetToMove>& presets)
{
    for (const PresetToMove& move : presets)
    {
        std::error_code error;
        // Presets have a folder each, so it is normally created here, with the project and
        // playlist folders above it when they are missing too.
        if (!fs::exists(move.destinationFolder, error))
        {
            fs::create_directories(move.destinationFolder, error);
            if (error)
            {
                CLOG(kCategory, CLog::kError, "[ImportLegacySNV::CopyPlaylists] Couldn't create directory : ",
                     move.destinationFolder, " ", error.value());
                return false;
            }
        }
        fs::copy_file(move.source, move.destinationFile, fs::copy_options::overwrite_existing, error);
        if (error)
        {
            CLOG(kCategory, CLog::kError, "[ImportLegacySNV::CopyPlaylists] Couldn't copy file : \n",
                 move.source, " to \n", move.destinationFile, " ", error.value());
            return false;
        }
    }
    // A second pass after all copies confirms that the files are really there, because the caller
    // deletes the unpacked sources on true.
    for (const PresetToMove& move : presets)
    {
        if (!fs::exists(move.destinationFile)) // a file-system error reaches the caller
        {
            CLOG(kCategory, CLog::kError, "[ImportLegacySNV::CopyPlaylists] File doesn't exist : \n",
                 move.destinationFile);
            return false;
        }
    }
    return true;
}

bool PlaylistLegacyImporter::ClearPath(const fs::path& folder)
{
    std::error_code error;
    if (!fs::exists(folder, error))
    {
        CLOG(kCategory, CLog::kNotice, "[ImportLegacySNV::ClearPath] The directory doesn't exist : ",
             Q(folder));
        return true;
    }
    try
    {
        if (PlaylistStepFails(PlaylistStepFailure::kClearPathRaises))
            throw std::bad_alloc();
        // The simulated refusal sets the code that remove_all would set. In the simulated "keeps"
        // case neither branch runs and the code stays clear, so only the existence check at the
        // end can notice the folder.
        if (PlaylistStepFails(PlaylistStepFailure::kClearPathRefused))
            error = std::make_error_code(std::errc::device_or_resource_busy);
        else if (!PlaylistStepFails(PlaylistStepFailure::kClearPathKeeps))
            fs::remove_all(folder, error);
    }
    catch (...)
    {
        // remove_all reports file-system errors through the code; anything raised here (memory) is
        // logged and turned into false, as every caller treats the clean-up as one that never raises.
        CLOG(kCategory, CLog::kError,
             "[ImportLegacySNV::ClearPath] Failed to delete old playlist directory (Unknown Error) : ",
             Q(folder));
        return false;
    }
    if (error)
    {
        CLOG(kCategory, CLog::kError,
             "[ImportLegacySNV::ClearPath] Failed to delete old playlist directory : ", G(folder), ": ",
             error.message());
        return false;
    }
    // A removal without an error code is not taken as proof; true is returned only when the folder
    // can no longer be found.
    if (fs::exists(folder, error))
    {
        CLOG(kCategory, CLog::kError,
             "[ImportLegacySNV::ClearPath] Failed to delete old playlist directory : ", Q(folder));
        return false;
    }
    return true;
}

// Entries are stored under "projects/", so unpacking the zip in the resources folder brings the
// folder back in its old place.
bool PlaylistLegacyImporter::BackupFolder(const std::string& zipFile, const std::string& folder)
{
    std::string error;
    if (!PackFolder(folder, kProjectsFolder, zipFile, error))
    {
        CLOG(kCategory, CLog::kError, "[ImportLegacySNV::BackupFolder] Couldn't archive : \n", zipFile,
             " ", error);
        return false;
    }
    // Checked although packing reported success, because the caller removes the folder right after
    // this returns true.
    if (!fs::exists(zipFile)) // a file-system error reaches the caller
    {
        CLOG(kCategory, CLog::kError, "[ImportLegacySNV::BackupFolder] Couldn't archive : \n", zipFile);
        return false;
    }
    return true;
}

} // namespace Corvane::JuceCorvaneLib::UserPresets
