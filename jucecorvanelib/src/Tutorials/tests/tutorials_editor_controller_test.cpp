// The tutorial editor's controller on a temporary resources tree with the player built over it:
// the steps (added with a free index where they belong, removed, moved, in the list and in the
// document), the tutorial files (create, duplicate, delete, save, back up, export), the step
// presets, the spell check, files that do not parse or do not exist, and a tutorials folder that
// may not be written.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorController.h"
#include "jucecorvanelib/src/Tutorials/TutoZoneSelection.h"
#include "jucecorvanelib/src/Tutorials/tests/helpers/TutoPlayerFixture.h"

#include "basictools/tests/helpers/ByteMutator.h"
#include "basictools/xml/XmlTools.h"
#include "ziptool/src/ZipFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent;
using Corvane::JuceCorvaneLib::TutoEditor::TutoEditorController;

namespace
{

/// The sound saved as a preset file: the file it names, written with `mContent` when `mWrite`.
class SoundSaver : public IPresetManager
{
public:
    bool SaveParametersToPresetFile(std::filesystem::path& out) override
    {
        out = mNext;
        if (mWrite)
            std::ofstream(mNext, std::ios::binary) << mContent;
        return true;
    }
    std::filesystem::path mNext;
    std::string mContent;
    bool mWrite = true;
};

class TutoEditorTest : public test::TutoPlayerFixture
{
protected:
    void SetUp() override
    {
        // The presets root beside these resources, inside the tree.
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mTree.MakeDir("preset");
        WriteTutorial("1_Three", R"(<screen cond="next" title="A"/><screen cond="next" title="B"/>)"
                                 R"(<screen cond="next" title="C"/>)");
        WriteTutorial("2_One", R"(<screen cond="next" title="Only"/>)");
        ASSERT_TRUE(Build()) << mBuilder->GetLastError();
        mEditor = std::make_unique<TutoEditorController>(&mManager, &Player(), nullptr, mBuilder->GetShared(), false);
        // The instrument's presets folder, as an installed instrument has it: the step presets'
        // folder is made inside it.
        std::filesystem::create_directory(std::filesystem::path(mEditor->GetStepPresetFolder()).parent_path());
        mEditor->LoadTutoFromName("1_Three");
        ASSERT_TRUE(mEditor->IsLoaded());
    }
    void TearDown() override { mEditor.reset(); }

    std::vector<std::int32_t> Indices() const
    {
        std::vector<std::int32_t> indices;
        for (const StepController& step : mEditor->GetSteps())
            indices.push_back(step.mIndex);
        return indices;
    }
    /// The titles of the document's steps, in document order.
    std::vector<std::string> DocumentTitles() const
    {
        std::vector<std::string> titles;
        for (const XmlNode* e = mEditor->GetRoot()->first_node("screen"); e != nullptr; e = e->next_sibling("screen"))
            titles.emplace_back(AttributeText(FindXmlAttribute(e, "title")));
        return titles;
    }
    std::vector<std::string> ListTitles() const
    {
        std::vector<std::string> titles;
        for (const StepController& step : mEditor->GetSteps())
            titles.push_back(step.mTitle);
        return titles;
    }
    std::int32_t Current() const { return mEditor->GetCurrentStep() == nullptr ? -1 : mEditor->GetCurrentStep()->mIndex; }
    std::string Folder() const { return mTree.Path(kTutorialsSubfolder); }

    std::unique_ptr<TutoEditorController> mEditor;
};

// With no tutorial at all, a name is still looked up (and its absence logged) and nothing opens.
using TutoEditorWithoutTutorials = test::TutoPlayerFixture;
TEST_F(TutoEditorWithoutTutorials, ANameLookedUpInAnEmptyCatalogueIsLoggedAndOpensNothing)
{
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    ASSERT_TRUE(Player().GetCatalogue().empty());
    TutoEditorController editor(&mManager, &Player(), nullptr, mBuilder->GetShared(), false);
    editor.LoadTutoFromName("Missing");
    EXPECT_TRUE(Logged("GetTutoIdFromName", "Tutorials - [GetTutoIdFromName] Couldn't load Tutorial Missing"));
    EXPECT_EQ(editor.GetCatalogueIndex(), -1);
    EXPECT_FALSE(editor.IsLoaded());
}

TEST_F(TutoEditorWithoutTutorials, WithoutThePlayerANameOpensNothing)
{
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutoEditorController editor(&mManager, nullptr, nullptr, mBuilder->GetShared(), false);
    editor.LoadTutoFromName("Missing");
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kError, "[LoadTutoFromName] mTutoAction is null"));
    EXPECT_FALSE(editor.IsLoaded());
}

TEST_F(TutoEditorTest, AnUnknownNameOpensTheFirstTutorial)
{
    mEditor->LoadTutoFromName("2_One");
    ASSERT_EQ(ListTitles(), (std::vector<std::string>{"Only"}));
    mEditor->LoadTutoFromName("Missing");
    EXPECT_EQ(mEditor->GetCurrentPath(), mTree.Path(TutoPath("1_Three")));
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(TutoEditorTest, ANewStepGetsAFreeIndexAndItsElementGoesWhereTheStepGoes)
{
    EXPECT_EQ(mEditor->GetCatalogueIndex(), 0);
    EXPECT_EQ(Indices(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(Current(), 0);
    mEditor->RemoveStep(1);
    mEditor->AddStep();
    const std::int32_t added = Current();
    EXPECT_NE(added, 0);
    EXPECT_NE(added, 2);
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"A", kNewStepTitle, "C"})) << "second of three";
    EXPECT_EQ(DocumentTitles(), ListTitles());
    mEditor->SelectStep(2);
    EXPECT_EQ(Current(), 2);
    mEditor->SelectStep(added);
    EXPECT_EQ(Current(), added);

    mEditor->SelectStep(2);
    mEditor->AddStep();
    EXPECT_EQ(DocumentTitles(), (std::vector<std::string>{"A", kNewStepTitle, "C", kNewStepTitle})) << "last";
    EXPECT_EQ(DocumentTitles(), ListTitles());
}

/// Records which observer heard a change, and in what order.
struct Listening : TutoEditor::TutoCompObserver
{
    Listening(std::vector<std::string>& heard, std::string name) : mHeard(heard), mName(std::move(name)) {}
    void OnTutoChanged() override { mHeard.push_back(mName); }
    std::vector<std::string>& mHeard;
    std::string mName;
};

TEST_F(TutoEditorTest, ObserversHearEveryChangeOfTheStepsInTheOrderTheyCame)
{
    std::vector<std::string> heard;
    Listening list(heard, "list"), editor(heard, "editor");
    mEditor->AddObserver(&list);
    mEditor->AddObserver(&editor);
    mEditor->AddObserver(&list);
    mEditor->AddStep();
    mEditor->SelectStep(0);
    mEditor->SelectStep(99); // no such step: nothing changes
    EXPECT_EQ(heard, (std::vector<std::string>{"list", "editor", "list", "editor"}));
    mEditor->RemoveObserver(&list);
    heard.clear();
    mEditor->MoveStepDown();
    EXPECT_EQ(heard, std::vector<std::string>{"editor"});
    mEditor->RemoveObserver(&editor);
}

TEST_F(TutoEditorTest, RemovingAndMovingStepsKeepTheListAndTheDocumentInStep)
{
    // The current last step removed: the previous one is current.
    mEditor->SelectStep(2);
    mEditor->RemoveStep(2);
    EXPECT_EQ(Current(), 1);
    // The current first step removed: the new first one is current.
    mEditor->SelectStep(0);
    mEditor->RemoveStep(0);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(DocumentTitles(), (std::vector<std::string>{"B"}));
    // The only step removed: none is current.
    mEditor->RemoveStep(1);
    EXPECT_EQ(mEditor->GetCurrentStep(), nullptr);
    EXPECT_TRUE(DocumentTitles().empty());

    mEditor->LoadTutoFromName("1_Three");
    mEditor->MoveStepUp();
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"A", "B", "C"})) << "the first step up";
    mEditor->SelectStep(2);
    mEditor->MoveStepDown();
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"A", "B", "C"})) << "the last step down";
    mEditor->SelectStep(1);
    mEditor->MoveStepUp();
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(DocumentTitles(), ListTitles());
    mEditor->MoveStepDown();
    mEditor->MoveStepDown();
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(DocumentTitles(), ListTitles());
    EXPECT_EQ(Indices(), (std::vector<std::int32_t>{0, 2, 1})) << "indices travel with their steps";
}

TEST_F(TutoEditorTest, TutorialsAreCreatedDuplicatedAndDeleted)
{
    const std::vector<std::string> before = FolderEntries(Folder());
    EXPECT_FALSE(mEditor->CreateTutorial("2_One", false)) << "a tutorial of that name exists";
    EXPECT_EQ(FolderEntries(Folder()), before);
    EXPECT_EQ(ReadFileToString(mTree.Path(TutoPath("2_One"))), "<rootnode><screen cond=\"next\" title=\"Only\"/></rootnode>");
    EXPECT_FALSE(mEditor->CreateTutorial("../Outside", false));
    EXPECT_FALSE(std::filesystem::exists(mTree.Path("gui_xml/Outside.xml")));
    // Dots alone name a plain file of the folder ("...xml"), like any other name.
    ASSERT_TRUE(mEditor->CreateTutorial("..", false));
    EXPECT_EQ(mEditor->GetCurrentPath(), Folder() + "/...xml");
    EXPECT_EQ(ReadFileToString(Folder() + "/...xml"), std::string(kNewTutorialText));
    ASSERT_TRUE(mEditor->DeleteTutorial());

    ASSERT_TRUE(mEditor->CreateTutorial("", false));
    EXPECT_EQ(mEditor->GetCurrentPath(), Folder() + "/.xml");
    EXPECT_EQ(ReadFileToString(Folder() + "/.xml"), std::string(kNewTutorialText));
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"Empty Title"}));

    mEditor->LoadTutoFromName("1_Three");
    ASSERT_TRUE(mEditor->CreateTutorial("3_Copy", true));
    EXPECT_EQ(ReadFileToString(Folder() + "/3_Copy.xml"), ReadFileToString(mTree.Path(TutoPath("1_Three")))) << "a byte copy";
    EXPECT_EQ(mEditor->GetCatalogueIndex(), Player().GetTutoIdFromName("3_Copy")) << "the catalogue was read again";
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"A", "B", "C"}));

    ASSERT_NE(mEditor->GetCatalogueIndex(), 0);
    ASSERT_TRUE(mEditor->DeleteTutorial());
    EXPECT_EQ(mEditor->GetCatalogueIndex(), 0);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/3_Copy.xml"));
    EXPECT_FALSE(mEditor->IsLoaded());
    EXPECT_TRUE(mEditor->GetSteps().empty());
    EXPECT_TRUE(mEditor->GetCurrentPath().empty());
}

TEST_F(TutoEditorTest, FilesThatDoNotParseOrDoNotExistLoseNothing)
{
    mTree.Touch(TutoPath("9_Broken"), "<rootnode><screen title=\"x\"");
    const std::string broken = ReadFileToString(mTree.Path(TutoPath("9_Broken")));
    mEditor->LoadTutoFromPath(mTree.Path(TutoPath("9_Broken")));
    EXPECT_TRUE(mLog.Contains("Tutorials - [LoadTutoFromPath] Couldn't read the tutorial"));
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"A", "B", "C"})) << "the open tutorial stays";
    EXPECT_EQ(mEditor->GetCurrentPath(), mTree.Path(TutoPath("1_Three")));
    ASSERT_TRUE(mEditor->SaveTutorial());
    EXPECT_EQ(ReadFileToString(mTree.Path(TutoPath("9_Broken"))), broken);

    mEditor->LoadTutoFromPath(Folder() + "/Gone.xml");
    EXPECT_FALSE(mEditor->SaveTutorial()) << "its file does not exist";
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/Gone.xml"));
}

TEST_F(TutoEditorTest, AStepThatCannotBeReadIsLoggedLeftOutAndUsesUpItsIndex)
{
    WriteTutorial("9_BadStep", R"(<screen cond="next" title="A"/><screen cond="next" title="X">)"
                               R"(<zone x="abc" y="2" w="3" h="4"/></screen><screen cond="next" title="C"/>)");
    const std::string path = mTree.Path(TutoPath("9_BadStep"));
    mEditor->LoadTutoFromPath(path);
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kError,
                                "[LoadTutoFromPath] Failed to load tutorial" + path + " : invalid stoi argument"));
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Indices(), (std::vector<std::int32_t>{0, 2}));
}

// A chosen catalogue tutorial whose file no longer parses leaves the open one open, with its
// catalogue index: an export of the open tutorial is not named after the chosen one.
TEST_F(TutoEditorTest, AChosenTutorialThatDoesNotParseKeepsTheOpenOnesCatalogueIndex)
{
    mTree.Touch(TutoPath("2_One"), "<rootnode><screen");
    mEditor->LoadTutoFromName("2_One");
    EXPECT_EQ(mEditor->GetCurrentPath(), mTree.Path(TutoPath("1_Three")));
    EXPECT_EQ(mEditor->GetCatalogueIndex(), 0);
    const std::string current = mTree.MakeDir("current");
    ASSERT_TRUE(mEditor->ExportTutorials(current, false));
    EXPECT_EQ(FolderEntries(current), std::vector<std::string>{"1_Three.xml"});

    // A catalogue file that is gone becomes the current path with its own index.
    std::filesystem::remove(mTree.Path(TutoPath("2_One")));
    mEditor->LoadTutoFromName("2_One");
    EXPECT_EQ(mEditor->GetCurrentPath(), mTree.Path(TutoPath("2_One")));
    EXPECT_EQ(mEditor->GetCatalogueIndex(), 1);
}

TEST_F(TutoEditorTest, AShortFileKeepsItsNamesUntilItIsSaved)
{
    // Fifteen bytes or fewer: the text the document points into must stay with it.
    mTree.Touch(TutoPath("0_Short"), "<rootnode/>");
    mEditor->LoadTutoFromPath(mTree.Path(TutoPath("0_Short")));
    ASSERT_TRUE(mEditor->IsLoaded());
    mEditor->AddStep();
    EXPECT_EQ(XmlName(mEditor->GetRoot()), "rootnode");
    ASSERT_TRUE(mEditor->SaveTutorial());
    const std::string saved = ReadFileToString(mTree.Path(TutoPath("0_Short")));
    EXPECT_EQ(saved.rfind("<rootnode>", 0), 0u) << saved;
    EXPECT_NE(saved.find("<screen cond=\"next\" components=\"\" title=\"No Title\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("</rootnode>"), std::string::npos) << saved;
}

TEST_F(TutoEditorTest, ADeleteThatFailsKeepsTheTutorialOpen)
{
    // A file that cannot be removed (here a folder with content in its place).
    const std::string path = mTree.Path(TutoPath("1_Three"));
    std::filesystem::remove(path);
    mTree.MakeDir(TutoPath("1_Three"));
    mTree.Touch(TutoPath("1_Three") + "/inside", "x");
    EXPECT_FALSE(mEditor->DeleteTutorial());
    EXPECT_TRUE(mLog.Contains("Tutorials - [DeleteTutorial] Couldn't delete " + path));
    EXPECT_TRUE(mEditor->IsLoaded());
    EXPECT_EQ(mEditor->GetCurrentPath(), path);
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(TutoEditorTest, BackupsCopyTheTutorialsBesideTheirFolder)
{
    mEditor->SetClock([] { return std::time_t{1700000000}; });
    const std::string backup = mTree.Path("gui_xml/tutorials_backup_" + mEditor->GetTimestampString());
    ASSERT_TRUE(mEditor->BackupTutorials());
    EXPECT_EQ(FolderEntries(backup), FolderEntries(Folder()));
    // A second one in the same second finds its copies there already.
    EXPECT_THROW(mEditor->BackupTutorials(), std::filesystem::filesystem_error);

    // Only a subfolder and a file that is no tutorial: no backup.
    std::filesystem::remove_all(backup);
    for (const std::string& name : FolderEntries(Folder()))
        std::filesystem::remove(Folder() + "/" + name);
    mTree.MakeDir(std::string(kTutorialsSubfolder) + "/images");
    mTree.Touch(std::string(kTutorialsSubfolder) + "/notes.txt");
    ASSERT_TRUE(mEditor->BackupTutorials());
    EXPECT_FALSE(std::filesystem::exists(backup));

    // The tutorial an empty name creates, ".xml", is one: the folder's files are backed up.
    mTree.Touch(std::string(kTutorialsSubfolder) + "/.xml", "<rootnode/>");
    ASSERT_TRUE(mEditor->BackupTutorials());
    EXPECT_EQ(FolderEntries(backup), (std::vector<std::string>{".xml", "notes.txt"}));
    std::filesystem::remove_all(backup);

    // No tutorials folder at all: it is made, and nothing is backed up.
    std::filesystem::remove_all(Folder());
    ASSERT_TRUE(mEditor->BackupTutorials());
    EXPECT_TRUE(std::filesystem::is_directory(Folder()));
    EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST_F(TutoEditorTest, ATutorialsFolderThatMayNotBeWrittenRefusesEveryWrite)
{
    // Resources named by a relative path are not where the process writes.
    const std::string relative = std::filesystem::relative(mTree.Root()).string();
    Resources::GetInstance().SetResourcesFolder(relative);
    ASSERT_FALSE(mEditor->CanWriteTutorials());
    const std::string three = ReadFileToString(mTree.Path(TutoPath("1_Three")));
    const std::vector<std::string> entries = FolderEntries(Folder());
    mEditor->AddStep();
    EXPECT_FALSE(mEditor->SaveTutorial());
    EXPECT_FALSE(mEditor->CreateTutorial("4_New", false));
    EXPECT_FALSE(mEditor->BackupTutorials());
    EXPECT_FALSE(mEditor->DeleteTutorial());
    EXPECT_EQ(ReadFileToString(mTree.Path(TutoPath("1_Three"))), three);
    EXPECT_EQ(FolderEntries(Folder()), entries);
    EXPECT_EQ(FolderEntries(mTree.Path("gui_xml")), std::vector<std::string>{"tutorials"});
    EXPECT_TRUE(mLog.Contains("the tutorials folder is not beside writable resources"));
    Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
}

// Step presets go under the presets root and exports where the author chose: neither waits for
// the tutorials folder to be writable. The export carries the step presets, in its folder and zip.
TEST_F(TutoEditorTest, StepPresetsAndExportsAreWrittenWhereTheTutorialsFolderMayNotBe)
{
    SoundSaver saver;
    TutoEditorController editor(&saver, &Player(), nullptr, mBuilder->GetShared(), false);
    editor.SetClock([] { return std::time_t{1700000000}; });
    editor.LoadTutoFromName("1_Three");
    const std::string relative = std::filesystem::relative(mTree.Root()).string();
    Resources::GetInstance().SetResourcesFolder(relative);
    ASSERT_FALSE(editor.CanWriteTutorials());

    saver.mNext = mTree.Path("sound.preset");
    saver.mContent = "a sound";
    EXPECT_TRUE(editor.SaveStepPreset());
    EXPECT_EQ(ReadFileToString(editor.GetStepPresetFolder() + "/1_Three_Step1"), "a sound");
    EXPECT_EQ(editor.GetCurrentStep()->mPreset, GetStepPresetValue("1_Three", 1));

    const std::string destination = mTree.MakeDir("exports");
    EXPECT_TRUE(editor.ExportTutorials(destination, true));
    const std::string folder = destination + "/export_tutorials_" + editor.GetTimestampString();
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"1_Three.xml", "2_One.xml", "presets"}));
    EXPECT_EQ(FolderEntries(folder + "/presets"), std::vector<std::string>{"1_Three_Step1"});
    EXPECT_EQ(ReadFileToString(folder + "/presets/1_Three_Step1"), "a sound");
    std::ifstream in(folder + ".zip", std::ios::binary);
    zip::ZipFile archive;
    ASSERT_EQ(archive.ReadDirectory(in), 3u);
    std::vector<std::string> names;
    for (const auto& entry : archive.mDirectoryEntries)
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1_Three.xml", "2_One.xml", "presets/1_Three_Step1"}));
    // A second export in the same second finds the step preset in its folder already.
    EXPECT_THROW(editor.ExportTutorials(destination, true), std::filesystem::filesystem_error);

    const std::string current = mTree.MakeDir("current");
    EXPECT_TRUE(editor.ExportTutorials(current, false));
    EXPECT_EQ(FolderEntries(current), std::vector<std::string>{"1_Three.xml"});
    Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
}

TEST_F(TutoEditorTest, AStepPresetReplacesTheOldOneInOneMoveAndAFailedMoveKeepsIt)
{
    SoundSaver saver;
    TutoEditorController editor(&saver, &Player(), nullptr, mBuilder->GetShared(), false);
    ASSERT_EQ(editor.GetStepPresetFolder().rfind(mTree.Root(), 0), 0u) << editor.GetStepPresetFolder();
    editor.LoadTutoFromName("1_Three");
    editor.SelectStep(1);
    saver.mNext = mTree.Path("sound.preset");
    saver.mContent = "first sound";
    ASSERT_TRUE(editor.SaveStepPreset());
    const std::string file = editor.GetStepPresetFolder() + "/1_Three_Step2";
    EXPECT_EQ(ReadFileToString(file), "first sound");
    EXPECT_FALSE(std::filesystem::exists(saver.mNext)) << "moved, not copied";
    const std::string preset = editor.GetCurrentStep()->mPreset;
    EXPECT_EQ(preset, GetStepPresetValue("1_Three", 2));
    EXPECT_NE(preset.find("/Tutorials/1_Three_Step2"), std::string::npos);
    EXPECT_EQ(preset.front(), '/');

    saver.mContent = "second sound";
    ASSERT_TRUE(editor.SaveStepPreset());
    EXPECT_EQ(ReadFileToString(file), "second sound") << "the new file replaces the old";

    // The saved file is not there to move: the old preset and the step's "preset" stay.
    saver.mWrite = false;
    EXPECT_FALSE(editor.SaveStepPreset());
    EXPECT_EQ(ReadFileToString(file), "second sound");
    EXPECT_EQ(editor.GetCurrentStep()->mPreset, preset);
    EXPECT_TRUE(mLog.Contains("Tutorials - [SaveStepPreset] Couldn't move"));

    // Only the step presets' own folder is made: without the instrument's presets folder the
    // move fails, and the saved sound stays where it was saved.
    const std::filesystem::path instrument = std::filesystem::path(editor.GetStepPresetFolder()).parent_path();
    std::filesystem::remove_all(instrument);
    saver.mWrite = true;
    mLog.Clear();
    EXPECT_FALSE(editor.SaveStepPreset());
    EXPECT_FALSE(std::filesystem::exists(instrument));
    EXPECT_EQ(ReadFileToString(saver.mNext), "second sound");
    EXPECT_EQ(editor.GetCurrentStep()->mPreset, preset);
    EXPECT_TRUE(mLog.Contains("Tutorials - [SaveStepPreset] Couldn't move"));
}

TEST_F(TutoEditorTest, ExportsHoldEveryTutorialAndAZipOfThemOrTheOpenOneAlone)
{
    mEditor->SetClock([] { return std::time_t{1700000000}; });
    const std::string destination = mTree.MakeDir("exports");
    ASSERT_TRUE(mEditor->ExportTutorials(destination, true));
    const std::string folder = destination + "/export_tutorials_" + mEditor->GetTimestampString();
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"1_Three.xml", "2_One.xml", "presets"}));
    EXPECT_EQ(ReadFileToString(folder + "/2_One.xml"), ReadFileToString(mTree.Path(TutoPath("2_One"))));

    std::ifstream in(folder + ".zip", std::ios::binary);
    zip::ZipFile archive;
    ASSERT_EQ(archive.ReadDirectory(in), 2u);
    std::vector<std::string> names;
    for (const auto& entry : archive.mDirectoryEntries)
    {
        names.push_back(entry.name);
        EXPECT_EQ(archive.ReadFileData(entry, in), ReadFileToString(folder + "/" + entry.name));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1_Three.xml", "2_One.xml"})) << "paths relative to the folder";
    EXPECT_EQ(std::system(("unzip -tq '" + folder + ".zip' > /dev/null").c_str()), 0);

    const std::string current = mTree.MakeDir("current");
    ASSERT_TRUE(mEditor->ExportTutorials(current, false));
    EXPECT_EQ(FolderEntries(current), std::vector<std::string>{"1_Three.xml"});

    // A tutorial outside the catalogue has no name to be exported under: nothing is copied.
    const std::string outside = mTree.Touch("elsewhere/9_Outside.xml", R"(<rootnode><screen title="O"/></rootnode>)");
    mEditor->LoadTutoFromPath(outside);
    ASSERT_EQ(mEditor->GetCurrentPath(), outside);
    EXPECT_EQ(mEditor->GetCatalogueIndex(), TutoEditorController::kNotInCatalogue);
    const std::string alone = mTree.MakeDir("alone");
    EXPECT_TRUE(mEditor->ExportTutorials(alone, false));
    EXPECT_TRUE(FolderEntries(alone).empty());
}

TEST_F(TutoEditorTest, TheSpellCheckWritesOneLinePerMisspelledWord)
{
    mTree.Touch("dictionary/en_US.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n");
    mTree.Touch("dictionary/en_US.dic", "3\nhello\nworld\nsound\n");
    TutoEditorController editor(&mManager, &Player(), nullptr, mBuilder->GetShared(), false);
    ASSERT_TRUE(editor.HasSpellChecker());
    editor.SpellCheckText("helo world.");
    EXPECT_EQ(editor.GetSpellWarnings(), std::vector<std::string>{"helo -> hello "});
}

} // namespace

namespace
{

// Picking on the live GUI: components, buttons for the signal slots, and the zones' anchors.
class TutoPickingTest : public TutoEditorTest
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        std::string signals;
        std::string buttons;
        for (int i = 8; i >= 1; --i)
        {
            signals += "<signal dest=\"S" + std::to_string(i) + "\" slot=\"SwitchOn\"/>";
            buttons += "<button title=\"S" + std::to_string(i) + "\" x=\"" + std::to_string(10 * i) +
                       "\" y=\"270\" w=\"8\" h=\"8\"/>";
        }
        // The third step highlights the button A that it also switches.
        WriteTutorial("1_Pick", R"(<screen cond="next" title="P" components="Knob" listeners="Lamp"/>)"
                                R"(<screen cond="next" title="Q">)" + signals + "</screen>"
                                R"(<screen cond="next" title="R" components="A;Knob">)"
                                R"(<signal dest="A" slot="SwitchOn"/><signal dest="B" slot="SwitchOn"/></screen>)");
        ASSERT_TRUE(Build(R"(<smartcomponent title="Toolbar_Container" x="0" y="0" w="400" h="40"/>
                             <smartcomponent title="Main Viewport" x="0" y="60" w="400" h="200"/>
                             <smartcomponent title="Toolbar_bottom_BG" x="0" y="290" w="400" h="10"/>
                             <smartcomponent title="Knob" x="100" y="100" w="20" h="20"/>
                             <smartcomponent title="Lamp" x="130" y="100" w="20" h="20"/>
                             <button title="A" x="200" y="100" w="20" h="20"/>
                             <button title="B" x="230" y="100" w="20" h="20"/>)" +
                          buttons))
            << mBuilder->GetLastError();
        mEditor = std::make_unique<TutoEditorController>(&mManager, &Player(), &mZones, mBuilder->GetShared(), false);
        // As the developer menu makes it: the builder's tutorial-editor listener, which also
        // finds its anchoring targets.
        mBuilder->SetTutoEditorListener(mEditor.get());
        mEditor->LoadTutoFromName("1_Pick");
        ASSERT_TRUE(mEditor->IsLoaded());
    }
    void Click(const std::string& name)
    {
        SmartComponent& component = *mBuilder->FindComponent(name);
        mEditor->onSmartComponentClicked(&component, DeclarativeUI::MouseOn(component, {1.0f, 1.0f}, {1.0f, 1.0f}));
    }
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> names;
        for (const SmartComponent* component : mEditor->GetSelectedComponents())
            names.push_back(component->getName().toStdString());
        return names;
    }
    std::map<std::int32_t, std::string> Slots() const
    {
        std::map<std::int32_t, std::string> slots;
        for (const auto& [index, slot] : mEditor->GetSignalSlots())
            slots[index] = slot.mName;
        return slots;
    }

    void TearDown() override
    {
        mBuilder->SetTutoEditorListener(nullptr);
        TutoEditorTest::TearDown();
    }

    TutoZoneSelection mZones{"Zones"};
};

TEST_F(TutoPickingTest, ComponentsArePickedAndDroppedAndListenersSelectedWithoutBeingAdded)
{
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Knob", "Lamp"}));
    mEditor->SetMode(TutoEditorController::kModeComponents);
    Click("Lamp");
    EXPECT_TRUE(mEditor->GetCurrentStep()->mListeners.empty()) << "a second click drops it, as a listener too";
    EXPECT_EQ(Selected(), std::vector<std::string>{"Knob"});
    Click("A");
    Click("Lamp");
    EXPECT_EQ(mEditor->GetCurrentStep()->mComponents, (std::vector<std::string>{"Knob", "A", "Lamp"}));
    Click("A");
    EXPECT_EQ(mEditor->GetCurrentStep()->mComponents, (std::vector<std::string>{"Knob", "Lamp"}));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Knob", "Lamp"}));

    // A step that lists a component as a listener selects it without adding it.
    mEditor->LoadTutoFromName("1_Pick");
    EXPECT_EQ(mEditor->GetCurrentStep()->mComponents, std::vector<std::string>{"Knob"});
    EXPECT_EQ(mEditor->GetCurrentStep()->mListeners, std::vector<std::string>{"Lamp"});
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Knob", "Lamp"}));
}

TEST_F(TutoPickingTest, HighlightsFollowThePickingAndTheMode)
{
    const auto lit = [this](const std::string& name)
    { return mBuilder->FindComponent(name)->IsSelectionHighlighted(); };
    mEditor->SetMode(TutoEditorController::kModeComponents);
    Click("A");
    EXPECT_TRUE(lit("A")) << "picked";
    Click("A");
    EXPECT_FALSE(lit("A")) << "dropped";

    struct Case
    {
        std::int32_t step;
        std::int32_t mode;
        std::vector<std::string> on;
        std::vector<std::string> off;
        bool overlay;
        std::int32_t slot = 2;
    };
    // Step 2 selects A and Knob and has A in slot 0 and B in slot 1: the kind cleared last wins
    // on A (mode 1 clears the signals after setting the selection, mode 3 the selection after
    // setting the signal).
    const Case cases[] = {
        {0, TutoEditorController::kModeComponents, {"Knob", "Lamp"}, {"S1"}, false},
        {0, TutoEditorController::kModeNone, {}, {"Knob", "Lamp"}, false},
        {1, TutoEditorController::kModeSignals, {"S3"}, {"S1", "S2", "S4"}, false},
        {1, TutoEditorController::kModeZones, {}, {"S3"}, true},
        {1, TutoEditorController::kModeComponents, {}, {"S3"}, false},
        {2, TutoEditorController::kModeComponents, {"Knob"}, {"A", "B"}, false},
        {2, TutoEditorController::kModeSignals, {}, {"A", "B", "Knob"}, false, 0},
        {2, TutoEditorController::kModeSignals, {"B"}, {"A", "Knob"}, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " mode " << c.mode << " slot " << c.slot);
        mEditor->SelectStep(c.step);
        mEditor->SetSignalSlot(c.slot);
        mEditor->SetMode(c.mode);
        mZones.setVisible(!c.overlay);
        mEditor->UpdateHighlights();
        for (const std::string& name : c.on)
            EXPECT_TRUE(lit(name)) << name;
        for (const std::string& name : c.off)
            EXPECT_FALSE(lit(name)) << name;
        EXPECT_EQ(mZones.isVisible(), c.overlay);
    }
}

TEST_F(TutoPickingTest, ButtonsFillTheSignalSlotsAndAStepShowsSixSignalsInNameOrder)
{
    mEditor->SelectStep(1);
    EXPECT_EQ(Slots(), (std::map<std::int32_t, std::string>{
                           {0, "S1"}, {1, "S2"}, {2, "S3"}, {3, "S4"}, {4, "S5"}, {5, "S6"}}));
    mEditor->SelectStep(0);
    EXPECT_TRUE(Slots().empty());
    mEditor->SetMode(TutoEditorController::kModeSignals);
    mEditor->SetSignalSlot(2);
    Click("Knob");
    EXPECT_TRUE(Slots().empty()) << "only a button";
    Click("A");
    EXPECT_EQ(Slots(), (std::map<std::int32_t, std::string>{{2, "A"}}));
    EXPECT_EQ(mEditor->GetCurrentStep()->mSignals, (std::map<std::string, std::int32_t>{{"A", TutoEditorController::kSwitchOn}}));
    Click("A");
    EXPECT_TRUE(Slots().empty()) << "A again takes it away";
    EXPECT_TRUE(mEditor->GetCurrentStep()->mSignals.empty());
    Click("A");
    Click("B");
    EXPECT_EQ(Slots(), (std::map<std::int32_t, std::string>{{2, "B"}}));
    EXPECT_EQ(mEditor->GetSignalComponent(2), mBuilder->FindComponent("B"));
    EXPECT_EQ(mEditor->GetCurrentStep()->mSignals.count("A"), 1u) << "A's signal stays in the step";
    EXPECT_EQ(mEditor->GetCurrentStep()->mSignals.at("B"), TutoEditorController::kSwitchOn);
    EXPECT_FALSE(mBuilder->FindComponent("A")->IsSelectionHighlighted()) << "the replaced button goes dark";
    EXPECT_TRUE(mBuilder->FindComponent("B")->IsSelectionHighlighted());

    // A deleted component leaves no slot.
    mEditor->onSmartComponentDeleted(mBuilder->FindComponent("B"));
    EXPECT_TRUE(Slots().empty());
    EXPECT_EQ(mEditor->GetSignalComponent(2), nullptr);
}

// Clicks while the open tutorial has no step, or while no tutorial is open, change nothing.
TEST_F(TutoPickingTest, ClicksWithoutAStepOrATutorialDoNothing)
{
    const std::string empty = mTree.Touch("elsewhere/Empty.xml", "<rootnode/>");
    std::vector<std::string> heard;
    Listening listening(heard, "heard");
    for (const bool loaded : {true, false})
    {
        SCOPED_TRACE(loaded ? "a tutorial without steps" : "no tutorial");
        if (loaded)
        {
            mEditor->LoadTutoFromPath(empty);
            ASSERT_TRUE(mEditor->IsLoaded());
            ASSERT_EQ(mEditor->GetCurrentStep(), nullptr);
        }
        else
        {
            ASSERT_TRUE(mEditor->DeleteTutorial());
            ASSERT_FALSE(mEditor->IsLoaded());
        }
        const std::vector<std::string> selected = Selected();
        const std::map<std::int32_t, std::string> slots = Slots();
        for (const std::int32_t mode : {TutoEditorController::kModeComponents, TutoEditorController::kModeSignals})
        {
            mEditor->SetMode(mode);
            mEditor->SetSignalSlot(0);
            mEditor->AddObserver(&listening);
            Click("A");
            mEditor->RemoveObserver(&listening);
        }
        EXPECT_FALSE(mBuilder->FindComponent("A")->IsSelectionHighlighted());
        EXPECT_EQ(Selected(), selected);
        EXPECT_EQ(Slots(), slots);
        EXPECT_TRUE(heard.empty());
    }
}

TEST_F(TutoPickingTest, ZonesTakeTheBarOrTheMainViewTheyLieOnWithTheirOffset)
{
    DeclarativeUI::GLRenderState state;
    state.mUIScale = 1.5f;
    mRoot.SetRenderState(&state);
    struct Case
    {
        int y;
        int h;
        const char* parent; ///< null: none
        std::int32_t offsetY;
        const char* named = "";
    };
    // A position (x, y) read in the component's own space lies at twice its offset in the root
    // view: the main view's (0, 60) at y 120, the bottom bar's (0, 290) at y 580. The bottom bar
    // takes zones at most its height plus the margin (10 + 15) tall reaching to 300 - 25.
    const Case cases[] = {
        {300, 30, "Main Viewport", 120},
        {20, 100, "Toolbar_Container", 13},  // the upper half of the top bar, reaching below it
        {21, 10, "Main Viewport", -66},
        {281, 19, "Toolbar_bottom_BG", -199}, // -199.33 truncated toward zero
        {281, 26, "Main Viewport", 107},      // too tall for the bottom bar
        {270, 4, "Main Viewport", 100},       // ends above the bottom bar's reach
        {50, 10, "tuto_TextBox_Close", 33, "tuto_TextBox_Close"}, // named, two levels down, at (0, 0)
        {50, 10, nullptr, 0, "Nothing"},      // named but not there: no parent
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        TutoZone zone("1", {0, 0, 1, 1});
        zone.scaledBounds = {10, c.y, 50, c.h};
        zone.parentId = c.named;
        mZones.mZones = {zone};
        mEditor->AttachZonesToParents();
        if (c.parent == nullptr)
        {
            EXPECT_EQ(mZones.mZones[0].parentComponent, nullptr);
            EXPECT_EQ(mEditor->GetCurrentStep()->mZones[0].parentId, c.named) << "stored into the step";
            continue;
        }
        ASSERT_NE(mZones.mZones[0].parentComponent, nullptr);
        EXPECT_EQ(mZones.mZones[0].parentComponent->getName(), c.parent);
        EXPECT_EQ(mZones.mZones[0].offsetY, c.offsetY);
        EXPECT_EQ(mEditor->GetCurrentStep()->mZones[0].offsetY, c.offsetY) << "stored into the step";
    }

    // A zone that has its parent keeps it and its offset.
    TutoZone placed("2", {0, 0, 1, 1});
    placed.scaledBounds = {10, 300, 50, 30};
    placed.parentComponent = mBuilder->FindComponent("Knob");
    placed.offsetY = 7;
    mZones.mZones = {placed};
    mEditor->AttachZonesToParents();
    EXPECT_EQ(mZones.mZones[0].parentComponent, mBuilder->FindComponent("Knob"));
    EXPECT_EQ(mZones.mZones[0].offsetY, 7);
    mRoot.SetRenderState(nullptr);
}

std::vector<std::string> ZoneIds(const std::vector<TutoZone>& zones)
{
    std::vector<std::string> ids;
    for (const TutoZone& zone : zones)
        ids.push_back(zone.id);
    return ids;
}

// The overlay holds the current step's zones while it is edited: each step change stores them
// into the step that was current and loads the next one's.
TEST_F(TutoPickingTest, TheOverlayIsTheWorkingCopyOfTheCurrentStepsZones)
{
    using Ids = std::vector<std::string>;
    const std::string path = mTree.Touch(TutoPath("3_Zones"),
                                         R"(<rootnode><screen cond="next" title="Z"><zone x="1" y="2" w="3" h="4" id="a"/>)"
                                         R"(</screen><screen cond="next" title="Y"/><screen cond="next" title="X"/></rootnode>)");
    const auto step = [this](std::int32_t index) -> const StepController&
    {
        for (const StepController& each : mEditor->GetSteps())
            if (each.mIndex == index)
                return each;
        throw std::out_of_range("no step " + std::to_string(index));
    };
    mZones.mZones.clear();
    mEditor->LoadTutoFromPath(path);
    EXPECT_EQ(ZoneIds(mZones.mZones), Ids{"a"}) << "the first step's, on opening";

    mZones.mZones.push_back(TutoZone("b", {5, 6, 7, 8}));
    mEditor->SelectStep(1);
    EXPECT_EQ(ZoneIds(step(0).mZones), (Ids{"a", "b"})) << "stored before the step changed";
    EXPECT_TRUE(mZones.mZones.empty()) << "the selected step's";

    mZones.mZones = {TutoZone("c", {0, 0, 1, 1})};
    mEditor->AddStep();
    const std::int32_t added = mEditor->GetCurrentStep()->mIndex;
    EXPECT_EQ(ZoneIds(step(1).mZones), Ids{"c"}) << "stored before the new step";
    EXPECT_TRUE(mZones.mZones.empty()) << "the new step's";

    mZones.mZones = {TutoZone("d", {0, 0, 1, 1})};
    mEditor->RemoveStep(2);
    EXPECT_EQ(ZoneIds(step(added).mZones), Ids{"d"}) << "another step removed: the current one keeps its zones";
    EXPECT_EQ(ZoneIds(mZones.mZones), Ids{"d"});

    mZones.mZones = {TutoZone("e", {0, 0, 1, 1})};
    mEditor->RemoveStep(added);
    EXPECT_EQ(mEditor->GetCurrentStep()->mIndex, 1);
    EXPECT_EQ(ZoneIds(mZones.mZones), Ids{"c"}) << "the current one removed: the previous step's";
}

TEST_F(TutoPickingTest, GoingTheControllerDarkensEveryHighlightAndHidesTheOverlay)
{
    const auto lit = [this](const std::string& name)
    { return mBuilder->FindComponent(name)->IsSelectionHighlighted(); };
    {
        // One of its own: the builder's listener also darkens everything when it is let go.
        TutoEditorController editor(&mManager, &Player(), &mZones, mBuilder->GetShared(), false);
        editor.LoadTutoFromName("1_Pick");
        editor.SelectStep(2);
        editor.SetHighlight(TutoEditorController::kSelectedKind, true);
        editor.SetHighlight(TutoEditorController::kSignalKind, true);
        mZones.setVisible(true);
        ASSERT_TRUE(lit("Knob"));
        ASSERT_TRUE(lit("B"));
    }
    for (const char* name : {"A", "B", "Knob"})
        EXPECT_FALSE(lit(name)) << name;
    EXPECT_FALSE(mZones.isVisible());
}

TEST_F(TutoPickingTest, AnOverlayThatIsDeletedIsForgotten)
{
    auto zones = std::make_unique<TutoZoneSelection>("Other Zones");
    TutoEditorController editor(&mManager, &Player(), zones.get(), mBuilder->GetShared(), false);
    editor.LoadTutoFromName("1_Pick");
    zones.reset();
    EXPECT_EQ(editor.GetZoneSelection(), nullptr);
    // Every step change and the controller's end then leave it alone.
    editor.SelectStep(1);
    editor.AddStep();
    editor.RemoveStep(0);
    editor.AttachZonesToParents();
    EXPECT_EQ(editor.GetSteps().size(), 3u);
}

} // namespace

TEST_F(TutoEditorTest, MutatedShippedTutorialsLoadOrAreRefusedAndSaveWhatWasRead)
{
    // A real tutorial, mutated: the editor's own load, its steps, a save and a load again.
    const std::string shipped = ReadFileToString(std::string(TESSARO_RESOURCES_DIR) + "/gui/tutorials/1_Discover.xml");
    ASSERT_FALSE(shipped.empty());
    LogCapture quiet({"gui", "description", "TutoEditor", "internal"});
    Corvane::ByteMutator mutator(20261231);
    const std::string path = mTree.Path(TutoPath("9_Mutated"));
    int loaded = 0;
    for (int run = 0; run < 2000; ++run)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << mutator.Mutate(shipped);
        mEditor->LoadTutoFromPath(path);
        if (mEditor->GetCurrentPath() != path || mEditor->GetRoot() == nullptr)
            continue;
        ++loaded;
        const std::size_t steps = mEditor->GetSteps().size();
        if (mEditor->SaveTutorial())
        {
            mEditor->LoadTutoFromPath(path);
            EXPECT_EQ(mEditor->GetSteps().size(), steps) << run << ": a saved tutorial reads back";
        }
        mEditor->LoadTutoFromName("1_Three");
    }
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 2000);
}
