/*
 * Builds, per slot, the tables that link macros and other sources to the parameters they drive,
 * reading them from the instrument's descriptors, and installs, clears and writes them. Init
 * prepares slot 0's macros and sources around the loading of the configuration, then
 * InitializeSlot fills the families of a slot in the staging tables. SwapSlotData exchanges these
 * with the current tables and publishes a snapshot for the audio side. The lists of a family are
 * parallel: one position stands for one entry, so the order in which descriptors are visited
 * matters. ClearSlot and Terminate undo the registrations with the controller that the tables
 * record.
 */
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Macros/MappingViews.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace Corvane::WrapperLib
{

namespace
{

constexpr const char* kCategory = "parameters";

/// Mandatory and reserved internal kinds the manager watches.
constexpr uint32_t kMandatoryControllerTabSelect1 = 3;
// First and last of a run of consecutive kinds: GetWatchedControlParams walks from 12 to 15
// inclusive, so these two values also decide which kinds in between are watched.
constexpr uint32_t kMandatoryMapAssignModeOn = 12;
constexpr uint32_t kMandatoryCurrentMapAssignTarget = 15;

/// Calls `visit(id, descriptor)` for every descriptor of the table in slot `slot`: host
/// descriptors, then internal ones.
template <typename Visit>
void ForEachDescriptor(const InstrumentParamDesc& table, int32_t slot, Visit&& visit)
{
    // The position of a descriptor in its list becomes the index in its id. Visiting in table
    // order is also what keeps the lists of a family paired by position.
    const auto& host = table.GetVstParamDescriptors();
    for (size_t index = 0; index < host.size(); ++index)
        visit(MakeParamId(static_cast<uint32_t>(slot), static_cast<uint32_t>(index), false), host[index]);
    // Internal descriptors count from 0 again; the last argument keeps their ids apart from the
    // host ones.
    const auto& internal = table.GetInternalParamDescriptors();
    for (size_t index = 0; index < internal.size(); ++index)
        visit(MakeParamId(static_cast<uint32_t>(slot), static_cast<uint32_t>(index), true), internal[index]);
}

// A mappable parameter with a mapping count of 1 is a plain source; from 2 on it is a macro.
bool IsMacroDescriptor(const ParamDescriptor& descriptor) noexcept
{
    return descriptor.HasMappingRole(kRoleMappable) && descriptor.mMappingCount > 1;
}

/// The first four bytes of a data value as a signed integer; -1 when there are fewer.
int32_t RawMappingValue(IParamManager& controller, ParamId id)
{
    const std::optional<std::span<const uint8_t>> data = controller.FindParamData(id);
    if (!data || data->size() < sizeof(int32_t))
        return -1;
    int32_t value = -1;
    // Copied bytewise because the data is a plain byte span with no promise of alignment for an
    // int32_t. Bytes after the fourth are ignored.
    std::memcpy(&value, data->data(), sizeof(value));
    return value;
}

} // namespace

ParamMappingMgr::ParamMappingMgr(IParamManager& controller, const InstrumentParamDescProxy& proxy,
                                 MidiConfigManager* midiConfig)
    : mController(&controller), mMidiConfig(midiConfig), mParamDescProxy(&proxy)
{
    mBaseValues.reserve(100);
    // Gives the audio side's publication a block from construction on, before any base value has
    // been recorded.
    mBaseBlock.Publish(std::make_unique<BaseValueBlock>(kMaxPublishedBaseValues));
}

// Adds no detaching of its own: the registrations with the controller are dropped in Terminate.
ParamMappingMgr::~ParamMappingMgr() = default;

// ---- Tables of a slot ---------------------------------------------------------------------------

bool InitMacroParameters(SlotMappingData& data, int32_t slot, int32_t instrumentId, uint32_t expected)
{
    // The lists are emptied before the table is looked up, so an instrument without a table ends
    // with no macros and then fails the count check unless zero were expected.
    data.macroIds.clear();
    data.macroNameIds.clear();
    if (const InstrumentParamDesc* table = GetInstrumentParamDesc(static_cast<uint32_t>(instrumentId)))
        ForEachDescriptor(*table, slot, [&](ParamId id, const ParamDescriptor& descriptor) {
            if (IsMacroDescriptor(descriptor))
                data.macroIds.push_back(id);
            if (descriptor.HasMappingRole(kRoleMacroNameParam))
                data.macroNameIds.push_back(id);
        });

    bool result = true;
    const size_t macroCount = data.macroIds.size();
    // Having no name parameters at all is accepted without a log: each macro gets -1 as its name
    // id.
    if (data.macroNameIds.empty())
    {
        data.macroNameIds.assign(macroCount, -1);
    }
    else if (data.macroNameIds.size() != macroCount)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "There is ", macroCount, " macro parameters, but there is ",
                                data.macroNameIds.size(),
                                " parameters to give the name of these macros. These numbers should be equal.");
        // Keeps one name id per macro whichever count is larger. With 4 macros and 3 name
        // parameters the fourth gets -1; with 5 name parameters the last is dropped.
        data.macroNameIds.resize(macroCount, -1);
        result = false;
    }
    // Not cleared first, so texts already held for the remaining macros survive the rebuild.
    data.macroNames.resize(macroCount);

    // A mismatch is only reported: the lists stay filled with the macros actually found, and the
    // caller decides what false means.
    if (expected != macroCount)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "The parameter ", "Macro Edited", " has ", expected,
                                " macros, but there are actually ", macroCount,
                                " macro parameters defined in the XML.\n[LOG] ## (A macro is a param with "
                                "mappable=\"1\" and nb_mapping=\"X\", X > 1)");
        return false;
    }
    return result;
}

void InitMappableParameters(SlotMappingData& data, int32_t slot, int32_t instrumentId,
                            const std::vector<MappingFamilyConfig>& configs)
{
    data.sources.clear();
    data.selectors.clear();
    if (const InstrumentParamDesc* table = GetInstrumentParamDesc(static_cast<uint32_t>(instrumentId)))
        ForEachDescriptor(*table, slot, [&](ParamId id, const ParamDescriptor& descriptor) {
            if (!descriptor.HasMappingRole(kRoleMappable))
                return;
            // The family a source belongs to is derived from the name of its mapping parameter and
            // must match a configured name exactly.
            const std::string_view key = GetFamilyKey(descriptor.mMappingParam);
            const auto config = std::find_if(configs.begin(), configs.end(),
                                             [&](const MappingFamilyConfig& entry) { return entry.name == key; });
            // A source of an undeclared family is logged and left out, while the others are still
            // recorded. ResolveFamily, in contrast, throws for a mapping parameter of an
            // undeclared family.
            if (config == configs.end())
            {
                CLog::GetInstance().Log(kCategory, CLog::kError, "Couldn't find parameter ", key,
                                        " in the list of mapped parameters for instrument ",
                                        JuceCorvaneLib::GetInstrumentTableName(static_cast<uint32_t>(instrumentId)), ".");
                return;
            }
            // The source keeps a pointer to the element inside `configs`, so that vector must
            // neither grow nor be replaced while these sources are in use. In a part the source
            // belongs to the part's own slot; in slot 0 the descriptor says which slot it maps.
            data.sources[id] = MappingSourceInfo{&*config, descriptor.mName, descriptor.mMappingParam,
                                                 descriptor.mMappingCount, slot != 0 ? slot : descriptor.mMappedSlot};
            data.selectors.try_emplace(id);
        });

    // An effect may have no mappable parameters, so the log below is skipped for it. The range
    // test comes first because the table is only asked about indices it covers.
    const bool effect = instrumentId >= 0 && static_cast<uint32_t>(instrumentId) < kMappingInstrumentCount &&
                        JuceCorvaneLib::GetInstrumentInfo(static_cast<uint32_t>(instrumentId)).category ==
                            JuceCorvaneLib::kCategoryEffect;
    if (data.sources.empty() && !effect)
        CLog::GetInstance().Log(kCategory, CLog::kError, "InitMappableParameters : Couldn't find any mappable parameters.");
}

// ---- Start-up and shut-down -------------------------------------------------------------------

std::vector<ParamId> ParamMappingMgr::GetWatchedControlParams()
{
    // Init and Terminate both call this, so what is attached at start-up is also what is detached
    // at the end.
    std::vector<ParamId> ids;
    for (uint32_t kind : {kReservedMidiAssign, kReservedMidiControllerName})
        if (const std::optional<ParamId> id = mController->GetReservedInternalParamId(kind, 0))
            ids.push_back(*id);
    for (uint32_t kind = kMandatoryMapAssignModeOn; kind <= kMandatoryCurrentMapAssignTarget; ++kind)
        if (const std::optional<ParamId> id = mController->GetMandatoryParamId(kind, 0))
            ids.push_back(*id);
    // Only the first tab parameter is looked up; the two others are taken to be the next ids and
    // may not exist. That is why Init expects std::out_of_range when attaching.
    if (const std::optional<ParamId> first = mController->GetMandatoryParamId(kMandatoryControllerTabSelect1, 0))
        for (int32_t offset = 0; offset < 3; ++offset)
            ids.push_back(*first + offset);
    return ids;
}

bool ParamMappingMgr::Init(IPresetManager* presetManager, int32_t instrumentId)
{
    // The preset manager pointer doubles as the mark of a finished Init. Terminate resets it,
    // after which Init can run again.
    if (mPresetManager)
        return true;
    mPresetManager = presetManager;
    // Both sets are numbered because SwapSlotData exchanges whole tables, so a staging table can
    // become the current one and the reverse.
    for (auto* tables : {&mSlots, &mStagingSlots})
    {
        (*tables)[0].slot = 0;
        (*tables)[0].instrumentId = instrumentId;
        (*tables)[1].slot = 1;
        (*tables)[2].slot = 2;
    }

    InitMacroParameters(mStagingSlots[0], 0, instrumentId, MacroCount());
    // Must run between the two table builds: the sources are matched against mFamilyConfigs and
    // keep pointers into it, while the macro lists need no configuration.
    const bool loaded = LoadConfig();
    InitMappableParameters(mStagingSlots[0], 0, instrumentId, mFamilyConfigs);

    for (ParamId id : GetWatchedControlParams())
    {
        // Caught per id, so one missing parameter does not keep the following ones from being
        // watched.
        try
        {
            mController->AttachParamAction(id, this);
        }
        catch (const std::out_of_range&)
        {
            // An id after "ControllerTabSelect1" the instrument does not have.
        }
    }
    return loaded;
}

void ParamMappingMgr::Terminate()
{
    // Clearing writes mapping parameters through the controller and may call the macro panel, so
    // both must still be usable at this point.
    for (uint32_t slot = 0; slot < 3; ++slot)
        ClearSlot(slot, false);
    // The staging tables keep the registrations of the tables they replaced.
    for (SlotMappingData& data : mStagingSlots)
    {
        for (const auto& [id, ref] : data.mappingRefs)
            Detach(id);
        for (int32_t id : data.listenedTargets)
            Detach(id);
        data.mappingRefs.clear();
        data.listenedTargets.clear();
    }
    for (ParamId id : GetWatchedControlParams())
        Detach(id);
    // Reopens the guard at the top of Init.
    mPresetManager = nullptr;
}

void ParamMappingMgr::Detach(ParamId id)
{
    // Ids that are not registered are skipped, which lets callers pass lists that overlap or were
    // partly detached before.
    if (IsRegisteredFor(id))
        mController->DetachParamAction(id, this);
}

void ParamMappingMgr::RemoveBaseValue(int32_t id)
{
    // A target may have an entry in either list, so both are searched. Nothing is published here.
    for (BaseValueList* list : {&mBaseValues, &mMacroOffsets})
        std::erase_if(*list, [id](const std::pair<int32_t, float>& entry) { return entry.first == id; });
}

// ---- Slot initialisation ----------------------------------------------------------------------

std::pair<int32_t, int32_t> ParamMappingMgr::ResolveFamily(const std::string& key, int32_t slot,
                                                          FamilyKindCache& cache) const
{
    // The two pools need no declaration in the mapping files; they are shared and belong to slot 0
    // whatever slot is being built.
    if (key == kMappedPoolName || key == kHardwareMappedPoolName)
        return {MappingKindShared, 0};
    if (const auto cached = cache.find(key); cached != cache.end())
        return cached->second;
    const auto config = std::find_if(mFamilyConfigs.begin(), mFamilyConfigs.end(),
                                     [&](const MappingFamilyConfig& entry) { return entry.name == key; });
    if (config == mFamilyConfigs.end())
        THROW_CEXCEPTION("Can't find mapping family " + key);
    // A destination of "current" becomes the slot being built: for slot 2 the answer holds 2, for
    // slot 1 it holds 1. A cache is therefore valid for one slot only, and InitializeSlot makes a
    // new one per call.
    const std::pair<int32_t, int32_t> answer{
        config->kind, config->destinationSlot == kDestinationSlotCurrent ? slot : config->destinationSlot};
    cache.emplace(key, answer);
    return answer;
}

void ParamMappingMgr::AddMappingParam(SlotMappingData& data, uint32_t slot, ParamId id,
                                      const ParamDescriptor& descriptor, FamilyKindCache& cache,
                                      std::vector<ParamId>& attached)
{
    const int32_t s = static_cast<int32_t>(slot);
    const std::string key(GetFamilyKey(descriptor.mName));
    MappingFamily& family = data.families[key];
    // Appended before the family is resolved, which may throw; the catch in InitializeSlot then
    // empties the families.
    family.mappingIds.push_back(id);
    const auto [kind, destination] = ResolveFamily(key, s, cache);
    family.kind = kind;
    // Entries of shared families are neither watched nor referenced here; they only take their
    // place in the lists.
    if (kind != MappingKindShared)
    {
        if (!IsRegisteredFor(id))
        {
            mController->AttachParamAction(id, this);
            // Only registrations made by this call are noted, so a failed build does not detach an
            // id that was already registered, for instance through the current tables.
            attached.push_back(id);
        }
        // The position is that of the id just appended: the third mapping parameter of a family
        // gets 2.
        data.mappingRefs[id] = MappingParamRef{key, static_cast<int64_t>(family.mappingIds.size() - 1), s, destination};
    }
    int32_t owner = -1;
    const auto ownerIn = [&](const SlotMappingData& tables) {
        for (const auto& [sourceId, source] : tables.sources)
            if (SourceOwnsMappingParam(source, descriptor.mName, s))
                return sourceId;
        return -1;
    };
    // The tables being built come first, then the current tables of the other slots. The current
    // table of this same slot is left out because it is the one to be replaced.
    owner = ownerIn(data);
    for (uint32_t other = 0; owner == -1 && other < 3; ++other)
        if (other != slot)
            owner = ownerIn(mSlots[other]);
    // Appended even when no source was found, as -1, so that owners stays aligned with mappingIds.
    family.owners.push_back(owner);
}

void ParamMappingMgr::AddEntryParam(SlotMappingData& data, uint32_t slot, ParamId id,
                                    const ParamDescriptor& descriptor, FamilyKindCache& cache)
{
    const int32_t s = static_cast<int32_t>(slot);
    static constexpr unsigned kEntryRoles[] = {kRoleMappingAmountParam,     kRoleMappingAmountEnvParam,
                                               kRoleMappingBaseValueParam,  kRoleMappingTotalValueParam,
                                               kRoleMappingMinValueParam,   kRoleMappingMaxValueParam};
    // The first matching role in the order of kEntryRoles decides, so a descriptor with several of
    // these roles is filed once.
    const auto role = std::find_if(std::begin(kEntryRoles), std::end(kEntryRoles),
                                   [&](unsigned bit) { return descriptor.HasMappingRole(bit); });
    if (role == std::end(kEntryRoles))
        return;

    const MappingSourceInfo* owner = nullptr;
    const auto ownerIn = [&](const SlotMappingData& tables) -> const MappingSourceInfo* {
        for (const auto& [sourceId, source] : tables.sources)
            if ((source.slot < 0 || source.slot == s) && source.name == descriptor.mMappableParam)
                return &source;
        return nullptr;
    };
    // A source matches by name when its slot is negative, meaning any slot, or equal to this one.
    // A slot 0 source mapped to slot 1 is thus found for part 1 but not for part 2.
    owner = ownerIn(data);
    for (uint32_t other = 0; !owner && other < 3; ++other)
        if (other != slot)
            owner = ownerIn(mSlots[other]);
    // An entry parameter whose source is unknown is left out silently, as there is no family to
    // file it in.
    if (!owner || !owner->familyConfig)
        return;

    const std::string& name = owner->familyConfig->name;
    MappingFamily& family = data.families[name];
    family.kind = ResolveFamily(name, s, cache).first;
    // Each id is appended to the list of its role, so its position comes from the descriptor order
    // alone.
    switch (*role)
    {
    case kRoleMappingAmountParam: family.amountIds.push_back(id); break;
    case kRoleMappingBaseValueParam: family.baseIds.push_back(id); break;
    case kRoleMappingTotalValueParam: family.totalIds.push_back(id); break;
    case kRoleMappingMinValueParam: family.minIds.push_back(id); break;
    case kRoleMappingMaxValueParam: family.maxIds.push_back(id); break;
    case kRoleMappingAmountEnvParam: AddEnvelopeParam(family, name, id, descriptor); break;
    default: break;
    }
}

void ParamMappingMgr::AddEnvelopeParam(MappingFamily& family, const std::string& name, ParamId id,
                                       const ParamDescriptor& descriptor)
{
    // The first envelope parameter sets the number of points for the whole family, from the number
    // of texts in its item list.
    if (family.envelopes.empty())
        family.envelopeSteps = descriptor.GetItemList().texts.size();
    if (family.envelopes.empty() || family.envelopes.back().IsFull())
    {
        MappingEnvelope envelope;
        envelope.steps = family.envelopeSteps;
        family.envelopes.push_back(envelope);
    }
    MappingEnvelope& envelope = family.envelopes.back();
    ++envelope.added;
    // Parameters are told apart by order only: the count, then every x, then every y. With 5 steps
    // the first is the count, the next five are x and the five after them y, so reordering the
    // descriptors would mix up the points.
    if (envelope.countParam == -1)
        envelope.countParam = id;
    else if (envelope.xCount < envelope.steps)
    {
        // The arrays have a fixed size, so this check has to precede the write. With 40 steps the
        // first 32 x parameters are stored and the next one throws.
        if (envelope.xCount == kMaxEnvelopePoints)
            THROW_CEXCEPTION("Envelope of mapping family " + name + " has more than 32 points");
        envelope.xParams[envelope.xCount++] = id;
    }
    else if (envelope.yCount < envelope.steps)
    {
        if (envelope.yCount == kMaxEnvelopePoints)
            THROW_CEXCEPTION("Envelope of mapping family " + name + " has more than 32 points");
        envelope.yParams[envelope.yCount++] = id;
    }
}

void ParamMappingMgr::CopyHardwarePoolLists(SlotMappingData& data)
{
    // Reads the current tables of slot 0, not its staging ones, so slot 0 must have been swapped
    // in before a part is built; otherwise the part's pool lists end up empty.
    const auto current = mSlots[0].families.find(std::string(kHardwareMappedPoolName));
    MappingFamily& pool = data.families[std::string(kHardwareMappedPoolName)];
    if (current != mSlots[0].families.end())
    {
        pool.totalIds = current->second.totalIds;
        pool.minIds = current->second.minIds;
        pool.maxIds = current->second.maxIds;
    }
    else
    {
        pool.totalIds.clear();
        pool.minIds.clear();
        pool.maxIds.clear();
    }
}

void ParamMappingMgr::SizeFamilyLists(SlotMappingData& data)
{
    for (auto& [name, family] : data.families)
    {
        // Has to come before the resizing, which would give both lists the same length and hide
        // the difference.
        if (family.amountIds.size() != family.envelopes.size())
            THROW_CEXCEPTION("Inconsistency between macro amount and envelopes size");
        // The mapping parameters set the number of entries. A family with 8 of them and no amounts
        // or envelopes passes the check and gets eight amounts of -1; every target also starts as
        // -1, unassigned.
        const size_t count = family.mappingIds.size();
        family.amountIds.resize(count, -1);
        family.targets.resize(count, -1);
        family.baseIds.resize(count, -1);
        family.totalIds.resize(count, -1);
        family.envelopes.resize(count);
    }
}

bool ParamMappingMgr::InitializeSlot(uint32_t slot, int32_t instrumentId, uint32_t recordInstrumentId)
{
    CTiming timing("ParamMappingMgr::InitializeSlot");
    if (slot > 2)
        return false;
    if (slot == 0 && instrumentId == 0)
        instrumentId = JuceCorvaneLib::kProductInstrumentId;
    const int32_t s = static_cast<int32_t>(slot);
    // Families are read from the instrument of the slot record, while macros and sources come from
    // `instrumentId`; the two differ only when a record instrument is given.
    const uint32_t described = recordInstrumentId != 0 ? recordInstrumentId : static_cast<uint32_t>(instrumentId);

    mCurrentSlot = slot;
    SlotMappingData& data = mStagingSlots[slot];
    data.families.clear();

    bool result = true;
    // Slot 0 is left out because Init has already built its macros and sources. A failed macro
    // count is returned at the end but does not stop the build.
    if (slot != 0)
    {
        result = InitMacroParameters(data, s, instrumentId, MacroCount());
        InitMappableParameters(data, s, instrumentId, mFamilyConfigs);
    }

    std::vector<ParamId> attached;
    try
    {
        FamilyKindCache cache;
        const InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(described);
        ForEachDescriptor(table, s, [&](ParamId id, const ParamDescriptor& descriptor) {
            // Looks only at the descriptors of this slot; sources in other slots are found through
            // the current tables, so those should be in place first.
            if (descriptor.HasMappingRole(kRoleMappingParam))
                AddMappingParam(data, slot, id, descriptor, cache, attached);
            else
                AddEntryParam(data, slot, id, descriptor, cache);
        });
        // Done before the sizing so that the copied total list is fitted to the part's own entry
        // count.
        if (slot != 0)
            CopyHardwarePoolLists(data);
        SizeFamilyLists(data);
    }
    catch (...)
    {
        // A swap must never install families whose lists are out of step.
        data.families.clear();
        // Cleared with the families because each reference names a family and a position in it.
        data.mappingRefs.clear();
        for (ParamId id : attached)
            Detach(id);
        throw;
    }

    // Recorded only after a complete build; after an exception the staging table keeps its earlier
    // instrument id.
    data.instrumentId = instrumentId;
    return result;
}

void ParamMappingMgr::SwapSlotData(uint32_t slot)
{
    if (slot < 3)
    {
        // The replaced tables move to staging together with the records of their registrations.
        // The snapshot is published after the exchange, so it is built from the new tables.
        std::swap(mSlots[slot], mStagingSlots[slot]);
        PublishSnapshot();
    }
}

// ---- Clearing ---------------------------------------------------------------------------------

bool ParamMappingMgr::ClearSlot(uint32_t slot, bool clearMainMacros)
{
    if (slot > 2)
        return true;
    if (mMacroPanel)
        mMacroPanel->OnSlotCleared(slot);
    SlotMappingData& data = mSlots[slot];
    // The slot's selectors show nothing until its tables are loaded again; they stay registered.
    for (const auto& [source, selectors] : data.selectors)
        for (IParamSelectorView* selector : std::vector<IParamSelectorView*>(selectors))
        {
            // The loop runs over a copy of the list, so a selector that joins or leaves during
            // these calls does not upset the iteration.
            selector->SetText("");
            selector->Repaint();
        }
    for (int32_t id : data.listenedTargets)
    {
        Detach(id);
        RemoveBaseValue(id);
    }
    for (const auto& [id, ref] : data.mappingRefs)
        Detach(id);
    // Sources, selectors and the instrument id stay. With the families gone, the loop below only
    // meets entries of the other slots, so `clearMainMacros` has no effect when slot 0 itself is
    // cleared.
    data.mappingRefs.clear();
    data.listenedTargets.clear();
    data.families.clear();
    data.macroIds.clear();
    data.macroNameIds.clear();
    data.macroNames.clear();

    for (SlotMappingData& tables : mSlots)
    {
        for (auto& [name, family] : tables.families)
            for (size_t entry = 0; entry < family.mappingIds.size(); ++entry)
            {
                const int32_t owner = entry < family.owners.size() ? family.owners[entry] : -1;
                // This is the id as stored, without a slot offset added; -1 means unassigned and
                // is skipped below.
                const int32_t stored = RawMappingValue(*mController, family.mappingIds[entry]);
                // True for an entry of slot 0 whose owner is a macro. Such an entry is cleared
                // whichever slot it targets.
                const bool main = clearMainMacros && tables.slot == 0 && owner != -1 &&
                                  IsMacroDescriptor(mController->GetParamDescriptor(owner));
                uint32_t storedSlot = 0;
                if (stored != -1 && mParamDescProxy->GetSlotIdFromParamId(stored, storedSlot) &&
                    (storedSlot == slot || main))
                {
                    WriteMappingParam(family.mappingIds[entry], kDestinationSlotAny, -1, family,
                                      static_cast<uint32_t>(entry));
                    // The former target of a main macro keeps its value, now as its base.
                    if (const float current = mController->GetParamValue(stored); main && current >= 0.0f)
                    {
                        // Runs after the entry was cleared, so its contribution no longer counts.
                        // A target standing at 0.7 that nothing else drives keeps 0.7 as its base.
                        ParamValue value;
                        value.SetFloat(current);
                        OnTargetChanged(2, stored, value);
                    }
                }
            }
        for (auto it = tables.listenedTargets.begin(); it != tables.listenedTargets.end();)
        {
            // Other slots may listen to parameters of the cleared slot; those watches and base
            // values go too. The erase returns the next element, hence no increment in this
            // branch.
            if (GetSlotFromParamId(*it) == slot)
            {
                Detach(*it);
                RemoveBaseValue(*it);
                it = tables.listenedTargets.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    // Needed even if entries were cleared above, since families and watches may have changed
    // without any mapping parameter being written.
    PublishSnapshot();
    return true;
}

void ParamMappingMgr::WriteMappingParam(ParamId mappingParam, int32_t targetSlot, int32_t target,
                                        MappingFamily& family, std::optional<uint32_t> position)
{
    // Set before the slot check, so a rejected write also raises the flag.
    mMappingsChanged.exchange(true);
    int32_t stored = target;
    if (target != -1 && targetSlot != kDestinationSlotAny && targetSlot != 0)
    {
        uint32_t slot = 0;
        // A part's entry accepts a target of its own slot or of slot 0. For slot 2 a target of
        // slot 1 is refused, and neither the parameter nor the family changes.
        if (!mParamDescProxy->GetSlotIdFromParamId(target, slot) ||
            (static_cast<int32_t>(slot) != targetSlot && slot != 0))
        {
            CLog::GetInstance().Log(kCategory, CLog::kError, "Can't set mapping: paramid ", target,
                                    " doesn't belong to slot ", targetSlot);
            return;
        }
        // Stored relative to the slot: for slot 1, an id of kParamIdSlotStride plus 40 is stored
        // as 40. A slot 0 target loses nothing.
        stored = target - static_cast<int32_t>(slot * kParamIdSlotStride);
    }
    if (!position)
    {
        const auto found = std::find(family.mappingIds.begin(), family.mappingIds.end(), mappingParam);
        if (found != family.mappingIds.end())
            position = static_cast<uint32_t>(found - family.mappingIds.begin());
    }
    // The family keeps the full id although the parameter may hold the relative one. It is set
    // before SetParam, so a notification raised by that call finds the new target. An unknown
    // position skips this step and the parameter is still written.
    if (position && *position < family.targets.size())
        family.targets[*position] = target;
    ParamValue value;
    // Four raw bytes, the form RawMappingValue reads back; clearing an entry stores -1.
    value.SetData(reinterpret_cast<const uint8_t*>(&stored), sizeof(stored));
    mController->SetParam(OriginCode(EditOrigin::kEdit), mappingParam, value);
    PublishSnapshot();
}

} // namespace Corvane::WrapperLib
