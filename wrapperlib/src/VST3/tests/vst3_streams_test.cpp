// Feedback-stream parameters: the controller binds the addresses of the process-data manager's
// streams, hands them to the displays as audio streams, accepts no other address, refuses edits
// of them, and refuses two parameters that name one stream. The program adds its stream parameters to the product's description, which
// is why it has a program of its own.

#include "helpers/controller/ControllerTestSupport.h"

#include "jucecorvanelib/src/widgets/streams/IAudioStream.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;

/// Appends an internal data parameter of `stream` to the product's table; its global id.
ParamId AddStreamParameter(const std::string& name, int32_t stream)
{
    Corvane::InstrumentParamDesc& table =
        Corvane::InstrumentParamDescArray::GetInstance().Get(BaseController::kProductInstrumentId);
    Corvane::ParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = name;
    const uint8_t zeros[8] = {};
    descriptor.mDefaultValue = Corvane::ParamValue(zeros, sizeof(zeros));
    descriptor.mHasStream = true;
    descriptor.mStreamIndex = stream;
    const ParamId id = MakeParamId(0, static_cast<uint32_t>(table.GetInternalParamDescriptors().size()), true);
    table.AddDescriptor(std::move(descriptor), id);
    return id;
}

/// The product's stream parameter of that name.
std::optional<ParamId> StreamParam(const char* name)
{
    return Corvane::ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, name);
}

TEST(StreamParametersTest, AnEngineSwappedInByALoadHasItsStreamsBound)
{
    ProductTree::Get();
    Steinberg::Vst::HostApplication host;
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(&host), Steinberg::kResultOk);
    const auto scopeId = StreamParam("Spectrum Stream 1");
    ASSERT_TRUE(scopeId);
    const platform::vst3::HostCallLock lock;
    PlugInsManager& manager = *controller->GetPlugInsManager();
    const PlugInHandler* before = manager.GetActiveHandler(0);
    ASSERT_NE(before, nullptr);
    ASSERT_GT(before->GetFeedbackCount(), 0u);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.GetPreparedSlot(0), manager.GetActiveSlot(0).mProcessorId,
                                                   static_cast<int32_t>(BaseController::kProductInstrumentId)));
    controller->ClearStreamParameters(BaseController::kProductInstrumentId, 0);
    ASSERT_EQ(controller->GetBoundStream(*scopeId), nullptr);

    // The load's exchange moves the prepared engine in and binds its streams at once.
    controller->GetSlotInfo(0).mEngineSwap = true;
    controller->SwapParameterSets(0, false);
    ASSERT_NE(manager.GetActiveHandler(0), before);
    EXPECT_EQ(controller->GetBoundStream(*scopeId), &controller->GetProcessDataManager()->GetFeedbackStreams(0)[0]);

    // Terminating drops the rings and tells the stream's readers that it names none.
    struct Reader final : Corvane::IParamListener
    {
        void ParamChangedNotification(ParamId, const Corvane::ParamValue& value, int32_t) override
        {
            const auto* bytes = static_cast<const uint8_t*>(value.GetData());
            cleared = value.GetSize() == sizeof(void*) &&
                      std::all_of(bytes, bytes + value.GetSize(), [](uint8_t b) { return b == 0; });
        }
        bool cleared = false;
    } reader;
    controller->AttachParamAction(*scopeId, &reader);
    controller->terminate();
    EXPECT_TRUE(reader.cleared);
}

TEST(StreamParametersTest, OnlyTheManagersOwnStreamsAreBoundAndRead)
{
    ProductTree::Get();
    Steinberg::Vst::HostApplication host;
    // The description's own stream parameters: the EQ display's streams 0 and 1.
    ControllerPtr controller = MakeController();
    ASSERT_EQ(controller->initialize(&host), Steinberg::kResultOk);
    const auto scopeId = StreamParam("Spectrum Stream 1");
    const auto meterId = StreamParam("Spectrum Stream 2");
    ASSERT_TRUE(scopeId && meterId);
    const ParamId scope = *scopeId;
    const ParamId meter = *meterId;
    const platform::vst3::HostCallLock lock;
    ProcessDataManager& data = *controller->GetProcessDataManager();
    data.SetUpFeedbackStreams(0, 1, 48000.0f); // one stream: the second parameter stays unbound
    controller->BindStreamParameters(BaseController::kProductInstrumentId, 0);
    EXPECT_EQ(controller->GetBoundStream(scope), &data.GetFeedbackStreams(0)[0]);
    EXPECT_EQ(controller->GetBoundStream(meter), nullptr);

    // The displays read a bound stream through the controller, and nothing else.
    const auto read = [&](ParamId id, float& rate) {
        return controller->VisitAudioStream(id, [&rate](Corvane::JuceCorvaneLib::IAudioStream& stream) {
            rate = stream.GetSampleRate();
            float sample = 0.0f;
            EXPECT_EQ(stream.Read(&sample, 1), 0u) << "nothing written yet";
        });
    };
    float rate = 0.0f;
    EXPECT_TRUE(read(scope, rate));
    EXPECT_FLOAT_EQ(rate, 48000.0f);
    EXPECT_FALSE(read(meter, rate));
    // A new set-up replaces the streams (more of them than fit where they were): the old
    // address names none of them any more.
    data.SetUpFeedbackStreams(0, 64, 48000.0f);
    EXPECT_FALSE(read(scope, rate)) << "the value left from before the set-up reads nothing";
    controller->BindStreamParameters(BaseController::kProductInstrumentId, 0);
    EXPECT_TRUE(read(scope, rate));
    EXPECT_TRUE(read(meter, rate));
    data.SetUpFeedbackStreams(0, 1, 48000.0f);
    controller->BindStreamParameters(BaseController::kProductInstrumentId, 0);

    // Edits never write an address, whatever its bytes.
    StreamRingBuffer* forged = &data.GetFeedbackStreams(0)[0];
    uint8_t bytes[sizeof(forged)];
    std::memcpy(bytes, &forged, sizeof(bytes));
    EXPECT_FALSE(controller->SetParam(2, meter, Corvane::ParamValue(bytes, sizeof(bytes))));
    EXPECT_EQ(controller->GetBoundStream(meter), nullptr);
    // An address that is no current stream is not handed out.
    const auto stale = reinterpret_cast<uintptr_t>(forged) + 64;
    std::memcpy(bytes, &stale, sizeof(bytes));
    ParamInterface& param = controller->GetParam(scope);
    static_cast<Corvane::BaseParameter&>(param).SetParamValue(Corvane::ParamValue(bytes, sizeof(bytes)), 3,
                                                              Corvane::BaseParameter::kNotifyNever);
    EXPECT_EQ(controller->GetBoundStream(scope), nullptr);

    controller->ClearStreamParameters(BaseController::kProductInstrumentId, 0);
    EXPECT_EQ(controller->GetBoundStream(scope), nullptr);

    // Two parameters of one stream: the binding stops with an error after the first ones.
    AddStreamParameter("Test Second Scope Stream", 0);
    ExpectCException([&] { controller->BindStreamParameters(BaseController::kProductInstrumentId, 0); },
                     "Multiple streams define the same id for their \"stream\" attribute.",
                     "wrapperlib/src/VST3/BaseController");
    EXPECT_EQ(controller->GetBoundStream(scope), &data.GetFeedbackStreams(0)[0]);
    controller->terminate();
}

} // namespace
#endif
