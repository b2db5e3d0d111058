#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Tools::Render
{

/// One channel message of a score, at its time in seconds from the start.
struct ScoreEvent
{
    double seconds = 0.0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

/// The channel messages of a Standard MIDI File, all tracks merged, in time order (tempo
/// changes applied). Meta and system messages are left out.
struct MidiScore
{
    std::vector<ScoreEvent> events;
    /// Time of the last event (0 for an empty score).
    double LengthSeconds() const noexcept { return events.empty() ? 0.0 : events.back().seconds; }
};

/// Reads `path`; false with the reason in `error` when it is missing or not a MIDI file.
bool ReadMidiScore(const std::string& path, MidiScore& score, std::string& error);

} // namespace Corvane::Tools::Render
