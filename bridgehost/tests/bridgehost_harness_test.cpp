// The harness as the bridge's suites use it: instances on the bridge's component, their
// context fields, the process call with several contexts, and effects whose calls throw.

#include "helpers/BridgeDescription.h"

#include "basictools/common/CException.h"
#include "platform/aax/AcfEntry.h"
#include "platform/aax/HostCallGuard.h"
#include "tools/aaxhost/AaxHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace
{
using namespace Corvane::BridgeHost::test;
namespace aax = platform::aax;

/// The bridge's component as the registration gives it.
ComponentRecord BridgeComponent()
{
    // The registration is run against a recording collection, so the component can be read without
    // a host. It prints to standard output, which is captured here and dropped. The `at(0)` calls
    // throw when no effect or component was described, so the test stops there instead of reading
    // past a vector.
    RecordingCollection collection;
    testing::internal::CaptureStdout();
    aax::GetEffectDescriptions(&collection);
    testing::internal::GetCapturedStdout();
    return collection.GetDescription().effects.at(0).components.at(0);
}

/// A master bypass on field 0 and its own address in the private data of field 10.
class PacketEffect final : public aax::AAX_CEffectParameters
{
public:
    // Clears the block, adds the object's address for field 10 and notes the field. The method is
    // const in the base class, which is why `resetFields` is mutable.
    aax::AAX_Result ResetFieldData(aax::AAX_CFieldIndex field, void* data, uint32_t size) const override
    {
        // Clearing comes first, so a block of field 10 with another size than a pointer's is left
        // all zero.
        std::memset(data, 0, size);
        if (field == 10 && size == sizeof(void*))
        {
            const void* self = this;
            // Only the address is stored, so what a reader finds in the block is usable as long as
            // this object lives.
            std::memcpy(data, &self, sizeof self);
        }
        resetFields.push_back(field);
        return aax::AAX_SUCCESS;
    }
    mutable std::vector<aax::AAX_CFieldIndex> resetFields;

protected:
    aax::AAX_Result EffectInit() override
    {
        mParameterManager.AddParameter(new aax::AAX_CParameter<bool>("MasterBypassID", "Master Bypass", false,
                                                                      aax::AAX_CBinaryTaperDelegate<bool>(),
                                                                      aax::AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true));
        // Ties the parameter to context field 0. The host side then posts a packet with its value,
        // which the tests read there as an integer of 0 or 1.
        return mPacketDispatcher.RegisterPacket("MasterBypassID", 0);
    }
};

struct ProcessCall
{
    // The context pointers of the latest call in the order given. They are pointers into the
    // instances and go stale with them.
    std::vector<void* const*> contexts;
};
ProcessCall gLastCall;
// Counts over the whole test process, so a test either resets it or compares with a value it read
// before.
int gCalls = 0;

void RecordingProcess(void* const* begin[], const void* end)
{
    ++gCalls;
    // The end arrives untyped and is cast back to the type of `begin`. The range is half open, so
    // two instances give exactly two entries.
    gLastCall.contexts.assign(begin, static_cast<void* const**>(const_cast<void*>(end)));
}

int32_t ReadInt(void* pointer)
{
    // Copying the bytes reads the integer without assuming that the untyped block is aligned or
    // typed as one.
    int32_t value = 0;
    std::memcpy(&value, pointer, sizeof value);
    return value;
}

TEST(AaxHarness, ContextFieldsOfTheBridgeComponent)
{
    gCalls = 0; // another case may have run the recording procedure before
    ComponentRecord component = BridgeComponent();
    // The procedure is replaced before any instance is built on the component, so the blocks below
    // end in the recorder and no bridge audio code runs.
    component.processes.at(0).proc = &RecordingProcess;
    // Starting at -1 makes a result that was not written show up as a failure.
    aax::AAX_Result initialized = -1;
    // The instance works on the guarded object, so the raw pointer is kept to read `resetFields`
    // and to compare the address stored in field 10.
    auto* effect = new PacketEffect;
    HostInstance first(aax::GuardEffectParameters(effect), component, initialized);
    EXPECT_EQ(initialized, aax::AAX_SUCCESS);
    aax::AAX_Result second_initialized = -1;
    HostInstance second(aax::GuardEffectParameters(new PacketEffect), component, second_initialized);

    // These fields were asked for while the instance was built, before any block ran. The second
    // instance has its own effect and adds nothing to this list.
    EXPECT_EQ(effect->resetFields, (std::vector<aax::AAX_CFieldIndex>{7, 9, 10}));
    void** context = first.Context();
    for (int field = 0; field <= 10; ++field)
        EXPECT_NE(context[field], nullptr) << field;
    const void* owner = nullptr;
    std::memcpy(&owner, context[10], sizeof owner);
    EXPECT_EQ(owner, effect) << "the private data the effect wrote";
    for (int field : {2, 3, 4})
    {
        auto* node = static_cast<aax::AAX_IMIDINode*>(context[field]);
        EXPECT_EQ(node, first.MidiNode(field));
        EXPECT_EQ(node->GetTransport(), &first.Transport());
    }

    // Set before the block, because the value is looked for in context field 1 once the call has
    // been made. The second instance's controller keeps its own rate.
    first.Controller().sampleRate = 96000.0f;
    ASSERT_TRUE(ProcessInstances({&first, &second}, 256));
    EXPECT_EQ(gCalls, 1) << "one call for both instances";
    EXPECT_EQ(gLastCall.contexts, (std::vector<void* const*>{first.Context(), second.Context()}));
    EXPECT_EQ(ReadInt(context[8]), 256);
    float rate = 0.0f;
    std::memcpy(&rate, context[1], sizeof rate);
    EXPECT_EQ(rate, 96000.0f);
    // Fields 5 and 6 hold arrays of channel pointers, so the first index picks a channel: input 0
    // and output 1 must be the instance's own buffers.
    EXPECT_EQ(static_cast<float**>(context[5])[0], first.Inputs()[0].data());
    EXPECT_EQ(static_cast<float**>(context[6])[1], first.Outputs()[1].data());
    EXPECT_EQ(ReadInt(context[0]), 0);
    EXPECT_EQ(first.Controller().postedPacketCount, 1) << "the initial bypass";

    // The bypass through the host's automation: one packet into field 0 at the next block.
    EXPECT_EQ(first.Parameters().SetParameterNormalizedValue("MasterBypassID", 1.0), aax::AAX_SUCCESS);
    // An ASSERT, because the next check indexes the first event.
    ASSERT_EQ(first.Controller().automation.events.size(), 1u);
    EXPECT_EQ(first.Controller().automation.events[0],
              (AutomationEvent{AutomationEvent::Kind::SetValue, "MasterBypassID", 1.0}));
    ASSERT_TRUE(ProcessInstances({&first}, 64));
    EXPECT_EQ(ReadInt(context[0]), 1);
    EXPECT_EQ(ReadInt(context[8]), 64);
    // A block without a change in between: the count stays at 2, one packet for the initial value
    // and one for the change to 1.
    ASSERT_TRUE(ProcessInstances({&first}, 64));
    EXPECT_EQ(first.Controller().postedPacketCount, 2) << "packets only on change";
}

/// Host-called virtuals that throw the foundation's exception or a standard one.
class ThrowingEffect final : public aax::AAX_CEffectParameters
{
public:
    aax::AAX_Result UpdateParameterNormalizedValue(aax::AAX_CParamID, double, aax::AAX_EUpdateSource) override
    {
        throw Corvane::CException("update refused", __FILE__, __LINE__);
    }
    aax::AAX_Result ResetFieldData(aax::AAX_CFieldIndex, void*, uint32_t) const override
    {
        throw std::logic_error("no field data");
    }
    aax::AAX_Result GetChunk(aax::AAX_CTypeID, aax::AAX_SPlugInChunk*) const override
    {
        throw std::logic_error("no chunk");
    }
    aax::AAX_Result NotificationReceived(aax::AAX_CTypeID, const void*, uint32_t) override
    {
        throw Corvane::CException("no notification", __FILE__, __LINE__);
    }

protected:
    aax::AAX_Result EffectInit() override
    {
        mParameterManager.AddParameter(new aax::AAX_CParameter<float>("0", "Level", 0.5f,
                                                                       aax::AAX_CLinearTaperDelegate<float>(0.0f, 1.0f),
                                                                       aax::AAX_CNumberDisplayDelegate<float>(), true));
        return aax::AAX_SUCCESS;
    }
};

TEST(AaxHarness, ThrowingCallsGiveErrorsAndTheHostCarriesOn)
{
    ComponentRecord component = BridgeComponent();
    component.processes.at(0).proc = &RecordingProcess;
    aax::AAX_Result initialized = -1;
    HostInstance instance(aax::GuardEffectParameters(new ThrowingEffect), component, initialized);
    // `ResetFieldData` throws while the instance is being built, yet initialisation reports
    // success.
    EXPECT_EQ(initialized, aax::AAX_SUCCESS) << "the private data's exceptions stayed in the module";

    aax::AAX_IEffectParameters& parameters = instance.Parameters();
    // Setting a value makes the automation call `UpdateParameterNormalizedValue`, whose exception
    // comes back to this caller as an error code.
    EXPECT_EQ(parameters.SetParameterNormalizedValue("0", 0.25), aax::AAX_ERROR_PLUGIN_EXCEPTION)
        << "the automation's answer threw";
    EXPECT_EQ(parameters.UpdateParameterNormalizedValue("0", 0.25, aax::AAX_eUpdateSource_Automation),
              aax::AAX_ERROR_PLUGIN_EXCEPTION);
    aax::AAX_SPlugInChunk chunk;
    EXPECT_EQ(parameters.GetChunk(aax::AAX_ControlsChunkID, &chunk), aax::AAX_ERROR_PLUGIN_EXCEPTION);
    EXPECT_EQ(parameters.NotificationReceived(aax::AAX_eNotificationEvent_EnteringOfflineMode, nullptr, 0),
              aax::AAX_ERROR_PLUGIN_EXCEPTION);

    // The difference is checked, not the total, since other tests in this process raise the same
    // counter.
    const int before = gCalls;
    EXPECT_TRUE(ProcessInstances({&instance}, 32));
    EXPECT_EQ(gCalls, before + 1);
    char text[16] = {};
    // The override threw before anything stored 0.25, so the text is still that of the default
    // 0.5.
    EXPECT_EQ(parameters.GetParameterValueString("0", text, sizeof text), aax::AAX_SUCCESS);
    EXPECT_STREQ(text, "0.50") << "the value stayed";
}

} // namespace
