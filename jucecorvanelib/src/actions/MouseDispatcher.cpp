/*
 * Passes mouse events from one mask component on to a list of target components. Create looks up
 * the mask, registers the dispatcher as its listener and fills the targets from the child
 * elements. Press, release and drag callbacks then go through ForEachMatching, which picks targets
 * by the button held. Once the deletion callback has run, the dispatcher has no targets and serves
 * nothing.
 */
#include "jucecorvanelib/src/actions/MouseDispatcher.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "basictools/common/CException.h"

#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{
SmartComponent* FindComponent(const SShared& shared, const std::string& name)
{
    const auto found = shared.mComponents.find(name);
    return found == shared.mComponents.end() ? nullptr : found->second;
}
} // namespace

MouseDispatcher::MouseDispatcher(const std::string& name, SmartComponent* mask)
    : ISmartComponentListener(name), mMask(mask)
{
}

MouseDispatcher* MouseDispatcher::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    const std::string maskName =
        ActionAttributes(element, shared).Required("mask-name", "MouseDispatcher", __LINE__);
    // Components are found by name among those already in shared.mComponents, so the mask and the
    // targets must be registered there before this action is created.
    SmartComponent* mask = FindComponent(shared, maskName);
    if (mask == nullptr)
        throw CException("Maskcomponent " + maskName + " not found for MouseDispatcher " + name,
                         "Corvane::JuceCorvaneLib::MouseDispatcher::Create", __LINE__);
    auto dispatcher = std::make_unique<MouseDispatcher>(name, mask);
    mask->AddListener(dispatcher.get());
    dispatcher->GetDispatcherTargets(element, shared);
    // Ownership passes to the caller. Until here the unique_ptr deletes the dispatcher if reading
    // the targets throws.
    return dispatcher.release();
}

void MouseDispatcher::GetDispatcherTargets(const XmlNode* element, SShared& shared)
{
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are passed over; an element of another name is an
        // error.
        if (child->type() != rapidxml::node_element)
            continue;
        if (XmlName(child) != "smartcomponent")
            throw CException("[MOUSE DISPATCHER] Unknown node " + std::string(XmlName(child)),
                             "Corvane::JuceCorvaneLib::MouseDispatcher::GetDispatcherTargets", __LINE__);
        const ActionAttributes attributes(child, shared);
        const std::string title = attributes.Required("title", "MouseDispatcher", __LINE__);
        SmartComponent* component = FindComponent(shared, title);
        if (component == nullptr)
            ThrowActionError("The MouseDispatcher target component " + title + " has not been found.",
                             "MouseDispatcher", __LINE__);
        attributes.Required("event_type", "MouseDispatcher", __LINE__);
        // Required has only made sure that the attribute is there. Any text other than right_click
        // makes a left button target.
        const bool right = attributes.RawText("event_type") == "right_click";
        mTargets.push_back({component, right});
    }
}

void MouseDispatcher::ForEachMatching(const juce::MouseEvent& event,
                                      const std::function<void(SmartComponent&)>& serve)
{
    // A copy: a served target may delete another one, or the action's own list.
    const std::vector<Target> targets = mTargets;
    // With both buttons held, the right button targets are served before the left ones. Within one
    // button they follow the order of the description.
    for (const bool right : {true, false})
    {
        if (!(right ? event.mods.isRightButtonDown() : event.mods.isLeftButtonDown()))
            continue;
        for (const Target& target : targets)
            if (target.mRightButton == right && target.mComponent != nullptr)
                serve(*target.mComponent);
    }
}

void MouseDispatcher::onSmartComponentClicked(SmartComponent*, const juce::MouseEvent& event)
{
    ForEachMatching(event, [&event](SmartComponent& target) { target.mouseDown(event); });
}

// JUCE keeps the released button in the event's modifiers on a mouse up, so the same button test
// finds the targets that got the press.
void MouseDispatcher::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent& event)
{
    ForEachMatching(event, [&event](SmartComponent& target) { target.mouseUp(event); });
}

void MouseDispatcher::onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent& event)
{
    ForEachMatching(event,
                    [this, &event](SmartComponent& target)
                    {
                        // The target comes to the front for its drag, and the mask is then raised
                        // above it again so that it stays on top of the targets.
                        target.toFront(true);
                        target.mouseDrag(event);
                        // Tested again for each target, as onSmartComponentDeleted may have
                        // cleared the mask while a target handled its drag.
                        if (mMask != nullptr)
                            mMask->toFront(true);
                    });
}

void MouseDispatcher::onSmartComponentDeleted(SmartComponent*)
{
    mTargets.clear();
    mMask = nullptr;
}

} // namespace Corvane::JuceCorvaneLib
