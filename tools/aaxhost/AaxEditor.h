#pragma once

// The editor mode of tessaro-aaxhost: the module's effect GUI opened in a window of the
// harness (the X11 view container), its timer driven as a host's GUI thread drives it, and the
// editor steps of tessaro-vst3host run on it, the edits read from the AAX parameter calls.

#include "tools/vst3host/EditorSteps.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::Tools::Vst3Host
{
class X11Session;
}

namespace Corvane::Tools::AaxHost
{

struct AaxEditorOptions
{
    double paintTimeout = 10.0; ///< seconds an opened editor may take to be painted
    uint32_t modifiers = 0;     ///< what the view container answers for the modifier keys
    std::vector<Vst3Host::EditorStep> steps;
    /// Written into the preferences file of the bundle at `bundle` before the module is loaded
    /// (parameter name, normalised value), as tessaro-vst3host's editor mode does, with the
    /// tutorial's first-start questions answered.
    std::string bundle;
    std::vector<std::pair<std::string, float>> preferences;
};

/// Runs the editor mode on the module at `modulePath` with `display` open. Returns the process
/// exit code (0 passed, 1 failed, 5 no editor). Call on the thread that is the host's GUI thread.
int RunAaxEditor(const std::string& modulePath, const AaxEditorOptions& options, Vst3Host::X11Session& display);

} // namespace Corvane::Tools::AaxHost
