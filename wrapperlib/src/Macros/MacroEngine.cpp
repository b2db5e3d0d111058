// The moving half of the mapping manager: target lookups, the contribution of each entry
// driving a target, the recomposition of targets from their base values and the propagation
// of the resulting values to entry parameters and single-mapping sources. Message thread only.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Macros/MappingMath.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Corvane::WrapperLib
{

namespace
{

constexpr const char* kCategory = "parameters";
constexpr uint32_t kMandatoryMacroEdited = 14;
/// Hops a chain of single-mapping sources may take before it is treated as a cycle.
constexpr int kMaxChainHops = 8;

} // namespace

// Returns the value already stored for the id and ignores the value argument in that case. The
// argument is just the seed for an id seen for the first time, so a target's current value becomes
// its base once and later calls don't overwrite it.
float FindOrAddBaseValue(BaseValueList& list, int32_t id, float value)
{
    for (const auto& [key, stored] : list)
        if (key == id)
            return stored;
    list.emplace_back(id, value);
    return value;
}

// Replaces the entry of a known id in place and appends otherwise. Both helpers search before they
// append, which keeps one entry per id, and lookups rely on that because they stop at the first
// match.
void SetBaseValueInList(BaseValueList& list, int32_t id, float value)
{
    for (auto& [key, stored] : list)
        if (key == id)
        {
            stored = value;
            return;
        }
    list.emplace_back(id, value);
}

// ---- Helpers --------------------------------------------------------------------------------------

float ParamMappingMgr::ValueOf(ParamId id)
{
    return mController->GetParam(id).GetParamValue().GetFloat();
}

void ParamMappingMgr::SetFloat(int32_t origin, ParamId id, float value)
{
    mController->SetParam(origin, id, MakeFloatValue(value));
}

void ParamMappingMgr::SetFloatFromAnyThread(int32_t origin, ParamId id, float value)
{
    mController->SetParamValueFromAnyThread(origin, id, MakeFloatValue(value));
}

// ---- Lookups --------------------------------------------------------------------------------------

int32_t ParamMappingMgr::ReadMappedTargetId(ParamId mappingParam, int32_t slot)
{
    // -1 stands for "no target". It survives when the parameter has no data or fewer than four
    // bytes of it.
    int32_t stored = -1;
    const std::optional<std::span<const uint8_t>> data = mController->FindParamData(mappingParam);
    if (data && data->size() >= sizeof(stored))
        std::memcpy(&stored, data->data(), sizeof(stored));
    // An entry whose destination is any slot stores a complete id, so no slot offset may be added.
    // An unmapped -1 must also leave here, or the offset would turn it into a plausible id.
    if (stored == -1 || slot == kDestinationSlotAny)
        return stored;
    // The stored id is relative to slot 0, and each slot shifts it by one stride: slot 2 gives
    // stored + 2 * stride. The sum is done unsigned because signed overflow would be undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(stored) + static_cast<uint32_t>(slot) * kParamIdSlotStride);
}

// Resolves the entry-th mapping of one source. The rows of a family are shared by several sources,
// so the entry number counts just the rows owned by this source. On a row without a target, the
// output is set to -1 and the result is false, so callers must not rely on their old value
// surviving a failure.
bool ParamMappingMgr::FindEntryTarget(int32_t source, const MappingSourceInfo& info, int32_t& target, uint64_t entry)
{
    if (entry >= info.nbMapping || !info.familyConfig)
        return false;
    // A negative slot marks a source that follows the current slot instead of belonging to a fixed
    // one.
    const uint32_t slot = info.slot < 0 ? mCurrentSlot : static_cast<uint32_t>(info.slot);
    if (slot > 2)
        return false;
    const auto family = mSlots[slot].families.find(info.familyConfig->name);
    if (family == mSlots[slot].families.end())
        return false;
    const MappingFamily& f = family->second;
    const int32_t destination = info.familyConfig->destinationSlot != kDestinationSlotCurrent
                                    ? info.familyConfig->destinationSlot
                                    : static_cast<int32_t>(slot);
    // Counts the owned rows passed so far. With owners {5, 7, 5}, source 5 and entry 1, row 0
    // raises the count to 1, row 1 is skipped and row 2 is the match. The row's position, not the
    // entry number, indexes mappingIds.
    uint64_t seen = 0;
    for (size_t j = 0; j < f.owners.size() && j < f.mappingIds.size(); ++j)
    {
        if (f.owners[j] != source)
            continue;
        if (seen++ == entry)
        {
            target = ReadMappedTargetId(f.mappingIds[j], destination);
            return target != -1;
        }
    }
    return false;
}

// The first slot that lists the source decides the result. If the entry can't be resolved there,
// the remaining slots aren't tried.
bool ParamMappingMgr::GetMappedTarget(int32_t source, int32_t& target, uint64_t entry)
{
    if (mCurrentSlot >= 3)
        return false;
    for (const SlotMappingData& data : mSlots)
        if (const auto found = data.sources.find(source); found != data.sources.end())
            return FindEntryTarget(source, found->second, target, entry);
    return false;
}

// Differs from GetMappedTarget in that a slot where the source has several mappings is passed
// over. A source with zero mappings gets through this filter but fails in FindEntryTarget, since
// entry 0 is then out of range.
bool ParamMappingMgr::GetSingleMappedTarget(int32_t source, int32_t& target)
{
    if (mCurrentSlot >= 3)
        return false;
    for (const SlotMappingData& data : mSlots)
    {
        const auto found = data.sources.find(source);
        if (found == data.sources.end() || found->second.nbMapping > 1)
            continue;
        return FindEntryTarget(source, found->second, target, 0);
    }
    return false;
}

bool ParamMappingMgr::GetTargetOfNamedSource(const std::string& name, int32_t& target, uint64_t entry, uint8_t slot)
{
    for (const SlotMappingData& data : mSlots)
        for (const auto& [id, source] : data.sources)
        {
            // A source that follows the current slot is compared by that slot, so the same name
            // can resolve differently after the current slot changes.
            const int32_t sourceSlot = source.slot < 0 ? static_cast<int32_t>(mCurrentSlot) : source.slot;
            if (sourceSlot == slot && source.name == name)
                return GetMappedTarget(id, target, entry);
        }
    return false;
}

// Looks just at the sources listed under the slot that the id belongs to. A source appears once
// for each of its entries that reaches the id, so the result may hold duplicates.
std::vector<int32_t> ParamMappingMgr::GetSourcesTargeting(int32_t id)
{
    std::vector<int32_t> result;
    uint32_t slot = 0;
    if (id == -1 || !mParamDescProxy->GetSlotIdFromParamId(id, slot) || slot > 2)
        return result;
    for (const auto& [source, info] : mSlots[slot].sources)
        for (uint64_t entry = 0; entry < info.nbMapping && entry < kMaxDrivingMappings * 3; ++entry)
        {
            int32_t target = -1;
            if (GetMappedTarget(source, target, entry) && target == id)
                result.push_back(source);
        }
    return result;
}

// Two slots are involved: the source's id gives the slot whose source list is searched, while the
// source's own slot setting gives the one whose family is read. The first row owned by the source
// supplies the result, which can itself be -1 even when true is returned.
bool ParamMappingMgr::GetTotalValueParamOfSource(int32_t source, int32_t& totalParam)
{
    if (mCurrentSlot >= 3)
        return false;
    const uint32_t slot = GetSlotFromParamId(source);
    if (slot > 2)
        return false;
    const auto found = mSlots[slot].sources.find(source);
    if (found == mSlots[slot].sources.end() || !found->second.familyConfig)
        return false;
    const uint32_t familySlot = found->second.slot < 0 ? mCurrentSlot : static_cast<uint32_t>(found->second.slot);
    if (familySlot > 2)
        return false;
    const auto family = mSlots[familySlot].families.find(found->second.familyConfig->name);
    if (family == mSlots[familySlot].families.end())
        return false;
    const MappingFamily& f = family->second;
    for (size_t j = 0; j < f.owners.size(); ++j)
        if (f.owners[j] == source)
        {
            if (j >= f.totalIds.size())
                return false;
            totalParam = f.totalIds[j];
            return true;
        }
    return false;
}

// ---- Contributions -----------------------------------------------------------------------------

bool ParamMappingMgr::IsParamMappedInSlot(int32_t id) const
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (id == -1 || slot >= 3)
        return false;
    for (const auto& [name, family] : mSlots[slot].families)
        if (std::find(family.targets.begin(), family.targets.end(), id) != family.targets.end())
            return true;
    return false;
}

// Yields the macro's own value, not the value of the parameter it drives. The check counts
// entries, so two entries of the same macro on this parameter also give an empty result.
std::optional<float> ParamMappingMgr::GetMappedValue(int32_t id)
{
    if (id == -1 || mCurrentSlot >= 3)
        return std::nullopt;
    DrivingMappingList list;
    CollectDrivingMappings(id, list);
    int32_t macro = -1;
    for (const DrivingMapping& mapping : list)
        if (mapping.source != -1 && mapping.amountParam != -1)
        {
            if (macro != -1)
                return std::nullopt; // more than one macro
            macro = mapping.source;
        }
    if (macro == -1)
        return std::nullopt;
    return ValueOf(macro);
}

// Appends to the list without clearing it, so callers pass a fresh one. Rows from the families of
// all three slots are considered, because a target can be driven from a slot other than its own.
void ParamMappingMgr::CollectDrivingMappings(int32_t target, DrivingMappingList& list)
{
    for (uint32_t slot = 0; slot < 3; ++slot)
        for (const auto& [name, family] : mSlots[slot].families)
            for (size_t i = 0; i < family.targets.size(); ++i)
            {
                if (family.targets[i] != target)
                    continue;
                const int32_t owner = EntryAt(family.owners, i);
                // Sources of per-slot families are registered under slot 0 whichever slot the
                // family row is in. Just the rows belonging to the selected slot count; without
                // this filter, mappings of the other slots would add to the sum too.
                if (family.kind == MappingKindPerSlot)
                {
                    const auto source = mSlots[0].sources.find(owner);
                    if (source == mSlots[0].sources.end())
                        continue;
                    const int32_t sourceSlot = source->second.slot < 0 ? static_cast<int32_t>(slot) : source->second.slot;
                    if (sourceSlot != static_cast<int32_t>(mSelectedSlot))
                        continue;
                }
                if (owner == -1)
                    continue;
                if (list.size() >= kMaxDrivingMappings)
                {
                    // More drivers than the audio side can hold: the rest are ignored.
                    if (!mDriverCapLogged)
                        CLog::GetInstance().Log(kCategory, CLog::kError, "Parameter ", target, " is driven by more than ",
                                                kMaxDrivingMappings, " mappings; the others are ignored.");
                    mDriverCapLogged = true;
                    return;
                }
                DrivingMapping mapping;
                mapping.source = owner;
                mapping.baseParam = EntryAt(family.baseIds, i);
                mapping.totalParam = EntryAt(family.totalIds, i);
                mapping.minParam = EntryAt(family.minIds, i);
                mapping.maxParam = EntryAt(family.maxIds, i);
                mapping.amountParam = EntryAt(family.amountIds, i);
                // The envelope list may be shorter than the target list; such a row keeps the
                // default envelope.
                if (i < family.envelopes.size())
                    mapping.envelope = family.envelopes[i];
                list.push_back(mapping);
            }
}

float ParamMappingMgr::ComputeMappingContribution(const DrivingMapping& mapping, const ParamInterface& target)
{
    // An entry without an amount parameter is a plain one-to-one link. It passes its value on
    // directly and adds no offset, so it counts as zero here. The same test separates links from
    // macro entries throughout this code.
    if (mapping.source == -1 || mapping.amountParam == -1)
        return 0.0f;
    // An override of exactly -1 means that none is set and the source's current value is read.
    const float c = mapping.overrideSourceValue == -1.0f ? ValueOf(mapping.source) : mapping.overrideSourceValue;
    // A two-item target whose type isn't 0 is flagged as boolean for the contribution formula.
    const bool boolean = target.GetType() != 0 && target.GetNbItems() == 2;
    return EntryContribution(c, ValueOf(mapping.amountParam), mapping.envelope, boolean,
                             [this](int32_t id) { return ValueOf(id); });
}

float ParamMappingMgr::TotalOfContributions(const DrivingMappingList& list, int32_t target)
{
    if (target == -1)
        return 0.0f;
    const ParamInterface& param = mController->GetParam(target);
    float sum = 0.0f;
    for (const DrivingMapping& mapping : list)
        sum += ComputeMappingContribution(mapping, param);
    return sum;
}

// Fills the list for the caller and also records the sum in mMacroOffsets, so the remembered
// offset of a target is renewed each time its drivers are collected.
float ParamMappingMgr::CollectContributions(int32_t target, DrivingMappingList& list)
{
    CollectDrivingMappings(target, list);
    const float sum = TotalOfContributions(list, target);
    SetBaseValueInList(mMacroOffsets, target, sum);
    return sum;
}

// ---- Composition and propagation ---------------------------------------------------------------

void ParamMappingMgr::ApplyBaseValue(int32_t origin, int32_t target, const ParamValue& base)
{
    if (target == -1)
        return;
    mModified = true;
    DrivingMappingList list;
    // The contributions are read from the current parameter values, so a changed source must
    // already be stored in the controller when this method is called.
    const float sum = CollectContributions(target, list);
    const float baseValue = base.GetFloat();
    const float final = ComposeMappedValue(baseValue + sum);
    // The base is stored without the macro offset. If the composed value were kept instead, each
    // later macro move would add its offset on top of the previous one. With base 0.3 and offset
    // 0.2, 0.5 goes into the composition but 0.3 is remembered.
    SetBaseValueInList(mBaseValues, target, baseValue);

    PropagateToSingleSources(list, target, baseValue, final);
    UpdateEntryValueParams(list, target, baseValue, final);

    // Origins inside this range skip the explicit write, the edit gesture and the preset
    // notification. They still get the updates of the linked and entry parameters above.
    if (origin < OriginCode(EditOrigin::kControllerOwn) || origin > OriginCode(EditOrigin::kSingleShot))
    {
        const bool main = GetSlotFromParamId(target) == 0 && !IsInternalParamId(target);
        bool begun = false;
        if (main)
        {
            // A gesture is opened just when no parameter is being edited, and the flag makes sure
            // that this method closes no gesture except its own.
            if (!mController->IsAnyParamInEdition())
            {
                mController->BeginEdit(OriginCode(EditOrigin::kMacro), target);
                begun = true;
            }
            if (mPresetManager)
                mPresetManager->OnPresetParameterEdited(target, 0, -1);
        }
        SetFloat(9, target, final);
        if (begun)
            mController->EndEdit(OriginCode(EditOrigin::kMacro), target);
    }

    // The target may itself be a macro outside slot 0. Its targets are then recomposed from their
    // stored bases. This has to follow the writes above, because their contributions read the
    // macro's new value.
    const ParamDescriptor& descriptor = mController->GetParamDescriptor(target);
    if (descriptor.mMappingCount > 1 && GetSlotFromParamId(target) != 0)
        for (uint64_t entry = 0; entry < descriptor.mMappingCount && entry < kMaxDrivingMappings * 3; ++entry)
        {
            int32_t driven = -1;
            if (!GetMappedTarget(target, driven, entry))
                continue;
            const float drivenBase = FindOrAddBaseValue(mBaseValues, driven, ValueOf(driven));
            ApplyBaseValue(2, driven, MakeFloatValue(drivenBase));
        }
    PublishBaseValues();
}

// The reverse of ApplyBaseValue: the final value is given and the base is derived from it, so that
// the same offset leads back to the value just set.
void ParamMappingMgr::OnTargetChanged(int32_t origin, int32_t target, const ParamValue& value)
{
    if (target == -1)
        return;
    mModified = true;
    DrivingMappingList list;
    const float sum = CollectContributions(target, list);
    const float v = value.GetFloat();
    // With a value of 0.8 and an offset of 0.3 the base becomes 0.5. With 0.1 and 0.3 it becomes
    // -0.2, which is stored as it is; the linked sources get the composed form computed below
    // instead.
    const float base = v - sum;
    SetBaseValueInList(mBaseValues, target, base);
    const float clamped = ComposeMappedValue(base);

    PropagateToSingleSources(list, target, clamped, v);
    UpdateEntryValueParams(list, target, base, v);

    PublishBaseValues();
    // The new base is recorded and published for every target, but the write-backs below are
    // limited to targets being listened to.
    if (!IsParamListened(target))
        return;
    if (origin < OriginCode(EditOrigin::kControllerOwn) || origin > OriginCode(EditOrigin::kSingleShot))
        for (const DrivingMapping& mapping : list)
            if (mapping.source != -1 && mapping.amountParam == -1)
                SetFloat(9, mapping.source, clamped);
    if (origin > OriginCode(EditOrigin::kSingleShot))
    {
        const ParamDescriptor& descriptor = mController->GetParamDescriptor(target);
        const bool discreteWithTexts = descriptor.mDiscrete && !descriptor.GetItemList().texts.empty();
        for (const DrivingMapping& mapping : list)
        {
            if (mapping.source == -1 || mapping.amountParam == -1)
                continue;
            const uint32_t sourceSlot = GetSlotFromParamId(mapping.source);
            if (sourceSlot != 1 && sourceSlot != 2)
                continue;
            const MappingEnvelope& envelope = mapping.envelope;
            // Both point lists need at least two entries, since indexes 0 and 1 are written. The
            // count parameter receives a fraction of the present number of points, for example
            // 0.25 for four.
            if (discreteWithTexts && envelope.countParam != -1 && envelope.xCount >= 2 && envelope.yCount >= 2)
            {
                SetFloatFromAnyThread(8, envelope.xParams[0], 0.0f);
                SetFloatFromAnyThread(8, envelope.yParams[0], 0.0f);
                SetFloatFromAnyThread(8, envelope.xParams[1], 0.0f);
                SetFloatFromAnyThread(8, envelope.yParams[1], 0.0f);
                SetFloatFromAnyThread(8, envelope.countParam, 1.0f / static_cast<float>(envelope.xCount));
            }
            SetFloat(9, target, v);
        }
    }
}

// Recomposes each target of a macro from its remembered base. A source with exactly one mapping
// leaves at once, because OnSingleSourceChanged handles it as a link.
void ParamMappingMgr::OnMacroChanged(int32_t macro, const ParamValue& value)
{
    const ParamDescriptor& descriptor = mController->GetParamDescriptor(macro);
    if (descriptor.mMappingCount == 1)
        return;
    // Stored first, so that the contributions computed next see the new value.
    mController->SetParam(OriginCode(EditOrigin::kMapping), macro, value);
    for (uint64_t entry = 0; entry < descriptor.mMappingCount && entry < kMaxDrivingMappings * 3; ++entry)
    {
        int32_t target = -1;
        if (!GetMappedTarget(macro, target, entry))
            continue;
        // A target met for the first time takes its current value as base; afterwards the stored
        // base is used, so repeated macro moves don't drift.
        const float base = FindOrAddBaseValue(mBaseValues, target, ValueOf(target));
        ApplyBaseValue(2, target, MakeFloatValue(base));
    }
}

void ParamMappingMgr::OnSingleSourceChanged(int32_t origin, int32_t source, const ParamValue& value)
{
    OnSingleSourceChanged(origin, source, value, 0);
}

// Follows a link to its target. There are three cases: a plain parameter takes the value as its
// base, another link passes it one hop further, and a macro takes it as its base and then updates
// its own targets.
void ParamMappingMgr::OnSingleSourceChanged(int32_t origin, int32_t source, const ParamValue& value, int depth)
{
    // Depths 0 to 7 are processed and the call at depth 8 stops, which ends the recursion when
    // links form a cycle.
    if (depth >= kMaxChainHops)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Mapping chain from parameter ", source, " exceeds ",
                                kMaxChainHops, " hops; it is stopped there.");
        return;
    }
    const ParamDescriptor& sourceDescriptor = mController->GetParamDescriptor(source);
    const bool z = sourceDescriptor.HasMappingRole(kRoleMappable) && sourceDescriptor.mMappedSlot == -1 &&
                   sourceDescriptor.mMappingCount == 1;
    int32_t target = -1;
    if (!GetMappedTarget(source, target, 0))
        return;
    const ParamDescriptor& targetDescriptor = mController->GetParamDescriptor(target);
    const bool userEdit = origin > OriginCode(EditOrigin::kSingleShot) || origin == EditOrigin::kMidiController;

    if (!targetDescriptor.HasMappingRole(kRoleMappable))
    {
        // The undo step is recorded on the plain parameter at the end of the link, not on the
        // source that was moved.
        if (z && userEdit)
            mController->AddParamUndoRecord(origin, target, value, false);
        int32_t applyOrigin = OriginCode(EditOrigin::kMapping);
        if (z)
            applyOrigin = OriginCode(IsAnyOrigin(origin, {EditOrigin::kMidiController, EditOrigin::kHost}) ? EditOrigin::kEdit
                                                                                                    : EditOrigin::kMacro);
        else
            SetBaseValueInList(mBaseValues, source, value.GetFloat());
        ApplyBaseValue(applyOrigin, target, value);
        ApplyDependentParamRules(target);
        return;
    }
    if (targetDescriptor.mMappingCount == 1)
    {
        if (userEdit)
            mController->AddParamUndoRecord(origin, target, value, false);
        OnSingleSourceChanged(origin, target, value, depth + 1);
    }
    else
    {
        if (userEdit)
            mController->AddParamUndoRecord(origin, source, value, true);
        // The macro's base is set before its targets are updated. The value passed on is read back
        // from the controller, so it includes whatever offset ApplyBaseValue wrote for other
        // macros driving this one.
        SetBaseValueInList(mBaseValues, target, value.GetFloat());
        ApplyBaseValue(8, target, value);
        OnMacroChanged(target, mController->GetParam(target).GetParamValue());
    }

    if (origin > OriginCode(EditOrigin::kUnassigned9) || origin == EditOrigin::kMidiController)
    {
        bool begun = false;
        if (z)
        {
            // MIDI edits open no gesture. For other origins one is opened if none is running, and
            // it is closed after the write below.
            if (!mController->IsAnyParamInEdition() && origin != EditOrigin::kMidiController)
            {
                mController->BeginEdit(OriginCode(EditOrigin::kMacro), target);
                begun = true;
            }
            if (mPresetManager)
                mPresetManager->OnPresetParameterEdited(target, GetSlotFromParamId(target), -1);
        }
        // A link hands the value on unchanged, while a macro keeps the composed value it already
        // has; writing the raw value would drop the offset.
        const ParamValue written =
            targetDescriptor.mMappingCount == 1 ? value : mController->GetParam(target).GetParamValue();
        // OnParamEdited ignores both of these origins, so a report of this write doesn't start the
        // mapping again.
        const EditOrigin writtenOrigin =
            origin == EditOrigin::kMidiController ? EditOrigin::kMapping : EditOrigin::kUnassigned9;
        mController->SetParam(OriginCode(writtenOrigin), target, written);
        if (begun)
            mController->EndEdit(OriginCode(EditOrigin::kMacro), target);
    }
}

// Sends a target's state back to the links that drive it. The source shows the base and its total
// parameter shows the composed value: with base 0.4 and final 0.6, the link reads 0.4 and the
// total 0.6.
void ParamMappingMgr::PropagateToSingleSources(const DrivingMappingList& list, int32_t target, float base, float final)
{
    if (!IsParamListened(target))
        return;
    for (const DrivingMapping& mapping : list)
    {
        if (mapping.source == -1 || mapping.amountParam != -1)
            continue;
        SetFloat(8, mapping.source, base);
        // Goes one level further back, to the sources that drive this source, so that a two-step
        // chain shows the same base.
        for (int32_t other : GetSourcesTargeting(mapping.source))
        {
            SetFloat(8, other, base);
            int32_t total = -1;
            if (GetTotalValueParamOfSource(other, total) && total != -1)
                SetFloat(8, total, final);
        }
        RefreshSourceLabels(mapping.source, target, 0);
        RefreshParamNames(mapping.source);
    }
    SetFloat(8, target, final);
}

// Refreshes the display parameters of macro entries; plain links are skipped. Unlike
// PropagateToSingleSources, it doesn't depend on the target being listened to.
void ParamMappingMgr::UpdateEntryValueParams(const DrivingMappingList& list, int32_t target, float base, float final)
{
    for (const DrivingMapping& mapping : list)
    {
        if (mapping.source == -1 || mapping.amountParam == -1)
            continue;
        if (mapping.baseParam != -1)
            SetFloat(8, mapping.baseParam, base);
        if (mapping.totalParam != -1)
            SetFloat(8, mapping.totalParam, final);
        SetFloat(8, target, final);
        if (mapping.minParam != -1)
            SetFloat(8, mapping.minParam, base);
        // The amount is centred on 0.5 and spans -1 to 1 once doubled. With base 0.2, an amount of
        // 0.75 gives 0.7, 0.5 gives 0.2 and 0.25 gives -0.3. The result isn't limited here.
        if (mapping.maxParam != -1)
            SetFloat(8, mapping.maxParam, base + 2.0f * (ValueOf(mapping.amountParam) - 0.5f));
    }
}

// Routes an edit by the roles of the parameter. The origins rejected first include those used for
// the mapping's own writes, which would otherwise feed back into it. The role checks are
// independent, so one parameter may pass through several of them.
void ParamMappingMgr::OnParamEdited(int32_t origin, ParamId id, const ParamValue& value)
{
    if (IsAnyOrigin(origin, {EditOrigin::kControllerOwn, EditOrigin::kLockedValues, EditOrigin::kTakeoverDisplay,
                             EditOrigin::kMapping, EditOrigin::kUnassigned9}) ||
        id == -1)
        return;
    const ParamDescriptor& descriptor = mController->GetParamDescriptor(id);
    if (descriptor.HasMappingRole(kRoleMappable) && value.IsFloat())
    {
        if (descriptor.mMappingCount == 1)
            OnSingleSourceChanged(origin, id, value);
        else
            OnMacroChanged(id, value);
    }
    if (descriptor.HasMappingRole(kRoleMappingAmountParam) || descriptor.HasMappingRole(kRoleMappingAmountEnvParam) ||
        descriptor.HasMappingRole(kRoleMappingMinValueParam) || descriptor.HasMappingRole(kRoleMappingMaxValueParam))
        OnEntryRangeChanged(origin, id);
    const bool base = descriptor.HasMappingRole(kRoleMappingBaseValueParam);
    const bool total = descriptor.HasMappingRole(kRoleMappingTotalValueParam);
    // The edited parameter belongs to one entry, found through its source's name in slot 0 and its
    // mapping index. An edited base is recomposed with the offsets, while an edited total is
    // written to the target as the finished value.
    if ((base || total) && descriptor.mMappingIndex >= 0)
    {
        int32_t target = -1;
        if (GetTargetOfNamedSource(descriptor.mMappableParam, target, static_cast<uint64_t>(descriptor.mMappingIndex), 0))
        {
            if (base)
                ApplyBaseValue(origin, target, value);
            else
                mController->SetParam(origin, target, value);
        }
    }
    if (descriptor.HasMappingRole(kRoleMacroNameParam))
        OnMacroNameChanged(id);
}

void ParamMappingMgr::ApplyDependentParamRules(int32_t id)
{
    const uint32_t slot = mCurrentSlot;
    if (slot > 2)
        return;
    const int32_t instrument = mSlots[slot].instrumentId;
    if (instrument < 0 || static_cast<uint32_t>(instrument) >= kMappingInstrumentCount)
        return;
    const uint32_t described = mController->GetSlotInstrumentId(slot);
    const auto resolve = [&](const std::string& name) -> std::optional<ParamId> {
        if (name.empty())
            return std::nullopt;
        return ParameterDescriptors::GetSlotParamIdFromName(described, slot, name);
    };
    for (const DependentParamRule& rule : mInstrumentData[static_cast<uint32_t>(instrument)].dependentRules)
    {
        // An unresolved rule name is an empty optional and can't equal the id, so such a rule is
        // skipped.
        if (resolve(rule.name) != std::optional<ParamId>(id))
            continue;
        const std::optional<ParamId> linked = resolve(rule.linkedParam);
        // A condition of -1 applies the rule unconditionally. Any other condition needs exact
        // equality with the linked parameter's current value.
        if (!linked || !(rule.linkedIfValue == -1.0f || rule.linkedIfValue == ValueOf(*linked)))
            continue;
        SetFloat(2, *linked, rule.linkedValue);
        // The second link is considered just after the first has been applied, and its condition
        // is read after that write.
        const std::optional<ParamId> linked2 = resolve(rule.linkedParam2);
        if (linked2 && (rule.linkedIfValue2 == -1.0f || rule.linkedIfValue2 == ValueOf(*linked2)))
            SetFloat(2, *linked2, rule.linkedValue2);
    }
}

bool ParamMappingMgr::IsParamListened(int32_t id) const
{
    // While a preset is loading or controller state is being restored, every parameter counts as
    // listened to, so values are propagated even for targets outside the selected slot's set.
    if (mLoadingAfterPreset || mRestoringControllerState)
        return true;
    return mSelectedSlot < 3 && mSlots[mSelectedSlot].listenedTargets.count(id) != 0;
}

// ---- Pages and macros ----------------------------------------------------------------------------

uint32_t ParamMappingMgr::GetCurrentMappingPage(int32_t kind) const
{
    switch (kind)
    {
    case MappingKindDefault: return 0;
    case MappingKindPerInstrument:
        return mCurrentSlot < 3 ? static_cast<uint32_t>(mSlots[mCurrentSlot].instrumentId) : 0;
    case MappingKindPerSlot: return mCurrentSlot;
    default: break;
    }
    // An unknown kind is logged and then thrown, so callers get no page number for it.
    CLOG(kCategory, CLog::kError, "unknown param mapping type ", kind);
    throw std::out_of_range("unknown param mapping type" + std::to_string(kind));
}

// Returns -1 when the parameter doesn't exist and 0 when it has no items.
int32_t ParamMappingMgr::GetSelectedMacroIndex()
{
    const ParamInterface* macroEdited = mController->GetMandatoryParam(kMandatoryMacroEdited, 0);
    if (!macroEdited)
        return -1;
    const auto count = static_cast<int64_t>(macroEdited->GetNbItems());
    if (count < 1)
        return 0;
    // Maps the normalised value to equal steps. With 8 items, 0.5 gives 4, while 1.0 gives 8 and
    // needs the clamp to become 7.
    const double scaled = std::trunc(static_cast<double>(count) * macroEdited->GetParamValue().GetFloat());
    return static_cast<int32_t>(std::clamp<double>(scaled, 0.0, static_cast<double>(count - 1)));
}

void ParamMappingMgr::SetSelectedMacroIndex(int32_t index)
{
    const std::optional<ParamId> id = mController->GetMandatoryParamId(kMandatoryMacroEdited, 0);
    const ParamInterface* macroEdited = mController->GetMandatoryParam(kMandatoryMacroEdited, 0);
    if (!id || !macroEdited)
        return;
    const size_t last = macroEdited->GetNbItems() > 0 ? macroEdited->GetNbItems() - 1 : 0;
    // Divides by the last index, not the count. With 8 items, index 3 is stored as 3/7, and
    // reading it back gives 8 * 3/7 = 3.43, truncated to 3. A single item would divide by zero,
    // hence the special case. The index isn't checked here.
    SetFloat(11, *id, last == 0 ? 0.0f : static_cast<float>(index) / static_cast<float>(last));
}

// Follows single links until it meets a macro. The number is one-based, so the third id in the
// list gives 3, and it stays untouched when the result is false.
bool ParamMappingMgr::GetMacroNumberOfParam(int32_t id, int32_t& number)
{
    for (int hop = 0; hop <= kMaxChainHops; ++hop)
    {
        const uint32_t slot = GetSlotFromParamId(id);
        if (slot < 3)
        {
            const std::vector<int32_t>& macros = mSlots[slot].macroIds;
            if (const auto found = std::find(macros.begin(), macros.end(), id); found != macros.end())
            {
                number = static_cast<int32_t>(found - macros.begin()) + 1;
                return true;
            }
        }
        int32_t next = -1;
        if (!GetSingleMappedTarget(id, next))
            return false;
        id = next;
    }
    CLog::GetInstance().Log(kCategory, CLog::kError, "Mapping chain exceeds ", kMaxChainHops, " hops.");
    return false;
}

// Judges by the first entry alone: its target counts as a macro when it has more than one mapping.
bool ParamMappingMgr::DrivesMacro(int32_t id)
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot > 2 || mSlots[slot].sources.count(id) == 0)
        return false;
    int32_t target = -1;
    return GetMappedTarget(id, target, 0) && target != -1 &&
           mController->GetParamDescriptor(target).mMappingCount > 1;
}

bool ParamMappingMgr::TargetsPlainParam(int32_t id)
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot > 2 || mSlots[slot].sources.count(id) == 0)
        return false;
    int32_t target = -1;
    if (!GetMappedTarget(id, target, 0))
        target = -1;
    // A listed source without a target counts as plain just while slot 0 is selected.
    if (target == -1)
        return mSelectedSlot == 0;
    return !mController->GetParamDescriptor(target).HasMappingRole(kRoleMappable);
}

} // namespace Corvane::WrapperLib
