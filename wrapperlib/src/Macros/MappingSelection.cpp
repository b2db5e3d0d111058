// The editor's pick of a parameter while mapping mode is on: it goes to the source whose target
// is being chosen, or becomes a new destination of the selected macro.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <set>

namespace Corvane::WrapperLib
{

int32_t ParamMappingMgr::GetSourceMappingKind(int32_t id) const
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (id == -1 || slot > 2)
        return MappingKindDefault;
    const auto found = mSlots[slot].sources.find(id);
    if (found == mSlots[slot].sources.end() || !found->second.familyConfig)
        return MappingKindDefault;
    return found->second.familyConfig->kind;
}

bool ParamMappingMgr::IsParamSharedByMacros(int32_t id)
{
    std::set<int32_t> macros;
    for (const int32_t source : GetSourcesTargeting(id))
        if (mController->GetParamDescriptor(source).mMappingCount > 1)
            macros.insert(source);
    return macros.size() > 1;
}

void ParamMappingMgr::AssignPickedParam(ParamId id)
{
    if (id == -1)
        return;
    const int32_t source = mAssignmentSource;
    const uint32_t slot = GetSlotFromParamId(source);
    const MappingSourceInfo* info = nullptr;
    if (source != -1 && slot <= 2)
        if (const auto found = mSlots[slot].sources.find(source); found != mSlots[slot].sources.end())
            info = &found->second;
    if (info == nullptr || GetSourceMappingKind(source) >= MappingKindPerSlot || IsParamSharedByMacros(source))
    {
        AssignToSelectedMacro(id);
        return;
    }
    const uint64_t count = info->nbMapping;
    const auto holds = [&](uint64_t entry) {
        int32_t target = -1;
        return GetMappedTarget(source, target, entry) ? target : -1;
    };
    int32_t entry = -1; // the only entry of a single-mapping source
    if (count > 1)
    {
        // As for the selected macro: only the trailing run of free entries takes a destination.
        uint64_t position = count;
        while (position > 0 && holds(position - 1) == -1)
            --position;
        for (uint64_t assigned = 0; assigned < position; ++assigned)
            if (holds(assigned) == id)
                return;
        if (position == count)
            return; // the macro is full
        entry = static_cast<int32_t>(position);
    }
    SetMappingTarget(static_cast<uint32_t>(source), static_cast<uint32_t>(id), entry);

    uint64_t assigned = 0;
    for (uint64_t index = 0; index < count; ++index)
        if (holds(index) != -1)
            ++assigned;
    // A source that drives only this parameter starts where the parameter is, so nothing jumps.
    if (assigned == 1 && mController->GetParam(id).GetParamValue().IsFloat())
        SetFloat(11, source, ValueOf(id));
    SetMappingEditParam(false);
}

} // namespace Corvane::WrapperLib
