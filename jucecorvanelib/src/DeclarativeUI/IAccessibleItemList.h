#pragma once

// What an accessibility declaration tunes in a list whose items are reached one by one: whether
// the arrow keys move between the items, and the text that ends each item's accessibility title.
// The filter lists of the preset browser derive it next to their component base; the layer
// manager finds the list among the declared components and casts it. Message thread only.

#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class IAccessibleItemList
{
public:
    virtual ~IAccessibleItemList() = default;
    /// On: the arrow keys move between the items; off: the items join the layer one by one.
    virtual void SetKeyboardNavigation(bool on) = 0;
    /// The text after each item's own in its accessibility title (items made from now on).
    virtual void SetAccessibilityTitleEnd(const std::string& text) = 0;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
