/*
 * Drives the editing operations of the preset library controller against real preset files and a
 * real database, then compares three records of the outcome: the files on disk, the database rows
 * and the log. The shared fixture writes a small library into a temporary tree and lets the
 * controller index it before a case starts; files written after that have no row until the case
 * indexes them by hand. Cases find a preset's key from its path, change the preset or its bank
 * through the controller, and use the same key to see where the row points afterwards. Refused
 * operations are checked by taking a listing of the tree before and after. The selection lives
 * both in the model and in an attached fake panel, so cases that depend on it set the two together
 * and detach the panel before it goes out of scope. The last cases need no indexed library and
 * build their own controller with a recording manager or toolbar.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/BrowserTestHelpers.h"
#include "helpers/DbTestHelpers.h"
#include "helpers/FakeBrowserPanel.h"
#include "helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"
#include "platform/linux/KnownFolders.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Testing::Count;
using Testing::Rows;
using Testing::Single;
using Testing::WritePresetFile;

/// Every path under `folder` with its size, to show that nothing changed (the database files
/// aside).
std::set<std::string> Snapshot(const fs::path& folder)
{
    // A sorted set makes two listings comparable whatever order the directory iteration returns. A
    // file is entered as "path:size" and a folder as its bare path, so an empty folder that
    // appears or disappears also makes two listings differ.
    std::set<std::string> entries;
    // rfind with position 0 can match only at the start of the name, so this is a prefix test. It
    // leaves out db.db3 and also the side files SQLite puts next to it, such as db.db3-journal,
    // which may come and go without an edit.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().rfind("db.db3", 0) != 0)
            entries.insert(entry.path().string() + (entry.is_regular_file() ? ":" + std::to_string(entry.file_size()) : ""));
    return entries;
}

/// The browser controller a preset manager holds, answering whether a preset exists from
/// another controller (or, without one, that none does).
class HeldBrowserController : public IPresetBrowserController
{
public:
    explicit HeldBrowserController(const IPresetBrowserController* answers) : mAnswers(answers) {}
    // The path and name questions get fixed empty or negative answers; PresetExists alone carries
    // information. A case that needs real paths has to take them from the library controller
    // instead.
    fs::path GetPresetFolderPath() const override { return {}; }
    fs::path GetPresetFilePath(const PresetDataId&) const override { return {}; }
    bool PresetExists(const PresetDataId& id, bool checkFactory) const override
    {
        return mAnswers != nullptr && mAnswers->PresetExists(id, checkFactory);
    }
    bool PresetNameExists(const std::string&) const override { return false; }
    bool PackNameExists(const std::string&) const override { return false; }
    bool AddOrUpdatePreset(const PresetDataId&, const fs::path&) override { return false; }

private:
    // Borrowed, so the controller that is asked has to outlive this object. The fixture's
    // controller is destroyed before its manager, which owns the held object, so a case that
    // installs one takes it away again at its end.
    const IPresetBrowserController* mAnswers;
};

// Sets the two fields a rename or a move is about. The keys and the instrument key keep their
// defaults, and cases that need them fill them in afterwards.
PresetInfo Info(const std::string& name, const std::string& bank)
{
    PresetInfo info;
    info.name = name;
    info.bankName = bank;
    return info;
}

/// A library in tree/lib (its parent, the tree, holds the shared bank folders): the product's
/// user bank "My Bank" with two presets, a factory bank, and "Mixed" with a preset of another
/// instrument too.
class EditsTest : public ::testing::Test
{
protected:
    // The first getInstance call creates JUCE's message manager and makes the calling thread the
    // message thread. The controller works with JUCE timers, which need it, so it has to exist
    // before SetUp builds the first controller.
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    // The members below are initialised in this order and destroyed in reverse. The tree comes
    // first because the paths after it are made from it and because the controller's database file
    // lies inside it; the manager comes before the controller, which is given a plain pointer to
    // it.
    TempTree tree;
    // A manager without a presets root of its own falls back on the shared presets folder: a
    // tree of the case's own, never the user's data folder.
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, tree.Path("known")};
    fs::path root = tree.MakeDir("lib");
    // The product's own folder. Below it, presets lie in User/bank/name or Factory/bank/name.
    fs::path own = root / GetProductInstrumentName();
    Testing::RecordingPresetManager manager;
    std::unique_ptr<PresetLibraryController> controller;

    // Prepares the files first and runs Init after them, so that the cases find a row for each of
    // these presets. Reversing the order would leave the library on disk without rows, and the key
    // look-ups at the start of the cases would return empty text.
    void SetUp() override
    {
        WritePresetFile(root, "My Bank", "One");
        WritePresetFile(root, "My Bank", "Two");
        WritePresetFile(root, "Factory Bank", "Grand", true);
        WritePresetFile(root, "Mixed", "Ours");
        // Same bank, other instrument: this file lies under the other instrument's folder, so the
        // bank "Mixed" is spread over two folders while it has a single row in Packs.
        WritePresetFile(root, "Mixed", "Theirs", false, Testing::kOtherInstrument);
        tree.MakeDir("images");
        // The list names the instruments the controller browses. Both the product and the other
        // instrument are in it, so "Theirs" gets a row from Init; presets of instrument 7, used
        // further down, have to be indexed by an explicit call.
        controller = std::make_unique<PresetLibraryController>(
            (root / "db.db3").string(), &manager,
            std::vector<std::string>{GetProductInstrumentName(),
                                     GetInstrumentName(static_cast<std::uint32_t>(Testing::kOtherInstrument), true)});
        controller->SetPackImagesFolder(tree.Path("images"));
        controller->Init(false);
        // With timer 0 stopped, its callback cannot change the database or the lists between two
        // steps of a case. What a case observes then comes from the calls it makes itself.
        controller->stopTimer(0);
    }

    // This is the controller's own connection and not a second one on the same file. Cases can
    // therefore prepare rows with plain SQL that the next controller call sees, and a transaction
    // opened here is in the way of one the controller tries to open.
    Database& Db() { return controller->GetModel().GetDatabase(); }
    // Gives empty text when no row has this path, which is how the cases tell that a row is gone
    // or was not created.
    std::string Key(const fs::path& path) { return controller->GetModel().GetPresetKeyIdFromPath(path.string()); }
    // The counterpart of Key: from a row to its path, or empty text once the row is deleted. Rows
    // store paths with forward slashes, so results are compared with generic_string().
    std::string PathOf(const std::string& key)
    {
        return Single(Db(), SqlFragment("SELECT file_path FROM Preset_Id WHERE key_id = ?", {KeyValue(key)}));
    }
    // Preset files carry no extension; the file name is the preset name. User("My Bank", "One") is
    // own/User/My Bank/One.
    fs::path User(const std::string& bank, const std::string& name) { return own / "User" / bank / name; }
};

TEST_F(EditsTest, TheLibrarySpeaksThroughTheSpeakerItIsGiven)
{
    controller->AnnounceBrowsing({"Keys", "Types", "", false}); // no speaker: silent
    std::vector<std::string> spoken;
    controller->SetSpeaker([&](const std::string& text) { spoken.push_back(text); });
    // The spoken text is "Bass" without a "Browsing Types" prefix, although it is the first one
    // heard. The silent call above had the same title and has already been noted as the last
    // announcement, so having no speaker suppresses the sound but not the bookkeeping.
    controller->AnnounceBrowsing({"Bass", "Types", "", false});
    controller->SpeakText("No active filter");
    EXPECT_EQ(spoken, (std::vector<std::string>{"Bass", "No active filter"}));
}

TEST_F(EditsTest, RenamingMovesTheFileAndTheRowButNeverOntoAnotherPreset)
{
    const fs::path one = User("My Bank", "One");
    const std::string key = Key(one);
    ASSERT_FALSE(key.empty());

    // A rename to the name the preset already has succeeds without effect. The existence check
    // must not take the preset's own file for somebody else's, or saving the information panel
    // unchanged would be refused.
    PresetInfoEdit same;
    same.name = "One";
    EXPECT_TRUE(controller->ChangePresetInfo(same, key, false));
    EXPECT_TRUE(fs::exists(one));
    EXPECT_EQ(PathOf(key), one.generic_string());

    // "Two" is another preset in the same bank, so moving "One" there would overwrite it. The
    // refusal has to come before anything is written, which the equal listings before and after
    // show.
    PresetInfoEdit onto;
    onto.name = "Two";
    const auto before = Snapshot(root);
    EXPECT_FALSE(controller->ChangePresetInfo(onto, key, false));
    EXPECT_EQ(Snapshot(root), before);

    PresetInfoEdit rename;
    rename.name = "Uno";
    EXPECT_TRUE(controller->ChangePresetInfo(rename, key + "a", false)); // the leading digits are the key
    EXPECT_FALSE(fs::exists(one));
    EXPECT_TRUE(fs::exists(User("My Bank", "Uno")));
    EXPECT_EQ(PathOf(key), User("My Bank", "Uno").generic_string());
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT name FROM Preset_Id WHERE key_id = ?", {KeyValue(key)})), "Uno");

    // The conversion of "abc" throws inside the edit; the controller reports false and logs the
    // error instead of letting the exception out. The final "stoi" is the exception's what() text,
    // which libstdc++ sets to the function name, so the expected line depends on the standard
    // library in use.
    LogCapture log({"Preset"});
    EXPECT_FALSE(controller->ChangePresetInfo(rename, "abc", false));
    EXPECT_TRUE(log.HasMessage("Preset", CLog::kError, "Failed to convert 'abc' to an int. stoi"));
}

TEST_F(EditsTest, AFailedWriteKeepsTheOldFileAndRow)
{
    const fs::path one = User("My Bank", "One");
    const std::string key = Key(one);
    // The hook changes the comment of the data read back, so a preset just written no longer
    // matches what was to be saved. Both operations that write, the rename and the copy, must then
    // report failure and leave the earlier state in place.
    SetPresetReadBackHookForTesting([](PresetData& read) { read.id.comment = "damaged"; });
    PresetInfoEdit rename;
    rename.name = "Uno";
    EXPECT_FALSE(controller->ChangePresetInfo(rename, key, false));
    PresetData copy;
    ASSERT_TRUE(PresetData::ReadPresetFile(User("My Bank", "Two"), copy, 0));
    EXPECT_FALSE(controller->CopyPresetToBank(copy, "Other Bank"));
    // The hook is set through a free function and does not belong to the fixture, so it would stay
    // active for the cases that follow. It is cleared as soon as the two failing writes are done.
    SetPresetReadBackHookForTesting({});
    EXPECT_TRUE(fs::exists(one));
    EXPECT_FALSE(fs::exists(User("My Bank", "Uno")));
    EXPECT_EQ(PathOf(key), one.generic_string());
    // The join counts presets that belong to a pack of this name, not the pack row itself. A copy
    // that failed must not leave a preset row behind.
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE p.name = "
                          "'Other Bank'"),
              0);
}

TEST_F(EditsTest, AnUnreadablePresetFileIsLoggedAndLeftAsItIs)
{
    const fs::path one = User("My Bank", "One");
    const std::string key = Key(one);
    ASSERT_FALSE(key.empty());
    // The file is damaged after indexing, so the row is intact and the edit gets as far as reading
    // the file. The temporary stream is destroyed at the end of this statement, which flushes and
    // closes it before the listing below records the file's size.
    std::ofstream(one, std::ios::binary | std::ios::trunc) << "not a preset";
    const auto before = Snapshot(root);
    // Name and path are joined into one text, "One|" followed by the path, so that a single
    // comparison covers both columns. The edit asks for a new name and a new comment, and neither
    // may reach the row when the file cannot be read.
    const std::string rowBefore =
        Single(Db(), SqlFragment("SELECT name || '|' || file_path FROM Preset_Id WHERE key_id = ?", {KeyValue(key)}));

    LogCapture log({"Preset"});
    PresetInfoEdit rename;
    rename.name = "Uno";
    rename.comment = "edited";
    EXPECT_FALSE(controller->ChangePresetInfo(rename, key, false));
    // The logged path is the canonical one, with symbolic links resolved, so the expectation
    // resolves it too. A temporary folder reached through a link would otherwise give a different
    // text.
    EXPECT_TRUE(log.HasMessage("Preset", CLog::kError,
                               "Error Can't read preset File " + fs::canonical(one).generic_string()));
    EXPECT_EQ(Snapshot(root), before);
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT name || '|' || file_path FROM Preset_Id WHERE key_id = ?",
                                       {KeyValue(key)})),
              rowBefore);
}

TEST_F(EditsTest, MovingToAnotherBankMovesFileRowAndTagLinks)
{
    const fs::path one = User("My Bank", "One");
    const std::string key = Key(one);
    {
        // The tag file is written and destroyed within this block. The object of the same name
        // further down is built anew, so it shows what is stored for the tag after the move and
        // not what this one held in memory.
        TagFile red("Red", controller->GetModel());
        red.AddPreset(one.string());
        ASSERT_TRUE(red.Save(true));
    }
    const fs::path other = controller->GetModel().GetPresetsFolder() / GetProductInstrumentName() / "User" / "Mixed";
    PresetInfoEdit move;
    move.bank = "Mixed";
    move.bankKey = controller->GetModel().GetPackKey("Mixed", false); // as the information panel sends it
    // The row's save time is the moved file's write time: neither the stored one nor the time
    // the edit writes into the file.
    Db().execute(SqlFragment("UPDATE Preset_Id SET time_last_save = 7 WHERE key_id = ?", {KeyValue(key)}));
    // Pinning the clock keeps three times apart: 7 in the row, 1000 written into the file, and the
    // present as the file's write time. After the move the file must say 1000 and the row must
    // hold the write time, so a value taken from the wrong source is noticed.
    controller->editClock = [] { return std::uint64_t{1000}; };
    EXPECT_TRUE(controller->ChangePresetInfo(move, key, false));
    EXPECT_FALSE(fs::exists(one));
    ASSERT_TRUE(fs::exists(other / "One"));
    PresetDataId moved;
    ASSERT_TRUE(PresetData::ReadPresetId(other / "One", moved, 0));
    EXPECT_EQ(moved.timeLastSave, 1000u);
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT time_last_save FROM Preset_Id WHERE key_id = ?", {KeyValue(key)})),
              std::to_string(GetFileTimeSeconds(other / "One")));
    // The key stays the same across the move; only the path and the pack of the row change. That
    // is what lets everything that refers to the preset by key, such as its tag links, go on
    // working.
    EXPECT_EQ(PathOf(key), (other / "One").generic_string());
    EXPECT_EQ(Single(Db(), SqlFragment("SELECT p.name FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE "
                                       "pi.key_id = ?",
                                       {KeyValue(key)})),
              "Mixed");
    TagFile red("Red", controller->GetModel());
    ASSERT_EQ(red.data.presets.size(), 1u);
    // Tag files name a preset by its path below the presets folder with a leading slash. The entry
    // must be rewritten to the new bank and not added beside the old one, hence exactly one preset
    // here and one link in the table.
    EXPECT_EQ(red.data.presets[0].path, "/" + GetProductInstrumentName() + "/User/Mixed/One");
    EXPECT_EQ(Count(Db(), SqlFragment("SELECT COUNT(*) FROM Preset_Tags_V2 WHERE preset_key = ?", {KeyValue(key)})), 1);

    // A target that is another preset's file is refused.
    WritePresetFile(root, "My Bank", "Three");
    // Bank and name change in the same edit, and the check has to look at the combination. "My
    // Bank/One" is free since the first move, so testing the new bank with the old name would let
    // this through; "My Bank/Two" is taken.
    PresetInfoEdit back;
    back.bank = "My Bank";
    back.name = "Two";
    const auto before = Snapshot(root);
    EXPECT_FALSE(controller->ChangePresetInfo(back, key, false));
    EXPECT_EQ(Snapshot(root), before);
}

// One selected row and several follow different rules. With one row the edit's texts are taken as
// they are, so an empty comment or artist clears the stored one; with several rows an empty text
// means that each preset keeps its own, and an artist is removed only through artistCleared. The
// favourite is written for one row and ignored for several.
TEST_F(EditsTest, InfoEditsFollowTheArtistCommentAndFavouriteRulesOfTheSelection)
{
    const fs::path one = User("My Bank", "One");
    const std::string key = Key(one);
    PresetBrowserModel& model = controller->GetModel();
    Testing::FakePanel panel({"List Packs Filter", "List Types Filter", "Grid Characteristics Styles Filter",
                              "Home Banks Filter", "Browser Sound Banks Filter"});
    const auto rowColumn = [&](const char* column) {
        return Single(Db(), SqlFragment(std::string("SELECT ") + column + " FROM Preset_Id WHERE key_id = ?",
                                        {KeyValue(key)}));
    };
    // Yields the artist key and name as "key:name". The LEFT JOIN keeps the preset row when no
    // artist matches and COALESCE turns the absent name into empty text, so a preset without an
    // artist reads "0:" instead of NULL.
    const auto rowArtist = [&] {
        return Single(Db(), SqlFragment("SELECT pi.artist || ':' || COALESCE(a.name, '') FROM Preset_Id pi LEFT JOIN "
                                        "Artists a ON a.key_id = pi.artist WHERE pi.key_id = ?",
                                        {KeyValue(key)}));
    };
    // One edit under one selection, with the texts expected in the file afterwards. The comment in
    // the row is expected to equal the one in the file, so it has no field of its own.
    struct Case
    {
        const char* label;
        std::vector<std::int32_t> selected;
        const char* comment;
        const char* artist;
        bool artistCleared;
        const char* fileComment;
        const char* fileArtist;
        const char* favourite = "";
        const char* rowFavourite = "0";
        bool attached = true; ///< false: the view is gone and the model keeps a stale selection
    };
    // Two rows to trace: in "a cleared artist goes" the edit carries "Bob" together with the
    // cleared flag, and the flag wins, so the artist ends up empty. In "no view" the model still
    // holds two rows but no panel is attached, so the one-row rules apply: the empty comment
    // clears "Old note" and favourite 1 is stored.
    const Case cases[] = {
        {"one row: an empty comment clears it", {0}, "", "Ann", false, "", "Ann"},
        {"one row: an empty artist clears it", {0}, "Old note", "", false, "Old note", ""},
        {"two rows: empty texts keep each one's own", {0, 1}, "", "", false, "Old note", "Ann"},
        {"two rows: a comment is written", {0, 1}, "New note", "", false, "New note", "Ann"},
        {"two rows: a cleared artist goes", {0, 1}, "", "Bob", true, "Old note", ""},
        {"one row: favourite 1 is liked", {0}, "Old note", "Ann", false, "Old note", "Ann", "1", "1"},
        {"two rows: the favourite is left alone", {0, 1}, "", "", false, "Old note", "Ann", "1", "0"},
        {"no view: a stale selection counts as none", {0, 1}, "", "", false, "", "", "1", "1", false},
    };
    for (const Case& c : cases)
    {
        // Every round starts from the same state: one row selected, comment "Old note", artist
        // "Ann". The panel has to be attached again here because a round may have detached it.
        controller->setBrowserComponent(&panel);
        panel.selectedRows = {0};
        model.selectedRows = {0};
        PresetInfoEdit before;
        before.comment = "Old note";
        before.artist = "Ann";
        ASSERT_TRUE(controller->ChangePresetInfo(before, key, false)) << c.label;
        // An edit of one row that leaves the favourite at its default writes 0. This undoes the 1
        // stored by an earlier round, so the expected favourite of each case starts from a known
        // value.
        ASSERT_EQ(rowColumn("favorite"), "0") << c.label;

        // The panel and the model each keep a selection, and both are set alike. Detaching the
        // view afterwards leaves the model's copy as it was, which produces the stale selection of
        // the last case.
        panel.selectedRows = c.selected;
        model.selectedRows = c.selected;
        if (!c.attached)
            controller->resetBrowserComponent();
        PresetInfoEdit edit;
        edit.comment = c.comment;
        edit.artist = c.artist;
        edit.artistCleared = c.artistCleared;
        edit.favorite = c.favourite;
        ASSERT_TRUE(controller->ChangePresetInfo(edit, key, false)) << c.label;
        PresetDataId id;
        ASSERT_TRUE(PresetData::ReadPresetId(one, id, 0)) << c.label;
        EXPECT_EQ(id.comment, c.fileComment) << c.label;
        EXPECT_EQ(id.artist, c.fileArtist) << c.label;
        EXPECT_EQ(rowColumn("comment"), c.fileComment) << c.label;
        EXPECT_EQ(rowColumn("favorite"), c.rowFavourite) << c.label;
        const std::string artist = rowArtist();
        // Removing the artist by the flag must leave key 0 in the row. In the other cases the key
        // depends on the order in which artists were added, so the text up to the colon is cut off
        // and only the name is compared.
        if (c.artistCleared)
        {
            EXPECT_EQ(artist, "0:") << c.label;
        }
        else
        {
            EXPECT_EQ(artist.substr(artist.find(':') + 1), c.fileArtist) << c.label;
        }
    }
    // The panel is a local while the controller belongs to the fixture and lives longer, so the
    // view is detached before the case returns. The model's selection is emptied as well, since
    // detaching does not do that.
    controller->resetBrowserComponent();
    model.selectedRows.clear();
}

TEST_F(EditsTest, AnInfoEditWritesTheKeyTextsItCarriesToTheRow)
{
    const fs::path one = User("My Bank", "One");
    const std::string key = Key(one);
    PresetBrowserModel& model = controller->GetModel();
    const auto column = [&](const char* name) {
        return Single(Db(), SqlFragment(std::string("SELECT ") + name + " FROM Preset_Id WHERE key_id = ?", {KeyValue(key)}));
    };
    const std::string type = column("type_v2");
    const std::string subtype = column("subtype_v2");
    // Creates the "Pad" row before the first edit. The type column staying unchanged after that
    // edit then cannot be explained by the type being unknown: the edit finds the name in the
    // table and still leaves the key alone.
    const std::string pad = std::to_string(model.GetOrAddTypeKey("Pad"));

    // A name without its key changes the file, not the row's key.
    PresetInfoEdit named;
    named.type = "Pad";
    named.subtype = "Warm Pad";
    ASSERT_TRUE(controller->ChangePresetInfo(named, key, false));
    EXPECT_EQ(column("type_v2"), type);
    EXPECT_EQ(column("subtype_v2"), subtype);
    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetId(one, id, 0));
    EXPECT_EQ(id.type, "Pad");

    // With the key text beside the name, the row follows. Callers that want the list and the file
    // to agree have to send both.
    PresetInfoEdit keyed;
    keyed.type = "Pad";
    keyed.typeKey = pad;
    ASSERT_TRUE(controller->ChangePresetInfo(keyed, key, false));
    EXPECT_EQ(column("type_v2"), pad);
}

TEST_F(EditsTest, AddPresetRowTakesTheFileTimeForZeroAndTheHiddenAndLegacyTypeColumns)
{
    const fs::path four = WritePresetFile(root, "My Bank", "Four");
    // Fifty hours back sets the file's time clearly apart from the present. A row stamped with the
    // current time instead of the file's would not pass the first case.
    fs::last_write_time(four, fs::last_write_time(four) - std::chrono::hours(50));
    const std::uint64_t fileTime = GetFileTimeSeconds(four);
    PresetDataId record("My Bank", "Four", "Lead", "Designer");
    record.instrumentId = kProductInstrumentId;
    record.legacyType = "Old Lead";
    // The cache is filled by hand with key 5 for the legacy type, and that number is expected in
    // the row's type column. It shows that the key comes from the cache handed in.
    TaxonomyKeyCache cache;
    cache.legacyTypes["Old Lead"] = 5;
    struct Case
    {
        std::uint64_t time;
        bool hidden;
        std::string row;
    };
    // The expected text is save time, hidden flag and legacy type key. A time of 0 asks for the
    // file's own time; 1234 is stored as given.
    const Case cases[] = {
        {0, true, std::to_string(fileTime) + "|1|5"},
        {1234, false, "1234|0|5"},
    };
    for (const Case& c : cases)
    {
        const std::uint32_t key = controller->AddPresetRow(record, PresetBrowserModel::NormalizePresetPath(four.string()),
                                                           cache, c.time, true, c.hidden);
        EXPECT_EQ(Single(Db(), SqlFragment("SELECT time_last_save || '|' || hide_in_browser || '|' || type FROM Preset_Id "
                                           "WHERE key_id = ?",
                                           {static_cast<std::int64_t>(key)})),
                  c.row)
            << c.time;
    }
}

// Whether AddPresetRow opens a transaction is observed from outside: one is already open on the
// connection, so a second attempt is refused and logged. The log line therefore means "it tried".
// It tries when asked to use a transaction, except while the background flag is set.
TEST_F(EditsTest, AddPresetRowLeavesTheTransactionToTheBackgroundPopulation)
{
    const fs::path four = WritePresetFile(root, "My Bank", "Four");
    PresetDataId record("My Bank", "Four", "Lead", "Designer");
    record.instrumentId = kProductInstrumentId;
    TaxonomyKeyCache cache;
    struct Case
    {
        bool background;
        bool useTransaction;
        bool guardOpened; ///< shown by the refused second guard on the connection
    };
    // The first case differs from the last only in the background flag: both ask for a
    // transaction, but the background population handles its own, so a guard is opened only in the
    // last case.
    const Case cases[] = {{true, true, false}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases)
    {
        std::atomic<bool> stop{false};
        std::atomic<bool> background{c.background};
        PresetIndex index(controller->GetModel(), stop, background);
        LogCapture log({"database"});
        // Opened after the log capture starts and before the row is added, so that any transaction
        // of AddPresetRow would be the second one on this connection.
        ScopedTransaction outer(Db());
        index.AddPresetRow(record, PresetBrowserModel::NormalizePresetPath(four.string()), cache, 1234, c.useTransaction,
                           false);
        EXPECT_EQ(log.Contains("ScopedTransaction: could not begin a transaction on this connection."), c.guardOpened)
            << c.background << c.useTransaction;
        // Ends the outer transaction within the round. Left open, it would make the next round's
        // outer guard fail and log the very line that is being counted as evidence.
        outer.Commit();
    }
}

TEST_F(EditsTest, PartVariationKeysAreLookedUpNeverAdded)
{
    constexpr std::int32_t kPartInstrument = 7;
    const auto partVariations = [&] {
        return Single(Db(), SqlFragment("SELECT COUNT(*) FROM Variations WHERE instrument_id = ?",
                                        {static_cast<std::int64_t>(kPartInstrument)}));
    };
    // The case proves something only if instrument 7 starts without variations. A preset that
    // names variation 0 of that instrument must then get no key, and no variation may be created
    // to provide one.
    ASSERT_EQ(partVariations(), "0");
    const fs::path one = User("My Bank", "One");
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(one, preset, 0));
    preset.id.instrumentPart1 = kPartInstrument;
    preset.id.instrumentPart1VariationIdx = 0;
    preset.id.instrumentPart2 = kPartInstrument;
    preset.id.instrumentPart2VariationIdx = 0;
    ASSERT_TRUE(PresetData::WritePresetFile(one, preset));
    const std::string key = Key(one);
    // Two separate routes write a preset's row: editing its information and adding it to the
    // index. The count is checked after each one, so the label tells which of them added a
    // variation.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"information edit",
         [&] {
             PresetInfoEdit edit;
             edit.comment = "Parts";
             ASSERT_TRUE(controller->ChangePresetInfo(edit, key, false));
         }},
        {"new row",
         [&] {
             TaxonomyKeyCache cache;
             controller->AddPresetRow(preset.id, PresetBrowserModel::NormalizePresetPath(one.string()), cache, 1234, true,
                                      false);
         }},
    };
    for (const auto& [label, step] : steps)
    {
        step();
        EXPECT_EQ(partVariations(), "0") << label;
    }
}

// A factory save aimed at a preset of the installed library must not write through the link into
// the bundle. The save succeeds all the same, with the target changed from the Factory branch to
// User/Concert/Hall and a log line that says so.
TEST_F(EditsTest, AFactorySaveIntoTheInstalledLibraryGoesToTheUsersPresets)
{
    // The bundle's library, linked into the presets root the manager saves under.
    const fs::path resources = tree.MakeDir("bundle/resources");
    WritePresetFile(resources / kFactoryLibraryResourcesSubfolder, "Concert", "Hall", true);
    const fs::path presets = manager.GetPresetsRoot();
    ASSERT_TRUE(InstallFactoryLibrary(presets.string(), resources.string()));
    // The listing is taken of the bundle's own folder and not of the presets root. A write through
    // the link would change it, whereas a recursive iteration from the presets root does not enter
    // linked folders by default.
    const auto installed = Snapshot(resources);

    manager.soundDesign = true; // the mode in which saves are factory saves
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(own / "User" / "My Bank" / "One", preset, 0));
    // The sound comes from a user preset, but pack and name are set to those of the installed
    // factory preset. That makes the factory location of "Hall" the place a sound design save
    // would go to.
    preset.id.pack = "Concert";
    preset.id.name = "Hall";
    LogCapture log({"preset"});
    const IPresetManager::SaveResult saved = manager.SavePresetFileAndUpdatePresetList(preset, 0, true, 0);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.path, (presets / GetProductInstrumentName() / "User" / "Concert" / "Hall").generic_string());
    EXPECT_EQ(Snapshot(resources), installed);
    EXPECT_TRUE(log.Contains("The factory library is installed read-only: \"Hall\" is saved to the user's presets instead"));
}

TEST_F(EditsTest, HostileNamesAreRefusedWithNothingTouched)
{
    // With Shared/x present, the name "x/../../.." can be resolved on disk: from x back to Shared,
    // then to the tree, then to the folder above the tree. Any operation that used such a name as
    // a path would reach real folders, and this file would show it.
    const fs::path sentinel = tree.Touch("Shared/x/keep", "keep");
    const std::string key = Key(User("My Bank", "One"));
    // Names as they could come from preset files or the remote console.
    for (const char* name : {"../x", "..", "a/b", "x/../../.."})
        controller->GetModel().GetOrAddPackKey(name, false);
    // Covers the whole tree and not just the library, because a name with ".." leads out of the
    // library folder and the shared and image folders lie beside it.
    const auto before = Snapshot(tree.Root());
    // Taken after the odd names were put into Packs, so those banks are known to the database. The
    // refusals below must therefore come from the names themselves and not from a failed look-up,
    // and the rows must still be there at the end.
    const auto packs = Rows(Db(), "SELECT name FROM Packs ORDER BY key_id");
    PresetData copy;
    ASSERT_TRUE(PresetData::ReadPresetFile(User("My Bank", "Two"), copy, 0));
    for (const std::string name : {"../x", "a/b", "..", "", "x/../../.."})
    {
        SCOPED_TRACE(name);
        PresetInfoEdit rename;
        rename.name = name;
        PresetInfoEdit move;
        move.bank = name;
        // In an information edit an empty name or bank means "leave it as it is", so it is not
        // something to refuse. For the bank operations after this block an empty name is an
        // invalid bank and is refused like the others.
        if (!name.empty())
        {
            EXPECT_FALSE(controller->ChangePresetInfo(rename, key, false));
            EXPECT_FALSE(controller->ChangePresetInfo(move, key, false));
        }
        EXPECT_FALSE(controller->DeleteBank(name));
        EXPECT_FALSE(controller->RenameBank("My Bank", name));
        EXPECT_FALSE(controller->RenameBank(name, "Fine"));
        fs::path folder;
        EXPECT_FALSE(controller->CreatePack(name, folder));
        EXPECT_FALSE(controller->CopyPresetToBank(copy, name));
        // Nothing is returned here to check; that the call had no effect shows in the listings
        // after the loop. The 60 stands for all instruments, the widest reach the call has.
        controller->DeletePackFiles(name, 60);
    }
    EXPECT_EQ(Snapshot(tree.Root()), before);
    EXPECT_EQ(Rows(Db(), "SELECT name FROM Packs ORDER BY key_id"), packs);
    EXPECT_TRUE(fs::exists(sentinel));
}

TEST_F(EditsTest, RenamingABankMovesHiddenPresetsAndRefusesReservedOrTakenNames)
{
    // The hidden preset has its key read before the rename, since its old path finds nothing
    // afterwards. Its row has to follow the folder even though lists leave it out; otherwise it
    // would point to a file that has moved.
    const std::string hiddenKey = Key(User("My Bank", "Two"));
    Db().execute(SqlFragment("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = ?", {KeyValue(hiddenKey)}));
    // A file that is no preset can be neither read nor rewritten with the new bank name. It must
    // still arrive in the new folder, because the folder is moved as a whole.
    tree.Touch("lib/" + GetProductInstrumentName() + "/User/My Bank/unreadable", "x");
    tree.Touch("images/My Bank.png", "png");

    // Four reasons to refuse: the two reserved factory names, a new name that belongs to another
    // bank, and a bank that does not exist.
    EXPECT_FALSE(controller->RenameBank("Factory", "Any"));
    EXPECT_FALSE(controller->RenameBank(kLibraryFactoryBankName, "Any"));
    EXPECT_FALSE(controller->RenameBank("My Bank", "Mixed"));
    EXPECT_FALSE(controller->RenameBank("Nowhere", "Any"));

    EXPECT_TRUE(controller->RenameBank("My Bank", "Renamed"));
    EXPECT_FALSE(fs::exists(own / "User" / "My Bank"));
    for (const char* name : {"One", "Two", "unreadable"})
        EXPECT_TRUE(fs::exists(User("Renamed", name))) << name;
    EXPECT_TRUE(fs::exists(tree.Path("images/Renamed.png")));
    EXPECT_EQ(PathOf(hiddenKey), User("Renamed", "Two").generic_string());
    PresetDataId id;
    // Moving the folder is not enough, as each preset file also stores the name of its bank. A
    // file left with the old name would disagree with its folder and its row.
    ASSERT_TRUE(PresetData::ReadPresetId(User("Renamed", "One"), id, 0));
    EXPECT_EQ(id.pack, "Renamed");
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Packs WHERE name = 'My Bank'"), 0);
}

// A bank may have a folder under several instruments, and a rename has to move all of them or
// none. The case lets the second of two moves fail, then blocks the target on disk, and finally
// lets the rename through.
TEST_F(EditsTest, RenamingABankMovesEveryInstrumentsFolderOrNothing)
{
    const fs::path theirs =
        root / GetInstrumentName(static_cast<std::uint32_t>(Testing::kOtherInstrument), true) / "User" / "Mixed" / "Theirs";
    const fs::path ours = User("Mixed", "Ours");
    const std::string oursKey = Key(ours);
    const std::string theirsKey = Key(theirs);
    ASSERT_FALSE(oursKey.empty());
    ASSERT_FALSE(theirsKey.empty());
    tree.Touch("images/Mixed.png", "png");
    const auto before = Snapshot(tree.Root());
    // The state a refused rename must leave: same files and images, both rows on their old paths,
    // the old pack present once and the new one absent. The listing covers the entire tree, so a
    // leftover folder of the new name counts as a change.
    const auto unchanged = [&](const std::string& what) {
        EXPECT_EQ(Snapshot(tree.Root()), before) << what;
        EXPECT_EQ(PathOf(oursKey), ours.generic_string()) << what;
        EXPECT_EQ(PathOf(theirsKey), theirs.generic_string()) << what;
        EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Packs WHERE name = 'Mixed'"), 1) << what;
        EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Packs WHERE name = 'Blend'"), 0) << what;
    };

    // The second folder's move fails: the first one goes back.
    int calls = 0;
    // Replaces the function that moves one bank folder. The moves are real except for the second,
    // which throws. The way back uses the same function, so the count reaches 3: first folder
    // moved, second refused, first returned.
    controller->moveBankFolder = [&](const fs::path& from, const fs::path& to) {
        if (++calls == 2)
            throw fs::filesystem_error("rename", from, to, std::make_error_code(std::errc::io_error));
        fs::rename(from, to);
    };
    {
        LogCapture log({"preset"});
        EXPECT_FALSE(controller->RenameBank("Mixed", "Blend"));
        EXPECT_TRUE(log.Contains("Failed to rename bank:`Mixed` to `Blend` with error:`"));
    }
    EXPECT_EQ(calls, 3) << "two moves and the first one back";
    unchanged("after a failed move");

    // A folder of the new name that holds files is never moved onto: nothing moves at all.
    const fs::path stray = tree.Touch(fs::relative(theirs.parent_path().parent_path() / "Blend" / "stray", tree.Root()).string());
    // The counter starts again, and staying at 0 means that all targets are examined before the
    // first folder moves. Finding the conflict halfway would give the right result only by moving
    // folders back.
    calls = 0;
    EXPECT_FALSE(controller->RenameBank("Mixed", "Blend"));
    EXPECT_EQ(calls, 0);
    // The blocking folder is not part of the listing taken at the start, so it has to go before
    // the states are compared. It would also stop the rename that is expected to succeed below.
    fs::remove_all(stray.parent_path());
    unchanged("with the new name taken on disk");

    // An empty function brings back the normal move. It also drops the lambda, which refers to the
    // local counter.
    controller->moveBankFolder = nullptr;
    ASSERT_TRUE(controller->RenameBank("Mixed", "Blend"));
    const fs::path theirsMoved = theirs.parent_path().parent_path() / "Blend" / "Theirs";
    EXPECT_EQ(PathOf(oursKey), User("Blend", "Ours").generic_string());
    EXPECT_EQ(PathOf(theirsKey), theirsMoved.generic_string());
    for (const fs::path& file : {User("Blend", "Ours"), theirsMoved})
    {
        PresetDataId id;
        ASSERT_TRUE(PresetData::ReadPresetId(file, id, 0)) << file;
        EXPECT_EQ(id.pack, "Blend") << file;
    }
    EXPECT_FALSE(fs::exists(theirs.parent_path()));
    EXPECT_FALSE(fs::exists(ours.parent_path()));
    EXPECT_TRUE(fs::exists(tree.Path("images/Blend.png")));
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Packs WHERE name = 'Mixed'"), 0);
}

// Deleting a bank removes the presets that are listed for this product and the bank's companion
// files. The bank's row goes only when no preset refers to it any longer, so presets of another
// instrument or hidden ones keep it.
TEST_F(EditsTest, DeletingABankKeepsOtherInstrumentsAndHiddenPresets)
{
    tree.Touch("lib/Mixed.json", "{}");
    tree.Touch("images/Mixed.png", "png");
    tree.Touch("Shared/Mixed/readme", "x");
    std::vector<std::string> droppedImages;
    // Collects the paths reported when a bank's image is dropped, so that the case can check which
    // images were announced and how often.
    controller->onBankImageRemoved = [&](const std::string& path) { droppedImages.push_back(path); };
    const fs::path theirs =
        root / GetInstrumentName(static_cast<std::uint32_t>(Testing::kOtherInstrument), true) / "User" / "Mixed" / "Theirs";

    // Kind 0 lists the factory banks and kind 1 the user banks.
    const auto listed = [&](std::int32_t kind, const std::string& bank) {
        const std::vector<std::string> banks = controller->ListPackNames(kind);
        return std::find(banks.begin(), banks.end(), bank) != banks.end();
    };
    EXPECT_TRUE(listed(0, "Factory Bank"));
    EXPECT_FALSE(listed(0, "Mixed")) << "a user bank is not a factory bank";
    EXPECT_TRUE(listed(1, "Mixed"));
    EXPECT_FALSE(listed(1, "Factory Bank"));
    EXPECT_FALSE(controller->DeleteBank("Factory"));
    EXPECT_FALSE(controller->DeleteBank("Nowhere"));
    // A factory bank is not renamed (only user banks are), but it is deleted like any listed bank.
    const fs::path grand = own / "Factory" / "Factory Bank" / "Grand";
    EXPECT_FALSE(controller->RenameBank("Factory Bank", "Mine"));
    EXPECT_TRUE(fs::exists(grand));
    EXPECT_TRUE(controller->DeleteBank("Factory Bank"));
    EXPECT_FALSE(fs::exists(grand));
    EXPECT_TRUE(Key(grand).empty());
    EXPECT_FALSE(fs::exists(grand.parent_path()));
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Packs WHERE name = 'Factory Bank'"), 0);
    // The path is reported although no image of that name was put into the folder. A receiver must
    // therefore not assume that a file was there; it is told which image path is no longer valid.
    EXPECT_EQ(droppedImages, (std::vector<std::string>{tree.Path("images/Factory Bank.png")}));
    droppedImages.clear();
    // Capturing starts after the factory bank is gone, so lines from that deletion are not in it.
    // It covers both deletions that follow, and the search for the removal message relates to
    // those.
    LogCapture log({"preset"});
    EXPECT_TRUE(controller->DeleteBank("Mixed"));
    EXPECT_FALSE(fs::exists(User("Mixed", "Ours")));
    EXPECT_FALSE(fs::exists(own / "User" / "Mixed"));
    // "Theirs" belongs to the other instrument and survives with its row, so the row of "Mixed" in
    // Packs stays too. The description file, the image and the shared folder belong to the bank as
    // such and are removed even so.
    EXPECT_TRUE(fs::exists(theirs));
    EXPECT_FALSE(Key(theirs).empty());
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Packs WHERE name = 'Mixed'"), 1);
    EXPECT_FALSE(fs::exists(tree.Path("lib/Mixed.json")));
    EXPECT_FALSE(fs::exists(tree.Path("images/Mixed.png")));
    EXPECT_FALSE(fs::exists(tree.Path("Shared/Mixed")));
    EXPECT_EQ(droppedImages, (std::vector<std::string>{tree.Path("images/Mixed.png")}));

    // A hidden preset is not listed: it and its folder stay.
    const std::string hiddenKey = Key(User("My Bank", "Two"));
    Db().execute(SqlFragment("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = ?", {KeyValue(hiddenKey)}));
    // The call succeeds although the bank is not entirely gone. "One" is deleted; "Two" keeps the
    // folder from being empty, so removing the folder fails and is logged, and the bank's row
    // stays for the hidden preset.
    EXPECT_TRUE(controller->DeleteBank("My Bank"));
    EXPECT_FALSE(fs::exists(User("My Bank", "One")));
    EXPECT_TRUE(fs::exists(User("My Bank", "Two")));
    EXPECT_TRUE(log.Contains("Failed to remove:`"));
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Packs WHERE name = 'My Bank'"), 1);
}

TEST_F(EditsTest, DeletingABanksFilesReachesInstrumentsOutsideTheBrowsersSet)
{
    const fs::path stranger = WritePresetFile(root, "Mixed", "Stranger", false, 7);
    KnownPresetFiles known;
    // Instrument 7 is not among those the controller was built with, so Init gave this file no
    // row. Indexing its folder by hand, limited to the bank "Mixed", puts the row there that the
    // deletion must find.
    controller->GetIndex().ProcessPresetsFiles((root / GetInstrumentName(7, true)).generic_string(), known, "Mixed", false);
    ASSERT_FALSE(Key(stranger).empty());
    const fs::path theirs =
        root / GetInstrumentName(static_cast<std::uint32_t>(Testing::kOtherInstrument), true) / "User" / "Mixed" / "Theirs";
    const fs::path ours = User("Mixed", "Ours");
    struct Case
    {
        std::int32_t instrument;
        std::vector<fs::path> gone;
        std::vector<fs::path> kept;
        int packRows;
    };
    // The cases build on each other and must run in this order. Instrument 7 removes "Stranger"
    // alone, and the pack row stays because two presets still use it. Then 60 removes those two,
    // and with the last preset the pack row goes as well.
    const Case cases[] = {
        {7, {stranger}, {ours, theirs}, 1},
        {60, {ours, theirs}, {}, 0}, // every instrument
    };
    for (const Case& c : cases)
    {
        controller->DeletePackFiles("Mixed", c.instrument);
        for (const fs::path& file : c.gone)
        {
            EXPECT_FALSE(fs::exists(file)) << c.instrument << " " << file;
            // The bank folder of the deleted file has to be gone too, not just the file. It is
            // looked at separately for each instrument, since each has its own folder for the
            // bank.
            EXPECT_FALSE(fs::exists(file.parent_path())) << c.instrument << " " << file;
            EXPECT_TRUE(Key(file).empty()) << c.instrument << " " << file;
        }
        for (const fs::path& file : c.kept)
        {
            EXPECT_TRUE(fs::exists(file)) << c.instrument << " " << file;
            EXPECT_FALSE(Key(file).empty()) << c.instrument << " " << file;
        }
        EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Packs WHERE name = 'Mixed'"), c.packRows) << c.instrument;
    }
}

TEST_F(EditsTest, DeletingEverySelectedRowSelectsAndLoadsNothing)
{
    controller->FilterPresetList("", 0, false, false, 1, false, 3, false);
    PresetBrowserModel& model = controller->GetModel();
    const auto count = static_cast<std::int32_t>(model.results.size());
    // Two rows at least are needed so that the first and the last index are different positions.
    ASSERT_GE(count, 2);
    Testing::FakePanel panel({"List Packs Filter", "List Types Filter", "Grid Characteristics Styles Filter",
                              "Home Banks Filter", "Browser Sound Banks Filter"});
    controller->setBrowserComponent(&panel);
    // The current row is once the first and once the last index, as the row to load after a
    // deletion is chosen from that position. With every row deleted there is none to choose,
    // wherever the current one was.
    for (const std::int32_t current : {0, count - 1})
    {
        SCOPED_TRACE(current);
        controller->FilterPresetList("", 0, false, false, 1, false, 3, false);
        model.selectedRows.clear();
        for (std::int32_t row = 0; row < static_cast<std::int32_t>(model.results.size()); ++row)
            model.selectedRows.push_back(row);
        model.currentIndex = current;
        // -2 is no row number, so finding it again after the deletion shows that the panel was not
        // asked to show a row. The manager's request list is emptied for the same purpose:
        // whatever is in it afterwards came from this deletion.
        panel.shownRow = -2;
        manager.requests.clear();
        controller->DeleteSelectedPresets();
        EXPECT_TRUE(model.results.empty());
        EXPECT_TRUE(manager.requests.empty()) << "nothing is loaded";
        EXPECT_EQ(panel.shownRow, -2) << "nothing is selected";
    }
    controller->resetBrowserComponent();
}

TEST_F(EditsTest, ABankImageThatCannotBeRenamedLeavesOneDebugLine)
{
    const std::string missing = "No image found for this preset bank. error : ";
    // Lines of that text at debug level.
    const auto lines = [&](LogCapture& log) {
        const std::string level = std::string(" | ") + CLog::LevelName(CLog::kDebug);
        std::size_t count = 0;
        for (const std::string& line : log.Lines())
            count += line.find(missing) != std::string::npos && line.find(level) != std::string::npos ? 1 : 0;
        return count;
    };
    {
        LogCapture log({"preset"});
        // "My Bank" has no image here. That is an ordinary state, so the rename succeeds and the
        // log stays silent; the message is kept for an image that exists and cannot be moved.
        ASSERT_TRUE(controller->RenameBank("My Bank", "Renamed")) << "no image: nothing to say";
        EXPECT_EQ(lines(log), 0u);
    }
    tree.Touch("images/Renamed.png", "png");
    tree.Touch("images/Again.png/in the way", "x"); // a folder where the new image would go
    LogCapture log({"preset"});
    // Again.png is a folder with a file in it, so the image cannot be renamed onto it. The image
    // is secondary: the bank's rename still succeeds, the failure leaves one debug line and the
    // image keeps its old name.
    ASSERT_TRUE(controller->RenameBank("Renamed", "Again"));
    EXPECT_EQ(lines(log), 1u);
    EXPECT_TRUE(fs::exists(User("Again", "One"))) << "the bank itself is renamed";
    EXPECT_TRUE(fs::exists(tree.Path("images/Renamed.png")));
}

TEST_F(EditsTest, AUserBankNamedLikeAFactoryBankIsDeleted)
{
    // Written after SetUp's controller has indexed the library, so this user bank becomes known
    // only when a controller runs Init again.
    const fs::path mine = WritePresetFile(root, "Factory Bank", "Mine");
    // The old controller is destroyed first so that its database is closed before the next one
    // opens the same file. Assigning the new one directly would construct it while the old one
    // still exists.
    controller.reset();
    controller = std::make_unique<PresetLibraryController>(
        (root / "db.db3").string(), &manager, std::vector<std::string>{GetProductInstrumentName()});
    controller->SetPackImagesFolder(tree.Path("images"));
    controller->Init(false);
    controller->stopTimer(0);
    ASSERT_FALSE(Key(mine).empty());
    // Factory and user banks of one name are two rows in Packs, told apart by their factory flag.
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Packs WHERE name = 'Factory Bank'"), 2);

    // One call by name removes both banks: the user folder, the factory folder and the two rows.
    // Neither a lone factory row nor a lone user row may remain.
    EXPECT_TRUE(controller->DeleteBank("Factory Bank"));
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_TRUE(Key(mine).empty());
    EXPECT_FALSE(fs::exists(own / "User" / "Factory Bank"));
    EXPECT_FALSE(fs::exists(own / "Factory" / "Factory Bank"));
    EXPECT_EQ(Count(Db(), "SELECT COUNT(*) FROM Packs WHERE name = 'Factory Bank'"), 0);
    // The other banks are untouched.
    EXPECT_TRUE(fs::exists(User("My Bank", "One")));
    EXPECT_FALSE(Key(User("My Bank", "One")).empty());
}

TEST_F(EditsTest, RenamingOrDeletingABankBringsTheActiveFiltersInLine)
{
    // Has to come before the bank list is used; the check below makes sure "My Bank" is in the
    // list, since toggling it is pointless otherwise.
    controller->PrepareFirstDisplay();
    Testing::RecordingListView banksView;
    controller->banks.AddView(&banksView);
    ActiveFiltersModel& active = controller->GetActiveFilters();
    active.owner = controller.get();
    const auto activeNames = [&] { return active.GetNames(); };

    ASSERT_NE(std::find(controller->banks.items.begin(), controller->banks.items.end(), "My Bank"),
              controller->banks.items.end());
    // Switches the bank on as a filter, which puts its name among the active filters. After the
    // rename that name matches no bank, so it must disappear; the filter is not carried over to
    // "Your Bank".
    controller->banks.ToggleItem("My Bank", false, true);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"My Bank"}));
    ASSERT_TRUE(controller->RenameBank("My Bank", "Your Bank"));
    EXPECT_TRUE(activeNames().empty()) << "the renamed bank is no longer listed";

    WritePresetFile(root, "Solo", "Only");
    KnownPresetFiles known;
    // The new bank needs two steps before it can be toggled: indexing gives it rows, and
    // refreshing the lists then makes it an item of the bank list.
    controller->GetIndex().ProcessPresetsFiles(own.generic_string(), known, "Solo", false);
    controller->UpdateSmartFilledControllers(false);
    controller->banks.ToggleItem("Solo", false, true);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Solo"}));
    ASSERT_TRUE(controller->DeleteBank("Solo"));
    EXPECT_TRUE(activeNames().empty()) << "the deleted bank is no longer listed";
    // The list view is a local that the controller's bank list points to, so it is taken out
    // before the case returns.
    controller->banks.views.clear();
}

TEST_F(EditsTest, DeletingPresetsForgetsRowsAndStaysInsideTheLibrary)
{
    const fs::path one = User("My Bank", "One");
    const std::string key = Key(one);
    // The file is removed behind the controller's back. Deleting the preset still succeeds and
    // drops the row, because a file that is already gone is the state the call is meant to reach;
    // failing here would leave a row nobody could remove.
    fs::remove(one);
    EXPECT_TRUE(controller->DeletePreset(key, one.string()));
    EXPECT_TRUE(PathOf(key).empty());

    const std::string outside = tree.Touch("outside", "keep");
    LogCapture log({"preset"});
    const std::string two = Key(User("My Bank", "Two"));
    // The key is valid but the path lies outside the library, and the path decides. Nothing is
    // deleted, neither the file nor the row that belongs to the key, and the log names both the
    // key and the path.
    EXPECT_FALSE(controller->DeletePreset(two, outside));
    EXPECT_TRUE(
        log.HasLocatedMessage("preset", CLog::kError, "DeletePreset",
                              "Failed to remove preset " + two +
                                  " with error : the file is not under the presets folder: " + outside));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(Key(User("My Bank", "Two")).empty());
}

TEST_F(EditsTest, DeletingTheLastSelectedRowLoadsTheNewLastRow)
{
    controller->FilterPresetList("", 0, false, false, 1, false, 3, false);
    PresetBrowserModel& model = controller->GetModel();
    const auto count = static_cast<std::int32_t>(model.results.size());
    ASSERT_GE(count, 2);
    // Both paths are read before the deletion, because the result list is rebuilt by it and the
    // positions shift.
    const std::string last = model.results.back().filePath;
    const std::string newLast = model.results[static_cast<std::size_t>(count - 2)].filePath;
    Testing::FakePanel panel({"List Packs Filter", "List Types Filter", "Grid Characteristics Styles Filter",
                              "Home Banks Filter", "Browser Sound Banks Filter"});
    controller->setBrowserComponent(&panel);
    // The last row is both current and selected. With five rows, index 4 is deleted and no longer
    // exists, so the new last row, index 3, is loaded and shown. One load request is expected, not
    // one for the deletion and another for the selection.
    model.currentIndex = count - 1;
    model.selectedRows = {count - 1};
    controller->DeleteSelectedPresets();
    EXPECT_FALSE(fs::exists(last));
    ASSERT_EQ(manager.requests.size(), 1u);
    EXPECT_EQ(manager.requests[0].path.generic_string(), newLast);
    EXPECT_EQ(model.results.size(), static_cast<std::size_t>(count - 1));
    EXPECT_EQ(panel.shownRow, count - 2) << "the view selects the row that is loaded";
    controller->resetBrowserComponent();
}

TEST_F(EditsTest, CopiesAndNewBanks)
{
    PresetData copy;
    ASSERT_TRUE(PresetData::ReadPresetFile(User("My Bank", "One"), copy, 0));
    EXPECT_FALSE(controller->CopyPresetToBank(copy, "My Bank")); // a visible "One" is there

    std::string message;
    EXPECT_FALSE(controller->CreateBankFromMenu("", {}, message));
    EXPECT_EQ(message, GetNameValidityMessage(kNameEmpty, "bank"));
    // Creates the bank and copies the given presets into it in one step. The copy needs a file and
    // a row, and the new bank must be offered at once as a target for further copies.
    EXPECT_TRUE(controller->CreateBankFromMenu("New bank", {User("My Bank", "One").string()}, message));
    EXPECT_TRUE(fs::exists(User("New bank", "One")));
    EXPECT_FALSE(controller->GetModel().GetPresetKeyIdFromPath(User("New bank", "One").string()).empty());
    const auto banks = controller->GetCopyToBankNames();
    EXPECT_NE(std::find(banks.begin(), banks.end(), "New bank"), banks.end());

    fs::path folder;
    // The bank now exists with a row and a folder, so creating it again is refused.
    EXPECT_FALSE(controller->CreatePack("New bank", folder));
    // A bank folder that is there already, without its row: the database is left as it is.
    tree.MakeDir("lib/" + GetProductInstrumentName() + "/User/Stray");
    // Reads the rows afresh on each call, keys and factory flags included, so a row that was added
    // and one that was replaced under another key would both be noticed.
    const auto packs = [&] { return Rows(Db(), "SELECT key_id, name, factory FROM Packs ORDER BY key_id"); };
    const auto packsBefore = packs();
    EXPECT_FALSE(controller->CreatePack("Stray", folder));
    EXPECT_EQ(packs(), packsBefore);
    tree.Touch("lib/" + GetProductInstrumentName() + "/User/A File", "x");
    // Here a plain file occupies the place of the bank's folder, and this is reported by an
    // exception and not by false. EXPECT_THROW accepts derived types as well, such as
    // std::filesystem::filesystem_error, which descends from runtime_error.
    EXPECT_THROW(controller->CreatePack("A File", folder), std::runtime_error);
}

// The validation answers before anything is edited and explains a refusal in the message. Existing
// presets are looked for in two ways: rows through the controller the manager holds, and files
// below the folder the manager saves under.
TEST_F(EditsTest, ValidatePresetInfoChangeRefusals)
{
    manager.GetEditedPreset().id = PresetDataId("My Bank", "One", "Lead", "Designer");
    manager.GetEditedPreset().id.instrumentId = kProductInstrumentId;
    PresetInfo current = Info("One", "My Bank");
    current.instrumentKey = std::to_string(kProductInstrumentId);
    // The flags stand for the state of the manager in which the request is judged; currentName is
    // the name the preset has before the change.
    struct Case
    {
        const char* label;
        PresetInfo requested;
        bool allowed;
        std::string message;
        bool soundDesign = false;
        bool held = true; ///< whether the manager holds a browser controller that knows the rows
        const char* currentName = "One";
    };
    // A preset file where the manager saves, in a bank other than the current preset's, with no row.
    WritePresetFile(manager.GetPresetsRoot(), "Elsewhere", "Ours");
    const std::string exists = "You are trying to update to an existing preset.\nOperation not permitted.";
    // Without a held controller "Two" in "My Bank" is allowed, since only its row would have
    // spoken against it, while "Ours" in "Elsewhere" is still refused by its file. " One" passes
    // with its leading space because the name itself does not change; the same kind of name is
    // refused when it is newly entered. Sound design mode lifts the ban on the bank "Factory" but
    // protects factory presets from user ones.
    const Case cases[] = {
        {"unchanged", Info("One", "My Bank"), true, ""},
        {"new name", Info("Uno", "My Bank"), true, ""},
        {"leading space", Info(" Uno", "My Bank"), false, GetNameValidityMessage(kNameSpaceAtEnd, "preset")},
        {"bank Factory", Info("One", "Factory"), false, "This bank name is not allowed."},
        {"bad bank", Info("One", "a/b"), false, GetNameValidityMessage(kNameBadCharacter, "bank")},
        {"onto another preset", Info("Two", "My Bank"), false, exists},
        {"to a free bank", Info("One", "Elsewhere"), true, ""},
        {"rows known only to the held controller", Info("Two", "My Bank"), true, "", false, false},
        {"a file without a row in another bank", Info("Ours", "Elsewhere"), false, exists, false, false},
        {"an old bad name kept while only the bank moves", Info(" One", "Elsewhere"), true, "", false, true, " One"},
        {"bank Factory in sound design", Info("One", "Factory"), true, "", true},
        {"user preset onto a factory one in sound design", Info("Grand", "Factory Bank"), false,
         "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and BANK "
         "name.\nOperation not permitted.",
         true},
    };
    for (const Case& c : cases)
    {
        manager.SetPresetBrowserController(c.held ? std::make_unique<HeldBrowserController>(controller.get()) : nullptr);
        manager.soundDesign = c.soundDesign;
        current.name = c.currentName;
        // A marker text shows whether the message is written. It must stay as it is when the
        // change is allowed, so callers may show the message only after a refusal.
        std::string message = "untouched";
        EXPECT_EQ(controller->ValidatePresetInfoChange(c.requested, current, message), c.allowed) << c.label;
        EXPECT_EQ(message, c.allowed ? "untouched" : c.message) << c.label;
    }
    // The loop leaves the mode and the held controller as its last case set them, so both are set
    // again before the checks with several rows.
    manager.soundDesign = false;
    manager.SetPresetBrowserController(std::make_unique<HeldBrowserController>(controller.get()));

    // Several rows: the placeholder and the current bank pass without a look-up.
    Testing::FakePanel panel({"List Packs Filter", "List Types Filter", "Grid Characteristics Styles Filter",
                              "Home Banks Filter", "Browser Sound Banks Filter"});
    controller->setBrowserComponent(&panel);
    panel.selectedRows = {0, 1};
    controller->GetModel().selectedRows = {0, 1};
    PresetInfo several = Info("", "My Bank");
    // With several rows the name is empty and the presets are identified by their keys. Their
    // names have to be looked up from these to test a move.
    several.keys = {Key(User("My Bank", "One")), Key(User("My Bank", "Two"))};
    several.instrumentKey = std::to_string(kProductInstrumentId);
    std::string message;
    EXPECT_TRUE(controller->ValidatePresetInfoChange(Info("", "Multiple Selection"), several, message));
    EXPECT_TRUE(controller->ValidatePresetInfoChange(Info("", "My Bank"), several, message));
    PresetDataId existing("Mixed", "One", "Lead", "Designer");
    existing.instrumentId = kProductInstrumentId;
    // Gives "Mixed" a preset named "One" with file and row. Of the two selected presets only "One"
    // collides, "Two" would fit, and a single collision is enough to refuse the whole move.
    controller->GetIndex().AddPresetFromFile(existing, WritePresetFile(root, "Mixed", "One").string(), 0, true);
    EXPECT_FALSE(controller->ValidatePresetInfoChange(Info("", "Mixed"), several, message));
    EXPECT_EQ(message, "You are trying to move a multiple selection, but one of the preset is already existing.\nOperation "
                       "not permitted.");
    // A file where the manager saves, with no row, refuses the move as well.
    WritePresetFile(manager.GetPresetsRoot(), "Far Bank", "Two");
    message = "untouched";
    EXPECT_FALSE(controller->ValidatePresetInfoChange(Info("", "Far Bank"), several, message));
    EXPECT_EQ(message, "You are trying to move a multiple selection, but one of the preset is already existing.\nOperation "
                       "not permitted.");
    // Without the view the model's stale selection is no selection: the one-row rules allow the move.
    controller->resetBrowserComponent();
    message = "untouched";
    EXPECT_TRUE(controller->ValidatePresetInfoChange(Info("", "Mixed"), several, message));
    EXPECT_EQ(message, "untouched");
    controller->GetModel().selectedRows.clear();
    // The held object points to the fixture's controller, which is destroyed before the manager,
    // so it is removed while both still exist.
    manager.SetPresetBrowserController(nullptr);
}

TEST_F(EditsTest, LookupsBindQuotesAndTakeWildcardsLiterally)
{
    for (const char* name : {"O'Neil", "100% Pad", "100 Pad"})
        WritePresetFile(root, "My Bank", name);
    // The three presets were written after Init, so "My Bank" is indexed again before the
    // look-ups.
    KnownPresetFiles known;
    controller->GetIndex().ProcessPresetsFiles(own.generic_string(), known, "My Bank", false);
    std::vector<std::pair<std::string, std::int32_t>> found;
    // The quote in the name would end a text literal if the name were pasted into the SQL; bound
    // as a value, it is an ordinary character. The 0 leaves the instrument open, and the result
    // gives it back for each match.
    controller->FindPresetsByName(found, "O'Neil", "My Bank", 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].second, kProductInstrumentId);
    std::vector<std::string> names;
    // The names that begin with the prefix: "%" and "_" are characters of it; ASCII case is ignored.
    const std::pair<const char*, std::vector<std::string>> prefixes[] = {
        {"100", {"100 Pad", "100% Pad"}}, {"100%", {"100% Pad"}}, {"10_", {}}, {"%", {}}, {"o'", {"O'Neil"}}};
    for (const auto& [prefix, expected] : prefixes)
    {
        // The vector is replaced and not extended by each call, which the exact comparison relies
        // on as the same one is used throughout. As a LIKE pattern "10_" would match "100 Pad" and
        // "%" would match everything; taken literally, neither begins any name.
        controller->SuggestPresetNames(names, prefix, "", 0);
        EXPECT_EQ(names, expected) << prefix;
    }
    controller->SuggestPresetNames(names, "O'", "", kProductInstrumentId);
    EXPECT_EQ(names, (std::vector<std::string>{"O'Neil"}));
    controller->SuggestPresetNames(names, "O'", "", 2);
    EXPECT_TRUE(names.empty());
    // Suggestions are narrowed by the preset name given beside the prefix. "Mixed" begins with "m"
    // as well but has no preset "O'Neil", so "My Bank" is the only answer.
    controller->SuggestBankNames(names, "m", "O'Neil", 0);
    EXPECT_EQ(names, (std::vector<std::string>{"My Bank"}));
    controller->SuggestBankNames(names, "M%", "O'Neil", 0);
    EXPECT_TRUE(names.empty());
    controller->SuggestInstrumentNames(names, "", "O'Neil", "My Bank");
    ASSERT_EQ(names.size(), 1u);
    const std::string instrument = names[0];
    // The first letter of the real name followed by "%" would match as a pattern. No instrument
    // name begins with these two characters, so the list must be empty.
    controller->SuggestInstrumentNames(names, instrument.substr(0, 1) + "%", "O'Neil", "My Bank");
    EXPECT_TRUE(names.empty());
}

TEST_F(EditsTest, RecordLookupsReadRowCharacteristicsMetadataAndCounts)
{
    PresetData preset(PresetDataId("My Bank", "Rich", "Keys", "Designer"));
    preset.id.instrumentId = kProductInstrumentId;
    preset.id.characteristics["Styles"] = {"Warm", "Bright"};
    // The slash is part of one value. It must come back as a single entry and not be split into
    // two genres.
    preset.id.characteristics["Genres"] = {"Jazz/Blues"};
    preset.id.metadata["Mood"] = "Calm";
    const fs::path rich = User("My Bank", "Rich");
    ASSERT_TRUE(PresetData::WritePresetFile(rich, preset));
    WritePresetFile(root, "Third Bank", "Stranger", false, 7);
    KnownPresetFiles known;
    controller->GetIndex().ProcessPresetsFiles(own.generic_string(), known, "My Bank", false);
    // "Stranger" belongs to instrument 7, outside the controller's instruments, and gets its row
    // only through this call. It is there to separate the two counts further down.
    controller->GetIndex().ProcessPresetsFiles((root / GetInstrumentName(7, true)).generic_string(), known, "Third Bank",
                                               false);
    const std::string key = Key(rich);
    ASSERT_FALSE(key.empty());
    // Key 900 and index 3 differ on purpose: the record has to return the index found through the
    // key, so 3 and not 900.
    Db().execute("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (900, 'Bright Grand', 3, 73)");
    Db().execute(SqlFragment("UPDATE Preset_Id SET instrument_variation_key_id = 900 WHERE key_id = ?", {KeyValue(key)}));
    // The links stored against the order of the characteristic rows: the names come in row order.
    std::vector<std::string> styleKeys, expectedStyles;
    for (const auto& row : Rows(Db(), SqlFragment("SELECT c.key_id, c.name FROM Characteristics c INNER JOIN "
                                                  "Characteristics_Types ct ON ct.key_id = c.type_key WHERE ct.name = "
                                                  "'Styles' AND c.name IN ('Warm', 'Bright') ORDER BY c.key_id")))
    {
        styleKeys.push_back(row[0]);
        expectedStyles.push_back(row[1]);
    }
    ASSERT_EQ(expectedStyles.size(), 2u);
    Db().execute(SqlFragment("DELETE FROM Preset_Characteristics WHERE preset_key = ? AND characteristic_key IN (?, ?)",
                             {KeyValue(key), KeyValue(styleKeys[0]), KeyValue(styleKeys[1])}));
    // Counts down without letting the unsigned index wrap: it is compared before it is
    // decremented, so two keys are visited as 1 and then 0. The links are stored in reverse order,
    // and names read in link order would come out the wrong way round.
    for (std::size_t i = styleKeys.size(); i-- > 0;)
        Db().execute(SqlFragment("INSERT INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (?, ?)",
                                 {KeyValue(key), KeyValue(styleKeys[i])}));

    // The look-up by key and the one by path have to deliver the same full record, so one set of
    // checks runs on both.
    for (const PresetDataId& found : {controller->GetPresetDataIdFromKey(std::stoi(key)),
                                      controller->GetPresetDataIdFromPath(rich.string())})
    {
        EXPECT_EQ(found.name, "Rich");
        EXPECT_EQ(found.pack, "My Bank");
        EXPECT_EQ(found.instrumentVariation, 3);
        EXPECT_EQ(found.characteristics.size(), 2u);
        // The count is asked first because at() throws for a name that is not there. An absent
        // entry then shows up as a failed comparison and the remaining checks still run.
        EXPECT_EQ(found.characteristics.count("Styles") ? found.characteristics.at("Styles") : std::vector<std::string>{},
                  expectedStyles);
        EXPECT_EQ(found.characteristics.count("Genres") ? found.characteristics.at("Genres") : std::vector<std::string>{},
                  (std::vector<std::string>{"Jazz/Blues"}));
        EXPECT_EQ(found.metadata.count("Mood") ? found.metadata.at("Mood") : "", "Calm");
    }
    // An unknown key gives an empty record and no exception, so callers recognise it by the empty
    // name.
    const PresetDataId missing = controller->GetPresetDataIdFromKey(999999);
    EXPECT_TRUE(missing.name.empty());
    EXPECT_TRUE(missing.characteristics.empty());
    EXPECT_TRUE(missing.metadata.empty());

    // The expected numbers come from the table itself. SetUp writes five presets and this case
    // adds "Rich" and "Stranger"; with those seven rows the count for the controller's instruments
    // is six, as instrument 7 is not one of them.
    const std::uint32_t all = static_cast<std::uint32_t>(std::stoul(Single(Db(), "SELECT COUNT(*) FROM Preset_Id")));
    EXPECT_EQ(controller->CountAllPresets(), all);
    const std::uint32_t ofOthers = static_cast<std::uint32_t>(std::stoul(Single(
        Db(), SqlFragment("SELECT COUNT(*) FROM Preset_Id WHERE instrument_key = 7"))));
    ASSERT_EQ(ofOthers, 1u);
    EXPECT_EQ(controller->CountInstrumentPresets(), all - ofOthers);

    PresetDataId asked("My Bank", "Rich", "Keys", "Designer");
    asked.instrumentId = kProductInstrumentId;
    // Finds the path from the identity of the preset, that is bank, name and instrument, without a
    // key.
    EXPECT_EQ(controller->GetPresetFilePathOf(asked, false), PresetBrowserModel::NormalizePresetPath(rich.string()));
}

TEST_F(EditsTest, TheDefaultPresetFolderFollowsTheHeldControllerAndTheEffectVariation)
{
    const std::string product = GetProductInstrumentName();
    // No browser controller held by the manager: the presets root.
    const fs::path presets = fs::u8path(GetPresetsFolder());
    EXPECT_EQ(controller->GetDefaultPresetFolder(), (presets / product / "Factory" / "Factory" / "Default").generic_string());

    // Once the manager holds a browser controller, the default folder is taken from this
    // controller's own presets folder and no longer from the shared one. The held one has its own
    // database file in the tree and browses no instruments.
    manager.SetPresetBrowserController(
        std::make_unique<Testing::TestBrowserController>(tree.Path("held.db3"), &manager, std::vector<std::string>{}));
    const fs::path base = controller->GetModel().GetPresetsFolder() / product / "Factory";
    // The two roots have to differ, or the check below could not tell which of them was used.
    ASSERT_NE(base.parent_path().parent_path(), presets);
    EXPECT_EQ(controller->GetDefaultPresetFolder(), (base / "Factory" / "Default").generic_string());

    Db().execute("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (901, 'Bright', 1, 73)");
    controller->SelectVariation("Bright");
    ASSERT_TRUE(controller->IsVariationSelected());
    EXPECT_EQ(controller->GetDefaultPresetFolder(), (base / "Factory" / "Default").generic_string()); // no effect
    // A selected variation counts only for an effect product: with the flag on, "Bright" takes the
    // place of the bank folder "Factory"; without it, or with no variation selected, the folder
    // stays Factory/Default.
    controller->effectFlag = true;
    EXPECT_EQ(controller->GetDefaultPresetFolder(), (base / "Bright" / "Default").generic_string());
    controller->SelectVariation("");
    EXPECT_EQ(controller->GetDefaultPresetFolder(), (base / "Factory" / "Default").generic_string());
    manager.SetPresetBrowserController(nullptr);
}

TEST_F(EditsTest, EditingTheCurrentPresetTellsTheManagerOnlyWithAView)
{
    const fs::path one = User("My Bank", "One");
    const std::string key = Key(one);
    // Makes the edited preset the current one. The path is compared with the preset's path before
    // the rename and has to follow it afterwards, or the model would point to a file that is gone.
    controller->GetModel().currentPath = one.generic_string();
    PresetInfoEdit rename;
    rename.name = "Uno";
    ASSERT_TRUE(controller->ChangePresetInfo(rename, key, false));
    EXPECT_EQ(controller->GetModel().currentPath, User("My Bank", "Uno").generic_string());
    EXPECT_NE(manager.GetEditedPreset().id.name, "Uno"); // no view attached

    Testing::FakePanel panel({"List Packs Filter", "List Types Filter", "Grid Characteristics Styles Filter",
                              "Home Banks Filter", "Browser Sound Banks Filter"});
    controller->setBrowserComponent(&panel);
    // The same key is renamed a second time, from "Uno" to "Eins", now with a view attached. This
    // time the manager's edited preset takes over the new name and its bank.
    rename.name = "Eins";
    ASSERT_TRUE(controller->ChangePresetInfo(rename, key, false));
    EXPECT_EQ(manager.GetEditedPreset().id.name, "Eins");
    EXPECT_EQ(manager.GetEditedPreset().id.pack, "My Bank");
    controller->resetBrowserComponent();
}

TEST_F(EditsTest, AHiddenPresetIsCurrentWhenItIsTheLivePlaylistsEntry)
{
    // The third argument is the factory the controller calls for its playlist controller, here a
    // fake one, so that the case can set the entries and the current position itself.
    controller = std::make_unique<PresetLibraryController>(
        (root / "db.db3").string(), &manager, std::vector<std::string>{GetProductInstrumentName()},
        [](PresetLibraryController&) { return std::make_unique<Testing::FakePlaylistController>(true); });
    controller->Init(false);
    controller->stopTimer(0);
    Testing::FakePanel panel({"List Packs Filter", "List Types Filter", "Grid Characteristics Styles Filter",
                              "Home Banks Filter", "Browser Sound Banks Filter"});
    controller->setBrowserComponent(&panel);
    const fs::path two = User("My Bank", "Two");
    const std::string key = Key(two);
    Db().execute(SqlFragment("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = ?", {KeyValue(key)}));
    controller->GetModel().currentPath = two.generic_string(); // the model's path does not count for it
    IPlaylistController& playlist = *controller->GetPlaylistController();
    playlist.entries.resize(2);
    // Entry 0 holds the right path but is a song header, so it must not count as the preset being
    // played. Entry 1 first holds a different preset.
    playlist.entries[0].isSongHeader = true;
    playlist.entries[0].preset.filePath = two.generic_string();
    playlist.entries[1].preset.filePath = User("My Bank", "One").generic_string();
    PresetInfoEdit edit;
    // The preset's present name, so the edits change the comment and move nothing.
    edit.name = "Two";
    struct Case
    {
        bool shown;
        std::int32_t entry;
        bool current;
    };
    // In turn: the header entry, an entry with another preset, the same with the playlist not
    // shown, and at last entry 1 with the hidden preset while the playlist is shown. Only this
    // last one makes the hidden preset current.
    const Case cases[] = {{true, 0, false}, {true, 1, false}, {false, 1, false}, {true, 1, true}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        // The entry is redirected for the last case and stays so; a case placed after it would see
        // the changed path.
        if (c.current)
            playlist.entries[1].preset.filePath = two.generic_string();
        playlist.playlistShown = c.shown;
        playlist.currentEntry = c.entry;
        // Each round writes a different comment and empties the manager's copy first, so equality
        // afterwards can come only from this round's edit.
        edit.comment = "edit " + std::to_string(i);
        manager.GetEditedPreset().id.comment.clear();
        ASSERT_TRUE(controller->ChangePresetInfo(edit, key, false)) << i;
        EXPECT_EQ(manager.GetEditedPreset().id.comment == edit.comment, c.current) << i;
    }
    playlist.playlistShown = false;
    controller->resetBrowserComponent();
}

TEST_F(EditsTest, PackNamesLeaveOutInstrument26SinglesAndFollowTheEffectFlag)
{
    const std::string effect = GetEffectInstrumentIds().front();
    // Three banks for three rules: "Old 26" will hold a single preset of instrument 26 and is left
    // out, "Empty" has no presets and stays in, and "FX" is a user bank with effect presets.
    Db().execute("INSERT INTO Packs (key_id, name, factory) VALUES (901, 'Old 26', 1), (902, 'Empty', 1), (903, 'FX', 0)");
    // The two effect presets differ in their variation key, 904 and 1. Key 904 gets its row in
    // Variations only further down, just before it is selected.
    Db().execute(SqlFragment("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, time_last_save, "
                             "mode, instrument_variation_key_id) VALUES ('Single', 26, 0, 901, '/x/a', '0', 0, 1), "
                             "('Effect', ?, 0, 903, '/x/b', '0', 0, 904), ('Effect 2', ?, 0, 903, '/x/c', '0', 0, 1)",
                             {KeyValue(effect), KeyValue(effect)}));
    const auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const std::vector<std::string> factory = controller->ListPackNames(0);
    EXPECT_FALSE(has(factory, "Old 26")) << "only single presets of instrument 26";
    EXPECT_TRUE(has(factory, "Empty")) << "a pack without presets stays";
    EXPECT_TRUE(has(factory, "Factory Bank"));
    EXPECT_FALSE(has(factory, "FX"));
    EXPECT_FALSE(has(controller->ListPackNames(2), "Old 26"));
    EXPECT_TRUE(has(controller->ListPackNames(1), "FX"));

    // An effect product lists the packs of effect presets only, and of the selected variation.
    controller->effectFlag = true;
    // With the effect flag the rule turns round: banks count only through effect presets, so
    // "Empty" and "Factory Bank" drop out and no factory bank is left.
    EXPECT_EQ(controller->ListPackNames(2), (std::vector<std::string>{"FX"}));
    EXPECT_TRUE(controller->ListPackNames(0).empty());
    Db().execute(SqlFragment("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (904, 'Wide', 1, 73)"));
    controller->SelectVariation("Wide");
    ASSERT_TRUE(controller->IsVariationSelected());
    EXPECT_EQ(controller->ListPackNames(1), (std::vector<std::string>{"FX"}));
    // The selected variation was matched by "Effect" alone, as "Effect 2" has key 1 from the
    // start. After this update neither has key 904, so "FX" disappears while the variation is
    // selected.
    Db().execute("UPDATE Preset_Id SET instrument_variation_key_id = 1 WHERE name = 'Effect'");
    EXPECT_TRUE(controller->ListPackNames(1).empty()) << "no preset of the selected variation";
    controller->SelectVariation("");
    controller->effectFlag = false;
}

TEST_F(EditsTest, PrepareSavePresetForcesSaveAsWhenAPlainSaveIsNotPossible)
{
    struct Case
    {
        const char* label;
        bool factory;
        const char* pack;
        bool forced;
    };
    // A plain save needs a preset that may be overwritten and a bank to put it in. A factory
    // preset fails the first condition and an empty bank the second; in both cases the request is
    // turned into a save under a new name.
    const Case cases[] = {
        {"user preset", false, "My Bank", false},
        {"factory preset", true, "Factory Bank", true},
        {"no bank", false, "", true},
    };
    for (const Case& c : cases)
    {
        manager.GetEditedPreset().id = PresetDataId(c.pack, "One", "Lead", "Designer");
        manager.GetEditedPreset().id.isFactory = c.factory;
        manager.GetEditedPreset().id.instrumentId = kProductInstrumentId;
        SaveRequest request;
        // Part 3 is asked for but the edited preset is not a two-part one, so the request must
        // come back with part 0, the whole preset.
        request.part = 3;
        const PresetDataId record = controller->PrepareSavePreset(request);
        EXPECT_EQ(request.forceSaveAs, c.forced) << c.label;
        EXPECT_EQ(request.part, 0) << c.label;
        EXPECT_EQ(record.pack, c.pack) << c.label;
    }
}

TEST_F(EditsTest, PrepareSavePresetTellsWhyAndTakesThePartOfATwoPartPreset)
{
    {
        manager.GetEditedPreset().id = PresetDataId("Factory Bank", "Grand", "Lead", "Designer");
        manager.GetEditedPreset().id.isFactory = true;
        LogCapture log({"preset"});
        SaveRequest request;
        controller->PrepareSavePreset(request);
        EXPECT_EQ(log.CountMessage("preset", CLog::kNotice, "can t save factory preset, use save as instead"), 1u);

        // The second reason is checked with an unnamed bank on a preset that is not a factory one.
        // The log line ends with the text of the returned record, so the expectation is built from
        // it.
        manager.GetEditedPreset().id = PresetDataId("", "Nameless", "Lead", "Designer");
        const PresetDataId record = controller->PrepareSavePreset(request);
        EXPECT_TRUE(log.HasMessage("preset", CLog::kNotice,
                                   "can t save preset with no name or bank or type, use save as instead p b t " +
                                       record.ToString()));
    }

    struct Case
    {
        const char* label;
        std::int32_t mode;
        std::int32_t requested;
        std::int32_t part;
        const char* name;
    };
    // In mode 1 the request chooses: part 2 yields "Second", part 0 the container "Duo". Part 3
    // does not exist, so the number is passed on but the record falls back to "Duo". In mode 0 the
    // container has one part that matters, and a request for part 2 is turned into part 1,
    // "First".
    const Case cases[] = {
        {"multi: the part asked for", 1, 2, 2, "Second"},
        {"multi: part 0 is the whole preset", 1, 0, 0, "Duo"},
        {"multi: a part it does not have", 1, 3, 3, "Duo"},
        {"single container: its part", 0, 2, 1, "First"},
    };
    for (const Case& c : cases)
    {
        PresetData& current = manager.GetEditedPreset();
        current = PresetData(PresetDataId("Live", "Duo", "Lead", "Designer"));
        current.id.instrumentId = kHostMultiInstrumentId;
        current.id.mode = c.mode;
        current.parts = {PresetDataId("Live", "First", "Lead", "Designer"), PresetDataId("Live", "Second", "Keys", "Designer")};
        SaveRequest request;
        request.part = c.requested;
        const PresetDataId record = controller->PrepareSavePreset(request);
        EXPECT_EQ(request.part, c.part) << c.label;
        EXPECT_EQ(record.name, c.name) << c.label;
    }
    // Puts an empty preset back, so the two-part one does not remain in the manager.
    manager.GetEditedPreset() = PresetData();
}

TEST_F(EditsTest, AnnounceBrowsingSpeaksThePrefixOnlyWhenItChanges)
{
    PresetBrowserController::BrowseTexts texts;
    texts.title = "Types";
    texts.item = "Lead";
    EXPECT_EQ(controller->AnnounceBrowsing(texts), "Browsing Types, Lead");
    texts.item = "Pad";
    EXPECT_EQ(controller->AnnounceBrowsing(texts), "Pad");
    // On the results node the prefix also contains the number of results. It differs from the one
    // spoken last, so it is spoken again although the title "Types" is the same.
    BrowseNode results;
    results.category = kBrowseResults;
    controller->SetCurrentBrowseNode(&results);
    controller->GetModel().results.resize(3);
    EXPECT_EQ(controller->AnnounceBrowsing(texts), "Browsing Types, 3presets, Pad");
    // The node is a local that the controller points to, so it is taken back before the case
    // returns.
    controller->SetCurrentBrowseNode(nullptr);
}

TEST_F(EditsTest, ProductIdsAreThoseOfTheListedPurchasablePacks)
{
    EXPECT_TRUE(controller->GetProductIds().empty());
    // "Strings" is entered first, yet the ids are expected as 305, 712. The result does not follow
    // the order of entry.
    controller->banks.productIdByPack = {{"Strings", 712}, {"Brass", 305}};
    EXPECT_EQ(controller->GetProductIds(), (std::vector<std::int32_t>{305, 712}));
    controller->banks.productIdByPack.clear();
}

/// A preset manager that records what it is asked to save.
class SavingPresetManager : public Testing::RecordingPresetManager
{
public:
    bool SavePreset(PresetData& preset, std::int32_t slot, bool makeCurrent) override
    {
        saved.push_back(preset);
        slots.push_back(slot);
        current.push_back(makeCurrent);
        return true;
    }
    // The three lists run in parallel: the same index describes one call. They have to be emptied
    // together between cases, or the indexes drift apart.
    std::vector<PresetData> saved;
    std::vector<std::int32_t> slots;
    std::vector<bool> current;
};

// Saving the current sound can replace the whole preset's identity or that of one part. The case
// checks which name ends up on the container, which on the parts, and that the manager gets the
// part number as the slot.
TEST(SaveSoundAsTest, APartsSaveKeepsTheContainersIdentity)
{
    juce::MessageManager::getInstance();
    TempTree tree;
    SavingPresetManager manager;
    PresetLibraryController controller(tree.Path("db.db3"), &manager, {});
    PresetDataId record("Mine", "Solo", "Lead", "Designer");
    record.instrumentId = kProductInstrumentId;
    // Set in the record to show that it does not get through: the saved preset must have the flag
    // off in all cases, also where it otherwise takes its identity from this record.
    record.auxFlag1 = true;
    struct Case
    {
        const char* label;
        std::int32_t currentMode;
        std::int32_t currentInstrument;
        std::uint32_t part;
        const char* name;              ///< of the saved preset
        std::int32_t instrument;       ///< of the saved preset
        std::vector<std::string> parts; ///< names of the saved preset's parts
    };
    // Part 0 puts "Solo" on the container and leaves the parts A and B. Part 2 of a two-part
    // preset replaces the second part and the container stays "Duo". For a single preset, part 1
    // becomes "Solo" and so does the container's name, but the container gets the multi
    // instrument, since it is the part that carries the sound's own instrument.
    const Case cases[] = {
        {"the whole preset", 1, kHostMultiInstrumentId, 0, "Solo", kProductInstrumentId, {"A", "B"}},
        {"a part of a two-part preset", 1, kHostMultiInstrumentId, 2, "Duo", kHostMultiInstrumentId, {"A", "Solo"}},
        {"the part of a single preset", 0, kProductInstrumentId, 1, "Solo", kHostMultiInstrumentId, {"Solo", "B"}},
    };
    for (const Case& c : cases)
    {
        // A reference into the manager, so the preset is rebuilt in place for each case. The save
        // must start from the parts A and B and not from what an earlier case left.
        PresetData& current = manager.GetEditedPreset();
        current = PresetData(PresetDataId("Live", "Duo", "Lead", "Designer"));
        current.id.instrumentId = c.currentInstrument;
        current.id.mode = c.currentMode;
        current.parts = {PresetDataId("Live", "A", "Lead", "Designer"), PresetDataId("Live", "B", "Keys", "Designer")};
        manager.saved.clear();
        manager.slots.clear();
        manager.current.clear();
        ASSERT_TRUE(controller.SaveCurrentSoundAs(record, c.part)) << c.label;
        ASSERT_EQ(manager.saved.size(), 1u) << c.label;
        const PresetData& saved = manager.saved[0];
        EXPECT_EQ(saved.id.name, c.name) << c.label;
        EXPECT_EQ(saved.id.instrumentId, c.instrument) << c.label;
        EXPECT_FALSE(saved.id.auxFlag1) << c.label;
        std::vector<std::string> parts;
        for (const PresetDataId& part : saved.parts)
            parts.push_back(part.name);
        EXPECT_EQ(parts, c.parts) << c.label;
        EXPECT_EQ(manager.slots, std::vector<std::int32_t>{static_cast<std::int32_t>(c.part)}) << c.label;
        EXPECT_EQ(manager.current, std::vector<bool>{true}) << c.label;
    }
    manager.saved.clear();
    // Without a bank there is no place to save to. The call returns false before the manager is
    // asked, which the empty list proves.
    PresetDataId bankless = record;
    bankless.pack.clear();
    EXPECT_FALSE(controller.SaveCurrentSoundAs(bankless, 0));
    EXPECT_TRUE(manager.saved.empty());
}

/// A preset manager that may keep its current preset locked.
class LockingPresetManager : public Testing::RecordingPresetManager
{
public:
    bool IsCurrentPresetLocked() const override { return locked; }
    bool locked = false;
};

/// A toolbar that records the save requests it is given.
struct SaveRecordingToolbar : IBrowserToolbar
{
    void Refresh() override {}
    void SetLikeState(bool) override {}
    bool IsPopupShowing(int) const override { return false; }
    // A null request is recorded as false, so it reads like a plain save and is still counted as a
    // request.
    void RequestSave(const SaveRequest* request) override { requests.push_back(request ? request->forceSaveAs : false); }
    std::vector<bool> requests; ///< the force-save-as flag of each request
};

TEST(SaveViaToolbarTest, TheToolbarSavesUnlessTheCurrentPresetIsLocked)
{
    juce::MessageManager::getInstance();
    TempTree tree;
    LockingPresetManager manager;
    PresetLibraryController controller(tree.Path("db.db3"), &manager, {});
    controller.SaveCurrentPresetViaToolbar(false); // no toolbar: nothing to do
    SaveRecordingToolbar toolbar;
    controller.setToolbarComponent(&toolbar);
    // In order: locked, save as, expected requests. An unlocked preset passes the flag on to the
    // toolbar once; a locked one sends nothing, not even for a save under a new name.
    const std::tuple<bool, bool, std::vector<bool>> cases[] = {
        {false, false, {false}}, {false, true, {true}}, {true, false, {}}, {true, true, {}}};
    for (const auto& [locked, forceSaveAs, requests] : cases)
    {
        SCOPED_TRACE(::testing::Message() << "locked " << locked << ", save as " << forceSaveAs);
        manager.locked = locked;
        toolbar.requests.clear();
        controller.SaveCurrentPresetViaToolbar(forceSaveAs);
        EXPECT_EQ(toolbar.requests, requests);
    }
}

TEST(ImportPatternTest, JoinsTheExtensionsThatAreSet)
{
    juce::MessageManager::getInstance();
    TempTree tree;
    Testing::RecordingPresetManager manager;
    PresetLibraryController controller(tree.Path("db.db3"), &manager, {});
    // The semicolon appears only between two patterns. One extension alone, in either position,
    // gives its pattern without a separator, and with none set the result is empty and not "*.".
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"tsp", "tsb", "*.tsp;*.tsb"}, {"tsp", "", "*.tsp"}, {"", "tsb", "*.tsb"}, {"", "", ""}};
    for (const auto& [first, second, pattern] : cases)
    {
        controller.presetFileExtension = first;
        controller.secondPresetFileExtension = second;
        // The extensions are plain fields, and setting them is followed by this call to build the
        // pattern that is read next.
        controller.UpdateImportFilePattern();
        EXPECT_EQ(controller.GetImportFilePattern(), pattern);
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
