#include "dsp/module/UnitModule.h"

#include "basictools/log/CLog.h"

namespace Corvane::dsp
{
namespace
{
std::vector<std::string_view> ToNameList(std::span<const std::string_view> names)
{
    return std::vector<std::string_view>(names.begin(), names.end());
}
} // namespace

UnitModule::UnitModule(std::string name, uint32_t nbInputs, uint32_t nbOutputs, std::span<const std::string_view> names)
    : Module(std::move(name), nbInputs, nbOutputs), mParams(ToNameList(names))
{
}

UnitModule::UnitModule(std::string name, uint32_t nbInputs, uint32_t nbOutputs, std::vector<ModuleParam> params)
    : Module(std::move(name), nbInputs, nbOutputs), mParams(std::move(params))
{
}

void UnitModule::Initialize(float sampleRate, uint32_t blockSize)
{
    Module::Initialize(sampleRate, blockSize);
    mParams.SetAllDirty(true);
}

void UnitModule::Restart(bool markDirty)
{
    Module::Restart(markDirty);
    if (markDirty)
        mParams.SetAllDirty(true);
}

bool UnitModule::SetParamNormalized(uint32_t index, float normalised)
{
    if (!mParams.Contains(index))
    {
        ReportIndexError();
        return false;
    }
    mParams.SetNormalized(index, normalised);
    return true;
}

float UnitModule::GetParamNormalized(uint32_t index) const
{
    if (!mParams.Contains(index))
    {
        ReportIndexError();
        return 0.0f;
    }
    return mParams[index].GetNormalizedValue();
}

void UnitModule::GetParameterName(uint32_t index, ParamNameBuffer& buffer) const
{
    if (!mParams.Contains(index))
    {
        CLog::GetInstance().Log("audio_engine", CLog::kError, "UnitModule::GetParameterName: paramId ", index,
                                " out of bounds in ", GetName(), " (", mParams.Size(), " parameters)");
        return;
    }
    AppendNamePrefix(buffer);
    buffer.Append(mParams[index].GetName());
}

void UnitModule::SetAllParamsDirty(bool dirty)
{
    mParams.SetAllDirty(dirty);
}

bool UnitModule::SetParamValue(uint32_t index, float value)
{
    if (!mParams.Contains(index))
    {
        ReportIndexError();
        return false;
    }
    return mParams.SetValue(index, value);
}

bool UnitModule::SetParamMapping(uint32_t index, int32_t kind, float min, float max, float order, float centre,
                                 bool reverse)
{
    if (!mParams.Contains(index))
    {
        ReportIndexError();
        return false;
    }
    const bool built = mParams[index].SetMapping(kind, min, max, order, centre, reverse);
    mParams.MarkDirty(index);
    return built;
}

bool UnitModule::SetParamStepped(uint32_t index, float count, float start, float step)
{
    if (!mParams.Contains(index))
    {
        ReportIndexError();
        return false;
    }
    mParams[index].SetStepped(count, start, step);
    mParams.MarkDirty(index);
    return true;
}

bool UnitModule::SetParamRange(uint32_t index, const PotardMapper& mapper)
{
    if (!mParams.Contains(index))
    {
        ReportIndexError();
        return false;
    }
    mParams[index].CopyMapping(mapper);
    mParams.MarkDirty(index);
    return true;
}

const ModuleParam& UnitModule::GetParam(uint32_t index) const noexcept
{
    static const ModuleParam kNone{};
    if (!mParams.Contains(index))
    {
        ReportIndexError();
        return kNone;
    }
    return mParams[index];
}

} // namespace Corvane::dsp
