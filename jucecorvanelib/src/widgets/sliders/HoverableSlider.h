#pragma once

// A strip-drawn stand-alone slider ("hoverable_knob") that shows the strip "hover-image" while
// the mouse is over it and the strip "image" otherwise (drawn at its size relative to the hover
// frame, centred), with a circular hit area. Message thread only.

#include "jucecorvanelib/src/widgets/sliders/Slider.h"

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class HoverableSlider : public Slider
{
public:
    using Slider::Slider;

    /// The slider of the element, owned by the caller; throws CException on errors ("hover-image"
    /// is required).
    static std::unique_ptr<HoverableSlider> Create(const XmlNode* element, const std::string& name,
                                                   IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /// Inside the circle of the hit radius around the centre, then the slider's own test.
    bool hitTest(int x, int y) override;
    void DrawComponent(juce::Graphics& g) override;

    /// The rectangle the current frame is drawn into.
    juce::Rectangle<int> GetFrameTarget() const;
    const std::string& GetShownImageKey() const noexcept { return mCurrentImageKey; }
    float GetHitRadius() const noexcept { return mHitRadius; }

private:
    std::string mCurrentImageKey = "image";
    float mHitRadius = 1.0f;
};

} // namespace Corvane::JuceCorvaneLib
