// Mapping labels, names and queries: the display names of sources and targets (with the
// instruments' renames, name parameters, macro names and slot prefixes), the texts of the
// parameter selectors, macro names, the list of assignable parameters and two questions
// about stored presets. Message thread only.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Macros/MappingViews.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <algorithm>
#include <cstring>
#include <iostream>

namespace Corvane::WrapperLib
{

namespace
{

/// Hops through single-mapping sources a display name follows.
constexpr int kMaxNameHops = 8;

/// The first four bytes of a stored data text as a signed integer; -1 when shorter.
int32_t StoredMappingValue(const std::map<std::string, std::string>& texts, const std::string& key)
{
    const auto found = texts.find(key);
    if (found == texts.end() || found->second.size() < sizeof(int32_t))
        return -1;
    int32_t value = -1;
    std::memcpy(&value, found->second.data(), sizeof(value));
    return value;
}

} // namespace

std::string ParamMappingMgr::DataText(ParamId id)
{
    const std::optional<std::span<const uint8_t>> data = mController->FindParamData(id);
    if (!data)
        return {};
    const auto* begin = reinterpret_cast<const char*>(data->data());
    // Fixed-size name parameters are padded with zero bytes.
    return std::string(begin, strnlen(begin, data->size()));
}

std::optional<ParamId> ParamMappingMgr::FindParamOfName(uint32_t slot, const std::string& name)
{
    if (name.empty() || slot > 2)
        return std::nullopt;
    return ParameterDescriptors::GetSlotParamIdFromName(mController->GetSlotInstrumentId(slot), slot, name);
}

// ---- Display names ---------------------------------------------------------------------------

void ParamMappingMgr::ResolveParamDisplayName(ParamId id, std::string& name, std::string& prefix)
{
    for (int hop = 0; hop < kMaxNameHops; ++hop)
    {
        const ParamDescriptor& descriptor = mController->GetParamDescriptor(id);
        name = descriptor.mDisplayName;
        uint32_t slot = 0;
        if (!mParamDescProxy->GetSlotIdFromParamId(id, slot) || slot > 2)
            return;
        const int32_t instrument = mSlots[slot].instrumentId;
        const uint32_t described = mController->GetSlotInstrumentId(slot);
        // An instrument outside the table has no renames of its own.
        if (instrument >= 0 && static_cast<uint32_t>(instrument) < kMappingInstrumentCount)
        {
            const ParamMappingInstrumentData& data = mInstrumentData[static_cast<uint32_t>(instrument)];
            const auto rename = std::find_if(data.nameOverrides.begin(), data.nameOverrides.end(),
                                             [&](const ParamNameOverride& entry) {
                                                 return FindParamOfName(slot, entry.name) == std::optional<ParamId>(id);
                                             });
            if (rename == data.nameOverrides.end())
            {
                if (const auto rule = FindParamDisplayRule(data.displayRules, descriptor.mName, described, slot, *mController))
                {
                    name = rule->displayName;
                    return;
                }
            }
            else if (const std::optional<ParamId> holder = FindParamOfName(slot, rename->displayParamName))
            {
                if (std::string text = DataText(*holder); !text.empty())
                    name = std::move(text);
                return;
            }
        }
        else if (instrument >= 0)
        {
            CLog::GetInstance().Log("parameters", CLog::kError, "Instrument ", instrument, " of slot ", slot,
                                    " is outside the mapping tables (0 to ", kMappingInstrumentCount - 1,
                                    "): the renames of parameter ", id, " are skipped.");
        }

        const auto source = mSlots[slot].sources.find(id);
        if (!descriptor.HasMappingRole(kRoleMappable) || source == mSlots[slot].sources.end())
            return;
        if (source->second.nbMapping < 2)
        {
            int32_t target = -1;
            if (!GetMappedTarget(id, target, 0))
            {
                name.clear();
                return;
            }
            const uint32_t targetSlot = GetSlotFromParamId(target);
            if (source->second.familyConfig && targetSlot < 3)
                prefix += source->second.familyConfig->slotPrefixes[targetSlot];
            id = target;
            continue;
        }
        name = MacroName(id);
        if (name.empty())
            name = descriptor.mDisplayName;
        return;
    }
    CLog::GetInstance().Log("parameters", CLog::kError, "Display name of parameter ", id, " follows more than ",
                            kMaxNameHops, " mappings.");
}

std::string ParamMappingMgr::MacroName(int32_t macro) const
{
    if (mCurrentSlot > 2)
        return {};
    const SlotMappingData& data = mSlots[mCurrentSlot];
    const auto found = std::find(data.macroIds.begin(), data.macroIds.end(), macro);
    if (found == data.macroIds.end())
        return {};
    const auto index = static_cast<size_t>(found - data.macroIds.begin());
    return index < data.macroNames.size() ? data.macroNames[index] : std::string();
}

std::string ParamMappingMgr::GetParamDisplayName(int32_t id, bool withPrefix)
{
    if (id == -1)
        return {};
    std::string name;
    std::string prefix;
    ResolveParamDisplayName(id, name, prefix);
    if (!withPrefix)
        return name;
    return name.empty() ? std::string() : prefix + name;
}

// ---- Selector texts ------------------------------------------------------------------------------

void ParamMappingMgr::RefreshSourceLabels(int32_t source, int32_t target, int32_t entry)
{
    uint32_t slot = 0;
    if (source == -1 || !mParamDescProxy->GetSlotIdFromParamId(source, slot) || slot > 2)
        return;
    const auto info = mSlots[slot].sources.find(source);
    if (info == mSlots[slot].sources.end())
        return;
    std::string name;
    std::string prefix;
    if (target != -1)
    {
        const uint32_t targetSlot = GetSlotFromParamId(target);
        if (info->second.familyConfig && targetSlot < 3)
            prefix = info->second.familyConfig->slotPrefixes[targetSlot];
        ResolveParamDisplayName(target, name, prefix);
    }
    const auto selectors = mSlots[slot].selectors.find(source);
    if (selectors == mSlots[slot].selectors.end())
        return;
    const int32_t indicatorParam = target != -1 ? target : source;
    const ParamDescriptor& indicator = mController->GetParamDescriptor(indicatorParam);
    for (IParamSelectorView* selector : std::vector<IParamSelectorView*>(selectors->second))
    {
        const int32_t index = selector->GetMappingIndex();
        if (index == entry || (index == -1 && info->second.nbMapping == 1))
        {
            selector->SetText(selector->ShowsPrefix() && !name.empty() ? prefix + name : name);
            selector->Repaint();
            selector->SetParamDefined(!name.empty());
            selector->Emit(SelectorSignal::SetParamDefined, name.empty() ? 0 : 1);
        }
        if (index == -1 && info->second.nbMapping > 1)
        {
            std::string macro = MacroName(source);
            selector->SetText(macro.empty() ? mController->GetParamDescriptor(source).mDisplayName : macro);
            selector->Repaint();
        }
        if (indicator.mMappingCount > 1)
            RefreshMacroIndicator(*selector, indicator);
    }
}

void ParamMappingMgr::RefreshMacroIndicator(IParamSelectorView& selector, const ParamDescriptor& macro)
{
    const std::optional<ParamId> first = FindParamOfName(0, macro.mMappingParam);
    if (!first)
        return;
    constexpr uint64_t kMaxScanned = kMaxDrivingMappings * 3;
    bool mapped = false;
    uint64_t k = 0;
    for (; k < macro.mMappingCount && k < kMaxScanned && !mapped; ++k)
        mapped = ReadMappedTargetId(*first + static_cast<ParamId>(k), kDestinationSlotAny) != -1;
    if (!mapped && k < macro.mMappingCount)
    {
        CLog::GetInstance().Log("parameters", CLog::kError, "Macro ", macro.mName, " has ", macro.mMappingCount,
                                " mapping parameters: only the first ", kMaxScanned, " are checked for a destination.");
    }
    selector.Emit(SelectorSignal::SetAssociatedMacroDefined, mapped ? 1 : 0);
}

void ParamMappingMgr::SetGuiBuilding(bool on)
{
    mGuiSuspended = on;
    if (!mInitialized)
        return;
    for (const MappingListItem& item : ListMappings())
        for (int32_t id : {item.sourceId, item.targetId, item.secondTargetId})
            RefreshParamNames(id);
    RefreshSelectorHighlights();
}

bool ParamMappingMgr::AddTransferredParam(int32_t id)
{
    if (std::find(mTransferredItems.begin(), mTransferredItems.end(), id) != mTransferredItems.end())
        return false;
    mTransferredItems.push_back(id);
    mSlotTransferDone = true;
    return true;
}

void ParamMappingMgr::RefreshParamNames(int32_t id)
{
    RefreshParamNames(id, 0);
}

void ParamMappingMgr::RefreshParamNames(int32_t id, int depth)
{
    if (id == -1 || depth >= kMaxNameHops)
        return;
    mController->SetParamName(id, GetParamDisplayName(id, true));
    DrivingMappingList list;
    CollectDrivingMappings(id, list);
    for (const DrivingMapping& mapping : list)
        if (mapping.source != -1 && mapping.amountParam == -1)
            RefreshParamNames(mapping.source, depth + 1);
}

void ParamMappingMgr::OnMacroNameChanged(int32_t id)
{
    if (mGuiSuspended || id == -1 || !mController->GetParamDescriptor(id).HasMappingRole(kRoleMacroNameParam))
        return;
    uint32_t slot = 0;
    if (!mParamDescProxy->GetSlotIdFromParamId(id, slot) || slot > 2)
        return;
    SlotMappingData& data = mSlots[slot];
    const auto found = std::find(data.macroNameIds.begin(), data.macroNameIds.end(), id);
    if (found == data.macroNameIds.end())
        return;
    const auto index = static_cast<size_t>(found - data.macroNameIds.begin());
    mModified = true;
    if (index < data.macroNames.size())
        data.macroNames[index] = DataText(id);
    if (index >= data.macroIds.size())
        return;
    const int32_t macro = data.macroIds[index];
    RefreshSourceLabels(macro, -1, -1);
    RefreshParamNames(macro);
    DrivingMappingList list;
    CollectDrivingMappings(macro, list);
    for (const DrivingMapping& mapping : list)
    {
        if (mapping.source == -1)
            continue;
        RefreshSourceLabels(mapping.source, macro, -1);
        if (const std::vector<int32_t> upstream = GetSourcesTargeting(mapping.source); !upstream.empty())
            RefreshSourceLabels(upstream.front(), mapping.source, -1);
    }
}

// ---- Selectors -------------------------------------------------------------------------------------

std::vector<IParamSelectorView*>* ParamMappingMgr::SelectorsOfName(const std::string& name)
{
    const std::optional<ParamId> id = ParameterDescriptors::GetParamIdxFromName(mController->GetSlotInstrumentId(0), name);
    if (!id)
    {
        CLog::GetInstance().Log("parameters", CLog::kError,
                                "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: ", name);
        return nullptr;
    }
    // The lists are made by the slot initialisation; a source without one gets no updates.
    const auto list = mSlots[0].selectors.find(*id);
    return list != mSlots[0].selectors.end() ? &list->second : nullptr;
}

void ParamMappingMgr::RecordParamSelector(const std::string& name, IParamSelectorView* selector)
{
    if (std::vector<IParamSelectorView*>* list = SelectorsOfName(name))
        list->push_back(selector);
}

void ParamMappingMgr::UnregisterParamSelector(const std::string& name, IParamSelectorView* selector)
{
    if (std::vector<IParamSelectorView*>* list = SelectorsOfName(name))
        std::erase(*list, selector);
}

// ---- Assignable parameters and diagnostics -----------------------------------------------------------

std::vector<AssignableParamItem> ParamMappingMgr::ListAssignableParams(const std::string& sourceName, bool withPrefix)
{
    std::vector<AssignableParamItem> items;
    if (mCurrentSlot > 2)
        return items;
    const std::optional<ParamId> source =
        ParameterDescriptors::GetParamIdxFromName(mController->GetSlotInstrumentId(0), sourceName);
    if (!source)
        return items;
    const uint32_t sourceSlot = GetSlotFromParamId(*source);
    const auto info = sourceSlot < 3 ? mSlots[sourceSlot].sources.find(*source) : mSlots[0].sources.end();
    if (sourceSlot > 2 || info == mSlots[sourceSlot].sources.end() || !info->second.familyConfig)
        return items;
    const MappingFamilyConfig& config = *info->second.familyConfig;
    const uint32_t page = GetCurrentMappingPage(config.kind);
    if (page >= config.pages.size())
        return items;

    std::vector<MappingDestination> candidates = config.pages[page];
    for (const std::string& label : mSlots[mCurrentSlot].families[config.name].labels)
    {
        MappingDestination named;
        named.name = label;
        candidates.push_back(std::move(named));
    }
    int32_t target = config.destinationSlot;
    if (target < 0)
        target = info->second.slot < 0 ? static_cast<int32_t>(mCurrentSlot) : info->second.slot;
    if (target > 2)
        return items;
    const auto targetSlot = static_cast<uint32_t>(target);
    for (const MappingDestination& candidate : candidates)
    {
        if (!candidate.selectable || candidate.name == "-")
            continue;
        const std::optional<ParamId> id = FindParamOfName(targetSlot, candidate.name);
        if (!id)
            continue;
        const std::string display =
            (withPrefix ? config.slotPrefixes[targetSlot] : std::string()) + GetParamDisplayName(*id, withPrefix);
        int32_t number = 0;
        if (display.empty() || GetMacroNumberOfParam(*id, number))
            continue;
        const ParamDescriptor& descriptor = mController->GetParamDescriptor(*id);
        items.push_back({descriptor.HasMappingRole(kRoleMappable) ? descriptor.mMappedSlot : 0, candidate.name, display});
    }
    return items;
}

void ParamMappingMgr::DumpMappingInfo(int32_t id)
{
    const ParamDescriptor& descriptor = mController->GetParamDescriptor(id);
    std::cout << "ParamName: " << descriptor.mName << " mappable : " << descriptor.HasMappingRole(kRoleMappable) << '\n';
    int32_t mapped = -1;
    if (!GetSingleMappedTarget(id, mapped) || mapped == -1)
        return;
    const ParamDescriptor& target = mController->GetParamDescriptor(mapped);
    std::cout << "Mapped: " << target.mName << '\n'
              << "Mapped - NbMapping: " << target.mMappingCount << '\n'
              << "Mapped - Mappable:" << target.HasMappingRole(kRoleMappable) << '\n';
    if (!target.HasMappingRole(kRoleMappable))
        return;
    int32_t next = -1;
    const bool found = GetSingleMappedTarget(mapped, next) && next != -1;
    std::cout << "MappedMapped: " << (found ? mController->GetParamDescriptor(next).mName : std::string("NONE")) << '\n';
}

// ---- Stored presets ------------------------------------------------------------------------------------

bool PresetSlotHasMacroContent(const JuceCorvaneLib::PresetData& preset, int32_t slot)
{
    const std::string prefix = slot != 0 ? "_Slot" + std::to_string(slot) + "_" : std::string();
    for (int macro = 1; macro <= 4; ++macro)
    {
        const auto value = preset.paramValues.find(prefix + "__Macro" + std::to_string(macro));
        if (value != preset.paramValues.end() && value->second > 0.0f)
            return true;
        for (int entry = 1; entry <= 32; ++entry)
            if (StoredMappingValue(preset.textValues, prefix + "Macro" + std::to_string(macro) + "_Mapped" +
                                                          std::to_string(entry)) != -1)
                return true;
    }
    return false;
}

bool PresetSlotHasHardwareMapping(const JuceCorvaneLib::PresetData& preset, uint32_t slot)
{
    if (slot != 1 && slot != 2)
        return false;
    const std::string prefix = "_Slot" + std::to_string(slot) + "_" + std::string(kHardwareMappedPoolName);
    for (int entry = 0; entry < 20; ++entry)
        if (StoredMappingValue(preset.textValues, prefix + std::to_string(entry)) != -1)
            return true;
    return false;
}

} // namespace Corvane::WrapperLib
