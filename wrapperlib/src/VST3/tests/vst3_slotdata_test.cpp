// A slot's value map on its way to the processor: the preset manager's slot writes that ask for
// it send the entries that name a parameter of the slot's instrument to the slot's engine, at
// once on the message thread and through a posted message from any other thread.

#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "platform/vst3/HostProcessData.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#if defined(HAMMERCORE_LIBRARY)
namespace SlotDataTests
{
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
using platform::vst3::HostProcessData;

class SlotDataTest : public HostedTest
{
protected:
    static constexpr Steinberg::int32 kBlock = 256;

    void SetUp() override
    {
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, 48000.0};
        ASSERT_EQ(mController->setupProcessing(setup), Steinberg::kResultOk);
        ASSERT_EQ(mController->setActive(true), Steinberg::kResultOk);
        mEngine = mController->GetPlugInsManager()->GetActiveHandler(0);
        ASSERT_NE(mEngine, nullptr);
        mPresets = mController->GetPresetManager();
        ASSERT_NE(mPresets, nullptr);
        const InstrumentParamDesc& table = mController->GetProductParamDesc();
        const auto& internal = table.GetInternalParamDescriptors();
        for (uint32_t index = 0; index < internal.size() && mId == kInvalidParamId; ++index)
        {
            const ParamDescriptor& d = internal[index];
            if (d.mDefaultValue.IsFloat() && !d.mDiscrete && !d.mHasStream && d.mProcessorParamIndex >= 0 &&
                d.mTransmission == kTransmitToMainProcessor)
                mId = MakeParamId(0, index, true);
        }
        ASSERT_NE(mId, kInvalidParamId);
        mName = table.GetDescriptor(mId).mName;
        mEngineIndex = static_cast<uint32_t>(table.GetDescriptor(mId).mProcessorParamIndex);
    }
    void TearDown() override
    {
        mController->setActive(false);
        mController->terminate();
    }

    /// The engine's value of the parameter after one block.
    float EngineValue()
    {
        mAudio.Begin(kBlock);
        EXPECT_EQ(mController->process(mAudio.Data()), Steinberg::kResultOk);
        float value = -1.0f;
        EXPECT_TRUE(mEngine->GetProcessorParamValue(mEngineIndex, value));
        return value;
    }
    /// The engine's value for `value` sent down the controller's edit road.
    float EngineValueOfEdit(float value)
    {
        {
            const platform::vst3::HostCallLock lock;
            mController->SetParam(2, mId, value);
        }
        return EngineValue();
    }

    ControllerPtr mController;
    HostProcessData mAudio{0, kBlock, 48000.0};
    PlugInHandler* mEngine = nullptr;
    Corvane::JuceCorvaneLib::IPresetManager* mPresets = nullptr;
    ParamId mId = kInvalidParamId;
    std::string mName;
    uint32_t mEngineIndex = 0;
};

TEST_F(SlotDataTest, AWriteThatAsksForItSendsTheValueToTheEngine)
{
    const float previous = mController->GetParamValue(mId);
    const float high = EngineValueOfEdit(0.8f);
    const float low = EngineValueOfEdit(0.2f);
    ASSERT_NE(high, low) << "the engine holds what it was sent";

    {
        const platform::vst3::HostCallLock lock;
        mPresets->SetSlotValue(mName, 0.8f, false, 0);
    }
    EXPECT_EQ(EngineValue(), low) << "without notify the value stays with the controller";
    float stored = -1.0f;
    EXPECT_TRUE(mPresets->FindSlotValue(mName, stored, 0));
    EXPECT_FLOAT_EQ(stored, 0.8f);

    {
        const platform::vst3::HostCallLock lock;
        mPresets->SetSlotValue(mName, 0.8f, true, 0);
    }
    EXPECT_EQ(EngineValue(), high) << "sent at once on the message thread";

    {
        const platform::vst3::HostCallLock lock;
        mPresets->SetSlotValue("No parameter of that name", 0.5f, true, 0);
        mPresets->SetSlotValue(mName, 0.2f, true, 1);
    }
    EXPECT_EQ(EngineValue(), high) << "other names and other slots leave the engine alone";

    const platform::vst3::HostCallLock lock;
    mController->SetParam(2, mId, previous);
}

TEST_F(SlotDataTest, AWriteFromAnotherThreadReachesTheEngineThroughTheMessageThread)
{
    const float previous = mController->GetParamValue(mId);
    const float high = EngineValueOfEdit(0.8f);
    const float low = EngineValueOfEdit(0.2f);
    ASSERT_NE(high, low);

    std::thread writer([&] { mPresets->SetSlotValue(mName, 0.8f, true, 0); });
    writer.join();
    bool reached = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!reached && std::chrono::steady_clock::now() < deadline)
    {
        reached = EngineValue() == high;
        if (!reached)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(reached);

    const platform::vst3::HostCallLock lock;
    mController->SetParam(2, mId, previous);
}

// The controller's own descriptor of a parameter whose unit it changed still names the engine
// parameter its values go to: before the first block a value goes to the engine at once, by
// that descriptor; afterwards through the block's queue.
TEST_F(SlotDataTest, AValueOfAParameterWithAGivenUnitStillReachesTheEngine)
{
    const float previous = mController->GetParamValue(mId);
    {
        const platform::vst3::HostCallLock lock;
        mController->SetParamUnit(mId, "dB");
        ASSERT_EQ(mController->GetParamDescriptor(mId).mUnit, "dB");
    }
    const float atOnce = EngineValueOfEdit(0.8f);
    const float low = EngineValueOfEdit(0.2f);
    ASSERT_NE(atOnce, low) << "the engine holds what it was sent";
    EXPECT_EQ(EngineValueOfEdit(0.8f), atOnce) << "at once and through the queue alike";

    const platform::vst3::HostCallLock lock;
    mController->SetParam(2, mId, previous);
}

} // namespace SlotDataTests
#endif
