// A host change of a macro on the per-block road: the mapping manager's offline values reach
// the slot's processor after the macro's own packet, in the order the walk produced them.
#include "helpers/MacroEngineFixture.h"
#include "helpers/hosting/ProcessDataFixture.h"

#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

#include <map>

namespace
{
using namespace Corvane::WrapperLib::MacroEngineTesting;
using namespace HostingTest;

class ProcessDataMacrosTest : public MacroEngineTest
{
protected:
    std::string CaseDescription() const override
    {
        // Macro 1's host changes drive its mappings.
        std::string text = EngineDescription();
        const std::string macro = "name=\"Macro1_Value\" mappable=\"1\"";
        text.replace(text.find(macro), macro.size(), macro + " map_assignable=\"1\"");
        return text;
    }

    void SetUp() override
    {
        MacroEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        FakeLibrary::AddParams(rig.library.Control().main, 4);
        rig.library.Control().main.blockSize = 64;
        handler = std::make_unique<PlugInHandler>("FakeProcessor", mInstrumentId, rig.library.MainFactory());
        ASSERT_TRUE(handler->Initialize(false));
        float rate = 48000.0f;
        ASSERT_TRUE(handler->SetUpProcessing(rate));
        rig.library.ClearCalls();

        InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(static_cast<uint32_t>(mInstrumentId));
        uint32_t index = 0;
        for (ParamId id : {Macro(2), mTarget, mOther, Macro(1)})
            ASSERT_TRUE(table.SetDescriptorPlugInsBinding(id, std::nullopt, index++));
        rig.controller.current[0] = rig.controller.pending[0] = static_cast<uint32_t>(mInstrumentId);
        rig.controller.macros = mManager.get();
        rig.slots.handlers[0] = handler.get();
        rig.slots.processorIds[0] = table.GetDescriptor(Macro(1)).mProcessorId;
        rig.manager.SetUp(&rig.controller, &rig.slots);
        rig.manager.InitSlot(0);
    }

    ProcessDataRig rig;
    std::unique_ptr<PlugInHandler> handler; ///< released before the library
};

TEST_F(ProcessDataMacrosTest, AMainMacroDrivingAPartMacroSendsThreeValues)
{
    // Macro 1 (amount +0.5) drives macro 2 from a range starting at 0.2; macro 2 drives
    // "Target" (amount +1, from 0.1) and "Other" (amount -0.5, from 0.8).
    Assign(1, 1, Macro(2), 0.75f);
    Set(Family(1).minIds[0], 0.2f);
    Assign(2, 1, mTarget, 1.0f);
    Set(Family(2).minIds[0], 0.1f);
    Assign(2, 2, mOther, 0.25f);
    Set(Family(2).minIds[1], 0.8f);
    Set(Macro(2), 0.9f); // what the tables hold before the change
    mManager->PublishSnapshot();
    rig.manager.GetValueCaches() = Tables();

    rig.host.Begin(64);
    rig.host.changes.Add(static_cast<Steinberg::Vst::ParamID>(Macro(1)), {{0, 0.6}});
    ASSERT_TRUE(rig.mixer.RunSlot(rig.host, 0));

    // Macro 2 = 0.2 + 0.6 x 0.5; its targets follow its new value, not the tables' 0.9. The
    // block carries the macro, then the walk's pairs in order; the processor gets them all
    // (the handler orders a block's packets by parameter).
    const std::vector<std::pair<uint32_t, float>> expected{{3, 0.6f}, {0, 0.5f}, {1, 0.6f}, {2, 0.55f}};
    const auto& packets = rig.mixer.Record(0).Data().paramsIn;
    ASSERT_EQ(packets.count, expected.size());
    std::map<uint32_t, float> received;
    for (const auto& [index, value] : rig.ProcessorValues())
        received[index] = value;
    ASSERT_EQ(received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(packets.packets[i].index, expected[i].first) << i;
        EXPECT_NEAR(packets.packets[i].value, expected[i].second, 1e-5f) << i;
        EXPECT_NEAR(received[expected[i].first], expected[i].second, 1e-5f) << i;
    }
    const SlotValueCache& cache = rig.manager.GetValueCaches()[0];
    EXPECT_NEAR(cache.host[GetParamIndexFromParamId(Macro(2))], 0.5f, 1e-5f);
    EXPECT_NEAR(cache.host[GetParamIndexFromParamId(mOther)], 0.55f, 1e-5f);
    // The walk writes no parameter of the controller.
    EXPECT_TRUE(mParams.WritesTo(mTarget).empty());

    // With macro 1's mapping cleared, its change goes alone.
    mManager->SetMappingTarget(static_cast<uint32_t>(Macro(1)), static_cast<uint32_t>(-1), 0);
    rig.host.Begin(64);
    rig.host.changes.Add(static_cast<Steinberg::Vst::ParamID>(Macro(1)), {{0, 0.3}});
    ASSERT_TRUE(rig.mixer.RunSlot(rig.host, 0));
    ASSERT_EQ(packets.count, 1u);
    EXPECT_EQ(packets.packets[0].index, 3u);
}

TEST_F(ProcessDataMacrosTest, AMainMacroDrivingAPartMacroReachesThePartsProcessor)
{
    // Slot 1 runs the same instrument on the same processor; main macro 1 drives the part's
    // macro 2, which drives the part's "Target" and "Other" (the ranges of the case above).
    AddPart();
    rig.controller.current[1] = rig.controller.pending[1] = static_cast<uint32_t>(mInstrumentId);
    rig.slots.handlers[1] = handler.get();
    rig.slots.processorIds[1] = rig.slots.processorIds[0];
    rig.manager.InitSlot(1);
    const ParamId partMacro = Part(Macro(2));
    Assign(1, 1, partMacro, 0.75f);
    Set(Family(1).minIds[0], 0.2f);
    Assign(2, 1, Part(mTarget), 1.0f, 1);
    Set(Family(2, 1).minIds[0], 0.1f);
    Assign(2, 2, Part(mOther), 0.25f, 1);
    Set(Family(2, 1).minIds[1], 0.8f);
    Set(partMacro, 0.9f);
    mManager->PublishSnapshot();
    rig.manager.GetValueCaches() = Tables();

    // One host block for both slots, as the mixer runs them: the main slot's block keeps the
    // macro alone, the part's block gets the part macro and then its two targets.
    rig.host.Begin(64);
    rig.host.changes.Add(static_cast<Steinberg::Vst::ParamID>(Macro(1)), {{0, 0.6}});
    ASSERT_TRUE(rig.mixer.RunSlot(rig.host, 0));
    const auto& main = rig.mixer.Record(0).Data().paramsIn;
    ASSERT_EQ(main.count, 1u);
    EXPECT_EQ(main.packets[0].index, 3u);
    rig.library.ClearCalls();
    ASSERT_TRUE(rig.mixer.RunSlot(rig.host, 1));
    const std::vector<std::pair<uint32_t, float>> expected{{0, 0.5f}, {1, 0.6f}, {2, 0.55f}};
    const auto& part = rig.mixer.Record(1).Data().paramsIn;
    ASSERT_EQ(part.count, expected.size());
    std::map<uint32_t, float> received;
    for (const auto& [index, value] : rig.ProcessorValues())
        received[index] = value;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(part.packets[i].index, expected[i].first) << i;
        EXPECT_NEAR(part.packets[i].value, expected[i].second, 1e-5f) << i;
        EXPECT_NEAR(received[expected[i].first], expected[i].second, 1e-5f) << i;
    }
    const SlotValueCache& cache = rig.manager.GetValueCaches()[1];
    EXPECT_NEAR(cache.host[GetParamIndexFromParamId(partMacro)], 0.5f, 1e-5f);
    EXPECT_NEAR(cache.host[GetParamIndexFromParamId(Part(mOther))], 0.55f, 1e-5f);
    EXPECT_TRUE(mParams.WritesTo(Part(mTarget)).empty());
}

} // namespace
