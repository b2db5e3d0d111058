/*
 * Checks the curves that turn a position between 0 and 1 into a value and back, their creation
 * from a type number or a text tag, and the mapper that scales a curve into a range.
 * CreatePotardMapping and ParsePotardMappingTag return a variant, and GetPotardMapping gives
 * access to the mapping through the common interface that offers Map, InverseMap and MapBlock.
 * Expected numbers sit in case tables and are mostly compared through NearlyEqual, which allows
 * for float rounding. The remaining tests cover the range function with a curve argument and the
 * text and rounding of displayed values.
 */
#include "basictools/common/CException.h"
#include "basictools/math/mapping/MapRangeWithCurve.h"
#include "basictools/math/mapping/PotardMapper.h"
#include "basictools/math/mapping/PotardMapping.h"
#include "basictools/math/mapping/PotardMappingFactory.h"
#include "basictools/math/mapping/ValueFormatting.h"

#include "helpers/CExceptionCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane::MappingTools;

namespace
{

// Used as an input to pin where a value that compares false with everything ends up after
// clamping.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// What a table's InverseMap returns for a value above its last entry.
constexpr float kInf = std::numeric_limits<float>::infinity();

/// A mapping built by type number, with the parameters of the case.
struct MappingSpec
{
    const char* label;
    unsigned type;
    // The meaning of the two parameters depends on the type. For type 15 they are the lower and
    // upper end of the range, and several types ignore both.
    float order;
    float center;
};

// One instance of every type the factory builds, with parameters that exercise the curve.
const MappingSpec kAllTypes[] = {
    {"Linear0", 0, 1.0f, 0.5f},
    {"Linear", 1, 1.0f, 0.5f},
    {"Polynomial", 2, 2.5f, 0.5f},
    {"InvPolynomial", 3, 3.0f, 0.5f},
    {"Exponential", 4, 3.0f, 0.5f},
    {"BipolarExp", 5, 3.0f, 0.5f},
    {"BipolarPolynomial", 6, 2.0f, 0.5f},
    {"BipolarVariableCenterInvPow", 7, 2.0f, 0.3f},
    {"PotA", 8, 0.0f, 0.0f},
    {"EnveloppeTime", 9, 0.0f, 0.0f},
    {"MixerTime", 10, 0.0f, 0.0f},
    {"VuMeter", 11, 0.0f, 0.0f},
    {"Harmonic", 12, 16.0f, 0.5f},
    {"Reverse", 13, 0.0f, 0.5f},
    {"PiecewiseLinear", 14, 0.5f, 0.5f},
    {"Inverse", 15, 20.0f, 20000.0f},
    {"SemiToneToFreq", 16, 20.0f, 121.0f},
};

/// The classes whose MapBlock passes every value through Map (the others map whole groups).
bool MapsEveryValue(const std::string& label)
{
    // Goes by the label in kAllTypes, so renaming a label there without changing this list would
    // make the block test expect the wrong number of mapped values.
    for (const char* each : {"Linear0", "Linear", "BipolarPolynomial", "EnveloppeTime", "MixerTime", "VuMeter"})
        if (label == each)
            return true;
    return false;
}

::testing::AssertionResult NearlyEqual(float actual, float expected, float relTol = 1e-5f, float absTol = 1e-6f)
{
    // NaN differs from itself and the difference of two equal infinities is NaN, so both need
    // their own test before the subtraction. If only one side is NaN the last comparison is false
    // and the check fails, as wanted.
    if (std::isnan(expected) && std::isnan(actual))
        return ::testing::AssertionSuccess();
    if (std::isinf(expected) && actual == expected)
        return ::testing::AssertionSuccess();
    // The larger tolerance applies. For an expected 20480 the default relative one allows about
    // 0.2; close to 0 the absolute one takes over, where a relative one would shrink to nothing.
    if (std::fabs(actual - expected) <= std::max(absTol, relTol * std::fabs(expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not close to " << expected;
}

} // namespace

// ---- Map and InverseMap at the documented points ------------------------------------------

struct PointCase
{
    MappingSpec mapping;
    bool inverse; // InverseMap instead of Map
    float in;
    float expected;
};

TEST(PotardMappingTest, CurvesGiveTheirDocumentedValues)
{
    // Its position is 3/9, a point of the law itself, so neither direction has to interpolate.
    const float t3 = 0.008587291f; // MixerTime point 3
    // Exp(3) at 0.5 is (e^1.5 - 1) / (e^3 - 1), about 0.1824. Harmonic(16) is linear above the
    // middle, 1 + 15 * 0.5 = 8.5 at 0.75, and takes the reciprocal below, 1 / 8.5 at 0.25.
    // Inverse(1,4) at 0.5 takes the value 2.5 in the range: (1/2.5 - 1/4) / (1 - 1/4) = 0.2.
    // StToFreq(20,121) spans 120 semitones, so 0.5 is five octaves above 20, which is 640.
    const PointCase cases[] = {
        {{"Linear", 1, 1, 0.5f}, false, 0.3f, 0.3f},
        {{"Reverse", 13, 0, 0}, false, 0.2f, 0.8f},
        {{"Reverse", 13, 0, 0}, true, 0.8f, 0.2f},
        {{"X(2)", 2, 2, 0}, false, 0.5f, 0.25f},
        {{"X(2)", 2, 2, 0}, true, 0.25f, 0.5f},
        {{"InvX(2)", 3, 2, 0}, false, 0.5f, 0.75f},
        {{"InvX(2)", 3, 2, 0}, true, 0.75f, 0.5f},
        {{"BipolarX(2)", 6, 2, 0}, false, 0.75f, 0.625f},
        {{"BipolarX(2)", 6, 2, 0}, false, 0.25f, 0.375f},
        {{"BipolarX(2)", 6, 2, 0}, false, 0.5f, 0.5f},
        {{"BipolarX(2)", 6, 2, 0}, true, 0.625f, 0.75f},
        {{"BVCIP(2,0.3)", 7, 2, 0.3f}, false, 0.15f, 0.075f},
        {{"BVCIP(2,0.3)", 7, 2, 0.3f}, false, 0.3f, 0.3f},
        {{"BVCIP(2,0.3)", 7, 2, 0.3f}, false, 0.65f, 0.825f},
        {{"BVCIP(2,0.3)", 7, 2, 0.3f}, true, 0.825f, 0.65f},
        {{"Exp(3)", 4, 3, 0}, false, 0.0f, 0.0f},
        {{"Exp(3)", 4, 3, 0}, false, 0.5f, 0.1824255f},
        {{"Exp(3)", 4, 3, 0}, false, 1.0f, 1.0f},
        {{"Exp(3)", 4, 3, 0}, true, 0.1824255f, 0.5f},
        {{"BipolarExp(3)", 5, 3, 0}, false, 0.5f, 0.5f},
        {{"BipolarExp(3)", 5, 3, 0}, false, 0.75f, 0.5912128f},
        {{"BipolarExp(3)", 5, 3, 0}, false, 0.25f, 1.0f - 0.5912128f},
        {{"BipolarExp(3)", 5, 3, 0}, true, 0.5912128f, 0.75f},
        {{"BipolarExp(3)", 5, 3, 0}, true, 1.0f - 0.5912128f, 0.25f},
        {{"PotA", 8, 0, 0}, false, 0.5f, 0.0984342f},
        {{"PotA", 8, 0, 0}, false, 1.0f, 1.0f},
        {{"Harmonic(16)", 12, 16, 0}, false, 0.0f, 0.0625f},
        {{"Harmonic(16)", 12, 16, 0}, false, 0.25f, 0.1176471f},
        {{"Harmonic(16)", 12, 16, 0}, false, 0.5f, 1.0f},
        {{"Harmonic(16)", 12, 16, 0}, false, 0.75f, 8.5f},
        {{"Harmonic(16)", 12, 16, 0}, false, 1.0f, 16.0f},
        {{"Harmonic(16)", 12, 16, 0}, true, 1.0f, 0.5f},
        {{"Harmonic(16)", 12, 16, 0}, true, 0.0625f, 0.0f},
        {{"Harmonic(16)", 12, 16, 0}, true, 8.5f, 0.75f},
        {{"PiecewiseLinear(0.5)", 14, 0.5f, 0}, false, 0.375f, 0.25f},
        {{"PiecewiseLinear(0.5)", 14, 0.5f, 0}, false, 0.75f, 0.5f},
        {{"PiecewiseLinear(0.5)", 14, 0.5f, 0}, false, 1.0f, 1.0f},
        {{"PiecewiseLinear(0.5)", 14, 0.5f, 0}, true, 0.25f, 0.375f},
        {{"PiecewiseLinear(0.5)", 14, 0.5f, 0}, true, 2.0f, 1.0f},
        {{"PiecewiseLinear(0.5)", 14, 0.5f, 0}, true, -1.0f, 0.0f},
        {{"Inverse(1,4)", 15, 1, 4}, false, 0.0f, 1.0f},
        {{"Inverse(1,4)", 15, 1, 4}, false, 0.5f, 0.2f},
        {{"Inverse(1,4)", 15, 1, 4}, false, 1.0f, 0.0f},
        {{"Inverse(1,4)", 15, 1, 4}, true, 0.2f, 0.5f},
        {{"StToFreq(20,121)", 16, 20, 121}, false, 0.0f, 20.0f},
        {{"StToFreq(20,121)", 16, 20, 121}, false, 0.5f, 640.0f},
        {{"StToFreq(20,121)", 16, 20, 121}, false, 1.0f, 20480.0f},
        {{"StToFreq(20,121)", 16, 20, 121}, true, 640.0f, 0.5f},
        {{"EnveloppeTime", 9, 0, 0}, false, 0.5f, 0.037835404f},
        {{"EnveloppeTime", 9, 0, 0}, false, 0.025f, 0.00013753782f},
        {{"EnveloppeTime", 9, 0, 0}, false, 1.2f, 1.0f},
        {{"EnveloppeTime", 9, 0, 0}, false, -0.5f, 0.0f},
        {{"EnveloppeTime", 9, 0, 0}, false, kNaN, 0.0f},
        {{"EnveloppeTime", 9, 0, 0}, true, 0.0f, 0.0f},
        {{"EnveloppeTime", 9, 0, 0}, true, 0.037835404f, 0.5f},
        {{"EnveloppeTime", 9, 0, 0}, true, 3.0f, 1.0f},
        {{"EnveloppeTime", 9, 0, 0}, true, kNaN, 0.0f},
        {{"MixerTime", 10, 0, 0}, false, -0.1f, 0.0f},
        {{"MixerTime", 10, 0, 0}, false, 3.0f / 9.0f, t3},
        {{"MixerTime", 10, 0, 0}, false, 1.0f, 1.0f},
        {{"MixerTime", 10, 0, 0}, true, t3, 3.0f / 9.0f},
        {{"MixerTime", 10, 0, 0}, true, -0.1f, 0.0f},
        {{"MixerTime", 10, 0, 0}, true, 1.5f, 1.0f},
        {{"VuMeter", 11, 0, 0}, true, 0.0f, 0.0f},
        {{"VuMeter", 11, 0, 0}, true, 1.0f / 3.0f, 0.5f},
        {{"VuMeter", 11, 0, 0}, true, 0.5f, 0.7f},
        {{"VuMeter", 11, 0, 0}, true, 1.0f, 0.95f},
        {{"VuMeter", 11, 0, 0}, true, 2.0f, 1.0f},
        // Map runs the meter law backwards (it is not 0 away from the top).
        {{"VuMeter", 11, 0, 0}, false, 0.0f, 0.0f},
        {{"VuMeter", 11, 0, 0}, false, 0.5f, 1.0f / 3.0f},
        {{"VuMeter", 11, 0, 0}, false, 0.7f, 0.5f},
        {{"VuMeter", 11, 0, 0}, false, 0.95f, 1.0f},
        {{"VuMeter", 11, 0, 0}, false, 1.0f, 3.5f / 3.0f},
    };
    for (const PointCase& c : cases)
    {
        // The interface reference below points to the mapping held in this variant, so the variant
        // has to stay alive while it is used.
        const PotardMappingVariant v = CreatePotardMapping(c.mapping.type, c.mapping.order, c.mapping.center);
        const IPotardMapping& m = GetPotardMapping(v);
        // Some laws clamp and some do not: EnveloppeTime maps 1.2 to 1, while Map of VuMeter
        // reaches 3.5/3 at position 1.
        const float actual = c.inverse ? m.InverseMap(c.in) : m.Map(c.in);
        EXPECT_TRUE(NearlyEqual(actual, c.expected))
            << c.mapping.label << (c.inverse ? " InverseMap(" : " Map(") << c.in << ")";
    }
}

TEST(PotardMappingTest, InverseMapUndoesMapAcrossTheTravel)
{
    for (const MappingSpec& mappingCase : kAllTypes)
    {
        const PotardMappingVariant v = CreatePotardMapping(mappingCase.type, mappingCase.order, mappingCase.center);
        const IPotardMapping& m = GetPotardMapping(v);
        // 51 positions in steps of 0.02, with both ends and the exact middle, where the bipolar
        // laws switch halves.
        for (int i = 0; i <= 50; ++i)
        {
            const float x = static_cast<float>(i) / 50.0f;
            // Looser than the default, because the errors of a power or logarithm in both
            // directions add up.
            EXPECT_TRUE(NearlyEqual(m.InverseMap(m.Map(x)), x, 1e-4f, 2e-5f)) << mappingCase.label << " at " << x;
        }
    }
    // The table's linear interpolation stays within the default tolerance.
    const TablePotardMapping table({1.0f, 2.0f, 4.0f, 10.0f});
    for (int i = 0; i <= 50; ++i)
    {
        const float x = static_cast<float>(i) / 50.0f;
        EXPECT_TRUE(NearlyEqual(table.InverseMap(table.Map(x)), x)) << "table at " << x;
    }
}

TEST(PotardMappingTest, ParametersAndAbsoluteFlagFollowTheConstruction)
{
    struct Case
    {
        MappingSpec mapping;
        float order;
        float center;
        bool absolute;
    };
    // The 7 and 8 are given to types that have no use for them: Linear must report 0 and 0, and X
    // keeps its order but drops the center. PotA reports its fixed curvature instead of the 7.
    const Case cases[] = {
        {{"Linear", 1, 7, 8}, 0, 0, false},
        {{"Reverse", 13, 7, 8}, 0, 0, false},
        {{"X", 2, 2.5f, 8}, 2.5f, 0, false},
        {{"InvX", 3, 3, 8}, 3, 0, false},
        {{"Exp", 4, 3, 8}, 3, 0, false},
        {{"BipolarExp", 5, 3, 8}, 3, 0, false},
        {{"BipolarX", 6, 2, 8}, 2, 0, false},
        {{"BVCIP", 7, 2, 0.3f}, 2, 0.3f, false},
        {{"PotA", 8, 7, 8}, kPotACurvature, 0, false},
        {{"EnveloppeTime", 9, 7, 8}, 0, 0, false},
        {{"MixerTime", 10, 7, 8}, 0, 0, false},
        {{"VuMeter", 11, 7, 8}, 0, 0, false},
        {{"Harmonic", 12, 16, 8}, 16, 0, true},
        {{"PiecewiseLinear", 14, 0.5f, 8}, 0.5f, 0, false},
        {{"Inverse", 15, 20, 20000}, 20, 20000, false},
        {{"StToFreq", 16, 20, 121}, 20, 121, true},
    };
    for (const Case& c : cases)
    {
        const PotardMappingVariant v = CreatePotardMapping(c.mapping.type, c.mapping.order, c.mapping.center);
        const IPotardMapping& m = GetPotardMapping(v);
        EXPECT_FLOAT_EQ(m.GetOrder(), c.order) << c.mapping.label;
        EXPECT_FLOAT_EQ(m.GetCenter(), c.center) << c.mapping.label;
        // Harmonic and StToFreq are the absolute ones here: their Map already gives the final
        // value, and PotardMapper does not scale it into a range.
        EXPECT_EQ(m.IsAbsolute(), c.absolute) << c.mapping.label;
    }
    // The exponential scale makes Map(1) exactly reach 1; PotA's fixed pair matches it.
    EXPECT_TRUE(NearlyEqual(ExponentialPotardMapping(1.0f).GetScale(), 0.5819767f));
    // For order 1 the scale is 1 / (e - 1), about 0.582. The same formula applied to PotA's
    // curvature has to agree with its separately stored scale constant, so the two must be changed
    // together.
    EXPECT_TRUE(NearlyEqual(ExponentialPotardMapping(kPotACurvature).GetScale(), kPotAScale));
}

// ---- Table ---------------------------------------------------------------------------------

TEST(PotardMappingTest, TableInterpolatesItsEntries)
{
    // Three entries sit at positions 0, 0.5 and 1. Position 0.75 is half way between the entries 2
    // and 4 and gives 3.
    const TablePotardMapping table({1.0f, 2.0f, 4.0f});
    EXPECT_FLOAT_EQ(table.Map(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(table.Map(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(table.Map(0.75f), 3.0f);
    EXPECT_FLOAT_EQ(table.Map(1.0f), 4.0f);
    // Positions outside the travel hold at the ends instead of reading past the table.
    EXPECT_FLOAT_EQ(table.Map(1.5f), 4.0f);
    EXPECT_FLOAT_EQ(table.Map(-1.0f), 1.0f);
    // NaN is held at the first entry; used to pick an entry, it would have no valid index.
    EXPECT_FLOAT_EQ(table.Map(kNaN), 1.0f);
    EXPECT_FLOAT_EQ(table.InverseMap(3.0f), 0.75f);
    EXPECT_FLOAT_EQ(table.InverseMap(1.0f), 0.0f);
    // A value below the first entry gives position 0.
    EXPECT_FLOAT_EQ(table.InverseMap(0.5f), 0.0f);
    // A value above the last entry gives infinity, not 1, so callers of InverseMap have to limit
    // the result themselves, as PotardMapper does.
    EXPECT_EQ(table.InverseMap(5.0f), kInf);
    EXPECT_FLOAT_EQ(table.GetMin(), 1.0f);
    EXPECT_FLOAT_EQ(table.GetMax(), 4.0f);
    EXPECT_TRUE(table.IsAbsolute());

    // A single entry leaves no segment to interpolate in: any position gives that entry, and its
    // inverse is 0.
    const TablePotardMapping single({7.0f});
    EXPECT_FLOAT_EQ(single.Map(0.0f), 7.0f);
    EXPECT_FLOAT_EQ(single.Map(1.0f), 7.0f);
    EXPECT_FLOAT_EQ(single.InverseMap(7.0f), 0.0f);
    EXPECT_FLOAT_EQ(single.GetMax(), 7.0f);
}

TEST(PotardMappingTest, TableRejectsEmptyAndNonIncreasingLists)
{
    // Lists the constructor must refuse: equal neighbours, falling ones, and NaN in either place.
    // A lone NaN has no neighbour to be compared with and must be refused all the same.
    const std::vector<std::vector<float>> increasing = {{1.0f, 1.0f}, {2.0f, 1.0f}, {1.0f, kNaN}, {kNaN, 1.0f}, {kNaN}};
    // Taken by value so that the entries can be moved into the constructor, leaving the const list
    // alone.
    for (std::vector<float> entries : increasing)
    {
        try
        {
            TablePotardMapping table(std::move(entries));
            // Reached when the constructor did not throw. An exception of an unrelated type would
            // not be caught here and would fail the test too.
            ADD_FAILURE() << "accepted a table that is not strictly increasing";
        }
        catch (const std::invalid_argument& e)
        {
            // Compared character by character, so any change to the message in the library has to
            // be made here as well.
            EXPECT_STREQ(e.what(), "TablePotardMapping: table is not striclty increasing.");
        }
    }
    try
    {
        TablePotardMapping table(std::vector<float>{});
        ADD_FAILURE() << "accepted an empty table";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "TablePotardMapping: empty table.");
    }
}

TEST(PotardMappingTest, InverseRangeIsChecked)
{
    // The law works with reciprocals, so the range may not touch 0, and a lower end of exactly 0
    // is refused. The helper checks the message and the source file that raised it.
    ExpectCExceptionInFile([] { InversePotardMapping(0.0f, 4.0f); },
                           "Inverse Mapping range should not cross 0 value", "PotardMapping.cpp");
    ExpectCExceptionInFile([] { InversePotardMapping(-1.0f, 4.0f); },
                           "Inverse Mapping range should not cross 0 value", "PotardMapping.cpp");
    // NaN is refused by the check for 0, before the order of the two ends is looked at.
    ExpectCExceptionInFile([] { InversePotardMapping(kNaN, 4.0f); },
                           "Inverse Mapping range should not cross 0 value", "PotardMapping.cpp");
    ExpectCExceptionInFile([] { InversePotardMapping(4.0f, 1.0f); },
                           "Max value must be bigger than min value", "PotardMapping.cpp");
    // Equal ends are refused as well, since the law divides by the difference of their
    // reciprocals.
    ExpectCExceptionInFile([] { InversePotardMapping(2.0f, 2.0f); },
                           "Max value must be bigger than min value", "PotardMapping.cpp");
    // A range that lies entirely below 0 is valid.
    const InversePotardMapping negative(-4.0f, -1.0f);
    EXPECT_TRUE(NearlyEqual(negative.InverseMap(negative.Map(0.3f)), 0.3f));
}

// ---- MapBlock ------------------------------------------------------------------------------

TEST(PotardMappingTest, MapBlockMatchesMapOnWholeGroupsOrOnEveryValue)
{
    std::vector<PotardMappingVariant> mappings;
    std::vector<std::string> labels;
    for (const MappingSpec& mappingCase : kAllTypes)
    {
        mappings.push_back(CreatePotardMapping(mappingCase.type, mappingCase.order, mappingCase.center));
        labels.emplace_back(mappingCase.label);
    }
    const TablePotardMapping table({1.0f, 2.0f, 4.0f});
    // The table is not one of the types the factory builds, so it enters the variant as a
    // reference to the interface. It must outlive `mappings`.
    mappings.emplace_back(std::cref(static_cast<const IPotardMapping&>(table)));
    labels.emplace_back("Table");

    // Exact ends and centres come first: lanes with a zero base, the split points.
    const float inputs[] = {0.0f, 1.0f, 0.5f, 0.75f, 0.3f, 0.123f, 0.987f, 0.25f, 0.61f};
    // Marks the floats on both sides of the block; a change to either means MapBlock wrote outside
    // the range it was given.
    constexpr float kGuard = -12345.0f;
    for (std::size_t k = 0; k < mappings.size(); ++k)
    {
        const IPotardMapping& m = GetPotardMapping(mappings[k]);
        // Covers an empty block, blocks shorter than one group of four, and one or two groups
        // followed by up to three left-over values.
        for (unsigned count = 0; count <= 9; ++count)
        {
            // Offset by one float so the block is not 16-byte aligned.
            std::vector<float> buffer(count + 2, kGuard);
            for (unsigned i = 0; i < count; ++i)
                buffer[i + 1] = inputs[i];
            m.MapBlock(buffer.data() + 1, count);
            EXPECT_EQ(buffer.front(), kGuard) << labels[k];
            EXPECT_EQ(buffer.back(), kGuard) << labels[k] << " wrote past a block of " << count;
            // The groups form leaves the last count mod 4 values as they were.
            const unsigned mapped = MapsEveryValue(labels[k]) ? count : count - count % 4;
            // For a count of 7 a grouped mapping handles the first 4 values and leaves the last 3
            // equal to their inputs, while the mappings listed in MapsEveryValue handle all 7.
            for (unsigned i = 0; i < count; ++i)
            {
                const float expected = i < mapped ? m.Map(inputs[i]) : inputs[i];
                // Stricter than the default, as both forms compute the same law on the same input.
                EXPECT_TRUE(NearlyEqual(buffer[i + 1], expected, 2e-6f, 1e-6f))
                    << labels[k] << " count " << count << " index " << i << " input " << inputs[i];
            }
        }
    }
}

TEST(PotardMappingTest, MapBlockLanePowersAtZeroAndNegativeBases)
{
    // e^(p ln v) has no value at v = 0; the lanes give the limit (0, or 1 for the inverted law).
    float values[4] = {0.0f, 1.0f, -0.5f, 0.5f};
    // The lanes raise to a power through the logarithm. That is why -0.5 gives NaN here, although
    // -0.5 squared would be 0.25.
    PolynomialPotardMapping(2.0f).MapBlock(values, 4);
    // Compared exactly: the limit has to be 0 itself and not a small remainder.
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_FLOAT_EQ(values[1], 1.0f);
    EXPECT_TRUE(std::isnan(values[2]));
    EXPECT_TRUE(NearlyEqual(values[3], 0.25f));

    // The inverted law is 1 - (1 - v)^3, so the zero base occurs at v = 1. For 0.5 it gives 1 -
    // 0.125 = 0.875.
    float inverted[4] = {1.0f, 0.0f, 0.5f, 0.5f};
    InvPolynomialPotardMapping(3.0f).MapBlock(inverted, 4);
    EXPECT_EQ(inverted[0], 1.0f);
    EXPECT_EQ(inverted[1], 0.0f);
    EXPECT_TRUE(NearlyEqual(inverted[2], 0.875f));
}

// ---- Factory -------------------------------------------------------------------------------

TEST(PotardMappingFactoryTest, TypeNumbersSelectTheirMapping)
{
    // Alternative index of the variant per type number.
    const std::size_t expectedAlternative[17] = {0, 0, 2, 3, 4, 5, 6, 7, 4, 8, 9, 10, 11, 1, 12, 13, 14};
    // The alternatives in the variant do not follow the type numbers. Types 0 and 1 share
    // alternative 0, types 4 and 8 share the exponential one, and type 13 is alternative 1.
    // Reordering the variant breaks this table and the one for tags.
    for (const MappingSpec& mappingCase : kAllTypes)
    {
        const PotardMappingVariant v = CreatePotardMapping(mappingCase.type, mappingCase.order, mappingCase.center);
        EXPECT_EQ(v.index(), expectedAlternative[mappingCase.type]) << mappingCase.label;
    }
    // PotA ignores order and center.
    const PotardMappingVariant potA = CreatePotardMapping(8, 99.0f, 99.0f);
    // std::get throws if another alternative is held, so this also proves that PotA is stored as
    // an exponential mapping.
    EXPECT_FLOAT_EQ(std::get<ExponentialPotardMapping>(potA).GetScale(), kPotAScale);
    EXPECT_FLOAT_EQ(GetPotardMapping(potA).GetOrder(), kPotACurvature);

    // Valid types are 0 to 16, so 17 is the first one beyond.
    ExpectCExceptionInFile([] { CreatePotardMapping(17, 1.0f); }, "Potard Mapping not found.",
                           "PotardMappingFactory.cpp");
    ExpectCExceptionInFile([] { CreatePotardMapping(1000, 1.0f); }, "Potard Mapping not found.",
                           "PotardMappingFactory.cpp");
    // The type is known but its range is not valid. The error of the mapping's constructor comes
    // through the factory unchanged, with its own source file.
    ExpectCExceptionInFile([] { CreatePotardMapping(15, 0.0f, 4.0f); },
                           "Inverse Mapping range should not cross 0 value", "PotardMapping.cpp");
}

TEST(PotardMappingFactoryTest, TagsSelectTypeOrderAndCenter)
{
    struct Case
    {
        const char* tag;
        std::size_t alternative;
        float order;
        float center;
    };
    // A tag without brackets takes order 1 and, where the law uses it, center 0.5. PotA and the
    // time and meter laws do not read what is in the brackets, so text that is no number is
    // accepted there. In "StToFreq(20,1,121)" the part before the last comma, "20,1", is read as
    // far as 20.
    const Case cases[] = {
        {"linear", 0, 0, 0},
        {"reverse", 1, 0, 0},
        {"X", 2, 1, 0},
        {"X(2.5)", 2, 2.5f, 0},
        {"InvX(3)", 3, 3, 0},
        {"Exp", 4, 1, 0},
        {"Exp(3)", 4, 3, 0},
        {"Exp( 3)", 4, 3, 0},     // leading blanks are read
        {"Exp(3abc)", 4, 3, 0},   // trailing characters are ignored
        {"Exp(3]", 4, 3, 0},      // the last character is not examined
        {"BipolarExp(2)", 5, 2, 0},
        {"BipolarX(2)", 6, 2, 0},
        {"BipolarVariableCenterInvPow(2,0.3)", 7, 2, 0.3f},
        {"BipolarVariableCenterInvPow", 7, 1, 0.5f},
        {"PotA", 4, kPotACurvature, 0},
        {"PotA(anything at all", 4, kPotACurvature, 0},
        {"EnveloppeTime(x,y)", 8, 0, 0},
        {"MixerTime", 9, 0, 0},
        {"VuMeter()", 10, 0, 0},
        {"Harmonic(16)", 11, 16, 0},
        {"PiecewiseLinear(0.5)", 12, 0.5f, 0},
        {"Inverse(20,20000)", 13, 20, 20000},
        {"StToFreq(20,121)", 14, 20, 121},
        {"StToFreq(20,1,121)", 14, 20, 121}, // order before the last comma, center after it
    };
    for (const Case& c : cases)
    {
        const PotardMappingVariant v = ParsePotardMappingTag(c.tag);
        // The index alone cannot tell PotA from Exp, as both are alternative 4; the order below
        // does.
        EXPECT_EQ(v.index(), c.alternative) << c.tag;
        EXPECT_FLOAT_EQ(GetPotardMapping(v).GetOrder(), c.order) << c.tag;
        EXPECT_FLOAT_EQ(GetPotardMapping(v).GetCenter(), c.center) << c.tag;
    }
    // "Exp" without brackets means order 1, whose scale is 1 / (e - 1).
    EXPECT_TRUE(NearlyEqual(std::get<ExponentialPotardMapping>(ParsePotardMappingTag("Exp")).GetScale(), 0.5819767f));
    EXPECT_TRUE(NearlyEqual(GetPotardMapping(ParsePotardMappingTag("StToFreq(20,121)")).Map(1.0f), 20480.0f));
}

TEST(PotardMappingFactoryTest, BadTagsRaiseTheirErrors)
{
    const std::string malformedTail = " - Expected: Type(Order,Center), where order is a float and type can be "
                                      "X,InvX,Exp,BipolarExp,BipolarX";
    struct Case
    {
        const char* tag;
        std::string message;
    };
    // Names are matched with their case, so "exp" and "Linear" are unknown. A missing number and
    // one too large for a float, such as 1e99, count as malformed. "Inverse" alone takes order 1
    // and center 0.5, an upper end below the lower one, so the range check refuses it.
    const Case cases[] = {
        {"exp(3)", "Potard Mapping not found exp(3)"},
        {"Linear", "Potard Mapping not found Linear"},
        {"", "Potard Mapping not found "},
        {"Exp(abc)", "Not well formed mapping tag Exp(abc)" + malformedTail},
        {"Exp()", "Not well formed mapping tag Exp()" + malformedTail},
        {"Exp(", "Not well formed mapping tag Exp(" + malformedTail},
        {"Exp(3,)", "Not well formed mapping tag Exp(3,)" + malformedTail},
        {"Exp(1e99)", "Not well formed mapping tag Exp(1e99)" + malformedTail},
        {"nope(abc)", "Not well formed mapping tag nope(abc)" + malformedTail}, // numbers are read first
        {"Inverse", "Max value must be bigger than min value"},
        {"Inverse(-1,4)", "Inverse Mapping range should not cross 0 value"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        // The start of the message tells who raised it: the two range errors come from the
        // mapping's constructor, the others from the factory. Finding the text at position 0 is a
        // test for a prefix.
        const bool ofTheRange = c.message.rfind("Max value", 0) == 0 || c.message.rfind("Inverse", 0) == 0;
        ExpectCExceptionInFile([&] { ParsePotardMappingTag(c.tag); }, c.message,
                               ofTheRange ? "PotardMapping.cpp" : "PotardMappingFactory.cpp");
    }
}

// ---- PotardMapper --------------------------------------------------------------------------

TEST(PotardMapperTest, ScalesTheMappingIntoItsRange)
{
    PotardMapper mapper(20.0f, 20000.0f, kMappingExponential, 3.0f);
    // The curve gives 0.1824255 at 0.5, scaled as 20 + 19980 * 0.1824255, about 3664.86.
    EXPECT_TRUE(NearlyEqual(mapper.NormalizedToValue(0.5f), 3664.862f));
    EXPECT_TRUE(NearlyEqual(mapper.ToNormalized(3664.862f), 0.5f));
    EXPECT_FLOAT_EQ(mapper.NormalizedToValue(0.0f), 20.0f);
    // Positions are limited to 0 and 1 before the curve is applied, and NaN counts as 0.
    EXPECT_FLOAT_EQ(mapper.NormalizedToValue(2.0f), 20000.0f);
    EXPECT_FLOAT_EQ(mapper.NormalizedToValue(kNaN), 20.0f);
    // -1 means no fixed precision; formatting then picks the decimals from the size of the value.
    EXPECT_EQ(mapper.GetPrecision(), -1);
    EXPECT_EQ(mapper.GetFinePrecision(), -1);
    EXPECT_FALSE(mapper.IsAbsolute());

    mapper.SetReverse(true);
    // Reversing swaps the ends of the travel and leaves the middle alone, so 3664.862 is still at
    // 0.5 below.
    EXPECT_FLOAT_EQ(mapper.NormalizedToValue(0.0f), 20000.0f);
    EXPECT_TRUE(NearlyEqual(mapper.ToNormalized(3664.862f), 0.5f));
    EXPECT_FLOAT_EQ(mapper.ToNormalized(20000.0f), 0.0f);
}

TEST(PotardMapperTest, ClampsValuesIntoTheRange)
{
    const PotardMapper linear(5.0f, 10.0f, kMappingLinear, 1.0f);
    EXPECT_FLOAT_EQ(linear.ToNormalized(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(linear.ToNormalized(50.0f), 1.0f);
    // NaN is taken as the lower end of the range.
    EXPECT_FLOAT_EQ(linear.ToNormalized(kNaN), 0.0f);
    EXPECT_FLOAT_EQ(linear.ToNormalized(6.25f), 0.25f);

    // A range may run downwards.
    const PotardMapper down(10.0f, 0.0f, kMappingLinear, 1.0f);
    // 10 + 0.25 * (0 - 10) = 7.5.
    EXPECT_FLOAT_EQ(down.NormalizedToValue(0.25f), 7.5f);
    EXPECT_FLOAT_EQ(down.ToNormalized(7.5f), 0.25f);
    // 20 lies beyond the upper end, 10, and for this range that end is position 0.
    EXPECT_FLOAT_EQ(down.ToNormalized(20.0f), 0.0f);
    EXPECT_FLOAT_EQ(down.ToNormalized(kNaN), 1.0f); // the lower end, 0, is position 1

    // An empty range gives InverseMap(0): 1 for the reverse law.
    const PotardMapper empty(3.0f, 3.0f, kMappingReverse, 0.0f);
    EXPECT_FLOAT_EQ(empty.ToNormalized(42.0f), 1.0f);

    // Type 0 forces 0..1.
    const PotardMapper unit(5.0f, 10.0f, kMappingLinearUnit, 1.0f);
    EXPECT_FLOAT_EQ(unit.GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(unit.GetMax(), 1.0f);
    EXPECT_FLOAT_EQ(unit.NormalizedToValue(0.3f), 0.3f);

    ExpectCExceptionInFile([] { PotardMapper(0.0f, 1.0f, 17, 1.0f); }, "Potard Mapping not found.",
                           "PotardMappingFactory.cpp");
}

TEST(PotardMapperTest, AbsoluteMappingsIgnoreTheRange)
{
    const PotardMapper freq(0.0f, 1.0f, kMappingSemiToneToFreq, 20.0f, 121.0f);
    EXPECT_TRUE(freq.IsAbsolute());
    EXPECT_TRUE(NearlyEqual(freq.NormalizedToValue(0.5f), 640.0f));
    EXPECT_TRUE(NearlyEqual(freq.ToNormalized(640.0f), 0.5f));
    // The law ends at 20480, so a larger value is held at position 1.
    EXPECT_FLOAT_EQ(freq.ToNormalized(1e9f), 1.0f);

    const TablePotardMapping table({1.0f, 2.0f, 4.0f});
    // The mapper keeps a reference to the table, not a copy, as the address check below shows. The
    // table therefore has to outlive the mapper.
    const PotardMapper mapper(std::cref(static_cast<const IPotardMapping&>(table)), 0.0f, 1.0f);
    EXPECT_TRUE(mapper.IsAbsolute());
    EXPECT_EQ(&mapper.GetMapping(), &table);
    // The value is limited to the table's own 1 to 4, not to the 0 to 1 given as range.
    EXPECT_FLOAT_EQ(mapper.ToNormalized(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(mapper.ToNormalized(3.0f), 0.75f);
    EXPECT_FLOAT_EQ(mapper.ToNormalized(5.0f), 1.0f); // the table's infinity becomes the end
    EXPECT_FLOAT_EQ(mapper.NormalizedToValue(1.5f), 4.0f);
}

TEST(PotardMapperTest, CopiesBindToTheirOwnMapping)
{
    // On the heap so that it can be destroyed while its copies are still in use.
    auto original = std::make_unique<PotardMapper>(0.0f, 100.0f, kMappingPolynomial, 2.0f);
    original->SetPrecision(1);
    original->SetFinePrecision(3);
    original->SetReverse(true);

    const PotardMapper copy(*original);
    // Assigned after default construction, so that copy construction and copy assignment are both
    // covered.
    PotardMapper assigned;
    assigned = *original;
    original.reset(); // a pointer copied from the original would now dangle

    // The cast gives both list elements the same pointer type, as `assigned` is not const.
    for (const PotardMapper* m : {&copy, static_cast<const PotardMapper*>(&assigned)})
    {
        // 100 * 0.5 squared is 25. Reversing has no effect in the middle, so the next line checks
        // it at the end of the travel.
        EXPECT_TRUE(NearlyEqual(m->NormalizedToValue(0.5f), 25.0f));
        EXPECT_FLOAT_EQ(m->NormalizedToValue(0.0f), 100.0f);
        EXPECT_EQ(m->GetPrecision(), 1);
        EXPECT_EQ(m->GetFinePrecision(), 3);
        EXPECT_TRUE(m->IsReverse());
        // The mapping in use must be the one in the object's own storage.
        EXPECT_EQ(&m->GetMapping(), &GetPotardMapping(m->GetMappingStorage()));
    }

    // Changing the held mapping rebinds it and its absolute flag.
    PotardMapper changing;
    changing.SetMapping(CreatePotardMapping(kMappingHarmonic, 16.0f));
    EXPECT_TRUE(changing.IsAbsolute());
    // A harmonic mapping gives 16 at the top, whatever range the mapper has.
    EXPECT_FLOAT_EQ(changing.NormalizedToValue(1.0f), 16.0f);
}

TEST(PotardMapperTest, MoveAssignmentLeavesALinearSource)
{
    PotardMapper source(10.0f, 50.0f, kMappingExponential, 3.0f);
    source.SetPrecision(2);
    PotardMapper target;
    target = std::move(source);

    // The curve came along with the range: 10 + 40 * 0.1824 is about 17.3, where a linear law
    // would give 30.
    EXPECT_TRUE(NearlyEqual(target.NormalizedToValue(0.5f), 10.0f + 40.0f * 0.1824255f));
    EXPECT_EQ(target.GetPrecision(), 2);
    // The source keeps its range and precisions but converts linearly.
    EXPECT_FLOAT_EQ(source.NormalizedToValue(0.25f), 20.0f);
    EXPECT_EQ(source.GetPrecision(), 2);
    // A moved-from mapper stays usable, which requires its mapping to lie in its own storage
    // again.
    EXPECT_EQ(&source.GetMapping(), &GetPotardMapping(source.GetMappingStorage()));

    // Moving resets the source to linear, so without special care a move onto itself would lose
    // the exponential curve.
    target = std::move(target); // self-assignment changes nothing
    EXPECT_TRUE(NearlyEqual(target.NormalizedToValue(0.5f), 10.0f + 40.0f * 0.1824255f));
}

// ---- MapRangeWithCurve ---------------------------------------------------------------------

TEST(MapRangeWithCurveTest, StraightCurvedAndStepped)
{
    struct Case
    {
        const char* label;
        float x0, y0, x1, y1, x, curve, expected;
    };
    // Curve 0 is a straight line that runs on past the ends: x = 2 gives 20. A curve of 1000 or
    // more holds y0 and one of -1000 gives y1. In between the law is exponential and limited to
    // the two y values: for -5 at the middle the share is (1 - e^-2.5) / (1 - e^-5), about 0.924,
    // and for 5 it is the remaining 0.076. Equal x0 and x1 give the mean of y0 and y1.
    const Case cases[] = {
        {"empty span gives the middle", 1, 0, 1, 10, 123, 5, 5},
        {"empty span with a step curve", 1, 0, 1, 10, 0, 1000, 5},
        {"straight", 0, 0, 1, 10, 0.5f, 0, 5},
        {"straight is not clamped", 0, 0, 1, 10, 2, 0, 20},
        {"positive step", 0, 0, 1, 10, 0.5f, 1000, 0},
        {"negative step", 0, 0, 1, 10, 0.5f, -1000, 10},
        {"beyond the step", 0, 0, 1, 10, 0.9f, 5000, 0},
        {"negative curve is fastest near x0", 0, 0, 1, 10, 0.5f, -5, 9.2414182f},
        {"positive curve is fastest near x1", 0, 0, 1, 10, 0.5f, 5, 0.7585818f},
        {"curved ends", 0, 0, 1, 10, 1, -5, 10},
        {"curved start", 0, 0, 1, 10, 0, 5, 0},
        {"curved result is clamped", 0, 0, 1, 10, 2, -5, 10},
        {"curved result is clamped below", 0, 0, 1, 10, -1, 5, 0},
        {"downward range is clamped", 0, 10, 1, 0, 2, -5, 0},
        {"shifted span", 2, 1, 4, 3, 3, -5, 1 + 2 * 0.9241418f},
        {"NaN with a negative curve", 0, 0, 1, 10, kNaN, -5, 10},
        {"NaN with a positive curve", 0, 0, 1, 10, kNaN, 5, 0},
        {"NaN on a straight line stays NaN", 0, 0, 1, 10, kNaN, 0, kNaN},
    };
    for (const Case& c : cases)
    {
        // NearlyEqual also accepts NaN for an expected NaN, which the last case needs.
        EXPECT_TRUE(NearlyEqual(MapRangeWithCurve(c.x0, c.y0, c.x1, c.y1, c.x, c.curve), c.expected)) << c.label;
    }
}

// ---- value texts ---------------------------------------------------------------------------

TEST(ValueFormatting, FormatFloatValue)
{
    struct Case
    {
        float value;
        int decimals;
        const char* text;
    };
    // With -1 the decimals shrink as the value grows: 0.5 gets three, 5 two, 50 one and 500 none.
    // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3. A negative value that
    // rounds to zero loses its minus sign.
    for (const Case& c : {Case{0.0004f, -1, "0.00"}, Case{0.5f, -1, "0.500"}, Case{5.0f, -1, "5.00"},
                          Case{50.0f, -1, "50.0"}, Case{500.0f, -1, "500"}, Case{-0.00001f, 3, "0.000"},
                          Case{-0.4f, 0, "0"}, Case{2.5f, 0, "3"}, Case{-2.5f, 0, "-3"}, Case{1.23456f, 2, "1.23"},
                          Case{1.0e30f, 60, ""}})
        EXPECT_EQ(Corvane::FormatFloatValue(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
}

TEST(ValueFormatting, PotardValueModes)
{
    struct Case
    {
        int precision;
        int finePrecision;
        int mode;
        float value;
        const char* text;
    };
    // Mode 0 uses the coarse precision, and modes 1 and 7 the fine one. Mode 2 uses the fine one
    // just when it shows more: with 1 and 3 decimals 2.5 stays "2.5", while 2.125 would lose
    // digits and is written in full. A precision of -1 picks the decimals from the value, so 50
    // becomes "50.0".
    const Case cases[] = {
        {1, 3, 2, 2.5f, "2.5"},   {1, 3, 2, 2.125f, "2.125"}, {1, 3, 2, 2.0f, "2.0"},
        {0, 2, 2, 2.0f, "2"},     {3, 1, 2, 2.0f, "2.000"},   {1, 3, 0, 2.125f, "2.1"},
        {1, 3, 1, 2.0f, "2.000"}, {1, 3, 7, 2.0f, "2.000"},   {-1, -1, 0, 50.0f, "50.0"},
        {-1, 3, 2, 50.0f, "50.0"},
    };
    for (const Case& c : cases)
    {
        PotardMapper mapper;
        mapper.SetPrecision(c.precision);
        mapper.SetFinePrecision(c.finePrecision);
        EXPECT_EQ(mapper.FormatValue(c.value, c.mode), c.text)
            << c.precision << "/" << c.finePrecision << " mode " << c.mode << " value " << c.value;
    }
}

TEST(ValueFormatting, PrecisionResidueIsFineMinusCoarseRounding)
{
    struct Case
    {
        int precision;
        int finePrecision;
        float value;
        float residue;
    };
    // With 1 and 3 decimals 2.125 rounds to 2.1 and 2.125, a residue of 0.025. Equal precisions
    // leave 0, and the sign follows the value.
    for (const Case& c : {Case{1, 3, 2.125f, 0.025f}, Case{0, 2, 2.25f, 0.25f}, Case{2, 2, 1.234f, 0.0f},
                          Case{1, 3, -2.125f, -0.025f}})
    {
        PotardMapper mapper;
        mapper.SetPrecision(c.precision);
        mapper.SetFinePrecision(c.finePrecision);
        // An absolute tolerance, because the small residue is the difference of two much larger
        // rounded numbers.
        EXPECT_NEAR(mapper.PrecisionResidue(c.value), c.residue, 1e-5f) << c.value;
    }
}

TEST(ValueFormatting, PrecisionResidueRefusesATextThatDoesNotReadBack)
{
    // 1e30 with 60 decimals does not fit the formatting buffer, so its text is empty.
    PotardMapper mapper;
    mapper.SetPrecision(0);
    mapper.SetFinePrecision(60);
    try
    {
        // The residue is obtained by formatting the value and reading the text back. An empty text
        // holds no number, so the call throws and does not treat it as 0.
        mapper.PrecisionResidue(1.0e30f);
        FAIL() << "no exception";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "invalid stof argument");
    }
}
