/*
 * Checks how a preset browser controller decides to populate its database, how it collects a
 * population that runs in the background, and how it then follows other writers. A typical test
 * seeds the Status rows of a temporary database, calls Init and then calls timerCallback(0) by
 * hand, so that each tick happens at a known point. Counters kept by the controller and by the
 * manager show what a tick did: populations, list refills, result refreshes and database-ready
 * calls. A background population works on another thread, so WaitForPopulation has to come before
 * its results are read. One test near the end runs the real JUCE timer instead.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "platform/linux/KnownFolders.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Testing::RecordingPresetManager;
using Testing::Rows;
using Testing::TestBrowserController;

// Whole seconds since the epoch. Tests subtract an age from it to write a Status row that looks
// that old to Init.
std::uint64_t Now()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

class ControllerTest : public ::testing::Test
{
protected:
    // Runs once before the first fixture is built. JUCE timers need the message manager, and Init
    // starts one.
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    // The order of these three matters: the controller is built from the tree and the manager, and
    // as the last member it is destroyed first, while both still exist.
    TempTree tree;
    RecordingPresetManager manager;
    std::unique_ptr<TestBrowserController> controller =
        std::make_unique<TestBrowserController>(tree.Path("db.db3"), &manager, std::vector<std::string>{});

    // Taken on the test's thread before Init, when no population task exists yet, so it is the
    // main connection and not one that a task opened for itself.
    void SetUp() override
    {
        controller->mainConnection = controller->GetModel().GetDatabase().GetConnection();
    }

    std::vector<std::string> StatusRow(const std::string& name)
    {
        const auto rows = Rows(controller->GetModel().GetDatabase(),
                               SqlFragment("SELECT value, timestamp FROM Status WHERE name = ?", {name}));
        return rows.empty() ? std::vector<std::string>{} : rows.front();
    }
};

// What the "DBUpdate" row holds before Init: no row at all, a row with the case's value and age,
// or a row whose timestamp is the text 'x', which cannot be read as a number.
enum class Seed
{
    None,
    Value,
    BrokenStamp
};

// The fields up to background describe the state before Init and the way it is called; the rest is
// what must hold afterwards. The value is written for Seed::Value only, but the last check of the
// loop reads it too, so the BrokenStamp case must still say "1", the value its SQL inserts.
struct InitCase
{
    const char* label;
    Seed seed;
    const char* value;
    // In seconds, subtracted from the current time to form the stamp. It has no effect on the row
    // unless the seed is Seed::Value.
    std::uint64_t age;
    bool background;
    bool populates;
    int interval;      // 0: no timer
    const char* after; // the "DBUpdate" value afterwards
    bool stampKept;    // the old stamp is back
};

// With a background Init, a "0" stops a new population at 3 s of age but no longer at 30 s, and a
// "1" still does so at 60 s but not at 121 s. A failed read counts as a reason to skip. An inline
// Init populates even over a recent "0". The timer then runs at 1000 ms after starting a task, at
// 500 ms after a skip, and not at all after an inline population.
TEST_F(ControllerTest, InitDecidesOnThePopulationFromTheStatusRow)
{
    const InitCase cases[] = {
        {"no status row", Seed::None, "", 0, true, true, 1000, "1", false},
        {"0 recent", Seed::Value, "0", 3, true, false, 500, "0", false},
        {"0 not recent", Seed::Value, "0", 30, true, true, 1000, "1", false},
        {"1 aged 60 s", Seed::Value, "1", 60, true, false, 500, "1", true},
        {"1 aged 121 s", Seed::Value, "1", 121, true, true, 1000, "1", false},
        {"failed read", Seed::BrokenStamp, "1", 0, true, false, 500, "1", true},
        {"no row, inline", Seed::None, "", 0, false, true, 0, "1", false},
        {"0 recent, inline", Seed::Value, "0", 3, false, true, 0, "1", false},
    };
    for (const InitCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Every case gets a new folder and database, since the Status row left by one case would
        // decide the next.
        TempTree caseTree;
        RecordingPresetManager caseManager;
        TestBrowserController browser(caseTree.Path("db.db3"), &caseManager, {});
        browser.mainConnection = browser.GetModel().GetDatabase().GetConnection();
        Database& db = browser.GetModel().GetDatabase();
        // Computed once and kept, because the exact comparison further down would fail if the
        // clock moved on between two calls of Now().
        const std::uint64_t oldStamp = Now() - c.age;
        // SetStatus is given a numeric stamp, so the unreadable one has to be inserted with plain
        // SQL.
        if (c.seed == Seed::Value)
            browser.GetModel().SetStatus(kStatusDbUpdate, c.value, oldStamp);
        else if (c.seed == Seed::BrokenStamp)
            db.execute(SqlFragment("INSERT INTO Status (name, value, timestamp) VALUES (?, '1', 'x')", {kStatusDbUpdate}));

        browser.Init(c.background);
        // The counters and the Status row are written by the task, so they are final only after
        // this wait. Cases that started no task pass through it as well.
        browser.WaitForPopulation();

        EXPECT_EQ(browser.populations.load(), c.populates ? 1 : 0);
        if (c.populates)
        {
            // An inline population must run on this thread and the main connection; a background
            // one must run on another thread with a connection of its own.
            EXPECT_EQ(browser.populatedSynchronously.load(), !c.background);
            EXPECT_EQ(browser.populatedOnOtherThread.load(), c.background);
            EXPECT_EQ(browser.populatedOnOwnConnection.load(), c.background);
        }
        // JUCE gives an interval of 0 for a timer that is not running, so both checks must agree
        // for the inline cases.
        EXPECT_EQ(browser.getTimerInterval(0), c.interval);
        EXPECT_EQ(browser.isTimerRunning(0), c.interval != 0);
        const auto rows = Rows(db, SqlFragment("SELECT value, timestamp FROM Status WHERE name = ?", {kStatusDbUpdate}));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], c.after);
        // Three outcomes for the stamp: the unreadable text is untouched, the old number is
        // untouched, or it lies within 5 s of now. The tolerance also accepts the 3 s old stamp of
        // the "0 recent" case, so raising that age above 5 would need stampKept.
        if (c.seed == Seed::BrokenStamp)
            EXPECT_EQ(rows[0][1], "x");
        else if (c.stampKept)
            EXPECT_EQ(rows[0][1], std::to_string(oldStamp));
        else
            EXPECT_NEAR(std::stod(rows[0][1]), static_cast<double>(Now()), 5.0);
        // The task is gone once the population ended; the main thread uses the main connection.
        EXPECT_EQ(static_cast<void*>(db.GetConnection()), browser.mainConnection);
        // Skipping for another's "1" leaves the flag for the timer, which sees that one end.
        EXPECT_EQ(browser.IsBackgroundPopulationRunning(),
                  !c.populates && std::string(c.value) != "0" && c.background);
    }
}

// Init(false) finishes before it returns, so the definitions can be compared at once. The banks
// and browserBanks lists must get the same definition, and characteristics is the one list here
// that allows several selections.
TEST_F(ControllerTest, InitGivesTheListsTheirDefinitionsAndThePlaylistController)
{
    controller->Init(false);
    const struct
    {
        // A reference, so that the checks look at the controller's own member and not at a copy.
        SmartFilledController& list;
        const char* table;
        const char* column;
        const char* display;
        bool sorted;
        bool multiple;
    } expected[] = {
        {controller->banks, "Packs", "pack", "Banks", false, false},
        {controller->types, "Types_V2", "type_v2", "Types", true, false},
        {controller->subtypes, "Subtypes_V2", "subtype_v2", "Subtypes", true, false},
        {controller->variations, "Variations", "instrument_variation_key_id", "Instruments", true, false},
        {controller->artists, "Artists", "artist", "Artists", true, false},
        {controller->characteristics, "Characteristics", "", "Styles", true, true},
        {controller->designers, "Sound_Designers", "sound_designer", "Sound Designers", false, false},
        {controller->browserBanks, "Packs", "pack", "Banks", false, false},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.table);
        EXPECT_EQ(e.list.owner, controller.get());
        EXPECT_EQ(e.list.definition.tableName, e.table);
        EXPECT_EQ(e.list.definition.keyColumn, e.column);
        EXPECT_EQ(e.list.definition.displayName, e.display);
        EXPECT_EQ(e.list.definition.sorted, e.sorted);
        EXPECT_EQ(e.list.definition.multiSelect, e.multiple);
    }
    // Off because the instrument has no variation record, which a later test asserts as its
    // precondition.
    EXPECT_FALSE(controller->variations.active);
    EXPECT_TRUE(controller->artists.active);
    // The cast gives null for a controller of another type, and the assertion then ends the test
    // before the pointer is used.
    auto* playlists = dynamic_cast<Testing::FakePlaylistController*>(controller->GetPlaylistController());
    ASSERT_NE(playlists, nullptr);
    EXPECT_EQ(playlists->liveSongIndex, -1);
    EXPECT_EQ(playlists->loads, 1);
}

// Init removes preset rows whose files do not exist, but spares instrument 28 while 73 is in the
// key set as well. With keys 73 and 28 the row of 73 goes and that of 28 stays; with 28 alone both
// rows go, including the one of 73, which is not in the set.
TEST(LibraryPopulationTest, TheSweepOfMissingFilesSkipsSupersededInstruments)
{
    // Rows whose files are gone, of the product (73) and of its predecessor (28).
    struct Case
    {
        const char* label;
        std::vector<std::string> keys;
        std::vector<std::string> left; // instrument keys of the rows still there
    };
    const Case cases[] = {
        {"the predecessor is not of the set", {"73", "28"}, {"28"}},
        {"only the predecessor: every row", {"28"}, {}},
    };
    juce::MessageManager::getInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TempTree tree;
        // Set before the library is built and restored after it is destroyed, so the library sees
        // the temporary folders for its whole life.
        ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, tree.Path("known")};
        RecordingPresetManager manager;
        PresetLibraryController library(tree.Path("db.db3"), &manager, {});
        PresetBrowserModel& model = library.GetModel();
        for (const std::uint32_t instrument : {73u, 28u})
        {
            PresetRowValues row;
            row.name = "Gone " + std::to_string(instrument);
            row.filePath = tree.Path("gone/" + row.name + ".preset");
            row.instrumentId = instrument;
            row.packKey = model.GetOrAddPackKey("Bank", false);
            row.variationKey = model.GetOrAddVariationKey(0, instrument, false);
            // Proves that the row was stored. Without this, the second case would find an empty
            // table and pass although nothing had been swept.
            ASSERT_GT(model.AddPreset(row), 0);
        }
        // Has to be replaced before Init, whose population works with these keys.
        model.instrumentKeys = c.keys;
        library.Init(false);
        library.stopTimer(0);
        std::vector<std::string> left;
        for (const auto& row : Rows(model.GetDatabase(), SqlFragment("SELECT instrument_key FROM Preset_Id ORDER BY 1")))
            left.push_back(row.front());
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(ControllerTest, WithoutAnOfferedVariationRecordTheVariationsListAndItsViewsAreHidden)
{
    // The product's instrument has no record in the variation lists.
    ASSERT_EQ(FindVariationInfo(PresetBrowserController::kInstrumentIndex), nullptr);
    Testing::RecordingListView list;
    Testing::RecordingListView home;
    // One view is attached through AddView and the other as the home view, both before Init, so
    // that Init itself has to hide them.
    controller->variations.AddView(&list);
    controller->variations.homeView = &home;
    controller->Init(false);
    EXPECT_FALSE(controller->variations.active);
    EXPECT_FALSE(controller->variations.enabled);
    for (const Testing::RecordingListView* view : {&list, &home})
    {
        EXPECT_FALSE(view->contentShown);
        EXPECT_FALSE(view->visible);
    }
}

/// A background population that runs until the test lets it end.
struct HeldPopulation : Testing::TestBrowserController
{
    using TestBrowserController::TestBrowserController;
    using TestBrowserController::SetResultsChanged;
    // The order is essential: PopulateDatabase ignores stop requests, so stopping before the
    // release would wait for a loop that never ends. It must also happen here and not in a base
    // destructor, because the running override still reads a member of this class.
    ~HeldPopulation() override
    {
        release.store(true);
        StopBackgroundPopulation();
    }
    // Written by the test's thread and read by the task's thread, hence atomic.
    std::atomic<bool> release{false};

protected:
    void PopulateDatabase(bool) override
    {
        while (!release.load())
            std::this_thread::yield();
    }
};

// PrepareFirstDisplay is called twice to show that the second call adds nothing. Without a task
// the first call refills the lists; with a finished task it collects that task instead, giving one
// database-ready call and no direct refill.
TEST_F(ControllerTest, TheFirstDisplayRefillsTheListsOnceOrCollectsAFinishedPopulation)
{
    struct Case
    {
        const char* label;
        bool background;
        int refills;       // list refills by the two calls
        int databaseReady; // collections of the population
    };
    for (const Case& c : {Case{"no task", false, 1, 0}, Case{"a finished task", true, 0, 1}})
    {
        SCOPED_TRACE(c.label);
        TempTree caseTree;
        RecordingPresetManager caseManager;
        TestBrowserController browser(caseTree.Path("db.db3"), &caseManager, {});
        browser.Init(c.background);
        // A tick would collect the finished task too, and PrepareFirstDisplay would then find
        // none.
        browser.stopTimer(0);
        browser.WaitForPopulation();
        // Refills made during Init are left out by counting from here.
        const int before = browser.listRefills;
        browser.PrepareFirstDisplay();
        browser.PrepareFirstDisplay();
        EXPECT_EQ(browser.listRefills - before, c.refills);
        EXPECT_EQ(caseManager.databaseReady, c.databaseReady);
        EXPECT_FALSE(browser.HasPopulationTask());
    }

    // A population still running is left to the timer; the lists are refilled now.
    HeldPopulation held(tree.Path("held.db3"), &manager, {});
    held.Init(true);
    held.stopTimer(0);
    const int before = held.listRefills;
    held.PrepareFirstDisplay();
    EXPECT_EQ(held.listRefills - before, 1);
    EXPECT_TRUE(held.HasPopulationTask());
    EXPECT_EQ(manager.databaseReady, 0);
    // Must precede the wait, which would otherwise never return.
    held.release.store(true);
    held.WaitForPopulation();
}

TEST_F(ControllerTest, APlaylistControllerWithoutOwnerFailsInit)
{
    // Init creates the playlist controller, so the flag has to be cleared before that call.
    controller->playlistOwned = false;
    try
    {
        controller->Init(false);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Creating a PlaylistController without a PresetBrowserController is not allowed !");
    }
}

// The population runs until it is asked to stop and then stores whether it was asked. If
// destruction did not wait for it, the flag would still be false when the test reads it.
TEST_F(ControllerTest, DestructionWaitsForARunningPopulation)
{
    struct Slow : TestBrowserController
    {
        using TestBrowserController::TestBrowserController;
        // Stops the task while this class and its override are still intact; in the base
        // destructor it would be too late.
        ~Slow() override { StopBackgroundPopulation(); }

    protected:
        void PopulateDatabase(bool) override
        {
            // An upper limit, so that a stop request that never arrives makes the test fail with a
            // false flag instead of hanging.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!IsStopRequested() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            flag->store(IsStopRequested());
        }

    public:
        // Shared, because the test reads it after the controller that holds the other reference is
        // gone.
        std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);
    };
    auto slow = std::make_unique<Slow>(tree.Path("slow.db3"), &manager, std::vector<std::string>{});
    auto flag = slow->flag;
    LogCapture logs({"database"});
    slow->Init(true);
    // Makes sure that the destruction below really meets a task.
    EXPECT_TRUE(slow->HasPopulationTask());
    slow.reset();
    EXPECT_TRUE(flag->load());
    EXPECT_FALSE(logs.Contains("The preset population ended with"));
}

// The exception is thrown on the task's thread but reported by the next tick on the calling
// thread. That tick also drops the task, clears the running flag and moves the timer to the 5000
// ms poll, so following other writers goes on after a failure.
TEST_F(ControllerTest, APopulationErrorIsLoggedByTheTimerAndTheConnectionClosed)
{
    LogCapture logs({"database"});
    controller->throwInPopulation = true;
    controller->Init(true);
    controller->WaitForPopulation();
    controller->timerCallback(0);
    EXPECT_TRUE(logs.HasMessage("database", CLog::kError,
                                "Exception caught in PresetBrowserController::timerCallback: population failed"));
    EXPECT_FALSE(controller->HasPopulationTask());
    EXPECT_FALSE(controller->IsBackgroundPopulationRunning());
    EXPECT_EQ(controller->getTimerInterval(0), 5000);
    // The population ran on a connection of its own, which the failure closed.
    EXPECT_TRUE(controller->populatedOnOwnConnection);
    EXPECT_EQ(controller->GetModel().GetDatabase().GetThreadConnectionCount(), 0u);
}

TEST_F(ControllerTest, TimerFollowsOtherWritersThroughTheStatusRows)
{
    // Another instance is populating: this one skips and watches.
    controller->GetModel().SetStatus(kStatusDbUpdate, "1", Now() - 5);
    // The counter's starting value, which Init has to remember: later ticks compare with it to
    // notice a change.
    controller->GetModel().SetStatus(kStatusUpdateCounter, "0");
    controller->Init(true);
    ASSERT_EQ(controller->populations.load(), 0);

    // Ticks with an id other than 0 are ignored: the interval stays at the 500 ms that Init chose.
    controller->timerCallback(1);
    EXPECT_EQ(controller->getTimerInterval(0), 500);
    EXPECT_EQ(controller->listRefills, 0);

    // The first tick of timer 0 finds nothing new and switches to the slower poll.
    controller->timerCallback(0);
    EXPECT_EQ(controller->getTimerInterval(0), 5000);
    EXPECT_EQ(controller->listRefills, 0);
    EXPECT_EQ(manager.databaseReady, 0);

    // Another writer bumps the counter: the lists only are refilled, once.
    controller->GetModel().SetStatus(kStatusUpdateCounter, "7");
    controller->timerCallback(0);
    controller->timerCallback(0);
    EXPECT_EQ(controller->listRefills, 1);
    EXPECT_EQ(controller->resultRefreshes, 0);
    EXPECT_EQ(manager.databaseReady, 0);

    // The other population ends: one database-ready, not repeated.
    controller->GetModel().SetStatus(kStatusDbUpdate, "0");
    controller->timerCallback(0);
    controller->timerCallback(0);
    EXPECT_EQ(manager.databaseReady, 1);
    EXPECT_EQ(controller->listRefills, 1);
}

// A tick does nothing while the manager's controller is in store mode, but the change is not lost:
// the counter is still compared with the old value, so the first tick after the mode ends refills
// the lists once.
TEST_F(ControllerTest, TheTimerDoesNotPollWhileTheStoreIsShown)
{
    controller->GetModel().SetStatus(kStatusDbUpdate, "1", Now() - 5);
    controller->GetModel().SetStatus(kStatusUpdateCounter, "0");
    controller->Init(true);
    // Gets the first tick out of the way, so that the later ones differ only in the store mode.
    controller->timerCallback(0);
    auto store = std::make_unique<Testing::StoreModeController>(tree.Path("store.db3"), &manager, std::vector<std::string>{});
    // Fetched before the move, since the unique_ptr is empty afterwards. It is used only until the
    // manager is given null.
    Testing::StoreModeController* held = store.get();
    manager.SetPresetBrowserController(std::move(store));

    controller->GetModel().SetStatus(kStatusUpdateCounter, "7");
    controller->timerCallback(0);
    EXPECT_EQ(controller->listRefills, 0);
    held->storeMode = false;
    controller->timerCallback(0);
    EXPECT_EQ(controller->listRefills, 1);
    manager.SetPresetBrowserController(nullptr);
}

TEST_F(ControllerTest, ChangingTheBrowseModeEndsTheStoreMode)
{
    controller->Init(true);
    auto store = std::make_unique<Testing::StoreModeController>(tree.Path("store.db3"), &manager, std::vector<std::string>{});
    Testing::StoreModeController* held = store.get();
    manager.SetPresetBrowserController(std::move(store));
    controller->SetBrowseMode(controller->GetModel().browsingMode, true);
    EXPECT_TRUE(held->storeMode); // the same mode changes nothing
    // Relies on the starting mode not being 1, as the call would otherwise count as no change.
    controller->SetBrowseMode(1, true);
    EXPECT_FALSE(held->storeMode);
    manager.SetPresetBrowserController(nullptr);
}

TEST_F(ControllerTest, AFinishedBackgroundPopulationIsCollectedOnce)
{
    controller->Init(true);
    controller->WaitForPopulation();
    // This tick takes the task away and reports the database as ready; the second tick finds no
    // task and reports nothing.
    controller->timerCallback(0);
    EXPECT_FALSE(controller->HasPopulationTask());
    EXPECT_EQ(manager.databaseReady, 1);
    controller->timerCallback(0);
    EXPECT_EQ(manager.databaseReady, 1);
}

// The counter changes between Init and the first tick. Init must already have noted "0"; if the
// first tick took "3" as its starting value, the change would go unnoticed.
TEST_F(ControllerTest, TheFirstTickAfterAnotherWritersChangeRefillsAndSetsThePollPeriod)
{
    controller->GetModel().SetStatus(kStatusDbUpdate, "1", Now() - 2);
    controller->GetModel().SetStatus(kStatusUpdateCounter, "0");
    controller->Init(true);
    ASSERT_EQ(controller->getTimerInterval(0), 500);
    controller->GetModel().SetStatus(kStatusUpdateCounter, "3");
    controller->timerCallback(0);
    EXPECT_EQ(controller->listRefills, 1);
    EXPECT_FALSE(controller->lastRefilter);
    EXPECT_EQ(controller->resultRefreshes, 0);
    EXPECT_TRUE(controller->isTimerRunning(0));
    EXPECT_EQ(controller->getTimerInterval(0), 5000);
}

// Goes through one population in order: a result flag set while it runs, a counter change while it
// runs, and its collection. The counts must go from one refill and one refresh to two refills and
// one refresh.
TEST_F(ControllerTest, WhileAPopulationRunsTheTimerActsOnChangedResultsOnly)
{
    HeldPopulation held(tree.Path("held.db3"), &manager, {});
    held.Init(true);
    ASSERT_TRUE(held.HasPopulationTask());

    // The population reports new rows: the lists (without refiltering) and the results are refreshed, once.
    held.SetResultsChanged(true);
    held.timerCallback(0);
    EXPECT_EQ(held.listRefills, 1);
    EXPECT_FALSE(held.lastRefilter);
    EXPECT_EQ(held.resultRefreshes, 1);
    EXPECT_EQ(held.lastRefresh, std::make_pair(true, true));
    held.timerCallback(0);
    EXPECT_EQ(held.listRefills, 1);
    EXPECT_EQ(held.resultRefreshes, 1);

    // Another writer's counter waits for the population's end.
    held.GetModel().SetStatus(kStatusUpdateCounter, "7");
    held.timerCallback(0);
    EXPECT_EQ(held.listRefills, 1);
    EXPECT_EQ(held.resultRefreshes, 1);
    EXPECT_TRUE(held.HasPopulationTask());

    // The end is collected and gives back the flag it cleared: the next tick refreshes no results
    // and refills the lists for the counter only.
    held.release.store(true);
    held.WaitForPopulation();
    // Set after the task has ended and before it is collected, so OnPopulationFinished is what
    // clears it and returns true.
    held.SetResultsChanged(true);
    EXPECT_TRUE(held.OnPopulationFinished());
    EXPECT_EQ(manager.databaseReady, 1);
    EXPECT_FALSE(held.HasPopulationTask());
    held.timerCallback(0);
    EXPECT_EQ(held.resultRefreshes, 1);
    EXPECT_EQ(held.listRefills, 2);

    HeldPopulation quiet(tree.Path("quiet.db3"), &manager, {});
    quiet.Init(true);
    quiet.release.store(true);
    quiet.WaitForPopulation();
    EXPECT_FALSE(quiet.OnPopulationFinished()) << "no results changed";
}

// Here the timer itself fires. The "0" is 2 s old, so Init skips the population and starts at 500
// ms; the first tick reports the database as ready although this instance populated nothing.
TEST_F(ControllerTest, AQuietInstanceSeesAnotherWritersChangeByItsNextFiveSecondPoll)
{
    // A recent finished population: nothing to populate, only other writers to follow.
    controller->GetModel().SetStatus(kStatusDbUpdate, "0", Now() - 2);
    controller->GetModel().SetStatus(kStatusUpdateCounter, "0");
    controller->Init(true);
    auto* messages = juce::MessageManager::getInstance();
    // JUCE delivers timer callbacks on the message thread, so this thread must be that one and
    // must run the dispatch loop.
    messages->setCurrentThreadAsMessageThread();
    // At most 300 slices of 20 ms, about 6 s, for a tick due after 500 ms. The later loop allows
    // about 20 s for a poll due after 5 s.
    for (int wait = 0; wait < 300 && manager.databaseReady == 0; ++wait)
        messages->runDispatchLoopUntil(20);
    ASSERT_EQ(manager.databaseReady, 1);
    // The quiet tick keeps the poll at its period.
    controller->timerCallback(0);
    EXPECT_TRUE(controller->isTimerRunning(0));
    EXPECT_EQ(controller->getTimerInterval(0), 5000);

    // Another instance bumps the counter through its own connection.
    {
        // Built on the same file in a block of its own, so its connection is closed again before
        // the wait starts.
        PresetBrowserModel other(tree.Path("db.db3"), {});
        other.SetStatus(kStatusUpdateCounter, "7");
    }
    for (int wait = 0; wait < 1000 && controller->listRefills == 0; ++wait)
        messages->runDispatchLoopUntil(20);
    EXPECT_EQ(controller->listRefills, 1);
    EXPECT_TRUE(controller->isTimerRunning(0));
    EXPECT_EQ(controller->getTimerInterval(0), 5000);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
