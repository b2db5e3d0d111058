// The catalogue tables and their update, the text forms of the store rows, the cart total and
// the pack lookups and markers, on a real database.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <system_error>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "helpers/StoreTestHelpers.h"
#include "jucecorvanelib/src/SoundStore/PackInfoFile.h"
#include "jucecorvanelib/src/SoundStore/TemporaryFolder.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Testing::Count;
using Testing::MakePack;
using Testing::Rows;
using Testing::Single;

using CatalogueTest = Testing::StoreFixture;

std::string Stored(Database& db, std::int32_t id, const std::string& column)
{
    return Single(db, SqlFragment("SELECT " + column + " FROM Purchasable_Packs WHERE product_id = ?",
                                  {std::int64_t{id}}));
}

TEST_F(CatalogueTest, TheUpdateBringsTheRowsInLineWithTheList)
{
    LogCapture log({"soundstore", "database"});
    PresetPackInfo a = MakePack(1, "Alpha");
    PresetPackInfo b = MakePack(2, "Beta");
    b.mGenres = {{"Electronic", {"House"}}, {"Jazz", {}}}; // House shared with Alpha, Jazz empty
    b.mDemoSongs = a.mDemoSongs;                           // one song row for both
    PresetPackInfo noHash = MakePack(3, "Gamma");
    noHash.mHashValid = false;
    noHash.mGenres.clear();
    noHash.mParents = {{12, "Alpha"}, {7, "Beta"}};
    noHash.mIssueDate = boost::gregorian::date(boost::gregorian::not_a_date_time);
    noHash.mPreviewNames = {"P1"};
    noHash.mPresetNames = {"N1", "N2"};
    store->UpdatePurchasablePacks({a, b, noHash});

    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Purchasable_Packs"), 3);
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM SubGenres"), 1);
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Purchasable_Packs_SubGenres"), 2);
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Demo_Songs"), 2); // Alpha and Beta share theirs
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Purchasable_Packs_DemoSongs"), 3);
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Purchasable_Packs_Presets WHERE product_id = 3"), 2);
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Purchasable_Packs_Preview WHERE product_id = 3"), 1);
    EXPECT_EQ(store->GetPackPresetNames(3), (std::vector<std::string>{"N1", "N2"}));
    EXPECT_TRUE(store->GetPackPresetNames(1).empty());
    EXPECT_EQ(Stored(Db(), 1, "issued_on"), "2021-03-05");
    EXPECT_EQ(Stored(Db(), 3, "issued_on"), "not-a-date-time");
    EXPECT_EQ(Stored(Db(), 3, "parents"), "12,Alpha;7,Beta");
    EXPECT_EQ(Stored(Db(), 3, "hash"), "0");
    EXPECT_EQ(Stored(Db(), 1, "hash"), std::to_string(static_cast<std::int64_t>(a.mHash)));
    EXPECT_TRUE(log.Contains("Add packs 1 2 3"));
    EXPECT_TRUE(log.Contains("Hash not computed for Preset Pack Gamma"));
    EXPECT_TRUE(
        log.Contains("No subgenre found for the genre Jazz from the preset pack Beta (product ID : 2)"));
    EXPECT_TRUE(log.Contains("No genre found for the preset pack Gamma (product ID: 3)"));

    // An equal list changes nothing but the pack without a hash, rewritten each time.
    Db().execute("UPDATE Purchasable_Packs SET in_cart = 1, is_new = 0 WHERE product_id = 2");
    const std::size_t before = log.LineCount();
    store->UpdatePurchasablePacks({a, b, noHash});
    const std::vector<std::string> lines = log.Lines();
    std::vector<std::string> added(lines.begin() + static_cast<long>(before), lines.end());
    ASSERT_FALSE(added.empty());
    EXPECT_TRUE(std::any_of(added.begin(), added.end(),
                            [](const std::string& l)
                            { return l.find("Update packs 3") != std::string::npos; }));
    EXPECT_FALSE(std::any_of(added.begin(), added.end(),
                             [](const std::string& l) { return l.find("Add packs") != std::string::npos; }));

    // A changed record keeps its cart and novelty flags.
    b.mDescription = "changed";
    b.ComputeHash();
    store->UpdatePurchasablePacks({a, b, noHash});
    EXPECT_EQ(Stored(Db(), 2, "description"), "changed");
    EXPECT_EQ(Stored(Db(), 2, "in_cart"), "1");
    EXPECT_EQ(Stored(Db(), 2, "is_new"), "0");

    // A pack that leaves and comes back starts over.
    store->UpdatePurchasablePacks({a, noHash});
    EXPECT_TRUE(log.Contains("Delete packs 2"));
    store->UpdatePurchasablePacks({a, b, noHash});
    EXPECT_EQ(Stored(Db(), 2, "in_cart"), "0");
    EXPECT_EQ(Stored(Db(), 2, "is_new"), "1");

    // An empty list deletes every row of the instrument.
    store->UpdatePurchasablePacks({});
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Purchasable_Packs"), 0);
}


TEST_F(CatalogueTest, AnUpdatedPackGetsItsSideRowsAgain)
{
    const auto names = [&](const std::string& sql, std::int32_t id) {
        std::vector<std::string> out;
        for (const auto& row : Rows(Db(), SqlFragment(sql, {std::int64_t{id}})))
            out.push_back(row.empty() ? "" : row[0]);
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::string previews = "SELECT name FROM Purchasable_Packs_Preview WHERE product_id = ?";
    const std::string presets = "SELECT name FROM Purchasable_Packs_Presets WHERE product_id = ?";
    const std::string subgenres = "SELECT s.name FROM Purchasable_Packs_SubGenres l JOIN SubGenres s ON "
                                  "s.key_id = l.subgenre_id WHERE l.product_id = ?";
    const std::string songs = "SELECT d.url FROM Purchasable_Packs_DemoSongs l JOIN Demo_Songs d ON "
                              "d.key_id = l.song_id WHERE l.product_id = ?";
    PresetPackInfo a = MakePack(1, "Alpha");
    a.mPreviewNames = {"Old Preview"};
    a.mPresetNames = {"Old Preset"};
    PresetPackInfo b = MakePack(2, "Beta");
    b.mGenres = {{"Jazz", {"House", "Swing"}}}; // House exists already, under Electronic
    store->UpdatePurchasablePacks({a, b});
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT g.name FROM SubGenres s JOIN Genres g ON g.key_id = s.genre_id "
                                       "WHERE s.name = 'House'")),
              "Electronic")
        << "a subgenre keeps the genre that made it first";
    EXPECT_EQ(names(subgenres, 2), (std::vector<std::string>{"House", "Swing"}));

    // Alpha's record changes: its previews, preset names and subgenre links are made anew; its
    // demo-song links are only added to.
    a.mPreviewNames = {"New Preview"};
    a.mPresetNames = {"New Preset"};
    a.mGenres = {{"Jazz", {"Swing"}}};
    a.mDemoSongs = {{"Other", "other.mp3", "", "https://example.invalid/other.mp3"}};
    a.ComputeHash();
    store->UpdatePurchasablePacks({a, b});
    EXPECT_EQ(names(previews, 1), std::vector<std::string>{"New Preview"});
    EXPECT_EQ(names(presets, 1), std::vector<std::string>{"New Preset"});
    EXPECT_EQ(names(subgenres, 1), std::vector<std::string>{"Swing"});
    EXPECT_EQ(names(songs, 1), (std::vector<std::string>{"https://example.invalid/Alpha.mp3",
                                                         "https://example.invalid/other.mp3"}));
    EXPECT_EQ(names(subgenres, 2), (std::vector<std::string>{"House", "Swing"})) << "Beta is unchanged";

    // Alpha leaves and comes back with another genre: fresh previews, the old links kept besides the new.
    store->UpdatePurchasablePacks({b});
    a.mPreviewNames = {"Back Preview"};
    a.mGenres = {{"Electronic", {"House"}}};
    a.ComputeHash();
    store->UpdatePurchasablePacks({a, b});
    EXPECT_EQ(names(previews, 1), std::vector<std::string>{"Back Preview"});
    EXPECT_EQ(names(subgenres, 1), (std::vector<std::string>{"House", "Swing"}));
}
TEST_F(CatalogueTest, HostileTextsComeBackExactlyAndTheSchemaStays)
{
    const std::vector<std::string> texts = {"it's \"quoted\"",
                                            "'); DROP TABLE Packs;--",
                                            "100%",
                                            "a_b",
                                            "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC",
                                            std::string(10 * 1024, 'x')};
    std::vector<PresetPackInfo> packs;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        PresetPackInfo pack = MakePack(static_cast<std::int32_t>(10 + i), texts[i]);
        pack.mDescription = texts[i];
        pack.mPresetNames = {texts[i]};
        pack.mGenres = {{texts[i], {texts[i] + " sub"}}};
        pack.ComputeHash();
        packs.push_back(pack);
    }
    store->UpdatePurchasablePacks(packs);
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        const std::int32_t id = static_cast<std::int32_t>(10 + i);
        EXPECT_EQ(Stored(Db(), id, "name"), texts[i]);
        EXPECT_EQ(Stored(Db(), id, "description"), texts[i]);
        EXPECT_EQ(Single(Db(), SqlFragment("SELECT name FROM Purchasable_Packs_Presets WHERE product_id = ?",
                                           {std::int64_t{id}})),
                  texts[i]);
    }
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Packs'"), 1);
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Genres"), static_cast<std::int64_t>(texts.size()));
}

TEST(StoreTextForms, DatesParentsAndFlags)
{
    struct DateCase
    {
        const char* text;
        bool ok;
    };
    for (const DateCase& c :
         {DateCase{"2021-Mar-05", true}, DateCase{"2021-03-05", true}, DateCase{"2021/3/5", true},
          DateCase{"not-a-date-time", false}, DateCase{"+infinity", false}, DateCase{"2021-02-30", false},
          DateCase{"", false}})
    {
        boost::gregorian::date date;
        EXPECT_EQ(ParseIssueDate(c.text, date), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(FormatIssueDate(date), "2021-03-05") << c.text;
        }
    }
    EXPECT_EQ(FormatIssueDate(boost::gregorian::date(boost::gregorian::not_a_date_time)), "not-a-date-time");

    const auto parents = ParsePackParents("12,Beta;7,Alpha;9");
    ASSERT_EQ(parents.size(), 3u);
    EXPECT_EQ(parents[0].mName, "");
    EXPECT_EQ(parents[0].mId, 9);
    EXPECT_EQ(parents[1].mName, "Alpha");
    EXPECT_EQ(parents[2].mId, 12);
    const auto none = ParsePackParents("");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].mId, 0);

    EXPECT_TRUE(ReadStoreFlag("1"));
    for (const char* text : {"0", "11", "", "true"})
        EXPECT_FALSE(ReadStoreFlag(text)) << text;
    EXPECT_FALSE(ReadStoreFlag(nullptr));
}

TEST(StoreCartTotal, PricesAddUpInTheFirstCurrency)
{
    struct Case
    {
        std::vector<std::string> prices;
        std::int32_t count;
        const char* text;
    };
    const Case cases[] = {
        {{}, 0, "----"},
        {{"$ 9.99", "$ 5.01"}, 2, "$ 15"},
        {{"9,99 \xE2\x82\xAC", "5,00 \xE2\x82\xAC"}, 2, "14.99 \xE2\x82\xAC"},
        {{"$12345.67"}, 1, "$ 12345.7"},
        {{"$ 9.99", "free"}, 2, "$ 9.99"}, // no digit: adds nothing
        {{"$ 1e39", "$ 2"}, 2, "$ 2"},     // too large for a float: adds nothing
        {{"19.9"}, 1, "19.9 "}, // no currency: the blank before it stays
    };
    for (const Case& c : cases)
    {
        const CartTotal total = ComputeCartTotal(c.prices);
        EXPECT_EQ(total.count, c.count);
        EXPECT_EQ(total.text, c.text);
    }
}

/// A library with the factory bank "Alpha" of one preset.
class PackFilesTest : public Testing::StoreFixture
{
protected:
    void WriteLibrary() override
    {
        Testing::WritePresetFile(root, "Alpha", "One", true);
        // A user's own bank that happens to carry a store pack's name.
        Testing::WritePresetFile(root, "Gamma", "Mine", false);
    }
};

TEST_F(PackFilesTest, LookupsAndTheirMissLines)
{
    LogCapture log({"soundstore", "database"});
    store->UpdatePurchasablePacks({MakePack(1, "Alpha"), MakePack(2, "Beta")});
    store->ReloadPackShortInfos();
    EXPECT_EQ(store->GetPackProductId("Beta"), 2);
    EXPECT_EQ(store->GetPackName(1), "Alpha");
    EXPECT_EQ(store->GetPresetPackShortInfo("Alpha").mLocalPresetCount, 1);
    EXPECT_EQ(store->GetPackProductId("Nope"), -1);
    EXPECT_TRUE(log.Contains("[GetPackProductId] Cannot find pack Nope"));
    EXPECT_EQ(store->GetPackName(99), "");
    EXPECT_TRUE(log.Contains("[GetPackName] Cannot find pack 99"));
    EXPECT_FALSE(store->PackIsFree(99));
    EXPECT_TRUE(log.Contains("[PackIsFree] Cannot find pack 99"));
    EXPECT_EQ(store->GetPresetPackShortInfo("Nope").mProductId, 0);
    EXPECT_TRUE(log.Contains("No short info found for the preset pack Nope"));

    EXPECT_EQ(store->GetGenreOfSubGenre("House"), std::optional<std::string>("Electronic"));
    EXPECT_EQ(store->GetGenreOfSubGenre("Polka"), std::nullopt);
    EXPECT_EQ(store->GetSubGenresOfGenre("Electronic"), std::vector<std::string>{"House"});
}

TEST_F(PackFilesTest, LookupsRefuseWhileTheCacheIsRebuilt)
{
    store->UpdatePurchasablePacks({MakePack(1, "Alpha"), MakePack(2, "Beta")});
    Db().execute("UPDATE Purchasable_Packs SET is_free = 1, in_cart = 1");
    store->ReloadPackShortInfos();
    ASSERT_TRUE(store->PackIsFree(2));
    struct Case
    {
        const char* line;
        std::function<bool()> missed; ///< the lookup, true when it gave its miss value
    };
    const std::vector<Case> cases = {
        {"PackIsFree called during update for productid 2", [&] { return !store->PackIsFree(2); }},
        {"PackIsInCart called during update for productid 2", [&] { return !store->PackIsInCart(2); }},
        {"GetPackName called during update for productid 2", [&] { return store->GetPackName(2).empty(); }},
        {"GetPackProductId during update for pack Beta", [&] { return store->GetPackProductId("Beta") == -1; }},
        {"GetPresetPackShortInfo during update for pack Beta",
         [&] { return store->GetPresetPackShortInfo("Beta").mProductId == 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        LogCapture log({"database", "soundstore"});
        bool missed = false;
        store->SetShortInfoReloadProbeForTesting([&] { missed = c.missed(); });
        store->ReloadPackShortInfos();
        store->SetShortInfoReloadProbeForTesting({});
        EXPECT_TRUE(missed);
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_FALSE(log.Contains("Cannot find pack")) << "a refusal, not a miss";
        EXPECT_FALSE(c.missed()) << "answered again after the rebuild";
    }
    LogCapture log({"soundstore"});
    EXPECT_FALSE(store->PackIsInCart(99));
    EXPECT_TRUE(log.Contains("[PackIsInCart] Cannot find pack 99"));
}

TEST_F(PackFilesTest, APresetsCommentIsFoundByItsPath)
{
    const std::string path = Single(Db(), SqlFragment("SELECT p.file_path FROM Preset_Id p JOIN Packs k ON "
                                                      "k.key_id = p.pack WHERE k.name = 'Alpha'"));
    ASSERT_FALSE(path.empty());
    Db().execute(SqlFragment("UPDATE Preset_Id SET comment = 'bright keys' WHERE file_path = ?", {path}));
    EXPECT_EQ(store->GetPresetComment(path), "bright keys");
    EXPECT_EQ(store->GetPresetComment(path + ".missing"), "");
    EXPECT_EQ(store->GetPresetComment(""), "");
}

TEST_F(PackFilesTest, TheInstallMarkerGoesOnlyWithAnEmptyBank)
{
    const fs::path alpha = fs::path(store->GetPresetFolderPath()) / "Alpha.json";
    const fs::path beta = fs::path(store->GetPresetFolderPath()) / "Beta.json";
    ASSERT_TRUE(WritePackInfoFile(alpha, {"1", false}));
    ASSERT_TRUE(WritePackInfoFile(beta, {"1", false}));
    // No catalogue at all (offline): the short record misses, the bank still has its preset.
    EXPECT_TRUE(store->IsPackInstalled("Alpha"));
    EXPECT_TRUE(fs::exists(alpha));
    // No preset in a bank of that name: the marker is stale.
    EXPECT_FALSE(store->IsPackInstalled("Beta"));
    EXPECT_FALSE(fs::exists(beta));
    EXPECT_FALSE(store->IsPackInstalled("Beta"));

    // A user bank of the pack's name holds none of the pack's presets: the marker is stale too.
    const fs::path gamma = fs::path(store->GetPresetFolderPath()) / "Gamma.json";
    ASSERT_TRUE(WritePackInfoFile(gamma, {"1", false}));
    EXPECT_FALSE(store->IsPackInstalled("Gamma"));
    EXPECT_FALSE(fs::exists(gamma));
}

TEST_F(PackFilesTest, AnInstalledPacksActionDoesNothing)
{
    store->UpdatePurchasablePacks({MakePack(1, "Alpha"), MakePack(2, "Beta")});
    ASSERT_TRUE(WritePackInfoFile(fs::path(store->GetPresetFolderPath()) / "Alpha.json", {"1", false}));
    store->ReloadPackShortInfos();
    ASSERT_TRUE(store->IsPackInstalled("Alpha"));
    for (const auto& [name, acts] : {std::pair<std::string, bool>{"Alpha", false}, {"Beta", true}})
    {
        SCOPED_TRACE(name);
        LogCapture log({"timing"});
        store->PackAction(name);
        EXPECT_EQ(log.Contains("[SoundStore] Install pack " + name + " starting..."), acts);
    }
}

TEST_F(PackFilesTest, HostileNamesTouchNothingOutsideTheirFolders)
{
    LogCapture log({"soundstore"});
    const fs::path outside = tree.Path("x.json");
    std::ofstream(outside) << "{}";
    for (const std::string& name :
         {std::string("../x"), std::string("a/b"), std::string(""), std::string("..")})
    {
        EXPECT_FALSE(store->IsPackInstalled(name)) << name;
        EXPECT_FALSE(store->IsPackDownloaded(name)) << name;
        EXPECT_FALSE(store->SetDownloadedPackPreview(name, true)) << name;
    }
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(log.Contains("refused pack name"));
}

TEST_F(PackFilesTest, DownloadedPackFilesAreReadAndABrokenOneIsLeftAsItWas)
{
    std::string error;
    ASSERT_TRUE(CreateTemporaryFolder(store->GetTemporaryFolder(), error)) << error;
    const fs::path file = store->GetTemporaryFolder() / "Alpha" / "Presets" / "Alpha.json";
    EXPECT_FALSE(store->DownloadedPackIsPreview("Alpha", false));
    ASSERT_TRUE(WritePackInfoFile(file, {"2", true}));
    EXPECT_TRUE(store->IsPackDownloaded("Alpha"));
    EXPECT_TRUE(store->DownloadedPackIsPreview("Alpha", true));
    EXPECT_TRUE(store->SetDownloadedPackPreview("Alpha", false));
    JsonData::PresetPack read;
    ASSERT_TRUE(ReadPackInfoFile(file, read));
    EXPECT_EQ(read.version, "2");
    EXPECT_FALSE(read.is_preview);

    // A write that fails is reported, and the file keeps what it held.
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kRenameFailed);
    EXPECT_FALSE(store->SetDownloadedPackPreview("Alpha", true));
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
    ASSERT_TRUE(ReadPackInfoFile(file, read));
    EXPECT_FALSE(read.is_preview);

    LogCapture log({"preset"});
    std::ofstream(file, std::ios::trunc) << "{ broken";
    EXPECT_FALSE(store->DownloadedPackIsPreview("Alpha", false));
    EXPECT_FALSE(store->DownloadedPackIsPreview("Alpha", true));
    EXPECT_FALSE(store->SetDownloadedPackPreview("Alpha", true));
    EXPECT_TRUE(log.Contains("[INVALID JSON]"));
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{ broken");
}

TEST_F(PackFilesTest, ADownloadedPreviewJoinsTheLibraryOnlyWhileTheBrowserListsNothing)
{
    store->UpdatePurchasablePacks({MakePack(1, "Alpha"), MakePack(2, "Beta")});
    std::string error;
    ASSERT_TRUE(CreateTemporaryFolder(store->GetTemporaryFolder(), error)) << error;
    const fs::path presets = store->GetTemporaryFolder() / "Beta" / "Presets";
    ASSERT_TRUE(WritePackInfoFile(presets / "Beta.json", {"1", true}));
    Testing::WritePresetFile(presets, "Beta", "Preview One", true);
    store->setStoreComponent(&page);
    store->ReloadPackShortInfos();
    store->packsList.SetSelectedNames({"Beta"}, false);
    store->InitCurrentPresetPackInfo();
    ASSERT_EQ(store->GetCurrentPack().mName, "Beta");

    // The browser's own result list decides, not the store's preset list.
    struct Case
    {
        const char* what;
        bool browserListsSomething;
        bool storeListsSomething;
        std::int64_t added;
    };
    const std::string downloaded = "SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%/Beta/Presets/%'";
    for (const Case& c : {Case{"the browser lists nothing", false, true, 1},
                          Case{"the browser lists presets", true, false, 0}})
    {
        SCOPED_TRACE(c.what);
        Db().execute(SqlFragment("DELETE FROM Preset_Id WHERE file_path LIKE '%/Beta/Presets/%'"));
        store->GetModel().results.assign(c.browserListsSomething ? 1 : 0, ResultRow{});
        results.rows.assign(c.storeListsSomething ? 1 : 0, StorePresetRow{});
        EXPECT_TRUE(store->CurrentPackPreviewDownloaded());
        EXPECT_EQ(Count(Db(), SqlFragment(downloaded)), c.added);
    }

    // The content of a preview is not the pack's; once the download is the full pack it is,
    // and joins the library on the same condition.
    Db().execute(SqlFragment("DELETE FROM Preset_Id WHERE file_path LIKE '%/Beta/Presets/%'"));
    store->GetModel().results.clear();
    EXPECT_FALSE(store->CurrentPackContentAvailable());
    EXPECT_EQ(Count(Db(), SqlFragment(downloaded)), 0);
    ASSERT_TRUE(store->SetDownloadedPackPreview("Beta", false));
    for (const Case& c : {Case{"the browser lists presets", true, false, 0},
                          Case{"the browser lists nothing", false, true, 1}})
    {
        SCOPED_TRACE(std::string("full pack, ") + c.what);
        store->GetModel().results.assign(c.browserListsSomething ? 1 : 0, ResultRow{});
        results.rows.assign(c.storeListsSomething ? 1 : 0, StorePresetRow{});
        EXPECT_TRUE(store->CurrentPackContentAvailable());
        EXPECT_EQ(Count(Db(), SqlFragment(downloaded)), c.added);
    }
}

TEST_F(PackFilesTest, TheTemporaryFolderLiesUnderTheWritableResourcesAndGoesWithTheStore)
{
    const fs::path folder = store->GetTemporaryFolder();
    EXPECT_EQ(folder.parent_path(), fs::path(resources) / "tmp");
    EXPECT_TRUE(std::regex_match(folder.filename().string(),
                                 std::regex("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}")))
        << folder;
    std::string error;
    ASSERT_TRUE(CreateTemporaryFolder(folder, error));
    std::ofstream(folder / "file") << "x";
    store.reset();
    EXPECT_FALSE(fs::exists(folder));
}

TEST(TemporaryFolderTest, NamesAreDrawnAgainWhileTakenAndFailuresAreLogged)
{
    TempTree tree;
    LogCapture log({"soundstore"});
    tree.Touch("tmp/aaaa-0000-0000-0000", "taken");
    fs::create_directories(tree.Path("tmp/bbbb-0000-0000-0000"));
    std::vector<std::string> names{"aaaa-0000-0000-0000", "bbbb-0000-0000-0000", "cccc-0000-0000-0000"};
    size_t next = 0;
    EXPECT_EQ(MakeTemporaryFolderPath(tree.Root(), [&] { return names[next++]; }),
              fs::path(tree.Path("tmp/cccc-0000-0000-0000")));
    EXPECT_EQ(next, 3u);

    EXPECT_TRUE(MakeTemporaryFolderPath("", [] { return std::string("x"); }).empty());
    EXPECT_TRUE(MakeTemporaryFolderPath(tree.Root(), [] { return std::string(300, 'x'); }).empty());
    EXPECT_TRUE(log.Contains("SoundStoreController: failed to get temporary directory path: "));

    // A path the file system refuses (a name over its length limit) is logged and gives false.
    const fs::path refused = fs::path(tree.Root()) / std::string(300, 'x');
    EXPECT_FALSE(RemoveFolderIfExists(refused));
    const std::error_code tooLong = std::make_error_code(std::errc::filename_too_long);
    EXPECT_TRUE(log.HasMessage("soundstore", CLog::kError,
                               "Failed to remove folder " + refused.string() + " : " + tooLong.message() +
                                   " (error code " + std::to_string(tooLong.value()) + ")"));
    EXPECT_TRUE(RemoveFolderIfExists(tree.Path("absent"))) << "a folder that is not there";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
