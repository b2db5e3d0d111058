#pragma once

#include "wrapperlib/src/Params/ParamId.h"

#include <cstdint>
#include <optional>
#include <span>

namespace Corvane
{
class InstrumentParamDesc;
}

namespace Corvane::WrapperLib
{

/// The controller's view of one slot as the processor manager needs it when a new engine is
/// bound to the slot's parameters: the slot index, the instrument's descriptor table and the
/// current values of the slot's parameters. The controller implements it over its own slot
/// record (current or pending configuration); tests implement it over plain tables.
class ISlotParameterSource
{
public:
    /// A value the controller wants sent to a new engine besides the slot's parameters.
    struct ExtraParam
    {
        ParamId mId = kInvalidParamId;
        float mValue = 0.0f;
    };

    virtual ~ISlotParameterSource() = default;

    /// 0 main slot, 1 and 2 the parts.
    virtual uint32_t GetSlotIndex() const = 0;
    /// The descriptor table of the slot's instrument (the binding records processor ids in it).
    virtual InstrumentParamDesc& GetInstrumentDescriptors() = 0;
    /// The current float value of a parameter of the slot and whether its parameter object is
    /// marked modified; none when the slot has no such parameter (or it holds data).
    virtual std::optional<float> GetCurrentValue(ParamId id, bool& outModified) = 0;
    /// The current bytes of a data parameter; none when the controller has no data for it.
    virtual std::optional<std::span<const uint8_t>> GetCurrentData(ParamId id) = 0;
    /// The parameter that frames a batch of values sent to a new engine ("preset loading"),
    /// or kInvalidParamId.
    virtual ParamId GetLoadingParamId() = 0;
    /// Up to three values to send after the slot's own parameters.
    virtual std::span<const ExtraParam> GetExtraParams() = 0;
};

} // namespace Corvane::WrapperLib
