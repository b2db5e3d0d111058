#pragma once

#include <cstddef>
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

    /// Finds the instrument description, actions, controller MIDI preference and GUI files of a
    /// module name through the resource lookup; the description's folder becomes the resources
    /// folder.
    virtual void FindDescriptionFiles(const std::string& moduleName) = 0;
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
    /// Type, item count and name of a host parameter; false for -1 or an unknown id.
    virtual bool GetParamInfo(int32_t id, uint8_t& outType, size_t& outItems, std::string& outName) = 0;
    /// Reads a parameter-names file into the display names of the slot's instrument; an empty
    /// path reads "<desktop>/<instrument name>_ParamNames.xml". False for a slot above 2 and
    /// when the file cannot be read.
    virtual bool LoadParamNamesFile(const std::string& path, uint32_t slot) = 0;
};

} // namespace Corvane
