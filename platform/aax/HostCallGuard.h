#pragma once

// The module's side of every host call: the objects the class factory hands out forward each
// call to the plug-in's object and catch whatever it throws (logged, AAX_ERROR_PLUGIN_EXCEPTION),
// so no exception reaches the host.

#include "platform/aax/AAX_CEffectGUI.h"
#include "platform/aax/AAX_CEffectParameters.h"

#include <exception>
#include <memory>

namespace platform::aax
{

/// Wraps (and owns) a parameters object; null stays null.
std::unique_ptr<AAX_IEffectParameters> GuardEffectParameters(AAX_IEffectParameters* effect);
/// Wraps (and owns) a GUI object; null stays null. Its Initialize hands the GUI the plug-in's
/// own parameters object when it is given a guarded one.
std::unique_ptr<AAX_IEffectGUI> GuardEffectGUI(AAX_IEffectGUI* gui);
/// Guarded objects alive in this module.
int32_t LiveGuardedObjects() noexcept;

/// The log line of GuardHostCall. Never throws.
void ReportHostCallException(const char* what, std::exception_ptr error) noexcept;

/// Runs `call`, returning its result; an exception is logged (category "aax", level error,
/// with `what` naming the call) and gives AAX_ERROR_PLUGIN_EXCEPTION.
template <typename Call> AAX_Result GuardHostCall(const char* what, Call&& call) noexcept
{
    try
    {
        return call();
    }
    catch (...)
    {
        ReportHostCallException(what, std::current_exception());
        return AAX_ERROR_PLUGIN_EXCEPTION;
    }
}

} // namespace platform::aax
