// The second-generation sample browser, built by the real builder over temporary sample roots:
// parameter roles by title, what a parameter path shows, the 256-byte rule, imports, folder mode
// with its registered folders, stepping, removals and the keys.

#include "helpers/SampleBrowserGui.h"

#include "jucecorvanelib/src/SampleBrowser/NewSampleBrowser.h"
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserFiles.h"
#include "jucecorvanelib/src/SampleBrowser/SampleFolderExplorer.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "platform/linux/KnownFolders.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace Corvane::JuceCorvaneLib
{
namespace
{

namespace fs = std::filesystem;

// Drives a complete sample browser, built from markup over a temporary tree of factory and user
// banks, through its methods, slots, buttons and keys. A test calls Build, which also attaches the
// listeners, then acts on the browser and compares the emitted signals, the parameter contents and
// the files on disk. Unless a test passes its own list, parameter 10 holds the main sample path
// and 11 the cue path. Tests that need the view to follow a parameter call UpdateViewFromModel
// themselves, as SetPath does. After a removal the lists refill from a posted message, so
// test::Settle has to run before the new rows can be checked.
class NewSampleBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two factory banks and two user banks. The row lists and the stepping order expected
        // below are spelled out from these six names, so a file added here changes several tests.
        for (const char* file : {"Factory/Pianos/Upright.wav", "Factory/Pianos/Felt.wav", "Factory/Strings/Cello.wav",
                                 "Factory/Strings/Viola.wav", "User/Mine/a.wav", "User/Loops/l1.wav"})
            mGui.mTree.Touch(file);
    }
    std::string P(const std::string& relative) const { return mGui.mTree.Path(relative); }
    // The attributes are pasted as they are into the opening tag, after the fixed ones, and the
    // parameters go in front of the child components. The result is the builder's error text,
    // empty on success, which is why tests compare it with an empty string.
    std::string Build(const std::string& attributes, const std::string& params = kOnePath)
    {
        const std::string error = mGui.BuildComponents(
            R"(<newsamplebrowser title="nb" x="0" y="0" w="700" h="300" param="10" default-bank="Pianos" )"
            R"(default-user-bank="Mine" )" +
            attributes + ">" + params + test::NewSampleBrowserChildren("nb") + "</newsamplebrowser>");
        // Listening needs a browser that can be found, so a failed build attaches nothing. Signals
        // sent while the browser is being built come before this point and are not recorded.
        if (error.empty())
            Listen();
        return error;
    }
    // Looked up by title on each call, so it follows a rebuild within the same test. It needs a
    // successful Build first; a component of another type would throw std::bad_cast.
    NewSampleBrowser& Browser() { return dynamic_cast<NewSampleBrowser&>(*mGui.mBuilder->FindComponent("nb")); }
    // Goes from parameter id to parameter index to controller. The cast is unchecked and relies on
    // the GUI helper giving the browser recording controllers.
    DeclarativeUI::RecordingController& Controller(std::int32_t id)
    {
        return static_cast<DeclarativeUI::RecordingController&>(
            Browser().GetParameterControllerAt(Browser().GetParamIdxFromId(id)));
    }
    std::string PathOf(std::int32_t id) { return Controller(id).GetDataText(); }
    // Puts the bytes straight into the controller's data, without going through LoadSample or its
    // length check, then refreshes the view for that parameter. An empty path leaves empty data,
    // the state in which the default sample applies.
    void SetPath(std::int32_t id, const std::string& path)
    {
        Controller(id).mData.assign(path.begin(), path.end());
        Browser().UpdateViewFromModel(id);
    }
    // Starts from empty records, so a second call after a rebuild neither keeps the old
    // connections nor mixes in earlier signals. A text signal is stored as its name, a space and
    // its value, such as "RemovedSample /x/a.wav"; the integer one becomes "Switched 0" or
    // "Switched 1".
    void Listen()
    {
        mConnections.clear();
        mEmitted.clear();
        // The inner lambda copies the pointer to the signal name, not its characters. That works
        // because the names passed in are string literals, which last as long as the program.
        const auto record = [this](const char* signal) {
            mConnections.push_back(test::ListenTo<void(const std::string&)>(
                Browser(), signal, [this, signal](const std::string& v) { mEmitted.push_back(std::string(signal) + " " + v); }));
        };
        for (const char* signal : {"FileNameChanged", "SamplePathChanged", "RemovedFolder", "RemovedSample"})
            record(signal);
        mConnections.push_back(test::ListenTo<void(int)>(Browser(), "SwitchedToFactoryBankList", [this](int v) {
            mEmitted.push_back("Switched " + std::to_string(v));
        }));
    }

    // The default parameter list: one main path and one cue path, with no current-sample
    // parameter.
    static constexpr const char* kOnePath = R"(<multiple_params param="10" title="sample-path"/>)"
                                            R"(<multiple_params param="11" title="cue-sample-path"/>)";
    test::SampleBrowserGui mGui;
    // Signals in the order they were emitted. Tests clear it just before the action they check, so
    // a comparison also fails on an unexpected extra signal.
    std::vector<std::string> mEmitted;
    // Declared last so that it is destroyed first: the scoped connections are cut before mEmitted
    // and the browser go away.
    std::vector<boost::signals2::scoped_connection> mConnections;
};

TEST_F(NewSampleBrowserTest, RolesComeFromTitlesAndCreationChecksThem)
{
    // The paths are declared as 14, 10, 12 and their titles a, b, c belong to 10, 14, 12, yet the
    // roles come out as 10, 12, 14. The order is that of the ids, neither of declaration nor of
    // titles, and parameter 30 gets no path role.
    ASSERT_EQ(Build(R"(default-sample="")",
                    R"(<multiple_params param="14" title="sample-path-b"/><multiple_params param="10" title="sample-path-a"/>)"
                    R"(<multiple_params param="12" title="sample-path-c"/><multiple_params param="21" title="current-sample"/>)"
                    R"(<multiple_params param="30" title="other"/>)"),
              "");
    EXPECT_EQ(Browser().GetRoles().mSamplePaths, (std::vector<std::int32_t>{10, 12, 14}));
    // The current-sample value is a zero-based position in that ordered list: index 1 of 10, 12,
    // 14 is parameter 12.
    Controller(21).mItemIndex = 1;
    EXPECT_EQ(Browser().GetCurrentSamplePathId(), 12);

    struct Case
    {
        std::string params;
        bool withSource;
        std::string error;
    };
    // Parameter 21 was accepted above with three paths, so with two its number of values no longer
    // matches. The second case has no sample source either, yet it expects the data-type error,
    // which shows that this check comes before the one for the root folder.
    const std::vector<Case> cases{
        {R"(<multiple_params param="10" title="sample-path-a"/><multiple_params param="12" title="sample-path-b"/>)"
         R"(<multiple_params param="21" title="current-sample"/>)",
         true, "SampleBrowser : Invalid correspondance between current slot discrete values and nb of samples."},
        {R"(<multiple_params param="30" title="sample-path"/>)", false, "SampleBrowser : Sample path param must be a data."},
        {kOnePath, false, "SampleBrowser : sample root folder not defined."},
    };
    for (const Case& c : cases)
    {
        mGui.mWithSource = c.withSource;
        const std::string error = Build(R"(default-sample="")", c.params);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The flag stays set on the helper between builds, and without a source the builds below would
    // stop at the root folder error before reaching the children.
    mGui.mWithSource = true;

    // The children are checked in order, each for its kind too, so the first faulty one is named.
    struct ChildCase
    {
        std::vector<std::pair<std::string, std::string>> renames; // applied in order
        std::string error;
    };
    // In the last two cases the close button takes over a list's title, so a component of that
    // name exists but is of the wrong kind. A second list is missing as well, which shows which
    // check comes first. The button has to be renamed last: done earlier, its new title would be
    // renamed again by the step meant for the list.
    const std::vector<ChildCase> childCases{
        {{{"nb_UserBankList", "nb_Other"}}, "SampleBrowser : couldn't find sample user bank list component."},
        {{{"nb_FactoryBankList", "nb_X"}, {"nb_UserBankList", "nb_Y"}, {"nb_Close", "nb_FactoryBankList"}},
         "SampleBrowser : couldn't find sample factory bank list component."},
        {{{"nb_UserBankList", "nb_X"}, {"nb_SampleList", "nb_Y"}, {"nb_Close", "nb_UserBankList"}},
         "SampleBrowser : couldn't find sample user bank list component."},
    };
    for (const ChildCase& c : childCases)
    {
        std::string children = test::NewSampleBrowserChildren("nb");
        for (const auto& [from, to] : c.renames)
        {
            // The surrounding quotes make the match cover a whole title, so a longer title that
            // merely begins the same way is left alone.
            const std::string quoted = "\"" + from + "\"";
            // The search resumes at the text just written. It ends because no new quoted title
            // contains the one it replaces.
            for (std::size_t at = children.find(quoted); at != std::string::npos; at = children.find(quoted, at))
            {
                children.replace(at, quoted.size(), "\"" + to + "\"");
            }
        }
        const std::string error = mGui.BuildComponents(
            R"(<newsamplebrowser title="nb" x="0" y="0" w="700" h="300" param="10" default-bank="Pianos" )"
            R"(default-user-bank="Mine" default-sample="">)" + std::string(kOnePath) + children + "</newsamplebrowser>");
        EXPECT_NE(error.find(c.error), std::string::npos) << c.renames.back().second << ": " << error;
    }
}

TEST_F(NewSampleBrowserTest, TheParameterPathDecidesTheShownBankAndSample)
{
    mGui.mTree.Touch("Factory/Keys/Strings/b.wav");
    // A link to the root with a name as long as the root's: another spelling of the root.
    TempTree linked;
    // TempTree has already created its folder, and a symlink cannot be created over an existing
    // name, so the folder has to go first.
    fs::remove(linked.Root());
    fs::create_directory_symlink(mGui.mTree.Root(), linked.Root());
    const std::string viaLink = linked.Root() + "/Other/X/l.wav";
    struct Case
    {
        const char* name;
        std::string extra, path, bankPath, bankName;
        std::vector<std::string> emitted;
    };
    const std::string root = mGui.mTree.Root();
    // Other/X, /far and the sibling of the root are never created, so these banks come from the
    // text of the path and not from finding the file. Outside the root the two folders above the
    // file are shown: /far/Drums/Kit/k.wav gives Drums and Kit. Inside the root but under neither
    // Factory nor User, the default factory bank is shown while the path itself is still announced
    // unchanged.
    const std::vector<Case> cases{
        {"empty with a default sample", R"(default-sample="Grand.wav")", "", "Factory", "Pianos",
         {"FileNameChanged Grand", "SamplePathChanged Grand.wav"}},
        {"empty without one", R"(default-sample="")", "", "", "", {"FileNameChanged Empty"}},
        {"a user bank", R"(default-sample="")", P("User/Mine/a.wav"), "User", "Mine",
         {"FileNameChanged a", "SamplePathChanged " + P("User/Mine/a.wav")}},
        {"backslashes", R"(default-sample="")", root + "\\User\\Mine\\a.wav", "User", "Mine",
         {"FileNameChanged a", "SamplePathChanged " + P("User/Mine/a.wav")}},
        {"a bank subfolder", R"(default-sample="" bank-subfolder="Keys")", P("Factory/Keys/Strings/b.wav"),
         "Factory/Keys", "Strings", {"FileNameChanged b", "SamplePathChanged " + P("Factory/Keys/Strings/b.wav")}},
        {"inside the root elsewhere", R"(default-sample="")", P("Other/X/o.wav"), "Factory", "Pianos",
         {"FileNameChanged o", "SamplePathChanged " + P("Other/X/o.wav")}},
        {"outside the root", R"(default-sample="")", "/far/Drums/Kit/k.wav", "Drums", "Kit",
         {"FileNameChanged k", "SamplePathChanged /far/Drums/Kit/k.wav"}},
        {"a root-prefixed sibling", R"(default-sample="")", root + "X/User/Mine/x.wav", "User", "Mine",
         {"FileNameChanged x", "SamplePathChanged " + root + "X/User/Mine/x.wav"}},
        {"inside the root through a link", R"(default-sample="")", viaLink, "Factory", "Pianos",
         {"FileNameChanged l", "SamplePathChanged " + viaLink}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rebuilding for each case also empties mEmitted, so the comparison below sees just the
        // signals caused by this SetPath.
        ASSERT_EQ(Build(c.extra), "");
        SetPath(10, c.path);
        EXPECT_EQ(Browser().GetLoadedBankPath(), c.bankPath);
        EXPECT_EQ(Browser().GetLoadedBankName(), c.bankName);
        EXPECT_EQ(mEmitted, c.emitted);
    }
}

TEST_F(NewSampleBrowserTest, ChoicesAndCuesWriteAtMost256BytesInOneGesture)
{
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    LogCapture log({"sample"});
    // One slash and 255 letters make exactly 256 bytes, the longest path accepted. Adding "b"
    // makes 257, which is refused for the main path and for the cue.
    const std::string fits = "/" + std::string(255, 'a');
    Browser().LoadSample(fits, false, 0);
    Browser().CueSample(P("User/Mine/a.wav"), 0);
    EXPECT_EQ(PathOf(10), fits);
    EXPECT_EQ(PathOf(11), P("User/Mine/a.wav"));
    // Cleared before the two refused calls and not after them, so the journal compared at the end
    // also proves that a refusal opens no gesture.
    mGui.Journal().clear();
    Browser().LoadSample(fits + "b", false, 0);
    Browser().CueSample(fits + "b", 0);
    EXPECT_EQ(PathOf(10), fits);
    EXPECT_EQ(PathOf(11), P("User/Mine/a.wav"));
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kError, "CheckSamplePathLength",
                                      "The selected sample path is too long to be loaded. (" + fits + "b)."));
    EXPECT_EQ(mGui.mBuilder->FindComponent("MessagePopup Message")->GetText(),
              "Failed to load sample: Sample path is too long.");
    // With the clear flag set the given path is ignored and an empty value is written, although
    // this path would fit.
    Browser().LoadSample(fits, true, 0);
    EXPECT_EQ(PathOf(10), "");
    EXPECT_EQ(mGui.Journal(), (std::vector<std::string>{"begin 10", "data 10 0", "end 10"}));
}

TEST_F(NewSampleBrowserTest, ImportsAndTheirBanks)
{
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    NewSampleBrowser& browser = Browser();
    mGui.mTree.Touch("src/Strings/s.wav");
    mGui.mTree.Touch("src/Cello.wav");
    // The name Strings is taken among the user banks before the import, so the imported folder has
    // to become Strings(1).
    mGui.mTree.MakeDir("User/Strings");
    // A factory bank is browsed, so the first import has to switch to the user banks. The second
    // finds them already shown, hence a single "Switched 0" for two imports.
    browser.BankSelected("Pianos", true);
    mEmitted.clear();
    browser.AddSample(P("src/Cello.wav"), true, true);
    browser.AddSample(P("src/Cello.wav"), true, true);
    EXPECT_EQ(mEmitted, std::vector<std::string>{"Switched 0"});
    // Both imports go to the default user bank Mine. The first copy takes the name Cello.wav, so
    // the second is numbered, and being the latest it is the one loaded.
    EXPECT_EQ(PathOf(10), P("User/Mine/Cello(1).wav"));
    browser.AddFolder(P("src/Strings"), true);
    EXPECT_TRUE(fs::exists(P("User/Strings(1)/s.wav")));
    EXPECT_EQ(browser.GetBrowsedBankName(), "Strings(1)");

    // A dropped file is copied into the browsed bank, here Strings(1), while a dropped folder
    // becomes a user bank of its own.
    browser.AddMultipleSamples(mGui.DropList());
    EXPECT_TRUE(fs::exists(P("User/Strings(1)/a.wav")));
    EXPECT_TRUE(fs::exists(P("User/Folder/f.wav")));
    EXPECT_TRUE(mGui.Journal().empty()) << "a.wav is not the last piece";

    // A lone file is the last piece: copied and loaded. After "file;" the empty piece is the last.
    const std::string before = PathOf(10);
    browser.AddMultipleSamples(P("src/Cello.wav"));
    const std::string loaded = PathOf(10);
    EXPECT_NE(loaded, before);
    // The plain name shows that the copy did not go to Mine, where Cello.wav and Cello(1).wav
    // already exist.
    EXPECT_EQ(fs::path(loaded).filename(), "Cello.wav");
    EXPECT_TRUE(fs::exists(loaded));
    browser.AddMultipleSamples(P("src/Cello.wav") + ";");
    EXPECT_TRUE(fs::exists(fs::path(loaded).parent_path() / "Cello(1).wav"));
    EXPECT_EQ(PathOf(10), loaded) << "the copy is not loaded";

    // Text made of a bank and a sample writes the sample part: "Strings/Cello" gives "Cello". One
    // piece or three pieces write nothing, so the value from the first entry is still there.
    for (const auto& [text, written] : std::vector<std::pair<std::string, std::string>>{
             {"Strings/Cello", "Cello"}, {"Strings", "Cello"}, {"a/b/c", "Cello"}})
    {
        browser.LoadInSampleRoot(text);
        EXPECT_EQ(PathOf(10), written) << text;
    }
}

// In sound-design mode a sample added while a factory bank is browsed stays in that bank.
TEST_F(NewSampleBrowserTest, InSoundDesignModeTheBrowsedFactoryBankTakesTheAddedSample)
{
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    NewSampleBrowser& browser = Browser();
    mGui.mTree.Touch("src/Harp.wav");
    // Browsing a factory bank is the condition that matters: without the mode, the same import
    // switches to the user banks, as the import test above shows.
    browser.BankSelected("Pianos", true);
    mEmitted.clear();

    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, mGui.mTree.Path("known")};
    mGui.mTree.Touch(std::string("known/ProgramData/Corvane/") + kSoundDesignMarker, "1");
    // The marker is read once per Resources instance, so the current instance is dropped to have
    // the next use read the file just written.
    Resources::DestroyInstance();
    browser.AddSample(P("src/Harp.wav"), true, false);
    // Dropped again, so that the instance which has seen the marker does not carry the mode into
    // the tests that follow.
    Resources::DestroyInstance();
    EXPECT_TRUE(mEmitted.empty()) << "no switch to the user banks";
    EXPECT_TRUE(fs::exists(P("Factory/Pianos/Harp.wav")));
    EXPECT_FALSE(fs::exists(P("User/Mine/Harp.wav")));
}

// The close button closes the browser, the import buttons ask for the navigators, "LoadingFailed"
// tells; in folder mode the keys go to the sample list.
TEST_F(NewSampleBrowserTest, ButtonsLoadingFailedAndFolderModeKeys)
{
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    NewSampleBrowser& browser = Browser();
    std::vector<std::string> asked;
    const boost::signals2::scoped_connection folders =
        test::ListenTo<void()>(browser, "OpenFolderNavigator", [&] { asked.push_back("folder"); });
    const boost::signals2::scoped_connection files =
        test::ListenTo<void()>(browser, "OpenFileNavigator", [&] { asked.push_back("file"); });
    // The assertion inside this lambda leaves the lambda and not the test, so after a missing
    // button the remaining clicks still run.
    const auto click = [&](const char* button) {
        auto* component = mGui.mBuilder->FindComponent(button);
        ASSERT_NE(component, nullptr) << button;
        browser.onSmartComponentClicked(component, DeclarativeUI::MouseOn(*component, {1.0f, 1.0f}, {1.0f, 1.0f}));
    };
    browser.setVisible(true);
    click("nb_ImportFolder");
    click("nb_ImportSample");
    EXPECT_EQ(asked, (std::vector<std::string>{"folder", "file"}));
    EXPECT_TRUE(browser.isVisible());
    click("nb_Close");
    EXPECT_FALSE(browser.isVisible());

    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(browser.GetSlot("LoadingFailed", entry));
    // The slot holds a std::function inside a boost::any; the cast has to name that exact type or
    // it throws.
    boost::any_cast<std::function<void()>>(entry.value)();
    EXPECT_TRUE(mGui.Popup().isVisible());
    EXPECT_EQ(mGui.Popup().GetTitle(), "Loading failed");
    EXPECT_EQ(mGui.mBuilder->FindComponent("MessagePopup Message")->GetText(), "Failed to load sample.");

    const juce::KeyPress left(juce::KeyPress::leftKey);
    EXPECT_FALSE(browser.keyPressed(left)) << "the browser itself has no use for Left";
    browser.SetFolderMode(true);
    // Comparing with the list's own answer shows the forwarding, but would also hold if both said
    // no. The next check therefore requires the answer to be true.
    EXPECT_EQ(browser.keyPressed(left), browser.GetSampleList()->keyPressed(left)) << "the sample list answers";
    EXPECT_TRUE(browser.keyPressed(left));
}

TEST_F(NewSampleBrowserTest, FolderModeRegistersAndUnregistersFolders)
{
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    NewSampleBrowser& browser = Browser();
    mGui.mTree.Touch("far/Loops/x.wav");
    browser.SetFolderMode(true);
    browser.ViewBankList(false);
    EXPECT_EQ(browser.GetCurrentBankList(), browser.GetUserBankList());
    // In folder mode adding a folder copies nothing: its path is registered in a file under the
    // sample root, and the full path serves as the bank's name.
    browser.AddFolder(P("far/Loops"), true);
    EXPECT_EQ(browser.GetSampleList()->GetItems().size(), 1u);
    EXPECT_EQ(browser.GetBrowsedBankName(), P("far/Loops"));
    EXPECT_EQ(SampleBrowserFiles::LoadUserFolders(mGui.mTree.Root()), std::vector<std::string>{P("far/Loops")});
    ASSERT_EQ(browser.GetUserBankList()->GetItems().size(), 1u);
    SetPath(10, P("far/Loops/x.wav"));
    // Makes the last check of this test meaningful: the loaded bank has a name now, so finding it
    // empty later is the effect of the removal.
    ASSERT_FALSE(browser.GetLoadedBankName().empty());

    mEmitted.clear();
    browser.RemoveBank(P("far/Loops"));
    EXPECT_EQ(mEmitted, std::vector<std::string>{"RemovedFolder " + P("far/Loops")});
    EXPECT_TRUE(fs::exists(P("far/Loops/x.wav"))) << "nothing is deleted on disk";
    EXPECT_TRUE(SampleBrowserFiles::LoadUserFolders(mGui.mTree.Root()).empty());
    EXPECT_EQ(browser.GetBrowsedBankName(), "");
    EXPECT_TRUE(browser.GetSampleList()->GetItems().empty()) << "the unregistered folder's samples are gone";
    EXPECT_EQ(browser.GetLoadedBankName(), "") << "the loaded folder went with it";
}

TEST_F(NewSampleBrowserTest, InFolderModeTheRowDepthNamesTheRegisteredFolder)
{
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    NewSampleBrowser& browser = Browser();
    TempTree far; // registered folders lie outside the sample root
    far.Touch("Loops/sub/deep/y.wav");
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(browser, "ViewFactoryBankList", 0));
    const std::string file = far.Path("Loops/sub/deep/y.wav");
    // The depth counts how many levels the row lies below the registered folder. For
    // Loops/sub/deep/y.wav, depth 0 makes Loops/sub/deep the registered folder, 1 makes it
    // Loops/sub and 2 makes it Loops.
    const auto folderAt = [](std::int64_t depth) {
        return std::vector<std::string>{"Loops/sub/deep", "Loops/sub", "Loops"}[depth];
    };
    // Each choice takes a depth other than the one before it.
    for (const auto& [cue, depth] : std::vector<std::pair<bool, std::int64_t>>{
             {false, 0}, {false, 2}, {false, 1}, {true, 2}, {true, 0}, {true, 1}})
    {
        if (cue)
        {
            browser.CueSample(file, depth);
        }
        else
        {
            browser.LoadSample(file, false, depth);
        }
        // Refreshes from the parameter just written, 11 for a cue and 10 for a load, so the depth
        // has to be remembered between the choice and the refresh.
        browser.UpdateViewFromModel(cue ? 11 : 10);
        EXPECT_EQ(browser.GetLoadedBankName(), far.Path(folderAt(depth))) << (cue ? "cue" : "load") << ", depth " << depth;
    }
}

TEST_F(NewSampleBrowserTest, RemovalsStayInsideTheListsAndClearSelectionForgetsTheSample)
{
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    NewSampleBrowser& browser = Browser();
    SetPath(10, P("User/Loops/l1.wav"));
    fs::create_directories(P("outside"));
    fs::create_directory_symlink(P("outside"), P("User/Linked"));
    mGui.mTree.Touch("outside/keep.wav");
    // None of these is the plain name of a real bank folder: ".." would reach the sample root, the
    // empty name the folder of all user banks, "a/b" a nested folder, and Linked is a symlink
    // whose target has to survive.
    for (const std::string name : {"..", "", "a/b", "Linked"})
        browser.RemoveBank(name);
    EXPECT_TRUE(fs::exists(P("outside/keep.wav")));
    EXPECT_TRUE(fs::exists(P("User/Mine/a.wav")));

    mEmitted.clear();
    browser.RemoveBank("Loops");
    EXPECT_EQ(mEmitted, std::vector<std::string>{"RemovedFolder " + P("User/Loops")});
    // The loaded bank is gone, so the view falls back to the default factory bank with no loaded
    // sample. The parameter is not rewritten, and so still names a file that no longer exists.
    EXPECT_EQ(browser.GetLoadedBankPath(), "Factory");
    EXPECT_EQ(browser.GetLoadedBankName(), "Pianos");
    EXPECT_EQ(browser.GetLoadedSamplePath(), "");
    EXPECT_EQ(PathOf(10), P("User/Loops/l1.wav")) << "the parameter keeps its path";
    test::Settle();

    SetPath(10, P("User/Mine/a.wav"));
    browser.BankSelected("Mine", false);
    // Created after the bank was listed, and a folder despite its name, so no row stands for it
    // and the removal request has to be ignored.
    mGui.mTree.MakeDir("User/Mine/sub.wav");
    browser.RemoveSample(P("User/Mine/sub.wav"));
    EXPECT_TRUE(fs::exists(P("User/Mine/sub.wav"))) << "not a row of the list";
    EXPECT_EQ(browser.GetSampleList()->GetSelectedName(), P("User/Mine/a.wav"));
    browser.ClearLoadedSample();
    EXPECT_EQ(browser.GetSampleList()->GetSelectedName(), "");
    EXPECT_EQ(PathOf(10), P("User/Mine/a.wav"));

    // The same through the slot.
    browser.UpdateViewFromModel(10);
    // The parameter still holds the path after ClearLoadedSample, so a refresh selects the row
    // again. That gives the slot something to clear.
    ASSERT_EQ(browser.GetSampleList()->GetSelectedName(), P("User/Mine/a.wav"));
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(browser, "ClearSelection"));
    EXPECT_EQ(browser.GetSampleList()->GetSelectedName(), "");
}

// With the folder explorer as its sample list, outside folder mode, a user bank's sub-folder
// row can be removed: the folder goes with what it holds.
TEST_F(NewSampleBrowserTest, AConfirmedFolderRowIsDeletedWithItsContent)
{
    mGui.mTree.Touch("User/Mine/Kit/k.wav");
    mGui.mTree.Touch("User/Mine/Kit/Deep/d.wav");
    std::string children = test::NewSampleBrowserChildren("nb");
    const std::string list = "<newsamplelist ";
    // The trailing space keeps the match to this exact tag. If the helper's markup stopped
    // containing it, find would return npos and replace would throw std::out_of_range.
    children.replace(children.find(list), list.size(), std::string("<") + SampleFolderExplorer::kTag + " ");
    ASSERT_EQ(mGui.BuildComponents(
                  R"(<newsamplebrowser title="nb" x="0" y="0" w="700" h="300" param="10" default-bank="Pianos" )"
                  R"(default-user-bank="Mine" default-sample="">)" +
                  std::string(kOnePath) + children + "</newsamplebrowser>"),
              "");
    // Build is bypassed here because the children differ, so the listeners have to be attached by
    // hand.
    Listen();
    NewSampleBrowser& browser = Browser();
    ASSERT_NE(dynamic_cast<SampleFolderExplorer*>(browser.GetSampleList()), nullptr);
    SetPath(10, P("User/Mine/a.wav"));
    browser.BankSelected("Mine", false);
    ASSERT_EQ(browser.GetSampleList()->GetRowPaths(), (std::vector<std::string>{P("User/Mine/Kit"), P("User/Mine/a.wav")}));
    mEmitted.clear();
    browser.RemoveSample(P("User/Mine/Kit"));
    EXPECT_FALSE(fs::exists(P("User/Mine/Kit")));
    EXPECT_TRUE(fs::exists(P("User/Mine/a.wav")));
    EXPECT_EQ(mEmitted, std::vector<std::string>{"RemovedSample " + P("User/Mine/Kit")});
    test::Settle();
    EXPECT_EQ(browser.GetSampleList()->GetRowPaths(), std::vector<std::string>{P("User/Mine/a.wav")});
}

TEST_F(NewSampleBrowserTest, SteppingCrossesBanksAndTheKeys)
{
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    NewSampleBrowser& browser = Browser();
    // Steps the main sample, refreshes the view from the parameter so that the next step starts
    // from the new sample, and returns the file name alone for short comparisons.
    const auto step = [&](int delta) {
        browser.StepSample(delta, true);
        browser.UpdateViewFromModel(10);
        return fs::path(PathOf(10)).filename().string();
    };
    // One list: Pianos (Felt, Upright), Strings (Cello, Viola), then Mine (a), Loops (l1).
    SetPath(10, P("Factory/Strings/Viola.wav"));
    // Loops sorts before Mine, yet the step from the last factory sample lands in Mine, because
    // the default user bank is listed ahead of the other user banks.
    EXPECT_EQ(step(1), "a.wav") << "into the default user bank";
    SetPath(10, P("User/Loops/l1.wav"));
    EXPECT_EQ(step(1), "Felt.wav") << "past the last bank: the first";
    EXPECT_EQ(step(-1), "l1.wav") << "before the first: the last bank's last sample";
    // The same steps through the slots.
    SetPath(10, P("Factory/Strings/Viola.wav"));
    for (const auto& [slot, file] : {std::pair<const char*, const char*>{"LoadNext", "a.wav"},
                                     std::pair<const char*, const char*>{"LoadPrevious", "Viola.wav"}})
    {
        ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(browser, slot)) << slot;
        browser.UpdateViewFromModel(10);
        EXPECT_EQ(fs::path(PathOf(10)).filename().string(), file) << slot;
    }
    browser.setVisible(true);
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(browser, "CloseBrowser"));
    EXPECT_FALSE(browser.isVisible());

    mGui.Journal().clear();
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(mGui.Journal().front(), "begin 10") << "without cue items the keys load";
    EXPECT_EQ(Browser().GetLoadedCuePath(), "");
    // The CloseBrowser slot has hidden the browser above, so it is shown again to let Escape do
    // the closing.
    browser.setVisible(true);
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(browser.isVisible()) << "Escape closes and is passed on";
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
}

// With every bank empty a step visits each bank once and gives up: nothing is written. A watchdog
// ends the run if a step never returns, so that such a walk fails instead of hanging the suite.
TEST_F(NewSampleBrowserTest, SteppingWhenEveryBankIsEmptyWritesNothing)
{
    // Just the files are removed. The bank folders stay, so the banks are still listed but hold
    // nothing.
    for (const char* file : {"Factory/Pianos/Upright.wav", "Factory/Pianos/Felt.wav", "Factory/Strings/Cello.wav",
                             "Factory/Strings/Viola.wav", "User/Mine/a.wav", "User/Loops/l1.wav"})
        fs::remove(P(file));
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    NewSampleBrowser& browser = Browser();
    ASSERT_NE(browser.GetCurrentBankList(), nullptr);
    ASSERT_GE(browser.GetCurrentBankList()->GetItems().size(), 2u) << "the empty banks are still listed";
    mGui.Journal().clear();

    std::mutex mutex;
    std::condition_variable stepped;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers both a spurious wake-up and a notification sent before the wait
        // began. A false result means that 30 seconds passed without the steps finishing.
        if (!stepped.wait_for(lock, std::chrono::seconds(30), [&] { return done; }))
        {
            std::fputs("A step through banks that are all empty never returned\n", stderr);
            // The stuck step cannot be interrupted from this thread, so the process ends at once,
            // without running destructors or exit handlers.
            std::_Exit(1);
        }
    });
    for (const int delta : {1, -1})
        for (const bool main : {true, false})
            browser.StepSample(delta, main);
    {
        // Setting the flag under the mutex keeps the watchdog from missing it between testing the
        // predicate and going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    stepped.notify_one();
    // The thread uses locals of this test by reference and has to end before they do. Destroying
    // it unjoined would also call std::terminate, so no ASSERT may return between its start and
    // this line.
    watchdog.join();
    EXPECT_TRUE(mGui.Journal().empty());
    EXPECT_TRUE(browser.GetSampleList()->GetItems().empty());
}

TEST_F(NewSampleBrowserTest, TheCuePreSelectsItsRowAndReturnOrRightLoadsIt)
{
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    NewSampleBrowser& browser = Browser();
    NewSampleList& samples = *browser.GetSampleList();
    // Rows Felt, Upright: the cue is the second row, so row 0 is not taken for it.
    SetPath(10, P("Factory/Pianos/Felt.wav"));
    browser.BankSelected("Pianos", true);
    SetPath(11, P("Factory/Pianos/Upright.wav"));
    EXPECT_EQ(browser.GetLoadedCuePath(), P("Factory/Pianos/Upright.wav"));
    EXPECT_EQ(samples.GetPreSelectedName(), P("Factory/Pianos/Upright.wav"));
    EXPECT_EQ(samples.GetSelectedName(), P("Factory/Pianos/Felt.wav")) << "the main choice stays";

    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(PathOf(10), P("Factory/Pianos/Upright.wav")) << "Return loads the pre-selected row";
    // Loads the first row again, so that Right has a change to make; otherwise the check would
    // pass on the value Return left behind.
    SetPath(10, P("Factory/Pianos/Felt.wav"));
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(PathOf(10), P("Factory/Pianos/Upright.wav")) << "Right activates the current row again";
}

TEST_F(NewSampleBrowserTest, SlotsClosingAndRemovingTheBrowsedBank)
{
    ASSERT_EQ(Build(R"(default-sample="Felt.wav")"), "");
    NewSampleBrowser& browser = Browser();

    // "ViewFactoryBankList": 0 is folder mode on the user-folder list, any other value the bank list.
    for (const auto& [value, folderMode] : std::vector<std::pair<int, bool>>{{0, true}, {2, false}, {0, true}, {1, false}})
    {
        // The values alternate between the two modes, so each call has to change the mode and a
        // slot that did nothing would fail.
        ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(browser, "ViewFactoryBankList", value));
        EXPECT_EQ(browser.IsFolderMode(), folderMode) << value;
        EXPECT_EQ(browser.GetCurrentBankList(), folderMode ? browser.GetUserBankList() : browser.GetFactoryBankList())
            << value;
    }

    // "LoadInSampleRoot" writes the sample text itself, the default sample's name as an empty value.
    for (const auto& [text, written] : std::vector<std::pair<std::string, std::string>>{
             {"Pianos/Upright.wav", "Upright.wav"}, {"Pianos/Felt.wav", ""}})
    {
        browser.LoadInSampleRoot(text);
        EXPECT_EQ(PathOf(10), written) << text;
    }

    int doubleClicks = 0;
    const auto connection =
        test::ListenTo<void()>(browser, "SampleDoubleClicked", [&doubleClicks] { ++doubleClicks; });
    browser.setVisible(true);
    // Closing emits SampleDoubleClicked once, although no click took place; listeners cannot take
    // that signal as proof of a double click.
    browser.CloseBrowser("any");
    EXPECT_FALSE(browser.isVisible());
    EXPECT_EQ(doubleClicks, 1);

    // Removing the browsed user bank browses the default factory bank.
    browser.BankSelected("Loops", false);
    ASSERT_EQ(browser.GetBrowsedBankName(), "Loops");
    mEmitted.clear();
    browser.RemoveBank("Loops");
    // The switch back to the factory banks is announced before the removal. It appears because the
    // removed bank was the one browsed; removing a bank that is not browsed emits RemovedFolder
    // alone.
    EXPECT_EQ(mEmitted, (std::vector<std::string>{"Switched 1", "RemovedFolder " + P("User/Loops")}));
    EXPECT_EQ(browser.GetBrowsedBankName(), "Pianos");
    EXPECT_EQ(browser.GetBrowsedBankPath(), "Factory");
}

// A sample or bank removal is told at once; the lists refill when the posted message arrives.
TEST_F(NewSampleBrowserTest, RemovalsAreToldAndTheListsRefillWhenTheMessageArrives)
{
    mGui.mTree.Touch("User/Mine/b.wav");
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    NewSampleBrowser& browser = Browser();
    SetPath(10, P("User/Mine/a.wav"));
    browser.BankSelected("Mine", false);
    // Read from the factory bank list, which also shows the user banks after the factory ones, the
    // default user bank first among them.
    const auto banks = [&] {
        std::vector<std::string> texts;
        for (const auto& item : browser.GetFactoryBankList()->GetItems())
            texts.push_back(item->GetText());
        return texts;
    };
    ASSERT_EQ(browser.GetSampleList()->GetRowPaths(),
              (std::vector<std::string>{P("User/Mine/a.wav"), P("User/Mine/b.wav")}));
    ASSERT_EQ(banks(), (std::vector<std::string>{"Pianos", "Strings", "Mine", "Loops"}));
    mEmitted.clear();
    browser.RemoveSample(P("User/Mine/b.wav"));
    EXPECT_FALSE(fs::exists(P("User/Mine/b.wav")));
    EXPECT_EQ(mEmitted, std::vector<std::string>{"RemovedSample " + P("User/Mine/b.wav")});
    // The file is already deleted at this point while its row is still shown, so code running
    // before the message arrives can meet a row without a file.
    EXPECT_EQ(browser.GetSampleList()->GetItems().size(), 2u) << "not refilled before the message";
    test::Settle();
    EXPECT_EQ(browser.GetSampleList()->GetRowPaths(), std::vector<std::string>{P("User/Mine/a.wav")});
    EXPECT_EQ(browser.GetSampleList()->GetSelectedName(), P("User/Mine/a.wav"));

    browser.RemoveBank("Loops");
    EXPECT_FALSE(fs::exists(P("User/Loops")));
    EXPECT_EQ(banks(), (std::vector<std::string>{"Pianos", "Strings", "Mine", "Loops"})) << "not refilled yet";
    test::Settle();
    EXPECT_EQ(banks(), (std::vector<std::string>{"Pianos", "Strings", "Mine"}));
}

// Moving to the sample list without a selection loads its first row; viewing the bank list that
// is already shown, with the same bank, refreshes nothing.
TEST_F(NewSampleBrowserTest, MovingToTheSampleListAndViewingTheShownBankList)
{
    ASSERT_EQ(Build(R"(default-sample="")"), "");
    NewSampleBrowser& browser = Browser();
    SetPath(10, P("Factory/Pianos/Felt.wav"));
    // Felt is loaded from Pianos, so browsing Strings shows rows of which none is selected. That
    // is the state MoveToSampleList has to handle.
    browser.BankSelected("Strings", true);
    ASSERT_EQ(browser.GetSampleList()->GetSelectedIndex(true), NewSampleBrowserList::kNone);
    browser.MoveToSampleList();
    EXPECT_EQ(PathOf(10), P("Factory/Strings/Cello.wav"));

    browser.UpdateViewFromModel(10);
    ASSERT_EQ(browser.GetFactoryBankList()->GetSelectedName(), "Strings");
    // Alto would sort ahead of Cello, so its absence from the rows below shows that the folder was
    // not read again.
    mGui.mTree.Touch("Factory/Strings/Alto.wav");
    browser.ViewBankList(true);
    EXPECT_EQ(browser.GetSampleList()->GetRowPaths(),
              (std::vector<std::string>{P("Factory/Strings/Cello.wav"), P("Factory/Strings/Viola.wav")}))
        << "nothing changed, nothing refilled";
    browser.ViewBankList(false);
    EXPECT_EQ(browser.GetBrowsedBankName(), "Strings") << "the name of the row the shown list has selected";
    EXPECT_TRUE(browser.GetSampleList()->GetRowPaths().empty()) << "a changed path refills: User/Strings is not there";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
