#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

namespace Corvane::Processor
{

/// Stands in for the constructor argument of a module-tree child: a container hands exactly
/// one argument to each child's constructor, and modules can be neither copied nor moved.
/// The conversion builds the child in place from the stored arguments (none for a child with
/// a default constructor), so no copy is ever made.
template <typename T, typename... Args>
struct InPlaceChild
{
    std::tuple<Args...> args;

    operator T() const { return std::make_from_tuple<T>(args); }
};

/// InPlaceChild of T from copies of `args`.
template <typename T, typename... Args>
InPlaceChild<T, std::decay_t<Args>...> BuildChild(Args&&... args)
{
    return InPlaceChild<T, std::decay_t<Args>...>{std::tuple<std::decay_t<Args>...>(std::forward<Args>(args)...)};
}

} // namespace Corvane::Processor
