/*
 * Checks how setting or clearing a preset's favorite mark travels through the browser controller
 * to the places that hold it: the preset's own file or a factory preset's side file, the favorite
 * column of Preset_Id, the rows in model.results and the manager's edited preset. The fixture
 * writes one factory and one user preset, indexes both and runs the first query, so a test body
 * starts from two rows. Tests then call SetFavorite, or a method that picks the preset itself, and
 * compare those places. Failure cases check that a preset whose file cannot be read or written
 * leaves the database as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Testing::RecordingPresetManager;
using Testing::TestBrowserController;

/// Real preset files in a temporary presets tree, indexed in a real database.
class FavoritesTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse: browser takes a path inside tree
    // and the address of manager, so both must come before it and outlive it.
    TempTree tree;
    RecordingPresetManager manager;
    TestBrowserController browser{tree.Path("db.db3"), &manager, {}};
    PresetBrowserModel& model = browser.GetModel();
    fs::path factoryFile = fs::path(tree.Path("Tessaro3/Factory/Keys/Grand"));
    fs::path userFile = fs::path(tree.Path("Tessaro3/User/Mine/Own"));
    // Database keys as decimal text, the form SetFavorite takes; SetUp fills them from what Add
    // returns.
    std::string factoryKey;
    std::string userKey;

    // Writes the file first, then a row with the same name, pack and instrument, so key look-ups
    // and file reads meet the same preset. The pack, type, designer and variation keys must exist
    // before AddPreset, as the row refers to them.
    std::string Add(const fs::path& file, const char* name, const char* pack, bool factory)
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.pack = pack;
        preset.id.instrumentId = kProductInstrumentId;
        preset.id.isFactory = factory;
        // An EXPECT and not an ASSERT, because a fatal gtest assertion cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(PresetData::WritePresetFile(file, preset));
        PresetRowValues v;
        v.name = name;
        v.filePath = file.string();
        v.instrumentId = kProductInstrumentId;
        v.packKey = model.GetOrAddPackKey(pack, factory);
        v.typeV2Key = model.GetOrAddTypeKey("Keys");
        v.soundDesignerKey = model.GetOrAddSoundDesignerKey("Sam");
        v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
        return std::to_string(model.AddPreset(v));
    }

    void SetUp() override
    {
        // The folders must exist before Add writes into them, and both presets must be indexed
        // before the first display so that its query finds them. If the closing ASSERT fails,
        // gtest does not run the test body.
        fs::create_directories(factoryFile.parent_path());
        fs::create_directories(userFile.parent_path());
        model.AddInstrumentSet({static_cast<std::uint32_t>(kProductInstrumentId)});
        factoryKey = Add(factoryFile, "Grand", "Keys", true);
        userKey = Add(userFile, "Own", "Mine", false);
        browser.passThrough = true;
        browser.Init(false);
        browser.PrepareFirstDisplay();
        ASSERT_EQ(model.results.size(), 2u);
    }

    // A key with no row also gives false, so a false answer alone does not prove that the row is
    // present.
    bool RowLiked(const std::string& key)
    {
        for (const ResultRow& row : model.results)
            if (std::to_string(row.presetKey) == key)
                return row.preset.isFavorite;
        return false;
    }

    std::string DatabaseMark(const std::string& key)
    {
        return Testing::Single(model.GetDatabase(), SqlFragment("SELECT favorite FROM Preset_Id WHERE key_id = ?",
                                                                 {KeyValue(key)}));
    }
};

TEST_F(FavoritesTest, AUserPresetIsRewrittenAndAFactoryOneGetsItsSideFile)
{
    // The arguments are the key, the new state, whether this is the current preset, a row hint (-1
    // for none) and whether the database is written too.
    ASSERT_TRUE(browser.SetFavorite(userKey, true, false, -1, true));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(userFile, read, 0));
    EXPECT_TRUE(read.id.isFavorite);
    // The path is optional: with no path the left side is false and nothing is dereferenced, so
    // the check holds both for no side path and for a path where no file exists.
    EXPECT_FALSE(GetFactoryEditInfoPath(userFile) && fs::exists(*GetFactoryEditInfoPath(userFile)));
    EXPECT_EQ(DatabaseMark(userKey), "1");
    EXPECT_TRUE(RowLiked(userKey));

    ASSERT_TRUE(browser.SetFavorite(factoryKey, true, false, -1, true));
    const auto side = GetFactoryEditInfoPath(factoryFile);
    ASSERT_TRUE(side.has_value());
    EXPECT_TRUE(fs::exists(*side));
    // The mark has to come back when reading by the factory file's path, so callers need not know
    // about the side file.
    ASSERT_TRUE(PresetData::ReadPresetId(factoryFile, read.id, 0));
    EXPECT_TRUE(read.id.isFavorite);
    EXPECT_EQ(DatabaseMark(factoryKey), "1");
    EXPECT_TRUE(RowLiked(factoryKey));

    // With the last argument false the row turns unliked while the column keeps the "1" written
    // above, so the two differ on purpose here.
    ASSERT_TRUE(browser.SetFavorite(factoryKey, false, false, -1, false));
    EXPECT_EQ(DatabaseMark(factoryKey), "1"); // the database was not asked
    EXPECT_FALSE(RowLiked(factoryKey));
}

TEST_F(FavoritesTest, TheLikedViewRefreshesAndFailuresChangeNothing)
{
    // Mode 1 lists liked presets only, and none is liked yet. The next call must therefore rerun
    // the query itself: the results go from zero rows to one without another SetBrowseMode.
    browser.SetBrowseMode(1, true);
    EXPECT_TRUE(model.results.empty());
    ASSERT_TRUE(browser.SetFavorite(userKey, true, false, -1, true));
    ASSERT_EQ(model.results.size(), 1u);
    EXPECT_EQ(model.results[0].preset.name, "Own");

    LogCapture logs({"preset"});
    // With the file gone the read fails, which must stop the call before the database is changed.
    fs::remove(factoryFile);
    EXPECT_FALSE(browser.SetFavorite(factoryKey, true, false, -1, true));
    // The expected message below is built from this same look-up, so an empty path would match an
    // equally empty message; checking the ending first rules that out.
    ASSERT_TRUE(browser.GetPresetPathFromKey(factoryKey).ends_with("/Factory/Keys/Grand"));
    EXPECT_TRUE(logs.HasMessage("preset", CLog::kError,
                                "[PresetBrowserController::SetFavorite] Cannot read preset " +
                                    browser.GetPresetPathFromKey(factoryKey)));
    EXPECT_EQ(DatabaseMark(factoryKey), "0");
    // Neither an empty key nor one that matches no preset may be reported as success.
    EXPECT_FALSE(browser.SetFavorite("", true, false, -1, true));
    EXPECT_FALSE(browser.SetFavorite("999", true, false, -1, true));
}

TEST_F(FavoritesTest, TheCurrentPresetFollowsItsLikedMark)
{
    struct Toolbar : IBrowserToolbar
    {
        void Refresh() override {}
        void SetLikeState(bool on) override { liked = on; }
        bool IsPopupShowing(int) const override { return false; }
        // An int so that three states can be told apart: -1 means never told, 0 unliked and 1
        // liked.
        int liked = -1;
    } toolbar;
    Testing::RecordingOutputManager output;
    manager.output = &output;
    browser.setToolbarComponent(&toolbar);

    // The third argument says the key is the current preset, which is what makes the edited
    // preset, the toolbar and the output follow.
    ASSERT_TRUE(browser.SetFavorite(userKey, true, true, -1, true));
    EXPECT_TRUE(manager.GetEditedPreset().id.isFavorite);
    EXPECT_EQ(toolbar.liked, 1);
    EXPECT_EQ(output.currentShown, 1);
    // Not the current preset: the manager's preset keeps its mark.
    ASSERT_TRUE(browser.SetFavorite(factoryKey, false, false, -1, true));
    EXPECT_TRUE(manager.GetEditedPreset().id.isFavorite);
    EXPECT_EQ(toolbar.liked, 1);

    // The current row toggled: its file, its row and the new state.
    browser.LoadResultAt(0);
    // The starting state is read and not assumed, because which preset sits in row 0 depends on
    // the query's order.
    const bool before = model.results[0].preset.isFavorite;
    EXPECT_EQ(browser.ToggleFavoriteOfCurrentRow(), !before);
    EXPECT_EQ(model.results[0].preset.isFavorite, !before);
}

TEST_F(FavoritesTest, AFailedWriteIsLoggedAndChangesNothing)
{
    // A folder where the side file goes: the preset reads, its mark cannot be written.
    const auto side = GetFactoryEditInfoPath(factoryFile);
    ASSERT_TRUE(side.has_value());
    // The child makes the side path a folder with content, so it can neither be opened as a file
    // nor be replaced by renaming a file over it.
    fs::create_directories(*side / "in the way");
    LogCapture logs({"preset"});
    EXPECT_FALSE(browser.SetFavorite(factoryKey, true, false, -1, true));
    EXPECT_TRUE(logs.Contains("[PresetBrowserController::SetFavorite] Cannot write preset " + factoryFile.string()));
    // The file is the first thing that must succeed: after a failed write the column and the row
    // both still say unliked.
    EXPECT_EQ(DatabaseMark(factoryKey), "0");
    EXPECT_FALSE(RowLiked(factoryKey));
}

TEST_F(FavoritesTest, TheRowHintIsTakenOnlyWhenItIsARow)
{
    // Found by name because the query decides the order; with exactly two rows, 1 - userRow is the
    // other one.
    const std::size_t userRow = model.results[0].preset.name == "Own" ? 0 : 1;
    const std::size_t otherRow = 1 - userRow;
    struct Case
    {
        const char* label;
        std::int32_t hint;
        bool userRowLiked, otherRowLiked;
    };
    // Index 2 equals the row count and is the first one out of range. A hint in range wins over
    // the key: userKey with the other row's index marks the other row.
    const Case cases[] = {
        {"no hint: the row of the key", -1, true, false},
        {"past the rows: the row of the key", 2, true, false},
        {"a row: that row", static_cast<std::int32_t>(otherRow), false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        for (ResultRow& row : model.results)
            row.preset.isFavorite = false;
        ASSERT_TRUE(browser.SetFavorite(userKey, true, false, c.hint, false));
        EXPECT_EQ(model.results[userRow].preset.isFavorite, c.userRowLiked);
        EXPECT_EQ(model.results[otherRow].preset.isFavorite, c.otherRowLiked);
    }
}

TEST_F(FavoritesTest, TheNewMarkIsSpoken)
{
    std::vector<std::string> spoken;
    browser.SetSpeaker([&](const std::string& text) { spoken.push_back(text); });
    ASSERT_TRUE(browser.SetFavorite(userKey, true, false, -1, true));
    // This preset was not liked before, yet the state is still spoken: the speech reports the
    // requested mark, not a change.
    ASSERT_TRUE(browser.SetFavorite(factoryKey, false, false, -1, true));
    EXPECT_EQ(spoken, (std::vector<std::string>{"Own : Liked", "Grand : Unliked"}));
}

TEST_F(FavoritesTest, LikingTheCurrentPresetTakesAContainersFirstPart)
{
    // Read while still unmarked, this id serves both as the plain current preset and as the part
    // inside the containers.
    PresetDataId own;
    ASSERT_TRUE(PresetData::ReadPresetId(userFile, own, 0));
    struct Case
    {
        const char* label;
        std::int32_t instrument;
        std::int32_t mode;
        bool ownLiked;
    };
    const Case cases[] = {
        {"the preset itself", kProductInstrumentId, 0, true},
        {"a host multi holding it", kHostMultiInstrumentId, 0, true},
        {"the older host multi", kLegacyHostMultiInstrumentId, 0, true},
        {"a container holding it", kContainerInstrumentId, 0, true},
        {"a multi-part host multi: its own file", kHostMultiInstrumentId, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Clears the file and the column again, so a mark left by the previous case cannot make
        // this one pass.
        ASSERT_TRUE(browser.SetFavorite(userKey, false, false, -1, true));
        PresetData& current = manager.GetEditedPreset();
        // Starting from a default preset drops the name, mode and parts left by the previous case.
        current = PresetData();
        current.id = own;
        if (c.instrument != kProductInstrumentId)
        {
            current.id.name = "Stack";
            current.id.pack = "Mine";
            current.id.instrumentId = c.instrument;
            current.id.mode = c.mode;
            current.parts = {own};
        }
        // For a container in mode 0 the mark goes to parts[0], so the file of "Own" changes
        // although the current preset is called "Stack". In mode 1 the part is left alone, and the
        // edited preset stays unmarked as well.
        browser.SetCurrentPresetFavorite(true);
        PresetData read;
        ASSERT_TRUE(PresetData::ReadPresetFile(userFile, read, 0));
        EXPECT_EQ(read.id.isFavorite, c.ownLiked);
        EXPECT_EQ(DatabaseMark(userKey), c.ownLiked ? "1" : "0");
        EXPECT_EQ(manager.GetEditedPreset().id.isFavorite, c.ownLiked);
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
