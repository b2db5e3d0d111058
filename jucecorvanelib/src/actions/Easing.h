#pragma once

// The easing curves of the GUI's animations: a linear progress turned into an eased one, and an
// easing name of a GUI document turned into its number. Pure functions, no state, no allocation.

#include <array>
#include <cstdint>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// The easing names, by easing number (0 to 30).
inline constexpr std::array<std::string_view, 31> kEasingNames = {
    "Linear",          "InQuad",           "OutQuad",           "InOutQuad",          "InCubic",
    "OutCubic",        "InOutCubic",       "InQuart",           "OutQuart",           "InOutQuart",
    "InQuint",         "OutQuint",         "InOutQuint",        "SineEaseIn",         "SineEaseOut",
    "SineEaseInOut",   "CircularEaseIn",   "CircularEaseOut",   "CircularEaseInOut",  "ExponentialEaseIn",
    "ExponentialEaseOut", "ExponentialEaseInOut", "ElasticEaseIn", "ElasticEaseOut",  "ElasticEaseInOut",
    "BackEaseIn",      "BackEaseOut",      "BackEaseInOut",     "BounceEaseIn",       "BounceEaseOut",
    "BounceEaseInOut"};

/// The number of the easing named exactly `name` (case-sensitive); 0 (linear) for any other name.
std::uint32_t EasingFromString(std::string_view name) noexcept;

/// The eased progress of the linear progress `p` (not clamped); a type above 30 gives `p`.
float ApplyEasing(float p, std::uint32_t type) noexcept;

} // namespace Corvane::JuceCorvaneLib
