/*
 * Lets code that knows just the IProcessorSlots interface reach the manager's slots; the forward
 * declaration suffices because only a reference is held.
 */
#pragma once

#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataServices.h"

namespace Corvane::WrapperLib
{

class PlugInsManager;

/// The processor manager's active slots as the process-data manager sees them.
class PlugInsManagerSlots final : public IProcessorSlots
{
public:
    explicit PlugInsManagerSlots(PlugInsManager& manager) noexcept : mManager(manager) {}

    uint32_t GetSlotCount() const override;
    PlugInHandler* GetActiveHandler(uint32_t slot) override;
    int32_t GetActiveProcessorId(uint32_t slot) const override;
    uint32_t GetPresetTransitionKind() const override;
    void LockSlot(bool lock, uint32_t slot) override;
    bool IsSlotHeldByController(uint32_t slot) const override;

private:
    // Not owned: the manager must outlive this object, which uses it in every call.
    PlugInsManager& mManager;
};

} // namespace Corvane::WrapperLib
