/*
 * Passes each drag-source call on to the held source, looked up anew every time, so a source set
 * or cleared between calls counts from the next call on.
 */
#include "jucecorvanelib/src/DeclarativeUI/ModulationDragSourceDisplay.h"

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

void ModulationDragSourceDisplay::OnDragEnded()
{
    if (mSource != nullptr)
        mSource->OnDragEnded();
}

std::uint8_t ModulationDragSourceDisplay::GetSourceIndex() const
{
    return mSource != nullptr ? mSource->GetSourceIndex() : std::uint8_t{0};
}

bool ModulationDragSourceDisplay::IsDraggedOver(const juce::Component& component) const
{
    return mSource != nullptr && mSource->IsDraggedOver(component);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
