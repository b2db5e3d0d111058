#pragma once

// What the GUI asks of the MIDI-learn configuration about one parameter. The plug-in's MIDI
// assignment manager implements it; the GUI library sees nothing more of that manager.

#include <utility>

namespace Corvane::JuceCorvaneLib
{

class IMidiAssignmentLookup
{
public:
    virtual ~IMidiAssignmentLookup() = default;

    /// The first (controller, channel) of the current configuration that drives `paramId`;
    /// (-1, -1) when none does. Message thread.
    virtual std::pair<int, int> FindParamMidiAssignment(int paramId) const = 0;
};

} // namespace Corvane::JuceCorvaneLib
