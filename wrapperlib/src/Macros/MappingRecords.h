#pragma once

// The records of the macro and parameter-mapping system: what the mapping files declare
// (family configurations, destinations with their conditions, the per-instrument display,
// naming and linking data, default macros) and the per-slot tables built from the instrument's
// descriptors (families, sources, mapping-parameter references). Mapping records use -1 (or
// -1.0) for "unset".

#include "wrapperlib/src/Params/ParamId.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib
{

class IParamSelectorView;

/// Number of rows of the instrument table; per-instrument arrays have this many entries.
inline constexpr uint32_t kMappingInstrumentCount = JuceCorvaneLib::kInstrumentCount;
/// Points per envelope axis a family can hold.
inline constexpr size_t kMaxEnvelopePoints = 32;
/// Steps a destination range may declare (32 points).
inline constexpr size_t kMaxEnvelopeSteps = 31;
/// Names of the two shared pools, which have no configuration entry.
inline constexpr std::string_view kMappedPoolName = "__Mapped__";
inline constexpr std::string_view kHardwareMappedPoolName = "__HW_Mapped__";

/// How a family's default targets are paged.
enum MappingKind : int32_t
{
    MappingKindDefault = 0,       ///< one page of default targets
    MappingKindPerInstrument = 1, ///< pages indexed by the instrument id of the slot
    MappingKindPerSlot = 2,       ///< pages indexed by the slot
    MappingKindShared = 3,        ///< the pools "__Mapped__" and "__HW_Mapped__"
};

/// Destination slot values of a family configuration.
inline constexpr int32_t kDestinationSlotCurrent = -1; ///< "current": the slot being initialised
inline constexpr int32_t kDestinationSlotAny = -2;     ///< "any": the stored value is the id

// ---- Destination lists -----------------------------------------------------------------------

/// The value range of a destination or condition: formula texts (evaluated by the slot loader),
/// empty when absent, and the envelope steps.
struct MappingRange
{
    std::string min;
    std::string max;
    std::string envYMin;
    std::string envXMid;
    std::string envYMid;
    std::string envYMax;
    std::vector<std::string> envSteps; ///< "env_step1", "env_step2", ...; at most 31
};

/// One condition of a destination: which parameter to choose from the live values of others.
struct MappingCondition
{
    std::string ifParam; ///< the tested parameter, or "1" for a condition that always holds
    float value = -1.0f;
    float greaterThan = -1.0f;
    float lessThan = -1.0f;
    float discreteValue = -1.0f;
    float notDiscreteValue = -1.0f;
    bool sampleActive = false;
    std::string param;       ///< chosen when the condition holds
    std::string displayName;
    std::string andIf;       ///< a second tested parameter, empty when none
    float andDiscreteValue = -1.0f;
    float andNotDiscreteValue = -1.0f;
    float andValue = -1.0f;
    float andNotValue = -1.0f;
    float andGreaterThan = -1.0f;
    float andLessThan = -1.0f;
    std::string and2If;      ///< a third tested parameter, empty when none
    float and2Value = -1.0f;
    float and2NotValue = -1.0f;
    float and2DiscreteValue = -1.0f;
    float and2NotDiscreteValue = -1.0f;
    std::string elseParam;   ///< chosen when the condition fails, empty when none
    std::string elseDisplayName;
    MappingRange range;      ///< the range used when this condition chooses a parameter
};

/// The parameter used instead of a destination's name while a given controller is connected.
struct MappingLayout
{
    std::string controllerName;
    std::string paramName;
};

/// One default target ("dest" element).
struct MappingDestination
{
    std::string name;
    std::string displayName;
    std::string displayParamName;
    bool selectable = true;
    MappingRange range;
    std::vector<MappingCondition> conditions;
    std::vector<MappingLayout> layouts;

    /// A destination with at least one envelope step.
    bool IsDiscrete() const noexcept { return !range.envSteps.empty(); }
};

/// What a destination resolves to with the current parameter values.
struct ResolvedDestination
{
    std::string paramName;
    MappingRange range;
};

/// A "link" rule: a change of `name` drives linked parameters.
struct DependentParamRule
{
    std::string name;
    std::string linkedParam;
    float linkedValue = 0.0f;
    float linkedIfValue = -1.0f;
    std::string linkedParam2;
    float linkedValue2 = 1.0f;
    float linkedIfValue2 = -1.0f;
};

/// A "names" entry: the parameter whose data holds the display name of `name`.
struct ParamNameOverride
{
    std::string name;
    std::string displayParamName;
};

/// A "display" rule: the display name of `param`, optionally only while the discrete
/// parameter `condParam` stands at `condDiscreteValue`.
struct ParamDisplayRule
{
    std::string param;
    std::string displayName;
    std::string condParam;
    int32_t condDiscreteValue = 0;
};

/// A default macro of an instrument ("macro" element).
struct DefaultMacro
{
    std::vector<MappingDestination> destinations;
    std::string name;
    std::string displayParamName;
};

/// A family as the mapping files declare it (or as generated for a macro).
struct MappingFamilyConfig
{
    std::string name;     ///< the family key
    int32_t kind = MappingKindDefault;
    std::vector<std::vector<MappingDestination>> pages;
    bool defaultMapping = true;
    std::array<std::string, 3> slotPrefixes;
    int32_t index = -1;   ///< block repetition, or the macro's 0-based index
    int32_t destinationSlot = kDestinationSlotCurrent;
};

// ---- Slot tables -----------------------------------------------------------------------------

/// The amount curve of one entry: a count parameter, then `steps` x and `steps` y points.
struct MappingEnvelope
{
    int32_t countParam = -1;
    std::array<int32_t, kMaxEnvelopePoints> xParams{};
    uint64_t xCount = 0;
    std::array<int32_t, kMaxEnvelopePoints> yParams{};
    uint64_t yCount = 0;
    uint64_t added = 0; ///< parameters added so far
    uint64_t steps = 0; ///< points per axis this envelope was built with

    bool IsFull() const noexcept { return added >= 2 * steps + 1; }
};

/// One family of one slot; every list is indexed by the family entry, in descriptor order.
struct MappingFamily
{
    std::vector<int32_t> mappingIds;
    std::vector<int32_t> targets;
    std::vector<int32_t> owners;
    std::vector<int32_t> amountIds;
    std::vector<int32_t> baseIds;
    std::vector<int32_t> totalIds;
    std::vector<int32_t> minIds;
    std::vector<int32_t> maxIds;
    std::vector<MappingEnvelope> envelopes;
    uint64_t envelopeSteps = 0;
    std::set<std::string> labels;
    int32_t kind = MappingKindDefault;
};

/// A source (macro, hardware control or single-mapping parameter) of a slot.
struct MappingSourceInfo
{
    const MappingFamilyConfig* familyConfig = nullptr; ///< entry of the manager's configurations
    std::string name;
    std::string mappingParam;
    uint64_t nbMapping = 1;
    int32_t slot = -1; ///< slots 1 and 2: the slot; slot 0: "mapped_slot" (-1: the current slot)
};

/// Where the entry of one mapping parameter lives.
struct MappingParamRef
{
    std::string familyKey;
    int64_t index = -1;
    int32_t slot = -1;
    int32_t destinationSlot = kDestinationSlotCurrent;
};

/// An item of the mapping listing.
struct MappingListItem
{
    int32_t sourceId = -1;
    int32_t targetId = -1;
    int32_t secondTargetId = -1;
    int32_t position = -1;
};

/// The tables of one slot.
struct SlotMappingData
{
    int32_t slot = 3;         ///< 0 .. 2; 3 while not assigned
    int32_t instrumentId = 0; ///< 0 when none
    bool selectButtonHeld = false;
    std::map<std::string, MappingFamily> families;
    std::vector<int32_t> macroIds;
    std::vector<int32_t> macroNameIds;
    std::vector<std::string> macroNames;
    std::unordered_map<int32_t, MappingSourceInfo> sources;
    std::map<int32_t, std::vector<IParamSelectorView*>> selectors; ///< not owned
    std::set<int32_t> listenedTargets;
    std::unordered_map<int32_t, MappingParamRef> mappingRefs;
};

/// Entries that may drive one target.
inline constexpr size_t kMaxDrivingMappings = 36;

/// One family entry that drives a given target.
struct DrivingMapping
{
    int32_t source = -1;
    float overrideSourceValue = -1.0f; ///< -1.0: use the source's live value
    int32_t baseParam = -1;
    int32_t totalParam = -1;
    int32_t minParam = -1;
    int32_t maxParam = -1;
    int32_t amountParam = -1; ///< -1 for the entry of a single-mapping source
    MappingEnvelope envelope;
};

/// The entries driving one target; at most kMaxDrivingMappings.
using DrivingMappingList = std::vector<DrivingMapping>;

/// A target's base-value pairs: {target id, base value}.
using BaseValueList = std::vector<std::pair<int32_t, float>>;
/// The stored value of `id`, or `value` after appending {id, value}.
float FindOrAddBaseValue(BaseValueList& list, int32_t id, float value);
/// Overwrites the stored value of `id` or appends {id, value}.
void SetBaseValueInList(BaseValueList& list, int32_t id, float value);

// ---- Names -----------------------------------------------------------------------------------

/// The name without its trailing decimal digits; a name of digits only, or empty, is its own key.
std::string_view GetFamilyKey(std::string_view name) noexcept;
/// The value of the digits after the key; 0 when there are none (saturates on overflow).
uint64_t GetFamilyNumber(std::string_view name) noexcept;
/// Whether a source owns the mapping parameter `paramName` of slot `paramSlot`.
bool SourceOwnsMappingParam(const MappingSourceInfo& source, std::string_view paramName, int32_t paramSlot) noexcept;
/// "Macro" + (n + 1) + "_Mapped".
std::string MacroFamilyName(size_t macroIndex);
/// The family of macro n (0-based) of the slot data, or null.
const MappingFamily* FindMacroFamily(const SlotMappingData& data, size_t macroIndex);
MappingFamily* FindMacroFamily(SlotMappingData& data, size_t macroIndex);

} // namespace Corvane::WrapperLib
