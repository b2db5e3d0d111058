// The block copier over in-memory parameters: its block layout, which blocks a copy takes, where
// a paste lands, the data mode's size limit and the refused indices.

#include "jucecorvanelib/src/actions/ParamCopier.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/actions/tests/helpers/ActionsFakes.h"
#include "jucecorvanelib/src/actions/tests/helpers/UndoFakes.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Each test writes an XML element with Make, builds a ParamCopier from it over an in-memory
// parameter table, then drives it by setting parameter values and calling its copy and paste
// methods or slots. Results are read back from the table, from the copier's fill count and from
// one list of emitted signals, where block indices and signal names stand in the order they were
// sent. The table, the copiers and that list live in the fixture, so a test with several passes
// has to clear them between passes.
constexpr std::int32_t kFirstSelector = 10;  // selectors 10..13
constexpr std::int32_t kFirstBlock = 100;    // blocks of two: 100-101, 105-106, 110-111, 115-116
constexpr std::int32_t kPosition = 20;  // the paste position, five items

class CopierTest : public ::testing::Test
{
protected:
    // Gives every block parameter a value that tells its place: parameter k of block i holds 0.1 *
    // (i + 1) + 0.01 * k, so block 2 holds 0.30 and 0.31. All defaults are 0.5, which no block
    // holds at first, so a pasted value shows which block it came from or that it is a default.
    // The selectors start at 0, with nothing selected.
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i)
        {
            mFixture.mTable.mRows[kFirstSelector + i] = {FakeParameter::Kind::Continuous, "Sel" + std::to_string(i), 0,
                                                    0.0f, 0.0f, {}};
            for (int k = 0; k < 2; ++k)
                mFixture.mTable.mRows[Id(i, k)] = {FakeParameter::Kind::Continuous, "B" + std::to_string(i) + std::to_string(k),
                                                   0, 0.1f * static_cast<float>(i + 1) + 0.01f * static_cast<float>(k), 0.5f, {}};
        }
        mFixture.mTable.mRows[kPosition] = {FakeParameter::Kind::Discrete, "Position", 5, 0.0f, 0.0f, {}};
    }

    // The stride of 5 is the block size 2 plus the default jump of 3 that Make writes. It is fixed
    // here, so with another jump Id no longer names the copier's blocks.
    static std::int32_t Id(int block, int k) { return kFirstBlock + block * 5 + k; }

    // Builds the element in the order the copier reads its parameters: selectors, first and last
    // id of block 0, paste position. selectors_count stays 4 whatever `selectors` is, which is how
    // a test makes the count disagree with the list. The returned reference belongs to the fixture
    // and dies when mOwned is cleared.
    ParamCopier& Make(const std::string& attributes, int selectors = 4, int last = kFirstBlock + 1,
                      const std::string& jump = "3")
    {
        std::string xml = "<param_copier title=\"copier\" selectors_count=\"4\" jump=\"" + jump + "\" " + attributes + ">";
        for (int i = 0; i < selectors; ++i)
            xml += "<multiple_params param=\"Sel" + std::to_string(i) + "\"/>";
        xml += "<multiple_params param=\"" + std::to_string(kFirstBlock) + "\"/><multiple_params param=\"" +
               std::to_string(last) + "\"/><multiple_params param=\"Position\"/></param_copier>";
        ParamCopier& copier = mFixture.Add<ParamCopier>(xml, &ParamCopier::Create);
        mSignals.Connect(copier, "CopySignal");
        mSignals.Connect(copier, "PasteSignal");
        // The void signals carry no index, so their own name is recorded. Sharing one list with
        // the indexed signals lets a test check that they come after the block indices. Capturing
        // the pointer by value is enough because it points to a string literal.
        for (const char* name : {"CopySignalVoid", "PasteSignalVoid"})
        {
            SignalSlotEntry entry;
            EXPECT_TRUE(copier.GetSignal(name, entry));
            boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect([this, name] { mSignals.values.push_back(name); });
        }
        return copier;
    }
    float Value(std::int32_t id) { return mFixture.mTable.Find(id)->mValue; }
    void Set(std::int32_t id, float value) { mFixture.mTable.SetValue(id, value); }
    // Sets the middle of the item's fifth of the 0..1 range, away from the borders with its
    // neighbours: item 2 gives 2.5 / 5 = 0.5.
    void SelectPosition(int item) { Set(kPosition, (static_cast<float>(item) + 0.5f) / 5.0f); }

    ActionsFixture mFixture;
    EmissionRecorder mSignals;
};

TEST_F(CopierTest, LaysOutItsBlocksAndRefusesAWrongParameterCount)
{
    // Three selectors, two block ids and the position make 6 parameters, where a selectors_count
    // of 4 needs 7.
    ExpectLocatedText(ErrorOf([&] { Make("", 3); }), "[ParamCopier] invalid number of parameters :6", "Corvane::JuceCorvaneLib::ParamCopier::Create");
    // The last id, 99, lies before the first, 100, so the block has no valid size. Just the start
    // of the message is compared.
    EXPECT_EQ(ErrorOf([&] { Make("", 4, kFirstBlock - 1); }).rfind("[ParamCopier] invalid block", 0), 0u);

    ParamCopier& copier = Make("");
    std::vector<std::int32_t> ids;
    for (const auto& entry : copier.GetEntries())
        ids.push_back(entry.mParamId);
    // The document names just the first block's ends. The copier works out the other blocks itself
    // and keeps the order selectors, blocks, position.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{10, 11, 12, 13, 100, 101, 105, 106, 110, 111, 115, 116, kPosition}));
    EXPECT_EQ(copier.GetBlockSize(), 2);
    // The layout's rule with the numbers of a larger copier: five ids a block, jump 3.
    const std::vector<std::int32_t> wide = ParamCopier::BindingIds({1, 2, 3, 100, 104, 9}, 3, 3);
    // The three selectors in front and the position at the end are cut off. Block 0 is 100 to 104,
    // so the next starts at 104 + 1 + 3 = 108 and the last at 116.
    EXPECT_EQ(std::vector<std::int32_t>(wide.begin() + 3, wide.end() - 1),
              (std::vector<std::int32_t>{100, 101, 102, 103, 104, 108, 109, 110, 111, 112, 116, 117, 118, 119, 120}));
}

TEST_F(CopierTest, CopiesTheFullySelectedBlocksAndPastesFromThePastePosition)
{
    ParamCopier& copier = Make("");
    Set(kFirstSelector + 0, 1.0f);
    Set(kFirstSelector + 1, 0.5f); // not selected: only 1.0 is
    Set(kFirstSelector + 2, 1.0f);
    copier.Copy(false);
    // The fill counts parameters, not blocks: two selected blocks of two.
    EXPECT_EQ(copier.GetFill(), 4);
    EXPECT_EQ(mSignals.values, (std::vector<std::string>{"0", "2", "CopySignalVoid"}));

    // Item 2 without "not-empty" names block 1: blocks 0 and 2 land on 1 and 2.
    mSignals.values.clear();
    // The values are read before any paste, as the second paste overwrites block 0. They are 0.11
    // and 0.31.
    const float block0 = Value(Id(0, 1));
    const float block2 = Value(Id(2, 1));
    SelectPosition(2);
    copier.Paste();
    // Copied blocks are packed together in the clipboard and land on consecutive blocks, so the
    // unselected gap between 0 and 2 is not kept.
    EXPECT_EQ(mSignals.values, (std::vector<std::string>{"1", "2", "PasteSignalVoid"}));
    EXPECT_FLOAT_EQ(Value(Id(1, 1)), block0);
    EXPECT_FLOAT_EQ(Value(Id(2, 1)), block2);

    // Item 0 starts at -1: block 0 gets the second copied block (now block 2's first copy).
    mSignals.values.clear();
    SelectPosition(0);
    copier.Paste();
    // The first copied block would fall on block -1 and is dropped without a signal, while the
    // rest of the paste goes on.
    EXPECT_EQ(mSignals.values, (std::vector<std::string>{"0", "PasteSignalVoid"}));
    EXPECT_FLOAT_EQ(Value(Id(0, 1)), block2);
}

TEST_F(CopierTest, PastesIntoSelectedBlocksAndNothingWithoutACopy)
{
    ParamCopier& copier = Make("paste-in-selected=\"1\"");
    Set(kFirstSelector + 1, 1.0f);
    // A quarter is enough to make block 3 a paste target, although Copy takes a block just at 1.0.
    Set(kFirstSelector + 3, 0.25f);
    const float before = Value(Id(3, 0));

    // Paste with an empty clipboard returns without any signal, while PasteAtIndex still sends its
    // void signal and no block index.
    copier.Paste();
    copier.PasteAtIndex(0);
    EXPECT_EQ(mSignals.values, (std::vector<std::string>{"PasteSignalVoid"})) << "only the index paste signals";
    EXPECT_FLOAT_EQ(Value(Id(3, 0)), before) << "an empty clipboard is not pasted";

    copier.CopyAtIndex(1, false);
    mSignals.values.clear();
    copier.Paste();
    // One copied block goes into both selected blocks, rather than running out after the first.
    // Block 3 changes from 0.4 to block 1's 0.2.
    EXPECT_EQ(mSignals.values, (std::vector<std::string>{"1", "3", "PasteSignalVoid"}));
    EXPECT_FLOAT_EQ(Value(Id(3, 0)), Value(Id(1, 0)));
}

TEST_F(CopierTest, ResetCopyStoresDefaultsAndBadIndicesAreIgnored)
{
    ParamCopier& copier = Make("");
    // Makes one parameter of block 2 refuse a reset, so the copy below has to mix a default, 0.5,
    // with a current value, 0.31.
    mFixture.mTable.Find(Id(2, 1))->mResettable = false;
    copier.CopyAtIndex(2, true);
    EXPECT_EQ(mSignals.values, (std::vector<std::string>{"2", "CopySignalVoid"}));
    copier.PasteAtIndex(0);
    EXPECT_FLOAT_EQ(Value(Id(0, 0)), 0.5f);
    EXPECT_FLOAT_EQ(Value(Id(0, 1)), 0.31f) << "a parameter that cannot reset keeps its current value";

    mSignals.values.clear();
    const float kept = Value(Id(3, 1));
    // Covers the index just below the range, the first one past the four blocks and one far
    // outside. Each is refused before the clipboard is touched or a signal is sent, the void
    // signals included.
    for (const int index : {-1, 4, 1000})
    {
        copier.CopyAtIndex(index, false);
        copier.PasteAtIndex(index);
    }
    EXPECT_TRUE(mSignals.values.empty());
    EXPECT_EQ(copier.GetFill(), 2) << "the clipboard is kept";
    EXPECT_FLOAT_EQ(Value(Id(3, 1)), kept);
}

TEST_F(CopierTest, ThePasteStepIsNamedByItsTransactionNameOrTheCopierTitle)
{
    UndoPresetManager presets;
    // The generator holds a plain pointer to this local object, and the fixture outlives the test
    // body. It must therefore be set back to null at the end.
    mFixture.mGenerator.mPresets = &presets;
    struct Case
    {
        const char* attributes;
        const char* step;
    };
    // The "@" becomes the one-based number of the target block: item 2 starts at block 1, which
    // gives 2. Without a transaction name the step takes the copier's title as it is.
    for (const Case& c : {Case{"", "copier"}, Case{R"(transaction_name="Paste @")", "Paste 2"}})
    {
        ParamCopier& copier = Make(c.attributes);
        copier.CopyAtIndex(0, false);
        SelectPosition(2);
        copier.PasteFirst();
        EXPECT_EQ(presets.mUndo.mTransaction, c.step) << c.attributes;
        copier.PasteLast();
        // PasteFirst opens the named transaction and leaves it open, and PasteLast closes it, so
        // the two must be called as a pair.
        EXPECT_FALSE(presets.mUndo.IsNamedTransactionOpen());
        // Both passes use the title "copier", so the first copier is removed before the next is
        // made. `copier` dangles from here on, and the later checks read from `presets`.
        mFixture.mShared.mActions.clear();
        mFixture.mOwned.clear();
    }
    // The lists hold one entry for each of the two passes.
    EXPECT_EQ(presets.mUndo.mUndoInReverse, (std::vector<bool>{true, true})) << "undone in reverse";
    EXPECT_EQ(presets.mUndo.mMayContinue, (std::vector<bool>{false, false})) << "closed for good";
    mFixture.mGenerator.mPresets = nullptr;
}

TEST_F(CopierTest, PasteFirstAndPasteLastOnlyPasteWithoutAnUndoHistory)
{
    ParamCopier& copier = Make("");
    copier.CopyAtIndex(0, false);
    SelectPosition(2);
    for (const char* slot : {"PasteFirst", "PasteLast"})
    {
        SCOPED_TRACE(slot);
        mSignals.values.clear();
        // Wipes the target so that the second slot's paste shows by itself and can't pass on the
        // value left by the first.
        Set(Id(1, 0), 0.0f);
        if (std::string(slot) == "PasteFirst")
            copier.PasteFirst();
        else
            copier.PasteLast();
        EXPECT_EQ(mSignals.values, (std::vector<std::string>{"1", "PasteSignalVoid"}));
        EXPECT_FLOAT_EQ(Value(Id(1, 0)), Value(Id(0, 0)));
    }
}

TEST_F(CopierTest, DataModeCopiesUpToItsEntrySize)
{
    // 1280 bytes is the largest entry accepted and 1281 the first refused, so the two passes pin
    // the limit from both sides.
    for (const std::size_t size : {std::size_t{1280}, std::size_t{1281}})
    {
        SCOPED_TRACE(size);
        // The rows are rewritten in each pass, which also undoes the paste of the pass before.
        // Block i is filled with the byte i + 1, so block 1 holds 2s and block 3 holds 4s.
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 2; ++k)
                mFixture.mTable.mRows[Id(i, k)] = {FakeParameter::Kind::Data, "D", 0, 0.0f, 0.0f,
                                                   std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(i + 1))};
        ParamCopier& copier = Make("is_data=\"1\"");
        mSignals.values.clear();
        // The capture has to exist before the copy, since that is what logs the error.
        Corvane::LogCapture log({"parameters"});
        copier.CopyAtIndex(1, false);
        EXPECT_EQ(log.HasMessage("parameters", Corvane::CLog::kError,
                                 "[Param Copier] : param data is bigger than max allowed : 1281"),
                  size == 1281);
        copier.PasteAtIndex(3);
        if (size == 1280)
        {
            EXPECT_EQ(mSignals.values, (std::vector<std::string>{"1", "CopySignalVoid", "3", "PasteSignalVoid"}));
            EXPECT_EQ(mFixture.mTable.Find(Id(3, 1))->mData, std::vector<std::uint8_t>(size, 2));
        }
        else
        {
            // The oversized entry leaves nothing in the clipboard and sends no copy signal. The
            // paste that follows finds it empty, so block 3 keeps its 4s.
            EXPECT_EQ(copier.GetFill(), 0);
            EXPECT_EQ(mSignals.values, (std::vector<std::string>{"PasteSignalVoid"}));
            EXPECT_EQ(mFixture.mTable.Find(Id(3, 1))->mData, std::vector<std::uint8_t>(size, 4));
        }
        mFixture.mShared.mActions.clear();
        mFixture.mOwned.clear();
    }
}

// A jump down to minus the block size makes the blocks overlap (-B puts them all on block 0); it
// is no error.
TEST_F(CopierTest, NegativeJumpsOverlapTheBlocks)
{
    // Jump -1 reaches ids up to 104, and the fixture's own table has no 102 to 104.
    for (const std::int32_t id : {102, 103, 104})
        mFixture.mTable.mRows[id] = {FakeParameter::Kind::Continuous, "X" + std::to_string(id), 0, 0.0f, 0.0f, {}};
    struct Case
    {
        const char* jump;
        std::vector<std::int32_t> blocks;
    };
    // The stride is the block size plus the jump. With -1 it is 1, so each block shares an id with
    // the next, and with -2 it is 0.
    for (const Case& c : {Case{"-1", {100, 101, 101, 102, 102, 103, 103, 104}},
                          Case{"-2", {100, 101, 100, 101, 100, 101, 100, 101}}})
    {
        ParamCopier* copier = nullptr;
        EXPECT_EQ(ErrorOf([&] { copier = &Make("", 4, kFirstBlock + 1, c.jump); }), "no error") << c.jump;
        ASSERT_NE(copier, nullptr);
        std::vector<std::int32_t> ids;
        for (const auto& entry : copier->GetEntries())
            ids.push_back(entry.mParamId);
        EXPECT_EQ(std::vector<std::int32_t>(ids.begin() + 4, ids.end() - 1), c.blocks) << c.jump;
        mFixture.mShared.mActions.clear();
        mFixture.mOwned.clear();
    }
}

// With "not-empty" the paste position's item 0 is block 0: item 2 pastes at block 2 and numbers
// the step 3.
TEST_F(CopierTest, NotEmptyPastesAtTheItemItself)
{
    UndoPresetManager presets;
    mFixture.mGenerator.mPresets = &presets;
    ParamCopier& copier = Make(R"(not-empty="1" transaction_name="Paste @")");
    copier.CopyAtIndex(0, false);
    mSignals.values.clear();
    SelectPosition(2);
    copier.PasteFirst();
    EXPECT_EQ(presets.mUndo.mTransaction, "Paste 3");
    EXPECT_EQ(mSignals.values, (std::vector<std::string>{"2", "PasteSignalVoid"}));
    EXPECT_FLOAT_EQ(Value(Id(2, 1)), Value(Id(0, 1)));
    // Closes the transaction that PasteFirst opened while `presets` is still alive.
    copier.PasteLast();
    mFixture.mGenerator.mPresets = nullptr;
}

// Which slots store defaults: the "AsReset" ones always, "Copy" and "CopyAtIndex" with "reset".
TEST_F(CopierTest, CopySlotsStoreDefaultsByTheirNameOrTheResetFlag)
{
    struct Case
    {
        const char* attributes;
        const char* slot;
        bool defaults;
    };
    // The flag is on with "1", while "true" leaves it off. The "AsReset" slots need no flag.
    const Case cases[] = {
        {"", "Copy", false},           {"", "CopyAsReset", true},       {"", "CopyAtIndex", false},
        {"", "CopyAtIndexAsReset", true}, {R"(reset="1")", "Copy", true}, {R"(reset="1")", "CopyAtIndex", true},
        {R"(reset="true")", "Copy", false},
    };
    for (const Case& c : cases)
    {
        ParamCopier& copier = Make(c.attributes);
        // Selects block 1 for the slots without an index, so they copy the same block as the index
        // slots called with 1.
        Set(kFirstSelector + 1, 1.0f);
        const std::string slot = c.slot;
        if (slot.find("AtIndex") != std::string::npos)
            EXPECT_TRUE(CallSlot<void(int)>(copier, slot, 1)) << slot;
        else
            EXPECT_TRUE(CallSlot<void()>(copier, slot)) << slot;
        copier.PasteAtIndex(3);
        // Block 3 receives either the default 0.5 or block 1's current 0.2. It is zeroed after
        // each case so that an earlier paste can't satisfy a later check.
        EXPECT_FLOAT_EQ(Value(Id(3, 0)), c.defaults ? 0.5f : 0.2f) << c.attributes << " " << c.slot;
        mFixture.mShared.mActions.clear();
        mFixture.mOwned.clear();
        for (int k = 0; k < 2; ++k)
            Set(Id(3, k), 0.0f);
    }
}

// A parameter of the other kind stops its block's copy without a signal; "Copy" goes on with the
// next selected block, after what the stopped one wrote.
TEST_F(CopierTest, ACopyStopsAtAParameterOfTheOtherKind)
{
    mFixture.mTable.mRows[Id(0, 1)] = {FakeParameter::Kind::Data, "D", 0, 0.0f, 0.0f, {1, 2}};
    ParamCopier& values = Make("");
    Set(kFirstSelector + 0, 1.0f);
    Set(kFirstSelector + 2, 1.0f);
    values.Copy(false);
    EXPECT_EQ(mSignals.values, (std::vector<std::string>{"2", "CopySignalVoid"}));
    // Block 0 wrote one value before its data parameter stopped it, and block 2 added two more.
    // The partial entry stays in the clipboard.
    EXPECT_EQ(values.GetFill(), 3);
    mFixture.mShared.mActions.clear();
    mFixture.mOwned.clear();

    mSignals.values.clear();
    ParamCopier& data = Make(R"(is_data="1")");
    data.CopyAtIndex(0, false);
    EXPECT_TRUE(mSignals.values.empty());
    EXPECT_EQ(data.GetFill(), 0) << "the number in front of the data stops the copy at once";
}

} // namespace
