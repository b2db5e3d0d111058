#pragma once

// The one home of user gestures around parameter writes. A host groups the writes between a
// begin-edit and an end-edit into one undoable edit and shows them as one automation touch, so:
// - inside a press (mouse down to mouse up, or a lost mouse), a parameter's first write begins
//   its gesture and the end of the press ends every gesture it opened;
// - a glide (a reset animation, say) is held the same way from its start to its end;
// - a write outside any press or glide (a wheel step, a slot) gets its own begin, write, end;
// - writes that only mirror the model (UpdateViewFromModel) never come here.
// Owned by IViewControlled; destroying it ends whatever is still open. Message thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class IViewControlled;

class PressEditScope
{
public:
    explicit PressEditScope(IViewControlled& view) : mView(view) {}
    PressEditScope(const PressEditScope&) = delete;
    PressEditScope& operator=(const PressEditScope&) = delete;
    ~PressEditScope() { EndAll(); }

    /// Mouse down. A second press while one is held changes nothing.
    void BeginPress() noexcept { mPressHeld = true; }
    /// Mouse up or a lost mouse: ends the press's gestures unless a glide still holds them.
    void EndPress();
    bool IsPressHeld() const noexcept { return mPressHeld; }

    /// A glide holds its gestures from its first step to its end, like a press.
    void BeginGlide() noexcept { mGlideHeld = true; }
    void EndGlide();
    bool IsGlideHeld() const noexcept { return mGlideHeld; }

    /// Runs `write` (which writes `paramId` through the view) inside that parameter's gesture.
    void Edit(std::int32_t paramId, const std::function<void()>& write);
    /// IViewControlled::SetParamValue inside the parameter's gesture.
    void SetParamValue(std::int32_t paramId, float value, bool notify = true);
    /// IViewControlled::SetValueToNotifiedControllers, each notified parameter in its gesture.
    void SetValueToNotifiedControllers(float value, bool notify = true);

    /// The parameters whose gestures are open, in the order they began.
    const std::vector<std::int32_t>& GetOpenGestures() const noexcept { return mOpen; }
    /// Ends every open gesture now, in parameter-id order (press and glide are released too).
    void EndAll();
    /// Ends the gesture of one parameter, if open (its binding is about to change).
    void EndGesture(std::int32_t paramId);

private:
    bool IsHeld() const noexcept { return mPressHeld || mGlideHeld; }
    bool IsOpen(std::int32_t paramId) const noexcept
    {
        return std::find(mOpen.begin(), mOpen.end(), paramId) != mOpen.end();
    }
    /// Begin-edit on the parameter's controller; false when the view has no controller for it.
    bool Begin(std::int32_t paramId);
    /// End-edit on the parameter's controller, when its binding still exists.
    void End(std::int32_t paramId);

    IViewControlled& mView;
    std::vector<std::int32_t> mOpen;
    bool mPressHeld = false;
    bool mGlideHeld = false;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
