#pragma once

#include "basictools/math/mapping/PotardMapper.h"
#include "wrapperlib/src/Params/EditOrigin.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace Corvane
{

namespace JuceCorvaneLib
{
class IAudioStream;
class IPresetManager;
namespace DeclarativeUI
{
class SmartComponent;
}
} // namespace JuceCorvaneLib
using JuceCorvaneLib::IPresetManager;

class GuiParamController;
class IParamListener;
class ParamDescriptor;
class ParamInterface;

/// Parameter access by identifier: the controller's interface to widgets, actions, mappings
/// and itself. The controller implements it; every operation runs on the message thread
/// unless it says otherwise.
class IParamManager
{
public:
    virtual ~IParamManager() = default;

    /// Opens and closes a parameter gesture (undo transaction, host begin and end edit);
    /// BeginEdit answers false when the gesture is not recorded for undo.
    virtual bool BeginEdit(int32_t origin, ParamId id) = 0;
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

    /// Attaches a GUI controller as listener of the parameter and answers its origin, taken
    /// from the same counter as TakeActionOriginId. Any id but -1 is registered, also one whose
    /// parameter does not exist (yet); every call takes an origin.
    virtual int32_t RegisterController(ParamId id, GuiParamController* controller) = 0;
    /// Drops that registration; -1 does nothing.
    virtual void UnregisterController(ParamId id, GuiParamController* controller) = 0;
    /// Moves a controller's registration from one parameter to another.
    virtual void ChangeRegisteredController(GuiParamController* controller, ParamId oldId, ParamId newId) = 0;
    /// Add or remove a listener on a reserved internal (or mandatory) parameter of a slot, by
    /// its index in kReservedInternalParamNames (kHelperParamNames); false (nothing done) when
    /// the parameter is absent.
    virtual bool AttachReservedInternalListener(uint32_t index, uint32_t slot, IParamListener* listener) = 0;
    virtual bool DetachReservedInternalListener(uint32_t index, uint32_t slot, IParamListener* listener) = 0;
    virtual bool AttachMandatoryListener(uint32_t index, uint32_t slot, IParamListener* listener) = 0;
    virtual bool DetachMandatoryListener(uint32_t index, uint32_t slot, IParamListener* listener) = 0;

    // ---- What the GUI controllers use ----------------------------------------------------------

    using WidgetComponent = JuceCorvaneLib::DeclarativeUI::SmartComponent;
    /// GUI notices for the controller's edit observer; nothing while none is installed.
    virtual void NotifyGuiValueSet(ParamId id, WidgetComponent* component) { (void)id, (void)component; }
    virtual void NotifyGuiBeginEdit(ParamId id, WidgetComponent* component) { (void)id, (void)component; }
    virtual void NotifyGuiEndEdit(ParamId id, WidgetComponent* component) { (void)id, (void)component; }
    /// The user picked a widget's parameter (MIDI learn selection, macro assignment).
    virtual void SetLastSelectedParameterId(ParamId id, bool flagA, bool flagB, WidgetComponent* component) = 0;
    /// The id held by "CurrentParamIdSelectedForMidiCCAssignment" of slot 0; -1 when none.
    virtual int32_t MIDICCAssignmentParamChanged() = 0;
    /// Sets "CurrentParamIdSelectedForMidiCCAssignment" to -1.
    virtual void ClearMidiCCAssignmentSelection() = 0;
    /// A slot's GUI is being built or the controller's GUI-busy state is raised.
    virtual bool IsGuiBusy() const = 0;
    /// The preset manager's one-byte state flag; false without preset manager.
    virtual bool IsPresetManagerFlagSet() const = 0;
    /// The MIDI assignment manager's learn flag.
    virtual bool IsMidiLearnModeOn() const = 0;
    /// The parameter picked as the source of a parameter transfer; -1 when none.
    virtual ParamId GetParamTransferSourceId() const { return kInvalidParamId; }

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
    /// The state query of the object attached to the manager; false when none is attached.
    virtual bool IsAttachedStateChangePending() const { return false; }

    // ---- What the parameter actions use ------------------------------------------------------

    /// Registers `action` as listener of the parameter with the notifier of the id's slot and
    /// gives the parameter. An id that names no parameter is logged (category "internal") and
    /// throws std::out_of_range "ParamInterface <id> not found".
    virtual ParamInterface& AttachParamAction(ParamId id, IParamListener* action) = 0;
    /// Removes `action` from the parameter's listeners when it watches it; otherwise nothing.
    virtual void DetachParamAction(ParamId id, IParamListener* action) = 0;
    /// The normalised value; -1 for -1, an unknown id or a data parameter.
    virtual float GetParamValue(ParamId id) = 0;
    /// The bytes of a data parameter; none for -1, an unknown id or a float parameter.
    virtual std::optional<std::span<const uint8_t>> FindParamData(ParamId id) = 0;
    /// SetParam, except that on the message thread it does nothing when the parameter already
    /// holds the value (same kind, equal value).
    virtual bool SetParamValueFromAnyThread(int32_t origin, ParamId id, const ParamValue& value) = 0;
    /// Sets the default normalised value that the parameter keeps.
    virtual void SetParamDefaultValue(ParamId id, float value) = 0;
    /// Writes the linked-master identifier into the controller's descriptor copy of `id`.
    virtual void SetParamLinkedMaster(ParamId id, ParamId masterId) = 0;

    /// Raised while a preset loads.
    virtual bool IsPresetLoading() const = 0;
    /// Raised for the whole of a state restore from a preset record.
    virtual bool IsRestoringState() const = 0;
    /// True while the undo system moves through its history (undo, redo or a jump).
    virtual bool IsUndoingOrRedoing() const = 0;
    /// Records an edit in the undo history as the controller's undo rule admits it, or always
    /// with `force`; nothing without an undo history.
    virtual void AddParamUndoRecord(int32_t origin, ParamId id, const ParamValue& value, bool force)
    {
        (void)origin, (void)id, (void)value, (void)force;
    }

    /// The action-origin counter (starts at 13; 0 to 12 are the controller's own origins):
    /// gives its current value and advances it, so that an action recognises its own writes.
    virtual int32_t TakeActionOriginId() = 0;
    /// The instrument a slot holds: on the thread that performs a preset load, while the loader
    /// installs engines, the instrument that load installs; otherwise the slot's current one.
    virtual uint32_t GetSlotInstrumentId(uint32_t slot) = 0;
    /// The instrument table's display name of an instrument index, with its version suffix when
    /// asked; empty for 0 and for indices from 105.
    virtual std::string GetInstrumentName(uint32_t instrumentIndex, bool withVersion) const = 0;
    /// The preset manager; null while there is none.
    virtual IPresetManager* GetPresetManager() = 0;
    /// One of the 69 mandatory (helper) parameters of a slot, by its index in kHelperParamNames;
    /// none for an index from 69, a slot from 3 or an instrument without it. The default looks
    /// the name up in the instrument GetSlotInstrumentId gives; the controller may answer from
    /// its own tables.
    virtual std::optional<ParamId> GetMandatoryParamId(uint32_t kind, uint32_t slot);
    /// The live mandatory parameter, null when the slot has none.
    virtual ParamInterface* GetMandatoryParam(uint32_t kind, uint32_t slot);

    /// True once the controller has finished initialising (a state restored before that is the
    /// host's first restore, which actions treat as part of the start-up).
    virtual bool IsInitialized() const { return true; }
    /// True while some parameter's gesture is open (begin edit without end edit).
    virtual bool IsAnyParamInEdition() const { return false; }

    /// Runs `read` on the feedback stream a stream parameter designates now and answers true;
    /// false, without calling `read`, when its value names none of its slot's current streams.
    /// The stream is valid only during the call. Message thread. None by default.
    virtual bool VisitAudioStream(ParamId id, const std::function<void(JuceCorvaneLib::IAudioStream&)>& read)
    {
        (void)id, (void)read;
        return false;
    }
};

} // namespace Corvane
