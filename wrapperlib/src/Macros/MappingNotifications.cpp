// The manager's reactions to the parameters it watches: mapping mode, MIDI learn, the selected
// slot, the hardware select buttons, external edits of targets and changes of mapping
// parameters; and the small setters of the mapping-mode parameters. Message thread only.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Macros/MappingMath.h"
#include "wrapperlib/src/Macros/MappingViews.h"

#include "basictools/common/FlagScope.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetManager/IPresetBrowserController.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace Corvane::WrapperLib
{

namespace
{

// Turns parameter changes into mapping state. Notifications enter through
// ParamChangedNotification, which keeps exceptions from the caller, and HandleParamChange picks
// the reaction by comparing the id with reserved and mandatory ids, where a branch that returns
// hides the tests below it. Hardware buttons go through HandleSelectButton and
// ProcessHwEventToSelectSlot, which write the slot parameter rather than mSelectedSlot, so the
// selection itself moves in the slot branch of HandleParamChange. The setters likewise only write
// parameters; mMappingInProgress, for one, follows when the change is notified back.
constexpr uint32_t kMandatoryControllerTabSelect1 = 3;
constexpr uint32_t kMandatoryMapAssignModeOn = 12;
constexpr uint32_t kMandatoryMapControllerTab = 13;
constexpr uint32_t kMandatoryMacroEdited = 14;
constexpr uint32_t kMandatoryCurrentMapAssignTarget = 15;
constexpr uint32_t kMandatoryMacroAssignedParamIdChanged = 16;
constexpr uint32_t kMandatorySplitPointMode = 40;

// An id that could not be resolved matches nothing, so a parameter absent from the controller
// leaves its branch unused.
bool Is(const std::optional<ParamId>& id, ParamId other) noexcept
{
    return id && *id == other;
}

} // namespace

void ParamMappingMgr::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    // The controller's notifier must never see an exception from here; what changed stays.
    try
    {
        HandleParamChange(id, value, origin);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("parameters", CLog::kError, "ParamMappingMgr: change of parameter ", id,
                                " failed: ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("parameters", CLog::kError, "ParamMappingMgr: change of parameter ", id, " failed.");
    }
}

void ParamMappingMgr::HandleParamChange(ParamId id, const ParamValue& value, int32_t origin)
{
    // These two origins are dropped before any test, so they can neither switch a mode nor refresh
    // a cached target below.
    if (origin == EditOrigin::kTakeoverDisplay || origin == EditOrigin::kMapping)
        return;
    if (Is(mController->GetReservedInternalParamId(kReservedMidiControllerName, 0), id))
    {
        // Another hardware controller: its default mappings apply. A preset load re-sends every
        // value of the slot before its preset becomes the edited one; it rebuilds the mappings
        // itself afterwards, and a rebuild now would take the defaults of the preset being
        // replaced and write them over the mappings just loaded.
        const bool presetLoading = mPresetManager != nullptr && mPresetManager->IsPresetLoading();
        if (origin != EditOrigin::kLockedValues && !mGuiSuspended && !presetLoading)
        {
            // The flag covers just this reload. Index 0 asks for the whole preset, not for one
            // part of it.
            const FlagScope reloading(mReloadingForController);
            LoadMappingsAfterPresetLoad(0);
        }
        return;
    }

    // A value that is not a float reads as 0, which the mode branches below take as "off".
    const float number = value.IsFloat() ? value.GetFloat() : 0.0f;
    if (Is(mController->GetMandatoryParamId(kMandatoryMapAssignModeOn, 0), id))
    {
        if (number > 0.0f)
        {
            // Mapping mode and MIDI learn exclude each other.
            if (auto* learn = dynamic_cast<IMidiAssignmentManager*>(mMidiConfig))
            {
                learn->SetMidiLearnActive(false);
                learn->SetCurrentParamIdSelectedForMidiCCAssignment(-1, false);
            }
            // No mapping source stays selected from an earlier session when the mode starts.
            SelectMappingSource(-1);
        }
        // Set before the selectors are told, because the signal sent below is computed from it.
        mMappingInProgress = number > 0.0f;
        // mSlots is indexed 0 to 2, so a larger selection has no selectors to update.
        if (mSelectedSlot > 2)
            return;
        const auto& selectors = mSlots[mSelectedSlot].selectors;
        // While the mode is on, every listed selector is shown as defined, so that unmapped ones
        // can be picked too. When it ends, each falls back to its own IsParamDefined().
        for (const MappingListItem& item : ListMappings())
            if (const auto list = selectors.find(item.sourceId); list != selectors.end())
                for (IParamSelectorView* selector : list->second)
                    selector->Emit(SelectorSignal::SetParamDefined,
                                   mMappingInProgress || selector->IsParamDefined() ? 1 : 0);
        return;
    }

    // Only origins above kSingleShot clear the current target. This branch does not return, so the
    // change still reaches the target handling at the end of the function.
    if (Is(mController->GetMandatoryParamId(kMandatoryMacroEdited, 0), id) && origin > OriginCode(EditOrigin::kSingleShot))
    {
        SetMappingTargetParam(static_cast<uint32_t>(-1));
        if (mMacroPanel)
            mMacroPanel->Refresh();
    }

    if (Is(mController->GetReservedInternalParamId(kReservedMidiAssign, 0), id))
    {
        // The other half of the exclusion between MIDI learn and mapping mode. Both branches react
        // only to a value above 0 and answer by writing 0 to the other side, so they cannot keep
        // triggering each other.
        if (number > 0.0f)
            SetMappingEditParam(false);
        if (mMacroPanel)
            mMacroPanel->UpdateMacroEnables();
        return;
    }

    const std::optional<ParamId> tab = mController->GetMandatoryParamId(kMandatoryMapControllerTab, 0);
    if (Is(tab, id))
    {
        if (origin == EditOrigin::kLockedValues || mGuiSuspended)
            return;
        // From a MIDI controller the slot parameter acts as a held button: above 0.5 it turns
        // split point mode on, otherwise off, and the selected slot does not change.
        if (origin == EditOrigin::kMidiController)
        {
            const bool held = number > 0.5f;
            SetSplitPointModeParam(held);
            mSlots[0].selectButtonHeld = held;
            return;
        }
        // Maps 0 .. 1 onto three slots: 0.5 gives trunc(1.5) = 1, and 1.0 gives 3, which the clamp
        // brings back to 2. Both 0.33333334 and 0.5 therefore mean slot 1.
        const auto slot = static_cast<uint32_t>(std::clamp(std::trunc(number * 3.0f), 0.0f, 2.0f));
        // Writing the present value again ends here, which makes the repeated write in
        // HandleSelectButton harmless for the selection.
        if (slot == mSelectedSlot)
            return;
        // Both indices move before the snapshot and the load, which work on the new slot.
        mSelectedSlot = slot;
        mCurrentSlot = slot;
        PublishSnapshot(); // the per-slot families follow the selected slot
        if (mPresetManager && !mController->IsBusy())
            LoadCurrentSlot(2, false, false, false, slot);
        // Null without a preset manager; with a manager but no browser controller the call throws,
        // and ParamChangedNotification logs it.
        if (JuceCorvaneLib::IPresetBrowserController* browser = RequireBrowserController())
            browser->OnSlotSelected(slot);
        if (mMacroPanel)
            mMacroPanel->Refresh();
        // A slot change ends mapping mode, since the mode's selectors belong to the slot just
        // left.
        SetMappingEditParam(false);
        if (mControlledPartChanged)
        {
            mControlledPartChanged();
        }
        return;
    }

    // The three select buttons have consecutive ids, so the distance from the first one is the
    // button index 0, 1 or 2 that HandleSelectButton uses on mSlots.
    if (const std::optional<ParamId> first = mController->GetMandatoryParamId(kMandatoryControllerTabSelect1, 0);
        first && tab && value.IsFloat() && id >= *first && id < *first + 3)
    {
        HandleSelectButton(static_cast<uint32_t>(id - *first), value);
        return;
    }

    // Only edits that come from outside the mapping, or from an undo being applied, count as a new
    // value for a mapped target.
    if (value.IsFloat() &&
        (IsAnyOrigin(origin, {EditOrigin::kHost, EditOrigin::kProcessor, EditOrigin::kMidiController}) ||
         origin > OriginCode(EditOrigin::kUnassigned9) || (mUndo && mUndo->IsApplying())))
        OnTargetChanged(origin, id, value);
    bool refreshed = false;
    // The id may itself be a parameter that stores a mapping's target. The cached target is then
    // read again, and the audio side gets one new snapshot after the loop, however many slots were
    // touched.
    for (SlotMappingData& data : mSlots)
    {
        const auto ref = data.mappingRefs.find(id);
        if (ref == data.mappingRefs.end() || ref->second.slot < 0 || ref->second.slot > 2)
            continue;
        // The family can live in another slot than the one whose table held the reference. If the
        // key is new, operator[] adds an empty family and the size test below rejects the index.
        MappingFamily& family = mSlots[static_cast<size_t>(ref->second.slot)].families[ref->second.familyKey];
        const auto index = static_cast<size_t>(ref->second.index);
        if (ref->second.index >= 0 && index < family.targets.size())
        {
            family.targets[index] = ReadMappedTargetId(id, ref->second.destinationSlot);
            refreshed = true;
        }
    }
    if (refreshed)
        PublishSnapshot();
}

// Selection happens on release, not on press, so that a press can first grow into a chord or a
// slot transfer. Values other than exactly 1 and 0 change no state. The caller guarantees a float
// value and a button below 3.
void ParamMappingMgr::HandleSelectButton(uint32_t button, const ParamValue& value)
{
    const std::optional<ParamId> tab = mController->GetMandatoryParamId(kMandatoryMapControllerTab, 0);
    if (mMappingInProgress)
    {
        CLog::GetInstance().Log("gui", CLog::kNotice, "Cannot process hw event to select slot : mapping in progress");
    }
    else
    {
        bool& held = mSlots[button].selectButtonHeld;
        const float v = value.GetFloat();
        if (v == 1.0f)
        {
            held = true;
            SetSplitPointModeParam(true);
            // Holding both part buttons marks a chord. Pressing 1, then 2, then releasing both
            // selects nothing: the first release finds the other button still held, and the second
            // only clears the mark.
            if (mSlots[1].selectButtonHeld && mSlots[2].selectButtonHeld)
                mPartButtonsChord = true;
        }
        else if (v == 0.0f)
        {
            // A release without a recorded press is ignored, and the slot parameter is not written
            // again either.
            if (!held)
                return;
            held = false;
            SetSplitPointModeParam(false);
            mTransferredItems.clear();
            const bool noneHeld = std::none_of(mSlots.begin(), mSlots.end(),
                                               [](const SlotMappingData& data) { return data.selectButtonHeld; });
            if (mPartButtonsChord)
            {
                if (noneHeld)
                    mPartButtonsChord = false;
            }
            else if (mSlotTransferDone)
            {
                // As with the chord, a transfer uses up the releases of all held buttons; the next
                // single press and release selects again.
                if (noneHeld)
                    mSlotTransferDone = false;
            }
            else
            {
                ProcessHwEventToSelectSlot(mSelectedSlot, static_cast<int32_t>(button));
            }
        }
    }
    if (tab)
    {
        // The slot parameter is written again with the value it already has, also when mapping
        // mode refused the button.
        ParamValue again;
        again.SetFloat(mController->GetParamValue(*tab));
        mController->SetParam(OriginCode(EditOrigin::kEdit), *tab, again);
    }
}

void ParamMappingMgr::ProcessHwEventToSelectSlot(uint32_t selected, int32_t button)
{
    const std::optional<ParamId> tab = mController->GetMandatoryParamId(kMandatoryMapControllerTab, 0);
    if (!tab)
        return;
    bool accepted = false;
    {
        // While the flag is up, LoadMappingsAfterPresetLoad does not write the slot parameter, so
        // a load started by the browser cannot get ahead of the write at the end of this method.
        const FlagScope selecting(mSelectingSlot);
        if (JuceCorvaneLib::IPresetBrowserController* browser = RequireBrowserController())
            accepted = browser->ProcessHwEventToSelectSlot(selected, button);
    }
    // Covers a refusal by the browser as well as the case without a preset manager, where nobody
    // was asked.
    if (!accepted)
        return;
    CLog::GetInstance().Log("gui", CLog::kInfo, "Process hw event to select slot - idx = ", button);
    ParamValue value;
    // Buttons 0, 1 and 2 become 0, 0.5 and 1, which HandleParamChange reads back as the same
    // slots.
    value.SetFloat(static_cast<float>(button) * 0.5f);
    mController->SetParam(OriginCode(EditOrigin::kEdit), *tab, value);
}

void ParamMappingMgr::SetMappingEditParam(bool on)
{
    if (const std::optional<ParamId> id = mController->GetMandatoryParamId(kMandatoryMapAssignModeOn, 0))
    {
        ParamValue value;
        value.SetFloat(on ? 1.0f : 0.0f);
        mController->SetParam(OriginCode(EditOrigin::kEdit), *id, value);
        if (mMacroPanel)
            mMacroPanel->Repaint();
    }
}

void ParamMappingMgr::SetSplitPointModeParam(bool on)
{
    if (const std::optional<ParamId> id = mController->GetMandatoryParamId(kMandatorySplitPointMode, 0))
    {
        ParamValue value;
        value.SetFloat(on ? 1.0f : 0.0f);
        mController->SetParam(OriginCode(EditOrigin::kEdit), *id, value);
    }
}

void ParamMappingMgr::SetMappingTargetParam(uint32_t index)
{
    if (const std::optional<ParamId> id = mController->GetMandatoryParamId(kMandatoryCurrentMapAssignTarget, 0))
    {
        ParamValue value;
        // The all-ones index means "no target" and is stored as -1; converted directly it would
        // become about 4.29e9.
        value.SetFloat(index == static_cast<uint32_t>(-1) ? -1.0f : static_cast<float>(index));
        mController->SetParam(OriginCode(EditOrigin::kEdit), *id, value);
    }
}

void ParamMappingMgr::NotifyMacroAssignedParamChanged(int32_t id, bool flag)
{
    if (const std::optional<ParamId> param = mController->GetMandatoryParamId(kMandatoryMacroAssignedParamIdChanged, 0))
    {
        // Packs two 32-bit integers in the machine's byte order: the id in bytes 0 to 3, the flag
        // in bytes 4 to 7. On a little-endian machine id 258 with the flag set gives 02 01 00 00
        // 01 00 00 00.
        uint8_t bytes[8];
        const int32_t set = flag ? 1 : 0;
        std::memcpy(bytes, &id, 4);
        std::memcpy(bytes + 4, &set, 4);
        ParamValue value;
        value.SetData(bytes, sizeof(bytes));
        mController->SetParam(OriginCode(EditOrigin::kEdit), *param, value);
    }
}

// Asks the stored parameters, not the cached targets, so the answer holds even before a refresh.
// One holder with a target is enough.
bool ParamMappingMgr::IsMacroMapped(uint32_t macro)
{
    if (mSelectedSlot > 2)
        return false;
    const SlotMappingData& data = mSlots[mSelectedSlot];
    const MappingFamily* family = macro < data.macroIds.size() ? FindMacroFamily(data, macro) : nullptr;
    if (!family)
        return false;
    return std::any_of(family->mappingIds.begin(), family->mappingIds.end(),
                       [&](int32_t holder) { return ReadMappedTargetId(holder, kDestinationSlotAny) != -1; });
}

bool ParamMappingMgr::HasMacroMappedToInternalParam()
{
    const ParamInterface* macroEdited = mController->GetMandatoryParam(kMandatoryMacroEdited, 0);
    if (!macroEdited || mSelectedSlot > 2)
        return false;
    const SlotMappingData& data = mSlots[mSelectedSlot];
    // The item list and the slot's macro table can differ in length; the shorter one bounds the
    // walk.
    const size_t count = std::min(macroEdited->GetNbItems(), data.macroIds.size());
    for (size_t macro = 0; macro < count; ++macro)
        if (const MappingFamily* family = FindMacroFamily(data, macro))
            for (int32_t holder : family->mappingIds)
            {
                const int32_t stored = ReadMappedTargetId(holder, kDestinationSlotAny);
                // Internal parameters have negative ids, but -1 means unmapped: -2 counts here, -1
                // does not.
                if (stored != -1 && stored < 0)
                    return true;
            }
    return false;
}

} // namespace Corvane::WrapperLib
