// The seven exported entries of an AAX module. Compiled into the module only (not into the
// layer's library), beside the plug-in's GetEffectDescriptions.

#include "platform/aax/AcfEntry.h"

#include "platform/aax/AAX_CHostServices.h"
#include "platform/aax/HostCallGuard.h"

using namespace platform::aax;

extern "C"
{

AAX_Result AcfRegisterPlugin(AAX_ICollection* collection)
{
    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return GuardHostCall("GetEffectDescriptions", [&] { return GetEffectDescriptions(collection); });
}

AAX_Result AcfRegisterComponent(uint32_t* outProcIdMask)
{
    if (outProcIdMask == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    *outProcIdMask = kAcfCreatesEffectParameters | kAcfCreatesEffectGUI;
    return AAX_SUCCESS;
}

AAX_Result AcfGetClassFactory(int32_t procID, void* procPtr, void** outObject)
{
    if (outObject == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    *outObject = nullptr;
    if (procPtr == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return GuardHostCall("class factory", [&]() -> AAX_Result {
        switch (procID)
        {
        case AAX_eProcPtrID_Create_EffectParameters:
            *outObject = GuardEffectParameters(reinterpret_cast<AAX_CreateEffectParametersProc>(procPtr)()).release();
            break;
        case AAX_eProcPtrID_Create_EffectGUI:
            *outObject = GuardEffectGUI(reinterpret_cast<AAX_CreateEffectGUIProc>(procPtr)()).release();
            break;
        default:
            return AAX_ERROR_INVALID_ARGUMENT;
        }
        return *outObject != nullptr ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
    });
}

AAX_Result AcfCanUnloadNow()
{
    return LiveGuardedObjects() == 0 ? AAX_SUCCESS : AAX_ERROR_MODULE_BUSY;
}

AAX_Result AcfStartup(AAX_IHostServices* services)
{
    AAX_CHostServices::Set(services);
    return AAX_SUCCESS;
}

AAX_Result AcfShutdown()
{
    AAX_CHostServices::Set(nullptr);
    return AAX_SUCCESS;
}

AAX_Result AcfGetSDKVersion(uint64_t* outVersion)
{
    if (outVersion == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    *outVersion = kAcfLayerVersion;
    return AAX_SUCCESS;
}

} // extern "C"
