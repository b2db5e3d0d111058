#pragma once

#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"

#include <string>

namespace Corvane::WrapperLib::MidiTest
{

/// A MIDI assignment manager with the plug-in controller's answers for the learn operations
/// (aftertouch 128, pitch bend 129, a learn flag and selection kept here).
class TestAssignmentManager : public Corvane::WrapperLib::IMidiAssignmentManager
{
public:
    bool IsAftertouchController(int cc) const override { return cc == 128; }
    bool IsPitchBendController(int cc) const override { return cc == 129; }
    bool AreDimensionsLinked(int channels, int controllers) const override { return channels == 16 && controllers == 130; }
    bool IsMidiLearnActive() const override { return mLearn; }
    void SetMidiLearnActive(bool on) override { mLearn = on; }
    int GetCurrentParamIdSelectedForMidiCCAssignment() const override { return mSelected; }
    void SetCurrentParamIdSelectedForMidiCCAssignment(int paramId, bool) override { mSelected = paramId; }
    int GetMidiLearnModeParamId() const override { return -1; }
    int GetReservedLearnParamId() const override { return -1; }
    std::string GetParamName(int paramId) const override { return "Param " + std::to_string(paramId); }

    /// Makes `xml` (a state text) the current configuration.
    bool UseConfig(const std::string& xml) { return SetCurrentMidiConfigFromXml(xml); }

private:
    bool mLearn = false;
    int mSelected = -1;
};

/// A state text with one configuration "Test" holding the given assignment elements.
inline std::string StateText(const std::string& assignments)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><rootnode version=\"2\"><midiconfig name=\"Test\" factory=\"0\">" +
           assignments + "</midiconfig></rootnode>";
}

} // namespace Corvane::WrapperLib::MidiTest
