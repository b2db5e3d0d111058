// The binding of the browser's views, the filter state and the preset manager's interface.
#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

#include <juce_events/juce_events.h>

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/ISmartFilledView.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
// Connects the controller to its views and answers the preset manager's questions about preset
// files and stored records. A browser handed to setBrowserComponent is searched by name for its
// filter components, which are attached to the controller's filter lists before the browse tree
// and the active-filter display are set up. Hiding the browser clears those links again, so a new
// browser has to be handed in before view work resumes. The remaining methods query the model's
// database; lookups by key and by path both run through GetPresetDataIdWhere, which gathers one
// preset's record from several tables.
constexpr const char* kBindingLocation = "Corvane::JuceCorvaneLib::PresetBrowserController::setBrowserComponent";

// A missing view is skipped, so results of FindFilterView can be passed in directly and a browser
// that offers just one of the two layouts needs no extra checks at the call.
void BindView(SmartFilledController& list, ISmartFilledView* view)
{
    if (!view)
        return;
    view->SetLayoutMode(true);
    list.AddView(view);
}
} // namespace

// The check comes before the assignment, so a null argument throws and leaves a toolbar set
// earlier in place.
void PresetBrowserController::setToolbarComponent(IBrowserToolbar* toolbar)
{
    if (!toolbar)
        throw std::runtime_error("Failed to load toolbar browser");
    mToolbar = toolbar;
}

// Just the numeric code reaches the toolbar; the text argument is unnamed and unused. Without a
// toolbar the result is dropped.
void PresetBrowserController::ShowLoadResult(int code, const std::string&)
{
    if (mToolbar)
        mToolbar->OnPresetLoadResult(code);
}

// Prefers this controller, then the one the preset manager holds, and accepts either only if it
// handles store filters. The result is null when there is no manager, when the held object is of
// another class, or when it does not handle them. The const_cast is needed because this const
// method hands out a mutable pointer.
PresetBrowserController* PresetBrowserController::GetStoreFilterOwner() const
{
    if (HandlesStoreFilters())
        return const_cast<PresetBrowserController*>(this);
    auto* held = mPresetManager != nullptr
                     ? dynamic_cast<PresetBrowserController*>(mPresetManager->FindPresetBrowserController())
                     : nullptr;
    return held != nullptr && held->HandlesStoreFilters() ? held : nullptr;
}

// Throws on a null browser, and also when both layouts of the packs filter or both layouts of the
// types filter are missing. Other filter views are optional and are left unbound when the lookup
// returns null.
void PresetBrowserController::setBrowserComponent(IPresetBrowserView* browser)
{
    if (!browser)
        throw std::runtime_error("Failed to load preset browser");
    mBrowserView = browser;
    IPresetBrowserView& view = *browser;
    if (IActiveFiltersView* active = view.FindActiveFiltersView("Active Filters"))
    {
        // The owner and the store controller are filled in before the view receives the model, so
        // a view that reads them inside SetModel finds both set.
        mActiveFilters.owner = this;
        mActiveFilters.storeController = GetStoreFilterOwner();
        active->SetModel(&mActiveFilters);
        mActiveFilters.view = active;
    }
    ISmartFilledView* listPacks = view.FindFilterView("List Packs Filter");
    ISmartFilledView* gridPacks = view.FindFilterView("Grid Packs Filter");
    if (!listPacks && !gridPacks)
        throw CException("SmartFilledComponent named \"List Packs Filter\" or \"Grid Packs Filter\" not found",
                         kBindingLocation, __LINE__);
    ISmartFilledView* listTypes = view.FindFilterView("List Types Filter");
    ISmartFilledView* gridTypes = view.FindFilterView("Grid Types Filter");
    if (!listTypes && !gridTypes)
        throw CException("SmartFilledComponent named \"List Types Filter\" or \"Grid Types Filter\" not found",
                         kBindingLocation, __LINE__);
    ISmartFilledView* listSubtypes = view.FindFilterView("List Subtypes Filter");
    ISmartFilledView* listDesigners = view.FindFilterView("List Designers Filter");
    ISmartFilledView* listArtists = view.FindFilterView("List Artists Filter");
    ISmartFilledView* gridDesigners = view.FindFilterView("Grid Designers Filter");
    // The lookups that can throw are finished before the first bind, so a browser without its
    // required filters attaches no view to the filter lists.
    BindView(banks, listPacks);
    BindView(banks, gridPacks);
    BindView(types, listTypes);
    BindView(types, gridTypes);
    BindView(subtypes, listSubtypes);
    BindView(designers, listDesigners);
    BindView(designers, gridDesigners);
    BindView(artists, listArtists);
    // Tries six names, three types in two layouts. "Styles" with "List", for example, gives "List
    // Characteristics Styles Filter". Both layouts are registered under the same type name, and a
    // name the browser does not have is passed over.
    for (const char* type : {"Styles", "Genres", "Characteristics"})
        for (const char* form : {"List", "Grid"})
        {
            const std::string name = std::string(type);
            if (ISmartFilledView* typeView =
                    view.FindFilterView(std::string(form) + " Characteristics " + name + " Filter"))
                characteristics.AddTypeView(name, typeView);
        }
    BindView(browserBanks, view.FindFilterView("Browser Sound Banks Filter"));
    // Returns null for a home view the browser lacks, so each block below can fetch and test it in
    // one condition.
    const auto home = [&view](const char* name) {
        ISmartFilledView* homeView = view.FindFilterView(name);
        if (homeView)
            homeView->SetLayoutMode(true);
        return homeView;
    };
    if (ISmartFilledView* h = home("Home Instruments Filter"))
    {
        // The list records its home view and the view gets its controller before the names are
        // filled in, so the link exists in both directions when the items arrive. The next two
        // blocks keep the same order.
        variations.homeView = h;
        h->SetController(&variations);
        h->FillWithNames(variations.items, false, true);
    }
    if (ISmartFilledView* h = home("Home Types Filter"))
    {
        types.homeView = h;
        h->SetController(&types);
        h->FillWithNames(types.items, false, true);
    }
    if (ISmartFilledView* h = home("Home Designers Filter"))
    {
        designers.homeView = h;
        h->SetController(&designers);
        h->FillWithNames(designers.items, false, true);
    }
    // Banks take their home view through their own setter instead of the three steps used above.
    if (ISmartFilledView* h = home("Home Banks Filter"))
        banks.SetHomeView(h);
    // Tree nodes carry pointers to the browser's components, so the tree is built once the browser
    // is stored and its filter views are bound.
    BuildBrowseTree();
    RefreshActiveFilters();
}

// Showing just prepares the display. Hiding forgets the browser and its components, after which
// methods that test mBrowserView skip their view work until setBrowserComponent stores a browser
// again.
void PresetBrowserController::SetBrowserShown(bool shown)
{
    mBrowserShown = shown;
    if (shown)
    {
        PrepareFirstDisplay();
        return;
    }
    mBrowserView = nullptr;
    mActiveFilters.view = nullptr;
    // The casts give the elements one common pointer type, without which the braced list could not
    // be deduced. A filter list added to the controller has to be added here too, or it would keep
    // its views after the browser is hidden.
    for (SmartFilledController* list :
         {static_cast<SmartFilledController*>(&types), static_cast<SmartFilledController*>(&subtypes),
          static_cast<SmartFilledController*>(&characteristics), static_cast<SmartFilledController*>(&variations),
          &artists, static_cast<SmartFilledController*>(&designers), static_cast<SmartFilledController*>(&banks),
          static_cast<SmartFilledController*>(&browserBanks)})
        list->ClearViews();
    // The tree's nodes point at the view's components.
    const auto forget = [](BrowseNode& node, const auto& self) -> void {
        // Nodes and their cursors stay; just the view pointers are cleared. The lambda receives
        // itself as an argument because it cannot refer to itself by name while it is being
        // initialised.
        node.view = nullptr;
        for (auto& child : node.children)
            self(*child, self);
    };
    forget(mRoot, forget);
}

// Needs a preset manager and a browser with a result list, and otherwise changes nothing in the
// view. A missing column preference means choice 0, a missing favourites preference leaves that
// toggle as it is, and a missing featured preference switches its toggle on.
void PresetBrowserController::ApplyResultListPreferences()
{
    if (!mPresetManager)
        return;
    float column = 0.0f;
    float favourites = 0.0f;
    float featured = 0.0f;
    // The returned flags tell a stored 0 from an absent value, which the zero-initialised floats
    // alone could not.
    const bool hasColumn = mPresetManager->FindSlotValue(kPrefResultListColumn2Type, column, 0);
    const bool hasFavourites = mPresetManager->FindSlotValue(kPrefResultListFavorites, favourites, 0);
    const bool hasFeatured = mPresetManager->FindSlotValue(kPrefResultListFeatured, featured, 0);
    if (!mBrowserView || !mBrowserView->HasResultList())
        return;
    // A stored value below 1 (negative, not a number) counts as the first choice; one too large
    // for an index is past every choice, so the column keeps choice 0 and its title.
    const std::size_t choice = !hasColumn || !(column >= 1.0f) ? 0
                               : column < 1.0e6f           ? static_cast<std::size_t>(column)
                                                           : std::numeric_limits<std::size_t>::max();
    // Indices start at 0, so column 2 is the third and exists only when the header has more than
    // two.
    if (mBrowserView->GetHeaderColumnCount() > 2)
    {
        // Choice 0 is set first as the fallback. With three choices, a stored 1.0 then selects
        // choice 1 and its title, while a stored 7.0 fails the range test and leaves choice 0.
        mBrowserView->SetColumnChoice(2, 0);
        const std::vector<std::string> choices = mBrowserView->GetColumnChoices(2);
        if (choice < choices.size())
        {
            mBrowserView->SetColumnChoice(2, choice);
            mBrowserView->SetColumnTitle(2, choices[choice]);
        }
    }
    if (hasFavourites)
        mBrowserView->SetFavouritesToggle(favourites > 0.0f);
    mBrowserView->SetFeaturedToggle(!hasFeatured || featured > 0.0f);
}

// A single selected type does not count as an active filter. One type alone gives false; two
// types, or one type plus a subtype, give true.
bool PresetBrowserController::HasActiveFilters() const
{
    return types.selected.size() >= 2 || HasActiveFiltersExceptTypes();
}

// Types are left out on purpose of the name, and browserBanks is not consulted either. A non-empty
// search text counts as a filter even when no list has a selection.
bool PresetBrowserController::HasActiveFiltersExceptTypes() const
{
    for (const SmartFilledController* list :
         {&artists, static_cast<const SmartFilledController*>(&designers),
          static_cast<const SmartFilledController*>(&variations), static_cast<const SmartFilledController*>(&characteristics),
          static_cast<const SmartFilledController*>(&banks), static_cast<const SmartFilledController*>(&subtypes)})
        if (!list->selected.empty())
            return true;
    return !mModel.searchText.empty();
}

// ---------------------------------------------------------------------------------------------
// The preset manager's interface

std::filesystem::path PresetBrowserController::GetPresetFolderPath() const
{
    return const_cast<PresetBrowserModel&>(mModel).GetPresetsFolder();
}

std::filesystem::path PresetBrowserController::GetPresetFilePath(const PresetDataId& id) const
{
    // Formed from the identity, not looked up: presets hidden in the browser or not yet indexed
    // have a file too.
    const std::string instrument = GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true);
    std::string folder = (mModel.GetPresetsFolder() / std::filesystem::u8path(instrument)).string();
    // The native path has backslashes on Windows; they become forward slashes before the preset's
    // own part is appended.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const std::filesystem::path file = id.GetPresetPath(std::filesystem::u8path(folder), id.isFactory);
    return std::filesystem::u8path(PathToGenericString(file.generic_string(), false));
}

bool PresetBrowserController::PresetExists(const PresetDataId& id, bool checkFactory) const
{
    return const_cast<PresetBrowserModel&>(mModel).PresetExistsInPack(id, checkFactory);
}

std::filesystem::path PresetBrowserController::GetCurrentPlaylistEntryPath() const
{
    if (mPlaylistController == nullptr)
        return {};
    return std::filesystem::u8path(mPlaylistController->GetCurrentEntryPreset().filePath);
}

// Existence is judged by the file path read back, so a row whose path is empty counts as absent.
// The name is bound as a parameter, which keeps quotes in it from altering the statement.
bool PresetBrowserController::PresetNameExists(const std::string& name) const
{
    std::string path;
    const_cast<PresetBrowserModel&>(mModel).GetDatabase().execute(
        SqlFragment("SELECT file_path FROM Preset_Id WHERE name=?", {name}), ReadSingleText, &path);
    return !path.empty();
}

bool PresetBrowserController::PackNameExists(const std::string& name) const
{
    std::string found;
    const_cast<PresetBrowserModel&>(mModel).GetDatabase().execute(
        SqlFragment("SELECT name FROM Packs WHERE name=?", {name}), ReadSingleText, &found);
    return !found.empty();
}

// The flag is set on a copy, so the caller's record stays unchanged. The commit is reached whether
// or not a row was stored, but not when storing throws. The result is true for a stored key above
// 0.
bool PresetBrowserController::AddOrUpdatePreset(const PresetDataId& id, const std::filesystem::path& file)
{
    // A saved preset is hidden from the browser exactly when it is a playlist's, whatever its
    // row said before.
    PresetDataId record = id;
    HiddenInBrowserFlag(record) = id.playlistPreset != 0;
    ScopedTransaction transaction(mModel.GetDatabase());
    const bool stored = mModel.StorePresetRecord(record, file.generic_string(), id.timeLastSave, false) > 0;
    transaction.Commit();
    return stored;
}

// Returns 0 when the path has no numeric key, so callers can test for a value above 0.
std::int32_t PresetBrowserController::GetPresetKeyFromPath(const std::string& path)
{
    const SqlValue key = KeyValue(mModel.GetPresetKeyIdFromPath(path));
    return std::holds_alternative<std::int64_t>(key) ? static_cast<std::int32_t>(std::get<std::int64_t>(key)) : 0;
}

// Reads the preset row first, then uses its key for the characteristics and the metadata. If
// nothing matches, the key stays empty and those two queries are skipped, so callers get a record
// without them. The condition should identify a single preset, because the key is overwritten by
// each row that arrives.
PresetDataId PresetBrowserController::GetPresetDataIdWhere(const SqlFragment& condition)
{
    struct Found
    {
        PresetDataId record;
        std::string key;
    } found;
    Database& database = mModel.GetDatabase();
    SqlFragment statement(Sql::kPresetDetailSelect);
    // An empty condition leaves out WHERE altogether, so the statement then covers the whole
    // selection.
    if (!condition.empty())
        statement.Append(SqlFragment(" WHERE ")).Append(condition);
    database.execute(statement,
                     [](void* context, int columns, char** texts, char** names) {
                         auto* f = static_cast<Found*>(context);
                         ReadPresetRecordRow(&f->record, columns, texts, names);
                         // The first column of the select is taken as the preset's key, so its
                         // position in kPresetDetailSelect must not change. A null becomes an
                         // empty key.
                         if (columns > 0)
                             f->key = texts[0] ? texts[0] : "";
                         return 0;
                     },
                     &found);
    PresetDataId& record = found.record;
    // The row delivers the variation's key_id; this lookup replaces it with the variation_idx that
    // the record is meant to carry.
    record.instrumentVariation = database.ExecuteInt(SqlFragment(
        "SELECT variation_idx FROM Variations WHERE key_id = ?", {std::int64_t{record.instrumentVariation}}));
    if (!found.key.empty())
    {
        const SqlValue key = KeyValue(found.key);
        // Each type's names in the order of the characteristic rows.
        database.execute(SqlFragment(Sql::kCharacteristicsOfPreset + " ORDER BY c.key_id", {key}), CollectCharacteristic,
                         &record.characteristics);
        record.metadata.clear();
        database.execute(SqlFragment("SELECT name,value FROM Preset_Metadata WHERE preset_key = ?", {key}),
                         [](void* context, int columns, char** texts, char**) {
                             // A null name or value is stored as empty text. emplace keeps the
                             // first value if a name comes up twice.
                             if (columns == 2)
                                 static_cast<std::map<std::string, std::string>*>(context)->emplace(
                                     texts[0] ? texts[0] : "", texts[1] ? texts[1] : "");
                             return 0;
                         },
                         &record.metadata);
    }
    return record;
}

PresetDataId PresetBrowserController::GetPresetDataIdFromKey(std::int32_t presetKey)
{
    return GetPresetDataIdWhere(SqlFragment("pi.key_id=?", {std::int64_t{presetKey}}));
}

// The path is brought into the normalised form before the comparison, since the match on file_path
// is exact.
PresetDataId PresetBrowserController::GetPresetDataIdFromPath(const std::string& path)
{
    return GetPresetDataIdWhere(SqlFragment("pi.file_path=?", {PresetBrowserModel::NormalizePresetPath(path)}));
}

std::string PresetBrowserController::GetPresetFilePathOf(const PresetDataId& id, bool matchFactory)
{
    return mModel.GetPresetFilePath(id, matchFactory);
}

std::uint32_t PresetBrowserController::CountAllPresets()
{
    std::uint64_t count = 0;
    mModel.GetDatabase().execute(SqlFragment("SELECT COUNT(key_id) FROM Preset_Id"), ReadSingleUnsigned, &count);
    return static_cast<std::uint32_t>(count);
}

// The filter's leading clause has to stand before SELECT, so the statement starts with it and
// takes the condition at the end. The inner join leaves out presets whose pack has no row in
// Packs.
std::uint32_t PresetBrowserController::CountInstrumentPresets()
{
    const InstrumentFilter filter = GetInstrumentFilter(mModel.instrumentKeys, true);
    SqlFragment statement(filter.with + "SELECT COUNT(pi.key_id) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE ");
    statement.Append(filter.condition);
    std::uint64_t count = 0;
    mModel.GetDatabase().execute(statement, ReadSingleUnsigned, &count);
    return static_cast<std::uint32_t>(count);
}

// A call from another thread posts itself to the message thread with its own copy of the path, and
// runs there only while this controller is alive. Without a message manager the work is done
// directly. Database errors are logged and not passed on, so a failed time stamp does not
// interrupt the caller.
void PresetBrowserController::MarkPresetOpened(const std::string& path)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages && !messages->isThisTheMessageThread())
    {
        PostWhileAlive(mLifetimeReference, [this, path] { MarkPresetOpened(path); });
        return;
    }
    try
    {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        const std::int32_t key = GetPresetKeyFromPath(path);
        // The time is whole seconds since the system clock's epoch, bound as text. A path without
        // a stored preset has key 0 and updates nothing.
        if (key > 0)
            mModel.GetDatabase().execute(SqlFragment("UPDATE Preset_Id SET time_last_open=? WHERE key_id = ?",
                                                     {std::to_string(now), std::int64_t{key}}));
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("database", CLog::kError, "MarkPresetOpened: ", e.what());
    }
}

} // namespace Corvane::JuceCorvaneLib
