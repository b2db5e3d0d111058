#pragma once

// The plug-in controller's MIDI configurations: the learn state lives in the controller's
// reserved parameters of the main slot.

#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Params/ReservedParameters.h"

namespace Corvane::WrapperLib
{
class BaseController;

/// The MIDI assignment manager of one controller; created and deleted with its initialised period.
class ControllerMidiAssignmentManager final : public WrapperLib::IMidiAssignmentManager
{
public:
    explicit ControllerMidiAssignmentManager(BaseController& controller) noexcept : mController(controller) {}

    bool IsAftertouchController(int cc) const override { return cc == 128; }
    bool IsPitchBendController(int cc) const override { return cc == 129; }
    bool AreDimensionsLinked(int nbChannels, int nbControllersPerChannel) const override
    {
        return nbChannels == 16 && nbControllersPerChannel == 130;
    }
    /// The reserved "MIDI Assign" parameter above 0.5.
    bool IsMidiLearnActive() const override;
    /// Sets "MIDI Assign" to 1 or 0; nothing when the slot has no such parameter.
    void SetMidiLearnActive(bool on) override;
    /// The id "CurrentParamIdSelectedForMidiCCAssignment" holds, -1 when none.
    int GetCurrentParamIdSelectedForMidiCCAssignment() const override;
    /// Stores the selection and tells every view.
    void SetCurrentParamIdSelectedForMidiCCAssignment(int paramId, bool fallback) override;
    int GetMidiLearnModeParamId() const override { return ReservedId(kReservedMidiAssign); }
    int GetReservedLearnParamId() const override { return ReservedId(kReservedMidiAssignmentChanged); }
    /// The descriptor's name, empty for an unknown id.
    std::string GetParamName(int paramId) const override;

    /// Deselects the learn parameter before the configuration goes.
    void DeleteMidiConfig(const WrapperLib::MidiConfigId& id) override;
    /// The base assignment, then the change record on "ParamIdMidiAssignmentChanged" and, when
    /// asked, the host told that the MIDI mapping changed.
    bool SetMIDICCAssigned(int paramId, int cc, int channel, bool fallback, bool notifyHost) override;
    /// Marks the configuration modified first, so that a later store keeps the edited flag.
    bool SetMIDICCEditable(bool value, int cc, int channel, bool fallback) override;
    /// Also binds the output manager's feedback controls to the configuration again.
    void NotifyMidiConfigChanged() override;
    /// Also binds the output manager's feedback control of that controller again.
    void NotifyParamAssignmentChanged(int paramId, int cc, int channel, float min, float max,
                                      bool fallback) override;

    /// Binds the output manager's feedback control of cc (all when -1) to the user configuration.
    void RebindFeedback(int cc);

    /// Size of the assignment-change record.
    static constexpr size_t kAssignmentRecordSize = 24;

private:
    int ReservedId(uint32_t index) const;

    BaseController& mController;
};

} // namespace Corvane::WrapperLib
