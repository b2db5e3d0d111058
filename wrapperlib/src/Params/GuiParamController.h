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
    /// Unregisters from the manager (bound id), then the listener base drops what is left.
    ~GuiParamController() override;

    /// Routes a change of the bound parameter made by someone else: origin 6 (a controller
    /// position shown, never stored) to OnParamChangedWithOrigin6, any other to OnParamChanged.
    /// The controller's own changes and other parameters are ignored.
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;
    virtual void OnParamChanged(const ParamValue& value, const ParamValue& displayValue, int32_t origin) = 0;
    virtual void OnParamChangedWithOrigin6(const ParamValue& value) { (void)value; }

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
