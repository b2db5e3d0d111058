/*
 * Implements the knob curves: each class turns a position into a shaped value with Map, undoes it
 * with InverseMap and converts a buffer in place with MapBlock. The scalar methods use the
 * standard math functions, while the lane-based blocks use the approximations from the lanes
 * header, so the two may differ slightly. Lane-based blocks convert whole groups of four and leave
 * a remainder untouched. Curves built on tables or branches without a lane form go through MapEach
 * instead. The mapping methods are const, and the range and table curves validate their parameters
 * on construction, because the noexcept methods cannot report an error.
 */
#include "basictools/math/mapping/PotardMapping.h"
#include "basictools/common/NumberConversion.h"

#include "basictools/common/CException.h"
#include "basictools/math/mapping/MappingLanes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Corvane::MappingTools
{

using Lanes::F4;
using Lanes::MapInGroups;

namespace
{

/// Passes every value of the block through the scalar Map (curves without a lane form).
template <typename Mapping>
void MapEach(const Mapping& mapping, float* values, unsigned count) noexcept
{
    // There is no grouping here: a count of 7 converts all 7 values, where MapInGroups would stop
    // after 4.
    for (unsigned i = 0; i < count; ++i)
        values[i] = mapping.Map(values[i]);
}

/// |u|^p carrying the sign of u (zero stays zero).
float SignedPow(float u, float p) noexcept
{
    // The power is taken of the magnitude because std::pow gives NaN for a negative base with a
    // fractional exponent. For u = -0.5 and p = 2 the result is -0.25.
    return std::copysign(std::pow(std::fabs(u), p), u);
}


// Envelope times at positions 0, 0.05, ..., 1.
constexpr float kEnveloppeTimes[21] = {
    0.0f,         0.00027507564f, 0.0010502888f, 0.0021755984f, 0.0035509765f, 0.005501513f,
    0.008077221f, 0.01192828f,    0.017554827f,  0.025682062f,  0.037835404f,  0.049538624f,
    0.07797144f,  0.09225037f,    0.1501913f,    0.19727924f,   0.29808196f,   0.37982947f,
    0.5333717f,   0.6857886f,     1.0f};

// Mixer times at positions 0, 1/9, ..., 1.
constexpr float kMixerTimes[10] = {0.0f,        0.0014065391f, 0.0041949414f, 0.008587291f, 0.019222703f,
                                   0.03842073f, 0.09179519f,   0.28584823f,   0.55262184f,  1.0f};

/// Position of y on a table whose points lie at positions i * step: the first segment whose
/// end reaches y, interpolated linearly.
template <unsigned Points>
float InverseOfPointTable(const float (&table)[Points], float y, float step) noexcept
{
    // The loop stops at the last segment at the latest, so table[i + 1] stays inside the table. A
    // y equal to table[1] remains in segment 0 and gives (0 + 1) * step. Points must strictly
    // increase, or the division could be by zero.
    unsigned i = 0;
    while (i + 2 < Points && y > table[i + 1])
        ++i;
    return (static_cast<float>(i) + (y - table[i]) / (table[i + 1] - table[i])) * step;
}

/// Value at position x of a table of Points points spread evenly over 0..1 (x inside 0..1).
template <unsigned Points>
float PointTableAt(const float (&table)[Points], float x) noexcept
{
    constexpr unsigned kSegments = Points - 1;
    const float scaled = static_cast<float>(kSegments) * x;
    // At x = 1 the product equals the segment count, so the index is held at the last segment and
    // f becomes 1, which yields the last point without reading past it. With 10 points, x = 0.5
    // gives 4.5, the middle between points 4 and 5.
    const unsigned i = std::min(static_cast<unsigned>(scaled), kSegments - 1);
    const float f = scaled - static_cast<float>(i);
    return (1.0f - f) * table[i] + f * table[i + 1];
}

} // namespace

// ---- Linear --------------------------------------------------------------------------------

float LinearPotardMapping::Map(float x) const noexcept { return x; }
float LinearPotardMapping::InverseMap(float y) const noexcept { return y; }
// The identity leaves the buffer as it is.
void LinearPotardMapping::MapBlock(float*, unsigned) const noexcept {}

// ---- Reverse -------------------------------------------------------------------------------

float ReversePotardMapping::Map(float x) const noexcept { return 1.0f - x; }
float ReversePotardMapping::InverseMap(float y) const noexcept { return 1.0f - y; }

void ReversePotardMapping::MapBlock(float* values, unsigned count) const noexcept
{
    MapInGroups(values, count, [](F4 x) { return F4(1.0f) - x; });
}

// ---- Polynomial ----------------------------------------------------------------------------

float PolynomialPotardMapping::Map(float x) const noexcept { return std::pow(x, mPower); }
// The reciprocal power undoes Map, so mPower must not be 0. With power 2, 0.5 maps to 0.25 and
// 0.25 returns to 0.5.
float PolynomialPotardMapping::InverseMap(float y) const noexcept { return std::pow(y, 1.0f / mPower); }

void PolynomialPotardMapping::MapBlock(float* values, unsigned count) const noexcept
{
    // Lanes::Pow gives NaN for a negative base even with a whole power, so positions are expected
    // to be 0 or more.
    const F4 p(mPower);
    MapInGroups(values, count, [p](F4 x) { return Lanes::Pow(x, p); });
}

// ---- InvPolynomial -------------------------------------------------------------------------

float InvPolynomialPotardMapping::Map(float x) const noexcept { return 1.0f - std::pow(1.0f - x, mPower); }

float InvPolynomialPotardMapping::InverseMap(float y) const noexcept
{
    // This is the power curve turned about the centre of the unit square. With power 2, Map(0.5) =
    // 1 - 0.25 = 0.75, and here 1 - sqrt(0.25) leads back to 0.5.
    return 1.0f - std::pow(1.0f - y, 1.0f / mPower);
}

void InvPolynomialPotardMapping::MapBlock(float* values, unsigned count) const noexcept
{
    const F4 p(mPower);
    const F4 one(1.0f);
    // The base is 1 - x, so a position above 1 would turn into NaN in Lanes::Pow.
    MapInGroups(
        values, count, [p, one](F4 x) { return one - Lanes::Pow(one - x, p); });
}

// ---- BipolarPolynomial ---------------------------------------------------------------------

float BipolarPolynomialPotardMapping::Map(float x) const noexcept
{
    // The position is stretched to -1..1, shaped symmetrically around 0 and folded back. With
    // power 2, 0.75 becomes 0.5, then 0.25, then 0.625; the centre 0.5 stays fixed.
    return (SignedPow(2.0f * x - 1.0f, mPower) + 1.0f) * 0.5f;
}

float BipolarPolynomialPotardMapping::InverseMap(float y) const noexcept
{
    return (SignedPow(2.0f * y - 1.0f, 1.0f / mPower) + 1.0f) * 0.5f;
}

void BipolarPolynomialPotardMapping::MapBlock(float* values, unsigned count) const noexcept
{
    MapEach(*this, values, count);
}

// ---- BipolarVariableCenterInvPow -----------------------------------------------------------

namespace
{

/// The centred law with power p: inverted power above the centre m, plain power below it.
float CenteredPow(float x, float p, float m) noexcept
{
    // Each side is scaled to its own 0..1 span, so the two meet at m, where the lower branch gives
    // 1^p * m. With m = 0.5 and p = 2, 0.75 maps to 0.875 and 0.25 to 0.125. The lower branch
    // divides by m, so m must not be 0.
    if (x > m)
        return (1.0f - std::pow(1.0f - (x - m) / (1.0f - m), p)) * (1.0f - m) + m;
    return std::pow(x / m, p) * m;
}

} // namespace

float BipolarVariableCenterInvPowPotardMapping::Map(float x) const noexcept { return CenteredPow(x, mPower, mCenter); }

float BipolarVariableCenterInvPowPotardMapping::InverseMap(float y) const noexcept
{
    // Each side of the centre maps onto itself, so the same branch test holds for y and the
    // reciprocal power is enough to invert both.
    return CenteredPow(y, 1.0f / mPower, mCenter);
}

void BipolarVariableCenterInvPowPotardMapping::MapBlock(float* values, unsigned count) const noexcept
{
    const F4 p(mPower);
    const F4 m(mCenter);
    const F4 one(1.0f);
    const F4 oneMinusM(1.0f - mCenter);
    MapInGroups(
        values, count,
        [=](F4 x) {
            // Both laws are computed for all four lanes and Select keeps one per lane. With a
            // centre of 1 the upper law divides by zero, but positions up to 1 take the lower one.
            const F4 above = (one - Lanes::Pow(one - (x - m) / oneMinusM, p)) * oneMinusM + m;
            const F4 below = Lanes::Pow(x / m, p) * m;
            return Lanes::Select(x > m, above, below);
        });
}

// ---- Exponential ---------------------------------------------------------------------------

ExponentialPotardMapping::ExponentialPotardMapping(float curvature) noexcept
    : mCurvature(curvature), mScale(1.0f / (std::exp(curvature) - 1.0f))
{
}

// mScale is 1 / (e^k - 1), which pins Map(1) to 1, so the curvature k must not be 0. With k = ln 3
// the scale is 0.5 and x = 0.5 gives (1.732 - 1) * 0.5 = 0.366.
float ExponentialPotardMapping::Map(float x) const noexcept { return (std::exp(mCurvature * x) - 1.0f) * mScale; }

float ExponentialPotardMapping::InverseMap(float y) const noexcept
{
    // Dividing by mScale restores e^(kx) - 1: 0.366 / 0.5 + 1 = 1.732, whose logarithm over ln 3
    // is 0.5 again.
    return std::log(y / mScale + 1.0f) / mCurvature;
}

void ExponentialPotardMapping::MapBlock(float* values, unsigned count) const noexcept
{
    const F4 k(mCurvature);
    const F4 s(mScale);
    const F4 one(1.0f);
    // Lanes::Exp clamps its argument, so a very large k * x flattens out here instead of
    // overflowing to infinity as in the scalar form.
    MapInGroups(
        values, count, [=](F4 x) { return (Lanes::Exp(k * x) - one) * s; });
}

// ---- BipolarExp ----------------------------------------------------------------------------

float BipolarExpPotardMapping::Map(float x) const noexcept
{
    // Two mirrored exponentials meet at 0.5, where the lower branch gives exactly 0.5. With
    // curvature ln 3 and scale 0.5, 0.75 maps to 0.683 and 0.25 to 0.317, equally far from the
    // centre.
    if (x > 0.5f)
        return ((std::exp((2.0f * x - 1.0f) * mCurvature) - 1.0f) * mScale + 1.0f) * 0.5f;
    return (1.0f - (std::exp((1.0f - 2.0f * x) * mCurvature) - 1.0f) * mScale) * 0.5f;
}

float BipolarExpPotardMapping::InverseMap(float y) const noexcept
{
    const float invScale = 1.0f / mScale;
    const float invCurvature = 1.0f / mCurvature;
    // Map keeps the upper half of the positions in the upper half of the values, so testing y
    // against 0.5 picks the branch that produced it.
    if (y > 0.5f)
        return (std::log((2.0f * y - 1.0f) * invScale + 1.0f) * invCurvature + 1.0f) * 0.5f;
    return (1.0f - std::log((1.0f - 2.0f * y) * invScale + 1.0f) * invCurvature) * 0.5f;
}

void BipolarExpPotardMapping::MapBlock(float* values, unsigned count) const noexcept
{
    const F4 k(mCurvature);
    const F4 s(mScale);
    const F4 one(1.0f);
    const F4 two(2.0f);
    const F4 half(0.5f);
    MapInGroups(
        values, count,
        [=](F4 x) {
            const F4 above = ((Lanes::Exp((two * x - one) * k) - one) * s + one) * half;
            const F4 below = (one - (Lanes::Exp((one - two * x) * k) - one) * s) * half;
            return Lanes::Select(x > half, above, below);
        });
}

// ---- EnveloppeTime -------------------------------------------------------------------------

float EnveloppeTimeMapping::Map(float x) const noexcept
{
    if (x >= 1.0f)
        return 1.0f;
    // The negated test sends NaN to 0 along with zero and negative positions, so PointTableAt does
    // not convert an unrepresentable float to an unsigned index.
    if (!(x > 0.0f))
        return 0.0f;
    return PointTableAt(kEnveloppeTimes, x);
}

float EnveloppeTimeMapping::InverseMap(float y) const noexcept
{
    if (y >= 1.0f)
        return 1.0f;
    if (!(y > 0.0f))
        return 0.0f;
    // The step must be one over the number of segments, here 1 / 20. For y = 0.037835404, point
    // 10, the search stops in segment 9 and gives (9 + 1) * 0.05 = 0.5.
    return InverseOfPointTable(kEnveloppeTimes, y, 0.05f);
}

void EnveloppeTimeMapping::MapBlock(float* values, unsigned count) const noexcept { MapEach(*this, values, count); }

// ---- MixerTime -----------------------------------------------------------------------------

float MixerTimeMapping::Map(float x) const noexcept
{
    if (x >= 1.0f)
        return 1.0f;
    // A position of exactly 0 passes on to the table and still gives its first point, 0; negative
    // positions and NaN stop here.
    if (!(x >= 0.0f))
        return 0.0f;
    return PointTableAt(kMixerTimes, x);
}

float MixerTimeMapping::InverseMap(float y) const noexcept
{
    if (y >= 1.0f)
        return 1.0f;
    if (!(y >= 0.0f))
        return 0.0f;
    // Ten points make nine segments, so the step is 1 / 9.
    return InverseOfPointTable(kMixerTimes, y, 0.11111111f);
}

void MixerTimeMapping::MapBlock(float* values, unsigned count) const noexcept { MapEach(*this, values, count); }

// ---- VuMeter -------------------------------------------------------------------------------

// The meter law runs from a value v through the decade L = log10(10^(-3v)) = -3v to a
// position, in six straight segments (positions 0, 0.5, 0.7, 0.85, 0.925, 0.95 and 1 at
// L = 0, -1, -1.5, -2, -2.5, -3 and -3.5). Map walks the same segments backwards.

float VuMeterMapping::Map(float x) const noexcept
{
    float decade; // L, from the segment that holds position x
    // The tests run from the top down, so each branch needs just its lower bound. At x = 0.5 the
    // result is (0.1 - 0.5) / 0.4 = -1, the value where the neighbouring segment -2x also ends.
    if (x >= 1.0f)
        decade = -3.5f;
    else if (x >= 0.95f)
        decade = (0.65f - x) / 0.1f;
    else if (x >= 0.925f)
        decade = (0.8f - x) / 0.05f;
    else if (x >= 0.85f)
        decade = (0.55f - x) / 0.15f;
    else if (x >= 0.7f)
        decade = (0.25f - x) / 0.3f;
    else if (x >= 0.5f)
        decade = (0.1f - x) / 0.4f;
    else
        decade = -2.0f * x;
    // Undoes L = -3v. The top position gives -3.5 / -3, about 1.167, so values of this law reach
    // past 1.
    return decade / -3.0f;
}

float VuMeterMapping::InverseMap(float v) const noexcept
{
    // The thresholds below are 10 raised to the decade limits -1, -1.5 and so on to -3.5, so
    // comparing a selects the segment. For v = 0.25, L is -0.75 and a about 0.178, giving 1 -
    // (-0.375 + 1) = 0.375, which Map turns back into 0.25.
    const float a = std::pow(10.0f, -3.0f * v);
    const float l = std::log10(a);
    if (a > 0.1f)
        return 1.0f - (0.5f * l + 1.0f);
    if (a > 0.031622775f)
        return 1.0f - (0.4f * l + 0.9f);
    if (a > 0.01f)
        return 1.0f - (0.3f * l + 0.75f);
    if (a > 0.0031622776f)
        return 1.0f - (0.15f * l + 0.45f);
    if (a > 0.001f)
        return 1.0f - (0.05f * l + 0.2f);
    if (a > 0.00031622776f)
        return 1.0f - (0.1f * l + 0.35f);
    // Values beyond the last decade limit hold at the top position; NaN fails all the comparisons
    // and ends here too.
    return 1.0f;
}

void VuMeterMapping::MapBlock(float* values, unsigned count) const noexcept { MapEach(*this, values, count); }

// ---- Harmonic ------------------------------------------------------------------------------

float HarmonicMapping::Map(float x) const noexcept
{
    // The result is a ratio running from 1 / mEndRatio through 1 to mEndRatio. Positions equally
    // far from the centre give reciprocal ratios: with an end ratio of 4, 0.25 gives 1 / 2.5 = 0.4
    // and 0.75 gives 2.5.
    if (x < 0.5f)
        return 1.0f / (2.0f * x * (1.0f - mEndRatio) + mEndRatio);
    if (x == 0.5f)
        return 1.0f;
    return (2.0f * x - 1.0f) * (mEndRatio - 1.0f) + 1.0f;
}

float HarmonicMapping::InverseMap(float y) const noexcept
{
    if (y < 1.0f)
        return (0.5f / (1.0f - mEndRatio)) * (1.0f / y - mEndRatio);
    // This case also avoids a division by zero for y = 1 when mEndRatio is 1.
    if (y == 1.0f)
        return 0.5f;
    return (0.5f / (mEndRatio - 1.0f)) * (y - 1.0f) + 0.5f;
}

void HarmonicMapping::MapBlock(float* values, unsigned count) const noexcept
{
    const F4 k(mEndRatio);
    const F4 one(1.0f);
    const F4 two(2.0f);
    const F4 half(0.5f);
    MapInGroups(
        values, count,
        [=](F4 x) {
            const F4 below = one / (two * x * (one - k) + k);
            const F4 above = (two * x - one) * (k - one) + one;
            // Both halves give exactly 1 at the centre.
            return Lanes::Select(x < half, below, Lanes::Select(x == half, one, above));
        });
}

// ---- PiecewiseLinear -----------------------------------------------------------------------

float PiecewiseLinearPotardMapping::Map(float x) const noexcept
{
    // The lower three quarters of the travel cover 0..mKnee and the last quarter covers the rest
    // up to 1. With a knee of 0.5, 0.375 gives 0.25 and 0.875 gives 0.75. The factor 1.3333334 is
    // 1 / 0.75, so both parts meet at the knee.
    if (x >= 0.75f)
        return (x - 0.75f) * 4.0f * (1.0f - mKnee) + mKnee;
    return x * 1.3333334f * mKnee;
}

float PiecewiseLinearPotardMapping::InverseMap(float y) const noexcept
{
    const float x = y >= mKnee ? (y - mKnee) / (1.0f - mKnee) * 0.25f + 0.75f : y / mKnee * 0.75f;
    // Unlike Map, the inverse is clamped, so a value outside the curve comes back as an end
    // position.
    return ClampUnit(x);
}

void PiecewiseLinearPotardMapping::MapBlock(float* values, unsigned count) const noexcept
{
    const F4 a(mKnee);
    const F4 knee(0.75f);
    // The slopes are worked out once per block, which leaves one multiplication per branch in the
    // loop.
    const F4 upperSlope(4.0f * (1.0f - mKnee));
    const F4 lowerSlope(1.3333334f * mKnee);
    MapInGroups(
        values, count,
        [=](F4 x) { return Lanes::Select(x >= knee, (x - knee) * upperSlope + a, x * lowerSlope); });
}

// ---- Inverse -------------------------------------------------------------------------------

InversePotardMapping::InversePotardMapping(float lo, float hi)
{
    // Both limits must lie strictly on the same side of zero, since their reciprocals are taken
    // and Map divides by a blend of them. The negated form rejects NaN as well.
    if (!((lo > 0.0f && hi > 0.0f) || (lo < 0.0f && hi < 0.0f)))
        THROW_CEXCEPTION("Inverse Mapping range should not cross 0 value");
    // Equal limits are refused too, because mHi - mLo and mInvLo - mInvHi serve as divisors.
    if (!(hi > lo))
        THROW_CEXCEPTION("Max value must be bigger than min value");
    mLo = lo;
    mInvHi = 1.0f / hi;
    mHi = hi;
    mInvLo = 1.0f / lo;
}

float InversePotardMapping::Map(float x) const noexcept
{
    // The reciprocal moves linearly from 1 / hi to 1 / lo and the result is rescaled to the range,
    // so the curve falls from 1 at x = 0 to 0 at x = 1. With limits 1 and 4, x = 0.5 gives 1 /
    // 0.625 = 1.6 and then 0.6 / 3 = 0.2.
    return (1.0f / ((mInvLo - mInvHi) * x + mInvHi) - mLo) / (mHi - mLo);
}

float InversePotardMapping::InverseMap(float y) const noexcept
{
    // The same steps in reverse: 0.2 becomes 1.6, its reciprocal is 0.625, and (0.625 - 0.25) /
    // 0.75 = 0.5.
    return (1.0f / ((mHi - mLo) * y + mLo) - mInvHi) / (mInvLo - mInvHi);
}

void InversePotardMapping::MapBlock(float* values, unsigned count) const noexcept
{
    const F4 slope(mInvLo - mInvHi);
    const F4 invHi(mInvHi);
    const F4 lo(mLo);
    const F4 span(mHi - mLo);
    const F4 one(1.0f);
    MapInGroups(
        values, count, [=](F4 x) { return (one / (slope * x + invHi) - lo) / span; });
}

// ---- SemiToneToFreq ------------------------------------------------------------------------

SemiToneToFreqMapping::SemiToneToFreqMapping(float baseFrequency, float spanSemitones) noexcept
    : mBaseFrequency(baseFrequency),
      mSpan(spanSemitones),
      mOneTwelfth(1.0f / 12.0f),
      mInvBaseFrequency(1.0f / baseFrequency),
      mInvSpan(1.0f / spanSemitones)
{
}

float SemiToneToFreqMapping::Map(float x) const noexcept
{
    // The position becomes semitones, then octaves, and the result is a frequency rather than a
    // share of 0..1. With a base of 440 and a span of 24, x = 0.5 is 12 semitones, one octave up,
    // so 880.
    return mBaseFrequency * std::exp2((x * mSpan) * mOneTwelfth);
}

float SemiToneToFreqMapping::InverseMap(float y) const noexcept
{
    // y must be above 0 for the logarithm to be finite. In the example of 440 and 24, 880 gives 12
    // / 24 * log2(2) = 0.5.
    return (mInvSpan * 12.0f) * std::log2(y * mInvBaseFrequency);
}

void SemiToneToFreqMapping::MapBlock(float* values, unsigned count) const noexcept
{
    // 2^z as e^(z ln 2).
    const F4 f(mBaseFrequency);
    const F4 octavesPerUnit(mSpan * mOneTwelfth * 0.69314718f);
    MapInGroups(
        values, count, [=](F4 x) { return f * Lanes::Exp(x * octavesPerUnit); });
}

// ---- Table ---------------------------------------------------------------------------------

TablePotardMapping::TablePotardMapping(std::vector<float>&& table) : mTable(std::move(table))
{
    if (mTable.empty())
        throw std::invalid_argument("TablePotardMapping: empty table.");
    for (std::size_t i = 1; i < mTable.size(); ++i)
    {
        // Strict growth keeps the divisor in InverseMap above zero between neighbouring entries.
        // The negated test also catches NaN.
        if (!(mTable[i] > mTable[i - 1]))
            throw std::invalid_argument("TablePotardMapping: table is not striclty increasing.");
    }
    // A single entry skips the loop above, so a lone NaN is caught here.
    if (mTable.front() != mTable.front())
        throw std::invalid_argument("TablePotardMapping: table is not striclty increasing.");
    // The last entry is doubled so that Map can read entry i + 1 at x = 1, where the difference is
    // then 0. This must follow the checks, which would refuse the duplicate, and the other methods
    // have to leave the copy out.
    mTable.push_back(mTable.back());
}

float TablePotardMapping::Map(float x) const noexcept
{
    // Positions outside 0..1 would read outside the table: hold them at its ends.
    x = x > 0.0f ? x : 0.0f;
    // NaN has already become 0 in the step before, so the index conversion below gets a number
    // within 0..1.
    x = x < 1.0f ? x : 1.0f;
    const std::size_t segments = mTable.size() - 2; // n - 1
    const float scaled = static_cast<float>(segments) * x;
    // Entries 0, 1, 4 are stored as 0, 1, 4, 4 and form 2 segments. For x = 0.75 the scaled
    // position is 1.5, so i = 1, f = 0.5 and the result is 2.5.
    const std::size_t i = std::min(static_cast<std::size_t>(scaled), segments);
    const float f = scaled - static_cast<float>(i);
    return mTable[i] + f * (mTable[i + 1] - mTable[i]);
}

float TablePotardMapping::InverseMap(float y) const noexcept
{
    const auto entriesEnd = mTable.end() - 1; // without the appended copy
    // Finds the first entry not below y, so y lies in the segment that ends at j. For entries 0,
    // 1, 4 and y = 2.5, j is 2 and the position is (1 + 1.5 / 3) / 2 = 0.75.
    const std::size_t j = static_cast<std::size_t>(std::lower_bound(mTable.begin(), entriesEnd, y) - mTable.begin());
    // Values at or below the first entry, and NaN, give position 0; going on would index entry j -
    // 1 before the start.
    if (j == 0)
        return 0.0f;
    const float segments = static_cast<float>(mTable.size() - 2);
    return (static_cast<float>(j - 1) + (y - mTable[j - 1]) / (mTable[j] - mTable[j - 1])) / segments;
}

void TablePotardMapping::MapBlock(float* values, unsigned count) const noexcept
{
    // The groups form: whole groups of four only, as the lane-formula classes.
    MapEach(*this, values, count - count % 4);
}

float TablePotardMapping::GetMin() const noexcept { return mTable.front(); }
// The index skips the appended copy and names the last original entry.
float TablePotardMapping::GetMax() const noexcept { return mTable[mTable.size() - 2]; }

} // namespace Corvane::MappingTools
