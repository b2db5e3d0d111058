// The parameter splitter: bit patterns, the split of a source index into destinations, and
// the merge of a destination back into the source.
#include "helpers/ActionsTestHarness.h"

#include "wrapperlib/src/actions/ParamSplitter.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::ActionsTesting;

namespace
{
std::vector<std::string> Items(size_t count)
{
    std::vector<std::string> items;
    for (size_t index = 0; index < count; ++index)
        items.push_back("item" + std::to_string(index));
    return items;
}

// All parameters are internal ones of a single instrument. A splitter is a local of its test, so
// it goes away before the fixture's mController, on whose notifier it listens.
class SplitterTest : public ::testing::Test
{
protected:
    SplitterTest()
    {
        // Sixteen items make the source index exactly four bits, so a pattern of four characters
        // covers every index.
        mSource = mInstrument.AddDiscrete("Program", true, Items(16));
        mSmall = mInstrument.AddDiscrete("Small", true, Items(8));
        mBank = mInstrument.AddDiscrete("Bank", true, Items(4), 0.0f);
        // The default of 0.25 is the value that the INV case in SplitsTheSourceIndex turns into
        // 0.75.
        mLevel = mInstrument.AddFloat("Level", true, 0.25f);
        // Five items reach index 4, one more than two pattern bits can hold; CreationErrors relies
        // on this.
        mWide = mInstrument.AddDiscrete("Wide", true, Items(5));
        mContinuous = mInstrument.AddFloat("Continuous", true);
        // Without an instrument in slot 0 the fake knows none of these ids: Edit would throw and
        // SetParam would refuse every write.
        mController.mSlotInstruments[0] = mInstrument.Id();
    }

    // The parsed element lives only for this call, while the returned splitter is used long after
    // it, so the splitter has to manage without the XML.
    std::unique_ptr<ParamSplitter> Create(const std::string& cases, const std::string& source = "Program")
    {
        ActionElement element("<param_splitter param=\"" + source + "\">" + cases + "</param_splitter>");
        return ParamSplitter::Create(element.Node(), ResolverFor(mInstrument.Id()), mController, mShared);
    }

    // Gives an empty string when creation succeeds; the splitter made in the call is dropped at
    // once.
    std::string CreateError(const std::string& cases, const std::string& source = "Program")
    {
        return ErrorOf([&] { Create(cases, source); });
    }

    // The normalized value of an item, with the last item at 1.0: Index(13, 16) is 13/15. The
    // count must be at least 2, since a count of 1 divides by zero.
    static float Index(int index, int count) { return static_cast<float>(index) / static_cast<float>(count - 1); }

    TestInstrument mInstrument;
    FakeParamManager mController;
    SShared mShared;
    ParamId mSource, mSmall, mBank, mLevel, mWide, mContinuous;
};
} // namespace

TEST(BitPattern, Parsing)
{
    // The leftmost character is the highest bit: 1 is bit 3, ? is bit 2, a is bit 1 and b is bit
    // 0. The ? is neither fixed nor a variable, so it appears in no field.
    const BitPattern pattern = ParamSplitter::ParseBitPattern("1?ab");
    EXPECT_EQ(pattern.mFixedBits, 0b1000u);
    EXPECT_EQ(pattern.mFixedMask, 0b1000u);
    ASSERT_EQ(pattern.mVariables.size(), 2u);
    EXPECT_EQ(pattern.mVariables.at('a').mLowest, 1u);
    // mEnd is one past the highest bit of the variable, so mEnd - mLowest is its width, here 1.
    EXPECT_EQ(pattern.mVariables.at('a').mEnd, 2u);
    EXPECT_EQ(pattern.mVariables.at('b').mLowest, 0u);
    // 13 is 1101 and has the fixed bit 3 set; 5 is 0101 and differs from 13 in just that bit.
    EXPECT_TRUE(pattern.Matches(13));
    EXPECT_FALSE(pattern.Matches(5));

    const BitPattern adjacent = ParamSplitter::ParseBitPattern("0aab");
    EXPECT_EQ(adjacent.mVariables.at('a').mLowest, 1u);
    EXPECT_EQ(adjacent.mVariables.at('a').mEnd, 3u);
    // A fixed 0 counts in the mask but not in the bits, which is how it differs from a ? that
    // accepts both.
    EXPECT_EQ(adjacent.mFixedMask, 0b1000u);
    EXPECT_EQ(adjacent.mFixedBits, 0u);

    // Here a holds bits 2 and 0 with b between them, which one lowest/end pair cannot describe.
    EXPECT_TRUE(StartsWith(ErrorOf([] { ParamSplitter::ParseBitPattern("0aba"); }),
                           "[param_splitter] pattern for variable a is not continguous: 0aba"));
    // Thirty-two characters is the longest pattern accepted; the next length up is refused.
    EXPECT_NO_THROW(ParamSplitter::ParseBitPattern(std::string(32, '1')));
    EXPECT_TRUE(StartsWith(ErrorOf([] { ParamSplitter::ParseBitPattern(std::string(33, '1')); }),
                           "[param_splitter] bit_pattern is too long: " + std::string(33, '1')));
}

TEST_F(SplitterTest, CreationErrors)
{
    struct Case
    {
        const char* source;
        const char* cases;
        const char* message;
    };
    // The first two rows fail on the source alone, so they need no cases. In the Wide row, aa
    // holds 0 to 3 but the destination goes up to index 4. In the last row the four items of Bank
    // do fit into aa, which leaves the text "yes" as the only thing to refuse.
    const Case cases[] = {
        {"Nope", "", "[param_splitter] source param not found"},
        {"Continuous", "", "[param_splitter] source param must be discrete: Continuous"},
        {"Program", "<other/>", "[param_splitter] unknown node 'other'"},
        {"Program", "<case param=\"Small\" value=\"0\"/>", "Attribute (bit_pattern) required not defined"},
        {"Program", "<case bit_pattern=\"ab\" param=\"Small\" value=\"0\" merge=\"1\"/>",
         "Only 1 variable is allowed when using the `merge` attribute "},
        {"Program", "<case bit_pattern=\"aa\" param=\"Level\" value=\"0\" merge=\"true\"/>",
         "Parameter declared with attribute `merge` are required to be discrete: `Level`"},
        {"Program", "<case bit_pattern=\"00aa\" param=\"Wide\" value=\"0\" merge=\"1\"/>",
         "The value does not fit in the bit pattern"},
        {"Program", "<case bit_pattern=\"aa\" param=\"Bank\" value=\"0\" merge=\"yes\"/>",
         "Invalid argument for attribute merge in node case"},
    };
    // The second CreateError call belongs to the failure message, so it runs only when the
    // expectation fails.
    for (const Case& c : cases)
        EXPECT_TRUE(StartsWith(CreateError(c.cases, c.source), c.message)) << c.cases << "\n" << CreateError(c.cases, c.source);
}

TEST_F(SplitterTest, SplitsTheSourceIndex)
{
    // The merge attribute can name a constant. Its value 0 leaves merging off, which is why a
    // pattern with two variables is accepted here though merge="1" refuses it in CreationErrors.
    mShared.mDoubleConstants["USE_MERGE"] = 0;
    const auto splitter = Create("<case bit_pattern=\"1?ab\" param=\"Small\" value=\"_a_*2+_b_\" merge=\"USE_MERGE\"/>"
                                 "<case bit_pattern=\"01??\" param=\"Level\" value=\"INV\"/>"
                                 "<case bit_pattern=\"0000\" param=\"Level\" value=\"7\"/>"
                                 "<case bit_pattern=\"0011\" param=\"Nope\" value=\"0\"/>");
    // The splitter is the first to take an origin from this manager, whose counter starts at 13.
    EXPECT_EQ(splitter->GetOriginId(), 13);
    struct Case
    {
        int sourceIndex;
        std::optional<std::pair<ParamId, float>> expected;
    };
    // For a discrete destination the expression gives an item index: 15 has a = 1 and b = 1, so
    // 1*2+1 = 3 and the result is 3/7. For a continuous one it gives the value itself, limited to
    // 1 at the top.
    const Case cases[] = {
        {13, std::make_pair(mSmall, Index(1, 8))},  // 1101: a = 0, b = 1
        {15, std::make_pair(mSmall, Index(3, 8))},  // 1111
        {4, std::make_pair(mLevel, 0.75f)},         // INV of 0.25
        {0, std::make_pair(mLevel, 1.0f)},          // 7 clamped to 1
        {3, std::make_pair(kInvalidParamId, 0.0f)}, // an unknown destination stays in the list
        {1, std::nullopt},                          // no case
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sourceIndex);
        const auto result = splitter->ComputeSplitValue(Index(c.sourceIndex, 16));
        // This has to stop the row on a mismatch, because the block below dereferences both
        // optionals.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (result)
        {
            EXPECT_EQ(result->first, c.expected->first);
            EXPECT_FLOAT_EQ(result->second, c.expected->second);
        }
    }

    // A source change sets the destination under the splitter's origin; writes to a destination
    // that is no parameter are refused by the controller and change nothing.
    mController.Edit(mSource, Index(13, 16));
    // Edit is not recorded, so the one write seen here comes from the splitter.
    ASSERT_EQ(mController.WritesTo(mSmall).size(), 1u);
    EXPECT_EQ(mController.WritesTo(mSmall)[0].mOrigin, splitter->GetOriginId());
    EXPECT_FLOAT_EQ(mController.FloatOf(mSmall), Index(1, 8));
    mController.Edit(mSource, Index(3, 16));
    EXPECT_EQ(mController.mWrites.size(), 1u);
    // Its own origin and origin 6 are ignored.
    mController.Edit(mSource, Index(15, 16), splitter->GetOriginId());
    mController.Edit(mSource, Index(15, 16), 6);
    EXPECT_EQ(mController.mWrites.size(), 1u);
}

TEST_F(SplitterTest, ANonFiniteValueOnADiscreteDestinationGivesItsFirstItem)
{
    const auto splitter = Create("<case bit_pattern=\"000?\" param=\"Small\" value=\"1/0\"/>"
                                 "<case bit_pattern=\"001?\" param=\"Small\" value=\"0/0\"/>"
                                 "<case bit_pattern=\"01??\" param=\"Level\" value=\"1/0\"/>");
    struct Case
    {
        int sourceIndex;
        ParamId destination;
        float expected;
    };
    // A discrete destination has no item for an infinite index; a continuous one is clamped.
    for (const Case& c : {Case{0, mSmall, 0.0f}, Case{2, mSmall, 0.0f}, Case{4, mLevel, 1.0f}})
    {
        SCOPED_TRACE(c.sourceIndex);
        const auto result = splitter->ComputeSplitValue(Index(c.sourceIndex, 16));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->first, c.destination);
        // The comparison is exact on purpose: a NaN that got through would equal nothing and fail
        // here.
        EXPECT_EQ(result->second, c.expected);
    }
}

TEST_F(SplitterTest, IndexAtTheTopOfTheRange)
{
    // A source value of 1.0 over 8 items is index 7, not 8.
    const auto splitter = Create("<case bit_pattern=\"aaa\" param=\"Small\" value=\"_a_\"/>", "Small");
    // The index is 1.0 * 7 = 7, or 111, so a = 7 and the result is 7/7. Scaling by the item count
    // would give 8, or 1000, whose low three bits are zero.
    const auto result = splitter->ComputeSplitValue(1.0f);
    ASSERT_TRUE(result);
    EXPECT_FLOAT_EQ(result->second, 1.0f);
}

TEST_F(SplitterTest, MergesADestinationBackIntoTheSource)
{
    const auto splitter = Create("<case bit_pattern=\"10xx\" param=\"Bank\" value=\"_x_\" merge=\"1\"/>"
                                 "<case bit_pattern=\"0???\" param=\"Level\" value=\"0.5\"/>");
    // Only the destination of a merge case gets a listener.
    EXPECT_EQ(mController.mNotifier.GetListenerCount(mBank), 1u);
    EXPECT_EQ(mController.mNotifier.GetListenerCount(mLevel), 0u);

    // The third item of the bank (index 2) gives source bits 1010.
    mController.Edit(mBank, Index(2, 4));
    ASSERT_EQ(mController.WritesTo(mSource).size(), 1u);
    // x = 2 fills the two low bits under the fixed 10, giving 1010, which is 10 of 15.
    EXPECT_FLOAT_EQ(mController.FloatOf(mSource), Index(10, 16));
    // The write-back itself does not split again.
    EXPECT_TRUE(mController.WritesTo(mBank).empty());

    // Locked values and controller-keyboard changes are not merged back.
    mController.mWrites.clear();
    mController.Edit(mBank, 0.0f, 4);
    mController.Edit(mBank, 0.0f, 5);
    EXPECT_TRUE(mController.mWrites.empty());

    // A source change still splits into the merge destination.
    mController.Edit(mSource, Index(9, 16)); // 1001: x = 1
    EXPECT_FLOAT_EQ(mController.FloatOf(mBank), Index(1, 4));
}

TEST_F(SplitterTest, TheFirstCaseOfADestinationPlacesItsMerge)
{
    // The merge case makes the splitter listen to the bank, but the earlier case with the same
    // destination gives the pattern: index 2 goes into 01xx, not 10xx.
    const auto splitter = Create("<case bit_pattern=\"01xx\" param=\"Bank\" value=\"_x_\"/>"
                                 "<case bit_pattern=\"10xx\" param=\"Bank\" value=\"_x_\" merge=\"1\"/>");
    mController.Edit(mBank, Index(2, 4));
    ASSERT_EQ(mController.WritesTo(mSource).size(), 1u);
    // The write-back carries the splitter's own origin, which its source listener ignores; that
    // keeps a merge from starting another split.
    EXPECT_EQ(mController.WritesTo(mSource)[0].mOrigin, splitter->GetOriginId());
    EXPECT_FLOAT_EQ(mController.FloatOf(mSource), Index(6, 16)); // 0110
}

TEST_F(SplitterTest, ExpressionErrorsReachTheCaller)
{
    // The malformed expression gets through Create, and aaaa matches every index, so the error
    // first appears when a value is computed.
    const auto splitter = Create("<case bit_pattern=\"aaaa\" param=\"Level\" value=\"_a_ _b_\"/>");
    EXPECT_TRUE(StartsWith(ErrorOf([&] { splitter->ComputeSplitValue(0.0f); }), "Unknown character or missing operator"));
}
