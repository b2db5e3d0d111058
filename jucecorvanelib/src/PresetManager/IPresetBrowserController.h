#pragma once

#include "jucecorvanelib/src/Preset/PresetData.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// What the preset manager and the preset loader ask of the preset browser controller. The
/// browser controller implements it over the preset database.
class IPresetBrowserController
{
public:
    virtual ~IPresetBrowserController() = default;

    /// The folder the browser's presets live in.
    virtual std::filesystem::path GetPresetFolderPath() const = 0;
    /// The folder of the browser's content (sample and image files); may be empty.
    virtual std::filesystem::path GetContentFolder() const { return {}; }
    /// The file of a preset identity; empty when the database does not know it.
    virtual std::filesystem::path GetPresetFilePath(const PresetDataId& id) const = 0;
    /// Whether a preset with the same name, instrument and pack exists (and with `checkFactory`
    /// the same factory flag); presets hidden from the browser do not count.
    virtual bool PresetExists(const PresetDataId& id, bool checkFactory) const = 0;
    /// Whether any preset has this name.
    virtual bool PresetNameExists(const std::string& name) const = 0;
    /// Whether any pack has this name.
    virtual bool PackNameExists(const std::string& name) const = 0;
    /// Adds or updates a preset row (identity and file) in one transaction.
    virtual bool AddOrUpdatePreset(const PresetDataId& id, const std::filesystem::path& file) = 0;
    /// Refreshes the filter lists, with or without filtering again.
    virtual void RefreshFilters(bool refilter) { (void)refilter; }
    /// Runs the current query again; a non-zero mode also selects and shows the current preset.
    virtual void RefreshResults(int mode) { (void)mode; }
    /// Whether a preset may be loaded now.
    virtual bool MayLoadPreset(const PresetDataId& id) const { (void)id; return true; }
    /// Hooks: a preset was loaded, a preset is about to be saved, a synchronous load finished
    /// (for a part or the whole preset).
    virtual void OnPresetLoaded(const PresetData& preset) { (void)preset; }
    virtual void OnBeforePresetSave(PresetData& preset) { (void)preset; }
    virtual void PresetLoadFinished(bool part) { (void)part; }
    /// Records that the preset file (UTF-8, "/" separators) was opened now.
    virtual void UpdateTimeLastOpen(const std::string& path) { (void)path; }
    /// Shows the outcome of a queued load: 0 loaded, 1 not found, 2 failed with `error` (may be empty).
    virtual void ShowLoadResult(int code, const std::string& error) { (void)code, (void)error; }
    /// The file of the current entry of the browser's playlist (the target of a playlist
    /// preset's save); empty without a playlist or a current preset entry.
    virtual std::filesystem::path GetCurrentPlaylistEntryPath() const { return {}; }
    /// Adds a preset file to the current playlist; false when there is none.
    virtual bool AddPlaylistEntry(const PresetDataId& id, const std::filesystem::path& file)
    {
        (void)id, (void)file;
        return false;
    }

    // Slot hooks of the mapping manager; this instrument's browser takes no part in them.
    /// A hardware select button asks for slot `button` while `selected` is selected; true when
    /// the browser takes the selection.
    virtual bool ProcessHwEventToSelectSlot(std::uint32_t selected, std::int32_t button)
    {
        (void)selected, (void)button;
        return false;
    }
    /// The GUI selected `slot` through "MapControllerTab".
    virtual bool OnSlotSelected(std::uint32_t slot)
    {
        (void)slot;
        return true;
    }
    /// `slot` became the selected slot after a preset load.
    virtual bool OnSlotSelectedAfterPresetLoad(std::uint32_t slot)
    {
        (void)slot;
        return false;
    }
};

} // namespace Corvane::JuceCorvaneLib
