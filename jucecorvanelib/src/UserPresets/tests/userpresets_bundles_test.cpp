#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include <unistd.h>

#include <juce_events/juce_events.h>

#include "basictools/tests/HostileXml.h"
#include "basictools/tests/SmallStackThread.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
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
    zip::ZipFile zip;
    for (const auto& [name, content] : entries)
    {
        std::istringstream in(content);
        ASSERT_TRUE(zip::Testing::AddEntryNamedAnything(zip, name, in)) << name;
    }
    std::ofstream out(path, std::ios::binary);
    zip.Write(out);
}

class BundleTest : public ::testing::Test, public Testing::PlaylistTestTree
{
protected:
    PlaylistController& Playlists() { return dynamic_cast<PlaylistController&>(*controller->GetPlaylistController()); }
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
        EXPECT_TRUE(Playlists().CreatePlaylist(name, error, false, {Preset("Pad")}));
        const fs::path bundle = root / bundleName;
        EXPECT_TRUE(Playlists().Export("Live", bundle.string(), "Live"));
        return bundle;
    }
    Names TmpContent()
    {
        Names out;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(root / "tmp", error))
            out.push_back(entry.path().string());
        return out;
    }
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
    const Names original = Uuids("Live");
    std::string error;
    ASSERT_TRUE(Playlists().DeletePlaylist("Live"));
    EXPECT_TRUE(PlaylistNames().empty());

    ASSERT_TRUE(Playlists().ImportAndWait(bundle));
    EXPECT_EQ(PlaylistNames(), (Names{"Live"}));
    EXPECT_EQ(Uuids("Live"), original);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 1);

    ASSERT_TRUE(Playlists().ImportAndWait(bundle));
    EXPECT_EQ(PlaylistNames(), (Names{"Live", "Live (1)"}));
    EXPECT_TRUE(fs::exists(PlaylistFolder("Live (1)") / "Live (1).json"));
    const Names renewed = Uuids("Live (1)");
    ASSERT_EQ(renewed.size(), 1u);
    EXPECT_EQ(renewed[0].size(), 19u);
    EXPECT_NE(renewed[0], original[0]);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 2);
    EXPECT_TRUE(TmpContent().empty());
}

TEST_F(BundleTest, AnExportHoldsNoEntryOfItsTopFolder)
{
    const fs::path bundle = ExportLive();
    std::ifstream in(bundle, std::ios::binary);
    zip::ZipFile zip;
    zip.ReadDirectory(in);
    Names names;
    for (const zip::ZipDirectoryEntry& entry : zip.mDirectoryEntries)
        names.push_back(entry.name);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(std::count(names.begin(), names.end(), "Live/"), 0) << ::testing::PrintToString(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Live/Live.json"), 1) << ::testing::PrintToString(names);
}

// A renamed bundle falls back on its first entry, here the playlist's JSON file: the import
// warns about the name and stops, finding no JSON file below that entry.
TEST_F(BundleTest, ARenamedBundleWhoseFirstEntryIsAFileIsRefused)
{
    const fs::path bundle = ExportLive("Stage.cplst");
    LogCapture logs({"playlists"});
    EXPECT_FALSE(Playlists().ImportAndWait(bundle));
    EXPECT_TRUE(logs.HasLocatedMessage(
        "playlists", CLog::kWarning, "ImportInNewThread",
        "[PlaylistController::Import] Playlist filename has been changed from Live/Live.json to Stage"));
    const std::regex json(
        "PlaylistBundles\\.cpp:[0-9]+ \\[ImportInNewThread\\] \\[PlaylistController::Import\\] "
        "The playlist doesn't contain any JSON file : \"" +
        std::regex_replace((root / "tmp").generic_string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        "/playlist-import-[0-9a-f]{8}/Live/Live\\.json/Live/Live\\.json\\.json\"\n$");
    const Names lines = logs.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return std::regex_search(line, json); }))
        << ::testing::PrintToString(lines);
    EXPECT_EQ(PlaylistNames(), (Names{"Live"}));
    EXPECT_TRUE(TmpContent().empty());
}

TEST_F(BundleTest, AnExportThatCannotBeMadeSaysSo)
{
    const fs::path bundle = root / "Nowhere.cplst";
    LogCapture log({"playlists"});
    EXPECT_FALSE(Playlists().Export("Nowhere", bundle.string(), "Nowhere"));
    const std::string located = " [Export] [PlaylistFile::Export] Couldn't zip : " + bundle.string() + " : ";
    const Names lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line)
                            {
                                return line.find("PlaylistBundles.cpp:") != std::string::npos &&
                                       line.find(located) != std::string::npos;
                            }))
        << ::testing::PrintToString(lines);
    EXPECT_FALSE(fs::exists(bundle));
}

TEST_F(BundleTest, AnImportRescansTheInstrumentFolderAndALegacyImportReloadsBeforeItReturns)
{
    const fs::path bundle = ExportLive();
    Testing::WritePresetFile(root, "Bank", "Fresh");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%/Fresh'"), 0);
    ASSERT_TRUE(Playlists().ImportAndWait(bundle));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%/Fresh'"), 1);

    const fs::path project = root / "tmp" / "Old";
    fs::create_directories(project / "Playlist" / "Set A");
    std::ofstream(project / "Playlist" / "plugin.concert.xml")
        << R"(<?xml version="1.0"?><rootnode><playlist name="Set A"><preset path="Pad"/></playlist></rootnode>)";
    fs::copy_file(Preset("Pad"), project / "Playlist" / "Set A" / "Pad");
    const auto shown = [this] {
        Names names;
        for (const PlaylistInfo& info : Playlists().playlists)
            names.push_back(info.name);
        return names;
    };
    Playlists().playlists.clear();
    ASSERT_TRUE(Playlists().ImportLegacy("Gig", project.generic_string()));
    EXPECT_EQ(shown(), (Names{"Live", "Live (1)", "Gig"})) << "reloaded on the message thread before it returned";

    // The same road from a legacy bundle, on the import's worker task.
    const std::string concert =
        R"(<?xml version="1.0"?><rootnode><playlist name="Set B"><preset path="Pad"/></playlist></rootnode>)";
    WriteZip(root / "Old.cplst", {{"Old.cplst/", ""},
                                  {"Old.cplst/Playlist/", ""},
                                  {"Old.cplst/Playlist/plugin.concert.xml", concert},
                                  {"Old.cplst/Playlist/Set B/Pad", ReadFileToString(Preset("Pad"))}});
    ASSERT_TRUE(Playlists().ImportAndWait(root / "Old.cplst"));
    EXPECT_EQ(shown(), (Names{"Live", "Live (1)", "Gig", "Old"}));
    for (const std::string& left : TmpContent())
        EXPECT_EQ(left.find("playlist-import-"), std::string::npos) << left;
}

TEST_F(BundleTest, HostileBundlesAreRefusedWithNothingChangedOutside)
{
    const std::string json =
        R"({"version":2,"name":"Live","instrument":"Tessaro3","idx":0,"songs":[]})";
    // 1.5 MB of empty objects: past the value cap, and refused in linear time.
    std::string objects = R"({"version":2,"name":"Objects","instrument":"Tessaro3","idx":0,"songs":[],"extra":[)";
    for (int i = 0; i < 500000; ++i)
        objects += i == 0 ? "{}" : ",{}";
    objects += "]}";
    struct Case
    {
        std::string file;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string line; // the start of the located error line that tells the case apart
    };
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
    for (const Case& c : cases)
    {
        WriteZip(root / c.file, c.entries);
        LogCapture log({"playlists"});
        EXPECT_FALSE(Playlists().ImportAndWait(root / c.file)) << c.file;
        const Names lines = log.Lines();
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
        std::istringstream target("/etc/passwd");
        ASSERT_TRUE(zip.AddFile("Link/", target));
        zip.mDirectoryEntries.back().versionMadeBy = 3 << 8;
        zip.mDirectoryEntries.back().externalAttributes = 0120777u << 16;
        std::ofstream out(root / "Link.cplst", std::ios::binary);
        zip.Write(out);
    }
    EXPECT_FALSE(Playlists().ImportAndWait(root / "Link.cplst"));
    // Oversize: an entry declaring more than an entry may hold, and too many entries.
    {
        zip::ZipFile zip;
        std::istringstream data("x");
        ASSERT_TRUE(zip.AddFile("Huge/Huge.json", data));
        zip.mDirectoryEntries.back().uncompressedSize = static_cast<std::uint32_t>(zip::ZipFile::kMaxEntryBytes + 1);
        std::ofstream out(root / "Huge.cplst", std::ios::binary);
        zip.Write(out);
    }
    EXPECT_FALSE(Playlists().ImportAndWait(root / "Huge.cplst"));
    std::vector<std::pair<std::string, std::string>> many{{"Many/", ""}};
    for (std::size_t i = 0; i <= kMaxArchiveEntries; ++i)
        many.emplace_back("Many/" + std::to_string(i), "");
    WriteZip(root / "Many.cplst", many);
    EXPECT_FALSE(Playlists().ImportAndWait(root / "Many.cplst"));
    EXPECT_TRUE(PlaylistNames().empty());
    EXPECT_FALSE(fs::exists(root.parent_path() / "evil"));
    EXPECT_FALSE(fs::exists(root / "evil"));
    EXPECT_TRUE(TmpContent().empty());
    std::error_code error;
    EXPECT_FALSE(fs::exists(root / GetProductInstrumentName() / "Playlists" / "Other", error));
}

TEST(UnpackArchiveTest, ARefusedArchiveLeavesNoPartialFiles)
{
    const fs::path folder = fs::temp_directory_path() / ("unpack_test_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "kept");
    std::ofstream(folder / "kept" / "old.txt") << "old";
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"A/", ""}, {"A/a.txt", "first"}, {"A/b.txt", "second"}, {"A/sub/c.txt", "third"}};
    const auto archive = [&](const std::function<void(zip::ZipFile&)>& change) {
        return Testing::MakeZipBytes(entries, change);
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        bool unpacked;
    };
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
        for (const fs::path& destination : {folder / "fresh" / "deeper", folder / "kept"})
        {
            std::string first;
            std::string error;
            EXPECT_EQ(UnpackArchive(file, destination, first, error), c.unpacked) << error;
            if (c.unpacked)
            {
                EXPECT_EQ(first, "A");
                EXPECT_EQ(ReadFileToString((destination / "A" / "sub" / "c.txt").string()), "third");
            }
            else
            {
                EXPECT_FALSE(error.empty());
                EXPECT_FALSE(fs::exists(destination / "A"));
            }
        }
        EXPECT_EQ(ReadFileToString((folder / "kept" / "old.txt").string()), "old");
        if (!c.unpacked)
        {
            EXPECT_FALSE(fs::exists(folder / "fresh")) << "the folders it created are gone too";
        }
        fs::remove_all(folder / "fresh");
        fs::remove_all(folder / "kept" / "A");
    }

    // The progress sees the bytes grow to the declared total; answering false cancels like a refusal.
    std::ofstream(folder / "archive.zip", std::ios::binary) << archive({});
    std::vector<std::uint64_t> seen;
    std::string first;
    std::string error;
    EXPECT_TRUE(UnpackArchive(folder / "archive.zip", folder / "progress", first, error,
                              [&](std::uint64_t written, std::uint64_t declared) {
                                  EXPECT_EQ(declared, 16u);
                                  seen.push_back(written);
                                  return true;
                              }));
    EXPECT_EQ(seen.back(), 16u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(UnpackArchive(folder / "archive.zip", folder / "cancelled", first, error,
                               [](std::uint64_t written, std::uint64_t) { return written < 5; }));
    EXPECT_FALSE(fs::exists(folder / "cancelled"));
    fs::remove_all(folder);
}

TEST_F(BundleTest, ASecondImportDuringTheFirstIsRefused)
{
    const fs::path bundle = ExportLive();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    std::optional<bool> second;
    juce::MessageManager::callAsync([&] { second = Playlists().ImportAndWait(bundle); });
    struct Ticker : juce::Timer
    {
        int ticks = 0;
        void timerCallback() override { ++ticks; }
    } ticker;
    ticker.startTimer(1);
    // Slow enough that the wait dispatches: a bundle of many entries.
    std::vector<std::pair<std::string, std::string>> entries{{"Big/", ""}};
    for (int i = 0; i < 3000; ++i)
        entries.emplace_back("Big/f" + std::to_string(i), std::string(2000, 'x'));
    entries.emplace_back("Big/Big.json", R"({"version":2,"name":"Big","instrument":"Tessaro3","idx":0,"songs":[]})");
    WriteZip(root / "Big.cplst", entries);
    EXPECT_TRUE(Playlists().ImportAndWait(root / "Big.cplst"));
    ticker.stopTimer();
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(*second);
    EXPECT_GT(ticker.ticks, 0);
}

TEST_F(BundleTest, LegacyProjectsAreMigratedAndBackedUp)
{
    const fs::path resources = tree.MakeDir("resources");
    const fs::path projects = resources / "projects";
    fs::create_directories(projects);
    std::ofstream(projects / "project_info.xml") << "<rootnode/>";
    const std::string presetBytes = ReadFileToString(Preset("Pad"));
    const std::string concert = R"(<?xml version="1.0"?><rootnode><playlist name="Set A">)"
                                R"(<preset path="Pad"/><preset path="../../x" name="Evil"/></playlist>)"
                                R"(<playlist name="Empty"/></rootnode>)";
    WriteZip(projects / "Gig.cplst", {{"Old.snconcert/", ""},
                                      {"Old.snconcert/Playlist/", ""},
                                      {"Old.snconcert/Playlist/plugin.concert.xml", concert},
                                      {"Old.snconcert/Playlist/Set A/Pad", presetBytes}});
    WriteZip(projects / "Bad.cplst", {{"Bad.cplst/Playlist/plugin.concert.xml", "<rootnode><playlist"}});
    WriteZip(projects / "Demo Playlist.cplst", {{"x", "y"}});

    UserPresets::PlaylistLegacyImporter importer(resources.string(), root.string());
    ASSERT_TRUE(importer.ImportLegacySNV());
    ASSERT_EQ(importer.GetProjects().size(), 1u);
    const auto& playlists = importer.GetProjects().at("Gig");
    ASSERT_EQ(playlists.size(), 2u);
    EXPECT_EQ(playlists[0].presets[1].path, "../../x"); // not read, not copied
    EXPECT_TRUE(fs::exists(resources / "ProjectsBackup.zip"));
    EXPECT_FALSE(fs::exists(projects));

    Playlists().CopyLegacyPlaylists(importer.GetProjects());
    Playlists().RebuildPlaylistFromFolder("Gig", GetProductInstrumentName());
    EXPECT_EQ(PlaylistNames(), (Names{"Gig"}));
    PlaylistFile file("Gig", GetProductInstrumentName(), *controller, true, false);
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
    fs::create_directories(resources / "ProjectsBackup.zip"); // nothing can be written there
    UserPresets::PlaylistLegacyImporter importer(resources.string(), root.string());
    EXPECT_FALSE(importer.ImportLegacySNV());
    EXPECT_TRUE(fs::exists(resources / "projects"));

    const std::string late = Testing::WritePresetFile(root, "Bank", "Late").generic_string();
    LogCapture logs({"init"});
    controller->Init(false);
    controller->stopTimer(0);
    EXPECT_TRUE(logs.HasMessage("init", CLog::kError,
                                "[PresetBrowserController::populateDatabase] Couldn't parse legacy playlists"));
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
        bool parsed = true;
        std::vector<UserPresets::LegacyPlaylist> playlists;
        Corvane::test::RunOnSmallStack(256 * 1024, [&] { parsed = UserPresets::PlaylistLegacyImporter::ParseFromFile(playlists, file.string()); });
        EXPECT_FALSE(parsed);
        EXPECT_TRUE(playlists.empty());
        EXPECT_TRUE(logs.Contains("elements nested deeper than 256 levels"));
    }
    fs::remove(file);
}

TEST(LegacyPlaylistTest, LinesCarryTheirLocationAndQuotedPathsAndMissingAttributesAreNamed)
{
    const fs::path folder = fs::temp_directory_path() / ("legacy_\"q&_" + std::to_string(getpid()));
    const fs::path file = fs::temp_directory_path() / ("legacy_attr_" + std::to_string(getpid()) + ".xml");
    {
        LogCapture logs({"init"});
        EXPECT_TRUE(UserPresets::PlaylistLegacyImporter::ClearPath(folder));
        const std::string generic = GenericText(folder);
        std::string quoted;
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
    }
    fs::remove(file);
    {
        LogCapture logs({"init"});
        UserPresets::PlaylistLegacyImporter importer(fs::temp_directory_path().string(), fs::temp_directory_path().string());
        std::vector<std::string> names;
        const fs::path empty = fs::temp_directory_path() / ("legacy_empty_" + std::to_string(getpid()));
        fs::create_directories(empty);
        EXPECT_FALSE(importer.GetAvailableProjectsSNV(empty.string(), names));
        EXPECT_TRUE(logs.Contains(" [ImportLegacySNV::GetAvailableProjectsSNV] No project detected " + empty.string()));
        fs::remove_all(empty);
    }
}

TEST_F(BundleTest, ARescanRebuildsAPlaylistFromItsFolders)
{
    std::string name = "Live";
    std::string error;
    ASSERT_TRUE(Playlists().CreatePlaylist(name, error, false, {Preset("Pad")}));
    fs::remove(PlaylistFolder("Live") / "Live.json");
    Db().execute("DELETE FROM Playlist_Presets");
    const fs::path extra = PlaylistFolder("Live") / "Encore" / "abcd-abcd-abcd-abcd" / "Lead";
    fs::create_directories(extra.parent_path());
    fs::copy_file(Preset("Lead"), extra);
    Playlists().RebuildPlaylistsFromFolders(root / GetProductInstrumentName());
    PlaylistFile file("Live", GetProductInstrumentName(), *controller, true, false);
    Names songs;
    for (const auto& song : file.data.songs)
        songs.push_back(song.name + ":" + std::to_string(song.presets.size()));
    EXPECT_EQ(songs, (Names{"Encore:1", "Song 1:1"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Playlist_Presets"), 2);
}

TEST_F(BundleTest, TheBrowserStepsThroughTheLivePlaylist)
{
    std::string name = "Live";
    std::string error;
    ASSERT_TRUE(Playlists().CreatePlaylist(name, error, false, {Preset("Pad"), Preset("Lead")}));
    Playlists().SetCurrentPlaylist("Live");
    Playlists().playlistShown = true;
    manager.requests.clear();
    controller->SelectNextPreset(false);
    controller->SelectNextPreset(false);
    controller->SelectPreviousPreset(false);
    Names loaded;
    for (const PresetLoadRequest& request : manager.requests)
        loaded.push_back(request.path.filename().string());
    EXPECT_EQ(loaded, (Names{"Pad", "Lead", "Pad"}));
    EXPECT_EQ(Playlists().currentEntry, 1);
}

/// A bundle's factory library with its playlist (copies of factory presets in song and entry
/// folders, as the preset library tool writes them), installed into the presets root before the
/// first start.
class FactoryPlaylistStart : public Testing::PlaylistTestTree
{
public:
    FactoryPlaylistStart() : PlaylistTestTree([](TempTree& tree, const fs::path& root) { Install(tree, root); }) {}

    static void Install(TempTree& tree, const fs::path& root)
    {
        const fs::path library = tree.MakeDir("bundle/resources/" + std::string(kFactoryLibraryResourcesSubfolder));
        const fs::path concert = Testing::WritePresetFile(library, "Concert", "Hall Grand", true);
        Testing::WritePresetFile(library, "Concert", "Bright Grand", true);
        const fs::path stage = Testing::WritePresetFile(library, "Stage", "Tremolo Keys", true);
        const fs::path playlist = library / GetProductInstrumentName() / "Playlists" / "Demo";
        const std::vector<std::tuple<std::string, std::string, fs::path>> entries = {
            {"Opening", "0000-0000-0000-0000", concert}, {"Opening", "0000-0000-0000-0001", stage},
            {"Encore", "0000-0000-0001-0000", concert}};
        for (const auto& [song, uuid, preset] : entries)
        {
            fs::create_directories(playlist / song / uuid);
            fs::copy_file(preset, playlist / song / uuid / preset.filename());
        }
        std::ofstream(playlist / "Demo.json")
            << R"({"version": 2, "name": "Demo", "instrument": ")" << GetProductInstrumentName()
            << R"(", "idx": 0, "songs": [{"name": "Opening", "idx": 0, "presets": []},)"
               R"( {"name": "Encore", "idx": 1, "presets": []}]})";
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
    std::sort(rows.begin(), rows.end());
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
    EXPECT_EQ(start.Rows("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1"), 3);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
