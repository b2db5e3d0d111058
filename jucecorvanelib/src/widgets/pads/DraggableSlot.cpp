/*
 * Lets one slot be dragged over others and asks the container to reorder them during the drag. A
 * drag begins in mouseDrag when the slot has no handles, otherwise in HandleListener, and both
 * routes meet in StartDrag. The move itself happens in itemDragEnter of the slot being entered,
 * not on the drop. EndDrag clears mDragging so that another drag can start. Handles respond only
 * after UpdateAfterChildrenLoading, and no drag starts before SetContainer has supplied a
 * container.
 */
#include "jucecorvanelib/src/widgets/pads/DraggableSlot.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/pads/DraggableSlotContainer.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kDraggableSlotSource = "src/widgets/DraggableSlot";
} // namespace

/// Watches the drag handles on the slot's behalf.
class DraggableSlot::HandleListener : public DeclarativeUI::ISmartComponentListener
{
public:
    HandleListener(DraggableSlot& slot) : ISmartComponentListener(slot.getName().toStdString() + "_Listener"), mSlot(slot)
    {
    }

    void onSmartComponentMouseEnter(SmartComponent* handle, const juce::MouseEvent&) override
    {
        handle->setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    }
    void onSmartComponentMouseExit(SmartComponent* handle, const juce::MouseEvent&) override
    {
        handle->setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) override { mSlot.EndDrag(); }
    void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) override
    {
        // This arrives repeatedly while the mouse moves; StartDrag ignores the calls after the
        // first.
        mSlot.setMouseCursor(juce::MouseCursor::DraggingHandCursor);
        mSlot.StartDrag();
    }

private:
    DraggableSlot& mSlot;
};

DraggableSlot::DraggableSlot(const std::string& name, DeclarativeUI::SShared& shared)
    : SmartComponentMouseGroup(name), mShared(shared), mListener(std::make_unique<HandleListener>(*this))
{
}

DraggableSlot::~DraggableSlot()
{
    // The listener dies with the slot, so each handle must drop it first. The list holds just the
    // registered handles, even if loading threw halfway.
    for (SmartComponent* handle : mDragHandles)
        handle->RemoveListener(mListener.get());
}

DraggableSlot* DraggableSlot::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    auto slot = std::make_unique<DraggableSlot>(name, shared);
    // Read from the element alone first (the index must stand there), then with the style.
    for (const XmlNode* style : {static_cast<const XmlNode*>(nullptr), shared.GetStyleNode(element)})
    {
        // The second pass overwrites both fields, so its result is the one kept. Text that is not
        // a number yields index 0.
        slot->mSlotIndex = static_cast<std::uint8_t>(
            std::atoi(shared.GetRequiredAttribute("slot-index", element, style, name).c_str()));
        slot->mDragHandleNames = shared.GetStringListAttribute("drag-handles", element, style, ",");
    }
    return slot.release();
}

void DraggableSlot::UpdateAfterChildrenLoading()
{
    // The lookup goes through the shared component table by name, so a handle need not be a child
    // of the slot, but must be in the table by now.
    const auto find = [this](const std::string& name) -> SmartComponent* {
        const auto it = mShared.mComponents.find(name);
        return it == mShared.mComponents.end() ? nullptr : it->second;
    };
    for (const std::string& name : mDragHandleNames)
    {
        SmartComponent* handle = find(name);
        if (handle == nullptr)
            throw CException("[DraggableSlot] component " + name + " not found", kDraggableSlotSource,
                             __LINE__);
        mDragHandles.push_back(handle);
        handle->AddListener(mListener.get());
    }
    // Unlike a handle, a missing drag style is accepted and leaves the pointer null.
    mDragStyle = find(getName().toStdString() + "_Drag_and_Drop_Style");
}

bool DraggableSlot::isInterestedInDragSource(const SourceDetails& details)
{
    // Only other slots count as sources; a source that has been deleted reads as null and is
    // refused.
    return dynamic_cast<DraggableSlot*>(details.sourceComponent.get()) != nullptr;
}

void DraggableSlot::itemDragEnter(const SourceDetails& details)
{
    if (auto* dragged = dynamic_cast<DraggableSlot*>(details.sourceComponent.get()); dragged != nullptr && mContainer)
        mContainer->MoveSlot(dragged, this);
}

void DraggableSlot::StartDrag()
{
    // Without the mDragging test, each mouse move would start the same drag again.
    if (mDragging || mContainer == nullptr)
        return;
    mContainer->startDragging("", this);
    mDragging = true;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void DraggableSlot::EndDrag()
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mDragging = false;
}

void DraggableSlot::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponentMouseGroup::mouseDrag(event);
    // With handles present, dragging the body gets only the base behaviour.
    if (mDragHandles.empty())
        StartDrag();
}

void DraggableSlot::mouseUp(const juce::MouseEvent& event)
{
    SmartComponentMouseGroup::mouseUp(event);
    // This runs after a plain click too, where EndDrag merely restores the idle state.
    EndDrag();
}

} // namespace Corvane::JuceCorvaneLib
