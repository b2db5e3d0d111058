// The engine-cache settings action.
#include "helpers/ActionsTestHarness.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/actions/EngineCache.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::ActionsTesting;

namespace
{
class EngineCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProcessorDescriptors::GetInstance().Add("x64/cachetest_a.so", "CacheTestA", true);
        ProcessorDescriptors::GetInstance().Add("x64/cachetest_b.so", "CacheTestB", false);
    }
    Corvane::WrapperLib::DescriptionTesting::ProcessorRecordsScope mProcessorRecords;

    std::unique_ptr<EngineCache> Create(const std::string& xml)
    {
        ActionElement element(xml);
        return EngineCache::Create(element.Node(), mController, mShared);
    }

    static int32_t ProcessorId(const char* name) { return ProcessorDescriptors::GetInstance().Find(name).mId; }

    FakeParamManager mController;
    SShared mShared;
};
} // namespace

TEST_F(EngineCacheTest, CountsPerProcessor)
{
    mShared.mDoubleConstants["SPARE"] = 2;
    const auto cache = Create("<engine_cache max_count=\"SPARE*3\">"
                              "<instrument name=\"CacheTestA\" min_count=\"1\" max_count=\"SPARE\"/>"
                              "<instrument name=\"CacheTestB\" min_count=\"4\"/>"
                              "<instrument name=\"CacheTestB\" max_count=\"2\"/>"
                              "</engine_cache>");
    EXPECT_EQ(cache->GetMaxCount(), 6u);
    ASSERT_EQ(cache->GetCountLimits().size(), 2u);
    const EngineCountLimits& a = cache->GetCountLimits().at(ProcessorId("CacheTestA"));
    EXPECT_EQ(a.mMinCount, 1u);
    EXPECT_EQ(a.mMaxCount, 2u);
    // A repeated processor overrides only what it states (a minimum above the maximum is the
    // processor manager's to lower).
    const EngineCountLimits& b = cache->GetCountLimits().at(ProcessorId("CacheTestB"));
    EXPECT_EQ(b.mMinCount, 4u);
    EXPECT_EQ(b.mMaxCount, 2u);
    EXPECT_EQ(cache->GetTransitionKind(), PresetTransitionKind::kNone);
    EXPECT_FALSE(cache->GetWaitForAsyncLoad());
}

// The counts are unsigned: a negative one wraps through 64 bits, as the GUI reads it.
TEST_F(EngineCacheTest, NegativeCountsWrap)
{
    const auto cache = Create("<engine_cache max_count=\"-1\">"
                              "<instrument name=\"CacheTestA\" min_count=\"-2.5\"/>"
                              "</engine_cache>");
    EXPECT_EQ(cache->GetMaxCount(), 4294967295u);
    EXPECT_EQ(cache->GetCountLimits().at(ProcessorId("CacheTestA")).mMinCount, 4294967294u);
}

TEST_F(EngineCacheTest, TransitionSettings)
{
    mShared.mDoubleConstants["SMOOTH"] = 1;
    struct Case
    {
        const char* attributes;
        PresetTransitionKind kind;
        bool wait;
    };
    const Case cases[] = {
        {"smooth_transition=\"true\"", PresetTransitionKind::kAuto, false},
        {"smooth_transition=\"1\" transition_kind=\"switch_at_first_note\"", PresetTransitionKind::kSwitchAtFirstNote, false},
        {"smooth_transition=\"${SMOOTH}\" transition_kind=\"play_both\" wait_for_async_load=\"SMOOTH\"",
         PresetTransitionKind::kPlayBoth, true},
        {"transition_kind=\"play_both\"", PresetTransitionKind::kNone, false},
        {"smooth_transition=\"false\" transition_kind=\"bogus\"", PresetTransitionKind::kNone, false},
    };
    for (const Case& c : cases)
    {
        const auto cache = Create(std::string("<engine_cache max_count=\"1\" ") + c.attributes + "/>");
        EXPECT_EQ(cache->GetTransitionKind(), c.kind) << c.attributes;
        EXPECT_EQ(cache->GetWaitForAsyncLoad(), c.wait) << c.attributes;
    }
}

TEST_F(EngineCacheTest, Errors)
{
    struct Case
    {
        const char* xml;
        const char* message;
    };
    const Case cases[] = {
        {"<engine_cache/>", "engine_cache: Attribute (max_count) required not defined"},
        {"<engine_cache max_count=\"1\"><instrument name=\"Nowhere\"/></engine_cache>",
         "Instrument name 'Nowhere' not linked to an audio processor."},
        {"<engine_cache max_count=\"1\" smooth_transition=\"1\" transition_kind=\"fade\"/>",
         "EngineCache: unknown preset transition kind: \"fade\""},
        {"<engine_cache max_count=\"1/0\"/>", "engine_cache: attribute max_count out of range: inf"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(StartsWith(ErrorOf([&] { Create(c.xml); }), c.message)) << ErrorOf([&] { Create(c.xml); });
    // An unknown instrument name is logged by the processor lookup before the error.
    {
        LogCapture log({"description"});
        ErrorOf([&] { Create("<engine_cache max_count=\"1\"><instrument name=\"Nowhere\"/></engine_cache>"); });
        EXPECT_TRUE(log.HasLocatedMessage("description", CLog::kError, "Find",
                                          "ProcessorDescriptors: processor not found: Nowhere"));
    }
    // The attribute readers' errors name the XML utilities' source and line.
    EXPECT_EQ(
        ErrorOf([&] { Create("<engine_cache/>"); }),
        "engine_cache: Attribute (max_count) required not defined(jucecorvanelib\\src\\Utils/XMLUtils:96)");
}
