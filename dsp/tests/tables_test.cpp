#include "dsp/convolution/ConvoEngineConfig.h"
#include "dsp/module/UnitModule.h"
#include "dsp/tables/DecimationFilterDesigns.h"
#include "dsp/tables/EngineTables.h"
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

struct TableModule : UnitModule
{
    TableModule(std::string name, std::span<const std::string_view> names) : UnitModule(std::move(name), 0, 0, names) {}
    bool Process(ModuleProcessData&) override { return true; }
};

TEST(ParamNameTables, EngineTableKeepsItsOrderAndSpellings)
{
    TableModule engine(std::string(kOrroEngineModuleName), OrroEngineParamNames);
    EXPECT_EQ(engine.GetParamCount(), 57u);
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
        ASSERT_EQ(design.denominators.size(), 2u * design.sectionCount);
        double dc = design.gain;
        for (int s = 0; s < design.sectionCount; ++s)
        {
            EXPECT_EQ(design.numerators[s], 2.0f);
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
        EXPECT_THROW(GetDecimationFilterDesign(factor), std::out_of_range) << factor;
}

TEST(DefaultPartitionLayout, WorkersComputeEveryPartitionInTimeAndCoverAnyLength)
{
    for (std::size_t length : {std::size_t{2049}, std::size_t{48000}, std::size_t{300000}, std::size_t{2400000}})
    {
        const ConvoEngineConfig config = MakeEngineConfig(length, 64, kDefaultHeadLimit, DefaultPartitionLayout);
        uint64_t offset = config.HeadLength;
        uint64_t previousSize = 0;
        for (const PartitionSpec& group : config.Partitions)
        {
            // The audio thread computes only the head; a worker gets a whole partition period
            // (a power-of-two FFT size, growing along the response) before its output is due.
            EXPECT_GE(group.workerIndex, 0) << length;
            EXPECT_EQ(group.partitionSize & (group.partitionSize - 1), 0u) << group.partitionSize;
            EXPECT_GT(group.partitionSize, previousSize) << length;
            EXPECT_GE(offset, group.partitionSize) << length << ": group of " << group.partitionSize;
            previousSize = group.partitionSize;
            offset += group.partitionSize * group.partitionCount;
        }
        EXPECT_GE(offset, length);
        ASSERT_FALSE(config.Partitions.empty());
        EXPECT_LT(offset - length, config.Partitions.back().partitionSize) << length;
    }
}

TEST(EngineNoiseLevelMapping, BreakpointsSitAtEquallySpacedKnobPositions)
{
    EXPECT_EQ(EngineNoiseLevelMapping.GetMin(), -100.0f);
    EXPECT_EQ(EngineNoiseLevelMapping.GetMax(), 15.0f);
    const float breakpoints[6] = {-100.0f, -20.0f, -11.25f, -2.5f, 6.25f, 15.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(EngineNoiseLevelMapping.Map(0.2f * static_cast<float>(i)), breakpoints[i]) << i;
    EXPECT_FLOAT_EQ(EngineNoiseLevelMapping.Map(0.5f), -6.875f);

    // Shared, not copied: a parameter that copies a mapper referring to it keeps the -100..15 range.
    PotardMapper mapper(Corvane::MappingTools::PotardMappingVariant(std::cref(
                            static_cast<const Corvane::MappingTools::IPotardMapping&>(EngineNoiseLevelMapping))),
                        EngineNoiseLevelMapping.GetMin(), EngineNoiseLevelMapping.GetMax());
    ModuleParam param("KEY_RELEASE_NOISE");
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

} // namespace
