#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"
#include "jucecorvanelib/src/PresetBrowser/Database.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/ISmartFilledView.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/SoundStore/PackInfoFile.h"
#include "jucecorvanelib/src/SoundStore/feed/ICatalogueFeed.h"
#include "jucecorvanelib/src/SoundStore/views/IStoreViews.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kStore = "soundstore";
constexpr const char* kDatabase = "database";

using TextRows = std::vector<std::vector<std::optional<std::string>>>;

int CollectRows(void* context, int columns, char** texts, char**)
{
    auto& rows = *static_cast<TextRows*>(context);
    auto& row = rows.emplace_back();
    for (int i = 0; i < columns; ++i)
        row.push_back(texts[i] ? std::optional<std::string>(texts[i]) : std::nullopt);
    return 0;
}

TextRows Select(Database& db, const SqlFragment& statement)
{
    TextRows rows;
    db.execute(statement, CollectRows, &rows);
    return rows;
}

std::string Text(const std::optional<std::string>& column)
{
    return column.value_or(std::string());
}
std::int32_t Int(const std::optional<std::string>& column)
{
    return column ? static_cast<std::int32_t>(std::strtol(column->c_str(), nullptr, 10)) : 0;
}
std::int64_t Int64(const std::optional<std::string>& column)
{
    return column ? std::strtoll(column->c_str(), nullptr, 10) : 0;
}
bool Flag(const std::optional<std::string>& column)
{
    return column && ReadStoreFlag(column->c_str());
}

SqlFragment IdList(const std::vector<std::int32_t>& ids)
{
    std::vector<std::int64_t> wide(ids.begin(), ids.end());
    return BuildPlaceholderList(wide);
}

/// The sixteen columns the catalogue update writes, in their order.
constexpr const char* kPackColumns =
    "product_id, instrument_id, name, baseline, description, issued_on, price, "
    "base_price, is_free, is_currently_free, preset_count, icons_folder, parents, "
    "discount, sound_designer, hash";

std::vector<SqlValue> PackValues(const PresetPackInfo& pack, std::int64_t instrument)
{
    return {std::int64_t{pack.mProductId},
            instrument,
            pack.mName,
            pack.mBaseline,
            pack.mDescription,
            FormatIssueDate(pack.mIssueDate),
            pack.mPrice,
            pack.mBasePrice,
            std::int64_t{pack.mIsFree ? 1 : 0},
            std::int64_t{pack.mIsCurrentlyFree ? 1 : 0},
            std::int64_t{pack.mPresetCount},
            pack.mIconsFolder,
            FormatPackParents(pack),
            pack.mDiscount,
            pack.mSoundDesigner,
            static_cast<std::int64_t>(pack.mHashValid ? pack.mHash : 0)};
}

/// A multi-row insert being built: its head and its bound rows.
struct MultiInsert
{
    explicit MultiInsert(std::string statementHead) : head(std::move(statementHead)) {}

    std::string head;
    SqlFragment rows;
    bool any = false;

    void Add(std::vector<SqlValue> values)
    {
        std::string placeholders = any ? ", (" : " (";
        for (std::size_t i = 0; i < values.size(); ++i)
            placeholders += i == 0 ? "?" : ", ?";
        placeholders += ")";
        rows.Append(SqlFragment(placeholders, std::move(values)));
        any = true;
    }
    SqlFragment Statement() const
    {
        SqlFragment statement(head);
        statement.Append(rows);
        return statement;
    }
};

void AppendPackPreviewsAndPresets(const PresetPackInfo& pack, std::int64_t instrument, MultiInsert& previews,
                                  MultiInsert& presets)
{
    const std::int64_t id = pack.mProductId;
    for (const std::string& name : pack.mPreviewNames)
        previews.Add({id, instrument, name});
    for (const std::string& name : pack.mPresetNames)
        presets.Add({id, name});
}

/// Makes sure the pack's genres and subgenres exist and adds its links; whether one was added.
bool AppendPackSubGenres(SoundStoreController& store, const PresetPackInfo& pack, MultiInsert& links)
{
    CLog& log = CLog::GetInstance();
    const std::int64_t id = pack.mProductId;
    if (pack.mGenres.empty())
    {
        log.Log(kDatabase, CLog::kWarning, "No genre found for the preset pack ", pack.mName,
                " (product ID: ", id, ")");
        return false;
    }
    bool added = false;
    for (const auto& [genre, names] : pack.mGenres)
    {
        if (names.empty())
        {
            log.Log(kDatabase, CLog::kWarning, "No subgenre found for the genre ", genre,
                    " from the preset pack ", pack.mName, " (product ID : ", id, ")");
            continue;
        }
        const std::string genreKey = store.GetOrInsertKeyId("Genres", "name", genre, {{"name", genre}});
        if (genreKey.empty())
            continue;
        for (const std::string& subgenre : names)
        {
            // A subgenre that exists under another genre keeps its row: it is found by name.
            const std::string key = store.GetOrInsertKeyId("SubGenres", "name", subgenre,
                                                           {{"name", subgenre}, {"genre_id", genreKey}});
            if (key.empty())
                continue;
            links.Add({id, KeyValue(key)});
            added = true;
        }
    }
    return added;
}

/// Makes sure the pack's demo songs exist (by url) and adds its links; whether one was added.
bool AppendPackDemoSongs(SoundStoreController& store, const PresetPackInfo& pack, MultiInsert& links)
{
    if (pack.mDemoSongs.empty())
    {
        CLog::GetInstance().Log(kDatabase, CLog::kWarning, "No demo song found for the preset pack ",
                                pack.mName, " (product ID: ", pack.mProductId, ")");
        return false;
    }
    bool added = false;
    for (const DemoSong& song : pack.mDemoSongs)
    {
        const std::string key = store.GetOrInsertKeyId("Demo_Songs", "url", song.mUrl,
                                                       {{"title", song.mTitle},
                                                        {"file", song.mFile},
                                                        {"description", song.mDescription},
                                                        {"url", song.mUrl}});
        if (key.empty())
            continue;
        links.Add({std::int64_t{pack.mProductId}, KeyValue(key)});
        added = true;
    }
    return added;
}

/// The first decimal digit starts the number; it ends at the first character that cannot go on.
bool ReadPrice(const std::string& price, float& value, std::string& currency, bool& currencyFirst)
{
    std::string text;
    for (const char c : price)
        if (c != ' ')
            text += c == ',' ? '.' : c;
    const std::size_t digit = text.find_first_of("0123456789");
    if (digit == std::string::npos)
        return false;
    char* end = nullptr;
    const float read = std::strtof(text.c_str() + digit, &end);
    if (!std::isfinite(read))
        return false;
    value = read;
    if (digit > 0)
    {
        currency = text.substr(0, digit);
        currencyFirst = true;
    }
    else
    {
        currency = end ? std::string(end) : std::string();
        currencyFirst = false;
    }
    return true;
}

std::string FormatGeneral(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}
} // namespace

CartTotal ComputeCartTotal(const std::vector<std::string>& prices)
{
    CartTotal total;
    if (prices.empty())
        return total;
    double sum = 0.0;
    std::string currency;
    bool currencyFirst = false;
    bool currencyKnown = false;
    for (const std::string& price : prices)
    {
        ++total.count;
        float value = 0.0f;
        std::string rowCurrency;
        bool rowFirst = false;
        if (!ReadPrice(price, value, rowCurrency, rowFirst))
            continue;
        const double next = sum + value;
        if (!std::isfinite(next))
            continue;
        sum = next;
        if (!currencyKnown && !rowCurrency.empty())
        {
            currency = rowCurrency;
            currencyFirst = rowFirst;
            currencyKnown = true;
        }
    }
    const double cents = std::round(static_cast<float>(sum) * 100.0) / 100.0;
    const std::string amount = FormatGeneral(static_cast<float>(cents));
    total.text = currencyFirst ? currency + " " + amount : amount + " " + currency;
    return total;
}

// ---------------------------------------------------------------------------------------------
// Construction

SoundStoreController::SoundStoreController(const std::string& databasePath, IPresetManager* presetManager,
                                           const std::vector<std::string>& instruments,
                                           PlaylistControllerFactory makePlaylists)
    : PresetLibraryController(databasePath, presetManager, instruments, std::move(makePlaylists))
{
    FilterListDefinition packs =
        FilterListDefinition::Make("Purchasable_Packs", "", "Banks", "p", true, false);
    packs.conditionColumn = "instrument_id";
    packs.conditionValue = std::to_string(kInstrumentIndex);
    const std::pair<PurchasablePacksController*, PackListKind> lists[] = {
        {&promotionsList, PackListKind::Promotions},
        {&packsList, PackListKind::All},
        {&libraryList, PackListKind::Library},
        {&cartList, PackListKind::Cart},
        {&freeList, PackListKind::Free}};
    for (const auto& [list, kind] : lists)
    {
        list->Init(packs, this);
        list->kind = kind;
    }
    cartList.extraOrdering = "pp.name ASC";
    genresController.Init(FilterListDefinition::Make("Genres", "sg.genre_id", "Genres", "g", true, false),
                          this);
    subgenresController.Init(
        FilterListDefinition::Make("SubGenres", "ppg.subgenre_id", "Sub-Genres", "sg", true, false), this);
    mCurrentList = &packsList;
}

SoundStoreController::~SoundStoreController()
{
    *mAlive = false;
    mAlive.reset();
    // The feed's downloads write into the temporary folder: they stop before it goes.
    if (mFeed)
        mFeed->CancelDownloads();
    mFeed.reset();
    stopTimer(0);
    for (const int id : {kCloseTimer, kDownloadRetryTimer, kInstallQueueTimer, kLoadStoreResultTimer})
        stopTimer(id);
    StopBackgroundPopulation();
    // The temporary folder goes with its member.
}

// ---------------------------------------------------------------------------------------------
// Page, opening and closing

void SoundStoreController::setStoreComponent(IStorePage* page)
{
    mStorePage = page;
    if (!page || mPageBound)
        return;
    mPageBound = true;
    const auto bind = [](SmartFilledController& list, ISmartFilledView* view)
    {
        if (!view)
            return;
        view->SetController(&list);
        list.AddView(view);
    };
    bind(promotionsList, page->FindList("Sound Banks Promos List"));
    bind(packsList, page->FindList("Sound Banks List"));
    if (IPresetBrowserView* browser = GetBrowserView())
        bind(packsList, browser->FindFilterView("Home Store Preview Banks List"));
    bind(libraryList, page->FindList("My Library List"));
    bind(cartList, page->GetCartList());
    bind(freeList, page->FindList("Free Banks List"));
    bind(genresController, page->FindList("Store Genres Filter"));
    bind(subgenresController, page->FindList("Store Subgenres Filter"));
}

void SoundStoreController::ForgetStoreViews()
{
    mStorePage = nullptr;
    mPackViewer = nullptr;
    mPageBound = false;
    for (SmartFilledController* list :
         {static_cast<SmartFilledController*>(&promotionsList), static_cast<SmartFilledController*>(&packsList),
          static_cast<SmartFilledController*>(&libraryList), static_cast<SmartFilledController*>(&cartList),
          static_cast<SmartFilledController*>(&freeList), static_cast<SmartFilledController*>(&genresController),
          static_cast<SmartFilledController*>(&subgenresController)})
        list->ClearViews();
}

void SoundStoreController::SetStoreOpened(bool opened)
{
    if (!opened)
    {
        startTimer(kCloseTimer, kCloseDelayMs);
        return;
    }
    stopTimer(kCloseTimer);
    mStoreOpen = true;
    if (mPreviewModeChanged)
        mPreviewModeChanged(true);
    IPresetManager* manager = GetPresetManager();
    if (!mOpenedBefore)
    {
        mOpenedBefore = true;
        std::string error;
        if (!mTemporaryFolder.Create(error))
            CLog::GetInstance().Log("init", CLog::kError,
                                    "SoundStoreController: failed to create temporary directory: ", error);
        if (manager)
            manager->RefreshPurchasablePacks();
    }
    RefreshStoreLists(true);
    mSavedPresetIsTemporary = false;
    mSavedPresetPath.clear();
    if (manager && manager->IsModified())
    {
        fs::path written;
        if (manager->SaveParametersToPresetFile(written))
        {
            mSavedPresetPath = written.string();
            mSavedPresetIsTemporary = true;
        }
    }
    else if (manager)
        mSavedPresetPath = manager->GetCurrentPath().string();

    const std::int32_t count = GetModel().GetDatabase().ExecuteInt(
        SqlFragment("SELECT COUNT(DISTINCT product_id) FROM Purchasable_Packs"));
    if (GetBrowserView() && manager)
        manager->SetPrefValue(kPacksViewedPref, static_cast<float>(count), false, 0);
    if (mStorePage)
        mStorePage->EmitSignal("StoreInitializing", count == 0);
    if (mCurrentList && !mCurrentList->selected.empty())
        mCurrentList->ClearSelection(true);
}

void SoundStoreController::CloseStore()
{
    stopTimer(kCloseTimer);
    SetCurrentPackPhase(0);
    mStoreOpen = false;
    if (mPreviewModeChanged)
        mPreviewModeChanged(false);
    mSearchText.clear();
    if (mStorePage)
        mStorePage->ClearSearchBar();
    if (mCurrentList && !mCurrentList->selected.empty())
        mCurrentList->ClearSelection(true);
    RefreshResults(true, true);

    if (IPresetManager* manager = GetPresetManager(); manager && !mSavedPresetPath.empty())
    {
        const std::string bank = manager->GetEditedPreset().id.pack;
        const std::vector<std::string>& listed = banks.items;
        const std::vector<std::string> userBanks = ListPackNames(1);
        const bool reload = std::find(listed.begin(), listed.end(), bank) == listed.end() ||
                            std::find(userBanks.begin(), userBanks.end(), bank) != userBanks.end();
        if (reload)
            RequestPresetLoad(fs::u8path(mSavedPresetPath), 0, 2, 0, mSavedPresetIsTemporary);
    }
    if (mSavedPresetIsTemporary && !mSavedPresetPath.empty() && GetPresetManager())
    {
        // Only that one file, and only inside the temporary presets folder.
        const fs::path file = fs::u8path(mSavedPresetPath).lexically_normal();
        const fs::path folder = GetPresetManager()->GetTempPresetFolder().lexically_normal();
        std::error_code error;
        if (!folder.empty() && file.parent_path() == folder &&
            fs::is_regular_file(fs::symlink_status(file, error)))
            fs::remove(file, error);
        else
            CLog::GetInstance().Log(
                kStore, CLog::kWarning,
                "SoundStoreController: kept a saved preset outside the temporary folder: ", mSavedPresetPath);
    }
    mSavedPresetPath.clear();
    mSavedPresetIsTemporary = false;
    ClearNewFlags();
}

void SoundStoreController::timerCallback(int timerId)
{
    switch (timerId)
    {
    case kCloseTimer:
        CloseStore();
        return;
    case kDownloadRetryTimer:
        stopTimer(kDownloadRetryTimer);
        if (mCurrentPackPhase == 1)
            DownloadPack(mCurrentPack.mProductId, mCurrentPack.mName, mDownloadRetries);
        return;
    case kInstallQueueTimer:
        if (!mInstallQueue.empty())
        {
            const std::int32_t id = mInstallQueue.front();
            mInstallQueue.pop_front();
            InstallPack(id, GetPackName(id));
        }
        if (mInstallQueue.empty())
            stopTimer(kInstallQueueTimer);
        return;
    case kLoadStoreResultTimer:
        stopTimer(kLoadStoreResultTimer);
        LoadCurrentStoreResult();
        return;
    default:
        PresetLibraryController::timerCallback(timerId);
    }
}

bool SoundStoreController::StepStoreResult(std::int32_t step)
{
    IStoreResultList* list = mStorePage ? mStorePage->GetResultList() : nullptr;
    if (!list)
        return false;
    std::int32_t from = list->GetCurrentRow();
    if (from < 0)
    {
        const std::vector<std::int32_t> selected = list->GetSelectedRows();
        if (!selected.empty())
            from = *std::min_element(selected.begin(), selected.end());
    }
    std::int32_t row = 0;
    if (from < 0)
    {
        if (step < 0 || list->GetRowCount() == 0)
            return false;
        row = 0;
    }
    else
    {
        row = from + step;
        if (row < 0 || row >= list->GetRowCount())
            return false;
    }
    list->SetCurrentRow(row);
    mStorePage->ShowRowComment(row);
    startTimer(kLoadStoreResultTimer, kLoadStoreResultDelayMs);
    return true;
}

void SoundStoreController::LoadCurrentStoreResult()
{
    IStoreResultList* list = mStorePage ? mStorePage->GetResultList() : nullptr;
    if (!list)
        return;
    const std::int32_t row = list->GetCurrentRow();
    if (row < 0 || row >= list->GetRowCount())
        return;
    const StorePresetRow preset = list->GetRow(row);
    if (preset.filePath.empty())
        return;
    list->SelectOnly(row, true);
    if (mUsePackSamples)
        mUsePackSamples();
    LoadPresetFromPath(false, 0, preset.filePath, 3);
}

std::int32_t SoundStoreController::StepToNextResult(bool wrap)
{
    if (!mStoreOpen)
        return PresetLibraryController::StepToNextResult(wrap);
    StepStoreResult(1);
    return -1;
}

std::int32_t SoundStoreController::StepToPreviousResult(bool wrap)
{
    if (!mStoreOpen)
        return PresetLibraryController::StepToPreviousResult(wrap);
    StepStoreResult(-1);
    return -1;
}

PresetBrowserController::BrowseTexts SoundStoreController::OnBrowseTurn(EncoderMove move, bool filterMode)
{
    return PresetLibraryController::OnBrowseTurn(move, filterMode || ShowsPackView());
}

void SoundStoreController::SelectPreviousPreset(bool force)
{
    if (mStoreOpen)
        StepToPreviousResult(false);
    else
        PresetLibraryController::SelectPreviousPreset(force);
}

void SoundStoreController::SelectNextPreset(bool force)
{
    if (mStoreOpen)
        StepToNextResult(false);
    else
        PresetLibraryController::SelectNextPreset(force);
}

void SoundStoreController::NotifyBrowserUpdated()
{
    PresetLibraryController::NotifyBrowserUpdated();
    RefreshStoreLists(false);
    AdvanceCurrentPack();
}

void SoundStoreController::Refresh(SmartFilledController* changedList)
{
    if (changedList == &packsList || changedList == &libraryList || changedList == &promotionsList ||
        changedList == &freeList)
    {
        PurchasablePackSelected(*static_cast<PurchasablePacksController*>(changedList));
        return;
    }
    if (changedList == &cartList)
        return;
    if (changedList == &genresController || changedList == &subgenresController)
    {
        RefreshStoreLists(false);
        return;
    }
    PresetLibraryController::Refresh(changedList);
}

SqlFragment SoundStoreController::GetVisibilityCondition(bool forBrowser)
{
    if (!mStoreOpen || forBrowser || !mTemporaryFolder.Exists())
        return PresetLibraryController::GetVisibilityCondition(forBrowser);
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(mTemporaryFolder.GetPath(), error);
    if (error)
    {
        CLog::GetInstance().Log(kStore, CLog::kError,
                                "SoundStoreController: temporary directory error: ", error.message());
        return PresetLibraryController::GetVisibilityCondition(forBrowser);
    }
    return SqlFragment("(pi.hide_in_browser = 0 OR pi.file_path LIKE ? ESCAPE '\\')",
                       {MakeLiteralLikePrefix(canonical.generic_string())});
}

// ---------------------------------------------------------------------------------------------
// Catalogue update

std::string SoundStoreController::GetOrInsertKeyId(const std::string& table, const std::string& column,
                                                   const std::string& value,
                                                   const std::map<std::string, std::string>& columns)
{
    if (!IsSchemaTable(table) || !IsPlainIdentifier(column))
        return {};
    Database& db = GetModel().GetDatabase();
    const auto read = [&]
    {
        const TextRows rows =
            Select(db, SqlFragment("SELECT key_id FROM " + table + " WHERE " + column + " = ?", {value}));
        return rows.empty() || rows.back().empty() ? std::string() : Text(rows.back()[0]);
    };
    std::string key = read();
    if (key.empty() && !columns.empty())
    {
        std::string names;
        SqlFragment values;
        for (const auto& [name, text] : columns)
        {
            if (!IsPlainIdentifier(name))
                return {};
            names += (names.empty() ? "" : ", ") + name;
            values.Append(SqlFragment(values.empty() ? "?" : ", ?", {text}));
        }
        SqlFragment insert("INSERT OR IGNORE INTO " + table + " (" + names + ") VALUES (");
        insert.Append(values);
        insert += ")";
        db.execute(insert);
        key = read();
    }
    return key;
}

void SoundStoreController::UpdatePurchasablePacks(const std::vector<PresetPackInfo>& packs)
{
    if (IsDatabaseBusy())
        return;
    Database& db = GetModel().GetDatabase();
    const std::int64_t instrument = kInstrumentIndex;
    CLog& log = CLog::GetInstance();
    ScopedTransaction transaction(db);

    std::map<std::int32_t, std::int64_t> stored;
    for (const auto& row :
         Select(db, SqlFragment("SELECT product_id, hash FROM Purchasable_Packs WHERE instrument_id = ?",
                                {instrument})))
        if (row.size() >= 2 && row[0])
            stored[Int(row[0])] = Int64(row[1]);

    std::vector<const PresetPackInfo*> added, updated;
    std::set<std::int32_t> received;
    for (const PresetPackInfo& pack : packs)
    {
        received.insert(pack.mProductId);
        if (!pack.mHashValid)
            log.Log(kStore, CLog::kWarning, "Hash not computed for Preset Pack ", pack.mName);
        const auto it = stored.find(pack.mProductId);
        if (it == stored.end())
            added.push_back(&pack);
        else if (!pack.mHashValid || it->second != static_cast<std::int64_t>(pack.mHash))
            updated.push_back(&pack);
    }

    std::vector<std::int32_t> deleted;
    for (const auto& [id, hash] : stored)
        if (received.count(id) == 0)
            deleted.push_back(id);
    if (!deleted.empty())
    {
        std::string ids;
        for (const std::int32_t id : deleted)
            ids += (ids.empty() ? "" : " ") + std::to_string(id);
        log.Log(kStore, CLog::kNotice, "Delete packs ", ids);
        SqlFragment remove("DELETE FROM Purchasable_Packs WHERE instrument_id = ? AND product_id IN (",
                           {instrument});
        remove.Append(IdList(deleted));
        remove += ")";
        db.execute(remove);
    }
    if (!updated.empty())
    {
        log.Log(kStore, CLog::kNotice, "Update packs ", JoinProductIds(updated));
        for (const PresetPackInfo* pack : updated)
        {
            std::vector<SqlValue> values = PackValues(*pack, instrument);
            values.push_back(std::int64_t{pack->mProductId});
            values.push_back(instrument);
            db.execute(SqlFragment(
                "UPDATE Purchasable_Packs SET product_id = ?, instrument_id = ?, name = ?, baseline = ?, "
                "description = ?, issued_on = ?, price = ?, base_price = ?, is_free = ?, "
                "is_currently_free = ?, preset_count = ?, icons_folder = ?, parents = ?, discount = ?, "
                "sound_designer = ?, hash = ? WHERE product_id = ? AND instrument_id = ?",
                std::move(values)));
        }
    }
    if (!added.empty())
    {
        log.Log(kStore, CLog::kNotice, "Add packs ", JoinProductIds(added));
        MultiInsert insert{std::string("INSERT OR IGNORE INTO Purchasable_Packs (") + kPackColumns +
                           ") VALUES"};
        for (const PresetPackInfo* pack : added)
            insert.Add(PackValues(*pack, instrument));
        db.execute(insert.Statement());
    }
    transaction.CommitAndBegin();

    if (added.empty() && updated.empty())
        return;
    std::vector<std::int32_t> changed;
    for (const auto* list : {&updated, &added})
        for (const PresetPackInfo* pack : *list)
            changed.push_back(pack->mProductId);

    MultiInsert previews{"INSERT INTO Purchasable_Packs_Preview (product_id, instrument_id, name) VALUES"};
    MultiInsert presets{"INSERT INTO Purchasable_Packs_Presets (product_id, name) VALUES"};
    MultiInsert subgenres{
        "INSERT OR IGNORE INTO Purchasable_Packs_SubGenres (product_id, subgenre_id) VALUES"};
    MultiInsert songs{"INSERT OR IGNORE INTO Purchasable_Packs_DemoSongs (product_id, song_id) VALUES"};
    for (const auto* list : {&updated, &added})
        for (const PresetPackInfo* pack : *list)
        {
            AppendPackPreviewsAndPresets(*pack, instrument, previews, presets);
            AppendPackSubGenres(*this, *pack, subgenres);
            AppendPackDemoSongs(*this, *pack, songs);
        }

    SqlFragment removePreviews(
        "DELETE FROM Purchasable_Packs_Preview WHERE instrument_id = ? AND product_id IN (", {instrument});
    removePreviews.Append(IdList(changed));
    removePreviews += ")";
    db.execute(removePreviews);
    if (previews.any)
        db.execute(previews.Statement());
    SqlFragment removePresets("DELETE FROM Purchasable_Packs_Presets WHERE product_id IN (");
    removePresets.Append(IdList(changed));
    removePresets += ")";
    db.execute(removePresets);
    if (presets.any)
        db.execute(presets.Statement());
    if (!updated.empty())
    {
        std::vector<std::int32_t> ids;
        for (const PresetPackInfo* pack : updated)
            ids.push_back(pack->mProductId);
        SqlFragment removeLinks("DELETE FROM Purchasable_Packs_SubGenres WHERE product_id IN (");
        removeLinks.Append(IdList(ids));
        removeLinks += ")";
        db.execute(removeLinks);
    }
    if (subgenres.any)
        db.execute(subgenres.Statement());
    if (songs.any)
        db.execute(songs.Statement());
    transaction.Commit();
}

// ---------------------------------------------------------------------------------------------
// Cache, lists and cart

void SoundStoreController::ReloadPackShortInfos()
{
    mReloadingShortInfos = true;
    mShortInfos.clear();
    mShortInfoOrder.clear();
    Database& db = GetModel().GetDatabase();
    const std::int64_t instrument = kInstrumentIndex;
    mShortInfos.reserve(static_cast<std::size_t>(
        std::max(0, db.ExecuteInt(SqlFragment(
                        "SELECT COUNT(*) FROM Purchasable_Packs WHERE instrument_id = ?", {instrument})))));
    for (const auto& row :
         Select(db,
                SqlFragment(
                    "SELECT name, price, base_price, is_free, is_currently_free, preset_count, icons_folder, "
                    "product_id, baseline, discount, is_new, in_cart FROM Purchasable_Packs WHERE "
                    "instrument_id = ?",
                    {instrument})))
    {
        if (row.size() < 12)
            continue;
        PresetPackShortInfo info;
        info.mName = Text(row[0]);
        info.mPrice = Text(row[1]);
        info.mBasePrice = Text(row[2]);
        info.mIsFree = Flag(row[3]);
        info.mIsCurrentlyFree = Flag(row[4]);
        info.mPresetCount = Int(row[5]);
        info.mIconsFolder = Text(row[6]);
        info.mProductId = Int(row[7]);
        info.mBaseline = Text(row[8]);
        info.mDiscount = Text(row[9]);
        info.mIsNew = Flag(row[10]);
        info.mInCart = Flag(row[11]);
        if (mShortInfos.emplace(info.mName, info).second)
            mShortInfoOrder.push_back(info.mName);
    }
    for (const auto& row :
         Select(db, SqlFragment("SELECT COUNT(pi.key_id), p.name FROM Preset_Id pi JOIN Packs p ON "
                                "p.key_id = pi.pack WHERE p.factory = 1 AND p.name IN (SELECT name FROM "
                                "Purchasable_Packs) GROUP BY p.key_id")))
        if (row.size() >= 2)
            if (const auto it = mShortInfos.find(Text(row[1])); it != mShortInfos.end())
                it->second.mLocalPresetCount = Int(row[0]);
    if (mReloadProbe)
        mReloadProbe();
    mReloadingShortInfos = false;
}

std::pair<SqlFragment, SqlFragment>
SoundStoreController::BuildSearchRankExpression(const std::string& pattern, const std::string& a)
{
    SqlFragment column(", CASE WHEN LOWER(" + a + ".name) LIKE ? THEN 1 WHEN LOWER(" + a +
                           ".baseline) LIKE ? THEN 2 "
                           "WHEN LOWER(" +
                           a + ".sound_designer) LIKE ? THEN 3 WHEN LOWER(" + a +
                           ".description) LIKE ? "
                           "THEN 4 WHEN LOWER(" +
                           a + ".parents) LIKE ? THEN 5 END AS search_found",
                       {pattern, pattern, pattern, pattern, pattern});
    return {column, SqlFragment("search_found IS NOT NULL")};
}

void SoundStoreController::RefreshStoreLists(bool force)
{
    ReloadPackShortInfos();
    for (const std::string& name : std::vector<std::string>(mShortInfoOrder))
        if (const auto it = mShortInfos.find(name); it != mShortInfos.end())
            UpdatePackActionState(it->second.mProductId);
    for (auto& [name, info] : mShortInfos)
        if (const auto it = mPackActionStates.find(info.mProductId); it != mPackActionStates.end())
            info.mActionState = it->second;
    const bool busy = IsDatabaseBusy();
    if (mStorePage)
        mStorePage->EmitSignal("StoreInitializing", busy);

    const bool searching = !mSearchText.empty();
    packsList.extraOrdering = searching ? "search_found ASC" : "";
    freeList.extraOrdering = packsList.extraOrdering;
    for (ISmartFilledView* view : freeList.views)
        if (auto* tiles = dynamic_cast<IPackTilesView*>(view))
            tiles->ShowFreeLabel(false);

    SqlFragment rankColumn, searchCondition;
    if (searching)
        std::tie(rankColumn, searchCondition) = BuildSearchRankExpression(MakeLikePattern(mSearchText), "pp");
    SqlFragment genreCondition, unusedJoins;
    genresController.BuildSelectionCondition(" OR ", genreCondition, unusedJoins);
    SqlFragment where;
    AppendCondition(where, searchCondition);
    AppendCondition(where, genreCondition);
    SqlFragment searchWhere;
    AppendCondition(searchWhere, searchCondition);

    packsList.UpdateItems(packsList.BuildItemsQuery({}, where, "pp", rankColumn, {}), false);
    if (!mOpenedBefore)
    {
        if (mStorePage)
            mStorePage->RefreshNewBadges();
        return;
    }
    if (busy)
    {
        if (mStorePage)
        {
            mStorePage->EmitSignal("ShowPromos", false);
            mStorePage->ShowCollection(false, false);
        }
        return;
    }
    if ((mStorePage && mStorePage->IsShowing()) || force)
    {
        promotionsList.UpdateItems(promotionsList.BuildItemsQuery({}, where, "pp", rankColumn, {}), true);
        freeList.UpdateItems(freeList.BuildItemsQuery({}, searchWhere, "pp", rankColumn, {}), true);
        genresController.UpdateItems(genresController.BuildItemsQuery({}, searchWhere, "g", rankColumn, {}),
                                     true);
        genresController.RefreshViews();
        subgenresController.UpdateItems(
            subgenresController.BuildItemsQuery({}, searchWhere, "sg", rankColumn, {}), true);
        subgenresController.RefreshViews();
        UpdateCartTotal();
        if (mStorePage)
        {
            const bool filtered = !genresController.selected.empty() || !subgenresController.selected.empty();
            mStorePage->EmitSignal("ShowPromos", !(searching || filtered || promotionsList.items.empty()));
            mStorePage->ShowCollection(
                searching ? !packsList.items.empty() : (filtered || !packsList.items.empty()), searching);
            const bool none = searching && packsList.items.empty();
            mStorePage->EmitSignal("ShowNoResults", none);
            mStorePage->EmitText("NoResultsMessage",
                                 none ? "No results found for \"" + mSearchText + "\"" : std::string());
        }
    }
    RefreshStorePresetList();
}

void SoundStoreController::UpdateCartTotal()
{
    if (IsDatabaseBusy())
        return;
    cartList.UpdateItems(cartList.BuildItemsQuery({}, {}, "pp", {}, {}), true);
    std::vector<std::string> prices;
    for (const auto& row :
         Select(GetModel().GetDatabase(), cartList.BuildItemsQuery({}, {}, "pp", ", pp.price", {})))
        if (row.size() >= 2)
            prices.push_back(Text(row[1]));
    const CartTotal total = ComputeCartTotal(prices);
    if (mStorePage)
        mStorePage->SetCartTotal(total.count, total.text);
}

void SoundStoreController::ClearNewFlags()
{
    GetModel().GetDatabase().execute(SqlFragment("UPDATE Purchasable_Packs SET is_new = 0"));
    if (mStorePage)
        mStorePage->RefreshNewBadges();
}

bool SoundStoreController::SelectPackByName(const std::string& name)
{
    if (!mStorePage)
        return false;
    RefreshStoreLists(false);
    mStorePage->EmitSignal("OpenStore", true);
    for (PurchasablePacksController* list : {&packsList, &promotionsList, &freeList})
        if (std::find(list->items.begin(), list->items.end(), name) != list->items.end())
        {
            list->SetSelectedNames({name}, true);
            return true;
        }
    return false;
}

void SoundStoreController::SelectPack(const std::string& packName, const std::string& presetName)
{
    if (mPackViewer == nullptr)
        return;
    // The selection fills the preset list with the pack's presets before one is picked there.
    if (SelectPackByName(packName) && !presetName.empty())
        mStorePage->SelectStorePresetByName(presetName);
}

void SoundStoreController::ToggleStoreFilter(const std::string& name)
{
    SelectPackByName(name);
}

void SoundStoreController::SelectStorePreset(const std::string& name)
{
    std::vector<std::string> packs;
    GetModel().GetDatabase().execute(
        SqlFragment("SELECT pp.name FROM Purchasable_Packs pp WHERE pp.product_id = "
                    "(SELECT ppp.product_id FROM Purchasable_Packs_Presets ppp WHERE ppp.name = ? LIMIT 1) LIMIT 1",
                    {name}),
        &CollectFirstColumn, &packs);
    if (packs.empty())
    {
        CLog::GetInstance().Log(kStore, CLog::kInfo, "SoundStoreController: no store pack holds the preset ", name);
        return;
    }
    if (mPackViewer != nullptr)
        SelectPack(packs.front(), name);
    else
        SelectPackByName(packs.front());
}

void SoundStoreController::RefreshStorePresetList()
{
    if (IsDatabaseBusy())
        return;
    IStoreResultList* list = mStorePage ? mStorePage->GetResultList() : nullptr;
    if (packsList.selected.empty())
    {
        if (list)
            list->SetRows({});
        return;
    }
    SqlFragment condition, joins;
    packsList.BuildSelectionCondition(" OR ", condition, joins);
    SqlFragment query(Sql::kSelectDistinctPresetColumns + Sql::kFromPresets);
    query.Append(SqlFragment(Sql::kPresetJoins, {std::int64_t{kInstrumentIndex}}));
    query.Append(joins);
    SqlFragment where;
    AppendCondition(where, SqlFragment("pi.instrument_key = ?", {std::int64_t{kInstrumentIndex}}));
    AppendCondition(where, condition);
    AppendCondition(where, GetVisibilityCondition(false));
    query.Append(where);
    static const char* const kSortColumns[] = {"pi.name", "sd.name", "i.name", "t.name"};
    const std::int32_t sort = std::clamp(mPresetSortColumn, 0, 3);
    query += std::string(" ORDER BY ") + kSortColumns[sort] + (mPresetSortAscending ? " ASC" : " DESC");
    std::vector<StorePresetRow> rows;
    for (const auto& row : Select(GetModel().GetDatabase(), query))
    {
        if (row.size() < 17)
            continue;
        StorePresetRow preset;
        preset.presetName = Text(row[1]);
        preset.typeName = Text(row[2]);
        preset.bankName = Text(row[3]);
        preset.presetKey = Int(row[4]);
        preset.filePath = Text(row[5]);
        preset.soundDesigner = Text(row[6]);
        preset.instrumentName = GetInstrumentNameOfIndex(Int(row[11]));
        rows.push_back(std::move(preset));
    }
    if (list)
        list->SetRows(std::move(rows));
}

// ---------------------------------------------------------------------------------------------
// Cart

void SoundStoreController::AddToCart(std::int32_t productId)
{
    GetModel().GetDatabase().execute(SqlFragment(
        "UPDATE Purchasable_Packs SET in_cart = 1 WHERE product_id = ?", {std::int64_t{productId}}));
    RefreshStoreLists(false);
}

void SoundStoreController::RemoveFromCart(std::int32_t productId)
{
    GetModel().GetDatabase().execute(SqlFragment(
        "UPDATE Purchasable_Packs SET in_cart = 0 WHERE product_id = ?", {std::int64_t{productId}}));
    RefreshStoreLists(false);
}

void SoundStoreController::RemovePacksFromCart(std::vector<std::int32_t>& productIds)
{
    if (!productIds.empty())
    {
        SqlFragment update("UPDATE Purchasable_Packs SET in_cart = 0 WHERE product_id IN (");
        update.Append(IdList(productIds));
        update += ")";
        GetModel().GetDatabase().execute(update);
    }
    RefreshStoreLists(false);
    productIds.clear();
}

std::vector<std::int32_t> SoundStoreController::GetPacksInCart()
{
    std::vector<std::int32_t> ids;
    for (const auto& row :
         Select(GetModel().GetDatabase(),
                SqlFragment("SELECT product_id FROM Purchasable_Packs WHERE in_cart = 1 AND "
                            "instrument_id = ?",
                            {std::int64_t{kInstrumentIndex}})))
        if (!row.empty() && row[0])
            ids.push_back(Int(row[0]));
    return ids;
}

// ---------------------------------------------------------------------------------------------
// Lookups

bool SoundStoreController::PackIsFree(std::int32_t productId) const
{
    if (mReloadingShortInfos)
    {
        CLog::GetInstance().Log(kDatabase, CLog::kWarning, "PackIsFree called during update for productid ",
                                productId);
        return false;
    }
    for (const std::string& name : mShortInfoOrder)
        if (const PresetPackShortInfo& info = mShortInfos.at(name); info.mProductId == productId)
            return info.mIsFree;
    CLog::GetInstance().Log(kStore, CLog::kError, "[PackIsFree] Cannot find pack ", productId);
    return false;
}

bool SoundStoreController::PackIsInCart(std::int32_t productId) const
{
    if (mReloadingShortInfos)
    {
        CLog::GetInstance().Log(kDatabase, CLog::kWarning, "PackIsInCart called during update for productid ",
                                productId);
        return false;
    }
    for (const std::string& name : mShortInfoOrder)
        if (const PresetPackShortInfo& info = mShortInfos.at(name); info.mProductId == productId)
            return info.mInCart;
    CLog::GetInstance().Log(kStore, CLog::kError, "[PackIsInCart] Cannot find pack ", productId);
    return false;
}

std::string SoundStoreController::GetPackName(std::int32_t productId) const
{
    if (mReloadingShortInfos)
    {
        CLog::GetInstance().Log(kDatabase, CLog::kWarning, "GetPackName called during update for productid ",
                                productId);
        return {};
    }
    for (const std::string& name : mShortInfoOrder)
        if (mShortInfos.at(name).mProductId == productId)
            return name;
    CLog::GetInstance().Log(kStore, CLog::kError, "[GetPackName] Cannot find pack ", productId);
    return {};
}

std::int32_t SoundStoreController::GetPackProductId(const std::string& name) const
{
    if (mReloadingShortInfos)
    {
        CLog::GetInstance().Log(kDatabase, CLog::kWarning, "GetPackProductId during update for pack ", name);
        return -1;
    }
    if (const auto it = mShortInfos.find(name); it != mShortInfos.end())
        return it->second.mProductId;
    CLog::GetInstance().Log(kStore, CLog::kError, "[GetPackProductId] Cannot find pack ", name);
    return -1;
}

PresetPackShortInfo SoundStoreController::GetPresetPackShortInfo(const std::string& name) const
{
    if (mReloadingShortInfos)
    {
        CLog::GetInstance().Log(kDatabase, CLog::kWarning, "GetPresetPackShortInfo during update for pack ",
                                name);
        return {};
    }
    if (const auto it = mShortInfos.find(name); it != mShortInfos.end())
        return it->second;
    CLog::GetInstance().Log(kDatabase, CLog::kWarning, "No short info found for the preset pack ", name);
    return {};
}

bool SoundStoreController::IsCurrentPackInCart()
{
    const TextRows rows =
        Select(GetModel().GetDatabase(),
               SqlFragment("SELECT in_cart FROM Purchasable_Packs WHERE product_id = ? AND instrument_id = ?",
                           {std::int64_t{mCurrentPack.mProductId}, std::int64_t{kInstrumentIndex}}));
    return rows.size() == 1 && !rows[0].empty() && Text(rows[0][0]) == "1";
}

std::string SoundStoreController::GetPresetComment(const std::string& filePath)
{
    std::string comment;
    for (const auto& row :
         Select(GetModel().GetDatabase(), SqlFragment("SELECT comment FROM Preset_Id WHERE file_path = ?",
                                                      {PathToGenericString(filePath, false)})))
        if (!row.empty())
            comment = Text(row[0]);
    return comment;
}

std::optional<std::string> SoundStoreController::GetGenreOfSubGenre(const std::string& subgenre)
{
    const TextRows rows =
        Select(GetModel().GetDatabase(),
               SqlFragment("SELECT g.name FROM SubGenres sg JOIN Genres g ON g.key_id = sg.genre_id WHERE "
                           "sg.name = ?",
                           {subgenre}));
    if (rows.empty() || rows.back().empty() || Text(rows.back()[0]).empty())
        return std::nullopt;
    return Text(rows.back()[0]);
}

std::vector<std::string> SoundStoreController::GetSubGenresOfGenre(const std::string& genre)
{
    std::vector<std::string> names;
    for (const auto& row :
         Select(GetModel().GetDatabase(),
                SqlFragment("SELECT sg.name FROM SubGenres sg JOIN Genres g ON g.key_id = sg.genre_id "
                            "WHERE g.name = ?",
                            {genre})))
        if (!row.empty() && row[0])
            names.push_back(*row[0]);
    return names;
}

std::vector<std::string> SoundStoreController::GetPackPresetNames(std::int32_t productId)
{
    std::vector<std::string> names;
    for (const auto& row :
         Select(GetModel().GetDatabase(),
                SqlFragment("SELECT name FROM Purchasable_Packs_Presets WHERE product_id = ? ORDER BY name",
                            {std::int64_t{productId}})))
        if (!row.empty() && row[0])
            names.push_back(*row[0]);
    return names;
}

// ---------------------------------------------------------------------------------------------
// Current pack and markers

void SoundStoreController::InitCurrentPresetPackInfo()
{
    CTiming timing("[SoundStore] InitCurrentPresetPackInfo", CLog::kInfo, "timing");
    mCurrentPack = PresetPackInfo();
    std::vector<std::string> names = packsList.GetSelectedNames();
    if (!mSelectedPackName.empty())
        names = {mSelectedPackName};
    if (names.empty())
        return;
    Database& db = GetModel().GetDatabase();
    for (const auto& row : Select(
             db, SqlFragment(
                     "SELECT name, description, price, base_price, is_free, preset_count, icons_folder, "
                     "product_id, parents, baseline, is_currently_free, discount, sound_designer, issued_on "
                     "FROM Purchasable_Packs WHERE name = ? AND instrument_id = ?",
                     {names.front(), std::int64_t{kInstrumentIndex}})))
    {
        if (row.size() < 14)
            continue;
        PresetPackInfo& p = mCurrentPack;
        p.mName = Text(row[0]);
        p.mDescription = Text(row[1]);
        p.mPrice = Text(row[2]);
        p.mBasePrice = Text(row[3]);
        p.mIsFree = Flag(row[4]);
        p.mPresetCount = Int(row[5]);
        p.mIconsFolder = Text(row[6]);
        p.mProductId = Int(row[7]);
        for (const PresetPackInfo::Parent& parent : ParsePackParents(Text(row[8])))
            p.mParents.push_back(parent);
        p.mBaseline = Text(row[9]);
        p.mIsCurrentlyFree = Flag(row[10]);
        p.mDiscount = Text(row[11]);
        p.mSoundDesigner = Text(row[12]);
        if (!ParseIssueDate(Text(row[13]), p.mIssueDate))
            CLog::GetInstance().Log(kDatabase, CLog::kError,
                                    "Invalid value for the field 'issued_on' of the pack ", p.mProductId,
                                    ": ", Text(row[13]), " is not a date.");
    }
    for (const auto& row :
         Select(db, SqlFragment("SELECT DISTINCT name FROM Purchasable_Packs_Preview WHERE product_id = ?",
                                {std::int64_t{mCurrentPack.mProductId}})))
        if (!row.empty() && row[0])
            mCurrentPack.mPreviewNames.push_back(*row[0]);
    mCurrentPack.mActionState = mPackActionStates[mCurrentPack.mProductId];
}

void SoundStoreController::SetPackState(std::int32_t productId, std::int32_t state)
{
    std::int32_t& stored = mPackActionStates[productId];
    const std::int32_t previous = stored;
    stored = state;
    if (productId == mCurrentPack.mProductId && previous != state)
    {
        mCurrentPack.mActionState = state;
        if (mPackViewer)
        {
            mPackViewer->SetPackState(state);
            mPackViewer->SetPackPhase(mCurrentPackPhase);
        }
    }
    const std::string name = GetPackName(productId);
    for (PurchasablePacksController* list : {&promotionsList, &packsList, &freeList})
        UpdatePackTileState(*list, name, state);
}

std::int32_t SoundStoreController::GetPackState(std::int32_t productId) const
{
    const auto it = mPackActionStates.find(productId);
    return it == mPackActionStates.end() ? 0 : it->second;
}

void SoundStoreController::SetPackDownloading(std::int32_t productId, bool downloading)
{
    mDownloadingPacks[productId] = downloading;
    SetPackDownloadProgress(productId, 0.0f);
    const std::string name = GetPackName(productId);
    for (PurchasablePacksController* list : {&promotionsList, &packsList, &freeList})
        RefreshPackTileDownload(*list, name);
}

bool SoundStoreController::IsPackDownloading(std::int32_t productId) const
{
    const auto it = mDownloadingPacks.find(productId);
    return it != mDownloadingPacks.end() && it->second;
}

void SoundStoreController::SetPackDownloadProgress(std::int32_t productId, float progress)
{
    const std::string name = GetPackName(productId);
    for (PurchasablePacksController* list : {&libraryList, &packsList, &promotionsList, &freeList})
        SetPackTileProgress(*list, name, progress);
    if (mPackViewer && productId == mCurrentPack.mProductId && mPackViewer->HasProgressBar())
    {
        if (progress != 0.0f)
            mPackViewer->SetDownloadProgress(progress);
        else
            mPackViewer->HideProgressBar();
    }
}

// ---------------------------------------------------------------------------------------------
// Pack files

std::optional<fs::path> SoundStoreController::PackPath(const fs::path& root,
                                                       std::initializer_list<std::string_view> components,
                                                       const std::string& name)
{
    if (root.empty())
        return std::nullopt;
    std::optional<fs::path> path = JoinUnderRoot(root, components);
    if (!path)
        CLog::GetInstance().Log(kStore, CLog::kError, "SoundStoreController: refused pack name as a path: \"",
                                name, "\"");
    return path;
}

std::optional<fs::path> SoundStoreController::InstalledPackMarker(const std::string& name)
{
    const std::string file = name + ".json";
    if (!IsSafePathComponent(name))
        return PackPath(GetPresetFolderPath(), {name}, name);
    return PackPath(GetPresetFolderPath(), {file}, name);
}

std::optional<fs::path> SoundStoreController::DownloadedPackFile(const std::string& name)
{
    const std::string file = name + ".json";
    if (!IsSafePathComponent(name))
        return PackPath(mTemporaryFolder.GetPath(), {name}, name);
    return PackPath(mTemporaryFolder.GetPath(), {name, "Presets", file}, name);
}

std::int64_t SoundStoreController::CountBankPresets(const std::string& name)
{
    return GetModel().GetDatabase().ExecuteInt(SqlFragment(
        "SELECT COUNT(pi.key_id) FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE p.factory = 1 AND p.name = ?",
        {name}));
}

bool SoundStoreController::IsPackInstalled(const std::string& name)
{
    const std::optional<fs::path> marker = InstalledPackMarker(name);
    if (!marker)
        return false;
    std::error_code error;
    if (!fs::is_regular_file(*marker, error) || error)
        return false;
    if (GetPresetPackShortInfo(name).mLocalPresetCount != 0)
        return true;
    // A cache miss (a reload, an empty or offline catalogue) says 0 too: the marker is stale
    // only when the library holds no preset in a bank of that name.
    if (CountBankPresets(name) > 0)
        return true;
    fs::remove(*marker, error);
    return false;
}

bool SoundStoreController::IsPackDownloaded(const std::string& name)
{
    const std::optional<fs::path> file = DownloadedPackFile(name);
    std::error_code error;
    return file && fs::is_regular_file(*file, error) && !error;
}

bool SoundStoreController::DownloadedPackIsPreview(const std::string& name, bool expected)
{
    const std::optional<fs::path> file = DownloadedPackFile(name);
    JsonData::PresetPack pack;
    if (!file || !ReadPackInfoFile(*file, pack))
        return false;
    return pack.is_preview == expected;
}

bool SoundStoreController::SetDownloadedPackPreview(const std::string& name, bool value)
{
    const std::optional<fs::path> file = DownloadedPackFile(name);
    JsonData::PresetPack pack;
    if (!file || !ReadPackInfoFile(*file, pack))
        return false;
    pack.is_preview = value;
    return WritePackInfoFile(*file, pack);
}

bool SoundStoreController::CurrentPackPreviewDownloaded()
{
    if (IsPackInstalled(mCurrentPack.mName))
        return false;
    const bool preview = DownloadedPackIsPreview(mCurrentPack.mName, true);
    if (preview && BrowserResultsEmpty())
        AddPackPresetsToDB(mCurrentPack.mProductId, true);
    return preview;
}

bool SoundStoreController::CurrentPackContentAvailable()
{
    const bool full = DownloadedPackIsPreview(mCurrentPack.mName, false);
    const bool installed = IsPackInstalled(mCurrentPack.mName);
    if (!full && !installed)
        return false;
    if (BrowserResultsEmpty())
        AddPackPresetsToDB(mCurrentPack.mProductId, full);
    return true;
}

bool SoundStoreController::BrowserResultsEmpty()
{
    return GetModel().results.empty();
}

} // namespace Corvane::JuceCorvaneLib
