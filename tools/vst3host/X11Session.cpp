/*
 * Talks to the X server through one Xlib connection to find windows, read their pixels and inject
 * pointer and key events. `Open` has to succeed before the members that use the connection, as
 * they pass the pointer to Xlib unchecked. Queries on windows that may vanish run inside an
 * `ErrorTrap`, which turns a server error into an empty or failed result. `FindTopLevel` gives the
 * window id that `Geometry` and `Capture` take, and `Geometry` yields root coordinates, the kind
 * `MovePointer` expects. Input calls end with a sync, so the server has taken the event before
 * they return.
 */
#include "tools/vst3host/X11Session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace Corvane::Tools::Vst3Host
{
namespace
{
Display* AsDisplay(void* display) noexcept
{
    return static_cast<Display*>(display);
}

/// Turns X errors on this connection into a flag for the calls made inside its scope (a
/// window may vanish between two requests; Xlib's default handler would end the process).
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display) : mDisplay(display)
    {
        // Errors arrive asynchronously: the sync delivers those of earlier requests to the
        // previous handler, so they are not counted against this scope.
        XSync(mDisplay, False);
        sFailed = false;
        // Xlib keeps one error handler for the whole process, hence the static function and flag;
        // a second trap opened inside this one would clear its flag.
        mPrevious = XSetErrorHandler(&ErrorTrap::Handle);
    }
    ~ErrorTrap()
    {
        // Late errors of this scope have to arrive while `Handle` is still installed; after the
        // restore they would reach the previous handler.
        XSync(mDisplay, False);
        XSetErrorHandler(mPrevious);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool Failed() const
    {
        // Without the sync a request sent just before could still fail unnoticed, because Xlib
        // buffers requests that have no reply.
        XSync(mDisplay, False);
        return sFailed;
    }

private:
    static int Handle(Display*, XErrorEvent*)
    {
        sFailed = true;
        return 0;
    }

    static inline bool sFailed = false;
    Display* mDisplay;
    XErrorHandler mPrevious = nullptr;
};

/// Position of a colour channel in a visual's mask, and its width.
struct Channel
{
    int shift = 0;
    int bits = 0;
    explicit Channel(unsigned long mask)
    {
        // Mask 0xf800 gives shift 11 and 5 bits; 0xff0000 gives shift 16 and 8 bits. A zero mask
        // leaves both at 0.
        while (mask != 0 && (mask & 1UL) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        while ((mask & 1UL) != 0)
        {
            mask >>= 1;
            ++bits;
        }
    }
    uint32_t Read(unsigned long pixel) const noexcept
    {
        if (bits == 0)
            return 0;
        const unsigned long value = (pixel >> shift) & ((1UL << bits) - 1UL);
        // Scales to 8 bits: a 10-bit 1023 is shifted down by 2 to 255, a 5-bit 16 becomes 16 * 255
        // / 31 = 131.
        return static_cast<uint32_t>(bits >= 8 ? value >> (bits - 8) : value * 255UL / ((1UL << bits) - 1UL));
    }
};
} // namespace

X11Session::~X11Session()
{
    if (mDisplay != nullptr)
        XCloseDisplay(AsDisplay(mDisplay));
}

bool X11Session::Open(std::string& error)
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
    {
        error = "no display: DISPLAY is not set";
        return false;
    }
    mDisplay = XOpenDisplay(nullptr);
    if (mDisplay == nullptr)
    {
        error = std::string("no display: cannot connect to the X server at ") + name;
        return false;
    }
    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(AsDisplay(mDisplay), &event, &errorBase, &major, &minor))
    {
        // The connection stays in `mDisplay` here, and the destructor closes it.
        error = std::string("the X server at ") + name + " has no XTest extension";
        return false;
    }
    return true;
}

bool X11Session::WindowManagerRunning() const
{
    Display* display = AsDisplay(mDisplay);
    // `True` asks for the atom without creating it: if no client has named it, no window manager
    // can have set the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &remaining, &data);
    // A missing property still returns Success, with type None and no items, so type and count
    // decide.
    const bool running = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr)
        XFree(data);
    return running;
}

void X11Session::InternWindowManagerAtoms() const
{
    static const char* const kAtoms[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
        "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
        "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE",
        "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
        "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE",
        "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE", "XdndAware", "XdndEnter",
        "XdndLeave", "XdndPosition", "XdndStatus", "XdndDrop", "XdndFinished", "XdndSelection", "XdndTypeList",
        "XdndActionList", "XdndActionDescription", "XdndActionCopy", "XdndActionPrivate", "_XEMBED", "_XEMBED_INFO"};
    for (const char* atom : kAtoms)
        XInternAtom(AsDisplay(mDisplay), atom, False);
    XSync(AsDisplay(mDisplay), False);
}

bool X11Session::Geometry(unsigned long window, WindowGeometry& out) const
{
    Display* display = AsDisplay(mDisplay);
    const ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || trap.Failed())
        return false;
    Window child = 0;
    int x = 0, y = 0;
    // The attributes give x and y relative to the parent, which may be a window manager's frame;
    // root coordinates come from translating the window's own (0, 0).
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) || trap.Failed())
        return false;
    out = {x, y, attributes.width, attributes.height};
    return true;
}

std::vector<unsigned long> X11Session::Children(unsigned long window) const
{
    Display* display = AsDisplay(mDisplay);
    const ErrorTrap trap(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && !trap.Failed())
        result.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return result;
}

namespace
{
/// A window's title: its _NET_WM_NAME, or else its WM_NAME (JUCE writes WM_NAME alone, as UTF-8);
/// empty when it has none.
std::string TitleOf(Display* display, Window window)
{
    const auto read = [&](Atom property) {
        std::string text;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // The length 1024 counts 32-bit units, so up to 4096 bytes of title are read. Format 8
        // means byte data, for which `count` is the number of bytes.
        if (property != None &&
            XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                               &remaining, &data) == Success &&
            format == 8 && data != nullptr)
            text.assign(reinterpret_cast<const char*>(data), count);
        if (data != nullptr)
            XFree(data);
        return text;
    };
    // The atom is None when no client has created it; `read` then yields an empty string and
    // WM_NAME is tried.
    const std::string title = read(XInternAtom(display, "_NET_WM_NAME", True));
    return title.empty() ? read(XA_WM_NAME) : title;
}
} // namespace

unsigned long X11Session::FindTopLevel(const std::string& title) const
{
    Display* display = AsDisplay(mDisplay);
    const ErrorTrap trap(display);
    // Unmapped windows, and mapped ones below an unmapped ancestor, are passed over.
    const auto viewable = [&](Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    };
    // Queries the tree directly, since `Children` opens a trap of its own, which would clear the
    // flag of the one above.
    const auto children = [&](Window window) {
        Window root = 0, parent = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree(display, window, &root, &parent, &list, &count) != 0)
            result.assign(list, list + count);
        if (list != nullptr)
            XFree(list);
        return result;
    };
    // A window that vanishes during the search fails it: the caller looks again.
    const std::vector<Window> topLevels = children(DefaultRootWindow(display));
    // XQueryTree lists siblings bottom to top, so walking backwards meets the topmost match first.
    for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it)
    {
        if (!viewable(*it))
            continue;
        if (TitleOf(display, *it) == title)
            return trap.Failed() ? 0 : *it;
        // A window manager puts each client window into a frame of its own.
        for (const Window client : children(*it))
            if (viewable(client) && TitleOf(display, client) == title)
                return trap.Failed() ? 0 : client;
    }
    return 0;
}

bool X11Session::Capture(unsigned long window, int x, int y, int width, int height, ScreenPixels& out,
                         std::string& error) const
{
    Display* display = AsDisplay(mDisplay);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    {
        error = "cannot capture an area of " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    const ErrorTrap trap(display);
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    // XGetImage answers an area reaching outside the window, or a window that is not viewable,
    // with BadMatch; the trap turns that into the error below.
    if (XGetWindowAttributes(display, window, &attributes) != 0 && !trap.Failed())
        image = XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                          ZPixmap);
    // With a TrueColor visual the pixel value itself holds the channels under the masks; other
    // classes go through a colour map.
    if (image == nullptr || trap.Failed() || attributes.visual == nullptr || attributes.visual->c_class != TrueColor)
    {
        if (image != nullptr)
            XDestroyImage(image);
        error = "XGetImage failed on window " + std::to_string(window) + " (not viewable, or not a true-colour visual)";
        return false;
    }
    const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    out.width = width;
    out.height = height;
    out.argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            const unsigned long pixel = XGetPixel(image, column, row);
            out.argb[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] =
                0xff000000U | (red.Read(pixel) << 16) | (green.Read(pixel) << 8) | blue.Read(pixel);
        }
    XDestroyImage(image);
    return true;
}

void X11Session::MovePointer(int x, int y) const
{
    // Screen -1 means the one the pointer is on; CurrentTime as the delay is 0, so the event is
    // not held back.
    XTestFakeMotionEvent(AsDisplay(mDisplay), -1, x, y, CurrentTime);
    XSync(AsDisplay(mDisplay), False);
}

void X11Session::PressButton(bool down, int button) const
{
    XTestFakeButtonEvent(AsDisplay(mDisplay), static_cast<unsigned>(button), down ? True : False, CurrentTime);
    XSync(AsDisplay(mDisplay), False);
}

int X11Session::KeyCodeOf(unsigned long keysym, bool& shift) const
{
    Display* display = AsDisplay(mDisplay);
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0)
        return 0;
    // 'A' sits at level 1 of the key whose level 0 is 'a', so it needs Shift; 'a' itself does not.
    // Both lookups use group 0.
    shift = XkbKeycodeToKeysym(display, code, 0, 0) != keysym && XkbKeycodeToKeysym(display, code, 0, 1) == keysym;
    return code;
}

// Sends one half of a key stroke: the caller sends the release too, and Shift as a key of its own
// when `KeyCodeOf` asks for it.
void X11Session::PressKey(int keyCode, bool down) const
{
    XTestFakeKeyEvent(AsDisplay(mDisplay), static_cast<unsigned>(keyCode), down ? True : False, CurrentTime);
    XSync(AsDisplay(mDisplay), False);
}

unsigned long X11Session::KeysymOfName(const std::string& name)
{
    const KeySym keysym = XStringToKeysym(name.c_str());
    return keysym == NoSymbol ? 0 : keysym;
}

} // namespace Corvane::Tools::Vst3Host
