#pragma once

// Copies the dragged parameter's value into the parameter titled "secondary" when the mouse
// is released (and its default at a double-click), so that parameter follows only finished
// gestures.

#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithNotifyOnMouseUp : public SliderFeature
{
public:
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// Takes the release (the slider's own release handling is skipped).
    bool OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId);

    int mSecondaryIndex = 0;
};

} // namespace Corvane::JuceCorvaneLib
