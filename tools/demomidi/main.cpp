// Writes the demo piece that the main job renders: a short rivoz piece with
// chords under a melody, sustain-pedal changes, a soft first half and a loud second half.
//
// Usage: tessaro-demo-midi <output.mid>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdio>
#include <vector>
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

namespace
{

constexpr int kTicksPerQuarter = 480;
constexpr double kTempoBpm = 80.0;

struct Note
{
    double beat;     // start, in quarter notes
    double length;   // in quarter notes
    int key;         // MIDI note number
    int velocity;    // 1..127
};

void AddNote(juce::MidiMessageSequence& track, const Note& n)
{
    const double on = n.beat * kTicksPerQuarter;
    const double off = (n.beat + n.length) * kTicksPerQuarter;
    track.addEvent(juce::MidiMessage::noteOn(1, n.key, (juce::uint8)n.velocity), on);
    track.addEvent(juce::MidiMessage::noteOff(1, n.key), off);
}

void AddPedal(juce::MidiMessageSequence& track, double beat, bool down)
{
    track.addEvent(juce::MidiMessage::controllerEvent(1, 64, down ? 127 : 0), beat * kTicksPerQuarter);
}

// One bar of four beats: a held chord in the left hand, re-pedalled at the bar line.
struct Bar
{
    std::vector<int> chord;
    std::vector<int> melody; // four quarter notes; 0 is a rest
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output.mid>\n", argv[0]);
        return 2;
    }

    // A minor - F - C - G, twice: soft, then loud with a fuller chord voicing.
    const std::vector<Bar> bars = {
        {{45, 52, 57, 60}, {76, 72, 74, 76}}, {{41, 48, 53, 57}, {77, 76, 74, 72}},
        {{48, 55, 60, 64}, {74, 72, 71, 72}}, {{43, 50, 55, 59}, {74, 0, 79, 77}},
        {{45, 52, 57, 60}, {76, 72, 74, 76}}, {{41, 48, 53, 57}, {77, 81, 79, 77}},
        {{48, 55, 60, 64}, {76, 74, 72, 71}}, {{43, 50, 55, 59}, {72, 0, 0, 0}},
    };

    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::tempoMetaEvent((int)(60000000.0 / kTempoBpm)), 0);
    track.addEvent(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0);

    double beat = 0.0;
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool loud = pass == 1;
        for (size_t b = 0; b < bars.size(); ++b)
        {
            const Bar& bar = bars[b];
            // Change the pedal just after the bar line, as a player would.
            if (beat > 0.0)
                AddPedal(track, beat - 0.05, false);
            AddPedal(track, beat + 0.1, true);

            const int chordVelocity = loud ? 92 + (int)(b % 3) * 6 : 34 + (int)(b % 3) * 4;
            for (int key : bar.chord)
                AddNote(track, {beat, 3.9, key, chordVelocity});
            if (loud)
                AddNote(track, {beat, 3.9, bar.chord.front() - 12, chordVelocity + 8}); // octave in the bass

            for (int q = 0; q < 4; ++q)
            {
                const int key = bar.melody[(size_t)q];
                if (key == 0)
                    continue;
                const int melodyVelocity = loud ? 104 + (q == 0 ? 14 : q * 3) : 48 + (q == 0 ? 10 : q * 2);
                AddNote(track, {beat + q, 0.95, key + (loud ? 12 : 0), melodyVelocity});
                if (loud)
                    AddNote(track, {beat + q, 0.95, key, melodyVelocity - 20}); // doubled an octave below
            }
            beat += 4.0;
        }
    }

    // Final chord, held under the pedal and then released.
    AddPedal(track, beat - 0.05, false);
    AddPedal(track, beat + 0.1, true);
    for (int key : {33, 45, 52, 57, 60, 64, 69})
        AddNote(track, {beat, 6.0, key, 70});
    AddPedal(track, beat + 7.0, false);

    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote(kTicksPerQuarter);
    file.addTrack(track);

    juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(Corvane::JuceCorvaneLib::Utf8ToJuce(argv[1]));
    out.deleteFile();
    juce::FileOutputStream stream(out);
    if (!stream.openedOk() || !file.writeTo(stream, 1))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("wrote %s\n", out.getFullPathName().toRawUTF8());
    return 0;
}
