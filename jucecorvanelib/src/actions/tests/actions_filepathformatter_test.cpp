// The file path formatter: the four texts of a path in a temporary tree, the existence check,
// Windows separators, and the binding to a data parameter.

#include "jucecorvanelib/src/actions/FilePathFormatter.h"
#include "jucecorvanelib/src/actions/tests/helpers/ActionsFakes.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

namespace fs = std::filesystem;

// Builds formatters from XML through a fixture, connects one recorder to their four signals, and
// compares the flat list of recorded texts with the expected one. The comparison has no signal
// names, so it also fixes the order of emission: path, name with extension, name, parent folder.
// An unbound formatter is driven through its "FormatFilePath" slot, a bound one by the data
// parameter it follows.
const char* const kSignals[] = {"FilePath", "FileNameWithExt", "FileName", "ParentFolderName"};

class FilePathFormatterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time from sharing, and
        // deleting, one another's tree.
        mRoot = fs::temp_directory_path() / ("filepathformatter_" + std::to_string(getpid()));
        fs::create_directories(mRoot / "folder");
        // The unnamed stream closes at the end of the statement, so the file is on disk before a
        // test asks for it.
        std::ofstream(mRoot / "folder" / "archive.tar.gz") << "x";
    }
    void TearDown() override
    {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the teardown.
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }

    FilePathFormatter& Add(const std::string& xml, EmissionRecorder& recorder)
    {
        // The recorder is connected before the formatter is handed back, so it hears whatever is
        // emitted after the build.
        FilePathFormatter& formatter = mFixture.Add<FilePathFormatter>(xml, &FilePathFormatter::Create);
        for (const char* name : kSignals)
            recorder.Connect(formatter, name);
        return formatter;
    }

    // Declared before the fixture so that JUCE is initialised before it and shut down after it.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ActionsFixture mFixture;
    fs::path mRoot;
};

TEST_F(FilePathFormatterTest, SplitsPathsIntoFourTexts)
{
    const std::string root = mRoot.string();
    const std::string rootName = mRoot.filename().string();
    struct Case
    {
        std::string path;
        bool check;
        std::vector<std::string> texts;
    };
    // With the check on, a missing file is treated as an empty path and gives "", "none", "none",
    // "top"; with it off, the same path is split as plain text.
    const std::vector<Case> cases = {
        {root + "/folder/archive.tar.gz",
         true,
         {root + "/folder/archive.tar.gz", "archive.tar.gz", "archive.tar", "folder"}},
        {root + "/folder", true, {root + "/folder", "folder", "folder", rootName}},
        {root + "/missing.txt", true, {"", "none", "none", "top"}},
        {root + "/missing.txt", false, {root + "/missing.txt", "missing.txt", "missing", rootName}},
        {"", true, {"", "none", "none", "top"}},
        {"", false, {"", "none", "none", "top"}},
        {"C:\\a\\b.txt", false, {"C:/a/b.txt", "b.txt", "b", "a"}},
        {"b.txt", false, {"b.txt", "b.txt", "b", "top"}},
        {".", false, {".", ".", ".", "top"}},
        {"..", false, {"..", "..", "..", "top"}},
        // A trailing separator names ".", the root is its own name, and a leading dot starts the extension.
        {root + "/folder/", true, {root + "/folder/", ".", ".", "folder"}},
        {"dir/", false, {"dir/", ".", ".", "dir"}},
        {"x\\y\\", false, {"x/y/", ".", ".", "y"}},
        {"/", false, {"/", "/", "/", "top"}},
        {"/a", false, {"/a", "a", "a", "/"}},
        {"a/.bashrc", false, {"a/.bashrc", ".bashrc", "", "a"}},
    };
    // The constants must be there before the second formatter is built, because its attributes
    // name them; 0.0 turns its check off.
    mFixture.mShared.mDoubleConstants["CHECK"] = 0.0;
    mFixture.mShared.mStringConstants["NONE"] = "none";
    mFixture.mShared.mStringConstants["TOP"] = "top";
    EmissionRecorder checking;
    EmissionRecorder plain;
    FilePathFormatter& withCheck = Add(
        "<file-path-formatter title='c' empty-path-file-name='none' empty-path-parent-folder-name='top'/>",
        checking);
    FilePathFormatter& withoutCheck =
        Add("<file-path-formatter title='p' empty-path-file-name='${NONE}'"
            " empty-path-parent-folder-name='${TOP}' check-if-path-exists='${CHECK}'/>",
            plain);
    EXPECT_FALSE(withCheck.IsBound());
    EXPECT_FALSE(withoutCheck.GetCheckIfPathExists());
    mFixture.LoadAll(); // unbound: nothing yet
    EXPECT_TRUE(checking.values.empty());

    for (const Case& c : cases)
    {
        EmissionRecorder& recorder = c.check ? checking : plain;
        // Both recorders serve many cases, so the texts of the previous one have to go first.
        recorder.values.clear();
        ASSERT_TRUE(
            CallSlot<void(const std::string&)>(c.check ? withCheck : withoutCheck, "FormatFilePath", c.path));
        EXPECT_EQ(recorder.values, c.texts) << c.path << (c.check ? " checked" : "");
    }
}

TEST_F(FilePathFormatterTest, BoundToADataParameter)
{
    ExpectLocatedText(ErrorOf(
                  [&]
                  {
                      mFixture.Add<FilePathFormatter>("<file-path-formatter title='n' param='Gain'/>",
                                                      &FilePathFormatter::Create);
                  }),
              "[FilePathFormatter] Parameter Gain is not a data.", "Corvane::JuceCorvaneLib::FilePathFormatter::FilePathFormatter");

    mFixture.SetData(kFakeDataId, "x\\y.txt");
    EmissionRecorder recorder;
    FilePathFormatter& formatter =
        Add("<file-path-formatter title='b' param='Label' check-if-path-exists='false'/>", recorder);
    EXPECT_TRUE(formatter.IsBound());
    SignalSlotEntry slot;
    // A bound formatter offers no slot, which leaves the parameter as its source.
    EXPECT_FALSE(formatter.GetSlot("FormatFilePath", slot));
    EXPECT_TRUE(recorder.values.empty());

    // The value was stored before the formatter existed, and loading is what delivers it.
    mFixture.LoadAll();
    EXPECT_EQ(recorder.values, (std::vector<std::string>{"x/y.txt", "y.txt", "y", "x"}));
    recorder.values.clear();
    mFixture.SetData(kFakeDataId, "z.wav");
    // The parent text is empty because this document gives no name for a missing parent folder.
    EXPECT_EQ(recorder.values, (std::vector<std::string>{"z.wav", "z.wav", "z", ""}));
}

} // namespace
