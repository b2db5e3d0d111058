// The host of one processor for programs without a host of their own (render tool, processor
// tests and benches): what it refuses, and that its blocks reach the processor the way the
// plug-in's do, with no block of latency and the block's writes in force in that block.
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessorHost.h"
#include "wrapperlib/src/CorvaneProcessor/tests/helpers/mixer/MixerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Corvane::WrapperLib::ProcessorHost;
using Corvane::WrapperLib::MixerTesting::TestFactory;
using Corvane::WrapperLib::MixerTesting::TestLayout;

namespace
{
TestLayout Layout(int32_t generation, std::vector<std::string> params)
{
    TestLayout layout;
    layout.generation = generation;
    layout.params = std::move(params);
    return layout;
}
} // namespace

TEST(ProcessorHost, RefusesWhatThePlugInWouldNotTake)
{
    ProcessorHost missing;
    EXPECT_FALSE(missing.Load("/nonexistent/processor.so"));
    EXPECT_NE(missing.GetError().find("/nonexistent/processor.so"), std::string::npos) << missing.GetError();
    EXPECT_FALSE(missing.SetUp(48000.0f));
    EXPECT_FALSE(missing.ProcessBlock());
    EXPECT_EQ(missing.GetOutput(0), nullptr);

    struct Case
    {
        const char* what;
        TestLayout layout;
        const char* error;
    };
    const Case cases[] = {
        {"an older generation", Layout(8, {"Gain"}), "generation 8"},
        {"a name used twice", Layout(9, {"Gain", "Offset", "Gain"}), "used twice"},
    };
    for (const Case& c : cases)
    {
        ProcessorHost host;
        EXPECT_FALSE(host.Attach(std::make_unique<TestFactory>(c.layout))) << c.what;
        EXPECT_NE(host.GetError().find(c.error), std::string::npos) << c.what << ": " << host.GetError();
    }
}

TEST(ProcessorHost, EachBlockIsOneInternalBlockWithItsWritesInForce)
{
    ProcessorHost host;
    ASSERT_TRUE(host.Attach(std::make_unique<TestFactory>(Layout(9, {"Gain", "Offset", "Trigger"})))) << host.GetError();
    EXPECT_EQ(host.GetParamNames(), (std::vector<std::string>{"Gain", "Offset", "Trigger"}));
    EXPECT_EQ(host.FindParam("Offset"), 1);
    EXPECT_EQ(host.FindParam("Missing"), -1);
    ASSERT_TRUE(host.SetUp(48000.0f)) << host.GetError();
    EXPECT_EQ(host.GetBlockSize(), 64u);

    // The test processor's frame i of its first block: ((0 + i) % 97 / 97 - 0.5) + Offset.
    EXPECT_TRUE(host.QueueParameter("Offset", 0.25f));
    EXPECT_FALSE(host.QueueParameter("Missing", 1.0f));
    ASSERT_TRUE(host.ProcessBlock());
    for (uint32_t i = 0; i < host.GetBlockSize(); ++i)
        ASSERT_NEAR(host.GetOutput(0)[i], static_cast<float>(i % 97) / 97.0f - 0.5f + 0.25f, 1e-6f) << i;
    EXPECT_FLOAT_EQ(host.GetParamValue(1), 0.25f);
    EXPECT_EQ(host.GetOutput(2), nullptr);
    EXPECT_EQ(host.GetProcessorErrorCount(), 0);
}
