#pragma once

// The controller's data turned into what NKS-aware hosts show: the performance page, the
// display attributes of a parameter and the metadata record, plus the developer text dump.

#include "wrapperlib/src/VST3/ParamGroups.h"
#include "wrapperlib/src/VST3/nks/NksMetadata.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Corvane
{
class ParamDescriptor;
}

namespace Corvane::WrapperLib
{
class MidiAssignmentConfig;
}

namespace Corvane::WrapperLib::NksPages
{

/// The entries of the performance page: (parameter id, name), at most eight.
using PerformanceParams = std::vector<std::pair<uint32_t, std::string>>;

/// The MIDI configuration whose knobs make the performance page.
inline constexpr const char* kPerformanceConfigName = "Vintry 3";
/// The controllers of the performance page, in page order, on MIDI channel index 0.
inline constexpr int kPerformanceControllers[] = {74, 71, 76, 77, 93, 18, 19, 16};

/// The performance page from a MIDI configuration; `descriptorOf` gives the descriptor of a
/// parameter id, or null when the id is unknown (such an entry is left out).
PerformanceParams BuildPerformanceParams(const WrapperLib::MidiAssignmentConfig& config,
                                         const std::function<const ParamDescriptor*(uint32_t)>& descriptorOf);

/// The display attributes of a parameter (symmetric range, on/off toggle, waveform list), or
/// none.
std::optional<::nks::metadata::v1::parameter_descriptive_info::Attributes>
DisplayAttributesOf(const ParamDescriptor& descriptor);

/// A parameter name cut before its "on/off" (any case) and trimmed; kept whole when nothing
/// would remain.
std::string CutOnOff(const std::string& name);

/// The metadata record: the performance page as section "Main", the group tree with the
/// "on/off" cut, and the attributes by parameter index.
::nks::metadata::v1::Metadata BuildMetadata(const PerformanceParams& performance, const ParamGroups& groups,
                                            ::nks::metadata::v1::parameter_descriptive_info::DescriptiveInfo info);

/// The developer dump of the pages, one item a line.
void WritePagesText(std::ostream& out, const PerformanceParams& performance, const ParamGroups& groups);
/// The developer menu of the same pages: a "Performance" submenu, then a submenu per group
/// (holding a submenu per section when it has two or more), every item enabled and unticked,
/// numbered from 1 in the order of the dump.
juce::PopupMenu BuildPagesMenu(const PerformanceParams& performance, const ParamGroups& groups);

} // namespace Corvane::WrapperLib::NksPages
