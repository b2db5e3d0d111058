#pragma once

// The editor mode of tessaro-vst3host: the plug-in's own editor opened in a window of the host
// on an X display, photographed, driven with the pointer, and opened and closed in cycles.

#include <string>
#include <vector>

namespace Corvane::Tools::Vst3Host
{

class X11Session;

/// Exit codes of the editor mode besides 0 (passed), 1 (failed) and 2 (usage).
inline constexpr int kExitNoDisplay = 4;
inline constexpr int kExitNoEditor = 5;

/// A screenshot pixel the run must find (each channel within a small tolerance).
struct PixelExpectation
{
    int x = 0;
    int y = 0;
    unsigned rgb = 0; ///< 0xRRGGBB
};

/// What the editor mode does and checks.
struct EditorOptions
{
    std::string png;            ///< screenshot of the editor area, empty for none
    bool drag = false;          ///< drag with the first button from (x0, y0) to (x1, y1)
    int dragPoints[4] = {};     ///< in editor coordinates
    int cycles = 0;             ///< open/close cycles; 0: open once
    double paintTimeout = 10.0; ///< seconds an opened editor may take to be painted
    std::string expectEdit;     ///< parameter the drag must edit in one gesture, empty for none
    double expectDelta = 0.0;   ///< its expected change (normalised)
    std::vector<PixelExpectation> pixels;
    int minColours = 0; ///< distinct colours the screenshot must have at least
};

/// Runs the editor mode on the bundle with `display` already open (its window-manager atoms
/// interned before JUCE made any window). Returns the process exit code. Call on the message
/// thread.
int RunEditor(const std::string& bundlePath, const EditorOptions& options, X11Session& display);

} // namespace Corvane::Tools::Vst3Host
