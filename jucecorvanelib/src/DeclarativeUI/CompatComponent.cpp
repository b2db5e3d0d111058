#include "jucecorvanelib/src/DeclarativeUI/CompatComponent.h"

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

bool CompatComponent::IsSnapshotShown() const
{
    return IsSnapshotShownOf(getParentComponent());
}

void CompatComponent::UpdateSnapshots()
{
    for (juce::Component* child : getChildren())
        if (child->isVisible())
            UpdateSnapshotsOf(*child);
}

bool IsSnapshotShownOf(const juce::Component* component)
{
    for (; component != nullptr; component = component->getParentComponent())
        if (const auto* compat = dynamic_cast<const CompatComponent*>(component))
            return compat->IsSnapshotShown();
    return false;
}

juce::Rectangle<int> GetPaintBoundsOf(const juce::Component& component)
{
    if (const auto* compat = dynamic_cast<const CompatComponent*>(&component))
        return compat->GetPaintBounds();
    return component.getBounds();
}

std::optional<juce::Path> GetChildrenClipPathOf(const juce::Component& component)
{
    if (const auto* compat = dynamic_cast<const CompatComponent*>(&component))
        return compat->GetChildrenClipPath();
    return std::nullopt;
}

void UpdateSnapshotsOf(juce::Component& component)
{
    if (auto* compat = dynamic_cast<CompatComponent*>(&component))
    {
        compat->UpdateSnapshots();
        return;
    }
    for (juce::Component* child : component.getChildren())
        if (child->isVisible())
            UpdateSnapshotsOf(*child);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
