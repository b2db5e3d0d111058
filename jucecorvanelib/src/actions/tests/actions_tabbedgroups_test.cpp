// The tabbed groups built by the real builder over the test parameters: the plain group's pages,
// buttons and signals; the parameter-bound group's writes and checks; the sliding group driven
// tick by tick; the resizable groups' base; and the refused documents.

#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/widgets/actions/ResizableTabbedGroup.h"
#include "jucecorvanelib/src/widgets/actions/SlidingTabbedGroupControlled.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/lists/BlurableComponent.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;

namespace
{

using Signals = std::vector<std::string>;

/// Tab buttons t0..t(n-1) and pages p0..p(n-1) of 100 x 80, plus "shared" and "off".
std::string Tabs(int count)
{
    // Tabs sit side by side (tab 2 spans x 60 to 84), while every page sits at the origin with the
    // same size. Pages can therefore be told apart by visibility or, during a slide, by position,
    // and any offset read later comes from the group itself.
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        const std::string n = std::to_string(i);
        text += R"(<button title="t)" + n + R"(" x=")" + std::to_string(30 * i) + R"(" y="0" w="24" h="20"/>)";
        text += R"(<smartcomponent title="p)" + n + R"(" x="0" y="0" w="100" h="80"/>)";
    }
    // Both extra components are added whatever the count, so a document can name them without
    // building its own component list. The off component is 50 high against a page's 80.
    return text + R"(<smartcomponent title="shared" x="0" y="0" w="10" h="10"/>
                    <smartcomponent title="off" x="0" y="0" w="100" h="50"/>)";
}

// The attributes are pasted in as raw text after the title, so they must be complete name="value"
// pairs or empty. The fixed title g is the key the tests pass to gui.Action and the name expected
// in the log and error texts.
std::string Group(const std::string& tag, const std::string& attributes, const std::string& body)
{
    return "<" + tag + R"( title="g" )" + attributes + ">" + body + "</" + tag + ">";
}

// Pairs tab i with page i in index order, so Controllers(2) binds t0 to p0 and t1 to p1. The count
// is independent of the one given to Tabs, which lets a test leave some tabs and pages out of the
// group.
std::string Controllers(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += R"(<controller control="t)" + std::to_string(i) + R"(" component="p)" + std::to_string(i) + R"("/>)";
    return text;
}

// The cast is to a reference, so a component that is not a ButtonBase throws std::bad_cast here
// instead of handing a null pointer to the test.
ButtonBase& Tab(PagesGui& gui, int i)
{
    return dynamic_cast<ButtonBase&>(gui.Component("t" + std::to_string(i)));
}

/// Which of p0..p(n-1) are visible, as "0101".
std::string Visible(PagesGui& gui, int count)
{
    // JUCE's isVisible reports the component's own flag and not whether it is on screen, so this
    // works without a window. Character i belongs to page i: "010" means that p1 alone is shown.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += gui.Component("p" + std::to_string(i)).isVisible() ? '1' : '0';
    return text;
}

// Read separately from the pages because the two can differ: AllVisible shows pages without
// touching the toggles, and a slide changes the page while the old tab stays on.
std::string Toggles(PagesGui& gui, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += Tab(gui, i).GetToggleState() ? '1' : '0';
    return text;
}

// ---- the plain group ----

TEST(TabbedGroupPages, AClickSwitchesPagesKeepsASharedComponentAndSignalsInOrder)
{
    // Two ways of giving a page several components are covered: page 1 uses a comma list, page 2
    // repeats the attribute. Both pages must hold "shared" for the check after the click to mean
    // anything.
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", "", R"(<controller control="t0" component="p0"/>
        <controller control="t1" component="p1,shared"/>
        <controller control="t2" component="p2" component="shared"/><default idx="1"/>)")))
        << gui.Error();
    auto& group = gui.Action<TabbedGroup>("g");
    EXPECT_EQ(Visible(gui, 3), "010");
    EXPECT_EQ(Toggles(gui, 3), "010");
    // Recording starts after the build, so selecting the default page adds nothing to the list
    // compared below.
    gui.RecordSignals(group);

    PagesGui::Click(Tab(gui, 2));
    EXPECT_EQ(Visible(gui, 3), "001");
    EXPECT_EQ(Toggles(gui, 3), "001");
    // The component belongs both to the page being left and to the page being entered. If page 1
    // were hidden after page 2 was shown, without regard to what they share, it would end up
    // invisible.
    EXPECT_TRUE(gui.Component("shared").isVisible()) << "shared by pages 1 and 2";
    EXPECT_EQ(group.GetPreviousIndex(), 1);
    // The order is part of what listeners can rely on: the click signal comes first, then the
    // switch, then the two finish signals. A selection made by a slot lacks the first one, as the
    // ResetActive check further down shows.
    EXPECT_EQ(gui.TakeSignals(), (Signals{"SwitchVisibleByClick(2)", "SwitchVisible(2)",
                                          "ChangeFinishedForComponent(2)", "ChangeFinished"}));

    // Slots are found by name, and the template argument must be the slot's signature. This call
    // goes from page 2 back to the stored previous index 1 and uses that index up.
    PagesGui::CallSlot<void()>(group, "SetPrevious");
    EXPECT_EQ(Visible(gui, 3), "010");
    // Drops the signals of the first SetPrevious, so that the empty list expected below speaks for
    // the second call alone.
    gui.TakeSignals();
    PagesGui::CallSlot<void()>(group, "SetPrevious"); // previous was reset: nothing happens
    EXPECT_EQ(Visible(gui, 3), "010");
    EXPECT_TRUE(gui.TakeSignals().empty());

    // This slot name ends in the title of a control, unlike HidePage_1 or ActivateParameterIdx_3,
    // which end in an index. Renaming a button in the document therefore renames the slot.
    PagesGui::CallSlot<void()>(group, "SetActivePage_t0");
    EXPECT_EQ(Visible(gui, 3), "100");
    // Pages 1 and 2 hold "shared" but page 0 does not, so here it has to close together with p1.
    EXPECT_FALSE(gui.Component("shared").isVisible());
}

TEST(TabbedGroupPages, AnInvalidPageFromASlotIsLoggedAndChangesNothing)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", "", Controllers(3)))) << gui.Error();
    auto& group = gui.Action<TabbedGroup>("g");
    gui.RecordSignals(group);
    // With three pages the valid range is 0 to 2, so -1 and 3 are the nearest values outside it on
    // either side.
    for (const int index : {-1, 3})
    {
        EXPECT_NO_THROW(PagesGui::CallSlot<void(int)>(group, "SetActive", index)) << index;
        EXPECT_EQ(Visible(gui, 3), "100") << index;
    }
    struct Case
    {
        const char* slot;
        int index;
        const char* message;
    };
    // The expected texts repeat the group's log message with its exact spelling, spacing and line
    // breaks, so a change of wording there has to be made here as well.
    const Case cases[] = {
        {"HidePage", 7, "Inavlid index for TabbedGroup::HidePage \n[LOG] ## inIdx = 7\n[LOG] ## mName = g"},
        {"HidePage", -1, "Inavlid index for TabbedGroup::HidePage \n[LOG] ## inIdx = -1\n[LOG] ## mName = g"},
        {"ShowPage", 3, "Inavlid index for TabbedGroup::ShowPage \n[LOG] ## inIdx = 3\n[LOG] ## mName = g"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps a message logged by an earlier case from satisfying
        // a later check.
        LogCapture log({"gui"});
        EXPECT_NO_THROW(PagesGui::CallSlot<void(int)>(group, c.slot, c.index));
        EXPECT_TRUE(log.HasMessage("gui", CLog::kError, c.message)) << ::testing::PrintToString(log.Lines());
        EXPECT_EQ(Visible(gui, 3), "100") << c.slot;
        EXPECT_EQ(Toggles(gui, 3), "100") << c.slot;
    }
    // Covers both loops at once: none of the five refused calls may have emitted anything since
    // recording began.
    EXPECT_TRUE(gui.TakeSignals().empty());
    // Called directly, as the builder does for a "default", the invalid page still throws.
    EXPECT_THROW(group.SetActive(3, false), Corvane::CException);
}

TEST(TabbedGroupPages, ADefaultComponentSelectsEveryPageHoldingItSoTheLastWins)
{
    // Pages 1 and 2 both hold the default component, so the lookup matches twice and each match
    // performs a selection.
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", "", R"(<controller control="t0" component="p0"/>
        <controller control="t1" component="p1,shared"/><controller control="t2" component="p2,shared"/>
        <default component="shared"/>)")))
        << gui.Error();
    EXPECT_EQ(Visible(gui, 3), "001");
    EXPECT_EQ(Toggles(gui, 3), "001");
    EXPECT_TRUE(gui.Component("shared").isVisible());
    // A previous index of 1 shows the intermediate step: page 1 was really made active before page
    // 2 replaced it. A search that went straight to the last match would not leave 1 here.
    EXPECT_EQ(gui.Action<TabbedGroup>("g").GetPreviousIndex(), 1) << "page 1 was selected on the way to page 2";
}

TEST(TabbedGroupPages, SetActiveOnShowDecidesWhetherTheDefaultPageIsApplied)
{
    const std::string pages = R"(<controller control="t0" component="p0"/>
        <controller control="t1" component="p1,shared"/><controller control="t2" component="p2,shared"/>)";
    // A group without a default element supplies the reference picture. It is measured instead of
    // written down, so the cases below compare with what the group shows when no default is
    // applied.
    PagesGui plain;
    ASSERT_TRUE(plain.Build(Tabs(3), Group("tabbed_group", "", pages))) << plain.Error();
    const std::string untouched = Visible(plain, 3);
    // If the untouched state were already "010", the idx cases for true and false would expect the
    // same picture and prove nothing.
    ASSERT_NE(untouched, "010");

    struct Case
    {
        const char* attributes;
        const char* defaultChild;
        // A std::string and not a literal pointer, because some cases take the measured reference
        // state.
        std::string visible;
    };
    const Case cases[] = {
        {R"(set-active-on-show="true")", R"(<default idx="1"/>)", "010"},
        {R"(set-active-on-show="true")", R"(<default component="shared"/>)", "001"},
        {R"(set-active-on-show="false")", R"(<default idx="1"/>)", untouched},
        {R"(set-active-on-show="false")", R"(<default component="shared"/>)", untouched},
        // Ignored when false, where it stops the build when true (see the refused documents).
        {R"(set-active-on-show="false")", "<default/>", untouched},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.attributes << " " << c.defaultChild);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", c.attributes, pages + c.defaultChild))) << gui.Error();
        // The expected flag is derived from the attribute text, so a new case must spell its value
        // as the word true or false; "1" would be taken for false here.
        const bool onShow = std::string(c.attributes).find("true") != std::string::npos;
        EXPECT_EQ(gui.Action<TabbedGroup>("g").IsSetActiveOnShow(), onShow);
        EXPECT_EQ(Visible(gui, 3), c.visible);
    }
}

TEST(TabbedGroupPages, AllOffIndexSelectsItsPageWhenTheActiveTabIsSwitchedOff)
{
    PagesGui gui;
    // The default page 2 and the fallback page 0 differ on purpose, so that falling back can be
    // told from staying put.
    ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", R"(all-off-idx="0")", Controllers(3) + R"(<default idx="2"/>)")))
        << gui.Error();
    PagesGui::Click(Tab(gui, 2)); // the active tab switches off
    EXPECT_EQ(Visible(gui, 3), "100");
    // The toggles are checked too, because switching off the active tab must turn on the
    // fallback's tab and not leave the row without a selection.
    EXPECT_EQ(Toggles(gui, 3), "100");
}

TEST(TabbedGroupPages, CloseInsteadOfOpenAndBringToFrontReverseOrKeepVisibility)
{
    {
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", R"(close-instead-of-open="true")", Controllers(3))))
            << gui.Error();
        PagesGui::Click(Tab(gui, 1));
        // The meaning is reversed: the selected page is the one closed and the others are open, so
        // selecting page 1 of three gives "101" where a plain group gives "010".
        EXPECT_EQ(Visible(gui, 3), "101");
    }
    {
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", R"(bring-to-front="true")", Controllers(3))))
            << gui.Error();
        PagesGui::Click(Tab(gui, 1));
        EXPECT_EQ(Visible(gui, 3), "111") << "nothing is opened or closed";
        auto& parent = *gui.Component("p1").getParentComponent();
        // In JUCE the child with the highest index is drawn on top, so being last in the parent is
        // what being in front means. With all pages visible, this order alone decides which one
        // the user sees.
        EXPECT_EQ(parent.getIndexOfChildComponent(&gui.Component("p1")), parent.getNumChildComponents() - 1);
    }
}

TEST(TabbedGroupPages, OnePageWithAnOffComponentSwitchesBetweenThem)
{
    // With an off component the group is one toggle with two states: on shows p0, off shows the
    // off component. The default component starts it switched on, so the first click must switch
    // it off.
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Tabs(1), Group("tabbed_group", "", R"(<controller control="t0" component="p0" component_off="off"/>
        <default component="p0"/>)")))
        << gui.Error();
    auto& group = gui.Action<TabbedGroup>("g");
    EXPECT_TRUE(gui.Component("p0").isVisible());
    EXPECT_FALSE(gui.Component("off").isVisible());
    gui.RecordSignals(group);
    PagesGui::Click(Tab(gui, 0));
    EXPECT_FALSE(gui.Component("p0").isVisible());
    EXPECT_TRUE(gui.Component("off").isVisible());
    // Turning the single page off emits the final signal alone. No page index was selected, so
    // neither of the switch signals nor the per-component signal appears.
    EXPECT_EQ(gui.TakeSignals(), (Signals{"ChangeFinished"}));
    LogCapture log({"gui"});
    EXPECT_NO_THROW(PagesGui::CallSlot<void()>(group, "HidePage_1")); // only logged: there is no page 1
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError,
                               "Inavlid index for TabbedGroup::HidePage \n[LOG] ## inIdx = 1\n[LOG] ## mName = g"))
        << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(gui.Component("off").isVisible()) << "nothing hidden";
}

TEST(TabbedGroupPages, TheShowingSlotsOpenPagesWithoutSelectingThem)
{
    struct Case
    {
        const char* attributes;
        const char* allVisible; // the pages after "AllVisible"
        bool buttonsShown;
    };
    // The attribute is written as "1" here and as "true" in another test; both take effect. In the
    // reversed group AllVisible closes every page, and the tab buttons go along with the pages.
    for (const Case& c : {Case{"", "111", true}, Case{R"(close-instead-of-open="1")", "000", false}})
    {
        SCOPED_TRACE(c.attributes);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", c.attributes, Controllers(3)))) << gui.Error();
        auto& group = gui.Action<TabbedGroup>("g");
        gui.RecordSignals(group);
        PagesGui::CallSlot<void()>(group, "AllVisible");
        EXPECT_EQ(Visible(gui, 3), c.allVisible);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Tab(gui, i).isVisible(), c.buttonsShown) << i;
        // These slots change what is shown, not what is selected: page 0 stays the active one by
        // its toggle even when all three pages are open or closed.
        EXPECT_EQ(Toggles(gui, 3), "100") << "toggle states untouched";
        EXPECT_TRUE(gui.TakeSignals().empty());
    }
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", "", Controllers(3)))) << gui.Error();
    auto& group = gui.Action<TabbedGroup>("g");
    gui.RecordSignals(group);
    // The button is hidden first, so that finding it visible afterwards proves ShowPage brings
    // back the tab as well as the page.
    Tab(gui, 2).setVisible(false);
    PagesGui::CallSlot<void(int)>(group, "ShowPage", 2);
    // Page 0 was open from the start and page 2 is added to it, giving "101". Selecting page 2
    // would have given "001" and moved the toggle.
    EXPECT_EQ(Visible(gui, 3), "101") << "the page shown, nothing hidden";
    EXPECT_TRUE(Tab(gui, 2).isVisible());
    EXPECT_EQ(Toggles(gui, 3), "100");
    EXPECT_TRUE(gui.TakeSignals().empty());
    // Moves away from page 0 so that ResetActive has something to undo, then discards the signals
    // of this step.
    PagesGui::CallSlot<void(int)>(group, "SetActive", 2);
    gui.TakeSignals();
    PagesGui::CallSlot<void()>(group, "ResetActive");
    EXPECT_EQ(Visible(gui, 3), "100");
    EXPECT_EQ(Toggles(gui, 3), "100");
    // A slot selection starts at SwitchVisible, with no click signal in front of it, although the
    // page changes just as it does after a click.
    EXPECT_EQ(gui.TakeSignals(), (Signals{"SwitchVisible(0)", "ChangeFinishedForComponent(0)", "ChangeFinished"}));
}

TEST(TabbedGroupPages, BringControlsToFrontRaisesTheSelectedTab)
{
    // Running both values and comparing the outcome with the flag itself checks that the tab is
    // raised when asked and stays in place otherwise.
    for (const bool bring : {true, false})
    {
        SCOPED_TRACE(bring);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", bring ? R"(bring-controls-to-front="true")" : "",
                                             Controllers(3))))
            << gui.Error();
        PagesGui::Click(Tab(gui, 1));
        auto& root = gui.Root();
        // Tabs and pages are children of the same root, so a raised tab must come after the pages
        // as well as after the other tabs.
        const int last = root.getNumChildComponents() - 1;
        EXPECT_EQ(root.getIndexOfChildComponent(&Tab(gui, 1)) == last, bring);
    }
}

TEST(TabbedGroupPages, BringControlsToFrontRaisesTheTabOfAOnePageGroupWhenItTurnsOn)
{
    for (const bool bring : {true, false})
    {
        SCOPED_TRACE(bring);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Tabs(1), Group("tabbed_group", bring ? R"(bring-controls-to-front="true")" : "",
                                             R"(<controller control="t0" component="p0" component_off="off"/>)")))
            << gui.Error();
        auto& root = gui.Root();
        // A lambda and not a stored result, because the child order can change with each click and
        // has to be read again.
        const auto onTop = [&] { return root.getIndexOfChildComponent(&Tab(gui, 0)) == root.getNumChildComponents() - 1; };
        // The document has no default element, so the starting state is read from the button
        // instead of being assumed.
        const bool on = Tab(gui, 0).GetToggleState();
        PagesGui::Click(Tab(gui, 0));
        if (on) // the first click switches off: the tab stays where it is
        {
            // Expected for both values of the attribute: raising belongs to switching on, so a
            // click that switches off must not change the order.
            EXPECT_FALSE(onTop());
            PagesGui::Click(Tab(gui, 0));
        }
        ASSERT_TRUE(Tab(gui, 0).GetToggleState());
        // Both routes through the branch arrive here with the toggle on, which makes the
        // comparison with the attribute valid whichever state the group started in.
        EXPECT_EQ(onTop(), bring);
    }
}

TEST(TabbedGroupPages, SelectOnMouseEntryIgnoresClicksAndSelectsOnEntry)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", R"(select-on-mouse-entry="1")", Controllers(3)))) << gui.Error();
    auto& group = gui.Action<TabbedGroup>("g");
    gui.RecordSignals(group);
    // The click must change neither page nor toggles and send no signal, so the signals collected
    // after the mouse entry come from the entry alone.
    PagesGui::Click(Tab(gui, 1));
    EXPECT_EQ(Visible(gui, 3), "100") << "the click is ignored";
    EXPECT_TRUE(gui.TakeSignals().empty());
    ButtonBase& tab = Tab(gui, 2);
    const juce::Point<float> centre = tab.getLocalBounds().getCentre().toFloat();
    // The event is delivered by calling the component's handler directly, so no real pointer or
    // window is needed. Entering the tab does everything a click does in a plain group, including
    // the SwitchVisibleByClick signal.
    tab.mouseEnter(MouseOn(tab, centre, centre));
    EXPECT_EQ(Visible(gui, 3), "001");
    EXPECT_EQ(Toggles(gui, 3), "001");
    EXPECT_EQ(gui.TakeSignals(), (Signals{"SwitchVisibleByClick(2)", "SwitchVisible(2)", "ChangeFinishedForComponent(2)",
                                          "ChangeFinished"}));
}

TEST(TabbedGroupPages, ADeletedComponentEmptiesTheGroup)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Tabs(2), Group("tabbed_group", "", Controllers(2)))) << gui.Error();
    auto& group = gui.Action<TabbedGroup>("g");
    gui.Root().DeleteChild(&gui.Component("p1"));
    // Losing one component empties the whole group, so the count is 0 and not 1 although p0 still
    // exists. The group then holds no page that could refer to the deleted component.
    EXPECT_EQ(group.GetPageCount(), 0);
    // Index 0 was valid before the deletion and is out of range now. The slot absorbs the error,
    // while the direct call in the next check lets it through as an exception.
    EXPECT_NO_THROW(PagesGui::CallSlot<void(int)>(group, "SetActive", 0));
    EXPECT_THROW(group.SetActive(0, false), Corvane::CException);
}

// ---- the parameter-bound group ----

constexpr int kFourItems = 101; // the table's "Mode"
// Two parameters with four items serve different needs: 101 lives in the builder's value table and
// keeps what is set, while 4 belongs to the recorder that journals each gesture. In both, item i
// corresponds to the normalised value i / 3.
constexpr int kRecordedFourItems = 4; // a recording controller with four items

TEST(TabbedGroupControlledPages, ThePageFollowsTheParameterAndAClickWritesItAsOneGesture)
{
    PagesGui gui;
    // The param attribute on the default element is what makes the builder create the controlled
    // type; without it the Action lookup for TabbedGroupControlled would not find its type.
    ASSERT_TRUE(gui.Build(Tabs(4), Group("tabbed_group", "", Controllers(4) + R"(<default param="101"/>)"))) << gui.Error();
    auto& group = gui.Action<TabbedGroupControlled>("g");
    // The value is scaled to the last item and rounded: 0.5 * 3 = 1.5 becomes item 2, so page 2
    // opens. The value 1.0 below gives item 3.
    gui.Builder().mTable.SetValue(kFourItems, 0.5f);
    EXPECT_EQ(Visible(gui, 4), "0010");
    gui.Builder().mTable.SetValue(kFourItems, 1.0f);
    EXPECT_EQ(Visible(gui, 4), "0001");
    EXPECT_EQ(group.GetPageFromParameter(), 3);

    PagesGui::Click(Tab(gui, 1));
    EXPECT_EQ(Visible(gui, 4), "0100");
    // The click goes the other way, from page to value: page 1 of items 0 to 3 is written as 1 /
    // 3.
    EXPECT_FLOAT_EQ(gui.Builder().mTable.Find(kFourItems)->mValue, 1.0f / 3.0f);
}

/// The gestures and writes of the journal since the last call.
std::vector<std::string> TakeWrites(std::vector<std::string>& journal)
{
    std::vector<std::string> lines;
    // The journal can hold other lines besides gestures; those are filtered out so that the
    // comparisons see writes alone.
    for (const std::string& line : journal)
        if (line.starts_with("begin") || line.starts_with("set") || line.starts_with("end"))
            lines.push_back(line);
    // The whole journal is emptied, including lines that were not returned, so each call covers
    // just the time since the one before. Callers use this to drop the entries left by the build.
    journal.clear();
    return lines;
}

/// Four pages on the recorded four-item parameter, its gestures journalled.
bool BuildRecordedGroup(PagesGui& gui)
{
    // The recording flag is set in the callback, which runs before the actions are built, so the
    // gestures are journalled from the start.
    return gui.Build(Tabs(4), Group("tabbed_group", "", Controllers(4) + R"(<default param="4"/>)"),
                     [](WidgetTestBuilder& builder) { builder.mParameters.mRecordGestures = true; });
}

TEST(TabbedGroupControlledPages, EachWriteIsOneBeginSetEnd)
{
    PagesGui gui;
    ASSERT_TRUE(BuildRecordedGroup(gui)) << gui.Error();
    auto& group = gui.Action<TabbedGroupControlled>("g");
    const auto writes = [&gui] { return TakeWrites(gui.Builder().mParameters.mJournal); };
    writes();
    PagesGui::Click(Tab(gui, 2));
    // The expected text comes from std::to_string and so has six decimals: item 2 is 2 / 3 and
    // reads "0.666667". The set must lie between one begin and one end, so that a host sees a
    // single edit.
    EXPECT_EQ(writes(), (std::vector<std::string>{"begin 4", "set 4 " + std::to_string(2.0f / 3.0f) + " notify", "end 4"}));
    PagesGui::CallSlot<void()>(group, "ActivateParameterIdx_3");
    // The index is part of the slot's name here: item 3 is the last of four and is written as 3 /
    // 3 = 1.
    EXPECT_EQ(writes(), (std::vector<std::string>{"begin 4", "set 4 1.000000 notify", "end 4"}));
    EXPECT_EQ(Visible(gui, 4), "0001");
}

TEST(TabbedGroupControlledPages, TheParameterSlotsWriteOnlyWhatChanges)
{
    PagesGui gui;
    ASSERT_TRUE(BuildRecordedGroup(gui)) << gui.Error();
    auto& group = gui.Action<TabbedGroupControlled>("g");
    const auto writes = [&gui] { return TakeWrites(gui.Builder().mParameters.mJournal); };
    // The recording parameter keeps the item it is told it holds.
    auto& parameter = static_cast<RecordingController&>(group.GetParameterController(kRecordedFourItems));
    // Sets the item by hand because a write does not move it. The next call asks for that same
    // item 2, so the group must find nothing to change, even though the page shown was not updated
    // to match.
    parameter.mItemIndex = 2;
    writes();
    const std::string shown = Visible(gui, 4);
    PagesGui::CallSlot<void(int)>(group, "ActivateParameter", 2);
    EXPECT_TRUE(writes().empty()) << "the current item";
    EXPECT_EQ(Visible(gui, 4), shown) << "and no page change";
    PagesGui::CallSlot<void(int)>(group, "ActivateParameter", 3);
    // Item 3 differs from the held item 2, so a full gesture is written and the page follows.
    EXPECT_EQ(writes(), (std::vector<std::string>{"begin 4", "set 4 1.000000 notify", "end 4"}));
    EXPECT_EQ(Visible(gui, 4), "0001");
    // The item changes behind the group's back. RefreshParameter has to read it and open page 1
    // without writing anything back.
    parameter.mItemIndex = 1;
    PagesGui::CallSlot<void()>(group, "RefreshParameter");
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(Visible(gui, 4), "0100") << "the parameter's current item";
    // The default and the item disagree on purpose: 0.25 scaled to four items would be 0.75,
    // rounded to page 1, while the item says 3. Seeing page 3 proves that the group reads the
    // parameter again after the write instead of converting the default itself.
    parameter.mDefault = 0.25f;
    parameter.mItemIndex = 3; // what the parameter reads after the write
    PagesGui::CallSlot<void()>(group, "ResetParameter");
    EXPECT_EQ(writes(), (std::vector<std::string>{"begin 4", "set 4 0.250000 notify", "end 4"}));
    EXPECT_EQ(Visible(gui, 4), "0001") << "the current item once reset";
}

TEST(TabbedGroupControlledPages, OnOffAndAllOffClicksWriteTheirItems)
{
    {
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Tabs(1), Group("tabbed_group", "", R"(<controller control="t0" component="p0" component_off="off"/>
            <default param="101"/>)")))
            << gui.Error();
        // Puts the parameter at its lowest value before the clicks; what the button shows at that
        // point is not assumed.
        gui.Builder().mTable.SetValue(kFourItems, 0.0f);
        PagesGui::Click(Tab(gui, 0));
        // With a single toggle the two states write the ends of the range, 1 for on and 0 for off,
        // although this parameter has four items. The expected value is taken from the button
        // after the click.
        EXPECT_FLOAT_EQ(gui.Builder().mTable.Find(kFourItems)->mValue, Tab(gui, 0).GetToggleState() ? 1.0f : 0.0f);
        const bool on = Tab(gui, 0).GetToggleState();
        PagesGui::Click(Tab(gui, 0));
        EXPECT_NE(Tab(gui, 0).GetToggleState(), on);
        // The second click must write the opposite end, so both directions are covered whichever
        // came first.
        EXPECT_FLOAT_EQ(gui.Builder().mTable.Find(kFourItems)->mValue, on ? 0.0f : 1.0f);
        gui.Builder().mTable.SetValue(kFourItems, 1.0f);
        EXPECT_TRUE(gui.Component("p0").isVisible());
        EXPECT_FALSE(gui.Component("off").isVisible());
    }
    PagesGui gui;
    // Two pages on a four-item parameter build here because the item count check is off by
    // default; the test of that check switches it on through the debug flags.
    ASSERT_TRUE(gui.Build(Tabs(2), Group("tabbed_group", R"(all-off-idx="0")", Controllers(2) + R"(<default param="101"/>)")))
        << gui.Error();
    // The value 1 / 3 is item 1, which makes page 1 active so that the click below switches it
    // off.
    gui.Builder().mTable.SetValue(kFourItems, 1.0f / 3.0f);
    EXPECT_EQ(Visible(gui, 2), "01");
    PagesGui::Click(Tab(gui, 1)); // the active tab switches off
    // The fallback page goes to the parameter too: item 0 is written as 0. Without that write the
    // page and the parameter would disagree.
    EXPECT_FLOAT_EQ(gui.Builder().mTable.Find(kFourItems)->mValue, 0.0f);
    EXPECT_EQ(Visible(gui, 2), "10");
}

TEST(TabbedGroupControlledPages, NoChangeAfterInitFreezesThePageAgainstTheParameter)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Tabs(4), Group("tabbed_group", R"(no-change-after-init="true")",
                                         Controllers(4) + R"(<default param="101"/>)")))
        << gui.Error();
    auto& group = gui.Action<TabbedGroupControlled>("g");
    // The freeze is expected of a loaded group, so the state is asserted before trying to move the
    // page.
    ASSERT_TRUE(group.IsLoaded());
    gui.Builder().mTable.SetValue(kFourItems, 1.0f);
    PagesGui::CallSlot<void(int)>(group, "SetActive", 2);
    // Checks two attempts at once: neither the parameter at item 3 nor the slot asking for page 2
    // has moved the group from page 0.
    EXPECT_EQ(Visible(gui, 4), "1000");
    PagesGui::Click(Tab(gui, 2)); // clicks still move the page
    EXPECT_EQ(Visible(gui, 4), "0010");
}

TEST(TabbedGroupControlledPages, AButtonOfSeveralPagesChangesEveryPageBeforeWriting)
{
    PagesGui gui;
    // Tab t1 appears in two controllers, so one click on it selects page 1 and then page 2.
    ASSERT_TRUE(gui.Build(Tabs(3), Group("tabbed_group", "", R"(<controller control="t0" component="p0"/>
        <controller control="t1" component="p1"/><controller control="t1" component="p2"/><default param="4"/>)"),
                          [](WidgetTestBuilder& builder) { builder.mParameters.mRecordGestures = true; }))
        << gui.Error();
    auto& group = gui.Action<TabbedGroupControlled>("g");
    std::vector<std::string>& journal = gui.Builder().mParameters.mJournal;
    // The listener writes into the same journal as the parameter. That shared list is what makes
    // the order between page signals and parameter writes visible.
    const auto connection =
        test::ListenTo<void(int)>(group, "SwitchVisibleByClick",
                                  [&journal](int page) { journal.push_back("page " + std::to_string(page)); });
    journal.clear();
    PagesGui::Click(Tab(gui, 1));
    std::vector<std::string> order;
    // The set lines are left out because this test is about order, not values.
    for (const std::string& line : journal)
        if (line.starts_with("page") || line.starts_with("begin") || line.starts_with("end"))
            order.push_back(line);
    // Both pages change before the first gesture opens, then each page gets a complete gesture of
    // its own. Writing inside the page loop would instead give page 1, begin, end, page 2, begin,
    // end.
    EXPECT_EQ(order, (std::vector<std::string>{"page 1", "page 2", "begin 4", "end 4", "begin 4", "end 4"}));
}

TEST(TabbedGroupControlledPages, AParameterNamingNoPageStopsTheBuildButIsOnlyLoggedOnceLoaded)
{
    {
        PagesGui gui;
        // The callback sets the value before the group is built, so the group meets item 3 with
        // pages 0 and 1 alone and the build is refused.
        EXPECT_FALSE(gui.Build(Tabs(2), Group("tabbed_group", "", Controllers(2) + R"(<default param="101"/>)"),
                               [](WidgetTestBuilder& builder) { builder.mTable.SetValue(kFourItems, 1.0f); }));
        ExpectLocatedText(gui.Error(), "Idx 3 not valid for tabbed button group g", "actions/TabbedGroup");
    }
    PagesGui gui;
    // Starts from 1 / 3, which is item 1 and a valid page, so this group loads and the bad value
    // arrives afterwards.
    ASSERT_TRUE(gui.Build(Tabs(2), Group("tabbed_group", "", Controllers(2) + R"(<default param="101"/>)"),
                          [](WidgetTestBuilder& builder) { builder.mTable.SetValue(kFourItems, 1.0f / 3.0f); }))
        << gui.Error();
    EXPECT_EQ(Visible(gui, 2), "01");
    LogCapture log({"gui"});
    // The same error that stops a build must not escape from a running group, since it would reach
    // whoever changed the parameter.
    EXPECT_NO_THROW(gui.Builder().mTable.SetValue(kFourItems, 1.0f));
    const std::string message = "Idx 3 not valid for tabbed button group g";
    const std::vector<std::string> lines = log.Lines();
    // Searches for the message inside each line because the logged line has text around it, so
    // comparing whole lines would fail.
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const std::string& text) { return text.find(message) != std::string::npos; });
    // An assertion that ends the test, because the iterator is dereferenced next and that would be
    // undefined behaviour at the end of the list.
    ASSERT_NE(line, lines.end()) << ::testing::PrintToString(lines);
    // Cuts off what precedes the message and then the trailing line breaks, leaving the message
    // with its source location, the same shape that gui.Error() has for ExpectLocatedText.
    std::string logged = line->substr(line->find(message));
    while (!logged.empty() && logged.back() == '\n')
        logged.pop_back();
    ExpectLocatedText(logged, message, "actions/TabbedGroup");
    EXPECT_EQ(Visible(gui, 2), "01");
}

TEST(TabbedGroupControlledPages, TheParameterCheckCountsItemsAgainstPages)
{
    struct Case
    {
        int pages;
        const char* message;
    };
    // Three pages are counted against the four items directly. A single page acts as an on/off
    // pair, so there the check expects two items whatever the page count says.
    const Case cases[] = {
        {3, "There is not as many parameter id as buttons in the tabbed group 'g'. comp: 3 param: 4"},
        {1, "Parameter used for tabbed group 'g' with 2 elements should have 2 items instead of 4"},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        // The debug flags switch this check on. Other tests bind two pages to the same four-item
        // parameter without them and build successfully.
        EXPECT_FALSE(gui.Build(Tabs(3), Group("tabbed_group", "", Controllers(c.pages) + R"(<default param="101"/>)"),
                               [](WidgetTestBuilder& builder) { builder.SetDebugFlags(2); }))
            << c.pages;
        ExpectLocatedSomewhere(gui.Error(), c.message);
    }
}

// ---- the sliding group ----

struct Position
{
    int x, y;
    // The defaulted comparison lets EXPECT_EQ compare both coordinates at once.
    bool operator==(const Position&) const = default;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as Position. A failure then prints (-10, 0) instead of raw bytes.
void PrintTo(const Position& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
// The position is relative to the parent, so a page at rest reads (0, 0) and a sliding one shows
// its offset directly.
Position At(PagesGui& gui, int page)
{
    const auto& c = gui.Component("p" + std::to_string(page));
    return {c.getX(), c.getY()};
}

// Four pages by default, one for each item of parameter 101, so every value of that parameter
// names an existing page.
std::string Sliding(const std::string& attributes, int pages = 4)
{
    return Group("sliding_tabbed_group", attributes, Controllers(pages) + R"(<default param="101"/>)");
}

TEST(SlidingTabbedGroup, ASlideStepsBothPagesAndSignalsAtItsEnd)
{
    struct Case
    {
        const char* what;
        std::string attributes;
        float value; // of the parameter, from page 0
        int to;
        Position fromAtTick1, toAtTick1;
    };
    // Offsets after one of ten steps: a 100 wide page moves 10, an 80 high page moves 8, and the
    // incoming page stays one full page away from the outgoing one. InQuad turns 0.1 into 0.01, so
    // it moves 1. With circular order, 0 to 3 is one step back across the wrap, so the signs are
    // reversed.
    const Case cases[] = {
        {"forward, horizontal", R"(time-ms="500" horizontal-sliding="1")", 1.0f / 3.0f, 1, {-10, 0}, {90, 0}},
        {"forward, horizontal, eased", R"(time-ms="500" horizontal-sliding="1" easing="InQuad")", 1.0f / 3.0f, 1,
         {-1, 0}, {99, 0}},
        {"forward, vertical", R"(time-ms="500")", 1.0f / 3.0f, 1, {0, -8}, {0, 72}},
        {"circular 0 to 3 goes backward", R"(time-ms="500" horizontal-sliding="1" circular-order="1")", 1.0f, 3,
         {10, 0}, {-90, 0}},
        {"circular backward, vertical", R"(time-ms="500" circular-order="1")", 1.0f, 3, {0, 8}, {0, -72}},
        {"0 to 3 without circular order goes forward", R"(time-ms="500" circular-order="0")", 1.0f, 3, {0, -8},
         {0, 72}},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Tabs(4), Sliding(c.attributes))) << gui.Error();
        auto& group = gui.Action<SlidingTabbedGroupControlled>("g");
        // The tick numbers below depend on ten steps for 500 ms, so the test stops here if the
        // tick length changes.
        ASSERT_EQ(group.GetStepCount(), 10) << c.what;
        EXPECT_EQ(Visible(gui, 4), "1000") << c.what;
        gui.RecordSignals(group);

        gui.Builder().mTable.SetValue(kFourItems, c.value);
        ASSERT_TRUE(group.IsSliding()) << c.what;
        // The timer's callback is called by hand, which makes each step exact and needs neither
        // waiting nor a running message loop.
        group.timerCallback();
        EXPECT_EQ(At(gui, 0), c.fromAtTick1) << c.what;
        EXPECT_EQ(At(gui, c.to), c.toAtTick1) << c.what;
        // The incoming page is already open on the first tick, otherwise the slide would uncover
        // an empty area.
        EXPECT_TRUE(gui.Component("p" + std::to_string(c.to)).isVisible()) << c.what;
        for (int tick = 2; tick < 10; ++tick)
            group.timerCallback();
        // Ticks 2 to 9 move the pages silently; a listener hears nothing until the last step.
        EXPECT_TRUE(gui.TakeSignals().empty()) << c.what;
        group.timerCallback(); // tick 10: the old page's index, the old page closes
        // The index is that of the page that closed, 0, not of the page that arrived.
        // ChangeFinished is held back until the tick after.
        EXPECT_EQ(gui.TakeSignals(), (Signals{"SwitchVisible(0)", "ChangeFinishedForComponent(0)"})) << c.what;
        EXPECT_FALSE(gui.Component("p0").isVisible()) << c.what;
        group.timerCallback(); // one tick later
        EXPECT_EQ(gui.TakeSignals(), (Signals{"ChangeFinished"})) << c.what;
        EXPECT_EQ(At(gui, c.to), (Position{0, 0})) << c.what;
        EXPECT_FALSE(group.IsSliding()) << c.what;
        // The page that arrived becomes the starting page, ready for the next slide.
        EXPECT_EQ(group.GetFromPage(), c.to) << c.what;
    }
}

TEST(SlidingTabbedGroup, TheFirstPlacementShowsTheParameterPageAtOnce)
{
    PagesGui gui;
    // The value is set before the build: 2 / 3 is item 2, so the group starts on page 2 instead of
    // changing to it.
    ASSERT_TRUE(gui.Build(Tabs(4), Sliding(R"(time-ms="500")"),
                          [](WidgetTestBuilder& builder) { builder.mTable.SetValue(kFourItems, 2.0f / 3.0f); }))
        << gui.Error();
    auto& group = gui.Action<SlidingTabbedGroupControlled>("g");
    EXPECT_EQ(Visible(gui, 4), "0010");
    // The first placement sets the tab buttons as well, which a later slide does not do.
    EXPECT_EQ(Toggles(gui, 4), "0010");
    EXPECT_EQ(group.GetFromPage(), 2);
    EXPECT_FALSE(group.IsSliding());
}

TEST(SlidingTabbedGroup, CircularFromTheLastPageToTheFirstGoesForwardAndLeavesTheTabsAlone)
{
    PagesGui gui;
    // Starts at item 3 so that the change to item 0 crosses the wrap in the other direction: with
    // circular order the page after the last is the first, and the slide goes forward.
    ASSERT_TRUE(gui.Build(Tabs(4), Sliding(R"(time-ms="500" horizontal-sliding="1" circular-order="1")"),
                          [](WidgetTestBuilder& builder) { builder.mTable.SetValue(kFourItems, 1.0f); }))
        << gui.Error();
    auto& group = gui.Action<SlidingTabbedGroupControlled>("g");
    ASSERT_EQ(group.GetFromPage(), 3);
    ASSERT_EQ(Toggles(gui, 4), "0001");
    gui.Builder().mTable.SetValue(kFourItems, 0.0f);
    ASSERT_TRUE(group.IsSliding());
    group.timerCallback();
    EXPECT_EQ(At(gui, 3), (Position{-10, 0})) << "the old page leaves to the left";
    EXPECT_EQ(At(gui, 0), (Position{90, 0}));
    // Ten steps plus the closing tick make eleven, and the first was already done above.
    for (int tick = 2; tick <= 11; ++tick)
        group.timerCallback();
    EXPECT_FALSE(group.IsSliding());
    EXPECT_EQ(group.GetFromPage(), 0);
    EXPECT_EQ(Toggles(gui, 4), "0001") << "a slide leaves the tab buttons as they are";
}

TEST(SlidingTabbedGroup, AChangeDuringASlideRedirectsItFromTickZero)
{
    PagesGui gui;
    // Without circular order, going from page 1 to page 2 is a forward slide, which gives the
    // offset checked at the end.
    ASSERT_TRUE(gui.Build(Tabs(4), Sliding(R"(time-ms="500" horizontal-sliding="1")"))) << gui.Error();
    auto& group = gui.Action<SlidingTabbedGroupControlled>("g");
    gui.Builder().mTable.SetValue(kFourItems, 1.0f / 3.0f);
    // Three of ten steps put the first slide well under way, with page 1 not yet at rest, when the
    // parameter changes again.
    for (int tick = 0; tick < 3; ++tick)
        group.timerCallback();
    gui.Builder().mTable.SetValue(kFourItems, 0.5f);
    EXPECT_EQ(group.GetFromPage(), 1) << "the page sliding in slides out now";
    EXPECT_EQ(group.GetToPage(), 2);
    // The tick count starts over, so the new slide gets its full ten steps and does not inherit
    // the three already made.
    EXPECT_EQ(group.GetTick(), 0);
    EXPECT_TRUE(group.IsSliding());
    group.timerCallback();
    // One step into the new slide page 2 stands at 90, exactly as in a slide that started from
    // rest.
    EXPECT_EQ(At(gui, 2), (Position{90, 0}));
}

TEST(SlidingTabbedGroup, ASlideShorterThanOneTickSwitchesAtOnce)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Tabs(4), Sliding(R"(time-ms="30")"))) << gui.Error();
    auto& group = gui.Action<SlidingTabbedGroupControlled>("g");
    // 30 ms gives zero steps, the case where a fraction computed as tick over step count would
    // divide by zero. The group has to switch without a slide.
    ASSERT_EQ(group.GetStepCount(), 0);
    gui.RecordSignals(group);
    gui.Builder().mTable.SetValue(kFourItems, 0.5f);
    EXPECT_FALSE(group.IsSliding());
    EXPECT_EQ(Visible(gui, 4), "0010");
    EXPECT_EQ(At(gui, 2), (Position{0, 0}));
    // The signals a slide spreads over its last two ticks arrive together here, in the same order
    // and still with the index of the old page.
    EXPECT_EQ(gui.TakeSignals(), (Signals{"SwitchVisible(0)", "ChangeFinishedForComponent(0)", "ChangeFinished"}));
}

/// Tabs t0..t3 over blurable pages p0..p3 of 100 x 80.
std::string BlurablePages()
{
    // Same tabs and page sizes as Tabs(4), so offsets and step counts carry over, but with pages
    // that can blur.
    std::string text;
    for (int i = 0; i < 4; ++i)
    {
        const std::string n = std::to_string(i);
        text += R"(<button title="t)" + n + R"(" x=")" + std::to_string(30 * i) + R"(" y="0" w="24" h="20"/>)";
        text += R"(<blurable-component title="p)" + n + R"(" x="0" y="0" w="100" h="80"/>)";
    }
    return text;
}

// The reference cast throws std::bad_cast for a page that cannot blur, so a document built from
// Tabs fails here at once.
BlurableComponent& BlurOf(PagesGui& gui, int page)
{
    return dynamic_cast<BlurableComponent&>(gui.Component("p" + std::to_string(page)));
}

TEST(SlidingTabbedGroup, BothPagesBlurByTheEasedStepUntilTheSlideEnds)
{
    struct Case
    {
        const char* attributes;
        BlurableComponent::BlurMode mode;
        float length; // the width or height the blur runs along
    };
    for (const Case& c : {Case{R"(time-ms="500" horizontal-sliding="1")", BlurableComponent::kHorizontal, 100.0f},
                          Case{R"(time-ms="500")", BlurableComponent::kVertical, 80.0f}})
    {
        SCOPED_TRACE(c.attributes);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(BlurablePages(), Sliding(c.attributes))) << gui.Error();
        auto& group = gui.Action<SlidingTabbedGroupControlled>("g");
        gui.Builder().mTable.SetValue(kFourItems, 1.0f / 3.0f);
        // Forward from a last eased value of 1: the first step blurs by |0.1 - 1|, the next by 0.1.
        const float steps[] = {0.9f, 0.1f};
        for (const float step : steps)
        {
            group.timerCallback();
            for (const int page : {0, 1})
            {
                EXPECT_EQ(BlurOf(gui, page).GetBlurMode(), c.mode) << page;
                // The size is 0.04 times the progress made in this step times the length.
                // Horizontally that is 0.04 * 0.9 * 100 = 3.6 on the first tick and 0.04 * 0.1 *
                // 100 = 0.4 on the second; vertically 2.88 and 0.32.
                EXPECT_NEAR(BlurOf(gui, page).GetBlurSize(), 0.04f * step * c.length, 1e-4f) << page;
            }
        }
        // Stops at tick 10, one before the closing tick, to show that the blur ends with the
        // movement and not with ChangeFinished.
        for (int tick = 3; tick <= 10; ++tick)
            group.timerCallback();
        EXPECT_EQ(BlurOf(gui, 0).GetBlurMode(), BlurableComponent::kNoBlur) << "ended at the step count";
        EXPECT_EQ(BlurOf(gui, 1).GetBlurMode(), BlurableComponent::kNoBlur);
    }
}

TEST(SlidingTabbedGroup, ARedirectEndsTheBlurOfThePageSlidingOut)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(BlurablePages(), Sliding(R"(time-ms="500" horizontal-sliding="1")"))) << gui.Error();
    auto& group = gui.Action<SlidingTabbedGroupControlled>("g");
    gui.Builder().mTable.SetValue(kFourItems, 1.0f / 3.0f);
    group.timerCallback();
    group.timerCallback();
    // No tick follows before the checks, so clearing page 0 must be done by the redirect itself.
    // Page 0 has no part in the new slide, and no later step would touch its blur.
    gui.Builder().mTable.SetValue(kFourItems, 0.5f);
    EXPECT_EQ(BlurOf(gui, 0).GetBlurMode(), BlurableComponent::kNoBlur);
    EXPECT_EQ(BlurOf(gui, 1).GetBlurMode(), BlurableComponent::kHorizontal) << "it slides on, now outwards";
}

// ---- the resizable groups ----

TEST(ResizableTabbedGroupPages, TheBaseTakesThePageSizePlusItsMargins)
{
    const std::string components = R"(<smartcomponent title="base" x="5" y="5" w="10" h="10"/>
        <button title="t0" x="0" y="0" w="20" h="20"/><button title="t1" x="30" y="0" w="20" h="20"/>
        <smartcomponent title="p0" x="0" y="0" w="300" h="200"/><smartcomponent title="p1" x="0" y="0" w="500" h="100"/>)";
    PagesGui gui;
    // The two margins differ, so mixing up width and height would show. The flag value 3 makes the
    // base follow in both directions.
    ASSERT_TRUE(gui.Build(components, Group("resizable_tabbed_group",
                                            R"(base-component="base" base-w="20" base-h="40" resize-flags="3")",
                                            Controllers(2))))
        << gui.Error();
    auto& group = gui.Action<ResizableTabbedGroup>("g");
    PagesGui::Click(Tab(gui, 1));
    // Page 1 is 500 x 100, plus the margins 20 and 40 this gives 520 x 140. The base keeps its own
    // corner at (5, 5).
    EXPECT_EQ(gui.Component("base").getBounds(), juce::Rectangle<int>(5, 5, 520, 140));
    PagesGui::Click(Tab(gui, 0));
    EXPECT_EQ(gui.Component("base").getBounds(), juce::Rectangle<int>(5, 5, 320, 240));
    // The page shown grows: the base follows; a hidden page does not move it.
    gui.Component("p0").setSize(300, 210);
    // The group reacts to the resize without any click: 210 + 40 = 250.
    EXPECT_EQ(gui.Component("base").getHeight(), 250);
    gui.Component("p1").setSize(500, 10);
    // Following the hidden page would have given 10 + 40 = 50.
    EXPECT_EQ(gui.Component("base").getHeight(), 250);

    gui.Root().DeleteChild(&gui.Component("base"));
    // The group must forget the deleted base, since the next page change would otherwise resize a
    // component that no longer exists.
    EXPECT_EQ(group.GetBaseComponent(), nullptr);
    PagesGui::Click(Tab(gui, 1)); // the pages still work
    EXPECT_TRUE(gui.Component("p1").isVisible());
}

// The margins and flags are expressions, truncated, read from the element alone: a predefined
// style gives none of them.
TEST(ResizableTabbedGroupPages, MarginsAndFlagsAreTruncatedExpressionsOfTheElementAlone)
{
    const std::string components = R"(<smartcomponent title="base" x="5" y="5" w="10" h="10"/>
        <button title="t0" x="0" y="0" w="20" h="20"/><button title="t1" x="30" y="0" w="20" h="20"/>
        <smartcomponent title="p0" x="0" y="0" w="300" h="200"/><smartcomponent title="p1" x="0" y="0" w="500" h="100"/>)";
    // Declared outside the loop because each build registers its root element, so it has to
    // outlive all of them.
    const XmlFixture style(R"(<style title="s" base-w="99" base-h="99" resize-flags="1"/>)");
    struct Case
    {
        const char* attributes;
        juce::Rectangle<int> fitted; // the base on page 1
    };
    // Worked values: 20.7 becomes 20, M is 40.9 and becomes 40, F is 3.9 and becomes 3, so page 1
    // gives 520 x 140. In the second case -0.5 becomes 0 and not -1, and F - 1 is 2.9 and becomes
    // 2, with which the height alone follows. In the third the style's 99 would show up as a
    // height of 199.
    const Case cases[] = {
        {R"(base-w="20.7" base-h="M" resize-flags="F")", {5, 5, 520, 140}},
        {R"(base-w="M - 20.2" base-h="-0.5" resize-flags="F - 1")", {5, 5, 10, 100}},
        {R"(predefined-style="s")", {5, 5, 10, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(components,
                              Group("resizable_tabbed_group", std::string(R"(base-component="base" )") + c.attributes,
                                    Controllers(2)),
                              [&](WidgetTestBuilder& builder)
                              {
                                  builder.GetShared().mDoubleConstants["M"] = 40.9;
                                  builder.GetShared().mDoubleConstants["F"] = 3.9;
                                  builder.GetShared().mPredefinedStyles["s"] = style.Root();
                              }))
            << gui.Error();
        PagesGui::Click(Tab(gui, 1));
        EXPECT_EQ(gui.Component("base").getBounds(), c.fitted);
    }
}

// The off component, once shown, sizes the base as a page does; a deleted component that is not
// the base takes the off component and the pages with it.
TEST(ResizableTabbedGroupPages, TheShownOffComponentIsWatchedAndADeletedPageIsForgotten)
{
    const std::string components = R"(<smartcomponent title="base" x="0" y="0" w="10" h="10"/>
        <button title="t0" x="0" y="0" w="20" h="20"/>
        <smartcomponent title="p0" x="0" y="0" w="300" h="200"/><smartcomponent title="off" x="0" y="0" w="100" h="50"/>)";
    // A static local can be named in the lambda below without being captured, however it is used
    // there. The number is an id for a table row the test adds itself.
    static constexpr int kTwoItems = 150;
    for (const bool controlled : {false, true})
    {
        SCOPED_TRACE(controlled ? "controlled" : "plain");
        PagesGui gui;
        ASSERT_TRUE(gui.Build(components,
                              Group("resizable_tabbed_group", R"(base-component="base" base-h="10")",
                                    std::string(R"(<controller control="t0" component="p0" component_off="off"/>)") +
                                        (controlled ? R"(<default param="150"/>)" : "")),
                              [](WidgetTestBuilder& builder) {
                                  // The row is added before the build because the default element
                                  // looks up parameter 150 while the group is created. Two items
                                  // match the on and off states.
                                  builder.mTable.mRows[kTwoItems] = {FakeParameter::Kind::Discrete, "OnOff", 2, 0.0f, 0.0f, {}};
                              }))
            << gui.Error();
        auto& group = gui.Action<TabbedGroup>("g");
        ASSERT_EQ(dynamic_cast<ResizableTabbedGroupControlled*>(&group) != nullptr, controlled);
        if (controlled)
        {
            // The parameter goes up before it goes down, so the second call is a real change to
            // off and does not depend on the value the row started with.
            gui.Builder().mTable.SetValue(kTwoItems, 1.0f);
            gui.Builder().mTable.SetValue(kTwoItems, 0.0f);
        }
        else
        {
            PagesGui::Click(Tab(gui, 0));
        }
        ASSERT_TRUE(gui.Component("off").isVisible());
        // The off component is 50 high and the margin is 10, so 60. The width stays out of it, as
        // no flags are given.
        ASSERT_EQ(gui.Component("base").getHeight(), 60);
        gui.Component("off").setSize(100, 70);
        EXPECT_EQ(gui.Component("base").getHeight(), 80) << "the off component is the one shown";
        gui.Component("p0").setSize(300, 250);
        // Following the hidden page would have given 250 + 10 = 260.
        EXPECT_EQ(gui.Component("base").getHeight(), 80) << "the hidden page";

        gui.Root().DeleteChild(&gui.Component("p0"));
        // Deleting the page component also drops the pointer to the off component, although that
        // one still exists. The base is treated apart and stays bound.
        EXPECT_EQ(group.GetOffComponent(), nullptr);
        EXPECT_TRUE(group.GetPages().empty());
        EXPECT_NE(dynamic_cast<ResizableTabbedGroupBase&>(group).GetBaseComponent(), nullptr) << "the base is kept";
    }
}

TEST(ResizableTabbedGroupPages, TheOffComponentSizesTheBaseOfASinglePage)
{
    // The page is 200 high and the off component 50, so the height of the base tells which of the
    // two it was fitted to.
    const std::string components = R"(<smartcomponent title="base" x="0" y="0" w="10" h="10"/>
        <button title="t0" x="0" y="0" w="20" h="20"/>
        <smartcomponent title="p0" x="0" y="0" w="300" h="200"/><smartcomponent title="off" x="0" y="0" w="100" h="50"/>)";
    PagesGui gui;
    ASSERT_TRUE(gui.Build(components, Group("resizable_tabbed_group", R"(base-component="base" base-h="10")",
                                            R"(<controller control="t0" component="p0" component_off="off"/>)")))
        << gui.Error();
    PagesGui::Click(Tab(gui, 0)); // off
    EXPECT_EQ(gui.Component("base").getHeight(), 60);
    EXPECT_EQ(gui.Component("base").getWidth(), 10) << "only the height follows by default";
    PagesGui::Click(Tab(gui, 0)); // on
    // 200 + 10 = 210: switching on fits the base to the page again, not to the size it had before.
    EXPECT_EQ(gui.Component("base").getHeight(), 210);
}

TEST(ResizableTabbedGroupPages, TheParameterBoundGroupFitsTheBaseToThePageOrTheOffComponent)
{
    const std::string components = R"(<smartcomponent title="base" x="0" y="0" w="10" h="10"/>
        <button title="t0" x="0" y="0" w="20" h="20"/>
        <smartcomponent title="p0" x="0" y="0" w="300" h="200"/><smartcomponent title="p1" x="0" y="0" w="30" h="20"/>
        <smartcomponent title="off" x="0" y="0" w="100" h="50"/>)";
    static constexpr int kTwoItems = 150;
    PagesGui gui;
    // The parameter-bound resizable group accepts a page of two components, which the unbound one
    // refuses in the list of refused documents. The base can follow just one of them, so the pages
    // are given clearly different sizes.
    ASSERT_TRUE(gui.Build(components,
                          Group("resizable_tabbed_group", R"(base-component="base" base-h="10" resize-flags="3")",
                                R"(<controller control="t0" component="p0,p1" component_off="off"/><default param="150"/>)"),
                          [](WidgetTestBuilder& builder) {
                              builder.mTable.mRows[kTwoItems] = {FakeParameter::Kind::Discrete, "OnOff", 2, 0.0f, 0.0f, {}};
                          }))
        << gui.Error();
    // The lookup by TabbedGroupControlled would also accept a group that does not resize, so the
    // concrete type is asserted separately.
    ASSERT_NE(dynamic_cast<ResizableTabbedGroupControlled*>(&gui.Action<TabbedGroupControlled>("g")), nullptr);
    gui.Builder().mTable.SetValue(kTwoItems, 1.0f);
    EXPECT_TRUE(gui.Component("p0").isVisible());
    // Fitted to p0, the first in the list: 300 x 200 plus a height margin of 10. The second
    // component would have given 30 x 30.
    EXPECT_EQ(gui.Component("base").getBounds(), juce::Rectangle<int>(0, 0, 300, 210)) << "the page's first component";
    gui.Builder().mTable.SetValue(kTwoItems, 0.0f);
    EXPECT_TRUE(gui.Component("off").isVisible());
    EXPECT_EQ(gui.Component("base").getBounds(), juce::Rectangle<int>(0, 0, 100, 60));
}

TEST(ResizableTabbedGroupPages, ABaseGivenLaterTakesItsOwnSizeForAMissingMarginAndIsWatched)
{
    // The frame's own size of 40 x 30 differs from every margin given below, so a fitted size
    // shows which one was used.
    const std::string components = R"(<smartcomponent title="frame" x="7" y="7" w="40" h="30"/>
        <button title="t0" x="0" y="0" w="20" h="20"/><button title="t1" x="30" y="0" w="20" h="20"/>
        <smartcomponent title="p0" x="0" y="0" w="300" h="200"/><smartcomponent title="p1" x="0" y="0" w="500" h="100"/>)";
    static constexpr int kTwoItems = 150;
    struct Case
    {
        bool controlled;
        int width, height; // the margins given
        juce::Rectangle<int> fitted; // the frame on page 1
    };
    // A margin of zero or less counts as not given and is replaced by the frame's own size: 0
    // gives 500 + 40 = 540, and -3 gives 100 + 30 = 130. Positive margins are added as they are.
    // This differs from the element's attributes, where a margin that truncates to 0 adds nothing.
    const Case cases[] = {
        {false, 0, 15, {7, 7, 540, 115}},
        {true, 0, 15, {7, 7, 540, 115}},
        {false, 5, -3, {7, 7, 505, 130}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.controlled << " " << c.width << " " << c.height);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(components,
                              Group("resizable_tabbed_group", R"(resize-flags="3")",
                                    Controllers(2) + (c.controlled ? R"(<default param="150"/>)" : "")),
                              [](WidgetTestBuilder& builder) {
                                  builder.mTable.mRows[kTwoItems] = {FakeParameter::Kind::Discrete, "OnOff", 2, 0.0f, 0.0f, {}};
                              }))
            << gui.Error();
        // Plain and bound groups share this base class for their resizing, so one pointer serves
        // both. It is reached by a cast from TabbedGroup, the type both can be looked up by.
        auto* group = dynamic_cast<ResizableTabbedGroupBase*>(&gui.Action<TabbedGroup>("g"));
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetBaseComponent(), nullptr);
        auto& frame = gui.Component("frame");
        group->SetBaseComponent(&frame, c.width, c.height);
        // Hides the difference between the two kinds: a bound group is driven by its parameter,
        // where the values 0 and 1 are the items 0 and 1 of two, and a plain group by a click.
        const auto selectPage = [&](int page) {
            if (c.controlled)
                gui.Builder().mTable.SetValue(kTwoItems, static_cast<float>(page));
            else
                PagesGui::Click(Tab(gui, page));
        };
        selectPage(1);
        EXPECT_EQ(frame.getBounds(), c.fitted);
        // The page shown grows: the frame follows; the hidden page does not move it.
        gui.Component("p1").setSize(500, 120);
        // Page 1 grew from 100 to 120, and the margin chosen when the base was set still applies,
        // so the frame grows by the same 20. The margin must not be taken again from the frame's
        // current size.
        EXPECT_EQ(frame.getHeight(), c.fitted.getHeight() + 20);
        gui.Component("p0").setSize(300, 10);
        EXPECT_EQ(frame.getHeight(), c.fitted.getHeight() + 20);

        gui.Root().DeleteChild(&frame);
        // A base set after the build needs the same deletion watch as one named in the document,
        // or the selection below would resize a deleted component.
        EXPECT_EQ(group->GetBaseComponent(), nullptr) << "the base is watched";
        selectPage(0);
        EXPECT_TRUE(gui.Component("p0").isVisible());
    }
}

TEST(TabbedGroupBinding, OnlyTheFirstDefaultChildDecidesTheParameterBinding)
{
    static constexpr int kTwoItems = 150;
    // The first entry names std::pair so that the list's type can be deduced; the second can then
    // be a bare braced pair.
    for (const auto& [defaults, bound] : {std::pair{R"(<default idx="1"/><default param="150"/>)", false},
                                          {R"(<default param="150"/><default idx="1"/>)", true}})
    {
        SCOPED_TRACE(defaults);
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Tabs(2), Group("tabbed_group", "", Controllers(2) + defaults),
                              [](WidgetTestBuilder& builder) {
                                  builder.mTable.mRows[kTwoItems] = {FakeParameter::Kind::Discrete, "OnOff", 2, 0.0f, 0.0f, {}};
                              }))
            << gui.Error();
        TabbedGroup& group = gui.Action<TabbedGroup>("g");
        // The lookup by base type works for both kinds, and the cast then tells which one the
        // builder created.
        EXPECT_EQ(dynamic_cast<TabbedGroupControlled*>(&group) != nullptr, bound);
        // The page is compared for the unbound group alone, where a result of "01" also shows that
        // the later param element did not take over.
        if (!bound)
        {
            EXPECT_EQ(Visible(gui, 2), "01") << "the first default's index";
        }
    }
}

// ---- refused documents ----

TEST(TabbedGroupBadXml, RefusedDocumentsStopTheBuildWithTheirTexts)
{
    struct Case
    {
        const char* what;
        std::string actions;
        std::string message;
        std::string location = {}; // empty: checked only for being located
    };
    // All documents are built over Tabs(2), so the names t0, t1, p0, p1 and off exist and each
    // refusal comes from the one thing its label names. The default without idx counts as index -1
    // and is refused because the default is applied on show; with that switched off the same
    // element is ignored.
    const Case cases[] = {
        {"a control that is no button",
         Group("tabbed_group", "", R"(<controller control="p1" component="p0"/>)"),
         "Controller (p1) on group g should be a ButtonBase object (button, ibutton)"},
        {"a sliding page of two components",
         Group("sliding_tabbed_group", "", R"(<controller control="t0" component="p0,p1"/><default param="101"/>)"),
         "SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:g"},
        {"exclusive attributes", Group("tabbed_group", R"(bring-to-front="true" close-instead-of-open="1")", Controllers(2)),
         "Attributes bring-to-front and close-instead-of-open are exclusives"},
        {"a default without idx", Group("tabbed_group", "", Controllers(2) + "<default/>"),
         "Idx -1 not valid for tabbed button group g", "actions/TabbedGroup"},
        {"a page after the off component",
         Group("tabbed_group", "", R"(<controller control="t0" component="p0" component_off="off"/>
             <controller control="t1" component="p1"/>)"),
         "Cannot add another connection when using a tabbed group controlled by one toggle for component g",
         "actions/TabbedGroup"},
        {"a control naming no component", Group("tabbed_group", "", R"(<controller control="nothere" component="p0"/>)"),
         "Widget (nothere) not found on node g"},
        {"a page component naming no component",
         Group("tabbed_group", "", R"(<controller control="t0" component="p0,nothere"/>)"),
         "[g] Mandatory component nothere not found."},
        {"a resizable page of two components",
         Group("resizable_tabbed_group", "", R"(<controller control="t0" component="p0,p1"/>)"),
         "ResizableTabbedGroup can only deal with 1 component per controller. Name:g"},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        EXPECT_FALSE(gui.Build(Tabs(2), c.actions)) << c.what;
        {
            SCOPED_TRACE(::testing::Message() << c.what);
            // Texts with a known source file are checked against it. The others need just the
            // message with some location, so moving that code to another file does not break them.
            if (c.location.empty())
            {
                ExpectLocatedSomewhere(gui.Error(), c.message);
            }
            else
            {
                ExpectLocatedText(gui.Error(), c.message, c.location);
            }
        }
    }
}

} // namespace
