/*
 * Fixed tables are compared with literal names, counts and numbers, and the builders that complete
 * partly known tables are run with good and bad input. TableModule turns a name table into module
 * parameters, so that the tests see the full names a module would give them. For refused input the
 * tests check two things: the neutral result the builder leaves in place, and the message it logs.
 * A LogCapture therefore has to exist before the builder call whose message is looked up.
 */
#include "basictools/tests/helpers/LogCapture.h"
#include "dsp/convolution/ConvoEngineConfig.h"
#include "dsp/module/UnitModule.h"
#include "dsp/tables/DecimationFilterDesigns.h"
#include "dsp/tables/EngineTables.h"
#include "dsp/tables/ForeignModuleTables.h"
#include "dsp/tables/ParamNameTables.h"
#include "dsp/tables/PartitionLayout.h"
#include "helpers/ModuleHarness.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>

namespace
{
using Corvane::test::ParamName;
using namespace Corvane::dsp;

// The smallest concrete UnitModule: Process does no work, because only the parameters made from
// the names in the constructor are of interest.
struct TableModule : UnitModule
{
    TableModule(std::string name, std::span<const std::string_view> names) : UnitModule(std::move(name), 0, 0, names) {}
    bool Process(ModuleProcessData&) override { return true; }
};

TEST(ParamNameTables, EngineTableKeepsItsOrderAndSpellings)
{
    TableModule engine(std::string(kOrroEngineModuleName), OrroEngineParamNames);
    EXPECT_EQ(engine.GetParamCount(), 57u);
    // A full name is the module name, an underscore and the table entry. Entries are compared by
    // index and letter for letter, so inserting one shifts those after it and a respelling changes
    // a parameter's name.
    EXPECT_EQ(ParamName(engine, 0), "Orro_SUSTAIN_PEDAL");
    EXPECT_EQ(ParamName(engine, 32), "Orro_HAMMER_HARDNESS_RIVOZ");
    EXPECT_EQ(ParamName(engine, 48), "Orro_KEY_RELEASE_NOISE");
    EXPECT_EQ(ParamName(engine, 54), "Orro_REVERB_WEIGTH");
    EXPECT_EQ(ParamName(engine, 56), "Orro_PEAK_LIMITER");

    TableModule convolution(std::string(kConvolutionEngineModuleName), ConvolutionEngineParamNames);
    EXPECT_EQ(convolution.GetParamCount(), 0u);
    EXPECT_EQ(ConvolutionReverbParamNames[9], "ImpulseFadeBehaviour");
    EXPECT_EQ(EnvFollowerParamNames[11], "ConfCntrlRateOutput");
}

TEST(DecimationFilterDesigns, EveryDesignHasUnitGainAtDc)
{
    ASSERT_EQ(DecimationFilterDesigns.size(), 4u);
    for (const auto& [factor, design] : DecimationFilterDesigns)
    {
        EXPECT_EQ(design.sectionCount, factor == 2 ? 2 : 4) << factor;
        ASSERT_EQ(design.numerators.size(), static_cast<std::size_t>(design.sectionCount));
        // A section has one numerator value and two denominator values, the latter stored in pairs
        // at 2s and 2s + 1. These sizes are asserted because the loop below indexes by them.
        ASSERT_EQ(design.denominators.size(), 2u * design.sectionCount);
        double dc = design.gain;
        for (int s = 0; s < design.sectionCount; ++s)
        {
            EXPECT_EQ(design.numerators[s], 2.0f);
            // At DC, z is 1, so a section's numerator 1 + 2 + 1 sums to 4 and its denominator to 1
            // + a1 + a2. Only the middle 2 is stored, which is why it is checked first. The
            // product over the sections, times the overall gain, must be 1.
            dc *= 4.0 / (1.0 + design.denominators[2 * s] + design.denominators[2 * s + 1]);
        }
        EXPECT_NEAR(dc, 1.0, 2e-5) << "factor " << factor;
    }
}

TEST(DecimationFilterDesigns, OnlyTheReverbFactorsAreKnown)
{
    for (int factor : {2, 4, 6, 8})
        EXPECT_NO_THROW(GetDecimationFilterDesign(factor));
    for (int factor : {0, 1, 3, 16})
    {
        try
        {
            GetDecimationFilterDesign(factor);
            // Reached only when the lookup did not throw. It records the failure without leaving
            // the test, so the remaining factors are still tried.
            ADD_FAILURE() << "factor " << factor << " has a design";
        }
        catch (const std::out_of_range& e)
        {
            // The whole text is compared, so the wording of the exception is part of what is fixed
            // here, as well as its type.
            EXPECT_STREQ(e.what(), "invalid unordered_map<K, T> key") << factor;
        }
    }
}

TEST(DefaultPartitionLayout, WorkersComputeEveryPartitionInTimeAndCoverAnyLength)
{
    for (std::size_t length : {std::size_t{2049}, std::size_t{48000}, std::size_t{300000}, std::size_t{2400000}})
    {
        const ConvoEngineConfig config = MakeEngineConfig(length, 64, kDefaultHeadLimit, DefaultPartitionLayout);
        // The place in the response where the next group starts. The head covers everything before
        // the first group, and each group moves it on by size times count.
        uint64_t offset = config.HeadLength;
        uint64_t previousSize = 0;
        for (const PartitionSpec& group : config.Partitions)
        {
            // The audio thread computes only the head; a worker gets a whole partition period
            // (a power-of-two FFT size, growing along the response) before its output is due.
            EXPECT_GE(group.workerIndex, 0) << length;
            // Clearing the lowest set bit leaves zero only for a power of two or for zero itself;
            // zero is caught by the next check, as previousSize starts at 0.
            EXPECT_EQ(group.partitionSize & (group.partitionSize - 1), 0u) << group.partitionSize;
            EXPECT_GT(group.partitionSize, previousSize) << length;
            // A group of size N may not start before sample N, because that many input samples
            // must be collected before its first output can be computed.
            EXPECT_GE(offset, group.partitionSize) << length << ": group of " << group.partitionSize;
            previousSize = group.partitionSize;
            offset += group.partitionSize * group.partitionCount;
        }
        EXPECT_GE(offset, length);
        ASSERT_FALSE(config.Partitions.empty());
        // The last group may run past the response, but by less than one of its partitions, so no
        // partition is wholly spare. The difference is unsigned: if the layout fell short, it
        // would wrap to a huge value and fail here too.
        EXPECT_LT(offset - length, config.Partitions.back().partitionSize) << length;
    }
}

TEST(EngineNoiseLevelMapping, BreakpointsSitAtEquallySpacedKnobPositions)
{
    EXPECT_EQ(EngineNoiseLevelMapping.GetMin(), -100.0f);
    EXPECT_EQ(EngineNoiseLevelMapping.GetMax(), 15.0f);
    // Six breakpoints make five segments, each 0.2 of the knob's travel. The first covers 80
    // units, from -100 to -20, and the others 8.75 each.
    const float breakpoints[6] = {-100.0f, -20.0f, -11.25f, -2.5f, 6.25f, 15.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(EngineNoiseLevelMapping.Map(0.2f * static_cast<float>(i)), breakpoints[i]) << i;
    // 0.5 lies midway between the knob positions 0.4 and 0.6, so the result is the mean of -11.25
    // and -2.5.
    EXPECT_FLOAT_EQ(EngineNoiseLevelMapping.Map(0.5f), -6.875f);

    // Shared, not copied: a parameter that copies a mapper referring to it keeps the -100..15 range.
    PotardMapper mapper(Corvane::MappingTools::PotardMappingVariant(std::cref(
                            static_cast<const Corvane::MappingTools::IPotardMapping&>(EngineNoiseLevelMapping))),
                        EngineNoiseLevelMapping.GetMin(), EngineNoiseLevelMapping.GetMax());
    ModuleParam param("KEY_RELEASE_NOISE");
    // The mapper holds the mapping through std::cref, so the mapping object has to outlive
    // whatever still refers to it. The range and the value below show that the parameter still
    // maps through the same curve after the copy.
    param.CopyMapping(mapper);
    EXPECT_EQ(param.GetRangeLow(), -100.0f);
    EXPECT_EQ(param.GetRangeHigh(), 15.0f);
    param.StoreNormalized(0.5f);
    EXPECT_FLOAT_EQ(param.GetValue(), -6.875f);
}

TEST(EngineGlobalLock, OneLockForEveryCallerAndThread)
{
    std::mutex& first = GetEngineGlobalLock();
    EXPECT_EQ(&first, &GetEngineGlobalLock());
    // The attempt is made on another thread because calling try_lock on a std::mutex the calling
    // thread already owns is undefined. The join comes before the return, so the flag captured by
    // reference is written by then, and the unique_lock has already released whatever it took.
    auto tryFromAnotherThread = [] {
        bool locked = false;
        std::thread([&] {
            std::unique_lock<std::mutex> lock(GetEngineGlobalLock(), std::try_to_lock);
            locked = lock.owns_lock();
        }).join();
        return locked;
    };
    {
        std::lock_guard<std::mutex> lock(first);
        EXPECT_FALSE(tryFromAnotherThread()) << "held here, so no other thread may take it";
    }
    EXPECT_TRUE(tryFromAnotherThread());
}

TEST(ForeignModuleTables, NameTablesKeepTheirLeadingNamesAndLengths)
{
    // The full length of a table and the names known at its start. Where size exceeds the number
    // of leading names, the rest must be supplied by the caller.
    struct Row
    {
        std::size_t size;
        std::vector<std::string_view> leading;
    };
    const std::vector<Row> rows{
        {1, {"Mode"}}, {3, {"AnalysisWindowSize"}}, {5, {"LowMidCrossover"}}, {2, {"Cutoff"}}, {6, {"Drive"}},
        {9, {"InGain"}}, {7, {"DryWet"}}, {16, {"Wet", "Bitdepth"}}, {14, {"InputVolume"}},
        {9, {"Mode", "LedOut"}}, {7, {"Gain", "Kp"}}, {3, {"Probability"}}, {2, {"NoiseType"}},
        {2, {"NbSteps", "CurrentStep"}}, {11, {"Bass"}}, {3, {"DelayTimeSec"}}, {12, {"ModeSelector"}},
        {2, {"Bypass", "Stereo"}}, {9, {"Feedback", "Bypass"}}, {5, {"NbSteps", "CurrentStep", "Smooth"}},
        {11, {"Waveform"}}, {33, {"Freq", "Coarse"}}, {6, {"Freq", "Semitone"}}, {7, {"RiseTime"}}, {3, {"Flip"}},
        {41, {"Freq", "CoarseTune"}}, {3, {"Threshold", "Hold"}}, {2, {"Calibration"}}, {0, {}},
    };
    // Rows are matched to tables by position, so equal lengths are asserted before both are
    // indexed. The order matters beyond this test: others pick tables by index, such as 17 and 19.
    ASSERT_EQ(ForeignParamNameTables.size(), rows.size());
    for (std::size_t t = 0; t < rows.size(); ++t)
    {
        const NameTableShape& shape = ForeignParamNameTables[t];
        EXPECT_EQ(shape.size, rows[t].size) << t;
        const auto leading = shape.Leading();
        EXPECT_EQ(std::vector<std::string_view>(leading.begin(), leading.end()), rows[t].leading) << t;
    }
}

TEST(ForeignModuleTables, ABuiltNameTableNamesEveryParameterOfItsModule)
{
    const NameTableShape& shape = ForeignParamNameTables[19]; // "NbSteps", "CurrentStep", "Smooth" (5)
    const std::string_view rest[] = {"Rate", "Depth"};
    // The table has three known names and room for five, so the two supplied ones land at indices
    // 3 and 4, which gives "Steps_Depth" for index 4.
    const ParamNameTable table = BuildParamNameTable(shape, rest);
    TableModule module("Steps", table.Names());
    EXPECT_EQ(module.GetParamCount(), 5u);
    EXPECT_EQ(ParamName(module, 0), "Steps_NbSteps");
    EXPECT_EQ(ParamName(module, 2), "Steps_Smooth");
    EXPECT_EQ(ParamName(module, 4), "Steps_Depth");

    // A table whose names are all known needs none; a wrong supply keeps the length.
    EXPECT_EQ(BuildParamNameTable(ForeignParamNameTables[17], {}).Names()[1], "Stereo");
    Corvane::LogCapture log(Corvane::TempLogConfPath("foreign_tables"), {"audio_engine"});
    // One name for two open places: the first is filled and the second stays empty. The length
    // does not shrink, so parameter indices keep their meaning.
    const ParamNameTable shortTable = BuildParamNameTable(shape, std::span(rest, 1));
    ASSERT_EQ(shortTable.Names().size(), 5u);
    EXPECT_EQ(shortTable.Names()[3], "Rate");
    EXPECT_EQ(shortTable.Names()[4], "");
    EXPECT_TRUE(log.Contains("name table of 5 entries expects 2 supplied names, got 1"));
    // Three names for two places must not lengthen the table either.
    const std::string_view tooMany[] = {"a", "b", "c"};
    EXPECT_EQ(BuildParamNameTable(shape, tooMany).Names().size(), 5u);
    EXPECT_TRUE(BuildParamNameTable(ForeignParamNameTables.back(), {}).Names().empty());
}

TEST(ForeignModuleTables, WideDesignsHoldTheSixFactorsAndRefuseMalformedOnes)
{
    Corvane::LogCapture log(Corvane::TempLogConfPath("foreign_tables"), {"audio_engine"});
    const DecimationFilterDesign good{0.5f, {2.0f}, {0.1f, 0.2f}, 1};
    // Factor 16 gets a matching design, 12 is not among the six factors, and the design for 32
    // claims one section but has one denominator value where two are needed.
    const auto designs = BuildWideDecimationDesigns(
        {{16, good}, {12, good}, {32, DecimationFilterDesign{0.5f, {2.0f}, {0.1f}, 1}}});
    std::vector<int32_t> keys;
    for (const auto& [factor, design] : designs)
        keys.push_back(factor);
    // The keys are compared in iteration order, so this expects ascending factors as well as the
    // right set. 12 must not add a key, and 32 must keep its key although its design is refused.
    EXPECT_EQ(keys, (std::vector<int32_t>{2, 4, 6, 8, 16, 32}));
    EXPECT_EQ(designs.at(16).gain, 0.5f);
    EXPECT_EQ(designs.at(16).denominators, good.denominators);
    // 2 was not supplied and 32 was refused; both end up with no sections and a gain of 1, which
    // leaves a signal unchanged.
    for (int32_t factor : {2, 32})
    {
        EXPECT_EQ(designs.at(factor).sectionCount, 0) << factor;
        EXPECT_EQ(designs.at(factor).gain, 1.0f) << factor;
        EXPECT_TRUE(designs.at(factor).numerators.empty() && designs.at(factor).denominators.empty()) << factor;
    }
    EXPECT_TRUE(log.Contains("decimation design for unknown factor 12 ignored"));
    EXPECT_TRUE(log.Contains("decimation design for factor 32 has coefficient counts that do not match its 1 sections"));
}

TEST(ForeignModuleTables, KernelSetsTakeSymmetricKernelsOf95To1537Taps)
{
    EXPECT_EQ(kFirKernelSetCount, 2u);
    EXPECT_EQ(std::vector<float>(kOneTapKernel.begin(), kOneTapKernel.end()), std::vector<float>{1.0f});
    // Builds a triangle that mirrors exactly about its centre; five taps give 0, 1, 2, 1, 0.
    auto symmetric = [](std::size_t taps) {
        std::vector<float> kernel(taps);
        for (std::size_t i = 0; i < taps; ++i)
            kernel[i] = static_cast<float>(std::min(i, taps - 1 - i));
        return kernel;
    };
    std::vector<float> skewed = symmetric(95);
    // The mirror of tap 3 among 95 is tap 91. It stays at 3 while this one becomes 3.5, so a
    // single unequal pair is enough to be refused.
    skewed[3] += 0.5f;

    Corvane::LogCapture log(Corvane::TempLogConfPath("foreign_tables"), {"audio_engine"});
    // 95 and 1537 taps are the limits and are accepted, while 94 and 1538 lie one outside. The
    // skewed kernel has a valid length, so only its shape can get it refused.
    const FirKernelSet set = BuildFirKernelSet(
        {{2, symmetric(95)}, {32, symmetric(1537)}, {4, symmetric(94)}, {6, symmetric(1538)}, {8, skewed},
         {3, symmetric(95)}});
    ASSERT_EQ(set.size(), 6u);
    EXPECT_EQ(set.at(2).size(), 95u);
    EXPECT_EQ(set.at(32).size(), 1537u);
    // 4, 6 and 8 were refused and 16 was not supplied; each keeps a single tap of 1, which passes
    // a signal through unchanged.
    for (int32_t factor : {4, 6, 8, 16})
        EXPECT_EQ(set.at(factor), std::vector<float>{1.0f}) << factor;
    EXPECT_FALSE(set.contains(3));
    EXPECT_TRUE(log.Contains("FIR kernel for factor 4 has 94 taps, outside 95..1537; ignored"));
    EXPECT_TRUE(log.Contains("FIR kernel for factor 6 has 1538 taps"));
    EXPECT_TRUE(log.Contains("FIR kernel for factor 8 is not symmetric; ignored"));
    EXPECT_TRUE(log.Contains("FIR kernel for unknown factor 3 ignored"));
}

TEST(ForeignModuleTables, TableMappingsAndConstantsAreSuppliedByTheirOwner)
{
    EXPECT_EQ(kForeignTableMappingCount, 2u);
    const auto mapping = BuildForeignTableMapping({0.0f, 1.0f, 4.0f});
    // Asserted because the optional is dereferenced next. The three values sit at knob positions
    // 0, 0.5 and 1, so 0.5 gives the middle one, 1.0.
    ASSERT_TRUE(mapping.has_value());
    EXPECT_FLOAT_EQ(mapping->Map(0.5f), 1.0f);
    EXPECT_EQ(mapping->GetMax(), 4.0f);

    Corvane::LogCapture log(Corvane::TempLogConfPath("foreign_tables"), {"audio_engine"});
    EXPECT_FALSE(BuildForeignTableMapping({}).has_value());
    // A table needs more than values: two equal ones span no range, and the builder returns an
    // empty optional for them as it does for no values at all.
    EXPECT_FALSE(BuildForeignTableMapping({1.0f, 1.0f}).has_value());
    EXPECT_TRUE(log.Contains("table mapping refused: TablePotardMapping: empty table."));

    // Default construction leaves these constants empty; their owner has to fill them in.
    const ForeignConstants constants;
    EXPECT_TRUE(constants.emptyText.empty());
    EXPECT_TRUE(constants.tempoRatios.empty() && constants.chordIntervals.empty());
}

} // namespace
