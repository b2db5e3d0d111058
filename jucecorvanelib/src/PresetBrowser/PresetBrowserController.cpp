/*
 * Runs the preset browser: decides at start whether this instance fills the preset database, turns
 * the filter lists' selections into SQL, holds the matching rows and loads, steps through or likes
 * presets among them. Init settles the population, then gives the lists their definitions, on
 * which the browse tree depends. A filter change goes through RefreshResults to FilterPresetList,
 * which stores the settings in mModel, queries the results and then works out which names of the
 * shown lists still match. A background population runs on its own thread and database connection;
 * the timer collects its end and also polls the database's status values for changes.
 */
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <set>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
// Log category for failures of the population and of the timer; preset loading logs under its own.
constexpr const char* kCategory = "database";
constexpr int kTimerId = 0;

// Wall-clock seconds, so that stamps stored in the database by one process can be compared by
// another. The clock may be set back, which Init allows for when it works out an age.
std::uint64_t NowSeconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

/// The presets a search text matches (those whose search rank is not null), in a table of the
/// connection's own in-memory database, filled for one search. With few matches the result and
/// list statements run faster from them than by scanning every preset; with many they would
/// not, and the table is not used. The table stays from one search to the next and is emptied
/// before it is filled: making and dropping it would change the connection's schema, and every
/// prepared statement of the connection would be prepared again. A search of the text the table
/// holds, while the database has not changed since it was filled (neither through another
/// connection, which moves the data version, nor through this one, which moves its change
/// count), takes the table as it is: refreshing the lists or the sort order repeats the text.
class SearchHitsTable
{
public:
    using Fill = PresetBrowserController::SearchHitsFill;
    /// Matches above this share of all presets leave the table unused.
    static constexpr std::int64_t kMaxShareDivisor = 4;

    // `ready` is both input and output. Its value on entry tells whether an enclosing search is
    // reading the table; on return it tells BuildFilterConditions whether its search condition may
    // name the table. An empty text returns early with the flag down.
    SearchHitsTable(Database& database, const std::string& searchText, bool& ready, Fill& fill)
        : mDatabase(database), mReady(ready), mEnclosingReady(ready)
    {
        // A search started while another one runs reads every preset and leaves the table to
        // the enclosing search.
        mReady = false;
        if (searchText.empty() || mEnclosingReady)
            return;
        bool attachedNow = false;
        if (!Attach(attachedNow))
        {
            // The state of the table is unknown after a failed attach, so the next search must not
            // take it for a filled one.
            fill.valid = false;
            return;
        }
        // The in-memory database belongs to one connection, so the record of the last fill counts
        // only for the connection it was made on.
        const sqlite3* connection = mDatabase.GetConnection();
        // Read before the fill: if another connection commits while the table is being filled, the
        // recorded version is already outdated and the next search fills it again.
        const std::int32_t dataVersion = mDatabase.ExecuteInt("PRAGMA data_version");
        // A database attached just now holds an empty table, whatever the record says. The change
        // count comes last, so that its statement runs only when the cheaper comparisons agree.
        if (!attachedNow && fill.valid && fill.connection == connection && fill.text == searchText &&
            fill.dataVersion == dataVersion && fill.changes == mDatabase.ExecuteInt("SELECT total_changes()"))
        {
            // The stored verdict may also be false: a repeated text with too many matches then
            // skips both the fill and the counting.
            mReady = fill.ready;
            return;
        }
        // Dropped before the table is touched, so that a failure of either statement below cannot
        // leave a record describing half-filled contents.
        fill.valid = false;
        const std::string pattern = MakeLikePattern(searchText);
        if (mDatabase.execute("DELETE FROM browser_search.hits") != 0 ||
            mDatabase.execute(
                SqlFragment("INSERT INTO browser_search.hits SELECT key_id FROM Preset_Id WHERE "
                            "LOWER(name) LIKE ? OR LOWER(comment) LIKE ?",
                            {pattern, pattern})) != 0)
            return;
        const std::int64_t hits = mDatabase.ExecuteInt("SELECT COUNT(*) FROM browser_search.hits");
        const std::int64_t all = mDatabase.ExecuteInt("SELECT COUNT(*) FROM Preset_Id");
        // With 1000 presets, 250 hits give 250 * 4 = 1000 <= 1000 and the table is used; 251 hits
        // give 1004 and it is not. No hits at all also pass, and the empty table then yields no
        // rows.
        mReady = hits * kMaxShareDivisor <= all;
        // The change count is read again here because the delete and the insert above have moved
        // it themselves; the value from before them would never match at the next search.
        fill = Fill{true, connection, searchText, dataVersion, mDatabase.ExecuteInt("SELECT total_changes()"), mReady};
    }
    // Gives the flag back as it was found, so that an enclosing search goes on with its table, and
    // an outermost one leaves the flag down. The object must therefore outlive the statements that
    // name the table.
    ~SearchHitsTable() { mReady = mEnclosingReady; }
    SearchHitsTable(const SearchHitsTable&) = delete;
    SearchHitsTable& operator=(const SearchHitsTable&) = delete;

private:
    /// Attaches the connection's in-memory database with its table once (`attachedNow` tells
    /// whether this call did); false when it cannot.
    bool Attach(bool& attachedNow)
    {
        // Attaching a second time under the same name would be an error, so the connection is
        // asked first.
        if (mDatabase.ExecuteInt("SELECT COUNT(*) FROM pragma_database_list WHERE name = 'browser_search'") == 0)
        {
            if (mDatabase.execute("ATTACH DATABASE ':memory:' AS browser_search") != 0)
                return false;
            attachedNow = true;
        }
        // Run on each call, not only after attaching: a database attached earlier whose table
        // could not be made gets it now.
        return mDatabase.execute("CREATE TABLE IF NOT EXISTS browser_search.hits (key_id INTEGER PRIMARY KEY)") == 0;
    }

    Database& mDatabase;
    // The controller's own flag, not a copy: the constructor and the destructor write through it.
    bool& mReady;
    const bool mEnclosingReady;
};

/// Closes the calling thread's own connection however the population ends.
class ThreadConnectionGuard
{
public:
    // The connection is the calling thread's, so the guard has to be created on the thread that
    // will run the statements, and be destroyed there too.
    explicit ThreadConnectionGuard(Database& database) : mDatabase(database) { mDatabase.OpenThreadConnection(); }
    ~ThreadConnectionGuard() { mDatabase.CloseThreadConnection(); }
    ThreadConnectionGuard(const ThreadConnectionGuard&) = delete;
    ThreadConnectionGuard& operator=(const ThreadConnectionGuard&) = delete;

private:
    Database& mDatabase;
};
} // namespace

PresetBrowserController::PresetBrowserController(const std::string& databasePath, IPresetManager* presetManager,
                                                 const std::vector<std::string>& instruments)
    : mPresetManager(presetManager), mModel(databasePath, instruments), mDatabasePath(databasePath),
      mTags(std::make_unique<TagsListModel>(*this))
{
    // Holds only until GiveListsDefinitions replaces it with what AreVariationsOffered answers.
    variations.active = true;
    variations.useDisplayName = true;
    subtypes.allowEmptyName = false;
    mRoot.name = kBrowseTreeRootName;
    mRoot.category = kBrowseResults;
}

// The order matters. The timer goes first, so that no further tick starts work; then the
// population is waited for, because its task uses this object and the model's database; only then
// go the playlist controller and the tags model, which was given a reference to this object.
PresetBrowserController::~PresetBrowserController()
{
    stopTimer(kTimerId);
    StopBackgroundPopulation();
    mPlaylistController.reset();
    mTags.reset();
}

// Raises the stop request and then blocks until the task has returned, however long that takes.
// Without a task, or once its result was collected, it does nothing. Called from the destructor,
// so errors of the task end in the log.
void PresetBrowserController::StopBackgroundPopulation() noexcept
{
    if (!mPopulationTask.valid())
        return;
    mStopRequested.store(true);
    try
    {
        // get() rather than wait(): it brings the task's exception here to be logged and leaves
        // the future invalid, so that a second call returns at once.
        mPopulationTask.get();
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "The preset population ended with: ", e.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "The preset population ended with an unknown exception");
    }
}

// There are no playlists at this level. Init, SendLoadRequest and AddPlaylistsNode take the null
// for that and skip their playlist steps.
std::unique_ptr<IPlaylistController> PresetBrowserController::CreatePlaylistController()
{
    return nullptr;
}

// Marks the database as being updated and, from the value and stamp that stood there before,
// decides whether this instance populates it. In the foreground the population is done when this
// returns; in the background the timer collects it.
void PresetBrowserController::Init(bool background)
{
    // Released first, as the assignment alone would create the new controller while the old one
    // still exists.
    mPlaylistController.reset();
    mPlaylistController = CreatePlaylistController();
    if (mPlaylistController)
    {
        mPlaylistController->SetFirstNumberedSong(-1);
        if (!mPlaylistController->HasBrowserController())
            throw std::runtime_error("Creating a PlaylistController without a PresetBrowserController is not allowed !");
        mPlaylistController->LoadPlaylistList();
    }
    // Set before the task can start: the task lowers this flag when it ends, and setting it
    // afterwards could overwrite that.
    mBackgroundPopulation.store(background);

    std::string oldValue = "1";
    std::uint64_t oldStamp = 0;
    // Hands in "1" as the new value; afterwards the two variables hold the former value and its
    // stamp. Doing both in one call is what lets several instances agree on who populates.
    const int code = mModel.SwapUpdateStatus(oldValue, oldStamp);
    const std::uint64_t now = NowSeconds();
    // The distance in either direction, since the values are unsigned: with now 100 and a stamp of
    // 160 the age is 60, where a plain subtraction would wrap to a huge number.
    const std::uint64_t age = now > oldStamp ? now - oldStamp : oldStamp - now;
    // Stays true while this instance has seen no population end. PopulateDatabase lowers it when
    // the work is done here; otherwise the timer does, on finding the status "0".
    mFirstPopulation = true;
    // A finished population is only skipped for being recent in background mode, and only if it
    // carries a stamp. A foreground start with "0" populates again.
    const bool recent = oldStamp != 0 && age < kRecentFinishSeconds && background;

    // The cases in order: a failed swap never populates; an empty value, where no status was
    // stored, does; "0", a finished one, does unless it is recent. What is left, such as the "1"
    // of another instance, is taken over only once its stamp is older than the stale limit.
    bool populate = false;
    if (code != 0)
        populate = false;
    else if (oldValue.empty())
        populate = true;
    else if (oldValue == "0" && !recent)
        populate = true;
    else
        populate = age > kPopulatingStaleAfterSeconds;

    if (populate)
    {
        if (!background)
        {
            // Runs to its end on the calling thread, and no timer is started on this path.
            PopulateDatabase(true);
        }
        else
        {
            StartBackgroundPopulation();
            startTimer(kTimerId, kFirstTickAfterPopulationMs);
        }
    }
    else
    {
        // The swap has written "1" although nobody will populate, so the finished mark is put
        // back; otherwise other instances would take this one for a running populator. With no
        // work under way the background flag goes down as well.
        if (oldValue == "0")
        {
            mModel.SetStatus(kStatusDbUpdate, "0");
            mBackgroundPopulation.store(false);
        }
        else if (code == 0)
        {
            // Another instance's "1" keeps its own stamp, so that a dead populator's mark ages out.
            mModel.SetStatus(kStatusDbUpdate, oldValue, oldStamp);
        }
        // The timer still runs without a population of this instance: its ticks notice when
        // another instance finishes or changes the database.
        startTimer(kTimerId, kFirstTickAfterSkipMs);
    }

    // The definitions come first, because building the tree asks which lists are active and that
    // of the variations is settled there.
    GiveListsDefinitions();
    BuildBrowseTree();
}

// The short alias given to each list ("t", "st", "c" and so on) is the one later passed to
// BuildItemsQuery and used for the matching names. Changing it here means changing it there and in
// the joins that introduce it.
void PresetBrowserController::GiveListsDefinitions()
{
    const auto make = &FilterListDefinition::Make;
    banks.Init(make("Packs", "pack", "Banks", "p", false, false), this);
    types.Init(make("Types_V2", "type_v2", "Types", "t", true, false), this);
    subtypes.Init(make("Subtypes_V2", "subtype_v2", "Subtypes", "st", true, false), this);
    variations.Init(make("Variations", "instrument_variation_key_id", "Instruments", "v", true, false), this);
    // Decided anew at each call, and before BuildBrowseTree, which leaves out the instruments'
    // branch when the list is inactive.
    variations.active = AreVariationsOffered();
    variations.SetEnabled(variations.active);
    artists.Init(make("Artists", "artist", "Artists", "a", true, false), this);
    characteristics.Init(make("Characteristics", "", "Styles", "c", true, true), this);
    designers.Init(make("Sound_Designers", "sound_designer", "Sound Designers", "sd", false, false), this);
    // Defined like `banks` but with a selection of its own: BuildFilterConditions does not read
    // it, and ClearAllFilters clears it only on request.
    browserBanks.Init(make("Packs", "pack", "Banks", "p", false, false), this);
}

// The launch policy forces a thread of its own; the default one could defer the work until someone
// waits for it, and the timer's zero-length wait would never see it ready. The task keeps a plain
// pointer to this object, which is why the destructor waits for it.
void PresetBrowserController::StartBackgroundPopulation()
{
    mPopulationTask = std::async(std::launch::async, [this] {
        // Errors travel through the future to the timer, which logs them; the flag and the
        // connection are released on every way out.
        ThreadConnectionGuard connection(mModel.GetDatabase());
        // Declared after the connection guard and so destroyed before it: the flag goes down
        // first, then the connection closes, also when PopulateDatabase throws.
        struct FlagClearer
        {
            std::atomic<bool>& flag;
            ~FlagClearer() { flag.store(false); }
        } clearer{mBackgroundPopulation};
        PopulateDatabase(false);
    });
}

// Nothing is scanned at this level; it only records that a population of this instance has run, so
// that the timer stops looking for another's end. The argument is true from a foreground Init and
// false from the background task.
void PresetBrowserController::PopulateDatabase(bool)
{
    mFirstPopulation = false;
}

// Leaves the result in the future, so the timer or StopBackgroundPopulation can still collect it
// along with any exception. Returns at once when there is no task.
void PresetBrowserController::WaitForPopulation()
{
    if (mPopulationTask.valid())
        mPopulationTask.wait();
}

// Needs a valid future. get() rethrows what ended the task, in which case none of the refreshes
// below happen and the caller deals with the error. It also empties the future, so one population
// is finished only once. The result tells whether the mark of changed results was up, and lowers
// it.
bool PresetBrowserController::OnPopulationFinished()
{
    mPopulationTask.get();
    if (mPresetManager)
        mPresetManager->RefreshBrowserFilters();
    mTags->Reload();
    mTags->PostViewRefresh();
    AddFavoritesNode();
    return mResultsChanged.exchange(false);
}

// Which list changed makes no difference: the results are queried again in full.
void PresetBrowserController::Refresh(SmartFilledController*)
{
    RefreshResults(true, true);
}

// Fills the lists when the browser is first shown, and does nothing on later calls. If a
// background population has already ended, its finish is handled here instead of at the next tick.
void PresetBrowserController::PrepareFirstDisplay()
{
    if (mFirstDisplayDone)
        return;
    // Has to be set before the lists are updated, since UpdateSmartFilledControllers returns at
    // once while it is false.
    mFirstDisplayDone = true;
    if (mPopulationTask.valid() && mPopulationTask.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    {
        OnPopulationFinished();
        return;
    }
    UpdateSmartFilledControllers(true);
}

SqlFragment PresetBrowserController::GetVisibilityCondition(bool)
{
    return SqlFragment(Sql::kVisibleInBrowser);
}

InstrumentFilter PresetBrowserController::GetInstrumentFilter(const std::vector<std::string>& instrumentKeys,
                                                              bool skipSuperseded)
{
    return BuildInstrumentFilter(instrumentKeys, skipSuperseded);
}

// Keeps the condition of each list apart instead of joining them, so that the matching-names pass
// can leave out one list's own selection. With `withoutLists` the selections and the browsing mode
// are ignored, while instrument, visibility, selected variation and extra condition still hold:
// that is what the lists' items are drawn from.
PresetBrowserController::FilterConditions PresetBrowserController::BuildFilterConditions(const std::string& searchText,
                                                                                         bool withoutLists)
{
    FilterConditions c;
    if (!withoutLists)
    {
        // The lists add the joins their conditions need to c.joins. Characteristics are combined
        // by " AND " where the others use " OR "; requiring all selected ones is completed by the
        // grouping in FilterPresetList. The subtypes have no call of their own: c.types serves
        // both levels.
        characteristics.BuildSelectionCondition(" AND ", c.characteristics, c.joins);
        banks.BuildSelectionCondition(" OR ", c.packs, c.joins);
        types.BuildSelectionCondition(" OR ", c.types, c.joins);
        variations.BuildSelectionCondition(" OR ", c.variations, c.joins);
        artists.BuildSelectionCondition(" OR ", c.artists, c.joins);
        designers.BuildSelectionCondition(" OR ", c.designers, c.joins);
    }
    InstrumentFilter instruments = GetInstrumentFilter(mModel.instrumentKeys, true);
    c.with = instruments.with;
    c.instrument = instruments.condition;
    // Both forms test search_found, so they select the same presets; the table merely narrows the
    // rows beforehand. A condition naming the table is usable only while the SearchHitsTable that
    // raised the flag is alive.
    if (!searchText.empty())
        c.search = SqlFragment(mSearchHitsReady ? " search_found AND pi.key_id IN (SELECT key_id FROM browser_search.hits) "
                                                : " search_found ");
    // The extra condition travels inside the search part, with an " AND " only if there is a
    // search text before it. It can therefore be present when the text is empty, and it brings the
    // metadata join with it.
    if (!mExtraQueryCondition.empty())
    {
        c.joins += Sql::kJoinMetadata;
        if (!c.search.empty())
            c.search += " AND ";
        c.search += " ";
        c.search.Append(mExtraQueryCondition);
    }
    AppendCondition(c.base, GetVisibilityCondition(withoutLists));
    // Mode 1 keeps favourites, 2 the presets with the selected tag, 3 those not marked factory;
    // another value adds nothing. The tag condition depends on the tags join added further down.
    if (!withoutLists && mModel.browsingMode == 1)
        AppendCondition(c.base, SqlFragment(" (pi.favorite = 1) "));
    else if (!withoutLists && mModel.browsingMode == 2)
        AppendCondition(c.base, SqlFragment(" (tags.name = ?) ", {mTags->selected}));
    else if (!withoutLists && mModel.browsingMode == 3)
        AppendCondition(c.base, SqlFragment(" (p.factory = 0) "));
    AppendCondition(c.base, SelectedVariationCondition());
    if (!withoutLists && mModel.browsingMode == 2)
        c.joins += Sql::kJoinTags;
    // Runs last, when the parts it is given are complete, and before any statement is built from
    // them.
    OnFilterConditionsBuilt(c.base, c.instrument, c.variations);
    return c;
}

// Makes the result list anew and, unless only the first match is wanted, the matching names of the
// lists. The settings are stored in mModel first because BuildFilterConditions reads the browsing
// mode from there and a later refresh repeats them.
void PresetBrowserController::FilterPresetList(const std::string& searchText, std::int32_t browsingMode,
                                               bool favoritesFirst, bool sortModifier, std::int32_t primaryKind,
                                               bool primaryDescending, std::int32_t secondaryKind,
                                               bool secondaryDescending)
{
    mModel.searchText = searchText;
    mModel.browsingMode = browsingMode;
    mModel.favoritesFirst = favoritesFirst;
    mModel.sortModifier = sortModifier;
    mModel.primarySortKind = primaryKind;
    mModel.primaryDescending = primaryDescending;
    mModel.secondarySortKind = secondaryKind;
    mModel.secondaryDescending = secondaryDescending;
    CTiming timing("Time to filterPresetList", CLog::kInfo, "timing");

    // The table pays off over the statements that refill the lists' matching names.
    const bool refillsLists = !mModel.firstMatchOnly && MatchingListsShown();
    // Must stay alive to the end of the method: UpdateSmartFilledMatchingNames below builds its
    // search condition from the same flag. When no list is to be refilled it gets an empty text
    // and leaves the table alone.
    const SearchHitsTable hits(mModel.GetDatabase(), refillsLists ? searchText : std::string(), mSearchHitsReady,
                               mSearchHitsFill);
    FilterConditions c = BuildFilterConditions(searchText, false);
    const std::size_t styles = characteristics.selected.size();
    const auto buildConditions = [&](const SqlFragment& search) {
        SqlFragment where = c.base;
        for (const SqlFragment* part : std::initializer_list<const SqlFragment*>{
                 &c.packs, &c.types, &c.characteristics, &c.instrument, &c.variations, &c.artists, &c.designers, &search})
            AppendCondition(where, *part);
        // With two styles selected, a preset having one of them yields one row and is dropped,
        // while one having both yields two and stays. A first-match query goes without this test.
        if (characteristics.active && !mModel.firstMatchOnly && styles > 0)
            // One row per preset and characteristic: a preset qualifies with every selected one.
            where += " GROUP BY pi.key_id HAVING COUNT(pi.key_id) = " + std::to_string(styles) + " ";
        return where;
    };
    const SqlFragment conditions = buildConditions(c.search);

    // The parts are appended in the order SQL reads them, since the placeholders are bound by
    // position: a fragment moved elsewhere would move its values too.
    SqlFragment query(c.with);
    query.Append(BuildResultSelectHead(searchText));
    query.Append(SqlFragment(Sql::kPresetJoins, {std::int64_t{kInstrumentIndex}}));
    query.Append(c.joins);
    query.Append(conditions);
    query += BuildOrderByClause(favoritesFirst, sortModifier, primaryKind, primaryDescending, secondaryKind,
                                secondaryDescending, !searchText.empty());
    if (mModel.firstMatchOnly)
        query += " LIMIT 1 ";
    CLog::GetInstance().Log("database", CLog::kDebug, "[Filter Query] ", query.text);

    // The row callback only appends to the model, so the rows of the previous query have to go
    // first.
    mModel.ClearResults();
    mModel.GetDatabase().execute(query, AppendResultRow, &mModel);

    if (shuffle)
    {
        auto& rows = mModel.results;
        auto split = rows.begin();
        // Splits the list at the first row that is not a favourite and shuffles both parts
        // separately, so favourites at the front stay in front. In other modes the first part is
        // empty and the whole list is shuffled as one.
        if (browsingMode == 1)
            split = std::find_if(rows.begin(), rows.end(), [](const ResultRow& r) { return !r.preset.isFavorite; });
        ShuffleResultRange(rows.begin(), split, mModel.random);
        ShuffleResultRange(split, rows.end(), mModel.random);
    }
    if (!mModel.firstMatchOnly)
    {
        // A record of the last result condition only: nothing reads it back, the matching pass below
        // builds its own conditions from the same state.
        mLastResultCondition = mSearchHitsReady ? buildConditions(SqlFragment(" search_found ")) : conditions;
        UpdateSmartFilledMatchingNames();
    }
}

// Shared path for showing results again, with or without a new query. A call arriving while one is
// under way, for instance out of a view update, is dropped and not queued. The flag is lowered on
// an exception too, or later refreshes would be ignored.
void PresetBrowserController::RefreshResults(bool requery, bool selectCurrent)
{
    if (mRefreshing)
        return;
    mRefreshing = true;
    try
    {
        // Counted before the query replaces the rows. Only a multiple selection, two rows or more,
        // needs the extra notice to the view below.
        const std::size_t selectedRows = mBrowserView ? mBrowserView->GetSelectedRows().size() : 0;
        if (requery)
        {
            // The manager's controller can be another object than this one; the store mode of that
            // one decides. Without a manager, or with a controller of another type, it is taken as
            // not in store mode.
            auto* held = mPresetManager ? dynamic_cast<PresetBrowserController*>(mPresetManager->FindPresetBrowserController())
                                        : nullptr;
            const bool storeMode = held != nullptr && held->IsInStoreMode();
            const std::int32_t browsingMode = mModel.browsingMode;
            const bool favoritesFirst = mModel.favoritesFirst;
            const bool sortModifier = mModel.sortModifier;
            // These arguments also end up in mModel, which is why the browser's own values were
            // copied beforehand.
            FilterPresetList(mModel.searchText, storeMode ? 0 : browsingMode, storeMode ? false : favoritesFirst,
                             storeMode ? false : sortModifier, mModel.primarySortKind, mModel.primaryDescending,
                             mModel.secondarySortKind, mModel.secondaryDescending);
            // The store lists every preset in its own order; the browser's settings stay for when it closes.
            mModel.browsingMode = browsingMode;
            mModel.favoritesFirst = favoritesFirst;
            mModel.sortModifier = sortModifier;
        }
        if (mBrowserView)
        {
            mBrowserView->UpdateResultList(selectCurrent);
            if (selectedRows >= 2)
                mBrowserView->OnSelectionChanged();
        }
    }
    catch (...)
    {
        mRefreshing = false;
        throw;
    }
    mRefreshing = false;
}

// Refills the items of the lists, as opposed to the names matching the current filters. The
// selections are left out of the conditions, so that choosing an item in one list does not remove
// items from the others. Nothing happens before the first display.
void PresetBrowserController::UpdateSmartFilledControllers(bool refilter)
{
    if (!mFirstDisplayDone)
        return;
    CTiming timing(refilter ? "UpdateSmartFilledControllers + Refilter" : "UpdateSmartFilledControllers",
                   CLog::kNotice, "timing");
    FilterConditions c = BuildFilterConditions({}, true);
    SqlFragment a = c.base;
    AppendCondition(a, c.instrument);
    SqlFragment b = c.base;
    AppendCondition(b, c.types);
    const SqlFragment prefix(c.with);
    // Each query brings the joins for its own tables and then the collected ones, which here can
    // only be the metadata join of an extra condition.
    const auto joins = [&c](const std::string& fixed) {
        SqlFragment j(fixed);
        j.Append(c.joins);
        return j;
    };
    types.UpdateItems(types.BuildItemsQuery(joins(Sql::kJoinTypes + Sql::kJoinPacks + Sql::kJoinVariations), a, "t", {}, prefix), true);
    subtypes.UpdateItems(subtypes.BuildItemsQuery(joins(Sql::kJoinTypes + Sql::kJoinSubtypes + Sql::kJoinPacks), b, "st", {}, prefix), true);
    characteristics.UpdateItems(characteristics.BuildItemsQuery(joins(Sql::kJoinCharacteristics + Sql::kJoinPacks + Sql::kJoinVariations), a, "c", {}, prefix), true);
    variations.UpdateItems(variations.BuildItemsQuery(joins(Sql::kJoinVariations + Sql::kJoinPacks), a, "v", {}, prefix), true);
    designers.UpdateItems(designers.BuildItemsQuery(joins(Sql::kJoinSoundDesigners + Sql::kJoinPacks + Sql::kJoinVariations), a, "sd", {}, prefix), true);
    artists.UpdateItems(artists.BuildItemsQuery(joins(Sql::kJoinArtists + Sql::kJoinPacks + Sql::kJoinVariations), a, "a", {}, prefix), true);
    banks.UpdateItems(banks.BuildItemsQuery(joins(Sql::kJoinPacks + Sql::kJoinVariations), a, "p", {}, prefix), false);
    browserBanks.UpdateItems(browserBanks.BuildItemsQuery(joins(Sql::kJoinPacks + Sql::kJoinVariations), a, "p", {}, prefix), false);
    // Comes after the items are in place, and repeats the result query, which in turn renews the
    // matching names.
    if (refilter)
        RefreshResults(true, true);
}

// Subtypes are not asked, since their names are only renewed while the types are shown.
bool PresetBrowserController::MatchingListsShown() const noexcept
{
    return characteristics.shown || variations.shown || artists.shown || types.shown || banks.shown || designers.shown;
}

// Finds, for each shown list, the names that still lead to a result given the selections in the
// other lists. Characteristics get a statement of their own; the remaining lists share one pass.
// Lists that are hidden or inactive keep the names they had.
void PresetBrowserController::UpdateSmartFilledMatchingNames()
{
    CTiming timing("Time to UpdateSmartFilledMatchingNames", CLog::kInfo, "timing");
    if (!MatchingListsShown())
        return;
    const auto logList = [](const char* line) { CLog::GetInstance().Log("timing", CLog::kInfo, line); };
    // The controller keyboard's lists follow the matching names.
    const auto refreshKeyboardLists = [this] {
        if (IOutputHWManager* output = GetOutputManager())
            output->RefreshBrowserLists();
    };
    FilterConditions c = BuildFilterConditions(mModel.searchText, false);
    SqlFragment joins(Sql::kPresetJoins, {std::int64_t{kInstrumentIndex}});
    joins.Append(c.joins);
    // The search condition refers to search_found, so this statement has to carry the rank column
    // as the result query does.
    const SqlFragment rank = BuildSearchRankColumn(mModel.searchText);
    const SqlFragment prefix(c.with);
    if (characteristics.active && characteristics.shown)
    {
        logList("Update Characteristics.");
        // The styles of the presets the last result query kept (its grouping counts one row per
        // selected style, so they are not the rows of the lists' pass below): the result rows
        // hold exactly those presets, handed over as one bound list.
        std::string keys = "[";
        // Builds a JSON array such as [12,40,7], which json_each turns back into rows, so the
        // statement has one parameter for any number of results. No results give [], and so no
        // names.
        for (const ResultRow& row : mModel.results)
        {
            keys += keys.size() > 1 ? "," : "";
            keys += std::to_string(row.presetKey);
        }
        keys += "]";
        std::vector<std::string> names;
        mModel.GetDatabase().execute(
            SqlFragment("SELECT DISTINCT c.name FROM Preset_Characteristics pc JOIN Characteristics c ON "
                        "pc.characteristic_key = c.key_id JOIN Characteristics_Types ct ON ct.key_id = c.type_key "
                        "WHERE pc.preset_key IN (SELECT value FROM json_each(?))",
                        {keys}),
            CollectFirstColumn, &names);
        characteristics.ResetMatchingNames(names);
    }

    // The other lists from one pass over the presets that every condition but the lists' own
    // keeps: each row carries the lists' names and whether it meets each list's selection, and
    // a list takes the names of the rows that meet every other list's selection (and its own
    // items condition), as a statement per list with all conditions but its own would.
    struct Facet
    {
        // The pointers refer to member lists and to fragments of the local `c`, so a Facet is good
        // only within this call. `own` is compared by address to recognise the list's selection; a
        // copied fragment would no longer be recognised.
        SmartFilledController* list;
        const SqlFragment* own; ///< the list's selection among the conditions
        const char* alias;
        // A preset row repeats names met before; the set keeps one of each.
        std::set<std::string> names;
    };
    std::vector<Facet> facets;
    const auto add = [&](bool wanted, SmartFilledController& list, const SqlFragment& own, const char* alias) {
        if (!wanted)
            return;
        if (list.ItemsCondition(alias))
            facets.push_back({&list, &own, alias, {}});
        else
            list.ResetMatchingNames({}); // its definition compares nothing: no names
    };
    const auto addLogged = [&](bool wanted, SmartFilledController& list, const SqlFragment& own, const char* alias,
                               const char* line) {
        if (wanted && line)
            logList(line);
        add(wanted, list, own, alias);
    };
    // The order of these calls fixes the order of the name columns and of the item flags in the
    // statement.
    addLogged(variations.active && variations.shown, variations, c.variations, "v", "Update Variations.");
    // Types and subtypes both name c.types as their own selection, so neither is narrowed by what
    // is chosen in the types branch. The missing log line for the types avoids reporting the pair
    // twice.
    addLogged(types.active && types.shown && subtypes.active, subtypes, c.types, "st", "Update Types & Subtypes.");
    addLogged(types.active && types.shown, types, c.types, "t",
              subtypes.active ? nullptr : "Update Types & Subtypes.");
    addLogged(banks.active && banks.shown, banks, c.packs, "p", "Update Packs.");
    addLogged(designers.active && designers.shown, designers, c.designers, "sd", "Update Designers.");
    addLogged(artists.active && artists.shown, artists, c.artists, "a", "Update Artists.");
    if (facets.empty())
    {
        refreshKeyboardLists();
        return;
    }

    // The position here gives the flag's name, s0 to s4. Characteristics are absent because they
    // restrict every list of this pass alike and go into the WHERE clause instead.
    const SqlFragment* selections[] = {&c.packs, &c.types, &c.variations, &c.designers, &c.artists};
    const auto flag = [](SqlFragment& query, const SqlFragment& condition) {
        // A list without a selection excludes nothing, so its flag is a constant 1; an empty CASE
        // condition would not be valid SQL.
        if (condition.empty())
        {
            query += ", 1";
            return;
        }
        query += ", CASE WHEN (";
        query.Append(condition);
        query += ") THEN 1 ELSE 0 END";
    };
    // A row that misses two selections gives no list a name: only the others are read.
    SqlFragment query(prefix);
    // The leading 0 lets each further column start with a comma. It occupies column 0, which is
    // why the names are read from column 1 on.
    query += "SELECT * FROM (SELECT 0";
    for (const Facet& facet : facets)
        query += ", " + facet.list->ItemsNameColumn(facet.alias);
    std::string missedAtMostOne = "s0";
    for (size_t s = 0; s < std::size(selections); ++s)
    {
        flag(query, *selections[s]);
        query += " AS s" + std::to_string(s);
        if (s > 0)
            missedAtMostOne += " + s" + std::to_string(s);
    }
    for (const Facet& facet : facets)
        flag(query, *facet.list->ItemsCondition(facet.alias));
    // Placed after the flags, so that the positions of the columns read below do not depend on it.
    query.Append(rank);
    query += " FROM Preset_Id pi ";
    query.Append(joins);
    SqlFragment where = c.base;
    // These hold for each list of the pass, so rows that miss one of them are not read at all.
    for (const SqlFragment* part : {&c.characteristics, &c.instrument, &c.search})
        AppendCondition(where, *part);
    query.Append(where);
    // With five selections a row must meet at least four. Meeting four, it can still serve the
    // list whose selection it misses; meeting three, it would be refused by every list.
    query += ") WHERE " + missedAtMostOne + " >= " + std::to_string(std::size(selections) - 1);

    struct Pass
    {
        std::vector<Facet>* facets;
        const SqlFragment* const* selections;
        size_t selectionCount;
    } pass{&facets, selections, std::size(selections)};
    // Captures nothing, so that it converts to a plain function pointer; what it needs comes
    // through the context pointer.
    const RowCallback collect = [](void* context, int columns, char** texts, char**) {
        Pass& p = *static_cast<Pass*>(context);
        const size_t count = p.facets->size();
        // Columns: the constant, one name per facet, the selection flags, one item flag per facet.
        // With 2 facets and 5 selections, names are at 1 and 2, selections at 3 to 7 and item
        // flags at 8 and 9, so at least 10 columns are needed. Fewer end the query with an error.
        if (static_cast<size_t>(columns) < 1 + 2 * count + p.selectionCount)
            return 1;
        // A NULL text counts as not met; the flags are otherwise '1' or '0'.
        const auto met = [&](size_t column) { return texts[column] != nullptr && texts[column][0] == '1'; };
        const size_t firstSelection = 1 + count;
        const size_t firstOwn = firstSelection + p.selectionCount;
        for (size_t f = 0; f < count; ++f)
        {
            Facet& facet = (*p.facets)[f];
            if (texts[1 + f] == nullptr || !met(firstOwn + f))
                continue;
            bool others = true;
            // A row that misses only the artists' selection gives its artist name to the artists
            // list and nothing to the others, so the user still sees which other artists could be
            // chosen.
            for (size_t s = 0; s < p.selectionCount && others; ++s)
                others = p.selections[s] == facet.own || met(firstSelection + s);
            if (others)
                facet.names.insert(texts[1 + f]);
        }
        return 0;
    };
    // A query that broke off may have delivered some names already. They are dropped, and the
    // lists are then given empty sets instead of a partial answer.
    if (mModel.GetDatabase().execute(query, collect, &pass) != 0)
        for (Facet& facet : facets)
            facet.names.clear();
    for (Facet& facet : facets)
        facet.list->SetMatchingNames(facet.names);
    refreshKeyboardLists();
}

// Handles at most one matter per tick, in this order: the end of this instance's population,
// results changed meanwhile, then news from other instances. Exceptions are logged here and do not
// reach the timer.
void PresetBrowserController::timerCallback(int timerId)
{
    if (timerId != kTimerId)
        return;
    // From the first tick on the period is the poll's; restarting a timer already at that
    // period would only move its next tick (and wake the timers' thread for nothing).
    if (getTimerInterval(kTimerId) != kPollIntervalMs)
        startTimer(kTimerId, kPollIntervalMs);
    try
    {
        // A zero-length wait only asks whether the task is done and does not hold up the tick. If
        // the task failed, its exception is rethrown by OnPopulationFinished and logged below; the
        // future is empty by then, so the next tick carries on.
        if (mPopulationTask.valid() &&
            mPopulationTask.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        {
            OnPopulationFinished();
            return;
        }
        if (mResultsChanged.load())
        {
            // Passes false because the results are requested right after; true would query them
            // twice. That second call also serves the time before the first display, when the
            // lists are still skipped.
            UpdateSmartFilledControllers(false);
            mResultsChanged.exchange(false);
            RefreshResults(true, true);
            return;
        }
        // While this instance populates, the status values would only report its own work.
        if (mPopulationTask.valid())
            return;
        // No polling while the store is open. The counter is not marked as seen, so a change made
        // in the meantime is noticed at the first tick after the store closes.
        if (auto* held = mPresetManager ? dynamic_cast<PresetBrowserController*>(mPresetManager->FindPresetBrowserController())
                                        : nullptr;
            held != nullptr && held->IsInStoreMode())
            return;

        std::string counter;
        std::uint64_t stamp = 0;
        const bool counterRead = mModel.GetStatus(kStatusUpdateCounter, counter, stamp) == 0;
        const bool changed = counterRead && counter != mLastSeenStatus;
        std::string update;
        // The status is only asked while no end of a population has been seen, so a "0" that stays
        // in the database is reported once.
        const bool updateDone =
            mFirstPopulation && mModel.GetStatus(kStatusDbUpdate, update, stamp) == 0 && update == "0";
        if (changed || updateDone)
        {
            // After a failed read the empty text is kept, so the next counter that can be read
            // counts as a change unless it is empty too.
            mLastSeenStatus = counterRead ? counter : std::string();
            if (updateDone)
            {
                mFirstPopulation = false;
                mBackgroundPopulation.store(false);
                if (mPresetManager)
                    mPresetManager->RefreshBrowserFilters();
            }
            else
            {
                // Only the items of the lists are renewed for a moved counter; the result rows on
                // display stay as they are.
                UpdateSmartFilledControllers(false);
            }
        }
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError,
                                "Exception caught in PresetBrowserController::timerCallback: ", e.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError,
                                "Unknown Exception caught in PresetBrowserController::timerCallback");
    }
}

// ---------------------------------------------------------------------------------------------
// Loading and stepping

void PresetBrowserController::RequestPresetLoad(const std::filesystem::path& path, std::uint32_t part,
                                                std::uint32_t options, std::uint32_t asynchronous,
                                                bool markModified)
{
    PresetLoadRequest request;
    request.path = path;
    request.slot = part;
    request.instrumentId = static_cast<std::uint32_t>(kInstrumentIndex);
    request.readFlags = options;
    request.markModified = markModified;
    request.asynchronous = asynchronous;
    SendLoadRequest(request);
}

// Single way out for load requests. The hook is told of the path even when there is no manager to
// carry the request out.
void PresetBrowserController::SendLoadRequest(const PresetLoadRequest& request)
{
    if (request.slot == 0 && mPlaylistController)
        mPlaylistController->LoadEntry(-1, true);
    OnPresetLoadRequested(request.path.generic_string());
    if (mPresetManager)
        mPresetManager->RequestPresetLoad(request);
}

// Makes the row the current preset and asks the manager to load it. Returns false for a row
// outside the results, for an empty path and without a manager; in that last case the current
// preset has already been moved.
bool PresetBrowserController::LoadResultAt(std::int32_t row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= mModel.results.size())
        return false;
    // A copy, so that it stays valid should the calls below refill the results.
    const ResultRow result = mModel.results[static_cast<std::size_t>(row)];
    if (result.filePath.empty())
        return false;
    // A row with instrument id 0 is still requested, but it does not become the current preset and
    // a pending selection stays.
    if (result.preset.instrumentId != 0)
    {
        mModel.currentPreset = result.preset;
        mModel.currentPath = result.filePath;
        mModel.currentIndex = row;
        mModel.pendingSelection = -1;
    }
    if (!mPresetManager)
        return false;
    // Opened before the request, so that the load falls into it.
    mPresetManager->StartPresetUndoRecord(0);
    // The request of slot 0 unmarks the playlist's entry.
    RequestPresetLoad(std::filesystem::u8path(result.filePath), 0, 1, 1);
    return true;
}

bool PresetBrowserController::LoadPresetFromPath(bool asynchronous, std::int32_t part, const std::string& path,
                                                 std::int32_t options)
{
    // Only part 0 insists on a path; for another part an empty one is passed on as it is.
    if (part == 0 && path.empty())
        return false;
    CTiming timing("Corvane::JuceCorvaneLib::PresetBrowserController::LoadPresetFromPath");
    if (mPresetManager != nullptr && mPresetManager->IsEditingPresetInfo())
    {
        CLog::GetInstance().Log("preset", CLog::kWarning, "Do not load the preset when we changed its info through the info panel");
        return false;
    }
    std::filesystem::path file = std::filesystem::u8path(path);
    // The overload with an error code reports a failed lookup as "not found" instead of throwing.
    std::error_code error;
    if (!path.empty() && !std::filesystem::exists(file, error))
    {
        // A relative path lies in the folder of the manager's browser database, or in the
        // presets root when the manager has no browser.
        const IPresetBrowserController* owner =
            mPresetManager != nullptr ? mPresetManager->FindPresetBrowserController() : this;
        // Without a manager the owner is this object, so a null owner implies that there is a
        // manager to ask.
        if (owner == nullptr)
            file = mPresetManager->GetPresetsRoot() / file;
        else
        {
            const auto* browser = dynamic_cast<const PresetBrowserController*>(owner);
            // The folder part of the path: up to and including the last separator.
            std::string folder = browser != nullptr ? browser->mDatabasePath : mDatabasePath;
            // Backslashes are unified so that one search finds the last separator:
            // "D:\data\presets.db" becomes "D:/data/", and "Bank/one" is looked up as
            // "D:/data/Bank/one". A database path without a separator gives an empty folder and
            // leaves the path relative.
            std::replace(folder.begin(), folder.end(), '\\', '/');
            const std::size_t slash = folder.rfind('/');
            folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
            file = std::filesystem::u8path(folder + path);
        }
    }
    // Clears bit 1 of the options and keeps the rest: 3 becomes 1, 5 stays 5.
    RequestPresetLoad(file, static_cast<std::uint32_t>(part), static_cast<std::uint32_t>(options) & ~2u,
                      asynchronous ? 1u : 0u);
    return true;
}

// Loads the row that stepping has only marked, if there is one (-1 means none). An error is logged
// instead of passed on, and the manager's loading state is taken back, which would otherwise
// remain set after a load that broke off.
void PresetBrowserController::LoadCurrentResultSafely()
{
    try
    {
        const std::int32_t row = mModel.ApplyPendingSelection();
        if (row != -1)
            LoadResultAt(row);
        if (mBrowserView && !mSuppressViewRefresh)
            mBrowserView->UpdateResultList(true);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("preset", CLog::kError, "Error during preset loading ! ", e.what());
        if (mPresetManager)
            mPresetManager->SetPresetLoading(false, 0);
    }
    catch (...)
    {
        CLog::GetInstance().Log("preset", CLog::kError, "Error during preset loading !");
        if (mPresetManager)
            mPresetManager->SetPresetLoading(false, 0);
    }
}

// Moves the focus without loading: the new row is only noted in pendingSelection, for
// LoadCurrentResultSafely to apply. With a live playlist the focus moves there instead, by one
// entry however large the step.
PresetDataId PresetBrowserController::StepFocusedPreset(std::int32_t step, float fraction)
{
    if (IsLivePlaylistActive())
    {
        if (step >= 1)
            mPlaylistController->HighlightNextPreset();
        else if (step < 0)
            mPlaylistController->HighlightPreviousPreset();
        else
            mPlaylistController->EnsureValidSelection();
        SpeakText(mPlaylistController->GetHighlightedEntryDisplayText(false));
        return GetFocusedPresetId();
    }
    // The accumulator turns the knob's movement into the step used from here on; what it still
    // holds is passed to the view as a scroll offset.
    step = AccumulateEncoder({step, fraction});
    // Continues from a selection still pending, so that quick turns add up. Otherwise it starts at
    // the current preset, or at row 0 when that is not among the results.
    std::int32_t start = mModel.pendingSelection;
    if (start < 0)
        start = std::max(0, mModel.FindResultIndex(mModel.currentPreset, mModel.currentIndex));
    PresetDataId focused;
    const auto count = static_cast<std::int64_t>(mModel.results.size());
    if (count == 0)
        return focused;
    // Tries rows in strides of `step` until one has an instrument id other than 0, at most as many
    // times as there are rows. If none qualifies, the last try lands on the starting row again. A
    // step of 0 takes the starting row as it is.
    for (std::int64_t i = 1; i <= count; ++i)
    {
        // In C++ the remainder of a negative number is negative, hence the second addition: with 5
        // rows, start 0 and step -1, -1 % 5 + 5 gives row 4. The 64-bit arithmetic keeps the
        // product from overflowing.
        const std::int64_t candidate = (((start + static_cast<std::int64_t>(step) * i) % count) + count) % count;
        mModel.pendingSelection = static_cast<std::int32_t>(candidate);
        focused = mModel.results[static_cast<std::size_t>(candidate)].preset;
        if (focused.instrumentId != 0 || step == 0)
            break;
    }
    if (mBrowserView)
    {
        if (mBrowserView->IsHomePageShown())
            mBrowserView->LeaveHomePage();
        mBrowserView->ScrollResultListTo(mModel.pendingSelection, mEncoderAccumulator);
    }
    SetPresetListIndicator(1.0f);
    if (mToolbar)
        mToolbar->Refresh();
    if (mModel.pendingSelection != start)
        OnFocusedPresetChanged();
    return focused;
}

void PresetBrowserController::LoadPresetAtOffset(std::int32_t offset)
{
    // A fraction left over from turning the knob would otherwise be counted into this exact
    // offset.
    mEncoderAccumulator = 0.0f;
    StepFocusedPreset(offset, 0.0f);
    LoadFocusedPreset();
}

// Brings the browser's idea of the current preset in line with what the manager has loaded, then
// repaints. With `skipSync`, or without a manager, only the repaint happens.
void PresetBrowserController::NotifyPresetLoaded(bool skipSync)
{
    CTiming timing("Corvane::JuceCorvaneLib::PresetBrowserController::NotifyPresetLoaded");
    if (!skipSync && mPresetManager)
    {
        // This path and those compared with it pass through the same conversion, so that different
        // spellings of one path can match.
        const std::string loaded = PathToGenericString(mPresetManager->GetCurrentPath().generic_string(), false);
        const PresetDataId& current = mPresetManager->GetEditedPreset().id;
        // A preset loaded from a playlist marks no row, even if the same file is among the
        // results.
        if (current.playlistPreset > 0)
        {
            ClearResultSelection();
            mModel.presetPathIndex = -1;
        }
        else
        {
            const auto found = std::find_if(mModel.results.begin(), mModel.results.end(), [&](const ResultRow& row) {
                return PathToGenericString(row.filePath, false) == loaded;
            });
            // Not among the results, for instance filtered out: no row is selected. An empty path
            // that matches a row resets the current preset, and an instrument id of 0 leaves the
            // current one as it was.
            if (found == mModel.results.end())
            {
                ClearResultSelection();
            }
            else if (loaded.empty())
            {
                mModel.ResetCurrentPreset();
            }
            else if (current.instrumentId != 0)
            {
                mModel.currentPreset = current;
                mModel.currentPath = loaded;
                mModel.currentIndex = static_cast<std::int32_t>(found - mModel.results.begin());
                mModel.pendingSelection = -1;
            }
            // The list of preset paths is indexed separately from the results, so a preset that
            // the filters hide can still have a position there.
            const auto listed = std::find_if(mModel.presetPaths.begin(), mModel.presetPaths.end(),
                                             [&](const std::string& path) { return PathToGenericString(path, false) == loaded; });
            mModel.presetPathIndex =
                listed == mModel.presetPaths.end() ? -1 : static_cast<std::int32_t>(listed - mModel.presetPaths.begin());
        }
    }
    if (mBrowserView)
        mBrowserView->Refresh();
    if (mToolbar)
        mToolbar->Refresh();
}

// Empties the search text and the selections of the lists. Only `withBanks` also clears
// browserBanks and queries again; a caller passing false has to refresh the results itself, as
// SetBrowseMode does.
void PresetBrowserController::ClearAllFilters(bool withBanks)
{
    const std::size_t selectedRows = mBrowserView ? mBrowserView->GetSelectedRows().size() : 0;
    mModel.searchText.clear();
    for (SmartFilledController* list : {static_cast<SmartFilledController*>(&banks), static_cast<SmartFilledController*>(&types),
                                        static_cast<SmartFilledController*>(&subtypes),
                                        static_cast<SmartFilledController*>(&characteristics),
                                        static_cast<SmartFilledController*>(&variations), &artists,
                                        static_cast<SmartFilledController*>(&designers)})
        list->ClearSelection(false);
    if (withBanks)
        browserBanks.ClearSelection(false);
    if (mBrowserView)
    {
        // The view is reset before the active filters are rebuilt from the browser, or they would
        // pick up what is being cleared.
        mBrowserView->ResetSearchAndActiveFilters();
        mActiveFilters.Clear();
        mActiveFilters.RefreshFromBrowser();
        mBrowserView->SetFilterPanelShown(false);
    }
    if (withBanks)
        RefreshResults(true, true);
    if (mBrowserView)
    {
        mBrowserView->ShowSelectedRow(mModel.currentIndex, true);
        if (selectedRows >= 2)
            mBrowserView->OnSelectionChanged();
    }
}

// Switches between the whole list (0), the liked (1), the tagged (2) and the user's own presets
// (3). Filters are kept when entering or leaving mode 3; the other switches clear them, on the way
// to 0 only if `clearFilters` asks for it.
void PresetBrowserController::SetBrowseMode(std::int32_t mode, bool clearFilters)
{
    if (mode == mModel.browsingMode)
        return;
    const std::int32_t previous = mModel.browsingMode;
    // Set before any refresh, because RefreshResults takes the mode from the model.
    mModel.browsingMode = mode;
    if (auto* held = mPresetManager ? dynamic_cast<PresetBrowserController*>(mPresetManager->FindPresetBrowserController())
                                    : nullptr)
        held->ClearStoreViewFlag();
    if (mode == 0)
    {
        if (clearFilters && previous != 3)
            ClearAllFilters(true);
        else
            RefreshResults(true, true);
    }
    else
    {
        // Passing false leaves browserBanks alone and the query to the refresh below, so the
        // results are read only once.
        if (mode != 3)
            ClearAllFilters(false);
        if (mBrowserView)
            mBrowserView->ScrollResultListTo(0, 0.0f);
        RefreshResults(true, true);
    }
    // Also after clearing every filter: leaving the liked view unannounced would leave the
    // keyboard showing it over the whole list.
    if (IOutputHWManager* output = GetOutputManager(); output && (mode == 1 || previous == 1))
        output->SetLikedView(mode == 1);
    if (mCurrentNode)
    {
        // The switch may have cleared the selection the current node stands on. A list node needs
        // its item still selected, another node a cursor within its children.
        const bool stillValid =
            mCurrentNode->isListNode
                ? mCurrentNode->filterList && mCurrentNode->filterList->selected.count(mCurrentNode->ItemAtCursor()) != 0
                : mCurrentNode->cursor >= 0 && static_cast<std::size_t>(mCurrentNode->cursor) < mCurrentNode->children.size();
        if (stillValid)
            ClickNodeView(*mCurrentNode);
        else
            MoveBrowseCursor(-1, 2, true);
    }
    ShowBrowseTextsOnKeyboard(GetBrowseTexts());
    // The rows were replaced, so the current preset is looked up again by its path.
    SelectResultByPath(mModel.currentPath);
}

// ---------------------------------------------------------------------------------------------
// Favourites

std::string PresetBrowserController::GetPresetPathFromKey(const std::string& presetKey)
{
    // Stays empty when the key is unknown or the query fails, which SetFavorite reports as a
    // preset it cannot read.
    std::string path;
    mModel.GetDatabase().execute(SqlFragment("SELECT file_path FROM Preset_Id WHERE key_id = ?", {KeyValue(presetKey)}),
                                 ReadSingleText, &path);
    return path;
}

// The preset's file is written first, and a failure there returns before database, rows or views
// have changed. With `updateDatabase` false neither the database nor the result query is touched.
bool PresetBrowserController::SetFavorite(const std::string& presetKey, bool liked, bool isCurrent, std::int32_t indexHint,
                                          bool updateDatabase)
{
    CTiming timing("SetFavorite");
    if (presetKey.empty())
        return false;
    const std::string path = GetPresetPathFromKey(presetKey);
    PresetData preset;
    const std::filesystem::path file = std::filesystem::u8path(path);
    if (path.empty() || !PresetData::ReadPresetFile(file, preset, kReadCheckFileSystem | kReadApplyFixes))
    {
        CLog::GetInstance().Log("preset", CLog::kError, "[PresetBrowserController::SetFavorite] Cannot read preset ", path);
        return false;
    }
    preset.id.isFavorite = liked;
    // For a factory preset the edit information is written instead of the preset file itself.
    const bool written =
        preset.id.isFactory ? PresetData::WriteFactoryEditInfo(file, preset.id) : PresetData::WritePresetFile(file, preset);
    if (!written)
    {
        CLog::GetInstance().Log("preset", CLog::kError, "[PresetBrowserController::SetFavorite] Cannot write preset ", path);
        return false;
    }
    if (updateDatabase)
        mModel.SetPresetFavorite(presetKey, liked);
    auto& rows = mModel.results;
    // A hint within range is used without comparing keys, so it must be the preset's row in the
    // current results. Pass a negative one to have the row searched by key.
    if (indexHint >= 0 && static_cast<std::size_t>(indexHint) < rows.size())
    {
        rows[static_cast<std::size_t>(indexHint)].preset.isFavorite = liked;
    }
    else
    {
        const SqlValue keyValue = KeyValue(presetKey);
        const std::int64_t key = std::holds_alternative<std::int64_t>(keyValue) ? std::get<std::int64_t>(keyValue) : -1;
        const auto row = std::find_if(rows.begin(), rows.end(), [key](const ResultRow& r) { return r.presetKey == key; });
        if (row != rows.end())
            row->preset.isFavorite = liked;
    }
    if (mBrowserView)
        mBrowserView->SetLikedMark(preset.id, liked);
    if (isCurrent && mPresetManager)
    {
        mPresetManager->SetEditedPresetFavorite(liked);
        if (mToolbar)
            mToolbar->SetLikeState(liked);
        ShowCurrentPresetOnKeyboard(false);
    }
    SpeakText(preset.id.name + " : " + (liked ? "Liked" : "Unliked"));
    // A new query is only needed where the mark decides the order or the membership of the rows;
    // elsewhere the changed row is enough.
    if (updateDatabase && (mModel.favoritesFirst || mModel.browsingMode == 1))
        RefreshResults(true, true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Browse tree

void PresetBrowserController::RefindCurrentNode(const std::vector<std::pair<std::int32_t, std::string>>& path)
{
    // Follows the stored path from the root as far as it still exists and settles on the deepest
    // node found. If not even the first step matches, the result is no current node, not the root.
    BrowseNode* node = &mRoot;
    for (const auto& [category, name] : path)
    {
        BrowseNode* next = nullptr;
        for (auto& child : node->children)
            // The unnamed level under a list node carries the item chosen on entry.
            if (child->category == category && (node->isListNode || child->name == name))
            {
                next = child.get();
                break;
            }
        if (!next)
            break;
        node = next;
    }
    mCurrentNode = node == &mRoot ? nullptr : node;
}

// Builds the tree anew and puts the keyboard back where it stood. The position is kept as a path
// of categories and names, as the nodes themselves are destroyed.
void PresetBrowserController::BuildBrowseTree()
{
    const bool browsing = mCurrentNode != nullptr;
    const bool atRoot = mCurrentNode == &mRoot;
    const auto path = browsing && !atRoot ? mCurrentNode->PathFromRoot()
                                          : std::vector<std::pair<std::int32_t, std::string>>{};
    mCurrentNode = nullptr; // the old nodes go now
    mRoot.ClearChildren();
    mRoot.children.reserve(5);
    using Node = IPresetBrowserView::NodeComponent;
    // Without a browser view the nodes are built without one and the tree works all the same.
    const auto view = [this](Node component) { return mBrowserView ? mBrowserView->GetNodeView(component) : nullptr; };
    if (variations.active)
        mRoot.AddChild("Instruments", kBrowseInstruments, &variations, view(Node::instruments))
            .AddListChild(kBrowseResults, 0, nullptr, nullptr);
    if (types.active)
        mRoot.AddChild("Types", kBrowseTypes, &types, view(Node::types))
            .AddListChild(kBrowseSubtypes, 0, &subtypes, view(Node::types))
            .AddListChild(kBrowseResults, 2, nullptr, nullptr);
    // The current node is null at this point, so neither of these two calls tries to restore it;
    // that is done once, at the end.
    AddFavoritesNode();
    AddPlaylistsNode();
    if (characteristics.active)
        mRoot.AddChild("Characteristics", kBrowseCharacteristics, &characteristics, view(Node::characteristics))
            .AddListChild(kBrowseResults, 2, nullptr, nullptr);
    if (banks.active)
        mRoot.AddChild("Sound Banks", kBrowseSoundBanks, &banks, view(Node::banks))
            .AddListChild(kBrowseResults, 0, nullptr, nullptr);
    if (artists.active)
        mRoot.AddChild("Artists", kBrowseArtists, &artists, view(Node::artists))
            .AddListChild(kBrowseResults, 2, nullptr, nullptr);
    // The root is set directly, since a search by path would turn it into no node at all.
    if (atRoot)
        mCurrentNode = &mRoot;
    else if (browsing)
        RefindCurrentNode(path);
}

void PresetBrowserController::AddFavoritesNode()
{
    // The keyboard may stand inside the part rebuilt here (the timer runs this).
    const bool inside = mCurrentNode && mCurrentNode != &mRoot;
    // Taken before ClearChildren destroys the nodes; from there until RefindCurrentNode the
    // current node may point to one that is gone.
    const auto path = inside ? mCurrentNode->PathFromRoot() : std::vector<std::pair<std::int32_t, std::string>>{};
    // Reuses the branch if it exists, so that a later call renews its contents without moving it
    // among the other branches.
    BrowseNode& favorites = mRoot.FindOrAddChild("My Favorites", kBrowseMyFavorites);
    favorites.ClearChildren();
    favorites.children.reserve(8);
    favorites.AddChild("Liked Sounds", kBrowseLikedSounds, nullptr,
                       mBrowserView ? mBrowserView->GetNodeView(IPresetBrowserView::NodeComponent::liked) : nullptr);
    for (const TagRecord& tag : mModel.GetTags(true))
        favorites.AddChild(tag.displayName, kBrowseTag, nullptr, nullptr);
    if (inside)
        RefindCurrentNode(path);
}

void PresetBrowserController::AddPlaylistsNode()
{
    if (!mPlaylistController)
        return;
    std::vector<std::string> names;
    for (const PlaylistInfo& info : mPlaylistController->playlists)
        names.push_back(info.name);
    // No branch is added for an empty set of playlists.
    if (names.empty())
        return;
    const bool inside = mCurrentNode && mCurrentNode != &mRoot;
    const auto path = inside ? mCurrentNode->PathFromRoot() : std::vector<std::pair<std::int32_t, std::string>>{};
    BrowseNode& playlists = mRoot.FindOrAddChild("My Playlists", kBrowseMyPlaylists);
    playlists.ClearChildren();
    playlists.children.reserve(names.size());
    for (const std::string& name : names)
        playlists.AddChild(name, kBrowsePlaylist, nullptr, nullptr);
    if (inside)
        RefindCurrentNode(path);
}

// Speaks the context only when it differs from the last one: moving from "Bass" to "Lead" under
// "Types" says "Browsing Types, Bass" and then just "Lead". For result-like nodes the number of
// results is part of the context, so a changed count is announced again.
std::string PresetBrowserController::AnnounceBrowsing(const BrowseTexts& texts)
{
    std::string prefix = "Browsing " + texts.title + ", ";
    if (const BrowseNode* node = GetCurrentBrowseNode();
        node && (node->category == kBrowseResults || node->category == kBrowseLikedSounds || node->category == kBrowseTag))
        prefix += std::to_string(GetModel().results.size()) + "presets, ";
    std::string spoken = texts.item;
    if (prefix != mLastAnnouncedPrefix)
    {
        mLastAnnouncedPrefix = prefix;
        spoken = prefix + texts.item;
    }
    SpeakText(spoken);
    return spoken;
}

// One id for each entry of the map, so an id shared by several packs appears several times.
std::vector<std::int32_t> PresetBrowserController::GetProductIds() const
{
    std::vector<std::int32_t> ids;
    ids.reserve(banks.productIdByPack.size());
    for (const auto& entry : banks.productIdByPack)
        ids.push_back(entry.second);
    return ids;
}

} // namespace Corvane::JuceCorvaneLib
