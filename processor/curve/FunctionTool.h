#pragma once

#include "dsp/module/UnitModule.h"
#include "processor/curve/FunctionHelper.h"

#include <string>
#include <vector>

namespace Corvane::Processor
{

/// The parameter list of a breakpoint curve: 7 settings, then the numbered families
/// PointX, PointY, Tension (one fewer), RandomX and RandomY, numbered from 1.
std::vector<dsp::ModuleParam> MakeFunctionCurveParams(uint32_t points);

/// A breakpoint curve of up to `MaxPoints` points with a tension per segment, held as module
/// parameters so the host edits and stores it like any other parameter (the velocity curve).
/// No audio channels; `PrepareBlock` rebuilds the curve when a parameter changed and
/// `Evaluate` maps a value through it on demand.
template <int MaxPoints, int Variant>
class FunctionTool : public dsp::UnitModule, public FunctionHelper<MaxPoints, FunctionTool<MaxPoints, Variant>, Variant, 0>
{
    using Helper = FunctionHelper<MaxPoints, FunctionTool<MaxPoints, Variant>, Variant, 0>;
    friend Helper;

public:
    using Layout = FunctionCurveLayout<MaxPoints>;

    explicit FunctionTool(std::string name) : UnitModule(std::move(name), 0, 0, MakeFunctionCurveParams(MaxPoints)) {}

    void Clear() override {}
    void SetUp(float, uint32_t) override {}
    void UpdateParameters(bool) override {}
    bool PrepareBlock(dsp::ModuleProcessData&) override
    {
        if (IsAnyParamDirty())
            Helper::Recompute();
        return true;
    }
    bool Process(dsp::ModuleProcessData&) override { return true; }

private:
    float CurveValue(uint32_t index) const noexcept { return GetParamPlain(index); }
    bool CurveDirty(uint32_t index) const noexcept { return IsParamDirty(index); }
    void CurveFeedback(uint32_t index, float value) noexcept { UnitModule::SetParamValue(index, value); }
};

/// The velocity curve of the rivoz processor.
using VelocityCurve = FunctionTool<20, 0>;

} // namespace Corvane::Processor
