#pragma once

#include "wrapperlib/src/Params/IParamListener.h"

namespace Corvane
{

class IParamManager;

/// The GUI side of a parameter binding: hears the changes of one parameter, except those it
/// made itself (its own origin code), and hands them to the view.
class GuiParamController : public IParamListener
{
public:
    /// The origin code that GuiParamController::OnParamChangedWithOrigin6 receives.
    static constexpr int32_t kOriginRoutedApart = 6;

    GuiParamController(IParamManager& manager, ParamId boundId, int32_t ownOrigin);
    /// Unregisters from the parameter manager, then from the notifiers.
    ~GuiParamController() override;

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    /// A change of the bound parameter: the new value and the value to show (the same here).
    virtual void OnParamChanged(const ParamValue& value, const ParamValue& shownValue, int32_t origin) = 0;
    /// A change with origin 6; nothing by default.
    virtual void OnParamChangedWithOrigin6(const ParamValue& value) {}

    ParamId GetBoundParamId() const noexcept { return mBoundId; }
    int32_t GetOwnOrigin() const noexcept { return mOwnOrigin; }

protected:
    IParamManager& mParamManager;
    ParamId mBoundId;
    int32_t mOwnOrigin;
};

} // namespace Corvane
