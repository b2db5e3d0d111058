#pragma once

// The keyboard layer of an element as the elements see it: Tab traversal order and keyboard
// shortcuts. The implementation is JuceCorvaneLib::AccessibilityLayer (actions/), built by the
// AccessibilityLayersManager.

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class SmartComponent;

class IAccessibilityLayer
{
public:
    virtual ~IAccessibilityLayer() = default;
    /// The element after `from` in traversal order (before it when `forward` is false); null at the end.
    virtual SmartComponent* GetNextComponent(SmartComponent* from, bool forward) = 0;
    /// Records `component` as the current position of the traversal.
    virtual void SetCurrentComponent(SmartComponent* component) = 0;
    /// The first element (last when `first` is false); null for an empty layer.
    virtual SmartComponent* GetFirstOrLastComponent(bool first) = 0;
    /// The element bound to a key description (key code and modifiers as text); null when none.
    virtual SmartComponent* GetShortcutComponent(const std::string& keyDescription) = 0;
    /// The element's index in the layer's own Tab order; -1 when it is not listed there (or the
    /// layer keeps no list of its own).
    virtual int32_t GetComponentIndex(const SmartComponent* component) const { (void)component; return -1; }
    /// Inserts `component` into the Tab order at `position` (0 to the count), makes this layer
    /// its keyboard layer and lets it take the keyboard focus; false for a null component or a
    /// position out of range (or a layer without a list of its own). A component already listed
    /// throws CException.
    virtual bool InsertComponent(SmartComponent* component, int32_t position)
    {
        (void)component, (void)position;
        return false;
    }
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
