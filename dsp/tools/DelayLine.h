#pragma once

#include <cstdint>
#include <vector>

namespace Corvane::dsp
{

/// Circular delay line with integer and fractional reads.
///
/// Sized and filled by its owner (`Resize`, `Write`); the storage is allocated in set-up
/// only. Reads wrap their index into the line, and any index inside the substitute range
/// [lo, hi) reads the substitute value instead of the storage.
template <typename T>
class DelayLineBase
{
public:
    DelayLineBase() = default;

    /// Storage of `length` elements (at least 1), all 0; write index 0. Set-up only.
    void Resize(int32_t length)
    {
        mLength = length < 1 ? 1 : length;
        mStorage.assign(static_cast<std::size_t>(mLength), T(0));
        mData = mStorage.data();
        mWriteIndex = 0;
        mFillCount = 0;
    }

    /// All content back to 0, write index 0.
    void Clear() noexcept
    {
        for (int32_t i = 0; i < mLength; ++i)
            mData[i] = T(0);
        mWriteIndex = 0;
        mFillCount = 0;
    }

    /// Writes one sample at the write index and advances it.
    void Write(T sample) noexcept
    {
        if (mLength <= 0)
            return;
        mData[mWriteIndex] = sample;
        if (++mWriteIndex >= mLength)
            mWriteIndex = 0;
        if (mFillCount < mLength)
            ++mFillCount;
    }

    /// The sample `delay` positions behind the write index (delay 1 = the last written).
    T Read(int32_t delay) const noexcept { return At(mWriteIndex - delay); }

    /// 4-point, 5th-order polynomial read between y[w - delay] (fraction 0) and
    /// y[w - delay - 1] (fraction 1).
    T ReadInterpolated(int32_t delay, T fraction) const noexcept
    {
        const int32_t c = mWriteIndex - delay;
        const T a = At(c - 2);
        const T b = At(c - 1);
        const T m = At(c);
        const T o = At(c + 1);
        const T x = fraction;
        const T half = T(0.5);
        return m +
               x * (half * (b - o) +
                    x * (half * (b + o) - m +
                         x * (T(4.5) * (b - m) - T(1.5) * (a - o) +
                              x * (T(2.5) * (a - o) - T(7.5) * (b - m) + x * (T(3) * (b - m) + o - a)))));
    }

    /// Indices in [lo, hi) read `value` instead of the storage (an empty range disables it).
    void SetSubstitute(int32_t lo, int32_t hi, T value) noexcept
    {
        mSubstituteLo = lo;
        mSubstituteHi = hi;
        mSubstituteValue = value;
    }

    /// Element at a raw index, wrapped into 0..L-1 (substitute range applied).
    T At(int32_t index) const noexcept
    {
        if (mLength <= 0)
            return T(0);
        index %= mLength;
        if (index < 0)
            index += mLength;
        if (index >= mSubstituteLo && index < mSubstituteHi)
            return mSubstituteValue;
        return mData[index];
    }

    T* GetData() noexcept { return mData; }
    const T* GetData() const noexcept { return mData; }
    int32_t GetLength() const noexcept { return mLength; }
    int32_t GetWriteIndex() const noexcept { return mWriteIndex; }
    void SetWriteIndex(int32_t index) noexcept { mWriteIndex = mLength > 0 ? ((index % mLength) + mLength) % mLength : 0; }
    /// Samples written since the last `Resize`/`Clear`, up to the length.
    int32_t GetFillCount() const noexcept { return mFillCount; }

    /// Free field for the owner's own bookkeeping.
    int32_t ownerValue = 0;

private:
    std::vector<T> mStorage;
    T* mData = nullptr;
    int32_t mLength = 0;
    int32_t mWriteIndex = 0;
    int32_t mFillCount = 0;
    int32_t mSubstituteLo = 0;
    int32_t mSubstituteHi = 0;
    T mSubstituteValue = T(0);
};

} // namespace Corvane::dsp
