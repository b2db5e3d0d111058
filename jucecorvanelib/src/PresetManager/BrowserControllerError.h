#pragma once

namespace Corvane::JuceCorvaneLib
{

/// The text of the error thrown where a preset browser controller is required and none is set.
inline constexpr const char* kNoBrowserControllerText = "The preset Browser Controller hasn't been created yet";

} // namespace Corvane::JuceCorvaneLib
