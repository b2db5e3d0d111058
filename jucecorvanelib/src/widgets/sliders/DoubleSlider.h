#pragma once

// A stand-alone slider bound to two parameters ("double_knob", "double_fader"): the first is
// edited as usual; a gesture started with the right button or Shift edits the second; a
// double-click resets both. Message thread only.

#include "jucecorvanelib/src/widgets/sliders/Slider.h"

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class DoubleSlider : public Slider
{
public:
    using Slider::Slider;

    /// The slider of the element, owned by the caller. Both parameters are checked here, so a
    /// press that selects the second never fails. Throws CException on errors.
    static std::unique_ptr<DoubleSlider> Create(const XmlNode* element, const std::string& name,
                                                IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared);

    /// Makes the parameter at `index` (0 or 1) the active and shown one and takes its step count.
    void SelectParam(int index);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    /// The slider's range with Ctrl held; otherwise 250 pixels, never fine (the right button
    /// chooses the second parameter here).
    float GetDragRange(const juce::MouseEvent& event) override;

private:
    /// The right button or Shift select the second parameter (and tell MIDI learn).
    void SelectFromModifiers(const juce::MouseEvent& event);
};

} // namespace Corvane::JuceCorvaneLib
