#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::test
{

/// What the rivoz processor reports for one module-parameter index once it is constructed:
/// its full name and the mapping its parameter ends up with (after every re-ranging that
/// the owning containers do at construction).
struct IndexMapEntry
{
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kLinear = 1;
    static constexpr int32_t kExponential = 4;
    static constexpr int32_t kBipolarExponential = 5;
    static constexpr int32_t kStepped = 18; ///< min..max in steps of 1
    static constexpr int32_t kCopied = 19;  ///< the engine noise-level table mapping

    std::string name;
    int32_t kind = kNone;
    float min = 0.0f;
    float max = 1.0f;
    float order = 1.0f;
};

/// The 285 entries, index 0 to 284, written out from the module descriptions (reference data
/// for tests of the real processor as well as of the module framework).
const std::vector<IndexMapEntry>& RivozIndexMapOracle();

} // namespace Corvane::test
