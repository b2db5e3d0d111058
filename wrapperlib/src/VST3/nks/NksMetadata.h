#pragma once

// The parameter description NKS-aware hosts ask for: display attributes per parameter and the
// pages of a hardware controller, checked against fixed rules and encoded as one MessagePack
// document. Knows nothing of the controller, which fills a Metadata record and writes it.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace nks::metadata::v1 {

/// Outcome of a check or a write: code 0 and an empty message on success.
struct Result
{
    int32_t code = 0;
    std::string message;

    bool Succeeded() const noexcept { return code == 0; }
};

namespace parameter_descriptive_info {

/// Display attributes of one parameter. Types 3 and 4 are the discrete types.
struct Attributes
{
    uint8_t type = 0;   ///< valid 0 to 4
    uint8_t style = 0;  ///< valid 0 to 7; styles 6 and 7 need display values
    uint32_t value_count = 0;
    std::vector<std::string> display_values;
};

/// Parameter id -> attributes; only parameters that have attributes appear.
using DescriptiveInfo = std::unordered_map<uint32_t, Attributes>;

} // namespace parameter_descriptive_info

namespace parameter_navigation {

/// The id meaning "no parameter".
constexpr uint32_t kNoParameterId = 0xFFFFFFFFu;

struct Parameter
{
    uint32_t id = kNoParameterId;
    std::string name;
};

/// The placeholder for an empty place in a section.
inline const Parameter kNoParameter{kNoParameterId, ""};

struct Section
{
    std::string name;
    std::vector<Parameter> parameters;
};

struct Group
{
    std::string name;
    std::vector<Section> sections;
};

struct Navigation
{
    std::vector<Section> performance_mode;
    std::vector<Group> groups;
};

} // namespace parameter_navigation

/// The whole document; its version (1) is a constant of the encoder, not a field.
struct Metadata
{
    parameter_descriptive_info::DescriptiveInfo parameter_descriptive_info;
    parameter_navigation::Navigation parameter_navigation;
};

/// The first descriptive-information rule any entry breaks (codes 2-7), or success.
Result ValidateDescriptiveInfo(const Metadata& metadata);

/// The first navigation rule broken (codes 9-12), or success.
Result ValidateNavigation(const parameter_navigation::Navigation& navigation);

/// Encodes the document; throws when a value cannot be encoded (a type above 4 or a style above
/// 7: "bad cast"; a container too large: "container size overflow").
std::vector<uint8_t> PackMetadata(const Metadata& metadata);

/// Validates, then encodes into `out`. On failure `out` is left exactly as it was.
Result WriteMetadata(const Metadata& metadata, std::vector<uint8_t>& out);

} // namespace nks::metadata::v1
