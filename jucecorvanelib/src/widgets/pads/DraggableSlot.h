#pragma once

// One processing stage of a processing-order editor ("draggable_slot"): a child of a
// DraggableSlotContainer that the user drags onto another slot to move its stage there. It is
// dragged by its body, or only from its "drag-handles" when it names some; "slot-index" is the
// stage number stored in the order. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class DraggableSlotContainer;

class DraggableSlot : public juce::DragAndDropTarget, public DeclarativeUI::SmartComponentMouseGroup
{
public:
    DraggableSlot(const std::string& name, DeclarativeUI::SShared& shared);
    ~DraggableSlot() override;

    /// "draggable_slot": "slot-index" (required on the element) and "drag-handles".
    static DraggableSlot* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    bool isInterestedInDragSource(const SourceDetails& details) override;
    /// Moves the dragged slot to this slot's place.
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails&) override {}
    void itemDropped(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /// Resolves the drag handles (an unknown name throws CException) and the drag style.
    void UpdateAfterChildrenLoading() override;

    std::uint8_t GetSlotIndex() const noexcept { return mSlotIndex; }
    void SetContainer(DraggableSlotContainer* container) noexcept { mContainer = container; }
    DraggableSlotContainer* GetContainer() const noexcept { return mContainer; }
    SmartComponent* GetDragStyle() const noexcept { return mDragStyle; }
    const std::vector<SmartComponent*>& GetDragHandles() const noexcept { return mDragHandles; }
    bool IsDragging() const noexcept { return mDragging; }

private:
    class HandleListener;
    void StartDrag();
    void EndDrag();

    SmartComponent* mDragStyle = nullptr;
    bool mDragging = false;
    std::uint8_t mSlotIndex = 0;
    DraggableSlotContainer* mContainer = nullptr;
    DeclarativeUI::SShared& mShared;
    std::vector<std::string> mDragHandleNames;
    std::vector<SmartComponent*> mDragHandles;
    std::unique_ptr<HandleListener> mListener;
};

} // namespace Corvane::JuceCorvaneLib
