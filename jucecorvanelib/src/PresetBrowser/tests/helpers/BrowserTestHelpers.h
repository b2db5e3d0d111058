#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "jucecorvanelib/src/PresetBrowser/BrowserPresetManager.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/views/ISmartFilledView.h"

namespace Corvane::JuceCorvaneLib::Testing
{

/// Counts the notifications the browser controller sends.
class RecordingPresetManager : public IBrowserPresetManager
{
public:
    bool IsPresetLoading() const override { return false; }
    void OnPresetDatabaseReady() override { ++databaseReady; }
    void RequestPresetLoad(const std::filesystem::path& path, std::uint32_t part, std::uint32_t instrumentId,
                           std::uint32_t options, std::uint32_t asynchronous) override
    {
        requests.push_back({path, part, instrumentId, options, asynchronous});
    }
    void PrepareUndoForPresetChange(std::uint32_t) override { ++undoPreparations; }
    PresetDataId GetCurrentPresetId() const override { return currentId; }
    std::filesystem::path GetCurrentPresetPath() const override { return currentPath; }

    struct Request
    {
        std::filesystem::path path;
        std::uint32_t part, instrumentId, options, asynchronous;
    };
    std::vector<Request> requests;
    int databaseReady = 0;
    int undoPreparations = 0;
    PresetDataId currentId;
    std::filesystem::path currentPath;
};

/// Records what a filter list shows.
class RecordingListView : public ISmartFilledView
{
public:
    void SetItems(const std::vector<std::string>& names, int, bool) override
    {
        shown = names;
        ++setItemsCalls;
    }
    void UpdateItem(int index) override { updated.push_back(index); }
    void HighlightItem(int index, float) override { highlighted = index; }
    void ScrollToItem(int index) override { scrolled = index; }
    std::string GetItemImagePath(const std::string& name) const override
    {
        return name == imageName ? imagePath : std::string();
    }
    void Show(bool show) override { contentShown = show; }
    void SetVisible(bool v) override { visible = v; }
    void SetLayoutMode(bool compact) override { compactLayout = compact; }
    bool IsDisabled() const override { return disabled; }
    bool AlwaysUpdates() const override { return alwaysUpdates; }

    std::vector<std::string> shown;
    int setItemsCalls = 0;
    std::vector<int> updated;
    int highlighted = -2;
    int scrolled = -2;
    std::string imageName;
    std::string imagePath;
    bool contentShown = true;
    bool visible = true;
    bool compactLayout = false;
    bool disabled = false;
    bool alwaysUpdates = false;
};

/// A playlist controller that says whether it has an owner.
class FakePlaylistController : public IPlaylistController
{
public:
    explicit FakePlaylistController(bool owned) : mOwned(owned) {}
    void SetLiveSongIndex(std::int32_t index) override { liveSongIndex = index; }
    bool HasBrowserController() const override { return mOwned; }
    void LoadPlaylists() override { ++loads; }
    bool IsLive() const override { return false; }
    std::vector<std::string> GetPlaylistNames() const override { return names; }

    std::vector<std::string> names;
    std::int32_t liveSongIndex = 0;
    int loads = 0;

private:
    bool mOwned;
};

/// A browser controller whose population, list refill and refresh are recorded.
class TestBrowserController : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    ~TestBrowserController() override { StopBackgroundPopulation(); }

    std::unique_ptr<IPlaylistController> CreatePlaylistController() override
    {
        return std::make_unique<FakePlaylistController>(playlistOwned);
    }
    void UpdateSmartFilledControllers(bool refilter) override
    {
        ++listRefills;
        if (passThrough)
            PresetBrowserController::UpdateSmartFilledControllers(refilter);
    }
    void RefreshResults(bool requery, bool selectCurrent) override
    {
        ++resultRefreshes;
        if (passThrough)
            PresetBrowserController::RefreshResults(requery, selectCurrent);
    }
    void UpdateSmartFilledMatchingNames() override
    {
        ++matchingRefills;
        if (refreshWhileMatching)
            RefreshResults(true, true);
        PresetBrowserController::UpdateSmartFilledMatchingNames();
    }

    /// Runs the real refill and refresh behind the counters.
    bool passThrough = false;
    /// Starts a refresh from inside one.
    bool refreshWhileMatching = false;
    int matchingRefills = 0;

    bool playlistOwned = true;
    std::atomic<int> populations{0};
    std::atomic<bool> populatedSynchronously{false};
    std::atomic<bool> populatedOnOwnConnection{false};
    std::atomic<bool> populatedOnOtherThread{false};
    bool throwInPopulation = false;
    bool variationsOffered = false;
    int listRefills = 0;
    int resultRefreshes = 0;
    std::thread::id initThread = std::this_thread::get_id();
    void* mainConnection = nullptr;

protected:
    void PopulateDatabase(bool synchronous) override
    {
        ++populations;
        populatedSynchronously = synchronous;
        populatedOnOtherThread = std::this_thread::get_id() != initThread;
        populatedOnOwnConnection = static_cast<void*>(GetModel().GetDatabase().GetConnection()) != mainConnection;
        PresetBrowserController::PopulateDatabase(synchronous);
        if (throwInPopulation)
            throw std::runtime_error("population failed");
    }
    bool AreVariationsOffered() const override { return variationsOffered; }
};

} // namespace Corvane::JuceCorvaneLib::Testing
