#include "platform/aax/HostCallGuard.h"

#include "platform/linux/LogSink.h"

#include <atomic>

namespace platform::aax
{
namespace
{
std::atomic<int32_t> gLiveObjects{0};

/// The plug-in's object inside a guard, counted while it lives.
template <typename T> class CountedObject
{
public:
    CountedObject(T* object, const char* destructor) : mObject(object), mDestructor(destructor) { ++gLiveObjects; }
    ~CountedObject()
    {
        try
        {
            mObject.reset();
        }
        catch (...)
        {
            ReportHostCallException(mDestructor, std::current_exception());
        }
        --gLiveObjects;
    }
    T* operator->() const noexcept { return mObject.get(); }
    T* get() const noexcept { return mObject.get(); }

private:
    std::unique_ptr<T> mObject;
    const char* mDestructor;
};

class GuardedEffectParameters final : public AAX_IEffectParameters
{
public:
    explicit GuardedEffectParameters(AAX_IEffectParameters* effect) : mEffect(effect, "~AAX_IEffectParameters") {}

    AAX_IEffectParameters* Inner() const noexcept { return mEffect.get(); }

    AAX_Result Initialize(AAX_IController* controller) override
    {
        return GuardHostCall("Initialize", [&] { return mEffect->Initialize(controller); });
    }
    AAX_Result Uninitialize() override
    {
        return GuardHostCall("Uninitialize", [&] { return mEffect->Uninitialize(); });
    }
    AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override
    {
        return GuardHostCall("NotificationReceived", [&] { return mEffect->NotificationReceived(type, data, size); });
    }
    AAX_Result GetNumberOfParameters(int32_t* count) const override
    {
        return GuardHostCall("GetNumberOfParameters", [&] { return mEffect->GetNumberOfParameters(count); });
    }
    AAX_Result GetParameterIDFromIndex(int32_t index, char* id, uint32_t capacity) const override
    {
        return GuardHostCall("GetParameterIDFromIndex", [&] { return mEffect->GetParameterIDFromIndex(index, id, capacity); });
    }
    AAX_Result GetParameterName(AAX_CParamID id, char* name, uint32_t capacity) const override
    {
        return GuardHostCall("GetParameterName", [&] { return mEffect->GetParameterName(id, name, capacity); });
    }
    AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const override
    {
        return GuardHostCall("GetParameterNormalizedValue", [&] { return mEffect->GetParameterNormalizedValue(id, value); });
    }
    AAX_Result GetParameterValueString(AAX_CParamID id, char* text, uint32_t capacity) const override
    {
        return GuardHostCall("GetParameterValueString", [&] { return mEffect->GetParameterValueString(id, text, capacity); });
    }
    AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) override
    {
        return GuardHostCall("SetParameterNormalizedValue", [&] { return mEffect->SetParameterNormalizedValue(id, value); });
    }
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource source) override
    {
        return GuardHostCall("UpdateParameterNormalizedValue",
                             [&] { return mEffect->UpdateParameterNormalizedValue(id, value, source); });
    }
    AAX_Result GenerateCoefficients() override
    {
        return GuardHostCall("GenerateCoefficients", [&] { return mEffect->GenerateCoefficients(); });
    }
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const override
    {
        return GuardHostCall("ResetFieldData", [&] { return mEffect->ResetFieldData(field, data, dataSize); });
    }
    AAX_Result GetNumberOfChanges(int32_t* changes) const override
    {
        return GuardHostCall("GetNumberOfChanges", [&] { return mEffect->GetNumberOfChanges(changes); });
    }
    AAX_Result GetNumberOfChunks(int32_t* count) const override
    {
        return GuardHostCall("GetNumberOfChunks", [&] { return mEffect->GetNumberOfChunks(count); });
    }
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const override
    {
        return GuardHostCall("GetChunkIDFromIndex", [&] { return mEffect->GetChunkIDFromIndex(index, id); });
    }
    AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size) const override
    {
        return GuardHostCall("GetChunkSize", [&] { return mEffect->GetChunkSize(id, size); });
    }
    AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const override
    {
        return GuardHostCall("GetChunk", [&] { return mEffect->GetChunk(id, chunk); });
    }
    AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override
    {
        return GuardHostCall("SetChunk", [&] { return mEffect->SetChunk(id, chunk); });
    }

private:
    CountedObject<AAX_IEffectParameters> mEffect;
};

class GuardedEffectGUI final : public AAX_IEffectGUI
{
public:
    explicit GuardedEffectGUI(AAX_IEffectGUI* gui) : mGui(gui, "~AAX_IEffectGUI") {}

    AAX_Result Initialize(AAX_IEffectParameters* effectParameters) override
    {
        if (auto* guarded = dynamic_cast<GuardedEffectParameters*>(effectParameters))
            effectParameters = guarded->Inner();
        return GuardHostCall("Initialize", [&] { return mGui->Initialize(effectParameters); });
    }
    AAX_Result Uninitialize() override
    {
        return GuardHostCall("Uninitialize", [&] { return mGui->Uninitialize(); });
    }
    AAX_Result SetViewContainer(AAX_IViewContainer* container) override
    {
        return GuardHostCall("SetViewContainer", [&] { return mGui->SetViewContainer(container); });
    }
    AAX_Result GetViewSize(AAX_Point* size) const override
    {
        return GuardHostCall("GetViewSize", [&] { return mGui->GetViewSize(size); });
    }
    AAX_Result TimerWakeup() override
    {
        return GuardHostCall("TimerWakeup", [&] { return mGui->TimerWakeup(); });
    }

private:
    CountedObject<AAX_IEffectGUI> mGui;
};
} // namespace

std::unique_ptr<AAX_IEffectParameters> GuardEffectParameters(AAX_IEffectParameters* effect)
{
    if (effect == nullptr)
        return nullptr;
    return std::make_unique<GuardedEffectParameters>(effect);
}

std::unique_ptr<AAX_IEffectGUI> GuardEffectGUI(AAX_IEffectGUI* gui)
{
    if (gui == nullptr)
        return nullptr;
    return std::make_unique<GuardedEffectGUI>(gui);
}

int32_t LiveGuardedObjects() noexcept
{
    return gLiveObjects.load();
}

void ReportHostCallException(const char* what, std::exception_ptr error) noexcept
{
    try
    {
        try
        {
            std::rethrow_exception(error);
        }
        catch (const std::exception& exception)
        {
            LogSink::Write("aax", LogSink::kError, "Exception in ", what, " - ", exception.what());
        }
        catch (...)
        {
            LogSink::Write("aax", LogSink::kError, "Exception in ", what, " - unknown exception");
        }
    }
    catch (...)
    {
        // The log line itself failed (no memory): the call's result still says what happened.
    }
}

} // namespace platform::aax
