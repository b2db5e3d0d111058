#pragma once

// The interfaces the host side implements: the description a plug-in gives at registration
// (collection, effect and component descriptors, property map) and the services an instance
// uses (controller, automation, transport, MIDI nodes, view container, host services).

#include "platform/aax/AAX.h"

namespace platform::aax
{

class AAX_IEffectParameters;
class AAX_IEffectGUI;

/// The native process procedure: one call with the field-pointer arrays of the instances due,
/// from inInstancesBegin up to inInstancesEnd. Each instance's array holds one pointer per
/// declared field, indexed by field.
using AAX_CProcessProc = void (*)(void* const* inInstancesBegin[], const void* inInstancesEnd);
/// Optional procedures of a process registration (never used by the bridge).
using AAX_CInstanceInitProc = int32_t (*)(void* const* instance, const void* data, int32_t action);
using AAX_CBackgroundProc = int32_t (*)();
/// The factory procedures (identifiers 0 and 1).
using AAX_CreateEffectParametersProc = AAX_IEffectParameters* (*)();
using AAX_CreateEffectGUIProc = AAX_IEffectGUI* (*)();

/// Properties of one process registration. Owned by the component descriptor that made it.
class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;
    virtual AAX_Result AddProperty(int32_t property, AAX_CPropertyValue value) = 0;
};

/// One algorithm component: its context fields and process procedures. Owned by the effect
/// descriptor that made it.
class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;
    virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t dataSize, int32_t options) = 0;
    virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char* nodeName, uint32_t channelMask) = 0;
    virtual AAX_Result AddSampleRate(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, int32_t portType) = 0;
    /// A new property map, or null; owned by this descriptor.
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc processProc, AAX_IPropertyMap* properties,
                                             AAX_CInstanceInitProc initProc, AAX_CBackgroundProc backgroundProc) = 0;
};

/// One effect. Owned by the collection that made it.
class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;
    /// A new component descriptor, or null; owned by this descriptor.
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddName(const char* name) = 0;
    virtual AAX_Result AddCategory(uint32_t category) = 0;
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddProcPtr(void* procPtr, int32_t procID) = 0;
};

/// The module's whole description, handed to the registration entry.
class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;
    /// A new effect descriptor, or null; owned by the collection.
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;
    virtual AAX_Result SetManufacturerName(const char* name) = 0;
    virtual AAX_Result AddPackageName(const char* name) = 0;
    virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
};

/// The host's automation: touches, releases and requests for a new value (which the host
/// answers with UpdateParameterNormalizedValue).
class AAX_IAutomationDelegate
{
public:
    virtual ~AAX_IAutomationDelegate() = default;
    virtual AAX_Result TouchParameter(AAX_CParamID id) = 0;
    virtual AAX_Result ReleaseParameter(AAX_CParamID id) = 0;
    virtual AAX_Result PostSetValueRequest(AAX_CParamID id, double normalizedValue) = 0;
};

/// The host's side of one instance.
class AAX_IController
{
public:
    virtual ~AAX_IController() = default;
    virtual AAX_Result GetSampleRate(float* sampleRate) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    /// Copies one packet into the given data-in field for the next process call.
    virtual AAX_Result PostPacket(AAX_CFieldIndex field, const void* payload, uint32_t payloadSize) = 0;
    /// The host's automation; null when the host has none.
    virtual AAX_IAutomationDelegate* GetAutomationDelegate() = 0;
};

class AAX_ITransport
{
public:
    virtual ~AAX_ITransport() = default;
    virtual AAX_Result GetCurrentTempo(double* tempo) const = 0;
    virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
    virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const = 0;
    virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
    virtual AAX_Result GetCustomTickPosition(int64_t* ticks, int64_t sampleLocation) const = 0;
};

/// A MIDI node field: the packets of the block, the transport, and posting of outgoing packets.
class AAX_IMIDINode
{
public:
    virtual ~AAX_IMIDINode() = default;
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;
    virtual AAX_ITransport* GetTransport() = 0;
};

/// The window the host gives an editor. GetPtr is the native parent: with type 3 on Linux, an
/// X11 window id stored in the pointer.
class AAX_IViewContainer
{
public:
    virtual ~AAX_IViewContainer() = default;
    virtual int32_t GetType() = 0;
    virtual void* GetPtr() = 0;
    virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
    virtual AAX_Result SetViewSize(AAX_Point& size) = 0;
    virtual AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseDrag(AAX_CParamID id, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t modifiers) = 0;
};

/// The host's process-wide services (given at start-up).
class AAX_IHostServices
{
public:
    virtual ~AAX_IHostServices() = default;
    /// A failed check of an AAX call: the source file, line and condition text. Processing goes on.
    virtual AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* note) = 0;
};

} // namespace platform::aax
