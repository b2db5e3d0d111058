#pragma once

#include "wrapperlib/src/Params/IParamListener.h"

namespace Corvane
{

/// The base of the parameter actions declared in the actions file. Each action class has a
/// static Create that the controller's actions-file reader calls with the action's element;
/// the controller owns the actions it keeps.
class IParamAction : public IParamListener
{
public:
    ~IParamAction() override = default;
};

} // namespace Corvane
