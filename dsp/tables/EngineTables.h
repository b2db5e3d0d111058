#pragma once

#include "basictools/math/mapping/PotardMapping.h"

#include <mutex>

namespace Corvane::dsp
{

/// Knob law of the engine's two noise levels ("KEY_RELEASE_NOISE", "SUSTAIN_PEDAL_NOISE"):
/// a table over -100, -20, -11.25, -2.5, 6.25, 15 dB. Built at load and shared (never
/// copied) by the parameters that use it, so no processor may outlive the library.
extern const MappingTools::TablePotardMapping EngineNoiseLevelMapping;

/// Serialises the modelling engine's process-wide initialisation and shutdown; lives as
/// long as the library.
std::mutex& GetEngineGlobalLock() noexcept;

} // namespace Corvane::dsp
