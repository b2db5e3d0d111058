#include "basictools/common/MidiNotes.h"

namespace Corvane
{

const std::array<std::string, kMidiNoteCount>& MidiNoteNames()
{
    static const std::array<std::string, kMidiNoteCount> names = [] {
        std::array<std::string, kMidiNoteCount> table;
        for (int note = 0; note < kMidiNoteCount; ++note)
            table[static_cast<std::size_t>(note)] = NoteNameAnyOctave(note);
        return table;
    }();
    return names;
}

std::string NoteNameAnyOctave(int note)
{
    static constexpr std::array<const char*, 12> kPitchClasses = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                  "F#", "G",  "G#", "A",  "A#", "B"};
    const long long n = note;
    const long long octave = (n >= 0 ? n / 12 : (n - 11) / 12);
    return std::string(kPitchClasses[static_cast<std::size_t>(n - octave * 12)]) + std::to_string(octave - 2);
}

std::string MidiNoteName(int note)
{
    if (note < 0 || note >= kMidiNoteCount)
        return {};
    return MidiNoteNames()[static_cast<std::size_t>(note)];
}

} // namespace Corvane
