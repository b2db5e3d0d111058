#include <gtest/gtest.h>

#include <filesystem>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "platform/linux/KnownFolders.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Testing::Single;
using Testing::WritePresetFile;

/// A library in tree/lib with two user banks, indexed in a real database.
class RefreshTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    TempTree tree;
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, tree.Path("known")};
    fs::path root = tree.MakeDir("lib");
    fs::path own = root / GetProductInstrumentName();
    Testing::RecordingPresetManager manager;
    Testing::RecordingOutputManager output;
    std::unique_ptr<PresetLibraryController> controller;

    void SetUp() override
    {
        WritePresetFile(root, "My Bank", "One");
        WritePresetFile(root, "Mixed", "Ours");
        tree.MakeDir("images");
        manager.output = &output;
        controller = std::make_unique<PresetLibraryController>((root / "db.db3").string(), &manager,
                                                               std::vector<std::string>{GetProductInstrumentName()});
        controller->SetPackImagesFolder(tree.Path("images"));
        controller->Init(false);
        controller->stopTimer(0);
    }

    Database& Db() { return controller->GetModel().GetDatabase(); }
    std::string Key(const fs::path& path) { return controller->GetModel().GetPresetKeyIdFromPath(path.string()); }
};

TEST_F(RefreshTest, RefillingTheListsIsTimedOnlyOnceTheBrowserWasShown)
{
    LogCapture log(tree.Path("log.conf"), {"timing"});
    controller->UpdateSmartFilledControllers(true);
    EXPECT_FALSE(log.Contains("UpdateSmartFilledControllers")) << "before the first display nothing happens";

    controller->PrepareFirstDisplay();
    log.Clear();
    controller->UpdateSmartFilledControllers(false);
    EXPECT_TRUE(log.Contains("| notice  | UpdateSmartFilledControllers : "));
    EXPECT_FALSE(log.Contains("UpdateSmartFilledControllers + Refilter"));
    log.Clear();
    controller->UpdateSmartFilledControllers(true);
    EXPECT_TRUE(log.Contains("| notice  | UpdateSmartFilledControllers + Refilter : "));
}

TEST_F(RefreshTest, TheMatchingPassHasTheKeyboardRebuildItsLists)
{
    controller->PrepareFirstDisplay();
    const std::initializer_list<SmartFilledController*> lists{
        &controller->characteristics, &controller->variations, &controller->types,   &controller->subtypes,
        &controller->banks,           &controller->designers,  &controller->artists};
    struct Case
    {
        const char* label;
        SmartFilledController* shown; ///< the one list shown, none when null
        int refreshes;
    };
    for (const Case& c : {Case{"no list shown", nullptr, 0}, Case{"banks shown", &controller->banks, 1},
                          Case{"only the characteristics shown", &controller->characteristics, 1}})
    {
        SCOPED_TRACE(c.label);
        for (SmartFilledController* list : lists)
            list->active = list->shown = list == c.shown;
        output.listRefreshes = 0;
        controller->UpdateSmartFilledMatchingNames();
        EXPECT_EQ(output.listRefreshes, c.refreshes);
    }
}

TEST_F(RefreshTest, TheLikeToggleDecidesFromTheDatabaseRowNotAStaleResultRow)
{
    controller->PrepareFirstDisplay();
    PresetBrowserModel& model = controller->GetModel();
    ASSERT_FALSE(model.results.empty());
    ASSERT_TRUE(controller->LoadResultAt(0));
    const std::string path = model.currentPath;
    const std::string key = Key(path);
    {
        // Another instance likes the preset; this one's rows are not queried again.
        Database other((root / "db.db3").string());
        ASSERT_EQ(other.execute(SqlFragment("UPDATE Preset_Id SET favorite = 1 WHERE key_id = ?", {KeyValue(key)})), 0);
    }
    ASSERT_FALSE(model.results[static_cast<std::size_t>(model.currentIndex)].preset.isFavorite);

    EXPECT_FALSE(controller->ToggleFavoriteOfCurrentRow()) << "a liked preset is unliked";
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT favorite FROM Preset_Id WHERE key_id = ?", {KeyValue(key)})), "0");
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, written, 0));
    EXPECT_FALSE(written.id.isFavorite);
}

TEST_F(RefreshTest, CopyingAndNewBanksBringTheActiveFiltersInLine)
{
    controller->PrepareFirstDisplay();
    Testing::RecordingListView banksView;
    controller->banks.AddView(&banksView);
    ActiveFiltersModel& active = controller->GetActiveFilters();
    active.owner = controller.get();

    // Selections made without a notification are not listed until something refreshes the row.
    controller->banks.SetSelectedNames({"My Bank"}, false);
    ASSERT_TRUE(active.GetNames().empty());
    fs::path folder;
    ASSERT_TRUE(controller->CreatePack("Fresh", folder));
    EXPECT_EQ(active.GetNames(), (std::vector<std::string>{"My Bank"}));

    controller->banks.SetSelectedNames({"Mixed"}, false);
    ASSERT_EQ(active.GetNames(), (std::vector<std::string>{"My Bank"}));
    controller->CopyPresetsToBank("Fresh", {(own / "User" / "My Bank" / "One").string()});
    EXPECT_TRUE(fs::exists(own / "User" / "Fresh" / "One"));
    EXPECT_EQ(active.GetNames(), (std::vector<std::string>{"Mixed"}));
    controller->banks.views.clear();
}

TEST_F(RefreshTest, ABankFolderThatCannotBeMadeLogsTheFileSystemError)
{
    const fs::path blocked = own / "User" / "Blocked";
    tree.Touch("lib/" + GetProductInstrumentName() + "/User/Blocked", "x");
    std::string expected;
    try
    {
        fs::create_directories(blocked);
    }
    catch (const std::exception& e)
    {
        expected = e.what();
    }
    ASSERT_FALSE(expected.empty());

    LogCapture log(tree.Path("log.conf"), {"preset"});
    PresetInfoEdit move;
    move.bank = "Blocked";
    EXPECT_FALSE(controller->ChangePresetInfo(move, Key(own / "User" / "My Bank" / "One"), false));
    EXPECT_TRUE(log.Contains(expected));
    EXPECT_TRUE(fs::exists(own / "User" / "My Bank" / "One")) << "the preset stays where it was";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
