#pragma once

#include "basictools/math/mapping/PotardMapping.h"
#include "dsp/tables/DecimationFilterDesigns.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::dsp
{

// Tables of module types that this library does not contain. The library fixes their shape
// (a name table's leading names and length, a design or kernel set's factors); the entries it
// does not hold come from whoever brings such a module, through the Build functions below.
// Nothing in the rivoz processor reads them.

/// A parameter-name table known by its leading names and its length.
struct NameTableShape
{
    std::size_t size = 0;                        ///< the module's parameter count
    std::array<std::string_view, 3> leading{};   ///< entries 0.. that this library knows
    std::size_t leadingCount = 0;

    constexpr std::span<const std::string_view> Leading() const noexcept { return {leading.data(), leadingCount}; }
};

inline constexpr std::array<NameTableShape, 29> ForeignParamNameTables{{
    {1, {"Mode"}, 1},
    {3, {"AnalysisWindowSize"}, 1},
    {5, {"LowMidCrossover"}, 1},
    {2, {"Cutoff"}, 1},
    {6, {"Drive"}, 1},
    {9, {"InGain"}, 1},
    {7, {"DryWet"}, 1},
    {16, {"Wet", "Bitdepth"}, 2},
    {14, {"InputVolume"}, 1},
    {9, {"Mode", "LedOut"}, 2},
    {7, {"Gain", "Kp"}, 2},
    {3, {"Probability"}, 1},
    {2, {"NoiseType"}, 1},
    {2, {"NbSteps", "CurrentStep"}, 2},
    {11, {"Bass"}, 1},
    {3, {"DelayTimeSec"}, 1},
    {12, {"ModeSelector"}, 1},
    {2, {"Bypass", "Stereo"}, 2},
    {9, {"Feedback", "Bypass"}, 2},
    {5, {"NbSteps", "CurrentStep", "Smooth"}, 3},
    {11, {"Waveform"}, 1},
    {33, {"Freq", "Coarse"}, 2},
    {6, {"Freq", "Semitone"}, 2},
    {7, {"RiseTime"}, 1},
    {3, {"Flip"}, 1},
    {41, {"Freq", "CoarseTune"}, 2},
    {3, {"Threshold", "Hold"}, 2},
    {2, {"Calibration"}, 1},
    {0, {}, 0},
}};

/// A name table with every entry, owning its names; Names() is what a UnitModule is built from.
class ParamNameTable
{
public:
    explicit ParamNameTable(std::vector<std::string> names);
    ParamNameTable(const ParamNameTable& other) : ParamNameTable(other.mNames) {}
    ParamNameTable& operator=(const ParamNameTable&) = delete;

    std::span<const std::string_view> Names() const noexcept { return mViews; }

private:
    std::vector<std::string> mNames;
    std::vector<std::string_view> mViews;
};

/// The shape's leading names followed by `remaining`. The table always has shape.size entries:
/// a `remaining` of another length than size - leading count is logged, and missing names are
/// left empty (extra ones dropped).
ParamNameTable BuildParamNameTable(const NameTableShape& shape, std::span<const std::string_view> remaining);

/// Reduction factors of the wider decimation design set and of the FIR kernel sets.
inline constexpr std::array<int32_t, 6> kWideReductionFactors{2, 4, 6, 8, 16, 32};

/// A design with no sections (gain 1: passes its input unchanged).
inline const DecimationFilterDesign kEmptyDecimationFilterDesign{};

/// The wider design set: exactly the keys of kWideReductionFactors. A supplied design for
/// another factor, or whose coefficient counts do not match its section count, is logged and
/// left out; a factor without a valid design gets the empty design.
std::map<int32_t, DecimationFilterDesign> BuildWideDecimationDesigns(
    const std::map<int32_t, DecimationFilterDesign>& supplied);

/// Two FIR kernel sets exist, each keyed by kWideReductionFactors.
inline constexpr std::size_t kFirKernelSetCount = 2;
inline constexpr std::size_t kMinFirKernelTaps = 95;
inline constexpr std::size_t kMaxFirKernelTaps = 1537;

/// The kernel that passes its input unchanged.
inline constexpr std::array<float, 1> kOneTapKernel{1.0f};

using FirKernelSet = std::map<int32_t, std::vector<float>>;

/// One FIR kernel set: exactly the keys of kWideReductionFactors. A supplied kernel for another
/// factor, with a tap count outside kMinFirKernelTaps..kMaxFirKernelTaps or that is not
/// symmetric, is logged and left out; a factor without a valid kernel gets the one-tap kernel.
FirKernelSet BuildFirKernelSet(const FirKernelSet& supplied);

/// Two more table mappings exist. Each is built from supplied breakpoints; breakpoints that a
/// table mapping refuses (empty, not strictly increasing) are logged and give no mapping.
inline constexpr std::size_t kForeignTableMappingCount = 2;
std::optional<MappingTools::TablePotardMapping> BuildForeignTableMapping(std::vector<float> breakpoints);

/// Short constant lists and single constants of those modules; only the empty text is this
/// library's own, the lists are supplied by their owner.
struct ForeignConstants
{
    std::vector<float> tempoRatios;
    std::vector<int32_t> chordIntervals;
    std::vector<int32_t> stepCounts;
    std::vector<float> trigonometricValues;
    std::string_view emptyText = "";
};

} // namespace Corvane::dsp
