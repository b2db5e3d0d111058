#pragma once

#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace Corvane::WrapperLib
{

// The system-exclusive builders of the maker's controller keyboards: one per (action kind,
// protocol version) cell of the MIDI output manager's handler table. Each turns an action,
// a parameter value and the current controller's patch ids into messages on the port, logs in
// "midi" and keeps no state. They run inside the output manager's send lock.

/// F0 00 7E 5D 7F 42 00, patch and subcommand (7 bits each), the data bytes masked to 7 bits, F7.
juce::MidiMessage MakeTextMessageV3(uint8_t patch, uint8_t subCommand, std::span<const uint8_t> data);
/// F0 00 7E 5D 7F 42 04 patch command [item] text F7; item (left out for -1) and text together
/// at most 99 bytes, the text unmasked.
juce::MidiMessage MakeItemTextMessageV2(uint8_t command, const std::string& text, uint8_t patch, int item);

void SetValueV1(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value, OutputMidiManager& manager);
void SetValueV2(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value, OutputMidiManager& manager);
void SetLedV1(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value, OutputMidiManager& manager);
void SetLedV2(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value, OutputMidiManager& manager);
void SetLedColorV2(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                   OutputMidiManager& manager);
void DisplayStringV2(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                     OutputMidiManager& manager);
void DisplayStringV3(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                     OutputMidiManager& manager);
void SetValueWideV2(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                    OutputMidiManager& manager);
/// Kind 8: an action without value strings names no string and sends nothing (logged).
void SetLedColorStringV2(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                         OutputMidiManager& manager);
void SetLedColorStringV3(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                         OutputMidiManager& manager);
void ConnectV3(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value, OutputMidiManager& manager);
void SetPropertyV3(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                   OutputMidiManager& manager);
void SoftConnectV3(IMidiOutputPort& port, const OutputMidiAction& action, const ParamValue& value,
                   OutputMidiManager& manager);

/// The builders by table cell (kind x 3 + version - 1); null where the keyboards define none.
/// The rpn and nrpn cells are the output manager's own and stay null here.
const std::array<OutputMidiActionHandler, kOutputMidiActionKindCount * 3>& SysexItemBuilderTable() noexcept;

} // namespace Corvane::WrapperLib
