// The catalogue tables and their update, the text forms of the store rows, the cart total and
// the pack lookups and markers, on a real database.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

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
        {{"19.9"}, 1, "19.9"},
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
    EXPECT_TRUE(log.Contains("Failed to remove folder " + refused.string() + " : "));
    EXPECT_TRUE(log.Contains(" (error code "));
    EXPECT_TRUE(RemoveFolderIfExists(tree.Path("absent"))) << "a folder that is not there";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
