// The file navigator: its attributes and default paths, what each dialog's answer (given
// through the chooser seam) stores in the bound folder parameter and emits, and the widget
// deleted while its dialog runs.

#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/files/FileNavigator.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

std::string Bytes(const std::array<std::uint8_t, kNavigatorFolderBytes>& data)
{
    return std::string(data.begin(), data.end());
}

TEST(FileNavigator, FolderDataIsCutAtACharacterBoundary)
{
    const std::string e = "\xC3\xA9"; // two bytes
    struct Case
    {
        std::string folder;
        std::size_t kept;
    };
    for (const Case& c : {Case{"/x", 2}, Case{"", 0}, Case{std::string(256, 'a'), 256}, Case{std::string(300, 'a'), 256},
                          Case{std::string(255, 'a') + e, 255} /* the character would be split */,
                          Case{std::string(254, 'a') + e + "b", 256}, Case{std::string(254, 'a') + "\xE2\x82\xAC", 254}})
    {
        const std::string data = Bytes(NavigatorFolderData(c.folder));
        EXPECT_EQ(data.substr(0, c.kept), c.folder.substr(0, c.kept)) << c.folder.size();
        EXPECT_EQ(data.substr(c.kept), std::string(kNavigatorFolderBytes - c.kept, '\0')) << c.folder.size();
    }
}

/// A GUI with one navigator (attributes given) inside a panel, and a chooser that records
/// each request and answers with the next of `answers` (none: cancelled).
class NavigatorTest : public ::testing::Test
{
protected:
    NavigatorTest()
    {
        mTree.MakeDir("ProgramData/Corvane");
        mPrevious = FileChooserRunner::SetChooser([this](const FileChooserRunner::Request& request,
                                                         juce::Array<juce::File>& results) {
            mRequests.push_back(request);
            if (mDuringDialog)
                mDuringDialog();
            if (mAnswers.empty())
                return false;
            for (const std::string& path : mAnswers.front())
                results.add(juce::File(path));
            mAnswers.erase(mAnswers.begin());
            return true;
        });
        mBuilder.mTable.mRows[kFakeDataId].mData.assign(kNavigatorFolderBytes, 0);
    }
    ~NavigatorTest() override
    {
        FileChooserRunner::SetChooser(mPrevious);
        mRoot.DeleteAllChildren();
    }

    FileNavigator& Build(const std::string& attributes, const std::string& children = "", const std::string& title = "N")
    {
        mRoot.setSize(200, 200);
        EXPECT_TRUE(mBuilder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                       "<file_navigator title=\"" + title + "\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" " +
                                       attributes + ">" + children + "</file_navigator></components></rootnode>"))
            << mBuilder.GetLastError();
        auto* navigator = dynamic_cast<FileNavigator*>(mBuilder.FindComponent(title));
        EXPECT_NE(navigator, nullptr);
        mEvents.clear();
        for (const char* name : {"FileChanged", "MultiFileChanged", "FolderChanged"})
            mConnections.push_back(test::ListenTo<void(const std::string&)>(
                *navigator, name, [this, n = std::string(name)](const std::string& p) { mEvents.push_back(n + " " + p); }));
        mConnections.push_back(
            test::ListenTo<void()>(*navigator, "FileChangedVoid", [this] { mEvents.push_back("Void"); }));
        return *navigator;
    }
    std::string StoredFolder() const
    {
        const auto& data = mBuilder.mTable.mRows.at(kFakeDataId).mData;
        return std::string(data.begin(), data.end());
    }
    static std::string Padded(const std::string& folder)
    {
        return folder + std::string(kNavigatorFolderBytes - folder.size(), '\0');
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    ScopedEnv mFolders{platform::kKnownFoldersRootVariable, mTree.Root()};
    SmartComponent mRoot{"root"};
    test::WidgetTestBuilder mBuilder{&mRoot};
    FileChooserRunner::Chooser mPrevious;
    std::vector<FileChooserRunner::Request> mRequests;
    std::vector<std::vector<std::string>> mAnswers;
    std::function<void()> mDuringDialog;
    std::vector<std::string> mEvents;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

TEST_F(NavigatorTest, AttributesAndDefaultPaths)
{
    const std::string second = mTree.MakeDir("second");
    FileNavigator& n = Build("default-path=\"" + mTree.Path("first") + "\" default-path=\"" + second +
                             "\" wildcard=\" \" file-navigator-title=\"Pick one\"");
    EXPECT_EQ(n.GetDefaultPath().getFullPathName().toStdString(), second) << "the first that exists";
    EXPECT_EQ(n.GetWildcard(), "*") << "blank means every file";
    EXPECT_EQ(n.GetFileTitle(), "Pick one");
    EXPECT_EQ(n.GetMainParamId(), -1);

    FileNavigator& other = Build("default-path=\"__PROGRAM_DATA__/Corvane\" wildcard=\"*.wav;*.aif\"", "", "M");
    EXPECT_EQ(other.GetDefaultPath().getFullPathName().toStdString(), mTree.Path("ProgramData/Corvane"));
    EXPECT_EQ(other.GetFileTitle(), "Please select a file to load...");
}

TEST_F(NavigatorTest, EachDialogHasItsTitleAndFlags)
{
    const std::string programData = mTree.Path("ProgramData");
    FileNavigator& given = Build("file-navigator-title=\"One in __PROGRAM_DATA__\" "
                                 "multifile-navigator-title=\"Many in __PROGRAM_DATA__\" "
                                 "folder-navigator-title=\"Folder in __PROGRAM_DATA__\"");
    FileNavigator& defaults = Build("", "", "D");
    const struct
    {
        FileNavigator* mNavigator;
        bool (FileNavigator::*mOpen)(bool);
        std::string mTitle;
        int mFlags;
    } cases[] = {
        {&defaults, &FileNavigator::OpenFileBrowser, "Please select a file to load...", 5},
        {&defaults, &FileNavigator::OpenMultiFileBrowser, "Please select one or multiple files to load...", 21},
        {&defaults, &FileNavigator::OpenFolderBrowser, "Please select a folder to load...", 9},
        {&given, &FileNavigator::OpenFileBrowser, "One in " + programData, 5},
        {&given, &FileNavigator::OpenMultiFileBrowser, "Many in " + programData, 21},
        {&given, &FileNavigator::OpenFolderBrowser, "Folder in " + programData, 9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mTitle);
        mRequests.clear();
        EXPECT_FALSE((c.mNavigator->*c.mOpen)(false)) << "cancelled";
        ASSERT_EQ(mRequests.size(), 1u);
        EXPECT_EQ(mRequests[0].mTitle, c.mTitle);
        EXPECT_EQ(mRequests[0].mFlags, c.mFlags);
    }
}

TEST_F(NavigatorTest, FileChoiceStoresItsFolderAndEmits)
{
    const std::string file = mTree.Touch("x/a.wav");
    const std::string defaults = mTree.MakeDir("defaults");
    FileNavigator& n = Build("param=\"102\" wildcard=\"*.wav\" default-path=\"" + defaults + "\"");
    mAnswers = {{file}, {file}, {file}};
    EXPECT_TRUE(n.OpenFileBrowser(true));
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].mFlags, 5);
    EXPECT_EQ(mRequests[0].mPatterns, "*.wav");
    EXPECT_EQ(mRequests[0].mTitle, "Please select a file to load...");
    EXPECT_EQ(StoredFolder(), Padded(mTree.Path("x")));
    EXPECT_EQ(mBuilder.mTable.mLastDataNotify, std::optional<bool>(true)) << "written with notify";
    EXPECT_EQ(mEvents, (std::vector<std::string>{"FileChanged " + file, "Void"}));
    EXPECT_EQ(n.GetLastChosenPath(), file);

    EXPECT_TRUE(n.OpenFileBrowser(false));
    EXPECT_EQ(mRequests[1].mStart.getFullPathName().toStdString(), mTree.Path("x")) << "opens at the stored folder";
    EXPECT_EQ(mEvents.size(), 2u) << "nothing emitted without emit";

    EXPECT_TRUE(CallSlot<void(int)>(n, "UseDefaultPath", 1));
    EXPECT_TRUE(n.OpenFileBrowser(true));
    EXPECT_EQ(mRequests[2].mStart.getFullPathName().toStdString(), defaults);
    EXPECT_TRUE(CallSlot<void(int)>(n, "UseDefaultPath", 0));
    EXPECT_FALSE(n.OpenFileBrowser(true)) << "cancelled";
    EXPECT_EQ(mRequests[3].mStart.getFullPathName().toStdString(), mTree.Path("x")) << "back at the stored folder";
    EXPECT_EQ(mEvents.size(), 4u);
    EXPECT_EQ(n.GetLastChosenPath(), file) << "a cancelled dialog keeps it";
}

TEST_F(NavigatorTest, ConfirmedWithoutAChoiceClearsTheLastChosenPath)
{
    const std::string folder = mTree.MakeDir("x/y");
    const std::string file = mTree.Touch("x/a.wav");
    FileNavigator& n = Build("");
    mAnswers = {{file}, {}, {folder}, {}};
    EXPECT_TRUE(n.OpenFileBrowser(true));
    EXPECT_FALSE(n.OpenFileBrowser(true));
    EXPECT_EQ(n.GetLastChosenPath(), "") << "the file dialog";
    EXPECT_TRUE(n.OpenFolderBrowser(true));
    EXPECT_FALSE(n.OpenFolderBrowser(true));
    EXPECT_EQ(n.GetLastChosenPath(), "") << "the folder dialog";
}

TEST_F(NavigatorTest, UnsuitableChoicesEmitNothing)
{
    const std::string folder = mTree.MakeDir("x/y");
    const std::string file = mTree.Touch("x/a.wav");
    FileNavigator& n = Build("param=\"102\"");
    mAnswers = {{folder}, {file}, {file, folder}, {mTree.Path("x/gone.wav")}};
    EXPECT_FALSE(n.OpenFileBrowser(true)) << "a folder in the file dialog";
    EXPECT_EQ(StoredFolder(), Padded(mTree.Path("x"))) << "the folder moves before the choice is checked";
    EXPECT_FALSE(n.OpenFolderBrowser(true)) << "a file in the folder dialog";
    EXPECT_FALSE(n.OpenMultiFileBrowser(true)) << "a folder among the files";
    EXPECT_FALSE(n.OpenFileBrowser(true)) << "a file that does not exist";
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(NavigatorTest, FolderAndMultipleChoices)
{
    const std::string folder = mTree.MakeDir("x/y");
    const std::string a = mTree.Touch("x/a.wav");
    const std::string b = mTree.Touch("x/b.wav");
    FileNavigator& n = Build("param=\"102\"");
    mAnswers = {{folder}, {a, b}, {}};
    EXPECT_TRUE(CallSlot<void()>(n, "OpenFolderBrowser"));
    EXPECT_EQ(mRequests.back().mFlags, 9);
    EXPECT_EQ(StoredFolder(), Padded(mTree.Path("x")));
    EXPECT_EQ(mBuilder.mTable.mLastDataNotify, std::optional<bool>(true)) << "the folder, written with notify";
    EXPECT_EQ(n.GetLastChosenPath(), folder);
    mBuilder.mTable.mLastDataNotify.reset();
    EXPECT_TRUE(n.OpenMultiFileBrowser(true));
    EXPECT_EQ(mRequests.back().mFlags, 21);
    EXPECT_EQ(mBuilder.mTable.mLastDataNotify, std::optional<bool>(true)) << "the files, written with notify";
    EXPECT_EQ(n.GetLastChosenPath(), folder) << "a multiple choice leaves it";
    EXPECT_EQ(mEvents, (std::vector<std::string>{"FolderChanged " + folder, "Void", "MultiFileChanged " + a + ";" + b + ";",
                                                 "Void"}));
    mBuilder.mTable.mRows[kFakeDataId].mData.assign(kNavigatorFolderBytes, 'k');
    EXPECT_TRUE(n.OpenMultiFileBrowser(true)) << "confirmed without a file";
    EXPECT_EQ(StoredFolder(), std::string(kNavigatorFolderBytes, 'k')) << "no result, no folder";
}

TEST_F(NavigatorTest, AnEmptyDataTextKeepsTheCurrentFile)
{
    const std::string folder = mTree.MakeDir("x");
    FileNavigator& n = Build("param=\"102\"");
    const std::string padded = Padded(folder);
    mBuilder.mTable.SetData(kFakeDataId, std::span(reinterpret_cast<const std::uint8_t*>(padded.data()), padded.size()));
    EXPECT_EQ(n.GetCurrentFile().getFullPathName().toStdString(), folder);
    const std::vector<std::uint8_t> empty(kNavigatorFolderBytes, 0);
    mBuilder.mTable.SetData(kFakeDataId, empty);
    EXPECT_EQ(n.GetCurrentFile().getFullPathName().toStdString(), folder) << "an empty text changes nothing";
    EXPECT_FALSE(n.OpenFileBrowser(false)) << "cancelled";
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].mStart.getFullPathName().toStdString(), folder) << "the dialog still opens there";
}

TEST_F(NavigatorTest, WithoutParameterAndThroughTheSelector)
{
    const std::string file = mTree.Touch("x/a.wav");
    // The selector's name may be a named constant.
    mBuilder.GetShared().AddStringConstant("PICKER", "Btn", false);
    FileNavigator& n = Build("selector-name=\"PICKER\"", "<smartcomponent title=\"Btn\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>");
    mAnswers = {{file}};
    SmartComponent* button = n.GetChild("Btn", false);
    ASSERT_NE(button, nullptr);
    // A real click on the child reaches the navigator as its listener.
    button->mouseDown(MouseOn(*button, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    button->mouseUp(MouseOn(*button, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    n.onSmartComponentClicked(&n, MakeDefaultMouseEvent(n));
    EXPECT_EQ(mRequests.size(), 1u) << "only the selector opens the dialog";
    EXPECT_EQ(mEvents, (std::vector<std::string>{"FileChanged " + file, "Void"}));
    EXPECT_EQ(StoredFolder(), std::string(kNavigatorFolderBytes, '\0')) << "no parameter changed";
}

// The selector is looked up among the navigator's own children only.
TEST_F(NavigatorTest, AGrandchildWithTheSelectorNameIsNoSelector)
{
    FileNavigator& n = Build("selector-name=\"Btn\"",
                             "<smartcomponent title=\"Box\" x=\"0\" y=\"0\" w=\"20\" h=\"20\">"
                             "<smartcomponent title=\"Btn\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></smartcomponent>");
    SmartComponent* box = n.GetChild("Box", false);
    ASSERT_NE(box, nullptr);
    SmartComponent* button = box->GetChild("Btn", false);
    ASSERT_NE(button, nullptr);
    button->mouseDown(MouseOn(*button, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    button->mouseUp(MouseOn(*button, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(mRequests.empty()) << "a grandchild opens no dialog";
}

// Unlike the titles and the selector name, the wildcard is used as written.
TEST_F(NavigatorTest, TheWildcardIsNotExpanded)
{
    mBuilder.GetShared().AddStringConstant("PAT", "*.wav", false);
    FileNavigator& n = Build("wildcard=\"PAT\"");
    EXPECT_EQ(n.GetWildcard(), "PAT");
    EXPECT_FALSE(n.OpenFileBrowser(false)) << "cancelled";
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].mPatterns, "PAT");
}

TEST_F(NavigatorTest, DeletedWhileItsDialogRuns)
{
    const std::string file = mTree.Touch("x/a.wav");
    FileNavigator& n = Build("param=\"102\"");
    mAnswers = {{file}};
    mDuringDialog = [this] { mRoot.DeleteAllChildren(); };
    EXPECT_FALSE(n.OpenFileBrowser(true));
    EXPECT_EQ(StoredFolder(), std::string(kNavigatorFolderBytes, '\0'));
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(NavigatorTest, TheRootFolderHasNoParentFolder)
{
    FileNavigator& n = Build("param=\"102\"");
    mBuilder.mTable.mRows[kFakeDataId].mData.assign(kNavigatorFolderBytes, 'k');
    mAnswers = {{"/"}};
    EXPECT_TRUE(n.OpenFolderBrowser(true));
    EXPECT_EQ(StoredFolder(), std::string(kNavigatorFolderBytes, '\0')) << "an empty folder, not \"/\"";
    EXPECT_EQ(mEvents, (std::vector<std::string>{"FolderChanged /", "Void"}));
}

// Only the node's own attributes count: the same attributes in its predefined style are ignored.
TEST_F(NavigatorTest, ThePredefinedStyleIsNotRead)
{
    mTree.MakeDir("x");
    mRoot.setSize(200, 200);
    ASSERT_TRUE(mBuilder.BuildText(
        "<rootnode><predefined-styles><predefined-style title=\"S\" wildcard=\"*.wav\" "
        "file-navigator-title=\"Styled one\" multifile-navigator-title=\"Styled many\" "
        "folder-navigator-title=\"Styled folder\" selector-name=\"Btn\" default-path=\"" + mTree.Path("x") +
        "\"/></predefined-styles><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
        "<file_navigator title=\"N\" x=\"0\" y=\"0\" w=\"50\" h=\"20\" predefined-style=\"S\">"
        "<smartcomponent title=\"Btn\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></file_navigator>"
        "</components></rootnode>"))
        << mBuilder.GetLastError();
    auto* n = dynamic_cast<FileNavigator*>(mBuilder.FindComponent("N"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetWildcard(), "*");
    EXPECT_EQ(n->GetDefaultPath(), juce::File());

    SmartComponent* button = n->GetChild("Btn", false);
    ASSERT_NE(button, nullptr);
    button->mouseDown(MouseOn(*button, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    button->mouseUp(MouseOn(*button, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(mRequests.empty()) << "the child is no selector";

    EXPECT_FALSE(n->OpenFileBrowser(false));
    EXPECT_FALSE(n->OpenMultiFileBrowser(false));
    EXPECT_FALSE(n->OpenFolderBrowser(false));
    std::vector<std::string> titles;
    for (const FileChooserRunner::Request& request : mRequests)
        titles.push_back(request.mTitle);
    EXPECT_EQ(titles, (std::vector<std::string>{"Please select a file to load...",
                                                "Please select one or multiple files to load...",
                                                "Please select a folder to load..."}));
}

} // namespace
