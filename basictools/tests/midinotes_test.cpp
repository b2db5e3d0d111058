// The shared MIDI note facts: names, black keys and the note's parameter value.

#include "basictools/common/MidiNotes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;

TEST(MidiNotes, NamesAndBlackKeysOverTheWholeRange)
{
    const std::pair<int, const char*> names[] = {{0, "C-2"}, {1, "C#-2"}, {21, "A-1"}, {33, "A0"}, {60, "C3"}, {70, "A#3"}, {127, "G8"}};
    for (const auto& [note, name] : names)
        EXPECT_EQ(MidiNoteName(note), name) << note;
    EXPECT_EQ(MidiNoteName(-1), "");
    EXPECT_EQ(MidiNoteName(128), "");
    // Beyond the MIDI range the same rule goes on, octaves counted downwards below note 0.
    const std::pair<int, const char*> anyOctave[] = {{0, "C-2"}, {127, "G8"}, {130, "A#8"}, {132, "C9"},
                                                     {-1, "B-3"}, {-12, "C-3"}, {-13, "B-4"}};
    for (const auto& [note, name] : anyOctave)
        EXPECT_EQ(NoteNameAnyOctave(note), name) << note;

    int blackCount = 0;
    for (int note = 0; note < kMidiNoteCount; ++note)
        blackCount += IsBlackKey(note) ? 1 : 0;
    EXPECT_EQ(blackCount, 53); // 10 full octaves of 5, and C#8, D#8, F#8 of the last
    for (int note : {1, 3, 6, 8, 10, 61, 126})
        EXPECT_TRUE(IsBlackKey(note)) << note;
    for (int note : {0, 2, 4, 5, 7, 9, 11, 60, 127})
        EXPECT_FALSE(IsBlackKey(note)) << note;
}

TEST(MidiNotes, EveryNoteSurvivesItsParameterValueAndReadsAreClamped)
{
    for (int note = 0; note < kMidiNoteCount; ++note)
        EXPECT_EQ(KeyboardValueToNote(NoteToKeyboardValue(note)), note) << note;
    EXPECT_EQ(KeyboardValueToNote(0.5f), 64);
    EXPECT_EQ(KeyboardValueToNote(-0.2f), 0);
    EXPECT_EQ(KeyboardValueToNote(1.5f), 127);
    EXPECT_EQ(KeyboardValueToNote(std::numeric_limits<float>::infinity()), 127);
    EXPECT_EQ(KeyboardValueToNote(std::nanf("")), 0);
}
