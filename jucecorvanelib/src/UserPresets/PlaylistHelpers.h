#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"

namespace Corvane::JuceCorvaneLib
{

class PlaylistFile;

/// The refusal text of an operation whose playlist could not be written.
inline constexpr const char* kPlaylistNotSavedText = "The playlist could not be saved.";

/// The file object of a playlist as the controller opens it; null without a browser controller.
std::unique_ptr<PlaylistFile> OpenPlaylistFile(IPlaylistController& controller, const std::string& name);

/// Removes the presets from every song of the playlist with their copies, then saves with rows.
void RemovePresetsFromFile(IPlaylistController& controller, const std::string& playlistName,
                           const std::vector<PlaylistPresetInfo>& presets);

/// The path's text with every '\\' turned into '/'.
std::string GenericText(const std::filesystem::path& path);

/// Most entries a playlist bundle or a legacy project archive may hold.
inline constexpr std::size_t kMaxArchiveEntries = 4096;

/// Unpacks every entry of the zip archive below `destination` (created), after checking the
/// whole directory: a name that is absolute or has "..", a link, shared local headers, too
/// many entries, declared bytes past the zip caps or past the free space refuse it before
/// anything is written. Entries are then inflated one at a time and the bytes written counted
/// against the cap; an entry refused then (bad data, a write error) takes away every file and
/// folder this unpack created. `firstEntry` gets the first name in byte order without trailing
/// separators. False with the reason in `error`.
bool UnpackArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                   std::string& firstEntry, std::string& error);
/// Writes the files below `folder` into a zip archive at `zipFile` (through a temporary file),
/// every entry under `rootName` + "/", "/" joins. False with the reason in `error`.
bool PackFolder(const std::filesystem::path& folder, const std::string& rootName, const std::string& zipFile,
                std::string& error);

/// Puts the items for which `isMoved` holds directly after the item at position `target`
/// (first for -1), keeping their order and the order of the others.
template <typename T, typename Predicate>
void MoveItems(std::vector<T>& items, Predicate isMoved, std::int32_t target)
{
    const auto split = items.begin() + (target + 1);
    std::stable_partition(split, items.end(), isMoved);
    if (target >= 0)
        std::stable_partition(items.begin(), split, [&](const T& item) { return !isMoved(item); });
}

} // namespace Corvane::JuceCorvaneLib
