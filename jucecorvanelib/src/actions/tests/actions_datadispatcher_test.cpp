// The "data_dispatcher" action over the test parameters: the simple form with its condition and
// item offset, the block walk over a data parameter, the rebuild from the destinations, and the
// refused documents.

#include "jucecorvanelib/src/actions/DataDispatcher.h"
#include "jucecorvanelib/src/actions/tests/helpers/ActionsFakes.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Kind = FakeParameter::Kind;
using Bytes = std::vector<std::uint8_t>;

/// The fixture's table with the parameters of these tests, and a count of value writes by id.
class DispatchFixture : public ActionsFixture, public IParameterControllerGenerator
{
public:
    // Fills the table with the parameters of these tests and registers the fixture as the
    // controller factory. The items count is given for the discrete rows and the byte count for
    // the data rows; values start at 0 and data as zero bytes, so a destination that still reads 0
    // has received nothing new.
    DispatchFixture()
    {
        const auto add = [this](std::int32_t id, Kind kind, const char* name, int items, std::size_t bytes = 0)
        { mTable.mRows[id] = {kind, name, items, 0.0f, 0.0f, Bytes(bytes, 0)}; };
        add(130, Kind::Continuous, "Src", 0);
        add(131, Kind::Continuous, "Dst", 0);
        add(132, Kind::Discrete, "Five", 5);
        add(133, Kind::Discrete, "One", 1);
        add(140, Kind::Data, "Table", 0, 16);
        add(141, Kind::Continuous, "Byte", 0);
        add(142, Kind::Continuous, "Float", 0);
        add(143, Kind::Data, "Blob", 0, 8);
        // Has to be in place before Make() builds an action, because this is how the actions come
        // to get Counting controllers, without which mValueWrites and mWritten would stay empty.
        mShared.mParameterControllerGenerator = this;
    }

    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent*,
                                                                    IViewControlled* view) override
    {
        return std::make_unique<Counting>(*this, id, view);
    }
    // The static cast is valid because the controllers handed out by CreateParameterController
    // above are Counting objects, which derive from FakeParameterController.
    void RebindParameterController(IParameterController& controller, std::int32_t id, IViewControlled* view) override
    {
        static_cast<FakeParameterController&>(controller).Rebind(id, view);
    }

    DataDispatcher& Make(const std::string& xml)
    {
        return Add<DataDispatcher>(xml, &DataDispatcher::Create);
    }
    // Find() is dereferenced unchecked, here and in Data(), so the id must have a row in the
    // table.
    float Value(std::int32_t id) { return mTable.Find(id)->mValue; }
    const Bytes& Data(std::int32_t id) { return mTable.Find(id)->mData; }

    // Counts the writes made through a Counting controller. A test that calls mTable.SetValue()
    // directly does not raise it, so a count of 0 means that no dispatcher wrote. Reading an id
    // never written inserts 0 for it.
    std::map<std::int32_t, int> mValueWrites;
    std::map<std::int32_t, float> mWritten; ///< the last value written through a controller, by id

private:
    // Records a write in the fixture, then lets the base class perform it.
    struct Counting : FakeParameterController
    {
        Counting(DispatchFixture& fixture, std::int32_t id, IViewControlled* view)
            : FakeParameterController(fixture.mTable, id, view), mFixture(fixture)
        {
        }
        void SetValue(float value, bool notify) override
        {
            ++mFixture.mValueWrites[GetParamId()];
            // The value is kept as it was passed in, before the base class handles it, so a test
            // can check a written value outside 0 to 1, such as 1.25.
            mFixture.mWritten[GetParamId()] = value;
            FakeParameterController::SetValue(value, notify);
        }
        DispatchFixture& mFixture;
    };
};

// Takes the bytes by value, so the caller's buffer is unchanged. The four bytes from offset must
// lie inside the buffer, as nothing checks it. memcpy is used because an offset such as 1 is not
// aligned for a float; the byte order is that of the machine.
Bytes WithFloat(Bytes bytes, std::size_t offset, float value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return bytes;
}

TEST(DataDispatcherSimple, TheSourceValueIsForwardedOnceAndNeverBouncesBack)
{
    DispatchFixture f;
    // The destination starts away from both 0 and the forwarded 0.3, so its change can only come
    // from the dispatcher.
    f.mTable.SetValue(131, 0.5f);
    f.Make(R"(<data_dispatcher title="d" param="Src" forward_to="Dst"/>)");
    f.mTable.SetValue(130, 0.3f);
    EXPECT_EQ(f.Value(131), 0.3f);
    EXPECT_EQ(f.mValueWrites[130], 0) << "the dispatcher's own write does not come back to the source";
    f.mTable.SetValue(131, 0.9f);
    EXPECT_EQ(f.Value(130), 0.3f) << "a change of the destination does nothing";

    DispatchFixture gated;
    gated.mTable.SetValue(131, 0.5f);
    // The condition text is read as the number 0: the leading blank and the trailing words are
    // ignored. With the destination at 0.5 the 0.3 is held back; once the destination is at 0, the
    // 0.4 goes through.
    gated.Make(R"(<data_dispatcher title="d" param="Src" forward_to="Dst" if_dest_equals=" 0 and more"/>)");
    gated.mTable.SetValue(130, 0.3f);
    EXPECT_EQ(gated.Value(131), 0.5f);
    gated.mTable.SetValue(131, 0.0f);
    gated.mTable.SetValue(130, 0.4f);
    EXPECT_EQ(gated.Value(131), 0.4f);
}

TEST(DataDispatcherSimple, ItemsAreForwardedWithTheOffset)
{
    DispatchFixture f;
    // The offset 1.9 is cut to 1. Source item 2 then becomes item 3 of five, written as 3 / (5 -
    // 1) = 0.75.
    f.Make(R"(<data_dispatcher title="d" param="Mode" forward_to="Five" dest_offset="1.9"/>)");
    f.Make(R"(<data_dispatcher title="e" param="Mode" forward_to="One"/>)");
    // Moves the single-item destination off 0 so that the 0 it receives is visible. With one item
    // there are no steps to divide by, hence the fixed 0.
    f.mTable.SetValue(133, 0.7f);
    f.mTable.SetValue(kFakeDiscreteId, 0.5f); // item 2 of 4
    EXPECT_EQ(f.Value(132), 0.75f) << "item 2 + 1 of five";
    EXPECT_EQ(f.Value(133), 0.0f) << "a single item receives 0";
    const int writes = f.mValueWrites[132];
    // 0.6 * 4 = 2.4 is item 2 again, so the target is still item 3. The destination at 0.75 is
    // 0.75 * 5 = 3.75, also item 3, and the write is skipped.
    f.mTable.SetValue(kFakeDiscreteId, 0.6f); // still item 2
    EXPECT_EQ(f.mValueWrites[132], writes) << "already at item 3";
}

// The item form's condition compares the destination's item; its target item is not clamped.
TEST(DataDispatcherSimple, TheItemFormIsGatedByTheItemAndNotClamped)
{
    DispatchFixture gated;
    gated.Make(R"(<data_dispatcher title="d" param="Mode" forward_to="Five" if_dest_equals="2"/>)");
    gated.mTable.SetValue(kFakeDiscreteId, 0.25f); // item 1 of 4
    EXPECT_EQ(gated.mValueWrites[132], 0) << "the destination is at item 0";
    // 0.5 * 5 = 2.5 puts the destination at item 2, which meets the condition. Setting it through
    // the table is not counted, so the single write expected below is the dispatcher's.
    gated.mTable.SetValue(132, 0.5f); // item 2 of 5
    gated.mTable.SetValue(kFakeDiscreteId, 0.0f);
    EXPECT_EQ(gated.mValueWrites[132], 1);
    EXPECT_EQ(gated.mWritten[132], 0.0f);

    struct Case
    {
        const char* offset;
        float sourceValue; // of the four-item source
        float written;
    };
    // Offset 3: source 0.5 is item 2, 2 + 3 = 5, and 5 / 4 = 1.25. Offset -3: source 0.25 is item
    // 1, 1 - 3 = -2, and -2 / 4 = -0.5. Both targets lie outside the five items on purpose.
    for (const Case& c : {Case{"3", 0.5f, 1.25f}, Case{"-3", 0.25f, -0.5f}})
    {
        DispatchFixture f;
        f.Make(std::string(R"(<data_dispatcher title="d" param="Mode" forward_to="Five" dest_offset=")") + c.offset +
               R"("/>)");
        f.mTable.SetValue(kFakeDiscreteId, c.sourceValue);
        EXPECT_EQ(f.mWritten[132], c.written) << c.offset;
    }
}

// Which writes ask for the follow-up: only the scaled byte of a one-byte block.
TEST(DataDispatcherBlocks, OnlyByteBlocksAskForTheFollowUp)
{
    struct Case
    {
        const char* blocks;
        bool data;   ///< the flag of a data write (else of a value write) is checked
        bool notify;
    };
    // The blocks of each case add up to the 16 bytes of the source: 1 + 15, 4 + 12 and 8 + 8. A
    // float block without a block_size takes four bytes.
    const Case cases[] = {
        {R"(<data_block forward_to="Byte" block_size="1"/><data_block skip="15"/>)", false, true},
        {R"(<data_block forward_to="Float"/><data_block skip="12"/>)", false, false},
        {R"(<data_block forward_to="Blob" block_size="8"/><data_block skip="8"/>)", true, false},
    };
    for (const Case& c : cases)
    {
        DispatchFixture f;
        f.Make(std::string(R"(<data_dispatcher title="d" param="Table">)") + c.blocks + "</data_dispatcher>");
        // Non-zero bytes, so that each destination, still at zero, is given something different
        // from what it holds.
        f.mTable.SetData(140, Bytes(16, 5));
        // The flags are optionals: one that was never set differs from false, so a write that did
        // not happen fails the check instead of passing as "no follow-up".
        EXPECT_EQ(c.data ? f.mTable.mLastDataNotify : f.mTable.mLastValueNotify, std::optional<bool>(c.notify))
            << c.blocks;
    }

    DispatchFixture simple;
    simple.Make(R"(<data_dispatcher title="d" param="Src" forward_to="Dst"/>)");
    simple.mTable.SetValue(130, 0.3f);
    EXPECT_EQ(simple.mTable.mLastValueNotify, std::optional<bool>(false)) << "the simple form";

    DispatchFixture rebuild;
    rebuild.Make(R"(<data_dispatcher title="d" param="Table" build_data_when_children_changed="1">)"
                 R"(<data_block forward_to="Float"/></data_dispatcher>)");
    // Drops any flag left by the build, so the one checked below comes from the rebuild that the
    // destination's change sets off.
    rebuild.mTable.mLastDataNotify.reset();
    rebuild.mTable.SetValue(142, 0.5f);
    EXPECT_EQ(rebuild.mTable.mLastDataNotify, std::optional<bool>(false)) << "the rebuilt source";
}

TEST(DataDispatcherBlocks, BlocksAreCutFromTheSourceBytes)
{
    // Layout: byte at 0, float at 1 to 4, gap at 5 to 7, blob at 8 to 15. The float is unaligned
    // on purpose.
    const std::string blocks = R"(<data_block forward_to="Byte" block_size="1"/><data_block forward_to="Float"/>)"
                               R"(<data_block skip="3"/><data_block forward_to="Blob" block_size="8"/>)";
    Bytes source(16, 0);
    // A one-byte block is scaled by 255: 51 / 255 = 0.2.
    source[0] = 51;
    source = WithFloat(source, 1, 0.625f);
    for (std::size_t i = 8; i < 16; ++i)
        source[i] = static_cast<std::uint8_t>(i);

    DispatchFixture f;
    f.Make(R"(<data_dispatcher title="d" param="Table">)" + blocks + "</data_dispatcher>");
    f.mTable.SetData(140, source);
    EXPECT_FLOAT_EQ(f.Value(141), 0.2f);
    EXPECT_EQ(f.Value(142), 0.625f);
    EXPECT_EQ(f.Data(143), Bytes(source.begin() + 8, source.end()));

    LogCapture log({"parameters"});
    DispatchFixture short14;
    // With 14 bytes the blob block, which starts at 8 and needs 8 bytes, finds only 6. It is
    // dropped whole: no part of it is copied, and the destination keeps its zeros.
    short14.mTable.Find(140)->mData.resize(14);
    short14.Make(R"(<data_dispatcher title="d" param="Table">)" + blocks + "</data_dispatcher>");
    short14.mTable.SetData(140, Bytes(source.begin(), source.begin() + 14));
    EXPECT_EQ(short14.Value(142), 0.625f) << "the blocks before the missing one are applied";
    EXPECT_EQ(short14.Data(143), Bytes(8, 0));
    EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "ForwardBlocks",
                                      "Data Dispatcher : there is more target blocks than available data !"));
}

TEST(DataDispatcherBlocks, TheCheckFlagDecidesWhetherEqualFloatsAreWritten)
{
    for (const int check : {0, 1})
    {
        DispatchFixture f;
        f.Make(R"(<data_dispatcher title="d" param="Table"><data_block forward_to="Float" check_value=")" +
               std::to_string(check) + R"("/><data_block skip="12"/></data_dispatcher>)");
        // The bytes behind the float are 1, so the source data does change while the float cut
        // from it equals the destination's 0. Only the check flag then decides about the write.
        f.mTable.SetData(140, WithFloat(Bytes(16, 1), 0, 0.0f)); // the destination's own value
        EXPECT_EQ(f.mValueWrites[142], check == 0 ? 1 : 0) << check;
    }
}

TEST(DataDispatcherBlocks, TheRebuildKeepsEveryByteItDoesNotOwn)
{
    // byte, gap of 3, blob of 2, float, tail of 6.
    const std::string blocks = R"(<data_block forward_to="Byte" block_size="1"/><data_block skip="3"/>)"
                               R"(<data_block forward_to="Blob" block_size="2"/><data_block forward_to="Float"/>)";
    // The pattern gives each byte its own value, from 3 to 108, so a byte that is lost or moved
    // shows up in the comparison.
    Bytes source(16);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<std::uint8_t>(7 * i + 3);
    source = WithFloat(source, 6, 0.25f);

    DispatchFixture f;
    f.Make(R"(<data_dispatcher title="d" param="Table" build_data_when_children_changed="1">)" + blocks +
           "</data_dispatcher>");
    f.mTable.SetData(140, source);
    ASSERT_EQ(f.Value(142), 0.25f);
    // Changing one destination rebuilds the whole source. Byte 0 holds 3, was forwarded as 3 / 255
    // and has to come back as exactly 3; bytes 1 to 3 and 10 to 15 belong to no destination and
    // must stay.
    f.mTable.SetValue(142, 0.5f);
    EXPECT_EQ(f.Data(140), WithFloat(source, 6, 0.5f)) << "the byte block round-trips, gap and tail kept";

    // Five bytes for a block of two: only bytes 4 and 5 may take the 9. Copying the rest would
    // overwrite the float that starts at byte 6.
    f.mTable.SetData(143, Bytes{9, 9, 9, 9, 9});
    Bytes expected = WithFloat(source, 6, 0.5f);
    expected[4] = expected[5] = 9;
    EXPECT_EQ(f.Data(140), expected) << "a longer destination stops at its block";

    // Without build_data_when_children_changed the dispatcher works in one direction, so the
    // changed float leaves the source alone.
    DispatchFixture off;
    off.Make(R"(<data_dispatcher title="d" param="Table">)" + blocks + "</data_dispatcher>");
    off.mTable.SetData(140, source);
    off.mTable.SetValue(142, 0.5f);
    EXPECT_EQ(off.Data(140), source);
}

// A source too short for its blocks: the blocks that fit are written back, the rest is reported
// and left alone, and the source still gets its bytes.
TEST(DataDispatcherBlocks, TheRebuildStopsAtTheEndOfTheSource)
{
    // byte, gap of 3, float, blob of 8 past the 14 bytes.
    const std::string blocks = R"(<data_block forward_to="Byte" block_size="1"/><data_block skip="3"/>)"
                               R"(<data_block forward_to="Float"/><data_block forward_to="Blob" block_size="8"/>)";
    Bytes source(14);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<std::uint8_t>(5 * i + 1);
    source = WithFloat(source, 4, 0.25f);

    DispatchFixture f;
    f.mTable.Find(140)->mData.resize(14);
    f.Make(R"(<data_dispatcher title="d" param="Table" build_data_when_children_changed="1">)" + blocks +
           "</data_dispatcher>");
    f.mTable.SetData(140, source);
    ASSERT_EQ(f.Value(142), 0.25f);
    // The blob now differs from the source's tail, so even a partial copy of it into bytes 8 to 13
    // would be noticed.
    f.mTable.SetData(143, Bytes(8, 9));

    // Capturing starts only here, so the messages of the earlier steps are not in it and the error
    // found below belongs to the rebuild caused by the float.
    LogCapture log({"parameters"});
    f.mTable.SetValue(142, 0.5f);
    EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "Rebuild",
                                      "Data Dispatcher : there is more target blocks than available data !"));
    EXPECT_EQ(f.Data(140), WithFloat(source, 4, 0.5f)) << "the float written back, the tail untouched";
}

TEST(DataDispatcherBuild, RefusedDocumentsThrowTheirText)
{
    // Each document with a part of the text it must be refused with. The number texts go through a
    // float conversion: "one" is no number, and 1e99 is beyond the range of a float.
    const std::pair<std::string, std::string> cases[] = {
        {R"(<data_dispatcher title="d" param="Table"><data_block skip="-2"/></data_dispatcher>)",
         "[DATA DISPATCHER] negative size in data_block"},
        {R"(<data_dispatcher title="d" param="Table"><data_block forward_to="Blob" block_size="-1"/></data_dispatcher>)",
         "[DATA DISPATCHER] negative size in data_block"},
        {R"(<data_dispatcher title="d" param="Table"><block/></data_dispatcher>)", "[DATA DISPATCHER] Unknown node block"},
        {R"(<data_dispatcher title="d" param="Table"><data_block block_size="2"/></data_dispatcher>)",
         "No parameter attribute for node data_block"},
        {R"(<data_dispatcher title="d" param="Src"/>)", "No parameter attribute for node data_dispatcher"},
        {R"(<data_dispatcher title="d" param="Src" forward_to="Dst" dest_offset="one"/>)", "invalid stof argument"},
        {R"(<data_dispatcher title="d" param="Src" forward_to="Dst" if_dest_equals="1e99"/>)", "out of range"},
        {R"(<data_dispatcher title="d" param="Table"><data_block forward_to="Float" check_value="300"/></data_dispatcher>)",
         "attribute check_value too big: 300 (max 255)"},
    };
    for (const auto& [xml, error] : cases)
    {
        DispatchFixture f;
        try
        {
            f.Make(xml);
            // Reached when Make() did not throw. The failure is recorded without ending the test,
            // so the remaining documents are still tried.
            ADD_FAILURE() << xml;
        }
        catch (const CException& e)
        {
            EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
            // True for texts that begin with the dispatcher's own prefix; only for those is the
            // reported location checked as well.
            if (error.rfind("[DATA DISPATCHER]", 0) == 0)
                ExpectLocatedText(e.what(), error, "Corvane::JuceCorvaneLib::DataDispatcher::Create");
        }
    }
}

} // namespace
