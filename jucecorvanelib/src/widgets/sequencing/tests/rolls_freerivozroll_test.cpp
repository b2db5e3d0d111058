// The free rivoz roll built from GUI documents over its parameters: the notes value and its
// codec, the construction errors, adding and removing notes, the drags and their snapping, the
// keys and slots that edit the selection, the MIDI file import and the drawing.

#include "jucecorvanelib/src/widgets/sequencing/tests/helpers/FreeRivozRollGui.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <juce_audio_basics/juce_audio_basics.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using juce::ModifierKeys;

// Adds nothing to the fixture; it gives the tests of this file a suite name of their own.
class FreeRivozRollTest : public FreeRivozRollGui
{
};

TEST(FreeNoteBlobCodec, RoundTripsByteForByteAndClampsTheCount)
{
    FreeNoteBlob blob{};
    // A varied pattern in place of zeros, so a byte that moved or was dropped shows in the
    // comparison. The count and the flag bytes are then set to known values.
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // The count is stored in the first four bytes, lowest byte first, so this is 3 notes.
    blob[0] = 3, blob[1] = blob[2] = blob[3] = 0;
    // Each record is 12 bytes after the 4-byte count, with the flags last: the bytes set are 15,
    // 27 and 39.
    for (std::size_t n = 0; n < 3; ++n)
        blob[4 + 12 * n + 11] = 0x06; // flags without the selected bit: reading keeps them
    FreeNoteList list;
    EXPECT_EQ(ReadFreeNoteBlob(blob, list), 3u);
    ASSERT_EQ(list.mCount, 3u);
    EXPECT_EQ(list.mNotes[1].mEnteredPitch, list.mNotes[1].mPitch);
    FreeNoteBlob again = blob;
    WriteFreeNoteBlob(list, again);
    EXPECT_EQ(again, blob) << "the records past the count are carried as they are";

    // 0x07 is the 0x06 from before plus the selected bit, so reading must give 0x06 again.
    blob[4 + 11] = 0x07;
    ReadFreeNoteBlob(blob, list);
    EXPECT_EQ(list.mNotes[0].mFlags, 0x06) << "reading clears the selected bit";

    blob[0] = 0x88, blob[1] = 0x13; // 5000 notes
    // The return value is the count as it stands in the bytes, 0x1388 = 5000, while the list's own
    // count is cut to the 1024 notes it can hold. A caller can compare the two to notice the cut.
    EXPECT_EQ(ReadFreeNoteBlob(blob, list), 5000u);
    EXPECT_EQ(list.mCount, 1024u);
}

TEST_F(FreeRivozRollTest, ConstructionErrors)
{
    const struct
    {
        std::string attributes;
        // An empty error means that the build must succeed. The limits are tried from both sides:
        // 100 rows from note 29 would need 129 notes and fail, while 100 rows from note 28 end
        // exactly at 128.
        std::string error;
    } cases[] = {
        {"rows-count=\"0\"", "Number of rows should be between 1 and 128 to be a valid rivoz roll"},
        {"rows-count=\"129\"", "Number of rows should be between 1 and 128 to be a valid rivoz roll"},
        {"rows-count=\"100\" min-midi-note=\"29\"", "Minimum midi note should be smaller than 128 - 100"},
        {"rows-count=\"100\" min-midi-note=\"-1\"", "Minimum midi note should positive or null"},
        {"track-max-length=\"-1\"", "Track length note should positive or null"},
        {"rows-count=\"100\" min-midi-note=\"28\"", ""},
        {"rows-count=\"128\" min-midi-note=\"0\"", ""},
        // Each size is checked before the next is read.
        {"rows-count=\"0\" min-midi-note=\"1 # 2\"", "Number of rows should be between 1 and 128 to be a valid rivoz roll"},
        {"min-midi-note=\"-1\" track-max-length=\"1 # 2\"", "Minimum midi note should positive or null"},
    };
    for (const auto& c : cases)
    {
        const std::string error = Build(RollXml(c.attributes));
        // Searching for an empty text succeeds in any string, so for the valid documents this line
        // proves nothing; the comparison of the two empty() results is what catches an unexpected
        // error.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.attributes << ": " << error;
        EXPECT_EQ(error.empty(), c.error.empty()) << c.attributes << ": " << error;
    }
    ExpectLocatedText(Build(RollXml("rows-count=\"0\"")),
                      "Number of rows should be between 1 and 128 to be a valid rivoz roll", "src/widgets/FreeRivozRoll");

    // 12288 is 1024 records of 12 bytes without the 4-byte count, so the value is 4 bytes short of
    // the 12292 the roll asks for.
    AddData(kData, "Notes", std::vector<std::uint8_t>(12288, 0));
    EXPECT_NE(Build(RollXml()).find("data param must be size of 12292 because you have specified 1024 notes, you can "
                                    "change it with the attribute 'nb-notes'."),
              std::string::npos);
}

TEST_F(FreeRivozRollTest, TheNotesValueRebuildsTheRollAndABadOneIsRefused)
{
    Roll& roll = Make();
    EXPECT_EQ(roll.GetTrackLength(), 16u);
    // The first note is loaded with its selected bit set, so the check on the flags below shows
    // that reading clears it instead of merely finding it unset.
    Load({{1.0f, 2.0f, 62, 90, true}, {4.0f, 1.0f, 64}});
    ASSERT_EQ(roll.GetNotes().mCount, 2u);
    EXPECT_EQ(roll.GetNotes().mNotes[0].mVelocity, 90);
    EXPECT_EQ(roll.GetNotes().mNotes[0].mFlags & DeclarativeUI::kRivozNoteSelected, 0) << "never selected on load";
    EXPECT_EQ(Find<RangeDisplay>("range").GetNotes().mCount, 2u) << "the companions follow";
    EXPECT_EQ(Find<VelocityRoll>("velocity").GetShownNotes().mCount, 2u);

    const std::vector<std::uint8_t> kept = Row(kData).mData;
    // 100 bytes are not the size of a blob, so the roll must ignore them and keep what it had. The
    // good bytes were saved beforehand because the parameter itself now holds the bad value.
    mBuilder->mTable.SetData(kData, std::vector<std::uint8_t>(100, 1));
    EXPECT_EQ(roll.GetNotes().mCount, 2u) << "a value of the wrong size leaves the notes";

    std::vector<std::uint8_t> many = kept;
    // Only the two low bytes of the count change, making it 65535; the bytes stay of the right
    // size, so the value is accepted and the count cut.
    many[0] = 0xFF, many[1] = 0xFF;
    mBuilder->mTable.SetData(kData, many);
    EXPECT_EQ(roll.GetNotes().mCount, 1024u) << "a count above 1024 is cut";
}

TEST_F(FreeRivozRollTest, DoubleClicksAddAndRemoveNotesInsideTheScale)
{
    Roll& roll = Make();
    // The click at step 3.7 is rounded down to the start of its cell, so the new note spans 3 to 4
    // and the range follows it.
    DoubleClick(roll, At(3.7f, 62));
    ASSERT_EQ(Stored().mCount, 1u);
    const FreeNote note = Stored().mNotes[0];
    EXPECT_EQ(note.mStart, 3.0f);
    EXPECT_EQ(note.mLength, 1.0f);
    EXPECT_EQ(note.mPitch, 62);
    EXPECT_EQ(note.mVelocity, 100);
    // Read from the roll and not from Stored, since reading the blob clears the selected bit.
    EXPECT_NE(roll.GetNotes().mNotes[0].mFlags & DeclarativeUI::kRivozNoteSelected, 0);
    EXPECT_EQ(roll.GetRange(), (TimeRange{3.0f, 4.0f}));

    DoubleClick(roll, At(3.2f, 62));
    EXPECT_EQ(Stored().mCount, 0u) << "a second double-click removes it";

    SetItem(kScale, 1); // 0x0AB5: no C sharp
    // Pitch 61 is 1 above a C, and bit 1 of 0x0AB5 is clear, so no note may be added. Pitch 62 in
    // the same step is bit 2, which is set.
    DoubleClick(roll, At(5.5f, 61));
    EXPECT_EQ(Stored().mCount, 0u);
    DoubleClick(roll, At(5.5f, 62));
    EXPECT_EQ(Stored().mCount, 1u);
}

TEST_F(FreeRivozRollTest, MoveDragsSnapByTheOneStepRule)
{
    const struct
    {
        const char* what;
        std::vector<float> drags; ///< step offsets of the successive drag events
        bool alt;
        float start;              ///< the note's start after the last one
    } cases[] = {
        {"half a step before the drag exceeded one step", {0.5f}, false, 2.75f},
        {"past one step: to the grid line", {1.5f, 0.5f}, false, 3.0f},
        {"past one step: keeping its own offset", {1.5f, 0.9f}, false, 3.25f},
        {"past one step with Alt: unsnapped", {1.5f, 0.5f}, true, 2.75f},
        {"a small nudge rounds to the step", {0.1f}, false, 2.25f},
    };
    for (const auto& c : cases)
    {
        // A fresh roll for each case, so that one case's drag of more than a step can't affect how
        // the next one snaps.
        Roll& roll = Make();
        Load({{2.25f, 2.0f, 60}});
        // The note spans 2.25 to 4.25, and step 3.2 is near its middle, clear of the edges where a
        // press would resize it.
        const juce::Point<float> down = At(3.2f, 60);
        Press(roll, down);
        ASSERT_EQ(roll.GetMode(), Roll::kMove) << c.what;
        for (float d : c.drags)
            roll.mouseDrag(Event(roll, down + juce::Point<float>(d * 10.0f, 0.0f), down,
                                 c.alt ? ModifierKeys(ModifierKeys::leftButtonModifier | ModifierKeys::altModifier)
                                       : ModifierKeys(ModifierKeys::leftButtonModifier)));
        EXPECT_FLOAT_EQ(roll.GetWorkingNotes().mNotes[0].mStart, c.start) << c.what;
        // The release carries no Alt even in the Alt case, yet 2.75 must be stored: mouseUp
        // commits what the last drag worked out instead of snapping again.
        roll.mouseUp(Event(roll, down + juce::Point<float>(c.drags.back() * 10.0f, 0.0f), down));
        EXPECT_FLOAT_EQ(Stored().mNotes[0].mStart, c.start) << c.what;
    }
}

TEST_F(FreeRivozRollTest, MovesStopTogetherAtTheEdgesAndCtrlDragCopies)
{
    Roll& roll = Make();
    Load({{1.0f, 1.0f, 60}, {3.0f, 1.0f, 62}});
    ASSERT_TRUE(Key(roll, 'A', ModifierKeys::commandModifier));
    const juce::Point<float> down = At(3.5f, 62);
    Press(roll, down);
    // The press is on the second of two selected notes and must keep both selected. Five steps to
    // the left would take the first note from 1 to -4, so the whole group moves by just one step,
    // to 0 and 2, and keeps its spacing.
    roll.mouseDrag(Event(roll, down - juce::Point<float>(50.0f, 0.0f), down));
    roll.mouseUp(Event(roll, down - juce::Point<float>(50.0f, 0.0f), down));
    ASSERT_EQ(Stored().mCount, 2u);
    EXPECT_EQ(Stored().mNotes[0].mStart, 0.0f) << "the note nearest to step 0 reaches it";
    EXPECT_EQ(Stored().mNotes[1].mStart, 2.0f);

    const juce::Point<float> from = At(2.5f, 62);
    const ModifierKeys ctrl(ModifierKeys::leftButtonModifier | ModifierKeys::commandModifier);
    Press(roll, from);
    // Ctrl is down during the drag and the release but not at the press, so copying is decided
    // while dragging. The selected notes at 0 and 2 get copies 4 steps on, at 4 and 6.
    roll.mouseDrag(Event(roll, from + juce::Point<float>(40.0f, 0.0f), from, ctrl));
    roll.mouseUp(Event(roll, from + juce::Point<float>(40.0f, 0.0f), from, ctrl));
    const FreeNoteList stored = Stored();
    ASSERT_EQ(stored.mCount, 4u);
    std::vector<float> starts;
    for (std::uint32_t i = 0; i < 4; ++i)
        starts.push_back(stored.mNotes[i].mStart);
    EXPECT_EQ(starts, (std::vector<float>{0.0f, 2.0f, 4.0f, 6.0f})) << "the sources stay, the copies move";
    // The selection passes from the sources to the copies: the first stored note is a source, the
    // last one a copy.
    EXPECT_EQ(roll.GetNotes().mNotes[0].mFlags & DeclarativeUI::kRivozNoteSelected, 0);
    EXPECT_NE(roll.GetNotes().mNotes[3].mFlags & DeclarativeUI::kRivozNoteSelected, 0);
}

TEST_F(FreeRivozRollTest, AMovedNoteTrimsTheNotesItLandsOn)
{
    const struct
    {
        float otherStart;
        std::uint32_t count;
        // The moved note lands on 4 to 6. A note at 5.5 starts inside that span and is removed;
        // one from 2 to 5 starts before it and is cut to 2 to 4, a length of 2.
        float otherLength; ///< of the other note, when kept
    } cases[] = {{5.5f, 1u, 0.0f}, {2.0f, 2u, 2.0f}};
    for (const auto& c : cases)
    {
        Roll& roll = Make();
        Load({{c.otherStart, 3.0f, 60}, {8.0f, 2.0f, 60}});
        const juce::Point<float> down = At(9.0f, 60);
        Press(roll, down);
        roll.mouseDrag(Event(roll, down - juce::Point<float>(40.0f, 0.0f), down)); // to 4..6
        roll.mouseUp(Event(roll, down - juce::Point<float>(40.0f, 0.0f), down));
        const FreeNoteList stored = Stored();
        ASSERT_EQ(stored.mCount, c.count) << c.otherStart;
        if (c.count == 2)
        {
            EXPECT_EQ(stored.mNotes[0].mLength, c.otherLength) << "ends where the moved note starts";
        }
        // The moved note starts last in both outcomes, so it is the last one stored, whether or
        // not the other note was kept.
        EXPECT_EQ(stored.mNotes[c.count - 1].mStart, 4.0f);
    }
}

TEST_F(FreeRivozRollTest, ResizesKeepALengthOfATenthAndStayInTheTrack)
{
    Roll& roll = Make();
    Load({{28.0f, 2.0f, 60}});
    // x 299 lies in the right edge of a note drawn from x 280 to 300, so the press takes its end
    // and not the whole note.
    const juce::Point<float> end = At(29.9f, 60);
    Press(roll, end);
    ASSERT_EQ(roll.GetMode(), Roll::kResizeEnd);
    // Ten steps to the right would end the note at 40; the end is held at step 32, which makes the
    // length 32 - 28 = 4. The next drag goes ten steps left of the press, far past the start, and
    // the length stops at 0.1.
    roll.mouseDrag(Event(roll, end + juce::Point<float>(100.0f, 0.0f), end));
    EXPECT_FLOAT_EQ(roll.GetWorkingNotes().mNotes[0].mLength, 4.0f) << "up to the last step";
    roll.mouseDrag(Event(roll, end - juce::Point<float>(100.0f, 0.0f), end));
    EXPECT_FLOAT_EQ(roll.GetWorkingNotes().mNotes[0].mLength, 0.1f);
    roll.mouseUp(Event(roll, end - juce::Point<float>(100.0f, 0.0f), end));
    EXPECT_FLOAT_EQ(Stored().mNotes[0].mLength, 0.1f);
}

TEST_F(FreeRivozRollTest, AltDragsSetTheVelocityOfTheSelection)
{
    Roll& roll = Make("rows-count=\"127\" min-midi-note=\"0\"");
    // With 127 rows in 127 pixels each row is 1 pixel high, which gives a round 20 velocity levels
    // for a pixel: 50 becomes 70, and 120 would become 140.
    roll.setSize(320, 127);
    Load({{2.0f, 2.0f, 60, 50}, {6.0f, 2.0f, 61, 120}});
    Key(roll, 'A', ModifierKeys::commandModifier);
    const ModifierKeys alt(ModifierKeys::leftButtonModifier | ModifierKeys::altModifier);
    const juce::Point<float> down{30.0f, 67.0f}; // note 60, one pixel high rows
    Press(roll, down, alt);
    ASSERT_EQ(roll.GetMode(), Roll::kVelocity);
    roll.mouseDrag(Event(roll, down - juce::Point<float>(0.0f, 1.0f), down, alt));
    EXPECT_EQ(roll.GetWorkingNotes().mNotes[0].mVelocity, 70) << "2540 / 127 per pixel";
    EXPECT_EQ(roll.GetWorkingNotes().mNotes[1].mVelocity, 127) << "clamped";
    // Three pixels down are 60 levels off the velocities at the press: 50 - 60 is held at 1 and
    // 120 - 60 gives 60. Counting on from the clamped 127 would give 47 instead, so a clamp during
    // a drag must not change the starting values.
    roll.mouseDrag(Event(roll, down + juce::Point<float>(0.0f, 3.0f), down, alt));
    roll.mouseUp(Event(roll, down + juce::Point<float>(0.0f, 3.0f), down, alt));
    EXPECT_EQ(Stored().mNotes[0].mVelocity, 1);
    EXPECT_EQ(Stored().mNotes[1].mVelocity, 60);
}

TEST_F(FreeRivozRollTest, SelectAllThenDeleteWritesAnEmptyList)
{
    Roll& roll = Make();
    Load({{1.0f, 1.0f, 60}, {3.0f, 1.0f, 62}});
    EXPECT_TRUE(Key(roll, 'A', ModifierKeys::commandModifier));
    EXPECT_EQ(roll.GetRange(), (TimeRange{1.0f, 4.0f}));
    EXPECT_TRUE(Key(roll, juce::KeyPress::deleteKey));
    EXPECT_EQ(Stored().mCount, 0u);
    EXPECT_EQ(Row(kData).mData[0], 0);
    // In JUCE, returning false lets the key go on to the parent component, so the roll must claim
    // only the keys it handles.
    EXPECT_FALSE(Key(roll, 'Q')) << "other keys are not taken";
}

TEST_F(FreeRivozRollTest, DuplicateCopiesTheTrackAfterItselfAndDoublesItsLength)
{
    const struct
    {
        int lengthItem;
        std::uint32_t newLength;
        // With 8 steps the copies land at 8 and 21, so 4 notes remain, including the copy of the
        // note that lies past the track's end. With 20 steps they would land at 20 and 33; the
        // second is past step 32 and dropped, and the doubled length of 40 is held at 32.
        std::uint32_t count;
    } cases[] = {{7, 16u, 4u}, {19, 32u, 3u}};
    for (const auto& c : cases)
    {
        Roll& roll = Make();
        SetItem(kTrackLength, c.lengthItem);
        Load({{0.0f, 1.0f, 60}, {13.0f, 1.0f, 62}});
        roll.Duplicate();
        EXPECT_EQ(roll.GetTrackLength(), c.newLength);
        EXPECT_EQ(Item(kTrackLength), static_cast<int>(c.newLength) - 1);
        const FreeNoteList stored = Stored();
        ASSERT_EQ(stored.mCount, c.count) << "copies past the last step are dropped";
        // The note at step 0 is copied to the old track length, which is the item plus one: step 8
        // or step 20.
        const auto copyAtTrackEnd = [&](const FreeNote& note) { return note.mStart == static_cast<float>(c.lengthItem + 1); };
        EXPECT_TRUE(std::any_of(stored.mNotes.begin(), stored.mNotes.begin() + stored.mCount, copyAtTrackEnd));
    }
}

TEST_F(FreeRivozRollTest, LegatoStretchesEachNoteToTheNextOrToTheTrackEnd)
{
    Roll& roll = Make();
    Load({{0.0f, 1.0f, 60}, {4.0f, 1.0f, 62}, {10.0f, 1.0f, 64}});
    // Nothing is selected after a load, so the slot works on all notes. The next note counts
    // whatever its pitch: 0 to 4, 4 to 10, then 10 to 16.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(roll, "legato"));
    const FreeNoteList stored = Stored();
    ASSERT_EQ(stored.mCount, 3u);
    EXPECT_FLOAT_EQ(stored.mNotes[0].mLength, 4.0f);
    EXPECT_FLOAT_EQ(stored.mNotes[1].mLength, 6.0f);
    EXPECT_FLOAT_EQ(stored.mNotes[2].mLength, 6.0f) << "the last one reaches the track length 16";
}

TEST_F(FreeRivozRollTest, CutPasteAndTheTransposeClearAndApplyScaleSlots)
{
    Roll& roll = Make();
    Load({{1.0f, 1.0f, 60}, {3.0f, 2.0f, 64}});
    ASSERT_TRUE(Key(roll, 'A', ModifierKeys::commandModifier));
    ASSERT_TRUE(Key(roll, 'X', ModifierKeys::commandModifier));
    EXPECT_EQ(Stored().mCount, 0u) << "cut";
    // The cut leaves the cursor at step 1, where the selection began, so pasting puts the notes
    // back at their old places and keeps the 2 steps between them.
    ASSERT_TRUE(Key(roll, 'V', ModifierKeys::commandModifier));
    FreeNoteList stored = Stored();
    ASSERT_EQ(stored.mCount, 2u) << "pasted at the cursor, where the selection started";
    EXPECT_FLOAT_EQ(stored.mNotes[0].mStart, 1.0f);
    EXPECT_FLOAT_EQ(stored.mNotes[1].mStart, 3.0f);
    EXPECT_FLOAT_EQ(stored.mNotes[1].mLength, 2.0f);
    ASSERT_TRUE(Key(roll, 'C', ModifierKeys::commandModifier));
    EXPECT_EQ(Stored().mCount, 2u) << "a copy changes nothing";

    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(roll, "transpose", 2));
    stored = Stored();
    EXPECT_EQ(stored.mNotes[0].mPitch, 62);
    EXPECT_EQ(stored.mNotes[1].mPitch, 66);
    // 62 + 6 = 68 would still fit, but 66 + 6 = 72 is above the top row 71. The shift is refused
    // for the whole selection, so the interval between the notes is kept.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(roll, "transpose", 6));
    EXPECT_EQ(Stored().mNotes[1].mPitch, 66) << "72 is above the rows: nothing moves";

    // The scale snaps the shown pitch; "applyscale" makes it the asked pitch too.
    Load({{1.0f, 1.0f, 61}});
    // Only the shown pitch is snapped to 60; the asked 61 stays with the note, which is why
    // lifting the scale brings it back.
    SetItem(kScale, 1); // no C sharp
    EXPECT_EQ(Stored().mNotes[0].mPitch, 60);
    SetItem(kScale, 0);
    EXPECT_EQ(Stored().mNotes[0].mPitch, 61) << "the asked pitch came back";
    SetItem(kScale, 1);
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(roll, "applyscale"));
    // After "applyscale" the asked pitch is 60 as well, so lifting the scale has no 61 left to
    // return to.
    SetItem(kScale, 0);
    EXPECT_EQ(Stored().mNotes[0].mPitch, 60);

    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(roll, "clear"));
    EXPECT_EQ(Stored().mCount, 0u);
}

TEST_F(FreeRivozRollTest, TheScaleRoundingModesAndTheHoveredNote)
{
    Roll& roll = Make();
    SetItem(kScale, 1); // C sharp lies between C and D
    // 61 is one semitone from both 60 and 62, so the two nearest modes differ only in how they
    // settle the tie.
    const int expected[] = {60, 60, 62, 62}; // down, nearest ties down, nearest ties up, up
    for (int mode = 0; mode < 4; ++mode)
    {
        SetItem(kScaleMode, mode);
        Load({{1.0f, 1.0f, 61}});
        // Lifting the scale and setting it again makes the roll snap from the asked pitch 61 under
        // the current mode, so the result doesn't depend on what loading did with the note.
        SetItem(kScale, 0);
        SetItem(kScale, 1);
        EXPECT_EQ(Stored().mNotes[0].mPitch, expected[mode]) << "mode " << mode;
    }

    std::vector<int> hovered;
    auto connection = test::ListenTo<void(int)>(roll, "HoveredNote", [&](int pitch) { hovered.push_back(pitch); });
    roll.mouseMove(Event(roll, At(7.5f, 65), At(7.5f, 65)));
    // Leaving the roll signals -1, which is no MIDI note and tells listeners that nothing is
    // hovered.
    roll.mouseExit(Event(roll, At(7.5f, 65), At(7.5f, 65)));
    EXPECT_EQ(hovered, (std::vector<int>{65, -1}));
}

TEST_F(FreeRivozRollTest, ShiftUpMovesAnOctaveAsFarAsTheRowsAllow)
{
    Roll& roll = Make();
    Load({{1.0f, 1.0f, 62}});
    Press(roll, At(1.5f, 62));
    roll.mouseUp(Event(roll, At(1.5f, 62), At(1.5f, 62)));
    // An octave up from 62 would be 74, so the note stops at the top row, 71.
    ASSERT_TRUE(Key(roll, juce::KeyPress::upKey, ModifierKeys::shiftModifier));
    EXPECT_EQ(Stored().mNotes[0].mPitch, 71) << "the top row";
    ASSERT_TRUE(Key(roll, juce::KeyPress::upKey, ModifierKeys::shiftModifier));
    // The octave down goes back to 62 and not to 59, so the roll remembers the octaves asked for,
    // not just the pitch reached. Had the second press up been counted as well, one octave down
    // would still leave the note at the top.
    ASSERT_TRUE(Key(roll, juce::KeyPress::downKey, ModifierKeys::shiftModifier));
    EXPECT_EQ(Stored().mNotes[0].mPitch, 62) << "the press that changed nothing was not counted";

    ASSERT_TRUE(Key(roll, juce::KeyPress::rightKey));
    EXPECT_EQ(Stored().mNotes[0].mStart, 2.0f);
    ASSERT_TRUE(Key(roll, juce::KeyPress::rightKey, ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ(Stored().mNotes[0].mStart, 2.025f) << "Alt moves by 0.025, unsnapped";

    Key(roll, juce::KeyPress::deleteKey);
    // With the only note deleted there is nothing to move, and the roll leaves the key to others.
    EXPECT_FALSE(Key(roll, juce::KeyPress::upKey)) << "nothing selected";
}

TEST_F(FreeRivozRollTest, ArrowKeysStepAnOffGridNoteBetweenGridLinesAndItsOwnOffset)
{
    Roll& roll = Make();
    Load({{2.25f, 2.0f, 62}});
    Press(roll, At(3.25f, 62));
    roll.mouseUp(Event(roll, At(3.25f, 62), At(3.25f, 62)));
    const ModifierKeys shift = ModifierKeys::shiftModifier;
    const ModifierKeys alt = ModifierKeys::altModifier;
    const ModifierKeys shiftAlt = ModifierKeys(ModifierKeys::shiftModifier | ModifierKeys::altModifier);
    // The keys act one after another on the same note, so each row starts from the result of the
    // row above. Plain arrows stop at grid lines and at the note's own offset, Alt moves by 0.025
    // and thereby sets a new offset, and Shift changes the length where the other keys change the
    // start.
    const struct
    {
        int key;
        ModifierKeys mods;
        float start, length;
    } steps[] = {
        {juce::KeyPress::rightKey, {}, 3.0f, 2.0f},  // off the grid: to the next line
        {juce::KeyPress::rightKey, {}, 3.25f, 2.0f}, // on it: to the note's own offset
        {juce::KeyPress::rightKey, {}, 4.0f, 2.0f},
        {juce::KeyPress::leftKey, {}, 3.25f, 2.0f},
        {juce::KeyPress::leftKey, {}, 3.0f, 2.0f},
        {juce::KeyPress::leftKey, {}, 2.25f, 2.0f},
        {juce::KeyPress::leftKey, {}, 2.0f, 2.0f},
        {juce::KeyPress::leftKey, alt, 1.975f, 2.0f}, // the offset becomes 0.975
        {juce::KeyPress::leftKey, {}, 1.0f, 2.0f},
        {juce::KeyPress::rightKey, {}, 1.975f, 2.0f},
        {juce::KeyPress::rightKey, alt, 2.0f, 2.0f}, // back on the grid: whole steps
        {juce::KeyPress::rightKey, {}, 3.0f, 2.0f},
        {juce::KeyPress::rightKey, shift, 3.0f, 3.0f},
        {juce::KeyPress::rightKey, shiftAlt, 3.0f, 3.025f},
        {juce::KeyPress::leftKey, shift, 3.0f, 2.025f},
        {juce::KeyPress::leftKey, shiftAlt, 3.0f, 2.0f},
    };
    int n = 0;
    for (const auto& step : steps)
    {
        ASSERT_TRUE(Key(roll, step.key, step.mods)) << n;
        const FreeNote note = Stored().mNotes[0];
        // The start and length are sums of floats such as 0.025, which have no exact binary value,
        // so they are compared within a small tolerance.
        EXPECT_NEAR(note.mStart, step.start, 1e-5f) << "key " << n;
        EXPECT_NEAR(note.mLength, step.length, 1e-5f) << "key " << n;
        ++n;
    }
}

/// Writes a MIDI file of the notes (pitch, start and end in quarters) at 480 ticks per quarter.
juce::File WriteMidi(const juce::File& file, const std::vector<std::tuple<int, double, double>>& notes, bool smpte = false)
{
    juce::MidiMessageSequence track;
    for (const auto& [pitch, start, end] : notes)
    {
        // Event times are in ticks: a start at 1.5 quarters is tick 720. Channel 3 and velocity 80
        // differ from the roll's own default velocity of 100, so an import that ignores them would
        // show.
        track.addEvent(juce::MidiMessage::noteOn(3, pitch, static_cast<juce::uint8>(80)), start * 480.0);
        track.addEvent(juce::MidiMessage::noteOff(3, pitch), end * 480.0);
    }
    // Links each note-on to its note-off, which is how JUCE knows a note's length.
    track.updateMatchedPairs();
    juce::MidiFile midi;
    if (smpte)
        midi.setSmpteTimeFormat(25, 40);
    else
        midi.setTicksPerQuarterNote(480);
    midi.addTrack(track);
    // A JUCE FileOutputStream appends to a file that exists, so an older file has to go first or
    // its bytes would stay in front. The stream is flushed and closed when the function returns.
    file.deleteFile();
    juce::FileOutputStream out(file);
    midi.writeTo(out);
    return file;
}

TEST_F(FreeRivozRollTest, MidiFilesAreImportedOrRefusedWithTheirMessage)
{
    Roll& roll = Make();
    const juce::File dir = juce::File(mTree.Root()).getChildFile("midi");
    dir.createDirectory();
    // One quarter becomes one step. The third note would run from 31 to 33 and so past step 32;
    // the other two move up an octave together, from 48 and 50 to 60 and 62.
    const std::string low = WriteMidi(dir.getChildFile("low.mid"), {{48, 0.0, 1.0}, {50, 1.0, 2.5}, {52, 31.0, 33.0}})
                                .getFullPathName()
                                .toStdString();
    const std::string smpte = WriteMidi(dir.getChildFile("smpte.mid"), {{60, 0.0, 1.0}}, true).getFullPathName().toStdString();
    dir.getChildFile("text.mid").replaceWithText("not a midi file");
    const std::string text = dir.getChildFile("text.mid").getFullPathName().toStdString();
    // A folder exists but can't be read as a file, so it must give the same message as a missing
    // one.
    const std::string folder = dir.getFullPathName().toStdString();
    // A header whose division is 0 ticks per quarter, with one empty track.
    const unsigned char zeroDivision[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0,
                                          'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
    dir.getChildFile("zero.mid").replaceWithData(zeroDivision, sizeof zeroDivision);
    const std::string zero = dir.getChildFile("zero.mid").getFullPathName().toStdString();

    // An empty string means success; on failure the same text is returned and shown in the popup.
    EXPECT_EQ(roll.LoadMidiFile(low), "");
    const FreeNoteList stored = Stored();
    ASSERT_EQ(stored.mCount, 2u) << "the note ending past the track is left out";
    EXPECT_EQ(stored.mNotes[0].mPitch, 60) << "an octave up, into the rows";
    EXPECT_EQ(stored.mNotes[1].mPitch, 62);
    EXPECT_FLOAT_EQ(stored.mNotes[1].mStart, 1.0f);
    EXPECT_FLOAT_EQ(stored.mNotes[1].mLength, 1.5f);
    EXPECT_EQ(stored.mNotes[1].mVelocity, 80);
    EXPECT_EQ(stored.mNotes[1].mChannel, 3);

    const std::string prefix = "An error occured when trying to open the file ";
    const struct
    {
        std::string path;
        std::string message;
    } failures[] = {
        {folder, prefix + folder + ". The file may be missing."},
        {"", prefix + ". The file may be missing."},
        {smpte, prefix + smpte + ". The file is not a valid MIDI file."},
        {zero, prefix + zero + ". The file is not a valid MIDI file."},
        {text, prefix + text + ". The file is not a valid MIDI file."},
    };
    auto& popup = Find<MessagePopup>("MessagePopup");
    LogCapture log({"gui"});
    for (const auto& f : failures)
    {
        // Hidden again before each file, so its being visible afterwards can only come from this
        // failure.
        popup.setVisible(false);
        EXPECT_EQ(roll.LoadMidiFile(f.path), f.message);
        EXPECT_TRUE(popup.isVisible()) << f.path;
        EXPECT_EQ(popup.GetMessageComponent()->GetText(), f.message);
        // The two notes are those of the successful import above; a refused file must not clear or
        // replace them.
        EXPECT_EQ(Stored().mCount, 2u) << "the notes stay";
    }
    EXPECT_FALSE(log.Contains("An error occured")) << "the message goes to the popup only";
}

TEST_F(FreeRivozRollTest, ImportedNotesAreMovedByOctavesIntoTheRowsWhereTheyFit)
{
    // The rows are 60 to 71; notes left outside them after the fitting are dropped.
    const struct
    {
        std::vector<int> pitches;
        // Notes move together by whole octaves and only if all of them then fit. For 62 and 80,
        // going down an octave would take 62 to 50, below the rows, so nothing moves and 80 is
        // dropped. For 50 and 72, going up would take 72 to 84, so both stay outside.
        std::vector<int> stored;
    } cases[] = {
        {{48, 50}, {60, 62}},  // up one octave
        {{72, 76}, {60, 64}},  // down one octave
        {{84, 86}, {60, 62}},  // down two
        {{62, 80}, {62}},      // too wide to move down: the high note is dropped
        {{50, 72}, {}},        // too wide to move up: both are outside
    };
    // One roll serves all cases, so each import must replace the notes of the one before, or old
    // pitches would turn up in the list.
    Roll& roll = Make();
    const juce::File dir = juce::File(mTree.Root()).getChildFile("fit");
    dir.createDirectory();
    int n = 0;
    for (const auto& c : cases)
    {
        std::vector<std::tuple<int, double, double>> notes;
        // The notes lie one after the other, at 0 to 1 and 2 to 3, so the stored order is the
        // order of the pitches in the case.
        for (std::size_t i = 0; i < c.pitches.size(); ++i)
            notes.emplace_back(c.pitches[i], 2.0 * static_cast<double>(i), 2.0 * static_cast<double>(i) + 1.0);
        const juce::File file = WriteMidi(dir.getChildFile("f" + std::to_string(n++) + ".mid"), notes);
        ASSERT_EQ(roll.LoadMidiFile(file.getFullPathName().toStdString()), "");
        const FreeNoteList stored = Stored();
        std::vector<int> pitches;
        for (std::uint32_t i = 0; i < stored.mCount; ++i)
            pitches.push_back(stored.mNotes[i].mPitch);
        EXPECT_EQ(pitches, c.stored) << c.pitches.front() << ", " << c.pitches.back();
    }
}

TEST_F(FreeRivozRollTest, CopiedAndCutNotesPasteAtTheCursorWithTheLengthOfTheirRange)
{
    Roll& roll = Make();
    Load({{1.0f, 1.0f, 60}, {3.0f, 2.0f, 64}});
    const auto click = [&](float step, int pitch) {
        Press(roll, At(step, pitch));
        roll.mouseUp(Event(roll, At(step, pitch), At(step, pitch)));
    };
    click(3.5f, 64); // selects the note: range (3, 5)
    ASSERT_TRUE(Key(roll, 'C', ModifierKeys::commandModifier));
    // The cursor goes to the start of the clicked cell, step 10. The row of the click doesn't
    // matter for the paste: the note comes back at its own pitch, 64, not at 66.
    click(10.2f, 66); // an empty cell: the cursor at 10
    ASSERT_TRUE(Key(roll, 'V', ModifierKeys::commandModifier));
    FreeNoteList stored = Stored();
    ASSERT_EQ(stored.mCount, 3u);
    EXPECT_FLOAT_EQ(stored.mNotes[2].mStart, 10.0f);
    EXPECT_FLOAT_EQ(stored.mNotes[2].mLength, 2.0f);
    EXPECT_EQ(stored.mNotes[2].mPitch, 64);
    EXPECT_EQ(roll.GetRange(), (TimeRange{10.0f, 12.0f})) << "the copied range's length from the cursor";

    // The clipboard still holds the note of pitch 64 at this point, so the 60 pasted below shows
    // that a cut replaces what was copied before.
    click(1.5f, 60);
    ASSERT_TRUE(Key(roll, 'X', ModifierKeys::commandModifier));
    stored = Stored();
    ASSERT_EQ(stored.mCount, 2u) << "the cut note is gone";
    EXPECT_FLOAT_EQ(stored.mNotes[0].mStart, 3.0f);
    click(20.2f, 66);
    ASSERT_TRUE(Key(roll, 'V', ModifierKeys::commandModifier));
    stored = Stored();
    ASSERT_EQ(stored.mCount, 3u);
    EXPECT_FLOAT_EQ(stored.mNotes[2].mStart, 20.0f);
    EXPECT_EQ(stored.mNotes[2].mPitch, 60);
    // The range is again as long as the cut one, 1 step, and not the 2 steps of the earlier paste.
    EXPECT_EQ(roll.GetRange(), (TimeRange{20.0f, 21.0f}));
}

TEST_F(FreeRivozRollTest, AShiftClickOnASelectedNoteDeselectsItAndTheRangeFitsTheRest)
{
    Roll& roll = Make();
    Load({{1.0f, 1.0f, 60}, {3.0f, 2.0f, 64}});
    ASSERT_TRUE(Key(roll, 'A', ModifierKeys::commandModifier));
    ASSERT_EQ(roll.GetRange(), (TimeRange{1.0f, 5.0f}));
    const auto shiftClick = [&](float step, int pitch) {
        const ModifierKeys mods(ModifierKeys::leftButtonModifier | ModifierKeys::shiftModifier);
        Press(roll, At(step, pitch), mods);
        roll.mouseUp(Event(roll, At(step, pitch), At(step, pitch), mods));
    };
    const auto selected = [&](std::uint32_t i) {
        return (roll.GetNotes().mNotes[i].mFlags & DeclarativeUI::kRivozNoteSelected) != 0;
    };
    shiftClick(4.0f, 64);
    EXPECT_TRUE(selected(0));
    EXPECT_FALSE(selected(1));
    // The range shrinks from 1 to 5, the span of both notes, to that of the note still selected.
    EXPECT_EQ(roll.GetRange(), (TimeRange{1.0f, 2.0f}));
    shiftClick(1.5f, 60);
    EXPECT_FALSE(selected(0));
    // With the last note deselected the range goes back to the empty one at step 0, not to the
    // place of the click.
    EXPECT_EQ(roll.GetRange(), (TimeRange{0.0f, 0.0f})) << "nothing selected";
    EXPECT_EQ(Stored().mCount, 2u) << "the notes stay";
}

TEST_F(FreeRivozRollTest, TheCursorShowsWhatAPressWouldDoAndTheHoveredBitFollowsThePointer)
{
    Roll& roll = Make();
    Load({{1.0f, 2.0f, 62}, {5.0f, 1.0f, 64}});
    using Cursor = juce::MouseCursor;
    // The note spans x 10 to 30; its edges are 0.3 of its width (6 px) deep.
    const struct
    {
        float x;
        int pitch;
        ModifierKeys mods;
        // With edges 6 pixels deep, x 11 lies in the left one (10 to 16), x 28 in the right one
        // (24 to 30) and x 20 between them. Alt over the middle announces a velocity drag instead
        // of a move.
        Cursor::StandardCursorType cursor;
    } cases[] = {
        {11.0f, 62, {}, Cursor::LeftEdgeResizeCursor},
        {20.0f, 62, {}, Cursor::UpDownLeftRightResizeCursor},
        {28.0f, 62, {}, Cursor::RightEdgeResizeCursor},
        {20.0f, 62, ModifierKeys::altModifier, Cursor::UpDownResizeCursor},
        {20.0f, 62, ModifierKeys::shiftModifier, Cursor::NormalCursor}, // a shift-click
        {250.0f, 62, {}, Cursor::NormalCursor},
    };
    for (const auto& c : cases)
    {
        const juce::Point<float> at(c.x, At(0.0f, c.pitch).y);
        roll.mouseMove(Event(roll, at, at, c.mods));
        EXPECT_TRUE(roll.getMouseCursor() == Cursor(c.cursor)) << c.x << " " << c.mods.getRawFlags();
    }

    const auto hovered = [](const FreeNoteList& list) {
        std::vector<bool> bits;
        for (std::uint32_t i = 0; i < list.mCount; ++i)
            bits.push_back((list.mNotes[i].mFlags & DeclarativeUI::kRivozNoteHovered) != 0);
        return bits;
    };
    const VelocityRoll& velocity = Find<VelocityRoll>("velocity");
    roll.mouseMove(Event(roll, At(2.0f, 62), At(2.0f, 62)));
    EXPECT_EQ(hovered(roll.GetShownNotes()), (std::vector<bool>{true, false}));
    EXPECT_EQ(hovered(velocity.GetShownNotes()), (std::vector<bool>{true, false})) << "the listeners are told";
    roll.mouseMove(Event(roll, At(5.5f, 64), At(5.5f, 64)));
    EXPECT_EQ(hovered(roll.GetShownNotes()), (std::vector<bool>{false, true}));
    EXPECT_EQ(hovered(velocity.GetShownNotes()), (std::vector<bool>{false, true}));
    // An empty cell must clear the bit in the roll and in the velocity roll, or the last note
    // would stay marked after the pointer has left it.
    roll.mouseMove(Event(roll, At(20.0f, 70), At(20.0f, 70)));
    EXPECT_EQ(hovered(roll.GetShownNotes()), (std::vector<bool>{false, false}));
    EXPECT_EQ(hovered(velocity.GetShownNotes()), (std::vector<bool>{false, false}));
}

TEST_F(FreeRivozRollTest, ThePlaybackLineAndTheSelectionRectangleAreDrawnWhileTheyLast)
{
    Roll& roll = Make();
    const Roll::Colours& colours = roll.GetColours();
    // The position is a fraction of all 32 steps and not of the track, which is 16 steps long
    // here; counted over the track, 0.25 would be step 4 at x 40.
    SetFromModel(kPosition, 0.25f); // step 8 of 32: x 80
    EXPECT_NE(DrawWidget(roll).getPixelAt(80, 50), colours.mPlaybackLine) << "stopped: no line";
    SetFromModel(kRunning, 1.0f);
    EXPECT_EQ(DrawWidget(roll).getPixelAt(80, 50), colours.mPlaybackLine);
    EXPECT_NE(DrawWidget(roll).getPixelAt(81, 50), colours.mPlaybackLine) << "one pixel wide";
    SetFromModel(kRunning, 0.0f);
    EXPECT_NE(DrawWidget(roll).getPixelAt(80, 50), colours.mPlaybackLine);

    // A drag over empty cells draws its rectangle (x 45 to 95, y 35 to 65) as a 2 px outline inside it.
    Press(roll, At(4.5f, 68));
    roll.mouseDrag(Event(roll, At(9.5f, 65), At(4.5f, 68)));
    juce::Image image = DrawWidget(roll);
    // The right and bottom samples are at 94 and 64, one short of the corner (95, 65), because the
    // outline lies inside the rectangle.
    for (const juce::Point<int> edge : {juce::Point<int>(45, 50), juce::Point<int>(94, 50), juce::Point<int>(70, 35),
                                        juce::Point<int>(70, 64)})
        EXPECT_EQ(image.getPixelAt(edge.x, edge.y), juce::Colours::white) << edge.toString();
    EXPECT_NE(image.getPixelAt(70, 50), juce::Colours::white) << "only the outline";
    roll.mouseUp(Event(roll, At(9.5f, 65), At(4.5f, 68)));
    EXPECT_NE(DrawWidget(roll).getPixelAt(45, 50), juce::Colours::white) << "gone with the release";
}

TEST_F(FreeRivozRollTest, CellsAreShadedByBarScaleAndBlackKey)
{
    Roll& roll = Make(R"(rows-count="12" min-midi-note="60" bg-dark="#FF606060" bg-light="#FF909090" )"
                      R"(notes-color="#FF0000C0")");
    const struct
    {
        int scale;
        float step; ///< 0.5 lies in bar 0, 4.5 in bar 1
        int pitch;
        // From 0x60, which is 96: a black key gives 96 * 5 / 6 = 80 = 0x50. In the scale, three
        // quarters of the cell and a quarter of the blue 0xC0 give 72, 72 and 120, or 0x484878. A
        // black key in the scale takes five sixths of that: 60, 60 and 100, or 0x3C3C64.
        juce::uint32 expected;
    } cases[] = {
        {0, 0.5f, 60, 0xFF606060u}, // every pitch is in the chromatic scale, none is tinted
        {0, 0.5f, 61, 0xFF505050u}, // a black key: five sixths
        {0, 4.5f, 60, 0xFF909090u}, // odd bars are light
        {1, 0.5f, 60, 0xFF484878u}, // in the scale: a quarter of the notes colour
        {1, 0.5f, 61, 0xFF505050u}, // out of the scale
        {2, 0.5f, 63, 0xFF3C3C64u}, // in the minor scale and black
        {2, 4.5f, 63, 0xFF5A5A82u},
    };
    for (const auto& c : cases)
    {
        SetItem(kScale, c.scale);
        const juce::Point<float> at = At(c.step, c.pitch);
        const juce::Colour got = DrawWidget(roll).getPixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
        const juce::Colour want(c.expected);
        SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.pitch) + " " + got.toDisplayString(true).toStdString());
        // One level of tolerance per channel allows for the rounding of the blends.
        EXPECT_NEAR(got.getRed(), want.getRed(), 1);
        EXPECT_NEAR(got.getGreen(), want.getGreen(), 1);
        EXPECT_NEAR(got.getBlue(), want.getBlue(), 1);
    }
}

TEST_F(FreeRivozRollTest, OnlyTheUsersOwnEditsWriteTheNotesInsideAGesture)
{
    // The roll over recording parameters 3000..3005, whose gestures are journaled.
    mPrepareBuilder = [](WidgetTestBuilder& builder) {
        // Set before the build, since the roll needs a notes value of the right size when it is
        // constructed.
        builder.mParameters.mRecordGestures = true;
        builder.mParameters.mDataSizes[3002] = static_cast<int>(kFreeNoteBlobSize);
        builder.mParameters.mItemCounts[3003] = 32;
        builder.mParameters.mItemCounts[3004] = DeclarativeUI::kRivozScaleCount;
        builder.mParameters.mItemCounts[3005] = 4;
    };
    std::string params = RollParams();
    // 7 is the length of the text param=" before the digits, so 2002 becomes 3002. The replaced
    // text no longer matches, so searching on from the same place finds the next one.
    for (std::size_t at = params.find("param=\"200"); at != std::string::npos; at = params.find("param=\"200", at))
        params.replace(at + 7, 3, "300");
    BuildOrFail("<freepianoroll title=\"roll\" x=\"0\" y=\"0\" w=\"320\" h=\"120\" rows-count=\"12\" "
                "min-midi-note=\"60\">" +
                params + "</freepianoroll>" + PopupXml("message-popup", "MessagePopup", ""));
    Roll& roll = Find<Roll>("roll");
    auto& data = static_cast<DeclarativeUI::RecordingController&>(roll.GetParameterControllerAt(2));
    auto& scale = static_cast<DeclarativeUI::RecordingController&>(roll.GetParameterControllerAt(4));
    // The casts above are unchecked and the indices follow the order in RollParams, so the ids are
    // confirmed before the controllers are relied on.
    ASSERT_EQ(data.mId, 3002);
    ASSERT_EQ(scale.mId, 3004);
    data.mData = BlobOf(ListOf({{1.0f, 1.0f, 61}}));
    roll.UpdateViewFromModel(3002);
    // Empties the journal, so that the entries compared next come from the scale change alone.
    TakeGestures();

    // A scale change from the model snaps the C sharp: the new notes are written with no gesture.
    scale.mItemIndex = 1;
    roll.UpdateViewFromModel(3004);
    // The change takes the note from 61 to 60, and the journal holds one write with neither a
    // begin nor an end.
    EXPECT_EQ(TakeGestures(), (Journal{"data 3002 " + std::to_string(kFreeNoteBlobSize)}));

    // So is an imported file.
    const juce::File dir = juce::File(mTree.Root()).getChildFile("midi");
    dir.createDirectory();
    const std::string file = WriteMidi(dir.getChildFile("two.mid"), {{64, 0.0, 1.0}, {65, 1.0, 2.0}})
                                 .getFullPathName()
                                 .toStdString();
    ASSERT_EQ(roll.LoadMidiFile(file), "");
    Journal journal = TakeGestures();
    EXPECT_FALSE(journal.empty());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 3002"), 0) << journal.front();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "end 3002"), 0);

    // A slot the user's control calls is one edit of its own.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void()>(roll, "clear"));
    EXPECT_EQ(TakeGestures(), (Journal{"begin 3002", "data 3002 " + std::to_string(kFreeNoteBlobSize), "end 3002"}));

    // Within a press of the user's, a scale change joins that press's gesture.
    data.mData = BlobOf(ListOf({{1.0f, 1.0f, 61}}));
    roll.UpdateViewFromModel(3002);
    scale.mItemIndex = 0;
    // Back to the chromatic scale before the press, so that the change made during it has the C
    // sharp to snap again and thus something to write.
    roll.UpdateViewFromModel(3004);
    TakeGestures();
    Press(roll, At(20.5f, 66));
    // The scale changes between the press and the release in an empty cell. The expected journal
    // has a single begin and end, so the write must use the open gesture and not start a second
    // one.
    scale.mItemIndex = 1;
    roll.UpdateViewFromModel(3004);
    roll.mouseUp(Event(roll, At(20.5f, 66), At(20.5f, 66)));
    EXPECT_EQ(TakeGestures(), (Journal{"begin 3002", "data 3002 " + std::to_string(kFreeNoteBlobSize), "end 3002"}));
}

TEST_F(FreeRivozRollTest, TheTransposeSlotWritesTheNotesAlsoWhenTheShiftIsRefused)
{
    // The parameter is put out of step with the roll first (a value of the wrong size, which the roll
    // ignores): the slot's write brings the roll's notes back into it, whether they moved or not.
    const struct
    {
        int semitones;
        int pitches[2];
    } cases[] = {{2, {62, 66}}, {8, {60, 64}}}; // 8 would take 64 above the rows: refused
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.semitones);
        Roll& roll = Make();
        Load({{1.0f, 1.0f, 60}, {3.0f, 2.0f, 64}});
        mBuilder->mTable.SetData(kData, std::vector<std::uint8_t>(100, 1));
        ASSERT_EQ(roll.GetNotes().mCount, 2u);
        // Clears the record of the last write, so that a value found afterwards can only come from
        // the slot.
        mBuilder->mTable.mLastDataNotify.reset();
        ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(roll, "transpose", c.semitones));
        EXPECT_TRUE(mBuilder->mTable.mLastDataNotify.has_value()) << "the notes are written";
        // Checked before Stored is used, because Stored would also read a value that was too
        // short.
        ASSERT_EQ(Row(kData).mData.size(), kFreeNoteBlobSize);
        const FreeNoteList stored = Stored();
        ASSERT_EQ(stored.mCount, 2u);
        EXPECT_EQ(stored.mNotes[0].mPitch, c.pitches[0]);
        EXPECT_EQ(stored.mNotes[1].mPitch, c.pitches[1]);
    }
}

TEST_F(FreeRivozRollTest, AnEchoOfTheRollsOwnNotesKeepsTheSelectionTheRangeAndTheKeyboardEdit)
{
    Roll& roll = Make();
    DoubleClick(roll, At(3.7f, 62)); // a new note, selected, the range over it
    ASSERT_TRUE(Key(roll, juce::KeyPress::rightKey)); // a keyboard edit: one step on
    const FreeNote moved = Stored().mNotes[0];
    ASSERT_FLOAT_EQ(moved.mStart, 4.0f);
    const TimeRange range = roll.GetRange();

    // The host hands the roll's own value back: the same bytes, read again.
    roll.UpdateViewFromModel(kData);
    ASSERT_EQ(roll.GetNotes().mCount, 1u);
    EXPECT_NE(roll.GetNotes().mNotes[0].mFlags & DeclarativeUI::kRivozNoteSelected, 0) << "still selected";
    EXPECT_EQ(roll.GetRange(), range);
    ASSERT_TRUE(Key(roll, juce::KeyPress::rightKey));
    EXPECT_FLOAT_EQ(Stored().mNotes[0].mStart, 5.0f) << "the keyboard edit goes on from where it was";

    // Other bytes are read: the notes come back unselected and the range empty.
    Load({{1.0f, 1.0f, 60}});
    // This load differs from what the roll last wrote, so it is taken as a new value and resets
    // both selection and range.
    EXPECT_EQ(roll.GetNotes().mNotes[0].mFlags & DeclarativeUI::kRivozNoteSelected, 0);
    EXPECT_EQ(roll.GetRange(), (TimeRange{0.0f, 0.0f}));
}

TEST_F(FreeRivozRollTest, TheDrawingPutsNotesSelectionAndCursorWhereTheStepsAre)
{
    Roll& roll = Make();
    // Item 23 puts the track's end at step 24, x 240, which leaves x 240 to 320 to be drawn as
    // inactive.
    SetItem(kTrackLength, 23); // 24 steps
    Load({{2.0f, 3.0f, 62, 127}, {10.0f, 2.0f, 65, 1}});
    Press(roll, At(2.5f, 62)); // selects the first note
    roll.mouseUp(Event(roll, At(2.5f, 62), At(2.5f, 62)));
    DoubleClick(roll, At(20.5f, 70)); // a new note: the cursor goes to its range
    Press(roll, At(15.2f, 61)); // an empty cell: cursor at step 15
    roll.mouseUp(Event(roll, At(15.2f, 61), At(15.2f, 61)));
    const juce::Image image = DrawWidget(roll);
    KeepWidgetSnapshot(image, "freepianoroll");
    const Roll::Colours& colours = roll.GetColours();
    // The samples are the middles of cells: pitch 62 has its centre at 120 - 25 = 95. This roll
    // takes its colour at velocity / 127, so 127 gives 1.0, unlike the marker levels, which start
    // from velocity - 1.
    EXPECT_EQ(image.getPixelAt(35, 95), roll.VelocityColour(1.0f)) << "inside the first note (row 62)";
    EXPECT_EQ(image.getPixelAt(105, 65), roll.VelocityColour(1.0f / 127.0f)) << "the second note, row 65";
    EXPECT_EQ(image.getPixelAt(205, 15), roll.VelocityColour(100.0f / 127.0f)) << "the added note, row 70";
    // y 55 is in row 66 although the click was in row 61, so the cursor line must reach beyond the
    // clicked cell.
    EXPECT_EQ(image.getPixelAt(150, 55), colours.mCursor) << "the cursor at step 15";
    EXPECT_EQ(image.getPixelAt(240, 50), colours.mTrackLength) << "the track-length line";
    EXPECT_EQ(image.getPixelAt(300, 50), colours.mInactive) << "after the track";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
