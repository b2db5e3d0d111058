// Edits as the controller refuses, forwards or skips them: a data value larger than its
// descriptor, an edit during a host automation in the host that must not hear it, a refused
// performEdit, an equal value from any thread, and registrations without a parameter.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Params/HostDetection.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <string>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
namespace paramedits
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Access = Corvane::WrapperLib::BaseControllerTestAccess;

// Works on a bare controller with no GUI and no component handler, so the tests look at the log,
// the stored values and the undo count instead of recorded gestures.
class ParamEditsTest : public HostedTest
{
protected:
    void SetUp() override
    {
        controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the controller may be
        // null here.
        if (controller)
        {
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        }
    }
    /// The first slot-0 parameter (host or internal) that `fits` accepts.
    ParamId Find(bool internal, bool (*fits)(const ParamDescriptor&))
    {
        // Walks the chosen table in index order and stops at the first match. The predicate is a
        // plain function pointer, so a lambda passed in can't capture. Without a match the result
        // is kInvalidParamId, which callers must check before using it.
        const InstrumentParamDesc& table = controller->GetProductParamDesc();
        const auto& descriptors = internal ? table.GetInternalParamDescriptors() : table.GetVstParamDescriptors();
        for (uint32_t index = 0; index < descriptors.size(); ++index)
            if (fits(descriptors[index]))
                return MakeParamId(0, index, internal);
        return kInvalidParamId;
    }
    // Accepts continuous values alone. A discrete parameter could round a test value such as 0.25,
    // and streams, data and sample paths don't hold a plain number.
    static bool PlainFloat(const ParamDescriptor& d)
    {
        return d.mDefaultValue.IsFloat() && !d.mHasStream && !d.mDiscrete && !d.HasFlag(kFlagAudioSamplePath);
    }
    size_t DataSize(ParamId id)
    {
        // Starts at 0, which is the answer if the call fills in nothing.
        size_t size = 0;
        const uint8_t* data = nullptr;
        controller->GetParamDataInfo(id, size, data);
        return size;
    }
    ControllerPtr controller;
};

TEST_F(ParamEditsTest, ADataValueLargerThanItsDescriptorIsRefusedUnlessItsSizeVaries)
{
    const platform::vst3::HostCallLock lock;
    // Looks among the internal parameters for one that holds data of a fixed, non-zero size.
    ParamId id = Find(true, [](const ParamDescriptor& d) {
        return !d.mDefaultValue.IsFloat() && !d.mHasStream && d.mDefaultValue.GetSize() > 0 &&
               !d.HasFlag(kFlagVariableSize);
    });
    ASSERT_NE(id, kInvalidParamId) << "the product has a fixed-size data parameter";
    // The const is cast away because the second half of the test changes the flags of this very
    // descriptor in place.
    auto& descriptor = const_cast<ParamDescriptor&>(controller->GetParamDescriptor(id));
    const size_t size = descriptor.mDefaultValue.GetSize();
    // One byte too many is the smallest value that must be refused.
    const std::string bytes(size + 1, 'x');
    {
        // Each half has its own capture: the second checks that the error is absent and must not
        // see the one logged here.
        Corvane::LogCapture log({"parameters"});
        EXPECT_FALSE(controller->SetParam(OriginCode(EditOrigin::kEdit), id, ParamValue(bytes.data(), bytes.size())));
        EXPECT_TRUE(log.HasMessage("parameters", Corvane::CLog::kError,
                                   "parameter value size set (" + std::to_string(size + 1) +
                                       ") is bigger than the param data descriptor size (" + std::to_string(size) +
                                       ")"));
        // The refusal must also leave the stored data alone, not just report an error.
        EXPECT_NE(DataSize(id), size + 1);
    }
    // The whole flag word is kept, so that the end of the test can put it back exactly as it was.
    const auto flags = descriptor.mFlags;
    descriptor.SetFlag(kFlagVariableSize);
    {
        Corvane::LogCapture log({"parameters"});
        controller->SetParam(OriginCode(EditOrigin::kEdit), id, ParamValue(bytes.data(), bytes.size()));
        EXPECT_FALSE(log.Contains("is bigger than the param data descriptor size"));
        EXPECT_EQ(DataSize(id), size + 1) << "a variable size takes any size";
    }
    descriptor.mFlags = flags;
}

/// Edits `target` from inside the notification of the parameter it listens to.
class EditsAnother : public IParamListener
{
public:
    // Keeps a reference to the controller, so the controller has to outlive the listener.
    EditsAnother(BaseController& controller, ParamId target) : mController(controller), mTarget(target) {}
    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override
    {
        // Runs nested inside the SetParam call that caused the notification, so the automation of
        // the first parameter is still under way when this edit arrives.
        mController.SetParam(OriginCode(EditOrigin::kEdit), mTarget, ParamValue(0.25f));
    }
    BaseController& mController;
    ParamId mTarget;
};

TEST_F(ParamEditsTest, DuringAHostAutomationTheProToolsHostHearsNoOtherEdit)
{
    const platform::vst3::HostCallLock lock;
    // Two different parameters are needed, one to automate and one for the listener to edit, so
    // the search ends as soon as it has both. The index in the host table serves directly as the
    // id.
    std::vector<ParamId> ids;
    const auto& host = controller->GetProductParamDesc().GetVstParamDescriptors();
    for (uint32_t index = 0; index < host.size() && ids.size() < 2; ++index)
        if (PlainFloat(host[index]))
            ids.push_back(static_cast<ParamId>(index));
    ASSERT_EQ(ids.size(), 2u);
    const ParamId automated = ids[0];
    const ParamId other = ids[1];
    // The family is forced through the test access, since the test itself runs in no such host. It
    // must be set before the automation starts.
    Access::SetHostFamily(*controller, Corvane::WrapperLib::kHostFamilyProTools);
    EditsAnother listener(*controller, other);
    controller->AttachParamAction(automated, &listener);
    Corvane::LogCapture log({"parameters", "message"});
    // The host origin makes this an automation. The listener answers it with an edit of the other
    // parameter to 0.25 before the call returns.
    controller->SetParam(OriginCode(EditOrigin::kHost), automated, ParamValue(0.75f));
    // The listener is a local object while the controller lives on until TearDown, so it is
    // detached before the checks.
    controller->DetachParamAction(automated, &listener);
    EXPECT_TRUE(log.HasMessage("parameters", Corvane::CLog::kWarning,
                               "dont performEdit " + std::to_string(other) + " (" +
                                   controller->GetParamDescriptor(other).mName + ") during parameter " +
                                   std::to_string(automated) + " automation. Send directly to the processor."));
    // The space after the id keeps a longer id that begins with the same digits from matching.
    EXPECT_FALSE(log.Contains("[performEdit] " + std::to_string(other) + " "));
    // The edit is withheld from the host but not lost: the controller holds the new value.
    EXPECT_NEAR(controller->GetParamValue(other), 0.25f, 1e-6);
}

TEST_F(ParamEditsTest, AHostThatRefusesPerformEditIsWarnedAbout)
{
    const platform::vst3::HostCallLock lock;
    const ParamId id = Find(false, PlainFloat);
    ASSERT_NE(id, kInvalidParamId);
    // Without a component handler performEdit answers kResultFalse.
    Corvane::LogCapture log({"parameters", "message"});
    controller->SetParam(OriginCode(EditOrigin::kEdit), id, ParamValue(0.5f));
    const std::string name = controller->GetParamDescriptor(id).mName;
    // The attempt is logged first, then the refusal as a warning, so both messages are expected
    // from the one edit.
    EXPECT_TRUE(log.HasMessage("parameters", Corvane::CLog::kNotice,
                               "[performEdit] " + std::to_string(id) + " " + name));
    EXPECT_TRUE(log.HasMessage("message", Corvane::CLog::kWarning,
                               "could not send vst param perform edit : id " + std::to_string(id) + " name " + name +
                                   " value 0.5"));
}

TEST_F(ParamEditsTest, AnEqualValueFromAnyThreadRecordsNothing)
{
    const platform::vst3::HostCallLock lock;
    // The parameter must be one that the undo system records: saved in presets and not excluded
    // from the history on either side.
    const ParamId id = Find(false, [](const ParamDescriptor& d) {
        return PlainFloat(d) && d.HasFlag(kFlagSavedInPreset) && !d.HasFlag(kFlagHistoryIgnoreFromUI) &&
               !d.HasFlag(kFlagHistoryIgnoreFromProcessor);
    });
    ASSERT_NE(id, kInvalidParamId);
    // Checks that premise with the same origin, 3, as the calls below. For a parameter that is not
    // recorded at all, the unchanged count would prove nothing.
    ASSERT_TRUE(controller->ShouldRecordUndo(3, id));
    UndoSystem& undo = controller->GetUndo();
    const float current = controller->GetParamValue(id);
    const auto before = undo.GetTransactionCount();
    // An equal value still counts as accepted, hence the true result.
    EXPECT_TRUE(controller->SetParamValueFromAnyThread(3, id, ParamValue(current)));
    EXPECT_EQ(undo.GetTransactionCount(), before) << "an equal value records nothing";
    // The same road with another value records its change.
    EXPECT_TRUE(controller->SetParamValueFromAnyThread(3, id, ParamValue(current > 0.5f ? 0.125f : 0.875f)));
    EXPECT_EQ(undo.GetTransactionCount(), before + 1);
}

TEST_F(ParamEditsTest, ARegistrationWithoutAParameterStillTakesAnOrigin)
{
    const platform::vst3::HostCallLock lock;
    // Neither call names a parameter or a listener, yet each has to get a number of its own, the
    // second following the first.
    const int32_t first = controller->RegisterController(kInvalidParamId, nullptr);
    const int32_t second = controller->RegisterController(kInvalidParamId, nullptr);
    EXPECT_EQ(second, first + 1);
}

} // namespace paramedits
} // namespace
#endif
