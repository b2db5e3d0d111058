#pragma once

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SmartFilledController;

/// A view of one filter list, as its controller drives it. The GUI's list widgets implement it.
class ISmartFilledView
{
public:
    virtual ~ISmartFilledView() = default;

    /// Replaces the shown names. While `recordingChanges` is set the view records every name the
    /// user turns on or off; `clearChanges` empties that record first.
    virtual void FillWithNames(const std::vector<std::string>& names, bool recordingChanges, bool clearChanges) = 0;
    /// Brings one item in line with the list's state and redraws it.
    virtual void UpdateElement(int index) = 0;
    /// Shows the item as hovered (the keyboard's position in the list). `offset` is the browse
    /// cursor's partial step; the list widgets do not use it.
    virtual void HoverItem(int index, float offset) = 0;
    /// Scrolls so that the item is shown.
    virtual void ScrollToItem(int index) = 0;
    /// The image file of a name; empty when none.
    virtual std::string GetItemImagePath(const std::string& name) const = 0;
    /// Shows or hides the view's content.
    virtual void Show(bool show) = 0;
    /// Makes the view visible or invisible.
    virtual void SetVisible(bool visible) = 0;
    /// Switches between the normal and the compact (disabled with a selection) layout.
    virtual void SetLayoutMode(bool compact) = 0;
    /// True when the view or one of its parents is disabled.
    virtual bool IsDisabled() const = 0;
    /// True when the view follows its list even while disabled.
    virtual bool AlwaysUpdates() const = 0;
    /// The component's name.
    virtual std::string GetName() const { return {}; }
    /// Takes the component out of its parent component, when it has one.
    virtual void RemoveFromParent() {}
    /// True when the widget of the named item is disabled (and does not always update).
    virtual bool IsItemDisabled(const std::string& name) const { (void)name; return false; }
    /// The view's image folder, resolved to a full path; empty when it has none.
    virtual std::string GetImageFolder() const { return {}; }
    /// Refreshes the colour that tells whether something is selected.
    virtual void UpdateSelectionColour() {}
    /// The controller that registered the view; the view tells it `ForgetView` before it goes
    /// (and checks the controller's lifetime token first).
    virtual void SetController(SmartFilledController* controller) { (void)controller; }
};

} // namespace Corvane::JuceCorvaneLib
