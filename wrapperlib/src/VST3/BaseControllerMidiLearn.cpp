// MIDI learn over the controller's MIDI configurations: the selection for learning, learning a
// controller, and the host's view of assignment changes.

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/KnownMidiControllers.h"
#include "wrapperlib/src/Params/HostDetection.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerMidiAssignment.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

namespace Corvane::WrapperLib
{

namespace
{
// AddMidiConfigStateKey writes the configuration under this key and ApplyHostMidiState looks it up
// again. With a different key, the configuration in states already saved would no longer be found.
constexpr const char* kMidiConfigKey = "__STATE__RESERVED__MIDICONFIG";
} // namespace

std::string BaseController::CurrentControllerNameOf(const std::string& saved)
{
    return std::string(CurrentMidiControllerName(saved));
}

// Erasing matters as much as writing: a record that already holds the key would otherwise bring an
// old configuration back when it is applied.
void BaseController::AddMidiConfigStateKey(JuceCorvaneLib::PresetData& record)
{
    if (!mMidiConfigManager)
        return;
    // The standalone application keeps its own MIDI configuration: a state carries it only
    // when the user configuration was edited.
    if (IsStandaloneHost() && !mMidiConfigManager->GetCurrentMidiConfig(false).mModified)
        record.textValues.erase(kMidiConfigKey);
    else
        record.textValues[kMidiConfigKey] = mMidiConfigManager->GetCurrentMidiConfigAsXml();
}

// Restores the controller first and the configuration second, so that the XML carried by the state
// is applied after whatever selecting the controller sets.
void BaseController::ApplyHostMidiState(const JuceCorvaneLib::PresetData& record)
{
    if (!mMidiConfigManager)
        return;
    if (!IsStandaloneHost())
        if (const std::optional<std::span<const uint8_t>> data = FindParamData(
                GetReservedInternalParamId(kReservedMidiControllerName, 0).value_or(kInvalidParamId)))
        {
            std::string saved(reinterpret_cast<const char*>(data->data()), data->size());
            // The stored block may be padded with zeros, so the text is cut at the first one: 8
            // bytes holding "ABC" and five zeros become a string of length 3. A block without any
            // zero keeps its full length, because c_str() adds the terminator.
            saved.resize(std::strlen(saved.c_str()));
            CLog::GetInstance().Log("state", CLog::kNotice, "Midi controller saved in state ", saved);
            if (!saved.empty())
                SelectMidiController(CurrentControllerNameOf(saved));
        }
    // XML that does not read is logged and nothing else is tried. The current name is set again
    // only when the key is absent, and then only outside the standalone application.
    if (const auto config = record.textValues.find(kMidiConfigKey); config != record.textValues.end())
    {
        if (!mMidiConfigManager->SetCurrentMidiConfigFromXml(config->second))
            CLog::GetInstance().Log("state", CLog::kError, "The MIDI configuration of the state does not read");
    }
    else if (!IsStandaloneHost() && !mMidiConfigManager->GetCurrentMidiConfigName().empty())
        mMidiConfigManager->SetCurrentMidiConfigName({mMidiConfigManager->GetCurrentMidiConfigName(), false});
}

void BaseController::NotifyHostMidiAssignmentChanged()
{
    if (mHostFamily == kHostFamilyLive && IsPlainVST3Host())
        return;
    // The flag asks the host to query the MIDI controller assignments again. The handler is null
    // until the host has supplied one.
    if (componentHandler != nullptr)
        componentHandler->restartComponent(Steinberg::Vst::kMidiCCAssignmentChanged);
}

// Returns the id of the parameter waiting for a MIDI controller, or -1 when none is selected or
// the stored value is not a 4-byte float. LearnMidiController relies on that -1 to stop.
int32_t BaseController::MIDICCAssignmentParamChanged()
{
    const std::optional<ParamId> id = GetReservedInternalParamId(kReservedCurrentParamIdForMidiCC, 0);
    if (!id)
        return -1;
    const ParamValue& value = GetParam(*id).GetParamValue();
    if (!value.IsFloat() || value.GetSize() != 4)
    {
        CLog::GetInstance().Log("midi", CLog::kDebug,
                                "MIDICCAssignmentParamChanged - current id selected has a size which is different of 4");
        return -1;
    }
    const float selected = value.GetFloat();
    // The id is kept as a float, so 42.0 gives parameter 42 and -1.0 means no selection. Floats
    // hold whole numbers exactly up to 16,777,216.
    return selected == -1.0f ? -1 : static_cast<int>(selected);
}

void BaseController::ClearMidiCCAssignmentSelection()
{
    if (const std::optional<ParamId> id = GetReservedInternalParamId(kReservedCurrentParamIdForMidiCC, 0))
        SetParam(OriginCode(EditOrigin::kEdit), *id, ParamValue(-1.0f)); // origin 2: the controller's own edit
}

void BaseController::CancelMidiLearnSelection()
{
    if (mMidiConfigManager)
        mMidiConfigManager->SetCurrentParamIdSelectedForMidiCCAssignment(-1, false);
}

int BaseController::GetAssignedParamId(int cc, int channel, bool fallback)
{
    // The pair is checked before the lookup, so a controller or channel out of range gives -1,
    // just like an unassigned one.
    if (!mMidiConfigManager || MidiConfigManager::ToControllerIndex(cc, channel) < 0)
        return -1;
    const MidiAssignmentConfig& config = mMidiConfigManager->GetCurrentMidiConfig(fallback);
    return config.IsCCAssigned(cc, channel) ? config.GetParamOfCC(cc, channel) : -1;
}

void BaseController::LearnMidiController(int cc, int channel)
{
    const int learn = MIDICCAssignmentParamChanged();
    if (learn == -1 || !mMidiConfigManager || !mMidiConfigManager->IsMidiLearnActive() ||
        !IsMidiLearnAllowed(cc, channel))
        return;
    // Nothing changes when this pair is already the parameter's only assignment. With two
    // assignments the learning goes on, even if this pair is one of them.
    const std::vector<std::pair<int, int>> current = mMidiConfigManager->GetAssignmentsOfParam(learn, false, false);
    if (current.size() == 1 && current.front() == std::make_pair(cc, channel))
        return;
    // The pair is taken from its former owner before the new assignment. If parameter 12 holds
    // controller 74 on channel 0 while parameter 30 is learning, 12 is cleared with -1, -1 and
    // then 30 receives 74.
    const int previous = GetAssignedParamId(cc, channel, false);
    if (previous != -1 && previous != learn)
        mMidiConfigManager->SetMIDICCAssigned(previous, -1, -1, false, false);
    mMidiConfigManager->SetMIDICCAssigned(learn, cc, channel, false, true);
}

void BaseController::SetLastSelectedParameterId(ParamId id, bool flag, bool toggle)
{
    if (!mMidiConfigManager || id == kInvalidParamId)
        return;
    // Touching the learn switch itself while learning drops the pending selection instead of
    // making the switch a target.
    const std::optional<ParamId> learnMode = GetReservedInternalParamId(kReservedMidiAssign, 0);
    if (learnMode && *learnMode == id && mMidiConfigManager->IsMidiLearnActive())
    {
        CancelMidiLearnSelection();
        mMidiConfigManager->RebindFeedback(-1);
        return;
    }
    if (mMappingMgr && mMappingMgr->mMappingInProgress)
    {
        // Mapping mode assigns the selection to a macro; the MIDI assignment below follows.
        const std::optional<ParamId> assignMode = GetHelperParamId(kHelperMapAssignModeOn, 0);
        // The switch of the assign mode must not be mapped to a macro, so selecting it ends here.
        if (assignMode && *assignMode == id)
            return;
        // Only a parameter of slot 0 that the host can automate, and that is not internal, is
        // offered to the macro. One that fails these tests still goes on to the MIDI part below.
        const ParamDescriptor& descriptor = GetParamDescriptor(id);
        if (!IsInternalParamId(id) && GetSlotFromParamId(id) == 0 &&
            (descriptor.mHostFlags & Steinberg::Vst::ParameterInfo::kCanAutomate) != 0 &&
            mMappingMgr->GetSourceMappingKind(id) <= MappingKindPerInstrument)
            mMappingMgr->AssignPickedParam(id);
    }
    else if (OnParameterSelected(id, flag))
        return;
    const ParamDescriptor& descriptor = GetParamDescriptor(id);
    if (!descriptor.HasFlag(kFlagMidiAssignable))
        return;
    if (IsInternalParamId(id))
    {
        CLog::GetInstance().Log(
            "midi", CLog::kError,
            "SetLastSelectedParameterId::Framework does not allow to perform MIDI assignment on a internal parameter ",
            descriptor.mName);
        return;
    }
    // With toggle set, a selection (flag false) turns learning on if it was off, and a removal
    // (flag true) turns it off if it was on. The other two combinations leave the mode alone.
    if (toggle)
    {
        const bool on = mMidiConfigManager->IsMidiLearnActive();
        if (!flag && !on)
            mMidiConfigManager->SetMidiLearnActive(true);
        else if (flag && on)
            mMidiConfigManager->SetMidiLearnActive(false);
    }
    // The mode is read again because the toggle may just have changed it; a removal that switched
    // learning off stops here and keeps the assignment.
    if (!mMidiConfigManager->IsMidiLearnActive())
        return;
    // While learning, flag false makes the parameter wait for the next controller, and flag true
    // clears its assignment with -1, -1.
    if (!flag)
        mMidiConfigManager->SetCurrentParamIdSelectedForMidiCCAssignment(static_cast<int>(id), false);
    else
        mMidiConfigManager->SetMIDICCAssigned(static_cast<int>(id), -1, -1, false, true);
}

// Answers true when the controller drives a slot 0 parameter that is saved in the preset but
// cannot be mapped. This applies only while slot 0 is current, holds a container instrument and
// learning is off.
bool BaseController::IsLearnedForPartEditing(int cc, int channel)
{
    if (mPresetManager == nullptr || !mMidiConfigManager || mMidiConfigManager->IsMidiLearnActive() ||
        mPresetManager->GetCurrentSlot() != 0)
        return false;
    const uint32_t instrument = GetSlotInstrumentId(0);
    if (!JuceCorvaneLib::IsContainerInstrument(static_cast<int32_t>(instrument)))
        return false;
    for (const bool fallback : {false, true})
    {
        const int id = GetAssignedParamId(cc, channel, fallback);
        // A missing assignment is -1 and must be skipped before the cast to an unsigned id. The
        // loop then still tries the other configuration.
        if (id < 0 || GetSlotFromParamId(static_cast<ParamId>(id)) != 0)
            continue;
        const ParamDescriptor& descriptor = GetParamDescriptor(static_cast<ParamId>(id));
        if (descriptor.HasFlag(kFlagSavedInPreset) && !descriptor.HasMappingRole(kRoleMappable))
            return true;
    }
    return false;
}

} // namespace Corvane::WrapperLib
