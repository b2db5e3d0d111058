/*
 * Fills the preset index at start-up and answers the library's queries for banks, characteristics
 * and stored presets. PopulateDatabase lets the index do its scan, then rebuilds playlists from
 * the preset folders, then hands over to the base class; it can run on a background thread, which
 * the destructor stops first. The list methods assemble SQL from fragments, run it on the model's
 * database and collect rows through C-style callbacks into a local container. The inherited
 * effectFlag switches both the bank list and the characteristic list to effect instruments. The
 * remaining helpers deal with tag links, path checks and bank images.
 */
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"

#include <algorithm>

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
// Guards the string constructor, which must not be given the null pointer that stands for a NULL
// column.
std::string ToText(const char* text) { return text ? text : ""; }
} // namespace

// The base class is built before the members, so the model and the two flags already exist when
// mIndex is made from them.
PresetLibraryController::PresetLibraryController(const std::string& databasePath, IPresetManager* presetManager,
                                                 const std::vector<std::string>& instruments,
                                                 PlaylistControllerFactory makePlaylists)
    : PresetBrowserController(databasePath, presetManager, instruments),
      mIndex(GetModel(), StopRequestFlag(), BackgroundPopulationFlag()), mMakePlaylists(std::move(makePlaylists))
{
    // Without a manager the folder stays empty until SetResourcesFolder is called.
    if (presetManager)
        mResourcesFolder = presetManager->GetResourcesFolder();
    mIndex.SetLegacyPlaylistMaker([this](const std::string& name, const std::string& instrument) {
        return std::make_unique<PlaylistFile>(name, instrument, *this, true, false);
    });
}

// A class derived from this one that overrides OnPresetsPopulated, or other virtuals the
// population calls, has to stop the population in its own destructor: its part is already gone
// when this one runs.
PresetLibraryController::~PresetLibraryController()
{
    // The population uses this class's members: it ends before they go.
    StopBackgroundPopulation();
}

// Without a maker the result is null, so code that uses the playlists has to allow for that, as
// PopulateDatabase does.
std::unique_ptr<IPlaylistController> PresetLibraryController::CreatePlaylistController()
{
    return mMakePlaylists ? mMakePlaylists(*this) : nullptr;
}

void PresetLibraryController::PopulateDatabase(bool synchronous)
{
    // Runs on the population thread: only the index (its own connection), the files and the
    // atomic flags are touched; the message thread reloads its views when it collects the task.
    PresetIndex::PopulationContext context;
    context.databaseExisted = DatabaseExisted();
    context.instrumentFilter = GetInstrumentFilter(GetModel().instrumentKeys, true);
    context.resourcesFolder = mResourcesFolder;
    context.onPresetsPopulated = [this] { OnPresetsPopulated(); };
    context.setResultsChanged = [this](bool changed) { SetResultsChanged(changed); };
    // The playlist steps work on files and rows only; the playlist lists reload on the
    // message thread.
    IPlaylistController* playlists = GetPlaylistController();
    const auto guarded = [](const char* step, const std::function<void()>& run) {
        try
        {
            run();
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance().Log("init", CLog::kError, "[PresetBrowserController::populateDatabase] ", step, " : ",
                                    e.what());
        }
        catch (...)
        {
            // Whatever it was, the population must still reach its end and clear its flag.
            CLog::GetInstance().Log("init", CLog::kError, "[PresetBrowserController::populateDatabase] ", step,
                                    " : unknown exception");
        }
    };
    // An exception of the legacy import ends the population's handled region.
    if (playlists)
        context.importLegacyPlaylists = [&] { playlists->RunPopulationStep(mResourcesFolder); };
    // The legacy import callback refers to the local playlists pointer by reference, so context
    // and its callbacks must not be kept beyond this call.
    mIndex.PopulateDatabase(context);
    if (playlists)
        guarded("playlist folders", [&] {
            // With the error code, a missing or unreadable presets folder gives an empty loop
            // instead of an exception, and an entry whose type cannot be read is skipped.
            // Advancing the iterator can still throw; the surrounding guard logs that.
            std::error_code error;
            for (const fs::directory_entry& entry : fs::directory_iterator(GetModel().GetPresetsFolder(), error))
                if (entry.is_directory(error))
                    playlists->RebuildPlaylistsFromFolders(entry.path());
        });
    PresetBrowserController::PopulateDatabase(synchronous);
}

std::uint32_t PresetLibraryController::AddPresetRow(const PresetDataId& record, const std::string& path,
                                                    const TaxonomyKeyCache& cache, std::uint64_t time,
                                                    bool useTransaction, bool hidden)
{
    return mIndex.AddPresetRow(record, path, cache, time, useTransaction, hidden);
}

// Builds the condition first and wraps it in the statement afterwards. Pieces with bound values
// are joined through Append, plain text through +=, and the order of joining is the order of the
// placeholders.
std::vector<std::string> PresetLibraryController::ListPackNames(std::int32_t selector)
{
    // Packs whose only presets are single presets of instrument 26 are left out; packs without
    // presets stay (their preset columns are null).
    const std::string exclusion = " (pi.instrument_key IS NULL OR NOT(pi.instrument_key = 26 AND pi.mode = 0))";
    SqlFragment condition;
    // The exclusion is tested per joined row, so a pack stays as soon as one of its presets
    // passes: one with a mode 0 and a mode 1 preset of instrument 26 is kept through the second.
    // User banks (selector 1) are listed without this test.
    if (selector == 0)
        condition += " p.factory = 1 AND " + exclusion;
    else if (selector == 1)
        condition += " p.factory = 0";
    else
        condition += exclusion;
    if (effectFlag)
    {
        if (!condition.empty())
            condition += " AND ";
        // For an effect product this also drops the packs without presets: their instrument_key is
        // NULL, and NULL IN (...) is not true.
        condition += " pi.instrument_key IN (";
        condition.Append(BuildPlaceholderList(GetEffectInstrumentIds()));
        condition += ")";
        if (IsVariationSelected())
        {
            condition += " AND";
            condition.Append(SelectedVariationCondition());
        }
    }
    // The join yields a row for every preset of a pack, hence the DISTINCT; the outer join keeps a
    // pack that has no preset.
    SqlFragment statement("SELECT DISTINCT(p.name) FROM Packs p LEFT OUTER JOIN Preset_Id pi ON pi.pack = p.key_id ");
    if (!condition.empty())
    {
        statement += " WHERE ";
        statement.Append(condition);
    }
    statement += " ORDER BY p.key_id";
    std::vector<std::string> names;
    GetModel().GetDatabase().execute(statement, CollectFirstColumn, &names);
    return names;
}

std::map<std::string, std::vector<std::string>> PresetLibraryController::ListCharacteristicsByCategory()
{
    std::map<std::string, std::vector<std::string>> byCategory;
    // The cache is keyed by (name, category), so grouping turns the pair round. Names are appended
    // in the order in which the cache is walked.
    for (const auto& [pair, key] : GetModel().GetCharacteristicKeys())
        byCategory[pair.second].push_back(pair.first);
    return byCategory;
}

namespace
{
SqlFragment EffectKeysList()
{
    return BuildPlaceholderList(GetEffectInstrumentIds());
}
} // namespace

// Joins what the database's presets use with the built-in table. One statement serves both kinds
// of product: the effect ids go into IN for an effect product and into NOT IN for the others, so
// the two lists cover complementary instruments.
std::map<std::string, std::vector<std::string>> PresetLibraryController::GetCharacteristicsByType()
{
    const bool effectProduct = effectFlag;
    const CharacteristicCategoryMap& builtIn =
        effectProduct ? EffectCharacteristicCategories() : InstrumentCharacteristicCategories();
    // In sound-design mode the built-in table is returned before any query runs, so names that
    // exist only in the database do not appear.
    IPresetManager* manager = GetPresetManager();
    if (manager != nullptr && manager->IsSoundDesignMode())
        return builtIn;
    SqlFragment statement(Sql::kCharacteristicsSelect + Sql::kCharacteristicsJoin + " WHERE i.key_id" +
                          (effectProduct ? "" : " NOT") + " IN (");
    statement.Append(EffectKeysList());
    // The comparison yields 1 for the bank name and 0 for the rest, so descending order puts it
    // first; the others follow without regard to ASCII case. Its value is bound after the effect
    // ids, as its placeholder comes after theirs.
    statement.Append(SqlFragment(") ORDER BY c.name == ? DESC, LOWER(c.name) ASC", {std::string(kVintageFactoryBankName)}));
    std::map<std::string, std::vector<std::string>> byType;
    GetModel().GetDatabase().execute(statement, CollectCharacteristic, &byType);
    // Database names keep their order and the missing built-in ones go behind them: Bright, Warm
    // from the database and Bright, Dark built in give Bright, Warm, Dark. A built-in type that no
    // preset uses still gets its entry.
    for (const auto& [type, names] : builtIn)
    {
        std::vector<std::string>& list = byType[type];
        for (const std::string& name : names)
            if (std::find(list.begin(), list.end(), name) == list.end())
                list.push_back(name);
    }
    return byType;
}

std::vector<std::string> PresetLibraryController::GetAllCharacteristics()
{
    return FlattenCharacteristics(GetCharacteristicsByType());
}

// A name that stands under two types appears twice in the result.
std::vector<std::string> PresetLibraryController::FlattenCharacteristics(
    const std::map<std::string, std::vector<std::string>>& byType)
{
    std::vector<std::string> names;
    for (const auto& [type, list] : byType)
        names.insert(names.end(), list.begin(), list.end());
    return names;
}

std::vector<PresetLibraryController::BankRow> PresetLibraryController::ListBankPresets(const std::string& bank,
                                                                                      bool userOnly)
{
    // The condition that is true for every row takes the place of an instrument filter, so the
    // statement keeps the shape of a filtered one.
    const InstrumentFilter filter{"", SqlFragment("(0=0)")}; // a bank's presets of every instrument
    SqlFragment statement(filter.with +
                              "SELECT pi.key_id, pi.file_path, pi.instrument_key FROM Preset_Id pi INNER JOIN Packs p ON "
                              "p.key_id = pi.pack WHERE p.name = ? AND pi.hide_in_browser = 0",
                          {bank});
    if (userOnly)
        statement += " AND p.factory = 0";
    statement += " AND ";
    statement.Append(filter.condition);
    std::vector<BankRow> rows;
    // The callback is a plain function pointer, so the lambda captures nothing and reaches the
    // rows through the context pointer. A NULL instrument is read as 0.
    GetModel().GetDatabase().execute(statement,
                                     [](void* context, int columns, char** texts, char**) {
                                         if (columns == 3)
                                             static_cast<std::vector<BankRow>*>(context)->push_back(
                                                 {ToText(texts[0]), ToText(texts[1]), std::atoi(ToText(texts[2]).c_str())});
                                         return 0;
                                     },
                                     &rows);
    return rows;
}

// Runs three queries for one key: the path, the details, the characteristics. The path decides
// whether the preset exists: without a row, or with an empty path, the result is false and record
// keeps its former content, while path has been emptied.
bool PresetLibraryController::ReadStoredRecord(const std::string& presetKey, PresetDataId& record, std::string& path)
{
    Database& database = GetModel().GetDatabase();
    path.clear();
    const SqlValue key = KeyValue(presetKey);
    database.execute(SqlFragment("SELECT file_path FROM Preset_Id WHERE key_id = ?", {key}), ReadSingleText, &path);
    if (path.empty())
        return false;
    record = PresetDataId();
    database.execute(SqlFragment(Sql::kPresetDetailSelect + " WHERE pi.key_id = ?", {key}), ReadPresetRecordRow, &record);
    // The characteristics come from the last query alone. Its rows are (name, category), so the
    // second column becomes the map key.
    record.characteristics.clear();
    database.execute(SqlFragment(Sql::kCharacteristicsOfPreset, {key}),
                     [](void* context, int columns, char** texts, char**) {
                         if (columns == 2 && texts[0] && texts[1])
                             (*static_cast<std::map<std::string, std::vector<std::string>>*>(context))[texts[1]]
                                 .push_back(texts[0]);
                         return 0;
                     },
                     &record.characteristics);
    return true;
}

// Rewrites the tag files that refer to moved presets. The tags are looked up by the new paths, not
// the old ones, and an empty move list ends the call before any look-up.
void PresetLibraryController::MoveTagLinks(const std::vector<std::pair<std::string, std::string>>& moves)
{
    if (moves.empty())
        return;
    std::vector<std::string> newPaths;
    for (const auto& move : moves)
        newPaths.push_back(move.second);
    for (const std::string& tag : GetModel().GetTagsOfPresets(newPaths))
    {
        // Each tag has its own handler: a file that cannot be read or written is logged and the
        // remaining tags are still processed.
        try
        {
            TagFile file(tag, GetModel(), [this](const std::string& key, const std::string& path) { DeletePreset(key, path); });
            // Every move is offered to every tag file found, and the file is saved once, after all
            // its replacements.
            for (const auto& [from, to] : moves)
                file.ReplacePresetPath(from, to);
            file.Save(true);
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance().Log("preset", CLog::kError, "Cannot move the links of tag ", tag, ": ", e.what());
        }
    }
}

// An empty root contains nothing. Otherwise the path may lie under the root as configured or under
// its resolved form: with a root /a/presets that links to /b/data, both /a/presets/x and /b/data/x
// are accepted. If resolving fails, the configured form alone counts.
bool PresetLibraryController::IsUnderPresetsRoot(const fs::path& path)
{
    const fs::path& root = GetModel().GetPresetsFolder();
    if (root.empty())
        return false;
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(root, error);
    return IsPathLexicallyUnder(path, root) || (!error && IsPathLexicallyUnder(path, resolved));
}

std::optional<fs::path> PresetLibraryController::GetBankImagePath(const std::string& bank)
{
    return BankImagePath(GetPackImagesFolder(), bank);
}

fs::path PresetLibraryController::GetPackImagesFolder()
{
    // The folder is looked up on first need and then kept; one given through SetPackImagesFolder
    // takes precedence. After a failed look-up the member stays empty, so the next call tries
    // again, and the caller receives an empty path meanwhile.
    if (mPackImagesFolder.empty())
    {
        try
        {
            mPackImagesFolder = Corvane::GetPacksImagesFolder();
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance().Log("preset", CLog::kDebug, "No bank images folder: ", e.what());
        }
    }
    return mPackImagesFolder;
}

} // namespace Corvane::JuceCorvaneLib
