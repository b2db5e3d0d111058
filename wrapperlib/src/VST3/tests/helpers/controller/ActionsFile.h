#pragma once

// An actions file for a controller test: its text around a body, and its load into slot 0
// with the failure's text as the result.

#include "helpers/controller/BaseControllerTestAccess.h"

#include "wrapperlib/src/VST3/BaseController.h"

#include <exception>
#include <string>

namespace Corvane::WrapperLib::ControllerTesting
{

/// An actions file whose root node holds `body`.
inline std::string ActionsXml(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<rootnode>\n" + body + "\n</rootnode>\n";
}

/// Loads slot 0's actions file from `path` (none for an empty path); the exception's text, or
/// empty.
inline std::string LoadSlotActions(BaseController& controller, const std::string& path)
{
    BaseControllerTestAccess::SetActionsPath(controller, path);
    SlotContext block = controller.GetSlotContext(0);
    try
    {
        controller.LoadActionsXml(block, {});
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return {};
}

} // namespace Corvane::WrapperLib::ControllerTesting
