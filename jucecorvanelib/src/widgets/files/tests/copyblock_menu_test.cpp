// The copy block: its menu of the other blocks (numbers, letters, index names, item names), the
// copy signals inside one undo transaction, the block order of its data parameter, its slots and
// the elements the builder refuses.

#include "jucecorvanelib/src/widgets/files/CopyBlockComponent.h"

#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/tests/helpers/CableTestFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// The attribute strings below spell this id out as param="400", and 401 for the one after it, so a
// new value has to be changed there too.
constexpr std::int32_t kOrderId = 400;

// Drives a real block through a fake menu and records what comes out. Undo groups land in the
// preset manager's journal, copies and clicks in mJournal, and Journal() joins the two for
// comparison.
class CopyBlocks : public test::StandAloneFixture
{
protected:
    void TearDown() override
    {
        // The shower is set statically and captures this fixture. Left in place it would be called
        // in a later test, after the fixture is gone.
        MenuRunner::SetShower(nullptr);
        StandAloneFixture::TearDown();
    }
    std::unique_ptr<test::WidgetTestBuilder> MakeBuilder() override
    {
        // The builder gets this fixture's own preset manager, so the tests can open a transaction
        // by hand and read the groups a copy makes.
        return std::make_unique<test::WidgetTestBuilder>(&mPresets, nullptr, &mRoot, 0);
    }
    /// The block `attributes` describe; its copies are journalled.
    CopyBlockComponent& Make(const std::string& attributes)
    {
        // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
        // Find therefore runs even after a failed build.
        EXPECT_TRUE(Build(R"(<copyblockcomp title="cb" x="0" y="0" w="40" h="20" block-name="Osc" )" + attributes +
                          "/>"))
            << mBuilder->GetLastError();
        auto& block = Find<CopyBlockComponent>("cb");
        // The suffix records whether a transaction was open at the moment of the signal. Assigning
        // to the scoped connection drops the one from an earlier Make, so a test can build several
        // blocks without counting copies twice.
        mCopies = test::ListenTo<void(int, int)>(block, "PerformCopyPaste", [this](int from, int to) {
            mJournal.push_back("copy " + std::to_string(from) + " " + std::to_string(to) +
                               (mPresets.mUndo.mOpen ? " in group" : ""));
        });
        mClicks = test::ListenTo<void()>(block, "CopyItemClickedVoid", [this] { mJournal.push_back("clicked"); });
        return block;
    }
    /// The next menu answers `choice`; its item texts are kept.
    void AnswerMenus(int choice)
    {
        // Answers at once instead of showing a menu, so everything a choice causes has happened
        // when Press returns. Choice 0 is how JUCE reports a dismissed menu.
        MenuRunner::SetShower([this, choice](const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                             std::function<void(int)> done) {
            mItems.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                mItems.emplace_back(it.getItem().itemID, it.getItem().text.toStdString());
            done(choice);
        });
    }
    // Sends the press without a release, as when a menu takes over the mouse.
    static void Press(juce::Component& c)
    {
        c.mouseDown(MouseOn(c, {5.0f, 5.0f}, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    }
    // Takes and empties both journals, so a call returns only what is new. The manager's entries
    // come first, whatever the real order: "end group 1" stands before "copy 1 2 in group"
    // although the copy ran inside the group.
    std::vector<std::string> Journal()
    {
        std::vector<std::string> all = std::exchange(mPresets.mUndo.mJournal, {});
        all.insert(all.end(), mJournal.begin(), mJournal.end());
        mJournal.clear();
        return all;
    }

    test::UndoPresetManager mPresets;
    std::vector<std::pair<int, std::string>> mItems;
    std::vector<std::string> mJournal;
    boost::signals2::scoped_connection mCopies;
    boost::signals2::scoped_connection mClicks;
};

TEST_F(CopyBlocks, TheMenuOffersTheOtherBlocksAndACopyIsOneTransaction)
{
    using Items = std::vector<std::pair<int, std::string>>;
    struct Case
    {
        const char* attributes;
        int choice;
        Items items;
        std::vector<std::string> journal;
    };
    // Menu ids and titles count blocks from 1 and the signal counts from 0: block 2 copied to
    // choice 3 gives "copy 1 2". Custom item names replace the whole menu text, but the undo title
    // still uses the block numbers. The last row dismisses the menu and expects no entry at all.
    const std::vector<Case> cases = {
        {R"(index="2" nb-blocks="4")", 3, {{1, "Copy to Osc 1"}, {3, "Copy to Osc 3"}, {4, "Copy to Osc 4"}},
         {"group 'Copy Osc 2 into Osc 3' 0", "end group 1", "copy 1 2 in group", "clicked"}},
        {R"(index="1" nb-blocks="3" use-letters="1")", 3, {{2, "Copy to Osc B"}, {3, "Copy to Osc C"}},
         {"group 'Copy Osc A into Osc C' 0", "end group 1", "copy 0 2 in group", "clicked"}},
        {R"(index="3" nb-blocks="3" index-names="Lo,Mid,Hi")", 1, {{1, "Copy to Osc Lo"}, {2, "Copy to Osc Mid"}},
         {"group 'Copy Osc Hi into Osc Lo' 0", "end group 1", "copy 2 0 in group", "clicked"}},
        {R"(index="1" nb-blocks="3" menu-item-names="One;Two;Three")", 2, {{2, "Two"}, {3, "Three"}},
         {"group 'Copy Osc 1 into Osc 2' 0", "end group 1", "copy 0 1 in group", "clicked"}},
        {R"(index="2" nb-blocks="4")", 0, {{1, "Copy to Osc 1"}, {3, "Copy to Osc 3"}, {4, "Copy to Osc 4"}}, {}},
    };
    for (const Case& c : cases)
    {
        auto& block = Make(c.attributes);
        // Throws away whatever building the block recorded, so the comparison covers the press
        // alone.
        Journal();
        AnswerMenus(c.choice);
        Press(block);
        EXPECT_EQ(mItems, c.items) << c.attributes;
        EXPECT_EQ(Journal(), c.journal) << c.attributes << " choice " << c.choice;
    }
}

TEST_F(CopyBlocks, LettersRunFromAToZAndABlockPastThemIsNamedZero)
{
    auto& block = Make(R"(index="1" nb-blocks="28" use-letters="1")");
    struct Case
    {
        int block;
        const char* text;
    };
    // Covers both sides of the edge: 26 is the last block with a letter, and from 27 on the name
    // is "0".
    for (const Case& c : {Case{2, "Copy to Osc B"}, Case{26, "Copy to Osc Z"}, Case{27, "Copy to Osc 0"},
                          Case{28, "Copy to Osc 0"}})
        EXPECT_EQ(block.GetItemText(c.block), c.text) << c.block;
}

TEST_F(CopyBlocks, ADisabledBlockOpensItsMenuOnlyWhenItReactsAndIsNotLeftPressed)
{
    const std::pair<const char*, bool> cases[] = {
        {R"(index="1" nb-blocks="3")", false},
        {R"(index="1" nb-blocks="3" react-to-mouse-when-disabled="1")", true},
    };
    for (const auto& [attributes, opens] : cases)
    {
        auto& block = Make(attributes);
        block.setEnabled(false);
        // A shower that is not called leaves the list alone, so items from the previous case would
        // pass for an opened menu.
        mItems.clear();
        AnswerMenus(0);
        Press(block);
        EXPECT_EQ(!mItems.empty(), opens) << attributes;
    }
    // A monostable block is on while pressed; the menu takes the release, which turns it off.
    auto& block = Make(R"(index="1" nb-blocks="3" monostable="1")");
    AnswerMenus(0);
    Press(block);
    // Without an opened menu the toggle check below would prove nothing, so the test stops here.
    ASSERT_FALSE(mItems.empty());
    EXPECT_FALSE(block.GetToggleState()) << "the button does not stay pressed";
}

TEST_F(CopyBlocks, WithoutABlockOrderAnyBlockCountIsTaken)
{
    auto& block = Make(R"(index="1" nb-blocks="300")");
    // The block itself is left out, so 300 blocks give 299 targets. With block 1 as the source,
    // position 0 is block 2 and position 298 is block 300. The limit of 256 tested further down
    // comes with an order parameter, whose entries are bytes.
    EXPECT_EQ(block.GetTargetCount(), 299);
    EXPECT_EQ(block.GetTargetBlock(298), 300);
}

TEST_F(CopyBlocks, AnOpenTransactionIsJoinedAndTheSlotsChangeTheBlock)
{
    auto& block = Make(R"(index="1" nb-blocks="3")");
    // Stands in for a transaction that somebody else has opened. The copy must run inside it
    // without opening or closing a group.
    mPresets.mUndo.mOpen = true;
    block.CopyToBlock(2);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"copy 0 1 in group", "clicked"})) << "no group of its own";
    mPresets.mUndo.mOpen = false;
    block.CopyToBlock(4);
    EXPECT_TRUE(Journal().empty()) << "a number outside the blocks";

    SignalSlotEntry entry;
    ASSERT_TRUE(block.GetSlot("SetIndex", entry));
    // any_cast demands the exact stored type, so this also pins the slot's signature: another one
    // throws instead of converting.
    boost::any_cast<std::function<void(int)>>(entry.value)(3);
    ASSERT_TRUE(block.GetSlot("SetMenuItemNames", entry));
    // Skipping the empty entry leaves three names for three blocks. The block's index is 3 by now,
    // so the remaining targets are 1 and 2.
    boost::any_cast<std::function<void(const std::string&)>>(entry.value)("A;;B;C");
    EXPECT_EQ(block.GetIndex(), 3);
    EXPECT_EQ(block.GetItemText(1), "A");
    EXPECT_EQ(block.GetItemText(2), "B") << "an empty name is skipped";
    EXPECT_EQ(block.GetTargetCount(), 2);
    EXPECT_EQ(block.GetTargetBlock(1), 2);
}

TEST_F(CopyBlocks, TheDestinationGoesThroughTheBlockOrder)
{
    // The row is set before the build because the element refers to it by id. Its three bytes
    // match the three blocks, which the builder insists on.
    mRows[kOrderId] = {FakeParameter::Kind::Data, "Order", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(3, 0)};
    auto& block = Make(R"(index="1" nb-blocks="3" param="400")");
    EXPECT_EQ(block.GetBlockOrder(), (std::vector<std::uint8_t>{0, 1, 2})) << "the identity until the parameter speaks";
    const std::vector<std::uint8_t> order{2, 0, 1};
    // Changing the data is enough: the block picks up the new order without being built again.
    mBuilder->mTable.SetData(kOrderId, order);
    EXPECT_EQ(block.GetBlockOrder(), order);
    // Block 3 is the second of the others; the order without block 0 is 2, 1.
    EXPECT_EQ(block.GetDestination(3), 1);
    // Block 2 is the first of the others, and the first entry left in 2, 1 is 2.
    EXPECT_EQ(block.GetDestination(2), 2);
    block.CopyToBlock(3);
    // The title names the block as chosen in the menu, Osc 3, while the signal carries the
    // destination after the order is applied, 1.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"group 'Copy Osc 1 into Osc 3' 0", "end group 1",
                                                   "copy 0 1 in group", "clicked"}));
    // A repeated byte: the other blocks are 1, 0, and the 0 that is the source itself gives way
    // to the order's entry for the source, 1.
    mBuilder->mTable.SetData(kOrderId, std::vector<std::uint8_t>{1, 0, 0});
    EXPECT_EQ(block.GetDestination(3), 1);
}

TEST_F(CopyBlocks, TheBuilderRefusesBrokenBlocks)
{
    // Four bytes for three blocks make the size mismatch, and the continuous parameter in the next
    // row makes the wrong kind.
    mRows[kOrderId] = {FakeParameter::Kind::Data, "Order", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(4, 0)};
    mRows[kOrderId + 1] = {FakeParameter::Kind::Continuous, "Gain", 0, 0.0f, 0.0f, {}};
    // The row with 257 blocks also has a data size that does not fit, yet it expects the message
    // about the count.
    const std::pair<std::string, std::string> cases[] = {
        {R"(index="1" nb-blocks="3" index-names="a,b")",
         "CopyBlockComponent: index names must contain as many indexes as the number of blocks"},
        {R"(index="1" nb-blocks="3" param="401")", "CopyBlockComponent: parameter should be a data."},
        {R"(index="1" nb-blocks="3" param="400")",
         "CopyBlockComponent: parameter data size > number of slot. Should be 3 bytes."},
        {R"(index="1" nb-blocks="3" menu-item-names="a;b")",
         "The number of item names (2) must be the same than the number of block (3)"},
        {R"(nb-blocks="3")", "Attribute (index) required not defined"},
        {R"(index="1" nb-blocks="257" param="400")", "attribute nb-blocks too big: 257 (max 256)"},
    };
    for (const auto& [attributes, message] : cases)
    {
        const std::string error =
            BuildError(R"(<copyblockcomp title="cb" x="0" y="0" w="40" h="20" block-name="Osc" )" + attributes + "/>");
        EXPECT_NE(error.find(message), std::string::npos) << attributes << "\n  gave: " << error;
        // The start of the message selects the expected location: a source path for the
        // component's own checks, a function name for the item names. The two attribute messages
        // are compared by text only.
        if (message.rfind("CopyBlockComponent: ", 0) == 0)
            ExpectLocatedText(error, message, "jucecorvanelib/src/widgets/CopyBlockComponent");
        else if (message.rfind("The number of item names", 0) == 0)
            ExpectLocatedText(error, message, "Corvane::JuceCorvaneLib::CopyBlockComponent::Create");
    }
}

} // namespace
