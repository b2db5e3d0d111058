#include "wrapperlib/src/VST3/ParamGroups.h"

#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <algorithm>
#include <cctype>

namespace Corvane::WrapperLib
{
namespace
{
/// The group name without its trailing digits, when it has digits with something before them.
std::string StemOf(const std::string& group)
{
    size_t end = group.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(group[end - 1])))
        --end;
    if (end == group.size() || end == 0)
        return {};
    return group.substr(0, end);
}

template <typename Container, typename Make>
auto& FindOrCreate(Container& list, const std::string& name, const char* frontName, Make make)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.name == name; });
    if (found != list.end())
        return *found;
    if (name == frontName)
        return *list.insert(list.begin(), make());
    list.push_back(make());
    return list.back();
}
} // namespace

std::string TrimWhiteSpace(const std::string& text)
{
    constexpr const char* kWhiteSpace = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

void StripNamePrefix(std::string& text, const std::string& prefix)
{
    if (text.compare(0, prefix.size(), prefix) != 0)
        return;
    const std::string rest = TrimWhiteSpace(text.substr(prefix.size()));
    if (rest.empty() || std::isdigit(static_cast<unsigned char>(rest[0])))
        return;
    text = rest;
}

bool IsGroupedParameter(const ParamDescriptor& descriptor) noexcept
{
    return descriptor.mHostFlags != HostFlags::kMidiCCHelper &&
           (descriptor.HasFlag(kFlagSavedInState) || descriptor.HasFlag(kFlagSavedInPreset));
}

void AddToParamGroups(ParamGroups& groups, uint32_t index, const ParamDescriptor& descriptor)
{
    if (!IsGroupedParameter(descriptor))
        return;

    const std::string group = descriptor.mParentGroupName.empty() ? "Master" : descriptor.mParentGroupName;
    std::string section = descriptor.mGroupName.empty() ? "Main" : descriptor.mGroupName;
    std::string name = descriptor.mDisplayName;
    const std::string stem = StemOf(group);

    StripNamePrefix(name, group + " " + section);
    if (!stem.empty())
        StripNamePrefix(name, stem + " " + section);
    StripNamePrefix(name, section);
    StripNamePrefix(name, group);
    if (!stem.empty())
        StripNamePrefix(name, stem);
    StripNamePrefix(section, group);

    ParamGroup& groupEntry = FindOrCreate(groups, group, "Master", [&] { return ParamGroup{group, {}}; });
    ParamGroupSection& sectionEntry =
        FindOrCreate(groupEntry.sections, section, "Main", [&] { return ParamGroupSection{section, {}}; });
    sectionEntry.params.emplace_back(index, std::move(name));
}

} // namespace Corvane::WrapperLib
