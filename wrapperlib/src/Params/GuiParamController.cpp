#include "wrapperlib/src/Params/GuiParamController.h"

namespace Corvane
{

GuiParamController::GuiParamController(IParamManager& manager, ParamId boundId, WidgetComponent* component) noexcept
    : mParamManager(manager), mBoundId(boundId), mWidgetComponent(component)
{
}

// The listener base removes every registration that is left.
GuiParamController::~GuiParamController() = default;

} // namespace Corvane
