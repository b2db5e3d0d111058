/*
 * Registers one stereo effect with the AAX host and supplies the audio callback that runs it.
 * GetEffectDescriptions sets up logging, has the component descriptor filled and attaches the two
 * factories that make the parameters and GUI objects. The field indexes given to the component are
 * a contract with the process code: ProcessInstance reads the same positions as raw pointers, so a
 * field moved in one place has to move in the other. At run time the block at index 10 leads from
 * a context to its BridgeHost_Parameters object and on to the hosted plug-in; an instance without
 * a usable one is silenced.
 */
#include "bridgehost/src/BridgeHost_Describe.h"

#include "bridgehost/src/BridgeHost_BuildInfo.h"
#include "bridgehost/src/BridgeHost_GUI.h"
#include "bridgehost/src/BridgeHost_Logging.h"
#include "bridgehost/src/BridgeHost_Parameters.h"

#include "basictools/common/CException.h"
#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"
#include "platform/aax/AAX_CHostServices.h"
#include "platform/aax/AcfEntry.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Corvane::BridgeHost
{
namespace
{
using namespace platform::aax;

/// The source named in the host's assertion entry.
constexpr const char* kAssertionFile = "bridgehost/src/BridgeHost_Describe";

void RaiseAssertion(int line, const char* condition)
{
    AAX_CHostServices::HandleAssertFailure(kAssertionFile, line, condition);
}

// Evaluates the call once and has no return of its own, so the steps after a refused one are still
// attempted. It has to be a macro for __LINE__ to give the line of the failing call, and the
// do/while makes it a single statement under an unbraced if.
#define BRIDGE_CHECK_SUCCESS(call)                                                                                 \
    do                                                                                                             \
    {                                                                                                              \
        const AAX_Result err = (call);                                                                             \
        if (err != AAX_SUCCESS)                                                                                    \
            RaiseAssertion(__LINE__, "err == AAX_SUCCESS");                                                        \
    } while (0)

AAX_IEffectParameters* CreateEffectParameters()
{
    return BridgeHost_Parameters::Create();
}

AAX_IEffectGUI* CreateEffectGUI()
{
    return CWrapperGUI::Create();
}

// The text goes to printf as the format with the plug-in name as its one argument, so it needs
// exactly one %s and no other conversion. The flush makes the line appear at once even when stdout
// is buffered.
void Print(const char* format)
{
    std::printf(format, VST_PLUGIN_NAME);
    std::fflush(stdout);
}

/// Reads "log.conf" when the resource lookup finds it; a missing file changes nothing.
void SetUpLogging()
{
    // The call needs somewhere to put the path; only its true result is used here.
    std::string path;
    if (ReloadLogConfiguration(path))
        CLog::GetInstance().Log("description", CLog::kInfo, "GetEffectDescriptions");
}
} // namespace

namespace
{
/// Zeroes `frames` frames of each non-null output of a context (a skipped instance must not
/// play what the host left in its buffers).
void SilenceOutputs(void* const* context, int32_t frames)
{
    float* const* outputs = static_cast<float* const*>(context[6]);
    if (outputs == nullptr || frames <= 0)
        return;
    // Two channels, matching the stereo output format registered for the component.
    for (int channel = 0; channel < 2; ++channel)
        if (outputs[channel] != nullptr)
            std::fill_n(outputs[channel], frames, 0.0f);
}

// A missing or negative count becomes 0, so the fills and copies that use it then touch no
// samples.
int32_t FrameCount(void* const* context)
{
    const auto* frameCount = static_cast<const int32_t*>(context[8]);
    return frameCount != nullptr ? std::max(*frameCount, 0) : 0;
}

// Picks one of three outcomes for a context: silence when there is no usable emulation, the hosted
// plug-in's own processing, or a plain copy of the input while the master bypass is on. The
// indexes are those described to the component: 0 bypass, 5 inputs, 6 outputs, 8 buffer length, 10
// private data.
void ProcessInstance(void* const* context)
{
    const int32_t frames = FrameCount(context);
    const auto* bypass = static_cast<const int32_t*>(context[0]);
    float* const* inputs = static_cast<float* const*>(context[5]);
    float* const* outputs = static_cast<float* const*>(context[6]);
    const auto* privateData = static_cast<const BridgeHost_PrivateData*>(context[10]);
    if (outputs == nullptr || outputs[0] == nullptr)
        return;
    // The pointer in the private data is the one ResetFieldData stores. While a chunk is being
    // restored the emulation counts as absent, so the audio thread does not process against a
    // half-loaded state.
    IFakeHost* fakeHost = privateData != nullptr && privateData->mParameters != nullptr &&
                                  !privateData->mParameters->IsRestoring()
                              ? privateData->mParameters->GetFakeHost()
                              : nullptr;
    if (fakeHost == nullptr)
    {
        SilenceOutputs(context, frames);
        return;
    }
    // A plug-in with its own bypass parameter gets the master bypass through
    // UpdateParameterNormalizedValue and keeps running. With bypass at 1 and a parameter index of
    // 7, Process is called; with bypass at 1 and an index of -1, the copy below takes over.
    if (bypass == nullptr || *bypass == 0 || fakeHost->GetBypassParameterIndex() != -1)
    {
        fakeHost->Process(context);
        return;
    }
    // A missing input gives zeros instead of leaving old buffer content. The output pointer is not
    // tested here, so it has to be checked before each call.
    const auto copy = [frames](float* to, const float* from) {
        if (from != nullptr)
            std::copy_n(from, frames, to);
        else
            std::fill_n(to, frames, 0.0f);
    };
    const int32_t mode = fakeHost->GetChannelMode();
    copy(outputs[0], inputs != nullptr ? inputs[0] : nullptr);
    if (mode == 0 || outputs[1] == nullptr)
        return;
    // Mode 2 sends the first input to both outputs; another nonzero mode, such as 1, takes the
    // second input for the second output.
    copy(outputs[1], inputs == nullptr ? nullptr : mode == 2 ? inputs[0] : inputs[1]);
}
} // namespace

void BridgeHost_AlgorithmProcess(void* const* inInstancesBegin[], const void* inInstancesEnd)
{
    // Declared outside the try so that the silencing loop can resume at the instance that threw.
    // If the third of five contexts throws, the first two keep their audio and the last three are
    // zeroed. Catching here also keeps exceptions from crossing into the host, which calls this
    // through a plain function pointer.
    void* const** instance = inInstancesBegin;
    try
    {
        for (; instance != inInstancesEnd; ++instance)
            if (*instance != nullptr)
                ProcessInstance(*instance);
        return;
    }
    catch (const CException& e)
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "Exception in Process - ", e.what());
    }
    catch (...)
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "Exception in Process");
    }
    // The batch ends here: the instance that threw and the ones after it are silent.
    for (; instance != inInstancesEnd; ++instance)
        if (*instance != nullptr)
            SilenceOutputs(*instance, FrameCount(*instance));
}

void BridgeHost_DescribeAlgorithmComponent(AAX_IComponentDescriptor& component)
{
    Print(" BridgeHost_DescribeAlgorithmComponent %s \n");

    // The calls are not in index order, but together they cover 0 to 10 with each index used once.
    BRIDGE_CHECK_SUCCESS(component.AddAudioIn(5));
    BRIDGE_CHECK_SUCCESS(component.AddAudioOut(6));
    BRIDGE_CHECK_SUCCESS(component.AddPrivateData(7, 8, AAX_ePrivateDataOptions_DefaultOptions));
    BRIDGE_CHECK_SUCCESS(component.AddPrivateData(9, 8, AAX_ePrivateDataOptions_DefaultOptions));
    BRIDGE_CHECK_SUCCESS(component.AddAudioBufferLength(8));
    BRIDGE_CHECK_SUCCESS(component.AddMIDINode(2, AAX_eMIDINodeType_LocalInput, VST_PLUGIN_NAME, 0xFFFF));
    BRIDGE_CHECK_SUCCESS(component.AddMIDINode(3, AAX_eMIDINodeType_LocalOutput, VST_PLUGIN_NAME, 0xFFFF));
    BRIDGE_CHECK_SUCCESS(component.AddMIDINode(4, AAX_eMIDINodeType_Transport, VST_PLUGIN_NAME, 0xFFFF));
    BRIDGE_CHECK_SUCCESS(component.AddSampleRate(1));
    // Port 0 carries the master bypass: EffectInit registers that parameter's packet under the
    // same index, and the 4 bytes are the int32_t that ProcessInstance reads.
    BRIDGE_CHECK_SUCCESS(component.AddDataInPort(0, 4, AAX_eDataInPortType_Unbuffered));
    // The 8 bytes have to match sizeof(BridgeHost_PrivateData), which ResetFieldData compares with
    // the size the host passes for field 10.
    BRIDGE_CHECK_SUCCESS(component.AddPrivateData(10, 8, AAX_ePrivateDataOptions_DefaultOptions));

    CLog::GetInstance().Log("description", CLog::kInfo, "Private data added");

    AAX_IPropertyMap* properties = component.NewPropertyMap();
    if (properties == nullptr)
    {
        RaiseAssertion(__LINE__, "properties");
        return;
    }
    properties->AddProperty(AAX_eProperty_ManufacturerID, static_cast<AAX_CPropertyValue>(kManufacturerId));
    // This ID is also the native plug-in ID below, the ID of the hosted-state chunk and the value
    // a hosted plug-in's unique ID is checked against. Changing it therefore affects saved
    // sessions as well as registration.
    properties->AddProperty(AAX_eProperty_ProductID, static_cast<AAX_CPropertyValue>(cWrapper_ProductID));
    properties->AddProperty(AAX_eProperty_60, 1);
    properties->AddProperty(AAX_eProperty_151, 0);
    properties->AddProperty(AAX_eProperty_InputStemFormat, AAX_eStemFormat_Stereo);
    properties->AddProperty(AAX_eProperty_OutputStemFormat, AAX_eStemFormat_Stereo);
    properties->AddProperty(AAX_eProperty_PlugInID_Native, static_cast<AAX_CPropertyValue>(cWrapper_ProductID));
    properties->AddProperty(AAX_eProperty_116, 0);
    properties->AddProperty(AAX_eProperty_58, 2147483647);

    BRIDGE_CHECK_SUCCESS(component.AddProcessProc_Native(&BridgeHost_AlgorithmProcess, properties, nullptr, nullptr));
}

} // namespace Corvane::BridgeHost

namespace platform::aax
{

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    using namespace Corvane::BridgeHost;
    Print(" Entry point on our plugin %s \n");
    SetUpLogging();

    AAX_Result result = AAX_SUCCESS;
    if (AAX_IEffectDescriptor* descriptor = collection->NewDescriptor())
    {
        Print(" BridgeHost_GetPlugInDescription %s \n");
        if (AAX_IComponentDescriptor* component = descriptor->NewComponentDescriptor())
        {
            descriptor->AddName(VST_PLUGIN_NAME);
            descriptor->AddCategory(AAX_ePlugInCategory_SWGenerators);
            BridgeHost_DescribeAlgorithmComponent(*component);
            BRIDGE_CHECK_SUCCESS(descriptor->AddComponent(component));
            // Both factories are handed over as untyped pointers, so the ID beside each is all
            // that tells them apart; the compiler would not notice a swap.
            BRIDGE_CHECK_SUCCESS(descriptor->AddProcPtr(reinterpret_cast<void*>(&CreateEffectParameters),
                                                        AAX_eProcPtrID_Create_EffectParameters));
            BRIDGE_CHECK_SUCCESS(
                descriptor->AddProcPtr(reinterpret_cast<void*>(&CreateEffectGUI), AAX_eProcPtrID_Create_EffectGUI));
            result = collection->AddEffect(kAaxBundleId, descriptor);
        }
        else
            result = AAX_ERROR_NULL_OBJECT;
        if (result != AAX_SUCCESS)
            RaiseAssertion(__LINE__, "result == AAX_SUCCESS");
    }
    else
        result = AAX_ERROR_NULL_OBJECT;

    // Reached on failure as well, so the collection gets its manufacturer and package data
    // whatever result is returned.
    collection->SetManufacturerName(kVendorName);
    collection->AddPackageName(VST_PLUGIN_NAME);
    collection->SetPackageVersion(1);
    return result;
}

} // namespace platform::aax
