// Mapping assignment and range edits: assigning or clearing the target of an entry (undoable),
// resetting an entry's range and envelope, the user's edits of an entry's amount, envelope,
// min or max, and moving a macro so that a target keeps its value. Message thread only.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Macros/MappingMath.h"
#include "wrapperlib/src/Macros/MappingViews.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Corvane::WrapperLib
{

namespace
{

// AssignEntryTarget takes the item count of this parameter as the number of macro families to
// search; without the parameter the count is 0 and no other entry is cleared.
constexpr uint32_t kMandatoryMacroEdited = 14;
// SelectMappingSource writes the target of the current assignment source here as a float, with -1
// for none.
constexpr uint32_t kMandatoryCurrentMapAssignTarget = 15;

} // namespace

std::string ParamMappingMgr::EntryDisplayName(int32_t id) const
{
    if (id == -1)
        return {};
    return mController->GetParamDescriptor(id).mDisplayName;
}

// Registers this manager for changes of a target, at most once per slot. The insert comes first,
// so an id already listed is not attached again, even when its first attach threw.
void ParamMappingMgr::Listen(SlotMappingData& data, ParamId id)
{
    if (data.listenedTargets.insert(id).second && !IsRegisteredFor(id))
    {
        try
        {
            mController->AttachParamAction(id, this);
        }
        catch (const std::out_of_range&)
        {
            // Logged by the controller; the target stays listed but unwatched.
        }
    }
}

// Resolves entry number "entry" of a source to the parameter that stores its target (holder), the
// parameters of its range and envelope, and its place in the live family. The source is looked up
// in its own slot, but the family comes from mCurrentSlot. On failure the outputs are left
// untouched.
bool ParamMappingMgr::GetMappingEntryInfo(int32_t source, uint64_t entry, ParamId& holder, DrivingMapping& info,
                                          FamilyRef& ref)
{
    if (mCurrentSlot >= 3)
        return false;
    const uint32_t slot = GetSlotFromParamId(source);
    if (slot > 2)
        return false;
    const auto found = mSlots[slot].sources.find(source);
    if (found == mSlots[slot].sources.end() || entry >= found->second.nbMapping || !found->second.familyConfig)
        return false;
    const auto family = mSlots[mCurrentSlot].families.find(found->second.familyConfig->name);
    if (family == mSlots[mCurrentSlot].families.end())
        return false;
    MappingFamily& f = family->second;
    uint64_t seen = 0;
    for (size_t j = 0; j < f.owners.size() && j < f.mappingIds.size(); ++j)
    {
        // "entry" counts the positions this source owns, not positions in the family. The short
        // circuit advances seen on owned positions alone: with owners {7, 9, 7}, source 7 and
        // entry 1, the match is j = 2.
        if (f.owners[j] != source || seen++ != entry)
            continue;
        holder = f.mappingIds[j];
        info = DrivingMapping{};
        info.source = f.owners[j];
        // Positions past the end of amountIds still succeed, but with just holder and info.source
        // filled in; ResetEntryParams then depends on amountParam being -1 to leave such an entry
        // alone.
        if (j < f.amountIds.size())
        {
            info.baseParam = EntryAt(f.baseIds, j);
            info.totalParam = EntryAt(f.totalIds, j);
            info.minParam = EntryAt(f.minIds, j);
            info.maxParam = EntryAt(f.maxIds, j);
            info.amountParam = f.amountIds[j];
            if (j < f.envelopes.size())
                info.envelope = f.envelopes[j];
        }
        // ref points into the live family, and its position j indexes that family's arrays
        // directly, unlike the per-source entry number.
        ref = FamilyRef{&f, j};
        return true;
    }
    return false;
}

bool ParamMappingMgr::GetMappingEntryInfo(int32_t source, uint64_t entry, ParamId& holder, DrivingMapping& info)
{
    FamilyRef ref;
    return GetMappingEntryInfo(source, entry, holder, info, ref);
}

// Puts an entry back to the full range with a straight envelope. The values agree with each other:
// min 0 and max 1 give the amount (1 - 0 + 1) / 2 = 1 by the formula used elsewhere in these
// methods. Entries without an amount parameter have no range and are skipped.
void ParamMappingMgr::ResetEntryParams(const DrivingMapping& entry)
{
    if (entry.amountParam == -1)
        return;
    const auto set = [&](int32_t id, float value) {
        if (id != -1)
            mController->SetParamValueFromAnyThread(OriginCode(EditOrigin::kMapping), id, MakeFloatValue(value));
    };
    set(entry.amountParam, 1.0f);
    set(entry.baseParam, 0.0f);
    set(entry.totalParam, 0.0f);
    set(entry.minParam, 0.0f);
    set(entry.maxParam, 1.0f);
    // The default envelope is the line from (0, 0) to (1, 1), so at least two points on each axis
    // are needed. Its single segment is stored as a fraction of xCount, for example 0.125 when
    // xCount is 8.
    const MappingEnvelope& envelope = entry.envelope;
    if (envelope.countParam == -1 || envelope.xCount < 2 || envelope.yCount < 2)
        return;
    set(envelope.xParams[0], 0.0f);
    set(envelope.yParams[0], 0.0f);
    set(envelope.xParams[1], 1.0f);
    set(envelope.yParams[1], 1.0f);
    set(envelope.countParam, 1.0f / static_cast<float>(envelope.xCount));
}

// Assigns a target, or clears the entry when targetId is -1 after the cast, then refreshes what is
// displayed. An entry of -1 is resolved by AssignEntryTarget through its reference parameter, so
// the label refreshes below use the real index. A refused assignment refreshes nothing.
void ParamMappingMgr::SetMappingTarget(uint32_t sourceId, uint32_t targetId, int32_t entry)
{
    if (!AssignEntryTarget(sourceId, targetId, entry))
        return;
    const auto source = static_cast<int32_t>(sourceId);
    const auto target = static_cast<int32_t>(targetId);
    RefreshSourceLabels(source, target, entry);
    RefreshParamNames(source);
    // If another mapping drives this source, its label is refreshed too, because the source it
    // points at has just changed; the search stops at the first such mapping.
    for (const MappingListItem& item : ListMappings())
        if (item.targetId == source)
        {
            RefreshSourceLabels(item.sourceId, source, entry);
            break;
        }
    if (mMacroPanel)
        mMacroPanel->Refresh();
}

// Does the work of SetMappingTarget without the display refresh. The order matters: read the
// former target, record the undo step, write the new target, release the former one, then set up
// the new one. Returns false, with nothing changed but possibly entry, when the source or entry
// can't be resolved.
bool ParamMappingMgr::AssignEntryTarget(uint32_t sourceId, uint32_t targetId, int32_t& entry)
{
    const int32_t source = static_cast<int32_t>(sourceId);
    const int32_t target = static_cast<int32_t>(targetId);
    const uint32_t slot = GetSlotFromParamId(source);
    if (slot > 2)
        return false;
    const auto found = mSlots[slot].sources.find(source);
    if (found == mSlots[slot].sources.end() || (entry >= 0 && static_cast<uint64_t>(entry) >= found->second.nbMapping))
        return false;
    const MappingSourceInfo info = found->second;
    // -1 means "the only entry", so it is refused for a source with several entries and becomes 0
    // otherwise. A source with no entries is turned down by the GetMappingEntryInfo call below.
    if (entry == -1)
    {
        if (info.nbMapping > 1)
            return false;
        entry = 0;
    }
    ParamId holder = -1;
    DrivingMapping mapping;
    FamilyRef ref;
    if (!GetMappingEntryInfo(source, static_cast<uint64_t>(entry), holder, mapping, ref) || !ref.family)
        return false;

    mModified = true;
    // familyConfig can be dereferenced here because GetMappingEntryInfo has already failed for a
    // source without one.
    int32_t destination = info.familyConfig->destinationSlot;
    if (destination == kDestinationSlotCurrent)
        destination = info.slot < 0 ? static_cast<int32_t>(mCurrentSlot) : info.slot;
    // Must be read before WriteMappingParam replaces it: the undo step, its description and the
    // release of the former target all depend on it.
    const int32_t former = ReadMappedTargetId(holder, destination);

    // Undo and redo replay through SetMappingTarget, so nothing is recorded while a change is
    // being applied, or each replay would add a new step. Assigning the same target again records
    // nothing either.
    if (mPresetManager && mUndo && !mUndo->IsApplying() && target != former)
    {
        // The lambdas capture the entry already resolved from -1, and this by pointer, so the
        // manager has to outlive the recorded changes. A former target of -1 makes the undo a
        // clear.
        const auto action = [this, source, entry](int32_t to) {
            return [this, source, entry, to] {
                SetMappingTarget(static_cast<uint32_t>(source), static_cast<uint32_t>(to), entry);
                SelectMappingSource(source);
            };
        };
        const std::string description = EntryDisplayName(source) + " : " + GetParamDisplayName(former, true) +
                                        " --> " + GetParamDisplayName(target, true);
        mUndo->AddLambdaChange(action(former), action(target), description);
    }

    WriteMappingParam(holder, destination, target, *ref.family, static_cast<uint32_t>(ref.position));
    // Separates the two kinds of source: with fewer than two entries the target works from its
    // stored base value; with several, the macro range and envelope parameters apply.
    const bool single = info.nbMapping < 2;

    if (former != -1)
    {
        float value = mController->GetParam(former).GetParamValue().GetFloat();
        if (single)
        {
            // Once released, the former target goes back to its stored base. If none was stored,
            // its current value is added to the list and used.
            value = FindOrAddBaseValue(mBaseValues, former, value);
            OnSingleSourceChanged(2, former, MakeFloatValue(value));
        }
        else
        {
            // The former target keeps its value, now as its base.
            ResetEntryParams(mapping);
            OnTargetChanged(2, former, MakeFloatValue(value));
        }
    }

    // Clearing ends here. This is also what stops the recursion below, since the nested calls pass
    // -1.
    if (target == -1 || mCurrentSlot > 2)
        return true;
    Listen(mSlots[mCurrentSlot], target);
    if (single)
    {
        const float base = FindOrAddBaseValue(mBaseValues, target, mController->GetParam(target).GetParamValue().GetFloat());
        OnSingleSourceChanged(2, target, MakeFloatValue(base));
        PublishBaseValues();
        return true;
    }

    // A target has one macro driver: clear every other macro entry aiming at it.
    const ParamInterface* macroEdited = mController->GetMandatoryParam(kMandatoryMacroEdited, 0);
    const size_t macroCount = macroEdited ? macroEdited->GetNbItems() : 0;
    for (SlotMappingData& data : mSlots)
        for (size_t macro = 0; macro < macroCount; ++macro)
        {
            // operator[] adds an empty family when the slot has none of this name, so the inner
            // loop simply finds nothing to clear.
            MappingFamily& family = data.families[MacroFamilyName(macro)];
            for (size_t i = 0; i < family.mappingIds.size(); ++i)
            {
                const int32_t owner = EntryAt(family.owners, i);
                // The entry being assigned already holds the target at this point, so without this
                // test it would match and clear itself.
                if ((&family == ref.family && i == ref.position) || owner == -1)
                    continue;
                // Going through SetMappingTarget gives each cleared entry the full release: its
                // former target is handled, labels are refreshed and, outside an undo or redo, it
                // gets its own undo step.
                if (ReadMappedTargetId(family.mappingIds[i], data.slot) == target)
                    SetMappingTarget(static_cast<uint32_t>(owner), static_cast<uint32_t>(-1), static_cast<int32_t>(i));
            }
        }

    // Read after the other drivers were cleared and before the entry is reset. It is then stored
    // as the total over the range 0 to 1, which is where RepositionMacroForTarget finds the value
    // to keep: a target at 0.3 has total 0.3, and a macro with no other target moves to 0.3 on the
    // default envelope.
    const float value = mController->GetParam(target).GetParamValue().GetFloat();
    ResetEntryParams(mapping);
    const auto set = [&](int32_t id, float v) {
        if (id != -1)
            mController->SetParamValueFromAnyThread(OriginCode(EditOrigin::kMapping), id, MakeFloatValue(v));
    };
    set(mapping.totalParam, value);
    set(mapping.amountParam, 1.0f);
    set(mapping.baseParam, 0.0f);
    set(mapping.minParam, 0.0f);
    set(mapping.maxParam, 1.0f);
    // The stored base equals the minimum of the range just written, as RepositionMacroForTarget
    // also leaves it.
    SetBaseValueInList(mBaseValues, target, 0.0f);
    // The macro being assigned, not whichever macro the panel shows.
    int32_t macroIndex = -1;
    const std::vector<int32_t>& macros = mSlots[slot].macroIds;
    if (const auto it = std::find(macros.begin(), macros.end(), source); it != macros.end())
        macroIndex = static_cast<int32_t>(it - macros.begin());
    // Has to follow the writes above, because the total, min, max and envelope are read back from
    // the parameters. A macroIndex of -1, for a source that isn't in the slot's macro list, falls
    // back to the selected macro.
    RepositionMacroForTarget(2, macroIndex, static_cast<uint32_t>(entry));
    PublishBaseValues();
    return true;
}

// Makes macro position and entry agree with the value the target has now. If every assigned target
// is two-state, a macro position that fits them all is sought. Otherwise a macro with one target
// is moved to fit, while a macro with several stays put and this entry's envelope is changed
// instead. A macro of -1 means the selected one.
void ParamMappingMgr::RepositionMacroForTarget(int32_t, int32_t macro, uint32_t entry)
{
    if (macro == -1)
        macro = GetSelectedMacroIndex();
    if (macro < 0 || mCurrentSlot > 2)
        return;
    const MappingFamily* found = FindMacroFamily(mSlots[mCurrentSlot], static_cast<size_t>(macro));
    if (!found || entry >= found->mappingIds.size())
        return;
    const MappingFamily& family = *found;
    const int32_t slot = mCurrentSlot == 0 ? kDestinationSlotAny : static_cast<int32_t>(mCurrentSlot);
    const auto targetOf = [&](size_t k) { return ReadMappedTargetId(family.mappingIds[k], slot); };
    const int32_t target = targetOf(entry);
    if (target == -1)
        return;
    const int32_t owner = EntryAt(family.owners, entry);
    if (owner == -1)
        return;
    const auto value = [&](int32_t id) { return mController->GetParam(id).GetParamValue().GetFloat(); };
    const auto set = [&](int32_t id, float v) {
        if (id != -1)
            mController->SetParam(OriginCode(EditOrigin::kMapping), id, MakeFloatValue(v));
    };
    const auto isBoolean = [&](int32_t id) {
        const ParamDescriptor& descriptor = mController->GetParamDescriptor(id);
        return descriptor.mDiscrete && descriptor.GetItemList().texts.size() == 2;
    };

    // One assigned target that isn't two-state is enough to choose the continuous branch; free
    // entries don't count.
    bool boolean = true;
    for (size_t k = 0; k < family.totalIds.size() && k < family.mappingIds.size(); ++k)
        if (const int32_t t = targetOf(k); t != -1 && !isBoolean(t))
            boolean = false;

    if (boolean)
    {
        set(EntryAt(family.minIds, entry), 0.0f);
        set(EntryAt(family.maxIds, entry), 1.0f);
        set(EntryAt(family.amountIds, entry), 1.0f);
        // Starts with the whole macro travel and intersects it, target by target, with the
        // stretches where the envelope gives the target its current value. If one target needs 0.5
        // to 1 and another 0 to 0.75, then 0.5 to 0.75 is left and the macro goes to 0.5.
        std::vector<std::pair<float, float>> intervals{{0.0f, 1.0f}};
        for (size_t k = 0; k < family.totalIds.size() && k < family.mappingIds.size() && k < family.envelopes.size(); ++k)
        {
            const int32_t t = targetOf(k);
            if (t == -1 || !isBoolean(t))
                continue;
            const MappingEnvelope& envelope = family.envelopes[k];
            const uint64_t n = envelope.countParam == -1 ? 0 : ActiveSegmentCount(envelope, value(envelope.countParam));
            const float tv = value(t);
            std::vector<std::pair<float, float>> reached;
            // For two-state targets the envelope is read as steps: segment i holds the y of its
            // left point from x[i] to x[i + 1]. The values are compared exactly, without
            // tolerance.
            for (uint64_t i = 0; i < n; ++i)
                if (value(envelope.yParams[i]) == tv)
                    reached.emplace_back(value(envelope.xParams[i]), value(envelope.xParams[i + 1]));
            std::vector<std::pair<float, float>> next;
            for (const auto& a : intervals)
                for (const auto& b : reached)
                {
                    const float start = std::max(a.first, b.first);
                    const float end = std::min(a.second, b.second);
                    // The strict comparison drops stretches that merely touch, so a zero-width
                    // overlap doesn't count as a position.
                    if (start < end)
                        next.emplace_back(start, end);
                }
            intervals = std::move(next);
        }
        // No macro position suits all targets. The macro goes to 1 and, for the two-state entries
        // up to and including this one, the y of the last active point takes the target's current
        // value. Later entries keep their envelopes.
        if (intervals.empty())
        {
            set(owner, 1.0f);
            for (size_t k = 0; k <= entry && k < family.envelopes.size(); ++k)
            {
                const int32_t t = targetOf(k);
                if (t == -1 || !isBoolean(t))
                    continue;
                const MappingEnvelope& envelope = family.envelopes[k];
                const uint64_t n =
                    envelope.countParam == -1 ? 0 : ActiveSegmentCount(envelope, value(envelope.countParam));
                // n segments have n + 1 points, so index n is the last active point; the test
                // keeps it inside the array.
                if (n < envelope.yCount)
                    set(envelope.yParams[n], value(t));
            }
        }
        else
        {
            set(owner, intervals.front().first);
        }
        return;
    }

    const int32_t minParam = EntryAt(family.minIds, entry);
    const int32_t maxParam = EntryAt(family.maxIds, entry);
    const int32_t totalParam = EntryAt(family.totalIds, entry);
    if (minParam == -1 || maxParam == -1 || totalParam == -1)
        return;
    const float y = value(totalParam);
    const float lo = value(minParam);
    const float hi = value(maxParam);
    // The span runs from -1 to 1 and is negative when min is above max, so the amount maps it to 0
    // to 1 with 0.5 as no range. Min 0.2 and max 0.7 give 0.75; min 0.8 and max 0.3 give 0.25.
    const float span = hi - lo;
    set(EntryAt(family.amountIds, entry), (span + 1.0f) * 0.5f);
    // The envelope output that reproduces the total: with min 0.2, max 0.7 and total 0.45 it is
    // 0.5. A zero span would divide by zero, so 1 is used. A total outside the range gives a
    // result outside 0 to 1.
    const float w = span == 0.0f ? 1.0f : (y - lo) / span;

    // Counting stops at two, since all that matters is whether the macro has another target.
    size_t assigned = 0;
    for (size_t k = 0; k < family.mappingIds.size() && k < kMaxDrivingMappings && assigned < 2; ++k)
        if (targetOf(k) != -1)
            ++assigned;

    const MappingEnvelope* envelope = entry < family.envelopes.size() ? &family.envelopes[entry] : nullptr;
    const bool twoPoints = envelope && envelope->countParam != -1 && envelope->xCount >= 2 && envelope->yCount >= 2;
    if (assigned < 2)
    {
        // The macro drives only this target: invert its envelope.
        float position = -1.0f;
        const uint64_t n = twoPoints ? ActiveSegmentCount(*envelope, value(envelope->countParam)) : 0;
        // The first segment that contains w wins. With points (0, 0), (0.5, 1) and (1, 1), w = 0.5
        // gives 0 + 0.5 * 0.5 / 1 = 0.25. A flat segment can't be interpolated, so it matches on
        // equality and yields its left end.
        for (uint64_t k = 0; k < n && position == -1.0f; ++k)
        {
            const float xa = value(envelope->xParams[k]);
            const float xb = value(envelope->xParams[k + 1]);
            const float ya = value(envelope->yParams[k]);
            const float yb = value(envelope->yParams[k + 1]);
            if (ya == yb && w == ya)
                position = xa;
            else if (ya != yb && w >= std::min(ya, yb) && w <= std::max(ya, yb))
                position = xa + (xb - xa) * (w - ya) / (yb - ya);
        }
        set(owner, position);
    }
    else if (twoPoints)
    {
        // Moving the macro would shift its other targets, so its position c stays and the envelope
        // is adjusted to give w there. At c = 1 that is the end point of a single segment;
        // elsewhere a point is inserted.
        const float c = value(owner);
        // y0 and y1 are copied before the insertion, so the flatness test below judges the
        // envelope as it was. Where it was flat, the start also takes w and the second point is
        // placed no lower than x = 0.5.
        const float y0 = value(envelope->yParams[0]);
        const float y1 = value(envelope->yParams[1]);
        if (c == 1.0f)
        {
            set(envelope->countParam, 1.0f / static_cast<float>(envelope->xCount));
            set(envelope->yParams[1], w);
            set(envelope->xParams[1], 1.0f);
        }
        else if (InsertEnvelopeMidPoint(*envelope, c, w) && y0 == y1)
        {
            set(envelope->yParams[0], w);
            set(envelope->xParams[1], std::max(c, 0.5f));
        }
    }
    // The base of a driven target is the bottom of its range; OnEntryRangeChanged follows the same
    // rule when min is edited.
    ApplyBaseValue(2, target, MakeFloatValue(lo));
}

// Keeps the other parameters of an entry consistent after an edit of its amount, envelope, min or
// max; other parameters are ignored. The edited parameter leads to its source by slot and name,
// the source to the target by mapping index, and the target to the mappings that drive it.
void ParamMappingMgr::OnEntryRangeChanged(int32_t origin, ParamId id)
{
    const ParamDescriptor& descriptor = mController->GetParamDescriptor(id);
    const bool isMin = descriptor.HasMappingRole(kRoleMappingMinValueParam);
    const bool isMax = descriptor.HasMappingRole(kRoleMappingMaxValueParam);
    if (!isMin && !isMax && !descriptor.HasMappingRole(kRoleMappingAmountParam) &&
        !descriptor.HasMappingRole(kRoleMappingAmountEnvParam))
        return;
    uint32_t slot = 0;
    if (!mParamDescProxy->GetSlotIdFromParamId(id, slot))
        return;

    int32_t source = -1;
    for (const SlotMappingData& data : mSlots)
    {
        for (const auto& [sourceId, info] : data.sources)
        {
            // A negative slot in the source info stands for the current slot, the same rule
            // AssignEntryTarget uses for its destination.
            const int32_t sourceSlot = info.slot < 0 ? static_cast<int32_t>(mCurrentSlot) : info.slot;
            if (sourceSlot == static_cast<int32_t>(slot) && info.name == descriptor.mMappableParam)
            {
                source = sourceId;
                break;
            }
        }
        if (source != -1)
            break;
    }
    int32_t target = -1;
    if (source == -1 || descriptor.mMappingIndex < 0 ||
        !GetMappedTarget(source, target, static_cast<uint64_t>(descriptor.mMappingIndex)))
        return;

    const auto value = [&](int32_t p) { return mController->GetParam(p).GetParamValue().GetFloat(); };
    const auto storedBase = [&](int32_t p) { return FindOrAddBaseValue(mBaseValues, p, value(p)); };
    const bool twoState = mController->GetParamDescriptor(target).GetItemList().texts.size() == 2;

    DrivingMappingList list;
    CollectDrivingMappings(target, list);
    for (const DrivingMapping& mapping : list)
    {
        if (mapping.minParam == -1 || mapping.maxParam == -1)
        {
            ApplyBaseValue(origin, mapping.source, MakeFloatValue(storedBase(target)));
            return;
        }
        // A two-state target always spans the full range, so an edit of min or max is put back to
        // 0 and 1. Testing first avoids needless writes, and lo and hi are read afterwards to pick
        // up the restored values.
        if (twoState)
        {
            if (value(mapping.minParam) != 0.0f)
                mController->SetParam(OriginCode(EditOrigin::kMapping), mapping.minParam, MakeFloatValue(0.0f));
            if (value(mapping.maxParam) != 1.0f)
                mController->SetParam(OriginCode(EditOrigin::kMapping), mapping.maxParam, MakeFloatValue(1.0f));
        }
        const float lo = value(mapping.minParam);
        const float hi = value(mapping.maxParam);
        // The same span-to-amount mapping as in RepositionMacroForTarget: min moved to 0.4 with
        // max at 0.9 gives 0.75.
        const float amount = (hi - lo + 1.0f) * 0.5f;
        // A min edit also moves the base, so the new minimum is applied and the method returns;
        // falling through would apply the stored base instead. A max edit changes just the amount
        // and goes on to that final step.
        if (isMin && id == mapping.minParam)
        {
            if (mapping.baseParam != -1)
                mController->SetParam(OriginCode(EditOrigin::kMapping), mapping.baseParam, MakeFloatValue(lo));
            if (mapping.amountParam != -1)
                mController->SetParam(OriginCode(EditOrigin::kMapping), mapping.amountParam, MakeFloatValue(amount));
            ApplyBaseValue(origin, target, MakeFloatValue(lo));
            return;
        }
        if (isMax && id == mapping.maxParam && mapping.amountParam != -1)
            mController->SetParam(OriginCode(EditOrigin::kMapping), mapping.amountParam, MakeFloatValue(amount));
    }
    ApplyBaseValue(origin, target, MakeFloatValue(storedBase(target)));
}

// Chooses mAssignmentSource for a parameter, publishes its target and returns it. A parameter that
// is unknown, not mappable or without exactly one mapping selects nothing; an assignable one
// selects itself; others select the target they drive. This is not a pure query: a source without
// a target may be assigned one here.
int32_t ParamMappingMgr::SelectMappingSource(ParamId id)
{
    const uint32_t slot = id == -1 ? 0 : GetSlotFromParamId(id);
    const ParamDescriptor& descriptor = mController->GetParamDescriptor(id);
    const bool known = slot < 3 && mSlots[slot].sources.count(id) != 0;
    if (!known || !descriptor.HasMappingRole(kRoleMappable) || descriptor.mMappingCount != 1)
    {
        mAssignmentSource = -1;
    }
    else if (descriptor.HasMappingRole(kRoleMapAssignable))
    {
        mAssignmentSource = id;
    }
    else if (int32_t target = -1; GetMappedTarget(id, target, 0))
    {
        mAssignmentSource = target;
    }
    else
    {
        // Looks for an unused destination: a mappable, assignable source of the selected slot that
        // drives nothing yet. The first one found becomes the target of id; if there is none,
        // mAssignmentSource keeps its earlier value.
        for (const auto& [candidate, info] : mSlots[slot].sources)
        {
            const ParamDescriptor& other = mController->GetParamDescriptor(candidate);
            int32_t unused = -1;
            if (other.HasMappingRole(kRoleMappable) && other.HasMappingRole(kRoleMapAssignable) &&
                other.mMappedSlot == static_cast<int32_t>(mSelectedSlot) && !GetMappedTarget(candidate, unused, 0))
            {
                mAssignmentSource = candidate;
                SetMappingTarget(static_cast<uint32_t>(id), static_cast<uint32_t>(candidate), 0);
                break;
            }
        }
    }

    if (const std::optional<ParamId> current = mController->GetMandatoryParamId(kMandatoryCurrentMapAssignTarget, 0))
    {
        int32_t shown = -1;
        if (mAssignmentSource != -1 && descriptor.mMappingCount <= 1 && !GetMappedTarget(mAssignmentSource, shown, 0))
            shown = -1;
        mController->SetParam(OriginCode(EditOrigin::kEdit), *current, MakeFloatValue(static_cast<float>(shown)));
    }
    return mAssignmentSource;
}

void ParamMappingMgr::ListenToParam(ParamId id)
{
    if (id != -1 && mCurrentSlot < 3)
        Listen(mSlots[mCurrentSlot], id);
}

// Adds a parameter to the selected macro, or just makes it the edited target if the macro already
// has it. Nothing happens without a selected macro or when no trailing entry is free.
void ParamMappingMgr::AssignToSelectedMacro(ParamId id)
{
    if (id == -1 || mSelectedSlot > 2)
        return;
    const int32_t macro = GetSelectedMacroIndex();
    const MappingFamily* live = macro < 0 ? nullptr : FindMacroFamily(mSlots[mSelectedSlot], static_cast<size_t>(macro));
    if (!live)
        return;
    const MappingFamily family = *live; // the assignment below rewrites the live family
    const uint32_t slot = GetSlotFromParamId(id);
    // A macro in slot 0 accepts a parameter from any slot; a macro in another slot accepts
    // parameters of slots 1 and 2.
    if (mSelectedSlot != 0 && slot != 1 && slot != 2)
    {
        CLog::GetInstance().Log("macro", CLog::kWarning, "Cannot assign main parameter on a macro of a part.");
        return;
    }
    const auto raw = [&](size_t i) { return RawMappingParamValue(family.mappingIds[i]); };
    for (size_t i = 0; i < family.mappingIds.size(); ++i)
        if (raw(i) == id)
        {
            SetMappingTargetParam(static_cast<uint32_t>(id));
            if (mMacroPanel)
                mMacroPanel->Refresh();
            return;
        }
    // Only the trailing run of free entries is used: a free entry before an assigned one stays free.
    size_t position = family.mappingIds.size();
    // With raw targets {12, -1, 30, -1, -1} the position moves from 5 to 3, so entry 3 is used and
    // entry 1 stays free. If the last entry is taken, the position stays at the size and the
    // method returns.
    while (position > 0 && raw(position - 1) == -1)
        --position;
    if (position == family.mappingIds.size() || family.owners.empty())
        return;
    const int32_t source = family.owners[0];
    mAssignmentSource = source;
    SetMappingTarget(static_cast<uint32_t>(source), static_cast<uint32_t>(id), static_cast<int32_t>(position));
    SetMappingTargetParam(static_cast<uint32_t>(id));
    if (mMacroPanel)
    {
        // With a panel open, adding a destination is a one-shot action: the add mode and mapping
        // edit are switched off and the target just shown is deselected again.
        if (mMacroPanel->IsAddDestinationOn())
            mMacroPanel->SetAddDestinationOn(false);
        SetMappingEditParam(false);
        SetMappingTargetParam(static_cast<uint32_t>(-1));
        NotifyMacroAssignedParamChanged(-1, false);
        mMacroPanel->UpdateMacroEnables();
    }
    // The family is looked up again because the local one is a copy; the cached target of the live
    // family has to match what was written.
    if (MappingFamily* current = FindMacroFamily(mSlots[mSelectedSlot], static_cast<size_t>(macro));
        current && position < current->targets.size())
        current->targets[position] =
            ReadMappedTargetId(current->mappingIds[position], static_cast<int32_t>(mSelectedSlot));
}

// Assigns by names: the source is looked up in slot 0, the target in the source's destination
// slot. An unknown target name clears the entry. The result tells whether the target name was
// found, not whether the assignment went through.
bool ParamMappingMgr::AssignMappingByNames(const std::string& sourceName, const std::string& targetName, int32_t entry,
                                           int32_t depth)
{
    SetMappingEditParam(false);
    const std::optional<ParamId> source = FindParamOfName(0, sourceName);
    if (!source)
        return false;
    const auto info = mSlots[0].sources.find(*source);
    if (info == mSlots[0].sources.end() || !info->second.familyConfig)
        return false;
    int32_t slot = info->second.familyConfig->destinationSlot;
    if (slot < 0)
        slot = info->second.slot < 0 ? static_cast<int32_t>(mCurrentSlot) : info->second.slot;
    int32_t target = -1;
    bool found = false;
    if (const std::optional<ParamId> id = slot <= 2 ? FindParamOfName(static_cast<uint32_t>(slot), targetName)
                                                    : std::nullopt)
    {
        found = true;
        target = static_cast<int32_t>(*id);
        // Follows a target that is itself a mapping source to what it drives, for up to depth
        // steps: with depth 1, naming a source that drives parameter 40 assigns 40. A broken
        // chain, or one still going after eight steps, ends in -1, so a cycle can't loop forever.
        for (int hops = 0; depth > 0 && target != -1 &&
                           mController->GetParamDescriptor(target).HasMappingRole(kRoleMappable);
             ++hops, --depth)
        {
            int32_t next = -1;
            target = GetSingleMappedTarget(target, next) && hops < 8 ? next : -1;
        }
    }
    if (const std::optional<ParamId> changed =
            mController->GetReservedInternalParamId(kReservedHardwareMappingChanged, mSelectedSlot))
        SetFloat(11, *changed, 1.0f);
    SetMappingTarget(static_cast<uint32_t>(*source), static_cast<uint32_t>(target), entry);
    if (mPresetManager)
        mPresetManager->OnPresetParameterEdited(-1, 0, -1);
    return found;
}

// Selects a slot 0 parameter for mapping edit. Both paths return -1; the selection is passed on
// through mAssignmentSource and the reserved MIDI CC parameter.
int32_t ParamMappingMgr::SelectParamByName(const std::string& name)
{
    const std::optional<ParamId> id = FindParamOfName(0, name);
    if (!id)
        return -1;
    SetMappingEditParam(true);
    int32_t selected = SelectMappingSource(*id);
    int32_t target = -1;
    // Overrides what SelectMappingSource chose: a source that drives a macro leaves nothing
    // selected, and one that drives a plain parameter stays the assignment source itself while its
    // target is what gets selected.
    if (DrivesMacro(*id))
    {
        mAssignmentSource = -1;
        selected = -1;
    }
    else if (TargetsPlainParam(*id) && GetMappedTarget(*id, target, 0))
    {
        mAssignmentSource = *id;
        selected = target;
        SetMappingTargetParam(static_cast<uint32_t>(target));
    }
    if (selected != -1)
        if (const std::optional<ParamId> midi = mController->GetReservedInternalParamId(kReservedCurrentParamIdForMidiCC, 0))
            SetFloat(2, *midi, static_cast<float>(selected));
    return -1;
}

} // namespace Corvane::WrapperLib
