/*
 * Completes tables of fixed shape with entries that a caller supplies. Both set builders first
 * give each expected factor a neutral entry and then overwrite it with supplied entries that pass
 * the checks, so a refused entry leaves the neutral one in place.
 */
#include "dsp/tables/ForeignModuleTables.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <stdexcept>

namespace Corvane::dsp
{

namespace
{
bool IsWideReductionFactor(int32_t factor)
{
    return std::find(kWideReductionFactors.begin(), kWideReductionFactors.end(), factor) != kWideReductionFactors.end();
}

bool IsConsistent(const DecimationFilterDesign& design)
{
    // The sign test comes first because a negative count would turn into a huge size_t. A design
    // of 4 sections needs 4 numerators and 8 denominators.
    return design.sectionCount >= 0 && design.numerators.size() == static_cast<std::size_t>(design.sectionCount) &&
           design.denominators.size() == 2 * static_cast<std::size_t>(design.sectionCount);
}

bool IsSymmetric(const std::vector<float>& kernel)
{
    // Compares the first half with the end read backwards. The middle tap of an odd length is left
    // out: 95 taps take 47 comparisons.
    return std::equal(kernel.begin(), kernel.begin() + kernel.size() / 2, kernel.rbegin());
}
} // namespace

ParamNameTable::ParamNameTable(std::vector<std::string> names) : mNames(std::move(names))
{
    // The views point into mNames, so they are made once the strings are in their final place.
    // Copying runs through here too, which gives the copy views of its own strings.
    mViews.assign(mNames.begin(), mNames.end());
}

ParamNameTable BuildParamNameTable(const NameTableShape& shape, std::span<const std::string_view> remaining)
{
    // Unsigned difference: leadingCount must not exceed size, which holds for each shape in
    // ForeignParamNameTables.
    const std::size_t expected = shape.size - shape.leadingCount;
    if (remaining.size() != expected)
        CLOG("audio_engine", CLog::kError, "name table of ", shape.size, " entries expects ", expected,
             " supplied names, got ", remaining.size());
    std::vector<std::string> names(shape.size);
    std::copy(shape.Leading().begin(), shape.Leading().end(), names.begin());
    // With size 5 and 3 leading names, 2 are expected: a third supplied name is dropped, and with
    // only one supplied, entry 4 stays empty.
    const std::size_t taken = std::min(expected, remaining.size());
    std::copy(remaining.begin(), remaining.begin() + static_cast<std::ptrdiff_t>(taken),
              names.begin() + static_cast<std::ptrdiff_t>(shape.leadingCount));
    return ParamNameTable(std::move(names));
}

std::map<int32_t, DecimationFilterDesign> BuildWideDecimationDesigns(
    const std::map<int32_t, DecimationFilterDesign>& supplied)
{
    std::map<int32_t, DecimationFilterDesign> designs;
    for (int32_t factor : kWideReductionFactors)
        designs.emplace(factor, kEmptyDecimationFilterDesign);
    for (const auto& [factor, design] : supplied)
    {
        if (!IsWideReductionFactor(factor))
            CLOG("audio_engine", CLog::kError, "decimation design for unknown factor ", factor, " ignored");
        else if (!IsConsistent(design))
            CLOG("audio_engine", CLog::kError, "decimation design for factor ", factor,
                 " has coefficient counts that do not match its ", design.sectionCount, " sections; ignored");
        else
            designs[factor] = design;
    }
    return designs;
}

FirKernelSet BuildFirKernelSet(const FirKernelSet& supplied)
{
    FirKernelSet kernels;
    for (int32_t factor : kWideReductionFactors)
        kernels.emplace(factor, std::vector<float>(kOneTapKernel.begin(), kOneTapKernel.end()));
    for (const auto& [factor, kernel] : supplied)
    {
        if (!IsWideReductionFactor(factor))
            CLOG("audio_engine", CLog::kError, "FIR kernel for unknown factor ", factor, " ignored");
        else if (kernel.size() < kMinFirKernelTaps || kernel.size() > kMaxFirKernelTaps)
            CLOG("audio_engine", CLog::kError, "FIR kernel for factor ", factor, " has ", kernel.size(),
                 " taps, outside ", kMinFirKernelTaps, "..", kMaxFirKernelTaps, "; ignored");
        else if (!IsSymmetric(kernel))
            CLOG("audio_engine", CLog::kError, "FIR kernel for factor ", factor, " is not symmetric; ignored");
        else
            kernels[factor] = kernel;
    }
    return kernels;
}

std::optional<MappingTools::TablePotardMapping> BuildForeignTableMapping(std::vector<float> breakpoints)
{
    try
    {
        // Only std::invalid_argument becomes "no mapping"; other exceptions, such as a failed
        // allocation, reach the caller.
        return MappingTools::TablePotardMapping(std::move(breakpoints));
    }
    catch (const std::invalid_argument& e)
    {
        CLOG("audio_engine", CLog::kError, "table mapping refused: ", e.what());
        return std::nullopt;
    }
}

} // namespace Corvane::dsp
