#include "tools/aaxhost/ViewContainer.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>

namespace Corvane::Tools::AaxHost
{
namespace aax = platform::aax;

X11ViewContainer::~X11ViewContainer()
{
    auto* display = static_cast<Display*>(mDisplay);
    if (display == nullptr)
        return;
    if (mWindow != 0)
        XDestroyWindow(display, mWindow);
    XCloseDisplay(display);
}

bool X11ViewContainer::Open(int width, int height, std::string& error)
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        error = "cannot connect to the X display for the view container";
        return false;
    }
    mDisplay = display;
    const int screen = DefaultScreen(display);
    mWindow = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(std::max(1, width)),
                                  static_cast<unsigned>(std::max(1, height)), 0, BlackPixel(display, screen),
                                  BlackPixel(display, screen));
    XMapWindow(display, mWindow);
    XSync(display, False);
    return true;
}

int32_t X11ViewContainer::GetType()
{
    return aax::AAX_eViewContainer_Type_HWND;
}

void* X11ViewContainer::GetPtr()
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow));
}

aax::AAX_Result X11ViewContainer::GetModifiers(uint32_t* out)
{
    if (out != nullptr)
        *out = modifiers;
    return aax::AAX_SUCCESS;
}

aax::AAX_Result X11ViewContainer::SetViewSize(aax::AAX_Point& size)
{
    sizeRequests.push_back(size);
    auto* display = static_cast<Display*>(mDisplay);
    if (display != nullptr && mWindow != 0 && size.horz >= 1.0f && size.vert >= 1.0f)
    {
        XResizeWindow(display, mWindow, static_cast<unsigned>(std::lround(size.horz)),
                      static_cast<unsigned>(std::lround(size.vert)));
        XSync(display, False);
    }
    return aax::AAX_SUCCESS;
}

void X11ViewContainer::Record(char kind, aax::AAX_CParamID id, uint32_t calledModifiers)
{
    mouseCalls.push_back({kind, id != nullptr ? id : "", calledModifiers});
}

aax::AAX_Result X11ViewContainer::HandleParameterMouseDown(aax::AAX_CParamID id, uint32_t calledModifiers)
{
    Record('d', id, calledModifiers);
    return aax::AAX_SUCCESS;
}

aax::AAX_Result X11ViewContainer::HandleParameterMouseDrag(aax::AAX_CParamID id, uint32_t calledModifiers)
{
    Record('m', id, calledModifiers);
    return aax::AAX_SUCCESS;
}

aax::AAX_Result X11ViewContainer::HandleParameterMouseUp(aax::AAX_CParamID id, uint32_t calledModifiers)
{
    Record('u', id, calledModifiers);
    return aax::AAX_SUCCESS;
}

} // namespace Corvane::Tools::AaxHost
