/*
 * Turns a MIDI file into one flat, time-ordered list of channel messages. JUCE parses the file and
 * converts ticks to seconds, then the tracks are filtered and appended one after another, and a
 * final sort merges them. The list is emptied first, so a failed read leaves an empty score.
 */
#include "tools/render/MidiScore.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <algorithm>

namespace Corvane::Tools::Render
{

bool ReadMidiScore(const std::string& path, MidiScore& score, std::string& error)
{
    score.events.clear();
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(JuceCorvaneLib::Utf8ToJuce(path)));
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
    {
        error = "cannot open " + path;
        return false;
    }
    juce::MidiFile midi;
    int format = 0;
    if (!midi.readFrom(stream, true, &format))
    {
        error = path + " is not a readable Standard MIDI File";
        return false;
    }
    // Must precede the loop: until this call the time stamps are ticks, and event.seconds would be
    // wrong.
    midi.convertTimestampTicksToSeconds();
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const juce::MidiMessageSequence* track = midi.getTrack(t);
        for (const juce::MidiMessageSequence::MidiEventHolder* holder : *track)
        {
            const juce::MidiMessage& message = holder->message;
            if (message.isMetaEvent() || message.isSysEx() || message.getRawDataSize() < 1)
                continue;
            const juce::uint8* raw = message.getRawData();
            // Keeps status bytes 0x80 to 0xEF, the channel messages.
            if (raw[0] < 0x80 || raw[0] >= 0xF0)
                continue;
            ScoreEvent event;
            event.seconds = std::max(0.0, message.getTimeStamp());
            event.status = raw[0];
            // Messages differ in length: a program change has a single data byte, so its data2
            // becomes 0. The mask keeps both values within 0 to 127.
            event.data1 = message.getRawDataSize() > 1 ? raw[1] & 0x7F : 0;
            event.data2 = message.getRawDataSize() > 2 ? raw[2] & 0x7F : 0;
            score.events.push_back(event);
        }
    }
    // Stable: messages at the same time keep their order within the file.
    std::stable_sort(score.events.begin(), score.events.end(),
                     [](const ScoreEvent& a, const ScoreEvent& b) { return a.seconds < b.seconds; });
    return true;
}

} // namespace Corvane::Tools::Render
