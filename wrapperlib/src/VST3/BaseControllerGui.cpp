#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/GUI/DevazUIBuilder.h"

#include <stdexcept>
#include <string>

namespace Corvane::WrapperLib
{

void BaseController::CreateSlotUIBuilder(int32_t slot, const std::string& /*text*/,
                                         JuceCorvaneLib::DeclarativeUI::SmartComponent* root)
{
    const uint32_t index = slot < 0 ? 0u : static_cast<uint32_t>(slot);
    InstallSlotUIBuilder(index, std::make_unique<DevazUIBuilder>(mPresetManager, GetMidiAssignmentManager(), root, index),
                         index);
}

void BaseController::InstallSlotUIBuilder(uint32_t slot, std::unique_ptr<DevazUIBuilder> builder, uint32_t partSlot)
{
    if (slot >= mSlotUIBuilders.size())
        throw std::out_of_range("GUI slot " + std::to_string(slot) + " out of range");
    builder->SetBackReferences(this, mMappingMgr.get(), partSlot);
    mSlotUIBuilders[slot] = std::move(builder);
}

DevazUIBuilder* BaseController::GetMainUIBuilder() const noexcept
{
    return GetSlotUIBuilder(0);
}

DevazUIBuilder* BaseController::GetSlotUIBuilder(uint32_t slot) const noexcept
{
    return slot < mSlotUIBuilders.size() ? mSlotUIBuilders[slot].get() : nullptr;
}

} // namespace Corvane::WrapperLib
