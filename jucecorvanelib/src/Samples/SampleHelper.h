#pragma once

// Which parameters of an instrument's presets refer to samples, from the developers'
// "SamplesParameters.xml".

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The sample slots of one instrument.
struct SampleHelper
{
    std::vector<std::pair<std::string, int>> samples; ///< (parameter key, preview) per slot
    std::string slug;                                 ///< the instrument table's slug
    std::vector<std::string> exportSubfolders;        ///< per slot; empty when not given
    bool exportAll = false;
};

/// Where "SamplesParameters.xml" lies for the module file `modulePath`: four folder levels up,
/// then "/jucecorvanelib/data/resources/samples/SamplesParameters.xml".
std::string GetSamplesParametersPath(const std::string& modulePath);

/// Fills `helper` (replaced completely) with the entry of `instrumentId`; true when an entry
/// with at least one sample was found. A missing file is logged and gives false; an unparsable
/// one, or one without "rootnode", throws CException. An instrument that has samples but no
/// entry is logged and gives false. `modulePath` defaults to this module's file.
bool GetSampleHelper(const std::uint32_t& instrumentId, SampleHelper& helper);
bool GetSampleHelper(const std::uint32_t& instrumentId, SampleHelper& helper, const std::string& modulePath);

} // namespace Corvane::JuceCorvaneLib
