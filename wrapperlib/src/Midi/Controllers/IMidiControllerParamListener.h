#pragma once

#include "wrapperlib/src/Params/IParamListener.h"

#include <string>

namespace Corvane
{

class IParamManager;

/// The listener base of the controller-keyboard elements that show a parameter's value on the
/// keyboard's display: a parameter listener with the controller, and the display text of a value.
class IMidiControllerParamListener : public IParamListener
{
public:
    explicit IMidiControllerParamListener(IParamManager& controller) noexcept : mController(controller) {}
    ~IMidiControllerParamListener() override = default;

    /// A discrete parameter's item name, else the mapped value in the mapper's precision;
    /// with `withUnit`, a blank and the descriptor's unit follow when it has one. An unknown id
    /// is shown through the default descriptor; a data value counts as 0.
    std::string GetValueText(ParamId id, const ParamValue& value, bool withUnit) const;

protected:
    IParamManager& mController;
};

} // namespace Corvane
