/*
 * Keeps the MIDI learn state in reserved parameters of slot 0 and passes assignment changes on to
 * the editor, the host and the output manager. The base class does the assignment itself; the
 * overrides here add what must happen before or after it. Reserved ids are looked up again on each
 * call, and -1 means that the slot has no such parameter.
 */
#include "wrapperlib/src/VST3/ControllerMidiAssignment.h"

#include "wrapperlib/src/Midi/MidiAssignmentChangeData.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <array>
#include <cmath>
#include <cstring>

namespace Corvane::WrapperLib
{

// The result is signed to make room for -1, so a caller must test for it before casting back to
// ParamId.
int ControllerMidiAssignmentManager::ReservedId(uint32_t index) const
{
    const std::optional<ParamId> id = mController.GetReservedInternalParamId(index, 0);
    return id ? static_cast<int>(*id) : -1;
}

bool ControllerMidiAssignmentManager::IsMidiLearnActive() const
{
    const int id = ReservedId(kReservedMidiAssign);
    return id != -1 && mController.GetParamValue(static_cast<ParamId>(id)) > 0.5f;
}

void ControllerMidiAssignmentManager::SetMidiLearnActive(bool on)
{
    const int id = ReservedId(kReservedMidiAssign);
    if (id != -1)
        mController.SetParam(OriginCode(EditOrigin::kEdit), static_cast<ParamId>(id), on ? 1.0f : 0.0f);
}

int ControllerMidiAssignmentManager::GetCurrentParamIdSelectedForMidiCCAssignment() const
{
    const int id = ReservedId(kReservedCurrentParamIdForMidiCC);
    if (id == -1)
        return -1;
    const float value = mController.GetParamValue(static_cast<ParamId>(id));
    // The selection is stored as a float, with a negative value for none; rounding keeps a value
    // such as 41.9999 from being cut to 41.
    return value < 0.0f ? -1 : static_cast<int>(std::lround(value));
}

void ControllerMidiAssignmentManager::SetCurrentParamIdSelectedForMidiCCAssignment(int paramId, bool fallback)
{
    const int id = ReservedId(kReservedCurrentParamIdForMidiCC);
    if (id != -1)
        mController.SetParam(OriginCode(EditOrigin::kEdit), static_cast<ParamId>(id),
                             paramId < 0 ? -1.0f : static_cast<float>(paramId));
    // Listeners are told even when the slot lacks the reserved parameter, and they receive paramId
    // as passed, not the stored -1.
    for (IListener* listener : GetListeners())
        listener->OnSelectedParamChanged(paramId, fallback);
}

std::string ControllerMidiAssignmentManager::GetParamName(int paramId) const
{
    if (paramId < 0)
        return {};
    // The descriptor lookup reports failure by exception, which is turned into an empty name here.
    try
    {
        return mController.GetParamDescriptor(static_cast<ParamId>(paramId)).mName;
    }
    catch (const std::exception&)
    {
        return {};
    }
}

void ControllerMidiAssignmentManager::DeleteMidiConfig(const MidiConfigId& id)
{
    mController.CancelMidiLearnSelection();
    IMidiAssignmentManager::DeleteMidiConfig(id);
}

bool ControllerMidiAssignmentManager::SetMIDICCEditable(bool value, int cc, int channel, bool fallback)
{
    MarkMidiConfigModified(fallback);
    return IMidiAssignmentManager::SetMIDICCEditable(value, cc, channel, fallback);
}

bool ControllerMidiAssignmentManager::SetMIDICCAssigned(int paramId, int cc, int channel, bool fallback,
                                                        bool notifyHost)
{
    // When the base class refuses the assignment, neither the record nor the host notice is sent.
    if (!IMidiAssignmentManager::SetMIDICCAssigned(paramId, cc, channel, fallback, notifyHost))
        return false;
    // The record the editor reads: parameter, controller, channel, range, flags, selector.
    MidiAssignmentChangeData record{paramId, -1, -1, 0.0f, 1.0f, 0, static_cast<uint8_t>(fallback ? 1 : 0)};
    // The entry is read back from the configuration, so the record shows what is stored there and
    // not the arguments. With cc -1 the defaults stay: the caller's parameter, no controller or
    // channel, range 0 to 1 and no flags.
    if (cc != -1)
    {
        const MidiAssignmentConfig& config = GetCurrentMidiConfig(fallback);
        const MidiCCAssignment entry = config.GetAssignment(cc, channel);
        record.paramId = entry.paramId;
        record.cc = cc;
        record.channel = channel;
        record.min = entry.min;
        record.max = entry.max;
        // A relative entry on an editable controller gives 0x1 | 0x8 = 0x9.
        record.flags = static_cast<uint8_t>((entry.isRelative ? 0x1 : 0) | (entry.ignore ? 0x2 : 0) |
                                            (entry.onlyIfChanged ? 0x4 : 0) |
                                            (config.IsEditable(cc, channel) ? 0x8 : 0) |
                                            (config.IsNonExclusive(cc, channel) ? 0x10 : 0));
    }
    // A named local keeps the bytes alive for the whole SetParam call, which is given a pointer
    // and a size.
    const std::array<uint8_t, MidiAssignmentChangeData::kSize> bytes = record.ToBytes();
    if (const int id = GetReservedLearnParamId(); id != -1)
        mController.SetParam(OriginCode(EditOrigin::kEdit), static_cast<ParamId>(id), ParamValue(bytes.data(), bytes.size()));
    if (notifyHost)
        mController.NotifyHostMidiAssignmentChanged();
    return true;
}

void ControllerMidiAssignmentManager::RebindFeedback(int cc)
{
    if (OutputMidiManager* output = mController.GetOutputMidiManager())
        output->BindControlActions(WorkingCopy(false), cc);
}

void ControllerMidiAssignmentManager::NotifyMidiConfigChanged()
{
    IMidiAssignmentManager::NotifyMidiConfigChanged();
    // The whole configuration may differ now, so every control is bound again; -1 asks for that.
    RebindFeedback(-1);
}

void ControllerMidiAssignmentManager::NotifyParamAssignmentChanged(int paramId, int cc, int channel, float min,
                                                                   float max, bool fallback)
{
    IMidiAssignmentManager::NotifyParamAssignmentChanged(paramId, cc, channel, min, max, fallback);
    // A negative cc names no single controller, and passing -1 on would bind all of them again.
    if (cc >= 0)
        RebindFeedback(cc);
}

} // namespace Corvane::WrapperLib
