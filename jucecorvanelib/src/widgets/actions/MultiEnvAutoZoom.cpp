#include "jucecorvanelib/src/widgets/actions/MultiEnvAutoZoom.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

MultiEnvAutoZoom::MultiEnvAutoZoom(const std::string& title) : ISmartComponentListener(title)
{
    RegisterSignal("SendLastPtPosition", &mSendLastPtPosition);
    RegisterSlot<void()>("LastPtPositionAsked",
                         std::function<void()>([this] { mSendLastPtPosition(static_cast<double>(LastPointPosition())); }));
}

MultiEnvAutoZoom* MultiEnvAutoZoom::Create(const XmlNode* element, const std::string& title,
                                           DeclarativeUI::SShared& shared)
{
    auto zoom = std::make_unique<MultiEnvAutoZoom>(title);
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string node(XmlName(child));
        const XmlAttribute* nameAttribute = FindAttribute("name", child, nullptr);
        if (node != "comp" || nameAttribute == nullptr)
            ThrowActionError("[MultiEnvAutoZoom] Unknown node " + node + ", or missing name attribute", "MultiEnvAutoZoom", __LINE__);
        const std::string name = shared.ExpandConstants(AttributeText(nameAttribute));
        const auto found = shared.mComponents.find(name);
        if (found == shared.mComponents.end() || found->second == nullptr)
            ThrowActionError("The component " + name + " has not been found.", "MultiEnvAutoZoom", __LINE__);
        auto* owner = dynamic_cast<DraggablePoint::Owner*>(found->second);
        if (owner == nullptr)
            ThrowActionError("[MultiEnvAutoZoom] Node " + name + " is not a DraggablePoint::Owner", "MultiEnvAutoZoom", __LINE__);
        zoom->AddOwner(found->second, owner);
    }
    return zoom.release();
}

void MultiEnvAutoZoom::AddOwner(DeclarativeUI::SmartComponent* component, DraggablePoint::Owner* owner)
{
    if (component != nullptr && owner != nullptr)
        mOwners.push_back({component, owner});
}

float MultiEnvAutoZoom::LastPointPosition() const
{
    float result = 0.0f;
    for (const OwnerEntry& entry : mOwners)
        if (entry.component != nullptr) // an editor deleted since is passed over
            result = std::max(result, entry.owner->GetLastPointPosition());
    return result;
}

} // namespace Corvane::JuceCorvaneLib
