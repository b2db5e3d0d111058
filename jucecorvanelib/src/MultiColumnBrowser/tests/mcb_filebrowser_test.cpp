/*
 * Drives the file browser against a real temporary folder tree and checks the nodes it lists, the
 * files it touches, the popups it shows and the lines it logs. The fixture fills the tree and
 * points the Resources singleton at it; a test then adds its own files, builds the browser from
 * XML and acts on it. The folders are scanned and the list of user folders is read while the XML
 * is built, so files and list contents must be in place before that. A change on disk made later
 * shows after a rebuild. Parameters are simulated by writing bytes into a recording controller and
 * telling the browser to read them again.
 */
#include "helpers/MemoryBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBFileBrowser.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include "basictools/resources/Resources.h"
#include "basictools/resources/WritableFolder.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{
namespace
{

using test::MemoryBrowserGui;

// Display names of the direct children, in tree order, so one comparison checks both content and
// sorting. A null node gives an empty list just like a childless node, which is why the null check
// is a separate assertion where the difference matters.
std::vector<std::string> Names(const MCBTreeNode* node)
{
    std::vector<std::string> names;
    if (node)
        for (const MCBTreeNode* child : node->GetChildren())
            names.emplace_back(child->GetDisplayName());
    return names;
}

// Returns the bytes as they are on disk, so line ends can be compared too. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MCBFileBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder must exist before it becomes the resources folder, and the singleton must be
        // set before the first Build, which resolves "Sounds" below it.
        mTree.MakeDir("res");
        Resources::GetInstance().SetResourcesFolder(mTree.Path("res"));
        // Each entry stands for one rule: "Kit 10" and "Kit 2" for numeric sorting, "Loop.WAV" for
        // an extension in another case, "Loop.aif" for a refused file, "OnlyAif" for a folder left
        // with nothing to list, ".hidden" for dot folders and "Top.wav" for a file on the first
        // level.
        for (const char* file : {"res/Sounds/Factory/Zebra/a.wav", "res/Sounds/Factory/Aardvark/Kit 10.wav",
                                 "res/Sounds/Factory/Aardvark/Kit 2.wav", "res/Sounds/Factory/Aardvark/Loop.WAV",
                                 "res/Sounds/Factory/Aardvark/Loop.aif", "res/Sounds/Factory/OnlyAif/x.aif",
                                 "res/Sounds/Factory/.hidden/h.wav", "res/Sounds/User/Mine/Take.wav",
                                 "res/Sounds/Factory/Top.wav"})
            mTree.Touch(file);
        // Subfolders that carry the name of their own content folder get a fixed place in the
        // first column: "Factory" at the top and "User" at the bottom, even after the files.
        mTree.MakeDir("res/Sounds/Factory/Factory");
        // As "Factory" sorts first, this file becomes the first leaf of the whole tree. Tests that
        // expect a fallback to the first leaf therefore look for "f".
        mTree.Touch("res/Sounds/Factory/Factory/f.wav");
        mTree.MakeDir("res/Sounds/User/User");
        mTree.Touch("res/Sounds/User/User/u.wav");
    }
    // The singleton outlives the test, so the path to this test's temporary tree must not stay in
    // it.
    void TearDown() override { Resources::GetInstance().SetResourcesFolder(""); }

    // Returns the builder's message, where an empty string means success. The attributes are
    // pasted unchanged into the opening tag, so they must be well-formed XML and need a space
    // between them. The text input popup is built next to the browser because Save As uses it.
    std::string Build(const std::string& attributes)
    {
        return mGui.BuildComponents(R"(<MCBFileBrowser title="fb" x="0" y="0" w="600" h="300" root-folder="Sounds" )" +
                                    std::string(MemoryBrowserGui::kStrip) + attributes + ">" +
                                    MemoryBrowserGui::kStripChildren + MemoryBrowserGui::kTemplates +
                                    "</MCBFileBrowser>" +
                                    test::PopupXml("text-input-popup", "TextInputPopup", test::kTextInputEntryXml));
    }
    // Looks the component up by its title at each call. After a second Build, call this again
    // instead of using a reference obtained before it.
    MCBFileBrowser& Browser() { return dynamic_cast<MCBFileBrowser&>(*mGui.mBuilder->FindComponent("fb")); }
    MessagePopup& Popup() { return dynamic_cast<MessagePopup&>(*mGui.mBuilder->FindComponent("MessagePopup")); }

    // The trailing space lets another attribute be appended directly.
    static constexpr const char* kWav = R"(extensions=".wav" )";

    // Declared before mGui so that it is destroyed after it: the components go first, while the
    // folders they refer to still exist.
    TempTree mTree;
    MemoryBrowserGui mGui;
};

TEST_F(MCBFileBrowserTest, FactoryAndUserFormOneSortedLevel)
{
    ASSERT_EQ(Build(kWav), "");
    MCBFileBrowser& browser = Browser();
    // The root path is the resources folder itself with a closing slash, not the "Sounds" folder
    // below it.
    EXPECT_EQ(browser.GetRootPath(), mTree.Path("res") + "/");
    // "Mine" comes from the User content folder and stands between two Factory folders, which
    // shows that both content folders are merged into one level before sorting.
    EXPECT_EQ(Names(browser.GetRoot()),
              (std::vector<std::string>{"Factory", "Aardvark", "Mine", "Zebra", "Top", "User"}))
        << "Factory first, User last, folders before files; OnlyAif and .hidden are gone";
    // Index 0 is the "Factory" subfolder, so "Aardvark" is the second child.
    MCBTreeNode* aardvark = browser.GetRoot()->GetChildByIndex(1);
    // A plain character comparison would put "Kit 10" before "Kit 2", because '1' is less than
    // '2'. The digits are compared as numbers.
    EXPECT_EQ(Names(aardvark), (std::vector<std::string>{"Kit 2", "Kit 10", "Loop"})) << "Loop.aif is not listed";
    EXPECT_TRUE(aardvark->IsFactory());
    EXPECT_FALSE(browser.GetRoot()->GetChildByIndex(2)->IsFactory()) << "Mine lies in User";
    const MCBTreeNode* kit = aardvark->GetChildByIndex(0);
    // The display name drops the extension and the merged level hides the content folder, but the
    // full path keeps both and can be opened as it is.
    EXPECT_EQ(kit->GetFullPath(false), mTree.Path("res/Sounds/Factory/Aardvark/Kit 2.wav"));
    EXPECT_EQ(aardvark->GetIndexInParent(), 1u);
    EXPECT_EQ(kit->GetIndexInParent(), 0u) << "renumbered in the sorted order";
}

TEST_F(MCBFileBrowserTest, IgnoredFoldersByExactNameOrEverySubfolder)
{
    // The folder needs an accepted file inside, as a folder with nothing to list is left out
    // anyway and the cases below would prove nothing.
    mTree.Touch("res/Sounds/Factory/Aardvark/Deep/d.wav");
    const struct
    {
        // A list separated by semicolons; the single word "all" is a special value and not a
        // folder name.
        const char* ignore;
        std::vector<std::string> top;
        bool deep;
    } cases[] = {
        {"", {"Factory", "Aardvark", "Mine", "Zebra", "Top", "User"}, true},
        {"Zebra;Mine", {"Factory", "Aardvark", "Top", "User"}, true},
        {"Zebr;Min", {"Factory", "Aardvark", "Mine", "Zebra", "Top", "User"}, true}, // exact names only
        {"Deep", {"Factory", "Aardvark", "Mine", "Zebra", "Top", "User"}, false},    // at any depth
        {"all", {"Factory", "Aardvark", "Mine", "Zebra", "Top", "User"}, false},     // only the top folders
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ignore);
        ASSERT_EQ(Build(std::string(kWav) + R"(ignore-folder=")" + c.ignore + R"(")"), "");
        // With "all" the first column is unchanged: the word affects the subfolders of the listed
        // folders, not the listed folders themselves.
        EXPECT_EQ(Names(Browser().GetRoot()), c.top);
        const MCBTreeNode* aardvark = Browser().GetRoot()->FindByPath("Aardvark");
        ASSERT_NE(aardvark, nullptr);
        // Folders come before files, so "Deep" is in front when it is listed. When it is ignored
        // the front is "Kit 2".
        EXPECT_EQ(Names(aardvark).front() == "Deep", c.deep) << "folders first";
        EXPECT_EQ(Names(aardvark).back(), "Loop") << "the files of a listed folder stay";
    }
}

TEST_F(MCBFileBrowserTest, TheScanSkipsLinksAndLogsMissingFolders)
{
    // Both links point to content that would pass the extension filter, so only their being links
    // can keep them out of the list.
    std::filesystem::create_symlink(mTree.Path("res/Sounds/Factory/Top.wav"),
                                    mTree.Path("res/Sounds/Factory/Aardvark/Link.wav"));
    std::filesystem::create_directory_symlink(mTree.Path("res/Sounds/Factory/Zebra"),
                                              mTree.Path("res/Sounds/Factory/Aardvark/Linked"));
    // Removes a whole content folder, which must lead to a log line and must not stop the scan of
    // the other one.
    std::filesystem::remove_all(mTree.Path("res/Sounds/User"));
    const std::string gone = mTree.Path("gone");
    // The file name given in the attribute is resolved below the resources folder. The folder it
    // lists was not created.
    mTree.Touch("res/folders.json", R"({"user-folders": [")" + gone + R"("]})");
    // The messages come from the scan inside Build, so the capture has to begin before it.
    LogCapture log({"filesystem"});
    ASSERT_EQ(Build(std::string(kWav) + R"(user-folders-file="folders.json")"), "");
    EXPECT_EQ(Names(Browser().GetRoot()->FindByPath("Aardvark")), (std::vector<std::string>{"Kit 2", "Kit 10", "Loop"}))
        << "links are not followed";
    // The location is appended to the message without a separator, hence the expected text runs
    // straight from "tree" into the function name.
    EXPECT_TRUE(log.Contains("User not found on disk. Cannot create data tree"
                             "Corvane::JuceCorvaneLib::MCBFileBrowser::CreateDataTree"));
    EXPECT_TRUE(log.Contains("Folder " + gone + " not found on disk. Did not add it to the data-tree."
                             "Corvane::JuceCorvaneLib::MCBFileBrowser::CreateDataTree"));
    EXPECT_NE(Browser().GetRoot()->FindByPath("Aardvark"), nullptr) << "the other content folder is still read";
}

TEST_F(MCBFileBrowserTest, TheInitialNodeFromTheDefaultItemOrTheNameParameter)
{
    // A path parameter left empty: the default item below the root folder.
    ASSERT_EQ(Build(std::string(kWav) + R"(param="10" default-item="Sounds/Factory/Aardvark/Kit 10.wav" )"), "");
    // The default item is given relative to the resources folder, so its path includes the root
    // folder name "Sounds".
    ASSERT_NE(Browser().GetSelectedNode(), nullptr);
    EXPECT_EQ(Browser().GetSelectedNode()->GetDisplayName(), "Kit 10");
    // Reaching the default item counts as a proper choice; the fallback flag is kept for the
    // first-leaf case.
    EXPECT_FALSE(Browser().WasFallback());

    // Only a name parameter: the first leaf of that display name, else the first leaf.
    ASSERT_EQ(mGui.BuildComponents(
                  R"(<MCBFileBrowser title="fb" x="0" y="0" w="600" h="300" root-folder="Sounds" )" +
                  std::string(MemoryBrowserGui::kStrip) + kWav + ">" +
                  R"(<multiple_params param="-1" title="path"/><multiple_params param="12" title="name"/>)" +
                  MemoryBrowserGui::kStripChildren + MemoryBrowserGui::kTemplates + "</MCBFileBrowser>" +
                  test::PopupXml("text-input-popup", "TextInputPopup", test::kTextInputEntryXml)),
              "");
    // Id -1 leaves the path parameter unconnected while keeping its place in the list, so the
    // second entry, id 12, is the name parameter.
    MCBFileBrowser& named = Browser();
    auto& name = static_cast<DeclarativeUI::RecordingController&>(
        named.GetParameterControllerAt(named.GetParamIdxFromId(12)));
    // The controller only stores bytes and does not notify the browser, so each new name needs an
    // explicit SelectDefaultNode to be read.
    const auto withName = [&](const std::string& text) {
        name.mData.assign(text.begin(), text.end());
        named.SelectDefaultNode();
        return named.GetSelectedNode();
    };
    const MCBTreeNode* loop = withName("Loop");
    ASSERT_NE(loop, nullptr);
    // The name is matched against the display name, so "Loop" finds "Loop.WAV" without an
    // extension being given.
    EXPECT_EQ(loop->GetFullPath(false), mTree.Path("res/Sounds/Factory/Aardvark/Loop.WAV"));
    const MCBTreeNode* unknown = withName("Nothing");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetDisplayName(), "f") << "the first leaf";
}

// A user folder can go from the first column only; its content never. Other user content can
// go; factory content only in sound-design mode.
TEST_F(MCBFileBrowserTest, WhichEntriesCanBeDeleted)
{
    // Lies outside the resources folder, so the browser can show it only as an added user folder.
    const std::string outside = mTree.MakeDir("outside/Drums");
    mTree.Touch("outside/Drums/Snare.wav");
    ASSERT_EQ(Build(std::string(kWav) + R"(user-folders-file="folders.json")"), "");
    MCBFileBrowser& browser = Browser();
    browser.AddUserFolder(outside);
    // The expectation for factory entries follows the mode the process runs in, which lets the
    // test hold with sound-design mode on or off.
    const bool soundDesign = ReadSoundDesignModes().soundDesignMode;
    // "Drums" is an added user folder, "Mine" and "User" come from the User content folder,
    // "Aardvark" and "Top" from Factory.
    const std::map<std::string, bool> firstColumn{{"Drums", true}, {"Mine", true}, {"User", true},
                                                  {"Aardvark", soundDesign}, {"Top", soundDesign}};
    std::size_t seen = 0;
    const std::vector<MCBTreeNode*> top = browser.GetRoot()->GetChildren();
    for (std::size_t row = 0; row < top.size(); ++row)
    {
        const auto expected = firstColumn.find(top[row]->GetDisplayName());
        // Entries without an expectation, such as "Zebra", are skipped. The count after the loop
        // makes sure that none of the expected five was missing.
        if (expected == firstColumn.end())
            continue;
        ++seen;
        // Column 0 shows the children of the root, so a row in it equals the child index used
        // here.
        const MCBItemInfo info = browser.GetItemInfo(0, static_cast<std::int64_t>(row));
        EXPECT_EQ(info.name, expected->first);
        EXPECT_EQ(info.isDeletable, expected->second) << expected->first;
    }
    EXPECT_EQ(seen, firstColumn.size());

    // Children of the root have level 0. The level test keeps a deeper node of the same name from
    // being found instead.
    MCBTreeNode* drums = browser.GetRoot()->FindFirstMatching(
        [](const MCBTreeNode& n) { return n.GetLevel() == 0 && n.GetDisplayName() == "Drums"; });
    ASSERT_NE(drums, nullptr);
    ASSERT_NE(drums->GetChildByIndex(0), nullptr);
    // Selecting the file opens the column of its parent folder. Only then does column 1, row 0
    // refer to "Snare".
    browser.SelectNode(drums->GetChildByIndex(0), false, false);
    const MCBItemInfo inside = browser.GetItemInfo(1, 0);
    EXPECT_EQ(inside.name, "Snare");
    EXPECT_FALSE(inside.isDeletable) << "the content of a user folder";
    // As the entry is not factory content, its refusal comes from lying inside a user folder and
    // not from the factory rule.
    EXPECT_FALSE(inside.isFactory);
}

TEST_F(MCBFileBrowserTest, UserFolderSlots)
{
    const std::string outside = mTree.MakeDir("outside/Drums");
    mTree.Touch("outside/Drums/Snare.wav");
    ASSERT_EQ(Build(std::string(kWav) + R"(user-folders-file="folders.json")"), "");
    MCBFileBrowser& browser = Browser();
    // All five slot names must be accepted, though only the two for user folders are called here;
    // each slot is created before its call.
    for (const char* slot : {"AddUserFolder", "RemoveUserFolder", "Save", "SaveAs", "DeletePreSelected"})
        ASSERT_TRUE(browser.CreateSlot(slot)) << slot;
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(browser, "AddUserFolder", outside));
    ASSERT_EQ(browser.GetUserFolders().size(), 1u);
    // Searches again at each call, because adding or removing a folder rebuilds the tree and a
    // node pointer from before must not be reused.
    const auto drums = [&browser] {
        return browser.GetRoot()->FindFirstMatching(
            [](const MCBTreeNode& n) { return n.GetLevel() == 0 && n.GetDisplayName() == "Drums"; });
    };
    EXPECT_NE(drums(), nullptr) << "the tree is rebuilt with it";
    // The slot removes the folder at once. The question to the user belongs to AskRemoveNode and
    // is not part of this path.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(browser, "RemoveUserFolder", outside));
    EXPECT_TRUE(browser.GetUserFolders().empty());
    EXPECT_EQ(drums(), nullptr);
    // Only the entry in the list goes; the folder on disk is not the browser's to delete.
    EXPECT_TRUE(std::filesystem::exists(outside + "/Snare.wav"));
}

TEST_F(MCBFileBrowserTest, AMissingRootKeepsThePreviousTree)
{
    LogCapture log({"filesystem"});
    ASSERT_EQ(Build(kWav), "");
    MCBFileBrowser& browser = Browser();
    const MCBTreeNode* before = browser.GetRoot();
    ASSERT_NE(before, nullptr);
    // Copied as strings, so the later comparison does not depend on the nodes themselves.
    const std::vector<std::string> names = Names(before);
    std::filesystem::remove_all(mTree.Path("res"));

    browser.BuildDataTree();
    // The same pointer, not merely an equal tree: a failed build leaves the existing nodes in
    // place, and pointers to them stay usable.
    EXPECT_EQ(browser.GetRoot(), before);
    EXPECT_EQ(Names(browser.GetRoot()), names);
    // The root path ends with a slash and the message goes on without a space, so the text reads
    // ".../res/not found on disk".
    EXPECT_TRUE(log.Contains("Root folder " + browser.GetRootPath() +
                             "not found on disk. Cannot create data tree"
                             "Corvane::JuceCorvaneLib::MCBFileBrowser::CreateDataTree"));

    // Unlike BuildDataTree, a refresh does not hold on to the old tree when the scan fails, so the
    // pointer taken above must not be used after this.
    browser.RefreshData();
    ASSERT_NE(browser.GetRoot(), nullptr) << "without a tree to keep, an empty root";
    EXPECT_TRUE(Names(browser.GetRoot()).empty());
}

TEST_F(MCBFileBrowserTest, ExtensionsAttributes)
{
    LogCapture log({"gui"});
    // The legacy form is converted by dropping the star: "*.aif" becomes ".aif", while "wav" has
    // no star and is left out instead of being guessed at.
    ASSERT_EQ(Build(R"(wildcards="*.aif;wav")"), "");
    EXPECT_EQ(Browser().GetExtensions(), (std::vector<std::string>{".aif"})) << "pieces without * are dropped";
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning,
                               "fb MCBFileBrowser uses legacy attribute \"wildcards\", should be ported to "
                               "\"extensions\" and format should be adapted."));
    // An empty value is valid and turns the filter off. Even the dot folder is then listed, as the
    // check below shows.
    ASSERT_EQ(Build(R"(extensions="")"), "");
    EXPECT_TRUE(Browser().GetExtensions().empty());
    EXPECT_NE(Browser().GetRoot()->FindFirstMatching([](const MCBTreeNode& n) { return n.GetName() == ".hidden"; }),
              nullptr)
        << "without extensions every entry is listed";

    // Giving both attributes is a build error, reported in the returned text and not in the log.
    const std::string both = Build(R"(extensions=".wav" wildcards="*.wav")");
    EXPECT_NE(both.find("[MCBFileBrowser] cannot use both attributes 'wildcards' and 'extensions' together, prefer "
                        "using attribute extensions"),
              std::string::npos)
        << both;
    // An empty "extensions" beside "wildcards": the legacy warning first, then the refusal.
    log.Clear();
    const std::string emptyBoth = Build(R"(extensions="" wildcards="*.wav")");
    EXPECT_NE(emptyBoth.find("[MCBFileBrowser] cannot use both attributes"), std::string::npos) << emptyBoth;
    // The log was cleared before this build, so the warning found here cannot be the one from the
    // first build of the test.
    EXPECT_TRUE(log.HasMessage("gui", CLog::kWarning,
                               "fb MCBFileBrowser uses legacy attribute \"wildcards\", should be ported to "
                               "\"extensions\" and format should be adapted."));
    // The root folder has no default, so leaving it out fails the build with a message naming the
    // attribute.
    const std::string noRoot = mGui.BuildComponents(R"(<MCBFileBrowser title="fb" x="0" y="0" w="10" h="10"/>)");
    EXPECT_NE(noRoot.find("Attribute (root-folder) required not defined"), std::string::npos) << noRoot;
}

TEST_F(MCBFileBrowserTest, UserFoldersAreKeptInTheirListFile)
{
    const std::string outside = mTree.MakeDir("outside/Drums");
    mTree.Touch("outside/Drums/Snare.wav");
    ASSERT_EQ(Build(std::string(kWav) + R"(user-folders-file="folders.json")"), "");
    MCBFileBrowser& browser = Browser();
    browser.AddUserFolder(outside);
    // The closing slash is not part of the folder's identity; both spellings must end up as the
    // same entry.
    browser.AddUserFolder(outside + "/");
    ASSERT_EQ(browser.GetUserFolders().size(), 1u) << "a folder added twice is kept once";
    // The list is written when a folder is added, with no separate save step, so the file can be
    // read right away.
    const std::string file = browser.GetUserFoldersFilePath();
    EXPECT_NE(ReadAll(file).find(outside), std::string::npos);
    MCBTreeNode* drums = browser.GetRoot()->FindFirstMatching(
        [](const MCBTreeNode& n) { return n.GetLevel() == 0 && n.GetDisplayName() == "Drums"; });
    ASSERT_NE(drums, nullptr);
    // A user folder keeps its own place on disk as its full path, although it stands beside the
    // content folders in the tree.
    EXPECT_EQ(drums->GetFullPath(false), outside);

    // A missing folder is refused with the popup, and logged.
    Popup().setVisible(false);
    {
        // The capture is limited to this block, so only the refused folder can produce the line.
        LogCapture log({"filesystem"});
        browser.AddUserFolder(mTree.Path("missing"));
        EXPECT_TRUE(log.HasMessage("filesystem", CLog::kError,
                                   "Tried to add unsupported user path to MCB : " + browser.getName().toStdString() +
                                       ". Error path is : " + mTree.Path("missing")));
    }
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetTitle(), "User Folder Error");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(),
              "Hard drives cannot be added as a user folder.\nOnly folders containing audio files can be added.");
    EXPECT_EQ(browser.GetUserFolders().size(), 1u);

    // Removal asks, keeps the folder on disk and takes it out of the file.
    Popup().setVisible(false);
    // Asking changes nothing yet. The folder leaves the list when the first popup button is
    // clicked below, and after that click the node must not be used.
    browser.AskRemoveNode(drums);
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetTitle(), "Remove Folder");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(),
              "Are you sure you want to remove this folder (it will not be deleted from the disk) ?");
    Popup().OnButtonClicked(Popup().GetButtonComponent(0));
    EXPECT_TRUE(browser.GetUserFolders().empty());
    EXPECT_TRUE(std::filesystem::exists(outside + "/Snare.wav"));
    EXPECT_EQ(ReadAll(file).find(outside), std::string::npos);
}

TEST_F(MCBFileBrowserTest, ADriveRootIsAddedLikeAnyFolder)
{
    // "all" keeps the scan to the top of each folder, so the root's subfolders are not read.
    ASSERT_EQ(Build(std::string(kWav) + R"(ignore-folder="all" user-folders-file="folders.json")"), "");
    MCBFileBrowser& browser = Browser();
    Popup().setVisible(false);
    // The root exists and is a folder, so it is accepted like any other. The refusal text about
    // hard drives does not apply to it.
    browser.AddUserFolder("/");
    EXPECT_FALSE(Popup().isVisible()) << "a user who adds a drive root asks for it";
    ASSERT_EQ(browser.GetUserFolders().size(), 1u);
    EXPECT_EQ(browser.GetUserFolders().front(), std::filesystem::path("/"));
    // The quotes belong to the pattern: it matches an entry that is exactly "/" and not a slash
    // within a longer path.
    EXPECT_NE(ReadAll(browser.GetUserFoldersFilePath()).find(R"("/")"), std::string::npos) << "and it is saved";
}

TEST_F(MCBFileBrowserTest, ABrokenListFileIsKeptAside)
{
    // Must be written before Build, because the list file is read while the browser is created.
    mTree.Touch("res/folders.json", "{ not json");
    LogCapture log({"gui"});
    ASSERT_EQ(Build(std::string(kWav) + R"(user-folders-file="folders.json")"), "");
    EXPECT_TRUE(Browser().GetUserFolders().empty());
    // The unreadable content is put under a second name byte for byte, which frees the original
    // name for a new list.
    EXPECT_EQ(ReadAll(mTree.Path("res/folders.json.broken")), "{ not json");
    const std::string outside = mTree.MakeDir("outside/Keys");
    mTree.Touch("outside/Keys/k.wav");
    Browser().AddUserFolder(outside);
    // The next added folder starts a new, valid file under the original name.
    EXPECT_NE(ReadAll(mTree.Path("res/folders.json")).find(outside), std::string::npos);
    EXPECT_EQ(ReadAll(mTree.Path("res/folders.json.broken")), "{ not json") << "the user's old list survives";
}

TEST_F(MCBFileBrowserTest, SaveAsAsksBeforeReplacing)
{
    // Saving needs a user folder, and this attribute is what provides one; the end of the test
    // shows the browser without it.
    ASSERT_EQ(Build(std::string(kWav) + R"(create-user-directory="1")"), "");
    MCBFileBrowser& browser = Browser();
    const std::string folder = browser.GetUserFolderPath();
    // The first "User" is the content folder, the second is the subfolder that receives saved
    // files.
    EXPECT_EQ(folder, mTree.Path("res/Sounds/User/User"));
    std::vector<std::string> saved;
    DeclarativeUI::SignalSlotEntry entry;
    // GetSignal fills the entry with a type-erased pointer to the signal. The cast must name the
    // exact signature, otherwise boost::any_cast throws.
    ASSERT_TRUE(browser.GetSignal("SaveFile", entry));
    boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value)
        ->connect([&saved](const std::string& path) { saved.push_back(path); });

    mTree.Touch("res/Sounds/User/User/Take.wav");
    // True means that the name was accepted, not that the file was saved: the signal is sent after
    // the confirming click on button 0.
    EXPECT_TRUE(browser.ConfirmSaveAs("Take"));
    EXPECT_TRUE(Popup().isVisible()) << "an existing file is not replaced without asking";
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "File 'Take' already exists. Do you want to replace it?");
    EXPECT_TRUE(saved.empty());
    Popup().OnButtonClicked(Popup().GetButtonComponent(0));
    // The browser hands over a complete path with the accepted extension added to "Take". This
    // listener only records it.
    EXPECT_EQ(saved, (std::vector<std::string>{folder + "/Take.wav"}));

    // Names that end in a dot or a space, or are empty, are refused before any file is considered.
    for (const std::string& bad : {std::string("Take."), std::string("Take "), std::string(" "), std::string()})
        EXPECT_FALSE(browser.ConfirmSaveAs(bad)) << "'" << bad << "'";
    std::vector<std::string> names;
    ASSERT_TRUE(browser.GetSignal("ItemNameChanged", entry));
    boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value)
        ->connect([&names](const std::string& text) { names.push_back(text); });
    EXPECT_TRUE(browser.ConfirmSaveAs("Fresh"));
    // No file of this name exists, so the signal comes directly from ConfirmSaveAs without a popup
    // in between.
    EXPECT_EQ(saved.back(), folder + "/Fresh.wav");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "Fresh") << "a fresh save announces the typed name";

    LogCapture log({"init"});
    ASSERT_EQ(Build(kWav), "");
    // Without a user folder there is no place to save to, so the call ends with a log line.
    Browser().SaveAs();
    EXPECT_TRUE(log.HasMessage("init", CLog::kDebug, "User folder is none. Can't save file."));
}

// The name parameter has a fixed text length: longer names are cut and shorter ones filled with
// zero bytes, so no part of an older, longer name is left behind.
TEST_F(MCBFileBrowserTest, SavingWritesTheStemToTheNameParameterAtItsTextLength)
{
    // No path parameter, a name parameter second.
    ASSERT_EQ(mGui.BuildComponents(
                  R"(<MCBFileBrowser title="fb" x="0" y="0" w="600" h="300" root-folder="Sounds" )" +
                  std::string(MemoryBrowserGui::kStrip) + kWav + R"(create-user-directory="1">)" +
                  R"(<multiple_params param="-1" title="path"/><multiple_params param="12" title="name"/>)" +
                  MemoryBrowserGui::kStripChildren + MemoryBrowserGui::kTemplates + "</MCBFileBrowser>" +
                  test::PopupXml("text-input-popup", "TextInputPopup", test::kTextInputEntryXml)),
              "");
    MCBFileBrowser& browser = Browser();
    auto& name = static_cast<DeclarativeUI::RecordingController&>(
        browser.GetParameterControllerAt(browser.GetParamIdxFromId(12)));
    const struct
    {
        // With size 4, "Fresh" becomes "Fres". With size 8, "Other" is followed by three zero
        // bytes; the expected string is given its length explicitly, since a literal read as a C
        // string would end at the first of them.
        int size;
        std::string typed;
        std::string written;
    } cases[] = {{4, "Fresh", "Fres"}, {8, "Other", std::string("Other\0\0\0", 8)}};
    for (const auto& c : cases)
    {
        // The length is read at the time of saving, so it can be changed between two saves of the
        // same browser.
        name.mDataSize = c.size;
        EXPECT_TRUE(browser.ConfirmSaveAs(c.typed));
        EXPECT_EQ(std::string(name.mData.begin(), name.mData.end()), c.written) << c.typed;
    }
}

/// A samples manager that only knows its root folder.
class RootOnlySampleSource : public IMissingSampleSource
{
public:
    explicit RootOnlySampleSource(std::string root) : mRoot(std::move(root)) {}
    std::vector<std::int32_t> GetSampleIds() const override { return {}; }
    std::string GetFilePatternList() const override { return {}; }
    std::int32_t SetSampleFileAndLoad(const std::string&, std::int32_t) override { return 1; }
    std::string GetSamplesRootFolder() const override { return mRoot; }
    std::string GetSamplePath(std::int32_t) const override { return {}; }
    std::int32_t ResolveSamplePath(std::int32_t, std::string&) override { return 1; }
    std::vector<std::string> GetSampleExtensions() const override { return {}; }
    std::string GetStatusText(std::int32_t) const override { return {}; }
    // Listeners are not stored, so this source sends no notifications and there is nothing to
    // remove.
    void AddSampleListener(IListener*) override {}
    void RemoveSampleListener(IListener*) override {}

    std::string mRoot;
};

TEST_F(MCBFileBrowserTest, TheSampleFolderVariantBrowsesBelowTheSamplesRoot)
{
    // The order is reversed here: the root folder name comes below "Factory" and "User", while in
    // the resources folder it comes above them.
    mTree.Touch("samples/Factory/Sounds/Pads/p.wav");
    mTree.Touch("samples/User/Sounds/Mine/m.wav");
    RootOnlySampleSource source(mTree.Path("samples"));
    // Must be set before Build. The browser side receives the address of a local object and does
    // not own it.
    mGui.mSampleSource = &source;
    ASSERT_EQ(Build(std::string(kWav) + R"(uses-sample-folder="1" create-user-directory="1")"), "");
    MCBFileBrowser& browser = Browser();
    EXPECT_EQ(browser.GetRootPath(), mTree.Path("samples") + "/");
    EXPECT_EQ(browser.GetContentFolders(), (std::vector<std::string>{"Factory/Sounds", "User/Sounds"}));
    // The newly created User folder does not appear: it is empty, and folders without an accepted
    // file are not listed.
    EXPECT_EQ(Names(browser.GetRoot()), (std::vector<std::string>{"Mine", "Pads"}));
    EXPECT_EQ(browser.GetUserFolderPath(), mTree.Path("samples/User/Sounds/User"));
    // This folder was not part of the test's tree, so its existence proves that the build created
    // it with its parents in place.
    EXPECT_TRUE(std::filesystem::is_directory(browser.GetUserFolderPath()));

    // Without a samples manager the resources folder stays the root.
    LogCapture log({"gui"});
    mGui.mSampleSource = nullptr;
    ASSERT_EQ(Build(std::string(kWav) + R"(uses-sample-folder="1")"), "");
    EXPECT_EQ(Browser().GetRootPath(), mTree.Path("res") + "/");
    EXPECT_TRUE(log.Contains("\"uses-sample-folder\" needs a samples manager"));
}

TEST_F(MCBFileBrowserTest, DeletionAndTheInitialNode)
{
    LogCapture log({"MCBFileBrowser"});
    ASSERT_EQ(Build(std::string(kWav) + R"(param="10" )"), "");
    MCBFileBrowser& browser = Browser();
    // There is no default item and no dummy item, so the empty path leaves only the first leaf,
    // and that choice is flagged.
    EXPECT_TRUE(browser.WasFallback()) << "an empty path parameter falls back to the first leaf";
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    EXPECT_EQ(browser.GetSelectedNode()->GetDisplayName(), "f");

    MCBTreeNode* take = browser.GetRoot()->FindFirstMatching([](const MCBTreeNode& n) { return n.GetName() == "Take.wav"; });
    ASSERT_NE(take, nullptr);
    // Taken before the removal, because the node must not be read once RemoveNode has taken it out
    // of the tree.
    const std::string takePath = take->GetFullPath(false);
    // For a file, removal deletes it from the disk, in contrast to an added user folder, which
    // only leaves the list.
    EXPECT_TRUE(browser.RemoveNode(take));
    EXPECT_FALSE(std::filesystem::exists(takePath));

    // Describes a file that does not exist and belongs to no tree, so the deletion can be made to
    // fail without changing permissions.
    auto ghost = std::make_unique<MCBFileBrowserTreeNode>("ghost.wav", mTree.Path("res/ghost.wav"), true);
    // Marks the given path as complete, so that it is used as it stands and not put together from
    // parent nodes, which this node does not have.
    ghost->SetHasFullPath(true);
    // A file that is already gone counts as a failed deletion and not as success.
    EXPECT_FALSE(browser.DeleteNodeContent(*ghost));
    EXPECT_TRUE(log.Contains("Failed to remove file" + mTree.Path("res/ghost.wav") + "Error code:"));
}

TEST_F(MCBFileBrowserTest, APathChangeSelectsAndAnnounces)
{
    ASSERT_EQ(Build(std::string(kWav) + R"(param="10" )"), "");
    MCBFileBrowser& browser = Browser();
    browser.SetOnScreenCheck(&test::ShownInHeadlessWindow);
    std::vector<std::string> lines;
    // The order in which the signals are connected has no influence on the recorded lines; the
    // expected lists below give the order in which the browser emits them.
    for (const char* name : {"ParentItemNameChanged", "FirstColumnItemNameChanged", "ItemNameChanged", "ItemPathChanged"})
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(browser.GetSignal(name, entry));
        boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value)
            ->connect([&lines, name](const std::string& text) { lines.push_back(std::string(name) + "=" + text); });
    }
    auto& path = static_cast<DeclarativeUI::RecordingController&>(
        browser.GetParameterControllerAt(browser.GetParamIdxFromId(10)));
    const std::string kit = mTree.Path("res/Sounds/Factory/Aardvark/Kit 10.wav");
    path.mData.assign(kit.begin(), kit.end());
    // Id 10 is the path parameter. The browser reads its bytes only on this call, since assigning
    // the data does not notify it.
    browser.UpdateViewFromModel(10);
    EXPECT_FALSE(browser.WasFallback());
    EXPECT_EQ(browser.GetSelectedNode()->GetDisplayName(), "Kit 10");
    // The path signal carries the file name with its extension, not the full path. "Aardvark"
    // appears twice because the parent of the file is itself in the first column.
    EXPECT_EQ(lines, (std::vector<std::string>{"ItemPathChanged=Kit 10.wav", "ItemNameChanged=Kit 10",
                                               "ParentItemNameChanged=Aardvark", "FirstColumnItemNameChanged=Aardvark"}));

    lines.clear();
    // A path below a known folder but without a file, as happens when a stored sample has been
    // deleted.
    const std::string gone = mTree.Path("res/Sounds/Factory/Gone.wav");
    path.mData.assign(gone.begin(), gone.end());
    browser.UpdateViewFromModel(10);
    EXPECT_TRUE(browser.WasFallback());
    // The fallback does not announce the leaf it fell back to: the name is derived from the stored
    // path, "Gone.wav" giving "Gone", and the other three texts are empty.
    EXPECT_EQ(lines, (std::vector<std::string>{"ItemPathChanged=", "ItemNameChanged=Gone", "ParentItemNameChanged=",
                                               "FirstColumnItemNameChanged="}))
        << "a path that is not in the tree keeps its name";

    // A tree left without any leaf gives no current node: nothing is announced, and the
    // columns are emptied all the same.
    ASSERT_FALSE(browser.GetColumns().empty());
    lines.clear();
    // Empties the tree without a rebuild, so the next update finds neither the stored path nor a
    // leaf to fall back to.
    browser.GetRoot()->ClearChildren();
    browser.UpdateViewFromModel(10);
    EXPECT_EQ(browser.GetSelectedNode(), nullptr);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(browser.GetColumns().empty());
}

TEST_F(MCBFileBrowserTest, SaveAsPreparesTheTextInputPopup)
{
    // The popup with a title icon, so that an icon set by Save As would show.
    ASSERT_EQ(mGui.BuildComponents(R"(<MCBFileBrowser title="fb" x="0" y="0" w="600" h="300" root-folder="Sounds" )" +
                                   std::string(MemoryBrowserGui::kStrip) + kWav + R"(create-user-directory="1">)" +
                                   MemoryBrowserGui::kStripChildren + MemoryBrowserGui::kTemplates +
                                   "</MCBFileBrowser>" +
                                   test::PopupXml("text-input-popup", "TextInputPopup",
                                                  std::string(R"(<label title="TextInputPopup Title Icon" )"
                                                              R"(x="10" y="10" w="30" h="30"/>)") +
                                                      test::kTextInputEntryXml)),
              "");
    MCBFileBrowser& browser = Browser();
    auto& input = dynamic_cast<TextInputPopup&>(*mGui.mBuilder->FindComponent("TextInputPopup"));
    // Without this component the later check that the icon is left alone would have nothing to
    // look at.
    ASSERT_NE(input.GetTitleIconComponent(), nullptr);
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    // Left behind by another owner of the shared popup.
    int foreignCancels = 0;
    // The popup is shared, so Save As has to replace whatever callback, message and text an
    // earlier user left in it. The counter shows whether the old callback is still attached.
    input.SetCancelCallback([&foreignCancels] { ++foreignCancels; });
    input.SetMessage("stale");
    input.GetTextEntry()->SetText("stale");
    input.SetTitleIcon("x");

    browser.SaveAs();
    EXPECT_TRUE(input.isVisible());
    EXPECT_EQ(input.GetTitle(), "Save As");
    EXPECT_EQ(input.GetTitleIconComponent()->GetText(), "x") << "the icon is left as it is";
    EXPECT_FALSE(input.GetMessageComponent()->isVisible()) << "an empty second line";
    // The input is filled with the name of the selected node, which is why a selection is required
    // above.
    EXPECT_EQ(input.GetTextEntry()->GetText(), browser.GetSelectedNode()->GetDisplayName());

    juce::TextEditor& editor = input.GetTextEntry()->GetEditor();
    editor.setText("");
    // JUCE runs the input filter on text inserted at the caret but not on setText, so the text has
    // to come in this way. Of the 42 characters entered, the first 32 are kept.
    editor.insertTextAtCaret(juce::String(std::string(40, 'a') + "%#"));
    EXPECT_EQ(editor.getText().toStdString(), std::string(32, 'a'));

    // Button 1 cancels. It must close the popup without running the callback set by the other
    // owner.
    input.OnButtonClicked(input.GetButtonComponent(1));
    EXPECT_FALSE(input.isVisible());
    EXPECT_EQ(foreignCancels, 0) << "Cancel only closes";
}

// Whatever the rebuild after a save throws is logged, not passed on.
TEST_F(MCBFileBrowserTest, ASaveLogsAFailedRebuild)
{
    const struct
    {
        // One case throws a standard exception, whose text is logged; the other throws an int,
        // which has no text and is logged as "Unknown exception".
        std::function<void()> fail;
        std::string logged;
    } cases[] = {
        {[] { throw std::runtime_error("disk gone"); }, "Folder disk gone"},
        {[] { throw 7; }, "Folder Unknown exception"},
    };
    for (const auto& [fail, logged] : cases)
    {
        ASSERT_EQ(Build(std::string(kWav) + R"(create-user-directory="1")"), "");
        MCBFileBrowser& browser = Browser();
        // Set after Build, so the first scan succeeds. The filter is first consulted, and throws,
        // in the rebuild that follows the save.
        browser.SetNodeFilter([&fail](const MCBTreeNode&) -> bool {
            fail();
            return true;
        });
        LogCapture log({"filesystem"});
        EXPECT_NO_THROW(browser.ConfirmSaveAs("Fresh"));
        EXPECT_TRUE(log.Contains(logged + "Corvane::JuceCorvaneLib::MCBFileBrowser::SaveImpl")) << logged;
        // The filter refers to an entry of the local table, so it is taken out before that table
        // goes out of scope.
        browser.SetNodeFilter({});
    }
}

TEST_F(MCBFileBrowserTest, ARebuiltTreeDropsTheSelections)
{
    ASSERT_EQ(Build(kWav), "");
    MCBFileBrowser& browser = Browser();
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    // With the first flag set, the node becomes the preselected one, so that both selections exist
    // before the rebuild.
    browser.SelectNode(browser.GetSelectedNode(), true, false);
    ASSERT_NE(browser.GetPreSelectedNode(), nullptr);
    // A successful build replaces all nodes. Selections are plain pointers into the old tree, so
    // they must be cleared and not left pointing at it.
    browser.BuildDataTree();
    EXPECT_EQ(browser.GetSelectedNode(), nullptr);
    EXPECT_EQ(browser.GetPreSelectedNode(), nullptr);
}

// The list file is JUCE's multi-line JSON: CRLF line ends, non-ASCII characters escaped.
TEST_F(MCBFileBrowserTest, TheListFileIsWrittenInJuceForm)
{
    const std::string outside = mTree.MakeDir("outside/Dr\xC3\xBCms");
    mTree.Touch("outside/Dr\xC3\xBCms/Snare.wav");
    ASSERT_EQ(Build(std::string(kWav) + R"(user-folders-file="folders.json")"), "");
    Browser().AddUserFolder(outside);
    const std::string text = ReadAll(Browser().GetUserFoldersFilePath());
    EXPECT_NE(text.find("\"user-folders\""), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Dr\\u00fcms"), std::string::npos) << text;
    // A second browser reads the same file, which shows that the escaped name turns back into the
    // original path.
    ASSERT_EQ(Build(std::string(kWav) + R"(user-folders-file="folders.json")"), "");
    EXPECT_EQ(Browser().GetUserFolders(), (std::vector<std::filesystem::path>{outside})) << "and read back";
}

// A resources folder the product may not write (here: a relative one): saves go below the
// writable root, and the tree reads them there.
TEST_F(MCBFileBrowserTest, FilesSavedBelowTheWritableRootAreListed)
{
    const std::string known = mTree.MakeDir("known");
    ::setenv("TESSARO_KNOWN_FOLDERS_ROOT", known.c_str(), 1);
    // The same folder as before, written relative to the current directory. Being relative is what
    // makes the browser treat it as not writable.
    Resources::GetInstance().SetResourcesFolder(
        std::filesystem::relative(mTree.Path("res"), std::filesystem::current_path()).string());
    const std::string writable = GetWritableResourcesFolder();
    // A search for the last match limited to position 0 is a prefix test: the writable folder must
    // lie below the root set in the environment.
    ASSERT_EQ(writable.rfind(known, 0), 0u) << writable;
    ASSERT_EQ(Build(std::string(kWav) + R"(create-user-directory="1")"), "");
    MCBFileBrowser& browser = Browser();
    const std::string saved = browser.GetUserFolderPath() + "/Saved.wav";
    EXPECT_EQ(saved.rfind(writable, 0), 0u) << saved;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the tree is read again.
    std::ofstream(saved).put('x');
    browser.RefreshData();
    // Compares the full path, since the display name alone would not tell which of the two roots
    // the file was read from.
    EXPECT_NE(browser.GetRoot()->FindFirstMatching(
                  [&saved](const MCBTreeNode& n) { return n.IsLeaf() && n.GetFullPath(false) == saved; }),
              nullptr);
    EXPECT_NE(browser.GetRoot()->FindByPath("Aardvark"), nullptr) << "the resources are still read";
    ::unsetenv("TESSARO_KNOWN_FOLDERS_ROOT");
}

// The extension test is not limited to files: a folder that the folder test refuses is
// listed all the same when its name carries an accepted extension; a folder whose name begins
// with a dot is not, whatever its extension.
TEST_F(MCBFileBrowserTest, AnIgnoredFolderWithAnAcceptedExtensionIsListed)
{
    // Two folders share the display name "Bank", one with an extension and one without, and the
    // dot folder carries an accepted extension as well.
    mTree.Touch("res/Sounds/Factory/Aardvark/Bank.wav/b.wav");
    mTree.Touch("res/Sounds/Factory/Aardvark/.Hidden.wav/h.wav");
    mTree.Touch("res/Sounds/Factory/Aardvark/Bank/c.wav");
    const struct
    {
        const char* ignore;
        std::vector<std::string> listed;
    } cases[] = {
        {"Bank.wav;Bank", {"Bank", "Kit 2", "Kit 10", "Loop"}}, // "Bank.wav" by its extension, not "Bank"
        {"all", {"Bank", "Kit 2", "Kit 10", "Loop"}},           // below the first level
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ignore);
        ASSERT_EQ(Build(std::string(kWav) + R"(ignore-folder=")" + c.ignore + R"(")"), "");
        const MCBTreeNode* aardvark = Browser().GetRoot()->FindByPath("Aardvark");
        ASSERT_NE(aardvark, nullptr);
        EXPECT_EQ(Names(aardvark), c.listed);
        const MCBTreeNode* bank = aardvark->GetChildByIndex(0);
        ASSERT_NE(bank, nullptr);
        // The display name drops the extension of a folder too, so only the full name tells
        // "Bank.wav" from the plain "Bank" folder that was ignored.
        EXPECT_EQ(bank->GetName(), "Bank.wav");
        EXPECT_FALSE(bank->IsLeaf());
        EXPECT_EQ(Names(bank), (std::vector<std::string>{"b"})) << "and read like any listed folder";
    }
}

/// For one scope, this thread's file accesses are checked as user "nobody", so that mode bits
/// count also when the tests run as root. No change for another user.
class MCBFileBrowserAsNobody
{
public:
    MCBFileBrowserAsNobody()
    {
        // On Linux root passes over mode bits by way of capabilities. Changing the file system
        // user id from 0 to another id drops these for file access, while the effective user id
        // stays 0.
        if (mSwitched)
        {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
        }
    }
    // Returning is possible because the effective user id was not changed, and going back to id 0
    // restores the capabilities for file access.
    ~MCBFileBrowserAsNobody()
    {
        if (mSwitched)
        {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    // A copy would switch back in its own destructor, while the first object still expects to act
    // as the other user.
    MCBFileBrowserAsNobody(const MCBFileBrowserAsNobody&) = delete;
    MCBFileBrowserAsNobody& operator=(const MCBFileBrowserAsNobody&) = delete;

private:
    static constexpr unsigned kNobody = 65534;
    // Decided once, before the constructor body runs, so that the destructor undoes exactly what
    // the constructor did.
    const bool mSwitched = ::geteuid() == 0;
};

// The failures that only log: each case provokes one and expects its line.
TEST_F(MCBFileBrowserTest, FailuresAreLoggedInTheirOwnWords)
{
    namespace fs = std::filesystem;
    const std::string outside = mTree.MakeDir("outside/Drums");
    mTree.Touch("outside/Drums/Snare.wav");
    const std::string aardvark = mTree.Path("res/Sounds/Factory/Aardvark");
    // A single name of 300 characters is longer than the 255 bytes that common file systems allow,
    // so resolving the path gives an error and not merely a missing folder.
    const std::string tooLong = mTree.Path(std::string(300, 'x'));
    const struct
    {
        const char* what;
        std::string attributes;
        // Runs after the browser is built. The last case leaves it empty because its message
        // already comes from Build: the fixture has created the user directory beforehand.
        std::function<void(MCBFileBrowser&)> provoke;
        const char* category;
        int level;
        std::string message;
        bool located; // followed by a location: matched as a part of the line
    } cases[] = {
        {"an unreadable folder",
         "",
         [&](MCBFileBrowser& browser) {
             // The other user must be able to enter the temporary root, otherwise the scan would
             // fail at a higher folder and name the wrong one.
             fs::permissions(mTree.Root(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
             // No permission for the owner either, so the case also works when the tests run as an
             // ordinary user.
             fs::permissions(aardvark, fs::perms::none);
             {
                 // The inner block ends before the permissions are restored, because changing them
                 // needs the original user again.
                 MCBFileBrowserAsNobody nobody;
                 browser.BuildDataTree();
             }
             // Restored so that the following cases can scan the folder again and the temporary
             // tree can be removed.
             fs::permissions(aardvark, fs::perms::owner_all);
             fs::permissions(mTree.Root(), fs::perms::owner_all);
         },
         "filesystem", CLog::kError,
         "Folder " + aardvark + " couldn't be read from the disk. Cannot create data tree"
                                "Corvane::JuceCorvaneLib::MCBFileBrowser::CreateDataTree::ScanFolderIntoNode",
         true},
        {"a list file that cannot be written",
         R"(user-folders-file="Sounds/Factory/Top.wav/folders.json")",
         [&](MCBFileBrowser& browser) { browser.AddUserFolder(outside); },
         "gui", CLog::kError,
         "Could not open user folder list JSON file Sounds/Factory/Top.wav/folders.json for saving", false},
        {"a user folder to remove that has no canonical form",
         R"(user-folders-file="folders.json")",
         [&](MCBFileBrowser& browser) { browser.RemoveUserFolder(tooLong, true); },
         "filesystem", CLog::kError,
         "Tried to delete unsupported user path to MCB : fb. Error path is : " + tooLong, false},
        {"a user directory that exists already",
         R"(create-user-directory="1")",
         [](MCBFileBrowser&) {},
         "init", CLog::kDebug,
         "Could not create folder. Path is : " + mTree.Path("res/Sounds/User/User"), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Opened anew for each case and before Build, so a message from an earlier case cannot
        // satisfy this one and messages from the build are included.
        LogCapture log({"filesystem", "gui", "init"});
        ASSERT_EQ(Build(std::string(kWav) + c.attributes), "");
        c.provoke(Browser());
        if (c.located)
            EXPECT_TRUE(log.Contains(c.message));
        else
            EXPECT_TRUE(log.HasMessage(c.category, c.level, c.message));
    }
}

TEST_F(MCBFileBrowserTest, AnEmptyPathSelectsTheDummyItem)
{
    // The dummy item wins over the default item and the first leaf.
    ASSERT_EQ(Build(std::string(kWav) +
                    R"(param="10" dummy-item="None" default-item="Sounds/Factory/Aardvark/Kit 10.wav" )"),
              "");
    MCBFileBrowser& browser = Browser();
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    // The dummy item is a node of its own kind and has no file behind it, so it is recognised by
    // its flag and by the name from the attribute.
    EXPECT_TRUE(browser.GetSelectedNode()->IsDummyItem());
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "None");
    EXPECT_FALSE(browser.WasFallback());

    // A path given: the dummy item plays no part.
    auto& path = static_cast<DeclarativeUI::RecordingController&>(
        browser.GetParameterControllerAt(browser.GetParamIdxFromId(10)));
    const std::string kit = mTree.Path("res/Sounds/Factory/Aardvark/Kit 2.wav");
    path.mData.assign(kit.begin(), kit.end());
    // Reads the path parameter again; "Kit 2" is neither the dummy nor the default item, so only
    // the path can have led to it.
    browser.SelectDefaultNode();
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    EXPECT_EQ(browser.GetSelectedNode()->GetDisplayName(), "Kit 2");
}

TEST_F(MCBFileBrowserTest, TheListFileKeepsOnlyItsTexts)
{
    const std::string outside = mTree.MakeDir("outside/Drums");
    mTree.Touch("outside/Drums/Snare.wav");
    // Only texts directly in the array count. The object and the inner array both hold "/", which
    // would add the whole drive if nested values were unpacked.
    mTree.Touch("res/folders.json", R"({"version": 3, "user-folders": [7, ")" + outside +
                                        R"(", null, {"path": "/"}, ["/"], true]})");
    ASSERT_EQ(Build(std::string(kWav) + R"(user-folders-file="folders.json")"), "");
    // Entries of another type are skipped one by one, so the single text in the middle of the
    // array is still found.
    EXPECT_EQ(Browser().GetUserFolders(), (std::vector<std::filesystem::path>{outside}));
    EXPECT_FALSE(std::filesystem::exists(mTree.Path("res/folders.json.broken"))) << "a valid list is not set aside";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
