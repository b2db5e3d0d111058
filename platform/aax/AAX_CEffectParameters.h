#pragma once

#include "platform/aax/AAX_CPacketDispatcher.h"
#include "platform/aax/AAX_CParameterManager.h"
#include "platform/aax/AAX_Interfaces.h"

#include <mutex>

namespace platform::aax
{

/// What the host calls on an effect's parameters object. The host receives it from the
/// module's class factory, where every call is guarded (HostCallGuard.h); texts are copied into
/// the caller's buffers, zero-terminated and cut to their capacity.
class AAX_IEffectParameters
{
public:
    virtual ~AAX_IEffectParameters() = default;

    virtual AAX_Result Initialize(AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    virtual AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) = 0;

    virtual AAX_Result GetNumberOfParameters(int32_t* count) const = 0;
    virtual AAX_Result GetParameterIDFromIndex(int32_t index, char* id, uint32_t capacity) const = 0;
    virtual AAX_Result GetParameterName(AAX_CParamID id, char* name, uint32_t capacity) const = 0;
    virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const = 0;
    virtual AAX_Result GetParameterValueString(AAX_CParamID id, char* text, uint32_t capacity) const = 0;
    /// Asks for a new value: through the host's automation when there is one (the host answers
    /// with UpdateParameterNormalizedValue), else stored at once.
    virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) = 0;
    /// The host's report of a value.
    virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource source) = 0;
    /// Posts the dirty packets of the data-in fields through the controller.
    virtual AAX_Result GenerateCoefficients() = 0;
    /// Fills the block of a private-data field when the host creates the instance's context.
    virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const = 0;
    /// How many values changed since the object was made.
    virtual AAX_Result GetNumberOfChanges(int32_t* changes) const = 0;

    virtual AAX_Result GetNumberOfChunks(int32_t* count) const = 0;
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const = 0;
    /// Bytes of the chunk, header included.
    virtual AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) const = 0;
    /// Writes the chunk into a record of the size GetChunkSize last reported.
    virtual AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const = 0;
    virtual AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) = 0;
};

/// The base of an effect's parameters object: its parameter set, the packets of its data-in
/// fields, the count of changes, and the controls chunk ('elck') as its one chunk.
///
/// Values are read and written under one mutex (never held across a call into the host's
/// automation), so the host's threads and a hosted plug-in's edits from its own thread may
/// meet here; a derived class that touches values outside these calls takes ValuesMutex().
class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    AAX_CEffectParameters() = default;
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;
    ~AAX_CEffectParameters() override = default;

    /// Links the controller (may be null) and its automation, then EffectInit.
    AAX_Result Initialize(AAX_IController* controller) override;
    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;

    AAX_Result GetNumberOfParameters(int32_t* count) const override;
    AAX_Result GetParameterIDFromIndex(int32_t index, char* id, uint32_t capacity) const override;
    AAX_Result GetParameterName(AAX_CParamID id, char* name, uint32_t capacity) const override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const override;
    AAX_Result GetParameterValueString(AAX_CParamID id, char* text, uint32_t capacity) const override;
    AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) override;
    /// Stores the value; when it differs from the stored one, marks the parameter's packet
    /// dirty (the result is the dispatcher's) and counts a change.
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource source) override;
    AAX_Result GenerateCoefficients() override;
    /// Zero-fills the block.
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const override;
    AAX_Result GetNumberOfChanges(int32_t* changes) const override;

    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const override;
    AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const override;
    /// For 'elck': every value of a valid chunk through SetParameterNormalizedValue; a chunk
    /// refused by ReadControlsChunk changes nothing.
    AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;

    /// The host's touch and release of a parameter (nothing without automation).
    AAX_Result TouchParameter(AAX_CParamID id);
    AAX_Result ReleaseParameter(AAX_CParamID id);

protected:
    /// Builds the parameter set; called by Initialize.
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

    AAX_IController* Controller() const noexcept { return mController; }
    AAX_IAutomationDelegate* AutomationDelegate() const noexcept { return mAutomation; }

    std::mutex& ValuesMutex() const noexcept { return mValuesMutex; }

    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;
    int32_t mNumPlugInChanges = 0;

private:
    AAX_IController* mController = nullptr;
    AAX_IAutomationDelegate* mAutomation = nullptr;
    mutable uint32_t mLastControlsChunkSize = 0; ///< what GetChunkSize last reported for 'elck'
    mutable std::mutex mValuesMutex;
};

} // namespace platform::aax
