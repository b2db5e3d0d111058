#include "dsp/tools/Smoothers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::dsp
{

// ---- SmootherSRL ----------------------------------------------------------------------

SmootherSRL::SmootherSRL(float initial) noexcept : Smoother<float>(initial)
{
    UpdateCoefficients();
}

void SmootherSRL::UpdateCoefficients() noexcept
{
    const float distance = mRange * static_cast<float>(mStride);
    const float duration = mSampleRate * mTime;
    if (!(duration > 0.0f))
    {
        // No travel time: follow the target at once.
        mIncrement = std::numeric_limits<float>::infinity();
        return;
    }
    mIncrement = static_cast<float>(static_cast<double>(distance) / static_cast<double>(duration));
}

float SmootherSRL::Next() noexcept
{
    if (mCurrent == mTarget)
        return mCurrent;
    const float d = mTarget - mCurrent;
    if (d > mIncrement)
        mCurrent += mIncrement;
    else if (d > -mIncrement)
        mCurrent = mTarget;
    else
        mCurrent -= mIncrement;
    return mCurrent;
}

void SmootherSRL::ProcessBlock(float* out, uint32_t length) noexcept
{
    if (length == 0)
        return;
    if (mCurrent == mTarget)
    {
        std::fill(out, out + length, mTarget);
        return;
    }
    const float start = mCurrent;
    const float target = mTarget;
    const float step = mIncrement;
    if (target > start)
    {
        for (uint32_t k = 0; k < length; ++k)
            out[k] = std::min(start + step * static_cast<float>(k + 1), target);
    }
    else
    {
        for (uint32_t k = 0; k < length; ++k)
            out[k] = std::max(start - step * static_cast<float>(k + 1), target);
    }
    mCurrent = out[length - 1];
}

// ---- SmootherLPF ----------------------------------------------------------------------

SmootherLPF::SmootherLPF(double initial) noexcept : Smoother<double>(initial)
{
    UpdateCoefficients();
}

void SmootherLPF::UpdateCoefficients() noexcept
{
    const double duration = mSampleRate * mTime;
    if (!(duration > 0.0) || mStride <= 0)
    {
        // No smoothing time: the first step reaches the target.
        mCoefficient = 1.0;
        mInvCoefficient = 1.0;
        mDecay4 = 0.0;
        return;
    }
    const double e = std::exp(-5.0 * static_cast<double>(mStride) / duration);
    mCoefficient = 1.0 - e;
    mInvCoefficient = 1.0 / mCoefficient;
    mDecay4 = (e * e) * (e * e);
}

void SmootherLPF::UpdateSnapThreshold(double target) noexcept
{
    mSnapThreshold = std::max(std::fabs(target) * 1e-12, 1e-20);
}

void SmootherLPF::SetTarget(float target) noexcept
{
    const double x = target;
    if (x != mTarget)
    {
        mTarget = x;
        UpdateSnapThreshold(x);
    }
}

void SmootherLPF::StepToward(double goal) noexcept
{
    const double delta = (goal - mCurrent) * mCoefficient;
    if (std::fabs(delta) >= mSnapThreshold)
        mCurrent += delta;
    else
        mCurrent = goal;
}

float SmootherLPF::Next() noexcept
{
    StepToward(mTarget);
    return static_cast<float>(mCurrent);
}

void SmootherLPF::ProcessBlockToTarget(float* out, uint32_t length) noexcept
{
    if (length == 0)
        return;
    const double target = mTarget;
    if (mCurrent == target)
    {
        std::fill(out, out + length, static_cast<float>(target));
        return;
    }
    const double e = 1.0 - mCoefficient;
    const double snap = e * mSnapThreshold * mInvCoefficient;
    const double diff = mCurrent - target;
    // Powers e^1..e^4 of the first group, advanced by e^4 per group of four samples.
    double p[4] = {diff * e, diff * e * e, diff * e * e * e, diff * e * e * e * e};
    double last = target;
    for (uint32_t k = 0; k < length; k += 4)
    {
        for (uint32_t j = 0; j < 4 && k + j < length; ++j)
        {
            const double value = std::fabs(p[j]) < snap ? target : target + p[j];
            out[k + j] = static_cast<float>(value);
            last = value;
            p[j] *= mDecay4;
        }
    }
    mCurrent = last;
}

void SmootherLPF::ProcessBlock(float* out, uint32_t length) noexcept
{
    ProcessBlockToTarget(out, length);
}

// ---- SmootherInterpLPF ----------------------------------------------------------------

SmootherInterpLPF::SmootherInterpLPF(double initial) noexcept : SmootherLPF(initial), mRampValue(initial) {}

void SmootherInterpLPF::SetRampLength(int32_t length) noexcept
{
    mRampLength = std::max(length, 1);
    mInvRampLength = 1.0 / static_cast<double>(mRampLength);
    mRampIndex = std::min(mRampIndex, mRampLength - 1);
}

void SmootherInterpLPF::SetTarget(float target) noexcept
{
    const double x = target;
    if (x != mRampValue)
    {
        mTarget = x;
        mRampIndex = 0;
        UpdateSnapThreshold(x);
        mRampIncrement = (x - mRampValue) * mInvRampLength;
    }
}

float SmootherInterpLPF::Next() noexcept
{
    if (mRampIndex < mRampLength - 1)
    {
        mRampValue += mRampIncrement;
        ++mRampIndex;
    }
    else
        mRampValue = mTarget;
    StepToward(mRampValue);
    return static_cast<float>(mCurrent);
}

void SmootherInterpLPF::Jump(float value) noexcept
{
    mRampIncrement = 0.0;
    mRampIndex = mRampLength - 1;
    mRampValue = mTarget = mCurrent = value;
}

void SmootherInterpLPF::Set(float current, float target) noexcept
{
    mCurrent = current;
    mRampValue = current;
    if (static_cast<double>(target) != mRampValue)
        SetTarget(target);
    else
    {
        mTarget = target;
        mRampIndex = mRampLength - 1;
        mRampIncrement = 0.0;
    }
}

void SmootherInterpLPF::ProcessBlock(float* out, uint32_t length) noexcept
{
    if (length == 0)
        return;
    if (mRampIndex < mRampLength - 1)
    {
        const double r = mRampValue;
        const double o = mRampIncrement;
        const double e = 1.0 - mCoefficient;
        const double lag = -o * e * mInvCoefficient; // the low-pass lag behind a ramp
        const double snap = e * mSnapThreshold * mInvCoefficient;
        const double diff = mCurrent - r - lag;
        double p[4] = {diff * e, diff * e * e, diff * e * e * e, diff * e * e * e * e};
        double last = mCurrent;
        for (uint32_t k = 0; k < length; k += 4)
        {
            for (uint32_t j = 0; j < 4 && k + j < length; ++j)
            {
                const double ramp = r + static_cast<double>(k + j + 1) * o;
                const double value = std::fabs(p[j]) < snap ? ramp : ramp + lag + p[j];
                out[k + j] = static_cast<float>(value);
                last = value;
                p[j] *= mDecay4;
            }
        }
        mRampIndex = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(mRampIndex) + length, mRampLength - 1));
        mRampValue = mTarget;
        mCurrent = last;
        return;
    }
    ProcessBlockToTarget(out, length);
    mRampValue = mTarget;
}

} // namespace Corvane::dsp
