#pragma once

// The "animated-layout" action: a layout whose items slide to the places it gives them (the
// first item and hidden ones jump), whose container shrinks only once a movement has ended,
// and which, with a tabbed group, refuses to hide shown items itself. Message thread only.

#include "jucecorvanelib/src/widgets/actions/MovingLayout.h"

namespace Corvane::JuceCorvaneLib
{

class AnimatedLayout : public MovingLayout
{
public:
    /// Reads an "animated-layout" element: the layout's attributes and items, then the timing of
    /// its "smartcomponent" children; any other child throws "[LAYOUT] Unknown node <name>".
    static AnimatedLayout* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    using MovingLayout::MovingLayout;

    /// Records the placements before the move, sizes the container to the shown items (a shrink
    /// waits for the end of the move) and sends each item to its place in the row.
    void ResizeLayout(DeclarativeUI::SmartComponent* component) override;
    /// Jumps for the first item, an item not shown or while initialising; otherwise takes the
    /// size at once and slides to the position.
    void SetItemBounds(DeclarativeUI::SmartComponent* component, int x, int y, int width, int height) override;
};

} // namespace Corvane::JuceCorvaneLib
