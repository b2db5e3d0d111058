#pragma once

// The note rules of the free rivoz rolls: overlap resolution after a note is placed, moved or
// resized, snapping to the roll's scale, and the colour of a note or bar by its value.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// Most notes one list holds.
inline constexpr std::uint32_t kRivozRollMaxNotes = 1024;
/// Number of scales of the roll (valid scale indices 0..kRivozScaleCount-1).
inline constexpr int kRivozScaleCount = 18;

/// Snap directions of SnapNoteToScale.
enum RivozSnapDirection : int
{
    kSnapDown = 0,          ///< the nearest scale note at or below
    kSnapNearestDown = 1,   ///< the nearer one; a tie goes down
    kSnapNearestUp = 2,     ///< the nearer one; a tie goes up
    kSnapUp = 3,            ///< the nearest scale note at or above
};

/// One note of a roll: the fields the note rules read and write.
struct RivozNote
{
    float mStart = 0.0f;          ///< in the roll's time unit
    float mLength = 0.0f;         ///< in the same unit
    std::uint8_t mPitch = 0;      ///< the MIDI note played (after scale snapping)
    std::uint8_t mVelocity = 100; ///< 1..127
    std::uint8_t mChannel = 0;    ///< MIDI channel 1..16 of an imported note, carried only
    std::uint8_t mFlags = 0;      ///< kRivozNoteSelected, kRivozNoteHighlighted, kRivozNoteHovered
    std::uint8_t mEnteredPitch = 0; ///< the MIDI note as entered
};

/// Bits of RivozNote::mFlags.
inline constexpr std::uint8_t kRivozNoteSelected = 0x01;
/// Shown with a shifted hue: the velocity roll points at it.
inline constexpr std::uint8_t kRivozNoteHighlighted = 0x02;
inline constexpr std::uint8_t kRivozNoteHovered = 0x04;

/// A note list: notes 0..mCount-1 are in use.
struct RivozNoteList
{
    std::uint32_t mCount = 0;
    std::array<RivozNote, kRivozRollMaxNotes> mNotes{};
};

/// Pitch-class masks of the scales (bit n: pitch class n, 0 = C).
extern const std::array<std::uint16_t, kRivozScaleCount> kRivozScaleMasks;

/// Resolves the collisions of note `index` with every other note of the list, in index order:
/// a selected other note makes this one give way (cut to the other's start, or moved to start
/// at its end), an unselected one gives way (cut to end where this note starts, or moved past
/// `trackLength` so the roll's next clean-up drops it when it starts less than 0.1 before).
/// An index outside the list's storage does nothing.
void ResolveNoteOverlaps(RivozNoteList& list, std::uint32_t index, float trackLength) noexcept;

/// Sets the pitch of note `index` from its entered pitch: the scale note found down and up from
/// it, chosen by `direction` (RivozSnapDirection). A scale index outside the table leaves the
/// pitch as entered; an index outside the list's storage does nothing.
void SnapNoteToScale(RivozNoteList& list, std::uint32_t index, int scaleIndex, int direction) noexcept;

/// The colour of a note of value `x` (0..1) in the free rivoz roll, from the roll's base colour
/// and alpha: less saturated and darker for small values.
juce::Colour RivozRollNoteColour(juce::Colour base, float alpha, float x);
/// The same for the bars of the free velocity roll.
juce::Colour VelocityRollNoteColour(juce::Colour base, float alpha, float x);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
