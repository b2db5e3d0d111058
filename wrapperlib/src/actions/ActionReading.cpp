#include "wrapperlib/src/actions/ActionReading.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <cmath>

namespace Corvane
{

std::string_view ElementName(const XmlNode* node) noexcept
{
    return node != nullptr ? std::string_view(node->name(), node->name_size()) : std::string_view();
}

void ForEachExpandedChild(const XmlNode* node, const SShared& shared, std::string_view childName,
                          const std::function<void(const XmlNode* child)>& visitor, uint32_t flags)
{
    if (node == nullptr)
        return;
    // Every actions file is read with a context of its own (BaseController's SShared, never a
    // const object); the expansion's constants leave it as it was on return.
    auto& expansion = const_cast<SShared&>(shared);
    JuceCorvaneLib::DeclarativeUI::ExpandTemplateNodes(node, expansion, childName, visitor, flags);
}

const ParamDescriptor& GetDescriptorOrDefault(IParamManager* controller, ParamId id)
{
    static const ParamDescriptor defaultDescriptor;
    return controller != nullptr ? controller->GetParamDescriptor(id) : defaultDescriptor;
}

} // namespace Corvane
