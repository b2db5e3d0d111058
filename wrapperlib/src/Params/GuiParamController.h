#pragma once

#include "wrapperlib/src/Params/IParamListener.h"

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SmartComponent;
}

namespace Corvane
{

class IParamManager;

/// The GUI side of a parameter binding: the parameter manager it registered with, the bound
/// parameter, the origin the manager handed out at registration and the widget's component
/// (opaque here; handed back to the manager with the edit and selection notices).
class GuiParamController : public IParamListener
{
public:
    using WidgetComponent = JuceCorvaneLib::DeclarativeUI::SmartComponent;

    /// Stores the manager, the id and the component; the origin comes with the registration.
    GuiParamController(IParamManager& manager, ParamId boundId, WidgetComponent* component) noexcept;
    /// Drops the listener registrations (the notifiers forget this listener).
    ~GuiParamController() override;

    ParamId GetBoundParamId() const noexcept { return mBoundId; }
    int32_t GetOwnOrigin() const noexcept { return mOrigin; }
    WidgetComponent* GetWidgetComponent() const noexcept { return mWidgetComponent; }
    IParamManager& GetParamManager() const noexcept { return mParamManager; }

protected:
    IParamManager& mParamManager;
    ParamId mBoundId;
    int32_t mOrigin = -1;
    WidgetComponent* mWidgetComponent;
};

} // namespace Corvane
