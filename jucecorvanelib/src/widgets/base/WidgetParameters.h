#pragma once

// The parameter list of a widget element with a main parameter and further ones.

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include <cstdint>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The widget's parameters in order: the main parameter ("param", when set and not already
/// first), then the listed ones ("multiple_params"). Only -1 means unset: internal parameters
/// have negative ids.
inline std::vector<std::int32_t> MainThenListedIds(const DeclarativeUI::ParametersAttributes& attributes)
{
    std::vector<std::int32_t> ids = attributes.mParamIds;
    if (attributes.mParamId != -1 && (ids.empty() || ids.front() != attributes.mParamId))
        ids.insert(ids.begin(), attributes.mParamId);
    return ids;
}

} // namespace Corvane::JuceCorvaneLib
