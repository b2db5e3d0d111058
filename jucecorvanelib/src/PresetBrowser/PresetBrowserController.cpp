#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/BrowserPresetManager.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
constexpr const char* kCategory = "database";
constexpr int kTimerId = 0;

std::uint64_t NowSeconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

/// Closes the calling thread's own connection however the population ends.
class ThreadConnectionGuard
{
public:
    explicit ThreadConnectionGuard(Database& database) : mDatabase(database) { mDatabase.OpenThreadConnection(); }
    ~ThreadConnectionGuard() { mDatabase.CloseThreadConnection(); }
    ThreadConnectionGuard(const ThreadConnectionGuard&) = delete;
    ThreadConnectionGuard& operator=(const ThreadConnectionGuard&) = delete;

private:
    Database& mDatabase;
};
} // namespace

PresetBrowserController::PresetBrowserController(const std::string& databasePath, IBrowserPresetManager* presetManager,
                                                 const std::vector<std::string>& instruments)
    : mPresetManager(presetManager), mModel(databasePath, instruments), mDatabasePath(databasePath)
{
    variations.active = true;
}

PresetBrowserController::~PresetBrowserController()
{
    stopTimer(kTimerId);
    StopBackgroundPopulation();
    mPlaylistController.reset();
}

void PresetBrowserController::StopBackgroundPopulation() noexcept
{
    if (!mPopulationTask.valid())
        return;
    mStopRequested.store(true);
    try
    {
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

std::unique_ptr<IPlaylistController> PresetBrowserController::CreatePlaylistController()
{
    return nullptr;
}

void PresetBrowserController::Init(bool background)
{
    mPlaylistController.reset();
    mPlaylistController = CreatePlaylistController();
    if (mPlaylistController)
    {
        mPlaylistController->SetLiveSongIndex(-1);
        if (!mPlaylistController->HasBrowserController())
            throw std::runtime_error("Creating a PlaylistController without a PresetBrowserController is not allowed !");
        mPlaylistController->LoadPlaylists();
    }
    mBackgroundPopulation.store(background);

    std::string oldValue = "1";
    std::uint64_t oldStamp = 0;
    const int code = mModel.SwapUpdateStatus(oldValue, oldStamp);
    const std::uint64_t now = NowSeconds();
    const std::uint64_t age = now > oldStamp ? now - oldStamp : oldStamp - now;
    mFirstPopulation = true;
    const bool recent = oldStamp != 0 && age < kRecentFinishSeconds && background;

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
        startTimer(kTimerId, kFirstTickAfterSkipMs);
    }

    GiveListsDefinitions();
}

void PresetBrowserController::GiveListsDefinitions()
{
    const auto make = [](const char* table, const char* column, const char* display, const char* alias, bool sorted,
                         bool multiple) {
        FilterListDefinition d;
        d.tableName = table;
        d.keyColumn = column;
        d.displayName = display;
        d.alias = alias;
        d.sorted = sorted;
        d.multiSelect = multiple;
        return d;
    };
    banks.Init(make("Packs", "pack", "Banks", "p", false, false), this);
    types.Init(make("Types_V2", "type_v2", "Types", "t", true, false), this);
    subtypes.Init(make("Subtypes_V2", "subtype_v2", "Subtypes", "st", true, false), this);
    variations.Init(make("Variations", "instrument_variation_key_id", "Instruments", "v", true, false), this);
    variations.active = AreVariationsOffered();
    variations.SetEnabled(variations.active);
    artists.Init(make("Artists", "artist", "Artists", "a", true, false), this);
    characteristics.Init(make("Characteristics", "", "Styles", "c", true, true), this);
    designers.Init(make("Sound_Designers", "sound_designer", "Sound Designers", "sd", false, false), this);
    browserBanks.Init(make("Packs", "pack", "Banks", "p", false, false), this);
}

void PresetBrowserController::StartBackgroundPopulation()
{
    mPopulationTask = std::async(std::launch::async, [this] {
        // Errors travel through the future to the timer, which logs them; the flag and the
        // connection are released on every way out.
        ThreadConnectionGuard connection(mModel.GetDatabase());
        struct FlagClearer
        {
            std::atomic<bool>& flag;
            ~FlagClearer() { flag.store(false); }
        } clearer{mBackgroundPopulation};
        PopulateDatabase(false);
    });
}

void PresetBrowserController::PopulateDatabase(bool)
{
    mFirstPopulation = false;
}

void PresetBrowserController::WaitForPopulation()
{
    if (mPopulationTask.valid())
        mPopulationTask.wait();
}

bool PresetBrowserController::OnPopulationFinished()
{
    mPopulationTask.get();
    if (mPresetManager)
        mPresetManager->OnPresetDatabaseReady();
    return mResultsChanged.exchange(false);
}

void PresetBrowserController::Refresh(SmartFilledController*)
{
    RefreshResults(false, true);
}

void PresetBrowserController::UpdateSmartFilledControllers(bool) {}

void PresetBrowserController::RefreshResults(bool, bool) {}

void PresetBrowserController::timerCallback(int timerId)
{
    if (timerId != kTimerId)
        return;
    startTimer(kTimerId, kPollIntervalMs);
    try
    {
        if (mPopulationTask.valid() &&
            mPopulationTask.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        {
            OnPopulationFinished();
            return;
        }
        if (mResultsChanged.load())
        {
            UpdateSmartFilledControllers(false);
            mResultsChanged.exchange(false);
            RefreshResults(true, true);
            return;
        }
        if (mPopulationTask.valid())
            return;

        std::string counter;
        std::uint64_t stamp = 0;
        const bool counterRead = mModel.GetStatus(kStatusUpdateCounter, counter, stamp) == 0;
        const bool changed = counterRead && counter != mLastSeenStatus;
        std::string update;
        const bool updateDone =
            mFirstPopulation && mModel.GetStatus(kStatusDbUpdate, update, stamp) == 0 && update == "0";
        if (changed || updateDone)
        {
            mLastSeenStatus = counterRead ? counter : std::string();
            if (updateDone)
            {
                mFirstPopulation = false;
                mBackgroundPopulation.store(false);
                if (mPresetManager)
                    mPresetManager->OnPresetDatabaseReady();
            }
            else
            {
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

} // namespace Corvane::JuceCorvaneLib
