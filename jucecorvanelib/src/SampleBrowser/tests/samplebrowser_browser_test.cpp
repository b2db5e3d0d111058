// The first-generation sample browser and its lists, built by the real builder over temporary
// sample roots: what a parameter path shows, what a choice writes (one gesture, at most 256
// bytes), imports, stepping across banks, removals and the GUI-description errors.

#include "helpers/SampleBrowserGui.h"

#include "jucecorvanelib/src/SampleBrowser/SampleBrowserList.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"

#include "basictools/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>

namespace Corvane::JuceCorvaneLib
{
namespace
{

namespace fs = std::filesystem;
using test::RowTexts;

// Runs a real browser over a temporary sample root and records what it tells. SetUp() writes the
// sample files, a Build call makes the browser, and Listen() then connects to that browser, so it
// has to run again after a rebuild. SetPath() plays the model changing a parameter. After a write
// by the browser, Echo() hands the stored value back, and the shown bank and selection follow from
// there. Gestures() reads the writes from the journal the fixture GUI keeps.
class SampleBrowserTest : public ::testing::Test
{
protected:
    // The files exist before a browser is built, because the lists show what is on disk.
    // Factory/Empty holds a text file alone: it is a bank with a row of its own but without
    // samples, which the stepping and layout tests rely on.
    void SetUp() override
    {
        for (const char* file : {"Factory/Pianos/Upright.wav", "Factory/Pianos/Felt.wav", "Factory/Strings/Cello.wav",
                                 "Factory/Strings/Viola.wav", "Factory/Empty/readme.txt", "User/Mine/a.wav",
                                 "User/Loops/l1.wav", "User/Loops/l2.wav"})
            mGui.mTree.Touch(file);
    }
    std::string Root() const { return mGui.mTree.Root(); }
    // The absolute path of a file below the sample root, which is the form the sample parameters
    // hold. Expected bank paths such as "Factory" are relative to that root instead.
    std::string P(const std::string& relative) const { return mGui.mTree.Path(relative); }
    /// Single mode on parameter 10, with a default sample "Grand".
    void BuildSingle(const std::string& extra = "")
    {
        // ASSERT_EQ leaves this helper at once when the build fails, so Listen() does not go
        // looking for a browser that was not built.
        ASSERT_EQ(mGui.Build(R"(param="10" default-sample="Grand" )" + extra), "");
        Listen();
    }
    // The browser has to exist already. Assigning to a scoped connection drops the one it held, so
    // calling this again after a rebuild moves the listeners to the new browser. The recorded
    // vectors keep their contents, and a test clears them itself.
    void Listen()
    {
        SampleBrowser& browser = mGui.Browser();
        mNames = test::ListenTo<void(const std::string&)>(browser, "FileNameChanged",
                                                         [this](const std::string& n) { mEmitted.push_back(n); });
        mSwitches = test::ListenTo<void(int)>(browser, "SwitchedToFactoryBankList",
                                              [this](int v) { mSwitched.push_back(v); });
        // Removed folders and removed samples go into one vector, so a test sees them in the order
        // they were told and distinguishes them by their paths.
        mFolders = test::ListenTo<void(const std::string&)>(browser, "RemovedFolder",
                                                           [this](const std::string& p) { mRemoved.push_back(p); });
        mSamples = test::ListenTo<void(const std::string&)>(browser, "RemovedSample",
                                                           [this](const std::string& p) { mRemoved.push_back(p); });
    }
    // Picks the journal's gesture lines in order, for example "begin 10", "data 10 256", "end 10",
    // where the last number of the data line is the byte count. The journal grows until a test
    // clears it, so a test clears it first to look at one action alone.
    std::vector<std::string> Gestures()
    {
        std::vector<std::string> lines;
        // rfind with position 0 can match at the very start and nowhere else, which makes it a
        // prefix test.
        for (const std::string& line : mGui.Journal())
            if (line.rfind("begin", 0) == 0 || line.rfind("data", 0) == 0 || line.rfind("end", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // Declared first and so destroyed last: the connections below go before the vectors their
    // lambdas write to, and both go before the browser.
    test::SampleBrowserGui mGui;
    std::vector<std::string> mEmitted;
    std::vector<int> mSwitched;
    std::vector<std::string> mRemoved;
    boost::signals2::scoped_connection mNames, mSwitches, mFolders, mSamples;
};

// Each case builds a new browser, lets the parameter take a path as if from a preset, and compares
// the bank and the told name. Factory/Strings/Cello.wav, for instance, gives the bank path
// "Factory", the bank name "Strings" and the emitted name "Cello".
TEST_F(SampleBrowserTest, TheParameterPathDecidesTheShownBankAndSample)
{
    // Serves the bank subfolder case at the end of the table. There the subfolder becomes part of
    // the bank path, "Factory/Keys", and the bank is still called "Pianos".
    mGui.mTree.Touch("Factory/Keys/Pianos/Soft.wav");
    // A second temporary folder has a name as long as the root's; made a link to the root, it
    // spells the root another way.
    TempTree linked;
    // The link needs a free name, so the temporary folder, which is still empty, is deleted first.
    // fs::remove would fail on a folder with contents.
    fs::remove(linked.Root());
    fs::create_directory_symlink(Root(), linked.Root());
    struct Case
    {
        const char* name;
        std::string extra;
        std::string path;
        // The bank path is relative to the sample root and includes a bank subfolder. The emitted
        // name is the file name without its extension, the default sample's name, or "Empty" when
        // there is neither a path nor a default.
        std::string bankPath, bankName, emitted;
    };
    // A path outside the root falls back to the default factory bank but still shows its own file
    // name. The sibling case adds "X" to the root's name: the text starts with the root, yet the
    // file is not inside it, so a plain comparison of prefixes would wrongly find the user bank
    // "Mine".
    const std::vector<Case> cases{
        {"empty with a default sample", R"(default-sample="Grand")", "", "Factory", "Pianos", "Grand"},
        {"empty without one", R"(default-sample="")", "", "", "", "Empty"},
        {"a user bank", R"(default-sample="Grand")", P("User/Mine/a.wav"), "User", "Mine", "a"},
        {"a factory bank", R"(default-sample="Grand")", P("Factory/Strings/Cello.wav"), "Factory", "Strings", "Cello"},
        {"outside the root", R"(default-sample="Grand")", "/elsewhere/Drums/Kick.wav", "Factory", "Pianos", "Kick"},
        {"a root-prefixed sibling", R"(default-sample="Grand")", Root() + "X/User/Mine/x.wav", "Factory", "Pianos", "x"},
        {"through a link to the root", R"(default-sample="Grand")", linked.Root() + "/User/Mine/l.wav", "User", "Mine",
         "l"},
        {"a folder other than Factory or User", R"(default-sample="Grand")", P("Other/Mine/o.wav"), "Factory", "Pianos",
         "o"},
        {"a bank subfolder", R"(default-sample="Grand" bank-subfolder="Keys")", P("Factory/Keys/Pianos/Soft.wav"),
         "Factory/Keys", "Pianos", "Soft"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Listen() does not empty the vector, so names from the previous case would otherwise be
        // counted here.
        mEmitted.clear();
        ASSERT_EQ(mGui.Build(R"(param="10" )" + c.extra), "");
        Listen();
        mGui.SetPath(0, c.path);
        SampleBrowser& browser = mGui.Browser();
        EXPECT_EQ(browser.GetLoadedBankPath(), c.bankPath);
        EXPECT_EQ(browser.GetLoadedBankName(), c.bankName);
        EXPECT_EQ(browser.GetBrowsedBankName(), c.bankName);
        // The whole vector is compared, so the name has to be told exactly once per change.
        // Anything emitted during the build came before Listen() and is not in it.
        EXPECT_EQ(mEmitted, std::vector<std::string>{c.emitted});
    }
}

// The limit counts the whole path and includes 256 itself: a slash and 255 letters are written,
// and one more letter is refused with a log entry and a popup while the old path stays.
TEST_F(SampleBrowserTest, AChoiceWritesAtMost256BytesInOneGesture)
{
    BuildSingle();
    LogCapture log({"sample"});
    SampleBrowser& browser = mGui.Browser();
    const std::string fits = "/" + std::string(255, 'a');
    browser.LoadSample(fits, false);
    EXPECT_EQ(mGui.PathAt(0), fits);
    // The write lies between the begin and the end of one gesture, so a host sees a single user
    // action.
    EXPECT_EQ(Gestures(), (std::vector<std::string>{"begin 10", "data 10 256", "end 10"}));

    // Without this the gesture of the accepted path would still be listed, and the check for no
    // gestures would fail.
    mGui.Journal().clear();
    const std::string tooLong = fits + "b";
    browser.LoadSample(tooLong, false);
    EXPECT_TRUE(Gestures().empty()) << "nothing written";
    EXPECT_EQ(mGui.PathAt(0), fits);
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kError, "CheckSamplePathLength",
                                      "The selected sample path is too long to be loaded. (" + tooLong + ")."));
    EXPECT_TRUE(mGui.Popup().isVisible());
    EXPECT_EQ(mGui.Popup().GetTitle(), "Loading failed");
    EXPECT_EQ(mGui.mBuilder->FindComponent("MessagePopup Message")->GetText(),
              "Failed to load sample: Sample path is too long.");

    // The second argument marks the default-sample row and outweighs the path: Felt.wav is passed
    // in, but the parameter ends up empty.
    browser.LoadSample(P("Factory/Pianos/Felt.wav"), true);
    EXPECT_EQ(mGui.PathAt(0), "") << "the default-sample row clears the parameter";
}

// The number of samples follows from the parameter list. Ids 20, 10 and 11 are a selector and two
// slots, so the count is 2. Adding id 30 with additional-parameters keeps it at 2, since that id
// is a switch. A selector needs as many steps as there are slots, which is why the three steps of
// id 21 are refused for two.
TEST_F(SampleBrowserTest, ParameterListsAndCreationErrors)
{
    struct Case
    {
        const char* name;
        std::string params;
        // The multiple_params elements, placed ahead of the child components. Their order gives
        // the controller indices, so the selector comes before the samples.
        std::string multi;
        bool withSource;
        std::string error; ///< empty: built
        // Compared when the build succeeds; the 0 in the rows with an error is not looked at.
        int count;
    };
    const std::vector<Case> cases{
        {"two ids without additional parameters", R"(param="10")",
         R"(<multiple_params param="10"/><multiple_params param="11"/>)", true, "", 1},
        {"a selector of two slots", R"(param="20")",
         R"(<multiple_params param="20"/><multiple_params param="10"/><multiple_params param="11"/>)", true, "", 2},
        {"four ids with additional parameters", R"(param="10" additional-parameters="1")",
         R"(<multiple_params param="20"/><multiple_params param="10"/><multiple_params param="11"/>)"
         R"(<multiple_params param="30"/>)",
         true, "", 2},
        {"a selector of three steps for two slots", R"(param="21")",
         R"(<multiple_params param="21"/><multiple_params param="10"/><multiple_params param="11"/>)", true,
         "SampleBrowser : Invalid correspondance between current slot discrete values and nb of samples.", 0},
        {"a sample parameter without data", R"(param="30")", "", true,
         "SampleBrowser : Sample path param must be a data.", 0},
        {"no samples manager", R"(param="10")", "", false, "SampleBrowser : sample root folder not defined.", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the build, which reads this flag to decide whether the shared sample source
        // is handed over or left null.
        mGui.mWithSource = c.withSource;
        // The element is written out here because Build() puts the list children straight after
        // the attributes and leaves no place for the multiple_params elements.
        const std::string xml = R"(<samplebrowser title="sb" x="0" y="0" w="700" h="300" default-bank="Pianos" )"
                                R"(default-sample="" default-user-bank="Mine" )" +
                                c.params + ">" + c.multi + test::SampleBrowserChildren("sb") + "</samplebrowser>";
        const std::string error = mGui.BuildComponents(xml);
        if (c.error.empty())
        {
            ASSERT_EQ(error, "");
            EXPECT_EQ(mGui.Browser().GetSampleCount(), c.count);
        }
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// With additional parameters each slot has a switch beside its path. The test first checks how
// that switch decides between the default factory bank and the slot's own bank, then how two slots
// of the browser write it.
TEST_F(SampleBrowserTest, AdditionalParametersDecideTheShownBankAndSlotsWriteThem)
{
    // Selector 20, samples 10 and 11, additional switches 30 and 31 (index 3 is slot 0's).
    ASSERT_EQ(mGui.BuildComponents(
                  R"(<samplebrowser title="sb" x="0" y="0" w="700" h="300" default-bank="Pianos" default-sample="" )"
                  R"(default-user-bank="Mine" param="20" additional-parameters="1"><multiple_params param="20"/>)"
                  R"(<multiple_params param="10"/><multiple_params param="11"/><multiple_params param="30"/>)"
                  R"(<multiple_params param="31"/>)" +
                  test::SampleBrowserChildren("sb") + "</samplebrowser>"),
              "");
    Listen();
    SampleBrowser& browser = mGui.Browser();
    std::vector<int> displays;
    auto display = test::ListenTo<void(int)>(browser, "AdditionalDisplaySelected", [&](int v) { displays.push_back(v); });
    // A reference into the recording controller. Assigning to it changes the model without telling
    // the browser, which notices at the next Echo(). It refers to this build's controller, so the
    // GUI is not rebuilt in this test.
    float& additional = mGui.Controller(3).mValue;
    // Sets the switch and the path of slot 0 silently, clears the records, and then reports the
    // selector at index 0. The browser reads both values again in that one update, so the vectors
    // hold just what the update told.
    const auto showSlot = [&](float on, const std::string& path) {
        additional = on;
        const std::string text = path;
        mGui.Controller(1).mData.assign(text.begin(), text.end());
        mSwitched.clear();
        displays.clear();
        mGui.Echo(0);
    };

    // Nothing loaded yet, an empty path and no default sample: the default factory bank is browsed.
    additional = 1.0f;
    mGui.SetPath(1, "");
    EXPECT_EQ(browser.GetBrowsedBankPath(), "Factory");
    EXPECT_EQ(browser.GetBrowsedBankName(), "Pianos");
    // AdditionalDisplaySelected carries the state of the switch: 1 while it is on, and 0 after it
    // has been turned off below.
    EXPECT_EQ(displays, std::vector<int>{1});

    // Off: the default factory bank, whatever the slot's path.
    showSlot(0.0f, P("User/Mine/a.wav"));
    EXPECT_EQ(browser.GetLoadedBankPath(), "Factory");
    EXPECT_EQ(browser.GetLoadedBankName(), "Pianos");
    EXPECT_EQ(browser.GetBrowsedBankName(), "Pianos");
    EXPECT_EQ(mSwitched, std::vector<int>{1});
    EXPECT_EQ(displays, std::vector<int>{0});

    // On while the default factory bank is loaded: the factory list is browsed under the name
    // "Factory"; the slot's own bank becomes the loaded one.
    showSlot(1.0f, P("User/Mine/a.wav"));
    EXPECT_EQ(mSwitched, std::vector<int>{1});
    // The loaded and the browsed bank part here: the slot's sample comes from "Mine" while the
    // list on show is the factory one.
    EXPECT_EQ(browser.GetBrowsedBankName(), "Factory");
    EXPECT_EQ(browser.GetLoadedBankName(), "Mine");
    EXPECT_EQ(displays, std::vector<int>{1});

    // "AdditionalParamTrigger" and "FactoryButtonClicked" write slot 0's switch.
    struct Case
    {
        const char* name;
        bool factory;     ///< the bank list browsed
        std::string bank; ///< the bank chosen there
        const char* slot;
        // Passed to AdditionalParamTrigger. FactoryButtonClicked takes no argument, so the value
        // has no effect in its rows.
        int value;
        float written;
    };
    // The switch goes to 0 when the default factory bank is browsed and the trigger brings 1 or
    // the factory button is clicked. The other rows each change one condition, the argument, the
    // list or the bank, and get 1.
    const std::vector<Case> cases{
        {"trigger on the factory list", true, "Pianos", "AdditionalParamTrigger", 1, 0.0f},
        {"trigger with 0", true, "Pianos", "AdditionalParamTrigger", 0, 1.0f},
        {"trigger on the user list", false, "Mine", "AdditionalParamTrigger", 1, 1.0f},
        {"factory button on the default bank", true, "Pianos", "FactoryButtonClicked", 0, 0.0f},
        {"factory button on another bank", true, "Strings", "FactoryButtonClicked", 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The list is chosen before the bank, because BankSelected() takes a bare name that
        // belongs to the list being browsed.
        ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(browser, "ViewFactoryBankList", c.factory ? 1 : 0));
        browser.BankSelected(c.bank);
        // 0.5 is neither of the two expected results, so a slot that wrote nothing would fail the
        // check.
        additional = 0.5f;
        // The two slots have different signatures, and CallSlot is told the exact one, so each
        // needs its own call.
        if (std::string(c.slot) == "FactoryButtonClicked")
        {
            ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(browser, c.slot));
        }
        else
        {
            ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(browser, c.slot, c.value));
        }
        EXPECT_EQ(additional, c.written);
    }
}

// Index 0 is the selector, and indices 1 and 2 are the paths of slots 0 and 1. A path change in a
// slot that is not shown is told with its slot number but leaves the shown bank alone; moving the
// selector then brings that slot forward.
TEST_F(SampleBrowserTest, SlotsShowTheirOwnSamples)
{
    ASSERT_EQ(mGui.BuildComponents(
                  R"(<samplebrowser title="sb" x="0" y="0" w="700" h="300" default-bank="Pianos" default-sample="" )"
                  R"(default-user-bank="Mine" param="20"><multiple_params param="20"/><multiple_params param="10"/>)"
                  R"(<multiple_params param="11"/>)" +
                  test::SampleBrowserChildren("sb") + "</samplebrowser>"),
              "");
    SampleBrowser& browser = mGui.Browser();
    std::vector<std::pair<std::string, int>> onIdx;
    auto connection = test::ListenTo<void(const std::string&, int)>(
        browser, "FileNameChangedOnIdx", [&](const std::string& n, int k) { onIdx.emplace_back(n, k); });
    mGui.SetPath(2, P("User/Loops/l2.wav"));
    EXPECT_EQ(onIdx, (std::vector<std::pair<std::string, int>>{{"l2", 1}})) << "slot 1 is not shown";
    EXPECT_EQ(browser.GetLoadedBankName(), "") << "slot 0 is shown";
    // The selector has two steps, and 0.9 lies in the second, which is slot 1 with parameter 11.
    // The browser learns of it from Echo(0) below, after the record has been cleared.
    mGui.Controller(0).mValue = 0.9f;
    onIdx.clear();
    mGui.Echo(0);
    EXPECT_EQ(browser.GetCurrentSampleParamId(), 11);
    EXPECT_EQ(browser.GetLoadedBankName(), "Loops");
    EXPECT_EQ(onIdx, (std::vector<std::pair<std::string, int>>{{"l2", 1}}));
    browser.LoadSample(P("User/Mine/a.wav"), false);
    EXPECT_EQ(mGui.PathAt(2), P("User/Mine/a.wav")) << "the current slot's parameter is written";
}

// Imports copy into the user folder and do not overwrite: a taken name gets a number. The steps
// build on one another, since each leaves a bank browsed that the next one imports into.
TEST_F(SampleBrowserTest, ImportsTakeFreeNamesAndLandInUserBanks)
{
    BuildSingle();
    mGui.mTree.Touch("src/Strings/s.wav");
    // Not a sample by the list's wildcard, so the folder import has to leave it behind.
    mGui.mTree.Touch("src/Strings/s.txt");
    mGui.mTree.Touch("src/Cello.wav");
    mGui.mTree.Touch("Factory/Strings/keep.wav");
    // An empty user bank that takes the name "Strings", so that the folder import below has to
    // choose "Strings(1)".
    mGui.mTree.MakeDir("User/Strings");
    SampleBrowser& browser = mGui.Browser();
    // The parameter is empty, so this shows the default factory bank, the starting point of the
    // first import. The list switches told up to here are then cleared.
    mGui.Echo();
    mSwitched.clear();

    // A sample added while a factory bank is browsed goes into the default user bank.
    ASSERT_TRUE(browser.IsBrowsingFactory());
    browser.AddSample(P("src/Cello.wav"), true, true);
    EXPECT_EQ(mSwitched, std::vector<int>{0});
    EXPECT_EQ(mGui.PathAt(0), P("User/Mine/Cello.wav"));
    // The same file again: Cello.wav is taken in the bank, so the number goes before the extension
    // and the parameter gets Cello(1).wav. For a folder the number goes at the end of its name.
    browser.AddSample(P("src/Cello.wav"), true, true);
    EXPECT_EQ(mGui.PathAt(0), P("User/Mine/Cello(1).wav"));

    browser.AddFolder(P("src/Strings"), true);
    EXPECT_TRUE(fs::exists(P("User/Strings(1)/s.wav")));
    EXPECT_FALSE(fs::exists(P("User/Strings(1)/s.txt")));
    EXPECT_EQ(browser.GetBrowsedBankName(), "Strings(1)");
    EXPECT_EQ(browser.GetCurrentBankList(), browser.GetUserBankList());

    // a.wav is copied (and loaded, the last piece), the folder imported, b.txt skipped.
    browser.AddMultipleSamples(mGui.DropList());
    EXPECT_TRUE(fs::exists(P("User/Strings(1)/a.wav")));
    EXPECT_TRUE(fs::exists(P("User/Folder/f.wav")));
    EXPECT_FALSE(fs::exists(P("User/Folder/b.txt")));
    // Just the last piece of a dropped list can be loaded. Here it is b.txt, which is no sample,
    // so the parameter is not written. DropList() cleared the journal, which leaves this import
    // alone to be judged.
    EXPECT_TRUE(Gestures().empty()) << "a.wav was not the last piece";
}

// A user folder that cannot hold the new bank is logged, and the import still ends on that bank.
TEST_F(SampleBrowserTest, AFolderImportWhoseBankCannotBeCreatedGoesOn)
{
    mGui.mTree.Touch("User/Keys"); // a file where the bank subfolder should be
    BuildSingle(R"(bank-subfolder="Keys")");
    mGui.mTree.Touch("src/Strings/s.wav");
    SampleBrowser& browser = mGui.Browser();
    mGui.Echo();
    mSwitched.clear();
    LogCapture log{{"sample"}};
    browser.AddFolder(P("src/Strings"), true);
    // User/Keys is a regular file, so no folder can be created below it. The failure is logged and
    // the import still tries the copy, which fails and is logged for the same reason.
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kError, "ImportFolder",
                                      "Cannot create directory \"" + P("User/Keys/Strings") + "\": Not a directory"));
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kError, "ImportFolder",
                                      "Cannot copy \"" + P("src/Strings/s.wav") + "\" to \"" +
                                          P("User/Keys/Strings") + "\": Not a directory"));
    // The user list is shown and the bank named after the folder is browsed, although neither the
    // folder nor the copy came about.
    EXPECT_EQ(mSwitched, std::vector<int>{0});
    EXPECT_EQ(browser.GetBrowsedBankName(), "Strings");
    EXPECT_EQ(browser.GetCurrentBankList(), browser.GetUserBankList());
}

// In sound-design mode a sample added while a factory bank is browsed stays in that bank.
TEST_F(SampleBrowserTest, InSoundDesignModeTheBrowsedFactoryBankTakesTheAddedSample)
{
    BuildSingle();
    mGui.mTree.Touch("src/Harp.wav");
    SampleBrowser& browser = mGui.Browser();
    mGui.Echo();
    mSwitched.clear();
    ASSERT_TRUE(browser.IsBrowsingFactory());
    // Kept before the import, because the expected place of the copy is the bank that was browsed
    // at that moment, here the default one.
    const std::string bank = browser.GetBrowsedBankName();
    ASSERT_FALSE(bank.empty());

    // Points the lookup of the known folders into the temporary tree while this object lives, so
    // that the marker can be written there and not into the machine's real folders.
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, mGui.mTree.Path("known")};
    mGui.mTree.Touch(std::string("known/ProgramData/Corvane/") + kSoundDesignMarker, "1");
    // Discards the shared Resources object, so that its next use creates one with the marker and
    // the redirected folder in place.
    Resources::DestroyInstance();
    browser.AddSample(P("src/Harp.wav"), true, false);
    // Discards it again, so that the object used in sound-design mode does not reach the code that
    // runs after this test body.
    Resources::DestroyInstance();
    // No switch is told: the factory list stays on show, unlike in the normal mode, where the same
    // import goes to the user list.
    EXPECT_TRUE(mSwitched.empty());
    EXPECT_TRUE(fs::exists(P("Factory/" + bank + "/Harp.wav")));
    EXPECT_FALSE(fs::exists(P("User/Mine/Harp.wav")));
}

// Calls the import slots by name, as a GUI description would connect them, and checks the copies
// and whether something was loaded. The cases share one browser and one tree, so their order
// matters.
TEST_F(SampleBrowserTest, ImportSlotsByName)
{
    BuildSingle();
    for (const char* file : {"src/Cello.wav", "src/Viola.wav", "src/A1.wav", "src/A2.wav", "src/Strings/s.wav"})
        mGui.mTree.Touch(file);
    mGui.mTree.Touch("Factory/Strings/Cello.wav");
    SampleBrowser& browser = mGui.Browser();
    mGui.Echo();
    // Looks the slot up and calls it with the text. The any_cast throws unless the stored function
    // has exactly this signature. The journal is cleared first, so the gestures read afterwards
    // belong to this call.
    const auto run = [&](const std::string& slot, const std::string& text) {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(browser.GetSlot(slot, entry)) << slot;
        mGui.Journal().clear();
        boost::any_cast<std::function<void(const std::string&)>>(entry.value)(text);
    };
    struct Case
    {
        const char* slot;
        std::string text;
        std::vector<std::string> copied;
        std::string loaded; // empty: nothing is loaded
    };
    // Called for the files it writes. Its returned list is not used, because the case below puts
    // the pieces in another order, with the sample last.
    mGui.DropList();
    // AddSamples loads a single file but loads nothing when given two. LoadInSampleRoot copies
    // nothing and writes the sample part alone: "Strings/Cello" leaves "Cello" in the parameter.
    const Case cases[] = {
        {"AddSample", P("src/Cello.wav"), {"User/Mine/Cello.wav"}, P("User/Mine/Cello.wav")},
        {"AddSamples", P("src/Viola.wav"), {"User/Mine/Viola.wav"}, P("User/Mine/Viola.wav")},
        {"AddSamples", P("src/A1.wav") + ";" + P("src/A2.wav"), {"User/Mine/A1.wav", "User/Mine/A2.wav"}, ""},
        // The last piece is an accepted file: it is copied (into the bank the folder before it made) and loaded.
        {"AddMultipleSamples", P("drop/b.txt") + ";" + P("drop/Folder") + ";" + P("drop/a.wav"),
         {"User/Folder/f.wav", "User/Folder/a.wav"}, P("User/Folder/a.wav")},
        {"AddFolder", P("src/Strings"), {"User/Strings/s.wav"}, ""},
        {"LoadInSampleRoot", "Strings/Cello", {}, "Cello"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.slot) + " " + c.text);
        run(c.slot, c.text);
        for (const std::string& copy : c.copied)
            EXPECT_TRUE(fs::exists(P(copy))) << copy;
        // A gesture has to appear exactly when the case names a loaded sample, so an unwanted
        // write fails as well as an absent one.
        EXPECT_EQ(Gestures().empty(), c.loaded.empty());
        if (!c.loaded.empty())
            EXPECT_EQ(mGui.PathAt(0), c.loaded);
        // Lets the browser follow the written path before the next case starts from there.
        mGui.Echo();
    }
}

// The text needs exactly two parts, a bank and a sample. "Strings/Cello" writes "Cello"; one part
// or three parts are ignored. "Pianos/Grand" names the default sample of the default bank, so it
// writes an empty path.
TEST_F(SampleBrowserTest, LoadInSampleRootNeedsABankAndASample)
{
    BuildSingle();
    SampleBrowser& browser = mGui.Browser();
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Strings/Cello", "Cello"}, {"Strings", ""}, {"Strings/Cello/x", ""}, {"Pianos/Grand", ""}};
    for (const auto& [text, written] : cases)
    {
        SCOPED_TRACE(text);
        // Emptied directly, without telling the browser, so that a text that writes nothing cannot
        // pass or fail on the previous case's value.
        mGui.Controller(0).mData.clear();
        mGui.Journal().clear();
        browser.LoadInSampleRoot(text);
        EXPECT_EQ(mGui.PathAt(0), written);
        // An empty parameter alone could mean ignored or cleared. The gestures tell them apart:
        // the two malformed texts leave none, while "Pianos/Grand" leaves one.
        EXPECT_EQ(Gestures().empty(), text.find('/') == std::string::npos || text == "Strings/Cello/x");
    }
}

// The default sample is left empty, so Pianos has no extra first row and the steps move over real
// files.
TEST_F(SampleBrowserTest, SteppingCrossesBanksAndSkipsEmptyOnes)
{
    ASSERT_EQ(mGui.Build(R"(param="10" default-sample="")"), "");
    SampleBrowser& browser = mGui.Browser();
    // One step and its echo. The next step starts from the position the browser shows, so the
    // written path has to be told back first. The file name comes from the parameter, which keeps
    // its old value when a step writes nothing.
    const auto step = [&](int delta) {
        browser.StepSample(delta);
        mGui.Echo();
        return fs::path(mGui.PathAt(0)).filename().string();
    };
    // Factory banks: Empty (no sample), Pianos (Felt, Upright), Strings (Cello, Viola).
    mGui.SetPath(0, P("Factory/Pianos/Upright.wav"));
    EXPECT_EQ(step(1), "Cello.wav");
    EXPECT_EQ(step(1), "Viola.wav");
    EXPECT_EQ(step(1), "Felt.wav") << "past the last bank, Empty is skipped and Pianos starts again";
    // The two directions differ. Forward, the empty bank is passed over in the same step.
    // Backward, the step stops in it and writes nothing, so the parameter still holds Felt.wav
    // from the step before.
    EXPECT_EQ(step(-1), "Felt.wav") << "back from Pianos to the empty first bank, which ends the step";
    // The position is set anew, because the last step left the browser in the empty bank. From the
    // first sample of Strings, one step back gives the last one of Pianos.
    mGui.SetPath(0, P("Factory/Strings/Cello.wav"));
    EXPECT_EQ(step(-1), "Upright.wav") << "the last sample of the bank before";

    // The same steps through the slots.
    mGui.SetPath(0, P("Factory/Strings/Cello.wav"));
    for (const auto& [slot, file] : {std::pair<const char*, const char*>{"LoadNext", "Viola.wav"},
                                     std::pair<const char*, const char*>{"LoadPrevious", "Cello.wav"}})
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(browser.GetSlot(slot, entry)) << slot;
        boost::any_cast<std::function<void()>>(entry.value)();
        mGui.Echo();
        EXPECT_EQ(fs::path(mGui.PathAt(0)).filename().string(), file) << slot;
    }
}

// Removal really deletes from disk, so the test goes through the names and paths that must not be
// accepted before it removes a bank and a sample for real.
TEST_F(SampleBrowserTest, RemovalsStayInsideTheListsAndMoveTheShownPosition)
{
    BuildSingle();
    SampleBrowser& browser = mGui.Browser();
    ASSERT_EQ(browser.GetCurrentBankList(), browser.GetFactoryBankList());
    browser.RemoveBank("Loops");
    EXPECT_TRUE(fs::exists(P("User/Loops/l1.wav"))) << "no bank is removed while the factory list shows";
    // A path in a user bank makes the user list the current one, which RemoveBank() needs. It also
    // makes "Loops" the loaded bank, so that removing it later has to move the shown position.
    mGui.SetPath(0, P("User/Loops/l1.wav"));
    ASSERT_EQ(browser.GetCurrentBankList(), browser.GetUserBankList());
    fs::create_directories(P("outside"));
    // A bank that is a link to a folder outside the user folder. The file keep.wav there shows
    // whether the removal went through the link.
    fs::create_directory_symlink(P("outside"), P("User/Linked"));
    mGui.mTree.Touch("outside/keep.wav");

    // "..", the empty name and "a/b" are not names of a bank directly below the user folder and
    // remove nothing. "Linked" is such a name, and its link goes.
    for (const std::string name : {"..", "", "a/b", "Linked"})
        browser.RemoveBank(name);
    EXPECT_TRUE(fs::exists(P("outside/keep.wav"))) << "a link is removed, never followed";
    // symlink_status looks at the link itself, so a link left behind would be noticed even if its
    // target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(P("User/Linked"))));
    EXPECT_TRUE(fs::exists(P("User/Mine/a.wav")));

    // Removing the link may have been told too, and the next check is about "Loops" alone.
    mRemoved.clear();
    browser.RemoveBank("Loops");
    EXPECT_FALSE(fs::exists(P("User/Loops")));
    EXPECT_EQ(mRemoved, std::vector<std::string>{P("User/Loops")});
    // The loaded bank is gone, so the loaded position returns to the default factory bank, while
    // browsing stays in the user list and moves to the default user bank "Mine".
    EXPECT_EQ(browser.GetLoadedBankPath(), "Factory");
    EXPECT_EQ(browser.GetLoadedBankName(), "Pianos");
    EXPECT_EQ(browser.GetBrowsedBankName(), "Mine");
    EXPECT_EQ(mGui.PathAt(0), P("User/Loops/l1.wav")) << "the parameter keeps its path";
    // The list is filled again by a message, so the loop has to run before its rows are read.
    test::Settle();
    EXPECT_EQ(RowTexts(*browser.GetUserBankList()), std::vector<std::string>{"Mine"}) << "refilled once delivered";

    // Samples: only a file that is a row of the list; never a folder.
    mGui.mTree.MakeDir("User/Mine/sub.wav");
    mRemoved.clear();
    browser.RemoveSample(P("User/Mine/sub.wav"));
    browser.RemoveSample(P("Factory/Pianos/Felt.wav"));
    EXPECT_TRUE(fs::exists(P("User/Mine/sub.wav")));
    EXPECT_TRUE(fs::exists(P("Factory/Pianos/Felt.wav")));
    browser.RemoveSample(P("User/Mine/a.wav"));
    EXPECT_FALSE(fs::exists(P("User/Mine/a.wav")));
    // One entry proves that the two refused removals told nothing.
    EXPECT_EQ(mRemoved, std::vector<std::string>{P("User/Mine/a.wav")});
    test::Settle();
    EXPECT_TRUE(RowTexts(*browser.GetSampleList()).empty()) << "the list was refilled";
}

// Each case spoils one part of a complete description and expects the matching message. The user
// list and the two import buttons belong together: having some of them is an error, while having
// none is allowed and gives a factory-only browser.
TEST_F(SampleBrowserTest, GuiDescriptionErrors)
{
    const auto build = [&](const std::string& children, bool popup = true) {
        return mGui.BuildComponents(R"(<samplebrowser title="sb" x="0" y="0" w="700" h="300" default-bank="Pianos" )"
                                    R"(default-sample="" default-user-bank="Mine" param="10">)" +
                                        children + "</samplebrowser>",
                                    popup);
    };
    const std::string all = test::SampleBrowserChildren("sb");
    // Renames a component instead of cutting it out, so the XML stays well formed. The closing
    // quote is part of the search, so "sb_SampleList_zoom" is not touched, while the attached_comp
    // that names the list changes along with its title. The new text has "renamed_" after its
    // quote and does not match again, so the loop ends.
    const auto without = [&](const std::string& title) {
        std::string xml = all;
        const std::string quoted = "\"" + title + "\"";
        for (std::size_t at = xml.find(quoted); at != std::string::npos; at = xml.find(quoted, at + 2))
            xml.replace(at, quoted.size(), "\"renamed_" + title + "\"");
        return xml;
    };
    struct Case
    {
        std::string children;
        bool popup;
        std::string error;
    };
    // In the last case the correctly named sample list stands directly in the browser, and the one
    // in the zoomable component has been renamed. The lookup by name succeeds, and the check of
    // the parent then fails.
    const std::vector<Case> cases{
        {without("sb_FactoryBankList"), true, "SampleBrowser : couldn't find sample factory bank list component."},
        {without("sb_SampleList"), true, "SampleBrowser : couldn't find sample list component."},
        {without("sb_Close"), true, "SampleBrowser : couldn't find close button."},
        {without("sb_ImportSample"), true,
         "SampleBrowser : To support user sample, define all children sb_UserBankList, sb_ImportFolder, "
         "sb_ImportSample. Define none of them to support only Factory samples"},
        {all, false, "Mandatory component MessagePopup not found"},
        {R"(<samplelist title="sb_SampleList" x="0" y="0" w="10" h="10"/>)" +
             without("sb_SampleList"),
         true, "Parent of SampleBrowserList \"sb_SampleList\" should be a zoomablecomponent"},
    };
    for (const Case& c : cases)
    {
        const std::string error = build(c.children, c.popup);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_EQ(build(test::SampleBrowserChildren("sb", false)), "") << "factory only: none of the three";
}

// ---- the lists ----------------------------------------------------------------------------------

TEST_F(SampleBrowserTest, BankListsHideIgnoredBanksAndCreateTheDefaultUserBank)
{
    mGui.mTree.MakeDir("Factory/Legacy");
    mGui.mTree.MakeDir("Factory/Tmp");
    // The whole user folder is removed, so the later check shows that viewing the user list
    // creates it together with the default bank.
    fs::remove_all(P("User"));
    // The ignore list has an empty piece between its commas. It hides nothing: Legacy and Tmp
    // disappear and the other three banks stay.
    ASSERT_EQ(mGui.Build(R"(param="10" default-sample="")", true, R"(ignore-banks="Legacy,,Tmp")"), "");
    SampleBrowser& browser = mGui.Browser();
    browser.ViewBankList(true);
    EXPECT_EQ(RowTexts(*browser.GetFactoryBankList()), (std::vector<std::string>{"Empty", "Pianos", "Strings"}));
    EXPECT_NE(browser.GetFactoryBankList()->GetItem(0)->GetLogo(), nullptr) << "factory rows carry the logo";
    mGui.mTree.MakeDir("User/Alpha");
    browser.ViewBankList(false);
    EXPECT_TRUE(fs::is_directory(P("User/Mine")));
    // By name "Alpha" would come first, so this order shows that the default bank is placed ahead
    // of the sorted ones.
    EXPECT_EQ(RowTexts(*browser.GetUserBankList()), (std::vector<std::string>{"Mine", "Alpha"}))
        << "the default user bank first";
    EXPECT_EQ(browser.GetUserBankList()->GetItem(0)->GetRemoveGlyph(), nullptr) << "the default bank stays";
    EXPECT_NE(browser.GetUserBankList()->GetItem(1)->GetRemoveGlyph(), nullptr);
}

// Rows draw their remove glyph (U+EA0A) and factory logo (U+E900) in the icon font; in
// sound-design mode rows that cannot be removed get the remove glyph too.
TEST_F(SampleBrowserTest, RowGlyphsUseTheIconFontAndSoundDesignModeAddsTheRemoveGlyph)
{
    const juce::String iconFace = AFont::GetInstance().GetFont("Corvane.ttf").getTypefaceName();
    // Without the icon font both faces would be the fallback one, and the comparisons below would
    // hold without proving anything.
    ASSERT_NE(iconFace, juce::Font().getTypefaceName()) << "Corvane.ttf is loaded";
    // The normal mode runs first, because the marker file stays in the tree once the second pass
    // has written it.
    for (const bool soundDesign : {false, true})
    {
        SCOPED_TRACE(soundDesign ? "sound-design mode" : "normal mode");
        ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, mGui.mTree.Path("known")};
        if (soundDesign)
            mGui.mTree.Touch(std::string("known/ProgramData/Corvane/") + kSoundDesignMarker, "1");
        // The mode has to be looked up anew in each pass. The new Resources object knows no
        // folder, so the folder is set again before the build needs the fonts.
        Resources::DestroyInstance();
        Resources::GetInstance().SetResourcesFolder(mGui.mResources.Root());
        BuildSingle();
        SampleBrowser& browser = mGui.Browser();
        browser.ViewBankList(true);
        const SampleBrowserItem& factory = *browser.GetFactoryBankList()->GetItem(1);
        ASSERT_NE(factory.GetLogo(), nullptr);
        EXPECT_EQ(factory.GetLogo()->GetText(), Glyphs::GlyphText(0xE900));
        EXPECT_EQ(factory.GetLogo()->Text().GetFont().getTypefaceName(), iconFace);
        EXPECT_EQ(factory.GetRemoveGlyph() != nullptr, soundDesign) << "a factory row cannot be removed";
        browser.ViewBankList(false);
        const SampleBrowserItem& user = *browser.GetUserBankList()->GetItem(0);
        EXPECT_EQ(user.GetRemoveGlyph() != nullptr, soundDesign) << "the default user bank cannot be removed";
        // "Loops", which can be removed in both modes. The factory row has a glyph in sound-design
        // mode only, hence the null test in the loop below.
        const SampleBrowserItem* removable = browser.GetUserBankList()->GetItem(1);
        for (const SampleBrowserItem* row : {&factory, removable})
        {
            if (const Button* glyph = row->GetRemoveGlyph())
            {
                EXPECT_EQ(glyph->GetText(), Glyphs::GlyphText(0xEA0A));
                EXPECT_EQ(glyph->Text().GetFont().getTypefaceName(), iconFace);
            }
        }
    }
    // The object made in the last pass belongs to sound-design mode. It is replaced by a fresh one
    // on the same resource folder, after the redirected folders went out of scope with the loop.
    Resources::DestroyInstance();
    Resources::GetInstance().SetResourcesFolder(mGui.mResources.Root());
}

TEST_F(SampleBrowserTest, SampleListsAcceptTheirWildcardAndSortByBytes)
{
    for (const char* file : {"User/W/Pad.WAV", "User/W/kick.wav", "User/W/Bass.wav", "User/W/loop.aif",
                             "User/W/noext", "User/W/x.mp3"})
        mGui.mTree.Touch(file);
    // Upper and lower case count as equal for matching, so "*.WAV" takes kick.wav too. In sorting
    // they differ, so "Pad" comes before "kick". An empty piece, from a last ";" or from ";;",
    // accepts files without an extension, such as noext.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"*.WAV", {"Bass", "Pad", "kick"}},
        {"*.wav;*.aif", {"Bass", "Pad", "kick", "loop"}},
        {"*.wav;", {"Bass", "Pad", "kick", "noext"}},
        {"*.wav;;*.aif", {"Bass", "Pad", "kick", "loop", "noext"}},
    };
    for (const auto& [wildcard, rows] : cases)
    {
        SCOPED_TRACE(wildcard);
        ASSERT_EQ(mGui.Build(R"(param="10" default-sample="")", true, "", "wildcard=\"" + wildcard + "\""), "");
        mGui.SetPath(0, P("User/W/kick.wav"));
        EXPECT_EQ(RowTexts(*mGui.Browser().GetSampleList()), rows);
        EXPECT_EQ(mGui.Browser().GetSampleList()->GetSelectedName(), "kick");
    }
}

// An empty parameter selects the default sample's row "Grand", which stands before the files of
// the bank. That row is marked clear: choosing it empties the parameter, since it has no file.
TEST_F(SampleBrowserTest, TheDefaultRowHeadsOnlyTheDefaultFactoryBank)
{
    BuildSingle();
    SampleBrowser& browser = mGui.Browser();
    mGui.Echo();
    EXPECT_EQ(RowTexts(*browser.GetSampleList()), (std::vector<std::string>{"Grand", "Felt", "Upright"}));
    EXPECT_EQ(browser.GetSampleList()->GetSelectedName(), "Grand");
    EXPECT_TRUE(browser.GetSampleList()->GetItem(0)->IsClear());
    // Browses another bank, whose rows are its files alone.
    browser.BankSelected("Strings");
    EXPECT_EQ(RowTexts(*browser.GetSampleList()), (std::vector<std::string>{"Cello", "Viola"}));
}

TEST_F(SampleBrowserTest, UpAndDownKeysWalkTheRows)
{
    BuildSingle();
    SampleBrowser& browser = mGui.Browser();
    mGui.Echo();
    SampleBankList& banks = *browser.GetFactoryBankList();
    ASSERT_EQ(RowTexts(banks), (std::vector<std::string>{"Empty", "Pianos", "Strings"}));
    // The selection starts on "Pianos". Down goes to "Strings" and from there round to "Empty"; Up
    // on the first row stays there, so the walk goes round downwards but not upwards.
    const std::vector<std::pair<int, std::string>> keys{{juce::KeyPress::downKey, "Strings"},
                                                        {juce::KeyPress::downKey, "Empty"},
                                                        {juce::KeyPress::upKey, "Empty"},
                                                        {juce::KeyPress::downKey, "Pianos"}};
    for (const auto& [key, bank] : keys)
    {
        EXPECT_TRUE(banks.keyPressed(juce::KeyPress(key)));
        EXPECT_EQ(browser.GetBrowsedBankName(), bank);
        EXPECT_EQ(banks.GetSelectedName(), bank);
    }
    EXPECT_TRUE(banks.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(mGui.PathAt(0), "") << "Right loads the first row: the default sample";
    // Left is reported as not handled, so JUCE can offer the key to the parent components.
    EXPECT_FALSE(banks.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_TRUE(browser.GetSampleList()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
}

TEST_F(SampleBrowserTest, SampleRowsBuiltBeforeTheFirstLayoutKeepTheirExtension)
{
    for (const char* file : {"S/kick.wav", "S/Bass.wav"})
        mGui.mTree.Touch(file);
    // A list made outside a GUI build is not laid out before its first fill.
    const XmlDocument xml("<samplelist/>", false, "list");
    // An empty GUI is built for the sake of the builder and its shared state, which the list below
    // is created from.
    ASSERT_EQ(mGui.BuildComponents(""), "");
    std::unique_ptr<SampleList> owned(SampleList::Create(xml.GetFirstNode(), "l", mGui.mBuilder->GetShared()));
    SampleList& list = *owned;
    // Filled before it has a size, so the rows keep ".wav" in their labels. The size set next does
    // not relabel them; the second fill, made after that layout, drops the extension.
    list.Populate(mGui.mTree.Path("S"), true, false, false);
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"Bass.wav", "kick.wav"}));
    list.setSize(200, 100);
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"Bass.wav", "kick.wav"})) << "a layout keeps the labels";
    list.Populate(mGui.mTree.Path("S"), true, false, false);
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"Bass", "kick"})) << "rows built after the first layout";
}

TEST_F(SampleBrowserTest, LayoutOfEmptyAndFilledLists)
{
    BuildSingle();
    SampleBrowser& browser = mGui.Browser();
    browser.BankSelected("Empty");
    SampleList& samples = *browser.GetSampleList();
    EXPECT_TRUE(samples.GetItems().empty());
    EXPECT_EQ(samples.getHeight(), 30) << "one row height for 0 rows";
    browser.ViewBankList(true);
    SampleBankList& banks = *browser.GetFactoryBankList();
    // Width 200: rows of trunc(0.17 x 200) = 34 at a pitch of 34 + 6, 183 wide.
    ASSERT_EQ(banks.GetItems().size(), 3u);
    // The second row starts one pitch down, at 34 + 6 = 40. The third ends at 80 + 34 = 114, and
    // the list's height of 160 is four pitches.
    EXPECT_EQ(banks.GetItem(1)->getBounds(), juce::Rectangle<int>(0, 40, 183, 34));
    EXPECT_EQ(banks.getHeight(), 160);
}

// The bank lists' own look reaches their rows: justification (36 when the list sets none), the
// background only when given and not transparent white, the border only with its flag and at
// least 0.1 thick, and the text between the logo and the remove glyph. A layout reads the left
// edge of the list's text area again and insets the text. Rows are 183 x 34 at width 200; a logo takes trunc(0.9 x 34).
TEST_F(SampleBrowserTest, BankRowsTakeTheListsLook)
{
    struct Case
    {
        std::string attributes;
        int justification;
        // No value means the row must not have a background colour of its own, as opposed to
        // having one that happens to be transparent.
        std::optional<juce::Colour> background;
        float border; // 0: no border
    };
    // The thickness of 0.05 is raised to 0.1. The colour #00ffffff is the value that counts as
    // unset, so that row behaves as if no colour had been given.
    const Case cases[] = {
        {"", 36, std::nullopt, 0.0f},
        {R"(text-justify="12" bg-color="#ff101010" border="1" border-thickness="0.05")", 12,
         juce::Colour(0xff101010u), 0.1f},
        {R"(bg-color="#00ffffff")", 36, std::nullopt, 0.0f},
        {R"(border="1" border-thickness="3")", 36, std::nullopt, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_EQ(mGui.Build(R"(param="10" default-sample="")", true, c.attributes), "");
        SampleBrowser& browser = mGui.Browser();
        browser.ViewBankList(true);
        SampleBrowserItem& factory = *browser.GetFactoryBankList()->GetItem(0);
        // The second user row, because the first is the default bank, which has no remove glyph to
        // measure.
        SampleBrowserItem& user = *browser.GetUserBankList()->GetItem(1);
        for (SampleBrowserItem* row : {&factory, &user})
        {
            ASSERT_EQ(row->getBounds().getWidth(), 183);
            ASSERT_EQ(row->getHeight(), 34);
            EXPECT_EQ(row->Text().GetJustification(), c.justification);
            EXPECT_EQ(row->Background().HasOwnColour(), c.background.has_value());
            if (c.background)
                EXPECT_EQ(row->Background().GetColour(), *c.background);
            EXPECT_EQ(row->GetBorderFlag(), c.border > 0.0f);
            if (c.border > 0.0f)
                EXPECT_FLOAT_EQ(row->Border().GetThickness(), c.border);
        }
        ASSERT_NE(factory.GetLogo(), nullptr);
        EXPECT_EQ(factory.GetLogo()->getBounds(), juce::Rectangle<int>(0, 0, 34, 34));
        // The logo takes trunc(0.9 x 34) = 30 from the text, so the text starts at 30 and has 183
        // - 30 = 153 left. This is less than the logo's own bounds, which are 34 wide.
        EXPECT_EQ(factory.Text().GetBounds(), juce::Rectangle<float>(30.0f, 0.0f, 153.0f, 34.0f));
        ASSERT_EQ(user.GetLogo(), nullptr);
        ASSERT_NE(user.GetRemoveGlyph(), nullptr);
        EXPECT_EQ(user.GetRemoveGlyph()->getBounds(), juce::Rectangle<int>(149, 0, 34, 34));
        // The glyph sits at the right end, at 183 - 34 = 149, and the text stops where it begins.
        EXPECT_EQ(user.Text().GetBounds(), juce::Rectangle<float>(0.0f, 0.0f, 149.0f, 34.0f));
    }

    SampleBankList& banks = *mGui.Browser().GetFactoryBankList();
    // Moves the left edge of the list's text area to 9 through the drawable base, without moving
    // the component. After the layout the first row's text starts at 9 + 30 = 39 and is 183 - 39 =
    // 144 wide.
    banks.ADrawable::SetBounds({9.0f, 0.0f, static_cast<float>(banks.getWidth()), static_cast<float>(banks.getHeight())});
    banks.UpdateChildrenBounds();
    EXPECT_EQ(banks.GetItem(0)->Text().GetBounds(), juce::Rectangle<float>(39.0f, 0.0f, 144.0f, 34.0f))
        << "a layout takes the list's new inset";
}

TEST_F(SampleBrowserTest, SeparatorsHighlightTheSelectedRow)
{
    ASSERT_EQ(mGui.Build(R"(param="10" default-sample="")", true, "",
                         R"(border="1" border-thickness="2" text-color-selected="#ff00ff00")"),
              "");
    SampleBrowser& browser = mGui.Browser();
    mGui.SetPath(0, P("Factory/Pianos/Felt.wav"));
    SampleList& list = *browser.GetSampleList();
    ASSERT_EQ(list.GetSelectedIndex(), 0u);
    // Cleared to transparent, so a pixel that was not drawn reads as alpha 0.
    juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    {
        juce::Graphics g(image);
        // Calls the list's own drawing directly, so the image holds the separators without the
        // rows. The pixel at 15, between two lines, therefore stays empty.
        list.DrawComponent(g);
    }
    // Rows Felt (selected) and Upright, 30 high: lines at 0, 30 and under the last row at 60.
    EXPECT_EQ(image.getPixelAt(10, 0).getGreen(), 255) << "the selected row's line";
    EXPECT_EQ(image.getPixelAt(10, 30).getGreen(), 255) << "the line of the row after it";
    EXPECT_EQ(image.getPixelAt(10, 60).getAlpha(), 26) << "the last line is faint: the last row is not selected";
    EXPECT_EQ(image.getPixelAt(10, 15).getAlpha(), 0);
}

TEST_F(SampleBrowserTest, TheRemoveGlyphAsksFirst)
{
    BuildSingle();
    SampleBrowser& browser = mGui.Browser();
    mGui.SetPath(0, P("User/Mine/a.wav"));
    SampleBrowserItem& row = *browser.GetSampleList()->GetItem(0);
    // Asks through the list's own entry point. The deletion is tied to the popup's answer, so at
    // this point the file has to be there still.
    browser.GetSampleList()->RequestRemove(row);
    MessagePopup& popup = mGui.Popup();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitle(), "Delete");
    EXPECT_TRUE(fs::exists(P("User/Mine/a.wav"))) << "nothing before the answer";
}

// Over a row with no background the glyph still takes the click: it asks for the removal and loads
// nothing; hovered, it shows the text colour of the row, also after the row's colours change.
TEST_F(SampleBrowserTest, TheRemoveGlyphTakesClicksOverATransparentRow)
{
    // A second sample, so that the clicked row is not the loaded one. A click that fell through to
    // the row would load b.wav and change the parameter.
    mGui.mTree.Touch("User/Mine/b.wav");
    BuildSingle();
    SampleBrowser& browser = mGui.Browser();
    mGui.SetPath(0, P("User/Mine/a.wav"));
    SampleList& list = *browser.GetSampleList();
    SampleBrowserItem* b = nullptr;
    for (const auto& item : list.GetItems())
    {
        // The item name is the full path of the sample; the label shows the bare name.
        if (item->GetItemName() == P("User/Mine/b.wav"))
        {
            b = item.get();
        }
    }
    ASSERT_NE(b, nullptr);
    SampleBrowserItem& row = *b;
    Button* glyph = row.GetRemoveGlyph();
    ASSERT_NE(glyph, nullptr);
    // The precondition of the test: the row draws no background that could catch the click.
    ASSERT_EQ(row.Background().GetColour().getAlpha(), 0);
    // The glyph is hidden until the row is hovered, and getComponentAt() passes over invisible
    // components.
    glyph->setVisible(true);
    juce::Component* hit = list.getComponentAt(list.getLocalPoint(glyph, glyph->getLocalBounds().getCentre()));
    ASSERT_EQ(hit, static_cast<juce::Component*>(glyph)) << "the glyph takes the click anywhere in its bounds";
    const juce::MouseEvent event = DeclarativeUI::MouseOn(*hit, {5.0f, 5.0f}, {5.0f, 5.0f});
    hit->mouseDown(event);
    hit->mouseUp(event);
    EXPECT_EQ(mGui.PathAt(0), P("User/Mine/a.wav")) << "nothing is loaded";
    EXPECT_TRUE(mGui.Popup().isVisible()) << "the removal is asked";

    const juce::Colour text = glyph->GetOnTextColour();
    // The list gives every row its own colours: the off state at alpha 178.
    const std::vector<std::tuple<std::function<void()>, juce::Colour, int>> colours{
        {[] {}, text, 178},
        {[&] { row.SetItemColours(juce::Colour(0xff00ff00u), juce::Colour(0xff0000ffu)); }, juce::Colour(0xff00ff00u), 178},
    };
    for (const auto& [apply, colour, offAlpha] : colours)
    {
        apply();
        EXPECT_EQ(glyph->GetOffTextColour(), colour.withAlpha(static_cast<juce::uint8>(offAlpha)));
        EXPECT_EQ(glyph->GetHoverTextColour(), colour);
        // Looks at the drawable that is painted while hovering, since the stored colour alone
        // would not show that it had been passed on.
        EXPECT_EQ(glyph->HoverDrawable().Text().GetTextColour(), colour) << "the hovered glyph shows the text colour";
    }
}

TEST_F(SampleBrowserTest, RemovalQuestionsAndWhatClosesTheBrowser)
{
    mGui.mTree.Touch("User/Mine/Cello A.wav");
    BuildSingle();
    SampleBrowser& browser = mGui.Browser();
    mGui.SetPath(0, P("User/Mine/a.wav"));
    SampleList& samples = *browser.GetSampleList();
    SampleBrowserItem* cello = nullptr;
    for (const auto& item : samples.GetItems())
    {
        if (item->GetItemName() == P("User/Mine/Cello A.wav"))
        {
            cello = item.get();
        }
    }
    ASSERT_NE(cello, nullptr);
    ASSERT_EQ(browser.GetUserBankList()->GetItem(1)->GetItemName(), "Loops");
    // The sample question uses the name without its extension, the bank question the bank's name.
    // Both requests use the same popup, so its message is read right after each one.
    const std::vector<std::pair<std::function<void()>, std::string>> questions{
        {[&] { samples.RequestRemove(*cello); },
         "Are you sure you want to delete sample Cello A ? This will affect all presets using this sample.\n"
         "If this sample was used in the current preset, it will be removed as well."},
        {[&] { browser.GetUserBankList()->RequestRemove(*browser.GetUserBankList()->GetItem(1)); },
         "Are you sure you want to delete bank Loops ? All presets using samples coming from this bank will be "
         "affected.\nIf any samples of this bank were used in the current preset, they will be removed from their "
         "slots."},
    };
    for (const auto& [ask, question] : questions)
    {
        ask();
        EXPECT_EQ(mGui.mBuilder->FindComponent("MessagePopup Message")->GetText(), question);
    }

    // Return closes only with a selection, and is handled either way; a double click on a row closes.
    const juce::MouseEvent event = DeclarativeUI::MouseOn(samples, {1.0f, 1.0f}, {1.0f, 1.0f});
    // Each step returns whether the browser should be closed after it. The second step first
    // echoes the path, which selects a.wav again after the first has cleared the selection.
    const std::vector<std::pair<std::string, std::function<bool()>>> closers{
        {"Return without a selection",
         [&] {
             samples.ClearSelection();
             EXPECT_TRUE(samples.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
             return false;
         }},
        {"Return with a selection",
         [&] {
             mGui.Echo();
             EXPECT_TRUE(samples.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
             return true;
         }},
        {"a double click on a row",
         [&] {
             samples.onSmartComponentDoubleClicked(cello, event);
             return true;
         }},
    };
    for (const auto& [name, close] : closers)
    {
        SCOPED_TRACE(name);
        // Shown again for each step, since an earlier one may have closed it.
        browser.setVisible(true);
        const bool closes = close();
        EXPECT_EQ(browser.isVisible(), !closes);
    }
}

// A click on another bank row tells whether it is the additional element (the row the list puts
// first); a click on the selected bank does nothing at all.
TEST_F(SampleBrowserTest, BankClicksTellTheAdditionalElementAndIgnoreTheSelectedBank)
{
    ASSERT_EQ(mGui.Build(R"(param="10" default-sample="Grand" )", true, R"(additional-element-name="Extra")"), "");
    SampleBrowser& browser = mGui.Browser();
    mGui.Echo();
    SampleBankList& banks = *browser.GetFactoryBankList();
    ASSERT_EQ(RowTexts(banks), (std::vector<std::string>{"Extra", "Empty", "Pianos", "Strings"}));
    ASSERT_EQ(banks.GetSelectedName(), "Pianos");
    std::vector<int> clicks;
    const boost::signals2::scoped_connection connection = test::ListenTo<void(int)>(
        banks, "IsAdditionalElementClick", [&](int additional) { clicks.push_back(additional); });
    const juce::MouseEvent event = DeclarativeUI::MouseOn(banks, {1.0f, 1.0f}, {1.0f, 1.0f});
    // The click record is not cleared between steps, so each expected list holds the earlier
    // clicks too. "Pianos" at row 2 is already selected and adds nothing, "Extra" adds 1,
    // "Strings" adds 0, and the second click on "Strings" adds nothing.
    const std::vector<std::tuple<std::size_t, std::vector<int>, std::string>> steps{
        {2, {}, "Pianos"}, {0, {1}, "Extra"}, {3, {1, 0}, "Strings"}, {3, {1, 0}, "Strings"}};
    for (const auto& [row, told, browsed] : steps)
    {
        SCOPED_TRACE(row);
        banks.onSmartComponentClicked(banks.GetItem(row), event);
        EXPECT_EQ(clicks, told);
        EXPECT_EQ(browser.GetBrowsedBankName(), browsed);
    }
}

// Stands in for the browser as the list's owner and notes each request in order. It carries none
// of them out, so a click here writes no parameter and closes nothing.
class RecordingSampleOwner : public SampleList::Owner
{
public:
    void FocusBankList() override { mCalls.push_back("focus"); }
    void LoadSample(const std::string& path, bool) override { mCalls.push_back("load " + path); }
    void RemoveSample(const std::string& path) override { mCalls.push_back("remove " + path); }
    void CloseBrowser() override { mCalls.push_back("close"); }
    std::vector<std::string> mCalls;
};

// Left in the sample list hands the focus to the bank list; a click brings its row into view
// and takes the focus, remembering the list's flag from before each activation.
TEST_F(SampleBrowserTest, TheSampleListRevealsTheClickedRowAndKeepsTheFocusFlag)
{
    // Two-digit numbers keep the order by bytes equal to the order by number, so row 0 is 10.wav
    // and row 19 is 29.wav.
    for (int i = 10; i < 30; ++i)
        mGui.mTree.Touch("User/Big/" + std::to_string(i) + ".wav");
    BuildSingle();
    mGui.SetPath(0, P("User/Big/10.wav"));
    SampleList& samples = *mGui.Browser().GetSampleList();
    RecordingSampleOwner owner;
    samples.SetOwner(&owner);
    EXPECT_TRUE(samples.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(owner.mCalls, std::vector<std::string>{"focus"});

    ASSERT_EQ(samples.GetItems().size(), 20u);
    const SampleBrowserItem& last = *samples.GetItem(19);
    // The last row has to lie below the 300 pixels on view, or a click would have nothing to
    // scroll to.
    ASSERT_GT(last.getBottom(), 300);
    auto& viewport = dynamic_cast<ZoomableComponent&>(*mGui.mBuilder->FindComponent("sb_SampleList_zoom")).GetViewport();
    viewport.setViewPosition(0, 0);
    // Switched off first, so that the flag the click saves differs from the one it sets.
    samples.setWantsKeyboardFocus(false);
    const juce::MouseEvent event = DeclarativeUI::MouseOn(samples, {1.0f, 1.0f}, {1.0f, 1.0f});
    owner.mCalls.clear();
    samples.onSmartComponentClicked(samples.GetItem(19), event);
    EXPECT_EQ(owner.mCalls, std::vector<std::string>{"load " + P("User/Big/29.wav")});
    EXPECT_EQ(viewport.getViewPositionY(), last.getBottom() - viewport.getViewHeight())
        << "the row's bottom at the view's bottom";
    EXPECT_TRUE(samples.getWantsKeyboardFocus());
    samples.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(samples.getWantsKeyboardFocus()) << "the flag from before the click";

    // Each activation saves the flag it finds: the second click found it on.
    samples.onSmartComponentClicked(samples.GetItem(19), event);
    // The first click saves off and sets on; the second saves on. Losing the focus restores the
    // latest saved value, so the flag stays on.
    samples.onSmartComponentClicked(samples.GetItem(18), event);
    samples.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_TRUE(samples.getWantsKeyboardFocus()) << "the flag from before the last click";
}

// Hovering a row opens its remove glyph and gives the row the keyboard focus flag, which losing
// the focus gives back; leaving closes the glyph.
TEST_F(SampleBrowserTest, HoveringARowShowsItsRemoveGlyphAndWantsTheFocus)
{
    // The two hover handlers are not public. Naming them through a derived struct is allowed and
    // yields member pointers that can be called on a plain row, so no HoverOpener object is
    // needed.
    struct HoverOpener : SampleBrowserItem
    {
        static void Set(SampleBrowserItem& row, bool over, const juce::MouseEvent& event)
        {
            (row.*(over ? &HoverOpener::MouseEnteredGroup : &HoverOpener::MouseExitedGroup))(event);
        }
    };
    BuildSingle();
    mGui.SetPath(0, P("User/Mine/a.wav"));
    SampleBrowserItem& row = *mGui.Browser().GetSampleList()->GetItem(0);
    ASSERT_NE(row.GetRemoveGlyph(), nullptr);
    EXPECT_FALSE(row.GetRemoveGlyph()->isVisible());
    row.setWantsKeyboardFocus(false);
    const juce::MouseEvent event = DeclarativeUI::MouseOn(row, {5.0f, 5.0f}, {5.0f, 5.0f});
    HoverOpener::Set(row, true, event);
    EXPECT_TRUE(row.GetRemoveGlyph()->isVisible());
    EXPECT_TRUE(row.IsHovered());
    EXPECT_TRUE(row.getWantsKeyboardFocus());
    HoverOpener::Set(row, false, event);
    EXPECT_FALSE(row.GetRemoveGlyph()->isVisible());
    EXPECT_FALSE(row.IsHovered());
    // Goes through the juce::Component interface, where focusLost() is public; being virtual, the
    // call still reaches the row's own handler.
    static_cast<juce::Component&>(row).focusLost(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(row.getWantsKeyboardFocus());
}

// The browser's own Up and Down step through the samples; the close button closes it and gives
// up its keyboard focus flag; the import buttons ask for the navigators; "LoadingFailed" tells.
TEST_F(SampleBrowserTest, TheBrowsersKeysButtonsAndLoadingFailedSlot)
{
    ASSERT_EQ(mGui.Build(R"(param="10" default-sample="")"), "");
    SampleBrowser& browser = mGui.Browser();
    mGui.SetPath(0, P("Factory/Strings/Cello.wav"));
    for (const auto& [key, file] : {std::pair<int, const char*>{juce::KeyPress::downKey, "Viola.wav"},
                                    std::pair<int, const char*>{juce::KeyPress::upKey, "Cello.wav"}})
    {
        EXPECT_TRUE(browser.keyPressed(juce::KeyPress(key)));
        mGui.Echo();
        EXPECT_EQ(fs::path(mGui.PathAt(0)).filename().string(), file);
    }
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));

    std::vector<std::string> asked;
    const boost::signals2::scoped_connection folders = test::ListenTo<void()>(
        browser, "OpenFolderNavigator", [&] { asked.push_back("folder"); });
    const boost::signals2::scoped_connection files =
        test::ListenTo<void()>(browser, "OpenFileNavigator", [&] { asked.push_back("file"); });
    // Hands the click straight to the browser's listener method, with the button as its source, so
    // the layout and visibility of the button play no part.
    const auto click = [&](const char* button) {
        auto* component = mGui.mBuilder->FindComponent(button);
        browser.onSmartComponentClicked(component, DeclarativeUI::MouseOn(*component, {1.0f, 1.0f}, {1.0f, 1.0f}));
    };
    browser.setVisible(true);
    click("sb_ImportFolder");
    click("sb_ImportSample");
    EXPECT_EQ(asked, (std::vector<std::string>{"folder", "file"}));
    EXPECT_TRUE(browser.isVisible());
    // Turned on beforehand, so the check after the close shows that closing really took it away.
    browser.setWantsKeyboardFocus(true);
    click("sb_Close");
    EXPECT_FALSE(browser.isVisible());
    EXPECT_FALSE(browser.getWantsKeyboardFocus());

    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(browser.GetSlot("LoadingFailed", entry));
    // The popup has the same title as for a path that is too long, but its message gives no
    // reason.
    boost::any_cast<std::function<void()>>(entry.value)();
    EXPECT_TRUE(mGui.Popup().isVisible());
    EXPECT_EQ(mGui.Popup().GetTitle(), "Loading failed");
    EXPECT_EQ(mGui.mBuilder->FindComponent("MessagePopup Message")->GetText(), "Failed to load sample.");
}

// While the browser tells that it switched bank lists, a listener asking for a bank list is
// ignored: the switch it is telling about stands.
TEST_F(SampleBrowserTest, ViewingABankListWhileTheSwitchIsToldIsIgnored)
{
    BuildSingle();
    SampleBrowser& browser = mGui.Browser();
    // The listener asks for the opposite list from inside the signal. The path below switches to
    // the user list and tells 0, so the listener requests the factory list; were that obeyed,
    // "Loops" and its samples would not be what the browser shows.
    const boost::signals2::scoped_connection viewer = test::ListenTo<void(int)>(
        browser, "SwitchedToFactoryBankList", [&](int factory) { browser.ViewBankList(factory == 0); });
    mGui.SetPath(0, P("User/Loops/l1.wav"));
    EXPECT_EQ(browser.GetBrowsedBankName(), "Loops");
    EXPECT_EQ(RowTexts(*browser.GetSampleList()), (std::vector<std::string>{"l1", "l2"}));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
