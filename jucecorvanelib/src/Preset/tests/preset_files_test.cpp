/*
 * Checks how presets are stored on disk: the folder they go to, the names they may have, and what
 * happens when a read or write fails. The fixture gives a test its own temporary tree and a log
 * capture, and most checks compare return values, file contents, folder listings and log lines
 * together. Failures are provoked in three ways: by two process-wide test settings (a forced
 * atomic write result and a hook on the read-back copy), by mode bits, and by paths that cannot be
 * opened. The test settings outlive a call, so they must be reset before the next ordinary write;
 * TearDown does it as a last resort.
 */
#include "jucecorvanelib/src/Preset/PresetFiles.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include "basictools/common/Paths.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/xml/AtomicFileWrite.h"

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace Corvane::JuceCorvaneLib
{
namespace
{

// Reads in binary mode so that a comparison covers the exact content, zero bytes included. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Lists files and folders alike, relative to `root`, so a temporary file left behind by a write
// shows up as an extra entry.
std::vector<std::string> ListTree(const fs::path& root)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries.push_back(fs::relative(entry.path(), root).string());
    // Directory iteration has no defined order; sorting makes the list comparable with a literal
    // one.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Builds the same preset for the same arguments, so tests can call it again to get an unchanged
// copy to compare with. An empty pack is allowed here, since refusing it is up to the code under
// test.
PresetData Sample(std::string pack = "Bank", std::string name = "Lead One")
{
    PresetData preset(PresetDataId(std::move(pack), std::move(name), "Lead", "Me"));
    preset.id.instrumentId = 73;
    preset.id.instrumentVersion = "1.0.0";
    preset.id.instrumentVariation = 0;
    preset.paramValues = {{"Volume", 0.5f}, {"Cutoff", 0.25f}};
    // The explicit length 3 keeps the zero byte inside the text: without it the string would end
    // after "a" and the round trip would not cover embedded zeros.
    preset.textValues = {{"Blob", std::string("a\0b", 3)}};
    return preset;
}

/// Writes a sample preset named "Hall" of bank "Concert" at `path`.
bool WriteSample(const fs::path& path)
{
    // A named variable is needed because writing may change the preset it is given: values that
    // are not finite are set to 0 in the caller's object too.
    PresetData preset = Sample("Concert", "Hall");
    return PresetData::WritePresetFile(path, preset);
}

/// For one scope, this thread's file accesses are checked as another user's, so that mode bits
/// count also when the tests run as root (who may write any file). No change for another user.
class AsOtherUser
{
public:
    // setfsuid and setfsgid act on the calling thread only. With the file-system user no longer 0,
    // Linux also drops the capabilities that let root pass over mode bits, while the effective
    // user stays root, so the destructor can switch back.
    AsOtherUser()
    {
        if (mSwitched)
        {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
            // setfsuid reports no errors; it returns the previous id. Passing -1, which is no
            // valid id, changes nothing and so reads back whether the switch took place.
            EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), static_cast<int>(kNobody)) << "no other user to check as";
        }
    }
    // Restores user and group 0, which is right only because the switch is made just when the
    // effective user was root. Keep the scope short: files touched inside it are accessed as the
    // other user.
    ~AsOtherUser()
    {
        if (mSwitched)
        {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    // A copy would switch the ids back a second time, possibly in the middle of another scope.
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

private:
    static constexpr unsigned kNobody = 65534;
    // Fixed once at construction, so constructor and destructor take the same decision.
    const bool mSwitched = ::geteuid() == 0;
};

// Mode 0444: anyone may read, nobody may write, the owner included.
constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// Mode 0666. The write bits for others matter, because under AsOtherUser a file made by root is
// judged by those bits.
constexpr fs::perms kReadWrite = kReadOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
// Mode 0555: the folder can be listed and entered, but no file can be created, renamed or removed
// in it.
constexpr fs::perms kReadOnlyFolder = kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// Owns the temporary tree. Tests place presets under mRoot, while mTemp around it also holds
// stand-alone resources and data folders and shows whether anything escaped from the root.
class PresetFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/preset_files_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mTemp = pattern;
        mRoot = mTemp / "root";
        fs::create_directories(mRoot);
        mLog = std::make_unique<LogCapture>(std::string(TESSARO_BINARY_DIR) + "/preset_files_log.conf",
                                            std::vector<std::string>{"preset", "description", "common"});
    }
    void TearDown() override
    {
        // Both settings are global and would otherwise reach the next test when a failed ASSERT
        // leaves a test early.
        SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
        SetPresetReadBackHookForTesting({});
        mLog.reset();
        std::error_code error;
        // Tests leave read-only folders behind, from which nothing could be removed. The top
        // folder gets its bits back first, since the iteration has to enter it.
        fs::permissions(mTemp, fs::perms::owner_all, fs::perm_options::add, error);
        // The loop body runs before the iterator descends into the entry, so a closed folder is
        // opened just in time. Errors go into `error`, so that cleaning up throws nothing.
        for (const auto& entry : fs::recursive_directory_iterator(mTemp, error))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(mTemp, error);
    }

    /// Writes `preset` at root / User / pack / name and returns the path.
    fs::path Store(PresetData preset)
    {
        // The path repeats the pack and name of the identity, so a checked read of this file finds
        // nothing to correct until a test renames or moves it.
        const fs::path path = mRoot / "User" / preset.id.pack / preset.id.name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }

    /// Lets another user reach the temporary tree (AsOtherUser).
    void OpenTheTree() { fs::permissions(mTemp, kReadOnlyFolder | fs::perms::owner_write); }

    fs::path mTemp;
    fs::path mRoot;
    std::unique_ptr<LogCapture> mLog;
};

// Walks one presets root through successive states of the library: none, freshly linked, linked
// again, with a playlist, with an outdated link, and with a real folder in the link's place. The
// steps build on each other, so their order matters.
TEST_F(PresetFiles, FactoryLibraryIsLinkedIntoThePresetsRoot)
{
    const fs::path resources = mTemp / "bundle" / "resources";
    const fs::path library = resources / kFactoryLibraryResourcesSubfolder / GetProductInstrumentName();
    const std::string presets = mRoot.string();
    const fs::path own = mRoot / GetProductInstrumentName();
    // Without a library in the resources nothing is linked.
    EXPECT_FALSE(InstallFactoryLibrary(presets, resources.string()));
    // A failed call must not leave a link that points nowhere.
    EXPECT_FALSE(fs::exists(own / kFactoryFolderName));

    Store(Sample()); // the user's own presets stay where they are
    ASSERT_TRUE(WriteSample(library / kFactoryFolderName / "Concert" / "Hall"));
    { std::ofstream(library / "presets.featured.xml") << "<featured/>"; }
    // The second pass finds the links already there and must succeed with the same outcome, as on
    // a repeated start.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_TRUE(InstallFactoryLibrary(presets, resources.string()));
        EXPECT_TRUE(fs::is_symlink(own / kFactoryFolderName));
        // Reached through the link, which proves that it leads into the library and not just that
        // it exists.
        EXPECT_TRUE(fs::is_regular_file(own / kFactoryFolderName / "Concert" / "Hall"));
        EXPECT_EQ(fs::read_symlink(own / "presets.featured.xml"), library / "presets.featured.xml");
    }
    // The database holds a factory preset by its resolved path; its side file (the favourite
    // mark) goes to the presets root all the same.
    const fs::path sideFile = mRoot / kFactoryEditFolderName / GetProductInstrumentName() / kFactoryFolderName /
                              "Concert" / ("Hall" + std::string(kFactoryEditSuffix));
    // canonical() resolves the link, so this path lies in the bundle and not under the presets
    // root. It must give the same side file as the unresolved path on the next line.
    EXPECT_EQ(GetFactoryEditInfoPath(fs::canonical(own / kFactoryFolderName / "Concert" / "Hall")), sideFile);
    EXPECT_EQ(GetFactoryEditInfoPath(own / kFactoryFolderName / "Concert" / "Hall"), sideFile);

    // The library's playlist is copied once, writable; a playlist the user deleted stays deleted.
    const fs::path entry = fs::path(kPlaylistsFolderName) / "Demo Set" / "Song" / "0000-0000-0000-0000" / "Hall";
    ASSERT_TRUE(WriteSample(library / entry));
    // The library's own copy is made read-only, so that the check below fails if the mode were
    // simply copied along with the file.
    fs::permissions(library / entry, fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_TRUE(InstallFactoryLibrary(presets, resources.string()));
    ASSERT_TRUE(fs::is_regular_file(own / entry));
    EXPECT_NE(fs::status(own / entry).permissions() & fs::perms::owner_write, fs::perms::none);
    // Removes only the playlist and keeps the playlists folder, which is the state after a user
    // deletes one playlist.
    fs::remove_all(own / kPlaylistsFolderName / "Demo Set");
    EXPECT_TRUE(InstallFactoryLibrary(presets, resources.string()));
    EXPECT_FALSE(fs::exists(own / kPlaylistsFolderName / "Demo Set"));

    // A link left by a bundle installed elsewhere follows the bundle; a real folder of the
    // user's is left alone.
    fs::remove(own / kFactoryFolderName);
    // The target does not exist, so this link dangles. It has to be replaced by looking at the
    // link itself, as a check that follows it would find nothing there.
    fs::create_directory_symlink(mTemp / "old-bundle", own / kFactoryFolderName);
    EXPECT_TRUE(InstallFactoryLibrary(presets, resources.string()));
    EXPECT_EQ(fs::read_symlink(own / kFactoryFolderName), library / kFactoryFolderName);
    fs::remove(own / kFactoryFolderName);
    fs::remove(own / "presets.featured.xml");
    // With a real folder in the link's place the call still succeeds, but it must neither replace
    // the folder nor add the featured list, which was removed just before.
    fs::create_directories(own / kFactoryFolderName / "Mine");
    EXPECT_TRUE(InstallFactoryLibrary(presets, resources.string()));
    EXPECT_FALSE(fs::is_symlink(own / kFactoryFolderName));
    EXPECT_TRUE(fs::is_directory(own / kFactoryFolderName / "Mine"));
    // symlink_status looks at the link itself. A plain exists() would also be false for a dangling
    // link and so could miss one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(own / "presets.featured.xml")));
}

TEST_F(PresetFiles, InstalledFactoryLibraryIsRecognisedThroughTheLink)
{
    const fs::path resources = mTemp / "bundle" / "resources";
    const fs::path library = resources / kFactoryLibraryResourcesSubfolder / GetProductInstrumentName();
    ASSERT_TRUE(WriteSample(library / kFactoryFolderName / "Concert" / "Hall"));
    ASSERT_TRUE(InstallFactoryLibrary(mRoot.string(), resources.string()));
    const fs::path own = mRoot / GetProductInstrumentName();
    EXPECT_TRUE(IsInInstalledFactoryLibrary(own / kFactoryFolderName / "Concert" / "Hall"));
    // The file does not exist; the answer has to come from its folder, so that a path can be
    // judged before anything is written to it.
    EXPECT_TRUE(IsInInstalledFactoryLibrary(own / kFactoryFolderName / "Concert" / "Not Yet Written"));
    EXPECT_FALSE(IsInInstalledFactoryLibrary(Store(Sample())));
    EXPECT_FALSE(IsInInstalledFactoryLibrary(own / kUserFolderName / "Concert" / "Hall"));
    // Inside the resources but outside the library subfolder: lying in the bundle is not enough.
    EXPECT_FALSE(IsInInstalledFactoryLibrary(resources / "strikefront.xml"));
}

// Covers the choice between a folder beside the resources (`a`) and one in the data folder (`b`).
// An existing `a` wins; otherwise `b` is used, and `a` is created only when there is no data
// folder.
TEST_F(PresetFiles, PresetsRootChoice)
{
    const std::string resources = (mTemp / "install" / "resources").string() + "/";
    const std::string programData = (mTemp / "ProgramData").string();
    const std::string a = (mTemp / "install" / "resources" / "preset").string();
    const std::string b = programData + "/Corvane/Presets";

    // Neither exists: the data folder's, created; nothing is written into the resources.
    EXPECT_EQ(GetPresetsFolder(resources, programData), b);
    EXPECT_TRUE(fs::is_directory(b));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(mLog->HasMessage("description", CLog::kInfo, "[CONF] Presets located on " + b));

    // Now `b` exists and `a` does not: a repeated call gives the same answer as the first.
    EXPECT_EQ(GetPresetsFolder(resources, programData), b);
    // From here both exist, and `a` takes precedence over the `b` used so far.
    fs::create_directories(a);
    EXPECT_EQ(GetPresetsFolder(resources, programData), a);

    // No data folder: beside the resources, created.
    fs::remove_all(a);
    EXPECT_EQ(GetPresetsFolder(resources, ""), a);
    EXPECT_TRUE(fs::is_directory(a));

    // No resources folder: never a folder at the file-system root.
    fs::remove_all(b);
    EXPECT_EQ(GetPresetsFolder("", programData), b);
    EXPECT_TRUE(fs::is_directory(b));
}

TEST_F(PresetFiles, PresetsRootFromKnownFolders)
{
    ::setenv(platform::kKnownFoldersRootVariable, mTemp.c_str(), 1);
    // The resources object is a singleton, so it is dropped before and after the test. Otherwise a
    // folder set elsewhere could be used here, or this temporary one be used later.
    Resources::DestroyInstance();
    Resources::GetInstance().SetResourcesFolder((mTemp / "res").string());
    fs::create_directories(mTemp / "ProgramData" / "Corvane" / "Presets");
    EXPECT_EQ(GetPresetsFolder(), (mTemp / "ProgramData" / "Corvane" / "Presets").string());
    // The argument does not appear in the result: the file has a fixed name below the resources
    // folder.
    EXPECT_EQ(GetDefaultPresetFilePath("anything"), (mTemp / "res" / "tmp" / "defaultpreset.pref").string());
    Resources::DestroyInstance();
    ::unsetenv(platform::kKnownFoldersRootVariable);
}

TEST_F(PresetFiles, WriteReadAndIdentity)
{
    PresetData preset = Sample();
    // NaN equals nothing, itself included, so a NaN stored as it is could never pass a comparison
    // of the written values with those read back.
    preset.paramValues["Broken"] = std::nanf("");
    preset.paramValues["Huge"] = INFINITY;
    const fs::path path = mRoot / "User" / "Bank" / "Lead One";
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset)); // folders created, NaN written as 0
    EXPECT_TRUE(mLog->HasMessage("preset", CLog::kNotice, "save preset to file : " + path.string()));
    // The caller's preset is corrected as well, not just the file, so that memory and disk agree
    // after the save.
    EXPECT_EQ(preset.paramValues.at("Broken"), 0.0f);

    PresetData read;
    // The last argument selects the check against the file system: 0 takes the stored identity as
    // it is, while 1 and 3 both compare it with the path and may rewrite the file.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 3));
    EXPECT_EQ(read.paramValues.at("Huge"), 0.0f);
    EXPECT_EQ(read.textValues, preset.textValues);
    EXPECT_TRUE(mLog->HasMessage("preset", CLog::kInfo,
                                 "+ preset Lead One in bank Bank from file \"" + path.string() + "\""));

    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetId(path, id, 3));
    // Reading just the identity must give the same result as reading the whole preset.
    EXPECT_EQ(id, read.id);

    preset.paramValues["Volume"] = 0.9f;
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kInfo, "WritePresetFile",
                                        "Writing preset to a file that already exists.\"" + path.string() + "\""));
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    EXPECT_EQ(read.paramValues.at("Volume"), 0.9f);
    // After two writes to the same path there is a single file: the overwrite left no temporary
    // file beside it.
    EXPECT_EQ(ListTree(mRoot), (std::vector<std::string>{"User", "User/Bank", "User/Bank/Lead One"}));

    const fs::path missing = mRoot / "User" / "Bank" / "Nope";
    // A failed read must leave the caller's preset as it was, so it starts with known content and
    // is compared with a fresh sample.
    PresetData untouched = Sample();
    EXPECT_FALSE(PresetData::ReadPresetFile(missing, untouched, 3));
    EXPECT_FALSE(untouched.IsDifferentFrom(Sample()));
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "ReadPresetFile",
                                        "Could not read preset. File not found: \"" + missing.string() + "\""));
    EXPECT_FALSE(PresetData::ReadPresetId(missing, id, 3));
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "ReadPresetId",
                                        "Invalid preset : could not read data \"\"" + missing.string() +
                                            "\"\" with error : cannot open the file"));

    // The text begins like an archive and breaks off at a word where a number is expected, so the
    // failure comes from the parser and not from opening the file.
    std::ofstream(mRoot / "garbage") << "22 serialization::archive 10 nonsense";
    EXPECT_FALSE(PresetData::ReadPresetFile(mRoot / "garbage", read, 0));
    const std::string invalid = "Invalid preset : could not read data \"\"" + (mRoot / "garbage").string() +
                                "\"\" with error : ";
    std::string cause;
    // Cuts the cause out of the log line. The 17 skipped characters are "[ReadPresetFile] " with
    // its blank, and 18 also drops one character at the end. For a line of 200 characters with
    // `at` 20 and `invalid` 100 long, the cause starts at 137 and takes 62 of the remaining 63.
    for (const std::string& line : mLog->Lines())
        if (const std::size_t at = line.find("[ReadPresetFile] " + invalid); at != std::string::npos)
            cause = line.substr(at + invalid.size() + 17, line.size() - at - invalid.size() - 18);
    ExpectLocatedInFile(cause, "Preset archive: \"nonsense\" is not an unsigned number", "PresetArchive.cpp");
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "ReadPresetFile", invalid + cause));
    EXPECT_FALSE(PresetData::WritePresetFile("", preset));
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "WritePresetFile", "Couldn't write preset file, empty path"));
}

TEST_F(PresetFiles, SaveRules)
{
    PresetData preset = Sample();
    // SaveToFile picks the folder from the identity: User for an ordinary preset, Factory once
    // isFactory is set, followed by pack and name.
    ASSERT_TRUE(preset.SaveToFile(mRoot.string()));
    EXPECT_TRUE(fs::exists(mRoot / "User" / "Bank" / "Lead One"));
    preset.id.isFactory = true;
    ASSERT_TRUE(preset.SaveToFile(mRoot.string()));
    EXPECT_TRUE(fs::exists(mRoot / "Factory" / "Bank" / "Lead One"));
    // A full path is used as given, without pack or name being added, yet the preset must still
    // have both, as the next case shows.
    ASSERT_TRUE(preset.SaveToFileFromFullPath((mRoot / "elsewhere").string()));

    PresetData noPack = Sample("");
    EXPECT_FALSE(noPack.SaveToFile(mRoot.string()));
    EXPECT_FALSE(noPack.SaveToFileFromFullPath((mRoot / "x").string()));
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "SaveToFileFromFullPath",
                                        "can not save a preset that has no pack nor preset name : " + noPack.id.ToString()));
    EXPECT_FALSE(preset.SaveToFileFromFullPath(""));
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "SaveToFileFromFullPath",
                                        "can not save a preset with an empty path"));
    // Never relative to the host's working folder: the file would land in an unknown place.
    const fs::path working = fs::current_path();
    // Makes a write to a relative path visible: the preset is a factory one by now, so it would
    // appear as mTemp / Factory.
    fs::current_path(mTemp);
    EXPECT_FALSE(preset.SaveToFile(""));
    // Restored before any further check, because the working folder belongs to the whole process
    // and mTemp is deleted at the end of the test.
    fs::current_path(working);
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "SaveToFile",
                                        "can not save a preset without a presets folder : " + preset.id.ToString()));
    EXPECT_FALSE(fs::exists(mTemp / "Factory"));
    EXPECT_FALSE(fs::exists(mRoot / "x"));
}

// Pack and name become single path components, so texts that would change the folder, hold control
// characters or be too long are refused both by the name check and by the save itself.
TEST_F(PresetFiles, HostileNamesAreRefused)
{
    // 300 bytes is over the limit; the list of accepted names below has one of exactly 255, the
    // longest that passes.
    const std::string longName(300, 'n');
    const std::vector<std::string> hostile{"", ".", "..", "../x", "a/b", "a\\b", std::string("a\0b", 3),
                                           "tab\there", std::string("bell\x07"), "del\x7f", longName};
    for (const std::string& text : hostile)
        EXPECT_FALSE(IsSafePathComponent(text)) << text;
    // Dots are refused only when "." or ".." is the whole name; "...x" and "a.b" are ordinary
    // names. Bytes outside ASCII are accepted too.
    for (const std::string& text : std::vector<std::string>{"Lead One", "é accent", "a.b", "...x", std::string(255, 'n')})
        EXPECT_TRUE(IsSafePathComponent(text)) << text;

    for (const std::string& text : hostile)
    {
        // An empty text is replaced by a harmless one and its saves are skipped; SaveRules covers
        // the empty pack.
        PresetData asPack = Sample(text.empty() ? "p" : text, "Name");
        PresetData asName = Sample("Bank", text.empty() ? "n" : text);
        if (!text.empty())
        {
            EXPECT_FALSE(asPack.SaveToFile(mRoot.string())) << text;
            EXPECT_FALSE(asName.SaveToFile(mRoot.string())) << text;
        }
    }
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "SaveToFile",
                                        "can not save a preset whose pack or name is no valid file name : " +
                                            Sample("Bank", "a/b").id.ToString()));
    // The refusal comes before any folder is made: for the name "a/b" not even User / Bank may
    // appear.
    EXPECT_TRUE(ListTree(mRoot).empty());
    // Looks one level higher, where a pack or name of "../x" could have ended up.
    EXPECT_EQ(ListTree(mTemp), (std::vector<std::string>{"root"}));

    EXPECT_EQ(JoinUnderRoot(mRoot, {"User", "Bank", "X"}), mRoot / "User" / "Bank" / "X");
    // One bad part spoils the whole path: the result is empty and not a shortened path.
    EXPECT_FALSE(JoinUnderRoot(mRoot, {"User", "..", "X"}));
    EXPECT_FALSE(JoinUnderRoot(mRoot, {}));
    EXPECT_FALSE(JoinUnderRoot("", {"a"}));
    // Only the parts are checked. The root comes from the caller, may contain ".." and is not
    // normalised.
    EXPECT_EQ(JoinUnderRoot(mRoot / "a" / ".." / "b", {"c"}), mRoot / "a" / ".." / "b" / "c");
}

// Renaming or moving a file outside the program changes its identity: a checked read takes the
// name from the file and the pack from its folder, and saves the correction.
TEST_F(PresetFiles, NameAndPackFollowTheFileSystem)
{
    const fs::path original = Store(Sample());
    const fs::path renamed = original.parent_path() / "Renamed";
    fs::rename(original, renamed);
    // Clears the notice of the first save, so that the one found below must come from the read.
    mLog->Clear();
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(renamed, read, 3));
    EXPECT_EQ(read.id.name, "Renamed");
    EXPECT_TRUE(mLog->HasMessage("preset", CLog::kNotice, "save preset to file : \"" + renamed.string() + "\""));
    PresetDataId stored;
    // Read with 0, so the new name can only come from the file itself: the checked read has
    // written the correction back.
    ASSERT_TRUE(PresetData::ReadPresetId(renamed, stored, 0));
    EXPECT_EQ(stored.name, "Renamed");

    mLog->Clear();
    // Once the file agrees with its path, further checked reads must not write; otherwise each
    // scan of the presets would touch the files.
    const std::string bytes = ReadBytes(renamed);
    ASSERT_TRUE(PresetData::ReadPresetFile(renamed, read, 3));
    ASSERT_TRUE(PresetData::ReadPresetId(renamed, stored, 1));
    EXPECT_FALSE(mLog->Contains("save preset to file"));
    EXPECT_EQ(ReadBytes(renamed), bytes);

    fs::create_directories(mRoot / "User" / "Other");
    const fs::path moved = mRoot / "User" / "Other" / "Renamed";
    fs::rename(renamed, moved);
    // Reading the identity alone makes the same correction, and the read with 0 after it proves
    // that it was stored.
    ASSERT_TRUE(PresetData::ReadPresetId(moved, stored, 1));
    EXPECT_EQ(stored.pack, "Other");
    ASSERT_TRUE(PresetData::ReadPresetId(moved, stored, 0));
    EXPECT_EQ(stored.pack, "Other");

    // A playlist entry is the exception: its name follows the file, but its pack stays "Lists"
    // although the folder is now "Other".
    PresetData playlist = Sample("Lists", "Song");
    playlist.id.playlistPreset = 1;
    const fs::path listed = Store(playlist);
    const fs::path elsewhere = mRoot / "User" / "Other" / "Song2";
    fs::rename(listed, elsewhere);
    ASSERT_TRUE(PresetData::ReadPresetFile(elsewhere, read, 1));
    EXPECT_EQ(read.id.name, "Song2");
    EXPECT_EQ(read.id.pack, "Lists");
}

TEST_F(PresetFiles, ACheckedReadFailsWhenTheFileCannotFollowItsName)
{
    // mkdtemp creates a folder that only its owner may enter. Without this, the other user would
    // fail at the top folder and not at the mode bits under test.
    OpenTheTree();
    const fs::path original = Store(Sample());
    const fs::path renamed = original.parent_path() / "Renamed";
    fs::rename(original, renamed);
    // The folder takes new files, so in the first case the refusal can only come from the mode of
    // the file itself.
    fs::permissions(renamed.parent_path(), fs::perms::all);
    const std::string permissions = "could not reopen preset for save for error checking permissions: " + renamed.string();
    const std::string invalid = "Invalid preset : could not read data \"\"" + renamed.string() + "\"\" with error : ";
    struct Case
    {
        const char* what;
        fs::perms file;
        AtomicWriteResult failure;
        std::string cause; // of the failed read
    };
    // The first case is stopped before writing by the permission check; the second passes that
    // check and fails when the finished file is to replace the old one.
    const std::vector<Case> cases{
        {"read-only file", kReadOnly, AtomicWriteResult::kDone, "cannot open the file for writing: Permission denied"},
        {"rewrite fails", kReadWrite, AtomicWriteResult::kRenameFailed, "the file could not be replaced"},
    };
    for (const Case& c : cases)
    {
        mLog->Clear();
        fs::permissions(renamed, c.file);
        const std::string bytes = ReadBytes(renamed);
        SetAtomicWriteFailureForTesting(c.failure);
        PresetData read;
        PresetDataId id;
        {
            // The scope ends before the checks below, so that files are compared and logs examined
            // as the original user again.
            AsOtherUser other;
            EXPECT_FALSE(PresetData::ReadPresetFile(renamed, read, 3)) << c.what;
            EXPECT_FALSE(PresetData::ReadPresetId(renamed, id, 1)) << c.what;
        }
        SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
        EXPECT_EQ(ReadBytes(renamed), bytes) << c.what;
        // On failure the identity keeps its default value; a half-checked one must not reach the
        // caller.
        EXPECT_EQ(id, PresetDataId()) << c.what;
        EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "ReadPresetFile", invalid + c.cause)) << c.what;
        EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "ReadPresetId", invalid + c.cause)) << c.what;
        // The permission message is expected in the read-only case alone: there `failure` is kDone
        // and the right side is true, while for kRenameFailed it is false.
        EXPECT_EQ(mLog->HasLocatedMessage("preset", CLog::kError, "CheckPresetDataAgainstFileSystem", permissions),
                  c.failure == AtomicWriteResult::kDone)
            << c.what;
        EXPECT_EQ(ListTree(renamed.parent_path()), (std::vector<std::string>{"Renamed"})) << c.what;

        // Without the check the stored identity is read as it is.
        AsOtherUser other;
        // Reading needs no write access, so the same file that just failed can be read with 0, and
        // it still has the old name "Lead One".
        ASSERT_TRUE(PresetData::ReadPresetFile(renamed, read, 0)) << c.what;
        EXPECT_EQ(read.id.name, "Lead One") << c.what;
    }

    // A writable file in a folder that takes no new file follows its name in place.
    fs::permissions(renamed, kReadWrite);
    // A mode of 0555 on the folder rules out a temporary file, while the file at 0666 can still be
    // opened for writing, so the rewrite must go in place.
    fs::permissions(renamed.parent_path(), kReadOnlyFolder);
    mLog->Clear();
    PresetData read;
    {
        AsOtherUser other;
        ASSERT_TRUE(PresetData::ReadPresetFile(renamed, read, 3));
    }
    EXPECT_EQ(read.id.name, "Renamed");
    EXPECT_TRUE(mLog->HasMessage("preset", CLog::kNotice, "save preset to file : \"" + renamed.string() + "\""));
    PresetData stored;
    ASSERT_TRUE(PresetData::ReadPresetFile(renamed, stored, 0));
    EXPECT_EQ(stored.id.name, "Renamed");
    EXPECT_EQ(ListTree(renamed.parent_path()), (std::vector<std::string>{"Renamed"}));
}

// Goes through the stages at which a write can fail: the check of the read-back copy, the
// replacement, the opening of the target, and the reopening afterwards.
TEST_F(PresetFiles, FailedWritesLeaveTheOldFile)
{
    const fs::path path = Store(Sample());
    const std::string bytes = ReadBytes(path);
    PresetData changed = Sample();
    changed.paramValues["Volume"] = 1.0f;
    // Checks the content and the listing together: the old bytes must survive and no temporary
    // file may remain.
    const auto expectUntouched = [&](const char* what) {
        EXPECT_EQ(ReadBytes(path), bytes) << what;
        EXPECT_EQ(ListTree(path.parent_path()), (std::vector<std::string>{"Lead One"})) << what;
    };

    // The hook changes the copy that is read back, so it differs from the preset (0.0 against 1.0)
    // although the writing itself went well. This must be noticed before the old file is replaced.
    SetPresetReadBackHookForTesting([](PresetData& back) { back.paramValues["Volume"] = 0.0f; });
    EXPECT_FALSE(PresetData::WritePresetFile(path, changed));
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "WritePresetFile",
                                        "error while writing preset " + changed.id.ToString()));
    expectUntouched("verify mismatch");
    SetPresetReadBackHookForTesting({});

    SetAtomicWriteFailureForTesting(AtomicWriteResult::kRenameFailed);
    EXPECT_FALSE(PresetData::WritePresetFile(path, changed));
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "WritePresetFile",
                                        "Failed to write data to \"" + path.string() +
                                            "\" with error : the file could not be replaced"));
    expectUntouched("rename");

    // A file that may not be written is refused, also where the folder would take a new one.
    OpenTheTree();
    // Expects both messages for a refused target: the permission message with the plain path, then
    // the general one with the quoted path and the system's reason.
    const auto expectRefused = [&](const fs::path& target, const std::string& cause) {
        EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "WritePresetFile",
                                            "could not reopen preset for save for error checking permissions: " +
                                                target.string()))
            << target;
        EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "WritePresetFile",
                                            "Failed to write data to \"" + target.string() +
                                                "\" with error : cannot open the file for writing: " + cause))
            << target;
    };
    // Replacing a file needs write access to its folder only, so a rename would succeed here
    // despite the read-only file. The write has to test the file itself to respect its mode.
    fs::permissions(path.parent_path(), fs::perms::all);
    fs::permissions(path, kReadOnly);
    {
        AsOtherUser other;
        EXPECT_FALSE(PresetData::WritePresetFile(path, changed));
    }
    expectRefused(path, "Permission denied");
    expectUntouched("read-only file");

    // A write-only file is written but cannot be read back, atomically or in place.
    if (::geteuid() == 0)
    {
        // Mode 0200 gives access to the owner alone, so under root the file must first belong to
        // the user that the checks run as.
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0); // the user AsOtherUser checks as
    }
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::replace);
    // An open folder leads to the atomic way and a read-only one to the in-place way. Both must
    // report a failed read-back in the same manner.
    for (const fs::perms folder : {fs::perms::all, kReadOnlyFolder})
    {
        mLog->Clear();
        fs::permissions(path.parent_path(), folder);
        {
            AsOtherUser other;
            EXPECT_FALSE(PresetData::WritePresetFile(path, changed));
        }
        const std::string reopen = "could not reopen preset after save for error checking: " + path.string();
        const std::string failed =
            "Failed to check for errors in file \"" + path.string() + "\" with error : cannot open the file";
        EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "WritePresetFile", reopen)) << int(folder);
        EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "WritePresetFile", failed)) << int(folder);
        const std::vector<std::string> lines = mLog->Lines();
        const auto at = [&](const std::string& text) {
            return std::find_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        // The positions are compared because the specific message has to come before the general
        // one. Both were checked above, so neither iterator should be the end.
        EXPECT_LT(at(reopen), at(failed)) << int(folder);
    }
    fs::permissions(path.parent_path(), fs::perms::all);

    // A plain file in the place of a folder: the parents cannot be created, which fails for root
    // too, and the file must not be damaged by the attempt.
    std::ofstream(mRoot / "plainfile") << "x";
    const fs::path underFile = mRoot / "plainfile" / "Bank" / "P";
    EXPECT_FALSE(PresetData::WritePresetFile(underFile, changed));
    expectRefused(underFile, "Not a directory");
    EXPECT_EQ(ReadBytes(mRoot / "plainfile"), "x");
}

TEST_F(PresetFiles, AFolderWithoutRoomForATemporaryFileIsWrittenInPlace)
{
    OpenTheTree();
    const fs::path path = Store(Sample());
    PresetData changed = Sample();
    changed.paramValues["Volume"] = 1.0f;
    // The notice is counted and not just looked for: trying the atomic way first and then writing
    // in place must still log a single save.
    const auto expectWritten = [&](const char* what) {
        PresetData read;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0)) << what;
        EXPECT_EQ(read.paramValues.at("Volume"), 1.0f) << what;
        EXPECT_EQ(ListTree(path.parent_path()), (std::vector<std::string>{"Lead One"})) << what;
        EXPECT_EQ(mLog->CountMessage("preset", CLog::kNotice, "save preset to file : " + path.string()), 1u) << what;
    };

    mLog->Clear();
    // Only a failure to create the temporary file leads to the in-place way. A failed rename, as
    // tested above, makes the write fail.
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kCreateFailed);
    EXPECT_TRUE(PresetData::WritePresetFile(path, changed));
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
    expectWritten("no temporary file");

    // A writable file in a read-only folder.
    changed.paramValues["Volume"] = 0.5f;
    // Puts 0.5 on disk first, so that the 1.0 expected afterwards can only come from the write
    // into the read-only folder.
    ASSERT_TRUE(PresetData::WritePresetFile(path, changed));
    changed.paramValues["Volume"] = 1.0f;
    fs::permissions(path, kReadWrite);
    fs::permissions(path.parent_path(), kReadOnlyFolder);
    mLog->Clear();
    {
        AsOtherUser other;
        EXPECT_TRUE(PresetData::WritePresetFile(path, changed));
        // A new file has no place there.
        EXPECT_FALSE(PresetData::WritePresetFile(path.parent_path() / "New", changed));
    }
    expectWritten("read-only folder");
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "WritePresetFile",
                                        "Failed to write data to \"" + (path.parent_path() / "New").string() +
                                            "\" with error : cannot open the file for writing: Permission denied"));

    // The in-place write is checked like the other.
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kCreateFailed);
    // The read-back copy gets 0.0 while the preset holds 1.0, so the write must be reported as
    // failed here as well.
    SetPresetReadBackHookForTesting([](PresetData& back) { back.paramValues["Volume"] = 0.0f; });
    EXPECT_FALSE(PresetData::WritePresetFile(path, changed));
    EXPECT_TRUE(mLog->HasLocatedMessage("preset", CLog::kError, "WritePresetFile",
                                        "error while writing preset " + changed.id.ToString()));
}

// The notice tells that writing has begun, not that it succeeded: it appears also when a later
// step fails, always ahead of that error, and is absent when the file could not be opened.
TEST_F(PresetFiles, TheSaveNoticeComesOnceTheFileIsOpen)
{
    const fs::path path = Store(Sample());
    PresetData changed = Sample();
    changed.paramValues["Volume"] = 1.0f;
    const std::string notice = "save preset to file : " + path.string();
    struct Case
    {
        const char* what;
        AtomicWriteResult failure;
        bool readBackDiffers;
        std::string error; // the line after the notice; empty: none
        bool noticed;
    };
    // The order matters: the last row replaces the file with a folder, so no row that writes
    // normally may follow it.
    const std::vector<Case> cases{
        {"written", AtomicWriteResult::kDone, false, "", true},
        {"check differs", AtomicWriteResult::kDone, true, "error while writing preset " + changed.id.ToString(), true},
        {"rename", AtomicWriteResult::kRenameFailed, false, "Failed to write data to \"" + path.string(), true},
        {"not opened", AtomicWriteResult::kDone, false,
         "could not reopen preset for save for error checking permissions: " + path.string(), false},
    };
    for (const Case& c : cases)
    {
        mLog->Clear();
        SetAtomicWriteFailureForTesting(c.failure);
        if (c.readBackDiffers)
            SetPresetReadBackHookForTesting([](PresetData& back) { back.paramValues["Volume"] = 0.0f; });
        if (!c.noticed) // a folder where the file should be can never be opened for writing
        {
            fs::remove(path);
            fs::create_directory(path);
        }
        // A row without an error text expects success; each of the others expects false.
        EXPECT_EQ(PresetData::WritePresetFile(path, changed), c.error.empty()) << c.what;
        // Both settings are reset before the checks, so that an ASSERT leaving the test here does
        // not carry them along.
        SetPresetReadBackHookForTesting({});
        SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);

        EXPECT_EQ(mLog->CountMessage("preset", CLog::kNotice, notice), c.noticed ? 1u : 0u) << c.what;
        const std::vector<std::string> lines = mLog->Lines();
        const auto at = [&](const std::string& text) {
            return std::find_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        if (!c.error.empty())
        {
            // Must hold before positions are compared: a missing line yields the end iterator, and
            // every line found would count as earlier.
            ASSERT_NE(at(c.error), lines.end()) << c.what;
            if (c.noticed)
            {
                EXPECT_LT(at(notice), at(c.error)) << c.what;
            }
        }
    }
}

// A factory preset's favourite mark may be kept in a side file under FactoryEdit, which repeats
// the path below the presets root and adds ".info".
TEST_F(PresetFiles, FavouriteSideFiles)
{
    // The bank "Vintage Factory" is shortened to "Factory" in the side path, while a bank such as
    // "Keys" keeps its name.
    EXPECT_EQ(GetFactoryEditInfoPath(mRoot / "Tessaro3" / "Factory" / "Vintage Factory" / "X"),
              mRoot / "FactoryEdit" / "Tessaro3" / "Factory" / "Factory" / "X.info");
    EXPECT_EQ(GetFactoryEditInfoPath(mRoot / "Tessaro3" / "Factory" / "Keys" / "X"),
              mRoot / "FactoryEdit" / "Tessaro3" / "Factory" / "Keys" / "X.info");
    // Three parts are too few for instrument, factory folder, bank and name below a root, so there
    // is no side file path.
    EXPECT_FALSE(GetFactoryEditInfoPath("a/b/c"));

    PresetData factory = Sample("Keys", "X");
    factory.id.isFactory = true;
    factory.id.isFavorite = true;
    const fs::path path = mRoot / "Tessaro3" / "Factory" / "Keys" / "X";
    ASSERT_TRUE(PresetData::WritePresetFile(path, factory));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 3));
    EXPECT_TRUE(read.id.isFavorite); // no side file: the file's own mark

    PresetDataId unmarked = factory.id;
    unmarked.isFavorite = false;
    // The preset file still says favourite. The reads below return false because the side file,
    // once it exists, overrules the mark in the preset.
    ASSERT_TRUE(PresetData::WriteFactoryEditInfo(path, unmarked));
    EXPECT_TRUE(fs::exists(mRoot / "FactoryEdit" / "Tessaro3" / "Factory" / "Keys" / "X.info"));
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 3));
    EXPECT_FALSE(read.id.isFavorite);
    PresetDataId id;
    // The side file counts even with 0, so it does not depend on the check against the file
    // system.
    ASSERT_TRUE(PresetData::ReadPresetId(path, id, 0));
    EXPECT_FALSE(id.isFavorite);
}

// Only the first two parts of a version count. A part that is no number or does not fit 32 bits
// becomes 0, and a text without a dot gives 0.0 silently.
TEST(PresetVersions, MajorMinorTable)
{
    LogCapture log(std::string(TESSARO_BINARY_DIR) + "/preset_versions_log.conf", {"preset"});
    struct Row { const char* text; std::int32_t major; std::int32_t minor; bool warns; };
    // The warning depends on the result: with a dot present and both parts 0 it is logged, even
    // for "0.0". "2147483648.1" overflows in the first part only, gives 0.1 and stays silent. The
    // lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int.
    for (const Row& row : {Row{"", 0, 0, false}, Row{"7", 0, 0, false}, Row{"0.0", 0, 0, true},
                           Row{"-1.2", -1, 2, false}, Row{"2147483648.1", 0, 1, false}, Row{"3.3.4.6366", 3, 3, false},
                           Row{"a.b", 0, 0, true}, Row{"-2147483648.0", -2147483647 - 1, 0, false}})
    {
        log.Clear();
        EXPECT_EQ(ParseMajorMinorVersion(row.text), std::make_pair(row.major, row.minor)) << row.text;
        EXPECT_EQ(log.HasLocatedMessage("preset", CLog::kWarning, "operator ()",
                                        std::string("Invalid version string : ") + row.text),
                  row.warns)
            << row.text;
    }
    // Parts are compared as numbers: 10 is greater than 9, whereas a text comparison would put
    // "1.10" before "1.9".
    EXPECT_TRUE(VersionAStrictlyGreaterThanVersionB("1.10", "1.9"));
    // The major part decides first, so 2.0 beats 1.99 although 0 is less than 99.
    EXPECT_TRUE(VersionAStrictlyGreaterThanVersionB("2.0", "1.99"));
    EXPECT_FALSE(VersionAStrictlyGreaterThanVersionB("1.5", "1.5"));
    // The third part is ignored: both sides count as 1.5, and equal versions are not strictly
    // greater.
    EXPECT_FALSE(VersionAStrictlyGreaterThanVersionB("1.5.9", "1.5.2"));

    PresetDataId id;
    StampSonariumVersions(73, id, true);
    EXPECT_TRUE(id.snVersionLast.empty());
    // The same identity is used on purpose from here on, so each call shows what it adds to the
    // fields and what it leaves alone.
    id.isFactory = true;
    StampSonariumVersions(60, id, false);
    // With false as the last argument only the first version is filled in; the last one stays
    // empty.
    EXPECT_EQ(id.snVersionFirst, "3.3.4.6366");
    EXPECT_TRUE(id.snVersionLast.empty());
    // A first version already present is kept: the next call leaves "1.0" alone and, given true,
    // stamps the last version.
    id.snVersionFirst = "1.0";
    StampSonariumVersions(60, id, true);
    EXPECT_EQ(id.snVersionFirst, "1.0");
    EXPECT_EQ(id.snVersionLast, "3.3.4.6366");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
