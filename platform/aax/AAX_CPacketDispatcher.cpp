/*
 * Ties parameters to context fields and posts the values of the marked ones to the controller.
 * RegisterPacket adds the ties, SetDirty marks them and Dispatch sends and unmarks them. Nothing
 * locks here; AAX_CEffectParameters holds its values mutex around SetDirty and Dispatch.
 */
#include "platform/aax/AAX_CPacketDispatcher.h"

#include "platform/aax/AAX_CParameterManager.h"

namespace platform::aax
{

void AAX_CPacketDispatcher::Initialize(AAX_IController* controller, const AAX_CParameterManager* parameters) noexcept
{
    mController = controller;
    mParameters = parameters;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID id, AAX_CFieldIndex field)
{
    if (mParameters == nullptr || mParameters->GetParameterByID(id) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // Starts dirty, so the first Dispatch with a controller posts the initial value too.
    mPackets.push_back(Packet{id, field, true});
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::SetDirty(AAX_CParamID id) noexcept
{
    if (id == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // Goes through the whole list, as one id may be registered for several fields. An id without a
    // packet is no error.
    for (Packet& packet : mPackets)
        if (packet.id == id)
            packet.dirty = true;
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::Dispatch()
{
    AAX_Result result = AAX_SUCCESS;
    for (Packet& packet : mPackets)
    {
        // Without a controller the flag stays set, so the value goes out once one is linked.
        if (!packet.dirty || mController == nullptr || mParameters == nullptr)
            continue;
        const AAX_IParameter* parameter = mParameters->GetParameterByID(packet.id.c_str());
        if (parameter == nullptr)
            continue;
        AAX_Result posted = AAX_SUCCESS;
        if (const auto* flag = dynamic_cast<const AAX_CParameter<bool>*>(parameter))
        {
            // Widened to four bytes, so the field gets a whole int32_t of 1 or 0.
            const int32_t value = flag->GetValue() ? 1 : 0;
            posted = mController->PostPacket(packet.field, &value, sizeof value);
        }
        else if (const auto* integer = dynamic_cast<const AAX_CParameter<int32_t>*>(parameter))
        {
            const int32_t value = integer->GetValue();
            posted = mController->PostPacket(packet.field, &value, sizeof value);
        }
        else if (const auto* number = dynamic_cast<const AAX_CParameter<float>*>(parameter))
        {
            const float value = number->GetValue();
            posted = mController->PostPacket(packet.field, &value, sizeof value);
        }
        else
        {
            // Other parameter types send their normalized value, not their own.
            const float value = static_cast<float>(parameter->GetNormalizedValue());
            posted = mController->PostPacket(packet.field, &value, sizeof value);
        }
        // Cleared whatever the post returned; the next SetDirty marks it again.
        packet.dirty = false;
        if (posted != AAX_SUCCESS && result == AAX_SUCCESS)
            result = posted;
    }
    return result;
}

} // namespace platform::aax
