// The tutorial player in a small editor: the prompts and their preferences, launching by name
// and with unsaved changes, the host's routing help and the slots, stepping with the Next and
// Previous controls, the step action (parameter values and signals sent to typed slots), the
// catalogue reloaded while a tutorial runs, and the faults of a badly made GUI.

#include "jucecorvanelib/src/Tutorials/tests/helpers/TutoPlayerFixture.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleBrowserToolbarPreset.h"
#include "jucecorvanelib/src/widgets/actions/MultipleStepComponentAnimator.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::test::TutoPlayerFixture;

namespace
{

/// One preset load: the flag, the part, the path and the load mode.
using TutoPresetLoad = std::tuple<bool, std::int32_t, std::string, std::int32_t>;

/// The player loads a preset into the first part in mode 3, without the flag.
TutoPresetLoad TutoPlayerLoad(const std::string& path)
{
    // The fields stand in the same order as the arguments of LoadPresetFromPath, so an expected
    // record compares directly with an entry of mLoads: for "Factory/Broken Lead" it is {false, 0,
    // "Factory/Broken Lead", 3}.
    return {false, 0, path, 3};
}

/// The browser controller's preset loads, recorded with all their arguments; paths containing
/// "Broken" fail.
class ScriptedBrowser : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    bool LoadPresetFromPath(bool flag, std::int32_t part, const std::string& path, std::int32_t mode) override
    {
        // Recorded before the result is decided, so a load that fails is in the list too. The
        // tests rely on this to see which path was tried.
        mLoads.emplace_back(flag, part, path, mode);
        // The match is case-sensitive and covers the whole path, folders included:
        // "presets/Broken.preset" and "Factory/Broken Pad" fail, "presets/Good.preset" succeeds.
        // No file is opened, so the contents of a preset play no part.
        return path.find("Broken") == std::string::npos;
    }
    // In call order and not emptied between loads, so a test that loads twice reads the latest one
    // with back().
    std::vector<TutoPresetLoad> mLoads;
};

// A test first writes its tutorials, then calls Build, which fills the player's catalogue, and
// after that calls Listen, because the signals belong to the player that was built. Writing a
// tutorial after Build needs a new Build or ReloadTutos before the player knows it.
class TutoPlayerTest : public TutoPlayerFixture
{
protected:
    /// Two tutorials of two and one steps, and a routing help per host.
    void WriteStandardTutorials()
    {
        // The tests count on this one having id 0 and two steps. Its first step names one
        // component to focus and its second names none, and the body texts "First" and "Second"
        // tell which step is on display.
        WriteTutorial("1_Discover", R"(<category title="Basics"/>
            <screen cond="next" title="One" components="Tuto_List"><body style="body" text="First"/></screen>
            <screen cond="next" title="Two"><body style="body" text="Second"/></screen>)");
        // The tests use this as id 1. With a single step it is at its first and its last step at
        // once, which covers both ends of the stepping. It names no category itself.
        WriteTutorial("2_Single", R"(<screen cond="next" title="Only"><body style="body" text="Alone"/></screen>)");
        // The two help tutorials share a category and are told apart by name: the player compares
        // the name with the normalised host name, and the list shows one of them at a time.
        WriteTutorial("Ableton Live", R"(<category title="Routing Help"/><screen cond="next"/>)");
        WriteTutorial("Unknown Host", R"(<category title="Routing Help"/><screen cond="next"/>)");
    }
    std::vector<std::string> Launches()
    {
        std::vector<std::string> seen;
        for (const char* name : {"TutoLaunched", "TutoLaunchedVoid", "TutoHelpLaunched", "TutoClosedVoid"})
        {
            // A new entry for each name, so that nothing of the signal found before can be
            // connected a second time under the next name.
            SignalSlotEntry entry;
            Player().GetSignal(name, entry);
            // The entry holds a pointer to a signal whose signature is part of its type. The
            // any_cast on an address gives null for another type instead of throwing, so the two
            // branches sort the signals by signature. One with an int is recorded as "TutoLaunched
            // 1", one without arguments by its bare name.
            if (auto* const* one = boost::any_cast<boost::signals2::signal<void(int)>*>(&entry.value))
                mConnections.push_back((*one)->connect([this, n = std::string(name)](int v)
                                                       { mSignals.push_back(n + " " + std::to_string(v)); }));
            else if (auto* const* none = boost::any_cast<boost::signals2::signal<void()>*>(&entry.value))
                mConnections.push_back((*none)->connect([this, n = std::string(name)] { mSignals.push_back(n); }));
        }
        return {};
    }
    // Call it after Build and once per player: a second call connects every signal again, and each
    // emission would then be recorded twice.
    void Listen() { Launches(); }
    std::vector<std::string> mSignals;
    // Declared after mSignals and so destroyed before it: the connections are cut while the vector
    // their slots write to still exists.
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// The list's title names what the product is: an effect (20, 104) or an instrument (0, 73).
TEST(TutoPlayerListTitle, NamesAnEffectOrAnInstrument)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        {20, "Explore The Effect"},
        {104, "Explore The Effect"},
        {0, "Explore The Instrument"},
        {73, "Explore The Instrument"},
    };
    // ListTitleFor is called on the class itself, so this test needs neither a GUI nor the
    // fixture. A failure prints the number that gave the wrong title.
    for (const auto& [instrument, title] : cases)
        EXPECT_EQ(TutorialAction::ListTitleFor(instrument), title) << instrument;
}

TEST_F(TutoPlayerTest, FindsItsPartsAndFillsTheListByCategory)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutorialAction& player = Player();
    // The builder's pointer and the player found by the fixture must be one object, since other
    // code can reach the player through the builder.
    EXPECT_EQ(mBuilder->GetTutorialAction(), &player) << "the builder keeps its tutorial action";
    EXPECT_EQ(player.GetListTitle(), "Explore The Instrument");
    EXPECT_EQ(player.GetFocusComponent(), &Get<TutoFocusComponent>("Tutorial_Focus"));
    EXPECT_EQ(player.GetShownPrompt(), TutorialAction::Prompt::kNone);
    const TutoListComponent& list = Get<TutoListComponent>("Tuto_List");
    ASSERT_EQ(list.GetCategories().size(), 2u) << "Basics, and Routing Help with the unknown host's help";
    // 1_Discover names the category and 2_Single names none, yet both are counted here.
    EXPECT_EQ(list.GetCategories()[0].mButtons.size(), 2u);
    ASSERT_EQ(list.GetCategories()[1].mButtons.size(), 1u);
    // Two help tutorials were written but one button is expected: while no host is known, the help
    // for the unknown host stands in and the other stays off the list.
    EXPECT_EQ(list.GetCategories()[1].mButtons[0]->getName(), "Unknown Host");
    EXPECT_EQ(list.GetNextLabel(), "Next");
    EXPECT_EQ(Get<TutoFocusComponent>("Tutorial_Focus").GetTopLevelComponents().size(), 2u) << "the two popups";
}

TEST_F(TutoPlayerTest, ThePromptIsDecidedByThePreferencesAndShownOnce)
{
    WriteStandardTutorials();
    // The builds below form a sequence: what the first one stores must still be there for the
    // second, otherwise the welcome would be due again.
    mKeepPrefs = true;
    // Fresh preferences with "launch-first-time": the welcome, then neither.
    ASSERT_TRUE(Build({}, "launch-first-time=\"1\"")) << mBuilder->GetLastError();
    EXPECT_EQ(Player().GetShownPrompt(), TutorialAction::Prompt::kWelcome);
    auto& popup = Get<MessagePopup>("First Start MessagePopup");
    EXPECT_EQ(popup.GetTitle(), "Welcome");
    // The three bytes are the UTF-8 form of the code point: 0xEE carries E, 0xA4 carries 100100
    // and 0x80 carries 000000, which join to E900, a private use character drawn by an icon font.
    EXPECT_EQ(popup.GetTitleIconComponent()->GetText(), "\xEE\xA4\x80") << "U+E900";
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "Hello! Thank you for installing this Corvane plugin. \n Would "
                                                      "you like to take a quick tour of some of its features?");
    EXPECT_TRUE(popup.isVisible());
    // Showing the welcome settles both questions: 0 stops the welcome from coming back, and 3
    // counts the news as seen, so a new user is not asked about an update at the next start.
    EXPECT_EQ(mManager.Pref("StartTutoOnLaunch"), 0.0f);
    EXPECT_EQ(mManager.Pref("StartNewsTuto"), 3.0f);
    EXPECT_EQ(mManager.mSaves, 2) << "both written to the file at once";
    // The same attribute is given again, but the stored preferences now decide, so
    // "launch-first-time" has no effect on later starts.
    ASSERT_TRUE(Build({}, "launch-first-time=\"1\""));
    EXPECT_EQ(Player().GetShownPrompt(), TutorialAction::Prompt::kNone);

    // A news tutorial and "StartNewsTuto" missing: the after-update prompt, whose Yes launches it.
    WriteTutorial("3_News", R"(<screen cond="next" is-news-tuto="true" title="New"/>)");
    // The entry is removed, not set to 0, to test a missing preference. "StartTutoOnLaunch" is
    // still 0 from the first build, so the welcome does not come before the update prompt.
    mManager.mPrefs.erase({std::string("StartNewsTuto"), 0});
    ASSERT_TRUE(Build());
    EXPECT_EQ(Player().GetShownPrompt(), TutorialAction::Prompt::kUpdate);
    EXPECT_EQ(Get<MessagePopup>("First Start MessagePopup").GetTitle(), "Thank You For Updating!");
    EXPECT_EQ(Get<MessagePopup>("First Start MessagePopup").GetMessageComponent()->GetText(),
              "Hello! This update brings exciting new features and improvements to enhance your musical adventures. "
              "\n Would you like a quick tour of the latest features? ");
    // Button 0 is the Yes. The GUI built here has no component named "ToolbarPreset", which the
    // handler needs before it launches anything, so no tutorial becomes current. The next test
    // supplies that component.
    PressPopupButton("First Start MessagePopup", 0);
    EXPECT_EQ(Player().GetCurrentIndex(), -1) << "without the toolbar the Yes stops at once";
}

TEST_F(TutoPlayerTest, TheUpdatePromptIsCentredAndItsYesTellsTheToolbarAndLaunchesTheNews)
{
    WriteStandardTutorials();
    WriteTutorial("3_News", R"(<screen cond="next" is-news-tuto="true" title="New"/>)");
    mKeepPrefs = true;
    // Rules out the welcome, so that the news tutorial decides which prompt is shown.
    mManager.SetPrefValue("StartTutoOnLaunch", 0.0f, false, 0);
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    ASSERT_EQ(Player().GetShownPrompt(), TutorialAction::Prompt::kUpdate);
    auto& popup = Get<MessagePopup>("First Start MessagePopup");
    // Centred in its ancestor's layout, which places it at the next layout pass.
    auto* ancestor = dynamic_cast<SmartComponent*>(popup.getParentComponent());
    ASSERT_NE(ancestor, nullptr);
    ASSERT_EQ(ancestor->getLocalBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    const juce::Point<int> shown = popup.getPosition();
    // The layout pass is run by hand because the position is settled there. The earlier position
    // is kept just for the failure message.
    ancestor->UpdateChildrenBounds();
    EXPECT_EQ(popup.getWidth(), 300);
    // The ancestor is 400 by 300 and the popup 300 wide, so x is (400 - 300) / 2 = 50. The height
    // is read from the popup, because it is not fixed by the test; a popup 200 high would sit at y
    // = 50.
    EXPECT_EQ(popup.getPosition(), juce::Point<int>(50, (300 - popup.getHeight()) / 2)) << "opened at " << shown.toString();

    SimpleBrowserToolbarPreset toolbar("ToolbarPreset", nullptr, "", false, 0, 0);
    // The map takes a plain pointer to an object on this test's stack, so the entry is erased at
    // the end, before the toolbar is destroyed and while the builder lives on.
    mBuilder->GetShared().mComponents["ToolbarPreset"] = &toolbar;
    SignalSlotEntry clicked;
    ASSERT_TRUE(toolbar.GetSignal("TutoClicked", clicked));
    int clicks = 0;
    // This cast takes the value and throws if the signal has another signature. The counter is
    // declared before the connection and so outlives it.
    const boost::signals2::scoped_connection counting =
        boost::any_cast<boost::signals2::signal<void()>*>(clicked.value)->connect([&clicks] { ++clicks; });
    Listen();

    PressPopupButton("First Start MessagePopup", 0);
    EXPECT_EQ(clicks, 1);
    // Looked up by name, so the test does not depend on where 3_News comes among the other
    // tutorials.
    const int news = Player().GetTutoIdFromName("3_News");
    ASSERT_NE(news, -1);
    EXPECT_EQ(Player().GetCurrentIndex(), news);
    // A launch sends the closing pair first, 0 and then the close, although no tutorial was
    // running, and the opening pair after it. Listeners must therefore accept a close without an
    // earlier launch.
    EXPECT_EQ(mSignals, (std::vector<std::string>{"TutoLaunched 0", "TutoClosedVoid", "TutoLaunched 1",
                                                  "TutoLaunchedVoid"}));

    // Yes again while the news tutorial runs: the toolbar hears it, the tutorial is left alone.
    mSignals.clear();
    PressPopupButton("First Start MessagePopup", 0);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(mSignals.empty());
    EXPECT_EQ(Player().GetCurrentIndex(), news);
    mBuilder->GetShared().mComponents.erase("ToolbarPreset");
}

// "StartNewsTuto" is cut to a whole number before it is compared with 3.
TEST_F(TutoPlayerTest, TheNewsPreferenceIsTruncatedBeforeItIsCompared)
{
    WriteStandardTutorials();
    WriteTutorial("3_News", R"(<screen cond="next" is-news-tuto="true" title="New"/>)");
    mKeepPrefs = true;
    // 3.5 is cut to 3 and counts as seen, while 2.9 is cut to 2 and does not. The 4.0 case shows a
    // test for equality, not for "at least 3": a larger number brings the prompt back.
    const std::pair<float, TutorialAction::Prompt> cases[] = {
        {3.5f, TutorialAction::Prompt::kNone},
        {3.0f, TutorialAction::Prompt::kNone},
        {2.9f, TutorialAction::Prompt::kUpdate},
        {4.0f, TutorialAction::Prompt::kUpdate},
    };
    for (const auto& [news, prompt] : cases)
    {
        SCOPED_TRACE(news);
        // Showing a prompt writes to the preferences, so both are set again in each round and no
        // case depends on the one before.
        mManager.SetPrefValue("StartTutoOnLaunch", 0.0f, false, 0);
        mManager.SetPrefValue("StartNewsTuto", news, false, 0);
        ASSERT_TRUE(Build()) << mBuilder->GetLastError();
        EXPECT_EQ(Player().GetShownPrompt(), prompt);
    }
}

// A popup with no element above it to centre it in is not opened, and the preferences stay as
// they were, so that the prompt comes again at the next start.
TEST_F(TutoPlayerTest, APromptWithoutAnAncestorToCentreItInIsNotShownNorCounted)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    auto& popup = Get<MessagePopup>("First Start MessagePopup");
    juce::Component* const parent = popup.getParentComponent();
    ASSERT_NE(parent, nullptr);
    juce::Component holder;
    // Adding the popup to another component takes it away from its old parent. The holder is a
    // plain juce::Component, not a SmartComponent, so the popup has no element above it that could
    // lay it out.
    holder.addChildComponent(popup);
    mManager.SetPrefValue("StartTutoOnLaunch", 1.0f, false, 0);
    // Counted after the preference is set, so that only a save made by the player could change the
    // number.
    const int saves = mManager.mSaves;
    // Called directly to repeat the decision about the prompt on the GUI as it is now. A new Build
    // would create a popup in its usual place and undo the move.
    Player().onAllGUILoaded();
    EXPECT_EQ(Player().GetShownPrompt(), TutorialAction::Prompt::kNone);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(mManager.Pref("StartTutoOnLaunch"), 1.0f);
    EXPECT_EQ(mManager.mSaves, saves);
    // Gives the popup back before the holder goes out of scope, so that it is again part of the
    // GUI when the fixture takes that down.
    parent->addChildComponent(popup);
}

// While a tutorial runs, the GUI's step animators jump to their end; closing it lets them step
// again.
TEST_F(TutoPlayerTest, AnimatorsJumpToTheirEndWhileATutorialRuns)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    SmartComponent stage("Stage");
    // The builder owns its actions, this one too.
    auto* animator = new MultipleStepComponentAnimator("Slide", stage, nullptr, {}, -1, -1, false);
    mBuilder->GetShared().mActions.emplace("Slide", animator);
    TutorialAction& player = Player();
    // The animator joined the actions after Build, so the player is told once more that the GUI is
    // loaded. The check that follows shows that this alone does not make animators jump.
    player.onAllGUILoaded();
    EXPECT_FALSE(animator->IsJumpingToEnd());
    ASSERT_TRUE(player.LoadTuto(0));
    EXPECT_TRUE(animator->IsJumpingToEnd());
    ASSERT_TRUE(player.CloseTuto());
    // The state must be undone on closing; if it stayed, the GUI's animations would be skipped for
    // the rest of the session.
    EXPECT_FALSE(animator->IsJumpingToEnd());
}

TEST_F(TutoPlayerTest, WithoutADuePromptTheFirstStartPopupIsNotNeeded)
{
    WriteStandardTutorials();
    const std::string xml = GuiXml();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    // The same GUI without the popup, and a welcome due: the build fails with the popup's name.
    mKeepPrefs = true;
    // 1 makes the welcome due, and then the popup becomes a mandatory component for the player.
    mManager.SetPrefValue("StartTutoOnLaunch", 1.0f, false, 0);
    mRoot.DeleteAllChildren();
    // Build can add to the GUI but not take from it, so the steps are done by hand: empty the
    // root, replace the builder, register the tutorial creators, then build the text. The creators
    // must come before the text, which uses their elements.
    mBuilder = std::make_unique<WidgetTestBuilder>(&mManager, nullptr, &mRoot, 0u);
    AddTutorialCreators(*mBuilder);
    std::string without = xml;
    const std::size_t start = without.find("<message-popup title=\"First Start MessagePopup\"");
    // Cuts from the opening tag to the end of the first closing tag after it. 16 is the length of
    // "</message-popup>", which has to go too or the XML would be malformed. The other popup is
    // left in place.
    without.erase(start, without.find("</message-popup>", start) + 16 - start);
    EXPECT_FALSE(mBuilder->BuildText(without));
    EXPECT_NE(mBuilder->GetLastError().find("Mandatory component First Start MessagePopup not found"),
              std::string::npos)
        << mBuilder->GetLastError();
    // The same reduced GUI now builds. The difference is the preference, which shows that the
    // popup is looked up when a prompt is due and not at every start.
    mManager.SetPrefValue("StartTutoOnLaunch", 0.0f, false, 0);
    mRoot.DeleteAllChildren();
    mBuilder = std::make_unique<WidgetTestBuilder>(&mManager, nullptr, &mRoot, 0u);
    AddTutorialCreators(*mBuilder);
    EXPECT_TRUE(mBuilder->BuildText(without)) << mBuilder->GetLastError();
}

TEST_F(TutoPlayerTest, LaunchingByNameAndWithUnsavedChanges)
{
    WriteStandardTutorials();
    // The player switches off the toggle button of this name when one of its popups is answered.
    // It has to be added here, since the test follows its state.
    ASSERT_TRUE(Build("<button title=\"Toolbar_Preset_Lib\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"))
        << mBuilder->GetLastError();
    Listen();
    auto& library = Get<Button>("Toolbar_Preset_Lib");
    library.SetToggleState(true);

    // An unknown name is reported twice, in the log and in a popup, and nothing is launched: no
    // signal is sent, not even the closing pair.
    Player().LaunchTutoFromName("Missing");
    EXPECT_TRUE(Logged("GetTutoIdFromName", "Tutorials - [GetTutoIdFromName] Couldn't load Tutorial Missing"));
    auto& popup = Get<MessagePopup>("MessagePopup");
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "Error while loading Tutorial: Missing");
    EXPECT_EQ(popup.GetTitle(), "Error");
    // The error has to be answered with its button, because that press is also what turns the
    // library toggle off.
    EXPECT_TRUE(popup.IsKeptOpenOnOutsideClick());
    EXPECT_TRUE(mSignals.empty());
    PressPopupButton("MessagePopup", 0);
    EXPECT_FALSE(library.GetToggleState());

    // With a modified preset, LaunchTuto opens the warning and returns with nothing loaded; the
    // launch itself waits for the popup's answer.
    mManager.SetModified(true);
    Player().LaunchTuto(0);
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "Launching tutorial will override your current preset. Make "
                                                      "sure you have saved your modifications before continuing.");
    EXPECT_EQ(popup.GetTitle(), "Warning");
    // Button 1 is Cancel. The tutorial stays unlaunched and the current index stays -1.
    PressPopupButton("MessagePopup", 1);
    EXPECT_TRUE(mSignals.empty()) << "Cancel: no signal, no close, no load";
    EXPECT_EQ(Player().GetCurrentIndex(), -1);

    // The Ok of the error popup switched this off above, so it is switched on again; otherwise the
    // check after the warning would pass without the warning doing anything.
    library.SetToggleState(true);
    Player().LaunchTuto(0);
    PressPopupButton("MessagePopup", 0);
    EXPECT_FALSE(library.GetToggleState()) << "the warning's Ok turns the library off too";
    EXPECT_EQ(Player().GetCurrentIndex(), 0);
    EXPECT_EQ(mSignals, (std::vector<std::string>{"TutoLaunched 0", "TutoClosedVoid", "TutoLaunched 1",
                                                  "TutoLaunchedVoid"}));
    EXPECT_TRUE(Get<TutoFocusComponent>("Tutorial_Focus").isVisible());
    EXPECT_TRUE(Get<SmartComponent>("Tutorial_Main").isVisible());
    // The title comes from the tutorial's name "1_Discover" without its leading number, and not
    // from the step, whose own title is "One".
    EXPECT_EQ(Get<SmartComponent>("Tutorial_Title").GetText(), "Discover");
}

TEST_F(TutoPlayerTest, HostNamesAreNormalisedByContainment)
{
    // A name that contains a known host name is reduced to it, which drops versions and editions.
    // A name without a match is returned unchanged, and the empty name stays empty, so callers get
    // no substitute for an unknown host.
    const std::pair<const char*, const char*> cases[] = {
        {"Ableton Live 11 Suite", "Ableton Live"},
        {"Cakewalk by BandLab", "Cakewalk"},
        {"Steinberg Cubase Pro", "Steinberg Cubase"},
        {"Reaper", "Reaper"},
        {"", ""},
    };
    for (const auto& [item, host] : cases)
        EXPECT_EQ(TutorialAction::NormaliseHostName(item), host) << item;
}

TEST_F(TutoPlayerTest, TheRoutingHelpFollowsTheHostAndItsSlots)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    // The names are replaced before the value is set, because the player is expected to know the
    // host as soon as the value changes.
    mBuilder->mTable.mItemNames[kFakeDiscreteId] = {"Reaper", "Ableton Live 11 Suite", "x", "y"};
    Listen();
    // With four names, item 1 stands at 1/3, and 0.3 selects it. Its name "Ableton Live 11 Suite"
    // is then normalised before it is compared with the tutorial names.
    mBuilder->mTable.SetValue(kFakeDiscreteId, 0.3f);
    TutorialAction& player = Player();
    ASSERT_EQ(player.GetHostName(), "Ableton Live");
    const TutoListComponent& list = Get<TutoListComponent>("Tuto_List");
    ASSERT_EQ(list.GetCategories().size(), 2u);
    // The list follows the host without a rebuild: the category keeps one button, which now stands
    // for this host's help in place of the general one.
    EXPECT_EQ(list.GetCategories()[1].mButtons[0]->getName(), "Ableton Live");

    SignalSlotEntry load, closeHelp, close;
    ASSERT_TRUE(player.GetSlot("LoadTutoHelp", load));
    ASSERT_TRUE(player.GetSlot("CloseTutoHelp", closeHelp));
    ASSERT_TRUE(player.GetSlot("CloseTuto", close));
    // A slot without arguments is held as a std::function<void()>. Calling it directly does what a
    // connected signal would, without needing a sender.
    const auto call = [](const SignalSlotEntry& slot) { boost::any_cast<std::function<void()>>(slot.value)(); };
    call(close);
    EXPECT_TRUE(mSignals.empty()) << "CloseTuto without a running tutorial does nothing";
    call(load);
    EXPECT_EQ(player.GetCurrentIndex(), player.GetTutoIdFromName("Ableton Live"));
    // Searched for and not compared as a whole list, because the launch sends its usual signals as
    // well.
    EXPECT_NE(std::find(mSignals.begin(), mSignals.end(), "TutoHelpLaunched"), mSignals.end());
    mSignals.clear();
    call(load);
    EXPECT_TRUE(mSignals.empty()) << "the host's help already runs";
    // Loading sends signals of its own, so they are cleared afterwards and the next check sees
    // what CloseTutoHelp sends.
    player.LoadTuto(0);
    mSignals.clear();
    // CloseTutoHelp acts when the running tutorial is the host's help, whereas CloseTuto in the
    // next step closes the ordinary tutorial that is running.
    call(closeHelp);
    EXPECT_TRUE(mSignals.empty()) << "another tutorial runs";
    call(close);
    EXPECT_EQ(player.GetCurrentIndex(), -1);
}

TEST_F(TutoPlayerTest, NextAndPreviousWalkTheStepsAndCloseAtBothEnds)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutorialAction& player = Player();
    const TutoListComponent& list = Get<TutoListComponent>("Tuto_List");

    // On a one-step tutorial the first step is also the last: Next is labelled "Close", Previous
    // is hidden and the counter reads "1/1".
    ASSERT_TRUE(player.LoadTuto(1));
    EXPECT_TRUE(Get<TutoFocusComponent>("Tutorial_Focus").getWantsKeyboardFocus());
    EXPECT_EQ(list.GetNextButton()->GetText(), "Close") << "the last step";
    EXPECT_EQ(list.GetStepsLabel()->GetText(), "1/1");
    EXPECT_FALSE(list.GetPrevButton()->isVisible());
    // The result is true although no further step exists: ending the tutorial counts as success.
    // Callers that need to know whether it still runs have to look at the current index.
    EXPECT_TRUE(player.ChangeStep(true));
    EXPECT_EQ(player.GetCurrentIndex(), -1) << "Close on a one-step tutorial ends it";
    EXPECT_FALSE(Get<TutoFocusComponent>("Tutorial_Focus").isVisible());
    // Keyboard focus is taken while a tutorial runs and given up on closing, so that the overlay
    // does not keep the keys from the rest of the GUI.
    EXPECT_FALSE(Get<TutoFocusComponent>("Tutorial_Focus").getWantsKeyboardFocus());

    ASSERT_TRUE(player.LoadTuto(0));
    EXPECT_EQ(list.GetNextButton()->GetText(), "Next");
    const auto& display = Get<TutoTextDisplay>("Tutorial_TextDisplay");
    ASSERT_FALSE(display.mBlocks.empty());
    // The body is read as the last block, so blocks placed before it do not matter to the check.
    EXPECT_EQ(display.mBlocks.back().mText, "First");
    EXPECT_EQ(Get<TutoFocusComponent>("Tutorial_Focus").GetFocusedComponents().size(), 1u);
    ASSERT_TRUE(player.ChangeStep(true));
    EXPECT_EQ(list.GetStepsLabel()->GetText(), "2/2");
    EXPECT_TRUE(list.GetPrevButton()->isVisible());
    EXPECT_EQ(display.mBlocks.back().mText, "Second");
    ASSERT_TRUE(player.ChangeStep(false));
    EXPECT_EQ(player.GetCurrentStepIndex(), 0u);
    EXPECT_TRUE(player.ChangeStep(false));
    EXPECT_EQ(player.GetCurrentIndex(), -1) << "Previous on step 0 closes";

    // Ids outside the catalogue are refused on both sides, 99 above and -1 below, and no tutorial
    // becomes current.
    EXPECT_FALSE(player.LoadTuto(99));
    EXPECT_FALSE(player.LoadTuto(-1));
    EXPECT_EQ(player.GetCurrentIndex(), -1);
}

TEST_F(TutoPlayerTest, StepSignalsReachTheirTypedSlotsOnly)
{
    // Rec's slot tN has signature N: 0 void, 1 int, 2 int_int, 3 int_int_int, 4 int_float, 5 string,
    // 6 string_string, 7 string_int, 8 string_int_int, 9 double, 10 double_double, 11 double_int,
    // 12 string_double.
    struct Case
    {
        const char* signals;
        // The calls expected from the recorder, in order. The letter gives the type that arrived:
        // "i" an int, "d" a double, "f" a float, "s:" a string.
        std::vector<std::string> calls;
        // Both the result of ChangeStep and whether the second screen appears: one failed signal
        // stops the whole step.
        bool shown;
        const char* log;
    };
    // The signature decides how a value is split. Numbers, and a string followed by numbers, are
    // cut at "|"; two strings are cut at "||"; a lone string is taken whole, so "x|y||z" arrives
    // untouched. Too few parts, as in "3" for two ints, send nothing. Signals go out in order and
    // stop at the first failure: after the "x" that is no int, t0 is not called either.
    const Case cases[] = {
        {R"(<signal dest="Rec" slot="t2" value="3|4"/>)", {"t2(i3,i4)"}, true, nullptr},
        {R"(<signal dest="Rec" slot="t2" value="3"/>)", {}, false, "Tutorials - [SendPreSignal] Couldn't send signal toRec"},
        {R"(<signal dest="Rec" slot="t6" value="a||b"/>)", {"t6(s:a,s:b)"}, true, nullptr},
        {R"(<signal dest="Rec" slot="t5" value="x|y||z"/>)", {"t5(s:x|y||z)"}, true, nullptr},
        {R"(<signal dest="Rec" slot="t1" value="7"/><signal dest="Rec" slot="t1" value="8"/>)", {"t1(i7)", "t1(i8)"},
         true, nullptr},
        {R"(<signal dest="Rec" slot="t1" value="x"/><signal dest="Rec" slot="t0"/>)", {}, false,
         "Tutorials - [SendPreSignal] Slot destination doesn't exist invalid stoi argument"},
        {R"(<signal dest="Nobody" slot="t0"/>)", {}, false, nullptr}, // its log line is checked below
        {R"(<signal dest="Rec" slot="none"/>)", {}, false, "Tutorials - [SendPreSignal] slot doesn't exist : none"},
        {R"(<signal dest="Rec" slot="t9" value="2.5"/>)", {"t9(d2.5)"}, true, nullptr},
        {R"(<signal dest="Rec" slot="t0" value="ignored"/>)", {"t0()"}, true, nullptr},
        {R"(<signal dest="Rec" slot="t4" value="3|0.5"/>)", {"t4(i3,f0.5)"}, true, nullptr},
        {R"(<signal dest="Rec" slot="t7" value="a|5"/>)", {"t7(s:a,i5)"}, true, nullptr},
        {R"(<signal dest="Rec" slot="t8" value="a|5|6"/>)", {"t8(s:a,i5,i6)"}, true, nullptr},
        {R"(<signal dest="Rec" slot="t10" value="1.5|-2"/>)", {"t10(d1.5,d-2)"}, true, nullptr},
        {R"(<signal dest="Rec" slot="t11" value="1.5|-2"/>)", {"t11(d1.5,i-2)"}, true, nullptr},
        // Signatures the player has no signal for are passed over; the step goes on.
        {R"(<signal dest="Rec" slot="t3" value="1|2|3"/><signal dest="Rec" slot="t12" value="a|1"/>)"
         R"(<signal dest="Rec" slot="t1" value="4"/>)",
         {"t1(i4)"}, true, nullptr},
    };
    int index = 0;
    for (const Case& c : cases)
        WriteTutorial("S" + std::to_string(index++),
                      std::string(R"(<screen cond="next"><body style="body" text="Before"/></screen>)") +
                          R"(<set>)" + c.signals + R"(</set><screen cond="next"><body style="body" text="After"/></screen>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    index = 0;
    for (const Case& c : cases)
    {
        const std::string name = "S" + std::to_string(index++);
        SCOPED_TRACE(name);
        // One recorder serves all the cases, so the calls of the previous one are removed first.
        mRec->calls.clear();
        TutorialAction& player = Player();
        // The number in the name need not be the id: sorted as text, S10 comes before S2. The id
        // is therefore asked for by name.
        ASSERT_TRUE(player.LoadTuto(player.GetTutoIdFromName(name)));
        EXPECT_EQ(player.ChangeStep(true), c.shown);
        EXPECT_EQ(mRec->calls, c.calls);
        EXPECT_EQ(Get<TutoTextDisplay>("Tutorial_TextDisplay").mBlocks.back().mText, c.shown ? "After" : "Before");
        if (c.log != nullptr)
        {
            EXPECT_TRUE(Logged("SendPreSignal", c.log));
        }
        // A step that failed leaves its tutorial current, so it is closed here and each case
        // starts with none running.
        player.CloseTuto();
    }
    // The lookup's own text (with its source location) follows the player's.
    EXPECT_TRUE(mLog.Contains("[SendPreSignal] Tutorials - [SendPreSignal] Slot destination doesn't exist 'Nobody' not "
                              "found in components and actions."));
}

/// A slot element whose slots are found by their names but cannot be connected: the names end
/// with ")" and open no argument list.
class TutoUnconnectableSlots : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    // This name is what the "dest" of a signal is compared with, and it is also the key under
    // which the test adds the object to the builder's actions.
    TutoUnconnectableSlots() : ISmartComponentListener("Odd")
    {
        RegisterSlot<void()>("void)", [this] { ++calls; });
        RegisterSlot<void(int)>("int)", [this](int) { ++calls; });
    }
    // Stays 0 when the connection fails before anything is sent; a send through a half-made
    // connection would show up here.
    int calls = 0;
};

// A signal that cannot be connected to its slot stops the step, with the signal's name and,
// for a slot without arguments, its own text.
TEST_F(TutoPlayerTest, ASignalThatCannotBeConnectedStopsTheStep)
{
    struct Case
    {
        const char* signal;
        // The name of the signal in this text is the player's prefix followed by the signature, so
        // each signature has its own signal.
        const char* connect;
        const char* send;
    };
    // The raw strings use the delimiter x because the slot names end in a parenthesis directly
    // before a quote, and that pair would end a plain raw string in the middle of the element.
    const Case cases[] = {
        {R"x(<signal dest="Odd" slot="void)"/>)x",
         "Tutorials - [SendPreSignal] Couldn't connect signal __Internal_PreActionvoid",
         "Tutorials - [SendPreSignal] Couldn't send signal to : Odd"},
        {R"x(<signal dest="Odd" slot="int)" value="1"/>)x",
         "Tutorials - [SendPreSignal] Couldn't connect signal __Internal_PreActionint",
         "Tutorials - [SendPreSignal] Couldn't send signal toOdd"},
    };
    int index = 0;
    for (const Case& c : cases)
        WriteTutorial("U" + std::to_string(index++),
                      std::string(R"(<screen cond="next"><body style="body" text="Before"/></screen><set>)") +
                          c.signal + R"(</set><screen cond="next"><body style="body" text="After"/></screen>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    auto* odd = new TutoUnconnectableSlots; // owned by the builder, like "Rec"
    // Added after Build and still found, because the destination is looked up when the signal is
    // sent.
    mBuilder->GetShared().mActions.emplace("Odd", odd);
    index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.signal);
        TutorialAction& player = Player();
        ASSERT_TRUE(player.LoadTuto(player.GetTutoIdFromName("U" + std::to_string(index++))));
        EXPECT_FALSE(player.ChangeStep(true));
        EXPECT_EQ(Get<TutoTextDisplay>("Tutorial_TextDisplay").mBlocks.back().mText, "Before");
        EXPECT_TRUE(Logged("SendPreSignal", c.connect));
        EXPECT_TRUE(Logged("SendPreSignal", c.send));
        player.CloseTuto();
    }
    // Checked once after both cases, so it covers the slot without arguments and the one with an
    // int.
    EXPECT_EQ(odd->calls, 0);
}

/// A slot element whose int slot "bang" throws, counting its calls.
class TutoThrowingSlots : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    TutoThrowingSlots() : ISmartComponentListener("Boom")
    {
        RegisterSlot<void(int)>("bang", [this](int) {
            // Counted before the throw, so a call that fails is still seen.
            ++calls;
            throw std::runtime_error("bang failed");
        });
    }
    int calls = 0;
};

TEST_F(TutoPlayerTest, ASlotThatThrowsIsDisconnectedForTheNextSignal)
{
    // Both tutorials send to a slot that takes one int, and so they share one signal of the
    // player. This is what lets a connection left over from the first disturb the second.
    WriteTutorial("Throws", R"(<screen cond="next"/><set><signal dest="Boom" slot="bang" value="1"/></set>)"
                            R"(<screen cond="next"/>)");
    WriteTutorial("Later", R"(<screen cond="next"/><set><signal dest="Rec" slot="t1" value="7"/></set>)"
                           R"(<screen cond="next"/>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    auto* boom = new TutoThrowingSlots; // owned by the builder, like "Rec"
    mBuilder->GetShared().mActions.emplace("Boom", boom);
    TutorialAction& player = Player();

    ASSERT_TRUE(player.LoadTuto(player.GetTutoIdFromName("Throws")));
    EXPECT_FALSE(player.ChangeStep(true));
    // The exception does not leave the step: it is caught, and its text is added to the player's
    // message, which is the same one used for a value that cannot be read.
    EXPECT_TRUE(Logged("SendPreSignal", "Tutorials - [SendPreSignal] Slot destination doesn't exist bang failed"));
    player.CloseTuto();

    // The same signature sent elsewhere reaches only its own slot.
    mRec->calls.clear();
    ASSERT_TRUE(player.LoadTuto(player.GetTutoIdFromName("Later")));
    EXPECT_TRUE(player.ChangeStep(true));
    EXPECT_EQ(mRec->calls, std::vector<std::string>{"t1(i7)"});
    // Still the single call from the first tutorial. Had the throwing slot stayed connected, the
    // second signal would have reached it too, raised the count to 2 and thrown again.
    EXPECT_EQ(boom->calls, 1);
    player.CloseTuto();
}

// The registry keeps the first signal registered under a name: asking the player for a name it
// already made must leave that signal alive, or the next step connects through a freed one.
TEST_F(TutoPlayerTest, APreActionSignalAskedForAgainStaysTheRegisteredOne)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutorialAction& player = Player();
    const std::string name = std::string(TutorialAction::kPreActionPrefix) + "int";
    SignalSlotEntry before;
    // The signal is there straight after the build, before any step has sent something.
    ASSERT_TRUE(player.GetSignal(name, before));
    // A name already in use is reported as success, so a caller cannot tell from the result
    // whether a new signal was made.
    EXPECT_TRUE(player.CreateSignal(name));

    mRec->calls.clear();
    // The three texts are the destination, the slot and the value, as a signal element would give
    // them. The send connects through the registered signal, so it shows that this one still works
    // after the repeated request.
    EXPECT_TRUE(player.SendPreSignal({"Rec", "t1", "5"}));
    EXPECT_EQ(mRec->calls, std::vector<std::string>{"t1(i5)"});
    SignalSlotEntry after;
    ASSERT_TRUE(player.GetSignal(name, after));
    // The addresses are compared, as an equal signature would not show that it is the same signal.
    EXPECT_EQ(boost::any_cast<boost::signals2::signal<void(int)>*>(after.value),
              boost::any_cast<boost::signals2::signal<void(int)>*>(before.value));
}

TEST_F(TutoPlayerTest, AStepPlacesItsZonesAndShowsOnlyTheHintsNotHidden)
{
    // Hints belong to the zone with the same id. Zone 1 has a visible and a hidden hint and zone 2
    // a hidden one, which gives the two results checked below: one hint kept, and a zone without
    // any entry.
    WriteTutorial("Zones", R"(<screen cond="next">
        <zone x="10" y="20" w="30" h="40" id="1"/>
        <zone x="1" y="2" w="3" h="4" id="2" parent="Tuto_List"/>
        <tooltip id="1" text="Shown"/>
        <tooltip id="1" x="5" y="6" w="7" text="Hidden" hide="1"/>
        <tooltip id="2" x="1" y="1" w="2" text="AlsoHidden" hide="2"/></screen>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    auto& focus = Get<TutoFocusComponent>("Tutorial_Focus");
    DeclarativeUI::GLRenderState state;
    // Positions and sizes both grow with the scale: (10, 20, 30, 40) becomes (20, 40, 60, 80). The
    // state is set before the tutorial is loaded because the scaled bounds are worked out when the
    // step is shown.
    state.mUIScale = 2.0f;
    focus.SetRenderState(&state);
    ASSERT_EQ(Player().GetCatalogue().size(), 1u);
    ASSERT_TRUE(Player().LoadTuto(0));

    ASSERT_EQ(focus.mZones.size(), 2u);
    EXPECT_EQ(focus.mZones[0].scaledBounds, juce::Rectangle<int>(20, 40, 60, 80)) << "the file rectangle at scale 2";
    EXPECT_EQ(focus.mZones[0].parentComponent, focus.GetViewport()) << "no parent: the main viewport";
    EXPECT_EQ(focus.mZones[1].parentComponent, &Get<TutoListComponent>("Tuto_List")) << "found from the root";
    ASSERT_EQ(focus.mTooltips.size(), 1u) << "a zone whose hints are all hidden has none";
    ASSERT_EQ(focus.mTooltips.at("1").size(), 1u);
    EXPECT_EQ(focus.mTooltips.at("1")[0].text, "Shown");
    Player().CloseTuto();
    // The state lives on this test's stack and the overlay holds a pointer to it, so the pointer
    // is taken back before the state is gone.
    focus.SetRenderState(nullptr);
}

TEST_F(TutoPlayerTest, TheTextBoxButtonsStepAndClose)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    const TutoListComponent& list = Get<TutoListComponent>("Tuto_List");
    TutorialAction& player = Player();
    // The press and the release happen at the same point inside the button, so it takes them as a
    // click. This goes through the buttons' own wiring, which calling ChangeStep would bypass.
    const auto click = [](SmartComponent& button)
    {
        const juce::MouseEvent event =
            MouseOn(button, {1.0f, 1.0f}, {1.0f, 1.0f}, juce::ModifierKeys::leftButtonModifier);
        button.mouseDown(event);
        button.mouseUp(event);
    };
    ASSERT_TRUE(player.LoadTuto(0));
    click(*list.GetNextButton());
    EXPECT_EQ(player.GetCurrentStepIndex(), 1u);
    click(*list.GetPrevButton());
    EXPECT_EQ(player.GetCurrentStepIndex(), 0u);
    click(*list.GetCloseButton());
    EXPECT_EQ(player.GetCurrentIndex(), -1);
}

TEST_F(TutoPlayerTest, AListWithoutThePlayerWarnsAndStaysInert)
{
    WriteStandardTutorials();
    std::string xml = GuiXml();
    const std::string player = "<tuto_action title=\"Tutorial\"";
    const std::size_t at = xml.find(player);
    ASSERT_NE(at, std::string::npos);
    // The list looks for a player named "Tutorial". Under another title the player still exists,
    // but the list does not find it.
    xml.replace(at, player.size(), "<tuto_action title=\"Other\"");
    mRoot.DeleteAllChildren();
    mBuilder = std::make_unique<WidgetTestBuilder>(&mManager, nullptr, &mRoot, 0u);
    AddTutorialCreators(*mBuilder);
    // Set before the text is built, since lookups happen during the build: with it, a player that
    // is not found gives a warning and the build goes on.
    mBuilder->GetShared().mRelaxedLookup = true;
    ASSERT_TRUE(mBuilder->BuildText(xml)) << mBuilder->GetLastError();
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kWarning, "Tutorial not found"));
    const TutoListComponent& list = Get<TutoListComponent>("Tuto_List");
    // Without the player the list has no text box and no buttons, so these getters can return null
    // and callers have to check them.
    EXPECT_EQ(list.GetNextButton(), nullptr);
    EXPECT_EQ(list.GetTextBox(), nullptr);
}

TEST_F(TutoPlayerTest, ANewStepClosesTheOpenPopups)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    ASSERT_TRUE(Player().LoadTuto(0));
    auto& popup = Get<MessagePopup>("MessagePopup");
    // Opened after the tutorial is loaded, so that the change of step, and not the load, is what
    // closes it.
    popup.OpenPopup();
    ASSERT_TRUE(popup.isVisible());
    ASSERT_TRUE(Player().ChangeStep(true));
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(TutoPlayerTest, ANullActionIsLogged)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    // A null action is refused with a log line and a false result; it does not count as an empty
    // step that succeeds.
    EXPECT_FALSE(Player().ExecuteAction(nullptr));
    EXPECT_TRUE(Logged("ExecuteAction", "Tutorials - [ExecuteAction] Action is null "));
}

TEST_F(TutoPlayerTest, PlainValuesOfADiscreteParameterAreItemSteps)
{
    // The set stands before the first screen, so it is applied by LoadTuto itself. "SetToMapped"
    // gives a plain value, here an item of a five-item parameter: 2.7 is cut to 2, and 2 / (5 - 1)
    // is 0.5. Under the other title the number is already normalised and is stored as 0.75.
    WriteTutorial("Values", R"(<set><multiple_params param="103" title="SetToMapped:2.7"/>
                                    <multiple_params param="100" title="Gain:0.75"/></set>
                               <screen cond="next"/>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    ASSERT_TRUE(Player().LoadTuto(0));
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFiveItemsId)->mValue, 0.5f) << "2 / 4";
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFakeContinuousId)->mValue, 0.75f);
}

TEST_F(TutoPlayerTest, PlainValuesGoThroughTheParametersOwnScale)
{
    struct Case
    {
        std::int32_t param;
        const char* value;
        float normalised;
    };
    // A range maps as (value - low) / (high - low), so 50 on 0..200 gives 0.25, and 300 is first
    // held at 200. With one item the divisor would be 0, so the result is set to 0 for whatever
    // number is given.
    const Case cases[] = {
        {kRangedId, "50", 0.25f},   // 50 on 0..200
        {kRangedId, "300", 1.0f},   // clamped to the range
        {kOneItemId, "3", 0.0f},    // one item: n - 1 is 0
        {kFiveItemsId, "4.9", 1.0f}, // truncated to 4, then 4 / 4
    };
    int index = 0;
    for (const Case& c : cases)
        WriteTutorial("V" + std::to_string(index++), "<set><multiple_params param=\"" + std::to_string(c.param) +
                                                         "\" title=\"SetToMapped:" + c.value +
                                                         "\"/></set><screen cond=\"next\"/>");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    index = 0;
    for (const Case& c : cases)
    {
        const std::string name = "V" + std::to_string(index++);
        SCOPED_TRACE(name);
        ASSERT_TRUE(Player().LoadTuto(Player().GetTutoIdFromName(name)));
        EXPECT_FLOAT_EQ(mBuilder->mTable.Find(c.param)->mValue, c.normalised);
        // Closed after each case, so the next load does not start with a tutorial still running.
        Player().CloseTuto();
    }
}

TEST_F(TutoPlayerTest, EachStepStartsAtTheTopOfTheTextViewport)
{
    std::string words;
    // Gives 1500 characters, enough to wrap into more lines than the viewport can show.
    for (int i = 0; i < 300; ++i)
        words += "word ";
    WriteTutorial("Long", R"(<screen cond="next"><body style="body" text=")" + words +
                              R"("/></screen><screen cond="next"><body style="body" text=")" + words +
                              R"("/></screen>)");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutorialAction& player = Player();
    ASSERT_TRUE(player.LoadTuto(0));
    auto& viewport = Get<ZoomableComponent>("Tuto Text Viewport").GetViewport();
    // The viewport limits its position to the content height minus its own height. Without 40
    // spare pixels the scroll below would stop early, and the reset to 0 could not be told from a
    // text that does not scroll.
    ASSERT_GT(Get<TutoTextDisplay>("Tutorial_TextDisplay").getHeight(), viewport.getHeight() + 40)
        << "the text must be taller than its viewport";
    viewport.setViewPosition(0, 40);
    ASSERT_EQ(viewport.getViewPositionY(), 40);
    ASSERT_TRUE(player.ChangeStep(true));
    EXPECT_EQ(viewport.getViewPositionY(), 0);
}

TEST_F(TutoPlayerTest, AReloadWhileATutorialRunsLeavesItsCopyToClose)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutorialAction& player = Player();
    ASSERT_TRUE(player.LoadTuto(0));
    // The running tutorial is removed from the disk, so after the reload the catalogue no longer
    // contains it.
    std::filesystem::remove(mTree.Path(TutoPath("1_Discover")));
    WriteTutorial("2_Single", R"(<category title="Basics"/><screen cond="next"/>)");
    player.ReloadTutos(mBuilder->GetShared());
    ASSERT_NE(player.GetCurrentTuto(), nullptr);
    // The player runs from a copy of its own and not from an entry of the catalogue, so replacing
    // the catalogue leaves the tutorial usable: it can step on to its second screen and close
    // normally.
    EXPECT_EQ(player.GetCurrentTuto()->mName, "1_Discover");
    EXPECT_TRUE(player.ChangeStep(true));
    EXPECT_TRUE(player.CloseTuto());
    EXPECT_EQ(player.GetCurrentTuto(), nullptr);
    EXPECT_EQ(Get<TutoListComponent>("Tuto_List").GetCategories()[0].mButtons.size(), 1u) << "the list refilled";
}

TEST_F(TutoPlayerTest, AMissingPartOfTheGuiIsNamed)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Tutorial_Focus", "TutoFocusComponent Tutorial_Focus not found ."},
        {"Tutorial_Title", "TutoTitle Tutorial_Title not found."},
        {"Tutorial_Main", "Tuto_ Tutorial not found ."},
        {"tuto_TextBox_Steps", "tuto_TextBox_Steps in gui-tuto.xml not found ."},
        {"tuto_TextBox_Next", "mTuto_TextBox_Next in gui-tuto.xml not found ."},
        {"Tuto_List", "Tuto_List not found ."},
        {"tuto_TextBox_Close", "mTuto_TextBox_Close in gui-tuto.xml not found ."},
        {"tuto_TextBox_Prev", "mTuto_TextBox_Prev in gui-tuto.xml not found ."},
        {"Tutorial_TextDisplay", "TutoTextDisplay Tutorial_TextDisplay not found."},
        {"Tuto Text Viewport", "Tuto Text Viewport from tuto-gui-generated not found."},
    };
    // Each part is taken away alone, so the error must name exactly that part. The messages are
    // compared as they are written, with their differing wording and spaces.
    for (const auto& [part, message] : cases)
    {
        SCOPED_TRACE(part);
        std::string xml = GuiXml();
        // Renamed wherever the GUI names it (the viewport names the text display too).
        const std::string quoted = "\"" + part + "\"";
        // Guards the case itself: if the fixture's GUI did not contain the part, the renaming
        // would do nothing and the failure would have another cause.
        ASSERT_NE(xml.find("title=" + quoted), std::string::npos);
        // The quotes belong to the search text, so "Renamed_Tuto_List" is not matched again by
        // "Tuto_List" and the loop comes to an end.
        for (std::size_t at = xml.find(quoted); at != std::string::npos; at = xml.find(quoted, at + 1))
            xml.replace(at, quoted.size(), "\"Renamed_" + part + "\"");
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(&mManager, nullptr, &mRoot, 0u);
        AddTutorialCreators(*mBuilder);
        EXPECT_FALSE(mBuilder->BuildText(xml));
        EXPECT_NE(mBuilder->GetLastError().find(message), std::string::npos) << mBuilder->GetLastError();
    }
}

TEST_F(TutoPlayerTest, RelaxedLookupToleratesAMissingOverlayAndMainParameter)
{
    WriteStandardTutorials();
    // The strict round removes just the overlay and must fail with its name. The relaxed round
    // also removes the main parameter and must build.
    for (const bool relaxed : {false, true})
    {
        SCOPED_TRACE(relaxed);
        std::string xml = GuiXml();
        const std::size_t focus = xml.find("title=\"Tutorial_Focus\"");
        ASSERT_NE(focus, std::string::npos);
        // 22 is the length of title="Tutorial_Focus" with its quotes, so the whole attribute is
        // replaced.
        xml.replace(focus, 22, "title=\"Renamed_Focus\"");
        const std::size_t param = xml.find("param=\"101\" ");
        ASSERT_NE(param, std::string::npos);
        if (relaxed)
            xml.erase(param, 12);
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(&mManager, nullptr, &mRoot, 0u);
        AddTutorialCreators(*mBuilder);
        mBuilder->GetShared().mRelaxedLookup = relaxed;
        const bool built = mBuilder->BuildText(xml);
        if (!relaxed)
        {
            EXPECT_FALSE(built);
            EXPECT_NE(mBuilder->GetLastError().find("TutoFocusComponent Tutorial_Focus not found ."), std::string::npos)
                << mBuilder->GetLastError();
            continue;
        }
        ASSERT_TRUE(built) << mBuilder->GetLastError();
        EXPECT_EQ(Player().GetFocusComponent(), nullptr);
        // ChangeStep checks for the overlay itself, so a player without one refuses the step and
        // does not use the null pointer.
        EXPECT_FALSE(Player().ChangeStep(true)) << "no step without the overlay";
        EXPECT_EQ(Player().GetParamIdFromIdx(0), 0) << "the missing main parameter counts as 0";
        EXPECT_EQ(Get<TutoListComponent>("Tuto_List").GetCategories().size(), 2u) << "the list is still filled";
    }
}

TEST_F(TutoPlayerTest, AClickOnAListEntryThatCannotLaunchIsLoggedNotThrown)
{
    WriteStandardTutorials();
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    // The list's entry names a tutorial that is gone and the GUI lost its popup.
    auto& list = Get<TutoListComponent>("Tuto_List");
    std::filesystem::remove(mTree.Path(TutoPath("2_Single")));
    Player().ReloadTutos(mBuilder->GetShared());
    // The reload refills the list and drops the lost tutorial, so the old entry is put back by
    // hand afterwards. In the other order it would be gone again.
    list.SetCategory("Basics", {"1_Discover", "2_Single"});
    list.LayoutList();
    // Only the entry in the map is removed; the popup itself stays in the GUI. Reporting the
    // missing tutorial now fails in the lookup of the popup, and that exception would otherwise
    // pass through the mouse handler.
    mBuilder->GetShared().mComponents.erase("MessagePopup");
    Button& entry = *list.GetCategories()[0].mButtons[1];
    const juce::MouseEvent click = MouseOn(entry, {1.0f, 1.0f}, {1.0f, 1.0f}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NO_THROW(entry.mouseDown(click); entry.mouseUp(click));
    EXPECT_TRUE(mLog.Contains("Mandatory component MessagePopup not found"));
}

TEST_F(TutoPlayerTest, AStepWhosePresetFailsIsNotShownAndTheNextCloseEndsTheTutorial)
{
    mTree.Touch("presets/Broken.preset", "<rootnode/>");
    mTree.Touch("presets/Good.preset", "<rootnode/>");
    const std::string broken = mTree.Path("presets/Broken.preset");
    const std::string good = mTree.Path("presets/Good.preset");
    WriteTutorial("1_Broken", "<screen cond=\"next\" preset=\"" + broken +
                                  "\"><body style=\"body\" text=\"Never\"/></screen>");
    WriteTutorial("2_Good", "<screen cond=\"next\" preset=\"" + good +
                                "\"><body style=\"body\" text=\"Loaded\"/></screen>");
    auto browser = std::make_unique<ScriptedBrowser>(mTree.Path("presets/db.db3"), &mManager,
                                                     std::vector<std::string>{});
    // Taken before the move: ownership goes to the manager, but the object stays where it is, so
    // the reference remains valid while the manager keeps the browser.
    ScriptedBrowser& scripted = *browser;
    mManager.SetPresetBrowserController(std::move(browser));
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutorialAction& player = Player();

    EXPECT_FALSE(player.LoadTuto(0));
    EXPECT_EQ(scripted.mLoads, std::vector<TutoPresetLoad>{TutoPlayerLoad(broken)});
    EXPECT_TRUE(Logged("ExecuteAction", "Tutorials - [ExecuteAction] Couldn't load preset " + broken));
    // A failed load still makes the tutorial current, so the caller has to close it. The empty
    // text and the empty step counter show that the failure came before anything was displayed.
    EXPECT_EQ(player.GetCurrentIndex(), 0) << "the tutorial stays current";
    EXPECT_TRUE(Get<TutoTextDisplay>("Tutorial_TextDisplay").mBlocks.empty()) << "its step is not shown";
    EXPECT_TRUE(Get<TutoListComponent>("Tuto_List").GetStepsLabel()->GetText().empty());
    EXPECT_TRUE(player.CloseTuto());
    EXPECT_EQ(player.GetCurrentIndex(), -1);
    EXPECT_FALSE(Get<TutoFocusComponent>("Tutorial_Focus").isVisible());

    ASSERT_TRUE(player.LoadTuto(1));
    EXPECT_EQ(scripted.mLoads.back(), TutoPlayerLoad(good));
    EXPECT_EQ(Get<TutoTextDisplay>("Tutorial_TextDisplay").mBlocks.back().mText, "Loaded");
}

// The file reader gives a tutorial neither its own preset nor a close action: a player built
// over a catalogue made here has both.
TEST_F(TutoPlayerTest, ATutorialsOwnPresetAndCloseActionCanFail)
{
    auto browser = std::make_unique<ScriptedBrowser>(mTree.Path("presets/db.db3"), &mManager,
                                                     std::vector<std::string>{});
    ScriptedBrowser& scripted = *browser;
    mManager.SetPresetBrowserController(std::move(browser));
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    TutoCatalogue catalogue;
    TutoInfo ownPreset;
    ownPreset.mName = "OwnPreset";
    ownPreset.mPreset = "Factory/Broken Lead";
    ownPreset.mSteps.resize(1);
    TutoInfo closeFails;
    closeFails.mName = "CloseFails";
    closeFails.mSteps.resize(1);
    closeFails.mCloseAction.mPreset = "Factory/Broken Pad";
    catalogue.mTutorials = {ownPreset, closeFails};
    // This player is made directly and is not part of a loaded GUI, so it has no overlay. Steps
    // therefore report failure even where their actions succeed, and the results below have to be
    // read with that in mind.
    TutorialAction player("Seam", "List", &mManager, {kFakeDiscreteId}, std::move(catalogue), mBuilder->GetShared(),
                          mTree.Path(kTutorialsSubfolder));
    SignalSlotEntry launched;
    ASSERT_TRUE(player.GetSignal("TutoLaunched", launched));
    std::vector<int> launches;
    // Declared after the player and the vector, so it is disconnected before either of them is
    // destroyed.
    const boost::signals2::scoped_connection recording =
        boost::any_cast<boost::signals2::signal<void(int)>*>(launched.value)->connect(
            [&launches](int value) { launches.push_back(value); });

    EXPECT_FALSE(player.LoadTuto(0));
    EXPECT_EQ(scripted.mLoads, std::vector<TutoPresetLoad>{TutoPlayerLoad("Factory/Broken Lead")});
    // The tutorial's own preset is loaded by LoadTuto, before any step, and the log line carries
    // that name. A step's preset and the close action's are reported by ExecuteAction.
    EXPECT_TRUE(Logged("LoadTuto", "Tutorials - [LoadTuto] Couldn't load preset Factory/Broken Lead"));
    EXPECT_EQ(player.GetCurrentIndex(), 0);
    ASSERT_TRUE(player.CloseTuto());

    // Without the overlay the first step is not shown, but the tutorial is current.
    EXPECT_FALSE(player.LoadTuto(1));
    ASSERT_EQ(player.GetCurrentIndex(), 1);
    // Drops the values sent by the loads and the first close, so an empty vector afterwards means
    // that the failed close sent nothing.
    launches.clear();
    EXPECT_FALSE(player.CloseTuto());
    EXPECT_TRUE(Logged("ExecuteAction", "Tutorials - [ExecuteAction] Couldn't load preset Factory/Broken Pad"));
    EXPECT_TRUE(Logged("CloseTuto", "Tutorials - [CloseTuto] Couldn't close tutorial"));
    EXPECT_TRUE(launches.empty()) << "no close signal";
    // A close action that fails cancels the close: the tutorial stays current and its data stays
    // available.
    EXPECT_EQ(player.GetCurrentIndex(), 1);
    ASSERT_NE(player.GetCurrentTuto(), nullptr);
    EXPECT_EQ(player.GetCurrentTuto()->mName, "CloseFails");
}

TEST_F(TutoPlayerTest, ASlotWhoseTutorialCannotLoadLogsInsteadOfThrowing)
{
    mTree.Touch("presets/Routing.preset", "<rootnode/>");
    WriteTutorial("Unknown Host", "<category title=\"Routing Help\"/><screen cond=\"next\" preset=\"" +
                                      mTree.Path("presets/Routing.preset") + "\"/>");
    ASSERT_TRUE(Build()) << mBuilder->GetLastError();
    mBuilder->mTable.mItemNames[kFakeDiscreteId] = {"Reaper", "Unknown Host", "x", "y"};
    // Selects the second of the four names, which matches the tutorial written above, so the help
    // slot has something to load.
    mBuilder->mTable.SetValue(kFakeDiscreteId, 0.3f);
    ASSERT_EQ(Player().GetHostName(), "Unknown Host");
    SignalSlotEntry load;
    ASSERT_TRUE(Player().GetSlot("LoadTutoHelp", load));
    // No preset browser controller: the preset load throws inside the slot.
    EXPECT_NO_THROW(boost::any_cast<std::function<void()>>(load.value)());
    // The exception is caught at the slot, since a signal's sender is not prepared for it, and its
    // text is logged under the name of the slot.
    EXPECT_TRUE(mLog.Contains("Tutorials - [LoadTutoHelp] The preset Browser Controller hasn't been created yet"));
}


TEST_F(TutoPlayerTest, ARefusedPlayerIsNotLeftAsTheBuildersTutorialAction)
{
    WriteStandardTutorials();
    struct Case
    {
        const char* name;
        std::string extra;             ///< added to the components
        std::string actionAttributes;  ///< closes the player and adds a second one
        std::string error;
        bool firstKept;                ///< the first player stays the tutorial action
    };
    const Case cases[] = {
        {"a component's name", "<smartcomponent title=\"Tutorial\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>", "",
         "Name already used for component Tutorial.", false},
        {"a second player of the same name", "", "/><tuto_action title=\"Tutorial\" param=\"101\"",
         "ComponentListener Tutorial already found.", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(Build(c.extra, c.actionAttributes));
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos) << mBuilder->GetLastError();
        const auto first = mBuilder->GetShared().mActions.find("Tutorial");
        // The entry that survived under the name, or null if none did. The builder's tutorial
        // action must be the same pointer in both cases, so a refused player leaves no dangling
        // pointer behind.
        ISmartComponentListener* const kept = first == mBuilder->GetShared().mActions.end() ? nullptr : first->second;
        EXPECT_EQ(kept != nullptr, c.firstKept);
        EXPECT_EQ(mBuilder->GetTutorialAction(), kept);
    }
}

} // namespace
