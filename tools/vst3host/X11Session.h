#pragma once

// The host's own connection to the X server, beside JUCE's: window-manager atoms, window
// geometry, screenshots by XGetImage and pointer input through XTest. Xlib's headers stay in
// the .cpp (their macros clash with JUCE's names).

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Tools::Vst3Host
{

/// A window's size and its top-left corner on the root window.
struct WindowGeometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Pixels read from the screen, 0xAARRGGBB row by row (alpha always 0xff).
struct ScreenPixels
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

/// One display connection, opened from DISPLAY and kept for the host's run.
class X11Session
{
public:
    X11Session() = default;
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    /// Connects to DISPLAY; false with the reason in `error` (no DISPLAY, server unreachable,
    /// no XTest extension).
    bool Open(std::string& error);

    /// True when an EWMH window manager announces itself on the root window.
    bool WindowManagerRunning() const;
    /// Interns the atoms JUCE looks up only if they exist (it aborts on BadAtom without a
    /// window manager). Atoms are server-wide and live while this connection stays open.
    void InternWindowManagerAtoms() const;

    /// `window`'s geometry in root coordinates; false when the window is gone.
    bool Geometry(unsigned long window, WindowGeometry& out) const;
    /// `window`'s children, bottom to top; empty when it has none or is gone.
    std::vector<unsigned long> Children(unsigned long window) const;
    /// The shown top-level window titled `title` (its _NET_WM_NAME, or else its WM_NAME), the
    /// topmost when several are; a window manager's frame is looked through. 0 when none is.
    unsigned long FindTopLevel(const std::string& title) const;

    /// Reads `width` x `height` pixels at (`x`, `y`) of `window`, its mapped children
    /// included; false with the reason in `error`.
    bool Capture(unsigned long window, int x, int y, int width, int height, ScreenPixels& out,
                 std::string& error) const;

    /// Moves the pointer to root coordinates through XTest.
    void MovePointer(int x, int y) const;
    /// Presses or releases a mouse button (1 left, 2 middle, 3 right, 4/5 the wheel) through
    /// XTest.
    void PressButton(bool down, int button = 1) const;
    /// The key code typing X keysym `keysym`, and whether it needs Shift; 0 when no key has it.
    int KeyCodeOf(unsigned long keysym, bool& shift) const;
    /// Presses or releases a key through XTest.
    void PressKey(int keyCode, bool down) const;
    /// The keysym of a name ("Return", "a", "F1"); 0 for an unknown name.
    static unsigned long KeysymOfName(const std::string& name);

private:
    void* mDisplay = nullptr; // Display*
};

} // namespace Corvane::Tools::Vst3Host
