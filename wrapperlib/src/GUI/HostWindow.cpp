#include "wrapperlib/src/GUI/HostWindow.h"

#include "platform/vst3/MessageThread.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstring>
#include <mutex>

namespace Corvane::WrapperLib
{

namespace
{

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

/// The host may destroy its window before it removes the view: an X error about it must not
/// reach Xlib's default handler, which ends the process.
/// Xlib is not thread-safe on one connection, and the error handler is one for the process: every
/// use of the shared connection goes through this lock, so no two threads interleave requests on
/// it or save each other's handler.
std::recursive_mutex& SharedDisplayMutex() noexcept
{
    static std::recursive_mutex mutex;
    return mutex;
}

class ScopedXErrorTrap
{
public:
    explicit ScopedXErrorTrap(Display* display) noexcept
        : mLock(SharedDisplayMutex()), mDisplay(display), mPrevious(::XSetErrorHandler(IgnoreXError))
    {
    }
    ~ScopedXErrorTrap()
    {
        ::XSync(mDisplay, False);
        ::XSetErrorHandler(mPrevious);
    }
    ScopedXErrorTrap(const ScopedXErrorTrap&) = delete;
    ScopedXErrorTrap& operator=(const ScopedXErrorTrap&) = delete;

private:
    std::lock_guard<std::recursive_mutex> mLock;
    Display* mDisplay;
    XErrorHandler mPrevious;
};

} // namespace

Display* SharedX11Display() noexcept
{
    static std::once_flag once;
    static Display* display = nullptr;
    std::call_once(once, [] { display = ::XOpenDisplay(nullptr); });
    return display;
}

int X11KeyCodeOfKeysym(unsigned long keysym) noexcept
{
    Display* display = SharedX11Display();
    if (display == nullptr)
        return 0;
    const std::lock_guard<std::recursive_mutex> lock(SharedDisplayMutex());
    return ::XKeysymToKeycode(display, static_cast<KeySym>(keysym));
}

HostWindow::~HostWindow()
{
    DetachRunLoop();
    if (mRunLoop != nullptr)
        mRunLoop->release();
}

bool HostWindow::IsPlatformTypeSupported(Steinberg::FIDString type) noexcept
{
    // strcmp, not memcmp over our length: a host's shorter type string ends before ours does.
    return type != nullptr && std::strcmp(type, kPlatformType) == 0;
}

bool HostWindow::MayResizeParent(int hostCode, bool vst2WrapperHost) noexcept
{
    return hostCode >= 22 && hostCode <= 27 && vst2WrapperHost;
}

int HostWindow::ToPhysical(int logical, float scale) noexcept
{
    return static_cast<int>(std::lround(static_cast<double>(logical) * scale));
}

int HostWindow::ToLogical(int physical, float scale) noexcept
{
    return scale > 0.0f ? static_cast<int>(std::lround(static_cast<double>(physical) / scale)) : physical;
}

void HostWindow::SetFrame(Steinberg::IPlugFrame* frame)
{
    mFrame = frame;
    Steinberg::Linux::IRunLoop* runLoop = nullptr;
    if (frame != nullptr &&
        frame->queryInterface(Steinberg::Linux::IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) != Steinberg::kResultOk)
        runLoop = nullptr;
    if (runLoop == mRunLoop)
    {
        if (runLoop != nullptr)
            runLoop->release(); // the query's reference; one is kept already
        return;
    }
    DetachRunLoop();
    if (mRunLoop != nullptr)
        mRunLoop->release();
    mRunLoop = runLoop; // keeps the query's reference
}

bool HostWindow::Attach(juce::Component& component, unsigned long parent)
{
    if (parent == 0)
        return false;
    // The host's thread becomes the message thread first, so the window is made on it.
    if (!mRunLoopAttached && mRunLoop != nullptr)
        mRunLoopAttached = platform::vst3::AttachHostRunLoop(mRunLoop);
    platform::vst3::HostCallLock lock;
    if (component.isOnDesktop())
        component.removeFromDesktop();
    if (!component.isOpaque())
        component.setOpaque(true);
    component.setVisible(false);
    mParent = parent;
    component.addToDesktop(0, reinterpret_cast<void*>(parent));
    component.setVisible(true);
    return true;
}

void HostWindow::Remove(juce::Component& component)
{
    {
        platform::vst3::HostCallLock lock;
        if (component.isOnDesktop())
            component.removeFromDesktop();
        component.setVisible(false);
    }
    mParent = 0;
    DetachRunLoop();
}

void HostWindow::DetachRunLoop() noexcept
{
    if (mRunLoopAttached)
        platform::vst3::DetachHostRunLoop(mRunLoop);
    mRunLoopAttached = false;
}

Steinberg::tresult HostWindow::ResizeThroughFrame(Steinberg::IPlugView* view, int width, int height,
                                                  bool mayResizeParent)
{
    if (mFrame == nullptr)
        return Steinberg::kResultFalse;
    Steinberg::ViewRect rect(0, 0, width, height);
    const Steinberg::tresult result = mFrame->resizeView(view, &rect);
    if (result == Steinberg::kResultFalse && mayResizeParent && mParent != 0 && width > 0 && height > 0)
        if (Display* display = SharedX11Display())
        {
            ScopedXErrorTrap trap(display);
            ::XResizeWindow(display, static_cast<::Window>(mParent), static_cast<unsigned>(width),
                            static_cast<unsigned>(height));
            ::XFlush(display);
        }
    return result;
}

bool HostWindow::IsParentViewable() const
{
    Display* display = SharedX11Display();
    if (mParent == 0 || display == nullptr)
        return false;
    ScopedXErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (::XGetWindowAttributes(display, static_cast<::Window>(mParent), &attributes) == 0)
        return false;
    return attributes.map_state == IsViewable;
}

bool HostWindow::HasKeyboardFocus(const juce::Component& component)
{
    const juce::ComponentPeer* peer = component.getPeer();
    return peer != nullptr && peer->isFocused();
}

} // namespace Corvane::WrapperLib
