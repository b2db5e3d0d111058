/*
 * Exercises playlist export, bundle import and the migration of legacy projects against real
 * temporary folders, zip archives and a database, judging each run by the files, rows and log
 * lines it leaves. The BundleTest cases build a bundle with ExportLive or WriteZip, pass it to the
 * controller and read the outcome back through the fixture's helpers. The UnpackArchiveTest,
 * IdentifierRenewalTest and LegacyPlaylistTest cases call the lower steps directly, without that
 * fixture. A log capture has to be open before the step it watches. The step-failure hook outlives
 * the call that sets it, so each use puts it back to kNone before checking results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <tuple>

#include <unistd.h>

#include <juce_events/juce_events.h>

#include "basictools/tests/HostileXml.h"
#include "basictools/tests/SmallStackThread.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetBrowser/JsonFile.h"
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"
#include "helpers/PlaylistTestTree.h"
#include "helpers/ZipBytes.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "jucecorvanelib/src/UserPresets/PlaylistHelpers.h"
#include "jucecorvanelib/src/UserPresets/PlaylistLegacyImporter.h"
#include "ziptool/src/ZipFile.h"
#include "ziptool/src/tests/helpers/HostileEntryName.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

/// Writes a zip of (name, content) entries, names the writer refuses among them.
void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The archive is assembled in memory and written in one go. A name ending in a slash with
    // empty content stands for a folder entry.
    zip::ZipFile zip;
    // Entries keep the order of the list. Tests rely on that, because a bundle whose file name
    // does not match its content is judged by its first entry.
    for (const auto& [name, content] : entries)
    {
        std::istringstream in(content);
        // A fatal assertion in a helper returns from the helper alone: the test is marked failed,
        // but the caller goes on without the archive.
        ASSERT_TRUE(zip::Testing::AddEntryNamedAnything(zip, name, in)) << name;
    }
    // Opening the stream truncates an existing file, which lets a test replace the bundle
    // ExportLive wrote with a handmade one of the same name.
    std::ofstream out(path, std::ios::binary);
    zip.Write(out);
}

// Fixture for tests that need a running controller. The inherited tree supplies the root folder,
// the sample presets and the database queries. The test framework constructs a new fixture for
// each test, so every test can create its own "Live".
class BundleTest : public ::testing::Test, public Testing::PlaylistTestTree
{
protected:
    // The reference cast throws std::bad_cast if the controller is of another type, so a wrong
    // setup ends the test there.
    PlaylistController& Playlists() { return dynamic_cast<PlaylistController&>(*controller->GetPlaylistController()); }
    // Reloads the list before reading it, so the answer shows what is stored. A test that must
    // prove the list was already reloaded has to read the playlists member directly instead.
    Names PlaylistNames()
    {
        Playlists().LoadPlaylistList();
        Names out;
        for (const PlaylistInfo& info : Playlists().playlists)
            out.push_back(info.name);
        return out;
    }
    /// "Live" with one song and one preset, exported to `bundle`.
    fs::path ExportLive(const std::string& bundleName = "Live.cplst")
    {
        std::string name = "Live";
        std::string error;
        // Non-fatal checks are used here because the fatal ones need a function that returns void.
        EXPECT_TRUE(Playlists().CreatePlaylist(name, error, false, {Preset("Pad")}));
        const fs::path bundle = root / bundleName;
        // The entries are rooted at "Live" whatever the bundle file is called. Passing
        // "Stage.cplst" therefore gives a bundle whose file name and content disagree.
        EXPECT_TRUE(Playlists().Export("Live", bundle.string(), "Live"));
        return bundle;
    }
    // Lists everything below the tmp folder, at any depth, to show what an import left behind.
    Names TmpContent()
    {
        Names out;
        std::error_code error;
        // With an error code the constructor gives an end iterator when the folder cannot be
        // opened, so a tmp folder that does not exist counts as empty rather than raising.
        for (const auto& entry : fs::recursive_directory_iterator(root / "tmp", error))
            out.push_back(entry.path().string());
        return out;
    }
    // Reads the preset identifiers from the playlist's own file, song by song in stored order, so
    // that two playlists can be compared position by position.
    Names Uuids(const std::string& playlist)
    {
        PlaylistFile file(playlist, GetProductInstrumentName(), *controller, true, false);
        Names out;
        for (const auto& song : file.data.songs)
            for (const auto& entry : song.presets)
                out.push_back(entry.uuid);
        return out;
    }
};

TEST_F(BundleTest, ExportThenImportTwiceGivesANumberedCopyWithFreshUuids)
{
    const fs::path bundle = ExportLive();
    // Taken before the deletion below, because the identifiers are read from the playlist that is
    // about to go.
    const Names original = Uuids("Live");
    std::string error;
    ASSERT_TRUE(Playlists().DeletePlaylist("Live"));
    EXPECT_TRUE(PlaylistNames().empty());

    // The name is free again, so the import keeps both the name and the identifiers of the bundle.
    ASSERT_TRUE(Playlists().ImportAndWait(bundle));
    EXPECT_EQ(PlaylistNames(), (Names{"Live"}));
    EXPECT_EQ(Uuids("Live"), original);
    // The playlist holds one preset, hence one row. A row left over from the deleted playlist
    // would make it two.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 1);

    // Now "Live" is taken. The copy gets a number in its folder name and in its JSON file name
    // alike, and its preset gets a new identifier so that the two playlists do not share one.
    ASSERT_TRUE(Playlists().ImportAndWait(bundle));
    EXPECT_EQ(PlaylistNames(), (Names{"Live", "Live (1)"}));
    EXPECT_TRUE(fs::exists(PlaylistFolder("Live (1)") / "Live (1).json"));
    const Names renewed = Uuids("Live (1)");
    ASSERT_EQ(renewed.size(), 1u);
    // An identifier is four groups of four hexadecimal digits joined by three dashes: 4 * 4 + 3 =
    // 19 characters.
    EXPECT_EQ(renewed[0].size(), 19u);
    EXPECT_NE(renewed[0], original[0]);
    // One row for each of the two playlists. Had the copy kept the old identifier, the two entries
    // could not be told apart by it.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 2);
    EXPECT_TRUE(TmpContent().empty());
}

TEST_F(BundleTest, AnExportHoldsNoEntryOfItsTopFolder)
{
    const fs::path bundle = ExportLive();
    std::ifstream in(bundle, std::ios::binary);
    zip::ZipFile zip;
    // Reads the archive's directory records, which is enough to compare names; no content is
    // unpacked.
    zip.ReadDirectory(in);
    Names names;
    for (const zip::ZipDirectoryEntry& entry : zip.mDirectoryEntries)
        names.push_back(entry.name);
    // An empty listing would satisfy the zero count below without proving anything, so it stops
    // the test first.
    ASSERT_FALSE(names.empty());
    // With no "Live/" record, the first entry is a file. That is the situation the renamed-bundle
    // test builds on.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Live/"), 0) << ::testing::PrintToString(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Live/Live.json"), 1) << ::testing::PrintToString(names);
}

// A renamed bundle falls back on its first entry, here the playlist's JSON file: the import
// warns about the name and stops, finding no JSON file below that entry.
TEST_F(BundleTest, ARenamedBundleWhoseFirstEntryIsAFileIsRefused)
{
    // The file is called "Stage" while its entries sit under "Live", which sends the import to the
    // first-entry fallback.
    const fs::path bundle = ExportLive("Stage.cplst");
    LogCapture logs({"playlists"});
    EXPECT_FALSE(Playlists().ImportAndWait(bundle));
    // The name mismatch by itself is a warning. The refusal comes from the second line, matched
    // below.
    EXPECT_TRUE(logs.HasLocatedMessage(
        "playlists", CLog::kWarning, "ImportInNewThread",
        "[PlaylistController::Import] Playlist filename has been changed from Live/Live.json to Stage"));
    // The fallback looks for entry/entry.json. With the entry "Live/Live.json" that gives
    // "Live/Live.json/Live/Live.json.json", which does not exist. The temporary root is escaped
    // because its path may hold characters with a meaning in a regular expression, and the work
    // folder's eight hexadecimal digits differ from run to run.
    const std::regex json(
        "PlaylistBundles\\.cpp:[0-9]+ \\[ImportInNewThread\\] \\[PlaylistController::Import\\] "
        "The playlist doesn't contain any JSON file : \"" +
        std::regex_replace((root / "tmp").generic_string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        "/playlist-import-[0-9a-f]{8}/Live/Live\\.json/Live/Live\\.json\\.json\"\n$");
    const Names lines = logs.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return std::regex_search(line, json); }))
        << ::testing::PrintToString(lines);
    // The "Live" seen here is the one ExportLive created; the refused bundle added nothing to it.
    EXPECT_EQ(PlaylistNames(), (Names{"Live"}));
    EXPECT_TRUE(TmpContent().empty());
}

TEST_F(BundleTest, AnExportThatCannotBeMadeSaysSo)
{
    // No playlist of this name was created, so there is no folder to pack.
    const fs::path bundle = root / "Nowhere.cplst";
    LogCapture log({"playlists"});
    EXPECT_FALSE(Playlists().Export("Nowhere", bundle.string(), "Nowhere"));
    // The expected text stops before the cause, and the source line number is left out, so neither
    // is pinned by the test.
    const std::string located = " [Export] [PlaylistFile::Export] Couldn't zip : " + bundle.string() + " : ";
    const Names lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line)
                            {
                                return line.find("PlaylistBundles.cpp:") != std::string::npos &&
                                       line.find(located) != std::string::npos;
                            }))
        << ::testing::PrintToString(lines);
    // A failed export must not leave an archive that could be taken for a finished one.
    EXPECT_FALSE(fs::exists(bundle));
}

TEST_F(BundleTest, AnImportRescansTheInstrumentFolderAndALegacyImportReloadsBeforeItReturns)
{
    const fs::path bundle = ExportLive();
    // Written behind the controller's back, after its start, so the database does not know the
    // preset until something scans the folder again.
    Testing::WritePresetFile(root, "Bank", "Fresh");
    // Proves the starting point: without this zero, the count of one after the import would not
    // show that the import did the scan.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%/Fresh'"), 0);
    ASSERT_TRUE(Playlists().ImportAndWait(bundle));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%/Fresh'"), 1);

    // A legacy project in unpacked form: the concert file lies in "Playlist", and each playlist's
    // presets lie in a folder named after that playlist beside it.
    const fs::path project = root / "tmp" / "Old";
    fs::create_directories(project / "Playlist" / "Set A");
    std::ofstream(project / "Playlist" / "plugin.concert.xml")
        << R"(<?xml version="1.0"?><rootnode><playlist name="Set A"><preset path="Pad"/></playlist></rootnode>)";
    fs::copy_file(Preset("Pad"), project / "Playlist" / "Set A" / "Pad");
    // Reads the list as it stands in memory. PlaylistNames would reload it and so hide a missing
    // reload.
    const auto shown = [this] {
        Names names;
        for (const PlaylistInfo& info : Playlists().playlists)
            names.push_back(info.name);
        return names;
    };
    // Emptied so that the names seen afterwards can only come from the reload done by the legacy
    // import itself.
    Playlists().playlists.clear();
    ASSERT_TRUE(Playlists().ImportLegacy("Gig", project.generic_string()));
    // "Live (1)" comes from the bundle import above, as "Live" still existed then. The legacy
    // playlist takes the project's name "Gig", not the name "Set A" from its concert file.
    EXPECT_EQ(shown(), (Names{"Live", "Live (1)", "Gig"})) << "reloaded on the message thread before it returned";

    // The same road from a legacy bundle, on the import's worker task.
    const std::string concert =
        R"(<?xml version="1.0"?><rootnode><playlist name="Set B"><preset path="Pad"/></playlist></rootnode>)";
    // The top folder carries the bundle's extension, the shape of a legacy archive. The resulting
    // playlist is named after the file without it, "Old".
    WriteZip(root / "Old.cplst", {{"Old.cplst/", ""},
                                  {"Old.cplst/Playlist/", ""},
                                  {"Old.cplst/Playlist/plugin.concert.xml", concert},
                                  {"Old.cplst/Playlist/Set B/Pad", ReadFileToString(Preset("Pad"))}});
    ASSERT_TRUE(Playlists().ImportAndWait(root / "Old.cplst"));
    EXPECT_EQ(shown(), (Names{"Live", "Live (1)", "Gig", "Old"}));
    // The search is limited to the import's own work folders, since this test itself placed a
    // project folder under tmp.
    for (const std::string& left : TmpContent())
        EXPECT_EQ(left.find("playlist-import-"), std::string::npos) << left;
}

// Failures no real folder can be put in come from the step-failure hook; each fails the import
// with its own located line.
TEST_F(BundleTest, AnImportWhoseRescanOrRenameFailsSaysSo)
{
    // "Live" stays in place for the whole test, so each import below aims at "Live (1)".
    const fs::path bundle = ExportLive();
    // The expected cause is produced by building the same exception, so the test follows the
    // standard library's wording instead of fixing it.
    const std::string scanned =
        fs::filesystem_error("cannot scan", Model().GetPresetsFolder() / GetProductInstrumentName(),
                             std::make_error_code(std::errc::io_error))
            .what();
    // The rename reports success, so the line ends with the target's path and no error text.
    const std::regex renamed(
        R"(PlaylistBundles\.cpp:\d+ \[MoveOrClear\] \[PlaylistController::Import\] Failed to rename  : \S.* to \S.*[^ ]\n$)");
    // One simulated failure with a predicate that recognises its log line; the two lines differ
    // too much for one shared text.
    struct Case
    {
        const char* label;
        PlaylistStepFailure failure;
        std::function<bool(const std::string&)> isLine;
    };
    const std::vector<Case> cases{
        {"the rescan raises", PlaylistStepFailure::kImportScan,
         [&](const std::string& line) {
             // The line is checked at two places, the level with the source file and the ending,
             // which leaves the line number and the time stamp open.
             const std::string tail = " | error   | PlaylistBundles.cpp:";
             const std::string end =
                 " [ProcessPresetsFromImport] [PlaylistController::Import] Failed to processPresetsFiles : " +
                 scanned + "\n";
             // The length test comes first because subtracting the sizes of a shorter line would
             // wrap around, the sizes being unsigned.
             return line.find(tail) != std::string::npos && line.size() >= end.size() &&
                    line.compare(line.size() - end.size(), end.size(), end) == 0;
         }},
        {"a rename leaves no target", PlaylistStepFailure::kRenameLeavesNoTarget,
         [&](const std::string& line) {
             // Searching for " : " from the last " to " onwards looks at the target path and what
             // follows it. Finding none shows that no error text was appended.
             return line.find(" | error   | ") != std::string::npos && std::regex_search(line, renamed) &&
                    line.find(" : ", line.rfind(" to ")) == std::string::npos;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        LogCapture log({"playlists"});
        // The hook stays set until it is changed, so it is switched on for this one import and off
        // again before any check runs.
        SetPlaylistStepFailureForTesting(c.failure);
        // Kept in a variable so that the hook can be reset before the result is judged.
        const bool imported = Playlists().ImportAndWait(bundle);
        SetPlaylistStepFailureForTesting(PlaylistStepFailure::kNone);
        EXPECT_FALSE(imported);
        const Names lines = log.Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), c.isLine)) << ::testing::PrintToString(lines);
        std::error_code error;
        // Only the folder this import made may go; the existing "Live" has to survive the
        // clean-up, as the next line checks.
        EXPECT_FALSE(fs::exists(PlaylistFolder("Live (1)"), error)) << "the new playlist folder is cleared";
        EXPECT_TRUE(fs::exists(PlaylistFolder("Live"), error));
        EXPECT_TRUE(TmpContent().empty()) << ::testing::PrintToString(TmpContent());
    }
}

TEST_F(BundleTest, HostileBundlesAreRefusedWithNothingChangedOutside)
{
    // A well-formed playlist, used in cases that must be refused for another reason than their
    // JSON.
    const std::string json =
        R"({"version":2,"name":"Live","instrument":"Tessaro3","idx":0,"songs":[]})";
    // 1.5 MB of empty objects: past the value cap, and refused in linear time.
    std::string objects = R"({"version":2,"name":"Objects","instrument":"Tessaro3","idx":0,"songs":[],"extra":[)";
    // The first object takes no leading comma, which keeps the document well formed, so the
    // refusal rests on the number of values and not on a syntax error.
    for (int i = 0; i < 500000; ++i)
        objects += i == 0 ? "{}" : ",{}";
    objects += "]}";
    struct Case
    {
        std::string file;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string line; // the start of the located error line that tells the case apart
    };
    // Each bundle gets one step further or fails in another way than its neighbours. "../evil" and
    // "/tmp/evil" stop at unpacking. "Nested" unpacks but has no playlist file where one is looked
    // for. "Deep" passes that lookup, since the entry "a/b" leads to "a/b/a/b.json", and stops
    // when the folder is to be moved into place.
    const Case cases[] = {
        {"Objects.cplst", {{"Objects/", ""}, {"Objects/Objects.json", objects}}, "Failed to load : "},
        {"Dots.cplst", {{"../evil", "x"}}, "Couldn't unzip : "},
        {"Abs.cplst", {{"/tmp/evil", "x"}}, "Couldn't unzip : "},
        {"Nested.cplst", {{"a/b/c.json", "x"}}, "The playlist doesn't contain any JSON file : "},
        {"Deep.cplst", {{"a/b/", ""}, {"a/b/a/b.json", json}}, "Couldn't unzip to : "},
        {"First.cplst", {{"../", ""}}, "Couldn't unzip : "},
        {"Other.cplst",
         {{"Other/", ""}, {"Other/Other.json", R"({"instrument":"Piano9","songs":[]})"}},
         "Wrong instrument : Piano9 | Tessaro3\n"},
        {"Array.cplst", {{"Array/", ""}, {"Array/Array.json", "[1,2]"}}, "Invalid Json file : "},
        {"Broken.cplst", {{"Broken/", ""}, {"Broken/Broken.json", "{oops"}}, "Failed to load : "},
        {"Missing.cplst",
         {{"Missing/", ""}, {"Missing/readme.txt", json}},
         "The playlist doesn't contain any JSON file : "},
    };
    // The whole lines of the two document refusals: the JSON file is by then in the new playlist folder.
    const auto parserText = [](const std::string& text) {
        std::istringstream in(text);
        try
        {
            ParseBoundedJson(in);
        }
        catch (const std::exception& e)
        {
            return std::string(e.what());
        }
        // Reached when parsing did not throw. The case would then no longer be a refusal, so the
        // test is failed here instead of comparing with an empty text.
        ADD_FAILURE() << text << " parsed";
        return std::string();
    };
    // Both paths lie in the playlist folder, not the work folder. The first message quotes its
    // path, the second gives it plain and adds the parser's reason.
    const std::map<std::string, std::string> whole{
        {"Array.cplst", "Invalid Json file : " + QuotedText(PlaylistFolder("Array") / "Array.json")},
        {"Broken.cplst",
         "Failed to load : " + GenericText(PlaylistFolder("Broken") / "Broken.json") + " : " + parserText("{oops")},
    };
    for (const Case& c : cases)
    {
        WriteZip(root / c.file, c.entries);
        // A capture for each case, so that a line logged by an earlier bundle cannot satisfy a
        // later one.
        LogCapture log({"playlists"});
        EXPECT_FALSE(Playlists().ImportAndWait(root / c.file)) << c.file;
        // Two of the bundles have a full expected line. The others are checked by the start of
        // their line alone.
        if (const auto line = whole.find(c.file); line != whole.end())
        {
            EXPECT_TRUE(log.HasLocatedMessage("playlists", CLog::kError, "ImportInNewThread",
                                              "[PlaylistController::Import] " + line->second))
                << line->second << "\n"
                << ::testing::PrintToString(log.Lines());
        }
        const Names lines = log.Lines();
        // Where the expected text itself ends with a newline, as for the wrong instrument, nothing
        // may follow it on the line.
        const std::string located = " [ImportInNewThread] [PlaylistController::Import] " + c.line;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line)
                                {
                                    return line.find("PlaylistBundles.cpp:") != std::string::npos &&
                                           line.find(located) != std::string::npos;
                                }))
            << c.file << "\n"
            << ::testing::PrintToString(lines);
    }
    // A link entry: a zip made by a unix tool marks it in the external attributes.
    {
        zip::ZipFile zip;
        // A link entry stores its target path as its data.
        std::istringstream target("/etc/passwd");
        ASSERT_TRUE(zip.AddFile("Link/", target));
        // In the zip format the high byte of this field names the system that made the entry, and
        // 3 stands for Unix. That tells a reader to take the attributes below as Unix file modes.
        zip.mDirectoryEntries.back().versionMadeBy = 3 << 8;
        // The Unix mode sits in the upper 16 bits. Octal 0120000 is the file type of a symbolic
        // link, and 0777 its permissions.
        zip.mDirectoryEntries.back().externalAttributes = 0120777u << 16;
        std::ofstream out(root / "Link.cplst", std::ios::binary);
        zip.Write(out);
    }
    // The remaining bundles are judged by the refusal and by the checks at the end of the test,
    // not by a log line.
    EXPECT_FALSE(Playlists().ImportAndWait(root / "Link.cplst"));
    // Oversize: an entry declaring 4 GiB for one stored byte, and too many entries.
    {
        zip::ZipFile zip;
        std::istringstream data("x");
        ASSERT_TRUE(zip.AddFile("Huge/Huge.json", data));
        // The record is altered after the byte was added, so the entry declares far more than it
        // holds.
        zip.mDirectoryEntries.back().uncompressedSize = static_cast<std::uint32_t>(zip::ZipFile::kMaxEntryBytes);
        std::ofstream out(root / "Huge.cplst", std::ios::binary);
        zip.Write(out);
    }
    EXPECT_FALSE(Playlists().ImportAndWait(root / "Huge.cplst"));
    std::vector<std::pair<std::string, std::string>> many{{"Many/", ""}};
    // Counting up to and including the limit gives one file more than it allows, and the folder
    // entry adds another.
    for (std::size_t i = 0; i <= kMaxArchiveEntries; ++i)
        many.emplace_back("Many/" + std::to_string(i), "");
    WriteZip(root / "Many.cplst", many);
    EXPECT_FALSE(Playlists().ImportAndWait(root / "Many.cplst"));
    // Checked once after the whole series: no bundle, whatever step refused it, may have left a
    // playlist.
    EXPECT_TRUE(PlaylistNames().empty());
    // An escaping entry could land beside the root, in the root or in the tmp folder, depending on
    // where "../" starts from. The three checks here cover those places.
    EXPECT_FALSE(fs::exists(root.parent_path() / "evil"));
    EXPECT_FALSE(fs::exists(root / "evil"));
    EXPECT_TRUE(TmpContent().empty());
    std::error_code error;
    // The wrong-instrument bundle is readable in itself, so its folder is checked by name:
    // refusing it must not leave it among this product's playlists.
    EXPECT_FALSE(fs::exists(root / GetProductInstrumentName() / "Playlists" / "Other", error));
}

// A playlist of another instrument comes in only when the controller admits other instruments
// and the model knows that instrument.
TEST_F(BundleTest, APlaylistOfAnotherInstrumentNeedsTheSettingAndAKnownInstrument)
{
    // The name and the key both derive from the instrument table, so the bundle, the model's list
    // and the expected log line agree on the instrument.
    const std::string other = GetInstrumentName(2, true);
    const std::string key = std::to_string(GetInstrumentIndex(other));
    ASSERT_NE(key, "0");
    WriteZip(root / "Guest.cplst",
             {{"Guest/", ""},
              {"Guest/Guest.json", R"({"version":2,"name":"Guest","instrument":")" + other + R"(","idx":0,"songs":[]})"}});
    // One combination of the two conditions and whether the import should succeed under it.
    struct Case
    {
        bool admit;
        bool known;
        bool imported;
    };
    // Either condition alone is refused, and both together are accepted. The accepted one comes
    // last, so the bundle is never imported over a "Guest" that already exists.
    for (const Case& k : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}})
    {
        std::vector<std::string>& keys = Model().instrumentKeys;
        // Every copy of the key is dropped before it is added again, so a case does not depend on
        // the one before or on what the model loaded at its start.
        keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
        if (k.known)
            keys.push_back(key);
        Playlists().acceptOtherInstruments = k.admit;
        LogCapture log({"playlists"});
        EXPECT_EQ(Playlists().ImportAndWait(root / "Guest.cplst"), k.imported) << k.admit << k.known;
        // Compared with the negated result, so the error line must appear on a refusal and must be
        // absent on success. Both kinds of refusal log the same text.
        EXPECT_EQ(log.HasLocatedMessage("playlists", CLog::kError, "ImportInNewThread",
                                        "[PlaylistController::Import] Wrong instrument : " + other + " | " +
                                            GetProductInstrumentName()),
                  !k.imported)
            << k.admit << k.known;
    }
    // Exactly one playlist after three attempts: neither refused attempt left one behind, or the
    // last would have been numbered.
    EXPECT_EQ(PlaylistNames(), Names{"Guest"});
    Playlists().acceptOtherInstruments = false;
}

// The playlist file cannot take its new name (a folder holds that name): the rename is logged
// with both paths and the error, and the moved playlist folder goes.
TEST_F(BundleTest, AJsonFileThatCannotBeRenamedTakesTheMovedPlaylistAway)
{
    // The existing "Live" forces the import to take the name "Live (1)", and with it to rename the
    // JSON file inside the folder.
    ExportLive();
    // Replaces the exported bundle. The folder entry "Live (1).json" occupies the very name that
    // "Live.json" must take after the move.
    WriteZip(root / "Live.cplst",
             {{"Live/", ""},
              {"Live/Live.json", R"({"version":2,"name":"Live","instrument":")" + GetProductInstrumentName() +
                                     R"(","idx":0,"songs":[]})"},
              {"Live/Live (1).json/", ""},
              {"Live/Live (1).json/x", "x"}});
    LogCapture log({"playlists"});
    EXPECT_FALSE(Playlists().ImportAndWait(root / "Live.cplst"));
    // By the time the JSON file is renamed the folder has already moved, so both paths in the
    // message lie below the new playlist folder and not in the work folder.
    const fs::path moved = PlaylistFolder("Live (1)");
    // Renaming a file onto a folder fails with "is a directory". The text is taken from the
    // platform, so it is not spelled out here.
    EXPECT_TRUE(log.HasLocatedMessage("playlists", CLog::kError, "MoveOrClear",
                                      "[PlaylistController::Import] Failed to rename  : " +
                                          (moved / "Live.json").generic_string() + " to " +
                                          (moved / "Live (1).json").generic_string() + " : " +
                                          std::make_error_code(std::errc::is_a_directory).message()))
        << ::testing::PrintToString(log.Lines());
    std::error_code error;
    // Removing the folder undoes the move. Without it a playlist folder would stay behind whose
    // JSON file has the wrong name.
    EXPECT_FALSE(fs::exists(moved, error));
    EXPECT_EQ(PlaylistNames(), Names{"Live"});
    EXPECT_TRUE(TmpContent().empty());
}

// A renamed import whose preset folder the playlist file does not know: the renewal fails, and
// the new playlist goes with its folder and its rows.
TEST_F(BundleTest, ARenewalThatFailsTakesTheNewPlaylistAway)
{
    // Identifiers are renewed when the import has to take another name, so "Live" must already
    // exist for this failure to be reached.
    ExportLive();
    // On disk the layout is song, identifier, preset. The folder "stray" stands where an
    // identifier belongs, while the JSON lists no songs, so the renewal finds a folder it cannot
    // match to an entry.
    WriteZip(root / "Live.cplst",
             {{"Live/", ""},
              {"Live/Live.json", R"({"version":2,"name":"Live","instrument":")" + GetProductInstrumentName() +
                                     R"(","idx":0,"songs":[]})"},
              {"Live/S/", ""},
              {"Live/S/stray/", ""},
              {"Live/S/stray/p.tpre", "x"}});
    LogCapture log({"playlists"});
    EXPECT_FALSE(Playlists().ImportAndWait(root / "Live.cplst"));
    EXPECT_TRUE(log.Contains("[PlaylistFile::UpdateUUID] Preset not found : stray")) << ::testing::PrintToString(log.Lines());
    std::error_code error;
    EXPECT_FALSE(fs::exists(PlaylistFolder("Live (1)"), error));
    // The table is asked directly, in addition to the list of names, so a row without a folder
    // would be noticed.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlists_V2 WHERE name = 'Live (1)'"), 0);
    EXPECT_EQ(PlaylistNames(), Names{"Live"});
    EXPECT_TRUE(TmpContent().empty());
}

// A legacy project that cannot be read, or whose presets cannot be found, is refused with its
// concert file named, and the project folder goes.
TEST_F(BundleTest, LegacyProjectsThatCannotBeReadAreRefusedAndCleared)
{
    // A legacy project in one broken state, with the start of the line that names the failing
    // step.
    struct Case
    {
        std::string project;
        std::string concert; // empty: no concert file
        std::string line;
    };
    // A concert file that is absent and one that is cut off report the same line. The third
    // parses, but its preset "Gone" has no file in the "Set" folder, so it fails one step later.
    const Case cases[] = {
        {"NoConcert", "", "[PlaylistController::ImportLegacy] Couldn't parse : "},
        {"Broken", "<rootnode><playlist", "[PlaylistController::ImportLegacy] Couldn't parse : "},
        {"NoPreset",
         R"(<?xml version="1.0"?><rootnode><playlist name="Set"><preset path="Gone"/></playlist></rootnode>)",
         "[PlaylistController::ImportLegacy] Couldn't UpdatePathPresetToMove : "},
    };
    for (const Case& k : cases)
    {
        const fs::path project = root / "tmp" / k.project;
        fs::create_directories(project / "Playlist" / "Set");
        // Without content no file is created at all, which differs from an empty file.
        if (!k.concert.empty())
            std::ofstream(project / "Playlist" / "plugin.concert.xml") << k.concert;
        LogCapture log({"playlists"});
        EXPECT_FALSE(Playlists().ImportLegacy(k.project, project.generic_string())) << k.project;
        // The message ends with the project path and then the concert file's part written with
        // backslashes, on this platform too.
        EXPECT_TRUE(log.HasLocatedMessage("playlists", CLog::kError, "ImportLegacy",
                                          k.line + project.generic_string() + "\\Playlist\\plugin.concert.xml"))
            << k.project << "\n"
            << ::testing::PrintToString(log.Lines());
        std::error_code error;
        // The project lies in tmp as a work copy, and the import removes it on failure as well.
        EXPECT_FALSE(fs::exists(project, error)) << k.project;
    }
    EXPECT_TRUE(PlaylistNames().empty());

    // A readable project whose presets cannot be copied: a file stands where the playlists folder belongs.
    const fs::path playlists = root / GetProductInstrumentName() / "Playlists";
    // The folder goes first, then a plain file takes its name. Every attempt to create a playlist
    // folder below it must then fail.
    fs::remove_all(playlists);
    fs::create_directories(playlists.parent_path());
    std::ofstream(playlists) << "not a folder";
    const fs::path project = root / "tmp" / "Blocked";
    fs::create_directories(project / "Playlist" / "Set");
    // A genuine preset, so that parsing and the search for presets succeed and the copy is the
    // step that fails.
    fs::copy_file(Preset("Pad"), project / "Playlist" / "Set" / "Pad");
    std::ofstream(project / "Playlist" / "plugin.concert.xml")
        << R"(<?xml version="1.0"?><rootnode><playlist name="Set"><preset path="Pad"/></playlist></rootnode>)";
    LogCapture log({"playlists"});
    // Confirms that the obstacle is still in place; if the folder had come back, the import could
    // succeed and the test would say nothing.
    ASSERT_TRUE(fs::is_regular_file(playlists));
    EXPECT_FALSE(Playlists().ImportLegacy("Blocked", project.generic_string()));
    EXPECT_TRUE(log.HasLocatedMessage("playlists", CLog::kError, "ImportLegacy",
                                      "[PlaylistController::ImportLegacy] Couldn't CopyPlaylists : " +
                                          project.generic_string() + "\\Playlist\\plugin.concert.xml"))
        << ::testing::PrintToString(log.Lines());
    std::error_code error;
    EXPECT_FALSE(fs::exists(project, error));
    fs::remove(playlists);
}

TEST(UnpackArchiveTest, ARefusedArchiveLeavesNoPartialFiles)
{
    // The process number keeps test runs that happen at the same time from sharing the folder.
    const fs::path folder = fs::temp_directory_path() / ("unpack_test_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // One destination exists beforehand with a file in it, to show that undoing a refused archive
    // removes the archive's own files and not the folder's earlier content.
    fs::create_directories(folder / "kept");
    std::ofstream(folder / "kept" / "old.txt") << "old";
    // "A/sub" has no entry of its own, so unpacking must create that folder from the path of
    // "c.txt". The contents add up to 5 + 6 + 5 = 16 bytes, the total the progress check uses.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"A/", ""}, {"A/a.txt", "first"}, {"A/b.txt", "second"}, {"A/sub/c.txt", "third"}};
    // Builds the bytes of the same entries each time; the change, if there is one, damages a
    // record, so each case differs from the good archive in one point.
    const auto archive = [&](const std::function<void(zip::ZipFile&)>& change) {
        return Testing::MakeZipBytes(entries, change);
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        bool unpacked;
    };
    // Record 0 is the folder, 1 is "a.txt", 2 is "b.txt" and 3 is "c.txt". Flipping one bit of
    // record 2's checksum always makes it wrong, and it is met after "a.txt". Pointing record 3 at
    // record 1's header makes two entries claim the same data.
    const std::vector<Case> cases = {
        {"a small legitimate archive", archive({}), true},
        // Found only once the first entries are written.
        {"a later entry whose data does not match its CRC",
         archive([](zip::ZipFile& zip) { zip.mDirectoryEntries[2].crc32 ^= 1u; }), false},
        {"two records sharing one local header",
         archive([](zip::ZipFile& zip) { zip.mDirectoryEntries[3].localHeaderOffset = zip.mDirectoryEntries[1].localHeaderOffset; }),
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path file = folder / "archive.zip";
        std::ofstream(file, std::ios::binary) << c.bytes;
        // The first destination misses two levels, so unpacking has to create both; the second is
        // there already. Each archive goes through both, since undoing differs between them.
        for (const fs::path& destination : {folder / "fresh" / "deeper", folder / "kept"})
        {
            std::string first;
            std::string error;
            EXPECT_EQ(UnpackArchive(file, destination, first, error), c.unpacked) << error;
            if (c.unpacked)
            {
                // The first entry "A/" is reported without its closing slash. The importer builds
                // the path of the playlist file from this name.
                EXPECT_EQ(first, "A");
                EXPECT_EQ(ReadFileToString((destination / "A" / "sub" / "c.txt").string()), "third");
            }
            else
            {
                EXPECT_FALSE(error.empty());
                // Covers the files written before the damage was met, such as "a.txt" in the
                // checksum case.
                EXPECT_FALSE(fs::exists(destination / "A"));
            }
        }
        EXPECT_EQ(ReadFileToString((folder / "kept" / "old.txt").string()), "old");
        if (!c.unpacked)
        {
            // Looking at "fresh" rather than "deeper" shows that both created levels went, not
            // merely the last one.
            EXPECT_FALSE(fs::exists(folder / "fresh")) << "the folders it created are gone too";
        }
        // Both results are removed between cases, since the output of an accepted archive would
        // look like the leftovers of a refused one.
        fs::remove_all(folder / "fresh");
        fs::remove_all(folder / "kept" / "A");
    }

    // The progress sees the bytes grow to the declared total; answering false cancels like a refusal.
    std::ofstream(folder / "archive.zip", std::ios::binary) << archive({});
    // Collects the running count at each report, to check below that it never falls and ends at
    // the total.
    std::vector<std::uint64_t> seen;
    std::string first;
    std::string error;
    EXPECT_TRUE(UnpackArchive(folder / "archive.zip", folder / "progress", first, error,
                              [&](std::uint64_t written, std::uint64_t declared) {
                                  // The declared total is the sum of the three files, 5 + 6 + 5,
                                  // and must be the same at every report.
                                  EXPECT_EQ(declared, 16u);
                                  seen.push_back(written);
                                  return true;
                              }));
    // Reading the last value presumes that the progress was reported at least once, as it must be
    // for an archive with content.
    EXPECT_EQ(seen.back(), 16u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The answer turns false as soon as 5 bytes or more are reported, which is the size of
    // "a.txt". The folder was created by this call, so cancelling must remove it again.
    EXPECT_FALSE(UnpackArchive(folder / "archive.zip", folder / "cancelled", first, error,
                               [](std::uint64_t written, std::uint64_t) { return written < 5; }));
    EXPECT_FALSE(fs::exists(folder / "cancelled"));
    fs::remove_all(folder);
}

// An entry whose kind cannot be read, at either level, raises instead of being skipped: the
// import must not go on with a preset folder that keeps its old identifier.
TEST(IdentifierRenewalTest, EntriesWhoseKindCannotBeReadRaise)
{
    // Names the place of the link that cannot be resolved, relative to the playlist folder.
    struct Case
    {
        const char* label;
        fs::path link; ///< below the playlist folder
    };
    // The renewal walks two levels, songs and then identifiers, and each level asks for the kind
    // of its entries. The link is placed once on each.
    for (const Case& c : {Case{"a song folder", "Looped"}, Case{"a preset folder", fs::path("Song") / "loop"}})
    {
        SCOPED_TRACE(c.label);
        TempTree tree;
        const fs::path folder = tree.Root();
        fs::create_directories(folder / "Song" / "a1");
        // Plain files on both levels, here and in the line below, are ordinary entries to skip.
        // The error expected below has to come from the link and not from them.
        std::ofstream(folder / "Song" / "note.txt") << "x";
        std::ofstream(folder / "Live.json") << "{}";
        // A link that points at itself: asking whether it is a folder fails.
        fs::create_symlink(folder / c.link, folder / c.link);
        try
        {
            CollectIdentifierRenewal(folder);
            // Reached when the link was passed over in silence, the very outcome this test rules
            // out.
            ADD_FAILURE() << "no error raised";
        }
        catch (const fs::filesystem_error& e)
        {
            EXPECT_EQ(e.code(), std::make_error_code(std::errc::too_many_symbolic_link_levels)) << e.what();
            // The error must name the link itself, which also shows that neither plain file caused
            // it.
            EXPECT_EQ(e.path1(), folder / c.link);
        }
    }
    TempTree tree;
    const fs::path folder = tree.Root();
    fs::create_directories(folder / "Song" / "a1");
    std::ofstream(folder / "Song" / "note.txt") << "x";
    // The result maps a song folder to its old identifiers, and each of those to a new one.
    // "note.txt" is no folder, so "Song" has the single key "a1".
    const auto renewal = CollectIdentifierRenewal(folder);
    ASSERT_EQ(renewal.size(), 1u);
    ASSERT_EQ(renewal.at("Song").size(), 1u);
    // The old identifier need not have the standard form: "a1" is replaced by a full one of four
    // groups.
    EXPECT_TRUE(std::regex_match(renewal.at("Song").at("a1"), std::regex("[0-9a-f]{4}(-[0-9a-f]{4}){3}")));
}

// A file-system error of the import's own checks is not read as "missing": it ends the import,
// which logs it with the bundle and fails.
TEST_F(BundleTest, AFileSystemErrorOfTheImportsChecksFailsTheImport)
{
    // The folder name of 252 characters fits the usual limit of 255, but with ".json" it becomes
    // 257 and the lookup fails with an error, not with "not found".
    const std::string longName(252, 'A'); // its JSON file's name would be too long to look up
    struct Case
    {
        const char* label;
        // A function instead of a path, because preparing the second case changes the tree and
        // must wait until the first has run.
        std::function<fs::path()> prepare; ///< gives the bundle
        std::errc error;
    };
    // In this order: the second takes the playlists folder away.
    const std::vector<Case> cases{
        {"the JSON file of the first entry cannot be looked up",
         [&] {
             WriteZip(root / "Stage.cplst", {{longName + "/", ""}, {longName + "/x", "x"}});
             return root / "Stage.cplst";
         },
         std::errc::filename_too_long},
        {"a file stands where the playlists folder belongs",
         [&] {
             const fs::path bundle = ExportLive();
             const fs::path playlists = PlaylistFolder("Live").parent_path();
             fs::remove_all(playlists);
             std::ofstream(playlists) << "x";
             return bundle;
         },
         std::errc::not_a_directory},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const fs::path bundle = c.prepare();
        LogCapture log({"playlists"});
        EXPECT_FALSE(Playlists().ImportAndWait(bundle));
        // This line carries no source location: the message follows the level directly, unlike the
        // lines of the import's own refusals.
        const std::string start = " | error   | [PlaylistController::Import] " + bundle.generic_string() + " : ";
        const Names lines = log.Lines();
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& l) { return l.find(start) != std::string::npos; });
        // Kept non-fatal, hence the test for the end before the line is read.
        EXPECT_NE(line, lines.end()) << ::testing::PrintToString(lines);
        if (line != lines.end())
            EXPECT_NE(line->find(std::make_error_code(c.error).message()), std::string::npos) << *line;
        // An error must not be turned into one of the ordinary outcomes; neither of their lines
        // may be logged.
        EXPECT_FALSE(log.Contains("doesn't contain any JSON file")) << ::testing::PrintToString(lines);
        EXPECT_FALSE(log.Contains("Failed to rename")) << ::testing::PrintToString(lines);
    }
}

TEST_F(BundleTest, ASecondImportDuringTheFirstIsRefused)
{
    const fs::path bundle = ExportLive();
    // Queued calls and timers run on the message thread. Making this thread the message thread
    // means they run when the waiting import dispatches messages here.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    // Empty means that the queued call never ran, which is different from a call that ran and was
    // refused.
    std::optional<bool> second;
    // Only queued at this point. It runs inside the wait of the import started below, so it meets
    // an import already in progress.
    juce::MessageManager::callAsync([&] { second = Playlists().ImportAndWait(bundle); });
    // Counts timer callbacks, as evidence that the wait keeps dispatching messages instead of
    // blocking the thread.
    struct Ticker : juce::Timer
    {
        int ticks = 0;
        void timerCallback() override { ++ticks; }
    } ticker;
    ticker.startTimer(1);
    // Slow enough that the wait dispatches: a bundle of many entries.
    std::vector<std::pair<std::string, std::string>> entries{{"Big/", ""}};
    // 3000 files of 2000 bytes make 6 MB in many small entries, which gives the worker enough to
    // do for the queued call and the timer to get their turn.
    for (int i = 0; i < 3000; ++i)
        entries.emplace_back("Big/f" + std::to_string(i), std::string(2000, 'x'));
    entries.emplace_back("Big/Big.json", R"({"version":2,"name":"Big","instrument":"Tessaro3","idx":0,"songs":[]})");
    WriteZip(root / "Big.cplst", entries);
    // The first import must succeed even though a second one was attempted and refused in the
    // middle of it.
    EXPECT_TRUE(Playlists().ImportAndWait(root / "Big.cplst"));
    ticker.stopTimer();
    // Fatal, because the next line reads the value and may do so only if there is one.
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(*second);
    EXPECT_GT(ticker.ticks, 0);
}

TEST_F(BundleTest, LegacyProjectsAreMigratedAndBackedUp)
{
    const fs::path resources = tree.MakeDir("resources");
    const fs::path projects = resources / "projects";
    fs::create_directories(projects);
    // The marker file; the migration looks for it before it treats the folder as a legacy projects
    // folder.
    std::ofstream(projects / "project_info.xml") << "<rootnode/>";
    const std::string presetBytes = ReadFileToString(Preset("Pad"));
    // The second preset's path climbs out of the project, and the second playlist has no presets.
    // Both are well-formed markup, so the concert file parses and later steps have to deal with
    // them.
    const std::string concert = R"(<?xml version="1.0"?><rootnode><playlist name="Set A">)"
                                R"(<preset path="Pad"/><preset path="../../x" name="Evil"/></playlist>)"
                                R"(<playlist name="Empty"/></rootnode>)";
    // The top folder has the old extension and another name than the archive. The project is
    // nevertheless known as "Gig" afterwards.
    WriteZip(projects / "Gig.cplst", {{"Old.snconcert/", ""},
                                      {"Old.snconcert/Playlist/", ""},
                                      {"Old.snconcert/Playlist/plugin.concert.xml", concert},
                                      {"Old.snconcert/Playlist/Set A/Pad", presetBytes}});
    // Cut-off markup, so this project drops out by itself and the migration still succeeds for the
    // others.
    WriteZip(projects / "Bad.cplst", {{"Bad.cplst/Playlist/plugin.concert.xml", "<rootnode><playlist"}});
    WriteZip(projects / "Demo Playlist.cplst", {{"x", "y"}});

    UserPresets::PlaylistLegacyImporter importer(resources.string(), root.string());
    ASSERT_TRUE(importer.ImportLegacySNV());
    // One of three archives is left: "Bad" cannot be parsed and the demo is passed over.
    ASSERT_EQ(importer.GetProjects().size(), 1u);
    const auto& playlists = importer.GetProjects().at("Gig");
    // Both playlists of the concert file are kept at this stage, the empty one included. It
    // disappears when the files are copied, since it has none.
    ASSERT_EQ(playlists.size(), 2u);
    EXPECT_EQ(playlists[0].presets[1].path, "../../x"); // not read, not copied
    // The original folder may go only once its content is in the backup, so the two checks belong
    // together.
    EXPECT_TRUE(fs::exists(resources / "ProjectsBackup.zip"));
    EXPECT_FALSE(fs::exists(projects));

    // The copy must come before the rebuild, as the rebuild derives songs and rows from the
    // folders it finds.
    Playlists().CopyLegacyPlaylists(importer.GetProjects());
    Playlists().RebuildPlaylistFromFolder("Gig", GetProductInstrumentName());
    EXPECT_EQ(PlaylistNames(), (Names{"Gig"}));
    PlaylistFile file("Gig", GetProductInstrumentName(), *controller, true, false);
    // The legacy playlists become the songs of one playlist named after the project. "Set A" is
    // the single song, and it holds the single preset that could be read.
    ASSERT_EQ(file.data.songs.size(), 1u);
    EXPECT_EQ(file.data.songs[0].name, "Set A");
    EXPECT_EQ(file.data.songs[0].presets.size(), 1u);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 1);
}

TEST_F(BundleTest, AnUnwritableBackupFailsTheMigrationAndThePopulationGoesOn)
{
    const fs::path resources = tree.MakeDir("resources");
    fs::create_directories(resources / "projects");
    std::ofstream(resources / "projects" / "project_info.xml") << "<rootnode/>";
    WriteZip(resources / "projects" / "Demo Playlist.cplst", {{"x", "y"}});
    // A folder under the backup's name makes writing the archive fail.
    fs::create_directories(resources / "ProjectsBackup.zip"); // nothing can be written there
    UserPresets::PlaylistLegacyImporter importer(resources.string(), root.string());
    {
        LogCapture backup({"init"});
        EXPECT_FALSE(importer.ImportLegacySNV());
        const std::string zip = GenericText(resources / "ProjectsBackup.zip");
        std::string error;
        // Packing the same folder again yields the same error text, so the expected line does not
        // depend on the platform's wording.
        EXPECT_FALSE(PackFolder(resources / "projects", "projects", zip, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(backup.HasLocatedMessage("init", CLog::kError, "BackupFolder",
                                             "[ImportLegacySNV::BackupFolder] Couldn't archive : \n" + zip + " " + error))
            << ::testing::PrintToString(backup.Lines());
    }
    // Without a backup the original projects must stay, or the user's data would be lost.
    EXPECT_TRUE(fs::exists(resources / "projects"));

    // Written after the fixture's start, so the database can know it only if the population below
    // runs to its scan.
    const std::string late = Testing::WritePresetFile(root, "Bank", "Late").generic_string();
    LogCapture logs({"init"});
    // Starts the population again. The legacy failure must be logged and must not stop the rest.
    controller->Init(false);
    // Timer 0 is stopped right away, so its callback plays no part in the checks that follow.
    controller->stopTimer(0);
    EXPECT_TRUE(logs.HasMessage("init", CLog::kError,
                                "[PresetBrowserController::populateDatabase] Couldn't parse legacy playlists"));
    // A key for the late preset proves that the scan took place in spite of the failed migration.
    EXPECT_FALSE(Model().GetPresetKeyIdFromPath(late).empty());
}

TEST(LegacyPlaylistTest, DeeplyNestedMarkupIsRefused)
{
    const fs::path file = fs::temp_directory_path() / ("legacy_deep_" + std::to_string(getpid()) + ".xml");
    for (const std::string& prefix : Corvane::test::HostileXmlPrefixes())
    {
        SCOPED_TRACE(prefix);
        std::ofstream(file, std::ios::binary) << Corvane::test::HostileXml(prefix);
        LogCapture logs({"init"});
        // Starts as true so that the expected false can only come from the parser's own answer.
        bool parsed = true;
        std::vector<UserPresets::LegacyPlaylist> playlists;
        // On a stack of 256 KiB, a reader that recursed into every nested element would run out of
        // stack. The limit on the depth has to stop it first.
        Corvane::test::RunOnSmallStack(256 * 1024, [&] { parsed = UserPresets::PlaylistLegacyImporter::ParseFromFile(playlists, file.string()); });
        EXPECT_FALSE(parsed);
        // A refused document must not hand back the playlists read before the depth was exceeded.
        EXPECT_TRUE(playlists.empty());
        EXPECT_TRUE(logs.Contains("elements nested deeper than 256 levels"));
    }
    fs::remove(file);
}

TEST(LegacyPlaylistTest, LinesCarryTheirLocationAndQuotedPathsAndMissingAttributesAreNamed)
{
    // The name holds a quote and an ampersand, the two characters that are escaped in a quoted
    // path. The folder is never created.
    const fs::path folder = fs::temp_directory_path() / ("legacy_\"q&_" + std::to_string(getpid()));
    const fs::path file = fs::temp_directory_path() / ("legacy_attr_" + std::to_string(getpid()) + ".xml");
    {
        LogCapture logs({"init"});
        // A folder that is already gone counts as cleared: the result is true and a line is
        // logged.
        EXPECT_TRUE(UserPresets::PlaylistLegacyImporter::ClearPath(folder));
        const std::string generic = GenericText(folder);
        std::string quoted;
        // Rebuilds the expected quoting by hand, putting an ampersand before each quote and each
        // ampersand, so the part "q&_ becomes &"q&&_.
        for (const char c : generic)
            quoted += (c == '"' || c == '&') ? std::string("&") + c : std::string(1, c);
        EXPECT_TRUE(logs.Contains("PlaylistLegacyImporter.cpp:"));
        EXPECT_TRUE(logs.Contains("[ImportLegacySNV::ClearPath] The directory doesn't exist : \"" + quoted + "\""));
    }
    struct Case
    {
        const char* markup;
        const char* missing;
    };
    // Each document lacks one required attribute, on the playlist and on the preset in turn, while
    // another attribute is present.
    for (const Case& c : {Case{R"(<rootnode><playlist notes="x"/></rootnode>)", "name"},
                          Case{R"(<rootnode><playlist name="A"><preset name="P"/></playlist></rootnode>)", "path"}})
    {
        SCOPED_TRACE(c.missing);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.markup;
        LogCapture logs({"init"});
        std::vector<UserPresets::LegacyPlaylist> playlists;
        EXPECT_FALSE(UserPresets::PlaylistLegacyImporter::ParseFromFile(playlists, file.string()));
        EXPECT_TRUE(logs.Contains("[ImportLegacySNV::ParseFromFile][XML] Error on parse playlist file " + file.string()));
        EXPECT_TRUE(logs.Contains(std::string("Attribute (") + c.missing + ")")) << "the missing attribute is named";
        // The whole line; the reader's text ends with the place it was raised from.
        const std::regex special(R"([.^$|()\[\]{}*+?\\])");
        // Checked as a whole line so that nothing can slip in between. The source position at the
        // end is matched by its form, text without parentheses, a colon and digits, and not by its
        // value.
        const std::regex whole(R"(\| error   \| PlaylistLegacyImporter\.cpp:\d+ \[ParseFromFile\] )"
                               R"(\[ImportLegacySNV::ParseFromFile\]\[XML\] Error on parse playlist file )" +
                               std::regex_replace(file.string(), special, R"(\$&)") + R"( : Attribute \()" +
                               c.missing + R"(\) required not defined\([^()]*:\d+\)\n$)");
        const Names lines = logs.Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return std::regex_search(line, whole); }))
            << ::testing::PrintToString(lines);
    }
    fs::remove(file);
    {
        LogCapture logs({"init"});
        UserPresets::PlaylistLegacyImporter importer(fs::temp_directory_path().string(), fs::temp_directory_path().string());
        std::vector<std::string> names;
        const fs::path empty = fs::temp_directory_path() / ("legacy_empty_" + std::to_string(getpid()));
        fs::create_directories(empty);
        // The folder exists but holds no archive. That is refused with a line of its own,
        // different from the one for a missing folder.
        EXPECT_FALSE(importer.GetAvailableProjectsSNV(empty.string(), names));
        EXPECT_TRUE(logs.Contains(" [ImportLegacySNV::GetAvailableProjectsSNV] No project detected " + empty.string()));
        fs::remove_all(empty);
    }
}

TEST(LegacyPlaylistTest, EveryConcertFolderIsAnnouncedAndTakesTheProjectsName)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<std::string, std::string>> entries;
        std::vector<std::string> announced; ///< concert folders named in a "Renaming" notice
        const char* concert;                ///< the XML found under Gig.cplst afterwards
    };
    const std::string xml = "/Playlist/plugin.concert.xml";
    // The concert files hold plain words, as this step renames folders without parsing them. In
    // "both", the renamed old folder replaces the one that already has the right name, so "old" is
    // what remains.
    const std::vector<Case> cases{
        {"already named", {{"Gig.cplst" + xml, "own"}, {"notes.txt", "n"}}, {"Gig.cplst"}, "own"},
        {"old extension", {{"Old.snconcert" + xml, "old"}}, {"Old.snconcert"}, "old"},
        {"both", {{"Gig.cplst" + xml, "own"}, {"Old.snconcert" + xml, "old"}}, {"Gig.cplst", "Old.snconcert"}, "old"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TempTree tree;
        const fs::path root(tree.Root());
        const fs::path archive = root / "Gig.cplst";
        WriteZip(archive, c.entries);
        const fs::path destination = root / "Gig";
        UserPresets::PlaylistLegacyImporter importer(tree.Root(), tree.Root());
        LogCapture logs({"init"});
        // Fatal, because every check below reads from the unpacked folder.
        ASSERT_TRUE(importer.UnzipAndRenameProject("Gig", archive, destination.string()))
            << ::testing::PrintToString(logs.Lines());
        const fs::path target = destination / "Gig.cplst";
        // The line is expected even where source and target are the same folder, as in "already
        // named".
        for (const std::string& folder : c.announced)
            EXPECT_TRUE(logs.Contains(" [ImportLegacySNV::UnzipAndRenameProject] Renaming " +
                                      GenericText(destination / folder) + " To " + QuotedText(target)))
                << folder << ::testing::PrintToString(logs.Lines());
        EXPECT_EQ(ReadFileToString((target / "Playlist" / "plugin.concert.xml").string()), c.concert);
        EXPECT_FALSE(fs::exists(destination / "Old.snconcert"));
        // True for the first case alone: two entries and one concert folder mean that the other
        // entry is the notes file, which must survive the renaming.
        EXPECT_EQ(fs::exists(destination / "notes.txt"), c.entries.size() == 2 && c.announced.size() == 1);
    }
}

TEST(LegacyPlaylistTest, UniqueNamesTakeASuffixOnEveryCollision)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<std::int32_t, std::string>> taken; ///< (instrument, playlist folder)
        const char* expected;
    };
    // Within one folder the number counts up on the original name: "Gig", "Gig (1)", "Gig (2)".
    // Across instruments the name found so far is carried on: "Gig" is taken under one instrument
    // and becomes "Gig (1)", which is taken under the next, and the count goes on to give "Gig (1)
    // (2)".
    const std::vector<Case> cases{
        {"free", {}, "Gig"},
        {"taken twice in one folder", {{kProductInstrumentId, "Gig"}, {kProductInstrumentId, "Gig (1)"}}, "Gig (2)"},
        {"the suffixed name taken by a later instrument",
         {{Testing::kOtherInstrument, "Gig"}, {kProductInstrumentId, "Gig (1)"}},
         "Gig (1) (2)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TempTree tree;
        // An existing folder is all that makes a name taken; no playlist file or database row is
        // needed.
        for (const auto& [instrument, folder] : c.taken)
            fs::create_directories(fs::path(tree.Root()) / GetInstrumentName(static_cast<std::uint32_t>(instrument), true) /
                                   "Playlists" / folder);
        UserPresets::PlaylistLegacyImporter importer(tree.Root(), tree.Root());
        std::string name = "Gig";
        // The name is replaced in place and stays as it was when it is free.
        importer.GetUniquePlaylistName(name);
        EXPECT_EQ(name, c.expected);
    }
}

TEST(LegacyPlaylistTest, PresetsToMoveGetOwnFoldersAndAProjectWithoutAnyIsRefused)
{
    TempTree tree;
    const fs::path root(tree.Root());
    const fs::path concert = root / "concert";
    fs::create_directories(concert / "Set");
    // The files are called "a" and "b" in the project, while the playlist shows both as "Same".
    // The destination has to be built from the shown name.
    fs::copy_file(Testing::WritePresetFile(root / "sources", "Bank", "Pad"), concert / "Set" / "a");
    fs::copy_file(Testing::WritePresetFile(root / "sources", "Bank", "Lead"), concert / "Set" / "b");
    // Present but not readable as a preset, so it must be passed over without failing the project.
    std::ofstream(concert / "Set" / "broken") << "not a preset";
    UserPresets::PlaylistLegacyImporter importer(tree.Root(), (root / "presets").string());

    // Two presets of one name: each in the folder of its own uuid.
    std::vector<UserPresets::LegacyPlaylist> playlists(1);
    playlists[0].name = "Set";
    // Each preset gives its position, its path in the project, its shown name and its identifier,
    // in that order.
    playlists[0].presets = {{0, "a", "Same", "u1"}, {1, "b", "Same", "u2"}, {2, "broken", "Other", "u3"}};
    UserPresets::LegacyProjectImport record;
    record.projectName = "Gig";
    ASSERT_TRUE(importer.UpdatePathPresetToMove(GenericText(concert), playlists, record));
    // Two of three: the unreadable preset is left out of the moves.
    ASSERT_EQ(record.presetsToMove.size(), 2u);
    // The song folder is made of instrument, project and legacy playlist name; below it each
    // preset gets a folder named after its identifier, so equal names do not collide.
    const fs::path songs = root / "presets" / GetProductInstrumentName() / "Playlists" / "Gig" / "Set";
    EXPECT_EQ(record.presetsToMove[0].destinationFile, GenericText(songs / "u1" / "Same"));
    EXPECT_EQ(record.presetsToMove[1].destinationFile, GenericText(songs / "u2" / "Same"));
    // A preset that will be moved has its path rewritten to the destination, while the unreadable
    // one keeps the path it came with. That is how the two can be told apart later.
    EXPECT_EQ(playlists[0].presets[1].path, GenericText(songs / "u2" / "Same"));
    EXPECT_EQ(playlists[0].presets[2].path, "broken");
    ASSERT_TRUE(UserPresets::PlaylistLegacyImporter::CopyPlaylists(record.presetsToMove));
    EXPECT_TRUE(fs::exists(songs / "u1" / "Same"));
    EXPECT_TRUE(fs::exists(songs / "u2" / "Same"));
    EXPECT_TRUE(UserPresets::PlaylistLegacyImporter::CopyPlaylists({})) << "nothing to copy";

    // Not one readable preset: refused, the record left as it was.
    LogCapture logs({"init"});
    std::vector<UserPresets::LegacyPlaylist> unreadable(1);
    unreadable[0].name = "Set";
    unreadable[0].presets = {{0, "broken", "Other", "u3"}};
    // Uses the record already filled above, so the next check can show that a refusal does not
    // change it.
    EXPECT_FALSE(importer.UpdatePathPresetToMove(GenericText(concert), unreadable, record));
    EXPECT_EQ(record.presetsToMove.size(), 2u);
    EXPECT_TRUE(logs.Contains("[ImportLegacySNV::UpdatePathPresetToMove] No preset to move from playlists "));
}

// Existence checks raise on errors other than "missing" (here a link that points at itself),
// so that the population around the migration sees them; a missing entry is logged and refused.
TEST(LegacyPlaylistTest, ExistenceChecksRaiseOnFileSystemErrorsAndLogMissingEntries)
{
    using Importer = UserPresets::PlaylistLegacyImporter;
    // One existence check made to fail: how to prepare the two folders, and which call has to run
    // into the failure.
    struct Case
    {
        const char* label;
        std::function<void(const fs::path& resources, const fs::path& presets)> prepare;
        std::function<void(Importer&, const fs::path& resources)> run;
    };
    // Makes a link to itself. Following it can never end, so a status query reports an error
    // rather than "not found".
    const auto loop = [](const fs::path& link) {
        fs::create_directories(link.parent_path());
        fs::create_symlink(link, link);
    };
    // Places the marker file, so that the migration goes past its first check and reaches the
    // archives.
    const auto marked = [](const fs::path& resources) {
        fs::create_directories(resources / "projects");
        std::ofstream(resources / "projects" / "project_info.xml") << "<rootnode/>";
    };
    const auto playlists = [](const fs::path& presets) {
        return presets / GetInstrumentName(static_cast<std::uint32_t>(kProductInstrumentId), true) / "Playlists";
    };
    // "A suffixed name" needs "Gig" to be taken by an ordinary folder first; the search then moves
    // on to "Gig (1)" and meets the loop there.
    const std::vector<Case> raising{
        {"the marker file", [&](const fs::path& r, const fs::path&) { loop(r / "projects"); },
         [](Importer& i, const fs::path&) { i.ImportLegacySNV(); }},
        {"a listed archive",
         [&](const fs::path& r, const fs::path&) {
             marked(r);
             loop(r / "projects" / "Gig.cplst");
         },
         [](Importer& i, const fs::path&) { i.ImportLegacySNV(); }},
        {"the projects folder", [&](const fs::path& r, const fs::path&) { loop(r / "projects"); },
         [](Importer& i, const fs::path& r) {
             std::vector<std::string> names;
             i.GetAvailableProjectsSNV(GenericText(r / "projects"), names);
         }},
        {"the concert file", [&](const fs::path& r, const fs::path&) { loop(r / "concert.xml"); },
         [](Importer&, const fs::path& r) {
             std::vector<UserPresets::LegacyPlaylist> read;
             Importer::ParseFromFile(read, GenericText(r / "concert.xml"));
         }},
        {"a taken name", [&](const fs::path&, const fs::path& p) { loop(playlists(p) / "Gig"); },
         [](Importer& i, const fs::path&) {
             std::string name = "Gig";
             i.GetUniquePlaylistName(name);
         }},
        {"a suffixed name",
         [&](const fs::path&, const fs::path& p) {
             fs::create_directories(playlists(p) / "Gig");
             loop(playlists(p) / "Gig (1)");
         },
         [](Importer& i, const fs::path&) {
             std::string name = "Gig";
             i.GetUniquePlaylistName(name);
         }},
    };
    for (const Case& c : raising)
    {
        SCOPED_TRACE(c.label);
        TempTree tree;
        const fs::path resources = fs::path(tree.Root()) / "resources";
        const fs::path presets = fs::path(tree.Root()) / "presets";
        // The tree is prepared before the importer is built, so the importer never sees a state
        // without the loop.
        c.prepare(resources, presets);
        Importer importer(resources.string(), presets.string());
        try
        {
            c.run(importer, resources);
            ADD_FAILURE() << "no error raised";
        }
        catch (const fs::filesystem_error& e)
        {
            // The code is compared, not the text, which shows that the error came through as it
            // was and did not turn into a refusal.
            EXPECT_EQ(e.code(), std::make_error_code(std::errc::too_many_symbolic_link_levels)) << e.what();
        }
    }

    // Missing entries: each is logged with its located line and refused.
    TempTree tree;
    const fs::path resources = fs::path(tree.Root()) / "resources";
    marked(resources);
    fs::create_symlink(resources / "nowhere", resources / "projects" / "Gig.cplst"); // listed, but missing
    WriteZip(resources / "projects" / "Bare.cplst", {{"Bare.cplst/notes.txt", "x"}});   // no concert file
    Importer importer(resources.string(), (fs::path(tree.Root()) / "presets").string());
    const std::string otherRoot = GenericText(resources / "other.xml");
    std::ofstream(otherRoot) << "<other/>";
    const std::string emptyRoot = GenericText(resources / "empty.xml");
    std::ofstream(emptyRoot) << "<rootnode/>";
    LogCapture logs({"init"});
    std::vector<UserPresets::LegacyPlaylist> read;
    const std::string missingXml = GenericText(resources / "none.xml");
    // The file is missing, has another root element, or has the right root with nothing in it. All
    // three are refused with false and none raises.
    for (const std::string& file : {missingXml, otherRoot, emptyRoot})
        EXPECT_FALSE(Importer::ParseFromFile(read, file)) << file;
    EXPECT_TRUE(logs.HasMessage("init", CLog::kError,
                                "[ImportLegacySNV::ParseFromFile] Failed to parse playlist file, outInfo is empty" + emptyRoot))
        << ::testing::PrintToString(logs.Lines());
    std::vector<std::string> names;
    const std::string missingFolder = GenericText(resources / "none");
    EXPECT_FALSE(importer.GetAvailableProjectsSNV(missingFolder, names));
    // What counts here is the list of projects and the log, so the result is not looked at: one
    // archive is missing and the other has no concert file.
    importer.ImportLegacySNV();
    EXPECT_TRUE(importer.GetProjects().empty());
    // The level, the function and the full message of one expected line; all are looked up in the
    // one capture opened above.
    struct Line
    {
        int level;
        const char* function;
        std::string message;
    };
    for (const Line& l : {Line{CLog::kInfo, "ParseFromFile", " [ImportLegacySNV::ParseFromFile] File not found : " + missingXml},
                          Line{CLog::kInfo, "ParseFromFile",
                               " [ImportLegacySNV::ParseFromFile] Opening playlist XML file : " + otherRoot},
                          Line{CLog::kError, "ParseFromFile",
                               " [ImportLegacySNV::ParseFromFile] Error on opening playlist XML file : " + otherRoot},
                          Line{CLog::kError, "ImportLegacySNV",
                               "[ImportLegacySNV] Can't find plugin.concert.xml For project: " +
                                   GenericText(resources / "projects" / "Bare.cplst")},
                          Line{CLog::kError, "GetAvailableProjectsSNV",
                               " [ImportLegacySNV::GetAvailableProjectsSNV] Project folder does not exist." + missingFolder},
                          Line{CLog::kError, "ImportLegacySNV",
                               "[ImportLegacySNV] Can't load project Gig. File not found: " +
                                   GenericText(resources / "projects" / "Gig.cplst")}})
        EXPECT_TRUE(logs.HasLocatedMessage("init", l.level, l.function, l.message))
            << l.message << "\n"
            << ::testing::PrintToString(logs.Lines());
}

// Each step of the migration that the file system refuses says which step, which paths and why,
// reached here with real states: a damaged archive, a file where a folder must be, a missing source.
TEST(LegacyPlaylistTest, RefusedFileSystemStepsNameTheirPathsAndCause)
{
    using Importer = UserPresets::PlaylistLegacyImporter;
    TempTree tree;
    const fs::path root(tree.Root());
    Importer importer(tree.Root(), tree.Root());
    struct Case
    {
        const char* label;
        // Run inside the loop, so that the log capture is open by then.
        std::function<bool()> run;          ///< the step, expected to fail
        int level;
        const char* function;
        std::function<std::string()> line; ///< the whole message, built after the step
    };
    const fs::path plain = root / "plain.txt"; // a file where a folder is expected
    std::ofstream(plain) << "x";
    const fs::path damaged = root / "Damaged.cplst";
    // One flipped checksum bit makes the content fail its check while the archive's directory
    // stays readable.
    std::ofstream(damaged, std::ios::binary) << Testing::MakeZipBytes(
        {{"Damaged.cplst/Playlist/plugin.concert.xml", "<rootnode/>"}},
        [](zip::ZipFile& zip) { zip.mDirectoryEntries[0].crc32 ^= 1u; }); // data that fails its check
    // The archive holds a file named "Taken.cplst", which is also the name the concert folder has
    // to take.
    const fs::path taken = root / "Taken.cplst";
    WriteZip(taken, {{"Taken.cplst", "a file under the project's own name"},
                     {"Old.snconcert/Playlist/plugin.concert.xml", "old"}});
    // Its source exists, so the failure must come from the destination: a folder cannot be created
    // below a plain file.
    const UserPresets::PresetToMove unmakable{GenericText(plain), GenericText(plain / "Song"),
                                              GenericText(plain / "Song" / "Pad")};
    // The destination folder exists here, so the missing source is the one thing that can fail.
    fs::create_directories(root / "copies");
    const UserPresets::PresetToMove gone{GenericText(root / "gone"), GenericText(root / "copies"),
                                         GenericText(root / "copies" / "Pad")};
    const std::vector<Case> cases{
        {"a project folder that is a file",
         [&] {
             std::vector<std::string> names;
             return importer.GetAvailableProjectsSNV(GenericText(plain), names);
         },
         CLog::kError, "GetAvailableProjectsSNV",
         [&] {
             std::string what;
             try
             {
                 // Opens the same path again to collect the exception text the importer is
                 // expected to have logged.
                 fs::directory_iterator listing{plain};
             }
             catch (const fs::filesystem_error& e)
             {
                 what = e.what();
             }
             EXPECT_FALSE(what.empty());
             return " [ImportLegacySNV::GetAvailableProjectsSNV] Failed to find/create project directory: " + what;
         }},
        {"a damaged archive", [&] { return importer.UnzipAndRenameProject("Damaged", damaged, GenericText(root / "Damaged")); },
         CLog::kError, "UnzipAndRenameProject",
         [&] {
             std::string first;
             std::string error;
             // Repeating the unpacking gives the reason in the words of the function that the
             // importer's message passes on.
             EXPECT_FALSE(UnpackArchive(damaged, root / "Damaged", first, error));
             EXPECT_FALSE(error.empty());
             return " [ImportLegacySNV::UnzipAndRenameProject] Failed to unzip " + GenericText(damaged) +
                    " ERROR CODE : " + error;
         }},
        {"a concert folder renamed onto a file",
         [&] { return importer.UnzipAndRenameProject("Taken", taken, GenericText(root / "Taken")); }, CLog::kNotice,
         "UnzipAndRenameProject",
         [&] {
             // Renaming a folder onto a plain file fails with "not a directory". The message adds
             // that reason straight after the target path.
             return " [ImportLegacySNV::UnzipAndRenameProject] Cannot rename imported project folder from " +
                    GenericText(root / "Taken" / "Old.snconcert") + " to " +
                    GenericText(root / "Taken" / "Taken.cplst") +
                    std::make_error_code(std::errc::not_a_directory).message();
         }},
        {"a song folder below a file", [&] { return Importer::CopyPlaylists({unmakable}); }, CLog::kError,
         "CopyPlaylists",
         [&] {
             std::error_code code;
             // Creating the folder again gives the error number, which the message shows instead
             // of a text.
             fs::create_directories(unmakable.destinationFolder, code);
             EXPECT_TRUE(code);
             return "[ImportLegacySNV::CopyPlaylists] Couldn't create directory : " + unmakable.destinationFolder +
                    " " + std::to_string(code.value());
         }},
        {"a source that is gone", [&] { return Importer::CopyPlaylists({gone}); }, CLog::kError, "CopyPlaylists",
         [&] {
             return "[ImportLegacySNV::CopyPlaylists] Couldn't copy file : \n" + gone.source + " to \n" +
                    gone.destinationFile + " " + std::to_string(ENOENT);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        LogCapture logs({"init"});
        // The step runs before its expected line is built, because building it repeats some of the
        // steps.
        EXPECT_FALSE(c.run());
        EXPECT_TRUE(logs.HasLocatedMessage("init", c.level, c.function, c.line()))
            << c.line() << "\n"
            << ::testing::PrintToString(logs.Lines());
    }
}

// A clean-up the file system refuses keeps the folder, says so with the folder's path and reports false.
TEST(LegacyPlaylistTest, AClearPathThatFailsLogsTheFolderAndReturnsFalse)
{
    TempTree tree;
    // Quotes in the folder name make the two ways of writing a path differ, so each message is
    // tied to the form it uses.
    const fs::path folder = fs::path(tree.Root()) / "projects \"q\"";
    fs::create_directories(folder / "Gig");
    const std::string start = "[ImportLegacySNV::ClearPath] Failed to delete old playlist directory ";
    struct Case
    {
        const char* label;
        PlaylistStepFailure failure;
        std::string message;
    };
    // The three ways a removal can go wrong: it throws, it reports an error code, or it claims
    // success while the folder is still there. The last has no error to show, so its line ends
    // with the path.
    const std::vector<Case> cases{
        {"the removal raises", PlaylistStepFailure::kClearPathRaises, start + "(Unknown Error) : " + QuotedText(folder)},
        {"the removal reports an error", PlaylistStepFailure::kClearPathRefused,
         start + ": " + GenericText(folder) + ": " + std::make_error_code(std::errc::device_or_resource_busy).message()},
        {"the folder is still there", PlaylistStepFailure::kClearPathKeeps, start + ": " + QuotedText(folder)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        LogCapture logs({"init"});
        // Set for this one call and reset before the checks; a failure left in place would reach
        // the tests that follow.
        SetPlaylistStepFailureForTesting(c.failure);
        const bool cleared = UserPresets::PlaylistLegacyImporter::ClearPath(folder);
        SetPlaylistStepFailureForTesting(PlaylistStepFailure::kNone);
        EXPECT_FALSE(cleared);
        // The check is on the subfolder, so it also shows that nothing inside was removed.
        EXPECT_TRUE(fs::exists(folder / "Gig"));
        EXPECT_TRUE(logs.HasLocatedMessage("init", CLog::kError, "ClearPath", c.message))
            << c.message << "\n"
            << ::testing::PrintToString(logs.Lines());
    }
}

TEST(LegacyPlaylistTest, TheDemoProjectAndArchivesInOtherLetterCaseAreNotImported)
{
    TempTree tree;
    const fs::path resources(tree.Root());
    const fs::path projects = resources / "projects";
    fs::create_directories(projects);
    std::ofstream(projects / "project_info.xml") << "<rootnode/>";
    const std::string preset = ReadFileToString(Testing::WritePresetFile(resources / "sources", "Bank", "Pad").string());
    const std::string concert = R"(<rootnode><playlist name="Set"><preset path="Pad"/></playlist></rootnode>)";
    // Complete and readable content for both archives, so they are passed over because of their
    // file names and not because of what they hold.
    const std::vector<std::pair<std::string, std::string>> project{{"X.cplst/Playlist/plugin.concert.xml", concert},
                                                                  {"X.cplst/Playlist/Set/Pad", preset}};
    WriteZip(projects / "Demo Playlist.cplst", project);
    WriteZip(projects / "Loud.CPLST", project);
    UserPresets::PlaylistLegacyImporter importer(resources.string(), (resources / "presets").string());
    // The migration succeeds although no project comes out of it, and the backup and the removal
    // of the old folder still take place.
    ASSERT_TRUE(importer.ImportLegacySNV());
    EXPECT_TRUE(importer.GetProjects().empty());
    EXPECT_FALSE(fs::exists(resources / "presets" / GetProductInstrumentName() / "Playlists" / "Demo Playlist"));
    EXPECT_TRUE(fs::exists(resources / "ProjectsBackup.zip"));
    EXPECT_FALSE(fs::exists(projects));

    // Without the demo, the archive in capitals alone is no project.
    fs::create_directories(projects);
    WriteZip(projects / "Loud.CPLST", project);
    LogCapture logs({"init"});
    std::vector<std::string> names;
    EXPECT_FALSE(importer.GetAvailableProjectsSNV(GenericText(projects), names));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(logs.Contains(" [ImportLegacySNV::GetAvailableProjectsSNV] No project detected " + GenericText(projects)));
}

TEST_F(BundleTest, ARescanRebuildsAPlaylistFromItsFolders)
{
    std::string name = "Live";
    std::string error;
    ASSERT_TRUE(Playlists().CreatePlaylist(name, error, false, {Preset("Pad")}));
    // With the playlist file and the rows gone, the folders on disk are the only source left for
    // the rebuild.
    fs::remove(PlaylistFolder("Live") / "Live.json");
    Db().execute("DELETE FROM Playlist_Presets");
    // A preset that no file or row ever mentioned, laid out as song, identifier and preset. The
    // rebuild must pick it up as well.
    const fs::path extra = PlaylistFolder("Live") / "Encore" / "abcd-abcd-abcd-abcd" / "Lead";
    fs::create_directories(extra.parent_path());
    fs::copy_file(Preset("Lead"), extra);
    Playlists().RebuildPlaylistsFromFolders(root / GetProductInstrumentName());
    PlaylistFile file("Live", GetProductInstrumentName(), *controller, true, false);
    Names songs;
    for (const auto& song : file.data.songs)
        songs.push_back(song.name + ":" + std::to_string(song.presets.size()));
    // The songs come back in order of their folder names, so "Encore" precedes "Song 1" although
    // it was added later.
    EXPECT_EQ(songs, (Names{"Encore:1", "Song 1:1"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 2);
}

TEST_F(BundleTest, TheBrowserStepsThroughTheLivePlaylist)
{
    std::string name = "Live";
    std::string error;
    ASSERT_TRUE(Playlists().CreatePlaylist(name, error, false, {Preset("Pad"), Preset("Lead")}));
    Playlists().SetCurrentPlaylist("Live");
    // With the playlist shown, the next and previous commands walk its entries rather than the
    // browser's result list.
    Playlists().playlistShown = true;
    // Drops the requests made while setting up, so that the list holds those of the three steps
    // below.
    manager.requests.clear();
    controller->SelectNextPreset(false);
    controller->SelectNextPreset(false);
    controller->SelectPreviousPreset(false);
    Names loaded;
    for (const PresetLoadRequest& request : manager.requests)
        loaded.push_back(request.path.filename().string());
    // Two steps forward and one back. The first step goes to the first preset, as nothing was
    // current before it.
    EXPECT_EQ(loaded, (Names{"Pad", "Lead", "Pad"}));
    // Entry 0 is the song's header, so the first preset "Pad" has index 1.
    EXPECT_EQ(Playlists().currentEntry, 1);
}

/// A bundle's factory library with its playlist (copies of factory presets in song and entry
/// folders, as the preset library tool writes them), installed into the presets root before the
/// first start.
class FactoryPlaylistStart : public Testing::PlaylistTestTree
{
public:
    // The base class runs the function while it sets up the tree, before the controller starts, so
    // the library is in place for the first scan.
    FactoryPlaylistStart() : PlaylistTestTree([](TempTree& tree, const fs::path& root) { Install(tree, root); }) {}

    // Static because it runs during the construction of the base class, when no object of this
    // class exists yet.
    static void Install(TempTree& tree, const fs::path& root)
    {
        const fs::path library = tree.MakeDir("bundle/resources/" + std::string(kFactoryLibraryResourcesSubfolder));
        const fs::path concert = Testing::WritePresetFile(library, "Concert", "Hall Grand", true);
        Testing::WritePresetFile(library, "Concert", "Bright Grand", true);
        const fs::path stage = Testing::WritePresetFile(library, "Stage", "Tremolo Keys", true);
        const fs::path playlist = library / GetProductInstrumentName() / "Playlists" / "Demo";
        // "Hall Grand" appears in two songs under two identifiers, so the same preset exists as
        // two copies beside its original.
        const std::vector<std::tuple<std::string, std::string, fs::path>> entries = {
            {"Opening", "0000-0000-0000-0000", concert}, {"Opening", "0000-0000-0000-0001", stage},
            {"Encore", "0000-0000-0001-0000", concert}};
        for (const auto& [song, uuid, preset] : entries)
        {
            fs::create_directories(playlist / song / uuid);
            fs::copy_file(preset, playlist / song / uuid / preset.filename());
        }
        // The songs are listed with empty preset lists. The playlist file fixes their order,
        // "Opening" before "Encore", while the presets are found in the folders.
        std::ofstream(playlist / "Demo.json")
            << R"({"version": 2, "name": "Demo", "instrument": ")" << GetProductInstrumentName()
            << R"(", "idx": 0, "songs": [{"name": "Opening", "idx": 0, "presets": []},)"
               R"( {"name": "Encore", "idx": 1, "presets": []}]})";
        // An exception is used because fatal assertions do not work in code that runs in a
        // constructor; it ends the test before anything relies on the library.
        if (!InstallFactoryLibrary(root.string(), tree.Path("bundle/resources")))
            throw std::runtime_error("the fixture library was not installed");
    }
};

TEST(FactoryPlaylist, CopiedAtFirstStartItIsAPlaylistAndNoPresetOfTheUsersBanks)
{
    FactoryPlaylistStart start;
    PresetLibraryController& browser = *start.controller;
    browser.FilterPresetList("", 0, false, false, 1, false, 3, false);
    Names rows;
    for (const ResultRow& row : start.Model().results)
        rows.push_back(row.preset.pack + "/" + row.preset.name + (row.preset.isFactory ? "" : " (user)"));
    // Sorted because the order of the results is not what this test is about.
    std::sort(rows.begin(), rows.end());
    // Each preset appears once. A playlist copy taken for a user's preset would add a row marked
    // "(user)", and one taken for a factory preset would add a second row.
    EXPECT_EQ(rows, (Names{"Concert/Bright Grand", "Concert/Hall Grand", "Stage/Tremolo Keys"}));
    EXPECT_EQ(browser.GetFilteredPackNames(2, 2, 105), (Names{"Concert", "Stage"}));

    // The copies are the playlist's: its songs hold them, in folder order.
    auto& playlists = dynamic_cast<PlaylistController&>(*browser.GetPlaylistController());
    playlists.LoadPlaylistList();
    playlists.SetCurrentPlaylist("Demo");
    Names entries;
    for (const PlaylistEntry& entry : playlists.entries)
        entries.push_back(entry.isSongHeader ? entry.song.name + ":" : entry.preset.name);
    EXPECT_EQ(entries, (Names{"Opening:", "Hall Grand", "Tremolo Keys", "Encore:", "Hall Grand"}));
    // The three copies placed by the fixture do have rows, marked as hidden. That mark keeps them
    // out of the browser while the playlist can still use them.
    EXPECT_EQ(start.Rows("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1"), 3);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
