#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/EditOrigin.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"
#include "wrapperlib/src/Params/ItemValues.h"

#include <functional>
#include <string>
#include <string_view>

namespace Corvane
{

class IParamManager;
class ParamDescriptor;

/// The action reader's function from a parameter name to its global identifier in the slot of
/// the actions file being read; -1 for a name that is no parameter.
using ParamNameResolver = std::function<ParamId(const std::string& name)>;

/// The element's name as a view.
std::string_view ElementName(const XmlNode* node) noexcept;

/// Visits the element children of `node` in document order, only those named `childName` when
/// it is not empty, after the GUI builder's template expansion ("for", "with", "if", "array",
/// "replace", "group", "message"): the expansion's loop and scope constants are defined in
/// `shared` while the visitor runs, so its attribute reads see them, and are removed before the
/// call returns. `flags` are the expansion's (kExpandDefineNumeric also defines numeric loop
/// values as number constants). Template instances are GUI-only and throw as unknown ids.
/// Exceptions of the visitor propagate.
void ForEachExpandedChild(const XmlNode* node, const SShared& shared, std::string_view childName,
                          const std::function<void(const XmlNode* child)>& visitor, uint32_t flags = 0);

/// The controller's descriptor of `id`, or a default descriptor when there is no controller.
const ParamDescriptor& GetDescriptorOrDefault(IParamManager* controller, ParamId id);

} // namespace Corvane
