#pragma once

// What a modulation drop target asks of the component a drag started from. Modulation drags
// carry an empty description: a target recognises one by its source component being an
// IDragSource.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

class IDragSource
{
public:
    /// The drag-and-drop operation this source started is over.
    virtual void OnDragEnded() = 0;
    /// The index of the dragged modulation source.
    virtual std::uint8_t GetSourceIndex() const = 0;
    /// A drag of this source is in progress and its last position lies inside `component`.
    virtual bool IsDraggedOver(const juce::Component& component) const = 0;
    virtual ~IDragSource() = default;

    /// The source of a drag, when it is a modulation source.
    static IDragSource* Of(const juce::DragAndDropTarget::SourceDetails& details)
    {
        return dynamic_cast<IDragSource*>(details.sourceComponent.get());
    }
};

} // namespace Corvane::JuceCorvaneLib
