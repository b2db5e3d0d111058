/*
 * Drives the controller through its job runner, its pack selection and a small text helper, and
 * checks state, status and observer calls. A background job goes from Running to Finished when its
 * worker ends, and to Idle once the message loop has announced the end. SpinUntil waits without
 * that loop, so a test can hold a job at Finished; PumpUntil and RunAndWait wait for the
 * announcement too. The pack tests follow LoadPack and GetSelectedPresets, which both set a
 * status, so the order of the checks matters.
 */
#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/SoundDesignFixture.h"

#include <atomic>
#include <fstream>
#include <system_error>
#include <thread>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{
using Names = std::vector<std::string>;

Names NamesOf(const std::vector<PresetDataId>& presets)
{
    Names names;
    for (const PresetDataId& id : presets)
        names.push_back(id.name);
    return names;
}

/// Waits without running the message loop.
template <typename Condition>
bool SpinUntil(Condition done)
{
    // Sleeps at least 1 ms up to 10000 times, so a condition that never comes true gives false
    // after some ten seconds instead of hanging the test run.
    for (int i = 0; i < 10000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asks once more, so a change during the last sleep still counts.
    return done();
}

class RunTaskTest : public SoundDesignFixture
{
};

TEST_F(RunTaskTest, OneJobAtATimeAndTheNextOnlyOnceTheEndIsAnnounced)
{
    // Holds the first job in its loop, so the state is surely Running when the second job is
    // offered. The jobs add 1, 10 and 100 to runs, so its value tells which of them ran.
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    controller->mCurrentTab = 1;
    controller->RunTask([&] {
        ++runs;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }, true);
    EXPECT_EQ(controller->GetTaskState(), Running);

    controller->RunTask([&] { runs += 10; }, true);
    EXPECT_EQ(StatusText(), "A task is running. Wait or cancel it");
    EXPECT_EQ(StatusKind(), kStatusWarning);

    release = true;
    // Finished can be seen here because nothing runs the message loop in between; pumping would
    // take the state on to Idle.
    ASSERT_TRUE(SpinUntil([&] { return controller->GetTaskState() == Finished; }));
    controller->RunTask([&] { runs += 100; }, true); // its end is not announced yet: ignored
    EXPECT_TRUE(observer.endedTabs.empty());

    // The loop delivers the end, with the tab that was current at the start (1), and only then may
    // another job begin.
    ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
    EXPECT_EQ(observer.endedTabs, std::vector<int>{1});
    EXPECT_EQ(runs, 1);

    RunAndWait([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(observer.endedTabs.size(), 2u);
}

TEST_F(RunTaskTest, ForegroundRunsAtOnceThenABackgroundJobStarts)
{
    std::thread::id where;
    // With false the job runs on the calling thread and its end is announced before RunTask
    // returns, so no wait is needed before the checks.
    controller->RunTask([&] {
        where = std::this_thread::get_id();
        EXPECT_EQ(controller->GetTaskState(), Running);
    }, false);
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(controller->GetTaskState(), Idle);
    EXPECT_EQ(observer.endedTabs.size(), 1u);

    RunAndWait([&] { where = std::this_thread::get_id(); });
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_EQ(observer.endedTabs.size(), 2u);
}

TEST_F(RunTaskTest, CancelStopsAtTheNextPresetAndAFailingJobStillEnds)
{
    controller->LoadPack("Pack A");
    manager.soundDesign = true;
    // The hook asks for the cancel while the first preset is being saved. That preset is finished
    // as "X Alpha", and Beta and Gamma keep their names.
    manager.onSave = [&] { controller->RequestCancel(); };
    RunAndWait([&] { controller->ChangeAffix(true, true, "X "); });
    manager.onSave = {};
    // A cancelled job still ends at full progress, though one preset of three was renamed.
    EXPECT_EQ(controller->GetProgress(), 1.0);
    EXPECT_EQ(StatusText(), "Setting Affix");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    EXPECT_TRUE(fs::exists(Factory("Pack A", "X Alpha")));
    EXPECT_FALSE(fs::exists(Factory("Pack A", "Alpha")));
    EXPECT_TRUE(fs::exists(Factory("Pack A", "Beta")));
    EXPECT_TRUE(fs::exists(Factory("Pack A", "Gamma")));
    EXPECT_EQ(observer.endedTabs.size(), 1u);

    // An exception on the worker does not end the program: its text becomes the failure status and
    // the end is announced as usual.
    RunAndWait([] { throw std::runtime_error("broken job"); });
    EXPECT_EQ(StatusText(), "broken job");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(observer.endedTabs.size(), 2u);

    // A job that needs the browser, on a manager without one.
    PluginRecordingManager bare;
    SoundDesignerModeController lonely(&bare, kProductInstrumentId);
    // Set directly, because LoadPack itself throws on a manager without a browser.
    lonely.mCurrentPack = "Pack A";
    lonely.RunTask([&] { lonely.ValidatePack(); }, true);
    ASSERT_TRUE(PumpUntil([&] { return lonely.GetTaskState() == Idle; }));
    EXPECT_EQ(lonely.GetStatus().text, "The preset Browser Controller hasn't been created yet");
    EXPECT_EQ(lonely.GetStatus().kind, kStatusFailure);
}

TEST_F(RunTaskTest, AWorkerThatCannotStartIsReportedAndTheNextJobRuns)
{
    const std::system_error refused(std::make_error_code(std::errc::resource_unavailable_try_again));
    // Throws what std::thread throws when the system has no thread to give.
    controller->mStartWorker = [&](std::function<void()>) -> std::thread { throw refused; };
    std::atomic<int> runs{0};
    LogCapture log({"common"});
    controller->RunTask([&] { ++runs; }, true);
    // The state must be back at Idle, or the next job would be turned away as if one were running.
    EXPECT_EQ(controller->GetTaskState(), Idle);
    EXPECT_EQ(StatusText(), std::string("Cannot start the task: ") + refused.what());
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_TRUE(log.HasLocatedMessage("common", CLog::kError, "RunTask",
                                      std::string("Cannot start the sound-design task: ") + refused.what()));
    EXPECT_EQ(runs, 0);

    controller->mStartWorker = [](std::function<void()> run) { return std::thread(std::move(run)); };
    RunAndWait([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST_F(RunTaskTest, DestroyingTheControllerWhileAStepWaitsDoesNotHang)
{
    std::atomic<bool> started{false};
    std::atomic<int> stepRan{0};
    std::atomic<int> result{-1};
    // The job needs its own raw pointer: reset() below empties the smart pointer while the job is
    // still using the object.
    SoundDesignerModeController* running = controller.get();
    controller->RunTask([&, running] {
        started = true;
        result = running->RunOnMessageThread([&] { ++stepRan; }) ? 1 : 0;
    }, true);
    ASSERT_TRUE(SpinUntil([&] { return started.load(); }));
    // The flag is set just before the call, so this gives the worker time to get into
    // RunOnMessageThread and wait there.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    controller.reset(); // the message loop is not running: the step waits
    // A 0 instead of the initial -1 shows that the waiting call gave up and that the job ended
    // before reset() returned. It has to, as the job writes to locals of this test.
    EXPECT_EQ(result, 0);
    // Gives a step still in the queue the chance to run; it must not, now that its controller is
    // gone.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(stepRan, 0);
    EXPECT_TRUE(observer.endedTabs.empty());
}

TEST(SoundDesignConcurrency, StatusAndProgressAreReadWhileAJobWritesThem)
{
    // There is no fixture here, so the message manager is created first, on this thread.
    juce::MessageManager::getInstance();
    PluginRecordingManager manager;
    SoundDesignerModeController controller(&manager, kProductInstrumentId);
    constexpr int kSteps = 2000;
    controller.RunTask([&] {
        for (int i = 0; i < kSteps; ++i)
        {
            // The kind follows from the number in the text, so a reader can tell when text and
            // kind come from two different writes.
            controller.SetStatus(i % 2 == 0 ? kStatusWarning : kStatusSuccess, "step " + std::to_string(i));
            controller.AddProgress(1.0 / kSteps);
        }
    }, true);
    double last = 0.0;
    while (controller.GetTaskState() == Running)
    {
        const SoundDesignStatus status = controller.GetStatus();
        // The text is empty until the first step has set it.
        if (!status.text.empty())
        {
            // Skips the five characters of "step ": "step 17" gives 17, which is odd and so goes
            // with kStatusSuccess.
            const int step = std::stoi(status.text.substr(5));
            EXPECT_EQ(status.kind, step % 2 == 0 ? kStatusWarning : kStatusSuccess);
        }
        const double progress = controller.GetProgress();
        EXPECT_GE(progress, last);
        last = progress;
    }
    ASSERT_TRUE(PumpUntil([&] { return controller.GetTaskState() == Idle; }));
    // Adding 1/2000 two thousand times gathers rounding errors, hence the tolerance.
    EXPECT_NEAR(controller.GetProgress(), 1.0, 1e-9);
    EXPECT_EQ(controller.GetStatus().text, "step " + std::to_string(kSteps - 1));
}

class LoadPackTest : public SoundDesignFixture
{
protected:
    void ExtraPresets() override
    {
        // A lower-case 'a' (97) comes after 'P' (80) in byte order, which puts this pack last in
        // the list of names.
        WriteCleanPreset(root, "aardvark", "Ant", true);
        WriteCleanPreset(root, "Multi", "Single", false);
    }
};

TEST_F(LoadPackTest, PacksAndTheResultList)
{
    EXPECT_TRUE(controller->LoadPack("Pack A"));
    EXPECT_TRUE(SawStatus(kStatusSuccess, "Loading Pack Pack A"));
    EXPECT_EQ(StatusText(), "Selected Pack Pack A");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    EXPECT_EQ(NamesOf(controller->GetSelectedPresets()), (Names{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(observer.packChanges, 1);

    // A pack without presets returns false, yet the observer is told of a change here too.
    EXPECT_FALSE(controller->LoadPack("Nothing"));
    EXPECT_EQ(StatusText(), "No Preset in bank Nothing");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(observer.packChanges, 2);

    // The pack selector's names in byte order.
    EXPECT_EQ(controller->GetPackNames(), (Names{"Multi", "Pack A", "Pack B", "aardvark"}));

    // The whole result list, in its order; a row whose preset cannot be read is left out.
    auto& results = library->GetModel().results;
    std::ofstream(Factory("Pack A", "Broken")) << "damaged";
    for (const fs::path& path : {User("Pack B", "Delta"), Factory("Pack A", "Broken"), Factory("Pack A", "Gone"),
                                 Factory("Pack A", "Alpha")})
        results.emplace_back().filePath = path.string();
    EXPECT_TRUE(controller->LoadPack("Full Result List"));
    EXPECT_EQ(controller->mCurrentPack, "Full Result List");
    EXPECT_EQ(NamesOf(controller->GetSelectedPresets()), (Names{"Delta", "Alpha"}));

    // Its selection: without a browser view there is none.
    EXPECT_FALSE(controller->LoadPack("From Selection"));
    EXPECT_EQ(controller->mCurrentPack, "Full Result List");
    // Read before GetSelectedPresets(), which replaces the status with its own message.
    EXPECT_EQ(StatusText(), "No Preset in bank From Selection");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_TRUE(controller->GetSelectedPresets().empty());
    EXPECT_EQ(StatusText(), "Unable to get presets from the result list selection");

    JuceCorvaneLib::Testing::FakePanel panel({"List Packs Filter", "List Types Filter"});
    library->setBrowserComponent(&panel);
    // Rows count from 0, so 3 is the fourth one added above, Alpha.
    panel.selectedRows = {3};
    EXPECT_TRUE(controller->LoadPack("From Selection"));
    EXPECT_EQ(NamesOf(controller->GetSelectedPresets()), (Names{"Alpha"}));
    // The panel is a local, so the library lets go of it before it goes out of scope.
    library->resetBrowserComponent();

    controller->mUseResultList = false;
    controller->mCurrentPack.clear();
    EXPECT_TRUE(controller->GetSelectedPresets().empty());
    EXPECT_EQ(StatusText(), "Please select a pack");
}

TEST_F(LoadPackTest, TheHostMultiControllerTakesPresetsOfEveryInstrument)
{
    EXPECT_TRUE(controller->LoadPack("Multi"));
    // "Both" is in this pack as well but is not offered to the product's controller, only to the
    // host multi one below.
    EXPECT_EQ(NamesOf(controller->GetSelectedPresets()), (Names{"Single"}));

    auto multi = MakeController(kHostMultiInstrumentId);
    EXPECT_TRUE(multi->LoadPack("Multi"));
    EXPECT_EQ(NamesOf(multi->GetSelectedPresets()), (Names{"Both", "Single"}));

    PluginRecordingManager bare;
    SoundDesignerModeController lonely(&bare, kProductInstrumentId);
    try
    {
        // Called outside a job, the exception reaches the caller; inside RunTask the same text
        // would become a status.
        lonely.LoadPack("Pack A");
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet");
    }
}

TEST(SoundDesignCounts, ConversionCountsText)
{
    // The third number is a total, and the text shows what remains of it: 5 - 1 - 1 = 3. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((ConversionCounts{1, 1, 5}.Text()), "(Presets :1 created, 1 replaced, 3 left)");
    EXPECT_EQ((ConversionCounts{0, 0, 0}.Text()), "(Presets :0 created, 0 replaced, 0 left)");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
