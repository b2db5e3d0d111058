#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Corvane
{

/// Hash for string keys that also accepts string views, so lookups need no temporary string.
struct ConstantNameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

/// Named numeric constants of arithmetic expressions (name to value), owned by the caller.
/// Lookups are exact and case-sensitive and may use a std::string_view key.
using ConstantsTable = std::unordered_map<std::string, double, ConstantNameHash, std::equal_to<>>;

} // namespace Corvane
