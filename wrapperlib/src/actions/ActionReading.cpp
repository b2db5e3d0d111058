#include "wrapperlib/src/actions/ActionReading.h"

#include "basictools/common/CException.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <array>
#include <cmath>

namespace Corvane
{

namespace
{
constexpr std::array<std::string_view, 9> kTemplatingElements = {"group", "array",   "replace",  "for", "with",
                                                                 "eval",  "message", "constant", "if"};

bool IsTemplatingElement(std::string_view name) noexcept
{
    if (name.rfind("template:", 0) == 0)
        return true;
    for (std::string_view templating : kTemplatingElements)
        if (name == templating)
            return true;
    return false;
}
} // namespace

std::string_view ElementName(const XmlNode* node) noexcept
{
    return node != nullptr ? std::string_view(node->name(), node->name_size()) : std::string_view();
}

void ForEachActionChild(const XmlNode* node, const SShared& /*shared*/, std::string_view childName,
                        const std::function<void(const XmlNode* child)>& visitor)
{
    if (node == nullptr)
        return;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view name = ElementName(child);
        if (IsTemplatingElement(name))
            THROW_CEXCEPTION("<" + std::string(name) + "> templating elements are not supported in actions files");
        if (childName.empty() || name == childName)
            visitor(child);
    }
}

const ParamDescriptor& GetDescriptorOrDefault(IParamManager* controller, ParamId id)
{
    static const ParamDescriptor defaultDescriptor;
    return controller != nullptr ? controller->GetParamDescriptor(id) : defaultDescriptor;
}

} // namespace Corvane
