/*
 * Places one component beside a reference component according to a list of rules. Create reads the
 * rules from "condition" children, or a single rule from the element itself when there are none,
 * and the "reposition" slot tries them in order until Apply accepts one. The constructor listens
 * to the components the rules name, because the deletion of one of them ends the repositioning.
 */
#include "jucecorvanelib/src/actions/RelativePositionner.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "basictools/common/CException.h"
#include "basictools/xml/XmlTools.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kRuleLocation = "Corvane::JuceCorvaneLib::GetInfo";

SmartComponent* FindRuleComponent(const ActionAttributes& attributes, const char* key, const std::string& action)
{
    SmartComponent* component = attributes.Component(key);
    if (component == nullptr)
        throw CException("Component " + attributes.Text(key) + " not found for Positionner " + action, kRuleLocation,
                         __LINE__);
    return component;
}

/// Reads one rule; false when the element gives none of its attributes.
bool ReadRule(const XmlNode* element, const std::string& action, const DeclarativeUI::SShared& shared,
              RelativePositionRule& rule)
{
    const ActionAttributes attributes(element, shared);
    bool any = false;
    if (attributes.Has("reference_comp"))
    {
        rule.mReference = FindRuleComponent(attributes, "reference_comp", action);
        any = true;
    }
    if (attributes.Has("if_comp"))
    {
        rule.mCondition = FindRuleComponent(attributes, "if_comp", action);
        any = true;
    }
    // Tracks the attributes that only make sense against a reference; giving one of them without
    // "reference_comp" throws below. "if_comp" is not among them.
    bool placing = false;
    if (attributes.Has("direction"))
    {
        const std::string direction = attributes.Text("direction");
        const char* const names[] = {"top", "bottom", "left", "right"};
        const auto found = std::find(std::begin(names), std::end(names), direction);
        if (found == std::end(names))
            throw CException("Direction " + direction + " unknown for Positionner " + action, kRuleLocation, __LINE__);
        // The index in names becomes the direction that Apply compares with the
        // RelativePositionRule constants, so the order of the names must match their values.
        rule.mDirection = static_cast<std::int32_t>(found - std::begin(names));
        placing = true;
    }
    if (attributes.Has("offset"))
    {
        // As written: leading blanks, then the longest number; no number gives 0.
        rule.mOffset = LeadingFloat(attributes.RawText("offset"));
        placing = true;
    }
    for (const char* key : {"adapt_size", "adapt_visibility"})
        if (const XmlAttribute* flag = FindAttribute(key, element, nullptr))
        {
            (std::string_view(key) == "adapt_size" ? rule.mAdaptSize : rule.mAdaptVisibility) =
                GetBoolAttribute(flag, action);
            placing = true;
        }
    if (placing && rule.mReference == nullptr)
        throw CException("reference_comp is mandatory for repositionner " + action, kRuleLocation, __LINE__);
    return any || placing;
}
} // namespace

RelativePositionner* RelativePositionner::Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const ActionAttributes attributes(element, shared);
    const std::string componentName = attributes.Required("comp", "RelativePositionner", __LINE__);
    SmartComponent* component = attributes.Component("comp");
    if (component == nullptr)
        throw CException("Component " + componentName + " not found for Positionner " + name,
                         "Corvane::JuceCorvaneLib::RelativePositionner::Create", __LINE__);
    std::vector<RelativePositionRule> rules;
    ForEachChildNamed(element, "condition",
                      [&](const XmlNode* child)
                      {
                          RelativePositionRule rule;
                          // The result is ignored: even an empty "condition" child adds a rule,
                          // and the element's own attributes are then not read. Apply passes over
                          // a rule that has no reference.
                          ReadRule(child, name, shared, rule);
                          rules.push_back(rule);
                      });
    if (rules.empty())
    {
        RelativePositionRule rule;
        if (ReadRule(element, name, shared, rule))
            rules.push_back(rule);
    }
    return new RelativePositionner(name, *component, std::move(rules));
}

RelativePositionner::RelativePositionner(const std::string& name, SmartComponent& component,
                                         std::vector<RelativePositionRule> rules)
    : ISmartComponentListener(name), mComponent(&component), mRules(std::move(rules))
{
    RegisterSlot<void()>("reposition", [this] { Reposition(); });
    // Both pointers of a rule are used later without asking whether the component still exists, so
    // both must be watched.
    for (const RelativePositionRule& rule : mRules)
        for (SmartComponent* watched : {rule.mReference, rule.mCondition})
            if (watched != nullptr)
                watched->AddListener(this);
}

void RelativePositionner::onSmartComponentDeleted(SmartComponent*)
{
    // One deletion drops every rule, not just those naming the deleted component, so no pointer to
    // it remains and later calls of Reposition do nothing.
    mRules.clear();
    mDeleted = true;
}

void RelativePositionner::Reposition()
{
    // The first rule that applies wins, so the order of the "condition" children is their
    // priority.
    for (const RelativePositionRule& rule : mRules)
        if (Apply(rule))
            return;
}

// Returns false when the rule does not apply and the next one should be tried, true when it has
// settled the matter, even if nothing was moved.
bool RelativePositionner::Apply(const RelativePositionRule& rule)
{
    SmartComponent* component = mComponent.getComponent();
    if (mDeleted || component == nullptr)
        return false;
    if (rule.mCondition != nullptr && !rule.mCondition->GetRequestedVisibility())
        return false;
    // A rule without a reference has nothing to place against.
    if (rule.mReference == nullptr)
        return false;
    const SmartComponent& reference = *rule.mReference;
    // Must come before the visibility test: a hidden reference hides the component first, and the
    // test then ends the search without placing it.
    if (rule.mAdaptVisibility)
        component->setVisible(reference.GetRequestedVisibility());
    if (!component->GetRequestedVisibility())
        return true;
    const int w = component->getWidth();
    const int h = component->getHeight();
    const bool vertical = rule.mDirection == RelativePositionRule::kTop || rule.mDirection == RelativePositionRule::kBottom;
    // The offset is a fraction of the component's own size along the placing axis, with halves
    // rounded up: a height of 25 and an offset of 0.5 give 12.5, so 13.
    const int offset = static_cast<int>(std::floor(static_cast<float>(vertical ? h : w) * rule.mOffset + 0.5f));
    juce::Rectangle<int> bounds = component->getBounds();
    // A positive offset moves right or down in all four cases. With the reference at y 100, a
    // height of 20 and an offset of 0.5, kTop gives 100 + 10 - 20 = 90, which overlaps the
    // reference by 10. The positions are relative to each component's parent, so the two line up
    // only if their parents share an origin.
    switch (rule.mDirection)
    {
    case RelativePositionRule::kTop: bounds.setY(reference.getY() + offset - h); break;
    case RelativePositionRule::kBottom: bounds.setY(reference.getBottom() + offset); break;
    case RelativePositionRule::kLeft: bounds.setX(reference.getX() + offset - w); break;
    default: bounds.setX(reference.getRight() + offset); break;
    }
    // Only the other axis is matched: above or below the reference, the component takes its x and
    // width and keeps the y just computed.
    if (rule.mAdaptSize)
    {
        if (vertical)
            bounds = bounds.withX(reference.getX()).withWidth(reference.getWidth());
        else
            bounds = bounds.withY(reference.getY()).withHeight(reference.getHeight());
    }
    component->setBounds(bounds);
    return true;
}

} // namespace Corvane::JuceCorvaneLib
