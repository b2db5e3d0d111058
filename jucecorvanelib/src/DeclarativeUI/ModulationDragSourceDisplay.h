#pragma once

// The element a modulation drag source shows while hovered and hands to the drag as its source
// component: it answers for the source that contains it.

#include "jucecorvanelib/src/DeclarativeUI/IDragSource.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class ModulationDragSourceDisplay : public SmartComponent, public IDragSource
{
public:
    /// The display lets the mouse through to its source, which it covers while shown.
    explicit ModulationDragSourceDisplay(const std::string& title) : SmartComponent(title)
    {
        setInterceptsMouseClicks(false, false);
    }

    static SmartComponent* Create(const std::string& title) { return new ModulationDragSourceDisplay(title); }

    /// The source this display stands for (not owned); null for none.
    void SetSource(IDragSource* source) noexcept { mSource = source; }
    IDragSource* GetSource() const noexcept { return mSource; }

    /// Forwarded to the source; nothing without one.
    void OnDragEnded() override;
    /// The source's index; 0 without a source.
    std::uint8_t GetSourceIndex() const override;
    /// The source's own point test (its dragging flag and last drag point); false without a source.
    bool IsDraggedOver(const juce::Component& component) const override;

private:
    IDragSource* mSource = nullptr;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
