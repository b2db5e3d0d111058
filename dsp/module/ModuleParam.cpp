#include "dsp/module/ModuleParam.h"
#include "basictools/common/NumberConversion.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>

namespace Corvane::dsp
{
namespace
{
bool IsMapperType(int32_t kind) noexcept
{
    return kind >= 0 && kind <= static_cast<int32_t>(MappingTools::kMappingLastType);
}

/// Builds the mapper of a mapped kind into `mapper`. A kind that is not a mapper type, or
/// whose mapping refuses its arguments, is logged and leaves a linear mapper over min..max.
bool BuildMapper(PotardMapper& mapper, const std::string& name, int32_t kind, float min, float max, float order,
                 float centre)
{
    if (IsMapperType(kind))
    {
        try
        {
            mapper = PotardMapper(min, max, static_cast<unsigned>(kind), order, centre);
            return true;
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance().Log("audio_engine", CLog::kError, "ModuleParam ", name, ": mapping kind ", kind,
                                    " refused (", error.what(), "), linear mapping used");
        }
    }
    else
    {
        CLog::GetInstance().Log("audio_engine", CLog::kError, "ModuleParam ", name, ": kind ", kind,
                                " is not a mapping type, linear mapping used");
    }
    mapper = PotardMapper();
    mapper.SetRange(min, max);
    return false;
}
} // namespace

ModuleParam::ModuleParam(std::string name) : mName(std::move(name)) {}

ModuleParam::ModuleParam(std::string name, uint32_t count) : mName(std::move(name))
{
    mKind = kKindStepped;
    mCount = static_cast<float>(count);
    mStep = 1.0f;
    mMin = 0.0f;
    mMax = count > 0 ? static_cast<float>(count - 1) : 0.0f;
}

ModuleParam::ModuleParam(std::string name, int32_t kind, float min, float max, float order) : mName(std::move(name))
{
    const bool built = BuildMapper(mMapper, mName, kind, min, max, order, 0.5f);
    mKind = built ? kind : static_cast<int32_t>(MappingTools::kMappingLinear);
    mMin = min;
    mMax = max;
    mValue = min;
}

float ModuleParam::MapValue(float normalised) const noexcept
{
    if (mKind == kKindNone)
        return normalised;
    if (mKind == kKindStepped)
    {
        const float span = mMax - mMin;
        const float travelled = std::min(std::floor(ClampUnit(normalised) * mCount) * std::fabs(mStep), span);
        return mStep >= 0.0f ? mMin + travelled : mMax - travelled;
    }
    return mMapper.NormalizedToValue(normalised);
}

float ModuleParam::GetNormalizedValue() const noexcept
{
    if (mState == kValueNewer)
    {
        float normalised;
        if (mKind == kKindNone)
            normalised = mValue;
        else if (mKind == kKindStepped)
        {
            const float span = mMax - mMin;
            normalised = span != 0.0f ? (mStep < 0.0f ? (mMax - mValue) / span : (mValue - mMin) / span) : 0.0f;
        }
        else
            normalised = mMapper.ToNormalized(mValue);
        mNormalised = normalised;
        mState = kInSync;
    }
    return mNormalised;
}

float ModuleParam::GetValue() const noexcept
{
    if (mState == kNormalizedNewer)
    {
        mValue = MapValue(mNormalised);
        mState = kInSync;
    }
    return mValue;
}

float ModuleParam::GetModulatedValue(const ModuleProcessData& data, uint32_t inputIndex) const noexcept
{
    if (inputIndex < data.nbInputs && data.inputs != nullptr)
    {
        const float* channel = data.inputs[inputIndex];
        // The float just before a channel's first sample marks a connected modulation source.
        if (channel != nullptr && channel[-1] != 0.0f)
            return MapValue(ClampUnit(GetNormalizedValue() + channel[0]));
    }
    return GetValue();
}

bool ModuleParam::SetMapping(int32_t kind, float min, float max, float order, float centre, bool reverse)
{
    mKind = kind;
    mMin = min;
    mMax = max;
    mValue = min;
    mNormalised = 0.0f;
    mState = kInSync;
    const bool built = BuildMapper(mMapper, mName, kind, min, max, order, centre);
    if (!built)
        mKind = MappingTools::kMappingLinear;
    mMapper.SetPrecision(-1);
    mMapper.SetFinePrecision(-1);
    mMapper.SetReverse(reverse);
    return built;
}

void ModuleParam::SetStepped(float count, float start, float step)
{
    mKind = kKindStepped;
    mCount = count;
    mStep = step;
    const float end = start + (count - 1.0f) * step;
    mMin = std::min(start, end);
    mMax = std::max(start, end);
    mValue = mMin;
    mNormalised = 0.0f;
    mState = kInSync;
}

void ModuleParam::CopyMapping(const PotardMapper& other)
{
    mKind = kKindCopied;
    mMin = other.GetMin();
    mMax = other.GetMax();
    mValue = mMin;
    mNormalised = 0.0f;
    mState = kInSync;
    mMapper = other;
    mMapper.SetReverse(false);
}

float ModuleParam::GetRangeLow() const noexcept
{
    return mKind == kKindNone ? 0.0f : std::min(mMin, mMax);
}

float ModuleParam::GetRangeHigh() const noexcept
{
    return mKind == kKindNone ? 1.0f : std::max(mMin, mMax);
}

} // namespace Corvane::dsp
