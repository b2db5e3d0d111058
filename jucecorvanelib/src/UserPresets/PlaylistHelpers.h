#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"

namespace Corvane::JuceCorvaneLib
{

/// The path's text with every '\\' turned into '/'.
std::string GenericText(const std::filesystem::path& path);
/// GenericText in double quotes, each '"' and '&' inside preceded by '&' (the logs' path form).
std::string QuotedText(const std::filesystem::path& path);

/// File-system steps of the playlist import and the legacy migration that tests can make fail
/// as a refusing file system would, for states no real folder can be put in.
enum class PlaylistStepFailure
{
    kNone,
    kImportScan,           ///< the rescan after an import raises a file-system error
    kRenameLeavesNoTarget, ///< a rename reports success but leaves no target
    kClearPathRaises,      ///< the removal raises something other than a file-system error
    kClearPathRefused,     ///< the removal reports an error
    kClearPathKeeps,       ///< the removal reports success but the folder is still there
};
void SetPlaylistStepFailureForTesting(PlaylistStepFailure failure);
bool PlaylistStepFails(PlaylistStepFailure failure);

/// Most entries a playlist bundle or a legacy project archive may hold.
inline constexpr std::size_t kMaxArchiveEntries = 4096;

/// Unpacks every entry of the zip archive below `destination` (created), after checking the
/// whole directory: a name that is absolute or has "..", a link, shared local headers, too
/// many entries, declared bytes past the zip caps or past the free space refuse it before
/// anything is written. Entries are then inflated one at a time and the bytes written counted
/// against the cap; an entry refused then (bad data, a write error) takes away every file and
/// folder this unpack created. `firstEntry` gets the first name in byte order without trailing
/// separators. False with the reason in `error`.
/// `progress`, when given, is called after each entry with the bytes written so far and the
/// bytes declared in all; answering false cancels the unpack as a refused entry would.
using UnpackProgress = std::function<bool(std::uint64_t written, std::uint64_t declared)>;
bool UnpackArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                   std::string& firstEntry, std::string& error, const UnpackProgress& progress = {});
/// Writes the files below `folder` into a zip archive at `zipFile` (through a temporary file),
/// every entry under `rootName` + "/", "/" joins; `withRootEntry` also writes `rootName` + "/"
/// as an entry of its own. False with the reason in `error`.
bool PackFolder(const std::filesystem::path& folder, const std::string& rootName, const std::string& zipFile,
                std::string& error, bool withRootEntry = true);

/// For every folder directly inside `folder` and every folder inside that one, a fresh preset
/// identifier: [song folder name][preset folder name]. A listing error, or an entry whose kind
/// cannot be read, raises std::filesystem::filesystem_error.
std::map<std::string, std::map<std::string, std::string>> CollectIdentifierRenewal(const std::filesystem::path& folder);

} // namespace Corvane::JuceCorvaneLib
