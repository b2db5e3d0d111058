#pragma once

#include "platform/aax/AAX_Interfaces.h"

#include <string>
#include <vector>

namespace platform::aax
{

class AAX_CParameterManager;

/// Turns parameter values into packets of data-in fields: a registered parameter's packet is
/// marked dirty when its value changes and posted through the controller at the next Dispatch.
/// Packets are single values of 4 bytes: a bool or integer parameter's real value as a 32-bit
/// integer, any other parameter's real value as a 32-bit float.
class AAX_CPacketDispatcher
{
public:
    /// Links the controller packets go to (may be null: nothing is posted) and the parameters.
    void Initialize(AAX_IController* controller, const AAX_CParameterManager* parameters) noexcept;

    /// Registers a single-value packet for `field`, marked dirty so that the first Dispatch
    /// posts the initial value. An unknown parameter id gives AAX_ERROR_INVALID_PARAMETER_ID.
    AAX_Result RegisterPacket(AAX_CParamID id, AAX_CFieldIndex field);
    /// Marks the packets of that parameter dirty; a parameter without packet is not an error.
    AAX_Result SetDirty(AAX_CParamID id) noexcept;
    /// Posts every dirty packet and clears its mark; the first failing post's result.
    AAX_Result Dispatch();

private:
    struct Packet
    {
        std::string id;
        AAX_CFieldIndex field = 0;
        bool dirty = true;
    };

    AAX_IController* mController = nullptr;
    const AAX_CParameterManager* mParameters = nullptr;
    std::vector<Packet> mPackets;
};

} // namespace platform::aax
