#pragma once

// The harness's view container: an Xlib window of its own on the root window, whose id GetPtr
// gives and which SetViewSize resizes; it answers settable modifier keys and records the
// parameter mouse calls it receives. Xlib stays in the .cpp.

#include "platform/aax/AAX_Interfaces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Tools::AaxHost
{

class X11ViewContainer final : public platform::aax::AAX_IViewContainer
{
public:
    struct MouseCall
    {
        char kind = 'd'; ///< 'd' down, 'm' drag, 'u' up
        std::string id;
        uint32_t modifiers = 0;
    };

    X11ViewContainer() = default;
    ~X11ViewContainer() override;
    X11ViewContainer(const X11ViewContainer&) = delete;
    X11ViewContainer& operator=(const X11ViewContainer&) = delete;

    /// Connects to DISPLAY and maps a window of that size at the root's top-left corner; false
    /// with the reason.
    bool Open(int width, int height, std::string& error);
    unsigned long Window() const noexcept { return mWindow; }

    int32_t GetType() override;
    void* GetPtr() override;
    platform::aax::AAX_Result GetModifiers(uint32_t* modifiers) override;
    platform::aax::AAX_Result SetViewSize(platform::aax::AAX_Point& size) override;
    platform::aax::AAX_Result HandleParameterMouseDown(platform::aax::AAX_CParamID id, uint32_t modifiers) override;
    platform::aax::AAX_Result HandleParameterMouseDrag(platform::aax::AAX_CParamID id, uint32_t modifiers) override;
    platform::aax::AAX_Result HandleParameterMouseUp(platform::aax::AAX_CParamID id, uint32_t modifiers) override;

    uint32_t modifiers = 0;
    std::vector<MouseCall> mouseCalls;
    std::vector<platform::aax::AAX_Point> sizeRequests;

private:
    void Record(char kind, platform::aax::AAX_CParamID id, uint32_t modifiers);

    void* mDisplay = nullptr; // Display*
    unsigned long mWindow = 0;
};

} // namespace Corvane::Tools::AaxHost
