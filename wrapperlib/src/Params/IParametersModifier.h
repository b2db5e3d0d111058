#pragma once

#include "wrapperlib/src/Params/ParamId.h"

#include <cstddef>
#include <cstdint>

namespace Corvane
{

/// Parameter values and slot state as the processor manager and the mapping manager read them
/// from the controller.
class IParametersModifier
{
public:
    virtual ~IParametersModifier() = default;

    /// The float value of a known parameter and its dirty flag; -1.0 for -1 or an unknown id.
    virtual float GetParamValueAndDirty(ParamId id, bool& outDirty) = 0;
    /// The float value of any parameter.
    virtual float GetParamValue(ParamId id) = 0;
    /// For a data parameter its byte size and a pointer to its bytes, for a float parameter
    /// size 4; all zero when the id is unknown.
    virtual void GetParamDataInfo(ParamId id, size_t& outSize, const uint8_t*& outData, bool& outDirty) = 0;
    /// Whether the slot's GUI is visible (its secondary outputs are collected only then).
    virtual bool IsSlotGuiVisible(uint32_t slot) = 0;
    virtual bool HasSlotInstrument(uint32_t slot) = 0;
    virtual uint32_t GetSlotInstrumentId(uint32_t slot) = 0;
    /// The state of the asynchronous preset loader when it runs on the calling thread, else 0.
    virtual int IsPendingLoad() = 0;
    /// Exchanges the current and alternate parameter sets of a slot when `swap` is set.
    virtual void SwapParameterSets(uint32_t slot, bool swap) = 0;
};

} // namespace Corvane
