/*
 * Maps a progress value p to an eased one through a numbered set of curves. EasingFromString turns
 * a name into its position in kEasingNames and ApplyEasing switches on that number, so the order
 * of the names and the case numbers must change together. No state is kept. p has to stay within 0
 * to 1, since outside it the circular curves can take the root of a negative number.
 */
#include "jucecorvanelib/src/actions/Easing.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
// The sine of 13 pi / 2 is 1, which lets the elastic ease-in end at exactly full height when p is
// 1.
constexpr float kElasticFrequency = 20.420353f; // 13 pi / 2
constexpr float kOneSixth = 0.16666667f;

float Bounce(float p) noexcept
{
    // The thresholds are compared in double so that 4/11 and 8/11 fall where they should.
    const double d = p;
    // The four parabolas meet at height 1: at 4/11 this one gives 7.5625 * 16 / 121 = 1 and so
    // does the next. Changing a single coefficient opens a jump at a threshold.
    if (d < 0.36363636363636365)
        return 7.5625f * p * p;
    if (d < 0.7272727272727273)
        return 9.075f * p * p - 9.9f * p + 3.4f;
    if (d < 0.9)
        return 12.066482f * p * p - 19.635458f * p + 8.898061f;
    return 10.8f * p * p - 20.52f * p + 10.72f;
}

} // namespace

std::uint32_t EasingFromString(std::string_view name) noexcept
{
    for (std::size_t i = 0; i < kEasingNames.size(); ++i)
        if (kEasingNames[i] == name)
            return static_cast<std::uint32_t>(i);
    // An unknown name falls back to 0, which ApplyEasing treats as linear.
    return 0;
}

float ApplyEasing(float p, std::uint32_t type) noexcept
{
    switch (type)
    {
    case 0: return p;
    case 1: return p * p;
    case 2: return (2.0f - p) * p;
    case 3: return p < 0.5f ? 2.0f * p * p : (4.0f - 2.0f * p) * p - 1.0f;
    case 4: return p * p * p;
    case 5:
    {
        const float f = p - 1.0f;
        return f * f * f + 1.0f;
    }
    case 6:
    {
        if (p < 0.5f)
            return 4.0f * p * p * p;
        const float f = 2.0f * p - 2.0f;
        return 0.5f * f * f * f + 1.0f;
    }
    case 7: return p * p * p * p;
    case 8:
    {
        const float f = p - 1.0f;
        // 1 - p is -f, so this is 1 minus f to the fourth: p = 0.5 gives 1 - 0.0625 = 0.9375.
        return f * f * f * (1.0f - p) + 1.0f;
    }
    case 9:
    {
        if (p < 0.5f)
            return 8.0f * p * p * p * p;
        const float f = p - 1.0f;
        return 1.0f - 8.0f * f * f * f * f;
    }
    case 10: return p * p * p * p * p;
    case 11:
    {
        const float f = p - 1.0f;
        return f * f * f * f * f + 1.0f;
    }
    case 12:
    {
        if (p < 0.5f)
            return 16.0f * p * p * p * p * p;
        const float f = 2.0f * p - 2.0f;
        return 0.5f * f * f * f * f * f + 1.0f;
    }
    case 13: return std::sin((p - 1.0f) * kHalfPi) + 1.0f;
    case 14: return std::sin(p * kHalfPi);
    case 15: return 0.5f * (1.0f - std::cos(p * kPi));
    case 16: return 1.0f - std::sqrt(1.0f - p * p);
    case 17: return std::sqrt((2.0f - p) * p);
    case 18:
        if (p < 0.5f)
            return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * p * p));
        return 0.5f * (std::sqrt(-(2.0f * p - 3.0f) * (2.0f * p - 1.0f)) + 1.0f);
    // The power is about 0.001 at p = 0, not 0, so the start is returned as it is; case 20 does
    // the same for its end.
    case 19: return p == 0.0f ? p : std::pow(2.0f, 10.0f * (p - 1.0f));
    case 20: return p == 1.0f ? p : 1.0f - std::pow(2.0f, -10.0f * p);
    case 21:
        if (p == 0.0f || p == 1.0f)
            return p;
        if (p < 0.5f)
            return 0.5f * std::pow(2.0f, 20.0f * p - 10.0f);
        return 1.0f - 0.5f * std::pow(2.0f, 10.0f - 20.0f * p);
    case 22: return std::sin(kElasticFrequency * p) * std::pow(2.0f, 10.0f * (p - 1.0f));
    case 23: return std::sin(-kElasticFrequency * (p + 1.0f)) * std::pow(2.0f, -10.0f * p) + 1.0f;
    // Both halves give 0.5 at p = 0.5, so the curve does not jump where they meet.
    case 24:
        if (p < 0.5f)
            return 0.5f * std::sin(kElasticFrequency * (2.0f * p)) * std::pow(2.0f, 10.0f * (2.0f * p - 1.0f));
        return 0.5f * std::sin(-kElasticFrequency * (2.0f * p)) * std::pow(2.0f, -10.0f * (2.0f * p - 1.0f)) + 1.0f;
    // The mirror image of BackEaseOut, so that it ends at 1 like every other curve.
    case 25: return p * p * p - p * std::sin(p * kPi) * kOneSixth;
    case 26:
    {
        const float f = 1.0f - p;
        return 1.0f - (f * f * f - f * std::sin(f * kPi) * kOneSixth);
    }
    case 27:
    {
        if (p < 0.5f)
        {
            const float q = 2.0f * p;
            return 0.5f * (q * q * q - q * std::sin(q * kPi));
        }
        const float f = 1.0f - (2.0f * p - 1.0f);
        return 0.5f * (1.0f - (f * f * f - f * std::sin(f * kPi)) + 1.0f);
    }
    // The ease-in is the ease-out run backwards and flipped, so p = 0 gives 1 - Bounce(1) = 0.
    case 28: return 1.0f - Bounce(1.0f - p);
    case 29: return Bounce(p);
    case 30:
        if (p < 0.5f)
            return 0.5f * (1.0f - Bounce(1.0f - 2.0f * p));
        // Half the range runs a whole bounce: p = 0.75 uses Bounce(0.5) = 0.71875 and gives
        // 0.859375.
        return 0.5f * (Bounce(2.0f * p - 1.0f) + 1.0f);
    default: return p;
    }
}

} // namespace Corvane::JuceCorvaneLib
