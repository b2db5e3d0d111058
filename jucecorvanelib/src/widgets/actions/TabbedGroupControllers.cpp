#include "jucecorvanelib/src/widgets/actions/TabbedGroupControllers.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/widgets/actions/ResizableTabbedGroup.h"
#include "jucecorvanelib/src/widgets/actions/SlidingTabbedGroupControlled.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"

#include <algorithm>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

namespace
{
const XmlNode* FirstDefault(const XmlNode* element)
{
    return XMLUtils::FindFirstChild(element, "default").mCurrent;
}

/// The components of every "component" attribute of a "controller", in order; each piece of a
/// comma-separated list, an empty one too, must name a component.
std::vector<SmartComponent*> ReadPageComponents(const XmlNode* controller, const std::string& title,
                                                DeclarativeUI::SShared& shared)
{
    std::vector<SmartComponent*> components;
    for (auto attribute = XMLUtils::FindFirstAttribute(controller, "component"); attribute.mCurrent != nullptr;
         XMLUtils::FindNextSibling(attribute))
    {
        const std::string list = shared.SubstituteConstants(AttributeText(attribute.mCurrent));
        std::size_t start = 0;
        while (true)
        {
            const std::size_t comma = list.find(',', start);
            const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            components.push_back(shared.GetRequiredComponent(name, title, ""));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    return components;
}
} // namespace

bool IsParameterBoundGroup(const XmlNode* element)
{
    const XmlNode* defaultChild = FirstDefault(element);
    return defaultChild != nullptr && FindAttribute("param", defaultChild, nullptr) != nullptr;
}

std::int32_t ReadTabbedGroupParameter(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared)
{
    const XmlNode* defaultChild = FirstDefault(element);
    if (defaultChild == nullptr)
        return -1;
    return DeclarativeUI::GetParametersAttributes(defaultChild, title, shared, "param").mParamId;
}

void BuildTabbedGroupControllers(UIBuilder& builder, ISmartComponentListener* action, const XmlNode* element,
                                 const std::string& title)
{
    auto* group = dynamic_cast<TabbedGroup*>(action);
    if (group == nullptr)
        return;
    DeclarativeUI::SShared& shared = builder.GetShared();
    DeclarativeUI::ExpandTemplateNodes(
        element, shared, "controller",
        [&](const XmlNode* controller)
        {
            ButtonBase* button = nullptr;
            if (SmartComponent* control =
                    builder.GetWidgetFromAttribute(FindAttribute("control", controller, nullptr), "control", title, false))
            {
                button = dynamic_cast<ButtonBase*>(control);
                if (button == nullptr)
                    ThrowActionError("Controller (" + control->getName().toStdString() + ") on group " + title +
                                         " should be a ButtonBase object (button, ibutton)",
                                     "TabbedGroup", __LINE__);
            }
            std::vector<SmartComponent*> components = ReadPageComponents(controller, title, shared);
            SmartComponent* off = builder.GetWidgetFromAttribute(FindAttribute("component_off", controller, nullptr),
                                                                 "component_off", title, false);
            group->AddPage(button, components, off);
        },
        0);

    if (const XmlNode* defaultChild = FirstDefault(element))
    {
        if (const XmlAttribute* component = FindAttribute("component", defaultChild, nullptr))
        {
            SmartComponent* selected = builder.GetWidgetFromAttribute(component, "component", title, true);
            if (group->GetPageCount() == 1)
                group->SetSinglePageState(selected != group->GetOffComponent());
            else if (group->IsSetActiveOnShow())
            {
                // Every page that holds the component, in order: the last one wins.
                const auto& pages = group->GetPages();
                for (std::size_t i = 0; i < pages.size(); ++i)
                {
                    if (std::find(pages[i].mComponents.begin(), pages[i].mComponents.end(), selected) !=
                        pages[i].mComponents.end())
                    {
                        group->TabbedGroup::SetActive(static_cast<int>(i), false);
                    }
                }
            }
        }
        else if (group->IsSetActiveOnShow())
            group->SetActive(ActionAttributes(defaultChild, shared).PlainInt("idx", -1), false);
    }
    if (shared.mDebugFlag)
        group->CheckParameters();
}

ISmartComponentListener* CreateTabbedGroupAction(UIBuilder& builder, const XmlNode* element, const std::string& title)
{
    DeclarativeUI::SShared& shared = builder.GetShared();
    std::unique_ptr<TabbedGroup> group;
    if (IsParameterBoundGroup(element))
        group = std::make_unique<TabbedGroupControlled>(title, shared.mParameterControllerGenerator,
                                                        ReadTabbedGroupParameter(element, title, shared));
    else
        group = std::make_unique<TabbedGroup>(title);
    group->ReadAttributes(element, title, shared);
    BuildTabbedGroupControllers(builder, group.get(), element, title);
    return group.release();
}

ISmartComponentListener* CreateSlidingTabbedGroupAction(UIBuilder& builder, const XmlNode* element,
                                                        const std::string& title)
{
    std::unique_ptr<SlidingTabbedGroupControlled> group(
        SlidingTabbedGroupControlled::Create(element, title, builder.GetShared()));
    BuildTabbedGroupControllers(builder, group.get(), element, title);
    return group.release();
}

ISmartComponentListener* CreateResizableTabbedGroupAction(UIBuilder& builder, const XmlNode* element,
                                                          const std::string& title)
{
    DeclarativeUI::SShared& shared = builder.GetShared();
    std::unique_ptr<TabbedGroup> group;
    ResizableTabbedGroupBase* resizable = nullptr;
    if (IsParameterBoundGroup(element))
    {
        auto controlled = std::make_unique<ResizableTabbedGroupControlled>(
            title, shared.mParameterControllerGenerator, ReadTabbedGroupParameter(element, title, shared));
        resizable = controlled.get();
        group = std::move(controlled);
    }
    else
    {
        auto plain = std::make_unique<ResizableTabbedGroup>(title);
        resizable = plain.get();
        group = std::move(plain);
    }
    group->ReadAttributes(element, title, shared);
    resizable->ReadBaseAttributes(element, shared);
    BuildTabbedGroupControllers(builder, group.get(), element, title);
    return group.release();
}

} // namespace Corvane::JuceCorvaneLib
