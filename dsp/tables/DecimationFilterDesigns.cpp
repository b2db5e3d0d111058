/*
 * Keeps the filter coefficients in a constant map and hands out references into it, so a caller
 * gets no copy and may hold the reference for as long as the map lives.
 */
#include "dsp/tables/DecimationFilterDesigns.h"

#include <stdexcept>

namespace Corvane::dsp
{

// Factor 2 at DC: 0.043332368 × (2 + 2)² / (1.48893505 × 0.4656468) gives 1, so the gain belongs
// to exactly these sections.
const std::map<int32_t, DecimationFilterDesign> DecimationFilterDesigns{
    {2, {0.043332368f, {2.0f, 2.0f}, {-0.2672205f, 0.75615555f, -0.88430554f, 0.34995234f}, 2}},
    {4,
     {3.5036232e-06f,
      {2.0f, 2.0f, 2.0f, 2.0f},
      {-1.4821823f, 0.9552273f, -1.5325018f, 0.87365735f, -1.6453247f, 0.80828094f, -1.7362725f, 0.7703785f},
      4}},
    {6,
     {1.4537447e-07f,
      {2.0f, 2.0f, 2.0f, 2.0f},
      {-1.751832f, 0.9684782f, -1.7560645f, 0.911506f, -1.7946229f, 0.8677471f, -1.8284715f, 0.84358454f},
      4}},
    {8,
     {1.5117791e-08f,
      {2.0f, 2.0f, 2.0f, 2.0f},
      {-1.8525579f, 0.97587496f, -1.8437184f, 0.9322393f, -1.8576161f, 0.8991056f, -1.8725399f, 0.88108504f},
      4}},
};

const DecimationFilterDesign& GetDecimationFilterDesign(int32_t factor)
{
    const auto found = DecimationFilterDesigns.find(factor);
    if (found == DecimationFilterDesigns.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return found->second;
}

} // namespace Corvane::dsp
