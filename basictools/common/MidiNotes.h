#pragma once

// MIDI note facts shared by every part that shows, names or carries notes: the note names, the
// black-key test and the value a note travels as in a parameter.

#include <algorithm>
#include <array>
#include <string>

namespace Corvane
{

inline constexpr int kMidiNoteCount = 128;

/// True for the black keys of a rivoz keyboard: n mod 12 is 1, 3, 6, 8 or 10.
constexpr bool IsBlackKey(int note) noexcept
{
    constexpr unsigned kBlackKeyMask = 0x54A;
    return ((kBlackKeyMask >> static_cast<unsigned>(((note % 12) + 12) % 12)) & 1u) != 0;
}

/// The 128 note names, "C-2" (note 0) to "G8" (note 127): the pitch class (sharps only)
/// followed directly by the octave note / 12 - 2.
const std::array<std::string, kMidiNoteCount>& MidiNoteNames();

/// The name of one note; empty text outside 0..127.
std::string MidiNoteName(int note);

/// The name of any note number by the same rule, beyond 0..127 too: the pitch class of
/// note mod 12 and the octave floor(note / 12) - 2 (note 132 is "C9", note -1 "B-3").
std::string NoteNameAnyOctave(int note);

/// A note as a normalised parameter value: note / 127.
constexpr float NoteToKeyboardValue(int note) noexcept
{
    return static_cast<float>(note) / 127.0f;
}

/// A normalised parameter value read back as a note: the integer part of value x 128, clamped
/// to 0..127 (so every value written by NoteToKeyboardValue comes back as its note).
constexpr int KeyboardValueToNote(float value) noexcept
{
    const float scaled = value * 128.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 127.0f)
        return 127;
    return std::clamp(static_cast<int>(scaled), 0, 127);
}

} // namespace Corvane
