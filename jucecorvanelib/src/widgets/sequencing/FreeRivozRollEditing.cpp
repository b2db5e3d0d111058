// The free rivoz roll's edits: the clipboard, the menu's whole-roll edits and the MIDI file import.
#include "jucecorvanelib/src/widgets/sequencing/FreeRivozRollShared.h"

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::kRivozNoteSelected;
using DeclarativeUI::kRivozRollMaxNotes;
using FreeRollShared::Selected;

namespace
{
// The reason must be a whole sentence, since it is appended after the path's full stop.
std::string OpenError(const std::string& path, const char* reason)
{
    return "An error occured when trying to open the file " + path + ". " + reason;
}
} // namespace

// Stores the selected notes with their starts relative to the range's start, so that a paste only
// has to add its own position. In a range of 4 to 8 a note at 5 is stored at 1, and a paste at 12
// puts it at 13. With nothing selected the clipboard ends up empty.
template <std::uint32_t N> void FreeRivozRoll<N>::CopySelection()
{
    FreeNoteList& clipboard = *mClipboard;
    clipboard.mCount = 0;
    // The range must come from the same side as Shown(): during an edit both are the working ones,
    // otherwise both are the committed ones. Mixing them would give wrong offsets.
    const TimeRange& range = mEditing ? mWorkingRange : mRange;
    const FreeNoteList& list = Shown();
    for (std::uint32_t i = 0; i < list.mCount; ++i)
        if (Selected(list.mNotes[i]))
        {
            FreeNote& copy = clipboard.mNotes[clipboard.mCount++];
            copy = list.mNotes[i];
            copy.mStart -= range.mStart;
        }
    // The length is that of the range, not of the notes, so empty steps around the notes are kept.
    // A single note from 4 to 5 in a range of 4 to 8 still gives 4.
    mClipboardLength = range.mEnd - range.mStart;
}

// Adds the clipboard to the committed notes at the start of the range. With `deselect` neither the
// old notes nor the copies stay selected.
template <std::uint32_t N> void FreeRivozRoll<N>::PasteClipboard(bool deselect)
{
    CommitWorkingNotes();
    // Read after the commit and before SetCursor, as both may touch the range; the copies below
    // all use this one position.
    const float p = mRange.mStart;
    SetCursor(p);
    FreeNoteList& notes = *mNotes;
    // A full list ends the paste, and the copies that no longer fit are left out.
    for (std::uint32_t i = 0; i < mClipboard->mCount && notes.mCount < N; ++i)
    {
        const FreeNote& copy = mClipboard->mNotes[i];
        if (!Selected(copy))
            continue;
        // Leaving the loop here relies on the clipboard being in order of start, an order
        // CopySelection takes over from the list.
        if (copy.mStart + p >= static_cast<float>(mTrackMaxLength))
            break;
        const std::uint32_t index = notes.mCount++;
        notes.mNotes[index] = copy;
        notes.mNotes[index].mStart += p;
        // The pitch is snapped first, so that overlaps are resolved at the pitch the copy ends up
        // with.
        SnapPitchToScale(notes, index);
        ResolveOverlaps(notes, index);
    }
    CompactNotes(0);
    if (deselect)
    {
        for (std::uint32_t i = 0; i < notes.mCount; ++i)
            notes.mNotes[i].mFlags &= static_cast<std::uint8_t>(~kRivozNoteSelected);
        mRange = mWorkingRange = {mRange.mEnd, mRange.mEnd};
        NotifyRange(mRange);
    }
    WriteNotesToParameter(notes);
    // The end follows from the copied length and not from the pasted notes: a start of 8 and a
    // length of 4 give 12, even if some copies were left out.
    mRange.mEnd = mRange.mStart + mClipboardLength;
}

template <std::uint32_t N> void FreeRivozRoll<N>::DeleteSelection()
{
    CommitWorkingNotes();
    std::uint32_t removed = 0;
    for (std::uint32_t i = 0; i < mNotes->mCount; ++i)
        if (Selected(mNotes->mNotes[i]))
        {
            // A start past the last step marks the note as removed, and the count of marked notes
            // goes to CompactNotes. PasteClipboard and the MIDI import let no note start this far
            // out.
            mNotes->mNotes[i].mStart = static_cast<float>(mTrackMaxLength) + 1.0f;
            ++removed;
        }
    CompactNotes(removed);
    mRange = mWorkingRange = {mRange.mStart, mRange.mStart};
    NotifyRange(mRange);
    WriteNotesToParameter(*mNotes);
}

// Copies the selection to directly after its range, or the whole track when nothing is selected.
// It works on mNotes and mRange, while CopySelection reads the working side during an edit, so
// Duplicate commits first.
template <std::uint32_t N> void FreeRivozRoll<N>::DuplicateSelection()
{
    const std::uint32_t t = mTransport.mTrackLength;
    std::uint32_t length = t;
    bool deselect = false;
    FreeNoteList& notes = *mNotes;
    const bool any = std::any_of(notes.mNotes.begin(), notes.mNotes.begin() + notes.mCount, Selected);
    if (any)
        FitRange(mRange, false);
    else
    {
        // Selecting every note lets the same copy and paste serve for the whole track; `deselect`
        // undoes it afterwards.
        for (std::uint32_t i = 0; i < notes.mCount; ++i)
            notes.mNotes[i].mFlags |= kRivozNoteSelected;
        mRange = {0.0f, static_cast<float>(t)};
        deselect = true;
        // The track doubles up to its maximum. With a maximum of 64, a length of 16 becomes 32,
        // while 40 becomes 64 and the copies of notes from step 24 on are left out, because 24 +
        // 40 reaches the maximum.
        length = std::min(mTrackMaxLength, 2 * t);
    }
    CopySelection();
    // PasteClipboard pastes at mStart, so moving it to the end puts the copies right behind the
    // originals.
    mRange.mStart = mRange.mEnd;
    PasteClipboard(deselect);
    if (length != 0)
    {
        mTransport.mTrackLength = length;
        WriteTrackLength(length);
    }
    repaint();
}

template <std::uint32_t N> void FreeRivozRoll<N>::Clear()
{
    AsOneEdit([this] {
        CommitWorkingNotes();
        mNotes->mCount = 0;
        RefreshKeyAnchor();
        WriteNotesToParameter(*mNotes);
    });
    repaint();
}

// Moves all notes or none: one entered pitch outside the rows cancels the whole move. With a
// lowest note of 36 and 48 rows the valid pitches are 36 to 83, so an entered 72 refuses a shift
// of 12.
template <std::uint32_t N> void FreeRivozRoll<N>::TransposeAll(int n)
{
    AsOneEdit([this, n] {
        CommitWorkingNotes();
        FreeNoteList& notes = *mNotes;
        const int bottom = static_cast<int>(mMinMidiNote);
        const int top = static_cast<int>(mMinMidiNote + mRowsCount);
        const bool fits = std::all_of(notes.mNotes.begin(), notes.mNotes.begin() + notes.mCount,
                                      [=](const FreeNote& note) {
                                          const int to = note.mEnteredPitch + n;
                                          return to >= bottom && to < top;
                                      });
        if (fits)
        {
            for (std::uint32_t i = 0; i < notes.mCount; ++i)
            {
                // Both pitches move by the same amount before the scale is applied again, so the
                // entered pitch stays the one the user chose.
                notes.mNotes[i].mPitch = static_cast<std::uint8_t>(notes.mNotes[i].mPitch + n);
                notes.mNotes[i].mEnteredPitch = static_cast<std::uint8_t>(notes.mNotes[i].mEnteredPitch + n);
            }
            ApplyScaleToAllNotes();
        }
    });
    repaint();
}

template <std::uint32_t N> void FreeRivozRoll<N>::ApplyScale()
{
    AsOneEdit([this] {
        CommitWorkingNotes();
        // Makes the snapping permanent. A note entered at 61 and snapped to 60 now counts as
        // entered at 60, and later transpositions start from there.
        for (std::uint32_t i = 0; i < mNotes->mCount; ++i)
            mNotes->mNotes[i].mEnteredPitch = mNotes->mNotes[i].mPitch;
        WriteNotesToParameter(*mNotes);
    });
    repaint();
    RefreshKeyAnchor();
}

// Stretches each selected note to the start of a later one, or to the end of the track. With
// nothing selected it first selects every note.
template <std::uint32_t N> void FreeRivozRoll<N>::Legato()
{
    AsOneEdit([this] {
        CommitWorkingNotes();
        FreeNoteList& notes = *mNotes;
        if (!std::any_of(notes.mNotes.begin(), notes.mNotes.begin() + notes.mCount, Selected))
        {
            for (std::uint32_t i = 0; i < notes.mCount; ++i)
                notes.mNotes[i].mFlags |= kRivozNoteSelected;
            WriteTrackLength(mTransport.mTrackLength);
        }
        for (std::uint32_t i = 0; i < notes.mCount; ++i)
        {
            FreeNote& note = notes.mNotes[i];
            if (!Selected(note))
                continue;
            int next = -1;
            // Only a strictly later start counts, so the notes of a chord all reach the same next
            // note: starts 0, 0 and 2 give the first two a length of 2. Searching from i + 1
            // relies on the list being in order of start.
            for (std::uint32_t j = i + 1; j < notes.mCount && next < 0; ++j)
                if (Selected(notes.mNotes[j]) && notes.mNotes[j].mStart > note.mStart)
                    next = static_cast<int>(j);
            // Unselected notes serve only when no later selected one exists.
            for (std::uint32_t j = i + 1; j < notes.mCount && next < 0; ++j)
                if (notes.mNotes[j].mStart > note.mStart)
                    next = static_cast<int>(j);
            if (next >= 0)
                note.mLength = notes.mNotes[static_cast<std::size_t>(next)].mStart - note.mStart;
            else if (note.mStart < static_cast<float>(mTransport.mTrackLength))
                note.mLength = static_cast<float>(mTransport.mTrackLength) - note.mStart;
            // `note` must not be used after this, since the compaction may rearrange the list; the
            // loop reads mCount anew on each pass for the same reason.
            ResolveOverlaps(notes, i);
            CompactNotes(0);
        }
        WriteNotesToParameter(notes);
        FitRange(mRange, false);
    });
    RefreshKeyAnchor();
    repaint();
}

template <std::uint32_t N> void FreeRivozRoll<N>::Duplicate()
{
    AsOneEdit([this] {
        CommitWorkingNotes();
        DuplicateSelection();
    });
    RefreshKeyAnchor();
}

template <std::uint32_t N> void FreeRivozRoll<N>::ShowError(const std::string& message)
{
    DeclarativeUI::ShowErrorInSharedPopup(mMessagePopup, mGuiRoot, message);
}

// All checks come before the first change to the notes, which is how a failed import leaves the
// roll untouched.
template <std::uint32_t N> std::string FreeRivozRoll<N>::LoadMidiFile(const std::string& path)
{
    // getChildFile also accepts an absolute path. An empty one is kept away from it, as it would
    // name the working directory itself.
    const juce::File file =
        path.empty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile(Utf8ToJuce(path));
    if (path.empty() || !file.existsAsFile())
    {
        ShowError(OpenError(path, "The file may be missing."));
        return OpenError(path, "The file may be missing.");
    }
    std::unique_ptr<juce::FileInputStream> stream = file.createInputStream();
    if (stream == nullptr || !stream->openedOk())
    {
        ShowError(OpenError(path, "The file may be corrupted."));
        return OpenError(path, "The file may be corrupted.");
    }
    juce::MidiFile midi;
    // A division that is no tick count (SMPTE frames, or zero) gives no note times.
    if (file.getSize() > kMaxMidiFileBytes || !midi.readFrom(*stream, true) || midi.getTimeFormat() <= 0)
    {
        ShowError(OpenError(path, "The file is not a valid MIDI file."));
        return OpenError(path, "The file is not a valid MIDI file.");
    }
    // Dividing ticks by this gives quarter notes, and one quarter note is one step: at 960 ticks,
    // tick 1440 is step 1.5. Tempo events play no part.
    const double tpq = midi.getTimeFormat();
    FollowModel([&] {
        FreeNoteList& notes = *mNotes;
        notes.mCount = 0;
        mUseWorkingRange = false;
        // Ends an edit in progress; otherwise Shown() would go on returning the old working notes
        // instead of the imported ones.
        mEditing = false;
        for (int t = 0; t < midi.getNumTracks(); ++t)
        {
            const juce::MidiMessageSequence& track = *midi.getTrack(t);
            // All tracks go into one list, one after the other, so starts can jump back where a
            // new track begins. Once N notes are in, the remaining events are skipped.
            for (int e = 0; e < track.getNumEvents() && notes.mCount < N; ++e)
            {
                const juce::MidiMessageSequence::MidiEventHolder& event = *track.getEventPointer(e);
                // A note-on with velocity 0 counts as a note-off here, and a note without a
                // matching note-off has no length to take.
                if (!event.message.isNoteOn(false) || event.noteOffObject == nullptr)
                    continue;
                const double end = event.noteOffObject->message.getTimeStamp() / tpq;
                // A note that reaches the last possible step boundary is dropped whole, not
                // shortened.
                if (end >= static_cast<double>(mTrackMaxLength))
                    continue;
                FreeNote& note = notes.mNotes[notes.mCount++];
                note.mStart = static_cast<float>(event.message.getTimeStamp() / tpq);
                note.mLength = static_cast<float>(end) - note.mStart;
                note.mPitch = note.mEnteredPitch = static_cast<std::uint8_t>(event.message.getNoteNumber());
                note.mVelocity = event.message.getVelocity();
                note.mChannel = static_cast<std::uint8_t>(event.message.getChannel());
                note.mFlags = 0;
            }
        }
        CompactNotes(0);

        // These values lie outside what a note can lower or raise them from, so an empty import
        // leaves lo at 128 and hi at 0, and neither octave shift below applies to a roll with rows
        // in the MIDI range.
        int lo = 128;
        int hi = 0;
        for (std::uint32_t i = 0; i < notes.mCount; ++i)
        {
            lo = std::min<int>(lo, notes.mNotes[i].mEnteredPitch);
            hi = std::max<int>(hi, notes.mNotes[i].mEnteredPitch);
        }
        const int bottom = static_cast<int>(mMinMidiNote);
        const int top = static_cast<int>(mMinMidiNote + mRowsCount);
        if (lo < bottom && hi <= top)
        {
            int k = 0;
            // Goes up by octaves until the lowest note fits, as long as the highest stays below
            // top. With rows 36 to 83 and notes 24 to 40, one step gives k = 12 and the notes land
            // on 36 to 52.
            while (hi + k + 12 < top)
            {
                k += 12;
                if (lo + k >= bottom)
                    break;
            }
            if (k > 0)
                TransposeAll(k);
        }
        else if (lo >= bottom && hi >= top)
        {
            int k = 0;
            int h = hi;
            // The mirrored case: the left side equals lo + k - 12, the lowest note after one more
            // octave down. With rows 36 to 83, notes 60 to 90 pass with 48, and h = 78 ends the
            // loop at k = -12.
            while ((lo - hi - 12) + h >= bottom)
            {
                k -= 12;
                h -= 12;
                if (h < top)
                    break;
            }
            if (k < 0)
                TransposeAll(k);
        }
        // Notes still outside the rows after the shift have no place on the roll and are removed.
        std::uint32_t removed = 0;
        for (std::uint32_t i = 0; i < notes.mCount; ++i)
            if (notes.mNotes[i].mEnteredPitch < bottom || notes.mNotes[i].mEnteredPitch >= top)
            {
                notes.mNotes[i].mStart = static_cast<float>(mTrackMaxLength) + 1.0f;
                ++removed;
            }
        CompactNotes(removed);
        WriteNotesToParameter(notes);
    });
    return {};
}

// The roll's one size is instantiated in FreeRivozRoll.cpp; these are its members defined here.
template void FreeRivozRoll<kRivozRollMaxNotes>::CopySelection();
// A member template defined in this file needs its own line here, because its body is not visible
// where the class is instantiated; without it the program would not link.
template void FreeRivozRoll<kRivozRollMaxNotes>::PasteClipboard(bool deselect);
template void FreeRivozRoll<kRivozRollMaxNotes>::DeleteSelection();
template void FreeRivozRoll<kRivozRollMaxNotes>::DuplicateSelection();
template void FreeRivozRoll<kRivozRollMaxNotes>::Clear();
template void FreeRivozRoll<kRivozRollMaxNotes>::TransposeAll(int n);
template void FreeRivozRoll<kRivozRollMaxNotes>::ApplyScale();
template void FreeRivozRoll<kRivozRollMaxNotes>::Legato();
template void FreeRivozRoll<kRivozRollMaxNotes>::Duplicate();
template void FreeRivozRoll<kRivozRollMaxNotes>::ShowError(const std::string& message);
template std::string FreeRivozRoll<kRivozRollMaxNotes>::LoadMidiFile(const std::string& path);

} // namespace Corvane::JuceCorvaneLib
