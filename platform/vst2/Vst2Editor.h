#pragma once

// The VST2 editor over the wrapped controller's "editor" view: the view is embedded into the
// host's X11 window, sizes go to the host as window-size requests, and the host's idle calls
// run the view's event loop. The editor is the view's frame and offers it a run loop of its
// own, so the plug-in's message loop runs on the host's editor thread while the view is open.
// Host editor thread only.

#include "platform/vst3/PolledRunLoop.h"

#include <pluginterfaces/fst/fst.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <functional>

namespace platform::vst2
{

class Vst2Editor final : public Steinberg::IPlugFrame
{
public:
    /// Asks the host to resize its editor window to the physical size; true when it did.
    using SizeRequest = std::function<bool(int width, int height)>;

    /// `controller` must outlive the editor.
    Vst2Editor(Steinberg::Vst::IEditController& controller, SizeRequest sizeRequest);
    ~Vst2Editor();
    Vst2Editor(const Vst2Editor&) = delete;
    Vst2Editor& operator=(const Vst2Editor&) = delete;

    /// Whether the controller makes an "editor" view at all (one is made and released at once).
    static bool ControllerHasView(Steinberg::Vst::IEditController& controller);

    /// effEditGetRect: the view's size (made on demand, kept until Close); null when the
    /// controller gives no view.
    ERect* GetRect();
    /// effEditOpen: embeds the view into the host's window; false (nothing kept attached) when
    /// there is no view or it refuses the window.
    bool Open(unsigned long window);
    /// effEditIdle: runs the view's ready event handlers and due timers once, without waiting.
    void Idle();
    /// effEditClose: detaches and releases the view.
    void Close() noexcept;
    bool IsOpen() const noexcept { return mOpen; }

    // IPlugFrame
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
    // FUnknown: owned by the wrapper; references only count.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    bool MakeView();
    void ReadSize();

    Steinberg::Vst::IEditController& mController;
    SizeRequest mSizeRequest;
    Steinberg::IPlugView* mView = nullptr; ///< referenced
    bool mOpen = false;
    ERect mRect{};
    platform::vst3::PolledRunLoop mRunLoop; ///< the view's while it is open
};

} // namespace platform::vst2
