#pragma once

#include <vector>

namespace Corvane::MappingTools
{

/// A knob (potard) mapping: turns a normalised knob position (0..1) into a value and back.
/// Most mappings produce a fraction of the parameter's range that the owning PotardMapper
/// scales into min..max; the absolute ones (IsAbsolute) produce the parameter's own unit.
/// Objects are immutable after construction, so one mapping may be read from the audio
/// thread and the GUI thread at once; no operation allocates or locks.
/// All arithmetic is single precision; inputs outside a curve's domain follow IEEE float
/// arithmetic (infinities, NaN) - the owning PotardMapper clamps positions before mapping.
class IPotardMapping
{
public:
    virtual ~IPotardMapping() = default;

    /// Position to value.
    virtual float Map(float x) const noexcept = 0;
    /// Value to position.
    virtual float InverseMap(float y) const noexcept = 0;
    /// The first construction parameter (power, curvature, ...); 0 for mappings without one.
    virtual float GetOrder() const noexcept { return 0.0f; }
    /// The second construction parameter; 0 for mappings without one.
    virtual float GetCenter() const noexcept { return 0.0f; }
    /// Applies Map in place to a block, no alignment needed. The lane-formula ("groups") classes
    /// map whole groups of four (polynomial exp/log approximations) and leave the last
    /// count mod 4 values unchanged; the table-driven and bipolar-power ones map every value.
    virtual void MapBlock(float* values, unsigned count) const noexcept = 0;
    /// True when Map yields the parameter's own unit instead of a fraction to be scaled.
    virtual bool IsAbsolute() const noexcept { return false; }

protected:
    IPotardMapping() = default;
    IPotardMapping(const IPotardMapping&) = default;
    IPotardMapping& operator=(const IPotardMapping&) = default;
};

/// A mapping over a value range of its own (a custom table).
class IPotardMappingCustom : public IPotardMapping
{
public:
    /// Smallest value of the mapping.
    virtual float GetMin() const noexcept = 0;
    /// Largest value of the mapping.
    virtual float GetMax() const noexcept = 0;
};

/// y = x. MapBlock leaves the block unchanged (it is the identity).
class LinearPotardMapping : public IPotardMapping
{
public:
    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    void MapBlock(float* values, unsigned count) const noexcept override;
};

/// y = 1 - x.
class ReversePotardMapping : public IPotardMapping
{
public:
    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    void MapBlock(float* values, unsigned count) const noexcept override;
};

/// y = x^p.
class PolynomialPotardMapping : public IPotardMapping
{
public:
    explicit PolynomialPotardMapping(float power) noexcept : mPower(power) {}

    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    float GetOrder() const noexcept override { return mPower; }
    void MapBlock(float* values, unsigned count) const noexcept override;

protected:
    float mPower; ///< p
};

/// y = 1 - (1 - x)^p: the polynomial law mirrored, steep at the start.
class InvPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit InvPolynomialPotardMapping(float power) noexcept : mPower(power) {}

    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    float GetOrder() const noexcept override { return mPower; }
    void MapBlock(float* values, unsigned count) const noexcept override;

protected:
    float mPower; ///< p
};

/// A power law on each side of the middle: with u = 2x - 1, y = (sign(u)|u|^p + 1) / 2.
class BipolarPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit BipolarPolynomialPotardMapping(float power) noexcept : mPower(power) {}

    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    float GetOrder() const noexcept override { return mPower; }
    void MapBlock(float* values, unsigned count) const noexcept override;

protected:
    float mPower; ///< p
};

/// A power law around a movable centre m: (x/m)^p * m below it, the inverted power law
/// above it; Map(m) = m.
class BipolarVariableCenterInvPowPotardMapping : public InvPolynomialPotardMapping
{
public:
    BipolarVariableCenterInvPowPotardMapping(float power, float center) noexcept
        : InvPolynomialPotardMapping(power), mCenter(center)
    {
    }

    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    float GetCenter() const noexcept override { return mCenter; }
    void MapBlock(float* values, unsigned count) const noexcept override;

protected:
    float mCenter; ///< m
};

/// y = (e^(k x) - 1) * s with s = 1 / (e^k - 1), so Map(0) = 0 and Map(1) = 1.
class ExponentialPotardMapping : public IPotardMapping
{
public:
    /// Curvature k; the scale follows from it.
    explicit ExponentialPotardMapping(float curvature) noexcept;
    /// Curvature and scale given explicitly (fixed-shape curves).
    ExponentialPotardMapping(float curvature, float scale) noexcept : mCurvature(curvature), mScale(scale) {}

    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    float GetOrder() const noexcept override { return mCurvature; }
    void MapBlock(float* values, unsigned count) const noexcept override;

    /// s
    float GetScale() const noexcept { return mScale; }

protected:
    float mCurvature; ///< k
    float mScale;     ///< s = 1 / (e^k - 1)
};

/// The exponential law on each half, mirrored around the middle (Map(0.5) = 0.5).
class BipolarExpPotardMapping : public ExponentialPotardMapping
{
public:
    explicit BipolarExpPotardMapping(float curvature) noexcept : ExponentialPotardMapping(curvature) {}

    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    void MapBlock(float* values, unsigned count) const noexcept override;
};

/// Envelope-time law: piecewise linear through 21 fixed points at positions 0, 0.05, ..., 1.
class EnveloppeTimeMapping : public IPotardMapping
{
public:
    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    void MapBlock(float* values, unsigned count) const noexcept override;
};

/// Mixer-time law: piecewise linear through 10 fixed points at positions 0, 1/9, ..., 1.
class MixerTimeMapping : public IPotardMapping
{
public:
    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    void MapBlock(float* values, unsigned count) const noexcept override;
};

/// Meter law. InverseMap turns a value v into a meter position through the decade law
/// of L = log10(10^(-3v)) (0 at v = 0, 0.5 at v = 1/3, 0.95 at v = 1, 1 from v = 7/6 on);
/// Map is its exact inverse (position 1 gives 7/6, the first value that reaches the top).
class VuMeterMapping : public IPotardMapping
{
public:
    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    void MapBlock(float* values, unsigned count) const noexcept override;
};

/// Harmonic ratios (absolute): 1/k at 0, 1 at the centre, k at 1; hyperbolic below the
/// centre, linear above it.
class HarmonicMapping : public IPotardMapping
{
public:
    explicit HarmonicMapping(float endRatio) noexcept : mEndRatio(endRatio) {}

    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    float GetOrder() const noexcept override { return mEndRatio; }
    void MapBlock(float* values, unsigned count) const noexcept override;
    bool IsAbsolute() const noexcept override { return true; }

protected:
    float mEndRatio; ///< k
};

/// Two-slope line: reaches the knee value a at three quarters of the travel, 1 at the end.
class PiecewiseLinearPotardMapping : public IPotardMapping
{
public:
    explicit PiecewiseLinearPotardMapping(float knee) noexcept : mKnee(knee) {}

    float Map(float x) const noexcept override;
    /// The result is clamped to 0..1.
    float InverseMap(float y) const noexcept override;
    float GetOrder() const noexcept override { return mKnee; }
    void MapBlock(float* values, unsigned count) const noexcept override;

protected:
    float mKnee; ///< a
};

/// Reciprocal law over lo..hi: the reciprocal of the scaled value lo + y (hi - lo) is linear
/// in the position. Decreasing: Map(0) = 1 (value hi), Map(1) = 0 (value lo).
class InversePotardMapping : public IPotardMapping
{
public:
    /// Throws CException "Inverse Mapping range should not cross 0 value" unless lo and hi
    /// are both strictly positive or both strictly negative, then
    /// "Max value must be bigger than min value" unless hi > lo.
    InversePotardMapping(float lo, float hi);

    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    float GetOrder() const noexcept override { return mLo; }
    float GetCenter() const noexcept override { return mHi; }
    void MapBlock(float* values, unsigned count) const noexcept override;

protected:
    float mLo;
    float mInvHi;
    float mHi;
    float mInvLo;
};

/// Semitones to frequency (absolute): f at position 0, f * 2^(w/12) at 1 (w semitones up).
class SemiToneToFreqMapping : public IPotardMapping
{
public:
    /// Base frequency f and span w in semitones.
    SemiToneToFreqMapping(float baseFrequency, float spanSemitones) noexcept;

    float Map(float x) const noexcept override;
    float InverseMap(float y) const noexcept override;
    float GetOrder() const noexcept override { return mBaseFrequency; }
    /// w + 1: the center value the span was built from.
    float GetCenter() const noexcept override { return mSpan + 1.0f; }
    void MapBlock(float* values, unsigned count) const noexcept override;
    bool IsAbsolute() const noexcept override { return true; }

protected:
    float mBaseFrequency;    ///< f
    float mSpan;             ///< w
    float mOneTwelfth;       ///< 1/12
    float mInvBaseFrequency; ///< 1/f
    float mInvSpan;          ///< 1/w
};

/// Custom table (absolute): piecewise linear through strictly increasing entries
/// t[0..n-1] spread evenly over the travel. Owns its entries, so holders refer to it
/// instead of copying it.
class TablePotardMapping : public IPotardMappingCustom
{
public:
    /// Throws std::invalid_argument "TablePotardMapping: empty table." for an empty list and
    /// "TablePotardMapping: table is not striclty increasing." when an entry is not greater
    /// than the one before (NaN included).
    explicit TablePotardMapping(std::vector<float>&& table);

    /// Position within 0..1 (a position outside it is treated as its nearest end).
    float Map(float x) const noexcept override;
    /// 0 at or below t[0]; positive infinity above t[n-1].
    float InverseMap(float y) const noexcept override;
    void MapBlock(float* values, unsigned count) const noexcept override;
    bool IsAbsolute() const noexcept override { return true; }
    float GetMin() const noexcept override;
    float GetMax() const noexcept override;

private:
    /// The entries plus a copy of the last one, so Map(1) needs no special case.
    std::vector<float> mTable;
};

} // namespace Corvane::MappingTools
