#pragma once

#include "jucecorvanelib/src/Utils/ModeMarkers.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The working modes the marker files decide, in this order.
struct SoundDesignModeFlags
{
    bool soundDesignFileFound = false; ///< "sounddesignmode.txt" exists
    bool soundDesignMode = false;      ///< sound-design mode is on
    bool validatorMode = false;        ///< validator mode is on
};

/// Marker file names (their paths: GetModeMarkerPath).
inline constexpr const char* kSoundDesignMarker = "sounddesignmode.txt";
inline constexpr const char* kValidatorMarker = "validatormode.txt";

/// Reads the marker files, every call. Without "sounddesignmode.txt": validator mode is whether
/// "validatormode.txt" exists. With it: sound-design mode is on unless its first byte is the
/// digit 0 (an empty or unreadable file counts as on), and validator mode is off. A marker that
/// cannot be checked counts as absent.
SoundDesignModeFlags ReadSoundDesignModes() noexcept;

/// Rewrites "sounddesignmode.txt" with the single digit 1 or 0 (created when missing, replaced
/// atomically). A failure writes no log line and is reported as false.
bool WriteSoundDesignMarker(bool soundDesignMode) noexcept;

} // namespace Corvane::JuceCorvaneLib
