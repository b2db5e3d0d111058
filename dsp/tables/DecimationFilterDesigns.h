#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace Corvane::dsp
{

/// One IIR low-pass as a cascade of second-order sections:
/// gain × Π (1 + b·z^-1 + z^-2) / (1 + a1·z^-1 + a2·z^-2).
struct DecimationFilterDesign
{
    float gain = 1.0f;                ///< overall factor, applied once
    std::vector<float> numerators;    ///< b of each section
    std::vector<float> denominators;  ///< a1 then a2 of each section
    int32_t sectionCount = 0;
};

/// Chebyshev type-I low-passes (1 dB ripple, gain 1 at DC, all zeros at Nyquist) of the
/// convolution reverb's rate reducers, by reduction factor: exactly the keys 2, 4, 6, 8.
/// Built at load, never modified.
extern const std::map<int32_t, DecimationFilterDesign> DecimationFilterDesigns;

/// The design of `factor`; any other factor than 2, 4, 6 or 8 raises std::out_of_range
/// "invalid unordered_map<K, T> key".
const DecimationFilterDesign& GetDecimationFilterDesign(int32_t factor);

} // namespace Corvane::dsp
