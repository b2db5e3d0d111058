#pragma once

// The part of an envelope editor that the drag auto-scroll follows: the editor records here,
// from its point-drag handler, which point is dragged, where, and the drag event itself, which
// the scroller replays while it scrolls.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

class DraggablePoint;

class IMouseBoundsScrollComp
{
public:
    virtual ~IMouseBoundsScrollComp() = default;

    /// The point component of `index`, or null.
    virtual DraggablePoint* GetDraggedComponent(std::int32_t index) = 0;

    /// Stores the dragged point's x (editor coordinates) and index, and a copy of the event in
    /// place of the previous one.
    void SetDraggedPoint(std::int32_t x, std::int32_t index, const juce::MouseEvent& event)
    {
        mLastDragX = x;
        mLastDragIndex = index;
        mLastDragEvent = std::make_unique<juce::MouseEvent>(event);
    }

    std::int32_t GetLastDragX() const noexcept { return mLastDragX; }
    /// -1 while no point is dragged.
    std::int32_t GetLastDragIndex() const noexcept { return mLastDragIndex; }
    /// The last drag event, or null.
    const juce::MouseEvent* GetLastDragEvent() const noexcept { return mLastDragEvent.get(); }

private:
    std::int32_t mLastDragX = 0;
    std::int32_t mLastDragIndex = -1;
    std::unique_ptr<juce::MouseEvent> mLastDragEvent;
};

} // namespace Corvane::JuceCorvaneLib
