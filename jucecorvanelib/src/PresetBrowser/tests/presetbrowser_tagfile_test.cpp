/*
 * Checks how a tag's JSON file and its rows in Tags_V2 and Preset_Tags_V2 are kept in step.
 * Constructing a TagFile reads the file, or falls back to the built-in record, and writes the
 * tag's row. AddPreset and ReplacePresetPath then change the list in memory, and Save brings the
 * links and the file up to date together. The tests therefore write a tag's JSON before they
 * construct the object, and look at both the database and the disk afterwards. SQL triggers,
 * blocked paths and captured logs produce and confirm the failing cases.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlTools.h"
#include "helpers/DbTestHelpers.h"
#include "helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"
#include "jucecorvanelib/src/PresetBrowser/TagFile.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
namespace fs = std::filesystem;
using Testing::Count;
using Testing::Single;

std::string ReadAll(const fs::path& path) { return ReadFileToString(path.string()); }

// The order of the members matters: model opens its database at a path taken from tree, so tree
// has to be constructed first and is destroyed last.
class TagFileTest : public ::testing::Test
{
protected:
    TempTree tree;
    PresetBrowserModel model{tree.Path("db.db3"), {}};
    fs::path tags = TagFile::GetTagFolder(tree.Root());

    /// A preset file with its row; returns its path.
    std::string AddPreset(const std::string& name)
    {
        // The preset file and the record below share the folder "Bank" and the name, so the path
        // on disk and the row describe the same preset.
        const fs::path path = Testing::WritePresetFile(tree.Root(), "Bank", name);
        PresetDataId id("Bank", name, "Lead", "Designer");
        id.instrumentId = kProductInstrumentId;
        model.StorePresetRecord(id, path.string(), 1);
        return path.string();
    }
    void WriteTag(const std::string& name, const std::string& text)
    {
        // Has to run before the TagFile under test is constructed, because the constructor does
        // the reading. The temporary stream closes at the end of its statement, so the text is
        // complete on disk when this returns.
        fs::create_directories(tags);
        std::ofstream(tags / (name + ".json")) << text;
    }
    // Counts the links of all tags together, so a test that fills more than one tag has to add
    // them up.
    std::int64_t Links() { return Count(model.GetDatabase(), "SELECT COUNT(*) FROM Preset_Tags_V2"); }
};

TEST_F(TagFileTest, TheBuiltInTagsAreWrittenCompactWithSortedKeys)
{
    std::atomic<bool> stop{false};
    std::atomic<bool> background{false};
    PresetIndex(model, stop, background).SyncBuiltInTags();
    // The comparison is exact to the byte: keys in alphabetical order, no blanks and no line break
    // at the end. Only the tags with idx 0 to 2 start out shown in the menu.
    const std::pair<const char*, const char*> expected[] = {
        {"Red", R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[],"show_in_menu":true,"version":1})"},
        {"Orange", R"({"color":"CE6300","display_name":"Orange","idx":1,"name":"Orange","presets":[],"show_in_menu":true,"version":1})"},
        {"Yellow", R"({"color":"FFB628","display_name":"Yellow","idx":2,"name":"Yellow","presets":[],"show_in_menu":true,"version":1})"},
        {"Green", R"({"color":"2C8F06","display_name":"Green","idx":3,"name":"Green","presets":[],"show_in_menu":false,"version":1})"},
        {"Blue", R"({"color":"0087CC","display_name":"Blue","idx":4,"name":"Blue","presets":[],"show_in_menu":false,"version":1})"},
        {"Purple", R"({"color":"A751FF","display_name":"Purple","idx":5,"name":"Purple","presets":[],"show_in_menu":false,"version":1})"},
        {"Gray", R"({"color":"888888","display_name":"Gray","idx":6,"name":"Gray","presets":[],"show_in_menu":false,"version":1})"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(ReadAll(tags / (std::string(name) + ".json")), text) << name;
    EXPECT_EQ(Count(model.GetDatabase(), "SELECT COUNT(*) FROM Tags_V2"), 7);
}

TEST_F(TagFileTest, ABrokenFileFallsBackToTheBuiltInRecord)
{
    // Where a broken case can carry an entry, it does. If the reader kept the list of a rejected
    // file, the check for empty presets would fail.
    const std::string preset = R"("presets":[{"name":"P","path":"/x/P","date_added":1}])";
    // Apart from the last two, these cases are valid records for Red with a single defect. The
    // last text is one byte over kMaxJsonFileBytes. One defect is enough to reject the whole
    // record, so neither "Mine" nor 111111 may come through.
    const std::pair<const char*, std::string> cases[] = {
        {"name differs", R"({"color":"111111","display_name":"Mine","idx":0,"name":"Blue",)" + preset +
                             R"(,"show_in_menu":true,"version":1})"},
        {"empty display name", R"({"color":"111111","display_name":"","idx":0,"name":"Red",)" + preset +
                                   R"(,"show_in_menu":true,"version":1})"},
        {"empty colour", R"({"color":"","display_name":"Mine","idx":0,"name":"Red",)" + preset +
                             R"(,"show_in_menu":true,"version":1})"},
        {"missing key", R"({"color":"111111","display_name":"Mine","idx":0,"name":"Red","show_in_menu":true,"version":1})"},
        {"presets not an array", R"({"color":"111111","display_name":"Mine","idx":0,"name":"Red","presets":{},"show_in_menu":true,"version":1})"},
        {"idx not a number", R"({"color":"111111","display_name":"Mine","idx":true,"name":"Red",)" + preset +
                                 R"(,"show_in_menu":true,"version":1})"},
        {"not JSON", "{\"color\":"},
        {"too large", std::string(kMaxJsonFileBytes + 1, ' ')},
    };
    for (const auto& [label, text] : cases)
    {
        // Overwrites Red.json on each round, so every case is read by a newly constructed TagFile.
        WriteTag("Red", text);
        TagFile file("Red", model);
        EXPECT_EQ(file.data.displayName, "Red") << label;
        EXPECT_TRUE(file.data.presets.empty()) << label;
        EXPECT_EQ(file.data.color, "E41D1D") << label;
        EXPECT_TRUE(file.data.showInMenu) << label;
    }

    // A good file keeps its record, but not an edited colour or version.
    WriteTag("Green", R"({"color":"111111","display_name":"Mine","idx":3,"name":"Green","presets":[{"name":"P","path":"/x/P","date_added":12.9}],"show_in_menu":true,"version":4})");
    TagFile file("Green", model);
    EXPECT_EQ(file.data.displayName, "Mine");
    // The colour comes from the built-in record even when the file is accepted: 111111 in the file
    // gives way to 2C8F06, and version 4 to 1.
    EXPECT_EQ(file.data.color, "2C8F06");
    EXPECT_EQ(file.data.version, 1);
    ASSERT_EQ(file.data.presets.size(), 1u);
    // A fractional date is cut, not rounded: 12.9 becomes 12.
    EXPECT_EQ(file.data.presets[0].dateAdded, 12u);
    // Save was not called, so it is the constructor that carried the file's display name into the
    // row.
    EXPECT_EQ(Single(model.GetDatabase(), "SELECT display_name FROM Tags_V2 WHERE name = 'Green'"), "Mine");
    // The capture has to exist before the constructor runs, since the message is logged on the way
    // to the exception.
    LogCapture logs({"init"});
    try
    {
        TagFile pink("Pink", model);
        ADD_FAILURE() << "an unknown tag was built";
    }
    catch (const CException& e)
    {
        // rfind with position 0 tests for a prefix, which leaves open what the exception adds
        // after it.
        EXPECT_EQ(std::string(e.what()).rfind("Tag Pink not defined.", 0), 0u) << e.what();
    }
    EXPECT_TRUE(logs.HasMessage("init", CLog::kError, " [TagFile::Init] Failed to init tag Pink"));
}

TEST_F(TagFileTest, PresetsAreAddedOnceMovedAndCheckedAgainstTheFiles)
{
    const std::string one = AddPreset("One");
    const std::string two = AddPreset("Two");
    // This preset exists on disk only; unlike the two above it has no row, and so no key to link.
    const std::string unknown = Testing::WritePresetFile(tree.Root(), "Bank", "Unknown").string();
    TagFile file("Green", model);
    ASSERT_FALSE(file.data.showInMenu);
    file.AddPreset(one);
    // The first preset makes a hidden tag visible, and the row follows at once, before any Save.
    EXPECT_TRUE(file.data.showInMenu);
    EXPECT_EQ(Single(model.GetDatabase(), "SELECT show_in_menu FROM Tags_V2 WHERE name = 'Green'"), "1");
    const std::uint64_t firstDate = file.data.presets[0].dateAdded;
    // Moving the date back by 100 makes a second add visible: a new time stamp would overwrite it,
    // and a duplicate would raise the size to 3.
    file.data.presets[0].dateAdded = firstDate - 100;
    file.AddPreset(one);
    file.AddPreset(unknown);
    ASSERT_EQ(file.data.presets.size(), 2u);
    EXPECT_EQ(file.data.presets[0].dateAdded, firstDate - 100);
    // The entry holds a path that begins at the database folder, with a leading slash, and not the
    // absolute path that was passed in.
    EXPECT_EQ(file.data.presets[0].path, "/" + GetProductInstrumentName() + "/User/Bank/One");

    // A preset the database does not know stays in the file without a row.
    EXPECT_TRUE(file.Save(true));
    EXPECT_EQ(Links(), 1);

    // Moving onto a path the tag already holds leaves the entry of the new path only.
    file.AddPreset(two);
    // The list was One, Unknown, Two. One disappears and the existing Two keeps its place, which
    // leaves Unknown at 0 and Two at 1.
    file.ReplacePresetPath(one, two);
    ASSERT_EQ(file.data.presets.size(), 2u);
    EXPECT_EQ(file.data.presets[1].name, "Two");

    // A vanished file is dropped and the database forgets it.
    fs::remove(two);
    std::vector<std::string> forgotten;
    // The changes made since the last Save were never written, so this object starts from One and
    // Unknown as they stand in Green.json.
    TagFile again("Green", model, [&](const std::string& key, const std::string&) { forgotten.push_back(key); });
    again.AddPreset(two);
    LogCapture logs({"GUI"});
    const auto keys = again.CheckPresets();
    EXPECT_TRUE(logs.HasMessage("GUI", CLog::kError,
                                "[TagFile::CheckPresets] Couldn't find preset key or file : /" +
                                    fs::path(two).lexically_relative(tree.Root()).generic_string()));
    EXPECT_EQ(keys.size(), 2u); // "One" and "Unknown" from the file written above
    // The callback runs once, with the key of the vanished preset. Unknown has no row but its file
    // exists, so it is kept and not reported.
    EXPECT_EQ(forgotten, (std::vector<std::string>{model.GetPresetKeyIdFromPath(two)}));
}

TEST_F(TagFileTest, ATagWhosePresetsWereAllRemovedLosesItsRows)
{
    TagFile file("Green", model);
    file.AddPreset(AddPreset("One"));
    ASSERT_TRUE(file.Save(true));
    ASSERT_EQ(Links(), 1);
    // Empties the list directly, so only UpdateDatabase can remove the link. An empty list must
    // still delete the old rows and not count as nothing to do.
    file.data.presets.clear();
    EXPECT_TRUE(file.UpdateDatabase());
    EXPECT_EQ(Links(), 0) << "deleted and committed";
}

TEST_F(TagFileTest, AFileThatCannotBeWrittenIsLoggedWithItsPath)
{
    // "plain" is a regular file, so no folder "sub" can be created below it. The second target is
    // itself a folder and cannot be opened as a file.
    const std::string blocked = tree.Touch("plain", "x") + "/sub/Green.json";
    const std::string folder = tree.MakeDir("folder");
    TagFile file("Green", model);
    LogCapture logs({"preset"});
    EXPECT_FALSE(TagFile::SerializeJsonFile(blocked, file.data));
    EXPECT_TRUE(logs.Contains("[INVALID JSON] The json data is not valid " + blocked + " "))
        << ::testing::PrintToString(logs.Lines());
    EXPECT_FALSE(TagFile::SerializeJsonFile(folder, file.data));
    EXPECT_TRUE(logs.HasMessage("preset", CLog::kError,
                                "[INVALID JSON] The json data is not valid " + folder + " the file could not be written"))
        << ::testing::PrintToString(logs.Lines());
    // The failed write must not have replaced the folder with a file.
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(TagFileTest, AnEntryLeadingOutsideTheDatabaseFolderIsDroppedAndNothingIsTouched)
{
    // The file lies beside the temporary tree and takes the tree's folder name into its own. Being
    // outside the tree, it is removed by the test itself at the end.
    const std::string outside = tree.Touch("../outside-" + fs::path(tree.Root()).filename().string(), "keep");
    const std::string inside = AddPreset("Inside");
    const std::string escaped = "/../" + fs::path(outside).filename().string();
    WriteTag("Red", R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[{"name":"x","path":")" +
                        escaped + R"(","date_added":1}],"show_in_menu":true,"version":1})");
    bool forgot = false;
    TagFile file("Red", model, [&](const std::string&, const std::string&) { forgot = true; });
    // The constructor accepts the entry as it is; leaving it out is the work of CheckPresets.
    ASSERT_EQ(file.data.presets.size(), 1u);
    EXPECT_TRUE(file.CheckPresets().empty());
    EXPECT_TRUE(file.data.presets.empty());
    // A vanished preset is reported to the callback, but an entry that leads out of the folder is
    // dropped without it.
    EXPECT_FALSE(forgot);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(inside));
    fs::remove(outside);
}

TEST_F(TagFileTest, AFailedTransactionLeavesTheFileAndTheRowsAsTheyWere)
{
    const std::string one = AddPreset("One");
    const std::string two = AddPreset("Two");
    {
        TagFile file("Red", model);
        file.AddPreset(one);
        ASSERT_TRUE(file.Save(true));
    }
    const std::string before = ReadAll(tags / "Red.json");
    // From here on SQLite refuses any new link, so the next Save fails in the middle of its
    // database work.
    model.GetDatabase().execute("CREATE TRIGGER refuse BEFORE INSERT ON Preset_Tags_V2 BEGIN SELECT RAISE(ABORT, 'no'); END");
    TagFile file("Red", model);
    file.AddPreset(two);
    EXPECT_FALSE(file.Save(true));
    // The file may only change once the rows are in, and whatever was done to the rows before the
    // refusal has to be undone: the link of One is still there.
    EXPECT_EQ(ReadAll(tags / "Red.json"), before);
    EXPECT_EQ(Links(), 1);
}

TEST_F(TagFileTest, TheTagsListFileOperationsWriteRowsThenFiles)
{
    const std::string one = AddPreset("One");
    const std::string two = AddPreset("Two");
    EXPECT_TRUE(AddPresetsToTagFile(model, "Blue", {one}));
    // False does not mean failure here: the count of 2 below shows that Two was linked. Pink is no
    // known tag and adds nothing.
    EXPECT_FALSE(AddPresetsToTagFile(model, "Blue", {two}));
    EXPECT_FALSE(AddPresetsToTagFile(model, "Pink", {two}));
    EXPECT_EQ(Links(), 2);
    RemovePresetsFromTagFile(model, "Blue", {one});
    EXPECT_EQ(Links(), 1);
    const fs::path moved = fs::path(two).parent_path() / "Moved";
    fs::rename(two, moved);
    model.ChangePresetPath(two, moved.string());
    // Follows the rename on disk and the change of the row's path, so the new path already leads
    // to a file and a known preset.
    ReplacePresetPathInTagFile(model, two, moved.string(), "Blue");
    EXPECT_NE(ReadAll(tags / "Blue.json").find("/Bank/Moved\""), std::string::npos);
    EXPECT_EQ(Links(), 1);

    struct Case
    {
        const char* from;
        const char* to;
        bool ok;
        const char* error;
    };
    TagFile red("Red", model); // its row holds the display name "Red"
    // The cases run in order on the same tag. The third argument is the display name the tag is
    // expected to have now, so the successful change to "Sky" has to come last.
    const Case cases[] = {
        {"Blue", "Blue", true, ""},
        {"Nope", "Sky", false, "This tag does not exist"},
        {"Blue", "Red", false, "This tag already exists"},
        {"Blue", " Sky", false, "This Tag name cannot start or end with a space."},
        {"Blue", "Sky", true, ""},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(RenameTagFile(model, "Blue", c.from, c.to, error), c.ok) << c.to;
        EXPECT_EQ(error, c.error) << c.to;
    }
    // Only the display name changes; the tag is still named Blue and its file is still Blue.json.
    EXPECT_EQ(TagFile("Blue", model).data.displayName, "Sky");
    EXPECT_NE(ReadAll(tags / "Blue.json").find("\"display_name\":\"Sky\""), std::string::npos);
}

// Without its row the tag has no key: a preset the database knows cannot be linked, so the
// save fails and the file is not written.
TEST_F(TagFileTest, ATagWithoutItsRowCannotSaveAKnownPreset)
{
    const std::string one = AddPreset("One");
    ASSERT_EQ(model.GetDatabase().execute(
                  "CREATE TRIGGER no_tag BEFORE INSERT ON Tags_V2 BEGIN SELECT RAISE(ABORT, 'no'); END"),
              0);
    TagFile file("Red", model);
    // Confirms that the trigger worked and that the constructor copes with the refused insert
    // without throwing.
    ASSERT_TRUE(Single(model.GetDatabase(), "SELECT COUNT(*) FROM Tags_V2 WHERE name = 'Red'") == "0");
    // The test leaves open whether the constructor wrote Red.json, and only asks that the failed
    // save does not change that state.
    const std::string before = fs::exists(tags / "Red.json") ? ReadAll(tags / "Red.json") : std::string();
    file.AddPreset(one);
    EXPECT_FALSE(file.Save(true));
    EXPECT_EQ(fs::exists(tags / "Red.json") ? ReadAll(tags / "Red.json") : std::string(), before);
    EXPECT_EQ(Links(), 0);
}

TEST_F(TagFileTest, IntegersAreReadFromAnyNumber)
{
    // 3.0 and 1.0 count as integers, while the true used as idx in the broken cases does not. The
    // negative date must not cause the record to be rejected; the value it becomes is not checked.
    WriteTag("Green", R"({"color":"111111","display_name":"Mine","idx":3.0,"name":"Green","presets":[{"name":"P","path":"/x/P","date_added":-5},{"name":"Q","path":"/x/Q","date_added":7}],"show_in_menu":true,"version":1.0})");
    TagFile file("Green", model);
    EXPECT_EQ(file.data.displayName, "Mine") << "the file's record is kept";
    ASSERT_EQ(file.data.presets.size(), 2u);
    EXPECT_EQ(file.data.presets[1].dateAdded, 7u);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
