#pragma once

// The X11 side of the editor view: its JUCE component becomes a child of the host's window,
// the host's run loop (Linux::IRunLoop from the IPlugFrame) takes over JUCE's message loop
// while the editor is attached, sizes go to the host through IPlugFrame::resizeView, and the
// host window's map state tells whether the editor can be seen. Host UI thread only.

#include "pluginterfaces/gui/iplugview.h"

#include <juce_gui_basics/juce_gui_basics.h>

typedef struct _XDisplay Display;

namespace Corvane::WrapperLib
{

/// The process's own connection to the X server of DISPLAY (JUCE's server), opened on first
/// use and kept; null when no server answers. Window ids and key maps are the server's, so any
/// client may ask.
Display* SharedX11Display() noexcept;
/// The server's key code of an X keysym; 0 without a display or when no key has it.
int X11KeyCodeOfKeysym(unsigned long keysym) noexcept;

class HostWindow
{
public:
    /// The one platform type: "X11EmbedWindowID" with its terminating zero.
    static constexpr const char* kPlatformType = "X11EmbedWindowID";

    HostWindow() = default;
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    /// True only for the exact platform type; false for null.
    static bool IsPlatformTypeSupported(Steinberg::FIDString type) noexcept;
    /// Whether a refused resizeView resizes the host's window directly: the Cubase host codes
    /// 22 to 27 under the "VST2 Wrapper" host.
    static bool MayResizeParent(int hostCode, bool vst2WrapperHost) noexcept;
    /// Logical size to physical pixels at a content scale factor (rounded).
    static int ToPhysical(int logical, float scale) noexcept;
    /// Physical pixels back to the logical size (rounded).
    static int ToLogical(int physical, float scale) noexcept;

    /// Keeps the host's frame (may be null) and its run loop, when it offers one.
    void SetFrame(Steinberg::IPlugFrame* frame);
    Steinberg::IPlugFrame* GetFrame() const noexcept { return mFrame; }

    /// Makes `component` an opaque child window of `parent` (moving it when it was elsewhere)
    /// and, on the first attach, hands the message loop to the host's run loop. False for a
    /// zero parent.
    bool Attach(juce::Component& component, unsigned long parent);
    /// Takes `component` off the desktop and gives the message loop back to the module.
    void Remove(juce::Component& component);
    /// The host's window; 0 while detached.
    unsigned long GetParent() const noexcept { return mParent; }
    /// True while the message loop runs on the host's run loop for this window.
    bool IsRunLoopAttached() const noexcept { return mRunLoopAttached; }

    /// Asks the frame to resize `view` to the physical size; when it refuses and `mayResizeParent`
    /// holds, resizes the host's window itself. Answers the frame's result (kResultFalse
    /// without a frame).
    Steinberg::tresult ResizeThroughFrame(Steinberg::IPlugView* view, int width, int height, bool mayResizeParent);

    /// The host's window is mapped and viewable.
    bool IsParentViewable() const;
    /// The component's window (its own or its nearest ancestor's) has the keyboard focus.
    static bool HasKeyboardFocus(const juce::Component& component);

private:
    void DetachRunLoop() noexcept;

    Steinberg::IPlugFrame* mFrame = nullptr;
    Steinberg::Linux::IRunLoop* mRunLoop = nullptr; // referenced
    unsigned long mParent = 0;
    bool mRunLoopAttached = false;
};

} // namespace Corvane::WrapperLib
