#pragma once

// The ordered effects of one component, read from its fx1, fx2, ... attributes.

#include "jucecorvanelib/src/graphics/IComponentFX.h"

#include <memory>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ComponentFXStack
{
public:
    /// The stack of the node's fx1, fx2, ...; none when fx1 is absent. Throws on an unknown type.
    static std::unique_ptr<ComponentFXStack> InitFromXML(juce::Component& component, const XmlNode* node,
                                                         const XmlNode* styleNode, const BasicShared& shared);

    /// Appends copies of every effect to `targetStack` (created when empty), attached to `target`.
    void CopyTo(juce::Component& target, std::unique_ptr<ComponentFXStack>& targetStack) const;

    /// Paints every effect of `layer` in order with the paint area (owner coordinates).
    void PaintLayer(juce::Graphics& g, int layer, juce::Rectangle<int> area);
    /// The union of the effects' areas in the parent's coordinates (empty areas ignored).
    juce::Rectangle<int> GetEffectBounds() const;
    /// True when an effect paints outside the component (layer 0, as drop shadows do).
    bool HasOuterEffects() const;

    /// Creates an effect of a type name attached to `owner`; null for an unknown name.
    static std::unique_ptr<IComponentFX> Create(const std::string& typeName, juce::Component& owner);

    std::vector<std::unique_ptr<IComponentFX>> mEffects;
};

} // namespace Corvane::JuceCorvaneLib
