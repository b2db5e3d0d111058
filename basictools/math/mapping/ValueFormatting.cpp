/*
 * Prints a float as text in three steps: settle the decimal count, round in float at that count,
 * then print the rounded value into a fixed buffer.
 */
#include "basictools/math/mapping/ValueFormatting.h"

#include <cmath>
#include <cstdio>

namespace Corvane
{

namespace
{
constexpr float kZeroThreshold = 1.1920929e-7f;
constexpr size_t kTextBufferSize = 64;
} // namespace

int GetAutomaticDecimals(float absoluteValue) noexcept
{
    // At three decimals these would print as 0.000, so two are enough.
    if (absoluteValue < 0.0005f)
        return 2;
    if (absoluteValue < 1.0f)
        return 3;
    if (absoluteValue < 10.0f)
        return 2;
    if (absoluteValue < 100.0f)
        return 1;
    return 0;
}

int ResolveDecimals(int decimals, float value) noexcept
{
    return decimals < 0 ? GetAutomaticDecimals(std::fabs(value)) : decimals;
}

std::string FormatFloatValue(float value, int decimals)
{
    decimals = ResolveDecimals(decimals, value);
    const float scale = std::pow(10.0f, static_cast<float>(decimals));
    // Past float range (huge decimal counts) rounding would give NaN; printing rounds anyway.
    const float scaled = value * scale;
    // Sends halves away from zero: 1.25 at one decimal becomes 12.5, then 13, then 1.3.
    float rounded = std::isfinite(scaled) ? std::round(scaled) / scale : value;
    // Also catches negative zero: -0.001 at two decimals rounds to -0, which would print as
    // "-0.00".
    if (std::fabs(rounded) < kZeroThreshold)
        rounded = 0.0f;

    char buffer[kTextBufferSize];
    const int written = std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, static_cast<double>(rounded));
    if (written < 0 || static_cast<size_t>(written) >= sizeof(buffer))
        return {};
    return std::string(buffer, static_cast<size_t>(written));
}

} // namespace Corvane
