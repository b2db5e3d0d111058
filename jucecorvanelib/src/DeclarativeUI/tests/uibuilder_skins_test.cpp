// Skins and "__SKIN__", the developer tools' listeners and the GUI mode marker files.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/UIBuilderToolsFakes.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
// Writes skin files into a temporary resources folder, lets a ToolsBuilder read them and checks
// the resulting list, the value of the "__SKIN__" constant and the errors and log lines on the
// way. A test puts its files in place first, then creates a builder through Read or BuildUI and
// looks at the builder's shared state. The stored skin sits in the recording preset manager, which
// outlives the builders, so a choice carries over from one builder to the next until it is
// cleared. The last two tests leave skins aside: one swaps listeners on registered components, the
// other creates marker files below a redirected root.
const char* const kSkins = "gui_xml/skins/";

class UIBuilderSkins : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resources singleton outlives a test while the temporary tree does not, so the folder
        // is set again for the new tree. The trailing slash matters: the log test expects the
        // root, "/" and kSkins joined in that form.
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(100, 100);
    }

    // `root` replaces the whole opening tag, which lets a test add attributes such as a syntax
    // version. The closing tag is fixed, so the argument has to open a "rootnode" element. Writing
    // the same file name again replaces its content, and later tests depend on that.
    void Skin(const std::string& file, const std::string& body, const std::string& root = "<rootnode>")
    {
        mTree.Touch(kSkins + file, root + body + "</rootnode>");
    }

    /// ReadSkins of a new builder for `slot`; the CException text, or "no error".
    std::string Read(uint32_t slot)
    {
        // The new builder stays in mBuilder even when ReadSkins throws, so a test can look at what
        // had been read up to the failure.
        mBuilder = std::make_unique<ToolsBuilder>(&mPresets, nullptr, &mRoot, slot);
        return ErrorOf([&] { mBuilder->ReadSkins(); });
    }

    // Joins a skin's three fields with slashes so that one comparison covers them and the order. A
    // skin without a display name repeats its own name, and one without a sub-skin ends in a
    // slash: light.xml gives "light/light/".
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const SkinInfo& skin : mBuilder->GetShared().mSkins)
            names.push_back(skin.mName + "/" + skin.mDisplayName + "/" + skin.mSubSkinFile);
        return names;
    }

    // Keeps two outcomes apart: no value means the constant was not declared, an empty string
    // means it was declared with no skin chosen.
    std::optional<std::string> SkinConstant() const
    {
        const auto& constants = mBuilder->GetShared().mStringConstants;
        const auto it = constants.find("__SKIN__");
        return it == constants.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    // Writes the property directly, past the recording of stored values, so mStored shows what the
    // builder stored and not what the test prepared. The key is that of slot 0, also in the cases
    // that build a GUI for slot 1.
    void StoreSkin(const std::string& name) { mPresets.mProperties[RecordingPresetManager::Key("__SKIN__", 0)] = name; }

    // Declared first, so JUCE is initialised before the root component is created and shut down
    // after the component is gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    RecordingPresetManager mPresets;
    SmartComponent mRoot{"root"};
    // Declared last and so destroyed first: it was given plain pointers to mPresets and mRoot,
    // which have to outlive it.
    std::unique_ptr<ToolsBuilder> mBuilder;
};

TEST_F(UIBuilderSkins, ListsSortedSkinsAndChoosesTheStoredOne)
{
    // The extension is in capitals on purpose: it has to be accepted, and the skin's name is still
    // "Dark". The sub-skin is named without an extension.
    Skin("Dark.XML", R"(<skin display-name="Night"><subskin filename="dark_hi"/></skin>)");
    Skin("light.xml", "");
    Skin("dark_hi.xml", "");
    Skin("v2.xml", "", R"(<rootnode syntax_version="2">)");
    mTree.Touch(std::string(kSkins) + "notes.txt", "<rootnode/>");
    // A directory whose name ends in ".xml" has to be passed over and not opened as a skin file.
    mTree.MakeDir(std::string(kSkins) + "folder.xml");

    struct Case
    {
        // No value leaves the property out of the preset manager, which is different from storing
        // an empty name.
        std::optional<std::string> stored;
        uint32_t slot;
        std::string error;
        std::optional<std::string> skin; // the "__SKIN__" constant after the list
    };
    const Case cases[] = {
        {std::nullopt, 0, "no error", std::nullopt},
        {"light", 0, "no error", "light"},
        {"dark_hi", 0, "no error", "Dark"}, // a sub-skin gives the skin listing it
        {"gone", 0, "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (gone)", std::nullopt},
        {"gone", 1, "no error", ""}, // a slot GUI falls back: two skins, so none
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored.value_or("(none)") + " slot " + std::to_string(c.slot));
        // The properties outlive the builder, so without this the choice of one case would leak
        // into the next.
        mPresets.mProperties.clear();
        if (c.stored)
            StoreSkin(*c.stored);
        const std::string error = Read(c.slot);
        if (std::string(c.error) == "no error")
            EXPECT_EQ(error, c.error);
        else
            ExpectLocatedText(error, c.error, "jucecorvanelib/src/DeclarativeUI/UIBuilder");
        // Checked for the failing case as well: the list is complete and sorted by the time the
        // stored name is looked up in it, so a bad name does not cost the list.
        EXPECT_EQ(Names(), (std::vector<std::string>{"Dark/Night/dark_hi", "light/light/"}))
            << "capitals first; other syntax versions, other extensions and sub-skins left out";
        EXPECT_EQ(SkinConstant(), c.skin);
    }

    // With a single skin the slot GUI falls back to it.
    std::filesystem::remove(mTree.Path(std::string(kSkins) + "light.xml"));
    StoreSkin("gone");
    // dark_hi.xml and v2.xml are still in the folder, but a sub-skin and a file of another syntax
    // version do not count, which leaves Dark as the single skin. With two skins the same stored
    // name gave an empty constant above.
    EXPECT_EQ(Read(1), "no error");
    EXPECT_EQ(SkinConstant(), "Dark");
}

// The same file is overwritten from step to step, so the folder holds one bad file at a time and
// the error can come from nothing else. Read makes a new builder for each step, so no list is
// carried over.
TEST_F(UIBuilderSkins, BrokenSkinFilesFailTheList)
{
    EXPECT_EQ(Read(0), "no error") << "no skins folder: no skins";
    EXPECT_TRUE(mBuilder->GetShared().mSkins.empty());
    EXPECT_EQ(SkinConstant(), std::nullopt);

    Skin("a.xml", R"(<skin><subskin/></skin>)");
    ExpectLocatedText(Read(0), "Missing attribut filename which is mandatory for subskin",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    // An empty file counts as unreadable, while the comment-only file below is read and then fails
    // because it has no root element. The two have different texts.
    mTree.Touch(std::string(kSkins) + "a.xml", "");
    ExpectLocatedText(Read(0), "Failed to read file " + mTree.Path(std::string(kSkins) + "a.xml"),
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    mTree.Touch(std::string(kSkins) + "a.xml", "<!-- no element -->");
    ExpectLocatedText(Read(0), "File " + mTree.Path(std::string(kSkins) + "a.xml") + " has no root node.",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
}

TEST_F(UIBuilderSkins, TheFolderIsLoggedAndSkinsReadBeforeAFailureStay)
{
    const std::vector<std::string> files = {"s1.xml", "s2.xml", "s3.xml", "s4.xml", "s5.xml"};
    for (const std::string& file : files)
        Skin(file, "");
    // The file the folder lists last turns bad, so every other one is read before the failure.
    std::vector<std::string> listed;
    // The order of a directory iterator is unspecified, so the test asks the file system for it
    // instead of assuming s1 to s5. It relies on the folder giving the same order again once a
    // file's content is rewritten.
    for (const auto& entry : std::filesystem::directory_iterator(mTree.Path(kSkins)))
        listed.push_back(entry.path().stem().string());
    // An assertion and not an expectation, because back() and pop_back() below need a list that is
    // not empty.
    ASSERT_EQ(listed.size(), files.size());
    Skin(listed.back() + ".xml", R"(<skin><subskin/></skin>)");
    // What remains is the expected result: the names read before the bad file, in folder order.
    listed.pop_back();

    // Created before Read so that the lines logged while the folder is read are captured.
    LogCapture log({"gui"});
    ExpectLocatedText(Read(0), "Missing attribut filename which is mandatory for subskin",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    EXPECT_TRUE(log.HasMessage("gui", CLog::kInfo, "Found skin folder: " + mTree.Root() + "/" + kSkins));
    std::vector<std::string> kept;
    for (const SkinInfo& skin : mBuilder->GetShared().mSkins)
        kept.push_back(skin.mName);
    EXPECT_EQ(kept, listed) << "in the folder's order: the failure comes before the sort";
}

/// A builder whose skins folder is a plain file: it exists, but cannot be listed.
class UnlistableSkinsBuilder : public ToolsBuilder
{
public:
    using ToolsBuilder::ToolsBuilder;
    // The name is relative to the resources folder, as the path in the expected log line shows.
    std::string GetSkinsFolder() const override { return "skins_file"; }
};

TEST_F(UIBuilderSkins, AFolderThatCannotBeListedIsLoggedAndGivesNoSkins)
{
    mTree.Touch("skins_file", "<rootnode/>");
    // A local builder, so mBuilder stays null in this test; Names and SkinConstant would
    // dereference it and cannot be used here.
    UnlistableSkinsBuilder builder(&mPresets, nullptr, &mRoot, 0);
    LogCapture log({"gui"});
    // Unlike a broken skin file, a folder that cannot be listed does not throw: the error goes to
    // the log and the GUI goes on without skins.
    EXPECT_EQ(ErrorOf([&] { builder.ReadSkins(); }), "no error");
    // The reason is taken from the standard library's own error code, so the test does not depend
    // on the wording of the system message.
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "ReadSkins",
                                      "Could not list the skin folder " + mTree.Path("skins_file") + " : " +
                                          std::make_error_code(std::errc::not_a_directory).message()))
        << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(builder.GetShared().mSkins.empty());
}

TEST_F(UIBuilderSkins, ConstantsEntryDeclaresTheDefaultSkinAndStoresIt)
{
    Skin("Dark.xml", "");
    Skin("light.xml", "");
    // "BG" refers to the macro, so its final value shows which skin was in force when the
    // constants were built: "light.png" or "Dark.png".
    const std::string gui = mTree.Touch("gui.xml", R"(<rootnode><constants>
        <string name="__SKIN__" value="light"/><string name="BG" value="__SKIN__.png"/>
      </constants><components x="0" y="0" w="10" h="10"/></rootnode>)");

    // Without a stored skin: the entry declares it and the main GUI stores it.
    mBuilder = std::make_unique<ToolsBuilder>(&mPresets, nullptr, &mRoot, 0);
    // ReadSkins is not called here: BuildUI has to read the skins itself before it reaches the
    // constants.
    ASSERT_TRUE(mBuilder->BuildUI(gui, "", "", false, nullptr)) << mBuilder->GetLastError();
    EXPECT_EQ(mBuilder->GetShared().mCurrentSkin, "light");
    EXPECT_EQ(mBuilder->GetShared().mStringConstants.at("BG"), "light.png");
    // The record holds the name, the value and the slot, here 0 for the main GUI.
    EXPECT_EQ(mPresets.mStored, std::vector<std::string>{"__SKIN__=light@0 apply"});

    // The stored skin wins over the entry, and nothing more is stored.
    StoreSkin("Dark");
    mBuilder = std::make_unique<ToolsBuilder>(&mPresets, nullptr, &mRoot, 0);
    ASSERT_TRUE(mBuilder->BuildUI(gui, "", "", false, nullptr)) << mBuilder->GetLastError();
    EXPECT_EQ(mBuilder->GetShared().mStringConstants.at("BG"), "Dark.png");
    // The one record is still that of the first build.
    EXPECT_EQ(mPresets.mStored.size(), 1u);

    // A stored skin that vanished fails the main GUI with the text.
    StoreSkin("gone");
    mBuilder = std::make_unique<ToolsBuilder>(&mPresets, nullptr, &mRoot, 0);
    // BuildUI reports the failure by its result and GetLastError, where the direct calls to
    // ReadSkins and BuildConstantEntry let the exception out.
    EXPECT_FALSE(mBuilder->BuildUI(gui, "", "", false, nullptr));
    EXPECT_NE(mBuilder->GetLastError().find("Default value for __SKIN__ macro is not a valid skin (gone)"),
              std::string::npos)
        << mBuilder->GetLastError();

    // A slot GUI without a usable stored skin takes the entry's, and stores nothing.
    mPresets.mStored.clear();
    // "gone" is still stored from the step before. It stopped the main GUI, but slot 1 goes on and
    // takes "light" from the entry.
    mBuilder = std::make_unique<ToolsBuilder>(&mPresets, nullptr, &mRoot, 1);
    ASSERT_TRUE(mBuilder->BuildUI(gui, "", "", false, nullptr)) << mBuilder->GetLastError();
    EXPECT_EQ(mBuilder->GetShared().mStringConstants.at("BG"), "light.png");
    EXPECT_TRUE(mPresets.mStored.empty());

    // An entry naming no skin fails.
    mPresets.mProperties.clear();
    mBuilder = std::make_unique<ToolsBuilder>(&mPresets, nullptr, &mRoot, 0);
    // The entry's value is checked against the list of skins, so the list has to be read before
    // BuildConstantEntry is called directly.
    mBuilder->ReadSkins();
    const XmlFixture entry(R"(<string name="__SKIN__" value="blue"/>)");
    ExpectLocatedText(ErrorOf([&] { mBuilder->BuildConstantEntry(entry.Root()); }),
                      "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (blue)",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
}

TEST_F(UIBuilderSkins, SkinEntryWithoutSkinsIsIgnoredAndASubSkinIsNoDefault)
{
    const XmlFixture light(R"(<string name="__SKIN__" value="light"/>)");
    const XmlFixture subSkin(R"(<string name="__SKIN__" value="dark_hi"/>)");

    // No skin files: a notice, and the macro stays undeclared.
    LogCapture log({"gui"});
    ASSERT_EQ(Read(0), "no error");
    // With no skins at all the value is not checked, so "light" raises no error although no such
    // skin exists.
    EXPECT_EQ(ErrorOf([&] { mBuilder->BuildConstantEntry(light.Root()); }), "no error");
    EXPECT_TRUE(log.HasMessage(
        "gui", CLog::kNotice,
        "[UIBuilder] Found __SKIN__ macro definition but no skins are available. Let's ignore it."));
    EXPECT_EQ(SkinConstant(), std::nullopt);
    EXPECT_EQ(mBuilder->GetShared().mCurrentSkin, "");
    EXPECT_TRUE(mPresets.mStored.empty());

    // Only a skin's own name is a default: the file a skin lists as its sub-skin is not.
    Skin("Dark.xml", R"(<skin><subskin filename="dark_hi"/></skin>)");
    Skin("dark_hi.xml", "");
    ASSERT_EQ(Read(0), "no error");
    // The same name is accepted as a stored skin in the first test, where it gives "Dark". As the
    // entry's default it is refused.
    ExpectLocatedText(ErrorOf([&] { mBuilder->BuildConstantEntry(subSkin.Root()); }),
                      "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (dark_hi)",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    EXPECT_TRUE(mPresets.mStored.empty());
}

TEST_F(UIBuilderSkins, SkinEntryReadsItsValueOnlyWhenItChoosesAndChecksOverlappingNames)
{
    Skin("Dark.xml", "");
    Skin("light.xml", "");
    // One run of a constants section: what is stored beforehand, the error expected with the
    // source file that raises it, and the skin left behind. `source` is not looked at when no
    // error is expected.
    struct Case
    {
        std::optional<std::string> stored;
        const char* section; // the entries of a version-1 "constants" section
        const char* error;
        const char* source;
        std::string skin; // the current skin after the section
    };
    const Case cases[] = {
        {std::nullopt, R"(<string name="__SKIN__"/>)", "Attribute (value) required not defined",
         "jucecorvanelib/src/DeclarativeUI/UIBuilder", ""},
        // The stored skin is already chosen: the entry is ignored, its missing value unread.
        {"Dark", R"(<string name="__SKIN__"/>)", "no error", "", "Dark"},
        {std::nullopt, R"(<string name="SKIN" value="x"/><string name="__SKIN__" value="light"/>)",
         "Conflict in constant names (one is a substring of the other): __SKIN__ vs SKIN ",
         "jucecorvanelib/src/Utils/XMLUtils", "light"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.section) + " stored " + c.stored.value_or("(none)"));
        mPresets.mProperties.clear();
        mPresets.mStored.clear();
        if (c.stored)
        {
            StoreSkin(*c.stored);
        }
        // A new builder starts with no skin chosen, so the current skin checked below comes from
        // this case alone.
        ASSERT_EQ(Read(0), "no error");
        const XmlFixture section(std::string("<constants>") + c.section + "</constants>");
        const std::string error = ErrorOf([&] { mBuilder->BuildConstantsAndMacrosNode(section.Root(), false); });
        if (std::string(c.error) == "no error")
        {
            EXPECT_EQ(error, c.error);
        }
        else
        {
            ExpectLocatedText(error, c.error, c.source);
        }
        // In the overlap case this is "light" although the section fails: the skin is chosen
        // before the names are compared, and the failure does not undo it. The value has not
        // reached the preset manager by then.
        EXPECT_EQ(mBuilder->GetShared().mCurrentSkin, c.skin);
        EXPECT_TRUE(mPresets.mStored.empty());
    }
}

/// Counts the resize events of the elements it listens to.
struct ResizeCounter : ISmartComponentListener
{
    void onSmartComponentResized(SmartComponent*) override { ++mResized; }
    int mResized = 0;
};

TEST_F(UIBuilderSkins, ToolListenersFollowEveryRegisteredComponent)
{
    mBuilder = std::make_unique<ToolsBuilder>(&mPresets, nullptr, &mRoot, 0);
    SmartComponent a{"a"};
    SmartComponent b{"b"};
    // Registers the components directly in the shared table, since no GUI is built here; the
    // builder finds the elements to listen to through it.
    mBuilder->GetShared().mComponents = {{"a", &a}, {"b", &b}};
    const auto resizeAll = [&]
    {
        // The width grows by one on each call because JUCE reports a resize only when the size
        // really changes. Setting a fixed size would send nothing from the second call on.
        a.setSize(a.getWidth() + 1, 1);
        b.setSize(b.getWidth() + 1, 1);
    };

    ResizeCounter debug;
    ResizeCounter other;
    mBuilder->SetDebugListener(&debug);
    mBuilder->SetDebugListener(&debug); // the same listener again: nothing changes
    resizeAll();
    // One event from each of the two components. Had the repeated call added the listener twice,
    // this would be 4.
    EXPECT_EQ(debug.mResized, 2);
    EXPECT_TRUE(a.mDebugFlag && b.mDebugFlag);

    mBuilder->SetDebugListener(&other);
    resizeAll();
    EXPECT_EQ(debug.mResized, 2) << "the previous listener is removed";
    EXPECT_EQ(other.mResized, 2);

    // Null takes the listener off the components and clears their debug flags.
    mBuilder->SetDebugListener(nullptr);
    resizeAll();
    EXPECT_EQ(other.mResized, 2);
    EXPECT_FALSE(a.mDebugFlag || b.mDebugFlag);
    EXPECT_EQ(mBuilder->GetDebugListener(), nullptr);

    // The tutorial editor: the same, without the debug flag.
    ResizeCounter tutor;
    mBuilder->SetTutoEditorListener(&tutor);
    resizeAll();
    EXPECT_EQ(tutor.mResized, 2);
    EXPECT_FALSE(a.mDebugFlag);
    mBuilder->SetTutoEditorListener(nullptr);
    resizeAll();
    EXPECT_EQ(tutor.mResized, 2);
}

TEST(UIBuilderGuiModes, AnEmptyMarkerFileTurnsItsModeOn)
{
    TempTree tree;
    // Redirects the known folders into the temporary tree, so marker files on the machine running
    // the test have no influence. It is declared after the tree and so undone before the tree is
    // removed.
    const ScopedEnv folders(platform::kKnownFoldersRootVariable, tree.Root());
    EXPECT_FALSE(UIBuilder::ReadGuiModeFile("debug"));
    // The file name is the mode followed by "mode.txt", so "debug" looks for debugmode.txt. The
    // content does not matter, and the earlier negative answer is not remembered.
    tree.Touch("ProgramData/Corvane/debugmode.txt", "");
    EXPECT_TRUE(UIBuilder::ReadGuiModeFile("debug"));
    EXPECT_FALSE(UIBuilder::ReadGuiModeFile("tutoeditor"));
    tree.Touch("ProgramData/Corvane/tuto-editormode.txt", "");
    EXPECT_TRUE(UIBuilder::ReadGuiModeFile("tuto-editor")) << "the name is taken as it is";
}

} // namespace
