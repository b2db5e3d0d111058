#pragma once

#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// Parameter names of the other instruments of the family that the factory repairs touch.
/// Instrument 26, per voice 1..10: "Voice<n>_<parameter>".
inline constexpr const char* kInstrument26VibratoToFilter = "Vibrato_ToFilter";
inline constexpr const char* kInstrument26VibratoToLevel = "Vibrato_ToLevel";
inline constexpr const char* kInstrument26VibratoSpeed = "Vibrato_Speed";
std::string Instrument26VibratoKey(int voice, const char* parameter);
/// Instrument 27: the on/off switch of the modulation envelopes.
inline constexpr const char* kInstrument27ModEnvelopesSwitch = "ModEnvelopes_OnOff";
/// Instrument 59, per pedal module 1..4: "Pedal<n>_<parameter>".
inline constexpr const char* kInstrument59ModuleType = "ModuleType";
inline constexpr const char* kInstrument59StereoPanMidiSync = "StereoPan_MidiSync";
inline constexpr const char* kInstrument59StereoPanRateSync = "StereoPan_RateSync";
inline constexpr const char* kInstrument59Wet = "Wet";
std::string Instrument59PedalKey(int pedal, const char* parameter);

} // namespace Corvane::JuceCorvaneLib
