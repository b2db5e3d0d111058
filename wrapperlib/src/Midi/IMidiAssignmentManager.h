#pragma once

#include "basictools/common/Singleton.h"
#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib
{

/// The MIDI configuration manager with the lookup for incoming controllers and the learn
/// state that its owner (the plug-in controller) supplies.
class IMidiAssignmentManager : public MidiConfigManager, public JuceCorvaneLib::IMidiAssignmentLookup
{
public:
    /// The assignment a widget shows for the parameter in the current configuration: its first
    /// exclusive one (non-exclusive ones listed before it skipped), the first one when all are
    /// non-exclusive, (-1, -1) when there is none.
    std::pair<int, int> FindParamMidiAssignment(int paramId) const override
    {
        const std::vector<std::pair<int, int>> all = GetAssignmentsOfParam(paramId, false, false);
        if (all.empty())
            return {-1, -1};
        const std::vector<std::pair<int, int>> shared = GetAssignmentsOfParam(paramId, false, true);
        for (const std::pair<int, int>& assignment : all)
            if (std::find(shared.begin(), shared.end(), assignment) == shared.end())
                return assignment;
        return all.front();
    }

    /// The assignment of an incoming controller (cc 0..129, channel 0..15); "not found" for
    /// anything else. Any thread, the audio thread included: it neither locks nor allocates.
    MidiCCAssignment GetMidiAssignment(int cc, int channel, bool consultFallback) const noexcept
    {
        return LookupMidiAssignment(cc, channel, consultFallback);
    }

    virtual bool IsAftertouchController(int cc) const = 0;
    virtual bool IsPitchBendController(int cc) const = 0;
    /// Whether the MIDI dimensions (channels, controllers per channel) are the manager's own.
    virtual bool AreDimensionsLinked(int nbChannels, int nbControllersPerChannel) const = 0;
    virtual bool IsMidiLearnActive() const = 0;
    virtual void SetMidiLearnActive(bool on) = 0;
    /// The parameter selected for learning, -1 when none.
    virtual int GetCurrentParamIdSelectedForMidiCCAssignment() const = 0;
    virtual void SetCurrentParamIdSelectedForMidiCCAssignment(int paramId, bool fallback) = 0;
    virtual int GetMidiLearnModeParamId() const = 0;
    /// The parameter through which learn results are published to the editor, -1 when none.
    virtual int GetReservedLearnParamId() const = 0;
    virtual std::string GetParamName(int paramId) const = 0;
};

/// The manager where no plug-in controller exists: no learn state, no parameter names.
class BasicMidiAssignmentManager final : public IMidiAssignmentManager, public CSingleton<BasicMidiAssignmentManager>
{
public:
    using CSingleton<BasicMidiAssignmentManager>::GetInstance;

    bool IsAftertouchController(int) const override { return false; }
    bool IsPitchBendController(int) const override { return false; }
    bool AreDimensionsLinked(int, int) const override { return true; }
    bool IsMidiLearnActive() const override { return false; }
    void SetMidiLearnActive(bool) override {}
    int GetCurrentParamIdSelectedForMidiCCAssignment() const override { return -1; }
    void SetCurrentParamIdSelectedForMidiCCAssignment(int, bool) override {}
    int GetMidiLearnModeParamId() const override { return -1; }
    int GetReservedLearnParamId() const override { return -1; }
    std::string GetParamName(int) const override { return {}; }

private:
    friend class CSingleton<BasicMidiAssignmentManager>;
    BasicMidiAssignmentManager() = default;
};

} // namespace Corvane::WrapperLib
