// The envelope editors' preset browser built by the real builder over a local preset manager of
// five presets in a temporary known-folders tree: paging by the scroll step, a click loads into
// the selected slot, the build errors, and a failed load shown in the message popup.

#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/actions/tests/helpers/UndoFakes.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/envelopes/MsegPresetBrowser.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;

namespace
{

// A failed load needs these titles to show its text, so the popup is part of every page built
// here. Its button titled with 1 is the one the popup's methods call index 0.
const std::string kPopup = R"(<message-popup title="MessagePopup" x="0" y="100" w="300" h="200">
    <label title="MessagePopup Title" x="0" y="0" w="300" h="20"/>
    <label title="MessagePopup Message" x="0" y="20" w="300" h="80"/>
    <ibutton title="MessagePopup Buttons 1" monostable="1" x="0" y="160" w="100" h="30"/></message-popup>)";

/// A browser "mb" with two slots (numbered from `firstSlot`), `buttons` preset buttons and the
/// scroll buttons named; `attributes` are the browser's own.
std::string Browser(int buttons, bool withLeft = true, bool withRight = true,
                    const std::string& attributes = R"(index-at-zero="1" scroll-step="1")", int firstSlot = 1)
{
    // The title "mb" is also the prefix of every child title below, since the browser finds its
    // scroll buttons, slots and preset buttons by name.
    std::string xml = R"(<msegpresetbrowser title="mb" param="101" )" + attributes + R"( x="0" y="0" w="400" h="40">)";
    if (withLeft)
        xml += R"(<button title="mb_ScrollLeft" x="0" y="0" w="20" h="40"/>)";
    if (withRight)
        xml += R"(<button title="mb_ScrollRight" x="380" y="0" w="20" h="40"/>)";
    xml += "<smartcomponent title=\"mb_Slot" + std::to_string(firstSlot) + R"(" x="20" y="0" w="50" h="40"/>)";
    xml += "<smartcomponent title=\"mb_Slot" + std::to_string(firstSlot + 1) + R"(" x="80" y="0" w="50" h="40"/>)";
    // All preset buttons are declared at the same small place. That is harmless, because the
    // browser gives each visible one the bounds of the slot it is shown in.
    for (int k = 1; k <= buttons; ++k)
        xml += "<button title=\"mb_Preset" + std::to_string(k) + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>";
    return xml + "</msegpresetbrowser>";
}

// The "handler" attribute ties the manager to the browser by title. The folder and extension match
// the files that SetUp writes, so the manager lists five presets.
const std::string kManager = R"(<localpresetmanager title="lpm" extension="env" path="msegs" path_shared="1" handler="mb">
    <controlled-block><controlled param="100"/></controlled-block></localpresetmanager>)";

// Each test gets its own folder tree, and the manager finds it through the environment variable
// set by `mFolders`. A build therefore needs the fixture, while the plain scroll arithmetic
// further down does not.
class MsegPresetBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Preset k holds the value 0.k, so the parameter value after a load tells which file was
        // read. The files have to exist before a test builds its pages, because the number of
        // buttons is checked against the number of presets.
        for (int k = 1; k <= 5; ++k)
            mTree.Touch("ProgramData/Corvane/Shared/Tessaro3/msegs/Factory/p" + std::to_string(k) + ".env",
                        "<rootnode><size nb-params=\"1\"/><param value=\"0." + std::to_string(k) + "\"/></rootnode>");
    }
    /// Which of the five preset buttons of `gui` are visible, "1" or "0" each.
    static std::string Shown(PagesGui& gui)
    {
        // Position k in the text stands for preset k: "01100" means that presets 2 and 3 fill the
        // two slots.
        std::string text;
        for (int k = 1; k <= 5; ++k)
            text += gui.Component("mb_Preset" + std::to_string(k)).isVisible() ? '1' : '0';
        return text;
    }
    std::string Shown() { return Shown(mGui); }

    // The order of these members matters: the folder tree must exist before `mFolders` reads its
    // root, and the pages go away first, while the variable and the files are still there.
    TempTree mTree;
    ScopedEnv mFolders{"TESSARO_KNOWN_FOLDERS_ROOT", mTree.Root()};
    PagesGui mGui;
};

// Five presets in two slots make 5 - 2 = 3 the last first index. Clicks to the right go 0, 1, 2, 3
// and then stay at 3, where the right button is disabled, just as the left one is at 0.
TEST_F(MsegPresetBrowserTest, PagesByTheScrollStepAndLoadsIntoTheSelectedSlot)
{
    ASSERT_TRUE(mGui.Build(kPopup + Browser(5), kManager)) << mGui.Error();
    auto& browser = dynamic_cast<MsegPresetBrowser&>(mGui.Component("mb"));
    SmartComponent& left = mGui.Component("mb_ScrollLeft");
    SmartComponent& right = mGui.Component("mb_ScrollRight");
    EXPECT_EQ(Shown(), "11000");
    EXPECT_EQ(mGui.Component("mb_Preset2").getBounds(), mGui.Component("mb_Slot2").getBounds());
    EXPECT_FALSE(left.isEnabled());
    for (const char* expected : {"01100", "00110", "00011", "00011"})
    {
        PagesGui::Click(right);
        EXPECT_EQ(Shown(), expected);
    }
    EXPECT_FALSE(right.isEnabled());
    PagesGui::Click(left);
    EXPECT_EQ(Shown(), "00110");

    int loaded = 0;
    SignalSlotEntry signal;
    ASSERT_TRUE(browser.GetSignal("PresetLoaded", signal));
    // The entry holds a pointer to the signal in a boost::any, and any_cast throws unless the type
    // named is exactly the stored one. A change of the signal's signature therefore has to be made
    // here too.
    boost::any_cast<boost::signals2::signal<void()>*>(signal.value)->connect([&] { ++loaded; });
    // The page is "00110", so button 4 sits in the second slot. The load still goes to the slot
    // the main parameter selects, number 0, and not to the one the button is shown in.
    PagesGui::Click(mGui.Component("mb_Preset4"));
    EXPECT_EQ(loaded, 1);
    EXPECT_FLOAT_EQ(mGui.Builder().mTable.Find(kFakeContinuousId)->mValue, 0.4f);
    EXPECT_EQ(browser.GetCurrentSlot(), 0);

    // A preset file gone since the list was made: the manager's text in the popup.
    std::filesystem::remove(mTree.Path("ProgramData/Corvane/Shared/Tessaro3/msegs/Factory/p5.env"));
    // Button 5 is not on the current page, yet the helper's click reaches it. The listener count
    // must stay at 1: a failed load sends no PresetLoaded.
    PagesGui::Click(mGui.Component("mb_Preset5"));
    EXPECT_EQ(loaded, 1);
    auto& popup = dynamic_cast<MessagePopup&>(mGui.Component("MessagePopup"));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Error");
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "Corrupted file.");
    // Its one button reads "Ok" and closes it.
    SmartComponent* ok = popup.GetButtonComponent(0);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_EQ(ok->GetText(), "Ok");
    EXPECT_TRUE(popup.HasButtonAction(0));
    PagesGui::Click(*ok);
    EXPECT_FALSE(popup.isVisible());
}

// The step comes from the document as text. "two" acts as a step of 0, and 9 is cut to the last
// first index: min(0 + 9, 3) = 3.
TEST_F(MsegPresetBrowserTest, ScrollStepsStopAtTheEndsAndAStepThatIsNoNumberScrollsNothing)
{
    const struct
    {
        const char* step;
        std::vector<std::string> right, left; // pages after each click of that button, in turn
    } cases[] = {
        // Two presets left on the right: the step of 2 stops at the last full page, then at 0 on the left.
        {"2", {"00110", "00011", "00011"}, {"01100", "11000", "11000"}},
        {"9", {"00011"}, {"11000"}},
        {"two", {"11000", "11000"}, {"11000"}},
        // Backwards from the first page: the first index stays at 0.
        {"-1", {"11000", "11000"}, {"11000"}},
    };
    // The left clicks go on from the page where the right clicks ended. For a step of 2 the first
    // index runs 0, 2, 3, 3 and then back 1, 0, 0, so the pages on the way back differ from those
    // on the way out.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(kPopup + Browser(5, true, true, std::string("index-at-zero=\"1\" scroll-step=\"") +
                                                                  c.step + "\""),
                              kManager))
            << gui.Error();
        for (const std::string& page : c.right)
        {
            PagesGui::Click(gui.Component("mb_ScrollRight"));
            EXPECT_EQ(Shown(gui), page) << "right";
        }
        for (const std::string& page : c.left)
        {
            PagesGui::Click(gui.Component("mb_ScrollLeft"));
            EXPECT_EQ(Shown(gui), page) << "left";
        }
    }
}

// The scroll arithmetic from any first index: a negative step moves a left scroll on by its size, and a
// right scroll never goes below 0.
TEST(MsegPresetBrowserScroll, LeftAndRightScrollsMoveByTheSignedStep)
{
    const struct
    {
        std::size_t first;
        int step;
        std::size_t left, right; // with 3 as the last first index
    } cases[] = {
        {2, 1, 1, 3}, {2, 2, 0, 3}, {2, 9, 0, 3}, {2, 0, 2, 2},
        {2, -1, 3, 1}, {1, -3, 4, 0}, {0, -1, 0, 0}, {0, 1, 0, 1}, {3, 1, 2, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first) + " by " + std::to_string(c.step));
        EXPECT_EQ(MsegPresetBrowser::LeftScrollTarget(c.first, c.step), c.left);
        EXPECT_EQ(MsegPresetBrowser::RightScrollTarget(c.first, c.step, 3), c.right);
    }
}

// The notice is sent by hand for one button that still exists. The browser answers by forgetting
// its preset and scroll buttons altogether, not just the one named.
TEST_F(MsegPresetBrowserTest, AfterAWatchedComponentIsDeletedTheBrowserLeavesItsButtonsAlone)
{
    ASSERT_TRUE(mGui.Build(kPopup + Browser(5), kManager)) << mGui.Error();
    auto& browser = dynamic_cast<MsegPresetBrowser&>(mGui.Component("mb"));
    SmartComponent& left = mGui.Component("mb_ScrollLeft");
    SmartComponent& right = mGui.Component("mb_ScrollRight");
    // Moves off the first page, so that a left scroll still handled would be seen: the first index
    // would drop from 1 to 0 and disable the button.
    PagesGui::Click(right);
    ASSERT_EQ(Shown(), "01100");
    int loaded = 0;
    SignalSlotEntry signal;
    ASSERT_TRUE(browser.GetSignal("PresetLoaded", signal));
    boost::any_cast<boost::signals2::signal<void()>*>(signal.value)->connect([&] { ++loaded; });

    browser.onSmartComponentDeleted(&mGui.Component("mb_Preset5"));
    EXPECT_EQ(browser.GetPresetButtonCount(), 0u);
    PagesGui::Click(left);
    EXPECT_EQ(browser.GetFirstShown(), 1u) << "the left scroll button is forgotten";
    EXPECT_TRUE(left.isEnabled());
    // With no preset button left the last first index is 0: a right scroll known still would go there.
    PagesGui::Click(right);
    EXPECT_EQ(browser.GetFirstShown(), 1u) << "the right scroll button is forgotten too";
    PagesGui::Click(mGui.Component("mb_Preset2"));
    EXPECT_EQ(loaded, 0) << "no preset button is known any more";
    // Hidden by hand first, because a layout that still knew the buttons would show two of them
    // again in the slots.
    for (int k = 1; k <= 5; ++k)
        mGui.Component("mb_Preset" + std::to_string(k)).setVisible(false);
    browser.UpdateChildrenBounds();
    EXPECT_EQ(Shown(), "00000") << "later layouts show nothing";
}

// With "index-at-zero" set, the step is the slot itself; without it the steps are shifted by one,
// so step 3 gives slot 2 and step 0 gives -1, no slot at all.
TEST_F(MsegPresetBrowserTest, TheMainParameterSelectsTheSlotFromItsFirstOrSecondStep)
{
    const struct
    {
        const char* indexAtZero;
        int item, slot;
    } cases[] = {{"1", 0, 0}, {"1", 2, 2}, {"0", 1, 0}, {"0", 3, 2}, {"0", 0, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("index-at-zero ") + c.indexAtZero + ", step " + std::to_string(c.item));
        PagesGui gui;
        ASSERT_TRUE(gui.Build(kPopup + Browser(5, true, true,
                                               std::string("index-at-zero=\"") + c.indexAtZero + "\" scroll-step=\"1\""),
                              kManager))
            << gui.Error();
        auto& browser = dynamic_cast<MsegPresetBrowser&>(gui.Component("mb"));
        // Parameters take values from 0 to 1, and this one has four steps, so step 2 is sent as 2
        // / 3. The slot number follows the value alone: 2 is accepted although the page has only
        // two slot components.
        gui.Builder().mTable.SetValue(kFakeDiscreteId, static_cast<float>(c.item) / 3.0f);
        EXPECT_EQ(browser.GetCurrentSlot(), c.slot);
    }
}

// Leaving the attribute out acts like "0", so the parameter's first step selects no slot and a
// click must be refused before the file is read. A load of preset 2 would have changed the value
// from 0.25 to 0.2.
TEST_F(MsegPresetBrowserTest, TheFirstStepWithoutIndexAtZeroLoadsNothing)
{
    ASSERT_TRUE(mGui.Build(kPopup + Browser(5, true, true, R"(scroll-step="1")"), kManager)) << mGui.Error();
    auto& browser = dynamic_cast<MsegPresetBrowser&>(mGui.Component("mb"));
    ASSERT_EQ(browser.GetCurrentSlot(), -1);
    int loaded = 0;
    SignalSlotEntry signal;
    ASSERT_TRUE(browser.GetSignal("PresetLoaded", signal));
    boost::any_cast<boost::signals2::signal<void()>*>(signal.value)->connect([&] { ++loaded; });
    LogCapture log({"gui"});
    PagesGui::Click(mGui.Component("mb_Preset2"));
    EXPECT_EQ(loaded, 0);
    EXPECT_FLOAT_EQ(mGui.Builder().mTable.Find(kFakeContinuousId)->mValue, 0.25f) << "unchanged";
    // The message counts presets from 0, so button "mb_Preset2" appears as preset 1.
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "Mseg Preset Browser : no slot selected, preset 1 not loaded"));
}

// The slots are numbered 2 and 3 here. The browser looks for them from 1 upwards, so without the
// first it has no place for a button, and scrolling does not change that.
TEST_F(MsegPresetBrowserTest, WithoutASlotOneNoButtonIsShown)
{
    ASSERT_TRUE(mGui.Build(kPopup + Browser(5, true, true, R"(index-at-zero="1" scroll-step="1")", 2), kManager))
        << mGui.Error();
    EXPECT_EQ(Shown(), "00000");
    PagesGui::Click(mGui.Component("mb_ScrollRight"));
    EXPECT_EQ(Shown(), "00000");
}

TEST_F(MsegPresetBrowserTest, ALoadIsOneNamedStepThatAnnouncesItselfOnUndoAndRedo)
{
    // This test needs a preset manager with an undo fake, so it makes its own builder and root.
    // JUCE has to be started before the first component is made, and it stays up until after the
    // root is gone.
    juce::ScopedJuceInitialiser_GUI juce;
    UndoPresetManager presets;
    SmartComponent root("root");
    root.setBounds(0, 0, 600, 400);
    {
        test::WidgetTestBuilder builder(&presets, nullptr, &root, 0);
        ASSERT_TRUE(builder.BuildText(R"(<rootnode><components x="0" y="0" w="600" h="400">)" + kPopup + Browser(5) +
                                      "</components><actions>" + kManager + "</actions></rootnode>"))
            << builder.GetLastError();
        auto& browser = dynamic_cast<MsegPresetBrowser&>(*builder.FindComponent("mb"));
        int loaded = 0;
        SignalSlotEntry signal;
        ASSERT_TRUE(browser.GetSignal("PresetLoaded", signal));
        boost::any_cast<boost::signals2::signal<void()>*>(signal.value)->connect([&] { ++loaded; });

        // Indexes start at 0, so this loads p2. The whole load must appear as one change, whose
        // transaction carries the name.
        browser.LoadPresetAt(1);
        EXPECT_EQ(loaded, 1);
        ASSERT_EQ(presets.mUndo.mChanges.size(), 1u);
        EXPECT_EQ(presets.mUndo.mChanges[0].transaction, "MSEG Envelope : Preset Load");
        EXPECT_EQ(presets.mUndo.mChanges[0].name, "") << "the step is named by its transaction only";
        EXPECT_FALSE(presets.mUndo.IsNamedTransactionOpen()) << "closed after the load";
        // Undo and redo each send PresetLoaded as well, which makes 1 + 1 + 1 = 3. Listeners can
        // thus refresh whenever the envelope changes, not only on a click.
        presets.mUndo.Undo();
        presets.mUndo.Redo();
        EXPECT_EQ(loaded, 3);

        // Inside a transaction someone else opened, the load records nothing of its own.
        presets.mUndo.BeginNamedTransaction("outer", false);
        browser.LoadPresetAt(2);
        EXPECT_EQ(presets.mUndo.mChanges.size(), 1u);
        EXPECT_EQ(presets.mUndo.mTransaction, "outer");
        presets.mUndo.EndNamedTransaction(false);

        // A load that fails announces nothing and still closes its own transaction.
        std::filesystem::remove(mTree.Path("ProgramData/Corvane/Shared/Tessaro3/msegs/Factory/p5.env"));
        // Taken afresh here, since the load inside the outer transaction may have raised the count
        // as well.
        const int before = loaded;
        browser.LoadPresetAt(4);
        EXPECT_EQ(loaded, before);
        // The failed load still leaves its own entry, the second one. The size is asserted first
        // because the next line reads index 1.
        ASSERT_EQ(presets.mUndo.mChanges.size(), 2u);
        EXPECT_EQ(presets.mUndo.mChanges[1].transaction, "MSEG Envelope : Preset Load");
        EXPECT_FALSE(presets.mUndo.IsNamedTransactionOpen()) << "closed after the failed load";
        // The children go while the builder and `loaded` still exist, because the connected
        // listener holds a reference to `loaded`.
        root.DeleteAllChildren();
    }
}

// Each case takes the page that builds and changes one thing: four buttons for five presets, no
// left button, no right button, or no manager in the actions.
TEST_F(MsegPresetBrowserTest, BuildErrorsNameWhatIsMissing)
{
    const struct
    {
        std::string components, actions, error;
    } cases[] = {
        {kPopup + Browser(4), kManager, "Mseg Preset Browser : Number of buttons and presets don't match."},
        {kPopup + Browser(5, false), kManager, "Mseg Preset Browser : No left scroll button defined"},
        {kPopup + Browser(5, true, false), kManager, "Mseg Preset Browser : No right scroll button defined"},
        {kPopup + Browser(5), "", "Mseg Preset Browser : no manager linked."},
    };
    for (const auto& c : cases)
    {
        PagesGui gui;
        EXPECT_FALSE(gui.Build(c.components, c.actions));
        ExpectLocatedText(gui.Error(), c.error, "src/widgets/MsegPresetBrowser");
    }
}

} // namespace
