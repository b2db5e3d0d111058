// The selectable list of declared items: item discovery, click, Shift and Ctrl selection, keys,
// the active colour, clean buttons and stacking.

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/widgets/lists/SCList.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include <regex>
#include <set>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using DeclarativeUI::MouseOn;
using DeclarativeUI::SmartComponent;

namespace
{

constexpr juce::uint32 kNormal = 0xFF202020u;
constexpr juce::uint32 kActive = 0xFF00C000u;

class SCListTest : public test::ButtonFixture
{
protected:
    /// A list "L" over the items numbered `numbers`, each 100 x 10 and stacked, item 1 with a clean button.
    SCList& BuildList(const std::string& attributes, const std::vector<int>& numbers)
    {
        std::string items;
        int y = 0;
        for (int n : numbers)
        {
            const std::string name = "L_Item_" + std::to_string(n);
            items += "<smartcomponent title=\"" + name + "\" x=\"0\" y=\"" + std::to_string(y) +
                     "\" w=\"100\" h=\"10\" bg-color=\"#FF202020\">";
            if (n == 1)
                items += "<button title=\"" + name + "_Clean\" x=\"90\" y=\"0\" w=\"10\" h=\"10\"/>";
            items += "</smartcomponent>";
            y += 10;
        }
        Reset();
        if (!Build("<sclist title=\"L\" x=\"0\" y=\"0\" w=\"100\" h=\"" + std::to_string(std::max(y, 10)) + "\" " +
                   attributes + ">" + items + "</sclist>"))
            throw std::runtime_error(mBuilder->GetLastError());
        SCList& list = Get<SCList>("L");
        mConnection = test::ListenTo<void(const std::string&, int)>(
            list, "SCList_LastActive", [this](const std::string& name, int index) {
                EXPECT_EQ(name, "L");
                mSignals.push_back(index);
            });
        mCleanConnection = test::ListenTo<void(const std::string&, int)>(
            list, "SCList_CleanItem", [this](const std::string&, int index) { mCleaned.push_back(index); });
        return list;
    }
    void ClickItem(SCList& list, int index, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        SmartComponent* item = list.GetItems()[static_cast<std::size_t>(index)].mComponent;
        list.onSmartComponentClicked(item, MouseOn(*item, {5.0f, 5.0f}, {5.0f, 5.0f}, mods));
    }
    static juce::uint32 Background(SCList& list, int index)
    {
        return list.GetItems()[static_cast<std::size_t>(index)].mComponent->Background().GetColour().getARGB();
    }
    std::vector<int> TakeSignals() { return std::exchange(mSignals, {}); }

    std::vector<int> mSignals;
    std::vector<int> mCleaned;
    boost::signals2::scoped_connection mConnection, mCleanConnection;
};

TEST_F(SCListTest, FindsItemsUpToTheFirstGapAndHighlightsTheSelection)
{
    SCList& gap = BuildList("", {1, 2, 4});
    EXPECT_EQ(gap.GetItems().size(), 2u) << "item 4 follows a gap";

    SCList& list = BuildList("active-color=\"#FF00C000\"", {1, 2, 3});
    EXPECT_EQ(list.GetVisibleCount(), 3u);
    ClickItem(list, 1);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{1}));
    EXPECT_EQ(TakeSignals(), (std::vector<int>{1}));
    EXPECT_EQ(Background(list, 1), kActive);
    ClickItem(list, 2);
    EXPECT_EQ(Background(list, 1), kNormal) << "deselected items get their colour back";
    EXPECT_EQ(Background(list, 2), kActive);
    EXPECT_EQ(list.GetLastActive(), 2);

    // Transparent black is no active colour: selecting changes nothing visible.
    SCList& plain = BuildList("active-color=\"#00000000\"", {1, 2});
    ClickItem(plain, 0);
    EXPECT_EQ(plain.GetLastActive(), 0);
    EXPECT_EQ(Background(plain, 0), kNormal);
}

TEST_F(SCListTest, CtrlTogglesAndShiftSelectsARangeAroundTheAnchor)
{
    std::vector<int> six{1, 2, 3, 4, 5, 6};
    SCList& list = BuildList("active-color=\"#FF00C000\"", six);
    ClickItem(list, 2);
    TakeSignals();
    ClickItem(list, 5, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{3, 4, 5, 2}));
    EXPECT_EQ(TakeSignals(), (std::vector<int>{2})) << "only the anchor, selected last, signals";
    EXPECT_EQ(list.GetLastActive(), 2);
    for (int i : {2, 3, 4, 5})
        EXPECT_EQ(Background(list, i), kActive) << i;

    const juce::ModifierKeys ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
    ClickItem(list, 4, ctrl); // deselect 4: 2 stays last active
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{3, 5, 2}));
    EXPECT_EQ(Background(list, 4), kNormal);
    EXPECT_EQ(TakeSignals(), (std::vector<int>{2}));
    ClickItem(list, 0, ctrl); // select 0
    EXPECT_EQ(list.GetLastActive(), 0);

    // The only selected item stays selected when empty selection is not allowed.
    SCList& strict = BuildList("allow-empty-selection=\"0\"", {1, 2});
    ClickItem(strict, 1);
    ClickItem(strict, 1, ctrl);
    EXPECT_EQ(strict.GetSelection(), (std::vector<int>{1}));
    SCList& loose = BuildList("", {1, 2});
    ClickItem(loose, 1);
    ClickItem(loose, 1, ctrl);
    EXPECT_TRUE(loose.GetSelection().empty());
    EXPECT_EQ(loose.GetLastActive(), -1);

    // Without multiple selection, modified clicks are plain clicks.
    SCList& single = BuildList("allow-multiple-selection=\"0\"", {1, 2, 3});
    ClickItem(single, 0);
    ClickItem(single, 2, ctrl);
    EXPECT_EQ(single.GetSelection(), (std::vector<int>{2}));
}

TEST_F(SCListTest, KeysMoveTheSelectionWithinTheItems)
{
    std::vector<int> numbers;
    for (int n = 1; n <= 25; ++n)
        numbers.push_back(n);
    SCList& list = BuildList("", numbers);
    struct Case
    {
        int from;
        int key;
        int to;
        const char* name; // the key's name in its log line
    };
    // A page is 0.1 x 25 rounded up: 3 items. Each key logs the index it moved to.
    std::set<int> held;
    list.SetKeyDownQuery([&held](int code) { return held.count(code) != 0; });
    LogCapture log({"gui"});
    for (const Case& c : {Case{24, juce::KeyPress::downKey, 24, "Downkey"}, Case{0, juce::KeyPress::upKey, 0, "Upkey"},
                          Case{10, juce::KeyPress::pageDownKey, 13, "pageDownKey"},
                          Case{23, juce::KeyPress::pageDownKey, 24, "pageDownKey"},
                          Case{2, juce::KeyPress::pageUpKey, 0, "pageUpKey"},
                          Case{5, juce::KeyPress::downKey, 6, "Downkey"}, Case{9, juce::KeyPress::upKey, 8, "Upkey"},
                          Case{20, juce::KeyPress::pageUpKey, 17, "pageUpKey"}})
    {
        list.ClearSelection();
        list.Select(c.from, false);
        TakeSignals();
        log.Clear();
        held = {c.key};
        EXPECT_TRUE(list.keyPressed(juce::KeyPress(c.key)));
        EXPECT_EQ(list.GetSelection(), (std::vector<int>{c.to})) << c.from << " key " << c.key;
        EXPECT_EQ(TakeSignals(), (std::vector<int>{c.to}));
        EXPECT_EQ(log.CountMessage("gui", CLog::kNotice,
                                   std::string(c.name) + " pressed on SCList L, current idx = " + std::to_string(c.to)),
                  1u)
            << ::testing::PrintToString(log.Lines());
    }
    log.Clear();
    held = {'a'};
    EXPECT_FALSE(list.keyPressed(juce::KeyPress('a')));
    EXPECT_EQ(log.LineCount(), 0u) << "another key is neither handled nor logged";

    // What is held decides, not the key the event names; of two held keys the earlier in the
    // order up, down, page up, page down acts.
    struct Held
    {
        std::set<int> keys;
        int eventKey;
        int to; // -1: not handled
    };
    for (const Held& h : {Held{{juce::KeyPress::downKey, 'a'}, 'a', 11},
                          Held{{juce::KeyPress::upKey, juce::KeyPress::downKey}, juce::KeyPress::downKey, 9},
                          Held{{juce::KeyPress::downKey, juce::KeyPress::pageUpKey}, juce::KeyPress::pageUpKey, 11},
                          Held{{juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey}, juce::KeyPress::pageDownKey, 7},
                          Held{{}, juce::KeyPress::downKey, -1}})
    {
        list.ClearSelection();
        list.Select(10, false);
        held = h.keys;
        EXPECT_EQ(list.keyPressed(juce::KeyPress(h.eventKey)), h.to >= 0) << h.to;
        EXPECT_EQ(list.GetLastActive(), h.to >= 0 ? h.to : 10) << h.to;
    }
    held.clear();
    TakeSignals();

    // The slot clears and selects with the signal.
    DeclarativeUI::SignalSlotEntry slot;
    ASSERT_TRUE(list.GetSlot("SCList_UpdateLastActive", slot));
    boost::any_cast<std::function<void(int)>>(slot.value)(7);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{7}));
    EXPECT_EQ(TakeSignals(), (std::vector<int>{7}));
}

// An index outside the list is recorded limited to -1 .. count, and nothing is highlighted.
TEST_F(SCListTest, SelectOutsideTheListRecordsTheLimitedIndexWithoutHighlight)
{
    SCList& list = BuildList("active-color=\"#FF00C000\"", {1, 2, 3});
    for (const auto& [index, recorded] : {std::pair{50, 3}, std::pair{-7, -1}, std::pair{3, 3}})
    {
        list.ClearSelection();
        TakeSignals();
        list.Select(index, true);
        EXPECT_EQ(list.GetLastActive(), recorded) << index;
        EXPECT_EQ(list.GetSelection(), (std::vector<int>{recorded})) << index;
        EXPECT_EQ(TakeSignals(), (std::vector<int>{recorded})) << index;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(Background(list, i), kNormal) << index << " item " << i;
        }
    }
}

// A watched component's deletion forgets every item and the selection; the items stay.
TEST_F(SCListTest, ADeletedComponentMakesTheListForgetItsItems)
{
    SCList& list = BuildList("", {1, 2, 3});
    ClickItem(list, 1);
    std::vector<SmartComponent*> items;
    for (const SCList::Item& entry : list.GetItems())
    {
        items.push_back(entry.mComponent);
    }
    list.onSmartComponentDeleted(items[2]);
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_TRUE(list.GetSelection().empty());
    EXPECT_EQ(items[2]->getParentComponent(), &list) << "the components are not touched";
    // The list no longer knows them: take its listener off them before they go.
    for (SmartComponent* item : items)
    {
        item->RemoveListener(&list);
    }
    Get<SmartComponent>("L_Item_1_Clean").RemoveListener(&list);
}

// The visible count follows an item's visibility change on its own, without a restack, and
// keyboard paging uses it.
TEST_F(SCListTest, TheVisibleCountFollowsVisibilityChanges)
{
    SCList& list = BuildList("", {1, 2, 3, 4});
    std::set<int> held{juce::KeyPress::downKey};
    list.SetKeyDownQuery([&held](int code) { return held.count(code) != 0; });
    list.GetItems()[3].mComponent->setVisible(false);
    EXPECT_EQ(list.GetVisibleCount(), 3u);
    list.GetItems()[3].mComponent->setVisible(false);
    EXPECT_EQ(list.GetVisibleCount(), 3u) << "no real change, no count";
    list.Select(2, false);
    list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(list.GetLastActive(), 2) << "down stops at the last of 3 counted items";
    list.GetItems()[3].mComponent->setVisible(true);
    EXPECT_EQ(list.GetVisibleCount(), 4u);
    list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(list.GetLastActive(), 3);
}

TEST_F(SCListTest, ACleanButtonReportsItsItemAndLeavesTheSelection)
{
    SCList& list = BuildList("", {1, 2});
    ClickItem(list, 1);
    TakeSignals();
    auto& clean = Get<SmartComponent>("L_Item_1_Clean");
    list.onSmartComponentClicked(&clean, MouseOn(clean, {2.0f, 2.0f}, {2.0f, 2.0f}));
    EXPECT_EQ(mCleaned, (std::vector<int>{0}));
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{1}));
    EXPECT_TRUE(mSignals.empty());
}

TEST_F(SCListTest, InSelectionOrderCtrlAddsWithoutTakingTheLeadAndATransparentActiveColourShowsNothing)
{
    const juce::ModifierKeys ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
    SCList& list = BuildList("multi-select-order=\"1\" active-color=\"#FF00C000\"", {1, 2, 3});
    ClickItem(list, 0);
    TakeSignals();
    ClickItem(list, 2, ctrl);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{0, 2}));
    EXPECT_EQ(list.GetLastActive(), 0);
    EXPECT_EQ(TakeSignals(), (std::vector<int>{0}));
    EXPECT_EQ(Background(list, 2), kNormal) << "appended without highlight";
    ClickItem(list, 2, ctrl);
    EXPECT_EQ(list.GetLastActive(), 0) << "not the last active: it stays";
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{0}));
    ClickItem(list, 2, ctrl);
    ClickItem(list, 1, ctrl);
    TakeSignals();
    ClickItem(list, 0, ctrl);
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{2, 1}));
    EXPECT_EQ(list.GetLastActive(), 1) << "the last active left: the last one selected takes over";
    EXPECT_EQ(TakeSignals(), (std::vector<int>{1}));

    SCList& clear = BuildList("active-color=\"#00000000\"", {1, 2});
    ClickItem(clear, 1);
    EXPECT_EQ(clear.GetSelection(), (std::vector<int>{1}));
    EXPECT_EQ(Background(clear, 1), kNormal);
}

TEST_F(SCListTest, FittedItemsRestackWhenOneIsResized)
{
    SCList& list = BuildList("fit-on-child-resize=\"1\"", {1, 2, 3});
    std::vector<std::string> sizes;
    const auto heights = test::ListenTo<void(int)>(list, "HeightChanged",
                                                   [&](int h) { sizes.push_back("h " + std::to_string(h)); });
    const auto widths = test::ListenTo<void(int)>(list, "WidthChanged",
                                                  [&](int w) { sizes.push_back("w " + std::to_string(w)); });
    list.setSize(160, list.getHeight());
    for (const SCList::Item& item : list.GetItems())
        EXPECT_EQ(item.mComponent->getWidth(), 160);
    EXPECT_EQ(sizes, (std::vector<std::string>{"h 30", "w 160"})) << "the fitted layout reports its size as any layout";

    SmartComponent* first = list.GetItems()[0].mComponent;
    first->setSize(first->getWidth(), 25);
    EXPECT_EQ(list.GetItems()[1].mComponent->getY(), 25);
    EXPECT_EQ(list.GetItems()[2].mComponent->getY(), 35);
    EXPECT_EQ(list.getHeight(), 45);

    list.GetItems()[1].mComponent->setVisible(false);
    first->setSize(first->getWidth(), 20);
    EXPECT_EQ(list.GetItems()[2].mComponent->getY(), 20) << "hidden items take no place";
    EXPECT_EQ(list.getHeight(), 30);
    EXPECT_EQ(list.GetVisibleCount(), 2u);

    // A stacking start after a missing item changes nothing and says so.
    LogCapture log({"gui"});
    list.ReorganizeToFit(9);
    EXPECT_EQ(list.getHeight(), 30);
    EXPECT_EQ(list.GetVisibleCount(), 2u);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_search(lines[0], std::regex(R"(\| gui +\| error +\| SCList:[0-9]+ \[SCList::ReorganizeToFit\] )"
                                                       R"(SCList: ReorganizeToFit called with invalid index 9 \(size = 3\)\n$)")))
        << lines[0];
}

} // namespace
