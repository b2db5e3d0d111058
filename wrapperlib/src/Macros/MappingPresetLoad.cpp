// The preset-load sequence of the mappings: which slots are loaded after a preset (or a part)
// was loaded and with which defaults, the default macros of the mapping files and the repair
// of macro entries whose ranges leave 0 .. 1. Message thread only.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Macros/MappingMath.h"
#include "wrapperlib/src/Macros/MappingViews.h"

#include "basictools/common/FlagScope.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetBrowserController.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Corvane::WrapperLib
{

namespace
{

// Rebuilds the mapping slots after a load and settles which slot is selected.
// LoadMappingsAfterPresetLoad chooses the slots from the preset's instrument and parts, has
// ComputePresetLoadFlags decide per slot between defaults and stored mappings, loads them, and
// fills slot 0 with default macros when a part was loaded. Separately, RepairMacroMappings goes
// through the first four macros and maps entries with bad ranges again. Both paths steer the
// shared mCurrentSlot and mSelectedSlot, which the loading and assignment methods read, so these
// must be set before such calls and put right after them.
constexpr uint32_t kMandatoryMapControllerTab = 13;

/// The controller's part query; it answers false in this system.
bool QueryPart(uint32_t)
{
    return false;
}

} // namespace

// Callers must handle both outcomes: null means there is no preset manager and the browser step
// can be skipped, while a manager without a browser controller is an error and throws.
JuceCorvaneLib::IPresetBrowserController* ParamMappingMgr::RequireBrowserController() const
{
    if (!mPresetManager)
        return nullptr;
    JuceCorvaneLib::IPresetBrowserController* browser = mPresetManager->FindPresetBrowserController();
    if (!browser)
        throw std::runtime_error(JuceCorvaneLib::kNoBrowserControllerText);
    return browser;
}

void ParamMappingMgr::LoadMappingsAfterPresetLoad(uint32_t index, const std::function<void()>& progress)
{
    // Neither an uninitialised manager nor one whose state is being restored is loaded; progress
    // is not called then.
    if (!mInitialized || mRestoringControllerState)
        return;
    const FlagScope loading(mLoadingAfterPreset);

    static const JuceCorvaneLib::PresetData kNoPreset;
    const JuceCorvaneLib::PresetData preset = mPresetManager ? mPresetManager->GetEditedPreset() : kNoPreset;
    const JuceCorvaneLib::PresetDataId& id = preset.id;
    // Index 0 means the whole preset, 1 and 2 a part, hence the shift by one into preset.parts. A
    // part with instrument id 0 has been emptied.
    const bool empty = index != 0 && index - 1 < preset.parts.size() && preset.parts[index - 1].instrumentId == 0;
    const bool bothParts = id.mode == 1 && id.instrumentPart1 != 0 && id.instrumentPart2 != 0;

    std::vector<uint32_t> slots;
    bool generate = false;
    // Both host multis hold two parts here; the container instrument is handled as one part.
    if (id.instrumentId == JuceCorvaneLib::kLegacyHostMultiInstrumentId ||
        id.instrumentId == JuceCorvaneLib::kHostMultiInstrumentId)
    {
        // Reached by any part load, and by a whole load when both parts hold an instrument.
        if (index != 0 || bothParts)
        {
            // The parts come before slot 0, so it is loaded on top of finished part tables and is
            // also the slot that slots.back() selects below.
            slots = {1, 2, 0};
            if (index == 2 && empty)
            {
                // Part 2 was emptied, so only part 1 is left to load and select; the next branch
                // is the mirror case.
                mSelectedSlot = 1;
                slots = {1};
            }
            else if (index == 1 && empty)
            {
                mSelectedSlot = 2;
                slots = {2};
            }
            else
            {
                if (QueryPart(2) || QueryPart(1) || bothParts)
                    mSelectedSlot = 0;
                generate = index != 0 && !empty;
            }
        }
        else
        {
            // A whole load with one part filled: only that part's slot is loaded, slot 1 if part 1
            // has an instrument and slot 2 otherwise.
            mSelectedSlot = id.instrumentPart1 != 0 ? 1 : 2;
            slots = {mSelectedSlot};
        }
    }
    else
    {
        mSelectedSlot = 0;
        slots = {0};
        generate = index != 0 && !empty;
    }

    // Collected over all slots: ComputePresetLoadFlags only ever sets it to true, so one slot with
    // macro content marks the whole load.
    bool modified = false;
    for (uint32_t slot : slots)
    {
        // The slot must be current before its flags and its load.
        mCurrentSlot = slot;
        bool hw = false;
        bool macros = false;
        bool partial = false;
        // Without a preset manager there is no preset to take defaults from: stored mappings stay.
        if (mPresetManager)
            ComputePresetLoadFlags(preset, index, slot, hw, macros, modified, partial);
        LoadCurrentSlot(4, hw, macros, partial, slot);
        if (progress)
            progress();
    }
    // Runs after the loop because the default targets are looked up in the hardware pools of slot
    // 0 and of the parts.
    if (generate)
        GenerateDefaultMacros(static_cast<int32_t>(index));

    bool changed = false;
    const std::optional<ParamId> tab = mController->GetMandatoryParamId(kMandatoryMapControllerTab, 0);
    // Here the slot parameter overrides the choice made above, decoded the same way as in
    // HandleParamChange.
    if (tab && id.auxFlag0 != 0)
    {
        const auto selected =
            static_cast<uint32_t>(std::clamp(std::trunc(mController->GetParamValue(*tab) * 3.0f), 0.0f, 2.0f));
        changed = selected != mSelectedSlot;
        mSelectedSlot = selected;
    }
    mCurrentSlot = mSelectedSlot;
    // After several loads the tables are brought in line with the selection once more, if it moved
    // or macros were generated. Otherwise the slot loaded last becomes the selected one: {1, 2, 0}
    // ends on 0, {2} on 2.
    if (slots.size() >= 2 && (changed || generate))
        LoadCurrentSlot(4, false, false, false, 0);
    else if (!empty)
        mCurrentSlot = mSelectedSlot = slots.back();

    // When a hardware button started the load, ProcessHwEventToSelectSlot writes the parameter
    // itself afterwards.
    if (tab && !mSelectingSlot)
    {
        // The factor is slightly above one third, so that truncating value * 3 gives the slot
        // back: 2 is stored as about 0.6666667 and read as 2, not 1.
        SetFloat(8, *tab, static_cast<float>(mSelectedSlot) * 0.33333334f);
        if (JuceCorvaneLib::IPresetBrowserController* browser = RequireBrowserController())
            browser->OnSlotSelectedAfterPresetLoad(mSelectedSlot);
    }
    mModified = modified;
    if (mMacroPanel)
        mMacroPanel->UpdateMacroEnables();
    // Last, so that the audio side gets the tables of the final selection and not an intermediate
    // state.
    PublishSnapshot();
}

// Decides where the mappings of one slot come from: hw and macros ask for defaults instead of
// stored data. modified is only ever raised, as the caller shares it between slots.
void ParamMappingMgr::ComputePresetLoadFlags(const JuceCorvaneLib::PresetData& preset, uint32_t loadSlot, uint32_t slot,
                                             bool& hw, bool& macros, bool& modified, bool& partial)
{
    const JuceCorvaneLib::PresetDataId& id = preset.id;
    const bool content = PresetSlotHasMacroContent(preset, static_cast<int32_t>(slot));
    if (content)
        modified = true;
    macros = !content;

    bool hwChanged = false;
    if (const std::optional<ParamId> changed = mController->GetReservedInternalParamId(kReservedHardwareMappingChanged, slot))
        hwChanged = mController->GetParamValue(*changed) > 0.0f;
    const bool stored = PresetSlotHasHardwareMapping(preset, slot);
    // Hardware defaults apply only if the preset stores no mapping and the slot is not marked as
    // changed.
    hw = !stored && !hwChanged;
    partial = false;

    const bool fromHost = id.auxFlag0 != 0;
    const bool marked = id.isFactory || id.playlistPreset != 0 || !id.snVersionFirst.empty();
    if (!fromHost)
    {
        // Outside the host case the stored mapping no longer matters: defaults are withheld only
        // when the mapping was changed and the preset is marked as well.
        hw = !(hwChanged && marked);
        partial = !id.isFactory;
    }
    if (id.mode == 0)
    {
        // These cases keep macros as set above, that is, defaults exactly when the preset has no
        // macro content.
        if ((id.isFactory && !fromHost && id.playlistPreset == 0) || !stored || content || !id.snVersionFirst.empty())
            return;
        // What remains is a preset with a stored hardware mapping but no macro content: its macros
        // stay empty instead of being filled with defaults.
        macros = false;
        return;
    }
    // When a part is loaded, the flags stand for that part, and for slot 0 if one of the two
    // auxiliary flags is set. Loading part 2 therefore leaves slot 1 on its stored mappings.
    if (loadSlot == 0 || (slot == 0 && (id.auxFlag1 || id.auxFlag2)) || (slot != 0 && slot == loadSlot))
        return;
    hw = false;
    macros = false;
}

// ---- Default macros --------------------------------------------------------------------------------

std::string DefaultMacroName(size_t index)
{
    // Index 0 gives "Brightness"; from index 4 on the name is numbered from one, so 4 gives "Macro
    // 5".
    static const char* const kNames[] = {"Brightness", "Timbre", "Time", "Movement"};
    return index < std::size(kNames) ? kNames[index] : "Macro " + std::to_string(index + 1);
}

// Follows a chain: the macro's position in slot 0's hardware pool, the owner at the same position
// in the current slot's pool, the control mapped to that owner, and the target of that control.
// Any missing link gives -1. The caller sets mCurrentSlot to the part to be searched.
int32_t ParamMappingMgr::DefaultTargetForMacro(uint32_t macro)
{
    if (mCurrentSlot > 2 || macro >= mSlots[0].macroIds.size())
        return -1;
    const auto pool = mSlots[0].families.find(std::string(kHardwareMappedPoolName));
    if (pool == mSlots[0].families.end())
        return -1;
    const int32_t source = mSlots[0].macroIds[macro];
    const std::vector<int32_t>& holders = pool->second.mappingIds;
    const auto entry = std::find_if(holders.begin(), holders.end(),
                                    [&](int32_t holder) { return RawMappingParamValue(holder) == source; });
    if (entry == holders.end())
        return -1;
    const auto position = static_cast<size_t>(entry - holders.begin());
    const auto part = mSlots[mCurrentSlot].families.find(std::string(kHardwareMappedPoolName));
    // The pool of a part can be shorter than that of slot 0, so the position found there needs its
    // own check.
    if (part == mSlots[mCurrentSlot].families.end() || part->second.owners.size() < position + 1)
        return -1;
    int32_t control = -1;
    if (!GetSingleMappedTarget(part->second.owners[position], control) || control == -1)
        return -1;
    int32_t target = -1;
    if (!GetSingleMappedTarget(control, target))
        return -1;
    return target;
}

bool ParamMappingMgr::GenerateDefaultMacros(int32_t part, std::optional<uint64_t> selection)
{
    struct Restore
    {
        ParamMappingMgr& manager;
        uint32_t current;
        uint32_t selected;
        // Being a destructor, it restores both indices on every way out, including the early
        // return below and an exception from an assignment.
        ~Restore()
        {
            manager.mCurrentSlot = current;
            manager.mSelectedSlot = selected;
        }
    } restore{*this, mCurrentSlot, mSelectedSlot};
    mCurrentSlot = 0;
    mSelectedSlot = 0;

    const size_t count = mSlots[0].macroIds.size();
    size_t first = 0;
    size_t last = count;
    if (selection)
    {
        // A selection outside the table is refused before anything is assigned.
        if (*selection >= count)
        {
            CLog::GetInstance().Log("common", CLog::kError, "Trying to generate macro at ", *selection);
            return false;
        }
        first = static_cast<size_t>(*selection);
        last = first + 1;
    }
    for (size_t macro = first; macro < last; ++macro)
    {
        // AssignToSelectedMacro works on the selected macro, so the index has to be set first.
        SetSelectedMacroIndex(static_cast<int32_t>(macro));
        const std::string name = DefaultMacroName(macro);
        const MappingFamily* family = FindMacroFamily(mSlots[0], macro);
        // Determined once, before any assignment. A macro found unmapped thus receives targets
        // from both parts, although the first assignment may already have mapped it.
        const bool mapped = family && std::any_of(family->mappingIds.begin(), family->mappingIds.end(), [&](int32_t holder) {
                                return RawMappingParamValue(holder) != -1;
                            });
        const auto assignFrom = [&](uint32_t slot) {
            // The part is current only for the lookup. Slot 0 is put back before the assignment,
            // because the default macros are stored there.
            mCurrentSlot = slot;
            const int32_t target = DefaultTargetForMacro(static_cast<uint32_t>(macro));
            mCurrentSlot = 0;
            AssignToSelectedMacro(target);
        };
        // For a macro that is already mapped, loading part 1 adds that part's target and resets
        // the name, while loading part 2 adds only its target and leaves the name alone.
        if (part == 1 || !mapped)
        {
            assignFrom(1);
            if (macro < mSlots[0].macroNameIds.size() && mSlots[0].macroNameIds[macro] != -1)
            {
                ParamValue text;
                // The name is stored as bare characters, with no terminating zero.
                text.SetData(reinterpret_cast<const uint8_t*>(name.data()), name.size());
                mController->SetParam(OriginCode(EditOrigin::kEdit), mSlots[0].macroNameIds[macro], text);
            }
        }
        if (part == 2 || !mapped)
            assignFrom(2);
    }
    return true;
}

// ---- Repair ----------------------------------------------------------------------------------------------

bool ParamMappingMgr::FixMacroMappings(uint32_t slot, uint32_t macro)
{
    // Slots without an instrument have nothing to repair. The result is true only if an entry was
    // mapped again.
    if (slot > 2 || mSlots[slot].instrumentId == 0)
        return false;
    if (slot != mSelectedSlot)
    {
        // The assignments below act on the selected slot, so the slot to be repaired is loaded
        // first. It stays selected; RepairMacroMappings restores the selection.
        mSelectedSlot = mCurrentSlot = slot;
        LoadCurrentSlot(2, false, false, false, 0);
    }
    SetSelectedMacroIndex(static_cast<int32_t>(macro));
    const MappingFamily* found = FindMacroFamily(mSlots[slot], macro);
    if (!found)
        return false;
    CLog& log = CLog::GetInstance();
    if (found->owners.empty())
    {
        // No entries, hence no macro to re-apply them to.
        log.Log("gui", CLog::kWarning, "No changes.");
        return false;
    }
    const MappingFamily family = *found; // the assignments below rewrite the live family
    // The owner serves both as the macro the entries are assigned to again and as the source of
    // the value re-applied at the end.
    const int32_t owner = family.owners[0];
    bool fixed = false;
    for (size_t i = 0; i < family.mappingIds.size(); ++i)
    {
        const int32_t target = ReadMappedTargetId(family.mappingIds[i], slot == 0 ? kDestinationSlotAny
                                                                                  : static_cast<int32_t>(slot));
        const int32_t minParam = EntryAt(family.minIds, i);
        const int32_t maxParam = EntryAt(family.maxIds, i);
        // Unmapped entries and those lacking a range parameter have no range to check.
        if (target == -1 || minParam == -1 || maxParam == -1)
            continue;
        const float before = ValueOf(target);
        const float lo = ValueOf(minParam);
        const float hi = ValueOf(maxParam);
        // A range from -0.2 to 0.8 is repaired, one from 0 to 1 is not. The negated comparison
        // also catches a lower bound that is not a number.
        if (!(lo >= 0.0f) || hi > 1.0f)
        {
            fixed = true;
            log.Log("gui", CLog::kWarning, "Unmap - remap parameter at idx ", i);
            // The entry is cleared and then assigned again at the same index, which keeps the
            // order of the other entries.
            SetMappingTarget(static_cast<uint32_t>(owner), static_cast<uint32_t>(-1), static_cast<int32_t>(i));
            SetMappingTarget(static_cast<uint32_t>(owner), static_cast<uint32_t>(target), static_cast<int32_t>(i));
        }
        // The repair is meant to leave the target's value alone, so a difference is logged as an
        // error but not undone.
        if (const float after = ValueOf(target); after != before)
            log.Log("gui", CLog::kError, "Invalid fix changing value from ", before, " to ", after);
    }
    if (!fixed)
    {
        log.Log("gui", CLog::kWarning, "No changes.");
        return false;
    }
    const float value = ValueOf(owner);
    log.Log("gui", CLog::kWarning, "Reset the macro value (to force update of slot 0 parameter) to ", value);
    // Sends the macro's unchanged value through the normal change path, so that its targets are
    // computed with the new ranges.
    OnTargetChanged(11, owner, MakeFloatValue(value));
    return true;
}

bool ParamMappingMgr::RepairMacroMappings()
{
    constexpr uint32_t kRepairedMacros = 4;
    // Only the host multi has part slots to repair; other instruments use slot 0 alone.
    const bool parts =
        mPresetManager && mPresetManager->GetEditedPreset().id.instrumentId == JuceCorvaneLib::kHostMultiInstrumentId;
    // FixMacroMappings selects the slot it repairs without telling "MapControllerTab"; the slot
    // the GUI shows is selected again after, so that assignments and listening follow it.
    const uint32_t selected = mSelectedSlot;
    bool repaired = false;
    for (uint32_t macro = 0; macro < kRepairedMacros; ++macro)
    {
        if (parts)
        {
            // The call stands on the left of ||, so it runs even when an earlier repair already
            // succeeded.
            repaired = FixMacroMappings(1, macro) || repaired;
            repaired = FixMacroMappings(2, macro) || repaired;
        }
        // Slot 0 follows the parts in each round.
        repaired = FixMacroMappings(0, macro) || repaired;
    }
    if (mSelectedSlot != selected && selected < 3)
    {
        // The slot is loaded again as well, since the tables of the repaired slot were loaded in
        // between.
        mSelectedSlot = mCurrentSlot = selected;
        LoadCurrentSlot(2, false, false, false, 0);
    }
    return repaired;
}

} // namespace Corvane::WrapperLib
