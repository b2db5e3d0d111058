/*
 * Runs the start-up pass that brings the preset database in line with the files on disk, together
 * with the upkeep steps it calls. Stale rows are removed before the map of known paths is filled;
 * that one map then serves the scan of the product's own folder and of the other instrument
 * folders. Variations, descriptions and built-in tags are settled after the scan. Progress reaches
 * the owner through the callbacks in the context and through the "UpdateCounter" status row. A
 * standard or unknown exception inside the pass ends it early but still leads to the closing
 * steps, which reset the status rows.
 */
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"

#include <array>
#include <optional>

#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kDatabaseCategory = "database";
/// Description tuples per INSERT statement (three bound values each).
constexpr std::size_t kDescriptionsPerStatement = 300;

/// The counter after `value`: empty text and anything that is no 32-bit number restart at 0;
/// the largest value wraps to 0.
std::string NextCounterValue(const std::string& value)
{
    if (value.empty())
        return std::to_string(0);
    unsigned long number = 0;
    try
    {
        // Throws on text that does not start with a number and on values too large for unsigned
        // long; both end in the restart at 0 below.
        number = std::stoul(value);
    }
    catch (const std::exception&)
    {
        return std::to_string(0);
    }
    // Where unsigned long has 64 bits, stoul accepts more than 32 bits, so the range needs its own
    // check: "4294967296" gives "0".
    if (number > 0xFFFFFFFFul)
        return std::to_string(0);
    // The sum is taken in 32 bits, so "41" becomes "42" and "4294967295" wraps to "0".
    return std::to_string(static_cast<std::uint32_t>(static_cast<std::uint32_t>(number) + 1u));
}
} // namespace

// Two nested try blocks keep the noexcept promise: the inner one absorbs failures of the pass so
// that the status rows are still reset, the outer one absorbs failures of those resets. The result
// is the last value announced, so a change in the own folder is still reported when a later step
// throws.
bool PresetIndex::PopulateDatabase(const PopulationContext& context) noexcept
{
    bool resultsChanged = false;
    // Keeps the return value and the controller's flag in step; both change only through this
    // lambda.
    const auto announce = [&](bool changed) {
        resultsChanged = changed;
        if (context.setResultsChanged)
            context.setResultsChanged(changed);
    };
    try
    {
        CTiming timing("populateDatabase", CLog::kNotice, "timing");
        if (!IsStopRequested())
        {
            try
            {
                if (context.importLegacyPlaylists)
                    context.importLegacyPlaylists();
                // Runs even when the root is empty, since it stands ahead of that check.
                RemoveMissingPresets(context.instrumentFilter);
                const fs::path root = context.withPresetsRoot ? mModel.GetPresetsFolder() : fs::path();
                // An empty root has nothing to scan; the closing steps below still run, so that
                // "DBUpdate" does not stay "1" for the other instances.
                if (!root.empty())
                {
                    {
                        // Creates the variation rows before any folder is scanned, in one
                        // transaction. An instrument without an entry in the table gets variation
                        // 0 alone; one with three names gets variations 0, 1 and 2.
                        ScopedTransaction transaction(mModel.GetDatabase());
                        const auto& variations = InstrumentVariations();
                        for (std::uint32_t key = 0; key < kInstrumentCount; ++key)
                        {
                            const auto found = variations.find(static_cast<std::int32_t>(key));
                            if (found == variations.end())
                                mModel.GetOrAddVariationKey(0, key, true);
                            else
                                for (std::size_t j = 0; j < found->second.names.size(); ++j)
                                    mModel.GetOrAddVariationKey(static_cast<std::int32_t>(j), key, true);
                        }
                        transaction.Commit();
                    }

                    // Has to come before the map is filled, or the map would still list paths
                    // whose rows have just been deleted.
                    RemoveFactoryPresetsOutside(root);
                    KnownPresetFiles known;
                    FillPathsAndStamps(known, kAnyInstrumentKey);

                    const std::string ownName = GetProductInstrumentName();
                    std::error_code error;
                    const fs::path own = root / ownName;
                    // The error_code overload makes a missing or unreadable own folder count as
                    // absent instead of throwing; the other folders are then still scanned.
                    if (fs::is_directory(own, error))
                    {
                        if (ProcessPresetsFiles(own.generic_string(), known, "", false))
                        {
                            IncrementUpdateCounter();
                            announce(true);
                        }
                        // Done here as well as at the end, so that the own presets have their
                        // variations before the callback tells the owner they are ready.
                        FixDefaultVariationPresets();
                        if (context.onPresetsPopulated)
                            context.onPresetsPopulated();
                    }

                    bool otherChanged = false;
                    // Throws when the root cannot be opened, which ends the pass and leads to the
                    // closing steps.
                    for (const fs::directory_entry& entry : fs::directory_iterator(root))
                    {
                        // A stop request ends only this loop; the steps after it still run. It is
                        // polled here between folders.
                        if (IsStopRequested())
                            break;
                        const std::string name = entry.path().filename().string();
                        // The own folder was scanned above, and the others named here hold no
                        // instrument presets to scan. The comparison is case-sensitive.
                        if (name == ownName || name == kFactoryEditFolder || name == kTmpFolder || name == kSharedFolder)
                            continue;
                        if (!entry.is_directory(error))
                            continue;
                        if (ProcessPresetsFiles((root / name).generic_string(), known, "", false))
                        {
                            otherChanged = true;
                            // A database that did not exist before is filled visibly, with one
                            // announcement and one counter step per changed folder. For an
                            // existing one the step is taken once after the loop: three changed
                            // folders give three steps in the first case and one in the second.
                            if (!context.databaseExisted)
                            {
                                announce(true);
                                IncrementUpdateCounter();
                            }
                        }
                    }
                    // Raises the flag again even if the own folder already raised it, because the
                    // owner may have cleared it in the meantime. It is cleared only when no folder
                    // changed.
                    if (otherChanged || resultsChanged)
                    {
                        announce(true);
                        if (otherChanged && context.databaseExisted)
                        {
                            IncrementUpdateCounter();
                        }
                    }
                    else
                    {
                        announce(false);
                    }

                    RefreshRenamedAndUntypedPresets();
                    mModel.LoadFeaturedPresets(static_cast<std::uint32_t>(kProductInstrumentId));
                    FixDefaultVariationPresets();
                    // If this throws, the tag sync, the type renaming and the final callback below
                    // are skipped.
                    ImportDescriptions(context.resourcesFolder);
                    SyncBuiltInTags();
                    // Placed after the scan and the re-read, so that rows they add under 'Synth
                    // Lead' are renamed in the same run.
                    mModel.GetDatabase().execute("UPDATE Types_V2 SET name = 'Lead' WHERE name = 'Synth Lead'");
                    if (context.onPresetsPopulated)
                        context.onPresetsPopulated();
                }
            }
            catch (const std::exception& e)
            {
                CLog::GetInstance().Log(kDatabaseCategory, CLog::kError,
                                        "Exception caught in PresetBrowserController::populateDatabase: ", e.what());
            }
            catch (...)
            {
                CLog::GetInstance().Log(kDatabaseCategory, CLog::kError,
                                        "Unknown Exception caught in PresetBrowserController::populateDatabase");
            }
        }
        // Closing steps, on every way out.
        mModel.SetStatus(kStatusDbUpdate, "0");
        // The counter carries meaning only while a population runs; each run leaves it at 0.
        mModel.SetStatus(kStatusUpdateCounter, "0");
        mModel.GetDatabase().Checkpoint(0);
    }
    catch (...)
    {
        CLog::GetInstance().Log(kDatabaseCategory, CLog::kError, "The closing steps of the population failed");
    }
    return resultsChanged;
}

void PresetIndex::IncrementUpdateCounter()
{
    std::string value;
    std::uint64_t stamp = 0;
    // The counter is written only when the read returns 0; the checkpoint below happens either
    // way.
    if (mModel.GetStatus(kStatusUpdateCounter, value, stamp) == 0)
    {
        const std::string next = NextCounterValue(value);
        mModel.SetStatus(kStatusUpdateCounter, next);
    }
    mModel.GetDatabase().Checkpoint(0);
}

void PresetIndex::CleanUnusedEntries(bool useTransaction)
{
    // Stays empty in the background or when the caller asks for no transaction; the deletes then
    // run without a guard of their own. When it is set, an exception leaves it uncommitted and
    // none of the deletes are kept.
    std::optional<ScopedTransaction> transaction;
    if (useTransaction && !InBackground())
        transaction.emplace(mModel.GetDatabase());
    // The extra condition limits the deletion to packs with factory = 0, so factory packs stay
    // even when no preset uses them.
    mModel.DeleteUnusedRows("Packs", "pack", "Preset_Id", SqlFragment("factory = 0"));
    mModel.DeleteUnusedRows("Types", "type", "Preset_Id");
    mModel.DeleteUnusedRows("Types_V2", "type_v2", "Preset_Id");
    mModel.DeleteUnusedRows("Subtypes_V2", "subtype_v2", "Preset_Id");
    mModel.DeleteUnusedRows("Sound_Designers", "sound_designer", "Preset_Id");
    mModel.DeleteUnusedRows("Artists", "artist", "Preset_Id");
    mModel.DeleteUnusedRows("Characteristics", "characteristic_key", "Preset_Characteristics");
    // Follows the deletion from Characteristics, because a type may lose its last reference there.
    mModel.DeleteUnusedRows("Characteristics_Types", "type_key", "Characteristics");
    // From here the direction turns: link rows are deleted when the row they point to, named by
    // the last argument, no longer exists.
    mModel.DeleteUnusedRows("Preset_Tags_V2", "key_id", "Tags_V2", {}, "tag_key");
    // The tag links of presets whose rows are gone go too.
    mModel.DeleteUnusedRows("Preset_Tags_V2", "key_id", "Preset_Id", {}, "preset_key");
    mModel.DeleteUnusedRows("Preset_Metadata", "key_id", "Preset_Id", {}, "preset_key");
    mModel.DeleteUnusedRows("Preset_Characteristics", "key_id", "Preset_Id", {}, "preset_key");
    mModel.DeleteUnusedRows("Preset_ProductIds", "key_id", "Preset_Id", {}, "preset_key");
    mModel.DeleteUnusedRows("Variations", "key_id", "Instruments", {}, "instrument_id");
    if (transaction)
        transaction->Commit();
}

void PresetIndex::FixDefaultVariationPresets()
{
    for (const auto& [key, info] : InstrumentVariations())
    {
        // The paths are collected before any row is updated, so the query is finished when its own
        // filter column changes. A preset whose true variation is row 1 keeps matching and is read
        // again on the next call.
        std::vector<std::string> paths;
        mModel.GetDatabase().execute(
            SqlFragment("SELECT file_path FROM Preset_Id WHERE instrument_key = ? AND instrument_variation_key_id = 1",
                        {static_cast<std::int64_t>(key)}),
            CollectFirstColumn, &paths);
        for (const std::string& path : paths)
            UpdatePresetVariation(path);
    }
}

bool PresetIndex::UpdatePresetVariation(const std::string& path)
{
    PresetData preset;
    // An unreadable file leaves its row untouched; the loop in FixDefaultVariationPresets ignores
    // the result and goes on with the next path.
    if (!PresetData::ReadPresetFile(path, preset, kReadCheckFileSystem | kReadApplyFixes))
        return false;
    // Must precede the key lookup, which uses the variation held in the preset.
    preset.UpdateVariationFromParameters();
    const std::int32_t key = mModel.GetOrAddVariationKey(preset.id.instrumentVariation,
                                                         static_cast<std::uint32_t>(preset.id.instrumentId), false);
    Database& database = mModel.GetDatabase();
    database.execute(SqlFragment("UPDATE Preset_Id SET instrument_variation_key_id = ? WHERE file_path = ?",
                                 {static_cast<std::int64_t>(key), path}));
    // The mode is stored as a flag: 0 stays 0 and any other value, such as 3, becomes 1.
    if (preset.id.instrumentId == kTwoVoiceInstrumentId)
        database.execute(SqlFragment("UPDATE Preset_Id SET mode = ? WHERE file_path = ?",
                                     {static_cast<std::int64_t>(preset.id.mode != 0 ? 1 : 0), path}));
    return true;
}

bool PresetIndex::ImportDescriptions(const std::string& resourcesFolder)
{
    if (resourcesFolder.empty())
        return false;
    // A configured folder that is gone throws: population logs it and skips its remaining steps.
    const fs::path folder = fs::canonical(resourcesFolder);
    std::error_code error;
    const std::string file = (folder / kDescriptionsFile).string();
    if (!fs::is_regular_file(file, error))
        return false;
    const std::uintmax_t size = fs::file_size(file, error);
    // The error is tested along with the size because file_size reports failure through it. A file
    // of exactly 16 MiB still passes.
    if (error || size > kMaxDescriptionsFileBytes)
    {
        CLog::GetInstance().Log(kDatabaseCategory, CLog::kError, "Cannot import ", file, ": too large or unreadable");
        return false;
    }
    // Declared outside the try because root points into the document and is walked after the block
    // ends.
    XmlDom document;
    std::string text;
    const XmlNode* root = nullptr;
    try
    {
        root = LoadXmlFile(file, document, text) ? document.first_node() : nullptr;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kDatabaseCategory, CLog::kError, "Cannot import ", file, ": ", e.what());
        return false;
    }
    if (!root)
        return false;
    // A malformed item throws out of the walk: the guard rolls the import back as a whole.
    {
        Database& database = mModel.GetDatabase();
        ScopedTransaction transaction(database);
        std::vector<std::array<std::string, 3>> pending;
        for (const XmlNode* item = root->first_node("item"); item; item = item->next_sibling("item"))
        {
            std::array<std::string, 3> values{GetRequiredAttribute(item, "table_display_name"),
                                              GetRequiredAttribute(item, "name"),
                                              GetRequiredAttribute(item, "description")};
            std::string key;
            database.execute(SqlFragment("SELECT key_id FROM Descriptions WHERE table_display_name = ? AND name = ?",
                                         {values[0], values[1]}),
                             ReadSingleText, &key);
            // An empty key means that the pair is not stored yet. New pairs wait in pending, so a
            // pair that occurs twice in the file is queued twice.
            if (!key.empty())
                database.execute(
                    SqlFragment("UPDATE Descriptions SET description = ? WHERE table_display_name = ? AND name = ?",
                                {values[2], values[0], values[1]}));
            else
                pending.push_back(std::move(values));
        }
        // 650 pending items become statements of 300, 300 and 50 rows; with nothing pending no
        // INSERT is issued.
        for (std::size_t start = 0; start < pending.size(); start += kDescriptionsPerStatement)
        {
            SqlFragment insert("INSERT OR IGNORE INTO Descriptions (table_display_name, name, description) VALUES ");
            const std::size_t end = std::min(pending.size(), start + kDescriptionsPerStatement);
            for (std::size_t i = start; i < end; ++i)
            {
                // Placeholders and values are appended in the same order, three per row, and must
                // stay matched.
                insert += i == start ? "(?, ?, ?)" : ", (?, ?, ?)";
                for (std::string& value : pending[i])
                    insert.values.emplace_back(std::move(value));
            }
            database.execute(insert);
        }
        return transaction.Commit();
    }
}

void PresetIndex::SyncBuiltInTags()
{
    std::error_code error;
    // The folder must exist before tag files are written into it. The error_code overload keeps a
    // failure here from throwing.
    fs::create_directories(TagFile::GetTagFolder(mModel.GetPresetsFolder()), error);
    for (const DefaultTag& tag : kDefaultTags)
    {
        TagFile file(tag.name, mModel);
        // The file is written only when UpdateDatabase returns true, so an unchanged result causes
        // no disk write.
        if (file.UpdateDatabase())
            TagFile::SerializeJsonFile(file.GetPath(), file.data);
    }
    mModel.RemoveNonDefaultTags();
}

} // namespace Corvane::JuceCorvaneLib
