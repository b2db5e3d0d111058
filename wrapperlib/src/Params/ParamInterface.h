#pragma once

#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <string>

namespace Corvane
{

/// What the controller, the preset system, the actions and the GUI read of a live parameter.
class ParamInterface
{
public:
    virtual ~ParamInterface() = default;

    /// The current value.
    virtual const ParamValue& GetParamValue() const = 0;
    /// The parameter's name (UTF-8).
    virtual const std::string& GetName() const = 0;
    virtual ParamId GetId() const = 0;
    /// The float kept beside the value (starts as the default value).
    virtual float GetValue() const = 0;
    /// Non-zero for a discrete parameter (its values are item indices).
    virtual uint8_t GetType() const = 0;
    /// Number of item names.
    virtual size_t GetNbItems() const = 0;
};

} // namespace Corvane
