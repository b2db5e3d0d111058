/*
 * Checks how a dispatcher holding several browsers keeps one of them active, sends slot calls and
 * key presses to it, and passes on signals and closing from it. Each test builds a small layout
 * from markup through the fixture, then drives the dispatcher by direct calls, by slots looked up
 * by name, or by changing the bytes of the bound parameter and asking for a view update. Results
 * are read back from the active index, the browsers' nodes, visibility and listeners, the log, and
 * a list of reported index changes. Build has to succeed before mDispatcher is used, and a slot or
 * signal is created before it is called or fetched.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBDispatcher.h"

#include "helpers/MemoryBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{
namespace
{

using test::MemoryBrowserGui;

class MCBDispatcherTest : public ::testing::Test
{
protected:
    // Browsers "first", "second" and, with `twin`, another "second", over the default tree,
    // inside dispatcher "d" bound to parameter 20.
    std::string Build(const std::string& attributes, bool twin = false)
    {
        // Only "first" gets a default item. The slot and key test needs a marked node there to
        // step away from and return to.
        const std::string browsers =
            R"(<test-mcbbrowser title="first" x="0" y="0" w="600" h="300" default-item="Keys/Piano"/>)"
            R"(<test-mcbbrowser title="second" x="0" y="0" w="600" h="300"/>)" +
            std::string(twin ? R"(<test-mcbbrowser title="third" x="0" y="0" w="600" h="300"/>)" : "");
        // The attributes go into the opening tag as they are, so a caller passes whole attribute
        // text such as default-browser="first", or an empty string for no active browser. The
        // result is an error text, empty on success, which is why tests compare it with "".
        const std::string error = mGui.BuildComponents(
            R"(<MCBDispatcher title="d" x="0" y="0" w="600" h="300" selected-item="20" )" + attributes + ">" + browsers +
            "</MCBDispatcher>");
        if (!error.empty())
            return error;
        // The cast gives null both when nothing is found and when "d" is of another type. Either
        // way the test stops on a readable message instead of using a null pointer.
        mDispatcher = dynamic_cast<MCBDispatcher*>(mGui.mBuilder->FindComponent("d"));
        if (!mDispatcher)
            return "no dispatcher";
        // The builder refuses twin names: the third takes the second's name afterwards.
        if (twin)
            mDispatcher->GetBrowsers()[2]->setName("second");
        return "";
    }

    // The ASSERT macros return from the function they stand in, so this helper must return void,
    // and a failure here does not by itself end the calling test.
    void ListenToActiveChanges()
    {
        ASSERT_TRUE(mDispatcher->CreateSignal("ActiveBrowserChanged"));
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mDispatcher->GetSignal("ActiveBrowserChanged", entry));
        // The entry holds a pointer to the signal in a boost::any. The cast must name the exact
        // signature, void(int), or it throws bad_any_cast.
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect([this](int index) {
            mChanges.push_back(index);
        });
    }

    MemoryBrowserGui mGui;
    // Not owned: the component lives in the tree under mGui.mRoot. Each Build sets the pointer
    // anew, and a test that destroys "d" must stop using it.
    MCBDispatcher* mDispatcher = nullptr;
    // Indices in the order they were reported. Changes made before ListenToActiveChanges are
    // missing, so the moment of that call decides what a test expects here.
    std::vector<int> mChanges;
};

TEST_F(MCBDispatcherTest, NoDefaultBrowserLogsForwardedCalls)
{
    LogCapture log({"gui"});
    ASSERT_EQ(Build(""), "");
    ASSERT_EQ(mDispatcher->GetBrowsers().size(), 2u);
    EXPECT_FALSE(mDispatcher->GetActiveIndex().has_value());
    ASSERT_TRUE(mDispatcher->CreateSlot("Next"));
    EXPECT_EQ(mDispatcher->GetActiveBrowser(), nullptr);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "d has no active browser."));
    // Both browsers report to the dispatcher even though none is active. Picking out the active
    // one's signals is left to the dispatcher, not to who is registered.
    for (IMCBBrowser* browser : mDispatcher->GetBrowsers())
        EXPECT_EQ(browser->GetListener(), mDispatcher);
}

TEST_F(MCBDispatcherTest, ActivationByIndexNameAndParameter)
{
    ASSERT_EQ(Build(R"(default-browser="first")", true), "");
    ListenToActiveChanges();
    EXPECT_EQ(mDispatcher->GetActiveIndex(), 0u);
    mDispatcher->SetActiveBrowser(0);
    EXPECT_TRUE(mChanges.empty()) << "reselecting the active index is silent";

    mDispatcher->SetActiveBrowserByName("second");
    EXPECT_EQ(mDispatcher->GetActiveIndex(), 2u) << "the later of two browsers of one name";
    // The name lookup does not stop at its first match. From index 0 it activates 1, then 2, and
    // each step is reported, hence two entries for one call.
    EXPECT_EQ(mChanges, (std::vector<int>{1, 2}));
    EXPECT_FALSE(mDispatcher->GetBrowsers()[0]->isVisible());
    EXPECT_TRUE(mDispatcher->GetBrowsers()[2]->isVisible());

    // The parameter names an entry of the first browser's tree; a part of a path or a path
    // beyond an entry names none.
    auto& controller = static_cast<DeclarativeUI::RecordingController&>(mDispatcher->GetParameterControllerAt(0));
    // Index 2 is active during both rounds, so a false match in the first browser's tree would
    // show as a jump to 0.
    for (const std::string partial : {"Drums/Sn", "Drums/Snare/x"})
    {
        controller.mData.assign(partial.begin(), partial.end());
        // Writing mData tells the dispatcher nothing. The update call with 20, the parameter bound
        // in Build, makes it read the text.
        mDispatcher->UpdateViewFromModel(20);
        EXPECT_EQ(mDispatcher->GetActiveIndex(), 2u) << partial;
    }
    const std::string path = "Drums/Snare";
    controller.mData.assign(path.begin(), path.end());
    mDispatcher->UpdateViewFromModel(20);
    // The browsers share the same default tree, yet the first one wins here, while the lookup by
    // name ends on the last match.
    EXPECT_EQ(mDispatcher->GetActiveIndex(), 0u);
    controller.mData.clear();
    mDispatcher->UpdateViewFromModel(20);
    const std::string unknown = "Nowhere/Else";
    controller.mData.assign(unknown.begin(), unknown.end());
    mDispatcher->UpdateViewFromModel(20);
    EXPECT_EQ(mDispatcher->GetActiveIndex(), 0u) << "empty and unknown texts change nothing";
}

TEST_F(MCBDispatcherTest, ABrowserOutlivingItsDispatcherLosesItsListener)
{
    ASSERT_EQ(Build(R"(default-browser="first")"), "");
    // Detaching hands ownership to the test, so the browser can live on after the dispatcher. It
    // keeps the dispatcher as its listener until the dispatcher itself goes.
    std::unique_ptr<DeclarativeUI::SmartComponent> kept = mDispatcher->DetachChild("second", false);
    auto* browser = dynamic_cast<IMCBBrowser*>(kept.get());
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->GetListener(), mDispatcher);
    // Resetting the returned pointer destroys the dispatcher at once. It must clear the listener
    // of a browser that is no longer its child too, or that browser would keep a dangling pointer.
    mGui.mRoot.DetachChild("d", true).reset();
    mDispatcher = nullptr;
    EXPECT_EQ(browser->GetListener(), nullptr);
}

TEST_F(MCBDispatcherTest, OnlyTheActiveBrowsersSignalsAreForwarded)
{
    LogCapture log({"gui"});
    ASSERT_EQ(Build(R"(default-browser="first")"), "");
    ASSERT_TRUE(mDispatcher->CreateSignal("ItemNameChanged"));
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mDispatcher->GetSignal("ItemNameChanged", entry));
    std::vector<std::string> names;
    boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value)->connect(
        [&names](const std::string& text) { names.push_back(text); });

    IMCBBrowser& first = *mDispatcher->GetBrowsers()[0];
    IMCBBrowser& second = *mDispatcher->GetBrowsers()[1];
    // Both browsers select a node, but "first" is active, so only "Organ" arrives and "Kick" is
    // dropped.
    first.SelectNode(first.GetRoot()->FindByPath("Keys/Organ"), false, false);
    second.SelectNode(second.GetRoot()->FindByPath("Drums/Kick"), false, false);
    EXPECT_EQ(names, (std::vector<std::string>{"Organ"}));

    // The sender is the active browser, so the call is not filtered out. It fails because no
    // signal called "Other" was created on the dispatcher, and that is logged.
    mDispatcher->OnBrowserSignal(first, "Other", "x");
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "Signal not found for browser d : Other"));

    mDispatcher->OnBrowserClicked(second);
    EXPECT_EQ(mDispatcher->GetActiveIndex(), 1u) << "a click activates the browser";
    mDispatcher->setVisible(true);
    // The same close call runs twice on the active browser, hidden and then shown, so visibility
    // alone decides whether the dispatcher closes with it.
    second.setVisible(false);
    second.CloseComponent();
    EXPECT_TRUE(mDispatcher->isVisible()) << "a hidden active browser's closing leaves the dispatcher open";
    second.setVisible(true);
    second.CloseComponent();
    EXPECT_FALSE(mDispatcher->isVisible()) << "the active browser's closing closes the dispatcher";
}

TEST_F(MCBDispatcherTest, OpeningClosesTheOtherBrowsers)
{
    ASSERT_EQ(Build(R"(default-browser="first")"), "");
    IMCBBrowser& first = *mDispatcher->GetBrowsers()[0];
    IMCBBrowser& second = *mDispatcher->GetBrowsers()[1];
    second.setVisible(true);
    // Closing a browser also gives up its wish for the keyboard. Setting the flag by hand first
    // lets the test tell a close from a mere setVisible(false).
    second.setWantsKeyboardFocus(true);
    mDispatcher->OpenComponent();
    EXPECT_TRUE(mDispatcher->isVisible());
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    EXPECT_FALSE(second.getWantsKeyboardFocus()) << "closed, not only hidden";
    EXPECT_TRUE(mDispatcher->isVisible()) << "closing an inactive browser leaves the dispatcher open";
}

TEST_F(MCBDispatcherTest, SlotsAndKeysReachTheActiveBrowserOnly)
{
    ASSERT_EQ(Build(R"(default-browser="first")"), "");
    IMCBBrowser& first = *mDispatcher->GetBrowsers()[0];
    IMCBBrowser& second = *mDispatcher->GetBrowsers()[1];
    ASSERT_NE(first.GetMarkedNode(), nullptr);
    // The name is copied because the marked node changes below and the start is compared again
    // later.
    const std::string start(first.GetMarkedNode()->GetName());
    const MCBTreeNode* secondMarked = second.GetMarkedNode();
    for (const char* slot : {"Next", "Previous", "ChangeActiveBrowserIndex", "ChangeActiveBrowserString"})
        ASSERT_TRUE(mDispatcher->CreateSlot(slot)) << slot;

    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(*mDispatcher, "Next"));
    ASSERT_NE(first.GetMarkedNode(), nullptr);
    EXPECT_NE(first.GetMarkedNode()->GetName(), start) << "the active browser steps";
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(*mDispatcher, "Previous"));
    EXPECT_EQ(first.GetMarkedNode()->GetName(), start);
    EXPECT_EQ(second.GetMarkedNode(), secondMarked) << "the other browser is left alone";

    // The keyboard is enabled on both browsers, so "second" staying put shows the dispatcher's
    // choice and not a browser that ignores keys.
    first.SetKeyboardEnabled(true);
    second.SetKeyboardEnabled(true);
    EXPECT_TRUE(mDispatcher->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_NE(first.GetMarkedNode()->GetName(), start) << "a key goes to the active browser";
    EXPECT_EQ(second.GetMarkedNode(), secondMarked);

    ListenToActiveChanges();
    // The rows run in order, each from the state the last one left. With two browsers, 1 switches,
    // -1 and 7 are out of range and keep 1, and 0 switches back. With the switch by name after the
    // loop, the reported changes are 1, 0, 1.
    const struct
    {
        int index;
        std::size_t active;
    } indices[] = {{1, 1}, {-1, 1}, {7, 1}, {0, 0}};
    for (const auto& c : indices)
    {
        ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(*mDispatcher, "ChangeActiveBrowserIndex", c.index));
        EXPECT_EQ(mDispatcher->GetActiveIndex(), c.active) << c.index;
    }
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(const std::string&)>(*mDispatcher, "ChangeActiveBrowserString",
                                                                  std::string("second")));
    EXPECT_EQ(mDispatcher->GetActiveIndex(), 1u);
    EXPECT_EQ(mChanges, (std::vector<int>{1, 0, 1}));
}

// Each forwarded slot does to the active browser what the browser's own call does, and leaves
// the other browser alone.
TEST_F(MCBDispatcherTest, EachForwardedSlotRunsItsCallOnTheActiveBrowser)
{
    // Folds what the calls can change into one text, for instance "shown keys Piano - builds 1",
    // where "-" stands for no node. Comparing texts makes a failure show which part differs.
    const auto state = [](IMCBBrowser& browser) {
        const MCBTreeNode* marked = browser.GetMarkedNode();
        const MCBTreeNode* selected = browser.GetSelectedNode();
        return std::string(browser.isVisible() ? "shown " : "hidden ") +
               (browser.getWantsKeyboardFocus() ? "keys " : "no-keys ") +
               (marked ? std::string(marked->GetName()) : "-") + " " +
               (selected ? std::string(selected->GetName()) : "-") + " builds " +
               std::to_string(dynamic_cast<test::MemoryBrowser&>(browser).mBuilds);
    };
    const struct
    {
        const char* slot;
        std::function<void(IMCBBrowser&)> call;
    } cases[] = {
        {"CloseBrowser", [](IMCBBrowser& b) { b.CloseComponent(); }},
        {"OpenBrowser", [](IMCBBrowser& b) { b.OpenComponent(); }},
        {"NavigateToPrevious", [](IMCBBrowser& b) { b.NavigateToPrevious(); }},
        {"NavigateToNext", [](IMCBBrowser& b) { b.NavigateToNext(); }},
        {"Validate", [](IMCBBrowser& b) { b.Validate(); }},
        {"Back", [](IMCBBrowser& b) { b.Back(); }},
        {"ToggleVisibleBrowser", [](IMCBBrowser& b) { b.ToggleVisibleBrowser(); }},
        {"RefreshData", [](IMCBBrowser& b) { b.RefreshData(); }},
    };
    std::map<std::string, std::string> outcomes;
    for (const auto& c : cases)
    {
        // Each case builds twice: once to record what the direct call does, and once to run the
        // slot from the same fresh start. Without the second build the slot would act on a state
        // the direct call had already changed.
        ASSERT_EQ(Build(R"(default-browser="first")"), "");
        c.call(*mDispatcher->GetBrowsers()[0]);
        const std::string expected = state(*mDispatcher->GetBrowsers()[0]);
        outcomes[c.slot] = expected;

        ASSERT_EQ(Build(R"(default-browser="first")"), "");
        // Taken before the slot runs, so any effect on the inactive browser shows up as a
        // difference.
        const std::string other = state(*mDispatcher->GetBrowsers()[1]);
        ASSERT_TRUE(mDispatcher->CreateSlot(c.slot)) << c.slot;
        ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(*mDispatcher, c.slot)) << c.slot;
        EXPECT_EQ(state(*mDispatcher->GetBrowsers()[0]), expected) << c.slot;
        EXPECT_EQ(state(*mDispatcher->GetBrowsers()[1]), other) << c.slot;
    }
    // Opening rebuilds, closing gives up the keyboard, the two moves step apart: a slot bound to
    // another call of these leaves another state.
    for (const auto& [a, b] : {std::pair{"OpenBrowser", "CloseBrowser"}, std::pair{"NavigateToNext", "NavigateToPrevious"},
                               std::pair{"CloseBrowser", "NavigateToNext"}, std::pair{"RefreshData", "Validate"}})
        EXPECT_NE(outcomes[a], outcomes[b]) << a << " / " << b;

    // A random pick selects a leaf of the active browser only.
    ASSERT_EQ(Build(R"(default-browser="first")"), "");
    const std::string other = state(*mDispatcher->GetBrowsers()[1]);
    // A random pick has no fixed outcome to compare with. The test checks instead that the node is
    // a leaf and that the build count stays the same, so picking does not rebuild the tree.
    const int builds = dynamic_cast<test::MemoryBrowser&>(*mDispatcher->GetBrowsers()[0]).mBuilds;
    ASSERT_TRUE(mDispatcher->CreateSlot("SelectRandom"));
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(*mDispatcher, "SelectRandom"));
    const MCBTreeNode* picked = mDispatcher->GetBrowsers()[0]->GetSelectedNode();
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(picked->IsLeaf());
    EXPECT_EQ(dynamic_cast<test::MemoryBrowser&>(*mDispatcher->GetBrowsers()[0]).mBuilds, builds);
    EXPECT_EQ(state(*mDispatcher->GetBrowsers()[1]), other);
}

// Without an active browser opening hides none of them: one of them is still there to be clicked.
TEST_F(MCBDispatcherTest, OpeningWithoutAnActiveBrowserLeavesTheBrowsersShown)
{
    ASSERT_EQ(Build(""), "");
    // Both are shown by hand first, so still being visible afterwards means that opening closed
    // neither. With an active browser the same call closes the others.
    for (IMCBBrowser* browser : mDispatcher->GetBrowsers())
    {
        browser->setVisible(true);
    }
    mDispatcher->OpenComponent();
    EXPECT_TRUE(mDispatcher->isVisible());
    for (IMCBBrowser* browser : mDispatcher->GetBrowsers())
    {
        EXPECT_TRUE(browser->isVisible()) << browser->getName();
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
