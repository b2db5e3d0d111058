// The note rules of the rivoz rolls: overlap resolution, scale snapping and the note colours.

#include "jucecorvanelib/src/DeclarativeUI/NoteRules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// The end of the track; a note taken out is moved to one past it, to start 33.
constexpr float kTrackLength = 32.0f;

// Sets both pitches alike; the scale test later clears mPitch to tell them apart.
RivozNote Note(float start, float length, std::uint8_t pitch, bool selected = false)
{
    RivozNote note;
    note.mStart = start;
    note.mLength = length;
    note.mPitch = pitch;
    note.mEnteredPitch = pitch;
    note.mFlags = selected ? kRivozNoteSelected : 0;
    return note;
}

// Fills the slots from 0 and counts them; slots from mCount on are not part of the list.
RivozNoteList List(const std::vector<RivozNote>& notes)
{
    RivozNoteList list;
    for (const RivozNote& note : notes)
        list.mNotes[list.mCount++] = note;
    return list;
}

} // namespace

// An unselected note gives way to the resolved one, while a selected note stays and the resolved
// one gives way. Note 0 covers 2 to 4. An unselected note over 1 to 3 is cut to length 1 and ends
// at 2. A selected note at 3 shortens note 0 to 3 - 2 = 1; a selected note over 1 to 3 moves its
// start to 3 and keeps its end at 4, again length 1. Notes that only touch do not overlap.
TEST(RivozNoteRules, OverlapsOfTheResolvedNoteWithAnother)
{
    // Note 0 (start 2, length 2, pitch 60) was just placed; note 1 is the other one.
    const struct
    {
        const char* what;
        RivozNote other;
        float start, length;           // note 0 afterwards
        // A note that is taken out stays in the list with its length unchanged; only its start
        // moves, to kTrackLength + 1. The note at 1.95 goes this way because a cut would leave it
        // just 0.05 long.
        float otherStart, otherLength; // note 1 afterwards
    } cases[] = {
        {"unselected, starts 1 before: cut to our start", Note(1.0f, 2.0f, 60), 2, 2, 1, 1},
        {"unselected, starts 0.05 before: taken out", Note(1.95f, 1.0f, 60), 2, 2, kTrackLength + 1, 1},
        {"unselected, same start: taken out", Note(2.0f, 1.0f, 60), 2, 2, kTrackLength + 1, 1},
        {"unselected, starts later: taken out", Note(3.0f, 2.0f, 60), 2, 2, kTrackLength + 1, 2},
        {"selected, starts later: we end at its start", Note(3.0f, 2.0f, 60, true), 2, 1, 3, 2},
        {"selected, starts earlier: we start at its end", Note(1.0f, 2.0f, 60, true), 3, 1, 1, 2},
        {"other pitch", Note(2.0f, 2.0f, 61), 2, 2, 2, 2},
        {"touching end to start", Note(4.0f, 1.0f, 60), 2, 2, 4, 1},
        {"ends where we start", Note(0.0f, 2.0f, 60), 2, 2, 0, 2},
        {"zero length", Note(2.5f, 0.0f, 60), 2, 2, 2.5f, 0},
    };
    for (const auto& c : cases)
    {
        RivozNoteList list = List({Note(2.0f, 2.0f, 60), c.other});
        ResolveNoteOverlaps(list, 0, kTrackLength);
        EXPECT_FLOAT_EQ(list.mNotes[0].mStart, c.start) << c.what;
        EXPECT_FLOAT_EQ(list.mNotes[0].mLength, c.length) << c.what;
        EXPECT_FLOAT_EQ(list.mNotes[1].mStart, c.otherStart) << c.what;
        EXPECT_FLOAT_EQ(list.mNotes[1].mLength, c.otherLength) << c.what;
    }
}

TEST(RivozNoteRules, LaterNotesSeeEarlierAdjustmentsAndTheListBounds)
{
    // Cut back by the selected note 1, note 0 no longer reaches note 2; note 3 is past the count.
    RivozNoteList list = List({Note(2.0f, 4.0f, 60), Note(4.0f, 1.0f, 60, true), Note(4.5f, 1.0f, 60)});
    // Written without raising mCount, which stays 3. It has the pitch and start of note 0, so it
    // would be moved if the walk went past the count.
    list.mNotes[3] = Note(2.0f, 1.0f, 60);
    ResolveNoteOverlaps(list, 0, kTrackLength);
    // Note 0 first covers 2 to 6 and would reach note 2 at 4.5. Note 1 cuts it to end at 4, so its
    // length is 4 - 2 = 2 and note 2 must stay in place.
    EXPECT_FLOAT_EQ(list.mNotes[0].mLength, 2.0f);
    EXPECT_FLOAT_EQ(list.mNotes[2].mStart, 4.5f);
    EXPECT_FLOAT_EQ(list.mNotes[3].mStart, 2.0f);

    const RivozNoteList before = list;
    // An index equal to the maximum is out of range, and both calls must then leave every byte of
    // the list as it was, slots past the count included.
    ResolveNoteOverlaps(list, kRivozRollMaxNotes, kTrackLength);
    SnapNoteToScale(list, kRivozRollMaxNotes, 1, kSnapDown);
    EXPECT_EQ(std::memcmp(&before, &list, sizeof list), 0);
}

// In scale 1, pitch 61 lies midway between 60 and 62, so the two nearest modes differ only in
// which way a tie goes; 64 belongs to the scale and stays. In scale 9, 127 snaps down to 126 but
// has no room above, so snapping up keeps it. In scale 13, pitch 3 is nearer to 0 (3 away) than to
// 7 (4 away).
TEST(RivozNoteRules, SnapsTheEnteredPitchToTheScale)
{
    const struct
    {
        int scale, direction;
        std::uint8_t entered, pitch;
    } cases[] = {
        {1, kSnapDown, 61, 60},  {1, kSnapNearestDown, 61, 60}, {1, kSnapNearestUp, 61, 62}, {1, kSnapUp, 61, 62},
        {1, kSnapUp, 64, 64},    {1, kSnapNearestUp, 66, 67},   {1, kSnapNearestDown, 66, 65},   {0, kSnapDown, 61, 61},      {0, kSnapUp, 61, 61},
        {9, kSnapUp, 127, 127},  {9, kSnapDown, 127, 126},      {13, kSnapNearestDown, 3, 0}, {13, kSnapUp, 3, 7},
        // A scale index outside the table keeps the entered pitch.
        {18, kSnapDown, 61, 61}, {-1, kSnapUp, 61, 61},
    };
    for (const auto& c : cases)
    {
        RivozNoteList list = List({Note(0.0f, 1.0f, c.entered)});
        // Cleared so that the result can only come from mEnteredPitch; a case that keeps the pitch
        // must still write it here.
        list.mNotes[0].mPitch = 0;
        SnapNoteToScale(list, 0, c.scale, c.direction);
        EXPECT_EQ(list.mNotes[0].mPitch, c.pitch) << "scale " << c.scale << " direction " << c.direction << " pitch "
                                                  << int(c.entered);
    }
}

TEST(RivozNoteRules, NoteColoursFollowTheValue)
{
    const juce::Colour base = juce::Colour::fromHSV(0.5f, 0.8f, 0.9f, 1.0f);
    const struct
    {
        bool velocityRoll;
        float x, saturation, brightness;
    } cases[] = {
        {false, 1.0f, 0.8f, 0.9f},
        {false, 0.0f, 0.16f, 0.54f},
        {true, 1.0f, 0.8f, 0.9f},
        {true, 0.0f, 0.24f, 0.54f},
        // A value past 1 scales both past the base colour; the products, not the value, are
        // capped at 1.
        {false, 1.2f, 0.928f, 0.972f},
        {true, 1.2f, 0.912f, 0.972f},
        {false, 2.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        const juce::Colour colour = c.velocityRoll ? VelocityRollNoteColour(base, 0.5f, c.x)
                                                   : RivozRollNoteColour(base, 0.5f, c.x);
        // The tolerance covers the rounding of the colour to 8-bit channels.
        EXPECT_NEAR(colour.getSaturation(), c.saturation, 0.01f) << c.velocityRoll << " x=" << c.x;
        EXPECT_NEAR(colour.getBrightness(), c.brightness, 0.01f) << c.velocityRoll << " x=" << c.x;
        EXPECT_NEAR(colour.getHue(), 0.5f, 0.01f);
        // The alpha argument of 0.5 gives 127.5 of 255, rounded up to 128, whatever x is.
        EXPECT_EQ(colour.getAlpha(), 128);
    }
}
