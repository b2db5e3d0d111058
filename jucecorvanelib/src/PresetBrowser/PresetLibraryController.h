#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"
#include "jucecorvanelib/src/PresetBrowser/PresetInfo.h"

namespace Corvane::JuceCorvaneLib
{

/// An edit made in the preset information panel. An empty text leaves its item unchanged
/// unless a rule of ChangePresetInfo says otherwise.
struct PresetInfoEdit
{
    std::string name;
    std::string comment;
    std::string soundDesigner;
    std::string artist;
    bool artistCleared = false;
    std::string type;
    std::string typeKey;
    std::string subtype;
    std::string subtypeKey;
    std::string bank;
    std::string bankKey;
    std::string variationKey;
    /// "1" means liked.
    std::string favorite;
};

/// A save request: whether "save as" is forced, and the part saved.
struct SaveRequest
{
    bool forceSaveAs = false;
    std::int32_t part = 0;
};

/// The browser controller with the upkeep of the preset library: it fills the index from the
/// preset folders at start-up (in the background when asked) and changes files and rows
/// together for the user's renames, moves, copies, bank operations and deletions. Every
/// name that becomes a path component is checked, and every path is confirmed under its
/// expected folder, before anything is written, moved or removed.
class PresetLibraryController : public PresetBrowserController
{
public:
    /// Makes the library's playlist controller. The playlists build on the browser, so whoever
    /// makes the library hands their maker in; a library made without one has no playlists.
    using PlaylistControllerFactory = std::function<std::unique_ptr<IPlaylistController>(PresetLibraryController&)>;

    PresetLibraryController(const std::string& databasePath, IPresetManager* presetManager,
                            const std::vector<std::string>& instruments, PlaylistControllerFactory makePlaylists = {});
    ~PresetLibraryController() override;

    /// The instrument's playlist controller, made on this controller.
    std::unique_ptr<IPlaylistController> CreatePlaylistController() override;

    /// The scan and the upkeep operations, on the calling thread's connection.
    PresetIndex& GetIndex() noexcept { return mIndex; }

    /// The folder of the bank images (default: the shared folder's pack images).
    void SetPackImagesFolder(std::filesystem::path folder) { mPackImagesFolder = std::move(folder); }
    /// The resources folder holding "descriptions.xml" (default: the preset manager's).
    void SetResourcesFolder(std::string folder) { mResourcesFolder = std::move(folder); }
    /// Told the path ("/" separators) of a bank image that is removed, to drop cached copies.
    std::function<void(const std::string&)> onBankImageRemoved;
    /// Moves one folder of a bank being renamed, throwing on failure (default: a rename, or a
    /// copy and removal across file systems).
    std::function<void(const std::filesystem::path&, const std::filesystem::path&)> moveBankFolder;
    /// The clock, in seconds, of the save time an information edit writes into the preset file
    /// (default: the system clock).
    std::function<std::uint64_t()> editClock;

    // ---- Rows, edits and banks ----

    /// Adds a preset row from a record with the keys of `cache` (time 0: the file's).
    virtual std::uint32_t AddPresetRow(const PresetDataId& record, const std::string& path,
                                       const TaxonomyKeyCache& cache, std::uint64_t time, bool useTransaction,
                                       bool hidden);
    /// Applies an edit of the information panel to the preset `presetKey`: rename, move to
    /// another bank, texts. The file is written (and read back) before the old one goes.
    /// False, with nothing lost, for a key that is no number, an unreadable file, a name
    /// that cannot be a file name, a target that is another file, or a failed write.
    virtual bool ChangePresetInfo(const PresetInfoEdit& edit, const std::string& presetKey,
                                  bool characteristicsFromDatabase);
    /// Writes a copy of `preset` into `bank` and stores its row; false when a visible preset
    /// of that name exists there, the name or bank is not a safe file name, or the write fails.
    bool CopyPresetToBank(PresetData preset, const std::string& bank);
    /// Copies the preset files of `paths` into `bank`, then refreshes.
    void CopyPresetsToBank(const std::string& bank, const std::vector<std::string>& paths);
    /// Creates the user bank folder and its row; false when it exists or the name is not
    /// valid. Throws std::runtime_error when a file is in the way.
    bool CreatePack(const std::string& name, std::filesystem::path& folder);
    virtual std::string GetDefaultBankName() const { return "Default"; }
    virtual std::string GetDefaultPresetFolder();

    /// Deletes the rows and the file of one preset; false (logged) on an error or for a path
    /// outside the presets folder.
    virtual bool DeletePreset(const std::string& presetKey, const std::string& path);
    /// Deletes the selected result rows, then selects and loads the row that took the place.
    void DeleteSelectedPresets();
    /// Deletes the visible presets of `bank` for `instrument` (60: every instrument) with the
    /// bank's side files, image and empty folders.
    void DeletePackFiles(const std::string& bank, std::int32_t instrument);
    /// Deletes a bank of this instrument (also the remote "deletebank"); false when refused.
    bool DeleteBank(const std::string& bank);
    /// Moves every user folder of a bank to its new name with the rows and tag links; throws
    /// on a file-system failure, after putting back the folders it had moved.
    void MoveBankFiles(const std::string& oldName, const std::string& newName);
    /// Renames a user bank; false when refused or when moving failed (logged).
    bool RenameBank(const std::string& oldName, const std::string& newName);
    /// The factory banks (selector 0), the user banks (1) or every bank that may be listed (2).
    std::vector<std::string> ListPackNames(std::int32_t selector);
    /// Every characteristic of the database by category, names ordered within their category.
    std::map<std::string, std::vector<std::string>> ListCharacteristicsByCategory();
    /// Characteristic names by type: those of the database's presets (effect presets for an
    /// effect product, the others otherwise) with "Vintage Factory" first, then the built-in
    /// names they lack. In sound-design mode the built-in table alone.
    virtual std::map<std::string, std::vector<std::string>> GetCharacteristicsByType();
    /// GetCharacteristicsByType flattened.
    virtual std::vector<std::string> GetAllCharacteristics();
    /// Every name of the map, type after type in map order.
    static std::vector<std::string> FlattenCharacteristics(const std::map<std::string, std::vector<std::string>>& byType);
    /// The image file of a bank: "<bank>.png" in the bank images folder; none without that
    /// folder or for a name that is no single path component.
    std::optional<std::filesystem::path> GetBankImagePath(const std::string& bank);

    // ---- Checks and saving ----

    /// Whether an edit of preset information may proceed; the refusal text goes to `message`.
    bool ValidatePresetInfoChange(const PresetInfo& requested, const PresetInfo& current, std::string& message);
    /// Presets of exactly `name` (bank may be empty; instrument 0: any of the set).
    void FindPresetsByName(std::vector<std::pair<std::string, std::int32_t>>& out, const std::string& name,
                           const std::string& bank, std::int32_t instrument);
    /// Name completions; "%" and "_" in the prefix stay wildcards.
    void SuggestPresetNames(std::vector<std::string>& out, const std::string& prefix, const std::string& bank,
                            std::int32_t instrument);
    void SuggestBankNames(std::vector<std::string>& out, const std::string& prefix, const std::string& presetName,
                          std::int32_t instrument);
    void SuggestInstrumentNames(std::vector<std::string>& out, const std::string& prefix,
                                const std::string& presetName, const std::string& bank);
    /// The record to save under; sets `forceSaveAs` when a plain save is not possible.
    PresetDataId PrepareSavePreset(SaveRequest& request);
    /// Saves the manager's current preset (or one part) under `record`.
    virtual bool SaveCurrentSoundAs(const PresetDataId& record, std::uint32_t part);
    /// Asks the toolbar to save the current preset (the whole preset); nothing without one.
    void SaveCurrentPresetViaToolbar(bool forceSaveAs);
    /// The user banks offered by "Copy To Bank".
    std::vector<std::string> GetCopyToBankNames();
    /// The confirm action of "+ New Bank": creates the bank and copies `paths` into it. False,
    /// with the refusal text in `message`, for an invalid name.
    bool CreateBankFromMenu(const std::string& name, const std::vector<std::string>& paths, std::string& message);
    /// Sets the import dialog's pattern from the two preset file extensions.
    void UpdateImportFilePattern();
    std::string presetFileExtension;
    std::string secondPresetFileExtension;
    const std::string& GetImportFilePattern() const noexcept { return mImportFilePattern; }

protected:
    void PopulateDatabase(bool synchronous) override;
    /// Called by the population after the own folder and at its end; nothing here.
    virtual void OnPresetsPopulated() {}

private:
    struct BankRow
    {
        std::string key;
        std::string path;
        std::int32_t instrument = 0;
    };
    /// The visible presets of a bank (user banks only when asked) of every instrument.
    std::vector<BankRow> ListBankPresets(const std::string& bank, bool userOnly);
    /// The record of a preset row, with its characteristics; false when there is none.
    bool ReadStoredRecord(const std::string& presetKey, PresetDataId& record, std::string& path);
    /// Moves the tag links of presets whose files moved (old, new absolute paths).
    void MoveTagLinks(const std::vector<std::pair<std::string, std::string>>& moves);
    bool IsUnderPresetsRoot(const std::filesystem::path& path);
    std::filesystem::path GetPackImagesFolder();
    /// The rows selected in the browser view's result list: none without a view (the model's
    /// mirror of the selection is not cleared when the view goes).
    std::size_t CountSelectedRows() const;

    PresetIndex mIndex;
    PlaylistControllerFactory mMakePlaylists;
    std::filesystem::path mPackImagesFolder;
    std::string mResourcesFolder;
    std::string mImportFilePattern;
};

} // namespace Corvane::JuceCorvaneLib
