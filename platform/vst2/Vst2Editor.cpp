/*
 * Embeds the controller's view into an X11 window and keeps one view reference from the first
 * GetRect or Open until Close. MakeView supplies that view to both, so a size query before opening
 * and the opening itself use the same one. While attached, the view reaches the host through this
 * object as its frame, and Idle drives its handlers.
 */
#include "platform/vst2/Vst2Editor.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform::vst2
{
using namespace Steinberg;

namespace
{
short ToShort(int32 value)
{
    // ERect holds shorts: 40000 becomes 32767 and a negative size 0.
    return static_cast<short>(std::clamp<int32>(value, 0, std::numeric_limits<short>::max()));
}
} // namespace

Vst2Editor::Vst2Editor(Vst::IEditController& controller, SizeRequest sizeRequest)
    : mController(controller), mSizeRequest(std::move(sizeRequest))
{
}

Vst2Editor::~Vst2Editor()
{
    Close();
}

bool Vst2Editor::ControllerHasView(Vst::IEditController& controller)
{
    IPlugView* view = controller.createView(Vst::ViewType::kEditor);
    if (view == nullptr)
        return false;
    view->release();
    return true;
}

bool Vst2Editor::MakeView()
{
    if (mView == nullptr)
        mView = mController.createView(Vst::ViewType::kEditor);
    if (mView == nullptr)
        return false;
    if (mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        mView->release();
        mView = nullptr;
        return false;
    }
    return true;
}

void Vst2Editor::ReadSize()
{
    ViewRect size;
    if (mView == nullptr || mView->getSize(&size) != kResultOk)
        return;
    // The order is top, left, bottom, right, so a view of 800 by 600 gives {0, 0, 600, 800}.
    mRect = ERect{0, 0, ToShort(size.getHeight()), ToShort(size.getWidth())};
}

ERect* Vst2Editor::GetRect()
{
    if (!MakeView())
        return nullptr;
    ReadSize();
    return &mRect;
}

bool Vst2Editor::Open(unsigned long window)
{
    if (mOpen)
        Close();
    if (window == 0 || !MakeView())
        return false;
    // Set before attaching, so the view can already ask its frame for the run loop while it
    // attaches.
    mView->setFrame(this);
    if (mView->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)), kPlatformTypeX11EmbedWindowID) !=
        kResultOk)
    {
        mView->setFrame(nullptr);
        mView->release();
        mView = nullptr;
        return false;
    }
    mOpen = true;
    ReadSize();
    return true;
}

void Vst2Editor::Idle()
{
    if (mOpen)
        mRunLoop.RunOnce(std::chrono::milliseconds(0));
}

void Vst2Editor::Close() noexcept
{
    if (mView == nullptr)
        return;
    if (mOpen)
        mView->removed();
    mOpen = false;
    mView->setFrame(nullptr);
    mView->release();
    mView = nullptr;
    // Cleared last, so the view can still take back its own registrations while it is removed and
    // released.
    mRunLoop.Clear();
}

tresult PLUGIN_API Vst2Editor::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || view != mView || newSize == nullptr || !mSizeRequest ||
        !mSizeRequest(newSize->getWidth(), newSize->getHeight()))
        return kResultFalse;
    // The view is resized only after the host agreed. The size is then read back, since the view
    // has the last word on it.
    view->onSize(newSize);
    ReadSize();
    return kResultTrue;
}

tresult PLUGIN_API Vst2Editor::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
        return mRunLoop.queryInterface(iid, obj);
    *obj = nullptr;
    return kNoInterface;
}

} // namespace platform::vst2
