/*
 * Moves two positions through a playlist's flat entry list, in which a song's header row is
 * followed by its presets: the current entry, which loading works from, and the highlighted entry,
 * which the views mark. The highlight methods change only the highlight and tell the views, while
 * the preset and adjacent-song steps go through LoadEntry. LoadHighlightedEntry joins the two by
 * loading what is highlighted. Song lookups walk back from an entry to its header and use that
 * header's index as a position in the songs list, so the entries and songs must describe the same
 * state.
 */
#include <algorithm>

#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
bool IsInside(std::int32_t entry, const std::vector<PlaylistEntry>& entries)
{
    return entry >= 0 && static_cast<std::size_t>(entry) < entries.size();
}
} // namespace

// A position past the end is ignored, but a negative one is accepted and passed to the views as
// the highlight. With skipHeader a header yields to the row after it, without checking that this
// row is a preset; a header in the last row keeps the highlight.
void IPlaylistController::SetSelectedEntry(std::int32_t entry, bool skipHeader)
{
    const auto count = static_cast<std::int32_t>(entries.size());
    if (entry >= count)
        return;
    highlightedEntry = entry;
    if (skipHeader && entry >= 0 && entry < count - 1 && entries[static_cast<std::size_t>(entry)].isSongHeader)
        highlightedEntry = entry + 1;
    for (IView* view : views)
        view->HighlightEntry(highlightedEntry);
    // Needed because NotifyShowEntry reads -1 as the current entry, so a cleared highlight would
    // otherwise scroll the views there.
    if (highlightedEntry >= 0)
        NotifyShowEntry(highlightedEntry);
}

void IPlaylistController::NotifyShowEntry(std::int32_t entry)
{
    if (entry == -1)
        entry = currentEntry;
    if (!IsInside(entry, entries))
        return;
    for (IView* view : views)
        view->ShowEntry(entry);
}

// Header rows passed on the way become the current entry themselves. With the current preset at 2,
// a header at 3 and a preset at 4, currentEntry becomes 3 and then entry 4 is loaded. If only
// headers follow, it stops on the last one and loads nothing.
void IPlaylistController::SelectNextPreset()
{
    std::int32_t i = currentEntry;
    const auto count = static_cast<std::int32_t>(entries.size());
    while (i < count - 1)
    {
        if (entries[static_cast<std::size_t>(i + 1)].isSongHeader)
        {
            currentEntry = ++i;
            continue;
        }
        LoadEntry(i + 1, false);
        return;
    }
}

void IPlaylistController::SelectPreviousPreset()
{
    std::int32_t i = currentEntry;
    // The size check stops the walk when the current position lies beyond a list that has become
    // shorter.
    while (i > 0 && static_cast<std::size_t>(i - 1) < entries.size())
    {
        if (entries[static_cast<std::size_t>(i - 1)].isSongHeader)
        {
            currentEntry = --i;
            continue;
        }
        LoadEntry(i - 1, false);
        return;
    }
}

// Searches with a local index, so the highlight stays where it is when no preset follows, unlike
// SelectNextPreset, which moves as it goes.
void IPlaylistController::HighlightNextPreset()
{
    const auto count = static_cast<std::int32_t>(entries.size());
    std::int32_t i = highlightedEntry + 1;
    while (i >= 0 && i < count && entries[static_cast<std::size_t>(i)].isSongHeader)
        ++i;
    if (i < 0 || i >= count)
        return;
    highlightedEntry = i;
    for (IView* view : views)
        view->HighlightEntry(i);
    NotifyShowEntry(i);
}

void IPlaylistController::HighlightPreviousPreset()
{
    if (!IsInside(highlightedEntry - 1, entries))
        return;
    std::int32_t i = highlightedEntry - 1;
    while (i >= 0 && entries[static_cast<std::size_t>(i)].isSongHeader)
        --i;
    if (i < 0)
        return;
    highlightedEntry = i;
    for (IView* view : views)
        view->HighlightEntry(i);
    NotifyShowEntry(i);
}

// Highlights the first preset of the next song that has presets, without loading it.
void IPlaylistController::SelectNextSong()
{
    if (entries.empty())
        return;
    const auto count = static_cast<std::int32_t>(entries.size());
    std::int32_t lastHeader = -1;
    const auto lastSong = static_cast<std::int32_t>(songs.size()) - 1;
    for (std::int32_t i = 0; i < count && !songs.empty(); ++i)
    {
        const PlaylistEntry& entry = entries[static_cast<std::size_t>(i)];
        if (entry.isSongHeader && entry.song.index == lastSong)
        {
            lastHeader = i;
            break;
        }
    }
    // From the last song's header onwards there is no next song. Without a matching header
    // lastHeader stays -1, which also ends the call for a highlight of -1 or more.
    if (highlightedEntry >= lastHeader)
        return;
    const std::string name = GetSelectedSongName();
    for (std::int32_t i = std::max(0, highlightedEntry + 1); i < count; ++i)
    {
        const PlaylistEntry& entry = entries[static_cast<std::size_t>(i)];
        if (!entry.isSongHeader || entry.song.name == name || entry.song.presets.empty())
            continue;
        if (i + 1 < count && !entries[static_cast<std::size_t>(i + 1)].isSongHeader)
            SetSelectedEntry(i + 1, false);
        return;
    }
}

void IPlaylistController::SelectPreviousSong()
{
    // An earlier song with a preset takes up at least rows 0 and 1, so a highlight below 2 has
    // none before it.
    if (highlightedEntry < 2)
        return;
    const std::string name = GetSelectedSongName();
    std::int32_t target = -1;
    // The song's own header is skipped by name, so the search goes on to the song before. With
    // headers at 0 and 3 and the highlight at 4, row 3 is passed over, row 0 matches and the
    // target is 1. The minimum keeps the start inside the list.
    for (std::int32_t n = std::min(highlightedEntry, static_cast<std::int32_t>(entries.size())) - 1; n >= 0; --n)
    {
        const PlaylistEntry& entry = entries[static_cast<std::size_t>(n)];
        if (!entry.isSongHeader || entry.song.name == name || entry.song.presets.empty())
            continue;
        const bool presetFollows = IsInside(n + 1, entries) && !entries[static_cast<std::size_t>(n + 1)].isSongHeader;
        target = presetFollows ? n + 1 : n;
        break;
    }
    // Without an earlier song that has presets the target is still -1, and the views receive that
    // as the highlight.
    highlightedEntry = target;
    for (IView* view : views)
        view->HighlightEntry(target);
    if (target >= 0)
        NotifyShowEntry(target);
}

void IPlaylistController::LoadHighlightedEntry()
{
    if (IsInside(highlightedEntry, entries) && !entries[static_cast<std::size_t>(highlightedEntry)].isSongHeader)
        LoadEntry(highlightedEntry, false);
}

void IPlaylistController::SelectAdjacentSong(bool forward)
{
    const auto songCount = static_cast<std::int32_t>(songs.size());
    if (songCount <= 1)
        return;
    const std::int32_t c = GetSongOfEntry(currentEntry).index;
    const std::int32_t step = forward ? 1 : -1;
    // Steps run round the ends: with three songs, 3 becomes 0 and -1 becomes 2.
    const auto wrap = [songCount](std::int32_t d) { return d >= songCount ? 0 : (d < 0 ? songCount - 1 : d); };
    std::int32_t d = wrap(c + step);
    if (d == c)
        return;
    // Bounded: without a current song no step comes back to it.
    for (std::int32_t tries = 0; songs[static_cast<std::size_t>(d)].presets.empty(); ++tries)
    {
        d = wrap(d + step);
        if (d == c || tries >= songCount)
            return;
    }
    SelectPresetInSong(d, 0, false);
}

// Relies on a song's presets following its header without gaps: with the header at 4, position 2
// is entry 4 + 2 + 1 = 7. The position is checked against the songs list, not against the entries.
bool IPlaylistController::SelectPresetInSong(std::int32_t song, std::int32_t position, bool markOnly)
{
    if (song < 0)
        return false;
    std::int32_t h = -1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].isSongHeader && entries[i].song.index == song)
        {
            h = static_cast<std::int32_t>(i);
            break;
        }
    if (static_cast<std::size_t>(song) < songs.size() && position >= 0 &&
        static_cast<std::size_t>(position) < songs[static_cast<std::size_t>(song)].presets.size() && h >= 0)
        return LoadEntry(h + position + 1, markOnly);
    return false;
}

void IPlaylistController::EnsureValidSelection()
{
    if (IsInside(currentEntry, entries))
    {
        const PlaylistEntry& entry = entries[static_cast<std::size_t>(currentEntry)];
        if (!entry.isSongHeader && entry.preset.index != -1)
            return;
    }
    // Only the highlight moves here; currentEntry is left alone and nothing is loaded. With an
    // empty list SetSelectedEntry returns at once.
    SetSelectedEntry(0, true);
}

// The first match wins, and true means that the uuid was found, whatever LoadEntry returns.
bool IPlaylistController::SelectEntryByUuid(const std::string& uuid)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].preset.uuid == uuid)
        {
            LoadEntry(static_cast<std::int32_t>(i), true);
            return true;
        }
    return false;
}

// Walks back to the nearest header, so a header row gives its own song. A default PlaylistSong
// comes back for a position outside the list or with no header before it.
PlaylistSong IPlaylistController::GetSongOfEntry(std::int32_t entry) const
{
    if (!IsInside(entry, entries))
        return {};
    for (std::int32_t i = entry; i >= 0; --i)
        if (entries[static_cast<std::size_t>(i)].isSongHeader)
            return entries[static_cast<std::size_t>(i)].song;
    return {};
}

std::string IPlaylistController::GetSelectedSongName() const
{
    if (highlightedEntry == -1)
        return {};
    const std::int32_t s = GetSongOfEntry(highlightedEntry).index;
    if (s < 0 || static_cast<std::size_t>(s) >= songs.size())
        return {};
    return songs[static_cast<std::size_t>(s)].name;
}

// Both names are empty without a current song. A header row or a negative preset index gives the
// placeholder text, and an index past the song's presets gives an empty preset name.
std::pair<std::string, std::string> IPlaylistController::GetCurrentSongAndPresetNames() const
{
    if (currentEntry == -1)
        return {};
    const std::int32_t s = GetSongOfEntry(currentEntry).index;
    if (s < 0 || static_cast<std::size_t>(s) >= songs.size())
        return {};
    const PlaylistSong& song = songs[static_cast<std::size_t>(s)];
    if (!IsInside(currentEntry, entries) || entries[static_cast<std::size_t>(currentEntry)].isSongHeader ||
        entries[static_cast<std::size_t>(currentEntry)].preset.index < 0)
        return {song.name, "No preset"};
    const auto index = static_cast<std::size_t>(entries[static_cast<std::size_t>(currentEntry)].preset.index);
    return {song.name, index < song.presets.size() ? song.presets[index].name : std::string()};
}

PlaylistPresetInfo IPlaylistController::GetCurrentEntryPreset() const
{
    if (!IsInside(currentEntry, entries) || entries[static_cast<std::size_t>(currentEntry)].isSongHeader)
        return {};
    return entries[static_cast<std::size_t>(currentEntry)].preset;
}

// The star depends on the current and highlighted positions being equal; the preset passed in is
// not compared with either. For index 4 named "Pad", numbered, the result is "5 *Pad" normally,
// "*5 Pad" on a compact keyboard and "5 Pad" on one that is only essential.
std::string IPlaylistController::GetEntryDisplayText(const PlaylistPresetInfo& preset, bool numbered) const
{
    bool essential = false;
    bool compact = false;
    if (presetManager)
        if (IOutputHWManager* output = presetManager->GetOutputHWManager())
        {
            essential = output->IsEssentialKeyboard();
            compact = output->IsCompactKeyboard();
        }
    const bool current = currentEntry == highlightedEntry;
    std::string text;
    if (current && compact)
        text += "*";
    if (numbered)
    {
        text += std::to_string(preset.index + 1) + " ";
        if (current && !essential && !compact)
            text += "*";
    }
    return text + preset.name;
}

std::string IPlaylistController::GetHighlightedEntryDisplayText(bool numbered) const
{
    if (!IsInside(highlightedEntry, entries) || entries[static_cast<std::size_t>(highlightedEntry)].isSongHeader)
        return {};
    return GetEntryDisplayText(entries[static_cast<std::size_t>(highlightedEntry)].preset, numbered);
}

// Replaces the earlier buffer and notes the source playlist even when nothing qualifies. The set
// is sorted, so the copies keep list order whatever order they were picked in; headers and
// positions outside the list are left out.
void IPlaylistController::CopyEntries(const std::set<std::int32_t>& indexes)
{
    copySourceName = currentPlaylistName;
    copyBuffer.clear();
    for (const std::int32_t i : indexes)
        if (IsInside(i, entries) && !entries[static_cast<std::size_t>(i)].isSongHeader)
            copyBuffer.push_back(entries[static_cast<std::size_t>(i)]);
}

} // namespace Corvane::JuceCorvaneLib
