/*
 * Moves parameter values between a preset record and the parameters, in both directions. Building
 * a record walks a list of parameter ids and stores each one. Applying a record goes through
 * ApplyParamList, which converts the record, stamps the current versions into it and then applies
 * each id. Copying a child chains the two: build from one child, rename the keys, apply to the
 * other. The owning manager is optional and supplies only the edited preset and the current slot.
 */
#include "jucecorvanelib/src/PresetManager/IPresetParamWrapper.h"
#include "basictools/common/Version.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <string>
#include <type_traits>

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// The product's own instrument version.
constexpr const char* kProductInstrumentVersion = kProductVersionText;
} // namespace

bool IPresetParamWrapper::ApplyPreset(PresetData& record, unsigned part, int target)
{
    // A container in mode 0 takes the id list of slot 0 whichever part is asked for; `part` itself
    // still goes on to the conversion unchanged.
    const unsigned listSlot = IsContainerInstrument(record.id.instrumentId) && record.id.mode == 0 ? 0 : part;
    return ApplyParamList(GetParamIds(listSlot, target), record, part, target);
}

std::string IPresetParamWrapper::GetInstrumentVersion(int instrumentId)
{
    if (instrumentId == kProductInstrumentId)
        return kProductInstrumentVersion;
    // The negative test comes first because the cast would turn -1 into a huge index; ids outside
    // the table get "0".
    if (instrumentId < 0 || static_cast<std::uint32_t>(instrumentId) >= kInstrumentCount)
        return "0";
    return std::to_string(GetInstrumentInfo(static_cast<std::uint32_t>(instrumentId)).version);
}

PresetData& IPresetParamWrapper::BuildPresetFromParameters(PresetData& out, unsigned slot)
{
    // Starting from the edited preset keeps what the parameters don't supply, such as its
    // identity. Without an owner, `out` keeps the caller's content.
    if (mOwner != nullptr)
        out = mOwner->GetEditedPreset();
    RemoveUnselectedParams(out, slot, 0);
    for (unsigned id : GetParamIds(slot, 0))
        StoreParam(out, id, 0);
    return out;
}

PresetData& IPresetParamWrapper::BuildPresetFromSingleIdParameters(PresetData& out, int singleId, unsigned slot)
{
    out = PresetData{};
    for (unsigned id : GetParamIdsWithSingleId(singleId, slot))
        StoreParam(out, id, 0);
    return out;
}

bool IPresetParamWrapper::ApplyParamList(const std::vector<unsigned>& ids, PresetData& record, unsigned part,
                                         int target)
{
    // `part` counts from 1, so part 2 looks at parts[1]; 0 means no part. A part lacking a name or
    // pack skips conversion and stamping, but its values are still applied.
    const bool incompletePart = part != 0 && part - 1 < record.parts.size() &&
                                (record.parts[part - 1].name.empty() || record.parts[part - 1].pack.empty());
    if (!incompletePart)
    {
        for (unsigned id : ids)
            ConvertParamVersion(record, id, target);
        ConvertPresetVersion(record, part, target);
        // Stamping overwrites the stored version texts, so it must follow both conversions.
        StampInstrumentVersions(record);
    }
    for (unsigned id : ids)
        ApplyParam(record, id, target);
    return true;
}

std::vector<unsigned> IPresetParamWrapper::GetParamIdsWithSingleId(int singleId, unsigned slot)
{
    std::vector<unsigned> result;
    for (unsigned id : GetParamIds(slot, 0))
        if (GetParamSingleId(id) == singleId)
            result.push_back(id);
    return result;
}

bool IPresetParamWrapper::CopyChildParameters(int childX, int childY, unsigned part)
{
    PresetData record;
    BuildPresetFromSingleIdParameters(record, childX, part);
    if (mOwner != nullptr)
    {
        const PresetData& edited = mOwner->GetEditedPreset();
        const std::int32_t current = mOwner->GetCurrentSlot();
        // The current slot also counts from 1: slot 1 takes its identity from parts[0].
        if (IsContainerInstrument(edited.id.instrumentId) && current >= 1 &&
            static_cast<std::size_t>(current) <= edited.parts.size())
            record.id = edited.parts[static_cast<std::size_t>(current - 1)];
        else
            record.id = edited.id;
    }
    if (part == 1 || part == 2)
    {
        // The part's values carry its slot prefix; the child move works on single-preset keys.
        const std::string prefix = "_Slot" + std::to_string(part) + "_";
        const auto strip = [&prefix](auto& values) {
            // With part 2, "_Slot2_Abc" becomes "Abc"; entries lacking the prefix are dropped by
            // the swap.
            std::remove_reference_t<decltype(values)> plain;
            for (auto& [key, value] : values)
                if (key.compare(0, prefix.size(), prefix) == 0)
                    plain.emplace(key.substr(prefix.size()), std::move(value));
            values.swap(plain);
        };
        strip(record.paramValues);
        strip(record.textValues);
    }
    record.ConvertPresetChildXToChildY(childX, childY);
    record.ConvertPresetToSonariumSlot(part, 2);
    // Only ids belonging to the target child are applied, leaving other parameters out.
    return ApplyParamList(GetParamIdsWithSingleId(childY, part), record, part, 0);
}

void IPresetParamWrapper::StampInstrumentVersions(PresetData& record)
{
    record.id.instrumentVersion = GetInstrumentVersion(record.id.instrumentId);
    for (std::size_t i = 0; i < record.parts.size(); ++i)
    {
        PresetDataId& part = record.parts[i];
        part.instrumentVersion = GetInstrumentVersion(part.instrumentId);
        // The first two parts' versions are mirrored in the record's own identity, so both copies
        // must change together.
        if (i == 0)
            record.id.instVersionPart1 = part.instrumentVersion;
        else if (i == 1)
            record.id.instVersionPart2 = part.instrumentVersion;
    }
    for (auto& list : record.partParts)
        for (PresetDataId& child : list)
            child.instrumentVersion = GetInstrumentVersion(child.instrumentId);
}

} // namespace Corvane::JuceCorvaneLib
