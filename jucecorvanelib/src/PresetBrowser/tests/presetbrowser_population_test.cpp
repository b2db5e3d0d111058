/*
 * Checks how a preset library on disk becomes rows in the browser's database. The tests write
 * preset files into a temporary tree, load what the database already knows into a map, let the
 * index scan a folder or run a whole population, and then read the tables with plain SQL. Later
 * fixtures do the same through the library controller, with a background population, a second
 * instance or process on the same file, and legacy playlist folders that turn into playlist files.
 * The stop flag and the read-back hook are shared state: tests that set them also put them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <utility>

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModelRows.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"
#include "platform/linux/KnownFolders.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Testing::Count;
using Testing::IndexFlags;
using Testing::Rows;
using Testing::Single;
using Testing::WritePresetFile;

// Two of these maps compared with each other show that no row was added, lost or given a new key,
// which row counts alone would not show.
std::map<std::string, std::string> KeysByPath(Database& db)
{
    std::map<std::string, std::string> keys;
    for (const auto& row : Rows(db, "SELECT file_path, key_id FROM Preset_Id"))
        keys[row[0]] = row[1];
    return keys;
}

std::string Status(Database& db, const std::string& name)
{
    return Single(db, SqlFragment("SELECT value FROM Status WHERE name = ?", {name}));
}

/// A library under a symbolic link: two instrument folders, factory and user banks, a ".x"
/// file, a broken file, folders the population passes over and misplaced files.
class PopulationTest : public ::testing::Test
{
protected:
    TempTree tree;
    // Leads through the symbolic link, while the rows hold resolved paths; comparisons with
    // file_path therefore go through Canonical.
    fs::path root;
    fs::path own;
    // The index is built with references to these flags, so changing flags.stop in a test acts on
    // the index already made.
    IndexFlags flags;
    std::unique_ptr<PresetBrowserModel> model;
    std::unique_ptr<PresetIndex> index;

    void SetUp() override
    {
        tree.MakeDir("real");
        // The files lie under "real" and the library is opened as "link". A row's path thus shows
        // whether links were resolved before it was stored.
        fs::create_directory_symlink(tree.Path("real"), tree.Path("link"));
        root = tree.Path("link");
        own = root / GetProductInstrumentName();
        WritePresetFile(root, "Factory Bank", "Piano A", true);
        WritePresetFile(root, "Factory Bank", "Piano B", true);
        WritePresetFile(root, "My Bank", "User One");
        WritePresetFile(root, "Other Bank", "Other One", false, Testing::kOtherInstrument);
        // These four files and the plain one must yield no row: a leading dot, content that is no
        // preset, and places that are not inside a bank folder.
        tree.Touch("real/" + GetProductInstrumentName() + "/User/My Bank/.x", "hidden");
        tree.Touch("real/" + GetProductInstrumentName() + "/User/My Bank/Broken", "not a preset");
        tree.Touch("real/" + GetProductInstrumentName() + "/User/Loose", "in a kind folder");
        tree.Touch("real/" + GetProductInstrumentName() + "/Loose", "in the instrument folder");
        tree.Touch("real/plain file", "x");
        // Another case is another folder: "shared" is scanned.
        for (const char* copy : {"FactoryEdit", "tmp", "Shared", "shared"})
        {
            fs::create_directories(root / copy / "User");
            fs::copy(own / "User" / "My Bank", root / copy / "User" / "My Bank", fs::copy_options::recursive);
        }
        Open();
    }

    void Open()
    {
        // The index refers to the model, so it goes first. The new model is built before the
        // assignment destroys the old one, so for a moment two are open on the same file; a test
        // that deletes the database must reset both beforehand.
        index.reset();
        model = std::make_unique<PresetBrowserModel>((root / "db.db3").string(), std::vector<std::string>{});
        index = std::make_unique<PresetIndex>(*model, flags.stop, flags.background);
    }

    PresetIndex::PopulationContext Context()
    {
        PresetIndex::PopulationContext context;
        // Built from the current model's instrument keys, so a test that opens a new model takes a
        // new context afterwards.
        context.instrumentFilter = BuildInstrumentFilter(model->instrumentKeys, false);
        return context;
    }

    Database& Db() { return model->GetDatabase(); }
    std::int64_t PresetCount() { return Count(Db(), "SELECT COUNT(*) FROM Preset_Id"); }
    // Throws when the path does not exist. For a deleted file, resolve the path beforehand or
    // resolve its folder and append the name.
    std::string Canonical(const fs::path& path) { return fs::canonical(path).generic_string(); }
};

TEST_F(PopulationTest, FillsTheRowsAndARerunKeepsEveryKey)
{
    // Starts from "1" so that the "0" read after the population is known to have been written by
    // it.
    model->SetStatus(kStatusDbUpdate, "1");
    const bool changed = index->PopulateDatabase(Context());
    EXPECT_TRUE(changed);

    // Factory 2 + user 1 + other instrument 1 + the lower-case "shared" folder 1.
    EXPECT_EQ(PresetCount(), 5);
    const auto keys = KeysByPath(Db());
    EXPECT_EQ(keys.count(Canonical(own / "User/My Bank/User One")), 1u);
    EXPECT_EQ(keys.count(Canonical(root / "shared/User/My Bank/User One")), 1u);
    for (const auto& [path, key] : keys)
    {
        // The resolved root is named "real", so the texts include it. The check is on the path,
        // since the copies carry the same preset name as the accepted file.
        for (const char* skipped : {"/real/FactoryEdit/", "/real/tmp/", "/real/Shared/"})
            EXPECT_EQ(path.find(skipped), std::string::npos) << path;
    }
    EXPECT_EQ(Status(Db(), kStatusDbUpdate), "0");
    EXPECT_EQ(Status(Db(), kStatusUpdateCounter), "0");
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT p.factory FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack "
                                       "WHERE pi.name = 'Piano A'")),
              "1");
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Preset_Id WHERE type_v2 = 0 OR subtype_v2 = 0"), 0);
    // One row per preset in this fixture, hence the same 5 as the preset count.
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Preset_Characteristics"), 5);
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Tags_V2"), 7);
    // "Shared" is passed over as a preset folder and still receives the tag files.
    EXPECT_TRUE(fs::exists(root / "Shared/Tags/Red.json"));

    // A second start: nothing is queued and every key stays.
    Open();
    // ProcessPresetsFiles compares the files on disk with this map, so it has to be filled from
    // the database first; with an empty map the files would count as new.
    KnownPresetFiles known;
    index->FillPathsAndStamps(known, 105);
    EXPECT_FALSE(index->ProcessPresetsFiles(own.generic_string(), known, "", false));
    EXPECT_FALSE(index->PopulateDatabase(Context()));
    EXPECT_EQ(KeysByPath(Db()), keys);
}

TEST_F(PopulationTest, AKnownFileWithoutAStoredTimeIsNeitherUpdatedNorForgotten)
{
    ASSERT_TRUE(index->PopulateDatabase(Context()));
    const std::string path = Canonical(own / "User/My Bank/User One");
    // An empty stored time cannot match the file's real one. It must not be taken for a change, or
    // the file would be read again at each start.
    Db().execute(SqlFragment("UPDATE Preset_Id SET time_last_save = ? WHERE file_path = ?", {std::string(), path}));
    KnownPresetFiles known;
    index->FillPathsAndStamps(known, 105);
    ASSERT_EQ(known.count(path), 1u);
    // In a known entry, first is the stored time and second the row's key.
    ASSERT_EQ(known.at(path).first, "");
    EXPECT_FALSE(index->ProcessPresetsFiles(own.generic_string(), known, "", false));
    EXPECT_EQ(known.count(path), 1u);
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT time_last_save FROM Preset_Id WHERE file_path = ?", {path})), "");
}

TEST_F(PopulationTest, KnownFilesAreThoseOfOneInstrumentOrOfEveryInstrument)
{
    ASSERT_TRUE(index->PopulateDatabase(Context()));
    // COALESCE turns a missing time into an empty text, so that the rows can be compared with the
    // map's text values.
    const auto rows = Rows(Db(), "SELECT file_path, COALESCE(time_last_save, ''), key_id, instrument_key FROM Preset_Id");
    std::set<std::string> instruments;
    for (const auto& row : rows)
        instruments.insert(row[3]);
    ASSERT_GE(instruments.size(), 2u) << "the fixture has two instruments";
    // Adds the value that stands for no restriction, so one loop covers both single instruments
    // and the whole table.
    instruments.insert(std::to_string(kAnyInstrumentKey));
    for (const std::string& instrument : instruments)
    {
        KnownPresetFiles expected;
        // The expectation is worked out from the raw rows by the rule under test: a row belongs
        // when its instrument matches or any instrument was asked for.
        for (const auto& row : rows)
            if (std::stoi(instrument) == kAnyInstrumentKey || row[3] == instrument)
                expected.emplace(row[0], std::make_pair(row[1], row[2]));
        KnownPresetFiles known;
        index->FillPathsAndStamps(known, std::stoi(instrument));
        EXPECT_EQ(known, expected) << instrument;
    }
}

TEST_F(PopulationTest, AnAddedFileTakesItsTimeOrNowAndJoinsAnOpenTransaction)
{
    const std::string present = WritePresetFile(root, "Added", "Present").generic_string();
    // This file is not created, so a time of 0 cannot be replaced by the file's own time and the
    // current time is used.
    const std::string missing = (own / "User/Added/Missing").generic_string();
    const auto storedTime = [this](const std::string& path) {
        // Normalises the path instead of calling Canonical, which would throw for the paths here
        // that have no file.
        return Single(Db(), SqlFragment("SELECT time_last_save FROM Preset_Id WHERE file_path = ?",
                                        {PresetBrowserModel::NormalizePresetPath(path)}));
    };
    index->AddPresetFromFile(PresetDataId("Added", "Present", "Lead", "D"), present, 0, true);
    EXPECT_EQ(storedTime(present), std::to_string(GetFileTimeSeconds(present)));
    // The clock may move on during the call, so the stored time is held between a reading before
    // it and one after it.
    const std::int64_t before = BrowserModelRows::NowSeconds();
    index->AddPresetFromFile(PresetDataId("Added", "Missing", "Lead", "D"), missing, 0, true);
    const std::int64_t stored = std::stoll(storedTime(missing));
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, BrowserModelRows::NowSeconds());
    // Adds a path that already has a row: a time other than 0 replaces the stored one and is
    // preferred to the file's.
    index->AddPresetFromFile(PresetDataId("Added", "Present", "Lead", "D"), present, 1234, true);
    EXPECT_EQ(storedTime(present), "1234");

    // Inside a transaction already open the rows go with it.
    const std::string joined = (own / "User/Added/Joined").generic_string();
    {
        // Left without a commit, so its end rolls everything back. Had the call inside committed
        // on its own, the row would still be there after the block.
        ScopedTransaction outer(Db());
        ASSERT_TRUE(outer.IsBegun());
        index->AddPresetFromFile(PresetDataId("Added", "Joined", "Lead", "D"), joined, 7, true);
        // Read on the same connection, which sees its own uncommitted rows; this proves the row
        // was written before the rollback removed it.
        EXPECT_EQ(storedTime(joined), "7");
    }
    EXPECT_EQ(Count(Db(), SqlFragment("SELECT COUNT(*) FROM Preset_Id WHERE file_path = ?",
                                      {PresetBrowserModel::NormalizePresetPath(joined)})),
              0);
}

TEST_F(PopulationTest, FactoryPresetsOfARenamedInstrumentAreMarked)
{
    // Its bank is named "Factory", unlike the fixture's "Factory Bank". That difference decides
    // which preset is marked at the end.
    WritePresetFile(root, "Factory", "Piano C", true);
    ASSERT_TRUE(index->PopulateDatabase(Context()));
    // The files as a library still under the instrument's former folder name holds them.
    Db().execute("UPDATE Preset_Id SET file_path = '/lib/preset/Tessaro2/Factory/' || key_id");
    // GROUP_CONCAT over no rows is NULL; COALESCE makes that an empty text, which here means that
    // nothing is marked.
    const std::string marked = "SELECT COALESCE(GROUP_CONCAT(name), '') FROM Preset_Id WHERE instrument_renamed = 1";

    index->RefreshRenamedAndUntypedPresets({});
    EXPECT_EQ(Single(Db(), marked), "");
    // Maps a former name that does not occur in the paths, so nothing may be marked even though
    // the target instrument is the right one.
    index->RefreshRenamedAndUntypedPresets({{"Tessaro1", GetInstrumentName(73, true)}});
    EXPECT_EQ(Single(Db(), marked), "");
    // Only the product's presets in one of its factory packs ("Factory Bank" is not one).
    index->RefreshRenamedAndUntypedPresets(
        {{"Old Name", "no such instrument"}, {"Tessaro2", GetInstrumentName(73, true)}});
    EXPECT_EQ(Single(Db(), marked), "Piano C");
}

TEST_F(PopulationTest, ATouchedFileIsUpdatedWithItsKeyAndADeletedOneGoesWithItsLinks)
{
    index->PopulateDatabase(Context());
    const fs::path touched = own / "User/My Bank/User One";
    const fs::path deleted = own / "Factory/Factory Bank/Piano B";
    const auto keys = KeysByPath(Db());
    // Both keys are looked up while the files still exist, because Canonical throws once "Piano B"
    // is deleted.
    const std::string touchedKey = keys.at(Canonical(touched));
    const std::string deletedKey = keys.at(Canonical(deleted));
    // The fixture gives its presets no tags, so a link is added; otherwise the check of
    // Preset_Tags_V2 below would hold even if tag links were left behind.
    Db().execute(SqlFragment("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (?, 1, '1')",
                             {KeyValue(deletedKey)}));

    // Stored times are whole seconds, so a file touched within the same second would look
    // unchanged. Its time is therefore moved on explicitly.
    Testing::TouchLater(touched, 5);
    fs::remove(deleted);
    KnownPresetFiles known;
    index->FillPathsAndStamps(known, 105);
    // Removal of missing files is a separate pass over the rows; the folder scan after it deals
    // with the files that are there.
    index->RemoveMissingPresets(BuildInstrumentFilter(model->instrumentKeys, false));
    EXPECT_TRUE(index->ProcessPresetsFiles(own.generic_string(), known, "", false));

    const auto after = KeysByPath(Db());
    // An update in place keeps the key, and with it the tags and playlist entries that refer to
    // the preset by key.
    EXPECT_EQ(after.at(Canonical(touched)), touchedKey);
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT time_last_save FROM Preset_Id WHERE key_id = ?", {KeyValue(touchedKey)})),
              std::to_string(GetFileTimeSeconds(touched)));
    // The file is gone, so its folder is resolved and the name appended as text.
    EXPECT_EQ(after.count(Canonical(own / "Factory/Factory Bank") + "/Piano B"), 0u);
    for (const char* table : {"Preset_Tags_V2", "Preset_Characteristics", "Preset_Metadata"})
        EXPECT_EQ(Count(Db(), SqlFragment(std::string("SELECT COUNT(*) FROM ") + table + " WHERE preset_key = ?",
                                          {KeyValue(deletedKey)})),
                  0)
            << table;
    // The rows changed: the counter moved on.
    EXPECT_NE(Status(Db(), kStatusUpdateCounter), "");
}

TEST_F(PopulationTest, AMovedFactoryLinkLeavesOnlyTheRowsOfItsNewTarget)
{
    // "Factory" becomes a link into one bundle, then into another with other presets; the first
    // bundle's files stay where they are.
    const fs::path first = tree.Path("bundleA"), second = tree.Path("bundleB");
    for (const char* name : {"Old 1", "Old 2", "Old 3"})
        WritePresetFile(first, "Factory Bank", name, true);
    WritePresetFile(second, "Factory Bank", "New 1", true);
    WritePresetFile(second, "Other Bank", "New 2", true);
    // The real folder has to make way before a link of the same name can be created.
    fs::remove_all(own / "Factory");
    fs::create_directory_symlink(first / GetProductInstrumentName() / "Factory", own / "Factory");
    const auto factoryRows = [&] {
        return Count(Db(), "SELECT COUNT(*) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack "
                           "WHERE p.factory = 1");
    };
    index->PopulateDatabase(Context());
    ASSERT_EQ(factoryRows(), 3);
    // User One, Other One and the copy under "shared": three rows beside three factory rows, so 6
    // now and 5 after the link has moved to a bundle with two presets.
    const std::int64_t others = PresetCount() - 3;

    // Removing a symbolic link leaves its target alone. The first bundle's files still exist, so
    // testing whether a stored path exists would keep their rows; they must go because the library
    // no longer leads to them.
    fs::remove(own / "Factory");
    fs::create_directory_symlink(second / GetProductInstrumentName() / "Factory", own / "Factory");
    Open();
    index->PopulateDatabase(Context());
    EXPECT_EQ(factoryRows(), 2);
    EXPECT_EQ(PresetCount(), others + 2) << "the user and other rows stay";
    const auto keys = KeysByPath(Db());
    EXPECT_EQ(keys.count(Canonical(own / "Factory/Other Bank/New 2")), 1u);
    EXPECT_EQ(keys.count(Canonical(first / GetProductInstrumentName() / "Factory/Factory Bank/Old 1")), 0u);
}

TEST_F(PopulationTest, TheBankFilterComparesWholeNamesIgnoringCase)
{
    KnownPresetFiles known;
    // "My Ban" is a beginning of the bank's name and "My Bankx" is longer by one letter. A
    // comparison by prefix in either direction would let one of them through.
    EXPECT_FALSE(index->ProcessPresetsFiles(own.generic_string(), known, "My Ban", false));
    EXPECT_FALSE(index->ProcessPresetsFiles(own.generic_string(), known, "My Bankx", false));
    EXPECT_EQ(PresetCount(), 0);
    // The last argument asks for the presets to be stored hidden, as the row's hide flag of "1"
    // confirms.
    EXPECT_TRUE(index->ProcessPresetsFiles(own.generic_string(), known, "my bank", true));
    const auto rows = Rows(Db(), "SELECT name, hide_in_browser FROM Preset_Id");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "User One");
    EXPECT_EQ(rows[0][1], "1");
}

TEST_F(PopulationTest, AMissingFolderIsReportedAndChangesNothing)
{
    // Has to exist before the scan, since it is to catch what is logged during it.
    LogCapture log({"preset"});
    KnownPresetFiles known;
    EXPECT_FALSE(index->ProcessPresetsFiles((root / "none").generic_string(), known, "", false));
    EXPECT_TRUE(log.Contains("[DIR NOT FOUND] Cannot process presets "));
}

/// A readable preset at `path`, its name and bank those of its place.
fs::path WritePresetAt(const fs::path& path, std::int32_t instrument = kProductInstrumentId, float variation = -1.0f)
{
    // Bank and name are taken from the path, so the stored identity agrees with the place and a
    // scan has no reason to rewrite the file.
    PresetData preset(PresetDataId(path.parent_path().filename().string(), path.filename().string(), "Lead", "Designer"));
    preset.id.instrumentId = instrument;
    preset.id.subtype = "Solo Lead";
    // A negative value, the default, means that the preset carries no variation parameter at all.
    if (variation >= 0.0f)
    {
        // The header names the first variation; the parameter tells the one the preset uses.
        preset.id.instrumentVariation = 0;
        preset.paramValues["Variations"] = variation;
    }
    // GoogleTest's ASSERT macros need a void function, so a failure in this helper is reported by
    // throwing.
    if (!PresetData::WritePresetFile(path, preset))
    {
        throw std::runtime_error("cannot write the fixture preset " + path.string());
    }
    return path;
}

TEST_F(PopulationTest, OnlyTheFilesOfABankFolderWithoutALeadingDotAreRead)
{
    struct Case
    {
        const char* place; // under the instrument folder
        bool stored;
    };
    // The four files are readable presets, so their place or name decides. "A.Dot" shows that a
    // dot counts just at the start; the last two lie one and two levels too high.
    const Case cases[] = {
        {"User/My Bank/.Dotted", false},
        {"User/My Bank/A.Dot", true},
        {"User/Loose Preset", false},
        {"Loose Preset", false},
    };
    for (const Case& c : cases)
    {
        const fs::path file = WritePresetAt(own / c.place);
        KnownPresetFiles known;
        // Filled anew per row, because each scan before this one has stored presets that the next
        // should recognise.
        index->FillPathsAndStamps(known, kAnyInstrumentKey);
        index->ProcessPresetsFiles(own.generic_string(), known, "", false);
        EXPECT_EQ(Count(Db(), SqlFragment("SELECT COUNT(*) FROM Preset_Id WHERE file_path = ?", {Canonical(file)})),
                  c.stored ? 1 : 0)
            << c.place;
    }
}

TEST_F(PopulationTest, ThePartInstrumentsOfTwoPartPresetsJoinTheInstruments)
{
    struct Case
    {
        std::int32_t instrument;
        std::int32_t part1;
        std::int32_t part2;
        bool partsAdded;
    };
    // Part numbers differ from row to row, so a part found in the table was put there by its own
    // row. A part of 0 stands for none and is skipped below. The last row has parts too, but its
    // instrument is not one whose parts are added.
    const Case cases[] = {
        {1, 20, 21, true},
        {50, 22, 0, true},
        {60, 0, 23, true},
        {Testing::kOtherInstrument, 24, 25, false},
    };
    for (const Case& c : cases)
    {
        PresetData preset(PresetDataId("Parts", "Parts " + std::to_string(c.instrument), "Lead", "Designer"));
        preset.id.instrumentId = c.instrument;
        preset.id.instrumentPart1 = c.part1;
        preset.id.instrumentPart2 = c.part2;
        preset.id.subtype = "Solo Lead";
        const fs::path folder = root / GetInstrumentName(static_cast<std::uint32_t>(c.instrument), true);
        // Written directly and not through the fixture helper, because the part instruments must
        // be set on the preset first.
        ASSERT_TRUE(PresetData::WritePresetFile(folder / "User" / "Parts" / preset.id.name, preset));
        KnownPresetFiles known;
        index->FillPathsAndStamps(known, kAnyInstrumentKey);
        ASSERT_TRUE(index->ProcessPresetsFiles(folder.generic_string(), known, "", false)) << c.instrument;
        EXPECT_EQ(Count(Db(), SqlFragment("SELECT COUNT(*) FROM Instruments WHERE key_id = ?",
                                          {static_cast<std::int64_t>(c.instrument)})),
                  1);
        for (const std::int32_t part : {c.part1, c.part2})
            if (part != 0)
            {
                EXPECT_EQ(Count(Db(), SqlFragment("SELECT COUNT(*) FROM Instruments WHERE key_id = ?",
                                                  {static_cast<std::int64_t>(part)})),
                          c.partsAdded ? 1 : 0)
                    << c.instrument << " part " << part;
            }
    }
}

TEST_F(PopulationTest, PresetsWithoutATypeOrSubtypeAreReadAgainInBatchesOf31)
{
    // With the fixture's two pianos and User One this makes 43 rows in the own folder, enough to
    // pass the batch size of 31.
    for (int i = 0; i < 40; ++i)
        WritePresetFile(root, "Batch", "Batch " + std::to_string(i));
    KnownPresetFiles known;
    ASSERT_TRUE(index->ProcessPresetsFiles(own.generic_string(), known, "", false));
    const std::string path = Canonical(own / "User/My Bank/User One");

    // One row without its type or its subtype gets it back and keeps its hide flag.
    for (const char* column : {"type_v2", "subtype_v2"})
    {
        SCOPED_TRACE(column);
        const SqlFragment read(std::string("SELECT ") + column + " FROM Preset_Id WHERE file_path = ?", {path});
        const std::string stored = Single(Db(), read);
        ASSERT_NE(stored, "0");
        // Zero is the mark of a missing type or subtype. The hide flag is set in the same
        // statement, since reading the file again must not reset what the file does not know.
        Db().execute(SqlFragment(std::string("UPDATE Preset_Id SET hide_in_browser = 1, ") + column +
                                     " = 0 WHERE file_path = ?",
                                 {path}));
        index->RefreshRenamedAndUntypedPresets({});
        EXPECT_EQ(Single(Db(), read), stored);
        EXPECT_EQ(Single(Db(), SqlFragment("SELECT hide_in_browser FROM Preset_Id WHERE file_path = ?", {path})), "1");
    }

    // The update that would type a 32nd row rolls the open transaction back: the first 31 rows,
    // and only they, were committed before it (the rows are read again in key order).
    const auto keys = Rows(Db(), "SELECT key_id FROM Preset_Id ORDER BY key_id");
    // Guards the range of the first 31 keys taken below.
    ASSERT_GE(keys.size(), 40u);
    Db().execute("UPDATE Preset_Id SET type_v2 = 0");
    // RAISE(ROLLBACK) ends the whole open transaction and not just the statement. Updates 1 to 31
    // see 0 to 30 typed rows and pass; the 32nd sees 31 and fires. If the first 31 had not been
    // committed by then, they would be undone with it, and a larger batch would leave no typed
    // row.
    Db().execute("CREATE TRIGGER stop_at_31 BEFORE UPDATE ON Preset_Id WHEN OLD.type_v2 = 0 AND (SELECT COUNT(*) FROM "
                 "Preset_Id WHERE type_v2 != 0) = 31 BEGIN SELECT RAISE(ROLLBACK, 'full'); END");
    LogCapture log({"database"});
    index->RefreshRenamedAndUntypedPresets({});
    EXPECT_EQ(Rows(Db(), "SELECT key_id FROM Preset_Id WHERE type_v2 != 0 ORDER BY key_id"),
              std::vector<std::vector<std::string>>(keys.begin(), keys.begin() + 31));
}

TEST_F(PopulationTest, TheDefaultVariationRowIsReadAgainFromTheFileAndInstrument7TakesItsMode)
{
    struct Case
    {
        std::int32_t instrument;
        float variation; // the variation parameter's value
        // The same mode is stored for no two reasons: 20 shows that a mode of "1" survives, 7 that
        // it is cleared when the variation found is not the second.
        const char* storedMode;
        const char* index; // of the variation row afterwards
        const char* mode;  // afterwards
    };
    // A parameter of 1.0 ends at index 1 for instrument 20 and at index 2 for 79, so the value is
    // not itself the index. For 7 the same 1.0 gives 0, as there is no list to choose from.
    const Case cases[] = {
        {20, 1.0f, "1", "1", "1"}, // the mode of another instrument is left alone
        {20, 0.0f, "0", "0", "0"},
        {79, 1.0f, "0", "2", "0"},
        {7, 1.0f, "1", "0", "0"}, // no variations: index 0, and so not the second mode
    };
    std::vector<fs::path> files;
    for (const Case& c : cases)
    {
        const fs::path folder = root / GetInstrumentName(static_cast<std::uint32_t>(c.instrument), true);
        files.push_back(WritePresetAt(folder / "User" / "Varied" / ("Varied " + std::to_string(files.size())),
                                      c.instrument, c.variation));
        KnownPresetFiles known;
        index->FillPathsAndStamps(known, kAnyInstrumentKey);
        ASSERT_TRUE(index->ProcessPresetsFiles(folder.generic_string(), known, "", false));
        // Puts the row back on variation row 1 with a chosen mode, as if the variation had not
        // been worked out. What the test finds afterwards must then come from reading the file
        // again.
        Db().execute(SqlFragment("UPDATE Preset_Id SET instrument_variation_key_id = 1, mode = ? WHERE file_path = ?",
                                 {std::string(c.storedMode), Canonical(files.back())}));
    }
    index->FixDefaultVariationPresets();
    // Instrument 7 has no variation list: only the direct update reaches it.
    const fs::path& sevens = files.back();
    // Still the stored "1": the general pass has not touched this row, so the "0" expected at the
    // end is the work of the direct update.
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT mode FROM Preset_Id WHERE file_path = ?", {Canonical(sevens)})), "1");
    EXPECT_TRUE(index->UpdatePresetVariation(Canonical(sevens)));
    // A path without a row is answered with false.
    EXPECT_FALSE(index->UpdatePresetVariation(Canonical(sevens) + " gone"));
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.instrument) + " " + std::to_string(c.variation));
        // The join also reads the variation's instrument, because an index such as 0 exists for
        // many instruments and would not show a row of the wrong one.
        const auto row = Rows(Db(), SqlFragment("SELECT v.instrument_id, v.variation_idx, pi.mode FROM Preset_Id pi JOIN "
                                                "Variations v ON v.key_id = pi.instrument_variation_key_id WHERE "
                                                "pi.file_path = ?",
                                                {Canonical(files[i])}));
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0], (std::vector<std::string>{std::to_string(c.instrument), c.index, c.mode}));
    }
}

TEST_F(PopulationTest, ARepopulationRenamesSynthLeadAndReloadsTheFeaturedPresets)
{
    ASSERT_TRUE(index->PopulateDatabase(Context()));
    // Puts the former name in place of the current one, so the next population has to turn it back
    // and leave a single row, not a second "Lead" beside it.
    Db().execute("UPDATE Types_V2 SET name = 'Synth Lead' WHERE name = 'Lead'");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // population reads it. The path starts at the instrument folder and not at the file system's
    // root.
    std::ofstream(own / "presets.featured.xml")
        << "<root><item path=\"/" << GetProductInstrumentName() << "/Factory/Factory Bank/Piano B\"/></root>";
    Open();
    // No preset file has changed since the first run, so both steps are shown not to depend on the
    // scan finding something new.
    index->PopulateDatabase(Context());
    EXPECT_EQ(Rows(Db(), "SELECT name FROM Types_V2 WHERE name IN ('Lead', 'Synth Lead')"),
              (std::vector<std::vector<std::string>>{{"Lead"}}));
    EXPECT_EQ(Rows(Db(), "SELECT pi.name FROM Featured f JOIN Preset_Id pi ON pi.key_id = f.preset_key"),
              (std::vector<std::vector<std::string>>{{"Piano B"}}));
}

TEST_F(PopulationTest, UnusedTaxonomyAndLinkRowsGoButFactoryPacksStay)
{
    ASSERT_TRUE(index->PopulateDatabase(Context()));
    // A first cleaning removes what the fixture itself left unused. The counts taken next then
    // change through the inserted rows alone.
    index->CleanUnusedEntries(true);
    struct Case
    {
        const char* table;
        const char* orphan; // inserts a row nothing refers to
        std::int64_t kept;
    };
    // Link rows lose one of their ends: 9999 is a preset or tag that does not exist. The tag link
    // names an existing preset and a missing tag, so a missing tag is enough to remove it.
    const Case cases[] = {
        {"Packs", "INSERT INTO Packs (name, factory) VALUES ('Unused user pack', 0)", 0},
        {"Packs", "INSERT INTO Packs (name, factory) VALUES ('Unused factory pack', 1)", 1},
        {"Types", "INSERT INTO Types (name) VALUES ('Unused')", 0},
        {"Types_V2", "INSERT INTO Types_V2 (name) VALUES ('Unused')", 0},
        {"Subtypes_V2", "INSERT INTO Subtypes_V2 (name, type_key) VALUES ('Unused', 1)", 0},
        {"Sound_Designers", "INSERT INTO Sound_Designers (name) VALUES ('Unused')", 0},
        {"Artists", "INSERT INTO Artists (name) VALUES ('Unused')", 0},
        {"Characteristics", "INSERT INTO Characteristics (name, type_key) VALUES ('Unused', 1)", 0},
        {"Characteristics_Types", "INSERT INTO Characteristics_Types (name) VALUES ('Unused')", 0},
        {"Preset_Tags_V2",
         "INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES ((SELECT MIN(key_id) FROM Preset_Id), "
         "9999, '1')",
         0},
        {"Preset_Metadata", "INSERT INTO Preset_Metadata (preset_key, name, value) VALUES (9999, 'n', 'v')", 0},
        {"Preset_Characteristics",
         "INSERT INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (9999, 1)", 0},
        {"Preset_ProductIds", "INSERT INTO Preset_ProductIds (preset_key, product_id) VALUES (9999, 1)", 0},
        {"Variations", "INSERT INTO Variations (name, variation_idx, instrument_id) VALUES ('Unused', 0, 99)", 0},
    };
    std::map<std::string, std::int64_t> before;
    for (const Case& c : cases)
        before[c.table] = Count(Db(), std::string("SELECT COUNT(*) FROM ") + c.table);
    for (const Case& c : cases)
        ASSERT_EQ(Db().execute(c.orphan), 0) << c.orphan;
    index->CleanUnusedEntries(true);
    std::map<std::string, std::int64_t> expected = before;
    // Packs occurs twice, once with 0 and once with 1, so its expected count is one more than
    // before; the other tables return to theirs.
    for (const Case& c : cases)
        expected[c.table] += c.kept;
    for (const auto& [table, count] : expected)
        EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM " + table), count) << table;
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Packs WHERE name = 'Unused factory pack'"), 1);
}

TEST(PopulationVariations, EveryInstrumentKeyGetsTheRowsOfItsVariations)
{
    // A library without presets: no instrument set later removes the rows of absent instruments.
    TempTree tree;
    const fs::path root = tree.MakeDir("lib");
    Testing::IndexFlags flags;
    PresetBrowserModel model((root / "db.db3").string(), std::vector<std::string>{});
    PresetIndex index(model, flags.stop, flags.background);
    PresetIndex::PopulationContext context;
    context.instrumentFilter = BuildInstrumentFilter(model.instrumentKeys, false);
    index.PopulateDatabase(context);

    std::set<std::pair<std::string, std::string>> expected;
    for (std::uint32_t key = 0; key < kInstrumentCount; ++key)
    {
        // An instrument without a variation list still gets one row, with index 0; one with a list
        // gets a row per name.
        const auto found = InstrumentVariations().find(static_cast<std::int32_t>(key));
        const std::size_t count = found == InstrumentVariations().end() ? 1 : found->second.names.size();
        for (std::size_t j = 0; j < count; ++j)
            expected.insert({std::to_string(key), std::to_string(j)});
    }
    // Makes sure that at least one instrument has several variations; with one row each the
    // comparison would say little.
    ASSERT_GT(expected.size(), static_cast<std::size_t>(kInstrumentCount));
    std::set<std::pair<std::string, std::string>> stored;
    for (const auto& row : Rows(model.GetDatabase(), "SELECT instrument_id, variation_idx FROM Variations"))
        stored.insert({row[0], row[1]});
    EXPECT_EQ(stored, expected);
}

TEST_F(PopulationTest, TheClosingStepsRunOnEveryWayOut)
{
    struct Case
    {
        const char* label;
        bool stopFirst;
        int thrown; // 0 nothing, 1 a std::exception, 2 anything else
        bool emptyRoot;
        int hookCalls; // the steps after the own folder and at the end
    };
    // The hook would run twice in a full population. A throw in its first call keeps the second
    // from being reached, hence 1.
    const Case cases[] = {
        {"stop requested first", true, 0, false, 0},
        {"exception", false, 1, false, 1},
        {"not a std::exception", false, 2, false, 1},
        // No presets folder: nothing is scanned, no variation row is made, no hook runs.
        {"empty root", false, 0, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Index and model are closed before the files are deleted. The "-wal" and "-shm" files are
        // SQLite's companions of the database and must go with it, so that each case starts empty.
        index.reset();
        model.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(root / (std::string("db.db3") + suffix));
        Open();
        // Both values differ from the "0" expected at the end, so a way out that skipped the
        // closing steps would show.
        model->SetStatus(kStatusDbUpdate, "1");
        model->SetStatus(kStatusUpdateCounter, "7");
        flags.stop = c.stopFirst;
        PresetIndex::PopulationContext context = Context();
        context.withPresetsRoot = !c.emptyRoot;
        int legacyImports = 0;
        context.importLegacyPlaylists = [&] { ++legacyImports; };
        int hookCalls = 0;
        context.onPresetsPopulated = [&] {
            ++hookCalls;
            // Covers both kinds of handler: a std::exception, whose text is to appear in the log,
            // and an int, for which just a general message can be logged.
            if (c.thrown == 1)
            {
                throw std::runtime_error("hook failed");
            }
            if (c.thrown == 2)
            {
                throw 42;
            }
        };
        LogCapture log({"database"});
        index->PopulateDatabase(context);
        EXPECT_EQ(hookCalls, c.hookCalls);
        if (c.stopFirst || c.emptyRoot)
        {
            EXPECT_EQ(PresetCount(), 0);
            EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Variations"), 0);
        }
        EXPECT_EQ(Status(Db(), kStatusDbUpdate), "0");
        EXPECT_EQ(Status(Db(), kStatusUpdateCounter), "0");
        EXPECT_EQ(log.HasMessage("database", CLog::kError,
                                 "Exception caught in PresetBrowserController::populateDatabase: hook failed"),
                  c.thrown == 1);
        EXPECT_EQ(log.HasMessage("database", CLog::kError,
                                 "Unknown Exception caught in PresetBrowserController::populateDatabase"),
                  c.thrown == 2);
        // With an empty root the import still runs, because it does not depend on the scan.
        EXPECT_EQ(legacyImports, c.stopFirst ? 0 : 1)
            << "legacy playlists are imported after the stop-request test";
        // The flag belongs to the fixture and is read by the index, so it is lowered before the
        // next case.
        flags.stop = false;
    }
}

TEST_F(PopulationTest, ChangesAreAnnouncedPerFolderToANewDatabaseAndOnceAtTheEndOtherwise)
{
    // Every write of "UpdateCounter" is copied into a table of its own. The fixture's library
    // changes the own folder and two other folders ("Other" and the lower-case "shared").
    struct Case
    {
        bool databaseExisted;
        std::vector<std::string> counterWrites;
    };
    const Case cases[] = {
        // The missing-file pass, the own folder, then each other folder at once; the end adds none.
        {false, {"1", "2", "3", "4", "0"}},
        // The missing-file pass, the own folder, then one for all other folders at the end.
        {true, {"1", "2", "3", "0"}},
    };
    // The database file is deleted in both cases. The context's flag alone tells the population
    // whether it existed, and the difference between the two lists comes from that flag.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.databaseExisted ? "database existed" : "new database");
        index.reset();
        model.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(root / (std::string("db.db3") + suffix));
        Open();
        Db().execute("CREATE TABLE counter_writes (value TEXT)");
        // Fires on inserts, so it records a counter that is written by INSERT or REPLACE and would
        // not see a plain UPDATE.
        Db().execute("CREATE TRIGGER copy_counter AFTER INSERT ON Status WHEN NEW.name = 'UpdateCounter' "
                     "BEGIN INSERT INTO counter_writes VALUES (NEW.value); END");
        // Gives the counter a known start, so that the first increment is "1"; the copy of this
        // very write is then deleted.
        model->SetStatus(kStatusUpdateCounter, "0");
        Db().execute("DELETE FROM counter_writes");

        PresetIndex::PopulationContext context = Context();
        context.databaseExisted = c.databaseExisted;
        std::vector<bool> flagWrites;
        std::vector<bool> flagWhenPopulated;
        context.setResultsChanged = [&](bool changed) { flagWrites.push_back(changed); };
        // Notes the latest value of the flag at the moment of each hook call, because its value
        // after the population could not show when it was raised.
        context.onPresetsPopulated = [&] { flagWhenPopulated.push_back(!flagWrites.empty() && flagWrites.back()); };
        EXPECT_TRUE(index->PopulateDatabase(context));

        std::vector<std::string> writes;
        // Ordered by rowid, which is the order in which the writes happened.
        for (const auto& row : Rows(Db(), "SELECT value FROM counter_writes ORDER BY rowid"))
            writes.push_back(row[0]);
        EXPECT_EQ(writes, c.counterWrites);
        // Raised while the population runs: already up when the own folder's scan is done.
        ASSERT_FALSE(flagWhenPopulated.empty());
        EXPECT_TRUE(flagWhenPopulated.front());
        EXPECT_EQ(flagWrites.back(), true);
    }

    // A run that changes nothing clears the flag.
    Open();
    PresetIndex::PopulationContext context = Context();
    std::vector<bool> flagWrites;
    context.setResultsChanged = [&](bool changed) { flagWrites.push_back(changed); };
    EXPECT_FALSE(index->PopulateDatabase(context));
    // The whole list is compared: the flag is written once, with false, and is not raised and
    // lowered again in between.
    EXPECT_EQ(flagWrites, std::vector<bool>{false});
}

TEST_F(PopulationTest, UpdateCounterRestartsAtZeroUnlessItIsA32BitNumber)
{
    // 4294967295 is the greatest 32-bit number and is followed by 0; 4294967296 no longer fits and
    // counts as no number. A leading blank is accepted, so " 7" becomes 8.
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "0"}, {"41", "42"}, {"4294967295", "0"}, {"4294967296", "0"}, {"", "0"}, {" 7", "8"}};
    for (const auto& [before, after] : cases)
    {
        model->SetStatus(kStatusUpdateCounter, before);
        index->IncrementUpdateCounter();
        EXPECT_EQ(Status(Db(), kStatusUpdateCounter), after) << '"' << before << '"';
    }
}

TEST_F(PopulationTest, DescriptionsAreImportedOncePerPairAndABadFileChangesNothing)
{
    const std::string resources = tree.MakeDir("resources");
    const std::string file = resources + "/" + kDescriptionsFile;
    // An existing description of the same table and name, to show that an import replaces it,
    // while a repeat within the file does not replace the first.
    Db().execute("INSERT INTO Descriptions (table_display_name, name, description) VALUES ('Types', 'Pad', 'old')");
    std::ofstream(file) << "<descriptions>"
                           "<item table_display_name=\"Types\" name=\"Lead\" description=\"first\"/>"
                           "<item table_display_name=\"Types\" name=\"Lead\" description=\"second\"/>"
                           "<item table_display_name=\"Types\" name=\"Pad\" description=\"new\"/>"
                           "</descriptions>";
    EXPECT_TRUE(index->ImportDescriptions(resources));
    EXPECT_EQ(Rows(Db(), "SELECT name, description FROM Descriptions ORDER BY name"),
              (std::vector<std::vector<std::string>>{{"Lead", "first"}, {"Pad", "new"}}));

    // The first item is valid and comes before the one without its table. As the call throws,
    // "Keys" must not remain either, which the count of 2 at the end confirms.
    std::ofstream(file) << "<descriptions><item table_display_name=\"Types\" name=\"Keys\" description=\"k\"/>"
                           "<item name=\"Bass\" description=\"no table\"/></descriptions>";
    EXPECT_THROW(index->ImportDescriptions(resources), CException);
    // Opening the stream again empties the file, so this content replaces the previous one. Text
    // that is not well-formed XML gives false and no exception, as does the absent file below.
    std::ofstream(file) << "<descriptions><item";
    EXPECT_FALSE(index->ImportDescriptions(resources));
    fs::remove(file);
    EXPECT_FALSE(index->ImportDescriptions(resources));
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Descriptions"), 2);
}

TEST_F(PopulationTest, AFailedDescriptionImportIsLoggedAndEndsThePopulationsSteps)
{
    const std::string resources = tree.Path("resources");
    // Takes the expected message from the import itself, so the test compares the logged text with
    // the real reason without repeating its wording.
    const auto failure = [&]() -> std::string {
        try
        {
            index->ImportDescriptions(resources);
        }
        catch (const std::exception& e)
        {
            return e.what();
        }
        return "no exception";
    };
    struct Case
    {
        const char* label;
        const char* descriptions; // null: no resources folder
    };
    const Case cases[] = {
        {"no resources folder", nullptr},
        {"an item without its table", "<descriptions><item name=\"Bass\" description=\"b\"/></descriptions>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        fs::remove_all(resources);
        if (c.descriptions)
        {
            fs::create_directory(resources);
            std::ofstream(fs::path(resources) / kDescriptionsFile) << c.descriptions;
        }
        const std::string message = failure();
        PresetIndex::PopulationContext context = Context();
        context.resourcesFolder = resources;
        // Counts the hook calls: the import lies between the first, after the own folder, and the
        // last, so a failing import leaves the count at 1.
        int populated = 0;
        context.onPresetsPopulated = [&] { ++populated; };
        LogCapture log({"database"});
        index->PopulateDatabase(context);
        EXPECT_TRUE(log.HasMessage("database", CLog::kError,
                                   "Exception caught in PresetBrowserController::populateDatabase: " + message));
        // The own folder's hook ran; the tag mirroring and the last hook did not.
        EXPECT_EQ(populated, 1);
        EXPECT_FALSE(fs::exists(TagFile::GetTagFolder(root)));
        EXPECT_EQ(Status(Db(), kStatusDbUpdate), "0");
    }
}

TEST_F(PopulationTest, ANewFileWithoutASoundDesignerIsStoredUnderItsFileName)
{
    // The designer is left empty and the name differs from the file's. The designer found in the
    // row therefore shows which of the two was used.
    PresetData preset(PresetDataId("My Bank", "Stored Name", "Lead", ""));
    preset.id.instrumentId = kProductInstrumentId;
    const fs::path file = own / "User" / "My Bank" / "Nameless File";
    ASSERT_TRUE(PresetData::WritePresetFile(file, preset));
    KnownPresetFiles known;
    ASSERT_TRUE(index->ProcessPresetsFiles(own.generic_string(), known, "", false));
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT sd.name FROM Preset_Id pi JOIN Sound_Designers sd ON sd.key_id = "
                                       "pi.sound_designer WHERE pi.file_path = ?",
                                       {Canonical(file)})),
              "Nameless File");
}

TEST_F(PopulationTest, EveryThirtyThirdQueuedRecordIsCommitted)
{
    // The other instrument's folder holds one preset; 40 more make 41 queued records. The insert
    // that finds 33 rows rolls the open transaction back: only what was committed before stays.
    const fs::path folder = root / GetInstrumentName(static_cast<std::uint32_t>(Testing::kOtherInstrument), true);
    for (int i = 0; i < 40; ++i)
        WritePresetFile(root, "Batch", "Batch " + std::to_string(i), false, Testing::kOtherInstrument);
    // The 33rd insert still sees 32 rows and passes; the 34th sees 33 and rolls back what is open.
    // The count stays at 33 only if the first 33 were committed before it, and later inserts meet
    // the same trigger.
    Db().execute("CREATE TRIGGER stop_at_33 BEFORE INSERT ON Preset_Id WHEN (SELECT COUNT(*) FROM Preset_Id) = 33 "
                 "BEGIN SELECT RAISE(ROLLBACK, 'full'); END");
    LogCapture log({"database"});
    KnownPresetFiles known;
    index->ProcessPresetsFiles(folder.generic_string(), known, "", false);
    EXPECT_EQ(PresetCount(), 33);
}

TEST_F(PopulationTest, AScanReadsTheStopRequestOnceAtItsStart)
{
    // Files whose stored name disagrees with their file name are rewritten while they are read:
    // the read-back of each rewrite counts the files read and raises the stop after the third.
    const fs::path bank = own / "User" / "Many";
    constexpr int kFiles = 20;
    for (int i = 0; i < kFiles; ++i)
    {
        const fs::path written = WritePresetFile(root, "Many", "Stored " + std::to_string(i));
        // The stored name stays "Stored n" while the file becomes "File n". That mismatch makes
        // the scan rewrite the file, and the rewrite calls the hook.
        fs::rename(written, bank / ("File " + std::to_string(i)));
    }
    std::atomic<int> reads{0};
    // Set after the files are written, because writing a preset reads it back too and would be
    // counted.
    SetPresetReadBackHookForTesting([&](PresetData&) {
        if (++reads == 3)
            flags.stop = true;
    });
    KnownPresetFiles known;
    // Raised during the scan: the scan still reads and stores every file of its folder.
    EXPECT_TRUE(index->ProcessPresetsFiles(own.generic_string(), known, "Many", false));
    EXPECT_EQ(reads.load(), kFiles);
    EXPECT_EQ(PresetCount(), kFiles);

    // Set before the scan: nothing is read.
    reads = 0;
    // With an empty map the files would count as new, so the false result comes from the stop
    // flag, which is still up from the first scan.
    KnownPresetFiles none;
    EXPECT_FALSE(index->ProcessPresetsFiles(own.generic_string(), none, "Many", false));
    // The hook refers to local variables of this test and would outlive them if it stayed set.
    SetPresetReadBackHookForTesting({});
    EXPECT_EQ(reads.load(), 0);
    flags.stop = false;
}

TEST_F(PopulationTest, AScanWhileAPresetIsSavedLeavesTheSaveAndItsBankAlone)
{
    // The scan runs while the new content waits, complete, for its rename over the preset.
    bool scanned = false;
    SetPresetReadBackHookForTesting([&](PresetData&) {
        // The scan may itself read a file back and so call this hook again; the exchange lets just
        // the first call through and ends the recursion.
        if (std::exchange(scanned, true))
            return;
        KnownPresetFiles known;
        index->ProcessPresetsFiles(own.generic_string(), known, "My Bank", false);
    });
    // Catches the exception so that the hook is taken out in either case before the first check
    // can leave the test.
    const bool saved = [&] {
        try
        {
            WritePresetFile(root, "My Bank", "Saved");
            return true;
        }
        catch (const std::runtime_error&)
        {
            return false;
        }
    }();
    SetPresetReadBackHookForTesting({});
    ASSERT_TRUE(scanned);
    EXPECT_TRUE(saved);

    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(own / "User" / "My Bank"))
        files.insert(entry.path().filename().string());
    // The exact list shows that the scan neither removed the waiting file, which would have failed
    // the rename, nor left a temporary one behind.
    EXPECT_EQ(files, (std::set<std::string>{".x", "Broken", "Saved", "User One"}));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(own / "User" / "My Bank" / "Saved", read, 0));
    EXPECT_EQ(read.id.name, "Saved");
    for (const auto& [path, key] : KeysByPath(Db()))
        EXPECT_EQ(path.find(".tmp"), std::string::npos) << path;
}

/// A library controller whose list refills are counted.
class CountingLibraryController : public PresetLibraryController
{
public:
    using PresetLibraryController::PresetLibraryController;
    // The population calls this object's own operations: it ends while the whole object lives.
    ~CountingLibraryController() override { StopBackgroundPopulation(); }
    void UpdateSmartFilledControllers(bool refilter) override
    {
        // Counts before passing the call on, so the controller behaves as usual while it is
        // observed. The counter is atomic because a population may run on another thread.
        ++refills;
        PresetLibraryController::UpdateSmartFilledControllers(refilter);
    }
    std::atomic<int> refills{0};
};

class PopulationConcurrencyTest : public PopulationTest
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }
    // Declared in the fixture, so it outlives the controllers, which the tests create as locals
    // and which keep its address.
    Testing::RecordingPresetManager manager;
};

TEST_F(PopulationConcurrencyTest, TheBackgroundPopulationRunsOnItsOwnConnectionWhileTheTimerPolls)
{
    for (int i = 0; i < 60; ++i)
        WritePresetFile(root, "Bulk", "Bulk " + std::to_string(i));
    // Closes the fixture's connection before the controller opens the file. The fixture's index
    // still refers to this model, so neither is used again until Open rebuilds both.
    model.reset();
    auto controller = std::make_unique<CountingLibraryController>((root / "db.db3").string(), &manager,
                                                                  std::vector<std::string>{});
    controller->Init(true);
    // A population that does not end then fails the check after the loop instead of hanging the
    // run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (controller->HasPopulationTask() && std::chrono::steady_clock::now() < deadline)
    {
        // This loop plays the message thread: it queries and polls while the population writes, so
        // the two have to get along on one file.
        controller->FilterPresetList("bulk", 0, false, false, 1, false, 3, false);
        controller->timerCallback(0);
    }
    EXPECT_FALSE(controller->HasPopulationTask());
    EXPECT_EQ(manager.databaseReady, 1);
    controller->FilterPresetList("", 0, false, false, 1, false, 3, false);
    // The fixture's 5 presets and the 60 written here.
    EXPECT_EQ(controller->GetModel().results.size(), 65u);
}

TEST_F(PopulationConcurrencyTest, DestroyingTheControllerMidScanStopsBeforeTheNextFolder)
{
    const fs::path bank = own / "User" / "Many";
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i)
        fs::rename(WritePresetFile(root, "Many", "Stored " + std::to_string(i)), bank / ("File " + std::to_string(i)));
    model.reset();
    std::atomic<int> reads{0};
    SetPresetReadBackHookForTesting([&](PresetData&) {
        ++reads;
        // Makes the scan of 40 files last long enough for the controller to be destroyed in the
        // middle of it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    auto controller = std::make_unique<CountingLibraryController>((root / "db.db3").string(), &manager,
                                                                  std::vector<std::string>{});
    controller->Init(true);
    // Waits for the first file, because a controller destroyed before the scan began would store
    // nothing and prove nothing about a running one.
    while (reads.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Returns after the population has ended, so the count read below is final. The hook is
    // removed after this and not before, since the population still calls it.
    controller.reset();
    SetPresetReadBackHookForTesting({});
    // The folder being scanned is finished; the population stops before the next folder.
    EXPECT_EQ(reads.load(), kFiles);
    Open();
    // A population that was stopped must still lower its mark, or the next start would find the
    // database marked as being updated.
    EXPECT_EQ(Status(Db(), kStatusDbUpdate), "0");
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Preset_Id WHERE name = 'Other One'"), 0);
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%/Many/%'"), kFiles);
}

TEST_F(PopulationConcurrencyTest, OfTwoInstancesOnOneFileOnlyOnePopulatesAndTheOtherFollowsTheCounter)
{
    model.reset();
    const std::string path = (root / "db.db3").string();
    CountingLibraryController first(path, &manager, {});
    // Without the background the population is finished when Init returns. This instance then
    // stays alive on the file, which is what keeps the second from starting one.
    first.Init(false);
    Testing::RecordingPresetManager otherManager;
    CountingLibraryController second(path, &otherManager, {});
    second.Init(true);
    EXPECT_FALSE(second.HasPopulationTask());

    second.timerCallback(0); // takes note of the current counter
    // The difference is compared, because Init and the first poll may have refilled the lists
    // already.
    const int before = second.refills.load();
    first.GetIndex().IncrementUpdateCounter();
    second.timerCallback(0);
    EXPECT_EQ(second.refills.load(), before + 1);
    // The counter has not moved since the last poll, so there must be no further refill.
    second.timerCallback(0);
    EXPECT_EQ(second.refills.load(), before + 1);
}

TEST_F(PopulationConcurrencyTest, OfTwoProcessesOnOneFileExactlyOnePopulates)
{
    model.reset();
    const std::string command = std::string(TESSARO_LIBRARY_STARTER) + " '" + (root / "db.db3").string() + "'";
    FILE* first = popen(command.c_str(), "r");
    // Both processes are started before either is read, so that they overlap and compete for the
    // file.
    FILE* second = popen(command.c_str(), "r");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto readAll = [](FILE* pipe) {
        std::string text;
        char buffer[256];
        // Reads to the end of the output, which comes when the process closes it; pclose then
        // waits for the process and gives its exit status.
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        return std::make_pair(text, pclose(pipe));
    };
    const auto [firstText, firstStatus] = readAll(first);
    const auto [secondText, secondStatus] = readAll(second);
    EXPECT_EQ(firstStatus, 0);
    EXPECT_EQ(secondStatus, 0);
    // A set, because either process may win. Two equal outputs would shrink it to one element and
    // fail the comparison.
    const std::set<std::string> outcomes{firstText, secondText};
    EXPECT_EQ(outcomes, (std::set<std::string>{"populated\n", "skipped\nrefreshed\n"}));
    Open();
    EXPECT_EQ(PresetCount(), 5);
}

/// A library with a legacy playlist folder (playlist / song / part / preset files, no playlist
/// file) beside a live playlist made through the playlist file.
class LegacyPlaylistTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    TempTree tree;
    // Redirects the known folders into the temporary tree. Members are initialised in order, so
    // this is in force before SetUp makes the controller.
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, tree.Path("known")};
    fs::path root = tree.MakeDir("lib");
    fs::path playlists = root / GetProductInstrumentName() / kPlaylistsFolder;
    Testing::RecordingPresetManager manager;
    // Declared last, so it is destroyed before the manager and the tree it works on.
    std::unique_ptr<PresetLibraryController> controller;

    void SetUp() override
    {
        WritePresetFile(root, "My Bank", "One");
        controller = std::make_unique<PresetLibraryController>((root / "db.db3").string(), &manager,
                                                               std::vector<std::string>{GetProductInstrumentName()});
        controller->Init(false);
        // Stops the controller's polling timer, so that changes during a test come from the test's
        // own calls.
        controller->stopTimer(0);
    }

    static fs::path WriteLegacyPreset(const fs::path& path, const std::string& name)
    {
        // The stored bank differs from the folders the file is put in, which lets a test tell
        // whether a row took its bank from the file or from its place.
        PresetData preset(PresetDataId("Legacy Bank", name, "Lead", ""));
        preset.id.instrumentId = kProductInstrumentId;
        preset.id.subtype = "Solo Lead";
        if (!PresetData::WritePresetFile(path, preset))
            throw std::runtime_error("cannot write the fixture preset " + path.string());
        return path;
    }

    /// Scans the product's folder as the population does.
    bool Scan()
    {
        KnownPresetFiles known;
        // Loads the known files of any instrument, so a preset stored by an earlier scan is
        // recognised whatever instrument it was stored under.
        controller->GetIndex().FillPathsAndStamps(known, kAnyInstrumentKey);
        return controller->GetIndex().ProcessPresetsFiles((root / GetProductInstrumentName()).generic_string(), known,
                                                          "", false);
    }

    /// Every file under `folder` with its bytes and exact last-write time.
    static std::map<std::string, std::string> Contents(const fs::path& folder)
    {
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
        {
            // Folders are listed as well, so one that is added or removed shows up in a
            // comparison.
            std::string text = "dir";
            if (entry.is_regular_file())
            {
                // The time is part of the text: a file written again with the same bytes counts as
                // changed.
                text = std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count()) + ":";
                std::ifstream in(entry.path(), std::ios::binary);
                text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            contents[entry.path().generic_string()] = text;
        }
        return contents;
    }

    Database& Db() { return controller->GetModel().GetDatabase(); }
    // The tests read an empty key as "this path has no row".
    std::string Key(const fs::path& path) { return controller->GetModel().GetPresetKeyIdFromPath(path.string()); }
};

/// A playlist controller whose legacy import fails.
class FailingLegacyPlaylists : public IPlaylistController
{
public:
    using IPlaylistController::IPlaylistController;
    // Stands for an import that fails with a standard exception, whose text must reach the log.
    void RunPopulationStep(const std::string&) override { throw std::runtime_error("legacy failed"); }
    bool PasteCopiedElements(std::int32_t, const std::string&) override { return false; }
    bool LoadEntry(std::int32_t, bool) override { return false; }
    bool Export(const std::string&, const std::string&, const std::string&) override { return false; }
};

TEST_F(LegacyPlaylistTest, AFailingLegacyImportIsLoggedAndEndsThePopulationsSteps)
{
    // The old controller closes the database before the file is deleted; the new one then has a
    // complete population to do.
    controller.reset();
    fs::remove(root / "db.db3");
    // Set up before Init, which runs the population and writes the expected message.
    LogCapture log({"database", "init"});
    controller = std::make_unique<PresetLibraryController>(
        (root / "db.db3").string(), &manager, std::vector<std::string>{GetProductInstrumentName()},
        [](PresetLibraryController& library) {
            return std::make_unique<FailingLegacyPlaylists>(&library.GetModel(), nullptr, &library, false);
        });
    controller->Init(false);
    controller->stopTimer(0);
    EXPECT_TRUE(log.HasMessage("database", CLog::kError,
                               "Exception caught in PresetBrowserController::populateDatabase: legacy failed"));
    // The preset written in SetUp is on disk, so the count of 0 shows that the import comes before
    // the scan and that its failure ends the run.
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Preset_Id"), 0) << "the scan is skipped";
    EXPECT_EQ(Single(Db(), "SELECT value FROM Status WHERE name = 'DBUpdate'"), "0");
}

/// A playlist controller whose folder rebuild throws what is no standard exception.
class ThrowingPlaylistFolders : public FailingLegacyPlaylists
{
public:
    using FailingLegacyPlaylists::FailingLegacyPlaylists;
    // Replaces the throwing step of the base class with one that does nothing, so that the
    // population gets as far as the playlist folders.
    void RunPopulationStep(const std::string&) override {}
    void RebuildPlaylistsFromFolders(const std::filesystem::path&) override { throw 42; }
};

TEST_F(LegacyPlaylistTest, AnyFailureOfThePlaylistFoldersIsLoggedAndThePopulationEnds)
{
    controller.reset();
    LogCapture log({"database", "init"});
    controller = std::make_unique<PresetLibraryController>(
        (root / "db.db3").string(), &manager, std::vector<std::string>{GetProductInstrumentName()},
        [](PresetLibraryController& library) {
            return std::make_unique<ThrowingPlaylistFolders>(&library.GetModel(), nullptr, &library, false);
        });
    controller->Init(false);
    controller->stopTimer(0);
    // This failure is reported on another log channel than the import's, with its own text, and
    // has no message to quote since an int was thrown.
    EXPECT_TRUE(log.HasMessage("init", CLog::kError,
                               "[PresetBrowserController::populateDatabase] playlist folders : unknown exception"));
    EXPECT_EQ(Single(Db(), "SELECT value FROM Status WHERE name = 'DBUpdate'"), "0");
}

TEST_F(LegacyPlaylistTest, ALegacyFolderBecomesAPlaylistFileAndALivePlaylistIsNotTouched)
{
    // The live playlist: its file beside song / entry folder / copy, the legacy layout's depth.
    {
        // The playlist object lives in a block of its own and is gone before the folder's state is
        // recorded below.
        PlaylistFile live("Live", GetProductInstrumentName(), *controller, true, false);
        JsonData::Song* verse = live.AddSong("Verse", -1);
        ASSERT_NE(verse, nullptr);
        ASSERT_TRUE(live.InsertPreset((root / GetProductInstrumentName() / "User/My Bank/One").string(), *verse, -1));
        ASSERT_TRUE(live.Save(true));
    }
    const auto liveBefore = Contents(playlists / "Live");
    // Includes the rowid and the uuid, so rows that were deleted and written again with the same
    // meaning would still be noticed.
    const SqlFragment liveRowsQuery("SELECT pp.rowid, pp.preset_key, pp.song_key, pp.idx, pp.uuid FROM Playlist_Presets "
                                    "pp JOIN Playlists_V2 p ON p.key_id = pp.playlist_key WHERE p.name = 'Live'");
    const auto liveRows = Rows(Db(), liveRowsQuery);
    ASSERT_EQ(liveRows.size(), 1u);

    const fs::path gig = playlists / "Gig";
    const fs::path pad = WriteLegacyPreset(gig / "Intro/Keys/Pad", "Pad");
    const fs::path bass = WriteLegacyPreset(gig / "Intro/Low/Bass", "Bass");
    // Two presets in one part folder, of which one may become the entry. "Loose" below lies beside
    // the part folders and must become none.
    const fs::path first = WriteLegacyPreset(gig / "Finale/Keys/Lead A", "Lead A");
    const fs::path second = WriteLegacyPreset(gig / "Finale/Keys/Lead B", "Lead B");
    tree.Touch(fs::relative(gig / "Finale/Loose", tree.Root()).string(), "not in a part");

    EXPECT_TRUE(Scan());

    // The legacy presets are stored hidden and read without the file-system check (which would
    // make the part folder their bank); of a part's files only the first accepted one.
    for (const fs::path& path : {pad, bass})
    {
        ASSERT_FALSE(Key(path).empty()) << path;
        const std::string key = Key(path);
        EXPECT_EQ(Single(Db(), SqlFragment("SELECT hide_in_browser FROM Preset_Id WHERE key_id = ?", {KeyValue(key)})), "1");
        EXPECT_EQ(Single(Db(), SqlFragment("SELECT p.name FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack "
                                           "WHERE pi.key_id = ?",
                                           {KeyValue(key)})),
                  "Legacy Bank");
    }
    // The order in which a folder lists its files is not defined, so the test accepts either file
    // but demands that exactly one of them is stored.
    const bool firstTaken = !Key(first).empty();
    EXPECT_NE(firstTaken, !Key(second).empty()) << "one file per part";
    const fs::path taken = firstTaken ? first : second;

    // The playlist file: the songs with their parts, the part folder naming each entry.
    ASSERT_TRUE(fs::is_regular_file(gig / "Gig.json"));
    std::ifstream in(gig / "Gig.json");
    const nlohmann::json document = nlohmann::json::parse(in);
    JsonData::Playlist playlist;
    from_json(document, playlist);
    EXPECT_EQ(playlist.name, "Gig");
    EXPECT_EQ(playlist.instrument, GetProductInstrumentName());
    // Songs, parts and their order follow the folder listing, so they are compared without order.
    // The uuid holds the part folder's name, the name the preset's.
    std::map<std::string, std::set<std::pair<std::string, std::string>>> songs;
    for (const JsonData::Song& song : playlist.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
            songs[song.name].insert({entry.uuid, entry.name});
    EXPECT_EQ(songs, (std::map<std::string, std::set<std::pair<std::string, std::string>>>{
                         {"Intro", {{"Keys", "Pad"}, {"Low", "Bass"}}},
                         {"Finale", {{"Keys", taken.filename().string()}}}}));
    // The map above would merge two songs of the same name, so their number is checked on the list
    // itself.
    EXPECT_EQ(playlist.songs.size(), 2u);
    // Its rows: one entry per part, each on its preset's row.
    EXPECT_EQ(Count(Db(), SqlFragment("SELECT COUNT(*) FROM Playlist_Presets pp JOIN Playlists_V2 p ON p.key_id = "
                                      "pp.playlist_key WHERE p.name = 'Gig' AND pp.preset_key IN (?, ?, ?)",
                                      {KeyValue(Key(pad)), KeyValue(Key(bass)), KeyValue(Key(taken))})),
              3);

    // The live playlist: not a byte, time or row changed, and the scan stored none of its copies again.
    EXPECT_EQ(Contents(playlists / "Live"), liveBefore);
    EXPECT_EQ(Rows(Db(), liveRowsQuery), liveRows);

    // Once converted the playlist is a live one: the next scan leaves it as it is.
    const auto gigAfter = Contents(gig);
    EXPECT_FALSE(Scan());
    EXPECT_EQ(Contents(gig), gigAfter);
    EXPECT_EQ(Contents(playlists / "Live"), liveBefore);
}

TEST_F(LegacyPlaylistTest, ALegacyFolderElsewhereBecomesAPlaylistUnlessOneOfItsNameIsThere)
{
    // A pack's download holds an instrument folder with legacy playlists of its own.
    const fs::path download = fs::path(tree.Path("download")) / GetProductInstrumentName();
    enum class Home
    {
        none,
        live,
        legacy
    };
    struct Case
    {
        const char* name;
        Home home;
    };
    // "Away" has no counterpart at home, "Stage" has a live playlist and "Club" a legacy folder
    // that has not been converted. Either kind of counterpart must keep the download from being
    // taken.
    const Case cases[] = {{"Away", Home::none}, {"Stage", Home::live}, {"Club", Home::legacy}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path home = playlists / c.name;
        if (c.home == Home::live)
        {
            PlaylistFile live(c.name, GetProductInstrumentName(), *controller, true, false);
            JsonData::Song* verse = live.AddSong("Verse", -1);
            ASSERT_NE(verse, nullptr);
            ASSERT_TRUE(live.InsertPreset((root / GetProductInstrumentName() / "User/My Bank/One").string(), *verse, -1));
            ASSERT_TRUE(live.Save(true));
        }
        else if (c.home == Home::legacy)
        {
            WriteLegacyPreset(home / "Verse/Keys/Home Pad", "Home Pad");
        }
        // Iterating a folder that does not exist throws, so the case without one gets an empty
        // map.
        const auto homeBefore = c.home == Home::none ? std::map<std::string, std::string>{} : Contents(home);
        const fs::path away = WriteLegacyPreset(download / kPlaylistsFolder / c.name / "Intro/Keys/Pad", "Pad");

        // Filled again per case, because the case before may have stored presets.
        KnownPresetFiles known;
        controller->GetIndex().FillPathsAndStamps(known, kAnyInstrumentKey);
        // Scans the download alone. The legacy folder of "Club" in the library is not visited, so
        // a change there could come only from the download.
        controller->GetIndex().ProcessPresetsFiles(download.generic_string(), known, "", false);

        if (c.home == Home::none)
        {
            // Its presets are stored hidden and the playlist is written where playlists live.
            const std::string key = Key(away);
            ASSERT_FALSE(key.empty());
            EXPECT_EQ(Single(Db(), SqlFragment("SELECT hide_in_browser FROM Preset_Id WHERE key_id = ?", {KeyValue(key)})),
                      "1");
            // The file appears under the library's playlists folder, although its presets stay
            // where they were downloaded.
            const fs::path file = home / (std::string(c.name) + ".json");
            ASSERT_TRUE(fs::is_regular_file(file));
            std::ifstream in(file);
            JsonData::Playlist playlist;
            from_json(nlohmann::json::parse(in), playlist);
            ASSERT_EQ(playlist.songs.size(), 1u);
            EXPECT_EQ(playlist.songs[0].name, "Intro");
        }
        else
        {
            // The playlist already there is neither written over nor made a live one.
            EXPECT_EQ(Contents(home), homeBefore);
            // The download's preset is left out as well, so no hidden row remains for a playlist
            // that was not made.
            EXPECT_TRUE(Key(away).empty());
        }
    }
}

/// The factory library of an installed bundle, linked into a presets root of its own.
TEST(FactoryLibraryPopulation, IndexedOnceThroughTheLinkAndADamagedFileIsSkipped)
{
    TempTree tree;
    const fs::path resources = tree.MakeDir("bundle/resources");
    // The resources hold the library in the same layout as a presets root: instrument folder,
    // "Factory", then the banks.
    const fs::path library = resources / kFactoryLibraryResourcesSubfolder;
    WritePresetFile(library, "Concert", "Hall", true, kProductInstrumentId, "Rivoz", "Acoustic Grand");
    WritePresetFile(library, "Stage", "Tremolo", true, kProductInstrumentId, "Rivoz", "Hybrid");
    const fs::path damaged = library / GetProductInstrumentName() / "Factory" / "Stage" / "Damaged";
    tree.Touch(fs::relative(damaged, tree.Root()).string(), "not a preset");
    const fs::path root = tree.MakeDir("presets");
    ASSERT_TRUE(InstallFactoryLibrary(root.string(), resources.string()));

    IndexFlags flags;
    PresetBrowserModel model((root / "db.db3").string(), std::vector<std::string>{});
    PresetIndex index(model, flags.stop, flags.background);
    PresetIndex::PopulationContext context;
    context.instrumentFilter = BuildInstrumentFilter(model.instrumentKeys, false);
    Database& db = model.GetDatabase();
    {
        LogCapture log({"preset"});
        EXPECT_TRUE(index.PopulateDatabase(context));
        std::size_t mentions = 0;
        // Looks for the end of the path, which is the same whether the file is reached through the
        // link or in the bundle.
        for (const std::string& line : log.Lines())
            mentions += line.find(GetProductInstrumentName() + "/Factory/Stage/Damaged") != std::string::npos ? 1 : 0;
        EXPECT_EQ(mentions, 1u) << "the damaged file is logged once with its path";
    }
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Id"), 2);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Packs WHERE factory = 1 AND name IN ('Concert', 'Stage')"), 2);

    // The unchanged library is not indexed again.
    const auto keys = KeysByPath(db);
    // The damaged file has no row and is met again on this run, yet it must not count as a change.
    EXPECT_FALSE(index.PopulateDatabase(context));
    EXPECT_EQ(KeysByPath(db), keys);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
