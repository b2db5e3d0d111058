#pragma once

#include <cstdint>

namespace Corvane::dsp
{

/// Polymorphic base of the parameter smoothers: turns a stepwise target into a
/// continuous control signal, one value per `Next` (or a block with `ProcessBlock`).
template <typename T>
class Smoother
{
public:
    explicit Smoother(T initial = T(0)) noexcept : mTarget(initial), mCurrent(initial) {}
    virtual ~Smoother() = default;

    /// One smoothing step; returns the new current value.
    virtual float Next() noexcept = 0;
    virtual void SetTarget(float target) noexcept { mTarget = static_cast<T>(target); }
    virtual void Set(float current, float target) noexcept
    {
        mTarget = static_cast<T>(target);
        mCurrent = static_cast<T>(current);
    }
    /// Target and current value become `value` at once.
    virtual void Jump(float value) noexcept { mTarget = mCurrent = static_cast<T>(value); }
    /// Recomputes the coefficients after a rate or time change.
    virtual void UpdateCoefficients() noexcept = 0;

    T GetTarget() const noexcept { return mTarget; }
    T GetCurrent() const noexcept { return mCurrent; }
    bool IsSmoothing() const noexcept { return mCurrent != mTarget; }

protected:
    T mTarget;
    T mCurrent;
};

/// Slew-rate limiter: moves toward the target by a fixed increment per step, so a
/// full-range travel (`range`) takes `time` seconds.
class SmootherSRL : public Smoother<float>
{
public:
    explicit SmootherSRL(float initial = 0.0f) noexcept;

    float Next() noexcept override;
    /// increment = range × stride / (rate × time); a time or rate ≤ 0 follows at once.
    void UpdateCoefficients() noexcept override;
    /// `length` successive values (a positive multiple of 4); current becomes out[length-1].
    void ProcessBlock(float* out, uint32_t length) noexcept;

    void SetTime(float seconds) noexcept { mTime = seconds; }
    void SetStride(uint32_t samplesPerStep) noexcept { mStride = samplesPerStep; }
    void SetSampleRate(float sampleRate) noexcept { mSampleRate = sampleRate; }
    void SetRange(float range) noexcept { mRange = range; }
    float GetIncrement() const noexcept { return mIncrement; }

private:
    float mTime = 1.0f;          ///< seconds for a full-range travel
    uint32_t mStride = 1;        ///< samples per step
    float mSampleRate = 48000.0f;
    float mRange = 1.0f;         ///< distance travelled in `time`
    float mIncrement = 0.0f;     ///< per step
};

/// One-pole low-pass in double precision: covers all but e^-5 (0.7 %) of a step in
/// `time` seconds and snaps to the target once the remaining step is negligible.
class SmootherLPF : public Smoother<double>
{
public:
    explicit SmootherLPF(double initial = 0.0) noexcept;

    float Next() noexcept override;
    /// A new target also rescales the snap threshold (max(|x| × 1e-12, 1e-20)).
    void SetTarget(float target) noexcept override;
    /// e = exp(-5 × stride / (rate × time)); c = 1 - e. A time or rate ≤ 0 gives c = 1.
    void UpdateCoefficients() noexcept override;
    /// Closed-form block of `length` values (a positive multiple of 4).
    void ProcessBlock(float* out, uint32_t length) noexcept;

    void SetTime(double seconds) noexcept { mTime = seconds; }
    void SetStride(int32_t samplesPerStep) noexcept { mStride = samplesPerStep; }
    void SetSampleRate(double sampleRate) noexcept { mSampleRate = sampleRate; }
    double GetCoefficient() const noexcept { return mCoefficient; }
    double GetSnapThreshold() const noexcept { return mSnapThreshold; }

protected:
    /// Low-pass step of `current` toward `goal`.
    void StepToward(double goal) noexcept;
    /// Block toward `mTarget` without a ramp.
    void ProcessBlockToTarget(float* out, uint32_t length) noexcept;
    void UpdateSnapThreshold(double target) noexcept;

    double mTime = 0.01;          ///< seconds
    int32_t mStride = 1;          ///< samples per step
    double mSampleRate = 48000.0;
    double mCoefficient = 1.0;    ///< c
    double mInvCoefficient = 1.0; ///< 1 / c
    double mDecay4 = 0.0;         ///< e^4 (e = 1 - c), the four-sample decay of the block form
    double mSnapThreshold = 1e-12;
};

/// Low-pass fed by a linear ramp of the target over `rampLength` steps (owners use their
/// block length, so the block form equals N calls of `Next`).
class SmootherInterpLPF : public SmootherLPF
{
public:
    explicit SmootherInterpLPF(double initial = 0.0) noexcept;

    float Next() noexcept override;
    void SetTarget(float target) noexcept override;
    void Set(float current, float target) noexcept override;
    void Jump(float value) noexcept override;
    /// Assumes the whole block lies on the ramp (true when length equals the ramp length).
    void ProcessBlock(float* out, uint32_t length) noexcept;

    /// N (at least 1).
    void SetRampLength(int32_t length) noexcept;
    int32_t GetRampLength() const noexcept { return mRampLength; }
    double GetRampValue() const noexcept { return mRampValue; }

private:
    int32_t mRampLength = 1;     ///< N
    double mInvRampLength = 1.0; ///< 1/N
    int32_t mRampIndex = 0;
    double mRampIncrement = 0.0;
    double mRampValue = 0.0;
};

} // namespace Corvane::dsp
