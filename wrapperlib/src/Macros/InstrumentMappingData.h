#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Macros/MappingRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{
class IParamManager;
class InstrumentParamDescProxy;
} // namespace Corvane

namespace Corvane::WrapperLib
{

/// Limits that keep a broken or hostile mapping file from turning into huge allocations or
/// endless loops; far above what a real configuration declares. Every overrun throws
/// CException naming the attribute (or the record count) and the limit.
struct MappingReadLimits
{
    static constexpr uint32_t kMaxBlockRepetitions = 1024; ///< "nbblock"
    static constexpr int64_t kMaxLoopLength = 1024;       ///< "to" - "from" + 1 of a "for"
    static constexpr uint32_t kMaxSlotId = 63;            ///< "id" of a "slot"
    static constexpr int kMaxBlockNesting = 16;           ///< blocks inside blocks
    static constexpr uint64_t kMaxFileSize = 16u << 20;   ///< bytes of one mapping file
    static constexpr uint64_t kMaxRecords = 1u << 18;     ///< families, destinations, conditions, rules

    /// Counts `count` more records; throws when the whole load goes beyond kMaxRecords.
    void Count(uint64_t count = 1);

    uint64_t records = 0;
};

/// The display, naming and linking data of one instrument, read from the mapping files.
class ParamMappingInstrumentData
{
public:
    /// Fills `destinations` from the "dest" children of `list` and replaces the four lists of
    /// this data from its other children. True when at least one destination was read.
    bool LoadDefaultParams(const XmlNode* list, std::vector<MappingDestination>& destinations,
                           MappingReadLimits* limits = nullptr);

    std::vector<DependentParamRule> dependentRules;
    std::vector<ParamNameOverride> nameOverrides;
    std::vector<ParamDisplayRule> displayRules;
    std::vector<std::string> bipolarParams;
};

/// Reads the range attributes of an element into `range`; present ones replace the fields,
/// steps are appended. Throws beyond 31 steps.
void ReadMappingRange(const XmlNode* element, MappingRange& range);

/// Reads the condition attributes of an element (range pre-set by the caller), replacing
/// "IDX2" by idx2 and then "IDX" by idx in the parameter texts (-1: no replacement). True when
/// the element forms a valid condition.
bool ParseMappingCondition(const XmlNode* element, MappingCondition& condition, int32_t idx, int32_t idx2);

/// The parameter a destination stands for with the current values of slot `slot` of the
/// instrument. Never fails: an unknown name is logged and the destination's own name stands.
ResolvedDestination ResolveMappingDestination(const MappingDestination& destination, uint32_t instrumentId,
                                              uint32_t slot, IParamManager& params,
                                              const InstrumentParamDescProxy& proxy);

/// The first rule for `name` whose condition (if any) holds with the current values; none
/// when no rule matches.
std::optional<ParamDisplayRule> FindParamDisplayRule(const std::vector<ParamDisplayRule>& rules,
                                                     const std::string& name, uint32_t instrumentId,
                                                     uint32_t slot, IParamManager& params);

} // namespace Corvane::WrapperLib
