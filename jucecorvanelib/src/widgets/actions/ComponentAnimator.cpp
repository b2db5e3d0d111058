/*
 * Slides the items of one container each time the slot "animate" is called, either between two
 * stored ends or to a stacked place. Create fills mToggles by item name once the object exists;
 * AnimateLayout then walks the items and offers each a stacking place to MoveItem, which prefers
 * the stored ends when the item's name has them. The movement records of the base class are the
 * shared state: an item with an unfinished record is turned round rather than given a second one.
 */
#include "jucecorvanelib/src/widgets/actions/ComponentAnimator.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
/// Within this many pixels of its initial position an item counts as standing there.
constexpr int kAtInitialPixels = 10;
} // namespace

ComponentAnimator* ComponentAnimator::Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    auto animator = std::make_unique<ComponentAnimator>(name, GetLayoutAttribute(element, name, shared));
    for (const XmlNode* child : animator->ReadTiming(element, shared, "[ComponentAnimator] Unknown node ",
                                                     "Corvane::JuceCorvaneLib::ComponentAnimator::Create"))
    {
        // A missing fraction reads as 0, so an item that gives only final positions starts from
        // the container's top left corner.
        const ActionAttributes item(child, shared);
        TogglePositions positions;
        positions.mInitialX = static_cast<float>(item.Number("initial-pos-x", 0.0));
        positions.mInitialY = static_cast<float>(item.Number("initial-pos-y", 0.0));
        positions.mFinalX = static_cast<float>(item.Number("final-pos-x", 0.0));
        positions.mFinalY = static_cast<float>(item.Number("final-pos-y", 0.0));
        animator->SetTogglePositions(item.RawText("title"), positions);
    }
    return animator.release();
}

ComponentAnimator::ComponentAnimator(const std::string& title, const LayoutAttributes& attributes)
    : MovingLayout(title, attributes)
{
    RegisterSlot<void()>("animate", [this] { AnimateLayout(); });
    // Relative mode is set for each item here because ResizeLayout does nothing in this class.
    for (const LayoutItem& item : GetItems())
        item.mComponent->SetLayoutMode(SmartComponent::kLayoutRelative);
}

int ComponentAnimator::GetPreferredHeight()
{
    return GetContainer() != nullptr ? GetContainer()->getHeight() : 0;
}

int ComponentAnimator::GetPreferredWidth()
{
    return GetContainer() != nullptr ? GetContainer()->getWidth() : 0;
}

void ComponentAnimator::SetTogglePositions(const std::string& item, const TogglePositions& positions)
{
    mToggles[item] = positions;
}

void ComponentAnimator::AnimateLayout()
{
    SmartComponent* container = GetContainer();
    if (container == nullptr)
        return;
    const int width = container->getWidth();
    const int height = container->getHeight();
    container->SetArea(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    RecordPlacementsBeforeMove();
    SetContainerSize(width, height);
    int position = 0;
    for (const LayoutItem& item : GetItems())
    {
        SmartComponent& component = *item.mComponent;
        if (IsHorizontal())
            MoveItem(component, position, component.getY());
        else
            MoveItem(component, component.getX(), position);
        // Hidden items are still handed to MoveItem but take no room: in a horizontal row with
        // widths 40, 30 (hidden) and 50, the third item is offered x = 40.
        if (IsShown(component))
        {
            position += IsHorizontal() ? component.getWidth() : component.getHeight();
            LogItemMoved(IsHorizontal(), position, component, "AnimateLayout");
        }
    }
}

void ComponentAnimator::MoveItem(SmartComponent& component, int x, int y)
{
    const int index = FindItemIndex(component);
    if (index < 0)
        return;
    // An item still on its way is reversed in place, and the x and y passed in are ignored.
    // Swapping the ends and mirroring the elapsed time keeps its progress: 100 ms into a 400 ms
    // move becomes 300 ms into the way back, leaving 100 ms to run.
    for (MovementRecord& record : Records())
    {
        if (record.IsFinished() || record.mItem != index)
            continue;
        std::swap(record.mStartX, record.mTargetX);
        std::swap(record.mStartY, record.mTargetY);
        record.mElapsedMs = GetDurationMs() - record.mElapsedMs;
        StartFinishedMovement();
        return;
    }
    int startX = component.getX();
    int startY = component.getY();
    int targetX = x;
    int targetY = y;
    // The key is the component's name, which must equal the "title" read in Create; without a
    // match the stacking place stands.
    if (const auto toggle = mToggles.find(component.getName().toStdString()); toggle != mToggles.end())
    {
        const TogglePositions& p = toggle->second;
        const float width = static_cast<float>(GetContainer()->getWidth());
        const float height = static_cast<float>(GetContainer()->getHeight());
        const int initialX = static_cast<int>(width * p.mInitialX);
        const int initialY = static_cast<int>(height * p.mInitialY);
        const int finalX = static_cast<int>(width * p.mFinalX);
        const int finalY = static_cast<int>(height * p.mFinalY);
        // Both axes must be close for the item to count as being at its initial end. In a
        // container 200 wide with fractions 0.25 and 0.5 the ends are x = 50 and x = 100: an item
        // at 57 starts from 50 and goes to 100, while one at 61 counts as being at the final end
        // and goes from 100 to 50.
        const bool atInitial = std::abs(startX - initialX) <= kAtInitialPixels &&
                               std::abs(startY - initialY) <= kAtInitialPixels;
        startX = atInitial ? initialX : finalX;
        startY = atInitial ? initialY : finalY;
        targetX = atInitial ? finalX : initialX;
        targetY = atInitial ? finalY : initialY;
    }
    // The test uses the real position, not the snapped start, so an item already standing on its
    // target gets no movement.
    if (targetX == component.getX() && targetY == component.getY())
        return;
    StartMovement(index, startX, startY, targetX, targetY);
}

} // namespace Corvane::JuceCorvaneLib
