#pragma once

// A processing-order editor ("draggable_slot_container"): a flex row (or column) of
// DraggableSlot children, one per stage. The order lives in one data parameter, one byte per
// position holding the stage processed there; optional discrete parameters, one per stage,
// receive each stage's position. Dragging a slot over another rewrites both at every slot it
// crosses (one gesture per drag), and the slots follow the order parameter whenever it changes
// from elsewhere. Drag and drop is the toolkit's. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/decorators/Flex.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class DraggableSlot;

class DraggableSlotContainer : public DeclarativeUI::Flex,
                               public DeclarativeUI::IViewControlled,
                               public juce::DragAndDropContainer
{
public:
    /// Throws CException when the parameters do not fit (see the texts in the source).
    DraggableSlotContainer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::int32_t>& ids, std::uint64_t slotCount);

    /// "draggable_slot_container": "param" (the order, then the position parameters),
    /// "nb-slots" (4), "horizontal-container" (true) and the flex attributes.
    static DraggableSlotContainer* Create(const XmlNode* element, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    /// Collects the slots in child order; no layout yet.
    void UpdateAfterChildrenLoading() override;
    /// The flex layout, then the slots in the stored order.
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details) override;
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;

    /// The dragged slot takes the target's place; nothing for a slot outside this list.
    void MoveSlot(DraggableSlot* dragged, DraggableSlot* target);
    /// Gives every slot its list position as flex order and lays the row out now.
    void RefreshSlotLayout();

    const std::vector<DraggableSlot*>& GetSlots() const noexcept { return mSlots; }
    const std::vector<std::uint8_t>& GetOrder() const noexcept { return mOrder; }
    std::int32_t GetOrderParamId() const noexcept { return mOrderParamId; }
    std::int32_t GetFirstPositionParamId() const noexcept { return mFirstPositionParamId; }

private:
    void WritePositions(bool asEdit);
    int PositionOf(const DraggableSlot* slot) const;

    std::uint64_t mSlotCount;
    /// Reaches the undo history, which a repaired stored order stays out of.
    DeclarativeUI::IParameterControllerGenerator* mParameterGenerator = nullptr;
    std::vector<DraggableSlot*> mSlots;
    std::vector<std::uint8_t> mOrder;
    std::int32_t mOrderParamId = -1;
    std::int32_t mFirstPositionParamId = -1;
    boost::signals2::signal<void(int)> mIndexChanged;
};

} // namespace Corvane::JuceCorvaneLib
