#pragma once

#include "platform/aax/AAX_Interfaces.h"

namespace platform::aax
{

/// What the host calls on an effect's GUI object (given by the class factory, guarded).
class AAX_IEffectGUI
{
public:
    virtual ~AAX_IEffectGUI() = default;
    /// Links the instance's parameters object, then CreateViewContents.
    virtual AAX_Result Initialize(AAX_IEffectParameters* effectParameters) = 0;
    virtual AAX_Result Uninitialize() = 0;
    /// Gives the window (null takes it away): the old one is deleted, a new one created.
    virtual AAX_Result SetViewContainer(AAX_IViewContainer* container) = 0;
    virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;
    /// The host's periodic call on its GUI thread.
    virtual AAX_Result TimerWakeup() = 0;
};

/// The base of an effect's GUI object.
class AAX_CEffectGUI : public AAX_IEffectGUI
{
public:
    AAX_CEffectGUI() = default;
    AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
    AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;
    ~AAX_CEffectGUI() override = default;

    AAX_Result Initialize(AAX_IEffectParameters* effectParameters) override;
    AAX_Result Uninitialize() override;
    AAX_Result SetViewContainer(AAX_IViewContainer* container) override;
    /// Writes nothing (the host keeps its own size).
    AAX_Result GetViewSize(AAX_Point* size) const override;
    AAX_Result TimerWakeup() override;

protected:
    virtual void CreateViewContents() {}
    virtual void CreateViewContainer() {}
    virtual void DeleteViewContainer() {}

    AAX_IEffectParameters* GetEffectParameters() const noexcept { return mEffectParameters; }
    AAX_IViewContainer* GetViewContainer() const noexcept { return mViewContainer; }

private:
    AAX_IEffectParameters* mEffectParameters = nullptr;
    AAX_IViewContainer* mViewContainer = nullptr;
};

} // namespace platform::aax
