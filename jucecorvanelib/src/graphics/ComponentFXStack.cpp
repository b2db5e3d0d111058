/*
 * Turns numbered fx attributes into an ordered list of effect objects bound to one component, and
 * paints or measures that list on request. Reading builds each effect with its settings at once,
 * while copying makes a bare effect from its type name and then transfers the settings. The two
 * routes hold separate lists of type names, so a new effect type has to be added to both. The
 * layer stored in an effect decides in which paint pass it takes part.
 */
#include "jucecorvanelib/src/graphics/ComponentFXStack.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kComponentFXStackSource = "jucecorvanelib/src/graphics/ComponentFXStack";
bool ReadBool(const std::string& name, const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared,
              bool defaultValue)
{
    return GetOptionalBoolAttributeOrConstant(name, node, styleNode, defaultValue, shared.mDoubleConstants);
}

// The prefix keeps the settings of several effects on one node apart: the second effect reads
// fx2-drop-shadow-allow-approximation, for example. mEnabled is set after the shadow has been
// read, so naming the type is enough to enable it, whatever the reading left there.
std::unique_ptr<IComponentFX> ReadEffect(const std::string& type, const std::string& prefix, juce::Component& owner,
                                         const XmlNode* node, const XmlNode* styleNode, const BasicShared& shared)
{
    if (type == "drop-shadow")
    {
        auto fx = std::make_unique<ComponentDropShadow>(owner);
        fx->mShadow.InitDropFromXML(node, styleNode, shared, prefix);
        fx->mShadow.mEnabled = true;
        fx->mAllowApproximation = ReadBool(prefix + "drop-shadow-allow-approximation", node, styleNode, shared, true);
        return fx;
    }
    if (type == "inner-shadow")
    {
        auto fx = std::make_unique<ComponentInnerShadow>(owner);
        fx->mShadow.mInner = true;
        fx->mShadow.InitInnerFromXML(node, styleNode, shared, prefix);
        fx->mShadow.mEnabled = true;
        // Layer 2 is chosen for painting over the children, layer 1 otherwise; layer 0 is the one
        // HasOuterEffects looks for.
        fx->SetLayer(ReadBool(prefix + "inner-shadow-over-children", node, styleNode, shared, false) ? 2 : 1);
        fx->mAllowApproximation = ReadBool(prefix + "inner-shadow-allow-approximation", node, styleNode, shared, true);
        return fx;
    }
    if (type == "dual-inner-shadow")
    {
        auto fx = std::make_unique<ComponentDualInnerShadow>(owner);
        fx->mInner.mInner = true;
        fx->mInner.InitInnerFromXML(node, styleNode, shared, prefix + "dual-");
        fx->mInner.mEnabled = true;
        fx->SetLayer(ReadBool(prefix + "dual-inner-shadow-over-children", node, styleNode, shared, false) ? 2 : 1);
        // The outer half has no attributes of its own. It takes colour, radius and offset from the
        // inner one, so this must come after InitInnerFromXML.
        fx->mOuter.mEnabled = true;
        fx->mOuter.mInner = false;
        fx->mOuter.mColour = fx->mInner.mColour;
        fx->mOuter.mRadius = fx->mInner.mRadius;
        fx->mOuter.mOffset = fx->mInner.mOffset;
        fx->mAllowApproximation =
            ReadBool(prefix + "dual-inner-shadow-allow-approximation", node, styleNode, shared, true);
        return fx;
    }
    throw CException("[ComponentFXStack] Unknown fx type : " + type, kComponentFXStackSource, __LINE__);
}
} // namespace

std::unique_ptr<IComponentFX> ComponentFXStack::Create(const std::string& typeName, juce::Component& owner)
{
    if (typeName == "drop-shadow")
        return std::make_unique<ComponentDropShadow>(owner);
    if (typeName == "inner-shadow")
        return std::make_unique<ComponentInnerShadow>(owner);
    if (typeName == "dual-inner-shadow")
        return std::make_unique<ComponentDualInnerShadow>(owner);
    return nullptr;
}

std::unique_ptr<ComponentFXStack> ComponentFXStack::InitFromXML(juce::Component& component, const XmlNode* node,
                                                                const XmlNode* styleNode, const BasicShared& shared)
{
    std::unique_ptr<ComponentFXStack> stack;
    // Numbering has to be without gaps: with fx1 and fx3 but no fx2, the loop ends at 2 and fx3 is
    // never read. An empty type ends it in the same way.
    for (int n = 1;; ++n)
    {
        const std::string name = "fx" + std::to_string(n);
        const std::string type = FindAttribute(name, node, styleNode) != nullptr
                                     ? shared.GetAttribute(name, node, styleNode, "")
                                     : std::string();
        if (type.empty())
            return stack;
        const std::string prefix = name + "-";
        std::unique_ptr<IComponentFX> fx = ReadEffect(type, prefix, component, node, styleNode, shared);
        fx->SetUseCache(ReadBool(prefix + "use-cache", node, styleNode, shared, true));
        fx->SetOn(ReadBool(prefix + "on", node, styleNode, shared, true));
        // Made only once an effect has been read, so a node without effects yields null rather
        // than an empty stack.
        if (!stack)
            stack = std::make_unique<ComponentFXStack>();
        stack->mEffects.push_back(std::move(fx));
    }
}

void ComponentFXStack::CopyTo(juce::Component& target, std::unique_ptr<ComponentFXStack>& targetStack) const
{
    if (!targetStack)
        targetStack = std::make_unique<ComponentFXStack>();
    for (const auto& effect : mEffects)
    {
        std::unique_ptr<IComponentFX> copy = Create(effect->GetTypeName(), target);
        // An effect whose type Create doesn't know is logged and left out; the others are still
        // copied.
        if (!copy)
        {
            CLog::GetInstance().Log("gui", CLog::kError, "Trying to copy unknown FX type :", effect->GetTypeName(),
                                    ". Maybe you forgot to add it to the ComponentFXStack::CopyTo() method.");
            continue;
        }
        // The settings common to all effects are copied here, and CopyToImpl adds those of the
        // concrete type.
        copy->SetLayer(effect->GetLayer());
        copy->SetUseCache(effect->UsesCache());
        copy->SetOn(effect->IsOn());
        effect->CopyToImpl(*copy);
        targetStack->mEffects.push_back(std::move(copy));
    }
}

void ComponentFXStack::PaintLayer(juce::Graphics& g, int layer, juce::Rectangle<int> area)
{
    // List order is paint order, so within a layer a later effect lands on top of an earlier one.
    for (auto& effect : mEffects)
        if (effect->GetLayer() == layer)
            effect->Paint(g, area);
}

juce::Rectangle<int> ComponentFXStack::GetEffectBounds() const
{
    juce::Rectangle<int> result;
    for (const auto& effect : mEffects)
    {
        const juce::Rectangle<int> area = effect->GetEffectBounds();
        if (area.isEmpty())
            continue;
        // The first non-empty area starts the result. Areas (10, 10, 20, 20) and (25, 5, 10, 10),
        // as x, y, width, height, give (10, 5, 25, 25).
        result = result.isEmpty() ? area : result.getUnion(area);
    }
    return result;
}

bool ComponentFXStack::HasOuterEffects() const
{
    // A layer 0 effect that is switched off doesn't count.
    for (const auto& effect : mEffects)
        if (effect->GetLayer() == 0 && effect->IsOn())
            return true;
    return false;
}

} // namespace Corvane::JuceCorvaneLib
