#include "wrapperlib/src/Params/GuiParamController.h"

#include "wrapperlib/src/Params/IParamManager.h"

namespace Corvane
{

GuiParamController::GuiParamController(IParamManager& manager, ParamId boundId, int32_t ownOrigin)
    : mParamManager(manager), mBoundId(boundId), mOwnOrigin(ownOrigin)
{
}

GuiParamController::~GuiParamController()
{
    mParamManager.UnregisterController(mBoundId, this);
}

void GuiParamController::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    if (origin == mOwnOrigin || id != mBoundId)
        return;
    if (origin == kOriginRoutedApart)
        OnParamChangedWithOrigin6(value);
    else
        OnParamChanged(value, value, origin);
}

} // namespace Corvane
