/*
 * Applies the note rules in place on a fixed-size list. Overlap resolution walks the notes once,
 * and a collision changes either the given note or the other one, so later comparisons see values
 * already changed. Scale snapping reads mEnteredPitch and writes mPitch, so it can be repeated
 * with another scale without drifting. The two colour functions share one HSV formula with
 * different saturation weights.
 */
#include "jucecorvanelib/src/DeclarativeUI/NoteRules.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

const std::array<std::uint16_t, kRivozScaleCount> kRivozScaleMasks = {
    0xFFF, 0xAB5, 0x5AD, 0x9AD, 0xAAD, 0xAD5, 0x6B5, 0x6AD, 0x5AB,
    0x56B, 0x295, 0x4A9, 0x4E9, 0x081, 0x18D, 0x9CD, 0x9B3, 0x5B3,
};

namespace
{

/// How far before the resolved note an unselected note may start and still only be shortened.
constexpr float kRemoveMargin = 0.1f;

// Touching notes do not collide: one ending at 4 and one starting at 4 pass. Pitches are whole
// numbers, so a difference below 1 means the same pitch.
bool Collide(const RivozNote& a, const RivozNote& b) noexcept
{
    return b.mStart + b.mLength > a.mStart && b.mStart < a.mStart + a.mLength &&
           std::fabs(static_cast<float>(a.mPitch) - static_cast<float>(b.mPitch)) < 1.0f && a.mLength > 0.0f &&
           b.mLength > 0.0f;
}

bool InScale(int pitch, std::uint16_t mask) noexcept
{
    return (mask >> (pitch % 12) & 1u) != 0;
}

// At x = 1 both factors are 1 and the base colour results; at x = 0 brightness drops to 0.6 of the
// base and saturation to the offset's share.
juce::Colour ScaledColour(juce::Colour base, float alpha, float x, float saturationFactor, float saturationOffset)
{
    const float saturation = std::min(1.0f, (saturationFactor * x + saturationOffset) * base.getSaturation());
    const float brightness = std::min(1.0f, (0.4f * x + 0.6f) * base.getBrightness());
    return juce::Colour::fromHSV(base.getHue(), saturation, brightness, alpha);
}

} // namespace

void ResolveNoteOverlaps(RivozNoteList& list, std::uint32_t index, float trackLength) noexcept
{
    // Checked against the capacity, not mCount, so a slot not counted yet is accepted.
    if (index >= kRivozRollMaxNotes)
        return;
    RivozNote& a = list.mNotes[index];
    const std::uint32_t count = std::min(list.mCount, kRivozRollMaxNotes);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (i == index)
            continue;
        RivozNote& b = list.mNotes[i];
        if (!Collide(a, b))
            continue;
        if ((b.mFlags & kRivozNoteSelected) != 0)
        {
            if (b.mStart > a.mStart)
            {
                a.mLength = b.mStart - a.mStart;
            }
            else
            {
                const float bEnd = b.mStart + b.mLength;
                // The length is worked out before the start moves, to keep the end in place: a
                // from 2 to 6 against b from 1 to 3 becomes start 3, length 3.
                a.mLength = (a.mStart + a.mLength) - bEnd;
                a.mStart = bEnd;
            }
        }
        else if (b.mStart + kRemoveMargin > a.mStart)
        {
            b.mStart = trackLength + 1.0f;
        }
        else
        {
            b.mLength = a.mStart - b.mStart;
        }
    }
}

void SnapNoteToScale(RivozNoteList& list, std::uint32_t index, int scaleIndex, int direction) noexcept
{
    if (index >= kRivozRollMaxNotes)
        return;
    RivozNote& note = list.mNotes[index];
    if (scaleIndex < 0 || scaleIndex >= kRivozScaleCount)
    {
        note.mPitch = note.mEnteredPitch;
        return;
    }
    const std::uint16_t mask = kRivozScaleMasks[static_cast<std::size_t>(scaleIndex)];
    const int entered = note.mEnteredPitch;
    int down = entered;
    // Both searches stop at the ends of the MIDI range, even on a pitch outside the scale.
    while (!InScale(down, mask) && down > 0)
        --down;
    int up = entered;
    while (!InScale(up, mask) && up < 127)
        ++up;
    int chosen = 0;
    switch (direction)
    {
        case kSnapDown: chosen = down; break;
        case kSnapUp: chosen = up; break;
        default:
        {
            const int below = entered - down;
            const int above = up - entered;
            // Entered 61 with 60 and 62 in the scale is a tie: kSnapNearestUp takes 62,
            // kSnapNearestDown 60.
            if (below == above)
                chosen = direction == kSnapNearestUp ? up : down;
            else
                chosen = below < above ? down : up;
            break;
        }
    }
    note.mPitch = static_cast<std::uint8_t>(chosen);
}

juce::Colour RivozRollNoteColour(juce::Colour base, float alpha, float x)
{
    return ScaledColour(base, alpha, x, 0.8f, 0.2f);
}

juce::Colour VelocityRollNoteColour(juce::Colour base, float alpha, float x)
{
    return ScaledColour(base, alpha, x, 0.7f, 0.3f);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
