#include "basictools/common/MidiNotes.h"

namespace Corvane
{

const std::array<std::string, kMidiNoteCount>& MidiNoteNames()
{
    static const std::array<std::string, kMidiNoteCount> names = [] {
        static constexpr std::array<const char*, 12> kPitchClasses = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                      "F#", "G",  "G#", "A",  "A#", "B"};
        std::array<std::string, kMidiNoteCount> table;
        for (int note = 0; note < kMidiNoteCount; ++note)
            table[static_cast<std::size_t>(note)] = std::string(kPitchClasses[note % 12]) + std::to_string(note / 12 - 2);
        return table;
    }();
    return names;
}

std::string MidiNoteName(int note)
{
    if (note < 0 || note >= kMidiNoteCount)
        return {};
    return MidiNoteNames()[static_cast<std::size_t>(note)];
}

} // namespace Corvane
