#pragma once

// The five component operations the GUI relies on that the graphics library's component lacks
// (the library is used unchanged). Elements derive from CompatComponent; the free helpers walk
// any component tree and give plain library components the default answers.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class CompatComponent : public juce::Component
{
public:
    explicit CompatComponent(const juce::String& name = {}) : juce::Component(name) {}

    /// True when this component or an ancestor shows a cached snapshot; by default asks the parent.
    virtual bool IsSnapshotShown() const;
    /// The area the component may paint, in parent coordinates; by default the bounds.
    virtual juce::Rectangle<int> GetPaintBounds() const { return getBounds(); }
    /// A yes/no query for views that need one; true by default.
    virtual bool ExtraBooleanQuery() const { return true; }
    /// The path the children are painted inside (local coordinates); none by default.
    virtual std::optional<juce::Path> GetChildrenClipPath() const { return std::nullopt; }
    /// Forwards to every visible child by default.
    virtual void UpdateSnapshots();
};

/// IsSnapshotShown of any component: a plain one asks its parent; false without a parent.
bool IsSnapshotShownOf(const juce::Component* component);
/// GetPaintBounds of any component (its bounds for a plain one).
juce::Rectangle<int> GetPaintBoundsOf(const juce::Component& component);
/// GetChildrenClipPath of any component (none for a plain one).
std::optional<juce::Path> GetChildrenClipPathOf(const juce::Component& component);
/// UpdateSnapshots of any component: a plain one forwards to its visible children.
void UpdateSnapshotsOf(juce::Component& component);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
