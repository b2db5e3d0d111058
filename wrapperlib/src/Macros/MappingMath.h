#pragma once

// The small arithmetic the live and the offline mapping computations share.

#include "wrapperlib/src/Macros/MappingRecords.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Corvane::WrapperLib
{

/// A target's final value: the sum limited to 0 .. 1 (not-a-number gives 0).
inline float ComposeMappedValue(float sum) noexcept
{
    if (!(sum >= 0.0f))
        return 0.0f;
    return sum > 1.0f ? 1.0f : sum;
}

/// Active segments of an envelope: trunc(xCount x count value) limited to 0 .. xCount - 1.
inline uint64_t ActiveSegmentCount(const MappingEnvelope& envelope, float countValue) noexcept
{
    if (envelope.xCount == 0 || envelope.countParam == -1)
        return 0;
    const double scaled = std::trunc(static_cast<double>(envelope.xCount) * countValue);
    if (!(scaled > 0.0))
        return 0;
    return std::min<uint64_t>(static_cast<uint64_t>(std::min(scaled, static_cast<double>(envelope.xCount - 1))),
                              kMaxEnvelopePoints - 1);
}

/// One entry's contribution: the envelope applied to source value `c` (straight segments, the
/// start value for a boolean target, the end value at exactly 1.0), times the bipolar amount
/// of `amountValue`. `valueOf` reads a parameter's normalised value.
template <typename ValueOf>
float EntryContribution(float c, float amountValue, const MappingEnvelope& envelope, bool boolean, ValueOf&& valueOf)
{
    const float amount = 2.0f * (amountValue - 0.5f);
    float e = c;
    const uint64_t n = envelope.countParam == -1 ? 0 : ActiveSegmentCount(envelope, valueOf(envelope.countParam));
    for (uint64_t k = 0; k < n; ++k)
    {
        const float xa = valueOf(envelope.xParams[k]);
        const float xb = valueOf(envelope.xParams[k + 1]);
        if (xa == xb)
            continue;
        const float ya = valueOf(envelope.yParams[k]);
        const float yb = valueOf(envelope.yParams[k + 1]);
        if (xa <= c && c < xb)
            e = boolean ? ya : ya + (yb - ya) * (c - xa) / (xb - xa);
        else if (c == 1.0f && xb == 1.0f)
            e = yb;
    }
    return e * amount;
}

/// A float parameter value.
inline ParamValue MakeFloatValue(float value)
{
    ParamValue result;
    result.SetFloat(value);
    return result;
}

/// The element of a family list, -1 beyond it (an empty list).
inline int32_t EntryAt(const std::vector<int32_t>& list, size_t index) noexcept
{
    return index < list.size() ? list[index] : -1;
}

} // namespace Corvane::WrapperLib
