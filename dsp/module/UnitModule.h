#pragma once

#include "dsp/module/Module.h"
#include "dsp/module/ModuleParamList.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::dsp
{

/// A module that owns its parameter list (fixed for the module's life).
///
/// Index checks: an index outside the list is refused (false / 0 / nothing written) and
/// counted with `ReportIndexError`; nothing is read past the list.
class UnitModule : public Module
{
public:
    /// One default parameter per name of `names` (a name table or a list).
    UnitModule(std::string name, uint32_t nbInputs, uint32_t nbOutputs, std::span<const std::string_view> names);
    /// Takes over a prepared list.
    UnitModule(std::string name, uint32_t nbInputs, uint32_t nbOutputs, std::vector<ModuleParam> params);

    /// `SetUp`, `UpdateParameters(true)`, needs-update set, every dirty flag set.
    void Initialize(float sampleRate, uint32_t blockSize) override;
    /// `UpdateParameters(markDirty)`, needs-update set, every dirty flag set when markDirty.
    void Restart(bool markDirty) override;
    /// Dirty when already dirty or different from the current position; stores it. True.
    bool SetParamNormalized(uint32_t index, float normalised) override;
    float GetParamNormalized(uint32_t index) const override;
    /// Module name and "_" (when the name is not empty), then the parameter's name.
    void GetParameterName(uint32_t index, ParamNameBuffer& buffer) const override;
    void SetAllParamsDirty(bool dirty) override;
    bool HasDirtyParams() const override { return mParams.IsAnyDirty(); }
    uint32_t GetParamCount() const override { return mParams.Size(); }

    /// Sets a plain value: dirty when already dirty or different from the current value.
    virtual bool SetParamValue(uint32_t index, float value);

    /// Re-maps a parameter (`ModuleParam::SetMapping`) and marks it dirty.
    bool SetParamMapping(uint32_t index, int32_t kind, float min, float max, float order = 1.0f,
                         float centre = 0.5f, bool reverse = false);
    /// Makes a parameter stepped (`ModuleParam::SetStepped`) and marks it dirty.
    bool SetParamStepped(uint32_t index, float count, float start, float step);
    /// Copies another mapper's mapping and range (`ModuleParam::CopyMapping`) and marks it dirty.
    bool SetParamRange(uint32_t index, const PotardMapper& mapper);

    /// Read access for owners and tests; an out-of-range index yields a shared default record.
    const ModuleParam& GetParam(uint32_t index) const noexcept;
    /// The parameter record of `index`, or null outside the list.
    const ModuleParam* FindParam(uint32_t index) const noexcept
    {
        return mParams.Contains(index) ? &mParams[index] : nullptr;
    }

protected:
    ModuleParamList& Params() noexcept { return mParams; }
    const ModuleParamList& Params() const noexcept { return mParams; }
    ModuleParam& Param(uint32_t index) noexcept { return mParams[index]; }
    const ModuleParam& Param(uint32_t index) const noexcept { return mParams[index]; }
    bool IsParamDirty(uint32_t index) const noexcept { return mParams.IsDirty(index); }
    bool IsAnyParamDirty() const noexcept { return mParams.IsAnyDirty(); }
    float GetParamPlain(uint32_t index) const noexcept { return mParams[index].GetValue(); }

private:
    ModuleParamList mParams;
};

} // namespace Corvane::dsp
