#pragma once

#include "basictools/math/mapping/MapRangeWithCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Corvane::Processor
{

/// S-shaped interpolation between (x0, y0) and (x1, y1): a raised cosine at tension 0;
/// positive tension delays the rise, negative tension advances it.
float SCurveInterpolate(float x0, float y0, float x1, float y1, float x, float tension) noexcept;

/// Parameter layout of a breakpoint curve of `MaxPoints` points (local indices).
template <int MaxPoints>
struct FunctionCurveLayout
{
    static_assert(MaxPoints >= 2);
    static constexpr uint32_t kPoints = MaxPoints;
    static constexpr uint32_t kLastActivePointIndex = 0;
    static constexpr uint32_t kRandomAmount = 1;
    static constexpr uint32_t kBipolar = 2;
    static constexpr uint32_t kScale = 3;
    static constexpr uint32_t kFeedbackNextPoint = 4;
    static constexpr uint32_t kFeedbackPositionInSegment = 5;
    static constexpr uint32_t kTensionMode = 6;
    static constexpr uint32_t kPointX = 7;                        ///< PointX1 .. PointX<N>
    static constexpr uint32_t kPointY = kPointX + kPoints;        ///< PointY1 ..
    static constexpr uint32_t kTension = kPointY + kPoints;       ///< Tension1 .. Tension<N-1>
    static constexpr uint32_t kRandomX = kTension + kPoints - 1;  ///< RandomX1 ..
    static constexpr uint32_t kRandomY = kRandomX + kPoints;      ///< RandomY1 ..
    static constexpr uint32_t kParamCount = kRandomY + kPoints;
};

/// The curve state of a breakpoint curve and its evaluation, rebuilt from the owner's
/// parameters. `Owner` provides (to this class) `CurveValue(index)`, `CurveDirty(index)`
/// and `CurveFeedback(index, value)`. The random offsets are carried as parameters only:
/// nothing in this system sets them, so they take no part in the state.
template <int MaxPoints, typename Owner, int RandomMode, int Reserved>
class FunctionHelper
{
public:
    using Layout = FunctionCurveLayout<MaxPoints>;

    /// Rebuilds the curve state from the parameter values (called when any is dirty).
    void Recompute() noexcept
    {
        const Owner& owner = static_cast<const Owner&>(*this);
        if (owner.CurveDirty(Layout::kScale))
            mScale = owner.CurveValue(Layout::kScale);
        // The stepped parameter cannot hold more than MaxPoints - 1, but a clamp keeps every
        // array access in bounds whatever the value.
        const float last = owner.CurveValue(Layout::kLastActivePointIndex);
        mCount = std::clamp(static_cast<int32_t>(last >= 0.0f ? last : 0.0f), 0, MaxPoints - 1);

        for (int32_t i = 0; i < mCount; ++i)
        {
            const float pointX = PointX(owner, i + 1);
            mX[i] = i == 0 ? 0.0f : std::max(pointX, mX[i - 1]);
            mY[i] = PointY(owner, i + 1);
            mTension[i] = owner.CurveValue(Layout::kTension + static_cast<uint32_t>(i));
            // Slopes come from the raw parameter differences, not the clamped positions.
            const float dx = PointX(owner, i + 2) - pointX;
            const float dy = PointY(owner, i + 2) - PointY(owner, i + 1);
            if (dx != mDx[i])
            {
                mInvDx[i] = dx != 0.0f ? 1.0f / dx : 0.0f;
                mSlope[i] = dy * mInvDx[i];
            }
            else if (dy != mDy[i])
                mSlope[i] = dy * mInvDx[i];
            mDx[i] = dx;
            mDy[i] = dy;
        }
        mX[mCount] = mPinEnd ? 1.0f : PointX(owner, mCount + 1);
        mY[mCount] = PointY(owner, mCount + 1);
    }

    /// The curve's value at x (0..1); reports the segment through the two feedback parameters.
    float Evaluate(float x) noexcept
    {
        Owner& owner = static_cast<Owner&>(*this);
        const float end = mX[mCount];
        if (!(x >= 0.0f))
            x = 0.0f;
        if (x > end)
            x = end;

        int32_t i = 1;
        while (i <= mCount && x >= mX[i])
            ++i;
        const int32_t k = i - 1;

        float y;
        float position;
        int32_t next;
        if (k == mCount)
        {
            y = mY[mCount];
            position = 1.0f;
            next = mCount;
        }
        else
        {
            const float x0 = mX[k];
            const float x1 = mX[k + 1];
            const float y0 = mY[k];
            const float y1 = mY[k + 1];
            const float t = mTension[k];
            const int32_t mode = static_cast<int32_t>(owner.CurveValue(Layout::kTensionMode));
            if (x1 == x0)
                y = y0;
            else if (mode == 0)
                y = std::fabs(t) >= 0.0001f ? MappingTools::MapRangeWithCurve(x0, y0, x1, y1, x, t)
                                            : (x - x0) * mSlope[k] + y0;
            else
                y = SCurveInterpolate(x0, y0, x1, y1, x, t);
            position = x1 - x0 > 0.0f ? std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f) : 1.0f;
            next = std::min(std::max(i, 1), mCount);
        }
        owner.CurveFeedback(Layout::kFeedbackPositionInSegment, position);
        owner.CurveFeedback(Layout::kFeedbackNextPoint, static_cast<float>(next));

        if (owner.CurveValue(Layout::kBipolar) >= 0.5f)
            return (2.0f * y - 1.0f) * mScale;
        if (mScale >= 0.0f)
            return y * mScale;
        return y * mScale - mScale;
    }

    int32_t GetActiveCount() const noexcept { return mCount; }
    float GetScale() const noexcept { return mScale; }
    float GetPointPosition(int32_t index) const noexcept { return mX[std::clamp(index, 0, MaxPoints - 1)]; }
    float GetPointLevel(int32_t index) const noexcept { return mY[std::clamp(index, 0, MaxPoints - 1)]; }

protected:
    FunctionHelper() noexcept = default;

private:
    static float PointX(const Owner& owner, int32_t n) noexcept
    {
        return owner.CurveValue(Layout::kPointX + static_cast<uint32_t>(n - 1));
    }
    static float PointY(const Owner& owner, int32_t n) noexcept
    {
        return owner.CurveValue(Layout::kPointY + static_cast<uint32_t>(n - 1));
    }

    bool mPinEnd = true; ///< the last active point sits at x = 1 whatever its parameter
    float mScale = 1.0f;
    int32_t mCount = 2;
    float mX[MaxPoints] = {};
    float mY[MaxPoints] = {};
    float mTension[MaxPoints - 1] = {};
    float mDx[MaxPoints - 1] = {};
    float mDy[MaxPoints - 1] = {};
    float mInvDx[MaxPoints - 1] = {};
    float mSlope[MaxPoints - 1] = {};
};

} // namespace Corvane::Processor
