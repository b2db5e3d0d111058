#pragma once

// The binary boundary between an AAX module and its host: the seven exported entries, as C
// signatures, with the names the host resolves. The module and the host compile this one header
// (and the interfaces it includes) with the same compiler.
//
// Order of use: start-up (the host's services), registration (the description, through the
// module's GetEffectDescriptions), component registration, objects from the class factory,
// can-unload, shut-down. Every entry catches whatever the module throws and answers with a
// result instead.

#include "platform/aax/AAX_CEffectGUI.h"
#include "platform/aax/AAX_CEffectParameters.h"
#include "platform/aax/AAX_Interfaces.h"

#include <cstdint>

namespace platform::aax
{

/// The module's description entry, defined by the plug-in and called by the registration entry.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);

/// Version of this layer, answered by the SDK-version entry (ours).
inline constexpr uint64_t kAcfLayerVersion = 1;

/// Bits of the component registration's mask: which factory procedures the class factory takes.
inline constexpr uint32_t kAcfCreatesEffectParameters = 1u << AAX_eProcPtrID_Create_EffectParameters;
inline constexpr uint32_t kAcfCreatesEffectGUI = 1u << AAX_eProcPtrID_Create_EffectGUI;

// Signatures and names of the entries.
using AcfRegisterPluginFunction = AAX_Result (*)(AAX_ICollection* collection);
using AcfRegisterComponentFunction = AAX_Result (*)(uint32_t* outProcIdMask);
using AcfGetClassFactoryFunction = AAX_Result (*)(int32_t procID, void* procPtr, void** outObject);
using AcfCanUnloadNowFunction = AAX_Result (*)();
using AcfStartupFunction = AAX_Result (*)(AAX_IHostServices* services);
using AcfShutdownFunction = AAX_Result (*)();
using AcfGetSDKVersionFunction = AAX_Result (*)(uint64_t* outVersion);

inline constexpr const char* kAcfRegisterPluginName = "AcfRegisterPlugin";
inline constexpr const char* kAcfRegisterComponentName = "AcfRegisterComponent";
inline constexpr const char* kAcfGetClassFactoryName = "AcfGetClassFactory";
inline constexpr const char* kAcfCanUnloadNowName = "AcfCanUnloadNow";
inline constexpr const char* kAcfStartupName = "AcfStartup";
inline constexpr const char* kAcfShutdownName = "AcfShutdown";
inline constexpr const char* kAcfGetSDKVersionName = "AcfGetSDKVersion";

} // namespace platform::aax

extern "C"
{
/// Registration: the description of every effect into `collection` (GetEffectDescriptions).
__attribute__((visibility("default"))) platform::aax::AAX_Result AcfRegisterPlugin(platform::aax::AAX_ICollection* collection);
/// Component registration: the mask of factory procedures the class factory takes.
__attribute__((visibility("default"))) platform::aax::AAX_Result AcfRegisterComponent(uint32_t* outProcIdMask);
/// Class factory: calls the factory procedure `procPtr` that the description registered with
/// `procID` and gives the new object, guarded, in `outObject` (an AAX_IEffectParameters* for
/// 0, an AAX_IEffectGUI* for 1), which the host deletes. AAX_ERROR_NULL_OBJECT (and null) when
/// the procedure makes none.
__attribute__((visibility("default"))) platform::aax::AAX_Result AcfGetClassFactory(int32_t procID, void* procPtr, void** outObject);
/// AAX_SUCCESS when no object of the module is alive, else AAX_ERROR_MODULE_BUSY.
__attribute__((visibility("default"))) platform::aax::AAX_Result AcfCanUnloadNow();
/// Start-up: the host's services (the assertion entry) for the module.
__attribute__((visibility("default"))) platform::aax::AAX_Result AcfStartup(platform::aax::AAX_IHostServices* services);
/// Shut-down: the module forgets the host's services.
__attribute__((visibility("default"))) platform::aax::AAX_Result AcfShutdown();
/// The layer's version (kAcfLayerVersion).
__attribute__((visibility("default"))) platform::aax::AAX_Result AcfGetSDKVersion(uint64_t* outVersion);
}
