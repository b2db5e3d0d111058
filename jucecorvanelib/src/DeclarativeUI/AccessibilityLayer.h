#pragma once

// The keyboard layer of an element: Tab traversal order and keyboard shortcuts. The UI builder
// provides the implementation.

#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class SmartComponent;

class AccessibilityLayer
{
public:
    virtual ~AccessibilityLayer() = default;
    /// The element after `from` in traversal order (before it when `forward` is false); null at the end.
    virtual SmartComponent* GetNextComponent(SmartComponent* from, bool forward) = 0;
    /// Records `component` as the current position of the traversal.
    virtual void SetCurrentComponent(SmartComponent* component) = 0;
    /// The first element (last when `first` is false); null for an empty layer.
    virtual SmartComponent* GetFirstOrLastComponent(bool first) = 0;
    /// The element bound to a key description (key code and modifiers as text); null when none.
    virtual SmartComponent* GetShortcutComponent(const std::string& keyDescription) = 0;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
