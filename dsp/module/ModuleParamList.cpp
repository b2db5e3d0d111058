#include "dsp/module/ModuleParamList.h"

#include <cmath>

namespace Corvane::dsp
{

ModuleParamList::ModuleParamList(std::vector<ModuleParam> params)
    : mParams(std::move(params)), mDirty(mParams.size(), 0)
{
}

ModuleParamList::ModuleParamList(const std::vector<std::string_view>& names)
{
    mParams.reserve(names.size());
    for (std::string_view name : names)
        mParams.emplace_back(std::string(name));
    mDirty.assign(mParams.size(), 0);
}

uint32_t ModuleParamList::Add(ModuleParam param)
{
    mParams.push_back(std::move(param));
    mDirty.push_back(0);
    return static_cast<uint32_t>(mParams.size() - 1);
}

void ModuleParamList::SetNormalized(uint32_t index, float normalised) noexcept
{
    if (!(normalised >= 0.0f)) // NaN as well
        normalised = 0.0f;
    else if (normalised > 1.0f)
        normalised = 1.0f;
    ModuleParam& param = mParams[index];
    if (mDirty[index] != 0 || normalised != param.GetNormalizedValue())
        MarkDirty(index);
    param.StoreNormalized(normalised);
}

bool ModuleParamList::SetValue(uint32_t index, float value) noexcept
{
    if (std::isnan(value))
        return false;
    ModuleParam& param = mParams[index];
    const float low = param.GetRangeLow();
    const float high = param.GetRangeHigh();
    value = value < low ? low : (value > high ? high : value);
    if (mDirty[index] != 0 || param.GetValue() != value)
        MarkDirty(index);
    param.StoreValue(value);
    return true;
}

void ModuleParamList::SetAllDirty(bool dirty) noexcept
{
    if (!mAnyDirty && !dirty)
        return;
    const uint8_t flag = dirty ? 1 : 0;
    for (uint8_t& entry : mDirty)
        entry = flag;
    mAnyDirty = dirty;
}

} // namespace Corvane::dsp
