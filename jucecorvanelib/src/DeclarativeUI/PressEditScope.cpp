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
    const bool held = IsHeld();
    // -1 is no parameter; the instrument's internal parameters have negative ids of their own.
    const bool began = paramId != -1 && !IsOpen(paramId) && Begin(paramId);
    if (began && held)
        mOpen.push_back(paramId);
    write();
    if (began && !held)
        End(paramId);
}

void PressEditScope::SetParamValue(std::int32_t paramId, float value, bool notify)
{
    Edit(paramId, [&] { mView.SetParamValue(paramId, value, notify); });
}

void PressEditScope::SetValueToNotifiedControllers(float value, bool notify)
{
    // Every notified parameter takes part: a held press or glide keeps the gestures it opens,
    // otherwise they close right after the one write.
    std::vector<std::int32_t> lone;
    for (const ParamControllerEntry& entry : mView.GetEntries())
    {
        const std::int32_t id = entry.mParamId;
        if (entry.mNotify && entry.mController && !IsOpen(id) && Begin(id))
            (IsHeld() ? mOpen : lone).push_back(id);
    }
    mView.SetValueToNotifiedControllers(value, notify);
    for (const std::int32_t id : lone)
        End(id);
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
