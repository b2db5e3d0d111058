#pragma once

// The MIDI-learn lookup of the GUIs that have no plug-in controller behind them (the widget
// editor's stand-alone builder): no configuration, so no parameter has an assignment.

#include "basictools/common/Singleton.h"
#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"

namespace Corvane::JuceCorvaneLib
{

class BasicMidiAssignmentLookup final : public IMidiAssignmentLookup, public CSingleton<BasicMidiAssignmentLookup>
{
public:
    using CSingleton<BasicMidiAssignmentLookup>::GetInstance;

    std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }

private:
    friend class CSingleton<BasicMidiAssignmentLookup>;
    BasicMidiAssignmentLookup() = default;
};

} // namespace Corvane::JuceCorvaneLib
