/*
 * Rebuilds a zone's scaled rectangle from its unscaled one, so repeated calls with different
 * factors do not add up rounding errors.
 */
#include "jucecorvanelib/src/Tutorials/TutoZone.h"

#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

void TutoZone::Scale(float factor)
{
    const float x = static_cast<float>(bounds.getX()) * factor;
    const float y = static_cast<float>(bounds.getY()) * factor;
    const float w = static_cast<float>(bounds.getWidth()) * factor;
    const float h = static_cast<float>(bounds.getHeight()) * factor;

    // The edges are rounded, not the size: x 3 and w 4 at factor 1.5 span 4.5 to 10.5, so left is
    // 4, right 11 and the width 7, where rounding the width alone would give 6.
    const std::int32_t left = SaturateToInt32(std::floor(x));
    const std::int32_t top = SaturateToInt32(std::floor(y));
    const std::int32_t right = SaturateToInt32(std::ceil(x + w));
    const std::int32_t bottom = SaturateToInt32(std::ceil(y + h));
    // Edges at opposite ends of the range are 2^32 apart: the difference is taken in 64 bits.
    scaledBounds = Rect(left, top,
                        SaturateToInt32(static_cast<double>(static_cast<std::int64_t>(right) - left)),
                        SaturateToInt32(static_cast<double>(static_cast<std::int64_t>(bottom) - top)));
}

} // namespace Corvane::JuceCorvaneLib
