/*
 * Builds the 128 note names once, on the first call, and returns that same table on later calls.
 */
#include "wrapperlib/src/VST3/ControllerConstants.h"

namespace Corvane::WrapperLib
{

const std::array<std::string, 128>& MidiNoteNames()
{
    static const std::array<std::string, 128> names = [] {
        static constexpr std::array<const char*, 12> kPitchClasses = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                      "F#", "G",  "G#", "A",  "A#", "B"};
        std::array<std::string, 128> table;
        // Note 60 is pitch class 0 in octave 60 / 12 - 2 = 3, giving "C3"; note 127 gives "G8".
        for (int note = 0; note < 128; ++note)
            table[static_cast<size_t>(note)] = std::string(kPitchClasses[note % 12]) + std::to_string(note / 12 - 2);
        return table;
    }();
    return names;
}

} // namespace Corvane::WrapperLib
