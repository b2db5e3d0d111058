#include "product/RivozController.h"

#include "product/RivozUIBuilder.h"

namespace Corvane::Product
{

RivozController::RivozController() = default;

RivozController::~RivozController() = default;

void RivozController::CreateSlotUIBuilder(int32_t slot, const std::string& /*text*/,
                                          JuceCorvaneLib::DeclarativeUI::SmartComponent* /*root*/)
{
    // The instrument has one slot: whatever slot asks, the builder is slot 0's, on the main
    // root, and it looks its parameters up in the slot it was asked for.
    const uint32_t index = slot < 0 ? 0u : static_cast<uint32_t>(slot);
    InstallSlotUIBuilder(
        0, std::make_unique<RivozUIBuilder>(mPresetManager, GetMidiAssignmentManager(), GetRootGuiComponent(), index),
        index);
}

} // namespace Corvane::Product
