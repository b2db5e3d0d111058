#pragma once

namespace Corvane::WrapperLib
{
/// The controller slots of one MIDI channel: control changes 0 to 127, 128 channel aftertouch,
/// 129 pitch bend. The MIDI assignment table and the MIDI CC helper parameters both count them.
inline constexpr int kMidiControllerSlotsPerChannel = 130;
} // namespace Corvane::WrapperLib
