#pragma once

// The zone under an amount knob of a source editor onto which a dragged modulation source
// becomes the sidechain of the knob's assignment: previewed on entry, removed on exit, kept on
// drop. Its zone element is a disc in the dragged source's colour.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SourceEditorBase;

class SidechainDropZone : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget
{
public:
    /// The alpha of the zone element while a source is over it.
    static constexpr juce::uint8 kHoverAlpha = 128;

    SidechainDropZone(const std::string& name, SourceEditorBase& editor, int knobSize, juce::Colour background,
                      const std::vector<juce::Colour>& colours);

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    /// Showing the zone makes its element a disc of the knob size at the bottom centre.
    void setVisible(bool visible) override;

    /// The source of the assignment whose knob the zone serves.
    void SetSource(std::uint8_t source) noexcept { mSource = source; }
    std::uint8_t GetSource() const noexcept { return mSource; }
    void SetZoneElement(DeclarativeUI::SmartComponent* element) noexcept { mZoneElement = element; }
    DeclarativeUI::SmartComponent* GetZoneElement() const noexcept { return mZoneElement; }
    void SetSidechainHandle(std::optional<std::int32_t> handle) noexcept { mSidechainHandle = handle; }
    std::optional<std::int32_t> GetSidechainHandle() const noexcept { return mSidechainHandle; }

private:
    void SetElementColour(juce::Colour colour);

    SourceEditorBase& mEditor;
    std::uint8_t mSource = 0;
    DeclarativeUI::SmartComponent* mZoneElement = nullptr;
    int mKnobSize;
    juce::Colour mBackground;
    const std::vector<juce::Colour>& mColours;
    std::optional<std::int32_t> mSidechainHandle;
};

} // namespace Corvane::JuceCorvaneLib
