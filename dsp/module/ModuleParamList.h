#pragma once

#include "dsp/module/ModuleParam.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::dsp
{

/// An ordered list of parameters with one dirty flag each and an any-dirty flag.
///
/// The store-and-mark rules shared by unit modules and by containers' own parameters.
/// A dirty flag means that the parameter changed since the module last processed a block.
/// Indices are the caller's responsibility except where `Contains` is checked by the owner.
class ModuleParamList
{
public:
    ModuleParamList() = default;
    explicit ModuleParamList(std::vector<ModuleParam> params);
    /// One default parameter per name.
    explicit ModuleParamList(const std::vector<std::string_view>& names);

    uint32_t Size() const noexcept { return static_cast<uint32_t>(mParams.size()); }
    bool Contains(uint32_t index) const noexcept { return index < mParams.size(); }

    /// Appends a parameter (dirty flag clear); returns its index. Construction time only.
    uint32_t Add(ModuleParam param);

    ModuleParam& operator[](uint32_t index) noexcept { return mParams[index]; }
    const ModuleParam& operator[](uint32_t index) const noexcept { return mParams[index]; }

    /// Marks dirty when already dirty or when the position differs; stores it (state 1).
    /// NaN becomes 0 and the position is clamped to 0..1.
    void SetNormalized(uint32_t index, float normalised) noexcept;
    /// Marks dirty when already dirty or when the plain value differs; stores it (state 2).
    /// The value is clamped into the parameter's range; NaN is refused (false).
    bool SetValue(uint32_t index, float value) noexcept;

    bool IsDirty(uint32_t index) const noexcept { return mDirty[index] != 0; }
    bool IsAnyDirty() const noexcept { return mAnyDirty; }
    void MarkDirty(uint32_t index) noexcept
    {
        mDirty[index] = 1;
        mAnyDirty = true;
    }
    /// When any-dirty or `dirty`: every flag and any-dirty become `dirty`.
    void SetAllDirty(bool dirty) noexcept;

private:
    std::vector<ModuleParam> mParams;
    std::vector<uint8_t> mDirty; ///< one byte per parameter
    bool mAnyDirty = false;
};

} // namespace Corvane::dsp
