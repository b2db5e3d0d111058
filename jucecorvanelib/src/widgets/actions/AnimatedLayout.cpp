/*
 * Lays items out in one row or column and slides them to their new places. ResizeLayout sizes the
 * container, walks the items and hands each target to SetItemBounds, which either jumps or starts
 * a movement. Sizes are applied at once but positions may lag behind, so the running position is
 * built from widths or heights and not from where an item currently stands.
 */
#include "jucecorvanelib/src/widgets/actions/AnimatedLayout.h"

#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

AnimatedLayout* AnimatedLayout::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    auto layout = std::make_unique<AnimatedLayout>(name, GetLayoutAttribute(element, name, shared));
    // The unique_ptr frees the layout if an unknown child makes this throw.
    layout->ReadTiming(element, shared, "[LAYOUT] Unknown node ", "Corvane::JuceCorvaneLib::AnimatedLayout::Create");
    return layout.release();
}

void AnimatedLayout::ResizeLayout(SmartComponent* component)
{
    SmartComponent* container = GetContainer();
    if (container == nullptr || component == nullptr)
        return;
    const ResizingScope resizing(*this);
    const bool horizontal = IsHorizontal();
    const int total = horizontal ? GetPreferredWidth() : GetPreferredHeight();
    const int width = horizontal ? total : container->getWidth();
    const int height = horizontal ? container->getHeight() : total;
    container->SetArea(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    RecordPlacementsBeforeMove();
    SetContainerSize(width, height);
    int position = 0;
    for (const LayoutItem& item : GetItems())
    {
        SmartComponent& each = *item.mComponent;
        if (horizontal)
            SetItemBounds(&each, position, each.getY(), each.getWidth(), each.getHeight());
        else
            SetItemBounds(&each, each.getX(), position, each.getWidth(), each.getHeight());
        // A hidden item gets a place but takes no room: widths 40, 30 (hidden) and 50 give x = 0,
        // 40 and 40.
        if (IsShown(each))
        {
            position += horizontal ? each.getWidth() : each.getHeight();
            LogItemMoved(horizontal, position, each, "ResizeLayout");
        }
    }
}

void AnimatedLayout::SetItemBounds(SmartComponent* component, int x, int y, int width, int height)
{
    if (component->getBounds() == juce::Rectangle<int>(x, y, width, height))
        return;
    const int index = FindItemIndex(*component);
    if (index <= 0 || !component->isVisible() || IsInitialising())
    {
        component->setBounds(x, y, width, height);
        return;
    }
    component->setSize(width, height);
    // Starting from the current position lets a target given in mid-slide carry on from there
    // without a jump.
    StartMovement(index, component->getX(), component->getY(), x, y);
}

} // namespace Corvane::JuceCorvaneLib
