// The pre-processor shared between slot handlers: who drives it, the values held back while a
// handler does not, and their replay framed by "PresetLoading".
#include "helpers/hosting/FakeLibrary.h"

#include "wrapperlib/src/CorvaneProcessor/Hosting/MultiPlugInHandler.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using HostingTest::FakeLibrary;

namespace
{
// Two handlers built on one pre-processor, with the first one driving it. Ids run on from the main
// processor into the pre-processor: the four main parameters take 0 to 3, then come PresetLoading
// at 4, the three "Pre" parameters at 5 to 7 and the data parameter at 8. The call log shows the
// pre-processor's own ids, which are 4 lower.
class MultiHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeLibrary::AddParams(library.Control().main, 4, "Main");
        FakeLibrary::AddParam(library.Control().pre, "PresetLoading");
        FakeLibrary::AddParams(library.Control().pre, 3, "Pre");
        FakeLibrary::AddParam(library.Control().pre, "PreData", 0, true, kDataSize); // id 8
        // Both calls get the same holder. After the first it owns the shared pre-processor, which
        // the second handler then uses as well.
        first = CreatePlugInHandler("Fake", 73, library.Factories(), holder);
        second = CreatePlugInHandler("Fake", 73, library.Factories(), holder);
        ASSERT_TRUE(first->Initialize(false));
        ASSERT_TRUE(second->Initialize(false));
        // Keeps the calls made during initialisation out of the counts in the tests.
        library.ClearCalls();
    }

    /// The pre-processor's instance number in the call log (created right after the first main).
    uint32_t PreInstance() const { return 2; }

    static constexpr uint32_t kDataSize = 4;
    static constexpr uint32_t kDataId = 8;

    // Members are destroyed in reverse order: the handlers go first, then the pre-processor they
    // point to, and the library behind all of them last. Reordering these lines would break that.
    FakeLibrary library{true};
    std::unique_ptr<PrePlugInHandler> holder;
    std::unique_ptr<PlugInHandler> first;
    std::unique_ptr<PlugInHandler> second;
};
} // namespace

// Both handlers point to the same pre-processor, but only the enabled one answers for it.
TEST_F(MultiHandlerTest, FirstHandlerDrivesTheSharedPreProcessor)
{
    ASSERT_NE(holder, nullptr);
    auto* a = dynamic_cast<MultiPlugInHandler*>(first.get());
    auto* b = dynamic_cast<MultiPlugInHandler*>(second.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetPreProcessorHandler(), holder.get());
    EXPECT_EQ(b->GetPreProcessorHandler(), holder.get());
    EXPECT_TRUE(first->HasPreProcessor());
    EXPECT_FALSE(second->HasPreProcessor());
    // The offset equals the number of main parameters, so "Pre2", with its own id 2, is found
    // under 6.
    EXPECT_EQ(holder->GetIdOffset(), 4u);
    EXPECT_EQ(holder->GetPresetLoadingId(), std::optional<uint32_t>(4));
    EXPECT_EQ(first->FindPreProcessorParamId("Pre2"), std::optional<uint32_t>(6));
    EXPECT_FALSE(second->FindPreProcessorParamId("Pre2").has_value()); // not enabled there
    EXPECT_TRUE(first->IsPreProcessorParam(4));
    EXPECT_FALSE(first->IsPreProcessorParam(3));
    EXPECT_EQ(first->GetParamInfoMap(kTransmitToPreProcessor).size(), 5u);
}

// A handler that is not driving keeps one value for each id, the latest, so three writes to id 6
// leave a single 0.3. ApplyParameterPacket returns false for a value held back in this way.
TEST_F(MultiHandlerTest, HeldBackValuesReplayFramedByPresetLoading)
{
    for (float value : {0.1f, 0.2f, 0.3f})
        EXPECT_FALSE(second->ApplyParameterPacket(ParamPacket{6, 0, value}));
    auto* multi = static_cast<MultiPlugInHandler*>(second.get());
    ASSERT_EQ(multi->GetPendingValues().Size(), 1u);
    EXPECT_TRUE(library.Calls(FakeProcessor::kOpSetParamValue).empty());

    // The current driver is disabled before the next one is enabled, so the two never drive the
    // pre-processor together.
    first->EnablePreProcessor(false);
    second->EnablePreProcessor(true);
    std::vector<std::pair<uint32_t, float>> sent;
    for (const auto& call : library.Calls(FakeProcessor::kOpSetParamValue, PreInstance()))
        sent.emplace_back(call.a, call.value);
    // In the pre-processor's own ids, 0 is PresetLoading and 2 is the held-back id 6. The flag
    // goes up before the value and down after it.
    EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, float>>{{0, 1.0f}, {2, 0.3f}, {0, 0.0f}}));
    EXPECT_EQ(multi->GetPendingValues().Size(), 0u);

    // Main-processor ids go to the handler's own processor at once, enabled or not.
    library.ClearCalls();
    first->ApplyParameterPacket(ParamPacket{1, 0, 0.5f});
    ASSERT_EQ(library.Calls(FakeProcessor::kOpSetParamValue, 1).size(), 1u);
}

// Once id 5 is marked, its values reach the pre-processor even from a handler that is not driving
// it. The older 0.4 must be gone from the pending values as well, or a later replay would
// overwrite the newer 0.9.
TEST_F(MultiHandlerTest, SendDuringTransitionIdsGoThroughAtOnce)
{
    second->ApplyParameterPacket(ParamPacket{5, 0, 0.4f});
    second->AddSendDuringTransitionParam(5);
    second->ApplyParameterPacket(ParamPacket{5, 0, 0.9f});
    const auto sent = library.Calls(FakeProcessor::kOpSetParamValue, PreInstance());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].a, 1u);
    EXPECT_FLOAT_EQ(sent[0].value, 0.9f);
    EXPECT_EQ(static_cast<MultiPlugInHandler*>(second.get())->GetPendingValues().Size(), 0u);
}

TEST_F(MultiHandlerTest, DescriptorRoutingAndHeldBackData)
{
    // One descriptor with two targets: id 2 on the main processor and id 7, the pre-processor's
    // own id 3, on the other side.
    ParamDescriptor shared;
    shared.mName = "Shared";
    shared.mProcessorParamIndex = 2;
    shared.mSecondProcessorParamIndex = 7;
    shared.mTransmission = kTransmitToBoth;
    EXPECT_TRUE(first->SetProcessorParamValue(shared, 0.6f));
    EXPECT_EQ(library.Calls(FakeProcessor::kOpSetParamValue, 1).size(), 1u);
    const auto pre = library.Calls(FakeProcessor::kOpSetParamValue, PreInstance());
    ASSERT_EQ(pre.size(), 1u);
    EXPECT_EQ(pre[0].a, 3u);

    // Disabled: the main part goes, the pre-processor part waits under the pre id.
    library.ClearCalls();
    // Unlike ApplyParameterPacket, this returns true although one part is only held back.
    EXPECT_TRUE(second->SetProcessorParamValue(shared, 0.7f));
    EXPECT_TRUE(library.Calls(FakeProcessor::kOpSetParamValue, PreInstance()).empty());
    EXPECT_EQ(static_cast<MultiPlugInHandler*>(second.get())->GetPendingValues().begin()->first, 7u);

    uint8_t block[2] = {9, 9};
    EXPECT_TRUE(second->SetProcessorParamData(kDataId, block, sizeof(block)));
    block[0] = 1; // the held-back data is a copy
    first->EnablePreProcessor(false);
    second->EnablePreProcessor(true);
    const auto data = library.Calls(FakeProcessor::kOpSetParamData, PreInstance());
    ASSERT_EQ(data.size(), 1u);
    // Id 8 less the offset of 4, then the 2 bytes really passed rather than the parameter's full
    // size of 4, then the first byte as it was before the caller changed it.
    EXPECT_EQ(data[0].a, 4u);
    EXPECT_EQ(data[0].b, 2u);
    EXPECT_EQ(data[0].c, 9u);
}

// The waiting handler cannot know the pre-processor's parameters when it is initialised, so room
// for them has to be made later, in SetUpProcessing.
TEST(MultiHandlerInitOrder, AHandlerInitialisedBeforeTheSharedPreProcessorStillHoldsValuesBack)
{
    FakeLibrary library{true};
    FakeLibrary::AddParams(library.Control().main, 4, "Main");
    FakeLibrary::AddParams(library.Control().pre, 3, "Pre");
    FakeLibrary::AddParam(library.Control().pre, "PreData", 0, true, 4); // id 7
    std::unique_ptr<PrePlugInHandler> holder;
    auto driver = CreatePlugInHandler("Fake", 73, library.Factories(), holder);
    auto waiting = CreatePlugInHandler("Fake", 73, library.Factories(), holder);
    // The waiting handler is initialised while the shared pre-processor is not yet.
    ASSERT_TRUE(waiting->Initialize(false));
    // Initialising a handler that does not drive the pre-processor leaves it alone. The driver is
    // the handler created first, not the one initialised first.
    ASSERT_FALSE(holder->IsInitialized());
    ASSERT_TRUE(driver->Initialize(false));
    auto* multi = static_cast<MultiPlugInHandler*>(waiting.get());

    // Off the audio thread, a held-back value finds room.
    ParamDescriptor pre;
    pre.mName = "Pre0";
    // There is no PresetLoading parameter here, so the first "Pre" parameter directly follows the
    // four main ones.
    pre.mProcessorParamIndex = 4;
    pre.mTransmission = kTransmitToPreProcessor;
    EXPECT_TRUE(waiting->SetProcessorParamValue(pre, 0.25f));
    EXPECT_EQ(multi->GetPendingValues().Size(), 1u);

    // The set-up reserves room for every pre-processor parameter before the audio thread writes.
    float rate = 44100.0f;
    waiting->SetUpProcessing(rate);
    EXPECT_GE(multi->GetPendingValues().Capacity(), 3u);
    // With id 4 already waiting, these two fill the three places reserved above.
    for (uint32_t id : {5u, 6u})
        EXPECT_FALSE(waiting->ApplyParameterPacket(ParamPacket{id, 0, 0.5f}));
    EXPECT_EQ(multi->GetPendingValues().Size(), 3u);
    // And room for the data parameter's block.
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_TRUE(waiting->SetProcessorParamData(7, bytes, sizeof(bytes)));
    // Data blocks are counted apart from the values, which still number three.
    EXPECT_EQ(multi->GetPendingDataCount(), 1u);
}

// Neither terminating nor destroying the second handler may end the pre-processor while the first
// still uses it; only the first handler's Terminate does.
TEST_F(MultiHandlerTest, TerminatingAHandlerLeavesTheSharedPreProcessorToItsDriver)
{
    EXPECT_FALSE(second->Terminate()); // its own part only: the pre-processor is not its to end
    EXPECT_FALSE(second->IsInitialized());
    EXPECT_TRUE(holder->IsInitialized());
    second.reset();
    EXPECT_TRUE(holder->IsInitialized());
    EXPECT_TRUE(first->Terminate());
    EXPECT_FALSE(holder->IsInitialized());
}

// With only a main factory, questions about the pre-processor get an empty map or a count of 0,
// and enabling it has no effect.
TEST(MultiHandlerWithoutPreProcessor, SpareMapAndNoRouting)
{
    FakeLibrary library;
    FakeLibrary::AddParams(library.Control().main, 2);
    MultiPlugInHandler handler("Lonely", 73, library.MainFactory());
    ASSERT_TRUE(handler.Initialize(false));
    EXPECT_TRUE(handler.GetParamInfoMap(kTransmitToPreProcessor).empty());
    EXPECT_EQ(handler.GetParamInfoMap(kTransmitToMainProcessor).size(), 2u);
    EXPECT_EQ(handler.GetParamValueCount(5), 0u);
    handler.EnablePreProcessor(true);
    EXPECT_FALSE(handler.HasPreProcessor());
    // Without a plain handler's pre-processor the library gives a plain handler.
    std::unique_ptr<PrePlugInHandler> holder;
    // The holder stays empty, as this library offers no pre-processor to put in it.
    auto plain = CreatePlugInHandler("Plain", 73, library.Factories(), holder);
    EXPECT_EQ(dynamic_cast<MultiPlugInHandler*>(plain.get()), nullptr);
    EXPECT_EQ(holder, nullptr);
}
