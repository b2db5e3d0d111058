#pragma once

#include <cstdint>
#include <filesystem>

namespace Corvane::JuceCorvaneLib
{

/// Names one preset load.
struct PresetLoadRequest
{
    std::filesystem::path path;  ///< Preset file to load.
    std::uint32_t slot = 0;      ///< 0 the whole preset; 1 or 2 that part of the edited multi-part preset.
    std::uint32_t instrumentId = 0; ///< Instrument the caller expects the preset to be for.
    std::uint32_t readFlags = 1; ///< Preset file reader flags: 1 check against the file system, 2 repair.
    bool markModified = false;   ///< After a synchronous load, mark the edited preset modified and notify.
    std::uint32_t asynchronous = 0; ///< Non-zero: load on the worker; also the target set (1 staging).
};

} // namespace Corvane::JuceCorvaneLib
