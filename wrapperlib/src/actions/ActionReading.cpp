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

uint32_t ItemIndexFromValue(float value, size_t count) noexcept
{
    if (count == 0)
        return 0;
    // The product is taken in single precision, as the values travel.
    const float scaled = static_cast<float>(count) * value;
    if (!(scaled >= 1.0f)) // below 1, negative or not a number
        return 0;
    if (scaled >= static_cast<float>(count))
        return static_cast<uint32_t>(count - 1);
    return static_cast<uint32_t>(scaled);
}

float ValueFromItemIndex(int64_t index, size_t count) noexcept
{
    if (count < 2)
        return 0.0f;
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

float FloatOrZero(const ParamValue& value) noexcept
{
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}

} // namespace Corvane
