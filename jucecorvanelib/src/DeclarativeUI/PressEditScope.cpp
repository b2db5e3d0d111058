#include "jucecorvanelib/src/DeclarativeUI/PressEditScope.h"

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
/// The controller bound to `paramId` among the view's entries; null when the binding is gone.
IParameterController* FindController(IViewControlled& view, std::int32_t paramId)
{
    for (ParamControllerEntry& entry : view.GetEntries())
        if (entry.mParamId == paramId && entry.mController)
            return entry.mController.get();
    return nullptr;
}
} // namespace

void PressEditScope::EndPress()
{
    mPressHeld = false;
    if (!mGlideHeld)
        EndAll();
}

void PressEditScope::EndGlide()
{
    mGlideHeld = false;
    if (!mPressHeld)
        EndAll();
}

void PressEditScope::Edit(std::int32_t paramId, const std::function<void()>& write)
{
    if (paramId < 0)
    {
        write();
        return;
    }
    if (IsHeld())
    {
        if (std::find(mOpen.begin(), mOpen.end(), paramId) == mOpen.end() && Begin(paramId))
            mOpen.push_back(paramId);
        write();
        return;
    }
    const bool began = std::find(mOpen.begin(), mOpen.end(), paramId) == mOpen.end() && Begin(paramId);
    write();
    if (began)
        End(paramId);
}

void PressEditScope::SetParamValue(std::int32_t paramId, float value, bool notify)
{
    Edit(paramId, [&] { mView.SetParamValue(paramId, value, notify); });
}

void PressEditScope::SetValueToNotifiedControllers(float value, bool notify)
{
    std::vector<std::int32_t> notified;
    for (const ParamControllerEntry& entry : mView.GetEntries())
        if (entry.mNotify && entry.mController)
            notified.push_back(entry.mParamId);
    if (!IsHeld())
    {
        // One gesture for the whole write: begin all, write once, end all.
        std::vector<std::int32_t> began;
        for (const std::int32_t id : notified)
            if (std::find(mOpen.begin(), mOpen.end(), id) == mOpen.end() && Begin(id))
                began.push_back(id);
        mView.SetValueToNotifiedControllers(value, notify);
        for (const std::int32_t id : began)
            End(id);
        return;
    }
    for (const std::int32_t id : notified)
        if (std::find(mOpen.begin(), mOpen.end(), id) == mOpen.end() && Begin(id))
            mOpen.push_back(id);
    mView.SetValueToNotifiedControllers(value, notify);
}

void PressEditScope::EndAll()
{
    mPressHeld = false;
    mGlideHeld = false;
    // Taken first: an end-edit may lead back here. Ended in parameter order, whatever order
    // the writes opened them in.
    std::vector<std::int32_t> open;
    open.swap(mOpen);
    std::sort(open.begin(), open.end());
    for (const std::int32_t id : open)
        End(id);
}

void PressEditScope::EndGesture(std::int32_t paramId)
{
    const auto it = std::find(mOpen.begin(), mOpen.end(), paramId);
    if (it == mOpen.end())
        return;
    mOpen.erase(it);
    End(paramId);
}

bool PressEditScope::Begin(std::int32_t paramId)
{
    IParameterController* controller = FindController(mView, paramId);
    if (controller == nullptr)
        return false;
    controller->BeginEdit();
    return true;
}

void PressEditScope::End(std::int32_t paramId)
{
    if (IParameterController* controller = FindController(mView, paramId))
        controller->EndEdit();
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
