#pragma once

// The editor mode of tessaro-vst3host: the plug-in's own editor opened in a window of the host
// on an X display, photographed, and driven by a list of steps (pointer and keyboard input,
// checks of parameters and pixels, open/close cycles).

#include "tools/vst3host/BundlePreferences.h"
#include "tools/vst3host/EditorSteps.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::Tools::Vst3Host
{

class X11Session;

/// Exit codes of the editor mode besides 0 (passed), 1 (failed) and 2 (usage).
inline constexpr int kExitNoDisplay = 4;
inline constexpr int kExitNoEditor = 5;
/// The title of the host's window holding the editor.
inline constexpr const char* kEditorWindowTitle = "tessaro-vst3host editor";

/// What the editor mode does and checks.
struct EditorOptions
{
    std::string png;            ///< screenshot of the editor once painted, empty for none
    double paintTimeout = 10.0; ///< seconds an opened editor may take to be painted
    std::vector<EditorStep> steps;
    /// Values written into the bundle's preferences file before the plug-in is loaded, as the
    /// plug-in keeps them there (parameter name, normalised value): an editor can then open on
    /// a page or size of the run's choice whatever an earlier run left.
    std::vector<std::pair<std::string, float>> preferences;
    /// The editor's own values in that file (its "gui" entries, any number; none removes the
    /// entry): the first-start questions asked or not, whatever an earlier run answered.
    std::vector<std::pair<std::string, std::optional<float>>> guiPreferences;
};

/// Runs the editor mode on the bundle with `display` already open (its window-manager atoms
/// interned before JUCE made any window). Returns the process exit code. Call on the message
/// thread.
int RunEditor(const std::string& bundlePath, const EditorOptions& options, X11Session& display);

} // namespace Corvane::Tools::Vst3Host
