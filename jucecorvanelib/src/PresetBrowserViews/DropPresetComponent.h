#pragma once

// An area onto which one preset dragged from a preset list is dropped: it loads nothing itself
// but names the preset's path and its slot in "SlotToLoad", which the GUI connects to a loader.
// While a drag is over it, it lays its drag colour over its children and tells the drop groups
// that enclose it. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class DropPresetComponent : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget, public juce::Timer
{
public:
    /// Alpha 0 over white: an overlay of this colour is not drawn.
    static constexpr std::uint32_t kUnsetColour = 0x00FFFFFFu;
    static constexpr int kFadeSteps = 10;

    DropPresetComponent(const std::string& name, int slot, bool dragOnly);
    ~DropPresetComponent() override;

    /// The "droppresetcomponent" element: "slot" (decimal, constants resolved; a text that is not
    /// a number throws the conversion's exception), "drag_only" and "fg_drag_color" (element, then
    /// its predefined style).
    static DropPresetComponent* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    int GetSlot() const noexcept { return mSlot; }
    bool IsDragOnly() const noexcept { return mDragOnly; }
    bool IsDropEnabled() const noexcept { return mDropEnabled; }
    int GetFadeSteps() const noexcept { return mFadeSteps; }
    juce::Colour GetDragColour() const noexcept { return mDragColour; }
    juce::Colour GetRestColour() const noexcept { return mRestColour; }
    juce::Colour GetOverlayColour() const noexcept { return mOverlayColour; }

    void UpdateAfterChildrenLoading() override;
    void DrawOverChildren(juce::Graphics& g) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    void timerCallback() override;

private:
    void SetOverlay(juce::Colour colour);

    int mSlot;
    int mFadeSteps = kFadeSteps;
    bool mDropEnabled = true;
    bool mDragOnly;
    juce::Colour mDragColour{kUnsetColour};
    juce::Colour mRestColour{kUnsetColour};
    juce::Colour mOverlayColour{kUnsetColour};

    std::unique_ptr<boost::signals2::signal<void(const std::string&, int)>> mSlotToLoad;
    std::unique_ptr<boost::signals2::signal<void(int)>> mDragEnteredOnDragOnly;
    std::unique_ptr<boost::signals2::signal<void()>> mDragEnter;
    std::unique_ptr<boost::signals2::signal<void()>> mDragExit;
    std::unique_ptr<boost::signals2::signal<void(int)>> mDragIsOver;
};

} // namespace Corvane::JuceCorvaneLib
