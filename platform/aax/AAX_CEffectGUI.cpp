/*
 * Holds the links to the parameters object and the host's window, and calls the overridable hooks
 * when they change.
 */
#include "platform/aax/AAX_CEffectGUI.h"

namespace platform::aax
{

AAX_Result AAX_CEffectGUI::Initialize(AAX_IEffectParameters* effectParameters)
{
    mEffectParameters = effectParameters;
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    // Goes first, so DeleteViewContainer still finds the parameters object linked.
    SetViewContainer(nullptr);
    mEffectParameters = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container)
{
    if (mViewContainer != nullptr)
    {
        // Runs before the pointer changes, so the hook can still reach the old window.
        DeleteViewContainer();
        mViewContainer = nullptr;
    }
    mViewContainer = container;
    if (mViewContainer != nullptr)
        CreateViewContainer();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point*) const
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::TimerWakeup()
{
    return AAX_SUCCESS;
}

} // namespace platform::aax
