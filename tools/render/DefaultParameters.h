#pragma once

#include <string>
#include <vector>

namespace Corvane::WrapperLib
{
class ProcessorHost;
}

namespace Corvane::Tools::Render
{

/// One line of a default parameter set: a full parameter name and its normalised value.
struct DefaultParameter
{
    std::string name;
    float normalised = 0.0f;
    int line = 0;
};

/// Reads a default parameter set. The format, one entry per line:
///
///     <full parameter name> = <normalised value 0..1>   [# comment]
///
/// Names are the processor's full names (e.g. "Orro_VOLUME", "Master Volume") and may
/// contain spaces; blank lines and lines starting with '#' are ignored. Values are positions
/// of the host's knob (normalised), because that is all a host can write; the comment usually
/// states the plain value the position stands for. A malformed line or a value outside 0..1
/// is reported in `errors` (with its line number) and skipped; the rest is still read. A file
/// that cannot be opened gives an empty set and one error.
std::vector<DefaultParameter> ReadDefaultParameters(const std::string& path, std::vector<std::string>& errors);

/// Queues the writes of a default parameter set for the host's next block; names the
/// processor does not have go to `warnings`.
void QueueDefaults(Corvane::WrapperLib::ProcessorHost& host, const std::vector<DefaultParameter>& defaults,
                   std::vector<std::string>& warnings);

} // namespace Corvane::Tools::Render
