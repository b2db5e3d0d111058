/*
 * Checks a metadata record against fixed rules and encodes it as one MessagePack document.
 * WriteMetadata is the path through the code: the descriptive rules, then the navigation rules,
 * then PackMetadata, and the first failure ends the run with its code. The checks report through
 * Result, while the packing helpers throw, so WriteMetadata turns exceptions into code 8. The
 * helpers append to one shared stream, so a map or array header must be followed by exactly as
 * many items as it announces.
 */
#include "wrapperlib/src/VST3/nks/NksMetadata.h"

#include <msgpack.hpp>

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace nks::metadata::v1 {

namespace {

using parameter_descriptive_info::Attributes;
using namespace parameter_navigation;

constexpr uint8_t kHighestType = 4;
constexpr uint8_t kHighestStyle = 7;
constexpr uint32_t kMinDiscreteValues = 3;
constexpr uint32_t kMaxDiscreteValues = 128;

// Formats in two passes: the first snprintf has no buffer and just returns the length, the second
// fills a string of that size. A negative length from a format error gives an empty message. The
// arguments go through C varargs, so strings must be passed as c_str() and numbers must match the
// format; a uint8_t is promoted to int and fits '%d'.
template <typename... Args>
Result Failure(int32_t code, const char* format, Args... args)
{
    const int length = std::snprintf(nullptr, 0, format, args...);
    std::string message(static_cast<size_t>(length > 0 ? length : 0), '\0');
    // The extra byte is the terminator, which lands on the null that std::string already keeps
    // after its last character.
    std::snprintf(message.data(), message.size() + 1, format, args...);
    return {code, std::move(message)};
}

bool IsDiscrete(const Attributes& a) noexcept { return a.type == 3 || a.type == 4; }

// Styles 0 and 2 go with whatever type is given, even one above 4, so type 9 with style 0 passes
// here and is stopped later by PackAttributes. Type 4 has no case of its own and therefore accepts
// just those two styles.
bool StyleAllowedForType(uint8_t style, uint8_t type) noexcept
{
    if (style == 0 || style == 2)
        return true;
    switch (type)
    {
        case 0:
        case 1: return style == 1;
        case 2: return style == 3 || style == 4;
        case 3: return style >= 5 && style <= 7;
        default: return false;
    }
}

// Placeholders may stand beside real parameters; one real id is enough. An empty list gives false,
// as does a list of nothing but placeholders.
bool HasValidParameter(const Section& section) noexcept
{
    for (const auto& parameter : section.parameters)
        if (parameter.id != kNoParameterId)
            return true;
    return false;
}

using Packer = msgpack::packer<msgpack::sbuffer>;

void PackKey(Packer& packer, const char* key) { packer.pack(std::string(key)); }

// A MessagePack container length has 32 bits, so a larger size throws here instead of being cut to
// a wrong count.
void PackArraySize(Packer& packer, size_t size)
{
    packer.pack_array(msgpack::checked_get_container_size(size));
}

// Placeholders are written too, with id 0xFFFFFFFF, so the parameters behind them keep their
// position in the section.
void PackSection(Packer& packer, const Section& section)
{
    packer.pack_map(2);
    PackKey(packer, "name");
    packer.pack(section.name);
    PackKey(packer, "parameters");
    PackArraySize(packer, section.parameters.size());
    for (const auto& parameter : section.parameters)
    {
        packer.pack_map(2);
        PackKey(packer, "id");
        packer.pack_uint32(parameter.id);
        PackKey(packer, "name");
        packer.pack(parameter.name);
    }
}

void PackSections(Packer& packer, const std::vector<Section>& sections)
{
    PackArraySize(packer, sections.size());
    for (const auto& section : sections)
        PackSection(packer, section);
}

void PackAttributes(Packer& packer, const Attributes& attributes)
{
    // Tested before the entry's first byte is written. The throw still leaves earlier entries in
    // the stream, which does no harm because PackMetadata owns the stream and drops it.
    if (attributes.type > kHighestType || attributes.style > kHighestStyle)
        throw std::runtime_error("bad cast");
    packer.pack_map(4);
    PackKey(packer, "type");
    packer.pack_uint8(attributes.type);
    PackKey(packer, "style");
    packer.pack_uint8(attributes.style);
    PackKey(packer, "value_count");
    packer.pack_uint32(attributes.value_count);
    PackKey(packer, "display_values");
    PackArraySize(packer, attributes.display_values.size());
    for (const auto& text : attributes.display_values)
        packer.pack(text);
}

} // namespace

// The entries sit in an unordered map, so when several break the same rule, which id the message
// names is not fixed. Apart from the style rules (codes 2 and 7), the rules look at types 3 and 4
// alone.
Result ValidateDescriptiveInfo(const Metadata& metadata)
{
    const auto& entries = metadata.parameter_descriptive_info;
    // Each rule walks every entry before the next rule is tried: rule order beats entry order.
    for (const auto& [id, a] : entries)
        if (!StyleAllowedForType(a.style, a.type))
            return Failure(2,
                           "Parameter Descriptive Information: Attributes for parameter id '%d' define an "
                           "incompatible style '%d' for the given parameter type '%d'",
                           static_cast<int>(id), a.style, a.type);
    for (const auto& [id, a] : entries)
        if (IsDiscrete(a) && a.value_count == 0 && a.display_values.empty())
            return Failure(3,
                           "Parameter Descriptive Information: Attributes for parameter id '%d' define it as "
                           "a discrete parameter type, but 'display values' is empty and 'value count' is set "
                           "to `0`",
                           static_cast<int>(id));
    // Zero or an empty list means "not given", so the two are compared when both are present: 4
    // with three texts fails, 0 with three texts passes.
    for (const auto& [id, a] : entries)
        if (IsDiscrete(a) && a.value_count != 0 && !a.display_values.empty()
            && a.value_count != a.display_values.size())
            return Failure(4,
                           "Parameter Descriptive Information: Attributes for parameter id '%d' define a "
                           "'value count' '%d' that does not match the defined 'display values' size '%d'",
                           static_cast<int>(id), static_cast<int>(a.value_count),
                           static_cast<int>(a.display_values.size()));
    // Zero passes here because code 3 has already refused entries that give neither. A count of 2
    // fails and 3 passes.
    for (const auto& [id, a] : entries)
    {
        const size_t size = a.display_values.size();
        if (IsDiscrete(a) && ((a.value_count > 0 && a.value_count < kMinDiscreteValues)
                              || (size > 0 && size < kMinDiscreteValues)))
            return Failure(5,
                           "Parameter Descriptive Information: Attributes for parameter id '%d' define a "
                           "'value count' of '%d' and 'display values' of size '%d' of which at least one is "
                           "less than '3'. Please consider either using a toggle parameter type instead or "
                           "increasing the defined 'value count'/'display values'",
                           static_cast<int>(id), static_cast<int>(a.value_count), static_cast<int>(size));
    }
    // The limit itself is allowed: 128 passes, 129 fails.
    for (const auto& [id, a] : entries)
    {
        const size_t size = a.display_values.size();
        if (IsDiscrete(a) && (a.value_count > kMaxDiscreteValues || size > kMaxDiscreteValues))
            return Failure(6,
                           "Parameter Descriptive Information: Attributes for parameter id '%d' define a "
                           "'value count' of '%d' and 'display values' of size '%d' of which at least one is "
                           "greater than '128'. Please consider either using a toggle parameter type instead "
                           "or increasing the defined 'valuecount'/'display values'",
                           static_cast<int>(id), static_cast<int>(a.value_count), static_cast<int>(size));
    }
    // A value count alone satisfies the earlier rules, so type 3 with style 6, count 4 and no
    // texts gets as far as this rule and fails here.
    for (const auto& [id, a] : entries)
        if ((a.style == 6 || a.style == 7) && a.display_values.empty())
            return Failure(7,
                           "Parameter Descriptive Information: Attribute for parameter id '%d' defines style "
                           "'%d' but no display values",
                           static_cast<int>(id), a.style);
    return {};
}

Result ValidateNavigation(const Navigation& navigation)
{
    if (navigation.performance_mode.empty())
        return {9, "Parameter navigation: The Performance Mode is undefined"};
    // Group names are checked before the sections of groups, so the messages further down can
    // identify a group by its name. An empty group list passes, and so does a group without
    // sections.
    for (size_t g = 0; g < navigation.groups.size(); ++g)
        if (navigation.groups[g].name.empty())
            return Failure(10, "Parameter navigation: Undefined name for group at index '%d' (0-based)",
                           static_cast<int>(g));
    for (size_t s = 0; s < navigation.performance_mode.size(); ++s)
    {
        const Section& section = navigation.performance_mode[s];
        if (section.name.empty())
            return Failure(11,
                           "Parameter navigation: Undefined name for section at index '%d' (0-based) in "
                           "Performance Mode",
                           static_cast<int>(s));
        if (!HasValidParameter(section))
            return Failure(12,
                           "Parameter navigation: Section '%s' in Performance Mode does not define any "
                           "parameter with a valid id",
                           section.name.c_str());
    }
    for (const Group& group : navigation.groups)
        for (size_t s = 0; s < group.sections.size(); ++s)
        {
            const Section& section = group.sections[s];
            if (section.name.empty())
                return Failure(11,
                               "Parameter navigation: Undefined name for section at index '%d' (0-based) of "
                               "group '%s'",
                               static_cast<int>(s), group.name.c_str());
            if (!HasValidParameter(section))
                return Failure(12,
                               "Parameter navigation: Section '%s' in group '%s' does not define any "
                               "parameter with a valid id",
                               section.name.c_str(), group.name.c_str());
        }
    return {};
}

// Does no validation of its own beyond what the packing helpers throw. The attribute entries
// follow the unordered map's iteration order, so two equal records may give different bytes.
std::vector<uint8_t> PackMetadata(const Metadata& metadata)
{
    msgpack::sbuffer stream;
    Packer packer(stream);
    packer.pack_map(3);
    PackKey(packer, "version");
    packer.pack_uint32(1);

    PackKey(packer, "parameter_descriptive_info");
    packer.pack_map(msgpack::checked_get_container_size(metadata.parameter_descriptive_info.size()));
    for (const auto& [id, attributes] : metadata.parameter_descriptive_info)
    {
        packer.pack_uint32(id);
        PackAttributes(packer, attributes);
    }

    PackKey(packer, "parameter_navigation");
    packer.pack_map(2);
    PackKey(packer, "performance_mode");
    PackSections(packer, metadata.parameter_navigation.performance_mode);
    PackKey(packer, "groups");
    PackArraySize(packer, metadata.parameter_navigation.groups.size());
    for (const Group& group : metadata.parameter_navigation.groups)
    {
        packer.pack_map(2);
        PackKey(packer, "name");
        packer.pack(group.name);
        PackKey(packer, "sections");
        PackSections(packer, group.sections);
    }

    // The bytes are copied out because the stream frees its buffer when this function returns.
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    return {bytes, bytes + stream.size()};
}

Result WriteMetadata(const Metadata& metadata, std::vector<uint8_t>& out)
{
    Result result = ValidateDescriptiveInfo(metadata);
    if (!result.Succeeded())
        return result;
    result = ValidateNavigation(metadata.parameter_navigation);
    if (!result.Succeeded())
        return result;
    try
    {
        // The assignment happens after PackMetadata has returned a complete vector, so a throw
        // leaves the caller's bytes as they were.
        out = PackMetadata(metadata);
    }
    catch (const std::exception& e)
    {
        return Failure(8, "Error on writing metadata: %s", e.what());
    }
    return {};
}

} // namespace nks::metadata::v1
