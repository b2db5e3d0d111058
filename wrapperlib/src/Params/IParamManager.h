#pragma once

#include "basictools/math/mapping/PotardMapper.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Corvane
{

class GuiParamController;
class ParamDescriptor;
class ParamInterface;

/// Parameter access by identifier: the controller's interface to widgets, actions, mappings
/// and itself. The controller implements it; every operation runs on the message thread
/// unless it says otherwise.
class IParamManager
{
public:
    virtual ~IParamManager() = default;

    /// Opens and closes a parameter gesture (undo transaction, host begin and end edit).
    virtual void BeginEdit(int32_t origin, ParamId id) = 0;
    virtual void EndEdit(int32_t origin, ParamId id) = 0;
    /// Changes a parameter through the controller's edit road; from another thread the change is
    /// posted to the message thread. False for an id that belongs to no slot.
    virtual bool SetParam(int32_t origin, ParamId id, const ParamValue& value) = 0;
    /// Sets the display name; an empty text restores the descriptor's name; -1 is ignored.
    virtual void SetParamName(ParamId id, const std::string& name) = 0;
    /// The parameter's own conversion of a plain value to a normalised one.
    virtual float ConvertToNormalized(ParamId id, float plainValue) = 0;
    /// Replaces the knob mapping of the host parameter and of the controller's descriptor copy.
    virtual void SetParamMapping(ParamId id, const MappingTools::PotardMapper& mapping) = 0;
    /// Replaces the unit text of the parameter and of the controller's descriptor copy.
    virtual void SetParamUnit(ParamId id, const std::string& unit) = 0;

    /// Registers and removes the GUI controllers bound to a parameter; -1 does nothing.
    virtual void RegisterController(ParamId id, GuiParamController* controller) = 0;
    virtual void UnregisterController(ParamId id, GuiParamController* controller) = 0;

    /// The live parameter; an unknown id is logged and throws std::out_of_range.
    virtual ParamInterface& GetParam(ParamId id) = 0;
    /// One of the 25 reserved internal parameters of a slot, by its index in the reserved
    /// internal table; none for an index from 25, a slot from 3, or a missing parameter.
    virtual std::optional<ParamId> GetReservedInternalParamId(uint32_t reservedIndex, uint32_t slot) const = 0;
    /// The descriptor of a global identifier in the instrument its slot holds; the default
    /// descriptor for -1, a slot above 3 or an unknown parameter.
    virtual const ParamDescriptor& GetParamDescriptor(ParamId id) const = 0;
    /// True while a slot's GUI is being built, a preset is loading or state is being restored.
    virtual bool IsBusy() const = 0;
};

} // namespace Corvane
