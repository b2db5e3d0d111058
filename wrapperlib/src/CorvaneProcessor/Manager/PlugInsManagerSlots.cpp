/*
 * Forwards the slot queries and lock requests made through IProcessorSlots to the processor
 * manager, adding index checks where it reads a slot or its lock directly.
 */
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManagerSlots.h"

#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"

namespace Corvane::WrapperLib
{

uint32_t PlugInsManagerSlots::GetSlotCount() const
{
    return mManager.GetSlotCount();
}

PlugInHandler* PlugInsManagerSlots::GetActiveHandler(uint32_t slot)
{
    return mManager.GetActiveHandler(slot);
}

int32_t PlugInsManagerSlots::GetActiveProcessorId(uint32_t slot) const
{
    // An index at or past the slot count yields the empty id without reading a slot.
    return slot < mManager.GetSlotCount() ? mManager.GetActiveSlot(slot).mProcessorId : PluginSlot::kEmptyProcessorId;
}

uint32_t PlugInsManagerSlots::GetPresetTransitionKind() const
{
    return mManager.GetPresetTransitionKind();
}

void PlugInsManagerSlots::LockSlot(bool lock, uint32_t slot)
{
    mManager.LockSlot(lock, slot);
}

bool PlugInsManagerSlots::IsSlotHeldByController(uint32_t slot) const
{
    // Bounded by kMaxSlots, not by the current slot count; from kMaxSlots on the answer is false.
    return slot < PlugInsManager::kMaxSlots &&
           mManager.GetActiveSlotLock(slot).GetState() == SlotLock::kHeldByController;
}

} // namespace Corvane::WrapperLib
