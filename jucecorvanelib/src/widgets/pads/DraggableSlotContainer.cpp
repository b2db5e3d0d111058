/*
 * Keeps a row of slots, a byte order and optional per-slot position values in step, in both
 * directions. A model change enters at UpdateViewFromModel, which reads the order, rebuilds mSlots
 * to match, lays the row out and writes the positions. A user's drag enters at MoveSlot, which
 * changes mSlots first, derives mOrder from it and writes the parameters within the press opened
 * and closed by the two drag callbacks. The children must be loaded before InitAfterAllGUILoaded
 * runs, because the stored order is first applied there.
 */
#include "jucecorvanelib/src/widgets/pads/DraggableSlotContainer.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/pads/DraggableSlot.h"
#include "jucecorvanelib/src/widgets/base/WidgetParameters.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kSource = "src/widgets/DraggableSlotContainer";

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException("DraggableSlotContainer: " + message, kSource, line);
}

// True when 0..size-1 each occur once: {2, 0, 1} passes, {0, 0, 1} fails on the repeat and {0, 1,
// 3} on the range. The range test comes first because seen is indexed by the entry. An empty order
// passes.
bool IsPermutation(const std::vector<std::uint8_t>& order)
{
    std::vector<bool> seen(order.size(), false);
    for (const std::uint8_t entry : order)
    {
        if (entry >= order.size() || seen[entry])
            return false;
        seen[entry] = true;
    }
    return true;
}

} // namespace

// Position ids are either absent or exactly one per slot. With 4 slots, {10, 20, 21, 22, 23} is
// accepted, while {10, 20, 21} fails on the count and {10, 20, 21, 22, 24} on the gap.
DraggableSlotContainer::DraggableSlotContainer(const std::string& name,
                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                               const std::vector<std::int32_t>& ids, std::uint64_t slotCount)
    : Flex(name), IViewControlled(generator, ids, this), mSlotCount(slotCount), mParameterGenerator(generator)
{
    if (ids.empty() || ids.front() == -1)
        Fail("missing mandatory parameter (processing order).", __LINE__);
    mOrderParamId = ids.front();
    DeclarativeUI::IParameterController& order = GetParameterController(mOrderParamId);
    if (!order.IsData())
        Fail("the first parameter must be a data (processing order).", __LINE__);
    // A negative size counts as 0; cast to unsigned it would become huge and fail the test. Data
    // shorter than the slot count is accepted.
    if (static_cast<std::uint64_t>(std::max(order.GetDataSize(), 0)) > slotCount)
        Fail("data size > number of slot. Should be " + std::to_string(slotCount) + " bytes.", __LINE__);
    if (ids.size() > 1)
    {
        if (ids.size() != slotCount + 1)
            Fail("the number of slot defined in the xml attribute (" + std::to_string(slotCount) +
                     ") is different than the number of parameters( " + std::to_string(ids.size()) + ").",
                 __LINE__);
        // This is the base of the id arithmetic in WritePositions, so the lowest position id has
        // to be listed first; the others may follow in any order.
        mFirstPositionParamId = ids[1];
        for (std::size_t i = 1; i < ids.size(); ++i)
        {
            if (ids[i] == -1)
                Fail("wrong discrete value nb for part size.", __LINE__);
            const DeclarativeUI::IParameterController& position = GetParameterController(ids[i]);
            if (!position.IsDiscrete() || position.GetItemCount() != static_cast<int>(slotCount))
                Fail("wrong discrete value nb for part size.", __LINE__);
        }
        // Part k's position goes to the first position id + k: every one of those ids must be
        // bound here, or a later update would reach a parameter the container does not hold.
        for (std::uint64_t k = 0; k < slotCount; ++k)
        {
            const std::int64_t id = static_cast<std::int64_t>(mFirstPositionParamId) + static_cast<std::int64_t>(k);
            if (std::find(ids.begin() + 1, ids.end(), id) == ids.end())
                Fail("the position parameters must have consecutive ids from " +
                         std::to_string(mFirstPositionParamId) + " (" + std::to_string(id) + " is not listed).",
                     __LINE__);
        }
    }
    RegisterSignal<void(int)>("DraggableItemIndexChanged", &mIndexChanged);
}

DraggableSlotContainer* DraggableSlotContainer::Create(const XmlNode* element, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const XmlNode* style = shared.GetStyleNode(element);
    std::uint64_t slotCount = 4;
    if (const std::optional<double> count = XMLUtils::EvaluateAttribute("nb-slots", element, style, shared.mDoubleConstants))
        slotCount = *count < 0.0 ? 0 : static_cast<std::uint64_t>(*count);
    const bool horizontal =
        GetOptionalBoolAttributeOrConstant("horizontal-container", element, style, true, shared.mDoubleConstants);
    // Held by the unique_ptr until release(), so an exception while the flex attributes are read
    // frees it. The caller owns the result.
    auto container = std::make_unique<DraggableSlotContainer>(name, shared.mParameterControllerGenerator,
                                                              MainThenListedIds(parameters), slotCount);
    container->ReadFlexAttributes(element, shared, style, horizontal);
    container->SetRootView(dynamic_cast<DeclarativeUI::ViewComp*>(shared.mRootComponent));
    return container.release();
}

// Sets the identity order 0, 1, 2... as a start, which stands until the stored order is read.
// Children that are not slots are passed over, so a list position can differ from a child index.
void DraggableSlotContainer::UpdateAfterChildrenLoading()
{
    mSlots.clear();
    for (int i = 0; i < GetNumChildRecords(); ++i)
        if (auto* slot = dynamic_cast<DraggableSlot*>(GetChildAt(i)))
        {
            slot->SetContainer(this);
            mSlots.push_back(slot);
        }
    mOrder.resize(mSlots.size());
    for (std::size_t i = 0; i < mOrder.size(); ++i)
        mOrder[i] = static_cast<std::uint8_t>(i);
}

void DraggableSlotContainer::InitAfterAllGUILoaded()
{
    Flex::InitAfterAllGUILoaded();
    UpdateViewFromModel(mOrderParamId);
}

int DraggableSlotContainer::PositionOf(const DraggableSlot* slot) const
{
    const auto it = std::find(mSlots.begin(), mSlots.end(), slot);
    return it == mSlots.end() ? -1 : static_cast<int>(it - mSlots.begin());
}

void DraggableSlotContainer::RefreshSlotLayout()
{
    for (std::size_t i = 0; i < mSlots.size(); ++i)
        mSlots[i]->GetAttributesDescription().GetAttributeInfo("flex-order").mSetter(
            *mSlots[i], AttributeValue(static_cast<std::int64_t>(i)));
    // A running resize animation would hold the layout back until it ends.
    CancelAnimation();
    PerformLayout();
}

// Tells each part where it stands: part mOrder[j] receives j scaled to 0..1. With 4 slots and the
// order {2, 0, 3, 1}, part 2 gets 0, part 0 gets 1/3, part 3 gets 2/3 and part 1 gets 1. asEdit
// sends the values through the press scope; otherwise they are set directly, as the result of a
// change made elsewhere.
void DraggableSlotContainer::WritePositions(bool asEdit)
{
    if (mFirstPositionParamId == -1)
        return;
    for (std::size_t j = 0; j < mOrder.size(); ++j)
    {
        // An order longer than the slot count names parts without a position parameter.
        if (mOrder[j] >= mSlotCount)
            continue;
        const std::int32_t id = mFirstPositionParamId + static_cast<std::int32_t>(mOrder[j]);
        const float value = mSlotCount <= 1 ? 0.0f : static_cast<float>(j) / static_cast<float>(mSlotCount - 1);
        if (asEdit)
            GetPressEditScope().SetParamValue(id, value, false);
        else
            SetParamValue(id, value, false);
    }
}

void DraggableSlotContainer::UpdateViewFromModel(std::int32_t paramId)
{
    // Position parameters are outputs here: a change of one is ignored, and the order alone
    // decides the layout.
    if (paramId != mOrderParamId || !HasControllers())
        return;
    const std::span<const std::uint8_t> data = GetParameterController(mOrderParamId).GetDataView();
    mOrder.assign(data.begin(), data.end());
    if (!IsPermutation(mOrder))
    {
        // A broken stored order never reaches the layout: the identity order replaces it.
        for (std::size_t i = 0; i < mOrder.size(); ++i)
            mOrder[i] = static_cast<std::uint8_t>(i);
        // A repair, not an edit: kept out of the undo history, where it would become a step of
        // its own or absorb the user's next reorder.
        IPresetManager* presets = mParameterGenerator != nullptr ? mParameterGenerator->GetPresetManager() : nullptr;
        IUndoSystem* undo = presets != nullptr ? presets->GetUndoSystem() : nullptr;
        const bool recording = undo != nullptr && undo->IsEnabled();
        if (recording)
            undo->SetEnabled(false);
        SetParamData(mOrderParamId, mOrder, false);
        if (recording)
            undo->SetEnabled(true);
        return;
    }
    std::vector<DraggableSlot*> collected;
    // Candidates are the current list plus the child slots missing from it, so a slot that a
    // shorter order left out can return. With slot indexes 0, 1 and 2, the order {1, 0} drops slot
    // 2 from the list, and a later {2, 1, 0} finds it again among the children.
    std::vector<DraggableSlot*> all = mSlots;
    for (int i = 0; i < GetNumChildRecords(); ++i)
        if (auto* slot = dynamic_cast<DraggableSlot*>(GetChildAt(i)); slot && std::find(all.begin(), all.end(), slot) == all.end())
            all.push_back(slot);
    for (const std::uint8_t entry : mOrder)
    {
        // Slots are matched by their own index, not by their place. An entry without a slot is
        // skipped, which leaves mSlots shorter than mOrder.
        const auto it = std::find_if(all.begin(), all.end(), [&](DraggableSlot* s) { return s->GetSlotIndex() == entry; });
        if (it != all.end())
            collected.push_back(*it);
    }
    mSlots = std::move(collected);
    RefreshSlotLayout();
    WritePositions(false);
}

void DraggableSlotContainer::MoveSlot(DraggableSlot* dragged, DraggableSlot* target)
{
    const int from = PositionOf(dragged);
    const int to = PositionOf(target);
    // A slot of another container, or one the stored order left out, moves nothing here.
    if (dragged == target || from < 0 || to < 0)
        return;
    mSlots.erase(mSlots.begin() + from);
    // Erasing shifts a target that stood behind the dragged slot, hence the second lookup. In A B
    // C D, A onto C leaves B C D with C at 1, and A goes in at 2: B C A D. D onto B finds B still
    // at 1 and goes in there: A D B C.
    const int targetNow = PositionOf(target);
    mSlots.insert(mSlots.begin() + (from < to ? targetNow + 1 : targetNow), dragged);
    RefreshSlotLayout();
    for (std::size_t i = 0; i < mSlots.size() && i < mOrder.size(); ++i)
        mOrder[i] = mSlots[i]->GetSlotIndex();
    // The order goes to every bound parameter, the position ones included; their values follow.
    for (DeclarativeUI::ParamControllerEntry& entry : GetEntries())
        if (DeclarativeUI::IParameterController* controller = entry.mController.get())
            GetPressEditScope().Edit(entry.mParamId, [&] { controller->SetData(mOrder, false); });
    WritePositions(true);
}

void DraggableSlotContainer::dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details)
{
    auto* slot = dynamic_cast<DraggableSlot*>(details.sourceComponent.get());
    if (slot == nullptr)
        return;
    // The drag is one edit: the order's gesture stays open until the drop.
    GetPressEditScope().BeginPress();
    if (SmartComponent* style = slot->GetDragStyle())
        style->OpenComponent();
    // Rendered while the drag style is open and before the slot itself is closed, so the image
    // shows the slot with that style in effect.
    const juce::Image image = slot->RenderToImage();
    // Index 0 exists only while a drag is running. The scale is the number of image pixels per
    // logical unit: 200 pixels at scale 2 are drawn 100 wide.
    if (image.isValid() && getNumCurrentDrags() > 0)
        setDragImageForIndex(0, juce::ScaledImage(image, static_cast<double>(getDesktopScaleFactor())));
    if (SmartComponent* style = slot->GetDragStyle())
        style->CloseComponent();
    slot->CloseComponent();
    for (DraggableSlot* each : mSlots)
    {
        each->RequestSnapshot();
        each->repaint();
    }
}

// Reports the final index once per drag, however many slots were crossed, and not at all for a
// slot outside the list. EndPress comes last, so the signal's listeners run while the drag's edit
// is still open.
void DraggableSlotContainer::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details)
{
    auto* slot = dynamic_cast<DraggableSlot*>(details.sourceComponent.get());
    if (slot == nullptr)
        return;
    slot->setMouseCursor(juce::MouseCursor::NormalCursor);
    slot->OpenComponent();
    if (const int position = PositionOf(slot); position >= 0)
        mIndexChanged(position);
    for (DraggableSlot* each : mSlots)
    {
        each->SetSnapshotShown(false);
        each->repaint();
    }
    GetPressEditScope().EndPress();
}

} // namespace Corvane::JuceCorvaneLib
