/*
 * Filters parameter changes down to those of the bound parameter made by others, and hands them to
 * one of two virtual handlers.
 */
#include "wrapperlib/src/Params/GuiParamController.h"

#include "wrapperlib/src/Params/EditOrigin.h"
#include "wrapperlib/src/Params/IParamManager.h"

namespace Corvane
{

GuiParamController::GuiParamController(IParamManager& manager, ParamId boundId, WidgetComponent* component) noexcept
    : mParamManager(manager), mBoundId(boundId), mWidgetComponent(component)
{
}

// The listener base removes every registration that is left.
GuiParamController::~GuiParamController()
{
    mParamManager.UnregisterController(mBoundId, this);
}

void GuiParamController::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    // Dropping its own origin keeps a controller from reacting to its own write. Before mOrigin is
    // set, it holds -1.
    if (origin == mOrigin || id != mBoundId)
        return;
    if (origin == EditOrigin::kTakeoverDisplay)
        OnParamChangedWithOrigin6(value);
    else
        OnParamChanged(value, value, origin);
}

} // namespace Corvane
