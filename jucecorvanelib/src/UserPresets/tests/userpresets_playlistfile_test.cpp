/*
 * Checks that a playlist object keeps three stores in step: its JSON file, the folders holding its
 * preset copies, and its rows in the database. Tests share a fixture that supplies a temporary
 * tree, a controller and a database, then follow one path: open a playlist, change its songs and
 * entries in memory, save, and compare all three stores. Opening already creates a row, while the
 * JSON text is compared after a save, so the order of these calls matters in nearly every test.
 * Other tests feed in unreadable files, blocked targets or failing rows and expect the stored
 * state to stay as it was. Conversion between the host's and the product's preset format is
 * checked on files read back from disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/xml/XmlTools.h"
#include "helpers/PlaylistTestTree.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;

// The tree base class provides the folders, source presets, database and controller used below.
// The helpers here add access to one playlist by name, so that a test can look at the object, its
// raw text and its numbering separately.
class PlaylistFileTest : public ::testing::Test, public Testing::PlaylistTestTree
{
protected:
    // Builds a new object on each call, so a file that should be read must be written before this
    // runs. The first flag marks the playlist as local; the second keeps gaps in entry indexes
    // instead of renumbering. The callback names the song that is made when presets arrive in a
    // playlist that has none.
    std::unique_ptr<PlaylistFile> Open(const std::string& name, bool keepIndexes = false)
    {
        return std::make_unique<PlaylistFile>(name, GetProductInstrumentName(), *controller, true, keepIndexes,
                                              [] { return std::string("Song 1"); });
    }
    // Returns the raw text rather than parsed JSON, so key order, spacing and an untouched broken
    // file can be compared exactly.
    std::string Read(const std::string& name)
    {
        return ReadFileToString((PlaylistFolder(name) / (name + ".json")).string());
    }
    // Replaces any existing text. The stream is a temporary that closes at the end of its
    // statement, so an Open on the next line sees the complete file.
    void Write(const std::string& name, const std::string& text)
    {
        fs::create_directories(PlaylistFolder(name));
        std::ofstream(PlaylistFolder(name) / (name + ".json")) << text;
    }
    // Reads the indexes in storage order, so one comparison checks both the numbering and the
    // order of the entries.
    static std::vector<std::int32_t> Indexes(const JsonData::Song& song)
    {
        std::vector<std::int32_t> out;
        for (const auto& entry : song.presets)
            out.push_back(entry.idx);
        return out;
    }
};

TEST_F(PlaylistFileTest, ANewPlaylistIsPlacedLastAndWrittenCompactWithSortedKeys)
{
    // With one playlist already stored at index 0, being placed last has a visible result: the
    // next one gets index 1.
    Open("First")->Save(true);
    auto file = Open("Live");
    EXPECT_EQ(file->data.version, 2);
    EXPECT_EQ(file->data.idx, 1);
    // The row is already there after opening, before anything has been saved.
    EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT idx FROM Playlists_V2 WHERE name = 'Live'")), "1");
    file->AddSong("Intro", -1);
    ASSERT_TRUE(file->Save(true));
    // The whole text is compared because the format is part of the contract: keys in alphabetical
    // order, no spaces, and an empty preset list written as an empty array.
    EXPECT_EQ(Read("Live"),
              R"({"idx":1,"instrument":"Tessaro3","name":"Live","songs":[{"idx":0,"name":"Intro","presets":[]}],"version":2})");
    // A song owns a folder even while it holds no presets.
    EXPECT_TRUE(fs::is_directory(PlaylistFolder("Live") / "Intro"));
}

TEST_F(PlaylistFileTest, AVersionOneFileIsPlacedLastAndUpgradedOnSave)
{
    Open("First")->Save(true);
    // The version 1 text has no index for the playlist itself, only for its song, so the place has
    // to be worked out when the file is opened.
    Write("Old", R"({"version":1,"name":"Old","instrument":"Tessaro3","songs":[{"name":"A","idx":0,"presets":[]}]})");
    auto file = Open("Old");
    EXPECT_EQ(file->data.idx, 1);
    // Opening alone brings the songs of the file into the database; the save comes afterwards.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Songs WHERE name = 'A'"), 1);
    ASSERT_TRUE(file->Save(true));
    // The missing index and the new version number reach the disk only through the save.
    EXPECT_NE(Read("Old").find(R"("idx":1,)"), std::string::npos);
    EXPECT_NE(Read("Old").find(R"("version":2)"), std::string::npos);
}

TEST_F(PlaylistFileTest, InsertPositionsWithAndWithoutKeptIndexes)
{
    const std::string preset = Preset("Pad");
    struct Case
    {
        bool keep;
        // The position asked for, which may lie past the end of the song.
        std::int32_t index;
        std::vector<std::int32_t> expected;
        // The slot in the list where the new entry must end up. It differs from the requested
        // index when that index lies past the end.
        std::size_t newAt;
    };
    // Three appended entries have indexes 0, 1, 2. Inserting at 1 shifts the later two, giving 0,
    // 1, 2, 3. Inserting at 9 lands in slot 3 and is renumbered to 3. With kept indexes, 7 also
    // lands in slot 3 but stays 7, which leaves a gap.
    const Case cases[] = {
        {false, 1, {0, 1, 2, 3}, 1},
        {false, 9, {0, 1, 2, 3}, 3},
        {true, 7, {0, 1, 2, 7}, 3},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // Each case has its own playlist, P0 to P2, so entries of an earlier case cannot affect
        // the numbering of a later one.
        auto file = Open("P" + std::to_string(n++), c.keep);
        // This refers to the song inside the playlist's own data, so the inserts below are visible
        // through it. No further song is added while it is in use.
        JsonData::Song& song = *file->AddSong("S", -1);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(file->InsertPreset(preset, song, -1));
        ASSERT_TRUE(file->InsertPreset(preset, song, c.index));
        EXPECT_EQ(Indexes(song), c.expected) << c.index;
        const auto& added = song.presets[c.newAt];
        // Four groups of four characters and three dashes make 19, the form of
        // 1234-1234-1234-1234.
        EXPECT_EQ(added.uuid.size(), 19u);
        EXPECT_EQ(added.name, "Pad");
        EXPECT_TRUE(fs::exists(file->AbsolutePath(added.path)));
        // The key is looked up through the copy's absolute path, not the source's, so the flag
        // checked next belongs to the playlist's copy. An empty key would make that query
        // meaningless, hence the hard stop.
        const std::string key = Model().GetPresetKeyIdFromPath(file->AbsolutePath(added.path));
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT hide_in_browser FROM Preset_Id WHERE key_id = ?", {KeyValue(key)})),
                  "1")
            << "a playlist's copy stays out of the browser";
    }
}

TEST_F(PlaylistFileTest, PresetsForAPlaylistWithoutSongsGetAFirstSong)
{
    auto file = Open("Live");
    // No song exists yet, so the name expected below can only come from the callback passed in by
    // Open.
    file->AddPresets({Preset("Pad"), Preset("Lead")});
    ASSERT_EQ(file->data.songs.size(), 1u);
    EXPECT_EQ(file->data.songs[0].name, "Song 1");
    EXPECT_EQ(Indexes(file->data.songs[0]), (std::vector<std::int32_t>{0, 1}));
    ASSERT_TRUE(file->Save(true));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 2);
}

TEST_F(PlaylistFileTest, AKnownCopyInTheHostsFormatIsConvertedWhereItLies)
{
    auto file = Open("Live");
    // The song goes straight into the data, without a call to AddSong, because only the handling
    // of copies found on disk is of interest here.
    file->data.songs.push_back({});
    file->data.songs[0].name = "Song 1";
    // Copies lie at playlist, song, uuid, preset name. The uuid folder keeps two presets of the
    // same name in one song apart.
    const fs::path copy = PlaylistFolder("Live") / "Song 1" / "u1" / "Multi";
    // Overwrites the same file each time with pack Bank. Since a conversion sets the pack to User,
    // the pack read back afterwards tells whether the file was converted.
    const auto writeCopy = [&](std::int32_t instrument) {
        PresetData preset(PresetDataId("Bank", "Multi", "Lead", "Designer"));
        preset.id.instrumentId = instrument;
        fs::create_directories(copy.parent_path());
        ASSERT_TRUE(PresetData::WritePresetFile(copy, preset));
    };
    // Reads the file on disk rather than the entry in memory, because the conversion has to change
    // the copy itself.
    const auto packOfCopy = [&] {
        PresetDataId id;
        EXPECT_TRUE(PresetData::ReadPresetId(copy, id, 0));
        return id.pack;
    };
    writeCopy(kProductInstrumentId);
    // The uuid u1 is unknown to the song at this point, so even a copy already in the product's
    // format is converted.
    file->AddFoundPresets(file->data.songs[0], {{"u1", copy.generic_string()}});
    ASSERT_EQ(file->data.songs[0].presets.size(), 1u);
    EXPECT_EQ(packOfCopy(), "User") << "a new entry is converted on the way in";

    // Known already: only a copy in the host's format (60) is converted again.
    writeCopy(kProductInstrumentId);
    file->AddFoundPresets(file->data.songs[0], {{"u1", copy.generic_string()}});
    // The same uuid with the product's format is left alone, so the pack written a moment ago is
    // still there.
    EXPECT_EQ(packOfCopy(), "Bank");
    // Capturing starts only here, so the conversion message must come from the third pass and not
    // from the first one.
    LogCapture log({"playlists"});
    writeCopy(kHostMultiInstrumentId);
    file->AddFoundPresets(file->data.songs[0], {{"u1", copy.generic_string()}});
    // Finding a known uuid again updates its copy without adding a second entry.
    EXPECT_EQ(file->data.songs[0].presets.size(), 1u);
    EXPECT_EQ(packOfCopy(), "User");
    EXPECT_TRUE(log.Contains("[Playlist] Convert preset Multi from a (by mistake) Sonarium preset to a "));
    EXPECT_TRUE(log.HasMessage("playlists", CLog::kWarning,
                               "[Playlist] Convert preset Multi from a (by mistake) Sonarium preset to a Tessaro3 preset."))
        << ::testing::PrintToString(log.Lines());
}

TEST_F(PlaylistFileTest, AConvertedCopyGetsAUserIdentityAndThePlaylistsFormat)
{
    // Varies the kind of playlist and the origin of the preset. The format follows the playlist,
    // while the remembered origin depends on whether the preset was a factory one.
    struct Case
    {
        const char* label;
        bool hostPlaylist;
        bool factory;
        std::int32_t expectedInstrument;
    };
    auto product = Open("Live");
    // Differs from the product playlist by its instrument name, which is what selects the host's
    // format as the target.
    PlaylistFile host("Host", GetInstrumentName(kHostMultiInstrumentId, true), *controller, true, false);
    const fs::path source = fs::path(root) / "source";
    const fs::path destination = fs::path(root) / "copies" / "u1" / "Pad";
    // The source is always written in the product's format. The first two cases therefore keep the
    // instrument id, and the third must change it from the product's to the host's.
    for (const Case& c : {Case{"factory", false, true, kProductInstrumentId},
                          Case{"user favourite", false, false, kProductInstrumentId},
                          Case{"single into a host playlist", true, false, kHostMultiInstrumentId}})
    {
        SCOPED_TRACE(c.label);
        PresetData preset(PresetDataId("Bank", "Pad", "Lead", "Designer"));
        preset.id.instrumentId = kProductInstrumentId;
        preset.id.isFactory = c.factory;
        // Set in every case, so the later check that the copy is no favourite shows that the flag
        // was cleared rather than never set.
        preset.id.isFavorite = true;
        ASSERT_TRUE(PresetData::WritePresetFile(source, preset));
        PresetData record;
        ASSERT_TRUE((c.hostPlaylist ? host : *product).ConvertPresetToPlaylistPreset(record, source.string(),
                                                                                      destination.string()));
        // The identity is read from the destination file, so the checks cover what was written and
        // not just the record handed back.
        PresetDataId id;
        ASSERT_TRUE(PresetData::ReadPresetId(destination, id, 0));
        EXPECT_EQ(id.originalFactory, c.factory);
        // A factory preset Pad from Bank leaves those two names behind as its origin. For a user
        // preset both stay empty, although its source carries the same names.
        EXPECT_EQ(id.originalPackName, c.factory ? "Bank" : "");
        EXPECT_EQ(id.originalPresetName, c.factory ? "Pad" : "");
        EXPECT_EQ(id.playlistPreset, 1);
        EXPECT_FALSE(id.isFactory);
        EXPECT_FALSE(id.isFavorite);
        EXPECT_EQ(id.pack, "User");
        EXPECT_EQ(id.instrumentId, c.expectedInstrument);
    }

    // A source that does not read, and a destination under a plain file.
    std::ofstream(fs::path(root) / "plain") << "x";
    const std::string missing = (fs::path(root) / "missing").string();
    // A plain file sits where a folder would be needed, so the folder u2 cannot be created below
    // it.
    const std::string blocked = (fs::path(root) / "plain" / "u2" / "Pad").string();
    LogCapture log({"internal"});
    PresetData record;
    EXPECT_FALSE(product->ConvertPresetToPlaylistPreset(record, missing, destination.string()));
    EXPECT_TRUE(log.HasMessage("internal", CLog::kError, "Preset " + missing + " could not be read"))
        << ::testing::PrintToString(log.Lines());
    // The source still holds the preset of the last case and reads well, so only the destination
    // can make this call fail.
    EXPECT_FALSE(product->ConvertPresetToPlaylistPreset(record, source.string(), blocked));
    EXPECT_TRUE(log.HasMessage("internal", CLog::kError, "Preset " + blocked + " could not be written"))
        << ::testing::PrintToString(log.Lines());
}

TEST_F(PlaylistFileTest, SetIndexMovesTheRowAndFindPresetByUuidGivesTheFirstEntry)
{
    auto file = Open("Live");
    file->AddSong("A", -1);
    file->AddSong("B", -1);
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    file->InsertPreset(Preset("Lead"), file->data.songs[1], -1);
    // Takes effect in memory and in the row at once, without a save. The value is stored as given,
    // although 5 is far past the end of a list with one playlist.
    file->SetIndex(5);
    EXPECT_EQ(file->data.idx, 5);
    EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT idx FROM Playlists_V2 WHERE name = 'Live'")), "5");

    const std::string lead = file->data.songs[1].presets[0].uuid;
    EXPECT_EQ(file->FindPresetByUuid(lead), &file->data.songs[1].presets[0]);
    // Puts the same uuid into song A as its second entry. The search goes through the songs in
    // order, so the result moves from song B, slot 0, to song A, slot 1.
    file->data.songs[0].presets.push_back(file->data.songs[1].presets[0]);
    EXPECT_EQ(file->FindPresetByUuid(lead), &file->data.songs[0].presets[1]) << "the first over all songs";
    EXPECT_EQ(file->FindPresetByUuid("none"), nullptr);
}

// Needs no fixture: the function is static and works on an identity alone, without a folder or
// database.
TEST(PlaylistFileVersions, OnlyAHostPlaylistGivesAFactoryPresetWithoutVersionsTheProductsVersion)
{
    struct Case
    {
        std::uint32_t instrument;
        bool factory;
        std::string first;
        std::string expectedFirst, expectedLast;
    };
    const std::string product = kSonariumVersionText;
    // The version is filled in only when all three conditions hold: host instrument, factory
    // preset, no first version. Each further row breaks one of them. With 1.0 already present, for
    // instance, the first version stays 1.0 and the last one stays empty.
    const std::vector<Case> cases = {
        {static_cast<std::uint32_t>(kHostMultiInstrumentId), true, "", product, product},
        {static_cast<std::uint32_t>(kHostMultiInstrumentId), true, "1.0", "1.0", ""},
        {static_cast<std::uint32_t>(kHostMultiInstrumentId), false, "", "", ""},
        {static_cast<std::uint32_t>(kProductInstrumentId), true, "", "", ""},
    };
    for (const Case& c : cases)
    {
        PresetDataId id;
        id.isFactory = c.factory;
        id.snVersionFirst = c.first;
        PlaylistFile::SetHostVersionTexts(c.instrument, id);
        // The inputs are appended so that a failure names its case, as the loop has no trace of
        // its own.
        EXPECT_EQ(id.snVersionFirst, c.expectedFirst) << c.instrument << c.factory << c.first;
        EXPECT_EQ(id.snVersionLast, c.expectedLast) << c.instrument << c.factory << c.first;
    }
}

TEST_F(PlaylistFileTest, ReorderingRowsMovesACopyIntoItsNewSongAndDropsRowsBeforeTheFirstSong)
{
    auto file = Open("Live");
    file->AddSong("A", -1);
    file->AddSong("B", -1);
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    file->InsertPreset(Preset("Lead"), file->data.songs[0], -1);
    ASSERT_TRUE(file->Save(true));
    // Both entries are copied by value, because the song lists are about to be rebuilt and the
    // checks need the state from before.
    const JsonData::PlaylistPreset pad = file->data.songs[0].presets[0];
    const JsonData::PlaylistPreset lead = file->data.songs[0].presets[1];
    const std::string oldPad = file->AbsolutePath(pad.path);

    // A header row opens a song; the preset rows after it belong to that song until the next
    // header.
    const auto header = [](const std::string& name) {
        PlaylistEntry entry;
        entry.isSongHeader = true;
        entry.song.name = name;
        return entry;
    };
    const auto row = [&](const JsonData::PlaylistPreset& preset) {
        PlaylistEntry entry;
        entry.preset.uuid = preset.uuid;
        // Deliberately different from the name of the entry. The moved entry must still be called
        // Pad, which shows that the row's name does not replace it.
        entry.preset.name = "Db name without extension";
        entry.preset.filePath = file->AbsolutePath(preset.path);
        return entry;
    };
    // Stands before the first header and so belongs to no song. It has its own uuid, which keeps
    // it from being confused with the real row for the same copy.
    PlaylistEntry stray = row(lead);
    stray.preset.uuid = "dead-beef-dead-beef";
    // The order gives song A the entry Lead and song B the entry Pad. Pad therefore changes song
    // and its copy has to move, while the stray row disappears.
    file->SetSongsFromRows({stray, header("A"), row(lead), header("B"), row(pad)});
    ASSERT_TRUE(file->Save(true));

    ASSERT_EQ(file->data.songs.size(), 2u);
    ASSERT_EQ(file->data.songs[0].presets.size(), 1u);
    EXPECT_EQ(file->data.songs[0].presets[0].uuid, lead.uuid);
    EXPECT_EQ(file->data.songs[0].presets[0].path, lead.path); // stayed, untouched
    const JsonData::PlaylistPreset& moved = file->data.songs[1].presets.at(0);
    EXPECT_EQ(moved.name, "Pad");
    // The uuid folder moves along with the copy: only the song part of the path changes, from A to
    // B.
    const std::string newPad = (PlaylistFolder("Live") / "B" / pad.uuid / "Pad").generic_string();
    EXPECT_EQ(file->AbsolutePath(moved.path), newPad);
    EXPECT_TRUE(fs::exists(newPad));
    // The old uuid folder must be gone too, not just the preset file inside it.
    EXPECT_FALSE(fs::exists(fs::path(oldPad).parent_path()));
    // The database key follows the copy: it is found under the new path and no longer under the
    // old one.
    EXPECT_FALSE(Model().GetPresetKeyIdFromPath(newPad).empty());
    EXPECT_TRUE(Model().GetPresetKeyIdFromPath(oldPad).empty());
}

TEST_F(PlaylistFileTest, DuplicateGivesFreshUuidsAndOwnCopies)
{
    auto file = Open("Live");
    file->AddSong("A", -1);
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    ASSERT_TRUE(file->Save(true));
    auto copy = file->Duplicate("Live Copy");
    ASSERT_NE(copy, nullptr);
    // The duplicate is saved separately, after which both playlists have their entry rows, two in
    // total.
    ASSERT_TRUE(copy->Save(true));
    const auto& original = file->data.songs[0].presets[0];
    const auto& duplicated = copy->data.songs.at(0).presets.at(0);
    EXPECT_NE(duplicated.uuid, original.uuid);
    // The position is carried over; only the identity of the entry is new.
    EXPECT_EQ(duplicated.idx, original.idx);
    EXPECT_TRUE(fs::exists(copy->AbsolutePath(duplicated.path)));
    EXPECT_NE(copy->AbsolutePath(duplicated.path).find("/Live Copy/A/"), std::string::npos);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 2);

    // A playlist that is not local is not copied on disk: the result is the source object again.
    LogCapture log({"playlists"});
    // The first flag is false here, which makes the playlist non-local even though a local one of
    // that name exists on disk.
    PlaylistFile remote("Live", GetProductInstrumentName(), *controller, false, false);
    auto same = remote.Duplicate("Remote Copy");
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(log.Contains("Cannot duplicate a non local playlist"));
    // Key, folder, locality and song count are compared to show that the result stands for the
    // source and not for a playlist with the requested name.
    EXPECT_EQ(same->GetKey(), remote.GetKey());
    EXPECT_EQ(same->GetFolder(), remote.GetFolder());
    EXPECT_FALSE(same->IsLocal());
    EXPECT_EQ(same->data.songs.size(), remote.data.songs.size());
    EXPECT_FALSE(fs::exists(PlaylistFolder("Remote Copy")));
}

TEST_F(PlaylistFileTest, DeletingTheMiddleSongRenumbersAndRemovesItsCopiesAndRow)
{
    auto file = Open("Live");
    for (const char* name : {"A", "B", "C"})
        file->AddSong(name, -1);
    // Only the middle song gets a preset, so after its deletion no entry row may be left at all.
    file->InsertPreset(Preset("Pad"), file->data.songs[1], -1);
    ASSERT_TRUE(file->Save(true));
    // Taken before the deletion, because the entry that yields this path goes away with the song.
    const std::string copy = file->AbsolutePath(file->data.songs[1].presets[0].path);
    file->DeleteSong("B");
    ASSERT_TRUE(file->Save(true));
    ASSERT_EQ(file->data.songs.size(), 2u);
    EXPECT_EQ(file->data.songs[0].idx, 0);
    // Song C had index 2 and moves up to 1, closing the gap.
    EXPECT_EQ(file->data.songs[1].idx, 1);
    EXPECT_FALSE(fs::exists(PlaylistFolder("Live") / "B"));
    EXPECT_TRUE(Model().GetPresetKeyIdFromPath(copy).empty());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Songs WHERE name = 'B'"), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 0);
}

TEST_F(PlaylistFileTest, AFailedRowBatchLeavesTheFileAsItWas)
{
    auto file = Open("Live");
    file->AddSong("A", -1);
    ASSERT_TRUE(file->Save(true));
    const std::string before = Read("Live");
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    // Removes the song rows behind the playlist's back, so the new entry has no song row to belong
    // to and the next save fails.
    Db().execute("DELETE FROM Playlist_Songs");
    EXPECT_FALSE(file->Save(true));
    // The rows come first and the file is written only if they succeed, so the text on disk is
    // still that of the last good save.
    EXPECT_EQ(Read("Live"), before);
    // The failed batch leaves no part of itself behind.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 0);
}

TEST_F(PlaylistFileTest, APlaylistWithoutARowSavesOnlyWhileItHasNoEntries)
{
    // No playlist row can be made, so the playlist's key stays empty.
    ASSERT_EQ(Db().execute("CREATE TRIGGER no_playlist BEFORE INSERT ON Playlists_V2 BEGIN SELECT RAISE(ABORT, 'x'); END"), 0);
    auto file = Open("Live");
    ASSERT_TRUE(file->GetKey().empty());
    // The steps go from no songs, to a song without entries, to one entry. Only the last needs the
    // missing key, so only the last save fails.
    EXPECT_TRUE(file->UpdateDatabase()) << "no songs";
    ASSERT_NE(file->AddSong("A", -1), nullptr);
    EXPECT_TRUE(file->Save(true)) << "a song without entries";
    const std::string before = Read("Live");
    EXPECT_NE(before, "");
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    // The entry is accepted in memory even without a playlist row; the refusal comes at the save.
    ASSERT_EQ(file->data.songs[0].presets.size(), 1u);
    EXPECT_FALSE(file->Save(true)) << "an entry";
    EXPECT_EQ(Read("Live"), before);
}

TEST_F(PlaylistFileTest, ABrokenFileIsLoggedStartsEmptyAndIsNeverWrittenOver)
{
    Open("First")->Save(true);
    struct Case
    {
        const char* name;
        std::string text;
        // For the garbled text, First, Array and Typed are already stored when it is opened, so
        // last means 3.
        const char* idx; // the new row's place: 0 for text that parses, last for text that does not
    };
    const std::vector<Case> cases = {
        {"Array", "[1,2]", "0"},
        {"Typed", R"({"version":2,"name":"X","songs":3})", "0"},
        {"Garbled", "{not json", "3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write(c.name, c.text);
        // Capturing has to begin before Open, because the file is read and reported there.
        LogCapture logs({"playlists"});
        auto file = Open(c.name);
        EXPECT_TRUE(file->data.songs.empty());
        EXPECT_TRUE(logs.HasMessage("playlists", CLog::kError,
                                    "[PlaylistFile] Unreadable playlist file kept as it is : " +
                                        (PlaylistFolder(c.name) / (std::string(c.name) + ".json")).string()))
            << ::testing::PrintToString(logs.Lines());
        EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT idx FROM Playlists_V2 WHERE name = ?", {c.name})), c.idx);
        // Gives the playlist something to write, so the failed save below is a refusal and not a
        // lack of changes.
        file->AddSong("A", -1);
        EXPECT_FALSE(file->Save(true));
        // The broken text stays byte for byte, so whatever can be recovered from it is still
        // there.
        EXPECT_EQ(Read(c.name), c.text);
    }
}

TEST_F(PlaylistFileTest, CheckPresetsDropsAVanishedCopyAndRenumbersUnlessIndexesAreKept)
{
    // The same steps run with both settings, each under its own playlist name, so that rows of the
    // first run do not count in the second.
    for (const bool keep : {false, true})
    {
        SCOPED_TRACE(keep ? "indexes kept" : "indexes renumbered");
        const std::string name = keep ? "Kept" : "Renumbered";
        auto file = Open(name, keep);
        file->AddSong("A", -1);
        file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
        file->InsertPreset(Preset("Lead"), file->data.songs[0], -1);
        ASSERT_EQ(file->data.songs[0].presets.size(), 2u);
        // Path and index are noted first, because the entry they come from is dropped or
        // renumbered by the check.
        const std::string gone = file->AbsolutePath(file->data.songs[0].presets[0].path);
        const std::string stays = file->data.songs[0].presets[1].path;
        const std::int32_t staysIdx = file->data.songs[0].presets[1].idx;
        ASSERT_EQ(Rows("SELECT COUNT(*) FROM Preset_Id WHERE file_path = '" + gone + "'"), 1);
        // Only the file is removed. The row, counted just above, survives until CheckPresets takes
        // it away.
        fs::remove(gone);

        LogCapture logs({"playlists"});
        const auto keys = file->CheckPresets();
        EXPECT_TRUE(logs.HasMessage("playlists", CLog::kError,
                                    "[PlaylistFile::CheckPresets] Couldn't find preset key or file : " + gone));
        EXPECT_EQ(keys.size(), 1u);
        // The result is keyed by the stored path, relative as in the entry, and not by the
        // absolute one.
        EXPECT_EQ(keys.count(stays), 1u);
        ASSERT_EQ(file->data.songs[0].presets.size(), 1u);
        // Lead is the second entry with index 1. It keeps 1 when indexes are kept and becomes 0
        // when the rest is renumbered.
        EXPECT_EQ(file->data.songs[0].presets[0].idx, keep ? staysIdx : 0);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM Preset_Id WHERE file_path = '" + gone + "'"), 0);
    }
}

TEST_F(PlaylistFileTest, FilesPastTheParseCapsAreRefusedWithTheirName)
{
    // Builds an otherwise valid playlist whose unknown key holds nested arrays: nested(2) ends in
    // [[]]. Since the key has no meaning for a playlist, a refusal can only be due to the depth.
    const auto nested = [](int levels) {
        return R"({"version":2,"name":"X","instrument":"I","idx":0,"songs":[],"extra":)" + std::string(levels, '[') +
               std::string(levels, ']') + "}";
    };
    std::string manyValues = R"({"version":2,"name":"X","instrument":"I","idx":0,"songs":[],"extra":[0)";
    // The array starts with one zero and the loop adds kMaxJsonValues more, so it holds one value
    // more than the cap by itself.
    for (std::size_t i = 0; i < kMaxJsonValues; ++i)
        manyValues += ",0";
    manyValues += "]}";
    struct Case
    {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"an unknown key nested past the depth cap", nested(kMaxJsonDepth + 1)},
        {"an unknown key nested 1,000,000 levels", nested(1000000)},
        {"an unknown key holding too many values", manyValues},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The same file name serves all cases, each replacing the previous text, and the refused
        // file is never rewritten in between.
        Write("Deep", c.text);
        LogCapture logs({"playlists", "preset"});
        auto file = Open("Deep");
        EXPECT_TRUE(file->data.songs.empty());
        EXPECT_TRUE(file->document.is_null()); // refused before any document was built
        EXPECT_TRUE(logs.HasMessage("preset", CLog::kError, "[INVALID JSON] The json file is not valid " + file->GetPath()));
        // Counted as well as looked for, so a second report of the same refusal would be noticed.
        // The line starting with Reason must be absent too.
        EXPECT_EQ(logs.CountMessage("preset", CLog::kError, "[INVALID JSON] The json file is not valid " + file->GetPath()), 1);
        EXPECT_FALSE(logs.Contains("[INVALID JSON] Reason"));
        EXPECT_EQ(Read("Deep"), c.text);
    }
    // Nesting inside the cap is read, the unknown key ignored.
    Write("Nested", nested(kMaxJsonDepth - 1));
    LogCapture logs({"playlists", "preset"});
    auto file = Open("Nested");
    EXPECT_TRUE(file->document.is_object());
    EXPECT_FALSE(logs.Contains("[INVALID JSON]"));
}

TEST_F(PlaylistFileTest, StoredPathsOutsideThePlaylistAreDroppedAndLeftAlone)
{
    const std::string outside = Preset("Outside");
    const std::string other = (PlaylistFolder("Other") / "S" / "1111-1111-1111-1111" / "Pad").generic_string();
    fs::create_directories(fs::path(other).parent_path());
    fs::copy_file(outside, other);
    // Registers the copy of the other playlist in the database, so that it is a known preset and
    // not just a stray file.
    controller->GetIndex().AddPresetFromFile(PresetDataId("User", "Pad", "Lead", "D"), other, 0, true);
    // Stored paths begin with a slash and are relative, so the absolute path is turned into that
    // form before it goes into the text.
    const std::string outsideStored = "/" + Model().GetRelativePresetPath(outside);
    // The three entries point to a preset outside all playlists, to a copy in another playlist,
    // and to a uuid that would climb out of its folder. The first two are loaded, so Delete has to
    // decide about them; the third is left out on reading.
    Write("Live", R"({"version":2,"name":"Live","instrument":"Tessaro3","idx":0,"songs":[{"name":"S","idx":0,"presets":[)"
                  R"({"name":"Outside","uuid":"aaaa-aaaa-aaaa-aaaa","path":")" + outsideStored + R"(","idx":0},)"
                  R"({"name":"Pad","uuid":"1111-1111-1111-1111","path":"/Tessaro3/Playlists/Other/S/1111-1111-1111-1111/Pad","idx":1},)"
                  R"({"name":"x","uuid":"..","path":"/../x","idx":2}]}]})");
    auto file = Open("Live");
    EXPECT_EQ(file->data.songs.at(0).presets.size(), 2u); // the ".." uuid is no folder name
    // Deletes the playlist's own folder, while files that its entries merely point to elsewhere
    // stay, as does the outside preset's key.
    file->Delete();
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_FALSE(Model().GetPresetKeyIdFromPath(outside).empty());
    EXPECT_FALSE(fs::exists(PlaylistFolder("Live")));

    // A playlist name that is no plain folder name gives an object that reports itself unusable
    // and refuses to save.
    auto hostile = Open("..");
    EXPECT_FALSE(hostile->IsUsable());
    EXPECT_FALSE(hostile->Save(true));
}

TEST_F(PlaylistFileTest, DeleteRemovesTheCopiesTheRowsAndTheFolder)
{
    // A second playlist with its own song shows that the deletion is limited to one playlist.
    auto other = Open("Other");
    other->AddSong("B", -1);
    ASSERT_TRUE(other->Save(true));
    auto file = Open("Live");
    file->AddSong("A", -1);
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    ASSERT_TRUE(file->Save(true));
    const std::string copy = file->AbsolutePath(file->data.songs[0].presets[0].path);
    // Confirms that the row exists first; otherwise the count of 0 after the deletion would prove
    // nothing.
    ASSERT_EQ(Rows("SELECT COUNT(*) FROM Preset_Id WHERE file_path = '" + copy + "'"), 1);

    file->Delete();
    EXPECT_FALSE(fs::exists(PlaylistFolder("Live")));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Preset_Id WHERE file_path = '" + copy + "'"), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE name = 'Live'"), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Songs WHERE name = 'A'"), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 0);
    // The other playlist is untouched.
    EXPECT_TRUE(fs::exists(PlaylistFolder("Other") / "Other.json"));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Songs WHERE name = 'B'"), 1);
}

TEST_F(PlaylistFileTest, ARenamedCopyTakesTheNewNameAsGiven)
{
    auto file = Open("Live");
    file->AddSong("A", -1);
    // The extension is part of the name here and must survive the insert.
    file->InsertPreset(Preset("Pad.tpst"), file->data.songs[0], -1);
    ASSERT_EQ(file->data.songs[0].presets.size(), 1u);
    const std::string uuid = file->data.songs[0].presets[0].uuid;
    ASSERT_EQ(file->data.songs[0].presets[0].name, "Pad.tpst");
    const fs::path folder = PlaylistFolder("Live") / "A" / uuid;
    std::string previous = (folder / "Pad.tpst").generic_string();
    // One name without and one with an extension: neither gets one added or taken away. The second
    // rename starts from the result of the first.
    for (const std::string newName : {"Warm", "Cold.tpst"})
    {
        SCOPED_TRACE(newName);
        ASSERT_TRUE(file->RenamePreset(uuid, newName));
        const std::string renamed = (folder / newName).generic_string();
        EXPECT_EQ(file->data.songs[0].presets[0].name, newName);
        EXPECT_EQ(file->AbsolutePath(file->data.songs[0].presets[0].path), renamed);
        EXPECT_TRUE(fs::exists(renamed));
        EXPECT_FALSE(fs::exists(previous));
        // The row is found by the new path, so a match proves that both its path and its name were
        // updated.
        EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT name FROM Preset_Id WHERE file_path = ?", {renamed})),
                  newName);
        // The uuid folder stays the same over both renames; only the file name inside it moves on.
        previous = renamed;
    }
}

TEST_F(PlaylistFileTest, DuplicateCopiesEveryReadableEntryWithItsIndexes)
{
    auto file = Open("Live");
    file->AddSong("A", -1);
    file->AddSong("B", -1);
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    file->InsertPreset(Preset("Lead"), file->data.songs[1], -1);
    file->InsertPreset(Preset("Bass"), file->data.songs[1], -1);
    ASSERT_TRUE(file->Save(true));
    // Numbering with gaps is copied as it is.
    file->data.songs[1].idx = 2;
    file->data.songs[1].presets[1].idx = 5;
    // An entry stored in another playlist's folder is copied too.
    const fs::path other = PlaylistFolder("Other") / "S" / "1111-1111-1111-1111" / "Keys";
    fs::create_directories(other.parent_path());
    fs::copy_file(Preset("Keys"), other);
    // Pushed in by hand, because InsertPreset would make a copy inside this playlist, and the
    // entry has to point into the other one.
    file->data.songs[0].presets.push_back(
        {"Keys", "1111-1111-1111-1111", file->MakeRelativePresetPath(other.generic_string()), 1});
    // An entry whose copy vanished cannot be read and is left out.
    fs::remove(file->AbsolutePath(file->data.songs[1].presets[0].path));

    auto copy = file->Duplicate("Live Copy");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->data.songs.size(), 2u);
    struct Expected
    {
        std::string song;
        std::int32_t idx;
        std::vector<std::pair<std::string, std::int32_t>> entries;
    };
    // Song A keeps Pad at 0 and Keys at 1. Song B loses Lead, yet Bass keeps 5 and the song keeps
    // 2: a left-out entry does not cause renumbering.
    const Expected expected[] = {{"A", 0, {{"Pad", 0}, {"Keys", 1}}}, {"B", 2, {{"Bass", 5}}}};
    for (std::size_t s = 0; s < std::size(expected); ++s)
    {
        SCOPED_TRACE(expected[s].song);
        const JsonData::Song& song = copy->data.songs[s];
        EXPECT_EQ(song.name, expected[s].song);
        EXPECT_EQ(song.idx, expected[s].idx);
        ASSERT_EQ(song.presets.size(), expected[s].entries.size());
        for (std::size_t e = 0; e < song.presets.size(); ++e)
        {
            EXPECT_EQ(song.presets[e].name, expected[s].entries[e].first);
            EXPECT_EQ(song.presets[e].idx, expected[s].entries[e].second);
            const std::string path = copy->AbsolutePath(song.presets[e].path);
            // Going up twice skips the uuid folder and reaches the song folder, which must lie in
            // the new playlist, also for the entry that came from elsewhere.
            EXPECT_EQ(fs::path(path).parent_path().parent_path(), PlaylistFolder("Live Copy") / song.name);
            EXPECT_TRUE(fs::exists(path));
        }
    }
    // The file in the other playlist was copied and not moved.
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(PlaylistFileTest, RenamesWithoutFoldersOnDiskStillChangeRowsAndPathsAndUnknownSongsChangeNothing)
{
    auto file = Open("Live");
    file->AddSong("A", -1);
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    ASSERT_TRUE(file->Save(true));
    const std::string uuid = file->data.songs[0].presets[0].uuid;
    // Happens after the save, so rows and entries exist while the renames below find nothing to
    // move on disk.
    fs::remove_all(PlaylistFolder("Live"));

    file->Rename("Gig");
    file->RenameSong("A", "Intro");
    EXPECT_EQ(file->data.name, "Gig");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE name = 'Gig'"), 1);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Songs WHERE name = 'Intro'"), 1);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Songs WHERE name = 'A'"), 0);
    const std::string copy = (PlaylistFolder("Gig") / "Intro" / uuid / "Pad").generic_string();
    // The path follows both renames, Live to Gig and A to Intro, although no such file exists.
    EXPECT_EQ(file->AbsolutePath(file->data.songs[0].presets[0].path), copy);
    EXPECT_FALSE(Model().GetPresetKeyIdFromPath(copy).empty());

    // An unknown song name is no error and leaves entries and rows as they are.
    file->DeleteSong("Nope");
    ASSERT_EQ(file->data.songs.size(), 1u);
    EXPECT_EQ(file->data.songs[0].presets.size(), 1u);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Songs WHERE name = 'Intro'"), 1);
}

TEST_F(PlaylistFileTest, UpdateUuidFindsTheEntryInAnySongButMovesTheFolderOfTheNamedSong)
{
    auto file = Open("Live");
    file->AddSong("A", -1);
    file->AddSong("B", -1);
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    ASSERT_TRUE(file->Save(true));
    const std::string uuid = file->data.songs[0].presets[0].uuid;
    // Puts a second copy with the same uuid under song B by hand. The entry itself is still listed
    // in song A only.
    fs::create_directories(PlaylistFolder("Live") / "B" / uuid);
    fs::copy_file(PlaylistFolder("Live") / "A" / uuid / "Pad", PlaylistFolder("Live") / "B" / uuid / "Pad");

    // The song name selects the folder and the uuid selects the entry. The folder under B is
    // renamed, the one under A keeps its old name.
    ASSERT_TRUE(file->UpdateUUID("B", uuid, "1234-1234-1234-1234"));
    EXPECT_TRUE(fs::exists(PlaylistFolder("Live") / "A" / uuid / "Pad"));
    EXPECT_TRUE(fs::exists(PlaylistFolder("Live") / "B" / "1234-1234-1234-1234" / "Pad"));
    const JsonData::PlaylistPreset& entry = file->data.songs[0].presets.at(0);
    EXPECT_EQ(entry.uuid, "1234-1234-1234-1234");
    // The entry remains in the list of song A, but its path now leads into the folder of song B.
    EXPECT_EQ(file->AbsolutePath(entry.path),
              (PlaylistFolder("Live") / "B" / "1234-1234-1234-1234" / "Pad").generic_string());
}

TEST_F(PlaylistFileTest, ARenameThatFailsOnDiskReachesTheCallerAndChangesNothing)
{
    auto file = Open("Live");
    file->AddSong("A", -1);
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    ASSERT_TRUE(file->Save(true));
    const std::string uuid = file->data.songs[0].presets[0].uuid;
    const std::string storedPath = file->data.songs[0].presets[0].path;
    const std::string copy = (PlaylistFolder("Live") / "A" / uuid / "Pad").generic_string();

    // Each target is a directory that is not empty, which no rename may replace.
    struct Case
    {
        const char* what;
        // A folder standing exactly where the renamed playlist, song or preset would have to go.
        fs::path blocker;
        std::function<void()> rename;
    };
    // The lambdas capture by reference and run later in the loop, so file and uuid have to outlive
    // this array, as they do here.
    const Case cases[] = {
        {"playlist", PlaylistFolder("Gig"), [&] { file->Rename("Gig"); }},
        {"song", PlaylistFolder("Live") / "Intro", [&] { file->RenameSong("A", "Intro"); }},
        {"preset", PlaylistFolder("Live") / "A" / uuid / "Warm", [&] { file->RenamePreset(uuid, "Warm"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::create_directories(c.blocker);
        // One file inside makes the folder non-empty, without which some renames could succeed by
        // replacing it.
        std::ofstream(c.blocker / "keep") << "x";
        EXPECT_THROW(c.rename(), fs::filesystem_error);
        // Removed before the checks, so that a blocker cannot be in the way of the next case or of
        // the final save.
        fs::remove_all(c.blocker);

        // From here on memory, rows and disk are each compared with the state before the attempt,
        // since a failed rename must not change just one of them.
        EXPECT_EQ(file->data.name, "Live");
        EXPECT_EQ(file->GetFolder(), PlaylistFolder("Live"));
        ASSERT_EQ(file->data.songs.size(), 1u);
        EXPECT_EQ(file->data.songs[0].name, "A");
        ASSERT_EQ(file->data.songs[0].presets.size(), 1u);
        EXPECT_EQ(file->data.songs[0].presets[0].name, "Pad");
        EXPECT_EQ(file->data.songs[0].presets[0].path, storedPath);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE name = 'Live'"), 1);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Songs WHERE name = 'A'"), 1);
        EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT name FROM Preset_Id WHERE file_path = ?", {copy})), "Pad");
        EXPECT_TRUE(fs::exists(PlaylistFolder("Live") / "Live.json"));
        EXPECT_TRUE(fs::exists(copy));
    }
    // Saved afterwards, the playlist is still written where it was.
    ASSERT_TRUE(file->Save(true));
    EXPECT_TRUE(fs::exists(PlaylistFolder("Live") / "Live.json"));
}

TEST_F(PlaylistFileTest, RenamesFollowTheCopiesAndUpdateUuidMovesTheFolder)
{
    // Opened before the first save, because the message of that save is checked as well.
    LogCapture log({"playlists"});
    auto file = Open("Live");
    file->AddSong("A", -1);
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    ASSERT_TRUE(file->Save(true));
    EXPECT_TRUE(log.Contains("Saving playlist Live"));
    const std::string uuid = file->data.songs[0].presets[0].uuid;

    // A refused name is a failure for the caller, and nothing changed.
    EXPECT_THROW(file->Rename(".."), fs::filesystem_error);
    EXPECT_EQ(file->data.name, "Live");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE name = 'Live'"), 1);
    EXPECT_TRUE(fs::exists(PlaylistFolder("Live") / "Live.json"));

    file->Rename("Gig");
    file->RenameSong("A", "Intro");
    // Each step builds on the one before: the song is looked for in the renamed playlist, and the
    // uuid update below uses the new song name.
    ASSERT_TRUE(file->RenamePreset(uuid, "Warm"));
    EXPECT_FALSE(file->UpdateUUID("Intro", "none", "1234-1234-1234-1234"));
    EXPECT_TRUE(log.Contains("[PlaylistFile::UpdateUUID] Preset not found : none"));
    EXPECT_FALSE(file->UpdateUUID("Intro", uuid, ".."));
    const fs::path song = PlaylistFolder("Gig") / "Intro";
    // The paths in the message are normalized, so a song path ending in Gig/Intro/.. appears as
    // Gig/. The error text follows without a separator, which the expected string reproduces.
    EXPECT_TRUE(log.HasMessage("playlists", CLog::kError,
                               "[PlaylistFile::UpdateUUID] Failed to rename  : " +
                                   (song / uuid).lexically_normal().generic_string() + " to " +
                                   (song / "..").lexically_normal().generic_string() +
                                   std::make_error_code(std::errc::invalid_argument).message()));
    ASSERT_TRUE(file->UpdateUUID("Intro", uuid, "1234-1234-1234-1234"));
    ASSERT_TRUE(file->Save(true));

    const std::string copy = (PlaylistFolder("Gig") / "Intro" / "1234-1234-1234-1234" / "Warm").generic_string();
    EXPECT_EQ(file->AbsolutePath(file->data.songs[0].presets[0].path), copy);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(PlaylistFolder("Live")));
    // The JSON file takes the new playlist name along with the folder, so nothing is left under
    // the old name.
    EXPECT_FALSE(fs::exists(PlaylistFolder("Gig") / "Live.json"));
    EXPECT_EQ(Testing::Single(Db(), SqlFragment("SELECT name FROM Preset_Id WHERE file_path = ?", {copy})), "Warm");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE name = 'Gig'"), 1);
}

// A host multi (60) put into the product's playlist becomes the single of its first slot, that
// part made a user copy of the playlist; a single put into a host playlist gets its effect
// selectors from the instrument of its slot.
TEST_F(PlaylistFileTest, ConversionsBetweenTheHostsMultiAndTheProductsSingle)
{
    auto product = Open("Live");
    PlaylistFile host("Host", GetInstrumentName(kHostMultiInstrumentId, true), *controller, true, false);
    const fs::path source = fs::path(root) / "source";
    const fs::path destination = fs::path(root) / "copies" / "u1" / "Multi";

    PresetData multi(PresetDataId("Bank", "Multi", "Lead", "Designer"));
    multi.id.instrumentId = kHostMultiInstrumentId;
    PresetDataId part("Bank", "Pad", "Lead", "Designer");
    part.instrumentId = kProductInstrumentId;
    part.isFactory = true;
    multi.parts = {part};
    // Runs parallel to the list of parts: one part, so one element, which is empty here.
    multi.partParts = {{}};
    ASSERT_TRUE(PresetData::WritePresetFile(source, multi));
    PresetData record;
    ASSERT_TRUE(product->ConvertPresetToPlaylistPreset(record, source.string(), destination.string()));
    EXPECT_EQ(record.id.instrumentId, kProductInstrumentId);
    // The name comes from the part and not from the multi, although the destination file is still
    // called Multi.
    EXPECT_EQ(record.id.name, "Pad");
    EXPECT_FALSE(record.id.isFactory);
    EXPECT_EQ(record.id.pack, "User");
    EXPECT_EQ(record.id.playlistPreset, 1);

    PresetData single(PresetDataId("Bank", "Pad", "Lead", "Designer"));
    single.id.instrumentId = kProductInstrumentId;
    // Reuses the source path, so the multi written above is replaced before the second conversion
    // reads it.
    ASSERT_TRUE(PresetData::WritePresetFile(source, single));
    PresetData wrapped;
    ASSERT_TRUE(host.ConvertPresetToPlaylistPreset(wrapped, source.string(), destination.string()));
    EXPECT_EQ(wrapped.id.instrumentId, kHostMultiInstrumentId);
    // Only the presence of both selectors is checked, not their values. The single was written
    // without setting any parameter, so they are added on the way.
    EXPECT_EQ(wrapped.paramValues.count(kFx1SelectorKey), 1u);
    EXPECT_EQ(wrapped.paramValues.count(kFx2SelectorKey), 1u);
}

TEST_F(PlaylistFileTest, RemovedEntriesRenumberTheRestUnlessIndexesAreKept)
{
    for (const bool keep : {false, true})
    {
        SCOPED_TRACE(keep ? "indexes kept" : "indexes renumbered");
        auto file = Open(keep ? "Kept" : "Renumbered", keep);
        JsonData::Song& song = *file->AddSong("A", -1);
        for (const char* name : {"Pad", "Lead", "Bass"})
            ASSERT_TRUE(file->InsertPreset(Preset(name), song, -1));
        // Only the uuid is filled in, which is all that is needed to find the entry.
        PlaylistPresetInfo removed;
        removed.uuid = song.presets[1].uuid;
        file->RemovePresetsByUuid(song, {removed});
        // Removing the middle of 0, 1, 2 leaves 0 and 2 when indexes are kept, and 0 and 1
        // otherwise.
        EXPECT_EQ(Indexes(song), (keep ? std::vector<std::int32_t>{0, 2} : std::vector<std::int32_t>{0, 1}));
    }
}

TEST_F(PlaylistFileTest, RowsOfPlaceholdersAreNotWritten)
{
    auto file = Open("Live");
    file->AddSong("A", -1);
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    ASSERT_TRUE(file->Save(true));
    PlaylistEntry header;
    header.isSongHeader = true;
    header.song.name = "A";
    PlaylistEntry pad;
    pad.preset.name = "Pad";
    pad.preset.uuid = file->data.songs[0].presets[0].uuid;
    pad.preset.filePath = file->AbsolutePath(file->data.songs[0].presets[0].path);
    // Shares name and path with the real row and differs in its flag and uuid, so dropping it
    // cannot be explained by an unusable path.
    PlaylistEntry placeholder = pad;
    placeholder.preset.placeholder = true;
    placeholder.preset.uuid = "0000-0000-0000-0000";
    // The placeholder stands ahead of the real row. If it took up a number, Pad would get index 1
    // instead of the 0 expected below.
    file->SetSongsFromRows({header, placeholder, pad});
    ASSERT_EQ(file->data.songs.size(), 1u);
    ASSERT_EQ(file->data.songs[0].presets.size(), 1u);
    EXPECT_EQ(file->data.songs[0].presets[0].uuid, pad.preset.uuid);
    EXPECT_EQ(file->data.songs[0].presets[0].idx, 0);
}

// A save says so at info level; one whose rows fail says nothing of the kind.
TEST_F(PlaylistFileTest, ASaveIsLoggedOnlyWhenTheFileIsWritten)
{
    auto file = Open("Live");
    file->AddSong("A", -1);
    {
        // Limited to this block, so the capture for the failing save starts without the message of
        // the successful one.
        LogCapture log({"playlists"});
        ASSERT_TRUE(file->Save(true));
        EXPECT_TRUE(log.HasMessage("playlists", CLog::kInfo, "Saving playlist Live"))
            << ::testing::PrintToString(log.Lines());
    }
    file->InsertPreset(Preset("Pad"), file->data.songs[0], -1);
    // The entry just added loses the song row it depends on, which makes the next save fail on its
    // rows before the file is written.
    Db().execute("DELETE FROM Playlist_Songs");
    LogCapture log({"playlists"});
    EXPECT_FALSE(file->Save(true));
    EXPECT_FALSE(log.Contains("Saving playlist"));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
