// Parameter values, descriptor defaults and the value curve.
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "basictools/math/mapping/MapRangeWithCurve.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <vector>

using namespace Corvane;
using Corvane::MappingTools::MapRangeWithCurve;

namespace
{
// The bytes wrap after 255, so a long run repeats every 256 bytes. A different first value makes
// new contents distinguishable from those stored before.
std::vector<uint8_t> RisingBytes(size_t count, uint8_t first = 1)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

bool HoldsBytes(const ParamValue& value, const std::vector<uint8_t>& bytes)
{
    // The size is compared first so that memcmp stays within both blocks. Empty data skips memcmp,
    // because the data pointer of an empty vector may be null.
    return value.GetSize() == bytes.size() &&
           (bytes.empty() || std::memcmp(value.GetData(), bytes.data(), bytes.size()) == 0);
}
} // namespace

// A new value is a float and not empty data, so its size is that of a float from the start.
TEST(ParamValueStorage, DefaultIsFloatZeroOfFourBytes)
{
    const ParamValue value;
    EXPECT_EQ(value.GetKind(), ParamValue::kFloat);
    EXPECT_EQ(value.GetSize(), 4u);
    EXPECT_EQ(value.GetFloat(), 0.0f);
}

TEST(ParamValueStorage, DataLengthChoosesInlineOrHeap)
{
    struct Case
    {
        size_t length;
        ParamValue::Kind kind;
    };
    // 16 bytes is the last length stored inline and 17 the first that needs the heap. Length 0 is
    // still data and does not fall back to the float kind.
    for (const Case& c : {Case{0, ParamValue::kInlineData}, Case{1, ParamValue::kInlineData},
                          Case{16, ParamValue::kInlineData}, Case{17, ParamValue::kHeapData},
                          Case{1024, ParamValue::kHeapData}})
    {
        const std::vector<uint8_t> bytes = RisingBytes(c.length);
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        EXPECT_EQ(value.GetKind(), c.kind) << c.length;
        EXPECT_TRUE(HoldsBytes(value, bytes)) << c.length;
    }
}

// A block is reused while the new data fits and fills at least about half of it; otherwise the
// value gets a block of exactly the new size.
TEST(ParamValueStorage, HeapBlockIsKeptBetweenHalfAndFullCapacity)
{
    const std::vector<uint8_t> forty = RisingBytes(40);
    ParamValue value(forty.data(), forty.size());
    const uint8_t* block = value.GetData();

    // Starting at 100 makes these bytes differ from the first thirty of the old contents, so a
    // skipped copy would be noticed.
    const std::vector<uint8_t> thirty = RisingBytes(30, 100);
    value.SetData(thirty.data(), thirty.size());
    EXPECT_EQ(value.GetData(), block); // 40 <= 2 x 30
    EXPECT_EQ(value.GetCapacity(), 40u);
    EXPECT_TRUE(HoldsBytes(value, thirty));

    const std::vector<uint8_t> nineteen = RisingBytes(19, 7);
    // The decision rests on the capacity, which is still 40, and not on the last size: 30 would be
    // within 2 x 19 = 38, but 40 is not.
    value.SetData(nineteen.data(), nineteen.size());
    EXPECT_EQ(value.GetCapacity(), 19u); // 40 > 2 x 19: a new block of exactly 19
    EXPECT_TRUE(HoldsBytes(value, nineteen));

    const std::vector<uint8_t> larger = RisingBytes(60, 3);
    value.SetData(larger.data(), larger.size());
    EXPECT_EQ(value.GetCapacity(), 60u);
    EXPECT_TRUE(HoldsBytes(value, larger));
}

TEST(ParamValueStorage, MissingSourceBytesGiveZeros)
{
    // One length is stored inline and the other on the heap. The value holds non-zero bytes first,
    // so zeros afterwards prove that the storage was cleared.
    for (size_t length : {size_t{5}, size_t{24}})
    {
        ParamValue value(RisingBytes(length).data(), length);
        value.SetData(nullptr, length);
        EXPECT_TRUE(HoldsBytes(value, std::vector<uint8_t>(length, 0))) << length;
    }
}

// The source pointer lies inside the value's own storage, so SetData has to read the bytes before
// it releases or overwrites them.
TEST(ParamValueStorage, DataCopiedFromItsOwnBytesSurvives)
{
    const std::vector<uint8_t> bytes = RisingBytes(40);
    ParamValue value(bytes.data(), bytes.size());
    value.SetData(value.GetData() + 20, 20); // shrinks into a new block, source is the old one
    EXPECT_TRUE(HoldsBytes(value, std::vector<uint8_t>(bytes.begin() + 20, bytes.end())));
    // The 8 bytes now fit inline, but their source is the heap block that is being given up. They
    // are the original bytes 20 to 27, with the values 21 to 28.
    value.SetData(value.GetData(), 8); // heap to inline
    EXPECT_TRUE(HoldsBytes(value, std::vector<uint8_t>(bytes.begin() + 20, bytes.begin() + 28)));
}

TEST(ParamValueStorage, CopiesOwnTheirBlockAndMovesHandItOver)
{
    // 32 bytes are above the inline limit, so there is a heap block whose address can be followed
    // through the copy and the move.
    const std::vector<uint8_t> bytes = RisingBytes(32);
    ParamValue original(bytes.data(), bytes.size());

    ParamValue copy(original);
    EXPECT_NE(copy.GetData(), original.GetData());
    EXPECT_EQ(copy, original);

    const uint8_t* block = original.GetData();
    ParamValue moved(std::move(original));
    EXPECT_EQ(moved.GetData(), block);
    // The moved-from value returns to the default state, float zero, and so no longer refers to
    // the block it handed over.
    EXPECT_EQ(original.GetKind(), ParamValue::kFloat); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(original.GetSize(), 4u);
    EXPECT_EQ(original.GetFloat(), 0.0f);

    ParamValue assigned(0.25f);
    assigned = std::move(moved);
    EXPECT_TRUE(HoldsBytes(assigned, bytes));
    ParamValue& self = assigned;
    // Moving a value onto itself must leave it intact; an assignment that released its own block
    // before taking the source's would lose the bytes.
    assigned = std::move(self);
    EXPECT_TRUE(HoldsBytes(assigned, bytes));

    // The last assignments change the kind in both directions, from heap data to float and back to
    // heap data by copy.
    assigned = ParamValue(0.75f);
    EXPECT_EQ(assigned.GetFloat(), 0.75f);
    assigned = copy;
    EXPECT_TRUE(HoldsBytes(assigned, bytes));
}

TEST(ParamValueEquality, FloatsAndDataCompareByKindAndContent)
{
    // Data built from this variable has the same four bytes as the float 0.5, so the kind alone
    // makes the two values unequal.
    const float half = 0.5f;
    struct Case
    {
        ParamValue a;
        ParamValue b;
        bool equal;
        const char* what;
    };
    const std::vector<uint8_t> bytes = RisingBytes(20);
    std::vector<uint8_t> changed = bytes;
    // The change is in the last byte, so the comparison has to run to the end of the block to find
    // it.
    changed.back() = 0;
    const Case cases[] = {
        {ParamValue(0.5f), ParamValue(0.5f), true, "equal floats"},
        {ParamValue(0.5f), ParamValue(0.25f), false, "different floats"},
        {ParamValue(0.5f), ParamValue(&half, sizeof(half)), false, "float vs the same bits as data"},
        {ParamValue(nullptr, 0), ParamValue(nullptr, 0), true, "two empty data values"},
        {ParamValue(bytes.data(), 20), ParamValue(bytes.data(), 20), true, "same heap data"},
        {ParamValue(bytes.data(), 20), ParamValue(changed.data(), 20), false, "one byte differs"},
        {ParamValue(bytes.data(), 20), ParamValue(bytes.data(), 19), false, "sizes differ"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
    }
}

TEST(ParamValueStorage, GetFloatOnDataLogsAndGivesZero)
{
    // The capture has to exist before GetFloat is called in order to see its message.
    LogCapture log((std::filesystem::temp_directory_path() / "params_value_log.conf").string(), {"internal"});
    // Four zero bytes read as a float would also give 0, so the log line is what shows that the
    // kind was checked.
    const ParamValue data(nullptr, 4);
    EXPECT_EQ(data.GetFloat(), 0.0f);
    EXPECT_TRUE(log.Contains("GetFloat called on a ParamValue containing data."));
}

TEST(ParamDescriptorDefaults, DefaultsAndFlagRange)
{
    ParamDescriptor descriptor;
    EXPECT_TRUE(descriptor.HasFlag(kFlagSavedInState));
    EXPECT_TRUE(descriptor.HasFlag(kFlagSavedInPreset));
    EXPECT_TRUE(descriptor.HasFlag(kFlagMidiAssignable));
    // The count rules out any flag set by default besides the three above.
    EXPECT_EQ(descriptor.mFlags.count(), 3u);
    EXPECT_EQ(descriptor.mDefaultValue.GetFloat(), 0.5f);
    EXPECT_EQ(descriptor.mResetValue, 0.5f);
    EXPECT_EQ(descriptor.mHostFlags, HostFlags::kAutomatable);
    EXPECT_EQ(descriptor.mMappingCount, 1u);
    EXPECT_EQ(descriptor.mMapping.GetPrecision(), -1);
    EXPECT_EQ(descriptor.mMapping.NormalizedToValue(0.25f), 0.25f);
    EXPECT_TRUE(descriptor.GetItemList().texts.empty());
    // A flag number past the range throws on writing and on reading alike, instead of being
    // ignored or reported as unset.
    EXPECT_THROW(descriptor.SetFlag(19), std::out_of_range);
    EXPECT_THROW((void)descriptor.HasFlag(19), std::out_of_range);

    // A mapping unlike the default one shows whether the copy takes over the mapper's settings.
    descriptor.mMapping = MappingTools::PotardMapper(20.0f, 20000.0f, MappingTools::kMappingExponential, 3.0f);
    const ParamDescriptor copy(descriptor);
    EXPECT_FLOAT_EQ(copy.mMapping.NormalizedToValue(0.5f), descriptor.mMapping.NormalizedToValue(0.5f));
}

TEST(ValueFormatting, MapRangeWithCurve)
{
    EXPECT_EQ(MapRangeWithCurve(0, 0, 1, 10, 0.5f, 0), 5.0f);
    // Extreme curves settle at one end of the output range instead of overflowing: 1000 keeps the
    // result at y0 and -1000 takes it to y1.
    EXPECT_EQ(MapRangeWithCurve(0, 0, 1, 10, 0.5f, 1000), 0.0f);
    EXPECT_EQ(MapRangeWithCurve(0, 0, 1, 10, 0.5f, -1000), 10.0f);
    // With x0 equal to x1 there is no width to divide by, so the result is the middle of the
    // outputs, (0 + 10) / 2 = 5, whatever x and the curve are.
    EXPECT_EQ(MapRangeWithCurve(1, 0, 1, 10, 123.0f, 3), 5.0f);
    // At x = 0.25 a straight line gives 2.5; a negative curve lies above it and a positive one
    // below.
    const float negative = MapRangeWithCurve(0, 0, 1, 10, 0.25f, -4);
    const float positive = MapRangeWithCurve(0, 0, 1, 10, 0.25f, 4);
    EXPECT_GT(negative, 2.5f); // fastest change near x0
    EXPECT_LT(positive, 2.5f); // fastest change near x1
    // Inputs outside x0 to x1 must not carry the result beyond y0 to y1.
    for (float x : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f})
        for (float c : {-8.0f, 8.0f})
        {
            const float y = MapRangeWithCurve(0, 0, 1, 10, x, c);
            EXPECT_GE(y, 0.0f);
            EXPECT_LE(y, 10.0f);
        }
    // A curved result that is not a number ends at the curve's far end.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(MapRangeWithCurve(0, 0, 1, 10, nan, -4), 10.0f);
    EXPECT_EQ(MapRangeWithCurve(0, 0, 1, 10, nan, 4), 0.0f);
}

TEST(ValueFormatting, MapRangeWithCurveIsExactToTheLastBit)
{
    // Divide before multiplying (linear) and scale x into t before the curvature (curved).
    struct Case
    {
        float x0, y0, x1, y1, x, curve, expected;
    };
    // In the first case the slope 1/3 is rounded to float before it is multiplied by 0.3f, which
    // gives 0.100000009; multiplying first and then dividing by 3 gives 0.100000001.
    const Case cases[] = {
        {0, 0, 3, 1, 0.3f, 0, 0x1.99999cp-4f},        // 0.100000009, not 0.100000001
        {0, 0, 7, 3, 0.259f, -5, 0x1.052f04p-1f},     // 0.510124326
        {0, 0, 7, 3, 0.37f, 3, 0x1.ba89p-6f},         // 0.0270102024
    };
    // The two orders differ by a single float step, which EXPECT_FLOAT_EQ would accept, so the
    // comparison has to be exact. Rearranging the formula in an algebraically equal way can fail
    // here.
    for (const Case& c : cases)
        EXPECT_EQ(MapRangeWithCurve(c.x0, c.y0, c.x1, c.y1, c.x, c.curve), c.expected)
            << c.x << " curve " << c.curve;
}
