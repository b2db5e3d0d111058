/*
 * Converts between knob positions and plain values by passing them through the active mapping,
 * with reversal, range scaling and clamping around it. Conversions go through a cached pointer
 * into the object's own storage and a cached absolute flag, so code that changes the storage calls
 * RefreshActiveMapping afterwards. Value texts come from the shared formatter, using the two
 * precisions.
 */
#include "basictools/math/mapping/PotardMapper.h"
#include "basictools/common/NumberConversion.h"

#include "basictools/math/mapping/ValueFormatting.h"

namespace Corvane::MappingTools
{

PotardMapper::PotardMapper() noexcept { RefreshActiveMapping(); }

PotardMapper::PotardMapper(float min, float max, unsigned type, float order, float center)
    : mStorage(CreatePotardMapping(type, order, center)), mMin(min), mMax(max)
{
    RefreshActiveMapping();
    if (type == kMappingLinearUnit)
    {
        mMin = 0.0f;
        mMax = 1.0f;
    }
}

PotardMapper::PotardMapper(const PotardMappingVariant& mapping, float min, float max) noexcept
    : mStorage(mapping), mMin(min), mMax(max)
{
    RefreshActiveMapping();
}

// The mapping pointer is left out of the copy because the other's pointer may lead into its own
// storage and would dangle once that object is gone. No move constructor is declared, so
// construction from a temporary also comes here and leaves the source unchanged.
PotardMapper::PotardMapper(const PotardMapper& other) noexcept
    : mStorage(other.mStorage),
      mMin(other.mMin),
      mMax(other.mMax),
      mPrecision(other.mPrecision),
      mFinePrecision(other.mFinePrecision),
      mReverse(other.mReverse)
{
    RefreshActiveMapping();
}

PotardMapper& PotardMapper::operator=(const PotardMapper& other) noexcept
{
    if (this != &other)
    {
        mStorage = other.mStorage;
        mMin = other.mMin;
        mMax = other.mMax;
        mPrecision = other.mPrecision;
        mFinePrecision = other.mFinePrecision;
        mReverse = other.mReverse;
        RefreshActiveMapping();
    }
    return *this;
}

PotardMapper& PotardMapper::operator=(PotardMapper&& other) noexcept
{
    // Without this test a self-move would reset the object's own mapping to linear.
    if (this != &other)
    {
        *this = static_cast<const PotardMapper&>(other);
        other.mStorage = LinearPotardMapping();
        other.RefreshActiveMapping();
    }
    return *this;
}

void PotardMapper::RefreshActiveMapping() noexcept
{
    mCurrent = &GetPotardMapping(mStorage);
    mAbsolute = mCurrent->IsAbsolute();
}

void PotardMapper::SetMapping(const PotardMappingVariant& mapping) noexcept
{
    mStorage = mapping;
    RefreshActiveMapping();
}

float PotardMapper::NormalizedToValue(float x) const noexcept
{
    // Reversal comes before the clamp, so 1.2 reversed becomes -0.2 and is then held at 0.
    if (mReverse)
        x = 1.0f - x;
    x = ClampUnit(x);
    const float mapped = mCurrent->Map(x);
    if (mAbsolute)
        return mapped;
    return mapped * (mMax - mMin) + mMin;
}

float PotardMapper::ToNormalized(float value) const noexcept
{
    float p = value;
    if (!mAbsolute)
    {
        const float low = mMin < mMax ? mMin : mMax;
        const float high = mMin < mMax ? mMax : mMin;
        float clamped = value;
        if (!(clamped >= low))
            clamped = low; // a NaN becomes the lower end
        else if (clamped > high)
            clamped = high;
        // Dividing by the signed span keeps position 0 at mMin for a descending range: with 10..0
        // a value of 2.5 gives -7.5 / -10 = 0.75. An empty range gives 0 instead of 0 / 0.
        p = mMax == mMin ? 0.0f : (clamped - mMin) / (mMax - mMin);
    }
    float q = mCurrent->InverseMap(p);
    if (mReverse)
        q = 1.0f - q;
    return ClampUnit(q);
}

std::string PotardMapper::FormatValue(float value, int mode) const
{
    if (mode == kTextModePrecision)
        return FormatFloatValue(value, mPrecision);
    if (mode != kTextModeFineTrimmed)
        return FormatFloatValue(value, mFinePrecision);

    const int precision = ResolveDecimals(mPrecision, value);
    const int finePrecision = ResolveDecimals(mFinePrecision, value);
    if (precision >= finePrecision)
        return FormatFloatValue(value, precision);

    std::string text = FormatFloatValue(value, finePrecision);
    const size_t surplus = static_cast<size_t>(finePrecision - precision);
    // The cut is all or nothing. With precision 1 and fine precision 3, "2.500" loses two zeros
    // and becomes "2.5", while "2.540" stays whole. The size test keeps the unsigned subtraction
    // from wrapping.
    if (text.size() > surplus && text.find_first_not_of('0', text.size() - surplus) == std::string::npos)
    {
        text.resize(text.size() - surplus);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

float PotardMapper::PrecisionResidue(float value) const
{
    return StringToFloat(FormatFloatValue(value, mFinePrecision)) -
           StringToFloat(FormatFloatValue(value, mPrecision));
}

} // namespace Corvane::MappingTools
