// A section's own presets in a temporary known-folders tree with a read-only resources folder:
// the lists, the file format read and written, refused names and removals, and loads into the
// in-memory parameters (order, defaults, nesting, the preset-name parameter, paging).

#include "jucecorvanelib/src/actions/LocalPresetManager.h"
#include "jucecorvanelib/src/actions/tests/helpers/ActionsFakes.h"
#include "jucecorvanelib/src/actions/tests/helpers/UndoFakes.h"
#include "jucecorvanelib/src/widgets/tests/helpers/RootSampleSource.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/AtomicFileWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{

// Value() adds a position from 0 to 5 to this id, so position 4 means parameter 204 wherever the
// working order puts it.
constexpr std::int32_t kFirstContinuous = 200; // six continuous parameters 200..205, defaults 0.5
constexpr std::int32_t kName = 210;  // the preset-name parameter, 16 bytes
constexpr std::int32_t kBlob = 211;  // a data parameter, 4 bytes
// SetSample() pads to this same length, because the parameter's data keeps its full size whatever
// the length of the path in it.
constexpr std::int32_t kSample = 212; // a file-path data parameter, 300 bytes

// Binary mode keeps the line ends as they are on disk, so two reads can be compared byte for byte.
// A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

/// A preset file of `params` elements under a "size" of `declared` entries.
std::string PresetText(int declared, const std::string& params, const std::string& flag = "User")
{
    // The declared count is written as given and not checked against the elements in `params`, so
    // a case can build a file whose two counts disagree.
    return "<?xml version=\"1.0\"?><rootnode><protection flag=\"" + flag + "\"/><size nb-params=\"" +
           std::to_string(declared) + "\"/>" + params + "</rootnode>";
}

/// A view of three parameters that records nothing, registered under its name.
class View : public SmartComponent, public IViewControlled
{
public:
    // The view hands itself to IViewControlled as the component behind the ids, so one object is
    // both what a block finds by name and what supplies the parameters.
    View(const std::string& name, IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids)
        : SmartComponent(name), IViewControlled(generator, ids, this)
    {
    }
    void UpdateViewFromModel(std::int32_t) override {}
};

// Stands for the browser that shows preset names. Each notice is kept as "target:name", so a test
// can check the order and the number of notices as well as the text.
class Handler : public SmartComponent, public LocalPresetManager::GuiHandler
{
public:
    Handler() : SmartComponent("Browser") {}
    void OnPresetNameChanged(int target, const std::string& name) override
    {
        mNames.push_back(std::to_string(target) + ":" + name);
    }
    std::vector<std::string> mNames;
};

/// An undo history that keeps the names of the groups opened.
class NamingUndo : public KeptUndo
{
public:
    // Records first and then passes the call on, so that the base class still tracks whether a
    // group is open; the undo test asks for that afterwards.
    void BeginNamedTransaction(const std::string& name, bool reverse) override
    {
        mBegun.push_back(name);
        mReverse.push_back(reverse);
        KeptUndo::BeginNamedTransaction(name, reverse);
    }
    std::vector<std::string> mBegun;
    std::vector<bool> mReverse;
};

// Offers the recording history through the interface, so that groups opened by a load land in
// mBegun and mReverse.
class NamingPresets : public IPresetManager
{
public:
    IUndoSystem* GetUndoSystem() override { return &mUndo; }
    NamingUndo mUndo;
};

class LocalPresetsTest : public ::testing::Test
{
protected:
    // Builds the parameter table and registers the components by name before any manager exists,
    // since a manager looks up its views, parameters and handlers by those names while it is
    // created.
    void SetUp() override
    {
        // The start value 0.1 differs from the default 0.5. A test can therefore tell a parameter
        // that was left alone (0.1) from one that was reset (0.5).
        for (int i = 0; i < 6; ++i)
            mFixture.mTable.mRows[kFirstContinuous + i] = {FakeParameter::Kind::Continuous, "P" + std::to_string(i), 0, 0.1f,
                                                 0.5f, {}};
        mFixture.mTable.mRows[kName] = {FakeParameter::Kind::Data, "Name", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(16, 0)};
        mFixture.mTable.mRows[kBlob] = {FakeParameter::Kind::Data, "Blob", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(4, 9)};
        mFixture.mTable.mRows[kSample] = {FakeParameter::Kind::Data, "Sample", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(300, 0)};
        // Marks the sample parameter as a file path, which is what makes its text go through the
        // sample folder conversion instead of being stored as plain data.
        mFixture.mGenerator.mFilePaths = {kSample};
        mFixture.mShared.mResourcesFolder = mResources;
        mFirstView = std::make_unique<View>("First", &mFixture.mGenerator, std::vector<std::int32_t>{200, 201, 202});
        mSecondView = std::make_unique<View>("Second", &mFixture.mGenerator, std::vector<std::int32_t>{203, 204, 205});
        // The map holds plain pointers and the views stay owned by the fixture. A test that
        // registers a local component has to erase its entry before the component goes.
        mFixture.mShared.mComponents["First"] = mFirstView.get();
        mFixture.mShared.mComponents["Second"] = mSecondView.get();
        mFixture.mShared.mComponents["Browser"] = &mHandler;
    }
    // Gives the owner full rights again, since a locked folder would stop the temporary tree from
    // deleting what it holds. It runs before the members are destroyed, so the tree is still
    // there.
    void TearDown() override { fs::permissions(mResources, fs::perms::owner_all); }

    /// The bundle's factory folder (made read-only once filled) and the per-user preset folder.
    fs::path Factory() const { return fs::path(mResources) / "env" / "Factory"; }
    fs::path User() const { return fs::path(mTree.Root()) / "ProgramData/Corvane/Shared/Tessaro3/env/User"; }
    // Execute permission stays, because without it the folders below could no longer be entered
    // and the factory presets not be listed.
    void LockResources() { fs::permissions(mResources, fs::perms::owner_read | fs::perms::owner_exec); }

    // Creates a manager from XML put together from the arguments. `handlers` is raw attribute
    // text, so a case can leave it out or repeat the attribute; an empty `blocks` gives one target
    // holding both views. Each call adds another manager to the same fixture, and earlier ones
    // stay alive unless the test drops them.
    LocalPresetManager& Make(const std::string& attributes = "", const std::string& blocks = "",
                             IPresetManager* presets = nullptr, const std::string& handlers = R"(handler="Browser")")
    {
        // With this default block the six parameters 200 to 205 take positions 0 to 5 of target 0,
        // and the parameter "Name" receives the name of the loaded preset.
        const std::string children =
            blocks.empty() ? R"(<controlled-block preset-name-param="Name"><controlled name="First"/>
                                <controlled name="Second"/></controlled-block>)"
                           : blocks;
        return mFixture.Add<LocalPresetManager>(
            R"(<localpresetmanager title="lpm" extension="env" path="env" )" + handlers + " " + attributes + ">" +
                children + "</localpresetmanager>",
            [presets](const XmlNode* element, const std::string& title, SShared& shared) {
                return LocalPresetManager::Create(element, title, shared, presets);
            });
    }
    // Takes the offset from parameter 200 and not a position in the manager's working list. The id
    // must exist in the table, as the result of the lookup is used directly.
    float Value(int position) { return mFixture.mTable.Find(kFirstContinuous + position)->mValue; }
    // Fills the rest with zeros up to the parameter's 300 bytes, so nothing of a longer earlier
    // path is left behind the new one.
    void SetSample(const std::string& text)
    {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.resize(300, 0);
        mFixture.mTable.SetData(kSample, bytes);
    }
    std::string Sample() { return FakeParameterController(mFixture.mTable, kSample, nullptr).GetDataText(); }

    // Comes first because the two members after it are built from its root. Members are destroyed
    // in reverse order, so the folders outlast everything that uses them.
    TempTree mTree;
    // Redirects the known folders into the temporary tree for the life of the fixture, which is
    // why User() lies below mTree.Root() and real user presets are not touched.
    ScopedEnv mFolders{"TESSARO_KNOWN_FOLDERS_ROOT", mTree.Root()};
    std::string mResources = mTree.MakeDir("bundle/resources");
    Handler mHandler; // outlives the managers, which several cases make over it
    ActionsFixture mFixture;
    std::unique_ptr<View> mFirstView;
    std::unique_ptr<View> mSecondView;
};

// Follows one manager from listing to saving, then makes two saves fail in different places. The
// same "Pad.env" is used throughout, so its bytes can be compared before and after each failure.
TEST_F(LocalPresetsTest, ListsFactoryThenUserPresetsAndSavesOutsideTheBundle)
{
    // The names test the filter and the order: "Default" moves to the front, "A" sorts before "a",
    // and "Bass.ENV" is left out because the extension is compared with its case.
    for (const char* name : {"b.env", "a.env", "Default.env", "A.env", "Bass.ENV"})
        mTree.Touch("bundle/resources/env/Factory/" + std::string(name), PresetText(0, ""));
    // A folder whose name ends in the extension must not appear as a preset.
    mTree.MakeDir("bundle/resources/env/Factory/x.env");
    mTree.Touch("ProgramData/Corvane/Shared/Tessaro3/env/User/Pads/soft.env", PresetText(0, ""));
    mTree.Touch("ProgramData/Corvane/Shared/Tessaro3/env/User/zed.env", PresetText(0, ""));
    LockResources();

    LocalPresetManager& manager = Make(R"(show-subfolders="1")");
    EXPECT_EQ(manager.GetFactoryList(), (std::vector<std::string>{"Default", "A", "a", "b"}));
    EXPECT_EQ(manager.GetUserList(), (std::vector<std::string>{"zed", "Pads/soft"}));
    // Indices run through the factory list and on into the user list. Four factory names take 0 to
    // 3, "zed" is 4 and "Pads/soft" is 5, whose name is given without its subfolder. Index 6 is
    // past the end and gives an empty name and an error.
    EXPECT_EQ(manager.GetPresetNameFromIdx(5), "soft");
    EXPECT_EQ(manager.GetPresetNameFromIdx(6), "");
    EXPECT_EQ(manager.GetErrorText(), "File not found.");

    // With true as the last argument a save refuses to replace a file of the same name; the later
    // calls pass false and get as far as writing. The save also updates the user list, with no
    // refresh by the caller.
    ASSERT_TRUE(manager.SavePreset("Pad", 0, true)) << manager.GetErrorText();
    EXPECT_TRUE(fs::is_regular_file(User() / "Pad.env"));
    EXPECT_FALSE(fs::exists(Factory() / "Pad.env"));
    EXPECT_EQ(manager.GetUserList(), (std::vector<std::string>{"Pad", "zed", "Pads/soft"}));
    EXPECT_FALSE(manager.SavePreset("Pad", 0, true));
    EXPECT_EQ(manager.GetErrorText(), "Preset already existing. Please choose another name.");

    // A save that fails leaves the old file as it was.
    const std::string before = Read(User() / "Pad.env");
    // Changes a saved value, so that a write which did reach the file would give different bytes
    // and the comparison below would notice it.
    mFixture.mTable.SetValue(kFirstContinuous, 0.75f);
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kRenameFailed);
    LogCapture log({kLocalPresetChannel});
    const bool saved = manager.SavePreset("Pad", 0, false);
    // Switches the forced failure off before the checks, so it cannot reach a later save. The
    // result is kept in a variable for that reason.
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
    EXPECT_FALSE(saved);
    EXPECT_EQ(manager.GetErrorText(), "Could not create file.");
    EXPECT_EQ(log.CountMessage(kLocalPresetChannel, CLog::kError, " Failed to save preset" + (User() / "Pad.env").string()),
              1u);
    EXPECT_EQ(Read(User() / "Pad.env"), before);

    // No document to write into: the same code, its own line, and the old file kept.
    SetLocalPresetDocumentFailureForTesting(true);
    // Here the failure comes before anything is written, while the document is being made. The
    // error code is the same as for a failed write, so the log line is what tells the two apart.
    const bool made = manager.SavePreset("Pad", 0, false);
    SetLocalPresetDocumentFailureForTesting(false);
    EXPECT_FALSE(made);
    EXPECT_EQ(manager.GetErrorCode(), kLocalPresetCannotCreate);
    EXPECT_EQ(log.CountMessage(kLocalPresetChannel, CLog::kError, " Error on creating XML document."), 1u);
    EXPECT_EQ(Read(User() / "Pad.env"), before);
}

// The user list leaves "Default" where it sorts; the subfolders' names are sorted among
// themselves, after the top-level ones.
TEST_F(LocalPresetsTest, TheUserListKeepsDefaultInPlaceAndSortsTheSubfolderNames)
{
    mTree.Touch("bundle/resources/env/Factory/Default.env", PresetText(0, ""));
    mTree.Touch("bundle/resources/env/Factory/A.env", PresetText(0, ""));
    // Created out of order on purpose. "Pads/soft" is made before "Pads/a" and "Arp/x" comes last,
    // so the expected list can only come from sorting and not from the order of creation.
    for (const char* name : {"A", "Default", "zed", "Pads/soft", "Pads/a", "Bass/z", "Mid/m", "Keys/k", "Arp/x"})
        mTree.Touch("ProgramData/Corvane/Shared/Tessaro3/env/User/" + std::string(name) + ".env", PresetText(0, ""));
    LocalPresetManager& manager = Make(R"(show-subfolders="1")");
    EXPECT_EQ(manager.GetFactoryList(), (std::vector<std::string>{"Default", "A"}));
    EXPECT_EQ(manager.GetUserList(), (std::vector<std::string>{"A", "Default", "zed", "Arp/x", "Bass/z", "Keys/k",
                                                               "Mid/m", "Pads/a", "Pads/soft"}));
}

// With "path_shared" both folders live in the shared data folder and are made with the manager.
TEST_F(LocalPresetsTest, TheSharedModeMakesBothFoldersAtOnce)
{
    const fs::path root = fs::path(mTree.Root()) / "ProgramData/Corvane/Shared/Tessaro3/env";
    // Checks that the tree is absent beforehand; otherwise the two checks after Make() would prove
    // nothing about who made the folders.
    ASSERT_FALSE(fs::exists(root));
    // The returned manager is not used: creating it is enough, with no save or load needed to
    // bring the folders into being.
    Make(R"(path_shared="1")");
    EXPECT_TRUE(fs::is_directory(root / "Factory"));
    EXPECT_TRUE(fs::is_directory(root / "User"));
}

TEST(StoredPaths, StayInsideTheSampleFolder)
{
    // An empty optional means the text is refused, while an empty string is a valid result meaning
    // "no file". The two must stay distinct. In "a..b" the dots are part of a name and not a step
    // up, so that path is accepted.
    const struct
    {
        const char* text;
        std::optional<std::string> path;
    } cases[] = {
        {"kick\\k1.wav", "C:/Samples/kick/k1.wav"},
        {"", ""},
        {"../x.wav", std::nullopt},
        {"kick/../../x.wav", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\server\\x.wav", std::nullopt},
        {"D:/other.wav", std::nullopt},
        {"a..b/c.wav", "C:/Samples/a..b/c.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveStoredPath(c.text, "C:/Samples/", kLocalPresetChannel), c.path) << c.text;
    // The opposite direction cuts the root off the front. A file outside the root, or an empty
    // root, gives an empty text, so no absolute path is stored.
    EXPECT_EQ(StoredPathText("C:/Samples/kick/k1.wav", "C:/Samples/"), "kick/k1.wav");
    EXPECT_EQ(StoredPathText("D:/other.wav", "C:/Samples/"), "");
    EXPECT_EQ(StoredPathText("C:/Samples/kick/k1.wav", ""), "");
}

TEST_F(LocalPresetsTest, FilePathsAreStoredBelowTheSamplesManagersFolder)
{
    mTree.MakeDir("bundle/resources/env/Factory");
    // The root ends with a slash, since the test joins it directly to relative paths such as
    // "kick/k1.wav".
    test::RootSampleSource source(mTree.MakeDir("samples") + "/");
    mFixture.mShared.mSampleSource = &source;
    LocalPresetManager& manager = Make("", R"(<controlled-block><controlled param="Sample"/></controlled-block>)");
    // The source is a local that goes before the fixture does, so the shared pointer is cleared.
    // Saves and loads below still find the root, which shows that the manager gets hold of it
    // while it is created.
    mFixture.mShared.mSampleSource = nullptr;

    SetSample(source.mRoot + "kick/k1.wav");
    ASSERT_TRUE(manager.SavePreset("Kick", 0, false));
    EXPECT_NE(Read(User() / "Kick.env").find(R"(id="0" value="kick/k1.wav")"), std::string::npos);
    // This path lies outside the sample folder. The save still succeeds, but the entry is written
    // with an empty value.
    SetSample("/elsewhere/other.wav");
    ASSERT_TRUE(manager.SavePreset("Other", 0, false));
    EXPECT_NE(Read(User() / "Other.env").find(R"(id="0" value="")"), std::string::npos);

    ASSERT_EQ(manager.GetUserList(), (std::vector<std::string>{"Kick", "Other"}));
    // The parameter still holds the path set for "Other", so finding the first path again proves
    // that the load put the root back in front of the stored text.
    ASSERT_TRUE(manager.LoadPreset(0, 0));
    EXPECT_EQ(Sample(), source.mRoot + "kick/k1.wav");
    // Written directly to disk, so the manager does not know the file until its lists are
    // refreshed. The backslash in the value has to come back as a forward slash.
    mTree.Touch("ProgramData/Corvane/Shared/Tessaro3/env/User/Win.env", PresetText(1, R"(<param value="pads\soft.wav"/>)"));
    manager.RefreshPresetLists();
    ASSERT_EQ(manager.GetPresetNameFromIdx(2), "Win");
    ASSERT_TRUE(manager.LoadPreset(2, 0));
    EXPECT_EQ(Sample(), source.mRoot + "pads/soft.wav");
}

TEST_F(LocalPresetsTest, ReadsTheFileFormat)
{
    // Declares three entries but holds two, which makes the whole file corrupted even though both
    // entries are readable.
    mTree.Touch("bundle/resources/env/Factory/Short.env", PresetText(3, R"(<param id="0" value="1"/><param id="1" value="1"/>)"));
    // Entries without an id take the positions 0, 1 and 2 in file order. The second value has a
    // leading blank and trailing letters, and only the number at its start counts.
    mTree.Touch("bundle/resources/env/Factory/Unnumbered.env",
                PresetText(3, R"(<param value="0.25"/><param value=" 0.75xyz"/><param value="0.125"/>)"));
    // Id 6 is the blob's position: the two views take 0 to 5, and the blob is bound after them.
    mTree.Touch("bundle/resources/env/Factory/Blob.env", PresetText(1, R"(<param id="6" value="AAEC"/>)"));
    LocalPresetManager& manager = Make("", R"(<controlled-block><controlled name="First"/><controlled name="Second"/>
                                               <controlled param="Blob"/></controlled-block>)");
    // The loads below use these sorted indices: 0 is "Blob", 1 is "Short" and 2 is "Unnumbered".
    ASSERT_EQ(manager.GetFactoryList(), (std::vector<std::string>{"Blob", "Short", "Unnumbered"}));

    EXPECT_FALSE(manager.LoadPreset(1, 0));
    EXPECT_EQ(manager.GetErrorCode(), kLocalPresetCorrupted);
    EXPECT_FLOAT_EQ(Value(0), 0.1f) << "nothing of a corrupted file is applied";

    ASSERT_TRUE(manager.LoadPreset(2, 0));
    EXPECT_FLOAT_EQ(Value(0), 0.25f);
    EXPECT_FLOAT_EQ(Value(1), 0.75f) << "the leading number";
    EXPECT_FLOAT_EQ(Value(2), 0.125f) << "the third param takes position 2";

    ASSERT_TRUE(manager.LoadPreset(0, 0));
    // The file supplies three bytes for a parameter of four, and the missing last one is filled
    // with zero.
    EXPECT_EQ(mFixture.mTable.Find(kBlob)->mData, (std::vector<std::uint8_t>{0, 1, 2, 0}));

    mTree.Touch("bundle/resources/env/Factory/Wide.env", PresetText(1, R"(<param id="6" value="AAECAwQF"/>)"));
    // The list is kept in memory, so a file added behind the manager's back has no index before
    // this call. "Wide" then sorts last and gets index 3.
    manager.RefreshPresetLists();
    ASSERT_EQ(manager.GetPresetNameFromIdx(3), "Wide");
    ASSERT_TRUE(manager.LoadPreset(3, 0));
    EXPECT_EQ(mFixture.mTable.Find(kBlob)->mData, (std::vector<std::uint8_t>{0, 1, 2, 3})) << "cut to its size";
}

TEST_F(LocalPresetsTest, RefusesHostileNamesFactoryRemovalsAndRemovesOnlyTheListedFile)
{
    mTree.Touch("bundle/resources/env/Factory/Locked.env", PresetText(0, ""));
    LocalPresetManager& manager = Make();
    // The string with a zero byte is built with an explicit length; without it the text would end
    // at "a" and be an ordinary name. The empty name, the dot names, both kinds of slash and a
    // control character complete the set.
    const std::vector<std::string> hostile{"", ".", "..", "../x", "a/b", "a\\b", std::string("a\0b", 3), "\x01"};
    for (const std::string& name : hostile)
    {
        EXPECT_FALSE(manager.SavePreset(name, 0, false)) << name;
        EXPECT_EQ(manager.GetErrorCode(), kLocalPresetInvalidName) << name;
    }
    // Looks where two of the names would have led: "../x" to a file beside the user folder, "a/b"
    // to a new subfolder in it.
    EXPECT_FALSE(fs::exists(User().parent_path() / "x.env"));
    EXPECT_FALSE(fs::exists(User() / "a"));

    EXPECT_FALSE(manager.RemovePreset(0));
    EXPECT_EQ(manager.GetErrorText(), "Removing factory presets is not allowed.");
    EXPECT_TRUE(fs::exists(Factory() / "Locked.env"));

    // A file of the same name under another root of the resource lookup stays.
    const std::string twin = mTree.Touch("bundle/resources/Gone.env", PresetText(0, ""));
    ASSERT_TRUE(manager.SavePreset("Gone", 0, false));
    ASSERT_EQ(manager.GetUserList(), (std::vector<std::string>{"Gone"}));
    // "Locked" holds index 0 as the one factory preset, so the user preset "Gone" is index 1. The
    // removal updates the list as well as the disk.
    EXPECT_TRUE(manager.RemovePreset(1));
    EXPECT_TRUE(manager.GetUserList().empty());
    EXPECT_FALSE(fs::exists(User() / "Gone.env"));
    EXPECT_TRUE(fs::exists(twin));
}

// Compares a whole saved file character by character, then repeats saving and loading under a
// locale that writes decimals with a comma.
TEST_F(LocalPresetsTest, WritesTheGoldenTextInEveryLocale)
{
    mTree.MakeDir("bundle/resources/env/Factory");
    // The verbose option adds "param-name", and "mapped-value" for the continuous parameter. The
    // blob has no mapped value, so that attribute is absent from its line.
    LocalPresetManager& manager = Make(R"(verbose-save="1")", R"(<controlled-block><controlled param="P0"/>
                                        <controlled param="Blob"/></controlled-block>)");
    mFixture.mTable.SetValue(kFirstContinuous, 0.25f);
    ASSERT_TRUE(manager.SavePreset("Gold", 0, false));
    EXPECT_EQ(Read(User() / "Gold.env"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<protection flag=\"User\"/>\n"
              "\t<size nb-params=\"2\"/>\n"
              "\t<param param-name=\"P0\" mapped-value=\"50.000000\" id=\"0\" value=\"0.250000\"/>\n"
              "\t<param param-name=\"Blob\" id=\"1\" value=\"CQkJCQ==\"/>\n</rootnode>\n\n");

    const char* comma = nullptr;
    // The names of installed locales differ between systems, so several are tried. A call that
    // fails leaves the current locale unchanged and the loop goes on to the next name.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name) != nullptr)
        {
            comma = name;
            break;
        }
    // Skips just the second half: the text comparison above has already run, and no locale has
    // been changed at this point.
    if (comma == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";
    ASSERT_TRUE(manager.SavePreset("Comma", 0, false));
    // Moves the parameter away from the saved 0.25, so that the load has something to restore.
    mFixture.mTable.SetValue(kFirstContinuous, 0.9f);
    // With no factory presets, "Comma" is index 0 and "Gold" is index 1, so this reads the text
    // checked above while the comma locale is active. A parser following the locale would stop at
    // the point and give 0 instead of 0.25.
    const bool loaded = manager.LoadPreset(1, 0);
    // Resets the locale before the check on `loaded`, because a failed ASSERT leaves the function
    // and the comma locale would then stay on for later tests.
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(Value(0), 0.25f);
}

TEST_F(LocalPresetsTest, LoadsInWorkingOrderAndResetsOnlyWhatTheFileLeavesOut)
{
    mTree.Touch("bundle/resources/env/Factory/Four.env",
                PresetText(4, R"(<param value="0.2"/><param value="0.3"/><param value="0.4"/><param value="0.6"/>)"));
    // The ids name positions in the working list and not parameter ids. Position 1 is 201 and
    // position 4 is 203.
    mTree.Touch("bundle/resources/env/Factory/Gaps.env", PresetText(2, R"(<param id="1" value="0.7"/><param id="4" value="0.8"/>)"));
    LocalPresetManager& manager = Make(R"(prioritary-param="1")");
    ASSERT_TRUE(manager.InitParamIdsFromTarget(0));
    // The parameter at index 1 of each view, 201 and 204, goes ahead of the rest, with the later
    // view's one in front. The others keep their order.
    EXPECT_EQ(manager.GetWorkingIds(), (std::vector<std::int32_t>{204, 201, 200, 202, 203, 205}));
    // The manager has a single block, so 0 is its only target and 1 is out of range.
    EXPECT_FALSE(manager.InitParamIdsFromTarget(1));
    EXPECT_EQ(manager.GetErrorText(), "Could not load/save parameters.");

    EmissionRecorder loading;
    loading.Connect(manager, "LocalPresetLoading");
    ASSERT_TRUE(manager.LoadPreset(0, 0));
    // The signal fires twice for one load, with 1 at the start and 0 at the end.
    EXPECT_EQ(loading.values, (std::vector<std::string>{"1", "0"}));
    // Four entries into six positions: 204, 201, 200, 202 loaded, 203 and 205 reset.
    EXPECT_FLOAT_EQ(Value(4), 0.2f);
    // The fourth entry, 0.6, belongs to the fourth id of the working list, which is 202 and
    // therefore Value(2).
    EXPECT_FLOAT_EQ(Value(2), 0.6f);
    EXPECT_FLOAT_EQ(Value(3), 0.5f);
    EXPECT_FLOAT_EQ(Value(5), 0.5f);
    EXPECT_EQ(FakeParameterController(mFixture.mTable, kName, nullptr).GetDataText(), "Four");

    // Positions 1 and 4 named: they keep their values, the others go to the defaults.
    ASSERT_TRUE(manager.LoadPreset(1, 0));
    EXPECT_FLOAT_EQ(Value(1), 0.7f);
    // Position 4 of the working list is 203, so 0.8 arrives in Value(3). Value(4) is parameter 204
    // at position 0, which the file does not name, and it falls back to 0.5.
    EXPECT_FLOAT_EQ(Value(3), 0.8f);
    EXPECT_FLOAT_EQ(Value(4), 0.5f);
}

TEST_F(LocalPresetsTest, ALoadIsOneUndoStepNamedAfterThePreset)
{
    mTree.Touch("bundle/resources/env/Factory/Warm.env", PresetText(1, R"(<param value="0.9"/>)"));
    NamingPresets presets;
    // Gives the generator a preset manager with the recording history, so that the groups opened
    // by a load can be read back from `presets`.
    mFixture.mGenerator.mPresets = &presets;
    const struct
    {
        // Without a description the step is called "Load" followed by the preset name; with one,
        // the description takes the place of "Load". The reverse flag changes how the group is
        // opened and not its name.
        std::string attributes, name;
        bool reverse;
    } cases[] = {{"", "Load Warm", false},
                 {R"(history-description="Envelope preset")", "Envelope preset Warm", false},
                 {R"(reverse-undo="1")", "Load Warm", true}};
    for (const auto& c : cases)
    {
        LocalPresetManager& manager = Make(c.attributes);
        // The history is shared by all three cases, so the names kept from the case before must go
        // first.
        presets.mUndo.mBegun.clear();
        presets.mUndo.mReverse.clear();
        ASSERT_TRUE(manager.LoadPreset(0, 0));
        EXPECT_EQ(presets.mUndo.mBegun, std::vector<std::string>{c.name}) << c.attributes;
        EXPECT_EQ(presets.mUndo.mReverse, std::vector<bool>{c.reverse}) << c.attributes;
        EXPECT_FALSE(presets.mUndo.IsNamedTransactionOpen()) << "the group is closed";
    }
    // `presets` is a local and dies before the fixture, so the generator must not keep pointing at
    // it.
    mFixture.mGenerator.mPresets = nullptr;
}

TEST_F(LocalPresetsTest, PagingSlotsStayInsideTheList)
{
    mTree.Touch("bundle/resources/env/Factory/One.env", PresetText(1, R"(<param value="0.9"/>)"));
    mTree.Touch("bundle/resources/env/Factory/Two.env", PresetText(1, R"(<param value="0.3"/>)"));
    LocalPresetManager& manager = Make();
    // Fetches a slot by name and casts it to a function of signature F. The cast needs the exact
    // type and throws on any other, so a changed slot signature fails the test. F cannot be
    // deduced, hence the spelled-out operator() in the calls.
    const auto slot = [&manager]<class F>(const char* name) {
        SignalSlotEntry entry;
        EXPECT_TRUE(manager.GetSlot(name, entry)) << name;
        return boost::any_cast<std::function<F>>(entry.value);
    };
    // Nothing has been loaded yet, so the current index is still 0. Going back from there wraps to
    // 1, which is "Two" with the value 0.3.
    slot.operator()<void()>("LoadPrevious")();
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 1) << "from index 0 to the last preset";
    EXPECT_FLOAT_EQ(Value(0), 0.3f);
    const auto loadIdx = slot.operator()<void(int)>("LoadIdx");
    // With two presets the valid indices are 0 and 1, so these are the nearest values on either
    // side.
    for (const int outside : {-1, 2})
    {
        // No preset here holds 0.6, so the value surviving the call shows that nothing was loaded.
        mFixture.mTable.SetValue(kFirstContinuous, 0.6f);
        loadIdx(outside);
        EXPECT_FLOAT_EQ(Value(0), 0.6f) << outside;
        EXPECT_EQ(manager.GetCurrentPresetIndex(), 1) << outside;
    }
    loadIdx(0);
    EXPECT_FLOAT_EQ(Value(0), 0.9f);
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 0);
    loadIdx(1);
    slot.operator()<void()>("LoadPrevious")();
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 0) << "from index 1 to index 0";
    EXPECT_FLOAT_EQ(Value(0), 0.9f);
}

TEST_F(LocalPresetsTest, WithoutPresetsLoadPreviousFailsAsAnIndexOutOfBoundsAndLoadNextDoesNothing)
{
    mTree.MakeDir("bundle/resources/env/Factory");
    LocalPresetManager& manager = Make();
    EmissionRecorder loading;
    loading.Connect(manager, "LocalPresetLoading");
    LogCapture log({kLocalPresetChannel});
    SignalSlotEntry previous;
    ASSERT_TRUE(manager.GetSlot("LoadPrevious", previous));
    // With an empty list the call still starts a load, which fails. The loading signal is
    // therefore sent for both start and end, and listeners are not left waiting.
    boost::any_cast<std::function<void()>>(previous.value)();
    EXPECT_EQ(loading.values, (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(manager.GetErrorCode(), kLocalPresetFileNotFound);
    EXPECT_EQ(log.CountMessage(kLocalPresetChannel, CLog::kError, " Preset idx out of bounds."), 1u);
    SignalSlotEntry next;
    ASSERT_TRUE(manager.GetSlot("LoadNext", next));
    // Only the signal record is emptied. The log keeps its one line, so the count of 1 at the end
    // shows that the second slot added none.
    loading.values.clear();
    boost::any_cast<std::function<void()>>(next.value)();
    EXPECT_TRUE(loading.values.empty()) << "no load started";
    EXPECT_EQ(log.CountMessage(kLocalPresetChannel, CLog::kError, " Preset idx out of bounds."), 1u);
}

TEST_F(LocalPresetsTest, HandlersComeFromEveryHandlerAttributeSplitAtCommasAndNoneMeansNoNames)
{
    Handler second, third;
    mFixture.mShared.mComponents["H2"] = &second;
    mFixture.mShared.mComponents["H3"] = &third;
    {
        // The attribute appears twice, once with two names joined by a comma, so both ways of
        // naming several handlers are tested together.
        LocalPresetManager& manager = Make("", "", nullptr, R"(handler="Browser,H2" handler="H3")");
        // Drops names noted while the manager was made, so that the expected list holds just the
        // change that follows.
        mHandler.mNames.clear();
        mFixture.SetData(kName, "Warm");
        for (const Handler* handler : {&mHandler, &second, &third})
        {
            EXPECT_EQ(handler->mNames, (std::vector<std::string>{"0:Warm"}));
            EXPECT_EQ(handler->GetLocalPresetManager(), &manager);
        }
        EXPECT_EQ(manager.GetTargetPresetName(0), "Warm");
    }
    // Empties the fixture's containers, so the manager with three handlers is gone before one
    // without any is made on the same preset-name parameter.
    mFixture.mShared.mActions.clear();
    mFixture.mOwned.clear();
    LocalPresetManager& alone = Make("", "", nullptr, "");
    mFixture.SetData(kName, "Cold");
    EXPECT_EQ(alone.GetTargetPresetName(0), "") << "without handlers a name change does nothing";
}

TEST_F(LocalPresetsTest, AParamWithoutValueEndsTheLoadWithoutAnErrorCode)
{
    // The declared count matches the two entries, so the file passes the size check and the
    // missing value is what ends the load.
    mTree.Touch("bundle/resources/env/Factory/Cut.env", PresetText(2, R"(<param value="0.9"/><param/>)"));
    LocalPresetManager& manager = Make();
    mFixture.mTable.SetValue(kFirstContinuous, 0.6f);
    EXPECT_FALSE(manager.LoadPreset(0, 0));
    EXPECT_EQ(manager.GetErrorCode(), kLocalPresetNoError);
    // The first entry is valid with 0.9, yet the parameter keeps 0.6. The values are applied after
    // the whole file has been read, not entry by entry.
    EXPECT_FLOAT_EQ(Value(0), 0.6f) << "nothing written";
}

TEST_F(LocalPresetsTest, AListedUserFileThatCannotBeReadIsNotRemoved)
{
    mTree.MakeDir("bundle/resources/env/Factory");
    const std::string bad = mTree.Touch("ProgramData/Corvane/Shared/Tessaro3/env/User/Bad.env", "no xml at all");
    LocalPresetManager& manager = Make();
    // The list goes by file names and does not look inside, so a file without any XML is still
    // listed.
    ASSERT_EQ(manager.GetUserList(), (std::vector<std::string>{"Bad"}));
    // A removal has to read the file's protection flag first. When that fails the file stays on
    // disk and its name stays in the list.
    EXPECT_FALSE(manager.RemovePreset(0));
    EXPECT_TRUE(fs::exists(bad));
    EXPECT_EQ(manager.GetUserList(), (std::vector<std::string>{"Bad"}));
}

// Each file that cannot be used, and each odd entry, leaves its own line on the channel.
TEST_F(LocalPresetsTest, ReadFailuresLogTheirTexts)
{
    const struct
    {
        const char* name;
        std::string content;
        bool loads;
        int code;
        std::string line;
    } cases[] = {
        {"NoSize", R"(<?xml version="1.0"?><rootnode><param value="1"/></rootnode>)", false, kLocalPresetCorrupted,
         " Invalid preset : no size node found."},
        {"BadSize", R"(<?xml version="1.0"?><rootnode><size/><param value="1"/></rootnode>)", false,
         kLocalPresetCorrupted, " Invalid preset : invalid size node format."},
        {"Count", PresetText(2, R"(<param value="1"/>)"), false, kLocalPresetCorrupted,
         " Invalid preset : inconsistent nb of param between size node and param nodes."},
        {"Unreadable", "no xml at all", false, kLocalPresetCannotOpen, ""},
        // The working order puts P1 first, so Blob is at position 1 but bound first.
        {"BadData", PresetText(1, R"(<param id="1" value="A!EC"/>)"), true, kLocalPresetNoError,
         " Error while reading preset (bad data for param index 1 - name Blob)"},
    };
    for (const auto& c : cases)
        mTree.Touch(std::string("bundle/resources/env/Factory/") + c.name + ".env", c.content);
    LocalPresetManager& manager =
        Make(R"(prioritary-param="1")", R"(<controlled-block><controlled param="Blob"/><controlled name="First"/></controlled-block>)");
    ASSERT_TRUE(manager.InitParamIdsFromTarget(0));
    // The block binds the blob first, but the prioritary parameter 201 goes ahead of it. Id 1 in
    // the "BadData" file thus means the blob, and the log line counts positions the same way.
    ASSERT_EQ(manager.GetWorkingIds(), (std::vector<std::int32_t>{201, kBlob, 200, 202}));
    const std::vector<std::string> names = manager.GetFactoryList();
    for (const auto& c : cases)
    {
        // The list is sorted and the cases are not, so each index is looked up by name. It can be
        // passed straight to the load because factory presets come first in the numbering.
        const auto at = std::find(names.begin(), names.end(), c.name);
        ASSERT_NE(at, names.end()) << c.name;
        LogCapture log({kLocalPresetChannel});
        // Damaged data in one entry does not end the load: "BadData" logs its line and still
        // returns true with no error code, while the other four cases fail.
        EXPECT_EQ(manager.LoadPreset(static_cast<int>(at - names.begin()), 0), c.loads) << c.name;
        EXPECT_EQ(manager.GetErrorCode(), c.code) << c.name;
        // An empty text in the table stands for the file's full path, which is what gets logged
        // when the file cannot be parsed. The path depends on the temporary folder and so cannot
        // be written in the table.
        const std::string line = c.line.empty() ? (Factory() / (std::string(c.name) + ".env")).string() : c.line;
        EXPECT_TRUE(log.HasMessage(kLocalPresetChannel, CLog::kError, line)) << c.name;
    }
}

// Removal follows the file's own "flag": "Factory" forbids it even in the user folder, an unknown
// flag is logged and taken as "User".
TEST_F(LocalPresetsTest, TheProtectionFlagDecidesARemoval)
{
    mTree.MakeDir("bundle/resources/env/Factory");
    mTree.Touch("ProgramData/Corvane/Shared/Tessaro3/env/User/Marked.env", PresetText(0, "", "Factory"));
    mTree.Touch("ProgramData/Corvane/Shared/Tessaro3/env/User/Odd.env", PresetText(0, "", "Odd"));
    LocalPresetManager& manager = Make();
    ASSERT_EQ(manager.GetUserList(), (std::vector<std::string>{"Marked", "Odd"}));
    EXPECT_FALSE(manager.RemovePreset(0));
    EXPECT_EQ(manager.GetErrorCode(), kLocalPresetFactoryRemoval);
    EXPECT_TRUE(fs::exists(User() / "Marked.env"));
    LogCapture log({kLocalPresetChannel});
    // "Odd" is still index 1, because the refused removal before it left the list unchanged.
    EXPECT_TRUE(manager.RemovePreset(1));
    EXPECT_TRUE(log.HasMessage(kLocalPresetChannel, CLog::kError, " Unkonwn protection flag. Set to User by default"));
    EXPECT_FALSE(fs::exists(User() / "Odd.env"));
}

TEST_F(LocalPresetsTest, ControlledEntriesNeedOneOfNameOrParamAndMayTakeDescendants)
{
    const struct
    {
        const char* block;
        std::string error;
    } refused[] = {
        {R"(<controlled name="First" param="P0"/>)", "lpm: controlled can't have both 'name' and 'param' attribute."},
        {R"(<controlled/>)", "lpm: controlled requires either 'name' or 'param' attribute."},
    };
    for (const auto& c : refused)
        ExpectLocatedText(
            ErrorOf([&] { Make("", std::string("<controlled-block>") + c.block + "</controlled-block>"); }),
            c.error, "actions/LocalPresetManager");
    // A missing path and an empty path are different errors: the first is caught as an absent
    // attribute, the second by a check on the value.
    for (const auto& [attributes, error] : std::vector<std::pair<std::string, std::string>>{
             {R"(path="env")", "Attribute (extension) required not defined"},
             {R"(extension="env")", "Attribute (path) required not defined"},
             {R"(extension="env" path="")", "Local Preset Manager : The preset path is empty."}})
        ExpectLocatedText(ErrorOf([&] {
                              // Adds the manager directly, since Make() writes both "extension"
                              // and "path" itself and could not leave one out.
                              mFixture.Add<LocalPresetManager>(
                                  "<localpresetmanager title=\"lpm\" " + attributes + "/>",
                                  [](const XmlNode* element, const std::string& title, SShared& shared) {
                                      return LocalPresetManager::Create(element, title, shared, nullptr);
                                  });
                          }),
                          error, "actions/LocalPresetManager");

    // A panel holding one view and, deeper, the other: itself no view, "recursive" takes its
    // descendants depth first in child order.
    juce::Component inner;
    // Adding a child does not pass ownership on, so the fixture's pointers still own both views.
    inner.addChildComponent(mFirstView.get());
    SmartComponent panel("Panel");
    panel.addChildComponent(mSecondView.get());
    panel.addChildComponent(inner);
    mFixture.mShared.mComponents["Panel"] = &panel;
    // Without "recursive" a component that is no view adds nothing, and neither does an unknown
    // name. Both are passed over without an error, and the target exists with an empty list.
    LocalPresetManager& flat = Make("", R"(<controlled-block><controlled name="Panel"/><controlled name="Nothing"/></controlled-block>)");
    ASSERT_TRUE(flat.InitParamIdsFromTarget(0));
    EXPECT_TRUE(flat.GetWorkingIds().empty());
    LocalPresetManager& deep = Make("", R"(<controlled-block><controlled name="Panel" recursive="1"/></controlled-block>)");
    ASSERT_TRUE(deep.InitParamIdsFromTarget(0));
    // The second view is the panel's first child and the first view sits inside its second child,
    // so ids 203 to 205 come before 200 to 202.
    EXPECT_EQ(deep.GetWorkingIds(), (std::vector<std::int32_t>{203, 204, 205, 200, 201, 202}));
    // The panel is a local, so its entry has to go before the pointer in the map becomes invalid.
    mFixture.mShared.mComponents.erase("Panel");
}

// The texts the manager shows for its error codes; a code outside the list has none.
TEST(LocalPresetErrors, EveryCodeHasItsText)
{
    const struct
    {
        int code;
        const char* text;
    } cases[] = {{kLocalPresetNoError, "No error."},
                 {kLocalPresetBadTarget, "Could not load/save parameters."},
                 {kLocalPresetFileNotFound, "File not found."},
                 {kLocalPresetCannotOpen, "Could not open file."},
                 {kLocalPresetCorrupted, "Corrupted file."},
                 {kLocalPresetCannotRead, "Could not read file."},
                 {kLocalPresetExisting, "Preset already existing. Please choose another name."},
                 {kLocalPresetCannotCreate, "Could not create file."},
                 {kLocalPresetInvalidName, "Invalid file name."},
                 {kLocalPresetCannotWrite, "Could not write in file."},
                 {kLocalPresetFactoryRemoval, "Removing factory presets is not allowed."},
                 {-1, ""},
                 {11, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetLocalPresetErrorText(c.code), c.text) << c.code;
}

// Every name of "handler" must be a registered handler component.
TEST_F(LocalPresetsTest, AHandlerThatIsNoHandlerIsRefused)
{
    // "First" is registered but is a view, which gives the wrong-type text; "Nobody" is not
    // registered at all. The two situations have separate messages.
    const struct
    {
        const char* handler;
        const char* error;
    } cases[] = {
        {"First", "[Local Preset Manager] Mandatory component First has wrong type. Must be a GuiHandler."},
        {"Nobody", "[Local Preset Manager] Mandatory component Nobody not found. Must be a GuiHandler."},
    };
    for (const auto& c : cases)
    {
        // Make() also adds its standard handler "Browser", which is valid. One good handler is
        // thus not enough to make up for a bad one.
        const std::string error = ErrorOf([&] { Make(std::string("handler=\"") + c.handler + "\""); });
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(LocalPresetsTest, AHandlerSharedByTwoManagersMayGoFirst)
{
    // Owned by the test alone, so that it can be destroyed while both managers are still alive.
    auto handler = std::make_unique<Handler>();
    mFixture.mShared.mComponents["Shared"] = handler.get();
    const auto make = [&](const std::string& title) -> LocalPresetManager& {
        return mFixture.Add<LocalPresetManager>(
            R"(<localpresetmanager title=")" + title + R"(" extension="env" path="env" handler="Shared">)"
                R"(<controlled-block preset-name-param="Name"><controlled name="First"/></controlled-block>)"
                R"(</localpresetmanager>)",
            [](const XmlNode* element, const std::string& name, SShared& shared) {
                return LocalPresetManager::Create(element, name, shared, nullptr);
            });
    };
    make("one");
    LocalPresetManager& two = make("two");
    // A handler remembers a single manager, and the last one created takes the place of the first.
    EXPECT_EQ(handler->GetLocalPresetManager(), &two);
    mFixture.SetData(kName, "Restored");
    // Both managers watch the same preset-name parameter and each passes the change on, so one
    // change gives two equal notices.
    EXPECT_EQ(handler->mNames, (std::vector<std::string>{"0:Restored", "0:Restored"}));
    // The map entry goes first, so it never points to a destroyed handler.
    mFixture.mShared.mComponents.erase("Shared");
    handler.reset();
    mFixture.SetData(kName, "Again"); // neither manager reaches the handler that is gone
    EXPECT_EQ(FakeParameterController(mFixture.mTable, kName, nullptr).GetDataText(), "Again");
}

TEST_F(LocalPresetsTest, ValuesThatAreNotFiniteAreRefusedAndTheRestClamped)
{
    mTree.Touch("bundle/resources/env/Factory/Odd.env",
                PresetText(6, R"(<param id="0" value="nan"/><param id="1" value="inf"/><param id="2" value="-inf"/>)"
                              R"(<param id="3" value="1.5"/><param id="4" value="-0.5"/><param id="5" value="0.3"/>)"));
    LocalPresetManager& manager = Make();
    // Starts from 0.9, which is neither a default nor a limit. The expected 0.5, 1.0 and 0.0 can
    // then only come from the load.
    for (int position = 0; position < 6; ++position)
        mFixture.mTable.SetValue(kFirstContinuous + position, 0.9f);
    LogCapture log({kLocalPresetChannel});
    ASSERT_TRUE(manager.LoadPreset(0, 0));
    const std::vector<float> expected = {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.3f}; // refused ones take the default
    for (int position = 0; position < 6; ++position)
        EXPECT_FLOAT_EQ(Value(position), expected[static_cast<std::size_t>(position)]) << position;
    // Counts lines that contain the text somewhere, because the full lines hold more than these
    // fragments.
    const auto count = [&log](const std::string& text) {
        const std::vector<std::string> lines = log.Lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("not a finite value"), 3) << "one line per entry";
    // These are 1.5, brought down to 1.0, and -0.5, brought up to 0.0. The value 0.3 is in range
    // and logs nothing.
    EXPECT_EQ(count("out of range"), 2);
}

TEST_F(LocalPresetsTest, SavesTheShownViewsUnderTheirFullPositions)
{
    mTree.MakeDir("bundle/resources/env/Factory");
    LocalPresetManager& manager = Make(R"(save-only-shown-targets="1")");
    // Hiding the first view leaves three parameters to save. Their ids stay 3, 4 and 5 as in the
    // complete list, so a later load finds the right places whatever is visible then.
    mFirstView->setVisible(false);
    mSecondView->setVisible(true);
    mFixture.mTable.SetValue(kFirstContinuous + 3, 0.7f);
    ASSERT_TRUE(manager.SavePreset("Shown", 0, false));
    const std::string text = Read(User() / "Shown.env");
    EXPECT_NE(text.find(R"(nb-params="3")"), std::string::npos);
    EXPECT_NE(text.find(R"(id="3" value="0.700000")"), std::string::npos) << text;
    EXPECT_EQ(text.find(R"(id="0")"), std::string::npos);

    // Changes one parameter the file names and one it does not, so both outcomes of the load can
    // be seen.
    mFixture.mTable.SetValue(kFirstContinuous + 3, 0.2f);
    mFixture.mTable.SetValue(kFirstContinuous, 0.9f);
    ASSERT_TRUE(manager.LoadPreset(0, 0));
    EXPECT_FLOAT_EQ(Value(3), 0.7f) << "a position the file names keeps its loaded value";
    // The first view is still hidden here. Visibility narrows what a save writes, but a load
    // covers the hidden parameters too and resets them.
    EXPECT_FLOAT_EQ(Value(0), 0.5f) << "one it does not name goes to its default";
}

TEST_F(LocalPresetsTest, RefusesALoadInsideALoadAndPagesWithWrapping)
{
    mTree.Touch("bundle/resources/env/Factory/One.env", PresetText(1, R"(<param value="0.9"/>)"));
    mTree.Touch("bundle/resources/env/Factory/Two.env", PresetText(1, R"(<param value="0.3"/>)"));
    LocalPresetManager& manager = Make();
    SignalSlotEntry signal;
    ASSERT_TRUE(manager.GetSignal("LocalPresetLoading", signal));
    std::vector<bool> nested;
    // Asked for at the start and at the end of the running load: both refused.
    boost::signals2::scoped_connection nesting =
        boost::any_cast<boost::signals2::signal<void(int)>*>(signal.value)->connect(
            [&](int) {
                // The limit stops endless recursion: a nested load that was accepted would send
                // the signal again and return to this line.
                if (nested.size() < 2) // an accepted one would come back here
                    nested.push_back(manager.LoadPreset(1, 0));
            });
    ASSERT_TRUE(manager.LoadPreset(0, 0));
    EXPECT_EQ(nested, (std::vector<bool>{false, false}));
    EXPECT_FLOAT_EQ(Value(0), 0.9f);
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 0);
    // The paging below loads presets too, and each of those loads would call the lambda again.
    nesting.disconnect();

    SignalSlotEntry next;
    ASSERT_TRUE(manager.GetSlot("LoadNext", next));
    const auto loadNext = boost::any_cast<std::function<void()>>(next.value);
    // The load above left the index at 0, so this goes to 1, and the next call passes the end of
    // the two presets and returns to 0.
    loadNext();
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 1);
    loadNext();
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 0) << "wraps";

    // A restored preset-name parameter reaches the handlers.
    mHandler.mNames.clear();
    mFixture.SetData(kName, "Restored");
    EXPECT_EQ(mHandler.mNames, (std::vector<std::string>{"0:Restored"}));
    EXPECT_EQ(mHandler.GetLocalPresetManager(), &manager);
}

// A load that cannot start, or whose file went away, ends with its own code and line.
TEST_F(LocalPresetsTest, ALoadThatCannotStartLogsWhy)
{
    mTree.Touch("bundle/resources/env/Factory/Here.env", PresetText(1, R"(<param value="0.9"/>)"));
    const std::string gone = mTree.Touch("bundle/resources/env/Factory/Gone.env", PresetText(1, R"(<param value="0.9"/>)"));
    LocalPresetManager& manager = Make();
    ASSERT_EQ(manager.GetFactoryList(), (std::vector<std::string>{"Gone", "Here"}));
    fs::remove(gone); // the list keeps the name until the next rebuild
    // In the first case the index is valid and only the target is wrong. The last case logs two
    // lines but keeps the code of the first problem, so the later empty path does not replace it.
    const struct
    {
        int index, target, code;
        std::vector<std::string> lines;
    } cases[] = {
        {1, 1, kLocalPresetBadTarget, {" Trying to set param ids from an out of bounds target"}},
        {0, 0, kLocalPresetCorrupted, {" OpenPreset : specified path is empty."}},
        {2, 0, kLocalPresetFileNotFound, {" Preset idx out of bounds.", " OpenPreset : specified path is empty."}},
    };
    for (const auto& c : cases)
    {
        LogCapture log({kLocalPresetChannel});
        // Sets a value that no file here holds, so a failed load that still wrote something would
        // show.
        mFixture.mTable.SetValue(kFirstContinuous, 0.6f);
        EXPECT_FALSE(manager.LoadPreset(c.index, c.target)) << c.index;
        EXPECT_EQ(manager.GetErrorCode(), c.code) << c.index;
        EXPECT_FLOAT_EQ(Value(0), 0.6f) << c.index;
        // The exact number of lines is checked as well, so an extra message fails the test even
        // when the expected ones are present.
        EXPECT_EQ(log.LineCount(), c.lines.size()) << c.index;
        for (const std::string& line : c.lines)
            EXPECT_EQ(log.CountMessage(kLocalPresetChannel, CLog::kError, line), 1u) << c.index << line;
    }
}

// The preset manager hears that a local preset is loading for exactly as long as the load runs.
TEST_F(LocalPresetsTest, ThePresetManagerKnowsWhileALoadRuns)
{
    mTree.Touch("bundle/resources/env/Factory/One.env", PresetText(1, R"(<param value="0.9"/>)"));
    IPresetManager presets;
    LocalPresetManager& manager = Make("", "", &presets);
    SignalSlotEntry signal;
    ASSERT_TRUE(manager.GetSignal("LocalPresetLoading", signal));
    std::vector<bool> seen;
    boost::signals2::scoped_connection watching = boost::any_cast<boost::signals2::signal<void(int)>*>(signal.value)
                                                      ->connect([&](int) { seen.push_back(presets.IsLocalPresetLoading()); });
    // Index 0 loads and index 5 is out of range, so the flag is checked on the failing way out as
    // well.
    for (const int index : {0, 5})
    {
        seen.clear();
        manager.LoadPreset(index, 0);
        // The flag is set before the first signal is sent and cleared before the last, so a
        // listener sees true at the start and false at the end.
        EXPECT_EQ(seen, (std::vector<bool>{true, false})) << index;
        EXPECT_FALSE(presets.IsLocalPresetLoading()) << index;
    }
}

// "save-all-targets" makes every save and load cover the targets in their order.
TEST_F(LocalPresetsTest, SaveAllTargetsCoversEveryTarget)
{
    mTree.MakeDir("bundle/resources/env/Factory");
    const std::string blocks = R"(<controlled-block><controlled name="First"/></controlled-block>
                                  <controlled-block><controlled name="Second"/></controlled-block>)";
    const struct
    {
        const char* attributes;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"", {203, 204, 205}},
        {R"(save-all-targets="1")", {200, 201, 202, 203, 204, 205}},
    };
    for (const auto& c : cases)
    {
        LocalPresetManager& manager = Make(c.attributes, blocks);
        // Asks for target 1 in both cases. Normally that is the second view alone; with the
        // attribute the requested target no longer narrows the list, and the first view's ids come
        // in front.
        ASSERT_TRUE(manager.InitParamIdsFromTarget(1)) << c.attributes;
        EXPECT_EQ(manager.GetWorkingIds(), c.ids) << c.attributes;
    }
}

// Only parameters that take part in the states, or hold file paths, and are still bound to
// their own id are saved and loaded.
TEST_F(LocalPresetsTest, TheWorkingListDropsWhatTheStatesLeaveOut)
{
    mTree.MakeDir("bundle/resources/env/Factory");
    // Takes three parameters out of the states. The sample stays in the working list because it
    // holds a file path, while 201 and the blob drop out.
    mFixture.mGenerator.mOutOfStates = {201, kBlob, kSample};
    LocalPresetManager& manager = Make("", R"(<controlled-block><controlled name="First"/>
        <controlled param="Blob"/><controlled param="Sample"/><controlled param="P3"/></controlled-block>)");
    // Cleared right after creation, yet the list below still leaves the two out: the answer is
    // taken when the manager is made, not at each load.
    mFixture.mGenerator.mOutOfStates.clear();
    ASSERT_TRUE(manager.InitParamIdsFromTarget(0));
    EXPECT_EQ(manager.GetWorkingIds(), (std::vector<std::int32_t>{200, 202, kSample, 203}));

    // The controller of 202 now answers for another parameter.
    static_cast<FakeParameterController&>(manager.GetParameterController(202)).Rebind(kFirstContinuous + 5, &manager);
    // The list is built anew on each call, so the changed binding takes effect here and 202 drops
    // out without a new manager.
    ASSERT_TRUE(manager.InitParamIdsFromTarget(0));
    EXPECT_EQ(manager.GetWorkingIds(), (std::vector<std::int32_t>{200, kSample, 203}));
}

// The preset-name parameter keeps its size: a short name is padded with zeros, a long one cut.
TEST_F(LocalPresetsTest, ThePresetNameFitsItsParameter)
{
    mTree.MakeDir("bundle/resources/env/Factory");
    LocalPresetManager& manager = Make();
    const struct
    {
        std::string name, stored;
    } cases[] = {
        {"Pad", "Pad"},
        {"A name longer than its sixteen bytes", "A name longer th"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        // Fills all sixteen bytes with a visible letter first, so any byte the new name fails to
        // overwrite or clear shows up in the comparison.
        mFixture.mTable.SetData(kName, std::vector<std::uint8_t>(16, 'x'));
        manager.SetTargetPresetName(0, c.name);
        // The expected data is the cut text followed by zeros up to 16 bytes. The long name fills
        // all sixteen, so no closing zero remains after it.
        std::vector<std::uint8_t> expected(c.stored.begin(), c.stored.end());
        expected.resize(16, 0);
        EXPECT_EQ(mFixture.mTable.Find(kName)->mData, expected) << c.name;
    }
}

// A verbose save names the item of a parameter with item names.
TEST_F(LocalPresetsTest, AVerboseSaveWritesTheItemName)
{
    constexpr std::int32_t kShape = 213;
    // The stored value 0.75 lies in the upper half of a parameter with two items, so the second
    // name, "Hard", is expected. The "value" attribute still holds the number.
    mFixture.mTable.mRows[kShape] = {FakeParameter::Kind::Discrete, "Shape", 2, 0.75f, 0.0f, {}};
    mFixture.mTable.mItemNames[kShape] = {"Soft", "Hard"};
    mTree.MakeDir("bundle/resources/env/Factory");
    LocalPresetManager& manager = Make(R"(verbose-save="1")", R"(<controlled-block><controlled param="Shape"/></controlled-block>)");
    ASSERT_TRUE(manager.SavePreset("Items", 0, false));
    EXPECT_NE(Read(User() / "Items.env").find(R"(param-name="Shape" mapped-value="Hard" id="0" value="0.750000")"),
              std::string::npos)
        << Read(User() / "Items.env");
}

// An install whose bundle has no factory folder still lists, saves and loads user presets.
TEST_F(LocalPresetsTest, UserPresetsAreListedWithoutAFactoryFolder)
{
    mTree.Touch("ProgramData/Corvane/Shared/Tessaro3/env/User/Kept.env", PresetText(1, R"(<param value="0.9"/>)"));
    LocalPresetManager& manager = Make();
    // In this mode creating a manager does not make the factory folder, unlike the shared mode.
    EXPECT_FALSE(fs::exists(Factory()));
    EXPECT_TRUE(manager.GetFactoryList().empty());
    EXPECT_EQ(manager.GetUserList(), (std::vector<std::string>{"Kept"}));
    ASSERT_TRUE(manager.SavePreset("New", 0, false));
    EXPECT_EQ(manager.GetUserList(), (std::vector<std::string>{"Kept", "New"}));
    // With an empty factory list the numbering starts at the user presets, so index 0 is "Kept".
    ASSERT_TRUE(manager.LoadPreset(0, 0));
    EXPECT_FLOAT_EQ(Value(0), 0.9f);
}

} // namespace
