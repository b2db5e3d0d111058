#pragma once

// What the element base's sources share: its log tag and its debug flag bits.

#include <cstdint>

namespace Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponentShared
{
inline constexpr const char* kGui = "gui";
/// The debug flag that logs an element's mouse events and outlines it.
inline constexpr std::uint32_t kEventDebugBit = 1u;
} // namespace Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponentShared
