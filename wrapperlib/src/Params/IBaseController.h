#pragma once

#include <cstdint>
#include <string>

namespace Corvane
{

class InstrumentParamDesc;

/// The framework's view of the plug-in controller (the parts that concern the parameter model).
class IBaseController
{
public:
    virtual ~IBaseController() = default;

    /// The descriptor table of the product's instrument.
    virtual InstrumentParamDesc& GetProductParamDesc() = 0;
    /// Sets the helper parameter "Mono" from the mono input and output flags; false when the
    /// instrument has no such parameter.
    virtual bool SetMono(bool monoInput, bool monoOutput) = 0;
    /// Sets the reserved internal parameter "MIDI Controller" back to its first item.
    virtual void ResetMidiControllerSelection() = 0;
    virtual bool IsDefaultStateApplied() const = 0;
    /// Atomically reads and clears the flag raised by each audio callback.
    virtual bool TakeProcessCalledFlag() = 0;
    virtual void SetUndoRecording(bool on, bool clearHistory) = 0;
    virtual bool IsUndoRecording() const = 0;
    /// True when the name, with or without a slot prefix, names a parameter.
    virtual bool HasParamNamed(const std::string& name, uint32_t slot) const = 0;
};

} // namespace Corvane
