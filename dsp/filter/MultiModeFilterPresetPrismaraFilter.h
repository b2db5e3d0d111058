#pragma once

#include "dsp/filter/MultiModeFilter.h"
#include "dsp/module/ModuleContainer.h"

#include <array>
#include <cstdint>
#include <string>

namespace Corvane::dsp
{

/// The synth-filter preset of the multi-mode filter: 16 of its types behind a "Mode" of
/// its own, and own "Freq", "Q", "GaindB", "Stereo" and "FMAmount" that drive the filter's.
///
/// Parameters 0..11 are the filter's ("MultiModeFilter_..."), 12..17 the preset's own.
/// Inputs: 0 left, 1 right, 2 modulation of "Freq", 3 of "Q", 4 of "FMAmount",
/// 5 frequency-modulation source, 6 modulation of "GaindB". Outputs: left, right.
class MultiModeFilterPresetPrismaraFilter : public ModuleContainer<MultiModeFilter>
{
    using Container = ModuleContainer<MultiModeFilter>;

public:
    enum ParamIndex : uint32_t
    {
        kMode = MultiModeFilter::kParamCount, ///< 12
        kFreq,                                ///< 13
        kQ,                                   ///< 14
        kGaindB,                              ///< 15
        kStereo,                              ///< 16
        kFMAmount,                            ///< 17
        kParamCount,
    };

    static constexpr uint32_t kPresetModeCount = 16;
    /// Filter type of each preset mode.
    static constexpr std::array<int32_t, kPresetModeCount> kModeTable{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 15, 16, 17, 18, 8};
    /// The filter's mode list (the types this preset can reach).
    static constexpr std::array<int32_t, kPresetModeCount> kFilterModeList{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18};
    /// Filter input that each preset input feeds.
    static constexpr std::array<uint32_t, 7> kInputMap{0, 1, 3, 4, 6, 2, 5};

    explicit MultiModeFilterPresetPrismaraFilter(std::string name);

    bool PrepareBlock(ModuleProcessData& data) override;
    bool Process(ModuleProcessData& data) override;

    MultiModeFilter& GetFilter() noexcept { return GetChild<0>(); }
    const MultiModeFilter& GetFilter() const noexcept { return GetChild<0>(); }
};

} // namespace Corvane::dsp
