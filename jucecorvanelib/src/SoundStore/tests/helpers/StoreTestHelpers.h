#pragma once

// A store controller on a temporary library and database, with a recording preset manager,
// recording store views and the message loop pumped on demand.

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/SoundStore/views/IStoreViews.h"
#include "platform/linux/KnownFolders.h"

namespace Corvane::JuceCorvaneLib::Testing
{

/// The recording manager with preferences, a catalogue request count, the demo songs it was
/// told to play and a temporary preset.
class StorePresetManager : public RecordingPresetManager
{
public:
    bool GetPrefValue(const std::string& name, float& value, std::int32_t section) const override
    {
        const auto it = prefs.find({name, section});
        if (it == prefs.end())
            return false;
        value = it->second;
        return true;
    }
    void SetPrefValue(const std::string& name, float value, bool, std::int32_t section) override
    {
        prefs[{name, section}] = value;
    }
    void RefreshPurchasablePacks() override { ++catalogueRequests; }
    void PlayDemoSong(const std::string& url) override { demoUrls.push_back(url); }
    void StopDemoSong() override { ++demoStops; }
    bool IsControllerKeyboardProduct(std::int32_t productId) const override
    {
        return keyboardProducts.count(productId) != 0;
    }
    bool SaveParametersToPresetFile(std::filesystem::path& out) override
    {
        std::filesystem::create_directories(GetTempPresetFolder());
        out = GetTempPresetFolder() / "Modified.tes";
        std::ofstream(out) << "preset";
        return true;
    }
    void SetModifiedFlag(bool modified) { mModified = modified; }
    void SetCurrentBank(const std::string& bank) { GetEditedPreset().id.pack = bank; }

    std::map<std::pair<std::string, std::int32_t>, float> prefs;
    int catalogueRequests = 0;
    std::vector<std::string> demoUrls;
    /// The ids the controller-keyboard product group holds.
    std::set<std::int32_t> keyboardProducts;
    int demoStops = 0;
};

/// A filter list that is a pack tiles view too.
class RecordingTilesView : public RecordingListView, public IPackTilesView
{
public:
    bool HasActionTemplate() const override { return actionTemplate; }
    void ShowPackTileState(std::int32_t item, std::int32_t state, const std::string& name, bool) override
    {
        states.push_back(name + ":" + std::to_string(item) + "=" + std::to_string(state));
        if (order)
            order->push_back(tag);
    }
    void SetPackTileProgress(const std::string& name, float progress) override
    {
        progressCalls.push_back(name + ":" + std::to_string(progress));
    }
    void RefreshPackTileDownload(std::int32_t item) override
    {
        downloads.push_back(item);
        if (order)
            order->push_back(tag);
    }
    void ShowFreeLabel(bool show) override { freeLabel = show; }

    std::vector<std::string> states;
    std::vector<std::string> progressCalls;
    std::vector<std::int32_t> downloads;
    bool freeLabel = true;
    bool actionTemplate = true;
    /// When set, each tile call of this view appends `tag`: the order across views.
    std::vector<std::string>* order = nullptr;
    std::string tag;
};

class RecordingResultList : public IStoreResultList
{
public:
    void SetRows(std::vector<StorePresetRow> newRows) override
    {
        rows = std::move(newRows);
        ++fills;
    }
    std::int32_t GetRowCount() const override { return static_cast<std::int32_t>(rows.size()); }
    StorePresetRow GetRow(std::int32_t index) const override
    {
        return index >= 0 && index < GetRowCount() ? rows[static_cast<std::size_t>(index)] : StorePresetRow{};
    }
    std::int32_t GetCurrentRow() const override { return current; }
    void SetCurrentRow(std::int32_t row) override { current = row; }
    std::vector<std::int32_t> GetSelectedRows() const override { return selection; }
    void SelectOnly(std::int32_t row, bool) override { selection = {row}; }

    std::vector<StorePresetRow> rows;
    std::int32_t current = -1;
    std::vector<std::int32_t> selection;
    int fills = 0;
};

class RecordingStorePage : public IStorePage
{
public:
    ISmartFilledView* FindList(const std::string& name) override
    {
        const auto it = lists.find(name);
        return it == lists.end() ? nullptr : it->second;
    }
    ISmartFilledView* GetCartList() override { return cart; }
    IStoreResultList* GetResultList() override { return resultList; }
    void EmitSignal(const std::string& name, bool value) override
    {
        signals.push_back(name + "=" + (value ? "1" : "0"));
    }
    void EmitText(const std::string& name, const std::string& text) override { texts[name] = text; }
    bool IsShowing() const override { return showing; }
    bool ClearSearchBar() override
    {
        ++searchBarCleared;
        return true;
    }
    void ShowRowComment(std::int32_t row) override { comments.push_back(row); }
    void RefreshNewBadges() override { ++badgeRefreshes; }
    void ShowCollection(bool show, bool searchTitle) override
    {
        collection = show;
        searchResultsTitle = searchTitle;
    }
    void SetCartTotal(std::int32_t count, const std::string& total) override
    {
        cartCount = count;
        cartTotal = total;
    }
    void PreparePackPage() override { ++packPagePrepared; }
    void SelectFirstStorePreset() override { ++firstPresetSelected; }
    void SelectStorePresetByName(const std::string& name) override { presetsSelected.push_back(name); }
    bool IsSubPageVisible(const std::string& name) const override { return visiblePages.count(name) != 0; }
    /// The last value of a signal; "" when never emitted.
    std::string Last(const std::string& name) const
    {
        for (auto it = signals.rbegin(); it != signals.rend(); ++it)
            if (it->rfind(name + "=", 0) == 0)
                return it->substr(name.size() + 1);
        return {};
    }

    std::map<std::string, ISmartFilledView*> lists;
    ISmartFilledView* cart = nullptr;
    IStoreResultList* resultList = nullptr;
    std::vector<std::string> signals;
    std::map<std::string, std::string> texts;
    bool showing = true;
    int searchBarCleared = 0;
    std::vector<std::int32_t> comments;
    int badgeRefreshes = 0;
    bool collection = false;
    bool searchResultsTitle = false;
    std::int32_t cartCount = -1;
    std::string cartTotal;
    int packPagePrepared = 0;
    int firstPresetSelected = 0;
    std::vector<std::string> presetsSelected;
    std::set<std::string> visiblePages;
};

/// The pack information viewer: its states, phases and progress as they come.
class RecordingPackViewer : public IPackInfoViewer
{
public:
    void SetPackState(std::int32_t state) override { states.push_back(state); }
    void SetPackPhase(std::int32_t phase) override
    {
        if (phases.empty() || phases.back() != phase)
            phases.push_back(phase);
    }
    void SetDownloadProgress(float value) override { progress.push_back(value); }
    bool HasProgressBar() const override { return true; }
    void HideProgressBar() override { ++barHidden; }

    std::vector<std::int32_t> states;
    std::vector<std::int32_t> phases;
    std::vector<float> progress;
    int barHidden = 0;
};

/// A catalogue pack with its hash computed.
inline PresetPackInfo MakePack(std::int32_t id, const std::string& name,
                               const std::string& date = "2021-03-05")
{
    PresetPackInfo pack;
    pack.mProductId = id;
    pack.mName = name;
    pack.mPrice = "$ 9.99";
    pack.mBasePrice = "$ 9.99";
    pack.mBaseline = name + " baseline";
    pack.mDescription = name + " description";
    ParseIssueDate(date, pack.mIssueDate);
    pack.mGenres = {{"Electronic", {"House"}}};
    pack.mDemoSongs = {{"Song", "song.mp3", "A song", "https://example.invalid/" + name + ".mp3"}};
    pack.ComputeHash();
    return pack;
}

/// The store's fixture: library in tree/lib (presets and database), resources in tree/re_s.
class StoreFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    TempTree tree;
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, tree.Path("known")};
    std::filesystem::path root = tree.MakeDir("lib");
    std::string resources = tree.MakeDir("re_s");
    StorePresetManager manager;
    std::unique_ptr<SoundStoreController> store;
    RecordingStorePage page;
    RecordingResultList results;
    RecordingTilesView packsView, promosView, freeView, cartView;
    RecordingListView genresView, subgenresView;
    std::string savedResources;

    void SetUp() override
    {
        savedResources = Resources::GetInstance().GetResourcesFolder();
        Resources::GetInstance().SetResourcesFolder(resources);
        WriteLibrary();
        store = std::make_unique<SoundStoreController>((root / "db.db3").string(), &manager,
                                                       std::vector<std::string>{GetProductInstrumentName()});
        store->Init(false);
        store->stopTimer(0);
        page.resultList = &results;
        page.cart = &cartView;
        page.lists = {{"Sound Banks List", &packsView},
                      {"Sound Banks Promos List", &promosView},
                      {"Free Banks List", &freeView},
                      {"Store Genres Filter", &genresView},
                      {"Store Subgenres Filter", &subgenresView}};
    }
    void TearDown() override
    {
        store.reset();
        Resources::GetInstance().SetResourcesFolder(savedResources);
    }
    /// The library the store finds installed packs in; none by default.
    virtual void WriteLibrary() {}

    Database& Db() { return store->GetModel().GetDatabase(); }
    void Pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }
};

} // namespace Corvane::JuceCorvaneLib::Testing
