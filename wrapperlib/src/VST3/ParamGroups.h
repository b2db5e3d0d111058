#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvane
{
class ParamDescriptor;
}

namespace Corvane::WrapperLib
{

/// One section of a parameter group: its name and its parameters as (host index, display name).
struct ParamGroupSection
{
    std::string name;
    std::vector<std::pair<uint32_t, std::string>> params;
};

/// One parameter group of the instrument (the description's parent group), with its sections
/// (the description's groups), in order of first appearance.
struct ParamGroup
{
    std::string name;
    std::vector<ParamGroupSection> sections;
};

using ParamGroups = std::vector<ParamGroup>;

/// The text without space, tab, line feed, vertical tab, form feed and carriage return at
/// either end.
std::string TrimWhiteSpace(const std::string& text);

/// Removes `prefix` from the start of `text` and trims white space from both ends of the rest;
/// keeps the result only when it is not empty and does not start with a decimal digit.
void StripNamePrefix(std::string& text, const std::string& prefix);

/// The group tree of host parameters 0 .. count - 1 of an instrument, `descriptorOf` giving the
/// descriptor of a host index. MIDI CC helpers (host flags 1024) and parameters saved neither in
/// state nor in presets are left out. Group "Master" and section "Main" (the names of empty
/// parent groups and groups) are placed first; display names lose their group and section
/// prefixes.
template <typename DescriptorOf> ParamGroups BuildParamGroups(uint32_t count, DescriptorOf&& descriptorOf);

/// Whether a parameter takes part in the groups and pages: no MIDI CC helper, and saved in
/// state or in presets.
bool IsGroupedParameter(const ParamDescriptor& descriptor) noexcept;

/// The step of BuildParamGroups for one parameter.
void AddToParamGroups(ParamGroups& groups, uint32_t index, const ParamDescriptor& descriptor);

template <typename DescriptorOf> ParamGroups BuildParamGroups(uint32_t count, DescriptorOf&& descriptorOf)
{
    ParamGroups groups;
    for (uint32_t index = 0; index < count; ++index)
        AddToParamGroups(groups, index, descriptorOf(index));
    return groups;
}

} // namespace Corvane::WrapperLib
