/*
 * Drives the preset browser controller through selection, stepping, loading and overwrite rules,
 * and through a population that fails. The fixture fills a temporary database with three presets,
 * shows them in a fake panel and connects a preset manager that records load requests. Tests call
 * the controller and then compare three places: the current entry in the model, what the panel was
 * told, and what the manager was asked to load. The recorded values must be reset after the
 * preparing steps, because those steps write to them as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/FakeBrowserPanel.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Testing::FakePanel;
using Testing::RecordingPresetManager;
using Testing::TestBrowserController;

/// Three result rows (Alto, Brass, Cello) shown in a recording browser panel.
class SelectionTest : public ::testing::Test
{
protected:
    // JUCE's message manager is a singleton that timers and components depend on, so it is created
    // before any fixture member.
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    // The order of these members matters: the browser is built from the folder and the manager,
    // and the model is a reference into the browser.
    TempTree tree;
    RecordingPresetManager manager;
    TestBrowserController browser{tree.Path("db.db3"), &manager, {}};
    PresetBrowserModel& model = browser.GetModel();
    FakePanel panel{{"List Packs Filter", "List Types Filter"}};

    void SetUp() override
    {
        model.AddInstrumentSet({static_cast<std::uint32_t>(kProductInstrumentId)});
        for (const char* name : {"Alto", "Brass", "Cello"})
        {
            PresetRowValues v;
            v.name = name;
            v.filePath = tree.Path(std::string("Bank/") + name);
            v.instrumentId = kProductInstrumentId;
            v.packKey = model.GetOrAddPackKey("Bank", false);
            v.typeV2Key = model.GetOrAddTypeKey("Keys");
            v.soundDesignerKey = model.GetOrAddSoundDesignerKey("Sam");
            v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
            model.AddPreset(v);
        }
        browser.passThrough = true;
        browser.Init(false);
        browser.PrepareFirstDisplay();
        browser.setBrowserComponent(&panel);
        browser.RefreshResults(true, true);
        // The tests address presets by row number, so the setup stops here unless the rows are
        // complete and sorted by name.
        ASSERT_EQ(model.results.size(), 3u);
        ASSERT_EQ(model.results[0].preset.name, "Alto");
        ASSERT_EQ(model.results[2].preset.name, "Cello");
        browser.ClearResultSelection();
        // -2 is a value the controller does not send, unlike -1, which means "no row". It must be
        // set after ClearResultSelection(), which itself reports -1 to the panel.
        panel.shownRow = -2;
        panel.resultUpdates.clear();
        manager.requests.clear();
    }

    // The row is not range-checked and must be below model.results.size().
    std::string Path(std::size_t row) const { return model.results[row].filePath; }
};

TEST_F(SelectionTest, SteppingBackFromTheFirstRowOrFromNothing)
{
    struct Case
    {
        const char* label;
        std::int32_t from; ///< the current row, -1 for no current preset
        bool wrap;
        std::int32_t returned;
        std::int32_t current;
        std::int32_t shown; ///< the row the panel was told, -2 when it was not told
    };
    const Case cases[] = {
        {"row 0 with wrap: the last row", 0, true, 2, 2, 2},
        {"row 0 without wrap: nothing is selected", 0, false, 0, 0, -1},
        {"row 2: row 1", 2, false, 1, 1, 1},
        {"no current preset: row 0, the panel not told", -1, false, 0, 0, -2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        browser.ClearResultSelection();
        if (c.from >= 0)
        {
            const auto row = static_cast<std::size_t>(c.from);
            browser.SelectResultRow(model.results[row], Path(row));
        }
        // Clearing and selecting have both just told the panel a row. Resetting here makes
        // shownRow reflect the step alone.
        panel.shownRow = -2;
        // From row 0 with wrap, the step lands on 2, the last of three rows. Without wrap, the
        // model stays at 0 while the panel is told -1.
        EXPECT_EQ(browser.StepToPreviousResult(c.wrap), c.returned);
        EXPECT_EQ(model.currentIndex, c.current);
        EXPECT_EQ(panel.shownRow, c.shown);
    }
}

TEST_F(SelectionTest, SelectingByPathAndClearing)
{
    EXPECT_TRUE(browser.SelectResultByPath(Path(1)));
    EXPECT_EQ(model.currentIndex, 1);
    EXPECT_EQ(model.currentPreset.name, "Brass");
    EXPECT_EQ(model.currentPath, Path(1));
    EXPECT_EQ(panel.shownRow, 1);

    // The row shown is the one of the path, whichever row was handed over.
    browser.SelectResultRow(model.results[0], Path(2));
    // The index follows the path, Path(2), while the preset data come from the row handed over,
    // results[0]. Hence index 2 together with the name "Alto".
    EXPECT_EQ(model.currentIndex, 2);
    EXPECT_EQ(model.currentPreset.name, "Alto");
    EXPECT_EQ(panel.shownRow, 2);

    // A path of no row clears the selection, in the model and in the panel.
    EXPECT_FALSE(browser.SelectResultByPath(tree.Path("Bank/Nowhere")));
    EXPECT_EQ(model.currentIndex, -1);
    EXPECT_TRUE(model.currentPath.empty());
    EXPECT_TRUE(model.currentPreset.name.empty());
    EXPECT_EQ(panel.shownRow, -1);

    browser.SelectResultByPath(Path(0));
    panel.shownRow = -2;
    browser.ClearResultSelection();
    EXPECT_EQ(model.currentIndex, -1);
    EXPECT_TRUE(model.currentPath.empty());
    EXPECT_EQ(panel.shownRow, -1);
}

TEST_F(SelectionTest, SelectingTheFirstResultLoadsItWithoutRedrawingTheList)
{
    browser.SelectResultByPath(Path(2));
    manager.requests.clear();
    browser.SelectFirstResult();
    ASSERT_EQ(manager.requests.size(), 1u);
    EXPECT_EQ(manager.requests[0].path.generic_string(), Path(0));
    EXPECT_EQ(model.currentIndex, 0);
    // The panel keeps its list as it is; only the selection and the load request change.
    EXPECT_TRUE(panel.resultUpdates.empty());

    // A later load redraws the list again.
    browser.LoadFocusedPreset();
    EXPECT_EQ(panel.resultUpdates, (std::vector<bool>{true}));

    // Without rows nothing is loaded.
    model.ClearResults();
    manager.requests.clear();
    browser.SelectFirstResult();
    EXPECT_TRUE(manager.requests.empty());
}

TEST_F(SelectionTest, ASingleSelectionIsFewerThanTwoRows)
{
    struct Case
    {
        const char* label;
        std::vector<std::int32_t> selected;
        bool single;
    };
    const Case cases[] = {
        {"none", {}, true},
        {"one", {1}, true},
        {"two", {0, 2}, false},
        {"three", {0, 1, 2}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        panel.selectedRows = c.selected;
        EXPECT_EQ(browser.IsSingleSelection(), c.single);
    }
    // A second controller that was never given a panel, so there is no selection to ask for.
    TestBrowserController hidden{tree.Path("other.db3"), &manager, {}};
    EXPECT_TRUE(hidden.IsSingleSelection()) << "no browser shown";
}

TEST_F(SelectionTest, OnlyAFactoryPresetOutsideSoundDesignIsNotOverwritten)
{
    struct Case
    {
        const char* label;
        bool factory;
        std::int32_t playlist;
        bool soundDesign;
        bool overwrite;
    };
    const Case cases[] = {
        {"user preset", false, 0, false, true},
        {"factory preset", true, 0, false, false},
        {"factory preset in sound design", true, 0, true, true},
        {"factory playlist preset", true, 1, false, true},
    };
    // Overwriting is refused only if the preset is a factory one, its playlist value is 0 and
    // sound design is off. Changing one of these three allows it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        manager.GetEditedPreset().id.isFactory = c.factory;
        manager.GetEditedPreset().id.playlistPreset = c.playlist;
        manager.soundDesign = c.soundDesign;
        EXPECT_EQ(browser.CanOverwriteCurrentPreset(), c.overwrite);
    }
    TestBrowserController alone{tree.Path("other.db3"), nullptr, {}};
    EXPECT_FALSE(alone.CanOverwriteCurrentPreset()) << "no preset manager";
}

TEST_F(SelectionTest, TheUpdateSignalGoesToTheShownBrowserOnly)
{
    browser.NotifyBrowserUpdated();
    browser.NotifyBrowserUpdated();
    EXPECT_EQ(panel.updatesEmitted, 2);
    // After the reset the signal has no receiver, so the count stays at 2 and the call must not
    // throw.
    browser.resetBrowserComponent();
    EXPECT_NO_THROW(browser.NotifyBrowserUpdated());
    EXPECT_EQ(panel.updatesEmitted, 2);
}

/// A population that fails with something that is not a std::exception.
class OddlyFailingController : public TestBrowserController
{
public:
    using TestBrowserController::TestBrowserController;
    // The background work calls the virtual PopulateDatabase(), so it must be stopped while this
    // class still exists; in the base destructor the override would already be gone.
    ~OddlyFailingController() override { StopBackgroundPopulation(); }

protected:
    // An int is not caught by a handler for std::exception, so this reaches the catch-all branch.
    void PopulateDatabase(bool) override { throw 42; }
};

TEST(SelectionTimerTest, AnyOtherPopulationErrorIsLoggedAndTheTimerKeepsPolling)
{
    juce::MessageManager::getInstance();
    TempTree tree;
    RecordingPresetManager manager;
    OddlyFailingController controller{tree.Path("db.db3"), &manager, {}};
    LogCapture logs({"database"});
    controller.Init(true);
    // The task must have ended before the timer callback runs, since the callback is where its
    // exception is picked up and logged.
    controller.WaitForPopulation();
    EXPECT_NO_THROW(controller.timerCallback(0));
    EXPECT_TRUE(logs.Contains("| error   | Unknown Exception caught in PresetBrowserController::timerCallback"));
    EXPECT_FALSE(controller.HasPopulationTask());
    // The interval is in milliseconds, and JUCE reports 0 for a stopped timer, so 5000 shows that
    // polling goes on after the error.
    EXPECT_EQ(controller.getTimerInterval(0), 5000);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
